/*
 * Exercises the language manager against a fake HTTP service and an in-memory store, from the
 * signed language list to the text a caller gets for a key. A list counts when its signature
 * matches the configured key, a pack when it agrees with its list entry in hash, version, product
 * and language; whatever fails leaves the earlier state in place. Most tests share one fixture:
 * they script replies or fill the store first, build a manager, run iniciar, and then refresh or
 * choose a language. Signatures and hashes are made over exact bytes, so helpers pass the same
 * QByteArray to be signed, hashed and served.
 */
#include "src/l10n/i18n_central.hpp"

#include "src/config.hpp"
#include "src/servicos/preferencias.hpp"

#include "apoio/relogio_acelerado.hpp"
#include "apoio/servidor_falso.hpp"
#include "apoio/tarefas.hpp"

#include <QCryptographicHash>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <sodium.h>

#include <functional>
#include <memory>

namespace {

using apoio::Resposta;
using apoio::executar;
using namespace std::chrono_literals;

// Serialises to compact UTF-8. Dumping the same value again gives the same bytes, which lets tests
// rebuild a body later and compare it with the stored one.
QByteArray bytesDe(const Json& j) { return QByteArray::fromStdString(j.dump()); }
// Gives 64 lowercase hex digits, the form a list entry carries in its hash field.
std::string sha256(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex().toStdString(); }

// A few built-in texts: English with placeholders, and keys present in one language only.
I18nCentral::Embutidos embutidosDeTeste() {
  // Japanese has one key, so any other key asked in it must fall back. so_pt is absent from
  // English, which makes it reach the Portuguese step that follows.
  return {
      {QStringLiteral("en"),
       {{"voltar", "Back"}, {"saudacao", "Hello {name}"}, {"contagem", "{n} items"}, {"so_en", "Only English"}}},
      {QStringLiteral("pt"),
       {{"voltar", "Voltar"}, {"saudacao", "Olá {name}"}, {"contagem", "{n} itens"}, {"so_pt", "Só português"}}},
      {QStringLiteral("ja"), {{"voltar", "戻る"}}},
  };
}

// Keeps the order of the input, because tests compare whole sequences and look at the last element
// to find a language that came from the list.
std::vector<QString> codigos(const std::vector<I18nCentral::Idioma>& idiomas) {
  std::vector<QString> r;
  for (const auto& i : idiomas) r.push_back(i.codigo);
  return r;
}

// A language service on loopback, a key pair of the test's own (the list key setting points at
// its public half) and one store shared by the managers of a test, as across two starts.
struct I18nLinguas : ::testing::Test {
  // Scripted paths are relative to this prefix: a reply set for /vorane/idiomas answers
  // /i18n/v1/vorane/idiomas.
  apoio::ServidorFalso servidor{QStringLiteral("/i18n/v1")};
  // Managers are locals of the test bodies, so they are destroyed before this store and the
  // server, which are fixture members.
  PreferenciasMemoria preferencias;
  unsigned char publica[crypto_sign_PUBLICKEYBYTES];
  unsigned char secreta[crypto_sign_SECRETKEYBYTES];

  void SetUp() override {
    // sodium_init returns 0 the first time, 1 if already initialised and -1 on failure, so a
    // repeat call from a later test passes. It has to come before the key pair is made.
    ASSERT_GE(sodium_init(), 0);
    crypto_sign_keypair(publica, secreta);
    // The overrides are process-wide state, so whatever an earlier test left is dropped before
    // this test's key is set.
    Config::limparSobrescritas();
    ASSERT_TRUE(Config::sobrescrever(Config::Chave::chaveLinguas, chaveBase64(publica)));
  }
  // GoogleTest runs this even when SetUp stopped at a fatal assertion, so the override does not
  // reach the next test.
  void TearDown() override { Config::limparSobrescritas(); }

