/*
 * Lays a dark layer over the screen, looks up a target widget by object name in the same window,
 * and types a step's lines one after the other until a tap closes it. The shared state is the line
 * index, the count of shown characters, the measured target and the result; _atualizar derives
 * hole, ring, bubble, panel and skip button from it, and measuring and typing end there. The first
 * show starts this one event-loop turn later: first the measuring, then the typing. Background
 * taps complete or advance a line, while target taps and skip go straight to _fechar, which
 * accepts one result. The painter widgets let the mouse through, so taps on them count as taps on
 * the overlay.
 */
#include "src/telas/colecao/guia/holofote_guia.hpp"

#include "dados/herois.hpp"
#include "src/arte/arte.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/som.hpp"
#include "src/widgets/medalhao_fala.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using tema::cores::acento;
using tema::cores::textoApagado;

// The chamfered hole: the rectangle with each corner cut by 10 along both edges.
QPainterPath octogono(const QRectF& r) { return tema::caminhoBisel(r, 10); }

// The darkening: drawn into a kept picture only when the hole or the size changes; every other
// repaint (the pulse of the ring above it) only copies that picture.
class _RecortePintor final : public QWidget {
public:
  explicit _RecortePintor(QWidget* pai) : QWidget(pai) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  // The null check matters after a resize: the hole may be the same, but the picture was dropped,
  // so a repaint must still be requested.
  void definir(std::optional<QRectF> buraco) {
    if (buraco == _buraco && !_imagem.isNull()) return;
    _buraco = buraco;
    _imagem = QImage();
    update();
  }
  int desenhos = 0;

protected:
  void resizeEvent(QResizeEvent*) override { _imagem = QImage(); }
  void paintEvent(QPaintEvent* e) override {
    const qreal razao = devicePixelRatioF();
    // The picture is kept in device pixels: an 800 by 400 overlay at ratio 1.5 needs 1200 by 600.
    // Comparing sizes here also catches a change of ratio, as when the window moves to another
    // screen.
    if (_imagem.isNull() || _imagem.size() != size() * razao) {
      ++desenhos;
      _imagem = QImage(size() * razao, QImage::Format_ARGB32_Premultiplied);
      // Set before the painter opens, so that the hole and the pen width below can be given in
      // widget units.
      _imagem.setDevicePixelRatio(razao);
      _imagem.fill(Qt::transparent);
      QPainter q(&_imagem);
      q.setRenderHint(QPainter::Antialiasing);
      QPainterPath tudo;
      tudo.addRect(QRectF(rect()));
      if (!_buraco) {
        q.fillPath(tudo, QColor::fromRgba(HolofoteGuia::escuroSemBuraco));
      } else {
        const QPainterPath furo = octogono(*_buraco);
        // The hole is cut out of the path instead of being painted over, because its pixels must
        // stay transparent for the target to show through. Its outline then uses an alpha of
        // 216/255, the whole part of 0.85 · 255.
        q.fillPath(tudo.subtracted(furo), QColor::fromRgba(HolofoteGuia::escuroComBuraco));
        q.setPen(QPen(tema::cor(tema::cores::branco, static_cast<int>(0.85 * 255) / 255.0), 2));
        q.drawPath(furo);
      }
    }
    // Drawn over the screen beneath (which shows through the hole and the translucent dark).
    QPainter p(this);
    // Restricts the copy to the exposed part, so a pulse of the ring does not copy the whole
    // overlay.
    p.setClipRegion(e->region());
    p.drawImage(QPointF(0, 0), _imagem);
  }

private:
  std::optional<QRectF> _buraco;
  QImage _imagem;
};

// The pulsing ring: in an area 14 outside the hole, a rectangle inset by 11 − 5·t.
class _AroPintor final : public QWidget {
public:
  explicit _AroPintor(QWidget* pai) : QWidget(pai) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  void definir(double t) {
    if (t == _t) return;
    _t = t;
    update();
  }
  double t() const { return _t; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At t = 0 the inset is 11, which leaves the ring 3 outside the hole with alpha 0.9; at t = 1
    // the inset is 6, so it stands 8 outside with alpha 0.4. The ring fades as it grows.
    const double recuo = 11 - 5 * _t;
    QColor c = QColor::fromRgba(acento);
    c.setAlphaF(std::clamp(0.9 - 0.5 * _t, 0.0, 1.0));
    p.setPen(QPen(c, 2.5));
    p.drawRect(QRectF(rect()).adjusted(recuo, recuo, -recuo, -recuo));
  }

private:
  // Starts outside the 0..1 range of the pulse, so the first definir is never taken for a repeat.
  double _t = -1;
};

