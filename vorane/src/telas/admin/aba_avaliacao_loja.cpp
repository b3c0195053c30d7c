// The store-review prompt statistics and settings tab.
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/admin_moldes.hpp"
#include "src/telas/admin/admin_x2_avaliacao.hpp"

#include "src/estado/jogo.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/rolagem_simples.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace admin {

namespace {
// Anything that numero doesn't accept is shown as "0", so incomplete statistics still fill every
// cell of the grid.
QString contagem(const Json& v) { return numero(v) ? texto(v) : QStringLiteral("0"); }
// string_view compares the characters; == on two const char* would compare addresses. Every value
// other than "android" maps to the App Store.
const char* nomeLoja(const char* plataforma) { return std::string_view(plataforma) == "android" ? "Google Play" : "App Store"; }
}  // namespace

// Builds eight label and value pairs in display order: four totals, then requests and taps for
// each of the two stores. The store rows reuse the labels of the totals behind a prefix, as in
// "Google Play · " followed by the request label.
std::vector<std::pair<QString, QString>> numerosAvaliacao(const Textos& tx, const Json& r) {
  const Json total = mapa(r, "total");
  const Json por = mapa(r, "porPlataforma");
  const QString pedido = tx.t(QStringLiteral("adm_al_pedido"));
  const QString tocou = tx.t(QStringLiteral("adm_al_tocou"));
  std::vector<std::pair<QString, QString>> v{
      {pedido, contagem(membro(total, "vezesPedido"))},
      {tx.t(QStringLiteral("adm_al_contas_pedido")), contagem(membro(total, "contasComPedido"))},
      {tocou, contagem(membro(total, "tocaramEmAvaliar"))},
      {tx.t(QStringLiteral("adm_al_uso")), contagem(membro(total, "contasComUso"))},
  };
  for (const char* p : {"android", "ios"}) {
    const Json loja = mapa(por, p);
    const QString nome = QString::fromLatin1(nomeLoja(p)) + QStringLiteral(" · ");
    v.emplace_back(nome + pedido, contagem(membro(loja, "pedidos")));
    v.emplace_back(nome + tocou, contagem(membro(loja, "toques")));
  }
  return v;
}

// Returns the request body, or the index of the first field that can't be read as a number. If the
// third field is the first invalid one the result is 2, and salvar uses it to name that field.
// chavesAvaliacao must not have more entries than campos.
std::variant<Json, int> corpoAvaliacao(bool ligado, const std::array<QString, 6>& campos) {
  Json c = Json::object();
  c["ligado"] = ligado;
  for (std::size_t i = 0; i < chavesAvaliacao.size(); ++i) {
    const NumeroCampo n = lerNumeroCampo(campos[i]);
    if (n.estado == NumeroCampo::invalido) return static_cast<int>(i);
    // A field that is neither invalid nor a value is sent as an explicit null, so all the keys are
    // present in the body.
    c[chavesAvaliacao[i]] = n.estado == NumeroCampo::valor ? Json(n.numero) : Json();
  }
  return c;
}

