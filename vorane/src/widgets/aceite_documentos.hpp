// The legal documents (terms of use and privacy policy): their links, the acceptance record
// and the one panel in which a player reads the links and accepts the current versions.
//
//   co_await aceite_documentos::abrirAceiteDocumentos(this, jogo.api);       // from the settings
//   // a social sign-in refused with 428 "acceptance_required":
//   std::optional<Json> r = co_await aceite_documentos::concluirAceiteSocial(this, api, erro, geracao);
//   if (!r) co_return;   // the player closed the panel
//
// A document description is the server's object {"terms_url", "privacy_url", "terms_version",
// "privacy_version", "accepted_at"}; a link is used only when it is https on the game host's
// own origin without user info, and acceptance is offered only when both links and both
// versions are usable. The panel refuses to send once the session generation it was opened in
// has moved on, and drops a late reply silently.
#pragma once

#include "base.hpp"
#include "src/api.hpp"
#include "src/l10n/textos.hpp"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BotaoVorane;
class MarcadorVorane;
class QVBoxLayout;
class TextoVorane;

namespace aceite_documentos {

// True while `w` exists and the route that holds it (if any) is still on its navigator's stack.
bool aindaMostrado(const QWidget* w);

// The game host's own https origin: the origin of the game server with the scheme https.
QUrl origemDoJogo();
// A page of the game host over https ("/vorane/termos").
QUrl paginaDoJogo(const QString& caminho);

// The link under `chave`: a text that parses as a URI with scheme https, the game host's https
// origin and no user info; none otherwise.
std::optional<QUrl> _linkDocumento(const Json& documentos, const char* chave);
// Both links valid and both versions texts.
bool temLinksDosDocumentos(const Json& documentos);
// The acceptance record {"accepted": true, "terms_version", "privacy_version"}, the versions
// copied as received.
Json versoesAceitas(const Json& documentos);

// Opens `url` in the browser through the platform's URL launcher. Only https links go; a
// refused or failed launch shows the error display ("link_invalido").
QCoro::Task<> abrirLink(QPointer<QWidget> contexto, QUrl url);

// A wrapping row, 16 apart, of the valid links: "termos · <version>" and
// "privacidade · <version>"; a tap opens the link in the browser.
QWidget* linksDosDocumentos(QWidget* contexto, const Json& documentos);
QWidget* linksDosDocumentos(const Textos& tx, const Json& documentos);

// The account's documents from `GET /conta/jogos-v1` in the panel, sending the acceptance to
// `POST /conta/jogos-v1/aceite`. Completes when the panel closed or the load failed (shown with
// the error display).
QCoro::Task<> abrirAceiteDocumentos(QWidget* contexto, Api& api);

// Completes a social sign-in that `erro` refused: only a 428 "acceptance_required" whose body
// has usable "documentos" and a non-empty "aceite_social"; any other error is thrown unchanged.
// "sessao_alterada" (409) when the session generation is no longer `geracao`. Gives the sign-in
// reply, or none when the player closed the panel.
QCoro::Task<std::optional<Json>> concluirAceiteSocial(QWidget* contexto, Api& api, ApiErro erro, int geracao);

}  // namespace aceite_documentos

// The documents panel's content: heading, links and either the acceptance box with "confirmar"
// or "documentos_aceitos".
class AceiteDocumentos final : public QWidget {
  Q_OBJECT
public:
  using Enviar = std::function<QCoro::Task<Json>(Json aceite)>;

  AceiteDocumentos(Textos tx, Api& api, Json documentos, int geracao, Enviar enviar, std::function<void(Json)> fechar,
                   QWidget* pai = nullptr);

  const Json& documentos() const { return _documentos; }
  bool marcado() const { return _marcado; }
  bool enviando() const { return _enviando; }
  MarcadorVorane* caixa() const { return _caixa; }
  BotaoVorane* confirmar() const { return _confirmar; }

  // The confirm button's action (ignored unless ticked, idle and in the same session).
  QCoro::Task<> _aceitar();

private:
  void montar();
  void atualizarBotao();

  const Textos _tx;
  Api& _api;
  Json _documentos;
  const int _geracao;
  Enviar _enviar;
  std::function<void(Json)> _fechar;
  bool _marcado = false;
  bool _enviando = false;
  QVBoxLayout* _corpo = nullptr;  // links and acceptance, rebuilt with new documents
  QWidget* _conteudo = nullptr;
  MarcadorVorane* _caixa = nullptr;
  BotaoVorane* _confirmar = nullptr;
};
