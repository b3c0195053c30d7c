// Social sign-in without any provider library: the login broker starts a sign-in for the game,
// the player finishes it in the system browser and the client polls the broker until it is done.
// The result is the broker's reference to the finished sign-in ({"provider", "state",
// "poll_key"}), which the caller sends to the game server (`POST /auth/social`). "state" and
// "poll_key" are secrets: they are never logged or shown.
//
//   std::optional<Json> c = co_await LoginSocial::obter("google", {.purpose = "link"});
//   if (!c) return;   // the player did not finish in time, or the sign-in expired
#pragma once

#include "base.hpp"
#include "src/servicos/relogio.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <vector>

// The broker could not be reached or answered something that is not JSON (no network, time
// limit, a broken body). Kept apart from `ApiErro`, which is an answer the broker did give.
struct FalhaBroker : std::runtime_error {
  explicit FalhaBroker(const QString& motivo);
};

struct OpcoesLoginSocial {
  QString purpose = QStringLiteral("login");  // "login", or "link" to add the provider to this account
  const Relogio* relogio = nullptr;           // waits and deadline; null = the system clock
};

class LoginSocial {
public:
  static constexpr std::chrono::milliseconds prazoPedido{std::chrono::seconds{20}};
  static constexpr std::chrono::milliseconds prazoTotal{std::chrono::seconds{180}};
  static constexpr std::chrono::milliseconds intervaloConsulta{1500};
  static constexpr const char* canalNativo = "zorq/login_social";

  // The providers offered on this platform, in display order (a new list on every call).
  static std::vector<QString> provedores();

  // The credential of a finished sign-in, or none when the player did not finish within 180 s
  // or the broker reports it expired. Fails with `ApiErro` "social_falhou" (the broker refused,
  // reported an error, or sent an address that may not be opened) or "apple_falhou", and with
  // `FalhaBroker` when the start request gets no usable answer.
  static QCoro::Task<std::optional<Json>> obter(QString provedor, OpcoesLoginSocial opcoes = {});

  // The broker's address for `caminho` ("/iniciar", "/estado").
  static QString endereco(const QString& caminho);
  // POSTs `corpo` to the broker and gives its reply object; `ApiErro` "social_falhou" with the
  // HTTP status when it is 400 or more or the reply is not an object.
  static QCoro::Task<Json> _broker(QString caminho, Json corpo, const Relogio& relogio);
  // The native path: none when the player cancelled.
  static QCoro::Task<std::optional<Json>> _apple();
};
