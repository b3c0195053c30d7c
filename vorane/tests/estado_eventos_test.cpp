/*
 * Checks how wire lists become what the player sees and hears. `_fx` takes one effect list and
 * `_evento` one match event; they fill the effects, feed, banners, announcements, pings and
 * sounds, and `_eventos` feeds a whole snapshot's effects with their teams. Nothing ages by
 * itself: a test moves `relogio` and calls `_expirarEventos` to drop what is over. Takedown events
 * name slots while effects name unit ids, so `slot` and `meuId` must both be set where the own
 * hero matters. The last test drives the same calls from a real engine match.
 */
#include "estado_partes_teste.hpp"

#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "partida.hpp"
#include "retrato.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<QString> tipos(const std::vector<EfeitoVisual>& efeitos) {
  std::vector<QString> r;
  for (const EfeitoVisual& e : efeitos) r.push_back(e.tipo);
  return r;
}

// Builds a takedown in wire order. The killer and victim are slots, and a killer of -1 is no
// player. The last entry is the optional killer type.
Json abate(int matador, int vitima, int multi = 1, int sequencia = 1, bool primeiro = false) {
  return Json::array({"abate", matador, vitima, 0, primeiro, multi, sequencia, 0});
}

// ---- Effects and their lifetimes ----

struct CasoDuracao {
  Json lista;
  const char* tipo;  // kind of the effect made
  double duracao;
};

TEST(EstadoEventos, CadaEfeitoViveSuaDuracaoMaisUmDecimo) {
  // Some durations come from the list: the projectile covers 400 at 800, giving 0.5 s, and "u"
  // turns 1500 ms into 1.5 s. Others are fixed by kind, or picked by a code, as the third entry of
  // "h" does. "ret" and "r" both end up as kind "r".
  const CasoDuracao casos[] = {
      {Json::array({"p", 7, 100, 200, 1000, 0, 800, 400, 30, 11}), "p", 0.5},
      {Json::array({"b", 1, 2, 5}), "b", 0.22},
      {Json::array({"a", 10, 20, 150, 600, 13}), "a", 0.65},
      {Json::array({"z", 10, 20, 150, 2000, 13}), "z", 2.0},
      {Json::array({"o", 10, 20, 90}), "o", 0.45},
      {Json::array({"c", 10, 20, 1000, 0, 300, 60, 12}), "c", 0.32},
      {Json::array({"u", 3, 14, 1500}), "u", 1.5},
      {Json::array({"h", 3, 1}), "h", 0.375},
      {Json::array({"h", 3, 0}), "h", 0.3},
      {Json::array({"h", 3, 5}), "h", 0.18},
      {Json::array({"R", 3, 8000}), "R", 8.0},
      {Json::array({"ret", 3}), "r", 0.7},
      {Json::array({"r", 3}), "r", 0.7},
      {Json::array({"T", 40}), "T", 1.4},
      {Json::array({"sl", 3, 0, 0, 100, 100}), "sl", 0.5},
      {Json::array({"sp", 3, 2}), "sp", 0.4},
  };
  for (const CasoDuracao& c : casos) {
    SCOPED_TRACE(c.lista.dump());
    EstadoTeste e;
    e.relogio = 10;
    e._fx(c.lista);
    ASSERT_EQ(e.efeitos.size(), 1u);
    EXPECT_EQ(e.efeitos[0].tipo, QString::fromLatin1(c.tipo));
    EXPECT_DOUBLE_EQ(e.efeitos[0].duracao, c.duracao);
    EXPECT_DOUBLE_EQ(e.efeitos[0].inicio, 10);
    // The effect stays 0.1 s beyond its duration. Checking at 0.09 and 0.11 brackets that limit
    // without depending on floating-point equality.
    e.relogio = 10 + c.duracao + 0.09;
    e._expirarEventos();
    EXPECT_EQ(e.efeitos.size(), 1u);
    e.relogio = 10 + c.duracao + 0.11;
    e._expirarEventos();
    EXPECT_TRUE(e.efeitos.empty());
  }
}

TEST(EstadoEventos, ProjetilEncerradoERetornoCanceladoSaemAntesDoTempo) {
  EstadoTeste e;
  e._fx(Json::array({"p", 7, 0, 0, 1000, 0, 800, 800, 30, 11}));
  e._fx(Json::array({"p", 8, 0, 0, 1000, 0, 800, 800, 30, 11}));
  e._fx(Json::array({"R", 3, 8000}));
  e._fx(Json::array({"R", 4, 8000}));
  e._fx(Json::array({"px", 7}));
  e._fx(Json::array({"Rx", 3}));
  // "px" only marks projectile 7 as no longer alive, and the next expiry removes it. "Rx" takes
  // the return of unit 3 out at once, so just one "R" is left here.
  EXPECT_EQ(tipos(e.efeitos), (std::vector<QString>{"p", "p", "R"}));
  EXPECT_FALSE(e.efeitos[0].vivo);
  // The clock has not moved, so what goes here goes because of `vivo` and not because of its age.
  e._expirarEventos();
  ASSERT_EQ(e.efeitos.size(), 2u);
  EXPECT_EQ(e.efeitos[0].objeto, 8);
  EXPECT_EQ(e.efeitos[1].alvo, 4);
}

