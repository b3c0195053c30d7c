// The scenery lookup, the recording of an arena's ground and bush pictures and the late fields
// of `CenaArena`. The tiles, the placeholder, the warm-up and the minimap image are in
// mundo_pintor_ladrilhos.cpp.
#include "src/partida/mundo/mundo_pintor_cena.hpp"

#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/base_desenhada.hpp"
#include "ui/kit/tema.hpp"
#include "ui/pintura/semente.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

using pintura::Tinta;
using pintura::misturarCor;

namespace {

constexpr double kPi = std::numbers::pi;
using tema::cores::branco;
using tema::cores::preto;

// Round caps and joins keep a wide stroke free of notches where a path bends, and close its ends
// with a half circle.
Tinta tracoRedondo(Tinta t, double largura) { return t.traco(largura, Qt::RoundCap, Qt::RoundJoin); }

// The x where a river runs: the mean x of its points (every point of the river of the unvaried
// three-lane arena has x = 3600; a varied arena moves the river and its decks with it).
double linhaTravessia(const Caminho& rio) {
  double soma = 0;
  for (const V2& p : rio.pontos) soma += p.x;
  // An empty river gives 0 here instead of dividing 0 by 0.
  return rio.pontos.empty() ? 0 : soma / static_cast<double>(rio.pontos.size());
}

// Looks for each stretch of a "rota" path that passes from one side of the river's x to the other,
// and lays one deck with two railings and their posts there. The half width h reaches 40 past the
// water on either side: a river 400 wide gives h = 240.
void decksDoRio(pintura::Canvas& g, const ArenaDef& arena, const TemaMapa& tema, const Paleta& paleta, const Caminho& rio) {
  const double X = linhaTravessia(rio);
  const double h = (rio.largura + 80) / 2;
  for (const Caminho& rota : arena.caminhos) {
    if (rota.tipo != "rota") continue;
    // The half height is 0.475 of the lane's width, while the road painted later is only 0.37 to
    // each side. For a lane 400 wide the railings run 190 from the middle and the road ends at
    // 148, so they stay visible beside it.
    const double meia = rota.largura * 0.95 / 2;
    for (size_t k = 0; k + 1 < rota.pontos.size(); ++k) {
      const V2 a = rota.pontos[k];
      const V2 b = rota.pontos[k + 1];
      // The strict comparisons also guarantee that a.x and b.x differ, which the division in the
      // next step relies on.
      if (!((a.x < X && b.x > X) || (a.x > X && b.x < X))) continue;
      // Linear interpolation along the stretch. From (3000, 1000) to (4200, 2200) with X = 3600
      // the crossing is halfway, so yc = 1600.
      const double yc = a.y + (X - a.x) / (b.x - a.x) * (b.y - a.y);
      g.retanguloArredondado(QRectF(QPointF(X - h, yc - meia), QPointF(X + h, yc + meia)), 30, 30,
                             MundoPintorChao::_tex(tema, QStringLiteral("caminho"), paleta.caminho));
      for (const double yr : {yc - meia, yc + meia}) {
        g.linha({X - h + 20, yr + 10}, {X + h - 20, yr + 10}, Tinta::deCor(QColor::fromRgba(preto), 0.45).traco(22).borrada(8));
        g.linha({X - h + 10, yr}, {X + h - 10, yr}, Tinta::deCor(QColor::fromRgba(0xFF8F9AA3)).traco(16, Qt::RoundCap));
        // Posts start 30 inside the left end and repeat every 95 units. With h = 240 they stand at
        // -210, -115, -20, 75 and 170 from X; the next, at 265, would be past the deck.
        for (double x = X - h + 30; x < X + h; x += 95) {
          g.circulo({x, yr}, 14, Tinta::deCor(QColor::fromRgba(0xFFC9D1D6)));
          g.circulo({x, yr}, 14, Tinta::deCor(paleta.brilho, 0.35).traco(4));
        }
      }
    }
  }
}

// Draws two lines along each segment, shifted by `desvio` to either side of it. The shift is the
// segment's unit direction turned by 90 degrees: a segment running along x with desvio 37 gets
// lines at y + 37 and y - 37. Segments are shifted one by one, so the lines are not joined at
// bends.
void linhasParalelas(pintura::Canvas& g, const Caminho& c, double desvio, const Tinta& t) {
  for (size_t k = 0; k + 1 < c.pontos.size(); ++k) {
    const V2 a = c.pontos[k];
    const V2 b = c.pontos[k + 1];
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    // Two coinciding points have no direction; taking (1, 0) avoids a division by zero that would
    // put NaN into the drawing.
    const double nx = len < 1e-9 ? 1 : dx / len;
    const double ny = len < 1e-9 ? 0 : dy / len;
    const QPointF o(-ny * desvio, nx * desvio);
    for (const double s : {1.0, -1.0}) g.linha(QPointF(a.x, a.y) + s * o, QPointF(b.x, b.y) + s * o, t);
  }
}

}  // namespace

