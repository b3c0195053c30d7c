// Arbitrary bytes as the documents of the friends, clubs and ranking screens: the JSON is read by
// the same readers those screens use (the friends document's lists, the clubs' lists, member
// actions and tag, the ranking rows) and each row the screens build from it is built and painted
// offscreen. Lists stay within their bounds, levels and places within their ranges; nothing may
// crash, read out of bounds or grow without bound.
#include "app_ambiente_telas.hpp"

#include "src/estado/leitura_servidor.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/social/amigos/linha_jogador.hpp"
#include "src/telas/social/amigos/perfil_publico.hpp"
#include "src/telas/social/amigos/tela_amigos.hpp"
#include "src/telas/social/clubes/emblema_clube.hpp"
#include "src/telas/social/clubes/tag_clube.hpp"
#include "src/telas/social/clubes/tela_clubes.hpp"
#include "src/telas/social/ranking/tela_ranking.hpp"

namespace {

// Rows painted per list: enough to reach every reader, few enough to keep runs fast.
constexpr std::size_t kLinhasPintadas = 4;

void amigosDe(const Json& doc, const Textos& tx) {
  auto& amb = fuzz_app::ambiente();
  for (const char* chave : {"amigos", "pedidos", "enviados", "sugestoes", "resultados"}) {
    const std::vector<Json> lista = amigos::listaDe(doc, chave);
    fuzz_app::exigir(lista.size() <= amigos::kMaxJogadores, "lista de amigos sem limite");
    for (std::size_t i = 0; i < lista.size(); ++i) {
      const Json& j = lista[i];
      fuzz_app::exigir(j.is_object(), "jogador que não é um mapa");
      fuzz_app::exigir(amigos::nivelDe(j) >= 0, "nível negativo");
      (void)amigos::subtituloDe(tx, j, i % 2 == 0);
      if (i < kLinhasPintadas) fuzz_app::pintar(new amigos::LinhaJogador(j, amb.jogo, {}, i % 2 == 0), {420, 64});
    }
  }
  (void)amigos::ehCodigo(textoServidor(doc, "codigo"));
}

void clubesDe(const Json& doc) {
  (void)TagClube::textoDe(doc);
  for (const char* chave : {"lista", "membros", "entradas", "convites", "pedidos"}) {
    const std::vector<Json> lista = clubes::mapasDe(doc, chave);
    fuzz_app::exigir(lista.size() <= 200, "lista de clubes sem limite");
    for (std::size_t i = 0; i < lista.size() && i < 16; ++i) {
      const Json& e = lista[i];
      for (const char* papel : {"lider", "oficial", "membro"}) {
        (void)clubes::acoesMembro(QString::fromLatin1(papel), QStringLiteral("j1"), e);
        (void)clubes::podeResponder(e, QStringLiteral("j1"), QString::fromLatin1(papel));
      }
      (void)amigos::inteiroDe(e, "tamanho");
      if (i < kLinhasPintadas) fuzz_app::pintar(new EmblemaClube(textoServidor(e, "emblema"), 30), {30, 30});
    }
  }
}

void rankingDe(const Json& doc, const Textos& tx) {
  auto& amb = fuzz_app::ambiente();
  const auto linhas = leitura::limitar(leitura::membro(doc, "lista"), ranking::kMaxLinhas, "fuzz.ranking");
  fuzz_app::exigir(linhas.size() <= ranking::kMaxLinhas, "ranking sem limite");
  std::size_t pintadas = 0;
  for (const Json& l : linhas) {
    if (!l.is_object() || pintadas >= kLinhasPintadas) continue;
    ++pintadas;
    for (const char* tipo : {"liga", "heroi"}) {
      auto* linha = new ranking::LinhaRanking({.linha = l, .tipo = QString::fromLatin1(tipo)}, amb.jogo, tx);
      fuzz_app::exigir(!linha->posicao() || *linha->posicao() >= 1, "posição abaixo de 1");
      fuzz_app::pintar(linha, {520, 56});
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  fuzz_app::ambiente();
  const Json lido = fuzz_app::json(dados, tamanho);
  if (lido.is_discarded()) return 0;
  const Json doc = fuzz_app::semFotos(lido);
  const Textos tx(tamanho % 2 ? QStringLiteral("en") : QStringLiteral("pt"));
  amigosDe(doc, tx);
  clubesDe(doc);
  rankingDe(doc, tx);
  return 0;
}
