// Network replies under a whole-request time limit (see rede_prazo.hpp).
#include "src/servicos/rede_prazo.hpp"

#include "src/servicos/relogio.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

QCoro::Task<bool> rede::aguardar(QNetworkReply* reply, const Relogio& relogio, std::chrono::milliseconds prazo) {
  bool esgotou = false;
  QTimer limite;
  limite.setSingleShot(true);
  // Using `reply` as the context drops this connection if the reply is destroyed first. `esgotou`
  // lives in the coroutine frame, so the capture by reference holds across the wait.
  QObject::connect(&limite, &QTimer::timeout, reply, [&esgotou, reply] {
    esgotou = true;
    // Aborting finishes the reply at once; let it happen outside the timer's own signal.
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
  });
  relogio.iniciar(limite, prazo);
  co_await reply;
  limite.stop();
  // The flag decides, not the reply's state: a reply that finishes between the timeout and the
  // queued abort still counts as late.
  co_return !esgotou;
}

QCoro::Task<std::optional<rede::Obtido>> rede::obter(QNetworkAccessManager& http, const Relogio& relogio, QUrl url,
                                                     std::chrono::milliseconds prazo, bool seguirRedirecionamentos) {
  QNetworkRequest pedido(url);
  pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      seguirRedirecionamentos ? QNetworkRequest::NoLessSafeRedirectPolicy
                                              : QNetworkRequest::ManualRedirectPolicy);
  const std::unique_ptr<QNetworkReply, ExcluirDepois> reply(http.get(pedido));
  const bool aTempo = co_await aguardar(reply.get(), relogio, prazo);
  // Late and failed requests both end as `nullopt`. With the manual policy a redirect is no error,
  // so a 302 comes back as an `Obtido` with status 302.
  if (!aTempo || reply->error() != QNetworkReply::NoError) co_return std::nullopt;
  Obtido o;
  // `toInt()` gives 0 when the reply carries no HTTP status.
  o.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  o.corpo = reply->readAll();
  o.assinatura = reply->rawHeader("x-i18n-assinatura");
  co_return o;
}
