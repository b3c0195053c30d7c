// Hero movement and attacks: the hero's step with its fixed priority of states, walking by the
// movement axis, target choice, chasing, the basic attack shared by every fighting unit, moving
// a body past walls and structures, the knock-back slide, the dash and the bots' walking aid.
#include <algorithm>
#include <cmath>
#include <utility>

#include "partida.hpp"

namespace {

// Distance from the attacker's centre to the target's edge.
double distBorda(const Unidade& de, const Unidade& ate) { return base::distancia(de.x, de.y, ate.x, ate.y) - ate.raio; }

// Pushes p out of a structure's body to exactly the blocking distance; when the unit's circle
// does not fit there it goes back to where it stood. Inlined: most calls end at the first test.
[[gnu::always_inline]] inline void afastar(const Mapa& mapa, const Unidade& estrutura, const Unidade& u, double x0,
                                           double y0, V2& p) {
  const double r = estrutura.raio + 0.8 * u.raio;
  const double vx = p.x - estrutura.x, vy = p.y - estrutura.y;
  // Farther than r along one axis, beyond any rounding of the root: clear of the body.
  if (base::alemNoEixo(vx, r) || base::alemNoEixo(vy, r)) return;
  const double d = std::sqrt(vx * vx + vy * vy);
  if (!(d < r)) return;
  V2 q = d < 1e-9 ? V2{estrutura.x + r, estrutura.y} : V2{estrutura.x + vx / d * r, estrutura.y + vy / d * r};
  p = mapa.cabe(q.x, q.y, u.raio) ? q : V2{x0, y0};
}

}  // namespace

void Partida::_heroi(Heroi& h) {
  const double t = tempo;
  _stats(h);
  if (t < h.investidaAte) {
    _avancar(h);
    return;
  }
  if (t < h.atordoadoAte || t < h.empurradoAte) {
    _cancelarRetorno(h);
    return;
  }
  const bool andando = h.movX * h.movX + h.movY * h.movY > 0.02;
  if (andando) _cancelarRetorno(h);
  if (h.retornoAte > 0) {
    if (t < h.retornoAte) return;
    const V2 base = arena.plataformas[static_cast<size_t>(h.time)];
    h.x = base.x + (h.time == 0 ? 60 : -60);
    h.y = base.y;
    h.retornoAte = 0;
    fx.push_back({"ret", h.x, h.y, -1, {static_cast<double>(h.id)}});
    return;
  }
  if (andando && !(t < h.presoAte) && !(t < h.estaseAte)) {
    const double g = std::clamp(std::sqrt(h.movX * h.movX + h.movY * h.movY), 0.0, 1.0);
    const double passo = h.velocidade * (0.35 + 0.65 * g) / 15;
    _moverUnidade(h, h.movX / g * passo, h.movY / g * passo);
    h.ultimoPasso = t;
    h.olhar(h.movX, h.movY);
    h.alvo = nullptr;
    return;
  }
  if (t >= h.atacarAte) {
    h.alvo = nullptr;
    return;
  }
  if (Unidade* alvo = _alvoBasico(h)) {
    h.alvo = alvo;
    _perseguirEAtacar(h, *alvo);
  }
}

Unidade* Partida::_alvoBasico(Heroi& h) {
  if (h.alvoId) {
    for (Unidade* u : unidades) {
      if (u->id != *h.alvoId) continue;
      if (alvoValido(h, *u) && distBorda(h, *u) < h.alcance + 500) return u;
      break;
    }
  }
  if (regras191 && h.alvo && alvoValido(h, *h.alvo) && distBorda(h, *h.alvo) < h.alcance + 120) return h.alvo;
  Unidade* melhor = nullptr;
  double melhorNota = 0;
  const double alcance = h.alcance + 260;
  for (Unidade* u : unidades) {
    // Farther than the reach along one axis leaves the edge beyond it too: no root needed.
    const double limite = alcance + u->raio;
    if (limite >= 0 && (base::alemNoEixo(u->x - h.x, limite) || base::alemNoEixo(u->y - h.y, limite))) continue;
    const double d = distBorda(h, *u);
    if (!(d <= alcance) || !alvoValido(h, *u)) continue;
    const double classe = u->tipo == 0 ? 0 : u->estrutura() ? 2000 : 1000;
    const double nota = classe + 300 * u->vida / u->vidaMax + 0.3 * d;
    if (!melhor || nota < melhorNota) {
      melhor = u;
      melhorNota = nota;
    }
  }
  return melhor;
}

