/*
 * Turns keys, the pointer and a stick into match input through free functions that keep no state
 * of their own. A click is routed once by rotaDoClique; the caller then passes that same vector to
 * each direcaoNaRota call, because the shrinking vector is the only record of progress.
 */
#include "src/partida/tela/entrada_desktop.hpp"

#include <cmath>

namespace {

constexpr double kRaioHeroi = 24;
constexpr double kPassoRota = 40;   // a waypoint closer than this counts as reached
constexpr double kChegada = 18;     // closer than this to the destination: arrived
constexpr double kBorda = 16;       // edge-pan band in pixels

double comprimento(V2 v) { return std::hypot(v.x, v.y); }

}  // namespace

std::optional<QString> acaoDaTecla(Qt::Key tecla) {
  // The keypad's Enter is the same key to the player as the main one.
  if (tecla == Qt::Key_Enter) tecla = Qt::Key_Return;
  for (const TeclaPartida& t : teclasPartida)
    if (t.tecla == tecla) return QString::fromLatin1(t.acao);
  return std::nullopt;
}

V2 mundoSobCursor(QPointF p, QSizeF tamanho, V2 centro, double escala) {
  return {centro.x + (p.x() - tamanho.width() / 2) / escala, centro.y + (p.y() - tamanho.height() / 2) / escala};
}

V2 vetorAnalogico(V2 v) {
  const double m = comprimento(v);
  // The negated test also sends a NaN length to zero. Past the zone the length is rescaled, so it
  // starts from 0 without a jump: 0.59 gives (0.59 - 0.18) / 0.82 = 0.5.
  if (!(m > kZonaMorta)) return {};
  const double k = std::clamp((m - kZonaMorta) / (1 - kZonaMorta), 0.0, 1.0);
  return {v.x / m * k, v.y / m * k};
}

std::vector<V2> rotaDoClique(Mapa& mapa, V2 inicio, V2 clique) {
  const V2 alvo = mapa.maisProximoAndavel(clique.x, clique.y, kRaioHeroi);
  return mapa.caminho(inicio.x, inicio.y, alvo.x, alvo.y);
}

V2 direcaoDoDestino(V2 ponto, V2 destino) {
  const V2 d = destino - ponto;
  const double m = comprimento(d);
  if (!(m >= kChegada)) return {};
  return {d.x / m, d.y / m};
}

V2 direcaoNaRota(V2 ponto, std::vector<V2>& rota) {
  while (rota.size() >= 2 && comprimento(rota.front() - ponto) < kPassoRota) rota.erase(rota.begin());
  if (rota.empty()) return {};
  const V2 d = direcaoDoDestino(ponto, rota.front());
  // With two or more waypoints left the front one is at least 40 away, so for finite points only
  // the last can give zero.
  if (d == V2{}) rota.clear();
  return d;
}

QPointF direcaoBorda(QPointF p, QSizeF tamanho) {
  const double w = tamanho.width(), h = tamanho.height();
  if (!(p.x() >= 0 && p.y() >= 0 && p.x() < w && p.y() < h)) return {};
  const auto eixo = [](double v, double lado) {
    // Ramps from 0 at the band's inner edge to -1 at the border: v = 4 gives -0.75.
    if (v < kBorda) return v / kBorda - 1;
    if (v > lado - kBorda) return (v - (lado - kBorda)) / kBorda;
    return 0.0;
  };
  return {eixo(p.x(), w), eixo(p.y(), h)};
}
