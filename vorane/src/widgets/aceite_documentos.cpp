/*
 * Leads a player from the legal documents in a server reply to a recorded acceptance of their
 * versions. Two coroutines open the same panel, one after loading the account's documents, one
 * from a refused social sign-in; they differ in the request that carries the acceptance, which the
 * panel receives as a function. The panel shows links and tick box, sends the versions it displays
 * and gives the reply to its closing function. As the player may leave or change session during a
 * request, resumed code looks at the widget again, and at the session generation before it uses a
 * reply.
 */
#include "src/widgets/aceite_documentos.hpp"

#include "src/config.hpp"
#include "src/l10n/textos.hpp"
#include "src/plataforma/registro.hpp"
#include "src/plataforma/url.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/fluxo.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace aceite_documentos {

namespace {

// Null stands both for a value that is no object and for a missing key, so a reply of unexpected
// shape needs no check by the caller. The pointer leads into `objeto` and lasts no longer than it.
const Json* membroDoDocumento(const Json& objeto, const char* chave) {
  if (!objeto.is_object()) return nullptr;
  const auto it = objeto.find(chave);
  return it == objeto.end() ? nullptr : &*it;
}

bool ehTexto(const Json& objeto, const char* chave) {
  const Json* v = membroDoDocumento(objeto, chave);
  return v && v->is_string();
}

QString texto(const Json& objeto, const char* chave) {
  const Json* v = membroDoDocumento(objeto, chave);
  return v && v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString();
}

// Fills in 443 when no port is written, so a link without a port and one with :443 compare as the
// same origin.
int portaHttps(const QUrl& u) { return u.port(443); }

}  // namespace

bool aindaMostrado(const QWidget* w) {
  if (!w) return false;
  const Rota* r = Rota::de(w);
  return !r || r->ativa();
}

QUrl origemDoJogo() {
  const QUrl servidor(Config::servidor());
  QUrl o;
  o.setScheme(QStringLiteral("https"));
  o.setHost(servidor.host());
  // An https server keeps its port; the loopback http server of tests stands for the default one.
  if (servidor.scheme() == QLatin1String("https") && servidor.port() != -1 && servidor.port() != 443) o.setPort(servidor.port());
  return o;
}

QUrl paginaDoJogo(const QString& caminho) {
  QUrl u = origemDoJogo();
  u.setPath(caminho);
  return u;
}

// Strict parsing comes first, then scheme and host, user info, and last the origin. Hosts compare
// without regard to case; when the game's origin has no port, a link with :443 passes and one with
// :8443 does not.
std::optional<QUrl> _linkDocumento(const Json& documentos, const char* chave) {
  if (!ehTexto(documentos, chave)) return std::nullopt;
  const QUrl u(texto(documentos, chave), QUrl::StrictMode);
  if (!u.isValid() || u.scheme() != QLatin1String("https") || u.host().isEmpty()) return std::nullopt;
  // An empty `userInfo()` does not rule out a bare @ before the host, hence the second test. Split
  // at the slashes, the encoded URL has its scheme in section 0, nothing in 1 and the authority in
  // 2, so an @ further on in the path is no reason to refuse.
  if (!u.userInfo().isEmpty() || u.toString(QUrl::FullyEncoded).section(u'/', 2, 2).contains(u'@')) return std::nullopt;
  const QUrl origem = origemDoJogo();
  if (u.host().compare(origem.host(), Qt::CaseInsensitive) != 0 || portaHttps(u) != portaHttps(origem)) return std::nullopt;
  return u;
}

bool temLinksDosDocumentos(const Json& documentos) {
  return _linkDocumento(documentos, "terms_url") && _linkDocumento(documentos, "privacy_url") &&
         ehTexto(documentos, "terms_version") && ehTexto(documentos, "privacy_version");
}

