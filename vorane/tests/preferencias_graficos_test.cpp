// The stored graphics choice: reading and writing its JSON, the limits per platform kind, the
// effective settings, the migration from the older keys, the mirrors, the write queue and
// refused writes.
#include "src/servicos/preferencias_graficos.hpp"

#include "apoio/tarefas.hpp"
#include "src/partida/config_controles.hpp"
#include "src/partida/politica_grafica.hpp"
#include "src/servicos/canais_plataforma.hpp"
#include "src/servicos/desempenho_aparelho.hpp"
#include "src/servicos/preferencias.hpp"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using apoio::executar;

// The unknown tier leaves the automatic preset to its desktop default, and the known 60 Hz puts a
// ceiling on the pace: a chosen limit of 120 still gives a frame rate of 60 here.
const GraphicsDevice desktop60PreferenciasGraficos{.platform = TargetPlatform::windows, .tier = DeviceTier::unknown, .refreshRate = 60};
// The refresh rate keeps its default, which stands for an unknown display, so the frame rate has
// to come from the limit or from the fallback of 60.
const GraphicsDevice desktopSemHz{.platform = TargetPlatform::windows, .tier = DeviceTier::unknown};
const GraphicsDevice movel{.platform = TargetPlatform::android, .tier = DeviceTier::medium, .refreshRate = 60};

// A missing `fps` and an `fps` of 0 are different choices. Missing leaves the limit to the preset,
// so low on the desktop gives 60; 0 is an explicit "unlimited" that is stored and overrides the
// preset.
EscolhaGraficos escolhaPreferenciasGraficos(GraphicsPreset p, std::optional<int> fps = std::nullopt) {
  EscolhaGraficos e;
  e.preset = p;
  e.fps = fps;
  return e;
}

Json controles(const Preferencias& p) { return ConfigControles::jsonSalvo(p); }

// Each test gets its own in-memory store, but the remembered choice, the device state and the
// change notifier belong to the process. They are therefore reset on both sides of each test, or
// one test's choice would show up in the next.
struct PrefsGraficos : ::testing::Test {
  PreferenciasMemoria prefs;
  // Holds a pointer to `prefs`, so it has to be declared after it: members are built in order and
  // destroyed in reverse.
  PreferenciasGraficos graficos{true, &prefs};
  int avisos = 0;
  QMetaObject::Connection ligacao;

  // Connects only after the resets, so `avisos` counts nothing but what the test itself causes.
  PrefsGraficos() {
    PreferenciasGraficos::esquecerParaTestes();
    DesempenhoAparelho::redefinirParaTestes();
    ligacao = QObject::connect(&PoliticaGrafica::preferencias(), &PreferenciasGraficas::mudou, [this] { ++avisos; });
  }
  // The connected lambda captures `this` and has no receiver object, so Qt cannot drop it by
  // itself; without the disconnect a later notice would write to a dead fixture. The process store
  // is cleared because a test may have pointed it at `prefs`, which dies here too.
  ~PrefsGraficos() override {
    QObject::disconnect(ligacao);
    PreferenciasGraficos::esquecerParaTestes();
    Preferencias::definirDoProcesso(nullptr);
    DesempenhoAparelho::redefinirParaTestes();
  }

  // Writes the raw text under the controls key without going through `ConfigControles`, so a test
  // can store wrongly typed or out-of-range values.
  void guardarControles(const Json& j) { prefs.gravar(QString::fromLatin1(ConfigControles::chave), QString::fromStdString(j.dump())); }
  // An absent key parses as JSON null, so comparing a field then fails the expectation instead of
  // throwing. Text that is not JSON does throw, which is why the test of bad texts reads the store
  // directly.
  Json guardada() const { return Json::parse(prefs.texto(PreferenciasGraficos::chave).value_or("null").toStdString()); }
};

