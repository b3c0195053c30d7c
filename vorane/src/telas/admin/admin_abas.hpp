// The tabs of the staff console: which are present for a "pode" object, in which order, with
// which label and glyph, and the one place where a tab id becomes its content.
//
// Each tab has one factory below, defined in that tab's own source file; the table in
// admin_abas.cpp maps the ids to them.
//
//   const auto abas = admin::descritoresAbas(pode, tx);   // the column of the console
//   QWidget* conteudo = admin::conteudoAba(ctx);           // ctx.aba picks the factory
#pragma once

#include "src/telas/admin/admin_comum.hpp"
#include "ui/kit/glifos.hpp"

#include <QString>
#include <QWidget>

#include <vector>

namespace admin {

// One entry of the tab column: the id, the label already translated, the glyph.
struct DescritorAba {
  QString id;
  QString rotulo;
  Gx glifo;
};

// The tabs present for `pode`, in the console's order: "resumo" and "auditoria" always, the
// last one always as "servidor" (flag "servidor") or as "partidas"; the others by their flags.
std::vector<DescritorAba> descritoresAbas(const Json& pode, const Textos& tx);

// The content of the tab `ctx.aba`: "conduta" and "fotos" give the moderation tab, "servidor"
// and "partidas" the server tab; an unknown id, "resumo" included, gives the summary.
QWidget* conteudoAba(const ContextoAdmin& ctx);

// ---- One factory per tab (each in its own source file) ----

QWidget* abaResumo(const ContextoAdmin& ctx);         // "resumo"
QWidget* abaContas(const ContextoAdmin& ctx);         // "contas": Jogo, pode
QWidget* abaModeracao(const ContextoAdmin& ctx);      // "conduta", "fotos": Jogo, ctx.aba, pode
QWidget* abaCodigos(const ContextoAdmin& ctx);        // "codigos": Jogo, "codigos_criar" granted
QWidget* abaJogoLimpo(const ContextoAdmin& ctx);      // "jogo_limpo": Jogo, "jogo_limpo_decidir" granted
QWidget* abaAvaliacaoLoja(const ContextoAdmin& ctx);  // "avaliacao_loja": Jogo, "avaliacao_loja_config" granted
QWidget* abaCorreio(const ContextoAdmin& ctx);        // "correio": Jogo, pode
QWidget* abaLojaEventos(const ContextoAdmin& ctx);    // "loja_eventos": Jogo
QWidget* abaEventos(const ContextoAdmin& ctx);        // "eventos": Jogo
QWidget* abaAgendaLiveops(const ContextoAdmin& ctx);  // "agenda_liveops": Jogo
QWidget* abaBalanceamento(const ContextoAdmin& ctx);  // "balanceamento": Jogo
QWidget* abaPedidos(const ContextoAdmin& ctx);        // "pedidos": Jogo
QWidget* abaEquipe(const ContextoAdmin& ctx);         // "equipe": Jogo, pode
QWidget* abaAuditoria(const ContextoAdmin& ctx);      // "auditoria": Jogo
QWidget* abaServidor(const ContextoAdmin& ctx);       // "servidor", "partidas": Jogo, ctx.aba == "servidor"

}  // namespace admin
