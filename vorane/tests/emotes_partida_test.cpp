// Emotes: the id table (shared with the packaged cosmetics), the stored wheel, the emote button's
// fan and its 3 s cooldown, training against online sending, the emotes drawn above heroes
// (recorded canvas), the client state's intake filters, and the vector figures (pixel probes).
#include "jogo_tela_teste.hpp"

#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/tela/emotes_partida.hpp"
#include "src/servicos/cosmeticos_dados.hpp"
#include "ui/pintura/canvas.hpp"
#include "ui/pintura/desenho.hpp"

#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QDir>
#include <QPainter>
#include <QTest>

#include <set>
#include <stdexcept>

using namespace jogo_tela_teste;

namespace {

std::vector<QString> ql(std::initializer_list<const char*> l) {
  std::vector<QString> r;
  for (const char* s : l) r.push_back(QString::fromLatin1(s));
  return r;
}

// A store that fails every call.
class PreferenciasQuebradas final : public Preferencias {
public:
  std::optional<QString> texto(const QString&) const override { throw std::runtime_error("store"); }
  void gravar(const QString&, const QString&) override { throw std::runtime_error("store"); }
  bool gravarConferido(const QString&, const QString&) override { throw std::runtime_error("store"); }
  void remover(const QString&) override {}
  QStringList chaves() const override { return {}; }
};

struct EmotesBase : ::testing::Test {
  PreferenciasMemoria prefs;
  EmotesBase() {
    Emotes::_redefinir();
    Preferencias::definirDoProcesso(&prefs);
  }
  ~EmotesBase() override {
    Preferencias::definirDoProcesso(nullptr);
    Emotes::_redefinir();
  }
};

QImage transparente(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  return img;
}

QImage figura(const QString& id, QSize tam, QRectF ret, double opacidade) {
  QImage img = transparente(tam.width(), tam.height());
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  pintura::CanvasRaster c(p);
  emotes_partida::desenharFigura(c, id, ret, opacidade);
  return img;
}

bool pertoEmotesPartida(const QColor& a, const QColor& b, int tol = 6) {
  return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol && std::abs(a.blue() - b.blue()) <= tol &&
         std::abs(a.alpha() - b.alpha()) <= tol;
}

}  // namespace

// ---- Ids and the wheel ----

TEST(EmotesIds, OrdemFixaArquivosECosmeticosConcordam) {
  const std::vector<QString> a = Emotes::arquivos();
  ASSERT_EQ(a.size(), 16u);
  EXPECT_EQ(a.front(), QStringLiteral("assets/art/emotes/emote_oi.webp"));
  EXPECT_EQ(a.back(), QStringLiteral("assets/art/emotes/emote_cristal.webp"));
  EXPECT_EQ(a[10], QStringLiteral("assets/art/emotes/emote_pensando.webp"));
  // The packaged cosmetics list the same 16 emotes.
  std::set<std::string> cos, tabela;
  for (const auto& e : cosmeticos_dados::emotes()) cos.insert(e.id);
  for (std::string_view id : Emotes::ids) tabela.insert(std::string(id));
  EXPECT_EQ(cos, tabela);
  EXPECT_EQ(tabela.size(), 16u);
  // Ids from outside become a path only when they are in the table.
  for (const char* fora : {"xyz", "../oi", "oi/../../x", "", "OI", "oi.webp", "/etc/oi"})
    EXPECT_TRUE(Emotes::arte(QString::fromLatin1(fora)).isEmpty()) << fora;
}

