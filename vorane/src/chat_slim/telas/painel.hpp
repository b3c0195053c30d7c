// The social chat panel: a sheet that rises over the lobby with a strip of channel tabs on the
// left and the selected channel's messages above an input bar (or a read-only bar).
//
//   co_await painel::abrirPainelChatSlim(this, {.fonte = &fonte, .canais = tabs, .tema = tema,
//                                               .textos = tx, .lido = &fonte.lido, ...});
//
// While open and in the foreground it polls the selected channel every 6 s, merges what
// arrives, moves the read mark, keeps one draft per channel, sends messages of up to 160
// characters, leads the player through the community rules when the server asks, and hides
// for the rest of the opening the authors the player blocked.
//
// Every fetch asks for what lies after the channel's fetch cursor: the highest id a fetch has
// brought. A message the player sends is merged into the list without moving that cursor, so a
// message another player posted between the last poll and the send still arrives with the next
// poll, and the read mark never goes past what a fetch has shown.
#pragma once

#include "src/chat_slim/src/lido.hpp"
#include "src/chat_slim/src/modelos.hpp"
#include "src/chat_slim/src/textos.hpp"
#include "src/chat_slim/telas/conversa.hpp"
#include "src/chat_slim/telas/tema.hpp"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPlainTextEdit;
class QVBoxLayout;
class Relogio;
class Rota;
class ToqueVorane;
class TextoVorane;

using AcaoFalaChat = std::function<QCoro::Task<bool>(QWidget* contexto, FalaRef fala)>;

struct ParamsPainelChat {
  FonteChatSlim* fonte = nullptr;        // outlives the panel
  std::vector<CanalRef> canais;          // the tabs in order; never empty
  const TemaChatSlim* tema = nullptr;
  const TextosChatSlim* textos = nullptr;
  LidoDoChat* lido = nullptr;            // owned by the caller
  AcaoFalaChat aoAbrirPerfil;            // true: the author was blocked there
  AcaoFalaChat aoAcoes;                  // true: the author was blocked
  AcaoFalaChat aoRetirar;                // true: withdrawn
  std::function<QCoro::Task<bool>(QWidget* contexto)> aoAceitarRegras;  // true: accepted and recorded
  std::function<void(QWidget* contexto, const ErroChatSlim& erro)> aoErro;
  RetratoChat retrato;
  bool traduzir = true;
  std::chrono::milliseconds intervalo{6000};
  const Relogio* relogio = nullptr;      // the clock of the poll; the system's when absent
  std::shared_ptr<void> manter;          // kept alive as long as the panel (the source's owner)
};

class PainelChatSlim final : public QWidget {
  Q_OBJECT
public:
  explicit PainelChatSlim(ParamsPainelChat params, QWidget* pai = nullptr);
  ~PainelChatSlim() override;

  // The panel's size on a screen `largura` × `altura` with `teclado` px covered by an on-screen
  // keyboard.
  static QSize tamanho(int largura, int altura, int teclado = 0);

  // ---- State (read by tests) ----
  QString _aba;
  QHash<QString, ListaFalas> falas;
  QHash<QString, QString> rascunhos;
  QHash<QString, std::int64_t> marcaInicial;
  QHash<QString, std::int64_t> buscadoAte;  // fetch cursor by channel
  QSet<QString> buscando;
  QSet<QString> ocultos;
  QHash<QString, QString> erros;
  QTimer relogio;
  bool enviando = false;
  bool ocupado = false;  // a profile, quick action or withdrawal is open

  const ParamsPainelChat& params() const { return _p; }
  const CanalChat& _canal() const;
  QPlainTextEdit* campo() const { return _campo; }
  ConversaSlim* conversa() const { return _conversa; }
  QWidget* conteudo() const { return _conteudo; }

  QCoro::Task<> _buscar(QString canal, bool quieto = false);
  QCoro::Task<> _enviar(bool aceitouAgora = false);
  void _trocarAba(const QString& canal);
  QCoro::Task<> _abrirCanal(QString canal);
  void _marcarLido();
  void _ligarRelogio();
  QCoro::Task<> _tocar(AcaoFalaChat acao, FalaRef fala);
  QCoro::Task<> _retirar(FalaRef fala);
  void _avisar(const ErroChatSlim& erro);
  // Closes the sheet.
  void recolher();

protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* alvo, QEvent* e) override;

private:
  void _montarAbas();
  // The selected tab's content and bar, the input holding `textoCampo`.
  void _montarConteudo(const QString& textoCampo);
  void _atualizarConteudo();
  void _atualizarBarra();
  void _ajustarCampo();
  void _aoMudarLido();
  void _aoCiclo(bool primeiroPlano);

  ParamsPainelChat _p;
  QPointer<PainelChatSlim> _vivo;
  QPointer<LidoDoChat> _lido;  // the caller's; checked, it may go first
  QVBoxLayout* _colunaAbas = nullptr;
  QVBoxLayout* _corpo = nullptr;
  QWidget* _conteudo = nullptr;
  ConversaSlim* _conversa = nullptr;
  QWidget* _barra = nullptr;
  QPlainTextEdit* _campo = nullptr;
  ToqueVorane* _enviar_ = nullptr;
  TextoVorane* _rotuloEnviar = nullptr;
  QString _estadoConteudo;  // what the content shows: "lista", "vazio", "erro", "carregando"
  std::vector<QWidget*> _abas;
};

namespace painel {
// Shows the panel as a modal sheet from the bottom over a 60 % black barrier; completes when it
// closes. Nothing when `contexto` has no navigator. `rotaAberta`, when given, receives the
// sheet's route while it is open (its owner may take it down).
QCoro::Task<> abrirPainelChatSlim(QWidget* contexto, ParamsPainelChat params, QPointer<Rota>* rotaAberta = nullptr);
}  // namespace painel
