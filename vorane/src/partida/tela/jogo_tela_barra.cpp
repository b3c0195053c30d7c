// The match screen's desktop action bar: the own hero's health bar over the row of lista (skills
// on Q W E R, the spark on D, the vision ward on F, the two active items on 1 and 2), the
// bottom-left buttons (quick pings, emotes, chat), the quick-ping chooser and the signal it
// sends, and the ultimate frame. Every value is read from the client state at each HUD tick.
#include "src/partida/tela/jogo_tela.hpp"

#include "src/l10n/textos.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/tela/emotes_partida.hpp"
#include "src/partida/tela/hud_camada.hpp"
#include "src/partida/tela/hud_leituras.hpp"
#include "ui/kit/dialogos.hpp"
#include "ui/kit/tema.hpp"

#include "dados/itens.hpp"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {


// Turns the client state into HUD elements for one tick. The slots are first gathered as plain
// descriptions, then counted to size a centred panel, and only then appended to the caller's list,
// after the panel and the health bar. Gathering them also refills _slotsAtivos, which _lancar
// reads to turn "ativo1" or "ativo2" into an inventory index, so the keys shown and the casts sent
// agree. Painters capture copies of what they draw, while callbacks reach the screen through a
// QPointer. Pings leave through _enviar, and the ultimate frame follows the envelope from _ultK.
constexpr double kIcone = 38;
constexpr double kColuna = 44;      // width of one slot
constexpr double kEspaco = 6;       // between lista
constexpr double kMais = 16;        // the level-up mark's row
constexpr double kRotulo = 14;      // the key label's row
constexpr double kMargem = 8;       // inside the panel