TEST(EstadoEventos, FeedFaixasAnunciosESinaisExpiramNoTempo) {
  EstadoTeste e;
  // Slot 9 takes no part in the takedown, which keeps own-kill and own-death effects out of the
  // counts.
  e.slot = 9;
  e._evento(abate(1, 6, 2));  // a banner
  e._evento(Json::array({"torre", 1}));
  e._evento(Json::array({"sinal", 0, 2, "atacar", 100, 200}));
  ASSERT_EQ(e.feed.size(), 1u);
  ASSERT_EQ(e.faixas.size(), 1u);
  ASSERT_EQ(e.anuncios.size(), 1u);
  ASSERT_EQ(e.pings.size(), 1u);
  // The order is feed, banners, announcements, pings; the expected lists below rely on it.
  const auto contagens = [&] {
    return std::vector<std::size_t>{e.feed.size(), e.faixas.size(), e.anuncios.size(), e.pings.size()};
  };
  e.relogio = 3.2;
  e._expirarEventos();
  EXPECT_EQ(contagens(), (std::vector<std::size_t>{1, 1, 1, 1}));
  // Banners and announcements end between 3.2 and 3.25 s, pings by 4.05 s and feed entries by 6.05
  // s. All were made at time 0, so the clock value equals their age.
  e.relogio = 3.25;
  e._expirarEventos();
  EXPECT_EQ(contagens(), (std::vector<std::size_t>{1, 0, 0, 1}));
  e.relogio = 4.05;
  e._expirarEventos();
  EXPECT_EQ(contagens(), (std::vector<std::size_t>{1, 0, 0, 0}));
  e.relogio = 6.05;
  e._expirarEventos();
  EXPECT_EQ(contagens(), (std::vector<std::size_t>{0, 0, 0, 0}));
}

TEST(EstadoEventos, EfeitosDoRetratoLevamOTimeDeFxTime) {
  EstadoTeste e;
  e.meuId = 1;
  e.unidades[2] = {2, 1, 1, 0, 0};
  // "fx_time" runs parallel to "fx" by position. "px" adds no effect but still uses up entry 1, so
  // the shield takes entry 2 and not entry 1.
  const Json snapshot = {{"fx", Json::array({Json::array({"d", 2, 100, 1, 1}), Json::array({"px", 5}),
                                             Json::array({"e", 4}), Json::array({"T", 9})})},
                         {"fx_time", Json::array({0, 1, "x"})}};
  e._eventos(snapshot);
  // "d" by the own hero with a magic flash, then the shield; "T" has no team entry.
  ASSERT_EQ(tipos(e.efeitos), (std::vector<QString>{"d", "vfx", "e", "T"}));
  EXPECT_EQ(e.efeitos[0].time, 0);
  // The flash is made from the damage entry and takes over its team.
  EXPECT_EQ(e.efeitos[1].time, 0);
  EXPECT_EQ(e.efeitos[2].time, std::nullopt);  // "x" is not a number
  EXPECT_EQ(e.efeitos[3].time, std::nullopt);  // "fx_time" too short
  // A snapshot without "fx" is an error, whereas a short "fx_time" is tolerated.
  EXPECT_THROW(e._eventos(Json{{"fx_time", Json::array()}}), ErroDadosPartida);
}

TEST(EstadoEventos, ListasMalFormadasLevantamErro) {
  EstadoTeste e;
  // The cases are a missing entry, text for a number, a number too large for an int, and no list
  // at all. The two events below are also cut short.
  EXPECT_THROW(e._fx(Json::array({"b", 1, 2})), ErroDadosPartida);
  EXPECT_THROW(e._fx(Json::array({"d", 1, "muito", 0, 2})), ErroDadosPartida);
  EXPECT_THROW(e._fx(Json::array({"e", 1e12})), ErroDadosPartida);
  EXPECT_THROW(e._fx(Json("p")), ErroDadosPartida);
  EXPECT_THROW(e._evento(Json::array({"abate", 1, 2})), ErroDadosPartida);
  EXPECT_THROW(e._evento(Json::array({"sinal", 0, 2, "ok", 1})), ErroDadosPartida);
  // A failed read must leave nothing half added, so the lists are checked only after all the
  // throws.
  EXPECT_TRUE(e.efeitos.empty());
  EXPECT_TRUE(e.feed.empty());
  EXPECT_TRUE(e.pings.empty());
  // Optional entries are read only when present; an unknown kind changes nothing.
  e._fx(Json::array({"o", 1, 2, 3}));
  // A heal without an amount draws nothing, though it can still cue a sound when it is on the own
  // hero.
  e._fx(Json::array({"+", 5}));
  e._fx(Json::array({"zz", 1}));
  EXPECT_EQ(tipos(e.efeitos), (std::vector<QString>{"o"}));
  e._evento(Json::array({"abate", 1, 6, 0, false, 1, 1}));
  ASSERT_EQ(e.feed.size(), 1u);
  EXPECT_EQ(e.feed[0].tipoMatador, std::nullopt);
}

