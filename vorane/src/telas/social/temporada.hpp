// The ranked season: the player's league and stars this season, the days left, the ranked record,
// the best league reached, and the ladder of leagues with the prize each gives at the end.
//
//   Nav::temporada(this, jogo);
//
// One document, `GET /temporada` {"temporada": {"nome", "dias_restantes"}, "liga", "maior_liga",
// "partidas", "vitorias", "faixas": [{"liga", "divisoes", "estrelas_por_div"}],
// "recompensas_fim": [{"liga", "itens"}]}; no actions.
#pragma once

#include "base.hpp"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>
#include <optional>

class CarregaApi;
class Jogo;
class Textos;

namespace temporada {

// The prizes by league id: a later entry for a league replaces an earlier one.
std::map<QString, Json> premiosPorLiga(const Json& documento);
// The current league id ("brasa" when missing) and the best one (the current one when missing).
QString ligaAtual(const Json& documento);
QString maiorLiga(const Json& documento);
// The win percentage as text: wins × 100 ÷ matches rounded half away from zero, "0" without matches.
QString percentual(int vitorias, int partidas);
// The best-league line: "temporada_maior_liga" ("Highest league: {x}") with the league's name
// (after ": " when the text has no place for it).
QString textoMaiorLiga(const Textos& textos, const QString& liga);
// The colour `t` of the way from `superficie` to the league's colour (the current card's fill).
QColor fundoAtual(const QString& liga);

// One card of the ladder.
class CartaoLiga final : public QWidget {
  Q_OBJECT
public:
  static constexpr int largura = 150;
  CartaoLiga(QString liga, int divisoes, std::optional<int> estrelasPorDiv, Json premios, bool atual, QWidget* pai = nullptr);
  const QString liga;
  const bool atual;
  QColor corBorda() const;
  QColor corFundo() const;
  // The texts shown, in order.
  QStringList textos() const { return _textos; }
  int premios() const { return _premios; }

private:
  QStringList _textos;
  int _premios = 0;
};

}  // namespace temporada

class TelaTemporada final : public QWidget {
  Q_OBJECT
public:
  explicit TelaTemporada(Jogo& jogo);
  Jogo& jogo;

  // For tests and pictures.
  CarregaApi* carregador() const { return _carregador; }
  // The summary's texts, in order.
  QStringList resumo() const { return _resumo; }

private:
  QWidget* _construir(const Json& documento);
  CarregaApi* _carregador = nullptr;
  QStringList _resumo;
};
