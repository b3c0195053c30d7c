/*
 * Builds a staff tab that lists reward codes and, for those allowed, a form that creates, edits or
 * ends one. The loader fetches the codes and the reward catalogue and joins them into one
 * document, from which construirLista makes the rows. Pressing a row copies its code into
 * _selecionado and the form; with nothing selected the same form creates a new code. Handlers
 * change the state (_selecionado, _recompensas, _tipo, _catalogoId, _ocupado) and then call
 * atualizar, which brings the widgets in line with it. salvar reads the form, asks for a reason,
 * sends the write and reloads the list, holding _ocupado from the send to the end of the reload.
 */
#include "src/telas/admin/admin_codigos.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/telas/admin/admin_moldes.hpp"
#include "src/widgets/recompensas.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/sob_demanda.hpp"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>

#include <tuple>

using admin::campo;
using admin::membro;
using admin::texto;

namespace admin_codigos {

// These two types are rewarded by amount ("qtd"); for other types adicionar stores a catalogue
// "id" instead, and atualizar swaps the amount field for the catalogue selector.
bool ehMoeda(const QString& tipo) { return tipo == QLatin1String("lumens") || tipo == QLatin1String("prismas"); }

// Keeps blank text apart from text that cannot be parsed: blank returns early with a default
// Validade, while ilegivel makes lerFormulario refuse the form instead of sending a code without
// the expiry somebody typed.
Validade lerValidade(const QString& t) {
  if (t.trimmed().isEmpty()) return {};
  const std::optional<QDateTime> d = admin::instante(t);
  if (!d) return {.estado = Validade::ilegivel};
  // The offset is folded into UTC before formatting: 14:07 on 2026-03-05 three hours behind UTC
  // becomes "2026-03-05T17:07:00Z".
  return {.estado = Validade::lida, .utc = d->toUTC().toString(Qt::ISODate)};
}

// 2592000 seconds is 30 days of 86400. The text is local time and carries no offset.
QString validadePadrao() {
  return QDateTime::currentDateTime().addSecs(2592000).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

namespace {
// Reads at most kMaxLista entries and skips those that are not objects; with no usable entry the
// result is the empty text.
QString nomesRecompensas(const Textos& tx, const Json& lista) {
  QStringList nomes;
  for (const Json& r : leitura::limitar(lista, admin::kMaxLista, "admin.codigos.recompensas"))
    if (r.is_object()) nomes << recompensas::nomeRecompensa(tx, r);
  return nomes.join(QStringLiteral(" · "));
}
}  // namespace

// Gives the title and subtitle of a row. A code LUZ with 3 uses and a max_total of 100 is titled
// "LUZ · 3/100", and "LUZ · 3/∞" without a limit.
std::pair<QString, QString> linhaCodigo(const Textos& tx, const Json& c) {
  // No total limit (null or absent): the uses have no ceiling.
  const Json& maxTotal = membro(c, "max_total");
  const QString teto = maxTotal.is_null() ? QStringLiteral("∞") : texto(maxTotal);
  return {texto(membro(c, "codigo")) + QStringLiteral(" · ") + texto(membro(c, "usos")) + u'/' + teto,
          texto(membro(c, "validade")) + QStringLiteral(" · ") + nomesRecompensas(tx, membro(c, "recompensa"))};
}

}  // namespace admin_codigos

using namespace admin_codigos;

namespace {
// Texts and bodies built outside the coroutines (GCC mishandles string literals in braced
// initialisers there).
QString recusaNumero(const Textos& tx, const char* rotulo) { return admin::recusaNumero(tx, tx.t(QString::fromLatin1(rotulo))); }
QString perguntaEncerrar(const Textos& tx, const QString& codigo) {
  return tx.t(QStringLiteral("codigo_encerrar_x"), {{QStringLiteral("codigo"), codigo}});
}
componentes::OpcoesConfirmar perigo() {
  componentes::OpcoesConfirmar o;
  o.perigo = true;
  return o;
}
// The write's body without the reason, or the label key of the field that cannot be read
// ("codigo_validade" for the expiry).
std::variant<Json, const char*> lerFormulario(bool criando, bool comRecompensa, const QString& codigo, const QString& validade, const QString& maxTotal,
                                              const QString& maxConta, const Json& recompensas) {
  Json corpo = Json::object();
  // The code's text is sent only on creation; an edit names its code by the id in the path.
  if (criando) corpo["codigo"] = codigo.trimmed().toStdString();
  const Validade v = lerValidade(validade);
  // The checks stop at the first field that fails, so the caller has one label to report even when
  // several fields are wrong.
  if (v.estado == Validade::ilegivel) return "codigo_validade";
  // Without a date the key is still sent, as null, so a cleared expiry is stated in the body and
  // not just left out. Both limits below follow the same rule.
  corpo["validade"] = v.estado == Validade::lida ? Json(v.utc.toStdString()) : Json();
  const admin::NumeroCampo total = admin::lerNumeroCampo(maxTotal);
  if (total.estado == admin::NumeroCampo::invalido) return "codigo_max_total";
  corpo["max_total"] = total.estado == admin::NumeroCampo::valor ? Json(total.numero) : Json();
  const admin::NumeroCampo conta = admin::lerNumeroCampo(maxConta);
  if (conta.estado == admin::NumeroCampo::invalido) return "codigo_max_conta";
  corpo["max_conta"] = conta.estado == admin::NumeroCampo::valor ? Json(conta.numero) : Json();
  // When the reward may not change, the key is left out altogether, unlike the empty expiry and
  // limits.
  if (comRecompensa) corpo["recompensa"] = recompensas;
  return corpo;
}
// Ending a code sends just the reason and the flag, whatever the form holds. Otherwise the form's
// fields are copied beside the reason; lerFormulario never produces a "motivo" key, so the reason
// is not overwritten.
Json envioCodigo(const QString& motivo, bool encerrar, const Json& corpo) {
  Json envio = Json::object();
  envio["motivo"] = motivo.toStdString();
  if (encerrar)
    envio["encerrar"] = true;
  else
    for (auto it = corpo.begin(); it != corpo.end(); ++it) envio[it.key()] = it.value();
  return envio;
}
}  // namespace

// Without `pode` the form widgets are not created at all, so code that touches them has to check
// podeCriar first, as selecionar, limpar, atualizar and salvar do.
AdminCodigos205::AdminCodigos205(Jogo& j, bool pode, Textos tx, QWidget* pai) : QWidget(pai), jogo(j), podeCriar(pode), _tx(tx) {
  setObjectName(QStringLiteral("admin-codigos"));
  auto* corpo = new QWidget;
  auto* l = admin::coluna(corpo, 8, {4, 4, 4, 4});
  if (podeCriar) {
    _tituloEditar = new TituloSecao(tx.t(QStringLiteral("codigo_editar")));
    l->addWidget(_tituloEditar);
    auto* campos = new QHBoxLayout;
    campos->setSpacing(8);
    _codigo = campo(tx.t(QStringLiteral("codigo_gerar")), QStringLiteral("admin-codigo-codigo"));
    _validade = campo(tx.t(QStringLiteral("codigo_validade")), QStringLiteral("admin-codigo-validade"), validadePadrao());
    _maxTotal = campo(tx.t(QStringLiteral("codigo_max_total")), QStringLiteral("admin-codigo-max-total"), QStringLiteral("100"));
    _maxConta = campo(tx.t(QStringLiteral("codigo_max_conta")), QStringLiteral("admin-codigo-max-conta"), QStringLiteral("1"));
    for (CampoVorane* c : {_codigo, _validade, _maxTotal, _maxConta}) campos->addWidget(c, 1);
    l->addLayout(campos);

    _construtor = new QWidget;
    _construtor->setObjectName(QStringLiteral("admin-codigo-construtor"));
    auto* lc = new QHBoxLayout(_construtor);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(8);
    std::vector<std::pair<QString, QString>> opcoes;
    for (const char* t : tiposRecompensa) opcoes.emplace_back(QString::fromLatin1(t), tx.t(QStringLiteral("codigo_tipo_") + QString::fromLatin1(t)));
    auto* seletor = new SeletorVorane<QString>({.valor = _tipo, .opcoes = opcoes, .aoMudar = [this](const QString& t) { escolherTipo(t); },
                                                .rotulo = tx.t(QStringLiteral("recompensa"))});
    seletor->setObjectName(QStringLiteral("admin-codigo-tipo"));
    // atualizar casts this pointer back to SeletorVorane<QString> with a static_cast, so no other
    // kind of widget may be stored here.
    _seletorTipo = seletor;
    lc->addWidget(seletor);
    _quantidade = campo(tx.t(QStringLiteral("quantidade")), QStringLiteral("admin-codigo-quantidade"), QStringLiteral("100"), Qt::ImhDigitsOnly);
    _quantidade->setFixedWidth(140);
    lc->addWidget(_quantidade);
    // Starts as an empty holder; atualizar fills it with a new selector for the items of the
    // chosen type.
    _seletorCatalogo = new QWidget;
    auto* lcat = new QHBoxLayout(_seletorCatalogo);
    lcat->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(_seletorCatalogo);
    _adicionar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("codigo_adicionar")), .aoTocar = [this] { adicionar(); }, .estilo = EstiloBotao::secundario});
    _adicionar->setObjectName(QStringLiteral("admin-codigo-adicionar"));
    lc->addWidget(_adicionar);
    _limparRecompensa = new BotaoVorane({.rotulo = tx.t(QStringLiteral("codigo_limpar")), .aoTocar = [this] { limparRecompensa(); }, .estilo = EstiloBotao::secundario});
    _limparRecompensa->setObjectName(QStringLiteral("admin-codigo-limpar"));
    lc->addWidget(_limparRecompensa);
    lc->addStretch(1);
    l->addWidget(_construtor);

    _nomesRecompensas = new TextoVorane({}, tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(tema::cores::ouro), .peso = 600}));
    _nomesRecompensas->setObjectName(QStringLiteral("admin-codigo-recompensas"));
    l->addWidget(_nomesRecompensas);

    auto* botoes = new QHBoxLayout;
    botoes->setSpacing(8);
    // These three buttons are made without a handler; atualizar supplies the handlers, since they
    // depend on the selection, the rewards and _ocupado.
    _criar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("codigo_criar"))});
    _criar->setObjectName(QStringLiteral("admin-codigo-criar"));
    _cancelar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("cancelar")), .estilo = EstiloBotao::secundario});
    _cancelar->setObjectName(QStringLiteral("admin-codigo-cancelar"));
    _encerrar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("codigo_encerrar")), .estilo = EstiloBotao::perigo});
    _encerrar->setObjectName(QStringLiteral("admin-codigo-encerrar"));
    for (BotaoVorane* b : {_criar, _cancelar, _encerrar}) botoes->addWidget(b);
    botoes->addStretch(1);
    l->addLayout(botoes);
  }
  Jogo* jp = &jogo;
  _carregador = new CarregaApi({.carregar = [jp]() -> QCoro::Task<Json> {
                                  Json doc = co_await jp->api.get(QStringLiteral("/admin/codigos"));
                                  // The second request starts after the first has finished, and
                                  // the list is built only once both have answered.
                                  const Json cat = co_await jp->api.get(QStringLiteral("/admin/codigos/catalogo"));
                                  // Setting a key on an array or a text would throw, so any answer
                                  // that is not an object is replaced by an empty one; the tab
                                  // then shows no codes but still has its catalogue.
                                  if (!doc.is_object()) doc = Json::object();
                                  Json itens = Json::array();
                                  for (const Json& i : admin::objetos(cat, "itens")) itens.push_back(i);
                                  doc["catalogo"] = std::move(itens);
                                  co_return doc;
                                },
                                .construir = [this](QWidget* contexto, const Json& doc, std::function<void()>) { return construirLista(contexto, doc); }});
  _carregador->setObjectName(QStringLiteral("admin-codigos-carregador"));
  l->addWidget(_carregador, 1);
  auto* fora = new QVBoxLayout(this);
  fora->setContentsMargins(0, 0, 0, 0);
  fora->addWidget(componentes::rolagemSimples(corpo));
  // Has to come after the widgets are made: it sets their first visibility and gives the create,
  // cancel and end buttons their handlers.
  atualizar();
}

