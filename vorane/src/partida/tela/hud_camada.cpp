/*
 * Shows a see-through layer of HUD elements above the match world and routes pointer input to
 * them. Each call of definir replaces the whole list, drops the cached picture and schedules a
 * repaint; paintEvent then rebuilds that picture through pintarEm and otherwise only copies its
 * occupied blocks to the screen. Hit tests walk the same list backwards, so the element painted
 * last is hit first, and presses that hit nothing are ignored so they reach the parent.
 * Accessibility nodes read the list by index, and the hud functions at the end are drawing helpers
 * plus a builder of round buttons.
 */
#include "src/partida/tela/hud_camada.hpp"

#include "src/partida/mundo/arte_partida.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHash>
#include <QPointer>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// One named element of the layer as an accessibility node.
class NoElemento final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
  NoElemento(CamadaHud* camada, int indice) : _camada(camada), _indice(indice) {}
  bool isValid() const override { return _camada && _elemento(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return _camada ? _camada->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return _camada ? QAccessible::queryAccessibleInterface(_camada) : nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    const ElementoHud* e = _elemento();
    if (!e) return {};
    if (t == QAccessible::Name) return e->nome;
    if (t == QAccessible::Description) return e->dica;
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  // The element's rectangle is local to the layer while accessibility wants screen coordinates, so
  // the corner is mapped and the size only rounded.
  QRect rect() const override {
    const ElementoHud* e = _elemento();
    if (!e || !_camada) return {};
    return QRect(_camada->mapToGlobal(e->ret.topLeft().toPoint()), e->ret.size().toSize());
  }
  // Only a primary tap makes a button; an element with just toqueSecundario reads as static text
  // and offers no action.
  QAccessible::Role role() const override {
    const ElementoHud* e = _elemento();
    return e && e->toque ? QAccessible::Button : QAccessible::StaticText;
  }
  QAccessible::State state() const override { return {}; }
  // Qt finds the action methods through this cast. Static text gets the interface too, with an
  // empty list of actions.
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override {
    const ElementoHud* e = _elemento();
    return e && e->toque ? QStringList{pressAction()} : QStringList{};
  }
  void doAction(const QString& acao) override {
    const ElementoHud* e = _elemento();
    if (e && acao == pressAction() && _camada) _camada->acionar(e->chave);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
  // Looks the element up afresh on every call, because definir replaces the vector and a kept
  // pointer would dangle. It gives null when the layer is gone or the list has become shorter than
  // the index, which also turns isValid false. After a refill the same node speaks for whatever
  // element now has that index.
  const ElementoHud* _elemento() const {
    if (!_camada) return nullptr;
    const auto& l = _camada->elementos();
    return _indice >= 0 && _indice < static_cast<int>(l.size()) ? &l[static_cast<std::size_t>(_indice)] : nullptr;
  }
  QPointer<CamadaHud> _camada;
  int _indice;
};

// The layer's node: its named elements as children.
class NoCamada final : public QAccessibleWidget {
public:
  explicit NoCamada(CamadaHud* c) : QAccessibleWidget(c, QAccessible::Pane) {}
  CamadaHud* camada() const { return static_cast<CamadaHud*>(widget()); }
  // Maps child positions to element indices: names "A", "", "B" give 0 and 2, so child 1 is
  // element 2. It is worked out from the current list each time, so the numbering follows every
  // definir.
  std::vector<int> nomeados() const {
    std::vector<int> r;
    const auto& l = camada()->elementos();
    for (std::size_t i = 0; i < l.size(); ++i)
      if (!l[i].nome.isEmpty()) r.push_back(static_cast<int>(i));
    return r;
  }
  int childCount() const override { return static_cast<int>(nomeados().size()); }
  QAccessibleInterface* child(int i) const override {
    const std::vector<int> n = nomeados();
    if (i < 0 || i >= static_cast<int>(n.size())) return nullptr;
    return no(n[static_cast<std::size_t>(i)]);
  }
  // Comparing pointers works because nosDe hands out one registered node per element index.
  int indexOfChild(const QAccessibleInterface* filho) const override {
    for (int i = 0; i < childCount(); ++i)
      if (child(i) == filho) return i;
    return -1;
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? camada()->anuncio() : QAccessibleWidget::text(t);
  }
  // One node per element index, registered with Qt's cache once and kept for the layer's life.
  QAccessibleInterface* no(int indice) const { return nosDe(camada(), indice); }
  static QAccessibleInterface* nosDe(CamadaHud* c, int indice);
};

// Node ids by layer and then by element index, shared by nosDe and the layer's destructor. Ids are
// kept instead of pointers because Qt's accessibility cache owns the registered nodes.
QHash<CamadaHud*, QHash<int, QAccessible::Id>>& registroNos() {
  static QHash<CamadaHud*, QHash<int, QAccessible::Id>> r;
  return r;
}

QAccessibleInterface* NoCamada::nosDe(CamadaHud* c, int indice) {
  QHash<int, QAccessible::Id>& ids = registroNos()[c];
  if (auto it = ids.find(indice); it != ids.end()) return QAccessible::accessibleInterface(*it);
  auto* no = new NoElemento(c, indice);
  // Registration hands the node over to Qt's cache; it is freed through its id in the layer's
  // destructor.
  ids.insert(indice, QAccessible::registerAccessibleInterface(no));
  return no;
}

// Null for other objects lets Qt go on to its other factories.
QAccessibleInterface* fabricaCamada(const QString&, QObject* objeto) {
  if (auto* c = qobject_cast<CamadaHud*>(objeto)) return new NoCamada(c);
  return nullptr;
}

// Test hook: with VORANE_HUD=<key,key,...>, a line "hud: <key>: <accessible name>" on the
// standard error whenever the name of an element of one of those keys changes.
const QStringList& chavesAvisadasHud() {
  // Read once, on first use, so a later change of the variable has no effect. Unset, it gives an
  // empty list and the loop at the end of definir does nothing.
  static const QStringList chaves = qEnvironmentVariable("VORANE_HUD").split(QLatin1Char(','), Qt::SkipEmptyParts);
  return chaves;
}

}  // namespace

CamadaHud::CamadaHud(QWidget* pai) : QWidget(pai) {
  // A static local installs the factory once per process, however many layers are created.
  static const bool instalada = [] {
    QAccessible::installFactory(fabricaCamada);
    return true;
  }();
  (void)instalada;
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  // Moves also arrive with no button held; mouseMoveEvent ignores those, so they go on to the
  // parent.
  setMouseTracking(true);
  setObjectName(QStringLiteral("hud"));
}

CamadaHud::~CamadaHud() {
  // take removes the entry as well, so a later layer allocated at the same address does not
  // inherit nodes bound to this one.
  for (QAccessible::Id id : registroNos().take(this)) QAccessible::deleteAccessibleInterface(id);
}

// Taps an element by key as if its middle had been touched: one of 48 by 48 receives (24, 24), in
// its own coordinates. False means the key is absent or has no primary tap.
bool CamadaHud::acionar(const QString& chave) {
  const ElementoHud* e = elemento(chave);
  if (!e || !e->toque) return false;
  // Copied because the tap may call definir, which destroys the element that holds the function.
  const auto toque = e->toque;
  toque(QPointF(e->ret.width() / 2, e->ret.height() / 2));
  return true;
}

// List order is painting order. Pointers obtained earlier from elemento, tocavelEm or sensivelEm
// are invalid after this call.
void CamadaHud::definir(std::vector<ElementoHud> elementos) {
  _elementos = std::move(elementos);
  // The accessible names of the tappable elements, joined: a change stands in for an
  // announcement of what the HUD now offers.
  QStringList nomes;
  for (const ElementoHud& e : _elementos)
    if (!e.nome.isEmpty()) nomes << e.nome;
  const QString anterior = _anuncio;
  _anuncio = nomes.join(QStringLiteral(" · "));
  // Sent only when the joined names differ, so a steady HUD does not notify assistive tools on
  // every tick.
  if (_anuncio != anterior && QAccessible::isActive()) {
    QAccessibleEvent ev(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&ev);
  }
  _cacheValido = false;
  // Over an opaque world the world's own area is marked instead: the layer is see-through, so
  // marking only itself paints the world beneath it a second time in the same frame (once
  // under the layer, once for the world's own update); marked on the world, one pass paints
  // both.
  QWidget* pai = parentWidget();
  // geometry() is in the parent's coordinates, as the parent's update expects.
  if (pai && pai->testAttribute(Qt::WA_OpaquePaintEvent)) pai->update(geometry());
  else update();
  for (const QString& chave : chavesAvisadasHud()) {
    const ElementoHud* e = elemento(chave);
    const QString nome = e ? e->nome : QString();
    // An absent element counts as an empty name, so its removal prints one line, while a key that
    // has never appeared prints nothing.
    if (_avisados.value(chave) == nome) continue;
    _avisados.insert(chave, nome);
    std::fprintf(stderr, "hud: %s: %s\n", qUtf8Printable(chave), qUtf8Printable(nome));
    std::fflush(stderr);
  }
}

// The first element with the key wins, and the pointer holds only until the next definir.
const ElementoHud* CamadaHud::elemento(const QString& chave) const {
  for (const ElementoHud& e : _elementos)
    if (e.chave == chave) return &e;
  return nullptr;
}

const ElementoHud* CamadaHud::tocavelEm(QPointF p) const {
  for (auto it = _elementos.rbegin(); it != _elementos.rend(); ++it)
    if (it->toque && it->ret.contains(p)) return &*it;
  return nullptr;
}

// Either kind of tap counts, so a right press on an element with only a primary tap is consumed
// instead of reaching the world.
const ElementoHud* CamadaHud::sensivelEm(QPointF p) const {
  for (auto it = _elementos.rbegin(); it != _elementos.rend(); ++it)
    if ((it->toque || it->toqueSecundario) && it->ret.contains(p)) return &*it;
  return nullptr;
}

// Paints the list in order, keeping a picture for each element that has a signature. The picture
// is redrawn when the signature, size, sub-pixel phase, opacity or device ratio changes. Anything
// else that alters what pintar draws must therefore be part of the signature, or the old picture
// stays on screen.
void CamadaHud::pintarEm(QPainter& p) const {
  p.setRenderHint(QPainter::Antialiasing);
  // Element pictures are placed on whole device pixels, so only under a plain device scale.
  const bool figuras = p.worldTransform().isIdentity() && p.device();
  const double dpr = figuras ? p.device()->devicePixelRatioF() : 1.0;
  // Clears the marks for the sweep at the end, which drops the pictures of keys not used in this
  // pass.
  for (auto it = _figuras.begin(); it != _figuras.end(); ++it) it->usada = false;
  for (const ElementoHud& e : _elementos) {
    if (!e.pintar || e.opacidade <= 0) continue;
    const double opacidade = std::clamp(e.opacidade, 0.0, 1.0);
    const QRectF d(e.ret.left() * dpr, e.ret.top() * dpr, e.ret.width() * dpr, e.ret.height() * dpr);
    // Without a signature an unchanged element cannot be recognised, so it is painted directly
    // below. So are empty, very large and non-finite rectangles; the last could not be turned into
    // the integer origin.
    if (figuras && !e.assinatura.isEmpty() && e.ret.isValid() && d.width() < 4096 && d.height() < 4096 &&
        std::isfinite(d.left()) && std::isfinite(d.top())) {
      constexpr int kMargem = 2;
      // A left edge of 10.3 at ratio 1.5 is 15.45 device pixels: the origin becomes 15 - 2 = 13
      // and the phase 115/256.
      const QPoint origem(static_cast<int>(std::floor(d.left())) - kMargem, static_cast<int>(std::floor(d.top())) - kMargem);
      // Within a 1/256 of a pixel (the rasteriser's own grid is coarser): a move by whole pixels
      // keeps the picture despite the rounding of the coordinates.
      const QPointF fase(std::round((d.left() - std::floor(d.left())) * 256) / 256,
                         std::round((d.top() - std::floor(d.top())) * 256) / 256);
      // A key seen for the first time gets an empty entry here, whose null image forces the
      // painting.
      Figura& f = _figuras[e.chave];
      if (f.usada || f.assinatura != e.assinatura || f.tamanho != e.ret.size() || f.fase != fase ||
          f.opacidade != opacidade || f.dpr != dpr || f.imagem.isNull()) {
        // Two elements of one key in a list share no picture: the second paints directly.
        if (f.usada) {
          p.save();
          p.setOpacity(opacidade);
          e.pintar(p, e.ret);
          p.restore();
          continue;
        }
        ++_figurasPintadas;
        // Spans from the origin to the rounded-up far edge plus the margin: edges at 15.45 and
        // 87.45 give 88 + 2 - 13 = 77 pixels. Drawing that goes beyond this margin is cut off,
        // unlike in the direct path.
        const QSize lado(static_cast<int>(std::ceil(d.right())) + kMargem - origem.x(),
                         static_cast<int>(std::ceil(d.bottom())) + kMargem - origem.y());
        f.imagem = QImage(lado, QImage::Format_ARGB32_Premultiplied);
        f.imagem.fill(Qt::transparent);
        f.imagem.setDevicePixelRatio(dpr);
        {
          QPainter q(&f.imagem);
          // A new painter starts with default hints and font, so both are copied to make the
          // picture match direct painting.
          q.setRenderHints(p.renderHints());
          q.setFont(p.font());
          // Puts device pixel origem at the picture's corner, so pintar can still be given the
          // element's real rectangle.
          q.translate(-origem.x() / dpr, -origem.y() / dpr);
          q.setOpacity(opacidade);
          e.pintar(q, e.ret);
        }
        f.assinatura = e.assinatura;
        f.tamanho = e.ret.size();
        f.fase = fase;
        f.opacidade = opacidade;
        f.dpr = dpr;
      }
      f.usada = true;
      // The opacity is already in the picture, so none is set here. The position is a whole device
      // pixel, which avoids resampling.
      p.drawImage(QPointF(origem.x() / dpr, origem.y() / dpr), f.imagem);
      continue;
    }
    p.save();
    p.setOpacity(opacidade);
    e.pintar(p, e.ret);
    p.restore();
  }
  for (auto it = _figuras.begin(); it != _figuras.end();) {
    if (it->usada) ++it;
    else it = _figuras.erase(it);
  }
}

// Returns, in image pixels, the blocks that hold any non-zero pixel. Pixels are read as 32-bit
// words, so a null image, another depth or a block size below 1 gives an empty region. In the
// premultiplied cache a fully transparent pixel is a zero word.
QRegion hud::partesOcupadas(const QImage& imagem, int bloco) {
  QRegion r;
  if (imagem.isNull() || bloco <= 0 || imagem.depth() != 32) return r;
  const int w = imagem.width(), h = imagem.height();
  // Rounded up so that a partial last block counts: width 100 with blocks of 32 gives 4 columns,
  // the last one 4 pixels wide.
  const int colunas = (w + bloco - 1) / bloco;
  std::vector<char> ocupado(static_cast<std::size_t>(colunas));
  for (int by = 0; by < h; by += bloco) {
    std::fill(ocupado.begin(), ocupado.end(), 0);
    const int fim = std::min(h, by + bloco);
    for (int y = by; y < fim; ++y) {
      const auto* linha = reinterpret_cast<const quint32*>(imagem.constScanLine(y));
      for (int c = 0; c < colunas; ++c) {
        // A block already known to be occupied needs no reading in the remaining rows of the band.
        if (ocupado[static_cast<std::size_t>(c)]) continue;
        const int x0 = c * bloco, x1 = std::min(w, x0 + bloco);
        quint32 algum = 0;
        for (int x = x0; x < x1; ++x) algum |= linha[x];
        if (algum) ocupado[static_cast<std::size_t>(c)] = 1;
      }
    }
    // One rectangle per run of occupied blocks in this band.
    for (int c = 0; c < colunas;) {
      if (!ocupado[static_cast<std::size_t>(c)]) {
        ++c;
        continue;
      }
      int d = c;
      while (d < colunas && ocupado[static_cast<std::size_t>(d)]) ++d;
      // The right edge is cut to the image: at width 100, a run over blocks 1 to 3 starts at 32
      // and is 100 - 32 = 68 wide.
      r += QRect(c * bloco, by, std::min(w, d * bloco) - c * bloco, fim - by);
      c = d;
    }
  }
  return r;
}

void CamadaHud::paintEvent(QPaintEvent*) {
  // The world beneath repaints every frame and this layer with it: the elements are painted
  // once per HUD tick into a cached picture, and every frame only draws the parts of that
  // picture that hold any pixel (most of the screen is the world, seen through the layer).
  const qreal dpr = devicePixelRatioF();
  // Compared in device pixels, so a resize rebuilds the picture even without a new list.
  const QSize alvo = (QSizeF(size()) * dpr).toSize();
  if (!_cacheValido || _cache.size() != alvo) {
    ++_pinturas;
    // The existing buffer is reused when only the content has changed.
    if (_cache.size() != alvo || _cache.format() != QImage::Format_ARGB32_Premultiplied)
      _cache = QImage(alvo, QImage::Format_ARGB32_Premultiplied);
    _cache.setDevicePixelRatio(dpr);
    _cache.fill(Qt::transparent);
    {
      QPainter c(&_cache);
      pintarEm(c);
    }
    _partes = hud::partesOcupadas(_cache, 32);
    _cacheValido = true;
  }
  QPainter p(this);
  // The parts are in cache pixels and the target in logical ones: at ratio 2, a 32-pixel block at
  // x 64 is drawn 16 wide at x 32.
  for (const QRect& r : _partes)
    p.drawImage(QRectF(r.x() / dpr, r.y() / dpr, r.width() / dpr, r.height() / dpr), _cache, QRectF(r));
}

void CamadaHud::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    const ElementoHud* sob = sensivelEm(e->position());
    if (!sob) {
      e->ignore();  // through to the world
      return;
    }
    if (sob->toqueSecundario) {
      const auto toque = sob->toqueSecundario;  // the press may refill the list
      toque(e->position() - sob->ret.topLeft());
    }
    e->accept();
    return;
  }
  const ElementoHud* alvo = e->button() == Qt::LeftButton ? tocavelEm(e->position()) : nullptr;
  if (!alvo) {
    e->ignore();  // through to the world
    return;
  }
  // The key is remembered instead of the pointer, so drag and release can find the element again
  // after the list has been replaced.
  _pressionado = alvo->chave;
  const auto toque = alvo->toque;  // the tap may refill the list
  // The argument is computed before the call, so alvo is not read after the tap may have destroyed
  // it.
  toque(e->position() - alvo->ret.topLeft());
  e->accept();
}

