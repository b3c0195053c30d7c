// The summary tab: GET /admin/resumo as a wrap of number boxes, loaded each time the tab is
// built.
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/admin_moldes.hpp"
#include "src/telas/admin/resumo.hpp"

#include "src/estado/jogo.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/rolagem_simples.hpp"

#include <array>

namespace admin {

std::vector<std::pair<QString, QString>> numerosResumo(const Json& doc, const Textos& tx) {
  std::vector<std::pair<QString, QString>> r;
  static constexpr std::array<const char*, 8> chaves{"contas",        "convidados",   "ativos1d",   "ativos7d",
                                                     "mau",           "compras_reais", "partidas1d", "partidas_ao_vivo"};
  const auto rotulo = [&tx](const char* chave) { return tx.t(QStringLiteral("adm_") + QString::fromLatin1(chave)); };
  for (const char* chave : chaves) {
    // The presence test must come before the indexing: `doc` is const, so looking up a missing key
    // cannot create it. A skipped counter leaves no gap, as the next one takes its place.
    if (!doc.is_object() || !doc.contains(chave)) continue;
    const Json& v = doc[chave];
    r.emplace_back(rotulo(chave), v.is_null() ? QStringLiteral("-") : texto(v));
  }
  const Json& receita = membro(doc, "receita30d");
  if (!receita.is_null()) {
    // Revenue that is present but not numeric still gets its box, with "-".
    const std::optional<double> c = numero(receita);
    r.emplace_back(rotulo("receita30d"), c ? QStringLiteral("R$ ") + centavos(*c) : QStringLiteral("-"));
  }
  // A missing or non-numeric average counts as 0 seconds and is shown as a duration.
  r.emplace_back(rotulo("duracao_media"), Textos::duracao(numero(membro(doc, "duracao_media_s")).value_or(0)));
  return r;
}

QWidget* abaResumo(const ContextoAdmin& ctx) {
  // The texts are resolved from `contexto` when the answer is turned into widgets. The lambda
  // captures nothing, so it does not depend on `ctx` outliving this call.
  CarregaApi* c = carregador(ctx.jogo, QStringLiteral("/admin/resumo"), [](QWidget* contexto, const Json& dados, std::function<void()>) -> QWidget* {
    return componentes::rolagemSimples(gradeNumeros(numerosResumo(dados, Textos::de(contexto)), QStringLiteral("admin-resumo"), 4));
  });
  c->setObjectName(QStringLiteral("admin-resumo-carregador"));
  return c;
}

}  // namespace admin
