// Arbitrary bytes as the progression documents: the input is read as the season pass (its header
// values, the level row with its columns and cells, the next special reward), as the missions
// and achievements documents (the goal list, built to its end), as the daily calendar and as the
// mail document (the letters, a letter's gift, the claim-all sum), each shown and painted
// offscreen. A cell offers COLLECT only on a level the player reached; goals, amounts and counts
// are never negative; every list is bounded; nothing may crash or hang.
#include "app_telas_comum.hpp"

#include "ui/kit/componentes.hpp"

#include "src/telas/progresso/correio.hpp"
#include "src/telas/progresso/missoes.hpp"
#include "src/telas/progresso/passe.hpp"

#include <QElapsedTimer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  fuzz_telas::ambiente();
  const Json doc = fuzz_app::json(dados, tamanho);
  if (doc.is_discarded()) return 0;

  // The pass.
  try {
    (void)passe::exigirDocumento(doc);
  } catch (const ApiErro&) {
  }
  const passe::Documento d = passe::ler(doc);
  fuzz_app::exigir(d.nivel >= 0 && d.xpAtual >= 0 && d.xpPreciso >= 0 && d.preco >= 0, "numeros do passe nunca negativos");
  fuzz_app::exigir(d.niveis.size() <= passe::kMaxNiveis, "niveis do passe limitados");
  if (!d.niveis.empty()) {
    passe::TrilhaNiveis trilha(d.niveis, d.nivel, d.premium, [](int, QString) {});
    fuzz_telas::mostrar(trilha, 1000, 360);
    for (const auto& [i, c] : trilha.colunas()) {
      const bool coletavel = c->gratis()->coletavel() || c->premium()->coletavel();
      fuzz_app::exigir(!coletavel || (c->numero >= 0 && c->numero <= d.nivel), "coletar so num nivel alcancado");
    }
  }
  if (const auto p = passe::_proximoEspecial(d.niveis, d.nivel)) {
    fuzz_app::exigir(p->nivel > d.nivel, "o proximo premio esta acima do nivel");
    passe::ProximoPremio proximo(p->premio, p->premium, p->nivel, p->nivel - d.nivel, passe::xpFalta(d, p->nivel - d.nivel));
    fuzz_telas::mostrar(proximo, 202, 300);
  }

  // Missions and achievements.
  {
    const std::size_t n = missoes::kMaxMissoesPorLista;
    std::vector<missoes::Secao> secoes{{QStringLiteral("Daily"), missoes::mapas(doc, "diarias", n)},
                                       {QStringLiteral("Weekly"), missoes::mapas(doc, "semanais", n)},
                                       {QStringLiteral("Monthly"), missoes::mapas(doc, "mensais", n)},
                                       {std::nullopt, missoes::mapas(doc, "lista")}};
    missoes::ListaMetas lista(std::move(secoes), {}, QStringLiteral("vazio"), {});
    fuzz_telas::mostrar(lista, 900, 560);
    QElapsedTimer relogio;
    relogio.start();
    while (!lista.completa()) {
      QCoreApplication::processEvents();
      fuzz_app::exigir(relogio.elapsed() < 20000, "a lista de metas termina");
    }
    for (missoes::Meta* m : lista.metas()) {
      const missoes::Objetivo o = missoes::lerObjetivo(m->meta);
      fuzz_app::exigir(o.meta >= 0 && o.feito >= 0, "metas nunca negativas");
      if (m->controle() == missoes::Controle::coletar) fuzz_app::exigir(o.pronta(), "coletar so numa meta pronta");
    }
  }
  {
    missoes::Calendario calendario(doc, []() -> QCoro::Task<> { co_return; });
    fuzz_telas::mostrar(calendario, 900, 520);
  }

  // Mail.
  {
    fuzz_app::exigir(correio::naoLidas(doc) >= 0, "nao lidas nunca negativas");
    const std::vector<Json> cartas = correio::cartas(doc);
    fuzz_app::exigir(cartas.size() <= correio::kMaxCartas, "cartas limitadas");
    for (const Json& c : cartas) {
      fuzz_app::exigir(correio::presente(c).size() <= correio::kMaxPresente, "presente limitado");
      correio::ItemCarta item(c, false, [] {});
      fuzz_telas::mostrar(item, 320, 72);
    }
    if (!cartas.empty()) {
      correio::Carta aberta(cartas.front(), false, [] {}, [](const QString&) {});
      fuzz_telas::mostrar(aberta, 600, 520);
    }
    for (const Json& r : correio::somar(doc.is_object() && doc.contains("entrou") ? doc["entrou"] : Json::array()))
      if (r.contains("qtd") && r["qtd"].is_number_integer() && !r.contains("id")) fuzz_app::exigir(r["qtd"].get<long long>() >= 0, "soma nunca negativa");
  }
  fuzz_telas::assentar();
  return 0;
}
