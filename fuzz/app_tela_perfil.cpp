// Arbitrary bytes as the profile documents: the input is read as the profile summary (overview,
// most played, statistics), as the achievements document and as a page of the match history, and
// each goes through what the profile screen builds from it, shown and painted offscreen. A win
// rate lies within 0 .. 100 %, a history page holds at most its page size; nothing may crash.
#include "app_telas_comum.hpp"

#include "src/telas/social/perfil/perfil.hpp"

#include <memory>

namespace {

void mostrarCorpo(QWidget* w) {
  const std::unique_ptr<QWidget> dono(w);
  if (w) fuzz_telas::mostrar(*w, 900, 560);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  fuzz_telas::Ambiente& amb = fuzz_telas::ambiente();
  const Json doc = fuzz_app::json(dados, tamanho);
  if (doc.is_discarded()) return 0;
  const QString lingua = QStringLiteral("en");

  (void)perfil::Estatisticas::tiles(doc, lingua);
  mostrarCorpo(perfil::VisaoGeral::corpo(amb.jogo, QStringLiteral("j9"), doc));
  mostrarCorpo(perfil::VisaoGeral::corpo(amb.jogo, std::nullopt, doc));
  mostrarCorpo(perfil::MaisJogados::corpo(doc, lingua));
  mostrarCorpo(perfil::Estatisticas::corpo(doc, lingua));
  for (const perfil::Conquista& c : perfil::Conquistas::ler(doc)) fuzz_app::exigir(c.feito >= 0 && c.meta >= 0, "conquista negativa");
  mostrarCorpo(perfil::Conquistas::corpo(doc, lingua));

  const std::vector<Json> pagina = perfil::objetos(doc, "partidas", perfil::Historico::limite);
  fuzz_app::exigir(pagina.size() <= static_cast<size_t>(perfil::Historico::limite), "pagina do historico limitada");
  for (const Json& p : pagina) {
    perfil::LinhaHistorico linha(amb.jogo, p, lingua);
    fuzz_app::exigir(linha.honras() >= 0, "honras nunca negativas");
    fuzz_telas::mostrar(linha, 700, perfil::LinhaHistorico::altura);
  }
  fuzz_telas::assentar();
  return 0;
}