  // The 32 raw key bytes become 44 base64 characters, the form the setting takes.
  static QString chaveBase64(const unsigned char* chave) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(chave), crypto_sign_PUBLICKEYBYTES).toBase64());
  }

  // Builds a manager ready for iniciar but does not start it, so a test can attach a signal spy or
  // fill the store first. The default device is US English, which needs no pack, so a test sees
  // pack requests only if it asks for another language.
  std::unique_ptr<I18nCentral> nova(QLocale aparelho = QLocale(QLocale::English, QLocale::UnitedStates),
                                    const Relogio& relogio = Relogio::sistema()) {
    auto c = std::make_unique<I18nCentral>(embutidosDeTeste(), preferencias, relogio);
    // Both members are replaced before any start or refresh, so requests go to loopback and the
    // result does not depend on the locale of the machine running the tests.
    c->servico = servidor.origem();
    c->localAparelho = [aparelho] { return aparelho; };
    return c;
  }

  // Makes a detached Ed25519 signature, 64 bytes or 88 base64 characters. The scheme is
  // deterministic, so signing the same body twice gives the same text; tests rely on this when
  // they compare the stored signature with a fresh call. A null key means the fixture's own secret
  // key.
  QByteArray assinar(const QByteArray& corpo, const unsigned char* chave = nullptr) const {
    unsigned char assinatura[crypto_sign_BYTES];
    crypto_sign_detached(assinatura, nullptr, reinterpret_cast<const unsigned char*>(corpo.constData()),
                         static_cast<unsigned long long>(corpo.size()), chave ? chave : secreta);
    return QByteArray(reinterpret_cast<const char*>(assinatura), crypto_sign_BYTES).toBase64();
  }

  static Json documentoLista(const Json& idiomas, const char* produto = "vorane") {
    return {{"nucleo", {{"produto", produto}, {"idiomas", idiomas}}}, {"gerada", "2024-05-01"}};
  }

  // The list as the service sends it: the body and its signature header.
  Resposta respostaLista(const QByteArray& corpo) const {
    // The kid parameter after the signature shows that a further field in the header must be
    // tolerated. What ends up in the store is the bare base64 part, without the prefix or this
    // parameter.
    return Resposta::texto(200, corpo, "application/json").com("x-i18n-assinatura", "ed25519=" + assinar(corpo) + "; kid=k1");
  }

  // A list accepted earlier, as the store keeps it.
  void guardarLista(const std::vector<Json>& idiomas) {
    const QByteArray corpo = bytesDe(documentoLista(Json(idiomas)));
    preferencias.gravar(QStringLiteral("i18n:vorane:lista"), QString::fromUtf8(corpo));
    preferencias.gravar(QStringLiteral("i18n:vorane:lista:sig"), QString::fromLatin1(assinar(corpo)));
  }

  // The version is a Json value rather than an int, so a test can give it as a number or as text
  // and check that the two are not taken as equal.
  static QByteArray pacote(const char* idioma, const Json& chaves, const Json& versao = 1, const char* produto = "vorane") {
    return bytesDe({{"produto", produto}, {"idioma", idioma}, {"versao", versao}, {"chaves", chaves}});
  }

  // The hash is computed from corpoPacote, which need not be what the server sends; passing a
  // different body is how a hash mismatch is produced.
  static Json entrada(const char* codigo, const char* nome, const QByteArray& corpoPacote, const Json& versao = 1,
                      const char* status = "completo", std::string url = {}) {
    // The default address is relative to the service prefix: "es" gives vorane/es.json, fetched as
    // /i18n/v1/vorane/es.json.
    if (url.empty()) url = std::string("vorane/") + codigo + ".json";
    return {{"codigo", codigo}, {"nome", nome},     {"status", status},
            {"url", url},       {"hash", sha256(corpoPacote)}, {"versao", versao}};
  }

  static QByteArray pacoteEs() { return pacote("es", {{"voltar", "Atrás"}, {"saudacao", "Hola {name}"}}); }

  // Counts every request except those for the list, whatever the path, so a fetch from an
  // unexpected address is counted too.
  size_t pedidosDePacote() const {
    size_t n = 0;
    for (const auto& p : servidor.pedidos())
      if (p.caminho != QStringLiteral("/vorane/idiomas")) ++n;
    return n;
  }
};

// Language tags and locales

TEST(I18nCentral, Normalizar) {
  // Case and separator do not matter and the region is dropped. Chinese collapses to zh-Hans even
  // for a Hant tag, fil becomes tl, and an empty tag stays empty.
  const std::pair<const char*, const char*> casos[] = {
      {"pt_BR", "pt"}, {"EN-us", "en"}, {"zh-Hant-TW", "zh-Hans"}, {"zh", "zh-Hans"}, {"fil-PH", "tl"},
      {"tl", "tl"},    {"es-419", "es"}, {"ja", "ja"},             {"", ""},
  };
  for (const auto& [tag, codigo] : casos)
    EXPECT_EQ(I18nCentral::normalizar(QString::fromLatin1(tag)), QString::fromLatin1(codigo)) << tag;
}

TEST(I18nCentral, LocaleDe) {
  // The code tl has to give Qt's Filipino, matching the fil to tl step in normalizar.
  EXPECT_EQ(I18nCentral::localeDe(QStringLiteral("tl")).language(), QLocale::Filipino);
  const QLocale zh = I18nCentral::localeDe(QStringLiteral("zh-Hans"));
  EXPECT_EQ(zh.language(), QLocale::Chinese);
  EXPECT_EQ(zh.script(), QLocale::SimplifiedHanScript);
  EXPECT_EQ(I18nCentral::localeDe(QStringLiteral("es")).language(), QLocale::Spanish);
  EXPECT_EQ(I18nCentral::localeDe(QStringLiteral("pt")).language(), QLocale::Portuguese);
}

TEST(I18nCentral, ChaveDaListaEhUmaConfiguracao) {
  // This test does not use the fixture, so it clears the overrides itself to see the default key.
  Config::limparSobrescritas();
  EXPECT_TRUE(Config::chavePublicaAceita(Config::chaveListaLinguas()));
  PreferenciasMemoria p;
  EXPECT_EQ(I18nCentral(embutidosDeTeste(), p).chave.size(), 32);

  const QString outra = QString::fromLatin1(QByteArray(32, '\x07').toBase64());
  // The refused values are text too short to hold a key, well-formed base64 that decodes to 31
  // bytes instead of 32, and a web address.
  EXPECT_FALSE(Config::sobrescrever(Config::Chave::chaveLinguas, QStringLiteral("abc")));
  EXPECT_FALSE(Config::sobrescrever(Config::Chave::chaveLinguas, QString::fromLatin1(QByteArray(31, 'x').toBase64())));
  EXPECT_FALSE(Config::sobrescrever(Config::Chave::chaveLinguas, QStringLiteral("https://linguas.exemplo")));
  ASSERT_TRUE(Config::sobrescrever(Config::Chave::chaveLinguas, outra));
  // A new manager sees the new key at once, which is why the fixture sets its override before nova
  // is called.
  EXPECT_EQ(I18nCentral(embutidosDeTeste(), p).chave, QByteArray(32, '\x07'));
  Config::limparSobrescritas();
}

