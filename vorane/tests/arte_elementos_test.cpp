// The art elements: art shown when it exists, the fallback when it is missing or undecodable,
// art of the downloadable content turning up without a rebuild from outside, and the painted
// fallback of each element (hero, league, currency, rarity, square icon).
#include "ui/kit/arte_elementos.hpp"

#include "src/arte/arte.hpp"
#include "src/estado/notificador.hpp"
#include "src/pacotes/pacote_bundle.hpp"
#include "ui/kit/tema.hpp"

#include "dados/herois.hpp"

#include "apoio/impressao.hpp"
#include "apoio/tarefas.hpp"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QTemporaryDir>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

using apoio::esperarAte;

// A packaged asset folder of its own, the art lookup over it, a bundle reader of its files and
// downloaded files given by the test; everything put back afterwards.
class ArteElementosTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(raiz.isValid());
    Arte::_esquecer();
    Arte::baixado = [this](const QString& c) { return baixados.contains(c); };
    Arte::doPacote = [this](const QString& c) { return doPacote.contains(c); };
    ImagemArte::esquecerImagens();
    ImagemArte::lerAsset = [this](QString chave) -> QCoro::Task<QByteArray> {
      if (segurar) co_await qCoro(&liberar, &NotificadorBase::mudou);
      QFile f(QDir(raiz.path()).filePath(chave));
      if (!f.open(QIODevice::ReadOnly)) throw ErroDeAsset(chave);
      co_return f.readAll();
    };
  }
  void TearDown() override {
    Arte::_esquecer();
    Arte::baixado = [](const QString&) { return false; };
    Arte::doPacote = [](const QString&) { return false; };
    Arte::mudancas = nullptr;
    ImagemArte::lerAsset = _lerAntes;
    ImagemArte::esquecerImagens();
  }

  void gravar(const QString& caminho, const QByteArray& dados) {
    const QString arquivo = QDir(raiz.path()).filePath(caminho);
    QDir().mkpath(QFileInfo(arquivo).path());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
  }
  static QByteArray png(QColor cor, QSize tamanho = QSize(8, 8)) {
    QImage img(tamanho, QImage::Format_ARGB32);
    img.fill(cor);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
  }
  void empacotar(const QString& caminho, const QByteArray& dados) {
    gravar(caminho, dados);
    Arte::_esquecer();
    apoio::executar(Arte::carregar(raiz.path()));
  }

  QTemporaryDir raiz;
  QSet<QString> baixados;
  QSet<QString> doPacote;
  bool segurar = false;
  NotificadorBase liberar;

private:
  std::function<QCoro::Task<QByteArray>(QString)> _lerAntes = ImagemArte::lerAsset;
};

