// The audit tab: GET /admin/auditoria as a list of compact rows, with a note when the role sees
// only its own actions.
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/admin_comum.hpp"
#include "src/telas/admin/admin_x2_listas.hpp"

#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/sob_demanda.hpp"

#include <QVBoxLayout>

#include <memory>

namespace admin {

TextosLinha linhaAuditoria(const Textos& tx, const Json& r) {
  TextosLinha l;
  l.titulo = juntar({texto(membro(r, "action")), texto(membro(r, "target"))});
  const Json& ator = membro(r, "ator");
  l.subtitulo = juntar({quando(membro(r, "created_at")), ator.is_null() ? tx.t(QStringLiteral("adm_sistema")) : texto(ator)});
  const Json& papel = membro(r, "papel");
  if (!papel.is_null()) l.subtitulo += QStringLiteral(" (") + texto(papel) + u')';
  const Json& motivo = membro(r, "motivo");
  if (motivo.is_string() && !motivo.get<std::string>().empty())
    l.subtitulo += QStringLiteral(" · \"") + texto(motivo) + u'"';
  return l;
}

QWidget* abaAuditoria(const ContextoAdmin& ctx) {
  Jogo* j = &ctx.jogo;
  auto* carregador = new CarregaApi(
      {.carregar = [j]() -> QCoro::Task<Json> { co_return co_await j->api.get(QStringLiteral("/admin/auditoria")); },
       .construir = [](QWidget* contexto, const Json& doc, std::function<void()>) -> QWidget* {
         const Textos tx = Textos::de(contexto);
         std::vector<Json> registros = objetos(doc, "registros");
         if (registros.empty()) return new EstadoVazio(tx.t(QStringLiteral("adm_sem_auditoria")), Gx::olho);
         auto* lista = new QWidget;
         lista->setObjectName(QStringLiteral("admin-auditoria"));
         auto* l = new QVBoxLayout(lista);
         l->setContentsMargins(4, 4, 4, 4);
         l->setSpacing(2);
         const Json& todas = membro(doc, "todas");
         if (!(todas.is_boolean() && todas.get<bool>())) l->addWidget(aviso(tx.t(QStringLiteral("adm_so_minhas"))));
         // Up to a thousand records: the rows follow a batch per turn of the event loop.
         auto lidos = std::make_shared<const std::vector<Json>>(std::move(registros));
         emLotes(l, static_cast<int>(lidos->size()), [tx, lidos](int i) -> QWidget* {
           const TextosLinha t = linhaAuditoria(tx, (*lidos)[static_cast<std::size_t>(i)]);
           return new LinhaVorane({.titulo = t.titulo, .subtitulo = t.subtitulo, .icone = Gx::olho, .compacta = true});
         });
         l->addStretch(1);
         return rolagem(lista);
       }});
  carregador->setObjectName(QStringLiteral("admin-auditoria-carregador"));
  return carregador;
}

}  // namespace admin
