// The package network and the suspension of content work around a match.
#include "src/pacotes/conteudo_vorane.hpp"
#include "src/pacotes/erros.hpp"

#include "apoio/tarefas.hpp"
#include "pacotes_ambiente.hpp"

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using pacotes_teste::Arquivo;
using pacotes_teste::arquivos;
using pacotes_teste::sha256;
using Fase = FaseDoConteudo;
using AmbPacotesRede = pacotes_teste::Ambiente<ConteudoVorane>;

// A manager with one more operation: content work that fails after a while.
class ConteudoComFalha : public ConteudoVorane {
public:
  using ConteudoVorane::ConteudoVorane;
  // Runs the failure through `_executar`, as the manager's own work, so that a suspension finds it
  // under way and has to wait for it. The closure is a temporary of the `co_await` expression, so
  // its captures stay valid while that expression is suspended.
  QCoro::Task<> falharDepois(std::chrono::milliseconds espera) {
    co_await _executar([this, espera]() -> QCoro::Task<> {
      co_await _relogio.esperar(espera);
      throw ErroDePacotes(QStringLiteral("falha de teste"));
    });
  }
};

// Starts with every file of `lista` on disk.
void completo(AmbPacotesRede& a, const std::vector<Arquivo>& lista) {
  a.publicar("v1", lista, "\"v1\"");
  a.iniciar();
  // Without an argument `procurar` goes on to download what is missing, so no call to `baixar` is
  // needed. Tests that want only the manifest pass false.
  executar(a.conteudo->procurar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
}

// Suspensions are counted. The second half takes the count from 1 to 2, then down to 1, where the
// network is still suspended, and then to 0, where clients can be created again.
TEST(PacotesRede, SuspensaFechaOsClientesERecusaNovos) {
  apoio::ServidorFalso servidor;
  servidor.responder("GET", QStringLiteral("/lento"), Resposta::vazia(200).segura(QStringLiteral("lento")));
  RedePacotes rede;
  auto cliente = rede.criarHttp();
  QNetworkReply* r = cliente->abrirGet(QUrl(servidor.base() + QStringLiteral("/lento")), {});
  // The reply is held back by the server, so the request is certainly in flight when the network
  // is suspended.
  ASSERT_TRUE(servidor.esperarSegurados(1, QStringLiteral("lento")));
  EXPECT_EQ(rede.abertos(), 1u);

  rede.suspender();
  // No event loop runs between the suspension and this check, so the reply must already be
  // finished when `suspender` returns.
  EXPECT_TRUE(r->isFinished());  // the running request failed at once
  EXPECT_TRUE(falhaDeTransporte(*r));
  EXPECT_EQ(rede.abertos(), 0u);
  try {
    rede.criarHttp();
    ADD_FAILURE() << "criou um cliente durante a partida";
  } catch (const ErroDeConexao& e) {
    EXPECT_EQ(e.mensagem(), QStringLiteral("Pacotes suspensos durante a partida"));
  }

  rede.suspender();
  rede.liberar();
  EXPECT_TRUE(rede.suspensa());
  rede.liberar();
  rede.liberar();  // never below 0
  EXPECT_EQ(rede.suspensoes(), 0);
  auto depois = rede.criarHttp();
  EXPECT_EQ(rede.abertos(), 1u);
  depois->fechar();
  EXPECT_EQ(rede.abertos(), 0u);
}

TEST(PacotesRede, PartidaComConteudoCompletoFicaPausadoEVoltaAPronto) {
  AmbPacotesRede a;
  const auto lista = arquivos(2, 500);
  completo(a, lista);
  // A manifest check is under way when the match starts.
  a.servidor.http.responderUmaVez("GET", QStringLiteral("/pacotes/manifesto"), Resposta::vazia(304).segura(QStringLiteral("m")));
  auto verificacao = a.conteudo->procurar();
  ASSERT_TRUE(a.servidor.http.esperarSegurados(1, QStringLiteral("m")));

  // The server still holds the 304, so the suspension can only complete by cutting the check off,
  // not by waiting for its answer.
  executar(a.conteudo->suspenderParaPartida());
  EXPECT_TRUE(a.conteudo->suspensoPelaPartida());
  EXPECT_EQ(a.conteudo->rede().abertos(), 0u);
  EXPECT_EQ(a.conteudo->fase(), Fase::pausado);
  // A pause caused by a match has the same phase as one asked for by the player. This flag tells
  // them apart and decides whether the release resumes the work.
  EXPECT_FALSE(a.conteudo->pausaDoUsuario());
  // While suspended, checks and downloads are not started at all.
  const size_t pedidos = a.servidor.http.pedidos().size();
  executar(a.conteudo->procurar());
  executar(a.conteudo->baixar());
  // Gives a stray request time to reach the server before the count is compared.
  apoio::girar(30ms);
  EXPECT_EQ(a.servidor.http.pedidos().size(), pedidos);
  EXPECT_EQ(a.conteudo->fase(), Fase::pausado);

  executar(a.conteudo->liberarAposPartida());
  EXPECT_FALSE(a.conteudo->suspensoPelaPartida());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
}

// The blob arrives slowly so that the match can interrupt it halfway. The bytes already received
// must stay in the `.parte` file and be used by the next request.
TEST(PacotesRede, PartidaDuranteODownloadGuardaAParteERetomaDepois) {
  AmbPacotesRede a;
  const auto lista = arquivos(1, 150);
  const QString sha = sha256(lista[0].dados);
  a.publicar("v1", lista, "\"v1\"");
  a.servidor.http.responderUmaVez("GET", QStringLiteral("/pacotes/blobs/") + sha,
                                  Resposta::texto(200, lista[0].dados, "application/octet-stream").gotejando(3ms));
  a.iniciar();
  auto download = a.conteudo->procurar();
  const QString parte = a.pastaBlobs() + u'/' + sha + QStringLiteral(".parte");
  // `QFileInfo` reports size 0 for a file that does not exist, so this also waits for the part
  // file to be created.
  ASSERT_TRUE(esperarAte([&] { return QFileInfo(parte).size() >= 10; }));

  executar(a.conteudo->suspenderParaPartida());
  EXPECT_EQ(a.conteudo->fase(), Fase::pausado);
  EXPECT_FALSE(a.conteudo->ocupado());
  // The size is read only after the suspension has ended the download, so it no longer changes and
  // can be compared with the later range request.
  const qint64 guardado = QFileInfo(parte).size();
  EXPECT_GE(guardado, 10);
  EXPECT_LT(guardado, 150);

  executar(a.conteudo->liberarAposPartida());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  const auto pedidos = a.servidor.pedidosDeBlob(sha);
  ASSERT_EQ(pedidos.size(), 2u);
  // If 40 bytes were kept, the second request asks for `bytes=40-` and the server sends the other
  // 110. The comparison of the whole blob below shows that the two pieces were joined correctly.
  EXPECT_EQ(pedidos[1].cabecalho("range"), "bytes=" + QByteArray::number(guardado) + '-');
  EXPECT_EQ(a.blobNoDisco(sha), lista[0].dados);
}

// The player's pause and the suspension for a match are independent, and downloading needs both to
// be gone. In the first block the release leaves the player's pause standing; in the second,
// resuming clears the pause but work starts only at the release.
TEST(PacotesRede, PausaDoJogadorSobreviveAPartidaERetomarDuranteElaEsperaALiberacao) {
  const auto lista = arquivos(1, 200);
  {
    SCOPED_TRACE("pausado antes da partida");
    AmbPacotesRede a;
    a.publicar("v1", lista, "\"v1\"");
    a.iniciar();
    executar(a.conteudo->procurar(false));
    a.conteudo->pausar();
    EXPECT_TRUE(a.conteudo->pausaDoUsuario());
    executar(a.conteudo->suspenderParaPartida());
    executar(a.conteudo->liberarAposPartida());
    apoio::girar(30ms);
    EXPECT_EQ(a.conteudo->fase(), Fase::pausado);
    // No session request means that no download was begun, neither by the check with false nor by
    // the release.
    EXPECT_TRUE(a.servidor.pedidosDeSessao().empty());
    executar(a.conteudo->retomar());
    ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  }
  {
    SCOPED_TRACE("retomar durante a partida");
    AmbPacotesRede a;
    a.publicar("v1", lista, "\"v1\"");
    a.iniciar();
    executar(a.conteudo->procurar(false));
    a.conteudo->pausar();
    executar(a.conteudo->suspenderParaPartida());
    executar(a.conteudo->retomar());
    EXPECT_FALSE(a.conteudo->pausaDoUsuario());
    apoio::girar(30ms);
    EXPECT_TRUE(a.servidor.pedidosDeSessao().empty());
    executar(a.conteudo->liberarAposPartida());
    ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  }
}

TEST(PacotesRede, SuspensoesAninhadasPrecisamDasDuasLiberacoes) {
  AmbPacotesRede a;
  const auto lista = arquivos(1, 200);
  a.publicar("v1", lista, "\"v1\"");
  a.iniciar();
  executar(a.conteudo->procurar(false));
  executar(a.conteudo->suspenderParaPartida());
  executar(a.conteudo->suspenderParaPartida());
  executar(a.conteudo->liberarAposPartida());
  EXPECT_TRUE(a.conteudo->suspensoPelaPartida());
  apoio::girar(30ms);
  // One of the two holds remains, so the first release must not start the download.
  EXPECT_TRUE(a.servidor.pedidosDeSessao().empty());
  executar(a.conteudo->liberarAposPartida());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  // A release without a suspension does nothing.
  executar(a.conteudo->liberarAposPartida());
  EXPECT_EQ(a.conteudo->rede().suspensoes(), 0);
}

// The match begins before any manifest is known, so the release has no download to resume and must
// start with a check. The single manifest request shows that the check is made once.
TEST(PacotesRede, SemManifestoALiberacaoProcuraUm) {
  AmbPacotesRede a;
  const auto lista = arquivos(1, 200);
  a.publicar("v1", lista, "\"v1\"");
  a.iniciar();
  EXPECT_FALSE(a.conteudo->atual());
  executar(a.conteudo->suspenderParaPartida());
  executar(a.conteudo->liberarAposPartida());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  EXPECT_EQ(a.servidor.pedidosDeManifesto().size(), 1u);
  EXPECT_EQ(a.blobNoDisco(sha256(lista[0].dados)), lista[0].dados);
}

TEST(PacotesRede, FalhaAoSuspenderNaoImpedeAPartida) {
  AmbPacotesRede a;
  // The manager is replaced before `completo` starts it. This also makes the `static_cast` below
  // valid.
  a.conteudo = std::make_unique<ConteudoComFalha>(a.relogio);
  const auto lista = arquivos(1, 200);
  completo(a, lista);
  auto& conteudo = static_cast<ConteudoComFalha&>(*a.conteudo);

  // The suspension waits for the work under way, which fails: the failure reaches the caller.
  {
    auto falha = conteudo.falharDepois(2s);
    EXPECT_THROW(executar(conteudo.suspenderParaPartida()), ErroDePacotes);
    // The release is still called after the failed suspension, because the manager must return to
    // ready before the next part.
    executar(conteudo.liberarAposPartida());
  }
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));

  // Around a match, that failure is only logged: the match opens and the hold is released once.
  auto falha = conteudo.falharDepois(2s);
  bool abriu = false;
  bool suspensoNaPartida = false;
  executar(conteudo.semDownload([&]() -> QCoro::Task<> {
    abriu = true;
    // Sampled inside the match, because the hold is gone again by the time `semDownload` returns.
    // A true value shows that the hold was in place despite the failure of the work it waited for.
    suspensoNaPartida = conteudo.suspensoPelaPartida();
    co_return;
  }));
  EXPECT_TRUE(abriu);
  EXPECT_TRUE(suspensoNaPartida);
  EXPECT_EQ(conteudo.rede().suspensoes(), 0);
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));

  // A match that fails is released too, and its failure goes on to the caller.
  EXPECT_THROW(executar(conteudo.semDownload([]() -> QCoro::Task<> {
                 // The `co_await` makes the lambda a coroutine, so the exception is delivered
                 // through its task. Without it the lambda would be a plain function that throws
                 // while being called.
                 co_await std::suspend_never{};
                 throw std::runtime_error("a partida falhou");
               })),
               std::runtime_error);
  EXPECT_EQ(conteudo.rede().suspensoes(), 0);
}

TEST(PacotesRede, LimparEBaixarTudoNaoDeixaAPausaDoJogador) {
  AmbPacotesRede a;
  const auto lista = arquivos(2, 300);
  completo(a, lista);
  a.conteudo->pausar();
  // Called while the player's pause is in force: clearing everything and downloading again must
  // lift that pause, or the files would never become ready.
  executar(a.conteudo->limparEBaixarTudo());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  EXPECT_FALSE(a.conteudo->pausaDoUsuario());

  // So a match afterwards resumes by itself: a blob found bad during the match is fetched after it.
  executar(a.conteudo->suspenderParaPartida());
  const QString sha = sha256(lista[0].dados);
  {
    // The inner block closes the file, and so flushes the bad content to disk, before the
    // verification reads it.
    QFile f(a.pastaBlobs() + u'/' + sha);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("estragado");
  }
  // Verification still works during a match, when the network is suspended. It reports the damaged
  // blob, and the replacement has to wait for the release.
  EXPECT_EQ(executar(a.conteudo->verificarArquivos()).ruins, QStringList{sha});
  executar(a.conteudo->liberarAposPartida());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  EXPECT_EQ(a.blobNoDisco(sha), lista[0].dados);
}

}  // namespace
