// Arbitrary bytes as the staff console's documents: every list a tab builds is taken through the
// console's list reader (bounded) and each entry through the readers of its row (audit, orders,
// staff, matches, server figures, events, fair play, codes, moderation, accounts, schedule).
// Nothing may crash, read out of bounds or grow without bound.
#include "app_comum.hpp"

#include "src/l10n/textos.hpp"
#include "src/telas/admin/admin_agenda_j11.hpp"
#include "src/telas/admin/admin_codigos.hpp"
#include "src/telas/admin/admin_comum.hpp"
#include "src/telas/admin/admin_x2_jogo_limpo.hpp"
#include "src/telas/admin/admin_x2_listas.hpp"
#include "src/telas/admin/contas.hpp"
#include "src/telas/admin/eventos.hpp"
#include "src/telas/admin/moderacao.hpp"

namespace {

// The lists the tabs read from their documents.
constexpr const char* kListas[] = {"registros", "compras", "equipe",   "partidas", "partidas_lista", "eventos", "efeitos",
                                   "ocorrencias", "codigos", "catalogo", "casos",   "historico",     "itens",   "resultados",
                                   "parametros", "exemplos", "carteira", "compras_recentes"};

void entrada(const Json& e, const Json& doc, const Textos& tx) {
  (void)admin::linhaAuditoria(tx, e);
  (void)admin::linhaPedido(e);
  (void)admin::subtituloMembro(tx, e);
  (void)admin::linhaPartida(tx, e);
  (void)admin::linhasEvento(e, tx.idioma());
  (void)admin::encerravel(doc, e);
  (void)admin::linhasOcorrencia(tx, e);
  (void)admin_codigos::linhaCodigo(tx, e);
  const Json& pode = admin::membro(doc, "pode");
  for (bool fotos : {false, true}) (void)moderacao::acoesRegistro(e, fotos, pode);
  (void)moderacao::eventoReversivel(e, pode);
  (void)moderacao::tituloRegistro(e, tx);
  (void)moderacao::motivoRegistro(e, tx);
  (void)moderacao::linhaPena(e, tx);
  (void)moderacao::linhaEvento(e);
  (void)contas::tituloResultado(e, tx);
  (void)contas::subtituloResultado(e, tx);
  (void)contas::caminhoFicha(admin::membro(e, "public_id"));
  (void)contas::linhaCompra(e);
  (void)contas::linhaPartida(e, tx.idioma());
  for (const char* campo : {"inicio", "fim", "quando", "criado_em"}) {
    (void)admin::quando(admin::membro(e, campo));
    (void)agenda::dataLocal(admin::membro(e, campo));
    (void)agenda::localizado(admin::membro(e, campo), tx.idioma());
  }
  for (const char* campo : {"valor", "centavos", "acoes7d", "total"}) {
    if (const auto v = admin::numero(admin::membro(e, campo))) (void)admin::centavos(*v);
    (void)admin::inteiro(admin::membro(e, campo));
    (void)admin::texto(admin::membro(e, campo));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  fuzz_app::iniciarQt();
  const Json doc = fuzz_app::json(dados, tamanho);
  if (doc.is_discarded()) return 0;
  const Textos tx(tamanho % 2 ? QStringLiteral("en") : QStringLiteral("pt"));
  for (const char* chave : kListas) {
    const std::vector<Json> lista = admin::objetos(doc, chave);
    fuzz_app::exigir(lista.size() <= admin::kMaxLista, "lista do console sem limite");
    for (const Json& e : lista) entrada(e, doc, tx);
  }
  (void)admin::numerosServidor(tx, doc);
  (void)admin::limitesEventos(doc);
  (void)contas::carteira(doc);
  (void)moderacao::penaAtual(admin::membro(doc, "situacao"), tx);
  fuzz_app::exigir(moderacao::linhasEstatistica(admin::membro(doc, "estatistica"), tx).size() <= admin::kMaxLista,
                   "estatística sem limite");
  return 0;
}
