/*
 * Searches player accounts, lists the answers and opens one account's card, from which staff can
 * suspend it or send it a gift. The functions in `contas` turn JSON into paths, lines and bodies
 * without touching widgets; the two widget classes add the requests and the interface. Control
 * goes from `_buscar` to `_preencher`, from a row's tap to `_ficha`, whose loader builds the card
 * with `_construirFicha`, and from the card's buttons to `_suspender` or `_presente`. The widgets
 * may be gone after any wait, so the coroutines check a guarded pointer or `vivo` before they
 * touch members again.
 */
#include "src/telas/admin/contas.hpp"
#include "src/telas/admin/admin_moldes.hpp"

#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "src/estado/jogo.hpp"
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/ficha_admin_foto.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/rolagem.hpp"
#include "ui/kit/rolagem_simples.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using admin::membro;
using admin::texto;

namespace contas {

namespace {
// The cap for each list on the card, purchases and matches: of 25 purchases the first 10 are shown
// and the rest are left out without a note.
constexpr std::size_t maximoLinhas = 10;

// Null is settled before `texto` is called and leaves a gap in the line: a null `d` between 3 and
// 7 gives "3//7".
QString n(const Json& v) { return v.is_null() ? QString() : texto(v); }

// Any value other than null counts as suspended, whatever its type. `contains` has to come first,
// because indexing a const object needs a key that exists.
bool suspensoEm(const Json& jogador) { return jogador.is_object() && jogador.contains("suspended_at") && !jogador["suspended_at"].is_null(); }

// The label in the origin map wins; when it is empty, the account's own "origem_conta" is shown.
QString origemDe(const Json& origem, const Json& jogador) {
  const QString rotulo = texto(membro(origem, "rotulo"));
  return rotulo.isEmpty() ? texto(membro(jogador, "origem_conta")) : rotulo;
}
}  // namespace

// An empty text is allowed, since the constructor's first search has one. `_buscar` applies the
// same limit again when it reads the answer.
QString caminhoBusca(const QString& t) {
  return admin::comConsulta(QStringLiteral("/admin/jogadores"), {{QStringLiteral("q"), t.trimmed()}, {QStringLiteral("limite"), QString::number(kLimiteBusca)}});
}

// Takes a text as it is, or an integer that `admin::inteiro` accepts. Reals, booleans and null
// give an empty id, which `caminhoFicha` treats as no id at all.
QString idDe(const Json& publicId) {
  if (publicId.is_string()) return QString::fromStdString(publicId.get<std::string>());
  if (publicId.is_number_integer()) return admin::inteiro(publicId) ? texto(publicId) : QString();
  return {};
}

// None for an unusable id, which makes `_ficha` return without opening a panel. The id is handed
// over as a segment of its own instead of being joined into the path here.
std::optional<QString> caminhoFicha(const Json& publicId) {
  const QString id = idDe(publicId);
  if (id.isEmpty()) return std::nullopt;
  return Api::rota({QStringLiteral("admin"), QStringLiteral("jogador"), id});
}

QString tituloResultado(const Json& jogador, const Textos& tx) {
  QString t = texto(membro(jogador, "name"));
  if (suspensoEm(jogador)) t += QStringLiteral(" · ") + tx.t(QStringLiteral("adm_suspensa"));
  return t;
}

// A null e-mail is what marks a guest. The level is always a part of the line, so a null level
// leaves its label followed by a space.
QString subtituloResultado(const Json& jogador, const Textos& tx) {
  const Json& email = membro(jogador, "email");
  return admin::juntar({email.is_null() ? tx.t(QStringLiteral("convidado")) : texto(email),
                        tx.t(QStringLiteral("nv")) + u' ' + n(membro(jogador, "nivel")), texto(membro(jogador, "plataforma")),
                        origemDe(admin::mapa(jogador, "origem"), jogador)});
}

// Balances by currency. A balance that is not a number counts as 0, and a repeated currency keeps
// the last entry instead of adding up: 5 and then 7 give 7.
std::map<QString, double> carteira(const Json& ficha) {
  std::map<QString, double> r;
  for (const Json& e : admin::objetos(ficha, "carteira")) r[texto(membro(e, "currency"))] = admin::numero(membro(e, "balance")).value_or(0);
  return r;
}

QString linhaCompra(const Json& c) {
  QString t = QStringLiteral("#") + texto(membro(c, "id")) + u' ' + texto(membro(c, "sku")) + QStringLiteral(" · ") + texto(membro(c, "canal")) +
              QStringLiteral(" · ") + texto(membro(c, "status")) + QStringLiteral(" · ") + texto(membro(c, "classe_compra"));
  // The amount is appended only when it is a number, so an order without one ends at its class
  // instead of showing a zero price. It goes to `centavos` undivided, in minor units.
  const std::optional<double> valor = admin::numero(membro(c, "amount_minor"));
  if (valor) t += QStringLiteral(" · ") + texto(membro(c, "currency")) + u' ' + admin::centavos(*valor);
  return t;
}

QString linhaPartida(const Json& p, const QString& lingua) {
  const std::string l = lingua.toStdString();
  // A view carries its own length and need not end in a zero byte, so the size is passed along
  // with the pointer.
  const auto sv = [](std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); };
  const std::string modo = texto(membro(p, "modo")).toStdString();
  const std::string heroi = texto(membro(p, "heroi")).toStdString();
  const Json& vitoria = membro(p, "vitoria");
  const Json& mvp = membro(p, "mvp");
  // Only a boolean true counts as a win; false, null or another type reads as "D". A win with `k`
  // 7, `d` 2 and `a` 5 ends in "V 7/2/5", and " MVP" follows under the same strict test.
  QString t = admin::quando(membro(p, "created_at")) + QStringLiteral(" · ") + sv(arenas::modoPorId(modo).nome.em(l)) + QStringLiteral(" · ") +
              sv(herois::heroiPorId(heroi).nome.em(l)) + QStringLiteral(" · ") +
              (vitoria.is_boolean() && vitoria.get<bool>() ? QStringLiteral("V") : QStringLiteral("D")) + u' ' + n(membro(p, "k")) + u'/' +
              n(membro(p, "d")) + u'/' + n(membro(p, "a"));
  if (mvp.is_boolean() && mvp.get<bool>()) t += QStringLiteral(" MVP");
  return t;
}

