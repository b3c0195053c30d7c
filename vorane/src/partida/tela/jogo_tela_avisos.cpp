// The match screen's notice layer and death vignette: every notice derived on each HUD build
// from the client state and the screen's own fields, each with its condition, place and border
// colour, in drawing order (a later one covers an earlier one where they overlap).
#include "src/partida/tela/jogo_tela.hpp"

#include "src/partida/tela/chat_partida.hpp"
#include "src/partida/tela/hud_camada.hpp"
#include "src/partida/tela/hud_jogo.hpp"
#include "src/partida/tela/hud_leituras.hpp"
#include "src/partida/tela/momentos_combate.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {


// `tamanho` is in pixels at 96 dpi and the font takes points, hence the factor 0.75: 13 becomes
// 9.75 pt, and the letter spacing is scaled the same way. `s.tamanho` keeps the unscaled value.
// The second family serves characters that the first one lacks.
tema::EstiloTexto estilo(double tamanho, int peso, QColor cor = tema::cor(tema::cores::textoClaro), double espaco = 0) {
  tema::EstiloTexto s;
  s.fonte.setFamilies({QLatin1String(tema::familiaTexto), QLatin1String(tema::familiaJaponesa)});
  s.fonte.setPointSizeF(tamanho * 0.75);
  s.fonte.setWeight(static_cast<QFont::Weight>(peso));
  if (espaco != 0) s.fonte.setLetterSpacing(QFont::AbsoluteSpacing, espaco * 0.75);
  s.fonte.setStyleStrategy(QFont::PreferAntialias);
  s.cor = std::move(cor);
  s.tamanho = tamanho;
  return s;
}

// The kit panel of a notice: dark fill at 88 %, a coloured border.
void painel(QPainter& p, const QRectF& r, const QColor& borda, double opacidade = 0.88) {
  tema::pintarPainel(p, r, tema::cor(tema::cores::superficie, opacidade), borda, 10);
}

// Draws lines that the caller has already wrapped, stacked as one block around the vertical centre
// of `caixa`. With two lines of height 20 and a centre at y 50, the lines start at 30 and 50.
// Nothing is wrapped here, so `linhas` has to come from a measurement with the same style, or the
// text will not match the box sized for it.
void pintarLinhas(QPainter& p, const QRectF& caixa, const tema::EstiloTexto& e, const std::vector<QString>& linhas,
                  Qt::Alignment h) {
  p.save();
  p.setFont(e.fonte);
  p.setPen(e.cor);
  const double lh = e.alturaLinha();
  double y = caixa.center().y() - lh * static_cast<double>(linhas.size()) / 2;
  for (const QString& l : linhas) {
    p.drawText(QRectF(caixa.left(), y, caixa.width(), lh), static_cast<int>(h | Qt::AlignVCenter) | Qt::TextSingleLine, l);
    y += lh;
  }
  p.restore();
}

