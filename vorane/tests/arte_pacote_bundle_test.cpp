// The asset bundle over the downloaded content: which source serves a path, the substitute of a
// remote image, damaged blobs, the deferred verification and keys that are refused.
#include "src/pacotes/pacote_bundle.hpp"

#include "apoio/tarefas.hpp"
#include "pacotes_ambiente.hpp"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using apoio::esperarAte;
using apoio::executar;
using pacotes_teste::Arquivo;
using pacotes_teste::Chaves;
using pacotes_teste::bytes;
using pacotes_teste::sha256;
using Amb = pacotes_teste::Ambiente<ConteudoBaixavel>;

void gravar(const QString& caminho, const QByteArray& dados) {
  QDir().mkpath(caminho.section(u'/', 0, -2));
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(dados);
}

bool ocioso(Amb& a) { return !a.conteudo->ocupado(); }

struct CenaArtePacoteBundle {
  Amb a;
  std::unique_ptr<PacoteBundle> bundle;
  const QByteArray heroi = bytes(900, 1);
  const QByteArray dados = bytes(300, 2);
  const QByteArray embutido = "packaged bytes";

  // "assets/art/h.webp" and "assets/dados/x.json" downloaded; "assets/art/emb.png" packaged.
  CenaArtePacoteBundle() {
    gravar(a.embutidos.path() + QStringLiteral("/assets/art/emb.png"), embutido);
    a.publicar("v1", {{QStringLiteral("assets/art/h.webp"), heroi}, {QStringLiteral("assets/dados/x.json"), dados}});
    a.iniciar();
    executar(a.conteudo->procurar());
    EXPECT_TRUE(esperarAte([&] { return a.conteudo->fase() == FaseDoConteudo::pronto && ocioso(a); }));
    bundle = std::make_unique<PacoteBundle>(a.embutidos.path(), [this]() -> ConteudoBaixavel& { return *a.conteudo; });
  }
};

TEST(ArtePacoteBundle, LookupsEFontesDeCadaCaminho) {
  CenaArtePacoteBundle c;
  ConteudoBaixavel& k = *c.a.conteudo;
  const QString h = QStringLiteral("assets/art/h.webp"), emb = QStringLiteral("assets/art/emb.png");
  EXPECT_TRUE(k.baixado(h));
  EXPECT_FALSE(k.embutido(h));
  EXPECT_TRUE(k.ehDoPacote(h));
  EXPECT_FALSE(k.faltando(h));
  EXPECT_TRUE(k.embutido(emb));
  EXPECT_FALSE(k.baixado(emb));
  EXPECT_FALSE(k.ehDoPacote(emb));
  EXPECT_TRUE(k.disponivel(emb));
  EXPECT_EQ(k._shaDe(h), sha256(c.heroi));

  EXPECT_EQ(executar(c.bundle->load(h)), c.heroi);
  EXPECT_EQ(executar(c.bundle->loadBuffer(h)), c.heroi);
  EXPECT_EQ(executar(c.bundle->load(emb)), c.embutido);
  EXPECT_EQ(executar(c.bundle->loadBuffer(emb)), c.embutido);
  EXPECT_EQ(executar(c.bundle->loadString(QStringLiteral("assets/dados/x.json"))), QString::fromUtf8(c.dados));
  EXPECT_THROW(executar(c.bundle->load(QStringLiteral("assets/art/nada.png"))), ErroDeAsset);
}

