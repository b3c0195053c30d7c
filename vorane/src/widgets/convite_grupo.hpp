// Party invitations and presence, shared by every screen that shows friends or answers an
// invitation: the five presence states of a player map with their label, colour and dot; the
// count of open pre-match rooms; inviting a friend (creating the party when there is none);
// accepting and declining an invitation; and the invitation card the root lays over every page.
//
//   QString p = convite_grupo::presencaDe(amigo);                 // "online", "em_partida", ...
//   co_await convite_grupo::convidarParaTime(this, jogo, id, nome, true);
//   bool entrou = co_await convite_grupo::aceitarConviteGrupo(this, jogo, convite);
//
// Requests: GET /grupo, POST /grupo/criar {"modo"}, POST /grupo/convidar {"id"},
// POST /grupo/responder {"id", "aceitar"[, "sair_do_atual"]}. Toasts, panels and the room are
// skipped once the calling screen is gone; results are still returned.
#pragma once

#include "base.hpp"
#include "src/estado/notificador.hpp"

#include <QColor>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Jogo;
class Textos;
class BotaoVorane;
class IconeToque;
class TextoVorane;

namespace convite_grupo {

// The presence state of a player map: an explicit known "presenca", else "em_partida" when
// "em_partida" is true, else "online" when "online" is true, else "offline".
QString presencaDe(const Json& jogador);
// The label of "presenca_" + the state.
QString rotuloPresenca(const Textos& textos, const Json& jogador);
// The colour of a state text (any unknown text gets the offline colour).
QColor corDoEstado(const QString& presenca);
QColor corPresenca(const Json& jogador);
// A 10 x 10 dot in the presence colour ringed in the app background; null for "offline".
QWidget* bolinhaPresenca(const Json& jogador, QWidget* pai = nullptr);
// The friends' sort rank: online and procurando 0, em_partida 1, ausente 2, anything else 3.
int rankPresenca(const QString& presenca);

// The open pre-match rooms of the app (never below 0). The room adds one when it opens and
// removes it when it closes.
Notificador<int>& salasAbertas();
void salaAbriu();
void salaFechou();

// `modo` when given, else the app state's chosen mode; "treino" becomes "classica".
QString _modoDoGrupo(const Jogo& jogo, const std::optional<QString>& modo);

// Invites `id` to the caller's party (created first when there is none); the invited friend's
// presence, or none when nothing was sent.
QCoro::Task<std::optional<QString>> convidarParaTime(QWidget* contexto, Jogo& jogo, QString id, QString nome,
                                                     bool abrirSala = false, std::optional<QString> modo = std::nullopt);
// The same with the party's mode before the room flag (the pre-match room's order).
QCoro::Task<std::optional<QString>> convidarParaTime(QWidget* contexto, Jogo& jogo, QString id, QString nome,
                                                     std::optional<QString> modo, bool abrirSala);
// Joins the invitation's party; true when joined.
QCoro::Task<bool> aceitarConviteGrupo(QWidget* contexto, Jogo& jogo, Json convite, bool abrirSala = true);
// Declines the invitation; the list is read again either way.
QCoro::Task<> recusarConviteGrupo(QWidget* contexto, Jogo& jogo, Json convite);

// Runs a started task on its own, dropping its failure.
QCoro::Task<> descartarFalha(QCoro::Task<> tarefa);

// The leader's name of an invitation (empty when absent).
QString nomeLider(const Json& convite);
// The invitation's mode ("classica" when absent).
QString modoConvite(const Json& convite);

}  // namespace convite_grupo

// The invitation card over every page: the first pending invitation not put aside, with decline,
// "Later" and "Join team". Hidden without one, without a state document or a session, during a
// match, while a pre-match room is open and while the queue is past the search.
class CartaoConviteGrupo final : public QWidget {
  Q_OBJECT
public:
  static constexpr int larguraMinima = 260;
  static constexpr int larguraMaxima = 380;

  CartaoConviteGrupo(Jogo& jogo, std::function<QWidget*()> contextoTopo, QWidget* pai = nullptr);
  ~CartaoConviteGrupo() override;

  Jogo& jogo;
  // The topmost route's context, where the answers run.
  QWidget* contextoDoTopo() const { return _contextoTopo ? _contextoTopo() : nullptr; }

  // The invitation shown (none: the card takes no space).
  std::optional<Json> conviteAtual() const;
  // Whether the rules allow the card now, invitation aside.
  bool permitido() const;
  // Its width for a window `largura` wide.
  static int larguraPara(int largura);
  bool ocupado() const { return _ocupado; }
  const QSet<QString>& dispensados() const { return _dispensados; }

  // The three actions (the tests and the buttons use them).
  void depois();
  void entrar();
  void recusar();
  QCoro::Task<> _agir(std::function<QCoro::Task<>(QWidget* contexto, Json convite)> acao);

  BotaoVorane* botaoEntrar() const { return _entrar; }
  BotaoVorane* botaoDepois() const { return _depois; }
  IconeToque* botaoRecusar() const { return _recusar; }
  TextoVorane* texto() const { return _texto; }
  // The live region's label: the title, ". " and the text.
  QString rotuloAcessivel() const;

  QSize sizeHint() const override;

  // Reads the rules and the list again.
  void atualizar();

private:
  void montar(const Json& convite);

  std::function<QWidget*()> _contextoTopo;
  QSet<QString> _dispensados;
  bool _ocupado = false;
  std::optional<Json> _mostrado;
  QWidget* _conteudo = nullptr;
  BotaoVorane* _entrar = nullptr;
  BotaoVorane* _depois = nullptr;
  IconeToque* _recusar = nullptr;
  TextoVorane* _texto = nullptr;
  QString _titulo;
  QMetaObject::Connection _ligacaoFila;
};
