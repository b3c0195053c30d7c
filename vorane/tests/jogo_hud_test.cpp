// The match HUD over scripted snapshots: which layers stand and when, what the top bar, the gold
// row, the allies, the tactics, the objective chip and the target panel show, and the end screen
// and scoreboard.
#include "jogo_tela_teste.hpp"

#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/mundo_pintor.hpp"
#include "src/partida/tela/fim_partida_tela.hpp"
#include "src/partida/tela/hud_jogo.hpp"
#include "src/partida/tela/hud_leituras.hpp"
#include "src/partida/tela/remake_partida.hpp"
#include "src/partida/tela/status_heroi.hpp"
#include "ui/kit/animacoes.hpp"

#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/pintura/desenho.hpp"

#include <QTimer>

#include <QAccessible>
#include <QMouseEvent>
#include <QTest>

using namespace jogo_tela_teste;
using A = JogoTelaAcesso;

namespace {

Json rosterDe(int porTime) {
  static const char* herois[] = {"aegis", "mirel", "aegis", "mirel", "aegis"};
  Json r = Json::array();
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < porTime; ++i) {
      const int slot = t * 5 + i;
      r.push_back({{"slot", slot}, {"time", t}, {"nome", "J" + std::to_string(slot)}, {"heroi", herois[i]}, {"bot", slot > 0}});
    }
  return r;
}

// Every hero of a roster in the snapshot, the own one (slot 0) at (x, y).
Json heroisDe(const Json& roster, double x, double y) {
  Json u = Json::array();
  int id = 1;
  for (const Json& j : roster) {
    const int slot = j["slot"], time = j["time"];
    u.push_back(unidade(id++, x + slot * 40, y, slot, time));
  }
  return u;
}

struct Hud : Base {
  HudJogo& hud() { return *A::hud(*tela); }
  CamadaHud& camada() { return *hud().camada(); }
  const ElementoHud* el(const char* chave) { return camada().elemento(QString::fromLatin1(chave)); }
  bool tem(CamadaJogo c) {
    const auto l = hud().camadas();
    return std::find(l.begin(), l.end(), c) != l.end();
  }
  void snapshot(Json eu, Json extra = Json::array(), Json roster = kRoster, double tm = 1000) {
    if (eu.is_null()) eu = Json::object();
    Json u = heroisDe(roster, 2000, 2000);
    for (Json& o : extra) u.push_back(o);
    estado->receber(retrato(tm, u, std::move(eu)));
    hud().atualizar();
  }
  void clicar(QPointF p, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseClick(&camada(), b, {}, p.toPoint());
    hud().atualizar();
  }
};

}  // namespace

// ---- Layers ----

TEST_F(Hud, CamadasPresentesSoNasSuasCondicoes) {
  struct Caso {
    const char* nome;
    bool online, observador, fim;
    std::vector<CamadaJogo> com, sem;
  };
  using C = CamadaJogo;
  const Caso casos[] = {
      {"online jogando", true, false, false, {C::controles, C::topo, C::avisos, C::molduraAbate, C::remake},
       {C::fim, C::vinheta, C::placar, C::overlay}},
      {"treino local", false, false, false, {C::controles, C::topo}, {C::remake, C::fim}},
      {"espectador", true, true, false, {C::topo, C::avisos, C::molduraAbate}, {C::controles, C::taticas, C::remake, C::vinheta}},
      {"fim online", true, false, true, {C::fim, C::topo}, {C::remake}},
      {"fim espectador", true, true, true, {C::topo}, {C::fim, C::remake}},
  };
  for (const Caso& c : casos) {
    tela.reset();
    estado.reset();
    novoEstado();
    abrir(c.online, c.observador);
    snapshot({{"quarta", "s3"}, {"morto_ms", 0}});
    if (c.fim) {
      estado->receber({{"t", "fim"}, {"vencedor", 0}});
      hud().atualizar();
    }
    for (C l : c.com) EXPECT_TRUE(tem(l)) << c.nome << " " << static_cast<int>(l);
    for (C l : c.sem) EXPECT_FALSE(tem(l)) << c.nome << " " << static_cast<int>(l);
    EXPECT_EQ(hud().camadas().front(), C::mundo) << c.nome;
    EXPECT_EQ(hud().remake() != nullptr, tem(C::remake)) << c.nome;
    EXPECT_EQ(hud().telaFim() != nullptr, tem(C::fim)) << c.nome;
    // The tactics row needs the private "quarta" and a living own hero, and no observer.
    EXPECT_EQ(tem(C::taticas), !c.observador) << c.nome;
  }
  // The layers stand in their fixed order.
  const auto l = hud().camadas();
  EXPECT_TRUE(std::is_sorted(l.begin(), l.end()));
}

TEST_F(Hud, CamadasDeVinhetaPlacarEBannersETamanhoInvalido) {
  abrir(true, false);
  snapshot({{"morto_ms", 5000}});
  EXPECT_TRUE(tem(CamadaJogo::vinheta));
  EXPECT_FALSE(tem(CamadaJogo::taticas));  // no "quarta"
  EXPECT_FALSE(tem(CamadaJogo::placar));
  A::placarAberto(*tela) = true;
  hud().atualizar();
  ASSERT_TRUE(hud().placar());
  EXPECT_TRUE(hud().placar()->isVisible());
  // A tap anywhere on the scoreboard closes it.
  QTest::mouseClick(hud().placar(), Qt::LeftButton, {}, QPoint(300, 300));
  EXPECT_FALSE(A::placarAberto(*tela));
  EXPECT_FALSE(tem(CamadaJogo::placar));
  // A size that is not positive shows nothing and keeps the scale.
  const double escala = A::escala(*tela);
  tela->resize(0, 0);
  EXPECT_TRUE(hud().camadas().empty());
  EXPECT_FALSE(camada().isVisible());
  EXPECT_EQ(A::escala(*tela), escala);
  tela->resize(1280, 720);
  EXPECT_TRUE(camada().isVisible());
}

