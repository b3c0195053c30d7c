// The account card of the own profile: the account card of the account package wired to the
// app. It shows guest or linked state, runs one account action at a time (link, sign in, switch,
// sign out, return to the saved guest) and offers the settings' account section.
//
//   layout->addWidget(new ContaPerfil(jogo));
//
// Loads (the saved guest, then GET /conta for the bridge's summary) run at start, after each
// action and after the settings close; each compares the session generation before and after
// its waits, so an answer that belongs to a previous session is dropped. An action after which
// the session generation moved (another account is signed in, or none) returns the navigator to
// its root screen instead of reloading.
#pragma once

#include "base.hpp"
#include "src/conta_jogo/modelos_conta.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class BotaoConta;
class CartaoConta;
class ContaJogoEscopo;
class FluxoContaJogo;
class Jogo;

class ContaPerfil final : public QWidget {
  Q_OBJECT
public:
  explicit ContaPerfil(Jogo& jogo, QWidget* pai = nullptr);
  ~ContaPerfil() override;
  Jogo& jogo;

  // The account flow, made on first use.
  FluxoContaJogo& _fluxo();
  // Loads the saved guest and the account document.
  QCoro::Task<> _carregar();
  // Runs one action under `chave`: nothing while another runs; afterwards back to the root when
  // the session changed, else idle and loaded again.
  QCoro::Task<> _fazer(QString chave, std::function<QCoro::Task<>()> acao);

  CartaoConta* cartao() const { return _cartao; }
  BotaoConta* botaoConfiguracoes() const { return _configuracoes; }
  const std::optional<QString>& emCurso() const { return _emCurso; }
  const std::optional<ResumoConta>& convidadoGuardado() const { return _guardado; }
  // Loads finished and applied (tests).
  int cargasAplicadas() const { return _aplicadas; }

private:
  void _montar();
  QCoro::Task<> _sair();
  QCoro::Task<> _configurar();

  std::unique_ptr<FluxoContaJogo> _fluxoConta;
  std::optional<ResumoConta> _guardado;
  std::optional<QString> _emCurso;
  ContaJogoEscopo* _escopo = nullptr;
  CartaoConta* _cartao = nullptr;
  BotaoConta* _configuracoes = nullptr;
  int _aplicadas = 0;
};