// The rows in display order: six that are always there, then the suspension row only for a
// suspended account. Missing data changes a row's value, not the number of rows.
std::vector<Linha> linhasFicha(const Json& ficha, const Textos& tx) {
  const Json jogador = admin::mapa(ficha, "jogador");
  const Json& email = membro(jogador, "email");
  const auto carteiraJ = carteira(ficha);
  // A currency the wallet does not list reads as 0, so both balance rows appear even for an empty
  // wallet.
  const auto saldo = [&carteiraJ](const char* moeda) {
    const auto it = carteiraJ.find(QString::fromLatin1(moeda));
    return it == carteiraJ.end() ? 0.0 : it->second;
  };
  std::vector<Linha> r{
      {QStringLiteral("E-mail"), email.is_null() ? tx.t(QStringLiteral("convidado")) : texto(email), tema::cores::textoClaro},
      {tx.t(QStringLiteral("adm_origem")), origemDe(admin::mapa(ficha, "origem"), jogador), tema::cores::textoClaro},
      {tx.t(QStringLiteral("adm_plataforma")),
       admin::juntar({texto(membro(jogador, "plataforma")), texto(membro(jogador, "canal")), texto(membro(jogador, "geo_pais"))}),
       tema::cores::textoClaro},
      {tx.t(QStringLiteral("adm_criada")),
       admin::quando(membro(jogador, "created_at")) + QStringLiteral(" · ") + tx.t(QStringLiteral("adm_visto")) + u' ' +
           admin::quando(membro(jogador, "last_seen_at")),
       tema::cores::textoClaro},
      {tx.t(QStringLiteral("m_lumens")), tx.n(saldo("lumens")), tema::cores::ciano},
      {tx.t(QStringLiteral("m_prismas")), tx.n(saldo("prismas")), tema::cores::roxo},
  };
  // The direct index relies on `suspensoEm` having just confirmed that the key exists.
  if (suspensoEm(jogador)) r.push_back({tx.t(QStringLiteral("adm_suspensa")), admin::quando(jogador["suspended_at"]), tema::cores::erro});
  return r;
}