// A drag stays with the pressed element outside its rectangle, so the position passed can be
// negative or exceed its size. If the key has left the list, the move is still consumed.
void CamadaHud::mouseMoveEvent(QMouseEvent* e) {
  if (_pressionado && (e->buttons() & Qt::LeftButton)) {
    if (const ElementoHud* el = elemento(*_pressionado); el && el->arrasto) el->arrasto(e->position() - el->ret.topLeft());
    e->accept();
    return;
  }
  e->ignore();
}

void CamadaHud::mouseReleaseEvent(QMouseEvent* e) {
  if (!_pressionado) {
    e->ignore();
    return;
  }
  const QString chave = *_pressionado;
  // Cleared before soltar runs, so a Leave event arriving meanwhile finds no press to end a second
  // time.
  _pressionado.reset();
  if (const ElementoHud* el = elemento(chave); el && el->soltar) el->soltar();
  e->accept();
}

bool CamadaHud::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* h = static_cast<QHelpEvent*>(e);
    // Topmost first, passing over elements without a tip, so a tip beneath one of those still
    // shows.
    for (auto it = _elementos.rbegin(); it != _elementos.rend(); ++it)
      if (!it->dica.isEmpty() && it->ret.contains(h->pos())) {
        // Tooltips show plain text: nothing in them is read as markup.
        QToolTip::showText(h->globalPos(), Qt::convertFromPlainText(it->dica), this, it->ret.toAlignedRect());
        return true;
      }
    QToolTip::hideText();
    e->ignore();
    return true;
  }
  // Leaving the layer ends a held press just as a release does, so the element still gets its
  // soltar.
  if (e->type() == QEvent::Leave && _pressionado) {
    const QString chave = *_pressionado;
    _pressionado.reset();
    if (const ElementoHud* el = elemento(chave); el && el->soltar) el->soltar();
  }
  return QWidget::event(e);
}

