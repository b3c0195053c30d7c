/*
 * Resolves each setting to its current value: a run-time override first, then an environment
 * variable, then the default. Overrides and environment values must pass the same check, chosen by
 * whether the setting holds a key or an address. Two defaults, the content API and the update
 * manifest, are derived by asking for the server setting again, so changing the server moves them
 * as well. Nothing is cached, so a change takes effect at the next call.
 */
#include "src/config.hpp"

#include <QDebug>
#include <QHostAddress>
#include <QUrl>

#include <array>
#include <map>

#ifndef VORANE_SERVIDOR_PADRAO
// A build may define this macro and its siblings itself; the value must be a string literal,
// because padrao passes it to QStringLiteral.
#define VORANE_SERVIDOR_PADRAO "https://servidor.vorane.example"
#endif
#ifndef VORANE_LINGUAS_PADRAO
#define VORANE_LINGUAS_PADRAO "https://linguas.vorane.example"
#endif
#ifndef VORANE_CHAVE_LINGUAS_PADRAO
#define VORANE_CHAVE_LINGUAS_PADRAO "MV1SWzNMyROmamF6l/eZ3bYPvNX3oJ4OR7LVvQuoPrE="
#endif
#ifndef VORANE_LOJA_PADRAO
#define VORANE_LOJA_PADRAO "https://vorane.example/jogar"
#endif
#ifndef VORANE_CHAVE_CONTEUDO_PADRAO
#define VORANE_CHAVE_CONTEUDO_PADRAO "hZjklJ1F45rtdBqx6c2t9MZXKV19Kxy5iMuPftjcJ9k="
#endif

namespace {

struct Definicao {
  Config::Chave chave;
  const char* variavel;  // environment variable of the run-time override
};

// Each setting needs a row here, since definicao falls back to the first row and a missing one
// would read the server's variable. The array size has to grow with the list.
constexpr std::array<Definicao, 11> definicoes{{
    {Config::Chave::servidor, "VORANE_SERVIDOR"},
    {Config::Chave::linguas, "VORANE_LINGUAS"},
    {Config::Chave::conteudo, "VORANE_CONTEUDO"},
    {Config::Chave::manifesto, "VORANE_MANIFESTO"},
    {Config::Chave::acervo, "VORANE_ACERVO"},
    {Config::Chave::acervoComunidade, "VORANE_ACERVO_COMUNIDADE"},
    {Config::Chave::chaveLinguas, "VORANE_CHAVE_LINGUAS"},
    {Config::Chave::chaveConteudo, "VORANE_CHAVE_CONTEUDO"},
    {Config::Chave::loja, "VORANE_LOJA"},
    {Config::Chave::loginSocial, "VORANE_LOGIN_SOCIAL"},
    {Config::Chave::contaSite, "VORANE_CONTA_SITE"},
}};

std::map<Config::Chave, QString>& sobrescritas() {
  // A function-local static is built on first use, so the map is ready even for a call made while
  // other globals are being initialised.
  static std::map<Config::Chave, QString> mapa;
  return mapa;
}

// Removes all trailing slashes, so an origin given with one or more of them does not produce a
// double slash when a path is appended.
QString semBarraFinal(QString s) {
  while (s.endsWith(u'/')) s.chop(1);
  return s;
}

QString padrao(Config::Chave chave) {
  switch (chave) {
    case Config::Chave::servidor: return QStringLiteral(VORANE_SERVIDOR_PADRAO);
    case Config::Chave::linguas: return QStringLiteral(VORANE_LINGUAS_PADRAO);
    // Depends on the servidor setting through baseApi. A derived default must not lead back to its
    // own setting, or the lookup would recurse without end.
    case Config::Chave::conteudo: return Config::baseApi() + QStringLiteral("/pacotes/");
    case Config::Chave::manifesto:
      return semBarraFinal(Config::servidor()) + QStringLiteral("/vorane/download/update-windows.json");
    case Config::Chave::acervo: return QStringLiteral("https://acervo.zorq.example/cosmeticos/");
    case Config::Chave::acervoComunidade: return QStringLiteral("https://comunidade.zorq.example/assets/conteudo/cosmeticos/");
    case Config::Chave::chaveLinguas: return QStringLiteral(VORANE_CHAVE_LINGUAS_PADRAO);
    // Pairs with the content server's manifest signing key.
    case Config::Chave::chaveConteudo: return QStringLiteral(VORANE_CHAVE_CONTEUDO_PADRAO);
    case Config::Chave::loja: return QStringLiteral(VORANE_LOJA_PADRAO);
    case Config::Chave::loginSocial: return QStringLiteral("https://login.zorq.example");
    case Config::Chave::contaSite: return QStringLiteral("https://conta.zorq.example");
  }
  return {};
}

const Definicao& definicao(Config::Chave chave) {
  for (const auto& d : definicoes)
    if (d.chave == chave) return d;
  return definicoes[0];
}

}  // namespace

