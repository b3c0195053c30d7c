// The match minimap.
#include "src/partida/mundo/minimapa.hpp"

#include "src/partida/mundo/mundo_pintor_cena.hpp"
#include "src/partida/mundo/sentinela_icone.hpp"
#include "ui/kit/tema.hpp"
#include "ui/pintura/desenho.hpp"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

using pintura::Tinta;

namespace {

QColor cor(QRgb c) { return QColor::fromRgba(c); }

// An empty list gives an empty path, so the access to the first point is guarded.
QPainterPath polilinha(const std::vector<V2>& pontos) {
  QPainterPath p;
  if (pontos.empty()) return p;
  p.moveTo(pontos[0].x, pontos[0].y);
  for (std::size_t i = 1; i < pontos.size(); ++i) p.lineTo(pontos[i].x, pontos[i].y);
  return p;
}

// Drawing key -> background picture, in insertion order.
std::vector<std::pair<std::string, std::shared_ptr<const pintura::Desenho>>>& cacheFundos() {
  static std::vector<std::pair<std::string, std::shared_ptr<const pintura::Desenho>>> c;
  return c;
}

}  // namespace

std::shared_ptr<const pintura::Desenho> MinimapaPintor::_desenharFundo(const ArenaDef& arena) {
  const QColor b = cor(arena.id == "ponte" || arena.id == "ponte_caos" ? 0xFF4B3F70
                       : arena.id == "ruina"                          ? 0xFF5A3D2A
                                                                      : 0xFF2B5A4C);
  const QColor estrada = pintura::misturarCor(b, tema::cor(tema::cores::branco), 0.25);
  pintura::CanvasGravador g;
  for (const Caminho& k : arena.caminhos) {
    // Path kinds other than river, lane and bridge take the ground colour, so they read as plain
    // floor of their own width.
    const QColor c = k.tipo == "rio" ? cor(0xFF2A5FB0) : (k.tipo == "rota" || k.tipo == "ponte") ? estrada : b;
    g.caminho(polilinha(k.pontos), Tinta::deCor(c).traco(k.largura, Qt::RoundCap, Qt::RoundJoin));
  }
  // Clearings come after the paths, so their opaque ground discs cover the strokes that run
  // through them.
  for (const Clareira& k : arena.clareiras) g.circulo({k.x, k.y}, k.raio, Tinta::deCor(b));
  return g.terminar();
}

// Finds the drawing by key; on a miss it first erases entries whose key starts with this arena's
// id, then draws and appends. The shared pointer keeps a picture alive for a caller still holding
// it after its entry is erased.
std::shared_ptr<const pintura::Desenho> MinimapaPintor::_fundo(const ArenaDef& arena) {
  auto& cache = cacheFundos();
  const std::string chave = arena.chaveDesenho();
  auto it = std::find_if(cache.begin(), cache.end(), [&](const auto& e) { return e.first == chave; });
  if (it == cache.end()) {
    std::erase_if(cache, [&](const auto& e) { return e.first.starts_with(arena.id); });
    cache.emplace_back(chave, _desenharFundo(arena));
    // The erase and the append leave `it` invalid, so the new entry is read from the back.
    return cache.back().second;
  }
  return it->second;
}

int MinimapaPintor::_fundosGuardados() { return static_cast<int>(cacheFundos().size()); }

void MinimapaPintor::pintar(QPainter& p, const QSizeF& tamanho) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const ArenaDef& arena = estado.arena;
  const QTransform& m = p.worldTransform();
  const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  // The origin in device pixels must be whole for the cached copy: an offset of 10 at a ratio of
  // 1.25 gives 12.5, which fails the test below and sends the frame down the direct path.
  const double dx = m.dx() * dpr, dy = m.dy() * dpr;
  // Rounded up so that a fractional edge still has pixels: a height of 110 at 1.25 is 137.5 and
  // gets 138 rows.
  const QSize lado(static_cast<int>(std::ceil(tamanho.width() * dpr)), static_cast<int>(std::ceil(tamanho.height() * dpr)));
  // The background only changes with the arena, its art and the box: on whole device pixels it
  // is painted once into a picture and copied.
  if (arena.largura > 0 && arena.altura > 0 && tamanho.width() > 0 && m.type() <= QTransform::TxTranslate &&
      dx == std::round(dx) && dy == std::round(dy) && lado.width() > 0 && lado.height() > 0 && lado.width() <= 2048 &&
      lado.height() <= 2048) {
    const std::shared_ptr<CenaArena> cena = CenaArena::de(arena, estado.mapa, estado.tema);
    const std::optional<QImage> mini = cena->miniatura();
    // The image's cache key makes the background repaint once the scenery's picture arrives or
    // changes, with 0 standing for no picture yet. Seventeen digits keep two different doubles
    // from printing alike.
    const QString chave = QStringLiteral("%1 %2 %3 %4 %5")
                              .arg(QString::fromStdString(arena.chaveDesenho()))
                              .arg(mini && !mini->isNull() ? mini->cacheKey() : 0)
                              .arg(tamanho.width(), 0, 'g', 17)
                              .arg(tamanho.height(), 0, 'g', 17)
                              .arg(dpr, 0, 'g', 17);
    static QString guardada;
    static QImage fundo;
    // One picture serves the whole process, so a different key overwrites it. The null test
    // retries an image whose allocation failed, although its key was already stored.
    if (chave != guardada || fundo.isNull()) {
      fundo = QImage(lado, QImage::Format_ARGB32_Premultiplied);
      fundo.fill(Qt::transparent);
      // Set before the painter opens, so that `q` draws in logical units like `p`.
      fundo.setDevicePixelRatio(dpr);
      QPainter q(&fundo);
      q.setRenderHints(p.renderHints());
      pintura::CanvasRaster c(q);
      // One factor serves both axes, so the height follows the arena's own proportions: a box 196
      // wide over an arena 5600 wide scales by 0.035.
      const double s = tamanho.width() / arena.largura;
      c.salvar();
      c.escalar(s, s);
      _pintarFundo(c);
      c.restaurar();
      guardada = chave;
    }
    p.drawImage(QPointF(0, 0), fundo);
    {
      pintura::CanvasRaster c(p);
      const double s = tamanho.width() / arena.largura;
      c.salvar();
      c.escalar(s, s);
      _pintarMarcas(c);
      c.restaurar();
    }
    p.restore();
    return;
  }
  {
    pintura::CanvasRaster c(p);
    paint(c, tamanho);
  }
  p.restore();
}