// The signed list

TEST_F(I18nLinguas, ListaAssinadaAceitaEGuardada) {
  // Five entries are accepted, but only fr and es add a language: de is partial, pt-BR is a draft
  // and pt is already built in.
  const Json idiomas = {
      entrada("fr", "Français", pacote("fr", {{"voltar", "Retour"}})),
      {{"codigo", "pt"}, {"nome", "Português (lista)"}, {"status", "completo"}},  // built in: listed once
      entrada("de", "Deutsch", pacote("de", {{"voltar", "Zurück"}}), 1, "parcial"),
      entrada("es", "Español", pacoteEs()),
      entrada("pt-BR", "Português do Brasil", pacote("pt-BR", {{"voltar", "Voltar"}}), 1, "rascunho"),
  };
  const QByteArray corpo = bytesDe(documentoLista(idiomas));
  servidor.responder("GET", "/vorane/idiomas", respostaLista(corpo));

  auto central = nova();
  executar(central->iniciar());
  executar(central->atualizar());

  ASSERT_EQ(servidor.pedidos().size(), 1u);  // English device: no pack to fetch
  EXPECT_EQ(servidor.pedidos()[0].caminhoCompleto, QStringLiteral("/i18n/v1/vorane/idiomas"));
  // lista keeps all the entries of the document; the filtering by status and by built-in language
  // shows in disponiveis.
  EXPECT_EQ(central->lista().size(), 5u);
  // Built-in languages come first as pt, en, ja, which is not the order they were supplied in,
  // then list entries in list order, so fr stays before es. Portuguese keeps its built-in name
  // rather than the one from the list.
  const std::vector<I18nCentral::Idioma> esperado = {
      {"pt", "Português"}, {"en", "English"}, {"ja", "日本語"}, {"fr", "Français"}, {"es", "Español"}};
  EXPECT_EQ(central->disponiveis(), esperado);
  // The body is kept byte for byte, since a signature over a re-serialised copy might no longer
  // match at the next start.
  EXPECT_EQ(preferencias.texto(QStringLiteral("i18n:vorane:lista")), QString::fromUtf8(corpo));
  EXPECT_EQ(preferencias.texto(QStringLiteral("i18n:vorane:lista:sig")), QString::fromLatin1(assinar(corpo)));
}