// The reward is open for a new code and for a selected code with no uses; one use is enough to
// lock it. A count that cannot be read is taken as 0.
bool AdminCodigos205::podeMudarRecompensa() const {
  if (!_selecionado) return true;
  const std::optional<std::int64_t> usos = admin::inteiro(membro(*_selecionado, "usos"));
  return usos.value_or(0) == 0;
}

// Returns copies of the items, in document order, and an empty list while the loader holds no
// document yet.
std::vector<Json> AdminCodigos205::catalogoDoTipo() const {
  std::vector<Json> r;
  if (!_carregador || !_carregador->dados()) return r;
  for (const Json& i : admin::objetos(*_carregador->dados(), "catalogo"))
    if (texto(membro(i, "tipo")) == _tipo) r.push_back(i);
  return r;
}

// _catalogoId may still name an item of the former type; atualizar moves it to the first item of
// the new type when there is one.
void AdminCodigos205::escolherTipo(const QString& tipo) {
  _tipo = tipo;
  atualizar();
}

void AdminCodigos205::escolherCatalogo(const QString& id) {
  _catalogoId = id;
  atualizar();
}

void AdminCodigos205::adicionar() {
  // The check is repeated here because hiding the builder or dropping the button's handler only
  // affects the widgets, not direct calls.
  if (_ocupado || !podeMudarRecompensa()) return;
  if (ehMoeda(_tipo)) {
    const admin::NumeroCampo n = admin::lerNumeroCampo(_quantidade->editor()->text());
    // An amount that cannot be read is refused rather than added as 0.
    if (n.estado != admin::NumeroCampo::valor) {
      const Textos tx = Textos::de(this);
      componentes::toast(this, recusaNumero(tx, "quantidade"), true);
      return;
    }
    // Nested pairs that begin with a text become a JSON object: lumens with "100" typed gives
    // {"tipo": "lumens", "qtd": 100}. Adding the same reward again appends a second entry; amounts
    // are not summed.
    _recompensas.push_back(Json{{"tipo", _tipo.toStdString()}, {"qtd", n.numero}});
  } else {
    _recompensas.push_back(Json{{"tipo", _tipo.toStdString()}, {"id", _catalogoId.toStdString()}});
  }
  atualizar();
}