// The widget shown in a window of its own, painted on a transparent picture.
QImage pintar(QWidget* w) {
  if (!w->isVisible()) {
    w->show();
    QApplication::processEvents();
  }
  QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

QImage pintar(std::unique_ptr<QWidget> w) { return pintar(w.get()); }

// The colour as straight RGB (the picture is premultiplied).
QColor corEm(const QImage& img, int x, int y) { return QColor::fromRgba(img.convertToFormat(QImage::Format_ARGB32).pixel(x, y)); }

bool perto(const QColor& a, const QColor& b, int tolerancia) {
  return std::abs(a.red() - b.red()) <= tolerancia && std::abs(a.green() - b.green()) <= tolerancia &&
         std::abs(a.blue() - b.blue()) <= tolerancia;
}

// Number of covered arcs met going once around a circle of `raio` about the centre, in steps of
// 2° (a step counts as covered when most of its samples are), so that jagged edges count once.
int arcosCobertos(const QImage& img, double raio) {
  const QPointF c(img.width() / 2.0, img.height() / 2.0);
  constexpr int passos = 180, amostras = 4;
  std::array<bool, passos> coberto{};
  for (int i = 0; i < passos; ++i) {
    int n = 0;
    for (int k = 0; k < amostras; ++k) {
      const double a = 2 * std::numbers::pi * (i * amostras + k) / (passos * amostras);
      n += qAlpha(img.pixel(qRound(c.x() + raio * std::cos(a) - 0.5), qRound(c.y() + raio * std::sin(a) - 0.5))) > 128;
    }
    coberto[static_cast<std::size_t>(i)] = 2 * n > amostras;
  }
  int arcos = 0;
  for (int i = 0; i < passos; ++i)
    if (coberto[static_cast<std::size_t>(i)] && !coberto[static_cast<std::size_t>((i + passos - 1) % passos)]) ++arcos;
  return arcos;
}

TEST_F(ArteElementosTest, MostraAArteQueExisteEAReservaQuandoFaltaOuNaoDecodifica) {
  empacotar("assets/art/ok.png", png(Qt::red));
  empacotar("assets/art/ruim.png", "isto não é uma imagem");
  const struct {
    const char* caminho;
    bool reserva;
  } casos[] = {{"assets/art/ok.png", false}, {"assets/art/ruim.png", true}, {"assets/art/nada.png", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caminho);
    auto* reserva = new QWidget;
    ImagemArte e({.caminho = c.caminho, .reserva = reserva, .largura = 40, .altura = 30});
    ASSERT_TRUE(esperarAte([&] { return !e.carregando(); }));
    EXPECT_EQ(e.mostraReserva(), c.reserva);
    EXPECT_EQ(reserva->isVisibleTo(&e), c.reserva);
    EXPECT_EQ(e.imagem().isNull(), c.reserva);
    EXPECT_EQ(e.size(), QSize(40, 30));
    EXPECT_FALSE(e.ouvindo());  // packaged or unknown paths never listen
  }
  ImagemArte ok({.caminho = "assets/art/ok.png", .reserva = new QWidget, .largura = 20, .altura = 20});
  ASSERT_TRUE(esperarAte([&] { return !ok.carregando(); }));
  EXPECT_EQ(corEm(pintar(&ok), 10, 10), QColor(Qt::red));
}

TEST_F(ArteElementosTest, ArteBaixadaDepoisAparecaSemReconstruirDeFora) {
  NotificadorBase conteudo;
  Arte::mudancas = &conteudo;
  const QString caminho = Arte::retrato("aegis");
  doPacote.insert(caminho);

  RetratoHeroi retrato({.heroi = "aegis"});
  EXPECT_TRUE(retrato.ouvindo());
  EXPECT_TRUE(retrato.mostraReserva());
  EXPECT_NE(qobject_cast<ReservaHeroi*>(retrato.reserva()), nullptr);

  emit conteudo.mudou();  // progress of other files: still missing
  EXPECT_TRUE(retrato.mostraReserva());

  gravar(caminho, png(Qt::blue));
  baixados.insert(caminho);
  emit conteudo.mudou();
  ASSERT_TRUE(esperarAte([&] { return !retrato.mostraReserva() && !retrato.imagem().isNull(); }));
  EXPECT_FALSE(retrato.reserva()->isVisibleTo(&retrato));
  EXPECT_EQ(QColor(retrato.imagem().pixel(0, 0)), QColor(Qt::blue));

  // A newer file: the caches are dropped and the old image stays while the new one loads.
  gravar(caminho, png(Qt::green));
  ImagemArte::esquecerImagens();
  segurar = true;
  emit conteudo.mudou();
  EXPECT_TRUE(retrato.carregando());
  EXPECT_FALSE(retrato.mostraReserva());
  EXPECT_EQ(QColor(retrato.imagem().pixel(0, 0)), QColor(Qt::blue));
  emit liberar.mudou();
  ASSERT_TRUE(esperarAte([&] { return !retrato.carregando(); }));
  EXPECT_EQ(QColor(retrato.imagem().pixel(0, 0)), QColor(Qt::green));
}

TEST_F(ArteElementosTest, ReservaDoHeroi) {
  // No limit in either dimension: a side of 120 and a letter of 60.
  QWidget janela;
  auto* l = new QHBoxLayout(&janela);
  l->setContentsMargins(0, 0, 0, 0);
  auto* livre = new ReservaHeroi("aegis");
  l->addWidget(livre);
  janela.show();
  QApplication::processEvents();
  EXPECT_EQ(livre->size(), QSize(120, 120));
  EXPECT_EQ(livre->lado(), 120);
  EXPECT_EQ(livre->tamanhoLetra(), 60);

  const auto& aegis = herois::heroiPorId("aegis");
  EXPECT_EQ(livre->inicial(), QString::fromUtf8(aegis.nome.pt.data(), qsizetype(aegis.nome.pt.size())).left(1).toUpper());
  EXPECT_EQ(livre->cor(), QColor::fromRgba(aegis.cor));
  ReservaHeroi ja("aegis", "ja");
  EXPECT_EQ(ja.inicial(), QString::fromUtf8(aegis.nome.ja.data(), qsizetype(aegis.nome.ja.size())).left(1));

  // Not a hero: the id's first letter, upper-cased, on the accent colour's glow.
  auto desconhecido = std::make_unique<ReservaHeroi>("qzx_nada");
  desconhecido->resize(120, 120);
  EXPECT_EQ(desconhecido->inicial(), "Q");
  EXPECT_EQ(desconhecido->cor(), QColor::fromRgba(0xFF27E8D2));
  const QImage img = pintar(desconhecido.get());
  // Halfway out of the glow (centre (0, −0.3) of the box, radius 1.1 × 120), towards the top-left
  // corner: the accent mixed 55 % towards the background.
  const QColor meio = tema::misturar(QColor::fromRgba(0xFF27E8D2), QColor::fromRgba(0xFF060D16), 0.55);
  const QPointF centro(60, 42), canto(0, 0);
  const QPointF ponto = centro + (canto - centro) * (0.5 * 1.1 * 120 / std::hypot(60.0, 42.0));
  const QColor visto = corEm(img, qRound(ponto.x()), qRound(ponto.y()));
  EXPECT_TRUE(perto(visto, meio, 12)) << visto.name().toStdString() << " " << meio.name().toStdString();
  EXPECT_GT(qAlpha(img.pixel(0, 0)), 250);  // the glow fills the box
  EXPECT_EQ(ReservaHeroi("").inicial(), "?");
}

TEST_F(ArteElementosTest, EmblemaDaLigaEstrelaComUmaPontaAMaisPorNivel) {
  const struct {
    const char* liga;
    int pontas;
    QRgb cor;
  } casos[] = {{"brasa", 5, 0xFFE0703A}, {"prisma", 8, 0xFFB68CFF}, {"zelvante", 11, 0xFFFF4FA3}, {"mestre", 5, 0xFF9DB3C6}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.liga);
    EXPECT_EQ(corLiga(c.liga), QColor::fromRgba(c.cor));
    auto e = std::make_unique<EmblemaLiga>(ParamsEmblemaLiga{.liga = c.liga, .tamanho = 120});
    EXPECT_TRUE(e->mostraReserva());
    EXPECT_EQ(e->caminho(), Arte::liga(c.liga));
    const QImage img = pintar(e.get());
    const double R = 0.46 * 120;
    EXPECT_EQ(arcosCobertos(img, 0.9 * R), c.pontas);
    // The gradient passes through the league colour at 0.55 of the radius.
    EXPECT_TRUE(perto(corEm(img, 60, qRound(60 - 0.55 * R)), QColor::fromRgba(c.cor), 10)) << corEm(img, 60, qRound(60 - 0.55 * R)).name().toStdString();
  }
}

