// The unit grid of the unit pass: the tower, creep-target and creep-push searches find through
// it exactly what the walk of their whole lists finds, ties included (the first unit of the list
// wins), with units on square borders, outside the grid or at no number at all, and after a unit
// moves to another square.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "partida.hpp"
#include "partida_apoio.hpp"

namespace {

// The match of apoio::partidaAfastada; creeps are placed by hand.
struct CampoGrade {
  std::unique_ptr<Partida> p;
  CampoGrade() : p(apoio::partidaAfastada()) {}
  Tropa& tropa(int time, double x, double y) { return apoio::tropaVista(*p, time, x, y); }
  Torre& torreDoMeio(int time) {
    for (Torre* t : p->torres)
      if (t->time == time && t->rota == "meio" && t->nivel == 0) return *t;
    throw std::runtime_error("no tower");
  }
  // The lists and the grid as the unit pass has them.
  void arquivar() {
    p->_indexarUnidades();
    p->_montarGradeUnidades();
    ASSERT_TRUE(p->gradeValida);
  }
  void arquivarDeNovo(const Unidade& u) {
    for (size_t i = 0; i < p->unidades.size(); ++i)
      if (p->unidades[i] == &u) p->_arquivarDeNovo(i);
  }
  std::vector<Tropa*> tropas() const {
    std::vector<Tropa*> r;
    for (Unidade* u : p->unidades)
      if (Tropa* t = u->comoTropa()) r.push_back(t);
    return r;
  }
  // Every creep's target and push, and every tower's target, through the grid and through the
  // whole lists.
  void buscasIguais(const std::string& caso) {
    arquivar();
    for (Tropa* t : tropas()) {
      p->gradeValida = true;
      Unidade* pelaGrade = p->_alvoTropa(*t);
      p->gradeValida = false;
      EXPECT_EQ(pelaGrade, p->_alvoTropa(*t)) << caso << ": target of creep " << t->id;

      const double x = t->x, y = t->y;
      p->gradeValida = true;
      p->_moverTropa(*t, 0.5, -0.25);
      const double gx = t->x, gy = t->y;
      t->x = x;
      t->y = y;
      p->gradeValida = false;
      p->_moverTropa(*t, 0.5, -0.25);
      EXPECT_EQ(std::memcmp(&gx, &t->x, sizeof gx), 0) << caso << ": push of creep " << t->id;
      EXPECT_EQ(std::memcmp(&gy, &t->y, sizeof gy), 0) << caso << ": push of creep " << t->id;
      t->x = x;
      t->y = y;
    }
    for (Torre* torre : p->torres) {
      torre->proximoAtaque = 1e9;  // choose only, never shoot
      torre->alvo = nullptr;
      p->gradeValida = true;
      p->_torre(*torre);
      Unidade* pelaGrade = torre->alvo;
      torre->alvo = nullptr;
      p->gradeValida = false;
      p->_torre(*torre);
      EXPECT_EQ(pelaGrade, torre->alvo) << caso << ": target of tower " << torre->id;
      torre->alvo = nullptr;
    }
    p->gradeValida = true;
  }
};

TEST(GradeUnidades, BuscasComoAVarreduraDaLista) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Posto {
    int time;
    double dx, dy;  // from (3600, 2000), a corner of four 400-unit squares
  };
  struct Caso {
    std::string nome;
    std::vector<Posto> postos;
  };
  const std::vector<Caso> casos = {
      // Four enemies 300 away (the same squared distance) in four squares, made against the
      // squares' order: the first made is the target.
      {"ties", {{0, 0, 0}, {1, 300, 0}, {1, -300, 0}, {1, 0, 300}, {1, 0, -300}, {1, 300, 300}}},
      // Creeps overlapping across the corner: the pushes add up in list order.
      {"overlaps", {{0, 2, 2}, {1, 10, -9}, {0, -12, 11}, {1, -3, -15}, {0, 15, 14}, {1, 1, 1}}},
      // Right at the reach: 640 away along an axis, and just past it.
      {"reach", {{0, 0, 0}, {1, 640, 0}, {1, 0, -640}, {1, -640.001, 0}, {1, 0, 700}}},
      // Outside the grid and at no number: a NaN enemy passes the creep's range test and, made
      // first, is the target.
      {"outside", {{1, nan, 0}, {0, 0, 0}, {1, -4000, 0}, {1, 0, 1e8}, {0, 300, 0}, {1, 200, 0}}},
  };
  for (const Caso& c : casos) {
    CampoGrade campo;
    for (const Posto& p : c.postos) campo.tropa(p.time, 3600 + p.dx, 2000 + p.dy);
    campo.buscasIguais(c.nome);
  }
  // The ties resolve to the first made, as the walk of the list does.
  CampoGrade campo;
  Tropa& minha = campo.tropa(0, 3600, 2000);
  Tropa& primeira = campo.tropa(1, 3900, 2000);
  campo.tropa(1, 3300, 2000);
  campo.arquivar();
  EXPECT_EQ(campo.p->_alvoTropa(minha), &primeira);
}

