#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

namespace tema {

QColor cor(QRgb argb, double opacidade) {
  QColor c = QColor::fromRgba(argb);
  c.setAlphaF(static_cast<float>(std::clamp(c.alphaF() * opacidade, 0.0, 1.0)));
  return c;
}

QColor comOpacidade(QColor c, double opacidade) {
  c.setAlphaF(static_cast<float>(std::clamp(opacidade, 0.0, 1.0)));
  return c;
}

QColor misturar(const QColor& a, const QColor& b, double t) {
  const auto canal = [t](float x, float y) { return std::clamp(x + (y - x) * static_cast<float>(t), 0.0f, 1.0f); };
  return QColor::fromRgbF(canal(a.redF(), b.redF()), canal(a.greenF(), b.greenF()), canal(a.blueF(), b.blueF()),
                          canal(a.alphaF(), b.alphaF()));
}

QString corFolha(QRgb argb, int alfa) {
  if (alfa >= 255) return QColor::fromRgba(argb).name();
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(qRed(argb)).arg(qGreen(argb)).arg(qBlue(argb)).arg(std::max(alfa, 0));
}

// ---- Fonts and assets ----

QString pastaAssets() {
  const QString doAmbiente = qEnvironmentVariable("VORANE_ASSETS");
  if (!doAmbiente.isEmpty()) return QDir::cleanPath(doAmbiente);
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/assets"));
}

QString raizAssets() { return QFileInfo(pastaAssets()).absolutePath(); }

QString arquivoAsset(const QString& caminho) {
  QString resto = caminho;
  if (resto.startsWith(QLatin1String("assets/"))) resto = resto.mid(7);
  return pastaAssets() + QLatin1Char('/') + resto;
}

namespace {

// The Japanese face of a CJK collection: the "… CJK JP" family that is not the monospaced one.
QString faceJaponesa(const QStringList& familias) {
  for (const QString& f : familias)
    if (f.endsWith(QLatin1String("CJK JP")) && !f.contains(QLatin1String("Mono"))) return f;
  return {};
}

// Counts the registrations of the packaged fonts: text measured before one is measured again.
std::atomic<int> geracaoFontes{0};

FontesRegistradas registrarAgora() {
  FontesRegistradas r;
  const QDir pasta(pastaAssets() + QStringLiteral("/fontes"));
  const QStringList arquivos =
      pasta.entryList({QStringLiteral("*.otf"), QStringLiteral("*.ttf"), QStringLiteral("*.ttc")}, QDir::Files, QDir::Name);
  for (const QString& nome : arquivos) {
    const int id = QFontDatabase::addApplicationFont(pasta.filePath(nome));
    if (id < 0) continue;
    const QStringList familias = QFontDatabase::applicationFontFamilies(id);
    if (familias.contains(QLatin1String(familiaTexto))) r.inter = true;
    const QString jp = faceJaponesa(familias);
    if (!jp.isEmpty() && !r.japones) {
      r.japones = true;
      r.familiaJaponesaReal = jp;
    }
  }
  if (r.japones) {
    QFont::removeSubstitutions(QLatin1String(familiaJaponesa));
    QFont::insertSubstitution(QLatin1String(familiaJaponesa), r.familiaJaponesaReal);
  }
  geracaoFontes.fetch_add(1);
  return r;
}

}  // namespace

FontesRegistradas registrarFontes() {
  static const FontesRegistradas registradas = registrarAgora();
  return registradas;
}

// ---- Text styles ----

namespace {
double escalaDoTexto = 1.0;
}  // namespace

double escalaTexto() { return escalaDoTexto; }

void definirEscalaTexto(double escala) { escalaDoTexto = std::isfinite(escala) && escala > 0.0 ? escala : 1.0; }

QFont fonte(double tamanho, int peso) {
  QFont f;
  f.setFamilies({QLatin1String(familiaTexto), QLatin1String(familiaJaponesa)});
  // Logical pixels at the 96-dpi reference (Qt scales them on high-density screens).
  f.setPointSizeF(std::max(1.0, tamanho * escalaDoTexto) * 0.75);
  f.setWeight(static_cast<QFont::Weight>(std::clamp(peso, 100, 900)));
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

EstiloTexto corpoEstilo(double tamanho, const OpcoesCorpo& o) {
  return {fonte(tamanho, o.peso), o.cor, tamanho * escalaDoTexto, o.altura};
}

EstiloTexto tituloEstilo(double tamanho, const OpcoesTitulo& o) {
  EstiloTexto e{fonte(tamanho, o.peso), o.cor, tamanho * escalaDoTexto, 1.12};
  e.fonte.setLetterSpacing(QFont::AbsoluteSpacing, o.espaco);
  return e;
}

namespace {

// A letter of a katakana word (the long-vowel mark and small kana included; the middle dot that
// separates words is not one).
bool letraKatakana(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x30A1 && u <= 0x30FA) || (u >= 0x30FC && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF) ||
         (u >= 0xFF66 && u <= 0xFF9F);
}

constexpr char16_t juntor = 0x2060;  // WORD JOINER: no break on either side, no width

// Japanese may break between almost any two characters, but a katakana word is a loanword read
// as one: it is kept whole on a line unless it does not fit on one by itself.
QString juntarKatakana(const QString& texto) {
  QString r;
  r.reserve(texto.size() + texto.size() / 4);
  for (qsizetype i = 0; i < texto.size(); ++i) {
    if (i > 0 && letraKatakana(texto[i - 1]) && letraKatakana(texto[i])) r += QChar(juntor);
    r += texto[i];
  }
  return r;
}

std::vector<QString> diagramarAgora(const EstiloTexto& estilo, const QString& texto, double largura, int maxLinhas) {
  std::vector<QString> linhas;
  if (texto.isEmpty()) return linhas;
  largura = std::max(1.0, largura);
  const QFontMetricsF fm(estilo.fonte);
  // Widths in this kit are font-metric advances. A text whose advance fits is one line, even
  // where the layout engine below would count a fraction of a pixel more (the last glyph's
  // bearing) and break a word that was sized to fit exactly.
  if (!texto.contains(QLatin1Char('\n')) && !texto.contains(QChar::LineSeparator) && fm.horizontalAdvance(texto) <= largura + 0.5) {
    linhas.push_back(texto);
    return linhas;
  }
  const auto limpar = [](QString s) {
    s.replace(QChar::LineSeparator, QLatin1Char(' '));
    s.remove(QChar(juntor));
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
  };
  // The lines of t: (start, length) of each.
  const auto dispor = [&](const QString& t) {
    QTextLayout layout(t, estilo.fonte);
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcao);
    std::vector<std::pair<int, int>> r;
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
      // The same allowance for each line of a wrapped text.
      double w = largura + 1;
      l.setLineWidth(w);
      // The layout engine may fit a line that, measured with the font's advances like every
      // width here, is wider than the allowance (seen with Japanese text): that line is laid out
      // again, narrower, so that it breaks earlier instead of being cut with an ellipsis.
      for (int i = 0; i < 8 && l.textLength() > 1; ++i) {
        const double excesso = fm.horizontalAdvance(limpar(t.mid(l.textStart(), l.textLength()))) - (largura + 1);
        if (excesso <= 0) break;
        w = std::max(1.0, w - std::max(1.0, excesso));
        l.setLineWidth(w);
      }
      r.emplace_back(l.textStart(), l.textLength());
    }
    layout.endLayout();
    return r;
  };
  QString simples = texto;
  simples.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QString t = juntarKatakana(simples);
  std::vector<std::pair<int, int>> trechos = dispor(t);
  // Whole katakana words are worth a line more only where there is one: when they would push the
  // text past its lines, it breaks anywhere instead, so nothing is cut.
  if (maxLinhas > 0 && static_cast<int>(trechos.size()) > maxLinhas && t != simples) {
    std::vector<std::pair<int, int>> soltos = dispor(simples);
    if (soltos.size() < trechos.size()) {
      t = simples;
      trechos = std::move(soltos);
    }
  }
  for (std::size_t i = 0; i < trechos.size(); ++i) {
    const bool ultimaPermitida = maxLinhas > 0 && static_cast<int>(i) == maxLinhas - 1;
    if (ultimaPermitida && i + 1 < trechos.size()) {
      const QString resto = limpar(t.mid(trechos[i].first));
      QString linha = fm.elidedText(resto, Qt::ElideRight, largura);
      // A rest that fits on the line (it was cut at a line break) still shows the cut.
      if (linha == resto) linha = fm.elidedText(resto + QChar(0x2026), Qt::ElideRight, largura);
      linhas.push_back(linha);
      break;
    }
    QString linha = limpar(t.mid(trechos[i].first, trechos[i].second));
    // A single word wider than the line is cut with an ellipsis rather than overflowing; a line
    // within the allowance the layout was given above is whole.
    if (fm.horizontalAdvance(linha) > largura + 1) linha = fm.elidedText(linha, Qt::ElideRight, largura);
    linhas.push_back(linha);
  }
  return linhas;
}

