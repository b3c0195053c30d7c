// Arbitrary bytes as the answer of a match result: read as the result answer, then the document
// (the answer's "resultado", or the input itself) goes through what the results screen builds from
// it: the player's team and the other humans, the end scoreboard with both tabs (the team
// columns, the rewards, the mastery chip) and the match postcard, each shown and painted
// offscreen. A team index is only 0 or 1, kills are never negative; nothing may crash.
#include "app_telas_comum.hpp"

#include "src/partida/resultado_documento.hpp"
#include "src/telas/resultados/resultado_placar.hpp"
#include "src/telas/resultados/resultado_recompensas.hpp"
#include "src/widgets/postal_partida.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  fuzz_telas::Ambiente& amb = fuzz_telas::ambiente();
  const Json entrada = fuzz_app::json(dados, tamanho);
  if (entrada.is_discarded()) return 0;
  Json doc = entrada;
  try {
    const resultado::RespostaResultado r = resultado::lerResposta(entrada);
    if (r.resultado) doc = *r.resultado;
  } catch (const ApiErro&) {
  }

  const int meu = resultado::_meuTime(doc);
  fuzz_app::exigir(meu == 0 || meu == 1, "o time do jogador e 0 ou 1");
  for (const Json& h : resultado::humanosDoResultado(doc)) {
    const int t = h["time"].get<int>();
    fuzz_app::exigir(t == 0 || t == 1, "um humano esta no time 0 ou 1");
  }
  if (const auto p = resultado::placar(doc)) fuzz_app::exigir((*p)[0] >= 0 && (*p)[1] >= 0, "abates nunca negativos");
  fuzz_app::exigir(resultado::times(doc).size() <= 2, "dois times no maximo");

  {
    PlacarFim placar(doc, amb.jogo, QStringLiteral("m1"));
    const auto abates = placar.abates();
    fuzz_app::exigir(abates[0] >= 0 && abates[1] >= 0, "abates do placar nunca negativos");
    fuzz_app::exigir(placar.meuTime() == 0 || placar.meuTime() == 1, "o placar usa o time 0 ou 1");
    fuzz_telas::mostrar(placar, 1100, 620);
    placar.escolherAba(1);
    fuzz_telas::mostrar(placar, 1100, 620);
  }
  {
    _Recompensas recompensas(doc, amb.jogo);
    fuzz_telas::mostrar(recompensas, 900, 420);
    _Maestria maestria(doc);
    (void)maestria.textoLinha();
  }
  {
    const DadosPostal d = DadosPostal::daPartida(amb.jogo, doc);
    fuzz_app::exigir(d.k >= 0 && d.d >= 0 && d.a >= 0, "KDA do postal nunca negativo");
    PostalPartida postal(d);
    fuzz_telas::mostrar(postal, 360, 640);
  }
  fuzz_telas::assentar();
  return 0;
}
