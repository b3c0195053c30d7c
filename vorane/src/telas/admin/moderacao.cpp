/*
 * Draws the moderation tab in one of two modes, photo history or conduct cases, and sends the
 * reversals staff ask for. The free functions turn a record into its texts and the actions
 * offered; the widget loads the document of its mode, with the filter fields as the query, and
 * rebuilds the whole list from each answer. A press asks the reason, posts, and reloads once
 * accepted, so rows are not changed in place. One flag, `_ocupado`, covers the writes, tested
 * before the reason is asked and again afterwards, as another may have started meanwhile.
 */
#include "src/telas/admin/moderacao.hpp"
#include "src/estado/leitura_servidor.hpp"
#include "src/telas/admin/admin_moldes.hpp"

#include "src/estado/jogo.hpp"
#include "src/telas/admin/admin_abas.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/sob_demanda.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

using admin::membro;
using admin::texto;

namespace moderacao {

namespace {

QString s(const char* t) { return QString::fromLatin1(t); }

QString textoEstado(const Json& registro) { return texto(membro(registro, "estado")); }

bool presente(const Json& m, const char* chave) { return m.is_object() && m.contains(chave); }

// A label for a statistics value: a state's text, else a penalty's text, else the value.
QString parte(const Json& valor, const Textos& tx) {
  const QString v = texto(valor);
  if (v.isEmpty()) return {};
  if (Textos::tem(QStringLiteral("moderacao_estado_") + v)) return tx.t(QStringLiteral("moderacao_estado_") + v);
  if (Textos::tem(QStringLiteral("conduta_pena_") + v)) return tx.t(QStringLiteral("conduta_pena_") + v);
  return v;
}

// The key's presence decides, not its value: {"decisao": null, "estado": "aplicada"} yields the
// null, and `estado` is not consulted.
const Json& primeiro(const Json& m, const char* a, const char* b) {
  const Json& v = membro(m, a);
  return presente(m, a) ? v : membro(m, b);
}

}  // namespace

std::vector<Acao> acoesRegistro(const Json& registro, bool fotos, const Json& pode) {
  std::vector<Acao> r;
  const QString estado = textoEstado(registro);
  if (fotos) {
    // A `removida_em` key ends the choices even when its value is null.
    if (!admin::concede(pode, "fotos_reverter") || presente(registro, "removida_em")) return r;
    // By state: `aprovada` offers only the removal, `recusada` offers nothing, and any other or
    // missing state offers both.
    if (estado != QLatin1String("aprovada") && estado != QLatin1String("recusada"))
      r.push_back({s("foto_publicar"), EstiloBotao::primario, Acao::Tipo::reverter, s("aprovada")});
    if (estado != QLatin1String("recusada")) r.push_back({s("foto_remover"), EstiloBotao::primario, Acao::Tipo::reverter, s("recusada")});
    return r;
  }
  if (!admin::concede(pode, "conduta_reverter")) return r;
  // Only these three states can be reversed. `nova` stays empty, so `_reverter` sends no target
  // state for a case.
  if (estado == QLatin1String("aplicada") || estado == QLatin1String("cumprida") || estado == QLatin1String("improcedente"))
    r.push_back({s("moderacao_reverter"), EstiloBotao::primario, Acao::Tipo::reverter, std::nullopt});
  const Json& fala = membro(registro, "fala_social");
  // Independent of the state, so a case may offer this button alone or beside the reversal. An id
  // that `admin::inteiro` cannot read gives no button.
  if (fala.is_number_integer())
    if (const auto id = admin::inteiro(fala)) r.push_back({s("chat_retirar_mensagem"), EstiloBotao::perigo, Acao::Tipo::retirarFala, std::nullopt, *id});
  return r;
}

bool eventoReversivel(const Json& evento, const Json& pode) {
  if (!admin::concede(pode, "conduta_reverter")) return false;
  const Json& revertida = membro(evento, "revertida");
  // Only a true boolean counts as reversed; a missing field leaves the event open to reversal.
  if (revertida.is_boolean() && revertida.get<bool>()) return false;
  // Only deductions can be reversed: -5 passes, while 0, 3 and a missing or unreadable delta,
  // taken as 0, do not.
  return admin::numero(membro(evento, "delta")).value_or(0) < 0;
}

QString tituloRegistro(const Json& registro, const Textos& tx) {
  QString nome = texto(membro(registro, "name"));
  if (nome.isEmpty()) nome = texto(membro(registro, "player_id"));
  const QString estado = textoEstado(registro);
  const QString chave = QStringLiteral("moderacao_estado_") + estado;
  // A state with no text of its own is shown as received instead of as a missing key.
  return nome + QStringLiteral(" · ") + (Textos::tem(chave) ? tx.t(chave) : estado);
}

QString motivoRegistro(const Json& registro, const Textos& tx) {
  const Json& m = membro(registro, "motivo");
  // The reason is a map from language to text; a plain string is treated as no reason, and a
  // language without an entry falls back to `pt`.
  if (!m.is_object()) return {};
  const QString local = texto(membro(m, tx.idioma().toStdString()));
  return local.isEmpty() ? texto(membro(m, "pt")) : local;
}

QString linhaPena(const Json& caso, const Textos& tx) {
  const QString pena = texto(membro(caso, "pena"));
  // The absence of a penalty has its own text under the suffix `null`, so an empty code does not
  // make an incomplete key.
  QString r = tx.t(QStringLiteral("conduta_pena_") + (pena.isEmpty() ? QStringLiteral("null") : pena));
  if (presente(caso, "ate") && !membro(caso, "ate").is_null()) r += QStringLiteral(" · ") + texto(membro(caso, "ate"));
  return r;
}

// The gravest penalty wins: a ban hides a suspension, and a suspension hides a silence. The dates
// are only tested for presence, not compared with the present time, so an entry counts for as long
// as the server sends it.
QString penaAtual(const Json& situacao, const Textos& tx) {
  const Json& banido = membro(situacao, "banido");
  const auto tem = [&](const char* k) { return presente(situacao, k) && !membro(situacao, k).is_null(); };
  QString codigo = QStringLiteral("null");
  if (banido.is_boolean() && banido.get<bool>())
    codigo = QStringLiteral("ban");
  else if (tem("suspenso_ate"))
    codigo = QStringLiteral("suspensao");
  else if (tem("silenciado_ate"))
    codigo = QStringLiteral("silenciar");
  return tx.t(QStringLiteral("moderacao_pena_atual")) + QStringLiteral(": ") + tx.t(QStringLiteral("conduta_pena_") + codigo);
}

std::vector<QString> linhasEstatistica(const Json& estatistica, const Textos& tx) {
  // The list comes either bare or under `fotos`; any other shape gives no lines. The pointer
  // avoids a copy and refers into `estatistica`, which outlives this call.
  const Json* linhas = nullptr;
  if (estatistica.is_array())
    linhas = &estatistica;
  else if (estatistica.is_object() && membro(estatistica, "fotos").is_array())
    linhas = &membro(estatistica, "fotos");
  std::vector<QString> r;
  if (!linhas) return r;
  for (const Json& l : leitura::limitar(*linhas, admin::kMaxLista, "admin.moderacao.estatistica")) {
    if (!l.is_object()) continue;
    QStringList partes;
    for (const QString& p : {parte(primeiro(l, "decisao", "estado"), tx), parte(primeiro(l, "pena", "codigo"), tx)})
      if (!p.isEmpty()) partes << p;
    const Json& n = membro(l, "n");
    // With the codes "abc" and "def", which have no texts, and `n` 4 the line reads "abc · def:
    // 4"; a missing `n` counts as 0, and without labels the line starts with the colon.
    r.push_back(partes.join(QStringLiteral(" · ")) + QStringLiteral(": ") + (n.is_null() ? QStringLiteral("0") : texto(n)));
  }
  return r;
}

QString linhaEvento(const Json& evento) {
  const Json& tipo = primeiro(evento, "tipo_original", "tipo");
  const Json& delta = membro(evento, "delta");
  // Type and penalty appear here as raw codes, unlike in the record panels, and a missing delta
  // reads "0".
  return admin::juntar({texto(membro(evento, "name")), texto(tipo), delta.is_null() ? QStringLiteral("0") : texto(delta),
                        texto(membro(evento, "pena")), texto(membro(evento, "ate")), texto(membro(evento, "created_at"))});
}

}  // namespace moderacao

