// Match chat drawn as lines: `LinhaFala` lays out and paints one message (channel tag, the
// sender's name in the colour of who sent it, the text translated when the player wants
// translations, and the note that flips a translated message to the text as written and back);
// `FalasNaTela` chooses the three newest messages of the last 9 seconds and places them as
// painted HUD elements over the match view, fading during their last 1.2 seconds.
//
//   LinhaFala linha(mensagem, estado, tp, /*compacto*/ true);
//   const QSizeF t = linha.medir(290);
//   linha.pintar(p, QRectF(origem, t));
//   for (ElementoHud& l : FalasNaTela::elementos(estado, tp, QPointF(10, 0.3 * h), aoMudar)) ...
//
// Everything from players is plain text. The only state these change is the message's
// `mostrarOriginal` in the client state, so the chat panel shows the same choice.
#pragma once

#include "src/partida/estado_cliente.hpp"
#include "src/partida/tela/hud_camada.hpp"
#include "src/partida/textos_partida.hpp"

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

class LinhaFala {
public:
  LinhaFala(const MensagemChat& mensagem, const EstadoCliente& estado, const TP& tp, bool compacto);

  // A translation into the display language exists that can be told apart from the original:
  // a typed message, "Translate chat" on, a known source language other than the display one.
  static bool notaPossivel(const MensagemChat& m, const QString& lingua, bool traduzir);
  // Flips the message between its translation and the text as written in the client state (the
  // message of the same id, slot and arrival time); false when it is gone.
  static bool alternar(EstadoCliente& estado, const MensagemChat& m);

  QString etiqueta;   // "[All] " for channel "todos", else empty
  QString nome;       // "<sender>: "
  QColor corNome;
  QString texto;
  QString nota;       // empty when the line has no note
  bool compacto;

  bool temNota() const { return !nota.isEmpty(); }
  // Every span's text, joined (what the line reads as).
  QString textoCompleto() const;
  // The plate's size at most `largura` wide.
  QSizeF medir(double largura) const;
  // The plate and its text in `caixa` (its size from `medir`).
  void pintar(QPainter& p, const QRectF& caixa) const;
};

class FalasNaTela {
public:
  FalasNaTela() = delete;

  static constexpr double vida = 9.0;
  static constexpr double larguraMaxima = 290;

  // The messages shown now: the visible chat younger than 9 s, at most the newest three,
  // oldest first.
  static std::vector<MensagemChat> mensagens(const EstadoCliente& e);
  // 1 up to an age of 7.8 s, then (9 − age) / 1.2 clamped to 0..1.
  static double opacidade(double idade);
  // One element per line (keys "fala_0", "fala_1", ...) in a column from `origem`; a line with
  // a note flips on a tap and then calls `aoMudar`; others let the pointer through.
  static std::vector<ElementoHud> elementos(EstadoCliente& e, const TP& tp, QPointF origem, std::function<void()> aoMudar);
};

class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class CampoVorane;
class Abas;

// The chat panel of an online match, over the whole match view: the history (newest 40, the
// newest at the bottom), the channel of what the player sends ("time" or "todos"), the quick
// phrases, the four pings, the typed field when the account may type, and the mute list with
// "Mute everyone" and "Translate chat". It never talks to the network: phrases and text go out
// through `enviar`, pings through `sinal`, and switches are stored through `gravarPrefs`.
//
//   auto* chat = new PainelChatPartida(estado, tp, enviar, fechar, sinal, gravarPrefs, tela);
//
// A panel is made each time the chat opens, so it starts in "time" on the phrases with an empty
// field; it follows every change of the client state in place (the field keeps its text).
class PainelChatPartida final : public QWidget {
  Q_OBJECT
public:
  static constexpr int maxCaracteres = 120;
  static constexpr int maxHistorico = 40;

  PainelChatPartida(EstadoCliente& estado, TP tp, std::function<void(const Json&)> enviar, std::function<void()> fechar,
                    std::function<void(const QString&)> sinal, std::function<void()> gravarPrefs, QWidget* pai = nullptr);
  ~PainelChatPartida() override;

  const QString& canal() const { return _canal; }
  int abaInferior() const { return _abaInferior; }
  void escolherCanal(const QString& canal);
  void escolherAbaInferior(int aba);
  // The quick phrases offered on the current channel, by id.
  std::vector<QString> frasesOferecidas() const;
  // The messages the history shows, oldest first.
  std::vector<MensagemChat> historico() const;
  // The typed field's editor, or null without typed chat.
  QLineEdit* editor() const;
  // Sends the field's text (trimmed, cut to 120 units) on the channel and clears the field;
  // blank text sends nothing and stays.
  void enviarTexto();
  // Re-reads the client state; rebuilds the history and the lists only when what they show
  // changed.
  void atualizar();

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  void _cabecalho();
  void _entrada();
  void _caixa();
  void _posicionar();
  QByteArray _assinatura() const;

  EstadoCliente& _estado;
  TP _tp;
  std::function<void(const Json&)> _enviar;
  std::function<void()> _fechar;
  std::function<void(const QString&)> _sinal;
  std::function<void()> _gravarPrefs;
  QString _canal = QStringLiteral("time");
  int _abaInferior = 0;

  QWidget* _painel = nullptr;
  QWidget* _abasCanal = nullptr;
  QWidget* _historico = nullptr;
  QWidget* _linhaEntrada = nullptr;
  CampoVorane* _campo = nullptr;
  QWidget* _indisponivel = nullptr;
  QWidget* _abasInferiores = nullptr;
  QWidget* _caixaInferior = nullptr;
  bool _chatLivre = false;
  bool _entradaMontada = false;
  QMetaObject::Connection _ouvinte;
  QByteArray _ultimaAssinatura;
  bool _montado = false;
};

// `texto` cut to at most `n` UTF-16 units, never inside a surrogate pair.
QString cortarUtf16(const QString& texto, qsizetype n);