TEST(EscolhaGraficosTeste, JsonGuardadoELimitesPorTipo) {
  EscolhaGraficos e = escolhaPreferenciasGraficos(GraphicsPreset::custom, 144);
  // The 120 set inside `custom` appears nowhere in the expected text below: the only limit written
  // is the choice's own 144. The comparison is on the exact text, so the order of the keys counts
  // as well.
  e.custom = GraphicsOptions().copyWith({.particles = 0.5, .fps = 120});
  EXPECT_EQ(e.toJson().dump(),
            R"({"schema":1,"preset":"custom","custom":{"texture":"optimized","particles":0.5,"effects":"basic",)"
            R"("shadows":false,"bloom":false,"backgroundBlur":false,"resolutionScale":1.0},"fps":144})");
  // No limit means no key at all, which on reading stays distinct from a stored 0.
  EXPECT_FALSE(escolhaPreferenciasGraficos(GraphicsPreset::low).toJson().contains("fps"));

  // A limit is accepted only if the platform kind offers it, and a refused one becomes "no limit
  // chosen", not the nearest allowed value. The desktop takes 144 and 0 but not 90 or 30; mobile
  // takes 30 but not 144. The number must be an integer, so 60.0 is dropped, and another schema
  // discards everything.
  struct Caso {
    const char* json;
    bool desktop;
    std::optional<int> fps;
  } casos[] = {
      {R"({"schema":1,"preset":"high","fps":144})", true, 144},
      {R"({"schema":1,"preset":"high","fps":0})", true, 0},
      {R"({"schema":1,"preset":"high","fps":90})", true, std::nullopt},
      {R"({"schema":1,"preset":"high","fps":30})", true, std::nullopt},
      {R"({"schema":1,"preset":"high","fps":144})", false, std::nullopt},
      {R"({"schema":1,"preset":"high","fps":30})", false, 30},
      {R"({"schema":1,"preset":"high","fps":60.0})", true, std::nullopt},
      {R"({"schema":2,"preset":"high","fps":60})", true, std::nullopt},
  };
  for (const Caso& c : casos) EXPECT_EQ(EscolhaGraficos::deJson(Json::parse(c.json), c.desktop).fps, c.fps) << c.json;
  const EscolhaGraficos lida = EscolhaGraficos::deJson(e.toJson(), true);
  EXPECT_EQ(lida.preset, GraphicsPreset::custom);
  EXPECT_DOUBLE_EQ(lida.custom.particles, 0.5);
  EXPECT_EQ(lida.custom.fps, 60);  // the stored custom options have no fps
  // An unknown schema is not read in part: neither ultra nor 144 gets through, and the result
  // equals a default choice.
  EXPECT_EQ(EscolhaGraficos::deJson(Json::parse(R"({"schema":2,"preset":"ultra","fps":144})"), true), EscolhaGraficos{});
}

