// The effect layer of the world painter: which records are worth drawing (a view cull), the
// anchoring of unit-anchored kinds under the 48/95 scale, the effect strips and the sprite-based
// combat effects ("vfx", "cura", "eq") with the item activation ("it"). The procedural bodies
// live in mundo_pintor_efeitos_mundo.cpp (world-space kinds) and mundo_pintor_efeitos_unidade.cpp
// (unit-anchored kinds). Nothing is kept between frames: every frame is drawn from the client
// state's effect list and the clock.
#include "src/partida/mundo/mundo_pintor.hpp"

#include "dados/itens.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/mundo_pintor_efeitos.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

using pintura::Canvas;
using pintura::Tinta;
using namespace mundo_pintor::efeitos;

namespace {

bool finito(double v) { return std::isfinite(v); }

// Values no drawing can use: a size below 0 or anything not finite.
bool utilizavel(const EfeitoVisual& e) {
  // Rejects NaN and infinities before any size test, since every comparison with NaN is false.
  // Negative start times, durations and directions pass; only the four sizes below must not be
  // negative.
  for (double v : {e.inicio, e.duracao, e.x, e.y, e.x2, e.y2, e.raio, e.dx, e.dy, e.velocidade, e.alcance, e.largura})
    if (!finito(v)) return false;
  return e.raio >= 0 && e.alcance >= 0 && e.largura >= 0 && e.velocidade >= 0;
}

// Half-open: the left and top edges count as inside, the right and bottom ones do not, unlike
// QRectF::contains.
bool contem(const QRectF& r, double x, double y) {
  return x >= r.left() && x < r.right() && y >= r.top() && y < r.bottom();
}

// The unit whose position decides the record's visibility, for the kinds anchored on one.
std::optional<int> unidadeDeVisibilidade(const EfeitoVisual& e) {
  // Wider than the anchor choice in unidadeAncora: kinds such as "vfx" or "g" are culled by their
  // target's position although their bodies are not scaled around it.
  const QString& k = e.tipo;
  if (k == u"u" || k == u"s") return idOrigem(e);
  static constexpr std::array<std::u16string_view, 15> kPorAlvo{u"vfx", u"cura", u"eq", u"it", u"sp", u"e", u"h", u"nv",
                                                                u"R",   u"r",    u"T",  u"d",  u"+",  u"g", u"abate_meu"};
  for (std::u16string_view t : kPorAlvo)
    if (k == QStringView(t)) return idAlvo(e);
  return std::nullopt;
}

// Returns a borrowed pointer, null when the id is not in this frame's map; callers must test it.
const UnidadeR* achar(const UnidadesPorId& porId, int id) {
  const auto it = porId.find(id);
  return it == porId.end() ? nullptr : it->second;
}

// The unit the body of a procedural kind is anchored on (none for world-space kinds and "abate").
std::optional<int> unidadeAncora(const EfeitoVisual& e) {
  const QString& k = e.tipo;
  if (k == u"u" || k == u"s") return idOrigem(e);
  if (k == u"sp" || k == u"e" || k == u"h" || k == u"nv" || k == u"R" || k == u"r" || k == u"T") return idAlvo(e);
  return std::nullopt;
}

// These kinds go to _efeitoMundo and are drawn without the anchored scale.
bool mundial(const QString& k) {
  return k == u"p" || k == u"b" || k == u"o" || k == u"c" || k == u"i" || k == u"sl" || k == u"g";
}

// The colour of an item activation by item id.
QRgb corItem(std::string_view id) {
  // Unlisted ids, including the empty one _efeitoItem uses for a bad index, fall through to gold.
  if (id == "lamina_eclipse") return 0xFFB48CFF;
  if (id == "brasa_viva") return 0xFFFF8A3D;
  if (id == "couraca_cardos") return 0xFF8FE36B;
  if (id == "egide_crepusculo") return 0xFFD7A6FF;
  if (id == "botas_relampago") return 0xFF7FD4FF;
  if (id == "coroa_colheita") return 0xFFFFD36B;
  return tema::cores::ouro;
}

}  // namespace

