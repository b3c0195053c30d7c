// The game's own icons: every item, hero skill (passive included), spell, resonance and league of
// the game's tables, the gold coin, the objective and buff units and the river sentinel's kinds,
// is found by the art lookup
// among the packaged assets,
// decodes, differs from its neighbours and still shows its emblem at the 18-pixel size; the
// generator writes the same bytes on every run.
#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "src/arte/arte.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/sentinela_icone.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/tema.hpp"

#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

QString qsEmblema(std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(v.size())); }

struct IconeGerado {
  QString caminho;
  QString grupo;  // icons of one group must all differ
};

std::vector<IconeGerado> iconesDasTabelas() {
  std::vector<IconeGerado> r;
  for (const ItemDef& it : itens::tabelaItens) r.push_back({Arte::item(qsEmblema(it.id)), QStringLiteral("itens")});
  for (const HeroiDef& h : herois::tabelaHerois)
    for (const char* chave : {"s1", "s2", "s3", "ult", "passiva"})
      r.push_back({Arte::skill(qsEmblema(h.id), QLatin1String(chave)), QStringLiteral("skills_") + qsEmblema(h.id)});
  for (const CentelhaDef& c : itens::tabelaCentelhas) r.push_back({Arte::centelha(qsEmblema(c.id)), QStringLiteral("centelhas")});
  for (const RessonanciaDef& s : itens::tabelaRessonancias)
    r.push_back({Arte::ressonancia(qsEmblema(s.id)), QStringLiteral("ressonancias")});
  for (const char* liga : arte::ordemLigas) r.push_back({Arte::liga(QLatin1String(liga)), QStringLiteral("ligas")});
  r.push_back({Arte::moeda(arte::normalizarMoeda(QStringLiteral("ouro"))), QStringLiteral("moedas")});
  // The objective and buff units as the match looks them up: sentinel, colossus, both beasts.
  for (const auto& [tipo, variante] : {std::pair{8, -1}, std::pair{9, 0}, std::pair{7, 0}, std::pair{7, 1}})
    r.push_back({ArtePartida::unidade(tipo, 2, variante), QStringLiteral("unidades")});
  // The river sentinel's kinds of the objective row.
  for (int tipo = 0; tipo <= 4; ++tipo) r.push_back({sentinela::caminhoIcone(tipo), QStringLiteral("objetivos")});
  return r;
}

// How far the brightest and darkest tenth of the pixels lie apart (0..255), on the picture scaled
// down to `lado` pixels: an emblem that still reads has a clear light shape on a dark ground.
double contrasteEm(const QImage& img, int lado) {
  const QImage p = img.convertToFormat(QImage::Format_ARGB32).scaled(lado, lado, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  std::vector<int> luz;
  for (int y = 0; y < lado; ++y)
    for (int x = 0; x < lado; ++x) {
      const QRgb c = p.pixel(x, y);
      if (qAlpha(c) > 128) luz.push_back(qGray(c));
    }
  if (luz.size() < 10) return 0;
  std::sort(luz.begin(), luz.end());
  const std::size_t decimo = luz.size() / 10;
  return luz[luz.size() - 1 - decimo] - luz[decimo];
}

TEST(EmblemasGerados, CadaIconeDasTabelasEstaEmpacotadoDecodificaEDifere) {
  Arte::_esquecer();
  apoio::executar(Arte::carregar(tema::raizAssets()));
  std::map<QString, std::set<QByteArray>> vistos;
  for (const IconeGerado& i : iconesDasTabelas()) {
    SCOPED_TRACE(i.caminho.toStdString());
    EXPECT_TRUE(Arte::existe(i.caminho)) << "not packaged";
    QFile f(tema::arquivoAsset(i.caminho));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QImage img = QImage::fromData(bytes, "PNG");
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(128, 128));
    EXPECT_TRUE(vistos[i.grupo].insert(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)).second) << "same as another of " << i.grupo.toStdString();
    EXPECT_GT(contrasteEm(img, 18), 70) << "does not read at 18 px";
  }
  Arte::_esquecer();
}

