// The assistant's screenshot boundary and the redaction review: the picture's size, the covers
// dragged over it, and the burned copy that is the only thing ever attached.
#include "tavrel/telas/captura.hpp"

#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tavrel.hpp"

#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using apoio::executar;

// A picture without a black pixel: a colour gradient.
QImage gradiente(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  // Blue stays at 180 and red and green run from 40 to below 240, so in the tests that burn this
  // picture a black pixel can only come from a cover.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(40 + (x * 200) / w, 40 + (y * 200) / h, 180));
  return img;
}

// Sends one mouse event straight to the widget and returns after it is handled. As in Qt's own
// events, a move names no changed button and reports the held ones in `botoes`; a press or release
// names the left button.
void mouse(QWidget* w, QEvent::Type tipo, QPointF p, Qt::MouseButtons botoes) {
  const Qt::MouseButton botao = tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(tipo, p, w->mapToGlobal(p), botao, botoes, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The surface point at fractions (fx, fy) of its size.
QPointF emTavrelCaptura(QWidget* s, double fx, double fy) { return {fx * s->width(), fy * s->height()}; }

// Press, a move to the midpoint, a move to the end, then the release. With `soltar` false the drag
// stays open, which lets a test act while the button is still held.
void arrastar(QWidget* s, QPointF de, QPointF ate, bool soltar = true) {
  mouse(s, QEvent::MouseButtonPress, de, Qt::LeftButton);
  mouse(s, QEvent::MouseMove, (de + ate) / 2, Qt::LeftButton);
  mouse(s, QEvent::MouseMove, ate, Qt::LeftButton);
  if (soltar) mouse(s, QEvent::MouseButtonRelease, ate, Qt::NoButton);
}

TEST(TavrelCaptura, TamanhoLimitadoA1920SemAmpliar) {
  // The longer side decides: 1920 / 3840 = 0.5. For 1280 the quotient would be 1.5, held at 1.0 so
  // nothing is enlarged. For 1e7 it would be 0.000192, and the lower bound of 0.01 applies.
  EXPECT_DOUBLE_EQ(TavrelCaptura::razao(QSizeF(3840, 2160)), 0.5);
  EXPECT_DOUBLE_EQ(TavrelCaptura::razao(QSizeF(1280, 720)), 1.0);
  EXPECT_DOUBLE_EQ(TavrelCaptura::razao(QSizeF(1e7, 10)), 0.01);
  struct Caso {
    QSize janela, esperado;
  };
  // The tall case shows that height counts too: 1920 / 2400 = 0.8, so 1000 x 2400 becomes 800 x
  // 1920.
  for (const Caso& c : {Caso{{3840, 2160}, {1920, 1080}}, Caso{{1280, 720}, {1280, 720}}, Caso{{1000, 2400}, {800, 1920}}}) {
    auto* pagina = new QWidget;
    pagina->setAutoFillBackground(true);
    QPalette pal = pagina->palette();
    pal.setColor(QPalette::Window, QColor(200, 30, 30));
    pagina->setPalette(pal);
    // A local of the loop body, so one boundary is destroyed before the next pass creates its own.
    // The checks after the loop rely on that as well.
    TavrelCaptura limite(pagina);
    limite.resize(c.janela);
    // Not on screen yet: not laid out, no picture.
    EXPECT_FALSE(TavrelCaptura::capturar());
    limite.show();
    const auto img = TavrelCaptura::capturar();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->size(), c.esperado);
    // The size alone would also pass for an empty picture; the centre pixel proves that the page
    // was painted into it.
    EXPECT_EQ(img->pixelColor(img->width() / 2, img->height() / 2), QColor(200, 30, 30));
  }
  // The boundary is gone with its widget.
  EXPECT_EQ(TavrelCaptura::limite(), nullptr);
  EXPECT_FALSE(TavrelCaptura::capturar());
}

// Covers are fractions of the picture and turn into half-open pixel ranges. On 100 x 50 the first
// one spans x 10 to 49 and y 10 to 29; the second starts at x 90, y 45 and reaches the far edges.
TEST(TavrelCaptura, CapasQueimadasSoNosPixelsCobertos) {
  const QImage img = gradiente(100, 50);
  const QImage q = queimarCapas(img, {QRectF(QPointF(0.1, 0.2), QPointF(0.5, 0.6)), QRectF(QPointF(0.9, 0.9), QPointF(1, 1))});
  ASSERT_EQ(q.size(), img.size());
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool coberto = (x >= 10 && x < 50 && y >= 10 && y < 30) || (x >= 90 && y >= 45);
      ASSERT_EQ(QColor(q.pixel(x, y)) == QColor(Qt::black), coberto) << x << "," << y;
      // Pixels outside the covers must be identical to the source, not just different from black.
      if (!coberto) { ASSERT_EQ(q.pixel(x, y), img.pixel(x, y)) << x << "," << y; }
    }
}

