/*
 * Shows the match chat in two places, short-lived lines over the game and a full panel, both drawn
 * by `LinhaFala`. A line is laid out by `diagramar` for measuring and again for painting, so both
 * agree on the wrapping. The panel listens to the client state and passes each change to
 * `atualizar`, which compares a signature of all it shows and rebuilds its widgets when that
 * differs. Sending, signals, closing and saving go out through callbacks, and the history is read
 * back from the state alone.
 */
#include "src/partida/tela/chat_partida.hpp"

#include "dados/chat.hpp"
#include "src/partida/tela/hud_leituras.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/partida/tela/paineis_partida.hpp"
#include "src/servicos/loadouts.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/esvaziar.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QDataStream>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {


// `tamanho` is in pixels at 96 per inch; times 0.75 it becomes points, so 12 gives 9 pt. It is
// held at 1 or more because a font size must be positive. The second family supplies the glyphs
// that the first lacks.
QFont fonteBase(double tamanho, int peso) {
  QFont f;
  f.setFamilies({QLatin1String(tema::familiaTexto), QLatin1String(tema::familiaJaponesa)});
  f.setPointSizeF(std::max(1.0, tamanho) * 0.75);
  f.setWeight(static_cast<QFont::Weight>(std::clamp(peso, 100, 900)));
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

constexpr double kMargemX = 8, kMargemY = 4, kRaio = 8;

// The line's text laid out in `largura`, at most `maxLinhas` lines; `sobrou` tells whether text
// was left over.
struct Diagrama {
  // Held by pointer because a `QTextLayout` cannot be copied or moved, while `Diagrama` is
  // returned by value.
  std::unique_ptr<QTextLayout> layout;
  int linhas = 0;
  bool sobrou = false;
  double largura = 0, altura = 0;
};

// Wraps one chat line to `largura`, margins included, and colours its parts. `medir` and `pintar`
// both call it, so a change to sizes or limits here reaches both.
Diagrama diagramar(const LinhaFala& l, double largura) {
  const double tamanho = l.compacto ? 12.5 : 13.5, tamanhoNota = l.compacto ? 10.5 : 11.5;
  const int maxLinhas = l.compacto ? 6 : 10;
  const QString texto = l.textoCompleto();
  Diagrama d;
  d.layout = std::make_unique<QTextLayout>(texto, fonteBase(tamanho, 500));
  QList<QTextLayout::FormatRange> formatos;
  int pos = 0;
  // Formats the next stretch of the text and moves `pos` past it. The calls must follow the order
  // and the exact lengths of `textoCompleto`, as the ranges are offsets into that string: a tag of
  // 6 units and a name of 5 make the message start at 11.
  auto faixa = [&](const QString& parte, const QColor& cor, int peso, double t) {
    if (parte.isEmpty()) return;
    QTextCharFormat f;
    f.setForeground(cor);
    f.setFontWeight(peso);
    f.setFontPointSize(t * 0.75);
    formatos.push_back({pos, static_cast<int>(parte.size()), f});
    pos += static_cast<int>(parte.size());
  };
  faixa(l.etiqueta, QColor::fromRgba(tema::cores::ouro), 700, tamanho);
  faixa(l.nome, l.corNome, 800, tamanho);
  faixa(l.texto, tema::cor(tema::cores::textoClaro), 500, tamanho);
  if (l.temNota()) faixa(QStringLiteral("  ") + l.nota, tema::cor(tema::cores::textoApagado), 500, tamanhoNota);
  d.layout->setFormats(formatos);
  QTextOption opcao;
  // Breaks inside a word when it does not fit, so long words and scripts without spaces stay
  // within the width.
  opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  d.layout->setTextOption(opcao);
  const double util = std::max(20.0, largura - 2 * kMargemX);
  d.layout->beginLayout();
  double y = 0;
  for (;;) {
    QTextLine linha = d.layout->createLine();
    if (!linha.isValid()) break;
    // One line beyond the limit is requested just to learn that text remains. It is not counted,
    // so `linhas` and `altura` cover the visible lines: 6 when compact, 10 otherwise.
    if (d.linhas == maxLinhas) {
      d.sobrou = true;
      break;
    }
    // The width comes first, because it decides how much text the line takes, and with that its
    // height and where the next one starts.
    linha.setLineWidth(util);
    linha.setPosition(QPointF(0, y));
    y += linha.height();
    // The widest line's real text width, which lets `medir` shrink the bubble around short
    // messages.
    d.largura = std::max(d.largura, linha.naturalTextWidth());
    ++d.linhas;
  }
  d.layout->endLayout();
  d.altura = y;
  return d;
}

}  // namespace

