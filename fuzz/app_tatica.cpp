// Arbitrary bytes as the tactical arena's messages: the input is read as a state message (the
// board view the screen derives from it, then the board widget painted offscreen with it, as
// given and in the combat phase), and as a queue answer (its match address). The view keeps every
// slot, cell and item within its table and every list within its bound; nothing may crash.
#include "app_ambiente_telas.hpp"

#include "src/estado/leitura_servidor.hpp"
#include "src/telas/tatica/arena_tatica.hpp"

namespace {

using namespace arena_tatica;

void conferirVista(const VistaTatica& v) {
  fuzz_app::exigir(v.jogadores.size() <= 8, "jogadores sem limite");
  for (const JogadorTatico& j : v.jogadores) {
    fuzz_app::exigir(j.slot >= 0 && j.slot <= 7, "slot fora da mesa");
    fuzz_app::exigir(!j.colocacao || (*j.colocacao >= 1 && *j.colocacao <= 8), "colocação fora de 1..8");
  }
  fuzz_app::exigir(!v.slot || (*v.slot >= 0 && *v.slot <= 7), "slot próprio fora da mesa");
  fuzz_app::exigir(v.lado == 0 || v.lado == 1, "lado fora de 0..1");
  fuzz_app::exigir(v.segundos >= 0 && v.segundos <= 60, "segundos fora de 0..60");
  fuzz_app::exigir(v.ouro >= 0 && v.nivel >= 0 && v.vida >= 0, "número negativo");
  fuzz_app::exigir(v.banco.size() <= 64 && v.loja.size() <= 16 && v.inventario.size() <= 32 && v.sinergias.size() <= 64,
                   "lista sem limite");
  for (const auto& i : v.inventario) fuzz_app::exigir(!i || (*i >= 0 && *i <= 8), "item fora da tabela");
  for (const auto& [casa, u] : v.unidades) {
    fuzz_app::exigir(casa.x >= 0 && casa.x < 7 && casa.y >= 0 && casa.y < 8, "unidade fora da mesa");
    fuzz_app::exigir(u.estrelas >= 0 && u.estrelas <= 9, "estrelas fora de 0..9");
    (void)CasaTatica::textoBase(u);
  }
  for (const auto& [id, g] : v.golpes) {
    fuzz_app::exigir(g.valor >= 0, "golpe negativo");
    (void)CasaTatica::textoGolpe(g);
  }
  for (const auto& i : v.inventario) (void)nomeItem(i, QStringLiteral("pt"));
}

void mesa(const VistaTatica& v, bool editavel) {
  auto* m = new MesaTatica;
  m->definir(&v, v.banco.empty() ? std::nullopt : std::optional<int>(v.banco.front().id), editavel, editavel, !editavel,
             QStringLiteral("pt"));
  fuzz_app::pintar(m, {560, 520});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  fuzz_app::ambiente();
  const Json doc = fuzz_app::json(dados, tamanho);
  if (doc.is_discarded()) return 0;

  const VistaTatica vista = VistaTatica::de(doc);
  conferirVista(vista);
  mesa(vista, true);
  if (doc.is_object()) {
    // The same state in the combat phase, so "combate" is read whatever "fase" says.
    Json combate = doc;
    combate["fase"] = "combate";
    const VistaTatica emCombate = VistaTatica::de(combate);
    conferirVista(emCombate);
    mesa(emCombate, false);

    // A queue answer: its address, when both fields are texts.
    const auto ws = doc.find("ws");
    const auto ingresso = doc.find("ingresso");
    if (ws != doc.end() && ingresso != doc.end() && ws->is_string() && ingresso->is_string()) {
      const auto url = urlPartida(QString::fromStdString(ws->get<std::string>()), QString::fromStdString(ingresso->get<std::string>()));
      if (url) fuzz_app::exigir(url->scheme() == QLatin1String("wss") || url->scheme() == QLatin1String("ws"), "endereço de outro esquema");
    }
  }
  (void)segundosRestantes(leitura::membro(doc, "restante_ms"));
  return 0;
}
