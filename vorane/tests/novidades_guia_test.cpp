/*
 * Checks how the news list and the guide choose between the server's answer, the copy kept in
 * preferences and the packaged asset. The news tests call carregar, which falls back from one
 * source to the next and memoises a non-empty result. The guide tests first pick the stored or the
 * packaged copy by version, then let the server's answer replace it. Both services keep static
 * state, so a scenario that needs a fresh start resets and installs them again before loading. The
 * embedded documents are also read and checked as they are.
 */
#include "src/servicos/guia_conteudo.hpp"
#include "src/servicos/novidades.hpp"

#include "src/config.hpp"
#include "ui/kit/tema.hpp"

#include "apoio/ambiente_api.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"
#include "novidades_ambiente.hpp"

#include <QFile>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using apoio::executar;
using apoio::Resposta;
using namespace std::chrono_literals;

QByteArray lerArquivo(const QString& caminho) {
  QFile f(caminho);
  // A file that can't be opened gives empty bytes, which the callers' parse turns into an invalid
  // document, so the test fails on an assertion.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(NovidadesTeste, ListaVaziaDoServidorNaoSubstituiACopiaGuardada) {
  // The string entry is dropped on loading, which leaves one entry, yet it must survive in the
  // stored text: the copy is compared whole further down.
  const Json guardado = {{"versoes", {entradaNovidadesGuia("1.3.0"), "nao e mapa"}}};
  preferencias.gravar(QStringLiteral("vq_novidades"), QString::fromStdString(guardado.dump()));
  // A valid answer with no entries counts as having no news to offer, so the stored 1.3.0 wins and
  // is not overwritten.
  servidor.responder("GET", "/novidades/vorane/novidades.json", Resposta::json(200, {{"versoes", Json::array()}}));
  const auto r = executar(Novidades::carregar());
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["versao"], "1.3.0");
  EXPECT_EQ(preferencias.texto(QStringLiteral("vq_novidades")), QString::fromStdString(guardado.dump()));
  EXPECT_EQ(servidor.pedidos().size(), 1u);
  // Memoised: no further request, the same entries every time.
  EXPECT_EQ(executar(Novidades::carregar()), r);
  EXPECT_EQ(executar(Novidades::carregar()), r);
  EXPECT_EQ(servidor.pedidos().size(), 1u);
}

TEST_F(NovidadesTeste, DocumentoDoServidorEGuardadoESemFontesNadaFicaMemorizado) {
  servidor.responder("GET", "/novidades/vorane/novidades.json", Resposta::json(200, {{"versoes", {entradaNovidadesGuia("2.0.0")}}}));
  EXPECT_EQ(executar(Novidades::carregar())[0]["versao"], "2.0.0");
  EXPECT_EQ(Json::parse(preferencias.texto(QStringLiteral("vq_novidades"))->toStdString()), (Json{{"versoes", {entradaNovidadesGuia("2.0.0")}}}));

  // No server, no stored copy, no asset: empty and tried again next time.
  Novidades::_redefinir();
  // The first half stored 2.0.0 here; left in place, it would answer for the failing server.
  preferencias.remover(QStringLiteral("vq_novidades"));
  servidor.responder("GET", "/novidades/vorane/novidades.json", Resposta::json(500, {}));
  int leituras = 0;
  Novidades::lerAsset = assetCom(std::nullopt, &leituras);
  EXPECT_TRUE(executar(Novidades::carregar()).empty());
  EXPECT_TRUE(executar(Novidades::carregar()).empty());
  // One asset read for each call shows that an empty result is not memoised.
  EXPECT_EQ(leituras, 2);
  // A "versoes" that is not a list fails that source only.
  Novidades::lerAsset = assetCom(Json{{"versoes", {entradaNovidadesGuia("1.0.0")}}});
  // The stored copy is still gone and nothing was memoised, so the malformed answer leads straight
  // to the asset's 1.0.0.
  servidor.responder("GET", "/novidades/vorane/novidades.json", Resposta::json(200, {{"versoes", "x"}}));
  EXPECT_EQ(executar(Novidades::carregar())[0]["versao"], "1.0.0");
}

