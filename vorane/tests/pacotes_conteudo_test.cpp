// The content manager against the fake content server: manifest check, queue session, parallel
// ranged downloads, verification and repair.
#include "src/pacotes/conteudo_baixavel.hpp"

#include "apoio/tarefas.hpp"
#include "pacotes_ambiente.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using pacotes_teste::Arquivo;
using pacotes_teste::arquivos;
using pacotes_teste::Chaves;
using pacotes_teste::bytes;
using pacotes_teste::sha256;
using Fase = FaseDoConteudo;
using Amb = pacotes_teste::Ambiente<ConteudoBaixavel>;

// Truncates, so that a shorter replacement leaves no tail of the old content. The folder must
// already exist. A failed ASSERT ends this helper, not the test.
void gravarPacotesConteudo(const QString& caminho, const QByteArray& dados) {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(dados);
}

// Every file of `lista` is on disk with its exact bytes.
void conferirNoDisco(Amb& a, const std::vector<Arquivo>& lista) {
  // A missing blob reads as an empty array and so fails the comparison as well.
  for (const Arquivo& f : lista) EXPECT_EQ(a.blobNoDisco(sha256(f.dados)), f.dados) << f.caminho.toStdString();
}

// Start, manifest and the first download

TEST(PacotesConteudo, PrimeiroDownloadPelaSessaoComVersaoETicket) {
  Amb a;
  // Four files of 3000 bytes give the 12000 expected below as bytes done and as space used.
  const auto lista = arquivos(4, 3000);
  a.publicar("v1", lista, "\"e1\"");
  // The request path checked further down still has one "/" before "manifesto", so the manager has
  // to supply the separator itself.
  a.base = a.servidor.http.base() + QStringLiteral("/pacotes");  // no final "/"
  a.iniciar();
  EXPECT_EQ(a.conteudo->fase(), Fase::pronto);  // nothing packaged is missing and no manifest yet
  EXPECT_EQ(a.servidor.http.pedidos().size(), 0u);  // the start makes no request

  executar(a.conteudo->procurar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  conferirNoDisco(a, lista);
  EXPECT_EQ(a.conteudo->atual()->versao(), QStringLiteral("v1"));
  // Once a version is complete it is also kept as the previous one, so both manifests name v1 and
  // both files exist on disk.
  EXPECT_EQ(a.conteudo->anterior()->versao(), QStringLiteral("v1"));
  EXPECT_EQ(a.conteudo->bytesFeitos(), 12000);
  EXPECT_EQ(a.conteudo->blobsFeitos(), 4);
  EXPECT_DOUBLE_EQ(a.conteudo->progresso(), 1.0);
  EXPECT_EQ(a.conteudo->espacoOcupado(), 12000);

  const auto manifestos = a.servidor.pedidosDeManifesto();
  ASSERT_EQ(manifestos.size(), 1u);
  EXPECT_EQ(manifestos[0].caminhoCompleto, QStringLiteral("/vorane/api/v1/pacotes/manifesto"));
  EXPECT_EQ(manifestos[0].cabecalho("x-app-versao"), QByteArray("2.0.5"));
  EXPECT_FALSE(manifestos[0].cabecalho("if-none-match"));
  const auto sessoes = a.servidor.pedidosDeSessao();
  ASSERT_EQ(sessoes.size(), 1u);
  // The first session request has no ticket yet; the server hands one out in its answer.
  EXPECT_FALSE(sessoes[0].json().contains("ticket"));
  // One session asks for all four blobs together.
  EXPECT_EQ(sessoes[0].json()["shas"].size(), 4u);
  EXPECT_EQ(sessoes[0].cabecalho("content-type"), QByteArray("application/json; charset=utf-8"));
  // Blob requests go without the version header.
  EXPECT_FALSE(a.servidor.pedidosDeBlob(sha256(lista[0].dados))[0].cabecalho("x-app-versao"));
  // The session ends once, with its ticket.
  ASSERT_TRUE(esperarAte([&] { return a.servidor.http.pedidosPara("POST", QStringLiteral("/pacotes/sessao/fim")).size() == 1; }));
  EXPECT_EQ(a.servidor.http.pedidosPara("POST", QStringLiteral("/pacotes/sessao/fim"))[0].json()["ticket"], "t1");
  EXPECT_TRUE(QFile::exists(a.pasta.path() + QStringLiteral("/conteudo/manifesto.json")));
  EXPECT_TRUE(QFile::exists(a.pasta.path() + QStringLiteral("/conteudo/anterior.json")));
}

TEST(PacotesConteudo, Resposta304ReusaOManifestoGuardadoEBaixaOQueFalta) {
  Amb a;
  const auto lista = arquivos(3, 500);
  a.publicar("v1", lista, "\"v1\"");
  a.iniciar();
  executar(a.conteudo->procurar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));

  // A new run of the app with one blob gone from the disk.
  const QString falta = sha256(lista[1].dados);
  ASSERT_TRUE(QFile::remove(a.pastaBlobs() + u'/' + falta));
  // The new manager reads the stored manifest and compares it with the disk. It knows that a blob
  // is missing before it makes any request, hence the phase `pendente`.
  a.reiniciar();
  EXPECT_EQ(a.conteudo->fase(), Fase::pendente);
  ASSERT_TRUE(a.conteudo->atual());
  // Empties the request log, so the counts below belong to the second run alone.
  a.servidor.http.limparRegistro();

  executar(a.conteudo->procurar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  const auto manifestos = a.servidor.pedidosDeManifesto();
  ASSERT_EQ(manifestos.size(), 1u);
  // The tag matches, so the server answers 304 without a body. The download must then work from
  // the stored manifest.
  EXPECT_EQ(manifestos[0].cabecalho("if-none-match"), QByteArray("\"v1\""));
  EXPECT_EQ(a.conteudo->atual()->versao(), QStringLiteral("v1"));
  const auto sessoes = a.servidor.pedidosDeSessao();
  ASSERT_EQ(sessoes.size(), 1u);
  // The two blobs still on disk are not asked for again.
  EXPECT_EQ(sessoes[0].json()["shas"], Json::array({falta.toStdString()}));
  conferirNoDisco(a, lista);
}

TEST(PacotesConteudo, MesmaVersaoGuardaANovaEtiqueta) {
  Amb a;
  const auto lista = arquivos(1, 100);
  a.publicar("v1", lista);  // no "etag" header: the client uses "\"v1\""
  a.iniciar();
  executar(a.conteudo->procurar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  const auto textoAntes = a.conteudo->atual()->texto();

  // Same version, newly signed, with a tag of the server's own.
  a.servidor.publicar(a.chaves.envelope(Chaves::corpo("v1", lista)), "\"x7\"");
  executar(a.conteudo->procurar());
  EXPECT_EQ(a.conteudo->atual()->texto(), textoAntes);  // nothing replaced
  // This third request shows which tag was stored. The second sent "v1", which differs from the
  // server's "x7", and got a full answer; the third sends "x7" and gets 304.
  executar(a.conteudo->procurar());
  const auto manifestos = a.servidor.pedidosDeManifesto();
  ASSERT_EQ(manifestos.size(), 3u);
  EXPECT_EQ(manifestos[1].cabecalho("if-none-match"), QByteArray("\"v1\""));
  EXPECT_EQ(manifestos[2].cabecalho("if-none-match"), QByteArray("\"x7\""));
  EXPECT_TRUE(esperarAte([&] { return a.pronto(); }));
}

TEST(PacotesConteudo, ManifestoRecusadoNaoSubstituiNadaETentaDeNovo) {
  Amb a;
  const auto lista = arquivos(1, 100);
  a.servidor.servir(lista);
  Json env = Json::parse(a.chaves.envelope(Chaves::corpo("v1", lista)).toStdString());
  std::string corpo = env["corpo"].get<std::string>();
  // Turns "v1" into "w1" after signing. The JSON stays valid, so the signature is what no longer
  // fits.
  corpo[corpo.find("v1")] = 'w';
  env["corpo"] = corpo;
  a.servidor.publicar(QString::fromStdString(env.dump()), {});
  a.iniciar();

  executar(a.conteudo->procurar());
  // With no manifest accepted, the manager falls back to the packaged content and stores nothing.
  EXPECT_EQ(a.conteudo->fase(), Fase::embutido);
  EXPECT_FALSE(a.conteudo->atual());
  EXPECT_FALSE(QFile::exists(a.pasta.path() + QStringLiteral("/conteudo/manifesto.json")));
  // Retried after 30 s of the clock.
  ASSERT_TRUE(esperarAte([&] { return a.servidor.pedidosDeManifesto().size() == 2; }));

  // With a manifest held, a bad new one keeps it.
  a.publicar("v1", lista);
  // No call to `procurar` here: the scheduled retry picks up the good manifest. `atual` is part of
  // the wait because the phase can be `pronto` with no manifest at all, as just after a start with
  // nothing missing.
  ASSERT_TRUE(esperarAte([&] { return a.pronto() && a.conteudo->atual(); }));
  // Correctly signed, so the path with ".." is the reason for the refusal.
  const std::vector<Arquivo> ruim = {{QStringLiteral("assets/../fora.png"), bytes(10, 9)}};
  a.servidor.publicar(a.chaves.envelope(Chaves::corpo("v2", ruim)), {});
  executar(a.conteudo->procurar());
  // The phase differs from the first refusal, which gave `embutido`, because a manifest is now
  // held. That one stays in use.
  EXPECT_EQ(a.conteudo->fase(), Fase::semRede);
  EXPECT_EQ(a.conteudo->atual()->versao(), QStringLiteral("v1"));
}

TEST(PacotesConteudo, CaminhoAbsolutoDoServidorRecusaOManifesto) {
  Amb a;
  // The signature is valid here too; the leading "/" alone makes the manager refuse the whole
  // manifest, and no session is opened.
  a.publicar("v1", {{QStringLiteral("/etc/x.png"), bytes(10, 1)}});
  a.iniciar();
  executar(a.conteudo->procurar());
  EXPECT_EQ(a.conteudo->fase(), Fase::embutido);
  EXPECT_FALSE(a.conteudo->atual());
  EXPECT_TRUE(a.servidor.pedidosDeSessao().empty());
}

TEST(PacotesConteudo, ManifestoGuardadoAdulteradoEApagadoNoInicio) {
  Amb a;
  const auto lista = arquivos(1, 100);
  a.publicar("v1", lista);
  a.iniciar();
  executar(a.conteudo->procurar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  const QString caminho = a.pasta.path() + QStringLiteral("/conteudo/manifesto.json");
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray texto = f.readAll();
  f.close();
  // Changes a path inside the signed text, so the stored signature no longer matches at the next
  // start.
  texto.replace("f0.webp", "f9.webp");
  gravarPacotesConteudo(caminho, texto);

  a.reiniciar();
  EXPECT_FALSE(a.conteudo->atual());
  EXPECT_FALSE(QFile::exists(caminho));
  // The previous manifest lives in a file of its own and is not affected by the damage to the
  // current one.
  EXPECT_EQ(a.conteudo->anterior()->versao(), QStringLiteral("v1"));
}

TEST(PacotesConteudo, SemManifestoAListaEmbutidaDizOQueFalta) {
  Amb a;
  ASSERT_TRUE(QDir().mkpath(a.embutidos.path() + QStringLiteral("/assets/pacotes")));
  // Both entries below share this digest, so they count as one blob. The size 2048.7 loses its
  // fraction, which gives 2048 bytes missing and not 4096.
  const QString sha = QString(64, u'c');
  gravarPacotesConteudo(a.embutidos.path() + QStringLiteral("/assets/pacotes/remotos.json"),
         QByteArray(R"({"arquivos": {"assets/a.webp": [")") + sha.toLatin1() + R"(", 2048.7], "assets/b.webp": [")" +
             sha.toLatin1() + R"(", 2048]}})");
  a.iniciar();
  EXPECT_EQ(a.conteudo->fase(), Fase::embutido);
  // The packaged list of remote files is enough to say that something is missing, before any
  // manifest has arrived.
  EXPECT_TRUE(a.conteudo->precisaBaixar());
  EXPECT_EQ(a.conteudo->tamanhoQueFalta(), 2048);  // one distinct blob
  EXPECT_DOUBLE_EQ(a.conteudo->progresso(), 0.0);
}

