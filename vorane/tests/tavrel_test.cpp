/*
 * Exercises the assistant's panel inside the game, its attachment picker, the guest's stored
 * capability and the intake address, all over fake plugins and a fake game environment. The
 * opening tests sign someone in, start TavrelVorane::abrir, wait in esperarPainel for the panel to
 * reach the top of the navigator, and check what it was opened with. They close the panel before
 * they run the task from abrir to its end. The picker tests tap the row of the sheet, after which
 * the fake file plugin answers with a prepared path. The capability state is static, so the
 * fixture resets it before and after each test.
 */
#include "src/servicos/tavrel_capacidade.hpp"
#include "tavrel/telas/tavrel_midia.hpp"
#include "tavrel/telas/tavrel_vorane.hpp"

#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/tarefas.hpp"

#include "tavrel/api.hpp"
#include "tavrel/telas/chat.hpp"
#include "tavrel_mp4_teste.hpp"
#include "ui/kit/tavrel.hpp"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace {

using apoio::executar;
using namespace std::chrono_literals;

// The two profiles differ in the "convidado" flag, which decides whether an opening carries a
// capability or an account.
Json convidadoTavrel() { return {{"perfil", {{"id", "g1"}, {"convidado", true}}}}; }
Json jogadorTavrel() { return {{"perfil", {{"id", "p1"}, {"convidado", false}}}}; }

// Keeps a navigator with one plain page, on top of which the panels open, and copies of what each
// panel received. The copies let a test check an opening after its panel is gone.
class TavrelTeste : public ::testing::Test {
protected:
  TavrelTeste() {
    // The reset comes before the install, so a capability loaded by an earlier test cannot answer
    // in place of this test's vault.
    TavrelCapacidade::_redefinir();
    TavrelCapacidade::instalar(*plugins.cofre);
    nav.resize(900, 600);
    nav.show();
    pagina = new QWidget;
    [[maybe_unused]] auto inicio = nav.empurrar(componentes::rota(pagina, {.animar = false}));
  }
  ~TavrelTeste() override {
    TavrelCapacidade::_redefinir();
    fechar();
  }
  // The assistant's panel on top, if any.
  TavrelChat* painel() const { return nav.topo() ? qobject_cast<TavrelChat*>(nav.topo()->conteudo()) : nullptr; }
  // Waits for the panel of a new opening and records what it was opened with.
  bool esperarPainel() {
    // Compares with the last panel seen, so a panel that is still on top from the previous opening
    // is not taken for the new one.
    if (!apoio::esperarAte([&] { return painel() && painel() != ultimo; })) return false;
    ultimo = painel();
    clientes.push_back(ultimo->cliente());
    ambientes.push_back(ultimo->ambiente());
    historicos.push_back(ultimo->historico());
    anexador = ultimo->seletor();
    return true;
  }
  // Closes the panel when it is on top.
  void fechar() {
    // The check keeps the base page from being closed when no panel is on top, so this can be
    // called more than once.
    if (painel()) nav.fechar();
  }
  // Null while no sheet is open, which the tests use to wait for the sheet to come and go.
  LinhaTavrel* linha() const { return nav.findChild<LinhaTavrel*>(); }

  apoio::SemAnimacoes semMovimento;
  apoio::PluginsFalsos plugins;
  apoio::AmbienteJogo amb;
  Navegador nav;
  QWidget* pagina = nullptr;
  std::vector<TavrelApi> clientes;
  std::vector<TavrelAmbiente> ambientes;
  std::vector<bool> historicos;
  TavrelRelatos::Anexar anexador;
  // Clears itself when the panel is deleted, so a new panel that happens to get the same address
  // still counts as new.
  QPointer<TavrelChat> ultimo;
};