// A centred text notice on the kit panel: at most `larguraMax` wide, its top at `y` (or its
// bottom at `y` when `deBaixo`), at most three lines. Pointer input passes through unless
// `tomaToque`.
ElementoHud avisoTexto(QString chave, const QString& texto, const QColor& borda, double centroX, double y, double larguraMax,
                       bool deBaixo = false, bool negrito = false, bool tomaToque = false, double recuo = 12,
                       std::optional<Gx> glifo = std::nullopt, double extraAbaixo = 0, double larguraMin = 0) {
  const tema::EstiloTexto e = estilo(13, negrito ? 700 : 500);
  const double extraGlifo = glifo ? 26 : 0;
  // The wrapping width is what remains of the maximum after both margins and the glyph column: 480
  // with a margin of 12 and a glyph gives 480 - 24 - 26 = 430. The floor of 40 keeps it positive
  // on a very narrow screen.
  const double util = std::max(40.0, larguraMax - 2 * recuo - extraGlifo);
  const std::vector<QString> linhas = tema::diagramar(e, texto, util, 3);
  double larguraLinhas = 0;
  for (const QString& l : linhas) larguraLinhas = std::max(larguraLinhas, QFontMetricsF(e.fonte).horizontalAdvance(l));
  // The panel shrinks to its longest line, with 2 spare units against rounding. `larguraMin` is
  // applied last, so it wins even over `larguraMax`.
  const double w = std::max(larguraMin, std::min(larguraMax, std::ceil(larguraLinhas) + 2 * recuo + extraGlifo + 2));
  // Room for at least one line is kept, so an empty text still gives a panel of normal height.
  // `extraAbaixo` is added under the text for content the caller places there.
  const double h = e.alturaLinha() * static_cast<double>(std::max<std::size_t>(1, linhas.size())) + 2 * 10 + extraAbaixo;
  ElementoHud el;
  el.chave = std::move(chave);
  el.ret = QRectF(centroX - w / 2, deBaixo ? y - h : y, w, h);
  el.nome = texto;
  // Captures by value because painting happens after this function has returned; the lines wrapped
  // above are reused, so the drawn text agrees with the measured panel.
  el.pintar = [=](QPainter& p, const QRectF& r) {
    painel(p, r, borda);
    // The reserved strip is cut off the bottom before the text is centred, which keeps the lines
    // above whatever the caller puts in that strip.
    QRectF dentro = r.adjusted(recuo, 0, -recuo, -extraAbaixo);
    if (glifo) {
      icones::desenhar(p, *glifo, QRectF(dentro.left(), r.center().y() - 9, 18, 18), QColor(tema::cores::ouro));
      dentro.setLeft(dentro.left() + extraGlifo);
    }
    pintarLinhas(p, dentro, e, linhas, glifo ? Qt::AlignLeft : Qt::AlignHCenter);
  };
  // An empty handler is enough to make the element take the press; without one, `toque` stays
  // unset and input goes through to what lies below.
  if (tomaToque) el.toque = [](QPointF) {};
  return el;
}

// A button of a notice: filled (primary) or outlined (secondary).
ElementoHud botao(QString chave, const QString& texto, QRectF ret, bool primario, std::function<void()> aoTocar) {
  ElementoHud b;
  b.chave = std::move(chave);
  b.ret = ret;
  b.nome = texto;
  const tema::EstiloTexto e = estilo(13, 800, primario ? tema::cor(tema::cores::sobreAcento) : tema::cor(tema::cores::textoClaro));
  b.pintar = [=](QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath forma = tema::caminhoChanfro(r, 8);
    p.fillPath(forma, primario ? QColor(tema::cores::acento) : tema::cor(tema::cores::painelEscuro));
    p.setPen(QPen(primario ? QColor(tema::cores::acento) : tema::cor(tema::cores::borda), 1));
    p.drawPath(forma);
    p.restore();
    pintarLinhas(p, r, e, {texto}, Qt::AlignHCenter);
  };
  // The callback is moved into the handler, which the element owns, and an empty callback makes
  // the press do nothing.
  b.toque = [f = std::move(aoTocar)](QPointF) {
    if (f) f();
  };
  return b;
}

// A missing or empty code means that no definite error is known, so the text says that
// reconnecting is under way, worded differently for a spectator. A code outside the two recognised
// ones falls back to the general connection failure.
QString textoConexao(const std::optional<QString>& codigo, bool observador, const TP& tp) {
  if (!codigo || codigo->isEmpty()) return observador ? tp.reconectandoObservador() : tp.reconectando();
  if (*codigo == u"partida_encerrada") return tp.partidaEncerrada();
  if (*codigo == u"session_replaced") return tp.sessaoSubstituida();
  return tp.falhaConexao();
}

// A reason that is not listed here still gets the general refusal text, so a new one needs a
// branch only if it deserves its own wording.
QString textoBarrado(const QString& motivo, const TP& tp) {
  if (motivo == u"devagar") return tp.chatDevagar();
  if (motivo == u"sem_chat_livre") return tp.semChatLivre();
  if (motivo == u"silenciado") return tp.chatSilenciado();
  return tp.chatBarrado();
}

// Unlisted kinds get the star, so an announcement is never left without a glyph.
Gx glifoAnuncio(const QString& tipo) {
  if (tipo == u"torre" || tipo == u"nucleo" || tipo == u"inibidor") return Gx::torre;
  if (tipo == u"sentinela") return Gx::olho;
  if (tipo == u"colosso") return Gx::escudo;
  if (tipo == u"render") return Gx::bandeira;
  return Gx::estrela;
}

}  // namespace

// ---- Death vignette ----

