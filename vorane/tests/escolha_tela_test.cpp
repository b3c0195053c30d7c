// Hero select over a room-map builder, a send recorder, a manual clock and QTest taps: the
// countdown, the tile states of the three pick styles, every message and its de-duplication, the
// fixed lock button, the saved loadout sent once per hero, the titles, bans row and footer
// button of each turn, the grid's geometry, search, filters and scroll-to-focus, the team
// columns and balloons, the phrase picker, the in-place 250 ms update and the pictures.
#include "src/partida/escolha/escolha_tela.hpp"
#include "src/widgets/cenario_menu.hpp"

#include "dados/guia_heroi.hpp"

#include "src/l10n/textos.hpp"
#include "src/partida/escolha/coluna_time.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/partida/escolha/grade_herois.hpp"
#include "src/servicos/loadouts.hpp"
#include "src/servicos/som.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/conferencia_visual.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"

#include <optional>
#include <string_view>
#include "apoio/telas.hpp"

#include <QAccessible>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A clock that moves only when told; its timers never fire by themselves.
class RelogioManual final : public Relogio {
public:
  qint64 agoraMs() const override { return agora; }
  // Zero and negative waits stay at 0ms, while a positive one becomes ten hours, far longer than a
  // test run. The periodic refresh therefore does not come by itself, and tests call reconstruir()
  // after moving agora.
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override {
    return d.count() <= 0 ? 0ms : std::chrono::milliseconds(std::chrono::hours(10));
  }
  qint64 agora = 1'700'000'000'000;
};

// The heroi and travado keys are left out when not given, rather than written as null or false, so
// the default player looks like one who has not chosen yet.
Json jogador(int slot, int time, std::optional<std::string> heroi = std::nullopt, bool travado = false) {
  Json m = {{"slot", slot}, {"time", time}, {"nome", QStringLiteral("P%1").arg(slot).toStdString()}};
  if (heroi) m["heroi"] = *heroi;
  if (travado) m["travado"] = true;
  return m;
}

// A 5 v 5 room, slot 0 being the player.
Json sala5v5(const std::string& escolha) {
  // Slots 0 to 4 are team 0 and slots 5 to 9 are team 1, so roster[i] is also slot i and tests can
  // edit players by index.
  Json r = Json::array();
  for (int i = 0; i < 10; ++i) r.push_back(jogador(i, i < 5 ? 0 : 1));
  return {{"escolha", escolha}, {"roster", r}, {"ate_ms", 30000}};
}

// Base of the screen tests. Every screen made by criar() sends into the same enviados list, so a
// test with several screens clears the list when it needs to tell their messages apart.
class EscolhaTelaTeste : public ::testing::Test {
protected:
  void SetUp() override {
    EscolhaTela::relogio = &relogio;
    Loadouts::i().carregarLocal();  // the one read of the stored copy happens before the sets below
    // Drops whatever the stored copy held, so a saved set cannot add messages to a test that
    // expects none.
    Loadouts::i().herois.clear();
  }
  void TearDown() override {
    // The screens go first, while the static clock pointer they work with is still set.
    telas.clear();
    EscolhaTela::relogio = nullptr;
    Loadouts::i().herois.clear();
  }

  // Builds a shown screen at a fixed size, with the current manual time as the moment the room
  // arrived. The returned reference stays valid when more screens are made, because the vector
  // holds pointers and only those move. The screen is rebuilt once by hand, since no timer will do
  // it.
  EscolhaTela& criar(Json sala, int slot = 0, std::vector<Json> chat = {}, std::function<void()> sair = {},
                     const char* lingua = "pt") {
    auto t = std::make_unique<EscolhaTela>(
        std::move(sala), slot, [this](const Json& m) { enviados.push_back(m); }, relogio.agora, std::move(chat), std::move(sair));
    t->setLocale(QLocale(QString::fromLatin1(lingua)));
    t->resize(1280, 720);
    t->show();
    t->reconstruir();
    telas.push_back(std::move(t));
    return *telas.back();
  }
  std::vector<std::string> tipos() const {
    std::vector<std::string> r;
    for (const auto& m : enviados) r.push_back(m.value("t", std::string()));
    return r;
  }
  // Taps a hero the way a player would: the tile is scrolled into view, then clicked at its centre
  // in the coordinates of the grid area. An empty rectangle means the hero is not shown, for
  // instance because of a filter, and fails the helper before any click.
  void tocarTile(EscolhaTela& t, const QString& heroi) {
    GradeHerois* g = t.grade();
    const QRect r = g->retanguloDe(heroi);
    ASSERT_FALSE(r.isEmpty()) << heroi.toStdString();
    g->rolador()->ensureVisible(r.center().x(), r.center().y(), 0, 60);
    QTest::mouseClick(g->area(), Qt::LeftButton, {}, r.center());
  }

  RelogioManual relogio;
  std::vector<Json> enviados;
  std::vector<std::unique_ptr<EscolhaTela>> telas;
  apoio::SemAnimacoes semAnimacoes;
};

// ---- State and commands ----

TEST_F(EscolhaTelaTeste, ContagemArredondaParaCimaEFicaEntre0e999) {
  struct Caso {
    Json ate;
    qint64 decorrido;
    int esperado;
  };
  // 10000 ms minus 5200 leaves 4800, which rounds up to 5; 500 minus 2000 is negative and gives 0.
  // A missing value and a text value also give 0. The 1e300 case must reach the 999 limit without
  // first overflowing an integer.
  const std::vector<Caso> casos = {{1, 0, 1},       {0, 0, 0},          {nullptr, 0, 0}, {2'000'000, 0, 999},
                                   {10000, 5200, 5}, {"30000", 0, 0},   {500, 2000, 0},  {1e300, 0, 999}};
  for (const auto& c : casos) {
    Json s = sala5v5("livre");
    if (c.ate.is_null()) s.erase("ate_ms");
    else s["ate_ms"] = c.ate;
    auto& t = criar(s);
    relogio.agora += c.decorrido;
    EXPECT_EQ(t._segundos(), c.esperado) << c.ate.dump() << " after " << c.decorrido;
    relogio.agora -= c.decorrido;
  }
}

// In the free style a hero is taken only by a teammate's lock. An enemy's lock or a teammate's
// unlocked choice leaves the tile free, so both teams can end up with the same hero.
TEST_F(EscolhaTelaTeste, EstiloLivreSoOTimeQueTravouBloqueia) {
  Json s = sala5v5("livre");
  s["roster"][1]["heroi"] = "aegis";
  s["roster"][1]["travado"] = true;  // teammate locked
  s["roster"][6]["heroi"] = "mirel";
  s["roster"][6]["travado"] = true;  // enemy locked
  s["roster"][2]["heroi"] = "torvak";  // teammate only hovering
  // The number in the list is deliberate: a ban that is not text is read as its text form, "7",
  // instead of being dropped.
  s["bans"] = Json::array({"vex", 7});
  auto& t = criar(s);
  EXPECT_EQ(t._estadoTile("aegis"), EstadoTile::escolhido);
  EXPECT_EQ(t._estadoTile("mirel"), EstadoTile::livre);
  EXPECT_EQ(t._estadoTile("torvak"), EstadoTile::livre);
  EXPECT_EQ(t._estadoTile("vex"), EstadoTile::banido);
  EXPECT_EQ(t._bans(), (std::vector<QString>{"vex", "7"}));
  // The teammate who locked "aegis" does not block it for himself.
  auto& dele = criar(s, 1);
  EXPECT_EQ(dele._estadoTile("aegis"), EstadoTile::livre);
}