// The text of the current line with the characters shown so far.
class _TextoFala final : public QWidget {
public:
  // Keeps no text of its own: it asks the overlay on each paint, so after a change of the shown
  // count an update() is enough.
  explicit _TextoFala(HolofoteGuia* h, QWidget* pai) : QWidget(pai), _h(h) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    tema::desenharTexto(p, QRectF(rect()), tema::corpoEstilo(15, {.altura = 1.4, .peso = 600}), _h->textoMostrado());
  }

private:
  HolofoteGuia* _h;
};

QString nomeDe(const QString& heroi, const QString& lingua) {
  const std::string_view v = herois::heroiPorId(heroi.toStdString()).nome.em(lingua.toStdString());
  return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}

}  // namespace

// Builds the children and connects the animations, but measures nothing. Positions come from
// _atualizar, and typing waits for the first show.
HolofoteGuia::HolofoteGuia(PassoGuia passo_, std::vector<QString> textos_, std::optional<QString> chaveAlvo_, int indice_, int total_,
                           QWidget* pai)
    : QWidget(pai), passo(std::move(passo_)), textos(std::move(textos_)), chaveAlvo(std::move(chaveAlvo_)), indice(indice_), total(total_) {
  setObjectName(QStringLiteral("holofote-guia"));
  const Textos tx = Textos::de(this);
  const QColor cor = Arte::corHeroi(guia::heroiNarrador);

  _escuro = new _RecortePintor(this);
  _aro = new _AroPintor(this);
  _aro->hide();
  // An area without content of its own that is laid over the hole. It and the bubble below both
  // end in tocarAlvo, so either one counts as tapping the target.
  _acerto = new ToqueVorane(nullptr, {.aoTocar = [this] { tocarAlvo(); }, .rotulo = tx.t(QStringLiteral("g_toque_aqui")), .tamanhoMinimo = 0}, this);
  _acerto->setObjectName(QStringLiteral("holofote-alvo"));
  _acerto->hide();

  auto* balaoTexto = new TextoVorane(tx.t(QStringLiteral("g_toque_aqui")).toUpper(),
                                     tema::tituloEstilo(12, {.cor = QColor::fromRgba(tema::cores::sobreAcento)}));
  balaoTexto->definirAlinhamento(Qt::AlignCenter);
  balaoTexto->definirMaxLinhas(1);
  auto* balaoPlaca = new PainelVorane(balaoTexto, {.recuo = {8, 7, 8, 7}, .cor = tema::cor(acento), .borda = tema::cor(tema::cores::acentoClaro), .chanfro = 6, .opacidade = 1.0});
  // The plate lets the mouse through so that the tap reaches the ToqueVorane around it.
  balaoPlaca->setAttribute(Qt::WA_TransparentForMouseEvents);
  _balao = new ToqueVorane(balaoPlaca, {.aoTocar = [this] { tocarAlvo(); }, .tamanhoMinimo = 0}, this);
  _balao->setObjectName(QStringLiteral("holofote-balao"));
  // The hit area already carries the same label, so the bubble does not repeat it to assistive
  // tools.
  _balao->setAccessibleName(QString());
  _balao->hide();

  // The speech panel: medallion, then name and counter over the typed text.
  _painel = new QWidget(this);
  // Taps on the speech panel fall through to the overlay and are handled as background taps.
  _painel->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* conteudo = new QWidget;
  auto* h = new QHBoxLayout(conteudo);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(12);
  _medalhao = new MedalhaoFala(guia::heroiNarrador, passo.expressao, cor);
  h->addWidget(_medalhao);
  auto* coluna = new QVBoxLayout;
  coluna->setContentsMargins(0, 0, 0, 0);
  coluna->setSpacing(4);
  _cabecalho = new QWidget;
  auto* cab = new QHBoxLayout(_cabecalho);
  cab->setContentsMargins(0, 0, 0, 0);
  cab->setSpacing(8);
  cab->addWidget(new TextoVorane(nomeNarrador(), tema::tituloEstilo(14, {.cor = cor})));
  cab->addWidget(new TextoVorane(contador(), tema::tituloEstilo(12, {.cor = QColor::fromRgba(textoApagado)})));
  cab->addStretch(1);
  coluna->addWidget(_cabecalho);
  _textoArea = new _TextoFala(this, nullptr);
  _textoArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  coluna->addWidget(_textoArea, 1);
  h->addLayout(coluna, 1);
  _placa = new PainelVorane(conteudo, {.recuo = {10, 10, 14, 10}, .borda = cor, .chanfro = 12, .opacidade = 0.96}, _painel);
  _seta = new IconeVorane({.glifo = Gx::baixo, .tamanho = 18, .cor = QColor::fromRgba(acento)}, _placa);
  _seta->hide();
  auto* opacidade = new QGraphicsOpacityEffect(_painel);
  // The panel starts invisible; _entrada brings it up to full opacity.
  opacidade->setOpacity(0);
  _painel->setGraphicsEffect(opacidade);

  // The skip button.
  _pular = new ToqueVorane(nullptr, {.aoTocar = [this] { pular(); }, .rotulo = tx.t(QStringLiteral("g_pular"))}, this);
  _pular->setObjectName(QStringLiteral("holofote-pular"));

  _digitacao.setEasingCurve(QEasingCurve::Linear);
  // The animated value serves only as a tick. _aoDigitar works out the count from the elapsed
  // time.
  connect(&_digitacao, &QVariantAnimation::valueChanged, this, [this] { _aoDigitar(); });
  connect(&_digitacao, &QVariantAnimation::finished, this, [this] { _completar(); });
  // One loop lasts 2200 ms: 1100 ms from 0 up to 1 and 1100 ms back, so it joins its next round
  // without a jump.
  _pulso.setDuration(2 * pulsoMs);
  _pulso.setStartValue(0.0);
  _pulso.setKeyValueAt(0.5, 1.0);
  _pulso.setEndValue(0.0);
  _pulso.setLoopCount(-1);
  connect(&_pulso, &QVariantAnimation::valueChanged, this, [this] { _aoPulso(); });
  if (!animacoes::desligadas()) _pulso.start();
  _entrada.setDuration(entradaMs);
  _entrada.setStartValue(0.0);
  _entrada.setEndValue(1.0);
  // Taking the effect off the panel deletes it, so the fade callback holds a guarded pointer and
  // does nothing once it is gone.
  const QPointer<QGraphicsOpacityEffect> fade(opacidade);
  connect(&_entrada, &QVariantAnimation::valueChanged, this, [fade](const QVariant& v) {
    if (fade) fade->setOpacity(v.toDouble());
  });
  // The medallion's glow is an effect of its own, and one effect inside another paints wrongly:
  // the glow waits for the fade, and the fade's effect is removed once it has played.
  if (QGraphicsEffect* brilho = _medalhao->graphicsEffect()) brilho->setEnabled(false);
  connect(&_entrada, &QVariantAnimation::finished, this, [this] {
    _painel->setGraphicsEffect(nullptr);
    if (QGraphicsEffect* brilho = _medalhao->graphicsEffect()) brilho->setEnabled(true);
  });
  // The entrance is a one-shot fade: it plays with motion off too.
  _entrada.start();
}