// Text measures are asked for again on every paint and layout pass of the same texts, so
// each thread keeps the last ones it made (shaping is the costly part).
struct ChaveTexto {
  QFont fonte;
  QString texto;
  double largura;  // negative: the width of the text on one line
  int maxLinhas;
  bool operator==(const ChaveTexto& o) const {
    return largura == o.largura && maxLinhas == o.maxLinhas && texto == o.texto && fonte == o.fonte;
  }
};

size_t qHash(const ChaveTexto& c, size_t semente = 0) { return qHashMulti(semente, c.texto, c.largura, c.maxLinhas, c.fonte); }

struct Medida {
  std::vector<QString> linhas;
  std::vector<double> larguras;  // of each line; the one-line width for a width query
  double ascendente = 0, descendente = 0;
  // The shaped glyphs of each line with the line's ascent, made on the first draw.
  mutable std::optional<std::vector<std::pair<QList<QGlyphRun>, double>>> corridas;
};

constexpr qsizetype limiteMedidas = 4096;

const Medida& medida(const EstiloTexto& estilo, const QString& texto, double largura, int maxLinhas) {
  thread_local QHash<ChaveTexto, Medida> medidas;
  thread_local int geracao = -1;
  if (geracao != geracaoFontes.load(std::memory_order_relaxed)) {
    medidas.clear();
    geracao = geracaoFontes.load(std::memory_order_relaxed);
  }
  ChaveTexto chave{estilo.fonte, texto, largura, maxLinhas};
  if (const auto it = medidas.constFind(chave); it != medidas.constEnd()) return *it;
  if (medidas.size() >= limiteMedidas) medidas.clear();
  Medida m;
  const QFontMetricsF fm(estilo.fonte);
  m.ascendente = fm.ascent();
  m.descendente = fm.descent();
  if (largura < 0) {
    m.larguras.push_back(fm.horizontalAdvance(texto));
  } else {
    m.linhas = diagramarAgora(estilo, texto, largura, maxLinhas);
    m.larguras.reserve(m.linhas.size());
    for (const QString& l : m.linhas) m.larguras.push_back(fm.horizontalAdvance(l));
  }
  return *medidas.insert(std::move(chave), std::move(m));
}

}  // namespace