TEST_F(Hud, ElementosInformativosDeixamOCliquePassarAoMundo) {
  abrir(true, false);
  snapshot({{"ouro", 300}});
  // An ally portrait only informs: a secondary click on it walks the hero there.
  const ElementoHud* aliado = el("aliado_0");
  ASSERT_FALSE(aliado);  // the default roster has no ally of team 0
  tela.reset();
  estado.reset();
  novoEstado(ConfigControles(), rosterDe(5));
  abrir(true, false);
  snapshot({{"ouro", 300}}, Json::array(), rosterDe(5));
  aliado = el("aliado_0");
  ASSERT_TRUE(aliado);
  EXPECT_FALSE(aliado->toque);
  clicar(aliado->ret.center(), Qt::RightButton);
  EXPECT_TRUE(A::destino(*tela).has_value());
  A::destino(*tela).reset();
  // The empty middle of the screen is the world's too.
  clicar(QPointF(800, 500), Qt::RightButton);
  EXPECT_TRUE(A::destino(*tela).has_value());
  // The score box takes its tap: the scoreboard opens, the world sees nothing.
  A::destino(*tela).reset();
  A::posMouse(*tela).reset();
  clicar(el("hud_placar")->ret.center());
  EXPECT_TRUE(A::placarAberto(*tela));
  EXPECT_FALSE(A::posMouse(*tela).has_value());
}

// ---- Top bar ----

TEST_F(Hud, PosicoesDoTopoParaDoisTamanhosEEmm) {
  struct Caso {
    int w, h;
    double emm;
  };
  for (const Caso c : {Caso{1600, 740, 1.0}, Caso{1280, 720, 0.8}, Caso{1280, 720, 1.3}, Caso{1920, 1080, 1.3}}) {
    tela.reset();
    estado.reset();
    ConfigControles cfg;
    cfg.emm = c.emm;
    novoEstado(cfg);
    abrir(true, false);
    tela->resize(c.w, c.h);
    snapshot({{"obj", Json::array({Json::array({"colosso", 100, 100, 0, 60000})})}});
    const double W = std::min(0.36 * c.h, 196.0) * c.emm;
    const double H = W * estado->arena.altura / estado->arena.largura;
    const QString nome = QStringLiteral("%1x%2 emm %3").arg(c.w).arg(c.h).arg(c.emm);
    const QRectF mini = el("minimapa")->ret;
    EXPECT_NEAR(mini.left(), 8, 1e-9) << nome.toStdString();
    EXPECT_NEAR(mini.top(), 6, 1e-9);
    EXPECT_NEAR(mini.width(), W, 1e-9);
    EXPECT_NEAR(mini.height(), H, 1e-9);
    EXPECT_EQ(el("hud_ouro")->ret.topLeft(), QPointF(8, H + 20));
    EXPECT_NEAR(el("hud_placar")->ret.center().x(), c.w / 2.0, 1e-9);
    EXPECT_EQ(el("hud_placar")->ret.top(), 4);
    EXPECT_NEAR(el("hud_menu")->ret.right(), c.w - 8, 1e-9);
    EXPECT_NEAR(el("hud_objetivo")->ret.right(), c.w - 8, 1e-9);
    EXPECT_EQ(el("hud_objetivo")->ret.top(), 50);
  }
}

TEST_F(Hud, PlacarRelogioECaptura) {
  abrir(false, false);
  EXPECT_EQ(hud::relogio(estado->tempoPartidaS()), QStringLiteral("00:00"));  // before the first snapshot
  EXPECT_EQ(hud::relogio(6005.9), QStringLiteral("100:05"));
  EXPECT_EQ(hud::relogio(425), QStringLiteral("07:05"));
  EXPECT_EQ(hud::pontos(*estado), std::make_pair(0, 0));
  estado->placar = Json{{"k", {3, 7}}};
  estado->time = 1;
  EXPECT_EQ(hud::pontos(*estado), std::make_pair(7, 3));
  EXPECT_FALSE(hud::metaCaptura(*estado));
  estado->captura = Json{{"pontos", {12, 40}}, {"alvo", 99.6}};
  EXPECT_EQ(hud::pontos(*estado), std::make_pair(40, 12));
  EXPECT_EQ(hud::metaCaptura(*estado), 100);
  estado->captura = Json{{"pontos", {"x", 1e300}}};
  EXPECT_EQ(hud::pontos(*estado), std::make_pair(0, 0));
}

TEST_F(Hud, CoresDeFpsEPing) {
  const QColor verde(0xFF58E08F), ouro(0xFFFFC65C), vermelho(0xFFFF5D5D), cinza(0xFF9DB3C6);
  EXPECT_EQ(hud::corFps(28, 30), verde);
  EXPECT_EQ(hud::corFps(26, 30), ouro);
  EXPECT_EQ(hud::corFps(45, 60), ouro);
  EXPECT_EQ(hud::corFps(20, 60), vermelho);
  EXPECT_EQ(hud::corFps(50, 60), verde);
  EXPECT_EQ(hud::corPing(std::nullopt, 0), cinza);
  EXPECT_EQ(hud::corPing(150, 0), vermelho);
  EXPECT_EQ(hud::corPing(80, 0), ouro);
  EXPECT_EQ(hud::corPing(79, 0), verde);
  EXPECT_EQ(hud::corPing(40, 0.10), ouro);
  EXPECT_EQ(hud::corPing(40, 0.11), vermelho);
  EXPECT_EQ(hud::textoPing(std::nullopt), QStringLiteral("—"));
  EXPECT_EQ(hud::textoPing(79), QStringLiteral("79 ms"));
  // The ping shows only online with "mp"; the FPS only with "fps".
  ConfigControles cfg;
  cfg.mp = true;
  cfg.fps = true;
  novoEstado(cfg);
  abrir(false, false);
  snapshot({});
  EXPECT_FALSE(el("hud_ping"));
  EXPECT_TRUE(el("hud_fps"));
  tela.reset();
  abrir(true, false);
  snapshot({});
  EXPECT_TRUE(el("hud_ping"));
}