// In a draft another player's hero takes the tile even when that player is an enemy and has not
// locked it. A suggestion reserves nothing.
TEST_F(EscolhaTelaTeste, DraftQualquerOutroComOHeroiBloqueiaSugestaoNao) {
  Json s = sala5v5("draft");
  s["draft"] = {{"acao", "pick"}, {"slots", {5}}, {"time", 1}};
  s["roster"][7]["heroi"] = "aegis";  // enemy, not locked
  s["roster"][3]["sugestao"] = "mirel";
  auto& t = criar(s);
  EXPECT_EQ(t._estadoTile("aegis"), EstadoTile::escolhido);
  EXPECT_EQ(t._estadoTile("mirel"), EstadoTile::livre);
}

// The permitted list limits picks, not bans: while banning, "mirel" is free although only "aegis"
// is permitted. When the action turns to pick it becomes blocked. "vex" is both banned and not
// permitted, and the ban is the state that shows.
TEST_F(EscolhaTelaTeste, DraftPermitidosLivresNoBanBloqueadosNoPick) {
  Json s = sala5v5("draft");
  s["herois_permitidos"] = {"aegis"};
  s["draft"] = {{"acao", "ban"}, {"slots", {0}}, {"time", 0}};
  s["bans"] = {"vex"};
  s["roster"][6]["heroi"] = "kiro";
  auto& t = criar(s);
  for (const auto& h : herois::tabelaHerois) {
    const QString id = QString::fromUtf8(h.id.data(), h.id.size());
    const EstadoTile esperado = id == "vex" ? EstadoTile::banido : id == "kiro" ? EstadoTile::escolhido : EstadoTile::livre;
    EXPECT_EQ(t._estadoTile(id), esperado) << h.id;
  }
  s["draft"]["acao"] = "pick";
  // The same screen receives the changed room, so the states must follow the new turn without the
  // screen being made again.
  t.definir(s, 0, relogio.agora, {});
  EXPECT_EQ(t._estadoTile("aegis"), EstadoTile::livre);
  EXPECT_EQ(t._estadoTile("mirel"), EstadoTile::bloqueado);
  EXPECT_EQ(t._estadoTile("vex"), EstadoTile::banido);
}

TEST_F(EscolhaTelaTeste, SugerirSoQuandoMudaENadaDepoisDeTerHeroi) {
  Json s = sala5v5("draft");
  // The turn belongs to rival slot 6, so a tap here cannot be a pick and goes out as a suggestion.
  s["draft"] = {{"acao", "pick"}, {"slots", {6}}, {"time", 1}};
  auto& t = criar(s);
  tocarTile(t, "aegis");
  tocarTile(t, "aegis");
  EXPECT_EQ(enviados.size(), 1u);
  tocarTile(t, "mirel");
  tocarTile(t, "aegis");
  // The repeat check looks at the last suggestion alone. Tapping aegis, aegis, mirel, aegis sends
  // three messages: the second is dropped, but the last is sent because mirel came in between.
  ASSERT_EQ(enviados.size(), 3u);
  EXPECT_EQ(enviados[0], (Json{{"t", "sugerir"}, {"heroi", "aegis"}}));
  EXPECT_EQ(enviados[1], (Json{{"t", "sugerir"}, {"heroi", "mirel"}}));
  EXPECT_EQ(enviados[2], (Json{{"t", "sugerir"}, {"heroi", "aegis"}}));
  // Once the own map has a hero, taps only move the selection.
  s["roster"][0]["heroi"] = "torvak";
  t.definir(s, 0, relogio.agora, {});
  EXPECT_EQ(t.selecionado(), QString("torvak"));
  tocarTile(t, "kiro");
  EXPECT_EQ(enviados.size(), 3u);
  EXPECT_EQ(t.selecionado(), QString("kiro"));
}

// Unlike suggestions, the free style sends a choice on each tap, even for the same hero. With
// random heroes, or a style the screen does not know, a tap moves the selection and sends nothing.
TEST_F(EscolhaTelaTeste, LivreEscolheACadaToqueAleatoriaNaoEnvia) {
  auto& livre = criar(sala5v5("livre"));
  tocarTile(livre, "aegis");
  tocarTile(livre, "aegis");
  EXPECT_EQ(tipos(), (std::vector<std::string>{"escolher", "escolher"}));
  enviados.clear();
  Json travado = sala5v5("livre");
  travado["roster"][0]["heroi"] = "aegis";
  travado["roster"][0]["travado"] = true;
  livre.definir(travado, 0, relogio.agora, {});
  EXPECT_EQ(livre.selecionado(), QString("aegis"));
  for (const char* estilo : {"aleatoria", "outra"}) {
    auto& t = criar(sala5v5(estilo));
    tocarTile(t, "mirel");
    EXPECT_EQ(t.selecionado(), QString("mirel"));
    EXPECT_FALSE(t.rodape().habilitado) << estilo;
  }
  EXPECT_TRUE(enviados.empty());
}

// A ban needs an explicit tap. The focused hero, which is enough to lock a pick, does not enable
// this button, and pressing it while it is off sends nothing.
TEST_F(EscolhaTelaTeste, BanSoComHeroiTocado) {
  Json s = sala5v5("draft");
  s["draft"] = {{"acao", "ban"}, {"slots", {0}}, {"time", 0}, {"total", 4}};
  auto& t = criar(s);
  EXPECT_TRUE(t.rodape().banir);
  EXPECT_FALSE(t.botao()->ativo());
  apoio::tocar(t.botao());
  EXPECT_TRUE(enviados.empty());
  tocarTile(t, "mirel");
  // Drops anything the tap on the tile itself sent, so the next check sees the ban message alone.
  enviados.clear();
  ASSERT_TRUE(t.botao()->ativo());
  apoio::tocar(t.botao());
  EXPECT_EQ(enviados, (std::vector<Json>{{{"t", "ban"}, {"heroi", "mirel"}}}));
}

TEST_F(EscolhaTelaTeste, TravarSemToqueLevaOHeroiFocado) {
  // With nothing tapped and no own hero the enabled button locks the focused hero.
  auto& t = criar(sala5v5("livre"));
  EXPECT_EQ(t.foco(), "aegis");
  ASSERT_TRUE(t.botao()->ativo());
  apoio::tocar(t.botao());
  EXPECT_EQ(enviados, (std::vector<Json>{{{"t", "travar"}, {"heroi", "aegis"}}}));
  enviados.clear();
  Json s = sala5v5("livre");
  s["herois_permitidos"] = {"vex", "mirel"};
  s["bans"] = {"vex"};
  // "vex" is permitted but banned, so the focus skips it and lands on "mirel", and the button
  // locks that hero rather than the usual "aegis".
  auto& p = criar(s);
  EXPECT_EQ(p.foco(), "mirel");
  apoio::tocar(p.botao());
  EXPECT_EQ(enviados, (std::vector<Json>{{{"t", "travar"}, {"heroi", "mirel"}}}));
}

