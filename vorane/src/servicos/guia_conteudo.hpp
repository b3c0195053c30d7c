// The text content of the in-game wiki: sections of localized blocks and the policy links. The
// copy shipped with the app or the last one stored on the device is shown at once; the game API
// is asked in the background at most every 600 s, and a different answer replaces the current
// document (listeners of `atual` rebuild) and is stored for the next run.
#pragma once

#include "base.hpp"
#include "src/estado/notificador.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class Api;
class Preferencias;
class Relogio;

class GuiaConteudo {
public:
  static constexpr char chave[] = "vq_guia_json";
  static constexpr char asset[] = "assets/dados/guia.json";
  static constexpr std::chrono::seconds intervalo{600};
  static constexpr std::chrono::seconds prazo{10};

  struct Link {
    QString id;
    QString rotulo;
    QString url;
    bool operator==(const Link&) const = default;
  };

  // The current document; none until the first `carregar` found one.
  static Notificador<std::optional<Json>>& atual();

  // The store and clock the service uses; until told otherwise the process's app store
  // (`Preferencias::doProcesso`) and the system clock.
  static void instalar(Preferencias& preferencias, const Relogio& relogio);

  // The current document after the local choice; starts a background refresh when due.
  static QCoro::Task<std::optional<Json>> carregar(Api& api);
  // The blocks of a section as (title, text) in the language, else English, else Portuguese.
  static std::vector<std::pair<QString, QString>> blocos(const QString& secao, const QString& lingua);
  // The policy links with https addresses; labels in the language, else English, else empty.
  static std::vector<Link> links(const QString& lingua);

  static bool _valido(const Json& doc);
  static qint64 _versao(const Json& doc);
  // The background request; a different valid answer replaces and stores the document.
  static QCoro::Task<> _buscar(Api& api);

  // Reads a packaged asset (the app's bundle by default).
  static inline std::function<QCoro::Task<QByteArray>(QString)> lerAsset;

  // Back to a fresh run (tests).
  static void _redefinir();

private:
  static Preferencias& _prefs();
  static const Relogio& _relogio();
  static inline Preferencias* _preferencias = nullptr;
  static inline const Relogio* _relogioInstalado = nullptr;
  static inline std::optional<qint64> _ultimaBusca;
};
