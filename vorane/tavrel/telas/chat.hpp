// The reports assistant's panel: it slides in from the right edge over any screen. The player
// first gives or refuses consent to send data, then tells Tavrel what happened in a dialogue with
// the intake service, may attach pictures, clips or a redacted screenshot, and files the report
// once the service says it is ready. The same panel lists the player's own reports. An account
// change locks it for good (until it is opened again) and drops everything it held.
#pragma once

#include "tavrel/api.hpp"
#include "tavrel/modelos.hpp"
#include "tavrel/textos.hpp"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class EsperaTavrel;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
class TavrelChat;
class TextoVorane;
class AcaoIconeTavrel;

class TavrelRelatos {
public:
  using Anexar = std::function<QCoro::Task<std::optional<TavrelAnexo>>(QWidget* contexto)>;
  using Texto = std::function<QString(const QString& chave)>;

  static constexpr int larguraPainel = 420;
  static constexpr int larguraMinimaLateral = 600;  // below it the panel takes the whole width
  static constexpr int transicaoMs = 180;
  static constexpr char avatar[] = "assets/casa/tavrel-avatar.png";

  // Opens the panel over the root navigator of `contexto`, the screenshot taken first; completes
  // once it has closed and left the screen. A call while a panel is open does nothing. Fails with
  // `TavrelFalha` "conta_alterada" when the guard is invalid at the start or after the capture.
  static QCoro::Task<> abrir(QWidget* contexto, TavrelAmbiente ambiente, Anexar anexar, TavrelApi api, bool historico,
                             TavrelSessao& sessao, Texto texto);
  static bool aberto() { return _aberto; }

private:
  static inline bool _aberto = false;
};

class TavrelChat final : public QWidget {
  Q_OBJECT
public:
  TavrelChat(bool historico, TavrelApi cliente, TavrelAmbiente ambiente, TavrelRelatos::Anexar seletor, std::optional<QImage> captura,
             TavrelRelatos::Texto texto, QWidget* pai = nullptr);
  ~TavrelChat() override;

  // What it was opened with.
  bool historico() const { return _historico; }
  const TavrelApi& cliente() const { return _cliente; }
  const TavrelAmbiente& ambiente() const { return _ambiente; }
  const TavrelRelatos::Anexar& seletor() const { return _seletor; }
  const std::optional<QImage>& captura() const { return _captura; }
  // Lets the screenshot go (the opening does it once the panel has closed).
  void descartarCaptura();

  // Its state, as shown.
  const std::vector<Json>& mensagens() const { return _mensagens; }
  const std::vector<TavrelAnexo>& anexos() const { return _anexos; }
  const QString& chave() const { return _chave; }
  const std::optional<Json>& ticket() const { return _ticket; }
  const std::optional<TavrelRecibo>& recibo() const { return _recibo; }
  const std::optional<std::vector<TavrelRelato>>& relatos() const { return _relatos; }
  const std::optional<QString>& erro() const { return _erro; }
  bool congelado() const { return _congelado; }
  bool consentiu() const { return _consentiu; }
  bool recusou() const { return _recusou; }
  bool ocupado() const { return _ocupado; }
  bool digitando() const { return _digitando; }
  bool registrando() const { return _registrando; }
  bool modoLista() const { return _modoLista; }
  bool bloqueado() const { return _bloqueado; }
  bool semResposta() const { return _semResposta; }
  QPlainTextEdit* campo() const { return _campo; }

  // The panel's text of `chave`: the lookup's, else the built-in one of the opening language.
  QString tr(const QString& chave) const;
  TavrelTextos textos() const;

  // The subtitle of a report in my reports: "#id · status[ version][\nanswer]".
  static QString subtituloRelato(const TavrelRelato& r, const TavrelTextos& textos);

protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;
  void paintEvent(QPaintEvent*) override;

private:
  // One operation at a time, each after the account check; failures through `_falha`.
  QCoro::Task<> _executar(std::function<QCoro::Task<>()> operacao);
  void _enviar();
  void _registrar();
  void _anexar(bool print);
  void _listar();
  QCoro::Task<> _conversa(QString texto);
  QCoro::Task<> _filing();
  QCoro::Task<> _anexo(bool print);
  QCoro::Task<> _lista();
  void _falha(std::exception_ptr erro);
  bool _conferir();
  void _bloquear();
  void _aoMudarConta();
  bool _teclado(QKeyEvent* tecla);
  void _aceitar(bool aceita);
  void _remover(std::size_t indice);
  bool _podeEnviar() const;
  void _fechar();

  void _atualizar();
  QWidget* _construirCorpo();
  QWidget* _construirConversa();
  QWidget* _construirLista();
  void _rolarAoFim();

  bool _historico;
  TavrelApi _cliente;
  // The opening's guard (the client's `sessao`), read only through this pointer: the panel never
  // touches a guard that is gone, and locks as if the account had changed.
  QPointer<TavrelSessao> _sessao;
  TavrelAmbiente _ambiente;
  TavrelRelatos::Anexar _seletor;
  std::optional<QImage> _captura;
  TavrelRelatos::Texto _texto;

  std::vector<Json> _mensagens;
  std::vector<TavrelAnexo> _anexos;
  QString _chave;
  std::optional<Json> _ticket;
  std::optional<TavrelRecibo> _recibo;
  std::optional<std::vector<TavrelRelato>> _relatos;
  std::optional<QString> _erro;
  bool _congelado = false, _consentiu = false, _recusou = false, _ocupado = false, _digitando = false, _registrando = false,
       _modoLista = false, _bloqueado = false, _semResposta = false;

  QVBoxLayout* _topo = nullptr;     // link, busy bar and error line (rebuilt)
  QScrollArea* _rolagem = nullptr;  // the body
  QWidget* _rodape = nullptr;       // attachments and the ticket (rebuilt)
  QWidget* _entrada = nullptr;      // the input row (kept, so the text and focus stay)
  QPlainTextEdit* _campo = nullptr;
  AcaoIconeTavrel* _botaoAnexar = nullptr;
  AcaoIconeTavrel* _botaoPrint = nullptr;
  AcaoIconeTavrel* _botaoEnviar = nullptr;
  TextoVorane* _titulo = nullptr;
};
