// The remote cosmetics catalogue: validation of every document kind, reading from loopback
// origins (refused redirects, wrong types, oversized answers), the cache (served offline,
// bounded per origin), the fallback between origins, resolution of references, the choice of a
// picture and the visual drawn offscreen.
#include "zorq_cosmeticos/src/cosmetico_cache_local.hpp"
#include "zorq_cosmeticos/src/cosmetico_catalogo.hpp"
#include "zorq_cosmeticos/src/cosmetico_visual.hpp"

#include "src/servicos/preferencias.hpp"
#include "src/servicos/relogio.hpp"

#include "apoio/impressao.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/servidor_falso.hpp"
#include "apoio/tarefas.hpp"

#include <QBuffer>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using apoio::executar;
using apoio::Resposta;
using namespace cosmeticos_acervo;

// Built from a zero-padded date and a series number. IndiceRecusado shows that both details
// matter: "2025.6.30.1" and "2025.06.30.0" are refused.
const std::string versao = "2025.06.30.1";
const std::string hash16 = "0123456789abcdef";

// Builds the file name as name, 16 hex digits and extension, so midiaJ(128, 128, "a_p") yields
// "a_p.0123456789abcdef.webp". A name without the digits is refused with "Arquivo".
Json midiaJ(int l, int a, const std::string& nome) { return {{"largura", l}, {"altura", a}, {"arquivo", nome + "." + hash16 + ".webp"}}; }

// The valid baseline that tests copy and then spoil in one place. The keys of "tamanhos" are
// decimal text, and each picture carries its size in its name, so a test can tell from the file
// name which one was chosen. With neither "exclusivo_de" nor "produtos" the item is available
// here, and with no "animacao" it has no movement.
Json itemJ(const std::string& id) {
  return {{"id", id},
          {"tipo", "moldura"},
          {"raridade", "rara"},
          {"previa", midiaJ(128, 128, id + "_p")},
          {"tamanhos", {{"256", midiaJ(256, 256, id + "_256")}, {"512", midiaJ(512, 512, id + "_512")}}},
          {"licenca", {{"autor", "estudio"}}},
          {"tags", {"sol"}},
          {"nomes", {{"pt", "Moldura " + id}, {"en", "Frame " + id}}}};
}

Json indiceJ(int total, bool resolucaoId = false, const std::string& v = versao) {
  return {{"schema", 1}, {"versao", v}, {"facetas", {{"todos", total}}}, {"total", total},
          {"por_pagina", 24}, {"resolucao_id", resolucaoId}, {"produtos", false}};
}

// Page n of an edition, counted from 1, with ids numbered across the whole edition. For a total of
// 50, page 1 holds item_0 to item_23, page 2 holds item_24 to item_47, and page 3 holds min(24, 50
// - 48) = 2 items, item_48 and item_49, with a null "proxima". Tests that look up an item by id
// rely on this numbering.
Json paginaJ(int n, int total, const std::string& v = versao) {
  Json itens = Json::array();
  const int quantos = std::min(24, total - (n - 1) * 24);
  for (int i = 0; i < quantos; ++i) itens.push_back(itemJ("item_" + std::to_string((n - 1) * 24 + i)));
  return {{"schema", 1}, {"versao", v}, {"pagina", n}, {"total", total},
          {"proxima", n * 24 < total ? Json(n + 1) : Json(nullptr)}, {"itens", itens}};
}

// Goes through the validator instead of filling the structure by hand, so the item and page tests
// start from an edition that the index rules accept.
CosmeticoEdicao edicaoDe(int total, bool resolucaoId = false) {
  return validarIndice(indiceJ(total, resolucaoId), QUrl(QStringLiteral("https://acervo.exemplo/c/")));
}

// Turns acceptance into the text "aceito", so that accepted and refused cases fit one table and a
// refusal is checked by its message. Only ErroDeAcervo is caught: another exception escapes and
// fails the test instead of passing for a refusal.
QString mensagemDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErroDeAcervo& e) {
    return e.mensagem();
  }
  return QStringLiteral("aceito");
}

// The same conversion as mensagemDe for an asynchronous call. The task is moved into executar,
// where its error surfaces, and its value is dropped because only the outcome is compared.
template <typename T>
QString mensagemDeTarefa(QCoro::Task<T> t) {
  try {
    executar(std::move(t));
  } catch (const ErroDeAcervo& e) {
    return e.mensagem();
  }
  return QStringLiteral("aceito");
}

// Validation