// Ends the typing while the object is still whole, before its members are torn down.
HolofoteGuia::~HolofoteGuia() { _digitacao.stop(); }

// textos holds translation keys, so the line is translated on each call, and the lengths used for
// typing are those of the translated text. An empty list gives an empty line, which counts as
// complete.
QString HolofoteGuia::texto() const {
  if (textos.empty()) return {};
  return Textos::de(this).t(textos[static_cast<std::size_t>(std::clamp(_linha, 0, static_cast<int>(textos.size()) - 1))]);
}

// Three tenths of the height, held between 112 and 150: a height of 360 gives 112 (not 108), 400
// gives 120, and 600 gives 150.
double HolofoteGuia::alturaPainel(double h) { return std::clamp(0.3 * h, 112.0, 150.0); }

// With motion off the animation never runs and this stays 0, so the ring rests in its tightest and
// strongest form.
double HolofoteGuia::pulso() const { return _pulso.state() == QAbstractAnimation::Running ? _pulso.currentValue().toDouble() : 0.0; }

// On an overlay 400 high, a target centred below 220 is low and one centred above 120 is high.
// Both answers are false without a measured target, and they cannot both be true.
bool HolofoteGuia::baixo() const { return _alvo && _alvo->center().y() > 0.55 * height(); }
bool HolofoteGuia::alto() const { return _alvo && _alvo->center().y() < 0.3 * height(); }

