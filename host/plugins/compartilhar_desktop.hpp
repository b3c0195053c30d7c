// The share plugin of the desktop. This system has no share facility that takes a text and
// files from a program, so sharing always fails as not available and the app falls back to
// its clipboard copy.
#pragma once

#include "src/plataforma/compartilhar.hpp"
#include "src/plataforma/erro.hpp"

class CompartilharDesktop final : public plataforma::Compartilhar {
public:
  QCoro::Task<> compartilhar(QString, std::optional<QRect>, std::vector<plataforma::ArquivoCompartilhado>) override {
    throw plataforma::ErroPlataforma(QStringLiteral("compartilhar_indisponivel"));
    co_return;
  }
};
