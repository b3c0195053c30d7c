// The desktop window service: restores the window size and full-screen mode the player chose,
// toggles full screen with F11 anywhere in the app, and after every move, resize, un-maximise,
// exit from full screen or change of the displays re-fits the window into the work area of the
// display that holds most of it, never smaller than 1280x720 where the display allows.
//
// The geometry is pure (`janela_desktop::`); the service drives the window and display plugins
// (`plataforma::Janela`, `plataforma::Tela`). Window and display events are debounced: a burst
// causes one re-fit, 160 ms after the last event.
#pragma once

#include "src/plataforma/janela.hpp"
#include "src/plataforma/tela.hpp"
#include "src/servicos/relogio.hpp"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace janela_desktop {

// The smallest window the service allows where the display is large enough.
inline constexpr QSizeF minimoPadrao{1280, 720};

// The work area of a monitor in the window's logical units: the visible position and size (the
// full size without a visible size), times the monitor's scale (1 when unknown) divided by the
// view's device pixel ratio, rounded inwards. None without a visible position or with no size.
std::optional<QRectF> areaDeTrabalho(const plataforma::Monitor& monitor, double razaoPixels);

// The work area holding the largest part of `janela` (the first listed on a tie; touching edges
// do not count); `principal`'s when none overlaps.
std::optional<QRectF> areaParaJanela(const std::vector<plataforma::Monitor>& monitores,
                                     const std::optional<plataforma::Monitor>& principal, const QRectF& janela,
                                     double razaoPixels);

struct Ajuste {
  QSizeF minimo;
  std::optional<QRectF> limites;  // none: the window stays as it is (less than 1 unit away)
};

// The re-fit of `atual` (with `alvo` as the wished size, else the current one) into `area`.
Ajuste ajustar(const QRectF& atual, std::optional<QSizeF> alvo, const std::optional<QRectF>& area);

}  // namespace janela_desktop

class JanelaDesktop final : public QObject {
  Q_OBJECT

public:
  // The window sizes the settings offer, in their order (keys use the sign U+00D7).
  static const std::vector<std::pair<QString, QSizeF>>& tamanhos();
  static constexpr const char* chaveResolucao = "vq_desktop_resolucao";
  static constexpr const char* chaveTelaCheia = "vq_desktop_tela_cheia";
  static constexpr std::chrono::milliseconds espera{160};

  // Sets up the window (the F11 handler, the saved size, the listeners, the saved full screen).
  // Without the window plugin it does nothing. Again (tests) replaces the earlier set-up.
  static QCoro::Task<> iniciar(QWidget* janela, const Relogio& relogio = Relogio::sistema());
  // Applies a size key and stores it; the empty key only stores the resizable choice.
  static QCoro::Task<> resolucao(QString chave);
  static QCoro::Task<> telaCheia(bool ligada);
  static QCoro::Task<> alternarTelaCheia();
  // One re-fit now (the debounced timer's work).
  static QCoro::Task<> reajustar(std::optional<QSizeF> alvo = std::nullopt);
  // Ends the set-up (tests): listeners and the key handler go.
  static void encerrar();

protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
  JanelaDesktop(QWidget* janela, std::shared_ptr<plataforma::Janela> plugin, std::shared_ptr<plataforma::Tela> tela,
                const Relogio& relogio);
  ~JanelaDesktop() override;
  void _agendar();
  QCoro::Task<> _reajustar(std::optional<QSizeF> alvo);

  static inline JanelaDesktop* _instancia = nullptr;
  QPointer<QWidget> _janela;
  std::shared_ptr<plataforma::Janela> _plugin;
  std::shared_ptr<plataforma::Tela> _tela;
  const Relogio& _relogio;
  QTimer _timer;
  int _ouvinteJanela = -1;
  int _ouvinteTela = -1;
};
