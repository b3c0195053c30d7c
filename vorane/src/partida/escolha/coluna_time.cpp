/*
 * Shows one team's column while heroes are being chosen: a header, a slot for each player and, for
 * allies who can speak, a chat row with a phrase button. New parameters enter through definir,
 * which stores them, places the child widgets and asks for a repaint. Both the placing and the
 * painting derive the slot states afresh from those parameters, so no second copy can fall out of
 * step. Speech balloons and the phrase button are child widgets, while the rest is painted
 * directly. Tapping the button opens a panel of phrases, and a tapped phrase passes its id to the
 * speaking callback and closes the panel.
 */
#include "src/partida/escolha/coluna_time.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/widgets/avatar_jogador.hpp"

#include "dados/chat.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/textos_partida.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/fluxo.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {


// An id unknown to the hero data is returned unchanged, so the slot still shows some text; the
// test has to come before heroiPorId.
QString nomeHeroi(const QString& id, const QString& lingua) {
  const std::string s = id.toStdString();
  if (!herois::heroiExiste(s)) return id;
  return escolha::em(herois::heroiPorId(s).nome, lingua);
}

constexpr double kCabecalho = 26;
constexpr double kLinhaChat = 48;
constexpr double kGap = 6;

}  // namespace

// The button must exist before definir runs, since definir and posicionar both use it. definir
// takes its argument by value, so passing _params copies it before it is moved back into the
// member.
ColunaTime::ColunaTime(ParamsColuna params, QWidget* pai) : QWidget(pai), _params(std::move(params)) {
  _botaoFrases = new IconeToque(Gx::chat, {.cor = QColor::fromRgba(tema::cores::acento), .tamanho = 22}, this);
  definir(_params);
}

// Shares h among n slots and the gaps between them, within 40 to 66: for n = 5, 300 gives (300 -
// 24) / 5 = 55.2, and 400 gives 75.2, held at 66. Raising n to 1 avoids a division by zero for an
// empty team.
double ColunaTime::alturaSlot(double h, int n) {
  n = std::max(1, n);
  return std::clamp((h - (n - 1) * kGap) / n, 40.0, 66.0);
}

// Turns one player's JSON into what the slot shows, without touching the widget. `i` serves only
// to number a hidden opponent, from 1. The order of the status branches matters: hiding comes
// first, then the draft cases, and later branches rely on what the earlier ones excluded.
EstadoSlot ColunaTime::estadoSlot(const Json& m, int i, const ParamsColuna& p) {
  const Textos t = Textos::de(QLocale(p.lingua));
  EstadoSlot e;
  e.slot = escolha::inteiro(m, "slot").value_or(-1);
  e.eu = e.slot == p.meuSlot;
  e.travado = escolha::verdadeiro(m, "travado");
  // Hero and suggestion are dropped here when the team is hidden, so no later branch can put
  // either into the name or portrait.
  const auto heroi = p.ocultar ? std::nullopt : escolha::textoOpc(m, "heroi");
  const auto sugestao = p.ocultar ? std::nullopt : escolha::textoOpc(m, "sugestao");
  const bool draft = p.modo == QLatin1String("draft");
  // A slot whose turn it is counts as active in any mode. Outside a draft the player's own slot is
  // active too, until it is locked.
  if (std::find(p.daVez.begin(), p.daVez.end(), e.slot) != p.daVez.end()) e.ativo = true;
  else if (!draft) e.ativo = e.eu && !e.travado;
  const QColor apagado = QColor::fromRgba(tema::cores::textoApagado);
  const QColor claro = QColor::fromRgba(tema::cores::textoClaro);
  const QColor ouro = QColor::fromRgba(tema::cores::ouro);
  if (p.ocultar) {
    e.status = t.t(e.travado ? QStringLiteral("es_pronto") : QStringLiteral("es_selecionando"));
    e.corStatus = apagado;
    e.placaOculta = true;
  } else if (draft && e.ativo) {
    e.status = t.t(p.aliados ? QStringLiteral("es_selecionando") : QStringLiteral("es_proximo"));
    e.corStatus = QColor::fromRgba(p.aliados ? tema::cores::ouro : tema::cores::rosa);
    e.retrato = sugestao;
    e.apagado = true;
  } else if (draft && !heroi && !sugestao) {
    e.status = t.t(QStringLiteral("es_aguardando"));
    e.corStatus = apagado;
  } else if (draft && !heroi) {
    e.status = t.t(QStringLiteral("es_sugerindo"));
    e.corStatus = apagado;
    e.retrato = sugestao;
    e.apagado = true;
  } else if (draft || (heroi && e.travado)) {
    // heroi holds a value here even when only `draft` is true, because the two draft branches
    // above took the cases without a hero.
    e.status = nomeHeroi(*heroi, p.lingua);
    e.corStatus = claro;
    e.retrato = heroi;
  } else if (e.eu) {
    e.status = t.t(QStringLiteral("es_selecionando"));
    e.corStatus = ouro;
    e.retrato = heroi;
    // The player's own unlocked choice is shown dimmed; with no hero there is no portrait to dim.
    e.apagado = heroi.has_value();
  } else if (!heroi) {
    e.status = t.t(QStringLiteral("es_selecionando"));
    e.corStatus = ouro;
  } else {
    e.status = t.t(QStringLiteral("es_sugerindo"));
    e.corStatus = QColor::fromRgba(tema::cores::acento);
    e.retrato = heroi;
    e.apagado = true;
  }
  // The skin is read only for a locked slot with a portrait, so a suggestion or an unlocked choice
  // appears without one.
  if (e.retrato && e.travado) e.skin = escolha::idSeguro(m, "skin");
  if (p.ocultar) {
    e.nome = t.t(QStringLiteral("es_adversario"), {{QStringLiteral("n"), QString::number(i + 1)}});
  } else if (escolha::verdadeiro(m, "bot")) {
    e.nome = escolha::texto(m, "nome") + QStringLiteral(" · ") + TP(p.lingua).ia();
  } else {
    e.nome = escolha::texto(m, "nome");
  }
  e.segundaLinha = e.nome;
  if (auto rota = escolha::textoOpc(m, "rota")) {
    const QString lane = escolha::verdadeiro(m, "preenchimento") ? t.t(QStringLiteral("rota205_preenchimento"))
                                                                 : t.t(QStringLiteral("rota_") + *rota);
    e.segundaLinha = lane + QStringLiteral(" · ") + e.nome;
  }
  // An active opponent's slot is still painted as active, but without the gold highlight.
  e.destaque = e.eu || (e.ativo && p.aliados);
  e.cadeado = e.travado && !p.ocultar;
  if (p.aliados) e.fala = escolha::falaRecente(p.chat, e.slot, p.agoraMs);
  return e;
}

