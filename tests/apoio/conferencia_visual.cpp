/*
 * Finds look defects in a widget tree, partly by inspecting the widgets and partly by rendering
 * them into a paint engine that records text runs and opaque fills. `conferir` checks controls and
 * backgrounds first, then renders and hands both recordings to `conferirTextos`, which works in
 * the root's coordinates. Texts and fills share one paint-order counter, which is how a later fill
 * is known to hide an earlier text. `semDefeitos` turns the findings into a test assertion, while
 * `conferirEstado` writes them to a report and fails the test unless the mode or a waiver prevents
 * it.
 */
#include "apoio/conferencia_visual.hpp"

#include "apoio/telas.hpp"
#include "src/l10n/textos.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QtMath>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTextEdit>
#include <QTextItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace apoio {

namespace {

// ---- Texts as painted ----

struct TextoPintado {
  // Goes null if the widget is destroyed after painting; the checks then skip the entry instead of
  // following a dangling pointer.
  QPointer<QWidget> widget;  // who painted it
  QString texto;
  QRectF tinta;      // the ink, in the widget's coordinates
  QRectF recorte;    // the painter's clip in the widget's coordinates (null: none)
  int ordem = 0;     // paint order
};

// An opaque fill painted over what was drawn before it (a plate, a picture, a scrim).
struct Cobertura {
  QPointer<QWidget> widget;
  QRectF area;         // in the widget's coordinates, clipped
  // Null for a picture without an alpha channel, which then covers like a plain fill over the
  // whole `area`.
  QImage imagem;       // a picture: its opacity is read where a text sits
  QRectF fonte;        // the part of the picture drawn into `area`
  double opacidade = 1;
  int ordem = 0;
};

// Claiming all features leaves transforms to the engine, so coordinates arrive in the painter's
// logical space and each recording method maps them itself.
class MotorGravador final : public QPaintEngine {
public:
  MotorGravador() : QPaintEngine(QPaintEngine::AllFeatures) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return QPaintEngine::User; }

  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override { imagem(r, pm.toImage(), sr); }
  void drawImage(const QRectF& r, const QImage& img, const QRectF& sr, Qt::ImageConversionFlags) override { imagem(r, img, sr); }
  // A tiled pixmap with alpha is ignored, because text could show through it. An opaque one starts
  // at 1.0 so that the painter's brush, which has no part in the drawing, is not consulted.
  void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF&) override {
    if (!pm.hasAlpha()) preenchimento(r, 1.0);
  }
  // The bounding box stands for the shape, so a rounded plate also counts at its corners. An
  // outline drawn with no brush gets opacity 0 and is dropped in `preenchimento`.
  void drawPath(const QPainterPath& c) override { preenchimento(c.boundingRect()); }
  // A polyline encloses no fill, so it can't hide a text.
  void drawPolygon(const QPointF* p, int n, PolygonDrawMode m) override {
    if (m != PolylineMode) preenchimento(QPolygonF(QList<QPointF>(p, p + n)).boundingRect());
  }
  void drawPolygon(const QPoint* p, int n, PolygonDrawMode m) override {
    if (m != PolylineMode) preenchimento(QPolygonF(QPolygon(QList<QPoint>(p, p + n))).boundingRect());
  }
  void drawRects(const QRectF* r, int n) override {
    for (int i = 0; i < n; ++i) preenchimento(r[i]);
  }
  void drawRects(const QRect* r, int n) override {
    for (int i = 0; i < n; ++i) preenchimento(QRectF(r[i]));
  }
  void drawLines(const QLineF*, int) override {}
  void drawLines(const QLine*, int) override {}
  // The empty body matters: the base class would turn the ellipse into a path or polygon, and its
  // bounding box would then be recorded as a cover.
  void drawEllipse(const QRectF&) override {}
  void drawEllipse(const QRect&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawPoints(const QPoint*, int) override {}

  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    QWidget* w = widgetAtual();
    if (!w) return;
    const QString texto = item.text();
    if (texto.trimmed().isEmpty()) return;
    const QFontMetricsF fm(item.font());
    // The tight rectangle is relative to the baseline origin, and `p` is that origin, so
    // translating by `p` puts the ink where it is painted.
    QRectF tinta = fm.tightBoundingRect(texto);
    if (tinta.isEmpty()) return;
    tinta.translate(p);
    // The laid-out width caps the measured one: a run at x = 10 with width 50 never has ink
    // recorded past x = 60, even if the font metrics measure more.
    if (item.width() > 0) tinta.setRight(std::min(tinta.right(), p.x() + item.width()));
    QPainter* pintor = painter();
    const QTransform t = pintor->combinedTransform();
    TextoPintado r;
    r.widget = w;
    r.texto = texto;
    r.tinta = t.mapRect(tinta);
    if (pintor->hasClipping()) {
      r.recorte = t.mapRect(pintor->clipBoundingRect());
      // A null `recorte` means that there was no clip, so a clip that lets nothing through is
      // stored as a tiny rectangle. Left null, a fully hidden text would be treated as unclipped.
      if (r.recorte.isNull()) r.recorte = QRectF(0, 0, 0.001, 0.001);  // everything clipped
    }
    r.ordem = ++_ordem;
    textos.push_back(std::move(r));
  }

  std::vector<TextoPintado> textos;
  std::vector<Cobertura> coberturas;