TEST(EscolhaGraficosTeste, PerfilNivelELimite) {
  // High and ultra share combat level 2, the highest in these cases. A limit chosen by the player
  // wins over the preset's, as with high and 144. Without one the preset decides per platform
  // kind: on the desktop low gives 60 and ultra 0, while on mobile low gives 30.
  struct Caso {
    EscolhaGraficos e;
    GraphicsDevice aparelho;
    int nivel, limite;
  } casos[] = {
      {escolhaPreferenciasGraficos(GraphicsPreset::ultra), desktop60PreferenciasGraficos, 2, 0},
      {escolhaPreferenciasGraficos(GraphicsPreset::low), desktop60PreferenciasGraficos, 0, 60},
      {escolhaPreferenciasGraficos(GraphicsPreset::medium), desktop60PreferenciasGraficos, 1, 60},
      {escolhaPreferenciasGraficos(GraphicsPreset::automatic), desktop60PreferenciasGraficos, 2, 0},  // automatic is high on an unknown desktop
      {escolhaPreferenciasGraficos(GraphicsPreset::custom), desktop60PreferenciasGraficos, 2, 60},
      {escolhaPreferenciasGraficos(GraphicsPreset::high, 144), desktop60PreferenciasGraficos, 2, 144},
      {escolhaPreferenciasGraficos(GraphicsPreset::low), movel, 0, 30},
      {escolhaPreferenciasGraficos(GraphicsPreset::automatic), movel, 1, 60},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(c.e.qualidadeCombate(c.aparelho), c.nivel) << nameOf(c.e.preset);
    EXPECT_EQ(c.e.limite(c.aparelho), c.limite) << nameOf(c.e.preset);
  }
  // `alterar` keeps what it is not given, a limit included.
  const EscolhaGraficos a = escolhaPreferenciasGraficos(GraphicsPreset::high, 120).alterar({.preset = GraphicsPreset::low, .fps = std::nullopt});
  // The `fps` passed as `nullopt` reads as "not given", so the 120 stays. `alterar` therefore
  // cannot be used to go back to having no chosen limit.
  EXPECT_EQ(a.preset, GraphicsPreset::low);
  EXPECT_EQ(a.fps, 120);
  // Zero is a real value, not an absence, so it replaces the 120.
  EXPECT_EQ(a.alterar({.fps = 0}).fps, 0);
}

TEST(EscolhaGraficosTeste, Efetivo) {
  // Desktop ultra: hd2x, never hd4x.
  const EffectiveGraphics ultra = escolhaPreferenciasGraficos(GraphicsPreset::ultra).efetivo(desktop60PreferenciasGraficos);
  EXPECT_EQ(ultra.options.texture, TextureQuality::hd2x);
  EXPECT_EQ(ultra.preset, GraphicsPreset::ultra);
  EXPECT_FALSE(ultra.reduced);

  // Limit 144 under warm pressure: the reduced 60.
  const EffectiveGraphics morna = escolhaPreferenciasGraficos(GraphicsPreset::high, 144).efetivo(desktop60PreferenciasGraficos.copyWith(GraphicsPressure::warm));
  EXPECT_EQ(morna.options.fps, 60);
  EXPECT_TRUE(morna.reduced);
  // No limit under warm pressure: the reduced options' fps.
  EXPECT_EQ(escolhaPreferenciasGraficos(GraphicsPreset::high).efetivo(desktop60PreferenciasGraficos.copyWith(GraphicsPressure::warm)).options.fps, 60);

  // No limit on desktop high: unlimited, paced by the display (or 60 when unknown).
  GraphicsDevice d144 = desktop60PreferenciasGraficos;
  d144.refreshRate = 144;
  const EffectiveGraphics alto = escolhaPreferenciasGraficos(GraphicsPreset::high).efetivo(d144);
  // `options.fps` is the limit and `frameRate` the pace that results from it and the display. With
  // both known the smaller wins, so 120 on a 60 Hz display gives 60. With only one known that one
  // is used: no limit at 144 Hz gives 144, and a limit of 144 on an unknown display gives 144.
  // With neither it is 60.
  EXPECT_EQ(alto.options.fps, 0);
  EXPECT_DOUBLE_EQ(alto.frameRate, 144);
  EXPECT_DOUBLE_EQ(escolhaPreferenciasGraficos(GraphicsPreset::high).efetivo(desktopSemHz).frameRate, 60);
  EXPECT_DOUBLE_EQ(escolhaPreferenciasGraficos(GraphicsPreset::high, 144).efetivo(desktopSemHz).frameRate, 144);
  EXPECT_DOUBLE_EQ(escolhaPreferenciasGraficos(GraphicsPreset::high, 120).efetivo(desktop60PreferenciasGraficos).frameRate, 60);

  // Basic effects keep at most 3 layers; mobile particles are 0.7 of the chosen ones.
  EscolhaGraficos basico = escolhaPreferenciasGraficos(GraphicsPreset::custom);
  basico.custom = GraphicsOptions().copyWith({.particles = 1.0, .effects = EffectQuality::basic});
  const EffectiveGraphics b = basico.efetivo(desktop60PreferenciasGraficos);
  EXPECT_EQ(b.layers, 3);
  // This is the count for particles at 1.0 and the base of the mobile case below, which scales it
  // by 0.7 and drops the fraction.
  EXPECT_EQ(b.particleCount, 72);
  const EffectiveGraphics bm = basico.efetivo(movel);
  EXPECT_DOUBLE_EQ(bm.options.particles, 0.7);
  EXPECT_EQ(bm.particleCount, 50);  // 0.7 × 72 = 50.4
  EXPECT_EQ(bm.options.fps, 60);

  // Mobile ultra becomes high with the medium options, reduced.
  const EffectiveGraphics um = escolhaPreferenciasGraficos(GraphicsPreset::ultra).efetivo(movel);
  EXPECT_EQ(um.preset, GraphicsPreset::high);
  EXPECT_TRUE(um.reduced);
  // Both steps apply one after the other: the medium options bring particles of 0.7, and the
  // mobile factor takes 0.7 of that, 0.7 × 0.7 = 0.49.
  EXPECT_DOUBLE_EQ(um.options.particles, 0.49);
}