// ---- Damage, heals, gold and sounds ----

struct CasoDano {
  const char* nome;
  int alvo, valor, tipo, origem;
  // The value of the "nd" option, which decides whether damage between other units is shown.
  bool nd;
  std::vector<QString> esperado;
};

TEST(EstadoEventos, NumerosDeDanoConformeEnvolvimentoValorEAjuste) {
  // Damage between others needs the option and enough value: 45 shows, 30 does not. Damage to or
  // from the own hero shows even at 10 with the option off. Types 1 and 2 add a flash, type 0 does
  // not.
  const CasoDano casos[] = {
      {"alheio abaixo de 40", 5, 30, 1, 6, true, {}},
      {"alheio magico 45", 5, 45, 1, 6, true, {"d", "vfx"}},
      {"alheio sem numeros", 5, 45, 1, 6, false, {}},
      {"alheio fisico 45", 5, 45, 0, 6, true, {"d"}},
      {"no proprio heroi", 1, 10, 0, 6, false, {"d"}},
      {"do proprio heroi, verdadeiro", 5, 10, 2, 1, false, {"d", "vfx"}},
  };
  for (const CasoDano& c : casos) {
    SCOPED_TRACE(c.nome);
    EstadoTeste e;
    e.meuId = 1;
    e.opcoes["nd"] = c.nd;
    e._fx(Json::array({"d", c.alvo, c.valor, c.tipo, c.origem}));
    EXPECT_EQ(tipos(e.efeitos), c.esperado);
    if (!e.efeitos.empty()) {
      // 1 means the own hero was hit, 0 that it dealt the damage, 2 that it was not involved.
      EXPECT_EQ(e.efeitos[0].relacao, c.alvo == 1 ? 1 : c.origem == 1 ? 0 : 2);
    }
  }
}

TEST(EstadoEventos, ClarosDeImpactoLimitadosPorAlvo) {
  EstadoTeste e;
  e._fx(Json::array({"d", 5, 50, 1, 6}));
  e.relogio = 0.1;
  e._fx(Json::array({"d", 5, 50, 1, 6}));  // same target 0.1 s later: no flash
  e._fx(Json::array({"d", 7, 50, 1, 6}));  // another target: flash
  e.relogio = 0.2;
  e._fx(Json::array({"d", 5, 50, 2, 6}));  // 0.2 s after the first: flash
  // Each damage number is drawn; only the flash is throttled. The second hit on unit 5 is the "d"
  // followed directly by another "d".
  EXPECT_EQ(tipos(e.efeitos), (std::vector<QString>{"d", "vfx", "d", "d", "vfx", "d", "vfx"}));
  EXPECT_DOUBLE_EQ(e.efeitos.back().duracao, 0.3);
  // Heal flashes use their own key: a damage flash on unit 5 does not hold them back.
  e._fx(Json::array({"+", 5, 30}));
  e._fx(Json::array({"+", 5, 30}));
  e._fx(Json::array({"+", 6, 20}));
  const auto n = [&](const char* t) {
    return std::count_if(e.efeitos.begin(), e.efeitos.end(), [&](const EfeitoVisual& f) { return f.tipo == t; });
  };
  EXPECT_EQ(n("+"), 3);
  // The second heal on unit 5 comes at the same instant and is held back. Unit 6 has no earlier
  // flash, but 20 is too little for one, so only its number appears.
  EXPECT_EQ(n("cura"), 1);
  // The throttle map is cleared once it holds more than 400 keys.
  const std::size_t antes = e.ultimoVfx.size();
  // Each new id adds a key. Starting at 100 avoids units 5 and 7, which have keys already. The
  // call after the loop adds key 401, which empties the map but still allows the flash.
  for (int id = 100; e.ultimoVfx.size() < 400; ++id) e._podeVfx(id, 1);
  EXPECT_TRUE(e._podeVfx(99999, 1));
  EXPECT_TRUE(e.ultimoVfx.empty());
  // The three keys are damage on 5, damage on 7 and healing on 5. The heal too small to flash left
  // none.
  EXPECT_EQ(antes, 3u);
}

