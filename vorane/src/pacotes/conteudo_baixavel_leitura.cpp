// Lookups and reads of asset paths over the downloaded content: which blob serves a path, the
// read of a blob with its size check and deferred verification, and the substitute picture of a
// remote image that is not there yet.
#include "src/pacotes/conteudo_baixavel.hpp"

#include <QDir>
#include <QFile>

using namespace std::chrono_literals;

std::optional<QString> ConteudoBaixavel::_shaDe(const QString& caminho) const {
  for (const auto* m : {_atual.get(), _anterior.get()}) {
    if (!m) continue;
    if (const ArquivoDoPacote* a = m->arquivo(caminho); a && _presentes.contains(a->sha256)) return a->sha256;
  }
  return std::nullopt;
}

bool ConteudoBaixavel::ehDoPacote(const QString& caminho) const {
  for (const auto& [remoto, _] : _remotos)
    if (remoto == caminho) return true;
  return (_atual && _atual->arquivo(caminho)) || (_anterior && _anterior->arquivo(caminho));
}

QCoro::Task<std::optional<QByteArray>> ConteudoBaixavel::lerBaixado(QString caminho) {
  const std::optional<QString> sha = _shaDe(caminho);
  if (!sha || !_pasta) co_return std::nullopt;
  QFile f(QDir(_blobs()).filePath(*sha));
  std::optional<QByteArray> bytes;
  if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
  std::optional<qint64> esperado;
  if (_atual) esperado = _atual->tamanhoDoBlob(*sha);
  if (!esperado && _anterior) esperado = _anterior->tamanhoDoBlob(*sha);
  if (bytes && (!esperado || *esperado == bytes->size())) {
    if (!_conferidos.contains(*sha)) {
      _lidos.insert(*sha);
      _agendarConferenciaDosLidos();
    }
    co_return bytes;
  }
  _arquivoRuim(*sha);
  co_return std::nullopt;
}

void ConteudoBaixavel::_agendarConferenciaDosLidos() {
  if (_timerLidos.isActive()) return;
  _relogio.iniciar(_timerLidos, 8s);
}

QCoro::Task<> ConteudoBaixavel::_conferirLidos() {
  QStringList lista(_lidos.cbegin(), _lidos.cend());
  lista.sort();
  _lidos.clear();
  const QStringList ruins = co_await _hashesRuins(lista);
  for (const QString& sha : lista)
    if (!ruins.contains(sha)) _conferidos.insert(sha);
  for (const QString& sha : ruins) _arquivoRuim(sha);
  if (!ruins.isEmpty()) {
    _timerRebaixar.stop();
    _relogio.iniciar(_timerRebaixar, 1s);
  }
}

void ConteudoBaixavel::faltouArquivo() {
  if (!_atual || _fase == FaseDoConteudo::baixando || _fase == FaseDoConteudo::naFila ||
      _fase == FaseDoConteudo::conferindo)
    return;
  _timerRebaixar.stop();
  _relogio.iniciar(_timerRebaixar, 2s);
}

const QByteArray& ConteudoBaixavel::pngVazio() {
  static const QByteArray png = QByteArray::fromBase64(
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==");
  return png;
}

std::optional<QByteArray> ConteudoBaixavel::substituto(const QString& caminho) {
  if (!ehDoPacote(caminho)) return std::nullopt;
  faltouArquivo();
  const QString minusculo = caminho.toLower();
  for (const char* fim : {".png", ".webp", ".jpg", ".jpeg"})
    if (minusculo.endsWith(QLatin1String(fim))) return pngVazio();
  return std::nullopt;
}