// Workers, ranges and hashes

TEST(PacotesConteudo, DownloadsRepartidosEntreOsTrabalhadores) {
  Amb a;
  const auto lista = arquivos(7, 2000);
  a.publicar("v1", lista);
  a.servidor.conexoes = 3;
  // Holding the answers freezes the run with its workers busy, so the number of parallel downloads
  // can be counted.
  a.servidor.segurarBlobs = true;
  a.iniciar();
  // Not awaited yet: the download advances while the waits below run the event loop.
  auto tarefa = a.conteudo->procurar();
  ASSERT_TRUE(a.servidor.http.esperarSegurados(3, QStringLiteral("blob")));
  // Gives a fourth request the time to arrive, if the limit were not respected.
  apoio::girar(30ms);
  EXPECT_EQ(a.servidor.http.segurados(QStringLiteral("blob")), 3);  // never more than "conexoes"
  EXPECT_EQ(a.conteudo->fase(), Fase::baixando);
  // A verification while the run is under way answers at once with what is missing.
  const RelatorioDeArquivos r = executar(a.conteudo->verificarArquivos());
  // None of the seven answers has been released, so no blob is complete. The check must not change
  // the phase of the running download.
  EXPECT_EQ(r.faltantes, 7);
  EXPECT_EQ(a.conteudo->fase(), Fase::baixando);

  ASSERT_TRUE(a.servidor.http.liberar(QStringLiteral("blob")));
  // The worker that was freed takes the next blob, which brings the count back to three.
  ASSERT_TRUE(esperarAte([&] { return a.servidor.http.segurados(QStringLiteral("blob")) == 3; }));
  // Must come before the release; otherwise the answers to the remaining blobs would be held in
  // turn and the run would not end.
  a.servidor.segurarBlobs = false;
  a.servidor.http.liberarTodos(QStringLiteral("blob"));
  executar(std::move(tarefa));
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  conferirNoDisco(a, lista);
  // Each blob is fetched once: no two workers take the same one.
  for (const Arquivo& f : lista) EXPECT_EQ(a.servidor.pedidosDeBlob(sha256(f.dados)).size(), 1u);
}