using namespace moderacao;

QWidget* admin::abaModeracao(const ContextoAdmin& ctx) { return new AdminModeracao205(ctx.jogo, ctx.aba, ctx.pode); }

// Builds the filter row and the loader once; each answer rebuilds only what `_construir` returns,
// so typed filters survive a reload.
AdminModeracao205::AdminModeracao205(Jogo& jogo_, QString aba_, Json pode_, QWidget* pai)
    : QWidget(pai), jogo(jogo_), aba(std::move(aba_)), pode(pode_.is_object() ? std::move(pode_) : Json::object()) {
  setObjectName(QStringLiteral("admin-moderacao"));
  auto* l = admin::coluna(this, 8);
  // Texts follow the console's language, known once the tab sits in it.
  const Textos tx(jogo.lingua);
  auto* intro = new TextoVorane(tx.t(QStringLiteral("moderacao_historico")), tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  l->addWidget(intro);
  auto* filtros = new QHBoxLayout;
  filtros->setSpacing(8);
  const auto campo = [&](const char* chave, const char* nome) {
    auto* c = admin::campo(tx.t(QString::fromLatin1(chave)), QString::fromLatin1(nome));
    connect(c->editor(), &QLineEdit::returnPressed, this, [this] { buscar(); });
    filtros->addWidget(c, 1);
    return c;
  };
  _jogador = campo("moderacao_jogador", "moderacao-jogador");
  // Photo mode has only the player filter; the three others are then missing, and
  // `caminhoConsulta` reads a missing field as empty.
  if (!modoFotos()) {
    _tipo = campo("moderacao_tipo", "moderacao-tipo");
    _desde = campo("moderacao_desde", "moderacao-desde");
    _ate = campo("moderacao_ate", "moderacao-ate");
  }
  auto* botao = new BotaoVorane({.rotulo = tx.t(QStringLiteral("buscar")), .aoTocar = [this] { buscar(); }});
  botao->setObjectName(QStringLiteral("moderacao-buscar"));
  filtros->addWidget(botao, 0, Qt::AlignVCenter);
  l->addLayout(filtros);

  Jogo* j = &jogo;
  const QPointer<AdminModeracao205> eu(this);
  // The path is computed at each load, so a reload after a write also picks up filter text typed
  // but not yet searched. Should the tab be gone, an empty document is returned without a request.
  _carregador = new CarregaApi({.carregar = [j, eu]() -> QCoro::Task<Json> {
                                  if (!eu) co_return Json::object();
                                  co_return co_await j->api.get(eu->caminhoConsulta());
                                },
                                .construir = [this](QWidget*, const Json& dados, std::function<void()>) { return _construir(dados); }});
  _carregador->setObjectName(QStringLiteral("moderacao-carregador"));
  l->addWidget(_carregador, 1);
}

AdminModeracao205::~AdminModeracao205() = default;

QString AdminModeracao205::_rota() const {
  return modoFotos() ? QStringLiteral("/admin/fotos") : QStringLiteral("/admin/conduta/casos");
}

QString AdminModeracao205::caminhoConsulta() const {
  const auto valor = [](CampoVorane* c) { return c ? c->editor()->text().trimmed() : QString(); };
  return admin::comConsulta(_rota(), {{QStringLiteral("jogador"), valor(_jogador)},
                                      {QStringLiteral("tipo"), valor(_tipo)},
                                      {QStringLiteral("desde"), valor(_desde)},
                                      {QStringLiteral("ate"), valor(_ate)}});
}

void AdminModeracao205::buscar() { (void)_carregador->recarregar(); }

QWidget* AdminModeracao205::_construir(const Json& documento) {
  const Textos tx(jogo.lingua);
  auto* coluna = new QWidget;
  coluna->setObjectName(QStringLiteral("moderacao-lista"));
  auto* l = admin::coluna(coluna, 8, {0, 0, 8, 0});
  l->addWidget(new TituloSecao(tx.t(QStringLiteral("moderacao_estatistica"))));
  auto* est = new QWidget;
  est->setObjectName(QStringLiteral("moderacao-estatistica"));
  auto* fluxo = new LayoutFluxo(14, 4, false, est);
  for (const QString& linha : linhasEstatistica(membro(documento, "estatistica"), tx))
    fluxo->addWidget(new TextoVorane(linha, tema::corpoEstilo(12.5, {.peso = 600})));
  l->addWidget(est);
  // Each list (up to a thousand entries) has its own column, whose rows follow a batch per turn
  // of the event loop.
  const auto emColuna = [l](const char* nome, std::vector<Json> entradas, std::function<QWidget*(const Json&)> fazer) {
    auto* caixa = new QWidget;
    caixa->setObjectName(QString::fromLatin1(nome));
    auto* lc = admin::coluna(caixa, 8);
    // Rows are built after this function has returned, so the batches share ownership of the
    // entries; `fazer` is given a reference into that vector.
    auto lidas = std::make_shared<const std::vector<Json>>(std::move(entradas));
    emLotes(lc, static_cast<int>(lidas->size()), [lidas, fazer](int i) { return fazer((*lidas)[static_cast<std::size_t>(i)]); });
    l->addWidget(caixa);
  };
  // The row builders copy `tx`, because later batches run when the local one is gone. The key of
  // the list depends on the mode: `historico` for photos, `casos` for conduct.
  emColuna("moderacao-registros", admin::objetos(documento, modoFotos() ? "historico" : "casos"),
           [this, tx](const Json& r) { return _painelRegistro(r, tx); });
  if (!modoFotos()) {
    l->addWidget(new TituloSecao(tx.t(QStringLiteral("conduta_eventos"))));
    emColuna("moderacao-eventos", admin::objetos(documento, "eventos"), [this, tx](const Json& e) { return _linhaEvento(e, tx); });
  }
  l->addStretch(1);
  return componentes::rolagemSimples(coluna);
}

QWidget* AdminModeracao205::_painelRegistro(const Json& registro, const Textos& tx) {
  auto* conteudo = new QWidget;
  auto* l = admin::coluna(conteudo, 4);
  auto* topo = new QHBoxLayout;
  topo->setSpacing(10);
  QString id = texto(membro(registro, "public_id"));
  if (id.isEmpty()) id = texto(membro(registro, "player_id"));
  topo->addWidget(new AvatarVorane({.id = id,
                                    .nome = texto(membro(registro, "name")),
                                    .fotoUrl = texto(membro(registro, "foto_mini_url")),
                                    .cabecalhos = jogo.api.cabecalhosFoto(),
                                    .base = jogo.api.base,
                                    .tamanho = 40}));
  auto* titulo = new TextoVorane(tituloRegistro(registro, tx), tema::corpoEstilo(14, {.peso = 700}));
  titulo->setObjectName(QStringLiteral("moderacao-titulo"));
  topo->addWidget(titulo, 1);
  l->addLayout(topo);
  const auto linha = [&](const QString& t, QRgb cor) {
    auto* w = new TextoVorane(t, tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(cor)}));
    l->addWidget(w);
  };
  if (const QString m = motivoRegistro(registro, tx); !m.isEmpty()) linha(m, tema::cores::textoClaro);
  // The date comes under either of two names; `criado_em` is read when `criada_em` is missing or
  // null.
  linha(texto(membro(registro, membro(registro, "criada_em").is_null() ? "criado_em" : "criada_em")), tema::cores::textoApagado);
  if (!modoFotos()) {
    linha(linhaPena(registro, tx), tema::cores::textoClaro);
    linha(penaAtual(admin::mapa(registro, "situacao"), tx), tema::cores::textoApagado);
  }
  const std::vector<Acao> acoes = acoesRegistro(registro, modoFotos(), pode);
  // For a photo not removed, the row is laid out even without buttons, as in the state `recusada`,
  // where `acoesRegistro` returns nothing.
  const bool linhaFotos = modoFotos() && admin::concede(pode, "fotos_reverter") && !registro.contains("removida_em");
  if (!acoes.empty() || linhaFotos) {
    auto* botoes = new QHBoxLayout;
    botoes->setSpacing(8);
    const QPointer<AdminModeracao205> eu(this);
    for (const Acao& a : acoes) {
      // The handler takes its own copies of action and record, since both originals may be gone by
      // the time of the press.
      auto* b = new BotaoVorane({.rotulo = tx.t(a.chave), .aoTocar = [eu, a, registro] {
                                   if (!eu) return;
                                   if (a.tipo == Acao::Tipo::retirarFala)
                                     (void)eu->_retirarFala(a.fala);
                                   else
                                     (void)eu->_reverter(registro, a.nova);
                                 },
                                 .estilo = a.estilo});
      b->setObjectName(QStringLiteral("moderacao-") + a.chave);
      botoes->addWidget(b);
    }
    botoes->addStretch(1);
    l->addLayout(botoes);
  }
  auto* painel = new PainelVorane(conteudo);
  painel->setObjectName(QStringLiteral("moderacao-registro"));
  return painel;
}

