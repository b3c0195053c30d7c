// The expression portrait: one cell of a hero's expression sheet (3 columns by 2 rows of square
// cells), drawn over the whole element. The element never loads the sheet: its caller shows it
// only once the sheet is in the match image cache; without it the hero's icon covers the space.
//
//   auto* vivo = new RetratoVivo("aegis", 4, skin, badge);
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

class ImagemArte;

class RetratoVivo final : public QWidget {
  Q_OBJECT

public:
  RetratoVivo(QString heroi, int expressao, int skin, QWidget* pai = nullptr);

  const QString heroi;
  const int expressao, skin;

  // The source cell of an expression (clamped to 0..5) in a sheet `largura` pixels wide.
  static QRectF celula(int expressao, int largura);
  // The sheet from the match cache, or a null image (missing, or under 5 px on a side).
  QImage folha() const;
  // The hero icon shown instead (null while the sheet is shown).
  ImagemArte* icone() const { return _icone; }

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  ImagemArte* _icone = nullptr;
};