TEST(EstadoEventos, DanoDoProprioHeroiMarcaAlvoInimigoEColosso) {
  EstadoTeste e;
  e.meuId = 1;
  e.tempoRetrato = 1000;
  bool colosso = false;
  e.aoColosso = [&](bool v) { colosso = v; };
  // The fields are id, type, team and position. Units 5 and 6 are heroes of the other and the own
  // team; unit 9 is known as the colossus by its type 9.
  e.unidades[5] = {5, 0, 1, 0, 0};
  e.unidades[6] = {6, 0, 0, 0, 0};
  e.unidades[9] = {9, 9, 2, 0, 0};
  e.relogio = 2;
  e._fx(Json::array({"d", 6, 50, 0, 1}));  // an ally: no target mark
  EXPECT_EQ(e.ultimoAlvo, std::nullopt);
  e._fx(Json::array({"d", 5, 50, 3, 1}));
  EXPECT_EQ(e.ultimoAlvo, 5);
  EXPECT_DOUBLE_EQ(e.ultimoAlvoEm, 2);
  EXPECT_FALSE(colosso);
  e._fx(Json::array({"d", 1, 80, 0, 9}));  // the colossus hits the own hero
  EXPECT_TRUE(colosso);
  // Taking the objective ends the fight, so the hook is called again with false.
  e._evento(Json::array({"objetivo", "colosso", 0}));
  EXPECT_FALSE(colosso);
  // The hit on the ally still sounds as "golpe"; it only fails to mark a target. Damage type 3
  // turns the cue into "critico".
  EXPECT_EQ(e.sons, (std::vector<QString>{"golpe", "critico", "objetivo"}));
}

TEST(EstadoEventos, SonsDosEfeitosDoProprioHeroi) {
  EstadoTeste e;
  e.meuId = 1;
  e._fx(Json::array({"+", 1}));        // heal cue even without an amount
  e._fx(Json::array({"+", 2, 500}));   // someone else's heal: silent
  e._fx(Json::array({"e", 1}));
  e._fx(Json::array({"nv", 1}));
  e._fx(Json::array({"nv", 2}));
  e._fx(Json::array({"it", 1, 1, 3}));
  e._fx(Json::array({"o", 0, 0, 50, 4}));
  e._fx(Json::array({"T", 30}));
  e._fx(Json::array({"p", 7, 0, 0, 1000, 0, 800, 400, 30, 11}));
  e._fx(Json::array({"g", 2, 300}));  // gold of another hero: nothing
  // The level-up of unit 2 adds no second "nivel", just as its heal adds no second "cura". Order
  // matters, since cues are recorded as they are raised.
  EXPECT_EQ(e.sons, (std::vector<QString>{"cura", "escudo", "nivel", "skill", "explosao", "torre", "projetil"}));
  EXPECT_EQ(std::count_if(e.efeitos.begin(), e.efeitos.end(), [](const EfeitoVisual& f) { return f.tipo == "g"; }), 0);
}

TEST(EstadoEventos, SomDeHabilidadePorDistancia) {
  EstadoTeste e;
  std::vector<std::tuple<QString, int, double>> chamadas;
  // With `meuId` unset there is no distance to measure, so there is no sound, yet the cast still
  // adds an effect and counts among the seven at the end.
  e._fx(Json::array({"s", 2, 1}));  // own hero not found yet: silent
  e.meuId = 1;
  e.heroi(1, 0, 0, 0, 0, 3);
  e.heroi(2, 5, 1, 500, 0, 0);
  e.heroi(3, 6, 1, 900, 0, 1);
  e.unidades[4] = {4, 1, 1, 0, 0};
  e._fx(Json::array({"s", 1, 3}));  // no hook: own cast cues "skill"
  e._fx(Json::array({"s", 2, 1}));  // no hook, other caster: silent
  // Once set, the hook replaces the "skill" cue: the own cast below must not add another one to
  // `sons`.
  e.aoSomHabilidade = [&](const QString& h, int s, double v) { chamadas.emplace_back(h, s, v); };
  e._fx(Json::array({"s", 1, 3}));
  e._fx(Json::array({"s", 2, 2}));
  e._fx(Json::array({"s", 3, 1}));  // 900 away, not own: silent
  e._fx(Json::array({"s", 4, 1}));  // not a hero
  EXPECT_EQ(e.sons, (std::vector<QString>{"skill"}));
  ASSERT_EQ(chamadas.size(), 2u);
  // Built from data and size because a string_view need not end in a null character.
  EXPECT_EQ(std::get<0>(chamadas[0]), QString::fromLatin1(herois::tabelaHerois[3].id.data(), herois::tabelaHerois[3].id.size()));
  EXPECT_EQ(std::get<1>(chamadas[0]), 3);
  EXPECT_DOUBLE_EQ(std::get<2>(chamadas[0]), 0.58);
  EXPECT_EQ(std::get<0>(chamadas[1]), QStringLiteral("aegis"));
  // The own cast has a fixed volume of 0.58. One 500 away gets 0.5 * 0.24 = 0.12, and at 900 the
  // hook is not called.
  EXPECT_DOUBLE_EQ(std::get<2>(chamadas[1]), 0.5 * 0.24);
  EXPECT_EQ(e.efeitos.size(), 7u);  // every cast is drawn
}

