/*
 * Turns the client state into ready-to-paint HUD elements. Each builder measures its texts and
 * fixes sizes, colours, names and portraits up front, then leaves a paint closure holding copies,
 * so the painting itself reads no game state. Motion is worked out from the client clock minus the
 * time of the kill, and with animation off the same formulas are fed their resting values. The
 * edge flash is the exception: a live widget that keeps a reference to the state, recomputes its
 * strength on each notifier signal and stores it for the paint event. Banner layout and the area
 * reported to the world painter share the same offset and height rules, so a change to one must be
 * carried to the other.
 */
#include "src/partida/tela/momentos_combate.hpp"

#include "dados/herois.hpp"
#include "src/estado/notificador.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/tela/hud_camada.hpp"
#include "src/partida/tela/hud_leituras.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>


#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Seconds after the kill at which a banner has faded out. The fade takes the last 0.35 s, so a
// banner is fully opaque until 2.85 s. This constant only drives the opacity; it does not take the
// banner out of the state's list.
constexpr double kVidaFaixa = 3.2;
using tema::cores::campo;

// The length is passed explicitly because a string_view need not end in a null byte.
QString deUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Bounds the multi-kill count once for scale, colour and pips, so a count of 0 is drawn as level 1
// and a count of 9 as level 5.
int nivelMulti(const ItemFeed& f) { return std::clamp(f.multi, 1, 5); }

// The toolkit's standard deceleration: fast start, slow end.
double desacelerar(double t) { return 1 - (1 - t) * (1 - t); }

// A font of the kit's families at `tamanho` logical pixels, not enlarged by the system text
// size (the HUD's sizes are fixed), with letter spacing `espaco`.
QFont fonte(double tamanho, int peso, double espaco = 0) {
  QFont f;
  f.setFamilies({QLatin1String(tema::familiaTexto), QLatin1String(tema::familiaJaponesa)});
  // Logical pixels become points at 96 per inch, so 14 px gives 10.5 pt. The floor of 1 keeps the
  // size positive, as Qt refuses a point size of zero or less.
  f.setPointSizeF(std::max(1.0, tamanho) * 0.75);
  f.setWeight(static_cast<QFont::Weight>(std::clamp(peso, 100, 900)));
  if (espaco != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, espaco * 0.75);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

double largura(const QFont& f, const QString& t) { return QFontMetricsF(f).horizontalAdvance(t); }

// One line of plain text in `caixa`, scaled down (never cut) when it is wider than the box.
void linhaAjustada(QPainter& p, const QRectF& caixa, const QString& texto, const QFont& f, const QColor& cor,
                   Qt::Alignment alinhamento) {
  // The text is laid out at its full width from the anchored edge and the painter is then shrunk
  // about that edge, at mid-height. A 100-wide name in a 60-wide box is drawn at k = 0.6 and ends
  // up exactly 60 wide, still touching its edge and vertically centred. Only AlignRight anchors on
  // the right; other alignments shrink towards the left edge.
  const double w = largura(f, texto);
  p.save();
  p.setFont(f);
  p.setPen(cor);
  if (w > caixa.width() && w > 0) {
    const double k = caixa.width() / w;
    const QPointF ancora(alinhamento & Qt::AlignRight ? caixa.right() : caixa.left(), caixa.center().y());
    p.translate(ancora);
    p.scale(k, k);
    p.translate(-ancora);
    QRectF r(0, caixa.top(), w, caixa.height());
    r.moveLeft(alinhamento & Qt::AlignRight ? caixa.right() - w : caixa.left());
    p.drawText(r, static_cast<int>(alinhamento | Qt::AlignVCenter) | Qt::TextSingleLine, texto);
  } else {
    p.drawText(caixa, static_cast<int>(alinhamento | Qt::AlignVCenter) | Qt::TextSingleLine, texto);
  }
  p.restore();
}

}  // namespace

// ---- Names ----

