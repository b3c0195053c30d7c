// The history of balance changes with the undo of one change (admin_historico_liveops.hpp).
#include "src/telas/admin/admin_historico_liveops.hpp"

#include "src/api.hpp"
#include "src/telas/admin/balanceamento.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/rolagem_simples.hpp"

#include <QVBoxLayout>

using namespace admin;

AdminHistoricoLiveOps::AdminHistoricoLiveOps(const Textos& tx, Api& api, std::map<QString, QString> rotulos, QWidget* pai)
    : QWidget(pai), _api(api), _rotulos(std::move(rotulos)) {
  setObjectName(QStringLiteral("admin-historico-liveops"));
  setMinimumHeight(420);
  auto* l = coluna(this, 8);
  // The history asks for its panel's whole width (less the panel's margins); a narrower window
  // still narrows it.
  l->addSpacerItem(new QSpacerItem(largura - 32, 0, QSizePolicy::Preferred, QSizePolicy::Fixed));
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("adm_liveops_historico"))));
  Api* a = &_api;
  // `carregar` fetches the document and `construir` turns each answer into fresh content; the
  // `recarregar` it receives travels through the rows down to `_desfazer`, which calls it to fetch
  // the history again.
  _carregador = new CarregaApi(
      {.carregar = [a]() -> QCoro::Task<Json> { co_return co_await a->get(QStringLiteral("/admin/balanceamento/historico")); },
       .construir = [this](QWidget* contexto, const Json& dados, std::function<void()> recarregar) {
         return construir(contexto, dados, std::move(recarregar));
       }});
  l->addWidget(_carregador, 1);
}

// A target without a label is titled by its raw key, so a parameter missing from `rotulos` still
// gets a title. Id 12 by "ana" at "10:30" gives the origin "#12 · ana · 10:30".
AdminHistoricoLiveOps::Linhas AdminHistoricoLiveOps::linhas(const Json& m, const std::map<QString, QString>& rotulos, const Textos& tx) {
  Linhas r;
  const QString alvo = texto(membro(m, "alvo"));
  const auto it = rotulos.find(alvo);
  r.titulo = it != rotulos.end() ? it->second : alvo;
  QString quando = texto(membro(m, "quando_brt"));
  if (quando.isEmpty()) quando = texto(membro(m, "quando"));
  r.origem = u'#' + texto(membro(m, "id")) + QStringLiteral(" · ") + texto(membro(m, "ator")) + QStringLiteral(" · ") + quando;
  // Other actions leave `mudanca` empty, and `construir` then adds no line for it.
  if (membro(m, "acao") == Json("param.salvar")) {
    const auto valor = [&tx](const Json& foto) {
      // A null value is shown as the default: null before and 5 after reads as the "adm_padrao"
      // text, the arrow, then 5.
      const Json& v = membro(foto, "valor");
      return v.is_null() ? tx.t(QStringLiteral("adm_padrao")) : texto(v);
    };
    r.mudanca = valor(membro(m, "antes")) + QStringLiteral(" → ") + valor(membro(m, "depois"));
  }
  r.motivo = texto(membro(m, "motivo"));
  return r;
}

QWidget* AdminHistoricoLiveOps::construir(QWidget* contexto, const Json& doc, std::function<void()> recarregar) {
  const Textos tx = Textos::de(contexto);
  auto* conteudo = new QWidget;
  conteudo->setObjectName(QStringLiteral("admin-hist-lista"));
  auto* l = coluna(conteudo, 8, {0, 0, 8, 8});
  const Json revisao = membro(doc, "revisao");
  // Every undo quotes this revision, so when `revisaoInteira` rejects it the whole list is shown
  // without undo buttons.
  const bool comDesfazer = revisaoInteira(revisao);
  // The panels follow a batch per turn of the event loop.
  linhasEmLotes(l, objetos(doc, "itens"), [this, tx, revisao, comDesfazer, recarregar](const Json& m) -> QWidget* {
    const Linhas ls = linhas(m, _rotulos, tx);
    auto* item = new QWidget;
    auto* li = coluna(item, 2);
    li->addWidget(linhaSimples(ls.titulo, 14, tema::cores::textoClaro, 700));
    li->addWidget(linhaSimples(ls.origem, 12, tema::cores::textoApagado, 500));
    if (!ls.mudanca.isEmpty()) li->addWidget(linhaSimples(ls.mudanca, 13, tema::cores::acento, 700));
    // A change without a reason leaves no blank line under its header.
    if (!ls.motivo.isEmpty()) li->addWidget(linhaSimples(ls.motivo, 12.5, tema::cores::textoClaro, 500));
    // Only a JSON true offers the undo; the text "true" or the number 1 does not.
    if (comDesfazer && membro(m, "pode_desfazer") == Json(true)) {
      // The entry is copied into the button because the press comes after the row was built. A row
      // made while an undo runs starts out loading, since it reads `_ocupado` itself.
      auto* b = new BotaoVorane({.rotulo = tx.t(QStringLiteral("adm_liveops_desfazer")),
                                 .aoTocar = [this, m, revisao, recarregar] { [[maybe_unused]] auto t = _desfazer(m, revisao, recarregar); },
                                 .estilo = EstiloBotao::perigo,
                                 .carregando = _ocupado});
      // `botoesDesfazer` finds the buttons by this name, so both must change together.
      b->setObjectName(QStringLiteral("admin-hist-desfazer"));
      li->addWidget(b, 0, Qt::AlignRight);
    }
    item->setObjectName(QStringLiteral("admin-hist-item"));
    return new PainelVorane(item);
  });
  l->addStretch(1);
  return componentes::rolagemSimples(conteudo);
}