// The hole opens when the last line starts, while it is still being typed; earlier lines keep the
// full dark. Waiting for the target implies the last line and a measured target, so a waiting step
// surely has a hole.
std::optional<QRectF> HolofoteGuia::buraco() const {
  if (_alvo && (esperandoAlvo() || ultima())) return _alvo;
  return std::nullopt;
}

QString HolofoteGuia::contador() const { return QString::number(indice + 1) + u'/' + QString::number(total); }

QString HolofoteGuia::nomeNarrador() const {
  const QString nome = nomeDe(guia::heroiNarrador, Textos::de(this).idioma());
  // Shows the first word of the name only; a name without words falls back to itself.
  return nome.split(u' ', Qt::SkipEmptyParts).value(0, nome).toUpper();
}

int HolofoteGuia::desenhosEscuro() const { return static_cast<_RecortePintor*>(_escuro)->desenhos; }

QRect HolofoteGuia::caixaPainel() const { return _painel->geometry(); }
QRect HolofoteGuia::caixaPular() const { return _pular->geometry(); }
std::optional<QRect> HolofoteGuia::caixaBalao() const {
  // Asks whether the bubble would show inside the overlay, so the answer does not depend on the
  // overlay itself being on screen.
  if (!_balao->isVisibleTo(this)) return std::nullopt;
  return _balao->geometry();
}
std::optional<QRectF> HolofoteGuia::caixaAro() const {
  if (!_aro->isVisibleTo(this)) return std::nullopt;
  return QRectF(_aro->geometry());
}
bool HolofoteGuia::setaVisivel() const { return _seta->isVisibleTo(this); }

// ---- Measuring and typing ----

void HolofoteGuia::showEvent(QShowEvent*) {
  if (_comecou) return;
  // The wait of one event-loop turn lets the screen beneath settle before it is measured. Two
  // shows can queue two calls, and the step can close in between, hence the second check inside.
  QTimer::singleShot(0, this, [this] {
    if (_comecou || _resultado) return;
    _comecou = true;
    // Measuring comes first because the layout done by _escrever already depends on the target.
    // With motion off, a single-line step is complete at once and waits for its target straight
    // away.
    _medir();
    _escrever();
  });
}

void HolofoteGuia::_medir() {
  // Starts empty, so a target that has vanished or been hidden clears the earlier measure instead
  // of leaving a hole in the wrong place.
  std::optional<QRectF> novo;
  QWidget* janela = window();
  if (chaveAlvo && !chaveAlvo->isEmpty() && janela) {
    const auto candidatos = janela->findChildren<QWidget*>(*chaveAlvo);
    for (QWidget* w : candidatos) {
      // Several widgets may bear the same name. The first one that is visible, has a size and
      // belongs to this very window wins.
      if (!w->isVisible() || w->width() <= 0 || w->height() <= 0 || w->window() != janela) continue;
      // Goes from the widget to the window and from there to the overlay, since the two share only
      // the window. A 100 by 40 widget at (50, 20) becomes a 112 by 52 hole at (44, 14) with the
      // margin of 6.
      const QPoint canto = mapFrom(janela, w->mapTo(janela, QPoint(0, 0)));
      novo = QRectF(canto, QSizeF(w->size())).adjusted(-6, -6, 6, 6);
      break;
    }
  }
  _alvo = novo;
  _atualizar();
}

// Starts the current line from its first character. It serves the first line as well as each
// advance.
void HolofoteGuia::_escrever() {
  _digitacao.stop();
  if (_resultado) return;
  Som::fala();
  const int n = static_cast<int>(texto().size());
  // With motion off, or for an empty line, the text counts as shown at once and no animation of
  // zero length is started.
  if (animacoes::desligadas() || n == 0) {
    _mostrados = n;
  } else {
    _mostrados = 0;
    // Rounds up so that an odd last character gets a step of its own: 15 characters take 8 steps,
    // which is 176 ms.
    const int passos = (n + letrasPorPasso - 1) / letrasPorPasso;
    _digitacao.setStartValue(0.0);
    _digitacao.setEndValue(static_cast<double>(passos));
    _digitacao.setDuration(passos * passoMs);
    _digitacao.start();
  }
  _atualizar();
}