// ---- Takedowns ----

TEST(EstadoEventos, MultiAbateSubstituiAFaixaDoMesmoMatadorSoDentroDoTempo) {
  EstadoTeste e;
  // Keeps the own hero out of it, so no own-kill effect mixes in.
  e.slot = 9;
  e._evento(abate(2, 6, 2));
  e.relogio = 1;
  e._evento(abate(2, 7, 3));
  // The triple comes 1 s after the double by the same killer, so it takes over the banner instead
  // of stacking. The feed keeps both takedowns.
  ASSERT_EQ(e.faixas.size(), 1u);
  EXPECT_TRUE(e.faixas[0].substituiu);
  EXPECT_EQ(e.faixas[0].titulo(e.tp), QStringLiteral("ABATE TRIPLO"));
  EXPECT_EQ(e.feed.size(), 2u);
  // 0.08 s after a triple, one delayed "nivel".
  e.relogio = 1.05;
  e._expirarEventos();
  EXPECT_EQ(std::count(e.sons.begin(), e.sons.end(), "nivel"), 0);
  e.relogio = 1.1;
  e._expirarEventos();
  e._expirarEventos();
  EXPECT_EQ(std::count(e.sons.begin(), e.sons.end(), "nivel"), 1);

  EstadoTeste tarde;
  tarde.slot = 9;
  tarde._evento(abate(2, 6, 2));
  // No expiry has run, so the old banner is still in the list. Its age of 3.3 s alone prevents the
  // replacement, which shows that time is checked and not mere presence.
  tarde.relogio = 3.3;
  tarde._evento(abate(2, 7, 3));
  ASSERT_EQ(tarde.faixas.size(), 2u);  // stacked
  EXPECT_FALSE(tarde.faixas[1].substituiu);
  // A third banner pushes out the oldest; a fifth feed entry too.
  tarde._evento(abate(3, 8, 2));
  tarde._evento(abate(4, 8, 1, 1, true));
  tarde._evento(abate(1, 8, 1));
  // The killers differ, so nothing is replaced and the limit of two leaves those of slots 4 and 1.
  // Even the plain takedown by slot 1 gets a banner.
  EXPECT_EQ(tarde.faixas.size(), 2u);
  EXPECT_EQ(tarde.faixas[0].matador, 4);
  EXPECT_EQ(tarde.faixas[1].matador, 1);
  ASSERT_EQ(tarde.feed.size(), 4u);
  EXPECT_EQ(tarde.feed[0].matador, 2);
  // Of five feed entries the first, the double, was pushed out, so the triple now leads.
  EXPECT_EQ(tarde.feed[0].multi, 3);
}

TEST(EstadoEventos, TitulosDasFaixas) {
  const TP tp(QStringLiteral("pt"));
  const struct {
    bool primeiro;
    int multi, sequencia;
    // First blood outranks a multiple takedown, which outranks a streak: the first case also has
    // multi 3 and streak 5. A streak has its title at exactly 5; at 6 the title is empty.
    const char* titulo;
  } casos[] = {{true, 3, 5, "PRIMEIRO SANGUE"}, {false, 2, 5, "ABATE DUPLO"}, {false, 5, 1, "ZELVÂNCIA TOTAL"},
               {false, 1, 5, "IMPARÁVEL"},     {false, 1, 6, ""},             {false, 0, 0, ""}};
  for (const auto& c : casos) {
    ItemFeed f;
    f.primeiroSangue = c.primeiro;
    f.multi = c.multi;
    f.sequencia = c.sequencia;
    EXPECT_EQ(f.titulo(tp), QString::fromUtf8(c.titulo)) << c.multi << " " << c.sequencia;
  }
}