TEST_F(TavrelTeste, ConvidadoCriaACapacidadeUmaVezEReusaNaSegunda) {
  amb.logar(convidadoTavrel());
  // The first round opens without history and the second with it, which gives the {false, true}
  // expected below.
  for (int i = 0; i < 2; ++i) {
    auto abertura = TavrelVorane::abrir(pagina, amb.jogo, i == 1);
    ASSERT_TRUE(esperarPainel());
    fechar();
    executar(std::move(abertura));
  }
  ASSERT_TRUE(clientes[0].capacidade);
  // 43 characters of unpadded base64url are what 32 bytes take: 256 bits at 6 per character is
  // 42.7, rounded up.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}$")).match(*clientes[0].capacidade).hasMatch());
  EXPECT_EQ(clientes[1].capacidade, clientes[0].capacidade);
  EXPECT_EQ(plugins.cofre->valor(QString::fromLatin1(TavrelCapacidade::chave)), clientes[0].capacidade);
  // A single write over two openings proves that the second one reused the stored value.
  EXPECT_EQ(plugins.cofre->gravacoes, 1);
  // A guest's opening sends no account.
  EXPECT_FALSE(clientes[0].conta);
  EXPECT_EQ(clientes[0].produto, "vorane");
  EXPECT_EQ(clientes[0].baseIntake, TavrelVorane::baseIntake());
  EXPECT_EQ(historicos, (std::vector<bool>{false, true}));
  EXPECT_EQ(ambientes[0].json(), (Json{{"versao", amb.api.appVersao.toStdString()}, {"plataforma", "windows"}, {"aparelho", "windows"}, {"idioma", "pt"}}));
  EXPECT_FALSE(TavrelVorane::aberto());
}

TEST_F(TavrelTeste, SegundaAberturaEnquantoAbertoNaoFazNada) {
  amb.logar(jogadorTavrel());
  auto primeira = TavrelVorane::abrir(pagina, amb.jogo, false);
  ASSERT_TRUE(esperarPainel());
  executar(TavrelVorane::abrir(pagina, amb.jogo, true));  // returns at once
  EXPECT_EQ(nav.findChildren<TavrelChat*>().size(), 1);
  // The first panel was opened without history and stays so, although the refused second call
  // asked for it.
  EXPECT_FALSE(painel()->historico());
  fechar();
  executar(std::move(primeira));
}

TEST_F(TavrelTeste, JogadorComContaNaoEnviaCapacidade) {
  amb.api.idAparelho = QStringLiteral("dev-1");
  amb.logar(jogadorTavrel(), QStringLiteral("tk-p1"));
  auto abertura = TavrelVorane::abrir(pagina, amb.jogo, false);
  ASSERT_TRUE(esperarPainel());
  // A reference into the vector, valid because no other panel is recorded in this test.
  const TavrelApi& c = clientes[0];
  EXPECT_FALSE(c.capacidade);
  ASSERT_TRUE(c.conta);
  EXPECT_EQ(c.conta->token, "tk-p1");
  EXPECT_EQ(c.conta->base, amb.api.base);
  EXPECT_EQ(c.conta->cabecalhos.at(QStringLiteral("x-device-id")), "dev-1");
  EXPECT_EQ(c.conta->cabecalhos.at(QStringLiteral("x-canal")), "desktop");
  EXPECT_EQ(c.conta->cabecalhos.at(QStringLiteral("x-device-platform")), "windows");
  // Three of the six headers are checked by name above. Adding or removing a header means changing
  // this count.
  EXPECT_EQ(c.conta->cabecalhos.size(), 6u);
  EXPECT_TRUE(c.conta->conferir());
  // With an account the vault is not even read, so no capability is created as a side effect.
  EXPECT_EQ(plugins.cofre->leituras, 0);

  // The token rotates while the chat is open: the guard and the account check fail for good.
  amb.api.definirToken(QStringLiteral("tk-novo"));
  // The same copied client passed the check above, so the answer follows the live token and is not
  // a result stored at opening.
  EXPECT_FALSE(c.sessao->valida());
  EXPECT_FALSE(c.conta->conferir());
  fechar();
  executar(std::move(abertura));
}

