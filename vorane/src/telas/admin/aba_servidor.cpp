// The server tab: the match server's live numbers (GET /admin/servidor, only with the
// "servidor" right) and the recent matches (GET /admin/partidas, at most 40), loaded one after
// the other. A failed server document fails the load (the loader's error state with its retry);
// a failed match list does not: the numbers stay, and in the list's place a line says the
// matches could not be read, with a retry.
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/admin_comum.hpp"
#include "src/telas/admin/admin_x2_listas.hpp"

#include "src/estado/jogo.hpp"
#include "src/telas/lobby/modos.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/rolagem_simples.hpp"

#include <QStringList>
#include <QVBoxLayout>

#include <memory>

namespace admin {

namespace {
QString ouTraco(const Json& v) { return v.is_null() ? QStringLiteral("-") : texto(v); }
}  // namespace

std::vector<std::pair<QString, QString>> numerosServidor(const Textos& tx, const Json& doc) {
  const Json partida = mapa(doc, "partida");
  const Json fila = mapa(doc, "fila");
  const Json& naFila = membro(fila, "jogadores");
  return {
      {tx.t(QStringLiteral("adm_partidas_vivas")), ouTraco(membro(partida, "partidas")) + QStringLiteral(" / ") + ouTraco(membro(partida, "max"))},
      {tx.t(QStringLiteral("adm_conectados")), ouTraco(membro(partida, "conectados"))},
      {QStringLiteral("tick p95"), ouTraco(membro(partida, "tick_ms_p95")) + QStringLiteral(" ms")},
      {tx.t(QStringLiteral("adm_na_fila")), naFila.is_null() ? QStringLiteral("0") : texto(naFila)},
      {tx.t(QStringLiteral("adm_servidor_partida")), tx.t(partida.empty() ? QStringLiteral("fora_do_ar") : QStringLiteral("no_ar"))},
  };
}

QString linhaPartida(const Textos& tx, const Json& p) {
  const Json& humanos = membro(p, "humanos");
  const std::optional<double> duracao = numero(membro(p, "duracao_s"));
  return QStringList{texto(membro(p, "id")), modos::nomeModo(texto(membro(p, "modo")), tx.idioma()), texto(membro(p, "status")),
                     (humanos.is_null() ? QStringLiteral("0") : texto(humanos)) + u'H',
                     duracao ? Textos::duracao(*duracao) : QString()}
      .join(QStringLiteral(" · "));
}

QWidget* abaServidor(const ContextoAdmin& ctx) {
  Jogo* j = &ctx.jogo;
  const bool servidor = ctx.aba == QLatin1String("servidor");
  // Whether the last load's match list failed (its answer is then an empty list).
  auto partidasFalharam = std::make_shared<bool>(false);
  auto* carregador = new CarregaApi(
      {.carregar = [j, servidor, partidasFalharam]() -> QCoro::Task<Json> {
         Json doc = Json::object();
         if (servidor) {
           Json r = co_await j->api.get(QStringLiteral("/admin/servidor"));
           if (r.is_object()) doc = std::move(r);
         }
         // A failed matches list leaves the list empty under the live numbers.
         Json partidas;
         *partidasFalharam = false;
         try {
           partidas = co_await j->api.get(QStringLiteral("/admin/partidas"));
         } catch (const std::exception& e) {
           qWarning("admin: partidas recentes indisponíveis: %s", e.what());
           *partidasFalharam = true;
         }
         Json lista = Json::array();
         for (const Json& p : objetos(partidas, "partidas")) {
           if (static_cast<int>(lista.size()) >= maximoPartidas) break;
           lista.push_back(p);
         }
         doc["partidas_lista"] = std::move(lista);
         co_return doc;
       },
       .construir = [servidor, partidasFalharam](QWidget* contexto, const Json& doc, std::function<void()> recarregar) -> QWidget* {
         const Textos tx = Textos::de(contexto);
         auto* corpo = new QWidget;
         corpo->setObjectName(QStringLiteral("admin-servidor"));
         auto* l = coluna(corpo, 8, {4, 4, 4, 4});
         if (servidor) l->addWidget(gradeNumeros(numerosServidor(tx, doc), QStringLiteral("admin-servidor-numeros")));
         auto* atualizar = new IconeToque(Gx::replay, {.aoTocar = recarregar, .rotulo = tx.t(QStringLiteral("atualizar"))});
         atualizar->setObjectName(QStringLiteral("admin-servidor-atualizar"));
         l->addWidget(new TituloSecao(tx.t(QStringLiteral("partidas_recentes")), atualizar));
         auto* partidas = new QWidget;
         partidas->setObjectName(QStringLiteral("admin-partidas"));
         auto* lp = coluna(partidas, 4);
         const std::vector<Json> lista = objetos(doc, "partidas_lista");
         for (const Json& p : lista) {
           QWidget* linha = linhaSimples(linhaPartida(tx, p), 12.5);
           linha->setObjectName(QStringLiteral("admin-partida"));
           lp->addWidget(linha);
         }
         l->addWidget(partidas);
         if (lista.empty()) {
           // No rows: say why, rather than leave the section blank.
           EstadoVazio* vazio = nullptr;
           if (*partidasFalharam)
             vazio = new EstadoVazio(tx.t(QStringLiteral("e_generico")), Gx::servidor,
                                     new BotaoVorane({.rotulo = tx.t(QStringLiteral("tentar_de_novo")), .aoTocar = recarregar, .estilo = EstiloBotao::secundario}));
           else
             vazio = new EstadoVazio(tx.t(QStringLiteral("sem_registros")), Gx::servidor);
           vazio->setObjectName(QStringLiteral("admin-partidas-vazia"));
           l->addWidget(vazio, 1);
         } else {
           l->addStretch(1);
         }
         return componentes::rolagemSimples(corpo);
       }});
  carregador->setObjectName(QStringLiteral("admin-servidor-carregador"));
  return carregador;
}

}  // namespace admin
