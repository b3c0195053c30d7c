/*
 * Ties each tab id to its label key, glyph, visibility test and factory in one static table, which
 * answers two questions: which tabs a set of rights shows, and which widget an id opens.
 * descritoresAbas walks the table in order, keeps the rows whose test passes and translates their
 * labels. conteudoAba looks an id up in the same table and calls that row's factory. A new tab
 * therefore needs one row here, at the place it should take in the column, and its factory.
 */
#include "src/telas/admin/admin_abas.hpp"

#include "ui/kit/componentes.hpp"

#include <array>
#include <functional>

namespace admin {

namespace {

using Fabrica = QWidget* (*)(const ContextoAdmin&);

struct DefinicaoAba {
  const char* id;
  const char* chaveRotulo;
  Gx glifo;
  // Gets an object in each call, because descritoresAbas replaces anything else with {}
  // beforehand.
  std::function<bool(const Json& pode)> presente;
  Fabrica fabrica;
};

std::function<bool(const Json&)> sempre() {
  return [](const Json&) { return true; };
}
// The lambda keeps the pointer and not the characters, so flag must outlive the table; string
// literals do.
std::function<bool(const Json&)> com(const char* flag) {
  return [flag](const Json& pode) { return concede(pode, flag); };
}

// The console's tabs in their order. The last two share a place: exactly one of them is present.
const std::vector<DefinicaoAba>& definicoes() {
  static const std::vector<DefinicaoAba> tabela{
      {"resumo", "resumo", Gx::ranking, sempre(), abaResumo},
      {"contas", "adm_aba_contas", Gx::perfil, com("jogadores"), abaContas},
      {"conduta", "conduta_titulo", Gx::escudo, com("conduta"), abaModeracao},
      {"fotos", "admin_fotos", Gx::perfil, com("fotos"), abaModeracao},
      {"codigos", "admin_codigos", Gx::presente, com("codigos"), abaCodigos},
      {"jogo_limpo", "adm_jogo_limpo", Gx::escudo, com("jogo_limpo"), abaJogoLimpo},
      {"avaliacao_loja", "adm_aba_avaliacao", Gx::estrela, com("avaliacao_loja"), abaAvaliacaoLoja},
      {"correio", "adm_aba_correio", Gx::correio,
       [](const Json& pode) { return concede(pode, "comunicado") || concede(pode, "presente_update"); }, abaCorreio},
      {"loja_eventos", "adm_loja_eventos", Gx::loja, com("loja"), abaLojaEventos},
      {"eventos", "adm_aba_eventos", Gx::calendario, com("eventos"), abaEventos},
      {"agenda_liveops", "agenda_liveops", Gx::calendario, com("eventos_encerrar"), abaAgendaLiveops},
      {"balanceamento", "adm_aba_balanceamento", Gx::configuracoes, com("balanceamento"), abaBalanceamento},
      {"pedidos", "adm_aba_pedidos", Gx::loja, com("compras"), abaPedidos},
      {"equipe", "adm_aba_equipe", Gx::amigos, com("gms"), abaEquipe},
      {"auditoria", "adm_aba_auditoria", Gx::olho, sempre(), abaAuditoria},
      {"servidor", "servidor", Gx::servidor, com("servidor"), abaServidor},
      {"partidas", "partidas_recentes", Gx::servidor, [](const Json& pode) { return !concede(pode, "servidor"); }, abaServidor},
  };
  // Built on the first call and const from then on, so the row pointers that definicao hands out
  // stay valid.
  return tabela;
}

const DefinicaoAba* definicao(const QString& id) {
  for (const DefinicaoAba& d : definicoes())
    if (id == QLatin1String(d.id)) return &d;
  return nullptr;
}

}  // namespace

std::vector<DescritorAba> descritoresAbas(const Json& pode, const Textos& tx) {
  // The conditional yields a temporary, and binding it to the const reference keeps it alive until
  // the function returns.
  const Json& p = pode.is_object() ? pode : Json::object();
  std::vector<DescritorAba> r;
  for (const DefinicaoAba& d : definicoes())
    if (d.presente(p)) r.push_back({QString::fromLatin1(d.id), tx.t(QString::fromLatin1(d.chaveRotulo)), d.glifo});
  return r;
}

QWidget* conteudoAba(const ContextoAdmin& ctx) {
  const DefinicaoAba* d = definicao(ctx.aba);
  return d ? d->fabrica(ctx) : abaResumo(ctx);
}

}  // namespace admin