TEST_F(EscolhaTelaTeste, LoadoutUmaVezPorHeroiERessSoLiberada) {
  // The room releases only "assalto", so the "arcana" saved for aegis is held back together with
  // its talent. The set of mirel uses the released one but has no talent and no fourth skill.
  Loadouts::i().herois["aegis"] = {
      .ativo = "a", .conjuntos = {{.id = "a", .centelha = "clarao", .ress = "arcana", .talento = "t1", .quarta = "s3"}}};
  Loadouts::i().herois["mirel"] = {.ativo = "m", .conjuntos = {{.id = "m", .centelha = "cura", .ress = "assalto"}}};
  Json s = sala5v5("livre");
  s["ressonancias"] = {"assalto"};
  s["taticas"] = true;
  s["roster"][0]["heroi"] = "aegis";
  s["roster"][0]["travado"] = true;
  auto& t = criar(s);
  // The event loop is given a moment before the messages are counted, so sends that are queued
  // rather than made at once are included.
  apoio::girar(5ms);
  EXPECT_EQ(enviados, (std::vector<Json>{{{"t", "spell"}, {"id", "clarao"}}, {{"t", "quarta"}, {"k", "s3"}}}));
  // Unlocked and locked again with the same hero: nothing more.
  Json solto = s;
  solto["roster"][0]["travado"] = false;
  t.definir(solto, 0, relogio.agora, {});
  EXPECT_EQ(t.preparoVista()->isVisible(), false);
  t.definir(s, 0, relogio.agora, {});
  apoio::girar(5ms);
  // The count stays at 2 through unlock and relock, which shows that the memory of sent sets is
  // tied to the hero and not to the lock.
  EXPECT_EQ(enviados.size(), 2u);
  // A new hero gets its own set once.
  s["roster"][0]["heroi"] = "mirel";
  t.definir(s, 0, relogio.agora, {});
  t.reconstruir();
  apoio::girar(5ms);
  ASSERT_EQ(enviados.size(), 4u);
  EXPECT_EQ(enviados[2], (Json{{"t", "spell"}, {"id", "cura"}}));
  // A missing talent is sent as an explicit null instead of being left out, and the empty fourth
  // skill produces no message at all, so mirel adds exactly two.
  EXPECT_EQ(enviados[3], (Json{{"t", "ress"}, {"id", "assalto"}, {"talento", nullptr}}));
  EXPECT_TRUE(t.preparoVista()->isVisible());
  EXPECT_FALSE(t.selecao()->isVisible());
}

TEST_F(EscolhaTelaTeste, PreparoSegueOEstilo) {
  struct Caso {
    const char* estilo;
    bool heroi, travado, draft, vez;
    bool esperado;
  };
  // The free style needs a hero and a lock; the random style needs only the hero. In a draft a
  // locked hero is not enough while the own slot is still in the turn: the phase starts once the
  // turn passes to slot 5 or the draft map is gone. An unknown style behaves like the free one
  // here.
  const std::vector<Caso> casos = {
      {"livre", true, false, false, false, false}, {"livre", true, true, false, false, true},
      {"aleatoria", true, false, false, false, true}, {"aleatoria", false, false, false, false, false},
      {"draft", true, true, true, true, false},     {"draft", true, true, true, false, true},
      {"draft", true, true, false, false, true},    {"outra", true, true, false, false, true},
  };
  for (const auto& c : casos) {
    Json s = sala5v5(c.estilo);
    if (c.heroi) s["roster"][0]["heroi"] = "aegis";
    if (c.travado) s["roster"][0]["travado"] = true;
    if (c.draft) s["draft"] = {{"acao", "pick"}, {"slots", c.vez ? Json::array({0}) : Json::array({5})}, {"time", 0}};
    auto& t = criar(s);
    EXPECT_EQ(t._preparo(), c.esperado) << c.estilo << c.heroi << c.travado << c.draft << c.vez;
  }
  // Without an own map there is no loadout phase.
  Json s = sala5v5("aleatoria");
  s["roster"][0]["heroi"] = "aegis";
  // Slot 42 is not in the roster, so the hero set on slot 0 belongs to someone else.
  EXPECT_FALSE(criar(s, 42)._preparo());
}

TEST_F(EscolhaTelaTeste, CamposDeTipoErradoValemComoAusentes) {
  // Each field holds a JSON type the screen does not expect, such as an object for the bans and
  // text for the time. Each must fall back as if it were absent: free style, empty roster, no
  // draft, both resonances released and 0 seconds.
  Json s = {{"escolha", 3}, {"roster", "x"}, {"bans", {{"a", 1}}}, {"draft", "pick"}, {"ressonancias", 5}, {"ate_ms", "9"}};
  auto& t = criar(s);
  EXPECT_EQ(t._modoEscolha(), "livre");
  EXPECT_TRUE(t._roster().empty());
  EXPECT_FALSE(t._draft());
  EXPECT_EQ(t._ressonanciasLiberadas(), (std::vector<QString>{"assalto", "arcana"}));
  EXPECT_EQ(t._segundos(), 0);
  EXPECT_EQ(t.foco(), "aegis");
}

TEST_F(EscolhaTelaTeste, SomDaEscolhaNaEntradaEAnteriorNaSaida) {
  // The sound context is shared by the whole process, so the test sets a known one first and
  // checks that the screen's destructor brings back that one and not a fixed default. The inner
  // block exists to run that destructor before the check.
  [[maybe_unused]] auto a = Som::trocarContexto(ContextoSom::loja);
  {
    auto t = std::make_unique<EscolhaTela>(sala5v5("livre"), 0, [](const Json&) {}, relogio.agora, std::vector<Json>{});
    EXPECT_EQ(Som::contexto(), ContextoSom::escolha);
  }
  EXPECT_EQ(Som::contexto(), ContextoSom::loja);
  [[maybe_unused]] auto b = Som::trocarContexto(ContextoSom::lobby);
}

TEST_F(EscolhaTelaTeste, FalarEnviaUmaFraseAoTime) {
  auto& t = criar(sala5v5("livre"));
  t._falar("vou_meio");
  // The phrase travels as its id, not as text, which lets each receiver show it in its own
  // language.
  EXPECT_EQ(enviados, (std::vector<Json>{{{"t", "chat"}, {"canal", "time"}, {"frase", "vou_meio"}}}));
}

// ---- Layout ----