int MundoPintor::_nivelEfeitos() const {
  // The lower of the chosen level and the limit wins: ef 2 with limit 1 gives 1, and a negative
  // value becomes 0.
  return std::clamp(std::min(estado.controles.ef, estado.controles.limiteEfeitos), 0, 2);
}

bool MundoPintor::_efeitoVisivel(const EfeitoVisual& e, const UnidadesPorId& porId, const QRectF& amplo, double t) const {
  if (!e.vivo || !utilizavel(e)) return false;
  // A found unit settles the answer on its position alone. When it is missing, control falls
  // through to the tests by kind, and kinds without one there count as visible.
  if (const std::optional<int> id = unidadeDeVisibilidade(e))
    if (const UnidadeR* u = achar(porId, *id)) return contem(amplo, u->x, u->y);
  const QString& k = e.tipo;
  const auto quadrado = [&](double x, double y, double m) { return sobrepoe(amplo, caixa({x, y}, m, m)); };
  if (k == u"b") {
    const UnidadeR* a = achar(porId, idAutor(e));
    const UnidadeR* b = achar(porId, idAlvo(e));
    // With either end unknown there is no box to test, so the record is kept and the body decides.
    if (!a || !b) return true;
    const QRectF r = QRectF(QPointF(std::min(a->x, b->x), std::min(a->y, b->y)),
                            QPointF(std::max(a->x, b->x), std::max(a->y, b->y)))
                         .adjusted(-150, -150, 150, 150);
    return sobrepoe(amplo, r);
  }
  if (k == u"p") {
    // The projectile's current ground point.
    const double s = std::min(e.alcance, e.velocidade * (t - e.inicio));
    // Travel stops at the range and never runs backwards: with velocidade 600 and alcance 900, an
    // elapsed 0.5 gives 300, 2 gives 900, and a time before the start gives 0. A non-finite
    // product also becomes 0.
    const double viagem = std::isfinite(s) ? std::max(s, 0.0) : 0.0;
    return quadrado(e.x + e.dx * viagem, e.y + e.dy * viagem, std::max(4 * e.largura, 200.0));
  }
  // The floor of 300 keeps small effects from vanishing while their glow may still reach into
  // view; raio 300 gives 450.
  if (k == u"o" || k == u"a" || k == u"z" || k == u"c" || k == u"abate")
    return quadrado(e.x, e.y, std::max({1.5 * e.raio, e.alcance, 300.0}));
  if (k == u"i" || k == u"sl") {
    // Min and max order the corners, so the box is valid whichever way the segment runs; 300 is
    // added on each side.
    const QRectF r = QRectF(QPointF(std::min(e.x, e.x2), std::min(e.y, e.y2)), QPointF(std::max(e.x, e.x2), std::max(e.y, e.y2)))
                         .adjusted(-300, -300, 300, 300);
    return sobrepoe(amplo, r);
  }
  return true;
}

// Chooses the fixed point of the scaling, then leaves the drawing to _efeitoCorpo. "abate" uses
// the record's own position, so it needs no living unit. A missing unit leaves no anchor, and the
// body then finds no unit either and draws nothing.
void MundoPintor::_efeito(Canvas& c, const EfeitoVisual& e, const UnidadesPorId& porId, double t) {
  std::optional<QPointF> ancora;
  if (e.tipo == u"abate") {
    ancora = QPointF(e.x, e.y);
  } else if (const std::optional<int> id = unidadeAncora(e)) {
    if (const UnidadeR* u = achar(porId, *id)) ancora = QPointF(u->x, u->y);
  }
  if (!ancora) {
    _efeitoCorpo(c, e, porId, t);
    return;
  }
  // Translate to the anchor, scale, translate back: one matrix.
  const double s = kEscalaAncorada;
  c.salvar();
  // Maps x to s * x + (1 - s) * anchor, which leaves the anchor in place. At 48/95, a point 95
  // units to its right lands 48 units to its right, and line widths shrink by the same factor.
  c.concatenar(QTransform(s, 0, 0, s, ancora->x() * (1 - s), ancora->y() * (1 - s)));
  _efeitoCorpo(c, e, porId, t);
  c.restaurar();
}

