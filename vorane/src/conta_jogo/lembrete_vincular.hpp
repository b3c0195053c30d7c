// The link reminder: a guest whose level passed a milestone is invited, at most once per run and
// at most once in `intervalo`, to link a sign-in method. `LembreteVincular` decides when it is
// due and remembers the last one in the preferences store ("<prefixo>_conta_lembrete_v1":
// {"marco": milestone, "em": local ISO-8601 date-time}); `mostrarLembreteVincular` shows the
// invitation as a bottom sheet and gives the chosen method.
#pragma once

#include "src/conta_jogo/folhas_conta.hpp"
#include "src/conta_jogo/modelos_conta.hpp"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class Preferencias;

class LembreteVincular {
public:
  // `agoraMs`: the clock, milliseconds since the Unix epoch (read as local time).
  LembreteVincular(QString prefixo, std::vector<int> marcos, std::chrono::seconds intervalo, std::function<qint64()> agoraMs,
                   Preferencias& preferencias);

  // The highest milestone not above `nivel`, or none below the first.
  std::optional<int> marcoDe(int nivel) const;
  // Whether the reminder is due now: not yet shown in this run, a milestone reached above the
  // stored one, and the last reminder absent, unreadable or at least `intervalo` ago.
  QCoro::Task<bool> deveMostrar(int nivel);
  // Marks the reminder as shown in this run and stores {"marco", "em"}; a failed write is dropped.
  QCoro::Task<> registrarMostrado(int nivel);

  QString chave() const { return prefixo + QStringLiteral("_conta_lembrete_v1"); }
  bool foiMostrado() const { return mostrado; }

  const QString prefixo;
  const std::vector<int> marcos;
  const std::chrono::seconds intervalo;

private:
  QDateTime agora() const;

  std::function<qint64()> _agoraMs;
  Preferencias& _preferencias;
  bool mostrado = false;
};

namespace lembrete_vincular {

// The reminder sheet's content.
class FolhaLembrete : public folhas_conta::MolduraFolha {
  Q_OBJECT
public:
  FolhaLembrete(const ContaJogoEscopo::Ambiente& ambiente, const ResumoConta& resumo, std::vector<QString> provedores,
                std::function<void(std::optional<QString>)> fechar, QWidget* pai = nullptr);
};

// Shows the reminder for the account `resumo`, offering `provedores` in order and then "email";
// gives the chosen id, or none ("agora_nao" or dismissed).
QCoro::Task<std::optional<QString>> mostrarLembreteVincular(QWidget* contexto, ResumoConta resumo, std::vector<QString> provedores);

}  // namespace lembrete_vincular