private:
  QWidget* widgetAtual() const {
    QPainter* pintor = painter();
    // During a widget's paint event the painter's device is the widget itself, although the
    // drawing is redirected here. Painting on any other kind of device gives null, and the callers
    // record nothing for it.
    if (!pintor || !pintor->device() || pintor->device()->devType() != QInternal::Widget) return nullptr;
    return static_cast<QWidget*>(pintor->device());
  }

  // The part of `r` (logical) that the painter lets through, in the widget's coordinates.
  QRectF aoWidget(const QRectF& r) const {
    QPainter* pintor = painter();
    const QTransform t = pintor->combinedTransform();
    QRectF a = t.mapRect(r);
    if (pintor->hasClipping()) a = a.intersected(t.mapRect(pintor->clipBoundingRect()));
    return a;
  }

  static double opacidadeDe(const QBrush& b) {
    switch (b.style()) {
      case Qt::NoBrush: return 0;
      case Qt::SolidPattern: return b.color().alphaF();
      case Qt::LinearGradientPattern:
      case Qt::RadialGradientPattern:
      // The most transparent stop decides: a gradient running from alpha 1 to 0.2 counts as 0.2
      // and covers nothing, since text may show through its faint end.
      case Qt::ConicalGradientPattern: {
        double minimo = 1;
        if (const QGradient* g = b.gradient())
          for (const QGradientStop& parada : g->stops()) minimo = std::min(minimo, static_cast<double>(parada.second.alphaF()));
        return minimo;
      }
      // A texture is judged by its format alone: with an alpha channel it counts as see-through,
      // whatever its pixels hold.
      case Qt::TexturePattern: return b.textureImage().hasAlphaChannel() ? 0 : 1;
      default: return 0;  // hatches let what is under them show
    }
  }

  void preenchimento(const QRectF& r, double opacidade = -1) {
    QWidget* w = widgetAtual();
    if (!w) return;
    QPainter* pintor = painter();
    // A negative argument asks for the brush's own opacity. The painter's opacity multiplies it
    // next, so a brush at 0.9 under a painter at 0.8 gives 0.72, below the 0.75 limit, and is not
    // recorded as a cover.
    if (opacidade < 0) opacidade = opacidadeDe(pintor->brush());
    opacidade *= pintor->opacity();
    if (opacidade < 0.75 || pintor->compositionMode() != QPainter::CompositionMode_SourceOver) return;
    const QRectF a = aoWidget(r);
    // Strips thinner than 4 px, such as separators and borders, are left out: they can't hide a
    // text.
    if (a.width() < 4 || a.height() < 4) return;
    coberturas.push_back({w, a, {}, {}, opacidade, ++_ordem});
  }

  void imagem(const QRectF& r, const QImage& img, const QRectF& sr) {
    QWidget* w = widgetAtual();
    if (!w || img.isNull()) return;
    QPainter* pintor = painter();
    // Only the painter's opacity is tested here. The picture's own alpha varies by pixel, so
    // `coberto` reads it at the point where a text sits.
    if (pintor->opacity() < 0.75 || pintor->compositionMode() != QPainter::CompositionMode_SourceOver) return;
    const QTransform t = pintor->combinedTransform();
    const QRectF a = t.mapRect(r);
    // Besides dropping slivers, this keeps the divisions by the width and height of `a` below away
    // from zero.
    if (a.width() < 4 || a.height() < 4) return;
    // The clip is kept apart: the picture's place maps the text onto its pixels.
    QRectF fonte = sr.isNull() ? QRectF(QPointF(0, 0), QSizeF(img.size()) / img.devicePixelRatio()) : sr;
    Cobertura c{w, a, img.hasAlphaChannel() ? img : QImage(), fonte, pintor->opacity(), ++_ordem};
    if (pintor->hasClipping()) c.area = a.intersected(t.mapRect(pintor->clipBoundingRect()));
    // Shrinks the source in proportion to the clip. For a 100x50 source drawn into 200x100 at the
    // origin, a clip keeping x from 50 to 150 moves the source's left edge to 25 and makes it 50
    // wide.
    c.fonte = QRectF(fonte.x() + (c.area.x() - a.x()) * fonte.width() / a.width(),
                     fonte.y() + (c.area.y() - a.y()) * fonte.height() / a.height(),
                     c.area.width() * fonte.width() / a.width(), c.area.height() * fonte.height() / a.height());
    coberturas.push_back(std::move(c));
  }

  // One counter for both lists; separate ones would make a text's order and a cover's order
  // impossible to compare.
  int _ordem = 0;
};

