/*
 * Checks an optional art folder against its manifest and serves the files that pass. `validar`
 * does the work without shared state, so it can run on a pool thread. `carregar` starts it once,
 * keeps the future in `_carga` and publishes the result in `_verificados`, where `hd2x` looks
 * paths up. `verificar` runs the same check but only returns its map, leaving what `hd2x` sees
 * unchanged.
 */
#include "src/servicos/pack_hd.hpp"

#include "base.hpp"
#include "src/pacotes/sha256.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {

// A listed file: under "art/", at least one folder, folders and stem of ASCII letters, digits,
// "_" and "-", ending in "@2x.webp". No "..", no absolute path, no other extension.
const QRegularExpression& caminhoHd() {
  static const QRegularExpression re(QStringLiteral("^art/(?:[a-zA-Z0-9_-]+/)+[a-zA-Z0-9_-]+@2x\\.webp$"));
  return re;
}

QStringList componentes(const QString& caminho) {
  // Cleaning and skipping empty parts make "/x/hd/" and "/x/hd" give the same list, so a trailing
  // slash does not matter.
  return QDir::cleanPath(QDir::fromNativeSeparators(caminho)).split(u'/', Qt::SkipEmptyParts);
}

// True when `arquivo` lies below `pasta`, folder by folder: "/x/hd-extra/a" is not inside "/x/hd".
bool dentroDe(const QString& arquivo, const QString& pasta) {
  const QStringList a = componentes(arquivo);
  const QStringList p = componentes(pasta);
  // Something below the folder needs at least one more component; this also keeps `a[i]` in range
  // in the loop.
  if (a.size() <= p.size()) return false;
#ifdef Q_OS_WIN
  constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
  constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
  for (qsizetype i = 0; i < p.size(); ++i)
    if (QString::compare(a[i], p[i], cs) != 0) return false;
  return true;
}

// The pack folder: "data/hd/" in the folder that holds the executable.
QString pastaDoPack(const QString& executavel) {
  return QFileInfo(executavel).absoluteDir().filePath(QStringLiteral("data/hd/"));
}

}  // namespace

std::map<QString, QString> pack_hd::validar(const QString& pasta) {
  std::map<QString, QString> resultado;
  // Links are resolved on the folder as well as on each file; otherwise a pack reached through a
  // link would have its files judged to lie outside it. A missing path gives an empty string.
  const QString real = QFileInfo(pasta).canonicalFilePath();
  if (real.isEmpty() || !QFileInfo(real).isDir()) return resultado;

  QFile arquivo(QDir(real).filePath(QStringLiteral("manifesto.json")));
  if (!arquivo.open(QIODevice::ReadOnly)) return resultado;
  const Json doc = Json::parse(arquivo.readAll().toStdString(), nullptr, false);
  if (!doc.is_object()) return resultado;
  // The version must be present as text, but its value plays no part in the check.
  if (!doc.contains("versao") || !doc["versao"].is_string()) return resultado;
  if (!doc.contains("arquivos") || !doc["arquivos"].is_object()) return resultado;

  const QDir dirReal(real);
  // `arquivos` and `assets` are filled together, so one index names the same file in both and in
  // the digest results.
  std::vector<sha256::Esperado> arquivos;
  QStringList assets;
  for (const auto& [chaveStd, valor] : doc["arquivos"].items()) {
    const QString chave = QString::fromStdString(chaveStd);
    if (!caminhoHd().match(chave).hasMatch() || !valor.is_object()) continue;
    const auto bytes = valor.find("bytes");
    const auto sha = valor.find("sha256");
    if (bytes == valor.end() || !bytes->is_number_integer() || sha == valor.end() || !sha->is_string()) continue;

    // The name pattern cannot tell where a link leads, so the resolved path is tested against the
    // folder too.
    const QString resolvido = QFileInfo(dirReal.filePath(chave)).canonicalFilePath();
    if (resolvido.isEmpty() || !dentroDe(resolvido, real)) continue;
    const QFileInfo info(resolvido);
    if (!info.isFile()) continue;
    // The size is compared as a signed 64-bit value: a negative or huge "bytes" never matches.
    if (bytes->is_number_unsigned() && bytes->get<std::uint64_t>() > std::uint64_t(INT64_MAX)) continue;
    // Comparing sizes first spares hashing a file that cannot match.
    if (info.size() != bytes->get<std::int64_t>()) continue;

    QString asset = chave;
    asset.replace(asset.indexOf(QLatin1String("@2x.webp")), 8, QLatin1String(".webp"));
    assets.push_back(QStringLiteral("assets/") + asset);
    arquivos.push_back({resolvido, QByteArray::fromStdString(sha->get<std::string>())});
  }
  // The files are independent: hashed in parallel.
  const std::vector<bool> certos = sha256::conferir(arquivos);
  for (size_t i = 0; i < arquivos.size(); ++i)
    if (certos[i]) resultado.emplace(assets[i], arquivos[i].caminho);
  return resultado;
}

QCoro::Task<std::map<QString, QString>> PackHd::verificar(QString executavel) {
  const QString pasta = pastaDoPack(executavel);
  QFuture<std::map<QString, QString>> verificacao = QtConcurrent::run(&pack_hd::validar, pasta);
  co_return co_await verificacao;
}

QCoro::Task<int> PackHd::carregar() {
  // `_carga` is set before the first wait, so a call arriving while the check runs joins it
  // instead of starting another.
  if (!_carga) {
    const QString executavel = _executavel.value_or(QCoreApplication::applicationFilePath());
    // The continuation runs in the application object's thread, so the worker never writes
    // `_verificados` itself. It needs an existing application object and a running event loop
    // there.
    _carga = QtConcurrent::run(&pack_hd::validar, pastaDoPack(executavel))
                 .then(QCoreApplication::instance(), [](std::map<QString, QString> verificados) {
                   _verificados = std::move(verificados);
                   return static_cast<int>(_verificados.size());
                 });
  }
  // The local copy shares the same result and stays valid if `_carga` is reset during the wait.
  QFuture<int> carga = *_carga;
  co_return co_await carga;
}

std::optional<QImage> PackHd::hd2x(const QString& caminhoAsset) {
  const auto it = _verificados.find(caminhoAsset);
  if (it == _verificados.end()) return std::nullopt;
  // The image is decoded from disk on each call and nothing is cached here, so callers that draw
  // often should keep it.
  QImage imagem(it->second);
  if (imagem.isNull()) return std::nullopt;
  return imagem;
}

void PackHd::_redefinir(std::optional<QString> executavel) {
  _carga.reset();
  // Cleared along with the future, or `hd2x` would go on serving the earlier pack until another
  // check finished.
  _verificados.clear();
  _executavel = std::move(executavel);
}
