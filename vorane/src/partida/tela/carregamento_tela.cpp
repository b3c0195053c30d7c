/*
 * Paints the loading screen of a match straight from the public input fields. `definir` replaces
 * those fields and asks the layer `_camada` to repaint; the layer's paint event calls back into
 * `pintar`, which draws the header, the two team rows, the "VS" and the tip. For each row `fila`
 * picks the entries of one side and `carta` turns each into display values, which `pintarFila`
 * places and `pintarCarta` draws. Pictures come through `imagem`, so a card may first appear with
 * fallbacks and gain its art on a later paint.
 */
#include "src/partida/tela/carregamento_tela.hpp"
#include "src/widgets/cenario_menu.hpp"

#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "src/arte/arte.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/temas_mapa.hpp"
#include "src/partida/textos_partida.hpp"
#include "ui/kit/tema.hpp"

#include <QDateTime>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Gives the picture if `ArtePartida` already has it; otherwise asks for it to be loaded and
// returns a null image. It does not wait or schedule a repaint, so callers must draw something
// sensible for a null image.
QImage imagem(const QString& caminho) {
  if (caminho.isEmpty()) return {};
  if (auto img = ArtePartida::img(caminho)) return *img;
  [[maybe_unused]] auto t = ArtePartida::carregar(caminho);
  return {};
}

// Fills `caixa` with the image, keeping its proportions and clipping the excess. `ay` chooses the
// part kept: -1 the top, 0 the middle, 1 the bottom. A 100x200 image in a 100x100 box with `ay`
// -0.5 starts at -100 * 0.5 / 2 = -25, so 25 is cut above and 75 below.
void cobrir(QPainter& p, const QImage& img, const QRectF& caixa, double ay) {
  const QSizeF s = QSizeF(img.size()).scaled(caixa.size(), Qt::KeepAspectRatioByExpanding);
  const double x = caixa.x() + (caixa.width() - s.width()) / 2;
  const double y = caixa.y() + (caixa.height() - s.height()) * (ay + 1) / 2;
  p.save();
  p.setClipRect(caixa);
  p.drawImage(QRectF(QPointF(x, y), s), img);
  p.restore();
}

// The layer over the scenery on which the screen paints.
class Camada final : public QWidget {
public:
  Camada(std::function<void(QPainter&)> pintar, QWidget* pai) : QWidget(pai), _pintar(std::move(pintar)) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    _pintar(p);
  }

private:
  std::function<void(QPainter&)> _pintar;
};

}  // namespace

CarregamentoTela::CarregamentoTela(Json roster_, int slot_, QString arena_, std::optional<QString> tema_,
                                   std::map<int, int> cargas_, double minhaCarga_, QWidget* pai)
    : QWidget(pai), roster(std::move(roster_)), slot(slot_), arena(std::move(arena_)), tema(std::move(tema_)),
      cargas(std::move(cargas_)), minhaCarga(minhaCarga_) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(tema::cores::fundo));
  setPalette(pal);
  _cenario = new CenarioMenu({.arte = Arte::fundoCarregamento(), .profundidade = 0.92, .animar = true}, this);
  // Created after the scenery, so it is stacked above it. The callback may hold a bare `this`
  // because the layer is a child and is destroyed with the screen.
  _camada = new Camada([this](QPainter& p) { pintar(p); }, this);
  _selo = new QWidget(_camada);
  // The badge itself is painted by `pintar`; this empty widget carries its accessible name and
  // lets mouse events through.
  _selo->setAttribute(Qt::WA_TransparentForMouseEvents);
  _selo->setObjectName(QStringLiteral("selo-tema"));
}

void CarregamentoTela::definir(Json roster_, int slot_, QString arena_, std::optional<QString> tema_,
                               std::map<int, int> cargas_, double minhaCarga_) {
  roster = std::move(roster_);
  slot = slot_;
  arena = std::move(arena_);
  tema = std::move(tema_);
  cargas = std::move(cargas_);
  minhaCarga = minhaCarga_;
  // The scenery does not depend on these inputs, so just the layer is repainted.
  _camada->update();
}

// Copies the roster's object entries. A roster that is not an array gives an empty list, and
// entries of another type are dropped.
std::vector<Json> CarregamentoTela::_entradas() const {
  std::vector<Json> r;
  if (!roster.is_array()) return r;
  for (const auto& m : roster)
    if (m.is_object()) r.push_back(m);
  return r;
}

