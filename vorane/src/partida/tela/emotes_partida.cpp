/*
 * Holds the wheel of quick emotes and draws emotes in the match. The wheel is a short list of
 * known ids kept in memory and mirrored as a JSON array in the process's preferences. Drawing goes
 * through `desenharEmote`, which uses the picture file once it is available and a vector figure
 * until then, so an emote shows before its art has loaded. `pintarEmotes` puts the emotes of the
 * client state above living heroes and drops expired ones as it paints. `BotaoEmotes` supplies the
 * HUD element and opens the wheel; a chosen emote goes to the sender online, or straight into the
 * client state offline.
 */
#include "src/partida/tela/emotes_partida.hpp"

#include "src/partida/mundo/arte_partida.hpp"
#include "src/servicos/preferencias.hpp"
#include "ui/pintura/canvas.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

// ---- Emote ids and the wheel ----

bool Emotes::idValido(const QString& id) {
  // Exact, case-sensitive comparison with the fixed table; an empty id or one in upper case is
  // simply unknown.
  for (std::string_view e : ids)
    if (id == QLatin1String(e.data(), static_cast<qsizetype>(e.size()))) return true;
  return false;
}

// An unknown id gives an empty path, which callers read as "no art". Only ids from the table
// become part of a file name, so a stored or received string cannot point at another file.
QString Emotes::arte(const QString& id) {
  if (!idValido(id)) return {};
  return QStringLiteral("assets/art/emotes/emote_") + id + QStringLiteral(".webp");
}

// One path per table entry, in table order; none is empty, since each id comes from the table that
// `arte` checks.
std::vector<QString> Emotes::arquivos() {
  std::vector<QString> r;
  for (std::string_view e : ids) r.push_back(arte(QString::fromLatin1(e.data(), static_cast<qsizetype>(e.size()))));
  return r;
}

std::vector<QString> Emotes::rodaInicial() {
  return {QStringLiteral("oi"), QStringLiteral("gg"), QStringLiteral("joinha"), QStringLiteral("coracao")};
}

// Keeps the order and cuts at `maxRoda`. The limit counts accepted ids, so an unknown id does not
// use up a place; a repeated id is kept and takes one place each time.
std::vector<QString> Emotes::_filtrar(const std::vector<QString>& lista) {
  std::vector<QString> r;
  for (const QString& id : lista) {
    if (r.size() >= maxRoda) break;
    if (idValido(id)) r.push_back(id);
  }
  return r;
}

// A list without one valid id changes neither memory nor store, so the wheel cannot be emptied
// this way. Memory is set before the store is touched, so a failing write still leaves the new
// wheel in use for this run.
QCoro::Task<> Emotes::gravarRoda(std::vector<QString> lista) {
  std::vector<QString> nova = _filtrar(lista);
  if (nova.empty()) co_return;
  _roda = nova;
  try {
    // Without a preferences store the change lasts only as long as the process.
    if (Preferencias* p = Preferencias::doProcesso()) {
      Json j = Json::array();
      for (const QString& id : nova) j.push_back(id.toStdString());
      p->gravar(QLatin1String(chaveRoda), QString::fromStdString(j.dump()));
    }
  } catch (...) {
    // The wheel in memory stays valid; the store is tried again on the next change.
  }
  co_return;
}

// Replaces the wheel in memory only when the store yields at least one valid id; a missing key,
// broken text or a list of unknown ids leaves the current wheel. The result is the wheel in force
// afterwards, whichever way that went.
QCoro::Task<std::vector<QString>> Emotes::carregarRoda() {
  try {
    if (Preferencias* p = Preferencias::doProcesso())
      if (const std::optional<QString> t = p->texto(QLatin1String(chaveRoda))) {
        // With exceptions turned off, malformed text parses to a discarded value, which fails the
        // array test below instead of throwing.
        const Json j = Json::parse(t->toStdString(), nullptr, false);
        if (j.is_array()) {
          std::vector<QString> lista;
          // Entries that are not strings are skipped, because reading them as strings would throw
          // and lose the valid ones too.
          for (const Json& e : j)
            if (e.is_string()) lista.push_back(QString::fromStdString(e.get<std::string>()));
          std::vector<QString> nova = _filtrar(lista);
          if (!nova.empty()) _roda = std::move(nova);
        }
      }
  } catch (...) {
  }
  std::vector<QString> r = _roda;
  co_return r;
}

// ---- Figures ----

namespace {

const QColor kTinta(0x0B, 0x1C, 0x26);
const QColor kAzul(0x5A, 0xB8, 0xFF);
constexpr double kPi = std::numbers::pi;

// Degrees of Qt's arc convention (counter-clockwise) for an angle measured clockwise (y down).
double graus(double radianos) { return -radianos * 180.0 / kPi; }

// One emote figure: a teardrop creature in units of the rectangle's shorter side.
class EcoCodigo {
public:
  // The unit is the shorter side and the origin sits 6 % of it below the centre, leaving room
  // above the head. A 100 × 60 rectangle gives a unit of 60 and an origin 3.6 below the centre. An
  // opacity that is not finite becomes 0, which makes `desenhar` draw nothing.
  EcoCodigo(pintura::Canvas& c, const QRectF& ret, double opacidade)
      : _c(c), _s(std::min(ret.width(), ret.height())), _o(ret.center() + QPointF(0, 0.06 * _s)),
        _op(std::clamp(std::isfinite(opacidade) ? opacidade : 0.0, 0.0, 1.0)) {}

