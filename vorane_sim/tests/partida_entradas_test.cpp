/*
 * Checks how a match takes in player commands. Partida::entrada records the sequence number and
 * the movement axis at once, while signals, votes, casts, wards and the automatic switches wait in
 * filaEntradas until passo() carries them out in order of arrival. Tests of queued commands
 * therefore step the match before they look at heroes or events, and tests of the axis do not.
 * Malformed input is expected to leave a default or no trace rather than to fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

using apoio::Regras;

// Slots 0 and 1 play for team 0 and slots 2 and 3 for team 1; the expected events and ward teams
// below rely on this.
std::unique_ptr<Partida> nova(Regras regras = {}) { return apoio::partida("classica", apoio::roster(2, 2), regras); }

// The record only rises: after 5, 3, 7 and 4.9 it stays at 7, so a late or repeated command cannot
// pull it back.
TEST(PartidaEntradas, SequenciaQ) {
  auto p = nova();
  Heroi& h = *p->herois[0];
  for (const Json& q : {Json(5), Json(3), Json(7), Json(4.9)}) p->entrada(0, {{"t", "ping"}, {"q", q}});
  EXPECT_EQ(h.ultimaSeq, 7);
  p->entrada(0, {{"t", "in"}, {"q", 8.9}});  // every kind records "q", truncated
  EXPECT_EQ(h.ultimaSeq, 8);
  // Not a number, not finite or beyond 2^53: absent.
  for (const Json& q : {Json("99"), Json(true), Json(std::numeric_limits<double>::infinity()),
                        Json(std::numeric_limits<double>::quiet_NaN()), Json(1e300), Json::array({100})})
    p->entrada(0, {{"t", "ping"}, {"q", q}});
  EXPECT_EQ(h.ultimaSeq, 8);
  // The limit itself still counts; up to 2^53 a double holds every integer exactly.
  p->entrada(0, {{"t", "ping"}, {"q", 9007199254740992.0}});
  EXPECT_EQ(h.ultimaSeq, int64_t{9007199254740992});

  // A new match is needed because 4 would be hidden under the earlier record. The command has no
  // "t", yet its "q" is still recorded.
  auto q = nova();
  q->entrada(1, {{"q", 4.9}});
  EXPECT_EQ(q->herois[1]->ultimaSeq, 4);
}

TEST(PartidaEntradas, SlotSemHeroiOuCorpoQueNaoEMapa) {
  auto p = nova();
  p->entrada(9, {{"t", "sinal"}, {"tipo", "ok"}, {"q", 50}});
  p->entrada(-1, {{"t", "in"}, {"mx", 1}, {"q", 50}});
  for (const Json& corpo : {Json::array({"t", "in"}), Json("in"), Json(5), Json()}) p->entrada(0, corpo);
  EXPECT_TRUE(p->filaEntradas.empty());
  for (const Heroi* h : p->herois) {
    EXPECT_EQ(h->ultimaSeq, 0);
    EXPECT_EQ(h->movX, 0);
  }
  // The step shows that nothing was put off: a signal accepted from slot 9 would appear as an
  // event here.
  p->passo();
  EXPECT_TRUE(p->eventos.empty());
}

TEST(PartidaEntradas, EixoDeMovimento) {
  struct Caso {
    Json comando;
    double mx, my;
  };
  // Vectors longer than 1 are scaled to length 1 and shorter ones kept: (1, 1) has length √2 and
  // becomes (r, r), while (0.3, -0.4) has length 0.5 and stays. Each axis is clamped to ±1 first,
  // because squaring 1e300 would overflow to infinity and spoil the scaling.
  const double r = 1 / std::sqrt(2.0);
  const Caso casos[] = {
      {{{"t", "in"}, {"mx", 3}, {"my", 0}}, 1, 0},
      {{{"t", "in"}, {"mx", 1}, {"my", 1}}, r, r},
      {{{"t", "in"}, {"mx", 0.3}, {"my", -0.4}}, 0.3, -0.4},
      {{{"t", "in"}, {"my", -0.5}}, 0, -0.5},
      {{{"t", "in"}, {"mx", -7}, {"my", -7}}, -r, -r},
      {{{"t", "in"}, {"mx", "1"}, {"my", true}}, 0, 0},  // not numbers: absent
      {{{"t", "in"}, {"mx", 1e300}, {"my", 0}}, 1, 0},   // clamped
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.comando.dump());
    auto p = nova();
    p->entrada(2, c.comando);
    EXPECT_DOUBLE_EQ(p->herois[2]->movX, c.mx);
    EXPECT_DOUBLE_EQ(p->herois[2]->movY, c.my);
    EXPECT_TRUE(p->filaEntradas.empty());
  }
}

TEST(PartidaEntradas, MovimentoValeNaHoraEFicaOUltimo) {
  auto p = nova();
  Heroi& h = *p->herois[0];
  h.vivo = false;  // the axis of a dead hero is set too
  p->entrada(0, {{"t", "in"}, {"mx", 1}, {"my", 0}});
  p->entrada(0, {{"t", "in"}, {"mx", 0}, {"my", 1}});
  // Each command replaces both axes, so the 1 left in movY by the previous one must be gone.
  p->entrada(0, {{"t", "in"}, {"mx", -0.5}, {"my", 0}});
  EXPECT_EQ(h.movX, -0.5);
  EXPECT_EQ(h.movY, 0);
  EXPECT_TRUE(p->filaEntradas.empty());
}

TEST(PartidaEntradas, LeituraDosCampos) {
  const Json c = {{"t", "cast"}, {"k", "s1"},      {"item", 12},   {"tipo", Json::array({1})},
                  {"ax", 10.5},  {"ay", -3},       {"alvo", 17.8}, {"x", "3"},
                  {"y", 2e9},    {"slot", -0.5},   {"on", 1},      {"voto", true}};
  const ComandoLido l = ComandoLido::ler(c);
  EXPECT_EQ(l.t, "cast");
  EXPECT_EQ(l.k, "s1");
  EXPECT_EQ(l.item, "12");     // text form of a number
  EXPECT_EQ(l.tipo, "[1]");    // text form of a list
  EXPECT_EQ(l.ax, 10.5);
  EXPECT_EQ(l.ay, -3);
  EXPECT_EQ(l.alvo, 17);       // truncated
  EXPECT_EQ(l.x, std::nullopt);  // not a number
  EXPECT_EQ(l.y, std::nullopt);  // out of range
  EXPECT_EQ(l.slot, 0);        // -0.5 truncates to 0
  EXPECT_FALSE(l.on);          // only the boolean true counts
  EXPECT_TRUE(l.voto);

  // Absent text fields read as "null", the text form of a JSON null, and an absent slot as -1,
  // which no hero has.
  const ComandoLido vazio = ComandoLido::ler(Json::object());
  EXPECT_EQ(vazio.t, "null");
  EXPECT_EQ(vazio.k, "null");
  EXPECT_EQ(vazio.item, "null");
  EXPECT_FALSE(vazio.ax || vazio.ay || vazio.alvo || vazio.x || vazio.y);
  EXPECT_EQ(vazio.slot, -1);
  EXPECT_FALSE(vazio.on || vazio.voto);

  EXPECT_EQ(ComandoLido::ler({{"alvo", 3e9}}).alvo, std::nullopt);
  EXPECT_EQ(ComandoLido::ler({{"slot", 5e9}}).slot, -1);
  EXPECT_EQ(ComandoLido::ler({{"on", "true"}}).on, false);
  // 1e9 is still read as a coordinate, while the 2e9 above was refused.
  EXPECT_EQ(ComandoLido::ler({{"ax", 1e9}}).ax, 1e9);
}

TEST(PartidaEntradas, FilaNaOrdemDeChegada) {
  auto p = nova();
  p->entrada(3, {{"t", "sinal"}, {"tipo", "ok"}, {"x", 1}, {"y", 1}});
  p->entrada(0, {{"t", "sinal"}, {"tipo", "perigo"}, {"x", 2}, {"y", 2}});
  // Unknown kinds, and a "t" that is not text, are queued like the others and dropped during the
  // step without an event.
  p->entrada(3, {{"t", "desconhecido"}});
  p->entrada(1, {{"t", 5}});
  ASSERT_EQ(p->filaEntradas.size(), 4u);
  p->passo();
  EXPECT_TRUE(p->filaEntradas.empty());
  EXPECT_EQ(p->eventos, (std::vector<Json>{Json::array({"sinal", 1, 3, "ok", 1, 1}),
                                           Json::array({"sinal", 0, 0, "perigo", 2, 2})}));
}

// Missing or unreadable coordinates fall back to the hero's position, each axis on its own. Halves
// round away from zero: 100.5 gives 101, -20.5 gives -21 and 7.5 gives 8. Of the ten signals six
// pass, as kinds are matched exactly and "OK" is not "ok".
TEST(PartidaEntradas, Sinal) {
  auto p = nova();
  Heroi& h = *p->herois[1];
  h.x = 100.5;
  h.y = -20.5;
  for (const char* tipo : {"atacar", "recuar", "reunir", "perigo", "ok", "OK", "ajuda", ""})
    p->entrada(1, {{"t", "sinal"}, {"tipo", tipo}});
  p->entrada(1, {{"t", "sinal"}});  // "tipo" missing: "null"
  p->entrada(1, {{"t", "sinal"}, {"tipo", "ok"}, {"x", 7.5}, {"y", "lado"}});
  p->passo();
  const std::vector<Json> esperado = {
      Json::array({"sinal", 0, 1, "atacar", 101, -21}), Json::array({"sinal", 0, 1, "recuar", 101, -21}),
      Json::array({"sinal", 0, 1, "reunir", 101, -21}), Json::array({"sinal", 0, 1, "perigo", 101, -21}),
      Json::array({"sinal", 0, 1, "ok", 101, -21}),     Json::array({"sinal", 0, 1, "ok", 8, -21}),
  };
  EXPECT_EQ(p->eventos, esperado);
}

TEST(PartidaEntradas, PilotoAutomaticoEVoto) {
  auto p = nova();
  Heroi& h = *p->herois[0];
  p->entrada(0, {{"t", "auto"}, {"on", true}});
  p->passo();
  EXPECT_TRUE(h.auto_);
  // Anything but the boolean true switches off, so the text "sim" ends the autopilot instead of
  // leaving it as it was.
  p->entrada(0, {{"t", "auto"}, {"on", "sim"}});
  p->entrada(0, {{"t", "auto_evoluir"}, {"on", true}});
  p->passo();
  EXPECT_FALSE(h.auto_);
  EXPECT_TRUE(h.autoEvoluir);
  p->entrada(0, {{"t", "auto_evoluir"}});
  p->passo();
  EXPECT_FALSE(h.autoEvoluir);

  p->tempo = 1000;
  apoio::semOndasNemAcampamentos(*p);  // only the vote's event in this step
  p->entrada(0, {{"t", "render"}, {"voto", 1}});  // not the boolean true: a no
  p->passo();
  // The fallback is true, so this passes only if the no was really stored.
  EXPECT_EQ(p->votosRendicao.valor(0, true), false);
  EXPECT_EQ(p->eventos, std::vector<Json>{Json::array({"render", 0, 0, 2})});
}

TEST(PartidaEntradas, CastZeraRecargasComSemRecarga) {
  auto p = nova();
  Heroi& h = *p->herois[0];
  h.recargas["s1"] = 40;
  h.recargas["at_orbe_gelido"] = 40;
  p->entrada(0, {{"t", "cast"}, {"k", "s1"}});
  p->passo();
  // Cooldowns are stored as match times, not as seconds left, so a step does not count them down.
  EXPECT_EQ(h.recargas.valor("s1"), 40);
  h.semRecarga = true;
  h.vivo = false;  // the reset follows the cast whether or not the cast was accepted
  p->entrada(0, {{"t", "cast"}, {"k", Json::object()}});
  p->passo();
  // Every entry is set to the current time, including the item's, although the cast named no
  // skill.
  for (const auto& [k, v] : h.recargas) EXPECT_EQ(v, p->tempo) << k;
}

TEST(PartidaEntradas, Vigia) {
  auto p = nova({.r200 = true});
  Heroi& h = *p->herois[2];
  p->entrada(2, {{"t", "vigia"}, {"x", h.x + 100}, {"y", "longe"}});
  p->entrada(2, {{"t", "vigia"}});
  p->passo();
  // Both wards are placed in the same step; the unreadable "y" of the first falls back to the
  // hero's own.
  ASSERT_EQ(p->vigias.size(), 2u);
  EXPECT_EQ(p->vigias[0].x, h.x + 100);
  EXPECT_EQ(p->vigias[0].y, h.y);
  EXPECT_EQ(p->vigias[1].x, h.x);
  EXPECT_EQ(p->vigias[0].slot, 2);
  EXPECT_EQ(p->vigias[0].time, 1);

  // Without rule set 200 wards are refused.
  auto q = nova();
  q->entrada(0, {{"t", "vigia"}});
  q->passo();
  EXPECT_TRUE(q->vigias.empty());
  // The refused ward has used up no charge.
  EXPECT_EQ(q->herois[0]->vigiasCargas, 2);
}

}  // namespace
