// The in-match settings panel: the menu the match screen opens over a running match. Six tabs
// (controls, graphics, sound, interface, communication, network) change the live objects of the
// match at once and store them; the footer offers the match actions of the moment.
//
//   std::optional<AcaoPartida> acao = co_await abrirConfigPartida(this, estado.controles, estado,
//                                                                [this] { return fps(); }, online,
//                                                                podeRender, hostDoServidor);
//   if (!vivo) co_return;
//   if (acao == AcaoPartida::piloto) fonte->enviar({{"t", "auto"}, {"on", true}});
//
// It works on the controls settings held by the client match state (saved to the process's
// preferences store after every change), the state's chat flags and network metrics, the stored
// graphics choice (`PreferenciasGraficos`) and the sound and system-voice services. Saves are
// started without waiting; whatever completes after the panel closed touches nothing.
//
// Also here: the option group `GrupoOpcoes` (chips of one shared width that wrap) and the
// network signal icon `IconeSinalRede` (three bars lit by the connection's grade), which the
// match screen uses too.
#pragma once

#include "src/l10n/textos.hpp"
#include "src/partida/config_controles.hpp"
#include "src/servicos/preferencias_graficos.hpp"
#include "src/servicos/relogio.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/glifos.hpp"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class EstadoCliente;
class PainelVorane;
class QScrollArea;
class QVBoxLayout;
class TextoVorane;
class ToqueAba;

// What the panel asks the match screen to do once it has closed.
enum class AcaoPartida {
  abandonar,     // leave the match
  editarLayout,  // open the touch-controls editor (the panel itself offers no control for it)
  piloto,        // turn the autopilot on
  render,        // start a surrender vote
};

// Opens the panel as a modal layer over the match and completes when it closes: the action of
// the footer button pressed, or none (close glyph, "continue", Escape, a tap on the barrier).
// `controles`, `estado` and `fpsAtual` must outlive the panel (the match screen closes it
// before they go). `relogio` times the network tab's refresh.
QCoro::Task<std::optional<AcaoPartida>> abrirConfigPartida(QWidget* contexto, ConfigControles& controles, EstadoCliente& estado,
                                                           std::function<double()> fpsAtual, bool online, bool podeRender,
                                                           QString servidor, const Relogio& relogio = Relogio::sistema());

// ---- Connection grade ----

namespace conexao {

enum class Grau { semDados, boa, media, ruim };

// No ping: no data; loss above 10 % or ping from 150 ms: poor; loss above 2 % or ping from
// 80 ms: fair; else good.
Grau grau(std::optional<int> pingMs, double perda);
// Green FF58E08F, amber FFFFC65C, red FFFF5D5D, muted FF9DB3C6.
QColor cor(Grau g);
// Bars of the signal icon lit by a grade: 3, 2, 1, none without data.
int barras(Grau g);

}  // namespace conexao

// The signal icon: three bars of growing height in a square of side `tamanho`, as many lit in
// the grade's colour as the grade gives, the others muted at 35 %.
class IconeSinalRede : public QWidget {
  Q_OBJECT
public:
  IconeSinalRede(std::optional<int> pingMs, double perda, double tamanho, QWidget* pai = nullptr);

  // New values; repaints only when one of them differs.
  void definir(std::optional<int> pingMs, double perda);
  std::optional<int> pingMs() const { return _pingMs; }
  double perda() const { return _perda; }
  int barrasAcesas() const { return conexao::barras(conexao::grau(_pingMs, _perda)); }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  std::optional<int> _pingMs;
  double _perda;
  double _tamanho;
};

// ---- Option group ----

// The part of the option group that does not depend on the value type: the chips and their
// wrapping layout.
class GrupoOpcoesBase : public QWidget {
  Q_OBJECT
public:
  explicit GrupoOpcoesBase(QWidget* pai = nullptr);

  // The chips in display order (their labels are the options' labels).
  const std::vector<ToqueVorane*>& chips() const { return _chips; }
  // The index of the selected chip, -1 when no option has the current value.
  int selecionado() const { return _selecionado; }
  // The shared chip width: the widest upper-cased label + 28, at most the group's width.
  double larguraChip() const;
  // The factor the label of chip `i` is drawn at (1 when it fits).
  double escalaRotulo(int i) const;
  // The label of chip `i` as drawn (upper case).
  QString textoChip(int i) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override;

protected:
  // The chips for `rotulos`; a tap on chip i calls `aoTocar(i)`.
  void montar(const std::vector<QString>& rotulos, std::function<void(int)> aoTocar);
  // Marks chip `i` as the selected one (-1: none).
  void marcar(int i);
  void resizeEvent(QResizeEvent*) override;
  void changeEvent(QEvent* e) override;

private:
  double larguraNatural() const;
  void dispor();

  std::vector<ToqueVorane*> _chips;
  std::vector<QString> _rotulos;
  int _selecionado = -1;
};