// Does not check _ocupado, because salvar calls it after a successful creation while the flag is
// still set; a check here would leave the old rewards in the form. The same holds for limpar.
void AdminCodigos205::limparRecompensa() {
  _recompensas = Json::array();
  atualizar();
}

// Copies the code into the form, so edits to _recompensas leave _selecionado as the server sent
// it. The podeCriar check also protects the fields below, which do not exist without it.
void AdminCodigos205::selecionar(const Json& c) {
  if (_ocupado || !podeCriar) return;
  _selecionado = c;
  _codigo->editor()->setText(texto(membro(c, "codigo")));
  _validade->editor()->setText(texto(membro(c, "validade")));
  _maxTotal->editor()->setText(texto(membro(c, "max_total")));
  _maxConta->editor()->setText(texto(membro(c, "max_conta")));
  _recompensas = Json::array();
  const Json& lista = membro(c, "recompensa");
  for (const Json& r : leitura::limitar(lista, admin::kMaxLista, "admin.codigos.recompensa"))
    if (r.is_object()) _recompensas.push_back(r);
  // Nothing may read `c` after this call: it can refer to the copy captured in a row's handler,
  // and atualizar gives that row a new handler.
  atualizar();
}

// Returns to creating a new code, with the same starting values as the constructor. The expiry is
// computed again, so it counts 30 days from now and not from when the tab was opened.
void AdminCodigos205::limpar() {
  _selecionado.reset();
  if (podeCriar) {
    _codigo->editor()->clear();
    _validade->editor()->setText(validadePadrao());
    _maxTotal->editor()->setText(QStringLiteral("100"));
    _maxConta->editor()->setText(QStringLiteral("1"));
  }
  _recompensas = Json::array();
  atualizar();
}