  double s() const { return _s; }
  QPointF o() const { return _o; }
  // Turns figure units into canvas coordinates, y growing downwards. The shape helpers expect
  // positions already converted by this or by `d`.
  QPointF p(double x, double y) const { return _o + QPointF(x * _s, y * _s); }
  // Each paint multiplies its own alpha by the figure's opacity, so a part at 0.30 in a figure at
  // 0.5 is drawn at 0.15.
  pintura::Tinta tinta(const QColor& cor, double alfa = 1) const { return pintura::Tinta::deCor(cor, alfa * _op); }
  pintura::Tinta traco(const QColor& cor, double largura, double alfa = 1) const {
    return pintura::Tinta::deCor(cor, alfa * _op).traco(largura * _s, Qt::RoundCap, Qt::RoundJoin);
  }

  void desenhar(const QString& id);

  void corpo(const QColor& cor = tema::cor(tema::cores::acento));
  void olhos(const QString& tipo = QStringLiteral("normal"));
  void boca(const QString& tipo);
  // In these four `r` is in canvas units, so callers multiply by `_s` themselves; `disco` and
  // `elipse` take figure units and scale inside. Mixing the two gives shapes that are far too
  // large or too small.
  void _estrela(QPointF c, double r);
  void _coracao(QPointF c, double r);
  void _gota(QPointF c, double r);
  void _chama(QPointF c, double r);

private:
  void disco(QPointF c, double r, const QColor& cor, double alfa = 1) { _c.circulo(c, r * _s, tinta(cor, alfa)); }
  void elipse(QPointF c, double w, double h, const pintura::Tinta& t) {
    _c.oval(QRectF(c.x() - w * _s / 2, c.y() - h * _s / 2, w * _s, h * _s), t);
  }
  // Offset in figure units from a point that is already in canvas coordinates.
  QPointF d(QPointF base, double x, double y) const { return base + QPointF(x * _s, y * _s); }
  // Half of an ellipse w × h at c, from `inicio` sweeping `varredura` (radians, clockwise).
  QPainterPath arco(QPointF c, double w, double h, double inicio, double varredura) const {
    const QRectF r(c.x() - w * _s / 2, c.y() - h * _s / 2, w * _s, h * _s);
    QPainterPath q;
    // Moving to the start of the arc first matters: `arcTo` joins the current point to the arc
    // with a line, which would otherwise come from the canvas origin. Start 0 with sweep π runs
    // from the right end through the bottom, the lower half; start π with sweep π gives the upper
    // half.
    q.arcMoveTo(r, graus(inicio));
    q.arcTo(r, graus(inicio), graus(varredura));
    return q;
  }
  void poligono(std::initializer_list<QPointF> pontos, const pintura::Tinta& t) {
    QPainterPath q;
    bool primeiro = true;
    for (QPointF pt : pontos) {
      if (primeiro) q.moveTo(pt);
      else q.lineTo(pt);
      primeiro = false;
    }
    q.closeSubpath();
    _c.caminho(q, t);
  }
  void retArredondado(QPointF topoEsq, double w, double h, double raio, const pintura::Tinta& t) {
    _c.retanguloArredondado(QRectF(topoEsq, QSizeF(w * _s, h * _s)), raio * _s, raio * _s, t);
  }