void VinhetaMorte::pintar(QPainter& p, const QSizeF& t) {
  const double W = t.width(), H = t.height();
  p.save();
  // The colour is written as alpha, red, green, blue: alpha 0x30 is 48 of 255, about 19 %.
  p.fillRect(QRectF(0, 0, W, H), QColor::fromRgba(0x30061024));
  const double b = 0.035 * H;
  for (int i = 0; i < 4; ++i) {
    // The opacity falls by 0.07 per frame inwards: 0.32, 0.25, 0.18 and 0.11, which round to
    // alphas 82, 64, 46 and 28.
    const QColor cor(0x02, 0x08, 0x17, static_cast<int>(std::lround((0.32 - 0.07 * i) * 255)));
    // Each frame is inset by exactly one band more than the last, so frames touch without
    // overlapping. At a height of 1000 the band is 35 and the frames start at 0, 35, 70 and 105.
    const QRectF r(i * b, i * b, W - 2 * i * b, H - 2 * i * b);
    // Reached on very narrow areas, since the band depends on the height alone. Later frames would
    // be smaller still, so the loop can stop.
    if (r.width() <= 0 || r.height() <= 0) break;
    p.fillRect(QRectF(r.left(), r.top(), r.width(), b), cor);
    p.fillRect(QRectF(r.left(), r.bottom() - b, r.width(), b), cor);
    // The side strips leave out the top and bottom bands; covering the corners twice with a
    // translucent colour would make them darker than the edges.
    p.fillRect(QRectF(r.left(), r.top() + b, b, r.height() - 2 * b), cor);
    p.fillRect(QRectF(r.right() - b, r.top() + b, b, r.height() - 2 * b), cor);
  }
  p.restore();
}

ElementoHud VinhetaMorte::elemento(QSizeF tamanho) {
  ElementoHud el;
  el.chave = QStringLiteral("vinheta_morte");
  el.ret = QRectF(QPointF(0, 0), tamanho);
  el.pintar = [](QPainter& p, const QRectF& r) {
    p.save();
    // `pintar` draws from the origin, so the painter is moved to wherever the layer placed the
    // element.
    p.translate(r.topLeft());
    VinhetaMorte::pintar(p, r.size());
    p.restore();
  };
  return el;
}

// ---- Notices ----

ElementoHud JogoTela::_pilula(const QString& texto) const {
  const tema::EstiloTexto e = estilo(12.5, 600, tema::cor(tema::cores::azulClaro));
  const std::vector<QString> linhas = tema::diagramar(e, texto, 320, 2);
  double wl = 0;
  for (const QString& l : linhas) wl = std::max(wl, QFontMetricsF(e.fonte).horizontalAdvance(l));
  ElementoHud el;
  // Key and position are placeholders: the caller has to set its own key and move `ret`, as the
  // recall notice in `_avisos` does.
  el.chave = QStringLiteral("pilula");
  el.ret = QRectF(0, 0, std::ceil(wl) + 28, e.alturaLinha() * static_cast<double>(std::max<std::size_t>(1, linhas.size())) + 12);
  el.nome = texto;
  el.pintar = [=](QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(tema::cor(tema::cores::preto, 179 / 255.0));
    p.setPen(QPen(tema::cor(tema::cores::azulClaro, 153 / 255.0), 1));
    // Half a unit of inset keeps the one-unit outline inside the element's rectangle.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.restore();
    pintarLinhas(p, r, e, linhas, Qt::AlignHCenter);
  };
  return el;
}

