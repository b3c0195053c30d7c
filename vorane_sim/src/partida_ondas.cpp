// The units a match creates on its own: creep waves down every lane on a fixed schedule, the
// monsters of the jungle camps (with the river sentinels, the elder and the colossus) and the
// return of destroyed inhibitors. How these units then act is in partida_estruturas.cpp.
#include <algorithm>
#include <string_view>

#include "partida.hpp"

namespace {

// Waves grow from minute 12: one more melee and one more ranged creep.
constexpr double kOndaTardia = 720;
// Creeps of a wave stand in rows of three behind the lane's second point.
constexpr double kFilaInicio = 60;
constexpr double kFilaPasso = 40;
constexpr double kFilaLado = 40;

constexpr double kVelocidadeTropa = 235;
// A team with the colossus reward has stronger creeps.
constexpr double kFatorFortalecido = 1.3;

// One creep kind; health, attack and gold grow by the match minute m: base + porMinuto × m.
struct TropaFixa {
  int tipo;
  double vida, vidaPorMinuto;
  double ataque, ataquePorMinuto;
  double alcance;
  double velAtaque;
  double armadura;
  double resistencia;
  double velProjetil;  // 0 = melee
  double ouro, ouroPorMinuto;
  double xp;
  double forca;  // the super creep is a melee creep four times as strong
  double raio;
};

constexpr TropaFixa kTropas[] = {
    {1, 520, 20, 24, 1.4, 110, 0.8, 10, 6, 0, 38, 0.7, 34, 1, 22},
    {2, 380, 14, 34, 2, 420, 0.7, 4, 4, 1100, 32, 0.6, 30, 1, 22},
    {3, 980, 34, 60, 3.2, 480, 0.5, 20, 20, 900, 85, 1.4, 70, 1, 30},
    {12, 520, 20, 24, 1.4, 125, 0.8, 30, 20, 0, 85, 1.4, 70, 4, 22},
};

const TropaFixa* tropaFixa(int tipo) {
  for (const TropaFixa& t : kTropas)
    if (t.tipo == tipo) return &t;
  return nullptr;
}

// One monster of a camp kind; health, attack, gold and experience grow by the match minute m.
struct FeraFixa {
  std::string_view acampamento;  // the camp definition's `tipo`
  int tipo;
  int variante;  // the sentinel's variant is drawn from the match's order instead
  double dx, dy;  // offset from the camp point
  double raio;
  double vida, vidaPorMinuto;
  double ataque, ataquePorMinuto;
  double armadura;
  double ouro, ouroPorMinuto;
  double xp, xpPorMinuto;
  double alcance;
};

constexpr FeraFixa kFeras[] = {
    {"pequeno1", 6, 0, 0, 0, 40, 1150, 70, 42, 3, 14, 62, 1.5, 72, 3, 140},
    {"pequeno1", 6, 0, 70, 50, 30, 600, 40, 25, 2, 10, 22, 0, 28, 0, 130},
    {"pequeno2", 6, 1, 0, 0, 44, 1350, 80, 38, 3, 18, 66, 1.5, 76, 3, 140},
    {"furia", 7, 0, 0, 0, 56, 2500, 140, 62, 4, 22, 120, 2, 135, 4, 160},
    {"fluxo", 7, 1, 0, 0, 56, 2500, 140, 58, 4, 22, 120, 2, 135, 4, 160},
    {"sentinela", 8, 0, 0, 0, 80, 5400, 260, 115, 5, 32, 130, 0, 170, 0, 320},
    {"colosso", 9, 0, 0, 0, 100, 11500, 420, 230, 8, 50, 110, 0, 260, 0, 300},
    {"reliquia", 10, 0, 0, 0, 30, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

constexpr double kVelAtaqueFera = 0.8;
constexpr double kVelocidadeFera = 260;
constexpr double kResistenciaFera = 0.7;  // of the armour
// The elder is the fifth sentinel: stronger, and its variant is 4.
constexpr int kVarianteAncia = 4;
constexpr double kVidaAncia = 1.4;
constexpr double kAtaqueAncia = 1.25;
constexpr double kVelProjetilSentinela = 1000;

}  // namespace

// ---- Inhibitors -------------------------------------------------------------------------------

void Partida::_renascerInibidores() {
  for (Torre* inib : inibidores) {
    if (inib->vivo || inib->renasceEm > tempo) continue;
    inib->vivo = true;
    inib->vida = inib->vidaMax;
    inib->alvo = nullptr;
    inib->escudo = 0;
    inib->queimaduras.clear();
    inib->atingidoPorSlot.clear();
    eventos.push_back(Json::array({"inibidor_renasceu", inib->time, inib->rota}));
  }
}

// ---- Waves ------------------------------------------------------------------------------------

void Partida::_ondas() {
  if (tempo < proximaOnda) return;
  // The schedule moves by whole intervals, so waves keep their times whatever the step load.
  proximaOnda += arena.intervaloOndas * balanceamento.ondaIntervalo / 30;
  ondaNumero += 1;
  const bool cerco = ondaNumero % 3 == 0;
  const bool tardia = tempo >= kOndaTardia;

  std::vector<int> composicao;
  for (const auto& [rota, pontos] : arena.rotas) {
    if (pontos.size() < 2) continue;
    for (int time = 0; time < 2; ++time) {
      std::vector<V2> r(pontos.begin(), pontos.end());
      if (time == 1) std::reverse(r.begin(), r.end());
      std::vector<double> caminho;
      caminho.reserve(2 * (r.size() - 1));
      for (size_t i = 1; i < r.size(); ++i) {
        caminho.push_back(r[i].x);
        caminho.push_back(r[i].y);
      }

      composicao.assign({1, 1, 1});
      if (tardia) composicao.push_back(1);
      composicao.push_back(2);
      if (tardia) composicao.push_back(2);
      if (cerco) composicao.push_back(3);
      if (regras205) {
        for (const Torre* inib : inibidores) {
          if (inib->time != 1 - time || inib->rota != rota || inib->vivo) continue;
          composicao.push_back(12);
          break;
        }
      }

      const V2 a = r[1];
      const V2 u = r.size() > 2 ? (r[2] - a).unit() : V2{1, 0};
      for (size_t j = 0; j < composicao.size(); ++j) {
        const double ao = static_cast<double>(j) * kFilaPasso + kFilaInicio;
        const double lado = (static_cast<double>(j % 3) - 1) * kFilaLado;
        const double x = a.x + u.x * ao - u.y * lado;
        const double y = a.y + u.y * ao + u.x * lado;
        _criarTropa(composicao[j], time, rota, caminho, x, y);
      }
    }
  }
}

Tropa& Partida::_criarTropa(int tipo, int time, const std::string& rota, std::vector<double> caminho, double x, double y) {
  const double m = tempo / 60;
  const double a = tempo < fortalecidoAte[static_cast<size_t>(time)] ? kFatorFortalecido : 1;
  double e;
  if (regras200) {
    const double g = m > 6 ? 1 + (m - 6) * (regras205 ? 0.16 : 0.1) : 1;
    const double h = !regras205 && _rotaAberta(1 - time, rota) ? 2 : 1;
    e = a * g * h;
  } else {
    e = a * (m > 8 ? 1 + (m - 8) * 0.07 : 1);
  }

  const TropaFixa& f = *(tropaFixa(tipo) ? tropaFixa(tipo) : tropaFixa(1));
  Tropa& t = _criar<Tropa>(novoId(), tipo, time, rota, std::move(caminho), x, y, f.raio);
  t.vidaMax = (f.vida + f.vidaPorMinuto * m) * e * f.forca;
  t.ataque = (f.ataque + f.ataquePorMinuto * m) * e * f.forca;
  t.alcance = f.alcance;
  t.velAtaque = f.velAtaque;
  t.armadura = f.armadura;
  t.resistencia = f.resistencia;
  t.velProjetil = f.velProjetil;
  t.ouro = f.ouro + f.ouroPorMinuto * m;
  t.xp = f.xp;
  t.vida = t.vidaMax;
  t.velocidade = kVelocidadeTropa;
  unidades.push_back(&t);
  return t;
}

// ---- Camps ------------------------------------------------------------------------------------

void Partida::_acampamentosRenascer() {
  for (Acampamento& camp : acampamentos) {
    if (camp.vivo() || tempo < camp.renasceEm) continue;
    camp.feras.clear();
    const AcampamentoDef& def = *camp.def;
    const double m = tempo / 60;
    for (const FeraFixa& f : kFeras) {
      if (f.acampamento != def.tipo) continue;

      int variante = f.variante;
      double k = 1, q = 1;
      if (f.tipo == 8) {
        if (regras205) {
          variante = anciaLiberada() ? kVarianteAncia : ordemSentinelas[static_cast<size_t>(sentinelasSurgidas % 4)];
          sentinelasSurgidas += 1;
        }
        if (variante == kVarianteAncia) k = kVidaAncia, q = kAtaqueAncia;
      }
      const std::string_view chefe = f.tipo == 8 && variante == kVarianteAncia ? "ancia" : std::string_view(def.tipo);

      const double x = def.x + f.dx, y = def.y + f.dy;
      Fera& fera = _criar<Fera>(novoId(), f.tipo, def.id, variante, x, y, f.raio);
      fera.vidaMax = (f.vida + f.vidaPorMinuto * m) * k * balanceamento.ajusteChefe(chefe, "vida");
      fera.ataque = (f.ataque + f.ataquePorMinuto * m) * q * balanceamento.ajusteChefe(chefe, "dano");
      fera.armadura = f.armadura;
      fera.resistencia = f.armadura * kResistenciaFera;
      fera.alcance = f.alcance;
      fera.velAtaque = kVelAtaqueFera;
      fera.velocidade = f.tipo == 10 ? 0 : kVelocidadeFera;
      const double recompensa = balanceamento.ajusteChefe(chefe, "recompensa");
      fera.ouro = (f.ouro + f.ouroPorMinuto * m) * recompensa;
      fera.xp = (f.xp + f.xpPorMinuto * m) * recompensa;
      fera.vida = fera.vidaMax;
      if (f.tipo == 8) fera.velProjetil = kVelProjetilSentinela;
      camp.feras.push_back(&fera);
      unidades.push_back(&fera);

      if (f.tipo == 8) {
        eventos.push_back(regras205 ? Json::array({"nasceu", "sentinela", variante}) : Json::array({"nasceu", "sentinela"}));
      } else if (f.tipo == 9) {
        eventos.push_back(Json::array({"nasceu", "colosso"}));
      }
    }
  }
}
