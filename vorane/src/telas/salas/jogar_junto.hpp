// What the party screen and the custom room share: their screen (`TelaJogarJunto`: the frame,
// reading and changing their server document, following its queue and playing the match the
// queue made ready), the pieces their bodies are drawn with and the friend picker of their
// invitations.
//
// Both screens follow the app state's shared queue only up to the ready match: the accept check
// and the explanation of a queue failure stay with the lobby under them, which listens to the
// same queue.
#pragma once

#include "base.hpp"
#include "src/partida/registros.hpp"
#include "src/partida/tela/entrada_partida.hpp"
#include "src/servicos/tarefas.hpp"
#include "ui/kit/componentes.hpp"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class Fila;
class Jogo;
class QLayout;
class QVBoxLayout;
class Textos;
class TelaVorane;
class TextoVorane;
namespace tema {
struct EstiloTexto;
}

namespace jogar_junto {

// The map entries of the list `chave` of `mapa` (anything else is skipped).
std::vector<Json> mapasDe(const Json& mapa, const char* chave);
// The map `chave` of `mapa`, or null.
Json mapaDe(const Json& mapa, const char* chave);
// True when `mapa` is a map whose `chave` is the boolean true.
bool verdade(const Json& mapa, const char* chave);
// True when `tela` has no route or its route is the top one.
bool noTopo(const QWidget* tela);
// A text of the server's documents as UTF-8.
inline std::string u8(const QString& s) { return s.toStdString(); }

// Runs a task without waiting for it; its failure is dropped.
using tarefas::semEsperar;

// The match path from the found alert to the results screen: the alert, the music paused, the
// player marked in a match around `abrir`, the queue concluded (when the outcome carries
// `venceu`) or dropped locally, and the results when there is no outcome or it is online. The
// caller's busy flag and its clean-up (`limparAposPartida`) stay with the caller; `tela` going
// away stops the path before anything else opens.
QCoro::Task<> jogarPartida(QPointer<QWidget> tela, Jogo& jogo, partida::AbrirPartidaOnline abrir, PartidaPronta pronta);
// The clean-up after the path, in every case: the queue dropped locally, the menu music back
// and, while `tela` is still there, the app state reloaded (its failure ignored).
void limparAposPartida(QPointer<QWidget> tela, Jogo& jogo);

// ---- Drawing ----

// The text `t` in `estilo`, named `nome` when one is given.
TextoVorane* texto(const QString& t, const tema::EstiloTexto& estilo, const char* nome = nullptr);
// The plate of one row of a list (a member, an invitation): no padding, corners of 8, 70 %.
QWidget* placa(QWidget* linha);
// A panel's content named `nome`: margins of 16 (12 above) and `titulo` as its header; its
// layout is a QVBoxLayout.
QWidget* painel(const QString& nome, const QString& titulo);

// One invitation addressed to the player: two lines of text, accept and decline.
struct Convite {
  QString prefixo;    // "grupo": the row "grupo-convite", its buttons "grupo-convite-aceitar" and "-recusar"
  QString titulo;     // who invites
  QString detalhe;    // to what, in the muted small text
  std::function<void()> aceitar;  // none: the button is off
  std::function<void()> recusar;
  std::optional<QColor> corAceitar;  // the accept glyph's colour, else the icon buttons' own
};
// The invitation's row on its plate.
QWidget* linhaConvite(const Convite& convite, const Textos& tx);

// The friend picker of an invitation: a panel over `tela` that loads `GET /amigos` and lists the
// friends who are not among `membros`; a tap closes it with that friend's id.
struct OpcoesConvite {
  QString nome;          // the panel's object name
  QString titulo;        // its header
  QString prefixo;       // of the friends' rows: "<prefixo><id>"
  QStringList membros;   // ids left out
  bool glifo = false;    // the friends glyph at the end of each row
  int altura = 0;        // the list's height; 0: 55 % of the active window's
  std::function<QWidget*()> acima;  // made above the list on every load (the room's team choice)
  componentes::OpcoesAbrirPainel painel;
};
QCoro::Task<std::optional<QString>> escolherAmigo(QWidget* tela, Jogo& jogo, OpcoesConvite opcoes);

}  // namespace jogar_junto

// The screen of a group that plays together (the party, the custom room). The server owns the
// group: the screen reads `GET /<recurso>` when it opens, every `periodoMs` in the foreground
// while no match from here runs and at once on return to the foreground, and changes it only
// through `POST /<recurso>/<acao>`, one at a time and each followed by a fresh read. When the
// document names a running queue, the screen follows it with the shared `Fila`; a ready match
// opens from here while the screen is on top and the app in the foreground.
class TelaJogarJunto : public QWidget {
  Q_OBJECT
public:
  struct Opcoes {
    QString nome;     // the screen's object name
    QString titulo;   // text key of the frame's title
    QString recurso;  // "grupo": GET /grupo, POST /grupo/<acao>
    // Reads in order: a read asked for while one is out runs when it ends, and a read answered
    // after an action started (`_geracaoAcoes` moved) is dropped and read again, so an answer
    // from before a cancel never makes the screen follow the queue again.
    bool lerEmOrdem = false;
  };

  ~TelaJogarJunto() override;

  Jogo& jogo;
  const partida::AbrirPartidaOnline abrirPartida;

  static constexpr int periodoMs = 5000;

  // ---- State (read by tests) ----
  std::optional<Json> dados;    // the last document read
  std::optional<QString> erro;  // code of the last failed read
  bool carregando = false;
  bool ocupado = false;
  bool partidaAberta = false;
  bool primeiroPlano = true;

  // ---- Work ----
  QCoro::Task<> _carregar();
  int _geracaoAcoes = 0;
  bool _lerDeNovo = false;
  QCoro::Task<> _acao(QString acao, Json corpo = Json::object());
  void _mudouFila();
  QCoro::Task<> _partida(PartidaPronta pronta);

  // Redraws the body from the state.
  void _redesenhar();

signals:
  void redesenhado();

protected:
  TelaJogarJunto(Jogo& jogo, partida::AbrirPartidaOnline abrirPartida, Opcoes opcoes, QWidget* pai);
  // The first drawing, the first read and the periodic reads: the last step of the screen's
  // constructor.
  void _iniciar();

  // Fills the emptied body from the state.
  virtual void _desenhar() = 0;
  // Whether a read may start now (none being out).
  virtual bool _podeLer() const = 0;
  // The mode in which to follow `fila`, the running queue of the document read while the shared
  // one is stopped; none leaves it.
  virtual std::optional<QString> _modoDaFila(const Json& fila) const = 0;
  // Whether this player plays the group's ready match.
  virtual bool _jogaAPartida() const { return true; }

  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

  Fila& _fila;
  QVBoxLayout* _corpo = nullptr;

private:
  void _agendarAbertura();

  const Opcoes _opcoes;
  QTimer _pulso;
  TelaVorane* _tela = nullptr;
  bool _aberturaAgendada = false;
};