std::vector<ElementoHud> JogoTela::_avisosSociais(QSizeF t, QMarginsF seguro, const TP& tp) {
  std::vector<ElementoHud> l;
  if (!online || observador) return l;
  EstadoCliente& e = estado;
  const double w = t.width(), h = t.height(), cx = w / 2;
  const double agora = e.relogio;
  // The handlers below outlive this call and may run after the screen is gone, so they hold a
  // guarded pointer and test it before use.
  QPointer<JogoTela> eu(this);

  // 1. Chat lines over the match view.
  for (ElementoHud& f : FalasNaTela::elementos(e, tp, QPointF(seguro.left() + 10, seguro.top() + 0.3 * h), [eu] {
         if (eu) eu->_reconstruir();
       }))
    l.push_back(std::move(f));

  // 2. Refused chat.
  if (e.chatBarradoMotivo && agora < e.chatBarradoAte)
    l.push_back(avisoTexto(QStringLiteral("aviso_chat_barrado"), textoBarrado(*e.chatBarradoMotivo, tp), QColor(tema::cores::erro), cx,
                           seguro.top() + 0.3 * h, std::min(0.6 * w, 520.0)));

  // 3. Idle warning, else the surrender invitation, in one place.
  const bool parado = agora < e.avisoAfkAte;
  // The invitation disappears on the first build after the player has voted, even if its time has
  // not run out.
  const bool convidado = agora < e.votoAte && !e.votou;
  const double topo3 = seguro.top() + 0.2 * h, largura3 = 0.6 * w;
  // The idle warning takes precedence. A hidden invitation is not lost: it appears once the
  // warning ends, provided `votoAte` has not passed by then.
  if (parado) {
    l.push_back(avisoTexto(QStringLiteral("aviso_afk"), e.afk ? tp.afkMarcado() : tp.afkAviso(e.paradoS), QColor(tema::cores::erro), cx, topo3,
                           largura3, false, true, true));
  } else if (convidado) {
    // The buttons stand in a row below the text, inside the panel.
    const double alturaBotoes = 36, larguraBotao = 96;
    // Reserves 36 + 8 = 44 below the text for the button row, and a minimum width of 2 * 96 + 3 *
    // 12 = 228 so that both buttons fit even when the text is short or the screen narrow.
    ElementoHud convite = avisoTexto(QStringLiteral("convite_render"), tp.renderConvite(e.votosSim, e.votosNecessarios), QColor(tema::cores::ouro),
                                     cx, topo3, largura3, false, false, true, 12, std::nullopt, alturaBotoes + 8,
                                     2 * larguraBotao + 3 * 12);
    // Places the row 10 above the panel's bottom edge. With the panel's top at 100 and one line of
    // height 20, its bottom is 184 and the buttons span 138 to 174, 8 below the text's line box.
    const double yb = convite.ret.bottom() - 10 - alturaBotoes;
    auto votar = [eu](bool sim) {
      // `votou` is tested again at press time because the buttons come from an earlier build and a
      // vote may have been recorded since.
      if (!eu || eu->estado.votou) return;
      eu->_enviar({{"t", "render"}, {"voto", sim}});
      eu->estado.registrarVoto();
      // Rebuilding comes after `registrarVoto`, so the new notices are derived from the state that
      // already includes the vote.
      eu->_reconstruir();
    };
    // The panel goes in before its buttons so that they are drawn over it. `convite.ret` must be
    // read before this move.
    l.push_back(std::move(convite));
    l.push_back(botao(QStringLiteral("render_sim"), tp.sim(), QRectF(cx - 6 - larguraBotao, yb, larguraBotao, alturaBotoes), true,
                      [votar] { votar(true); }));
    l.push_back(botao(QStringLiteral("render_nao"), tp.nao(), QRectF(cx + 6, yb, larguraBotao, alturaBotoes), false,
                      [votar] { votar(false); }));
  }
  return l;
}