// Two or three rows: the usage counts, the last request only if there was one, and the tap on the
// rating, which stays and says "never" when its date is null.
std::vector<Linha> fichaAvaliacao(const Json& a, const Textos& tx) {
  // A null count becomes "0", so that the sentence built from the three counts has no hole in it.
  const auto contagem = [&a](const char* k) {
    const Json& v = membro(a, k);
    return v.is_null() ? QStringLiteral("0") : texto(v);
  };
  std::vector<Linha> r{{tx.t(QStringLiteral("adm_avaliacao")),
                        tx.t(QStringLiteral("adm_al_ficha"),
                             {{QStringLiteral("m"), contagem("minutosUso")}, {QStringLiteral("d"), contagem("diasUso")}, {QStringLiteral("n"), contagem("vezesPedido")}}),
                        tema::cores::textoClaro}};
  if (!membro(a, "ultimoPedidoEm").is_null()) r.push_back({tx.t(QStringLiteral("adm_al_ultimo")), admin::quando(membro(a, "ultimoPedidoEm")), tema::cores::textoClaro});
  const Json& tocou = membro(a, "tocouAvaliarEm");
  r.push_back({tx.t(QStringLiteral("adm_al_tocou_em")),
               tocou.is_null() ? tx.t(QStringLiteral("adm_al_nunca"))
                               : admin::quando(tocou) + QStringLiteral(" · ") + texto(membro(a, "tocouAvaliarPlataforma")),
               tema::cores::textoClaro});
  return r;
}

// None when an amount does not read as an integer or is negative, which the panel reports as an
// invalid quantity. Zero is accepted, so a gift may carry only its message. An absent `prismas`
// counts as 0.
std::optional<Json> corpoPresente(const Presente& p) {
  const std::optional<int> lumens = admin::inteiroDigitado(p.lumens);
  if (!lumens || *lumens < 0) return std::nullopt;
  int prismas = 0;
  if (p.prismas) {
    const std::optional<int> v = admin::inteiroDigitado(*p.prismas);
    if (!v || *v < 0) return std::nullopt;
    prismas = *v;
  }
  const std::string titulo = p.titulo.trimmed().toStdString();
  // The one typed title fills all three languages, and the same map serves below as both the title
  // and the text of the message.
  const Json textos = {{"pt", titulo}, {"en", titulo}, {"ja", titulo}};
  // Starting from an array makes a gift without currency send [] and not null. Only amounts above
  // 0 are added: 500 lumens and 0 prismas give the single entry {"tipo": "lumens", "qtd": 500}.
  Json recompensa = Json::array();
  if (*lumens > 0) recompensa.push_back({{"tipo", "lumens"}, {"qtd", *lumens}});
  if (prismas > 0) recompensa.push_back({{"tipo", "prismas"}, {"qtd", prismas}});
  Json corpo = Json::object();
  corpo["para"] = p.para.toStdString();
  corpo["motivo"] = p.motivo.trimmed().toStdString();
  corpo["titulo"] = textos;
  corpo["texto"] = textos;
  corpo["recompensa"] = recompensa;
  // Each call draws a new request id, so a retry of the same gift must reuse the finished body and
  // not call this again; `PainelPresente` keeps it in `_corpoPendente`.
  corpo["requestId"] = Api::novoRequestId().toStdString();
  return corpo;
}

}  // namespace contas

