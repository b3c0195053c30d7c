// The app's visible texts by key, in the display language, with their {name} placeholders
// filled in, and the display form of numbers and durations.
//
//   const Textos tx = Textos::de(this);                 // the language of a widget's locale
//   tx.t("e_grupo_nao_pronto_x", {{"x", nome}});        // "Ana has not marked Ready yet."
//   tx.erro(e.codigo);                                  // "e_<code>", else "e_generico"
//   tx.n(1234567);                                      // "1.234.567" in Portuguese
//
// Texts come from the language manager (`I18nCentral`: built-in languages and downloaded
// packs) once the app state has registered it, and otherwise from the built-in table
// (`Textos::tabela`), which holds every key in Portuguese, English and Japanese.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class I18nCentral;
class QLocale;
class QWidget;

namespace l10n {

// The three built-in texts of one key.
struct TextoTriplo {
  QString pt;
  QString en;
  QString ja;

  // The text in `idioma` ("pt", "en" or "ja"); nullptr for any other language.
  const QString* em(QStringView idioma) const;
  bool operator==(const TextoTriplo&) const = default;
};

// A table from key to its three texts that keeps the keys in insertion order and answers
// lookups by hash.
class TabelaTextos {
public:
  struct Entrada {
    QString chave;
    TextoTriplo textos;
  };

  // Adds the key at the end or, when it is already there, replaces its texts in place (the key
  // keeps its first position).
  void por(const QString& chave, TextoTriplo textos);

  const TextoTriplo* achar(const QString& chave) const;
  bool contem(const QString& chave) const { return _indice.contains(chave); }
  const std::vector<Entrada>& entradas() const { return _entradas; }
  std::size_t tamanho() const { return _entradas.size(); }

private:
  std::vector<Entrada> _entradas;
  QHash<QString, std::size_t> _indice;
};

}  // namespace l10n

class Textos {
public:
  // Placeholder name and its replacement text.
  using Vars = std::vector<std::pair<QString, QString>>;

  // Keys whose text the language manager gives under the key followed by "_online".
  static constexpr std::array<std::string_view, 9> chavesOnline{
      "cp_conexao_local", "e_servidor_indisponivel", "dica_5",           "sem_rede_treino", "servidores_cheios_modos",
      "treino_explica",   "mobile_treino",           "wk_sem_recompensa", "wk_f3_r",
  };

  // A `Textos` that speaks `idioma`, a code as the app uses it ("pt", "en", "ja", "es",
  // "zh-Hans", "tl"...).
  explicit Textos(QString idioma) : _idioma(std::move(idioma)) {}

  // The language of a locale, normalised (`I18nCentral::normalizar`); "en" for the C locale
  // (no locale).
  static Textos de(const QLocale& local);
  // The language of a widget's locale; "en" without a widget.
  static Textos de(const QWidget* contexto);

  const QString& idioma() const { return _idioma; }

  // The text of `chave` with the placeholders named in `vars` filled in; never fails (an
  // unknown key comes back as the key itself, also with its placeholders filled).
  QString t(const QString& chave, const Vars& vars = {}) const;
  // The message for a server error code: the text of "e_" + code when the built-in table has
  // that key, else that of "e_generico". A downloaded pack can reword a code, never add one.
  QString erro(const QString& codigo) const;
  // True when the built-in table has the key (downloaded packs are not consulted).
  static bool tem(const QString& chave);

  // A whole number for display: rounded (halves away from zero), digits grouped in threes by
  // "." in Portuguese and "," otherwise, "-" in front when negative. A value that rounds to
  // zero shows "0"; NaN and infinities show "0".
  QString n(double valor) const;
  // Minutes and seconds, "m:ss": the seconds rounded and kept within 0..359999 (0:00..5999:59).
  static QString duracao(double segundos);

  // The key the language manager is asked for: the key + "_online" for `chavesOnline`.
  static QString chaveNaCentral(const QString& chave);

  // The label of a graphics preset (automatic, low, medium, high, ultra, custom, in the order
  // of the preset enumeration).
  template <typename Preset>
    requires std::is_enum_v<Preset>
  QString perfilGrafico(Preset preset) const {
    const std::string_view chave = chavePerfilGrafico(static_cast<int>(preset));
    return t(QString::fromLatin1(chave.data(), static_cast<qsizetype>(chave.size())));
  }
  // The text key of the preset at `indice` in that order; "qualidade_3" (automatic) outside it.
  static std::string_view chavePerfilGrafico(int indice);

  // Fills the placeholders of `modelo` in one pass: each "{name}" whose name `vars` gives is
  // replaced (the first entry of that name wins); a replacement text is never scanned again.
  static QString preencher(QStringView modelo, const Vars& vars);
  // The placeholder names of a text: every name matched by "\{(\w+)\}" (ASCII word characters).
  static QSet<QString> marcadores(QStringView texto);

  // The built-in table as written: every key in table order (a repeated key takes the later
  // texts and keeps its first position).
  static const l10n::TabelaTextos& _tabelaBase();
  // The table every lookup reads: `_tabelaBase` plus, for each of `chavesOnline`, the key +
  // "_online" with the same texts.
  static const l10n::TabelaTextos& tabela();

  // The language manager that `t` consults. The app state sets it once its manager has started;
  // while none is set, texts come from `tabela` alone. Tests set and clear it.
  static void registrarCentral(const I18nCentral* central);
  static const I18nCentral* central();

private:
  QString _idioma;
};