TEST_F(EscolhaTelaTeste, TitulosSubtitulosEBotaoPorVez) {
  struct Caso {
    std::string nome;
    Json sala;
    QString titulo;
    std::optional<QString> subtitulo;
    // Compared only when there is a subtitle; the rows without one carry 0, which is not an
    // expected colour.
    QRgb cor;
    QString botao;
    bool habilitado;
  };
  Json banMeu = sala5v5("draft");
  banMeu["draft"] = {{"acao", "ban"}, {"slots", {0}}, {"time", 0}, {"total", 4}};
  Json pickMeu = sala5v5("draft");
  pickMeu["draft"] = {{"acao", "pick"}, {"slots", {0}}, {"time", 0}};
  Json rivais = sala5v5("draft");
  rivais["draft"] = {{"acao", "pick"}, {"slots", {5, 6}}, {"time", 1}};
  Json aliados = sala5v5("draft");
  aliados["draft"] = {{"acao", "ban"}, {"slots", {1}}, {"time", 0}};
  Json travado = sala5v5("livre");
  travado["roster"][0]["heroi"] = "mirel";
  travado["roster"][0]["travado"] = true;
  // An own ban starts with the button off because nothing was tapped, while an own pick starts
  // with it on because the focused hero can be locked. A draft room without its turn map waits,
  // with no subtitle.
  const std::vector<Caso> casos = {
      {"ban meu", banMeu, "ESCOLHA QUEM BANIR", "Sua vez de banir", tema::cores::acento, "BANIR", false},
      {"pick meu", pickMeu, "SELECIONE SEU CAMPEÃO", "Sua vez de escolher!", tema::cores::acento, "CONFIRMAR", true},
      {"rivais", rivais, "SELECIONE SEU CAMPEÃO", "O time adversário está escolhendo", tema::cores::rosa, "AGUARDANDO…", false},
      {"aliados", aliados, "ESCOLHA QUEM BANIR", "Seu time está escolhendo", tema::cores::ouro, "AGUARDANDO…", false},
      {"aleatoria", sala5v5("aleatoria"), "HERÓIS SORTEADOS", std::nullopt, 0, "AGUARDANDO…", false},
      {"livre", sala5v5("livre"), "SELECIONE SEU CAMPEÃO", std::nullopt, 0, "CONFIRMAR", true},
      {"draft sem mapa", sala5v5("draft"), "SELECIONE SEU CAMPEÃO", std::nullopt, 0, "AGUARDANDO…", false},
      {"travado", travado, "SELECIONE SEU CAMPEÃO", std::nullopt, 0, "CONFIRMADO", false},
  };
  for (const auto& c : casos) {
    auto& t = criar(c.sala);
    const auto topo = t.topo();
    EXPECT_EQ(topo.titulo, c.titulo) << c.nome;
    EXPECT_EQ(topo.subtitulo, c.subtitulo) << c.nome;
    if (c.subtitulo) {
      EXPECT_EQ(topo.cor.rgba(), c.cor) << c.nome;
    }
    EXPECT_EQ(t.botao()->textoRotulo(), c.botao) << c.nome;
    EXPECT_EQ(t.botao()->ativo(), c.habilitado) << c.nome;
  }
}

TEST_F(EscolhaTelaTeste, LinhaDeBans) {
  struct Caso {
    bool draft, total;
    int bans;
    bool mostra;
    int k;
  };
  // With a total of 6, 0 or 1 bans give 2 slots and 3 or 4 bans give 4. Without a total, 1 ban in
  // a draft gives 1 slot. Outside a draft the row is hidden when empty but appears, with 4 slots,
  // when the room carries 3 bans.
  for (const auto& c : std::vector<Caso>{{false, false, 0, false, 0}, {true, true, 0, true, 2}, {true, true, 1, true, 2},
                                         {true, false, 1, true, 1},  {true, true, 3, true, 4}, {true, true, 4, true, 4},
                                         {false, false, 3, true, 4}}) {
    Json s = sala5v5(c.draft ? "draft" : "livre");
    if (c.draft) s["draft"] = {{"acao", "pick"}, {"slots", {5}}, {"time", 1}};
    if (c.total) s["draft"]["total"] = 6;
    Json b = Json::array();
    for (int i = 0; i < c.bans; ++i) b.push_back(std::string(herois::tabelaHerois[10 + i].id));
    s["bans"] = b;
    auto& t = criar(s);
    EXPECT_EQ(t.mostraBans(), c.mostra) << c.bans;
    EXPECT_EQ(t.slotsBans(), c.k) << c.bans;
  }
}

TEST_F(EscolhaTelaTeste, LarguraDasColunasEContagemOuroOuVermelha) {
  // The middle case is 18 per cent of the width: 1000 gives 180. The same share would be 90 for
  // 500 and 252 for 1400, so the outer cases show the column held at 116 and at 210.
  EXPECT_EQ(EscolhaTela::larguraColuna(500), 116);
  EXPECT_EQ(EscolhaTela::larguraColuna(1000), 180);
  EXPECT_EQ(EscolhaTela::larguraColuna(1400), 210);
  // Counts gold and red pixels in the countdown. The top bar is found by its height of 40 among
  // the direct children, so a change of that height breaks the search. The pair of -1 then makes
  // the checks below fail instead of passing on an empty count.
  auto corDaContagem = [&](int segundos) {
    Json s = sala5v5("livre");
    s["ate_ms"] = segundos * 1000;
    auto& t = criar(s);
    QWidget* barra = nullptr;
    for (QWidget* w : t.selecao()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->height() == 40) barra = w;
    if (!barra) return std::pair{-1, -1};
    const QImage img = barra->grab().toImage();
    int ouro = 0, vermelho = 0;
    // Only the last 56 columns of pixels are read, so gold used elsewhere in the bar does not
    // count.
    for (int x = img.width() - 56; x < img.width(); ++x)
      for (int y = 0; y < img.height(); ++y) {
        const QColor c = img.pixelColor(x, y);
        // Gold needs green above 150 and red needs it below 120, so one pixel cannot count as
        // both, and blended edge pixels in between count as neither.
        if (c.red() > 200 && c.green() > 150 && c.blue() < 140) ++ouro;
        if (c.red() > 200 && c.green() < 120 && c.blue() < 120) ++vermelho;
      }
    return std::pair{ouro, vermelho};
  };
  // The colour changes between 6 and 5 seconds. No time passes on the manual clock, so the screen
  // shows exactly the number given.
  const auto [o6, v6] = corDaContagem(6);
  EXPECT_GT(o6, 20);
  EXPECT_EQ(v6, 0);
  const auto [o5, v5] = corDaContagem(5);
  EXPECT_GT(v5, 20);
  EXPECT_EQ(o5, 0);
}

TEST_F(EscolhaTelaTeste, DicaDaSkillTerminaNaRotaDoHeroiEToqueNaoEnvia) {
  auto& t = criar(sala5v5("livre"));
  apoio::OuvidoSom som;
  const auto& guia = guia_heroi::guiaDoHeroi(herois::heroiPorId("aegis"));
  for (int i = 0; i < 4; ++i) {
    const QString dica = t.skill(i)->params().dica;
    EXPECT_TRUE(dica.endsWith(QString::fromStdString(guia.rota.pt))) << dica.toStdString();
    // Two line breaks mean three lines, the last of which ends with the hero's route text from the
    // guide.
    EXPECT_EQ(dica.count('\n'), 2);
    apoio::tocar(t.skill(i));
  }
  EXPECT_EQ(som.toques(), 4);  // one tap sound each, nothing else
  EXPECT_EQ(t.skill(3)->objectName(), "previa-skill-ult");
  EXPECT_TRUE(enviados.empty());
  // The painted difficulty dots have their own accessibility label.
  QWidget* previa = t.findChild<QWidget*>("previa-heroi");
  ASSERT_NE(previa, nullptr);
  // Painting the preview first gives anything that is placed while painting its final state before
  // the label is looked up.
  previa->grab();
  QWidget* dificuldade = previa->findChild<QWidget*>("previa-dificuldade");
  ASSERT_NE(dificuldade, nullptr);
  // The label is expected to speak of 1 to 3 dots even if the table held a value outside that
  // range.
  const int n = std::clamp(herois::heroiPorId("aegis").dificuldade, 1, 3);
  EXPECT_EQ(dificuldade->accessibleName(), Textos("pt").t("es_dificuldade", {{"n", QString::number(n)}}));
  EXPECT_FALSE(dificuldade->isHidden());
}