using namespace contas;

// The widget has no parent yet; it belongs to the caller until it is placed under one.
QWidget* admin::abaContas(const ContextoAdmin& ctx) { return new Contas(ctx.jogo, ctx.pode); }

// Permissions that are not a map are replaced by an empty object, so the later permission checks
// have an object to look in.
Contas::Contas(Jogo& jogo_, Json pode_, QWidget* pai)
    : QWidget(pai), jogo(jogo_), pode(pode_.is_object() ? std::move(pode_) : Json::object()) {
  setObjectName(QStringLiteral("admin-contas"));
  const Textos tx(jogo.lingua);
  auto* l = admin::coluna(this, 8);
  auto* busca = new QHBoxLayout;
  busca->setSpacing(6);
  _campo = admin::campo(tx.t(QStringLiteral("buscar_jogador")), QStringLiteral("contas-busca"));
  // Enter and the icon below start the same search. A QCoro task goes on running after its handle
  // is dropped, so the slot returns without waiting for the answer.
  connect(_campo->editor(), &QLineEdit::returnPressed, this, [this] { (void)_buscar(); });
  busca->addWidget(_campo, 1);
  auto* lupa = new IconeToque(Gx::busca, {.aoTocar = [this] { (void)_buscar(); },
                                          .rotulo = tx.t(QStringLiteral("buscar_jogador")),
                                          .cor = QColor::fromRgba(tema::cores::acento),
                                          .tamanho = 24});
  lupa->setObjectName(QStringLiteral("contas-buscar"));
  busca->addWidget(lupa);
  l->addLayout(busca);
  _lista = new QWidget;
  _lista->setObjectName(QStringLiteral("contas-lista"));
  admin::coluna(_lista, 4);
  l->addWidget(componentes::rolagemSimples(_lista), 1);
  // There are no results yet, so this puts up the empty state, which stays until the search
  // started next brings some.
  _preencher();
  (void)_buscar();
}

Contas::~Contas() = default;

// The rows on screen, in the order of the children. Rows taken out by `_preencher` remain children
// until their deferred deletion runs; they are hidden, and that is how they are told apart here.
std::vector<QWidget*> Contas::linhas() const {
  std::vector<QWidget*> r;
  for (LinhaVorane* w : _lista->findChildren<LinhaVorane*>(QString(), Qt::FindDirectChildrenOnly))
    if (!w->isHidden()) r.push_back(w);
  return r;
}

