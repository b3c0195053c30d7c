/*
 * Keeps one process-wide optional override and, while it is empty, answers from the environment
 * variable, which is read afresh on each call.
 */
#include "ui/kit/animacoes.hpp"

#include <QByteArray>
#include <QtGlobal>

namespace animacoes {

namespace {

std::optional<bool> _definido;

bool doAmbiente() {
  const QByteArray valor = qgetenv("VORANE_SEM_ANIMACOES").trimmed().toLower();
  return !valor.isEmpty() && valor != "0" && valor != "false";
}

}  // namespace

bool desligadas() { return _definido ? *_definido : doAmbiente(); }

void definirDesligadas(std::optional<bool> valor) { _definido = valor; }

}  // namespace animacoes
