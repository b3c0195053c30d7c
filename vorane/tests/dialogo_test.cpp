// The speaker medallion (cells, fallbacks, the slide) and the dialogue scene on the animation
// clock: typing, taps, answers, the log, entrances and shakes, skip and back; with pictures of a
// line with answers and of the log in three languages.
#include "src/telas/colecao/dialogo.hpp"

#include "src/arte/arte.hpp"
#include "src/historia/capitulos.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/widgets/imagem_esfumada.hpp"
#include "src/widgets/medalhao_fala.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "apoio/tempo_animacoes.hpp"

#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

namespace {

using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// Encodes a one-colour picture as PNG bytes in memory, so a test can put it in `arquivos` and have
// it read back like a real asset.
QByteArray pngDialogo(QColor cor, QSize tamanho = {60, 40}) {
  QImage img(tamanho, QImage::Format_ARGB32);
  img.fill(cor);
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  return bytes;
}

// ---- Medallion ----

class Medalhao : public ::testing::Test {
protected:
  // Both hooks read the same map: a path present in `arquivos` counts as downloaded and can be
  // read, while a path left out counts as not downloaded and reads as empty bytes. Tests add their
  // entries before building a medallion.
  void SetUp() override {
    Arte::baixado = [this](const QString& c) { return arquivos.contains(c); };
    ImagemArte::esquecerImagens();
    ImagemArte::lerAsset = [this](QString c) -> QCoro::Task<QByteArray> { co_return arquivos.value(c); };
  }
  // The two hooks are static and hold `this`, so they must be replaced before the fixture dies.
  // The reader gets its saved value back, whereas the download check is set to answer false for
  // every path.
  void TearDown() override {
    Arte::baixado = [](const QString&) { return false; };
    ImagemArte::lerAsset = _antes;
    ImagemArte::esquecerImagens();
  }
  QMap<QString, QByteArray> arquivos;
  // Initialised while the fixture is constructed, which is before SetUp installs its own reader,
  // so it holds the reader that TearDown has to put back.
  std::function<QCoro::Task<QByteArray>(QString)> _antes = ImagemArte::lerAsset;
};

TEST_F(Medalhao, CelulaPresaEPosicaoDaFolha) {
  struct Caso {
    int expressao, celula;
    // The offset of the whole sheet behind the medallion. Cell n lies in column n % 3 and row n /
    // 3, each shifted by minus 72: cell 5 is column 2, row 1, hence (-144, -72).
    QPointF posicao;  // at width 72
  };
  arquivos["assets/art/herois/mirel/expressoes.webp"] = pngDialogo(Qt::red, {180, 120});
  // Expressions outside 0 to 5 are held to the nearest end, so -1 gives cell 0 and 9 gives cell 5.
  for (const Caso c : {Caso{-1, 0, {0, 0}}, Caso{9, 5, {-144, -72}}, Caso{4, 4, {-72, -72}}, Caso{2, 2, {-144, 0}}}) {
    SCOPED_TRACE(c.expressao);
    EXPECT_EQ(MedalhaoFala::celula(c.expressao), c.celula);
    MedalhaoFala m(QStringLiteral("mirel"), c.expressao, Qt::cyan);
    m.resize(72, 72);
    m.show();
    EXPECT_FALSE(m.semFolha());
    EXPECT_EQ(m.posicaoFolha(), c.posicao);
    // The sheet is laid out three cells wide and two high.
    EXPECT_EQ(m.folha()->geometry(), QRect(c.posicao.toPoint(), QSize(216, 144)));
  }
}

TEST_F(Medalhao, SemFolhaOIconeDepoisOPreenchimento) {
  // With an icon in the map but no expression sheet, the medallion falls back to the icon, which
  // fills the full 72 by 72 instead of being laid out as cells.
  arquivos["assets/art/herois/kiro/icone.webp"] = pngDialogo(Qt::green);
  MedalhaoFala comIcone(QStringLiteral("kiro"), 3, Qt::cyan);
  comIcone.resize(72, 72);
  comIcone.show();
  EXPECT_TRUE(comIcone.semFolha());
  EXPECT_EQ(comIcone.folha()->caminho(), "assets/art/herois/kiro/icone.webp");
  EXPECT_EQ(comIcone.folha()->geometry(), QRect(0, 0, 72, 72));
  // The asset comes through a coroutine, so the picture may arrive after show(); grabbing before
  // it is there would not test the icon's pixels.
  ASSERT_TRUE(esperarAte([&] { return !comIcone.folha()->imagem().isNull(); }));
  const QImage a = comIcone.grab().toImage();
  EXPECT_EQ(a.pixelColor(36, 36), QColor(Qt::green));
  EXPECT_EQ(a.pixelColor(0, 36).rgb(), QColor(Qt::cyan).rgb());  // the frame

  // This hero has neither sheet nor icon in the map, which leads to the last fallback, the reserve
  // widget.
  MedalhaoFala nada(QStringLiteral("vex"), 0, Qt::cyan);
  nada.resize(72, 72);
  nada.show();
  girar(10ms);
  EXPECT_TRUE(nada.folha()->mostraReserva());
  // Without the icon too, the hero's letter on its colour, never an empty square.
  auto* letra = qobject_cast<ReservaHeroi*>(nada.folha()->reserva());
  ASSERT_NE(letra, nullptr);
  EXPECT_EQ(letra->inicial(), "V");
  EXPECT_NE(nada.grab().toImage().pixelColor(36, 36).rgb(), QColor::fromRgba(tema::cores::superficie).rgb());
}

TEST_F(Medalhao, TrocaDeExpressaoDeslizaEmCentoESessentaMs) {
  arquivos["assets/art/herois/mirel/expressoes.webp"] = pngDialogo(Qt::red, {180, 120});
  apoio::TempoAnimacoes tempo;
  MedalhaoFala m(QStringLiteral("mirel"), 0, Qt::cyan);
  m.resize(72, 72);
  m.show();
  m.definirExpressao(5);
  tempo.avancar(80ms);
  // Going from cell 0 to cell 5 moves the sheet from (0, 0) to (-144, -72). After 80 of the 160 ms
  // it is half way, at (-72, -36), give or take 2 pixels.
  EXPECT_NEAR(m.posicaoFolha().x(), -72, 2);
  EXPECT_NEAR(m.posicaoFolha().y(), -36, 2);
  tempo.avancar(80ms);
  EXPECT_EQ(m.posicaoFolha(), QPointF(-144, -72));
  // A new medallion shows its cell at once.
  MedalhaoFala novo(QStringLiteral("mirel"), 5, Qt::cyan);
  novo.resize(72, 72);
  novo.show();
  EXPECT_EQ(novo.posicaoFolha(), QPointF(-144, -72));
}

// ---- Scene ----

Tri tri(const char* t) { return {t, t, t}; }

Fala narracao() { return Fala{.falante = QStringLiteral("narrador"), .texto = tri("Long ago."), .narrador = true}; }

// Builds a hero's line with the same text in all three languages, so the tests can compare texts
// without regard to the locale in use.
Fala de(const char* heroi, bool direita, int expressao, const char* texto, std::vector<Escolha> escolhas = {}) {
  return Fala{.falante = QString::fromLatin1(heroi), .texto = tri(texto), .expressao = expressao, .direita = direita,
              .escolhas = std::move(escolhas)};
}

class Cena : public ::testing::Test {
protected:
  // Pushes the home page without a transition so that it is in place at once, and sets the
  // language on both the navigator and the page, since scenes are opened from `inicio`.
  explicit Cena(const char* lingua = "en") {
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
  }
  // Closes whatever a test left open above the home page, then turns the event loop briefly while
  // the navigator and the animation clock still exist.
  ~Cena() override {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(10ms);
  }
  // Looks in the top route alone, so it gives null once the scene is closed or another route
  // without a scene covers it.
  CenaDialogo* cena() const { return nav.topo() ? nav.topo()->findChild<CenaDialogo*>() : nullptr; }
  // Opens a scene and returns its task still running, once the scene has begun. The caller must
  // bring the scene to an end before passing the task to executar. EXPECT is used because ASSERT
  // cannot stand in a function that returns a value; if the wait fails, the test goes on and
  // cena() may be null.
  QCoro::Task<bool> abrir(std::vector<Fala> falas, std::optional<QString> arena = std::nullopt,
                          std::optional<QString> titulo = std::nullopt) {
    auto t = dialogo::abrirCena(inicio, std::move(falas), std::move(arena), std::move(titulo));
    EXPECT_TRUE(esperarAte([&] { return cena() && cena()->comecou(); }));
    return t;
  }