TEST_F(Hud, FeedComecaEm52Ou96ETorreDaOEscudo) {
  abrir(true, false);
  snapshot({});
  estado->feed.push_back({.hora = estado->relogio, .matador = -1, .vitima = 0, .timeMatador = 1});
  hud().atualizar();
  EXPECT_EQ(el("feed_0")->ret.top(), 52);
  EXPECT_NEAR(el("feed_0")->ret.right(), tela->width() - 8, 1e-9);
  EXPECT_FALSE(el("feed_0")->toque);
  snapshot({{"obj", Json::array({Json::array({"sentinela", 100, 100, 0, 5000})})}});
  EXPECT_EQ(el("feed_0")->ret.top(), 96);
  // A chip with the next type and the elder rows is taller than 40: the feed starts 6 below it.
  snapshot({{"r205", true},
            {"obj", {{"sentinela", 100, 100, 1, 0}}},
            {"sentinela205", {{"atuais", {1}}, {"proxima", 3}, {"ancia_ms", 12001}}}});
  ASSERT_GT(el("hud_objetivo")->ret.bottom() + 6, 96);
  EXPECT_DOUBLE_EQ(el("feed_0")->ret.top(), el("hud_objetivo")->ret.bottom() + 6);
}

// The start of a training match: the own hero on its platform, the own core up and to the side.
// At each window size (a narrow 4:3 one too) and language, and with the camera a little off the platform, the core's
// health plate (bar and number) is drawn clear of the objective chip and of the other top-bar
// boxes; at 1280 x 720 the plate where the bar alone would put it lies under the chip.
TEST_F(Hud, PlacaDoNucleoNuncaFicaSobAsCaixasDoTopo) {
  animacoes::definirDesligadas(true);
  const ArenaDef arena = arenas::arenaDaPartida("vale", true, true, true, 20261215);
  const V2 casa = arena.plataformas[0], nucleo = arena.nucleos[0];
  const V2 heroi{casa.x + 60, casa.y};
  const Json eu = {{"r205", true},
                   {"obj", {{"sentinela", 3000, 1500, 0, 109000}}},
                   {"sentinela205", {{"atuais", {2}}, {"proxima", 2}}}};
  bool cobertaAntes = false;
  for (const QSize tamanho : {QSize(1280, 720), QSize(960, 540), QSize(800, 600), QSize(1920, 1080)})
    for (const char* lingua : {"pt", "en", "ja"}) {
      tela.reset();
      estado.reset();
      estado = std::make_unique<EstadoCliente>(arena, ConfigControles{}, 0, 0, kRoster, TP(lingua), relogioPing);
      abrir(false, false);
      tela->resize(tamanho);
      const Json unidades = {unidade(1, heroi.x, heroi.y, 0, 0),
                             Json::array({2, 5, 0, nucleo.x, nucleo.y, 1900, 1900, 1, 0})};
      estado->receber(retrato(1000, unidades, eu));
      auto* mundo = qobject_cast<MundoPintor*>(A::mundo(*tela).data());
      ASSERT_TRUE(mundo);
      const std::string nome = std::to_string(tamanho.width()) + "x" + std::to_string(tamanho.height()) + " " + lingua;
      for (const QPointF olhar : {QPointF(0, 0), QPointF(-120, 0), QPointF(0, 90), QPointF(150, -60)}) {
        A::camX(*tela) = heroi.x + olhar.x();
        A::camY(*tela) = heroi.y + olhar.y();
        hud().atualizar();
        ASSERT_TRUE(el("hud_objetivo")) << nome;
        pintura::CanvasGravador g;
        mundo->paint(g, QSizeF(tamanho));
        const UnidadeR* u = nullptr;
        for (const UnidadeR& x : estado->unidadesAgora())
          if (x.id == 2) u = &x;
        ASSERT_TRUE(u);
        const auto naTela = [&](QRectF r) {
          return QRectF((r.left() - mundo->camX) * mundo->zoom + tamanho.width() / 2.0,
                        (r.top() - mundo->camY) * mundo->zoom + tamanho.height() / 2.0, r.width() * mundo->zoom,
                        r.height() * mundo->zoom);
        };
        const QRectF placa = naTela(*mundo->_placaNoQuadro(*u));
        const std::string onde = nome + " looking " + std::to_string(olhar.x()) + "," + std::to_string(olhar.y());
        EXPECT_FALSE(placa.intersects(el("hud_objetivo")->ret)) << onde;
        for (const QRectF& caixa : hud().areasSobreOMundo()) EXPECT_FALSE(placa.intersects(caixa)) << onde;
        if (olhar.isNull() && tamanho == QSize(1280, 720))
          cobertaAntes |= naTela(*mundo->_placa(*u)).intersects(el("hud_objetivo")->ret);
      }
      A::camX(*tela) = heroi.x;
      A::camY(*tela) = heroi.y;
      hud().atualizar();
      // The skill icons the first paint asks for are in the picture, whatever ran before.
      tela->grab();
      apoio::esperarAte([] { return ArtePartida::_pendentes() == 0; });
      if (tamanho == QSize(1280, 720) || std::string(lingua) == "pt")
        apoio::salvarTela(*tela, QStringLiteral("jogo_inicio_nucleo"),
                          QStringLiteral("%1x%2").arg(tamanho.width()).arg(tamanho.height()), QLatin1String(lingua));
    }
  EXPECT_TRUE(cobertaAntes) << "the fixture no longer puts the core's plate under the chip";
  animacoes::definirDesligadas(std::nullopt);
}

// ---- Gold, quick items, allies and tactics ----

