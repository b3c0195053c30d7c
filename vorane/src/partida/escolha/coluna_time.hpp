// The team columns of hero select: one slot per player telling who is choosing, who is on turn,
// what each teammate hovers or locked and, for the enemy, only what the pick style reveals. The
// own column also carries the pre-game chat: the newest line, the quick-phrase button and a
// speech balloon by each teammate who spoke in the last 4.5 s.
//
// The column is built once and updated in place with `definir` on every rebuild of hero select;
// the slots are painted, the balloons and the phrase button are child widgets that live on.
#pragma once

#include "base.hpp"
#include "dados/chat.hpp"
#include "src/partida/escolha/comum.hpp"

#include <QColor>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class IconeToque;

struct ParamsColuna {
  std::vector<Json> jogadores;  // this team's player maps, in room order
  bool aliados = true;
  bool ocultar = false;
  int meuSlot = 0;
  int meuTime = 0;
  int segundos = 0;
  std::vector<int> daVez;
  QString modo = QStringLiteral("livre");
  std::vector<Json> chat;
  std::function<void(const QString&)> falar;  // own column only
  QString lingua = QStringLiteral("pt");
  qint64 agoraMs = 0;  // for the balloons
};

// What one slot shows.
struct EstadoSlot {
  int slot = -1;
  bool eu = false;
  bool travado = false;
  bool ativo = false;
  bool destaque = false;
  QString status;  // as shown, before upper case
  QColor corStatus;
  std::optional<QString> retrato;  // hero of the portrait; none: the "?" plate or the avatar
  bool placaOculta = false;        // the "?" plate
  bool apagado = false;            // portrait at 0.55
  std::optional<QString> skin;     // the skin of a locked pick
  QString nome;                    // the name line
  QString segundaLinha;            // lane · name, or the name line
  bool cadeado = false;
  std::optional<Json> fala;
};

class ColunaTime : public QWidget {
  Q_OBJECT
public:
  explicit ColunaTime(ParamsColuna params, QWidget* pai = nullptr);
  void definir(ParamsColuna params);
  const ParamsColuna& params() const { return _params; }

  // Slot height for the height left `h` and `n` players: clamp((h − (n − 1) × 6) / n, 40, 66).
  static double alturaSlot(double h, int n);
  // The state of the player map `m` at position `i` of a column.
  static EstadoSlot estadoSlot(const Json& m, int i, const ParamsColuna& p);
  int time() const { return _params.aliados ? _params.meuTime : 1 - _params.meuTime; }
  std::vector<EstadoSlot> estados() const;
  QRectF retanguloSlot(int i) const;
  IconeToque* botaoFrases() const { return _botaoFrases; }
  // The balloon of position `i` (null when none is shown).
  BalaoFala* balao(int i) const;
  // The chat line under the slots (name and text), or the hint.
  QString linhaChat() const;

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  void posicionar();
  double alturaDisponivel() const;

  ParamsColuna _params;
  IconeToque* _botaoFrases;
  std::vector<BalaoFala*> _baloes;
};

namespace escolha {
// The ten phrases of the hero-select picker, in order.
std::vector<const FraseRapida*> frasesDoSeletor();
// The content of the picker: the header and the chips; a chip calls `falar` with its id, then
// `fechar`.
QWidget* montarFrasesEscolha(const QString& lingua, std::function<void(const QString&)> falar, std::function<void()> fechar);
}  // namespace escolha

// Opens the quick-phrase picker of hero select; completes when it closes.
QCoro::Task<> abrirFrasesEscolha(QWidget* contexto, std::function<void(const QString&)> falar);
