// The training match against bots that runs on this device. The screen plays the part the game
// server and the online shell play for an online match: it keeps its own room map, shows hero
// select and the loading screen over it and answers their commands itself, fills the teams with
// bots, preloads the match art, builds the engine, the local source and the client match state,
// warms up the arena and then shows the match screen, whose close gives the outcome.
//
//   co_await nav->empurrar<FimPartida>(cenario_menu::rotaCenario(this, new TreinoTela(config), true));
//
// Hero select: locking the pick starts a 15 s wait (restarted by a second lock); the wait, or
// "pronto_loadout", starts the match build, which runs once. A build step that fails shows a
// message screen with the error and the way back (the route closes without a result). Timers
// and the local simulation run on `FluxoPartida::relogio`.
#pragma once

#include "base.hpp"
#include "src/partida/registros.hpp"
#include "src/partida/tela/partida_online_tela.hpp"
#include "src/servicos/relogio.hpp"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>
#include <optional>

class EstadoCliente;
class FonteLocal;

class TreinoTela final : public QWidget {
  Q_OBJECT

public:
  static constexpr std::chrono::milliseconds esperaTrava{15'000};
  static constexpr std::array<const char*, 9> nomesBots{"Aster", "Brisa", "Cael", "Daru", "Elun",
                                                        "Fenn", "Gaia", "Hiro", "Iolo"};

  explicit TreinoTela(TreinoConfig config, const Relogio& relogio = FluxoPartida::relogioAtual(), QWidget* pai = nullptr);
  ~TreinoTela() override;

  const TreinoConfig config;

  // Players per side: 1..3 on "ponte" and "gelo", 1..5 elsewhere.
  int _porTime() const;
  // The send operation handed to hero select: answers its commands on the player's map.
  void _enviarEscolha(const Json& mensagem);

  const QString& fase() const { return _fase; }
  const Json& sala() const { return _sala; }
  qint64 chegadaMs() const { return _chegadaMs; }
  double minhaCarga() const { return _minhaCarga; }
  bool comecou() const { return _comecou; }
  bool travaAtiva() const { return _trava.isActive(); }
  FonteLocal* fonte() const { return _fonte.get(); }
  EstadoCliente* estado() const { return _estado.get(); }
  const std::optional<QString>& erro() const { return _erro; }
  QWidget* conteudo() const { return _conteudo.tela(); }

protected:
  void changeEvent(QEvent* e) override;

private:
  using Tipo = ConteudoPartida::Tipo;

  void _comecarUmaVez();
  static QCoro::Task<> _comecar(QPointer<TreinoTela> vivo);
  void _construir();
  void _fechar();

  const Relogio& _relogio;
  QString _fase = QStringLiteral("escolha");
  Json _sala = Json::object();
  std::unique_ptr<FonteLocal> _fonte;
  std::unique_ptr<EstadoCliente> _estado;
  double _minhaCarga = 0;
  Sorteio _sorteio;
  QTimer _trava;
  qint64 _chegadaMs;
  bool _comecou = false;
  std::optional<QString> _erro;
  ConteudoPartida _conteudo{this};
};