std::vector<ElementoHud> JogoTela::_avisos(QSizeF t, QMarginsF seguro, const TP& tp) {
  std::vector<ElementoHud> l = _avisosSociais(t, seguro, tp);
  EstadoCliente& e = estado;
  // Centre of the safe area, unlike the social notices, which use the centre of the whole width: a
  // width of 1000 with a left inset of 40 gives 520 here and 500 there.
  const double w = t.width(), h = t.height(), cx = seguro.left() + (w - seguro.left() - seguro.right()) / 2;
  const double baixo = h - seguro.bottom();
  const double agora = e.relogio;
  QPointer<JogoTela> eu(this);
  // A private map of the wrong shape reads as its defaults here.
  auto seguroInt = [](auto f) {
    try {
      return f();
    } catch (const std::exception&) {
      // Zero reads as "not dead" and "not recalling", so malformed data hides the notice instead
      // of breaking the HUD build.
      return 0;
    }
  };

  // 4. The shop works only at base.
  if (agora < _avisoLojaAte && !e.lojaAqui())
    l.push_back(avisoTexto(QStringLiteral("aviso_loja"), tp.lojaSoNaBase(), QColor(tema::cores::ouro), cx, baixo - 110, std::min(0.7 * w, 480.0), true,
                           false, false, 12, Gx::loja));

  // 5. The newest announcement, below the kill banners.
  if (!e.anuncios.empty()) {
    const Anuncio& a = e.anuncios.back();
    // Progress through the 3.2 s life of the announcement, held at 1 afterwards. Age alone does
    // not remove the entry: with animation on it has faded to nothing by then, with animation off
    // it stays opaque while it is the newest in the list.
    const double fr = std::clamp((agora - a.hora) / 3.2, 0.0, 1.0);
    // `favoravel` has three states: unset is neutral and gold, true takes the accent colour, false
    // the error colour.
    const QColor cor = !a.favoravel   ? QColor(tema::cores::ouro)
                       : *a.favoravel ? QColor(tema::cores::acento)
                                      : QColor(tema::cores::erro);
    const bool anima = momentos_combate::animar(e);
    // Grows from 0.7 to 0.7 + 3.75 * 0.08 = 1 over the first 8 %, about a quarter of a second, so
    // it reaches full size without a jump.
    const double escala = anima && fr < 0.08 ? 0.7 + 3.75 * fr : 1;
    // Fades over the last fifth: 1 at 0.8, 0.5 at 0.9 and 0 at 1.
    const double opacidade = anima && fr >= 0.8 ? (1 - fr) * 5 : 1;
    const Gx g = glifoAnuncio(a.tipo);
    const tema::EstiloTexto est = estilo(18, 800, cor, 1);
    // The height is left at 0 until the text is wrapped. Adding the height of the kill banner
    // stack moves the notice down as banners pile up.
    const QRectF base(0.18 * w, seguro.top() + 0.18 * h + FaixasAbate::alturaPilha(e), 0.64 * w, 0);
    const double util = std::max(40.0, base.width() - 24 - 30);
    const std::vector<QString> linhas = tema::diagramar(est, a.texto, util, 2);
    const double altura = est.alturaLinha() * static_cast<double>(std::max<std::size_t>(1, linhas.size())) + 20;
    const QRectF r0(base.left(), base.top(), base.width(), altura);
    ElementoHud el;
    el.chave = QStringLiteral("anuncio");
    // Scaled about the centre, so the panel grows in place rather than from its corner.
    el.ret = QRectF(r0.center() - QPointF(r0.width() * escala / 2, r0.height() * escala / 2), r0.size() * escala);
    el.opacidade = opacidade;
    el.nome = a.texto;
    el.pintar = [=](QPainter& p, const QRectF& r) {
      p.save();
      p.translate(r.topLeft());
      // The contents are laid out at full size and scaled by the painter; line breaks and
      // proportions therefore stay fixed during the growth.
      p.scale(escala, escala);
      const QRectF c(QPointF(0, 0), r0.size());
      painel(p, c, cor, 0.8);
      double larguraLinhas = 0;
      for (const QString& s : linhas) larguraLinhas = std::max(larguraLinhas, QFontMetricsF(est.fonte).horizontalAdvance(s));
      const double bloco = 22 + 8 + larguraLinhas;
      // Centres glyph, gap and text as one block, but never closer than 12 to the left edge when
      // the text is wide.
      const double x = std::max(12.0, c.width() / 2 - bloco / 2);
      icones::desenhar(p, g, QRectF(x, c.center().y() - 11, 22, 22), cor);
      pintarLinhas(p, QRectF(x + 30, 0, c.width() - x - 30 - 12, c.height()), est, linhas, Qt::AlignLeft);
      p.restore();
    };
    l.push_back(std::move(el));
  }

  // 6. The death banner and tip.
  if (seguroInt([&] { return e.mortoMs(); }) > 0 && !observador) {
    // Asks the HUD for the minimap's width when it exists; otherwise it uses 36 % of the height,
    // at most 196.
    const double W = _hud ? _hud->larguraMinimapa(h) : std::min(0.36 * h, 196.0);
    // Leaves the minimap's width plus 18 free on both sides, within limits. With a minimap of 180,
    // a width of 1000 leaves 604 and is cut to 430, while 600 leaves 204 and is raised to 240,
    // where the limit outweighs the free space.
    const double largura = std::clamp(w - 2 * (W + 18), 240.0, 430.0);
    l.push_back(FaixaMorte::elemento(e, tp, cx, seguro.top() + 34, largura));
    for (ElementoHud& d : DicaMorte::elementos(e, tp, cx, baixo - 126, std::min(0.72 * w, 540.0), [eu] {
           if (eu) eu->_abrirLoja();
         }))
      l.push_back(std::move(d));
  }

  // 7. Recall.
  if (const int ms = seguroInt([&] { return e.retornoMs(); }); ms > 0) {
    ElementoHud p = _pilula(tp.retornando() + QLatin1Char(' ') + QString::number(ms / 1000.0, 'f', 1));
    p.chave = QStringLiteral("retorno");
    // The pill's own height is subtracted so that its bottom edge stays 150 above the safe area's
    // bottom, with one line or two.
    p.ret.moveTopLeft(QPointF(cx - p.ret.width() / 2, baixo - 150 - p.ret.height()));
    l.push_back(std::move(p));
  }

  // 8. Connection lost or taken over; 9. the AI pilot. Never both.
  if (!_conectado && online && !e.fim) {
    l.push_back(avisoTexto(QStringLiteral("aviso_conexao"), textoConexao(e.erro, observador, tp), QColor(tema::cores::erro), cx, seguro.top() + 60,
                           std::min(0.7 * w, 560.0), false, false, true, 12));
  } else if (_conectado && e.automatico()) {
    const tema::EstiloTexto est = estilo(13, 600), link = estilo(13, 800, QColor(tema::cores::ouro));
    const QString texto = tp.autoLigado(), assumir = tp.assumir();
    const double wt = QFontMetricsF(est.fonte).horizontalAdvance(texto), wl = QFontMetricsF(link.fonte).horizontalAdvance(assumir);
    // Margin, text, gap, link and margin in a row: a text 100 wide and a link 50 wide give 184.
    // The link's rectangle below repeats these offsets, so the two must change together.
    const double largura = 12 + wt + 10 + wl + 12, altura = est.alturaLinha() + 24;
    const QRectF r(cx - largura / 2, seguro.top() + 60, largura, altura);
    ElementoHud el;
    el.chave = QStringLiteral("aviso_auto");
    el.ret = r;
    el.nome = texto;
    el.pintar = [=](QPainter& p, const QRectF& c) {
      painel(p, c, QColor(tema::cores::ouro));
      pintarLinhas(p, QRectF(c.left() + 12, c.top(), wt + 2, c.height()), est, {texto}, Qt::AlignLeft);
    };
    // Presses on the panel beside the link stop here instead of reaching the world as orders.
    el.toque = [](QPointF) {};
    l.push_back(std::move(el));
    ElementoHud b;
    b.chave = QStringLiteral("assumir");
    // The link takes the panel's full height and 6 units of its right margin, which makes the
    // target larger than the word.
    b.ret = QRectF(r.left() + 12 + wt + 10, r.top(), wl + 6, altura);
    b.nome = assumir;
    b.pintar = [=](QPainter& p, const QRectF& c) { pintarLinhas(p, c, link, {assumir}, Qt::AlignLeft); };
    // Only sends the request. The notice goes away on a build where `automatico()` no longer
    // holds, not on the press itself.
    b.toque = [eu](QPointF) {
      if (eu) eu->_enviar({{"t", "auto"}, {"on", false}});
    };
    l.push_back(std::move(b));
  }

  // 10. Training hint for the first seconds of a local match.
  if (!online && !observador && e.tempoPartidaS() < 6) {
    ElementoHud el;
    el.chave = QStringLiteral("dica_treino");
    el.ret = QRectF(w / 2 - 100, seguro.top() + 38, 200, 18);
    el.nome = tp.texto205(QStringLiteral("mobile_treino"));
    // Copied out so that the painter owns its text, independent of the element that is moved into
    // the list.
    const QString texto = el.nome;
    el.pintar = [texto](QPainter& p, const QRectF& r) {
      hud::pintarTexto(p, r, texto, 11, 500, QColor::fromRgba(tema::cores::textoApagado), Qt::AlignHCenter | Qt::AlignVCenter);
    };
    l.push_back(std::move(el));
  }
  return l;
}
