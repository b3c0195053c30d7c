/*
 * Turns chat messages into painted lines for the match HUD. `LinhaFala` fixes a message's texts
 * and colours when built; `medir` and `pintar` then both lay it out through `diagramar`, so the
 * box and the drawing follow the same line breaks. `FalasNaTela` picks the recent messages, stacks
 * them as HUD elements and fades the old ones. A tap on a line with a note flips a flag on the
 * message in the client state, and the change shows when the elements are built again.
 */
#include "src/partida/chat_partida.hpp"

#include "src/partida/hud_leituras.hpp"
#include "ui/kit/tema.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

const QColor kCinza = QColor::fromRgba(hud::kCinza);

QFont fonteBase(double tamanho, int peso) {
  QFont f;
  f.setFamilies({QLatin1String(tema::familiaTexto), QLatin1String(tema::familiaJaponesa)});
  // Sizes are scaled by 0.75 into points, so 12 gives 9 pt; `diagramar` uses the same factor for
  // its formats and the two must agree.
  f.setPointSizeF(std::max(1.0, tamanho) * 0.75);
  f.setWeight(static_cast<QFont::Weight>(std::clamp(peso, 100, 900)));
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

constexpr double kMargemX = 8, kMargemY = 4, kRaio = 8;

// The line's text laid out in `largura`, at most `maxLinhas` lines; `sobrou` tells whether text
// was left over.
struct Diagrama {
  std::unique_ptr<QTextLayout> layout;
  int linhas = 0;
  bool sobrou = false;
  double largura = 0, altura = 0;
};

Diagrama diagramar(const LinhaFala& l, double largura) {
  const double tamanho = l.compacto ? 12.5 : 13.5, tamanhoNota = l.compacto ? 10.5 : 11.5;
  const int maxLinhas = l.compacto ? 6 : 10;
  const QString texto = l.textoCompleto();
  Diagrama d;
  d.layout = std::make_unique<QTextLayout>(texto, fonteBase(tamanho, 500));
  QList<QTextLayout::FormatRange> formatos;
  int pos = 0;
  // Colours the next stretch of the text and moves `pos` past it. The calls must follow the order
  // of `textoCompleto`: with a label of 4 characters and a name of 5, the message text starts at
  // 9.
  auto faixa = [&](const QString& parte, const QColor& cor, int peso, double t) {
    if (parte.isEmpty()) return;
    QTextCharFormat f;
    f.setForeground(cor);
    f.setFontWeight(peso);
    f.setFontPointSize(t * 0.75);
    formatos.push_back({pos, static_cast<int>(parte.size()), f});
    pos += static_cast<int>(parte.size());
  };
  faixa(l.etiqueta, QColor::fromRgba(hud::kOuro), 700, tamanho);
  faixa(l.nome, l.corNome, 800, tamanho);
  faixa(l.texto, tema::cor(tema::cores::textoClaro), 500, tamanho);
  if (l.temNota()) faixa(QStringLiteral("  ") + l.nota, kCinza, 500, tamanhoNota);
  d.layout->setFormats(formatos);
  QTextOption opcao;
  opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  d.layout->setTextOption(opcao);
  // A width of 200 leaves 184 for text; the floor of 20 keeps very narrow boxes workable.
  const double util = std::max(20.0, largura - 2 * kMargemX);
  d.layout->beginLayout();
  double y = 0;
  for (;;) {
    QTextLine linha = d.layout->createLine();
    if (!linha.isValid()) break;
    // The line past the limit only proves that text is left over; it is not counted and adds no
    // height.
    if (d.linhas == maxLinhas) {
      d.sobrou = true;
      break;
    }
    linha.setLineWidth(util);
    linha.setPosition(QPointF(0, y));
    y += linha.height();
    d.largura = std::max(d.largura, linha.naturalTextWidth());
    ++d.linhas;
  }
  d.layout->endLayout();
  d.altura = y;
  return d;
}

}  // namespace

// Asks on a copy with the "show original" flag off, so the answer does not depend on the current
// view. Otherwise the note would vanish once the original is shown, and there would be no way
// back.
bool LinhaFala::notaPossivel(const MensagemChat& m, const QString& lingua, bool traduzir) {
  MensagemChat traduzida = m;
  traduzida.mostrarOriginal = false;
  return traduzida.traduzidaPara(lingua, traduzir);
}

bool LinhaFala::alternar(EstadoCliente& estado, const MensagemChat& m) {
  for (MensagemChat& c : estado.chat)
    if (c.id == m.id && c.slot == m.slot && c.hora == m.hora) {
      c.mostrarOriginal = !c.mostrarOriginal;
      return true;
    }
  return false;
}

