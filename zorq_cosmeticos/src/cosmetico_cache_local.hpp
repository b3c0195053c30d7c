// The local store of the cosmetics catalogue: documents that passed validation, kept in the
// preferences store under "zorq_cosmeticos.v1." + key, so that an edition seen once stays
// usable without the network.
//
// A key is the origin text, "|/" and the document's path. Per origin at most 48 documents are
// kept besides "atual.json"; the list of them, least recently written first, is stored under
// "zorq_cosmeticos.v1.<origin>|paginas". Page 1 of the origin's current edition is never the one
// evicted.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Preferencias;

class CosmeticoCacheLocal {
public:
  static constexpr int maximoPorOrigem = 48;

  explicit CosmeticoCacheLocal(Preferencias& preferencias);

  // The text stored under `chave`, or none.
  QCoro::Task<std::optional<QString>> ler(QString chave);

  // Stores `texto` under `chave` and keeps the origin's list within its bound. Writes run one at
  // a time in call order (the store is synchronous and every write runs to its end before the
  // next one starts); a failed write fails only its own caller.
  QCoro::Task<> gravar(QString chave, QString texto);

private:
  void _gravar(const QString& chave, const QString& texto);

  Preferencias& _preferencias;
};
