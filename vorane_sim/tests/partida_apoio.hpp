// Small helpers shared by the match tests: rosters and matches built in one line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dados/arenas.hpp"
#include "partida.hpp"

namespace apoio {

// The rule switches of a match, all off unless set.
struct Regras {
  bool r191 = false;
  bool r200 = false;
  bool r205 = false;
  bool taticas = false;
  bool arvore = false;
  OpcoesPartida opcoes = {};
};

inline Regras todas() { return {true, true, true, true, true, {}}; }

// `time0` players on team 0 and `time1` on team 1, slots numbered from 0 in that order, heroes
// taken from the table.
inline std::vector<JogadorCfg> roster(int time0, int time1, bool bots = false) {
  std::vector<JogadorCfg> r;
  int slot = 0;
  for (int t = 0; t < 2; ++t) {
    for (int i = 0; i < (t == 0 ? time0 : time1); ++i) {
      JogadorCfg j;
      j.slot = slot;
      j.time = t;
      j.nome = std::to_string(slot);
      j.nome.insert(0, 1, 'j');
      j.heroi = std::string(herois::tabelaHerois[static_cast<size_t>(slot * 3 % 50)].id);
      j.bot = bots;
      r.push_back(j);
      ++slot;
    }
  }
  return r;
}

inline std::unique_ptr<Partida> partida(const std::string& modo, const std::vector<JogadorCfg>& jogadores,
                                        Regras regras = {}, int64_t seed = 1, Balanceamento bal = {}) {
  const ModoDef& m = arenas::modoPorId(modo);
  return std::make_unique<Partida>(arenas::arenaPorId(m.arena), regras.arvore, bal, jogadores, modo, regras.r191,
                                   regras.r200, regras.r205, seed, regras.taticas, regras.opcoes);
}

// A match of the mode with its own team size.
inline std::unique_ptr<Partida> partida(const std::string& modo, Regras regras = {}, int64_t seed = 1) {
  const int n = arenas::modoPorId(modo).porTime;
  return partida(modo, roster(n, n), regras, seed);
}

// No wave and no camp appears from now on.
inline void semOndasNemAcampamentos(Partida& p) {
  p.proximaOnda = 1e9;
  for (Acampamento& a : p.acampamentos) a.renasceEm = 1e9;
}

// A vale match at 5:00 with no waves or camps and its two heroes parked far from everything, seen
// by both teams: tests place units by hand and call their step routines directly.
inline std::unique_ptr<Partida> partidaAfastada(Regras regras = {}) {
  auto p = partida("classica", roster(1, 1), regras);
  p->tempo = 300;
  semOndasNemAcampamentos(*p);
  for (Heroi* h : p->herois) {
    h->x = 100;
    h->y = 100 + 3000.0 * h->time;
    h->visivelPor = {true, true};
  }
  return p;
}

// A creep of the middle lane at (x, y), seen by both teams.
inline Tropa& tropaVista(Partida& p, int time, double x, double y, int tipo = 1) {
  Tropa& t = p._criarTropa(tipo, time, "meio", {}, x, y);
  t.visivelPor = {true, true};
  return t;
}

inline void passos(Partida& p, int n) {
  for (int i = 0; i < n; ++i) p.passo();
}

}  // namespace apoio
