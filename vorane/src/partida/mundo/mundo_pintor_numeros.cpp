// Combat numbers: damage by type, criticals, heals, gold and the own takedown reward, popping out
// of their unit above its bar and name, rising with a side jitter, fading in six steps and
// keeping clear of the kill banners when they concern the own hero.
#include "src/partida/mundo/mundo_pintor.hpp"

#include "src/partida/mundo/numeros_combate.hpp"
#include "src/partida/textos_partida.hpp"
#include "ui/kit/tema.hpp"

#include <algorithm>
#include <cmath>

using pintura::Canvas;

// One instance serves the whole process, so the painters share the text images in its cache.
NumerosCombate& NumerosCombate::instancia() {
  static NumerosCombate n;
  return n;
}

// Places and draws one number, then returns the rectangle it ended up in so later numbers can
// avoid it. The corrections run in order: bottom limit, lift over the plates, drop below the
// banner area. The last one wins when they disagree.
QRectF NumerosCombate::pintar(Canvas& c, QPointF ancora, const QColor& contorno, const QColor& preenchimento,
                              const std::optional<QRectF>& evitar, double escala, double tamanho, double dp,
                              const QString& texto, std::optional<double> fundoMax, const std::vector<QRectF>& placas) {
  // escala and dp stay out of the key because they are applied as a canvas transform, so the pop
  // and the zoom reuse the same image. Anything that changes the glyphs or their colours, alpha
  // included, must be in it.
  const Chave chave{texto, tamanho, preenchimento.rgba(), contorno.rgba()};
  const TextoRasterizado& r = cache.obter(chave, [&] {
    const QFont f = fonteTextoPartida(tamanho, 900, -0.2);
    TextoDisposto cheio = TextoDisposto::de(texto, f, preenchimento);
    TextoDisposto traco = TextoDisposto::de(texto, f, contorno);
    traco.contorno = 0.2 * tamanho;
    return TextoRasterizado::gravar(cheio, 0.2 * tamanho, traco);
  });
  // The outline margin of 0.2 * tamanho counts on both sides, hence 0.4: a number of size 15.5
  // gains 6.2 before scaling.
  const double w = (r.largura + 0.4 * tamanho) * escala * dp, h = (r.altura + 0.4 * tamanho) * escala * dp;
  QRectF ret(ancora.x() - w / 2, ancora.y() - h / 2, w, h);
  if (fundoMax && ret.bottom() > *fundoMax) ret.moveBottom(*fundoMax);
  if (!placas.empty()) ret.translate(0, mundo_pintor::subirAcimaDe(ret, placas, 3 * dp));
  if (evitar && ret.intersects(*evitar)) ret.moveTop(evitar->bottom() + 8 * dp);
  c.salvar();
  // The origin moves to the centre of the final rectangle and the text is drawn at minus half its
  // size, so the pop grows evenly around the centre.
  c.transladar(ret.center().x(), ret.center().y());
  c.escalar(escala * dp, escala * dp);
  r.paint(c, {-r.largura / 2, -r.altura / 2}, 1);
  c.restaurar();
  return ret;
}

namespace mundo_pintor {

EstiloNumero estiloNumero(const EfeitoVisual& e, const TP& tp) {
  EstiloNumero s;
  if (e.tipo == u"abate_meu") {
    // Without a gold value the reward shows only the takedown text.
    s = {e.valor < 1 ? tp.abate() : tp.ouroAbate(e.valor), tema::cores::ouro, 0xFF3A2400, 24, 1.45};
  } else if (e.tipo == u"g") {
    s = {QStringLiteral("+") + QString::number(e.valor), 0xFFFFD24A, 0xFF3A2400, 13, 1.45};
  } else if (e.tipo == u"+") {
    s = {QStringLiteral("+") + QString::number(e.valor), 0xFF5DFF8F, 0xFF04260F, 14, 1.45};
  } else {
    const QString n = QString::number(e.valor);
    switch (e.variante) {
      case 1: s = {n, 0xFFC9A2FF, 0xFF1E0838, 15.5, 1.45}; break;
      case 2: s = {n, tema::cores::branco, 0xFF10202E, 15.5, 1.45}; break;
      case 3: s = {n + QStringLiteral("!"), 0xFFFF7A2E, 0xFF3A0C00, 21, 2}; break;
      default: s = {n, 0xFFFFD28A, 0xFF2A1500, 15.5, 1.45}; break;
    }
    // The relation is applied after the variant and overrides only part of it: 1 recolours the
    // number but keeps its text, size and pop, while 2 shrinks it to 11 unless it is a critical.
    if (e.relacao == 1) {
      s.preenchimento = 0xFFFF5252;
      s.contorno = 0xFF2E0000;
    } else if (e.relacao == 2 && e.variante != 3) {
      s.tamanho = 11;
    }
  }
  return s;
}

// Full until 0.62, then down in sixths: 0.81 gives 3/6 and 0.9 gives 2/6. The 1e-9 stops a
// rounding error from lifting an exact step to the next one, which would leave a number at 1/6
// when u is 1.
double opacidadeNumero(double u) {
  if (u < 0.62) return 1;
  return std::ceil(6 * (1 - (u - 0.62) / 0.38) - 1e-9) / 6;
}

}  // namespace mundo_pintor