namespace hud {

namespace {

// Turns a size in pixels into points at 96 per inch: 16 becomes 12. The lower bound keeps the
// point size positive, as QFont requires.
QFont fonteHud(double tamanho, int peso) {
  QFont f;
  f.setFamilies({QLatin1String(tema::familiaTexto), QLatin1String(tema::familiaJaponesa)});
  f.setPointSizeF(std::max(1.0, tamanho) * 0.75);  // not enlarged by the system text size
  f.setWeight(static_cast<QFont::Weight>(std::clamp(peso, 100, 900)));
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

}  // namespace

// Scales by the larger ratio, so the image covers the box and keeps its proportions: 200 by 100 in
// a 50 by 50 box gives k = 0.5 and is drawn 100 by 50. The overflow is not clipped here; callers
// clip if they need to. False means nothing was drawn.
bool pintarCobrindo(QPainter& p, const QRectF& caixa, const QString& caminho) {
  std::optional<QImage> img = caminho.isEmpty() ? std::nullopt : ArtePartida::img(caminho);
  // Only an absent entry is requested; one holding a null image is not, though both return false.
  if (!img) ArtePartida::pedir(caminho);
  if (!img || img->isNull()) return false;
  const QSizeF s = img->size();
  const double k = std::max(caixa.width() / s.width(), caixa.height() / s.height());
  const QSizeF d = s * k;
  p.drawImage(QRectF(caixa.center() - QPointF(d.width() / 2, d.height() / 2), d), *img);
  return true;
}

void pintarImg(QPainter& p, const QRectF& caixa, const QString& caminho, Gx glifo, double raio) {
  p.save();
  QPainterPath forma;
  forma.addRoundedRect(caixa, raio, raio);
  // Intersecting keeps a clip the caller has already set, and this clip also trims the overflow of
  // pintarCobrindo.
  p.setClipPath(forma, Qt::IntersectClip);
  if (!pintarCobrindo(p, caixa, caminho)) {
    p.fillRect(caixa, tema::cor(tema::cores::painelEscuro));
    const double lado = std::min(caixa.width(), caixa.height()) * 0.6;
    icones::desenhar(p, glifo, QRectF(caixa.center() - QPointF(lado / 2, lado / 2), QSizeF(lado, lado)),
                     tema::cor(tema::cores::acento));
  }
  p.restore();
}

// Draws clockwise from 12 o'clock: 0.25 spans -1440 sixteenths, a quarter turn. Non-finite
// progress counts as 0, which draws nothing, and values above 1 give a full ring.
void pintarAnelProgresso(QPainter& p, const QRectF& area, double progresso) {
  if (!std::isfinite(progresso)) progresso = 0;
  progresso = std::clamp(progresso, 0.0, 1.0);
  if (progresso <= 0) return;
  // The 3-pixel stroke is centred on the circle, so taking 3 off the diameter keeps it inside the
  // area.
  const double s = std::min(area.width(), area.height()) - 3;
  if (s <= 0) return;
  const QRectF c(area.center() - QPointF(s / 2, s / 2), QSizeF(s, s));
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor::fromRgba(tema::cores::azulClaro), 3, Qt::SolidLine, Qt::FlatCap));
  // Qt's angles run counter-clockwise from 3 o'clock in 1/16 degree.
  p.drawArc(c, 90 * 16, -static_cast<int>(std::lround(progresso * 360 * 16)));
  p.restore();
}

