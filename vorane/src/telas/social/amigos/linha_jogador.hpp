// One player on the friends screen (search results, requests, sent requests, suggestions and
// friends): the framed avatar that opens the public profile card, the name, a second line with
// level, country and presence, and the row's small glyph buttons at the end.
//
//   auto* linha = new amigos::LinhaJogador(jogador, jogo,
//       {new amigos::BotaoMini({.glifo = Gx::amigos, .rotulo = tx.t("adicionar"), .aoTocar = f})}, false);
//
// Everything the row shows of the player is plain text.
#pragma once

#include "base.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/glifos.hpp"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class Jogo;
class Textos;
class TextoVorane;
class AvatarVorane;

namespace amigos {

// The account level of a player object: "nivel" when it is a whole number in range, else 1.
int nivelDe(const Json& jogador);
// The computed second line: "Lv 7", then " · " + country when present, then (with `presenca`)
// " · " + the presence label.
QString subtituloDe(const Textos& tx, const Json& jogador, bool presenca);

struct ParamsBotaoMini {
  Gx glifo = Gx::circulo;
  QString rotulo;                 // tooltip and accessibility label
  std::function<void()> aoTocar;  // none disables
  QColor cor = QColor::fromRgba(tema::cores::textoClaro);
  bool carregando = false;        // its action runs: the kit spinner instead of the glyph
};

// A small glyph button of a player row (22 px glyph).
class BotaoMini final : public IconeToque {
  Q_OBJECT
public:
  explicit BotaoMini(ParamsBotaoMini params, QWidget* pai = nullptr);
  const ParamsBotaoMini& paramsMini() const { return _mini; }

private:
  ParamsBotaoMini _mini;
};

// One player row: 4 px above and below, 5 px inside, on `superficie` at 85 %.
class LinhaJogador final : public QWidget {
  Q_OBJECT
public:
  LinhaJogador(Json jogador, Jogo& jogo, std::vector<QWidget*> acoes, bool presenca,
               std::optional<QString> subtitulo = std::nullopt, QWidget* pai = nullptr);

  const Json jogador;
  const bool presenca;
  QString id() const;
  QString nome() const;
  // What the second line reads and its colour.
  QString subtitulo() const;
  QColor corSubtitulo() const;
  // The avatar button (opens the public card), the presence dot (null when none) and the
  // trailing buttons in order.
  ToqueVorane* botaoAvatar() const { return _botaoAvatar; }
  AvatarVorane* avatar() const { return _avatar; }
  QWidget* bolinha() const { return _bolinha; }
  const std::vector<QWidget*>& acoes() const { return _acoes; }
  TextoVorane* textoNome() const { return _nome; }
  TextoVorane* textoSubtitulo() const { return _subtitulo; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  Jogo& _jogo;
  ToqueVorane* _botaoAvatar = nullptr;
  AvatarVorane* _avatar = nullptr;
  QWidget* _bolinha = nullptr;
  TextoVorane* _nome = nullptr;
  TextoVorane* _subtitulo = nullptr;
  std::vector<QWidget*> _acoes;
};

}  // namespace amigos