double larguraTexto(const EstiloTexto& estilo, const QString& texto) { return medida(estilo, texto, -1, 0).larguras.front(); }

std::vector<QString> diagramar(const EstiloTexto& estilo, const QString& texto, double largura, int maxLinhas) {
  return medida(estilo, texto, std::max(0.0, largura), maxLinhas).linhas;
}

QSizeF medirTexto(const EstiloTexto& estilo, const QString& texto, double largura, int maxLinhas) {
  const Medida& m = medida(estilo, texto, std::max(0.0, largura), maxLinhas);
  double w = 0;
  for (double l : m.larguras) w = std::max(w, l);
  return {std::ceil(w), std::ceil(static_cast<double>(m.linhas.size()) * estilo.alturaLinha())};
}

void desenharTexto(QPainter& p, const QRectF& caixa, const EstiloTexto& estilo, const QString& texto,
                   Qt::Alignment alinhamento, int maxLinhas) {
  const Medida& m = medida(estilo, texto, std::max(0.0, caixa.width()), maxLinhas);
  const std::vector<QString>& linhas = m.linhas;
  if (linhas.empty()) return;
  if (!m.corridas) {
    // Shaped once: later draws of the same lines only place the glyphs.
    std::vector<std::pair<QList<QGlyphRun>, double>> corridas;
    corridas.reserve(linhas.size());
    for (const QString& l : linhas) {
      QTextLayout layout(l, estilo.fonte);
      QTextOption opcao;
      opcao.setWrapMode(QTextOption::NoWrap);
      layout.setTextOption(opcao);
      layout.beginLayout();
      QTextLine linha = layout.createLine();
      layout.endLayout();
      corridas.emplace_back(layout.glyphRuns(), linha.isValid() ? linha.ascent() : m.ascendente);
    }
    m.corridas = std::move(corridas);
  }
  const double lh = estilo.alturaLinha();
  const double bloco = lh * static_cast<double>(linhas.size());
  double topo = caixa.top();
  if (alinhamento & Qt::AlignVCenter) topo += (caixa.height() - bloco) / 2;
  else if (alinhamento & Qt::AlignBottom) topo += caixa.height() - bloco;
  const double base = (lh - (m.ascendente + m.descendente)) / 2 + m.ascendente;
  p.save();
  p.setFont(estilo.fonte);
  p.setPen(estilo.cor);
  // A device that records what is drawn (not a raster) gets the lines as text, so that it sees
  // the strings and not glyph indices.
  const bool comoTexto = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::User;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    const double w = m.larguras[i];
    double x = caixa.left();
    if (alinhamento & Qt::AlignHCenter) x += (caixa.width() - w) / 2;
    else if (alinhamento & Qt::AlignRight) x += caixa.width() - w;
    const auto& [corridas, ascendente] = (*m.corridas)[i];
    const QPointF origem(x, topo + lh * static_cast<double>(i) + base - ascendente);
    if (comoTexto) p.drawText(QPointF(x, topo + lh * static_cast<double>(i) + base), linhas[i]);
    else
      for (const QGlyphRun& c : corridas) p.drawGlyphRun(origem, c);
  }
  p.restore();
}