bool Partida::alvoValido(const Unidade& atacante, const Unidade& alvo) const {
  if (!alvo.vivo || alvo.time == atacante.time || alvo.tipo == 10) return false;
  const bool estrutura = alvo.estrutura();
  if ((atacante.time == 0 || atacante.time == 1) && !alvo.visivelPor[static_cast<size_t>(atacante.time)] && !estrutura)
    return false;
  if (estrutura) {
    const Torre* torre = alvo.comoTorre();
    return torre && podeAtacarEstrutura(*torre);
  }
  return true;
}

void Partida::_perseguirEAtacar(Unidade& u, Unidade& alvo) {
  const double t = tempo;
  const double d = distBorda(u, alvo);
  if (d <= u.alcance) {
    u.olhar(alvo.x - u.x, alvo.y - u.y);
    if (t >= u.proximoAtaque) _golpe(u, alvo);
    return;
  }
  if (t < u.presoAte || t < u.estaseAte) return;
  const double vx = alvo.x - u.x, vy = alvo.y - u.y;
  const double len = std::sqrt(vx * vx + vy * vy);
  if (!(len > 0)) return;
  const double passo = std::min(u.velocidade / 15, d - u.alcance + 4);
  _moverUnidade(u, vx / len * passo, vy / len * passo);
  u.ultimoPasso = t;
  u.olhar(vx, vy);
}

void Partida::_golpe(Unidade& u, Unidade& alvo) {
  const double t = tempo;
  u.proximoAtaque = t + 1 / std::max(u.velAtaque, 0.2);
  u.ultimoAtaque = t;
  double dano = u.ataque;
  bool critico = false;
  Heroi* h = u.comoHeroi();
  if (h) {
    _cancelarRetorno(*h);
    // Only a hero with critical chance draws, so attacks without it leave the sequence alone.
    if (h->critico > 0 && sorteio.real() < h->critico) {
      critico = true;
      dano *= 1.8;
    }
    const PassivaDef& p = h->def->passiva;
    switch (p.tipo) {
      case TipoPassiva::ressonanciaContato:
        if (t < h->memoriaAte) {
          dano += h->memoria;
          h->memoria = 0;
          h->memoriaAte = 0;
        }
        break;
      case TipoPassiva::enesimoGolpe:
        if (++h->golpesSeguidos >= p.valor1) {
          h->golpesSeguidos = 0;
          dano *= 1 + p.valor2;
        }
        break;
      case TipoPassiva::aceleraGolpes:
        if (alvo.id == h->ultimoAlvoGolpe && t < h->acumulosAte)
          h->acumulos = std::min(h->acumulos + 1, static_cast<int>(p.valor2));
        else
          h->acumulos = 1;
        h->acumulosAte = t + 3;
        break;
      default:
        break;
    }
    h->ultimoAlvoGolpe = alvo.id;
    if (h->proximoGolpeForte > 0) {
      dano *= 1 + h->proximoGolpeForte;
      h->proximoGolpeForte = 0;
    }
  }
  if (u.velProjetil <= 0) {
    _acertoBasico(u, alvo, critico, dano);
    return;
  }
  Projetil& pr = projeteis.emplace_back(novoId(), u, u.x, u.y, 0.0, 0.0, u.velProjetil, 99999.0, 0.0);
  pr.alvo = &alvo;
  pr.dano = dano;
  pr.critico = critico;
  const double codigo = h ? static_cast<double>(h->def->indice) : static_cast<double>(u.tipo + 100);
  fx.push_back({"b", u.x, u.y, u.time, {static_cast<double>(u.id), static_cast<double>(alvo.id), codigo}});
}

