// The orders tab: GET /admin/compras as a list of compact rows, with a note when the role sees
// orders without amounts.
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/admin_x2_listas.hpp"

#include <QStringList>

namespace admin {

TextosLinha linhaPedido(const Json& p) {
  TextosLinha l;
  l.titulo = juntar({u'#' + texto(membro(p, "id")), texto(membro(p, "sku"))});
  // Only a finite number is an amount; anything else counts as absent.
  if (const std::optional<double> v = numero(membro(p, "amount_minor")))
    l.titulo += QStringLiteral(" · ") + texto(membro(p, "currency")) + u' ' + centavos(*v);
  const QString canal = texto(membro(p, "canal")), provedor = texto(membro(p, "provider"));
  l.subtitulo = juntar({quando(membro(p, "created_at")), texto(membro(p, "name")),
                        canal.isEmpty() || provedor.isEmpty() ? canal + provedor : canal + u'/' + provedor, texto(membro(p, "status")),
                        texto(membro(p, "classe_compra"))});
  return l;
}

QWidget* abaPedidos(const ContextoAdmin& ctx) {
  return listaSimples(ctx.jogo, {.nome = QStringLiteral("admin-pedidos"),
                                 .caminho = QStringLiteral("/admin/compras"),
                                 .lista = "compras",
                                 .completa = "com_valor",
                                 .nota = QStringLiteral("adm_sem_valor"),
                                 .vazio = QStringLiteral("adm_sem_pedidos"),
                                 .glifo = Gx::loja,
                                 .linha = [](const Textos&, const Json& p) { return linhaPedido(p); }});
}

}  // namespace admin
