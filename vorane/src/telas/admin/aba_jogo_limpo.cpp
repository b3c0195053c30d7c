// The fair-play review tab (GET /admin/jogo-limpo/ocorrencias?filtro=..., decisions and unlock).
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/admin_moldes.hpp"
#include "src/telas/admin/admin_x2_jogo_limpo.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/rolagem_simples.hpp"

#include <QVBoxLayout>

namespace admin {

namespace {

// Builds the fair-play review tab: a filter bar, a card for each reported occurrence, and buttons
// that post a decision or unlock the player's account. montar creates the bar and a loader for the
// current filter, and the loader hands its document to construirLista, which has cartao build the
// cards. A button runs agir, which asks for a note, posts it and reloads the list. Two members
// keyed by the occurrence id link these steps: _ocupados holds the occurrences being acted on and
// _botoes finds their buttons, even after the cards were rebuilt.
bool decidida(const Json& o) { return !membro(o, "decisao").is_null(); }
// A missing situacao counts as "ok", the value that botoesOcorrencia and bordaOcorrencia compare
// with, so such an occurrence offers no unlock.
QString situacao(const Json& o) {
  const Json& s = membro(o, "situacao");
  return s.is_null() ? QStringLiteral("ok") : texto(s);
}
// The type is checked first because get<bool>() throws on a value that is not a boolean.
bool verdade(const Json& v) { return v.is_boolean() && v.get<bool>(); }
QString ouTravessao(const Json& v) {
  const QString t = texto(v);
  return v.is_null() || t.isEmpty() ? QStringLiteral("—") : t;
}

}  // namespace

// Returns text keys that double as action names for cartao. An undecided occurrence with
// pode_desfazer true and a locked player gets all three; once decided, only the unlock can remain.
// The id checks here are also what allows cartao to dereference idTexto without testing it again,
// so they must not be loosened.
QStringList botoesOcorrencia(bool podeDecidir, const Json& o) {
  QStringList r;
  if (!podeDecidir) return r;
  const bool comId = idTexto(membro(o, "id")).has_value();
  if (comId && !decidida(o) && verdade(membro(o, "pode_desfazer"))) r << QStringLiteral("adm_jl_bug");
  if (comId && !decidida(o)) r << QStringLiteral("adm_jl_trapaca");
  if (situacao(o) != QLatin1String("ok") && idTexto(membro(mapa(o, "jogador"), "id"))) r << QStringLiteral("adm_jl_destravar");
  return r;
}

// A decision outranks the situation: a decided occurrence gets the plain border even when its
// situacao is not "ok".
QRgb bordaOcorrencia(const Json& o) {
  if (decidida(o)) return tema::cores::borda;
  return situacao(o) == QLatin1String("ok") ? tema::cores::ouro : tema::cores::erro;
}

// Always returns three lines. cartao relies on that when it takes the first as the heading.
QStringList linhasOcorrencia(const Textos& tx, const Json& o) {
  // nome and the platform fallback refer into this object, so it has to stay alive for the whole
  // function.
  const Json jogador = mapa(o, "jogador");
  const Json& nome = membro(jogador, "nome");
  QStringList r;
  r << juntar({nome.is_null() ? QStringLiteral("?") : texto(nome),
               tx.t(QStringLiteral("adm_jl_ocorrencia"), {{QStringLiteral("n"), texto(membro(o, "numero"))}, {QStringLiteral("acao"), texto(membro(o, "acao"))}}),
               quando(membro(o, "criado_em"))});
  const Json& plat = membro(o, "plataforma");
  r << tx.t(QStringLiteral("adm_jl_aparelho"), {{QStringLiteral("d"), ouTravessao(membro(o, "device_id"))},
                                                {QStringLiteral("v"), ouTravessao(membro(o, "app_versao"))},
                                                {QStringLiteral("p"), ouTravessao(plat.is_null() ? membro(jogador, "plataforma") : plat)}});
  const Json& rep = membro(o, "repeticoes");
  r << tx.t(QStringLiteral("adm_jl_repeticoes"), {{QStringLiteral("n"), rep.is_null() ? QStringLiteral("0") : texto(rep)}}) + QStringLiteral(" · ") +
           tx.t(QStringLiteral("adm_jl_situacao"), {{QStringLiteral("s"), situacao(o)}});
  return r;
}

JogoLimpo::JogoLimpo(Jogo& jogo, bool podeDecidir, Textos tx, QWidget* pai)
    : QWidget(pai), _jogo(jogo), _podeDecidir(podeDecidir), _tx(std::move(tx)) {
  setObjectName(QStringLiteral("admin-jogo-limpo"));
  // The layout must be installed before montar runs, because montar casts layout() to QVBoxLayout
  // and adds to it.
  coluna(this, 8);
  montar();
}

void JogoLimpo::escolherFiltro(const QString& filtro) {
  // Choosing the current filter again does nothing, which avoids a needless rebuild and fetch.
  if (filtro == _filtro) return;
  _filtro = filtro;
  montar();
}

// Replaces the bar and the loader as a pair, so the selected tab and the fetched route come from
// the same _filtro.
void JogoLimpo::montar() {
  auto* l = static_cast<QVBoxLayout*>(layout());
  for (QWidget* w : {_abas, static_cast<QWidget*>(_carregador)}) {
    // Both pointers are null on the first run, from the constructor.
    if (!w) continue;
    l->removeWidget(w);
    w->hide();
    // This can run inside the old bar's own aoEscolher callback, so deletion waits for the event
    // loop; hiding the widget keeps it off the screen until then.
    w->deleteLater();
  }
  const Textos& tx = _tx;
  int atual = 0;
  for (int i = 0; i < static_cast<int>(filtros.size()); ++i)
    if (_filtro == QLatin1String(filtros[static_cast<std::size_t>(i)])) atual = i;
  _abas = new Abas({.rotulos = {tx.t(QStringLiteral("adm_jl_pendentes")), tx.t(QStringLiteral("adm_jl_justificadas")), tx.t(QStringLiteral("adm_jl_todas"))},
                    .atual = atual,
                    .aoEscolher = [this](int i) {
                      if (i >= 0 && i < static_cast<int>(filtros.size())) escolherFiltro(QString::fromLatin1(filtros[static_cast<std::size_t>(i)]));
                    }});
  _abas->setObjectName(QStringLiteral("admin-jl-filtros"));
  l->addWidget(_abas);
  Jogo* j = &_jogo;
  // The route is fixed here for the life of this loader, so a reload after an action keeps the
  // same filter.
  const QString caminho = Api::rota({QStringLiteral("admin"), QStringLiteral("jogo-limpo"), QStringLiteral("ocorrencias")},
                                    {{QStringLiteral("filtro"), _filtro}});
  _carregador = new CarregaApi({.carregar = [j, caminho]() -> QCoro::Task<Json> { co_return co_await j->api.get(caminho); },
                                .construir = [this](QWidget* contexto, const Json& doc, std::function<void()>) { return construirLista(contexto, doc); }});
  _carregador->setObjectName(QStringLiteral("admin-jl-carregador"));
  l->addWidget(_carregador, 1);
}

QWidget* JogoLimpo::construirLista(QWidget* contexto, const Json& doc) {
  const Textos tx = Textos::de(contexto);
  std::vector<Json> ocorrencias = objetos(doc, "ocorrencias");
  // Cleared before the empty check, so an empty list leaves no buttons of the previous cards
  // behind.
  _botoes.clear();
  if (ocorrencias.empty()) return new EstadoVazio(tx.t(QStringLiteral("adm_jl_vazio")), Gx::escudo);
  auto* lista = new QWidget;
  lista->setObjectName(QStringLiteral("admin-jl-lista"));
  auto* l = coluna(lista, 10, {4, 4, 4, 4});
  // The cards follow a batch per turn of the event loop.
  linhasEmLotes(l, std::move(ocorrencias), [this, tx](const Json& o) { return cartao(tx, o); });
  l->addStretch(1);
  return componentes::rolagemSimples(lista);
}

QWidget* JogoLimpo::cartao(const Textos& tx, const Json& o) {
  const QString chave = texto(membro(o, "id"));
  auto* conteudo = new QWidget;
  auto* l = coluna(conteudo, 4);
  const QStringList linhas = linhasOcorrencia(tx, o);
  l->addWidget(linhaSimples(linhas[0], 13.5, tema::cores::textoClaro, 800));
  for (int i = 1; i < linhas.size(); ++i) l->addWidget(linhaSimples(linhas[i], 12, tema::cores::textoApagado));
  l->addWidget(linhaSimples(tx.t(QStringLiteral("adm_jl_campos")), 12.5, tema::cores::textoClaro, 700));
  // A check reports a few fields of an answer: a longer list is no real document.
  for (const Json& c : objetos(o, "campos", kMaxCamposOcorrencia)) {
    // For campo x, recebido 900, aplicado 500 and regra teto the line reads "• x: 900 → 500 (teto)
    // ", followed by the detail.
    const QString linha = QStringLiteral("• ") + texto(membro(c, "campo")) + QStringLiteral(": ") + texto(membro(c, "recebido")) + QStringLiteral(" → ") +
                          texto(membro(c, "aplicado")) + QStringLiteral(" (") + texto(membro(c, "regra")) + QStringLiteral(") ") + texto(membro(c, "detalhe"));
    QWidget* w = linhaSimples(linha, 12);
    w->setObjectName(QStringLiteral("admin-jl-campo"));
    l->addWidget(w);
  }
  l->addWidget(linhaSimples(tx.t(QStringLiteral("adm_jl_justificativa")), 12.5, tema::cores::textoClaro, 700));
  const Json& just = membro(o, "justificativa");
  // Only null counts as no justification; an empty text still appears, as a bare pair of quotes.
  if (just.is_null())
    l->addWidget(linhaSimples(tx.t(QStringLiteral("adm_jl_sem_just")), 12, tema::cores::textoApagado));
  else
    l->addWidget(linhaSimples(u'"' + texto(just) + u'"', 12));
  if (decidida(o)) {
    QWidget* d = linhaSimples(tx.t(QStringLiteral("adm_jl_decisao"), {{QStringLiteral("d"), texto(membro(o, "decisao"))}, {QStringLiteral("quem"), texto(membro(o, "decidida_por"))}}), 12.5);
    d->setObjectName(QStringLiteral("admin-jl-decisao"));
    l->addWidget(d);
  }
  const QStringList botoes = botoesOcorrencia(_podeDecidir, o);
  if (!botoes.isEmpty()) {
    auto* wrap = new QWidget;
    auto* fluxo = new LayoutFluxo(8, 6, false, wrap);
    fluxo->setContentsMargins(0, 4, 0, 0);
    // Cards are also rebuilt by the reload inside agir, while the key is still held, so new
    // buttons must start in the busy state.
    const bool ocupado = _ocupados.contains(chave);
    for (const QString& b : botoes) {
      std::function<void()> acao;
      EstiloBotao estilo = EstiloBotao::secundario;
      if (b == QLatin1String("adm_jl_destravar")) {
        estilo = EstiloBotao::ouro;
        const QString caminho = Api::rota({QStringLiteral("admin"), QStringLiteral("jogo-limpo"), QStringLiteral("contas"),
                                           *idTexto(membro(mapa(o, "jogador"), "id")), QStringLiteral("destravar")});
        acao = [this, chave, caminho] { [[maybe_unused]] auto t = agir(chave, caminho, Json::object()); };
      } else {
        // This branch takes every key except the unlock and treats whatever is not the bug key as
        // trapaca. A new key in botoesOcorrencia needs a branch of its own.
        const bool bug = b == QLatin1String("adm_jl_bug");
        if (!bug) estilo = EstiloBotao::perigo;
        const QString caminho = Api::rota({QStringLiteral("admin"), QStringLiteral("jogo-limpo"), QStringLiteral("ocorrencias"),
                                           *idTexto(membro(o, "id")), QStringLiteral("decidir")});
        Json corpo = {{"decisao", bug ? "bug" : "trapaca"}};
        acao = [this, chave, caminho, corpo] { [[maybe_unused]] auto t = agir(chave, caminho, corpo); };
      }
      auto* botao = new BotaoVorane({.rotulo = tx.t(b), .aoTocar = acao, .estilo = estilo, .carregando = ocupado});
      // mid(7) drops the prefix "adm_jl_", so "adm_jl_bug" names the button "admin-jl-bug".
      botao->setObjectName(QStringLiteral("admin-jl-") + b.mid(7));
      // One occurrence can have up to three buttons under the same key, and agir marks them all.
      _botoes.insert(chave, botao);
      fluxo->addWidget(botao);
    }
    l->addWidget(wrap);
  }
  auto* painel = new PainelVorane(conteudo, {.borda = QColor::fromRgba(bordaOcorrencia(o))});
  painel->setObjectName(QStringLiteral("admin-jl-cartao"));
  return painel;
}

QCoro::Task<> JogoLimpo::agir(QString chave, QString caminho, Json corpo) {
  if (_ocupados.contains(chave)) co_return;
  const QPointer<JogoLimpo> vivo(this);
  const std::optional<QString> motivo = co_await pedirMotivo(this);
  // The prompt suspends this coroutine, so both conditions are tested again: the tab may be gone,
  // or another button of the same card may have started its request. vivo comes first because the
  // rest reads members.
  if (!vivo || !motivo || _ocupados.contains(chave)) co_return;
  corpo["nota"] = motivo->toStdString();
  _ocupados.insert(chave);
  const auto marcar = [this, chave](bool ocupado) {
    // The buttons are looked up on each call, so the final marcar(false) reaches those built by
    // the reload. Entries whose button was deleted are null and skipped.
    for (const QPointer<BotaoVorane>& b : _botoes.values(chave))
      if (b) b->definirCarregando(ocupado);
  };
  marcar(true);
  const Textos tx = Textos::de(this);
  QCoro::Task<Envio> envio = enviar(this, [this, caminho, corpo] { return _jogo.api.post(caminho, corpo); }, Falhas::todas);
  const Envio r = co_await std::move(envio);
  if (!r.vivo) co_return;
  if (r.falha) {
    componentes::mostrarErro(this, r.falha);
  } else {
    componentes::toast(this, tx.t(QStringLiteral("adm_jl_feito")));
    if (CarregaApi* c = _carregador) {
      // The reload is awaited before the key is released, so the occurrence stays locked until the
      // fresh list is in.
      co_await c->recarregar();
      if (!vivo) co_return;
    }
  }
  // Reached after a failure as well, so the buttons can be used again. The key goes first, so
  // cards built from now on start unlocked.
  _ocupados.remove(chave);
  marcar(false);
}

// Without the jogo_limpo_decidir grant the tab still lists the occurrences, but botoesOcorrencia
// returns no buttons.
QWidget* abaJogoLimpo(const ContextoAdmin& ctx) { return new JogoLimpo(ctx.jogo, ctx.concede("jogo_limpo_decidir"), ctx.textos()); }

}  // namespace admin

// The classes of admin_x2_jogo_limpo.hpp are declared apart from this file's name, so their meta-objects are built here.
#include "moc_admin_x2_jogo_limpo.cpp"
