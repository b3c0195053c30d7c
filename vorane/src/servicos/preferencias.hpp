// The preferences store: small values by text key ("vq_device", "vq_som", "vorane.controles.v1").
// Every value is stored as text, so the file store and the in-memory store behave alike; the
// typed accessors encode booleans as "true"/"false" and numbers as decimal text and give
// nothing for a value that does not read as that type (a damaged or foreign entry counts as
// absent, never as an error). Secrets never go here: they belong in the `Cofre`.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QSettings;

class Preferencias {
public:
  virtual ~Preferencias() = default;

  virtual std::optional<QString> texto(const QString& chave) const = 0;
  virtual void gravar(const QString& chave, const QString& valor) = 0;
  // Writes and reports whether the store kept the value (the file store writes the file through
  // and reads its status).
  virtual bool gravarConferido(const QString& chave, const QString& valor) = 0;
  virtual void remover(const QString& chave) = 0;
  // Every stored key, in ascending order.
  virtual QStringList chaves() const = 0;

  bool contem(const QString& chave) const { return texto(chave).has_value(); }

  // "true" or "false"; anything else is absent.
  std::optional<bool> logico(const QString& chave) const;
  // A finite decimal number.
  std::optional<double> real(const QString& chave) const;
  // A whole number that fits in 64 bits.
  std::optional<qint64> inteiro(const QString& chave) const;

  void gravarLogico(const QString& chave, bool valor);
  void gravarReal(const QString& chave, double valor);
  void gravarInteiro(const QString& chave, qint64 valor);

  // The app's store for code that is handed none (the graphics choice, the kit's backgrounds):
  // set by the program start for as long as its store lives; none before.
  static Preferencias* doProcesso() { return _doProcesso; }
  static void definirDoProcesso(Preferencias* preferencias) { _doProcesso = preferencias; }

private:
  static inline Preferencias* _doProcesso = nullptr;
};

// Preferences kept in memory only: tests, and anything that must not outlive the run.
class PreferenciasMemoria final : public Preferencias {
public:
  std::optional<QString> texto(const QString& chave) const override;
  void gravar(const QString& chave, const QString& valor) override;
  bool gravarConferido(const QString& chave, const QString& valor) override;
  void remover(const QString& chave) override;
  QStringList chaves() const override;

  // Failure injection for tests: a write of a key for which this answers true is refused (the
  // stored value stays as it was and the checked write reports failure).
  std::function<bool(const QString& chave)> recusar;

private:
  std::map<QString, QString> _valores;
};

// Preferences in an INI file (QSettings), written through at every change.
class PreferenciasArquivo final : public Preferencias {
public:
  explicit PreferenciasArquivo(const QString& caminhoArquivo);
  ~PreferenciasArquivo() override;

  // The app's store: "preferencias.ini" in the application data folder.
  static std::unique_ptr<PreferenciasArquivo> doApp();

  std::optional<QString> texto(const QString& chave) const override;
  void gravar(const QString& chave, const QString& valor) override;
  bool gravarConferido(const QString& chave, const QString& valor) override;
  void remover(const QString& chave) override;
  QStringList chaves() const override;

private:
  std::unique_ptr<QSettings> _arquivo;
};