TEST(PacotesConteudo, ConexaoDerrubadaRetomaDoPontoCerto) {
  Amb a;
  // The cut answer delivers half of the 65536 bytes, so the second request must ask for
  // "bytes=32768-".
  const auto lista = arquivos(1, 64 * 1024);
  const QString sha = sha256(lista[0].dados);
  a.publicar("v1", lista);
  a.servidor.http.responderUmaVez("GET", QStringLiteral("/pacotes/blobs/") + sha,
                                  Resposta::texto(200, lista[0].dados, "application/octet-stream").cortada());
  a.iniciar();
  executar(a.conteudo->procurar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  const auto pedidos = a.servidor.pedidosDeBlob(sha);
  // Collects the ranges in one line, shown if the number of requests is wrong.
  std::string faixas;
  for (const auto& p : pedidos) faixas += p.cabecalho("range").value_or("-").toStdString() + " ";
  ASSERT_EQ(pedidos.size(), 2u) << faixas;
  EXPECT_FALSE(pedidos[0].cabecalho("range"));
  EXPECT_EQ(pedidos[1].cabecalho("range"), QByteArray("bytes=32768-"));
  conferirNoDisco(a, lista);
  // After the digest has been verified the partial file is gone and the blob has its final name.
  EXPECT_FALSE(a.existe(sha + QStringLiteral(".parte")));
}

TEST(PacotesConteudo, ParteGuardadaComFaixaIgnoradaOuRecusada) {
  struct Caso {
    const char* nome;
    qsizetype parte;                 // bytes of the partial file left on disk
    std::optional<Resposta> resposta; // the first blob answer (none: ranges honoured)
    std::vector<const char*> faixas;  // "range" of each blob request ("" for none)
  };
  const qsizetype tamanho = 5000;
  const QByteArray dados = bytes(tamanho, 42);
  // A stored part leads to a range request. If the server answers 200 with the full body, the part
  // is replaced, not extended. A 416 deletes the part and starts from zero. A part already as
  // large as the blob is not resumed, so its one request has no range.
  const std::vector<Caso> casos = {
      {"faixa respeitada", 1000, std::nullopt, {"bytes=1000-"}},
      {"servidor ignora a faixa", 1000, Resposta::texto(200, dados, "application/octet-stream"), {"bytes=1000-"}},
      {"416 apaga a parte", 1000, Resposta::vazia(416), {"bytes=1000-", ""}},
      {"parte do tamanho do blob", tamanho, std::nullopt, {""}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Amb a;
    const std::vector<Arquivo> lista = {{QStringLiteral("assets/x.bin"), dados}};
    const QString sha = sha256(dados);
    a.publicar("v1", lista);
    // Serves just the first request; the next one reaches the normal route, which honours ranges.
    if (c.resposta) a.servidor.http.responderUmaVez("GET", QStringLiteral("/pacotes/blobs/") + sha, *c.resposta);
    // The part is placed before the start, as if left by an earlier run of the app.
    ASSERT_TRUE(QDir().mkpath(a.pastaBlobs()));
    // The partial file holds the right first bytes, except the one as large as the blob.
    gravarPacotesConteudo(a.pastaBlobs() + u'/' + sha + QStringLiteral(".parte"),
           c.parte == tamanho ? bytes(tamanho, 7) : dados.left(c.parte));
    a.iniciar();
    executar(a.conteudo->procurar());
    ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
    conferirNoDisco(a, lista);
    // Progress ends at 5000 in each case. Counting the stored 1000 bytes and then a full body as
    // well would give 6000.
    EXPECT_EQ(a.conteudo->bytesFeitos(), tamanho);
    const auto pedidos = a.servidor.pedidosDeBlob(sha);
    // Both lists need the same length before they are read by index below.
    ASSERT_EQ(pedidos.size(), c.faixas.size());
    for (size_t i = 0; i < pedidos.size(); ++i)
      EXPECT_EQ(pedidos[i].cabecalho("range").value_or(""), QByteArray(c.faixas[i])) << i;
  }
}

TEST(PacotesConteudo, HashErradoERecusadoEBaixadoDeNovo) {
  Amb a;
  const auto lista = arquivos(2, 4000);
  const QString sha = sha256(lista[0].dados);
  a.publicar("v1", lista);
  // The length is right and the bytes are not, so only the digest can reveal it.
  a.servidor.http.responderUmaVez("GET", QStringLiteral("/pacotes/blobs/") + sha,
                                  Resposta::texto(200, bytes(4000, 77), "application/octet-stream"));
  a.iniciar();
  executar(a.conteudo->procurar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  conferirNoDisco(a, lista);
  const auto pedidos = a.servidor.pedidosDeBlob(sha);
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_FALSE(pedidos[1].cabecalho("range"));  // the bad file was deleted, not resumed
  // Two files of 4000 bytes: the refused 4000 must be taken off the count again.
  EXPECT_EQ(a.conteudo->bytesFeitos(), 8000);
}

TEST(PacotesConteudo, TresCiclosComErroFalhamORunETentaDeNovo) {
  Amb a;
  const auto lista = arquivos(1, 1000);
  const QString sha = sha256(lista[0].dados);
  a.publicar("v1", lista);
  // A permanent answer, unlike `responderUmaVez`, so no attempt can succeed.
  a.servidor.http.responder("GET", QStringLiteral("/pacotes/blobs/") + sha,
                            Resposta::texto(200, bytes(1000, 5), "application/octet-stream"));
  a.iniciar();
  executar(a.conteudo->procurar());
  EXPECT_EQ(a.conteudo->fase(), Fase::semRede);
  EXPECT_EQ(a.servidor.pedidosDeBlob(sha).size(), 9u);  // three attempts in each of three cycles
  EXPECT_EQ(a.servidor.pedidosDeSessao().size(), 3u);
  // Neither the refused content nor a partial file may stay behind, or a later run would start
  // from bad bytes.
  EXPECT_FALSE(a.existe(sha));
  EXPECT_FALSE(a.existe(sha + QStringLiteral(".parte")));
  // The run is tried again 20 s later.
  ASSERT_TRUE(esperarAte([&] { return a.servidor.pedidosDeSessao().size() >= 4; }));
  // Stops the retries, which would go on for as long as the answer is wrong.
  a.conteudo->pausar();
}

TEST(PacotesConteudo, OcupadoESessaoVencidaNaoContamComoErro) {
  Amb a;
  const auto lista = arquivos(1, 1000);
  const QString sha = sha256(lista[0].dados);
  const QString rota = QStringLiteral("/pacotes/blobs/") + sha;
  a.publicar("v1", lista);
  // Four answers of 429, one more than the three attempts a blob has in a cycle. If they counted
  // as errors, the cycle would give up on this blob before the fifth request.
  for (int i = 0; i < 4; ++i) a.servidor.http.responderUmaVez("GET", rota, Resposta::vazia(429));
  a.servidor.http.responderUmaVez("GET", rota, Resposta::vazia(410));
  a.iniciar();
  executar(a.conteudo->procurar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  conferirNoDisco(a, lista);
  // Four times 429, once 410 and then the blob itself: six requests.
  EXPECT_EQ(a.servidor.pedidosDeBlob(sha).size(), 6u);
  // The expired session asks the server again, with the same ticket.
  const auto sessoes = a.servidor.pedidosDeSessao();
  ASSERT_EQ(sessoes.size(), 2u);
  EXPECT_EQ(sessoes[1].json()["ticket"], "t1");
}

TEST(PacotesConteudo, ParadasDoServidorEsgotamOPrazoESaoTentadasDeNovo) {
  struct Caso {
    const char* nome;
    bool naSessao;       // the stall is in the queue session, else in the blob
    Resposta resposta;   // the first answer
  };
  const std::vector<Caso> casos = {
      {"blob sem resposta", false, Resposta::travada()},
      {"corpo do blob parado", false, Resposta::texto(200, bytes(64, 1), "application/octet-stream").gotejando(2s)},
      {"sessao sem resposta", true, Resposta::travada()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Amb a(100.0);  // 25 s to start an answer and 30 s between chunks pass in about 300 ms
    // Small blobs, so that the time passes in the stall and not in the transfer.
    const auto lista = arquivos(1, 64);
    const QString sha = sha256(lista[0].dados);
    a.publicar("v1", lista);
    if (c.naSessao)
      a.servidor.http.responderUmaVez("POST", QStringLiteral("/pacotes/sessao"), c.resposta);
    else
      a.servidor.http.responderUmaVez("GET", QStringLiteral("/pacotes/blobs/") + sha, c.resposta);
    std::vector<Fase> fases;
    a.iniciar();
    // Connected after the start, so the list holds the phases of this run alone.
    QObject::connect(a.conteudo.get(), &ConteudoBaixavel::mudou, [&] { fases.push_back(a.conteudo->fase()); });
    auto tarefa = a.conteudo->procurar();
    // Waits for the phase rather than for the task: when the session stalls, the first run fails
    // and a later retry completes the download.
    ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
    executar(std::move(tarefa));
    EXPECT_EQ(a.blobNoDisco(sha), lista[0].dados);
    // With the stall in the session the blob is fetched once. With the stall in the blob there is
    // the stalled request and the repeated one.
    EXPECT_EQ(a.servidor.pedidosDeBlob(sha).size(), c.naSessao ? 1u : 2u);
    // A stalled session fails the run (retried 20 s later); a stalled blob is one failed attempt.
    EXPECT_EQ(std::count(fases.begin(), fases.end(), Fase::semRede), c.naSessao ? 1 : 0);
  }
}

// The queue session

TEST(PacotesConteudo, FilaDoServidorEsperaOIntervaloPedido) {
  Amb a;
  const auto lista = arquivos(2, 100);
  a.publicar("v1", lista);
  std::vector<qint64> momentos;
  int chamadas = 0;
  // Keeps the default handler, which the replacement calls from the second request on.
  auto normal = a.servidor.sessao;
  a.servidor.sessao = [&](const QStringList& shas) {
    // Times come from the accelerated clock, so the intervals below hold whatever its factor is.
    momentos.push_back(a.relogio.agoraMs());
    if (++chamadas == 1)
      return Json{{"ticket", "t9"}, {"estado", "fila"}, {"posicao", 5.8}, {"espera_s", 40}, {"perguntar_em_s", 2}};
    return normal(shas);
  };
  std::vector<std::pair<Fase, std::optional<qint64>>> vistos;
  a.iniciar();
  // Records phase and place together at each signal, since the place in the queue is gone again at
  // the end of the run.
  QObject::connect(a.conteudo.get(), &ConteudoBaixavel::mudou,
                   [&] { vistos.emplace_back(a.conteudo->fase(), a.conteudo->lugarNaFila()); });
  executar(a.conteudo->procurar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  ASSERT_EQ(momentos.size(), 2u);
  // The first answer asks for 2 seconds in "perguntar_em_s", so the second request may not come
  // before 2000 ms.
  EXPECT_GE(momentos[1] - momentos[0], 2000);
  EXPECT_EQ(a.servidor.pedidosDeSessao()[1].json()["ticket"], "t9");
  const auto naFila = std::find_if(vistos.begin(), vistos.end(), [](const auto& v) { return v.first == Fase::naFila; });
  ASSERT_NE(naFila, vistos.end());
  // The fraction of 5.8 is dropped, not rounded up to 6.
  EXPECT_EQ(naFila->second, 5);
  EXPECT_FALSE(a.conteudo->lugarNaFila());
}

TEST(PacotesConteudo, SessaoQueNaoConcedeNadaEsperaAntesDePerguntarDeNovo) {
  Amb a;
  const auto lista = arquivos(1, 100);
  a.publicar("v1", lista);
  std::vector<qint64> momentos;
  auto normal = a.servidor.sessao;
  a.servidor.sessao = [&](const QStringList& shas) {
    momentos.push_back(a.relogio.agoraMs());
    // An active session with no addresses. Without a wait the manager would ask again at once and
    // flood the server.
    if (momentos.size() == 1) return Json{{"estado", "ativo"}, {"urls", Json::object()}};
    if (momentos.size() == 2) {
      // A blob address in plain http off loopback is refused: nothing granted either.
      Json r = normal(shas);
      r["urls"][shas[0].toStdString()] = "http://exemplo.invalid/blob";
      return r;
    }
    return normal(shas);
  };
  a.iniciar();
  executar(a.conteudo->procurar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  ASSERT_EQ(momentos.size(), 3u);
  // Both unproductive answers lead to the same pause of at least 3 seconds, although neither names
  // an interval.
  EXPECT_GE(momentos[1] - momentos[0], 3000);
  EXPECT_GE(momentos[2] - momentos[1], 3000);
  EXPECT_EQ(a.servidor.pedidosDeBlob(sha256(lista[0].dados)).size(), 1u);
}

TEST(PacotesConteudo, MaisDe4000BlobsPedemVariosCiclos) {
  Amb a;
  // Three more than the 4000 digests that one session request holds.
  const auto lista = arquivos(4003, 16);
  a.publicar("v1", lista);
  auto normal = a.servidor.sessao;
  int chamadas = 0;
  a.servidor.sessao = [&](const QStringList& shas) {
    // A place in the queue with 30 seconds to wait keeps the manager idle after its second
    // request, so the test can pause it there.
    if (++chamadas > 1) return Json{{"estado", "fila"}, {"perguntar_em_s", 30}};
    return normal(shas.mid(0, 3));  // grants the first three only
  };
  a.iniciar();
  auto tarefa = a.conteudo->procurar();
  ASSERT_TRUE(esperarAte([&] { return a.servidor.pedidosDeSessao().size() == 2; }));
  a.conteudo->pausar();
  executar(std::move(tarefa));
  EXPECT_EQ(a.conteudo->fase(), Fase::pausado);
  const auto sessoes = a.servidor.pedidosDeSessao();
  ASSERT_EQ(sessoes[0].json()["shas"].size(), 4000u);
  ASSERT_EQ(sessoes[1].json()["shas"].size(), 4000u);
  // Files 0 to 2 were granted and downloaded, so the second request runs from file 3 to file 4002,
  // again 4000 digests in manifest order.
  EXPECT_EQ(sessoes[1].json()["shas"][0], sha256(lista[3].dados).toStdString());
  EXPECT_EQ(sessoes[1].json()["shas"][3999], sha256(lista[4002].dados).toStdString());
  EXPECT_EQ(a.conteudo->blobsFeitos(), 3);
}

// Verification and repair

TEST(PacotesConteudo, ArquivoCorrompidoEncontradoEReparado) {
  Amb a;
  const auto lista = arquivos(5, 70'000);
  a.publicar("v1", lista);
  a.iniciar();
  executar(a.conteudo->procurar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  const QString ruim = sha256(lista[2].dados);
  // The same size as the good file, so the sizes on disk show nothing and the digest has to be
  // computed.
  gravarPacotesConteudo(a.pastaBlobs() + u'/' + ruim, bytes(70'000, 99));

  const RelatorioDeArquivos r = executar(a.conteudo->verificarArquivos());
  EXPECT_EQ(r.ok, 4);
  EXPECT_EQ(r.ruins, QStringList{ruim});
  EXPECT_EQ(r.faltantes, 0);
  EXPECT_EQ(r.comProblema(), 1);
  // The check itself deletes the bad file, which turns it into a missing one and the phase into
  // `pendente`.
  EXPECT_FALSE(a.existe(ruim));
  EXPECT_EQ(a.conteudo->fase(), Fase::pendente);

  executar(a.conteudo->reparar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  conferirNoDisco(a, lista);
  // A second check proves the repair from the disk and not from the manager's counters.
  const RelatorioDeArquivos depois = executar(a.conteudo->verificarArquivos());
  EXPECT_EQ(depois.ok, 5);
  EXPECT_EQ(depois.comProblema(), 0);
}

TEST(PacotesConteudo, ConferenciaSozinhaNoInicioReparaOQueEstiverRuim) {
  Amb a;
  const auto lista = arquivos(3, 1000);
  a.publicar("v1", lista);
  a.iniciar();
  executar(a.conteudo->procurar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  // Nothing verified yet for this version, and one blob damaged while the app was closed.
  QFile::remove(a.pasta.path() + QStringLiteral("/conteudo/prefs.json"));
  gravarPacotesConteudo(a.pastaBlobs() + u'/' + sha256(lista[0].dados), "estragado");
  // Cleared before the restart, so that the blob request counted next can come from the repair
  // alone.
  a.servidor.http.limparRegistro();

  a.reiniciar();
  // The blob request is part of the condition, so the wait cannot end before the damaged file has
  // been fetched again.
  ASSERT_TRUE(esperarAte([&] { return a.pronto() && a.servidor.pedidosDeBlob(sha256(lista[0].dados)).size() == 1; }));
  conferirNoDisco(a, lista);
  EXPECT_TRUE(a.servidor.pedidosDeManifesto().empty());  // the download needed no new manifest
}

TEST(PacotesConteudo, LimparEBaixarTudoEsvaziaAPastaEAceitaDadosMoveis) {
  Amb a;
  const auto lista = arquivos(3, 1000);
  a.publicar("v1", lista);
  a.iniciar();
  executar(a.conteudo->procurar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  // A file that no manifest names; it shows whether the folder was really emptied.
  gravarPacotesConteudo(a.pastaBlobs() + QStringLiteral("/lixo.txt"), "x");
  a.emDadosMoveis = true;
  // Either the pause or mobile data would hold back an automatic download. This request of the
  // player has to pass both.
  a.conteudo->pausar();

  executar(a.conteudo->limparEBaixarTudo());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  EXPECT_FALSE(a.existe(QStringLiteral("lixo.txt")));
  conferirNoDisco(a, lista);
  // One session for the first download and one for the full repeat.
  EXPECT_EQ(a.servidor.pedidosDeSessao().size(), 2u);
}

TEST(PacotesConteudo, BlobsQueNenhumManifestoPedeSaoApagados) {
  Amb a;
  auto v1 = arquivos(2, 100);
  a.publicar("v1", v1);
  a.iniciar();
  executar(a.conteudo->procurar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));

  // v2 replaces one file. Until it is complete, v1 stays as the previous manifest.
  auto v2 = v1;
  // Same path, new content and therefore a new digest: one blob to fetch, while the other is
  // shared by both versions.
  v2[1].dados = bytes(100, 555);
  a.publicar("v2", v2);
  a.servidor.segurarBlobs = true;
  auto tarefa = a.conteudo->procurar();
  ASSERT_TRUE(a.servidor.http.esperarSegurados(1, QStringLiteral("blob")));
  // The new manifest is in use while its blob is still held, but v1 remains as the previous one
  // because its files are the last complete set.
  EXPECT_EQ(a.conteudo->atual()->versao(), QStringLiteral("v2"));
  EXPECT_EQ(a.conteudo->anterior()->versao(), QStringLiteral("v1"));
  // A v3 arriving while v2 is incomplete leaves the previous manifest as it was.
  a.publicar("v3", v2);
  a.conteudo->pausar();
  // Turned off before the release, so that the later download of this blob is not held as well.
  a.servidor.segurarBlobs = false;
  a.servidor.http.liberarTodos(QStringLiteral("blob"));
  executar(std::move(tarefa));
  // With false the manifest is updated and no download starts, so v3 is current and still
  // incomplete.
  executar(a.conteudo->procurar(false));
  EXPECT_EQ(a.conteudo->atual()->versao(), QStringLiteral("v3"));
  // v2 was replaced without ever being complete, so it must not take the place of v1.
  EXPECT_EQ(a.conteudo->anterior()->versao(), QStringLiteral("v1"));

  executar(a.conteudo->baixar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  // Completing v3 makes it the previous manifest too. From then on no manifest names the old
  // content of the second file, and its blob is deleted.
  EXPECT_EQ(a.conteudo->anterior()->versao(), QStringLiteral("v3"));
  conferirNoDisco(a, v2);
  EXPECT_FALSE(a.existe(sha256(v1[1].dados)));
}

// Pause, resume, mobile data, progress

TEST(PacotesConteudo, PausaDuranteOCorpoGuardaAParteERetomaDali) {
  Amb a;
  const auto lista = arquivos(1, 120);
  const QString sha = sha256(lista[0].dados);
  a.publicar("v1", lista);
  // Sends the 120 bytes in small pieces 3 ms apart, which leaves time to pause in the middle of
  // the body.
  a.servidor.http.responderUmaVez("GET", QStringLiteral("/pacotes/blobs/") + sha,
                                  Resposta::texto(200, lista[0].dados, "application/octet-stream").gotejando(3ms));
  a.iniciar();
  auto tarefa = a.conteudo->procurar();
  const QString parte = a.pastaBlobs() + u'/' + sha + QStringLiteral(".parte");
  // A new QFileInfo at each turn reads the size from the disk again, where a kept one could return
  // a cached value.
  ASSERT_TRUE(esperarAte([&] { return QFileInfo(parte).size() >= 10; }));
  a.conteudo->pausar();
  executar(std::move(tarefa));
  EXPECT_EQ(a.conteudo->fase(), Fase::pausado);
  // Read after the task has ended, when the part no longer grows.
  const qint64 guardado = QFileInfo(parte).size();
  EXPECT_GE(guardado, 10);
  EXPECT_LT(guardado, 120);

  // An automatic download does nothing while paused.
  executar(a.conteudo->baixar({.automatico = true}));
  EXPECT_EQ(a.servidor.pedidosDeBlob(sha).size(), 1u);
  EXPECT_EQ(a.conteudo->fase(), Fase::pausado);

  executar(a.conteudo->retomar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  const auto pedidos = a.servidor.pedidosDeBlob(sha);
  ASSERT_EQ(pedidos.size(), 2u);
  // Resumes at the size on disk: with 15 bytes stored, the range would be "bytes=15-".
  EXPECT_EQ(pedidos[1].cabecalho("range"), "bytes=" + QByteArray::number(guardado) + '-');
  conferirNoDisco(a, lista);
}

TEST(PacotesConteudo, DadosMoveisPedemConsentimento) {
  enum class Como { retomar, aceitarNoBaixar, definirDadosMoveis };
  // Each way to consent gets a fresh environment, since the first consent would otherwise carry
  // over to the next.
  for (Como como : {Como::retomar, Como::aceitarNoBaixar, Como::definirDadosMoveis}) {
    SCOPED_TRACE(static_cast<int>(como));
    Amb a;
    const auto lista = arquivos(1, 100);
    a.publicar("v1", lista);
    a.emDadosMoveis = true;
    a.iniciar();
    executar(a.conteudo->procurar());
    // The manifest is fetched on mobile data; the session and the blobs wait for consent.
    EXPECT_EQ(a.conteudo->fase(), Fase::aguardandoWifi);
    EXPECT_TRUE(a.servidor.pedidosDeSessao().empty());
    switch (como) {
      case Como::retomar: executar(a.conteudo->retomar()); break;
      case Como::aceitarNoBaixar: executar(a.conteudo->baixar({.aceitarDadosMoveis = true})); break;
      case Como::definirDadosMoveis: executar(a.conteudo->definirDadosMoveis(true)); break;
    }
    ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
    if (como == Como::definirDadosMoveis) {
      // The restart shows that this setting was stored on disk and not just kept in memory.
      a.reiniciar();
      EXPECT_TRUE(a.conteudo->dadosMoveisPermitidos());
    }
  }
}

TEST(PacotesConteudo, BaixarDoJogadorLimpaATrava) {
  Amb a;
  const auto lista = arquivos(1, 100);
  a.publicar("v1", lista);
  a.iniciar();
  // Fetches the manifest alone, so there is something to download when the pause is set.
  executar(a.conteudo->procurar(false));
  EXPECT_EQ(a.conteudo->fase(), Fase::pendente);
  a.conteudo->pausar();
  EXPECT_EQ(a.conteudo->fase(), Fase::pausado);
  executar(a.conteudo->procurar());  // its automatic download does nothing
  EXPECT_EQ(a.conteudo->fase(), Fase::pausado);
  EXPECT_TRUE(a.servidor.pedidosDeSessao().empty());
  // A download asked for by the player, without `automatico`, lifts the pause that stopped the
  // automatic one above.
  executar(a.conteudo->baixar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
}

TEST(PacotesConteudo, ProcurarDuranteODownloadNaoFazPedido) {
  Amb a;
  const auto lista = arquivos(1, 100);
  a.publicar("v1", lista);
  a.servidor.segurarBlobs = true;
  a.iniciar();
  auto tarefa = a.conteudo->procurar();
  ASSERT_TRUE(a.servidor.http.esperarSegurados(1, QStringLiteral("blob")));
  // Returns without a second manifest request while blobs are in transfer, so the manifest cannot
  // change under the running download.
  executar(a.conteudo->procurar());
  EXPECT_EQ(a.servidor.pedidosDeManifesto().size(), 1u);
  a.servidor.http.liberarTodos(QStringLiteral("blob"));
  executar(std::move(tarefa));
  EXPECT_EQ(a.conteudo->fase(), Fase::pronto);
}

TEST(PacotesConteudo, ProgressoETempoRestanteAndam) {
  Amb a;
  const auto lista = arquivos(8, 256 * 1024);
  a.publicar("v1", lista);
  // One blob after another, so progress rises in steps that can be compared: eight blobs of 256
  // KiB, 2 MiB in all.
  a.servidor.conexoes = 1;
  a.servidor.atrasoBlobs = 15ms;  // 0.3 s of the clock before each blob
  a.iniciar();
  std::vector<double> progresso;
  std::vector<qint64> restante;
  QObject::connect(a.conteudo.get(), &ConteudoBaixavel::mudou, [&] {
    // Other phases are left out, because their values do not belong to the transfer.
    if (a.conteudo->fase() != Fase::baixando) return;
    progresso.push_back(a.conteudo->progresso());
    // There may be no estimate yet, so the list can be shorter than the one for progress.
    if (const auto s = a.conteudo->segundosRestantes()) restante.push_back(*s);
  });
  executar(a.conteudo->procurar());
  ASSERT_TRUE(esperarAte([&] { return a.pronto(); }));
  EXPECT_DOUBLE_EQ(a.conteudo->progresso(), 1.0);
  EXPECT_EQ(a.conteudo->faltamBytes(), 0);
  ASSERT_GE(progresso.size(), 4u);
  // Progress may stand still but not go back.
  EXPECT_TRUE(std::is_sorted(progresso.begin(), progresso.end()));
  EXPECT_LT(progresso.front(), 0.5);
  EXPECT_GT(progresso.back(), 0.5);
  ASSERT_GE(restante.size(), 2u);
  // Compares the ends alone: the estimate follows the measured speed and may rise for a moment in
  // between.
  EXPECT_GT(restante.front(), restante.back());
  EXPECT_GT(a.conteudo->velocidade(), 0);
}

// Readable forms and values at rest

TEST(PacotesConteudo, FormasLegiveis) {
  struct Tamanho {
    qint64 bytes;
    const char* lingua;
    QString texto;
  };
  // Kilobytes round up: 1023 bytes give 1 KB and 1025 give 2 KB. From 1048576 bytes on the text
  // has one decimal, with a comma in Portuguese and a point in the other languages.
  const std::vector<Tamanho> tamanhos = {
      {0, "en", QStringLiteral("0 KB")},
      {1023, "en", QStringLiteral("1 KB")},
      {1025, "pt", QStringLiteral("2 KB")},
      {1048576, "en", QStringLiteral("1.0 MB")},
      {1048576, "pt", QStringLiteral("1,0 MB")},
      {5 * 1048576 + 524288, "ja", QStringLiteral("5.5 MB")},
      {1073741824, "en", QStringLiteral("1.0 GB")},
      {1073741824LL * 3 / 2, "pt", QStringLiteral("1,5 GB")},
  };
  for (const auto& t : tamanhos) EXPECT_EQ(tamanhoLegivel(t.bytes, QString::fromLatin1(t.lingua)), t.texto) << t.bytes;

  struct Tempo {
    qint64 segundos;
    const char* lingua;
    QString texto;
  };
  // From 60 seconds on minutes are split off, and a rest of zero is left out: 180 gives three
  // minutes with no seconds. The Japanese forms have no spaces.
  const std::vector<Tempo> tempos = {
      {59, "pt", QStringLiteral("59 s")},      {60, "pt", QStringLiteral("1 min")},
      {61, "en", QStringLiteral("1 min 1 s")}, {61, "ja", QStringLiteral("1分1秒")},
      {45, "ja", QStringLiteral("45秒")},      {180, "ja", QStringLiteral("3分")},
  };
  for (const auto& t : tempos) EXPECT_EQ(tempoLegivel(t.segundos, QString::fromLatin1(t.lingua)), t.texto) << t.segundos;
}

TEST(PacotesConteudo, ValoresEmRepouso) {
  // Created without calling `iniciar`, so it has no folder and no server address.
  ConteudoBaixavel c;
  EXPECT_EQ(c.fase(), Fase::iniciando);
  // With nothing known to be missing, progress is 1.0 and not 0.0, which also avoids a division by
  // a total of zero.
  EXPECT_DOUBLE_EQ(c.progresso(), 1.0);
  EXPECT_EQ(c.faltamBytes(), 0);
  EXPECT_FALSE(c.segundosRestantes());
  EXPECT_EQ(c.espacoOcupado(), 0);
  // Nothing touches disk or network before the start.
  executar(c.procurar());
  EXPECT_EQ(c.fase(), Fase::iniciando);
  // The check also returns at once and reports no problem, since there is no list to compare with.
  EXPECT_EQ(executar(c.verificarArquivos()).comProblema(), 0);
}

}  // namespace
