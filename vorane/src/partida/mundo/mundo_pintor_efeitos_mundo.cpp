// The world-space effects, drawn at full size in world units: the skill projectile "p", the
// basic-attack bolt "b", the blast "o", the cone "c", the blink "i", the spark leap "sl" and the
// gold coins "g". Glows come from the shared glow image and draw nothing at level 0; every other
// shape is a plain canvas draw, so a frame allocates no image.
#include "src/partida/mundo/mundo_pintor.hpp"

#include "src/partida/mundo/mundo_pintor_efeitos.hpp"

#include <algorithm>
#include <cmath>

using pintura::Canvas;
using pintura::Tinta;
using namespace mundo_pintor::efeitos;

namespace {

// Null when the id is not in the map; the bolt and the coins then draw nothing.
const UnidadeR* achar(const UnidadesPorId& porId, int id) {
  const auto it = porId.find(id);
  return it == porId.end() ? nullptr : it->second;
}

// The colour of the hero at table index clamp(i, 0, 49).
QColor corIndiceHeroi(int i) {
  const int n = static_cast<int>(herois::tabelaHerois.size());
  return QColor::fromRgba(herois::tabelaHerois[static_cast<std::size_t>(std::clamp(i, 0, n - 1))].cor);
}

}  // namespace

// Picks the drawing by `tipo`; an unknown type draws nothing. Only the projectile reads the clock
// `t` for its motion; the others move by the progress `p`.
void MundoPintor::_efeitoMundo(Canvas& c, const EfeitoVisual& e, const UnidadesPorId& porId, double t, double p) {
  const QString& k = e.tipo;
  const double f = 1 - p;
  const int q = qualidade, E = _nivelEfeitos();
  const QColor branco = tema::cor(tema::cores::branco);

  if (k == u"p") {
    const QColor C = _corHeroi(chaveCor(e));
    // Speed times age, held at the range: speed 1000 and range 600 give 300 units after 0.3 s and
    // 600 from 0.6 s on. A record that has not started yet stays at its origin.
    const double s = std::min(e.alcance, e.velocidade * (t - e.inicio));
    const double viagem = std::isfinite(s) ? std::max(s, 0.0) : 0.0;
    const QPointF G(e.x + e.dx * viagem, e.y + e.dy * viagem);
    // Every part of the projectile scales with d; widths up to 35 share the minimum of 14.
    const double d = std::max(0.4 * e.largura, 14.0);
    oval(c, caixa(G, 1.2 * d, 0.5 * d), cheio(tema::cor(tema::cores::preto), 0.3));
    const QPointF H(G.x(), G.y() - 43.2);
    const QPointF T = H - 3.5 * d * QPointF(e.dx, e.dy);
    if (q >= 1) {
      Tinta rastro = Tinta::deCor(branco).traco(1.2 * d, Qt::RoundCap);
      auto g = std::make_shared<pintura::Gradiente>();
      g->tipo = pintura::Gradiente::Tipo::linear;
      // The gradient must run exactly between the line's ends, or `linhaEmImagem` refuses it and
      // the trail is drawn live.
      g->a = T;
      g->b = H;
      g->paradas = {{0.0, cor(C, 0)}, {1.0, cor(C, 0.85)}};
      rastro.gradiente = std::move(g);
      linha(c, T, H, rastro);
    } else {
      linha(c, T, H, traco(C, 0.7, 1.2 * d));
    }
    _brilho(c, H, cor(C, 0.35), 1.6 * d + 14);
    circulo(c, H, 0.7 * d, cheio(paraBranco(C, 0.6)));
  } else if (k == u"b") {
    const UnidadeR* S = achar(porId, idAutor(e));
    const UnidadeR* V = achar(porId, idAlvo(e));
    if (!S || !V) return;
    // Both ends are read from the units on each call, so the bolt follows them as they move.
    const QPointF a(S->x, S->y - 0.55 * _alturaBase(S->tipo));
    const QPointF b(V->x, V->y - 0.45 * _alturaBase(V->tipo));
    const QPointF P = a + (b - a) * p;
    const int chave = chaveCor(e);
    const bool grande = chave == 104 || chave == 105;
    // Keys below 100 index the hero table, 104 and 105 take the shooter's team colour and a larger
    // bolt, and the rest share one pale tint.
    const QColor C = chave < 100 ? corIndiceHeroi(chave)
                     : grande    ? cor(S->time == 0 ? tema::cores::acento : tema::cores::rosa)
                                 : cor(0xFFFFE4A8);
    _brilho(c, P, cor(C, 0.5), grande ? 22 : 14);
    circulo(c, P, grande ? 8 : 4.5, cheio(paraBranco(C, 0.5)));
  } else if (k == u"o") {
    const QPointF O(e.x, e.y);
    const double R = e.raio;
    const QColor C = chaveCor(e) < 900 ? _corHeroi(chaveCor(e)) : cor(tema::cores::ouro);
    if (q >= 1 && E >= 1 && estado.controles.limiteEfeitos == 2 && p < 0.6) {
      // The glow's alpha reaches 0 just as p reaches 0.6, so the cutoff does not show.
      _brilho(c, O, cor(C, 0.55 * (1 - p / 0.6)), R * (0.6 * p + 0.8));
      const Tinta faisca = cheio(paraBranco(C, 0.5), f);
      const double dist = R * (1.1 * p + 0.3);
      for (int i = 0; i < 10; ++i) {
        // The start time turns the ring of sparks, so blasts differ while each keeps its angles
        // from frame to frame.
        const double a = i * kPi / 5 + 2 * e.inicio;
        circulo(c, {O.x() + std::cos(a) * dist, O.y() + 0.6 * std::sin(a) * dist}, 9 * f, faisca);
      }
    }
    circulo(c, O, R * (0.5 * p + 0.55), Tinta::deCor(C, 0.75 * f).traco(18 * f + 4));
    circulo(c, O, 0.9 * R * p, cheio(C, 0.2 * f));
  } else if (k == u"c") {
    const QColor C = _corHeroi(chaveCor(e));
    const QPointF A(e.x, e.y);
    const double th = std::atan2(e.dy, e.dx);
    // `largura` is the cone's full angle in degrees; this is half of it in radians: 60 gives pi/6.
    const double h = e.largura * kPi / 360;
    const double rho = e.alcance * (0.4 * p + 0.6);
    _trilha.clear();
    _trilha.moveTo(A);
    // Qt's arcTo takes degrees that grow counterclockwise, hence both signs are flipped.
    _trilha.arcTo(caixa(A, rho, rho), -graus(th - h), -graus(2 * h));
    _trilha.closeSubpath();
    c.caminho(_trilha, cheio(C, 0.45 * f));
    _trilha.clear();
    // The rim is rebuilt from chords because `tracoEmPixels` refuses the curves arcTo makes.
    arco(_trilha, A, rho, rho, th - h, 2 * h);
    tracar(c, _trilha, traco(branco, 0.8 * f, 10));
  } else if (k == u"i") {
    tracar(c, {e.x, e.y}, {e.x2, e.y2}, traco(_corHeroi(chaveCor(e)), 0.55 * f, 60 * f + 6));
  } else if (k == u"sl") {
    const QPointF A(e.x, e.y - 40), B(e.x2, e.y2 - 40);
    const double g = 1 - p;
    // The streak is gone at p = 0.625, while the rays and ring last until p = 1.
    const double kf = 1 - std::clamp(1.6 * p, 0.0, 1.0);
    const QColor V = cor(tema::cores::roxo);
    if (kf > 0) {
      tracar(c, A, B, traco(V, 0.55 * kf, 34 * kf + 4));
      tracar(c, A, B, traco(branco, 0.7 * kf, 8 * kf + 1));
    }
    _brilho(c, A, cor(V, 0.6 * g), 110 * g + 30);
    const int raios = q >= 1 ? 8 : 1;
    const Tinta raio = traco(V, g, 6);
    const double de = 120 * p + 20, ate = 170 * p + 40;
    for (int i = 0; i < raios; ++i) {
      const double a = i * kPi / 4 + 3 * e.inicio;
      const double cx = std::cos(a), sy = 0.6 * std::sin(a);
      tracar(c, {A.x() + cx * de, A.y() + sy * de}, {A.x() + cx * ate, A.y() + sy * ate}, raio);
    }
    _brilho(c, B, cor(branco, 0.7 * g), 150 * (1 - 0.5 * p));
    // `caixa` takes half-axes, hence the halving: the ring grows from 60 x 30 to 320 x 160.
    oval(c, caixa({e.x2, e.y2}, (260 * p + 60) / 2, (130 * p + 30) / 2), Tinta::deCor(V, 0.8 * g).traco(10 * g + 2));
  } else if (k == u"g") {
    const UnidadeR* U = achar(porId, idAlvo(e));
    if (!U || E == 0) return;
    const double r = 11 * (1 - 0.5 * p), rb = 4 * (1 - 0.5 * p);
    const int moedas = q >= 1 ? 6 : 1;
    const Tinta moeda = cheio(cor(0xFFFFD24A), f);
    const Tinta luz = cheio(branco, 0.8 * f);
    for (int i = 0; i < moedas; ++i) {
      // A fixed scatter of 150, 187, 164, 201, 178 and 155 units, so coins need no stored state.
      const double s = ((37 * i) % 60) + 150;
      // Fans the coins up to 0.875 rad either side of straight up; a lone coin leans left.
      const double phi = (i - 2.5) * 0.35 - kPi / 2;
      // The p squared term pulls the coins down: the first starts 80 above the unit's position and
      // ends about 84 below it.
      const QPointF m(U->x + std::cos(phi) * s * p, U->y - 80 + std::sin(phi) * s * p + 260 * p * p);
      circulo(c, m, r, moeda);
      circulo(c, m + QPointF(-3, -3), rb, luz);
    }
  }
}