LinhaFala::LinhaFala(const MensagemChat& m, const EstadoCliente& e, const TP& tp, bool compacto) : compacto(compacto) {
  // Any language other than "en" or "ja" is treated as "pt".
  const QString lingua = tp.lingua() == u"en" || tp.lingua() == u"ja" ? tp.lingua() : QStringLiteral("pt");
  const bool traduzir = e.traduzirChat;
  if (m.canal == u"todos") etiqueta = QLatin1Char('[') + tp.canalTodos() + QStringLiteral("] ");
  nome = m.nome + QStringLiteral(": ");
  // The player's own slot is tested first, since their own message also matches their team.
  corNome = QColor::fromRgba(m.slot == e.slot ? hud::kOuro : m.time == e.time ? hud::kTeal : hud::kRosa);
  texto = m.textoPara(lingua, traduzir);
  if (notaPossivel(m, lingua, traduzir))
    nota = m.traduzidaPara(lingua, traduzir) ? tp.traduzidoDe(m.idioma.value_or(QString())) : tp.verTraducao();
}

QString LinhaFala::textoCompleto() const {
  return etiqueta + nome + texto + (temNota() ? QStringLiteral("  ") + nota : QString());
}

QSizeF LinhaFala::medir(double largura) const {
  const Diagrama d = diagramar(*this, largura);
  // Rounding up keeps the breaks stable when `pintar` lays out again in this box: a text 100.3
  // wide gives 101 + 16 = 117, which leaves 101 for the text.
  return {std::min(largura, std::ceil(d.largura) + 2 * kMargemX), std::ceil(d.altura) + 2 * kMargemY};
}

void LinhaFala::pintar(QPainter& p, const QRectF& caixa) const {
  const Diagrama d = diagramar(*this, caixa.width());
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x05, 0x0C, 0x14, 179));
  p.drawRoundedRect(caixa, kRaio, kRaio);
  const QPointF origem = caixa.topLeft() + QPointF(kMargemX, kMargemY);
  if (!d.sobrou) {
    d.layout->draw(&p, origem);
  } else {
    // The last line ends in "…": drawn up to the room the ellipsis leaves.
    const QFont f = fonteBase(compacto ? 12.5 : 13.5, 500);
    const double wReticencias = QFontMetricsF(f).horizontalAdvance(QStringLiteral("…"));
    const QTextLine ultima = d.layout->lineAt(d.linhas - 1);
    // With 184 of inner width and an ellipsis of 12, the last line is cut at 172; a last line only
    // 150 wide stays whole and the ellipsis follows it.
    const double fimUltima = std::min(ultima.naturalTextWidth(), caixa.width() - 2 * kMargemX - wReticencias);
    p.save();
    // The layout is drawn twice under different clips: first the lines above the last, then the
    // last one up to the cut.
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

std::vector<MensagemChat> FalasNaTela::mensagens(const EstadoCliente& e) {
  const double agora = e.relogio;
  std::vector<MensagemChat> r;
  for (MensagemChat& m : e.chatVisivel())
    if (agora - m.hora < vida) r.push_back(std::move(m));
  // Drops from the front, keeping the last three. The size test is needed because `end() - 3` is
  // invalid on a shorter vector.
  if (r.size() > 3) r.erase(r.begin(), r.end() - 3);
  return r;
}

double FalasNaTela::opacidade(double idade) {
  if (idade <= 7.8) return 1;
  // Fades linearly over the last 1.2 of the lifetime: with 0.6 left the result is 0.5.
  return std::clamp((vida - idade) / 1.2, 0.0, 1.0);
}

std::vector<ElementoHud> FalasNaTela::elementos(EstadoCliente& e, const TP& tp, QPointF origem,
                                                std::function<void()> aoMudar) {
  std::vector<ElementoHud> r;
  double y = origem.y();
  int i = 0;
  for (const MensagemChat& m : mensagens(e)) {
    const LinhaFala linha(m, e, tp, true);
    const QSizeF t = linha.medir(larguraMaxima);
    ElementoHud el;
    // The key is the position on screen, not the message, so it passes to another message when an
    // older one leaves.
    el.chave = QStringLiteral("fala_%1").arg(i++);
    el.ret = QRectF(QPointF(origem.x(), y), t);
    el.opacidade = opacidade(e.relogio - m.hora);
    // A line with a note is a button named by its note; the tooltip reads the whole line.
    el.nome = linha.temNota() ? linha.nota : linha.textoCompleto();
    el.dica = linha.textoCompleto();
    // Captured by value, because the element is used after this loop's `linha` is gone.
    el.pintar = [linha](QPainter& p, const QRectF& c) { linha.pintar(p, c); };
    if (linha.temNota()) {
      // The tap handler keeps this bare pointer, so the state must outlive the element; the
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
