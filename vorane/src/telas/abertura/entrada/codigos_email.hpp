// The two panels in which the player types a 6-digit code mailed by the server: the e-mail
// confirmation of the signed-in account and the password reset.
//
//   if (co_await entrada::abrirConfirmarEmail(this, jogo)) ...;   // "E-mail confirmed!" shown
//   entrada::abrirRecuperarSenha(this, jogo, emailDigitado);       // returns at once
#pragma once

#include "base.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/abertura/entrada/painel_pedido.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

class BotaoVorane;
class CampoVorane;
class Jogo;
class LinkVorane;
class QVBoxLayout;
class TextoVorane;

namespace entrada {

inline constexpr int larguraCodigos = 480;
// Pause between the background reloads of the state after a confirmation.
inline constexpr std::chrono::milliseconds esperaRecarga{std::chrono::seconds{2}};
inline constexpr int tentativasRecarga = 3;

// True when the e-mail was confirmed (the toast "email_confirmado" is then shown while the
// context is), false when the panel was closed otherwise.
QCoro::Task<bool> abrirConfirmarEmail(QWidget* contexto, Jogo& jogo);

// Opens the password reset panel with `email` and returns at once. `titulo` replaces the
// heading "esqueci_senha".
void abrirRecuperarSenha(QWidget* contexto, Jogo& jogo, QString email, std::optional<QString> titulo = std::nullopt);

// Reloads the state document in the background, a few times while it fails; failures are only
// logged.
void recarregarEstadoEmSegundoPlano(Jogo& jogo);

}  // namespace entrada

// The confirmation panel's content.
class PainelConfirmarEmail final : public PainelPedido {
  Q_OBJECT
public:
  PainelConfirmarEmail(Textos tx, Jogo& jogo, std::function<void(bool)> fechar, QWidget* pai = nullptr);

  CampoVorane* codigo() const { return _codigo; }
  TextoVorane* info() const { return _info; }
  LinkVorane* reenviar() const { return _reenviar; }
  BotaoVorane* confirmar() const { return _confirmar; }

  QCoro::Task<> _confirmarCodigo();
  QCoro::Task<> _reenviarCodigo();

protected:
  void showEvent(QShowEvent* e) override;
  void _atualizar() override;

private:
  bool _focado = false;
  CampoVorane* _codigo;
  TextoVorane* _info;
  LinkVorane* _reenviar;
  BotaoVorane* _confirmar;
};

// The password reset panel's content: first the e-mail and "enviar_codigo", then (for the rest
// of this opening) the code, the new password and "trocar_senha".
class PainelRecuperarSenha final : public QWidget {
  Q_OBJECT
public:
  PainelRecuperarSenha(Textos tx, Jogo& jogo, QString titulo, QString email, std::function<void(bool)> fechar,
                       QWidget* pai = nullptr);

  CampoVorane* email() const { return _email; }
  bool codigoEnviado() const { return _enviado; }
  BotaoVorane* enviarCodigo() const { return _enviarCodigo; }
  CampoVorane* codigo() const { return _codigo; }
  CampoVorane* senhaNova() const { return _senha; }
  BotaoVorane* trocarSenha() const { return _trocar; }

  QCoro::Task<> _pedirCodigo();
  QCoro::Task<> _redefinir();

private:
  void segundaEtapa();

  const Textos _tx;
  Jogo& _jogo;
  std::function<void(bool)> _fechar;
  bool _enviado = false;
  QVBoxLayout* _etapa;
  CampoVorane* _email;
  BotaoVorane* _enviarCodigo = nullptr;
  CampoVorane* _codigo = nullptr;
  CampoVorane* _senha = nullptr;
  BotaoVorane* _trocar = nullptr;
};