TEST(CosmeticosAcervo, IndiceRecusado) {
  const struct {
    const char* caso;
    std::function<void(Json&)> mudar;
  } casos[] = {
      {"por_pagina 25", [](Json& j) { j["por_pagina"] = 25; }},
      {"total 0", [](Json& j) { j["total"] = 0; j["facetas"]["todos"] = 0; }},
      {"total 9601", [](Json& j) { j["total"] = 9601; j["facetas"]["todos"] = 9601; }},
      {"faceta 0", [](Json& j) { j["facetas"]["molduras"] = 0; }},
      {"faceta acima do total", [](Json& j) { j["facetas"]["molduras"] = 51; }},
      {"todos diferente", [](Json& j) { j["facetas"]["todos"] = 49; }},
      {"sem todos", [](Json& j) { j["facetas"] = {{"molduras", 3}}; }},
      {"versao sem zero", [](Json& j) { j["versao"] = "2025.6.30.1"; }},
      {"versao serie 0", [](Json& j) { j["versao"] = "2025.06.30.0"; }},
      {"versao com barra", [](Json& j) { j["versao"] = "2025.06.30.1/../x"; }},
      {"total real", [](Json& j) { j["total"] = 50.0; }},
  };
  for (const auto& c : casos) {
    // A fresh document for each case, so that one case's damage can't cause the refusal of the
    // next.
    Json j = indiceJ(50);
    c.mudar(j);
    EXPECT_EQ(mensagemDe([&] { validarIndice(j, QUrl(QStringLiteral("https://a.exemplo/"))); }), QStringLiteral("Índice")) << c.caso;
  }
  // The accepted side of the facet limit: 50 of 50 passes, while 51 of 50 is refused above.
  Json j = indiceJ(50, true);
  j["facetas"]["molduras"] = 50;
  const CosmeticoEdicao e = validarIndice(j, QUrl(QStringLiteral("https://a.exemplo/")));
  EXPECT_EQ(e.versao, QString::fromStdString(versao));
  EXPECT_EQ(e.contagem("todos"), 50);
  EXPECT_EQ(e.contagem("molduras"), 50);
  EXPECT_TRUE(e.resolucaoId);
  EXPECT_FALSE(e.produtos);
}

TEST(CosmeticosAcervo, ItemRecusadoOuAceito) {
  const CosmeticoEdicao e = edicaoDe(50);
  // The expected message tells which check refused the item, so a case can't pass because of some
  // other fault. "exclusivo_de" and "produtos" must come together and name the same product;
  // either one alone, or two different names, gives "Identidade ou escopo".
  const struct {
    const char* caso;
    std::function<void(Json&)> mudar;
    const char* mensagem;
  } casos[] = {
      {"dimensão 1025", [](Json& j) { j["previa"]["largura"] = 1025; }, "Dimensões de mídia"},
      {"dimensão 0", [](Json& j) { j["tamanhos"]["256"]["altura"] = 0; }, "Dimensões de mídia"},
      {"arquivo sem hash", [](Json& j) { j["previa"]["arquivo"] = "frame.webp"; }, "Arquivo"},
      {"arquivo com ..", [](Json& j) { j["previa"]["arquivo"] = "../x." + hash16 + ".webp"; }, "Arquivo"},
      {"arquivo png", [](Json& j) { j["previa"]["arquivo"] = "x." + hash16 + ".png"; }, "Arquivo"},
      {"produtos sem exclusivo", [](Json& j) { j["produtos"] = {"outro"}; }, "Identidade ou escopo"},
      {"exclusivo sem produtos", [](Json& j) { j["exclusivo_de"] = "outro"; }, "Identidade ou escopo"},
      {"exclusivo diferente", [](Json& j) { j["exclusivo_de"] = "outro"; j["produtos"] = {"vorane"}; }, "Identidade ou escopo"},
      {"id maiúsculo", [](Json& j) { j["id"] = "Moldura"; }, "Identidade ou escopo"},
      {"tipo desconhecido", [](Json& j) { j["tipo"] = "chapeu"; }, "Item"},
      {"tamanho não decimal", [](Json& j) { j["tamanhos"]["x1"] = midiaJ(1, 1, "a"); }, "Item"},
      {"sem previa", [](Json& j) { j.erase("previa"); }, "Item"},
      {"tags texto", [](Json& j) { j["tags"] = "sol"; }, "Item"},
      {"animacao sem tipo", [](Json& j) { j["animacao"] = {{"duracao_ms", 2000}}; }, "Item"},
      {"vorane", [](Json& j) { j["exclusivo_de"] = "vorane"; j["produtos"] = {"vorane"}; }, "aceito"},
      {"outro produto", [](Json& j) { j["exclusivo_de"] = "outro"; j["produtos"] = {"outro"}; }, "aceito"},
  };
  for (const auto& c : casos) {
    Json j = itemJ("moldura_sol");
    c.mudar(j);
    EXPECT_EQ(mensagemDe([&] { validarItem(j, e); }), QString::fromUtf8(c.mensagem)) << c.caso;
  }

  // An item reserved for another product is a valid document, so validation accepts it, and only
  // disponivelEm() reports that it can't be used here. Refusing it during validation would make a
  // whole page fail because of one such item.
  Json j = itemJ("moldura_sol");
  j["exclusivo_de"] = "outro";
  j["produtos"] = {"outro"};
  EXPECT_FALSE(validarItem(j, e).disponivelEm());
  const CosmeticoItem item = validarItem(itemJ("moldura_sol"), e);
  EXPECT_TRUE(item.disponivelEm());
  // The address is put together from the edition's origin, its version, "midia/" and the file
  // name. This is why the origin has to end with a slash.
  EXPECT_EQ(item.previa.uri.toString(),
            QStringLiteral("https://acervo.exemplo/c/2025.06.30.1/midia/moldura_sol_p.0123456789abcdef.webp"));
  EXPECT_EQ(nomeDe(item.tipo), QStringLiteral("CosmeticoTipo.moldura"));
  EXPECT_EQ(nomeDe(item.raridade), QStringLiteral("CosmeticoRaridade.rara"));
}

