// Arbitrary bytes as the signed content manifest: once as the whole envelope (checked with a fixed
// key, so the signature fails or the envelope is refused), once as the body of an envelope
// signed with the target's own key, so every rule of the body is reached. The check gives a
// manifest or refuses with its format error; nothing else may come out of it.
#include "app_comum.hpp"

#include "src/pacotes/erros.hpp"
#include "src/pacotes/manifesto.hpp"

#include <sodium.h>

namespace {

struct Par {
  unsigned char publica[crypto_sign_PUBLICKEYBYTES];
  unsigned char secreta[crypto_sign_SECRETKEYBYTES];
  Par() {
    if (sodium_init() < 0) std::abort();
    unsigned char semente[crypto_sign_SEEDBYTES] = {7};
    crypto_sign_seed_keypair(publica, secreta, semente);
  }
  QByteArrayView chave() const { return {reinterpret_cast<const char*>(publica), crypto_sign_PUBLICKEYBYTES}; }
};

const Par& par() {
  static const Par p;
  return p;
}

void conferir(const QString& texto) {
  try {
    const ManifestoDePacotes m = ManifestoDePacotes::conferir(texto, par().chave());
    // An accepted manifest holds only what its rules allow.
    for (const auto& [sha, tamanho] : m.blobs()) {
      fuzz_app::exigir(sha.size() == 64, "blob sem SHA-256 de 64 dígitos");
      fuzz_app::exigir(tamanho >= 0, "blob de tamanho negativo");
    }
    fuzz_app::exigir(m.tamanho() >= 0, "tamanho total negativo");
  } catch (const ErroDeFormato& e) {
    fuzz_app::exigir(!e.mensagem().isEmpty(), "recusa sem mensagem");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  fuzz_app::iniciarQt();
  const QByteArray bytes(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
  conferir(QString::fromUtf8(bytes));

  // The same bytes as the signed body.
  const std::string corpo = QString::fromUtf8(bytes).toStdString();
  unsigned char assinatura[crypto_sign_BYTES];
  crypto_sign_detached(assinatura, nullptr, reinterpret_cast<const unsigned char*>(corpo.data()), corpo.size(),
                       par().secreta);
  Json envelope = Json::object();
  envelope["corpo"] = corpo;
  envelope["assinatura"] = QByteArray(reinterpret_cast<const char*>(assinatura), crypto_sign_BYTES).toBase64().toStdString();
  conferir(QString::fromStdString(envelope.dump()));
  return 0;
}
