// The menu scenery: the living scene behind a menu screen (the painted night landscape, one
// painting of the screen's art as an image layer, and the screen's content in front).
//
// It owns the graphics controller of its scene (`_ControladorCenario`), which resolves the
// player's stored graphics choice for the running device and follows every change of either:
// saves and the migration of the choice, the device performance state, display changes and
// returns to the foreground. It animates only while its page is the current route and its owner
// allows it. `SuperficieCenario` is the glass panel of these screens; `rotaCenario` and
// `animarTransicaoCenario` make page transitions follow the same graphics setting.
//
//   auto* cenario = new CenarioMenu({.arte = Arte::arena("vale"), .profundidade = 0.82}, this);
//   co_await nav->empurrar(cenario_menu::rotaCenario(this, new TelaModos(jogo)));
//   if (CenarioMenu::animado(this)) ...   // the nearest scenery above animates
#pragma once

#include "src/servicos/preferencias_graficos.hpp"
#include "zorq_cenario_vivo/src/controller.hpp"
#include "zorq_cenario_vivo/src/scene.hpp"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <optional>
#include <vector>


class RotaPagina;

// The controller of one scenery: the stored choice in force and its effective settings.
class _ControladorCenario final : public GraphicsController {
  Q_OBJECT

public:
  explicit _ControladorCenario(PreferenciasGraficos preferencias, QObject* pai = nullptr);

  const EffectiveGraphics& effective() const override;
  void updateDevice(const GraphicsDevice& aparelho) override;
  // Loads the stored choice; only the newest load still running when it completes is applied.
  QCoro::Task<> load();
  // Disposes: a load still running is dropped.
  void descartar();

  const EscolhaGraficos& escolha() const { return _escolha; }
  int geracao() const { return _geracao; }

private:
  PreferenciasGraficos _preferencias;
  EscolhaGraficos _escolha;
  int _geracao = 0;
  mutable std::optional<EffectiveGraphics> _efetivo;
};

// What the scenery shows. `profundidade` is the opacity of the art layer.
struct ParamsCenarioMenu {
  QString arte;                // asset path of the screen's art
  double profundidade = 0.84;  // opacity of the art layer
  bool animar = true;          // the owner allows animation
  QWidget* filho = nullptr;    // the screen's content (owned); none: the scenery takes no input
};

// One screen of the table of sceneries: its art (first that exists wins), layer opacity and
// when it animates (the screens read it when they build their scenery).
struct TelaCenario {
  const char* tela;
  std::vector<QString> artes;  // in order of preference
  double opacidade;
  const char* anima;
};

class CenarioMenu final : public QWidget {
  Q_OBJECT

public:
  explicit CenarioMenu(ParamsCenarioMenu params, QWidget* pai = nullptr);
  ~CenarioMenu() override;

  void definir(ParamsCenarioMenu params);
  const ParamsCenarioMenu& params() const { return _params; }

  // The scenery animates now: allowed by its owner, on the current route and with settings that
  // animate (and the scene's own conditions).
  bool animando() const;
  // What the content below is told: the owner allows it, the route is current and the effective
  // settings animate.
  bool animado() const;
  // False when the nearest scenery above `contexto` says it does not animate; otherwise true
  // unless the app-wide animation switch is off (also true with no scenery above).
  static bool animado(const QWidget* contexto);

  LivingScene* cena() const { return _cena; }
  _ControladorCenario* graficos() const { return _graficos.get(); }

  // The art of a screen in the table ("lobby", "sala", "modos", ...): the first that exists.
  static const std::vector<TelaCenario>& telas();
  static QString arteDe(const char* tela);

signals:
  // `animado` changed.
  void animadoMudou(bool animado);

protected:
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void changeEvent(QEvent*) override;

private slots:
  void _arteMudouSlot() { _arteMudou(); }

private:
  void _atualizarAparelho();
  void _relerPreferencias();
  void _arteMudou();
  void _construir();
  QCoro::Task<> _lerArte(QString arte, int geracao);
  bool _ativo() const;

  ParamsCenarioMenu _params;
  std::unique_ptr<_ControladorCenario> _graficos;
  LivingScene* _cena = nullptr;
  QWidget* _vazio = nullptr;
  int _geracaoArte = 0;
  QByteArray _bytesArte;
  QString _arteLida;
  bool _ultimoAnimado = false;
  QPointer<QWindow> _janela;
  QMetaObject::Connection _telaMudou;
  std::shared_ptr<bool> _vivo = std::make_shared<bool>(true);
};

// The glass panel of the scenery screens: `filho` inset by 1.5 units inside a living surface
// of `cor`, with a 0.65 border in front of the content while the pointer is over it.
struct ParamsSuperficie {
  QColor cor;
  double raio = 12;
  bool pulsar = false;
};

class SuperficieCenario final : public QWidget {
  Q_OBJECT

public:
  SuperficieCenario(QWidget* filho, ParamsSuperficie params, QWidget* pai = nullptr);
  void definir(ParamsSuperficie params);
  const ParamsSuperficie& params() const { return _params; }
  QWidget* filho() const { return _filho; }
  LivingSurface* superficie() const { return _superficie; }
  bool sobre() const { return _sobre; }
  // The hover border's opacity (none without hover).
  std::optional<double> opacidadeBorda() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

private:
  class Borda;
  QWidget* _filho;
  ParamsSuperficie _params;
  LivingSurface* _superficie;
  Borda* _borda;
  bool _sobre = false;
};

namespace cenario_menu {
// Page transitions may animate: the app-wide switch is on and the last loaded graphics choice
// (the default before any load) animates on this device.
bool animarTransicaoCenario(QWidget* contexto);
// The kit's page route for `tela`, animated only when `animarTransicaoCenario` allows it.
std::unique_ptr<RotaPagina> rotaCenario(QWidget* contexto, QWidget* tela, bool fullscreenDialog = false);
}  // namespace cenario_menu
