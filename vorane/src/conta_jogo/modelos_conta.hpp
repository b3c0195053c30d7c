// The account summary that every account sheet and card shows: the account on this device
// (filled by the app's bridge) or another account, read from the server's preview.
#pragma once

#include "base.hpp"

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <vector>

// One progress row of a summary: its label and its value as text.
struct LinhaProgresso {
  QString rotulo;
  QString valor;
  bool operator==(const LinhaProgresso&) const = default;
};

struct ResumoConta {
  QString nome;
  std::optional<int> nivel;
  std::optional<QString> fotoUrl;
  std::optional<QString> avatar;
  std::optional<QString> moldura;
  std::optional<QString> inicial;
  std::optional<QString> cor;
  std::vector<QString> provedores;
  std::optional<QString> emailMascarado;
  bool convidado = false;
  std::optional<QDateTime> criadaEm;
  std::vector<LinhaProgresso> resumo;

  // The summary of another account from the server's preview map. The progress rows follow the
  // order of the preview's "resumo" map, skipping null values and keys that `rotulos` (key ->
  // label) lacks; a value of any other type is shown as its text. A field of the wrong type (a
  // number where a text is expected, a list that is not one) throws std::invalid_argument: the
  // caller gets an error, never a half-read summary.
  static ResumoConta daPrevia(const Json& previa, const std::map<QString, QString>& rotulos);
};