// A missing version is written as JSON null, not left out, so the record has the same three keys
// whatever `documentos` holds.
Json versoesAceitas(const Json& documentos) {
  Json r = Json::object();
  r["accepted"] = true;
  const Json* termos = membroDoDocumento(documentos, "terms_version");
  const Json* privacidade = membroDoDocumento(documentos, "privacy_version");
  r["terms_version"] = termos ? *termos : Json();
  r["privacy_version"] = privacidade ? *privacidade : Json();
  return r;
}

// `aberto` stays false for a link that is not permitted, a missing launcher and a failed launch,
// so all three end in one error display. The context is a QPointer because its widget may be gone
// when the launcher answers; then nothing is shown.
QCoro::Task<> abrirLink(QPointer<QWidget> contexto, QUrl url) {
  bool aberto = false;
  if (plataforma::linkPermitido(url)) {
    if (auto* lancador = plataforma::obter<plataforma::LancadorUrl>()) aberto = co_await lancador->abrirNoNavegador(url);
  }
  if (!aberto && contexto)
    componentes::mostrarErro(contexto, std::make_exception_ptr(ApiErro(QStringLiteral("link_invalido"), 0)));
}

QWidget* linksDosDocumentos(QWidget* contexto, const Json& documentos) { return linksDosDocumentos(Textos::de(contexto), documentos); }

QWidget* linksDosDocumentos(const Textos& tx, const Json& documentos) {
  auto* linha = new QWidget;
  linha->setObjectName(QStringLiteral("documentos-links"));
  auto* l = new FluxoVorane({.espacoH = 16, .espacoV = 16});
  linha->setLayout(l);
  const struct {
    const char* url;
    const char* versao;
    const char* rotulo;
    const char* nome;
  } itens[] = {{"terms_url", "terms_version", "termos", "link-termos"}, {"privacy_url", "privacy_version", "privacidade", "link-privacidade"}};
  for (const auto& item : itens) {
    const std::optional<QUrl> url = _linkDocumento(documentos, item.url);
    if (!url) continue;
    // The version shown as received when it is a text; a number is no version to accept.
    const Json* v = membroDoDocumento(documentos, item.versao);
    QString versao;
    if (v && v->is_string()) versao = QString::fromStdString(v->get<std::string>());
    else if (v && v->is_number()) versao = QString::fromStdString(v->dump());
    const QString rotulo = tx.t(QString::fromLatin1(item.rotulo)) + QStringLiteral(" · ") + versao;
    // The task may be dropped, since a QCoro task starts at once and goes on without its handle.
    // The raw `linha` holds this link and turns into a QPointer in the call.
    auto* link = new LinkVorane(rotulo, {.aoTocar = [linha, u = *url] { [[maybe_unused]] auto t = abrirLink(linha, u); }});
    link->setObjectName(QString::fromLatin1(item.nome));
    l->addWidget(link);
  }
  return linha;
}

QCoro::Task<> abrirAceiteDocumentos(QWidget* contexto, Api& api) {
  const QPointer<QWidget> vivo(contexto);
  const int geracao = api.geracaoSessao();
  Json documentos;
  try {
    const QString caminho = QStringLiteral("/conta/jogos-v1");
    const Json conta = co_await api.get(caminho);
    // Without this member `documentos` stays JSON null, and the object test below ends the call
    // with neither panel nor error.
    if (const Json* d = membroDoDocumento(conta, "documentos")) documentos = *d;
  } catch (const ApiErro&) {
    if (aindaMostrado(vivo)) componentes::mostrarErro(vivo, std::current_exception());
    co_return;
  }
  if (!aindaMostrado(vivo) || api.geracaoSessao() != geracao || !documentos.is_object()) co_return;
  Api* a = &api;
  AceiteDocumentos::Enviar enviar = [a](Json aceite) { return a->post(QStringLiteral("/conta/jogos-v1/aceite"), std::move(aceite)); };
  const Textos tx = Textos::de(contexto);
  // The builder refers to locals of this coroutine; they live in its frame until the awaited panel
  // has completed.
  std::function<QWidget*(std::function<void(Json)>)> construtor = [&](std::function<void(Json)> fechar) {
    return new AceiteDocumentos(tx, api, documentos, geracao, enviar, std::move(fechar));
  };
  const componentes::OpcoesAbrirPainel opcoes{.largura = 560};
  co_await componentes::abrirPainel<Json>(contexto, std::move(construtor), opcoes);
}