// Derives the widgets from the state and can be called at any time, also before the first load.
// Code that changes the state calls it afterwards, otherwise the form and rows keep showing the
// former state.
void AdminCodigos205::atualizar() {
  const Textos& tx = _tx;
  if (podeCriar) {
    const bool editando = _selecionado.has_value();
    _tituloEditar->setVisible(editando);
    for (CampoVorane* c : {_codigo, _validade, _maxTotal, _maxConta, _quantidade}) c->editor()->setEnabled(!_ocupado);
    // Must follow the loop above, which enables this field along with the others: the text of an
    // existing code stays locked while it is edited.
    _codigo->editor()->setEnabled(!_ocupado && !editando);

    // The catalogue choice: the items of the chosen type; the id follows the first of them
    // unless it already names one.
    const std::vector<Json> itens = catalogoDoTipo();
    if (!itens.empty()) {
      bool tem = false;
      for (const Json& i : itens) tem = tem || texto(membro(i, "id")) == _catalogoId;
      if (!tem) _catalogoId = texto(membro(itens.front(), "id"));
    }
    _construtor->setVisible(podeMudarRecompensa());
    const bool moeda = ehMoeda(_tipo);
    _quantidade->setVisible(moeda);
    // The type options do not change after construction, so they are read back from the selector's
    // own parameters and passed in again with the new value and handler.
    static_cast<SeletorVorane<QString>*>(_seletorTipo)
        ->definir({.valor = _tipo,
                   .opcoes = static_cast<SeletorVorane<QString>*>(_seletorTipo)->params().opcoes,
                   .aoMudar = _ocupado ? std::function<void(const QString&)>() : [this](const QString& t) { escolherTipo(t); },
                   .rotulo = tx.t(QStringLiteral("recompensa"))});
    // The catalogue selector is rebuilt on each pass. takeAt hands over the layout item but does
    // not delete its widget, so the two are disposed of separately.
    QLayout* lcat = _seletorCatalogo->layout();
    while (QLayoutItem* item = lcat->takeAt(0)) {
      // This pass can run from the selector's own handler, through escolherCatalogo; deleting the
      // widget at once would destroy it while its code is still running, so deletion waits for the
      // event loop.
      if (QWidget* w = item->widget()) w->deleteLater();
      delete item;
    }
    if (!moeda && !itens.empty()) {
      std::vector<std::pair<QString, QString>> opcoes;
      for (const Json& i : itens) opcoes.emplace_back(texto(membro(i, "id")), texto(membro(i, "id")));
      auto* s = new SeletorVorane<QString>({.valor = _catalogoId, .opcoes = opcoes,
                                            .aoMudar = _ocupado ? std::function<void(const QString&)>() : [this](const QString& id) { escolherCatalogo(id); },
                                            .rotulo = tx.t(QStringLiteral("recompensa"))});
      s->setObjectName(QStringLiteral("admin-codigo-catalogo"));
      lcat->addWidget(s);
    }
    _seletorCatalogo->setVisible(!moeda && !itens.empty());
    _adicionar->definir({.rotulo = tx.t(QStringLiteral("codigo_adicionar")), .aoTocar = _ocupado ? std::function<void()>() : [this] { adicionar(); },
                         .estilo = EstiloBotao::secundario});
    _limparRecompensa->definir({.rotulo = tx.t(QStringLiteral("codigo_limpar")), .aoTocar = _ocupado ? std::function<void()>() : [this] { limparRecompensa(); },
                                .estilo = EstiloBotao::secundario});
    _nomesRecompensas->definirTexto(nomesRecompensas(tx, _recompensas));
    // With no rewards the button has no handler, so neither a new code nor an edit can be sent
    // without one. While busy the handler remains, but salvar returns at once on _ocupado.
    _criar->definir({.rotulo = tx.t(editando ? QStringLiteral("codigo_salvar") : QStringLiteral("codigo_criar")),
                     .aoTocar = _recompensas.empty() ? std::function<void()>() : [this] { [[maybe_unused]] auto t = salvar(false); },
                     .carregando = _ocupado});
    _cancelar->setVisible(editando);
    _cancelar->definir({.rotulo = tx.t(QStringLiteral("cancelar")), .aoTocar = _ocupado ? std::function<void()>() : [this] { limpar(); },
                        .estilo = EstiloBotao::secundario});
    _encerrar->setVisible(editando);
    // The task starts running when salvar is called and carries on after the local `t` is dropped.
    _encerrar->definir({.rotulo = tx.t(QStringLiteral("codigo_encerrar")), .aoTocar = _ocupado ? std::function<void()>() : [this] { [[maybe_unused]] auto t = salvar(true); },
                        .estilo = EstiloBotao::perigo});
  }
  // Existing rows are redefined in place, so a change of selection or of _ocupado shows without
  // rebuilding the list.
  for (std::size_t i = 0; i < _linhas.size(); ++i) definirLinha(i);
}

