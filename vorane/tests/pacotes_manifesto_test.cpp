/*
 * Checks how a signed package manifest is read: which envelopes `conferir` accepts, what it
 * extracts from them and what it refuses. Small builders assemble a JSON body from packages and
 * file entries, `Chaves` wraps it in a signed envelope, and the result is checked against the
 * content key that `Config` currently holds. That key is shared state, so it is read anew for each
 * check. Tests of refusals go through one helper that turns the parser's format error into its
 * message, with an empty string standing for success.
 */
#include "src/pacotes/manifesto.hpp"

#include "src/config.hpp"
#include "src/pacotes/erros.hpp"

#include "apoio/impressao.hpp"
#include "pacotes_ambiente.hpp"

#include <gtest/gtest.h>

namespace {

using pacotes_teste::Arquivo;
using pacotes_teste::Chaves;
using pacotes_teste::sha256;

const QString shaA = QString(64, u'a');
const QString shaB = QString(64, u'b');

// Builds one entry in the form the manifest uses, `[path, sha, size]`. The size is raw JSON so
// that a test can pass a fraction, a negative number or a string.
Json arquivo(const QString& caminho, const QString& sha, const Json& tamanho) {
  return Json::array({caminho.toStdString(), sha.toStdString(), tamanho});
}

// The version is JSON rather than text because a number is accepted too: 12 is read back as "12".
Json corpoCom(Json pacotes, Json versao = "v1") {
  Json c = Json::object();
  c["versao"] = std::move(versao);
  c["pacotes"] = std::move(pacotes);
  return c;
}

Json pacote(const char* id, Json arquivos) {
  Json p = Json::object();
  p["id"] = id;
  p["arquivos"] = std::move(arquivos);
  return p;
}

// The message of the failure of `conferir`, or "" when it succeeded.
QString falhaPacotesManifesto(const QString& envelope) {
  // Only a format error counts as a refusal. An exception of another type escapes and fails the
  // test, so a non-empty result also proves the error type.
  try {
    ManifestoDePacotes::conferir(envelope, Config::chavePublica(Config::Chave::chaveConteudo));
  } catch (const ErroDeFormato& e) {
    return e.mensagem();
  }
  return {};
}

// Overrides outlast a single call, so the test clears them first to see the built-in key and again
// at the end to show that it comes back.
TEST(PacotesManifesto, ChaveEmbutidaEUmaConfiguracao) {
  Config::limparSobrescritas();
  const QByteArray embutida = Config::chavePublica(Config::Chave::chaveConteudo);
  EXPECT_EQ(embutida.toHex(), "8598e4949d45e39aed741ab1e9cdadf4c657295d7d2b1cb988cb8f7ed8dc27d9");
  EXPECT_FALSE(Config::sobrescrever(Config::Chave::chaveConteudo, QStringLiteral("https://conteudo.exemplo")));
  // 33 bytes and 32 bytes both give 44 Base64 characters, so the override has to be judged by its
  // decoded length, not by the length of the text.
  EXPECT_FALSE(Config::sobrescrever(Config::Chave::chaveConteudo, QString::fromLatin1(QByteArray(33, 'k').toBase64())));
  // A refused override leaves the previous value in force.
  EXPECT_EQ(Config::chavePublica(Config::Chave::chaveConteudo), embutida);
  ASSERT_TRUE(Config::sobrescrever(Config::Chave::chaveConteudo, QString::fromLatin1(QByteArray(32, 'k').toBase64())));
  EXPECT_EQ(Config::chavePublica(Config::Chave::chaveConteudo), QByteArray(32, 'k'));
  // An address setting has no key bytes.
  EXPECT_TRUE(Config::chavePublica(Config::Chave::servidor).isEmpty());
  Config::limparSobrescritas();
  EXPECT_EQ(Config::chavePublica(Config::Chave::chaveConteudo), embutida);
}

// Two packages overlap on purpose: `assets/a.png` appears in both with different hashes, and each
// hash is used by more than one entry. This fixes the merge rules for files and blobs.
TEST(PacotesManifesto, LePacotesArquivosEBlobs) {
  Chaves chaves;
  Json p1 = pacote("base", Json::array({arquivo("assets/a.png", shaA, 10), arquivo("assets/b.png", shaB, 20)}));
  Json p2 = pacote("extra", Json::array({arquivo("assets/c.png", shaA, 12), arquivo("assets/a.png", shaB, 20)}));
  p2["obrigatorio"] = false;
  // A name whose translation is not a string, here 3, does not make the manifest invalid.
  p2["nome"] = {{"pt", "Extra"}, {"en", 3}};
  // The size declared by a package does not enter the total, which comes from the blobs alone.
  p2["tamanho"] = 99.5;
  Json corpo = corpoCom(Json::array({p1, p2}), 12);
  corpo["app_min"] = "2.0.0";
  const QString env = chaves.envelope(corpo);
  const auto m = ManifestoDePacotes::conferir(env, Config::chavePublica(Config::Chave::chaveConteudo));

  EXPECT_EQ(m.versao(), QStringLiteral("12"));
  EXPECT_EQ(m.appMin(), QStringLiteral("2.0.0"));
  EXPECT_EQ(m.texto(), env);
  ASSERT_EQ(m.pacotes().size(), 2u);
  EXPECT_TRUE(m.pacotes()[0].obrigatorio);
  EXPECT_FALSE(m.pacotes()[1].obrigatorio);
  // A path listed again takes the later file and keeps its position.
  ASSERT_EQ(m.arquivos().size(), 3u);
  EXPECT_EQ(m.arquivos()[0].first, QStringLiteral("assets/a.png"));
  EXPECT_EQ(m.arquivos()[0].second.sha256, shaB);
  EXPECT_EQ(m.arquivos()[0].second.pacoteId, QStringLiteral("extra"));
  EXPECT_EQ(m.arquivo(QStringLiteral("assets/c.png"))->tamanho, 12);
  // A SHA-256 listed again keeps its first position and takes the later size; counted once.
  ASSERT_EQ(m.blobs().size(), 2u);
  // The blobs follow the merged file list, not the raw entries. After the merge `a.png` carries
  // `shaB`, so `shaB` comes first, although `shaA` is the first hash written in the body. The
  // total is then 20 + 12 = 32.
  EXPECT_EQ(m.blobs()[0], std::make_pair(shaB, qint64{20}));
  EXPECT_EQ(m.blobs()[1], std::make_pair(shaA, qint64{12}));
  EXPECT_EQ(m.tamanho(), 32);
}

TEST(PacotesManifesto, ObrigatorioSoQuandoExatamenteFalse) {
  Chaves chaves;
  // A null value stands for a package without the field. 0 and the string "false" still mean
  // mandatory: only the JSON boolean false makes a package optional.
  const std::vector<std::pair<Json, bool>> casos = {{Json(), true}, {false, false}, {true, true}, {0, true}, {"false", true}};
  for (const auto& [valor, esperado] : casos) {
    Json p = pacote("p", Json::array({arquivo("assets/a.png", shaA, 1)}));
    if (!valor.is_null()) p["obrigatorio"] = valor;
    const auto m = ManifestoDePacotes::conferir(chaves.envelope(corpoCom(Json::array({p}))),
                                                Config::chavePublica(Config::Chave::chaveConteudo));
    EXPECT_EQ(m.pacotes()[0].obrigatorio, esperado) << valor.dump();
    EXPECT_EQ(m.obrigatorio(QStringLiteral("p")), esperado);
  }
}

// A fractional size is cut, not rounded, so 1024.9 becomes 1024. A negative number, a number far
// beyond what 64 bits can hold and a numeric string are all refused.
TEST(PacotesManifesto, TamanhoTruncadoEFaixaConferida) {
  Chaves chaves;
  const auto m = ManifestoDePacotes::conferir(
      chaves.envelope(corpoCom(Json::array({pacote("p", Json::array({arquivo("assets/a", shaA, 1024.9)}))}))),
      Config::chavePublica(Config::Chave::chaveConteudo));
  EXPECT_EQ(m.arquivo(QStringLiteral("assets/a"))->tamanho, 1024);
  for (const Json& tamanho : {Json(-1), Json(1e300), Json("10")}) {
    const QString env = chaves.envelope(corpoCom(Json::array({pacote("p", Json::array({arquivo("assets/a", shaA, tamanho)}))})));
    EXPECT_FALSE(falhaPacotesManifesto(env).isEmpty()) << tamanho.dump();
  }
}

TEST(PacotesManifesto, AssinaturaAlteradaOuDeOutraChaveRecusada) {
  Chaves chaves;
  const Json corpo = corpoCom(Json::array({pacote("p", Json::array({arquivo("assets/a.png", shaA, 1)}))}));
  Json env = Json::parse(chaves.envelope(corpo).toStdString());
  // The body travels as a string inside the envelope, so parsing and dumping the outer JSON again
  // does not disturb the signed text. This check is the baseline for the altered copies below.
  EXPECT_TRUE(falhaPacotesManifesto(QString::fromStdString(env.dump())).isEmpty());

  // One byte of the body changed.
  std::string alterado = env["corpo"].get<std::string>();
  // Replacing one letter keeps the length and leaves the body valid JSON, so the refusal comes
  // from the signature and not from a parse error.
  alterado[alterado.find("assets/a.png")] = 'b';
  Json mexido = env;
  mexido["corpo"] = alterado;
  EXPECT_EQ(falhaPacotesManifesto(QString::fromStdString(mexido.dump())), QStringLiteral("manifesto com assinatura inválida"));

  // Signed by another key.
  const QString deOutra = [&] {
    Chaves outra;
    return outra.envelope(corpo);
  }();
  EXPECT_EQ(falhaPacotesManifesto(deOutra), QStringLiteral("manifesto com assinatura inválida"));

  // A signature that is not Base64, or has the wrong length.
  Json ruim = env;
  ruim["assinatura"] = "!!não base64!!";
  EXPECT_FALSE(falhaPacotesManifesto(QString::fromStdString(ruim.dump())).isEmpty());
  // "AAAA" is valid Base64 but decodes to only 3 bytes, so it gets past decoding and fails as a
  // signature.
  ruim["assinatura"] = "AAAA";
  EXPECT_EQ(falhaPacotesManifesto(QString::fromStdString(ruim.dump())), QStringLiteral("manifesto com assinatura inválida"));
}

// The paths cover absolute, parent, backslash, drive and empty forms. `assets/..x` is refused as
// well, although its segment only begins with two dots. The hash must be exactly 64 lowercase
// hexadecimal digits: uppercase, 63 digits or a `g` are refused.
TEST(PacotesManifesto, CaminhoOuShaInvalidoRecusaTudo) {
  Chaves chaves;
  struct Caso {
    QString caminho;
    QString sha;
  };
  const std::vector<Caso> casos = {
      {QStringLiteral("/etc/passwd"), shaA},
      {QStringLiteral("assets/../../x.png"), shaA},
      {QStringLiteral(".."), shaA},
      {QStringLiteral("assets/..x"), shaA},
      {QStringLiteral("assets\\a.png"), shaA},
      {QStringLiteral("C:/Windows/x.png"), shaA},
      {QStringLiteral(""), shaA},
      {QStringLiteral("assets/a.png"), QString(64, u'A')},
      {QStringLiteral("assets/a.png"), QString(63, u'a')},
      {QStringLiteral("assets/a.png"), QString(63, u'a') + u'g'},
  };
  for (const Caso& c : casos) {
    // The bad entry comes after a good one: the whole manifest is refused.
    const Json arquivos = Json::array({arquivo("assets/ok.png", shaB, 1), arquivo(c.caminho, c.sha, 1)});
    // The message names the path even when the hash is the bad part, so the last three cases all
    // report `assets/a.png`.
    EXPECT_EQ(falhaPacotesManifesto(chaves.envelope(corpoCom(Json::array({pacote("p", arquivos)})))),
              QStringLiteral("arquivo inválido no manifesto: ") + c.caminho)
        << c.caminho.toStdString() << " " << c.sha.toStdString();
  }
}

// Each body is correctly signed, so the refusal comes from the shape of the data and not from the
// signature.
TEST(PacotesManifesto, TiposErradosRecusados) {
  Chaves chaves;
  const Json bom = pacote("p", Json::array({arquivo("assets/a", shaA, 1)}));
  std::vector<Json> corpos;
  corpos.push_back(Json::object({{"versao", 1}}));                               // no "pacotes"
  corpos.push_back(corpoCom(Json::object()));                                    // "pacotes" not an array
  corpos.push_back(corpoCom(Json::array({1})));                                  // a package not an object
  corpos.push_back(corpoCom(Json::array({pacote("p", Json::object())})));        // "arquivos" not an array
  corpos.push_back(corpoCom(Json::array({pacote("p", Json::array({"x"}))})));    // entry not an array
  // An entry with a path and a hash but no size.
  corpos.push_back(corpoCom(Json::array({pacote("p", Json::array({Json::array({"assets/a", shaA.toStdString()})}))})));
  Json nome = bom;
  nome["nome"] = "Base";
  corpos.push_back(corpoCom(Json::array({nome})));
  Json tamanho = bom;
  tamanho["tamanho"] = "grande";
  corpos.push_back(corpoCom(Json::array({tamanho})));
  corpos.push_back(Json::array());  // the body is not an object
  for (const Json& c : corpos) EXPECT_FALSE(falhaPacotesManifesto(chaves.envelope(c)).isEmpty()) << c.dump();

  // These fail at the envelope itself: not JSON, not an object, a body that is not a string, and a
  // signature that is not a string.
  EXPECT_FALSE(falhaPacotesManifesto(QStringLiteral("não é JSON")).isEmpty());
  EXPECT_FALSE(falhaPacotesManifesto(QStringLiteral("[]")).isEmpty());
  EXPECT_FALSE(falhaPacotesManifesto(QStringLiteral(R"({"corpo": {}, "assinatura": ""})")).isEmpty());
  EXPECT_FALSE(falhaPacotesManifesto(QStringLiteral(R"({"corpo": "{}", "assinatura": 5})")).isEmpty());
}

}  // namespace