TEST(EstadoEventos, MorteDoProprioHeroiParaUmaTorre) {
  EstadoTeste e;
  e.slot = 0;
  // Puts the victim on team 0. A killer of -1 has no roster slot, so its team is taken as the one
  // opposing the victim: 1.
  e.timeDeSlot = {{0, 0}};
  e.heroi(1, 0, 0, 300, 400);
  e._evento(abate(-1, 0, 0, 0));
  ASSERT_EQ(e.feed.size(), 1u);
  EXPECT_EQ(e.feed[0].timeMatador, 1);
  EXPECT_TRUE(e.faixas.empty());
  ASSERT_TRUE(e.minhaMorte);
  EXPECT_EQ(e.minhaMorte->matador, -1);
  EXPECT_EQ(e.mortes, 1);
  EXPECT_EQ(e.sons, (std::vector<QString>{"abate", "morte"}));
  ASSERT_EQ(e.efeitos.size(), 1u);
  EXPECT_EQ(e.efeitos[0].tipo, QStringLiteral("abate"));
  // The effect sits where the hero is drawn. It is found by slot, since `meuId` was never set in
  // this test.
  EXPECT_DOUBLE_EQ(e.efeitos[0].x, 300);
  EXPECT_DOUBLE_EQ(e.efeitos[0].y, 400);
  EXPECT_EQ(e.efeitos[0].relacao, 1);
  EXPECT_DOUBLE_EQ(e.efeitos[0].duracao, 1.1);
  EXPECT_EQ(e.notificacoes, 1);
}

TEST(EstadoEventos, AbateProprioJuntaOOuroDoRetratoECongelaAVista) {
  EstadoTeste e;
  e.slot = 0;
  e.meuId = 1;
  e.tempoRetrato = 1000;
  e._fx(Json::array({"g", 1, 300}));
  e._fx(Json::array({"g", 1, 50}));
  e.tempoRetrato = 1066;
  e._fx(Json::array({"g", 1, 20}));  // the next snapshot's gold, shown apart
  // Back to the first snapshot's time, so the takedown counts as part of it. Gold is matched by
  // `tempoRetrato`, not by `relogio`.
  e.tempoRetrato = 1000;
  e.relogio = 5;
  e._evento(abate(0, 6, 5));
  EXPECT_EQ(tipos(e.efeitos), (std::vector<QString>{"g", "abate_meu"}));
  // 300 + 50 from the same snapshot move into the takedown's number and lose their own. The 20
  // from time 1066 remains as the "g" before it.
  EXPECT_EQ(e.efeitos[1].valor, 350);
  EXPECT_EQ(e.efeitos[1].alvo, 1);
  EXPECT_DOUBLE_EQ(e.efeitos[1].duracao, 1.2);
  EXPECT_DOUBLE_EQ(e.meuAbateEm, 5);
  EXPECT_DOUBLE_EQ(e.abateTotalEm, 5);
  // Gold arriving later in the same snapshot joins the takedown's number.
  e._fx(Json::array({"g", 1, 25}));
  // 350 + 25 = 375, added to the existing effect, so the list does not grow.
  EXPECT_EQ(e.efeitos[1].valor, 375);
  EXPECT_EQ(e.efeitos.size(), 2u);
  // The kill freeze: 70 ms.
  EXPECT_EQ(e.congelamentos, 1);
  EXPECT_TRUE(e.pausaVisual());
  // The pause ends at 5 + 0.07 = 5.07, and 5.071 is just past it.
  e.relogio = 5.071;
  EXPECT_FALSE(e.pausaVisual());

  EstadoTeste calmo;
  // With reduced motion the kill must neither call the freeze hook nor pause the view.
  calmo.movimentoReduzido = true;
  calmo._evento(abate(0, 6));
  EXPECT_EQ(calmo.congelamentos, 0);
  EXPECT_FALSE(calmo.pausaVisual());
  EXPECT_EQ(calmo.efeitos[0].alvo, 0);  // own hero not found yet
}

// ---- Objectives, signals and the surrender vote ----

TEST(EstadoEventos, AnunciosDeObjetivos) {
  EstadoTeste e;
  e.time = 0;
  // The number is the team that lost the tower, so with `time` 0 this is bad news and the next one
  // good. For "objetivo" it is the team that took it.
  e._evento(Json::array({"torre", 0}));
  e._evento(Json::array({"torre", 1}));
  e._evento(Json::array({"objetivo", "sentinela", 0}));
  e._evento(Json::array({"nasceu", "colosso"}));
  e._evento(Json::array({"nucleo", 1}));
  e._evento(Json::array({"ponte_selos_abertos"}));
  e._evento(Json::array({"compra", 1, "x"}));
  ASSERT_EQ(e.anuncios.size(), 6u);
  const TP& tp = e.tp;
  EXPECT_EQ(e.anuncios[0].texto, tp.torreAliadaCaiu());
  EXPECT_EQ(e.anuncios[0].favoravel, false);
  EXPECT_EQ(e.anuncios[1].texto, tp.torreInimigaCaiu());
  EXPECT_EQ(e.anuncios[1].favoravel, true);
  EXPECT_EQ(e.anuncios[2].texto, tp.sentinelaTomado(true));
  EXPECT_EQ(e.anuncios[2].tipo, QStringLiteral("sentinela"));
  EXPECT_EQ(e.anuncios[3].texto, tp.colossoNasceu());
  EXPECT_EQ(e.anuncios[3].favoravel, std::nullopt);
  EXPECT_EQ(e.anuncios[4].tipo, QStringLiteral("nucleo"));
  EXPECT_EQ(e.anuncios[4].favoravel, true);
  EXPECT_EQ(e.anuncios[5].texto, tp.ponteSelosAbertos());
  // The two tower events add no cue here; the "torre" sound comes from the "T" effect.
  EXPECT_EQ(e.sons, (std::vector<QString>{"objetivo", "alerta", "nucleo", "alerta"}));
  // Seven events give six announcements: "compra" announces nothing but still notifies.
  EXPECT_EQ(e.notificacoes, 7);
}

