// Arbitrary bytes read as a replay document. An object with "formato" is the whole document;
// any other object is laid over a valid document (its keys replace the document's), and a list
// becomes the document's command log, so the fuzzer reaches the roster and log checks and the
// re-simulation, not only the version check. The reader either refuses the document with its
// code or builds the match, which is advanced a bounded number of steps; every message must
// still be built and written.
#include <cstddef>
#include <cstdint>

#include "replay.hpp"
#include "retrato.hpp"

namespace {

// Steps advanced per input, so that a long recorded match cannot stall a run.
constexpr int kPassosMax = 120;

Json documentoBase() {
  Json jogadores = Json::array();
  for (int i = 0; i < 4; ++i)
    jogadores.push_back({{"slot", i},
                         {"time", i % 2},
                         {"heroi", std::string(herois::tabelaHerois[static_cast<size_t>(i * 9)].id)},
                         {"bot", i == 3}});
  return {{"formato", 2},         {"versao_sim", "2.0.5"}, {"total_ticks", 60},  {"jogadores", jogadores},
          {"arena", "ponte"},     {"seed", 5},             {"modo", "ponte"},    {"evolucao", true},
          {"arvore_itens", true}, {"regras_191", true},    {"regras_200", true}, {"regras_205", true},
          {"taticas", true},      {"balanceamento", Json::object()},
          {"entradas", Json::array({Json::array({0, 0, {{"t", "in"}, {"mx", 1}}})})}};
}

void mensagens(const Partida& p) {
  for (const Heroi* h : p.herois) (void)retrato::retratoPara(p, h->slot).dump();
  for (int time = 0; time < 2; ++time)
    if (const auto ev = retrato::eventosPara(p, time)) (void)ev->dump();
  (void)retrato::placar(p).dump();
  (void)retrato::mensagemFim(p).dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  const Json entrada = Json::parse(dados, dados + tamanho, nullptr, false);
  if (entrada.is_discarded()) return 0;

  Json doc;
  if (entrada.is_object() && entrada.contains("formato")) {
    doc = entrada;
  } else {
    doc = documentoBase();
    if (entrada.is_object())
      for (const auto& [chave, valor] : entrada.items()) doc[chave] = valor;
    else if (entrada.is_array())
      doc["entradas"] = entrada;
  }

  try {
    ReprodutorReplay r(std::move(doc), {{0, "um"}, {9, "dez"}});
    for (int i = 0; i < kPassosMax && !r.terminou(); ++i) {
      r.avancar();
      if (i % 10 == 0) mensagens(r.partida());
    }
    mensagens(r.partida());
  } catch (const ErroReplay&) {
    // A refused document: the expected outcome for most inputs.
  }
  return 0;
}