TEST_F(EscolhaTelaTeste, FundoSemArteFicaSoComGradienteEArcos) {
  EXPECT_FALSE(FundoEscolha::arquivoDe("aegis", std::nullopt));
  // An id or a skin with path characters yields no file, so room data cannot steer the lookup to
  // another folder.
  EXPECT_FALSE(FundoEscolha::arquivoDe("../x", QString("a/b")));
  auto& t = criar(sala5v5("livre"));
  EXPECT_FALSE(t.fundo()->arquivo());
  EXPECT_EQ(t.cenario()->params().arte, QString::fromLatin1(FundoEscolha::caminho));
  EXPECT_DOUBLE_EQ(t.cenario()->params().profundidade, 0.9);
}

// Without an exit callback the back button does not exist at all, rather than being shown switched
// off. criar() passes an empty function by default, which counts as no exit.
TEST_F(EscolhaTelaTeste, VoltarSoComSaida) {
  int saidas = 0;
  auto& sem = criar(sala5v5("livre"));
  EXPECT_EQ(sem.voltar(), nullptr);
  auto& com = criar(sala5v5("livre"), 0, {}, [&] { ++saidas; });
  ASSERT_NE(com.voltar(), nullptr);
  apoio::tocar(com.voltar());
  EXPECT_EQ(saidas, 1);
}

// The 250 ms update keeps every widget, the search text and the scroll position.
TEST_F(EscolhaTelaTeste, AtualizacaoPeriodicaNaoRecriaNada) {
  auto& t = criar(sala5v5("livre"));
  // The small size makes the filtered grid taller than its view. The assertion on the scroll range
  // below makes sure that position 40 can really be reached, otherwise the final check would prove
  // nothing.
  t.resize(700, 420);
  t.grade()->alternarBusca();
  t.grade()->campo()->editor()->setText("a");
  // Setting text from code does not emit textEdited in Qt, so the signal is sent by hand to make
  // the grid filter as if someone had typed.
  emit t.grade()->campo()->editor()->textEdited("a");
  apoio::girar(5ms);
  ASSERT_GT(t.grade()->rolagemMaxima(), 40);
  t.grade()->rolador()->verticalScrollBar()->setValue(40);
  const auto antes = t.findChildren<QWidget*>();
  GradeHerois* grade = t.grade();
  for (int i = 0; i < 8; ++i) {
    relogio.agora += 250;
    t.reconstruir();
  }
  apoio::girar(5ms);
  // Compares the pointers and their order, so a widget deleted and made again would be noticed
  // even if it looked the same.
  EXPECT_EQ(t.findChildren<QWidget*>(), antes);
  EXPECT_EQ(t.grade(), grade);
  EXPECT_EQ(grade->campo()->editor()->text(), "a");
  EXPECT_EQ(t.busca(), "a");
  EXPECT_EQ(grade->rolagem(), 40);
  EXPECT_TRUE(grade->buscando());
}

// ---- Grid ----

TEST(GradeHerois, ColunasBuscaERolagem) {
  // One column is 66 wide and a second does not fit in 100. The count grows with the width up to
  // 15 at 1000, and 20 is what a width of 2000 gives.
  EXPECT_EQ(GradeHerois::colunasPara(100), 1);
  EXPECT_EQ(GradeHerois::larguraGrade(1), 66);
  EXPECT_EQ(GradeHerois::colunasPara(1000), 15);
  EXPECT_EQ(GradeHerois::colunasPara(2000), 20);
  std::vector<const HeroiDef*> todos;
  for (const auto& h : herois::tabelaHerois) todos.push_back(&h);
  const auto sol = GradeHerois::visiveis(todos, std::nullopt, "sol");
  ASSERT_FALSE(sol.empty());
  EXPECT_EQ(sol.front()->id, "aegis");
  // A search of blanks counts as no search and shows every hero. The next line finds a hero by its
  // Japanese name, so the search is not tied to the language of the screen.
  EXPECT_EQ(GradeHerois::visiveis(todos, std::nullopt, "   ").size(), todos.size());
  EXPECT_EQ(GradeHerois::visiveis(todos, std::nullopt, "イージス").front()->id, "aegis");
  // Row 10 of a 3-row view (240 high) at offset 0 comes to the bottom; row 0 then goes to 3.
  const double embaixo = GradeHerois::alvoRolagem(10 * 5, 5, 240, 0, 5000);
  // Rows are 80 apart after a margin of 3 and a tile is 76 high, so row 10 ends at 879, and 879
  // minus the view of 240 gives 639.
  EXPECT_EQ(embaixo, 10 * 80 + 3 + 76 - 240);
  EXPECT_EQ(GradeHerois::alvoRolagem(0, 5, 240, embaixo, 5000), 3);
  // With no scroll range the target is held at 0 instead of the margin of 3. In the next case
  // index 6 is in row 1, spanning 83 to 159, already in view, so the offset does not move.
  EXPECT_EQ(GradeHerois::alvoRolagem(0, 5, 240, 100, 0), 0);
  EXPECT_EQ(GradeHerois::alvoRolagem(6, 5, 240, 0, 5000), 0);
}

TEST_F(EscolhaTelaTeste, GradeRolaAteOFocoSoQuandoAChaveMuda) {
  Json s = sala5v5("livre");
  auto& t = criar(s);
  t.resize(700, 420);
  t.reconstruir();
  GradeHerois* g = t.grade();
  const int c = g->colunas();
  ASSERT_GE(c, 1);
  // The last of the 50 heroes sits in the bottom row, so bringing it into focus has to scroll.
  const QString ultimo = QString::fromUtf8(herois::tabelaHerois[49].id.data());
  s["roster"][0]["heroi"] = ultimo.toStdString();  // the server assigns the focus
  t.definir(s, 0, relogio.agora, {});
  apoio::girar(5ms);
  const double h = g->rolador()->viewport()->height();
  const int linha = 49 / c;
  // The row is aligned with the bottom of the view, limited to the end of the scroll range. The
  // column count is read from the grid, so the check holds for whatever width the grid got.
  EXPECT_EQ(g->rolagem(), std::min(g->rolagemMaxima(), linha * 80 + 3 + 76 - h));
  // Rebuilding with an unchanged focus must not start another scroll. Otherwise each periodic
  // refresh would pull the grid back while the player is scrolling it.
  const int rolagens = g->rolagensAnimadas();
  for (int i = 0; i < 4; ++i) t.reconstruir();
  apoio::girar(5ms);
  EXPECT_EQ(g->rolagensAnimadas(), rolagens);
  t._tocarHeroi("aegis");  // a focus on row 0 scrolls back to the top margin
  apoio::girar(5ms);
  EXPECT_EQ(g->rolagem(), 3);
}