bool LinhaFala::notaPossivel(const MensagemChat& m, const QString& lingua, bool traduzir) {
  MensagemChat traduzida = m;
  // Asked on a copy with the original switched off. Otherwise a message flipped to its original
  // would lose its note, and with it the way back to the translation.
  traduzida.mostrarOriginal = false;
  return traduzida.traduzidaPara(lingua, traduzir);
}

// Callers hold copies of messages, so the one in the state is found again by id, slot and time
// together. False means that it is no longer in the chat and nothing changed.
bool LinhaFala::alternar(EstadoCliente& estado, const MensagemChat& m) {
  for (MensagemChat& c : estado.chat)
    if (c.id == m.id && c.slot == m.slot && c.hora == m.hora) {
      c.mostrarOriginal = !c.mostrarOriginal;
      return true;
    }
  return false;
}

// Fixes all texts and colours at construction, so a line shows the state of that moment; after a
// flip or a change of language a new one has to be built.
LinhaFala::LinhaFala(const MensagemChat& m, const EstadoCliente& e, const TP& tp, bool compacto) : compacto(compacto) {
  // Any language other than "en" and "ja" is treated as "pt".
  const QString lingua = tp.lingua() == u"en" || tp.lingua() == u"ja" ? tp.lingua() : QStringLiteral("pt");
  const bool traduzir = e.traduzirChat;
  if (m.canal == u"todos") etiqueta = QLatin1Char('[') + tp.canalTodos() + QStringLiteral("] ");
  nome = m.nome + QStringLiteral(": ");
  // Gold for the own messages, the accent colour for the own team, pink for everyone else.
  corNome = QColor::fromRgba(m.slot == e.slot ? tema::cores::ouro : m.time == e.time ? tema::cores::acento : tema::cores::rosa);
  texto = m.textoPara(lingua, traduzir);
  if (notaPossivel(m, lingua, traduzir))
    nota = m.traduzidaPara(lingua, traduzir) ? tp.traduzidoDe(m.idioma.value_or(QString())) : tp.verTraducao();
}

QString LinhaFala::textoCompleto() const {
  return etiqueta + nome + texto + (temNota() ? QStringLiteral("  ") + nota : QString());
}

// Size of the bubble, never wider than `largura`. Rounding up matters: a text 100.3 wide gives 101
// + 16 = 117, and `pintar`, laying out again in 117, has 101 for the text and wraps it the same
// way.
QSizeF LinhaFala::medir(double largura) const {
  const Diagrama d = diagramar(*this, largura);
  return {std::min(largura, std::ceil(d.largura) + 2 * kMargemX), std::ceil(d.altura) + 2 * kMargemY};
}

// Lays the text out again from the width of `caixa`, so the box should be the size that `medir`
// returned; another width may wrap differently.
void LinhaFala::pintar(QPainter& p, const QRectF& caixa) const {
  const Diagrama d = diagramar(*this, caixa.width());
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(tema::cor(tema::cores::fundoProfundo, 179 / 255.0));
  p.drawRoundedRect(caixa, kRaio, kRaio);
  const QPointF origem = caixa.topLeft() + QPointF(kMargemX, kMargemY);
  if (!d.sobrou) {
    d.layout->draw(&p, origem);
  } else {
    // The last line ends in "…": drawn up to the room the ellipsis leaves.
    const QFont f = fonteBase(compacto ? 12.5 : 13.5, 500);
    const double wReticencias = QFontMetricsF(f).horizontalAdvance(QStringLiteral("…"));
    const QTextLine ultima = d.layout->lineAt(d.linhas - 1);
    // Where the last line is cut: at its own end if the ellipsis still fits behind it, otherwise
    // earlier. With 200 of inner width, an ellipsis of 10 and a line of 196, the cut is at 190.
    const double fimUltima = std::min(ultima.naturalTextWidth(), caixa.width() - 2 * kMargemX - wReticencias);
    p.save();
    // The layout draws as a whole, so it is painted twice under different clips: first the lines
    // above the last one, then the last one up to the cut.
    p.setClipRect(QRectF(origem, QSizeF(caixa.width(), ultima.y())));
    d.layout->draw(&p, origem);
    p.restore();
    p.save();
    p.setClipRect(QRectF(origem + QPointF(0, ultima.y()), QSizeF(fimUltima, ultima.height())));
    d.layout->draw(&p, origem);
    p.restore();
    p.setFont(f);
    p.setPen(tema::cor(tema::cores::textoClaro));
    p.drawText(QRectF(origem + QPointF(fimUltima, ultima.y()), QSizeF(wReticencias + 2, ultima.height())),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("…"));
  }
  p.restore();
}

