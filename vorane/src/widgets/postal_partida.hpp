// The postcard a player shares outside the game: a fixed 360 x 480 card of a finished match
// (outcome, hero, K/D/A, score, grade) or an invitation to play, both with the player's name,
// avatar and friend code. `abrirPostal` shows it in a panel with a "Send postcard" button, which
// renders the card at x3 to a 1080 x 1440 PNG and hands it with a share text to the platform's
// share facility; without one (the desktop) the text goes to the clipboard.
//
//   co_await postal_partida::abrirPostal(this, DadosPostal::daPartida(jogo, resultado));
//   co_await postal_partida::abrirPostal(this, DadosPostal::convite(jogo, jogo.heroiAtual()));
#pragma once

#include "base.hpp"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QRectF>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class BotaoVorane;
class Jogo;
class Textos;

struct DadosPostal {
  QString tipo;  // "convite", "vitoria", "derrota" or "refeita"
  QString nome;
  QString id;
  QString heroi;
  std::optional<QString> skin;
  std::optional<QString> avatar;
  std::optional<QString> moldura;
  std::optional<QString> fotoMiniUrl;
  std::optional<QString> codigo;
  std::optional<QString> modo;
  std::optional<QString> arena;
  std::optional<QString> notaLetra;
  std::optional<QString> placar;  // "<own team> × <other team>"
  double duracaoS = 0;
  int k = 0, d = 0, a = 0;
  bool mvp = false;

  bool convite() const { return tipo == QLatin1String("convite"); }

  static DadosPostal convite(const Jogo& jogo, const QString& heroi);
  static DadosPostal daPartida(const Jogo& jogo, const Json& resultado);
};

namespace postal_partida {

// The friend code to print: none for a guest or a blocked minor, else the profile's trimmed
// "codigo_amigo" when not empty.
std::optional<QString> codigoParaConvite(const Jogo& jogo);
// The result label and colour of the card.
QString _rotuloResultado(const Textos& textos, const DadosPostal& dados);
QColor _corResultado(const DadosPostal& dados);
// The share text (with the store link of the build's settings).
QString textoDoPostal(const Textos& textos, const DadosPostal& dados);
// The card rendered at pixel ratio `escala` and encoded as PNG (empty when a step fails).
QByteArray renderizarPng(QWidget* cartao, double escala = 3);

// Opens the share panel (600 wide); completes when it closes.
QCoro::Task<> abrirPostal(QWidget* contexto, DadosPostal dados);

}  // namespace postal_partida

// A number box of the card: the value over its label.
class _Numero final : public QWidget {
  Q_OBJECT
public:
  _Numero(QString rotulo, QString valor, QColor cor, QWidget* pai = nullptr);
  const QString rotulo, valor;
  const QColor cor;

protected:
  void paintEvent(QPaintEvent*) override;
};

// The 360 x 480 card.
class PostalPartida final : public QWidget {
  Q_OBJECT
public:
  static constexpr int largura = 360, altura = 480;
  // `local`: the language of its texts when it is made outside a screen.
  explicit PostalPartida(DadosPostal dados, QWidget* pai = nullptr, std::optional<QLocale> local = std::nullopt);
  const DadosPostal dados;
  // The line under the hero's name (empty: left out), the number boxes, the code box.
  QString linhaModo() const { return _linhaModo; }
  std::vector<_Numero*> numeros() const;
  QWidget* caixaCodigo() const { return _caixaCodigo; }
  QWidget* seloMvp() const { return _mvp; }
  QWidget* chamada() const { return _chamada; }
  QSize sizeHint() const override { return {largura, altura}; }
  // Where the result block is drawn: the result's panel, the hero's name and the mode line, all
  // over the foot of the portrait (which ends at 330) and clear of the number row at 340.
  static QRectF caixaResultado() { return {16, 250, 328, 36}; }
  static QRectF caixaHeroi() { return {16, 289, 328, 20}; }
  static QRectF caixaModo() { return {16, 310, 328, 16}; }
  static QRectF caixaNumeros() { return {16, 340, 328, 54}; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QString _linhaModo;
  QWidget* _caixaCodigo = nullptr;
  QWidget* _mvp = nullptr;
  QWidget* _chamada = nullptr;
  QWidget* _linhaNumeros = nullptr;
};

// The share panel: the card, the explanation and "Send postcard".
class _PainelPostal final : public QWidget {
  Q_OBJECT
public:
  explicit _PainelPostal(DadosPostal dados, QWidget* pai = nullptr, std::optional<QLocale> local = std::nullopt);
  const DadosPostal dados;
  bool enviando() const { return _enviando; }
  PostalPartida* cartao() const { return _cartao; }
  BotaoVorane* botao() const { return _botao; }
  const QString& explicacao() const { return _explicacao; }
  // Renders and shares the card.
  QCoro::Task<> _enviar();

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  void _posicionarCartao();
  bool _enviando = false;
  QString _explicacao;
  QWidget* _moldura = nullptr;  // the boundary the card is rendered from
  PostalPartida* _cartao = nullptr;
  BotaoVorane* _botao = nullptr;
};
