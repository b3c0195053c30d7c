// The core service of the program: initialisation of the named app instances the platform
// services belong to, and the daily heartbeat (the last day each user agent was active). Kept
// on this machine only; nothing is sent anywhere.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace plataforma {

class Nucleo {
public:
  static constexpr const char* nomePlugin = "nucleo";
  virtual ~Nucleo() = default;

  // Initialises the app instance `nome` (again is harmless); false for an empty name.
  virtual bool inicializar(QString nome) = 0;
  // The initialised instances, in order.
  virtual QStringList apps() const = 0;
  // Records that `agente` was active today.
  virtual void batimento(QString agente) = 0;
  virtual std::optional<QDate> ultimoBatimento(const QString& agente) const = 0;
};

}  // namespace plataforma