bool Config::enderecoAceito(const QString& endereco) {
  const QUrl url(endereco, QUrl::StrictMode);
  // Refuses an address that carries a user name or password, as well as one without a host.
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
  if (url.scheme() == QLatin1String("https")) return true;
  if (url.scheme() != QLatin1String("http")) return false;
  if (url.host() == QLatin1String("localhost")) return true;
  // Parses literal IP addresses only and makes no DNS lookup, so any host name other than
  // localhost gives a null address and is refused for plain http.
  const QHostAddress ip(url.host());
  return !ip.isNull() && ip.isLoopback();
}

bool Config::chavePublicaAceita(const QString& chave) {
  // 32 bytes take 11 groups of 4 characters, which makes 44. Values of 31 and 33 bytes also come
  // to 44, so the decoded size is checked as well.
  if (chave.size() != 44) return false;
  const auto r = QByteArray::fromBase64Encoding(chave.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  return r && r.decoded.size() == 32;
}

bool Config::valorAceito(Chave chave, const QString& valor) {
  return ehChave(chave) ? chavePublicaAceita(valor) : enderecoAceito(valor);
}

QString Config::valor(Chave chave) {
  // Returned without a check because sobrescrever already refused unacceptable values.
  if (const auto it = sobrescritas().find(chave); it != sobrescritas().end()) return it->second;
  const QString ambiente = qEnvironmentVariable(definicao(chave).variavel);
  // An empty variable counts as unset and falls through to the default without a warning. A
  // refused one is reported by name, without its value, on every lookup.
  if (!ambiente.isEmpty()) {
    if (valorAceito(chave, ambiente)) return ambiente;
    qWarning().noquote() << "config:" << definicao(chave).variavel
                         << (ehChave(chave) ? "recusado (32 bytes em base64)"
                                                          : "recusado (https, ou http só em loopback)");
  }
  return padrao(chave);
}

QString Config::baseApi() { return semBarraFinal(servidor()) + QStringLiteral("/vorane/api/v1"); }

bool Config::sobrescrever(Chave chave, std::optional<QString> valor) {
  if (!valor) {
    // Succeeds even when there was no override to remove.
    sobrescritas().erase(chave);
    return true;
  }
  if (!valorAceito(chave, *valor)) return false;
  sobrescritas()[chave] = *valor;
  return true;
}

void Config::limparSobrescritas() { sobrescritas().clear(); }

QByteArray Config::chavePublica(Chave chave) {
  if (!ehChave(chave)) return {};
  const QString texto = valor(chave);
  // Defaults are checked like overrides: a malformed built-in key trusts nothing.
  if (!chavePublicaAceita(texto)) return {};
  // Decodes without error flags, since the check above has already decoded the same text strictly.
  // The result is 32 bytes; the early returns give an empty array.
  return QByteArray::fromBase64(texto.toLatin1());
}

QCoro::Task<> Config::conferirInstalador() { co_return; }
