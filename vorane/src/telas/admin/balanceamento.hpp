// The balance tab of the staff console (`abaBalanceamento`): GET /admin/balanceamento as the
// fixed "2.0 pace" table and the parameters by group; the editor sheet of one parameter with its
// preview and save; the history panel (admin_historico_liveops) under the revision contract.
//
// The server owns every rule (who edits, bounds, the safe range, revisions); the editor sends
// back the chosen value and the preview's revision, and keeps at most one request in flight.
#pragma once

#include "src/telas/admin/admin_moldes.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class DeslizanteVorane;

namespace admin {

// The number of slider steps for `passo`: round((max − min) / passo) kept within 1..1000 when
// `passo` is a number above 0; none (a continuous slider) otherwise.
std::optional<int> passosDeslizante(const Json& passo, double minimo, double maximo);

// The value sent for a chosen `valor`: for whole-number parameters the nearest integer (half
// away from zero); otherwise a real rounded to 4 decimals (written with a decimal point).
Json valorParaEnvio(double valor, bool inteiro);

// A revision the client may quote: a JSON integer within ±2^53.
bool revisaoInteira(const Json& valor);

struct GrupoBalanceamento {
  QString id;
  std::vector<Json> parametros;
};
// The parameters of a balance document by "grupo" ("outro" when missing), the groups in the
// order of their first parameter and the parameters in list order.
std::vector<GrupoBalanceamento> gruposBalanceamento(const Json& documento);
// The title of a group: the text "adm_grupo_<id>" for the eight known groups, else the id.
QString tituloGrupo(const Textos& tx, const QString& id);
// The fixed "2.0 pace" table: label and value of its ten rows.
std::vector<std::pair<QString, QString>> linhasRitmo200(const Textos& tx);

// The editor sheet of one parameter (600 wide).
class EditorBalanceamento final : public EditorAdmin {
  Q_OBJECT
public:
  struct Params {
    Json parametro;
    bool podeEditar = false;
    bool contrato = false;
    std::function<void()> fechar;  // closes the sheet after a save
  };
  EditorBalanceamento(Textos tx, Jogo& jogo, Params params, QWidget* pai = nullptr);

  // Opens the sheet over `contexto` and returns when it closes; after a save the tab shows
  // "adm_salvo_central" and `recarregar` runs.
  static QCoro::Task<> editar(QWidget* contexto, Jogo& jogo, Json parametro, bool podeEditar, bool contrato,
                              std::function<void()> recarregar);

  // A new chosen value (what a slider move does): the preview and the confirmation are dropped.
  void escolher(double valor);
  QCoro::Task<> previsualizar();
  QCoro::Task<> salvar();
  void confirmar();

  double valor() const { return _valor; }
  bool inteiro() const { return _inteiro; }
  bool confirmado() const { return _confirmado; }
  const std::optional<Json>& previa() const { return _previa; }
  bool podeSalvar() const;

  DeslizanteVorane* deslizante() const { return _deslizante; }
  BotaoVorane* botaoPrevia() const { return _botaoPrevia; }
  BotaoVorane* botaoSalvar() const { return _botaoSalvar; }
  BotaoVorane* botaoConfirmar() const { return _botaoConfirmar; }
  CampoVorane* motivo() const { return _motivo; }

private:
  void atualizar() override;
  void montarPrevia();

  Params _p;
  QString _chave;
  double _min = 0;
  double _max = 0;
  bool _inteiro = false;
  double _valor = 0;
  bool _confirmado = false;
  std::optional<Json> _previa;
  DeslizanteVorane* _deslizante = nullptr;
  bool _deslizanteDefinido = false;
  TextoVorane* _mostrado = nullptr;
  BotaoVorane* _botaoPrevia = nullptr;
  BotaoVorane* _botaoSalvar = nullptr;
  QPointer<BotaoVorane> _botaoConfirmar;
  CampoVorane* _motivo = nullptr;
  QWidget* _areaPrevia = nullptr;
};

// The tab's content: the loader of the balance document.
class Balanceamento final : public QWidget {
  Q_OBJECT
public:
  explicit Balanceamento(Jogo& jogo, QWidget* pai = nullptr);
  CarregaApi* carregador() const { return _carregador; }
  // Opens the history panel (the tab reloads when it closes).
  QCoro::Task<> abrirHistorico(const Json& documento, std::function<void()> recarregar);

private:
  QWidget* construir(QWidget* contexto, const Json& documento, std::function<void()> recarregar);

  Jogo& _jogo;
  CarregaApi* _carregador;
};

}  // namespace admin
