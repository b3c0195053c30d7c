// Arbitrary bytes as the language service's documents: as the signed list (signed with the
// target's own key, so the document rules are reached; and once with a wrong signature, which
// must be refused) and as a language pack checked against its list entry (the entry's hash is
// the bytes' own, so the pack rules are reached). A refused document leaves the accepted list
// and packs as they were.
#include "app_comum.hpp"

#include "src/l10n/i18n_central.hpp"
#include "src/pacotes/sha256.hpp"
#include "src/servicos/preferencias.hpp"

#include <sodium.h>

namespace {

struct Ambiente {
  unsigned char publica[crypto_sign_PUBLICKEYBYTES];
  unsigned char secreta[crypto_sign_SECRETKEYBYTES];
  PreferenciasMemoria preferencias;
  std::unique_ptr<I18nCentral> central;

  Ambiente() {
    fuzz_app::iniciarQt();
    if (sodium_init() < 0) std::abort();
    unsigned char semente[crypto_sign_SEEDBYTES] = {3};
    crypto_sign_seed_keypair(publica, secreta, semente);
    I18nCentral::Embutidos embutidos;
    embutidos[QStringLiteral("en")] = {{QStringLiteral("ola"), QStringLiteral("Hello {nome}")},
                                       {QStringLiteral("sair"), QStringLiteral("Leave")}};
    embutidos[QStringLiteral("pt")] = {{QStringLiteral("ola"), QStringLiteral("Olá {nome}")}};
    central = std::make_unique<I18nCentral>(std::move(embutidos), preferencias);
    central->chave = QByteArray(reinterpret_cast<const char*>(publica), crypto_sign_PUBLICKEYBYTES);
  }

  QString assinar(const QByteArray& bytes) const {
    unsigned char assinatura[crypto_sign_BYTES];
    crypto_sign_detached(assinatura, nullptr, reinterpret_cast<const unsigned char*>(bytes.constData()),
                         static_cast<unsigned long long>(bytes.size()), secreta);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(assinatura), crypto_sign_BYTES).toBase64());
  }
};

Ambiente& ambiente() {
  static Ambiente a;
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  Ambiente& a = ambiente();
  I18nCentral& c = *a.central;
  const QByteArray bytes(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));

  // The list.
  const std::vector<Json> listaAntes = c.lista();
  QByteArray adulterada = a.assinar(bytes).toLatin1();
  adulterada[0] = adulterada[0] == 'A' ? 'B' : 'A';
  fuzz_app::exigir(!c._aceitarLista(bytes, QString::fromLatin1(adulterada)), "lista com assinatura errada aceita");
  fuzz_app::exigir(c.lista() == listaAntes, "lista recusada mudou a lista");
  if (!c._aceitarLista(bytes, a.assinar(bytes)))
    fuzz_app::exigir(c.lista() == listaAntes, "lista recusada mudou a lista");
  (void)c.disponiveis();

  // The pack, as the language its "idioma" names (else "fr"), with the entry's "versao" its own.
  const Json doc = fuzz_app::json(dados, tamanho);
  QString idioma = QStringLiteral("fr");
  Json entrada = Json::object();
  if (doc.is_object()) {
    if (const auto i = doc.find("idioma"); i != doc.end() && i->is_string()) idioma = QString::fromStdString(i->get<std::string>());
    if (const auto v = doc.find("versao"); v != doc.end()) entrada["versao"] = *v;
  }
  entrada["hash"] = sha256::hexDe(bytes).toStdString();
  const auto pacotesAntes = c.pacotes();
  if (!c._aceitarPacote(idioma, bytes, entrada))
    fuzz_app::exigir(c.pacotes() == pacotesAntes, "pacote recusado mudou os pacotes");
  // A pack whose hash is not its own is refused.
  Json outra = entrada;
  outra["hash"] = std::string(64, '0');
  const auto pacotesDepois = c.pacotes();
  fuzz_app::exigir(!c._aceitarPacote(idioma, bytes, outra), "pacote com hash errado aceito");
  fuzz_app::exigir(c.pacotes() == pacotesDepois, "pacote recusado mudou os pacotes");
  (void)c.texto(QStringLiteral("ola"), idioma);
  return 0;
}
