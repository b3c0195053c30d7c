// Failures of the content engine. They never reach the screens: the content manager turns them
// into phases and scheduled retries.
#pragma once

#include <QString>

#include <stdexcept>

class ErroDePacotes : public std::runtime_error {
public:
  explicit ErroDePacotes(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
  QString mensagem() const { return QString::fromStdString(what()); }
};

// The transport failed: no connection, a time limit passed, the connection dropped, or the
// client was closed (also by the package network while a match runs).
class ErroDeConexao : public ErroDePacotes {
public:
  using ErroDePacotes::ErroDePacotes;
};

// The server answered with a status the engine does not expect ("sessao 500", "blob 404", "416").
class ErroHttp : public ErroDePacotes {
public:
  using ErroDePacotes::ErroDePacotes;
};

// A document from the server or the disk is malformed, has a key of the wrong type or a value out
// of range, or fails its signature.
class ErroDeFormato : public ErroDePacotes {
public:
  using ErroDePacotes::ErroDePacotes;
};
