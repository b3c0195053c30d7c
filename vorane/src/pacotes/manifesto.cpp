/*
 * Turns the text of a signed envelope into a checked manifest object, or throws. Control runs one
 * way through `conferir`: the outer JSON is parsed, the signature is verified over the inner text,
 * and only then is that text parsed and walked package by package. Files go into a vector that
 * keeps their order, with a hash from path to position beside it; once the files are final, the
 * blobs are derived from them in the same vector-and-hash form. The lookup methods use those
 * hashes, so a position, once stored, must stay valid.
 */
#include "src/pacotes/manifesto.hpp"

#include "base.hpp"
#include "src/pacotes/erros.hpp"

#include <QByteArray>
#include <QRegularExpression>

#include <sodium.h>

#include <cmath>
#include <string>

namespace {

// The largest size accepted: every whole number up to it is exact in a double.
constexpr double tamanhoMaximo = 9007199254740992.0;  // 2^53

// `chave` names the field whose JSON type is wrong, not the value that was found there.
ErroDeFormato erroDeTipo(const char* chave) {
  return ErroDeFormato(QStringLiteral("manifesto: tipo inválido em \"") + QLatin1String(chave) + u'"');
}

// "Taken as its text form": a text stays as it is, any other value is its JSON text.
QString textoDe(const Json& v) {
  // The number 7 becomes "7" and a JSON null becomes "null", so a field passed here as an empty
  // `Json()` reads as the text "null", not as an empty string.
  return QString::fromStdString(v.is_string() ? v.get<std::string>() : v.dump());
}

// Treats an explicit null like an absent key. The pointer leads into `objeto` and is valid only
// while that lives.
const Json* campo(const Json& objeto, const char* chave) {
  const auto it = objeto.find(chave);
  return it == objeto.end() || it->is_null() ? nullptr : &*it;
}

Json lerJson(const std::string& texto) {
  try {
    return Json::parse(texto);
  } catch (const Json::exception& e) {
    // Rethrown as the manifesto's own error type, so callers need not know the JSON library.
    throw ErroDeFormato(QStringLiteral("manifesto: JSON inválido (") + QString::fromUtf8(e.what()) + u')');
  }
}

bool assinaturaConfere(const std::string& corpo, const QByteArray& assinatura, QByteArrayView chave) {
  static const bool iniciado = sodium_init() >= 0;
  // The verify call takes bare pointers for signature and key and reads fixed lengths from them,
  // 64 and 32 bytes, so both sizes must be checked first. A failed library start also counts as a
  // mismatch.
  if (!iniciado || assinatura.size() != crypto_sign_BYTES || chave.size() != crypto_sign_PUBLICKEYBYTES) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(assinatura.constData()),
                                     reinterpret_cast<const unsigned char*>(corpo.data()), corpo.size(),
                                     reinterpret_cast<const unsigned char*>(chave.data())) == 0;
}

// An asset path is a relative key: no leading "/", no drive ("C:"), no backslash, no "..".
bool caminhoAceito(const QString& caminho) {
  if (caminho.isEmpty() || caminho.startsWith(u'/') || caminho.contains(u'\\') || caminho.contains(QLatin1String("..")))
    return false;
  // Looks at the second character only: "C:x" is refused, while a colon further on passes.
  return !(caminho.size() >= 2 && caminho[1] == u':');
}

bool shaAceito(const QString& sha) {
  static const QRegularExpression forma(QStringLiteral("^[a-f0-9]{64}$"));
  return forma.match(sha).hasMatch();
}

// A file size: a number, truncated, from 0 to 2^53.
qint64 lerTamanho(const Json& v) {
  if (!v.is_number()) throw erroDeTipo("arquivos");
  const double d = std::trunc(v.get<double>());
  // Written as a negated range so that a NaN would fail too. Truncation comes first: 12.9 counts
  // as 12 and -0.5 as 0, but -1 is refused.
  if (!(d >= 0 && d <= tamanhoMaximo)) throw ErroDeFormato(QStringLiteral("manifesto: tamanho fora do intervalo"));
  // Integers are taken from their own stored type; only a fractional or exponent form such as 1e3
  // goes through the double.
  if (v.is_number_integer()) return v.is_number_unsigned() ? static_cast<qint64>(v.get<quint64>()) : v.get<qint64>();
  return static_cast<qint64>(d);
}

}  // namespace