// Fills row `i` from code `i`, so _linhas and _codigosLinhas must keep the same order.
// "pode_editar" counts only as a JSON true; the type is tested first because get<bool> throws on
// other types.
void AdminCodigos205::definirLinha(std::size_t i) {
  const Textos& tx = _tx;
  // The rows: selected, and pressable only when a code can be edited now.
  const bool podeEditar = _carregador && _carregador->dados() && membro(*_carregador->dados(), "pode_editar").is_boolean() &&
                          membro(*_carregador->dados(), "pode_editar").get<bool>();
  // Rows arrive in batches, so _linhas may be shorter than _codigosLinhas for a while.
  if (i >= _linhas.size() || i >= _codigosLinhas.size()) return;
  LinhaVorane* linha = _linhas[i];
  if (!linha) return;
  // A copy, because the handler below captures it and may be pressed after a reload has replaced
  // _codigosLinhas.
  const Json c = _codigosLinhas[i];
  const auto [titulo, subtitulo] = linhaCodigo(tx, c);
  const std::optional<QString> id = admin::idTexto(membro(c, "id"));
  // Rows are matched by id and not by content, so the selected code stays marked when a reload
  // brings it back with other values. A row without a usable id is neither marked nor pressable.
  const bool marcada = _selecionado && id && admin::idTexto(membro(*_selecionado, "id")) == id;
  std::function<void()> tocar;
  if (!_ocupado && podeCriar && podeEditar && id) tocar = [this, c] { selecionar(c); };
  linha->definir({.titulo = titulo, .subtitulo = subtitulo, .icone = Gx::presente, .aoTocar = tocar, .selecionada = marcada});
}

