/*
 * Shows a chat as a scrolling column, creating a row's widget when it comes near the visible part.
 * Messages pass through _montar, which yields keyed rows; dispor turns these into widgets,
 * measures them, sets the scroll range and places them. Scrolling, resizing and layout requests
 * lead back to dispor, while _aoRolar tracks whether the reader is at the end. atualizar swaps in
 * a new list, then either counts arrivals on the pill or has _irParaOFim scroll down. _linhas and
 * _alturas must stay parallel, and the theme must outlive the widgets that keep a reference to it.
 */
#include "src/chat_slim/telas/conversa.hpp"

#include "src/chat_slim/telas/texto_da_fala.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/icones.hpp"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace conversa {

// Local time on a 24-hour clock, both parts padded to two digits: five past nine gives "09:05".
QString _hora(const QDateTime& data) {
  const QTime t = data.toLocalTime().time();
  return QStringLiteral("%1:%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

bool _mesmoDia(const QDateTime& a, const QDateTime& b) { return a.toLocalTime().date() == b.toLocalTime().date(); }

// 74% of the width, within limits: 400 gives 296, while 560 would give 414.4 and is cut to 340.
// Widths under 280 count as 280, which gives 207.2.
double larguraMaxBalao(double largura) { return std::clamp(0.74 * std::clamp(largura, 280.0, 560.0), 180.0, 340.0); }

}  // namespace conversa

namespace {

// Whole minutes between two messages, truncated toward zero, in absolute value.
qint64 minutosEntre(const FalaChat& a, const FalaChat& b) { return std::llabs(a.criadoEm.secsTo(b.criadoEm) / 60); }

// Two messages share a block when one player wrote both on the same local day, less than five
// whole minutes apart: 4 min 59 s counts as 4 and joins them, 5 min 0 s splits them. System lines
// don't join a block.
bool mesmoBloco(const FalaChat& a, const FalaChat& b) {
  return !a.sistema && !b.sistema && a.autor.id == b.autor.id && minutosEntre(a, b) < 5 && conversa::_mesmoDia(a.criadoEm, b.criadoEm);
}

// Traces the outline clockwise from the top left, using the rectangle's corners as control points
// of the curves. Another player's tail sharpens the top left corner, an own message's the bottom
// right.
QPainterPath caminhoBalao(const QRectF& r, double raio, bool cauda, bool minha) {
  // Rounded corners, one of them sharper (4) pointing at the author's side.
  const double tl = (cauda && !minha) ? 4 : raio;
  const double br = (cauda && minha) ? 4 : raio;
  const double tr = raio, bl = raio;
  QPainterPath p;
  p.moveTo(r.left() + tl, r.top());
  p.lineTo(r.right() - tr, r.top());
  p.quadTo(r.right(), r.top(), r.right(), r.top() + tr);
  p.lineTo(r.right(), r.bottom() - br);
  p.quadTo(r.right(), r.bottom(), r.right() - br, r.bottom());
  p.lineTo(r.left() + bl, r.bottom());
  p.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - bl);
  p.lineTo(r.left(), r.top() + tl);
  p.quadTo(r.left(), r.top(), r.left() + tl, r.top());
  p.closeSubpath();
  return p;
}

// The level chip of a block header: "Nv 12".
class ChipNivel final : public QWidget {
public:
  // The size is fixed here from the measured text, with 8 px more in width and 2 in height, so the
  // style has to be set before measuring.
  ChipNivel(QString texto, const TemaChatSlim& t, QWidget* pai) : QWidget(pai), _texto(std::move(texto)), _tema(t) {
    _estilo = t.estilo({.tamanho = 9, .peso = 900, .cor = QColor(Qt::white), .altura = 1.25});
    const QSizeF s = tema::medirTexto(_estilo, _texto, 1000, 1);
    setFixedSize(static_cast<int>(std::ceil(s.width())) + 8, static_cast<int>(std::ceil(_estilo.alturaLinha())) + 2);
  }
  const QString& texto() const { return _texto; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_tema.fundoAba);
    p.drawRoundedRect(QRectF(rect()), 6, 6);
    tema::desenharTexto(p, QRectF(rect()), _estilo, _texto, Qt::AlignCenter, 1);
  }

private:
  QString _texto;
  const TemaChatSlim& _tema;
  tema::EstiloTexto _estilo;
};

