// The speaker's framed face: one of six expression cells of a hero's sheet
// ("assets/art/herois/<heroi>/expressoes.webp", 3 columns by 2 rows) inside a frame in the
// speaker's colour with a soft glow. A new expression on a medallion that is already shown
// slides the sheet to the new cell in 160 ms; a new medallion shows its cell at once.
//
//   auto* m = new MedalhaoFala("mirel", 1, Arte::corHeroi("mirel"));
//   m->setFixedSize(72, 72);
//   m->definirExpressao(4);   // slides to the middle of the bottom row
//
// Without a sheet the hero's icon fills the frame; without an icon too, the hero's letter on its colour.
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

class ImagemArte;

class MedalhaoFala final : public QWidget {
  Q_OBJECT

public:
  static constexpr int deslizeMs = 160;

  MedalhaoFala(QString heroi, int expressao, QColor cor, QWidget* pai = nullptr);

  const QString heroi;
  const QColor cor;
  int expressao() const { return _expressao; }
  // Another expression: slides when the medallion is on screen, else jumps.
  void definirExpressao(int expressao);

  // The cell shown for an expression (clamped into 0..5).
  static int celula(int expressao);
  // Where the sheet's top-left corner stands for a cell at width `w`.
  static QPointF posicaoCelula(int celula, double w);
  // The sheet as laid out now (its top-left corner inside the medallion), and its element.
  QPointF posicaoFolha() const { return _posicao; }
  ImagemArte* folha() const { return _folha; }
  // True when the sheet is missing and the icon (or the letter) stands in its place.
  bool semFolha() const { return _semFolha; }

protected:
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;

private:
  void _posicionar();

  int _expressao;
  bool _semFolha = false;
  ImagemArte* _folha = nullptr;
  QWidget* _borda = nullptr;
  QPointF _posicao;
  QVariantAnimation _deslize;
};
