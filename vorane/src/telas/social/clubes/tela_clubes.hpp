// The clubs screen: the player's own club (members and roles, the tag-on-profile switch,
// invitations and join requests), a club search with join requests, the weekly club ranking and,
// for staff with the right, a management tab with the staff club form.
//
//   Nav::clubes(this, jogo);
//
// Everything shown comes from GET /clubes?q=<search text>, GET /clubes/ranking and, only with
// the staff view right, GET /admin/clubes, loaded one after the other when the screen opens,
// on a tab change, after every action, and every 15 s while the app is in the foreground and
// the screen's route is the top route. One load at a time; none while an action runs.
// Actions are one POST each (one at a time, busy flag), followed by a load; a refusal by the
// server is shown as a toast. The staff rights come from GET /admin/eu (asked only when the
// profile has a staff role); a right counts only when the answer says exactly true.
#pragma once

#include "base.hpp"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <vector>

class BotaoVorane;
class CampoVorane;
class Jogo;
class QScrollArea;
class QVBoxLayout;
class TelaVorane;

namespace clubes {

inline constexpr int periodoRecargaS = 15;
inline constexpr int larguraMaxima = 860;
inline constexpr int maxBusca = 20;
inline constexpr int maxNome = 16;
inline constexpr int maxTag = 4;
inline constexpr int maxMotivo = 500;

// The map elements of a list member of a document (non-maps skipped; missing: empty).
std::vector<Json> mapasDe(const Json& documento, const char* chave);
// True only for a member that is the boolean true.
bool exatamenteVerdadeiro(const Json& mapa, const char* chave);
// A manager is a leader or an officer.
bool ehGestor(const QString& papel);
// The actions of the member panel, in order, for a player of role `meuPapel` and id `meuId`
// looking at `membro`: "perfil", "convidar_time", "papel:oficial", "papel:membro", "papel:lider",
// "expulsar". Nobody removes the leader; an officer removes members only.
std::vector<QString> acoesMembro(const QString& meuPapel, const QString& meuId, const Json& membro);
// The player may accept or decline the entry: an invitation to the player themself, or a join
// request while the player manages a club.
bool podeResponder(const Json& entrada, const QString& meuId, const QString& meuPapel);

}  // namespace clubes

class TelaClubes final : public QWidget {
  Q_OBJECT
public:
  explicit TelaClubes(Jogo& jogo);
  ~TelaClubes() override;
  Jogo& jogo;

  enum Aba { abaMeu = 0, abaBuscar = 1, abaRanking = 2, abaAdmin = 3 };

  // State, for tests and pictures.
  const std::optional<Json>& documento() const { return _documento; }
  std::exception_ptr erro() const { return _erro; }
  bool ocupado() const { return _ocupado; }
  bool carregando() const { return _carregando; }
  bool retomado() const { return _retomado; }
  bool staffVer() const { return _staffVer; }
  bool staffEditar() const { return _staffEditar; }
  const std::vector<Json>& ranking() const { return _ranking; }
  const std::vector<Json>& staffClubes() const { return _staffClubes; }
  int aba() const { return _aba; }
  CampoVorane* campoBusca() const { return _campo; }
  const QTimer& timerRecarga() const { return _timer; }
  // The tab buttons on screen, in order.
  std::vector<BotaoVorane*> botoesAbas() const;
  // The content below the tab row (the error state, the spinner or the tab's content).
  QWidget* conteudo() const { return _conteudo; }
  bool reconstrucaoPendente() const { return _reconstruirPendente; }
  // The own club's role ("" without a club) and the signed-in player's id.
  QString meuPapel() const;
  QString meuId() const;
  bool gestor() const { return clubes::ehGestor(meuPapel()); }

  // Selects a tab (the staff tab only while the view right is held) and loads.
  void escolherAba(int aba);

  // The load; does nothing while a load or an action runs.
  QCoro::Task<> _carregar();
  // One action: POST `caminho` with `corpo`, then a load. True when the server accepted it;
  // false when refused (the error shown) or when another action was running (nothing sent).
  QCoro::Task<bool> _acao(QString caminho, Json corpo);
  // The same behind the kit's confirmation; false when not confirmed.
  QCoro::Task<bool> _confirmar(QString titulo, QString caminho, Json corpo, bool perigo = false);
  // The member panel of a member map.
  QCoro::Task<> _membro(Json membro);
  // The friend picker: GET /amigos, then POST /clubes/convidar for the chosen friend.
  QCoro::Task<> _convidar();
  // The club form: create mode without `admin`, staff mode for the staff club map `admin`.
  QCoro::Task<> _form(std::optional<Json> admin = std::nullopt);
  // The staff rights (GET /admin/eu).
  QCoro::Task<> _pedirPermissoes();

signals:
  // The busy flag changed (the open club form follows it).
  void ocupadoMudou(bool ocupado);

private:
  void _montar();
  void _tique();
  void _definirOcupado(bool ocupado);
  void _reconstruir();
  void _preencher();
  QWidget* _meu();
  QWidget* _buscar();
  QWidget* _classificacao();
  QWidget* _administracao();
  QWidget* _selo(const Json& clube);
  QWidget* _linhaMembro(const Json& membro);
  QScrollArea* _rolagem(QWidget* conteudo);

  std::optional<Json> _documento;
  std::exception_ptr _erro;
  bool _ocupado = false;
  bool _carregando = false;
  bool _retomado = true;
  bool _staffVer = false;
  bool _staffEditar = false;
  std::vector<Json> _ranking;
  std::vector<Json> _staffClubes;
  QTimer _timer;
  int _aba = 0;
  CampoVorane* _campo = nullptr;  // owned by the screen; moved into each rebuilt search tab

  QPointer<TelaVorane> _moldura;
  QPointer<QWidget> _abas;
  QPointer<QVBoxLayout> _layoutAbas;
  QPointer<QWidget> _area;  // holds the content
  QPointer<QWidget> _conteudo;
  QPointer<QScrollArea> _rolagemAtual;
  bool _reconstruirPendente = false;
};