TEST_F(EmotesBase, RodaInicialGuardadaCortadaEVaziaIgnorada) {
  EXPECT_EQ(apoio::executar(Emotes::carregarRoda()), ql({"oi", "gg", "joinha", "coracao"}));
  prefs.gravar(QLatin1String(Emotes::chaveRoda),
               QStringLiteral(R"(["fogo","rir","choro","bravo","susto","dormindo","estrela","pipoca"])"));
  EXPECT_EQ(apoio::executar(Emotes::carregarRoda()), ql({"fogo", "rir", "choro", "bravo", "susto", "dormindo"}));
  prefs.gravar(QLatin1String(Emotes::chaveRoda), QStringLiteral("[]"));
  EXPECT_EQ(apoio::executar(Emotes::carregarRoda()), ql({"fogo", "rir", "choro", "bravo", "susto", "dormindo"}));
  // Unknown ids (a server or a damaged file) are dropped; unreadable text leaves the wheel.
  prefs.gravar(QLatin1String(Emotes::chaveRoda), QStringLiteral(R"(["../x", "gg", 7, "xyz", "cristal"])"));
  EXPECT_EQ(apoio::executar(Emotes::carregarRoda()), ql({"gg", "cristal"}));
  prefs.gravar(QLatin1String(Emotes::chaveRoda), QStringLiteral("{nope"));
  EXPECT_EQ(apoio::executar(Emotes::carregarRoda()), ql({"gg", "cristal"}));
}

TEST_F(EmotesBase, GravarRodaGuardaSeisEFalhaDoArmazemEngolida) {
  apoio::executar(Emotes::gravarRoda(ql({"oi", "gg", "rir", "choro", "bravo", "coracao", "joinha", "susto"})));
  EXPECT_EQ(Emotes::roda(), ql({"oi", "gg", "rir", "choro", "bravo", "coracao"}));
  EXPECT_EQ(prefs.texto(QLatin1String(Emotes::chaveRoda)).value_or(QString()),
            QStringLiteral(R"(["oi","gg","rir","choro","bravo","coracao"])"));
  apoio::executar(Emotes::gravarRoda(ql({"fogo", "<script>", "pipoca"})));
  EXPECT_EQ(Emotes::roda(), ql({"fogo", "pipoca"}));
  PreferenciasQuebradas quebrada;
  Preferencias::definirDoProcesso(&quebrada);
  EXPECT_NO_THROW(apoio::executar(Emotes::gravarRoda(ql({"gg"}))));
  EXPECT_EQ(Emotes::roda(), ql({"gg"}));
  EXPECT_EQ(apoio::executar(Emotes::carregarRoda()), ql({"gg"}));
}

// ---- The button and its wheel ----

struct Botao : EmotesBase {
  RelogioParado relogioPing;
  std::unique_ptr<EstadoCliente> estado;
  QWidget tela;
  std::vector<Json> enviadas;
  std::unique_ptr<BotaoEmotes> botao;

  Botao() {
    estado = std::make_unique<EstadoCliente>(arenas::arenaPorId("vale"), ConfigControles(), 0, 0, kRoster, TP("pt"),
                                             relogioPing);
    tela.resize(1280, 720);
    tela.show();
  }
  BotaoEmotes& novo(bool online) {
    botao = std::make_unique<BotaoEmotes>(*estado, [this](const Json& m) { enviadas.push_back(m); }, online,
                                          QStringLiteral("Emotes"), 1.0, &tela);
    botao->setParent(nullptr);
    return *botao;
  }
  std::vector<QRect> bolhas() const {
    std::vector<QRect> r;
    if (!botao->roda()) return r;
    for (const QString& id : Emotes::roda())
      if (auto* b = botao->roda()->findChild<QWidget*>(QStringLiteral("emote_") + id)) r.push_back(b->geometry());
    return r;
  }
};

