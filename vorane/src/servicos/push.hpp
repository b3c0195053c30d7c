// Push notices. The store editions receive notices through the platform's push-messaging
// service; the desktop build has none, so every call here completes without effect and the
// three streams never emit. The interfaces stay because the root element, the app state and
// the settings screen call them.
#pragma once

#include "base.hpp"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

class Api;

// A platform's push-messaging service: topic subscriptions. The host registers one in
// `Push::servico` where the platform has it; the desktop host registers none.
class MensageriaPush {
public:
  virtual ~MensageriaPush() = default;
  virtual QCoro::Task<> assinar(QString topico) = 0;
  virtual QCoro::Task<> cancelar(QString topico) = 0;
};

// The broadcast streams of `Push` (signals of one object, created on first use).
class FluxosPush : public QObject {
  Q_OBJECT

signals:
  // A tap on a notice: a map of texts with "link", "tipo", "mailId", "produto".
  void toques(const Json& toque);
  // A new version was announced.
  void avisosDeVersao();
  // A player report got a reply.
  void avisosDeRelato();
};

class Push {
public:
  // News for the players who want them.
  static constexpr const char* topicoSite = "atualizacoes-vorane-site";
  // Always unsubscribed.
  static constexpr const char* topicoPlay = "atualizacoes-vorane-play";

  // The push-messaging service; none on the desktop.
  static inline MensageriaPush* servico = nullptr;

  static FluxosPush& fluxos();

  // Both complete at once and do nothing on the desktop.
  static QCoro::Task<> iniciar();
  static QCoro::Task<> ligar(Api& api, bool tutorialVisto);
  // After the notification switches of the settings changed: follows the account's choice
  // ("GET /conta"). Never fails.
  static QCoro::Task<> sincronizarPreferencias(Api& api);
  // Unsubscribes both topics, one after the other; the first failure ends the attempt
  // silently (on the desktop the first request already fails: there is no service).
  static QCoro::Task<> desligarTopico();
  // A tap meant for the player's reports: "link" "relatos" for this product (no "produto",
  // or "vorane").
  static bool destinoRelatos(const Json& toque);

private:
  static QCoro::Task<> _assinar(QString topico);
  static QCoro::Task<> _cancelar(QString topico);
};