TEST(CosmeticosAcervo, DuracaoDaAnimacao) {
  const CosmeticoEdicao e = edicaoDe(50);
  // The duration is held between 1200 and 16000 ms: 500 becomes 1200 and 20000 becomes 16000. An
  // absent duration, or no animation at all, gives 3600. The largest 64-bit unsigned value must
  // end at 16000; read as a signed number it would be -1 and end at 1200.
  const struct {
    Json animacao;
    int duracao;
    std::optional<CosmeticoMovimento> movimento;
  } casos[] = {
      {{{"tipo", "pulso"}, {"duracao_ms", 500}}, 1200, CosmeticoMovimento::pulso},
      {{{"tipo", "rotacao"}, {"duracao_ms", 20000}}, 16000, CosmeticoMovimento::rotacao},
      {{{"tipo", "flutuar"}, {"duracao_ms", std::uint64_t(-1)}}, 16000, CosmeticoMovimento::flutuar},
      {{{"tipo", "flutuar"}, {"duracao_ms", -5}}, 1200, CosmeticoMovimento::flutuar},
      {{{"tipo", "flutuar"}}, 3600, CosmeticoMovimento::flutuar},
      {nullptr, 3600, std::nullopt},
  };
  for (const auto& c : casos) {
    Json j = itemJ("a");
    // A null entry in the table stands for an item without the "animacao" key, not for a key
    // holding null.
    if (!c.animacao.is_null()) j["animacao"] = c.animacao;
    const CosmeticoItem item = validarItem(j, e);
    EXPECT_EQ(item.duracaoMs, c.duracao) << c.animacao.dump();
    EXPECT_EQ(item.movimento, c.movimento) << c.animacao.dump();
  }
}

TEST(CosmeticosAcervo, PaginaConsistente) {
  const CosmeticoEdicao e = edicaoDe(50);
  // 50 items make pages of 24, 24 and 2, and the last one has no next page.
  for (int n : {1, 2, 3}) {
    const CosmeticoPagina p = validarPagina(paginaJ(n, 50), e, n);
    EXPECT_EQ(p.itens.size(), n < 3 ? 24u : 2u);
    EXPECT_EQ(p.proxima, n < 3 ? std::optional<int>(n + 1) : std::nullopt);
  }
  // All cases start from page 1 of 50. The first four contradict the edition or the requested
  // number. "id repetido" keeps 24 entries but leaves only 23 distinct ids, so counting the
  // entries alone would miss it. "item ruim" shows that the item's own error comes through
  // unchanged.
  const struct {
    const char* caso;
    std::function<void(Json&)> mudar;
    const char* mensagem;
  } casos[] = {
      {"total 49", [](Json& j) { j["total"] = 49; }, "Página inconsistente"},
      {"outra versão", [](Json& j) { j["versao"] = "2025.06.30.2"; }, "Página inconsistente"},
      {"outra página", [](Json& j) { j["pagina"] = 2; }, "Página inconsistente"},
      {"proxima nula cedo", [](Json& j) { j["proxima"] = nullptr; }, "Página inconsistente"},
      {"23 itens", [](Json& j) { j["itens"].erase(j["itens"].begin()); }, "Quantidade da página"},
      {"id repetido", [](Json& j) { j["itens"][1] = j["itens"][0]; }, "Quantidade da página"},
      {"item ruim", [](Json& j) { j["itens"][3]["previa"]["altura"] = 2000; }, "Dimensões de mídia"},
  };
  for (const auto& c : casos) {
    Json j = paginaJ(1, 50);
    c.mudar(j);
    EXPECT_EQ(mensagemDe([&] { validarPagina(j, e, 1); }), QString::fromUtf8(c.mensagem)) << c.caso;
  }
}

TEST(CosmeticosAcervo, NomeEImagemEscolhida) {
  const CosmeticoEdicao e = edicaoDe(50);
  Json j = itemJ("moldura_sol");
  j["nomes"] = {{"pt", "Sol"}, {"en", "Sun"}};
  CosmeticoItem item = validarItem(j, e);
  // The region is dropped when looking for a name, so "pt-BR" finds "pt". A language that is
  // absent falls back to "en", and without "en" the id itself is returned, so the result isn't
  // empty.
  EXPECT_EQ(item.nome(QStringLiteral("pt-BR")), QStringLiteral("Sol"));
  EXPECT_EQ(item.nome(QStringLiteral("zh_Hant")), QStringLiteral("Sun"));
  // Erases from the validated structure only. The document j keeps both names and is validated
  // again further down.
  item.nomes.erase(QStringLiteral("en"));
  EXPECT_EQ(item.nome(QStringLiteral("zh_Hant")), QStringLiteral("moldura_sol"));

  // Keeps the text before the first dot, which removes the hash and the extension:
  // "moldura_sol_256.0123456789abcdef.webp" becomes "moldura_sol_256".
  const auto nomeArquivo = [](const CosmeticoMidia& m) { return m.uri.fileName().section(u'.', 0, 0); };
  // The smallest picture that covers the requested pixels is taken: 100 fits the 128 preview, 200
  // needs 256 and 300 needs 512. For 900 nothing is large enough, so the largest one serves.
  EXPECT_EQ(nomeArquivo(item.imagem(100)), QStringLiteral("moldura_sol_p"));
  EXPECT_EQ(nomeArquivo(item.imagem(200)), QStringLiteral("moldura_sol_256"));
  EXPECT_EQ(nomeArquivo(item.imagem(300)), QStringLiteral("moldura_sol_512"));
  EXPECT_EQ(nomeArquivo(item.imagem(900)), QStringLiteral("moldura_sol_512"));

  // An SVG passes validation but isn't chosen as a picture. With no other size left, the 128
  // preview is used even though 300 pixels were asked for.
  j["tamanhos"] = {{"256", {{"largura", 256}, {"altura", 256}, {"arquivo", "v." + hash16 + ".svg"}}}};
  EXPECT_EQ(nomeArquivo(validarItem(j, e).imagem(300)), QStringLiteral("moldura_sol_p"));
  // The full "visual" picture takes part in the choice as well: at 1024 it covers the 300 pixels
  // and wins over the preview that is too small.
  j["visual"] = midiaJ(1024, 1024, "cheio");
  EXPECT_EQ(nomeArquivo(validarItem(j, e).imagem(300)), QStringLiteral("cheio"));
}

