// The ground tiles, the whole-ground placeholder, the bush drawing, the warm-up and the minimap
// image of `CenaArena`. Rasterisation runs on workers (pintura::Rasterizador); each completion
// is checked against the tile generation or scenery key it was started for.
#include "src/partida/mundo/mundo_pintor_cena.hpp"

#include "src/servicos/resultado_pendente.hpp"
#include "ui/kit/tema.hpp"
#include "ui/pintura/desenho.hpp"
#include "ui/pintura/rasterizar.hpp"

#include <QFuture>
#include <QCoreApplication>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrent>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

using pintura::Tinta;

namespace {

QRectF retanguloTile(int coluna, int linha) {
  return QRectF(coluna * CenaArena::kTile, linha * CenaArena::kTile, CenaArena::kTile, CenaArena::kTile);
}

// Keys of the bush groups among the cached images (decor entries take 0, 1, 2, ...).
constexpr quint64 kChaveArbustos = quint64(1) << 40;

qint64 bytesDe(const QImage& img) { return static_cast<qint64>(img.width()) * img.height() * 4; }

// The scenery's rasterisation runs on two workers of its own, not on every core of the global
// pool: each worker keeps layer and blur buffers the size of a tile for as long as it lives, so
// fifteen workers held some 80 MB of them through a match. The frame keeps at most two tile jobs
// in flight anyway; idle workers end after a few seconds and their buffers go with them.
QThreadPool& poolCena() {
  static QThreadPool* const pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(2);
    p->setExpiryTimeout(4000);
    // A job still running when the application object goes must end before the static tables
    // it reads do.
    qAddPostRoutine([] { poolCena().waitForDone(); });
    return p;
  }();
  return *pool;
}

}  // namespace

void CenaArena::esperarRasterizacoes() { poolCena().waitForDone(); }

namespace {

template <typename T>
void semEsperar(QCoro::Task<T> tarefa) {
  [[maybe_unused]] auto solta = [](QCoro::Task<T> t) -> QCoro::Task<> {
    try {
      co_await std::move(t);
    } catch (...) {
    }
  }(std::move(tarefa));
}

Tinta tintaImagem(double opacidade = 1) {
  Tinta t = Tinta::deCor(tema::cor(tema::cores::branco), opacidade);
  t.amostragem = pintura::Amostragem::baixa;
  return t;
}

}  // namespace

QObject* CenaArena::_contexto() {
  static QObject* o = new QObject;
  return o;
}

void CenaArena::_redefinir() {
  _cache.clear();
  _chaveTiles.reset();
  _tiles.clear();
  _tilesArbustos.clear();
  _pendentes.clear();
  _falhou.clear();
  _bytesTiles = 0;
  _imagemGeral.reset();
  _chaveGeral.reset();
  _geralPedida = false;
  _sprites = SpritesCena();
  _chaveSprites.reset();
  _tilesNaEscala.clear();
}

void CenaArena::_esvaziarTiles() {
  // Jobs still in flight belong to an older generation and are dropped.
  ++_geracaoTiles;
  _tiles.clear();
  _tilesArbustos.clear();
  _tilesNaEscala.clear();
  _pendentes.clear();
  _falhou.clear();
  _bytesTiles = 0;
}

void CenaArena::liberarImagens() {
  _chaveTiles.reset();
  _esvaziarTiles();
  _sprites = SpritesCena();
  _chaveSprites.reset();
}

int CenaArena::pixelsTile(int qualidade) {
  switch (qualidade) {
    case 0: return 384;
    case 1: return 512;
    case 2: return 768;
    default: return 1024;
  }
}

CenaArena::Tile* CenaArena::_tile(const QString& chave) {
  const auto it = std::find_if(_tiles.begin(), _tiles.end(), [&](const Tile& t) { return t.chave == chave; });
  return it == _tiles.end() ? nullptr : &*it;
}

void CenaArena::_trocarTiles(int qualidade) {
  const QString T = _chaveK + u':' + QString::number(qualidade);
  if (_chaveTiles == T) return;
  _chaveTiles = T;
  _esvaziarTiles();
}