// The messages still young enough for the screen, at most the last three of the visible chat, in
// chat order.
std::vector<MensagemChat> FalasNaTela::mensagens(const EstadoCliente& e) {
  const double agora = e.relogio;
  std::vector<MensagemChat> r;
  for (MensagemChat& m : e.chatVisivel())
    if (agora - m.hora < vida) r.push_back(std::move(m));
  if (r.size() > 3) r.erase(r.begin(), r.end() - 3);
  return r;
}

double FalasNaTela::opacidade(double idade) {
  if (idade <= 7.8) return 1;
  return std::clamp((vida - idade) / 1.2, 0.0, 1.0);
}

// Builds the HUD elements for the lines, stacked downwards from `origem` with a gap of 3. A line
// with a note can be tapped to flip it; `aoMudar` is then called if the message was still in the
// chat.
std::vector<ElementoHud> FalasNaTela::elementos(EstadoCliente& e, const TP& tp, QPointF origem,
                                                std::function<void()> aoMudar) {
  std::vector<ElementoHud> r;
  double y = origem.y();
  int i = 0;
  for (const MensagemChat& m : mensagens(e)) {
    const LinhaFala linha(m, e, tp, true);
    const QSizeF t = linha.medir(larguraMaxima);
    ElementoHud el;
    // The key names the place in the stack and not the message: when the oldest line expires, the
    // next one takes over "fala_0".
    el.chave = QStringLiteral("fala_%1").arg(i++);
    el.ret = QRectF(QPointF(origem.x(), y), t);
    el.opacidade = opacidade(e.relogio - m.hora);
    // A line with a note is a button named by its note; the tooltip reads the whole line.
    el.nome = linha.temNota() ? linha.nota : linha.textoCompleto();
    el.dica = linha.textoCompleto();
    // The line is captured by value, since the element is painted after this loop has ended.
    el.pintar = [linha](QPainter& p, const QRectF& c) { linha.pintar(p, c); };
    if (linha.temNota()) {
      // The tap handler keeps this bare pointer, so the state must outlive the elements. The
      // message itself is copied.
      EstadoCliente* estado = &e;
      el.toque = [estado, m, aoMudar](QPointF) {
        if (LinhaFala::alternar(*estado, m) && aoMudar) aoMudar();
      };
    }
    r.push_back(std::move(el));
    y += t.height() + 3;
  }
  return r;
}

// ---- Chat panel ----------------------------------------------------------------------------------


QString cortarUtf16(const QString& texto, qsizetype n) {
  // Cuts to at most `n` UTF-16 units without splitting a character. With `n` 120 and a high
  // surrogate as the 120th unit, the result has 119 units.
  if (texto.size() <= n) return texto;
  if (n > 0 && texto.at(n - 1).isHighSurrogate()) --n;
  return texto.left(n);
}

namespace {

using componentes::esvaziar;
using paineis_partida::rotulo;

// One history line: the message drawn by `LinhaFala`; a tap flips a translated line.
class LinhaHistorico final : public QWidget {
public:
  // `aoMudar` is called after a successful flip and is expected to rebuild the list, because
  // `_linha` is not refreshed here.
  LinhaHistorico(MensagemChat m, EstadoCliente& e, const TP& tp, std::function<void()> aoMudar)
      : _m(std::move(m)), _e(e), _linha(_m, e, tp, false), _aoMudar(std::move(aoMudar)) {
    setAccessibleName(_linha.textoCompleto());
  }
  const LinhaFala& linha() const { return _linha; }
  bool hasHeightForWidth() const override { return true; }
  // The height follows from the wrapping at width `w`, so the layout asks again when the panel
  // changes width.
  int heightForWidth(int w) const override { return static_cast<int>(std::ceil(_linha.medir(w).height())) + 2; }
  QSize sizeHint() const override { return {300, heightForWidth(300)}; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF t = _linha.medir(width());
    _linha.pintar(p, QRectF(QPointF(0, 0), t));
  }
  void mouseReleaseEvent(QMouseEvent* ev) override {
    ev->accept();
    if (_linha.temNota() && LinhaFala::alternar(_e, _m) && _aoMudar) _aoMudar();
  }

private:
  // Must stay declared before `_linha`, which is built from it; members are initialised in order
  // of declaration.
  MensagemChat _m;
  EstadoCliente& _e;
  LinhaFala _linha;
  std::function<void()> _aoMudar;
};

}  // namespace