  // The declaration order counts: `_o` is initialised from `_s`, so `_s` has to stay before it.
  pintura::Canvas& _c;
  double _s;
  QPointF _o;
  double _op;
};

// The layers go from back to front: shadow, outline, fill, then the highlights and cheeks. The
// fill covers the inner half of the 0.05 stroke, so on a side of 100 about 2.5 of the 5 units stay
// visible as the rim.
void EcoCodigo::corpo(const QColor& cor) {
  QPainterPath contorno;
  contorno.moveTo(p(0, -0.40));
  contorno.cubicTo(p(0.34, -0.12), p(0.34, 0.30), p(0, 0.32));
  contorno.cubicTo(p(-0.34, 0.30), p(-0.34, -0.12), p(0, -0.40));
  contorno.closeSubpath();
  elipse(p(0, 0.36), 0.50, 0.10, tinta(Qt::black, 0.30));
  _c.caminho(contorno, traco(kTinta, 0.05));
  _c.caminho(contorno, tinta(cor));
  // Moves each channel 45 % of the way to white: 0.2 becomes 0.2 + 0.8 × 0.45 = 0.56. The facet
  // thus follows whatever body colour was passed.
  const QColor faceta = QColor::fromRgbF(cor.redF() + (1 - cor.redF()) * 0.45, cor.greenF() + (1 - cor.greenF()) * 0.45,
                                         cor.blueF() + (1 - cor.blueF()) * 0.45);
  poligono({p(0, -0.36), p(-0.22, 0.02), p(-0.04, 0.02)}, tinta(faceta));
  disco(p(0.14, -0.12), 0.035, tema::cor(tema::cores::branco), 0.85);
  disco(p(-0.19, 0.10), 0.04, tema::cor(tema::cores::rosa), 0.55);
  disco(p(0.19, 0.10), 0.04, tema::cor(tema::cores::rosa), 0.55);
}

void EcoCodigo::olhos(const QString& tipo) {
  // `v` is the side, -1 left and 1 right; multiplying x offsets by it mirrors a shape about the
  // middle of the face.
  for (int v : {-1, 1}) {
    const QPointF e = p(0.11 * v, -0.02);
    if (tipo == u"feliz") {
      _c.caminho(arco(d(e, 0, 0.02), 0.10, 0.08, kPi, kPi), traco(kTinta, 0.03));
    } else if (tipo == u"fechado") {
      _c.linha(d(e, -0.045, 0), d(e, 0.045, 0), traco(kTinta, 0.03));
    } else if (tipo == u"bravo") {
      disco(e, 0.035, kTinta);
      _c.linha(d(e, -0.06 * v, -0.09), d(e, 0.05 * v, -0.05), traco(kTinta, 0.03));
    } else if (tipo == u"grande") {
      disco(e, 0.06, tema::cor(tema::cores::branco));
      _c.circulo(e, 0.06 * _s, traco(kTinta, 0.02));
      disco(e, 0.025, kTinta);
    } else if (tipo == u"estrela") {
      _estrela(e, 0.065 * _s);
    } else if (tipo == u"coracao") {
      _coracao(e, 0.06 * _s);
    } else if (tipo == u"rindo") {
      QPainterPath q;
      q.moveTo(d(e, -0.045 * v, -0.035));
      q.lineTo(d(e, 0.04 * v, 0));
      q.lineTo(d(e, -0.045 * v, 0.035));
      _c.caminho(q, traco(kTinta, 0.028));
    } else {
      // Any other type, "normal" included, ends here, so a figure always has eyes.
      elipse(e, 0.06, 0.08, tinta(kTinta));
      disco(d(e, -0.012, -0.018), 0.012, tema::cor(tema::cores::branco));
    }
  }
}

// Unlike the eyes there is no fallback: a type not listed here draws no mouth.
void EcoCodigo::boca(const QString& tipo) {
  const QPointF m = p(0, 0.12);
  if (tipo == u"sorriso") {
    // The lower half of the ellipse curves up at the ends; "triste" uses the upper half, which
    // turns the same shape over.
    _c.caminho(arco(d(m, 0, -0.02), 0.14, 0.09, 0, kPi), traco(kTinta, 0.028));
  } else if (tipo == u"aberta") {
    QPainterPath q;
    q.moveTo(d(m, -0.08, -0.03));
    q.quadTo(d(m, 0, 0.12), d(m, 0.08, -0.03));
    q.closeSubpath();
    _c.caminho(q, tinta(kTinta));
    disco(d(m, 0, 0.03), 0.025, tema::cor(tema::cores::rosa));
  } else if (tipo == u"triste") {
    _c.caminho(arco(d(m, 0, 0.03), 0.12, 0.08, kPi, kPi), traco(kTinta, 0.028));
  } else if (tipo == u"o") {
    elipse(m, 0.07, 0.09, tinta(kTinta));
  } else if (tipo == u"reta") {
    _c.linha(d(m, -0.05, 0), d(m, 0.05, 0), traco(kTinta, 0.028));
  } else if (tipo == u"onda") {
    QPainterPath q;
    // Two curves that meet at `m`, the first bent upwards and the second downwards, make one
    // continuous wave.
    q.moveTo(d(m, -0.06, 0));
    q.quadTo(d(m, -0.03, -0.03), m);
    q.quadTo(d(m, 0.03, 0.03), d(m, 0.06, 0));
    _c.caminho(q, traco(kTinta, 0.026));
  }
}

void EcoCodigo::_estrela(QPointF c, double r) {
  QPainterPath q;
  // Ten corners 36° apart, starting straight up because of the -π/2. Even ones lie at `r`, odd
  // ones at 0.45 `r`, which makes the five points and the notches between them.
  for (int k = 0; k < 10; ++k) {
    const double a = k * kPi / 5 - kPi / 2;
    const double dist = k % 2 == 0 ? r : 0.45 * r;
    const QPointF pt = c + QPointF(std::cos(a) * dist, std::sin(a) * dist);
    if (k == 0) q.moveTo(pt);
    else q.lineTo(pt);
  }
  q.closeSubpath();
  _c.caminho(q, tinta(tema::cor(tema::cores::ouro)));
}

void EcoCodigo::_coracao(QPointF c, double r) {
  QPainterPath q;
  // Starts and ends at the lower tip, `r` below `c`; the two halves mirror each other and meet in
  // the notch half of `r` above it.
  q.moveTo(c + QPointF(0, r));
  q.cubicTo(c + QPointF(-1.6 * r, -0.2 * r), c + QPointF(-0.7 * r, -1.4 * r), c + QPointF(0, -0.5 * r));
  q.cubicTo(c + QPointF(0.7 * r, -1.4 * r), c + QPointF(1.6 * r, -0.2 * r), c + QPointF(0, r));
  q.closeSubpath();
  _c.caminho(q, tinta(tema::cor(tema::cores::rosa)));
}

void EcoCodigo::_gota(QPointF c, double r) {
  QPainterPath q;
  // The drop is not centred on `c`: it reaches 1.6 `r` up and `r` down.
  q.moveTo(c + QPointF(0, -1.6 * r));
  q.quadTo(c + QPointF(1.2 * r, 0), c + QPointF(0, r));
  q.quadTo(c + QPointF(-1.2 * r, 0), c + QPointF(0, -1.6 * r));
  q.closeSubpath();
  _c.caminho(q, tinta(kAzul));
}

void EcoCodigo::_chama(QPointF c, double r) {
  // The same outline twice, red at full size and then gold at 55 % on top. Both are scaled about
  // `c`, which lies at the base, so the flames share their foot and only the tips differ.
  for (const auto& [k, cor] :
       {std::pair{1.0, tema::cor(tema::cores::vermelhoInimigo)}, std::pair{0.55, tema::cor(tema::cores::ouro)}}) {
    const double rk = r * k;
    QPainterPath q;
    q.moveTo(c + QPointF(0, -rk));
    q.quadTo(c + QPointF(0.45 * rk, -0.35 * rk), c + QPointF(0.28 * rk, 0));
    q.quadTo(c + QPointF(0, 0.12 * rk), c + QPointF(-0.28 * rk, 0));
    q.quadTo(c + QPointF(-0.45 * rk, -0.35 * rk), c + QPointF(0, -rk));
    q.closeSubpath();
    _c.caminho(q, tinta(cor));
  }
}

// Draws nothing for zero opacity or an unusable size; `!(_s > 0)` is written so that NaN is
// refused too. Within each figure later calls cover earlier ones, so the order of the calls is
// part of the drawing.
void EcoCodigo::desenhar(const QString& id) {
  if (_op <= 0 || !(_s > 0) || !std::isfinite(_s)) return;
  const QString feliz = QStringLiteral("feliz"), sorriso = QStringLiteral("sorriso");
  if (id == u"oi") {
    corpo();
    olhos(feliz);
    boca(sorriso);
    const QPointF h = p(0.34, -0.10);
    disco(h, 0.07, tema::cor(tema::cores::acento));
    _c.circulo(h, 0.07 * _s, traco(kTinta, 0.03));
    // `arco` takes full widths, hence twice the radius. The sweep runs from about -69° to -17°,
    // which places both strokes to the upper right of the hand.
    for (double raio : {0.12, 0.17})
      _c.caminho(arco(h, 2 * raio, 2 * raio, -1.2, 0.9), traco(QColor(0xAA, 0xFF, 0xF4), 0.025));
  } else if (id == u"gg") {
    corpo();
    olhos(feliz);
    boca(sorriso);
    for (int v : {-1, 1})
      for (int j = 0; j < 4; ++j) {
        // Angles are measured from straight down (π/2) and open out to each side: 0.5, 0.82, 1.14
        // and 1.46 rad, about 29° to 84°. With y downwards, `v` = 1 gives the left branch.
        const double b = (0.5 + 0.32 * j) * v + kPi / 2;
        const QPointF c = p(0, 0.02) + QPointF(0.43 * _s * std::cos(b), 0.43 * _s * std::sin(b));
        // The leaf is drawn around a moved and turned origin. The state has to be restored after
        // each one, or the next leaf would add its shift and turn to this one's.
        _c.salvar();
        _c.transladar(c.x(), c.y());
        _c.girar(b + 0.9 * v);
        elipse(QPointF(0, 0), 0.10, 0.05, tinta(tema::cor(tema::cores::ouro)));
        _c.restaurar();
      }
  } else if (id == u"rir") {
    corpo();
    olhos(QStringLiteral("rindo"));
    boca(QStringLiteral("aberta"));
    _gota(p(-0.30, -0.02), 0.035 * _s);
    _gota(p(0.30, -0.02), 0.035 * _s);
  } else if (id == u"choro") {
    corpo(QColor(0x6F, 0xD3, 0xE6));
    olhos(QStringLiteral("fechado"));
    boca(QStringLiteral("triste"));
    for (int v : {-1, 1}) _c.linha(p(0.11 * v, 0.02), p(0.13 * v, 0.30), traco(kAzul, 0.04));
  } else if (id == u"bravo") {
    corpo(QColor(0xFF, 0x8A, 0x7A));
    olhos(QStringLiteral("bravo"));
    boca(QStringLiteral("triste"));
    for (int v : {-1, 1}) {
      disco(p(0.30 * v, -0.36), 0.05, tema::cor(tema::cores::branco), 0.80);
      disco(p(0.38 * v, -0.30), 0.035, tema::cor(tema::cores::branco), 0.65);
    }
  } else if (id == u"coracao") {
    corpo();
    olhos(QStringLiteral("coracao"));
    boca(sorriso);
    _coracao(p(0.30, -0.34), 0.07 * _s);
    _coracao(p(-0.32, -0.26), 0.045 * _s);
  } else if (id == u"joinha") {
    corpo();
    olhos(feliz);
    boca(sorriso);
    const QPointF f = p(0.32, 0.04);
    const QPointF canto = d(f, -0.08, -0.07);
    retArredondado(canto, 0.16, 0.14, 0.04, tinta(tema::cor(tema::cores::ouro)));
    retArredondado(d(f, -0.03, -0.20), 0.07, 0.16, 0.035, tinta(tema::cor(tema::cores::ouro)));
    // The outline of the fist comes last, because the thumb overlaps the top 0.03 of the fist and
    // would cover it.
    retArredondado(canto, 0.16, 0.14, 0.04, traco(kTinta, 0.02));
  } else if (id == u"susto") {
    corpo(QColor(0x9F, 0xF0, 0xE6));
    olhos(QStringLiteral("grande"));
    boca(QStringLiteral("o"));
    retArredondado(p(0.32, -0.42), 0.06, 0.20, 0.03, tinta(tema::cor(tema::cores::ouro)));
    disco(p(0.35, -0.13), 0.035, tema::cor(tema::cores::ouro));
  } else if (id == u"dormindo") {
    corpo(QColor(0x7F, 0xC9, 0xD6));
    olhos(QStringLiteral("fechado"));
    boca(QStringLiteral("o"));
    // Two zigzags of four points, the farther one at 70 % in both size and stroke width.
    for (const auto& [c, k] : {std::pair{p(0.22, -0.34), 1.0}, std::pair{p(0.34, -0.46), 0.7}}) {
      const double h = 0.05 * k;
      QPainterPath q;
      q.moveTo(d(c, -h, -h));
      q.lineTo(d(c, h, -h));
      q.lineTo(d(c, -h, h));
      q.lineTo(d(c, h, h));
      _c.caminho(q, traco(tema::cor(tema::cores::branco), 0.025 * k));
    }
  } else if (id == u"estrela") {
    corpo();
    olhos(QStringLiteral("estrela"));
    boca(QStringLiteral("aberta"));
    _estrela(p(-0.32, -0.32), 0.06 * _s);
    _estrela(p(0.33, -0.22), 0.045 * _s);
  } else if (id == u"pensando") {
    corpo();
    olhos(QStringLiteral("normal"));
    boca(QStringLiteral("onda"));
    disco(p(0.24, -0.30), 0.03, tema::cor(tema::cores::branco), 0.85);
    disco(p(0.32, -0.40), 0.045, tema::cor(tema::cores::branco), 0.85);
    elipse(p(0.36, -0.52), 0.20, 0.12, tinta(tema::cor(tema::cores::branco), 0.90));
  } else if (id == u"vitoria") {
    corpo();
    olhos(feliz);
    boca(QStringLiteral("aberta"));
    const QPointF c = p(0, -0.42);
    poligono({d(c, -0.14, 0.06), d(c, -0.16, -0.08), d(c, -0.07, -0.01), d(c, 0, -0.12), d(c, 0.07, -0.01),
              d(c, 0.16, -0.08), d(c, 0.14, 0.06)},
             tinta(tema::cor(tema::cores::ouro)));
  } else if (id == u"pipoca") {
    corpo();
    olhos(QStringLiteral("normal"));
    boca(sorriso);
    const QPointF a = p(0.14, 0.02);
    _c.retangulo(QRectF(a, QSizeF(0.24 * _s, 0.28 * _s)), tinta(tema::cor(tema::cores::branco)));
    // Stripes 0.04 wide at a step of 0.08 split the 0.24 box into six equal bands, red first and
    // white last.
    for (int i = 0; i < 3; ++i)
      _c.retangulo(QRectF(d(a, 0.08 * i, 0), QSizeF(0.04 * _s, 0.28 * _s)), tinta(tema::cor(tema::cores::vermelhoInimigo)));
    for (int i = 0; i < 4; ++i) disco(d(a, 0.03 + 0.06 * i, -0.02), 0.04, QColor(0xFF, 0xF3, 0xC4));
  } else if (id == u"desculpa") {
    corpo();
    olhos(feliz);
    boca(QStringLiteral("onda"));
    _gota(p(0.27, -0.24), 0.04 * _s);
  } else if (id == u"fogo") {
    // Drawn before the body, which hides its foot. The tip reaches y = -0.26 - 0.36 = -0.62, above
    // the head at -0.40.
    _chama(p(0, -0.26), 0.36 * _s);
    corpo();
    olhos(QStringLiteral("bravo"));
    boca(sorriso);
  } else if (id == u"cristal") {
    corpo();
    olhos(QStringLiteral("estrela"));
    boca(sorriso);
    const QPointF g = p(0.33, -0.06);
    poligono({d(g, 0, -0.18), d(g, 0.08, 0), d(g, 0, 0.08), d(g, -0.08, 0)}, tinta(tema::cor(tema::cores::rosa)));
    disco(d(g, -0.02, -0.06), 0.02, tema::cor(tema::cores::branco));
  } else {
    // An id without a figure of its own still gets a plain, darker creature rather than an empty
    // space.
    corpo(QColor(0x0F, 0x7F, 0x86));
    olhos(QStringLiteral("normal"));
    boca(sorriso);
  }
}

}  // namespace