// A QImage only so that `QWidget::render` gets a device with a size and format; the drawing goes
// to `motor` and its pixels are never written. `motor` is mutable because `paintEngine()` is const
// but must give out a writable engine. The size is at least 1x1 because an empty QImage is null.
class DispositivoGravador final : public QImage {
public:
  explicit DispositivoGravador(QSize tamanho) : QImage(tamanho.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied) {}
  QPaintEngine* paintEngine() const override { return &motor; }
  mutable MotorGravador motor;
};

// ---- Places ----

QString descrever(const QWidget* w, const QWidget& raiz) {
  if (!w) return QStringLiteral("(gone)");
  QString d = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) d += QLatin1Char('#') + w->objectName();
  QStringList pais;
  // Names at most three ancestors, nearest first, and stops at the root. Object names starting
  // with "qt_" are Qt's internal ones and are left out here.
  for (const QWidget* p = w->parentWidget(); p && pais.size() < 3; p = p->parentWidget()) {
    QString n = QString::fromLatin1(p->metaObject()->className());
    if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) n += QLatin1Char('#') + p->objectName();
    pais << n;
    if (p == &raiz) break;
  }
  // `mapTo` needs `raiz` to be `w` itself or one of its ancestors, which is why pop-ups are
  // described with themselves as root.
  const QRect g(w->mapTo(&raiz, QPoint(0, 0)), w->size());
  d += QStringLiteral(" [%1,%2 %3x%4]").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
  if (!pais.isEmpty()) d += QStringLiteral(" in ") + pais.join(QStringLiteral(" < "));
  return d;
}

// Whether `w` shows in the picture of `raiz` (the root itself, or a descendant visible to it).
bool aparece(const QWidget* w, const QWidget& raiz) {
  if (w == &raiz) return true;
  return w->isVisibleTo(&raiz) && !w->size().isEmpty();
}

// The part of `w` that can show: its rectangle cut by every ancestor's up to `raiz`, in the
// root's coordinates; `porRolagem` says whether a scroll area's viewport did the cutting.
QRectF parteVisivel(const QWidget* w, const QWidget& raiz, bool* porRolagem = nullptr) {
  QRectF r(QPointF(w->mapTo(&raiz, QPoint(0, 0))), QSizeF(w->size()));
  if (porRolagem) *porRolagem = false;
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    const QRectF rp(QPointF(p->mapTo(&raiz, QPoint(0, 0))), QSizeF(p->size()));
    const QRectF antes = r;
    r = r.intersected(rp);
    if (porRolagem && r != antes) {
      // The flag is set only when this ancestor really cut something, and it stays set whatever
      // the outer ancestors do. A 40 px label at y = 180 in a 200 px viewport keeps 20 px and sets
      // it, so its missing half is not reported as a clipped text.
      const auto* area = p->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) : nullptr;
      if ((area && area->viewport() == p) || qobject_cast<const QAbstractScrollArea*>(p)) *porRolagem = true;
    }
    if (p == &raiz) break;
  }
  return r;
}

// Ink within a box, give or take a pixel and a half; above the box, the accent of a capital may
// rise up to 3 px over a title's tight line height.
bool dentro(const QRectF& interno, const QRectF& externo) {
  // The bottom edge has its own allowance of 2 px. Ink from y = 7.5 to 20 passes in a box from y =
  // 10 to 18: it rises 2.5 px above and falls exactly 2 px below.
  return interno.left() >= externo.left() - 1.5 && interno.right() <= externo.right() + 1.5 &&
         interno.top() >= externo.top() - 3.0 && interno.bottom() <= externo.bottom() + 2.0;
}

bool dentroDe(const QWidget* w, const char* classe) {
  // Starts at `w` itself, so a caller interested only in the ancestors passes the parent. The walk
  // goes up to the window, past the root being checked.
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (p->inherits(classe)) return true;
  return false;
}

// ---- Rule 1: platform-styled controls ----