// Builds the fixed frame once: header, history, entry row, lower tabs and their box. The
// containers start empty and the last call fills them; later updates replace their contents and
// keep the containers. `estado` is held by reference and must outlive the panel.
PainelChatPartida::PainelChatPartida(EstadoCliente& estado, TP tp, std::function<void(const Json&)> enviar,
                                     std::function<void()> fechar, std::function<void(const QString&)> sinal,
                                     std::function<void()> gravarPrefs, QWidget* pai)
    : QWidget(pai),
      _estado(estado),
      _tp(std::move(tp)),
      _enviar(std::move(enviar)),
      _fechar(std::move(fechar)),
      _sinal(std::move(sinal)),
      _gravarPrefs(std::move(gravarPrefs)) {
  setObjectName(QStringLiteral("chat_partida"));
  _painel = new QWidget(this);
  _painel->setObjectName(QStringLiteral("chat_painel"));
  auto* col = new QVBoxLayout(_painel);
  col->setContentsMargins(12, 12, 12, 12);
  col->setSpacing(8);

  // 1. Header.
  auto* topo = new QHBoxLayout;
  auto* glifo = new QLabel;
  glifo->setFixedSize(20, 20);
  glifo->setPixmap([] {
    QPixmap px(20, 20);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    icones::desenhar(p, Gx::chat, QRectF(0, 0, 20, 20), QColor::fromRgba(tema::cores::acento));
    return px;
  }());
  topo->addWidget(glifo);
  topo->addWidget(rotulo(_tp.chat().toUpper(), 16, tema::cores::textoClaro, 800));
  _abasCanal = new QWidget;
  new QHBoxLayout(_abasCanal);
  _abasCanal->layout()->setContentsMargins(0, 0, 0, 0);
  topo->addWidget(_abasCanal, 1);
  auto* fecharB = new BotaoIcone({.icone = Gx::fechar, .rotulo = _tp.continuar(), .aoTocar = [this] {
                                    if (_fechar) _fechar();
                                  },
                                  .tamanho = 36});
  fecharB->setObjectName(QStringLiteral("chat_fechar"));
  topo->addWidget(fecharB);
  col->addLayout(topo);

  // 2. History.
  auto* rolagem = new QScrollArea;
  rolagem->setObjectName(QStringLiteral("chat_rolagem"));
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setMaximumHeight(150);
  rolagem->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  _historico = new QWidget;
  _historico->setObjectName(QStringLiteral("chat_historico"));
  auto* h = new QVBoxLayout(_historico);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(4);
  rolagem->setWidget(_historico);
  // The history and the lower box have the same stretch, but the history stops growing at 150 and
  // leaves the rest to the box.
  col->addWidget(rolagem, 1);

  // 3. Entry row.
  _linhaEntrada = new QWidget;
  new QHBoxLayout(_linhaEntrada);
  _linhaEntrada->layout()->setContentsMargins(0, 0, 0, 0);
  col->addWidget(_linhaEntrada);

  // 4. Lower tabs; 5. their box.
  _abasInferiores = new QWidget;
  new QHBoxLayout(_abasInferiores);
  _abasInferiores->layout()->setContentsMargins(0, 0, 0, 0);
  col->addWidget(_abasInferiores);
  auto* rolCaixa = new QScrollArea;
  rolCaixa->setWidgetResizable(true);
  rolCaixa->setFrameShape(QFrame::NoFrame);
  // At least 104 high, and the panel's free height below it too: the mute list holds two
  // switches and a row per player, which a 104-high box showed only a part of.
  rolCaixa->setMinimumHeight(104);
  rolCaixa->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  _caixaInferior = new QWidget;
  _caixaInferior->setObjectName(QStringLiteral("chat_caixa"));
  new QVBoxLayout(_caixaInferior);
  _caixaInferior->layout()->setContentsMargins(0, 0, 0, 0);
  _caixaInferior->layout()->setSpacing(4);
  rolCaixa->setWidget(_caixaInferior);
  col->addWidget(rolCaixa, 1);

  // The handlers below hold a `QPointer`, which turns null when the panel is destroyed, so a late
  // call does nothing.
  QPointer<PainelChatPartida> eu(this);
  _ouvinte = connect(&_estado, &EstadoCliente::mudou, this, [eu] {
    if (eu) eu->atualizar();
  });
  atualizar();
}

// Cut here, before the members go. The automatic disconnection comes later, in the `QObject` base
// destructor, when they no longer exist.
PainelChatPartida::~PainelChatPartida() { disconnect(_ouvinte); }

void PainelChatPartida::escolherCanal(const QString& canal) {
  // Anything other than "time" selects the channel for everyone. The channel is part of the
  // signature, so a real change rebuilds the tabs and the phrases, and choosing the same one again
  // does not.
  _canal = canal == u"time" ? QStringLiteral("time") : QStringLiteral("todos");
  atualizar();
}