QWidget* AdminCodigos205::construirLista(QWidget* contexto, const Json& doc) {
  auto* lista = new QWidget;
  lista->setObjectName(QStringLiteral("admin-codigos-lista"));
  auto* l = admin::coluna(lista, 4);
  _linhas.clear();
  _codigosLinhas = admin::objetos(doc, "codigos");
  // Up to a thousand codes: the rows follow a batch per turn of the event loop.
  const int geracao = ++_geracaoLista;
  emLotes(l, static_cast<int>(_codigosLinhas.size()), [this, geracao](int) -> QWidget* {
    // A reload can start while batches of the former list are still due. Those carry an older
    // number and stop here; otherwise they would append rows to the new _linhas and shift every
    // later row onto the wrong code.
    if (geracao != _geracaoLista) return nullptr;
    auto* linha = new LinhaVorane({.titulo = {}});
    linha->setObjectName(QStringLiteral("admin-codigo-linha"));
    // The row is stored before it is filled, because definirLinha finds it by its index.
    _linhas.emplace_back(linha);
    definirLinha(_linhas.size() - 1);
    return linha;
  });
  Q_UNUSED(contexto);
  // The rows keep their own height; the rest of the tab stays below them.
  if (_codigosLinhas.empty()) l->addWidget(new EstadoVazio(_tx.t(QStringLiteral("sem_registros")), Gx::presente), 1);
  else l->addStretch(1);
  // The document has just changed: the catalogue choice and the rows follow it once the loader
  // holds it.
  QMetaObject::invokeMethod(this, [this] { atualizar(); }, Qt::QueuedConnection);
  return lista;
}

