// A player's club label, shown next to player names: "[tag] name" in 12 px teal on one line,
// cut with an ellipsis. It loads on its own, GET /clubes/perfil (with "?id=<encoded id>" for
// another player), and shows nothing (zero size) while loading, on any failure and when the
// player has no club.
//
//   layout->addWidget(new TagClube(jogo));                 // the signed-in player
//   layout->addWidget(new TagClube(jogo, jogadorId));      // another player
//
// The answer belongs to one player and one session: when the signed-in player's id or the Api's
// session generation changes (another account, a new token), the label empties and asks again;
// answers of an earlier key are dropped.
#pragma once

#include "base.hpp"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

class Jogo;

class TagClube final : public QWidget {
  Q_OBJECT
public:
  // `jogador`: the player whose club is shown; none for the signed-in player.
  explicit TagClube(Jogo& jogo, std::optional<QString> jogador = std::nullopt, QWidget* pai = nullptr);

  Jogo& jogo;
  const std::optional<QString> jogador;

  // The label as shown ("[tag] name"); empty while nothing is shown.
  const QString& texto() const { return _texto; }
  // A request runs.
  bool carregando() const { return _carregando; }
  // The request path: "/clubes/perfil", with "?id=<encoded>" for another player.
  QString caminho() const;
  // The label of a club profile document: "[tag] name", empty without a "clube" object.
  static QString textoDe(const Json& documento);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  // The player and session the shown answer belongs to.
  QString _chaveAtual() const;
  // Asks again when the key changed since the last request.
  void _verificar();
  QCoro::Task<> _pedir(std::uint64_t pedido);
  void _definirTexto(const QString& texto);

  QString _chave;
  QString _texto;
  bool _carregando = false;
  std::uint64_t _pedido = 0;  // number of the newest request
};