void conferirControles(QWidget& raiz, const QList<QWidget*>& todos, std::vector<Achado>& achados) {
  const auto achar = [&](const QWidget* w, QString detalhe) {
    achados.push_back({Regra::controle, descrever(w, raiz), std::move(detalhe)});
  };
  for (QWidget* w : todos) {
    if (!aparece(w, raiz)) continue;
    if (auto* barra = qobject_cast<QScrollBar*>(w)) {
      QStyleOptionSlider op;
      op.initFrom(barra);
      op.orientation = barra->orientation();
      op.minimum = barra->minimum();
      op.maximum = barra->maximum();
      op.sliderPosition = barra->sliderPosition();
      op.sliderValue = barra->value();
      op.singleStep = barra->singleStep();
      op.pageStep = barra->pageStep();
      op.subControls = QStyle::SC_All;
      if (barra->orientation() == Qt::Horizontal) op.state |= QStyle::State_Horizontal;
      // The style is asked where it would place the two arrow buttons; a rectangle larger than 1
      // px both ways means that it draws them. The option is filled from the bar because styles
      // compute these places from its orientation, range and position.
      const QRect mais = barra->style()->subControlRect(QStyle::CC_ScrollBar, &op, QStyle::SC_ScrollBarAddLine, barra);
      const QRect menos = barra->style()->subControlRect(QStyle::CC_ScrollBar, &op, QStyle::SC_ScrollBarSubLine, barra);
      if ((mais.width() > 1 && mais.height() > 1) || (menos.width() > 1 && menos.height() > 1)) {
        achar(w, QStringLiteral("scroll bar with arrow buttons (platform style)"));
        continue;
      }
      const QImage img = barra->grab().toImage();
      int claros = 0, total = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
          const QRgb c = img.pixel(x, y);
          ++total;
          if (qAlpha(c) > 128 && qGray(c) > 150) ++claros;
        }
      // More than one pixel in twenty must be light and mostly opaque: a 10x200 bar has 2000
      // pixels, so 101 light ones are reported and 100 are not.
      if (total > 0 && claros * 20 > total) achar(w, QStringLiteral("scroll bar with a light track or handle (platform style)"));
      continue;
    }
    // The chain gives a widget at most one finding. Line edits inside spin boxes and combo boxes
    // are skipped as parts of those controls. For line edits and text boxes, a style sheet set on
    // the widget itself counts as having been themed; one inherited from a parent does not.
    if (qobject_cast<QComboBox*>(w)) achar(w, QStringLiteral("toolkit combo box where the kit has SeletorVorane"));
    else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
      achar(w, QStringLiteral("toolkit check box where the kit has MarcadorVorane"));
    else if (qobject_cast<QLineEdit*>(w) && !dentroDe(w->parentWidget(), "CampoVorane") && !dentroDe(w, "QAbstractSpinBox") &&
             !dentroDe(w, "QComboBox") && w->styleSheet().isEmpty())
      achar(w, QStringLiteral("toolkit line edit outside the kit's field"));
    else if ((qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) &&
             w->styleSheet().isEmpty())
      achar(w, QStringLiteral("toolkit text box without the kit's look"));
    else if (qobject_cast<QTabBar*>(w)) achar(w, QStringLiteral("toolkit tab bar where the kit has its tab strip"));
  }
  // Pop-ups open now (menus, tool tips, combo lists) are windows of their own.
  if (!qApp->property("temaVorane").toBool()) {
    // Goes through the whole application's windows, not just those of `raiz`. Tool tips and combo
    // lists are matched by class name because their classes are private to Qt.
    for (QWidget* janela : QApplication::topLevelWidgets())
      if (janela->isVisible() && (qobject_cast<QMenu*>(janela) || janela->inherits("QTipLabel") || janela->inherits("QComboBoxPrivateContainer")))
        achados.push_back({Regra::controle, descrever(janela, *janela), QStringLiteral("pop-up without the kit's style")});
  }
}

// ---- Rule 2: opaque areas the theme does not draw ----

// The palette the platform's style gives a widget the app did not theme.
const QPalette& paletaDaPlataforma() {
  // Built once, on first use. The factory hands over ownership of the style, so it is freed after
  // its palette is copied; if Fusion is missing, a default palette stands in.
  static const QPalette p = [] {
    std::unique_ptr<QStyle> estilo(QStyleFactory::create(QStringLiteral("Fusion")));
    return estilo ? estilo->standardPalette() : QPalette();
  }();
  return p;
}

// A scroll area's viewport or content: Qt turns their fill on by itself.
bool partePropriaDeRolagem(const QWidget* w) {
  const QWidget* pai = w->parentWidget();
  const auto* area = pai ? qobject_cast<const QAbstractScrollArea*>(pai) : nullptr;
  if (area && area->viewport() == w) return true;
  // QScrollArea puts its content widget inside the viewport, so the scroll area is the content's
  // grandparent.
  const QWidget* avo = pai ? pai->parentWidget() : nullptr;
  const auto* rolagem = avo ? qobject_cast<const QScrollArea*>(avo) : nullptr;
  return rolagem && rolagem->widget() == w;
}

