// The account package's own texts (Portuguese, English, Japanese) and the display names of the
// sign-in methods. The package keeps its vocabulary apart from the app's text table so that its
// sheets and cards work wherever they are shown.
//
//   TextosConta::t("entrar_com", "pt-BR", {{"p", nomeProvedor("google")}});   // "Entrar com Google"
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class TextosConta {
public:
  using Vars = std::vector<std::pair<QString, QString>>;

  // The key's text in the language `_indice` picks, with every {name} that `vars` gives filled
  // in one pass (a filled-in value is never scanned again; a name without a value keeps its
  // braces). The key itself when the table has no such key.
  static QString t(const QString& chave, const QString& idioma, const Vars& vars = {});
  // The key's three texts (pt, en, ja), or none.
  static std::optional<std::array<QString, 3>> cru(const QString& chave);
  // 0 Portuguese for a code starting with "pt" in any case, 2 Japanese for "ja", else 1 English.
  static int _indice(const QString& idioma);
  // Every key of the table, in table order.
  static std::vector<QString> chaves();
};

// The display name of a sign-in method: "Google", "Apple", "Facebook", "E-mail" for "email",
// "senha" and "password"; any other id unchanged.
QString nomeProvedor(const QString& metodo);