// The view carries its own length, so the size is passed along, and fromUtf8 copies the bytes into
// a string that no longer depends on the view.
QString textoDe(const TextoL& t, const QString& lingua) {
  const std::string_view s = t.em(lingua.toStdString());
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The rank of a skill key in the private map "rk": a whole number in the int range, else 0.
int rankDe(const Json& eu, const char* chave) {
  if (!eu.is_object()) return 0;
  const auto rk = eu.find("rk");
  if (rk == eu.end() || !rk->is_object()) return 0;
  const auto v = rk->find(chave);
  if (v == rk->end() || !v->is_number()) return 0;
  const double d = v->get<double>();
  // The range is tested before the cast because converting a double that int cannot hold is
  // undefined behaviour. A fraction in range is cut toward zero: 2.9 gives 2.
  if (!std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(d);
}

// A missing or non-string value gives none, which _slotsDesktop takes as leave to show E; a string
// other than "s3", even an empty one, hides that slot.
std::optional<QString> quartaDe(const Json& eu) {
  if (!eu.is_object()) return std::nullopt;
  const auto q = eu.find("quarta");
  if (q == eu.end() || !q->is_string()) return std::nullopt;
  return QString::fromStdString(q->get<std::string>());
}

}  // namespace

std::optional<QString> barra_desktop::textoVeu(int cdMs, int rank) {
  // Rank 0 passes this test even with no cooldown, so an unlearned skill gets the dash, or the
  // seconds if a cooldown is running.
  if (cdMs <= 0 && rank != 0) return std::nullopt;
  if (cdMs < 1) return QStringLiteral("–");
  // Adding 999 before the integer division rounds up: 1000 ms gives "1" and 1001 ms gives "2". The
  // sum is made in long long because it could overflow an int near its maximum.
  return QString::number((static_cast<long long>(cdMs) + 999) / 1000);
}

// ---- Slots ----

std::vector<SlotDesktop> JogoTela::_slotsDesktop() {
  EstadoCliente& e = estado;
  const TP& tp = e.tp;
  const HeroiDef& def = _definicao();
  const QString heroiId = QString::fromUtf8(def.id.data(), static_cast<qsizetype>(def.id.size()));
  const bool r200 = e.regras200();
  const std::optional<QString> quarta = quartaDe(e.eu);
  std::vector<SlotDesktop> r;
  // The action string is also the key for the icon, the cooldown and the rank, so it must match
  // the names used in the "rk" map.
  auto habilidade = [&](const char* tecla, const char* acao, const SkillDef& s) {
    SlotDesktop d;
    d.tecla = QLatin1String(tecla);
    d.acao = QLatin1String(acao);
    d.nome = textoDe(s.nome, tp.lingua());
    d.icone = ArtePartida::iconeSkill(heroiId, d.acao);
    d.cdMs = e.cdMs(acao);
    d.rank = rankDe(e.eu, acao);
    r.push_back(std::move(d));
  };
  habilidade("Q", "s1", def.s1);
  habilidade("W", "s2", def.s2);
  if (r200 && (!quarta || *quarta == u"s3")) habilidade("E", "s3", def.s3);
  habilidade("R", "ult", def.ult);
  if (e.centelhaAtiva()) {
    // An unknown spark id reads as the default spark, so the path is built from a known id.
    const CentelhaDef& c = itens::centelhaPorId(e.spell().toStdString());
    SlotDesktop d;
    d.tecla = QStringLiteral("D");
    d.acao = QStringLiteral("spell");
    d.nome = textoDe(c.nome, tp.lingua());
    d.icone = ArtePartida::iconeCentelha(QString::fromUtf8(c.id.data(), static_cast<qsizetype>(c.id.size())));
    d.cdMs = e.cdMs("spell");
    // The spark has no rank of its own; a fixed 1 leaves its veil to the cooldown alone, since 0
    // would keep it dark.
    d.rank = 1;
    r.push_back(std::move(d));
  }
  if (r200) {
    SlotDesktop d;
    d.tecla = QStringLiteral("F");
    d.acao = QStringLiteral("vigia");
    d.nome = tp.sentinela();
    d.icone = QStringLiteral("assets/art/ui/partida/vigia.png");
    d.rank = e.vigiaCargas();
    // While a charge remains the recharge time is hidden, so the ward looks ready. With 0 charges
    // and 4500 ms left the veil reads "5"; with 0 charges and no time left it reads a dash.
    d.cdMs = d.rank <= 0 ? e.vigiaMs() : 0;
    r.push_back(std::move(d));
  }
  // Active items: numbered by their position among the first two entries; an entry that points
  // past the inventory or to an unknown item is left out and its number is not passed on.
  _slotsAtivos.clear();
  const std::vector<AtivoItem> ativos = e.ativos();
  const std::vector<QString> inventario = e.inventario();
  for (std::size_t i = 0; i < ativos.size() && i < 2; ++i) {
    const AtivoItem& a = ativos[i];
    if (a.indice < 0 || static_cast<std::size_t>(a.indice) >= inventario.size()) continue;
    const QString& id = inventario[static_cast<std::size_t>(a.indice)];
    const ItemDef* item = itens::itemPorId(id.toStdString());
    if (!item) continue;
    const int n = static_cast<int>(i) + 1;
    SlotDesktop d;
    d.tecla = QString::number(n);
    d.acao = QStringLiteral("ativo%1").arg(n);
    // Keeps the inventory index for _lancar. If the first entry is skipped and the second is
    // valid, the row shows only "2" and the map holds only "ativo2", so a cast of "ativo1" finds
    // no key and sends nothing.
    _slotsAtivos[d.acao] = a.indice;
    d.nome = textoDe(item->nome, tp.lingua());
    d.icone = ArtePartida::iconeItem(QString::fromUtf8(item->id.data(), static_cast<qsizetype>(item->id.size())));
    d.cdMs = a.recargaMs;
    d.rank = 1;
    r.push_back(std::move(d));
  }
  return r;
}

// Appends one or two elements per slot. The level-up mark takes the top kMais row, and the slot
// itself starts below that row even when there is no mark, so icons do not jump when a skill
// becomes upgradable.
void JogoTela::_slotDesktop(std::vector<ElementoHud>& l, const SlotDesktop& s, QPointF origem, const TP& tp) {
  const std::vector<QString> pode = estado.podeEvoluir();
  const bool mais = !cfg().ae && std::find(pode.begin(), pode.end(), s.acao) != pode.end();
  if (mais) {
    ElementoHud m;
    m.chave = QStringLiteral("evoluir_") + s.acao;
    m.ret = QRectF(origem.x(), origem.y(), kColuna, kMais);
    m.nome = tp.evoluirHabilidade();
    m.dica = m.nome + QStringLiteral(" · Ctrl + ") + s.tecla;
    m.assinatura = QStringLiteral("mais");
    m.pintar = [](QPainter& p, const QRectF& r) {
      hud::pintarTexto(p, r, QStringLiteral("+"), 16, 900, tema::cor(tema::cores::ouro), Qt::AlignCenter);
    };
    // The callback is kept inside the element and may outlive the screen; the QPointer turns null
    // when the screen is destroyed.
    QPointer<JogoTela> pt(this);
    const QString acao = s.acao;
    m.toque = [pt, acao](QPointF) {
      if (pt) pt->_acaoDesktop(acao, false, true);
    };
    l.push_back(std::move(m));
  }
  ElementoHud el;
  el.chave = QStringLiteral("slot_") + s.acao;
  el.ret = QRectF(origem.x(), origem.y() + kMais, kColuna, kIcone + kRotulo);
  el.dica = s.nome + QStringLiteral(" · ") + s.tecla;
  const std::optional<QString> veu = barra_desktop::textoVeu(s.cdMs, s.rank);
  const QString icone = s.icone, tecla = s.tecla;
  const std::optional<QImage> arte = icone.isEmpty() ? std::nullopt : ArtePartida::img(icone);
  // The signature joins the values the painter draws from. The image's cache key is 0 until the
  // artwork is available, so its arrival changes the signature, and the veil counts in whole
  // seconds, so a running cooldown changes it about once a second. The 0x1F separator keeps
  // neighbouring fields from running together.
  el.assinatura = QStringList{QStringLiteral("slot"), icone, QString::number(arte ? arte->cacheKey() : 0), tecla,
                              veu ? QStringLiteral("v") + *veu : QString()}
                      .join(QChar(0x1F));
  el.pintar = [icone, tecla, veu](QPainter& p, const QRectF& r) {
    const QRectF caixa(r.center().x() - kIcone / 2, r.top(), kIcone, kIcone);
    hud::pintarImg(p, caixa, icone, Gx::estrela, 6);
    if (veu) {
      QPainterPath forma;
      forma.addRoundedRect(caixa, 6, 6);
      p.fillPath(forma, tema::cor(tema::cores::caixaHud, 204 / 255.0));
      hud::pintarTexto(p, caixa, *veu, 15, 800, Qt::white, Qt::AlignCenter);
    }
    hud::pintarTexto(p, QRectF(r.left(), caixa.bottom(), r.width(), kRotulo), tecla, 10, 700,
                     tema::cor(tema::cores::textoApagado), Qt::AlignCenter);
  };
  l.push_back(std::move(el));
}

void JogoTela::_hudDesktop(std::vector<ElementoHud>& l, QSizeF t, QMarginsF seguro, const TP& tp) {
  EstadoCliente& e = estado;
  const std::vector<SlotDesktop> lista = _slotsDesktop();
  const UnidadeR* eu = e.ultimoMeu();
  const double n = static_cast<double>(lista.size());
  // Gaps lie only between slots: six slots take 6 × 44 + 5 × 6 = 294. The max keeps an empty list
  // from giving a negative gap.
  const double linha = n * kColuna + std::max(0.0, n - 1) * kEspaco;
  const double larguraMax = std::max(0.0, t.width() - seguro.left() - seguro.right() - 16);
  const double largura = std::min(larguraMax, linha + 2 * kMargem);
  const double alturaVida = eu ? 5 + 6 : 0;
  // With the own hero known this is 8 + 11 + 16 + 38 + 14 + 8 = 95, otherwise 84. The same
  // alturaVida moves the row down below, so the two must stay in step.
  const double altura = kMargem + alturaVida + kMais + kIcone + kRotulo + kMargem;
  // Centres the panel between the safe margins: at width 1600 without insets, a panel of 310
  // starts at 8 + (1584 - 310) / 2 = 645, leaving 645 on the right too.
  const double esq = seguro.left() + 8 + (larguraMax - largura) / 2;
  const double fundo = t.height() - seguro.bottom() - 12;
  const QRectF painel(esq, fundo - altura, largura, altura);

  ElementoHud fundoEl;
  fundoEl.chave = QStringLiteral("hud_desktop");
  fundoEl.ret = painel;
  fundoEl.assinatura = QStringLiteral("painel");
  fundoEl.pintar = [](QPainter& p, const QRectF& r) {
    p.setBrush(tema::cor(tema::cores::caixaHud, 240 / 255.0));
    p.setPen(QPen(tema::cor(tema::cores::acento, 90 / 255.0), 1));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  };
  l.push_back(std::move(fundoEl));

  const double xLinha = painel.center().x() - linha / 2;
  double y = painel.top() + kMargem;
  if (eu) {
    // The lower bound of 1 prevents a division by zero when the maximum is 0, and the clamp keeps
    // the green part inside its track.
    const double fracao = std::clamp(static_cast<double>(eu->vida) / std::max(1, eu->vidaMax), 0.0, 1.0);
    const double w = std::min(320.0, std::max(0.0, painel.width() - 2 * kMargem));
    ElementoHud v;
    v.chave = QStringLiteral("hud_vida");
    v.ret = QRectF(painel.center().x() - w / 2, y, w, 5);
    v.nome = QStringLiteral("%1/%2").arg(eu->vida).arg(eu->vidaMax);
    // Seventeen significant digits tell any two different doubles apart, so even a tiny change of
    // the fraction changes the signature.
    v.assinatura = QStringLiteral("vida %1").arg(fracao, 0, 'g', 17);
    v.pintar = [fracao](QPainter& p, const QRectF& r) {
      p.setPen(Qt::NoPen);
      p.setBrush(tema::cor(tema::cores::campo));
      p.drawRoundedRect(r, 2.5, 2.5);
      p.setBrush(tema::cor(tema::cores::verde));
      p.drawRoundedRect(QRectF(r.topLeft(), QSizeF(r.width() * fracao, r.height())), 2.5, 2.5);
    };
    l.push_back(std::move(v));
    y += alturaVida;
  }
  for (std::size_t i = 0; i < lista.size(); ++i)
    _slotDesktop(l, lista[i], QPointF(xLinha + static_cast<double>(i) * (kColuna + kEspaco), y), tp);

  // The bottom-left group.
  const double op = std::clamp(std::isfinite(cfg().op) ? cfg().op : 1.0, 0.4, 1.0);
  const double cy = fundo - 24;
  double cx = seguro.left() + 10 + 24;
  QPointer<JogoTela> pt(this);
  const QString sinais = Textos::de(QLocale(tp.lingua())).t(QStringLiteral("mobile_sinais"));
  const QColor acento = tema::cor(tema::cores::acento);
  l.push_back(hud::botaoRedondo(QStringLiteral("hud_sinais"), QPointF(cx, cy), Gx::mira, acento, sinais, [pt] {
    if (!pt) return;
    TP tp = pt->estado.tp;
    pt->_mostrarSinais(std::move(tp));
  }, 17, op));
  cx += 48 + 6;
  // Created on the first call only and parented to the screen, so Qt deletes it along with the
  // screen. The opacity is set again on each call because the setting can change later.
  if (!_botaoEmotes) {
    _botaoEmotes = new BotaoEmotes(estado, [pt](const Json& m) {
      if (pt) pt->_enviar(m);
    }, online, tp.emotes(), op, this);
  }
  _botaoEmotes->definirOpacidade(op);
  l.push_back(_botaoEmotes->elemento(QPointF(cx, cy)));
  cx += 48 + 6;
  if (online) {
    l.push_back(hud::botaoRedondo(QStringLiteral("hud_chat"), QPointF(cx, cy), Gx::chat, QColor(0xE6, 0xEE, 0xF5),
                                  tp.chat() + QStringLiteral(" · Enter"), [pt] {
                                    if (pt) pt->_acaoDesktop(QStringLiteral("chat"));
                                  },
                                  17, op));
  }
}

// ---- Quick pings ----

QCoro::Task<> JogoTela::_mostrarSinais(TP tp) {
  // The coroutine is suspended while the chooser is open and the screen may be destroyed
  // meanwhile, so this guard is checked before any member is touched. The TP is taken by value so
  // that it lives in the coroutine frame.
  QPointer<JogoTela> vivo(this);
  const QString titulo = Textos::de(QLocale(tp.lingua())).t(QStringLiteral("mobile_sinais"));
  std::vector<controles::RespostaPergunta<QString>> respostas{
      {QStringLiteral("atacar"), tp.sinalAtacar(), EstiloBotao::primario},
      {QStringLiteral("recuar"), tp.sinalRecuar(), EstiloBotao::secundario},
      {QStringLiteral("reunir"), tp.sinalReunir(), EstiloBotao::secundario}};
  const QString texto;
  const std::optional<QString> tipo = co_await controles::perguntarVorane<QString>(this, std::move(respostas), texto, titulo);
  if (!vivo || !tipo) co_return;
  _sinal(*tipo);
}

void JogoTela::_sinal(const QString& tipo) {
  // The position as received in the newest snapshot, not the predicted one drawn on screen.
  double x = 0, y = 0;
  if (const UnidadeR* eu = estado.ultimoMeu()) {
    x = eu->x;
    y = eu->y;
  }
  _enviar({{"t", "sinal"}, {"tipo", tipo.toStdString()}, {"x", x}, {"y", y}});
}

// ---- Ultimate frame ----

void JogoTela::_molduraUlt(std::vector<ElementoHud>& l, QSizeF t) {
  const double k = _ultK();
  // Written as a negated comparison so that NaN is turned away as well as zero.
  if (!(k > 0)) return;
  MolduraUlt m{k, textoDe(_definicao().ult.nome, estado.tp.lingua())};
  ElementoHud el;
  el.chave = QStringLiteral("moldura_ult");
  el.ret = QRectF(QPointF(0, 0), t);
  el.pintar = [m](QPainter& p, const QRectF& r) {
    p.save();
    p.translate(r.topLeft());
    m.pintar(p, r.size());
    p.restore();
  };
  l.push_back(std::move(el));
}

QFont MolduraUlt::fonte() {
  QFont f;
  f.setFamilies({QLatin1String(tema::familiaTexto), QLatin1String(tema::familiaJaponesa)});
  // 30 pixels at 96 dots per inch are 22.5 points. titulo and pintar share this font, so the text
  // is measured for cutting exactly as it is drawn.
  f.setPointSizeF(30 * 0.75);
  f.setWeight(QFont::Black);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

QString MolduraUlt::titulo(double largura) const {
  return QFontMetricsF(fonte()).elidedText(nome.toUpper(), Qt::ElideRight, std::max(0.0, 0.7 * largura));
}

void MolduraUlt::pintar(QPainter& p, QSizeF tamanho) const {
  const double kk = std::clamp(std::isfinite(k) ? k : 0.0, 0.0, 1.0);
  if (kk <= 0) return;
  const double w = tamanho.width(), h = tamanho.height();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  // Four nested outlines fade inwards: the insets are 3, 7.5, 12 and 16.5, and the opacities 0.32,
  // 0.24, 0.16 and 0.08 times kk. The 9-wide pen is twice the step, so neighbouring outlines
  // overlap into a soft glow.
  for (int i = 0; i < 4; ++i) {
    const double d = 3 + 4.5 * i;
    p.setPen(QPen(tema::cor(tema::cores::ouro, 0.32 * kk * (1 - i / 4.0)), 9));
    p.drawRect(QRectF(d, d, w - 2 * d, h - 2 * d));
  }
  // The band is 52 high, centred at 30% of the height, and grows from 0.2 to 0.7 of the width, the
  // same limit at which titulo cuts the text.
  p.fillRect(QRectF(0, 0.3 * h - 26, (0.5 * kk + 0.2) * w, 52), QColor::fromRgbF(0x12 / 255.0, 0x0C / 255.0, 0x02 / 255.0, 0.55 * kk));
  const QString texto = titulo(w);
  const QFont f = fonte();
  const QFontMetricsF fm(f);
  const double tw = fm.horizontalAdvance(texto);
  // The title slides in from just beyond the left edge and stops at x = 24 once kk reaches 0.625.
  // With tw = 200 and kk = 0.5, x is -200 + 224 × 0.8 = -20.8. As kk falls again, it slides back
  // out.
  const double x = -tw + (tw + 24) * std::min(1.0, 1.6 * kk);
  // Puts the middle of the text's height on the band's centre line: with ascent 24 and descent 6
  // the baseline lies 9 below it.
  const double base = 0.3 * h - (fm.ascent() + fm.descent()) / 2 + fm.ascent();
  p.setFont(f);
  p.setPen(tema::cor(tema::cores::preto, static_cast<int>(std::lround(255 * kk)) / 255.0));
  p.drawText(QPointF(x + 2, base + 2), texto);
  p.setPen(tema::cor(tema::cores::ouro, kk));
  p.drawText(QPointF(x, base), texto);
  p.restore();
}
