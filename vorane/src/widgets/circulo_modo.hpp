// The round emblem of a game mode: the mode's picture on a painted disc (a drawn crystal with the
// mode's glyph when the picture is missing), greyed with a padlock when the mode is closed, with
// gold rings and four diamonds when selected; and the display name of a mode outside a match.
//
//   auto* c = new CirculoModo({.modo = "ranqueada", .tamanho = 92, .selecionado = true});
//   QString nome = circulo_modo::nomeNoCirculo(Textos(jogo.lingua), "classica");   // "Blind Pick"
#pragma once

#include "ui/kit/glifos.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

class QPainter;
class Textos;

namespace circulo_modo {

// The display name of a mode: the fixed names of "classica", "personalizada", "ia" and "tatica",
// else the name of its game-data definition.
QString nomeNoCirculo(const Textos& textos, const QString& modo);
// The art name of the mode's emblem picture ("normal" for "classica", "coop_ia" for "ia", the id
// itself otherwise); empty for an id that cannot be part of an asset path.
QString nomeArte(const QString& modo);
// "assets/art/ui/modos/modo_<art>.webp", empty without a usable art name.
QString caminhoEmblema(const QString& modo);
// The glyph of the fallback crystal.
Gx iconeReserva(const QString& modo);

}  // namespace circulo_modo

// The disc behind a mode circle's content.
struct DiscoPintor {
  bool selecionado = false;
  void pintar(QPainter& p, double largura) const;
  bool repintar(const DiscoPintor& anterior) const { return anterior.selecionado != selecionado; }
};

// The fallback crystal: a hexagon with a lit left facet and a gold outline.
struct CristalReserva {
  void pintar(QPainter& p, double largura, double altura) const;
  bool repintar(const CristalReserva&) const { return false; }
};

struct ParamsCirculoModo {
  QString modo;
  double tamanho = 92;
  bool selecionado = false;
  bool bloqueado = false;
  QWidget* emblema = nullptr;  // shown instead of the mode's picture (taken over)
};

class CirculoModo final : public QWidget {
  Q_OBJECT
public:
  explicit CirculoModo(ParamsCirculoModo params, QWidget* pai = nullptr);

  // New selected state: repaints the disc only when it changed.
  void definirSelecionado(bool selecionado);
  // Draws the whole circle at `escala` times its side (the selected option of the sheet).
  void definirEscala(double escala);
  double escala() const { return _escala; }

  const ParamsCirculoModo& params() const { return _params; }
  // The content shown (the emblem, the picture with its crystal, or the arena circle).
  QWidget* conteudo() const { return _conteudo; }
  // The padlock badge (null when not locked) and the size of its glyph.
  QWidget* cadeado() const { return _cadeado; }
  double tamanhoCadeado() const;
  int pinturasDisco() const { return _pinturasDisco; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  void posicionar();

  ParamsCirculoModo _params;
  DiscoPintor _disco;
  QWidget* _conteudo = nullptr;
  QWidget* _cadeado = nullptr;
  int _pinturasDisco = 0;
  double _escala = 1;
  QSize _tamanhoConteudo;
};