void conferirFundos(QWidget& raiz, const QList<QWidget*>& todos, std::vector<Achado>& achados) {
  for (QWidget* w : todos) {
    if (w == &raiz || !aparece(w, raiz) || !w->autoFillBackground()) continue;
    if (w->isWindow()) continue;
    const QPalette::ColorRole papel = w->backgroundRole();
    if (papel == QPalette::NoRole) continue;
    const QBrush pincel = w->palette().brush(papel);
    if (pincel.style() == Qt::NoBrush || pincel.color().alpha() == 0) continue;
    if (parteVisivel(w, raiz).isEmpty()) continue;
    // Matches the colour that the platform's palette has for the same role. One opaque colour is
    // exempt, so a fill with it is not reported on this ground even if the platform shares it.
    const bool daPlataforma = pincel.color() == paletaDaPlataforma().color(papel) && pincel.color() != QColor::fromRgba(0xFF060D16);
    const bool padrao = pincel == QApplication::palette(w).brush(papel);  // not chosen by the screen
    // A default brush alone is not a defect: it is reported only on a viewport or scrolled
    // content, where Qt turns the fill on. Elsewhere the fill must also match the platform's
    // colour.
    if (daPlataforma || (padrao && partePropriaDeRolagem(w)))
      achados.push_back({Regra::fundo, descrever(w, raiz),
                         QStringLiteral("fills its background with the default palette's %1").arg(pincel.color().name(QColor::HexArgb))});
  }
}

// ---- Rules 3, 4 and 5 over the painted texts ----

bool terminaEmReticencias(const QString& t) {
  const QString s = t.trimmed();
  return s.endsWith(QChar(0x2026)) || s.endsWith(QLatin1String("..."));
}

// The whole texts a toolkit control holds (its runs are these or parts of them); nullopt for a
// widget that paints its own texts.
std::optional<QStringList> textosDoControle(const QWidget* w) {
  if (!w) return std::nullopt;
  // Scroll areas paint on their viewport, so the recorded widget is the viewport while the text
  // belongs to the area around it.
  if (const auto* area = w->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) : nullptr;
      area && area->viewport() == w)
    w = area;
  if (const auto* r = qobject_cast<const QLabel*>(w)) return QStringList{r->text()};
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return QStringList{b->text()};
  // The placeholder is included because an empty field paints it in place of its text.
  if (const auto* e = qobject_cast<const QLineEdit*>(w)) return QStringList{e->text(), e->placeholderText()};
  if (const auto* e = qobject_cast<const QPlainTextEdit*>(w)) return QStringList{e->toPlainText(), e->placeholderText()};
  if (const auto* e = qobject_cast<const QTextEdit*>(w)) return QStringList{e->toPlainText(), e->placeholderText()};
  if (const auto* a = qobject_cast<const QTabBar*>(w)) {
    QStringList r;
    for (int i = 0; i < a->count(); ++i) r << a->tabText(i);
    return r;
  }
  if (const auto* c = qobject_cast<const QComboBox*>(w)) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    return r;
  }
  return std::nullopt;
}

// Whether the run `texto` of a toolkit control shows less than the control's text (elided by
// the toolkit; the kit's own ellipsis is on purpose).
bool elididoDemais(const QWidget* w, const QString& texto) {
  if (!terminaEmReticencias(texto)) return false;
  const QString t = texto.trimmed();
  const std::optional<QStringList> inteiros = textosDoControle(w);
  if (!inteiros) return false;
  // Compared line by line, because a control paints each line as its own run. An ellipsis that is
  // part of the text is accepted: "Aguarde..." is found in its own label. "Configura…" is not
  // found in "Configurações", so it counts as elided.
  for (const QString& i : *inteiros)
    for (const QString& linha : i.split(QLatin1Char('\n')))
      if (linha.trimmed() == t || linha.contains(t)) return false;
  return true;
}

// The key families the client builds keys from at run time, a family's start glued to an id
// from the server or the data ("liga_" + a league id): a word of one of them is a key the tables
// lack, shown raw. Other snake_case words (a server id shown as sent) are not keys.
constexpr std::string_view familiasDeChave[] = {
    "adm_",      "agenda_",      "cd_",     "chat_",   "clube_",   "codigo_tipo_", "conduta_", "escolha200_",
    "fi_rota_",  "filtro_",      "honra_",  "liga_",   "m_",       "moderacao_estado_", "modo_motivo_", "presenca_",
    "push_",     "r_",           "rk_",     "rota_",   "sancao_",  "tut_",         "wk_arena_", "wk_escolha_",
};