void MinimapaPintor::paint(pintura::Canvas& c, QSizeF tamanho) const {
  const ArenaDef& arena = estado.arena;
  // Written as negated comparisons so that NaN is refused along with zero and negative sizes,
  // before the division.
  if (!(arena.largura > 0) || !(arena.altura > 0) || !(tamanho.width() > 0)) return;
  const double s = tamanho.width() / arena.largura;
  c.salvar();
  c.escalar(s, s);
  _pintarFundo(c);
  _pintarMarcas(c);
  c.restaurar();
}

void MinimapaPintor::_pintarFundo(pintura::Canvas& c) const {
  const ArenaDef& arena = estado.arena;
  const std::shared_ptr<CenaArena> cena = CenaArena::de(arena, estado.mapa, estado.tema);
  if (const std::optional<QImage> mini = cena->miniatura(); mini && !mini->isNull()) {
    Tinta t;
    t.cor = tema::cor(tema::cores::branco);
    t.amostragem = pintura::Amostragem::media;
    c.imagem(*mini, QRectF(0, 0, arena.largura, arena.altura), t);
    for (const Caminho& k : arena.caminhos)
      if (k.tipo == "rota" || k.tipo == "ponte")
        c.caminho(polilinha(k.pontos), Tinta::deCor(Qt::white, 0.16).traco(0.5 * k.largura, Qt::RoundCap, Qt::RoundJoin));
  } else {
    c.desenho(_fundo(arena));
  }
}

void MinimapaPintor::_pintarMarcas(pintura::Canvas& c) const {
  // Units.
  const bool ct = estado.controles.ct;
  const bool r205 = estado.regras205();
  for (const UnidadeR& u : estado.unidadesAgora()) {
    // Dead units lose their mark, except kinds 4 and 11, which stay on the map in a darker fill.
    if (u.vida <= 0 && u.tipo != 4 && u.tipo != 11) continue;
    const bool destruida = u.vida <= 0;
    // Teams from 2 up are neutral. With `ct` the colour tells own side from the other relative to
    // the player's team; without it team 0 and team 1 keep fixed colours whoever is looking.
    const QColor k = u.time >= 2 ? cor(tema::cores::laranjaNeutro)
                     : ct        ? cor(u.time == estado.time ? 0xFF57BDFF : 0xFFFF943F)
                                 : cor(u.time == 0 ? tema::cores::acento : tema::cores::rosa);
    const QPointF p(u.x, u.y);
    const auto outro = [&] { c.circulo(p, 70, Tinta::deCor(k, 0.8)); };
    switch (u.tipo) {
      case 0: {
        const bool meu = estado.meuId && *estado.meuId == u.id;
        c.circulo(p, 150, Tinta::deCor(meu ? cor(tema::cores::ouro) : k));
        c.circulo(p, 150, Tinta::deCor(Qt::black).traco(30));
        break;
      }
      case 1:
      case 2:
      case 3: c.circulo(p, 50, Tinta::deCor(k)); break;
      case 4: c.retangulo(QRectF(u.x - 75, u.y - 75, 150, 150), destruida ? Tinta::deCor(Qt::black, 0.54) : Tinta::deCor(k)); break;
      case 5: c.circulo(p, 160, Tinta::deCor(k)); break;
      case 8:
        // The sentinel kind is read from the first extra, so the list must not be empty; without
        // it, or under other rules, the plain disc is drawn.
        if (r205 && !u.extras.empty()) pintarTipoSentinela(c, p, u.extras[0], 135);
        else outro();
        break;
      case 11: {
        QPainterPath d;
        d.moveTo(u.x, u.y - 105);
        d.lineTo(u.x + 105, u.y);
        d.lineTo(u.x, u.y + 105);
        d.lineTo(u.x - 105, u.y);
        d.closeSubpath();
        // A destroyed one keeps its team colour in the outline below, since just the fill turns
        // grey.
        c.caminho(d, Tinta::deCor(destruida ? cor(0xFF393E4C) : k));
        c.caminho(d, Tinta::deCor(k).traco(18));
        break;
      }
      case 12: c.retangulo(QRectF(u.x - 65, u.y - 65, 130, 130), Tinta::deCor(k)); break;
      default: outro(); break;
    }
  }

  // River sentinels.
  if (r205)
    for (const ObjetivoMapa& o : estado.objetivos())
      if (o.nome == u"sentinela")
        pintarTipoSentinela(c, {o.x, o.y}, o.vivo ? estado.tipoSentinelaAtual() : estado.proximaSentinela(), 135);

  // Pings.
  for (const Ping& p : estado.pings)
    if (estado.controles.sa || p.slot == estado.slot)
      c.circulo({p.x, p.y}, 260, Tinta::deCor(cor(tema::cores::ouro)).traco(50));

  // Camera.
  c.retangulo(QRectF(camX - larguraVista / 2, camY - alturaVista / 2, larguraVista, alturaVista),
              Tinta::deCor(Qt::white, 0.7).traco(30));
}
