// The core plugin of the program: app instances and the daily heartbeat, kept in memory for
// the run (see src/plataforma/nucleo.hpp).
#pragma once

#include "src/plataforma/nucleo.hpp"

#include <map>

class NucleoLocal final : public plataforma::Nucleo {
public:
  bool inicializar(QString nome) override {
    if (nome.isEmpty()) return false;
    if (!_apps.contains(nome)) _apps << nome;
    return true;
  }
  QStringList apps() const override { return _apps; }
  void batimento(QString agente) override { _batimentos[agente] = QDate::currentDate(); }
  std::optional<QDate> ultimoBatimento(const QString& agente) const override {
    const auto it = _batimentos.find(agente);
    if (it == _batimentos.end()) return std::nullopt;
    return it->second;
  }

private:
  QStringList _apps;
  std::map<QString, QDate> _batimentos;
};