TEST(EstadoEventos, VotoDeRendicao) {
  EstadoTeste e;
  e.time = 1;
  e.relogio = 3;
  e._evento(Json::array({"render", 0, 1, 3}));  // the other team's vote
  EXPECT_DOUBLE_EQ(e.votoAte, -1);
  e._evento(Json::array({"render", 1, 2, 3}));
  // A vote stays open for 20 s: 3 + 20 = 23. While it is open the count is shown there, so no
  // announcement is made.
  EXPECT_DOUBLE_EQ(e.votoAte, 23);
  EXPECT_EQ(e.votosSim, 2);
  EXPECT_EQ(e.votosNecessarios, 3);
  EXPECT_TRUE(e.anuncios.empty());
  const int antes = e.notificacoes;
  // Voting closes the prompt by setting `votoAte` back to -1, its value for no open vote.
  e.registrarVoto();
  EXPECT_TRUE(e.votou);
  EXPECT_DOUBLE_EQ(e.votoAte, -1);
  EXPECT_EQ(e.notificacoes, antes + 1);
  // After the own vote a new count must not reopen the prompt, so it arrives as an announcement
  // instead.
  e._evento(Json::array({"render", 1, 2, 3}));
  EXPECT_DOUBLE_EQ(e.votoAte, -1);
  ASSERT_EQ(e.anuncios.size(), 1u);
  EXPECT_EQ(e.anuncios[0].texto, e.tp.renderVotos(2, 3));
  EXPECT_EQ(e.anuncios[0].tipo, QStringLiteral("render"));
}

TEST(EstadoEventos, VistaEscondidaSoAceitaOVotoEApresentarLimpa) {
  EstadoTeste e;
  e.visivel = false;
  e._evento(abate(2, 6, 2));
  e._evento(Json::array({"sinal", 0, 2, "ok", 1, 2}));
  e._fx(Json::array({"e", 3}));
  EXPECT_TRUE(e.feed.empty());
  EXPECT_TRUE(e.pings.empty());
  EXPECT_TRUE(e.efeitos.empty());
  EXPECT_EQ(e.notificacoes, 0);
  // The vote is taken in even while the view is hidden, and it is the one event here that
  // notifies.
  e._evento(Json::array({"render", 0, 1, 3}));
  EXPECT_EQ(e.votosSim, 1);
  EXPECT_EQ(e.notificacoes, 1);

  e.visivel = true;
  // A takedown by the own slot, so that the kill time and the pause have values to reset.
  e._evento(abate(0, 6, 2));
  e._evento(Json::array({"sinal", 0, 2, "ok", 1, 2}));
  e._limparEventos();
  EXPECT_TRUE(e.feed.empty());
  EXPECT_TRUE(e.faixas.empty());
  EXPECT_TRUE(e.efeitos.empty());
  EXPECT_TRUE(e.pings.empty());
  // -99 and -1 are the resting values for no recent own kill and no pause.
  EXPECT_DOUBLE_EQ(e.meuAbateEm, -99);
  EXPECT_DOUBLE_EQ(e.pausaAte, -1);
}

TEST(EstadoEventos, SinalDoMapa) {
  EstadoTeste e;
  e.relogio = 2;
  // The entries after the kind are an unused-here 0, the sender's slot, the signal type and the
  // position, whose fraction must survive.
  e._evento(Json::array({"sinal", 0, 3, "recuar", 1500.5, 800}));
  ASSERT_EQ(e.pings.size(), 1u);
  const Ping& p = e.pings[0];
  EXPECT_DOUBLE_EQ(p.hora, 2);
  EXPECT_DOUBLE_EQ(p.x, 1500.5);
  EXPECT_DOUBLE_EQ(p.y, 800);
  EXPECT_EQ(p.tipo, QStringLiteral("recuar"));
  EXPECT_EQ(p.slot, 3);
}

// ---- A real engine match ----

