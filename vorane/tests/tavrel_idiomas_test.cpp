// The assistant's texts: the built-in table's fallbacks and the signed, cached language files.
#include "tavrel/i18n_central.hpp"
#include "tavrel/textos.hpp"

#include "src/pacotes/sha256.hpp"
#include "src/servicos/preferencias.hpp"

#include "apoio/servidor_falso.hpp"
#include "apoio/tarefas.hpp"

#include <sodium.h>

#include <gtest/gtest.h>

namespace {

using apoio::executar;
using apoio::Resposta;

// A language missing from the built-in table falls back to English, as "es" does here, while
// "pt-BR" and "pt_PT" both reach the Portuguese texts, so the region is dropped with either
// separator. A key that no language has comes back as itself, which keeps a missing text visible
// on screen instead of blank.
TEST(TavrelTextos, IdiomasERecuos) {
  EXPECT_EQ(TavrelTextos(QStringLiteral("pt-BR")).t(QStringLiteral("meus")), "Meus relatos");
  EXPECT_EQ(TavrelTextos(QStringLiteral("pt_PT")).t(QStringLiteral("enviar")), "Enviar");
  EXPECT_EQ(TavrelTextos(QStringLiteral("es")).t(QStringLiteral("meus")), "My reports");
  EXPECT_EQ(TavrelTextos(QStringLiteral("ja")).t(QStringLiteral("fechar")), "閉じる");
  EXPECT_EQ(TavrelTextos(QStringLiteral("en")).t(QStringLiteral("sem_chave")), "sem_chave");
  // The optional lookup is asked before the built-in table. Returning nullopt means "not mine", so
  // "enviar" gives "Go" but "fechar" still gives the built-in "Close".
  const TavrelTextos comBusca(QStringLiteral("en"), [](const QString& k) -> std::optional<QString> {
    if (k == QLatin1String("enviar")) return QStringLiteral("Go");
    return std::nullopt;
  });
  EXPECT_EQ(comBusca.t(QStringLiteral("enviar")), "Go");
  EXPECT_EQ(comBusca.t(QStringLiteral("fechar")), "Close");
  // The 40 keys exist in all three languages.
  for (const char* chave : {"consentimento_titulo", "consentimento_texto", "consentimento_aceitar", "consentimento_recusar",
                            "consentimento_recusado", "titulo", "ola", "digitando", "registrando", "campo", "enviar", "registrar",
                            "criado", "meus", "voltar", "fechar", "anexar", "print", "remover", "erro", "conta_alterada", "entrar",
                            "vazio", "recebido", "concluido", "corrigindo", "publicado", "rejeitado", "anexo_invalido", "revisar",
                            "anexar_print", "cancelar", "limpar", "tela", "foto", "camera", "camera_video", "video_invalido", "video",
                            "arquivo"}) {
    // Asks the built-in table directly, because t() falls back to English or to the key and would
    // hide a missing translation.
    for (const char* lingua : {"pt", "en", "ja"})
      EXPECT_TRUE(TavrelTextos::embutido(QString::fromLatin1(chave), QString::fromLatin1(lingua))) << chave << " " << lingua;
  }
  // Pins the opening words of the Portuguese consent text, so an edit to that wording has to be
  // made here too.
  EXPECT_TRUE(TavrelTextos(QStringLiteral("pt")).t(QStringLiteral("consentimento_texto")).startsWith(QStringLiteral("Seu texto será processado")));
}

// A file address comes from the downloaded list, so _endereco resolves it against the origin and
// gives nothing unless the result stays under /i18n/v1/tavrel-relatos/. A relative address is
// joined to /i18n/v1/, which is why "tavrel-relatos/pt.json" and the full path lead to the same
// place.
TEST(TavrelIdiomas, EnderecosFicamNoPrefixo) {
  const QString origem = QStringLiteral("https://ai.example");
  struct Caso {
    const char* url;
    const char* esperado;  // null: refused
  };
  // The refused rows cover climbing out with plain, percent-encoded and backslash forms, and a
  // change of scheme, host or port. "tavrel-relatos-x" shows that the prefix must end at a slash,
  // and "tavrel-relatos/" that the bare folder is no file. A "./" step is harmless: it is accepted
  // and comes back normalised.
  const Caso casos[] = {
      {"tavrel-relatos/pt.json", "https://ai.example/i18n/v1/tavrel-relatos/pt.json"},
      {"/i18n/v1/tavrel-relatos/en.json", "https://ai.example/i18n/v1/tavrel-relatos/en.json"},
      {"https://ai.example/i18n/v1/tavrel-relatos/ja.json", "https://ai.example/i18n/v1/tavrel-relatos/ja.json"},
      {"/i18n/v1/tavrel-relatos/../x", nullptr},
      {"tavrel-relatos/%2e%2e/x", nullptr},
      {"tavrel-relatos/%2E%2E/x", nullptr},
      {"tavrel-relatos%2f..%2fx", nullptr},
      {"tavrel-relatos\\..\\x", nullptr},
      {"outro/pt.json", nullptr},
      {"/i18n/v1/tavrel-relatos-x/pt.json", nullptr},
      {"https://outro.example/i18n/v1/tavrel-relatos/pt.json", nullptr},
      {"http://ai.example/i18n/v1/tavrel-relatos/pt.json", nullptr},
      {"https://ai.example:444/i18n/v1/tavrel-relatos/pt.json", nullptr},
      {"//outro.example/i18n/v1/tavrel-relatos/pt.json", nullptr},
      {"tavrel-relatos/./pt.json", "https://ai.example/i18n/v1/tavrel-relatos/pt.json"},
      {"tavrel-relatos/", nullptr},
  };
  for (const Caso& c : casos) {
    const std::optional<QUrl> r = TavrelIdiomas::_endereco(origem, QString::fromLatin1(c.url));
    if (c.esperado) {
      // Must be an ASSERT, since the next line dereferences the result.
      ASSERT_TRUE(r) << c.url;
      EXPECT_EQ(r->toString(), c.esperado) << c.url;
    } else {
      // On failure the message prints the address that was wrongly accepted.
      EXPECT_FALSE(r) << c.url << " -> " << (r ? r->toString().toStdString() : "");
    }
  }
}

// Holds a fake server, in-memory preferences and two fresh key pairs. The first pair takes the
// place of the built-in verification key; the second signs lists that have to be refused. The
// helpers build a language file, a list that carries its hash, and the signature header, so a test
// can spoil one link of that chain at a time.
class TavrelIdiomasTeste : public ::testing::Test {
protected:
  // Members are built in declaration order, so servidor and prefs exist before idiomas takes the
  // address of prefs. The origin is passed as a function and read from the server when idiomas
  // asks for it.
  TavrelIdiomasTeste() : servidor(QString()), idiomas([this] { return servidor.origem(); }, &prefs) {
    // libsodium has to be initialised before keys are generated. It returns 1 when an earlier test
    // already did so, hence the check for at least 0 and not for exactly 0.
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(publica, secreta);
    crypto_sign_keypair(outraPublica, outraSecreta);
    EXPECT_TRUE(TavrelIdiomas::sobrescreverChave(
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(publica), sizeof publica).toBase64())));
  }
  // The key override is static and outlives the fixture, so it is removed here; otherwise later
  // tests in the process would verify against this test's key.
  ~TavrelIdiomasTeste() override { TavrelIdiomas::sobrescreverChave(std::nullopt); }

  // Signs the exact bytes given, detached from the text. The 64-byte signature becomes 88 base64
  // characters.
  static QByteArray assinar(const QByteArray& texto, const unsigned char* chave) {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(texto.constData()), quint64(texto.size()), chave);
    return QByteArray(reinterpret_cast<const char*>(sig), sizeof sig).toBase64();
  }
  // The keys in the file carry the "tavrel." prefix, while texto() is asked for the bare name,
  // such as "ola".
  static QByteArray arquivo(int versao, const char* lingua = "pt", const char* ola = "Olá do arquivo") {
    return QByteArray::fromStdString(Json({{"produto", "tavrel-relatos"},
                                           {"idioma", lingua},
                                           {"versao", versao},
                                           {"chaves", {{"tavrel.ola", ola}, {"tavrel.consentimento_texto", "Consentimento novo"}}}})
                                         .dump());
  }
  // The hash covers the exact bytes of arq, so the file must be published unchanged. Before the
  // usable entry the array holds a bare string and an entry marked "parcial" with a useless
  // address and hash, so each test that accepts this list also proves that both are skipped.
  static QByteArray lista(const QByteArray& arq, int versao, const char* url = "tavrel-relatos/pt.json", const char* lingua = "pt") {
    return QByteArray::fromStdString(
        Json({{"nucleo",
               {{"produto", "tavrel-relatos"},
                {"idiomas",
                 {"lixo",
                  {{"codigo", lingua}, {"status", "parcial"}, {"url", "x"}, {"hash", "0"}, {"versao", versao}},
                  {{"codigo", lingua}, {"status", "completo"}, {"url", url}, {"hash", sha256::hexDe(arq).toStdString()}, {"versao", versao}}}}}}})
            .dump());
  }
  // The list and the file are served at fixed paths, whatever address the list names. Passing
  // nullopt for cabecalho sends the list without a signature header.
  void publicar(const QByteArray& lst, const QByteArray& arq, std::optional<QByteArray> cabecalho) {
    Resposta r = Resposta::texto(200, lst, "application/json");
    if (cabecalho) r = std::move(r).com("x-i18n-assinatura", *cabecalho);
    servidor.responder("GET", "/i18n/v1/tavrel-relatos/idiomas", std::move(r));
    servidor.responder("GET", "/i18n/v1/tavrel-relatos/pt.json", Resposta::texto(200, arq, "application/json"));
  }
  // The header wraps the base64 signature as "ed25519=...;v=1", and the signature covers the whole
  // body of the list.
  QByteArray assinado(const QByteArray& lst) { return "ed25519=" + assinar(lst, secreta) + ";v=1"; }

  apoio::ServidorFalso servidor;
  PreferenciasMemoria prefs;
  TavrelIdiomas idiomas;
  unsigned char publica[crypto_sign_PUBLICKEYBYTES];
  unsigned char secreta[crypto_sign_SECRETKEYBYTES];
  unsigned char outraPublica[crypto_sign_PUBLICKEYBYTES];
  unsigned char outraSecreta[crypto_sign_SECRETKEYBYTES];
};

