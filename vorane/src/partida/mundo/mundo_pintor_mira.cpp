// The ground markers of the world painter, drawn flat under the units: telegraphed areas "a" and
// lasting zones "z", the aim the player holds (range ring and the skill's shape, with the enemy
// a target aim would pick) and the turning ring under the locked target.
#include "src/partida/mundo/mundo_pintor.hpp"

#include "src/partida/mundo/mundo_pintor_efeitos.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

using pintura::Canvas;
using pintura::Tinta;
using namespace mundo_pintor::efeitos;

namespace {

constexpr QRgb kAnelAlvo = 0xFFFF5A4E;

}  // namespace

// ---- Ground effects ----

void MundoPintor::_efeitoChao(Canvas& c, const EfeitoVisual& e, double t) {
  // A missing or broken radius or centre draws nothing, since a NaN would otherwise reach the
  // gradient and the paths.
  const double R = e.raio;
  if (!std::isfinite(R) || R <= 0 || !std::isfinite(e.x) || !std::isfinite(e.y)) return;
  const QPointF O(e.x, e.y);
  const double p = progresso(e, t);
  const QColor heroi = _corHeroi(chaveCor(e));
  if (e.tipo == u"a") {
    // A telegraph keeps the hero's colour only for the own team; otherwise it takes the error
    // colour. The inner disc has radius R * p, so it meets the outer ring as p reaches 1.
    const QColor C = _deMeuTime(chaveCor(e), e) ? heroi : cor(tema::cores::erro);
    circulo(c, O, R, cheio(C, 0.12));
    circulo(c, O, R * p, cheio(C, 0.28));
    circulo(c, O, R, Tinta::deCor(C, 0.85).traco(6));
  } else if (e.tipo == u"z") {
    const QColor C = heroi;
    // The pulse swings between 0.70 and 1.00, so the rim of the gradient below moves between alpha
    // 0.266 and 0.38. Level 0 replaces the gradient with a flat fill that pulses the same way.
    const double w = 0.85 + 0.15 * std::sin(6 * t);
    if (qualidade >= 1)
      circulo(c, O, R, Tinta::radial(O, R, {{0.0, cor(C, 0.05)}, {1.0, cor(C, 0.38 * w)}}));
    else
      circulo(c, O, R, cheio(C, 0.18 * w));
    const Tinta traco = Tinta::deCor(C, 0.7 * (1 - 0.5 * p)).traco(7);
    // Six arcs of 0.5 rad start 60 degrees apart and turn with t. _trilha is a scratch path shared
    // by the drawing methods, so it must be cleared before each arc or the earlier ones would be
    // stroked again.
    for (int i = 0; i < 6; ++i) {
      _trilha.clear();
      arco(_trilha, O, 0.92 * R, 0.92 * R, i * kPi / 3 + 1.2 * t, 0.5);
      tracar(c, _trilha, traco);
    }
  }
}

// ---- Aim ----

const UnidadeR* MundoPintor::_alvoDaMira(const UnidadeR& meu, const MiraAtiva& m, QPointF p,
                                         const std::vector<UnidadeR>& unidades) const {
  // Heroes are searched first and the other units only if no hero qualifies, so a hero in range
  // wins even over a creature closer to the aim point.
  for (const bool herois : {true, false}) {
    const UnidadeR* melhor = nullptr;
    double perto = std::numeric_limits<double>::infinity();
    for (const UnidadeR& u : unidades) {
      if (u.heroi() != herois) continue;
      if (u.vida < 1 || u.time == estado.time) continue;
      if (u.tipo == 4 || u.tipo == 5 || u.tipo == 11 || u.tipo == 10) continue;
      // Range is measured to the edge of the unit's shadow, not its centre: with a range of 600
      // and a shadow of 40, a centre 640 away still counts.
      if (std::hypot(u.x - meu.x, u.y - meu.y) - Porte::sombra(u.tipo) > m.alcance) continue;
      // Among the units in range, the one nearest the aim point p wins, not the one nearest the
      // hero; on a tie the earlier in the list stays. The pointer returned points into unidades,
      // so it holds only while that vector is unchanged.
      const double d = std::hypot(u.x - p.x(), u.y - p.y());
      if (d < perto) {
        perto = d;
        melhor = &u;
      }
    }
    if (melhor) return melhor;
  }
  return nullptr;
}