QCoro::Task<std::optional<QImage>> CenaArena::_rasterizar(std::shared_ptr<const pintura::Desenho> desenho, QRectF rect,
                                                          double escala) {
  const int w = static_cast<int>(std::ceil(rect.width() * escala));
  const int h = static_cast<int>(std::ceil(rect.height() * escala));
  if (w <= 0 || h <= 0 || !desenho) co_return std::nullopt;
  auto pendente = std::make_shared<ResultadoPendente<std::optional<QImage>>>();
  pintura::PedidoRaster pedido{.desenho = std::move(desenho),
                               .tamanho = QSize(w, h),
                               .matriz = QTransform(escala, 0, 0, escala, -rect.left() * escala, -rect.top() * escala)};
  auto pronto = [pendente](const QString&, QImage img) {
    pendente->concluir(img.isNull() ? std::nullopt : std::optional<QImage>(std::move(img)));
  };
  if (pintura::Rasterizador::executor) {
    pintura::Rasterizador::emSegundoPlano(_contexto(), QString(), std::move(pedido), std::move(pronto));
  } else {
    QtConcurrent::run(&poolCena(), [pedido = std::move(pedido)] { return pintura::rasterizar(pedido); })
        .then(_contexto(), [pronto = std::move(pronto)](QImage img) { pronto(QString(), std::move(img)); });
  }
  co_return co_await aguardar(pendente);
}

QCoro::Task<> CenaArena::_gravarTile(QString chave, QRectF rect, int qualidade, int geracao) {
  // The pictures stay alive while the jobs replay them, whatever happens to the scenery.
  const std::shared_ptr<const pintura::Desenho> chaoVivo = chao;
  const std::shared_ptr<const pintura::Desenho> arbustosVivos = arbustos;
  bool falhou = false;
  try {
    const std::optional<QImage> img = co_await _rasterizar(chaoVivo, rect, pixelsTile(qualidade) / kTile);
    if (!img) {
      falhou = true;
    } else if (_geracaoTiles == geracao) {
      _tiles.push_back({chave, *img});
      _bytesTiles += bytesDe(*img);
      bool seguir = true;
      if (qualidade <= 0) {
        const std::optional<QImage> b = co_await _rasterizar(arbustosVivos, rect, kEscalaArbustos);
        if (b) {
          if (_geracaoTiles != geracao) seguir = false;
          else _tilesArbustos.insert(chave, *b);
        }
      }
      while (seguir && _bytesTiles > kOrcamentoTiles && _tiles.size() > 1) {
        Tile velho = std::move(_tiles.front());
        _tiles.erase(_tiles.begin());
        _bytesTiles -= bytesDe(velho.imagem);
        _tilesArbustos.remove(velho.chave);
      }
    }
  } catch (...) {
    falhou = true;
  }
  if (falhou && _geracaoTiles == geracao) _falhou.insert(chave);
  if (_geracaoTiles == geracao) _pendentes.remove(chave);
}