int CarregamentoTela::meuTime() const {
  for (const auto& m : _entradas())
    if (escolha::inteiro(m, "slot") == slot) return escolha::inteiro(m, "time").value_or(0);
  // Without the own entry the player is taken to be on team 0.
  return 0;
}

// Works out what one card shows without touching the widget. Missing fields get defaults: slot -1,
// hero "aegis", and no progress for a human without a server report.
CarregamentoTela::Carta CarregamentoTela::carta(const Json& m, int time, int slot, const std::map<int, int>& cargas,
                                                double progresso) {
  Carta c;
  c.slot = escolha::inteiro(m, "slot").value_or(-1);
  c.heroi = escolha::textoOpc(m, "heroi").value_or(QStringLiteral("aegis"));
  c.propria = c.slot == slot;
  c.bot = escolha::verdadeiro(m, "bot");
  c.nome = escolha::texto(m, "nome");
  const auto it = cargas.find(c.slot);
  const std::optional<double> servidor =
      it != cargas.end() ? std::optional<double>(std::clamp(it->second, 0, 100) / 100.0) : std::nullopt;
  const double prog = std::isfinite(progresso) ? progresso : 0.0;
  // The own card takes the larger of the local progress and the server's report: 0.4 locally and
  // 55 from the server give 0.55. For the others the report decides, and without one a bot counts
  // as loaded.
  if (c.propria) c.p = std::max(prog, servidor.value_or(0.0));
  else c.p = servidor ? *servidor : (c.bot ? 1.0 : 0.0);
  c.cor = c.propria ? QColor::fromRgba(tema::cores::ouro) : escolha::corDoTime(time);
  const double pc = std::clamp(c.p, 0.0, 1.0);
  c.percentual = QString::number(static_cast<int>(std::lround(100 * pc))) + QLatin1Char('%');
  // Tests the fraction and not the rounded text: 0.996 reads "100%" but is not green yet.
  c.verde = c.p >= 1;
  return c;
}

CarregamentoTela::Fila CarregamentoTela::fila(int time) const {
  Fila f;
  const int meu = meuTime();
  for (const auto& m : _entradas()) {
    const int t = escolha::inteiro(m, "time").value_or(0);
    const bool nosso = t == meu;
    // Compares "own side" with "own side", not team numbers: asking for any team other than the
    // own one returns all entries that are not on the own team.
    if ((time == meu) != nosso) continue;
    f.cartas.push_back(carta(m, t, slot, cargas, minhaCarga));
  }
  const int n = static_cast<int>(f.cartas.size());
  // Rows of three or four cards are spaced as if they had five, which keeps the card width of a
  // full team. One or two cards share the whole width, and an empty row gets 0, which `pintarFila`
  // skips.
  f.partes = n >= 3 && n < 5 ? 5 : n;
  return f;
}

// Prefers the line written for the own hero. Without one it picks a general tip from the slot and
// the minute, so repaints within a minute keep the same tip and players in different slots can see
// different ones.
QString CarregamentoTela::dica() const {
  const QString lingua = linguaDe(this);
  QString heroi;
  for (const auto& m : _entradas())
    if (escolha::inteiro(m, "slot") == slot) heroi = escolha::texto(m, "heroi");
  if (auto l = escolha::linhaDoHeroi(heroi.toStdString())) return escolha::em(*l, lingua);
  const QStringList dicas = TP(lingua).dicas();
  if (dicas.isEmpty()) return {};
  const QDateTime t = agora ? agora() : QDateTime::currentDateTime();
  const int minuto = t.time().minute();
  const qint64 n = dicas.size();
  // The remainder takes the sign of the left side in C++, so `n` is added and the remainder taken
  // again. Slot -1 at minute 0 with 5 tips gives -1, then 4, a valid index.
  const qint64 i = ((static_cast<qint64>(slot) + minuto) % n + n) % n;
  return dicas[static_cast<qsizetype>(i)];
}

QString CarregamentoTela::idTema() const {
  const auto t = TemasMapa::de(tema, arena);
  return t ? t->id : QString();
}

