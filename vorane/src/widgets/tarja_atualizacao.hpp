// The update banner in the lobby's top banner row: shown only while a newer build downloads
// (with its progress, no close) or once it is ready to install (install action and close). It
// follows `Atualizador::i()` and has no state of its own besides the run-wide dismissals.
//
//   layout->addWidget(new TarjaAtualizacao);
//
// A dismissal key is the updater state's name, ":" and the version ("pronto:2.4.0"); it hides
// the banner for that state and version only, for the rest of the run (never stored).
// Changing what is shown animates over 280 ms: the new form slides down from 0.6 of its height
// above while fading in, the old one fades out.
#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class BarraProgresso;
class BotaoVorane;
class IconeToque;

// The banner's look: the update icon, a bold text of at most 2 lines, an optional progress bar
// (180 wide), an optional action and an optional close button; at most 520 wide. Announced to
// screen readers as a live region.
class FormaTarja final : public QWidget {
  Q_OBJECT
public:
  struct Params {
    QString chave;  // the dismissal key of the state it shows
    QString texto;
    std::optional<double> progresso;
    QString acao;  // none when empty
    std::function<void()> aoAgir;
    std::function<void()> aoFechar;  // no close button without it
    QString rotuloFechar;
  };
  explicit FormaTarja(Params params, QWidget* pai = nullptr);
  const Params& params() const { return _params; }
  BarraProgresso* barra() const { return _barra; }
  BotaoVorane* botaoAcao() const { return _acao; }
  IconeToque* botaoFechar() const { return _fechar; }
  // Moves the bar without rebuilding the form.
  void definirProgresso(double valor);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  Params _params;
  BarraProgresso* _barra = nullptr;
  BotaoVorane* _acao = nullptr;
  IconeToque* _fechar = nullptr;
};

class TarjaAtualizacao final : public QWidget {
  Q_OBJECT
public:
  static constexpr int duracaoMs = 280;
  explicit TarjaAtualizacao(QWidget* pai = nullptr);
  ~TarjaAtualizacao() override;

  // The dismissal keys of this run.
  static QSet<QString>& _fechadas();

  // The form shown now (none while the banner shows nothing).
  FormaTarja* forma() const { return _forma; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  // The install action: `instalar`, then the manual-install question when the system refused
  // to open a still-known installer.
  QCoro::Task<> _instalar();

protected:
  void resizeEvent(QResizeEvent* e) override;

private:
  void _atualizar();
  void _posicionar();

  QPointer<FormaTarja> _forma;
  QPointer<FormaTarja> _saindo;
  QVariantAnimation _anim;
};