TEST_F(ArteElementosTest, MolduraDeRaridade) {
  EXPECT_EQ(corRaridade("epica"), QColor::fromRgba(0xFFB36BFF));
  EXPECT_EQ(corRaridade("mitico"), QColor::fromRgba(0xFFFF5F7E));
  EXPECT_EQ(corRaridade("comum"), QColor::fromRgba(0xFFA9B4C2));
  const auto moldura = [](const char* raridade, bool apagada = false) {
    return pintar(std::make_unique<MolduraRaridade>(ParamsMolduraRaridade{.raridade = raridade, .tamanho = 100, .apagada = apagada}));
  };
  for (const auto& [feminina, masculina] : {std::pair{"rara", "raro"}, {"epica", "epico"}, {"lendaria", "lendario"}, {"mitica", "mitico"}})
    EXPECT_EQ(moldura(feminina), moldura(masculina)) << feminina;
  EXPECT_NE(moldura("epico"), moldura("raro"));

  // Any other rarity: the square of side 1.8 r with two corners cut, in grey.
  const QImage q = moldura("comum");
  const double r = 50 - 1.5, esq = 50 - 0.9 * r, topo = 50 - 0.9 * r;
  EXPECT_TRUE(perto(corEm(q, qRound(esq), 50), QColor::fromRgba(0xFFA9B4C2), 2));
  EXPECT_GT(qAlpha(q.pixel(qRound(esq), qRound(50 + 0.85 * r))), 200);  // bottom-left corner kept
  EXPECT_EQ(qAlpha(q.pixel(qRound(esq + 2), qRound(topo + 2))), 0);     // top-left corner cut
  const QImage apagada = moldura("comum", true);
  EXPECT_NEAR(qAlpha(apagada.pixel(qRound(esq), 50)), 0.4 * 255, 3);
}