namespace momentos_combate {

bool animar(const EstadoCliente& e) { return e.controles.tr && !e.movimentoReduzido; }

QString nomeCombatente(const EstadoCliente& e, int slot, const TP& tp, std::optional<int> tipo) {
  // Negative slots stand for killers that are not players and have no roster entry, so they are
  // answered before the roster lookup.
  if (slot < 0) {
    if (!tipo) return tp.combate();
    if (*tipo == 4 || *tipo == 5) return tp.nomeUnidade(*tipo);
    return tp.tropas();
  }
  const Json* j = e.jogadorDoSlot(slot);
  QString nome;
  std::string heroi = "aegis";
  // Each field is checked for presence and type before it is read, so a missing entry or a
  // non-string value falls through to the defaults instead of failing. The trim turns a name made
  // only of spaces into an empty one, which then gives way to the hero's name.
  if (j && j->is_object()) {
    if (auto it = j->find("nome"); it != j->end() && it->is_string())
      nome = QString::fromStdString(it->get<std::string>()).trimmed();
    if (auto it = j->find("heroi"); it != j->end() && it->is_string() && !it->get_ref<const std::string&>().empty())
      heroi = it->get<std::string>();
  }
  if (!nome.isEmpty()) return nome;
  return deUtf8(herois::heroiPorId(heroi).nome.em(tp.lingua().toStdString()));
}

QString nomeAjustado(const QString& nome, int maximo) {
  // Walks grapheme boundaries, so a cut never splits an accented letter or a joined emoji. The cut
  // position is noted at the `maximo`-th character but used only once one more is found: with a
  // limit of 3, "abc" comes back whole and "abcd" becomes "abc…". `maximo` must be at least 1, or
  // no cut position is ever noted.
  QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, nome);
  int n = 0;
  qsizetype corte = -1;
  for (qsizetype pos = f.toNextBoundary(); pos != -1; pos = f.toNextBoundary()) {
    ++n;
    if (n == maximo) corte = pos;
    if (n > maximo) return nome.left(corte) + QStringLiteral("…");
  }
  return nome;
}

}  // namespace momentos_combate

// ---- Portrait ----

RetratoCombatente::RetratoCombatente(const EstadoCliente& e, int slot, double tamanho, bool escurecido,
                                     std::optional<int> tipoMatador)
    : tamanho(tamanho), escurecido(escurecido) {
  // The early return leaves `icone` empty, which is what later makes `pintar` draw the glyph.
  if (slot < 0) {
    cor = tema::cor(tema::cores::ouro);
    glifo = tipoMatador && (*tipoMatador == 4 || *tipoMatador == 5) ? Gx::torre : Gx::tropa;
    return;
  }
  cor = e.timeDoSlot(slot) == 1 ? QColor::fromRgba(tema::cores::rosa) : QColor::fromRgba(tema::cores::acento);
  glifo = Gx::herois;
  std::string heroi = "aegis";
  if (const Json* j = e.jogadorDoSlot(slot); j && j->is_object())
    if (auto it = j->find("heroi"); it != j->end() && it->is_string() && !it->get_ref<const std::string&>().empty())
      heroi = it->get<std::string>();
  // Only a known hero id becomes part of an asset path.
  if (herois::heroiExiste(heroi)) icone = ArtePartida::iconeHeroi(QString::fromStdString(heroi));
}

void RetratoCombatente::pintar(QPainter& p, QPointF o) const {
  const QRectF r(o, QSizeF(tamanho, tamanho));
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The picture is inset by 2 so that it stays clear of the coloured ring, whose 1.5-wide stroke
  // covers the outermost 1.5 of the square.
  const QRectF dentro = r.adjusted(2, 2, -2, -2);
  QPainterPath circulo;
  circulo.addEllipse(dentro);
  p.save();
  p.setClipPath(circulo, Qt::IntersectClip);
  // The glyph on a plain ground is the fallback for when the icon could not be painted, and serves
  // both non-heroes and heroes without a usable icon.
  if (!hud::pintarCobrindo(p, dentro, icone)) {
    p.fillRect(dentro, QColor::fromRgba(campo));
    icones::desenharEm(p, this->glifo, dentro.center(), tamanho * 0.65, cor);
  }
  if (escurecido) p.fillRect(dentro, QColor::fromRgba(0x99404A56));
  // Drops the circular clip before the ring is drawn; the ring lies outside that circle and would
  // otherwise be cut away.
  p.restore();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(cor, 1.5));
  p.drawEllipse(r.adjusted(0.75, 0.75, -0.75, -0.75));
  p.restore();
}

// ---- Banner painter ----