TEST_F(Botao, LequeAbreParaOMeioEFicaQuatroPixelsDentro) {
  apoio::executar(Emotes::gravarRoda(ql({"oi", "gg", "rir", "choro", "bravo", "coracao"})));
  BotaoEmotes& b = novo(true);
  // Without a laid-out box a tap does nothing.
  b.tocar();
  EXPECT_FALSE(b.aberta());
  const QPointF c(1000, 360);
  b.elemento(c);
  b.tocar();
  ASSERT_TRUE(b.aberta());
  std::vector<QRect> l = bolhas();
  ASSERT_EQ(l.size(), 6u);
  for (std::size_t i = 0; i < l.size(); ++i) {
    EXPECT_LT(l[i].center().x(), c.x()) << i;  // to the left
    if (i > 0) { EXPECT_GT(l[i].top(), l[i - 1].top()) << i; }  // first emote at the top
    EXPECT_NEAR(QLineF(QPointF(l[i].center()) + QPointF(0.5, 0.5), c).length(), 96, 1.5) << i;
  }
  b.tocar();  // the button again closes it
  EXPECT_FALSE(b.aberta());
  // On the left half the fan opens to the right.
  b.elemento(QPointF(200, 360));
  b.tocar();
  for (const QRect& r : bolhas()) EXPECT_GT(r.center().x(), 200);
  b.fechar();
  // Near the bottom-right corner every bubble stays 4 px inside.
  b.elemento(QPointF(1262, 700));
  b.tocar();
  l = bolhas();
  ASSERT_EQ(l.size(), 6u);
  int naBorda = 0;
  for (const QRect& r : l) {
    EXPECT_GE(r.left(), 4);
    EXPECT_GE(r.top(), 4);
    EXPECT_LE(r.left(), 1280 - 62);
    EXPECT_LE(r.top(), 720 - 62);
    if (r.top() == 720 - 62) ++naBorda;
  }
  EXPECT_GE(naBorda, 1);
  // A tap outside the bubbles closes the wheel and sends nothing.
  QTest::mouseClick(b.roda(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(b.aberta());
  EXPECT_TRUE(enviadas.empty());
}

TEST_F(Botao, RecargaDeTresSegundosEOnlineSoEnviaComEco) {
  BotaoEmotes& b = novo(true);
  b.elemento(QPointF(300, 600));
  estado->relogio = 10;
  b.tocar();
  QWidget* gg = b.roda()->findChild<QWidget*>(QStringLiteral("emote_gg"));
  ASSERT_TRUE(gg);
  QTest::mouseClick(gg, Qt::LeftButton);
  EXPECT_FALSE(b.aberta());
  ASSERT_EQ(enviadas.size(), 1u);
  EXPECT_EQ(enviadas[0], (Json{{"t", "emote"}, {"id", "gg"}}));
  EXPECT_TRUE(estado->emotes.empty());  // shown only on the server's echo
  estado->relogio = 12.9;
  b.tocar();
  b.mandar(QStringLiteral("oi"));
  EXPECT_FALSE(b.aberta());  // a tap during the cooldown only closes the wheel
  EXPECT_EQ(enviadas.size(), 1u);
  estado->relogio = 13.0;
  b.mandar(QStringLiteral("oi"));
  EXPECT_EQ(enviadas.size(), 2u);
  estado->relogio = 13.5;
  estado->receber({{"t", "emote"}, {"slot", 0}, {"id", "oi"}});
  ASSERT_EQ(estado->emotes.count(0), 1u);
  EXPECT_EQ(estado->emotes[0], std::make_pair(QStringLiteral("oi"), 13.5));
}

TEST_F(Botao, TreinoMostraNaHoraSemEnviar) {
  BotaoEmotes& b = novo(false);
  estado->relogio = 4;
  b.mandar(QStringLiteral("fogo"));
  EXPECT_TRUE(enviadas.empty());
  ASSERT_EQ(estado->emotes.count(0), 1u);
  EXPECT_EQ(estado->emotes[0], std::make_pair(QStringLiteral("fogo"), 4.0));
  estado->relogio = 6.9;
  b.mandar(QStringLiteral("gg"));
  EXPECT_EQ(estado->emotes[0].first, QStringLiteral("fogo"));
}

TEST_F(Botao, RemoverOBotaoFechaARoda) {
  BotaoEmotes& b = novo(true);
  b.elemento(QPointF(300, 600));
  b.tocar();
  QPointer<QWidget> roda = b.roda();
  ASSERT_TRUE(roda);
  botao.reset();
  EXPECT_TRUE(!roda || roda->isHidden());
}

TEST_F(Botao, SilenciarTodosEEmotesDosOutrosDesligados) {
  estado->receber({{"t", "emote"}, {"slot", 5}, {"id", "gg"}});
  EXPECT_EQ(estado->emotes.count(5), 1u);
  estado->emotes.clear();
  estado->silenciarTodos = true;
  estado->receber({{"t", "emote"}, {"slot", 0}, {"id", "gg"}});
  estado->receber({{"t", "emote"}, {"slot", 5}, {"id", "gg"}});
  EXPECT_TRUE(estado->emotes.empty());
  estado->silenciarTodos = false;
  estado->controles.me = false;
  estado->receber({{"t", "emote"}, {"slot", 5}, {"id", "gg"}});
  estado->receber({{"t", "emote"}, {"slot", 0}, {"id", "oi"}});
  EXPECT_EQ(estado->emotes.count(5), 0u);
  EXPECT_EQ(estado->emotes.count(0), 1u);
}

// ---- Emotes above heroes ----

namespace {

struct Desenhados {
  std::vector<pintura::Comando> circulos;  // fill and ring of each drawn emote
  std::vector<pintura::Comando> todos;
};

Desenhados pintarEmotesPartida(EstadoCliente& e, const std::map<int, UnidadeR>& u, double dp = 1) {
  pintura::CanvasGravador g;
  emotes_partida::pintarEmotes(g, e, u, dp);
  Desenhados d;
  const std::shared_ptr<const pintura::Desenho> desenho = g.terminar();
  for (const pintura::Comando& c : desenho->comandos()) {
    d.todos.push_back(c);
    if (c.tipo == pintura::TipoComando::oval && d.circulos.size() < 2) d.circulos.push_back(c);
  }
  return d;
}

UnidadeR heroi(int id, int slot, int time, double x, double y, int vida = 500) {
  UnidadeR u;
  u.id = id;
  u.tipo = 0;
  u.time = time;
  u.x = x;
  u.y = y;
  u.vida = vida;
  u.vidaMax = 600;
  u.extras = {0, 1, 0, slot};
  return u;
}

}  // namespace

TEST_F(Botao, PintarEmotesIdadeDesvanecerMortosETroca) {
  std::map<int, UnidadeR> u{{1, heroi(1, 0, 0, 1000, 800)}, {2, heroi(2, 5, 1, 1400, 800, 0)}};
  estado->emotes[0] = {QStringLiteral("gg"), 10.0};
  estado->emotes[5] = {QStringLiteral("oi"), 10.0};   // dead hero
  estado->emotes[7] = {QStringLiteral("rir"), 10.0};  // not among the units
  estado->relogio = 11.85;
  Desenhados d = pintarEmotesPartida(*estado, u);
  ASSERT_EQ(d.circulos.size(), 2u);
  EXPECT_NEAR(d.circulos[0].tinta.cor.alphaF(), 0.8 * 0.5, 0.01);
  EXPECT_NEAR(d.circulos[1].tinta.cor.alphaF(), 0.9 * 0.5, 0.01);
  EXPECT_TRUE(d.circulos[1].tinta.contorno);
  EXPECT_EQ(d.circulos[1].tinta.cor.rgb(), QColor(0x27, 0xE8, 0xD2).rgb());
  // Full size, 148.8 world units + 48 px above the hero.
  EXPECT_NEAR(d.circulos[0].retangulo.width(), 2 * 0.58 * 74, 0.01);
  EXPECT_NEAR(d.circulos[0].retangulo.center().y(), 800 - 148.8 - 48, 0.01);
  for (const pintura::Comando& c : d.todos) EXPECT_LT(c.limites.left(), 1300);  // nothing at the dead hero
  EXPECT_EQ(estado->emotes.size(), 3u);
  // A second emote of the slot pops in again, from 60 % of the size at zoom 2 (dp 0.5).
  estado->emotes[0] = {QStringLiteral("fogo"), 11.85};
  d = pintarEmotesPartida(*estado, u, 0.5);
  ASSERT_EQ(d.circulos.size(), 2u);
  EXPECT_NEAR(d.circulos[0].retangulo.width(), 2 * 0.58 * 74 * 0.5 * 0.6, 0.01);
  EXPECT_NEAR(d.circulos[0].tinta.cor.alphaF(), 0.8, 0.01);
  EXPECT_NEAR(d.circulos[0].retangulo.center().y(), 800 - 148.8 - 38 * 0.5, 0.01);
  // At 2.1 s the old entries are gone, even those not drawn.
  estado->relogio = 12.1;
  d = pintarEmotesPartida(*estado, u);
  EXPECT_EQ(estado->emotes.size(), 1u);
  EXPECT_EQ(estado->emotes.count(0), 1u);
}

// ---- Figures ----

TEST(EmotesFiguras, OpacidadeZeroNadaEMeiaSombraA15PorCento) {
  const QImage nada = figura(QStringLiteral("gg"), QSize(100, 100), QRectF(0, 0, 100, 100), 0);
  for (int y = 0; y < 100; y += 3)
    for (int x = 0; x < 100; x += 3) ASSERT_EQ(qAlpha(nada.pixel(x, y)), 0) << x << "," << y;
  // s = 100, origin (50, 56): the shadow's ellipse at (50, 92), 50 × 10; (70, 92) is outside the body.
  const QImage meia = figura(QStringLiteral("oi"), QSize(100, 100), QRectF(0, 0, 100, 100), 0.5);
  EXPECT_TRUE(pertoEmotesPartida(meia.pixelColor(70, 92), QColor(0, 0, 0, 38), 3)) << meia.pixelColor(70, 92).name(QColor::HexArgb).toStdString();
}

TEST(EmotesFiguras, RetanguloLargoOrigemAbaixoDoCentroEBalaoSemRecorte) {
  // The rectangle (50, 70, 100, 60): s = 60, centre (100, 100), origin (100, 103.6).
  const QRectF r(50, 70, 100, 60);
  const QImage img = figura(QStringLiteral("pensando"), QSize(200, 200), r, 1);
  // The shadow lies at origin + 0.36 s = 125.2 (6 high, 30 wide).
  EXPECT_TRUE(pertoEmotesPartida(img.pixelColor(112, 125), QColor(0, 0, 0, 77), 4));
  EXPECT_EQ(qAlpha(img.pixel(112, 120)), 0);
  // The thought bubble reaches 31.2 above the centre, beyond the rectangle's top, unclipped.
  EXPECT_LT(69, r.top());
  EXPECT_GT(qAlpha(img.pixel(121, 69)), 150);
  EXPECT_GT(qRed(img.pixel(121, 69)), 240);
  EXPECT_EQ(qAlpha(img.pixel(121, 66)), 0);
}

TEST(EmotesFiguras, FogoAtrasDoCorpoEDesconhecidoPadraoEscuro) {
  // s = 100, origin (50, 56).
  const QImage fogo = figura(QStringLiteral("fogo"), QSize(100, 100), QRectF(0, 0, 100, 100), 1);
  EXPECT_TRUE(pertoEmotesPartida(fogo.pixelColor(54, 28), QColor(0x27, 0xE8, 0xD2)));  // body over the flame's lower part
  EXPECT_TRUE(pertoEmotesPartida(fogo.pixelColor(50, 6), QColor(0xFF, 0x4F, 0x5E)));   // flame above the body
  const QImage xyz = figura(QStringLiteral("xyz"), QSize(100, 100), QRectF(0, 0, 100, 100), 1);
  const QImage padrao = figura(QStringLiteral("../../x"), QSize(100, 100), QRectF(0, 0, 100, 100), 1);
  EXPECT_TRUE(pertoEmotesPartida(xyz.pixelColor(54, 28), QColor(0x0F, 0x7F, 0x86)));
  EXPECT_EQ(xyz, padrao);
  // Nothing but the body: no prop in the upper corners.
  for (int y = 0; y < 20; ++y)
    for (int x : {5, 15, 80, 90}) ASSERT_EQ(qAlpha(xyz.pixel(x, y)), 0);
  // A known id without its picture in the cache draws the same figure through desenharEmote.
  QImage via = transparente(100, 100);
  {
    QPainter p(&via);
    p.setRenderHint(QPainter::Antialiasing);
    pintura::CanvasRaster c(p);
    emotes_partida::desenharEmote(c, QStringLiteral("xyz"), QRectF(0, 0, 100, 100), 1);
  }
  EXPECT_EQ(via, xyz);
}

TEST(EmotesFiguras, FolhaDasDezesseteFigurasEPadrao) {
  std::vector<QString> ids;
  for (std::string_view id : Emotes::ids) ids.push_back(QString::fromLatin1(id.data(), static_cast<qsizetype>(id.size())));
  ids.push_back(QStringLiteral("xyz"));
  const int lado = 74, passo = 110, porLinha = 6;
  QImage folha(porLinha * passo, 3 * (passo + 20), QImage::Format_ARGB32);
  folha.fill(QColor(0x10, 0x1C, 0x28));
  {
    QPainter p(&folha);
    p.setRenderHint(QPainter::Antialiasing);
    pintura::CanvasRaster c(p);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const int col = static_cast<int>(i) % porLinha, lin = static_cast<int>(i) / porLinha;
      const QRectF r(col * passo + (passo - lado) / 2.0, lin * (passo + 20) + 26, lado, lado);
      emotes_partida::desenharFigura(c, ids[i], r, 1);
      p.setPen(Qt::white);
      p.drawText(QRectF(col * passo, lin * (passo + 20) + passo, passo, 18), Qt::AlignCenter, ids[i]);
    }
  }
  ASSERT_TRUE(folha.save(QDir(apoio::pastaTelas()).filePath(QStringLiteral("emotes_figuras.png"))));
  // Every figure drew its body at its origin.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const int col = static_cast<int>(i) % porLinha, lin = static_cast<int>(i) / porLinha;
    const QPoint o(col * passo + passo / 2 + 8, lin * (passo + 20) + 26 + lado / 2 + 4 - 14);
    EXPECT_NE(folha.pixelColor(o), QColor(0x10, 0x1C, 0x28)) << ids[i].toStdString();
  }
}

TEST(EmotesFiguras, EmoteVisualMostraAFiguraEEsmaece) {
  EmoteVisual cheio(QStringLiteral("fogo"), 48);
  EmoteVisual fraco(QStringLiteral("fogo"), 48, true);
  EXPECT_EQ(cheio.size(), QSize(48, 48));
  EXPECT_DOUBLE_EQ(cheio.opacidade(), 1.0);
  EXPECT_DOUBLE_EQ(fraco.opacidade(), 0.4);
  QImage a = transparente(48, 48), b = transparente(48, 48);
  cheio.render(&a, QPoint(), QRegion(), QWidget::DrawChildren);
  fraco.render(&b, QPoint(), QRegion(), QWidget::DrawChildren);
  // s = 48, origin (24, 26.9): a pixel of the body alone, full and at 40 %.
  const QColor ca = a.pixelColor(28, 36), cb = b.pixelColor(28, 36);
  EXPECT_TRUE(pertoEmotesPartida(ca, QColor(0x27, 0xE8, 0xD2), 8)) << ca.name(QColor::HexArgb).toStdString();
  EXPECT_NEAR(cb.alpha(), 0.4 * 255, 6);
}