void Partida::_montarCelulasAbertas() {
  _celulasAbertasProntas = true;
  const double lado = Mapa::kCelula;
  const double largura = mapa.arena.largura, altura = mapa.arena.altura;
  if (!(mapa.colunas > 0 && mapa.linhas > 0 && largura < 1e6 && altura < 1e6)) return;
  const size_t colunas = static_cast<size_t>(mapa.colunas), linhas = static_cast<size_t>(mapa.linhas);
  if (colunas * linhas > kMaxCelulasAbertas) return;
  // A cell whole inside the arena (its end too) and walkable: andavel at its centre reads it.
  std::vector<uint8_t> livre(colunas * linhas);
  for (size_t l = 0; l < linhas; ++l)
    for (size_t c = 0; c < colunas; ++c)
      livre[l * colunas + c] = (c + 1) * lado <= largura && (l + 1) * lado <= altura &&
                               mapa.andavel(c * lado + lado / 2, l * lado + lado / 2);
  // The three cells centred on each along its row, then the three rows of those centred on it.
  std::vector<uint8_t> naLinha(colunas * linhas, 0);
  for (size_t l = 0; l < linhas; ++l)
    for (size_t c = 1; c + 1 < colunas; ++c) {
      const uint8_t* v = &livre[l * colunas + c - 1];
      naLinha[l * colunas + c] = v[0] && v[1] && v[2];
    }
  _celulasAbertas.assign(colunas * linhas, 0);
  for (size_t l = 1; l + 1 < linhas; ++l)
    for (size_t c = 0; c < colunas; ++c) {
      const uint8_t* v = &naLinha[(l - 1) * colunas + c];
      _celulasAbertas[l * colunas + c] = v[0] && v[colunas] && v[2 * colunas];
    }
}

long Partida::_celulaAberta(double x, double y, double raio) const {
  const double lado = Mapa::kCelula;
  if (_celulasAbertas.empty()) return -1;
  // The reach of cabe's fit points, the very product it works with; NaN fails too.
  if (!(std::abs(0.6 * raio) <= 39)) return -1;
  if (!(x >= 0 && y >= 0 && x < mapa.arena.largura && y < mapa.arena.altura)) return -1;
  // The product by the rounded reciprocal names the centre's cell, or for a centre within a hair
  // of a border the cell on the border's other side: the fit points then reach only those two.
  const int c = static_cast<int>(x * (1 / lado)), l = static_cast<int>(y * (1 / lado));
  if (c >= mapa.colunas || l >= mapa.linhas) return -1;
  const size_t celula = static_cast<size_t>(l) * static_cast<size_t>(mapa.colunas) + static_cast<size_t>(c);
  return _celulasAbertas[celula] ? static_cast<long>(celula) : -1;
}

void Partida::_moverUnidade(Unidade& u, double dx, double dy) {
  const double x0 = u.x, y0 = u.y;
  // Mapa::mover answers the whole step whenever the body fits at its end, which an open cell
  // settles without the walk tests.
  const double nx = x0 + dx, ny = y0 + dy;
  if (!_celulasAbertasProntas) [[unlikely]]
    _montarCelulasAbertas();
  const long celula = _celulaAberta(nx, ny, u.raio);
  // No structure reaches that cell either: the move is the whole answer.
  if (celula >= 0 && _estruturasArquivadas && u.raio <= kRaioCorpoMaximo &&
      static_cast<size_t>(celula) < _celulasSemEstrutura.size() && _celulasSemEstrutura[static_cast<size_t>(celula)]) {
    u.x = nx;
    u.y = ny;
    return;
  }
  V2 p = celula >= 0 ? V2{nx, ny} : mapa.mover(x0, y0, dx, dy, u.raio);
  _afastarDasEstruturas(u, x0, y0, p);
  u.x = p.x;
  u.y = p.y;
}

void Partida::_afastarDasEstruturas(const Unidade& u, double x0, double y0, V2& p) const {
  const size_t nTorres = torres.size(), total = nTorres + nucleos.size();
  const auto afastarDe = [&](size_t i) {
    if (i < nTorres) {
      if (torres[i]->vivo) afastar(mapa, *torres[i], u, x0, y0, p);
    } else {
      afastar(mapa, *nucleos[i - nTorres], u, x0, y0, p);
    }
  };
  // Every structure missing from the square of p leaves p as it is; once one of the square's
  // moves p, the structures after it are tested one by one from the new p.
  size_t seguinte = 0;
  if (_estruturasArquivadas && u.raio <= kRaioCorpoMaximo && p.x >= 0 && p.y >= 0 &&
      p.x < _colunasEstruturas * kLadoGradeEstruturas && p.y < _linhasEstruturas * kLadoGradeEstruturas) {
    const size_t casa = static_cast<size_t>(static_cast<int>(p.y / kLadoGradeEstruturas)) *
                            static_cast<size_t>(_colunasEstruturas) +
                        static_cast<size_t>(static_cast<int>(p.x / kLadoGradeEstruturas));
    seguinte = total;
    for (int k = _inicioCasaEstruturas[casa]; k < _inicioCasaEstruturas[casa + 1]; ++k) {
      const size_t i = static_cast<size_t>(_estruturasDaCasa[static_cast<size_t>(k)]);
      const V2 antes = p;
      afastarDe(i);
      if (!(p == antes)) {
        seguinte = i + 1;
        break;
      }
    }
  }
  for (size_t i = seguinte; i < total; ++i) afastarDe(i);
}