void FaixaPintor::pintar(QPainter& p, const QSizeF& t) const {
  const double w = t.width(), h = t.height();
  // The level is clamped again here because `n` is a public field that can be set directly. The
  // scale `s` repeats the formula of `FaixasAbate::escala`, so the ornaments grow in step with the
  // banner: 1.0 at level 1, 1.4 at level 5.
  const int nv = std::clamp(n, 1, 5);
  const double s = 1 + 0.1 * (nv - 1);
  const QPainterPath moldura = tema::caminhoBisel(QRectF(0, 0, w, h), 14 * s);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(moldura, tema::cor(campo, 0xF2 / 255.0));

  // The bands, rays and light sweep are clipped to the bevelled frame; the matching restore lifts
  // the clip so that the outline is stroked at its full width.
  p.save();
  p.setClipPath(moldura, Qt::IntersectClip);
  p.fillRect(QRectF(0, 0, w, 0.44 * h), tema::comOpacidade(cor, 0.13));
  p.fillRect(QRectF(0, h - 3, w, 3), tema::comOpacidade(cor, 0.6));
  if (nv >= 3) {
    // The rays swell once by up to 15 %, peaking 0.4 s after the kill. An age of -1 (no animation)
    // fails the range test and leaves them at normal size.
    const double e = idade >= 0 && idade < 0.8 ? 1 + 0.15 * std::sin(std::numbers::pi * idade / 0.8) : 1;
    p.setPen(QPen(tema::cor(tema::cores::ouro, 0.48), 2.6 * s, Qt::SolidLine, Qt::SquareCap));
    // Ten rays, 36° apart, lie on a flat ellipse centred near the top edge, each running from 38 %
    // of the radius to its end. At level 3 (s = 1.2) the half-axes are 110 × 1.2 = 132 across and
    // 12 × 1.2 = 14.4 down.
    for (int i = 0; i < 10; ++i) {
      const double a = i * std::numbers::pi / 5 + 0.16;
      const double X = (24 * nv + 38) * s * e * std::cos(a), Y = (2 * nv + 6) * s * e * std::sin(a);
      p.drawLine(QPointF(w / 2 + 0.38 * X, 15 * s + 0.38 * Y), QPointF(w / 2 + X, 15 * s + Y));
    }
  }
  if (idade >= 0 && idade < 0.45) {
    // The slanted strip spans 55 from its top left to its bottom right corner. Starting at x0 =
    // -55 and ending at x0 = w therefore puts it wholly outside the frame at both ends, so it
    // neither pops in nor vanishes midway.
    const double x0 = (w + 55) * idade / 0.45 - 55;
    QPainterPath luz;
    luz.moveTo(x0, 0);
    luz.lineTo(x0 + 28, 0);
    luz.lineTo(x0 + 55, h);
    luz.lineTo(x0 + 27, h);
    luz.closeSubpath();
    p.fillPath(luz, tema::cor(tema::cores::branco, 41 / 255.0));
  }
  p.restore();

  // The tests run in order of rank: level 5 wins over the own kill, which wins over the level. An
  // own single kill gets 2.2, someone else's gets 1, and an own five-kill still gets 2.8.
  const double tracoLargura = nv == 5 ? 2.8 : proprio ? 2.2 : nv < 3 ? 1 : 1.8;
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(nv == 5 ? tema::cor(tema::cores::ouro) : cor, tracoLargura));
  p.drawPath(moldura);
  if (nv == 5) {
    const double d = 4 * s;
    p.setPen(QPen(tema::cor(tema::cores::ouro), 1.2));
    p.drawPath(tema::caminhoBisel(QRectF(d, d, w - 2 * d, h - 2 * d), 14 * s));
  }
  const QColor corPip = nv >= 3 || proprio ? tema::cor(tema::cores::ouro) : cor;
  p.setPen(Qt::NoPen);
  p.setBrush(corPip);
  const double m = 3.5 * s;
  for (int i = 0; i < nv; ++i) {
    // Centres the row of pips for odd and even counts alike: at s = 1, three pips sit at -13, 0
    // and 13 from the middle, two at -6.5 and 6.5.
    const double x = w / 2 + (i - (nv - 1) / 2.0) * 13 * s, y = h - 6 * s;
    const QPointF losango[] = {{x, y - m}, {x + m, y}, {x, y + m}, {x - m, y}};
    p.drawPolygon(losango, 4);
  }
  if (nv >= 3) {
    p.setPen(QPen(corPip, 2));
    p.drawLine(QPointF(6, 20), QPointF(14, 8));
    p.drawLine(QPointF(6, h - 20), QPointF(14, h - 8));
    p.drawLine(QPointF(w - 6, 20), QPointF(w - 14, 8));
    p.drawLine(QPointF(w - 6, h - 20), QPointF(w - 14, h - 8));
  }
  p.restore();
}