// Shows a page in a navigator and opens the review over it. `valido` is the answer the session's
// guard reads, and `mudanca` is the signal the session follows, so a test can end the account at a
// chosen moment.
class RevisaoTeste : public ::testing::Test {
protected:
  RevisaoTeste() : sessao([this] { return valido; }) {
    sessao.seguir(&mudanca, &NotificadorBase::mudou);
    nav.resize(900, 700);
    nav.show();
    pagina = new QWidget;
    [[maybe_unused]] auto inicio = nav.empurrar(componentes::rota(pagina, {.animar = false}));
  }
  // Starts the review and returns its task still pending, because a QCoro task runs at once up to
  // its first suspension. The test must end the review by attaching, cancelling or closing, and
  // then pass the task to `executar` for the result.
  QCoro::Task<std::optional<TavrelAnexo>> abrir(QImage img, QString lingua = QStringLiteral("pt")) {
    auto tarefa = revisarCaptura(pagina, std::move(img), TavrelTextos(lingua), sessao);
    apoio::esperarAte([&] { return revisao() != nullptr; });
    QTest::qWait(20);  // placed and laid out
    return tarefa;
  }
  // Null whenever the top route is something other than the review, so it also tells whether the
  // review is still open.
  RevisaoTavrel* revisao() const { return nav.topo() ? qobject_cast<RevisaoTavrel*>(nav.topo()->conteudo()) : nullptr; }
  template <typename T>
  T* elemento(const char* nome) const {
    return revisao() ? revisao()->findChild<T*>(QString::fromLatin1(nome)) : nullptr;
  }
  // The flag changes before the signal, so whatever runs in response to `mudou` already finds the
  // guard invalid.
  void sair() {
    valido = false;
    emit mudanca.mudou();
  }

  apoio::SemAnimacoes semMovimento;
  // Declared before `sessao`, as is `mudanca`: the session uses both, and members are destroyed in
  // reverse order.
  bool valido = true;
  NotificadorBase mudanca;
  TavrelSessao sessao;
  Navegador nav;
  QWidget* pagina = nullptr;
};