// Rebuilds the whole list from `_resultados`, so it must run after every change to them.
void Contas::_preencher() {
  const Textos tx(jogo.lingua);
  // The cast holds because the constructor gave `_lista` its layout through `admin::coluna`;
  // another kind of layout there would break it.
  auto* l = static_cast<QVBoxLayout*>(_lista->layout());
  while (QLayoutItem* item = l->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Deletion waits for the event loop, so hiding takes the old widget off the screen, and out
      // of `linhas`, at once. Deleting the layout item afterwards frees only the item, not its
      // widget.
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  // A search that found nothing and a tab with no answer yet look the same: both show the prompt
  // to search.
  if (_resultados.empty()) {
    auto* vazio = new EstadoVazio(tx.t(QStringLiteral("admin_busque")), Gx::busca);
    vazio->setObjectName(QStringLiteral("contas-vazio"));
    l->addWidget(vazio);
    return;
  }
  const QPointer<Contas> eu(this);
  for (const Json& j : _resultados) {
    auto* avatar = new AvatarVorane({.id = idDe(membro(j, "public_id")),
                                     .nome = texto(membro(j, "name")),
                                     .fotoUrl = texto(membro(j, "foto_mini_url")),
                                     .cabecalhos = jogo.api.cabecalhosFoto(),
                                     .base = jogo.api.base,
                                     .tamanho = 32});
    // The tap handler holds its own copy of the record, because the next search replaces
    // `_resultados`, and a guarded pointer to the tab in place of `this`.
    auto* linha = new LinhaVorane({.titulo = tituloResultado(j, tx),
                                   .subtitulo = subtituloResultado(j, tx),
                                   .icone = avatar,
                                   .direita = new IconeVorane({.glifo = Gx::avancar, .tamanho = 16, .cor = QColor::fromRgba(tema::cores::textoApagado)}),
                                   .aoTocar = [eu, j] {
                                     if (eu) (void)eu->_ficha(j);
                                   }});
    linha->setObjectName(QStringLiteral("contas-linha"));
    l->addWidget(linha);
  }
  // The stretch takes the spare height, which keeps a short list at the top.
  l->addStretch(1);
}

QCoro::Task<> Contas::_buscar() {
  // Each search takes the next number and compares it after the wait. If search 3 starts while 2
  // is waiting, the answer to 2 finds `_busca` at 3 and is dropped, whichever arrives first.
  const std::uint64_t numero = ++_busca;
  const QString caminho = caminhoBusca(_campo->editor()->text());
  QCoro::Task<admin::Envio> busca = admin::enviar(this, [this, caminho] { return jogo.api.get(caminho); });
  const admin::Envio r = co_await std::move(busca);
  // Only the newest search's answer is shown; a failed one keeps the previous results.
  if (!r.vivo || numero != _busca) co_return;
  if (r.falha) {
    componentes::mostrarErro(this, r.falha);
    co_return;
  }
  // A successful answer replaces the list even when it holds no players, and the empty state then
  // returns.
  _resultados = admin::objetos(r.resposta, "jogadores", kLimiteBusca);
  _preencher();
}

// The record is taken by value because this coroutine waits for as long as the panel is open, and
// a new search may delete the row it came from meanwhile.
QCoro::Task<> Contas::_ficha(Json jogador) {
  const std::optional<QString> caminho = caminhoFicha(membro(jogador, "public_id"));
  if (!caminho) co_return;
  const QString id = idDe(membro(jogador, "public_id"));
  const QPointer<Contas> eu(this);
  // The loader's request goes through this pointer and not through the tab, so it does not depend
  // on the tab still being there.
  Jogo* j = &jogo;
  std::function<QWidget*(std::function<void(bool)>)> construir = [eu, j, caminho, id](std::function<void(bool)>) -> QWidget* {
    auto* carregador = new CarregaApi(
        {.carregar = [j, caminho]() -> QCoro::Task<Json> { co_return co_await j->api.get(*caminho); },
         .construir = [eu, id](QWidget* contexto, const Json& dados, std::function<void()>) -> QWidget* {
           // The cast relies on the loader passing itself as the context. The guarded pointer
           // makes a reload do nothing if it is asked for after the loader is gone.
           const QPointer<CarregaApi> c(static_cast<CarregaApi*>(contexto));
           std::function<QCoro::Task<>()> recarregar = [c]() -> QCoro::Task<> {
             if (c) co_await c->recarregar();
           };
           // The loader needs a widget in every case, so it gets an empty one if the tab has been
           // destroyed.
           return eu ? eu->_construirFicha(id, dados, std::move(recarregar)) : new QWidget;
         }});
    carregador->setObjectName(QStringLiteral("contas-ficha"));
    carregador->setMinimumHeight(420);
    return carregador;
  };
  // The panel's result is not used: a change made on the card shows through the card's own reload,
  // and the search list keeps the data it had.
  co_await componentes::abrirPainel<bool>(this, std::move(construir), {.largura = larguraFicha});
}

// Runs again at each reload with the new document, so the suspension state and the buttons that
// depend on it are worked out afresh. The id comes from the search result and not from the
// document.
QWidget* Contas::_construirFicha(const QString& id, const Json& ficha, std::function<QCoro::Task<>()> recarregar) {
  const Textos tx(jogo.lingua);
  const Json jogador = admin::mapa(ficha, "jogador");
  const bool suspenso = suspensoEm(jogador);
  auto* cartao = new QWidget;
  cartao->setObjectName(QStringLiteral("contas-cartao"));
  auto* l = admin::coluna(cartao, 8, {0, 0, 8, 0});
  l->addWidget(new CabecalhoPainel(texto(membro(jogador, "name")) + QStringLiteral(" · ") + tx.t(QStringLiteral("nv")) + u' ' +
                                   n(membro(jogador, "nivel"))));
  l->addWidget(new FichaAdminFoto205(jogo, jogador, pode, recarregar));
  auto* linhas = new QVBoxLayout;
  linhas->setSpacing(0);
  for (const Linha& r : linhasFicha(ficha, tx)) linhas->addWidget(new admin::LinhaTexto(r.rotulo, r.valor, QColor::fromRgba(r.cor)));
  // This block is optional; the object test also makes sure that the key indexed in the loop
  // exists.
  if (membro(ficha, "avaliacao_loja").is_object())
    for (const Linha& r : fichaAvaliacao(ficha["avaliacao_loja"], tx)) linhas->addWidget(new admin::LinhaTexto(r.rotulo, r.valor, QColor::fromRgba(r.cor)));
  l->addLayout(linhas);
  auto* acoes = new QWidget;
  acoes->setObjectName(QStringLiteral("contas-acoes"));
  auto* fluxo = new LayoutFluxo(8, 6, false, acoes);
  const QPointer<Contas> eu(this);
  // The card and the tab can end at different times, as when the panel closes over a tab that
  // stays, so the handlers guard each of them separately.
  const QPointer<QWidget> alvo(cartao);
  // The first permission gives the button; the second only decides whether the gift panel also
  // offers prismas.
  if (admin::concede(pode, "presente")) {
    const QString nome = texto(membro(jogador, "name"));
    const bool bonus = admin::concede(pode, "presente_bonus");
    auto* b = new BotaoVorane({.rotulo = tx.t(QStringLiteral("mandar_presente")), .aoTocar = [eu, id, nome, bonus] {
                                 if (eu) (void)eu->_presente(id, nome, bonus);
                               },
                               .estilo = EstiloBotao::ouro});
    b->setObjectName(QStringLiteral("contas-presente"));
    fluxo->addWidget(b);
  }
  if (admin::concede(pode, "suspender")) {
    // Label, style and action all come from the same `suspenso`, and the handler passes that value
    // on, so the request matches what the button said when it was pressed.
    auto* b = new BotaoVorane({.rotulo = tx.t(suspenso ? QStringLiteral("adm_reativar") : QStringLiteral("adm_suspender")),
                               .aoTocar = [eu, alvo, id, suspenso, recarregar] {
                                 if (eu) (void)eu->_suspender(alvo, id, suspenso, recarregar);
                               },
                               .estilo = suspenso ? EstiloBotao::secundario : EstiloBotao::perigo});
    b->setObjectName(QStringLiteral("contas-suspender"));
    fluxo->addWidget(b);
  }
  l->addWidget(acoes);
  // Adds a title and up to `maximoLinhas` lines, or nothing at all for an empty list, so no title
  // stands alone. `linha` turns one record into its text, and the lines of a section share one
  // object name.
  const auto secao = [&](const char* chave, const char* lista, const char* nome, auto linha) {
    const std::vector<Json> itens = admin::objetos(ficha, lista);
    if (itens.empty()) return;
    l->addWidget(new TituloSecao(tx.t(QString::fromLatin1(chave))));
    for (std::size_t i = 0; i < itens.size() && i < maximoLinhas; ++i) {
      auto* t = new TextoVorane(linha(itens[i]), tema::corpoEstilo(12.5));
      t->setObjectName(QString::fromLatin1(nome));
      l->addWidget(t);
    }
  };
  secao("adm_aba_pedidos", "compras", "contas-compra", [](const Json& c) { return linhaCompra(c); });
  const QString lingua = jogo.lingua;
  secao("partidas_recentes", "partidas", "contas-partida", [lingua](const Json& p) { return linhaPartida(p, lingua); });
  l->addStretch(1);
  // The card asks for the panel's whole width (less the panel's own margins), so that its lines
  // and buttons are not squeezed into the width of its longest button; a narrower window still
  // narrows it.
  l->addSpacerItem(new QSpacerItem(larguraFicha - 32, 0, QSizePolicy::Preferred, QSizePolicy::Fixed));
  // As tall as the card wants (the panel keeps it inside the screen): it scrolls only when the
  // screen is shorter than the card.
  return new RolagemVorane(cartao);
}

// One change at a time for the whole tab. `_suspendendo` is set before the reason is asked, so a
// second press is ignored during the question as well as during the request. Any way out after
// that must clear the flag while the tab lives, or the button would stop responding.
QCoro::Task<> Contas::_suspender(QPointer<QWidget> cartao, QString id, bool suspenso, std::function<QCoro::Task<>()> recarregar) {
  if (_suspendendo || !cartao) co_return;
  const QPointer<Contas> eu(this);
  _suspendendo = true;
  const std::optional<QString> motivo = co_await admin::pedirMotivo(cartao);
  if (!eu) co_return;
  if (!motivo) {
    eu->_suspendendo = false;
    co_return;
  }
  // The request holds the session itself, so that sending does not go through the tab.
  Jogo& j = eu->jogo;
  const QString destino = Api::rota({QStringLiteral("admin"), QStringLiteral("jogador"), id, QStringLiteral("suspender")});
  Json corpo = Json::object();
  corpo["motivo"] = motivo->toStdString();
  // The body names the wanted state and is not a toggle: a card showing a suspended account sends
  // false. Sending it twice asks for the same state twice.
  corpo["suspender"] = !suspenso;
  QCoro::Task<admin::Envio> envio = admin::enviar(this, [&j, destino, corpo] { return j.api.post(destino, corpo); });
  const admin::Envio r = co_await std::move(envio);
  // The flag is cleared before the card is checked. If the panel was closed during the request,
  // the next line returns, and a flag cleared later would block every further suspension in this
  // tab.
  if (eu) eu->_suspendendo = false;
  if (!cartao) co_return;
  if (r.falha) {
    componentes::mostrarErro(cartao, r.falha);
    co_return;
  }
  // The message goes up before the reload, while the card it is attached to is still the one on
  // screen.
  componentes::toast(cartao, Textos(j.lingua).t(QStringLiteral("adm_feito")));
  if (recarregar) co_await recarregar();
}

// Opens the gift panel and waits for it to close. The panel reports true only after the server
// accepted the gift, and the tab is checked again before the message because it may have gone in
// the meantime.
QCoro::Task<> Contas::_presente(QString publicId, QString nome, bool bonus) {
  const QPointer<Contas> eu(this);
  Jogo* j = &jogo;
  admin::ConstrutorEditor construir = [j, publicId, nome, bonus](std::function<void(bool)> fechar) -> QWidget* {
    return new PainelPresente(*j, publicId, nome, bonus, std::move(fechar));
  };
  QCoro::Task<bool> painel = admin::abrirEditor(this, 520, std::move(construir));
  const bool enviado = co_await std::move(painel);
  if (enviado && eu) componentes::toast(eu, Textos(eu->jogo.lingua).t(QStringLiteral("presente_enviado")));
}

// ---- The gift panel ----

PainelPresente::PainelPresente(Jogo& jogo, QString publicId, QString nome, bool bonus, std::function<void(bool)> fechar, QWidget* pai)
    : QWidget(pai), _jogo(jogo), _id(std::move(publicId)), _fechar(std::move(fechar)) {
  setObjectName(QStringLiteral("painel-presente"));
  const Textos tx(jogo.lingua);
  auto* l = admin::coluna(this, 8);
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("mandar_presente")) + QStringLiteral(" · ") + nome));
  const auto campo = [this](const QString& rotulo, const char* objeto, const QString& inicial, Qt::InputMethodHints dicas = Qt::ImhNone) {
    auto* c = admin::campo(rotulo, QString::fromLatin1(objeto), inicial, dicas);
    // Any edit drops the kept body, so changed content goes out with a new request id, while an
    // untouched form repeats the old one.
    connect(c->editor(), &QLineEdit::textChanged, this, [this] { _corpoPendente.reset(); });
    return c;
  };
  _titulo = campo(tx.t(QStringLiteral("titulo")), "presente-titulo", tx.t(QStringLiteral("presente_da_equipe")));
  l->addWidget(_titulo);
  auto* moedas = new QHBoxLayout;
  moedas->setSpacing(8);
  _lumens = campo(tx.t(QStringLiteral("m_lumens")), "presente-lumens", QStringLiteral("0"), Qt::ImhDigitsOnly);
  moedas->addWidget(_lumens, 1);
  // Without this permission `_prismas` stays unset, and `_enviarPresente` passes no amount for it
  // instead of reading a field.
  if (bonus) {
    _prismas = campo(tx.t(QStringLiteral("m_prismas")), "presente-prismas", QStringLiteral("0"), Qt::ImhDigitsOnly);
    moedas->addWidget(_prismas, 1);
  }
  l->addLayout(moedas);
  _motivo = campo(tx.t(QStringLiteral("motivo_obrigatorio")), "presente-motivo", QString());
  l->addWidget(_motivo);
  const QPointer<PainelPresente> eu(this);
  _enviar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("enviar")), .aoTocar = [eu] {
                               if (eu) (void)eu->_enviarPresente();
                             }});
  _enviar->setObjectName(QStringLiteral("presente-enviar"));
  l->addWidget(_enviar, 0, Qt::AlignRight);
}