// A bubble: the own message's text and time, or another player's text with its translation
// switch. Holding it (press for half a second, or the context click) runs `segurar`.
class Balao final : public QWidget {
public:
  // Builds the labels, measures them and fixes the bubble's size, so the row's layout takes it as
  // it is. `maximo` is the widest the whole bubble may be, margins included.
  Balao(FalaRef fala, bool minha, bool cauda, double maximo, const TemaChatSlim& t, const TextosChatSlim& tx,
        bool traduzir, std::function<void()> segurar, QWidget* pai)
      : QWidget(pai), _minha(minha), _cauda(cauda), _tema(t), _segurar(std::move(segurar)) {
    setObjectName(QStringLiteral("chat-slim-balao-%1").arg(fala->id));
    _espera.setSingleShot(true);
    _espera.setInterval(500);
    QObject::connect(&_espera, &QTimer::timeout, this, [this] {
      _segurou = true;
      if (_segurar) _segurar();
    });
    // The 18 px are the side margins, 10 on the left and 8 on the right; the same 18 comes back in
    // the setFixedSize calls.
    const double interno = maximo - 18;
    const auto corpo = t.estilo({.tamanho = 14, .peso = 500, .altura = 1.25});
    if (minha) {
      _texto = new TextoVorane(fala->texto, corpo, this);
      _hora = new TextoVorane(conversa::_hora(fala->criadoEm), t.estilo({.tamanho = 9.5, .peso = 600, .cor = t.textoSuave}), this);
      const QSizeF th = tema::medirTexto(_hora->estilo(), _hora->texto(), 1000, 1);
      const QSizeF tt = tema::medirTexto(corpo, fala->texto, interno);
      const int hw = static_cast<int>(std::ceil(th.width()));
      const int hh = static_cast<int>(std::ceil(th.height()));
      const int tw = static_cast<int>(std::ceil(tt.width()));
      const int tht = static_cast<int>(std::ceil(tt.height()));
      // The time sits beside the text if both fit with a 6 px gap. With `interno` 278, a text of
      // 200 and a time of 24 need 230, so the bubble becomes 248 wide; a text of 260 needs 290 and
      // sends the time below. Beside a text of several lines, the time goes to the bottom.
      if (tw + 6 + hw <= interno) {
        _texto->setGeometry(10, 6, tw, tht);
        _hora->setGeometry(10 + tw + 6, 6 + std::max(0, tht - hh) - 1, hw, hh);
        setFixedSize(tw + 6 + hw + 18, std::max(tht, hh) + 11);
      } else {
        // The time gets a line of its own, right-aligned under the text. The text now has the full
        // inner width, so its height is asked for again at that width.
        const int w = static_cast<int>(interno);
        const int h = _texto->heightForWidth(w);
        _texto->setGeometry(10, 6, w, h);
        _hora->setGeometry(10 + w - hw, 6 + h - 1, hw, hh);
        setFixedSize(w + 18, h + hh + 10);
      }
    } else {
      _fala = new TextoDaFala(fala, t, tx, traduzir, corpo, this);
      if (_fala->linha()) _fala->linha()->setObjectName(QStringLiteral("chat-slim-original-%1").arg(fala->id));
      const auto [mostrado, traduzido] = fala->textoPara(tx.idioma, traduzir);
      double w = tema::medirTexto(corpo, mostrado, interno).width();
      // The width covers the shown text, the original and the switch line, so that turning the
      // translation on or off changes the height alone.
      w = std::max(w, tema::medirTexto(corpo, fala->texto, interno).width());
      if (_fala->linha()) w = std::max(w, tema::medirTexto(_fala->linha()->estilo(), tx.traduzido + QStringLiteral(" · ") + tx.verOriginal, interno).width());
      const int iw = std::max(1, static_cast<int>(std::ceil(std::min(w, interno))));
      // A height of zero or less means the widget gave no usable answer for this width, and its
      // size hint is taken instead.
      const int ih = _fala->heightForWidth(iw) > 0 ? _fala->heightForWidth(iw) : _fala->sizeHint().height();
      _fala->setGeometry(10, 6, iw, ih);
      setFixedSize(iw + 18, ih + 11);
      _larguraTexto = iw;
    }
  }
  TextoDaFala* texto() const { return _fala; }
  // Keeps the width chosen at construction and adapts the height. Own bubbles have no `_fala` and
  // return at once.
  void ajustar() {
    // A toggled translation may change the text's height.
    if (!_fala) return;
    const int ih = _fala->heightForWidth(_larguraTexto);
    if (ih + 11 == height()) return;
    _fala->setGeometry(10, 6, _larguraTexto, ih);
    setFixedSize(width(), ih + 11);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_minha ? _tema.contornoMinha : _tema.contorno, 1));
    p.setBrush(_minha ? _tema.bolhaMinha : _tema.bolhaOutro);
    // The half-pixel inset puts the 1 px outline on pixel centres and keeps it inside the widget,
    // where it would otherwise be cut at the edges.
    p.drawPath(caminhoBalao(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _tema.raioBolha, _cauda, _minha));
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Without a hold action, as for a withdrawn message, the timer isn't started.
    if (e->button() == Qt::LeftButton && _segurar) {
      _segurou = false;
      _espera.start();
    }
    QWidget::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Letting go before the 500 ms are over cancels the hold, so a short tap doesn't run
    // `segurar`.
    _espera.stop();
    QWidget::mouseReleaseEvent(e);
    // Measured on the next turn of the event loop, after this release has been handled, so a
    // translation switched by then is seen at its new height. With `this` as context, the call is
    // dropped if the bubble is destroyed first.
    if (_fala) QTimer::singleShot(0, this, [this] { ajustar(); });
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (_segurar) {
      // Accepting the event keeps it from travelling on to the parent widgets.
      e->accept();
      _segurar();
    }
  }

private:
  bool _minha;
  bool _cauda;
  const TemaChatSlim& _tema;
  std::function<void()> _segurar;
  QTimer _espera;
  bool _segurou = false;
  TextoVorane* _texto = nullptr;
  TextoVorane* _hora = nullptr;
  TextoDaFala* _fala = nullptr;
  int _larguraTexto = 0;
};

// A tap target over an author's avatar or name: one accessibility button.
ToqueVorane* toqueAutor(QWidget* filho, const QString& rotulo, std::function<void()> aoTocar) {
  auto* t = new ToqueVorane(filho, {.aoTocar = std::move(aoTocar), .rotulo = rotulo, .tamanhoMinimo = 0});
  return t;
}