TEST_F(PrefsGraficos, MigracaoDoDesktopComQdEFd) {
  // No choice is stored yet, only the older control keys, which is what makes the load below
  // migrate. "eb" has nothing to do with graphics and is there to show that it is kept.
  guardarControles({{"qd", 2}, {"fd", 144}, {"eb", 1.2}});
  const EscolhaGraficos e = executar(graficos.carregar());
  EXPECT_EQ(e.preset, GraphicsPreset::high);
  EXPECT_EQ(e.fps, 144);
  EXPECT_EQ(graficos.atual(), e);
  EXPECT_EQ(avisos, 1);
  // Written back at once: the new key and the mirrors; other control keys kept.
  EXPECT_EQ(guardada()["preset"], "high");
  EXPECT_EQ(guardada()["fps"], 144);
  EXPECT_EQ(prefs.logico(PreferenciasGraficos::chaveAuto), false);
  EXPECT_EQ(prefs.inteiro(PreferenciasGraficos::chaveQualidade), 2);
  // "fa" was not in the stored controls; the migration adds it as the mobile mirror of the limit.
  // 144 is not a mobile limit, so it is written as 60.
  EXPECT_EQ(controles(prefs), (Json{{"qd", 2}, {"fd", 144}, {"eb", 1.2}, {"fa", 60}}));
  // The migration runs once: the next load reads the key and says nothing.
  guardarControles({{"qd", 0}});
  // The "qd" of 0 just stored would migrate to low, so getting the same choice back shows that the
  // stored key takes precedence over the older ones.
  EXPECT_EQ(executar(graficos.carregar()), e);
  EXPECT_EQ(avisos, 1);
}

