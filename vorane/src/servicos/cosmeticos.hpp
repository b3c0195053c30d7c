// The game's own cosmetics: hero skins, their chromas (colour variants made by a colour matrix
// over the skin's art), emotes and skin collections, the size of the emote wheel and the price
// of a chroma.
//
// The data is one JSON document, "dados/cosmeticos.json", read through the asset bundle (the
// downloaded content first). A copy of it is built into the program and is in force until a load
// succeeds; a missing or malformed document is ignored.
//
//   co_await Cosmeticos::carregar();                        // once; later calls return at once
//   co_await Cosmeticos::carregar({.recarregar = true});    // the content changed: read again
//   if (const SkinDados* s = Cosmeticos::skins().buscar(id)) ...
//   for (const CromaDados& c : Cosmeticos::cromasDe("aegis_eclipse")) ... c.matriz ...
#pragma once

#include "base.hpp"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// Names by language code ("pt", "en", "ja", ...).
using NomesCosmetico = std::map<QString, QString>;
// A 4×5 colour matrix in row order (R, G, B, A rows; R, G, B, A weights and an offset).
using MatrizCroma = std::array<double, 20>;

struct SkinDados {
  QString id;
  QString heroi;
  QString raridade;  // as written ("rara", "epica")
  QString colecao;
  NomesCosmetico nomes;
  QColor cor;        // opaque
  QString pasta;     // asset folder of its art; empty when no safe folder can be given
};

struct CromaDados {
  QString id;
  QString skin;
  NomesCosmetico nomes;
  QColor cor;
  double matiz = 0;  // hue rotation, degrees
  double saturacao = 1;
  double brilho = 1;
  MatrizCroma matriz{};
};

struct EmoteDados {
  QString id;
  NomesCosmetico nomes;
  int precoPrismas = 0;
  bool gratis = false;
};

struct ColecaoDados {
  QString id;
  NomesCosmetico nomes;
};

// Entries by id in the order of the document; a later entry with the same id replaces the
// earlier one in its place.
template <typename T>
class MapaCosmeticos {
public:
  void inserir(T item) {
    if (const auto it = _indice.constFind(item.id); it != _indice.constEnd()) {
      _itens[*it] = std::move(item);
      return;
    }
    _indice.insert(item.id, _itens.size());
    _itens.push_back(std::move(item));
  }
  const T* buscar(const QString& id) const {
    const auto it = _indice.constFind(id);
    return it == _indice.constEnd() ? nullptr : &_itens[*it];
  }
  bool contem(const QString& id) const { return _indice.contains(id); }
  std::size_t size() const { return _itens.size(); }
  bool empty() const { return _itens.empty(); }
  auto begin() const { return _itens.begin(); }
  auto end() const { return _itens.end(); }

private:
  std::vector<T> _itens;
  QHash<QString, std::size_t> _indice;
};

struct OpcoesCarregarCosmeticos {
  bool recarregar = false;  // forget an earlier or running load and read the file again
};

class Cosmeticos {
public:
  Cosmeticos() = delete;

  // The asset key of the document.
  static constexpr char arquivo[] = "dados/cosmeticos.json";

  // Loads the document once; concurrent calls share one read. Never fails.
  static QCoro::Task<> carregar(OpcoesCarregarCosmeticos opcoes = {});
  // A load has finished (with or without success).
  static bool carregado();

  static const MapaCosmeticos<SkinDados>& skins();
  static const MapaCosmeticos<CromaDados>& cromas();
  static const MapaCosmeticos<EmoteDados>& emotes();
  static std::vector<ColecaoDados> colecoes();
  static int rodaMax();
  static int precoCroma();

  // The chromas of a skin, in document order.
  static std::vector<CromaDados> cromasDe(const QString& skin);
  // The asset folder of a skin: from the data, else for a built-in skin name
  // "assets/art/skins/<id>", else none.
  static std::optional<QString> pastaSkin(const QString& id);
  // The display name of a skin: from the data, else from the built-in names, else the id.
  static QString nomeSkin(const QString& id, const QString& lingua);
  // The name for `lingua`, else "en", else "pt", else `padrao` (an empty text counts as present).
  static QString nomeEm(const NomesCosmetico& nomes, const QString& lingua, const QString& padrao);
  // The colour matrix of a chroma: hue rotation, then saturation, all scaled by the brightness;
  // alpha passes unchanged.
  static MatrizCroma matriz(double matiz, double saturacao, double brilho);

  // The built-in copy of the document.
  static const Json& embutido();
  // Where the document's bytes come from: the app's asset bundle, uncached (tests give their own).
  static std::function<QCoro::Task<QByteArray>(QString)> lerAsset;
  // For tests: the built-in copy back in force and no load done.
  static void _redefinir();
};