ElementoHud botaoRedondo(QString chave, QPointF centro, Gx glifo, QColor cor, QString rotulo,
                         std::function<void()> aoTocar, double raio, double opacidade, std::optional<double> progresso) {
  const double d = 2 * raio;
  // The tappable square is at least 48 wide even when the circle is smaller: radius 18 draws a
  // 36-pixel circle centred in it.
  const double lado = std::max(d, 48.0);
  ElementoHud e;
  e.chave = std::move(chave);
  e.ret = QRectF(centro - QPointF(lado / 2, lado / 2), QSizeF(lado, lado));
  e.nome = rotulo;
  e.dica = std::move(rotulo);
  e.opacidade = opacidade;
  // Captures by value, because the element runs this long after the call has returned.
  e.pintar = [glifo, cor, raio, progresso](QPainter& p, const QRectF& r) {
    const QRectF c(r.center() - QPointF(raio, raio), QSizeF(2 * raio, 2 * raio));
    p.setPen(QPen(tema::comOpacidade(cor, 0.85 * cor.alphaF()), 2));
    p.setBrush(tema::cor(tema::cores::placaHud, 0.8));
    p.drawEllipse(c.adjusted(1, 1, -1, -1));
    const double g = 1.05 * raio;
    icones::desenhar(p, glifo, QRectF(c.center() - QPointF(g / 2, g / 2), QSizeF(g, g)), cor);
    if (progresso) pintarAnelProgresso(p, c, *progresso);
  };
  // Without aoTocar the element has no tap, so presses pass through it and it reads as static
  // text.
  if (aoTocar) e.toque = [aoTocar = std::move(aoTocar)](QPointF) { aoTocar(); };
  // The ring draws only its whole 1/16 degrees.
  long anel = -1;
  // Rounded as in pintarAnelProgresso, so a change too small to alter the arc keeps the kept
  // picture: 0.5 gives 2880. The -1 tells no ring from an empty one.
  if (progresso) anel = std::isfinite(*progresso) ? std::lround(std::clamp(*progresso, 0.0, 1.0) * 360 * 16) : 0;
  // Names each value the painter captures; size and opacity are compared separately in pintarEm. A
  // newly captured value must be added here, or its changes will not show. With 17 digits,
  // different radii give different text.
  e.assinatura = QStringLiteral("redondo %1 %2 %3 %4")
                     .arg(static_cast<int>(glifo))
                     .arg(static_cast<quint64>(cor.rgba64()), 0, 16)
                     .arg(raio, 0, 'g', 17)
                     .arg(anel);
  return e;
}

void pintarTexto(QPainter& p, const QRectF& caixa, const QString& texto, double tamanho, int peso, const QColor& cor,
                 Qt::Alignment alinhamento) {
  p.save();
  p.setFont(fonteHud(tamanho, peso));
  p.setPen(cor);
  // drawText with a plain string never interprets markup.
  p.drawText(caixa, static_cast<int>(alinhamento) | Qt::TextSingleLine, texto);
  p.restore();
}

// Measures with the same font as pintarTexto, so the width matches what it draws for equal size
// and weight.
double larguraTexto(const QString& texto, double tamanho, int peso) {
  return QFontMetricsF(fonteHud(tamanho, peso)).horizontalAdvance(texto);
}

}  // namespace hud
