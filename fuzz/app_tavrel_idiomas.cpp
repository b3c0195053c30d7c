// Arbitrary bytes as the assistant's language documents: as the signed list (signed with the
// target's own key, and once with a wrong signature that must be refused), as a list searched
// for a language entry, as a file address, and as a language file checked against an entry
// whose hash is the bytes' own. A refused file leaves the accepted texts as they were.
#include "app_comum.hpp"

#include "src/pacotes/sha256.hpp"
#include "tavrel/i18n_central.hpp"

#include <sodium.h>

namespace {

struct Ambiente {
  unsigned char publica[crypto_sign_PUBLICKEYBYTES];
  unsigned char secreta[crypto_sign_SECRETKEYBYTES];
  std::unique_ptr<TavrelIdiomas> idiomas;

  // The order matters: libsodium is initialised before the key pair is made, and the public key is
  // installed before the language object is built.
  Ambiente() {
    fuzz_app::iniciarQt();
    if (sodium_init() < 0) std::abort();
    // A fixed seed gives the same key pair in every process, so a saved input replays with the
    // same signatures.
    unsigned char semente[crypto_sign_SEEDBYTES] = {7};
    crypto_sign_seed_keypair(publica, secreta, semente);
    TavrelIdiomas::sobrescreverChave(
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(publica), crypto_sign_PUBLICKEYBYTES).toBase64()));
    idiomas = std::make_unique<TavrelIdiomas>();
  }

  // Signs the bytes with the secret key and returns the detached signature as Base64 text, the
  // form _assinada is given.
  QString assinar(const QByteArray& bytes) const {
    unsigned char assinatura[crypto_sign_BYTES];
    crypto_sign_detached(assinatura, nullptr, reinterpret_cast<const unsigned char*>(bytes.constData()),
                         static_cast<unsigned long long>(bytes.size()), secreta);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(assinatura), crypto_sign_BYTES).toBase64());
  }
};

// Built on the first call and kept for the whole process, so files accepted in one run are still
// there in the next.
Ambiente& ambiente() {
  static Ambiente a;
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  Ambiente& a = ambiente();
  TavrelIdiomas& t = *a.idiomas;
  const QByteArray bytes(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));

  QByteArray adulterada = a.assinar(bytes).toLatin1();
  // Swapping the first Base64 character changes the top six bits of the signature's first byte, so
  // it decodes to a different signature of the same length. An 'A' becomes 'B' and any other
  // character becomes 'A'.
  adulterada[0] = adulterada[0] == 'A' ? 'B' : 'A';
  fuzz_app::exigir(!t._assinada(bytes, QString::fromLatin1(adulterada)), "lista com assinatura errada aceita");
  fuzz_app::exigir(t._assinada(bytes, a.assinar(bytes)), "lista bem assinada recusada");
  (void)TavrelIdiomas::_idioma(bytes, QStringLiteral("pt"));

  // Giving no address is a valid answer; only a returned one is checked.
  if (const std::optional<QUrl> u = TavrelIdiomas::_endereco(QStringLiteral("https://ai.example"), QString::fromUtf8(bytes))) {
    fuzz_app::exigir(u->host() == QLatin1String("ai.example") && u->scheme() == QLatin1String("https"), "endereço fora da origem");
    // The path is compared fully decoded, so dots written as %2e%2e are caught as well.
    fuzz_app::exigir(u->path(QUrl::FullyDecoded).startsWith(QLatin1String(TavrelIdiomas::prefixo)), "endereço fora do prefixo");
    fuzz_app::exigir(!u->path(QUrl::FullyDecoded).contains(QLatin1String("..")), "endereço com ..");
  }

  // Input that is not a JSON object does not end the run: it goes on as "pt" with an entry that
  // has no "versao".
  const Json doc = fuzz_app::json(dados, tamanho);
  QString idioma = QStringLiteral("pt");
  Json entrada = Json::object();
  if (doc.is_object()) {
    if (const auto i = doc.find("idioma"); i != doc.end() && i->is_string()) idioma = QString::fromStdString(i->get<std::string>());
    if (const auto v = doc.find("versao"); v != doc.end()) entrada["versao"] = *v;
  }
  entrada["hash"] = sha256::hexDe(bytes).toStdString();
  // Taken before the attempt because earlier runs may have left an accepted file for this
  // language.
  const int antes = t.versao(idioma);
  const QString textoAntes = t.texto(QStringLiteral("ola"), idioma);
  if (!t._aceitar(bytes, entrada, idioma)) {
    fuzz_app::exigir(t.versao(idioma) == antes, "arquivo recusado mudou a versão");
    fuzz_app::exigir(t.texto(QStringLiteral("ola"), idioma) == textoAntes, "arquivo recusado mudou os textos");
  } else {
    // An equal version is allowed: with 3 held before, 3 or 4 passes and 2 fails.
    fuzz_app::exigir(t.versao(idioma) >= antes && t.versao(idioma) > 0, "versão aceita mais baixa");
  }
  // Only the hash differs from the entry tried above, so even a file just accepted must now be
  // refused.
  Json outra = entrada;
  outra["hash"] = std::string(64, '0');
  fuzz_app::exigir(!t._aceitar(bytes, outra, idioma), "arquivo com hash errado aceito");
  return 0;
}