void MundoPintor::_efeitoCorpo(Canvas& c, const EfeitoVisual& e, const UnidadesPorId& porId, double t) {
  const double p = progresso(e, t);
  if (mundial(e.tipo)) {
    _efeitoMundo(c, e, porId, t, p);
    return;
  }
  if (e.tipo == u"abate") {
    _efeitoUnidade(c, e, nullptr, t, p);
    return;
  }
  // The sprite kinds "vfx", "cura", "eq" and "it" have no anchor here and stop at the next test;
  // _efeitoCombate draws them.
  const std::optional<int> id = unidadeAncora(e);
  if (!id) return;  // any other kind draws nothing
  if (const UnidadeR* u = achar(porId, *id)) _efeitoUnidade(c, e, u, t, p);
}

// Draws one frame of a six-frame strip, or returns false so the caller can paint a simple shape
// instead. pivoY is the share of the square above centro: with size 100 and 0.72, the square's
// middle moves up 22 units, while 0.5 leaves it on the point.
bool MundoPintor::_faixa(Canvas& c, const QString& nome, QPointF centro, double tamanho, double k, double alfa,
                         double pivoY, std::optional<int> quadro) {
  if (qualidade <= 0 || _nivelEfeitos() <= 0) return false;
  if (!std::isfinite(tamanho) || tamanho <= 0) return false;
  // An explicit quadro overrides k. Otherwise k = 0.5 gives frame 3, a non-finite k gives 0, and k
  // = 1 gives 6, which the clamp brings back to 5.
  const double f = quadro ? *quadro : std::floor(6 * (std::isfinite(k) ? k : 0));
  const int q = static_cast<int>(std::clamp(f, 0.0, 5.0));
  // The strip helper centres the square on its point: move the point to the square's middle.
  return _vfx(c, nome, QPointF(centro.x(), centro.y() - pivoY * tamanho + tamanho / 2), tamanho, q, alfa);
}

void MundoPintor::_efeitoCombate(Canvas& c, const EfeitoVisual& e, const UnidadesPorId& porId, double t) {
  const UnidadeR* u = achar(porId, idAlvo(e));
  if (!u) return;
  const double h = _alturaDe(*u);
  const QPointF corpo(u->x, u->y - 0.5 * h);
  const double p = progresso(e, t, 0.999);
  const QString& k = e.tipo;
  if (k == u"vfx") {
    const bool magico = sub(e) == 1;
    const QString nome = magico ? QStringLiteral("impacto_magico") : QStringLiteral("impacto_verdadeiro");
    if (_faixa(c, nome, corpo, std::max(1.15 * h, 90.0), p)) return;
    // Fallback ring: from p = 0 to 1 the radius grows from 0.3 h to 0.7 h while the opacity falls
    // from 0.6 to 0.
    circulo(c, corpo, h * (0.4 * p + 0.3),
              Tinta::deCor(magico ? cor(0xFFB48CFF) : tema::cor(tema::cores::branco), 0.6 * (1 - p)).traco(6 * _dp()));
  } else if (k == u"cura") {
    // Placed on the unit's base point, not mid-body, hence the pivot of 0.72 that keeps most of
    // the square above the ground.
    if (_faixa(c, QStringLiteral("cura"), {u->x, u->y}, std::max(1.3 * h, 100.0), p, 1, 0.72)) return;
    circulo(c, corpo, 0.5 * h, cheio(cor(tema::cores::verde), 0.3 * (1 - p)));
  } else if (k == u"eq") {
    // The result is ignored: without the strip this kind shows nothing.
    _faixa(c, QStringLiteral("escudo_quebra"), corpo, std::max(1.4 * h, 110.0), p);
  } else if (k == u"it") {
    _efeitoItem(c, e, *u, p, h);
  }
}

