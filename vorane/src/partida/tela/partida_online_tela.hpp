// The online match shell: the full-screen route that carries one match the queue found from its
// ready-match record to its end. It opens the match connection, follows the server's room
// messages through the phases (connecting, hero select, loading, game, end), shows in turn a
// message screen, hero select, the loading screen and the match screen, preloads the match art
// and warms up the arena before the game is shown, creates the client match state at the first
// "jogo" and gives the outcome back to its opener.
//
//   std::optional<FimPartida> fim = co_await FluxoPartida::online(this, pronta, false);
//
// Room messages (server to client): "ola" replaces the room map, "sala" merges into it, "fase"
// sets its "ate_ms", "carga" records the other players' progress, "chat" before the game is
// kept (the last 20), "erro" shows the error screen before the game, "fim" before the game
// closes the route; everything else goes to the client state once it exists. Numbers from the
// server are checked before they become integers; a room value of the wrong type counts as
// absent. The client sends "carga" {"p": whole percent} at every preload report and exactly one
// 100 once the preload and the warm-up are done.
//
// Server-run training matches (`permitirTreinoLocal`) give up on a server that says nothing
// for 10 s (from the start, or from a lost connection) and close with `treinoLocal` true, so
// that the opener runs a local training match instead. Timers run on `FluxoPartida::relogio`.
#pragma once

#include "base.hpp"
#include "dados/arenas.hpp"
#include "mapa.hpp"
#include "src/partida/config_controles.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/registros.hpp"
#include "src/servicos/relogio.hpp"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class BotaoVorane;
class Carregando;
class FonteOnline;
class TextoVorane;

class FluxoPartida {
public:
  using PreCarga = std::function<QCoro::Task<int>(QString arena, Json roster, std::function<void(double)> progresso,
                                                  QString tema)>;

  // Pushes the shell as a full-screen dialog route over the menu scenery and gives the route's
  // result (none without a navigator).
  static QCoro::Task<std::optional<FimPartida>> online(QWidget* contexto, PartidaPronta pronta, bool permitirTreinoLocal);

  // The match rendering level 0..2 for this device and graphics choice; sets the match art's
  // quality and arena texture scale to it.
  static QCoro::Task<int> prepararQualidadeDaPartida();
  // Preloads the match's art (quality, cosmetics, theme, the art list of the arena and the
  // picked heroes) and gives the rendering level; `progresso` gets fractions 0..1.
  static QCoro::Task<int> _preCarregar(QString arena, Json roster, std::function<void(double)> progresso, QString tema);
  // Warms up the arena scenery at the level, for the views a match screen of size `tela` can
  // show; never fails. `arena` and `mapa` are read before the first suspension only.
  static QCoro::Task<> _aquecerChao(const ArenaDef& arena, const Mapa& mapa, QString tema, int nivel, QSize tela);

  // The preload the match routes run: `_preCarregar` unless a test put another one here.
  static inline PreCarga preCarga;
  static QCoro::Task<int> preCarregar(QString arena, Json roster, std::function<void(double)> progresso, QString tema);
  // The clock of the match routes (the system's when null).
  static inline const Relogio* relogio = nullptr;
  static const Relogio& relogioAtual() { return relogio ? *relogio : Relogio::sistema(); }
};

// The message screen of the match routes: the menu scenery with an arena's art behind a centred
// column of a spinner (when there is no button), a text and an optional button.
class TelaMensagemPartida final : public QWidget {
  Q_OBJECT

public:
  TelaMensagemPartida(QString arena, QWidget* pai = nullptr);
  // Shows `texto` (plain text); with a button label, the button instead of the spinner.
  void definir(const QString& texto, std::optional<QString> botao = std::nullopt, std::function<void()> aoTocar = {});
  TextoVorane* texto() const { return _texto; }
  Carregando* giro() const { return _giro; }
  BotaoVorane* botao() const { return _botao; }

private:
  TextoVorane* _texto;
  Carregando* _giro;
  BotaoVorane* _botao;
};

// The one screen a match route shows at a time (the message screen, hero select, the loading
// screen or the match screen), in the route's layout. Showing another one puts it in place of
// the one there, which hides at once and is deleted later; the message and loading screens,
// asked for again, take their new inputs in place.
class ConteudoPartida {
public:
  enum class Tipo { nenhum, mensagem, escolha, carregamento, jogo };

  explicit ConteudoPartida(QWidget* rota) : _rota(rota) {}