void CenaArena::pintarChao(pintura::Canvas& c, const QRectF& vista, int qualidade) {
  _trocarTiles(qualidade);
  if (_chaveGeral != _chaveK) {
    _imagemGeral.reset();
    _geralPedida = false;
    _chaveGeral = _chaveK;
  }
  struct Item {
    const QImage* imagem;
    QRectF rect;
  };
  // At most a handful of tiles meet a view; the list lives on the stack for the usual sizes.
  const int l0 = static_cast<int>(std::floor(vista.top() / kTile));
  const int l1 = static_cast<int>(std::floor(vista.bottom() / kTile));
  const int c0 = static_cast<int>(std::floor(vista.left() / kTile));
  const int c1 = static_cast<int>(std::floor(vista.right() / kTile));
  const QString prefixo = *_chaveTiles + u':';
  std::vector<std::pair<std::optional<QImage>, QRectF>> lista;
  lista.reserve(static_cast<size_t>(std::max(0, (l1 - l0 + 1) * (c1 - c0 + 1))));
  bool incompleta = false;
  for (int linha = l0; linha <= l1; ++linha) {
    for (int coluna = c0; coluna <= c1; ++coluna) {
      const QString chave = prefixo + QString::number(coluna) + u':' + QString::number(linha);
      const QRectF rect = retanguloTile(coluna, linha);
      std::optional<QImage> img;
      const auto it = std::find_if(_tiles.begin(), _tiles.end(), [&](const Tile& t) { return t.chave == chave; });
      if (it != _tiles.end()) {
        img = it->imagem;
        std::rotate(it, it + 1, _tiles.end());
      }
      if (!img) {
        incompleta = true;
        if (!_falhou.contains(chave) && _pendentes.size() < kPendentesQuadro && !_pendentes.contains(chave)) {
          _pendentes.insert(chave);
          semEsperar(_gravarTile(chave, rect, qualidade, _geracaoTiles));
        }
      }
      lista.emplace_back(std::move(img), rect);
    }
  }
  if (incompleta && !_geralPedida) {
    _geralPedida = true;
    const QString K = _chaveK;
    semEsperar([](std::shared_ptr<const pintura::Desenho> d, QRectF r, QString K) -> QCoro::Task<> {
      const std::optional<QImage> img = co_await _rasterizar(std::move(d), r, kEscalaGeral);
      if (img && _chaveGeral == K) _imagemGeral = *img;
    }(chao, QRectF(0, 0, arena.largura, arena.altura), K));
  }
  const Tinta tinta = tintaImagem();
  const Tinta plano = Tinta::deCor(paleta().chao);
  // On an immediate canvas the tile edges go onto whole device pixels: an edge inside a pixel
  // would leave that pixel partly covered by both tiles, a thin dark seam where they meet. Edge
  // X lands on device pixel round(origin) + round(s · X), the grid of the cached decor images.
  const std::optional<double> escala = SpritesCena::escalaDe(c);
  const QTransform m = escala ? c.matriz() : QTransform();
  const double s = escala.value_or(1);
  const double r = escala ? s / m.m11() : 1;
  const double ox = std::round(m.dx() * r), oy = std::round(m.dy() * r);
  const auto borda = [&](double v, double origem) { return origem + std::round(v * s); };
  // While the zoom holds still, ready tiles are copied from images already at the device scale.
  const bool naEscala = escala && _sprites.ativo() && _chaveSprites == _chaveK && s * kTile <= 2048;
  for (const auto& [img, rect] : lista) {
    const double x0 = borda(rect.left(), ox), x1 = borda(rect.right(), ox);
    const double y0 = borda(rect.top(), oy), y1 = borda(rect.bottom(), oy);
    if (img && naEscala && x1 > x0 && y1 > y0) {
      const QImage& copia = _tileNaEscala(*img, QSize(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)));
      c.salvar();
      c.concatenar(QTransform::fromScale(1 / r, 1 / r) * m.inverted());
      c.imagem(copia, QRectF(x0, y0, x1 - x0, y1 - y0), tinta);
      c.restaurar();
      continue;
    }
    QRectF destino = rect;
    if (escala)
      destino = QRectF(QPointF((x0 / r - m.dx()) / m.m11(), (y0 / r - m.dy()) / m.m22()),
                       QPointF((x1 / r - m.dx()) / m.m11(), (y1 / r - m.dy()) / m.m22()));
    if (img) {
      c.imagem(*img, destino, tinta);
    } else if (_imagemGeral && arena.largura > 0 && arena.altura > 0) {
      const double sx = _imagemGeral->width() / arena.largura;
      const double sy = _imagemGeral->height() / arena.altura;
      c.imagem(*_imagemGeral, QRectF(rect.left() * sx, rect.top() * sy, rect.width() * sx, rect.height() * sy), destino,
               tinta);
    } else {
      c.retangulo(destino, plano);
    }
  }
}

const QImage& CenaArena::_tileNaEscala(const QImage& tile, QSize tamanho) {
  const qint64 fonte = tile.cacheKey();
  for (TileNaEscala& t : _tilesNaEscala)
    if (t.fonte == fonte && t.imagem.size() == tamanho) {
      t.uso = ++_usoNaEscala;
      return t.imagem;
    }
  // Nearest sampling, as the tile itself is drawn; a tile without transparent pixels becomes
  // opaque, so the copy onto the frame is a plain one.
  QImage img = tile.scaled(tamanho, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  bool opaca = true;
  for (int y = 0; y < img.height() && opaca; ++y) {
    const auto* l = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(l[x]) != 255) {
        opaca = false;
        break;
      }
  }
  if (opaca) img.reinterpretAsFormat(QImage::Format_RGB32);
  if (_tilesNaEscala.size() >= kTilesNaEscala) {
    const auto velho = std::min_element(_tilesNaEscala.begin(), _tilesNaEscala.end(),
                                        [](const TileNaEscala& a, const TileNaEscala& b) { return a.uso < b.uso; });
    _tilesNaEscala.erase(velho);
  }
  _tilesNaEscala.push_back({fonte, std::move(img), ++_usoNaEscala});
  return _tilesNaEscala.back().imagem;
}