void MundoPintor::_efeitoItem(Canvas& c, const EfeitoVisual& e, const UnidadeR& u, double p, double h) {
  const double f = 1 - p, dp = _dp();
  const int i = sub(e);
  // An index outside the item table yields an empty id, which gives the gold colour and no icon
  // instead of a read past the end.
  const std::string_view id = i >= 0 && i < static_cast<int>(itens::tabelaItens.size())
                                  ? itens::tabelaItens[static_cast<std::size_t>(i)].id
                                  : std::string_view();
  const QColor C = cor(corItem(id));

  const QPointF A(u.x, u.y - 0.45 * h);
  // The ring widens from 0.35 h to 0.9 h as its stroke thins from 6.5 to 1.5 screen pixels.
  circulo(c, A, (0.55 * p + 0.35) * h, Tinta::deCor(C, 0.85 * f).traco(5 * f * dp + 1.5 * dp));

  if (id == "botas_relampago") {
    const Tinta raio = traco(C, f, 2.4 * dp);
    for (int b = 0; b < 3; ++b) {
      // Depends on the start time, not on p, so the three bolts hold their places during one
      // activation and differ between activations.
      const double th = 2.1 * b + 5 * e.inicio;
      QPointF ponto(u.x + 0.2 * h * std::cos(th), u.y - 0.1 * h);
      // _trilha is a shared scratch path: clear it before building, and draw it before the next
      // use.
      _trilha.clear();
      _trilha.moveTo(ponto);
      for (const QPointF d : {QPointF(10, -14), QPointF(-8, 0), QPointF(10, -16)}) {
        ponto += d * dp;
        _trilha.lineTo(ponto);
      }
      tracar(c, _trilha, raio);
    }
  }
  // Passes the frame explicitly and 0 as k; the clamp in _faixa covers p = 1.
  if (id == "egide_crepusculo")
    _faixa(c, QStringLiteral("escudo_ativo"), A, 1.4 * h, 0, f, 0.5, static_cast<int>(std::floor(6 * p)));

  // The icon rises 26 screen pixels over the effect.
  const double S = 26 * dp * (p < 0.15 ? 0.6 + 0.4 * p / 0.15 : 1);
  // S starts at 60% and reaches full size at p = 0.15; halfway there, at 0.075, it is 80%.
  const QPointF I(u.x, u.y - 1.25 * h - 26 * dp * p);
  // Opaque up to p = 0.7, then a linear fade: 0.5 at p = 0.85.
  const double a = p < 0.7 ? 1 : (1 - p) / 0.3;
  circulo(c, I, 0.62 * S, cheio(tema::cor(tema::cores::preto), 0.7 * a));
  if (!id.empty()) {
    // The size is passed because a string_view need not end in a null character.
    const QString caminho = ArtePartida::iconeItem(QString::fromLatin1(id.data(), static_cast<qsizetype>(id.size())));
    if (const std::optional<QImage> img = ArtePartida::img(caminho); img && !img->isNull()) {
      const QRectF quadrado = caixa(I, S / 2, S / 2);
      _trilha.clear();
      _trilha.addEllipse(quadrado);
      // The round clip must end before the final ring, whose radius of 0.62 S lies outside the
      // icon's S / 2. Without loaded art, the dark disc and the ring still appear.
      c.salvar();
      c.recortar(_trilha);
      Tinta t = Tinta::deCor(tema::cor(tema::cores::branco), a);
      t.amostragem = pintura::Amostragem::baixa;
      c.imagem(*img, quadrado, t);
      c.restaurar();
    }
  }
  circulo(c, I, 0.62 * S, Tinta::deCor(C, a).traco(1.8 * dp));
}