TEST_F(TavrelIdiomasTeste, ListaEArquivoBonsSaoAceitosEGuardados) {
  const QByteArray arq = arquivo(3);
  const QByteArray lst = lista(arq, 3);
  publicar(lst, arq, assinado(lst));
  // Before any update the lookup already answers, from the built-in table.
  EXPECT_EQ(idiomas.texto(QStringLiteral("ola"), QStringLiteral("pt")), TavrelTextos(QStringLiteral("pt")).t(QStringLiteral("ola")));
  executar(idiomas.atualizar(QStringLiteral("pt")));
  EXPECT_EQ(idiomas.texto(QStringLiteral("ola"), QStringLiteral("pt")), "Olá do arquivo");
  EXPECT_EQ(idiomas.texto(QStringLiteral("consentimento_texto"), QStringLiteral("pt")), "Consentimento novo");
  // The file has no "fechar", so a downloaded file adds to the built-in texts and does not replace
  // them as a whole.
  EXPECT_EQ(idiomas.texto(QStringLiteral("fechar"), QStringLiteral("pt")), "Fechar");
  // The list is kept byte for byte, because its signature is checked again when the cache is
  // loaded and would fail on a reformatted copy.
  EXPECT_EQ(prefs.texto(QStringLiteral("tavrel:i18n:lista")), QString::fromUtf8(lst));
  // Only the bare base64 is stored, without the "ed25519=" and ";v=1" around it in the header.
  EXPECT_EQ(prefs.texto(QStringLiteral("tavrel:i18n:sig")), QString::fromLatin1(assinar(lst, secreta)));
  EXPECT_EQ(prefs.texto(QStringLiteral("tavrel:i18n:pt")), QString::fromUtf8(arq));

  // The next run has them from the cache before the network answers.
  TavrelIdiomas depois([] { return QString(); }, &prefs);
  // Only the cache load runs on this second object, so the text and version 3 can come from prefs
  // alone.
  executar(depois.carregarCache(QStringLiteral("pt")));
  EXPECT_EQ(depois.texto(QStringLiteral("ola"), QStringLiteral("pt")), "Olá do arquivo");
  EXPECT_EQ(depois.versao(QStringLiteral("pt")), 3);
}