TEST(GradeUnidades, TorreEscolheComoAVarreduraDaLista) {
  CampoGrade campo;
  // Enemies of a team-1 tower at the same distance on three sides, in different squares; then
  // one exactly at its range plus its radius (still in range) and one just past it.
  Torre& torre = campo.torreDoMeio(1);
  const double alcance = torre.alcance;
  const double raio = campo.tropa(0, torre.x + 500, torre.y).raio;
  campo.tropa(0, torre.x - 500, torre.y);
  campo.tropa(0, torre.x, torre.y + 500);
  campo.buscasIguais("tower ties");
  EXPECT_EQ(torre.alvo, nullptr);
  for (Tropa* t : campo.tropas()) t->vivo = false;
  // The tower moved so that a square border lies between its range and its range plus a
  // creep's radius.
  torre.x = 4010 + alcance;
  torre.y = 2000;
  campo.tropa(0, torre.x + alcance + raio + 0.5, torre.y);
  Tropa& naBorda = campo.tropa(0, torre.x - alcance - raio, torre.y);
  campo.buscasIguais("tower range");
  torre.alvo = nullptr;
  campo.p->_torre(torre);
  EXPECT_EQ(torre.alvo, &naBorda);
}

TEST(GradeUnidades, UnidadeArquivadaDeNovoOndeEsta) {
  CampoGrade campo;
  Tropa& minha = campo.tropa(0, 3600, 2000);
  Tropa& outra = campo.tropa(1, 5000, 2000);
  campo.arquivar();
  EXPECT_EQ(campo.p->_alvoTropa(minha), nullptr);
  // It walks next to the creep, three squares from where it was filed; then out of the grid and
  // back in.
  struct Passo {
    double x;
    bool alvo;
  };
  for (const Passo passo : {Passo{3650, true}, Passo{-50, false}, Passo{3000, true}}) {
    outra.x = passo.x;
    campo.arquivarDeNovo(outra);
    EXPECT_EQ(campo.p->_alvoTropa(minha), passo.alvo ? &outra : nullptr) << passo.x;
  }
}

// Made anew once the units change, the grid empties every list's squares before it files the
// units again: creeps that stay in their squares are still found through each list.
TEST(GradeUnidades, GradeRefeitaAcheAsTropasQueFicaram) {
  CampoGrade campo;
  Tropa& minha = campo.tropa(0, 3600, 2000);
  Tropa& outra = campo.tropa(1, 3620, 2010);
  campo.buscasIguais("first filing");
  campo.tropa(1, 1000, 1000);  // the units change
  campo.buscasIguais("made anew");
  EXPECT_EQ(campo.p->_alvoTropa(minha), &outra);
  const double x = minha.x;
  campo.p->_moverTropa(minha, 0, 0);
  EXPECT_LT(minha.x, x);  // pushed away from the other creep
}

}  // namespace