// The search runs over the live children on each call, so buttons destroyed by a reload leave no
// stale pointers.
std::vector<BotaoVorane*> AdminHistoricoLiveOps::botoesDesfazer() const {
  const auto lista = findChildren<BotaoVorane*>(QStringLiteral("admin-hist-desfazer"));
  return {lista.begin(), lista.end()};
}

void AdminHistoricoLiveOps::atualizarBotoes() {
  for (BotaoVorane* b : botoesDesfazer()) b->definirCarregando(_ocupado);
}

QCoro::Task<std::optional<QString>> AdminHistoricoLiveOps::_motivo(QWidget* contexto, const Json& id) {
  const Textos tx = Textos::de(contexto);
  const QString titulo = tx.t(QStringLiteral("adm_liveops_desfazer")) + QStringLiteral(" #") + texto(id);
  std::function<QWidget*(std::function<void(QString)>)> construir = [tx, titulo](std::function<void(QString)> fechar) -> QWidget* {
    // The button works from 4 characters on, and once: a second press finds it disabled.
    return new PainelMotivo({.titulo = titulo,
                             .confirmar = tx.t(QStringLiteral("adm_confirmar")),
                             .aoConfirmar = [fechar](PainelMotivo*, const QString& texto) { fechar(texto.trimmed()); },
                             .rotulo = tx.t(QStringLiteral("motivo_obrigatorio")),
                             .nome = QStringLiteral("admin-hist-motivo"),
                             .espacoTitulo = 10,
                             .soAceito = true,
                             .focar = false});
  };
  co_return co_await componentes::abrirPainel<QString>(contexto, std::move(construir), {.largura = 440});
}

// The parameters are copies because the coroutine outlasts the press that started it, and a reload
// can destroy the button holding the originals.
QCoro::Task<> AdminHistoricoLiveOps::_desfazer(Json mudanca, Json revisao, std::function<void()> recarregar) {
  if (_ocupado) co_return;
  // The busy flag holds from the reason sheet to the answer: a second press starts nothing.
  const Json id = membro(mudanca, "id");
  // `agirComMotivo` opens the sheet first and builds the request only once a reason came back.
  // Undoing entry 12 under revision 7 sends `versao` 12 and `revisao` 7 beside the reason.
  QCoro::Task<std::optional<Envio>> acao = agirComMotivo(
      this, _ocupado, [this] { atualizarBotoes(); }, [this, id] { return _motivo(this, id); },
      [this, id, revisao](const QString& motivo) {
        Json corpo = Json::object();
        corpo["versao"] = id;
        corpo["revisao"] = revisao;
        corpo["motivo"] = motivo.toStdString();
        return _api.post(QStringLiteral("/admin/balanceamento/desfazer"), corpo);
      });
  const std::optional<Envio> r = co_await std::move(acao);
  // No result means the sheet was dismissed or this widget is gone; `vivo` false means it went
  // during the request. Both leave before the code below uses `this`.
  if (!r || !r->vivo) co_return;
  if (r->falha)
    componentes::mostrarErro(this, r->falha);
  else
    componentes::toast(this, Textos::de(this).t(QStringLiteral("adm_salvo_central")));
  // This also runs after a failure, so the next undo quotes the revision of a freshly loaded
  // history instead of the one that failed.
  if (recarregar) recarregar();
}
