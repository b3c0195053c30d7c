// Art paths: the specific image when present, the general one otherwise, and ids that never
// become part of a path.
#include "src/arte/arte.hpp"

#include "apoio/tarefas.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A packaged root with the given files and a set of downloaded paths, restored afterwards.
struct CenaArteCaminhos {
  QTemporaryDir raiz;
  // The hook looks here on each call, so a test can insert a path to imitate a download that
  // finishes later.
  QSet<QString> baixados;

  explicit CenaArteCaminhos(std::initializer_list<const char*> embutidos) {
    for (const char* c : embutidos) {
      const QString caminho = raiz.filePath(QString::fromLatin1(c));
      // Drops the file name and creates the folders above it, since opening a file for writing
      // does not create its directory.
      QDir().mkpath(caminho.section(u'/', 0, -2));
      QFile f(caminho);
      // Opening is enough to create an empty file; these tests ask only whether a path exists and
      // never decode it.
      f.open(QIODevice::WriteOnly);
    }
    // The lookup is static, so a list read by an earlier test has to be dropped first.
    Arte::_esquecer();
    // The hook holds the address of this object, so the scene must stay where it was built until
    // its destructor replaces the hook.
    Arte::baixado = [this](const QString& c) { return baixados.contains(c); };
  }
  // Kept apart from the constructor so that a test can look at the state before the packaged list
  // is read.
  void carregar() { apoio::executar(Arte::carregar(raiz.path())); }
  ~CenaArteCaminhos() {
    Arte::_esquecer();
    Arte::baixado = [](const QString&) { return false; };
  }
};

TEST(ArteCaminhos, RetratoDaSkinSoQuandoExiste) {
  CenaArteCaminhos c({"assets/art/skins/aegis_neon/retrato.webp"});
  const QString doHeroi = QStringLiteral("assets/art/herois/aegis/retrato.webp");
  // Before the packaged list is read, only downloaded files count.
  EXPECT_FALSE(Arte::existe(QStringLiteral("assets/art/skins/aegis_neon/retrato.webp")));
  // The skin's file is already on disk, but the list has not been read, so the hero's portrait is
  // still the answer.
  EXPECT_EQ(Arte::retrato(QStringLiteral("aegis"), QStringLiteral("aegis_neon")), doHeroi);
  c.carregar();
  EXPECT_EQ(Arte::retrato(QStringLiteral("aegis"), QStringLiteral("aegis_neon")),
            QStringLiteral("assets/art/skins/aegis_neon/retrato.webp"));
  // No skin, an empty id, the classic skin and a skin without files all lead to the hero's own
  // portrait.
  for (const std::optional<QString>& skin : {std::optional<QString>{}, std::optional<QString>{QString{}},
                                              std::optional<QString>{QStringLiteral("aegis_classica")},
                                              std::optional<QString>{QStringLiteral("aegis_ouro")}})
    EXPECT_EQ(Arte::retrato(QStringLiteral("aegis"), skin), doHeroi);
  // Downloaded later: now the skin's own portrait.
  c.baixados.insert(QStringLiteral("assets/art/skins/aegis_ouro/icone.webp"));
  EXPECT_EQ(Arte::icone(QStringLiteral("aegis"), QStringLiteral("aegis_ouro")),
            QStringLiteral("assets/art/skins/aegis_ouro/icone.webp"));
  // Only icone.webp of this skin was added, yet its splash path is returned. A path from here is
  // therefore no proof that the file exists.
  EXPECT_EQ(Arte::splashHeroi(QStringLiteral("aegis"), QStringLiteral("aegis_ouro")),
            QStringLiteral("assets/art/skins/aegis_ouro/splash.webp"));
  EXPECT_EQ(Arte::splashHeroi(QStringLiteral("aegis"), QStringLiteral("aegis_classica")),
            QStringLiteral("assets/art/herois/aegis/splash.webp"));
  // The classic skin has no folder of its own and resolves to the hero's.
  EXPECT_EQ(Arte::retratoSkin(QStringLiteral("aegis_classica"), QStringLiteral("aegis")), doHeroi);
  EXPECT_EQ(Arte::retratoSkin(QStringLiteral("aegis_ouro"), QStringLiteral("aegis")),
            QStringLiteral("assets/art/skins/aegis_ouro/retrato.webp"));
}