// ---- Banner stack ----

double FaixasAbate::topo(const EstadoCliente& e, double altura) {
  // A failure while reading the death time counts as being alive, so the banners are still placed.
  // Alive on a 1000-high screen the stack starts at 160; dead, it starts at 106 whatever the
  // height.
  int morto = 0;
  try {
    morto = e.mortoMs();
  } catch (const std::exception&) {
  }
  return morto >= 1 ? 106 : 0.16 * altura;
}

double FaixasAbate::escala(const ItemFeed& f) { return 1 + 0.1 * (nivelMulti(f) - 1); }

double FaixasAbate::alturaPilha(const EstadoCliente& e) {
  // Every banner counts with its resting height and a trailing gap of 8, whether or not it is
  // still sliding in. Levels 1 and 3 give 76 + 89.6 = 165.6.
  double h = 0;
  for (const ItemFeed& f : e.faixas) h += escala(f) * 68 + 8;
  return h;
}

double FaixasAbate::progressoEntrada(const ItemFeed& f, double relogio) {
  // Halfway through the 0.18 s the linear 0.5 becomes 0.75. A kill time ahead of the clock counts
  // as not started, and a non-finite result counts as finished, so a bad time cannot leave a
  // banner stuck in its entry.
  const double d = f.primeiroSangue ? 0.24 : 0.18;
  const double t = (relogio - f.hora) / d;
  return desacelerar(std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 1.0);
}

double FaixasAbate::escalaImpacto(const ItemFeed& f, bool animar, double relogio) {
  if (!animar) return 1;
  const double idade = relogio - f.hora;
  // A banner that replaced an earlier one is already on screen, so it pulses around 1 (peak 1.08
  // at 0.08 s) instead of growing in from 0.85.
  if (f.substituiu) return idade >= 0 && idade < 0.16 ? 1 + 0.08 * std::sin(std::numbers::pi * idade / 0.16) : 1;
  return 0.85 + 0.15 * progressoEntrada(f, relogio);
}

std::optional<QRectF> FaixasAbate::areaOcupada(const EstadoCliente& e, QSizeF t, QMarginsF seguro) {
  if (e.faixas.empty()) return std::nullopt;
  // Uses the same starting offset as `elementos`. The factor 1.08 equals the peak of the impact
  // pulse, and the few extra units add a margin: a single level 1 banner reserves 76 × 1.08 + 8 =
  // 90.08 below y. The full width is reported, which also covers the sideways slide.
  const double y = seguro.top() + topo(e, t.height());
  return QRectF(QPointF(0, y - 5), QPointF(t.width(), y + alturaPilha(e) * 1.08 + 8));
}

QColor FaixasAbate::cor(const EstadoCliente& e, const ItemFeed& f) {
  // The test for a non-negative slot keeps a kill by a tower or minions from matching a client
  // whose own slot is negative.
  if (f.matador >= 0 && f.matador == e.slot) return tema::cor(tema::cores::ouro);
  const QColor base = QColor::fromRgba(f.timeMatador == e.time ? tema::cores::acento : tema::cores::erro);
  // Level 1 keeps the pure team colour, level 3 is 44 % gold and level 5 is 88 %.
  return tema::misturar(base, tema::cor(tema::cores::ouro), (nivelMulti(f) - 1) * 0.22);
}

QString FaixasAbate::manchete(const EstadoCliente& e, const ItemFeed& f, const TP& tp) {
  const QString t = f.titulo(tp);
  // Other players' kills without a title keep an empty headline, which `elementos` takes as a
  // banner with only the row of names.
  if (t.isEmpty() && f.matador >= 0 && f.matador == e.slot) return tp.abate().toUpper();
  return t;
}

