/*
 * Pins down how the controls settings are read from an in-memory store, written back as JSON and
 * turned into sizes and positions on the screen. The reading cases store raw text and load it, so
 * malformed text takes the same path as good text. The saving cases compare the stored JSON,
 * including the graphics values that another writer may have put there. The layout cases fix a
 * screen size first, since scale, radius, touch area and centre all depend on it.
 */
#include "src/partida/config_controles.hpp"

#include "apoio/impressao.hpp"

#include <gtest/gtest.h>

namespace {

// The store lives for one call, so no case sees text left by another; the settings come back by
// value and outlast it.
ConfigControles lido(const QString& texto) {
  PreferenciasMemoria p;
  p.gravar(ConfigControles::chave, texto);
  return ConfigControles::carregar(p);
}

TEST(ConfigControles, LojaVaziaDaOsPadroes) {
  PreferenciasMemoria p;
  const ConfigControles c = ConfigControles::carregar(p);
  EXPECT_EQ(c.eb, 1.0);
  EXPECT_EQ(c.op, 0.9);
  EXPECT_TRUE(c.jf);
  EXPECT_FALSE(c.ct);
  EXPECT_EQ(c.nc, 0);
  EXPECT_EQ(c.fa, 60);
  EXPECT_EQ(c.fd, 60);
  EXPECT_EQ(c.qd, 1);
  EXPECT_EQ(c.ef, 2);
  EXPECT_EQ(c.vf, 1.0);
  EXPECT_TRUE(c.me);
  EXPECT_TRUE(c.d.empty());
}

// Stored text -> the values read: out of range clamped or the default, wrong types stop reading.
TEST(ConfigControles, LeituraComLimitesEPadroes) {
  struct Caso {
    const char* texto;
    std::function<void(const ConfigControles&)> confere;
  };
  // Besides the clamping, these rows fix how numbers become integers: fractions are cut, so 30.9
  // gives 30 and 144.7 gives 144. Frame rates of 45 and 90 fall back to 60, while 0 is kept. The
  // 1e300 fits no int, yet must come out as 3. A null is skipped without stopping the reading,
  // unlike a string or a list.
  const std::vector<Caso> casos = {
      {R"({"eb": 2, "op": 0.1, "nc": 7, "ef": -3})",
       [](const auto& c) {
         EXPECT_EQ(c.eb, 1.35);
         EXPECT_EQ(c.op, 0.4);
         EXPECT_EQ(c.nc, 2);
         EXPECT_EQ(c.ef, 0);
       }},
      {R"({"jf": 0, "ct": 1, "am": false, "fps": true})",
       [](const auto& c) {
         // Numbers are not taken as booleans: 0 leaves `jf` true and 1 leaves `ct` false, their
         // defaults.
         EXPECT_TRUE(c.jf);
         EXPECT_FALSE(c.ct);
         EXPECT_FALSE(c.am);
         EXPECT_TRUE(c.fps);
       }},
      {R"({"fa": 30.9, "fd": 0})", [](const auto& c) { EXPECT_EQ(c.fa, 30); EXPECT_EQ(c.fd, 0); }},
      {R"({"fa": 45, "fd": 90, "qd": 1e300})", [](const auto& c) { EXPECT_EQ(c.fa, 60); EXPECT_EQ(c.fd, 60); EXPECT_EQ(c.qd, 3); }},
      {R"({"fd": 144.7, "nc": 1.9, "vf": -0.5, "emm": 9})",
       [](const auto& c) { EXPECT_EQ(c.fd, 144); EXPECT_EQ(c.nc, 1); EXPECT_EQ(c.vf, 0.0); EXPECT_EQ(c.emm, 1.3); }},
      // Reading stops at "eb": "op" keeps its default.
      {R"({"eb": "x", "op": 0.5})", [](const auto& c) { EXPECT_EQ(c.eb, 1.0); EXPECT_EQ(c.op, 0.9); }},
      // Reading stops at "nc": what came before stays, what follows is the default.
      {R"({"op": 0.5, "nc": [1], "ef": 0})", [](const auto& c) { EXPECT_EQ(c.op, 0.5); EXPECT_EQ(c.nc, 0); EXPECT_EQ(c.ef, 2); }},
      {R"({"eb": null, "op": 0.6})", [](const auto& c) { EXPECT_EQ(c.eb, 1.0); EXPECT_EQ(c.op, 0.6); }},
      {R"({"d": {"atk": [10, -5, 99], "s1": [1.5, 2]}})",
       [](const auto& c) {
         // The first two numbers make the point, so the 99 is ignored; a list with a single number
         // gives no entry.
         ASSERT_EQ(c.d.size(), 2u);
         EXPECT_EQ(c.d.at("atk"), QPointF(10, -5));
         EXPECT_EQ(c.d.at("s1"), QPointF(1.5, 2));
       }},
      {R"({"d": {"atk": [10]}})", [](const auto& c) { EXPECT_TRUE(c.d.empty()); }},
      {R"({"d": []})", [](const auto& c) { EXPECT_TRUE(c.d.empty()); }},
      {R"(não é json)", [](const auto& c) { EXPECT_EQ(c.eb, 1.0); }},
      {R"([1, 2])", [](const auto& c) { EXPECT_EQ(c.op, 0.9); }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    caso.confere(lido(QString::fromUtf8(caso.texto)));
  }
}

TEST(ConfigControles, GravarELerDeNovoDaOMesmoObjeto) {
  PreferenciasMemoria p;
  ConfigControles c;
  c.eb = 1.2;
  c.jf = false;
  c.nc = 2;
  c.fd = 144;
  c.vf = 0.25;
  c.d["atk"] = QPointF(10, -5);
  c.salvar(p);
  const Json j = ConfigControles::jsonSalvo(p);
  // Every key in order, reals as reals, ints as ints, "d" last.
  std::vector<std::string> chaves;
  for (const auto& [k, v] : j.items()) chaves.push_back(k);
  ASSERT_EQ(chaves.size(), 27u);
  // Alphabetical order would put "d" before "eb", so this pair also proves that the JSON keeps the
  // order of insertion.
  EXPECT_EQ(chaves.front(), "eb");
  EXPECT_EQ(chaves.back(), "d");
  EXPECT_TRUE(j["op"].is_number_float());
  EXPECT_TRUE(j["nc"].is_number_integer());
  EXPECT_EQ(j["d"], Json::parse(R"({"atk": [10.0, -5.0]})"));

  const ConfigControles r = ConfigControles::carregar(p);
  EXPECT_EQ(r.eb, 1.2);
  EXPECT_FALSE(r.jf);
  EXPECT_EQ(r.nc, 2);
  EXPECT_EQ(r.fd, 144);
  EXPECT_EQ(r.vf, 0.25);
  EXPECT_EQ(r.d, c.d);
}

TEST(ConfigControles, EspelhosDosGraficosSoValemComEscolhaGravada) {
  PreferenciasMemoria p;
  // The arguments are `qd`, `fd` and `fa`, in that order.
  EXPECT_TRUE(ConfigControles::gravarEspelhosGraficos(p, 3, 144, 30));
  ConfigControles c;  // holds fd 60, fa 60, qd 1
  c.salvar(p);
  EXPECT_EQ(ConfigControles::jsonSalvo(p)["fd"], 60);  // no graphics choice: the object's value

  EXPECT_TRUE(ConfigControles::gravarEspelhosGraficos(p, 3, 144, 30));
  // An empty object is enough: the presence of the graphics key decides whether the stored mirrors
  // win over the object's own 60, 60 and 1.
  p.gravar(ConfigControles::chaveGraficos, "{}");
  c.eb = 0.8;
  c.salvar(p);
  const Json j = ConfigControles::jsonSalvo(p);
  EXPECT_EQ(j["fd"], 144);
  EXPECT_EQ(j["fa"], 30);
  EXPECT_EQ(j["qd"], 3);
  EXPECT_EQ(j["eb"], 0.8);
}

TEST(ConfigControles, EspelhosMantemAsOutrasChaves) {
  PreferenciasMemoria p;
  p.gravar(ConfigControles::chave, R"({"eb": 1.1, "x": "y"})");
  EXPECT_TRUE(ConfigControles::gravarEspelhosGraficos(p, 2, 0, 60));
  // Comparing the whole object shows that the stored JSON is patched in place: the unknown "x"
  // survives and no defaults are added.
  EXPECT_EQ(ConfigControles::jsonSalvo(p), Json::parse(R"({"eb": 1.1, "x": "y", "qd": 2, "fd": 0, "fa": 60})"));
}

TEST(ConfigControles, RestaurarEsvaziaDMasMantemOsValoresNaoGuardados) {
  ConfigControles c;
  c.adaptar({800, 480}, {});
  c.limiteEfeitos = 0;
  c.mostrarS3 = true;
  c.d["atk"] = {1, 2};
  c.eb = 1.3;
  c.restaurar();
  EXPECT_TRUE(c.d.empty());
  EXPECT_EQ(c.eb, 1.0);
  // The scale belongs to the screen, not to the player's choices, so 800 / 880 survives the
  // restore.
  EXPECT_NEAR(c.escalaLayout, 800.0 / 880, 1e-12);
  EXPECT_EQ(c.limiteEfeitos, 0);
  EXPECT_TRUE(c.mostrarS3);
}

TEST(ConfigControles, EscalaRaioEArea) {
  ConfigControles c;
  c.adaptar({1280, 720}, {});
  // 1280 / 880 would be 1.45 and is held at 1.08; 800 / 880 falls within the limits; 700 / 880 is
  // 0.795, and 0.8 is the floor.
  EXPECT_EQ(c.escalaLayout, 1.08);
  c.adaptar({800, 480}, {});
  EXPECT_NEAR(c.escalaLayout, 0.909, 1e-3);
  c.adaptar({700, 380}, {});
  EXPECT_EQ(c.escalaLayout, 0.8);

  c.eb = 0.75;
  // 27 × 0.8 × 0.75 = 16.2, and the touch area is that diameter plus 12: 32.4 + 12 = 44.4.
  EXPECT_NEAR(c.raio(u"s1"), 16.2, 1e-9);
  EXPECT_NEAR(c.areaToque(u"s1"), 44.4, 1e-9);
  EXPECT_EQ(c.raio(u"alvo_heroi"), 15);       // the minimum
  EXPECT_EQ(c.raio(u"joystick"), 66 * 0.8);   // `ej` 1
  EXPECT_EQ(c.areaToque(u"retorno"), 48);
  EXPECT_NEAR(c.raio(u"outro"), 26 * 0.6, 1e-9);
}

TEST(ConfigControles, CentroComDeslocamentoEDentroDaAreaSegura) {
  ConfigControles c;
  const QSizeF tela(1280, 720);
  const QPointF atk = c.centro(u"atk", tela, {});
  const double a = 1.08;
  // 1280 - 86.4 - 8 = 1185.6: the 80 grows with the scale, the 8 does not.
  EXPECT_NEAR(atk.x(), 1280 - 80 * a - 8, 1e-9);
  EXPECT_NEAR(atk.y(), 720 - 103 * a - 6, 1e-9);
  EXPECT_NEAR(c.centro(u"s1", tela, {}).x(), atk.x() - 110 * a, 1e-9);
  EXPECT_NEAR(c.centro(u"ult", tela, {}).y(), atk.y() - 128 * a, 1e-9);
  c.mostrarS3 = true;
  EXPECT_NEAR(c.centro(u"ult", tela, {}).y(), atk.y() - 148 * a, 1e-9);

  c.d["atk"] = {10, -5};
  const QPointF movido = c.centro(u"atk", tela, {});
  // Offsets are kept in unscaled units, so 10 moves the centre by 10.8 pixels here.
  EXPECT_NEAR(movido.x() - atk.x(), 10 * a, 1e-9);
  EXPECT_NEAR(movido.y() - atk.y(), -5 * a, 1e-9);

  // Dragged far away: the whole touch area stays inside the safe area.
  c.d["s2"] = {-5000, 5000};
  const QMarginsF margens(30, 10, 20, 15);
  const QPointF p = c.centro(u"s2", tela, margens);
  const double h = c.areaToque(u"s2") / 2;
  EXPECT_EQ(p, QPointF(30 + h, 720 - 15 - h));
  // A screen narrower than the touch area: the left edge of the safe area.
  const QPointF estreito = c.centro(u"atk", {40, 40}, margens);
  // The right limit, 40 - 20 - h, lies left of the left limit, 30 + h; both cannot hold, and the
  // left one wins.
  EXPECT_EQ(estreito.x(), 30 + c.areaToque(u"atk") / 2);
}

}  // namespace