// Block header: name, level chip and time on one line.
QWidget* cabecaDoBloco(const FalaRef& f, const TemaChatSlim& t, const TextosChatSlim& tx, QWidget* pai) {
  auto* w = new QWidget(pai);
  w->setObjectName(QStringLiteral("chat-slim-cabeca-%1").arg(f->id));
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  auto* nome = new TextoVorane(f->autor.nome, t.estilo({.tamanho = 12, .peso = 900, .cor = t.nome}), w);
  nome->definirMaxLinhas(1);
  nome->setObjectName(QStringLiteral("chat-slim-autor-nome-%1").arg(f->id));
  // The name may shrink when the row is narrow, while the time below has a fixed width and stays
  // whole.
  nome->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  l->addWidget(nome, 0, Qt::AlignVCenter);
  // A level of zero or less shows no chip, and its 4 px gap is left out too.
  if (f->autor.nivel > 0) {
    l->addSpacing(4);
    auto* chip = new ChipNivel(tx.nivelCurto + QLatin1Char(' ') + QString::number(f->autor.nivel), t, w);
    chip->setObjectName(QStringLiteral("chat-slim-nivel-%1").arg(f->id));
    l->addWidget(chip, 0, Qt::AlignVCenter);
  }
  l->addSpacing(5);
  auto* hora = new TextoVorane(conversa::_hora(f->criadoEm), t.estilo({.tamanho = 10, .peso = 600, .cor = t.textoSuave}), w);
  hora->setObjectName(QStringLiteral("chat-slim-hora-%1").arg(f->id));
  hora->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  l->addWidget(hora, 0, Qt::AlignVCenter);
  return w;
}