// A row of choice chips, all as wide as the widest label; a tap calls `aoMudar` with the
// chip's value, also for the chip already selected.
template <typename T>
class GrupoOpcoes : public GrupoOpcoesBase {
public:
  GrupoOpcoes(std::vector<std::pair<T, QString>> opcoes, T valor, std::function<void(const T&)> aoMudar, QWidget* pai = nullptr)
      : GrupoOpcoesBase(pai), _opcoes(std::move(opcoes)), _aoMudar(std::move(aoMudar)) {
    std::vector<QString> rotulos;
    for (const auto& [v, r] : _opcoes) rotulos.push_back(r);
    montar(rotulos, [this](int i) {
      if (_aoMudar && i >= 0 && i < static_cast<int>(_opcoes.size())) {
        const auto aoMudar = _aoMudar;
        aoMudar(_opcoes[static_cast<std::size_t>(i)].first);
      }
    });
    definirValor(std::move(valor));
  }

  void definirValor(T valor) {
    _valor = std::move(valor);
    int i = -1;
    for (std::size_t k = 0; k < _opcoes.size() && i < 0; ++k)
      if (_opcoes[k].first == _valor) i = static_cast<int>(k);
    marcar(i);
  }
  const T& valor() const { return _valor; }
  const std::vector<std::pair<T, QString>>& opcoes() const { return _opcoes; }

private:
  std::vector<std::pair<T, QString>> _opcoes;
  T _valor{};
  std::function<void(const T&)> _aoMudar;
};

// ---- The panel ----

// The panel's content (one per opening). Public for the tests, which read the tab and its rows.
class PainelConfigPartida : public QWidget {
  Q_OBJECT
public:
  struct Params {
    ConfigControles& controles;
    EstadoCliente& estado;
    std::function<double()> fpsAtual;
    bool online = false;
    bool podeRender = false;
    QString servidor;
    const Relogio& relogio;
    QString idioma;                                          // of the texts
    std::function<void(std::optional<AcaoPartida>)> fechar;  // closes the layer with that result
  };

  explicit PainelConfigPartida(Params params, QWidget* pai = nullptr);
  ~PainelConfigPartida() override;

  int aba() const { return _aba; }
  // Selects a tab (0..5) and shows its rows.
  void selecionarAba(int aba);
  // The graphics choice shown; none until loaded.
  const std::optional<EscolhaGraficos>& escolha() const { return _escolha; }
  // The network tab's refresh is running.
  bool atualizandoRede() const { return _timerRede.isActive(); }
  // The rows of the selected tab (their container).
  QWidget* corpo() const { return _corpo; }

  // The controls tab's key cap of a key and text of an action id in a language ("ja", "en",
  // anything else Portuguese); an unknown action id comes back as it is.
  static QString rotuloTecla(int tecla, const QString& idioma);
  static QString textoAcao(const QString& acao, const QString& idioma);

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

private:
  // Row builders: each adds one row to the tab's column and registers how it is refreshed.
  // Labels are text keys; the control of a row is named after its key.
  QWidget* _linha(const QString& rotulo, QWidget* controle, const QString& sub = {});
  void _chave(const QString& rotulo, std::function<bool()> valor, std::function<void(bool)> aoMudar, const QString& sub = {});
  template <typename T>
  void _opcoes(const QString& rotulo, std::function<T()> valor, std::vector<std::pair<T, QString>> opcoes,
               std::function<void(const T&)> aoMudar, const QString& sub = {});
  void _deslizante(const QString& rotulo, std::function<void(double)> aoMudar, std::function<double()> valor, double min,
                   double max, std::function<void()> aoSoltar = {});
  void _secao(const QString& titulo);
  void _linhaTecla(const QString& tecla, const QString& acao);
  // Runs the change, refreshes the rows, applies the effects volume and saves the controls.
  void _mudar(const std::function<void()>& mudanca);
  void _prefsSom(std::optional<bool> som, std::optional<bool> musica, std::optional<double> volume);
  void _salvarGraficos(EscolhaGraficos nova);
  static QCoro::Task<> _aguardarGraficos(QPointer<PainelConfigPartida> vivo, PreferenciasGraficos prefs, EscolhaGraficos nova);
  static QCoro::Task<> _carregarGraficos(QPointer<PainelConfigPartida> vivo);
  static QCoro::Task<> _restaurar(QPointer<PainelConfigPartida> vivo);
  // Starts a sound-service step without waiting; once it completes the rows show its values.
  void _semEsperar(QCoro::Task<> tarefa);
  static QCoro::Task<> _depois(QPointer<PainelConfigPartida> vivo, QCoro::Task<> tarefa);

  // The panel's layer is still on the navigator's stack.
  bool aberto() const;
  void _montarAba();
  void _abaControles();
  void _abaGraficos();
  void _abaSom();
  void _abaInterface();
  void _abaComunicacao();
  void _abaRede();
  // Refreshes every row of the tab from the live values (the panel's rebuild).
  void _atualizar();
  PreferenciasGraficos& _graficos();
  Preferencias* _loja() const;

  Params _p;
  Textos _tx;
  int _aba = 0;
  std::optional<PreferenciasGraficos> _prefsGraficos;
  std::optional<EscolhaGraficos> _escolha;
  QTimer _timerRede;
  std::vector<ToqueAba*> _abas;
  QScrollArea* _rolagem = nullptr;
  QWidget* _corpo = nullptr;
  QVBoxLayout* _coluna = nullptr;
  std::vector<std::function<void()>> _atualizacoes;
};