std::vector<QRectF> MundoPintor::_numeros(Canvas& c, const UnidadesPorId& porId, double t) {
  std::vector<QRectF> rets;
  for (const EfeitoVisual& e : estado.efeitos) {
    if (e.tipo != u"d" && e.tipo != u"+" && e.tipo != u"g" && e.tipo != u"abate_meu") continue;
    if (!_efeitoVisivel(e, porId, retanguloAmplo, t)) continue;
    // Each number drawn becomes an obstacle for the following ones, so the order of estado.efeitos
    // decides which keeps its place.
    if (const std::optional<QRectF> r = _numero(c, e, porId, t, rets)) rets.push_back(*r);
  }
  return rets;
}

std::optional<QRectF> MundoPintor::_numero(Canvas& c, const EfeitoVisual& e, const UnidadesPorId& porId, double t,
                                           const std::vector<QRectF>& acima) {
  const auto it = porId.find(e.alvo);
  if (it == porId.end() || !it->second) return std::nullopt;
  const UnidadeR& u = *it->second;
  const double dp = _dp();
  // An effect without a positive duration counts as finished, so its opacity is 0 and nothing is
  // drawn.
  const double u01 = e.duracao > 0 ? std::clamp((t - e.inicio) / e.duracao, 0.0, 1.0) : 1.0;
  const EstiloNumero s = mundo_pintor::estiloNumero(e, TP(lingua));
  // The settings can still only the takedown reward; the other numbers move regardless.
  const bool animado = (estado.controles.tr && !estado.movimentoReduzido) || e.tipo != u"abate_meu";
  // The pop shrinks linearly to 1 over the first 12% of the life: from 1.45 it is at 1.225 when
  // u01 is 0.06.
  const double escala = animado && u01 < 0.12 ? s.pop - (s.pop - 1) * u01 / 0.12 : 1;
  // The rise slows towards the end: halfway through the life it has covered 33 of its 44 dp.
  const double subida = animado ? 44 * dp * (1 - (1 - u01) * (1 - u01)) : 0;
  double lado = 0;
  if (animado) {
    // The side offset comes from the start time, so it keeps its direction between frames with
    // nothing stored. A start of 10 leaves 50, a factor of 2/3, and drifts from 8 dp to about 18.7
    // dp.
    const double resto = mundo_pintor::moduloPositivo(e.inicio * 977, 60);
    lado = (resto - 30) / 30 * (16 * u01 + 12) * dp;
  }
  const double alfa = mundo_pintor::opacidadeNumero(u01);
  if (alfa <= 0) return std::nullopt;
  // The fade goes into the colours, which are part of the cache key; having only six visible steps
  // keeps the number of images per text small.
  QColor cheio = QColor::fromRgba(s.preenchimento), traco = QColor::fromRgba(s.contorno);
  cheio.setAlphaF(cheio.alphaF() * alfa);
  traco.setAlphaF(traco.alphaF() * alfa);
  const QPointF ancora(u.x + lado, u.y - 1.1 * _alturaDe(u) - 14 * dp - subida);
  // The number is born above its unit's bar and name (3 dp over them) and rises from there,
  // stepping over the other heroes' bars and names it meets; a number centred on the anchor
  // would start on them.
  std::optional<double> fundoMax;
  // The limit rises along with the number; a fixed one would not carry the rise over to a number
  // held above its plate.
  if (const std::optional<QRectF> placa = _placaNoQuadro(u)) fundoMax = placa->top() - 3 * dp - subida;
  // Numbers dealt or received by the own hero avoid the banners; the others may pass over them.
  const bool meu = estado.meuId && (e.alvo == *estado.meuId || e.origem == *estado.meuId);
  const std::optional<QRectF> evitar = meu ? areaFaixasMundo : std::nullopt;
  // With no earlier numbers the plates are passed directly, which spares copying the vector.
  if (acima.empty())
    return NumerosCombate::instancia().pintar(c, ancora, traco, cheio, evitar, escala, s.tamanho, dp, s.texto, fundoMax,
                                              _placasHeroisQuadro);
  std::vector<QRectF> obstaculos = _placasHeroisQuadro;
  obstaculos.insert(obstaculos.end(), acima.begin(), acima.end());
  return NumerosCombate::instancia().pintar(c, ancora, traco, cheio, evitar, escala, s.tamanho, dp, s.texto, fundoMax, obstaculos);
}