// ---- Shapes ----

QPainterPath caminhoChanfro(const QRectF& r, double c) {
  c = std::clamp(c, 0.0, std::min(r.width(), r.height()));
  QPainterPath caminho;
  caminho.moveTo(r.left() + c, r.top());
  caminho.lineTo(r.right(), r.top());
  caminho.lineTo(r.right(), r.bottom() - c);
  caminho.lineTo(r.right() - c, r.bottom());
  caminho.lineTo(r.left(), r.bottom());
  caminho.lineTo(r.left(), r.top() + c);
  caminho.closeSubpath();
  return caminho;
}

QPainterPath caminhoBisel(const QRectF& r, double c) {
  c = std::clamp(c, 0.0, std::min(r.width(), r.height()) / 2);
  QPainterPath caminho;
  caminho.moveTo(r.left() + c, r.top());
  caminho.lineTo(r.right() - c, r.top());
  caminho.lineTo(r.right(), r.top() + c);
  caminho.lineTo(r.right(), r.bottom() - c);
  caminho.lineTo(r.right() - c, r.bottom());
  caminho.lineTo(r.left() + c, r.bottom());
  caminho.lineTo(r.left(), r.bottom() - c);
  caminho.lineTo(r.left(), r.top() + c);
  caminho.closeSubpath();
  return caminho;
}