// A system line: a centred pill with the text.
class FalaDeSistema final : public QWidget {
public:
  FalaDeSistema(const FalaRef& f, const TemaChatSlim& t, const TextosChatSlim& tx, bool traduzir, double maximo, QWidget* pai)
      : QWidget(pai), _tema(t) {
    const auto estilo = t.estilo({.tamanho = 12, .peso = 700});
    _texto = new TextoDaFala(f, t, tx, traduzir, estilo, this);
    if (_texto->linha()) _texto->linha()->setObjectName(QStringLiteral("chat-slim-original-%1").arg(f->id));
    const auto [mostrado, traduzido] = f->textoPara(tx.idioma, traduzir);
    // The natural one-line width; the row's width limits it when it is laid out.
    (void)maximo;
    _largura = std::max(1.0, std::ceil(tema::medirTexto(estilo, mostrado, 4000, 1).width()) + 1);
    // The switch line may be longer than a short message, so the pill takes the wider of the two.
    if (_texto->linha())
      _largura = std::max(_largura, std::ceil(tema::medirTexto(_texto->linha()->estilo(), tx.traduzido + QStringLiteral(" · ") + tx.verOriginal, 4000, 1).width()) + 1);
  }
  bool hasHeightForWidth() const override { return true; }
  // The 10 px are the pill's padding, 5 above and 5 below the text, and the 8 px the space outside
  // it, 4 above and 4 below. resizeEvent and paintEvent use the same numbers, so they have to
  // change together.
  int heightForWidth(int w) const override { return _texto->heightForWidth(interno(w)) + 10 + 8; }
  QSize sizeHint() const override { return {static_cast<int>(_largura) + 44, heightForWidth(static_cast<int>(_largura) + 44)}; }

protected:
  // Text width inside a row of width `w`, keeping 44 px free at the sides. In a 360 px row, a text
  // of 500 is narrowed to 316 and wraps, while one of 120 keeps its 120.
  int interno(int w) const { return std::max(1, std::min(static_cast<int>(_largura), w - 44)); }
  void resizeEvent(QResizeEvent*) override {
    const int iw = interno(width());
    const int ih = _texto->heightForWidth(iw);
    _texto->setGeometry((width() - iw) / 2, 4 + 5, iw, ih);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pill is derived from the text's geometry, so it follows wherever resizeEvent has put the
    // text.
    const QRect g = _texto->geometry().adjusted(-10, -5, 10, 5);
    QColor borda = _tema.contorno;
    borda.setAlphaF(0.5);
    p.setPen(QPen(borda, 1));
    p.setBrush(_tema.fundoAba);
    p.drawRoundedRect(QRectF(g).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  }

private:
  const TemaChatSlim& _tema;
  TextoDaFala* _texto;
  double _largura;
};

// The new-messages separator: line, label, line.
class SeparadorDeNovas final : public QWidget {
public:
  SeparadorDeNovas(const TemaChatSlim& t, QString rotulo, QWidget* pai) : QWidget(pai), _tema(t), _rotulo(std::move(rotulo)) {
    setObjectName(QStringLiteral("chat-slim-separador-novas"));
    _estilo = t.estilo({.tamanho = 10.5, .peso = 900, .cor = t.perigo});
  }
  const QString& rotulo() const { return _rotulo; }
  bool hasHeightForWidth() const override { return true; }
  // The 10 px match paintEvent, which starts the label 5 px down and leaves 5 px under it.
  int heightForWidth(int) const override { return static_cast<int>(std::ceil(_estilo.alturaLinha())) + 10; }
  QSize sizeHint() const override { return {200, heightForWidth(200)}; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double lw = std::ceil(tema::medirTexto(_estilo, _rotulo, width(), 1).width());
    // Length of each line, with 6 px between line and label. At a width of 320 and a label of 100,
    // the lines run from 0 to 104 and from 216 to 320, and the label from 110 to 210. A label too
    // wide for the row leaves lines of length zero.
    const double livre = std::max(0.0, (width() - lw - 12) / 2);
    const double y = height() / 2.0;
    p.setPen(QPen(_tema.perigo, 1.2));
    p.drawLine(QPointF(0, y), QPointF(livre, y));
    p.drawLine(QPointF(width() - livre, y), QPointF(width(), y));
    tema::desenharTexto(p, QRectF(livre + 6, 5, lw, height() - 10), _estilo, _rotulo, Qt::AlignCenter, 1);
  }

private:
  const TemaChatSlim& _tema;
  QString _rotulo;
  tema::EstiloTexto _estilo;
};

// A player's message row.
QWidget* linhaDaFala(const LinhaConversa& l, const ParamsConversa& pc, double maximo, QWidget* pai) {
  // Theme and texts are dereferenced without a check, so both pointers in the parameters must be
  // set.
  const TemaChatSlim& t = *pc.tema;
  const TextosChatSlim& tx = *pc.textos;
  const FalaRef& f = l.fala;
  auto* w = new QWidget(pai);
  std::function<void()> segurar;
  // A withdrawn message gets no hold action. Otherwise an own message offers `aoRetirar` and
  // another player's `aoSegurar`; the lambdas copy the callback and the message reference, so they
  // don't depend on `pc` after this function returns.
  if (!f->removida) {
    if (l.minha && pc.aoRetirar) segurar = [cb = pc.aoRetirar, f] { cb(f); };
    if (!l.minha && pc.aoSegurar) segurar = [cb = pc.aoSegurar, f] { cb(f); };
  }
  // An own block carries its tail on the last bubble, another player's on the first, next to the
  // portrait.
  const bool cauda = l.minha ? l.ultima : l.primeira;
  auto* balao = new Balao(f, l.minha, cauda, maximo, t, tx, pc.traduzir, segurar, w);
  // A block's last bubble has 7 px under it and the others 2, which makes the block read as one
  // group.
  const int abaixo = l.ultima ? 7 : 2;
  if (l.minha) {
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(40, 0, 0, abaixo);
    h->addStretch(1);
    h->addWidget(balao, 0, Qt::AlignTop);
    return w;
  }
  std::function<void()> tocarAutor;
  // Stays empty when no callback was given; the portrait and the name are still built, just with
  // nothing to run.
  if (pc.aoTocarAutor) tocarAutor = [cb = pc.aoTocarAutor, f] { cb(f); };
  const QString rotulo = tx.verPerfil + QStringLiteral(" · ") + f->autor.nome;
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 36, abaixo);
  h->setSpacing(0);
  auto* coluna = new QWidget(w);
  // The column keeps its 38 px in rows without a portrait too, so the later bubbles of a block
  // line up under the first.
  coluna->setFixedWidth(38);
  auto* cl = new QVBoxLayout(coluna);
  cl->setContentsMargins(0, 0, 0, 0);
  if (l.primeira) {
    QWidget* foto = pc.retrato ? pc.retrato(coluna, f->autor, 32) : nullptr;
    // With no portrait factory, or one that returns null, an empty widget holds the 32 px place.
    if (!foto) foto = new QWidget;
    foto->setObjectName(QStringLiteral("chat-slim-autor-foto-%1").arg(f->id));
    foto->setFixedSize(32, 32);
    auto* toque = toqueAutor(foto, rotulo, tocarAutor);
    toque->setObjectName(QStringLiteral("chat-slim-retrato-%1").arg(f->id));
    toque->setFixedSize(32, 32);
    cl->addWidget(toque, 0, Qt::AlignLeft | Qt::AlignTop);
  }
  cl->addStretch(1);
  h->addWidget(coluna);
  auto* direita = new QVBoxLayout;
  direita->setContentsMargins(0, 0, 0, 0);
  direita->setSpacing(0);
  if (l.primeira) {
    auto* cabeca = cabecaDoBloco(f, t, tx, nullptr);
    auto* toque = toqueAutor(cabeca, rotulo, tocarAutor);
    toque->setObjectName(QStringLiteral("chat-slim-nome-%1").arg(f->id));
    // As wide as the header (the name shortens when the row is narrower), at the left.
    toque->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    toque->setFixedHeight(std::max(16, cabeca->sizeHint().height()));
    toque->setMaximumWidth(cabeca->sizeHint().width());
    auto* margem = new QHBoxLayout;
    margem->setContentsMargins(4, 0, 0, 2);
    margem->addWidget(toque, 1, Qt::AlignLeft);
    direita->addLayout(margem);
  }
  direita->addWidget(balao, 0, Qt::AlignLeft | Qt::AlignTop);
  h->addLayout(direita, 1);
  return w;
}

// First guess at a row's height, used until dispor has measured it. The first message of another
// player's block counts 20 px more, for its header. Wrong guesses affect the scroll range for a
// while, not the final height of a measured row.
int alturaEstimada(const LinhaConversa& l) {
  switch (l.tipo) {
    case LinhaConversa::Tipo::dia: return 28;
    case LinhaConversa::Tipo::novas: return 24;
    case LinhaConversa::Tipo::sistema: return 34;
    case LinhaConversa::Tipo::fala: return l.primeira && !l.minha ? 56 : 36;
  }
  return 36;
}

}  // namespace

// ---- Badge ----

SeloChatSlim::SeloChatSlim(int quantidade, QColor cor, QWidget* pai) : QWidget(pai), _quantidade(quantidade), _cor(std::move(cor)) {
  setObjectName(QStringLiteral("chat-slim-nao-lidas"));
  // Mouse events pass through the badge to whatever lies under it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setVisible(_quantidade > 0);
}

