// The screen kit's gallery: every element in its states, rendered offscreen into one picture,
// "galeria_kit.png" in the build folder, for people to look at (it is not compared with anything).
#include "src/arte/arte.hpp"
#include "src/widgets/marca_zelvancia.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/dialogos.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/realce.hpp"
#include "ui/kit/tavrel.hpp"
#include "ui/kit/tema.hpp"

#include "apoio/kit.hpp"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>
#include <QStyleOption>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#ifndef VORANE_PASTA_BUILD
// Used when the build defines no folder: the picture then goes to the current directory.
#define VORANE_PASTA_BUILD "."
#endif

namespace {

using tema::cor;
namespace cores = tema::cores;

// An action that does nothing. Handing it over makes an element count as having an action, so it
// is drawn enabled; the cells that show the disabled look leave the action out.
void nada() {}

// One picture of the gallery. `fotografar` goes through it in a fixed order: create, set the size,
// show, apply the state, grab, then run `depois`. The functions run long after the cell was
// described, so what they capture must be held by value or live as long.
struct Celula {
  // Drawn under the picture in at most two lines; the palette cells use the second one for the
  // colour code.
  QString legenda;
  // Must give a new widget at every call and hand over its ownership. The rows and the text fields
  // call it once more just to measure, and destroy that widget at once.
  std::function<QWidget*()> criar;
  // Receives the widget that `criar` returned, not the window around it. May be empty.
  std::function<void(QWidget*)> estado;  // applied once the widget is on screen
  // QSize counts as empty when either side is 0 or less, so a size with just a width would be
  // ignored as well.
  QSize tamanho;                         // the widget's size; its size hint when empty
  std::function<void()> depois;          // run once the picture is taken
};

struct Secao {
  QString titulo;
  std::vector<Celula> celulas;
  int largura = 0;  // width of every cell in the section; the widest widget when 0
};

// Puts the widget in a window of its own on the app background, applies the state and grabs it.
QImage fotografar(const Celula& c) {
  // The window owns the layout and, once added, the widget, so everything built for this picture
  // goes away when the function returns. The returned image is a copy that does not depend on
  // them.
  auto janela = std::make_unique<QWidget>();
  QPalette pal = janela->palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(cores::fundo));
  janela->setPalette(pal);
  // Without this the palette's window colour set above would not be relied on to fill the window.
  janela->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(janela.get());
  layout->setContentsMargins(8, 8, 8, 8);
  QWidget* w = c.criar();
  layout->addWidget(w);
  // Has to come before `adjustSize`, so that the window is fitted around the fixed size rather
  // than around the widget's own hint.
  if (!c.tamanho.isEmpty()) w->setFixedSize(c.tamanho);
  janela->adjustSize();
  QCursor::setPos(QPoint(-1000, -1000));  // no hover anywhere
  janela->show();
  janela->activateWindow();
  // Keyboard focus needs the active window.
  (void)QTest::qWaitForWindowActive(janela.get(), 500);
  // Showing and activating a window can put the focus on its first field or button, which would
  // draw a focus mark in cells that are not about focus.
  if (QWidget* f = QApplication::focusWidget()) f->clearFocus();  // only the states below focus
  QApplication::processEvents();
  // The events handled just before settle the layout, so a state that presses the middle of the
  // widget uses its final geometry. The second round afterwards lets the new state be painted
  // before the grab.
  if (c.estado) c.estado(w);
  QApplication::processEvents();
  QImage foto = janela->grab().toImage();
  // Runs after the grab because it undoes something the drawing still needed, such as the replaced
  // picture loader.
  if (c.depois) c.depois();
  return foto;
}

// Works in two passes. The first photographs the cells and adds up the height, the second paints
// them on an image of that height. Both repeat the same wrapping and spacing arithmetic, so a
// change in one must be made in the other, or sections would be cut off or leave a gap.
QImage compor(const std::vector<Secao>& secoes) {
  constexpr int largura = 1500, margem = 24, espaco = 14;
  const auto estiloSecao = tema::tituloEstilo(18, {.cor = cor(cores::acento), .espaco = 2});
  const auto estiloLegenda = tema::corpoEstilo(11.5, {.cor = cor(cores::textoApagado)});
  struct Pronta {
    QImage img;
    QString legenda;
  };
  std::vector<std::vector<Pronta>> fotos;
  // Room for the gallery's title, 24 + 40 = 64, the same value at which `y` starts in the second
  // pass.
  int altura = margem + 40;
  for (const Secao& s : secoes) {
    std::vector<Pronta> linha;
    // The cells are photographed here, one after the other, and just their images are kept. By the
    // time the gallery is painted no window of a cell is left.
    for (const Celula& c : s.celulas) linha.push_back({fotografar(c), c.legenda});
    int x = margem, alturaLinha = 0;
    // The band of the section's heading, matched by the `y += 40` of the second pass.
    altura += 40;
    for (const Pronta& p : linha) {
      // Narrow pictures still take 110 pixels, so that their captions have room.
      const int w = std::max(p.img.width(), 110);
      // The right limit is 1500 - 24 = 1476. A picture 300 wide at x = 1200 would reach 1500, so
      // it moves to the start of a new line, below the tallest picture of the line just closed.
      if (x + w > largura - margem) {
        altura += alturaLinha + espaco;
        x = margem;
        alturaLinha = 0;
      }
      // The line is as high as its tallest picture plus 32 pixels for the caption below it.
      alturaLinha = std::max(alturaLinha, p.img.height() + 32);
      x += w + espaco;
    }
    // Closes the last line of the section, which the wrapping branch did not count, and adds a gap
    // of 10 before the next heading.
    altura += alturaLinha + espaco + 10;
    fotos.push_back(std::move(linha));
  }
  QImage final(largura, altura, QImage::Format_ARGB32_Premultiplied);
  final.fill(QColor::fromRgba(cores::fundo));
  QPainter p(&final);
  p.setRenderHint(QPainter::TextAntialiasing);
  tema::desenharTexto(p, QRectF(margem, margem, largura, 40), tema::tituloEstilo(26, {.espaco = 3}),
                      QStringLiteral("KIT DE TELA — GALERIA"), Qt::AlignLeft | Qt::AlignTop, 1);
  int y = margem + 40;
  for (std::size_t i = 0; i < secoes.size(); ++i) {
    // The title and the thin rule at y + 34 both fit in the 40 pixels reserved for the heading, so
    // the pictures start below the rule.
    tema::desenharTexto(p, QRectF(margem, y + 8, largura, 30), estiloSecao, secoes[i].titulo.toUpper(), Qt::AlignLeft, 1);
    p.fillRect(QRectF(margem, y + 34, largura - 2 * margem, 1), cor(cores::borda));
    y += 40;
    int x = margem, alturaLinha = 0;
    for (const Pronta& f : fotos[i]) {
      const int w = std::max(f.img.width(), 110);
      if (x + w > largura - margem) {
        y += alturaLinha + espaco;
        x = margem;
        alturaLinha = 0;
      }
      p.drawImage(QPoint(x, y), f.img);
      // The caption gets the cell's width, not the picture's, so under a picture 40 wide it can
      // still use 110 pixels.
      tema::desenharTexto(p, QRectF(x, y + f.img.height() + 2, w, 30), estiloLegenda, f.legenda, Qt::AlignLeft | Qt::AlignTop, 2);
      alturaLinha = std::max(alturaLinha, f.img.height() + 32);
      x += w + espaco;
    }
    y += alturaLinha + espaco + 10;
  }
  return final;
}