TEST(CosmeticosAcervo, OrigemPrecisaSerHttpsOuLoopback) {
  PreferenciasMemoria prefs;
  // One reason for refusal per address: plain HTTP outside loopback, no final slash, credentials,
  // a query, a fragment, another scheme and an empty host.
  const char* recusadas[] = {
      "http://acervo.exemplo/c/", "https://acervo.exemplo/c", "https://u:p@acervo.exemplo/c/",
      "https://acervo.exemplo/c/?x=1", "https://acervo.exemplo/c/#f", "ftp://acervo.exemplo/c/", "https:///c/",
  };
  const QUrl boa(QStringLiteral("https://acervo.exemplo/c/"));
  for (const char* o : recusadas) {
    // Each address is tried in both positions with a valid one in the other, so a check that
    // covered only the first origin would fail here.
    EXPECT_THROW(CosmeticoCatalogo(QUrl(QString::fromLatin1(o)), boa, prefs, Relogio::sistema()), std::invalid_argument) << o;
    EXPECT_THROW(CosmeticoCatalogo(boa, QUrl(QString::fromLatin1(o)), prefs, Relogio::sistema()), std::invalid_argument) << o;
  }
  EXPECT_NO_THROW(CosmeticoCatalogo(QUrl(QStringLiteral("http://127.0.0.1:9/c/")), boa, prefs, Relogio::sistema()));
  EXPECT_NO_THROW(CosmeticoCatalogo{prefs});  // the configured origins
}

// Cache

TEST(CosmeticosCache, LimitaDocumentosPorOrigemProtegendoAPrimeiraPagina) {
  PreferenciasMemoria prefs;
  CosmeticoCacheLocal cache(prefs);
  const QString o = QStringLiteral("https://a.exemplo/c/");
  // The part before "|" is the origin, by which the cache bounds its documents. The "v" in the
  // path is the edition, which has to match the version in "atual.json" for page 1 to be
  // protected.
  const auto chave = [&](int i) { return o + QStringLiteral("|/v/todos/") + QString::number(i) + QStringLiteral(".json"); };
  // Looks in the store directly, under the prefix that the cache adds, so that checking a key
  // doesn't depend on the cache's own reading.
  const auto guardada = [&](const QString& k) { return prefs.contem(QStringLiteral("zorq_cosmeticos.v1.") + k); };

  // Fills the origin exactly to its limit of 48 pages, so nothing is dropped yet.
  for (int i = 1; i <= 48; ++i) executar(cache.gravar(chave(i), QStringLiteral("{}")));
  executar(cache.gravar(chave(1), QStringLiteral("{\"x\":1}")));  // rewritten: moves to the end
  // Names "v" as the current edition. This document stays out of the count of 48 and isn't dropped
  // with the pages.
  executar(cache.gravar(o + QStringLiteral("|/atual.json"), QStringLiteral("{\"versao\":\"v\"}")));
  EXPECT_EQ(executar(cache.ler(chave(1))), QStringLiteral("{\"x\":1}"));
  // The order before this write is 2 to 48, then 1. The 49th page exceeds the limit, and page 2 at
  // the front goes. Had the rewrite of page 1 not moved it, page 1 would be the oldest here.
  executar(cache.gravar(chave(49), QStringLiteral("{}")));
  EXPECT_FALSE(guardada(chave(2)));  // the least recently written
  EXPECT_TRUE(guardada(chave(1)));
  EXPECT_TRUE(guardada(o + QStringLiteral("|/atual.json")));

  // Page 1 of the current edition ("v") is now the oldest: the second oldest goes instead.
  for (int i = 3; i <= 48; ++i) executar(cache.gravar(chave(i), QStringLiteral("{}")));
  // The order is now 1, 49, 3 to 48, which is 48 entries. Adding 50 calls for one removal; page 1
  // is skipped and 49 goes, leaving 1, 3 to 48 and 50.
  executar(cache.gravar(chave(50), QStringLiteral("{}")));
  EXPECT_TRUE(guardada(chave(1)));
  EXPECT_FALSE(guardada(chave(49)));

  // The order of writing is kept in the store as a JSON list of full keys, oldest first, so it
  // outlasts the cache object.
  const Json lista = Json::parse(prefs.texto(QStringLiteral("zorq_cosmeticos.v1.") + o + QStringLiteral("|paginas"))->toStdString());
  EXPECT_EQ(lista.size(), 48u);
  EXPECT_EQ(lista.front(), (QStringLiteral("zorq_cosmeticos.v1.") + chave(1)).toStdString());
  EXPECT_EQ(lista.back(), (QStringLiteral("zorq_cosmeticos.v1.") + chave(50)).toStdString());
  EXPECT_EQ(executar(cache.ler(QStringLiteral("nada"))), std::nullopt);
}