QString CarregamentoTela::nomeTema() const {
  const auto t = TemasMapa::de(tema, arena);
  return t ? t->nome(linguaDe(this)) : QString();
}

// Uses the theme's "brilho" colour, with the accent colour both as its default and as the answer
// when no theme is found.
QColor CarregamentoTela::corTema() const {
  const auto t = TemasMapa::de(tema, arena);
  const QColor teal = QColor::fromRgba(tema::cores::acento);
  return t ? t->paleta(QStringLiteral("brilho"), teal) : teal;
}

void CarregamentoTela::resizeEvent(QResizeEvent*) {
  _cenario->setGeometry(rect());
  _camada->setGeometry(rect());
}

// Lays out everything by hand from the widget's size at each paint. Sizes that could go negative
// in a tiny window are held at 0, and `pintarCarta` skips cards without an area.
void CarregamentoTela::pintar(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), tema::cor(tema::cores::preto, qRound(0.45 * 255) / 255.0));
  const QString lingua = linguaDe(this);
  const TP tp(lingua);
  const QRectF area = QRectF(rect()).adjusted(16, 12, -16, -12);
  // Header: arena (3), badge (2), space (1), loading text (2), progress bar 120.
  const double alturaCab = 36;
  const double barra = 120;
  // What the bar and 24 of gaps leave is split into the 3 + 2 + 1 + 2 = 8 shares of the header: an
  // area 944 wide gives (944 - 120 - 24) / 8 = 100 for each.
  const double unidade = std::max(0.0, (area.width() - barra - 24) / 8);
  double x = area.x();
  const ArenaDef& def = arenas::arenaPorId(arena.toStdString());
  auto estArena = tema::tituloEstilo(20, {.cor = QColor::fromRgba(tema::cores::ouro), .espaco = 3});
  estArena.fonte.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  tema::desenharTexto(p, QRectF(x, area.y(), 3 * unidade, alturaCab), estArena,
                      escolha::em(def.nome, lingua).toUpper(), Qt::AlignLeft | Qt::AlignVCenter, 1);
  x += 3 * unidade + 6;
  {
    const QString nome = nomeTema();
    const QColor cor = corTema();
    const auto est = tema::corpoEstilo(12, {.peso = 700});
    // The badge shrinks to its text: the 30 covers the insets of 22 and 6 used for the name below,
    // plus 2 spare. It stays within its two shares.
    const double w = std::min(2 * unidade - 6, tema::larguraTexto(est, nome) + 30);
    const QRectF caixa(x, area.y() + 6, std::max(0.0, w), alturaCab - 12);
    // The badge's accessibility node: "Map theme: <name>", its painted children hidden.
    _selo->setGeometry(caixa.toAlignedRect());
    const QString rotulo = tp.temaDoMapa() + QStringLiteral(": ") + nome;
    // This runs on each paint, so the name is set just when it changes, sparing accessibility
    // clients repeated updates.
    if (_selo->accessibleName() != rotulo) _selo->setAccessibleName(rotulo);
    QColor borda = cor;
    borda.setAlphaF(0.7);
    p.setBrush(tema::cor(tema::cores::preto, qRound(0.45 * 255) / 255.0));
    p.setPen(QPen(borda, 1));
    p.drawRoundedRect(caixa, 6, 6);
    p.save();
    // The origin moves to the mark's centre before turning, so the 8x8 square rotates in place by
    // about 45 degrees into a diamond.
    p.translate(caixa.x() + 12, caixa.center().y());
    p.rotate(0.785 * 180 / M_PI);
    p.fillRect(QRectF(-4, -4, 8, 8), cor);
    p.restore();
    tema::desenharTexto(p, caixa.adjusted(22, 0, -6, 0), est, nome, Qt::AlignLeft | Qt::AlignVCenter, 1);
  }
  x += 2 * unidade + unidade;
  const auto estCarregando = tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::textoApagado)});
  tema::desenharTexto(p, QRectF(x, area.y(), 2 * unidade, alturaCab), estCarregando, tp.carregando(),
                      Qt::AlignRight | Qt::AlignVCenter, 1);
  {
    const QRectF trilha(area.right() - barra, area.y() + alturaCab / 2 - 3, barra, 6);
    p.fillRect(trilha, QColor::fromRgba(tema::cores::painelEscuro));
    // NaN would pass through `std::clamp`, hence the check for a finite value first.
    p.fillRect(QRectF(trilha.x(), trilha.y(), barra * std::clamp(std::isfinite(minhaCarga) ? minhaCarga : 0.0, 0.0, 1.0), 6),
               QColor::fromRgba(tema::cores::acento));
  }
  // Rows, the VS and the tip.
  const double alturaDica = 30;
  const double alturaVs = 56;
  // The 16 are two gaps of 8, above the first row and before the tip. An area 378 high leaves 378
  // - 36 - 30 - 56 - 16 = 240, so each row gets 120.
  const double resto = std::max(0.0, area.height() - alturaCab - alturaDica - alturaVs - 16);
  const int meu = meuTime();
  const QRectF filaNossa(area.x(), area.y() + alturaCab + 8, area.width(), resto / 2);
  pintarFila(p, filaNossa, fila(meu));
  const QRectF vs(area.x(), filaNossa.bottom(), area.width(), alturaVs);
  auto estVs = tema::tituloEstilo(40, {.cor = Qt::white});
  // Two half-transparent copies, shifted 2 to each side, go under the white text as a coloured
  // fringe.
  for (const auto& [dx, cor] : {std::pair{-2.0, tema::cor(tema::cores::rosa, 0x88 / 255.0)},
                                std::pair{2.0, tema::cor(tema::cores::acento, 0x88 / 255.0)}}) {
    auto e = estVs;
    e.cor = cor;
    tema::desenharTexto(p, vs.translated(dx, 0), e, QStringLiteral("VS"), Qt::AlignCenter, 1);
  }
  tema::desenharTexto(p, vs, estVs, QStringLiteral("VS"), Qt::AlignCenter, 1);
  const QRectF filaDeles(area.x(), vs.bottom(), area.width(), resto / 2);
  // `fila` just asks whether the number is the own team, and `1 - meu` can never equal `meu`, so
  // this is the other side for any team number.
  pintarFila(p, filaDeles, fila(1 - meu));
  const auto estDica = tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::textoClaro)});
  const QString linha = tp.dicaTitulo() + QStringLiteral(": ") + dica();
  tema::desenharTexto(p, QRectF(area.x(), area.bottom() - alturaDica, area.width(), alturaDica), estDica, linha, Qt::AlignCenter, 1);
}