std::vector<ElementoHud> FaixasAbate::elementos(const EstadoCliente& e, const TP& tp, QSizeF t, QMarginsF seguro) {
  std::vector<ElementoHud> r;
  if (e.faixas.empty()) return r;
  const bool anima = momentos_combate::animar(e);
  const double agora = e.relogio;
  // The newest banner sits last in the list. Its entry progress also moves the older one, so both
  // motions run in step.
  const ItemFeed& novo = e.faixas.back();
  const double entrada = anima ? progressoEntrada(novo, agora) : 1;
  const double topoPilha = seguro.top() + topo(e, t.height());
  const double maxLargura = std::max(0.0, t.width() - 24);

  // Oldest first, so the newest is painted over it.
  for (std::size_t k = 0; k < e.faixas.size(); ++k) {
    const ItemFeed& f = e.faixas[k];
    const bool maisNovo = k + 1 == e.faixas.size();
    const double s = escala(f);
    const double idade = agora - f.hora;
    const int n = nivelMulti(f);
    const bool proprio = f.matador >= 0 && f.matador == e.slot;
    const QColor corFaixa = cor(e, f);
    const QString titulo = manchete(e, f, tp);
    const QString nomeMatador = momentos_combate::nomeAjustado(momentos_combate::nomeCombatente(e, f.matador, tp, f.tipoMatador));
    const QString nomeVitima = momentos_combate::nomeAjustado(momentos_combate::nomeCombatente(e, f.vitima, tp));
    const RetratoCombatente retratoMatador(e, f.matador, 34 * s, false, f.tipoMatador);
    const RetratoCombatente retratoVitima(e, f.vitima, 34 * s, true);

    const QFont fTitulo = fonte(14 * s, 800, 0.8 * s);
    const QFont fNome = fonte(12 * s, 800);
    const QFont fVitima = fonte(12 * s, 500);
    const double wMatador = largura(fNome, nomeMatador), wVitima = largura(fVitima, nomeVitima);
    // Everything in the row except the names: side padding, two portraits, the gaps beside them,
    // the sword and its gaps. That is 144 × s, and it must match the steps by which the paint
    // closure advances x.
    const double fixo = 14 * s * 2 + 34 * s * 2 + 7 * s * 2 + 22 * s + 12 * s;
    const double conteudo = std::max(fixo + wMatador + wVitima, titulo.isEmpty() ? 0.0 : 28 * s + largura(fTitulo, titulo));
    // The lower bound is itself limited to the available width, because std::clamp needs its
    // bounds in order. On a screen 200 wide both bounds become 176.
    const double w = std::clamp(conteudo, std::min(250 * s, maxLargura), maxLargura);
    const double h = 68 * s;
    // Room for the names when the banner is at its widest: shared in proportion.
    const double livre = std::max(0.0, w - fixo);
    const double somaNomes = wMatador + wVitima;
    // With 100 free and names measuring 120 and 80, the boxes become 60 and 40, and
    // `linhaAjustada` shrinks each text into its box. Names that fit keep their measured width.
    const double espacoMatador = somaNomes > livre && somaNomes > 0 ? livre * wMatador / somaNomes : wMatador;
    const double espacoVitima = somaNomes > livre && somaNomes > 0 ? livre * wVitima / somaNomes : wVitima;

    const double proprioEntrada = anima ? progressoEntrada(f, agora) : 1;
    const double dx = anima ? 36 * (1 - proprioEntrada) : 0;
    // An older banner is pushed down by the newest one's height plus the gap, in proportion to its
    // entry: at progress 0.75 over a level 1 banner that is 57 of 76. Every older banner gets the
    // same offset, so the layout relies on the stack holding at most two.
    const double dy = maisNovo ? 0 : entrada * (escala(novo) * 68 + 8);
    const double opacidade = anima ? std::clamp((kVidaFaixa - idade) / 0.35, 0.0, 1.0) : 1;
    const double impacto = escalaImpacto(f, anima, agora);
    const FaixaPintor pintor{corFaixa, n, anima ? idade : -1, proprio};
    const QColor corTitulo = f.primeiroSangue ? QColor::fromRgba(tema::cores::erro) : corFaixa;

    ElementoHud el;
    // The kill time in milliseconds tells apart repeated kills between the same two fighters,
    // while rebuilding the HUD for the same kill yields the same key.
    el.chave = QStringLiteral("faixa_abate_%1_%2_%3").arg(f.matador).arg(f.vitima).arg(std::llround(f.hora * 1000));
    el.ret = QRectF(t.width() / 2 - w / 2 + dx, topoPilha + dy, w, h);
    el.opacidade = opacidade;
    el.nome = (titulo.isEmpty() ? QString() : titulo + QStringLiteral(" · ")) + nomeMatador + QStringLiteral(" → ") + nomeVitima;
    // Captures copies only and touches neither the state nor the feed item, so it can run after
    // either has changed. The scaling is done about the centre of the rectangle, so the impact
    // pulse does not shift the banner.
    el.pintar = [=](QPainter& p, const QRectF& r) {
      p.save();
      p.translate(r.center());
      p.scale(impacto, impacto);
      p.translate(-r.width() / 2, -r.height() / 2);
      pintor.pintar(p, r.size());
      const double alturaTitulo = titulo.isEmpty() ? 0 : 14 * s * 1.12;
      const double alturaConteudo = alturaTitulo + 34 * s;
      // Keeps 5 × s free above and 12 × s below, where the pips are, and centres the content in
      // what remains. At s = 1 a banner with a headline starts at about 5.7, one without at 13.5.
      const double topoConteudo = 5 * s + (h - 17 * s - alturaConteudo) / 2;
      if (!titulo.isEmpty()) {
        p.setFont(fTitulo);
        p.setPen(corTitulo);
        const QRectF caixa(14 * s, topoConteudo, w - 28 * s, alturaTitulo);
        const QString linha = QFontMetricsF(fTitulo).elidedText(titulo, Qt::ElideRight, caixa.width());
        p.drawText(caixa, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, linha);
      }
      const double yLinha = topoConteudo + alturaTitulo;
      // The side padding is taken out of `fixo` again, so that the row is centred by its real
      // width even when the headline or the minimum width made the banner wider.
      const double larguraLinha = fixo - 28 * s + espacoMatador + espacoVitima;
      double x = w / 2 - larguraLinha / 2;
      retratoMatador.pintar(p, QPointF(x, yLinha));
      x += 34 * s + 7 * s;
      linhaAjustada(p, QRectF(x, yLinha, espacoMatador, 34 * s), nomeMatador, fNome, tema::cor(tema::cores::textoClaro),
                    Qt::AlignLeft);
      x += espacoMatador + 6 * s;
      icones::desenharEm(p, Gx::espada, QPointF(x + 11 * s, yLinha + 17 * s), 22 * s, corFaixa);
      x += 22 * s + 6 * s;
      linhaAjustada(p, QRectF(x, yLinha, espacoVitima, 34 * s), nomeVitima, fVitima, tema::cor(tema::cores::textoApagado),
                    Qt::AlignRight);
      x += espacoVitima + 7 * s;
      retratoVitima.pintar(p, QPointF(x, yLinha));
      p.restore();
    };
    r.push_back(std::move(el));
  }
  return r;
}