TEST_F(Hud, ItensRapidos) {
  abrir(true, false);
  const Json base{{"arvore", true}, {"r200", true}};
  auto com = [&](Json extra) {
    Json eu = base;
    eu.update(extra);
    snapshot(eu);
    std::vector<QString> r;
    for (const ElementoHud& e : camada().elementos())
      if (e.chave.startsWith(u"rapido_")) r.push_back(e.chave.mid(7));
    return r;
  };
  using V = std::vector<QString>;
  // The build starts with boots: with other boots held, the next item is the armour.
  EXPECT_EQ(com({{"ouro", 5000}, {"it", {"passos_eter"}}}), V{"couraca_solar"});
  EXPECT_EQ(com({{"ouro", 5000}, {"it", Json::array()}}), V{"grevas_runicas"});
  // Recipe on, short of gold, one of two parts owned: the item and the missing part.
  EXPECT_EQ(com({{"ouro", 100}, {"it", {"passos_eter", "placa_ferro"}}}), (V{"couraca_solar", "cristal_vigor"}));
  EXPECT_EQ(com({{"ouro", 5000}, {"it", {"passos_eter", "placa_ferro"}}}), V{"couraca_solar"});
  // Six items held: no tile, however much gold.
  EXPECT_TRUE(com({{"ouro", 99999}, {"it", {"a", "b", "c", "d", "e", "f"}}}).empty());
  // A tap at the base buys; away from it, only the notice (2.5 s) and nothing sent.
  com({{"ouro", 5000}, {"it", Json::array()}, {"loja_aqui", false}});
  const std::size_t antes = comandos().size();
  clicar(el("rapido_grevas_runicas")->ret.center());
  EXPECT_EQ(comandos().size(), antes);
  EXPECT_DOUBLE_EQ(A::avisoLojaAte(*tela), estado->relogio + 2.5);
  com({{"ouro", 5000}, {"it", Json::array()}, {"loja_aqui", true}});
  clicar(el("rapido_grevas_runicas")->ret.center());
  ASSERT_EQ(fonte.doTipo("comprar").size(), 1u);
  EXPECT_EQ(fonte.doTipo("comprar")[0]["item"], "grevas_runicas");
  // Too expensive: inert.
  com({{"ouro", 10}, {"it", Json::array()}});
  EXPECT_FALSE(el("rapido_grevas_runicas")->toque);
  EXPECT_DOUBLE_EQ(el("rapido_grevas_runicas")->opacidade, 0.55);
  // The gold box opens the shop.
  clicar(el("hud_ouro")->ret.center());
  EXPECT_TRUE(A::lojaAberta(*tela));
}

TEST_F(Hud, AliadosSemOProprioSlot) {
  for (const auto& [porTime, esperado] : {std::pair{5, 4u}, std::pair{3, 2u}}) {
    tela.reset();
    estado.reset();
    const Json roster = rosterDe(porTime);
    novoEstado(ConfigControles(), roster);
    abrir(true, false);
    // Before the first snapshot the own slot is already left out.
    hud().atualizar();
    std::vector<hud::Aliado> l = hud::aliados(*estado);
    ASSERT_EQ(l.size(), esperado);
    for (const hud::Aliado& a : l) {
      EXPECT_NE(a.slot, 0);
      EXPECT_FALSE(a.vivo);
    }
    snapshot({}, Json::array(), roster);
    l = hud::aliados(*estado);
    ASSERT_EQ(l.size(), esperado);
    EXPECT_EQ(l[0].slot, 1);
    EXPECT_TRUE(l[0].vivo);
    EXPECT_TRUE(el(("aliado_" + std::to_string(esperado - 1)).c_str()));
    EXPECT_FALSE(el(("aliado_" + std::to_string(esperado)).c_str()));
  }
  // A dead ally keeps its darkened portrait with an empty bar.
  Json u = heroisDe(rosterDe(3), 2000, 2000);
  u[1][5] = 0;
  estado->receber(retrato(2000, u));
  EXPECT_FALSE(hud::aliados(*estado)[0].vivo);
  EXPECT_EQ(hud::aliados(*estado)[0].vida, 0);
}

TEST_F(Hud, TaticasFrascoEBeneficios) {
  EXPECT_EQ(hud::textoFrasco(2001), QStringLiteral("3 s"));
  EXPECT_EQ(hud::textoFrasco(3000), QStringLiteral("3 s"));
  EXPECT_EQ(hud::textoFrasco(2100), QStringLiteral("3 s"));
  EXPECT_EQ(hud::textoFrasco(0), QStringLiteral("V"));
  abrir(true, false);
  snapshot({{"quarta", "s3"}, {"frasco", "frasco_vigor"}, {"frasco_ms", 2001}});
  const ElementoHud* f = el("tatica_frasco");
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->toque);  // cooling down
  EXPECT_EQ(f->nome, QStringLiteral("Frasco de vigor"));
  // At least 88 from the bottom, and clear of the action bar (with its health line and level-up
  // row it is taller than that).
  EXPECT_LE(f->ret.bottom(), tela->height() - 88);
  ASSERT_TRUE(el("hud_desktop"));
  EXPECT_LT(f->ret.bottom(), el("hud_desktop")->ret.top());
  EXPECT_FALSE(el("tatica_vigor"));
  snapshot({{"quarta", "s3"}, {"frasco", "frasco_vigor"}, {"frasco_ms", 0}, {"beneficio_ms", 4000}});
  clicar(el("tatica_frasco")->ret.center());
  EXPECT_EQ(fonte.doTipo("frasco").size(), 1u);
  ASSERT_TRUE(el("tatica_guarda"));
  EXPECT_LT(el("tatica_vigor")->ret.left(), el("tatica_guarda")->ret.left());
  EXPECT_LT(el("tatica_guarda")->ret.left(), el("tatica_impulso")->ret.left());
  clicar(el("tatica_impulso")->ret.center());
  ASSERT_EQ(fonte.doTipo("beneficio").size(), 1u);
  EXPECT_EQ(fonte.doTipo("beneficio")[0]["k"], "impulso");
}