// A widget that paints with a function (for the painters at fixed animation values).
class Pintura : public QWidget {
public:
  // The size is fixed here, so such a cell needs no `tamanho` of its own: the window adapts to it.
  Pintura(QSize tamanho, std::function<void(QPainter&, QSize)> pintar) : _pintar(std::move(pintar)) { setFixedSize(tamanho); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The function gets the painter and the current size at every repaint, so it has to draw the
    // same thing each time and keep nothing between calls.
    _pintar(p, size());
  }

private:
  std::function<void(QPainter&, QSize)> _pintar;
};

// Focus given with the Tab reason stands for keyboard navigation, as opposed to a click. Clearing
// it first makes the widget receive the focus anew even if it already had it. As it needs an
// active window, it is used as a cell state and not inside a factory.
void focarComTab(QWidget* w) {
  w->clearFocus();
  w->setFocus(Qt::TabFocusReason);
}

// Sends the press without a release, so the widget is still held down when the picture is taken.
void pressionar(QWidget* w) { QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }

QWidget* textoKitGaleria(const QString& t, const tema::EstiloTexto& e) { return new TextoVorane(t, e); }

// The art elements with no art present: each shows its painted fallback.
Secao secaoArte() {
  Secao arte{QStringLiteral("Arte: retratos, ícones, moedas, ligas e raridades (sem arte: reservas)")};
  // The cells of this section are made in loops wherever several variants share one shape. The
  // lambdas copy the loop variable, as they run long after the loop has ended; the names are
  // string literals, so the copied pointers stay valid.
  arte.celulas.push_back({"RetratoHeroi aegis", [] { return new RetratoHeroi({.heroi = "aegis"}); }, {}, QSize(120, 160)});
  arte.celulas.push_back({"ReservaHeroi id desconhecido", [] { return new ReservaHeroi("qzx"); }, {}, QSize(120, 120)});
  // The same fallback with a language given as the second argument, to compare with the cell
  // before it.
  arte.celulas.push_back({"ReservaHeroi ja", [] { return new ReservaHeroi("vex", "ja"); }, {}, QSize(120, 120)});
  for (const bool cinza : {false, true})
    arte.celulas.push_back({cinza ? "IconeHeroi cinza" : "IconeHeroi 64", [cinza] {
                              return new IconeHeroi({.heroi = "kiro", .tamanho = 64, .cinza = cinza});
                            }});
  for (const bool apagado : {false, true})
    arte.celulas.push_back({apagado ? "IconeQuadrado apagado" : "IconeQuadrado 64", [apagado] {
                              // The path is asked for with a name chosen to have no picture, so
                              // the cell shows what is drawn from the initials and the colour
                              // instead.
                              return new IconeQuadrado({.caminho = Arte::item("nada"), .sigla = "LM", .cor = cor(cores::erro),
                                                        .tamanho = 64, .apagado = apagado});
                            }});
  for (const char* moeda : {"prismas", "ouro", "lumens"})
    arte.celulas.push_back({QStringLiteral("IconeMoeda ") + moeda, [moeda] { return new IconeMoeda(moeda, 40); }});
  for (const char* liga : {"brasa", "cobalto", "ambar", "prisma", "solar", "astral", "zelvante", "outra"})
    arte.celulas.push_back({QStringLiteral("EmblemaLiga ") + liga, [liga] { return new EmblemaLiga({.liga = liga, .tamanho = 64}); }});
  for (const char* raridade : {"rara", "epica", "lendaria", "mitica", "comum"})
    arte.celulas.push_back({QStringLiteral("MolduraRaridade ") + raridade, [raridade] {
                              // The framed child is created inside the factory together with its
                              // frame, so that a second call would not share a child with the
                              // first.
                              return new MolduraRaridade({.raridade = raridade, .filho = new ReservaHeroi("nyra"), .tamanho = 80});
                            }});
  arte.celulas.push_back({"MolduraRaridade apagada", [] {
                            return new MolduraRaridade({.raridade = "lendaria", .filho = new ReservaHeroi("oryn"), .tamanho = 80, .apagada = true});
                          }});
  // The title mark at the sizes of the lobby bar (with the name), the training and the mode headers.
  arte.celulas.push_back({"MarcaZelvancia 35 com nome", [] { return new MarcaZelvancia(35, true); }});
  arte.celulas.push_back({"MarcaZelvancia 35 ja", [] {
                            auto* m = new MarcaZelvancia(35, true);
                            // The locale is set before the widget is shown, so the name next to
                            // the mark is already the one for this language in the picture.
                            m->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
                            return m;
                          }});
  arte.celulas.push_back({"MarcaZelvancia 30", [] { return new MarcaZelvancia(30, false); }});
  arte.celulas.push_back({"MarcaZelvancia 28", [] { return new MarcaZelvancia(28, false); }});
  return arte;
}

