// The match screen's commands: the one sender that appends the input sequence, casting with
// auto-aim, the quick-aim target and the attack target check.
#include "src/partida/tela/jogo_tela.hpp"

#include "dados/itens.hpp"
#include "src/partida/fonte_partida.hpp"

#include <algorithm>
#include <cmath>

// Turns player actions into JSON commands that leave through _enviar, which stamps the input
// sequence. _lancar settles the aim first, from explicit coordinates, the movement direction or
// the target found by _alvoRapido, and rounds it to whole units here. Distances are measured from
// the hero's displayed position, while targets come from the newest snapshot. Chat text is trimmed
// and cut separately.
double coordenadaMira(double v) { return std::round(v); }

std::optional<QString> textoChatDigitado(const QString& texto) {
  constexpr qsizetype kMax = 120;
  QString t = texto.trimmed();
  if (t.size() > kMax) {
    qsizetype n = kMax;
    // Never end on the first half of a surrogate pair.
    if (t.at(n - 1).isHighSurrogate()) --n;
    t.truncate(n);
  }
  if (t.isEmpty()) return std::nullopt;
  return t;
}

const HeroiDef& JogoTela::_definicao() const {
  // Looked up on first use and kept, so later calls skip the search by id.
  if (!_def) _def = &herois::heroiPorId(heroi.toStdString());
  return *_def;
}

V2 JogoTela::_mostrado() const { return {estado.mostradoX, estado.mostradoY}; }

void JogoTela::_enviar(const Json& comando) {
  Json m = comando;
  // A "q" supplied by the caller is dropped, so the number sent is the state's own; this method
  // does not advance it.
  if (m.is_object()) m.erase("q");
  m["q"] = estado.seq;
  fonte.enviar(m);
}

// Desktop builds have no haptic feedback; the setting "vb" has nothing to drive here.
void JogoTela::_vibrar() {}

void JogoTela::_abrirLoja() {
  _lojaAberta = true;
  _reconstruir();
}

const UnidadeR* JogoTela::_alvoRapido(double alcance) const {
  if (!estado.ultimoMeu() || estado.quadros.empty()) return nullptr;
  const V2 eu = _mostrado();
  const UnidadeR* melhor = nullptr;
  double melhorPontos = 0;
  for (const UnidadeR& u : estado.quadros.back().unidades) {
    if (u.tipo != 0 || u.time == estado.time || u.vida <= 0) continue;
    const double d = std::hypot(u.x - eu.x, u.y - eu.y);
    if (d > alcance + 220) continue;
    // The lowest score wins. With cfg().am set, health share outweighs distance: a unit at half
    // health 100 away scores 520, a full one 50 away scores 1010.
    const double pontos = cfg().am ? static_cast<double>(u.vida) / u.vidaMax * 1000 + 0.2 * d : d;
    if (!melhor || pontos < melhorPontos) {
      melhor = &u;
      melhorPontos = pontos;
    }
  }
  return melhor;
}

std::optional<int> JogoTela::_alvoValido(std::optional<int> id) const {
  if (!id || estado.quadros.empty()) return std::nullopt;
  const UnidadeR* u = estado.quadros.back().unidade(*id);
  if (!u || u->vida <= 0 || u->time == estado.time) return std::nullopt;
  // The target lapses once more than 8 units of the state's clock have passed since the last
  // attack.
  if (estado.relogio - _ultimoAtaque > 8) return std::nullopt;
  const V2 eu = _mostrado();
  if (std::hypot(u->x - eu.x, u->y - eu.y) > _definicao().alcance + 480) return std::nullopt;
  return id;
}

void JogoTela::_lancar(const QString& k, std::optional<double> ax, std::optional<double> ay) {
  _vibrar();
  if (k == u"vigia") {
    Json m{{"t", "vigia"}};
    if (ax) m["x"] = coordenadaMira(*ax);
    if (ay) m["y"] = coordenadaMira(*ay);
    _enviar(m);
    return;
  }
  if (k.startsWith(u"ativo")) {
    const auto slot = _slotsAtivos.find(k);
    if (slot == _slotsAtivos.end()) return;
    // An explicit aim skips the search; with neither aim nor target, the command goes out without
    // coordinates.
    const UnidadeR* alvo = ax ? nullptr : _alvoRapido(700);
    Json m{{"t", "cast"}, {"k", "ativo"}, {"alvo", slot->second}};
    if (ax) m["ax"] = coordenadaMira(*ax);
    else if (alvo) m["ax"] = coordenadaMira(alvo->x);
    if (ay) m["ay"] = coordenadaMira(*ay);
    else if (alvo) m["ay"] = coordenadaMira(alvo->y);
    _enviar(m);
    return;
  }

  const QString spell = estado.spell();
  const bool investida = k == u"spell" && (spell == u"salto" || spell == u"arrancada");
  const auto alcanceDe = [&](double fator) {
    if (k == u"spell") return itens::centelhaPorId(spell.toStdString()).alcance;
    const HeroiDef& h = _definicao();
    const SkillDef& s = k == u"s1" ? h.s1 : k == u"s2" ? h.s2 : k == u"s3" ? h.s3 : h.ult;
    // The larger of range and radius is used, so a skill centred on the hero still gets a reach.
    // The spark's branch ignores the factor.
    return fator * std::max(s.alcance, s.raio);
  };
  if (!ax && k != u"atk" && !investida && !cfg().mr) {
    const double m = std::hypot(_eixo.x, _eixo.y);
    // A stick push of 0.15 or less counts as rest and the last direction is used. Dividing by the
    // length gives a unit vector, so the push's strength does not alter the distance.
    const V2 dir = m > 0.15 ? V2{_eixo.x / m, _eixo.y / m} : _ultimaDirecao;
    const double r = std::max(alcanceDe(0.9), 120.0);
    const V2 eu = _mostrado();
    ax = eu.x + dir.x * r;
    ay = eu.y + dir.y * r;
  }
  // With cfg().mr set the aim snaps to a target; if none is found, the cast is sent without ax and
  // ay.
  if (!ax && k != u"atk" && !investida && cfg().mr) {
    if (const UnidadeR* alvo = _alvoRapido(alcanceDe(1.0))) {
      ax = alvo->x;
      ay = alvo->y;
    }
  }
  Json m{{"t", "cast"}, {"k", k.toStdString()}};
  if (ax && ay) {
    m["ax"] = coordenadaMira(*ax);
    m["ay"] = coordenadaMira(*ay);
  }
  _enviar(m);
}