// ---- Screen-edge flash ----

MolduraAbate::MolduraAbate(const EstadoCliente& e, const NotificadorBase& repintar, QWidget* pai)
    : QWidget(pai), _estado(e) {
  // The state is held by reference and must outlive the widget. The attributes let input pass
  // through to what lies below and leave the unpainted area transparent.
  setObjectName(QStringLiteral("moldura_abate"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  connect(&repintar, &NotificadorBase::mudou, this, &MolduraAbate::_quadro);
  if (pai) setGeometry(pai->rect());
}

double MolduraAbate::intensidade(const EstadoCliente& e) {
  if (!momentos_combate::animar(e)) return 0;
  // An own kill 0.125 s ago gives 0.25, and a five-kill pulse peaks at 0.5 after 0.15 s. Taking
  // the larger instead of the sum keeps the flash at or below 0.5 when both run at once.
  const double d = e.relogio - e.meuAbateEm, m = e.relogio - e.abateTotalEm;
  const double proprio = d >= 0 && d < 0.25 ? (1 - d / 0.25) * 0.5 : 0;
  const double serie = m >= 0 && m < 0.3 ? 0.5 * std::sin(std::numbers::pi * m / 0.3) : 0;
  const double r = std::max(proprio, serie);
  return std::isfinite(r) ? r : 0;
}

void MolduraAbate::pintar(QPainter& p, const QSizeF& t, double i) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative values.
  if (!(i > 0)) return;
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(tema::cor(tema::cores::ouro, std::min(i, 1.0)), 14, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  // The stroke is centred on the border of the area, so only its inner 7 units show when painting
  // is clipped to the widget.
  p.drawRect(QRectF(QPointF(0, 0), t));
  p.restore();
}

void MolduraAbate::_quadro() {
  // Follows the parent's size and comes back to the top on every frame, so siblings added or
  // raised later do not cover the flash.
  if (parentWidget() && geometry() != parentWidget()->rect()) setGeometry(parentWidget()->rect());
  raise();
  const double i = intensidade(_estado);
  if (i != _pintada || i > 0) {
    const bool mudou = i != _pintada;
    // Stored before the update is requested, because `paintEvent` draws this value. The step from
    // a positive value to 0 also counts as a change, and that last repaint is what clears the
    // flash.
    _pintada = i;
    // Marked on an opaque world below, so the world is not painted twice in one frame.
    if (mudou) {
      QWidget* pai = parentWidget();
      if (pai && pai->testAttribute(Qt::WA_OpaquePaintEvent)) pai->update(geometry());
      else update();
    }
  }
}

void MolduraAbate::paintEvent(QPaintEvent*) {
  // Counts every paint event, including those that draw nothing because the intensity is 0.
  ++_pinturas;
  if (_pintada <= 0) return;
  QPainter p(this);
  pintar(p, size(), _pintada);
}

// ---- Death banner, ring and tip ----

void ContadorMorte::pintar(QPainter& p, const QSizeF& t) const {
  const double lado = std::min(t.width(), t.height());
  // The inset of 3 keeps the 2.5-wide stroke inside the area.
  const QRectF oval(3, 3, lado - 6, lado - 6);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor::fromRgba(tema::cores::borda), 2.5));
  p.drawEllipse(oval);
  // The fraction is bounded here because callers pass it raw. A quarter left gives a span of -1440
  // sixteenths, 90° clockwise from the top; a non-finite value leaves just the dark circle.
  const double f = std::isfinite(fracao) ? std::clamp(fracao, 0.0, 1.0) : 0.0;
  if (f > 0) {
    p.setPen(QPen(QColor::fromRgba(tema::cores::rosa), 2.5, Qt::SolidLine, Qt::FlatCap));
    // Qt's angles run counter-clockwise in 1/16 degree: from the top, clockwise.
    p.drawArc(oval, 90 * 16, -static_cast<int>(std::lround(f * 360 * 16)));
  }
  p.restore();
}