CenaArena::CenaArena(ArenaDef arena_, std::shared_ptr<const TemaMapa> tema_, std::shared_ptr<const pintura::Desenho> chao_,
                     std::shared_ptr<const pintura::Desenho> arbustos_, std::vector<QRectF> limitesArbustos_,
                     std::vector<DecorArena> decor_)
    : arena(std::move(arena_)), tema(std::move(tema_)), chao(std::move(chao_)), arbustos(std::move(arbustos_)),
      limitesArbustos(std::move(limitesArbustos_)), decor(std::move(decor_)) {
  // The key is built from the members because the parameters have already been moved from. `tema`
  // must not be null here.
  _chaveK = _chave(arena, *tema);
}

// Built on the first call and kept for the scene's lifetime, so a scene that never asks for it
// does not pay for it. The returned reference is valid as long as the scene is.
CenarioVivo& CenaArena::vida() {
  if (!_vida) _vida = std::make_unique<CenarioVivo>(arena);
  return *_vida;
}

const Paleta& CenaArena::paleta() {
  if (!_paleta) _paleta = Paleta::doTema(*tema);
  return *_paleta;
}

const std::vector<QPainterPath>& CenaArena::rios() {
  // The list is created before the search, so an arena without rivers keeps an empty list and is
  // not searched again. Rivers of fewer than two points are left out, so an index here is not an
  // index into `arena.caminhos`.
  if (!_rios) {
    _rios.emplace();
    for (const Caminho& c : arena.caminhos)
      if (c.tipo == "rio" && c.pontos.size() >= 2) _rios->push_back(MundoPintorChao::_linha(c.pontos));
  }
  return *_rios;
}

const std::vector<QRectF>& CenaArena::limitesRios() {
  if (!_limitesRios) {
    _limitesRios.emplace();
    // One rectangle per entry of `rios()`, in the same order. It bounds the centre line, not the
    // river's width; the margin of 10 keeps a straight vertical river, whose own bounds have no
    // width, from giving an empty rectangle.
    for (const QPainterPath& p : rios()) _limitesRios->push_back(p.boundingRect().adjusted(-10, -10, 10, 10));
  }
  return *_limitesRios;
}

Tinta CenaArena::texturaTema(const TemaMapa& tema, const QColor& cor, double escala, OpcoesTexturaTema o) {
  // Only the alpha of `o` is passed on; the scale comes from the separate argument.
  return MundoPintorChao::_tex(tema, QStringLiteral("caminho"), cor, {.alfa = o.alfa, .escala = escala});
}

// Joins five parts with colons: the arena's drawing key, the theme, two art flags and the art's
// scale generation. The flags make a scene recorded before its art was there give way to a new
// recording once it is. `de` splits the key and reads the first, second and last parts by
// position, so a change of order here must be followed there.
QString CenaArena::_chave(const ArenaDef& arena, const TemaMapa& tema) {
  const std::optional<QString> tex = tema.textura(QStringLiteral("chao"));
  const bool chaoPronto = ArtePartida::img(tex.value_or(QString())).has_value();
  const std::vector<DecorTema>& d = tema.decor();
  // The first decor entry stands for the whole set; the others are not looked at.
  const bool decorPronto = !d.empty() && ArtePartida::img(tema.caminho(d.front().arq)).has_value();
  const auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
  return QString::fromStdString(arena.chaveDesenho()) + u':' + tema.id + u':' + b(chaoPronto) + u':' + b(decorPronto) +
         u':' + QString::number(ArtePartida::geracaoEscala());
}

