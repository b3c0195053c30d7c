// The club tag against the fake server (own and another player's request, no club, failures, a
// new request after the session or the signed-in player changes, late answers dropped) and the
// club emblem (art ids to their file, anything else to its glyph, a missing file to the shield).
#include "src/telas/social/clubes/emblema_clube.hpp"
#include "src/telas/social/clubes/tag_clube.hpp"

#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/tarefas.hpp"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::girar;
using namespace std::chrono_literals;

Json clube(const char* tag, const char* nome) { return {{"clube", {{"tag", tag}, {"nome", nome}}}}; }

// Starts signed in as "j1", with a server that answers "[VOR] Vorazes". TagClube asks as soon as
// it is built, so a test that needs another first answer installs it before creating the tag.
class ClubesTag : public ::testing::Test {
protected:
  ClubesTag() {
    amb.logar({{"perfil", {{"id", "j1"}, {"nome", "Eu"}}}});
    amb.servidor.responder("GET", "/clubes/perfil", Resposta::json(200, clube("VOR", "Vorazes")));
  }
  std::vector<apoio::Pedido> pedidos() const { return amb.servidor.pedidosPara("GET", "/clubes/perfil"); }

  apoio::AmbienteJogo amb;
  // Refers into amb and must stay declared after it, since members are initialised in declaration
  // order.
  Jogo& jogo = amb.jogo;
};

TEST_F(ClubesTag, ProprioSemConsultaOutroComIdCodificado) {
  struct Caso {
    std::optional<QString> jogador;
    const char* alvo;  // the request target after the prefix
  };
  // Without a player there is no query at all. In the other case space, &, = and / become %20,
  // %26, %3D and %2F, and é becomes its two UTF-8 bytes; a raw & would cut the id to "a b".
  for (const Caso& c : {Caso{std::nullopt, "/vorane/api/v1/clubes/perfil"},
                        Caso{QStringLiteral("a b&c=d/é"), "/vorane/api/v1/clubes/perfil?id=a%20b%26c%3Dd%2F%C3%A9"}}) {
    SCOPED_TRACE(c.alvo);
    // The log outlives each tag, so it is cleared to make the count of 1 hold for each case.
    amb.servidor.limparRegistro();
    TagClube tag(jogo, c.jogador);
    ASSERT_TRUE(esperarAte([&] { return !tag.carregando(); }));
    ASSERT_EQ(pedidos().size(), 1u);
    EXPECT_EQ(pedidos()[0].alvo, QByteArray(c.alvo));
    EXPECT_EQ(tag.texto(), "[VOR] Vorazes");
    EXPECT_GT(tag.sizeHint().width(), 0);
    EXPECT_GT(tag.sizeHint().height(), 12);
  }
}

TEST_F(ClubesTag, SemClubeOuFalhaNaoMostraNada) {
  // A null club, a string in place of the object, a missing key, an error status and a body that
  // is not JSON: each ends the loading and leaves a tag that takes no space.
  for (const Resposta& r : {Resposta::json(200, {{"clube", nullptr}}), Resposta::json(200, {{"clube", "VOR"}}), Resposta::json(200, Json::object()),
                            Resposta::json(500, {{"codigo", "erro"}}), Resposta::texto(200, "<html>")}) {
    amb.servidor.responder("GET", "/clubes/perfil", r);
    TagClube tag(jogo);
    ASSERT_TRUE(esperarAte([&] { return !tag.carregando(); }));
    EXPECT_EQ(tag.texto(), QString());
    EXPECT_EQ(tag.sizeHint(), QSize(0, 0));
  }
  // Names are shown as they are, markup included.
  amb.servidor.responder("GET", "/clubes/perfil", Resposta::json(200, clube("<b>", "a & b")));
  TagClube tag(jogo);
  ASSERT_TRUE(esperarAte([&] { return !tag.carregando(); }));
  EXPECT_EQ(tag.texto(), "[<b>] a & b");
}

TEST_F(ClubesTag, NovaSessaoOuOutraContaPedeDeNovo) {
  TagClube tag(jogo);
  ASSERT_TRUE(esperarAte([&] { return tag.texto() == "[VOR] Vorazes"; }));
  EXPECT_EQ(pedidos().size(), 1u);
  // Changes that keep player and session ask nothing.
  emit jogo.mudou();
  // Gives an unwanted request time to reach the server before the count is checked again.
  girar(20ms);
  EXPECT_EQ(pedidos().size(), 1u);

  // A new token: the old club goes at once and the new answer shows.
  amb.servidor.responder("GET", "/clubes/perfil", Resposta::json(200, clube("NEO", "Novos")));
  amb.api.definirToken(QStringLiteral("tk2"));
  // Checked without running the event loop, so the text must be cleared inside definirToken
  // itself, not when the new answer comes.
  EXPECT_EQ(tag.texto(), QString());
  ASSERT_TRUE(esperarAte([&] { return tag.texto() == "[NEO] Novos"; }));
  EXPECT_EQ(pedidos().size(), 2u);

  // Another account signed in with the same token: asked again; the answer of the overtaken
  // request is dropped even when it arrives last.
  amb.servidor.responderUmaVez("GET", "/clubes/perfil", Resposta::json(200, clube("OLD", "Velhos")).segura("velho"));
  // The held one-off answer goes to the request for j2; this lasting one serves the request after
  // it, caused by "tk3".
  amb.servidor.responder("GET", "/clubes/perfil", Resposta::json(200, {{"clube", nullptr}}));
  // Only the player id changes, from j1 to j2. Writing estado directly is followed by a
  // hand-emitted mudou so that the tag looks at it.
  jogo.estado = Json{{"perfil", {{"id", "j2"}}}};
  emit jogo.mudou();
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, QStringLiteral("velho")));
  amb.api.definirToken(QStringLiteral("tk3"));
  // The four requests are the first one, "tk2", j2 and "tk3". Loading ends while the j2 answer is
  // still held, so carregando follows the newest request only.
  ASSERT_TRUE(esperarAte([&] { return pedidos().size() == 4u && !tag.carregando(); }));
  amb.servidor.liberar(QStringLiteral("velho"));
  girar(30ms);
  EXPECT_EQ(tag.texto(), QString());
}