int FaixaMorte::segundos(const EstadoCliente& e) {
  const int restante = e.restanteEstado(e.mortoMs());
  return static_cast<int>(std::ceil(restante / 1000.0));
}

double FaixaMorte::fracao(const EstadoCliente& e) {
  // The lower bound of 1 avoids a division by zero when no full length is known. With 3000 ms left
  // of 12000 the result is 0.25.
  const int total = std::max(1, e.mortoMaxMs);
  return static_cast<double>(e.restanteEstado(e.mortoMs())) / total;
}

QString FaixaMorte::linha(const EstadoCliente& e, const TP& tp) {
  const int slot = e.minhaMorte ? e.minhaMorte->matador : -1;
  const std::optional<int> tipo = e.minhaMorte ? e.minhaMorte->tipoMatador : std::nullopt;
  return tp.abatidoPorNome(momentos_combate::nomeCombatente(e, slot, tp, tipo));
}

ElementoHud FaixaMorte::elemento(const EstadoCliente& e, const TP& tp, double centroX, double topo, double largura) {
  // Slot and kind fall back as in `linha`, so without a death event the portrait is the gold
  // minion glyph beside the general combat name.
  const int slot = e.minhaMorte ? e.minhaMorte->matador : -1;
  const std::optional<int> tipo = e.minhaMorte ? e.minhaMorte->tipoMatador : std::nullopt;
  const RetratoCombatente retrato(e, slot, 32, false, tipo);
  const QString texto = linha(e, tp);
  const int seg = segundos(e);
  const ContadorMorte anel{fracao(e)};
  const tema::EstiloTexto estilo = [] {
    tema::EstiloTexto s;
    s.fonte = fonte(12, 700);
    s.tamanho = 12;
    s.cor = tema::cor(tema::cores::textoClaro);
    return s;
  }();
  // What is left for the text after the margins, portrait, gap and ring: 300 wide leaves 180. The
  // floor of 10 keeps the wrapping width positive on a very narrow banner.
  const double larguraTexto = std::max(10.0, largura - 16 - 32 - 8 - 8 - 56);
  const std::vector<QString> linhas = tema::diagramar(estilo, texto, larguraTexto, 2);
  const double altura = 56 + 8;

  ElementoHud el;
  el.chave = QStringLiteral("faixa_morte");
  el.ret = QRectF(centroX - largura / 2, topo, largura, altura);
  el.nome = texto + QStringLiteral(" · ") + tp.renasceEm() + QLatin1Char(' ') + QString::number(seg);
  el.dica = texto;
  // Seconds and ring fraction were fixed when the element was built, so repainting alone does not
  // advance the countdown; the element has to be built again.
  el.pintar = [=](QPainter& p, const QRectF& r) {
    p.save();
    tema::pintarPainel(p, r, tema::cor(campo, 0.82), QColor::fromRgba(tema::cores::rosa), 10);
    const double x0 = r.left() + 8;
    retrato.pintar(p, QPointF(x0, r.center().y() - 16));
    p.setFont(estilo.fonte);
    p.setPen(estilo.cor);
    const double lh = estilo.alturaLinha();
    // Centres the block of lines on the portrait's middle, whether the text took one line or two.
    double y = r.center().y() - lh * static_cast<double>(linhas.size()) / 2;
    for (const QString& l : linhas) {
      p.drawText(QRectF(x0 + 40, y, larguraTexto, lh), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l);
      y += lh;
    }
    const QRectF caixaAnel(r.right() - 8 - 56, r.top() + 4, 56, 56);
    // `ContadorMorte::pintar` draws from the origin, so the painter is moved to the ring's box
    // first; the number is then centred in the same local coordinates.
    p.translate(caixaAnel.topLeft());
    anel.pintar(p, caixaAnel.size());
    p.setFont(fonte(32, 800));
    p.setPen(tema::cor(tema::cores::textoClaro));
    p.drawText(QRectF(QPointF(0, 0), caixaAnel.size()), Qt::AlignCenter | Qt::TextSingleLine, QString::number(seg));
    p.restore();
  };
  return el;
}