void HolofoteGuia::_aoDigitar() {
  const int n = static_cast<int>(texto().size());
  // The division drops the unfinished step: at 50 ms two steps have passed, so 4 characters show.
  // The minimum keeps the last step from running past the text.
  const int agora = std::min(n, letrasPorPasso * (_digitacao.currentTime() / passoMs));
  // The animation ticks more often than the count changes, so ticks without a new character cost
  // no repaint.
  if (agora == _mostrados) return;
  _mostrados = agora;
  _textoArea->update();
  if (_mostrados >= n) _completar();
}

// Reached from a tap, from the last typing tick and from the end of the animation. A repeated call
// sets the same state again.
void HolofoteGuia::_completar() {
  if (_digitacao.state() == QAbstractAnimation::Running) _digitacao.stop();
  const int n = static_cast<int>(texto().size());
  _mostrados = n;
  _textoArea->update();
  // Completing the line can bring up the hit area and bubble or the arrow, so the layout has to
  // follow.
  _atualizar();
}

// ---- Taps ----

void HolofoteGuia::_tocarFundo() {
  if (_resultado || !_comecou) return;
  // The first tap on a line still being typed only fills it in; it takes another to move on.
  if (!completo()) {
    _completar();
    return;
  }
  if (!ultima()) {
    ++_linha;
    _escrever();
    return;
  }
  // The last line: "ok" without a target; with one, only the target or skip leave, unless the
  // target could not be measured (then this tap ends the step so the tour is never stuck).
  if (!passo.alvo || !_alvo) _fechar(QStringLiteral("ok"));
}

void HolofoteGuia::tocarAlvo() {
  // Callers may come at any time, so a tap counts only once the last line is complete and the
  // target is measured.
  if (esperandoAlvo()) _fechar(QStringLiteral("acao"));
}

void HolofoteGuia::pular() { _fechar(QStringLiteral("pular")); }

void HolofoteGuia::_fechar(const QString& resultado) {
  if (_resultado) return;
  // Recorded before the signal goes out, so a listener that calls back in finds the step closed
  // and the first result stands.
  _resultado = resultado;
  _digitacao.stop();
  // The object is still used after this signal, so a receiver must not delete the overlay
  // directly.
  emit fechou(resultado);
  // Closes through the navigator only while this route is the current one; otherwise the call
  // would hit a route lying above it.
  if (Rota* rota = Rota::de(this); rota && rota->ehAtual())
    if (Navegador* nav = rota->navegador()) nav->fechar(resultado);
}

// Accepting the press keeps it from the widgets beneath and makes the overlay receive the matching
// release.
void HolofoteGuia::mousePressEvent(QMouseEvent* e) { e->accept(); }

void HolofoteGuia::mouseReleaseEvent(QMouseEvent* e) {
  // A finger or pointer that slides off the overlay before release does not count as a tap.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) _tocarFundo();
}

// ---- Layout ----

void HolofoteGuia::resizeEvent(QResizeEvent*) {
  // Lays out at once with the earlier measure, so the dark covers the new size without a gap.
  _atualizar();
  // The screen beneath lays itself out again first; measure once it has.
  if (_comecou)
    QTimer::singleShot(0, this, [this] {
      if (!_resultado) _medir();
    });
}

void HolofoteGuia::_aoPulso() {
  // Also called at the end of _atualizar, which is how bubble and arrow get their places when no
  // pulse runs.
  const double t = pulso();
  static_cast<_AroPintor*>(_aro)->definir(t);
  if (const auto b = buraco(); b && _balao->isVisible()) {
    const QSize s = _balao->size();
    // Centres the 140-wide bubble on the hole, 4 clear of either edge: in a width of 800, a hole
    // centred at 780 asks for 710 and gets 656. The inner maximum keeps the upper bound from
    // falling below the lower one, which std::clamp requires.
    const double esquerda = std::clamp(b->center().x() - 70, 4.0, std::max(4.0, width() - 144.0));
    // With more than 70 above the hole the 32-high bubble sits there, its gap swinging from 8 to
    // 14; otherwise it goes below with a gap of 6 to 12.
    const double topo = b->top() > 70 ? b->top() - 40 - 6 * t : b->bottom() + 6 + 6 * t;
    _balao->setGeometry(static_cast<int>(std::round(esquerda)), static_cast<int>(std::round(topo)), s.width(), s.height());
  }
  if (_seta->isVisible())
    _seta->move(_placa->width() - 14 - _seta->width(), static_cast<int>(_placa->height() - 10 - _seta->height() + 3 * t));
}