QWidget* AdminModeracao205::_linhaEvento(const Json& evento, const Textos& tx) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("moderacao-evento"));
  auto* l = admin::coluna(w, 4, {0, 0, 0, 4});
  l->addWidget(new TextoVorane(linhaEvento(evento), tema::corpoEstilo(12.5)));
  if (eventoReversivel(evento, pode)) {
    const QPointer<AdminModeracao205> eu(this);
    auto* b = new BotaoVorane({.rotulo = tx.t(QStringLiteral("moderacao_reverter")), .aoTocar = [eu, evento] {
                                 if (eu) (void)eu->_reverterEvento(evento);
                               }});
    b->setObjectName(QStringLiteral("moderacao-evento-reverter"));
    l->addWidget(b, 0, Qt::AlignLeft);
  }
  return w;
}

// Expects the caller to have checked `_ocupado`; sets it for the length of the request.
QCoro::Task<> AdminModeracao205::_escrever(QString caminho, Json corpo) {
  _ocupado = true;
  QCoro::Task<admin::Envio> envio = admin::enviar(this, [this, caminho, corpo] { return jogo.api.post(caminho, corpo); });
  const admin::Envio r = co_await std::move(envio);
  if (!r.vivo) co_return;
  // Cleared before the failure is shown or the list reloaded, so a refused write can be tried
  // again.
  _ocupado = false;
  if (r.falha) {
    componentes::mostrarErro(this, r.falha);
    co_return;
  }
  co_await _carregador->recarregar();
}