// Zero or less gives an empty text, 99 gives "99" and 100 gives "99+".
QString SeloChatSlim::texto(int quantidade) {
  if (quantidade <= 0) return {};
  return quantidade > 99 ? QStringLiteral("99+") : QString::number(quantidade);
}

void SeloChatSlim::definir(int quantidade) {
  if (quantidade == _quantidade) return;
  _quantidade = quantidade;
  setVisible(_quantidade > 0);
  // The text's width changes with the count, for instance from 9 to 10. updateGeometry tells a
  // layout about it, and resize serves a badge that is placed by hand.
  updateGeometry();
  resize(sizeHint());
  update();
}

QSize SeloChatSlim::sizeHint() const {
  const auto e = tema::corpoEstilo(9, {.altura = 1.3, .cor = Qt::white, .peso = 900});
  // Measured as if the count were at least 1, so an empty badge still reports a usable size.
  const double w = tema::medirTexto(e, texto(std::max(1, _quantidade)), 100, 1).width();
  return {std::max(15, static_cast<int>(std::ceil(w)) + 6 + 2), static_cast<int>(std::ceil(e.alturaLinha())) + 2};
}

void SeloChatSlim::paintEvent(QPaintEvent*) {
  if (_quantidade <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 1.2));
  p.setBrush(_cor);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 8, 8);
  tema::desenharTexto(p, QRectF(rect()), tema::corpoEstilo(9, {.altura = 1.3, .cor = Qt::white, .peso = 900}), texto(_quantidade),
                      Qt::AlignCenter, 1);
}

// ---- Day separator ----

_SeparadorDeDia::_SeparadorDeDia(const QDateTime& data, const TemaChatSlim& t, const TextosChatSlim& tx, QWidget* pai)
    : QWidget(pai), _tema(t), _texto(_rotulo(data, tx)) {}

QString _SeparadorDeDia::_rotulo(const QDateTime& data, const TextosChatSlim& tx, const QDateTime& agora) {
  // Calendar days between the two local dates: a day shortened by a clock change is still a day.
  const QDate dia = data.toLocalTime().date();
  // Counted from the message's day to today: yesterday gives 1, and a date ahead of the local
  // clock gives a negative number, which falls through to the written date.
  const qint64 d = dia.daysTo(agora.toLocalTime().date());
  if (d == 0) return tx.hoje;
  if (d == 1) return tx.ontem;
  const auto dois = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  // 7 March reads "07/03" in Portuguese, "3/7" in Japanese and "03/07" otherwise, where the month
  // comes first.
  if (tx.idioma == QLatin1String("pt")) return dois(dia.day()) + QLatin1Char('/') + dois(dia.month());
  if (tx.idioma == QLatin1String("ja")) return QString::number(dia.month()) + QLatin1Char('/') + QString::number(dia.day());
  return dois(dia.month()) + QLatin1Char('/') + dois(dia.day());
}

int _SeparadorDeDia::heightForWidth(int) const {
  // The 12 px are the space outside the rounded box, 6 above and 6 below, as paintEvent draws it;
  // the 4 px are room inside it.
  return static_cast<int>(std::ceil(_tema.estilo({.tamanho = 10.5, .peso = 800}).alturaLinha())) + 4 + 12;
}

QSize _SeparadorDeDia::sizeHint() const { return {120, heightForWidth(120)}; }

void _SeparadorDeDia::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto e = _tema.estilo({.tamanho = 10.5, .peso = 800, .cor = _tema.textoSuave});
  const double lw = std::ceil(tema::medirTexto(e, _texto, width(), 1).width());
  const QRectF caixa((width() - lw) / 2 - 9, 6, lw + 18, height() - 12);
  QColor fundo = _tema.textoSuave;
  fundo.setAlphaF(0.14);
  p.setPen(Qt::NoPen);
  p.setBrush(fundo);
  p.drawRoundedRect(caixa, 10, 10);
  tema::desenharTexto(p, caixa, e, _texto, Qt::AlignCenter, 1);
}

// ---- Pill ----

_PilulaDeNovas::_PilulaDeNovas(const TemaChatSlim& t, QString rotulo, std::function<void()> aoTocar, QWidget* pai)
    : ControleVorane(pai), _tema(t), _rotulo(std::move(rotulo)), _aoTocar(std::move(aoTocar)) {
  setObjectName(QStringLiteral("chat-slim-novas-abaixo"));
  atualizarAtivo();
}

void _PilulaDeNovas::definirRotulo(QString rotulo) {
  _rotulo = std::move(rotulo);
  // No layout manages the pill, so it has to take its new size itself.
  resize(sizeHint());
  update();
}

QSize _PilulaDeNovas::sizeHint() const {
  const auto e = _tema.estilo({.tamanho = 12, .peso = 900, .cor = _tema.acento});
  const double w = tema::medirTexto(e, _rotulo, 400, 1).width();
  // Margins 11 / 8, 3 px and the 18 px glyph; 8 px more for the shadow.
  return {static_cast<int>(std::ceil(w)) + 11 + 3 + 18 + 8 + 8, 18 + 10 + 8};
}

void _PilulaDeNovas::acao() {
  if (_aoTocar) _aoTocar();
}