TEST(CosmeticosCache, AtualDanificadoFalhaSoAquelaEscrita) {
  PreferenciasMemoria prefs;
  CosmeticoCacheLocal cache(prefs);
  const QString o = QStringLiteral("https://a.exemplo/c/");
  executar(cache.gravar(o + QStringLiteral("|/atual.json"), QStringLiteral("{nao json")));
  // Both writes are created before either result is awaited, so the second is already under way
  // when the first one's failure is seen. It belongs to another origin, whose current document
  // isn't damaged, and must still succeed.
  auto primeira = cache.gravar(o + QStringLiteral("|/v/todos/1.json"), QStringLiteral("{}"));
  auto segunda = cache.gravar(QStringLiteral("https://b.exemplo/|/v/todos/1.json"), QStringLiteral("{}"));
  EXPECT_THROW(executar(std::move(primeira)), std::exception);
  EXPECT_NO_THROW(executar(std::move(segunda)));
  EXPECT_EQ(executar(cache.ler(o + QStringLiteral("|/v/todos/1.json"))), QStringLiteral("{}"));  // stored before the failure
}

// Network

class CosmeticosRedeTest : public ::testing::Test {
protected:
  // The slash is added because the catalogue refuses an origin without one. Plain HTTP is accepted
  // here only because the servers listen on loopback.
  CosmeticosRedeTest() {
    colecao = std::make_unique<apoio::ServidorFalso>(QStringLiteral("/acervo"));
    comunidade = std::make_unique<apoio::ServidorFalso>(QStringLiteral("/assets/conteudo/cosmeticos"));
    origemColecao = QUrl(colecao->base() + u'/');
    origemComunidade = QUrl(comunidade->base() + u'/');
  }

  // Catalogues made here share the fixture's store, so a second one finds what the first one
  // cached, as after a restart of the program.
  std::unique_ptr<CosmeticoCatalogo> novoCatalogo() {
    return std::make_unique<CosmeticoCatalogo>(origemColecao, origemComunidade, prefs, Relogio::sistema());
  }
  // Registers the index and as many pages as the total needs: three for 50, one for 10. Documents
  // per item are not registered, even when resolucaoId is true; a test that resolves by id must
  // add them itself.
  static void servirEdicao(apoio::ServidorFalso& s, int total, bool resolucaoId = false, const std::string& v = versao) {
    s.responder("GET", QStringLiteral("/atual.json"), Resposta::json(200, indiceJ(total, resolucaoId, v)));
    for (int n = 1; (n - 1) * 24 < total; ++n)
      s.responder("GET", QString::fromStdString("/" + v + "/todos/" + std::to_string(n) + ".json"),
                  Resposta::json(200, paginaJ(n, total, v)));
  }

  PreferenciasMemoria prefs;
  std::unique_ptr<apoio::ServidorFalso> colecao, comunidade;
  // Kept apart from the servers, so the addresses remain usable after a test destroys the servers
  // to go offline.
  QUrl origemColecao, origemComunidade;
};

TEST_F(CosmeticosRedeTest, EdicaoDaRedeEDepoisDoCacheSemRede) {
  servirEdicao(*colecao, 50);
  {
    auto catalogo = novoCatalogo();
    // Both calls are made before either is awaited. Awaiting the first one at once would let it
    // finish, and the second would start an update of its own.
    auto a = catalogo->edicao();
    auto b = catalogo->edicao();  // shares the running update
    const CosmeticoEdicao e = executar(std::move(a));
    const CosmeticoEdicao eb = executar(std::move(b));
    EXPECT_EQ(eb, e);
    EXPECT_EQ(e.origem, origemColecao);
    EXPECT_EQ(colecao->pedidosPara("GET", QStringLiteral("/atual.json")).size(), 1u);
    EXPECT_EQ(colecao->pedidos()[0].cabecalho("Accept"), QByteArray("application/json"));
    EXPECT_FALSE(colecao->pedidos()[0].cabecalho("Authorization"));

    const CosmeticoPagina p2 = executar(catalogo->pagina(e, {.numero = 2}));
    EXPECT_EQ(p2.itens.size(), 24u);
    EXPECT_EQ(p2.proxima, 3);
    const size_t antes = colecao->pedidos().size();
    // 50 items end at page 3, so page 4 is answered as empty from the edition alone, while page 0
    // is a caller's error. The request count taken before these calls proves that neither reaches
    // the network.
    EXPECT_TRUE(executar(catalogo->pagina(e, {.numero = 4})).itens.empty());
    EXPECT_THROW(executar(catalogo->pagina(e, {.numero = 0})), std::invalid_argument);
    // Page 1 was not asked for before this call; it is in the cache because updating the edition
    // reads it too.
    EXPECT_EQ(executar(catalogo->pagina(e)).itens.size(), 24u);  // page 1 from the cache
    EXPECT_EQ(colecao->pedidos().size(), antes);

    // A second update of the same edition reads only "atual.json".
    colecao->limparRegistro();
    executar(catalogo->edicao());
    EXPECT_EQ(colecao->pedidos().size(), 1u);
  }

  // Offline: both origins gone. A new catalogue over the same store gets the cached edition.
  colecao.reset();
  // With the community server gone as well, the fallback can't answer in place of the cache.
  comunidade.reset();
  auto catalogo = novoCatalogo();
  const CosmeticoEdicao e = executar(catalogo->edicao());
  EXPECT_EQ(e.versao, QString::fromStdString(versao));
  EXPECT_EQ(executar(catalogo->pagina(e, {.numero = 2})).itens.size(), 24u);
  // This edition has no documents per item, so the pages are walked. item_30 is on page 2, and
  // pages 1 and 2 are both cached, so the walk gets there without the network.
  const auto item = executar(catalogo->resolver(e, QStringLiteral("acervo:item_30")));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->id, QStringLiteral("item_30"));
  // Page 3 was never read: offline, the walk fails.
  EXPECT_THROW(executar(catalogo->resolver(e, QStringLiteral("acervo:item_49"))), ErroClienteAcervo);
}