  // Declared before the navigator, so it is built earlier and destroyed later: the controlled
  // clock covers the navigator's whole life.
  apoio::TempoAnimacoes tempo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

// A tap has two meanings: on a line still being typed it shows the rest, on a complete one it
// moves on. Moving on from the last line ends the scene, and its task gives true.
TEST_F(Cena, DigitaUmaUnidadePorPassoToqueCompletaAvancaETerminaComVerdadeiro) {
  apoio::OuvidoSom som;
  auto t = abrir({de("aegis", false, 0, "Hello there"), de("mirel", true, 1, "Hi")});
  CenaDialogo* c = cena();
  EXPECT_EQ(c->mostrados(), 0);
  // One unit appears every 22 ms, so five steps show the five letters of "Hello" and the arrow
  // stays hidden because the line is unfinished.
  tempo.avancar(5 * 22ms);
  EXPECT_EQ(c->textoMostrado(), "Hello");
  EXPECT_FALSE(c->seta()->isVisible());
  c->tocar();  // completes
  EXPECT_TRUE(c->completo());
  EXPECT_EQ(c->indice(), 0);
  EXPECT_TRUE(c->seta()->isVisible());
  c->tocar();  // advances
  EXPECT_EQ(c->indice(), 1);
  EXPECT_EQ(c->mostrados(), 0);
  tempo.avancar(2 * 22ms);
  EXPECT_TRUE(c->completo());
  EXPECT_EQ(c->nomeMostrado(), "MIREL TIDE");
  c->tocar();
  EXPECT_TRUE(executar(std::move(t)));
  EXPECT_EQ(c->historico().size(), 2u);
  EXPECT_EQ(som.eventos().count("som:sfx_clique.ogg"), 2);  // one line sound each
}

TEST_F(Cena, MesmoHeroiNoMesmoLadoEntraUmaVezOutroDeslizaETremor) {
  auto t = abrir({de("aegis", false, 1, "a"), de("aegis", false, 0, "b"), de("kiro", false, 3, "c"), de("mirel", true, 0, "d")});
  CenaDialogo* c = cena();
  // The clock has not moved since the scene opened, so the entrance stands at its start and the
  // portrait's box can be measured before it slides.
  EXPECT_EQ(c->valorEntrada(), 0.0);
  const double xEntrando = c->caixaRetrato(false).left();
  tempo.avancar(400ms);
  EXPECT_EQ(c->valorEntrada(), 1.0);
  const double xParado = c->caixaRetrato(false).left();
  EXPECT_LT(xEntrando, xParado);  // slides in from the left edge
  ImagemEsfumada* aegis = c->retrato(false);
  ASSERT_NE(aegis, nullptr);
  EXPECT_EQ(aegis->objectName(), "dlg/aegis");
  // The one-letter line was typed during the 400 ms, so the first tap of the pair moves on and the
  // second completes the new line. The later pairs work in the same way.
  c->tocar();
  c->tocar();  // the same hero again: no new entrance, the same image
  EXPECT_EQ(c->valorEntrada(), 1.0);
  EXPECT_EQ(c->retrato(false), aegis);
  tempo.avancar(50ms);
  c->tocar();
  c->tocar();  // kiro, expression 3: enters and shakes
  EXPECT_EQ(c->falanteEsquerda(), "kiro");
  EXPECT_EQ(c->valorEntrada(), 0.0);
  EXPECT_EQ(c->valorTremor(), 0.0);
  tempo.avancar(400ms);
  EXPECT_EQ(c->valorEntrada(), 1.0);
  EXPECT_EQ(c->valorTremor(), 1.0);
  // Entrance and shake both end with no offset left, so the new hero stands exactly where the
  // earlier one stood.
  EXPECT_EQ(c->caixaRetrato(false).left(), xParado);
  // Another hero on the other side: the left one stays, dimmed.
  c->tocar();
  c->tocar();
  EXPECT_EQ(c->falanteDireita(), "mirel");
  EXPECT_EQ(c->falanteEsquerda(), "kiro");
  EXPECT_NE(c->retrato(false), nullptr);
  c->pular();
  EXPECT_TRUE(executar(std::move(t)));
}

TEST_F(Cena, TremorDeTrezentosESessentaMs) {
  auto t = abrir({de("torvak", true, 0, "Hm."), de("torvak", true, 2, "Ha!")});
  CenaDialogo* c = cena();
  // The entrance must be over before the resting place is measured, otherwise its slide would be
  // mixed with the offset of the shake.
  tempo.avancar(400ms);
  const double parado = c->caixaRetrato(true).left();
  c->tocar();
  c->tocar();  // the same speaker: no entrance, only the shake
  EXPECT_EQ(c->valorEntrada(), 1.0);
  tempo.avancar(30ms);  // a quarter of the first swing: sin(pi/2) * 6 * (1 - 1/12)
  EXPECT_NEAR(c->caixaRetrato(true).left() - parado, 5.5, 0.3);
  // 30 + 330 ms make the full 360 ms. There the fading factor 1 - t/360 is 0, so the portrait is
  // back exactly where it was.
  tempo.avancar(330ms);
  EXPECT_DOUBLE_EQ(c->caixaRetrato(true).left(), parado);
  c->pular();
  EXPECT_TRUE(executar(std::move(t)));
}

TEST_F(Cena, RespostasSoCompletasToquesNadaEscolhaRegistraEToca) {
  const Fala pergunta = de("aegis", false, 0, "Why?",
                           {Escolha{tri("Protect"), de("aegis", false, 4, "Shield!")}, Escolha{tri("Win"), de("aegis", false, 1, "Bold!")}});
  auto t = abrir({pergunta, de("mirel", true, 1, "Lesson")});
  CenaDialogo* c = cena();
  EXPECT_TRUE(c->botoesEscolha().empty());
  // "Why?" has four units, so four steps of 22 ms complete it, and the answer buttons exist from
  // then on.
  tempo.avancar(4 * 22ms);
  EXPECT_TRUE(c->completo());
  ASSERT_EQ(c->botoesEscolha().size(), 2u);
  EXPECT_EQ(c->botoesEscolha()[0]->params().rotulo, "Protect");
  // Above the box, the first answer above the second.
  EXPECT_LT(c->botoesEscolha()[0]->y(), c->botoesEscolha()[1]->y());
  EXPECT_LT(c->botoesEscolha()[1]->geometry().bottom(), c->caixa()->y());
  EXPECT_FALSE(c->seta()->isVisible());
  // While answers are waiting, a tap neither advances nor picks one; the scene goes on through
  // escolher.
  c->tocar();
  c->tocar();
  EXPECT_EQ(c->indice(), 0);
  c->escolher(1);
  // A line enters the log when it is left. The question and the chosen answer, recorded under the
  // speaker "voce", are in it, but the reply now on show is not.
  ASSERT_EQ(c->historico().size(), 2u);
  EXPECT_EQ(QString::fromUtf8(c->historico()[0].texto.en), "Why?");
  EXPECT_EQ(c->historico()[1].falante, "voce");
  EXPECT_EQ(QString::fromUtf8(c->historico()[1].texto.en), "Win");
  EXPECT_EQ(c->textoAtual(), "Bold!");
  // The reply belongs to the chosen answer and is shown before the script continues: one tap
  // completes "Bold!", the next moves on to the second line of the script.
  c->tocar();
  c->tocar();
  EXPECT_EQ(c->textoAtual(), "Lesson");
  // The log: the question, "You: Win", the reply.
  c->alternarHistorico();
  ASSERT_NE(c->painelHistorico(), nullptr);
  QStringList textos;
  // The log's labels hold rich text, so the markup is removed before comparing.
  for (auto* l : c->painelHistorico()->findChildren<QLabel*>()) textos << QTextDocumentFragment::fromHtml(l->text()).toPlainText();
  ASSERT_EQ(textos.size(), 3);
  EXPECT_TRUE(textos[0].endsWith(": Why?")) << textos[0].toStdString();
  EXPECT_EQ(textos[1], "You: Win");
  EXPECT_TRUE(textos[2].endsWith(": Bold!")) << textos[2].toStdString();
  c->pular();
  EXPECT_TRUE(executar(std::move(t)));
}

TEST_F(Cena, HistoricoAbertoToqueSoFechaPularAindaFunciona) {
  auto t = abrir({de("aegis", false, 0, "One"), de("aegis", false, 0, "Two")});
  CenaDialogo* c = cena();
  apoio::tocar(c->botaoHistorico());
  EXPECT_TRUE(c->historicoAberto());
  // With the log open, this tap is used up by closing it. Had it reached the line as well, "One"
  // would be complete and three units shown instead of none.
  apoio::tocar(c, QPoint(640, 300));
  EXPECT_FALSE(c->historicoAberto());
  EXPECT_EQ(c->mostrados(), 0);  // the line did not move on
  apoio::tocar(c->botaoHistorico());
  apoio::tocar(c->botaoPular());
  EXPECT_TRUE(executar(std::move(t)));
}

TEST_F(Cena, PularNoMeioVerdadeiroVoltarFalso) {
  auto t = abrir({de("aegis", false, 0, "A long first line")});
  // Two units are typed by now, so the skip comes in the middle of a line and still counts as a
  // finished scene.
  tempo.avancar(44ms);
  apoio::tocar(cena()->botaoPular());
  EXPECT_TRUE(executar(std::move(t)));
  auto t2 = abrir({de("aegis", false, 0, "A long first line")});
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // The key event goes straight to the navigator, so the test does not depend on keyboard focus.
  // Going back closes the scene with false, unlike skipping.
  QCoreApplication::sendEvent(&nav, &esc);
  EXPECT_FALSE(executar(std::move(t2)));
}

TEST_F(Cena, SemAnimacoesLinhasInteirasSemBalancoMasEntradaETremor) {
  // Turned off before the scene opens, so the first line is whole from the start and the arrow and
  // the camera stand still. The entrance and the shake still run on the clock.
  apoio::SemAnimacoes semMovimento;
  auto t = abrir({de("kiro", false, 3, "Whole at once"), narracao()});
  CenaDialogo* c = cena();
  EXPECT_TRUE(c->completo());
  EXPECT_FALSE(c->setaAnimando());
  EXPECT_FALSE(c->cameraAnimando());
  EXPECT_EQ(c->valorEntrada(), 0.0);
  EXPECT_EQ(c->valorTremor(), 0.0);
  tempo.avancar(200ms);
  EXPECT_GT(c->valorEntrada(), 0.0);
  EXPECT_GT(c->valorTremor(), 0.0);
  c->pular();
  executar(std::move(t));
}

// Without an arena the screen beneath shows through 45 % black.
TEST_F(Cena, SemArenaTelaDeBaixoAparece) {
  auto t = abrir({de("aegis", false, 0, "x")});
  QImage img(4, 4, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  // Draws a 4 by 4 patch of the scene onto a transparent picture, without the widget's own
  // background. The alpha that results is therefore what the scene itself lays over the screen
  // beneath.
  cena()->render(&img, QPoint(), QRegion(600, 100, 4, 4), QWidget::DrawChildren);
  EXPECT_NEAR(img.pixelColor(1, 1).alphaF(), 0.45, 0.02);
  cena()->pular();
  executar(std::move(t));
}

class CenaIdiomas : public Cena, public ::testing::WithParamInterface<const char*> {
protected:
  // GetParam can be used here because GoogleTest sets the parameter before it builds the fixture;
  // the base needs the language in its constructor.
  CenaIdiomas() : Cena(GetParam()) {}
};

TEST_P(CenaIdiomas, Retratos) {
  const QString lingua = QString::fromLatin1(GetParam());
  const Capitulo& cap = capitulos::todos()[0];
  auto t = abrir(cap.falas, cap.arena, cap.titulo.em(lingua));
  CenaDialogo* c = cena();
  // To the question with its two answers.
  while (c->atual().escolhas.empty()) {
    // The first tap completes the line and the second moves on. The loop counts on the chapter
    // having a line with answers.
    c->tocar();
    c->tocar();
  }
  // Completes the question, since its buttons do not exist while it is being typed.
  c->tocar();
  ASSERT_EQ(c->botoesEscolha().size(), 2u);
  // Longer than the 400 ms in which an entrance finishes, so the picture shows the portraits at
  // rest.
  tempo.avancar(500ms);
  girar(20ms);
  QImage img = apoio::salvarTela(nav, "dialogo", "respostas", lingua);
  // The box (dark plate) and the answers stand in the picture; nothing runs past the right edge.
  for (auto* b : c->botoesEscolha()) EXPECT_LE(b->geometry().right(), 1280 - 24);
  EXPECT_LT(img.pixelColor(640, 700).lightness(), 80);
  c->escolher(0);
  c->alternarHistorico();
  girar(20ms);
  apoio::salvarTela(nav, "dialogo", "historico", lingua);
  EXPECT_EQ(c->nomeMostrado(), c->etiquetaNome()->isVisible() ? c->nomeMostrado() : QString());
  c->pular();
  EXPECT_TRUE(executar(std::move(t)));
}

INSTANTIATE_TEST_SUITE_P(Linguas, CenaIdiomas, ::testing::Values("pt", "en", "ja"));

}  // namespace