  QWidget* tela() const { return _tela.data(); }
  Tipo tipo() const { return _tipo; }
  // The screen shown, as `T`, when it is of kind `tipo`; null otherwise.
  template <class T>
  T* como(Tipo tipo) const {
    return _tipo == tipo ? static_cast<T*>(_tela.data()) : nullptr;
  }
  void mostrar(Tipo tipo, QWidget* tela);
  // The message screen over `arena`'s art with these inputs (see TelaMensagemPartida::definir).
  void mensagem(const QString& arena, const QString& texto, std::optional<QString> botao = std::nullopt,
                std::function<void()> aoTocar = {});
  // The loading screen with these inputs (see CarregamentoTela).
  void carregamento(Json roster, int slot, QString arena, std::optional<QString> tema, std::map<int, int> cargas,
                    double minhaCarga);
  // Deletes the screen at once: the route's destructor, since the match screen holds the source
  // and the client state.
  void apagar();

private:
  QWidget* _rota;
  Tipo _tipo = Tipo::nenhum;
  QPointer<QWidget> _tela;
};

class PartidaOnlineTela final : public QWidget {
  Q_OBJECT

public:
  static constexpr std::chrono::milliseconds esperaTreino{10'000};
  static constexpr std::chrono::milliseconds novaTentativa{500};
  static constexpr int maxChatPreJogo = 20;

  PartidaOnlineTela(PartidaPronta pronta, bool permitirTreinoLocal, const Relogio& relogio = FluxoPartida::relogioAtual(),
                    QWidget* pai = nullptr);
  ~PartidaOnlineTela() override;

  const PartidaPronta pronta;
  const bool permitirTreinoLocal;

  // What the shell holds, for the screens it shows and for tests.
  const Json& sala() const { return _sala; }
  const QString& fase() const { return _fase; }
  int meuSlot() const { return _meuSlot; }
  qint64 chegadaMs() const { return _chegadaMs; }
  const std::map<int, int>& cargas() const { return _cargas; }
  double minhaCarga() const { return _minhaCarga; }
  const std::vector<Json>& chatPreJogo() const { return _chat; }
  bool preCargaIniciada() const { return _preCargaIniciada; }
  bool preCargaFeita() const { return _preCargaFeita; }
  EstadoCliente* estado() const { return _estado.get(); }
  const std::optional<QString>& codigoErro() const { return _codigoErro; }
  bool aguardandoTreino() const { return _esperaTreino.isActive(); }
  FonteOnline* fonte() const { return _fonte.get(); }
  // The screen shown now (message screen, hero select, loading or match screen).
  QWidget* conteudo() const { return _conteudo.tela(); }

  // The room's roster as a list of player maps, and the own team (0 without an own entry).
  Json _roster() const;
  int _meuTime() const;

protected:
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  using Tipo = ConteudoPartida::Tipo;

  void _msg(const Json& m);
  void _mudarFase(const QString& fase);
  void _criarEstado();
  void _construir();
  void _aguardarTreino();
  void _treinoSemConexao();
  void _enviar(const Json& m);
  void _fecharCom(std::optional<FimPartida> fim);
  bool _recusaVoltar() const;
  // Refuses the back action of the route while hero select or the loading screen is shown.
  void _registrarVeto();
  QString _arenaId() const;
  QString _tema() const;
  ArenaDef _arenaDaSala() const;
  FimPartida _fim(std::optional<bool> venceu, bool treinoLocal = false) const;
  static QCoro::Task<> _preparar(QPointer<PartidaOnlineTela> vivo);

  const Relogio& _relogio;
  std::unique_ptr<FonteOnline> _fonte;
  QMetaObject::Connection _inscricao;
  QMetaObject::Connection _inscricaoConexao;
  QTimer _esperaTreino;
  bool _encerrado = false;
  Json _sala = Json::object();
  qint64 _chegadaMs;
  QString _fase = QStringLiteral("conectando");
  int _meuSlot = -1;
  std::map<int, int> _cargas;
  double _minhaCarga = 0;
  bool _preCargaIniciada = false;
  bool _preCargaFeita = false;
  std::unique_ptr<EstadoCliente> _estado;
  ConfigControles _controles;
  std::optional<QString> _codigoErro;
  std::vector<Json> _chat;
  ConteudoPartida _conteudo{this};
  bool _vetoRegistrado = false;
};

namespace sala_partida {
// A server number as an int: finite and inside the int range, truncated toward zero; none for
// anything else (absent, text, out of range).
std::optional<int> inteiro(const Json& v);
std::optional<qint64> inteiro64(const Json& v);
// A member that is exactly true.
bool flag(const Json& mapa, const char* chave);
// A text member; none when absent or of another type.
std::optional<QString> texto(const Json& mapa, const char* chave);
}  // namespace sala_partida