// Creates, edits or, with `encerrar`, ends the selected code. _ocupado is set only after the
// dialogs have been answered, so it is tested again after each of them: another save may have
// begun in the meantime.
QCoro::Task<> AdminCodigos205::salvar(bool encerrar) {
  if (_ocupado || !podeCriar) co_return;
  const Textos tx = Textos::de(this);
  std::optional<QString> id;
  if (_selecionado) {
    id = admin::idTexto(membro(*_selecionado, "id"));
    if (!id) co_return;  // no usable id: nothing can be addressed
  }
  // What the form says, read before anything is asked: an unreadable expiry or limit is refused.
  Json corpo = Json::object();
  if (!encerrar) {
    // No id means creation, which always sends the code's text and the reward. The form is read
    // into `corpo` here, so changes made to it while the reason is being asked for do not reach
    // this write.
    std::variant<Json, const char*> lido = lerFormulario(!id, !id || podeMudarRecompensa(), _codigo->editor()->text(), _validade->editor()->text(),
                                                         _maxTotal->editor()->text(), _maxConta->editor()->text(), _recompensas);
    if (const char* const* ruim = std::get_if<const char*>(&lido)) {
      // The string_view compares the characters; comparing the two pointers would not be reliable.
      // The expiry has its own message, the limits share the number one.
      componentes::toast(this, std::string_view(*ruim) == "codigo_validade" ? tx.t(QStringLiteral("codigo_validade_invalida")) : recusaNumero(tx, *ruim), true);
      co_return;
    }
    corpo = std::get<Json>(std::move(lido));
  }
  // The tab can be destroyed during any wait; this pointer then turns null, and it must be tested
  // before a member is touched again.
  const QPointer<AdminCodigos205> vivo(this);
  const std::optional<QString> motivo = co_await motivoAdminFoto(this);
  if (!vivo || !motivo || _ocupado) co_return;
  // Ending takes a second confirmation after the reason. The question can take the code from the
  // field because that field is locked while a code is selected.
  if (encerrar) {
    // Arguments and the task are named before the wait (the compiler destroys temporaries of an
    // awaited expression twice).
    const QString pergunta = perguntaEncerrar(tx, _codigo->editor()->text());
    const QString titulo = tx.t(QStringLiteral("codigo_encerrar"));
    QCoro::Task<bool> confirmacao = componentes::confirmar(this, pergunta, titulo, perigo());
    const bool sim = co_await std::move(confirmacao);
    if (!vivo || !sim || _ocupado) co_return;
  }
  const Json envio = envioCodigo(*motivo, encerrar, corpo);
  // Set before atualizar, so that this pass already locks the fields and takes the handlers off
  // the rows.
  _ocupado = true;
  atualizar();
  const QString caminho = id ? Api::rota({QStringLiteral("admin"), QStringLiteral("codigos"), *id}) : QStringLiteral("/admin/codigos");
  QCoro::Task<admin::Envio> pedido = admin::enviar(this, [this, caminho, envio] { return jogo.api.post(caminho, envio); }, admin::Falhas::todas);
  const admin::Envio r = co_await std::move(pedido);
  // The tab is gone, so not even _ocupado may be reset.
  if (!r.vivo) co_return;
  // On failure the form is left as it was typed, so the write can be tried again once _ocupado is
  // released below.
  if (r.falha) {
    componentes::mostrarErro(this, r.falha);
  } else {
    // After an edit or an ending the form goes back to a new code. After a creation only the
    // rewards are cleared: the expiry and limits stay for the next code, and the create button
    // stays without a handler until a reward is added.
    if (id)
      limpar();
    else
      limparRecompensa();
    // _ocupado is still set during the reload, so rows built meanwhile cannot be pressed; the last
    // atualizar gives them their handlers.
    co_await _carregador->recarregar();
    if (!vivo) co_return;
  }
  _ocupado = false;
  atualizar();
}
