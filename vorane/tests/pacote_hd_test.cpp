// The HD pack beside the executable: verified files, refused names, files outside the folder
// (symbolic links, a sibling folder whose name shares the prefix), sizes and digests, a malformed
// manifest, the shared check and the lookup of an asset path.
#include "src/servicos/pack_hd.hpp"

#include "base.hpp"

#include "apoio/impressao.hpp"
#include "apoio/tarefas.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using apoio::executar;

// A small valid WebP picture, so `hd2x` can read an image.
QByteArray webp() {
  // Four by two pixels is the size the lookup test compares with. Writing WebP needs Qt's image
  // plugin for that format: without it the array stays empty and that test fails.
  QImage img(4, 2, QImage::Format_ARGB32);
  img.fill(Qt::red);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "WEBP");
  return bytes;
}

// A program folder "<tmp>/app" holding "vorane" and "data/hd/".
class PackHdTest : public ::testing::Test {
protected:
  // Points PackHd at this test's own program path, from which it finds "data/hd". The folders are
  // created here, the program file is not. TearDown calls `_redefinir` with no path, so the next
  // test does not start from a folder that is gone.
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("app/data/hd")));
    raiz = tmp.path() + QStringLiteral("/app");
    pasta = raiz + QStringLiteral("/data/hd");
    executavel = raiz + QStringLiteral("/vorane");
    PackHd::_redefinir(executavel);
  }
  void TearDown() override { PackHd::_redefinir(); }

  // Creates the parent folders first, because QFile does not. A failed ASSERT in here ends this
  // helper, not the test that called it.
  static void escrever(const QString& caminho, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Writes `bytes` at `chave` in the pack and lists it with its true size and digest.
  void listar(const std::string& chave, const QByteArray& bytes, bool gravar = true) {
    // With `gravar` false just the manifest entry is made: for files that are absent, reached
    // through a link or already written elsewhere.
    if (gravar) escrever(pasta + u'/' + QString::fromStdString(chave), bytes);
    manifesto["arquivos"][chave] = {{"bytes", bytes.size()},
                                    {"sha256", QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString()}};
  }
  // Saves `manifesto` as it stands now. A later change to it reaches the disk at the next call.
  void gravarManifesto() { escrever(pasta + QStringLiteral("/manifesto.json"), QByteArray::fromStdString(manifesto.dump())); }

  // Saves the manifest and checks the folder directly, without going through the shared check of
  // PackHd. The result maps an asset path to the real path of its file.
  std::map<QString, QString> validar() {
    gravarManifesto();
    return pack_hd::validar(pasta);
  }

  QTemporaryDir tmp;
  QString raiz, pasta, executavel;
  Json manifesto = {{"versao", "1"}, {"arquivos", Json::object()}};
};

TEST_F(PackHdTest, VerificaOsArquivosListadosEDaAImagemDoAsset) {
  const QByteArray img = webp();
  listar("art/herois/mirel/retrato@2x.webp", img);
  listar("art/ui/fundo-menu@2x.webp", "abc");
  gravarManifesto();
  escrever(pasta + QStringLiteral("/art/ui/nao_listado@2x.webp"), "x");  // not in the manifest

  EXPECT_FALSE(PackHd::hd2x(QStringLiteral("assets/art/herois/mirel/retrato.webp")));  // before the check
  auto primeira = PackHd::carregar();
  auto segunda = PackHd::carregar();  // while the first runs: the same check
  EXPECT_EQ(executar(std::move(primeira)), 2);
  EXPECT_EQ(executar(std::move(segunda)), 2);
  // A call after the check has ended still gives the count of verified files.
  EXPECT_EQ(executar(PackHd::carregar()), 2);

  // The temporary folder may itself lie behind a link, so the expected paths start from the
  // canonical folder, as the results do.
  const QString real = QFileInfo(pasta).canonicalFilePath();
  EXPECT_EQ(PackHd::verificados(),
            (std::map<QString, QString>{
                {QStringLiteral("assets/art/herois/mirel/retrato.webp"), real + QStringLiteral("/art/herois/mirel/retrato@2x.webp")},
                {QStringLiteral("assets/art/ui/fundo-menu.webp"), real + QStringLiteral("/art/ui/fundo-menu@2x.webp")}}));
  const auto imagem = PackHd::hd2x(QStringLiteral("assets/art/herois/mirel/retrato.webp"));
  ASSERT_TRUE(imagem);
  EXPECT_EQ(imagem->size(), QSize(4, 2));
  EXPECT_FALSE(PackHd::hd2x(QStringLiteral("assets/art/ui/nao_listado.webp")));
  EXPECT_FALSE(PackHd::hd2x(QStringLiteral("assets/art/ui/fundo-menu.webp")));  // verified, but no image
}

