// The reports assistant's own elements, built on the kit, so that its panel, its screenshot
// review and the attachment chooser share one look: a dark navy dialog frame, teal buttons and
// light glyphs. None of them keeps state; an element without a tap action is disabled.
//
//   auto* ok = new BotaoTavrel([this] { anexar(); }, tx.t("anexar_print"));
//   auto* linha = new LinhaTavrel(relato.titulo, QStringLiteral("#") + relato.id, {});
//   auto* painel = new PainelTavrel(tx.t("print"), conteudo, {cancelar, ok});
#pragma once

#include "ui/kit/controles.hpp"
#include "ui/kit/fluxo.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QColor>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class TextoVorane;

// A kit glyph in the assistant's light colour.
class GlifoTavrel final : public IconeVorane {
  Q_OBJECT
public:
  explicit GlifoTavrel(Gx glifo, double tamanho = 20, QWidget* pai = nullptr);
  Gx glifo() const { return params().glifo; }
};

// The thin busy bar, 3 high.
class EsperaTavrel final : public QWidget {
  Q_OBJECT
public:
  explicit EsperaTavrel(QWidget* pai = nullptr);
  QSize sizeHint() const override { return {120, 3}; }

protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

private:
  QVariantAnimation _laco;
};

// The assistant's dialog frame: navy, bevelled by 14 with a 1-pixel border, at most 600 wide;
// inside, 16 from the edge, the optional title, the content (which may shrink) and the actions
// wrapped at the end with spacing 8 and run spacing 4. The route that shows it bounds its height
// (85 % of the screen).
class PainelTavrel final : public QWidget {
  Q_OBJECT
public:
  static constexpr int larguraMaxima = 600;
  static constexpr double fracaoAltura = 0.85;
  PainelTavrel(std::optional<QString> titulo, QWidget* conteudo, std::vector<QWidget*> acoes, QWidget* pai = nullptr);

  TextoVorane* titulo() const { return _titulo; }
  QWidget* conteudo() const { return _conteudo; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  TextoVorane* _titulo = nullptr;
  QWidget* _conteudo;
};

// A full-width row: the title and, 4 below, the subtitle, padded 14 by 10, at least 44 high.
class LinhaTavrel final : public ToqueVorane {
  Q_OBJECT
public:
  LinhaTavrel(QString titulo, std::optional<QString> subtitulo, std::function<void()> aoTocar, QWidget* pai = nullptr);
  const QString& titulo() const { return _titulo; }
  const std::optional<QString>& subtitulo() const { return _subtitulo; }

private:
  QString _titulo;
  std::optional<QString> _subtitulo;
};

// A row of an optional glyph, a gap of 8 and the (wrapping) text, padded 10 by 8, at least 44
// high; muted without an action.
class LinkTavrel final : public ToqueVorane {
  Q_OBJECT
public:
  LinkTavrel(std::optional<Gx> glifo, QString texto, std::function<void()> aoTocar, QWidget* pai = nullptr);
  const QString& texto() const { return _texto; }
  std::optional<Gx> glifo() const { return _glifo; }

private:
  QString _texto;
  std::optional<Gx> _glifo;
};

// The text on a teal kit panel, drawn at 45 % opacity when disabled, at least 44 high.
class BotaoTavrel final : public ToqueVorane {
  Q_OBJECT
public:
  static constexpr double opacidadeDesligado = 0.45;
  BotaoTavrel(std::function<void()> aoTocar, QString texto, QWidget* pai = nullptr);
  const QString& texto() const { return _texto; }
  // The opacity it is drawn at.
  double opacidade() const { return ativo() ? 1.0 : opacidadeDesligado; }

private:
  QString _texto;
};

// The kit icon button in the assistant's action colour, size 22, with its tooltip.
class AcaoIconeTavrel final : public IconeToque {
  Q_OBJECT
public:
  AcaoIconeTavrel(QString dica, std::function<void()> aoTocar, Gx glifo, QWidget* pai = nullptr);
  // The same button with another action (none disables it).
  void definirAcao(std::function<void()> aoTocar);
};

// A wrapping row aligned to the end: items packed at the right edge, onto a new line when the
// width runs out, each centred on its line.
class LayoutFimTavrel final : public FluxoVorane {
public:
  LayoutFimTavrel(int espacoH, int espacoV, QWidget* pai = nullptr);
};
