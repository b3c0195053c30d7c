// The audit tab: GET /admin/auditoria as a list of compact rows, with a note when the role sees
// only its own actions.
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/admin_x2_listas.hpp"

#include "src/estado/texto_servidor.hpp"

namespace admin {

// Turns one audit record into a row: action and target as the title, time and author as the
// subtitle. The role and the reason are appended only when present, giving an ending such as
// (role) · "reason".
TextosLinha linhaAuditoria(const Textos& tx, const Json& r) {
  TextosLinha l;
  l.titulo = juntar({texto(membro(r, "action")), texto(membro(r, "target"))});
  const Json& ator = membro(r, "ator");
  // A record with a null author is shown under the system label instead of a blank name.
  l.subtitulo = juntar({quando(membro(r, "created_at")), ator.is_null() ? tx.t(QStringLiteral("adm_sistema")) : texto(ator)});
  const Json& papel = membro(r, "papel");
  if (!papel.is_null()) l.subtitulo += QStringLiteral(" (") + texto(papel) + u')';
  const Json& motivo = membro(r, "motivo");
  // The type is tested first because get<std::string>() throws on any other type; the empty test
  // avoids a bare pair of quotes.
  if (motivo.is_string() && !motivo.get<std::string>().empty())
    l.subtitulo += QStringLiteral(" · \"") + texto(motivo) + u'"';
  return l;
}

QWidget* abaAuditoria(const ContextoAdmin& ctx) {
  return listaSimples(ctx.jogo, {.nome = QStringLiteral("admin-auditoria"),
                                 .caminho = QStringLiteral("/admin/auditoria"),
                                 .lista = "registros",
                                 .completa = "todas",
                                 .nota = QStringLiteral("adm_so_minhas"),
                                 .vazio = QStringLiteral("adm_sem_auditoria"),
                                 .glifo = Gx::olho,
                                 .linha = linhaAuditoria});
}

}  // namespace admin