void _PilulaDeNovas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Leaves room for the shadow: 4 px at the sides, 1 above and 7 below. Of the 36 px in sizeHint,
  // 28 remain for the box. _mostrarPilula counts on the 7.
  const QRectF caixa = QRectF(rect()).adjusted(4, 1, -4, -7);
  // Soft shadow, 2 px down.
  for (int i = 3; i >= 1; --i) {
    p.setPen(Qt::NoPen);
    // Three layers, largest and faintest first. The integer division gives alphas of 21, 28 and 42
    // out of 255, and since the layers overlap, the shadow darkens towards the box.
    p.setBrush(tema::cor(tema::cores::preto, 0x55 / (i + 1) / 255.0));
    p.drawRoundedRect(caixa.translated(0, 2).adjusted(-i, -i + 1, i, i), 16 + i, 16 + i);
  }
  p.setBrush(_tema.superficie);
  p.drawRoundedRect(caixa, 16, 16);
  const auto e = _tema.estilo({.tamanho = 12, .peso = 900, .cor = _tema.acento});
  const double w = std::ceil(tema::medirTexto(e, _rotulo, 400, 1).width());
  tema::desenharTexto(p, QRectF(caixa.left() + 11, caixa.top(), w, caixa.height()), e, _rotulo, Qt::AlignVCenter | Qt::AlignLeft, 1);
  icones::desenhar(p, _tema.iconeRecolher, QRectF(caixa.left() + 11 + w + 3, caixa.center().y() - 9, 18, 18), _tema.acento);
}

// ---- The conversation ----

ConversaSlim::ConversaSlim(ParamsConversa params, QWidget* pai) : QAbstractScrollArea(pai), _params(std::move(params)), _eu(this) {
  setObjectName(QStringLiteral("chat-slim-lista"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  _linhas = _montar(_params.falas, _params.meuId, _params.marcaLida);
  for (const auto& l : _linhas) _alturas.push_back(alturaEstimada(l));
  // A child of the scroll area and not of the viewport, so it stays out of the row handling and is
  // placed in the area's own coordinates.
  _pilula = new _PilulaDeNovas(*_params.tema, {}, [this] { _irParaOFim(true); }, this);
  _pilula->hide();
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _aoRolar(); });
  // The range is watched as well as the value: rows added or measured anew move the end while the
  // value stays where it was.
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { _aoRolar(); });
  // First show: straight to the end, without animation.
  _irParaOFim(false);
}

ConversaSlim::~ConversaSlim() {
  // The animation is a child object and would be deleted after this class's own members, so it is
  // stopped while they still exist.
  if (_animacao) _animacao->stop();
}

// Goes through the list once. A message yields up to three rows, in this order: day separator,
// new-messages separator, the message itself. The list has to be in order already, since days and
// blocks are judged against the direct neighbours.
std::vector<LinhaConversa> ConversaSlim::_montar(const ListaFalas& falas, const std::optional<QString>& meuId,
                                                 std::optional<std::int64_t> marcaLida) {
  std::vector<LinhaConversa> r;
  r.reserve(falas.size() + 8);
  bool novasPostas = false;
  for (std::size_t i = 0; i < falas.size(); ++i) {
    const FalaRef& f = falas[i];
    if (!f) continue;
    const FalaChat* anterior = i > 0 ? falas[i - 1].get() : nullptr;
    const FalaChat* proxima = i + 1 < falas.size() ? falas[i + 1].get() : nullptr;
    // Without a known own id, no message counts as own.
    const bool minha = !f->sistema && meuId && f->autor.id == *meuId;
    bool separou = false;
    if (!anterior || !conversa::_mesmoDia(anterior->criadoEm, f->criadoEm)) {
      // Keys index the widgets in dispor, so they must be unique and stay the same between calls.
      // The id of the day's first message serves for that; if an older message of that day comes
      // in front, the separator gets a new key and a new widget.
      r.push_back({.tipo = LinhaConversa::Tipo::dia, .fala = f, .chave = QStringLiteral("chat-slim-dia-%1").arg(f->id)});
      separou = true;
    }
    // Goes before the first message past the read mark that isn't the reader's own. With a mark of
    // 10 and ids 9, 11 (own) and 12, it stands before 12. A missing or zero mark gives no
    // separator.
    if (!novasPostas && marcaLida && *marcaLida > 0 && f->id > *marcaLida && !minha) {
      r.push_back({.tipo = LinhaConversa::Tipo::novas, .fala = f, .chave = QStringLiteral("chat-slim-separador-novas")});
      novasPostas = true;
      separou = true;
    }
    const QString chave = QStringLiteral("chat-slim-fala-%1").arg(f->id);
    if (f->sistema) {
      r.push_back({.tipo = LinhaConversa::Tipo::sistema, .fala = f, .chave = chave});
      continue;
    }
    // A separator just above starts a new block even for the same author, so the portrait and name
    // are shown again under it.
    const bool primeira = separou || !anterior || !mesmoBloco(*anterior, *f);
    const bool ultima = !proxima || !mesmoBloco(*f, *proxima);
    r.push_back({.tipo = LinhaConversa::Tipo::fala, .fala = f, .minha = minha, .primeira = primeira, .ultima = ultima, .chave = chave});
  }
  return r;
}

QWidget* ConversaSlim::_criar(const LinhaConversa& l) {
  const TemaChatSlim& t = *_params.tema;
  const TextosChatSlim& tx = *_params.textos;
  QWidget* w = nullptr;
  // Bubble widths follow the screen width given in the parameters, or the window's when that is
  // zero or less, and not the viewport's.
  const double largura = _params.larguraTela > 0 ? _params.larguraTela : window()->width();
  switch (l.tipo) {
    case LinhaConversa::Tipo::dia: w = new _SeparadorDeDia(l.fala->criadoEm, t, tx, viewport()); break;
    case LinhaConversa::Tipo::novas: w = new SeparadorDeNovas(t, tx.novasMensagens, viewport()); break;
    case LinhaConversa::Tipo::sistema:
      w = new FalaDeSistema(l.fala, t, tx, _params.traduzir, std::max(100, viewport()->width() - 44), viewport());
      break;
    case LinhaConversa::Tipo::fala: w = linhaDaFala(l, _params, conversa::larguraMaxBalao(largura), viewport()); break;
  }
  w->setObjectName(l.chave);
  w->setProperty("chatSlimLinha", true);
  return w;
}

