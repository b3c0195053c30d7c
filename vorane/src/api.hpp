// The one HTTP client of the game API and its error type.
//
// Every request goes to `base` + path with the common headers, is bounded as a whole (up to the
// complete answer) by its time limit, and is guarded by the session generation: a reply that
// arrives after the token changed is never delivered (it fails with "sessao_alterada", 409).
// Failures are `ApiErro` exceptions thrown out of the tasks.
#pragma once

#include "base.hpp"
#include "src/servicos/cofre.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/relogio.hpp"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QNetworkReply;
class QNetworkRequest;

// A failure of the game API.
class ApiErro : public std::exception {
public:
  ApiErro(QString codigo, int status, Json corpo = Json::object());

  QString codigo;  // "sem_rede", "sessao_alterada" or the server's code
  int status;      // HTTP status; 0 when no answer arrived
  Json corpo;      // the reply body (an object; {} when there was none)

  // "ApiErro(<status> <codigo>)".
  QString texto() const;
  const char* what() const noexcept override { return _texto.c_str(); }

private:
  std::string _texto;
};

class Api : public QObject {
  Q_OBJECT

public:
  using Prazo = std::chrono::milliseconds;
  // Header name and value, in sending order.
  using Cabecalhos = std::vector<std::pair<QByteArray, QByteArray>>;
  using GanchoCorpo = std::function<void(const Json& corpo)>;
  using GanchoResposta = std::function<void(const QString& metodo, const QString& caminho, int status)>;

  // The raw result of a request: status 0 when no answer arrived; the body is always an object.
  struct Resposta {
    int status = 0;
    Json corpo = Json::object();
  };

  static constexpr Prazo prazoPadrao{std::chrono::seconds{20}};
  static constexpr Prazo prazoFoto{std::chrono::seconds{75}};
  static constexpr qsizetype blocoFoto = 64 * 1024;

  // `base` starts as `Config::baseApi()`. The stores and the clock must outlive the client;
  // time limits are measured on `relogio`.
  Api(Preferencias& preferencias, Cofre& cofre, const Relogio& relogio = Relogio::sistema(), QObject* pai = nullptr);
  ~Api() override;

  QNetworkAccessManager cliente;
  QString base;
  QString idAparelho;          // "x-device-id"; "" until `carregar`
  QString lingua = QStringLiteral("pt");  // "x-lingua"
  QString appVersao;           // "x-app-versao" when not empty
  std::optional<QString> filaTicket;  // "x-fila-ticket" while the login queue holds a ticket
  GanchoCorpo aoPerderSessao;  // a 401 that ends the session (token held)
  GanchoCorpo aoBloquear;      // every 423
  GanchoResposta aoResponder;  // every answer the pipeline takes, status 0 included

  // The session token; none when signed out.
  const std::optional<QString>& token() const { return _token; }
  // Replaces the token; a different value (none counts as one) moves the session generation on.
  void definirToken(std::optional<QString> token);
  // Grows by one at every change of token.
  int geracaoSessao() const { return _geracaoSessao; }

  // Reads the stored token (moving one left in the plain preferences to the secure store) and
  // the device id, making and storing the id on first start.
  QCoro::Task<> carregar();
  // Sets the token and stores it under "vq_token" in the secure store, or erases it.
  QCoro::Task<> salvarToken(std::optional<QString> token);

  // 20 characters of [0-9a-z] from the secure random source.
  static QString novoRequestId();

  // The common headers of a request, in order.
  Cabecalhos _cab() const;
  // Headers for requests of player photos served under `base` (check with `sobBase`).
  Cabecalhos cabecalhosFoto() const;

  // The raw request: never throws. `metodo` is "GET", "DELETE", "PUT" or (anything else) "POST".
  QCoro::Task<Resposta> cru(QString metodo, QString caminho, std::optional<Json> corpo, Prazo prazo);
  QCoro::Task<Json> get(QString caminho, Prazo prazo = prazoPadrao);
  // Queue entries first check that the server lets this client queue ("/modos").
  QCoro::Task<Json> post(QString caminho, Json corpo = Json::object(), Prazo prazo = prazoPadrao);
  QCoro::Task<Json> put(QString caminho, Json corpo);
  // DELETE "/perfil/foto": removes the player's photo.
  QCoro::Task<Json> apagar();
  // Streamed POST "/perfil/foto" of {"imagem": base64} in 64 KiB chunks; `progresso` gets the
  // fraction written after each chunk. Calls none of the hooks.
  QCoro::Task<Json> enviarFoto(QByteArray imagem, std::function<void(double)> progresso);

  // The body of an answer: the JSON object it holds, else {} (empty, not UTF-8, not JSON, not an
  // object).
  static Json lerCorpo(const QByteArray& bytes);
  // The error an answer maps to, or none when it is a success (status below 400 and no "ok":
  // false): status 0 is "sem_rede"; otherwise the server's code (the first of "codigo", "code",
  // "error", "status" that is present and not null, as text), else "erro_<status>".
  static std::optional<ApiErro> erroDaResposta(int status, const Json& corpo);

  // Throws "sessao_alterada" (409) when the session generation is no longer `geracao`. Work
  // that awaits several requests reads the generation first and calls this after each await.
  void _exigirSessao(int geracao) const;

  // The items of a request's query as plain text (typed or server text, never pre-encoded).
  using Consulta = std::vector<std::pair<QString, QString>>;
  // A request path from segments, each percent-encoded: rota({"partidas", id, "resultado"})
  // gives "/partidas/<id>/resultado". With a query, each name and value is percent-encoded
  // whole, so "50%41", "a&b=c", "+", "#" and spaces reach the server as typed.
  static QString rota(std::initializer_list<QString> segmentos, const Consulta& consulta = {});
  // True when `url` has the scheme, host and port of `base` and its path lies under it: the
  // only addresses that may receive the bearer token.
  bool sobBase(const QUrl& url) const;

signals:
  void geracaoSessaoMudou(int geracao);

private:
  QCoro::Task<Json> _pedir(QString metodo, QString caminho, std::optional<Json> corpo, Prazo prazo);
  QNetworkRequest _requisicao(const QUrl& url) const;

  Preferencias& _preferencias;
  Cofre& _cofre;
  const Relogio& _relogio;
  std::optional<QString> _token;
  int _geracaoSessao = 0;
};