// A file of version 2 is accepted and its "ola" is used, but its consent text is passed over for
// the built-in one. The same key from version 3 is used in the test above, so the limit lies
// between the two.
TEST_F(TavrelIdiomasTeste, ConsentimentoBaixadoSoDaVersao3) {
  const QByteArray arq = arquivo(2);
  const QByteArray lst = lista(arq, 2);
  publicar(lst, arq, assinado(lst));
  executar(idiomas.atualizar(QStringLiteral("pt")));
  EXPECT_EQ(idiomas.texto(QStringLiteral("ola"), QStringLiteral("pt")), "Olá do arquivo");
  EXPECT_EQ(idiomas.texto(QStringLiteral("consentimento_texto"), QStringLiteral("pt")),
            TavrelTextos(QStringLiteral("pt")).t(QStringLiteral("consentimento_texto")));
}

// Each case breaks one rule and must leave no trace: no version, no cached entry. The request
// count tells where the refusal happened: 1 means the list alone was enough, 2 means the file was
// fetched and then rejected.
TEST_F(TavrelIdiomasTeste, RecusasNaoBaixamNemGuardam) {
  struct Caso {
    const char* nome;
    QByteArray lista;
    QByteArray arquivo;
    std::optional<QByteArray> cabecalho;
    size_t pedidos;  // requests expected: 1 when the file is never fetched
  };
  const QByteArray bom = arquivo(3);
  const QByteArray listaBoa = lista(bom, 3);
  const QByteArray outroArquivo = arquivo(3, "pt", "Outro");
  const QByteArray zero = arquivo(0);
  const QByteArray cinco = arquivo(5);
  // The list offers this file as "pt" with a matching hash, but the file itself says "en", so only
  // the language check can refuse it.
  const QByteArray enUmPt = arquivo(3, "en");
  std::vector<Caso> casos = {
      {"sem assinatura", listaBoa, bom, std::nullopt, 1},
      {"outra chave", listaBoa, bom, "ed25519=" + assinar(listaBoa, outraSecreta), 1},
      {"assinatura ilegível", listaBoa, bom, QByteArray("ed25519=@@@"), 1},
      {"hash diferente", listaBoa, outroArquivo, assinado(listaBoa), 2},
      {"versão 0", lista(zero, 0), zero, assinado(lista(zero, 0)), 2},
      {"versão diferente da lista", lista(cinco, 4), cinco, assinado(lista(cinco, 4)), 2},
      {"idioma do arquivo", lista(enUmPt, 3), enUmPt, assinado(lista(enUmPt, 3)), 2},
  };
  // These lists are properly signed and carry the right hash, which leaves the address as the only
  // reason to refuse them. The address also serves as the case name.
  for (const char* url : {"/i18n/v1/tavrel-relatos/../x", "tavrel-relatos/%2e%2e/pt.json", "https://outro.example/i18n/v1/tavrel-relatos/pt.json",
                          "outro/pt.json"}) {
    const QByteArray l = lista(bom, 3, url);
    casos.push_back({url, l, bom, assinado(l), 1});
  }
  for (const Caso& c : casos) {
    // The request count is per case, so the requests of the case before must be dropped first.
    servidor.limparRegistro();
    publicar(c.lista, c.arquivo, c.cabecalho);
    executar(idiomas.atualizar(QStringLiteral("pt")));
    EXPECT_EQ(servidor.pedidos().size(), c.pedidos) << c.nome;
    EXPECT_EQ(idiomas.versao(QStringLiteral("pt")), 0) << c.nome;
    // Not even the list or its signature may be stored after a refusal.
    EXPECT_TRUE(prefs.chaves().isEmpty()) << c.nome;
  }

  // A lower version than the accepted one is refused; the accepted texts stay.
  const QByteArray l5 = lista(cinco, 5);
  // Version 5 has to be accepted first, to give the older list something to be compared with.
  publicar(l5, cinco, assinado(l5));
  executar(idiomas.atualizar(QStringLiteral("pt")));
  EXPECT_EQ(idiomas.versao(QStringLiteral("pt")), 5);
  const QByteArray baixo = arquivo(4, "pt", "Antigo");
  const QByteArray l4 = lista(baixo, 4);
  // This list and file are valid in signature, hash and version, so the step back from 5 to 4 is
  // the only thing wrong with them.
  publicar(l4, baixo, assinado(l4));
  executar(idiomas.atualizar(QStringLiteral("pt")));
  EXPECT_EQ(idiomas.versao(QStringLiteral("pt")), 5);
  EXPECT_EQ(idiomas.texto(QStringLiteral("ola"), QStringLiteral("pt")), "Olá do arquivo");
  // The cache must still hold the list of version 5, or the next start would load the older texts.
  EXPECT_EQ(prefs.texto(QStringLiteral("tavrel:i18n:lista")), QString::fromUtf8(l5));
}