int ConversaSlim::_maximo() const { return verticalScrollBar()->maximum(); }

// Works in two passes: the first makes and measures rows near the view and yields the total
// height, the second places them once the scroll range is known. It may be called at any time; a
// call made while one is running returns at once.
void ConversaSlim::dispor() {
  // Changing the range or value below reaches scrollContentsBy, which calls dispor again. The flag
  // stops that recursion, so each way out from here on has to clear it.
  if (_dispondo) return;
  _dispondo = true;
  const int largura = viewport()->width();
  const int alto = viewport()->height();
  const int topo = verticalScrollBar()->value();
  // Rows are prepared one view height beyond both edges, and at least 200 px: a 600 px view covers
  // 600 above and 600 below.
  const int margem = std::max(200, alto);
  if (largura < 40) {
    // Not laid out yet: rows are made once the view has a width.
    _dispondo = false;
    return;
  }
  // Make and measure the rows that come into view; heights above the view may still be
  // estimates, which the corrections at the end absorb.
  int y = 0;
  for (std::size_t i = 0; i < _linhas.size(); ++i) {
    const int h = _alturas[i];
    const bool visivel = y + h >= topo - margem && y <= topo + alto + margem;
    const LinhaConversa& l = _linhas[i];
    QWidget* w = _widgets.value(l.chave);
    if (visivel) {
      // `_feitas` holds the row as it was when its widget was built; a difference means the widget
      // shows an old state.
      if (w && !(_feitas.value(l.chave) == l)) {
        // The row changed (a new state of the message, or its block): made again, keeping a
        // translation that the reader switched to the original.
        const auto* antigo = w->findChild<TextoDaFala*>();
        const bool original = antigo && antigo->traduzivel() && !antigo->mostrandoTraducao();
        // Deleted later and not at once, since this may run inside an event of that very widget.
        // Hiding it keeps the old row off the screen until then.
        w->deleteLater();
        w->hide();
        w = _criar(l);
        if (original)
          if (auto* novo = w->findChild<TextoDaFala*>()) novo->alternar();
        _widgets.insert(l.chave, w);
        _feitas.insert(l.chave, l);
      } else if (!w) {
        w = _criar(l);
        _widgets.insert(l.chave, w);
        _feitas.insert(l.chave, l);
      }
      const int medida = w->hasHeightForWidth() ? w->heightForWidth(largura) : w->sizeHint().height();
      // Kept at 1 or more so that a row can't vanish from the running total.
      _alturas[i] = std::max(1, medida > 0 ? medida : w->sizeHint().height());
    }
    y += _alturas[i];
  }
  const int total = y;
  verticalScrollBar()->setPageStep(alto);
  verticalScrollBar()->setSingleStep(24);
  // A shorter range can pull the value back: with a total of 1000 and a view of 600 the maximum is
  // 400, and a value of 450 becomes 400. That is why the value is read again before rows are
  // placed.
  verticalScrollBar()->setRange(0, std::max(0, total - alto));
  const int agora = verticalScrollBar()->value();
  // Positions are summed up anew, because the measured heights may have moved the rows found in
  // the first pass.
  y = 0;
  QSet<QString> presentes;
  for (std::size_t i = 0; i < _linhas.size(); ++i) {
    const LinhaConversa& l = _linhas[i];
    presentes.insert(l.chave);
    QWidget* w = _widgets.value(l.chave);
    const int h = _alturas[i];
    if (w) {
      const bool visivel = y + h >= agora - margem && y <= agora + alto + margem;
      if (visivel) {
        // The viewport's pixels aren't shifted by scrolling; a row's place comes from its offset
        // minus the scroll value.
        w->setGeometry(0, y - agora, largura, h);
        w->show();
      } else {
        w->hide();
      }
    }
    y += h;
  }
  // Rows no longer listed (a blocked author's, a trimmed old one) go.
  for (auto it = _widgets.begin(); it != _widgets.end();) {
    if (!presentes.contains(it.key())) {
      it.value()->deleteLater();
      it.value()->hide();
      _feitas.remove(it.key());
      // erase returns the next entry, so the iterator moves forward in the other branch alone.
      it = _widgets.erase(it);
    } else {
      ++it;
    }
  }
  // A resize changes where the pill belongs, so it is placed again after the rows.
  _mostrarPilula();
  _dispondo = false;
}

void ConversaSlim::_mostrarPilula() {
  if (_abaixo <= 0) {
    _pilula->hide();
    return;
  }
  _pilula->definirRotulo(_params.textos->novasAbaixo(_abaixo));
  const QSize s = _pilula->sizeHint();
  const QRect v = viewport()->geometry();
  // Sets the box 8 px above the viewport's lower edge. QRect::bottom() is one less than that edge,
  // hence the +1, and the +7 makes up for the shadow space under the box. With the viewport from 0
  // to 600 and a 36 px pill, the top is 563 and the box ends at 592.
  _pilula->setGeometry(v.left() + (v.width() - s.width()) / 2, v.bottom() + 1 - 8 - s.height() + 7, s.width(), s.height());
  _pilula->show();
  _pilula->raise();
}

void ConversaSlim::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  dispor();
}

