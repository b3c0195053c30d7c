// Navigation: one static helper per destination screen. A screen opens another only through
// `Nav`, with its own widget as the context, the app state and the destination's arguments:
//
//   co_await Nav::loja(this, jogo);                          // completes when the shop closes
//   std::optional<QString> modo = co_await Nav::escolherModo(this, jogo);
//
// Each helper builds the destination and pushes it on the context's navigator. There are no
// named routes. Every page is wrapped in `ContextoSonoro` with the sound context of its kind, so
// the menu music follows the topmost page, and five destinations (training, mode selection,
// the pre-match room, results and the party) open with the menu-scenery transition; all others
// with the kit's page route. Without a navigator around the context nothing opens and the
// helper completes at once.
#pragma once

#include "src/partida/registros.hpp"
#include "ui/kit/contexto_sonoro.hpp"
#include "ui/kit/navegador.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <memory>
#include <optional>

class Jogo;
class QWidget;

class Nav {
public:
  // ---- Season, shop, collection, profile, room, modes, results ----
  static QCoro::Task<> temporada(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> loja(QWidget* contexto, Jogo& jogo, QString aba = QStringLiteral("prismas"));
  static QCoro::Task<> colecao(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> perfil(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> perfilDe(QWidget* contexto, Jogo& jogo, QString jogador);
  // With `substituir` the room takes the place of the navigator's top page.
  static QCoro::Task<> salaPartida(QWidget* contexto, Jogo& jogo, QString modo, bool substituir = false);
  // The chosen mode id; none when the selector was closed without a choice.
  static QCoro::Task<std::optional<QString>> escolherModo(QWidget* contexto, Jogo& jogo);
  // Opens the results and, once they close, reports the outcome as a review moment.
  static QCoro::Task<> resultado(QWidget* contexto, Jogo& jogo, QString partidaId);

  // ---- Matches watched, rooms, party and modes ----
  // Both mark the app state as in a match for as long as the screen is open.
  static QCoro::Task<> espectador(QWidget* contexto, Jogo& jogo, PartidaPronta pronta);
  static QCoro::Task<> replay(QWidget* contexto, Jogo& jogo, QString partidaId);
  static QCoro::Task<> sala(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> grupoLista(QWidget* contexto, Jogo& jogo);
  // The pre-match room of the app state's mode ("classica" instead of "treino").
  static QCoro::Task<> grupo(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> ranqueada(QWidget* contexto, Jogo& jogo);
  // The mode selector in browsing mode; the chosen mode, if any.
  static QCoro::Task<std::optional<QString>> modos(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> treino(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> ranking(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> clubes(QWidget* contexto, Jogo& jogo);
  // The tactical arena screen, and the mode's cosmetics shop page (opened by the main shop).
  static QCoro::Task<> arenaTatica(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> lojaTatica(QWidget* contexto, Jogo& jogo);

  // ---- Knowledge and heroes ----
  static QCoro::Task<> cronicas(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> conheca(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> tutorial(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> herois(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> heroi(QWidget* contexto, Jogo& jogo, QString heroi);
  static QCoro::Task<> preparo(QWidget* contexto, Jogo& jogo, QString heroi);
  static QCoro::Task<> loadouts(QWidget* contexto, Jogo& jogo, std::optional<QString> heroi = std::nullopt);

  // ---- Progression, account and the rest ----
  static QCoro::Task<> passe(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> missoes(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> correio(QWidget* contexto, Jogo& jogo, std::optional<int> mailId = std::nullopt);
  static QCoro::Task<> amigos(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> configuracoes(QWidget* contexto, Jogo& jogo, int secao = 0);
  static QCoro::Task<> resgatarCodigo(QWidget* contexto, Jogo& jogo);
  static QCoro::Task<> novidades(QWidget* contexto);
  static QCoro::Task<> admin(QWidget* contexto, Jogo& jogo);
  // The conduct screen as an ordinary page.
  static QCoro::Task<> condutaAuto(QWidget* contexto, Jogo& jogo);
  // Not a push: opens the reports assistant (on the player's own reports with `historico`).
  static void relatos(QWidget* contexto, Jogo& jogo, bool historico = false);

  // ---- The mechanism ----
  // The sound context of a screen, by its class (none: the context below stays).
  static std::optional<ContextoSom> _contexto(const QWidget& tela);
  // Whether a screen opens over the menu scenery, by its class.
  static bool _comCenario(const QWidget& tela);
  // The screen wrapped in its sound context, in the route of its kind. Takes `tela`.
  static std::unique_ptr<Rota> _rota(QWidget* contexto, QWidget* tela);
  // Pushes `_rota` of `tela` on the context's navigator and gives the page's result (none
  // without a navigator: `tela` is then deleted).
  template <typename T = std::any>
  static QCoro::Task<std::optional<T>> _ir(QWidget* contexto, QWidget* tela);
  // The same, in the place of the navigator's top page.
  template <typename T = std::any>
  static QCoro::Task<std::optional<T>> _substituir(QWidget* contexto, QWidget* tela);

private:
  static Navegador* _navegador(QWidget* contexto, QWidget* tela);
};

template <typename T>
QCoro::Task<std::optional<T>> Nav::_ir(QWidget* contexto, QWidget* tela) {
  Navegador* nav = _navegador(contexto, tela);
  if (!nav) co_return std::nullopt;
  std::unique_ptr<Rota> rota = _rota(contexto, tela);
  std::optional<T> resultado = co_await nav->empurrar<T>(std::move(rota));
  co_return resultado;
}

template <typename T>
QCoro::Task<std::optional<T>> Nav::_substituir(QWidget* contexto, QWidget* tela) {
  Navegador* nav = _navegador(contexto, tela);
  if (!nav) co_return std::nullopt;
  std::unique_ptr<Rota> rota = _rota(contexto, tela);
  Rota* atual = nav->topo();
  std::optional<T> resultado = co_await nav->substituir<T>(atual, std::move(rota));
  co_return resultado;
}