TEST(Novidades, ComparacaoDeVersoesETextos) {
  struct Caso {
    const char* a;
    const char* b;
    int sinal;
  };
  // Parts compare as numbers, so 10 beats 9 in 1.10.0 against 1.9.9 and 2 is below 10. A missing
  // part counts as 0, a fourth part is ignored, and a part that isn't a number, like x, counts as
  // 0.
  for (const Caso& c : {Caso{"1.10.0", "1.9.9", 1}, Caso{"1.4", "1.4.0", 0}, Caso{"1.4.0-beta", "1.4.0", 0},
                        Caso{"1.4.0.9", "1.4.0", 0}, Caso{"2", "10", -1}, Caso{"x.y", "0.0.0", 0}}) {
    const int r = Novidades::_cmp(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
    // Reduces the result to -1, 0 or 1, so only its sign matters and _cmp is free to return
    // another magnitude.
    EXPECT_EQ((r > 0) - (r < 0), c.sinal) << c.a << " vs " << c.b;
  }
  const Json e = {{"textos", {{"pt", {{"titulo", "Olá"}}}, {"en", {{"titulo", "Hi"}}}}}};
  // Japanese has no texts in this entry and gets the Portuguese ones, not the English. A "textos"
  // that is not a map gives an empty object.
  EXPECT_EQ(Novidades::textos(e, QStringLiteral("ja"))["titulo"], "Olá");
  EXPECT_EQ(Novidades::textos(e, QStringLiteral("en"))["titulo"], "Hi");
  EXPECT_EQ(Novidades::textos(Json{{"textos", 3}}, QStringLiteral("pt")), Json::object());
}

TEST(Novidades, DocumentoEmbarcadoTemEstaVersaoNasTresLinguas) {
  const QByteArray bytes = lerArquivo(tema::arquivoAsset(QString::fromLatin1(Novidades::asset)));
  // With exceptions turned off, bad bytes give a discarded value instead of a throw, and the check
  // for entries below reports it.
  const Json doc = Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
  const auto entradas = Novidades::_versoes(doc);
  ASSERT_FALSE(entradas.empty());
  // The newest entry must be the version being built, so raising the version without writing its
  // news fails here.
  EXPECT_EQ(entradas[0]["versao"], VORANE_VERSAO_TESTE);
  for (const char* l : {"pt", "en", "ja"}) {
    const Json t = entradas[0]["textos"][l];
    EXPECT_TRUE(t["titulo"].is_string() && !t["titulo"].get<std::string>().empty()) << l;
    EXPECT_TRUE(t["itens"].is_array()) << l;
  }
}

// ---- Guide ----

Json guia(int versao, const char* marca = "a") {
  // One section with one block, whose title is the mark: it tells apart two documents that carry
  // the same version.
  return {{"versao", versao}, {"secoes", {{"modos", {{"blocos", {{{"t", {{"pt", marca}}}}}}}}}}};
}

class GuiaTeste : public ::testing::Test {
protected:
  void SetUp() override {
    GuiaConteudo::_redefinir();
    GuiaConteudo::instalar(amb.preferencias, relogio);
  }
  void TearDown() override {
    GuiaConteudo::_redefinir();
    GuiaConteudo::lerAsset = {};
  }
  // A fresh run over the same store.
  void reiniciar() {
    // Only the memory of the service is cleared. The preferences stay, as they would between two
    // runs of the program.
    GuiaConteudo::_redefinir();
    GuiaConteudo::instalar(amb.preferencias, relogio);
  }
  void guardar(const Json& doc) { amb.preferencias.gravar(QStringLiteral("vq_guia_json"), QString::fromStdString(doc.dump())); }

  apoio::AmbienteApi amb;
  RelogioParadoNovidadesGuia relogio;
};

TEST_F(GuiaTeste, EscolhaLocalPelaVersaoComEmpateParaOGuardado) {
  // A failing server keeps its answer out of the way, so what is seen is the local choice alone.
  amb.servidor.responder("GET", "/guia", Resposta::json(500, {}));
  struct Caso {
    int asset;
    const char* esperado;
  };
  // The stored copy has version 7: an asset at 7 ties and loses to it, an asset at 8 wins.
  for (const Caso& c : {Caso{7, "guardado"}, Caso{8, "asset"}}) {
    reiniciar();
    guardar(guia(7, "guardado"));
    GuiaConteudo::lerAsset = assetCom(guia(c.asset, "asset"));
    const auto doc = executar(GuiaConteudo::carregar(amb.api));
    ASSERT_TRUE(doc);
    EXPECT_EQ(GuiaConteudo::blocos(QStringLiteral("modos"), QStringLiteral("pt"))[0].first, c.esperado) << c.asset;
    // The stored copy is not rewritten by the local choice.
    EXPECT_EQ(Json::parse(amb.preferencias.texto(QStringLiteral("vq_guia_json"))->toStdString()), guia(7, "guardado"));
  }
  // An invalid stored copy: the asset; an invalid asset: the stored copy.
  reiniciar();
  // Here "secoes" is a list where the guide needs a map, so the copy is invalid and even an asset
  // of version 0 is preferred.
  amb.preferencias.gravar(QStringLiteral("vq_guia_json"), QStringLiteral("{\"secoes\": []}"));
  GuiaConteudo::lerAsset = assetCom(guia(0, "asset"));
  EXPECT_EQ((*executar(GuiaConteudo::carregar(amb.api)))["versao"], 0);
  reiniciar();
  guardar(guia(1, "guardado"));
  GuiaConteudo::lerAsset = assetCom(std::nullopt);
  EXPECT_EQ((*executar(GuiaConteudo::carregar(amb.api)))["versao"], 1);
}

TEST_F(GuiaTeste, AtualizacaoNoMaximoACadaDezMinutosESoQuandoMuda) {
  GuiaConteudo::lerAsset = assetCom(guia(3));
  amb.servidor.responder("GET", "/guia", Resposta::json(200, guia(3)));
  // Connected before the first load, so the local choice is the first change counted.
  QSignalSpy mudou(&GuiaConteudo::atual(), &NotificadorBase::mudou);
  executar(GuiaConteudo::carregar(amb.api));
  ASSERT_TRUE(amb.servidor.esperarPedidos(1));
  // Loading returns without waiting for the server; this gives the answer time to arrive, so that
  // a wrong second change would show up in the count.
  apoio::girar(50ms);
  EXPECT_EQ(mudou.count(), 1);  // the local choice only: the identical answer changes nothing
  EXPECT_FALSE(amb.preferencias.contem(QStringLiteral("vq_guia_json")));

  // 599,000 ms is one second short of the ten minutes, so no request goes out. The 2,000 ms added
  // later make 601,000 and open the window.
  relogio.agora += 599'000;
  executar(GuiaConteudo::carregar(amb.api));
  apoio::girar(50ms);
  EXPECT_EQ(amb.servidor.pedidos().size(), 1u);

  // After the window, a different document replaces the current one and is stored.
  relogio.agora += 2'000;
  amb.servidor.responder("GET", "/guia", Resposta::json(200, guia(4, "novo")));
  executar(GuiaConteudo::carregar(amb.api));
  ASSERT_TRUE(apoio::esperarAte([&] { return mudou.count() == 2; }));
  EXPECT_EQ(amb.servidor.pedidos().size(), 2u);
  EXPECT_EQ(Json::parse(amb.preferencias.texto(QStringLiteral("vq_guia_json"))->toStdString()), guia(4, "novo"));
}

TEST_F(GuiaTeste, BlocosELinks) {
  // Four blocks and four links, some malformed on purpose. The block whose title is not a map and
  // the bare 7 are dropped, and so is the link with a plain http address.
  const Json doc = {
      {"secoes",
       {{"conduta",
         {{"blocos",
           {{{"t", {{"pt", "Título"}, {"en", "Title"}}}, {"x", {{"pt", "Texto"}}}},
            {{"x", {{"en", "Only text"}}}},
            {{"t", "nao e mapa"}},
            7}}}},
        {"politicas",
         {{"links",
           {{{"id", "termos"}, {"rotulo", {{"pt", "Termos"}, {"en", "Terms"}}}, {"url", "https://servidor.vorane.example/vorane/termos"}},
            {{"id", "velho"}, {"rotulo", {{"en", "Old"}}}, {"url", "http://servidor.vorane.example/x"}},
            {{"rotulo", {{"pt", "Só pt"}}}, {"url", "https://servidor.vorane.example/y"}},
            {{"id", "z"}, {"rotulo", "x"}, {"url", "https://servidor.vorane.example/z"}}}}}}}}};
  GuiaConteudo::atual().definir(doc);
  const auto ja = GuiaConteudo::blocos(QStringLiteral("conduta"), QStringLiteral("ja"));
  ASSERT_EQ(ja.size(), 2u);
  // Asked for Japanese, each field falls back by itself: the title to English, the text to
  // Portuguese because it has no English.
  EXPECT_EQ(ja[0], std::make_pair(QStringLiteral("Title"), QStringLiteral("Texto")));
  // A block with text but no title is kept, with an empty title.
  EXPECT_EQ(ja[1], std::make_pair(QString(), QStringLiteral("Only text")));
  EXPECT_TRUE(GuiaConteudo::blocos(QStringLiteral("nenhuma"), QStringLiteral("pt")).empty());

  const auto links = GuiaConteudo::links(QStringLiteral("ja"));
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0], (GuiaConteudo::Link{QStringLiteral("termos"), QStringLiteral("Terms"), QStringLiteral("https://servidor.vorane.example/vorane/termos")}));
  // A missing id or a label that can't be resolved leaves an empty string; the link itself stays
  // in the list.
  EXPECT_EQ(links[1].id, "");
  EXPECT_EQ(links[1].rotulo, "");  // no fallback to Portuguese
  EXPECT_EQ(links[2].rotulo, "");
}

TEST(Guia, DocumentoEmbarcadoEValidoComOsLinksDasPoliticas) {
  const QByteArray bytes = lerArquivo(tema::arquivoAsset(QString::fromLatin1(GuiaConteudo::asset)));
  const Json doc = Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
  ASSERT_TRUE(GuiaConteudo::_valido(doc));
  // Ties go to the stored copy, so at version 0 the packaged guide gives way to a stored valid
  // guide of version 0 or above.
  EXPECT_EQ(GuiaConteudo::_versao(doc), 0);
  GuiaConteudo::atual().definir(doc);
  const auto links = GuiaConteudo::links(QStringLiteral("pt"));
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].id, "termos");
  EXPECT_EQ(links[1].id, "privacidade");
  // No fixture cleans up after this test, so it drops the document it put into the shared state.
  GuiaConteudo::_redefinir();
}

}  // namespace