std::shared_ptr<CenaArena> CenaArena::de(const ArenaDef& arena, const Mapa& mapa, const QString& temaId) {
  const QString id = QString::fromStdString(arena.id);
  std::shared_ptr<const TemaMapa> tema =
      TemasMapa::de(temaId.isEmpty() ? std::nullopt : std::optional<QString>(temaId), id);
  const QString K = _chave(arena, *tema);
  const auto achado = std::find_if(_cache.begin(), _cache.end(), [&](const auto& e) { return e.first == K; });
  if (achado != _cache.end()) return achado->second;

  // Another variation, theme or art generation of this arena will not come back: drop it. The
  // entries that differ only in the two art flags stay (the same art may be evicted and return).
  const QStringList partes = K.split(u':');
  // With a new key "a:t:true:true:3", the entry "a:t:false:false:3" stays and "a:t:true:true:2"
  // goes. Dropping an entry releases only the cache's share of the scene, so a holder of the
  // pointer can go on using it.
  std::erase_if(_cache, [&](const auto& e) {
    if (!e.first.startsWith(id)) return false;
    const QStringList p = e.first.split(u':');
    // The size test comes first because p[1] is read after it.
    const bool mesma = p.size() >= 5 && p.front() == partes.front() && p[1] == partes[1] && p.back() == partes.back();
    return !mesma;
  });
  std::shared_ptr<CenaArena> cena = _gravar(arena, mapa, std::move(tema));
  // The constructor worked out a key of its own after the recording, and the art flags may have
  // changed meanwhile. Storing K keeps the scene's key equal to the one it is cached under.
  cena->_chaveK = K;
  _cache.emplace_back(K, cena);
  return cena;
}