void pintarPainel(QPainter& p, const QRectF& r, const QColor& fundo, const QColor& borda, double c) {
  if (r.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath contorno = caminhoChanfro(r, c);
  p.fillPath(contorno, fundo);
  p.save();
  p.setClipPath(contorno);
  // The light over the top 45 % and the shade over the bottom 28 % fade into the plain fill, so
  // the plate reads as one surface with no seam across its rows.
  QLinearGradient luz(QPointF(0, r.top()), QPointF(0, r.top() + r.height() * 0.45));
  luz.setColorAt(0, tema::cor(tema::cores::branco, qRound(255 * 0.045) / 255.0));
  luz.setColorAt(1, tema::cor(tema::cores::branco, 0));
  p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.45), luz);
  QLinearGradient sombra(QPointF(0, r.top() + r.height() * 0.72), QPointF(0, r.bottom()));
  sombra.setColorAt(0, tema::cor(tema::cores::preto, 0));
  sombra.setColorAt(1, tema::cor(tema::cores::preto, qRound(255 * 0.12) / 255.0));
  p.fillRect(QRectF(r.left(), r.top() + r.height() * 0.72, r.width(), r.height() * 0.28), sombra);
  p.restore();
  // The stroke sits inside the plate: half a line in from the edge.
  QColor corBorda = borda;
  corBorda.setAlphaF(borda.alphaF() * 0.9f);
  p.setPen(QPen(corBorda, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(caminhoChanfro(r.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, c - 0.2)));
  const double cc = std::clamp(c, 0.0, std::min(r.width(), r.height()));
  if (r.width() - 4 > cc + 4) {
    p.setPen(QPen(comOpacidade(misturar(borda, Qt::white, 0.5), 0.4), 1.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(r.left() + cc + 4, r.top() + 0.8), QPointF(r.right() - 4, r.top() + 0.8));
  }
  p.restore();
}

// ---- The theme ----

namespace {

// Fusion with the kit's chamfered tooltips and menus and "•" for hidden text.
class EstiloVorane : public QProxyStyle {
public:
  EstiloVorane() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  void polish(QWidget* w) override {
    QProxyStyle::polish(w);
    if (qobject_cast<QMenu*>(w) || w->inherits("QTipLabel")) w->setAttribute(Qt::WA_TranslucentBackground);
  }

  int styleHint(StyleHint dica, const QStyleOption* op, const QWidget* w, QStyleHintReturn* r) const override {
    if (dica == SH_LineEdit_PasswordCharacter) return 0x2022;
    return QProxyStyle::styleHint(dica, op, w, r);
  }

  int pixelMetric(PixelMetric m, const QStyleOption* op, const QWidget* w) const override {
    if (m == PM_MenuPanelWidth) return 2;
    if (m == PM_ToolTipLabelFrameWidth) return 6;
    return QProxyStyle::pixelMetric(m, op, w);
  }

  void drawPrimitive(PrimitiveElement e, const QStyleOption* op, QPainter* p, const QWidget* w) const override {
    if (e == PE_PanelTipLabel) {
      placa(*p, QRectF(op->rect), cores::painelEscuro);
      return;
    }
    if (e == PE_PanelMenu) {
      placa(*p, QRectF(op->rect), cores::superficie);
      return;
    }
    if (e == PE_FrameMenu) return;  // drawn with the panel
    QProxyStyle::drawPrimitive(e, op, p, w);
  }

private:
  static void placa(QPainter& p, const QRectF& r, QRgb fundo) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(caminhoChanfro(r, 8), QColor::fromRgba(fundo));
    p.setPen(QPen(QColor::fromRgba(cores::borda), 1.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(caminhoChanfro(r.adjusted(0.6, 0.6, -0.6, -0.6), 7.8));
    p.restore();
  }
};

}  // namespace

TemaVorane temaVorane() {
  TemaVorane t;
  QPalette& pal = t.paleta;
  const auto c = [](QRgb v) { return QColor::fromRgba(v); };
  pal.setColor(QPalette::Window, c(cores::fundo));
  pal.setColor(QPalette::WindowText, c(cores::textoClaro));
  pal.setColor(QPalette::Base, c(cores::campo));
  pal.setColor(QPalette::AlternateBase, c(cores::superficie));
  pal.setColor(QPalette::Text, c(cores::textoClaro));
  pal.setColor(QPalette::Button, c(cores::painelEscuro));
  pal.setColor(QPalette::ButtonText, c(cores::textoClaro));
  pal.setColor(QPalette::BrightText, c(cores::erro));
  pal.setColor(QPalette::Highlight, c(cores::acento));
  pal.setColor(QPalette::HighlightedText, c(cores::sobreAcento));
  pal.setColor(QPalette::ToolTipBase, c(cores::painelEscuro));
  pal.setColor(QPalette::ToolTipText, c(cores::textoClaro));
  pal.setColor(QPalette::PlaceholderText, c(cores::textoApagado));
  pal.setColor(QPalette::Link, c(cores::acento));
  pal.setColor(QPalette::LinkVisited, c(cores::acento));
  pal.setColor(QPalette::Light, c(cores::painelEscuro));
  pal.setColor(QPalette::Midlight, c(cores::painelEscuro));
  pal.setColor(QPalette::Mid, c(cores::borda));
  pal.setColor(QPalette::Dark, c(cores::borda));
  pal.setColor(QPalette::Shadow, Qt::black);
  for (const auto papel : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    pal.setColor(QPalette::Disabled, papel, c(cores::textoApagado));
  t.fonte = fonte(14, 500);
  t.fonteDica = corpoEstilo(12.5).fonte;
  t.fonteMenu = corpoEstilo(14).fonte;
  return t;
}

namespace {

// The scroll bars of the whole app: a transparent trough, a 6-pixel handle in `borda` and no
// arrow buttons, either orientation. Set once on the application, so that every bar has it,
// whatever sheet a screen puts on its scroll area (a sheet that sets only a bar's background
// would otherwise leave the rest of the bar to the style-sheet style's bare default).
const QString& folhaBarras() {
  static const QString folha = QStringLiteral(
      "QScrollBar { background: transparent; border: none; margin: 0; }"
      "QScrollBar:vertical { width: 6px; }"
      "QScrollBar:horizontal { height: 6px; }"
      "QScrollBar::handle { background: %1; border: none; }"
      "QScrollBar::handle:vertical { min-height: 28px; }"
      "QScrollBar::handle:horizontal { min-width: 28px; }"
      "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: transparent; }"
      "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
      "QScrollBar::up-arrow, QScrollBar::down-arrow, QScrollBar::left-arrow, QScrollBar::right-arrow { width: 0; height: 0; background: none; }")
      .arg(corFolha(cores::borda));
  return folha;
}

// The sheet of the whole app: the scroll bars, and scroll areas transparent over the screen,
// viewport and content too (QScrollArea::setWidget turns the content's own fill on, which drew
// an opaque sheet over the background wherever a screen forgot to turn it off again).
const QString& folhaApp() {
  static const QString folha =
      folhaBarras() + QStringLiteral("QScrollArea, QScrollArea > QWidget#qt_scrollarea_viewport, "
                                     "QScrollArea > QWidget#qt_scrollarea_viewport > QWidget { background: transparent; }");
  return folha;
}

}  // namespace

void instalarTema() {
  const TemaVorane t = temaVorane();
  qApp->setProperty("temaVorane", true);  // for checks of the look
  QApplication::setStyle(new EstiloVorane);
  QApplication::setPalette(t.paleta);
  QApplication::setFont(t.fonte);
  QApplication::setFont(t.fonteMenu, "QMenu");
  QToolTip::setPalette(t.paleta);
  QToolTip::setFont(t.fonteDica);
  qApp->setStyleSheet(folhaApp());
}

void estilizarBarra(QScrollBar* barra) {
  if (barra) barra->setStyleSheet(folhaBarras());
}

}  // namespace tema

// ---- PainelVorane ----

PainelVorane::PainelVorane(QWidget* filho, ParamsPainel params, QWidget* pai) : QWidget(pai), _params(std::move(params)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(_params.recuo);
  layout->setSpacing(0);
  definirFilho(filho);
}

void PainelVorane::definir(const ParamsPainel& params) {
  const bool repintar = params.cor != _params.cor || params.borda != _params.borda || params.chanfro != _params.chanfro ||
                        params.opacidade != _params.opacidade;
  const bool recuar = params.recuo != _params.recuo;
  _params = params;
  if (recuar) layout()->setContentsMargins(_params.recuo);
  if (repintar) update();
}

void PainelVorane::definirFilho(QWidget* filho) {
  if (filho == _filho) return;
  if (_filho) {
    layout()->removeWidget(_filho);
    delete _filho;
  }
  _filho = filho;
  if (_filho) layout()->addWidget(_filho);
}

QColor PainelVorane::corPintada() const { return tema::comOpacidade(_params.cor, _params.opacidade); }

namespace {

// Panel plates as painted, by size, pixel ratio, colours and chamfer: screens show many panels of
// the same few looks, and copying a plate costs less than filling and stroking its outline again.
// Only the UI thread paints widgets; the plates stay within a small memory budget.
struct ChavePlaca {
  QSize pixels;
  double dpr;
  QRgb fundo, borda;
  double chanfro;
  bool operator==(const ChavePlaca&) const = default;
};

size_t qHash(const ChavePlaca& c, size_t semente = 0) {
  return qHashMulti(semente, c.pixels.width(), c.pixels.height(), c.dpr, c.fundo, c.borda, c.chanfro);
}

constexpr qsizetype orcamentoPlacas = 16 * 1024 * 1024;  // bytes

const QImage* placa(const ChavePlaca& chave, QSizeF tamanho, const QColor& fundo, const QColor& borda) {
  static QHash<ChavePlaca, QImage> placas;
  static qsizetype bytes = 0;
  if (const auto it = placas.constFind(chave); it != placas.constEnd()) return &*it;
  const qsizetype custo = static_cast<qsizetype>(chave.pixels.width()) * chave.pixels.height() * 4;
  if (custo <= 0 || custo > orcamentoPlacas / 4) return nullptr;
  if (bytes + custo > orcamentoPlacas) {
    placas.clear();
    bytes = 0;
  }
  QImage img(chave.pixels, QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) return nullptr;
  img.setDevicePixelRatio(chave.dpr);
  img.fill(Qt::transparent);
  {
    QPainter q(&img);
    tema::pintarPainel(q, QRectF(QPointF(0, 0), tamanho), fundo, borda, chave.chanfro);
  }
  bytes += custo;
  return &*placas.insert(chave, std::move(img));
}

}  // namespace

void PainelVorane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor fundo = corPintada();
  double dpr = devicePixelRatioF();
  if (!std::isfinite(dpr) || dpr <= 0) dpr = 1;
  const QSize pixels = (QSizeF(size()) * dpr).toSize();
  if (!pixels.isEmpty() && std::isfinite(_params.chanfro)) {
    if (const QImage* img = placa({pixels, dpr, fundo.rgba(), _params.borda.rgba(), _params.chanfro}, QSizeF(size()), fundo, _params.borda)) {
      p.drawImage(QPointF(0, 0), *img);
      return;
    }
  }
  tema::pintarPainel(p, QRectF(rect()), fundo, _params.borda, _params.chanfro);
}

// ---- RecorteChanfro ----

RecorteChanfro::RecorteChanfro(double fracao, QWidget* filho, QWidget* pai) : QWidget(pai), _fracao(fracao) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (filho) layout->addWidget(filho);
}