TEST_F(TavrelTeste, SairDuranteAEscolhaDaNenhumAnexo) {
  QTemporaryDir pasta;
  const QString foto = pasta.filePath(QStringLiteral("f.png"));
  QImage(8, 8, QImage::Format_RGB32).save(foto, "PNG");
  plugins.arquivos->escolhido = foto;

  amb.logar(jogadorTavrel());
  auto abertura = TavrelVorane::abrir(pagina, amb.jogo, false);
  ASSERT_TRUE(esperarPainel());

  // While the guard holds, the chosen picture comes back as PNG.
  auto escolha = anexador(pagina);
  ASSERT_TRUE(apoio::esperarAte([&] { return linha() != nullptr; }));
  EXPECT_EQ(linha()->titulo(), "Escolher arquivo");
  linha()->tocar();
  const auto anexo = executar(std::move(escolha));
  ASSERT_TRUE(anexo);
  EXPECT_EQ(anexo->mime(), "image/png");
  // The chosen file was "f.png", so the player's own file name is not passed on.
  EXPECT_EQ(anexo->nome(), "foto.png");
  ASSERT_EQ(plugins.arquivos->pedidosArquivo.size(), 1u);
  EXPECT_EQ(plugins.arquivos->pedidosArquivo[0][0].extensoes,
            (QStringList{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"), QStringLiteral("mp4"), QStringLiteral("mov")}));
  // The old sheet must be gone first, or the next wait would find its row and tap that.
  ASSERT_TRUE(apoio::esperarAte([&] { return linha() == nullptr; }));

  // The player signs out while the sheet is open: nothing is attached.
  auto outra = anexador(pagina);
  ASSERT_TRUE(apoio::esperarAte([&] { return linha() != nullptr; }));
  // Signing out happens between the opening of the sheet and the tap, so the session has to be
  // checked again after the tap.
  executar(amb.jogo.sair());
  linha()->tocar();
  EXPECT_EQ(executar(std::move(outra)), std::nullopt);
  // Still one request: the file dialog is not shown at all once the session has ended.
  EXPECT_EQ(plugins.arquivos->pedidosArquivo.size(), 1u);
  fechar();
  executar(std::move(abertura));
}

TEST_F(TavrelTeste, ExtensaoMaiusculaEVideoEFotoGrandeFalhaAntesDeLer) {
  QTemporaryDir pasta;
  // A guard that always holds, so the outcomes below depend on the file alone.
  TavrelSessao guarda([] { return true; });
  struct Caso {
    const char* nome;
    QByteArray conteudo;
    std::optional<QString> mime;
    const char* erro;
  };
  const QByteArray mp4 = mp4::montar(mp4::Filme{});
  QByteArray grande(9 * 1024 * 1024, '\0');
  // The three clips have the same bytes, so the extension decides, in upper or lower case: MOV and
  // mp4 get their own type and webm is refused. The 9 MiB file is no picture either, yet its error
  // differs from that of the broken jpg, so the size is judged before any decoding.
  const Caso casos[] = {
      {"clipe.MOV", mp4, QStringLiteral("video/quicktime"), nullptr},
      {"clipe.mp4", mp4, QStringLiteral("video/mp4"), nullptr},
      {"clipe.webm", mp4, std::nullopt, "video_invalido"},
      {"grande.png", grande, std::nullopt, "anexo_invalido"},
      {"quebrada.jpg", QByteArray("nao e imagem"), std::nullopt, "imagem_invalida"},
  };
  for (const Caso& c : casos) {
    const QString caminho = pasta.filePath(QString::fromLatin1(c.nome));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.conteudo);
    f.close();
    plugins.arquivos->escolhido = caminho;
    auto tarefa = TavrelMidia::escolher(pagina, QStringLiteral("en"), guarda);
    ASSERT_TRUE(apoio::esperarAte([&] { return linha() != nullptr; }));
    EXPECT_EQ(linha()->titulo(), "Choose file");
    linha()->tocar();
    QString codigo;
    std::optional<TavrelAnexo> anexo;
    // A failure can arrive as either of two exception types; both carry a code, and the code is
    // what gets compared.
    try {
      anexo = executar(std::move(tarefa));
    } catch (const TavrelFalha& e) {
      codigo = e.codigo;
    } catch (const ErroFormatoTavrel& e) {
      codigo = e.codigo;
    }
    if (c.erro) {
      EXPECT_EQ(codigo, c.erro) << c.nome;
    } else {
      ASSERT_TRUE(anexo) << c.nome;
      EXPECT_EQ(anexo->mime(), *c.mime) << c.nome;
      EXPECT_EQ(anexo->bytes(), c.conteudo);
      // The name is chosen from the type, so "clipe" does not survive.
      EXPECT_EQ(anexo->nome(), *c.mime == QLatin1String("video/mp4") ? "video.mp4" : "video.mov");
    }
    ASSERT_TRUE(apoio::esperarAte([&] { return linha() == nullptr; }));
  }
  // A dismissed dialog gives none; a platform failure is a bad attachment.
  plugins.arquivos->escolhido.reset();
  // With no path set, the fake dialog acts as if the player had dismissed it, which gives an empty
  // result and not an error.
  auto nada = TavrelMidia::escolher(pagina, QStringLiteral("pt"), guarda);
  ASSERT_TRUE(apoio::esperarAte([&] { return linha() != nullptr; }));
  linha()->tocar();
  EXPECT_EQ(executar(std::move(nada)), std::nullopt);
  plugins.arquivos->falhar = true;
  auto falha = TavrelMidia::escolher(pagina, QStringLiteral("pt"), guarda);
  ASSERT_TRUE(apoio::esperarAte([&] { return linha() != nullptr; }));
  linha()->tocar();
  try {
    executar(std::move(falha));
    ADD_FAILURE() << "sem erro";
  } catch (const TavrelFalha& e) {
    EXPECT_EQ(e.codigo, "anexo_invalido");
  }
}

TEST_F(TavrelTeste, CapacidadeDeFormaErradaFalhaEFicaGuardada) {
  // Plants a value of the wrong shape, far shorter than the 43 characters of a real one.
  executar(plugins.cofre->gravar(QString::fromLatin1(TavrelCapacidade::chave), QStringLiteral("curta")));
  try {
    executar(TavrelCapacidade::carregar());
    ADD_FAILURE() << "sem erro";
  } catch (const ErroFormatoTavrel& e) {
    EXPECT_EQ(e.codigo, "capacidade_invalida");
  }
  // The bad value is neither replaced nor erased by the failed load.
  EXPECT_EQ(plugins.cofre->valor(QString::fromLatin1(TavrelCapacidade::chave)), "curta");

  // A guest's opening then shows the error banner and opens nothing.
  amb.logar(convidadoTavrel());
  // Runs to its end without a panel to close, and the error reaches the player as a banner and not
  // as an exception.
  executar(TavrelVorane::abrir(pagina, amb.jogo, false));
  EXPECT_EQ(painel(), nullptr);
  ASSERT_TRUE(componentes::toastAtual());
  EXPECT_FALSE(TavrelVorane::aberto());
}

TEST_F(TavrelTeste, CargasConcorrentesDaCapacidadeCriamUmaSo) {
  // The delay keeps the first load waiting on the vault when the second one starts; with an
  // instant vault the two might not overlap.
  plugins.cofre->atraso = 20ms;
  auto a = TavrelCapacidade::carregar();
  auto b = TavrelCapacidade::carregar();
  const QString va = executar(std::move(a));
  EXPECT_EQ(executar(std::move(b)), va);
  // Two separate loads would each find the vault empty and write a value of their own.
  EXPECT_EQ(plugins.cofre->gravacoes, 1);
  EXPECT_EQ(va.size(), 43);
  EXPECT_NE(TavrelCapacidade::nova(), TavrelCapacidade::nova());
}

TEST(TavrelEndereco, IntakeSoHttpsOuLoopback) {
  // Plain http is accepted for the local machine only, and a refused address is reported by the
  // return value.
  EXPECT_FALSE(TavrelVorane::sobrescreverBaseIntake(QStringLiteral("http://relatos.exemplo")));
  EXPECT_TRUE(TavrelVorane::sobrescreverBaseIntake(QStringLiteral("http://127.0.0.1:9000")));
  EXPECT_EQ(TavrelVorane::baseIntake(), "http://127.0.0.1:9000");
  // The override is static, so it is cleared here to restore the default and keep it from reaching
  // other tests.
  EXPECT_TRUE(TavrelVorane::sobrescreverBaseIntake(std::nullopt));
  EXPECT_EQ(TavrelVorane::baseIntake(), TavrelVorane::intakePadrao);
}

}  // namespace