// A word that is a key of the tables ("liga_ouro"), or a word of a family the client builds keys
// from ("liga_" + an id the table lacks).
bool pareceChave(const QString& palavra) {
  static const QRegularExpression forma(QStringLiteral("^[a-z][a-z0-9]*(_[a-z0-9]+)+$"));
  // A table key without an underscore or dot could be an ordinary word on the screen, so it is not
  // taken for a key.
  if (Textos::tem(palavra) && (palavra.contains(QLatin1Char('_')) || palavra.contains(QLatin1Char('.')))) return true;
  if (!forma.match(palavra).hasMatch()) return false;
  // `p` only views these bytes, so they must stay alive through the loop. The pattern has already
  // limited the word to ASCII, so the conversion loses nothing.
  const QByteArray bytes = palavra.toLatin1();
  const std::string_view p(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // With "liga_77" absent from the tables, the "liga_" family still makes it a key. A word like
  // "foo_bar" has the right shape but starts with no family, so it passes as data.
  for (std::string_view f : familiasDeChave)
    if (p.size() > f.size() && p.starts_with(f)) return true;
  return false;
}

// Whether an opaque fill painted after `t` covers the middle of its ink (`tinta`, in the root).
bool coberto(const TextoPintado& t, const QRectF& tinta, const std::vector<Cobertura>& coberturas, const QWidget& raiz) {
  // Only this one point is tested, so a fill over one end of a text does not hide it. Callers pass
  // the part they care about: the shown ink, or the overlap of two texts.
  const QPointF meio = tinta.center();
  for (const Cobertura& c : coberturas) {
    // A fill painted before the text lies beneath it and can't cover it.
    if (c.ordem < t.ordem || !c.widget || !aparece(c.widget, raiz)) continue;
    const QPointF origem(c.widget->mapTo(&raiz, QPoint(0, 0)));
    const QRectF area = c.area.translated(origem).intersected(parteVisivel(c.widget, raiz));
    if (!area.contains(meio)) continue;
    if (c.imagem.isNull()) return true;
    const double fx = (meio.x() - area.x()) / area.width(), fy = (meio.y() - area.y()) / area.height();
    const double dpr = c.imagem.devicePixelRatio();
    const QPoint px(qFloor((c.fonte.x() + fx * c.fonte.width()) * dpr), qFloor((c.fonte.y() + fy * c.fonte.height()) * dpr));
    if (!c.imagem.rect().contains(px)) continue;
    // At full painter opacity the limit is 191.25, so a pixel with alpha 192 covers and one with
    // 191 does not. A pixel below it only rules out this picture; later covers are still tried.
    if (qAlpha(c.imagem.pixel(px)) * c.opacidade >= 0.75 * 255) return true;
  }
  return false;
}

// `t` points into the recorded list, which must not be changed while these are in use. `tinta`
// holds only the part of the ink that shows.
struct Visivel {
  const TextoPintado* t;
  QRectF tinta;  // in the root
};

// The shown part of each run is its ink cut by the ancestors, by the widget's box and by the
// painter's clip. Cutting is judged run by run; the runs that show something are then compared in
// pairs for overlap.
void conferirTextos(QWidget& raiz, const std::vector<TextoPintado>& textos, const std::vector<Cobertura>& coberturas,
                    std::vector<Achado>& achados) {
  std::vector<Visivel> visiveis;
  // Underscore and dot are not separators, because splitting at them would break keys apart.
  static const QRegularExpression separadores(QStringLiteral("[\\s,;:()\\[\\]{}\"'!?\\x{00B7}\\x{2022}/|]+"));
  for (const TextoPintado& t : textos) {
    QWidget* w = t.widget.data();
    if (!w || !aparece(w, raiz)) continue;
    const QPointF origem(w->mapTo(&raiz, QPoint(0, 0)));
    const QRectF tinta = t.tinta.translated(origem);
    bool porRolagem = false;
    const QRectF visivel = parteVisivel(w, raiz, &porRolagem);
    QRectF proprio(origem, QSizeF(w->size()));
    if (!t.recorte.isNull()) proprio = proprio.intersected(t.recorte.translated(origem));
    const QRectF mostrado = tinta.intersected(visivel).intersected(proprio);
    const QString curto = t.texto.left(60);
    if (!mostrado.isEmpty() && coberto(t, mostrado, coberturas, raiz)) continue;  // under a plate painted later

    // Rule 5 first: a key shows even when the text is otherwise fine.
    for (const QString& palavra : t.texto.split(separadores, Qt::SkipEmptyParts)) {
      // One finding per run is enough. This comes before the test for an empty shown part, so a
      // key in a text that is clipped or scrolled away is reported too.
      if (pareceChave(palavra)) {
        achados.push_back({Regra::chave, descrever(w, raiz), QStringLiteral("shows the text key \"%1\"").arg(palavra)});
        break;
      }
    }

    // Text scrolled out of a viewport is normal and skipped. Otherwise the ink must lie near the
    // element, up to 40 px below it: for a 20 px element at y = 100, a line at y = 125 is reported
    // as cut, one at y = 165 is not.
    if (mostrado.isEmpty()) {
      if (w->parentWidget() && qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) &&
          static_cast<const QAbstractScrollArea*>(w->parentWidget())->viewport() == w)
        continue;
      // Nothing of it shows: a line past its element's bottom while the element shows is cut.
      if (!visivel.isEmpty() && !porRolagem && !dentro(tinta, proprio) && tinta.intersects(QRectF(origem, QSizeF(w->size())).adjusted(-2, -2, 2, 40)))
        achados.push_back({Regra::corte, descrever(w, raiz), QStringLiteral("\"%1\" is painted outside its element").arg(curto)});
      continue;
    }
    // A scroll area's viewport paints its content scrolled: lines past its edge are not cut.
    const auto* areaDoViewport = w->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) : nullptr;
    const bool viewport = areaDoViewport && areaDoViewport->viewport() == w;
    // The branches run from the widget's own box to its parents' cuts to elision, so a run gets at
    // most one cutting finding even when several apply.
    if (!dentro(tinta, proprio) && !viewport) {
      const QRectF fora = tinta;
      achados.push_back({Regra::corte, descrever(w, raiz),
                         QStringLiteral("\"%1\" needs %2x%3 at (%4,%5) beyond its box %6,%7 %8x%9")
                             .arg(curto)
                             .arg(qRound(fora.width())).arg(qRound(fora.height()))
                             .arg(qRound(fora.x())).arg(qRound(fora.y()))
                             .arg(qRound(proprio.x())).arg(qRound(proprio.y()))
                             .arg(qRound(proprio.width())).arg(qRound(proprio.height()))});
    } else if (!dentro(tinta, visivel) && !porRolagem && !viewport) {
      achados.push_back({Regra::corte, descrever(w, raiz), QStringLiteral("\"%1\" is clipped by a parent").arg(curto)});
    } else if (elididoDemais(w, t.texto)) {
      achados.push_back({Regra::corte, descrever(w, raiz), QStringLiteral("\"%1\" elided short of its text").arg(curto)});
    }
    // A run already reported as cut still takes part in the overlap check, with only its visible
    // ink.
    visiveis.push_back({&t, mostrado});
  }

  // Rule 4: overlapping texts (a shadow or outline of the same text, and texts under an overlay
  // painted later over most of their common parent, aside).
  const auto sobreposicao = [&](const Visivel& a, const Visivel& b) -> bool {
    // Shrinking both inks by 1 px and asking for more than 2 px means that texts meeting edge to
    // edge must overlap by more than 4 px in both directions to count.
    const QRectF i = a.tinta.adjusted(1, 1, -1, -1).intersected(b.tinta.adjusted(1, 1, -1, -1));
    if (i.width() <= 2 || i.height() <= 2) return false;
    if (coberto(*a.t, i, coberturas, raiz)) return false;  // a plate painted over the earlier one (a floating pill)
    if (a.t->texto == b.t->texto && std::abs(a.tinta.center().x() - b.tinta.center().x()) <= 4 &&
        std::abs(a.tinta.center().y() - b.tinta.center().y()) <= 4)
      return false;
    const QWidget* wa = a.t->widget.data();
    const QWidget* wb = b.t->widget.data();
    if (wa != wb) {
      // The lowest common ancestor and its children holding each text.
      QList<const QWidget*> cadeiaA;
      // `filhoB` ends as the child of the common ancestor that holds the later text. On a 400x800
      // page, a 400x600 child takes 75% of the area and passes as an overlay, while a 300x200 one
      // does not. If the later text's widget is itself the common ancestor, this exemption does
      // not apply.
      for (const QWidget* p = wa; p; p = p->parentWidget()) cadeiaA << p;
      const QWidget* filhoB = wb;
      const QWidget* comum = nullptr;
      for (const QWidget* p = wb; p; p = p->parentWidget()) {
        if (cadeiaA.contains(p)) {
          comum = p;
          break;
        }
        filhoB = p;
      }
      if (comum && filhoB != comum) {
        const double area = std::max(1, comum->width() * comum->height());
        if (filhoB->width() * filhoB->height() >= 0.6 * area) return false;  // an overlay over the page
      }
    }
    return true;
  };
  for (size_t i = 0; i < visiveis.size(); ++i)
    for (size_t j = i + 1; j < visiveis.size(); ++j) {
      // `sobreposicao` is not symmetric: it looks for plates over its first argument and for an
      // overlay holding its second, so the earlier text must come first.
      const bool jDepois = visiveis[j].t->ordem > visiveis[i].t->ordem;
      const Visivel& antes = jDepois ? visiveis[i] : visiveis[j];
      const Visivel& depois = jDepois ? visiveis[j] : visiveis[i];
      if (!sobreposicao(antes, depois)) continue;
      achados.push_back({Regra::sobreposicao, descrever(depois.t->widget.data(), raiz),
                         QStringLiteral("\"%1\" overlaps \"%2\" (%3)")
                             .arg(depois.t->texto.left(40), antes.t->texto.left(40), descrever(antes.t->widget.data(), raiz))});
    }
}