// The distances aren't needed, as dispor reads the scroll value itself.
void ConversaSlim::scrollContentsBy(int, int) { dispor(); }

bool ConversaSlim::viewportEvent(QEvent* e) {
  // Qt posts this when the size hint of a visible child changes, for instance after a switched
  // translation gave a bubble another height; the rows then have to be measured again.
  if (e->type() == QEvent::LayoutRequest) dispor();
  return QAbstractScrollArea::viewportEvent(e);
}

void ConversaSlim::wheelEvent(QWheelEvent* e) {
  // Pulling past the top asks for a refresh.
  if (e->angleDelta().y() > 0 && verticalScrollBar()->value() == 0 && _params.aoAtualizar && !_atualizando) {
    // The flag stays up for 600 ms, so the many wheel events of one movement ask for a single
    // refresh in that time.
    _atualizando = true;
    _params.aoAtualizar();
    QTimer::singleShot(600, this, [this] { _atualizando = false; });
  }
  QAbstractScrollArea::wheelEvent(e);
}

// Being within `folgaFim` of the maximum counts as the end. Reaching it clears the count of
// messages below, and with it the pill.
void ConversaSlim::_aoRolar() {
  const bool noFimAgora = verticalScrollBar()->value() >= _maximo() - conversa::folgaFim;
  if (noFimAgora != _noFim || (noFimAgora && _abaixo > 0)) {
    _noFim = noFimAgora;
    if (noFimAgora) _abaixo = 0;
    _mostrarPilula();
  }
}

bool ConversaSlim::animando() const { return _animacao && _animacao->state() == QAbstractAnimation::Running; }

void ConversaSlim::atualizar(ListaFalas falas) {
  // Read before the list is replaced further down. The list has to be ordered by id and its last
  // entry must not be null; 0 stands for an empty list.
  const std::int64_t ultimoAntigo = _params.falas.empty() ? 0 : _params.falas.back()->id;
  int chegadas = 0;
  bool minhaChegou = false;
  for (const auto& f : falas) {
    // Ids above the old last one count as arrivals: after 40, a list ending in 41, 42, 43 brings
    // three. A changed state of an older message, or older history, counts none.
    if (!f || f->id <= ultimoAntigo) continue;
    ++chegadas;
    if (!f->sistema && _params.meuId && f->autor.id == *_params.meuId) minhaChegou = true;
  }
  _params.falas = std::move(falas);
  _linhas = _montar(_params.falas, _params.meuId, _params.marcaLida);
  std::vector<int> alturas;
  alturas.reserve(_linhas.size());
  for (const auto& l : _linhas) {
    // A known row keeps its measured height until it is measured again.
    int h = alturaEstimada(l);
    // Holds for rows that have a widget and are unchanged; the others start from the estimate
    // again.
    if (const QWidget* w = _widgets.value(l.chave); w && _feitas.value(l.chave) == l) h = w->height() > 0 ? w->height() : h;
    alturas.push_back(h);
  }
  // Has to match the new `_linhas` index by index before dispor runs.
  _alturas = std::move(alturas);
  dispor();
  if (chegadas == 0) return;
  // A reader further up isn't moved: the arrivals go on the pill's count. An own message among
  // them, or the first filling of an empty list, scrolls to the end instead.
  if (!_noFim && !minhaChegou && ultimoAntigo != 0) {
    _abaixo += chegadas;
    _mostrarPilula();
    return;
  }
  // The first filling jumps without animation; later arrivals scroll smoothly.
  _irParaOFim(ultimoAntigo != 0);
}

void ConversaSlim::_irParaOFim(bool animado) {
  // Deferred to the next turn of the event loop, which lets pending layout settle and lets the
  // constructor finish before dispor runs.
  QTimer::singleShot(0, this, [this, animado] {
    dispor();
    const bool mover = !animacoes::desligadas() && animado;
    _ultimoAnimado = animado;
    if (mover) {
      if (!_animacao) {
        _animacao = new QVariantAnimation(this);
        _animacao->setDuration(240);
        _animacao->setEasingCurve(QEasingCurve::OutCubic);
        connect(_animacao, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { verticalScrollBar()->setValue(v.toInt()); });
        // Rows measured during the scroll can move the maximum away from the end value fixed at
        // the start, so the rest is closed afterwards.
        connect(_animacao, &QVariantAnimation::finished, this, [this] { _encostarNoFim(4); });
      }
      // A running scroll is cut short, and the new one starts from where the view stands now.
      _animacao->stop();
      _animacao->setStartValue(verticalScrollBar()->value());
      _animacao->setEndValue(_maximo());
      _animacao->start();
    } else {
      verticalScrollBar()->setValue(_maximo());
      QTimer::singleShot(0, this, [this] { _encostarNoFim(4); });
    }
    // Cleared at once, so the pill goes away as the scroll begins and not when it arrives.
    if (_abaixo != 0 || !_noFim) {
      _abaixo = 0;
      _noFim = true;
      _mostrarPilula();
    }
  });
}

// Each move to the end can bring estimated rows into view, whose measuring shifts the maximum
// again. It therefore repeats, one event loop turn apart, until the value is within 1 px of the
// end or the attempts run out.
void ConversaSlim::_encostarNoFim(int tentativas) {
  if (tentativas <= 0) return;
  dispor();
  if (verticalScrollBar()->value() >= _maximo() - 1) return;
  verticalScrollBar()->setValue(_maximo());
  QTimer::singleShot(0, this, [this, tentativas] { _encostarNoFim(tentativas - 1); });
}
