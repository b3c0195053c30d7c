// The account creation panel: player name, e-mail, password and the legal documents with their
// acceptance, handed to the caller's send action. The panel itself only reads the current
// documents ("GET /auth/documentos").
//
//   co_await entrada::abrirCadastro(this, jogo, [&](QString email, QString senha, QString nome,
//                                                   std::optional<Json> aceite) -> QCoro::Task<> {
//     co_await jogo.cadastrar(email, senha, nome, aceite);
//   });
#pragma once

#include "base.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Jogo;
class QWidget;

namespace entrada {

// What the panel gives back: e-mail and name trimmed, the password as typed.
struct EntradasCadastro {
  QString email;
  QString senha;
  QString nome;
};

using AoEnviarCadastro = std::function<QCoro::Task<>(QString email, QString senha, QString nome, std::optional<Json> aceite)>;

inline constexpr int larguraCadastro = 500;
inline constexpr int maximoNome = 20;

// Loads the documents (none: no acceptance record; 404: fixed links; unusable:
// "legal_indisponivel", 503, shown and no panel), opens the panel and, when it returned the
// entries while the context is shown in the same session, awaits `aoEnviar` with them and the
// acceptance record of the documents shown. `titulo` replaces the heading and the button label.
QCoro::Task<> abrirCadastro(QWidget* contexto, Jogo& jogo, AoEnviarCadastro aoEnviar, std::optional<QString> titulo = std::nullopt);

}  // namespace entrada
