// The unit-anchored effects: the kill burst "abate" (on the victim's position), the aura "u", the
// casts "s" and "sp", the shield gain "e", the hit "h", the level up "nv", the recall channel "R",
// the arrival "r" and the tower fall "T". The effect layer draws them under the 48/95 scale about
// their anchor, so every size here is the nominal one before that scale.
#include "src/partida/mundo/mundo_pintor.hpp"

#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/mundo_pintor_efeitos.hpp"

#include <algorithm>
#include <cmath>

using pintura::Canvas;
using pintura::Tinta;
using namespace mundo_pintor::efeitos;

namespace {

using tema::cores::azulClaro;

// Sub 1 is also what the "h" branch treats as a critical hit; 0 and unlisted values fall through
// to white.
QRgb corGolpe(int sub) {
  switch (sub) {
    case 1: return tema::cores::ouro;
    case 2: return 0xFF9FE6FF;
    case 3: return 0xFFFF7A3D;
    case 4: return 0xFF7CFF8C;
    default: return tema::cores::branco;
  }
}

const QString& caminhoEstrela() {
  static const QString c = QStringLiteral("assets/art/efeitos/combate/estrela_ascensao.webp");
  return c;
}

}  // namespace

// As p runs from 0 to 1, f falls from 1 to 0 and drives most of the fades and shrinking. The
// picture strips of "abate" and "h" run on idade instead, in the units of t, so their speed
// doesn't depend on p.
void MundoPintor::_efeitoUnidade(Canvas& c, const EfeitoVisual& e, const UnidadeR* u, double t, double p) {
  const QString& k = e.tipo;
  const double f = 1 - p;
  const double idade = t - e.inicio;
  const int q = qualidade, E = _nivelEfeitos();
  const QColor branco = tema::cor(tema::cores::branco);

  if (k == u"abate") {
    const QPointF P(e.x, e.y);
    const QColor K = cor(lado(e) != 0 ? tema::cores::rosa : tema::cores::acento);
    if (idade < 0.5) _faixa(c, QStringLiteral("abate"), {P.x(), P.y() - 90}, 300, idade / 0.5);
    _brilho(c, {P.x(), P.y() - 60 * p}, cor(K, 0.55 * f), 100 * p + 73);
    // Shared by the oval's stroke and the diamonds, which are 2w tall and w wide, so both thin
    // from 10 to 2 together.
    const double w = 8 * f + 2;
    oval(c, caixa(P, (220 * p + 100) / 2, (110 * p + 50) / 2), Tinta::deCor(K, 0.9 * f).traco(w));
    const int n = q >= 1 ? 12 : 1;
    const Tinta diamante = cheio(paraBranco(K, 0.7), f);
    const double d = 160 * p + 30;
    for (int i = 0; i < n; ++i) {
      const double phi = i * kPi / 6;
      // Halving the sine flattens the ring into an ellipse, while -130 * p lifts its centre. At p
      // = 0.5, d is 110 and the diamond at i = 3 sits 65 - 55 = 10 above P.
      const double cx = P.x() + std::cos(phi) * d, cy = P.y() - 130 * p + 0.5 * std::sin(phi) * d;
      // The path is a member reused by several effects, so it must be cleared before each shape or
      // the earlier ones would be drawn again.
      _trilha.clear();
      _trilha.moveTo(cx, cy - w);
      _trilha.lineTo(cx + w / 2, cy);
      _trilha.lineTo(cx, cy + w);
      _trilha.lineTo(cx - w / 2, cy);
      _trilha.closeSubpath();
      c.caminho(_trilha, diamante);
    }
    return;
  }
  // "abate" must stay above this check: it uses the effect's own position and still draws without
  // a unit. The branches below read the unit's current position, so they follow it.
  if (!u) return;
  const double x = u->x, y = u->y;

  if (k == u"u") {
    const int n = q >= 1 ? 3 : 1;
    const Tinta arcoAura = traco(_corHeroi(chaveCor(e)), 0.7, 7);
    for (int i = 0; i < n; ++i) {
      _trilha.clear();
      // Starts 2.1 radians apart put three arcs about a third of a turn from each other. The spin
      // uses t, not the effect's age, so it doesn't restart with a new effect.
      arco(_trilha, {x, y}, 80, 80, 2.1 * i + 3 * t, 1.1);
      tracar(c, _trilha, arcoAura);
    }
  } else if (k == u"s" || k == u"sp") {
    circulo(c, {x, y - 60}, 70 * (0.5 + p), cheio(branco, 0.35 * f));
  } else if (k == u"e") {
    circulo(c, {x, y - 50}, 85, Tinta::deCor(branco, 0.6 * f).traco(8));
  } else if (k == u"h") {
    const int s = sub(e);
    const QColor K = cor(corGolpe(s));
    const QPointF H(x, y - 55);
    const bool critico = s == 1;
    if (critico && q >= 1 && E >= 1) {
      const QPointF centro(x, y - 95);
      _brilho(c, centro, cor(tema::cores::ouro, 0.65 * f), 150 * (1 - 0.4 * p));
      for (int i = 0; i < 10; ++i) {
        // The start time turns the rays differently from hit to hit yet keeps them still from
        // frame to frame.
        const double a = i * kPi / 5 + 5 * e.inicio;
        const bool impar = i % 2 == 1;
        const double de = 40 * p + 30, ate = (impar ? 80 : 120) + 60 * p;
        tracar(c, centro + QPointF(std::cos(a), std::sin(a)) * de, centro + QPointF(std::cos(a), std::sin(a)) * ate,
                traco(cor(0xFFFFE08A), f, impar ? 4 : 8));
      }
    }
    if (s <= 1) {
      // A strip that reports it was drawn replaces the shapes below, which then serve as the
      // fallback; subs above 1 go straight to them.
      const bool feito = critico ? _faixa(c, QStringLiteral("impacto_critico"), {x, y - 95}, 230, idade / 0.375)
                                 : _faixa(c, QStringLiteral("impacto_fisico"), {x, y - 95}, 170, idade / 0.3);
      if (feito) return;
    }
    const double r = 55 * p + 45;
    if (q >= 1)
      circulo(c, H, r, Tinta::radial(H, r, {{0.0, cor(K, 0.6 * f)}, {1.0, cor(K, 0)}}));
    else
      circulo(c, H, r, cheio(K, 0.2 * f));
    circulo(c, H, 70 * p + 25, Tinta::deCor(K, 0.65 * f).traco(7 * f + 1));
    const int n = q >= 1 ? 5 : 1;
    const Tinta raio = traco(K, f, 5);
    for (int i = 0; i < n; ++i) {
      // 1.256 is about a fifth of a full turn, so five rays spread evenly.
      const double a = 1.256 * i + 7 * e.inicio;
      const QPointF v(std::cos(a), std::sin(a));
      tracar(c, H + v * (30 * p + 10), H + v * (45 * p + 30), raio);
    }
  } else if (k == u"nv") {
    const QColor G = cor(tema::cores::ouro);
    const int aneis = q >= 1 ? 3 : 1;
    const Tinta anel = Tinta::deCor(G).traco(7);
    for (int i = 0; i < aneis; ++i) {
      // Ring i starts at p = 0.15 * i and lasts 0.7, so the third ends exactly at p = 1. At p =
      // 0.5 the second has ei = 0.5: it is 120 up, 92 in horizontal radius and at 0.45 opacity.
      const double ei = std::clamp((p - 0.15 * i) / 0.7, 0.0, 1.0);
      if (ei <= 0 || ei >= 1) continue;
      oval(c, caixa({x, y - 240 * ei}, 115 * (1 - 0.4 * ei), 38 * (1 - 0.4 * ei)), anel.comOpacidade(0.9 * (1 - ei)));
    }
    // The limit keeps the alpha from going negative, since 1 - 2 * p reaches zero at p = 0.5.
    if (p < 0.5) _brilho(c, {x, y - 60}, cor(G, 0.5 * (1 - 2 * p)), 170);
    const std::optional<QImage> estrela = ArtePartida::img(caminhoEstrela());
    const bool temEstrela = estrela && !estrela->isNull();
    if (temEstrela && !estado.movimentoReduzido) {
      const double h = _alturaDe(*u);
      c.imagem(*estrela, QRectF(0, 0, 64, 64), caixa({x, y - h - 28 - 82 * p}, 34, 34), Tinta::deCor(branco, f));
    }
    // At the lowest quality a single spark appears only when the star image can't be had.
    const int faiscas = q >= 1 ? 3 : temEstrela ? 0 : 1;
    const Tinta faisca = cheio(cor(0xFFFFF2B0), f);
    // The remainder scatters the sparks at x offsets -70, -17 and 36, with rise factors 0.6, 0.8
    // and 1.0.
    for (int i = 0; i < faiscas; ++i)
      circulo(c, {x + ((53 * i) % 140) - 70, y - 40 - 320 * p * (0.2 * (i % 3) + 0.6)}, 6 * f, faisca);
    const QRectF pilar(x - 35 * f, y - 120 * p - 130, 70 * f, 260);
    if (q >= 1) {
      // This paint hides the time parameter t until the end of the block.
      Tinta t = Tinta::deCor(branco);
      auto g = std::make_shared<pintura::Gradiente>();
      g->tipo = pintura::Gradiente::Tipo::linear;
      g->a = QPointF(x, y - 250);
      g->b = QPointF(x, y);
      g->paradas = {{0.0, cor(G, 0)}, {1.0, cor(G, 0.6 * f)}};
      t.gradiente = std::move(g);
      c.retangulo(pilar, t);
    } else {
      c.retangulo(pilar, cheio(G, 0.18 * f));
    }
  } else if (k == u"R") {
    const QColor B = cor(azulClaro);
    _trilha.clear();
    // The arc starts at the top and its sweep follows p, a quarter turn at p = 0.25. Nothing here
    // fades with f, so the ring closes at full strength.
    arco(_trilha, {x, y}, 70, 70, -kPi / 2, 2 * kPi * p);
    tracar(c, _trilha, traco(B, 1, 9));
    circulo(c, {x, y}, 70, cheio(B, 0.12));
  } else if (k == u"r") {
    circulo(c, {x, y - 40}, 120 * f + 20, cheio(cor(azulClaro), 0.4 * f));
  } else if (k == u"T") {
    // The strip is squeezed into the first 55% of the effect, while the rings below spread over
    // all of it.
    if (p < 0.55) _faixa(c, QStringLiteral("queda_torre"), {x, y + 20}, 520, p / 0.55, 1, 0.73);
    const int n = q >= 1 ? 3 : 1;
    const Tinta anel = Tinta::deCor(cor(tema::cores::ouro), 0.5 * f).traco(14);
    for (int i = 0; i < n; ++i) circulo(c, {x, y - 80}, 260 * p + 80 + 30 * i, anel);
  }
}
