// Texts of the match canvas laid out once, drawn once into an image at twice their size and then
// only blitted (`TextoRasterizado`), kept in small least-recently-used caches (`CachePartida`).
// The hero name label rules (`mundo_pintor::nomeSobreCabeca`) and the vertical separation of
// overlapping labels (`mundo_pintor::separarRotulosHerois`) live here too.
//
//   CachePartida<Chave, TextoRasterizado> cache([](const TextoRasterizado&) {}, 256);
//   const TextoRasterizado& t = cache.obter(chave, [&] { return TextoRasterizado::gravar(disposto, 2); });
//   t.paint(canvas, {x, y}, 1 / zoom);
#pragma once

#include "ui/pintura/canvas.hpp"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A least-recently-used cache: `obter` returns the cached value of a key (refreshing it) or makes
// one, evicting the least recently used entry once `limite` entries are held.
template <typename K, typename V>
class CachePartida {
public:
  using Descarte = std::function<void(const V&)>;

  // Throws `std::invalid_argument` ("limite: <value>") for a capacity of 0 or less.
  CachePartida(Descarte aoDescartar, int limite) : aoDescartar(std::move(aoDescartar)), limite(limite) {
    if (limite <= 0) throw std::invalid_argument("limite: " + std::to_string(limite));
  }

  // The value stays valid until the cache evicts it. A create that throws leaves the cache as
  // it was.
  template <typename F>
  const V& obter(const K& chave, F&& criar) {
    if (const auto it = _indice.find(chave); it != _indice.end()) {
      _itens.splice(_itens.end(), _itens, it->second);
      return it->second->second;
    }
    V novo = criar();
    if (static_cast<int>(_itens.size()) >= limite) {
      auto primeiro = _itens.begin();
      V velho = std::move(primeiro->second);
      _indice.erase(primeiro->first);
      _itens.erase(primeiro);
      if (aoDescartar) aoDescartar(velho);
    }
    _itens.emplace_back(chave, std::move(novo));
    auto pos = std::prev(_itens.end());
    _indice.emplace(chave, pos);
    return pos->second;
  }

  // Drops every entry (without calling `aoDescartar`).
  void limpar() {
    _indice.clear();
    _itens.clear();
  }

  int tamanho() const { return static_cast<int>(_itens.size()); }
  bool contem(const K& chave) const { return _indice.count(chave) > 0; }
  // Keys from the least to the most recently used.
  std::vector<K> chaves() const {
    std::vector<K> r;
    for (const auto& [k, v] : _itens) r.push_back(k);
    return r;
  }
  // Visits every value (for measuring memory).
  template <typename F>
  void paraCada(F&& f) const {
    for (const auto& [k, v] : _itens) f(v);
  }

  Descarte aoDescartar;
  const int limite;

private:
  using Lista = std::list<std::pair<K, V>>;
  Lista _itens;
  std::map<K, typename Lista::iterator> _indice;
};

// One line of text laid out in a font: what `TextoRasterizado::gravar` draws. With `contorno` the
// glyphs are stroked with that width (round joins) instead of filled; with `sombra` a black
// shadow blurred by `sombra->raioBorrao` is drawn under them, offset by `sombra->dy`.
struct TextoDisposto {
  struct Sombra {
    double dy = 0;
    double raioBorrao = 0;
  };

  QString texto;  // already cut to the maximum width when one was given
  QFont fonte;
  QColor cor;
  std::optional<double> contorno;
  std::optional<Sombra> sombra;
  double largura = 0, altura = 0, ascendente = 0;

  // Lays out `texto` on one line; with `maxLargura` it ends in "…" when longer.
  static TextoDisposto de(const QString& texto, const QFont& fonte, const QColor& cor,
                          std::optional<double> maxLargura = std::nullopt);
  // Draws the text with its top-left corner at `p` (logical units).
  void pintar(pintura::Canvas& c, QPointF p) const;
};

// A text drawn into an image at twice its size, padding included; immutable once made.
struct TextoRasterizado {
  QImage imagem;
  QRectF origem;  // (0, 0, image width, image height)
  QRectF caixa;   // where the image goes at scale 1, relative to the text's top-left corner
  double largura = 0, altura = 0;

  // Draws `texto` (and `contorno` under it) with padding p into a new image.
  static TextoRasterizado gravar(const TextoDisposto& texto, double p,
                                 const std::optional<TextoDisposto>& contorno = std::nullopt);
  // Draws the image with the text's top-left corner at `o`, scaled by `escala`.
  void paint(pintura::Canvas& c, QPointF o, double escala = 1) const;
  // Bytes held by the image.
  qsizetype bytes() const { return imagem.sizeInBytes(); }

  static const pintura::Tinta& _tinta();
};

// Font of the match texts: "Inter" with the fallback family "VoraneJapones".
QFont fonteTextoPartida(double tamanho, int peso, double espacamento = 0);

namespace mundo_pintor {
// The label text over a hero: the player name, the hero name or both by `nc`, with the AI mark
// once and in the match language for bots.
QString nomeSobreCabeca(bool ia, const QString& heroi, const QString& jogador, const QString& lingua, int nc);
// Moves overlapping label rectangles apart vertically (gap `g`), the earlier item keeping its place.
std::map<int, QRectF> separarRotulosHerois(const std::vector<std::pair<int, QRectF>>& itens, double g);
}  // namespace mundo_pintor