// The cached list is verified against its signature on each load, as a downloaded one is. One
// object goes through all the loads, so this also shows that a failed load does not block a later
// good one.
TEST_F(TavrelIdiomasTeste, CacheSoComListaQueConfere) {
  const QByteArray arq = arquivo(3);
  const QByteArray lst = lista(arq, 3);
  prefs.gravar(QStringLiteral("tavrel:i18n:lista"), QString::fromUtf8(lst));
  prefs.gravar(QStringLiteral("tavrel:i18n:pt"), QString::fromUtf8(arq));
  // The list and file are intact here; only the signing key is wrong.
  prefs.gravar(QStringLiteral("tavrel:i18n:sig"), QString::fromLatin1(assinar(lst, outraSecreta)));
  executar(idiomas.carregarCache(QStringLiteral("pt")));
  EXPECT_EQ(idiomas.versao(QStringLiteral("pt")), 0);
  prefs.gravar(QStringLiteral("tavrel:i18n:sig"), QStringLiteral("não é base64"));
  executar(idiomas.carregarCache(QStringLiteral("pt")));
  EXPECT_EQ(idiomas.versao(QStringLiteral("pt")), 0);
  prefs.gravar(QStringLiteral("tavrel:i18n:sig"), QString::fromLatin1(assinar(lst, secreta)));
  executar(idiomas.carregarCache(QStringLiteral("en")));  // no file for that language
  EXPECT_EQ(idiomas.versao(QStringLiteral("en")), 0);
  executar(idiomas.carregarCache(QStringLiteral("pt")));
  EXPECT_EQ(idiomas.versao(QStringLiteral("pt")), 3);
}

