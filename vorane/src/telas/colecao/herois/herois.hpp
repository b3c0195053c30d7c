// The hero list: every hero of the built-in table as a card that shows whether the player owns
// it, whether it is free this week, its prices, its mastery or difficulty, and which hero is the
// current one; a role selector filters the grid, a toggle sorts it by mastery and a counter
// tells how many heroes the player owns out of 50. A tap opens the hero sheet; when the sheet
// closes the list is fetched again ("GET /herois").
//
//   co_await Nav::herois(this, jogo);
#pragma once

#include "base.hpp"
#include "dados/herois.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class CarregaApi;
class Jogo;
class Textos;
class ToqueVorane;
class TextoVorane;
class BotaoVorane;

namespace herois {

struct Maestria {
  int nivel = 0;
  double pontos = 0;
};

// Mastery is never negative: a level and points of at most `kMaxMaestria`.
inline constexpr double kMaxMaestria = 2147483647.0;
// The mastery of a hero entry: a pair only when its "maestria" is an object whose "nivel" and
// "pontos" are both numbers within 0 .. `kMaxMaestria` (the level is cut to an integer); a
// number out of that range counts as none.
std::optional<Maestria> _maestria(const Json* entrada);
// The hero sheet's mastery line of a "maestria" object: its level and points, each 0 when
// missing, not a number or out of range.
Maestria maestriaDaFicha(const Json& maestria);
// The entries of a "GET /herois" document by id (numbers turned into text; the later entry of
// an id wins). Anything that is not an object is skipped.
std::map<QString, Json> indexar(const Json& documento);
// How many indexed entries the player owns ("possui" exactly true), of every role.
int possuidos(const std::map<QString, Json>& entradas);
// The heroes shown: table order, kept by role (none: all), sorted by mastery points (higher
// first, ties by the name in `lingua` in code-unit order) when `porMaestria`.
std::vector<const HeroiDef*> lista(const std::map<QString, Json>& entradas, std::optional<Papel> papel, bool porMaestria,
                                   const QString& lingua);
// True when `campo` of `entrada` is exactly true.
bool verdadeiro(const Json* entrada, const char* campo);
// An integer price or amount: a finite number within ±1e9, else 0.
int inteiro(const Json* mapa, const char* campo);

}  // namespace herois

// The difficulty indicator: three diamonds, gold up to the level.
class Dificuldade final : public QWidget {
  Q_OBJECT
public:
  Dificuldade(int nivel, double tamanho, QWidget* pai = nullptr);
  int nivel() const { return _nivel; }
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  int _nivel;
  double _tamanho;
};

// One hero card of the grid.
class _CartaoHeroi final : public QWidget {
  Q_OBJECT
public:
  _CartaoHeroi(const HeroiDef& def, std::optional<Json> entrada, std::function<void()> aoTocar, bool atual,
               const QString& lingua, QWidget* pai = nullptr);

  const HeroiDef& def;
  const bool possui;
  const bool gratis;
  const bool atual;
  // The portrait is darkened (neither owned nor free).
  bool escurecido() const { return !possui && !gratis; }
  ToqueVorane* toque() const { return _toque; }
  // The texts shown on the card, top to bottom.
  std::vector<QString> textos() const;
  Dificuldade* dificuldade() const { return _dificuldade; }

private:
  ToqueVorane* _toque;
  Dificuldade* _dificuldade = nullptr;
};

class TelaHerois final : public QWidget {
  Q_OBJECT
public:
  explicit TelaHerois(Jogo& jogo, QWidget* pai = nullptr);

  Jogo& jogo;

  std::optional<Papel> filtro() const { return _filtro; }
  bool porMaestria() const { return _porMaestria; }
  void definirFiltro(std::optional<Papel> papel);
  void alternarOrdem();
  CarregaApi* carregador() const { return _carrega; }
  // The cards shown, in grid order.
  std::vector<_CartaoHeroi*> cartoes() const;
  // The owned counter as shown.
  QString contador() const;

  // The tap of a card: opens the sheet, waits for it to close, then reloads the list.
  QCoro::Task<> _abrir(QString heroi);
  // The body for a loaded document (what the loader shows; benchmarks build it directly).
  QWidget* _construir(const Json& dados);

private:
  void _montar();

  std::optional<Papel> _filtro;
  bool _porMaestria = false;
  CarregaApi* _carrega = nullptr;
  QPointer<QWidget> _corpo;
  std::optional<Json> _dados;
  TextoVorane* _contador = nullptr;
};