void Partida::_arquivarEstruturas() {
  const bool medidas = arena.largura > 0 && arena.altura > 0 && arena.largura < 1e6 && arena.altura < 1e6;
  _estruturasArquivadas = medidas;
  if (!medidas) return;
  // The filing holds while the same structures stand in the same order, places and sizes.
  bool iguais = _estruturas.size() == torres.size() + nucleos.size();
  const EstruturaArquivada* arquivada = _estruturas.data();
  for (const std::vector<Torre*>* lista : {&torres, &nucleos})
    for (size_t i = 0; iguais && i < lista->size(); ++i, ++arquivada) {
      const Torre* t = (*lista)[i];
      iguais = *arquivada == EstruturaArquivada{t, t->x, t->y, t->raio};
    }
  if (iguais) return;
  _estruturasAgora.clear();
  for (const std::vector<Torre*>* lista : {&torres, &nucleos})
    for (const Torre* t : *lista) _estruturasAgora.push_back({t, t->x, t->y, t->raio});
  _estruturas.swap(_estruturasAgora);

  const double lado = kLadoGradeEstruturas;
  _colunasEstruturas = static_cast<int>(std::ceil(arena.largura / lado));
  _linhasEstruturas = static_cast<int>(std::ceil(arena.altura / lado));
  const int n = _colunasEstruturas * _linhasEstruturas;
  // The squares a structure's push may reach along one axis, within [0, quantas).
  const auto faixa = [](double centro, double raio, double lado, int quantas) -> std::pair<int, int> {
    // The unit of margin covers the margin of afastar's own test (a millionth of its reach) for
    // reaches below 1e5; a larger or unusual one files the structure along the whole axis.
    const double alcance = raio + 0.8 * kRaioCorpoMaximo + 1;
    if (!(std::abs(centro) < 1e9 && alcance >= 0 && alcance < 1e5)) return {0, quantas - 1};
    const double de = std::floor((centro - alcance) / lado), ate = std::floor((centro + alcance) / lado);
    return {static_cast<int>(std::max(de, 0.0)), static_cast<int>(std::min(ate, quantas - 1.0))};
  };
  // Per square, the structures in index order: a count, then the places.
  _inicioCasaEstruturas.assign(static_cast<size_t>(n) + 1, 0);
  for (int passada = 0; passada < 2; ++passada) {
    std::vector<int> proximo;
    if (passada == 1) {
      for (int k = 0; k < n; ++k) _inicioCasaEstruturas[static_cast<size_t>(k) + 1] += _inicioCasaEstruturas[static_cast<size_t>(k)];
      _estruturasDaCasa.assign(static_cast<size_t>(_inicioCasaEstruturas[static_cast<size_t>(n)]), 0);
      proximo.assign(_inicioCasaEstruturas.begin(), _inicioCasaEstruturas.end() - 1);
    }
    for (size_t i = 0; i < _estruturas.size(); ++i) {
      const EstruturaArquivada& e = _estruturas[i];
      const auto [c0, c1] = faixa(e.x, e.raio, lado, _colunasEstruturas);
      const auto [l0, l1] = faixa(e.y, e.raio, lado, _linhasEstruturas);
      for (int l = l0; l <= l1; ++l) {
        for (int c = c0; c <= c1; ++c) {
          const size_t casa = static_cast<size_t>(l) * static_cast<size_t>(_colunasEstruturas) + static_cast<size_t>(c);
          if (passada == 0) ++_inicioCasaEstruturas[casa + 1];
          else _estruturasDaCasa[static_cast<size_t>(proximo[casa]++)] = static_cast<int>(i);
        }
      }
    }
  }
  // The walk cells of the map no structure's push reaches, by the same reach: a body of up to
  // kRaioCorpoMaximo that moves into an open one of them stays where the move put it.
  _celulasSemEstrutura.clear();
  const size_t colunas = static_cast<size_t>(std::max(mapa.colunas, 0));
  const size_t linhas = static_cast<size_t>(std::max(mapa.linhas, 0));
  if (colunas * linhas == 0 || colunas * linhas > kMaxCelulasAbertas) return;
  _celulasSemEstrutura.assign(colunas * linhas, 1);
  for (const EstruturaArquivada& e : _estruturas) {
    const auto [c0, c1] = faixa(e.x, e.raio, Mapa::kCelula, mapa.colunas);
    const auto [l0, l1] = faixa(e.y, e.raio, Mapa::kCelula, mapa.linhas);
    for (int l = l0; l <= l1; ++l)
      for (int c = c0; c <= c1; ++c)
        _celulasSemEstrutura[static_cast<size_t>(l) * colunas + static_cast<size_t>(c)] = 0;
  }
}

