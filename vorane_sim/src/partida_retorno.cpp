// The recall home and the training lab of local training matches. The running recall itself
// (kept, completed or lost while the hero stands still) is the hero's step, in
// partida_movimento.cpp; losing it is _cancelarRetorno, in partida_dano.cpp.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "partida.hpp"

namespace {

// Channel time of a recall, in seconds.
constexpr double kRetorno = 6;

constexpr int kTipoBoneco = 13;
constexpr size_t kMaxBonecos = 4;
constexpr double kRaioBoneco = 36;
constexpr double kVidaBoneco = 2400;
// Distance from the hero at which a dummy is placed, and the clearance it keeps from the
// edge of every living unit.
constexpr double kDistanciaBoneco = 230;
constexpr double kFolgaBoneco = 40;
// Directions tried, as offsets from the hero's facing: ahead, to both sides, then behind
// (3.14 rather than pi, as the server places them).
constexpr std::array<double, 6> kDesviosBoneco = {0, 0.8, -0.8, 1.6, -1.6, 3.14};

constexpr double kOuroLab = 1000;
constexpr double kOuroLabMax = 100000;
constexpr int kNivelLabMax = 15;

bool ehBoneco(const Unidade* u) { return u->tipo == kTipoBoneco; }

// The command's "acao" when it is a text, else empty (no action).
std::string_view acaoDe(const Json& comando) {
  const auto it = comando.find("acao");
  if (it == comando.end() || !it->is_string()) return {};
  return it->get_ref<const std::string&>();
}

bool livreParaBoneco(const Partida& p, double x, double y) {
  if (!p.mapa.cabe(x, y, kRaioBoneco)) return false;
  for (const Unidade* u : p.unidades) {
    if (!u->vivo) continue;
    if (base::distancia(u->x, u->y, x, y) < u->raio + kFolgaBoneco) return false;
  }
  return true;
}

// Places one dummy of the other team around the hero, on the first direction that is walkable
// and clear; nothing when four exist or none of the directions fits.
void colocarBoneco(Partida& p, const Heroi& h) {
  if (!h.vivo) return;
  if (static_cast<size_t>(std::count_if(p.unidades.begin(), p.unidades.end(), ehBoneco)) >= kMaxBonecos) return;
  for (double desvio : kDesviosBoneco) {
    const double angulo = desvio + h.direcao * std::numbers::pi / 4;
    const double x = h.x + kDistanciaBoneco * std::cos(angulo);
    const double y = h.y + kDistanciaBoneco * std::sin(angulo);
    if (!livreParaBoneco(p, x, y)) continue;
    Unidade& boneco = p._criar<Unidade>(p.novoId(), kTipoBoneco, 1 - h.time, x, y, kRaioBoneco);
    boneco.vida = boneco.vidaMax = kVidaBoneco;
    p.unidades.push_back(&boneco);
    return;
  }
}

}  // namespace

void Partida::iniciarRetorno(Heroi& h) {
  const double t = tempo;
  if (!arena.retorno || !h.vivo || t < h.atordoadoAte || t < h.empurradoAte || t < h.investidaAte) return;
  if (h.retornoAte != 0) return;
  h.retornoAte = t + kRetorno;
  // Steering would cancel the recall on the hero's next step.
  h.movX = 0;
  h.movY = 0;
  fx.push_back({"R", h.x, h.y, -1, {static_cast<double>(h.id), kRetorno * 1000}});
}

void Partida::_ajustarTreino(Heroi& h, const Json& comando) {
  const std::string_view acao = acaoDe(comando);
  if (acao == "ouro") {
    h.ouro = std::min(h.ouro + kOuroLab, kOuroLabMax);
  } else if (acao == "nivel") {
    if (h.nivel >= kNivelLabMax) return;
    h.nivel += 1;
    h.xp = 0;
    _subirSkill(h);
    _stats(h);
  } else if (acao == "recarga") {
    _zerarRecargas(h);
  } else if (acao == "instantanea") {
    const auto ligada = comando.find("ligada");
    h.semRecarga = ligada != comando.end() && ligada->is_boolean() && ligada->get<bool>();
    if (h.semRecarga) _zerarRecargas(h);
  } else if (acao == "boneco") {
    colocarBoneco(*this, h);
  } else if (acao == "limpar") {
    unidades.erase(std::remove_if(unidades.begin(), unidades.end(), ehBoneco), unidades.end());
  }
}
