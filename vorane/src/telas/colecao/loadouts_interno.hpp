// Pieces the loadouts screen's files share: a painted box, a scroll area as tall as
// its content, and the slot drawing.
#pragma once

#include "src/l10n/utf8.hpp"

#include "ui/kit/controles.hpp"

#include <QColor>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>
#include <string_view>

namespace loadouts_interno {

// The first character of a name (the fallback label of square icons).
QString primeira(const QString& nome);

// A widget that paints with a function.
class Pintado : public QWidget {
public:
  explicit Pintado(std::function<void(QPainter&, QSizeF)> f, QWidget* pai = nullptr) : QWidget(pai), _f(std::move(f)) {}

protected:
  void paintEvent(QPaintEvent*) override;

private:
  std::function<void(QPainter&, QSizeF)> _f;
};

// A vertical scroll area that asks for its content's height (a list as tall as its rows that
// scrolls only when the space is shorter).
class RolagemAjustada : public QScrollArea {
public:
  QSize sizeHint() const override;
};

// A picker panel's content: its header over a list as tall as its rows. It asks for the panel's
// whole width, so row subtitles are not cut short while the screen has room.
class PainelSeletor final : public QWidget {
public:
  PainelSeletor(const QString& titulo, QWidget* lista, int largura);
  QSize sizeHint() const override;

private:
  int _largura;
};

// A tap target whose content fills it (instead of being centred).
ToqueVorane* toqueCheio(QWidget* filho, ParamsToque params);
QScrollArea* rolagemVertical(QWidget* conteudo);
// An empty slot: fill `fundo` at 60 %, border `borda`, with the glyph `mais` when asked.
QWidget* vagaVazia(double lado, bool comMais);

}  // namespace loadouts_interno
