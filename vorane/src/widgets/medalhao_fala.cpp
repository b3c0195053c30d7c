/*
 * Shows one cell of a hero's expression sheet by moving the whole sheet behind the medallion's
 * bounds. definirExpressao picks the cell and either jumps or starts _deslize, whose steps update
 * _posicao, and _posicionar turns that into widget geometry. A resize recomputes the position,
 * since offsets are multiples of the width.
 */
#include "src/widgets/medalhao_fala.hpp"

#include "src/arte/arte.hpp"
#include "ui/kit/arte_elementos.hpp"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include <algorithm>

namespace {

// An id that fails the check is not put into the path; a fixed folder name takes its place.
QString caminhoFolha(const QString& heroi) {
  return Arte::idValido(heroi) ? QStringLiteral("assets/art/herois/") + heroi + QStringLiteral("/expressoes.webp")
                               : QStringLiteral("assets/art/herois/_invalido_/expressoes.webp");
}

// The frame, drawn over the face.
class _Borda final : public QWidget {
public:
  explicit _Borda(QColor cor, QWidget* pai) : QWidget(pai), _cor(std::move(cor)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(_cor, 2.0));
    p.setBrush(Qt::NoBrush);
    // A 2-unit pen is centred on its line, so insetting by 1 keeps the whole stroke inside the
    // widget.
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }

private:
  QColor _cor;
};

}  // namespace

MedalhaoFala::MedalhaoFala(QString heroi_, int expressao_, QColor cor_, QWidget* pai)
    : QWidget(pai), heroi(std::move(heroi_)), cor(std::move(cor_)), _expressao(expressao_) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const QString folha = caminhoFolha(heroi);
  _semFolha = !Arte::existe(folha);
  // The icon stands in for a missing sheet, the hero's letter on its colour for a missing icon.
  auto* reserva = new ReservaHeroi(heroi);
  reserva->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* icone = new ImagemArte({.caminho = Arte::icone(heroi), .reserva = reserva, .ajuste = AjusteArte::cobrir});
  // Without a sheet the icon itself becomes _folha and fills the medallion; otherwise it is nested
  // as the sheet's fallback.
  if (_semFolha) {
    _folha = icone;
  } else {
    _folha = new ImagemArte({.caminho = folha, .reserva = icone, .ajuste = AjusteArte::cobrir});
  }
  _folha->setParent(this);
  _folha->setAttribute(Qt::WA_TransparentForMouseEvents);
  _borda = new _Borda(cor, this);
  auto* brilho = new QGraphicsDropShadowEffect(this);
  brilho->setOffset(0, 0);
  brilho->setBlurRadius(10);
  // The glow has 40% of the colour's own alpha: 255 becomes 102.
  brilho->setColor(QColor(cor.red(), cor.green(), cor.blue(), static_cast<int>(0.4 * cor.alpha())));
  setGraphicsEffect(brilho);
  _deslize.setDuration(deslizeMs);
  _deslize.setEasingCurve(QEasingCurve::Linear);
  connect(&_deslize, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    _posicao = v.toPointF();
    _posicionar();
  });
}

int MedalhaoFala::celula(int expressao) { return std::clamp(expressao, 0, 5); }

QPointF MedalhaoFala::posicaoCelula(int c, double w) {
  c = celula(c);
  // Cell 4 at width 72 is column 1, row 1, so the sheet stands at (-72, -72).
  return {-(c % 3) * w, -(c / 3) * w};
}

void MedalhaoFala::definirExpressao(int expressao) {
  // Taken before the overwrite, and compared as cells, so 5 and 8 count as the same expression.
  const int antes = celula(_expressao);
  _expressao = expressao;
  const QPointF alvo = posicaoCelula(expressao, width());
  // A running slide is not left alone even for the same cell, but restarted from where it stands.
  if (celula(expressao) == antes && _deslize.state() != QAbstractAnimation::Running) return;
  _deslize.stop();
  if (!isVisible() || _semFolha) {
    _posicao = alvo;
    _posicionar();
    return;
  }
  // Starting from the current position lets an interrupted slide go on without a jump.
  _deslize.setStartValue(_posicao);
  _deslize.setEndValue(alvo);
  _deslize.start();
}

void MedalhaoFala::_posicionar() {
  const double w = width();
  if (_semFolha) _folha->setGeometry(rect());
  else _folha->setGeometry(QRectF(_posicao, QSizeF(3 * w, 2 * w)).toRect());
  _borda->setGeometry(rect());
  // Keeps the frame above the face.
  _borda->raise();
}

void MedalhaoFala::resizeEvent(QResizeEvent*) {
  // A new size places the sheet at the cell at once (a slide in progress ends where it aims).
  if (_deslize.state() == QAbstractAnimation::Running) _deslize.stop();
  _posicao = posicaoCelula(_expressao, width());
  _posicionar();
}

void MedalhaoFala::paintEvent(QPaintEvent*) {
  // Under the face: the fill, so that a face still loading never shows the screen through.
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(tema::cores::superficie));
}
