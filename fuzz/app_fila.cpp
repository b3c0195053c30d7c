// Arbitrary bytes as the queue's records: the ready-match record (`PartidaPronta::deJson`) and a
// run of answers of "/fila/estado" (one JSON answer, or a list of them) taken in turn by a queue
// that is searching. A record is either refused or has its id, address and ticket; the queue's
// counts stay within their ranges, and a ready queue holds a usable match.
#include "app_comum.hpp"

#include "src/api.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/fila.hpp"
#include "src/servicos/preferencias.hpp"

namespace {

void registro(const Json& j) {
  const QString id = PartidaPronta::idDe(j);
  const std::optional<PartidaPronta> p = PartidaPronta::deJson(j);
  if (!p) return;
  fuzz_app::exigir(!p->id.isEmpty() && !p->ws.isEmpty() && !p->ingresso.isEmpty(), "partida aceita sem id, ws ou ingresso");
  fuzz_app::exigir(p->id == id, "id do registro diferente de idDe");
}

struct Ambiente {
  PreferenciasMemoria preferencias;
  CofreMemoria cofre;
  std::unique_ptr<Api> api;
  Ambiente() {
    fuzz_app::iniciarQt();
    api = std::make_unique<Api>(preferencias, cofre);
  }
};

Ambiente& ambiente() {
  static Ambiente a;
  return a;
}

void conferirFila(const Fila& f) {
  fuzz_app::exigir(f.encontrados >= 0 && f.encontrados <= 10'000 && f.precisa >= 0 && f.precisa <= 10'000,
                   "contagem fora da faixa");
  fuzz_app::exigir(f.esperaBaseS >= 0 && (!f.estimadaS || *f.estimadaS >= 0), "espera negativa");
  if (f.aceite) {
    fuzz_app::exigir(f.aceite->totalS >= 0 && f.aceite->humanos >= 0 && f.aceite->aceitos >= 0, "aceite negativo");
    const int r = f.aceite->restanteS();
    fuzz_app::exigir(r >= 0 && r <= f.aceite->totalS, "restante fora da janela");
    const double fr = f.aceite->fracao();
    fuzz_app::exigir(fr >= 0 && fr <= 1, "fração fora de 0..1");
  }
  if (f.estado == EstadoFila::pronta)
    fuzz_app::exigir(f.partidaPronta && !f.partidaPronta->ws.isEmpty() && !f.partidaPronta->ingresso.isEmpty(),
                     "fila pronta sem partida utilizável");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  const Json doc = fuzz_app::json(dados, tamanho);
  if (doc.is_discarded()) return 0;
  registro(doc);
  if (doc.is_object())
    if (const auto p = doc.find("partida"); p != doc.end()) registro(*p);

  Fila fila(*ambiente().api);
  fila.estado = EstadoFila::procurando;
  const Json lista = doc.is_array() ? doc : Json::array({doc});
  for (const Json& resposta : lista) {
    if (!resposta.is_object()) continue;
    if (fila.estado == EstadoFila::parada || fila.estado == EstadoFila::pronta) break;
    (void)fila._lerEstado(resposta);
    conferirFila(fila);
  }
  return 0;
}
