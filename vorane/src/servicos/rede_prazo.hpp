// Network replies under a whole-request time limit, as the core's requests (the API, the language
// services, the reports assistant's API, the sign-in broker) wait for them.
//
//   const std::unique_ptr<QNetworkReply, rede::ExcluirDepois> reply(http.get(pedido));
//   if (!co_await rede::aguardar(reply.get(), relogio, prazo)) ...   // the time limit ran out
//   std::optional<rede::Obtido> r = co_await rede::obter(http, relogio, url, prazo, false);
#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class Relogio;

namespace rede {

// Deletes a reply (or its network manager) at the next return to the event loop: it may still be
// inside one of its own signals when the task that owns it ends.
struct ExcluirDepois {
  void operator()(QObject* o) const {
    if (o) o->deleteLater();
  }
};

// Waits until `reply` finishes. When `prazo` on `relogio` runs out first, the reply is aborted
// (from the event loop, outside the timer's own signal) and the answer is false.
QCoro::Task<bool> aguardar(QNetworkReply* reply, const Relogio& relogio, std::chrono::milliseconds prazo);

// What a GET of a language service brought back: only complete answers, without a transport or
// HTTP error and within the time limit.
struct Obtido {
  int status = 0;
  QByteArray corpo;
  QByteArray assinatura;  // the "x-i18n-assinatura" header
};

// A GET of `url` on `http` within `prazo`, following redirects only when asked.
QCoro::Task<std::optional<Obtido>> obter(QNetworkAccessManager& http, const Relogio& relogio, QUrl url,
                                         std::chrono::milliseconds prazo, bool seguirRedirecionamentos);

}  // namespace rede
