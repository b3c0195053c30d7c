// A compact card on how to play one hero, from the advice the game data builds for it: the
// lane, the skill combo, a plan for the three phases of a match, strengths and weaknesses, tips
// and, optionally, the six recommended items. No state and no actions.
//
//   layout->addWidget(new GuiaDoHeroi(herois::heroiPorId("aegis"), true, jogo.lingua));
#pragma once

#include "dados/herois.hpp"
#include "ui/kit/fluxo.hpp"

#include <QString>
#include <QWidget>

#include <vector>

// A wrapping row layout: items left to right, onto a new line when the width runs out, each
// line's items centred vertically when `centrar`; an item is as tall as its width wants, and the
// row asks only for its largest item minimum.
class LayoutFluxo final : public FluxoVorane {
public:
  LayoutFluxo(int espacoH, int espacoV, bool centrar = false, QWidget* pai = nullptr);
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