void emotes_partida::desenharFigura(pintura::Canvas& c, const QString& id, const QRectF& ret, double opacidade) {
  EcoCodigo(c, ret, opacidade).desenhar(id);
}

// The picture is stretched to `ret`. An unknown id, art that is not available yet and a null image
// all fall through to the vector figure, so callers need not wait for a load.
void emotes_partida::desenharEmote(pintura::Canvas& c, const QString& id, const QRectF& ret, double opacidade) {
  const QString caminho = Emotes::arte(id);
  if (!caminho.isEmpty())
    if (const std::optional<QImage> img = ArtePartida::img(caminho); img && !img->isNull()) {
      pintura::Tinta t = pintura::Tinta::deCor(Qt::white, std::clamp(opacidade, 0.0, 1.0));
      t.amostragem = pintura::Amostragem::media;
      c.imagem(*img, ret, t);
      return;
    }
  desenharFigura(c, id, ret, opacidade);
}

namespace {

// The emotes of `estado` above the heroes that `heroiDoSlot` finds alive (nullptr: none).
template <typename Achar>
void pintarSobreHerois(pintura::Canvas& c, EstadoCliente& estado, double dp, Achar heroiDoSlot) {
  // Painting also does the clean-up: entries older than 2 s of the state's clock are erased here,
  // before the scale is checked, so they go even when `dp` is unusable. A slot without a living
  // hero is skipped but keeps its entry until it expires.
  if (estado.emotes.empty()) return;
  const double agora = estado.relogio;
  std::erase_if(estado.emotes, [agora](const auto& e) { return agora - e.second.second > 2; });
  if (!std::isfinite(dp) || dp <= 0) return;
  for (const auto& [slot, emote] : estado.emotes) {
    const UnidadeR* heroi = heroiDoSlot(slot);
    if (!heroi) continue;
    const double idade = agora - emote.second;
    // Grows in over 0.18 s with a cubic ease-out and fades over the last 0.3 s. At age 0.09 `t` is
    // 0.5 and `e` 0.875, so the side is 74 × 0.95 = 70.3 `dp`, up from 44.4 at the start; at age
    // 1.85 the opacity is 0.5. An age below zero clamps to the starting size at full opacity.
    const double t = std::clamp(idade / 0.18, 0.0, 1.0);
    const double e = 1 - std::pow(1 - t, 3);
    const double a = std::clamp((2 - idade) / 0.3, 0.0, 1.0);
    const double lado = 74 * dp * (0.6 + 0.4 * e);
    // The 148.8 is in the hero's own coordinates and does not follow `dp`; the other two offsets
    // do, and the last lifts the emote while it grows.
    const QPointF centro(heroi->x, heroi->y - 148.8 - 38 * dp - 10 * dp * e);
    c.circulo(centro, 0.58 * lado, pintura::Tinta::deCor(tema::cor(tema::cores::placaHud), 0.8 * a));
    const QColor anel = heroi->time == 1 ? tema::cor(tema::cores::rosa) : tema::cor(tema::cores::acento);
    c.circulo(centro, 0.58 * lado, pintura::Tinta::deCor(anel, 0.9 * a).traco(2.5 * dp));
    emotes_partida::desenharEmote(c, emote.first, QRectF(centro.x() - lado / 2, centro.y() - lado / 2, lado, lado), a);
  }
}

// Several units may carry the same slot number; only a living hero counts, so the emote vanishes
// at once when its hero dies.
bool mostraEmote(const UnidadeR& u, int slot) { return u.heroi() && u.slot() == slot && u.vida > 0; }

}  // namespace