// Yields one state per player in the order of _params.jogadores. posicionar and paintEvent rely on
// this to use a single index for the state, the player and the rectangle.
std::vector<EstadoSlot> ColunaTime::estados() const {
  std::vector<EstadoSlot> r;
  for (int i = 0; i < static_cast<int>(_params.jogadores.size()); ++i)
    r.push_back(estadoSlot(_params.jogadores[i], i, _params));
  return r;
}

// With a height of 400 and the chat row, 400 - 26 - 54 leaves 320; five slots are then 59.2 high
// each, and the last ends at 346, one gap above the row.
double ColunaTime::alturaDisponivel() const {
  const bool chat = _params.aliados && static_cast<bool>(_params.falar);
  return height() - kCabecalho - (chat ? kLinhaChat + kGap : 0);
}

QRectF ColunaTime::retanguloSlot(int i) const {
  const int n = static_cast<int>(_params.jogadores.size());
  const double a = alturaSlot(alturaDisponivel(), n);
  return {0, kCabecalho + i * (a + kGap), static_cast<double>(width()), a};
}

// Null means either that the index has no balloon or that its balloon is hidden, so callers see
// only balloons in use.
BalaoFala* ColunaTime::balao(int i) const {
  if (i < 0 || i >= static_cast<int>(_baloes.size())) return nullptr;
  return _baloes[i]->isHidden() ? nullptr : _baloes[i];
}

// Gives the chat row as one string. paintEvent draws the same content itself in two styles, so a
// change to the wording belongs in both.
QString ColunaTime::linhaChat() const {
  const Textos t = Textos::de(QLocale(_params.lingua));
  if (_params.chat.empty()) return t.t(QStringLiteral("es_frases_dica"));
  const Json& m = _params.chat.back();
  return escolha::texto(m, "nome") + QStringLiteral(": ") + escolha::textoDaFala(m, _params.lingua);
}

