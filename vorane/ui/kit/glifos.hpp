// The names of the kit's glyphs and which of them have an accent layer: plain data, shared by
// the app and the build tool that draws the glyph pictures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// An enumerator's numeric value is its row in `glifos`. A new glyph therefore goes at the same
// position in both lists, and the array size grows with it.
enum class Gx : std::uint8_t {
  missoes,
  correio,
  amigos,
  grupo,
  sala,
  configuracoes,
  admin,
  herois,
  loja,
  passe,
  ranking,
  colecao,
  novidades,
  menu,
  perfil,
  temporada,
  replay,
  atualizar,
  guia,
  calendario,
  fechar,
  voltar,
  avancar,
  trocar,
  preparar,
  presente,
  estrela,
  escudo,
  sair,
  mais,
  som,
  musica,
  sino,
  idioma,
  info,
  suporte,
  cadeado,
  servidor,
  check,
  olho,
  raio,
  fogo,
  coracao,
  busca,
  baixo,
  tocar,
  pausa,
  mira,
  circulo,
  um,
  dois,
  google,
  facebook,
  apple,
  pix,
  cartao,
  torre,
  tropa,
  espada,
  chat,
  mudo,
  bandeira,
  honra
};

namespace icones {

// One row of the table. The name is a view of a string literal, which lives as long as the
// program, so rows can be constexpr and copied freely.
struct GlifoDef {
  Gx glifo;
  std::string_view nome;  // the stem of its picture files
  bool acento;            // has the untinted second layer
};

// The size is written out by hand. With fewer rows than the size says, the rest would be
// zero-filled and carry the first enumerator, which fails the order check below; with more, the
// initialiser does not compile.
inline constexpr std::array<GlifoDef, 63> glifos{{
    {Gx::missoes, "missoes", true},
    {Gx::correio, "correio", false},
    {Gx::amigos, "amigos", false},
    {Gx::grupo, "grupo", false},
    {Gx::sala, "sala", true},
    {Gx::configuracoes, "configuracoes", true},
    {Gx::admin, "admin", true},
    {Gx::herois, "herois", true},
    {Gx::loja, "loja", true},
    {Gx::passe, "passe", true},
    {Gx::ranking, "ranking", true},
    {Gx::colecao, "colecao", true},
    {Gx::novidades, "novidades", false},
    {Gx::menu, "menu", true},
    {Gx::perfil, "perfil", true},
    {Gx::temporada, "temporada", true},
    {Gx::replay, "replay", false},
    {Gx::atualizar, "atualizar", false},
    {Gx::guia, "guia", true},
    {Gx::calendario, "calendario", true},
    {Gx::fechar, "fechar", false},
    {Gx::voltar, "voltar", false},
    {Gx::avancar, "avancar", false},
    {Gx::trocar, "trocar", false},
    {Gx::preparar, "preparar", true},
    {Gx::presente, "presente", true},
    {Gx::estrela, "estrela", false},
    {Gx::escudo, "escudo", true},
    {Gx::sair, "sair", false},
    {Gx::mais, "mais", false},
    {Gx::som, "som", false},
    {Gx::musica, "musica", false},
    {Gx::sino, "sino", false},
    {Gx::idioma, "idioma", false},
    {Gx::info, "info", true},
    {Gx::suporte, "suporte", false},
    {Gx::cadeado, "cadeado", true},
    {Gx::servidor, "servidor", true},
    {Gx::check, "check", false},
    {Gx::olho, "olho", true},
    {Gx::raio, "raio", false},
    {Gx::fogo, "fogo", true},
    {Gx::coracao, "coracao", false},
    {Gx::busca, "busca", false},
    {Gx::baixo, "baixo", false},
    {Gx::tocar, "tocar", false},
    {Gx::pausa, "pausa", false},
    {Gx::mira, "mira", false},
    {Gx::circulo, "circulo", false},
    {Gx::um, "um", false},
    {Gx::dois, "dois", false},
    {Gx::google, "google", true},
    {Gx::facebook, "facebook", true},
    {Gx::apple, "apple", false},
    {Gx::pix, "pix", true},
    {Gx::cartao, "cartao", true},
    {Gx::torre, "torre", true},
    {Gx::tropa, "tropa", true},
    {Gx::espada, "espada", true},
    {Gx::chat, "chat", true},
    {Gx::mudo, "mudo", false},
    {Gx::bandeira, "bandeira", false},
    {Gx::honra, "honra", true},
}};

// A plain index without a search or a range check: Gx::sala has value 4 and reads row 4. This
// rests on the order checked below and on `g` being a listed enumerator.
constexpr const GlifoDef& def(Gx g) { return glifos[static_cast<std::size_t>(g)]; }

// Compares each row's enumerator with its index, so two swapped rows or a duplicate give false. It
// walks the table and not the enumeration, so an enumerator appended to Gx needs its row added in
// the same change.
constexpr bool tabelaEmOrdem() {
  for (std::size_t i = 0; i < glifos.size(); ++i)
    if (static_cast<std::size_t>(glifos[i].glifo) != i) return false;
  return true;
}
// Evaluated while compiling, so a table out of order stops the build instead of showing the wrong
// pictures.
static_assert(tabelaEmOrdem(), "glifos must list every Gx in enumeration order");

}  // namespace icones
