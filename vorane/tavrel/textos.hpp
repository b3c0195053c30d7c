// The assistant's own texts (apart from the app's): the built-in table in Portuguese, English
// and Japanese, with an optional lookup asked first.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class TavrelTextos {
public:
  using Busca = std::function<std::optional<QString>(const QString& chave)>;
  explicit TavrelTextos(QString lingua, Busca busca = {}) : _lingua(std::move(lingua)), _busca(std::move(busca)) {}
  // The lookup's text when it has one; else the key in the table of the language's first
  // subtag (English for a language without a table), then in Portuguese; else the key itself.
  QString t(const QString& chave) const;
  // The built-in text alone, none when the table lacks the key.
  static std::optional<QString> embutido(const QString& chave, const QString& lingua);

private:
  QString _lingua;
  Busca _busca;
};