TEST_F(PrefsGraficos, MigracaoPorQd) {
  // "qd" maps 0 to low, 1 to automatic, 2 to high and 3 to ultra, and integers outside that range
  // are clamped: 7 becomes ultra and -3 low. A value that is not an integer, such as 2.0 or "3",
  // counts as absent and gives automatic. This is not the inverse of the mirrors, which write
  // medium as 1 and automatic as 2. An "fd" the desktop does not offer, such as 90, is dropped.
  struct Caso {
    Json controles;
    GraphicsPreset preset;
    std::optional<int> fps;
  } casos[] = {
      {{{"qd", 1}}, GraphicsPreset::automatic, std::nullopt},
      {Json::object(), GraphicsPreset::automatic, std::nullopt},
      {{{"qd", 7}}, GraphicsPreset::ultra, std::nullopt},
      {{{"qd", -3}}, GraphicsPreset::low, std::nullopt},
      {{{"qd", 2.0}}, GraphicsPreset::automatic, std::nullopt},
      {{{"qd", "3"}, {"fd", 90}}, GraphicsPreset::automatic, std::nullopt},
      {{{"qd", 0}, {"fd", 0}}, GraphicsPreset::low, 0},
      {{{"qd", 99999999999LL}, {"fd", 60}}, GraphicsPreset::ultra, 60},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.controles.dump());
    // A new store for each case, because a choice written back by the previous one would stop the
    // migration from running again.
    PreferenciasMemoria p;
    p.gravar(QString::fromLatin1(ConfigControles::chave), QString::fromStdString(c.controles.dump()));
    // The older automatic flag is not consulted on the desktop.
    p.gravarLogico(PreferenciasGraficos::chaveAuto, false);
    // The temporary lives until the end of this statement, and `executar` has already returned the
    // finished result by then.
    const EscolhaGraficos e = executar(PreferenciasGraficos(true, &p).carregar());
    EXPECT_EQ(e.preset, c.preset);
    EXPECT_EQ(e.fps, c.fps);
  }
  // The mobile kind reads the older preferences and "fa".
  PreferenciasMemoria m;
  m.gravarLogico(PreferenciasGraficos::chaveAuto, false);
  // The mobile scale ends at high, so 9 is clamped to 2 and never reaches ultra. The "qd" of 0 in
  // the controls would give low if it were read here.
  m.gravarInteiro(PreferenciasGraficos::chaveQualidade, 9);
  m.gravar(QString::fromLatin1(ConfigControles::chave), R"({"fa":30,"qd":0})");
  const EscolhaGraficos e = executar(PreferenciasGraficos(false, &m).carregar());
  EXPECT_EQ(e.preset, GraphicsPreset::high);
  EXPECT_EQ(e.fps, 30);
}

TEST_F(PrefsGraficos, EspelhosDeUltraEDeLow) {
  guardarControles({{"eb", 1.1}, {"d", {{"s1", {1, 2}}}}});
  // The columns are the older keys each save must keep in step. "qd" goes up to 3 for ultra, while
  // the older quality stops at 2. Automatic is written as the level it resolves to here, 2, with
  // the flag set. "fa" has to stay a mobile limit: low gives 30 by itself, but low with 120 gives
  // 60.
  struct Caso {
    EscolhaGraficos e;
    int qd, fd, fa, qualidade;
    bool automatico;
  } casos[] = {
      {escolhaPreferenciasGraficos(GraphicsPreset::ultra), 3, 0, 60, 2, false},
      {escolhaPreferenciasGraficos(GraphicsPreset::low), 0, 60, 30, 0, false},
      {escolhaPreferenciasGraficos(GraphicsPreset::low, 120), 0, 120, 60, 0, false},
      {escolhaPreferenciasGraficos(GraphicsPreset::automatic), 2, 0, 60, 2, true},
      {escolhaPreferenciasGraficos(GraphicsPreset::medium), 1, 60, 60, 1, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(nameOf(c.e.preset)));
    executar(graficos.salvar(c.e));
    const Json j = controles(prefs);
    EXPECT_EQ(j["qd"], c.qd);
    EXPECT_EQ(j["fd"], c.fd);
    EXPECT_EQ(j["fa"], c.fa);
    // Every other key of the controls survives.
    EXPECT_EQ(j["eb"], 1.1);
    EXPECT_EQ(j["d"], (Json{{"s1", {1, 2}}}));
    EXPECT_EQ(prefs.inteiro(PreferenciasGraficos::chaveQualidade), c.qualidade);
    EXPECT_EQ(prefs.logico(PreferenciasGraficos::chaveAuto), c.automatico);
    // The round trip through the stored text returns the whole choice, a missing limit included.
    EXPECT_EQ(EscolhaGraficos::deJson(guardada(), true), c.e);
    EXPECT_EQ(graficos.atual(), c.e);
  }
  // One notice for each of the five saves: writing the mirrors as well does not add any.
  EXPECT_EQ(avisos, 5);
  // The controls' own save keeps the mirrors while a choice is stored.
  ConfigControles cfg = ConfigControles::carregar(prefs);
  // The last choice saved by the loop is medium, whose desktop limit is 60, so the save of the
  // controls has to put 60 back over this 30.
  cfg.fd = 30;
  cfg.salvar(prefs);
  EXPECT_EQ(controles(prefs)["fd"], 60);
}