TEST(ArtePacoteBundle, ImagemRemotaAusenteDaSubstitutoEJsonFalha) {
  CenaArtePacoteBundle c;
  // A newer manifest lists files whose blobs are not on disk (the server does not serve them).
  const std::vector<Arquivo> v2 = {{QStringLiteral("assets/art/novo.PNG"), bytes(50, 3)},
                                   {QStringLiteral("assets/art/novo.jpeg"), bytes(51, 4)},
                                   {QStringLiteral("assets/art/h.webp"), bytes(52, 5)},
                                   {QStringLiteral("assets/dados/novo.json"), bytes(53, 6)}};
  c.a.servidor.publicar(c.a.chaves.envelope(Chaves::corpo("v2", v2)), {});
  executar(c.a.conteudo->procurar(false));
  ASSERT_EQ(c.a.conteudo->atual()->versao(), QStringLiteral("v2"));
  ConteudoBaixavel& k = *c.a.conteudo;

  // The new version of h.webp is missing: the blob of the previous manifest keeps serving it.
  EXPECT_EQ(executar(c.bundle->load(QStringLiteral("assets/art/h.webp"))), c.heroi);

  EXPECT_TRUE(k.faltando(QStringLiteral("assets/art/novo.PNG")));
  EXPECT_EQ(ConteudoBaixavel::pngVazio().size(), 70);
  for (const char* chave : {"assets/art/novo.PNG", "assets/art/novo.jpeg"})
    EXPECT_EQ(executar(c.bundle->loadBuffer(QString::fromLatin1(chave))), ConteudoBaixavel::pngVazio()) << chave;
  EXPECT_THROW(executar(c.bundle->load(QStringLiteral("assets/dados/novo.json"))), ErroDeAsset);
  // The substitute scheduled an automatic download.
  EXPECT_TRUE(esperarAte([&] { return !c.a.servidor.pedidosDeSessao().empty(); }));
}

TEST(ArtePacoteBundle, BlobTruncadoEApagadoNaLeitura) {
  CenaArtePacoteBundle c;
  const QString sha = sha256(c.heroi);
  gravar(c.a.pastaBlobs() + u'/' + sha, c.heroi.left(100));
  // Not packaged: the remote image falls back to its substitute.
  EXPECT_EQ(executar(c.bundle->load(QStringLiteral("assets/art/h.webp"))), ConteudoBaixavel::pngVazio());
  EXPECT_FALSE(c.a.existe(sha));
  EXPECT_FALSE(c.a.conteudo->baixado(QStringLiteral("assets/art/h.webp")));
}

TEST(ArtePacoteBundle, BlobAdulteradoEConferidoDepoisEApagado) {
  CenaArtePacoteBundle c;
  // The first start after a download checks every file of the version once; let that check
  // pass on the good files, so it cannot be the one that finds the damage below.
  c.a.reiniciar();
  ASSERT_TRUE(c.a.esperarOcioso());
  const QString sha = sha256(c.heroi);
  QByteArray ruim = c.heroi;
  ruim[0] = static_cast<char>(ruim[0] ^ 1);
  gravar(c.a.pastaBlobs() + u'/' + sha, ruim);
  c.a.reiniciar();  // a new run: blobs verified by the download are not trusted any longer
  ASSERT_NE(c.a.conteudo->fase(), FaseDoConteudo::conferindo);
  // Same size: served now, read twice, checked once later and deleted.
  EXPECT_EQ(executar(c.bundle->load(QStringLiteral("assets/art/h.webp"))), ruim);
  EXPECT_EQ(executar(c.bundle->load(QStringLiteral("assets/art/h.webp"))), ruim);
  ASSERT_TRUE(esperarAte([&] { return !c.a.conteudo->baixado(QStringLiteral("assets/art/h.webp")); }));
  // Downloaded again a moment later.
  ASSERT_TRUE(esperarAte([&] { return c.a.conteudo->baixado(QStringLiteral("assets/art/h.webp")) && ocioso(c.a); }));
  EXPECT_EQ(c.a.blobNoDisco(sha), c.heroi);
}

TEST(ArtePacoteBundle, ChavesForaDasPastasSaoRecusadas) {
  CenaArtePacoteBundle c;
  gravar(c.a.pasta.path() + QStringLiteral("/segredo.txt"), "x");
  for (const char* chave : {"../segredo.txt", "assets/../../segredo.txt", "/etc/passwd", "assets\\art\\emb.png",
                            "assets//art/emb.png", "", ":/assets/art/emb.png", "./assets/art/emb.png"}) {
    EXPECT_FALSE(PacoteBundle::chaveValida(QString::fromLatin1(chave))) << chave;
    EXPECT_THROW(executar(c.bundle->load(QString::fromLatin1(chave))), ErroDeAsset) << chave;
  }
  EXPECT_TRUE(PacoteBundle::chaveValida(QStringLiteral("assets/art/emb.png")));
}

}  // namespace