// No deaths and the first death both give tip 0, the second gives 1, and the seventh starts over
// at 0. The lower bound avoids a negative remainder.
int DicaMorte::indice(const EstadoCliente& e) { return std::max(e.mortes - 1, 0) % 6; }

QString DicaMorte::texto(const EstadoCliente& e, const TP& tp) {
  return tp.dicasMorte().value(indice(e));
}

std::vector<ElementoHud> DicaMorte::elementos(const EstadoCliente& e, const TP& tp, double centroX, double base,
                                              double largura, std::function<void()> aoLoja) {
  const QString dica = texto(e, tp);
  const QString rotulo = tp.loja();
  const QFont fDica = fonte(11.5, 500), fLoja = fonte(12, 600);
  // The parts are left padding, icon, gap, label and right padding. They match the paint closure,
  // where the label starts at 34 and leaves 10 on the right. The `::` is needed because the
  // parameter `largura` hides the measuring function.
  const double wBotao = 10 + 18 + 6 + ::largura(fLoja, rotulo) + 10;
  const double altura = 44;
  const QRectF linha(centroX - largura / 2, base - altura, largura, altura);
  std::vector<ElementoHud> r;

  ElementoHud d;
  d.chave = QStringLiteral("dica_morte");
  // The tip takes what the button leaves, less a gap of 12: a row of 300 with a button of 84 gives
  // 204. It drops to 0 rather than below when the button needs the whole row.
  d.ret = QRectF(linha.left(), linha.top(), std::max(0.0, largura - wBotao - 12), altura);
  d.nome = dica;
  d.pintar = [=](QPainter& p, const QRectF& c) {
    icones::desenharEm(p, Gx::guia, QPointF(c.left() + 9, c.center().y()), 18, tema::cor(tema::cores::ouro));
    linhaAjustada(p, QRectF(c.left() + 26, c.top(), std::max(0.0, c.width() - 26), c.height()), dica, fDica,
                  tema::cor(tema::cores::textoApagado), Qt::AlignLeft);
  };
  r.push_back(std::move(d));

  ElementoHud b;
  b.chave = QStringLiteral("loja_morte");
  b.ret = QRectF(linha.right() - wBotao, linha.top(), wBotao, altura);
  b.nome = rotulo;
  b.pintar = [=](QPainter& p, const QRectF& c) {
    tema::pintarPainel(p, c, tema::cor(tema::cores::superficie, 0.88), tema::cor(tema::cores::ouro), 6);
    icones::desenharEm(p, Gx::loja, QPointF(c.left() + 10 + 9, c.center().y()), 18, tema::cor(tema::cores::ouro));
    p.setFont(fLoja);
    p.setPen(tema::cor(tema::cores::ouro));
    p.drawText(QRectF(c.left() + 34, c.top(), c.width() - 44, c.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               rotulo);
  };
  // The callback is copied into the element and tested before the call, since calling an empty
  // std::function throws.
  b.toque = [aoLoja](QPointF) {
    if (aoLoja) aoLoja();
  };
  r.push_back(std::move(b));
  return r;
}