// `registro` is taken by value, because the reload of another write may discard the list while the
// reason is being typed.
QCoro::Task<> AdminModeracao205::_reverter(Json registro, std::optional<QString> nova) {
  if (_ocupado) co_return;
  const QPointer<AdminModeracao205> eu(this);
  const std::optional<QString> motivo = co_await motivoAdminFoto(this);
  if (!motivo || !eu || eu->_ocupado) co_return;
  // A photo is named by `ref` in the body and has one fixed path; a case is named by its id in the
  // path.
  QString caminho = QStringLiteral("/admin/fotos/reverter");
  if (!eu->modoFotos()) {
    const QString id = texto(membro(registro, "id"));
    // A case without an id has no path to reverse it by.
    if (id.isEmpty()) co_return;
    caminho = Api::rota({QStringLiteral("admin"), QStringLiteral("conduta"), QStringLiteral("casos"), id, QStringLiteral("reverter")});
  }
  Json corpo = Json::object();
  corpo["motivo"] = motivo->toStdString();
  if (nova) corpo["nova"] = nova->toStdString();
  // `ref` is always sent, as null when the record has none.
  corpo["ref"] = registro.is_object() && registro.contains("ref") ? registro["ref"] : Json();
  co_await eu->_escrever(caminho, std::move(corpo));
}

