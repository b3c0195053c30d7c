// Arbitrary bytes as the cosmetics documents: the game's cosmetics data ("dados/cosmeticos.json",
// loaded through `Cosmeticos::carregar` with the bytes as the file) and the maker's catalogue
// documents (an edition index, a page and an item document, each validated by its own rules).
// A data file that is not an object with a "skins" list leaves the document in force; a refused
// catalogue document fails with its format error.
#include "app_comum.hpp"

#include "src/servicos/cosmeticos.hpp"
#include "zorq_cosmeticos/src/cosmetico_catalogo.hpp"

#include <qcoro/qcorotask.h>

namespace {

QByteArray entrada;

void usar() {
  for (const auto& s : Cosmeticos::skins()) {
    (void)Cosmeticos::nomeSkin(s.id, QStringLiteral("ja"));
    (void)Cosmeticos::pastaSkin(s.id);
    for (const auto& c : Cosmeticos::cromasDe(s.id)) (void)Cosmeticos::matriz(c.matiz, c.saturacao, c.brilho);
  }
  (void)Cosmeticos::emotes().size();
  (void)Cosmeticos::colecoes();
  (void)Cosmeticos::rodaMax();
  (void)Cosmeticos::precoCroma();
}

void dadosDoJogo(const uint8_t* dados, size_t tamanho) {
  static const bool pronto = [] {
    Cosmeticos::lerAsset = [](QString) -> QCoro::Task<QByteArray> { co_return entrada; };
    return true;
  }();
  (void)pronto;
  // The document in force is the one the previous input left (the built-in one at first).
  const auto antes = Cosmeticos::skins().size();
  entrada = QByteArray(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
  QCoro::waitFor(Cosmeticos::carregar({.recarregar = true}));
  fuzz_app::exigir(Cosmeticos::carregado(), "carga não terminou");
  const Json doc = fuzz_app::json(dados, tamanho);
  const bool aceito = doc.is_object() && doc.contains("skins") && doc["skins"].is_array();
  if (!aceito) {
    fuzz_app::exigir(Cosmeticos::skins().size() == antes, "documento recusado mudou as skins");
    return;
  }
  usar();
}

void acervo(const uint8_t* dados, size_t tamanho) {
  using namespace cosmeticos_acervo;
  const Json doc = fuzz_app::json(dados, tamanho);
  if (doc.is_discarded()) return;
  const QUrl origem(QStringLiteral("https://acervo.exemplo/c/"));
  const auto recusa = [](const ErroFormatoAcervo& e) { fuzz_app::exigir(e.what()[0] != '\0', "recusa sem mensagem"); };

  CosmeticoEdicao edicao;
  try {
    edicao = validarIndice(doc, origem);
    fuzz_app::exigir(edicao.contagem("todos") >= 0, "contagem negativa");
  } catch (const ErroFormatoAcervo& e) {
    recusa(e);
    // A valid edition for the page and item rules.
    edicao.versao = QStringLiteral("2025.06.30.1");
    edicao.facetas = {{QStringLiteral("todos"), 50}};
    edicao.origem = origem;
  }
  for (int numero : {1, 2}) {
    try {
      const CosmeticoPagina p = validarPagina(doc, edicao, numero);
      fuzz_app::exigir(p.itens.size() <= static_cast<size_t>(porPagina), "página com itens demais");
    } catch (const ErroFormatoAcervo& e) {
      recusa(e);
    }
  }
  try {
    const QString id = doc.is_object() && doc.contains("id") && doc["id"].is_string()
                           ? QString::fromStdString(doc["id"].get<std::string>())
                           : QStringLiteral("moldura_sol");
    (void)validarDocumentoItem(doc, edicao, id);
  } catch (const ErroFormatoAcervo& e) {
    recusa(e);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  fuzz_app::iniciarQt();
  dadosDoJogo(dados, tamanho);
  acervo(dados, tamanho);
  return 0;
}
