// The orders tab: GET /admin/compras as a list of compact rows, with a note when the role sees
// orders without amounts.
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/admin_comum.hpp"
#include "src/telas/admin/admin_x2_listas.hpp"

#include "src/estado/jogo.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/sob_demanda.hpp"

#include <QStringList>
#include <QVBoxLayout>

#include <memory>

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
  Jogo* j = &ctx.jogo;
  auto* carregador = new CarregaApi(
      {.carregar = [j]() -> QCoro::Task<Json> { co_return co_await j->api.get(QStringLiteral("/admin/compras")); },
       .construir = [](QWidget* contexto, const Json& doc, std::function<void()>) -> QWidget* {
         const Textos tx = Textos::de(contexto);
         std::vector<Json> compras = objetos(doc, "compras");
         if (compras.empty()) return new EstadoVazio(tx.t(QStringLiteral("adm_sem_pedidos")), Gx::loja);
         auto* lista = new QWidget;
         lista->setObjectName(QStringLiteral("admin-pedidos"));
         auto* l = new QVBoxLayout(lista);
         l->setContentsMargins(4, 4, 4, 4);
         l->setSpacing(2);
         const Json& comValor = membro(doc, "com_valor");
         if (!(comValor.is_boolean() && comValor.get<bool>())) l->addWidget(aviso(tx.t(QStringLiteral("adm_sem_valor"))));
         // Up to a thousand orders: the rows follow a batch per turn of the event loop.
         auto lidas = std::make_shared<const std::vector<Json>>(std::move(compras));
         emLotes(l, static_cast<int>(lidas->size()), [lidas](int i) -> QWidget* {
           const TextosLinha t = linhaPedido((*lidas)[static_cast<std::size_t>(i)]);
           return new LinhaVorane({.titulo = t.titulo, .subtitulo = t.subtitulo, .icone = Gx::loja, .compacta = true});
         });
         l->addStretch(1);
         return rolagem(lista);
       }});
  carregador->setObjectName(QStringLiteral("admin-pedidos-carregador"));
  return carregador;
}

}  // namespace admin
