// A compact card on how to play one hero, from the advice the game data builds for it: the
// lane, the skill combo, a plan for the three phases of a match, strengths and weaknesses, tips
// and, optionally, the six recommended items. No state and no actions.
//
//   layout->addWidget(new GuiaDoHeroi(herois::heroiPorId("aegis"), true, jogo.lingua));
#pragma once

#include "dados/herois.hpp"

#include <QLayout>
#include <QString>
#include <QWidget>

#include <vector>

// A wrapping row layout: items left to right, onto a new line when the width runs out, each
// line's items centred vertically when `centrar`.
class LayoutFluxo final : public QLayout {
public:
  LayoutFluxo(int espacoH, int espacoV, bool centrar = false, QWidget* pai = nullptr);
  ~LayoutFluxo() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(_itens.size()); }
  QLayoutItem* itemAt(int i) const override;
  QLayoutItem* takeAt(int i) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override;
  Qt::Orientations expandingDirections() const override { return {}; }
  void setGeometry(const QRect& r) override;

private:
  int _dispor(const QRect& r, bool aplicar) const;
  std::vector<QLayoutItem*> _itens;
  int _h, _v;
  bool _centrar;
};

class GuiaDoHeroi final : public QWidget {
  Q_OBJECT
public:
  GuiaDoHeroi(const HeroiDef& def, bool mostrarBuild, const QString& lingua, QWidget* pai = nullptr);

  const HeroiDef& def;
  const bool mostrarBuild;
  // The skill keys of the combo chips shown, in order, and how many arrows stand between them.
  const std::vector<QString>& combo() const { return _combo; }
  int setas() const { return _setas; }
  // The headings shown, in order (as written, upper case).
  std::vector<QString> titulos() const;
  // The item ids of the build row (empty without it).
  const std::vector<QString>& itens() const { return _itens; }

private:
  std::vector<QString> _combo;
  std::vector<QString> _itens;
  int _setas = 0;
};