void MundoPintor::_mira(Canvas& c, const UnidadeR& meu, const MiraAtiva& m, const std::vector<UnidadeR>& unidades) {
  for (double v : {m.dirX, m.dirY, m.forca, m.alcance, m.raio, m.largura})
    if (!std::isfinite(v)) return;
  const QColor K = m.cancelar ? cor(tema::cores::erro) : tema::cor(tema::cores::branco);
  const Tinta area = cheio(K, 0.16);
  const Tinta contorno = Tinta::deCor(K, 0.7).traco(5);
  const QPointF U(meu.x, meu.y);
  const double alcance = std::max(m.alcance, 0.0);

  // The range ring never shrinks below 120, though the shapes below keep using the real range.
  circulo(c, U, std::max(alcance, 120.0), Tinta::deCor(K, 0.35).traco(3));

  switch (m.forma) {
    case Mira::linha: {
      const double w = std::max(m.largura, 30.0);
      const QRectF faixa(0, -w / 2, alcance, w);
      c.salvar();
      c.transladar(U.x(), U.y());
      c.girar(std::atan2(m.dirY, m.dirX));
      c.retangulo(faixa, area);
      c.retangulo(faixa, contorno);
      c.restaurar();
      break;
    }
    case Mira::circulo:
    case Mira::alvo: {
      const double forca = std::clamp(m.forca, 0.0, 1.0);
      // forca is the fraction of the range the aim reaches: 0.5 with a range of 800 and direction
      // (1, 0) puts P 400 to the right of the hero.
      const QPointF P = U + forca * alcance * QPointF(m.dirX, m.dirY);
      const double r = m.forma == Mira::circulo ? std::max(m.raio, 0.0) : 90;
      circulo(c, P, r, area);
      circulo(c, P, r, contorno);
      tracar(c, U, P, Tinta::deCor(K, 0.7).traco(3));
      // Only a target aim that is not being cancelled goes on to mark the enemy; the circle shape
      // ends here.
      if (m.forma != Mira::alvo || m.cancelar) break;
      if (const UnidadeR* a = _alvoDaMira(meu, m, P, unidades)) {
        const double dp = _dp();
        const QColor vermelho = cor(tema::cores::erro);
        tracar(c, U, {a->x, a->y}, Tinta::deCor(vermelho, 0.55).traco(2.4 * dp));
        const double s = Porte::sombra(a->tipo);
        const Tinta suporte = Tinta::deCor(vermelho).traco(2.4 * dp);
        for (int j = 0; j < 4; ++j) {
          _trilha.clear();
          // Each bracket sweeps 0.9 rad and starts 0.45 before its diagonal, which centres it
          // there.
          arco(_trilha, {a->x, a->y}, 1.5 * s, 0.825 * s, j * kPi / 2 + kPi / 4 - 0.45, 0.9);
          tracar(c, _trilha, suporte);
        }
      }
      break;
    }
    case Mira::cone: {
      const double th = std::atan2(m.dirY, m.dirX);
      // For a cone, largura is the full opening in degrees and h is half of it in radians: 60
      // gives pi / 6.
      const double h = m.largura * kPi / 360;
      _trilha.clear();
      _trilha.moveTo(U);
      // Qt measures arc angles in degrees, counterclockwise on screen, while atan2 here works with
      // y pointing down, hence both minus signs. arcTo also draws the line from the hero to the
      // start of the arc, and closing the path adds the other side.
      _trilha.arcTo(caixa(U, alcance, alcance), -graus(th - h), -graus(2 * h));
      _trilha.closeSubpath();
      c.caminho(_trilha, area);
      c.caminho(_trilha, contorno);
      break;
    }
    case Mira::nenhuma: break;
  }
}

// ---- Locked target ----

void MundoPintor::_alvoNoChao(Canvas& c, const UnidadeR& u, double t) {
  const double a = 1.45 * Porte::sombra(u.tipo);
  const double W = 2.6 * a, H = 1.15 * a;
  const double dp = _dp();
  const QColor K = cor(kAnelAlvo);
  const double giro = _parado() ? 0 : 1.6 * t;
  const Tinta traco = Tinta::deCor(K, 0.95).traco(2.6 * dp, Qt::RoundCap);
  for (int i = 0; i < 4; ++i) {
    _trilha.clear();
    // Four arcs of 60 degrees start 90 apart, leaving gaps of 30. W and H are full axes, so they
    // are halved into radii; when _parado() holds, giro stays 0 and the ring stands still.
    arco(_trilha, {u.x, u.y}, W / 2, H / 2, i * kPi / 2 + giro, kPi / 3);
    tracar(c, _trilha, traco);
  }
  const Tinta chevron = cheio(K);
  const double z = 7 * dp;
  for (int i = 0; i < 4; ++i) {
    const double phi = i * kPi / 2 + kPi / 4, cs = std::cos(phi), n = std::sin(phi);
    // The chevrons sit on the diagonals at 0.62 of the axes, outside the ring's 0.5, and do not
    // turn with it.
    const QPointF M(u.x + 0.62 * W * cs, u.y + 0.62 * H * n);
    const QPointF uu(cs, 0.45 * n), v(-0.45 * n, cs);
    _trilha.clear();
    // uu points away from the unit, so this first corner is the tip aimed inwards and the next two
    // form the outer base.
    _trilha.moveTo(M - z * uu);
    _trilha.lineTo(M + z * uu + z * v);
    _trilha.lineTo(M + z * uu - z * v);
    _trilha.closeSubpath();
    c.caminho(_trilha, chevron);
  }
}