void PainelChatPartida::escolherAbaInferior(int aba) {
  _abaInferior = aba == 0 ? 0 : 1;
  atualizar();
}

// Ids of the phrases of the player's wheel that may be sent on the current channel: all on the
// team channel, just those of the group "elogio" on the channel for everyone. Empty places in the
// wheel are skipped.
std::vector<QString> PainelChatPartida::frasesOferecidas() const {
  std::vector<QString> r;
  for (const FraseRapida* f : Loadouts::i().frasesDaRoda())
    if (f && (_canal == u"time" || f->grupo == "elogio")) r.push_back(QString::fromUtf8(f->id.data(), static_cast<qsizetype>(f->id.size())));
  return r;
}

std::vector<MensagemChat> PainelChatPartida::historico() const {
  std::vector<MensagemChat> v = _estado.chatVisivel();
  if (v.size() > static_cast<std::size_t>(maxHistorico)) v.erase(v.begin(), v.end() - maxHistorico);
  return v;
}

// Null while typed chat is off, since the field does not exist then.
QLineEdit* PainelChatPartida::editor() const { return _campo ? _campo->editor() : nullptr; }

// Sends what `textoChatDigitado` makes of the input. When it gives nothing, the field is left as
// it is.
void PainelChatPartida::enviarTexto() {
  if (!_campo) return;
  const std::optional<QString> t = textoChatDigitado(_campo->editor()->text());
  if (!t) return;
  if (_enviar) _enviar(Json{{"t", "chat"}, {"canal", _canal.toStdString()}, {"txt", t->toStdString()}});
  // Tested again because `_enviar` runs outside code that may change the state, and an update from
  // there can remove the field.
  if (_campo) _campo->editor()->clear();
}

// Whatever the panel learns to show must be added here, or a change to it will not appear until
// something else changes.
QByteArray PainelChatPartida::_assinatura() const {
  // Everything the panel shows, so an unchanged state rebuilds nothing.
  QByteArray a;
  QDataStream d(&a, QIODevice::WriteOnly);
  // The widths count as well, because the phrase chips are wrapped by hand to them.
  d << _canal << _abaInferior << _tp.lingua() << _estado.slot << _estado.time << _estado.chatLivre << _estado.silenciarTodos
    << _estado.traduzirChat << _caixaInferior->width() << _painel->width();
  for (int s : _estado.silenciados) d << s;
  // Marks the end of the muted slots, a list of varying length, so that it cannot run into the
  // messages.
  d << QByteArray("|");
  for (const MensagemChat& m : historico()) {
    // The `has_value` flags tell a missing text from an empty one, which `value_or` alone would
    // make look the same.
    d << m.id << m.nome << m.canal << m.slot << m.time << m.hora << m.mostrarOriginal << m.txt.value_or(QString())
      << m.frase.value_or(QString()) << m.idioma.value_or(QString()) << m.txt.has_value() << m.frase.has_value();
    if (m.traducoes)
      for (const auto& [k, v] : *m.traducoes) d << k << v;
    d << QByteArray("/");
  }
  // The roster is shown by the mute list alone, so on the phrase tab its changes cause no rebuild.
  if (_abaInferior == 1 && _estado.roster.is_array()) d << QByteArray::fromStdString(_estado.roster.dump());
  return a;
}

// Rebuilds the contents when the signature has changed; the first call builds in any case. It can
// be called freely, as a repeated call with the same state returns early.
void PainelChatPartida::atualizar() {
  QByteArray assinatura = _assinatura();
  if (_montado && assinatura == _ultimaAssinatura) return;
  _montado = true;
  // Stored before the rebuilding starts, so a nested call with the same state stops at the test
  // above.
  _ultimaAssinatura = std::move(assinatura);
  _cabecalho();
  // History, newest at the bottom.
  auto* h = static_cast<QVBoxLayout*>(_historico->layout());
  esvaziar(h);
  const std::vector<MensagemChat> v = historico();
  if (v.empty()) {
    auto* vazio = rotulo(_tp.nenhumaMensagem(), 13, tema::cores::textoApagado);
    vazio->setObjectName(QStringLiteral("chat_vazio"));
    vazio->setAlignment(Qt::AlignCenter);
    vazio->setWordWrap(true);
    h->addWidget(vazio, 1);
  } else {
    // Pushes a short history to the bottom, next to the entry row.
    h->addStretch(1);
    QPointer<PainelChatPartida> eu(this);
    for (const MensagemChat& m : v) {
      auto* linha = new LinhaHistorico(m, _estado, _tp, [eu] {
        if (eu) eu->atualizar();
      });
      linha->setObjectName(QStringLiteral("chat_linha"));
      h->addWidget(linha);
    }
    // Queued, because the new lines are not laid out yet and the scroll bar's maximum is still the
    // old one. With the scroll area as context, the call is dropped if that area is destroyed
    // first.
    if (auto* rol = _painel->findChild<QScrollArea*>(QStringLiteral("chat_rolagem")))
      QMetaObject::invokeMethod(rol, [rol] { rol->verticalScrollBar()->setValue(rol->verticalScrollBar()->maximum()); },
                                Qt::QueuedConnection);
  }
  _entrada();
  _caixa();
  _posicionar();
  update();
}