// A 5 v 5 match run by the engine: every event and effect list it sends for slot 0 is read
// without error, and its takedowns (one by the own hero, one of the own hero) become feed
// entries, banners, the own takedown's gold number and the own death.
TEST(EstadoEventos, PartidaDoMotorAlimentaFeedEEfeitos) {
  std::vector<JogadorCfg> roster;
  // Slots 0 to 4 form team 0 and 5 to 9 team 1, matching the slot rule EstadoTeste falls back on.
  // Taking each third hero reaches index 27 of the table.
  for (int s = 0; s < 10; ++s)
    roster.push_back({.slot = s, .time = s < 5 ? 0 : 1, .nome = "Bot", .heroi = std::string(herois::tabelaHerois[s * 3].id),
                      .bot = s != 0});
  Partida p(arenas::arenaPorId("vale"), true, Balanceamento{}, roster, "classica", true, true, true, 77, false,
            OpcoesPartida{.treino = true});
  // The river sentinel comes at 20 s, so the objectives are seen both waiting and alive.
  for (Acampamento& a : p.acampamentos)
    if (a.def->tipo == "sentinela") a.renasceEm = 20;
  EstadoTeste e;
  e.slot = 0;
  int efeitos = 0;
  std::vector<Json> abates;
  bool viuAbateMeu = false, morri = false, objetivoVivo = false;
  // 15 ticks a second for 40 s, in step with the 1/15 added to the clock below.
  for (int tick = 1; tick <= 15 * 40; ++tick) {
    p.passo();
    // Two forced takedowns between slot 0 and an opponent, one in each direction, so both the own
    // kill and the own death are sure to occur.
    if (tick == 300) p._morrer(*p.heroiDoSlot(5), *p.heroiDoSlot(0));
    if (tick == 400) p._morrer(*p.heroiDoSlot(0), *p.heroiDoSlot(6));
    e.relogio += 1.0 / 15;
    const Json s = retrato::retratoPara(p, 0);
    ASSERT_FALSE(s.is_null());
    // Time, own data and units are refreshed before the events are fed, because effects look up
    // units and gold is grouped by snapshot time.
    e.tempoRetrato = s["tm"].get<double>();
    e.eu = s["eu"];
    e.unidades.clear();
    e.desenhadas.clear();
    for (const Json& u : s["u"]) {
      UnidadeVista v{u[0], u[1], u[2], u[3].get<double>(), u[4].get<double>()};
      // Only type 0, a hero, is read at positions 9 and 12, for its table index and slot. Slot 0
      // then tells which unit id is the own one.
      if (v.tipo == 0) {
        v.heroiIdx = u[9];
        v.slot = u[12];
        if (v.slot == 0) e.meuId = v.id;
      }
      e.unidades[v.id] = v;
      e.desenhadas.push_back(v);
    }
    efeitos += static_cast<int>(s["fx"].size());
    ASSERT_NO_THROW(e._eventos(s)) << s["fx"].dump();
    if (auto ev = retrato::eventosPara(p, 0)) {
      for (const Json& l : (*ev)["l"]) {
        if (l[0] == "abate") abates.push_back(l);
        ASSERT_NO_THROW(e._evento(l)) << l.dump();
      }
    }
    // Remembered across ticks, because the effect lives little more than a second and is gone when
    // the loop ends.
    for (const EfeitoVisual& f : e.efeitos) viuAbateMeu = viuAbateMeu || f.tipo == "abate_meu";
    // Must be read before the next line, which forgets the death as soon as the hero is alive
    // again.
    morri = morri || e.minhaMorte.has_value();
    if (e.mortoMs() < 1) e._esquecerMinhaMorte();
    e._expirarEventos();
    ASSERT_NO_THROW(e.itens());
    ASSERT_NO_THROW(e.buffsRestantes());
    // The objectives chip agrees with the engine on which objectives are alive.
    std::vector<bool> vivosMotor, vivosCliente;
    for (const Acampamento& a : p.acampamentos)
      if (a.def->tipo == "sentinela" || a.def->tipo == "colosso") vivosMotor.push_back(a.vivo());
    for (const ObjetivoMapa& o : e.objetivos()) vivosCliente.push_back(o.vivo);
    // Compares by position, so `objetivos` must also list them in the engine's camp order.
    ASSERT_EQ(vivosCliente, vivosMotor) << "tick " << tick;
    objetivoVivo = objetivoVivo || std::count(vivosMotor.begin(), vivosMotor.end(), true) > 0;
  }
  // Proves that the comparison above saw a living objective and did not merely match lists of
  // false.
  EXPECT_TRUE(objetivoVivo);
  EXPECT_GT(efeitos, 0);
  // Just the two forced takedowns may occur; one more between the bots would break this and the
  // sound count below.
  ASSERT_EQ(abates.size(), 2u);
  EXPECT_TRUE(viuAbateMeu);
  EXPECT_TRUE(morri);
  EXPECT_EQ(e.mortes, 1);
  EXPECT_GT(e.ouro(), 0);
  EXPECT_EQ(std::count(e.sons.begin(), e.sons.end(), "abate"), 2);
  EXPECT_EQ(std::count(e.sons.begin(), e.sons.end(), "morte"), 1);
}

}  // namespace