ManifestoDePacotes ManifestoDePacotes::conferir(const QString& texto, QByteArrayView chavePublica) {
  const Json envelope = lerJson(texto.toStdString());
  if (!envelope.is_object()) throw erroDeTipo("envelope");
  const auto corpo = envelope.find("corpo");
  const auto assinatura = envelope.find("assinatura");
  if (corpo == envelope.end() || !corpo->is_string()) throw erroDeTipo("corpo");
  if (assinatura == envelope.end() || !assinatura->is_string()) throw erroDeTipo("assinatura");

  const std::string& b64 = assinatura->get_ref<const std::string&>();
  // Strict decoding: a stray character makes the result false, where the default mode would skip
  // it.
  const auto decodificada = QByteArray::fromBase64Encoding(QByteArray(b64.data(), static_cast<qsizetype>(b64.size())),
                                                           QByteArray::AbortOnBase64DecodingErrors);
  if (!decodificada) throw ErroDeFormato(QStringLiteral("manifesto: assinatura não é Base64"));
  const std::string& textoCorpo = corpo->get_ref<const std::string&>();
  // Must stay ahead of parsing the body. The signature covers the exact bytes of this string, so
  // parsing and dumping it again before the check could change spacing and break the match.
  if (!assinaturaConfere(textoCorpo, *decodificada, chavePublica))
    throw ErroDeFormato(QStringLiteral("manifesto com assinatura inválida"));

  const Json m = lerJson(textoCorpo);
  if (!m.is_object()) throw erroDeTipo("corpo");
  const auto pacotes = m.find("pacotes");
  if (pacotes == m.end() || !pacotes->is_array()) throw erroDeTipo("pacotes");

  ManifestoDePacotes r;
  for (const Json& p : *pacotes) {
    if (!p.is_object()) throw erroDeTipo("pacotes");
    PacoteDescrito pacote;
    pacote.pacoteId = textoDe(p.contains("id") ? p["id"] : Json());
    // `nome` and `tamanho` are checked for type but not kept; absent or null passes for both.
    if (const Json* nome = campo(p, "nome"); nome && !nome->is_object()) throw erroDeTipo("nome");
    if (const Json* tam = campo(p, "tamanho"); tam && !tam->is_number()) throw erroDeTipo("tamanho");
    const auto obrigatorio = p.find("obrigatorio");
    // Only a literal false makes a package optional. Absent, null, 0 or the text "false" all leave
    // it mandatory.
    pacote.obrigatorio = !(obrigatorio != p.end() && obrigatorio->is_boolean() && !obrigatorio->get<bool>());

    const auto arquivos = p.find("arquivos");
    if (arquivos == p.end() || !arquivos->is_array()) throw erroDeTipo("arquivos");
    for (const Json& a : *arquivos) {
      // Each file is an array of path, SHA-256 and size; further elements are ignored.
      if (!a.is_array() || a.size() < 3) throw erroDeTipo("arquivos");
      const QString caminho = textoDe(a[0]);
      const QString sha = textoDe(a[1]);
      if (!caminhoAceito(caminho) || !shaAceito(sha))
        throw ErroDeFormato(QStringLiteral("arquivo inválido no manifesto: ") + caminho);
      ArquivoDoPacote arquivo{sha, pacote.pacoteId, lerTamanho(a[2])};
      if (const auto it = r._indiceArquivo.constFind(caminho); it != r._indiceArquivo.cend()) {
        // Overwrites in place, so the path keeps its first position but takes the SHA-256, size
        // and package of the later entry.
        r._arquivos[static_cast<size_t>(*it)].second = std::move(arquivo);
      } else {
        r._indiceArquivo.insert(caminho, static_cast<qsizetype>(r._arquivos.size()));
        r._arquivos.emplace_back(caminho, std::move(arquivo));
      }
    }
    // The first package wins for a repeated id, the opposite of the rule for paths; `_pacotes`
    // still receives both entries.
    if (!r._obrigatorioPorId.contains(pacote.pacoteId)) r._obrigatorioPorId.insert(pacote.pacoteId, pacote.obrigatorio);
    r._pacotes.push_back(std::move(pacote));
  }
  r._versao = textoDe(m.contains("versao") ? m["versao"] : Json());
  const Json* appMin = campo(m, "app_min");
  r._appMin = appMin ? textoDe(*appMin) : QString();
  r._texto = texto;

  // Runs after all packages are read because a later entry may have replaced a file. If path "a"
  // first had digest X and then Y, X becomes a blob only if another path still uses it.
  for (const auto& [caminho, arquivo] : r._arquivos) {
    if (const auto it = r._indiceBlob.constFind(arquivo.sha256); it != r._indiceBlob.cend()) {
      r._blobs[static_cast<size_t>(*it)].second = arquivo.tamanho;
    } else {
      r._indiceBlob.insert(arquivo.sha256, static_cast<qsizetype>(r._blobs.size()));
      r._blobs.emplace_back(arquivo.sha256, arquivo.tamanho);
    }
  }
  // Summed over blobs, not files: two paths sharing one 100-byte blob add 100, not 200.
  for (const auto& [sha, tamanho] : r._blobs) r._tamanho += tamanho;
  return r;
}

const ArquivoDoPacote* ManifestoDePacotes::arquivo(const QString& caminho) const {
  const auto it = _indiceArquivo.constFind(caminho);
  // Points into the manifest's own vector, so the result must not outlive the manifest.
  return it == _indiceArquivo.cend() ? nullptr : &_arquivos[static_cast<size_t>(*it)].second;
}

std::optional<qint64> ManifestoDePacotes::tamanhoDoBlob(const QString& sha256) const {
  const auto it = _indiceBlob.constFind(sha256);
  if (it == _indiceBlob.cend()) return std::nullopt;
  return _blobs[static_cast<size_t>(*it)].second;
}

bool ManifestoDePacotes::obrigatorio(const QString& pacoteId) const {
  return _obrigatorioPorId.value(pacoteId, true);
}