TEST_F(ArteElementosTest, IconeDaMoedaNormalizaAChave) {
  const struct {
    const char* chave;
    const char* moeda;
  } casos[] = {{"prismas", "prisma"}, {"prisma", "prisma"}, {"ouro", "ouro"}, {"lumens", "lumen"}, {"gemas", "lumen"}, {"", "lumen"}};
  for (const auto& c : casos) {
    IconeMoeda i(c.chave, 24);
    EXPECT_EQ(i.moeda(), c.moeda) << c.chave;
    EXPECT_EQ(i.caminho(), Arte::moeda(c.moeda)) << c.chave;
    EXPECT_EQ(i.size(), QSize(24, 24));
  }
  const auto desenho = [](const char* chave) { return pintar(std::make_unique<IconeMoeda>(chave, 40)); };
  EXPECT_EQ(desenho("prismas"), desenho("prisma"));
  EXPECT_EQ(desenho("lumens"), desenho("gemas"));
  EXPECT_NE(desenho("lumens"), desenho("prisma"));
  EXPECT_NE(desenho("ouro"), desenho("prisma"));
  // The lumen star: its top point is white, the sides fade into light blue.
  const QImage estrela = desenho("lumens");
  EXPECT_GT(qAlpha(estrela.pixel(20, 3)), 200);
  EXPECT_EQ(qAlpha(estrela.pixel(2, 2)), 0);

  // With its art present the currency shows the art instead.
  empacotar("assets/art/moedas/lumen.png", png(Qt::red));
  IconeMoeda comArte("lumens", 40);
  ASSERT_TRUE(esperarAte([&] { return !comArte.carregando(); }));
  EXPECT_FALSE(comArte.mostraReserva());
  EXPECT_EQ(corEm(pintar(&comArte), 20, 20), QColor(Qt::red));
}

TEST_F(ArteElementosTest, IconesDoHeroiEQuadradoCinzaEApagado) {
  const auto cores = [](const QImage& img) {
    struct {
      bool colorido = false;
      int alfaMax = 0;
    } r;
    const QImage a = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, y);
        if (qAlpha(p) < 8) continue;
        r.alfaMax = std::max(r.alfaMax, qAlpha(p));
        if (std::abs(qRed(p) - qGreen(p)) > 3 || std::abs(qGreen(p) - qBlue(p)) > 3) r.colorido = true;
      }
    return r;
  };
  const auto heroi = [](bool cinza) { return pintar(std::make_unique<IconeHeroi>(ParamsIconeHeroi{.heroi = "vex", .tamanho = 64, .cinza = cinza})); };
  const auto normal = cores(heroi(false)), cinza = cores(heroi(true));
  EXPECT_TRUE(normal.colorido);
  EXPECT_EQ(normal.alfaMax, 255);
  EXPECT_FALSE(cinza.colorido);
  EXPECT_LE(cinza.alfaMax, qRound(0.7 * 255) + 1);

  // Chamfered at 0.18 of the side: the top-left corner is cut, the top-right one is not.
  const QImage h = heroi(false);
  EXPECT_EQ(qAlpha(h.pixel(2, 2)), 0);
  EXPECT_EQ(qAlpha(h.pixel(61, 2)), 255);

  const auto quadrado = [](bool apagado) {
    return pintar(std::make_unique<IconeQuadrado>(
        ParamsIconeQuadrado{.caminho = Arte::item("nada"), .sigla = "IT", .cor = QColor::fromRgba(0xFFFF5D5D), .tamanho = 64, .apagado = apagado}));
  };
  const QImage q = quadrado(false);
  EXPECT_EQ(qAlpha(q.pixel(61, 2)), 255);
  EXPECT_EQ(qAlpha(q.pixel(2, 2)), 0);  // cut by 0.2 of the side
  EXPECT_TRUE(cores(q).colorido);
  EXPECT_NEAR(cores(quadrado(true)).alfaMax, 0.45 * 255, 2);
}

}  // namespace
