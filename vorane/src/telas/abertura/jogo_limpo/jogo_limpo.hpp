// The panels the client raises by itself around fair play and the account's life: the fair-play
// notice (once per app version), the explanation the server waits for after an account reset,
// the invitation to link a guest account, and the full screen that asks for a player name.
//
//   co_await jogo_limpo::avisoJogoLimpoSePreciso(this, jogo);     // the sign-in screen and the lobby
//   co_await jogo_limpo::justificativaSePendente(this, jogo);
//   co_await jogo_limpo::nomeObrigatorioSePreciso(this, jogo);
//   const bool mostrado = co_await jogo_limpo::conviteLigarContaSePreciso(this, jogo);
#pragma once

#include "base.hpp"
#include "src/l10n/textos.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BotaoVorane;
class CampoVorane;
class Jogo;
class LinkVorane;
class QPlainTextEdit;
class QVBoxLayout;
class TextoVorane;

// The stored key of the fair-play notice of one app version.
struct AvisoJogoLimpo {
  // "jogo_limpo_aviso_" + the version ("0" when it is empty); stored under "vq_" + this.
  static QString chave(const QString& versao);
};

namespace jogo_limpo {

inline constexpr int larguraAviso = 640;
inline constexpr int larguraJustificativa = 600;
inline constexpr int larguraConvite = 520;
inline constexpr int larguraNome = 560;
inline constexpr int minimoJustificativa = 10;  // code points after trimming
inline constexpr int maximoTextoLongo = 1000;
inline constexpr int minimoNome = 3;
inline constexpr int maximoNome = 16;  // code points
inline constexpr char chaveConvite[] = "vq_convite_ligar_visto";

// Where the entry notices go instead of their panels: when set, each of the four entry points
// below hands its own name ("jogo_limpo::<function>") to it and returns what it gives (tests of
// the screens that call them set it to record the order without showing the panels).
inline std::function<QCoro::Task<bool>(QWidget* contexto, QString nome)> desvio;

QCoro::Task<> avisoJogoLimpoSePreciso(QWidget* contexto, Jogo& jogo);
QCoro::Task<> justificativaSePendente(QWidget* contexto, Jogo& jogo);
QCoro::Task<> abrirJustificativa(QWidget* contexto, Jogo& jogo, int ocorrencia);
// True when the invitation was shown now.
QCoro::Task<bool> conviteLigarContaSePreciso(QWidget* contexto, Jogo& jogo);
// True when the player chose to link.
QCoro::Task<bool> abrirConviteLigarConta(QWidget* contexto, Jogo& jogo);
QCoro::Task<> nomeObrigatorioSePreciso(QWidget* contexto, Jogo& jogo);

// "jl_nome_aviso" with the price in the language's digits.
QString textoAviso(const Textos& tx, int preco);
// "jl_nome_confirma_titulo" for `nome`.
QString tituloConfirmacao(const Textos& tx, const QString& nome);
// "/nome/sugestao?idioma=<lingua>", the query item percent-encoded.
QString caminhoSugestao(const QString& lingua);
// Counts Unicode code points (a surrogate pair is one).
int pontosDeCodigo(const QString& texto);
// Whitespace runs become one space and the ends are trimmed.
QString normalizarNome(const QString& nome);
// `texto` cut to at most `maximo` code points.
QString cortarPontos(const QString& texto, int maximo);

}  // namespace jogo_limpo

// A multi-line text field in the kit's look: the hint while empty, at most `maximo` UTF-16
// units (never cutting a surrogate pair), `linhasMin`..`linhasMax` visible lines, and the error
// text under it.
class CampoTextoLongo final : public QWidget {
  Q_OBJECT
public:
  CampoTextoLongo(QString dica, int maximo, int linhasMin, int linhasMax, QWidget* pai = nullptr);

  QPlainTextEdit* editor() const { return _editor; }
  QString texto() const;
  void definirTexto(const QString& texto);
  void definirErro(const QString& erro);
  QString erro() const;

private:
  QPlainTextEdit* _editor;
  TextoVorane* _erro;
  int _maximo;
};

// The fair-play notice card: three rows, the collapsible rule and "jl_aviso_ok".
class _CartaoJogoLimpo final : public QWidget {
  Q_OBJECT
public:
  _CartaoJogoLimpo(Textos tx, std::function<void()> fechar, QWidget* pai = nullptr);

  bool expandido() const { return _expandido; }
  LinkVorane* alternar() const { return _alternar; }
  TextoVorane* regra() const { return _regra; }
  BotaoVorane* ok() const { return _ok; }

private:
  void atualizar();

  const Textos _tx;
  bool _expandido = false;
  LinkVorane* _alternar;
  TextoVorane* _regra;
  BotaoVorane* _ok;
};

// The justification panel's content: the field and its buttons, then the sent form.
class PainelJustificativa final : public QWidget {
  Q_OBJECT
public:
  PainelJustificativa(Textos tx, Jogo& jogo, int ocorrencia, std::function<void()> fechar, QWidget* pai = nullptr);

  CampoTextoLongo* campo() const { return _campo; }
  BotaoVorane* enviar() const { return _enviar; }
  bool enviado() const { return _enviado; }
  QCoro::Task<> _enviarTexto();

private:
  void atualizar();
  void formaEnviada();

  const Textos _tx;
  Jogo& _jogo;
  const int _ocorrencia;
  std::function<void()> _fechar;
  bool _ocupado = false;
  bool _enviado = false;
  QVBoxLayout* _corpo;
  QWidget* _formulario;
  CampoTextoLongo* _campo;
  BotaoVorane* _enviar;
};

// The mandatory name screen: cannot be left until a name is accepted.
class TelaEscolherNome final : public QWidget {
  Q_OBJECT
public:
  explicit TelaEscolherNome(Jogo& jogo, QWidget* pai = nullptr);

  CampoVorane* campo() const { return _campo; }
  TextoVorane* erro() const { return _erro; }
  BotaoVorane* confirmar() const { return _confirmar; }
  QWidget* sugerir() const { return _sugerir; }
  TextoVorane* aviso() const { return _aviso; }
  bool ocupado() const { return _ocupado; }

  QCoro::Task<> _sugerirNome();
  QCoro::Task<> _confirmarNome();

protected:
  void showEvent(QShowEvent* e) override;

private:
  void definirErro(const QString& erro);
  void atualizar();

  Jogo& _jogo;
  const Textos _tx;
  bool _ocupado = false;
  bool _pediuSugestao = false;
  CampoVorane* _campo;
  TextoVorane* _erro;
  QWidget* _sugerir;
  TextoVorane* _aviso;
  BotaoVorane* _confirmar;
};
