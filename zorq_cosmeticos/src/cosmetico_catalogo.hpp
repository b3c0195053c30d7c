// The maker's cross-product cosmetics catalogue: static JSON documents in immutable dated
// editions (profile frames, avatars, backgrounds, effects, with pictures in several sizes and
// names per language). Read-only; every document is validated strictly before use, and the
// documents that pass are kept in the local cache so an edition once seen works offline.
//
//   CosmeticoCatalogo catalogo(preferencias);
//   CosmeticoEdicao e = co_await catalogo.edicao();
//   std::optional<CosmeticoItem> item = co_await catalogo.resolver(e, "acervo:moldura_sol");
//
// Documents come only from the two configured origins (https; plain http only on loopback, for
// tests), over a client without credentials that follows no redirect, with a 256 KiB cap per
// answer and 10 s limits to the first byte and between chunks.
#pragma once

#include "zorq_cosmeticos/src/cosmetico_cache_local.hpp"

#include "base.hpp"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

class Preferencias;
class Relogio;
class QNetworkAccessManager;
class NotificadorBase;

// Failures of the catalogue.
class ErroDeAcervo : public std::runtime_error {
public:
  explicit ErroDeAcervo(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
  QString mensagem() const { return QString::fromStdString(what()); }
};
// A document that fails validation ("Schema", "Índice", "Página inconsistente", ...).
class ErroFormatoAcervo : public ErroDeAcervo {
public:
  using ErroDeAcervo::ErroDeAcervo;
};
// The server's answer was refused ("HTTP 404") or the transport failed.
class ErroClienteAcervo : public ErroDeAcervo {
public:
  ErroClienteAcervo(const QString& mensagem, QUrl endereco) : ErroDeAcervo(mensagem), endereco(std::move(endereco)) {}
  QUrl endereco;
};
// No answer began within 10 s, or the body paused for more than 10 s.
class ErroTempoAcervo : public ErroDeAcervo {
public:
  using ErroDeAcervo::ErroDeAcervo;
};

enum class CosmeticoTipo { moldura, avatar, fundo, efeito };
enum class CosmeticoRaridade { comum, rara, epica, lendaria };
enum class CosmeticoMovimento { rotacao, pulso, flutuar };

// "CosmeticoTipo.moldura" and so on.
QString nomeDe(CosmeticoTipo v);
QString nomeDe(CosmeticoRaridade v);
QString nomeDe(CosmeticoMovimento v);

struct CosmeticoMidia {
  int largura = 0;  // 1..1024
  int altura = 0;   // 1..1024
  QUrl uri;         // the file in the edition's media folder
  bool operator==(const CosmeticoMidia&) const = default;
};

struct CosmeticoItem {
  QString id;
  CosmeticoTipo tipo = CosmeticoTipo::moldura;
  CosmeticoRaridade raridade = CosmeticoRaridade::comum;
  CosmeticoMidia previa;
  std::optional<CosmeticoMidia> visual;
  std::vector<std::pair<int, CosmeticoMidia>> tamanhos;  // pixel size -> picture, document order
  std::map<QString, QString> licenca;
  std::vector<QString> tags;
  std::optional<CosmeticoMovimento> movimento;
  int duracaoMs = 3600;  // 1200..16000
  std::optional<QString> exclusivoDe;
  std::vector<QString> produtos;
  std::map<QString, QString> nomes;  // language code -> name

  // The name for a locale ("pt-BR" -> "pt"), else the English one, else the id.
  QString nome(const QString& locale) const;
  // True when the item is not exclusive to another product.
  bool disponivelEm() const;
  // The picture to show at `pixels` device pixels.
  const CosmeticoMidia& imagem(int pixels) const;
};

struct CosmeticoEdicao {
  QString versao;
  std::vector<std::pair<QString, int>> facetas;  // facet -> count; always holds "todos"
  QUrl origem;
  bool resolucaoId = false;
  bool produtos = false;

  int contagem(std::string_view faceta) const;
  bool operator==(const CosmeticoEdicao&) const = default;
};

struct CosmeticoPagina {
  std::vector<CosmeticoItem> itens;
  std::optional<int> proxima;
};

struct OpcoesPaginaCosmetico {
  int numero = 1;
};

namespace cosmeticos_acervo {

inline constexpr int porPagina = 24;
inline constexpr qint64 limiteDeBytes = 262144;

// The validations of each kind of document (the "schema" check is done by the reader). Each
// throws `ErroFormatoAcervo` with the message of the failed rule.
CosmeticoEdicao validarIndice(const Json& doc, const QUrl& origem);
CosmeticoPagina validarPagina(const Json& doc, const CosmeticoEdicao& edicao, int numero);
CosmeticoItem validarItem(const Json& item, const CosmeticoEdicao& edicao);
CosmeticoItem validarDocumentoItem(const Json& doc, const CosmeticoEdicao& edicao, const QString& id);

// True for an origin the catalogue accepts: https (or http on a loopback host) with a host, a
// path ending in "/", no user information, query or fragment.
bool origemAceita(const QUrl& origem);

}  // namespace cosmeticos_acervo

// Lives as long as every call made on it (its owner keeps it for the whole run).
class CosmeticoCatalogo {
public:
  // The catalogue on the configured collection and community origins.
  explicit CosmeticoCatalogo(Preferencias& preferencias);
  // The catalogue on the given origins; throws std::invalid_argument ("origem") when either is
  // not an accepted origin.
  CosmeticoCatalogo(QUrl origem, QUrl comunidade, Preferencias& preferencias, const Relogio& relogio);
  ~CosmeticoCatalogo();

  const QUrl& origem() const { return _origem; }

  // The current edition: tries the collection origin, then the community origin, each with its
  // cache as fallback. Concurrent calls share one update.
  QCoro::Task<CosmeticoEdicao> edicao();
  // The edition of `versao` on the collection origin (through the cache).
  QCoro::Task<CosmeticoEdicao> edicaoPorVersao(QString versao);
  // Page `numero` of the facet "todos"; empty without a next page past the end.
  QCoro::Task<CosmeticoPagina> pagina(CosmeticoEdicao edicao, OpcoesPaginaCosmetico opcoes = {});
  // The item a reference ("acervo:<id>" or "<id>") names, when it exists and is available here.
  QCoro::Task<std::optional<CosmeticoItem>> resolver(CosmeticoEdicao edicao, QString referencia);

  // The current edition of this run, if any.
  const std::optional<CosmeticoEdicao>& atual() const { return _atual; }

private:
  struct Atualizacao;

  struct Lido {
    Json doc;
    QString texto;
  };
  QCoro::Task<Lido> _ler(QUrl origem, QString caminho);
  QCoro::Task<Json> _documento(QUrl origem, QString caminho, std::function<void(const Json&)> validar);
  QCoro::Task<CosmeticoPagina> _pagina(CosmeticoEdicao edicao, int numero);
  QCoro::Task<> _atualizar(std::shared_ptr<Atualizacao> estado);
  QCoro::Task<CosmeticoEdicao> _daOrigem(QUrl origem);
  QCoro::Task<CosmeticoEdicao> _doCache(QUrl origem);

  QUrl _origem;
  QUrl _comunidade;
  const Relogio& _relogio;
  std::unique_ptr<QNetworkAccessManager> _rede;
  CosmeticoCacheLocal _cache;
  std::optional<CosmeticoEdicao> _atual;
  std::shared_ptr<Atualizacao> _atualizacao;
};

namespace cosmeticos_transporte {
// The public client: a network access manager with no credentials, cookies or cache.
std::unique_ptr<QNetworkAccessManager> clientePublico();
}  // namespace cosmeticos_transporte