// Each case first loads a good list with es and then offers a second one. A refusal must leave
// both the list in memory and the stored pair as the first refresh left them.
TEST_F(I18nLinguas, ListaRecusadaDeixaAAnteriorEOGuardado) {
  const Json anterior = Json::array({entrada("es", "Español", pacoteEs())});
  const QByteArray corpoAnterior = bytesDe(documentoLista(anterior));
  const auto comCodigo = [](Json codigo) {
    return documentoLista({{{"codigo", codigo}, {"nome", "X"}, {"status", "completo"}}});
  };
  // A second valid key pair, so one case carries a correct signature from a key that is not
  // configured.
  unsigned char outraPublica[crypto_sign_PUBLICKEYBYTES], outraSecreta[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(outraPublica, outraSecreta);

  struct Caso {
    const char* nome;
    std::function<Resposta()> resposta;
    bool aceita;
  };
  const auto assinada = [this](const Json& doc) { return respostaLista(bytesDe(doc)); };
  // The first two cases are accepted, so the refused codes below them are not explained by a ban
  // on regions or on three letters. The code ending in a newline matters because a plain $ in a
  // QRegularExpression also matches just before a final newline.
  const Caso casos[] = {
      {"código com região", [&] { return assinada(comCodigo("pt-BR")); }, true},
      {"código de três letras", [&] { return assinada(comCodigo("fil")); }, true},
      {"assinatura de outro corpo",
       [&] {
         // The signature is genuine and from the right key, but covers the list with it while the
         // body carries fr.
         return Resposta::texto(200, bytesDe(comCodigo("fr")), "application/json")
             .com("x-i18n-assinatura", "ed25519=" + assinar(bytesDe(comCodigo("it"))));
       },
       false},
      {"assinada por outra chave",
       [&] {
         const QByteArray c = bytesDe(comCodigo("fr"));
         return Resposta::texto(200, c, "application/json").com("x-i18n-assinatura", "ed25519=" + assinar(c, outraSecreta));
       },
       false},
      {"sem cabeçalho", [&] { return Resposta::texto(200, bytesDe(comCodigo("fr")), "application/json"); }, false},
      {"cabeçalho sem ed25519=",
       [&] {
         // The signature itself is right here; only the ed25519= prefix is left out.
         const QByteArray c = bytesDe(comCodigo("fr"));
         return Resposta::texto(200, c, "application/json").com("x-i18n-assinatura", assinar(c));
       },
       false},
      {"assinatura que não é base64",
       [&] { return Resposta::texto(200, bytesDe(comCodigo("fr")), "application/json").com("x-i18n-assinatura", "ed25519=@@@"); },
       false},
      {"outro produto", [&] { return assinada(documentoLista(Json::array(), "outro")); }, false},
      {"sem nucleo", [&] { return assinada(Json{{"idiomas", Json::array()}}); }, false},
      {"idiomas não é lista", [&] { return assinada(Json{{"nucleo", {{"produto", "vorane"}, {"idiomas", {{"fr", 1}}}}}}); }, false},
      {"código repetido",
       [&] {
         // One repeated code refuses the whole list; neither of the two entries is kept.
         return assinada(documentoLista({{{"codigo", "fr"}, {"nome", "A"}}, {{"codigo", "fr"}, {"nome", "B"}}}));
       },
       false},
      {"código em maiúsculas", [&] { return assinada(comCodigo("PT")); }, false},
      {"código com sublinhado", [&] { return assinada(comCodigo("pt_BR")); }, false},
      {"código com quebra de linha", [&] { return assinada(comCodigo("pt\n")); }, false},
      {"código de uma letra", [&] { return assinada(comCodigo("p")); }, false},
      {"região longa demais", [&] { return assinada(comCodigo("pt-abcdefghi")); }, false},
      {"código que não é texto", [&] { return assinada(comCodigo(12)); }, false},
      {"nome que não é texto",
       [&] { return assinada(documentoLista({{{"codigo", "fr"}, {"nome", 3}}})); }, false},
      {"elemento que não é objeto", [&] { return assinada(documentoLista({"fr"})); }, false},
      {"corpo assinado que não é JSON", [&] { return respostaLista("nada"); }, false},
      {"status 500 com lista válida",
       [&] {
         // Body and signature are both valid, so the status alone has to cause the refusal.
         const QByteArray c = bytesDe(comCodigo("fr"));
         Resposta r = respostaLista(c);
         r.status = 500;
         return r;
       },
       false},
  };

  for (const Caso& c : casos) {
    // A clean store for each case, so a list saved by the case before cannot pass for this one's.
    preferencias = PreferenciasMemoria();
    // One-time replies are used up in order: the first refresh gets the good list, the second gets
    // the case.
    servidor.responderUmaVez("GET", "/vorane/idiomas", respostaLista(corpoAnterior));
    servidor.responderUmaVez("GET", "/vorane/idiomas", c.resposta());
    auto central = nova();
    executar(central->iniciar());
    executar(central->atualizar());
    // Confirms that the good list was loaded; without it a refusal would have nothing to preserve.
    ASSERT_EQ(central->lista().size(), 1u) << c.nome;
    executar(central->atualizar());

    ASSERT_EQ(central->lista().size(), 1u) << c.nome;
    const QString guardada = preferencias.texto(QStringLiteral("i18n:vorane:lista")).value_or(QString());
    if (c.aceita) {
      // Both lists hold one entry, so the size cannot tell them apart; the code of the entry does.
      EXPECT_NE(central->lista()[0]["codigo"], "es") << c.nome;
      EXPECT_NE(guardada, QString::fromUtf8(corpoAnterior)) << c.nome;
    } else {
      EXPECT_EQ(central->lista()[0]["codigo"], "es") << c.nome;
      EXPECT_EQ(guardada, QString::fromUtf8(corpoAnterior)) << c.nome;
      // The signature is checked too, because a stored list with a signature from another body
      // would be ignored at the next start.
      EXPECT_EQ(preferencias.texto(QStringLiteral("i18n:vorane:lista:sig")), QString::fromLatin1(assinar(corpoAnterior)))
          << c.nome;
    }
  }
}

// Packs

TEST_F(I18nLinguas, PacoteBaixadoVerificadoEGuardado) {
  // The list comes from the store, so the pack is the only thing requested in this test.
  guardarLista({entrada("es", "Español", pacoteEs())});
  servidor.responder("GET", "/vorane/es.json", Resposta::texto(200, pacoteEs(), "application/json"));
  auto central = nova();
  executar(central->iniciar());
  // Attached after iniciar, so the single signal counted below belongs to the choice and not to
  // the start.
  QSignalSpy avisos(central.get(), &I18nCentral::mudou);

  executar(central->escolher(QStringLiteral("es")));

  EXPECT_EQ(central->idioma(), QStringLiteral("es"));
  EXPECT_EQ(avisos.count(), 1);
  EXPECT_EQ(central->texto(QStringLiteral("voltar"), QStringLiteral("es")), QStringLiteral("Atrás"));
  EXPECT_EQ(central->texto(QStringLiteral("saudacao"), QStringLiteral("es")), QStringLiteral("Hola {name}"));
  EXPECT_EQ(preferencias.texto(QStringLiteral("vq_lingua")), QStringLiteral("es"));
  // The pack is stored as received, so it can be checked again against the hash in the list at a
  // later start.
  EXPECT_EQ(preferencias.texto(QStringLiteral("i18n:vorane:pac:es")), QString::fromUtf8(pacoteEs()));
  ASSERT_EQ(servidor.pedidosPara("GET", QStringLiteral("/vorane/es.json")).size(), 1u);
}

// Runs a choice of es against packs and addresses that must be refused. Apart from the fault under
// test the data is kept valid, for example by hashing the faulty body itself, so that the hash
// check does not hide the check being tested.
TEST_F(I18nLinguas, PacoteRecusado) {
  struct Caso {
    const char* nome;
    // Scripts the service and gives the list entry of "es".
    std::function<Json(I18nLinguas&)> preparar;
    bool semDownload;  // the address is refused: nothing is fetched
  };
  const auto servido = [](I18nLinguas& t, const QByteArray& corpo, const QString& caminho = QStringLiteral("/vorane/es.json")) {
    t.servidor.responder("GET", caminho, Resposta::texto(200, corpo, "application/json"));
  };
  // Serves a good pack both at the usual path and at /outro/es.json. If a bad address were
  // followed to either of them, the pack would load and the case would fail.
  const auto comUrl = [servido](std::string url) {
    return [servido, url](I18nLinguas& t) {
      servido(t, pacoteEs());
      t.servidor.responder("GET", QStringLiteral("/outro/es.json"), Resposta::texto(200, pacoteEs(), "application/json"));
      return entrada("es", "Español", pacoteEs(), 1, "completo", url);
    };
  };
  // The cases on localhost use the server's own port, so the port cannot be the reason they are
  // refused.
  const QString porta = QString::number(servidor.porta());
  const Caso casos[] = {
      {"hash de outro corpo",
       [servido](I18nLinguas& t) {
         // Served body and hashed body are both well-formed packs for es; only their texts differ.
         servido(t, pacoteEs());
         return entrada("es", "Español", pacote("es", {{"voltar", "Otro"}}));
       },
       false},
      {"versão número contra texto na lista",
       [servido](I18nLinguas& t) {
         servido(t, pacoteEs());
         // The hash matches, but the list gives the version as the text "1" and the pack as the
         // number 1. The comparison must take the type into account.
         return entrada("es", "Español", pacoteEs(), "1");
       },
       false},
      {"outro produto",
       [servido](I18nLinguas& t) {
         const QByteArray p = pacote("es", {{"voltar", "Atrás"}}, 1, "outro");
         servido(t, p);
         return entrada("es", "Español", p);
       },
       false},
      {"outro idioma",
       [servido](I18nLinguas& t) {
         const QByteArray p = pacote("fr", {{"voltar", "Retour"}});
         servido(t, p);
         return entrada("es", "Español", p);
       },
       false},
      {"chaves vazio",
       [servido](I18nLinguas& t) {
         const QByteArray p = pacote("es", Json::object());
         servido(t, p);
         return entrada("es", "Español", p);
       },
       false},
      {"texto que não é texto",
       [servido](I18nLinguas& t) {
         // One value of the wrong type refuses the whole pack, unlike a blank text or a wrong
         // placeholder, which costs only its own key.
         const QByteArray p = pacote("es", {{"voltar", "Atrás"}, {"contagem", 3}});
         servido(t, p);
         return entrada("es", "Español", p);
       },
       false},
      {"JSON malformado",
       [servido](I18nLinguas& t) {
         // Cuts the closing brace. The hash is taken after the cut, so only parsing can fail.
         const QByteArray p = pacoteEs().chopped(1);
         servido(t, p);
         return entrada("es", "Español", p);
       },
       false},
      {"UTF-8 inválido",
       [servido](I18nLinguas& t) {
         QByteArray p = pacoteEs();
         // Works on the serialised bytes because dump throws on invalid UTF-8. The two bytes of á
         // become FF FE, values that never occur in UTF-8.
         p.replace("Atr\xc3\xa1s", "Atr\xff\xfes");
         servido(t, p);
         return entrada("es", "Español", p);
       },
       false},
      {"status 404",
       [](I18nLinguas& t) {
         t.servidor.responder("GET", QStringLiteral("/vorane/es.json"), Resposta::json(404, {{"codigo", "x"}}));
         return entrada("es", "Español", pacoteEs());
       },
       false},
      {"redirecionamento",
       [servido](I18nLinguas& t) {
         // The redirect target holds a pack that would pass the checks, so the result depends on
         // the redirect not being followed. The end of the loop checks that es2.json was never
         // requested.
         servido(t, pacoteEs(), QStringLiteral("/vorane/es2.json"));
         t.servidor.responder("GET", QStringLiteral("/vorane/es.json"),
                              Resposta::vazia(302).com("location", (t.servidor.base() + QStringLiteral("/vorane/es2.json")).toLatin1()));
         return entrada("es", "Español", pacoteEs());
       },
       false},
      {"outro host", comUrl("http://localhost:" + porta.toStdString() + "/i18n/v1/vorane/es.json"), true},
      {"outro host sem esquema", comUrl("//localhost:" + porta.toStdString() + "/i18n/v1/vorane/es.json"), true},
      {"outra porta", comUrl("http://127.0.0.1:1/i18n/v1/vorane/es.json"), true},
      {"fora da pasta do produto", comUrl("outro/es.json"), true},
      {"subindo com ..", comUrl("vorane/../outro/es.json"), true},
      {"subindo com .. codificado", comUrl("vorane/%2e%2e/%2E%2E/outro/es.json"), true},
      {"fora de /i18n/v1", comUrl("../../outro/es.json"), true},
      {"barra invertida", comUrl("vorane\\..\\..\\outro/es.json"), true},
      {"pasta do produto sem arquivo", comUrl("vorane/"), true},
  };

  for (const Caso& c : casos) {
    // Clears the recorded requests so that the counts below belong to this case alone.
    servidor.limparRegistro();
    preferencias = PreferenciasMemoria();
    // preparar scripts the server and returns the entry, which is then signed and stored before
    // the manager exists.
    guardarLista({c.preparar(*this)});
    auto central = nova();
    executar(central->iniciar());
    executar(central->escolher(QStringLiteral("es")));

    // With no usable pack the language shown falls back to English.
    EXPECT_EQ(central->idioma(), QStringLiteral("en")) << c.nome;
    EXPECT_FALSE(central->pacotes().contains(QStringLiteral("es"))) << c.nome;
    EXPECT_FALSE(preferencias.contem(QStringLiteral("i18n:vorane:pac:es"))) << c.nome;
    // A refused pack does not remove the language from the offer. The list entry is still good, so
    // es stays last, after the built-in ones.
    EXPECT_EQ(codigos(central->disponiveis()).back(), QStringLiteral("es")) << c.nome;
    if (c.semDownload) {
      EXPECT_EQ(pedidosDePacote(), 0u) << c.nome;
    }
    EXPECT_TRUE(servidor.pedidosPara("GET", QStringLiteral("/vorane/es2.json")).empty()) << c.nome;
  }
}

TEST_F(I18nLinguas, FiltroDoPacoteETextoComFallback) {
  const QByteArray p = pacote("es", {
                                        {"voltar", "Atrás"},
                                        {"saudacao", "Hola {nombre}"},    // {nombre} against {name}: dropped
                                        {"contagem", "{n} y {n} más"},   // {n} twice against once: same set
                                        {"desconhecida", "Desconocida"},  // no English text: dropped
                                        {"so_en", "  \t "},               // blank: dropped
                                    });
  guardarLista({entrada("es", "Español", p)});
  servidor.responder("GET", "/vorane/es.json", Resposta::texto(200, p, "application/json"));
  auto central = nova();
  executar(central->iniciar());
  executar(central->escolher(QStringLiteral("es")));

  ASSERT_EQ(central->idioma(), QStringLiteral("es"));
  // Of the five keys only voltar and contagem survive the filter.
  EXPECT_EQ(central->pacotes().at(QStringLiteral("es")).size(), 2);
  const QString es = QStringLiteral("es");
  EXPECT_EQ(central->texto(QStringLiteral("voltar"), es), QStringLiteral("Atrás"));
  EXPECT_EQ(central->texto(QStringLiteral("contagem"), es), QStringLiteral("{n} y {n} más"));
  // A dropped text is answered in English, so the reader gets a sentence whose {name} the caller
  // can still fill in.
  EXPECT_EQ(central->texto(QStringLiteral("saudacao"), es), QStringLiteral("Hello {name}"));
  EXPECT_EQ(central->texto(QStringLiteral("so_en"), es), QStringLiteral("Only English"));
  // Neither the pack nor English has this key, so the answer comes from Portuguese.
  EXPECT_EQ(central->texto(QStringLiteral("so_pt"), es), QStringLiteral("Só português"));
  // The pack did contain this key, but it was filtered out; as no built-in language has it, the
  // key itself is returned.
  EXPECT_EQ(central->texto(QStringLiteral("desconhecida"), es), QStringLiteral("desconhecida"));
  // Built-in languages answer from their own map, then English, then Portuguese.
  EXPECT_EQ(central->texto(QStringLiteral("saudacao"), QStringLiteral("ja")), QStringLiteral("Hello {name}"));
  EXPECT_EQ(central->texto(QStringLiteral("voltar"), QStringLiteral("ja")), QStringLiteral("戻る"));
  // French is neither built in nor loaded here, and goes directly to the English text.
  EXPECT_EQ(central->texto(QStringLiteral("voltar"), QStringLiteral("fr")), QStringLiteral("Back"));
}

// Stored state across starts

TEST_F(I18nLinguas, ListaEPacoteGuardadosUsadosNoProximoInicioSemRede) {
  const Json idiomas = Json::array({entrada("es", "Español", pacoteEs())});
  servidor.responder("GET", "/vorane/idiomas", respostaLista(bytesDe(documentoLista(idiomas))));
  servidor.responder("GET", "/vorane/es.json", Resposta::texto(200, pacoteEs(), "application/json"));
  {
    // The inner block destroys the first manager before the second is built, so only the store
    // carries state across.
    auto primeira = nova();
    executar(primeira->iniciar());
    executar(primeira->atualizar());
    executar(primeira->escolher(QStringLiteral("es")));
    ASSERT_EQ(primeira->idioma(), QStringLiteral("es"));
  }
  const size_t pedidosAntes = servidor.pedidos().size();

  // Next start: everything from the store.
  auto segunda = nova();
  // Attached before iniciar, since the start itself is expected to signal once when it applies the
  // stored language.
  QSignalSpy avisos(segunda.get(), &I18nCentral::mudou);
  executar(segunda->iniciar());
  // iniciar must work from the store alone; the network is used by atualizar and by choices that
  // need a pack.
  EXPECT_EQ(servidor.pedidos().size(), pedidosAntes);
  EXPECT_TRUE(segunda->iniciado());
  EXPECT_EQ(segunda->escolhido(), QStringLiteral("es"));
  EXPECT_EQ(segunda->idioma(), QStringLiteral("es"));
  EXPECT_EQ(segunda->texto(QStringLiteral("voltar"), QStringLiteral("es")), QStringLiteral("Atrás"));
  EXPECT_EQ(codigos(segunda->disponiveis()).back(), QStringLiteral("es"));
  EXPECT_EQ(avisos.count(), 1);

  // The service is down: the refresh keeps the stored list and pack and fetches no pack.
  servidor.responder("GET", "/vorane/idiomas", Resposta::derrubada());
  servidor.responder("GET", "/vorane/es.json", Resposta::derrubada());
  executar(segunda->atualizar());
  EXPECT_EQ(segunda->idioma(), QStringLiteral("es"));
  EXPECT_EQ(segunda->lista().size(), 1u);
  // The one request counted is the first manager's. The failed refresh did not fetch again a pack
  // that was already loaded.
  EXPECT_EQ(servidor.pedidosPara("GET", QStringLiteral("/vorane/es.json")).size(), 1u);
}

// A stored pack and a stored choice of es are not enough: without a list that passes its
// signature, es is not available and the start ends in English.
TEST_F(I18nLinguas, ListaGuardadaAdulteradaIgnoradaNoInicio) {
  guardarLista({entrada("es", "Español", pacoteEs())});
  preferencias.gravar(QStringLiteral("i18n:vorane:pac:es"), QString::fromUtf8(pacoteEs()));
  preferencias.gravar(QStringLiteral("vq_lingua"), QStringLiteral("es"));
  const QString lista = *preferencias.texto(QStringLiteral("i18n:vorane:lista"));
  // Changes one letter in a name and leaves the signature as it was. The text is still valid JSON
  // of the right shape, so only the signature check can reject it.
  preferencias.gravar(QStringLiteral("i18n:vorane:lista"), QString(lista).replace(QStringLiteral("Español"), QStringLiteral("Espanol")));

  auto central = nova();
  executar(central->iniciar());
  EXPECT_TRUE(central->lista().empty());
  EXPECT_EQ(codigos(central->disponiveis()), (std::vector<QString>{"pt", "en", "ja"}));
  EXPECT_EQ(central->idioma(), QStringLiteral("en"));
}

TEST_F(I18nLinguas, PacoteGuardadoDeOutraVersaoTrocadoPorUmNovo) {
  const QByteArray novo = pacote("es", {{"voltar", "Volver"}}, 2);
  // The list now asks for version 2 while the store holds version 1, so both hash and version
  // disagree with the stored pack.
  guardarLista({entrada("es", "Español", novo, 2)});
  preferencias.gravar(QStringLiteral("i18n:vorane:pac:es"), QString::fromUtf8(pacoteEs()));  // version 1
  preferencias.gravar(QStringLiteral("vq_lingua"), QStringLiteral("es"));
  servidor.responder("GET", "/vorane/es.json", Resposta::texto(200, novo, "application/json"));

  auto central = nova();
  executar(central->iniciar());
  // The old pack is not shown even for a moment, and the start sends no request for the new one.
  EXPECT_EQ(central->idioma(), QStringLiteral("en"));
  EXPECT_EQ(servidor.pedidos().size(), 0u);

  // This call resolves the language again and may download. The stored choice of es still wins
  // over the English device, and the new pack replaces the old one in the store.
  executar(central->seguirAparelho());
  EXPECT_EQ(central->idioma(), QStringLiteral("es"));
  EXPECT_EQ(central->texto(QStringLiteral("voltar"), QStringLiteral("es")), QStringLiteral("Volver"));
  EXPECT_EQ(preferencias.texto(QStringLiteral("i18n:vorane:pac:es")), QString::fromUtf8(novo));
}

// Choosing and following

TEST_F(I18nLinguas, AutoSegueOAparelhoEBaixaOPacoteNaAtualizacao) {
  // The stored word auto means no explicit choice, so escolhido is empty and the device locale
  // decides.
  preferencias.gravar(QStringLiteral("vq_lingua"), QStringLiteral("auto"));
  servidor.responder("GET", "/vorane/idiomas", respostaLista(bytesDe(documentoLista(Json::array({entrada("es", "Español", pacoteEs())})))));
  servidor.responder("GET", "/vorane/es.json", Resposta::texto(200, pacoteEs(), "application/json"));
  auto central = nova(QLocale(QLocale::Spanish, QLocale::Mexico));
  executar(central->iniciar());
  EXPECT_EQ(central->escolhido(), std::nullopt);
  EXPECT_EQ(central->idioma(), QStringLiteral("en"));  // no list yet

  // One refresh does both steps: it accepts the list, finds that the es-MX device now has a
  // language on offer, and fetches its pack.
  executar(central->atualizar());
  EXPECT_EQ(central->idioma(), QStringLiteral("es"));
  EXPECT_EQ(central->escolhido(), std::nullopt);
}

TEST_F(I18nLinguas, EscolherSoOQueEstaDisponivel) {
  guardarLista({entrada("es", "Español", pacoteEs()), entrada("fr", "Français", pacote("fr", {{"voltar", "Retour"}}), 1, "parcial")});
  auto central = nova(QLocale(QLocale::Japanese, QLocale::Japan));
  executar(central->iniciar());
  ASSERT_EQ(central->idioma(), QStringLiteral("ja"));
  QSignalSpy avisos(central.get(), &I18nCentral::mudou);

  // The tag is normalised before it is checked and stored, so PT_br is saved as pt.
  executar(central->escolher(QStringLiteral("PT_br")));
  EXPECT_EQ(central->idioma(), QStringLiteral("pt"));
  EXPECT_EQ(preferencias.texto(QStringLiteral("vq_lingua")), QStringLiteral("pt"));
  EXPECT_EQ(avisos.count(), 1);

  // A choice that is not on offer is ignored completely: the language, the stored value and the
  // signal count stay as they were.
  for (const char* fora : {"fr", "de"}) {  // not complete; not listed
    executar(central->escolher(QString::fromLatin1(fora)));
    EXPECT_EQ(central->idioma(), QStringLiteral("pt")) << fora;
    EXPECT_EQ(central->escolhido(), QStringLiteral("pt")) << fora;
    EXPECT_EQ(preferencias.texto(QStringLiteral("vq_lingua")), QStringLiteral("pt")) << fora;
  }
  EXPECT_EQ(avisos.count(), 1);
  EXPECT_EQ(servidor.pedidos().size(), 0u);

  // Going back to the device's language removes the key from the store instead of writing a value
  // such as auto.
  executar(central->escolher(std::nullopt));
  EXPECT_FALSE(preferencias.contem(QStringLiteral("vq_lingua")));
  EXPECT_EQ(central->escolhido(), std::nullopt);
  EXPECT_EQ(central->idioma(), QStringLiteral("ja"));  // the device's
  EXPECT_EQ(avisos.count(), 2);
}

TEST_F(I18nLinguas, DownloadQueFalhaResolveParaInglesEMantemODisponivel) {
  guardarLista({entrada("es", "Español", pacoteEs())});
  servidor.responder("GET", "/vorane/es.json", Resposta::json(500, {{"codigo", "erro_interno"}}));
  auto central = nova();
  executar(central->iniciar());
  executar(central->escolher(QStringLiteral("es")));
  EXPECT_EQ(central->idioma(), QStringLiteral("en"));
  // A failed download still leaves es as the choice, while the language in use is English. This
  // differs from choosing a language that is not on offer, which is not recorded at all.
  EXPECT_EQ(central->escolhido(), QStringLiteral("es"));
  EXPECT_EQ(codigos(central->disponiveis()).back(), QStringLiteral("es"));
}

TEST_F(I18nLinguas, DownloadSemRespostaTerminaNoPrazo) {
  // Declared before the manager that receives it, so the clock outlives the manager.
  apoio::RelogioAcelerado relogio(50);  // 12 s in 240 ms: time for the request to reach the server
  guardarLista({entrada("es", "Español", pacoteEs())});
  servidor.responder("GET", "/vorane/es.json", Resposta::travada());
  auto central = nova(QLocale(QLocale::English, QLocale::UnitedStates), relogio);
  executar(central->iniciar());
  // The 5 s limit is far above the 240 ms the sped-up deadline takes, so the choice should end by
  // its own deadline and not by this one.
  executar(central->escolher(QStringLiteral("es")), 5s);
  EXPECT_EQ(central->idioma(), QStringLiteral("en"));
  // The request did reach the server and was not repeated after the deadline.
  EXPECT_EQ(servidor.pedidosPara("GET", QStringLiteral("/vorane/es.json")).size(), 1u);
}

TEST_F(I18nLinguas, EscolhaUltrapassadaNaoAplicaNada) {
  const QByteArray fr = pacote("fr", {{"voltar", "Retour"}});
  guardarLista({entrada("es", "Español", pacoteEs()), entrada("fr", "Français", fr)});
  // The reply for es is held under a label until the test releases it, which fixes the order in
  // which the two downloads finish.
  servidor.responder("GET", "/vorane/es.json", Resposta::texto(200, pacoteEs(), "application/json").segura("es"));
  servidor.responder("GET", "/vorane/fr.json", Resposta::texto(200, fr, "application/json"));
  auto central = nova();
  executar(central->iniciar());

  auto primeira = central->escolher(QStringLiteral("es"));
  // Waits until the es request is held at the server; otherwise fr could be chosen before the
  // first download was under way.
  ASSERT_TRUE(servidor.esperarSegurados(1, "es"));
  executar(central->escolher(QStringLiteral("fr")));
  ASSERT_EQ(central->idioma(), QStringLiteral("fr"));

  // Created after fr is in place, so any signal it counts comes from the late es reply.
  QSignalSpy avisos(central.get(), &I18nCentral::mudou);
  ASSERT_TRUE(servidor.liberar("es"));
  // The first task must run to its end before the checks, or they would pass simply because the
  // late reply had not been handled yet.
  executar(std::move(primeira));
  EXPECT_EQ(central->idioma(), QStringLiteral("fr"));
  EXPECT_EQ(avisos.count(), 0);
}

TEST_F(I18nLinguas, IniciarSoUmaVez) {
  auto central = nova();
  QSignalSpy avisos(central.get(), &I18nCentral::mudou);
  executar(central->iniciar());
  EXPECT_EQ(central->idioma(), QStringLiteral("en"));
  // Changes the store behind the manager's back. If the second iniciar read it again, the language
  // would become ja, which is built in and needs no download.
  preferencias.gravar(QStringLiteral("vq_lingua"), QStringLiteral("ja"));
  executar(central->iniciar());
  EXPECT_EQ(central->idioma(), QStringLiteral("en"));
  EXPECT_EQ(central->escolhido(), std::nullopt);
  // The one signal comes from the first start; the second emits nothing.
  EXPECT_EQ(avisos.count(), 1);
}

}  // namespace
