// The community invite link: the document's rules (schema, nesting, the invite address) and the
// fetch's limits (status, redirects, declared and streamed size, the 8 s limit) against the fake
// server.
#include "src/servicos/comunidade_kelmora.hpp"

#include "apoio/impressao.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/servidor_falso.hpp"
#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using apoio::Resposta;

// Builds an https address on the host the service itself reports, so the tests keep working if
// that host changes. The default code mixes letters, an underscore, a hyphen and a digit, which
// the parser has to accept. An empty `resto` gives the bare origin, to which the rule cases add
// their own paths.
QString conviteComunidadeKelmora(const QString& resto = QStringLiteral("/i/Vorane_Oficial-1")) {
  return QStringLiteral("https://") + ComunidadeKelmora::hostConvite() + resto;
}

// `url` is taken as Json rather than as a string so that a case can put a value of the wrong type,
// such as the number 7, where the address belongs.
Json documentoComunidadeKelmora(const Json& url) { return {{"schema_version", 1}, {"servers", {{"vorane", {{"invite_url", url}}}}}}; }

QString texto(const Json& j) { return QString::fromStdString(j.dump()); }

// Turns the outcome into a string so that one table can hold successes and failures. A normal
// return gives "sem falha"; an exception of another type is not caught here and fails the test
// instead of passing as a code.
QString codigoDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const FalhaKelmora& e) {
    return e.codigo();
  }
  return QStringLiteral("sem falha");
}

TEST(ComunidadeKelmora, LeOConvite) {
  const QUrl url = ComunidadeKelmora::lerConvite(texto(documentoComunidadeKelmora(conviteComunidadeKelmora().toStdString())));
  EXPECT_EQ(url, QUrl(conviteComunidadeKelmora()));
  const QUrl politica = ComunidadeKelmora::politica();
  EXPECT_EQ(politica.scheme(), QStringLiteral("https"));
  EXPECT_FALSE(politica.host().isEmpty());
  // The path is pinned exactly, while the host only has to be present.
  EXPECT_EQ(politica.path(), QStringLiteral("/pt/legal/minors/"));
}

TEST(ComunidadeKelmora, RegrasDoDocumento) {
  const std::string base = conviteComunidadeKelmora(QString()).toStdString();
  // The expected code tells which check stopped the document. The version has to be the integer 1,
  // so 1.0, "1", 2 and a missing field all give the schema code, as do an array and text that
  // isn't JSON. The later cases pass that check and break one thing in the nesting or in the
  // address: a port, a user, a query, a fragment, an extra segment, or a character the code may
  // not hold, even when it is percent-encoded.
  const std::vector<std::pair<QString, QString>> casos{
      {QStringLiteral("{\"schema_version\":1.0,\"servers\":{}}"), QStringLiteral("schema_kelmora_invalido")},
      {QStringLiteral("{\"schema_version\":\"1\",\"servers\":{}}"), QStringLiteral("schema_kelmora_invalido")},
      {QStringLiteral("{\"schema_version\":2,\"servers\":{}}"), QStringLiteral("schema_kelmora_invalido")},
      {QStringLiteral("{\"servers\":{}}"), QStringLiteral("schema_kelmora_invalido")},
      {QStringLiteral("[1]"), QStringLiteral("schema_kelmora_invalido")},
      {QStringLiteral("não é json"), QStringLiteral("schema_kelmora_invalido")},
      {QStringLiteral("{\"schema_version\":1,\"servers\":{\"outro\":{}}}"), QStringLiteral("convite_kelmora_invalido")},
      {QStringLiteral("{\"schema_version\":1,\"servers\":[]}"), QStringLiteral("convite_kelmora_invalido")},
      {QStringLiteral("{\"schema_version\":1}"), QStringLiteral("convite_kelmora_invalido")},
      {QStringLiteral("{\"schema_version\":1,\"servers\":{\"vorane\":\"x\"}}"), QStringLiteral("convite_kelmora_invalido")},
      {texto(documentoComunidadeKelmora(7)), QStringLiteral("convite_kelmora_invalido")},
      {texto(documentoComunidadeKelmora(base + "/i/abc/")), QStringLiteral("convite_kelmora_invalido")},
      {texto(documentoComunidadeKelmora(base + "/i/abc?x=1")), QStringLiteral("convite_kelmora_invalido")},
      {texto(documentoComunidadeKelmora(base + "/i/abc#x")), QStringLiteral("convite_kelmora_invalido")},
      {texto(documentoComunidadeKelmora("https://" + ComunidadeKelmora::hostConvite().toStdString() + ":443/i/abc")), QStringLiteral("convite_kelmora_invalido")},
      {texto(documentoComunidadeKelmora("http://" + ComunidadeKelmora::hostConvite().toStdString() + "/i/abc")), QStringLiteral("convite_kelmora_invalido")},
      {texto(documentoComunidadeKelmora("https://user@" + ComunidadeKelmora::hostConvite().toStdString() + "/i/abc")), QStringLiteral("convite_kelmora_invalido")},
      {texto(documentoComunidadeKelmora("https://outro.example/i/abc")), QStringLiteral("convite_kelmora_invalido")},
      {texto(documentoComunidadeKelmora(base + "/i/abc/def")), QStringLiteral("convite_kelmora_invalido")},
      {texto(documentoComunidadeKelmora(base + "/i/ab.c")), QStringLiteral("convite_kelmora_invalido")},
      {texto(documentoComunidadeKelmora(base + "/i/")), QStringLiteral("convite_kelmora_invalido")},
      {texto(documentoComunidadeKelmora(base + "/x/abc")), QStringLiteral("convite_kelmora_invalido")},
      {texto(documentoComunidadeKelmora(base + "/i/a%2Fb")), QStringLiteral("convite_kelmora_invalido")},
  };
  for (const auto& [doc, codigo] : casos) {
    SCOPED_TRACE(doc.toStdString());
    EXPECT_EQ(codigoDe([&] { ComunidadeKelmora::lerConvite(doc); }), codigo);
  }
}