void ColunaTime::definir(ParamsColuna params) {
  _params = std::move(params);
  const Textos t = Textos::de(QLocale(_params.lingua));
  const bool comChat = _params.aliados && static_cast<bool>(_params.falar);
  _botaoFrases->setVisible(comChat);
  if (comChat) {
    // The guarded pointer lets the handler do nothing if the column is gone by the time of the
    // tap. `falar` is read from _params at that moment, so the current callback is used.
    QPointer<ColunaTime> eu(this);
    _botaoFrases->definir({.aoTocar =
                               [eu] {
                                 if (!eu) return;
                                 // The QCoro task starts at once and keeps running after its
                                 // handle is dropped, so the handler need not wait for the panel
                                 // to close.
                                 [[maybe_unused]] auto t = abrirFrasesEscolha(eu, eu->_params.falar);
                               },
                           .rotulo = t.t(QStringLiteral("es_frases")),
                           .cor = QColor::fromRgba(tema::cores::acento),
                           .tamanho = 22});
  }
  posicionar();
  update();
}

void ColunaTime::resizeEvent(QResizeEvent*) { posicionar(); }

// Keeps at least one balloon per player and reuses them by index. When the team shrinks, the
// surplus balloons are hidden, not deleted. How recent a spoken line is depends on
// _params.agoraMs, so a balloon goes away only when definir brings a later time.
void ColunaTime::posicionar() {
  const auto es = estados();
  while (_baloes.size() < es.size()) {
    auto* b = new BalaoFala(this);
    b->hide();
    _baloes.push_back(b);
  }
  for (std::size_t i = 0; i < _baloes.size(); ++i) {
    BalaoFala* b = _baloes[i];
    if (i >= es.size() || !es[i].fala) {
      b->hide();
      continue;
    }
    const QRectF r = retanguloSlot(static_cast<int>(i));
    // The same portrait size as in paintEvent; both must change together or the balloon no longer
    // starts beside the portrait. A slot 59.2 high gives 51.2.
    const double a = std::clamp(r.height() - 8, 30.0, 54.0);
    b->definir(escolha::textoDaFala(*es[i].fala, _params.lingua), std::max(20.0, r.width() - a - 6));
    const QSize s = b->sizeHint();
    b->setGeometry(static_cast<int>(r.x() + a + 4), static_cast<int>(r.center().y() - s.height() / 2.0),
                   std::min(s.width(), std::max(1, static_cast<int>(r.width() - a - 6))), s.height());
    b->raise();
    b->show();
  }
  _botaoFrases->setGeometry(0, static_cast<int>(height() - kLinhaChat), 48, static_cast<int>(kLinhaChat));
}