QCoro::Task<> PainelPresente::_enviarPresente() {
  // A press while a request is waiting is ignored, so the same gift is not sent twice in parallel.
  if (_ocupado) co_return;
  const Textos tx(_jogo.lingua);
  // A body kept from a failed attempt skips this block and is sent unchanged. Invalid amounts
  // return before `_ocupado` is set, so the form can be corrected and sent again.
  if (!_corpoPendente) {
    std::optional<Json> corpo = corpoPresente({.para = _id,
                                               .titulo = _titulo->editor()->text(),
                                               .motivo = _motivo->editor()->text(),
                                               .lumens = _lumens->editor()->text(),
                                               .prismas = _prismas ? std::optional<QString>(_prismas->editor()->text()) : std::nullopt});
    if (!corpo) {
      componentes::toast(this, tx.t(QStringLiteral("adm_quantidade_invalida")), true);
      co_return;
    }
    _corpoPendente = std::move(corpo);
  }
  // The request works on a copy, because typing in a field during the wait resets
  // `_corpoPendente`.
  const Json corpo = *_corpoPendente;
  _ocupado = true;
  _enviar->definirCarregando(true);
  QCoro::Task<admin::Envio> envio = admin::enviar(this, [this, corpo] { return _jogo.api.post(QStringLiteral("/admin/correio"), corpo); });
  const admin::Envio r = co_await std::move(envio);
  // If the panel is gone, no member may be touched, not even to clear `_ocupado`.
  if (!r.vivo) co_return;
  _ocupado = false;
  if (r.falha) {
    // The panel stays with its fields, and the same gift (same id) goes again on the next press.
    componentes::mostrarErro(this, r.falha);
    _enviar->definirCarregando(false);
    co_return;
  }
  _corpoPendente.reset();
  // This comes last because closing may destroy the panel, so no member is used after it. The
  // button is left in its loading state, as the panel is on its way out.
  _fechar(true);
}