// Members are built in the order they are declared: `endereco` needs the running server's origin,
// and `kelmora` needs both the address and the clock. Moving `kelmora` up would hand it members
// that don't exist yet.
struct ComunidadeKelmoraRede : ::testing::Test {
  apoio::ServidorFalso servidor{QString()};
  // The clock runs 20 times faster than real time, so the 8 s limit passes in about 400 ms.
  apoio::RelogioAcelerado relogio{20};
  QString endereco = servidor.origem() + QStringLiteral("/kelmora/servidores.json");
  ComunidadeKelmora kelmora{endereco, ComunidadeKelmora::tempoPadrao, relogio};

  void servir(Resposta r) { servidor.responder("GET", QStringLiteral("/kelmora/servidores.json"), std::move(r)); }
  // Runs one whole fetch and reduces it to its failure code, or to "sem falha" when an invite
  // comes back.
  QString falha() {
    return codigoDe([&] { apoio::executar(kelmora.consultar(), 10s); });
  }
  // A valid document padded with spaces to exactly `n` bytes.
  QByteArray documentoDe(qsizetype n) {
    QByteArray b = QByteArray::fromStdString(documentoComunidadeKelmora(conviteComunidadeKelmora().toStdString()).dump());
    // JSON allows trailing spaces, so the padding changes the size but not the meaning. `n` must
    // be at least the document's own length, since nothing is ever cut.
    b.append(QByteArray(n - b.size(), ' '));
    return b;
  }
};

TEST_F(ComunidadeKelmoraRede, ConsultaPedeJsonEDevolveOConvite) {
  servir(Resposta::json(200, documentoComunidadeKelmora(conviteComunidadeKelmora().toStdString())));
  EXPECT_EQ(apoio::executar(kelmora.consultar()), QUrl(conviteComunidadeKelmora()));
  ASSERT_EQ(servidor.pedidos().size(), 1u);
  EXPECT_EQ(servidor.pedidos()[0].cabecalho("accept"), QByteArray("application/json"));
}

TEST_F(ComunidadeKelmoraRede, LimitesDaResposta) {
  struct Caso {
    const char* nome;
    Resposta resposta;
    QString codigo;
  };
  // The limit is 262,144 bytes (256 × 1024) and is inclusive. Without a declared length the excess
  // shows only while the body is read, which gives `mapa_kelmora_grande`; a declared length over
  // the limit gives `mapa_kelmora_indisponivel` instead. The byte 0xff can never occur in valid
  // UTF-8, so that body fails as a bad document. The last two cases stall before any answer and
  // after 10 bytes of body, and both have to end in the timeout code.
  const std::vector<Caso> casos{
      {"exatamente o limite sem comprimento", Resposta::texto(200, documentoDe(262'144), "application/json").semComprimento(),
       QStringLiteral("sem falha")},
      {"um byte a mais sem comprimento", Resposta::texto(200, documentoDe(262'145), "application/json").semComprimento(),
       QStringLiteral("mapa_kelmora_grande")},
      {"comprimento acima do limite", Resposta::texto(200, documentoDe(262'145), "application/json"),
       QStringLiteral("mapa_kelmora_indisponivel")},
      {"301 não seguido", Resposta::vazia(301).com("location", "/kelmora/outro.json"), QStringLiteral("mapa_kelmora_indisponivel")},
      {"404", Resposta::json(404, {{"codigo", "x"}}), QStringLiteral("mapa_kelmora_indisponivel")},
      {"utf-8 inválido", Resposta::texto(200, "{\"a\":\"\xff\"}", "application/json"), QStringLiteral("schema_kelmora_invalido")},
      {"parado por 8 s", Resposta::travada(), QStringLiteral("kelmora_tempo_esgotado")},
      {"corpo parado por 8 s", Resposta::texto(200, documentoDe(1000), "application/json").parandoApos(10),
       QStringLiteral("kelmora_tempo_esgotado")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Clears the earlier cases' requests so that the count below belongs to this case alone.
    servidor.limparRegistro();
    servir(c.resposta);
    EXPECT_EQ(falha(), c.codigo);
    // A single request proves that the address in the 301 was not asked for.
    if (QByteArray(c.nome).startsWith("301")) { EXPECT_EQ(servidor.pedidos().size(), 1u); }
  }
}

TEST_F(ComunidadeKelmoraRede, OPrazoDe8sValeParaOTodo) {
  // One byte every 100 ms of real time: far past 8 s on this clock even though bytes keep coming.
  servir(Resposta::texto(200, documentoDe(200), "application/json").gotejando(100ms));
  // At 20 times speed each byte takes 2 s on this clock, so the 200 bytes would need about 400 s.
  // A limit that restarted with each byte would never fire, because 2 s is under 8 s; one that
  // covers the whole fetch fires after about four bytes. The 12 s bound leaves 4 s of slack, or
  // 200 ms of real time.
  const qint64 inicio = relogio.agoraMs();
  EXPECT_EQ(falha(), QStringLiteral("kelmora_tempo_esgotado"));
  EXPECT_LT(relogio.agoraMs() - inicio, 12'000);
}

}  // namespace