// Allied columns have the bar, portraits and text starting at the left; the other team's are
// mirrored to the right. Each slot is painted in its own coordinates between a save and a restore,
// so its translation does not reach the next one.
void ColunaTime::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int time = this->time();
  const QColor corTime = escolha::corDoTime(time);
  const bool esq = _params.aliados;
  const TP tp(_params.lingua);
  // Header.
  const QString nomeTime = time == 1 ? tp.umbra() : tp.aurora();
  auto titulo = tema::tituloEstilo(15, {.cor = corTime, .espaco = 2});
  titulo.fonte.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  const QRectF barra(esq ? 0 : width() - 3, (kCabecalho - 16) / 2, 3, 16);
  p.fillRect(barra, corTime);
  tema::desenharTexto(p, QRectF(esq ? 9 : 0, 0, width() - 9, kCabecalho), titulo, nomeTime,
                      (esq ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, 1);
  // Slots.
  const auto es = estados();
  for (int i = 0; i < static_cast<int>(es.size()); ++i) {
    const EstadoSlot& e = es[i];
    const Json& m = _params.jogadores[i];
    const QRectF r = retanguloSlot(i);
    const double a = std::clamp(r.height() - 8, 30.0, 54.0);
    p.save();
    p.translate(r.topLeft());
    VidroPintor{.cor = e.destaque ? QColor::fromRgba(tema::cores::ouro) : corTime,
                .corte = 8,
                .opacidade = 0.66,
                .faixa = e.destaque,
                .ativo = e.ativo}
        .paint(p, r.size());
    const QRectF retrato(esq ? 6 : r.width() - 6 - a, (r.height() - a) / 2, a, a);
    if (e.placaOculta) {
      p.save();
      p.translate(retrato.topLeft());
      VidroPintor{.cor = corTime, .corte = 0.2 * a, .opacidade = 0.72}.paint(p, retrato.size());
      QColor c = corTime;
      c.setAlphaF(0.8);
      auto est = tema::tituloEstilo(0.5 * a, {.cor = c});
      tema::desenharTexto(p, QRectF(QPointF(0, 0), retrato.size()), est, QStringLiteral("?"), Qt::AlignCenter, 1);
      p.restore();
    } else if (e.retrato) {
      p.save();
      // The clip and the opacity last until the restore below, which keeps them off the slot's
      // texts.
      p.setClipPath(tema::caminhoChanfro(retrato, 0.2 * a));
      p.setOpacity(e.apagado ? 0.55 : 1.0);
      IconeTile::pintar(p, retrato, *e.retrato, e.skin, false, this);
      p.restore();
    } else {
      // Without an account the slot number stands in as the key for the avatar colour.
      const QString conta = escolha::textoOpc(m, "conta").value_or(QString::number(e.slot));
      const QString nome = escolha::textoOpc(m, "nome").value_or(QStringLiteral("?"));
      p.save();
      p.setClipPath(tema::caminhoChanfro(retrato, 0.2 * a));
      pintarReservaAvatar(p, retrato, nome, avatar_jogador::corDoJogador(conta));
      p.restore();
    }
    // Texts.
    const double xTexto = esq ? retrato.right() + 7 : 6;
    // What remains beside the portrait: 6 outside it, 7 between it and the text, and 6 at the far
    // edge. A slot 260 wide with a portrait of 51.2 leaves 189.8.
    double largura = r.width() - a - 6 - 7 - 6;
    // The countdown appears only in the player's own active slot of the allied column; its width
    // is taken from the text before anything is laid out. It changes colour at 5 seconds.
    const bool segundos = _params.aliados && e.eu && e.ativo;
    const QString numero = QString::number(_params.segundos);
    const auto estSeg = tema::tituloEstilo(
        16, {.cor = QColor::fromRgba(_params.segundos > 5 ? tema::cores::acento : tema::cores::erro)});
    if (segundos) largura -= tema::larguraTexto(estSeg, numero) + 4;
    auto estStatus = tema::tituloEstilo(12.5, {.cor = e.corStatus, .espaco = 0.8});
    const Qt::Alignment al = esq ? Qt::AlignLeft : Qt::AlignRight;
    const double yStatus = r.height() / 2 - 16;
    // Sets aside 14 for the padlock, which is 11 wide with a gap of 3.
    double larguraStatus = largura - (e.cadeado ? 14 : 0);
    const QString status = e.status.toUpper();
    // The fitted line is kept because the padlock's position is measured from the text really
    // drawn, not from the full status.
    const auto linhas = tema::diagramar(estStatus, status, std::max(1.0, larguraStatus), 1);
    const QString st = linhas.empty() ? status : linhas.front();
    tema::desenharTexto(p, QRectF(xTexto, yStatus, larguraStatus, 16), estStatus, st, al | Qt::AlignVCenter, 1);
    if (e.cadeado) {
      const double tw = std::min(larguraStatus, tema::larguraTexto(estStatus, st));
      const double xc = esq ? xTexto + tw + 3 : xTexto + largura - tw - 3 - 11;
      icones::desenhar(p, Gx::cadeado, QRectF(xc, yStatus + 2.5, 11, 11), QColor::fromRgba(tema::cores::ouro));
    }
    const auto est2 = tema::corpoEstilo(
        11, {.cor = QColor::fromRgba(e.eu ? tema::cores::ouro : tema::cores::textoApagado), .peso = e.eu ? 800 : 500});
    const auto l2 = tema::diagramar(est2, e.segundaLinha, std::max(1.0, largura), 1);
    tema::desenharTexto(p, QRectF(xTexto, yStatus + 17, largura, 15), est2, l2.empty() ? QString() : l2.front(),
                        al | Qt::AlignVCenter, 1);
    if (segundos)
      tema::desenharTexto(p, QRectF(xTexto + largura + 4, 0, r.width() - xTexto - largura - 4, r.height()), estSeg,
                          numero, Qt::AlignLeft | Qt::AlignVCenter, 1);
    p.restore();
  }
  // Chat row.
  if (_params.aliados && _params.falar) {
    // Starts at 52, which is the 48 wide phrase button plus a gap of 4.
    const QRectF linha(52, height() - kLinhaChat, width() - 52, kLinhaChat);
    if (_params.chat.empty()) {
      const auto est = tema::corpoEstilo(10.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)});
      tema::desenharTexto(p, linha, est, Textos::de(QLocale(_params.lingua)).t(QStringLiteral("es_frases_dica")),
                          Qt::AlignLeft | Qt::AlignVCenter, 2);
    } else {
      const Json& m = _params.chat.back();
      const QString nome = escolha::texto(m, "nome") + QStringLiteral(": ");
      const auto estNome = tema::corpoEstilo(11, {.cor = QColor::fromRgba(tema::cores::acento), .peso = 800});
      const auto est = tema::corpoEstilo(11);
      const double wn = std::min(linha.width(), tema::larguraTexto(estNome, nome));
      tema::desenharTexto(p, QRectF(linha.x(), linha.y() + 6, wn + 1, 16), estNome, nome, Qt::AlignLeft | Qt::AlignTop, 1);
      // The phrase gets what the name leaves over. A name filling the row leaves 0, so the layout
      // width is held at 1 or more.
      const auto ls = tema::diagramar(est, escolha::textoDaFala(m, _params.lingua), std::max(1.0, linha.width() - wn), 1);
      tema::desenharTexto(p, QRectF(linha.x() + wn, linha.y() + 6, linha.width() - wn, 16), est,
                          ls.empty() ? QString() : ls.front(), Qt::AlignLeft | Qt::AlignTop, 1);
    }
  }
}