// ---- Modes and waivers ----

std::array<int, 6>& dispensas() {
  // Counters rather than flags, so waivers of one rule can nest: with two alive, ending one leaves
  // the rule waived. The enum's value is the index, so it must stay below 6.
  static std::array<int, 6> d{};
  return d;
}

}  // namespace

std::span<const std::string_view> familiasChave() { return familiasDeChave; }

QString nomeRegra(Regra regra) {
  switch (regra) {
    case Regra::controle: return QStringLiteral("controle");
    case Regra::fundo: return QStringLiteral("fundo");
    case Regra::corte: return QStringLiteral("corte");
    case Regra::sobreposicao: return QStringLiteral("sobreposicao");
    case Regra::chave: return QStringLiteral("chave");
  }
  return {};
}

// The waiver lasts as long as the object does. The text argument is neither stored nor reported.
Dispensa::Dispensa(Regra regra, const char*) : _regra(regra) { ++dispensas()[static_cast<int>(regra)]; }
Dispensa::~Dispensa() { --dispensas()[static_cast<int>(_regra)]; }
bool dispensada(Regra regra) { return dispensas()[static_cast<int>(regra)] > 0; }

std::vector<Achado> conferir(QWidget& raiz) {
  std::vector<Achado> achados;
  QList<QWidget*> todos = raiz.findChildren<QWidget*>();
  // `findChildren` returns descendants only, so the root is added by hand to have its own control
  // checked.
  todos.prepend(&raiz);
  conferirControles(raiz, todos, achados);
  conferirFundos(raiz, todos, achados);
  DispositivoGravador dispositivo(raiz.size());
  // With `DrawChildren` alone, the window's background is not painted and so is not recorded as a
  // cover.
  raiz.render(&dispositivo, QPoint(), QRegion(), QWidget::DrawChildren);
  if (qEnvironmentVariableIsSet("VORANE_CONFERIR_DEPURAR"))
    for (const TextoPintado& t : dispositivo.motor.textos)
      qDebug() << t.texto << t.tinta << t.recorte << (t.widget ? t.widget->metaObject()->className() : "-");
  conferirTextos(raiz, dispositivo.motor.textos, dispositivo.motor.coberturas, achados);
  return achados;
}

