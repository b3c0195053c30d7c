// The reports assistant's own HTTP client. It talks to the intake service (the dialogue, and
// anonymous filing and listing with the device capability) and to the game API (filing and
// listing for a signed-in player with the bearer token). It keeps no state between calls; every
// call checks the session before the request and again as soon as the answer arrives, so an
// answer that arrives after the account changed fails with "conta_alterada" and is dropped.
#pragma once

#include "base.hpp"
#include "tavrel/modelos.hpp"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

class Relogio;

struct TavrelApi {
  using Cabecalhos = std::vector<std::pair<QByteArray, QByteArray>>;

  static constexpr std::chrono::seconds prazoConversa{110};
  static constexpr std::chrono::seconds prazoCriar{90};
  static constexpr std::chrono::seconds prazoLista{30};
  static constexpr std::chrono::seconds prazoProtocolo{15};

  QString produto;
  std::optional<TavrelConta> conta;
  TavrelSessao* sessao = nullptr;
  std::optional<QString> capacidade;
  QString baseIntake;  // https origin of the intake service (http only on loopback)
  const Relogio* relogio = nullptr;  // none: the machine's clock

  // "conta_alterada" unless the guard is valid and the account (when there is one) still holds.
  void conferirConta() const;

  // One dialogue turn with the whole dialogue ({"role", "content"} oldest first) and every
  // attachment: the reply and, when the service says it is ready, the ticket.
  QCoro::Task<std::pair<QString, std::optional<Json>>> conversar(std::vector<Json> messages, std::vector<TavrelAnexo> anexos,
                                                                 QString idioma) const;
  // Files the report; the same `chave` for every attempt of one report.
  QCoro::Task<TavrelRecibo> criar(TavrelAmbiente ambiente, std::vector<TavrelAnexo> anexos, QString chave, std::vector<Json> messages,
                                  Json ticket) const;
  // The player's reports in the order received.
  QCoro::Task<std::vector<TavrelRelato>> meusRelatos() const;

  // A game-API address: the base without a trailing "/v1", then "/v1/zorq/" + sub.
  QUrl _conta(const QString& sub) const;
  // The account's device headers and bearer token (with an account), and "Content-Type".
  Cabecalhos _headers() const;
  // The intake service's address for `caminho`; "rede" for a base that is not https (or
  // loopback http).
  QUrl _intake(const QString& caminho) const;

  // A new idempotency key: 24 secure random bytes as 48 lower-case hex digits.
  static QString novaChave();
  // The dialogue body: {"produto", "messages", "idioma", "anexos"}.
  Json _corpoConversa(const std::vector<Json>& messages, const std::vector<TavrelAnexo>& anexos, const QString& idioma) const;
  // The filing body, keys in the order the services expect.
  Json _corpoCriar(const TavrelAmbiente& ambiente, const std::vector<TavrelAnexo>& anexos, const QString& chave,
                   const std::vector<Json>& messages, const Json& ticket) const;
};
