// The staff actions at the top of the console's player card: the player's avatar and the
// buttons each right grants: remove the photo ("fotos_reverter", with "foto_ref"), add or remove
// currency ("moedas"; prisms with "presente_bonus", removal with "moedas_remover"), recalculate
// the wallet from the ledger after a preview ("moedas_recalcular") and the sanctions panel
// ("liveops_sancoes"). Every write asks the reason (`motivoAdminFoto`) and, once accepted, runs
// the card's reload.
//
//   POST /admin/jogador/<id>/foto/remover {motivo}
//   POST /admin/jogador/<id>/moedas {moeda, delta, requestId, motivo}
//   POST /admin/jogador/<id>/recalcular {}                               (the preview)
//   POST /admin/jogador/<id>/recalcular {aplicar: true, conferencia, motivo}
//
// A currency write keeps its body and request id until the server accepts it: a retry after a
// lost answer is the same request, never a second credit.
#pragma once

#include "base.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AlternadorVorane;
class BotaoVorane;
class CampoVorane;
class Jogo;
template <typename T>
class SeletorVorane;

class FichaAdminFoto205 final : public QWidget {
  Q_OBJECT
public:
  using AoMudar = std::function<QCoro::Task<>()>;

  FichaAdminFoto205(Jogo& jogo, Json jogador, Json pode, AoMudar aoMudar, QWidget* pai = nullptr);
  ~FichaAdminFoto205() override;

  Jogo& jogo;
  const Json jogador;
  const Json pode;

  // The action buttons by object name ("ficha-foto-remover", "ficha-moedas", "ficha-recalcular",
  // "ficha-sancoes"), in order.
  std::vector<BotaoVorane*> botoes() const;

  // The common write: the reason, then POST of `corpo` with "motivo" last, then the reload.
  // True when the server accepted it; false when dismissed or refused (the refusal is shown).
  QCoro::Task<bool> _agir(QString caminho, Json corpo);
  QCoro::Task<> _moedas();
  QCoro::Task<> _recalcular();
  QCoro::Task<> _sancoes();
  QCoro::Task<> _removerFoto();

  // The path "/admin/jogador/<public_id>/" + `fim` (the id one encoded segment).
  QString caminho(const char* fim) const;
  // Runs the card's reload.
  QCoro::Task<> recarregar();

private:
  AoMudar _aoMudar;
};

// The currency panel's form: the currency, the remove switch, the amount and "confirmar".
class PainelMoedas final : public QWidget {
  Q_OBJECT
public:
  PainelMoedas(FichaAdminFoto205* ficha, std::function<void(bool)> fechar, QWidget* pai = nullptr);

  // For tests.
  SeletorVorane<QString>* seletor() const { return _seletor; }
  AlternadorVorane* remover() const { return _remover; }
  CampoVorane* quantidade() const { return _quantidade; }
  BotaoVorane* botaoConfirmar() const { return _confirmar; }
  const std::optional<Json>& corpoPendente() const { return _corpoPendente; }
  bool ocupado() const { return _ocupado; }

  void escolherMoeda(const QString& moeda);
  void definirRemover(bool remover);
  QCoro::Task<> confirmar();

private:
  void _editado();

  QPointer<FichaAdminFoto205> _ficha;
  std::function<void(bool)> _fechar;
  QString _moeda = QStringLiteral("lumens");
  bool _removendo = false;
  bool _ocupado = false;
  std::optional<Json> _corpoPendente;
  SeletorVorane<QString>* _seletor = nullptr;
  AlternadorVorane* _remover = nullptr;
  CampoVorane* _quantidade = nullptr;
  BotaoVorane* _confirmar = nullptr;
};