// ---- Objective and target ----

TEST_F(Hud, ObjetivoSeguidoTemposEProxima) {
  abrir(true, false);
  snapshot({{"obj", {{"sentinela", 1, 2, 0, 40000}, {"colosso", 3, 4, 0, 10000}}}});
  EXPECT_EQ(hud::objetivoSeguido(*estado)->nome, QStringLiteral("colosso"));
  EXPECT_EQ(el("hud_objetivo")->nome, QStringLiteral("Colosso em 0:10. Toque para localizar"));
  snapshot({{"obj", {{"sentinela", 1, 2, 1, 40000}, {"colosso", 3, 4, 0, 10}}}});
  EXPECT_EQ(hud::objetivoSeguido(*estado)->nome, QStringLiteral("sentinela"));
  EXPECT_TRUE(el("hud_objetivo")->nome.startsWith(QStringLiteral("Sentinela do rio no rio")));
  for (const auto& [ms, texto] : {std::pair{1, "0:01"}, {60000, "1:00"}, {600000, "10:00"}, {95400, "1:36"}})
    EXPECT_EQ(hud::tempoObjetivo(ms), QLatin1String(texto)) << ms;
  // Under r205 the sentinel type names; "Próxima" only for a different next type.
  snapshot({{"r205", true}, {"obj", {{"sentinela", 1, 2, 1, 0}}}, {"sentinela205", {{"atuais", {1}}, {"proxima", 1}}}});
  hud::LinhasObjetivo l = hud::linhasObjetivo(*estado, *hud::objetivoSeguido(*estado));
  EXPECT_EQ(l.nome, QStringLiteral("Maré Prismática"));
  EXPECT_FALSE(l.proxima);
  EXPECT_FALSE(l.anciaS);
  EXPECT_EQ(el("hud_objetivo")->ret.height(), 40) << "no room kept for an empty elder row";
  snapshot({{"r205", true},
            {"obj", {{"sentinela", 1, 2, 1, 0}}},
            {"sentinela205", {{"atuais", {1}}, {"proxima", 3}, {"ancia_ms", 12001}}}});
  l = hud::linhasObjetivo(*estado, *hud::objetivoSeguido(*estado));
  ASSERT_TRUE(l.proxima);
  EXPECT_TRUE(l.proxima->contains(QStringLiteral("Rocha Astral")));
  EXPECT_EQ(l.anciaS, 13);
  EXPECT_EQ(el("hud_objetivo")->ret.height(), 8 + 16 + 14 + 14 + 6);
  // A tap looks at the objective for 2 s.
  clicar(el("hud_objetivo")->ret.center());
  EXPECT_TRUE(A::olhandoMapa(*tela));
  EXPECT_EQ(A::camX(*tela), 1);
  EXPECT_EQ(A::camY(*tela), 2);
  // No objective: no chip.
  snapshot({});
  EXPECT_FALSE(el("hud_objetivo"));
}

TEST_F(Hud, PainelDoAlvoTravadoEUltimoAtingido) {
  abrir(true, false);
  Json creep = unidade(50, 2100, 2000, -1, 1, 300, 400);
  Json torre = Json::array({60, 4, 1, 2200, 2000, 3000, 4000, 1, 0});
  snapshot({}, {creep, torre});
  estado->mostradoX = 2000;
  estado->mostradoY = 2000;
  EXPECT_FALSE(el("hud_alvo"));
  // Damage a creep: shown thin and faded for just under 4 s.
  estado->ultimoAlvo = 50;
  estado->ultimoAlvoEm = estado->relogio;
  hud().atualizar();
  ASSERT_TRUE(el("hud_alvo"));
  EXPECT_FALSE(hud::alvoDoPainel(*estado, std::nullopt)->travado);
  estado->relogio += 3.99;
  hud().atualizar();
  EXPECT_TRUE(el("hud_alvo"));
  estado->relogio += 0.02;
  hud().atualizar();
  EXPECT_FALSE(el("hud_alvo"));
  // Lock the tower with an attack.
  estado->ultimoAlvoEm = estado->relogio - 1;
  A::alvoSelecionado(*tela) = 60;
  A::ultimoAtaque(*tela) = estado->relogio;
  hud().atualizar();
  const auto a = hud::alvoDoPainel(*estado, A::alvoValido(*tela, 60));
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->travado);
  EXPECT_EQ(a->unidade.id, 60);
  EXPECT_EQ(el("hud_alvo")->nome, QStringLiteral("Soltar alvo selecionado"));
  EXPECT_NEAR(el("hud_alvo")->ret.width(), std::min(0.34 * tela->width(), 220.0), 1e-9);
  EXPECT_EQ(el("hud_alvo")->ret.top(), 124);
  for (const auto& [lingua, nome] : {std::pair{"pt", "Torre"}, {"en", "Tower"}, {"ja", "タワー"}}) {
    estado->tp = TP(QString::fromLatin1(lingua));
    EXPECT_EQ(hud::tituloAlvo(*estado, a->unidade), QString::fromUtf8(nome));
  }
  estado->tp = TP("pt");
  // A tap releases the lock; the last damaged unit (1 s old) shows again.
  clicar(el("hud_alvo")->ret.center());
  EXPECT_FALSE(A::alvoSelecionado(*tela));
  ASSERT_TRUE(hud::alvoDoPainel(*estado, std::nullopt));
  EXPECT_EQ(hud::alvoDoPainel(*estado, std::nullopt)->unidade.id, 50);
  // A hero shows its level; an own-team unit never shows.
  EXPECT_EQ(hud::tituloAlvo(*estado, UnidadeR::deJson(unidade(7, 0, 0, 6, 1))), QStringLiteral("5"));
  estado->ultimoAlvo = 1;  // the own hero's team
  EXPECT_FALSE(hud::alvoDoPainel(*estado, std::nullopt));
}

