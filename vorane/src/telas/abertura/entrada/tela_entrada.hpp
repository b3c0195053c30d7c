// The sign-in screen: the home while there is no session and the server is reachable. Guest
// play, the saved guest, social providers, e-mail and password, account creation, how to play,
// training and the legal pages. Every sign-in action runs through one guarded runner (`_fazer`)
// that keeps the screen busy and turns the server's refusals into the follow-up panels; a
// successful action opens the session and the root replaces this screen.
#pragma once

#include "base.hpp"
#include "src/conta_jogo/modelos_conta.hpp"
#include "src/l10n/textos.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class BotaoProvedor;
class BotaoVorane;
class FluxoContaJogo;
class Jogo;
class LinkVorane;
class LogoVorane;
class QHBoxLayout;
class QVBoxLayout;
class TextoVorane;

namespace entrada {
inline constexpr int larguraEntrar = 480;
inline constexpr char arteEntrada[] = "assets/art/telas/key_art.webp";
// The provider's display name ("apple" -> "Apple", ...); the id itself for any other.
QString nomeProvedor(const QString& provedor);
}  // namespace entrada

// The social sign-in button: the account package's provider button in its theme scope.
class BotaoSocial final : public QWidget {
  Q_OBJECT
public:
  // `aoTocar` none: disabled.
  BotaoSocial(QString provedor, std::function<void()> aoTocar, QString lingua, QWidget* pai = nullptr);

  const QString provedor;
  void definirAcao(std::function<void()> aoTocar);
  BotaoProvedor* botao() const { return _botao; }

private:
  void montar(std::function<void()> aoTocar);

  QString _lingua;
  QWidget* _escopo = nullptr;
  BotaoProvedor* _botao = nullptr;
};

class TelaEntrada final : public QWidget {
  Q_OBJECT
public:
  using Acao = std::function<QCoro::Task<>()>;

  explicit TelaEntrada(Jogo& jogo, QWidget* pai = nullptr);
  ~TelaEntrada() override;

  Jogo& jogo;

  bool ocupado() const { return _ocupado; }
  bool maisOpcoes() const { return _maisOpcoes; }
  const std::optional<ResumoConta>& convidadoGuardado() const { return _convidadoGuardado; }

  // Runs `acao` under the busy guard and routes its refusals; completes when it and any
  // follow-up panel have finished.
  QCoro::Task<> _fazer(Acao acao);
  QCoro::Task<> _social(QString provedor);
  QCoro::Task<> _formEntrar();
  QCoro::Task<> _formCadastro();
  void _lerConvidado();
  QCoro::Task<> _esperarOutroAparelho(Json handoff);
  QCoro::Task<> _jogarAgora();
  QCoro::Task<> _continuarConvidado();

  // The account flow; a task of it holds its own reference, so the flow outlives a screen
  // closed while the task still runs.
  std::shared_ptr<FluxoContaJogo> conta();

protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  void montar();
  void atualizar();
  void ajustarTamanhos();
  QCoro::Task<> _entradaSocial(QString provedor);

  Textos _tx;
  bool _ocupado = false;
  bool _maisOpcoes = false;
  bool _avisoPedido = false;
  std::optional<ResumoConta> _convidadoGuardado;
  std::shared_ptr<FluxoContaJogo> _conta;

  QWidget* _raiz = nullptr;
  QWidget* _colunaEsquerda = nullptr;
  QVBoxLayout* _esquerda = nullptr;
  LogoVorane* _logo = nullptr;
  QWidget* _painel = nullptr;
  QWidget* _faixaSessao = nullptr;
  BotaoVorane* _jogar = nullptr;
  TextoVorane* _jogarExplica = nullptr;
  BotaoVorane* _continuar = nullptr;
  TextoVorane* _continuarLinha = nullptr;
  std::vector<BotaoSocial*> _sociais;
  BotaoVorane* _entrar = nullptr;
  LinkVorane* _outras = nullptr;
  BotaoVorane* _criar = nullptr;
};
