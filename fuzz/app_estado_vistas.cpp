// Arbitrary bytes as the state document and the documents of the lobby, party, room, season,
// collection, chronicles, lanes and loadouts: the JSON becomes the app state's document and every
// view of it is read (counts, prices and levels never negative, lists within their bound); the
// same JSON goes through the readers those screens use. Nothing may crash or grow without bound.
#include "app_ambiente_telas.hpp"

#include "src/estado/leitura_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/loadouts.hpp"
#include "src/telas/colecao/colecao.hpp"
#include "src/telas/colecao/cronicas.hpp"
#include "src/telas/lobby/lobby_liga.hpp"
#include "src/telas/lobby/lobby_social.hpp"
#include "src/telas/lobby/modos.hpp"
#include "src/telas/salas/jogar_junto.hpp"
#include "src/telas/social/temporada.hpp"
#include "src/widgets/rotas.hpp"

#include <stdexcept>

namespace {

// Replaces the shared game's state with the document and leaves it there, so the caller has to
// keep the old state and put it back.
void vistas(Jogo& j, const Json& doc) {
  j.estado = doc;
  for (const auto& lista : {j.herois(), j.rotacao(), j.centelhas(), j.ressonancias()})
    fuzz_app::exigir(lista.size() <= 2000, "lista do estado sem limite");
  fuzz_app::exigir(j.disponiveis().size() <= 4000, "disponíveis sem limite");
  (void)j.heroiAtual();
  fuzz_app::exigir(j.prismas() >= 0 && j.lumens() >= 0, "moeda negativa");
  fuzz_app::exigir(j.nivel() >= 0 && j.precoTrocaNome() >= 0 && j.bonusLigarConta() >= 0, "número negativo");
  for (const char* chave : {"correio", "missoes", "diario", "amigos"})
    fuzz_app::exigir(j.badge(QString::fromLatin1(chave)) >= 0, "selo negativo");
  // No pending justification passes; only a value that is present is checked.
  if (const auto p = j.justificativaPendente()) fuzz_app::exigir(*p >= 0, "ocorrência negativa");
  (void)j.admin();
  (void)j.convidado();
  (void)j.perfil();
  (void)j.convidadoLimite();
  (void)j.conduta();
  (void)j.precisaEscolherNome();
  (void)j.socialBloqueado();
  // The balances are applied from the same document on top of the state set above, a second way in
  // for the numbers, so the check is repeated after it.
  j.aplicarMoedas(leitura::membro(doc, "moedas"));
  fuzz_app::exigir(j.prismas() >= 0 && j.lumens() >= 0, "moeda negativa depois de aplicar");
}

// Hands the document straight to the screens' readers, without going through the game's state.
void telas(const Json& doc, const Textos& tx) {
  for (const char* chave : {"membros", "convites", "amigos", "pendentes", "espectadores"})
    fuzz_app::exigir(jogar_junto::mapasDe(doc, chave).size() <= 500, "lista do grupo sem limite");
  (void)lobby::textoLiga(tx, jogar_junto::mapaDe(doc, "liga"));
  (void)SocialPc::ordenar(jogar_junto::mapasDe(doc, "amigos"));
  // Only an object's members are walked here; lists and plain values skip this step.
  if (doc.is_object())
    for (const auto& [chave, v] : doc.items()) (void)modos::inteiroDe(v);

  (void)temporada::premiosPorLiga(doc);
  (void)temporada::ligaAtual(doc);
  (void)temporada::maiorLiga(doc);

  for (const char* tipo : {"avatar", "moldura"})
    fuzz_app::exigir(colecao::itensDoTipo(doc, QString::fromLatin1(tipo)).size() <= 2000, "coleção sem limite");
  const int rodaMax = _AbaEmotes::rodaMaxDe(doc);
  fuzz_app::exigir(rodaMax >= 0, "roda negativa");
  // The bound is a fixed 64 and not rodaMax, so it holds however large a maximum the document
  // claims.
  fuzz_app::exigir(_AbaEmotes::rodaDe(doc).size() <= 64, "roda sem limite");
  (void)TelaCronicas::estadosPorId(doc);

  for (const rotas::EntradaRota& e : rotas::entradas(doc))
    fuzz_app::exigir(e.nivel >= 0 && e.pontos >= 0 && e.partidas >= 0 && e.vitorias >= 0, "rota com número negativo");
  fuzz_app::exigir(rotas::mostradas(doc).size() <= 64, "rotas sem limite");

  // Each member's value is tried as one hero's loadouts, whatever its key.
  if (doc.is_object()) {
    for (const auto& [heroi, v] : doc.items()) {
      // The try sits inside the loop so that one refused member does not stop the ones after it.
      // std::invalid_argument is the accepted refusal; another type of exception is not caught
      // here.
      try {
        const LoadoutHeroi h = LoadoutHeroi::ler(v);
        fuzz_app::exigir(h.conjuntos.size() <= 256, "conjuntos sem limite");
        for (const ConjuntoLoadout& c : h.conjuntos) fuzz_app::exigir(c.itens.size() <= 64, "itens sem limite");
        (void)h.json();
      } catch (const std::invalid_argument&) {
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  auto& amb = fuzz_app::ambiente();
  const Json doc = fuzz_app::json(dados, tamanho);
  // Bytes that give no JSON end the run before the state is touched.
  if (doc.is_discarded()) return 0;
  // The copy must be taken before vistas overwrites the state, and may itself be empty.
  const std::optional<Json> antes = amb.jogo.estado;
  vistas(amb.jogo, doc);
  // The language follows the input's size, so the same input picks the same one again: 7 bytes
  // read in English, 8 in Portuguese.
  telas(doc, Textos(tamanho % 2 ? QStringLiteral("en") : QStringLiteral("pt")));
  // Restored so that this document does not carry over into later runs through the shared
  // environment.
  amb.jogo.estado = antes;
  return 0;
}