// The art elements the screens use show the generated icons, never their painted fallbacks: the
// league emblems, the gold coin and square icons of one hero's kit, items, spells and resonances
// (the picture: telas/emblemas_gerados_galeria.png).
TEST(EmblemasGerados, ElementosDeArteMostramOsIconesSemReserva) {
  Arte::_esquecer();
  apoio::executar(Arte::carregar(tema::raizAssets()));
  ImagemArte::esquecerImagens();
  QWidget galeria;
  galeria.setStyleSheet(QStringLiteral("background: #0B1724"));
  auto* grade = new QGridLayout(&galeria);
  std::vector<ImagemArte*> imagens;
  int coluna = 0;
  const auto por = [&](QWidget* w, ImagemArte* img, int linha) {
    grade->addWidget(w, linha, coluna++);
    imagens.push_back(img);
  };
  for (const char* liga : arte::ordemLigas) {
    auto* e = new EmblemaLiga({.liga = QLatin1String(liga), .tamanho = 48});
    por(e, e, 0);
  }
  auto* ouro = new IconeMoeda(QStringLiteral("ouro"), 48);
  por(ouro, ouro, 0);
  const auto quadrado = [&](const QString& caminho, int linha) {
    auto* q = new IconeQuadrado({.caminho = caminho, .sigla = QStringLiteral("?"), .tamanho = 48});
    por(q, q->imagem(), linha);
  };
  coluna = 0;
  const HeroiDef& h = herois::tabelaHerois[0];
  for (const char* chave : {"passiva", "s1", "s2", "s3", "ult"}) quadrado(Arte::skill(qsEmblema(h.id), QLatin1String(chave)), 1);
  for (const CentelhaDef& c : itens::tabelaCentelhas) quadrado(Arte::centelha(qsEmblema(c.id)), 1);
  coluna = 0;
  for (std::size_t i = 0; i < 8; ++i) quadrado(Arte::item(qsEmblema(itens::tabelaItens[i * 5].id)), 2);
  for (const RessonanciaDef& r : itens::tabelaRessonancias) quadrado(Arte::ressonancia(qsEmblema(r.id)), 2);
  galeria.show();
  ASSERT_TRUE(apoio::esperarAte([&] {
    return std::none_of(imagens.begin(), imagens.end(), [](ImagemArte* i) { return i->carregando(); });
  }));
  for (ImagemArte* i : imagens) {
    SCOPED_TRACE(i->caminho().toStdString());
    EXPECT_FALSE(i->mostraReserva());
    EXPECT_FALSE(i->imagem().isNull());
  }
  apoio::salvarTela(galeria, QStringLiteral("emblemas_gerados"), QStringLiteral("galeria"));
  Arte::_esquecer();
  ImagemArte::esquecerImagens();
}

TEST(EmblemasGerados, MesmosBytesACadaExecucao) {
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  QProcess p;
  p.start(QStringLiteral(VORANE_GERAR_EMBLEMAS), {pasta.path()});
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QDir novos(pasta.path());
  int n = 0;
  for (QDirIterator it(pasta.path(), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); ++n) {
    const QString arquivo = it.next();
    const QString relativo = novos.relativeFilePath(arquivo);
    SCOPED_TRACE(relativo.toStdString());
    QFile novo(arquivo), doBuild(tema::arquivoAsset(QStringLiteral("assets/art/") + relativo));
    ASSERT_TRUE(novo.open(QIODevice::ReadOnly));
    ASSERT_TRUE(doBuild.open(QIODevice::ReadOnly));
    EXPECT_EQ(novo.readAll(), doBuild.readAll());
  }
  EXPECT_EQ(n, int(iconesDasTabelas().size()));
}

}  // namespace