TEST(ArteCaminhos, ArenasFundosELogos) {
  CenaArteCaminhos c({"assets/art/arenas/ponte/chao.webp", "assets/art/logo_vorane.png", "assets/art/telas/key_art.webp"});
  c.carregar();
  // Both ids share the art of ponte, whose chao.webp is packaged. For vale there is no such file,
  // so the answer is fundo.webp, which is returned without being packaged either.
  EXPECT_EQ(Arte::arena(QStringLiteral("ponte_caos")), QStringLiteral("assets/art/arenas/ponte/chao.webp"));
  EXPECT_EQ(Arte::arena(QStringLiteral("ponte_caos")), Arte::arena(QStringLiteral("ponte")));
  EXPECT_EQ(Arte::arena(QStringLiteral("vale")), QStringLiteral("assets/art/arenas/vale/fundo.webp"));
  EXPECT_EQ(Arte::fundoLobby(), QStringLiteral("assets/art/arenas/vale/fundo.webp"));
  EXPECT_EQ(Arte::fundoCarregamento(), QStringLiteral("assets/art/telas/key_art.webp"));
  EXPECT_EQ(Arte::logoDe(QStringLiteral("ja")), QStringLiteral("assets/art/logo_vorane.png"));
  // Until this insertion the Japanese logo falls back to the general one; afterwards only that
  // language changes, and "en" keeps the general logo.
  c.baixados.insert(QStringLiteral("assets/art/telas/logo_vorane_ja.png"));
  EXPECT_EQ(Arte::logoDe(QStringLiteral("ja")), QStringLiteral("assets/art/telas/logo_vorane_ja.png"));
  EXPECT_EQ(Arte::logoDe(QStringLiteral("en")), QStringLiteral("assets/art/logo_vorane.png"));
  EXPECT_EQ(Arte::logo(), QStringLiteral("assets/art/logo_vorane.png"));
  EXPECT_EQ(Arte::skill(QStringLiteral("aegis"), QStringLiteral("q")), QStringLiteral("assets/art/skills/aegis_q.png"));
  EXPECT_EQ(Arte::ressonancia(QStringLiteral("fogo")), QStringLiteral("assets/art/ressonancias/fogo.png"));
  EXPECT_EQ(Arte::liga(QStringLiteral("ouro")), QStringLiteral("assets/art/ligas/ouro.png"));
}

TEST(ArteCaminhos, IdsDeForaNuncaSaemDaPastaDeArte) {
  CenaArteCaminhos c({"assets/art/herois/aegis/retrato.webp"});
  c.carregar();
  // One id for each way out of the folder or the id format: parent steps, an absolute path, a
  // backslash, a capital letter, a slash, nothing at all and a dot.
  for (const char* id : {"../../segredo", "/etc/passwd", "a\\b", "Aegis", "a/b", "", "a.b"}) {
    const QString mau = QString::fromLatin1(id);
    // The bad id is also passed as the skin of a valid hero, since both arguments can end up in
    // the path.
    for (const QString& p : {Arte::retrato(mau), Arte::retrato(QStringLiteral("aegis"), mau), Arte::splashHeroi(mau, mau),
                             Arte::retratoSkin(mau, mau), Arte::arena(mau), Arte::item(mau), Arte::moeda(mau),
                             Arte::centelha(mau), Arte::skill(mau, mau)}) {
      EXPECT_TRUE(p.startsWith(QLatin1String("assets/art/"))) << p.toStdString();
      // A double slash would betray an empty id used as a folder name, and "etc" an absolute path
      // that merely lost its slashes.
      EXPECT_FALSE(p.contains(QLatin1String("..")) || p.contains(u'\\') || p.contains(QLatin1String("//")) ||
                   p.contains(QLatin1String("etc")))
          << p.toStdString();
    }
  }
  // A bad skin id falls back to the hero's own portrait.
  EXPECT_EQ(Arte::retrato(QStringLiteral("aegis"), QStringLiteral("../x")), QStringLiteral("assets/art/herois/aegis/retrato.webp"));
}

TEST(ArteCaminhos, CorDoHeroi) {
  // An unknown or malformed id gets the default accent; fromRgba reads the top byte as alpha, so
  // 0xFF makes it opaque.
  EXPECT_EQ(Arte::corHeroi(QStringLiteral("nao_existe")), QColor::fromRgba(0xFF27E8D2));
  EXPECT_EQ(Arte::corHeroi(QStringLiteral("../x")), QColor::fromRgba(0xFF27E8D2));
}

}  // namespace