TEST_F(RevisaoTeste, ArrastoNormalizadoEmQualquerDirecaoERecortadoNaBorda) {
  auto tarefa = abrir(gradiente(1080, 540));
  ASSERT_TRUE(revisao());
  QWidget* s = revisao()->superficie();
  EXPECT_EQ(s->width(), RevisaoTavrel::largura);
  // The picture is 1080 x 540, so a surface that keeps its 2:1 shape is half as high as it is
  // wide.
  EXPECT_EQ(s->height(), RevisaoTavrel::largura / 2);
  struct Caso {
    const char* nome;
    QPointF de, ate;
    QRectF capa;
  };
  const Caso casos[] = {
      {"de cima à esquerda", {0.1, 0.2}, {0.5, 0.6}, QRectF(QPointF(0.1, 0.2), QPointF(0.5, 0.6))},
      {"de baixo à direita", {0.5, 0.6}, {0.1, 0.2}, QRectF(QPointF(0.1, 0.2), QPointF(0.5, 0.6))},
      {"sai pela direita e por cima", {0.5, 0.5}, {1.4, -0.3}, QRectF(QPointF(0.5, 0.0), QPointF(1.0, 0.5))},
      {"sai pela esquerda e por baixo", {0.25, 0.25}, {-2, 3}, QRectF(QPointF(0.0, 0.25), QPointF(0.25, 1.0))},
  };
  for (const Caso& c : casos) {
    // Each case starts without covers, so the single cover counted below belongs to this drag.
    revisao()->limpar();
    arrastar(s, emTavrelCaptura(s, c.de.x(), c.de.y()), emTavrelCaptura(s, c.ate.x(), c.ate.y()));
    ASSERT_EQ(revisao()->capas().size(), 1u) << c.nome;
    const QRectF r = revisao()->capas()[0];
    // Fractions go to surface pixels and back, so the edges are compared with a tolerance for
    // rounding.
    EXPECT_NEAR(r.left(), c.capa.left(), 1e-9) << c.nome;
    EXPECT_NEAR(r.top(), c.capa.top(), 1e-9) << c.nome;
    EXPECT_NEAR(r.right(), c.capa.right(), 1e-9) << c.nome;
    EXPECT_NEAR(r.bottom(), c.capa.bottom(), 1e-9) << c.nome;
    EXPECT_FALSE(revisao()->arrasto()) << c.nome;
  }
  // "limpar" in the middle of a drag removes the covers and the drag; its release adds nothing.
  arrastar(s, emTavrelCaptura(s, 0.6, 0.6), emTavrelCaptura(s, 0.9, 0.9), false);
  ASSERT_TRUE(revisao()->arrasto());
  apoio::tocar(elemento<LinkTavrel>("tavrel:limpar"));
  EXPECT_TRUE(revisao()->capas().empty());
  EXPECT_FALSE(revisao()->arrasto());
  mouse(s, QEvent::MouseButtonRelease, emTavrelCaptura(s, 0.9, 0.9), Qt::NoButton);
  EXPECT_TRUE(revisao()->capas().empty());

  // "cancelar" gives nothing.
  apoio::tocar(elemento<LinkTavrel>("tavrel:cancelar"));
  EXPECT_EQ(executar(std::move(tarefa)), std::nullopt);
}

TEST_F(RevisaoTeste, AnexarNoMeioDoArrastoQueimaEssaCapaTambem) {
  const QImage img = gradiente(1080, 540);
  auto tarefa = abrir(img);
  QWidget* s = revisao()->superficie();
  arrastar(s, emTavrelCaptura(s, 0.1, 0.1), emTavrelCaptura(s, 0.3, 0.5));
  // Drawn from bottom right to top left and never released, so attaching has to take in the open
  // drag and put its corners in order.
  arrastar(s, emTavrelCaptura(s, 0.8, 0.9), emTavrelCaptura(s, 0.6, 0.6), false);  // still held
  apoio::salvarTela(nav, "tavrel", "revisao_capas", "pt");
  elemento<BotaoTavrel>("tavrel:anexar-print")->tocar();
  const auto anexo = executar(std::move(tarefa));
  ASSERT_TRUE(anexo);
  EXPECT_EQ(anexo->nome(), "captura.png");
  EXPECT_EQ(anexo->mime(), "image/png");
  QImage q;
  ASSERT_TRUE(q.loadFromData(anexo->bytes(), "PNG"));
  // The burned copy is at the screenshot's own size, black exactly under both covers.
  ASSERT_EQ(q.size(), img.size());
  // The step of 3 still meets the edges: 108, 324, 648 and 864 across and 54, 270, 324 and 486
  // down are all multiples of 3. The first pixel inside and the first one past each cover are
  // therefore checked.
  for (int y = 0; y < q.height(); y += 3)
    for (int x = 0; x < q.width(); x += 3) {
      const bool coberto = (x >= 108 && x < 324 && y >= 54 && y < 270) || (x >= 648 && x < 864 && y >= 324 && y < 486);
      ASSERT_EQ(QColor(q.pixel(x, y)) == QColor(Qt::black), coberto) << x << "," << y;
    }
  // The screenshot itself is not what was attached.
  QByteArray cru;
  {
    QBuffer b(&cru);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
  }
  EXPECT_NE(anexo->bytes(), cru);
}

