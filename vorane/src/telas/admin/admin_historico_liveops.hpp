// The history of balance changes (GET /admin/balanceamento/historico), opened from the balance
// tab as a panel 640 wide, with the undo of one change: a reason sheet, then
// POST /admin/balanceamento/desfazer {versao, revisao, motivo}, then the history again.
//
// One busy flag guards the undo: while one runs every undo button is disabled, so a double
// press sends one request.
#pragma once

#include "src/telas/admin/admin_moldes.hpp"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class Api;

class AdminHistoricoLiveOps final : public QWidget {
  Q_OBJECT
public:
  // The panel's width.
  static constexpr int largura = 640;

  // `rotulos`: parameter key → the label the tab shows for it.
  AdminHistoricoLiveOps(const Textos& tx, Api& api, std::map<QString, QString> rotulos, QWidget* pai = nullptr);

  // The lines of one change as shown: title, "#id · who · when", the before → after line (only
  // for a saved value, else empty) and the reason.
  struct Linhas {
    QString titulo, origem, mudanca, motivo;
  };
  static Linhas linhas(const Json& mudanca, const std::map<QString, QString>& rotulos, const Textos& tx);

  // Asks the undo reason (sheet 440 wide: the header, the field, "adm_confirmar" enabled from 4
  // characters) and yields it trimmed, or none when the sheet is dismissed.
  static QCoro::Task<std::optional<QString>> _motivo(QWidget* contexto, const Json& id);
  // One undo of `mudanca` quoting the history's `revisao`; then `recarregar`.
  QCoro::Task<> _desfazer(Json mudanca, Json revisao, std::function<void()> recarregar);

  CarregaApi* carregador() const { return _carregador; }
  bool ocupado() const { return _ocupado; }
  std::vector<BotaoVorane*> botoesDesfazer() const;

private:
  QWidget* construir(QWidget* contexto, const Json& documento, std::function<void()> recarregar);
  void atualizarBotoes();

  Api& _api;
  std::map<QString, QString> _rotulos;
  CarregaApi* _carregador;
  bool _ocupado = false;
};