TEST_F(Hud, StatusHeroiBuffsEMemoria) {
  abrir(true, false);
  snapshot({{"buf", Json::array({Json::array({"furia", 2300}), Json::array({"desconhecido", 5000})})}});
  const StatusHeroi s(*estado, herois::heroiPorId("aegis"), QStringLiteral("pt"));
  const auto b = s.buffs();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].texto, QStringLiteral("3s"));
  EXPECT_EQ(b[0].cor, QColor(0xFFFFC65C));
  EXPECT_TRUE(b[0].dica.startsWith(QStringLiteral("Fúria: Ataque físico fortalecido. 3s")));
  EXPECT_TRUE(el("buff_furia"));
  EXPECT_FALSE(s.memoria());
  // A malformed "buf" shows nothing and breaks nothing.
  snapshot({{"buf", "x"}});
  EXPECT_TRUE(StatusHeroi(*estado, herois::heroiPorId("aegis"), QStringLiteral("pt")).buffs().empty());
  snapshot({{"memoria", 40}, {"memoria_ms", 0}});
  EXPECT_FALSE(StatusHeroi(*estado, herois::heroiPorId("aegis"), QStringLiteral("pt")).memoria());
}

// ---- End screen and scoreboard ----

TEST_F(Hud, TelaDeFimRefeitaVencedorReal) {
  animacoes::definirDesligadas(true);
  abrir(true, false);
  snapshot({});
  estado->receber({{"t", "fim"}, {"vencedor", 0}, {"fim", "refeita"}});
  hud().atualizar();
  TelaFimPartida* f = hud().telaFim();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->refeita());
  EXPECT_FALSE(f->vitoria());
  EXPECT_EQ(f->titulo(), QStringLiteral("PARTIDA REFEITA"));
  EXPECT_EQ(f->corResultado(), QColor(0xFFFFC65C));
  EXPECT_FALSE(f->colunaHeroi());
  EXPECT_EQ(f->estiloBotao(), EstiloBotao::perigo);
  EXPECT_EQ(hud::fimPartida(*estado, QStringLiteral("p1"), true), (FimPartida{"p1", true, false, false}));
  // "vencedor" 1.0 is team 1.
  estado->time = 1;
  estado->fim = Json{{"t", "fim"}, {"vencedor", 1.0}};
  f->atualizar(1);
  EXPECT_TRUE(f->vitoria());
  EXPECT_EQ(f->estiloBotao(), EstiloBotao::ouro);
  EXPECT_TRUE(f->colunaHeroi());  // 1600 x 740 is wide
  EXPECT_EQ(hud::fimPartida(*estado, QStringLiteral("p1"), false), (FimPartida{"p1", false, true, false}));
  // No "vencedor": a defeat.
  estado->fim = Json{{"t", "fim"}};
  f->atualizar(1);
  EXPECT_FALSE(f->vitoria());
  EXPECT_EQ(f->titulo(), estado->tp.derrota());
  EXPECT_EQ(f->corResultado(), QColor(0xFFFF5D5D));
  // The match texts change language while the end screen is open: title and button follow.
  EXPECT_EQ(f->botao()->params().rotulo, QStringLiteral("CONTINUAR"));
  for (const auto& [lingua, continuar, refeita] :
       {std::tuple{"en", "CONTINUE", "MATCH REMADE"}, std::tuple{"ja", "続ける", "リメイク"}}) {
    estado->tp = TP(QString::fromLatin1(lingua));
    estado->fim = Json{{"t", "fim"}, {"fim", "refeita"}};
    f->atualizar(1);
    EXPECT_EQ(f->botao()->params().rotulo, QString::fromUtf8(continuar)) << lingua;
    EXPECT_EQ(f->titulo(), QString::fromUtf8(refeita)) << lingua;
  }
  animacoes::definirDesligadas(std::nullopt);
}

