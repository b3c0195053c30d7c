/*
 * Fetches the current legal documents, shows the account form and hands what was typed to the
 * caller's action, all in one coroutine. The form itself sends nothing: its button passes the
 * entries to `fechar`, which ends the wait in `abrirCadastro`. The calling widget may go away or
 * the session may change during a wait, so both are checked after the documents arrive and again
 * after the panel closes. The documents fetched at the start are the ones shown and the ones
 * recorded as accepted.
 */
#include "src/telas/abertura/entrada/cadastro.hpp"

#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/abertura/entrada/paineis_comuns.hpp"
#include "src/widgets/aceite_documentos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace entrada {

namespace {

// Stands in for the document links when the server supplied none; the paths are fixed here and
// `paginaDoJogo` makes them into URLs.
QWidget* linksFixos(const Textos& tx) {
  auto* linha = new QWidget;
  linha->setObjectName(QStringLiteral("documentos-links"));
  auto* l = new QHBoxLayout(linha);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(16);
  const struct {
    const char* rotulo;
    const char* caminho;
    const char* nome;
  } itens[] = {{"termos", "/vorane/termos", "link-termos"}, {"privacidade", "/vorane/privacidade", "link-privacidade"}};
  for (const auto& item : itens) {
    const QUrl url = aceite_documentos::paginaDoJogo(QString::fromLatin1(item.caminho));
    // `url` is copied into the action because the loop variable is gone by the time the link is
    // tapped.
    auto* link = new LinkVorane(tx.t(QString::fromLatin1(item.rotulo)),
                                {.aoTocar = [linha, url] { [[maybe_unused]] auto t = aceite_documentos::abrirLink(linha, url); }});
    link->setObjectName(QString::fromLatin1(item.nome));
    l->addWidget(link);
  }
  l->addStretch(1);
  return linha;
}

QWidget* conteudoCadastro(const Textos& tx, const QString& titulo, const QString& nomeInicial, const std::optional<Json>& documentos,
                          std::function<void(EntradasCadastro)> fechar) {
  auto* painel = new QWidget;
  painel->setObjectName(QStringLiteral("painel-cadastro"));
  // The kit's panel pads its content by 16 on each side.
  painel->setMinimumWidth(larguraCadastro - 32);
  auto* l = new QVBoxLayout(painel);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  l->addWidget(new CabecalhoPainel(titulo));

  auto* nome = new CampoVorane(controles::campoVorane(tx.t(QStringLiteral("nome_jogador"))));
  nome->setObjectName(QStringLiteral("campo-nome"));
  nome->definirMaximo(maximoNome);
  limitarCaracteres(nome->editor(), maximoNome);
  // Set after `limitarCaracteres`, so that its handler also sees this first text: `left` counts
  // UTF-16 units and may itself cut a surrogate pair.
  nome->editor()->setText(nomeInicial.left(maximoNome));
  l->addWidget(nome);

  CampoVorane* email = campoEmail(tx);
  l->addWidget(email);

  auto* senha = new CampoSenhaVorane({.rotulo = tx.t(QStringLiteral("senha_8")), .dicasPreenchimento = {QStringLiteral("newPassword")}});
  senha->setObjectName(QStringLiteral("campo-senha"));
  l->addWidget(senha);

  l->addWidget(documentos ? aceite_documentos::linksDosDocumentos(tx, *documentos) : linksFixos(tx));

  // Made before the checkbox, whose handler needs it, but placed last. It starts without an
  // action, so nothing can be sent until the box is ticked.
  auto* enviar = new BotaoVorane({.rotulo = titulo});
  enviar->setObjectName(QStringLiteral("cadastro-enviar"));
  auto* caixa = new MarcadorVorane(new TextoVorane(tx.t(QStringLiteral("aceito_termos")), tema::corpoEstilo(13.5)));
  caixa->setObjectName(QStringLiteral("cadastro-caixa"));
  // The handlers hold QPointers, so one that runs after a widget was destroyed returns instead of
  // using it.
  const QPointer<CampoVorane> pNome(nome), pEmail(email);
  const QPointer<CampoSenhaVorane> pSenha(senha);
  const QPointer<MarcadorVorane> pCaixa(caixa);
  const QPointer<BotaoVorane> pEnviar(enviar);
  auto acaoEnviar = [pNome, pEmail, pSenha, fechar] {
    if (!pNome || !pEmail || !pSenha) return;
    // The password is not trimmed: spaces at its ends are part of it.
    fechar({pEmail->editor()->text().trimmed(), pSenha->editor()->text(), pNome->editor()->text().trimmed()});
  };
  caixa->definir({.valor = false, .aoMudar = [pCaixa, pEnviar, acaoEnviar](bool v) {
                    if (!pCaixa || !pEnviar) return;
                    pCaixa->definirValor(v);
                    // Starting from the button's current parameters keeps its label; only the
                    // action is replaced, and an empty function takes it away when the box is
                    // unticked.
                    ParamsBotao p = pEnviar->params();
                    p.aoTocar = v ? std::function<void()>(acaoEnviar) : std::function<void()>();
                    pEnviar->definir(std::move(p));
                  }});
  l->addWidget(caixa);

  auto* nota = new TextoVorane(tx.t(QStringLiteral("cadastro_codigo_explica")),
                               tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  nota->setObjectName(QStringLiteral("cadastro-nota"));
  l->addWidget(nota);
  l->addWidget(enviar, 0, Qt::AlignRight);
  return painel;
}

}  // namespace

// `jogo` is held by reference through every wait and must outlive the call. A failure of
// `aoEnviar` is not caught here and reaches whoever awaits this task.
QCoro::Task<> abrirCadastro(QWidget* contexto, Jogo& jogo, AoEnviarCadastro aoEnviar, std::optional<QString> titulo) {
  const QPointer<QWidget> vivo(contexto);
  Api& api = jogo.api;
  const int geracao = api.geracaoSessao();
  std::optional<Json> documentos;
  try {
    const QString caminho = QStringLiteral("/auth/documentos");
    const Json resposta = co_await api.get(caminho);
    const auto d = resposta.find("documentos");
    if (d != resposta.end() && !d->is_null()) {
      // Thrown into the handler below, where 503 takes the same path as a failed request: the
      // error is shown and no panel opens.
      if (!d->is_object() || !aceite_documentos::temLinksDosDocumentos(*d)) throw ApiErro(QStringLiteral("legal_indisponivel"), 503);
      documentos = *d;
    }
  } catch (const ApiErro& e) {
    if (e.status != 404) {
      if (aceite_documentos::aindaMostrado(vivo)) componentes::mostrarErro(vivo, std::current_exception());
      co_return;
    }
    documentos.reset();
  }
  // `contexto` is used as a raw pointer from here on, so it has to be checked after the wait
  // above.
  if (!aceite_documentos::aindaMostrado(vivo) || api.geracaoSessao() != geracao) co_return;

  const Textos tx = Textos::de(contexto);
  const QString cabecalho = titulo ? *titulo : tx.t(QStringLiteral("criar_conta"));
  // A guest keeps the name already in the profile as the starting value; otherwise the field
  // starts empty.
  const QString nomeInicial = jogo.convidado() ? textoServidor(jogo.perfil(), "nome") : QString();
  // Capturing by reference works because these locals live in the coroutine's frame, which stays
  // suspended while the panel is open.
  std::function<QWidget*(std::function<void(EntradasCadastro)>)> construtor = [&](std::function<void(EntradasCadastro)> fechar) {
    return conteudoCadastro(tx, cabecalho, nomeInicial, documentos, std::move(fechar));
  };
  const componentes::OpcoesAbrirPainel opcoes{.largura = larguraCadastro};
  const std::optional<EntradasCadastro> entradas = co_await componentes::abrirPainel<EntradasCadastro>(contexto, std::move(construtor), opcoes);
  // A session change meanwhile drops the entries silently.
  if (!entradas || !aceite_documentos::aindaMostrado(vivo) || api.geracaoSessao() != geracao || !aoEnviar) co_return;
  std::optional<Json> aceite;
  if (documentos) aceite = aceite_documentos::versoesAceitas(*documentos);
  QCoro::Task<> envio = aoEnviar(entradas->email, entradas->senha, entradas->nome, std::move(aceite));
  co_await std::move(envio);
}

}  // namespace entrada