void CenaArena::pintarArbustos(pintura::Canvas& c, const QRectF& vista, int qualidade, double alfa) {
  QRectF uniao;
  for (const QRectF& b : limitesArbustos) {
    const QRectF i = b.intersected(vista);
    if (i.width() > 0 && i.height() > 0) uniao = uniao.isNull() ? i : uniao.united(i);
  }
  if (uniao.isNull()) return;
  if (qualidade <= 0 && _chaveTiles) {
    const int l0 = static_cast<int>(std::floor(vista.top() / kTile));
    const int l1 = static_cast<int>(std::floor(vista.bottom() / kTile));
    const int c0 = static_cast<int>(std::floor(vista.left() / kTile));
    const int c1 = static_cast<int>(std::floor(vista.right() / kTile));
    const QString prefixo = *_chaveTiles + u':';
    bool todos = true;
    for (int linha = l0; linha <= l1 && todos; ++linha)
      for (int coluna = c0; coluna <= c1 && todos; ++coluna)
        todos = _tilesArbustos.contains(prefixo + QString::number(coluna) + u':' + QString::number(linha));
    if (todos) {
      const Tinta t = tintaImagem(alfa);
      for (int linha = l0; linha <= l1; ++linha)
        for (int coluna = c0; coluna <= c1; ++coluna)
          c.imagem(_tilesArbustos.value(prefixo + QString::number(coluna) + u':' + QString::number(linha)),
                   retanguloTile(coluna, linha), t);
      return;
    }
  }
  if (_sprites.ativo() && _chaveSprites == _chaveK) {
    // Each group's image at the layer's opacity: groups do not meet, so this is the shared layer.
    const std::vector<QRectF>& grupos = gruposArbustos();
    for (size_t i = 0; i < grupos.size(); ++i) {
      const QRectF r = grupos[i].intersected(vista);
      if (!(r.width() > 0 && r.height() > 0)) continue;
      if (_sprites.desenhar(c, kChaveArbustos + i, arbustos, alfa, grupos[i])) continue;
      c.abrirCamada(r, {.opacidade = alfa});
      arbustos->reproduzir(c, r);
      c.fecharCamada();
    }
    return;
  }
  c.abrirCamada(uniao, {.opacidade = alfa});
  c.desenho(arbustos);
  c.fecharCamada();
}

void CenaArena::comecarQuadro(pintura::Canvas& c) {
  if (_chaveSprites != _chaveK) {
    _sprites = SpritesCena();
    _chaveSprites = _chaveK;
  }
  _sprites.comecarQuadro(c);
}

void CenaArena::pintarDecor(pintura::Canvas& c, const DecorArena& d, bool translucido, const QRectF& vista) {
  const std::ptrdiff_t i = &d - decor.data();
  if (i < 0 || static_cast<size_t>(i) >= decor.size()) {
    d.desenhar(c, tema->id, {.translucido = translucido});
    return;
  }
  if (_figurasDecor.size() != 2 * decor.size()) _figurasDecor.assign(2 * decor.size(), nullptr);
  std::shared_ptr<const pintura::Desenho>& figura = _figurasDecor[2 * static_cast<size_t>(i) + (translucido ? 1 : 0)];
  if (!figura) {
    pintura::CanvasGravador g;
    d.desenhar(g, tema->id, {.translucido = translucido});
    figura = g.terminar();
  }
  // A piece whose pixels all fall outside the view changes nothing.
  if (!figura->limites().intersects(vista)) return;
  const quint64 chave = 2 * static_cast<quint64>(i) + (translucido ? 1 : 0);
  if (_chaveSprites == _chaveK && _sprites.desenhar(c, chave, figura, 1)) return;
  d.desenhar(c, tema->id, {.translucido = translucido});
}

