// Shared by the match screen's tests: access to the screen's private state, a recording match
// source, and a fixture that builds the screen over a real client state fed by scripted
// messages, with a manual frame ticker and recorders of the voice and the sounds.
#pragma once

#include "src/partida/estado_cliente.hpp"
#include "src/partida/fonte_partida.hpp"
#include "src/partida/som_partida.hpp"
#include "src/partida/tela/emotes_partida.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/servicos/canais_plataforma.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/preferencias_graficos.hpp"
#include "src/servicos/relogio.hpp"
#include "src/servicos/som.hpp"
#include "src/servicos/voz_sistema.hpp"

#include "apoio/ticker_manual.hpp"

#include "dados/arenas.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Pastes an underscore in front of `nome` and returns the member by reference, so a test can set
// the screen's state through the accessor as well as read it. Because the member is named at
// compile time, renaming one in the screen breaks the build here instead of silently changing a
// test.
#define JOGO_TELA_CAMPO(nome) \
  static auto& nome(JogoTela& t) { return t._##nome; }

// The private state and operations of the screen, for its tests.
struct JogoTelaAcesso {
  JOGO_TELA_CAMPO(ultimoQuadro)
  JOGO_TELA_CAMPO(fpsJanelaQuadros)
  JOGO_TELA_CAMPO(fpsJanelaS)
  JOGO_TELA_CAMPO(fpsOpcao)
  JOGO_TELA_CAMPO(camX)
  JOGO_TELA_CAMPO(camY)
  JOGO_TELA_CAMPO(zoom)
  JOGO_TELA_CAMPO(escala)
  JOGO_TELA_CAMPO(cameraLivre)
  JOGO_TELA_CAMPO(tremorAte)
  JOGO_TELA_CAMPO(ultAte)
  JOGO_TELA_CAMPO(eixo)
  JOGO_TELA_CAMPO(ultimaDirecao)
  JOGO_TELA_CAMPO(posMouse)
  JOGO_TELA_CAMPO(destino)
  JOGO_TELA_CAMPO(rota)
  JOGO_TELA_CAMPO(analogicoEsq)
  JOGO_TELA_CAMPO(alvoSelecionado)
  JOGO_TELA_CAMPO(ultimoAtaque)
  JOGO_TELA_CAMPO(lojaAberta)
  JOGO_TELA_CAMPO(placarAberto)
  JOGO_TELA_CAMPO(chatAberto)
  JOGO_TELA_CAMPO(menuAberto)
  JOGO_TELA_CAMPO(slotsAtivos)
  JOGO_TELA_CAMPO(primeiroPlano)
  JOGO_TELA_CAMPO(precarregados)
  JOGO_TELA_CAMPO(qualidade)
  JOGO_TELA_CAMPO(mundo)
  JOGO_TELA_CAMPO(avisoLojaAte)
  JOGO_TELA_CAMPO(olhandoMapa)
  JOGO_TELA_CAMPO(fpsMedido)
  JOGO_TELA_CAMPO(hud)
  JOGO_TELA_CAMPO(gamepadAtivo)
  JOGO_TELA_CAMPO(analogicoDir)
  JOGO_TELA_CAMPO(gatilhoApertado)
  JOGO_TELA_CAMPO(recargaInstantanea)
  JOGO_TELA_CAMPO(metricas)
  JOGO_TELA_CAMPO(quadros)
  JOGO_TELA_CAMPO(lentos)
  JOGO_TELA_CAMPO(travadas)
  JOGO_TELA_CAMPO(piorUs)
  JOGO_TELA_CAMPO(buildUs)
  JOGO_TELA_CAMPO(rasterUs)
  JOGO_TELA_CAMPO(inicio)
  JOGO_TELA_CAMPO(qualidadeAuto)
  JOGO_TELA_CAMPO(orcamento)
  static void tempos(JogoTela& t, const std::vector<TempoQuadro>& l) { t._aoTempos(l); }
  static Json mapaTelemetria(JogoTela& t) { return t._mapaTelemetria(); }
  static void menu(JogoTela& t) { t._menu(); }
  // Leaving out `ax` and `ay` forwards empty optionals, so a test can cast without an aim point.
  static void lancar(JogoTela& t, const QString& k, std::optional<double> ax = {}, std::optional<double> ay = {}) {
    t._lancar(k, ax, ay);
  }
  static void acao(JogoTela& t, const QString& a) { t._acaoDesktop(a); }
  static std::vector<SlotDesktop> slotsDesktop(JogoTela& t) { return t._slotsDesktop(); }
  static BotaoEmotes* botaoEmotes(JogoTela& t) { return t._botaoEmotes; }
  static void sinal(JogoTela& t, const QString& k) { t._sinal(k); }
  static std::optional<int> alvoValido(JogoTela& t, std::optional<int> id) { return t._alvoValido(id); }
  static void enviar(JogoTela& t, const Json& m) { t._enviar(m); }
  static void moverCamera(JogoTela& t, int n, QPointF d, double e) { t._moverCamera(n, d, e); }
  static V2 tremor(JogoTela& t) { return t._tremor(); }
  static double escalaUlt(JogoTela& t) { return t._escalaUltAgora(); }
  static void ciclo(JogoTela& t, EstadoCiclo e) { t._cicloMudou(e); }
  static void gravarPrefsChat(JogoTela& t) { t._gravarPrefsChat(); }
  static V2 mundoPc(JogoTela& t, QPointF p) { return t._mundoPc(p); }
  // World to screen: the distance from the camera is scaled, then shifted by half the screen size,
  // so the camera's own point lands in the centre. With the camera at x 1000, a scale of 0.5 and a
  // width of 1600, world x 1400 becomes 400 * 0.5 + 800 = 1000. The result depends on the current
  // camera, so compute it again after frames that may have moved it.
  static QPointF telaDe(JogoTela& t, V2 w) {
    return {(w.x - t._camX) * t._escala + t._tamanho.width() / 2, (w.y - t._camY) * t._escala + t._tamanho.height() / 2};
  }
};

namespace jogo_tela_teste {

// A clock that moves only when the test moves it.
class RelogioParado final : public Relogio {
public:
  qint64 agora = 1'700'000'000'000;
  qint64 agoraMs() const override { return agora; }
  // Durations come back unscaled, so real waits keep their length even though `agora` stands
  // still.
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override { return d; }
};

// A match source that records what the screen sends.
class FonteGravadora final : public FontePartida {
public:
  // The source counts as connected from construction on, before any screen is built over it.
  FonteGravadora() { conectado.definir(true); }
  void enviar(const Json& m) override { enviadas.push_back(m); }
  QCoro::Task<> fechar() override { co_return; }
  // Returns copies in sending order; a message without "t" is treated as having an empty type.
  std::vector<Json> doTipo(const char* t) const {
    std::vector<Json> r;
    for (const Json& m : enviadas)
      if (m.value("t", "") == t) r.push_back(m);
    return r;
  }
  std::vector<Json> enviadas;
};

// A unit list as a snapshot carries it: a hero of `slot` when slot >= 0, else a creep.
inline Json unidade(int id, double x, double y, int slot = -1, int time = 0, int vida = 600, int vidaMax = 600) {
  // The order of the entries is the format. A creep has these nine; a hero gets four more, with
  // the slot last at index 12. For example, `unidade(1, 100, 200, 0)` gives [1, 0, 0, 100, 200,
  // 600, 600, 1, 0, 0, 5, 0, 0].
  Json u = Json::array({id, slot >= 0 ? 0 : 1, time, x, y, vida, vidaMax, 1, 0});
  if (slot >= 0)
    for (int e : {0, 5, 0, slot}) u.push_back(e);
  return u;
}

inline Json retrato(double tm, Json unidades, Json eu = Json::object()) {
  return {{"t", "s"}, {"tm", tm}, {"a", 0}, {"u", std::move(unidades)}, {"fx", Json::array()}, {"eu", std::move(eu)}};
}

// Slot 0 on team 0 matches the player that `novoEstado` sets up; the other entry is on the
// opposing team.
inline const Json kRoster = Json::array({{{"slot", 0}, {"time", 0}, {"nome", "Ana"}, {"heroi", "aegis"}},
                                         {{"slot", 5}, {"time", 1}, {"nome", "IA"}, {"heroi", "mirel"}}});

struct Base : ::testing::Test {
  RelogioParado relogioVoz;
  RelogioParado relogioPing;  // the client state's ping clock
  PreferenciasMemoria preferencias;
  std::vector<Json> falas;
  QStringList sons;
  // Stays null until the factory installed in the constructor has made a ticker; `quadro` uses it
  // unchecked, so call `abrir` first.
  apoio::TickerManual* ticker = nullptr;
  FonteGravadora fonte;
  std::unique_ptr<EstadoCliente> estado;
  std::unique_ptr<JogoTela> tela;
  // Accumulated display time: the ticker receives this running total, not the step of one frame.
  std::chrono::microseconds t{0};

  Base() {
    Som::_reiniciar();
    SomPartida::_reiniciar();
    VozSistema::_reiniciar();
    VozSistema::usarRelogio(&relogioVoz);
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    Preferencias::definirDoProcesso(&preferencias);
    PreferenciasGraficos::esquecerParaTestes();
    // Only "falar" calls are recorded, but every method gets the same empty answer, so a caller
    // awaiting the channel always resumes.
    CanaisPlataforma::registrar(QLatin1String(VozSistema::canal), [this](QString metodo, Json args) -> QCoro::Task<Json> {
      if (metodo == QLatin1String("falar")) falas.push_back(args);
      co_return Json();
    });
    Som::definirOuvinte([this](const QString& arquivo, double) { sons << arquivo; });
    // Must be in place before `abrir` builds the screen, or the test would have no manual ticker
    // to drive.
    JogoTela::fabricaTicker = apoio::TickerManual::fabrica(&ticker);
  }
  ~Base() override {
    // The screen goes first, while the hooks and objects it was built with still exist. The
    // process-wide hooks follow, since they point at members of this fixture and would dangle in
    // the next test.
    tela.reset();
    JogoTela::fabricaTicker = nullptr;
    Som::definirOuvinte({});
    CanaisPlataforma::remover(QLatin1String(VozSistema::canal));
    Preferencias::definirDoProcesso(nullptr);
    CicloDeVida::instancia().definir(EstadoCiclo::retomado);
    VozSistema::_reiniciar();
    SomPartida::_reiniciar();
    Som::_reiniciar();
  }

  // The client state of a match on "vale" for slot 0 of team 0.
  EstadoCliente& novoEstado(ConfigControles c = ConfigControles(), Json roster = kRoster) {
    estado = std::make_unique<EstadoCliente>(arenas::arenaPorId("vale"), c, 0, 0, std::move(roster), TP("pt"),
                                             relogioPing);
    // The state is the connection's receiver, so replacing it also drops the old connection.
    QObject::connect(&fonte, &FontePartida::mensagens, estado.get(), &EstadoCliente::receber);
    return *estado;
  }
  JogoTela& abrir(bool online = true, bool observador = false, FontePartida* f = nullptr) {
    // A default state is built only when there is none, so a test wanting other controls or
    // another roster calls `novoEstado` first. Passing `f` changes the screen's source only; the
    // state stays connected to `fonte`.
    if (!estado) novoEstado();
    tela = std::make_unique<JogoTela>(f ? *f : fonte, *estado, online, QStringLiteral("p1"), QStringLiteral("aegis"),
                                      observador, nullptr, false);
    tela->resize(1600, 740);
    tela->show();
    return *tela;
  }
  // One display frame `ms` after the previous one.
  bool quadro(double ms = 16) {
    // Fractions of a microsecond are cut off: 16.6667 ms advances the time by 16666.
    t += std::chrono::microseconds(static_cast<long long>(ms * 1000));
    return ticker->quadro(t);
  }
  // A snapshot with the own hero at (x, y) and the given other units.
  void meuHeroiEm(double x, double y, Json outros = Json::array(), Json eu = Json::object()) {
    // The own hero takes id 1 in slot 0, so units in `outros` need other ids.
    Json u = Json::array({unidade(1, x, y, 0, 0)});
    for (Json& o : outros) u.push_back(o);
    // Goes straight into the state, bypassing the source's signal, so the state must already
    // exist. Each call carries the same `tm` of 1000.
    estado->receber(retrato(1000, u, std::move(eu)));
  }
  QStringList ditas() const {
    QStringList r;
    for (const Json& f : falas) r << QString::fromStdString(f.value("texto", std::string()));
    return r;
  }
  // Commands with "q" (those that went through the screen's sender).
  std::vector<Json> comandos() const {
    // The choice is by type alone: whatever is not "in" or "ping" is kept in sending order, and
    // "q" itself is not checked.
    std::vector<Json> r;
    for (const Json& m : fonte.enviadas)
      if (m.value("t", "") != "in" && m.value("t", "") != "ping") r.push_back(m);
    return r;
  }
};

}  // namespace jogo_tela_teste