// Applies the same visibility and cover tests as `conferirTextos`. Runs come in paint order and
// are given whole even when partly cut; a text painted twice, as with a shadow, is listed twice.
QStringList textosMostrados(QWidget& raiz) {
  DispositivoGravador dispositivo(raiz.size());
  raiz.render(&dispositivo, QPoint(), QRegion(), QWidget::DrawChildren);
  QStringList r;
  for (const TextoPintado& t : dispositivo.motor.textos) {
    QWidget* w = t.widget.data();
    if (!w || !aparece(w, raiz)) continue;
    const QPointF origem(w->mapTo(&raiz, QPoint(0, 0)));
    QRectF proprio(origem, QSizeF(w->size()));
    if (!t.recorte.isNull()) proprio = proprio.intersected(t.recorte.translated(origem));
    const QRectF mostrado = t.tinta.translated(origem).intersected(parteVisivel(w, raiz)).intersected(proprio);
    if (mostrado.isEmpty() || coberto(t, mostrado, dispositivo.motor.coberturas, raiz)) continue;
    r << t.texto;
  }
  return r;
}

::testing::AssertionResult semDefeitos(QWidget& raiz) {
  // Waivers are not consulted here: any finding makes the assertion fail.
  const std::vector<Achado> achados = conferir(raiz);
  if (achados.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult r = ::testing::AssertionFailure();
  for (const Achado& a : achados)
    r << "\n  rule " << nomeRegra(a.regra).toStdString() << ": " << a.elemento.toStdString() << ": " << a.detalhe.toStdString();
  return r;
}

void conferirEstado(QWidget& raiz, const QString& nome) {
  // "nao" skips the check and writes no file, and "relatar" writes the findings without failing
  // the test. With any other value, or none, findings that are not waived fail it.
  const QByteArray modo = qgetenv("VORANE_CONFERIR");
  if (modo == "nao") return;
  const std::vector<Achado> achados = conferir(raiz);
  const QString pasta = pastaTelas() + QStringLiteral("/_conferencia");
  const QString arquivo = pasta + QLatin1Char('/') + nome + QStringLiteral(".txt");
  QDir().mkpath(pasta);  // one file per state checked, empty when it passes
  QFile f(arquivo);
  // Truncating drops the findings of an earlier run. If the file can't be opened, the findings
  // still reach the test as failures.
  const bool gravar = f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
  // Null when no test is running; the report's test column is then empty.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString teste = info ? QStringLiteral("%1.%2").arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name())) : QString();
  for (const Achado& a : achados) {
    // A waived finding is still written to the report, marked as such, but does not fail the test.
    const bool dispensado = dispensada(a.regra);
    // All five values go into a single `arg` call, so a "%1" inside a painted text is not mistaken
    // for a placeholder.
    const QString linha = QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                              .arg(nomeRegra(a.regra), dispensado ? QStringLiteral("dispensada") : QStringLiteral("-"), teste, a.elemento, a.detalhe);
    if (gravar) f.write(linha.toUtf8());
    const bool falhar = !dispensado && modo != "relatar";
    if (falhar)
      ADD_FAILURE() << "look check, rule " << nomeRegra(a.regra).toStdString() << ", picture " << nome.toStdString() << ": "
                    << a.elemento.toStdString() << ": " << a.detalhe.toStdString();
  }
}

}  // namespace apoio