// The map is walked in ascending id, so the lowest id wins when two heroes match. The pointer
// handed back refers into `unidades` and is used only during this call.
void emotes_partida::pintarEmotes(pintura::Canvas& c, EstadoCliente& estado, const std::map<int, UnidadeR>& unidades,
                                  double dp) {
  pintarSobreHerois(c, estado, dp, [&](int slot) -> const UnidadeR* {
    for (const auto& [id, u] : unidades)
      if (mostraEmote(u, slot)) return &u;
    return nullptr;
  });
}

// Copies the units into an ordered map to get the same choice of the lowest id; of two units with
// one id the first stays. The copying is skipped when there is no emote to draw.
void emotes_partida::pintarEmotes(pintura::Canvas& c, EstadoCliente& estado, const std::vector<UnidadeR>& unidades,
                                  double dp) {
  std::map<int, UnidadeR> porId;
  if (!estado.emotes.empty())
    for (const UnidadeR& u : unidades) porId.emplace(u.id, u);
  pintarEmotes(c, estado, porId, dp);
}

void emotes_partida::pintarEmotes(pintura::Canvas& c, EstadoCliente& estado,
                                  const std::unordered_map<int, const UnidadeR*>& porId, double dp) {
  // The lowest id first when two units claim one slot, as over the ordered map.
  pintarSobreHerois(c, estado, dp, [&](int slot) -> const UnidadeR* {
    // The order of a hash map is unspecified, so the lowest id has to be searched for; returning
    // the first match could make an emote jump between two units. Null entries are passed over.
    const UnidadeR* achado = nullptr;
    for (const auto& [id, u] : porId)
      if (u && mostraEmote(*u, slot) && (!achado || u->id < achado->id)) achado = u;
    return achado;
  });
}

