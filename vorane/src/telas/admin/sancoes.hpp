// The account-sanctions panel of the console's player card: the account's current penalty
// (GET /admin/jogador/<public_id>/sancoes), the action (mute or suspend for 1 to 8,760 hours,
// ban, or reset when the account is under a manual suspension), a reason and a confirmation,
// then one POST of {acao, motivo, confirmo: true, requestId[, ate]}. The body of the first
// confirmed attempt is kept, so that a retry after an error repeats the same request (same id
// and end time) until the staff member edits the form.
//
//   const bool aplicada = co_await sancoes::abrir(this, jogo, jogador);   // true once accepted
#pragma once

#include "base.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BotaoVorane;
class CampoVorane;
class Jogo;
template <typename T>
class SeletorVorane;

namespace sancoes {

// Whether an action has a duration ("mute" and "block").
bool temporaria(const QString& acao);
// The hours typed for a timed action: a whole number from 1 to 8760 (trimmed), else none.
std::optional<int> horasValidas(const QString& texto);

// Opens the panel (560 wide) for the player map of the card ("public_id", "name"); true when
// the server accepted a sanction, false when dismissed.
QCoro::Task<bool> abrir(QWidget* contexto, Jogo& jogo, Json jogador);

}  // namespace sancoes

// The form of the panel, built once the sanctions document arrived.
class SancaoConta205 final : public QWidget {
  Q_OBJECT
public:
  SancaoConta205(Jogo& jogo, Json jogador, const Json& documento, std::function<void(bool)> fechar, QWidget* pai = nullptr);
  ~SancaoConta205() override;

  Jogo& jogo;
  const Json jogador;

  // For tests and pictures.
  const QString& acao() const { return _acao; }
  bool ocupado() const { return _ocupado; }
  const std::optional<Json>& corpoPendente() const { return _corpoPendente; }
  SeletorVorane<QString>* seletor() const { return _seletor; }
  CampoVorane* campoHoras() const { return _horas; }
  CampoVorane* campoMotivo() const { return _motivo; }
  BotaoVorane* botaoConfirmar() const { return _confirmar; }

  void escolherAcao(const QString& acao);
  // The confirm button's action.
  QCoro::Task<> _aplicar();

private:
  // Any edit: the kept body goes and the form shows the new state.
  void _editado();
  void _atualizar();

  QString _acao = QStringLiteral("mute");
  bool _ocupado = false;
  std::optional<Json> _corpoPendente;
  std::function<void(bool)> _fechar;
  SeletorVorane<QString>* _seletor = nullptr;
  CampoVorane* _horas = nullptr;
  CampoVorane* _motivo = nullptr;
  BotaoVorane* _confirmar = nullptr;
};
