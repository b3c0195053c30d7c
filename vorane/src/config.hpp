// Build configuration: the distribution channel, the server addresses and the public keys the
// app trusts.
//
// Each address and key is a setting (`Chave`): a build-time default (CMake cache variables
// VORANE_SERVIDOR, VORANE_LINGUAS, VORANE_CHAVE_LINGUAS and VORANE_CHAVE_CONTEUDO), overridden
// at run time by an environment variable or, in tests, by `Config::sobrescrever`. An address must
// be https; plain http is accepted only for loopback hosts (tests), so a bearer token never
// travels in the clear. A public key must be 32 bytes written in base64; `chavePublica` gives
// its bytes. A refused override is reported on the debug console and the default stays.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <string_view>

// The distribution channel of this build.
enum class Canal { desktop };

// The name sent in the "x-canal" header.
constexpr std::string_view nomeDoCanal(Canal c) {
  switch (c) {
    case Canal::desktop: return "desktop";
  }
  return "desktop";
}

class Config {
public:
  // The settings that hold addresses and keys.
  enum class Chave {
    servidor,   // origin of the game server (scheme, host, port), env VORANE_SERVIDOR
    linguas,    // origin of the language service, env VORANE_LINGUAS
    conteudo,   // content packages API, env VORANE_CONTEUDO; default: servidor + "/vorane/api/v1/pacotes/"
    manifesto,  // Windows update manifest, env VORANE_MANIFESTO; default: servidor + "/vorane/download/update-windows.json"
    acervo,     // collection origin of the cosmetics catalogue, env VORANE_ACERVO
    acervoComunidade,  // community origin of the cosmetics catalogue, env VORANE_ACERVO_COMUNIDADE
    chaveLinguas,    // Ed25519 public key (base64) that verifies the language list, env VORANE_CHAVE_LINGUAS
    chaveConteudo,   // Ed25519 public key (base64) that verifies the content manifest, env VORANE_CHAVE_CONTEUDO
    loja,       // the game's store page put into shared texts, env VORANE_LOJA
    loginSocial,  // origin of the social login broker, env VORANE_LOGIN_SOCIAL
    contaSite,    // origin of the maker's account site (staff account link), env VORANE_CONTA_SITE
  };

  static constexpr Canal canal = Canal::desktop;

  // Checks the installer the app was installed with; this build has nothing to check and
  // completes at once.
  static QCoro::Task<> conferirInstalador();

  // The game API's base address: the game server's origin followed by "/vorane/api/v1".
  static QString baseApi();
  static QString servidor() { return valor(Chave::servidor); }
  static QString servicoLinguas() { return valor(Chave::linguas); }
  static QString conteudo() { return valor(Chave::conteudo); }
  static QString manifestoDesktop() { return valor(Chave::manifesto); }
  static QString chaveListaLinguas() { return valor(Chave::chaveLinguas); }
  static QString chaveConteudo() { return valor(Chave::chaveConteudo); }
  static QString loja() { return valor(Chave::loja); }
  static QString loginSocial() { return valor(Chave::loginSocial); }
  static QString contaSite() { return valor(Chave::contaSite); }

  // The current value of a setting: override, else environment, else default.
  static QString valor(Chave chave);

  // Run-time override of one setting; none removes it. False (and nothing changes) when the
  // value is not one the setting accepts (`valorAceito`).
  static bool sobrescrever(Chave chave, std::optional<QString> valor);
  // Removes every run-time override made with `sobrescrever`.
  static void limparSobrescritas();

  // An address this build accepts for a server: https, or http on 127.0.0.1, ::1 or localhost.
  static bool enderecoAceito(const QString& endereco);
  // A public key: exactly 32 bytes in standard base64 (44 characters with padding).
  static bool chavePublicaAceita(const QString& chave);
  // Whether the setting holds a public key (else an address).
  static bool ehChave(Chave chave) { return chave == Chave::chaveLinguas || chave == Chave::chaveConteudo; }
  // Whether `valor` may stand for the setting: an address or a key as above.
  static bool valorAceito(Chave chave, const QString& valor);
  // The 32 bytes of a key setting's current value; empty for a setting that is no key.
  static QByteArray chavePublica(Chave chave);
};