TEST_F(EscolhaTelaTeste, FiltrosSemResultadoEFocoForaDoFiltroLimpa) {
  auto& t = criar(sala5v5("livre"));
  GradeHerois* g = t.grade();
  // Clicks 10 pixels inside the sixth entry, using the position the strip reports, so the test
  // does not depend on the widths of the labels.
  QTest::mouseClick(g->faixa(), Qt::LeftButton, {}, QPoint(int(g->faixa()->entradas()[5].x + 10), 20));  // marksman
  EXPECT_EQ(t.papel(), QString("atirador"));
  g->alternarBusca();
  g->campo()->editor()->setText("zzzz");
  emit g->campo()->editor()->textEdited("zzzz");
  EXPECT_TRUE(g->mostrados().empty());
  EXPECT_TRUE(g->vazio()->isVisible());
  EXPECT_EQ(g->vazio()->texto(), "Nenhum campeão com esse nome.");
  EXPECT_EQ(g->botaoBusca()->corGlifo().rgba(), tema::cores::acento);
  // The server assigns a guardian: both filters clear.
  Json s = sala5v5("livre");
  s["roster"][0]["heroi"] = "torvak";
  // Guards the test's own premise: if torvak were a marksman, the role filter would already show
  // him and would have no reason to clear.
  ASSERT_NE(herois::heroiPorId("torvak").papel, Papel::atirador);
  t.definir(s, 0, relogio.agora, {});
  apoio::girar(5ms);
  EXPECT_EQ(t.papel(), std::nullopt);
  EXPECT_EQ(t.busca(), "");
  EXPECT_EQ(g->campo()->editor()->text(), "");
  EXPECT_EQ(g->mostrados().size(), 50u);
}

TEST_F(EscolhaTelaTeste, FaixaCompactaEDicaQueVira) {
  auto& t = criar(sala5v5("livre"));
  FaixaFiltros* f = t.grade()->faixa();
  // At 900 the full labels fit and there is nothing to scroll, so the hint and its accessibility
  // label are both absent.
  f->resize(900, 44);
  EXPECT_FALSE(f->compacto());
  EXPECT_FALSE(f->rola());
  EXPECT_EQ(f->dica(), std::nullopt);
  EXPECT_TRUE(f->dicaAcessivel()->isHidden());
  f->resize(200, 44);
  EXPECT_TRUE(f->compacto());
  ASSERT_TRUE(f->rola());
  EXPECT_EQ(f->dica(), Gx::avancar);
  // The hint's accessibility label, over the hint at the right edge; it takes no taps.
  EXPECT_FALSE(f->dicaAcessivel()->isHidden());
  EXPECT_EQ(f->dicaAcessivel()->accessibleName(), Textos("pt").t("es_mais_funcoes"));
  // The 14 pixel hint sits 2 pixels from the right edge, 200 - 14 - 2 = 184, and is centred in the
  // height, (44 - 14) / 2 = 15.
  EXPECT_EQ(f->dicaAcessivel()->geometry(), QRect(184, 15, 14, 14));
  EXPECT_TRUE(f->dicaAcessivel()->testAttribute(Qt::WA_TransparentForMouseEvents));
  // The huge target stops at the end of the strip, where the hint turns round to point back.
  f->rolarPara(1e6);
  EXPECT_EQ(f->dica(), Gx::voltar);
  // Even in the compact form each filter stays at least 44 wide, so it remains easy to tap.
  for (const auto& e : f->entradas()) EXPECT_GE(e.largura, 44);
}

TEST_F(EscolhaTelaTeste, TileBloqueadoSoTocavelQuandoFocado) {
  Json s = sala5v5("draft");
  s["herois_permitidos"] = {"aegis"};
  s["draft"] = {{"acao", "pick"}, {"slots", {5}}, {"time", 1}};
  auto& t = criar(s);
  tocarTile(t, "mirel");
  // A tap on a blocked tile that is not in focus neither moves the selection nor sends a
  // suggestion, although the rival's turn would otherwise allow one.
  EXPECT_EQ(t.selecionado(), std::nullopt);
  EXPECT_TRUE(enviados.empty());
  // "mirel" assigned by the server becomes the focus and can be tapped again.
  s["roster"][0]["heroi"] = "mirel";
  t.definir(s, 0, relogio.agora, {});
  EXPECT_EQ(t._estadoTile("mirel"), EstadoTile::bloqueado);
  // "kiro" is blocked as well and is not the focus, so the selection stays on mirel.
  tocarTile(t, "kiro");
  EXPECT_EQ(t.selecionado(), QString("mirel"));
  tocarTile(t, "mirel");
  EXPECT_EQ(t.selecionado(), QString("mirel"));
  EXPECT_EQ(t.foco(), "mirel");
}

TEST_F(EscolhaTelaTeste, TilesSaoBotoesAcessiveis) {
  Json s = sala5v5("livre");
  s["bans"] = {"vex"};
  auto& t = criar(s);
  QAccessibleInterface* no = QAccessible::queryAccessibleInterface(t.grade()->area());
  ASSERT_NE(no, nullptr);
  // The area paints its tiles itself and offers them to accessibility as virtual children. With no
  // filter on they follow the hero table, which is why the table index found below also serves as
  // the child index.
  ASSERT_EQ(no->childCount(), 50);
  int indiceAegis = -1, vex = -1;
  for (int i = 0; i < 50; ++i) {
    if (herois::tabelaHerois[i].id == "aegis") indiceAegis = i;
    if (herois::tabelaHerois[i].id == "vex") vex = i;
  }
  QAccessibleInterface* aegis = no->child(indiceAegis);
  EXPECT_EQ(aegis->text(QAccessible::Name), "Aegis Sol");
  // Nothing was tapped; aegis is reported as selected because it is the default focus.
  EXPECT_TRUE(aegis->state().selected);
  EXPECT_FALSE(aegis->state().disabled);
  EXPECT_EQ(aegis->role(), QAccessible::Button);
  EXPECT_TRUE(no->child(vex)->text(QAccessible::Name).endsWith(", Banido"));
  EXPECT_TRUE(no->child(vex)->state().disabled);
}

TEST(IconeTile, HeroiDesconhecidoEFormaCinza) {
  EXPECT_EQ(IconeTile::cor("nao_existe").rgba(), tema::cores::borda);
  EXPECT_EQ(IconeTile::inicial("nao_existe"), "?");
  EXPECT_EQ(IconeTile::inicial("aegis"), "A");
  QImage img(2, 1, QImage::Format_ARGB32);
  img.setPixel(0, 0, qRgba(100, 200, 50, 128));
  img.setPixel(1, 0, qRgba(255, 0, 0, 255));
  const QImage c = IconeTile::cinzaDe(img);
  // The weights give 30 + 100 + 5 = 135. They add up to 0.9, so the grey form is also a little
  // darker than the picture. Alpha is carried over unchanged, as the 128 below shows.
  EXPECT_EQ(qRed(c.pixel(0, 0)), qRound(0.3 * 100 + 0.5 * 200 + 0.1 * 50));
  EXPECT_EQ(qAlpha(c.pixel(0, 0)), 128);
  EXPECT_EQ(qGreen(c.pixel(1, 0)), qRound(0.3 * 255));
  // The grey form is made once per picture and size.
  QImage alvo(60, 60, QImage::Format_ARGB32_Premultiplied);
  alvo.fill(Qt::black);
  QPainter p(&alvo);
  // The counter covers the whole process, so the test compares it with its value before painting.
  // The loop uses an id not painted earlier in this test; five paints may add a single grey
  // picture.
  const int antes = IconeTile::cinzasFeitos();
  for (int i = 0; i < 5; ++i) IconeTile::pintar(p, QRectF(0, 0, 60, 60), "nao_existe_2", std::nullopt, true);
  EXPECT_EQ(IconeTile::cinzasFeitos(), antes + 1);
  const QColor meio = alvo.pixelColor(5, 5);
  EXPECT_EQ(meio.red(), meio.green());
}

