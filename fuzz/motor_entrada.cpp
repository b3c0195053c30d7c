// Arbitrary bytes read as player commands: one JSON command, or a list of them (each either a
// command or [slot, command]), fed to a small match with every rule switch through `entrada`
// between a few steps. The match must go on and every message must still be built and written.
#include <cstddef>
#include <cstdint>

#include "partida.hpp"
#include "retrato.hpp"

namespace {

std::vector<JogadorCfg> roster() {
  std::vector<JogadorCfg> r;
  for (int i = 0; i < 4; ++i) {
    JogadorCfg j;
    j.slot = i;
    j.time = i / 2;
    j.heroi = std::string(herois::tabelaHerois[static_cast<size_t>(i * 7)].id);
    j.bot = i == 3;
    r.push_back(j);
  }
  return r;
}

void mensagens(const Partida& p) {
  for (int slot = 0; slot < 4; ++slot) (void)retrato::retratoPara(p, slot).dump();
  for (int time = 0; time < 2; ++time)
    if (const auto ev = retrato::eventosPara(p, time)) (void)ev->dump();
  (void)retrato::placar(p).dump();
  (void)retrato::mensagemFim(p).dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  const Json doc = Json::parse(dados, dados + tamanho, nullptr, false);
  if (doc.is_discarded()) return 0;

  Partida p(arenas::arenaPorId("ponte_caos"), true, Balanceamento{}, roster(), "ponte_caos", true, true, true, 7, true,
            {.laboratorioTreino = true, .treino = true});
  // Late enough for surrender votes and the bridge's seals.
  p.tempo = 719.8;

  const Json lista = doc.is_array() ? doc : Json::array({doc});
  int i = 0;
  for (const Json& item : lista) {
    if (item.is_array() && item.size() == 2 && item[0].is_number_integer() && item[0].get<int64_t>() >= -10 &&
        item[0].get<int64_t>() <= 10)
      p.entrada(static_cast<int>(item[0].get<int64_t>()), item[1]);
    else
      p.entrada(i % 5, item);  // slot 4 has no hero
    if (++i % 3 == 0) {
      p.passo();
      mensagens(p);
    }
  }
  for (int k = 0; k < 4; ++k) p.passo();
  mensagens(p);
  return 0;
}