TEST_F(CosmeticosRedeTest, RecusaRedirecionamentoTipoERespostaGrande) {
  const Json indice = indiceJ(50);
  colecao->responder("GET", QStringLiteral("/2025.06.30.2/indice.json"),
                     Resposta::vazia(301).com("Location", (colecao->base() + QStringLiteral("/alvo.json")).toUtf8()));
  colecao->responder("GET", QStringLiteral("/alvo.json"), Resposta::json(200, indiceJ(50, false, "2025.06.30.2")));
  colecao->responder("GET", QStringLiteral("/2025.06.30.3/indice.json"),
                     Resposta::texto(200, QByteArray::fromStdString(indiceJ(50, false, "2025.06.30.3").dump()), "text/plain"));
  // Exactly at the cap is read; one byte more is refused.
  const auto preenchido = [](const std::string& v, qsizetype tamanho) {
    QByteArray corpo = QByteArray::fromStdString(indiceJ(50, false, v).dump());
    // Removes the closing brace so that a filler field can be added and the object closed again.
    // The 8 in the next statement counts the fixed characters around the filler: six for ,"x":"
    // and two for "}. The body is therefore exactly as long as requested.
    corpo.chop(1);
    corpo += ",\"x\":\"" + QByteArray(tamanho - corpo.size() - 8, 'a') + "\"}";
    return corpo;
  };
  colecao->responder("GET", QStringLiteral("/2025.06.30.4/indice.json"),
                     Resposta::texto(200, preenchido("2025.06.30.4", limiteDeBytes), "application/json; charset=utf-8"));
  colecao->responder("GET", QStringLiteral("/2025.06.30.5/indice.json"),
                     Resposta::texto(200, preenchido("2025.06.30.5", limiteDeBytes + 1), "application/json"));
  // Serves the index of edition 2025.06.30.1 under the path of another version, so the document is
  // valid by itself and only the comparison with the requested version refuses it.
  colecao->responder("GET", QStringLiteral("/2025.06.30.6/indice.json"), Resposta::json(200, indice));
  // Everything but the schema is absent, yet the error is "Schema": that check comes before the
  // other fields are read.
  colecao->responder("GET", QStringLiteral("/2025.06.30.7/indice.json"), Resposta::json(200, {{"schema", 2}}));

  auto catalogo = novoCatalogo();
  EXPECT_EQ(mensagemDeTarefa(catalogo->edicaoPorVersao(QStringLiteral("2025.06.30.2"))), QStringLiteral("HTTP 301"));
  EXPECT_TRUE(colecao->pedidosPara("GET", QStringLiteral("/alvo.json")).empty());
  // The status is fine and the body is a valid index; the content type alone causes the refusal.
  // The message carries the status, hence "HTTP 200" for an error.
  EXPECT_EQ(mensagemDeTarefa(catalogo->edicaoPorVersao(QStringLiteral("2025.06.30.3"))), QStringLiteral("HTTP 200"));
  EXPECT_EQ(mensagemDeTarefa(catalogo->edicaoPorVersao(QStringLiteral("2025.06.30.4"))), QStringLiteral("aceito"));
  EXPECT_EQ(mensagemDeTarefa(catalogo->edicaoPorVersao(QStringLiteral("2025.06.30.5"))),
            QStringLiteral("Página do acervo acima do limite"));
  EXPECT_EQ(mensagemDeTarefa(catalogo->edicaoPorVersao(QStringLiteral("2025.06.30.6"))), QStringLiteral("Versão"));
  EXPECT_EQ(mensagemDeTarefa(catalogo->edicaoPorVersao(QStringLiteral("2025.06.30.7"))), QStringLiteral("Schema"));
  // A malformed version is a caller's error, not one of the collection, so the exception is of
  // another type.
  EXPECT_THROW(executar(catalogo->edicaoPorVersao(QStringLiteral("../x"))), std::invalid_argument);
  // Nothing refused reached the cache.
  for (const QString& k : prefs.chaves())
    EXPECT_TRUE(k.contains(QLatin1String("2025.06.30.4")) || k.endsWith(QLatin1String("paginas"))) << k.toStdString();
}