// A second update that starts while the first is still waiting for the list joins it and sends no
// request of its own.
TEST_F(TavrelIdiomasTeste, DuasAberturasDividemUmaAtualizacao) {
  const QByteArray arq = arquivo(3);
  const QByteArray lst = lista(arq, 3);
  servidor.responder("GET", "/i18n/v1/tavrel-relatos/idiomas",
                     Resposta::texto(200, lst, "application/json").com("x-i18n-assinatura", assinado(lst)).segura("lista"));
  servidor.responder("GET", "/i18n/v1/tavrel-relatos/pt.json", Resposta::texto(200, arq, "application/json"));
  auto primeira = idiomas.atualizar(QStringLiteral("pt"));
  // Waits until the list request is held at the server, so the second call surely arrives while
  // the first is under way.
  ASSERT_TRUE(servidor.esperarSegurados(1, QStringLiteral("lista")));
  auto segunda = idiomas.atualizar(QStringLiteral("en"));
  servidor.liberar(QStringLiteral("lista"));
  // The second task is awaited first, so it has to finish along with the shared update without the
  // caller driving the first one.
  executar(std::move(segunda));
  executar(std::move(primeira));
  EXPECT_EQ(servidor.pedidosPara("GET", QStringLiteral("/i18n/v1/tavrel-relatos/idiomas")).size(), 1u);
  // The shared update loads "pt", the language of the call that started it.
  EXPECT_EQ(idiomas.versao(QStringLiteral("pt")), 3);
}

}  // namespace