const std::vector<QRectF>& CenaArena::gruposArbustos() {
  if (_gruposArbustos) return *_gruposArbustos;
  std::vector<QRectF> g;
  for (const QRectF& b : limitesArbustos)
    if (b.width() > 0 && b.height() > 0) g.push_back(b);
  // Merge until no two rectangles meet: a merged rectangle may reach a third one.
  for (bool juntou = true; juntou;) {
    juntou = false;
    for (size_t i = 0; i < g.size() && !juntou; ++i)
      for (size_t j = i + 1; j < g.size(); ++j)
        if (g[i].intersects(g[j])) {
          g[i] = g[i].united(g[j]);
          g.erase(g.begin() + static_cast<std::ptrdiff_t>(j));
          juntou = true;
          break;
        }
  }
  _gruposArbustos = std::move(g);
  return *_gruposArbustos;
}

QCoro::Task<> CenaArena::preaquecer(int qualidade, QSizeF meiaVista) {
  const std::shared_ptr<CenaArena> eu = shared_from_this();  // the loop reads the arena after each tile
  _trocarTiles(qualidade);
  const int g = _geracaoTiles;
  const QString prefixo = *_chaveTiles + u':';
  // Tiles meeting [-mx, W + mx] x [-my, H + my]; the reach is held to the ground picture's margin,
  // past which nothing is drawn.
  const double mx = std::clamp(std::isfinite(meiaVista.width()) ? meiaVista.width() : 0.0, 0.0, kMargemChao);
  const double my = std::clamp(std::isfinite(meiaVista.height()) ? meiaVista.height() : 0.0, 0.0, kMargemChao);
  std::vector<std::pair<int, int>> ordem;  // (column, row)
  for (int linha = static_cast<int>(std::floor(-my / kTile)); linha * kTile < arena.altura + my; ++linha)
    for (int coluna = static_cast<int>(std::floor(-mx / kTile)); coluna * kTile < arena.largura + mx; ++coluna)
      ordem.emplace_back(coluna, linha);
  std::stable_partition(ordem.begin(), ordem.end(), [this](const std::pair<int, int>& t) {
    return t.first >= 0 && t.second >= 0 && t.first * kTile < arena.largura && t.second * kTile < arena.altura;
  });
  const qint64 bytesTile = qint64(pixelsTile(qualidade)) * pixelsTile(qualidade) * 4;
  for (const auto& [coluna, linha] : ordem) {
    if (_geracaoTiles != g) co_return;
    const QString chave = prefixo + QString::number(coluna) + u':' + QString::number(linha);
    if (_tile(chave) || _pendentes.contains(chave)) continue;
    if (_bytesTiles + bytesTile > kOrcamentoTiles) co_return;
    _pendentes.insert(chave);
    co_await _gravarTile(chave, retanguloTile(coluna, linha), qualidade, g);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  }
}

std::optional<QImage> CenaArena::miniatura() {
  if (!_miniaturaPedida) {
    _miniaturaPedida = true;
    semEsperar(_fazerMiniatura());
  }
  return _imagemMiniatura;
}

QCoro::Task<> CenaArena::_fazerMiniatura() {
  const std::shared_ptr<CenaArena> eu = shared_from_this();  // the image is stored here when it is ready
  pintura::CanvasGravador g;
  for (const DecorArena& d : decor) d.desenhar(g, tema->id);
  std::shared_ptr<const pintura::Desenho> pecas = g.terminar();
  g.escalar(kEscalaMiniatura, kEscalaMiniatura);
  g.desenho(chao);
  g.desenho(pecas);
  g.desenho(arbustos);
  std::shared_ptr<const pintura::Desenho> tudo = g.terminar();
  const int w = static_cast<int>(std::lround(arena.largura * kEscalaMiniatura));
  const int h = static_cast<int>(std::lround(arena.altura * kEscalaMiniatura));
  // The composition is already scaled: rasterise it at scale 1 over the image's own rectangle.
  const std::optional<QImage> img = co_await _rasterizar(std::move(tudo), QRectF(0, 0, w, h), 1);
  if (img) _imagemMiniatura = *img;
}