AvaliacaoLoja::AvaliacaoLoja(Jogo& jogo, bool podeEditar, QWidget* pai) : QWidget(pai), _jogo(jogo), _podeEditar(podeEditar) {
  setObjectName(QStringLiteral("admin-avaliacao"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  Jogo* j = &_jogo;
  const QPointer<AvaliacaoLoja> vivo(this);
  _carregador = new CarregaApi(
      {.carregar = [j, vivo]() -> QCoro::Task<Json> {
         // Both documents at once; either failing fails the load.
         QCoro::Task<Json> resumo = j->api.get(QStringLiteral("/admin/avaliacao-loja/resumo?dias=30"));
         // A QCoro task starts running at the call, not at co_await, so this request is already on
         // its way while the first is awaited.
         QCoro::Task<Json> config = j->api.get(QStringLiteral("/admin/avaliacao-loja/config"));
         Json r = co_await std::move(resumo);
         const Json c = co_await std::move(config);
         // The config is stored under a key below, and indexing a JSON array or number by key
         // would throw.
         if (!r.is_object()) r = Json::object();
         const Json cfg = mapa(c, "config");
         if (vivo) {
           const Json& ligado = membro(cfg, "ligado");
           // Only an explicit false switches it off; a missing key, a null or a value like 0
           // counts as on.
           vivo->_ligado = !(ligado.is_boolean() && !ligado.get<bool>());
           // Every load overwrites the field texts, including edits that haven't been saved.
           for (std::size_t i = 0; i < chavesAvaliacao.size(); ++i) vivo->_campos[i] = texto(membro(cfg, chavesAvaliacao[i]));
         }
         r["config"] = cfg;
         co_return r;
       },
       .construir = [this](QWidget* contexto, const Json& dados, std::function<void()>) { return construir(contexto, dados); }});
  _carregador->setObjectName(QStringLiteral("admin-avaliacao-carregador"));
  l->addWidget(_carregador);
}

// Builds the panel from the loaded statistics, but takes the switch and fields from _ligado and
// _campos, which the load has just filled. Edits go back to those members, so salvar doesn't need
// to read the widgets.
QWidget* AvaliacaoLoja::construir(QWidget* contexto, const Json& dados) {
  const Textos tx = Textos::de(contexto);
  auto* corpo = new QWidget;
  auto* l = coluna(corpo, 8, {4, 4, 4, 4});
  l->addWidget(new TituloSecao(tx.t(QStringLiteral("adm_avaliacao"))));
  l->addWidget(gradeNumeros(numerosAvaliacao(tx, dados), QStringLiteral("admin-avaliacao-numeros")));
  const Json por = mapa(dados, "porPlataforma");
  for (const char* p : {"android", "ios"}) {
    const Json loja = mapa(por, p);
    QWidget* w = linhaSimples(tx.t(QStringLiteral("adm_al_30d"), {{QStringLiteral("loja"), QString::fromLatin1(nomeLoja(p))},
                                                                  {QStringLiteral("p"), contagem(membro(loja, "pedidosPeriodo"))},
                                                                  {QStringLiteral("t"), contagem(membro(loja, "toquesPeriodo"))}}),
                              12.5);
    w->setObjectName(QStringLiteral("admin-avaliacao-30d"));
    l->addWidget(w);
  }
  l->addWidget(linhaSimples(tx.t(QStringLiteral("adm_al_aviso")), 12, tema::cores::textoApagado));
  l->addWidget(new TituloSecao(tx.t(QStringLiteral("adm_al_regras"))));
  auto* alternador = new AlternadorVorane({.valor = _ligado, .rotulo = tx.t(QStringLiteral("adm_al_ligado"))});
  alternador->setObjectName(QStringLiteral("admin-avaliacao-ligado"));
  if (_podeEditar) {
    const QPointer<AlternadorVorane> a(alternador);
    // Defined a second time because the handler needs a pointer to the switch, which must exist
    // first. It records the new value and also sets it on the switch. Without edit rights no
    // handler is attached.
    alternador->definir({.valor = _ligado,
                         .aoMudar = [this, a](bool v) {
                           _ligado = v;
                           if (a) a->definirValor(v);
                         },
                         .rotulo = tx.t(QStringLiteral("adm_al_ligado"))});
  }
  l->addWidget(new LinhaVorane({.titulo = tx.t(QStringLiteral("adm_al_ligado")), .direita = alternador}));
  auto* campos = new QWidget;
  auto* fc = new LayoutFluxo(10, 10, false, campos);
  fc->setContentsMargins(0, 0, 0, 0);
  for (std::size_t i = 0; i < chavesAvaliacao.size(); ++i) {
    const QString chave = QString::fromLatin1(chavesAvaliacao[i]);
    auto* c = campo(tx.t(QStringLiteral("adm_al_") + chave), QStringLiteral("admin-avaliacao-") + chave, _campos[i], Qt::ImhDigitsOnly);
    c->setFixedWidth(190);
    c->editor()->setEnabled(_podeEditar);
    c->setEnabled(_podeEditar);
    // The field is the context object, so the connection ends with it when the panel is rebuilt.
    QObject::connect(c->editor(), &QLineEdit::textChanged, c, [this, i](const QString& t) { _campos[i] = t; });
    fc->addWidget(c);
  }
  l->addWidget(campos);
  l->addWidget(linhaSimples(tx.t(QStringLiteral("adm_al_pisos")), 12, tema::cores::textoApagado));
  if (_podeEditar) {
    auto* b = new BotaoVorane({.rotulo = tx.t(QStringLiteral("adm_al_salvar")), .aoTocar = [this] { [[maybe_unused]] auto t = salvar(); },
                               .estilo = EstiloBotao::ouro, .carregando = _salvando});
    b->setObjectName(QStringLiteral("admin-avaliacao-salvar"));
    // Points to the button of the latest build, which salvar uses to show and clear the busy
    // state.
    _salvar = b;
    auto* linha = new QHBoxLayout;
    linha->addWidget(b);
    linha->addStretch(1);
    l->addLayout(linha);
  }
  l->addStretch(1);
  return componentes::rolagemSimples(corpo);
}

QCoro::Task<> AvaliacaoLoja::salvar() {
  // Ignores a second tap while a save is running; the flag stays set until the reload after a
  // successful save has ended.
  if (_salvando) co_return;
  const Textos tx = Textos::de(this);
  const std::variant<Json, int> corpo = corpoAvaliacao(_ligado, _campos);
  if (const int* ruim = std::get_if<int>(&corpo)) {
    // Rebuilds the same text key that construir uses for the field's label, so the message names
    // the field as the player of this panel sees it.
    const QString rotulo = tx.t(QStringLiteral("adm_al_") + QString::fromLatin1(chavesAvaliacao[static_cast<std::size_t>(*ruim)]));
    componentes::toast(this, recusaNumero(tx, rotulo), true);
    co_return;
  }
  const QPointer<AvaliacaoLoja> vivo(this);
  _salvando = true;
  if (_salvar) _salvar->definirCarregando(true);
  // The body is fixed here and captured by value, so typing during the request doesn't alter what
  // is sent.
  const Json envio = std::get<Json>(corpo);
  QCoro::Task<Envio> pedido = enviar(this, [this, envio] { return _jogo.api.put(QStringLiteral("/admin/avaliacao-loja/config"), envio); }, Falhas::todas);
  const Envio r = co_await std::move(pedido);
  // The panel was destroyed during the request, so no member may be touched.
  if (!r.vivo) co_return;
  if (r.falha) {
    componentes::mostrarErro(this, r.falha);
  } else {
    componentes::toast(this, tx.t(QStringLiteral("adm_feito")));
    // _salvando is still true here, so a panel built by this reload starts with its button busy,
    // and _salvar then refers to that new button. After a failure there is no reload, and the
    // typed values stay for another try.
    co_await _carregador->recarregar();
    if (!vivo) co_return;
  }
  _salvando = false;
  if (_salvar) _salvar->definirCarregando(false);
}

// The permission decides whether the panel is editable; without it the numbers remain visible, the
// fields are disabled and there is no save button.
QWidget* abaAvaliacaoLoja(const ContextoAdmin& ctx) { return new AvaliacaoLoja(ctx.jogo, ctx.concede("avaliacao_loja_config")); }

}  // namespace admin

// The classes of admin_x2_avaliacao.hpp are declared apart from this file's name, so their meta-objects are built here.
#include "moc_admin_x2_avaliacao.cpp"