// ---- Columns ----

ParamsColuna coluna(std::vector<Json> jogadores, bool aliados, const std::string& modo) {
  // Builds a column as seen by slot 0 of team 0. Choices are hidden in one combination only: the
  // rival column in the free style.
  return {.jogadores = std::move(jogadores), .aliados = aliados, .ocultar = !aliados && modo == "livre",
          .meuSlot = 0, .meuTime = 0, .segundos = 12, .modo = QString::fromStdString(modo)};
}

TEST(ColunaTime, RivalNoLivreEOculto) {
  Json a = jogador(5, 1, "aegis", true);
  a["rota"] = "meio";
  Json b = jogador(6, 1, "mirel");
  const auto p = coluna({a, b}, false, "livre");
  // The locked rival shows that he is ready, but neither his portrait nor a lock, and his name is
  // replaced. The number comes from the position in the column plus one, so index 0 is "Adversário
  // 1" although the slot is 5.
  const EstadoSlot e0 = ColunaTime::estadoSlot(a, 0, p);
  EXPECT_EQ(e0.status, "Pronto");
  EXPECT_TRUE(e0.placaOculta);
  EXPECT_FALSE(e0.retrato);
  EXPECT_FALSE(e0.cadeado);
  EXPECT_EQ(e0.segundaLinha, "Meio · Adversário 1");
  const EstadoSlot e1 = ColunaTime::estadoSlot(b, 1, p);
  EXPECT_EQ(e1.status, "Selecionando…");
  EXPECT_EQ(e1.nome, "Adversário 2");
  EXPECT_EQ(e1.corStatus.rgba(), tema::cores::textoApagado);
}

TEST(ColunaTime, EstadosDoDraftEDoLivre) {
  Json rival = jogador(5, 1);
  rival["sugestao"] = "kiro";
  auto p = coluna({rival}, false, "draft");
  // Puts the rival in the current turn. In a draft his suggestion may be seen, so the portrait
  // appears, but faded because it is not a choice yet.
  p.daVez = {5};
  auto e = ColunaTime::estadoSlot(rival, 0, p);
  EXPECT_EQ(e.status, "Próximo…");
  EXPECT_EQ(e.corStatus.rgba(), tema::cores::rosa);
  EXPECT_EQ(e.retrato, QString("kiro"));
  EXPECT_TRUE(e.apagado);
  Json eu = jogador(0, 0);
  auto pe = coluna({eu}, true, "draft");
  pe.daVez = {0};
  e = ColunaTime::estadoSlot(eu, 0, pe);
  EXPECT_EQ(e.status, "Selecionando…");
  EXPECT_EQ(e.corStatus.rgba(), tema::cores::ouro);
  EXPECT_TRUE(e.destaque && e.ativo);
  // Free style: own slot before and after the lock; a bot with a lane.
  auto pl = coluna({eu}, true, "livre");
  // The own portrait goes through three steps: none without a hero, faded once chosen, and full
  // with a lock when locked.
  EXPECT_FALSE(ColunaTime::estadoSlot(eu, 0, pl).retrato);
  eu["heroi"] = "aegis";
  EXPECT_TRUE(ColunaTime::estadoSlot(eu, 0, pl).apagado);
  eu["travado"] = true;
  eu["skin"] = "../x";
  e = ColunaTime::estadoSlot(eu, 0, pl);
  EXPECT_EQ(e.status, "Aegis Sol");
  EXPECT_FALSE(e.apagado);
  EXPECT_TRUE(e.cadeado);
  EXPECT_EQ(e.skin, std::nullopt);  // an unsafe skin id never enters an art path
  Json bot = jogador(2, 0, "mirel");
  bot["bot"] = true;
  bot["nome"] = "Robo";
  bot["rota"] = "meio";
  // The line joins lane, name and bot mark in that order. The bot has a hero without a lock, which
  // reads as suggesting. Changing the language later changes the mark from IA to AI but leaves the
  // player's name alone.
  EXPECT_EQ(ColunaTime::estadoSlot(bot, 1, pl).segundaLinha, "Meio · Robo · IA");
  EXPECT_EQ(ColunaTime::estadoSlot(bot, 1, pl).status, "Sugerindo…");
  pl.lingua = "en";
  EXPECT_EQ(ColunaTime::estadoSlot(bot, 1, pl).nome, "Robo · AI");
}

TEST(ColunaTime, AlturaDosSlots) {
  // Five slots of 55.2 take 276 of the 300, leaving 24 between them. A short column stops at 40
  // per slot and a tall one at 66. Zero players must also give 66 and not divide by zero.
  EXPECT_NEAR(ColunaTime::alturaSlot(300, 5), 55.2, 1e-9);
  EXPECT_EQ(ColunaTime::alturaSlot(150, 5), 40);
  EXPECT_EQ(ColunaTime::alturaSlot(400, 1), 66);
  EXPECT_EQ(ColunaTime::alturaSlot(400, 0), 66);
}

TEST(ColunaTime, FalaRecenteETextoDaFala) {
  const qint64 agora = 1'700'000'000'000;
  std::vector<Json> chat = {{{"slot", 1}, {"frase", "vou_meio"}, {"em", agora - 4500}}};
  EXPECT_TRUE(escolha::falaRecente(chat, 1, agora));
  EXPECT_FALSE(escolha::falaRecente(chat, 1, agora + 1));
  chat.push_back({{"slot", 2}, {"txt", "oi"}, {"em", agora}});
  // The newer line belongs to slot 2 and must not hide the one from slot 1, so the search goes by
  // slot and does not stop at the end of the list.
  EXPECT_TRUE(escolha::falaRecente(chat, 1, agora));
  EXPECT_FALSE(escolha::falaRecente(chat, 3, agora));
  EXPECT_EQ(escolha::textoDaFala(chat[0], "en"), "I’ll go mid");
  // An unknown phrase id or a line with neither field gives empty text instead of showing the raw
  // id. Free text comes back exactly as sent, tags included, so whoever displays it must treat it
  // as plain text.
  EXPECT_EQ(escolha::textoDaFala({{"frase", "nao_ha"}}, "pt"), "");
  EXPECT_EQ(escolha::textoDaFala({{"slot", 1}}, "pt"), "");
  EXPECT_EQ(escolha::textoDaFala({{"txt", "<b>x</b>"}}, "pt"), "<b>x</b>");
}

TEST_F(EscolhaTelaTeste, BalaoAte4500ms) {
  std::vector<Json> chat = {{{"slot", 1}, {"nome", "P1"}, {"frase", "vou_meio"}, {"em", relogio.agora}}};
  auto& t = criar(sala5v5("livre"), 0, chat);
  // Moves to the last moment the balloon is allowed, then one millisecond past it. Each step needs
  // a rebuild, because the manual clock does not trigger one.
  relogio.agora += 4500;
  t.reconstruir();
  ASSERT_NE(t.colunaAliada()->balao(1), nullptr);
  EXPECT_EQ(t.colunaAliada()->balao(1)->texto(), "Vou no meio");
  EXPECT_EQ(t.colunaAliada()->linhaChat(), "P1: Vou no meio");
  relogio.agora += 1;
  t.reconstruir();
  EXPECT_EQ(t.colunaAliada()->balao(1), nullptr);
}

