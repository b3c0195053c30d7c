// The resources screens over the content manager: the first run through the root (download,
// pause, resume, ready, home), the game-files section repairing a damaged file, the wiring of the
// run's manager, the captions and texts of the downloading screen, its buttons per phase, the
// resources screen's own continuation and the badge's states.
#include "src/telas/abertura/vorane_pacotes.hpp"

#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/temas_mapa.hpp"
#include "src/raiz/vorane_app.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/tarefas.hpp"
#include "pacotes_ambiente.hpp"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using F = FaseDoConteudo;
using pacotes_teste::Arquivo;

// A manager whose phase and counters the test sets (it never starts, so it makes no request).
struct ConteudoFixo final : ConteudoBaixavel {
  using ConteudoBaixavel::ConteudoBaixavel;
  // Replaces the missing files with a single one of the given size, or with none for zero. Like
  // the other setters it sends no signal, so a screen shows the change after the next em().
  void faltar(qint64 bytes) {
    _remotos.clear();
    if (bytes > 0) _remotos.push_back({QStringLiteral("assets/art/x.webp"), Remoto{QString(64, u'a'), bytes}});
  }
  // Sets the phase and announces it, even when the phase is the same as before. Tests call it
  // last, once the counters are ready, so that listeners read a consistent state.
  void em(F fase) {
    _fase = fase;
    emit mudou();
  }
  // nullopt means the server gave no position or no wait, which the texts must tell apart from a
  // number.
  void fila(std::optional<qint64> lugar, std::optional<qint64> espera) {
    _lugarNaFila = lugar;
    _esperaNaFila = espera;
  }
  void bytes(qint64 feitos, qint64 total) {
    _bytesFeitos = feitos;
    _bytesTotal = total;
  }
  void vel(double v) { _velocidade = v; }
  void blobs(int feitos, int total) {
    _blobsFeitos = feitos;
    _blobsTotal = total;
  }
};

// The shared manager is `c` while it lives.
struct Instalado {
  // Must be destroyed before the manager it points to, so it is declared after it. The destructor
  // clears the shared pointer instead of restoring an earlier one, so two of these should not
  // overlap.
  explicit Instalado(ConteudoBaixavel* c) { ConteudoBaixavel::definirInstancia(c); }
  ~Instalado() { ConteudoBaixavel::definirInstancia(nullptr); }
};

QString textoRecursos(const QWidget* w, const char* chave) {
  auto* t = w->findChild<TextoVorane*>(QString::fromLatin1(chave));
  // A missing text comes back as a marker with its key, so a failed comparison names the absent
  // widget instead of crashing on null.
  return t ? t->texto() : QStringLiteral("<sem %1>").arg(QLatin1String(chave));
}
BotaoVorane* botao(const QWidget* w, const char* chave) { return w->findChild<BotaoVorane*>(QString::fromLatin1(chave)); }
// Lists the named buttons in the order findChildren meets them, so comparing with a list checks
// their order as well as their presence. Buttons without a name are left out.
QStringList botoes(const QWidget* w) {
  QStringList nomes;
  for (BotaoVorane* b : w->findChildren<BotaoVorane*>())
    if (!b->objectName().isEmpty()) nomes << b->objectName();
  return nomes;
}

// The order of the members matters: the manager takes the clock by reference, and instalado must
// go before the manager does. The clock runs 1000 times faster, so a wait of 2.5 s lasts 2.5 ms.
struct Fixo : ::testing::Test {
  apoio::SemAnimacoes semAnimacoes;
  apoio::RelogioAcelerado relogio{1000};
  ConteudoFixo c{relogio};
  Instalado instalado{&c};
  Fixo() { c.definirLingua([] { return QStringLiteral("pt"); }); }
};

// ---- Captions and texts of the downloading screen ----

