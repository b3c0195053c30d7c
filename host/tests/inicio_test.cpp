// The program's start-up, run as a process: the arguments the app module receives, where the
// module is taken from, and the exit codes. Each case puts a copy of the program in a folder of
// its own with the stand-in module under the app module's name.
#include "inicio.hpp"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Execucao {
  int codigo = -1;
  bool terminou = false;
  std::optional<QJsonObject> registro;  // what the module recorded; none when it never ran
};

class InicioPrograma : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(programa.isValid() && trabalho.isValid() && bibliotecas.isValid());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORANE_PROGRAMA), caminhoPrograma()));
  }

  QString caminhoPrograma() const { return programa.filePath(QStringLiteral("vorane")); }
  QString caminhoModulo() const { return programa.filePath(QStringLiteral(VORANE_MODULO_APP)); }
  static void porModulo(const QString& destino) { ASSERT_TRUE(QFile::copy(QStringLiteral(VORANE_MODULO_TESTE), destino)); }

  Execucao executar(const QStringList& argumentos, const QString& modo = QStringLiteral("sair")) {
    const QString saida = trabalho.filePath(QStringLiteral("registro.json"));
    QFile::remove(saida);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("VORANE_TESTE_SAIDA"), saida);
    env.insert(QStringLiteral("VORANE_TESTE_MODO"), modo);
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), bibliotecas.path());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(trabalho.path());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(caminhoPrograma(), argumentos);
    Execucao e;
    e.terminou = p.waitForFinished(60000);
    if (!e.terminou) p.kill();
    e.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    QFile f(saida);
    if (f.open(QIODevice::ReadOnly)) e.registro = QJsonDocument::fromJson(f.readAll()).object();
    return e;
  }

  QTemporaryDir programa;     // the program's own folder
  QTemporaryDir trabalho;     // the working folder
  QTemporaryDir bibliotecas;  // on LD_LIBRARY_PATH
};

QStringList textos(const QJsonValue& v) {
  QStringList r;
  for (const auto& x : v.toArray()) r << x.toString();
  return r;
}

TEST_F(InicioPrograma, ArgumentosChegamAoAppSemMudanca) {
  porModulo(caminhoModulo());
  const QString longo(40000, QLatin1Char('a'));
  const std::vector<std::pair<QStringList, QStringList>> casos = {
      {{QStringLiteral("--servidor=local"), QStringLiteral("com espaço")},
       {QStringLiteral("--servidor=local"), QStringLiteral("com espaço")}},
      {{}, {}},
      {{longo}, {longo.left(32767)}},
      // Qt's own switches are the app's arguments too; the program takes none of them.
      {{QStringLiteral("-platform"), QStringLiteral("nenhuma"), QStringLiteral("-style"), QStringLiteral("x")},
       {QStringLiteral("-platform"), QStringLiteral("nenhuma"), QStringLiteral("-style"), QStringLiteral("x")}},
  };
  for (const auto& [dados, esperados] : casos) {
    const Execucao e = executar(dados);
    ASSERT_TRUE(e.terminou);
    EXPECT_EQ(e.codigo, 0);
    ASSERT_TRUE(e.registro) << dados.join(QLatin1Char(' ')).left(80).toStdString();
    EXPECT_EQ(textos((*e.registro)["argumentos"]), esperados);
  }
}