TEST(ColunaTime, DezFrasesEnviamUmChat) {
  const auto frases = escolha::frasesDoSeletor();
  ASSERT_EQ(frases.size(), 10u);
  EXPECT_EQ(frases[8]->id, "boa_sorte");
  EXPECT_EQ(frases[9]->id, "vamos_juntos");
  std::vector<QString> ditas;
  int fechados = 0;
  std::unique_ptr<QWidget> painel(escolha::montarFrasesEscolha("pt", [&](const QString& f) { ditas.push_back(f); },
                                                               [&] { ++fechados; }));
  painel->resize(520, 400);
  painel->show();
  // The pattern matches the object names that begin with "frase-", so the panel's other buttons
  // are not counted as phrases.
  auto chips = painel->findChildren<ToqueVorane*>(QRegularExpression("^frase-"));
  EXPECT_EQ(chips.size(), 10);
  auto* meio = painel->findChild<ToqueVorane*>("frase-vou_meio");
  ASSERT_NE(meio, nullptr);
  apoio::tocar(meio);
  EXPECT_EQ(ditas, (std::vector<QString>{"vou_meio"}));
  EXPECT_EQ(fechados, 1);
}

// The column's chat button opens the phrases over the screen; a tap sends one and closes them,
// and the screen goes on (the panel's task is not kept by the button that started it).
TEST_F(EscolhaTelaTeste, FrasesPeloBotaoDaColunaEnviamEFecham) {
  Navegador nav;
  nav.resize(1280, 720);
  auto* tela = new EscolhaTela(sala5v5("livre"), 0, [this](const Json& m) { enviados.push_back(m); }, relogio.agora, std::vector<Json>{});
  [[maybe_unused]] auto raiz = nav.empurrar(std::make_unique<RotaPagina>(tela, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  nav.show();
  tela->reconstruir();
  // Two rounds matter here: the second shows that the column button still opens the panel after
  // the first one was closed.
  for (const char* frase : {"boa_sorte", "vou_meio"}) {
    apoio::tocar(tela->colunaAliada()->botaoFrases());
    ASSERT_TRUE(apoio::esperarAte([&] { return nav.findChild<ToqueVorane*>(QStringLiteral("frase-") + frase) != nullptr; }));
    apoio::tocar(nav.findChild<ToqueVorane*>(QStringLiteral("frase-") + frase));
    // Waits until the panel is gone from the tree. Otherwise the next round could find a chip of
    // the closing panel.
    ASSERT_TRUE(apoio::esperarAte([&] { return nav.findChild<QWidget*>(QStringLiteral("frases-escolha")) == nullptr; }));
    tela->reconstruir();
    apoio::girar(20ms);
  }
  EXPECT_EQ(enviados, (std::vector<Json>{{{"t", "chat"}, {"canal", "time"}, {"frase", "boa_sorte"}},
                                         {{"t", "chat"}, {"canal", "time"}, {"frase", "vou_meio"}}}));
}

// ---- Glass panel ----

TEST(VidroPintor, CorteZeroEFaixa) {
  QImage img(100, 50, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    VidroPintor{.cor = QColor::fromRgba(tema::cores::ouro), .corte = 0, .opacidade = 1}.paint(p, img.size());
  }
  // With no cut, the points one pixel inside each corner must be painted almost fully opaque.
  for (QPoint q : {QPoint(1, 1), QPoint(98, 1), QPoint(1, 48), QPoint(98, 48)}) EXPECT_GT(qAlpha(img.pixel(q)), 200);
  const VidroPintor com{.cor = QColor::fromRgba(tema::cores::ouro), .corte = 8, .opacidade = 0.5, .faixa = true};
  // For a height of 50 the bar starts at 3 and is 40 high, since 6 and 4 are taken off, and it is
  // 3 wide at the left edge.
  EXPECT_EQ(com.barra(QSizeF(100, 50)), QRectF(0, 3, 3, 50 - 6 - 4));
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    com.paint(p, img.size());
  }
  // The point lies inside the bar. It must have the full gold colour although the panel itself is
  // at half opacity.
  EXPECT_EQ(img.pixelColor(1, 20).rgb(), QColor::fromRgba(tema::cores::ouro).rgb());
  EXPECT_EQ(qAlpha(img.pixel(97, 1)), 0);  // the cut corner stays empty
  // An equal painter asks for no repaint and a change of ativo does, so a field that affects the
  // picture has to take part in this comparison.
  EXPECT_FALSE(com.deveRepintar(com));
  auto outro = com;
  outro.ativo = true;
  EXPECT_TRUE(outro.deveRepintar(com));
}

// ---- Pictures ----

TEST_F(EscolhaTelaTeste, Imagens) {
  Json livre = sala5v5("livre");
  livre["roster"][1]["heroi"] = "mirel";
  livre["roster"][2]["heroi"] = "torvak";
  livre["roster"][2]["travado"] = true;
  livre["roster"][2]["rota"] = "topo";
  livre["roster"][3]["bot"] = true;
  livre["roster"][6]["travado"] = true;
  Json ban = sala5v5("draft");
  ban["draft"] = {{"acao", "ban"}, {"slots", {0}}, {"time", 0}, {"total", 4}};
  ban["bans"] = {"vex"};
  Json rivais = sala5v5("draft");
  rivais["draft"] = {{"acao", "pick"}, {"slots", {5, 6}}, {"time", 1}};
  rivais["bans"] = {"vex", "kiro", "nyra"};
  rivais["roster"][5]["sugestao"] = "bront";
  rivais["roster"][1]["heroi"] = "aegis";
  rivais["roster"][1]["travado"] = true;
  Json aleatoria = sala5v5("aleatoria");
  // Four room states in three languages give 12 pictures, and the empty search below adds one per
  // language, 15 in all.
  const std::vector<std::pair<const char*, Json>> estados = {
      {"livre", livre}, {"draft_ban", ban}, {"draft_rivais", rivais}, {"aleatoria", aleatoria}};
  for (const char* lingua : {"pt", "en", "ja"}) {
    for (const auto& [nome, sala] : estados) {
      std::vector<Json> chat = {{{"slot", 1}, {"nome", "P1"}, {"frase", "vou_meio"}, {"em", relogio.agora}}};
      // An exit callback is given so that the back button is part of the picture.
      auto& t = criar(sala, 0, chat, [] {}, lingua);
      // Three bans in a box for two: the bans row scrolls sideways inside its box by design.
      std::optional<apoio::Dispensa> rolaBans;
      // The exemption lives in an optional inside the loop body, so it covers this one picture and
      // ends before the next.
      if (std::string_view(nome) == "draft_rivais") rolaBans.emplace(apoio::Regra::corte, "the bans row scrolls inside its box");
      const QImage img = apoio::salvarTela(t, "escolha", nome, lingua);
      // A rough check that something was drawn: a point in the middle area must differ from the
      // corner, which fails on a blank picture.
      EXPECT_NE(img.pixelColor(640, 300), img.pixelColor(2, 2)) << nome;
    }
    auto& t = criar(sala5v5("livre"), 0, {}, {}, lingua);
    t.grade()->alternarBusca();
    t.grade()->campo()->editor()->setText("zzzz");
    emit t.grade()->campo()->editor()->textEdited("zzzz");
    EXPECT_TRUE(t.grade()->vazio()->isVisible());
    apoio::salvarTela(t, "escolha", "busca_vazia", lingua);
  }
}

}  // namespace