TEST_F(Fixo, LegendasComTamanhosTempoEFila) {
  c.bytes(1'500'000, 4'000'000);
  // The missing amount is set apart from the counters, but agrees with them: 4,000,000 - 1,500,000
  // = 2,500,000. The pending and mobile data captions use it, while the paused one uses the
  // counters.
  c.faltar(2'500'000);
  // The expected sizes come from the same formatter as the caption, so this test fixes the
  // sentence around them and not how a size is written.
  const QString feitos = tamanhoLegivel(1'500'000, QStringLiteral("pt"));
  const QString total = tamanhoLegivel(4'000'000, QStringLiteral("pt"));

  // Slow speed: shown, but no time left.
  c.vel(1000);
  c.em(F::baixando);
  // At 1000 bytes a second the 2,500,000 left would take over 40 minutes; the caption gives the
  // speed and leaves the estimate out.
  EXPECT_EQ(legendaDoConteudo(c), feitos + " de " + total + " · " + tamanhoLegivel(1000, "pt") + "/s");
  // Fast speed: the time left too, in every language.
  c.vel(250'000);
  ASSERT_TRUE(c.segundosRestantes());
  // 2,500,000 bytes at 250,000 a second is about 10 s. The value is read from the manager, so the
  // test does not repeat its arithmetic. No signal is needed either, as the caption is computed
  // anew on each call.
  const qint64 s = *c.segundosRestantes();
  EXPECT_EQ(legendaDoConteudo(c), feitos + " de " + total + " · " + tamanhoLegivel(250'000, "pt") + "/s · faltam " + tempoLegivel(s, "pt"));
  c.definirLingua([] { return QStringLiteral("en"); });
  EXPECT_EQ(legendaDoConteudo(c), tamanhoLegivel(1'500'000, "en") + " of " + tamanhoLegivel(4'000'000, "en") + " · " +
                                      tamanhoLegivel(250'000, "en") + "/s · " + tempoLegivel(s, "en") + " left");
  c.definirLingua([] { return QStringLiteral("ja"); });
  // Japanese changes more than the words: the separators are different and the word for what
  // remains comes before the time instead of after it.
  EXPECT_EQ(legendaDoConteudo(c), tamanhoLegivel(1'500'000, "ja") + " / " + tamanhoLegivel(4'000'000, "ja") + "・" +
                                      tamanhoLegivel(250'000, "ja") + "/s・残り" + tempoLegivel(s, "ja"));

  // The queue: "…" until a position is known, the wait only when given.
  c.definirLingua([] { return QStringLiteral("pt"); });
  c.em(F::naFila);
  // No position was set up to here, which is the state between joining the queue and hearing where
  // one stands.
  EXPECT_EQ(legendaDoConteudo(c), "Muita gente baixando agora. Você está na fila: posição ….");
  c.fila(3, 90);
  c.definirLingua([] { return QStringLiteral("en"); });
  EXPECT_EQ(legendaDoConteudo(c), "Lots of players downloading right now. You are in line: position 3 (≈ " + tempoLegivel(90, "en") + ").");

  c.definirLingua([] { return QStringLiteral("pt"); });
  c.em(F::pausado);
  EXPECT_EQ(legendaDoConteudo(c), "Pausado em " + feitos + " de " + total + ".");
  c.em(F::pendente);
  EXPECT_EQ(legendaDoConteudo(c), "Faltam " + tamanhoLegivel(2'500'000, "pt") + " de recursos.");
  c.em(F::aguardandoWifi);
  EXPECT_EQ(legendaDoConteudo(c), "Você está nos dados móveis (4G/5G). Baixar " + tamanhoLegivel(2'500'000, "pt") + " agora ou esperar o Wi-Fi?");
}

TEST_F(Fixo, TelaBaixandoPercentualContadorEBotoesPorFase) {
  bool continuou = false;
  // The callback stands for leaving the screen. Here it just raises a flag, so the screen stays
  // alive and can be taken through every phase in turn.
  TelaBaixandoRecursos tela(vorane_pacotes::estiloVorane(nullptr), [&] { continuou = true; });
  tela.resize(800, 600);

  // Nothing missing, no run: 100% and no file counter.
  c.em(F::pendente);
  // With no bytes counted and nothing missing there is nothing to divide, and the result must be
  // 100%. Once 100 bytes are missing the same empty counters give 0%.
  EXPECT_EQ(textoRecursos(&tela, "pacotes-percentual"), "100%");
  EXPECT_FALSE(tela.findChild<TextoVorane*>("pacotes-arquivos")->isVisibleTo(&tela));
  c.faltar(100);
  c.em(F::pendente);
  EXPECT_EQ(textoRecursos(&tela, "pacotes-percentual"), "0%");
  EXPECT_EQ(botoes(&tela), QStringList({"pacotes-retomar", "pacotes-jogar"}));

  // 99.6 %: 99 % on screen, 100 % for accessibility; the verified-files counter.
  c.bytes(996, 1000);
  c.blobs(3, 7);
  c.em(F::baixando);
  // The text cuts 99.6 down to 99, so it does not claim 100% while bytes are still to come; the
  // bar's accessible value rounds instead.
  EXPECT_EQ(textoRecursos(&tela, "pacotes-percentual"), "99%");
  EXPECT_EQ(tela.barra()->valorAcessivel(), "100%");
  EXPECT_EQ(textoRecursos(&tela, "pacotes-arquivos"), "3/7 arquivos conferidos");
  EXPECT_EQ(textoRecursos(&tela, "pacotes-titulo"), "Baixando recursos");
  EXPECT_EQ(botoes(&tela), QStringList({"pacotes-pausar", "pacotes-jogar"}));

  // Mobile data: the warning colour, "Baixar agora" first and main, no "Jogar enquanto baixa".
  c.em(F::aguardandoWifi);
  EXPECT_EQ(botoes(&tela), QStringList({"pacotes-baixar-movel", "pacotes-esperar-wifi"}));
  EXPECT_EQ(botao(&tela, "pacotes-baixar-movel")->params().estilo, EstiloBotao::primario);
  EXPECT_EQ(botao(&tela, "pacotes-esperar-wifi")->params().estilo, EstiloBotao::secundario);
  EXPECT_EQ(tela.findChild<TextoVorane*>("pacotes-legenda")->estilo().cor, QColor::fromRgba(0xFFFFC65C));
  // Choosing to wait for Wi-Fi leaves the screen at once through the same callback as the
  // automatic ending. The flag is cleared afterwards so that the last step can prove the automatic
  // one.
  botao(&tela, "pacotes-esperar-wifi")->tocar();
  EXPECT_TRUE(continuou);
  continuou = false;

  c.em(F::semRede);
  EXPECT_EQ(botoes(&tela), QStringList({"pacotes-retomar", "pacotes-jogar"}));
  // The button keeps the key it has in the pending phase and changes its label, so tests and code
  // must not tell the two cases apart by key.
  EXPECT_EQ(botao(&tela, "pacotes-retomar")->params().rotulo, "Tentar agora");
  c.em(F::conferindo);
  EXPECT_EQ(botoes(&tela), QStringList({"pacotes-jogar"}));
  EXPECT_TRUE(tela.barra()->indeterminado() == false);  // a value above 0 is shown as such

  // Ready: no button, and the screen goes on once, 700 ms later.
  c.em(F::pronto);
  EXPECT_TRUE(botoes(&tela).isEmpty());
  EXPECT_EQ(textoRecursos(&tela, "pacotes-legenda"), "Tudo pronto!");
  // No event loop runs between the phase change and this line, so the timer cannot have fired yet,
  // however fast the clock is.
  EXPECT_FALSE(continuou);
  ASSERT_TRUE(esperarAte([&] { return continuou; }));
}

// ---- The resources screen's own continuation ----

TEST_F(Fixo, RecursosNaRaizContinuamDoisSegundosEMeioDepoisDoDownload) {
  c.faltar(100);
  c.em(F::pendente);
  EXPECT_TRUE(vorane_pacotes::precisaTelaDeRecursos());
  int continuacoes = 0;
  // The second argument makes the screen go on by itself. While the phase is pending it must not:
  // 20 ms here are 20 s on the fast clock, far beyond the 2.5 s.
  TelaRecursosVorane tela([&] { ++continuacoes; }, true);
  girar(20ms);
  EXPECT_EQ(continuacoes, 0);

  // A download that stops before the 2.5 s keeps the screen.
  c.em(F::baixando);
  EXPECT_TRUE(tela.esperando());
  c.em(F::pausado);
  // Pausing cancels the countdown and does not merely hide it, which is why the spin below still
  // finds no continuation.
  EXPECT_FALSE(tela.esperando());
  girar(20ms);
  EXPECT_EQ(continuacoes, 0);

  // Waiting in the queue counts as a download under way, so it starts the countdown again from the
  // beginning.
  c.em(F::naFila);
  ASSERT_TRUE(esperarAte([&] { return continuacoes == 1; }));
  // The built-in phase would normally continue at once, so it is the strongest way to show that a
  // second continuation is refused.
  c.em(F::embutido);
  girar(10ms);
  EXPECT_EQ(continuacoes, 1);  // once only
}

TEST_F(Fixo, PerguntaDosRecursosPorFase) {
  c.faltar(100);
  // Bytes are missing in all three phases, yet the answer is no: the phase decides first, and the
  // missing amount matters only in the phases of the next loop.
  for (F f : {F::iniciando, F::embutido, F::pronto}) {
    c.em(f);
    EXPECT_FALSE(vorane_pacotes::precisaTelaDeRecursos()) << static_cast<int>(f);
  }
  for (F f : {F::pendente, F::semRede, F::aguardandoWifi}) {
    c.em(f);
    EXPECT_TRUE(vorane_pacotes::precisaTelaDeRecursos()) << static_cast<int>(f);
  }
  c.faltar(0);
  c.em(F::pendente);
  EXPECT_FALSE(vorane_pacotes::precisaTelaDeRecursos());
}

TEST_F(Fixo, EmbutidoContinuaNaHoraEPaginaSobDemandaFechaSozinhaQuandoPronto) {
  int continuacoes = 0;
  {
    TelaRecursosVorane tela([&] { ++continuacoes; }, true);
    c.em(F::embutido);
    // The continuation runs inside the signal itself, with no timer, so it is already counted
    // here. The inner block then destroys this screen, so it does not react to the phases set
    // below.
    EXPECT_EQ(continuacoes, 1);
  }

  c.em(F::pendente);
  Navegador nav;
  nav.resize(800, 600);
  // Both tasks are kept in variables: base stands for the page below, and pagina is awaited at the
  // end.
  auto base = nav.empurrar(std::make_unique<RotaPagina>(new QWidget, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  auto pagina = vorane_pacotes::abrirBaixandoRecursos(&nav);
  ASSERT_EQ(nav.rotas().size(), 2u);
  auto* tela = qobject_cast<TelaRecursosVorane*>(nav.topo()->conteudo());
  ASSERT_NE(tela, nullptr);
  EXPECT_FALSE(tela->continuarSozinho);
  c.em(F::baixando);
  EXPECT_FALSE(tela->esperando());  // on demand it waits for the player
  c.em(F::pronto);
  // The task ends when the page closes, so running it to completion shows that the ready phase
  // closes the page without a tap.
  executar(std::move(pagina));
  EXPECT_EQ(nav.rotas().size(), 1u);
}

// ---- Badge ----

TEST_F(Fixo, SeloPorFase) {
  struct Caso {
    F fase;
    qint64 falta;
    bool mostra;
    const char* texto;
    QRgb cor;
  };
  // The badge needs both a phase worth showing and something missing, so downloading with 0 bytes
  // left hides it. 50 of 200 bytes gives the 25%. Phases in which the download stands still use
  // the warning colour.
  const Caso casos[] = {
      {F::pendente, 100, false, "", 0},
      {F::semRede, 100, false, "", 0},
      {F::baixando, 0, false, "", 0},
      {F::baixando, 100, true, "Baixando 25%", 0xFF27E8D2},
      {F::naFila, 100, true, "Na fila: …", 0xFF27E8D2},
      {F::aguardandoWifi, 100, true, "Aguardando Wi-Fi", 0xFFFFC65C},
      {F::pausado, 100, true, "Download pausado", 0xFFFFC65C},
  };
  int toques = 0;
  SeloDeRecursos selo([&] { ++toques; });
  selo.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  c.bytes(50, 200);
  for (const Caso& k : casos) {
    c.faltar(k.falta);
    c.em(k.fase);
    EXPECT_EQ(selo.mostrando(), k.mostra) << static_cast<int>(k.fase);
    EXPECT_EQ(selo.texto(), QString::fromUtf8(k.texto));
    if (k.mostra) {
      EXPECT_EQ(selo.cor(), QColor::fromRgba(k.cor));
      // At least 44 high, so that the badge is large enough to tap. When hidden its size is zero
      // and it takes no room in the layout.
      EXPECT_GE(selo.sizeHint().height(), 44);
      EXPECT_EQ(selo.accessibleName(), QString::fromUtf8(k.texto) + ". Toque para ver o download");
    } else {
      EXPECT_EQ(selo.sizeHint(), QSize(0, 0));
    }
  }
  c.fila(4, std::nullopt);
  c.em(F::naFila);
  EXPECT_EQ(selo.texto(), "Na fila: 4");
  // No layout holds the badge here, so it gets its size by hand before the tap.
  selo.resize(selo.sizeHint());
  apoio::tocar(&selo, QPoint(3, 3));
  EXPECT_EQ(toques, 1);
}

// ---- Mobile data ----

TEST(RecursosDadosMoveis, SoMovelSemWifiNemCabo) {
  using T = plataforma::TipoConexao;
  apoio::PluginsFalsos plugins;
  struct Caso {
    std::vector<T> tipos;
    bool falhar;
    bool movel;
  };
  // Mobile data counts only when neither Wi-Fi nor cable is there as well; a VPN on top changes
  // nothing. A failed query answers no, even though the list holds mobile data.
  const Caso casos[] = {
      {{T::movel}, false, true},          {{T::wifi, T::movel}, false, false}, {{T::movel, T::ethernet}, false, false},
      {{T::movel, T::vpn}, false, true},  {{T::nenhuma}, false, false},        {{T::movel}, true, false},
  };
  for (const Caso& k : casos) {
    plugins.conectividade->tipos = k.tipos;
    plugins.conectividade->falhar = k.falhar;
    EXPECT_EQ(executar(vorane_pacotes::emDadosMoveis()), k.movel);
  }
}

// ---- Over the loopback content server ----

struct Servidor : ::testing::Test {
  apoio::SemAnimacoes semAnimacoes;
  // Slow enough that the 2.5 s self-continuation (0.5 s here) never comes before the test's taps.
  pacotes_teste::Ambiente<ConteudoVorane> amb{5};
  // One picture and one data file, enough to tell a damaged file from an intact one in the same
  // set.
  std::vector<Arquivo> arquivos{{QStringLiteral("assets/art/telas/key_art.webp"), pacotes_teste::bytes(3000, 1)},
                                {QStringLiteral("dados/cosmeticos.json"), QByteArray("{\"skins\": []}")}};

  Servidor() {
    // The "7" is the content version, which the game-files section shows later. The manifest and
    // the files must be on the server before a test starts the manager.
    amb.servidor.publicar(amb.chaves.envelope(pacotes_teste::Chaves::corpo("7", arquivos)), "e1");
    amb.servidor.servir(arquivos);
  }
  // Clears the shared pointer before amb destroys the manager, also for tests that set it through
  // the wiring and not through Instalado.
  ~Servidor() override { ConteudoBaixavel::definirInstancia(nullptr); }
};

TEST_F(Servidor, PrimeiraExecucaoNaFilaPausaTerminaEVaiParaOInicio) {
  // The server queues the first session, then lets the download through.
  int sessoes = 0;
  // The usual handler is copied before it is replaced, and the new one holds that copy; calling
  // amb.servidor.sessao from inside would call itself without end.
  auto normal = amb.servidor.sessao;
  amb.servidor.sessao = [&sessoes, normal](const QStringList& shas) {
    if (++sessoes == 1) return Json{{"estado", "fila"}, {"posicao", 3}, {"perguntar_em_s", 30}};
    return normal(shas);
  };
  // An earlier start checked the manifest and found the mandatory files missing.
  amb.iniciar();
  Instalado instalado(amb.conteudo.get());
  // With false it checks the manifest and stops there, leaving the phase pending. The call without
  // an argument in the next test goes on to download.
  executar(amb.conteudo->procurar(false));
  ASSERT_EQ(amb.conteudo->fase(), F::pendente);

  apoio::AmbienteJogo jogoAmb;
  jogoAmb.jogo.carregando = false;
  apoio::RelogioAcelerado relogioRaiz{1};
  VoraneApp raiz(jogoAmb.jogo, {.relogio = &relogioRaiz});
  raiz.resize(1280, 720);
  ASSERT_EQ(raiz.inicio(), VoraneApp::Inicio::recursos);
  // A QPointer, because the root may delete this screen when it moves on; the pointer then reads
  // as null and does not dangle.
  const QPointer<TelaRecursosVorane> tela = qobject_cast<TelaRecursosVorane*>(raiz.telaInicial());
  ASSERT_TRUE(tela);
  EXPECT_FALSE(raiz.selo()->isVisibleTo(&raiz));

  // The screen checks the manifest and asks for a download: queued. The player pauses.
  ASSERT_TRUE(esperarAte([&] { return amb.conteudo->fase() == F::naFila; }));
  EXPECT_EQ(textoRecursos(tela, "pacotes-legenda"), "Muita gente baixando agora. Você está na fila: posição 3.");
  // The countdown is running in the queue, so the pause has to come before it ends. The slower
  // clock of this fixture leaves time for that.
  EXPECT_TRUE(tela->esperando());
  ASSERT_NE(botao(tela, "pacotes-pausar"), nullptr);
  botao(tela, "pacotes-pausar")->tocar();
  ASSERT_TRUE(esperarAte([&] { return amb.conteudo->fase() == F::pausado; }));
  ASSERT_TRUE(tela);
  EXPECT_FALSE(tela->esperando());
  // Nothing was transferred while queued, so the pause is at 0 of the full total.
  EXPECT_EQ(textoRecursos(tela, "pacotes-legenda"), "Pausado em " + tamanhoLegivel(0, "pt") + " de " + tamanhoLegivel(amb.conteudo->bytesTotal(), "pt") + ".");
  EXPECT_EQ(raiz.inicio(), VoraneApp::Inicio::recursos);

  // Resumed: the files arrive, and the root moves on to its home for good.
  ASSERT_TRUE(esperarAte([&] { return botao(tela, "pacotes-retomar") != nullptr; }));
  botao(tela, "pacotes-retomar")->tocar();
  // Resuming opens the second session, which goes through the usual handler, and the root then
  // leaves by itself when the files are in.
  ASSERT_TRUE(esperarAte([&] { return raiz.inicio() == VoraneApp::Inicio::entrada; }));
  EXPECT_EQ(amb.conteudo->fase(), F::pronto);
  for (const Arquivo& a : arquivos) EXPECT_EQ(amb.blobNoDisco(pacotes_teste::sha256(a.dados)), a.dados);
  // A later change in the game makes the root decide again, and it must not fall back to the
  // resources screen.
  emit jogoAmb.jogo.mudou();
  EXPECT_EQ(raiz.inicio(), VoraneApp::Inicio::entrada);
  // Lets the manager finish its work before the server and the folders go away.
  amb.esperarOcioso();
}

TEST_F(Servidor, SecaoVerificaEReparaUmArquivoEstragado) {
  amb.iniciar();
  Instalado instalado(amb.conteudo.get());
  executar(amb.conteudo->procurar());
  ASSERT_TRUE(amb.esperarOcioso());
  ASSERT_EQ(amb.conteudo->fase(), F::pronto);
  const QString sha = pacotes_teste::sha256(arquivos[0].dados);
  {
    // The blob's name is the hash of its content. The damage keeps the length at 3000 and changes
    // the bytes, so a check of the size alone would miss it. The inner block closes the file,
    // which writes it out before the verification reads it.
    QFile f(amb.pastaBlobs() + u'/' + sha);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pacotes_teste::bytes(3000, 9));
  }

  Navegador nav;
  nav.resize(900, 700);
  auto* secao = new SecaoArquivosVorane;
  auto base = nav.empurrar(std::make_unique<RotaPagina>(secao, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  secao->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  EXPECT_EQ(secao->objectName(), "cfg-arquivos");
  // The space used depends on the disk, so only the end of the sentence is fixed.
  EXPECT_TRUE(textoRecursos(secao, "pacotes-espaco").endsWith(" neste aparelho · conteúdo 7."));

  botao(secao, "pacotes-verificar")->tocar();
  ASSERT_TRUE(esperarAte([&] { return secao->secao()->relatorio().has_value(); }));
  EXPECT_EQ(textoRecursos(secao, "pacotes-relatorio"), "1 arquivos ok · 1 com problema");
  EXPECT_EQ(botao(secao, "pacotes-reparar")->params().estilo, EstiloBotao::primario);
  // Verifying is enough to mark the damaged file as missing again, and this is what gives the
  // repair something to download.
  EXPECT_TRUE(amb.conteudo->precisaBaixar());

  // Repair: the progress page opens, the file comes back whole and the page closes by itself.
  botao(secao, "pacotes-reparar")->tocar();
  ASSERT_EQ(nav.rotas().size(), 2u);
  EXPECT_NE(qobject_cast<TelaRecursosVorane*>(nav.topo()->conteudo()), nullptr);
  // The report is dropped as soon as the repair starts, since it describes files that are about to
  // change.
  EXPECT_FALSE(secao->secao()->relatorio().has_value());
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1u; }));
  EXPECT_EQ(amb.conteudo->fase(), F::pronto);
  EXPECT_EQ(amb.blobNoDisco(sha), arquivos[0].dados);
  amb.esperarOcioso();
}

TEST_F(Servidor, LigacaoDoAppComArteCachesEPrimeiraProcura) {
  // These counters are shared by the whole process and earlier tests may have raised them, so the
  // checks compare with the values taken here.
  const int temasAntes = TemasMapa::cargas();
  const int esquecidosAntes = ArtePartida::esquecimentos();
  vorane_pacotes::OpcoesPacotes opcoes;
  opcoes.base = amb.base;
  opcoes.relogio = &amb.relogio;
  const QString suporte = amb.pasta.path();
  // A lambda coroutine reads its captures from the lambda object and not from its own frame, so
  // that object must live until the task ends. Taking the path as a copy avoids depending on amb.
  opcoes.pastaDeSuporte = [suporte]() -> QCoro::Task<QString> { co_return suporte; };
  opcoes.raizEmbutida = amb.embutidos.path();
  executar(vorane_pacotes::ligarPacotes([] { return QStringLiteral("en"); }, [] { return QStringLiteral("2.4.0"); }, opcoes));
  ConteudoVorane* c = vorane_pacotes::conteudo();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(&ConteudoBaixavel::instancia(), c);
  EXPECT_EQ(Arte::mudancas, c);
  EXPECT_EQ(TemasMapa::cargas(), temasAntes + 1);

  // The first check runs on its own and downloads; the content change clears the caches.
  ASSERT_TRUE(esperarAte([&] { return c->fase() == F::pronto; }));
  // The version given as a function above must already be in use in the very first manifest
  // request.
  EXPECT_EQ(amb.servidor.pedidosDeManifesto()[0].cabecalho("x-app-versao"), QByteArray("2.4.0"));
  EXPECT_TRUE(Arte::existe(QStringLiteral("assets/art/telas/key_art.webp")));
  EXPECT_TRUE(Arte::doPacote(QStringLiteral("assets/art/telas/key_art.webp")));
  // The number of content changes in one download is not fixed, so the check asks for at least one
  // clearing and not for an exact count.
  EXPECT_GT(ArtePartida::esquecimentos(), esquecidosAntes);
  EXPECT_EQ(executar(ArtePartida::ler(QStringLiteral("assets/art/telas/key_art.webp"))), arquivos[0].dados);

  // Unwired: the hooks are back to nothing downloaded.
  vorane_pacotes::desligarPacotes();
  EXPECT_EQ(vorane_pacotes::conteudo(), nullptr);
  EXPECT_FALSE(Arte::existe(QStringLiteral("assets/art/telas/key_art.webp")));
  // c is used here as an address to compare and must not be followed after the unwiring.
  EXPECT_NE(&ConteudoBaixavel::instancia(), c);
  girar(50ms);
}

TEST(RecursosFundo, CenaEscolheArteHeroiEDica) {
  QTemporaryDir raiz;
  for (const char* nome : {"carregamento.webp", "key_art.webp", "lobby.webp"}) {
    QDir(raiz.path()).mkpath(QStringLiteral("assets/art/telas"));
    // Opening for writing creates an empty file. That is enough, since the choice looks at which
    // pictures exist and not at what they hold.
    QFile f(raiz.path() + QStringLiteral("/assets/art/telas/") + QLatin1String(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  Arte::_esquecer();
  executar(Arte::carregar(raiz.path()));
  const vorane_pacotes::CenaRecursos c4 = vorane_pacotes::cenaDeRecursos(4);
  // The number wraps over the pictures present. With three, in the order created above, 4 falls on
  // index 1, the key art, and -1 wraps round to the last, the lobby.
  EXPECT_EQ(c4.arte, "assets/art/telas/key_art.webp");
  EXPECT_EQ(c4.heroi, "nyra");
  EXPECT_EQ(c4.dica, "dica_1");
  EXPECT_EQ(vorane_pacotes::cenaDeRecursos(-1).arte, "assets/art/telas/lobby.webp");
  // Drops the index of the temporary folder, so the next check finds no picture and no later test
  // sees paths to files that are gone.
  Arte::_esquecer();
  // Nothing present: the loading background's own fallback.
  EXPECT_EQ(vorane_pacotes::cenaDeRecursos(2).arte, Arte::fundoCarregamento());
}

}  // namespace
