// The console's accounts tab: find a player (GET /admin/jogadores?q=<text>&limite=60, the
// newest search's answer shown), open the player's card (GET /admin/jogador/<public_id>, the id
// one encoded path segment) with its staff actions, suspend or reactivate the account
// (POST /admin/jogador/<public_id>/suspender {motivo, suspender}) and send a gift by mail
// (POST /admin/correio {para, motivo, titulo, texto, recompensa, requestId}).
//
// The gift refuses unreadable or negative amounts before anything is sent, takes one press at a
// time, and keeps its body and request id until the server accepts it, so a retry after a lost
// answer is recognisably the same gift.
#pragma once

#include "base.hpp"
#include "src/telas/admin/admin_comum.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class BotaoVorane;
class CampoVorane;
class CarregaApi;
class Jogo;

namespace contas {

// The GET path of a search: the text trimmed and form-encoded, the limit `kLimiteBusca`; an
// answer with more players shows only that many (the rest is dropped and logged).
inline constexpr std::size_t kLimiteBusca = 60;
QString caminhoBusca(const QString& texto);
// The card's path for a result's "public_id"; none for an empty id or one that is neither a
// text nor a whole number.
std::optional<QString> caminhoFicha(const Json& publicId);
// The id as text (texts and whole numbers), else empty.
QString idDe(const Json& publicId);
// A result row's title and subtitle.
QString tituloResultado(const Json& jogador, const Textos& tx);
QString subtituloResultado(const Json& jogador, const Textos& tx);
// The wallet of a card: currency to balance, a later entry replacing an earlier one.
std::map<QString, double> carteira(const Json& ficha);
// One order line ("#id sku · canal · status · classe[ · currency 19.90]").
QString linhaCompra(const Json& compra);
// One match line (`quando`, mode, hero, "V"/"D", k/d/a, " MVP").
QString linhaPartida(const Json& partida, const QString& lingua);
// The card's label-value rows: label, value, colour.
struct Linha {
  QString rotulo;
  QString valor;
  QRgb cor;
};
std::vector<Linha> linhasFicha(const Json& ficha, const Textos& tx);
// The store-review rows of "avaliacao_loja".
std::vector<Linha> fichaAvaliacao(const Json& avaliacao, const Textos& tx);

// The gift body, or none when an amount cannot be read or is negative (an empty field counts
// as unreadable). `prismas` is read only with the bonus right.
struct Presente {
  QString para;
  QString titulo;
  QString motivo;
  QString lumens;
  std::optional<QString> prismas;
};
std::optional<Json> corpoPresente(const Presente& p);

}  // namespace contas

class Contas final : public QWidget {
  Q_OBJECT
public:
  // The player card's panel.
  static constexpr int larguraFicha = 620;

  Contas(Jogo& jogo, Json pode, QWidget* pai = nullptr);
  ~Contas() override;

  Jogo& jogo;
  const Json pode;

  // For tests and pictures.
  CampoVorane* campoBusca() const { return _campo; }
  const std::vector<Json>& resultados() const { return _resultados; }
  // The rows of the result list (none while the empty state shows).
  std::vector<QWidget*> linhas() const;

  QCoro::Task<> _buscar();
  // Opens the card of a result (nothing for an unusable id).
  QCoro::Task<> _ficha(Json jogador);
  QCoro::Task<> _presente(QString publicId, QString nome, bool bonus);

private:
  void _preencher();
  QWidget* _construirFicha(const QString& id, const Json& ficha, std::function<QCoro::Task<>()> recarregar);
  QCoro::Task<> _suspender(QPointer<QWidget> cartao, QString id, bool suspenso, std::function<QCoro::Task<>()> recarregar);

  CampoVorane* _campo = nullptr;
  QWidget* _lista = nullptr;
  std::vector<Json> _resultados;
  std::uint64_t _busca = 0;  // number of the newest search
  bool _suspendendo = false;
};

// The gift panel's form.
class PainelPresente final : public QWidget {
  Q_OBJECT
public:
  PainelPresente(Jogo& jogo, QString publicId, QString nome, bool bonus, std::function<void(bool)> fechar, QWidget* pai = nullptr);

  CampoVorane* titulo() const { return _titulo; }
  CampoVorane* lumens() const { return _lumens; }
  CampoVorane* prismas() const { return _prismas; }
  CampoVorane* motivo() const { return _motivo; }
  BotaoVorane* enviar() const { return _enviar; }
  bool ocupado() const { return _ocupado; }
  const std::optional<Json>& corpoPendente() const { return _corpoPendente; }

  QCoro::Task<> _enviarPresente();

private:
  Jogo& _jogo;
  QString _id;
  std::function<void(bool)> _fechar;
  CampoVorane* _titulo;
  CampoVorane* _lumens;
  CampoVorane* _prismas = nullptr;
  CampoVorane* _motivo;
  BotaoVorane* _enviar;
  bool _ocupado = false;
  std::optional<Json> _corpoPendente;
};