// ---- Emblem ----

class ClubesEmblema : public ::testing::Test {
protected:
  // Arte and ImagemArte keep static state shared by the whole process. It is emptied here and in
  // TearDown, or art packed by one test would show up in the next.
  void SetUp() override {
    ASSERT_TRUE(raiz.isValid());
    Arte::_esquecer();
    ImagemArte::esquecerImagens();
    // A coroutine does not copy its lambda's captures: this is read from the closure stored in
    // lerAsset. The body has no co_await, so it never resumes after that closure was replaced;
    // adding one would change that.
    ImagemArte::lerAsset = [this](QString chave) -> QCoro::Task<QByteArray> {
      QFile f(QDir(raiz.path()).filePath(chave));
      if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("sem arquivo");
      co_return f.readAll();
    };
  }
  void TearDown() override {
    Arte::_esquecer();
    // The replacement hook points at this fixture, so it must be taken out before the fixture is
    // destroyed.
    ImagemArte::lerAsset = _lerAntes;
    ImagemArte::esquecerImagens();
  }
  void empacotar(const QString& caminho, QByteArray dados) {
    const QString arquivo = QDir(raiz.path()).filePath(caminho);
    // Opening a file for writing does not create missing folders.
    QDir().mkpath(QFileInfo(arquivo).path());
    QFile f(arquivo);
    // A failed ASSERT in this helper returns from the helper only; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
    // Puts the bytes on disk before Arte loads the folder again below.
    f.close();
    Arte::_esquecer();
    apoio::executar(Arte::carregar(raiz.path()));
  }
  static QByteArray png() {
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
  }

  QTemporaryDir raiz;

private:
  // Initialised when the fixture is constructed, before SetUp replaces the hook, so it holds the
  // previous reader.
  std::function<QCoro::Task<QByteArray>(QString)> _lerAntes = ImagemArte::lerAsset;
};

TEST_F(ClubesEmblema, IdsDeArteEPalavras) {
  EXPECT_EQ(clubes::emblemasArte().front(), "e01");
  // The list is zero-based: index 6 holds "e07".
  EXPECT_EQ(clubes::emblemasArte()[6], "e07");
  EXPECT_EQ(clubes::emblemasArte().back(), "e16");
  struct Caso {
    std::optional<QString> id;
    const char* caminho;
    Gx glifo;
  };
  // Only the exact ids get a file, "e07" giving emblema_07. A number past 16, a missing zero, a
  // capital E or extra path text gives no path and the shield, while the known words pick their
  // own glyph.
  for (const Caso& c : {Caso{QStringLiteral("e16"), "assets/art/clubes/emblema_16.webp", Gx::escudo},
                        Caso{QStringLiteral("e07"), "assets/art/clubes/emblema_07.webp", Gx::escudo},
                        Caso{QStringLiteral("e17"), "", Gx::escudo}, Caso{QStringLiteral("e1"), "", Gx::escudo},
                        Caso{QStringLiteral("E01"), "", Gx::escudo}, Caso{QStringLiteral("e01/../x"), "", Gx::escudo},
                        Caso{QStringLiteral("chama"), "", Gx::fogo}, Caso{QStringLiteral("cristal"), "", Gx::colecao},
                        Caso{QStringLiteral("estrela"), "", Gx::estrela}, Caso{QStringLiteral("espada"), "", Gx::espada},
                        Caso{QStringLiteral("torre"), "", Gx::torre}, Caso{QStringLiteral("escudo"), "", Gx::escudo},
                        Caso{QString(), "", Gx::escudo}, Caso{std::nullopt, "", Gx::escudo}}) {
    SCOPED_TRACE(c.id.value_or(QStringLiteral("(none)")).toStdString());
    EmblemaClube e(c.id, 40);
    EXPECT_EQ(e.caminho(), QString::fromLatin1(c.caminho));
    EXPECT_EQ(e.glifo(), c.glifo);
    EXPECT_EQ(e.sizeHint(), QSize(40, 40));
    // Without art, the glyph.
    EXPECT_TRUE(e.mostraReserva());
  }
}

TEST_F(ClubesEmblema, ArteQuandoExisteEscudoQuandoFalha) {
  // PNG bytes under a .webp name still have to load, so decoding must go by content and not by
  // extension.
  empacotar(QStringLiteral("assets/art/clubes/emblema_16.webp"), png());
  EmblemaClube com(QStringLiteral("e16"), 30);
  ASSERT_TRUE(esperarAte([&] { return !com.carregando(); }));
  EXPECT_FALSE(com.mostraReserva());
  EXPECT_FALSE(com.imagem().isNull());

  // A file that is there but does not decode: the shield.
  empacotar(QStringLiteral("assets/art/clubes/emblema_03.webp"), "lixo");
  EmblemaClube quebrado(QStringLiteral("e03"), 30);
  // Loading has to end on a decoding failure as well, or this wait would time out.
  ASSERT_TRUE(esperarAte([&] { return !quebrado.carregando(); }));
  EXPECT_TRUE(quebrado.mostraReserva());
  EXPECT_EQ(quebrado.glifo(), Gx::escudo);
}

}  // namespace
