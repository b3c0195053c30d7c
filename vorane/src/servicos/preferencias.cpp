/*
 * Converts typed values to text and back on top of two stores, a map in memory and an INI file.
 * The typed readers and writers go through the virtual texto and gravar, so a store only has to
 * deal with strings. In both stores gravar delegates to gravarConferido, which does the actual
 * write; the in-memory form drops the result, and the file form logs a failure.
 */
#include "src/servicos/preferencias.hpp"

#include <QDebug>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>

std::optional<bool> Preferencias::logico(const QString& chave) const {
  const auto t = texto(chave);
  // An empty optional equals no string, so a missing key falls through to nullopt without a check
  // of its own. The match is exact: "True" and "1" are absent too.
  if (t == QStringLiteral("true")) return true;
  if (t == QStringLiteral("false")) return false;
  return std::nullopt;
}

std::optional<double> Preferencias::real(const QString& chave) const {
  const auto t = texto(chave);
  if (!t) return std::nullopt;
  bool ok = false;
  const double v = t->toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<qint64> Preferencias::inteiro(const QString& chave) const {
  const auto t = texto(chave);
  if (!t) return std::nullopt;
  bool ok = false;
  const qint64 v = t->toLongLong(&ok);
  if (!ok) return std::nullopt;
  return v;
}

void Preferencias::gravarLogico(const QString& chave, bool valor) {
  gravar(chave, valor ? QStringLiteral("true") : QStringLiteral("false"));
}

void Preferencias::gravarReal(const QString& chave, double valor) {
  // Seventeen significant digits bring any finite double back exactly; the default of six would
  // store 0.1234567 as 0.123457.
  gravar(chave, QString::number(valor, 'g', 17));
}

void Preferencias::gravarInteiro(const QString& chave, qint64 valor) { gravar(chave, QString::number(valor)); }

// In memory.

std::optional<QString> PreferenciasMemoria::texto(const QString& chave) const {
  const auto it = _valores.find(chave);
  if (it == _valores.end()) return std::nullopt;
  return it->second;
}

void PreferenciasMemoria::gravar(const QString& chave, const QString& valor) { gravarConferido(chave, valor); }

bool PreferenciasMemoria::gravarConferido(const QString& chave, const QString& valor) {
  // An empty std::function throws when called, so it is tested first; with none set, every write
  // is accepted.
  if (recusar && recusar(chave)) return false;
  _valores[chave] = valor;
  return true;
}

void PreferenciasMemoria::remover(const QString& chave) { _valores.erase(chave); }

QStringList PreferenciasMemoria::chaves() const {
  QStringList lista;
  for (const auto& [chave, valor] : _valores) lista.push_back(chave);
  return lista;
}

// File.

PreferenciasArquivo::PreferenciasArquivo(const QString& caminhoArquivo)
    : _arquivo(std::make_unique<QSettings>(caminhoArquivo, QSettings::IniFormat)) {}

PreferenciasArquivo::~PreferenciasArquivo() = default;

std::unique_ptr<PreferenciasArquivo> PreferenciasArquivo::doApp() {
  const QString pasta = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(pasta);
  return std::make_unique<PreferenciasArquivo>(pasta + QStringLiteral("/preferencias.ini"));
}

std::optional<QString> PreferenciasArquivo::texto(const QString& chave) const {
  const QVariant v = _arquivo->value(chave);
  if (!v.isValid()) return std::nullopt;
  // Everything is written as text; a value of another kind (a hand-edited file) is absent.
  if (v.typeId() != QMetaType::QString) return std::nullopt;
  return v.toString();
}

void PreferenciasArquivo::gravar(const QString& chave, const QString& valor) {
  if (!gravarConferido(chave, valor)) qWarning() << "preferencias: falha ao gravar" << chave;
}

bool PreferenciasArquivo::gravarConferido(const QString& chave, const QString& valor) {
  // QSettings keeps the first error it met for good: after a failed write the file is opened
  // again, so that each write reports its own outcome (what the file holds is what counts).
  if (_arquivo->status() != QSettings::NoError) {
    const QString caminho = _arquivo->fileName();
    _arquivo = std::make_unique<QSettings>(caminho, QSettings::IniFormat);
  }
  _arquivo->setValue(chave, valor);
  // setValue alone may leave the change in memory. sync writes it out now, so the status read next
  // covers this write.
  _arquivo->sync();
  return _arquivo->status() == QSettings::NoError;
}

void PreferenciasArquivo::remover(const QString& chave) {
  _arquivo->remove(chave);
  _arquivo->sync();
}

QStringList PreferenciasArquivo::chaves() const {
  QStringList lista = _arquivo->allKeys();
  // Sorted here to keep the ascending order the interface promises; the in-memory store gets it
  // from its std::map.
  lista.sort();
  return lista;
}