TEST_F(PrefsGraficos, DuasGravacoesSeguidasFicaASegunda) {
  // Both saves are started before either is awaited, so the result depends on the queue keeping
  // the order of the calls.
  auto primeira = graficos.salvar(escolhaPreferenciasGraficos(GraphicsPreset::ultra));
  auto segunda = graficos.salvar(escolhaPreferenciasGraficos(GraphicsPreset::low, 144));
  executar(std::move(primeira));
  executar(std::move(segunda));
  EXPECT_EQ(guardada()["preset"], "low");
  // The mirrors must come from the second choice as well; ultra would have left 3 here, and a mix
  // of the two would leave the keys contradicting each other.
  EXPECT_EQ(controles(prefs)["qd"], 0);
  EXPECT_EQ(controles(prefs)["fd"], 144);
  EXPECT_EQ(graficos.atual(), escolhaPreferenciasGraficos(GraphicsPreset::low, 144));
}

TEST_F(PrefsGraficos, GravacaoRecusadaLevantaOErroEAFilaSegue) {
  // Gives every key a known medium value first, so that what the refused writes below did and did
  // not change can be told apart.
  executar(graficos.salvar(escolhaPreferenciasGraficos(GraphicsPreset::medium)));
  // The controls JSON is refused: the two keys before it are written, the choice is not.
  prefs.recusar = [](const QString& chave) { return chave == QLatin1String(ConfigControles::chave); };
  // The two writes are queued together, so the second is already waiting when the first one fails.
  auto falha = graficos.salvar(escolhaPreferenciasGraficos(GraphicsPreset::ultra));
  auto depois = graficos.write(QString::fromStdString(escolhaPreferenciasGraficos(GraphicsPreset::low).toJson().dump()));
  try {
    executar(std::move(falha));
    ADD_FAILURE() << "a refused write must fail";
  } catch (const ErroDeEstado& e) {
    EXPECT_STREQ(e.what(), "Falha ao gravar gráficos");
  }
  EXPECT_THROW(executar(std::move(depois)), ErroDeEstado);  // refused the same way, but it ran
  // The 0 belongs to low, the second write: medium had left 1 and ultra writes 2. So the second
  // write did reach the store after the first one failed.
  EXPECT_EQ(prefs.inteiro(PreferenciasGraficos::chaveQualidade), 0);
  EXPECT_EQ(controles(prefs)["qd"], 1);
  EXPECT_EQ(guardada()["preset"], "medium");
  EXPECT_EQ(graficos.atual(), escolhaPreferenciasGraficos(GraphicsPreset::medium));  // not updated

  // With the store working again the queue goes on.
  prefs.recusar = {};
  executar(graficos.salvar(escolhaPreferenciasGraficos(GraphicsPreset::high)));
  EXPECT_EQ(guardada()["preset"], "high");
  EXPECT_EQ(graficos.atual(), escolhaPreferenciasGraficos(GraphicsPreset::high));

  // A migration whose write is refused loads the default choice, not remembered.
  PreferenciasMemoria outra;
  outra.gravar(QString::fromLatin1(ConfigControles::chave), R"({"qd":3})");
  outra.recusar = [](const QString& chave) { return chave == QLatin1String(PreferenciasGraficos::chave); };
  // The remembered choice is shared by all instances and is high at this point, which would hide
  // the default expected from `g.atual()`.
  PreferenciasGraficos::esquecerParaTestes();
  PreferenciasGraficos g(true, &outra);
  // `read` passes the refused write on as an error, while `carregar` turns the same failure into
  // the default choice, even though the "qd" of 3 would have given ultra.
  EXPECT_THROW(executar(g.read()), ErroDeEstado);
  EXPECT_EQ(executar(g.carregar()), EscolhaGraficos{});
  EXPECT_EQ(g.atual(), EscolhaGraficos{});
  // The key stays absent, so a later load still finds nothing stored and can migrate again.
  EXPECT_FALSE(outra.contem(PreferenciasGraficos::chave));
}