void PainelChatPartida::_cabecalho() {
  esvaziar(_abasCanal->layout());
  QPointer<PainelChatPartida> eu(this);
  auto* abas = new Abas({.rotulos = {_tp.canalTime(), _tp.canalTodos()},
                         .atual = _canal == u"time" ? 0 : 1,
                         .aoEscolher = [eu](int i) {
                           // Queued because `escolherCanal` leads back here and empties the layout
                           // holding the very tabs whose handler is running. The pointer is
                           // checked again when the call arrives.
                           if (eu) QMetaObject::invokeMethod(eu, [eu, i] {
                             if (eu) eu->escolherCanal(i == 0 ? QStringLiteral("time") : QStringLiteral("todos"));
                           }, Qt::QueuedConnection);
                         }});
  abas->setObjectName(QStringLiteral("chat_canais"));
  _abasCanal->layout()->addWidget(abas);

  esvaziar(_abasInferiores->layout());
  auto* inf = new Abas({.rotulos = {_tp.frasesRapidas(), _tp.silenciar()},
                        .atual = _abaInferior,
                        .aoEscolher = [eu](int i) {
                          if (eu) QMetaObject::invokeMethod(eu, [eu, i] {
                            if (eu) eu->escolherAbaInferior(i);
                          }, Qt::QueuedConnection);
                        }});
  inf->setObjectName(QStringLiteral("chat_abas_inferiores"));
  _abasInferiores->layout()->addWidget(inf);
}

void PainelChatPartida::_entrada() {
  // The row is made once per typed-chat state, so the field keeps its text and focus.
  if (_entradaMontada && _chatLivre == _estado.chatLivre) return;
  _entradaMontada = true;
  _chatLivre = _estado.chatLivre;
  auto* l = static_cast<QHBoxLayout*>(_linhaEntrada->layout());
  esvaziar(l);
  // `esvaziar` has just removed the old widgets, so the pointers to them must not stay.
  _campo = nullptr;
  _indisponivel = nullptr;
  QPointer<PainelChatPartida> eu(this);
  if (_chatLivre) {
    _campo = new CampoVorane(controles::campoVorane(_tp.escreverMensagem()));
    _campo->setObjectName(QStringLiteral("chat_campo"));
    QLineEdit* ed = _campo->editor();
    // At most 120 units of input, never half a surrogate pair.
    connect(ed, &QLineEdit::textChanged, ed, [ed](const QString& t) {
      if (t.size() <= maxCaracteres) return;
      const int cursor = std::min<int>(ed->cursorPosition(), maxCaracteres);
      // Keeps `setText` from calling this handler again.
      const QSignalBlocker bloqueio(ed);
      ed->setText(cortarUtf16(t, maxCaracteres));
      ed->setCursorPosition(std::min<int>(cursor, static_cast<int>(ed->text().size())));
    });
    connect(ed, &QLineEdit::returnPressed, this, [eu] {
      if (eu) eu->enviarTexto();
    });
    l->addWidget(_campo, 1);
    auto* enviarB = new BotaoVorane({.rotulo = _tp.enviarMsg(), .aoTocar = [eu] {
                                       if (eu) eu->enviarTexto();
                                     }});
    enviarB->setObjectName(QStringLiteral("chat_enviar"));
    l->addWidget(enviarB);
  } else {
    auto* t = rotulo(_tp.semChatLivre(), 12, tema::cores::textoApagado);
    t->setObjectName(QStringLiteral("chat_indisponivel"));
    t->setWordWrap(true);
    t->setMaximumHeight(3 * t->fontMetrics().lineSpacing() + 4);
    _indisponivel = t;
    l->addWidget(t, 1);
  }
  struct Ping {
    const char* tipo;
    Gx glifo;
    QRgb cor;
    QString rotulo;
  };
  // `tipo` is the word handed to `_sinal` and also ends the button's object name; the label is its
  // translated text. The buttons are present with typed chat on or off.
  const Ping pings[] = {{"atacar", Gx::mira, tema::cores::erro, _tp.sinalAtacar()},
                        {"recuar", Gx::voltar, tema::cores::ouro, _tp.sinalRecuar()},
                        {"reunir", Gx::grupo, tema::cores::acento, _tp.sinalReunir()},
                        {"perigo", Gx::info, tema::cores::rosa, _tp.sinalPerigo()}};
  for (const Ping& p : pings) {
    const QString tipo = QLatin1String(p.tipo);
    auto* b = new BotaoIcone({.icone = p.glifo, .cor = QColor::fromRgba(p.cor), .rotulo = p.rotulo, .aoTocar = [eu, tipo] {
                                if (eu && eu->_sinal) eu->_sinal(tipo);
                              },
                              .tamanho = 44});
    b->setObjectName(QStringLiteral("chat_sinal_") + tipo);
    l->addWidget(b);
  }
}

