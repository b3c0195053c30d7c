// The store-migration strip beside the update banner in the lobby's top banner row. Its hidden
// flag starts set and nothing in this desktop client clears it, so it always takes no space and
// draws nothing; it keeps the arguments the lobby passes.
//
//   layout->addWidget(new FaixaMigrarParaPlay(jogo, false));
#pragma once

#include <QSize>
#include <QWidget>

class Jogo;

class FaixaMigrarParaPlay final : public QWidget {
  Q_OBJECT
public:
  FaixaMigrarParaPlay(Jogo& jogo, bool compacta, QWidget* pai = nullptr);
  Jogo& jogo;
  const bool compacta;
  QSize sizeHint() const override { return {0, 0}; }
};
