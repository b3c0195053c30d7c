// The unit layer: contact shadows, the hero ring, the body from the animation atlas (with its
// fallbacks to other atlases, the single sprite poses and the procedural body), motion, tints,
// overlays (core glow, stun stars, shield bubble, empowerment glow), the glow image and the
// effect-strip frame helper.
#include "src/partida/mundo/mundo_pintor.hpp"

#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/mundo_pintor_decor.hpp"
#include "src/partida/mundo/mundo_pintor_efeitos.hpp"
#include "src/partida/mundo/sentinela_icone.hpp"
#include "ui/kit/tema.hpp"
#include "ui/pintura/desenho.hpp"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <numbers>

using pintura::Canvas;
using pintura::FiltroCor;
using pintura::Tinta;

namespace {

constexpr double kPi = std::numbers::pi;
using tema::cores::ouro;
// How long a body stays drawn after death, counted on the age of its animation. Past 1200 ms
// `_unidade` skips the unit altogether; structures are exempt and stay on the map as dead ones.
constexpr int kMorteVisivelMs = 1200;

QColor cor(QRgb c, double alfa = 1) {
  QColor k = QColor::fromRgba(c);
  k.setAlphaF(k.alphaF() * alfa);
  return k;
}

// These three types keep their place when dead, use other default pivots and do not bob while
// moving.
bool estrutura(int tipo) { return tipo == 4 || tipo == 5 || tipo == 11; }

// The position in the list is the unit's animation number, so the order is fixed: "s3" sits at 7,
// after "death". Numbers outside 0..7 take the nearest end.
const char* nomeAnimacao(int a) {
  static const char* nomes[] = {"idle", "walk", "attack", "s1", "s2", "ult", "death", "s3"};
  return nomes[std::clamp(a, 0, 7)];
}

// The atlases tried after a hero's own one, in order.
std::vector<const char*> recuosAtlas(const QString& nome) {
  // An ability falls back to another gesture first and to standing still last. "idle" and unknown
  // names have no fallback, so the caller goes on to the single sprite.
  if (nome == u"s3") return {"s2", "attack", "idle"};
  if (nome == u"s1" || nome == u"s2" || nome == u"ult") return {"attack", "idle"};
  if (nome == u"walk" || nome == u"attack" || nome == u"death") return {"idle"};
  return {};
}

// The `%` operator keeps the sign of its left side, which would give a negative frame column. Here
// -1 modulo 6 becomes (-1 + 6) % 6 = 5.
long long moduloNaoNegativo(long long v, long long m) { return ((v % m) + m) % m; }

// An index outside the hero table is drawn as the first or last hero; the table must hold at least
// one entry.
const HeroiDef& defHeroi(const UnidadeR& u) {
  const int i = std::clamp(u.heroiIdx(), 0, static_cast<int>(herois::tabelaHerois.size()) - 1);
  return herois::tabelaHerois[static_cast<std::size_t>(i)];
}

// Red, green and blue each become 0.3 × (R + G + B), so white ends at 0.9 grey, and the alpha
// drops to 0.7. The static is built on first use and shared by every dead body.
const std::shared_ptr<const FiltroCor>& filtroCinza() {
  static const auto f = std::make_shared<const FiltroCor>(FiltroCor::matrizCor(
      {0.3f, 0.3f, 0.3f, 0, 0, 0.3f, 0.3f, 0.3f, 0, 0, 0.3f, 0.3f, 0.3f, 0, 0, 0, 0, 0, 0.7f, 0}));
  return f;
}
// One shared instance, so units drawn with bit 0x4 in the same frame all point at the same filter
// object. The tint colour carries alpha 0x55, a third.
const std::shared_ptr<const FiltroCor>& filtroAtordoado() {
  static const auto f = std::make_shared<const FiltroCor>(FiltroCor::tingir(QColor::fromRgba(0x55FFE066)));
  return f;
}
const std::shared_ptr<const FiltroCor>& filtroPreso() {
  static const auto f = std::make_shared<const FiltroCor>(FiltroCor::tingir(QColor::fromRgba(0x5577FF99)));
  return f;
}

// Contact shadows and hero rings are the same few ovals for every unit of a kind: on an
// immediate canvas each is rasterised once per zoom and copied onto whole device pixels (the
// cached scenery pieces do the same), instead of filling a large antialiased shape per unit.
struct OvaisUnidade {
  SpritesCena imagens;
  // The recorded oval for each key of `chaveOval`; `imagens` is asked for its picture under the
  // same key, so both are emptied together.
  std::unordered_map<quint64, std::shared_ptr<const pintura::Desenho>> figuras;
  quint64 quadro = 0;  // the frame (MundoPintor::quadroDoProcesso) the images were last settled for
};

// A single instance for the process, whichever painter draws; `_esquecerOvais` resets it.
OvaisUnidade& ovais() {
  static OvaisUnidade o;
  return o;
}

// Mixes the raw bits of the rectangle and paint into one number. The rectangle is relative to the
// unit, so position stays out of the key and all units of one size share an entry. Sizes that
// differ only in the last bit count as different ovals.
quint64 chaveOval(const QRectF& r, const Tinta& t) {
  const auto bits = [](double v) {
    quint64 b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  quint64 h = 1469598103934665603ULL;
  const auto juntar = [&h](quint64 v) { h = (h ^ v) * 1099511628211ULL; };
  juntar(bits(r.left()));
  juntar(bits(r.top()));
  juntar(bits(r.width()));
  juntar(bits(r.height()));
  juntar(t.cor.rgba());
  // The stroke width counts only for outlines; a filled oval adds 0, so an unused width cannot
  // split its entry.
  juntar(t.contorno ? bits(t.largura) : 0);
  return h;
}

// The oval r (relative to the unit at p) in paint t.
void ovalDaUnidade(Canvas& c, quint64 quadro, QPointF p, const QRectF& r, const Tinta& t) {
  // The key covers only geometry, colour and stroke, so a paint with blur, gradient, texture,
  // filter or special blending would collide with a plain one. Those go straight to the canvas, as
  // does a canvas that reports no scale.
  if (!SpritesCena::escalaDe(c) || t.desfoque || t.gradiente || t.textura || t.filtro ||
      t.composicao != pintura::Composicao::normal) {
    c.oval(r.translated(p), t);
    return;
  }
  OvaisUnidade& o = ovais();
  // Only the first oval of a frame prepares the image cache; the others of that frame find the
  // number already equal.
  if (o.quadro != quadro) {
    o.imagens.comecarQuadro(c);
    o.quadro = quadro;
  }
  const quint64 chave = chaveOval(r, t);
  // The lookup inserts an empty entry when the key is new, and `figura` refers into the map.
  // Clearing the map below destroys that entry, so the code must return at once and not touch
  // `figura` again.
  std::shared_ptr<const pintura::Desenho>& figura = o.figuras[chave];
  if (!figura) {
    // The new entry is already counted, so 256 ovals are kept and the 257th empties everything.
    // The repeated call then finds a map of one entry and cannot recurse further.
    if (o.figuras.size() > 256) {  // a stray stream of sizes: start over rather than grow
      o.figuras.clear();
      o.imagens = SpritesCena();
      o.imagens.comecarQuadro(c);
      return ovalDaUnidade(c, quadro, p, r, t);
    }
    pintura::CanvasGravador g;
    g.oval(r, t);
    figura = g.terminar();
  }
  // The figure is recorded around the origin, so the canvas moves to the unit first. The plain
  // oval drawn when no cached picture can be used relies on the same shift.
  c.salvar();
  c.transladar(p.x(), p.y());
  if (!o.imagens.desenhar(c, chave, figura, 1)) c.oval(r, t);
  c.restaurar();
}

}  // namespace

void MundoPintor::_esquecerOvais() { ovais() = OvaisUnidade(); }

// Paints one unit from the ground up: shadows, ring, body, overlays. Besides drawing, it updates
// `escudoVisto` and may append to `estado.efeitos`, so a call is not free of side effects. Types
// 13 and 10 return early and get no overlays.
void MundoPintor::_unidade(Canvas& c, const UnidadeR& u, bool meu, double t) {
  const bool morto = u.vida <= 0;
  const bool estr = estrutura(u.tipo);
  if (morto && !estr && u.idadeAnimacao() > kMorteVisivelMs) return;
  const double dp = _dp();
  const double A = _alturaDe(u);
  const double r = Porte::sombra(u.tipo);
  const bool parado = _parado();
  // Levels above 2 look like 2 here. Level 0 draws no shadow, level 1 the outer one, level 2 adds
  // the darker core and smoother sampling of the body.
  const int nivel = std::min(qualidade, 2);

  // The rectangle is centred on the unit's ground point: with r = 20 it is 46 wide and 19 high,
  // from 23 left to 23 right of it.
  if (nivel >= 1)
    ovalDaUnidade(c, quadroDoProcesso, {u.x, u.y}, QRectF(-1.15 * r, -0.475 * r, 2.3 * r, 0.95 * r), _sombraContato());
  if (nivel >= 2)
    ovalDaUnidade(c, quadroDoProcesso, {u.x, u.y}, QRectF(-0.75 * r, -0.29 * r, 1.5 * r, 0.58 * r), _sombraMiolo());

  if (u.tipo == 0) {
    const QColor k = meu ? cor(ouro, 0.85) : cor(estado.corTimeAcessivel(u.time), 0.85);
    ovalDaUnidade(c, quadroDoProcesso, {u.x, u.y}, QRectF(-1.25 * r, -0.525 * r, 2.5 * r, 1.05 * r),
                  Tinta::deCor(k).traco((meu ? 2.2 : 1.6) * dp));
  }

  // Bit 0x10 fades a unit only when its team equals `estado.time`. The value reaches the body
  // through the sprite paint's alpha.
  const double opacidade = u.time == estado.time && u.bit(0x10) ? 0.6 : 1.0;

  // Drawn wholly by code: a post from 40 to 2 above the ground point and a six-sided plate above
  // it, filled first and then outlined so the line stays on top.
  if (u.tipo == 13) {
    const Tinta corpo = Tinta::deCor(cor(0xFF513D68));
    c.retangulo(QRectF(u.x - 6, u.y - 21 - 19, 12, 38), corpo);
    QPainterPath escudo;
    const double pts[6][2] = {{0, -97}, {36, -73}, {29, -38}, {0, -20}, {-29, -38}, {-36, -73}};
    escudo.moveTo(u.x + pts[0][0], u.y + pts[0][1]);
    for (int i = 1; i < 6; ++i) escudo.lineTo(u.x + pts[i][0], u.y + pts[i][1]);
    escudo.closeSubpath();
    c.caminho(escudo, corpo);
    const Tinta linha = Tinta::deCor(cor(0xFFFFC57B)).traco(4);
    c.caminho(escudo, linha);
    c.circulo({u.x, u.y - 53}, 15, linha);
    c.circulo({u.x, u.y - 53}, 4, Tinta::deCor(cor(0xFFFFC57B)));
    return;
  }
  if (u.tipo == 10) {
    const QPointF centro(u.x, u.y - 30);
    // The radius swings between 34 × 0.85 + 16 = 44.9 and 34 × 1.15 + 16 = 55.1.
    _brilho(c, centro, cor(0xFFFF9C3F, 0.5), 34 * (1 + 0.15 * std::sin(5 * t)) + 16);
    c.circulo(centro, 16, Tinta::deCor(cor(0xFFFFE0B0)));
    return;
  }

  // 1. Single sprite and the pivot key.
  const bool heroi = u.tipo == 0;
  const bool r205 = estado.regras205();
  const QString nome = QString::fromLatin1(nomeAnimacao(u.animacao()));
  QString caminhoSprite, chave, pasta, idHeroi;
  int variante = 0;
  if (heroi) {
    idHeroi = QString::fromUtf8(defHeroi(u).id.data(), static_cast<qsizetype>(defHeroi(u).id.size()));
    QString pose = QStringLiteral("parado");
    // Bit 0x2 wins over the walking bits. Walking alternates two poses on the parity of floor(6t):
    // t = 0.2 gives 1 and "andar2", t = 0.4 gives 2 and "andar1".
    if (u.bit(0x2)) pose = QStringLiteral("ataque");
    else if (u.bit(0x1) || u.bit(0x100))
      pose = static_cast<long long>(std::floor(6 * t)) % 2 != 0 ? QStringLiteral("andar2") : QStringLiteral("andar1");
    caminhoSprite = ArtePartida::sprite(idHeroi, u.skin(), pose);
    pasta = ArtePartida::pastaHeroi(idHeroi, u.skin());
    chave = pasta;
  } else {
    variante = u.extras.empty() ? 0 : u.extras[0];
    if (u.tipo == 8 && !r205) variante = -1;
    caminhoSprite = ArtePartida::unidade(u.tipo, u.time, variante);
    // The pivot key is the sprite's path without its extension; for a hero it is the folder,
    // shared by all of its atlases.
    chave = caminhoSprite.endsWith(QStringLiteral(".png")) ? caminhoSprite.chopped(4) : caminhoSprite;
  }

  // 2-4. The atlas, its fallbacks, then the sprite.
  std::optional<QImage> atlas;
  // Remembers which animation was really found. Pivot, walking motion and death squash below
  // depend on the picture drawn, not on the one asked for in `nome`.
  QString desenhada = nome;
  if (heroi) {
    atlas = ArtePartida::img(ArtePartida::atlasHeroi(idHeroi, u.skin(), nome));
    if (!atlas && nome != u"idle")
      for (const char* outra : recuosAtlas(nome)) {
        atlas = ArtePartida::img(pasta + QStringLiteral("/anim_") + QLatin1String(outra) + QStringLiteral(".webp"));
        if (atlas) {
          desenhada = QString::fromLatin1(outra);
          break;
        }
      }
  } else if (!(u.tipo == 8 && r205)) {
    // Other units have no chain of fallback atlases: a miss goes straight to the single sprite.
    // Type 8 under `regras205` does not look for an atlas at all.
    atlas = ArtePartida::img(ArtePartida::atlasUnidade(u.tipo, u.time, variante, nome));
  }
  // `atlas` is kept apart from `imagem` because its presence later decides between cutting a cell
  // and using the whole picture. QImage shares its pixels, so this copy is cheap.
  std::optional<QImage> imagem = atlas;
  if (!imagem) imagem = ArtePartida::img(caminhoSprite);

  if (!imagem || imagem->isNull()) {
    _unidadeCodigo(c, u, morto, A);
  } else {
    const QImage& img = *imagem;
    const bool noAtlas = atlas.has_value();
    // 5-7. Frame, source and pivot.
    const int a = std::clamp(u.animacao(), 0, 7);
    int frame = 0;
    // Idle and walk loop over six frames; 0.37 × id shifts the phase so that a group does not move
    // in step. Idle, t = 1, id 10: floor(6 + 3.7) = 9, frame 3.
    if (a == 0 || a == 1) {
      const double taxa = a == 0 ? 6 : 12;
      frame = static_cast<int>(moduloNaoNegativo(static_cast<long long>(std::floor(taxa * t + 0.37 * u.id)), 6));
    } else {
      // Other animations play once over their duration and hold the last frame: age 250 of 600
      // gives floor(2.5) = frame 2, and any age past the end gives 5. The minimum of 1 avoids a
      // division by zero.
      const double dur = std::max(1, u.duracaoAnimacao());
      frame = std::clamp(static_cast<int>(std::floor(6 * u.idadeVisual() / dur)), 0, 5);
    }
    const int dir = std::clamp(u.direcao8(), 0, 7);
    QRectF origem(0, 0, img.width(), img.height());
    // `pe` is the share of the picture's height above the ground point, `corpo` the share the body
    // fills. These defaults serve single sprites; an atlas reads its own per direction.
    double pe = estr ? 0.9 : 0.95, corpo = estr ? 0.97 : 0.9;
    if (noAtlas) {
      // Cells are square, six to a row, with one row per direction. In an atlas 768 wide a cell is
      // 128, so frame 2 of direction 3 starts at (256, 384).
      const double celula = img.width() / 6.0;
      origem = QRectF(frame * celula, dir * celula, celula, celula);
      std::tie(pe, corpo) = ArtePartida::pivo(chave, desenhada, dir);
    }
    // 8. Motion.
    const bool andandoComoParado = heroi && nome == u"walk" && desenhada == u"idle" && noAtlas;
    double h = 1;
    if (heroi && !parado && !morto) {
      // A slow breathing of 2.2 % when idle, and one swell of up to 3.5 % that peaks halfway
      // through an attack. The width is derived from the height, so both grow together.
      if (a == 0) h = 1 + 0.022 * std::sin(3 * t + u.id);
      else if (a == 2)
        h = 1 + 0.035 * std::sin(kPi * std::clamp(u.idadeVisual() / std::max(1, u.duracaoAnimacao()), 0.0, 1.0));
    }
    double g = 0;
    // Negative is upwards. The absolute value makes the body hop from the ground twice per sine
    // period and never sink below it.
    if (!parado && u.bit(0x1) && (!noAtlas || andandoComoParado) && !estr) g = -0.03 * A * std::abs(std::sin(12 * t + u.id));
    double f = 0;
    const int impacto = u.impactoIdade();
    // A hit pushes the body out and back within 220 ms: zero at both ends, 0.05 × A at 110 ms.
    if (!parado && !morto && impacto < 220) f = 0.05 * A * std::sin(kPi * impacto / 220.0);
    // 9. Colour.
    Tinta& tinta = _tintaSprite();
    // The paint object is reused between units, so it is reset first; otherwise the previous
    // unit's filter would stay on this one.
    tinta = Tinta();
    tinta.cor = tema::cor(tema::cores::branco);
    tinta.cor.setAlphaF(opacidade);
    tinta.amostragem = nivel >= 2 ? pintura::Amostragem::media : pintura::Amostragem::baixa;
    // Only one filter applies, the first that matches: death, bit 0x4, bit 0x1000, then the hero's
    // slot colours. A hero therefore loses its slot colours while one of the others holds.
    if (morto) tinta.filtro = filtroCinza();
    else if (u.bit(0x4)) tinta.filtro = filtroAtordoado();
    else if (u.bit(0x1000)) tinta.filtro = filtroPreso();
    else if (heroi) {
      if (const auto m = ArtePartida::cromaDoSlot(u.slot())) {
        std::array<float, 20> mf{};
        for (std::size_t i = 0; i < 20; ++i) mf[i] = static_cast<float>((*m)[i]);
        tinta.filtro = std::make_shared<const FiltroCor>(FiltroCor::matrizCor(mf));
      }
    }
    // 10. Transform and draw.
    c.salvar();
    // Moving the origin to the ground point comes first, so that rotation, mirroring and squashing
    // below all turn around the feet. The vertical part of a push is reduced to 0.35.
    c.transladar(u.x + u.impactoDx() * f, u.y + g + 0.35 * u.impactoDy() * f);
    if (heroi && f > 0) c.girar(0.035 * u.impactoDx() * std::sin(2 * kPi * impacto / 220.0));
    if (andandoComoParado && !parado) c.girar(0.044 * std::sin(12 * t + u.id));
    // An atlas has its own rows for directions; only a single sprite is mirrored to face left, and
    // types 4 and 5 keep their side.
    if (!noAtlas && u.lado < 0 && u.tipo != 4 && u.tipo != 5) c.escalar(-1, 1);
    // Without a death picture the body is flattened to 55 % of its height. A hero showing its own
    // death atlas is left as drawn.
    if (morto && (!noAtlas || (heroi && desenhada != u"death"))) c.escalar(1, 0.55);
    // Scales the whole picture so that the body part is A high. A = 90 and corpo = 0.9 give H =
    // 100; with pe = 0.95 it reaches from 95 above the ground point to 5 below. The clamp limits
    // the enlargement from an odd pivot.
    const double H = A / std::clamp(corpo, 0.72, 1.0) * h;
    const double W = origem.width() * H / std::max(1.0, origem.height());
    c.imagem(img, origem, QRectF(-W / 2, -H * pe, W, H), tinta);
    c.restaurar();
  }

  // 11. Overlays.
  if (u.tipo == 5 && !morto)
    _brilho(c, {u.x, u.y - 0.62 * A},
            cor(u.time == 0 ? tema::cores::acento : tema::cores::rosa, 0.35 * (0.6 + 0.4 * std::sin(2.5 * t))), 0.24 * A + 30);
  if (u.bit(0x4) && !morto) {
    const Tinta estrela = Tinta::deCor(cor(ouro));
    // 2.1 radians is about a third of a turn, which spaces the three stars evenly. The orbit is
    // flattened, 0.3 × A wide and 0.08 × A high, to look like a ring around the head.
    for (int i = 0; i < 3; ++i) {
      const double ang = 2.1 * i + 5 * t;
      c.circulo({u.x + 0.3 * A * std::cos(ang), u.y - 1.08 * A + 0.08 * A * std::sin(ang)}, 3.2 * dp, estrela);
    }
  }
  const bool escudo = u.bit(0x20) && !morto;
  // Detects the moment a living unit loses its shield: the last drawing saw it, this one does not.
  // It must run before `escudoVisto` is overwritten below, which also makes the effect start only
  // once.
  if (const auto it = estado.escudoVisto.find(u.id); it != estado.escudoVisto.end() && it->second && !escudo && !morto) {
    EfeitoVisual e;
    e.tipo = QStringLiteral("eq");
    e.inicio = t;
    e.duracao = 0.5;
    e.alvo = u.id;
    e.vivo = true;
    estado.efeitos.push_back(std::move(e));
  }
  estado.escudoVisto[u.id] = escudo;
  if (escudo) {
    const QPointF centro(u.x, u.y - 0.45 * A);
    // With `parado` the bubble holds frame 2 instead of running through the strip.
    const int quadro = parado ? 2 : static_cast<int>(moduloNaoNegativo(static_cast<long long>(std::floor(8 * t)), 6));
    // `_vfx` reports false when effects are off or the strip is not available; the faint disc then
    // still shows the shield.
    if (!_vfx(c, QStringLiteral("escudo_ativo"), centro, 1.35 * A, quadro, 0.85))
      c.circulo(centro, 0.55 * A, Tinta::deCor(Qt::white, 0.12));
  }
  if (u.bit(0x800) && !heroi) _brilho(c, {u.x, u.y - 0.4 * A}, cor(tema::cores::roxo, 0.35), 0.45 * A + 12);
}

// Stand-alone shapes for a unit with no picture. `s` is the body height, and most measures are
// fractions of it, with y as the ground line.
void MundoPintor::_unidadeCodigo(Canvas& c, const UnidadeR& u, bool morto, double s) {
  const QColor time = u.time >= 2 ? cor(0xFFFF9C3F) : cor(estado.corTimeAcessivel(u.time));
  const Tinta principal = Tinta::deCor(morto ? cor(0xFF424242) : time);
  const double x = u.x, y = u.y;
  switch (u.tipo) {
    case 0: {
      const QColor k = QColor::fromRgba(defHeroi(u).cor);
      c.oval(QRectF(x - 0.18 * s, y - 0.36 * s - 0.33 * s, 0.36 * s, 0.66 * s), Tinta::deCor(k));
      const QColor brancoK = tema::cor(tema::cores::branco, k.alpha() / 255.0);
      c.circulo({x, y - 0.8 * s}, 0.14 * s, Tinta::deCor(pintura::misturarCor(k, brancoK, 0.4)));
      return;
    }
    case 4:
    case 5:
    case 11: {
      const double k = u.tipo == 4 ? 90 : u.tipo == 5 ? 140 : 105;
      QPainterPath p;
      p.moveTo(x - k / 2, y);
      p.lineTo(x - k / 3, y - 0.7 * s);
      p.lineTo(x, y - s);
      p.lineTo(x + k / 3, y - 0.7 * s);
      p.lineTo(x + k / 2, y);
      p.closeSubpath();
      c.caminho(p, Tinta::deCor(cor(morto ? 0xFF333333 : 0xFFD8DDE6)));
      c.circulo({x, y - 0.72 * s}, 0.25 * k, principal);
      return;
    }
    case 8:
      // Under `regras205` the body carries the symbol of its kind, taken from the first extra (0
      // if there is none). Otherwise it falls to the common oval at the end.
      if (estado.regras205()) {
        c.oval(QRectF(x - 0.3 * s, y - 0.85 * s, 0.6 * s, 0.85 * s), principal);
        pintarTipoSentinela(c, {x, y - 0.55 * s}, u.extras.empty() ? 0 : u.extras[0], 0.25 * s);
        return;
      }
      break;
    case 12:
      c.retanguloArredondado(QRectF(x - 0.32 * s, y - 0.8 * s, 0.64 * s, 0.8 * s), 6, 6, principal);
      c.retangulo(QRectF(x - 0.22 * s, y - s, 0.44 * s, 0.28 * s), Tinta::deCor(cor(0xFFF8E5AC)));
      // The ground ellipse is 1300 × 455 whatever the body height, and uses `time` rather than
      // `principal`, so it keeps the team colour when the body turns grey.
      c.oval(QRectF(x - 650, y - 227.5, 1300, 455), Tinta::deCor(time, 0.2).traco(3));
      return;
    default: break;
  }
  c.oval(QRectF(x - 0.25 * s, y - 0.8 * s, 0.5 * s, 0.8 * s), principal);
}

// Painted once, on first use, and in white so that `_brilho` can give it any colour through a
// filter. The alpha falls from 1 through 0.6 and 0.2 to 0 at the rim, leaving no visible edge.
const QImage& MundoPintor::_brilhoImg() {
  static const QImage img = [] {
    QImage i(64, 64, QImage::Format_ARGB32_Premultiplied);
    i.fill(Qt::transparent);
    QPainter p(&i);
    p.setRenderHint(QPainter::Antialiasing);
    pintura::CanvasRaster c(p);
    c.circulo({32, 32}, 32, Tinta::radial({32, 32}, 32,
                                          {{0.0, tema::cor(tema::cores::branco)},
                                           {0.35, tema::cor(tema::cores::branco, 153 / 255.0)},
                                           {0.7, tema::cor(tema::cores::branco, 0x33 / 255.0)},
                                           {1.0, tema::cor(tema::cores::branco, 0)}}));
    return i;
  }();
  return img;
}

void MundoPintor::_brilho(Canvas& c, QPointF centro, const QColor& k, double raio) {
  if (qualidade <= 0 || raio <= 0) return;
  // The filtered copy is baked once per colour by the filter cache; the alpha goes through the
  // paint's opacity so a pulsing glow reuses one copy. On an immediate canvas the stretched glow
  // itself is kept per on-screen size bucket and colour (a figure image) and copied unstretched.
  QColor opaca = k;
  opaca.setAlpha(255);
  Tinta t;
  t.cor = tema::cor(tema::cores::branco);
  t.cor.setAlphaF(k.alphaF());
  t.amostragem = pintura::Amostragem::baixa;
  t.filtro = std::make_shared<const FiltroCor>(FiltroCor::modular(opaca));
  const QImage& img = _brilhoImg();
  mundo_pintor::efeitos::imagem(c, img, QRectF(img.rect()), mundo_pintor::efeitos::caixa(centro, raio, raio), t);
}

// Draws one frame of a horizontal strip of six, centred on `centro`. The result says whether
// anything was drawn, so the caller can paint a substitute.
bool MundoPintor::_vfx(Canvas& c, const QString& nome, QPointF centro, double tamanho, int quadro, double alfa) {
  // The effects level: the player's setting capped by the graphics choice.
  if (qualidade <= 0 || _nivelEfeitos() <= 0) return false;
  const std::optional<QImage> img = ArtePartida::img(ArtePartida::vfx(nome));
  if (!img || img->isNull()) return false;
  const double lado = img->width() / 6.0;
  // Any frame number is accepted: 7 wraps to 1 and -1 to 5.
  const int q = static_cast<int>(moduloNaoNegativo(quadro, 6));
  Tinta t;
  t.cor = tema::cor(tema::cores::branco);
  t.cor.setAlphaF(std::clamp(alfa, 0.0, 1.0));
  t.amostragem = pintura::Amostragem::media;
  // The source height is limited to the picture's own, so a strip lower than its cell width is not
  // read past its bottom edge.
  c.imagem(*img, QRectF(q * lado, 0, lado, std::min<double>(lado, img->height())),
           QRectF(centro.x() - tamanho / 2, centro.y() - tamanho / 2, tamanho, tamanho), t);
  return true;
}