// Derives all positions and visibilities from the current state, so it can be called after any
// change and repeated freely.
void HolofoteGuia::_atualizar() {
  const int W = width(), H = height();
  const Textos tx = Textos::de(this);
  _escuro->setGeometry(rect());
  const std::optional<QRectF> b = buraco();
  static_cast<_RecortePintor*>(_escuro)->definir(b);

  // Ring and hit area.
  if (b) {
    // The margin of 14 has to match the one that _AroPintor's inset is reckoned from.
    _aro->setGeometry(b->adjusted(-14, -14, 14, 14).toAlignedRect());
    _aro->show();
  } else {
    _aro->hide();
  }
  const bool esperando = esperandoAlvo();
  // While the line is being typed both stay hidden, so a tap inside the hole reaches the
  // background and completes the text.
  _acerto->setVisible(esperando);
  _balao->setVisible(esperando);
  if (esperando) {
    _acerto->setGeometry(b->toAlignedRect());
    _balao->setFixedSize(140, 32);
  }

  // Speech panel.
  const double P = alturaPainel(H);
  // At most 760 wide and otherwise 12 from each side: a width of 1000 gives 760 starting at 120,
  // and 500 gives 476 starting at 12.
  const double largura = std::min(760.0, std::max(0.0, W - 24.0));
  const double x = (W - largura) / 2;
  // A low target sends the panel to the top edge so that it does not cover the hole.
  const double y = baixo() ? 8 : H - 8 - P;
  _painel->setGeometry(QRectF(x, y, largura, P).toRect());
  _placa->setGeometry(_painel->rect());
  // Takes off the plate's padding of 10 above and 10 below: a panel 120 high holds a medallion of
  // 100.
  const int lado = std::max(0, static_cast<int>(P) - 20);
  _medalhao->setFixedSize(lado, lado);
  // The arrow tells that a background tap will go on, so it stays away while the target is
  // awaited.
  _seta->setVisible(completo() && !esperando && _comecou);
  _seta->raise();

  // Skip button: top right; bottom right when the target is high; bottom left, text only,
  // when the panel is at the top.
  const bool semGlifo = baixo();
  // The content is rebuilt only the first time or when the glyph has to come or go. The two flags
  // have opposite senses, so equal values mean that the button shows the wrong form.
  if (!_pularConteudo || semGlifo == _pularComGlifo) {
    _pularComGlifo = !semGlifo;
    auto* linha = new QWidget;
    auto* l = new QHBoxLayout(linha);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(new TextoVorane(tx.t(QStringLiteral("g_pular")).toUpper(), tema::tituloEstilo(12)));
    if (_pularComGlifo) l->addWidget(new IconeVorane({.glifo = Gx::avancar, .tamanho = 14}));
    auto* placa = new PainelVorane(linha, {.recuo = {12, 9, 12, 9}, .cor = QColor::fromRgba(tema::cores::campo), .chanfro = 6, .opacidade = 0.9});
    placa->setAttribute(Qt::WA_TransparentForMouseEvents);
    _pular->definirFilho(placa);
    // Shown now, not on the layout's later show: a hidden child does not count in the size
    // measured just below.
    placa->show();
    _pularConteudo = placa;
  }
  // Never smaller than 44 by 44, so a short label still leaves a fair area to tap.
  const QSize sp = _pular->sizeHint().expandedTo(QSize(44, 44));
  int px, py;
  if (baixo()) {
    px = 8;
    py = H - 4 - sp.height();
  } else if (alto()) {
    px = W - 8 - sp.width();
    py = H - 8 - sp.height();
  } else {
    px = W - 8 - sp.width();
    py = 4;
  }
  _pular->setGeometry(px, py, sp.width(), sp.height());

  // Each raise goes above the one before, so the skip button ends on top and stays within reach
  // wherever the others overlap it.
  _aro->raise();
  _acerto->raise();
  _balao->raise();
  _painel->raise();
  _pular->raise();
  _aoPulso();
}