TEST_F(PackHdTest, SemPastaOuComManifestoInvalidoNadaEVerificado) {
  QDir(pasta).removeRecursively();
  EXPECT_EQ(executar(PackHd::carregar()), 0);
  EXPECT_TRUE(executar(PackHd::verificar(executavel)).empty());

  QDir().mkpath(pasta);
  // This entry is correct, so in the cases below the form of the manifest alone decides that the
  // result is empty.
  listar("art/ui/a@2x.webp", "a");
  const struct {
    const char* caso;
    // A null array stands for no file, which differs from a file with bad content.
    QByteArray manifesto;
  } casos[] = {
      {"sem manifesto", {}},
      {"não é JSON", "{versao"},
      {"lista", "[]"},
      {"versao número", QByteArray::fromStdString(Json{{"versao", 3}, {"arquivos", manifesto["arquivos"]}}.dump())},
      {"sem versao", QByteArray::fromStdString(Json{{"arquivos", manifesto["arquivos"]}}.dump())},
      {"arquivos lista", R"({"versao":"1","arquivos":[]})"},
  };
  for (const auto& c : casos) {
    // Drops the manifest of the previous case, so that the case without one really runs without
    // one.
    QFile::remove(pasta + QStringLiteral("/manifesto.json"));
    if (!c.manifesto.isNull()) escrever(pasta + QStringLiteral("/manifesto.json"), c.manifesto);
    EXPECT_TRUE(pack_hd::validar(pasta).empty()) << c.caso;
  }
  EXPECT_EQ(validar().size(), 1u);  // the same file with a good manifest
}

TEST_F(PackHdTest, RecusaNomesForaDoPadrao) {
  QDir(tmp.path()).mkpath(QStringLiteral("app/data/art/x"));
  escrever(raiz + QStringLiteral("/data/art/x/fora@2x.webp"), "f");
  const char* recusados[] = {
      "art/sem_pasta@2x.webp", "art/x/../x/a@2x.webp", "art/x/A@2X.WEBP", "art/x/a@2x.png",
      "art/x/a.webp", "/art/x/a@2x.webp", "art\\x\\a@2x.webp", "outro/x/a@2x.webp", "art/x/a b@2x.webp",
      "art/x/a@2x.webp.bak",
  };
  // Each name is also written to disk with its true size and digest, so the name is the one reason
  // left to refuse it.
  for (const char* k : recusados) listar(k, "conteudo");
  listar("../art/x/fora@2x.webp", "f", false);
  listar("art/x/ok_1@2x.webp", "ok");
  const auto r = validar();
  // Must stop the test here: `r.begin()` of an empty map cannot be dereferenced.
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r.begin()->first, QStringLiteral("assets/art/x/ok_1.webp"));
}

