// The built-in cosmetics data: the tables the built-in copy of "dados/cosmeticos.json" is made of.
#pragma once

#include "base.hpp"

#include <span>

namespace cosmeticos_dados {

inline constexpr int versao = 1;
inline constexpr int precoCromaPrismas = 90;
inline constexpr int rodaMax = 6;
// Every built-in chroma has this saturation and brightness.
inline constexpr double saturacaoCroma = 1.08;
inline constexpr double brilhoCroma = 1.0;
// The first skins of the table whose names are known even when the data lacks them.
inline constexpr std::size_t skinsComNomeEmbutido = 18;

struct SkinTabela {
  const char* id;
  const char* heroi;
  TextoL nome;
  const char* raridade;
  const char* colecao;
  const char* cor;
};

struct CromaTabela {
  const char* skin;
  const char* gema;  // the chroma's id is "<skin>.<gema>"; its name is the gem's
  int matiz;
  const char* cor;
};

struct GemaTabela {
  const char* id;
  TextoL nome;
};

struct ColecaoTabela {
  const char* id;
  TextoL nome;
};

struct EmoteTabela {
  const char* id;
  TextoL nome;
  int precoPrismas;
  bool gratis;
};

std::span<const SkinTabela> skins();
std::span<const CromaTabela> cromas();
std::span<const GemaTabela> gemas();
std::span<const ColecaoTabela> colecoes();
std::span<const EmoteTabela> emotes();

}  // namespace cosmeticos_dados
