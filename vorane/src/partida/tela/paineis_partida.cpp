// The match overlay panels' shared pieces (see paineis_partida.hpp).
#include "src/partida/tela/paineis_partida.hpp"

#include "ui/kit/tema.hpp"

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPalette>

QLabel* paineis_partida::rotulo(const QString& texto, double tamanho, QRgb cor, int peso, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  // Plain text, so a string with markup characters is shown as written.
  l->setTextFormat(Qt::PlainText);
  l->setFont(tema::fonte(tamanho, peso));
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, QColor::fromRgba(cor));
  l->setPalette(pal);
  return l;
}

void paineis_partida::pintarFundo(QPainter& p, const QRect& tela, const QRect& painel, double veu, double opacidade) {
  p.setRenderHint(QPainter::Antialiasing);
  // The veil's alpha is cut to a whole step of 1/255: 0.5 gives 127.5, then 127, so about 0.498.
  p.fillRect(tela, tema::cor(tema::cores::preto, static_cast<int>(veu * 255) / 255.0));
  QColor fundo = QColor::fromRgba(tema::cores::superficie);
  fundo.setAlphaF(opacidade);
  p.setBrush(fundo);
  p.setPen(QPen(QColor::fromRgba(tema::cores::borda), 1));
  // A pen is centred on its path, so moving each edge in by half a unit keeps the 1-wide border
  // inside `painel`.
  p.drawRoundedRect(QRectF(painel).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
