// The kit's scroll area: transparent over the screen (no fill of its own, nor of its viewport
// or its content, whichever order the content is set in), the app's themed scroll bars, and as
// long as its content wants in the scrolling direction, so that it scrolls only when the space
// given is shorter than the content.
//
//   auto* area = new RolagemVorane(conteudo);                    // vertical
//   auto* faixa = new RolagemVorane(fileira, Qt::Horizontal);    // a strip that scrolls sideways
#pragma once

#include <QScrollArea>

class RolagemVorane : public QScrollArea {
  Q_OBJECT
public:
  explicit RolagemVorane(QWidget* conteudo = nullptr, Qt::Orientation sentido = Qt::Vertical, QWidget* pai = nullptr);

  // Replaces the content (the previous one is deleted), transparent like the area.
  void definirConteudo(QWidget* conteudo);
  Qt::Orientation sentido() const { return _sentido; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return _sentido == Qt::Vertical; }
  int heightForWidth(int largura) const override;

protected:
  bool event(QEvent* e) override;

private:
  Qt::Orientation _sentido;
};
