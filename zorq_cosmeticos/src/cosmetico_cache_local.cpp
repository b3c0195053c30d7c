/*
 * Maps catalogue keys to entries of the preferences store and trims the origin's list after a
 * write. Reading is a single lookup. Writing stores the text first, then moves its key to the end
 * of the list, finds the protected page through the stored index, evicts from the front and saves
 * the list last. Neither coroutine suspends on the way, so two writes cannot interleave.
 */
#include "zorq_cosmeticos/src/cosmetico_cache_local.hpp"

#include "src/servicos/preferencias.hpp"

#include "base.hpp"

#include <QStringList>

#include <stdexcept>

namespace {

const QString prefixo = QStringLiteral("zorq_cosmeticos.v1.");

// The stored list of an origin: a JSON list of texts; a damaged entry counts as empty.
QStringList lerLista(const Preferencias& p, const QString& chaveLista) {
  QStringList lista;
  const auto texto = p.texto(chaveLista);
  if (!texto) return lista;
  const Json doc = Json::parse(texto->toStdString(), nullptr, false);
  if (!doc.is_array()) return lista;
  for (const auto& k : doc)
    if (k.is_string()) lista << QString::fromStdString(k.get<std::string>());
  return lista;
}

}  // namespace

CosmeticoCacheLocal::CosmeticoCacheLocal(Preferencias& preferencias) : _preferencias(preferencias) {}

QCoro::Task<std::optional<QString>> CosmeticoCacheLocal::ler(QString chave) {
  co_return _preferencias.texto(prefixo + chave);
}

QCoro::Task<> CosmeticoCacheLocal::gravar(QString chave, QString texto) {
  _gravar(chave, texto);
  co_return;
}

void CosmeticoCacheLocal::_gravar(const QString& chave, const QString& texto) {
  const QString completa = prefixo + chave;
  _preferencias.gravar(completa, texto);
  // The index is not put in the list, so it neither counts towards the bound nor gets evicted.
  if (chave.endsWith(QLatin1String("/atual.json"))) return;

  const QString origem = chave.section(u'|', 0, 0);
  const QString chaveLista = prefixo + origem + QStringLiteral("|paginas");
  QStringList lista = lerLista(_preferencias, chaveLista);
  // A rewritten key moves to the end instead of appearing twice, which keeps the list in order of
  // last write.
  lista.removeAll(completa);
  lista << completa;

  // The protected key: page 1 of the current edition of this origin.
  std::optional<QString> protegida;
  if (const auto atual = _preferencias.texto(prefixo + origem + QStringLiteral("|/atual.json"))) {
    const Json doc = Json::parse(atual->toStdString(), nullptr, false);
    if (doc.is_discarded()) throw std::runtime_error("atual.json guardado não é JSON");
    if (doc.is_object() && doc.contains("versao") && doc["versao"].is_string())
      protegida = prefixo + origem + QStringLiteral("|/") + QString::fromStdString(doc["versao"].get<std::string>()) +
                  QStringLiteral("/todos/1.json");
  }

  while (lista.size() > maximoPorOrigem) {
    // With 49 entries and the protected page in front, index 1 goes instead; it exists because the
    // list is longer than the bound here.
    const qsizetype i = (protegida && lista.front() == *protegida) ? 1 : 0;
    _preferencias.remover(lista.takeAt(i));
  }

  Json nova = Json::array();
  for (const auto& k : lista) nova.push_back(k.toStdString());
  _preferencias.gravar(chaveLista, QString::fromStdString(nova.dump()));
}