void PainelChatPartida::_caixa() {
  auto* l = static_cast<QVBoxLayout*>(_caixaInferior->layout());
  esvaziar(l);
  // The mute list sets a minimum height at its end; it has to be released for the phrases.
  _caixaInferior->setMinimumHeight(0);
  QPointer<PainelChatPartida> eu(this);
  if (_abaInferior == 0) {
    // Phrase chips in wrapping rows.
    const QString lingua = _tp.lingua();
    auto* linha = new QHBoxLayout;
    linha->setSpacing(6);
    double usado = 0;
    // Before the first layout the box may have no width, so the panel's width less its two margins
    // of 12 stands in. It counts as at least 200.
    const double largura = std::max(200, _caixaInferior->width() > 0 ? _caixaInferior->width() : _painel->width() - 24);
    for (const QString& id : frasesOferecidas()) {
      const FraseRapida* f = chat::fraseRapida(id.toStdString());
      if (!f) continue;
      const std::string_view tx = f->texto.em(lingua.toStdString());
      const QString texto = QString::fromUtf8(tx.data(), static_cast<qsizetype>(tx.size()));
      const bool elogio = f->grupo == "elogio";
      auto* rot = rotulo(texto, 12, tema::cores::textoClaro, 600);
      rot->setContentsMargins(10, 4, 10, 4);
      rot->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 8px; }")
                             .arg(elogio ? QStringLiteral("rgba(60,80,110,220)") : tema::corFolha(tema::cores::campo, 230),
                                  elogio ? tema::corFolha(tema::cores::ouro, 153) : tema::corFolha(tema::cores::borda)));
      // A copy for the handler, which runs long after this loop. The channel, by contrast, is read
      // at the moment of the tap.
      const std::string fid(f->id);
      auto* chip = new ToqueVorane(rot, {.aoTocar = [eu, fid] {
                                           if (eu && eu->_enviar)
                                             eu->_enviar(Json{{"t", "chat"}, {"canal", eu->_canal.toStdString()}, {"frase", fid}});
                                         },
                                         .rotulo = texto});
      chip->setObjectName(QStringLiteral("chat_frase_") + id);
      const double w = chip->sizeHint().width() + 6;
      // Starts a new row when the chip does not fit: with 200 of width and chips taking 102 each,
      // the second would reach 204 and wraps. The test for `usado > 0` keeps a chip wider than the
      // row from leaving an empty row before it.
      if (usado > 0 && usado + w > largura) {
        linha->addStretch(1);
        l->addLayout(linha);
        linha = new QHBoxLayout;
        linha->setSpacing(6);
        usado = 0;
      }
      linha->addWidget(chip);
      usado += w;
    }
    linha->addStretch(1);
    l->addLayout(linha);
    l->addStretch(1);
    return;
  }
  // Mute list.
  auto* todos = new AlternadorVorane({.valor = _estado.silenciarTodos, .aoMudar = [eu](bool v) {
                                        if (!eu) return;
                                        eu->_estado.silenciarTodos = v;
                                        if (eu->_gravarPrefs) eu->_gravarPrefs();
                                        QMetaObject::invokeMethod(eu, [eu] { if (eu) eu->atualizar(); }, Qt::QueuedConnection);
                                      },
                                      .rotulo = _tp.silenciarTodos()});
  todos->setObjectName(QStringLiteral("chat_silenciar_todos"));
  // Rows keep their tap height inside the 104-high box; the box scrolls.
  auto linhaLista = [](ParamsLinha p) {
    auto* linha = new LinhaVorane(std::move(p));
    linha->setFixedHeight(44);
    return linha;
  };
  l->addWidget(linhaLista({.titulo = _tp.silenciarTodos(), .direita = todos, .compacta = true}));
  auto* traduzir = new AlternadorVorane({.valor = _estado.traduzirChat, .aoMudar = [eu](bool v) {
                                           if (!eu) return;
                                           eu->_estado.traduzirChat = v;
                                           if (eu->_gravarPrefs) eu->_gravarPrefs();
                                           QMetaObject::invokeMethod(eu, [eu] { if (eu) eu->atualizar(); }, Qt::QueuedConnection);
                                         },
                                         .rotulo = _tp.traduzirChat()});
  traduzir->setObjectName(QStringLiteral("chat_traduzir"));
  l->addWidget(linhaLista({.titulo = _tp.traduzirChat(), .direita = traduzir, .compacta = true}));
  if (_estado.roster.is_array())
    for (const Json& j : _estado.roster) {
      if (!j.is_object()) continue;
      const auto b = j.find("bot");
      // Bots are left out, but only a real boolean true marks one; any other type in "bot" keeps
      // the row.
      if (b != j.end() && b->is_boolean() && b->get<bool>()) continue;
      const auto s = j.find("slot");
      if (s == j.end() || !s->is_number()) continue;
      const double sv = s->get<double>();
      // Checked before the conversion, because casting a number that does not fit an `int` is
      // undefined. A slot such as 2.5 is refused as well, instead of being cut to 2.
      if (!std::isfinite(sv) || sv < -1e6 || sv > 1e6 || sv != std::floor(sv)) continue;
      const int slot = static_cast<int>(sv);
      if (slot == _estado.slot) continue;
      const auto n = j.find("nome");
      const QString nome = n != j.end() && n->is_string() ? QString::fromStdString(n->get<std::string>()) : QString();
      const bool mudo = _estado.silenciados.contains(slot);
      const QString palavra = mudo ? _tp.silenciado() : _tp.silenciar();
      auto* rot = rotulo(palavra, 12, mudo ? tema::cores::erro : tema::cores::textoApagado, 700);
      auto* alvo = new ToqueVorane(rot, {.aoTocar = [eu, slot] {
                                           if (!eu) return;
                                           // Toggles the mute: `erase` returns 0 when the slot was
                                           // not muted, and then it is inserted. Unlike the two
                                           // switches, this does not call `_gravarPrefs`.
                                           if (!eu->_estado.silenciados.erase(slot)) eu->_estado.silenciados.insert(slot);
                                           QMetaObject::invokeMethod(eu, [eu] { if (eu) eu->atualizar(); }, Qt::QueuedConnection);
                                         },
                                         .rotulo = palavra,
                                         .selecionado = mudo});
      alvo->setObjectName(QStringLiteral("chat_mudo_%1").arg(slot));
      auto* linha = linhaLista({.titulo = nome, .direita = alvo, .compacta = true});
      linha->setObjectName(QStringLiteral("chat_jogador_%1").arg(slot));
      l->addWidget(linha);
    }
  // The rows' full height, so the box scrolls instead of squeezing them.
  int linhas = 0;
  for (int i = 0; i < l->count(); ++i)
    if (l->itemAt(i)->widget()) ++linhas;
  // Two switches and four players make 6 rows: 6 * 44 + 5 * 4 = 284. The row height must match the
  // one set in `linhaLista`.
  _caixaInferior->setMinimumHeight(linhas * 44 + (linhas - 1) * l->spacing());
  l->addStretch(1);
}

void PainelChatPartida::_posicionar() {
  const QRect r = rect();
  // The panel takes 62% of the width, from 320 to 720: 1000 gives 620, and 400 gives 320. The next
  // line also keeps it inside a narrower window, so 300 gives 288.
  const int w = static_cast<int>(std::clamp(0.62 * r.width(), 320.0, 720.0));
  _painel->setGeometry(QRect(r.left() + 12, r.top() + 8, std::min(w, std::max(0, r.width() - 12)), std::max(0, r.height() - 16)));
}

void PainelChatPartida::resizeEvent(QResizeEvent*) { _posicionar(); }

void PainelChatPartida::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paineis_partida::pintarFundo(p, rect(), _painel->geometry(), 0.45, 0.88);
}

// Accepts the press so that it does not go on to the parent. Presses that the panel's own widgets
// leave unhandled arrive here too, hence the test that closes just for points outside the panel.
void PainelChatPartida::mousePressEvent(QMouseEvent* e) {
  e->accept();
  if (!_painel->geometry().contains(e->position().toPoint()) && _fechar) _fechar();
}