TEST_F(PrefsGraficos, TextoGuardadoRuimCarregaOPadraoEFicaAteASalvar) {
  // In order: text that is not JSON, JSON of the wrong kind twice, and an object whose fields all
  // have the wrong type. The last one is readable, and its fields fall back to their defaults.
  for (const char* ruim : {"{quebrado", "[1,2]", "42", R"({"schema":1,"preset":5,"custom":"x","fps":"60"})"}) {
    SCOPED_TRACE(ruim);
    PreferenciasGraficos::esquecerParaTestes();
    prefs.gravar(PreferenciasGraficos::chave, QString::fromLatin1(ruim));
    EXPECT_EQ(executar(graficos.carregar()), EscolhaGraficos{});
    // Loading never repairs the text: the bad value stays as it was until a choice is saved over
    // it.
    EXPECT_EQ(prefs.texto(PreferenciasGraficos::chave), QString::fromLatin1(ruim));
  }
  EXPECT_EQ(avisos, 0);  // no migration over a stored text
  executar(graficos.salvar(escolhaPreferenciasGraficos(GraphicsPreset::low)));
  EXPECT_EQ(guardada()["preset"], "low");
}

TEST_F(PrefsGraficos, SemLojaEhErroDeEstadoEOArquivoConfere) {
  Preferencias::definirDoProcesso(nullptr);
  PreferenciasGraficos semLoja = PreferenciasGraficos::local();
  // Without a store a load still answers with the default choice; only a save, which would lose
  // the player's choice, is an error.
  EXPECT_EQ(executar(semLoja.carregar()), EscolhaGraficos{});
  EXPECT_THROW(executar(semLoja.salvar(escolhaPreferenciasGraficos(GraphicsPreset::low))), ErroDeEstado);
  // The process's store is used when none is given.
  Preferencias::definirDoProcesso(&prefs);
  executar(PreferenciasGraficos::local().salvar(escolhaPreferenciasGraficos(GraphicsPreset::high)));
  Preferencias::definirDoProcesso(nullptr);
  EXPECT_EQ(guardada()["preset"], "high");

  // The file store confirms its writes: a file that cannot be written (its path is a folder)
  // refuses them, and once it can be written each write reports success again.
  QTemporaryDir pasta;
  const QString caminho = pasta.filePath(QStringLiteral("p.ini"));
  // A folder with the file's own name makes the write fail without depending on file permissions.
  ASSERT_TRUE(QDir().mkdir(caminho));
  PreferenciasArquivo arquivo(caminho);
  EXPECT_FALSE(arquivo.gravarConferido(QStringLiteral("k"), QStringLiteral("v")));
  EXPECT_THROW(executar(PreferenciasGraficos(true, &arquivo).salvar(escolhaPreferenciasGraficos(GraphicsPreset::ultra))), ErroDeEstado);
  ASSERT_TRUE(QDir(caminho).removeRecursively());
  // The same object is used after its failed write, which shows that one refusal does not leave it
  // refusing for good.
  EXPECT_TRUE(arquivo.gravarConferido(QStringLiteral("k"), QStringLiteral("v")));
  executar(PreferenciasGraficos(true, &arquivo).salvar(escolhaPreferenciasGraficos(GraphicsPreset::ultra)));
  EXPECT_EQ(arquivo.inteiro(PreferenciasGraficos::chaveQualidade), 2);
  EXPECT_EQ(PreferenciasArquivo(caminho).texto(QStringLiteral("k")), QStringLiteral("v"));
}

