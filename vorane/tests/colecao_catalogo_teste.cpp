// The in-memory cosmetics catalogue of the collection screen's tests.
#include "src/servicos/acervo_orbel.hpp"
#include "zorq_cosmeticos/src/cosmetico_catalogo.hpp"

#include <map>
#include <memory>

namespace {

// "<kind>_<name>" ids resolve to items of that kind; `exclusivos` belong to another product.
class CatalogoMemoria final : public CatalogoAcervo {
public:
  // The map is shared with the test, so an id added after construction counts from the next
  // resolver call on. A null map means no exclusive items.
  explicit CatalogoMemoria(std::shared_ptr<std::map<QString, QString>> e) : exclusivos(std::move(e)) {}
  std::shared_ptr<std::map<QString, QString>> exclusivos;
  QCoro::Task<CosmeticoEdicao> edicao() override {
    CosmeticoEdicao e;
    e.versao = QStringLiteral("v1");
    co_return e;
  }
  QCoro::Task<CosmeticoEdicao> edicaoPorVersao(QString versao) override {
    CosmeticoEdicao e;
    e.versao = versao;
    co_return e;
  }
  QCoro::Task<std::optional<CosmeticoItem>> resolver(CosmeticoEdicao, QString id) override {
    CosmeticoItem item;
    item.id = id;
    // Only the start of the id decides, and whatever matches none of the three prefixes becomes a
    // frame: "moldura_sol" does, and so does an unknown word. An id is therefore never refused
    // here.
    item.tipo = id.startsWith(QLatin1String("avatar")) ? CosmeticoTipo::avatar
                : id.startsWith(QLatin1String("fundo")) ? CosmeticoTipo::fundo
                : id.startsWith(QLatin1String("efeito")) ? CosmeticoTipo::efeito
                                                          : CosmeticoTipo::moldura;
    if (exclusivos && exclusivos->count(id)) item.exclusivoDe = exclusivos->at(id);
    // The name is all that follows the first underscore, so "moldura_sol" is called "Item sol"; an
    // id without an underscore leaves that part empty.
    item.nomes = {{QStringLiteral("pt"), QStringLiteral("Item ") + id.section(u'_', 1)},
                  {QStringLiteral("en"), QStringLiteral("Item ") + id.section(u'_', 1)},
                  {QStringLiteral("ja"), QStringLiteral("アイテム ") + id.section(u'_', 1)}};
    item.previa = {64, 64, QUrl(QStringLiteral("https://127.0.0.1:9/c/v1/midia/x.webp"))};
    co_return item;
  }
};

}  // namespace

// The class is local to this file, so tests get it through this function and see only the base
// type.
std::unique_ptr<CatalogoAcervo> catalogoMemoria(std::shared_ptr<std::map<QString, QString>> exclusivos) {
  return std::make_unique<CatalogoMemoria>(std::move(exclusivos));
}