// ---- The quick-phrase picker ----

namespace escolha {

// Lists the phrases of the choice first, then two general ones, skipping an id the chat data does
// not know. The vector holds addresses, not copies, so the phrases must outlive it. Nothing
// removes duplicates: an extra phrase already in the first list would appear twice.
std::vector<const FraseRapida*> frasesDoSeletor() {
  std::vector<const FraseRapida*> r;
  for (const auto& f : chat::frasesDaEscolha()) r.push_back(&f);
  for (const char* id : {"boa_sorte", "vamos_juntos"})
    if (const auto* f = chat::fraseRapida(id)) r.push_back(f);
  return r;
}

// Builds the panel's content without a parent, so the caller has to take ownership of the returned
// widget. Phrases of the group "escolha" get the accent border and the others a gold one.
QWidget* montarFrasesEscolha(const QString& lingua, std::function<void(const QString&)> falar, std::function<void()> fechar) {
  const Textos t = Textos::de(QLocale(lingua));
  auto* raiz = new QWidget;
  raiz->setObjectName(QStringLiteral("frases-escolha"));
  auto* col = new QVBoxLayout(raiz);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  col->addWidget(new CabecalhoPainel(t.t(QStringLiteral("es_frases_titulo")),
                                     new IconeVorane({.glifo = Gx::chat, .tamanho = 24, .cor = QColor::fromRgba(tema::cores::acento)})));
  // The chips in rows that wrap, 8 apart in both directions.
  auto* fluxo = new FluxoLinhas({.espaco = 8, .largura = 504});
  for (const FraseRapida* f : frasesDoSeletor()) {
    const bool escolha = f->grupo == "escolha";
    const QString texto = em(f->texto, lingua);
    auto* rotulo = new TextoVorane(texto, tema::corpoEstilo(13.5, {.altura = 1.3, .cor = QColor::fromRgba(tema::cores::textoClaro), .peso = 700}));
    QColor borda = QColor::fromRgba(escolha ? tema::cores::acento : tema::cores::ouro);
    borda.setAlphaF(escolha ? 0.5 : 0.6);
    auto* painel = new PainelVorane(rotulo, {.recuo = QMargins(12, 9, 12, 9),
                                             .cor = tema::cor(escolha ? tema::cores::superficie : tema::cores::painelEscuro),
                                             .borda = borda,
                                             .chanfro = 7,
                                             .opacidade = 0.88});
    const QString id = deTexto(f->id);
    auto* chip = new ToqueVorane(painel, {.aoTocar =
                                              [falar, fechar, id] {
                                                if (falar) falar(id);
                                                if (fechar) fechar();
                                              },
                                          .rotulo = texto});
    chip->setObjectName(QStringLiteral("frase-") + id);
    fluxo->adicionar(chip);
  }
  col->addWidget(fluxo);
  col->addStretch(1);
  return raiz;
}

}  // namespace escolha

// The language is read from `contexto` before the panel opens, and the builder holds its own
// copies of the language and the callback. A tapped phrase closes the panel with true, but the
// awaited result is not used: the choice itself travels through `falar`.
QCoro::Task<> abrirFrasesEscolha(QWidget* contexto, std::function<void(const QString&)> falar) {
  const QString lingua = linguaDe(contexto);
  std::function<QWidget*(std::function<void(bool)>)> construtor = [lingua, falar](std::function<void(bool)> fechar) {
    return escolha::montarFrasesEscolha(lingua, falar, [fechar] { fechar(true); });
  };
  co_await componentes::abrirPainel<bool>(contexto, std::move(construtor), {.largura = 520});
}