TEST_F(PrefsGraficos, AparelhoDoEstadoDeDesempenho) {
  // Not available on the desktop: unknown tier, no rate, normal pressure.
  GraphicsDevice d = aparelhoGraficos();
  EXPECT_TRUE(d.desktop());
  EXPECT_EQ(d.tier, DeviceTier::unknown);
  // Zero stands for an unknown rate, the case in which the pace falls back to the limit or to 60.
  EXPECT_EQ(d.refreshRate, 0);
  EXPECT_EQ(d.pressure, GraphicsPressure::normal);
  EXPECT_FALSE(aparelhoGraficos({.desktop = false}).desktop());

  // The same numbers give a lower tier on mobile: 16384 MB with 8 cores is ultra on the desktop
  // and high on mobile, and 6000 MB is high against medium. Pressure is read apart from the tier,
  // so low memory is critical even in the last case, where the missing "disponivel" leaves the
  // tier unknown.
  struct Caso {
    Json estado;
    bool desktop;
    DeviceTier tier;
    GraphicsPressure pressao;
  } casos[] = {
      {{{"disponivel", true}, {"memoriaMb", 16384}, {"nucleos", 8}}, true, DeviceTier::ultra, GraphicsPressure::normal},
      {{{"disponivel", true}, {"memoriaMb", 16384}, {"nucleos", 8}}, false, DeviceTier::high, GraphicsPressure::normal},
      {{{"disponivel", true}, {"memoriaMb", 6000}, {"nucleos", 8}}, true, DeviceTier::high, GraphicsPressure::normal},
      {{{"disponivel", true}, {"memoriaMb", 6000}, {"nucleos", 8}}, false, DeviceTier::medium, GraphicsPressure::normal},
      {{{"disponivel", true}, {"memoriaMb", 3000}, {"nivelTermico", "moderado"}}, true, DeviceTier::low, GraphicsPressure::warm},
      {{{"disponivel", true}, {"memoriaMb", 8000}, {"nucleos", 4}, {"nivelTermico", "severo"}}, true, DeviceTier::high,
       GraphicsPressure::critical},
      {{{"memoriaMb", 16384}, {"nucleos", 8}, {"poucaMemoria", true}}, true, DeviceTier::unknown, GraphicsPressure::critical},
  };
  executar(DesempenhoAparelho::iniciar());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.estado.dump());
    // Each state replaces the previous one whole. The last case leaves out "disponivel" right
    // after one that had it true, and still has to end with an unknown tier.
    executar(CanaisPlataforma::chamarNoApp(QString::fromLatin1(DesempenhoAparelho::canal), QStringLiteral("estado"), c.estado));
    d = aparelhoGraficos({.desktop = c.desktop});
    EXPECT_EQ(d.tier, c.tier);
    EXPECT_EQ(d.pressure, c.pressao);
  }
  executar(CanaisPlataforma::chamarNoApp(QString::fromLatin1(DesempenhoAparelho::canal), QStringLiteral("estado"),
                                         {{"disponivel", true}, {"frequenciaTela", 90}, {"economiaBateria", true}}));
  EXPECT_EQ(aparelhoGraficos().refreshRate, 90);
  EXPECT_TRUE(aparelhoGraficos().lowPower);
  // A view gives its display's rate.
  QWidget vista;
  vista.show();
  // The view's screen wins over the 90 reported just before. The expected value is read from the
  // screen itself because it depends on the machine running the test.
  EXPECT_EQ(aparelhoGraficos({.vista = &vista}).refreshRate, vista.screen()->refreshRate());
  DesempenhoAparelho::redefinirParaTestes();
}

}  // namespace