TEST_F(CosmeticosRedeTest, ResolveReferencias) {
  servirEdicao(*colecao, 50, true);
  Json exclusivo = itemJ("moldura_outra");
  exclusivo["exclusivo_de"] = "outro";
  exclusivo["produtos"] = {"outro"};
  colecao->responder("GET", QString::fromStdString("/" + versao + "/id/moldura_sol.json"),
                     Resposta::json(200, {{"schema", 1}, {"versao", versao}, {"item", itemJ("moldura_sol")}}));
  colecao->responder("GET", QString::fromStdString("/" + versao + "/id/moldura_outra.json"),
                     Resposta::json(200, {{"schema", 1}, {"versao", versao}, {"item", exclusivo}}));
  // Answers a request for "troca" with a valid item called "outra", to check that the id in the
  // answer is compared with the one requested.
  colecao->responder("GET", QString::fromStdString("/" + versao + "/id/troca.json"),
                     Resposta::json(200, {{"schema", 1}, {"versao", versao}, {"item", itemJ("outra")}}));
  colecao->responder("GET", QString::fromStdString("/" + versao + "/id/quebrado.json"), Resposta::vazia(500));

  auto catalogo = novoCatalogo();
  const CosmeticoEdicao e = executar(catalogo->edicao());
  ASSERT_TRUE(e.resolucaoId);
  colecao->limparRegistro();
  // The first reference has a capital letter and the second one a path, so neither is a valid id.
  // Both give no item without a request, which keeps such text out of the address.
  EXPECT_EQ(executar(catalogo->resolver(e, QStringLiteral("Moldura"))), std::nullopt);
  EXPECT_EQ(executar(catalogo->resolver(e, QStringLiteral("acervo:../x"))), std::nullopt);
  EXPECT_TRUE(colecao->pedidos().empty());

  const auto sol = executar(catalogo->resolver(e, QStringLiteral("acervo:moldura_sol")));
  ASSERT_TRUE(sol);
  EXPECT_EQ(sol->id, QStringLiteral("moldura_sol"));
  // The item exists and is valid but belongs to another product, so the result is the same as for
  // an absent one. A 404 also means absent, while a 500 is raised as an error, because it says
  // nothing about whether the item exists.
  EXPECT_EQ(executar(catalogo->resolver(e, QStringLiteral("moldura_outra"))), std::nullopt);
  EXPECT_EQ(executar(catalogo->resolver(e, QStringLiteral("ausente"))), std::nullopt);  // 404
  EXPECT_EQ(mensagemDeTarefa(catalogo->resolver(e, QStringLiteral("troca"))), QStringLiteral("Identidade divergente"));
  EXPECT_EQ(mensagemDeTarefa(catalogo->resolver(e, QStringLiteral("quebrado"))), QStringLiteral("HTTP 500"));

  // Without one document per item the pages are walked.
  CosmeticoEdicao semId = e;
  // Clearing the flag in a copy makes the same catalogue walk the pages of the same edition.
  // item_49 is the last entry of page 3; for item_50 the walk reaches the null "proxima" and ends
  // with no item.
  semId.resolucaoId = false;
  const auto achado = executar(catalogo->resolver(semId, QStringLiteral("item_49")));
  ASSERT_TRUE(achado);
  EXPECT_EQ(achado->id, QStringLiteral("item_49"));
  EXPECT_EQ(executar(catalogo->resolver(semId, QStringLiteral("item_50"))), std::nullopt);
}

TEST_F(CosmeticosRedeTest, UsaAComunidadeQuandoAColecaoFalha) {
  colecao->responder("GET", QStringLiteral("/atual.json"), Resposta::vazia(503));
  servirEdicao(*comunidade, 10);
  auto catalogo = novoCatalogo();
  const CosmeticoEdicao e = executar(catalogo->edicao());
  EXPECT_EQ(e.origem, origemComunidade);
  EXPECT_EQ(e.contagem("todos"), 10);

  // Both fail and nothing is cached for either: the collection's error.
  PreferenciasMemoria vazias;
  // Replaces the earlier answer for this path. The two origins now fail with different codes, 503
  // and 404, so the message shows whose error is reported.
  comunidade->responder("GET", QStringLiteral("/atual.json"), Resposta::vazia(404));
  CosmeticoCatalogo outro(origemColecao, origemComunidade, vazias, Relogio::sistema());
  EXPECT_EQ(mensagemDeTarefa(outro.edicao()), QStringLiteral("HTTP 503"));

  // The first catalogue keeps its current edition from the community cache.
  EXPECT_EQ(executar(catalogo->edicao()).origem, origemComunidade);
}

TEST_F(CosmeticosRedeTest, SemRespostaEm10sOuCorpoParadoEsgotaOTempo) {
  // 100x: the 10 s limit is 100 ms of real time, room enough for a loopback connection on a
  // loaded machine; each byte of the community's body then takes 20 s of clock time.
  apoio::RelogioAcelerado relogio(100);
  // The two origins cover the two kinds of delay: this one sends no answer at all, and the other
  // starts its body but leaves more than the limit between bytes.
  colecao->responder("GET", QStringLiteral("/atual.json"), Resposta::travada());
  comunidade->responder("GET", QStringLiteral("/atual.json"),
                        Resposta::json(200, indiceJ(5)).gotejando(std::chrono::milliseconds{200}));
  // Built directly because novoCatalogo() uses the system clock, with which the test would wait
  // the full limits.
  CosmeticoCatalogo catalogo(origemColecao, origemComunidade, prefs, relogio);
  EXPECT_THROW(executar(catalogo.edicao()), ErroTempoAcervo);
  EXPECT_EQ(comunidade->pedidos().size(), 1u);  // the community origin was tried too
}

