/*
 * Draws one cell of the expression sheet across the widget, or shows the hero icon. The choice
 * falls once, in the constructor: a sheet that arrives later doesn't replace the icon.
 */
#include "src/partida/tela/retrato_vivo.hpp"

#include "src/partida/mundo/arte_partida.hpp"
#include "ui/kit/arte_elementos.hpp"

#include <QPainter>

#include <algorithm>

RetratoVivo::RetratoVivo(QString heroi_, int expressao_, int skin_, QWidget* pai)
    : QWidget(pai), heroi(std::move(heroi_)), expressao(expressao_), skin(skin_) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (folha().isNull()) _icone = new ImagemArte({.caminho = ArtePartida::iconeHeroi(heroi), .ajuste = AjusteArte::cobrir}, this);
}

QRectF RetratoVivo::celula(int n, int largura) {
  n = std::clamp(n, 0, 5);
  // Rows use a third of the width too: in a 300 px wide sheet expression 4 is column 1, row 1, at
  // (100, 100).
  const double c = largura / 3.0;
  return {(n % 3) * c, (n / 3) * c, c, c};
}

QImage RetratoVivo::folha() const {
  const std::optional<QImage> img = ArtePartida::img(ArtePartida::expressoes(heroi, skin));
  if (!img || img->width() < 5 || img->height() < 5) return {};
  return *img;
}

void RetratoVivo::resizeEvent(QResizeEvent*) {
  if (_icone) _icone->setGeometry(rect());
}

void RetratoVivo::paintEvent(QPaintEvent*) {
  if (_icone) return;
  const QImage f = folha();
  if (f.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(rect()), f, celula(expressao, f.width()));
}
