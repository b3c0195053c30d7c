// Arbitrary bytes as match messages for the client match state: after a valid start (the
// greeting, the phase, real snapshots, events and a scoreboard of a small engine match), the
// input is read as one message or a list of them; each is given as it is and also merged into
// the last valid snapshot (so the deep fields of a snapshot are reached). Between messages the
// state runs frames and draws its units. A refused message gives false; nothing may crash.
#include "app_comum.hpp"

#include "src/partida/estado_cliente.hpp"

#include "dados/arenas.hpp"
#include "partida.hpp"
#include "retrato.hpp"

namespace {

struct Inicio {
  Json roster = Json::array();
  std::vector<Json> mensagens;
  Json ultimoRetrato;
};

// The start of a 2 v 2 match on "vale" as the local source sends it to slot 0, made once.
const Inicio& inicio() {
  static const Inicio i = [] {
    Inicio r;
    std::vector<JogadorCfg> jogadores;
    for (int s = 0; s < 4; ++s) {
      JogadorCfg j;
      j.slot = s;
      j.time = s / 2;
      j.heroi = std::string(herois::tabelaHerois[static_cast<size_t>(s * 5)].id);
      j.bot = s != 0;
      jogadores.push_back(j);
      r.roster.push_back({{"slot", s}, {"time", j.time}, {"nome", "J" + std::to_string(s)}, {"heroi", j.heroi}});
    }
    Partida p(arenas::arenaPorId("vale"), true, Balanceamento{}, jogadores, "treino", true, true, true, 11, true);
    r.mensagens.push_back({{"t", "ola"}, {"slot", 0}, {"time", 0}, {"arena", "vale"}, {"modo", "treino"},
                           {"fase", "jogo"}, {"roster", r.roster}});
    r.mensagens.push_back({{"t", "fase"}, {"fase", "jogo"}, {"ate_ms", 0}});
    for (int k = 0; k < 90; ++k) {
      p.passo();
      if (k % 3 != 0) continue;
      if (Json s = retrato::retratoPara(p, 0); !s.is_null()) {
        r.ultimoRetrato = s;
        r.mensagens.push_back(std::move(s));
      }
      if (auto ev = retrato::eventosPara(p, 0)) r.mensagens.push_back(std::move(*ev));
    }
    r.mensagens.push_back(retrato::placar(p));
    return r;
  }();
  return i;
}

void quadro(EstadoCliente& e, int n) {
  (void)e.quadro(1.0 / 60.0, (n % 3) - 1.0, (n % 5) / 2.0 - 1.0);
  (void)e.unidadesAgora();
  (void)e.ultimoMeu();
  (void)e.pingSeHora();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  fuzz_app::iniciarQt();
  const Json doc = fuzz_app::json(dados, tamanho);
  if (doc.is_discarded()) return 0;
  const Inicio& i = inicio();

  EstadoCliente estado(arenas::arenaPorId("vale"), ConfigControles(), 0, 0, i.roster, TP(QStringLiteral("pt")));
  int n = 0;
  for (const Json& m : i.mensagens) {
    (void)estado.receber(m);
    quadro(estado, ++n);
  }

  const Json lista = doc.is_array() ? doc : Json::array({doc});
  for (const Json& m : lista) {
    (void)estado.receber(m);
    quadro(estado, ++n);
    if (m.is_object() && i.ultimoRetrato.is_object()) {
      Json misturado = i.ultimoRetrato;
      misturado.merge_patch(m);
      (void)estado.receber(misturado);
      quadro(estado, ++n);
    }
  }
  (void)estado.tempoPartidaS();
  return 0;
}