TEST_F(Hud, PlacarCompletoColunasSufixoEItens) {
  abrir(true, false);
  estado->placar = Json{{"jogadores",
                         {{{"slot", 0}, {"time", 0}, {"nome", "<b>Ana</b>"}, {"heroi", "aegis"}, {"vivo", true}, {"nv", 7},
                           {"k", 3}, {"d", 1}, {"a", 7}, {"it", {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"}}},
                          {{"slot", 5}, {"time", 1}, {"nome", "Bot"}, {"bot", true}, {"heroi", "../x"}, {"it", {"b1"}}}}}};
  PlacarCompleto p(*estado, [] {});
  const auto meus = p.linhas(0), deles = p.linhas(1);
  ASSERT_EQ(meus.size(), 1u);
  ASSERT_EQ(deles.size(), 1u);
  EXPECT_EQ(meus[0].nome, QStringLiteral("<b>Ana</b>"));  // drawn as plain text
  EXPECT_TRUE(meus[0].meu);
  EXPECT_EQ(meus[0].kda, QStringLiteral("3/1/7"));
  EXPECT_EQ(meus[0].nivel, QStringLiteral("Nv7"));
  EXPECT_EQ(meus[0].itens.size(), 6u);
  EXPECT_EQ(meus[0].itens.back(), QStringLiteral("a6"));
  EXPECT_EQ(deles[0].nome, QStringLiteral("Bot · IA"));
  EXPECT_EQ(deles[0].itens.size(), 1u);
  EXPECT_TRUE(hud::caminhoHeroi(deles[0].heroi).isEmpty());  // not a safe id: the glyph
  estado->tp = TP("en");
  EXPECT_EQ(p.linhas(1)[0].nome, QStringLiteral("Bot · AI"));
}

// ---- Pictures ----

TEST_F(Hud, Fotos) {
  animacoes::definirDesligadas(true);
  for (const char* lingua : {"pt", "en", "ja"}) {
    tela.reset();
    estado.reset();
    ConfigControles cfg;
    cfg.fps = true;
    cfg.mp = true;
    const Json roster = rosterDe(5);
    estado = std::make_unique<EstadoCliente>(arenas::arenaPorId("vale"), cfg, 0, 0, roster, TP(lingua), relogioPing);
    abrir(std::string(lingua) != "pt", false);
    tela->resize(1280, 720);
    Json creep = unidade(90, 2100, 2000, -1, 1, 300, 400);
    snapshot({{"ouro", 720},
              {"it", {"sapatilha_leve"}},
              {"arvore", true},
              {"r200", true},
              {"kda", {3, 1, 7}},
              {"cs", 42},
              {"quarta", "s3"},
              {"frasco", "frasco_vigor"},
              {"frasco_ms", 2500},
              {"beneficio_ms", 3000},
              {"buf", Json::array({Json::array({"furia", 2300}), Json::array({"lucidez", 9000})})},
              {"obj", {{"colosso", 3000, 1500, 0, 95400}}}},
             {creep}, roster, 425000);
    estado->placar = Json{{"k", {4, 2}}};
    estado->ultimoAlvo = 90;
    estado->ultimoAlvoEm = estado->relogio;
    estado->feed.push_back({.hora = estado->relogio, .matador = 0, .vitima = 5, .timeMatador = 0, .assistencias = 2});
    estado->feed.push_back({.hora = estado->relogio, .matador = -1, .vitima = 1, .timeMatador = 1});
    A::camX(*tela) = 2100;
    A::camY(*tela) = 2000;
    hud().atualizar();
    if (std::string(lingua) == "pt") apoio::salvarTela(*tela, QStringLiteral("jogo_luta"), QStringLiteral("treino"));
    // The scoreboard.
    Json jogadores = Json::array();
    for (const Json& j : roster)
      jogadores.push_back({{"slot", j["slot"]}, {"time", j["time"]}, {"nome", j["nome"]}, {"heroi", j["heroi"]}, {"bot", j["bot"]},
                           {"vivo", j["slot"] != 3}, {"nv", 9}, {"k", 2}, {"d", 3}, {"a", 4}, {"it", {"a", "b", "c"}}});
    estado->placar = Json{{"k", {4, 2}}, {"jogadores", jogadores}};
    A::placarAberto(*tela) = true;
    hud().atualizar();
    apoio::salvarTela(*tela, QStringLiteral("jogo_placar"), QStringLiteral("aberto"), QLatin1String(lingua));
    A::placarAberto(*tela) = false;
    for (const auto& [estadoFim, fim] :
         {std::pair{"vitoria", Json{{"t", "fim"}, {"vencedor", 0}}}, std::pair{"derrota", Json{{"t", "fim"}, {"vencedor", 1}}},
          std::pair{"refeita", Json{{"t", "fim"}, {"vencedor", 0}, {"fim", "refeita"}}}}) {
      estado->fim = fim;
      hud().atualizar();
      const QImage img = apoio::salvarTela(*tela, QStringLiteral("jogo_fim"), QLatin1String(estadoFim), QLatin1String(lingua));
      EXPECT_FALSE(img.isNull());
      ASSERT_TRUE(hud().telaFim());
      EXPECT_EQ(hud().telaFim()->vitoria(), std::string(estadoFim) == "vitoria");
    }
  }
  animacoes::definirDesligadas(std::nullopt);
}

TEST_F(Hud, BotoesPintadosTemNomeAcessivelEAcao) {
  abrir(true, false);
  snapshot({{"ouro", 300}});
  QAccessibleInterface* no = QAccessible::queryAccessibleInterface(&camada());
  ASSERT_TRUE(no);
  QAccessibleInterface* placar = nullptr;
  for (int i = 0; i < no->childCount(); ++i)
    if (no->child(i)->text(QAccessible::Name) == QStringLiteral("Placar") && no->child(i)->role() == QAccessible::Button)
      placar = no->child(i);
  ASSERT_TRUE(placar);
  EXPECT_TRUE(no->text(QAccessible::Name).contains(QStringLiteral("Menu")));
  ASSERT_TRUE(placar->actionInterface());
  placar->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(A::placarAberto(*tela));
}

TEST_F(Hud, ContinuarFechaARotaComOFimEVoltarNuncaFecha) {
  using namespace std::chrono_literals;
  animacoes::definirDesligadas(true);
  novoEstado();
  {
    Navegador nav;
    nav.resize(1280, 720);
    nav.show();
    auto primeira = nav.empurrar(std::make_unique<RotaPagina>(new QWidget, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    auto* t = new JogoTela(fonte, *estado, false, QStringLiteral("treino1"), QStringLiteral("aegis"), false, nullptr, false);
    auto tarefa = nav.empurrar<FimPartida>(std::make_unique<RotaPagina>(t, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    apoio::girar(20ms);
    // The kit's back never closes the match screen: it opens the pause menu, which the next
    // back closes.
    EXPECT_FALSE(nav.talvezFechar());
    apoio::girar(20ms);
    EXPECT_TRUE(A::menuAberto(*t));
    EXPECT_EQ(nav.rotas().size(), 3u);
    EXPECT_TRUE(nav.talvezFechar());
    ASSERT_TRUE(apoio::esperarAte([&] { return !A::menuAberto(*t); }));
    apoio::girar(20ms);
    EXPECT_EQ(nav.rotas().size(), 2u);
    estado->receber({{"t", "fim"}, {"vencedor", 0}});
    HudJogo* h = A::hud(*t);
    h->atualizar();
    ASSERT_TRUE(h->telaFim());
    QPointer<BotaoVorane> botao = h->telaFim()->botao();
    QTimer::singleShot(0, [botao] {
      if (botao) apoio::tocar(botao);
    });
    const std::optional<FimPartida> f = apoio::executar(std::move(tarefa));
    ASSERT_TRUE(f);
    EXPECT_EQ(*f, (FimPartida{"treino1", false, true, false}));
    apoio::girar(50ms);
  }
  animacoes::definirDesligadas(std::nullopt);
}

TEST_F(Hud, OverlayDoEspectadorAoLongoDaBordaDeBaixo) {
  novoEstado();
  auto* barra = new QWidget;
  barra->setMinimumHeight(40);
  tela = std::make_unique<JogoTela>(fonte, *estado, true, QStringLiteral("p1"), QStringLiteral("aegis"), true, barra, false);
  tela->resize(1280, 720);
  tela->show();
  snapshot({});
  EXPECT_TRUE(tem(CamadaJogo::overlay));
  EXPECT_FALSE(tem(CamadaJogo::controles));
  EXPECT_EQ(barra->geometry().left(), 8);
  EXPECT_EQ(barra->geometry().right(), 1280 - 8 - 1);
  EXPECT_EQ(barra->geometry().bottom(), 720 - 6 - 1);
}

// The layer draws only the parts of its cached picture that hold pixels: what it shows over the
// world is still exactly what its elements paint, also where an element paints outside its own
// rectangle, at a block edge or in the last partial block of the screen.
TEST(CamadaHudPartes, MostraOMesmoQueOsElementosPintam) {
  CamadaHud camada;
  camada.resize(203, 101);
  std::vector<ElementoHud> l;
  l.push_back({.chave = QStringLiteral("a"), .ret = QRectF(4, 4, 10, 10), .pintar = [](QPainter& p, const QRectF& r) {
                 p.fillRect(r, QColor(20, 200, 90, 160));
               }});
  l.push_back({.chave = QStringLiteral("fora"), .ret = QRectF(150, 0, 4, 4), .pintar = [](QPainter& p, const QRectF&) {
                 p.setPen(QPen(Qt::white, 1.5));
                 p.drawLine(QPointF(31.5, 60), QPointF(33, 99));  // across a block edge, far from its rect
                 p.fillRect(QRectF(199, 97, 4, 4), QColor(250, 40, 40));  // the screen's corner
               }});
  camada.definir(std::move(l));
  QImage fundo(camada.size(), QImage::Format_ARGB32_Premultiplied);
  fundo.fill(QColor(10, 30, 60));
  QImage esperado = fundo;
  {
    QPainter p(&esperado);
    camada.pintarEm(p);
  }
  QImage visto = fundo;
  camada.render(&visto, QPoint(), QRegion(), QWidget::DrawChildren);
  ASSERT_EQ(visto.size(), esperado.size());
  EXPECT_TRUE(visto == esperado);
  // Nothing painted: no block to draw; one pixel in the corner: its partial block only.
  QImage vazio(70, 40, QImage::Format_ARGB32_Premultiplied);
  vazio.fill(Qt::transparent);
  EXPECT_TRUE(hud::partesOcupadas(vazio, 32).isEmpty());
  vazio.setPixel(69, 39, qRgba(0, 0, 0, 1));
  EXPECT_EQ(hud::partesOcupadas(vazio, 32), QRegion(64, 32, 6, 8));
}

// An element with a signature is painted once into its own picture and copied: the layer looks
// as if it painted the element itself (overlapping shapes under a group opacity, at a fractional
// position), and the picture is painted again only when the signature, the size, the position
// within a pixel or the opacity changes, not when the element moves by whole pixels.
TEST(CamadaHudPartes, ElementoComAssinaturaPintadoUmaVezEIgualAoDireto) {
  const auto pintar = [](QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(240, 200, 60), 2));
    p.setBrush(QColor(7, 18, 27, 204));
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 220, 140));
    p.drawEllipse(r.center(), r.width() / 4, r.height() / 4);
  };
  const auto elemento = [&](QPointF em, QString assinatura, double opacidade) {
    return ElementoHud{.chave = QStringLiteral("botao"), .ret = QRectF(em, QSizeF(41.5, 41.5)), .pintar = pintar,
                       .opacidade = opacidade, .assinatura = std::move(assinatura)};
  };
  const auto quadro = [](CamadaHud& c) {
    QImage i(c.size(), QImage::Format_ARGB32_Premultiplied);
    i.fill(QColor(10, 30, 60));
    c.render(&i, QPoint(), QRegion(), QWidget::DrawChildren);
    return i;
  };
  CamadaHud comFigura, direta;
  comFigura.resize(120, 90);
  direta.resize(120, 90);
  const auto definir = [&](QPointF em, QString assinatura, double opacidade) {
    comFigura.definir({elemento(em, assinatura, opacidade)});
    direta.definir({elemento(em, QString(), opacidade)});
  };
  definir(QPointF(10.3, 20.6), QStringLiteral("a"), 0.6);
  const QImage a = quadro(comFigura), b = quadro(direta);
  int maior = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      maior = std::max({maior, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  EXPECT_LE(maior, 2);
  EXPECT_EQ(comFigura.figurasPintadas(), 1);

  struct Caso {
    QPointF em;
    const char* assinatura;
    double opacidade;
    int pintadas;  // after this definition
  };
  const Caso casos[] = {
      {{10.3, 20.6}, "a", 0.6, 1},  // the same
      {{52.3, 23.6}, "a", 0.6, 1},  // moved by whole pixels
      {{52.3, 23.6}, "b", 0.6, 2},  // another signature
      {{52.8, 23.6}, "b", 0.6, 3},  // another position within the pixel
      {{52.8, 23.6}, "b", 1.0, 4},  // another opacity
  };
  for (const Caso& c : casos) {
    definir(c.em, QString::fromLatin1(c.assinatura), c.opacidade);
    quadro(comFigura);
    EXPECT_EQ(comFigura.figurasPintadas(), c.pintadas) << c.assinatura << ' ' << c.em.x();
  }
}