// Records two drawings with one recorder: first the ground, in numbered layers where each covers
// the ones before it, then the bushes. The order of the steps is therefore part of the picture.
std::shared_ptr<CenaArena> CenaArena::_gravar(const ArenaDef& arena, const Mapa& mapa, std::shared_ptr<const TemaMapa> temaPtr) {
  const TemaMapa& tema = *temaPtr;
  const Paleta paleta = Paleta::doTema(tema);
  const bool ponte = arena.id == "ponte";
  const double W = arena.largura;
  const double H = arena.altura;
  const QRectF crescido(-kMargemChao, -kMargemChao, W + 2 * kMargemChao, H + 2 * kMargemChao);

  pintura::CanvasGravador g;
  // 1. The wall or the void.
  g.retangulo(crescido, MundoPintorChao::_tex(tema, ponte ? QStringLiteral("vazio") : QStringLiteral("parede"), paleta.parede));
  if (ponte) {
    // 2. The star field.
    Sorteio s(7);
    // Each star takes four draws in a fixed order from a generator started with a constant, so the
    // field repeats at every recording. Adding or reordering draws changes all the stars after
    // that point.
    for (int i = 0; i < 900; ++i) {
      const double op = s.real() * 0.6 + 0.2;
      const double x = s.real() * (W + 2000) - 1000;
      const double y = s.real() * (H + 2000) - 1000;
      const double r = s.real() * 3 + 1;
      g.circulo({x, y}, r, Tinta::deCor(QColor::fromRgba(branco), op));
    }
  } else {
    // 3. Wall veil, forest, forest veil.
    g.retangulo(crescido, Tinta::deCor(QColor::fromRgba(preto), tema.veuParede()));
    MundoPintorChao::_mata(g, arena, mapa, tema);
    if (tema.veuMata() > 0) g.retangulo(crescido, Tinta::deCor(QColor::fromRgba(preto), tema.veuMata()));
  }
  // 4, 5. Shadows of lanes and clearings.
  for (const Caminho& c : arena.caminhos)
    g.caminho(MundoPintorChao::_linha(c.pontos),
              tracoRedondo(Tinta::deCor(QColor::fromRgba(preto), 0.5), c.largura + 70).borrada(22));
  // A radius grown by 35 matches the lanes' shadows, whose stroke is 70 wider and so also sticks
  // out 35 per side.
  for (const Clareira& k : arena.clareiras)
    g.circulo({k.x, k.y}, k.raio + 35, Tinta::deCor(QColor::fromRgba(preto), 0.5).borrada(22));
  // 6. The cliff edge.
  if (!ponte) {
    const QColor c2 = misturarCor(misturarCor(paleta.parede, paleta.borda, 0.3), QColor::fromRgba(preto), 0.3);
    const std::tuple<double, Tinta, double> camadas[] = {
        {46, Tinta::deCor(misturarCor(paleta.borda, QColor::fromRgba(branco), 0.1), 0.5), 8},
        {41, Tinta::deCor(c2), 0},
        {23, Tinta::deCor(misturarCor(c2, paleta.borda, 0.18)), -2},
    };
    // The layers go from the highest shift to the lowest, each leaving a strip of the previous one
    // showing at the upper edge: 5 units of the first and 18 of the second, before `extra` is
    // counted. Saving and restoring makes each shift start from the same origin; otherwise they
    // would add up, 46 and then 87.
    for (const auto& [acima, tinta, extra] : camadas) {
      g.salvar();
      g.transladar(0, -acima);
      MundoPintorChao::_formaAndavel(g, arena, tinta, {.extra = extra});
      g.restaurar();
    }
  }
  // 7. Edge rims.
  MundoPintorChao::_formaAndavel(g, arena, Tinta::deCor(misturarCor(paleta.borda, QColor::fromRgba(preto), 0.45), 0.95),
                                 {.extra = 26});
  MundoPintorChao::_formaAndavel(g, arena, Tinta::deCor(misturarCor(paleta.borda, QColor::fromRgba(branco), 0.25), 0.7),
                                 {.extra = 10});
  // 8. The ground.
  const Tinta texChao = MundoPintorChao::_tex(tema, QStringLiteral("chao"), paleta.chao);
  for (const Caminho& c : arena.caminhos)
    if (c.tipo != "rio") g.caminho(MundoPintorChao::_linha(c.pontos), tracoRedondo(texChao, c.largura));
  for (const Clareira& k : arena.clareiras) g.circulo({k.x, k.y}, k.raio, texChao);
  for (const auto& a : arena.areas) g.retangulo(QRectF(a[0], a[1], a[2], a[3]), texChao);
  // 9. Dirt on the trails.
  const auto [corTerra, opTerra] = tema.terra();
  for (const Caminho& c : arena.caminhos)
    if (c.tipo == "trilha")
      g.caminho(MundoPintorChao::_linha(c.pontos), tracoRedondo(Tinta::deCor(corTerra, opTerra), 0.42 * c.largura).borrada(22));
  // 10. Rivers.
  for (const Caminho& c : arena.caminhos) {
    if (c.tipo != "rio") continue;
    const QPainterPath p = MundoPintorChao::_linha(c.pontos);
    const double w = c.largura;
    // The bed is 70 wider than the water painted over it, which leaves a bank of 35 on each side.
    g.caminho(p, MundoPintorChao::_tex(tema, QStringLiteral("caminho"), paleta.caminho, {.escala = 0.55})
                     .filtrada(pintura::FiltroCor::modular(QColor::fromRgba(0xFF5D6A72)))
                     .traco(w + 70, Qt::RoundCap));
    g.caminho(p, MundoPintorChao::_tex(tema, QStringLiteral("agua"), paleta.agua).traco(w, Qt::RoundCap));
    g.caminho(p, Tinta::deCor(QColor::fromRgba(preto), 0.35).traco(w).borradaDentro(40));
    g.caminho(p, Tinta::deCor(paleta.brilho, 0.12).traco(w * 0.5).borrada(40));
    // The decks go on after this river's water and before the roads of step 11, so the road runs
    // across the deck.
    decksDoRio(g, arena, tema, paleta, c);
  }
  // 11. Roads and bridges.
  const Tinta texCaminho = MundoPintorChao::_tex(tema, QStringLiteral("caminho"), paleta.caminho);
  for (const Caminho& c : arena.caminhos) {
    if (c.tipo != "rota" && c.tipo != "ponte") continue;
    const QPainterPath p = MundoPintorChao::_linha(c.pontos);
    const double w = c.largura;
    const double r = 0.74 * w;
    g.caminho(p, tracoRedondo(Tinta::deCor(QColor::fromRgba(preto), 0.42), r + 22));
    g.caminho(p, tracoRedondo(texCaminho, r));
    // 0.37 is half of 0.74, so these lines lie exactly on the road's edges. For w = 400 the road
    // is 296 wide and the lines are 148 from its middle; a bridge's glow lies at 200, the edge of
    // the full lane.
    linhasParalelas(g, c, 0.37 * w, Tinta::deCor(paleta.borda, 0.14).traco(4));
    if (c.tipo == "ponte") linhasParalelas(g, c, 0.5 * w, Tinta::deCor(paleta.brilho, 0.35).traco(18).borrada(12));
  }
  // 12. Base glows.
  for (int t = 0; t < 2; ++t) {
    // `plataformas` must hold at least two entries, and its index is also the team number used for
    // the colour.
    const V2 b = arena.plataformas[static_cast<size_t>(t)];
    QColor cheia = Cores::time(t);
    cheia.setAlphaF(0.35f);
    QColor vazia = Cores::time(t);
    // The outer stop keeps the team's colour and drops only the alpha, so the glow fades out at
    // radius 260 without changing hue.
    vazia.setAlphaF(0);
    g.circulo({b.x, b.y}, 260, Tinta::radial({b.x, b.y}, 260, {{0.0, cheia}, {1.0, vazia}}));
  }
  // 13. Pits.
  for (const Clareira& k : arena.clareiras)
    if (k.tipo == "fosso") g.circulo({k.x, k.y}, 0.8 * k.raio, Tinta::deCor(paleta.brilho, 0.25).traco(8));
  // 14, 15. Ground details and base floors.
  MundoPintorChao::_detalhesChao(g, arena, mapa, paleta, tema);
  BaseDesenhada::chao(g, arena, tema, paleta);
  // 16, 17. Decor placement, lights and the flat decor.
  PosicaoDecor pos = MundoPintorDecor::posicionar(arena, mapa, tema);
  // Must come before `pos.borda` is moved out below, since it receives the whole of `pos`.
  MundoPintorDecor::desenharNoChao(g, pos, tema, paleta);
  // 18. The upright list, base pieces included.
  std::vector<DecorArena> decor = std::move(pos.borda);
  for (DecorArena& d : BaseDesenhada::pecas(arena, tema)) decor.push_back(std::move(d));
  // Being stable, the sort keeps pieces of equal y in the order they were added: border decor
  // before base pieces.
  std::stable_sort(decor.begin(), decor.end(), [](const DecorArena& a, const DecorArena& b) { return a.y < b.y; });
  std::shared_ptr<const pintura::Desenho> chao = g.terminar();

  // 19. Bushes.
  std::vector<QImage> imagens;
  // Art that is not available is skipped, so this list can be shorter than the theme's, or empty,
  // which selects the drawn circles below.
  for (const QString& a : tema.arbustos())
    if (std::optional<QImage> img = ArtePartida::img(a)) imagens.push_back(std::move(*img));
  std::vector<QRectF> limites;
  limites.reserve(arena.arbustos.size());
  const QColor corArbusto = tema.corArbusto();
  for (size_t i = 0; i < arena.arbustos.size(); ++i) {
    const Arbusto& b = arena.arbustos[i];
    const double x = b.x;
    const double y = b.y;
    const double r = b.raio;
    if (!imagens.empty()) {
      const QImage& img = imagens[i % imagens.size()];
      const double c = 0.95 * r;
      const double aspecto = img.width() > 0 ? static_cast<double>(img.height()) / img.width() : 1;
      // The four copies are centred up to 0.45 r sideways and 0.35 r up or down, hence twice that
      // plus one image. For r = 100 and a square image, c = 95 and the box is 185 x 165, or 193 x
      // 173 with the margin. Both branches add exactly one box per bush, so `limites` keeps the
      // bushes' indices.
      const double lw = 0.9 * r + c;
      const double lh = 0.7 * r + c * aspecto;
      limites.push_back(QRectF(x - lw / 2, y - lh / 2, lw, lh).adjusted(-4, -4, 4, 4));
      Tinta t = Tinta::deCor(QColor::fromRgba(branco));
      t.amostragem = pintura::Amostragem::media;
      for (int m = 0; m < 4; ++m) {
        const double a = m * kPi / 2 + 0.4;
        const double cx = x + std::cos(a) * 0.45 * r;
        const double cy = y + std::sin(a) * 0.35 * r;
        g.imagem(img, QRectF(cx - c / 2, cy - c * aspecto / 2, c, c * aspecto), t);
      }
    } else {
      // The outer circles reach 0.5 r + 0.55 r = 1.05 r from the middle. With the margin of 4, r =
      // 100 gives a square of side 218.
      const double lado = (1.05 * r + 4) * 2;
      limites.push_back(QRectF(x - lado / 2, y - lado / 2, lado, lado));
      for (int m = 0; m < 7; ++m) {
        const double a = m * 2 * kPi / 7;
        g.circulo({x + std::cos(a) * 0.5 * r, y + std::sin(a) * 0.4 * r}, 0.55 * r, Tinta::deCor(corArbusto, 0.9));
      }
      g.circulo({x, y}, 0.55 * r, Tinta::deCor(misturarCor(corArbusto, QColor::fromRgba(branco), 0.15)));
    }
  }
  std::shared_ptr<const pintura::Desenho> arbustos = g.terminar();
  // The theme pointer can be moved although `tema` refers to its object, because the scene now
  // owns that object.
  return std::make_shared<CenaArena>(arena, std::move(temaPtr), std::move(chao), std::move(arbustos), std::move(limites),
                                     std::move(decor));
}