TEST_F(PackHdTest, RecusaArquivoForaDaPastaPorLinkMesmoComPrefixoIgual) {
  // The same bytes are used throughout, so size and digest match everywhere and the place of the
  // file decides.
  const QByteArray bytes = "conteudo de fora";
  // A sibling folder whose name begins with the pack folder's name, and a folder elsewhere.
  escrever(raiz + QStringLiteral("/data/hd-extra/art/x/a@2x.webp"), bytes);
  escrever(raiz + QStringLiteral("/data/hdx/b@2x.webp"), bytes);
  escrever(raiz + QStringLiteral("/segredo.webp"), bytes);
  QDir().mkpath(pasta + QStringLiteral("/art/x"));
  ASSERT_TRUE(QFile::link(raiz + QStringLiteral("/data/hd-extra/art/x/a@2x.webp"), pasta + QStringLiteral("/art/x/a@2x.webp")));
  ASSERT_TRUE(QFile::link(raiz + QStringLiteral("/data/hdx/b@2x.webp"), pasta + QStringLiteral("/art/x/b@2x.webp")));
  ASSERT_TRUE(QFile::link(raiz + QStringLiteral("/segredo.webp"), pasta + QStringLiteral("/art/x/c@2x.webp")));
  // Here the link is a parent folder and the file itself is an ordinary one, so testing just the
  // last part of the path for a link would miss it.
  ASSERT_TRUE(QFile::link(raiz + QStringLiteral("/data/hd-extra/art"), pasta + QStringLiteral("/art/ligada")));
  // The target does not exist, so this link resolves to nothing.
  ASSERT_TRUE(QFile::link(pasta + QStringLiteral("/nada.webp"), pasta + QStringLiteral("/art/x/quebrado@2x.webp")));
  listar("art/x/a@2x.webp", bytes, false);
  listar("art/x/b@2x.webp", bytes, false);
  listar("art/x/c@2x.webp", bytes, false);
  listar("art/ligada/x/a@2x.webp", bytes, false);
  listar("art/x/quebrado@2x.webp", bytes, false);
  listar("art/x/ausente@2x.webp", bytes, false);
  // A link that stays inside the pack is followed.
  escrever(pasta + QStringLiteral("/art/original/d@2x.webp"), bytes);
  ASSERT_TRUE(QFile::link(pasta + QStringLiteral("/art/original/d@2x.webp"), pasta + QStringLiteral("/art/x/d@2x.webp")));
  listar("art/x/d@2x.webp", bytes, false);

  const auto r = validar();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r.begin()->first, QStringLiteral("assets/art/x/d.webp"));
  // The key comes from the listed name, the value from the link's target inside the pack.
  EXPECT_EQ(r.begin()->second, QFileInfo(pasta).canonicalFilePath() + QStringLiteral("/art/original/d@2x.webp"));
}

TEST_F(PackHdTest, PastaDoPackPorLinkUsaOCaminhoReal) {
  // The folder has to go before a link can take its name.
  QDir(pasta).removeRecursively();
  const QString real = tmp.path() + QStringLiteral("/pack_real");
  QDir().mkpath(real);
  ASSERT_TRUE(QFile::link(real, pasta));
  // Affects only the helpers that write. `executavel` still lies under "app", so the check reaches
  // the pack through the link.
  pasta = real;  // files are written through the real folder
  listar("art/x/a@2x.webp", "a");
  gravarManifesto();
  const auto r = executar(PackHd::verificar(executavel));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r.begin()->second, QFileInfo(real).canonicalFilePath() + QStringLiteral("/art/x/a@2x.webp"));
}

TEST_F(PackHdTest, TamanhoEDigestoPrecisamBaterExatamente) {
  listar("art/x/certo@2x.webp", "12345");
  listar("art/x/maior@2x.webp", "12345");
  // The file has 5 bytes and a correct digest; the size alone is wrong.
  manifesto["arquivos"]["art/x/maior@2x.webp"]["bytes"] = 6;
  listar("art/x/maiusculo@2x.webp", "12345");
  auto& sha = manifesto["arquivos"]["art/x/maiusculo@2x.webp"]["sha256"];
  // The same digest in capitals is refused: the comparison is exact.
  sha = QString::fromStdString(sha.get<std::string>()).toUpper().toStdString();
  listar("art/x/negativo@2x.webp", "12345");
  manifesto["arquivos"]["art/x/negativo@2x.webp"]["bytes"] = -5;
  listar("art/x/enorme@2x.webp", "12345");
  // The largest unsigned 64-bit value, which turns into -1 when read as a signed one.
  manifesto["arquivos"]["art/x/enorme@2x.webp"]["bytes"] = std::uint64_t(-1);
  listar("art/x/real@2x.webp", "12345");
  // Equal to 5 in value, but saved as "5.0" and so read back as a floating number, which is
  // refused.
  manifesto["arquivos"]["art/x/real@2x.webp"]["bytes"] = 5.0;
  listar("art/x/nao_objeto@2x.webp", "12345");
  manifesto["arquivos"]["art/x/nao_objeto@2x.webp"] = "x";
  const auto r = validar();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r.begin()->first, QStringLiteral("assets/art/x/certo.webp"));
}

}  // namespace
