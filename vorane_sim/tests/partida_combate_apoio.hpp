// A fixture shared by the damage, hit and movement tests: a match of chosen heroes standing apart in the
// middle of the arena, with no resonance or talent, and helpers to find heroes and effects.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "partida.hpp"
#include "partida_apoio.hpp"

namespace apoio {

inline const RessonanciaDef kRessonanciaNeutra{.id = "neutra"};

// The first hero of the table that satisfies the condition.
inline std::string heroiQue(const std::function<bool(const HeroiDef&)>& condicao) {
  for (const HeroiDef& d : herois::tabelaHerois)
    if (condicao(d)) return std::string(d.id);
  return "aegis";
}

// Where the heroes stand: team 1 `afastamento` to the right of team 0, hero i `passo` below hero
// i - 1; `semDefesas` zeroes armour and resistance.
struct Disposicao {
  double afastamento = 300;
  double passo = 150;
  bool semDefesas = false;
};

struct Arena {
  std::unique_ptr<Partida> p;

  explicit Arena(std::vector<std::string> time0, std::vector<std::string> time1, Regras regras = {},
                 Disposicao d = {}) {
    std::vector<JogadorCfg> r = roster(static_cast<int>(time0.size()), static_cast<int>(time1.size()));
    for (size_t i = 0; i < r.size(); ++i) r[i].heroi = i < time0.size() ? time0[i] : time1[i - time0.size()];
    p = partida("classica", r, regras);
    p->tempo = 300;
    for (size_t i = 0; i < p->herois.size(); ++i) {
      Heroi& h = *p->herois[i];
      h.ressonancia = &kRessonanciaNeutra;
      h.talento = "";
      h.x = p->arena.largura / 2 + (h.time == 0 ? 0 : d.afastamento);
      h.y = p->arena.altura / 2 + d.passo * static_cast<double>(i);
      p->_stats(h);
      h.vida = h.vidaMax;
      if (d.semDefesas) h.armadura = h.resistencia = 0;
      h.visivelPor = {true, true};
    }
    p->fx.clear();
  }
  Heroi& h(size_t i) { return *p->herois[i]; }
  std::vector<const Fx*> fx(std::string_view tipo) const {
    std::vector<const Fx*> r;
    for (const Fx& f : p->fx)
      if (f.tipo == tipo) r.push_back(&f);
    return r;
  }
  // A creep of the team at the point, in the unit list and visible to both teams.
  Tropa& tropa(int time, double x, double y, double vida = 5000) {
    Tropa& t = p->_criar<Tropa>(p->novoId(), 1, time, "meio", std::vector<double>{}, x, y, 20.0);
    t.vida = t.vidaMax = vida;
    t.visivelPor = {true, true};
    p->unidades.push_back(&t);
    return t;
  }
  // Advances match time by one step without running the step loop.
  void avancar() { p->tempo += Partida::kPasso; }
};

}  // namespace apoio