// Describes the sections without drawing anything yet: apart from the rows and fields that are
// measured, the widgets are created later by `fotografar`. Each block keeps its helpers local, so
// the factories have to capture them by value.
std::vector<Secao> secoes() {
  std::vector<Secao> s;

  {
    Secao paleta{QStringLiteral("Paleta")};
    const std::pair<const char*, QRgb> papeis[] = {
        {"fundo", cores::fundo},           {"superficie", cores::superficie}, {"painelEscuro", cores::painelEscuro},
        {"campo", cores::campo},           {"borda", cores::borda},           {"acento", cores::acento},
        {"acentoEscuro", cores::acentoEscuro}, {"sobreAcento", cores::sobreAcento}, {"ouro", cores::ouro},
        {"sobreOuro", cores::sobreOuro},   {"erro", cores::erro},             {"textoClaro", cores::textoClaro},
        {"textoApagado", cores::textoApagado}, {"roxo", cores::roxo},         {"rosa", cores::rosa},
    };
    for (const auto& [nome, v] : papeis) {
      // An ordinary variable for the two nested lambdas to capture by value, first in the factory
      // and then in the painting function.
      const QRgb valor = v;
      // The mask drops the alpha byte and the number is padded to six hexadecimal digits, so
      // 0xFFFF5D5D reads "#FF5D5D". The upper-casing applies to the digits alone and leaves the
      // name as written.
      paleta.celulas.push_back({QString::fromLatin1(nome) + QStringLiteral("\n#") + QStringLiteral("%1").arg(valor & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper(),
                                [valor] {
                                  return new Pintura(QSize(74, 40), [valor](QPainter& p, QSize t) {
                                    p.fillRect(QRect(QPoint(0, 0), t), QColor::fromRgba(valor));
                                    p.setPen(cor(cores::borda));
                                    // A one-pixel outline drawn by QPainter falls one pixel beyond
                                    // the given width and height. Taking 1 off both keeps the
                                    // right and bottom edges inside: 73 × 39 for a swatch of 74 ×
                                    // 40.
                                    p.drawRect(QRect(QPoint(0, 0), t - QSize(1, 1)));
                                  });
                                }});
    }
    s.push_back(std::move(paleta));
  }

  {
    Secao textos{QStringLiteral("Estilos de texto")};
    // These cells use literal texts and styles from the theme, so a change of font, weight or
    // spacing there shows up here directly.
    textos.celulas.push_back({"corpoEstilo(15)", [] { return textoKitGaleria("Texto do corpo, peso 500", tema::corpoEstilo(15)); }});
    textos.celulas.push_back({"corpoEstilo(12.5) apagado", [] {
                                return textoKitGaleria("Legenda secundária", tema::corpoEstilo(12.5, {.cor = cor(cores::textoApagado)}));
                              }});
    textos.celulas.push_back({"tituloEstilo(20) acento", [] {
                                return textoKitGaleria("TÍTULO DE PAINEL", tema::tituloEstilo(20, {.cor = cor(cores::acento)}));
                              }});
    textos.celulas.push_back({"tituloEstilo(22, espaço 2)", [] {
                                return textoKitGaleria("TÍTULO DA TELA", tema::tituloEstilo(22, {.espaco = 2}));
                              }});
    textos.celulas.push_back({"japonês (VoraneJapones)", [] {
                                // Japanese text is decoded explicitly from UTF-8 and set in the
                                // same body style as the Latin samples, which lets the picture
                                // show the glyphs chosen for it.
                                return textoKitGaleria(QString::fromUtf8("日本語のテキスト・設定"), tema::corpoEstilo(16));
                              }});
    textos.celulas.push_back({"japonês, título", [] {
                                return textoKitGaleria(QString::fromUtf8("ランキング ヒーロー"), tema::tituloEstilo(20, {.cor = cor(cores::ouro)}));
                              }});
    textos.celulas.push_back({"duas linhas e reticências", [] {
                                auto* t = new TextoVorane("Um texto bem comprido que não cabe em duas linhas desta caixa estreita",
                                                          tema::corpoEstilo(14));
                                // With two lines at most and a box 200 wide, the text cannot fit,
                                // so the end has to be cut with an ellipsis.
                                t->definirMaxLinhas(2);
                                return t;
                              },
                              {}, QSize(200, 38)});
    s.push_back(std::move(textos));
  }

  {
    Secao paineis{QStringLiteral("Painel e recorte chanfrado")};
    // Builds a new text at every call. The panels take it as their child, so two of them could not
    // share one widget.
    const auto conteudo = [] { return textoKitGaleria("Conteúdo do painel", tema::corpoEstilo(14)); };
    paineis.celulas.push_back({"PainelVorane padrão (0.88, canto 12)", [conteudo] { return new PainelVorane(conteudo()); },
                               {}, QSize(220, 90)});
    paineis.celulas.push_back({"chanfro 0", [conteudo] { return new PainelVorane(conteudo(), {.chanfro = 0}); }, {}, QSize(220, 90)});
    paineis.celulas.push_back({"diálogo: 0.97, borda acento 60 %", [conteudo] {
                                 // The padding, border and opacity named in the caption, given
                                 // explicitly in place of the defaults shown in the first cell.
                                 return new PainelVorane(conteudo(), {.recuo = {16, 10, 16, 14}, .borda = cor(cores::acento, 0.6),
                                                                      .opacidade = 0.97});
                               },
                               {}, QSize(220, 90)});
    paineis.celulas.push_back({"toast de erro", [] {
                                 return new PainelVorane(textoKitGaleria("Algo deu errado", tema::corpoEstilo(14.5, {.peso = 700})),
                                                         {.cor = QColor::fromRgba(0xFF3A1220), .borda = cor(cores::erro)});
                               },
                               {}, QSize(220, 60)});
    paineis.celulas.push_back({"RecorteChanfro(0.5) numa barra", [] {
                                 auto* barra = new Pintura(QSize(200, 10), [](QPainter& p, QSize t) {
                                   p.setRenderHint(QPainter::Antialiasing);
                                   // The shape is used as a clip, so the two plain rectangles
                                   // painted after it get the cut corners without having to know
                                   // about them.
                                   p.setClipPath(RecorteChanfro::caminho(QSizeF(t), 0.5));
                                   p.fillRect(QRect(QPoint(0, 0), t), cor(cores::borda));
                                   // Fills 200 × 6 / 10 = 120 pixels, which puts the straight end
                                   // of the fill inside the bar, while its start follows the cut.
                                   p.fillRect(QRect(0, 0, t.width() * 6 / 10, t.height()), cor(cores::acento));
                                 });
                                 return barra;
                               }});
    paineis.celulas.push_back({"RecorteChanfro(0.25) sobre um widget", [] {
                                 auto* dentro = new Pintura(QSize(90, 60), [](QPainter& p, QSize t) {
                                   QLinearGradient g(0, 0, t.width(), t.height());
                                   g.setColorAt(0, cor(cores::roxo));
                                   g.setColorAt(1, cor(cores::rosa));
                                   p.fillRect(QRect(QPoint(0, 0), t), g);
                                 });
                                 // Here the cut is applied by a widget around its child and not by
                                 // the painter, with a gradient underneath to make the missing
                                 // corners easy to see.
                                 return new RecorteChanfro(0.25, dentro);
                               }});
    paineis.celulas.push_back({"dica (tooltip) do tema", [] {
                                 return new Pintura(QSize(170, 34), [](QPainter& p, QSize t) {
                                   QStyleOption op;
                                   op.rect = QRect(QPoint(0, 0), t);
                                   // Asks the application's current style for the tooltip panel,
                                   // so this cell depends on the theme being installed while the
                                   // pictures are taken.
                                   QApplication::style()->drawPrimitive(QStyle::PE_PanelTipLabel, &op, &p);
                                   tema::desenharTexto(p, QRectF(QPoint(0, 0), t), tema::corpoEstilo(12.5), "Ver avisos",
                                                       Qt::AlignCenter, 1);
                                 });
                               }});
    paineis.celulas.push_back({"menu do tema", [] {
                                 // A real pop-up, grabbed while open.
                                 QMenu menu;
                                 menu.addAction("Português")->setCheckable(true);
                                 menu.actions().front()->setChecked(true);
                                 menu.addAction("English");
                                 menu.addAction(QString::fromUtf8("日本語"));
                                 // `popup` returns at once, unlike `exec`, which would wait for a
                                 // choice. The events are then handled so that the menu is laid
                                 // out before it is grabbed.
                                 menu.popup(QPoint(0, 0));
                                 QApplication::processEvents();
                                 const QImage foto = menu.grab().toImage();
                                 menu.hide();
                                 // The menu is a local object and is gone when the factory
                                 // returns, so the widget shown is a painting of its picture,
                                 // which the lambda holds by value.
                                 return new Pintura(foto.size(), [foto](QPainter& p, QSize) { p.drawImage(0, 0, foto); });
                               }});
    s.push_back(std::move(paineis));
  }

  {
    Secao botoes{QStringLiteral("BotaoVorane: estilos e estados")};
    // The same five styles go through three loops below: enabled, held down and without an action.
    // A style added to this table appears in the three groups.
    const std::pair<EstiloBotao, const char*> estilos[] = {{EstiloBotao::primario, "primario"},
                                                          {EstiloBotao::ouro, "ouro"},
                                                          {EstiloBotao::secundario, "secundario"},
                                                          {EstiloBotao::perigo, "perigo"},
                                                          {EstiloBotao::prisma, "prisma"}};
    for (const auto& [estilo, nome] : estilos) {
      // A copy for the factory to capture, because the table and the loop variable no longer exist
      // when the button is built.
      const EstiloBotao e = estilo;
      botoes.celulas.push_back({QString::fromLatin1(nome), [e] { return new BotaoVorane({.rotulo = "Confirmar", .aoTocar = nada, .estilo = e}); }});
    }
    for (const auto& [estilo, nome] : estilos) {
      const EstiloBotao e = estilo;
      botoes.celulas.push_back({QString::fromLatin1(nome) + " pressionado",
                                [e] { return new BotaoVorane({.rotulo = "Confirmar", .aoTocar = nada, .estilo = e}); }, pressionar});
    }
    for (const auto& [estilo, nome] : estilos) {
      const EstiloBotao e = estilo;
      // No `aoTocar` is given, which is what disables the button; there is no separate flag for
      // it.
      botoes.celulas.push_back({QString::fromLatin1(nome) + " sem ação (0.45)",
                                [e] { return new BotaoVorane({.rotulo = "Confirmar", .estilo = e}); }});
    }
    // The action is present, so the look comes from `carregando` and not from a missing action.
    botoes.celulas.push_back({"ocupado", [] {
                                return new BotaoVorane({.rotulo = "Confirmar", .aoTocar = nada, .carregando = true});
                              }});
    botoes.celulas.push_back({"foco pelo teclado", [] { return new BotaoVorane({.rotulo = "Confirmar", .aoTocar = nada}); },
                              focarComTab});
    botoes.celulas.push_back({"secundario com foco", [] {
                                return new BotaoVorane({.rotulo = "Cancelar", .aoTocar = nada, .estilo = EstiloBotao::secundario});
                              },
                              focarComTab});
    botoes.celulas.push_back({"grande ouro (180×64, corte 14)", [] {
                                return new BotaoVorane({.rotulo = "Jogar", .aoTocar = nada, .estilo = EstiloBotao::ouro, .grande = true});
                              }});
    botoes.celulas.push_back({"com ícone e sub-rótulo", [] {
                                return new BotaoVorane({.rotulo = "Comprar",
                                                        .aoTocar = nada,
                                                        .estilo = EstiloBotao::prisma,
                                                        .icone = icones::iconeDe(Gx::loja, QColor::fromRgba(0xFF1A0B38), 18),
                                                        .sub = "1.200 prismas"});
                              }});
    botoes.celulas.push_back({"maiusculas false (w600)", [] {
                                return new BotaoVorane({.rotulo = "Tentar de novo", .aoTocar = nada, .estilo = EstiloBotao::secundario,
                                                        .maiusculas = false});
                              }});
    botoes.celulas.push_back({"rótulo longo encolhe", [] {
                                // The fixed width of 150 is too small for this label at its normal
                                // size, which forces the shrinking the caption announces.
                                return new BotaoVorane({.rotulo = "Um rótulo comprido demais", .aoTocar = nada});
                              },
                              {}, QSize(150, 48)});
    botoes.celulas.push_back({"perigo grande, largura total", [] {
                                // The size of 360 × 64 is given because a button meant to fill its
                                // row needs a width from outside to show it.
                                return new BotaoVorane({.rotulo = "Sair da partida", .aoTocar = nada, .estilo = EstiloBotao::perigo,
                                                        .grande = true, .larguraTotal = true});
                              },
                              {}, QSize(360, 64)});
    s.push_back(std::move(botoes));
  }

  {
    Secao giros{QStringLiteral("Carregando e GiroVorane")};
    // The animation is shown as still pictures at chosen points of the turn, drawn by the painting
    // function directly, so the result does not depend on when the grab happens.
    for (const double v : {0.0, 0.15, 0.33, 0.6}) {
      giros.celulas.push_back({"_PrismaGiro v=" + QString::number(v), [v] {
                                 return new Pintura(QSize(48, 48), [v](QPainter& p, QSize t) {
                                   const QRectF r(4, 4, t.width() - 8, t.height() - 8);
                                   // Turns the picture around the middle of the rectangle: the
                                   // origin is moved there, rotated and moved back. Without the
                                   // two moves it would turn around the corner. At v = 0.15 the
                                   // angle is 360 × 0.15 = 54 degrees.
                                   p.translate(r.center());
                                   p.rotate(360 * v);
                                   p.translate(-r.center());
                                   componentes::pintarPrismaGiro(p, r, v);
                                 });
                               }});
    }
    giros.celulas.push_back({"Carregando(40) com texto", [] { return new Carregando({.tamanho = 40, .texto = "Carregando…"}); }});
    giros.celulas.push_back({"GiroVorane (16)", [] { return new GiroVorane; }});
    giros.celulas.push_back({"arco do botão ocupado", [] {
                               return new Pintura(QSize(30, 30), [](QPainter& p, QSize) {
                                 // The last number fixes the position of the arc, and the one
                                 // before it is its line width; the rectangle of 22 leaves 4
                                 // pixels around it, so that the stroke is not cut.
                                 componentes::pintarArcoGiro(p, QRectF(4, 4, 22, 22), cor(cores::textoClaro), 2.4, 0.3);
                               });
                             }});
    s.push_back(std::move(giros));
  }

  {
    Secao glifos{QStringLiteral("IconeVorane: os 63 glifos (textoClaro; acento sem tinta)")};
    // Goes through the kit's own table, so a glyph added there gets a cell without a change here.
    // The "+" in the caption marks the entries with `acento` set.
    for (const icones::GlifoDef& g : icones::glifos) {
      const Gx gx = g.glifo;
      glifos.celulas.push_back({icones::nome(gx) + (g.acento ? QStringLiteral(" +") : QString()), [gx] {
                                  // Shows the glyph twice side by side: large in its default
                                  // colour, and at 22 pixels tinted with the accent, to judge both
                                  // legibility and tinting.
                                  auto* caixa = new QWidget;
                                  auto* l = new QHBoxLayout(caixa);
                                  l->setContentsMargins(0, 0, 0, 0);
                                  l->addWidget(new IconeVorane({.glifo = gx, .tamanho = 36}));
                                  l->addWidget(new IconeVorane({.glifo = gx, .tamanho = 22, .cor = cor(cores::acento)}));
                                  return caixa;
                                }});
    }
    // The loader that gives empty images is shared by the glyphs, so it has to stay in place from
    // the creation to the grab. That is why it is reset in `depois` rather than at the end of the
    // factory; without the reset, later cells would lose their pictures.
    glifos.celulas.push_back({"arte ausente: quadrado vazio", [] {
                                // No picture can be read while this cell is drawn.
                                icones::definirCarregador([](const QString&) { return QImage(); });
                                // The dashed frame makes the result visible, since an empty square
                                // would not show on the plain background. Its margins leave 40 - 2
                                // - 2 = 36 pixels, exactly the size of the glyph.
                                auto* moldura = new Pintura(QSize(40, 40), [](QPainter& p, QSize t) {
                                  p.setPen(QPen(cor(cores::borda), 1, Qt::DashLine));
                                  p.drawRect(QRect(QPoint(0, 0), t - QSize(1, 1)));
                                });
                                auto* l = new QHBoxLayout(moldura);
                                l->setContentsMargins(2, 2, 2, 2);
                                l->addWidget(new IconeVorane({.glifo = Gx::loja, .tamanho = 36}));
                                return moldura;
                              },
                              {},
                              {},
                              [] { icones::definirCarregador({}); }});
    s.push_back(std::move(glifos));
  }

  {
    Secao toques{QStringLiteral("ToqueVorane, IconeToque, LinkVorane, OpcaoVorane")};
    toques.celulas.push_back({"ToqueVorane (mín. 44)", [] {
                                // The child is just 20 pixels wide, so the cell shows how much
                                // space the touch area adds around it.
                                return new ToqueVorane(new IconeVorane({.glifo = Gx::sino, .tamanho = 20}),
                                                       {.aoTocar = nada, .rotulo = "Avisos", .dica = "Avisos"});
                              }});
    toques.celulas.push_back({"ToqueVorane com foco", [] {
                                return new ToqueVorane(new IconeVorane({.glifo = Gx::sino, .tamanho = 20}), {.aoTocar = nada});
                              },
                              focarComTab});
    toques.celulas.push_back({"IconeToque 22", [] { return new IconeToque(Gx::fechar, {.aoTocar = nada, .rotulo = "Fechar"}); }});
    toques.celulas.push_back({"IconeToque acento", [] {
                                return new IconeToque(Gx::configuracoes, {.aoTocar = nada, .cor = cor(cores::acento)});
                              }});
    toques.celulas.push_back({"IconeToque sem ação", [] { return new IconeToque(Gx::configuracoes, {.rotulo = "Config"}); }});
    toques.celulas.push_back({"IconeToque com foco", [] { return new IconeToque(Gx::busca, {.aoTocar = nada}); }, focarComTab});
    // The same class can take a widget in place of a glyph, here a loading sign of 20 pixels.
    toques.celulas.push_back({"IconeToque com elemento", [] {
                                return new IconeToque(new Carregando({.tamanho = 20}), {.aoTocar = nada});
                              }});
    toques.celulas.push_back({"LinkVorane", [] { return new LinkVorane("Esqueci a senha", {.aoTocar = nada}); }});
    toques.celulas.push_back({"LinkVorane sem ação", [] { return new LinkVorane("Esqueci a senha"); }});
    toques.celulas.push_back({"LinkVorane com foco", [] { return new LinkVorane("Termos de uso", {.aoTocar = nada}); }, focarComTab});
    toques.celulas.push_back({"OpcaoVorane selecionada", [] {
                                return new OpcaoVorane("5 CONTRA 5", {.selecionada = true, .aoTocar = nada});
                              }});
    toques.celulas.push_back({"OpcaoVorane", [] { return new OpcaoVorane("3 CONTRA 3", {.aoTocar = nada}); }});
    toques.celulas.push_back({"OpcaoVorane sem ação", [] { return new OpcaoVorane("CAPTURA"); }});
    toques.celulas.push_back({"OpcaoVorane com foco", [] { return new OpcaoVorane("TREINO", {.aoTocar = nada}); }, focarComTab});
    s.push_back(std::move(toques));
  }

  {
    Secao linhas{QStringLiteral("LinhaVorane"), {}, 360};
    const QSize t(340, 0);
    // Turns a set of parameters into a factory that owns a copy of them. It suits parameters that
    // are plain values; a widget among them would be shared by the calls.
    const auto linha = [](ParamsLinha p) { return [p] { return new LinhaVorane(p); }; };
    linhas.celulas.push_back({"com ícone, subtítulo e ação", linha({.titulo = "Som", .subtitulo = "Efeitos e interface",
                                                                      .icone = Gx::som, .aoTocar = nada})});
    linhas.celulas.push_back({"selecionada", linha({.titulo = "Português", .icone = Gx::idioma, .aoTocar = nada, .selecionada = true})});
    linhas.celulas.push_back({"compacta", linha({.titulo = "Compacta", .subtitulo = "44 de altura", .icone = Gx::info,
                                                 .aoTocar = nada, .compacta = true})});
    linhas.celulas.push_back({"sem ação", linha({.titulo = "Versão", .subtitulo = "2.0.5", .icone = Gx::servidor})});
    linhas.celulas.push_back({"título longo: duas linhas e reticências",
                              linha({.titulo = "Um título muito comprido que precisa de mais de duas linhas para caber inteiro aqui",
                                     .icone = Gx::guia, .aoTocar = nada})});
    // Written out without the `linha` helper because its parameters include a widget. The switch
    // must be created anew inside the factory: the measuring loop below calls it once and destroys
    // that row, and a shared switch could not be used again.
    linhas.celulas.push_back({"com alternador à direita", [] {
                                return new LinhaVorane({.titulo = "Música", .icone = Gx::musica,
                                                        .direita = new AlternadorVorane({.valor = true, .aoMudar = [](bool) {}})});
                              }});
    linhas.celulas.push_back({"com foco", linha({.titulo = "Conta", .icone = Gx::perfil, .aoTocar = nada}), focarComTab});
    linhas.celulas.push_back({"pressionada", linha({.titulo = "Pressionada", .icone = Gx::check, .aoTocar = nada}), pressionar});
    // The height of a row depends on how its title wraps, so it is asked for at the fixed width of
    // 340. A spare row is built for the question and destroyed at the end of the statement. The
    // loop comes last so that it covers the cells added above.
    for (auto& c : linhas.celulas) c.tamanho = QSize(340, std::unique_ptr<QWidget>(c.criar())->heightForWidth(340));
    s.push_back(std::move(linhas));
  }

  {
    Secao seletores{QStringLiteral("SeletorVorane")};
    using Op = std::vector<std::pair<QString, QString>>;
    const Op linguas{{"pt", "Português"}, {"en", "English"}, {"ja", QString::fromUtf8("日本語")}};
    // A callback that ignores its value but is not empty, so these selectors are enabled; the cell
    // "sem ação" omits it.
    const auto mudar = [](const QString&) {};
    // Copies the options and the callback into the factory, as both are locals of this block and
    // the factory runs after it has ended.
    seletores.celulas.push_back({"normal", [=] {
                                   return new SeletorVorane<QString>({.valor = "pt", .opcoes = linguas, .aoMudar = mudar, .rotulo = "Idioma"});
                                 }});
    seletores.celulas.push_back({"compacto", [=] {
                                   return new SeletorVorane<QString>({.valor = "en", .opcoes = linguas, .aoMudar = mudar, .compacto = true});
                                 }});
    seletores.celulas.push_back({"valor fora das opções: a primeira", [=] {
                                   return new SeletorVorane<QString>({.valor = "es", .opcoes = linguas, .aoMudar = mudar});
                                 }});
    // The fixed width of 260 is wider than the label needs, so the picture shows what the selector
    // does with the extra space.
    seletores.celulas.push_back({"expandir", [=] {
                                   return new SeletorVorane<QString>({.valor = "ja", .opcoes = linguas, .aoMudar = mudar, .expandir = true});
                                 },
                                 {}, QSize(260, 44)});
    seletores.celulas.push_back({"sem ação", [=] { return new SeletorVorane<QString>({.valor = "pt", .opcoes = linguas}); }});
    seletores.celulas.push_back({"com foco", [=] {
                                   return new SeletorVorane<QString>({.valor = "pt", .opcoes = linguas, .aoMudar = mudar});
                                 },
                                 focarComTab});
    s.push_back(std::move(seletores));
  }

  {
    Secao formas{QStringLiteral("AlternadorVorane, MarcadorVorane, DeslizanteVorane")};
    // The first argument is the position of the switch and the second tells whether it has a
    // callback. Without one `aoMudar` stays empty and the switch is drawn as disabled, giving four
    // combinations from one helper.
    const auto alt = [](bool v, bool ativo) {
      return [v, ativo] {
        ParamsAlternador p{.valor = v};
        if (ativo) p.aoMudar = [](bool) {};
        return new AlternadorVorane(p);
      };
    };
    formas.celulas.push_back({"ligado", alt(true, true)});
    formas.celulas.push_back({"desligado", alt(false, true)});
    formas.celulas.push_back({"ligado, sem ação", alt(true, false)});
    formas.celulas.push_back({"desligado, sem ação", alt(false, false)});
    formas.celulas.push_back({"com foco", alt(true, true), focarComTab});
    const auto marc = [](bool v) {
      // The label is built inside the inner function, so the checkbox made by a call has its own
      // text widget.
      return [v] { return new MarcadorVorane(textoKitGaleria("Lembrar de mim", tema::corpoEstilo(14)), {.valor = v, .aoMudar = [](bool) {}}); };
    };
    formas.celulas.push_back({"marcado", marc(true)});
    formas.celulas.push_back({"desmarcado", marc(false)});
    formas.celulas.push_back({"marcado com foco", marc(true), focarComTab});
    // Makes a factory from a copy of the parameters, as `linha` does for the rows.
    const auto desl = [](ParamsDeslizante p) { return [p] { return new DeslizanteVorane(p); }; };
    const auto f = [](double) {};
    formas.celulas.push_back({"0.4", desl({.valor = 0.4, .aoMudar = f}), {}, QSize(220, 44)});
    // The value lies above the end of the range. The picture should show the thumb at the end and
    // not outside the track.
    formas.celulas.push_back({"1.4 em 0..1: no fim", desl({.valor = 1.4, .aoMudar = f}), {}, QSize(220, 44)});
    formas.celulas.push_back({"0", desl({.valor = 0, .aoMudar = f}), {}, QSize(220, 44)});
    formas.celulas.push_back({"sem ação", desl({.valor = 0.6}), {}, QSize(220, 44)});
    formas.celulas.push_back({"com foco", desl({.valor = 0.5, .aoMudar = f}), focarComTab, QSize(220, 44)});
    formas.celulas.push_back({"arrastando (indicador)", [] {
                                // Room above for the value indicator.
                                auto* caixa = new QWidget;
                                auto* l = new QVBoxLayout(caixa);
                                // The 30 pixels above the slider, with its height of 44, make up
                                // the 74 of the cell's size. Without them the value indicator
                                // would fall outside the grabbed window.
                                l->setContentsMargins(0, 30, 0, 0);
                                l->addWidget(new DeslizanteVorane({.valor = 0.7, .aoMudar = [](double) {}, .divisoes = 10, .rotulo = "70 %"}));
                                return caixa;
                              },
                              [](QWidget* w) {
                                // The state receives the box, so the slider is looked up inside
                                // it. The press goes to the middle of the thumb, to hold it
                                // without moving the value, and is not released, which keeps the
                                // indicator in view.
                                auto* d = w->findChild<DeslizanteVorane*>();
                                QTest::mousePress(d, Qt::LeftButton, Qt::NoModifier, d->centroPolegar().toPoint());
                              },
                              QSize(220, 74)});
    formas.celulas.push_back({"polegar chanfrado ×3", [] {
                                return new Pintura(QSize(60, 60), [](QPainter& p, QSize) {
                                  p.scale(3, 3);
                                  // The painter is scaled by 3 first, so the point (10, 9.5) lands
                                  // at (30, 28.5), about the middle of the 60 × 60 picture.
                                  pintarPolegarChanfrado(p, QPointF(10, 9.5));
                                });
                              }});
    s.push_back(std::move(formas));
  }

  {
    Secao campos{QStringLiteral("Campos de texto"), {}, 300};
    campos.celulas.push_back({"campoVorane vazio", [] { return new CampoVorane(controles::campoVorane("Nome")); }, {}, QSize(280, 56)});
    campos.celulas.push_back({"com texto e foco", [] {
                                auto* c = new CampoVorane(controles::campoVorane("E-mail"));
                                c->editor()->setText("ana@exemplo.com");
                                return c;
                              },
                              [](QWidget* w) { focarComTab(static_cast<CampoVorane*>(w)->editor()); }});
    campos.celulas.push_back({"com contador", [] {
                                auto* c = new CampoVorane(controles::campoVorane("Apelido"));
                                // A limit of 16 makes the counter appear; the eight letters set
                                // next give it something to count.
                                c->definirMaximo(16);
                                c->editor()->setText("Zelvante");
                                return c;
                              }});
    // Shows the field as it starts, with the text hidden. The next cell builds the same field and
    // taps its toggle, so the two differ in that press alone.
    campos.celulas.push_back({"CampoSenhaVorane escondido", [] {
                                auto* c = new CampoSenhaVorane({.rotulo = "Senha", .dicasPreenchimento = {"password"}});
                                c->editor()->setText("segredo123");
                                return c;
                              }});
    campos.celulas.push_back({"CampoSenhaVorane mostrado", [] {
                                auto* c = new CampoSenhaVorane({.rotulo = "Senha", .dicasPreenchimento = {"password"}});
                                c->editor()->setText("segredo123");
                                return c;
                              },
                              [](QWidget* w) { apoio::tocar(static_cast<CampoSenhaVorane*>(w)->alternar()); }});
    // Fields without a size of their own get a width of 280 and the height that a spare one asks
    // for. The factory also sets the text and the limit, so the measured field is like the one
    // drawn. The first cell keeps its fixed height of 56.
    for (auto& c : campos.celulas)
      if (c.tamanho.isEmpty()) c.tamanho = QSize(280, std::unique_ptr<QWidget>(c.criar())->sizeHint().height());
    s.push_back(std::move(campos));
  }

  {
    Secao realces{QStringLiteral("Realces: varredura, anel atual, voo das moedas")};
    for (const double v : {0.25, 0.5, 0.75}) {
      realces.celulas.push_back({"FaixaBrilho v=" + QString::number(v), [v] {
                                   // The panel and its title are painted first and the sweep over
                                   // them, as the light has to pass on top of the content.
                                   return new Pintura(QSize(220, 80), [v](QPainter& p, QSize t) {
                                     tema::pintarPainel(p, QRectF(QPoint(0, 0), t), cor(cores::superficie, 0.88), cor(cores::borda), 12);
                                     tema::desenharTexto(p, QRectF(16, 0, 200, t.height()), tema::tituloEstilo(16, {.cor = cor(cores::ouro)}),
                                                         "RECOMPENSAS", Qt::AlignLeft | Qt::AlignVCenter, 1);
                                     realce::pintarVarredura(p, QSizeF(t), v);
                                   });
                                 }});
    }
    // The two ends and the middle of the animation value, to compare the ring at its limits.
    for (const double v : {0.0, 0.5, 1.0}) {
      realces.celulas.push_back({"MarcoAtual v=" + QString::number(v), [v] {
                                   return new Pintura(QSize(56, 56), [v](QPainter& p, QSize t) {
                                     realce::pintarAnel(p, QSizeF(t), v);
                                     tema::desenharTexto(p, QRectF(QPoint(0, 0), t), tema::tituloEstilo(18), "12", Qt::AlignCenter, 1);
                                   });
                                 }});
    }
    for (const double v : {0.2, 0.45, 0.7}) {
      realces.celulas.push_back({"voo das moedas v=" + QString::number(v), [v] {
                                   return new Pintura(QSize(260, 150), [v](QPainter& p, QSize t) {
                                     p.fillRect(QRect(QPoint(0, 0), t), cor(cores::superficie, 0.5));
                                     // The coins start near the bottom, in the middle, and fly to
                                     // two targets in the upper corners. The dashed circles mark
                                     // these three points, which makes it possible to judge the
                                     // paths at a given moment.
                                     const QPointF origem(130, 135), lumens(40, 20), prismas(220, 20);
                                     p.setPen(QPen(cor(cores::borda), 1, Qt::DashLine));
                                     p.drawEllipse(lumens, 8, 8);
                                     p.drawEllipse(prismas, 8, 8);
                                     p.drawEllipse(origem, 4, 4);
                                     // Pairs a coin's name with the point it flies to; the same
                                     // points were used for the circles, so both stay aligned.
                                     realce::pintarGemas(p, v, origem, {{"lumens", lumens}, {"prismas", prismas}});
                                   });
                                 }});
    }
    s.push_back(std::move(realces));
  }
  {
    // The reports assistant's elements, each enabled and without an action (disabled).
    Secao tavrel{QStringLiteral("Tavrel: botão, link, linha, ação, glifo, espera, painel")};
    tavrel.celulas.push_back({"BotaoTavrel", [] { return new BotaoTavrel(nada, QString::fromUtf8("Registrar este relato")); }});
    // An empty function in place of the action gives the disabled look. The elements of this
    // section take their action as a positional argument, at a different place in each class.
    tavrel.celulas.push_back({"BotaoTavrel desligado", [] { return new BotaoTavrel({}, QString::fromUtf8("Registrar este relato")); }});
    tavrel.celulas.push_back({"LinkTavrel", [] { return new LinkTavrel(Gx::correio, QString::fromUtf8("Meus relatos"), nada); }});
    tavrel.celulas.push_back({"LinkTavrel desligado", [] { return new LinkTavrel(Gx::correio, QString::fromUtf8("Meus relatos"), {}); }});
    tavrel.celulas.push_back({"LinhaTavrel", [] { return new LinhaTavrel("Queda ao abrir a loja", QString::fromUtf8("#R-1001 · Recebido"), nada); },
                              {}, QSize(300, 64)});
    // A missing subtitle is passed as `nullopt` and not as an empty text. The row is then pictured
    // at 44 high instead of 64.
    tavrel.celulas.push_back({"LinhaTavrel sem subtítulo, desligada", [] { return new LinhaTavrel("Escolher arquivo", std::nullopt, {}); },
                              {}, QSize(300, 44)});
    tavrel.celulas.push_back({"AcaoIconeTavrel", [] { return new AcaoIconeTavrel("Enviar", nada, Gx::avancar); }});
    tavrel.celulas.push_back({"AcaoIconeTavrel desligada", [] { return new AcaoIconeTavrel("Enviar", {}, Gx::avancar); }});
    tavrel.celulas.push_back({"GlifoTavrel", [] { return new GlifoTavrel(Gx::mira, 24); }});
    tavrel.celulas.push_back({"EsperaTavrel", [] { return new EsperaTavrel; }, {}, QSize(200, 3)});
    tavrel.celulas.push_back({"PainelTavrel", [] {
                                // The content and the buttons are created within the factory and
                                // handed to the panel, so the panel made by a call has its own.
                                return new PainelTavrel(QString::fromUtf8("Revisar captura da tela"),
                                                        textoKitGaleria(QString::fromUtf8("Revise antes de anexar."), tema::corpoEstilo(13.5)),
                                                        {new LinkTavrel(std::nullopt, "Cancelar", nada), new BotaoTavrel(nada, "Anexar esta captura")});
                              },
                              {}, QSize(380, 150)});
    tavrel.celulas.push_back({"PainelTavrel sem título", [] {
                                return new PainelTavrel(std::nullopt, textoKitGaleria(QString::fromUtf8("A conta mudou."), tema::corpoEstilo(13.5)),
                                                        {new LinkTavrel(std::nullopt, "Fechar", nada)});
                              },
                              {}, QSize(300, 110)});
    s.push_back(std::move(tavrel));
  }
  // The art section is added after the others here, and the dialogs are appended later by the
  // test, so this is also the order from top to bottom in the picture.
  s.push_back(secaoArte());
  return s;
}

// ---- Dialogs and the selector's lists, each open over a small navigator ----

// A navigator with a first page (a few lines of text under the barrier) on which `abrir` opens
// a dialog once the cell is on screen; the dialog's result is left unawaited.
Celula celulaDialogo(QString legenda, QSize tamanho, std::function<void(QWidget* pagina)> abrir) {
  // Splits the work between the cell's two functions. The factory builds the navigator and its
  // first page; the state opens the dialog once the navigator is on screen and has a real size to
  // place it in.
  return {std::move(legenda),
          [] {
            auto* nav = new Navegador;
            nav->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
            auto* pagina = new QWidget;
            auto* l = new QVBoxLayout(pagina);
            l->setContentsMargins(16, 16, 16, 16);
            for (const char* linha : {"Lobby", "Modos de jogo", "Loja", "Perfil"})
              l->addWidget(textoKitGaleria(QString::fromUtf8(linha), tema::tituloEstilo(18, {.cor = cor(cores::textoApagado)})));
            l->addStretch(1);
            // The task is dropped when the factory returns, because nobody waits for the page's
            // result. The page is meant to stay on the navigator, and the state below looks for it
            // there.
            [[maybe_unused]] auto primeira = nav->empurrar(std::make_unique<RotaPagina>(pagina, OpcoesPagina{.transicao = Transicao::nenhuma()}));
            return nav;
          },
          [abrir = std::move(abrir)](QWidget* w) {
            auto* nav = static_cast<Navegador*>(w);
            // The first page should be there by now. Without a top route there would be no page to
            // open the dialog from, and the cell would show the navigator as it is.
            if (!nav->topo()) return;
            abrir(nav->topo()->conteudo());
            // Waits with the event loop running, because the dialog is placed and laid out after
            // the opening call has returned.
            QTest::qWait(30);  // placement and layout of the dialog
          },
          tamanho};
}

// Appends a single section. The opening calls give back tasks that are dropped on purpose: the
// picture is taken with the dialog still open, and the navigator is then destroyed without an
// answer.
void adicionarDialogos(std::vector<Secao>& s) {
  using Op = std::vector<std::pair<QString, QString>>;
  const Op linguas{{"pt", "Português"}, {"en", "English"}, {"ja", QString::fromUtf8("日本語")}};
  Secao dialogos{QStringLiteral("Diálogos: pergunta, escolha, menu ancorado, prismas")};
  dialogos.celulas.push_back(celulaDialogo("perguntarVorane (480)", QSize(540, 300), [](QWidget* pagina) {
    (void)controles::perguntarVorane<bool>(pagina, {{false, "Não", EstiloBotao::secundario}, {true, "Sim", EstiloBotao::primario}},
                                           "Votar pela rendição do seu time?", "Render-se");
  }));
  // The three labels are too wide for one line of the panel, so the cell shows how the buttons
  // wrap; it is taller than the first one for that reason.
  dialogos.celulas.push_back(celulaDialogo("pergunta: botões largos quebram a linha", QSize(540, 340), [](QWidget* pagina) {
    (void)controles::perguntarVorane<int>(pagina,
                                          {{1, "Ficar na partida", EstiloBotao::secundario},
                                           {2, "Sair e perder pontos", EstiloBotao::perigo},
                                           {3, "Voltar ao lobby agora", EstiloBotao::primario}},
                                          "Sair agora conta como abandono.", "Sair da partida");
  }));
  // An empty text is passed for the question, so the panel goes from its header to the buttons.
  dialogos.celulas.push_back(celulaDialogo("pergunta sem texto (sinais)", QSize(540, 240), [](QWidget* pagina) {
    (void)controles::perguntarVorane<QString>(pagina,
                                              {{"atacar", "Atacar!", EstiloBotao::primario},
                                               {"recuar", "Recuar!", EstiloBotao::secundario},
                                               {"reunir", "Reunir!", EstiloBotao::secundario}},
                                              QString(), "Sinais");
  }));
  dialogos.celulas.push_back(celulaDialogo("escolherOpcao com título (420)", QSize(480, 320), [linguas](QWidget* pagina) {
    (void)controles::escolherOpcao<QString>(pagina, "en", linguas, QString("Idioma"));
  }));
  // "es" is not among the options and no title is given, so the list has neither a marked row nor
  // a header.
  dialogos.celulas.push_back(celulaDialogo("escolherOpcao sem título, nada marcado", QSize(480, 260), [linguas](QWidget* pagina) {
    (void)controles::escolherOpcao<QString>(pagina, "es", linguas, std::nullopt);
  }));
  dialogos.celulas.push_back(celulaDialogo("SeletorVorane ancorado aberto", QSize(360, 300), [linguas](QWidget* pagina) {
    // The selector is a child of the page but not part of its layout, so its width and position
    // are set by hand and it has to be shown explicitly.
    auto* seletor = new SeletorVorane<QString>({.valor = "en", .opcoes = linguas, .aoMudar = [](const QString&) {}, .ancorado = true}, pagina);
    seletor->setFixedWidth(200);
    seletor->move(20, 40);
    seletor->show();
    QTest::qWait(10);
    // Opens the menu with a tap, as a person would, after a short wait that lets the new selector
    // appear. This is the one cell here that does not call a dialog function directly.
    apoio::tocar(seletor);
  }));
  // Price and balance are equal, the lowest balance that is still enough. The next cell has 1000
  // against 1200, so it shows 200 missing and the way to the shop.
  dialogos.celulas.push_back(celulaDialogo("confirmarGastoPrismas: saldo basta", QSize(520, 320), [](QWidget* pagina) {
    (void)componentes::confirmarGastoPrismas(pagina, [] {}, "Skin Aurora Boreal", 1200, 1200);
  }));
  dialogos.celulas.push_back(celulaDialogo("confirmarGastoPrismas: faltam prismas", QSize(520, 340), [](QWidget* pagina) {
    (void)componentes::confirmarGastoPrismas(pagina, [] {}, "Passe de temporada", 1200, 1000);
  }));
  s.push_back(std::move(dialogos));
}

TEST(KitGaleria, DesenhaCadaElementoEmSeusEstados) {
  // The fonts come first, because the theme, the measured rows and the texts drawn later are all
  // meant to use them.
  tema::registrarFontes();
  // The app's theme for the standard widgets (tooltips, menus), put back afterwards.
  const QString estiloAntes = QApplication::style()->name();
  // The style, palette and font belong to the whole application, so other tests in the same
  // process would otherwise inherit this theme.
  const QPalette paletaAntes = QApplication::palette();
  const QFont fonteAntes = QApplication::font();
  tema::instalarTema();
  // Stays in force until the end of the test, so it covers the measuring in `secoes` as well as
  // the photographs.
  apoio::SemAnimacoes semMovimento;  // every state drawn where it ends
  // Called after the theme is installed because the rows and fields are measured right here;
  // measured under other fonts, their heights might not suit the pictures.
  std::vector<Secao> todas = secoes();
  adicionarDialogos(todas);
  const QImage galeria = compor(todas);
  const QString arquivo = QDir(QStringLiteral(VORANE_PASTA_BUILD)).filePath(QStringLiteral("galeria_kit.png"));
  // Put back before the checks: a failed ASSERT_TRUE leaves the test at once, and the theme would
  // then stay installed.
  QApplication::setStyle(estiloAntes);
  QApplication::setPalette(paletaAntes);
  QApplication::setFont(fonteAntes);
  // `save` returns false when the file cannot be written, for example because the folder does not
  // exist; the message then shows the path that was tried.
  ASSERT_TRUE(galeria.save(arquivo)) << arquivo.toStdString();
  // A loose lower bound that catches a gallery with most sections missing. The look itself is left
  // to people, so new cells do not break the test.
  EXPECT_GT(galeria.height(), 1000);
}

}  // namespace