QPainterPath RecorteChanfro::caminho(const QSizeF& tamanho, double fracao) {
  const double c = fracao * std::min(tamanho.width(), tamanho.height());
  return tema::caminhoChanfro(QRectF(QPointF(0, 0), tamanho), c);
}

void RecorteChanfro::resizeEvent(QResizeEvent*) {
  setMask(QRegion(caminho(QSizeF(size()), _fracao).toFillPolygon().toPolygon()));
}

// ---- TextoVorane ----

TextoVorane::TextoVorane(QString texto, tema::EstiloTexto estilo, QWidget* pai)
    : QWidget(pai), _texto(std::move(texto)), _estilo(std::move(estilo)) {
  QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
  politica.setHeightForWidth(true);
  setSizePolicy(politica);
  setAccessibleName(_texto);
}

void TextoVorane::definirTexto(const QString& texto) {
  if (texto == _texto) return;
  _texto = texto;
  setAccessibleName(_texto);
  mudou();
}

void TextoVorane::definirEstilo(const tema::EstiloTexto& estilo) {
  _estilo = estilo;
  mudou();
}

void TextoVorane::definirMaxLinhas(int maxLinhas) {
  _maxLinhas = maxLinhas;
  mudou();
}

void TextoVorane::definirAlinhamento(Qt::Alignment alinhamento) {
  _alinhamento = alinhamento;
  update();
}

void TextoVorane::mudou() {
  updateGeometry();
  update();
}

QSize TextoVorane::sizeHint() const {
  const double w = std::ceil(tema::larguraTexto(_estilo, _texto)) + 1;
  return {static_cast<int>(w), heightForWidth(static_cast<int>(w))};
}

QSize TextoVorane::minimumSizeHint() const {
  return {std::min(sizeHint().width(), 24), static_cast<int>(std::ceil(_estilo.alturaLinha()))};
}

int TextoVorane::heightForWidth(int largura) const {
  // A layout may ask for a width beyond the element's maximum (an aligned item is then placed at
  // its maximum): the lines are those of the width it will really get.
  largura = std::min(largura, maximumWidth());
  const int linhas = std::max<int>(1, static_cast<int>(tema::diagramar(_estilo, _texto, largura, _maxLinhas).size()));
  return static_cast<int>(std::ceil(linhas * _estilo.alturaLinha()));
}

void TextoVorane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  tema::desenharTexto(p, QRectF(rect()), _estilo, _texto, _alinhamento, _maxLinhas);
}