TEST_F(InicioPrograma, JanelaEPluginsProntosAntesDaEntrada) {
  porModulo(caminhoModulo());
  const Execucao e = executar({});
  ASSERT_TRUE(e.registro);
  const QJsonObject& r = *e.registro;
  EXPECT_EQ(textos(r["plugins"]),
            (QStringList{"audio", "conectividade", "arquivos", "nucleo", "cofre", "controle", "tela", "compartilhar",
                         "url", "janela"}));
  EXPECT_TRUE(r["janela"].toBool());
  // The program's own version, not the match engine's.
  EXPECT_EQ(r["versao"].toString(), QStringLiteral(VORANE_VERSAO_APP));
  EXPECT_EQ(r["titulo"].toString(), QStringLiteral("Vorane: Zelvância"));
  // The program's icon, at its six sizes, on the window and as every window's default.
  QList<int> lados;
  for (const auto& l : r["icone"].toArray()) lados << l.toInt();
  EXPECT_EQ(lados, (QList<int>{16, 24, 32, 48, 64, 256}));
  EXPECT_TRUE(r["iconeDoApp"].toBool());
  EXPECT_FALSE(r["visivelNaEntrada"].toBool());
  EXPECT_TRUE(r["visivelAposQuadro"].toBool());
  const QJsonObject g = r["geometria"].toObject();
  EXPECT_EQ(g["x"].toInt(), 10);
  EXPECT_EQ(g["y"].toInt(), 10);
  EXPECT_EQ(g["largura"].toInt(), 1280);
  EXPECT_EQ(g["altura"].toInt(), 720);
}

TEST_F(InicioPrograma, ModuloSoDaPastaDoPrograma) {
  porModulo(caminhoModulo());
  // Modules of the same name in the working folder and on the library path are never taken.
  porModulo(QDir(trabalho.path()).filePath(QStringLiteral(VORANE_MODULO_APP)));
  porModulo(QDir(bibliotecas.path()).filePath(QStringLiteral(VORANE_MODULO_APP)));
  const Execucao e = executar({});
  ASSERT_TRUE(e.registro);
  EXPECT_EQ(QFileInfo((*e.registro)["modulo"].toString()).canonicalFilePath(), QFileInfo(caminhoModulo()).canonicalFilePath());
}

TEST_F(InicioPrograma, SemModuloNaPastaDoProgramaSaiComUm) {
  porModulo(QDir(trabalho.path()).filePath(QStringLiteral(VORANE_MODULO_APP)));
  porModulo(QDir(bibliotecas.path()).filePath(QStringLiteral(VORANE_MODULO_APP)));
  const Execucao e = executar({});
  ASSERT_TRUE(e.terminou);
  EXPECT_EQ(e.codigo, 1);
  EXPECT_FALSE(e.registro);
}

TEST_F(InicioPrograma, ModuloInvalidoOuEntradaQueFalhaSaiComUm) {
  // A file that is no library.
  {
    QFile f(caminhoModulo());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é uma biblioteca");
  }
  Execucao e = executar({});
  EXPECT_EQ(e.codigo, 1);
  EXPECT_FALSE(e.registro);

  QFile::remove(caminhoModulo());
  porModulo(caminhoModulo());
  e = executar({}, QStringLiteral("falhar"));
  EXPECT_EQ(e.codigo, 1);
  EXPECT_FALSE(e.registro);
}

// The conversion rules of one argument.
TEST(ArgumentosDoPrograma, CorteEValidacao) {
  const QString par = QString::fromUtf16(u"\U0001F600");  // one character, two UTF-16 units
  struct Caso {
    QByteArray bytes;
    QString esperado;
  };
  const std::vector<Caso> casos = {
      {"simples", QStringLiteral("simples")},
      {"com espaço", QStringLiteral("com espaço")},
      {QString(40000, QChar(0xE9)).toUtf8(), QString(32767, QChar(0xE9))},  // 2 bytes each in UTF-8
      // The cut falls inside a surrogate pair: not valid UTF-16 any more, so empty.
      {(QString(32766, QLatin1Char('a')) + par).toUtf8(), QString()},
      {(QString(32765, QLatin1Char('a')) + par).toUtf8(), QString(32765, QLatin1Char('a')) + par},
      {QByteArray("a\xff" "b"), QString()},  // not UTF-8
      {QByteArray(), QString()},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(host::argumentoDeBytes(c.bytes), c.esperado) << c.bytes.left(40).toStdString();
  }
  EXPECT_EQ(host::argumentoValido(QString(QChar(0xD800))), QString());  // a lone surrogate
}

}  // namespace