QCoro::Task<std::optional<Json>> concluirAceiteSocial(QWidget* contexto, Api& api, ApiErro erro, int geracao) {
  // `erro` was taken by value, so both pointers lead into this coroutine's own copy of the body.
  const Json* documentos = membroDoDocumento(erro.corpo, "documentos");
  const Json* token = membroDoDocumento(erro.corpo, "aceite_social");
  // The order counts: null tests precede the dereferences, and the token's type is known before it
  // is read. With a numeric terms_version, for example, the whole test fails and the error goes on
  // to the caller.
  const bool trata = erro.status == 428 && erro.codigo == QLatin1String("acceptance_required") && documentos &&
                     documentos->is_object() && temLinksDosDocumentos(*documentos) && token && token->is_string() &&
                     !token->get<std::string>().empty();
  if (!trata) throw erro;
  if (api.geracaoSessao() != geracao) throw ApiErro(QStringLiteral("sessao_alterada"), 409);
  const Json copia = *documentos;
  const std::string aceiteSocial = token->get<std::string>();
  Api* a = &api;
  // The acceptance travels with the token in a new sign-in request, so the panel's result is the
  // reply to that request.
  AceiteDocumentos::Enviar enviar = [a, aceiteSocial](Json aceite) {
    Json corpo = Json::object();
    corpo["aceite_social"] = aceiteSocial;
    corpo["documentos_aceitos"] = std::move(aceite);
    return a->post(QStringLiteral("/auth/social"), std::move(corpo));
  };
  const Textos tx = Textos::de(contexto);
  std::function<QWidget*(std::function<void(Json)>)> construtor = [&](std::function<void(Json)> fechar) {
    return new AceiteDocumentos(tx, api, copia, geracao, enviar, std::move(fechar));
  };
  const componentes::OpcoesAbrirPainel opcoes{.largura = 560};
  std::optional<Json> r = co_await componentes::abrirPainel<Json>(contexto, std::move(construtor), opcoes);
  co_return r;
}

}  // namespace aceite_documentos

// ---- The panel ----

AceiteDocumentos::AceiteDocumentos(Textos tx, Api& api, Json documentos, int geracao, Enviar enviar,
                                   std::function<void(Json)> fechar, QWidget* pai)
    : QWidget(pai), _tx(std::move(tx)), _api(api), _documentos(std::move(documentos)), _geracao(geracao), _enviar(std::move(enviar)),
      _fechar(std::move(fechar)) {
  setObjectName(QStringLiteral("painel-documentos"));
  setMinimumWidth(480);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  l->addWidget(new CabecalhoPainel(_tx.t(QStringLiteral("documentos_conta"))));
  _corpo = new QVBoxLayout;
  _corpo->setContentsMargins(0, 0, 0, 0);
  l->addLayout(_corpo);
  montar();
}

