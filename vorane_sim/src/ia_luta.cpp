// What a bot does once its decision (ia_pensar.cpp) asks it to fight, flee, go home to shop or
// buy: the choice of an enemy hero and the decision to engage, spells, item actives and skills
// in a fight, the flight home, the recall to shop and the purchases toward the next item.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ia.hpp"
#include "partida.hpp"

namespace ia {

namespace {

double fracao(const Unidade& u) { return u.vida / u.vidaMax; }

double distancia(const Unidade& a, const Unidade& b) { return base::distancia(a.x, a.y, b.x, b.y); }

bool pronta(const Partida& p, const Heroi& h, std::string_view chave) {
  return !(h.recargas.valor(chave, 0.0) > p.tempo);
}

// Fight skills in the order a bot offers them, with their definitions.
struct SkillDaLuta {
  std::string_view chave;
  const SkillDef HeroiDef::*skill;
};
constexpr SkillDaLuta kSkillsLuta[] = {
    {"ult", &HeroiDef::ult}, {"s1", &HeroiDef::s1}, {"s2", &HeroiDef::s2}, {"s3", &HeroiDef::s3}};
// Escape dashes are looked for among the basic skills only.
constexpr SkillDaLuta kSkillsFuga[] = {{"s1", &HeroiDef::s1}, {"s2", &HeroiDef::s2}, {"s3", &HeroiDef::s3}};

// How far ahead along the movement axis a fleeing bot aims its blinks and dashes.
constexpr double kAdiante = 400;

// The most items a bot still completes a recipe for, one component at a time.
constexpr size_t kItensParaPecas = 5;

// The cooldown end of an item's active, kept under "at_" + id (0 when absent), found without
// building the key.
double recargaDoAtivo(const Heroi& h, std::string_view id) {
  constexpr std::string_view kPrefixo = "at_";
  for (const auto& [chave, ate] : h.recargas) {
    const std::string_view c = chave;
    if (c.size() == kPrefixo.size() + id.size() && base::mesmoTexto(c.substr(0, kPrefixo.size()), kPrefixo) &&
        base::mesmoTexto(c.substr(kPrefixo.size()), id))
      return ate;
  }
  return 0.0;
}

}  // namespace

Heroi* _alvoDeLuta(Partida& p, Heroi& h, Mente& m) {
  const size_t time = static_cast<size_t>(h.time);
  Heroi* alvo = nullptr;
  double melhor = 0;
  for (Heroi* o : p.herois) {
    if (!o->vivo || o->time == h.time || !o->visivelPor[time]) continue;
    const double d = distancia(h, *o);
    if (d > 950) continue;
    const double nota = 600 * fracao(*o) + d;
    if (!alvo || nota < melhor) {
      alvo = o;
      melhor = nota;
    }
  }
  if (!alvo) return nullptr;

  double s = 0, f = 0;
  for (const Heroi* o : p.herois) {
    if (!o->vivo || base::dist2(o->x, o->y, alvo->x, alvo->y) > 1210000) continue;
    if (o->time == h.time) s += forca(*o);
    else if (o->visivelPor[time]) f += forca(*o);
  }

  // Under an enemy structure with no creep of ours to take its shots, only a sure kill.
  if (const Torre* torre = _torreInimigaCobrindo(p, h.time, alvo->x, alvo->y)) {
    const std::vector<Unidade*>& tropas = p.candidatosTropas();
    const bool cobertura = std::any_of(tropas.begin(), tropas.end(), [&](const Unidade* u) {
      return u->vivo && u->ehTropa() && u->time == h.time && base::dist2(u->x, u->y, torre->x, torre->y) < 490000;
    });
    if (!cobertura) return fracao(*alvo) < 0.2 && fracao(h) > 0.6 ? alvo : nullptr;
  }

  const double k = base::mesmoTexto(p.arena.id, "ruina") ? 1.25 : 1;
  if (0.9 * f <= s * m.coragem * k) return alvo;
  const double d = distancia(h, *alvo);
  if (fracao(*alvo) < 0.25 || (fracao(h) > 0.5 && d < h.alcance + alvo->raio + 120)) return alvo;
  return nullptr;
}

void _lutar(Partida& p, Heroi& h, Mente& m, Heroi& alvo) {
  const double d = distancia(h, alvo);
  if (base::mesmoTexto(h.centelha, "ignicao")) {
    if (fracao(alvo) < 0.3 && d < 470) p.lancar(h, "spell", alvo.x, alvo.y, std::nullopt);
  } else if (base::mesmoTexto(h.centelha, "egide") || base::mesmoTexto(h.centelha, "restauro")) {
    if (fracao(h) < 0.4) p.lancar(h, "spell", std::nullopt, std::nullopt, std::nullopt);
  }
  if (p.regras200) _ativosIa(p, h, alvo, d);
  for (const SkillDaLuta& k : kSkillsLuta) {
    if (h.ranks.valor(k.chave, 0) <= 0 || !pronta(p, h, k.chave)) continue;
    if (_tentarSkill(p, h, m, std::string(k.chave), (*h.def).*k.skill, alvo, d)) break;
  }
  _atacarAlvo(p, h, alvo);
}

bool _tentarSkill(Partida& p, Heroi& h, Mente& m, const std::string& chave, const SkillDef& s, Heroi& alvo,
                  double d) {
  const bool cura = s.curaBase > 0 || s.zonaCura > 0;
  if ((s.tipo == TipoSkill::area || s.tipo == TipoSkill::zona) && cura) {
    // A healing area goes to the most hurt ally in reach, never to the enemy.
    Heroi* aliado = nullptr;
    for (Heroi* o : p.herois) {
      if (!o->vivo || o->time != h.time || !(fracao(*o) < 0.7) || distancia(h, *o) > s.alcance) continue;
      if (!aliado || fracao(*o) < fracao(*aliado)) aliado = o;
    }
    if (!aliado) return false;
    p.lancar(h, chave, aliado->x, aliado->y, aliado->id);
    return true;
  }

  double antecipa = 0;
  if (s.tipo == TipoSkill::projetil) antecipa = s.velocidade > 0 ? d / s.velocidade : 0;
  else if (s.tipo == TipoSkill::area) antecipa = 0.7 * s.atraso;
  // Both aim errors are drawn before the range rule, cast or not.
  const double r1 = p.sorteio.real();
  const double r2 = p.sorteio.real();

  bool alcanca = false;
  switch (s.tipo) {
    case TipoSkill::projetil: alcanca = d <= 0.95 * s.alcance; break;
    case TipoSkill::area:
    case TipoSkill::zona: alcanca = d <= s.alcance + 0.5 * s.raio; break;
    case TipoSkill::investida: alcanca = s.largura > 0 ? d <= 0.9 * s.alcance : d >= 0.8 * h.alcance; break;
    case TipoSkill::cone: alcanca = d <= 0.9 * s.alcance; break;
    case TipoSkill::proprio: alcanca = d <= h.alcance + 250; break;
    case TipoSkill::emVolta:
      if (s.curaBase > 0 || s.escudoBase > 0)
        alcanca = d <= s.raio || _aliadoFerido(p, h, s.raio, s.curaBase > 0 ? 0.7 : 0.85);
      else
        alcanca = d <= 0.9 * s.raio;
      break;
    case TipoSkill::alvo:
      alcanca = d <= s.alcance && !(s.razaoVidaFaltante > 0 && fracao(alvo) > 0.55 && m.coragem < 1);
      break;
  }
  if (!alcanca) return false;

  const double x = alvo.x + alvo.movX * alvo.velocidade * antecipa + (r1 - 0.5) * 2 * m.erroMira;
  const double y = alvo.y + alvo.movY * alvo.velocidade * antecipa + (r2 - 0.5) * 2 * m.erroMira;
  p.lancar(h, chave, x, y, alvo.id);
  return true;
}

bool _aliadoFerido(const Partida& p, const Heroi& h, double raio, double limite) {
  return std::any_of(p.herois.begin(), p.herois.end(), [&](const Heroi* o) {
    return o->vivo && o->time == h.time && base::dist2(h.x, h.y, o->x, o->y) <= raio * raio && fracao(*o) < limite;
  });
}

void _ativosIa(Partida& p, Heroi& h, Heroi& alvo, double d) {
  const double t = p.tempo;
  for (size_t i = 0; i < h.itens.size(); ++i) {
    // Held by reference and read only before this round's cast, which may change the inventory.
    const std::string& id = h.itens[i];
    if (recargaDoAtivo(h, id) > t) continue;
    bool usar = false;
    if (base::mesmoTexto(id, "ampulheta_veu")) usar = fracao(h) < 0.2 && d < 600;
    else if (base::mesmoTexto(id, "pulso_libertador"))
      usar = t < h.atordoadoAte || t < h.empurradoAte || t < h.presoAte || t < h.estaseAte;
    else if (base::mesmoTexto(id, "egide_coral")) usar = d < 600 && fracao(h) < 0.7;
    else if (base::mesmoTexto(id, "lamina_veloz")) usar = d < 900 && (fracao(alvo) < 0.4 || fracao(h) < 0.3);
    else if (base::mesmoTexto(id, "orbe_gelido")) usar = d < 650;
    else if (base::mesmoTexto(id, "garra_rubra")) usar = d < 450 && alvo.tipo == 0;
    if (usar) p.lancar(h, "ativo", alvo.x, alvo.y, static_cast<int>(i));
  }
}

void _fugir(Partida& p, Heroi& h) {
  const V2 casa = p.arena.plataformas[static_cast<size_t>(h.time)];
  const Unidade* inimigo = p.maisProximoInimigo(h, 1300, true);

  if (!inimigo && p.arena.retorno && base::distancia(h.x, h.y, casa.x, casa.y) > 1500) {
    h.movX = 0;
    h.movY = 0;
    if (h.retornoAte == 0) p.iniciarRetorno(h);
    return;
  }
  if (h.retornoAte != 0 && !inimigo) return;
  p.andarAte(h, casa.x, casa.y);
  if (!inimigo) return;

  const double e = distancia(h, *inimigo);
  const double f = fracao(h);
  const double frenteX = h.x + kAdiante * h.movX, frenteY = h.y + kAdiante * h.movY;
  const std::string& c = h.centelha;
  if ((base::mesmoTexto(c, "restauro") && f < 0.35) || (base::mesmoTexto(c, "egide") && e < 600) ||
      (base::mesmoTexto(c, "arrancada") && e < 700))
    p.lancar(h, "spell", std::nullopt, std::nullopt, std::nullopt);
  else if (base::mesmoTexto(c, "salto") && e < 380 && f < 0.22)
    p.lancar(h, "spell", frenteX, frenteY, std::nullopt);

  for (const SkillDaLuta& k : kSkillsFuga) {
    const SkillDef& s = (*h.def).*k.skill;
    if (s.tipo != TipoSkill::investida || s.efeito != Efeito::nenhum) continue;
    if (!pronta(p, h, k.chave) || h.ranks.valor(k.chave, 0) <= 0) continue;
    p.lancar(h, std::string(k.chave), frenteX, frenteY, std::nullopt);
    break;
  }
}

bool _voltarParaComprar(Partida& p, Heroi& h) { return _voltarParaComprar(p, h, p.podeComprar(h)); }

bool _voltarParaComprar(Partida& p, Heroi& h, bool naLoja) {
  if (!p.regras191 || naLoja) return false;
  if (h.retornoAte != 0) return !p.maisProximoInimigo(h, 900, true);
  // The gold needed is at least 1300, and 2600 is always enough: below 1300 the bot stays
  // whatever its next item, and from 2600 on only whether it has one counts. Both the item and
  // its price are pure answers, so they are asked only when they can decide.
  if (h.ouro < 1300) return false;
  const ItemDef* proximo = p.proximoItem(h);
  if (!proximo) return false;
  if (h.ouro < 2600 && h.ouro < std::max(p.precoCompra(h.itens, *proximo) + 150, 1300)) return false;
  if (fracao(h) < 0.25 || p.maisProximoInimigo(h, 1300, true) || !p.arena.retorno) return false;
  h.movX = 0;
  h.movY = 0;
  p.iniciarRetorno(h);
  return true;
}

void comprarIa(Partida& p, Heroi& h) {
  const ItemDef* item = nullptr;
  bool semOuro = false;
  for (int tentativa = 0; tentativa < 2 && !semOuro; ++tentativa) {
    item = p.proximoItem(h);
    if (!item) return;
    if (h.ouro < p.precoCompra(h.itens, *item)) semOuro = true;
    else p.comprar(h, item->id);  // a refused purchase uses up the attempt too
  }
  if (!semOuro || !p.arvoreItens || h.itens.size() >= kItensParaPecas) return;

  // Toward an item it cannot afford yet, the bot buys the first component it lacks.
  std::vector<int> usadas = p.pecasUsadas(h.itens, *item);
  for (std::string_view peca : item->pecas) {
    const auto usada = std::find_if(usadas.begin(), usadas.end(),
                                    [&](int posicao) { return h.itens[static_cast<size_t>(posicao)] == peca; });
    if (usada != usadas.end()) {
      usadas.erase(usada);
      continue;
    }
    const ItemDef* componente = itens::itemPorId(peca);
    if (componente && h.ouro >= p.precoItem(*componente)) p.comprar(h, peca);
    return;
  }
}

}  // namespace ia