TEST_F(CosmeticosRedeTest, PaginaDoCacheDanificadaELidaDaRede) {
  servirEdicao(*colecao, 5);
  auto catalogo = novoCatalogo();
  const CosmeticoEdicao e = executar(catalogo->edicao());
  const QString chave = QStringLiteral("zorq_cosmeticos.v1.") + origemColecao.toString() + QStringLiteral("|/") +
                        QString::fromStdString(versao) + QStringLiteral("/todos/1.json");
  // Guards the key written out by hand above: if the cache changed its format, the damage would go
  // to an unused key and the test would check nothing.
  ASSERT_TRUE(prefs.contem(chave));
  // Written past the cache. The text is readable JSON with the right schema but isn't a page of
  // this edition, so it is the validation of the cached page that must reject it.
  prefs.gravar(chave, QStringLiteral("{\"schema\":1,\"versao\":\"x\"}"));
  colecao->limparRegistro();
  EXPECT_EQ(executar(catalogo->pagina(e)).itens.size(), 5u);
  EXPECT_EQ(colecao->pedidos().size(), 1u);
  // The page read from the network also replaces the damaged entry; otherwise each later read
  // would need the network again.
  EXPECT_EQ(Json::parse(prefs.texto(chave)->toStdString())["pagina"], 1);
}

// Visual

QByteArray webp(QColor cor, QSize tamanho) {
  QImage img(tamanho, QImage::Format_ARGB32);
  img.fill(cor);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  // Needs Qt's WebP image plugin both here and when the widget decodes the picture. Quality is 100
  // because the drawn colours are compared for exact equality.
  img.save(&buf, "WEBP", 100);
  return bytes;
}

TEST(CosmeticosVisual, PixelsPedidos) {
  const struct {
    double tamanho, razao;
    int pixels;
  } casos[] = {{48, 2, 96}, {300, 1.5, 450}, {20, 1, 64}, {900, 2, 1024}, {100.2, 1, 101}};
  for (const auto& c : casos) EXPECT_EQ(CosmeticoVisual::pixelsPara(c.tamanho, c.razao), c.pixels) << c.tamanho;
}

TEST(CosmeticosVisual, DesenhaAImagemOuAsReservas) {
  apoio::ServidorFalso servidor(QStringLiteral("/c"));
  // The edition takes the fake server as its origin, so the addresses of its pictures lead there.
  const CosmeticoEdicao e = validarIndice(indiceJ(1), QUrl(servidor.base() + u'/'));
  Json j = itemJ("moldura_sol");
  j["tamanhos"] = {{"512", midiaJ(512, 256, "grande")}};
  const CosmeticoItem item = validarItem(j, e);
  const QString midia = QString::fromStdString("/" + versao + "/midia/");
  servidor.responder("GET", midia + QStringLiteral("grande.") + QString::fromStdString(hash16) + QStringLiteral(".webp"),
                     Resposta::texto(200, webp(Qt::blue, {512, 256}), "image/webp"));
  servidor.responder("GET", midia + QStringLiteral("moldura_sol_p.") + QString::fromStdString(hash16) + QStringLiteral(".webp"),
                     Resposta::texto(200, webp(Qt::red, {128, 128}), "image/webp"));

  // Renders the widget into an image without showing it on screen. The centre pixel is enough
  // because each test picture has a single colour.
  const auto corNoMeio = [](QWidget& w) { return w.grab().toImage().pixelColor(w.width() / 2, w.height() / 2); };

  // 300 wide asks for 300 device pixels: the 512 × 256 picture, twice as wide as high.
  CosmeticoVisual visual(item, 300, new QLabel(QStringLiteral("?")));
  // Checked before the picture arrives: the height comes from the dimensions in the document, 300
  // × 256 / 512 = 150, so the layout doesn't jump when loading ends.
  EXPECT_EQ(visual.size(), QSize(300, 150));
  ASSERT_TRUE(apoio::esperarAte([&] { return visual.mostra() == CosmeticoVisual::Mostra::escolhida; }));
  EXPECT_EQ(corNoMeio(visual), QColor(Qt::blue));

  // The chosen picture fails: the preview; the preview fails too: the caller's widget.
  servidor.responder("GET", midia + QStringLiteral("grande.") + QString::fromStdString(hash16) + QStringLiteral(".webp"),
                     Resposta::vazia(404));
  auto* reserva = new QLabel(QStringLiteral("?"));
  CosmeticoVisual semGrande(item, 300, reserva);
  ASSERT_TRUE(apoio::esperarAte([&] { return semGrande.mostra() == CosmeticoVisual::Mostra::previa; }));
  EXPECT_EQ(corNoMeio(semGrande), QColor(Qt::red));
  // isHidden() tells whether the widget itself was hidden. isVisible() would be false in both
  // states, since the parent is not shown.
  EXPECT_TRUE(reserva->isHidden());

  // The status and the type are right but the bytes aren't a picture, so this failure comes from
  // decoding and not from the answer.
  servidor.responder("GET", midia + QStringLiteral("moldura_sol_p.") + QString::fromStdString(hash16) + QStringLiteral(".webp"),
                     Resposta::texto(200, "nao e imagem", "image/webp"));
  // The preview is now the chosen picture, so when it fails there is no second picture to try and
  // the caller's widget appears. The preview is square, which makes the widget 48 × 48.
  semGrande.definir(item, 48);  // 48 asks for 64 pixels: the preview itself
  ASSERT_TRUE(apoio::esperarAte([&] { return semGrande.mostra() == CosmeticoVisual::Mostra::reserva; }));
  EXPECT_FALSE(reserva->isHidden());
  EXPECT_EQ(reserva->geometry(), QRect(0, 0, 48, 48));
}

}  // namespace
