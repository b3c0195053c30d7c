// Arbitrary bytes as the shop's documents: the input is read as the catalogue (its products as
// the product cards and the first-purchase ribbon, its hero and skin showcases), as the offers
// document (each offer as its card, in the tab's order) and as an order's answers (the rewards of
// "grants", the Pix picture), each shown and painted offscreen. A card offers a purchase only for
// a price that is an amount (0 .. 2^31-1 centavos); nothing may crash.
#include "app_telas_comum.hpp"

#include "src/telas/loja/loja.hpp"
#include "src/telas/loja/vitrines.hpp"

namespace {

const Json* membroLoja(const Json& m, const char* chave) {
  if (!m.is_object()) return nullptr;
  const auto it = m.find(chave);
  return it == m.end() ? nullptr : &*it;
}

std::vector<Json> mapasLoja(const Json& m, const char* chave) {
  std::vector<Json> r;
  if (const Json* v = membroLoja(m, chave); v && v->is_array())
    for (const Json& e : *v)
      if (e.is_object() && r.size() < 500) r.push_back(e);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  fuzz_telas::Ambiente& amb = fuzz_telas::ambiente();
  const Json doc = fuzz_app::json(dados, tamanho);
  if (doc.is_discarded()) return 0;
  const QString lingua = QStringLiteral("en");

  // The shop screen's price: `loja::reais` of an amount in "preco_ref_brl", else none.
  _CartaoProduto::Campos campos{.preco = [](const Json& p) -> std::optional<QString> {
                                  const Json* v = membroLoja(p, "preco_ref_brl");
                                  const std::optional<qint64> c = v ? loja::quantia(*v) : std::nullopt;
                                  if (!c) return std::nullopt;
                                  return loja::reais(*c);
                                },
                                .nome = [lingua](const Json& p) { return loja::nomeNaLoja(p, lingua); },
                                .indisponivel = QStringLiteral("indisponivel"),
                                .comprar = [](Json) -> QCoro::Task<> { co_return; },
                                .lingua = lingua};
  const std::vector<Json> produtos = mapasLoja(doc, "produtos");
  {
    _Produtos fileira(produtos, campos);
    fuzz_telas::mostrar(fileira, 1000, 480);
    for (_CartaoProduto* c : fileira.cartoes()) {
      const Json* preco = membroLoja(c->produto, "preco_ref_brl");
      if (c->botao()) fuzz_app::exigir(preco && loja::quantia(*preco), "compra so com um preco que e quantia");
    }
    _FitaPrimeiraCompra fita(produtos, lingua);
    fuzz_telas::mostrar(fita, 900, 60);
  }
  {
    _VitrineHerois herois(amb.jogo, mapasLoja(doc, "herois_vitrine"));
    fuzz_telas::mostrar(herois, 1000, 480);
    _VitrineSkins skins(amb.jogo, mapasLoja(doc, "skins_vitrine"));
    fuzz_telas::mostrar(skins, 1000, 480);
  }
  {
    const std::vector<Json> ofertas = mapasLoja(doc, "ofertas");
    for (const auto& [oferta, i] : loja::ordemOfertas(ofertas, static_cast<int>(produtos.size())))
      fuzz_app::exigir(i >= 0 && static_cast<size_t>(i) < (oferta ? ofertas.size() : produtos.size()), "ordem das ofertas dentro das listas");
    for (const Json& o : ofertas) {
      _CartaoOferta cartao(o, lingua, [] {});
      fuzz_telas::mostrar(cartao, 260, 380);
    }
  }
  if (const Json* grants = membroLoja(doc, "grants")) {
    for (const Json& r : loja::recompensasDoPedido(*grants))
      if (const Json* q = membroLoja(r, "qtd"); q && q->is_number()) fuzz_app::exigir(q->get<double>() > 0, "recompensa do pedido positiva");
  }
  if (const Json* qr = membroLoja(doc, "qrBase64"); qr && qr->is_string()) (void)loja::imagemQr(QString::fromStdString(qr->get<std::string>()));
  if (const Json* id = membroLoja(doc, "pedido")) (void)loja::idPedido(*id);
  fuzz_telas::assentar();
  return 0;
}