// Rebuilds all below the heading, at first and whenever newer documents arrive. When the documents
// are neither accepted nor complete, the valid links stand alone with nothing to confirm.
void AceiteDocumentos::montar() {
  if (_conteudo) {
    _corpo->removeWidget(_conteudo);
    // Deleted later because _aceitar can get here while a click on the button inside this content
    // is still being handled; hiding takes it off the screen meanwhile.
    _conteudo->deleteLater();
    _conteudo->hide();
  }
  _caixa = nullptr;
  _confirmar = nullptr;
  const Textos& tx = _tx;
  _conteudo = new QWidget;
  auto* l = new QVBoxLayout(_conteudo);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(12);
  l->addWidget(aceite_documentos::linksDosDocumentos(tx, _documentos));
  const bool aceito = _documentos.is_object() && _documentos.contains("accepted_at");
  if (aceito) {
    auto* feito = new TextoVorane(tx.t(QStringLiteral("documentos_aceitos")),
                                  tema::corpoEstilo(14, {.cor = QColor::fromRgba(tema::cores::acento), .peso = 700}));
    feito->setObjectName(QStringLiteral("documentos-aceitos"));
    l->addWidget(feito);
  } else if (aceite_documentos::temLinksDosDocumentos(_documentos)) {
    auto* rotulo = new TextoVorane(tx.t(QStringLiteral("aceito_termos")), tema::corpoEstilo(13.5));
    // `_marcado` is the panel's own record of the tick: the box starts from it, and the callback
    // updates it before box and button follow.
    _caixa = new MarcadorVorane(rotulo, {.valor = _marcado, .aoMudar = [this](bool v) {
                                           _marcado = v;
                                           _caixa->definirValor(v);
                                           atualizarBotao();
                                         }});
    _caixa->setObjectName(QStringLiteral("documentos-caixa"));
    l->addWidget(_caixa);
    _confirmar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("confirmar"))});
    _confirmar->setObjectName(QStringLiteral("documentos-confirmar"));
    l->addWidget(_confirmar, 0, Qt::AlignRight);
    atualizarBotao();
  }
  _corpo->addWidget(_conteudo);
}

void AceiteDocumentos::atualizarBotao() {
  if (!_confirmar) return;
  ParamsBotao p = _confirmar->params();
  p.carregando = _enviando;
  p.aoTocar = _marcado && !_enviando ? std::function<void()>([this] { [[maybe_unused]] auto t = _aceitar(); }) : std::function<void()>();
  _confirmar->definir(std::move(p));
}

QCoro::Task<> AceiteDocumentos::_aceitar() {
  // Tested here although the button has no action while unticked or sending: the method is public,
  // and the session can change while the panel stands open.
  if (!_marcado || _enviando || _api.geracaoSessao() != _geracao) co_return;
  const QPointer<AceiteDocumentos> vivo(this);
  _enviando = true;
  atualizarBotao();
  // What is needed after the wait is kept in the coroutine's frame, as the panel may be destroyed
  // by then.
  Api& api = _api;
  const int geracao = _geracao;
  Json aceite = aceite_documentos::versoesAceitas(_documentos);
  Enviar enviar = _enviar;
  try {
    QCoro::Task<Json> pedido = enviar(std::move(aceite));
    Json resposta = co_await std::move(pedido);
    if (aceite_documentos::aindaMostrado(vivo) && api.geracaoSessao() == geracao) {
      // Reset first, because closing may destroy the panel; nothing of `this` is touched after
      // `_fechar`.
      _enviando = false;
      _fechar(std::move(resposta));
      co_return;
    }
  } catch (const ApiErro& e) {
    if (!aceite_documentos::aindaMostrado(vivo) || api.geracaoSessao() != geracao) co_return;
    const auto novos = e.corpo.is_object() ? e.corpo.find("documentos") : e.corpo.end();
    if (e.codigo == QLatin1String("legal_changed") && e.corpo.is_object() && novos != e.corpo.end() && novos->is_object()) {
      // The tick was given for the old versions, so it does not carry over to the new ones.
      // `_enviando` must be false before montar, which sets the new button's state from it. The
      // error display still follows, telling the player why the box is empty again.
      _documentos = *novos;
      _marcado = false;
      _enviando = false;
      montar();
    }
    componentes::mostrarErro(this, std::current_exception());
  } catch (...) {
    // Not an answer of the server: reported, and the button is usable again.
    if (aceite_documentos::aindaMostrado(vivo)) componentes::mostrarErro(this, std::current_exception());
  }
  // Also reached by a reply that came after a session change: it is dropped, and the button gets
  // its action back.
  if (aceite_documentos::aindaMostrado(vivo)) {
    _enviando = false;
    atualizarBotao();
  }
}
