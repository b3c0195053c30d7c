// Combat moments on the match screen over scripted "abate" events and snapshots with "morto_ms":
// the kill banner stack, names and portraits, the banner painter and the screen-edge flash
// probed into images, and the death banner, ring and tip.
#include "jogo_tela_teste.hpp"

#include "src/partida/tela/hud_jogo.hpp"
#include "src/partida/tela/momentos_combate.hpp"
#include "ui/kit/animacoes.hpp"

#include "apoio/telas.hpp"

#include <QPainter>

using namespace jogo_tela_teste;
using A = JogoTelaAcesso;

namespace {

const Json kRosterNomes = Json::array({{{"slot", 0}, {"time", 0}, {"nome", "Ana"}, {"heroi", "aegis"}},
                                       {{"slot", 1}, {"time", 0}, {"nome", "   "}, {"heroi", "mirel"}},
                                       {{"slot", 5}, {"time", 1}, {"nome", "Bruno"}, {"heroi", "mirel"}},
                                       {{"slot", 6}, {"time", 1}, {"nome", "ABCDEFGHIJKLMNOP"}, {"heroi", "aegis"}},
                                       {{"slot", 7}, {"time", 1}, {"nome", "ABCDEFGHIJKLMNOPQ"}, {"heroi", "aegis"}}});

struct Momentos : Base {
  HudJogo& hud() { return *A::hud(*tela); }
  CamadaHud& camada() { return *hud().camada(); }
  const ElementoHud* el(const QString& chave) { return camada().elemento(chave); }
  std::vector<const ElementoHud*> faixas() {
    std::vector<const ElementoHud*> r;
    for (const ElementoHud& e : camada().elementos())
      if (e.chave.startsWith(QLatin1String("faixa_abate_"))) r.push_back(&e);
    return r;
  }
  void abrirCom(ConfigControles c = ConfigControles(), bool observador = false) {
    novoEstado(c, kRosterNomes);
    abrir(true, observador);
    eu(Json::object());
  }
  void eu(Json eu) {
    estado->receber(retrato(1000, Json::array({unidade(1, 2000, 2000, 0, 0)}), std::move(eu)));
    hud().atualizar();
  }
  void abate(int matador, int vitima, bool primeiro = false, int multi = 1, int sequencia = 1,
             std::optional<int> tipo = std::nullopt) {
    Json ev = Json::array({"abate", matador, vitima, 0, primeiro, multi, sequencia});
    if (tipo) ev.push_back(*tipo);
    estado->receber({{"t", "ev"}, {"l", Json::array({ev})}});
    hud().atualizar();
  }
  void passar(double s) {
    for (; s > 1e-9; s -= 0.05) estado->quadro(std::min(0.05, s), 0, 0);
    hud().atualizar();
  }
};

QImage imagemMomentosCombate(QSize t) {
  QImage img(t, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  return img;
}

bool dourado(QColor c) { return c.red() > 120 && c.green() > 90 && c.blue() < c.red() * 0.7; }

}  // namespace

// ---- Banner stack ----

TEST_F(Momentos, PilhaDeDuasFaixasComAMaisNovaEmCimaEAreaOcupada) {
  abrirCom();
  const QSizeF t(tela->width(), tela->height());
  EXPECT_FALSE(FaixasAbate::areaOcupada(*estado, t, {}));
  EXPECT_TRUE(faixas().empty());

  abate(5, 1);
  passar(0.5);
  abate(0, 6, false, 2, 2);  // the own double kill: s = 1.1
  passar(0.3);               // the newest has entered
  const auto f = faixas();
  ASSERT_EQ(f.size(), 2u);
  // Oldest first; the newest at the top of the stack, the older pushed 68 × 1.1 + 8 below it.
  EXPECT_TRUE(f[1]->chave.startsWith(QLatin1String("faixa_abate_0_6_")));
  EXPECT_NEAR(f[1]->ret.top(), 0.16 * t.height(), 1e-6);
  EXPECT_NEAR(f[0]->ret.top() - f[1]->ret.top(), 68 * 1.1 + 8, 1e-6);
  EXPECT_NEAR(f[1]->ret.height(), 68 * 1.1, 1e-6);
  EXPECT_NEAR(f[1]->ret.center().x(), t.width() / 2, 1e-6);
  EXPECT_NEAR(FaixasAbate::alturaPilha(*estado), 68 + 8 + 68 * 1.1 + 8, 1e-9);
  EXPECT_TRUE(f[1]->nome.startsWith(QStringLiteral("ABATE DUPLO")));
  EXPECT_FALSE(f[1]->toque);  // pointer input passes through

  const auto area = FaixasAbate::areaOcupada(*estado, t, {});
  ASSERT_TRUE(area);
  EXPECT_NEAR(area->top(), 0.16 * t.height() - 5, 1e-6);
  EXPECT_NEAR(area->bottom(), 0.16 * t.height() + FaixasAbate::alturaPilha(*estado) * 1.08 + 8, 1e-6);
  EXPECT_EQ(area->width(), t.width());

  // While the own hero is dead the stack starts 106 below the top.
  eu({{"morto_ms", 3000}});
  EXPECT_NEAR(faixas().back()->ret.top(), 106, 1e-6);
  apoio::salvarTela(*tela, QStringLiteral("jogo_faixas"), QStringLiteral("duplo"));
  // Both leave 3.2 s after their arrival.
  passar(3.3);
  EXPECT_TRUE(faixas().empty());
  EXPECT_FALSE(FaixasAbate::areaOcupada(*estado, t, {}));
}

TEST_F(Momentos, ManchetesEMultiAbateDeSeteDesenhadoComoCinco) {
  abrirCom();
  abate(5, 1, true);
  passar(0.3);
  ASSERT_EQ(faixas().size(), 1u);
  EXPECT_TRUE(faixas()[0]->nome.startsWith(QStringLiteral("PRIMEIRO SANGUE · Bruno")));
  apoio::salvarTela(*tela, QStringLiteral("jogo_faixas"), QStringLiteral("primeiro_sangue"));

  abate(5, 0, false, 7, 7);
  passar(0.3);
  const ItemFeed& f = estado->faixas.back();
  EXPECT_DOUBLE_EQ(FaixasAbate::escala(f), 1.4);
  EXPECT_EQ(FaixasAbate::manchete(*estado, f, estado->tp), QStringLiteral("ZELVÂNCIA TOTAL"));
  EXPECT_NEAR(faixas().back()->ret.height(), 68 * 1.4, 1e-6);
  apoio::salvarTela(*tela, QStringLiteral("jogo_faixas"), QStringLiteral("total"));

  // The own plain kill is headed "ABATE"; someone else's plain kill has no headline.
  EXPECT_EQ(FaixasAbate::manchete(*estado, ItemFeed{.matador = 0, .vitima = 5, .multi = 1}, estado->tp), QStringLiteral("ABATE"));
  EXPECT_EQ(FaixasAbate::manchete(*estado, ItemFeed{.matador = 1, .vitima = 5, .multi = 1}, estado->tp), QString());
  // Colours: gold for the own kill, teal for an ally's, red for the enemy's, towards gold by multi.
  EXPECT_EQ(FaixasAbate::cor(*estado, ItemFeed{.matador = 0, .vitima = 5}), QColor::fromRgba(0xFFFFC65C));
  EXPECT_EQ(FaixasAbate::cor(*estado, ItemFeed{.matador = 1, .vitima = 5, .timeMatador = 0, .multi = 1}),
            QColor::fromRgba(0xFF27E8D2));
  EXPECT_EQ(FaixasAbate::cor(*estado, ItemFeed{.matador = 5, .vitima = 1, .timeMatador = 1, .multi = 1}),
            QColor::fromRgba(0xFFFF5D5D));
  const QColor misturada = FaixasAbate::cor(*estado, ItemFeed{.matador = 5, .vitima = 1, .timeMatador = 1, .multi = 3});
  EXPECT_GT(misturada.green(), 0x5D);
}

TEST_F(Momentos, MorteDoProprioPorTorreSoViraFaixaComoPrimeiroSangue) {
  abrirCom();
  abate(-1, 0, false, 1, 0, 4);
  EXPECT_TRUE(faixas().empty());
  ASSERT_TRUE(estado->minhaMorte);
  abate(-1, 0, true, 1, 0, 4);
  ASSERT_EQ(faixas().size(), 1u);
  EXPECT_EQ(faixas()[0]->nome, QStringLiteral("PRIMEIRO SANGUE · Torre → Ana"));
  // A jungle beast's kill names the killer "Tropas" with the minion glyph.
  abate(-1, 1, false, 1, 0, 6);
  EXPECT_TRUE(faixas().back()->nome.contains(QStringLiteral("Tropas")));
  EXPECT_EQ(RetratoCombatente(*estado, -1, 34, false, 6).glifo, Gx::tropa);
  EXPECT_EQ(RetratoCombatente(*estado, -1, 34, false, 4).glifo, Gx::torre);
  EXPECT_EQ(RetratoCombatente(*estado, -1, 34).cor, QColor::fromRgba(0xFFFFC65C));
  EXPECT_EQ(RetratoCombatente(*estado, 5, 34).cor, QColor::fromRgba(0xFFFF4FA3));
  EXPECT_EQ(RetratoCombatente(*estado, 1, 34).cor, QColor::fromRgba(0xFF27E8D2));
}

TEST_F(Momentos, NomesDosCombatentes) {
  abrirCom();
  const TP pt("pt"), en("en");
  struct Caso {
    int slot;
    std::optional<int> tipo;
    const TP& tp;
    QString esperado;
  };
  const Caso casos[] = {
      {-1, std::nullopt, pt, QStringLiteral("Combate")}, {-1, std::nullopt, en, QStringLiteral("Combat")},
      {-1, 4, pt, QStringLiteral("Torre")},              {-1, 5, en, QStringLiteral("Core")},
      {-1, 6, en, QStringLiteral("Minions")},            {-1, 1, pt, QStringLiteral("Tropas")},
      {5, std::nullopt, pt, QStringLiteral("Bruno")},
      // Only spaces: the hero's name; no roster entry: the default hero's.
      {1, std::nullopt, pt, QString::fromUtf8(herois::heroiPorId("mirel").nome.pt.data())},
      {9, std::nullopt, en, QString::fromUtf8(herois::heroiPorId("aegis").nome.en.data())},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(momentos_combate::nomeCombatente(*estado, c.slot, c.tp, c.tipo), c.esperado) << c.slot;

  using momentos_combate::nomeAjustado;
  EXPECT_EQ(nomeAjustado(QStringLiteral("ABCDEFGHIJKLMNOP")), QStringLiteral("ABCDEFGHIJKLMNOP"));
  EXPECT_EQ(nomeAjustado(QStringLiteral("ABCDEFGHIJKLMNOPQ")), QStringLiteral("ABCDEFGHIJKLMNOP…"));
  // User-perceived characters: a decomposed accent and an emoji with a skin tone count once.
  const QString composto = QString(15, QLatin1Char('a')) + QStringLiteral("e\u0301");
  EXPECT_EQ(nomeAjustado(composto), composto);
  const QString emoji = QString(15, QLatin1Char('a')) + QStringLiteral("\U0001F44D\U0001F3FD") + QStringLiteral("b");
  EXPECT_EQ(nomeAjustado(emoji), QString(15, QLatin1Char('a')) + QStringLiteral("\U0001F44D\U0001F3FD…"));

  abate(6, 0, true);
  abate(7, 1);
  ASSERT_EQ(faixas().size(), 2u);
  EXPECT_TRUE(faixas()[0]->nome.contains(QStringLiteral("ABCDEFGHIJKLMNOP →")));
  EXPECT_TRUE(faixas()[1]->nome.contains(QStringLiteral("ABCDEFGHIJKLMNOP… →")));
}

TEST_F(Momentos, SemAnimacaoNadaDeslizaEscalaSomeOuPisca) {
  for (const bool porSistema : {false, true}) {
    tela.reset();
    estado.reset();
    ConfigControles c;
    c.tr = porSistema;
    animacoes::definirDesligadas(porSistema);
    abrirCom(c);
    abate(0, 5);
    const ElementoHud* f = faixas().at(0);
    EXPECT_NEAR(f->ret.center().x(), tela->width() / 2.0, 1e-6) << porSistema;  // no slide
    EXPECT_EQ(FaixasAbate::escalaImpacto(estado->faixas[0], false, estado->relogio), 1);
    EXPECT_EQ(MolduraAbate::intensidade(*estado), 0) << porSistema;
    passar(3.0);
    EXPECT_EQ(faixas().at(0)->opacidade, 1) << porSistema;  // no fade until removal
    animacoes::definirDesligadas(std::nullopt);
  }
  // With animation: the slide, the scale-in and the fade.
  tela.reset();
  estado.reset();
  abrirCom();
  abate(0, 5);
  EXPECT_NEAR(faixas().at(0)->ret.center().x(), tela->width() / 2.0 + 36, 1e-6);
  EXPECT_NEAR(FaixasAbate::escalaImpacto(estado->faixas[0], true, estado->relogio), 0.85, 1e-9);
  EXPECT_NEAR(MolduraAbate::intensidade(*estado), 0.5, 1e-9);
  passar(0.1);
  EXPECT_NEAR(MolduraAbate::intensidade(*estado), 0.3, 1e-6);
  passar(0.2);
  EXPECT_EQ(MolduraAbate::intensidade(*estado), 0);
  passar(2.7);
  EXPECT_NEAR(faixas().at(0)->opacidade, 0.5 / 0.35, 1.0);  // fading: below 1
  EXPECT_LT(faixas().at(0)->opacidade, 1);
}

TEST_F(Momentos, MolduraPiscaNaSerieDeCincoERepintaPorQuadro) {
  abrirCom();
  auto* moldura = tela->findChild<MolduraAbate*>(QStringLiteral("moldura_abate"));
  ASSERT_TRUE(moldura);
  abate(5, 1, false, 5, 5);
  passar(0.15);
  EXPECT_NEAR(MolduraAbate::intensidade(*estado), 0.5, 1e-6);
  quadro();  // the frame notification repaints it
  EXPECT_GT(moldura->intensidadePintada(), 0.4);
  passar(0.2);
  quadro();
  EXPECT_EQ(moldura->intensidadePintada(), 0);
}

// ---- Painters ----

TEST(FaixaPintorTeste, VarreduraRaiosEContornoDuplo) {
  const QSize t(400, 80);
  auto pintar = [&](FaixaPintor f) {
    QImage img = imagemMomentosCombate(t);
    QPainter p(&img);
    f.pintar(p, t);
    p.end();
    return img;
  };
  const QColor teal = QColor::fromRgba(0xFF27E8D2);
  // The sweep at 0.2 s: x0 = (w + 55) × 0.2 / 0.45 − 55; its middle at mid height is lighter.
  const double x0 = (400 + 55) * 0.2 / 0.45 - 55;
  const QPoint meio(static_cast<int>(x0 + 27.5 + 13), 40);
  const QImage com = pintar({teal, 1, 0.2, false}), sem = pintar({teal, 1, -1, false});
  EXPECT_GT(com.pixelColor(meio).lightness(), sem.pixelColor(meio).lightness() + 10);
  // No sweep once 0.45 s have passed.
  EXPECT_EQ(pintar({teal, 1, 0.5, false}).pixelColor(meio), sem.pixelColor(meio));

  // Rays from n = 3: one ends at (w/2 + X, 15 s + Y) for i = 0.
  auto pontoRaio = [](int n) {
    const double s = 1 + 0.1 * (n - 1), a = 0.16;
    const double X = (24 * n + 38) * s * std::cos(a), Y = (2 * n + 6) * s * std::sin(a);
    return QPoint(static_cast<int>(200 + 0.8 * X), static_cast<int>(15 * s + 0.8 * Y));
  };
  EXPECT_TRUE(dourado(pintar({teal, 3, -1, false}).pixelColor(pontoRaio(3))));
  EXPECT_FALSE(dourado(pintar({teal, 2, -1, false}).pixelColor(pontoRaio(3))));

  // The gold double outline at 5: the inner frame 4 × 1.4 in from the edge.
  const QPoint interno(120, static_cast<int>(std::floor(4 * 1.4)));
  EXPECT_TRUE(dourado(pintar({teal, 5, -1, false}).pixelColor(interno)));
  EXPECT_FALSE(dourado(pintar({teal, 4, -1, false}).pixelColor(interno)));
  // Pips: n diamonds at the bottom, gold from 3.
  const double s5 = 1.4;
  const QPoint pip(static_cast<int>(200 + 2 * 13 * s5), static_cast<int>(80 - 6 * s5));
  EXPECT_TRUE(dourado(pintar({teal, 5, -1, false}).pixelColor(pip)));
}

TEST(MolduraAbateTeste, ContornoDouradoNaIntensidade) {
  const QSize t(1280, 720);
  QImage img = imagemMomentosCombate(t);
  {
    QPainter p(&img);
    MolduraAbate::pintar(p, t, 0.5);
  }
  EXPECT_TRUE(dourado(img.pixelColor(3, 360)));
  EXPECT_TRUE(dourado(img.pixelColor(640, 716)));
  EXPECT_EQ(img.pixelColor(10, 360), QColor(Qt::black));  // 7 of the stroke is inside
  EXPECT_NEAR(img.pixelColor(3, 360).red(), 0xFF * 0.5, 4);
  QImage vazio = imagemMomentosCombate(t);
  {
    QPainter p(&vazio);
    MolduraAbate::pintar(p, t, 0);
  }
  EXPECT_EQ(vazio.pixelColor(3, 360), QColor(Qt::black));
}

// ---- Death overlay ----

TEST_F(Momentos, ContadorArredondaParaCimaEAnelSeguePrazo) {
  abrirCom();
  abate(5, 0);
  struct Caso {
    int ms;
    int segundos;
  };
  for (const Caso c : {Caso{4001, 5}, Caso{4000, 4}, Caso{1, 1}}) {
    eu({{"morto_ms", c.ms}});
    EXPECT_EQ(FaixaMorte::segundos(*estado), c.segundos) << c.ms;
    ASSERT_TRUE(el(QStringLiteral("faixa_morte"))) << c.ms;
    EXPECT_TRUE(el(QStringLiteral("faixa_morte"))->nome.endsWith(QStringLiteral("Renasce em ") + QString::number(c.segundos)));
  }
  // The longest timer of this death is the full length: a raised timer resets it.
  eu({{"morto_ms", 5000}});
  EXPECT_EQ(estado->mortoMaxMs, 5000);
  EXPECT_DOUBLE_EQ(FaixaMorte::fracao(*estado), 1.0);
  eu({{"morto_ms", 2500}});
  EXPECT_DOUBLE_EQ(FaixaMorte::fracao(*estado), 0.5);
  eu({{"morto_ms", 8000}});
  EXPECT_DOUBLE_EQ(FaixaMorte::fracao(*estado), 1.0);
  // Between snapshots the countdown follows the client clock, never below 0.
  eu({{"morto_ms", 400}});
  passar(1.0);
  EXPECT_EQ(FaixaMorte::segundos(*estado), 0);
  EXPECT_EQ(FaixaMorte::fracao(*estado), 0);
  // Alive again: no overlay and the killer is forgotten.
  eu({{"morto_ms", 0}});
  EXPECT_FALSE(el(QStringLiteral("faixa_morte")));
  EXPECT_FALSE(el(QStringLiteral("dica_morte")));
  EXPECT_FALSE(el(QStringLiteral("vinheta_morte")));
  EXPECT_FALSE(estado->minhaMorte);

  // The ring: a pink arc from the top at a fraction, none at 0.
  const QSize t(56, 56);
  auto anel = [&](double f) {
    QImage img = imagemMomentosCombate(t);
    QPainter p(&img);
    ContadorMorte{f}.pintar(p, t);
    p.end();
    return img.pixelColor(28, 3);  // top of the oval
  };
  EXPECT_GT(anel(0.5).red(), 200);
  EXPECT_LT(anel(0).red(), 100);
}

TEST_F(Momentos, FaixaDaMorteNomeiaOMatadorOuCombate) {
  abrirCom();
  eu({{"morto_ms", 6000}});  // no death event arrived
  EXPECT_EQ(FaixaMorte::linha(*estado, estado->tp), QStringLiteral("Abatido por Combate"));
  EXPECT_EQ(RetratoCombatente(*estado, -1, 32).glifo, Gx::tropa);
  abate(5, 0);
  hud().atualizar();
  EXPECT_EQ(FaixaMorte::linha(*estado, estado->tp), QStringLiteral("Abatido por Bruno"));
  estado->tp = TP("ja");
  EXPECT_EQ(FaixaMorte::linha(*estado, estado->tp), QStringLiteral("Bruno に倒された"));
  // Placed centred at 34 from the top, between the minimap and the right edge.
  const ElementoHud* f = el(QStringLiteral("faixa_morte"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->ret.top(), 34);
  // Clear of the score box above it.
  ASSERT_TRUE(el(QStringLiteral("hud_placar")));
  EXPECT_LE(el(QStringLiteral("hud_placar"))->ret.bottom(), f->ret.top());
  EXPECT_NEAR(f->ret.center().x(), tela->width() / 2.0, 1e-6);
  EXPECT_LE(f->ret.width(), 430);
  EXPECT_FALSE(f->toque);
  ASSERT_TRUE(el(QStringLiteral("vinheta_morte")));
  EXPECT_FALSE(el(QStringLiteral("vinheta_morte"))->toque);
}

TEST_F(Momentos, DicaSegueAContagemDeMortesEAbreALoja) {
  abrirCom();
  abate(5, 0);
  eu({{"morto_ms", 6000}});
  EXPECT_EQ(DicaMorte::indice(*estado), 0);
  EXPECT_EQ(el(QStringLiteral("dica_morte"))->nome, QStringLiteral("Compre itens enquanto espera renascer."));
  passar(2.0);  // time does not change it
  EXPECT_EQ(DicaMorte::indice(*estado), 0);
  eu({{"morto_ms", 0}});
  abate(5, 0);
  eu({{"morto_ms", 6000}});
  EXPECT_EQ(DicaMorte::indice(*estado), 1);
  EXPECT_EQ(el(QStringLiteral("dica_morte"))->nome, QStringLiteral("Sentinelas de visão revelam o rio."));
  estado->mortes = 7;
  EXPECT_EQ(DicaMorte::indice(*estado), 0);
  // Placed 126 above the bottom; its shop button opens the shop.
  const ElementoHud* loja = el(QStringLiteral("loja_morte"));
  ASSERT_TRUE(loja);
  EXPECT_NEAR(loja->ret.bottom(), tela->height() - 126, 1e-6);
  EXPECT_EQ(loja->ret.height(), 44);
  EXPECT_TRUE(camada().acionar(QStringLiteral("loja_morte")));
  EXPECT_TRUE(A::lojaAberta(*tela));
}

TEST_F(Momentos, EspectadorNaoVeMorte) {
  abrirCom(ConfigControles(), /*observador*/ true);
  abate(5, 0);
  eu({{"morto_ms", 6000}});
  for (const char* k : {"faixa_morte", "dica_morte", "loja_morte", "vinheta_morte"})
    EXPECT_FALSE(el(QString::fromLatin1(k))) << k;
}

TEST_F(Momentos, FigurasDaMorteNasTresLinguas) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    tela.reset();
    estado.reset();
    abrirCom();
    estado->tp = TP(QString::fromLatin1(lingua));
    abate(5, 0);
    estado->mortes = 3;
    eu({{"morto_ms", 7200}});
    passar(1.0);
    const QImage img = apoio::salvarTela(*tela, QStringLiteral("jogo_morte"), QStringLiteral("contador"), QLatin1String(lingua));
    const ElementoHud* f = el(QStringLiteral("faixa_morte"));
    ASSERT_TRUE(f);
    // The banner's pink border is painted.
    const QColor borda = img.pixelColor(static_cast<int>(f->ret.center().x()), static_cast<int>(f->ret.bottom() - 1));
    EXPECT_GT(borda.red(), 150) << lingua;
    EXPECT_EQ(FaixaMorte::segundos(*estado), 7) << lingua;
  }
}