// ---- EmoteVisual ----

EmoteVisual::EmoteVisual(QString id, double lado, bool esmaecido, QWidget* pai)
    : QWidget(pai), _id(std::move(id)), _lado(lado), _esmaecido(esmaecido) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Rounds up so the art is not cut: 48.2 gives 49 pixels. A side that is not finite becomes 0,
  // and 4096 is the upper limit.
  const int l = static_cast<int>(std::ceil(std::clamp(std::isfinite(lado) ? lado : 0.0, 0.0, 4096.0)));
  setFixedSize(l, l);
  _carregar();
}

// The early return spares a repaint and a load when nothing changed. Otherwise the repaint is
// asked for at once, as the figure or an available picture can be drawn without waiting.
void EmoteVisual::definir(QString id, bool esmaecido) {
  if (id == _id && esmaecido == _esmaecido) return;
  _id = std::move(id);
  _esmaecido = esmaecido;
  _carregar();
  update();
}

QSize EmoteVisual::sizeHint() const { return size(); }

void EmoteVisual::_carregar() {
  const QString caminho = Emotes::arte(_id);
  if (caminho.isEmpty() || ArtePartida::img(caminho)) return;
  QPointer<EmoteVisual> eu(this);
  // The coroutine takes its data as parameters, not captures: parameters are copied into its
  // frame, while captures would die with the temporary lambda at the first suspension. The
  // `QPointer` tells afterwards whether the widget still exists.
  [](QPointer<EmoteVisual> eu, QString caminho) -> QCoro::Task<> {
    std::optional<QImage> img;
    try {
      img = co_await ArtePartida::carregar(caminho);
    } catch (...) {
    }
    // The id may have changed during the load. That does no harm, since painting looks up the
    // current id; a late result only causes one extra repaint. After a failed load the figure
    // simply stays.
    if (eu && img) eu->update();
  }(eu, caminho);
}

