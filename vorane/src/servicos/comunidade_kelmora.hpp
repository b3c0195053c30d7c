// The invite to the game's official server on the community platform. The game server publishes
// a small server-list document; `consultar` fetches it (its own HTTP client, 8 s for the whole
// fetch, no redirects, at most 256 KiB) and `lerConvite` validates it strictly, giving the
// invite address only when it is exactly "https://<invite host>/i/<code>". The invite host and
// the help host of the minors' policy page are build settings.
#pragma once

#include "src/servicos/relogio.hpp"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <stdexcept>

// A failed fetch or a refused document. `codigo` is one of "schema_kelmora_invalido",
// "mapa_kelmora_indisponivel", "mapa_kelmora_grande", "convite_kelmora_invalido" (format errors),
// "kelmora_tempo_esgotado" or "kelmora_rede".
class FalhaKelmora : public std::runtime_error {
public:
  explicit FalhaKelmora(const QString& codigo) : std::runtime_error(codigo.toStdString()), _codigo(codigo) {}
  const QString& codigo() const { return _codigo; }

private:
  QString _codigo;
};

class ComunidadeKelmora {
public:
  static constexpr qint64 limiteBytes = 262'144;
  static constexpr std::chrono::seconds tempoPadrao{8};

  // The document of the game server by default: https on its host, "/kelmora/servidores.json".
  explicit ComunidadeKelmora(QString endereco = enderecoPadrao(), std::chrono::milliseconds limite = tempoPadrao,
                             const Relogio& relogio = Relogio::sistema());

  // Fetches the document and gives the validated invite address; throws `FalhaKelmora`.
  QCoro::Task<QUrl> consultar() const;

  // Validates a fetched document and gives the invite address; throws `FalhaKelmora`.
  static QUrl lerConvite(const QString& documento);

  static QString enderecoPadrao();
  // The host of invite addresses and the minors' policy page (build settings).
  static QString hostConvite();
  static QUrl politica();

  const QString& endereco() const { return _endereco; }
  std::chrono::milliseconds limite() const { return _limite; }

private:
  QString _endereco;
  std::chrono::milliseconds _limite;
  const Relogio& _relogio;
};