void Partida::_empurrao(Unidade& u) {
  if (tempo < u.empurradoAte) _moverUnidade(u, u.empurraoVx / 15, u.empurraoVy / 15);
}

void Partida::_avancar(Heroi& h) {
  const double t = tempo;
  const double x0 = h.x, y0 = h.y;
  const double passo = (std::abs(h.investidaVx) + std::abs(h.investidaVy)) / 15;
  if (base::distancia(x0, y0, h.investidaX, h.investidaY) <= passo || h.investidaAte <= t + 1.0 / 15) {
    h.x = h.investidaX;
    h.y = h.investidaY;
  } else {
    h.x += h.investidaVx / 15;
    h.y += h.investidaVy / 15;
  }
  h.ultimoPasso = t;
  const SkillDef* skill = h.investidaSkill;
  const double danoAcerto =
      skill ? skill->danoAcerto(h.investidaRank, h.ataque, h.poder, h.vidaMax) : 0;
  bool parou = false;
  if (skill && skill->largura > 0) {
    const double meia = skill->largura / 2;
    const double sx = h.x - x0, sy = h.y - y0;
    const double seg2 = sx * sx + sy * sy;
    _copiaInvestida.assign(unidades.begin(), unidades.end());
    for (Unidade* u : _copiaInvestida) {
      if (!u->vivo || u->time == h.time || u->estrutura() || u->tipo == 10) continue;
      if (std::find(h.investidaAtingidos.begin(), h.investidaAtingidos.end(), u->id) != h.investidaAtingidos.end())
        continue;
      const double f = seg2 < 1e-9 ? 0 : std::clamp(((u->x - x0) * sx + (u->y - y0) * sy) / seg2, 0.0, 1.0);
      const double r = u->raio + meia;
      if (base::dist2(u->x, u->y, x0 + f * sx, y0 + f * sy) > r * r) continue;
      h.investidaAtingidos.push_back(u->id);
      if (!(skill->raioExplosao > 0)) _acertarSkill(h, *u, *skill, danoAcerto, x0, y0);
      if (skill->paraNoHeroi && u->tipo == 0) {
        parou = true;
        break;
      }
    }
  }
  if (!(h.x == h.investidaX && h.y == h.investidaY) && !parou && !(h.investidaAte <= t + 1.0 / 15)) return;
  h.investidaAte = 0;
  if (skill) {
    if (skill->escudoBase > 0 || skill->escudoRazaoVida > 0 || skill->escudoRazaoPoder > 0)
      _escudo(h, h, skill->escudo(h.investidaRank, h.vidaMax, h.poder), skill->duracaoBonus);
    if (skill->raioExplosao > 0) {
      const double a = skill->raioExplosao;
      _copiaInvestida.assign(unidades.begin(), unidades.end());
      for (Unidade* u : _copiaInvestida) {
        if (!u->vivo || u->time == h.time || u->estrutura() || u->tipo == 10) continue;
        if (distBorda(h, *u) <= a) _acertarSkill(h, *u, *skill, danoAcerto, h.x, h.y);
      }
      fx.push_back({"o", h.x, h.y, h.time,
                    {std::round(h.x), std::round(h.y), std::round(a), static_cast<double>(h.def->codigoEfeito(*skill))}});
    }
  }
  const V2 p = mapa.maisProximoAndavel(h.x, h.y, h.raio);
  h.x = p.x;
  h.y = p.y;
}

void Partida::andarAte(Heroi& h, double x, double y) {
  const V2 p = mapa.primeiroPonto(h.x, h.y, x, y);
  const double d = base::distancia(h.x, h.y, p.x, p.y);
  if (d >= 8) {
    h.movX = (p.x - h.x) / d;
    h.movY = (p.y - h.y) / d;
  } else {
    h.movX = 0;
    h.movY = 0;
  }
}
