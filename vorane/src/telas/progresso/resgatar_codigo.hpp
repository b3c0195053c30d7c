// The redeem-code screen: a signed-in player with a linked account types a promotional code; the
// server checks it and, when it is valid, sends the reward as a letter, so the screen only
// confirms and points to the mail. A guest is sent to link the account first.
//
//   Nav::resgatarCodigo(this, jogo);
//
// Every request carries a request id that stays the same while the typed text is unchanged, so a
// retry of the same code is recognised by the server as the same request; every change of the
// text draws a new one.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class BotaoVorane;
class CampoVorane;
class Jogo;
class QVBoxLayout;
class TextoVorane;

class TelaResgatarCodigo final : public QWidget {
  Q_OBJECT
public:
  static constexpr int maximoCodigo = 48;
  static constexpr int larguraMaxima = 500;

  explicit TelaResgatarCodigo(Jogo& jogo);
  Jogo& jogo;

  // For tests and pictures (the field, the message and the button are null for a guest).
  CampoVorane* campo() const { return _campo; }
  BotaoVorane* botao() const { return _botao; }
  BotaoVorane* vincular() const { return _vincular; }
  TextoVorane* mensagemMostrada() const { return _mensagemTexto; }
  const std::optional<QString>& mensagem() const { return _mensagem; }
  const QString& requestId() const { return _requestId; }
  bool ocupado() const { return _ocupado; }

  // Sends the trimmed code with the current request id.
  QCoro::Task<> _resgatar();

private:
  void _atualizar();

  QString _requestId;
  bool _ocupado = false;
  std::optional<QString> _mensagem;
  CampoVorane* _campo = nullptr;
  TextoVorane* _mensagemTexto = nullptr;
  BotaoVorane* _botao = nullptr;
  BotaoVorane* _vincular = nullptr;
};