QCoro::Task<> AdminModeracao205::_reverterEvento(Json evento) {
  if (_ocupado) co_return;
  const QPointer<AdminModeracao205> eu(this);
  const std::optional<QString> motivo = co_await motivoAdminFoto(this);
  if (!motivo || !eu || eu->_ocupado) co_return;
  const QString id = texto(membro(evento, "id"));
  if (id.isEmpty()) co_return;
  const QString destino = Api::rota({QStringLiteral("admin"), QStringLiteral("conduta"), QStringLiteral("eventos"), id, QStringLiteral("reverter")});
  Json corpo = Json::object();
  corpo["motivo"] = motivo->toStdString();
  co_await eu->_escrever(destino, std::move(corpo));
}

// Posts by itself instead of through `_escrever`, because the staff session is compared with the
// one at the press, once after the reason and again after the answer.
QCoro::Task<> AdminModeracao205::_retirarFala(std::int64_t id) {
  if (_ocupado) co_return;
  Jogo& j = jogo;
  // The staff session this retraction belongs to.
  const int geracao = j.api.geracaoSessao();
  const QPointer<AdminModeracao205> eu(this);
  const std::optional<QString> motivo = co_await motivoAdminFoto(this);
  if (!motivo || !eu || eu->_ocupado) co_return;
  // The session changed while the reason was typed: sending now would act under a session that did
  // not ask for it.
  if (j.api.geracaoSessao() != geracao) co_return;
  eu->_ocupado = true;
  const QString destino = Api::rota({QStringLiteral("admin"), QStringLiteral("chat-social"), QString::number(id), QStringLiteral("retirar")});
  Json corpo = Json::object();
  corpo["motivo"] = motivo->toStdString();
  QCoro::Task<admin::Envio> envio = admin::enviar(eu, [&j, destino, corpo] { return j.api.post(destino, corpo); });
  const admin::Envio r = co_await std::move(envio);
  if (!r.vivo) co_return;
  // Cleared before the session check, or the early return would leave the tab busy for good.
  eu->_ocupado = false;
  // An answer from an earlier session is dropped: neither its error nor a reload reaches the new
  // one.
  if (j.api.geracaoSessao() != geracao) co_return;
  if (r.falha)
    componentes::mostrarErro(eu, r.falha);
  else if (eu->isVisible())
    co_await eu->_carregador->recarregar();
}
