// The failure of a platform service: a short text code ("audio_indisponivel",
// "compartilhar_indisponivel", ...) and a readable detail for the debug console.
#pragma once

#include <QString>

#include <stdexcept>
#include <utility>

namespace plataforma {

struct ErroPlataforma : std::runtime_error {
  ErroPlataforma(QString codigo, const QString& detalhe = {})
      : std::runtime_error((detalhe.isEmpty() ? codigo : codigo + QStringLiteral(": ") + detalhe).toStdString()),
        codigo(std::move(codigo)) {}
  QString codigo;
};

}  // namespace plataforma