void EmoteVisual::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  pintura::CanvasRaster c(p);
  emotes_partida::desenharEmote(c, _id, QRectF(rect()), opacidade());
}

// ---- BotaoEmotes ----

namespace {

// The open wheel: a transparent layer over the whole screen that closes on a tap outside the
// bubbles; each bubble is a child that sends its emote.
class RodaEmotes final : public QWidget {
public:
  explicit RodaEmotes(std::function<void()> fechar, QWidget* pai) : QWidget(pai), _fechar(std::move(fechar)) {
    setObjectName(QStringLiteral("emotes_roda"));
    setAttribute(Qt::WA_TranslucentBackground);
  }

protected:
  // Only presses that no bubble took arrive here. Accepting the event keeps it from going on to
  // the match screen below.
  void mousePressEvent(QMouseEvent* e) override {
    e->accept();
    if (_fechar) _fechar();  // the layer is deleted later, never inside this handler
  }

private:
  std::function<void()> _fechar;
};

class BolhaEmote final : public QWidget {
public:
  BolhaEmote(const QString& id, std::function<void()> aoTocar, QWidget* pai) : QWidget(pai), _aoTocar(std::move(aoTocar)) {
    setObjectName(QStringLiteral("emote_") + id);
    setAccessibleName(id);
    setFixedSize(58, 58);
    setCursor(Qt::PointingHandCursor);
    // 48 pixels placed at 5 are centred in the 58 of the bubble. The picture lets the mouse
    // through, so that a press on it reaches the bubble.
    auto* v = new EmoteVisual(id, 48, false, this);
    v->move(5, 5);
    v->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(tema::cor(tema::cores::placaHud, 230 / 255.0));
    p.setPen(QPen(tema::cor(tema::cores::acento), 2));
    // Inset by 1, half of the pen's width, so that the ring is not clipped at the widget's edge.
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Without this the press could pass to the layer behind, whose handler closes the wheel.
    e->accept();
    if (_aoTocar) _aoTocar();
  }

private:
  std::function<void()> _aoTocar;
};

}  // namespace

BotaoEmotes::BotaoEmotes(EstadoCliente& estado, std::function<void(const Json&)> enviar, bool online, QString rotulo,
                         double opacidade, QWidget* anfitriao)
    : QObject(anfitriao), _estado(estado), _enviar(std::move(enviar)), _online(online), _rotulo(std::move(rotulo)),
      _opacidade(opacidade), _anfitriao(anfitriao) {
  // The stored wheel is read once per button; the next HUD tick shows it.
  [](QPointer<BotaoEmotes>) -> QCoro::Task<> { co_await Emotes::carregarRoda(); }(QPointer<BotaoEmotes>(this));
}

// The open layer is a child of the host, not of this button, so it would stay on the screen if it
// were not closed here.
BotaoEmotes::~BotaoEmotes() { fechar(); }