TEST_F(RevisaoTeste, PngGrandeDemaisMostraErroEDeixaTentarDeNovo) {
  // Noise does not compress: 2000 x 1500 as PNG is well over 8 MiB.
  QImage ruido(2000, 1500, QImage::Format_RGB32);
  auto* gerador = QRandomGenerator::global();
  for (int y = 0; y < ruido.height(); ++y) {
    auto* linha = reinterpret_cast<quint32*>(ruido.scanLine(y));
    // The high byte is kept at 0xFF and the other 24 bits are random, about 9,000,000 bytes of
    // noise in all against a limit of 8,388,608.
    for (int x = 0; x < ruido.width(); ++x) linha[x] = 0xFF000000u | (gerador->generate() & 0xFFFFFFu);
  }
  auto tarefa = abrir(ruido, QStringLiteral("en"));
  elemento<BotaoTavrel>("tavrel:anexar-print")->tocar();
  // No wait comes before these checks: the refusal must be in place when `tocar` returns, with the
  // review still open and no longer busy.
  ASSERT_TRUE(revisao());
  EXPECT_EQ(revisao()->erro(), "Up to 4 attachments, 8 MB each and 12 MB in total.");
  EXPECT_FALSE(revisao()->ocupado());
  auto* erro = elemento<TextoVorane>("tavrel:erro");
  ASSERT_TRUE(erro);
  EXPECT_TRUE(erro->isVisible());
  // Still offered: the player may cover more or cancel.
  EXPECT_TRUE(elemento<BotaoTavrel>("tavrel:anexar-print")->ativo());
  apoio::tocar(elemento<LinkTavrel>("tavrel:cancelar"));
  EXPECT_EQ(executar(std::move(tarefa)), std::nullopt);
}

TEST_F(RevisaoTeste, SairDuranteARevisaoMostraContaAlteradaENadaVolta) {
  auto tarefa = abrir(gradiente(640, 360), QStringLiteral("en"));
  QWidget* s = revisao()->superficie();
  arrastar(s, emTavrelCaptura(s, 0.1, 0.1), emTavrelCaptura(s, 0.3, 0.5));
  sair();
  // Lets the event loop finish replacing the review's content. `s` must not be used from here on,
  // since the review no longer has a surface.
  QTest::qWait(10);
  ASSERT_TRUE(revisao());
  EXPECT_EQ(revisao()->superficie(), nullptr);
  EXPECT_EQ(elemento<BotaoTavrel>("tavrel:anexar-print"), nullptr);
  auto* texto = elemento<TextoVorane>("tavrel:erro");
  ASSERT_TRUE(texto);
  EXPECT_EQ(texto->texto(), "The account changed. Close this panel and open it again.");
  // The button is gone, so the method is called directly to show that the refusal does not depend
  // on the button being absent.
  revisao()->anexar();  // refused while the guard is invalid
  EXPECT_TRUE(revisao());
  apoio::salvarTela(nav, "tavrel", "revisao_conta_alterada", "en");
  apoio::tocar(elemento<LinkTavrel>("tavrel:revisao-fechar"));
  EXPECT_EQ(executar(std::move(tarefa)), std::nullopt);
}

}  // namespace