void CarregamentoTela::pintarFila(QPainter& p, const QRectF& r, const Fila& f) {
  if (f.partes <= 0) return;
  const double parte = r.width() / f.partes;
  for (int i = 0; i < static_cast<int>(f.cartas.size()); ++i)
    pintarCarta(p, QRectF(r.x() + i * parte + 4, r.y() + 4, parte - 8, r.height() - 8), f.cartas[i]);
}

// Paints from back to front: glow, dark fill, portrait, gradient, frame, then the texts and the
// load bar. The order matters, since the fill and the portrait cover the inner half of the glow,
// and the gradient must lie between portrait and names.
void CarregamentoTela::pintarCarta(QPainter& p, const QRectF& r, const Carta& c) {
  if (r.width() <= 0 || r.height() <= 0) return;
  const QString lingua = linguaDe(this);
  const std::string hid = c.heroi.toStdString();
  const HeroiDef& h = herois::heroiPorId(hid);
  p.save();
  // Glow and frame.
  for (int i = 3; i >= 1; --i) {
    QColor g = c.cor;
    g.setAlphaF(0.35 / (i + 1));
    p.setPen(QPen(g, i * 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
  }
  p.fillRect(r, tema::cor(tema::cores::preto, qRound(0.54 * 255) / 255.0));
  const std::optional<QString> skin = std::nullopt;
  // The hero id comes from the roster, so it has to pass `idValido` before a portrait is requested
  // with it; otherwise the coloured tile is used.
  const QImage img = Arte::idValido(c.heroi) ? imagem(ArtePartida::retrato(c.heroi, skin)) : QImage();
  if (!img.isNull()) {
    cobrir(p, img, r, -0.5);
  } else {
    QColor f = IconeTile::cor(c.heroi);
    f.setAlphaF(0.4);
    p.fillRect(r, f);
  }
  QLinearGradient g(0, r.top(), 0, r.bottom());
  g.setColorAt(0.45, tema::cor(tema::cores::preto, 0));
  g.setColorAt(0.9, tema::cor(tema::cores::preto));
  p.fillRect(r, g);
  p.setPen(QPen(c.cor, c.propria ? 2.5 : 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
  // Percentage.
  const auto estPc = tema::tituloEstilo(14, {.cor = QColor::fromRgba(c.verde ? tema::cores::verde : tema::cores::textoClaro)});
  tema::desenharTexto(p, QRectF(r.x(), r.y() + 4, r.width() - 6, 20), estPc, c.percentual, Qt::AlignRight | Qt::AlignTop, 1);
  // Bottom block.
  const QRectF bloco = r.adjusted(6, 0, -6, -6);
  const double barraY = bloco.bottom() - 4;
  p.fillRect(QRectF(bloco.x(), barraY, bloco.width(), 4), tema::cor(tema::cores::branco, 30 / 255.0));
  p.fillRect(QRectF(bloco.x(), barraY, bloco.width() * std::clamp(c.p, 0.0, 1.0), 4),
             c.verde ? QColor::fromRgba(tema::cores::verde) : c.cor);
  const double tamNome = std::min(12.0, r.height() * 0.07);
  // The bottom block is stacked upwards from the bar: a gap of 4, the 18-high player row, and
  // above it the 22-high hero name.
  const double linhaY = barraY - 4 - 18;
  double x = bloco.x();
  if (c.bot) {
    const auto est = tema::corpoEstilo(10, {.cor = QColor::fromRgba(tema::cores::fundo), .peso = 800});
    const QString ia = TP(lingua).ia();
    const double w = tema::larguraTexto(est, ia) + 8;
    p.fillRect(QRectF(x, linhaY + 2, w, 14), QColor::fromRgba(tema::cores::textoApagado));
    tema::desenharTexto(p, QRectF(x, linhaY + 2, w, 14), est, ia, Qt::AlignCenter, 1);
    x += w + 4;
  } else {
    // Points into `roster`, which must not be replaced while the card is being painted.
    const Json* entrada = nullptr;
    for (const auto& m : roster)
      if (escolha::inteiro(m, "slot") == c.slot) entrada = &m;
    const QString liga = entrada ? escolha::idSeguro(*entrada, "liga").value_or(QStringLiteral("brasa")) : QStringLiteral("brasa");
    const QImage emblema = imagem(ArtePartida::liga(liga));
    if (!emblema.isNull()) {
      p.drawImage(QRectF(x, linhaY + 1, 16, 16), emblema);
      // The name moves right only once the emblem is there; until then it starts at the card's
      // edge.
      x += 20;
    }
  }
  const auto estJog = tema::corpoEstilo(std::max(6.0, tamNome),
                                        {.cor = QColor::fromRgba(c.propria ? tema::cores::ouro : tema::cores::textoClaro), .peso = 700});
  std::optional<QString> centelha;
  for (const auto& m : roster)
    if (escolha::inteiro(m, "slot") == c.slot) centelha = escolha::idSeguro(m, "spell");
  const QImage iconeCentelha = centelha ? imagem(ArtePartida::iconeCentelha(*centelha)) : QImage();
  // Reserves the 18 of the icon and a gap of 4, but only when the icon can be drawn.
  const double wNome = bloco.right() - x - (iconeCentelha.isNull() ? 0 : 22);
  tema::desenharTexto(p, QRectF(x, linhaY, wNome, 18), estJog, c.nome, Qt::AlignLeft | Qt::AlignVCenter, 1);
  if (!iconeCentelha.isNull()) p.drawImage(QRectF(bloco.right() - 18, linhaY, 18, 18), iconeCentelha);
  const auto estHeroi = tema::tituloEstilo(std::min(16.0, r.height() * 0.09), {.cor = Qt::white});
  // For an id that is not in the hero table the raw id is shown instead of the name in `h`.
  const QString nomeHeroi = herois::heroiExiste(hid) ? escolha::em(h.nome, lingua) : c.heroi;
  tema::desenharTexto(p, QRectF(bloco.x(), linhaY - 22, bloco.width(), 22), estHeroi, nomeHeroi, Qt::AlignLeft | Qt::AlignBottom, 1);
  p.restore();
}