// Describes the button for the HUD, 48 × 48 around `centro`, and remembers that box: `_abrir`
// places the wheel around it, so this has to run before a tap can open anything. The first emote
// of the wheel serves as the icon.
ElementoHud BotaoEmotes::elemento(QPointF centro) {
  ElementoHud e;
  e.chave = QStringLiteral("hud_emotes");
  e.ret = QRectF(centro - QPointF(24, 24), QSizeF(48, 48));
  _caixa = e.ret;
  e.nome = _rotulo;
  e.dica = _rotulo;
  e.opacidade = std::clamp(std::isfinite(_opacidade) ? _opacidade : 1.0, 0.0, 1.0);
  const std::vector<QString> roda = Emotes::roda();
  const QString primeiro = roda.empty() ? QStringLiteral("oi") : roda.front();
  const QString caminho = Emotes::arte(primeiro);
  // Runs again on each call while the art is missing, so a failed load is retried; the error
  // itself is swallowed and the figure is shown meanwhile.
  if (!caminho.isEmpty() && !ArtePartida::img(caminho))
    [](QString c) -> QCoro::Task<> {
      try {
        co_await ArtePartida::carregar(c);
      } catch (...) {
      }
    }(caminho);
  const std::optional<QImage> arte = caminho.isEmpty() ? std::nullopt : ArtePartida::img(caminho);
  // Changes with the first emote and with its picture: the second part is 0 until the art is there
  // and its cache key afterwards.
  e.assinatura = QStringLiteral("emote %1 %2").arg(primeiro).arg(arte ? arte->cacheKey() : 0);
  // Captures the id by value, so the painter needs neither the button nor the wheel to exist
  // still. A changed wheel shows once `elemento` is called again.
  e.pintar = [primeiro](QPainter& p, const QRectF& r) {
    const QRectF circulo(r.center() - QPointF(18, 18), QSizeF(36, 36));
    p.setBrush(tema::cor(tema::cores::placaHud, 220 / 255.0));
    p.setPen(QPen(tema::cor(tema::cores::ouro), 2));
    p.drawEllipse(circulo.adjusted(1, 1, -1, -1));
    pintura::CanvasRaster c(p);
    emotes_partida::desenharEmote(c, primeiro, QRectF(r.center() - QPointF(14, 14), QSizeF(28, 28)), 1);
  };
  QPointer<BotaoEmotes> eu(this);
  e.toque = [eu](QPointF) {
    if (eu) eu->tocar();
  };
  return e;
}

void BotaoEmotes::tocar() {
  if (_roda) {
    fechar();
    return;
  }
  _abrir();
}

// Can be called repeatedly. The layer disappears at once but is deleted later, because the call
// often comes from a mouse handler of the layer or of one of its bubbles, which must still exist
// when that handler returns.
void BotaoEmotes::fechar() {
  if (!_roda) return;
  QWidget* r = _roda;
  _roda = nullptr;
  r->hide();
  r->deleteLater();
}

void BotaoEmotes::_abrir() {
  if (_roda) {
    fechar();
    return;
  }
  // `_caixa` is taken to be in the host's coordinates, as the layer covers the host from its
  // origin.
  if (!_caixa || !_anfitriao) return;
  const QPointF c = _caixa->center();
  const double w = _anfitriao->width(), h = _anfitriao->height();
  const std::vector<QString> roda = Emotes::roda();
  const int n = static_cast<int>(roda.size());
  // The arc opens towards the roomier side: a button in the right half gets base π, pointing left.
  // The reversed direction keeps the first emote at the top on both sides.
  const bool direita = c.x() > w / 2;
  const double base = direita ? std::numbers::pi : 0.0;
  const double dir = direita ? -1 : 1;
  QPointer<BotaoEmotes> eu(this);
  auto* camada = new RodaEmotes([eu] {
    if (eu) eu->fechar();
  }, _anfitriao);
  camada->setGeometry(_anfitriao->rect());
  for (int i = 0; i < n; ++i) {
    // Steps of 5π/26, about 34.6°, spread evenly around the base. Four emotes lie at about -52°,
    // -17°, 17° and 52°, on a circle of radius 96.
    const double angulo = base + (i - (n - 1) / 2.0) * 5 * std::numbers::pi / 26 * dir;
    const QPointF centro = c + 96 * QPointF(std::cos(angulo), std::sin(angulo));
    // 29 is half a bubble, and 62 is the bubble plus a margin of 4. The inner `max` keeps the
    // upper bound from falling below the lower one, which `std::clamp` does not allow: a host 50
    // wide gives 4 and 4, not 4 and -12.
    const double x = std::clamp(centro.x() - 29, 4.0, std::max(4.0, w - 62));
    const double y = std::clamp(centro.y() - 29, 4.0, std::max(4.0, h - 62));
    const QString id = roda[static_cast<std::size_t>(i)];
    auto* bolha = new BolhaEmote(id, [eu, id] {
      if (eu) eu->mandar(id);
    }, camada);
    bolha->move(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  }
  _roda = camada;
  // Shown only after the bubbles were added, since children added to a visible widget stay hidden
  // until shown themselves.
  camada->show();
  camada->raise();
}

// The wheel closes even when the emote is then dropped. `id` refers to the copy held by the
// bubble's callback and stays valid after `fechar`, because the bubble is deleted later and not
// there.
void BotaoEmotes::mandar(const QString& id) {
  fechar();
  const double agora = _estado.relogio;
  // At most one emote every 3 s of the state's clock; a press before that is dropped silently and
  // does not restart the wait.
  if (agora - _ultimo < 3) return;
  _ultimo = agora;
  // Online the emote is only sent and nothing is written to the state here. Offline it is entered
  // under the player's own slot with the current time, replacing an earlier one, and
  // `pintarEmotes` picks it up from there.
  if (_online) {
    if (_enviar) _enviar({{"t", "emote"}, {"id", id.toStdString()}});
  } else {
    _estado.emotes[_estado.slot] = {id, agora};
  }
}
