#include "src/partida/estado_cliente.hpp"
#include "src/partida/leitura_partida.hpp"

#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"
#include "src/partida/fonte_local.hpp"

#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "partida.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <random>

namespace {

using namespace std::chrono_literals;

// A clock whose time the test sets (pings).
class RelogioManualEstadoCliente final : public Relogio {
public:
  qint64 agoraMs() const override { return agora; }
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override { return d; }
  qint64 agora = 1'000'000;
};

const Json kRoster = Json::array({{{"slot", 0}, {"time", 0}, {"nome", "Ana"}}, {{"slot", 1}, {"time", 1}, {"nome", "IA"}}});

// A unit list: a hero of `slot` when slot >= 0 (the extras up to the slot), else a creep.
Json unidade(int id, double x, double y, int slot = -1, int bits = 0, int vida = 500) {
  Json u = Json::array({id, slot >= 0 ? 0 : 1, 0, x, y, vida, 600, 1, bits});
  if (slot >= 0)
    for (int e : {3, 5, 0, slot}) u.push_back(e);
  return u;
}

Json retrato(double tm, Json unidades, int a = 0, Json eu = Json::object()) {
  return {{"t", "s"}, {"tm", tm}, {"a", a}, {"u", std::move(unidades)}, {"fx", Json::array()}, {"eu", std::move(eu)}};
}

struct EstadoClienteTeste : ::testing::Test {
  RelogioManualEstadoCliente relogioPing;
  EstadoCliente estado{arenas::arenaPorId("vale"), ConfigControles(), 0, 0, kRoster, TP("pt"), relogioPing};
  // An open spot of the arena, away from walls.
  const V2 livre = estado.arena.plataformas[0] + V2(300, 0);
};

TEST(UnidadeR, ExtrasPorTipoEPadroes) {
  UnidadeR creep = UnidadeR::deJson(Json::parse("[7, 1, 1, 10, 20, 300, 0, -1, 0, 0, 3, 2, 150, 600, 40, 1500, -2000]"));
  EXPECT_EQ(creep.vidaMax, 1);
  EXPECT_EQ(creep.direcao8(), 3);
  EXPECT_EQ(creep.animacao(), 2);
  EXPECT_EQ(creep.idadeAnimacao(), 150);
  EXPECT_EQ(creep.duracaoAnimacao(), 600);
  EXPECT_EQ(creep.impactoIdade(), 40);
  EXPECT_EQ(creep.impactoDx(), 1.5);
  EXPECT_EQ(creep.impactoDy(), -2);
  EXPECT_EQ(creep.slot(), -1);
  EXPECT_EQ(creep.nivel(), 1);

  UnidadeR morto = UnidadeR::deJson(Json::parse("[7, 1, 1, 10, 20, 0, 100, -1, 0]"));
  EXPECT_EQ(morto.animacao(), 6);
  EXPECT_EQ(morto.duracaoAnimacao(), 1200);
  EXPECT_EQ(morto.direcao8(), 4);
  EXPECT_EQ(morto.impactoIdade(), 999999);

  UnidadeR heroi = UnidadeR::deJson(Json::parse("[3, 0, 0, 1, 2, 100, 100, 1, 2, 12, 7, 40, 4, 1]"));
  EXPECT_EQ(heroi.heroiIdx(), 12);
  EXPECT_EQ(heroi.nivel(), 7);
  EXPECT_EQ(heroi.escudo(), 40);
  EXPECT_EQ(heroi.slot(), 4);
  EXPECT_EQ(heroi.skin(), 1);
  EXPECT_EQ(heroi.animacao(), 2);  // attack bit, no extra
  EXPECT_EQ(heroi.duracaoAnimacao(), 600);

  for (const char* ruim : {"[1, 2, 3]", "[1, 1, 0, 0, 0, 1, 1, 1, \"x\"]", "[1e12, 1, 0, 0, 0, 1, 1, 1, 0]", "{}"}) {
    SCOPED_TRACE(ruim);
    EXPECT_THROW(UnidadeR::deJson(Json::parse(ruim)), std::invalid_argument);
  }
}

TEST_F(EstadoClienteTeste, RelogioDoServidorSobeDeUmaVezEDesceDevagar) {
  estado.quadro(1.0, 0, 0);
  estado.receber(retrato(5000, Json::array()));
  EXPECT_EQ(estado.offsetServidorMs, 4000);
  estado.receber(retrato(4000, Json::array()));  // a sample of 3000
  EXPECT_NEAR(estado.offsetServidorMs, 3980, 1e-9);
  estado.receber(retrato(5500, Json::array()));  // a sample of 4500
  EXPECT_EQ(estado.offsetServidorMs, 4500);
}

TEST_F(EstadoClienteTeste, InterpolaEntreOParCertoEDesenhaSaltosNoLugarNovo) {
  // The creep 5 walks 50 per snapshot; the creep 6 jumps 300 + 250; server = client time.
  for (int i = 0; i < 7; ++i)
    estado.receber(retrato(i * 100.0, Json::array({unidade(5, 1000 + 50 * i, 1000), unidade(6, i == 6 ? 1300 : 1000, i == 6 ? 1250 : 1000)})));
  ASSERT_EQ(estado.quadros.size(), 6u);
  EXPECT_EQ(estado.quadros.front().tempoMs, 100);  // the seventh removed the oldest

  // relogio 0.51 s with offset 0 (the first sample): render time 400 -> between 400 and 500.
  estado.quadro(0.51, 0, 0);
  estado.offsetServidorMs = 0;
  estado.cacheUnidades.reset();
  const auto& agora = estado.unidadesAgora();
  ASSERT_EQ(agora.size(), 2u);
  EXPECT_NEAR(agora[0].x, 1200, 1e-9);
  EXPECT_EQ(&estado.unidadesAgora(), &agora);  // cached for this clock value

  estado.quadro(0.15, 0, 0);  // render 550, between 500 and 600: t = 0.5
  const auto& meio = estado.unidadesAgora();
  EXPECT_NEAR(meio[0].x, 1275, 1e-9);
  EXPECT_EQ(meio[1].x, 1300);  // 300 + 250 is not below 500: newer position
  EXPECT_EQ(meio[1].y, 1250);

  // Render time before the oldest snapshot: the oldest positions (t = 0).
  estado.offsetServidorMs = -1000;
  estado.quadro(0.01, 0, 0);
  EXPECT_NEAR(estado.unidadesAgora()[0].x, 1050, 1e-9);
  // At or past the newest: the newest.
  estado.offsetServidorMs = 5000;
  estado.quadro(0.01, 0, 0);
  EXPECT_NEAR(estado.unidadesAgora()[0].x, 1300, 1e-9);
}

TEST_F(EstadoClienteTeste, MensagensDeMovimento) {
  // Dead zone: no step, but the axis is reported.
  estado.receber(retrato(0, Json::array({unidade(1, livre.x, livre.y, 0)})));
  auto m = estado.quadro(0.05, 0.1, 0.05);
  ASSERT_TRUE(m);
  EXPECT_EQ(*m, (Json{{"t", "in"}, {"q", 1}, {"mx", 0.1}, {"my", 0.05}}));
  EXPECT_TRUE(estado.pendentes.empty());
  EXPECT_EQ(estado.predX, livre.x);

  // A steady stick: one message every 0.1 s (frames of 1/60 s).
  estado.quadro(0.05, 0, 0);
  std::vector<double> envios;
  for (int f = 0; f < 60; ++f) {
    if (auto m = estado.quadro(1.0 / 60, 0.7071, 0.7071)) {
      envios.push_back(estado.relogio);
      EXPECT_EQ((*m)["mx"], 0.707);  // rounded to 3 decimals on the wire
    }
  }
  ASSERT_GE(envios.size(), 9u);
  for (std::size_t i = 1; i < envios.size(); ++i) EXPECT_NEAR(envios[i] - envios[i - 1], 0.1 + 1.0 / 60, 1.0 / 60 + 1e-9);

  // Wiggling: at most one message every 0.033 s.
  int mensagens = 0;
  double ultimo = estado.ultimoEnvio;
  for (int f = 0; f < 30; ++f) {
    if (estado.quadro(0.01, f % 2 ? 1.0 : -1.0, 0)) {
      EXPECT_GE(estado.relogio - ultimo, 0.033 - 1e-9);
      ultimo = estado.relogio;
      ++mensagens;
    }
  }
  EXPECT_GE(mensagens, 5);
  // Releasing goes out in that very frame.
  estado.quadro(0.001, 1.0, 0);
  m = estado.quadro(0.001, 0, 0);
  ASSERT_TRUE(m);
  EXPECT_EQ((*m)["mx"], 0.0);
  EXPECT_EQ((*m)["my"], 0.0);
}

TEST_F(EstadoClienteTeste, PendentesLimitadosEReconciliacaoPeloA) {
  estado.receber(retrato(0, Json::array({unidade(1, livre.x, livre.y, 0)})));
  ASSERT_EQ(estado.meuId, 1);
  ASSERT_TRUE(estado.ancorado);
  for (int f = 0; f < 300; ++f) estado.quadro(0.001, 1.0, 0);
  EXPECT_EQ(estado.pendentes.size(), 240u);

  // a = 12 drops steps 1..12 and replays the rest from the server position.
  EstadoCliente e2(estado.arena, ConfigControles(), 0, 0, kRoster, TP("pt"), relogioPing);
  e2.receber(retrato(0, Json::array({unidade(1, livre.x, livre.y, 0)})));
  for (int f = 0; f < 20; ++f) e2.quadro(0.04, f % 2 ? 1.0 : 0.8, 0);  // a message per frame
  ASSERT_EQ(e2.seq, 20);
  const double mostradoAntes = e2.mostradoX;
  e2.receber(retrato(100, Json::array({unidade(1, livre.x + 10, livre.y, 0)}), 12));
  ASSERT_EQ(e2.pendentes.size(), 8u);
  EXPECT_EQ(e2.pendentes.front().seq, 13);
  V2 esperado(livre.x + 10, livre.y);
  for (const auto& p : e2.pendentes) esperado = e2.mapa.mover(esperado.x, esperado.y, p.mx / std::abs(p.mx) * e2.vel * (0.65 * std::abs(p.mx) + 0.35) * p.dt, 0, 34);
  EXPECT_NEAR(e2.predX, esperado.x, 1e-9);
  EXPECT_EQ(e2.mostradoX, mostradoAntes);  // close by: eased, not snapped

  // 700 away by the sum of the differences: the drawn position jumps.
  e2.receber(retrato(200, Json::array({unidade(1, livre.x - 400, livre.y + 300, 0)}), 20));
  EXPECT_TRUE(e2.pendentes.empty());
  EXPECT_EQ(e2.mostradoX, livre.x - 400);
  EXPECT_EQ(e2.mostradoY, livre.y + 300);
}

TEST_F(EstadoClienteTeste, AtordoadoSegueOServidorERetornoSoComOControleSolto) {
  estado.receber(retrato(0, Json::array({unidade(1, livre.x, livre.y, 0)})));
  for (int f = 0; f < 5; ++f) estado.quadro(0.02, 1.0, 0);
  ASSERT_FALSE(estado.pendentes.empty());
  estado.receber(retrato(100, Json::array({unidade(1, livre.x, livre.y, 0, UnidadeR::bitIncapaz)})));
  EXPECT_TRUE(estado.pendentes.empty());
  estado.quadro(0.02, 1.0, 0);
  EXPECT_EQ(estado.predX, livre.x);
  EXPECT_TRUE(estado.pendentes.empty());

  // Recall: released stick follows the server, a pushed one predicts.
  estado.receber(retrato(200, Json::array({unidade(1, livre.x, livre.y, 0, UnidadeR::bitRetorno)}), estado.seq));
  estado.quadro(0.02, 0, 0);
  EXPECT_EQ(estado.predX, livre.x);
  estado.quadro(0.05, 1.0, 0);
  estado.quadro(0.02, 1.0, 0);
  EXPECT_GT(estado.predX, livre.x);
}

TEST_F(EstadoClienteTeste, RosterEMensagensRuins) {
  EXPECT_EQ(estado.timeDoSlot(1), 1);
  EXPECT_EQ(estado.timeDoSlot(7), 1);
  EXPECT_EQ(estado.timeDoSlot(3), 0);
  ASSERT_TRUE(estado.jogadorDoSlot(0));
  EXPECT_EQ((*estado.jogadorDoSlot(0))["nome"], "Ana");
  EXPECT_FALSE(estado.jogadorDoSlot(3));

  int avisos = 0;
  QObject::connect(&estado, &EstadoCliente::mudou, [&] { ++avisos; });
  // "eu" missing: the units are kept, the message is abandoned; the next one is applied.
  Json semEu = retrato(100, Json::array({unidade(1, 5, 5, 0)}));
  semEu.erase("eu");
  EXPECT_FALSE(estado.receber(semEu));
  EXPECT_EQ(estado.quadros.size(), 1u);
  EXPECT_EQ(avisos, 0);
  EXPECT_FALSE(estado.receber(Json{{"t", "s"}, {"tm", "x"}}));
  EXPECT_FALSE(estado.receber(Json{{"t", "ev"}, {"l", Json::array({1})}}));
  EXPECT_TRUE(estado.receber(retrato(200, Json::array(), 0, {{"vel", 300}, {"morto_ms", 2500}})));
  EXPECT_EQ(estado.vel, 300);
  EXPECT_EQ(estado.mortoMaxMs, 2500);
  EXPECT_EQ(avisos, 1);
  EXPECT_TRUE(estado.receber(Json{{"t", "desconhecida"}}));
  EXPECT_TRUE(estado.receber(Json{{"t", "erro"}, {"codigo", "partida_encerrada"}}));
  EXPECT_EQ(estado.erro, "partida_encerrada");
  EXPECT_EQ(avisos, 2);
  EXPECT_EQ(estado.tempoPartidaS(), 0.2);
}

// What a lying server sends becomes an absent value or a dropped message, never a wrong
// picture: one case per lie, each on a fresh state of a 1 v 1 whose slot 0 plays hero 7.
TEST(EstadoClienteMentiras, ServidorQueMente) {
  const std::string heroi7(herois::tabelaHerois[7].id);
  const Json roster = Json::array({{{"slot", 0}, {"time", 0}, {"heroi", heroi7}}, {{"slot", 1}, {"time", 1}}});
  const auto heroi = [](int id, int slot, Json idx) {
    return Json::array({id, 0, slot, 100, 100, 500, 600, 1, 0, std::move(idx), 5, 0, slot});
  };
  const auto creep = [](int id) { return Json::array({id, 1, 1, 300, 300, 50, 60, 1, 0}); };
  const auto ev = [](Json lista) { return Json{{"t", "ev"}, {"l", Json::array({std::move(lista)})}}; };
  const auto ids = [](const EstadoCliente& e) {
    std::vector<std::pair<int, int>> r;  // (id, kind)
    for (const UnidadeR& u : e.quadros.back().unidades) r.emplace_back(u.id, u.tipo);
    return r;
  };
  struct Caso {
    const char* mentira;
    std::function<void(EstadoCliente&)> verificar;
  };
  const std::vector<Caso> casos{
      {"hero index outside the table: the roster's hero of its slot, else absent",
       [&](EstadoCliente& e) {
         ASSERT_TRUE(e.receber(retrato(100, Json::array({heroi(1, 0, 999), heroi(2, 1, -1), heroi(3, 1, 49)}))));
         EXPECT_EQ(ids(e), (std::vector<std::pair<int, int>>{{1, 0}, {3, 0}}));
         EXPECT_EQ(e.quadros.back().unidade(1)->heroiIdx(), 7);
         EXPECT_EQ(e.quadros.back().unidade(3)->heroiIdx(), 49);
         ASSERT_TRUE(e.ultimoMeu());
         EXPECT_EQ(e.ultimoMeu()->id, 1);
       }},
      {"repeated unit ids: the first entry of an id is the unit, everywhere",
       [&](EstadoCliente& e) {
         ASSERT_TRUE(e.receber(retrato(100, Json::array({heroi(4, 0, 7), creep(4), creep(5), heroi(5, 1, 3), creep(5)}))));
         EXPECT_EQ(ids(e), (std::vector<std::pair<int, int>>{{4, 0}, {5, 1}}));
         EXPECT_EQ(e.quadros.back().unidade(4)->tipo, 0);
         EXPECT_EQ(e.quadros.back().unidade(5)->tipo, 1);
         EXPECT_EQ(e.meuId, 4);
         ASSERT_EQ(e.unidadesAgora().size(), 2u);
         EXPECT_EQ(e.unidadesAgora()[0].tipo, 0);
       }},
      {"a negative or huge match time is a broken snapshot: the clock stays",
       [&](EstadoCliente& e) {
         ASSERT_TRUE(e.receber(retrato(60'000, Json::array({heroi(1, 0, 7)}))));
         EXPECT_FALSE(e.receber(retrato(-5, Json::array({heroi(1, 0, 7)}))));
         EXPECT_FALSE(e.receber(retrato(1e300, Json::array({heroi(1, 0, 7)}))));
         EXPECT_EQ(e.tempoPartidaS(), 60);
         EXPECT_EQ(e.quadros.size(), 1u);
       }},
      {"events about slots and teams nobody has are dropped",
       [&](EstadoCliente& e) {
         int avisos = 0;
         QObject::connect(&e, &EstadoCliente::mudou, [&] { ++avisos; });
         for (const Json& l : {Json::array({"abate", 0, 7, 0, false, 1, 1, 0}), Json::array({"abate", 9, 1, 0, true, 1, 1, 0}),
                               Json::array({"nucleo", 7}), Json::array({"torre", -1, 0, 1, 0}),
                               Json::array({"objetivo", "sentinela", 2, 0}), Json::array({"objetivo", "dragao", 0, 0}),
                               Json::array({"sinal", 0, 8, "atacar", 10, 10}), Json::array({"inibidor", 2, 0}),
                               Json::array({"nasceu", "dragao"}), Json::array({"abate", -2, 1, 0, false, 1, 1, 0})})
           EXPECT_TRUE(e.receber(ev(l))) << l.dump();
         EXPECT_TRUE(e.feed.empty());
         EXPECT_TRUE(e.faixas.empty());
         EXPECT_TRUE(e.anuncios.empty());
         EXPECT_TRUE(e.pings.empty());
         EXPECT_EQ(avisos, 0);
         // A tower's kill (no hero: -1) of a real player still counts.
         EXPECT_TRUE(e.receber(ev(Json::array({"abate", -1, 1, 0, false, 1, 1, 4}))));
         EXPECT_EQ(e.feed.size(), 1u);
       }},
      {"gold, waits, levels, shields and health below their range read as their floor",
       [&](EstadoCliente& e) {
         Json h = heroi(1, 0, 7);
         h[5] = -40;   // health
         h[10] = -5;   // level
         h[11] = -30;  // shield
         const Json eu{{"ouro", -99999}, {"morto_ms", -1}, {"frasco_ms", -2}, {"vg_c", -3},
                       {"cd", {{"q", -500}}}, {"cdt", {{"q", -8000}}}};
         ASSERT_TRUE(e.receber(retrato(100, Json::array({h}), 0, eu)));
         const UnidadeR* u = e.quadros.back().unidade(1);
         ASSERT_TRUE(u);
         EXPECT_EQ(u->vida, 0);
         EXPECT_EQ(u->nivel(), 1);
         EXPECT_EQ(u->escudo(), 0);
         EXPECT_EQ(e.ouro(), 0);
         EXPECT_EQ(e.mortoMs(), 0);
         EXPECT_EQ(e.frascoMs(), 0);
         EXPECT_EQ(e.vigiaCargas(), 0);
         EXPECT_EQ(e.cdMs("q"), 0);
         EXPECT_EQ(e.cdTotalMs("q"), 1);
       }},
      {"after the end, snapshots and events change nothing and the first end stands",
       [&](EstadoCliente& e) {
         ASSERT_TRUE(e.receber(retrato(1000, Json::array({heroi(1, 0, 7)}))));
         ASSERT_TRUE(e.receber(Json{{"t", "fim"}, {"vencedor", 7}}));
         EXPECT_TRUE(e.receber(retrato(2000, Json::array({heroi(1, 0, 7), heroi(2, 1, 3)}))));
         EXPECT_TRUE(e.receber(ev(Json::array({"nucleo", 0}))));
         EXPECT_TRUE(e.receber(Json{{"t", "fim"}, {"vencedor", 0}}));
         EXPECT_EQ(e.quadros.size(), 1u);
         EXPECT_EQ(e.tempoPartidaS(), 1);
         EXPECT_TRUE(e.anuncios.empty());
         EXPECT_EQ((*e.fim)["vencedor"], 7);
         EXPECT_EQ(vencedorDoFim(*e.fim), std::nullopt);  // no team won: not a victory, the end screen's rule
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mentira);
    EstadoCliente e(arenas::arenaPorId("vale"), ConfigControles(), 0, 0, roster, TP("pt"));
    c.verificar(e);
  }

  // The players' slots: the roster's, or without a roster the ten of a 5 v 5.
  EstadoCliente comRoster(arenas::arenaPorId("vale"), ConfigControles(), 0, 0, roster, TP("pt"));
  EstadoCliente semRoster(arenas::arenaPorId("vale"), ConfigControles(), 0, 0, Json::array(), TP("pt"));
  for (int s : {-1, 0, 1, 2, 9, 10}) {
    EXPECT_EQ(comRoster.slotExiste(s), s == 0 || s == 1) << s;
    EXPECT_EQ(semRoster.slotExiste(s), s >= 0 && s <= 9) << s;
  }
}

TEST_F(EstadoClienteTeste, EmotesFiltradosEPings) {
  const auto emote = [](Json slot, Json id) { return Json{{"t", "emote"}, {"slot", std::move(slot)}, {"id", std::move(id)}}; };
  estado.receber(emote(1, "oi"));
  EXPECT_EQ(estado.emotes.at(1).first, "oi");
  estado.silenciados.insert(1);
  estado.receber(emote(1, "tchau"));
  EXPECT_EQ(estado.emotes.at(1).first, "oi");
  estado.controles.me = false;
  estado.receber(emote(2, "oi"));
  estado.receber(emote(0, "meu"));
  estado.receber(emote("0", "x"));
  estado.receber(emote(0, 5));
  EXPECT_FALSE(estado.emotes.contains(2));
  EXPECT_EQ(estado.emotes.at(0).first, "meu");
  estado.apresentar(false);
  EXPECT_TRUE(estado.emotes.empty());
  estado.receber(emote(0, "meu"));
  EXPECT_TRUE(estado.emotes.empty());

  // Pings on the state's clock: one at once, the next 2 s later; the pong feeds the metrics.
  auto p = estado.pingSeHora();
  relogioPing.agora += 2000;
  p = estado.pingSeHora();
  ASSERT_TRUE(p);
  EXPECT_EQ((*p)["t"], "ping");
  EXPECT_FALSE(estado.pingSeHora());
  relogioPing.agora += 80;
  estado.receber(Json{{"t", "pong"}, {"c", (*p)["c"]}});
  EXPECT_EQ(estado.rede.pingMs, 80);
}

// The events, chat and freeze parts read this side: the drawn units, the own id, the controls.
TEST_F(EstadoClienteTeste, EventosEChatPeloReceberComAVistaCongelada) {
  int avisos = 0;
  QObject::connect(&estado, &EstadoCliente::mudou, [&] { ++avisos; });
  const V2 inimigo = livre + V2(100, 0);
  ASSERT_TRUE(estado.receber(retrato(1000, Json::array({unidade(1, livre.x, livre.y, 0), unidade(2, inimigo.x, inimigo.y, 1)}))));
  ASSERT_EQ(estado.meuId, 1);
  avisos = 0;

  // The own hero takes down slot 1: one notice per event list, the kill shown where the
  // victim is drawn, and the view frozen on the units of that moment.
  const Json ev = {{"t", "ev"}, {"l", Json::array({Json::array({"abate", 0, 1, 0, false, 1, 1, 0})})}};
  ASSERT_TRUE(estado.receber(ev));
  EXPECT_EQ(avisos, 1);
  ASSERT_EQ(estado.feed.size(), 1u);
  EXPECT_EQ(estado.feed[0].timeMatador, 0);
  const auto abate = std::find_if(estado.efeitos.begin(), estado.efeitos.end(), [](const EfeitoVisual& e) { return e.tipo == "abate"; });
  ASSERT_NE(abate, estado.efeitos.end());
  EXPECT_EQ(abate->x, inimigo.x);
  EXPECT_TRUE(std::any_of(estado.efeitos.begin(), estado.efeitos.end(),
                          [](const EfeitoVisual& e) { return e.tipo == "abate_meu" && e.alvo == 1; }));
  EXPECT_TRUE(estado.pausaVisual());
  estado.receber(retrato(1066, Json::array({unidade(1, livre.x, livre.y, 0), unidade(2, inimigo.x + 50, inimigo.y, 1)})));
  const auto desenhado = [&](int id) {
    for (const UnidadeR& u : estado.unidadesAgora())
      if (u.id == id) return u.x;
    return -1.0;
  };
  EXPECT_EQ(desenhado(2), inimigo.x);
  estado.quadro(0.1, 0, 0);  // past the freeze
  EXPECT_FALSE(estado.pausaVisual());
  EXPECT_NE(desenhado(2), inimigo.x);

  // Without the freeze setting the view keeps moving.
  estado.controles.tr = false;
  estado.receber(ev);
  EXPECT_FALSE(estado.pausaVisual());

  // Chat notifies once; a bad event list abandons the message.
  avisos = 0;
  ASSERT_TRUE(estado.receber(Json{{"t", "chat"}, {"id", "a"}, {"slot", 1}, {"txt", "oi"}}));
  EXPECT_EQ(avisos, 1);
  ASSERT_EQ(estado.chatVisivel().size(), 1u);
  EXPECT_EQ(estado.chatVisivel()[0].txt, QStringLiteral("oi"));
  EXPECT_FALSE(estado.receber(Json{{"t", "ev"}, {"l", Json::array({Json::array({"abate", 0})})}}));
  EXPECT_FALSE(estado.receber(Json{{"t", "chat"}, {"id", "b"}, {"slot", "1"}}));
  EXPECT_EQ(estado.chat.size(), 1u);
}

// ---- A training match from the engine, through the local source, over a simulated network ----

// The engine's match through `FonteLocal`, stepped one tick at a time on a virtual time line;
// every message in either direction is delayed by `atraso` plus a seeded jitter (in order).
class RedeEstadoCliente {
public:
  RedeEstadoCliente(double atrasoS, double jitterS, unsigned semente)
      : _subida{atrasoS, jitterS}, _descida{atrasoS, jitterS}, _sorteio(semente),
        fonte(partida(), kRoster, relogioMotor),
        estado(arenas::arenaPorId("vale"), ConfigControles(), 0, 0, kRoster, TP("pt")) {
    fonte.pausado = true;
    QObject::connect(&fonte, &FontePartida::mensagens, [this](const Json& m) {
      if (m["t"] == "s") fonte.pausado = true;  // one step per permission
      _paraCliente.push_back({_descida.chegada(_tempoServidor, _sorteio), m});
      ++recebidas;
    });
  }

  static std::unique_ptr<Partida> partida() {
    std::vector<JogadorCfg> roster(2);
    roster[0] = {.slot = 0, .time = 0, .nome = "Ana", .heroi = "aegis"};
    roster[1] = {.slot = 1, .time = 1, .nome = "IA", .heroi = "aegis", .bot = true};
    return std::make_unique<Partida>(arenas::arenaPorId("vale"), true, Balanceamento{}, roster, "classica", true, true,
                                     true, 1234, false, OpcoesPartida{.treino = true});
  }

  // One client frame of 1/60 s with the stick (mx, my); the server steps when its tick is due.
  void frame(double mx, double my) {
    agora += 1.0 / 60;
    while ((_tick + 1) / 15.0 <= agora) {
      _tempoServidor = (_tick + 1) / 15.0;
      while (!_paraServidor.empty() && _paraServidor.front().first <= _tempoServidor) {
        fonte.enviar(_paraServidor.front().second);
        _paraServidor.pop_front();
      }
      const int antes = recebidas;
      fonte.pausado = false;
      if (!apoio::esperarAte([&] { return recebidas > antes && fonte.pausado; }, 5s)) throw std::runtime_error("sem passo");
      ++_tick;
    }
    while (!_paraCliente.empty() && _paraCliente.front().first <= agora) {
      const Json m = std::move(_paraCliente.front().second);
      _paraCliente.pop_front();
      estado.receber(m);
      if (m["t"] == "s") {
        // Acknowledged inputs are gone.
        for (const auto& p : estado.pendentes) EXPECT_GT(p.seq, m["a"].get<int>());
      }
    }
    if (auto m = estado.quadro(1.0 / 60, mx, my)) _paraServidor.push_back({_subida.chegada(agora, _sorteio), *m});
  }

  V2 servidor() const {
    const Heroi* h = fonte.partida().heroiDoSlot(0);
    return {h->x, h->y};
  }

  apoio::RelogioAcelerado relogioMotor{1000};
  double agora = 0;
  int recebidas = 0;

private:
  // One direction of the connection: a delay with jitter per send, the order kept, and what
  // is sent at one instant (a server tick's messages) travelling together.
  struct Canal {
    double atraso, jitter;
    double ultimoEnvio = -1, ultimaChegada = 0;

    double chegada(double envio, std::mt19937& sorteio) {
      if (envio == ultimoEnvio) return ultimaChegada;
      std::uniform_real_distribution<double> d(-jitter, jitter);
      ultimoEnvio = envio;
      ultimaChegada = std::max(envio + atraso + d(sorteio), ultimaChegada);
      return ultimaChegada;
    }
  };

  Canal _subida, _descida;
  std::mt19937 _sorteio;
  double _tempoServidor = 0;
  int _tick = 0;
  std::deque<std::pair<double, Json>> _paraServidor, _paraCliente;

public:
  FonteLocal fonte;
  EstadoCliente estado;
};

double dist(V2 a, V2 b) { return base::distancia(a.x, a.y, b.x, b.y); }

struct Trajeto {
  double maiorPasso = 0;     // largest frame-to-frame move of the drawn own hero
  double maiorDesvio = 0;    // largest distance of the drawn hero from the server's, while moving
  std::size_t maiorFila = 0; // most pending steps at once
};

// Walks for `andando` s along (mx, my), then stands for `parado` s.
Trajeto percorrer(RedeEstadoCliente& r, double andando, double parado, double mx, double my) {
  Trajeto t;
  // Until the first snapshot anchors the prediction.
  while (!r.estado.ancorado) r.frame(0, 0);
  V2 antes(r.estado.mostradoX, r.estado.mostradoY);
  const double fim = r.agora + andando + parado;
  const double para = r.agora + andando;
  while (r.agora < fim) {
    const bool anda = r.agora < para;
    r.frame(anda ? mx : 0, anda ? my : 0);
    const V2 mostrado(r.estado.mostradoX, r.estado.mostradoY);
    t.maiorPasso = std::max(t.maiorPasso, dist(mostrado, antes));
    if (anda) t.maiorDesvio = std::max(t.maiorDesvio, dist(mostrado, r.servidor()));
    t.maiorFila = std::max(t.maiorFila, r.estado.pendentes.size());
    antes = mostrado;
  }
  return t;
}

TEST(EstadoClienteRede, PrevisaoConvergeSemSaltoComAtrasoFixo) {
  RedeEstadoCliente r(0.100, 0, 1);
  const V2 inicio = [&] {
    while (!r.estado.ancorado) r.frame(0, 0);
    return r.servidor();
  }();
  const Trajeto t = percorrer(r, 1.8, 1.0, 0.0, 1.0);
  const double vel = r.estado.vel;
  ASSERT_GT(dist(r.servidor(), inicio), vel * 1.5);  // it really walked
  // No visible jump: never more than twice the walking step of one frame.
  EXPECT_LT(t.maiorPasso, 2.0 * vel / 60);
  // The drawn hero leads the server's by about the round trip, never by much more.
  EXPECT_LT(t.maiorDesvio, vel * 0.35);
  // Inputs are dropped once acknowledged: the queue holds about one round trip of frames.
  EXPECT_LT(t.maiorFila, 30u);
  // Standing: prediction on the server's position (rounded on the wire), the drawn one converged.
  EXPECT_TRUE(r.estado.pendentes.empty());
  const UnidadeR* meu = r.estado.ultimoMeu();
  ASSERT_TRUE(meu);
  EXPECT_EQ(r.estado.predX, meu->x);
  EXPECT_EQ(r.estado.predY, meu->y);
  EXPECT_LE(dist(V2(meu->x, meu->y), r.servidor()), 0.75);
  EXPECT_LT(std::abs(r.estado.mostradoX - meu->x) + std::abs(r.estado.mostradoY - meu->y), 0.01);
}

// The clock estimate follows the fastest arrivals and the units are drawn 110 ms behind it.
// Under a fixed delay every frame finds a pair of snapshots around its render time. Under
// ±40 ms of jitter a snapshot that takes the slow end arrives after the render time has passed
// the previous one, for part of a 67 ms tick; the units then stand at the newest positions,
// never extrapolated, and those frames stay a minority.
TEST(EstadoClienteRede, OsOutrosFicamEntreOParCertoComOuSemJitter) {
  struct Caso {
    double atraso, jitter;
    double tardiosMax;  // share of late frames allowed
  };
  for (const Caso caso : {Caso{0.080, 0, 0}, Caso{0.080, 0.040, 0.2}}) {
    SCOPED_TRACE(caso.jitter);
    RedeEstadoCliente r(caso.atraso, caso.jitter, 7);
    int conferidos = 0, tardios = 0, quadros = 0;
    while (r.agora < 4.0) {
      r.frame(0.6, -0.6);
      const EstadoCliente& e = r.estado;
      if (r.agora < 1.0) continue;  // until six snapshots and the clock estimate settled
      ++quadros;
      const double render = e.relogio * 1000 + e.offsetServidorMs - 110;
      // Render time is never before the stored snapshots.
      ASSERT_GE(render, e.quadros.front().tempoMs);
      std::size_t i = 0;
      while (i + 1 < e.quadros.size() && !(e.quadros[i].tempoMs <= render && render <= e.quadros[i + 1].tempoMs)) ++i;
      const bool atrasado = i + 1 == e.quadros.size();
      tardios += atrasado;
      const Quadro& a = e.quadros[i];
      const Quadro& b = e.quadros[atrasado ? i : i + 1];
      for (const UnidadeR& u : r.estado.unidadesAgora()) {
        if (u.id == *e.meuId) continue;
        const UnidadeR* ua = a.unidade(u.id);
        const UnidadeR* ub = b.unidade(u.id);
        if (!ua || !ub) continue;
        EXPECT_GE(u.x, std::min(ua->x, ub->x) - 1e-9);
        EXPECT_LE(u.x, std::max(ua->x, ub->x) + 1e-9);
        EXPECT_GE(u.y, std::min(ua->y, ub->y) - 1e-9);
        EXPECT_LE(u.y, std::max(ua->y, ub->y) + 1e-9);
        ++conferidos;
      }
    }
    EXPECT_GT(conferidos, 100);
    EXPECT_LE(tardios, caso.tardiosMax * quadros);
    // The own hero is drawn where the prediction put it.
    const auto& agora = r.estado.unidadesAgora();
    const auto meu = std::find_if(agora.begin(), agora.end(), [&](const UnidadeR& u) { return u.id == *r.estado.meuId; });
    ASSERT_NE(meu, agora.end());
    EXPECT_EQ(meu->x, r.estado.mostradoX);
    EXPECT_TRUE(meu->bit(UnidadeR::bitMoveu));
    EXPECT_EQ(meu->direcaoFixa, 7);  // up-right in screen coordinates
  }
}

TEST(EstadoClienteRede, ComJitterAPrevisaoConvergeAoParar) {
  RedeEstadoCliente r(0.100, 0.030, 3);
  const Trajeto t = percorrer(r, 1.8, 1.0, 0.6, 0.8);
  EXPECT_LT(t.maiorPasso, 2.5 * r.estado.vel / 60);
  EXPECT_TRUE(r.estado.pendentes.empty());
  const UnidadeR* meu = r.estado.ultimoMeu();
  ASSERT_TRUE(meu);
  EXPECT_EQ(r.estado.predX, meu->x);
  EXPECT_LT(std::abs(r.estado.mostradoX - meu->x) + std::abs(r.estado.mostradoY - meu->y), 0.01);
}

}  // namespace
