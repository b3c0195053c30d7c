// The combat moments of the match screen: the stack of at most two kill banners near the top
// (`FaixasAbate`), the gold flash of the screen edges on the own kill and on a five-kill streak
// (`MolduraAbate`), and, while the own hero is dead, the death banner with the killer and the
// respawn ring (`FaixaMorte`) and the tip row with its shop button (`DicaMorte`). The round
// portrait `RetratoCombatente` and the naming rule `nomeCombatente` are shared by both.
//
//   for (ElementoHud& f : FaixasAbate::elementos(estado, tp, tamanho, seguro)) l.push_back(std::move(f));
//   mundo.areaFaixas = FaixasAbate::areaOcupada(estado, tamanho, seguro);
//   l.push_back(FaixaMorte::elemento(estado, tp, QPointF(centroX, 34), largura));
//
// Everything is rebuilt from the client state at each HUD build; every animation is a function
// of the client clock `EstadoCliente::relogio`, and none runs while the controls setting "tr"
// is off or the platform asks for no animations (`EstadoCliente::movimentoReduzido`).
#pragma once

#include "src/partida/estado_cliente.hpp"
#include "src/partida/tela/hud_camada.hpp"
#include "src/partida/textos_partida.hpp"

#include <QColor>
#include <QMarginsF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class NotificadorBase;
class QPainter;

namespace momentos_combate {

// Banner and flash animations run: "tr" on and animations not disabled.
bool animar(const EstadoCliente& e);

// The name of a fighter: for slot < 0 "Combate" without a kind, "Torre"/"Núcleo" for kinds 4
// and 5, "Tropas" for any other kind; for a player, the roster's "nome" trimmed, or the name of
// the roster's hero (default "aegis") when that is empty or absent.
QString nomeCombatente(const EstadoCliente& e, int slot, const TP& tp, std::optional<int> tipo = std::nullopt);

// A name of at most `maximo` user-perceived characters (grapheme clusters) as it is; a longer
// one cut after the `maximo`-th with "…".
QString nomeAjustado(const QString& nome, int maximo = 16);

}  // namespace momentos_combate

// One round portrait of a fighter: gold for slot < 0 (tower or minion glyph on dark blue), else
// the team's colour (pink for team 1, teal for team 0) around the hero icon, which falls back to
// the heroes glyph. A value: everything it paints is read from the state when it is made.
class RetratoCombatente {
public:
  RetratoCombatente(const EstadoCliente& e, int slot, double tamanho, bool escurecido = false,
                    std::optional<int> tipoMatador = std::nullopt);
  void pintar(QPainter& p, QPointF topoEsquerdo) const;

  QColor cor;
  Gx glifo;             // the glyph drawn when there is no icon (or for a non-hero)
  QString icone;        // asset path of the hero icon, empty for a non-hero
  double tamanho;
  bool escurecido;
};

// The banner frame painter: an octagon in dark blue with a coloured top band and bottom strip,
// rays from a multi-kill of 3, a light sweep in the first 0.45 s, the outline (doubled in gold
// at 5) and one pip per kill.
struct FaixaPintor {
  QColor cor;
  int n = 1;              // multi-kill level 1..5
  double idade = -1;      // seconds since the kill; -1 without animation
  bool proprio = false;   // the own kill

  void pintar(QPainter& p, const QSizeF& tamanho) const;
  bool operator==(const FaixaPintor&) const = default;
};

class FaixasAbate {
public:
  FaixasAbate() = delete;

  // Offset of the stack below the top inset: 0.16 × height, or 106 while the own hero is dead.
  static double topo(const EstadoCliente& e, double altura);
  // 1 + 0.1 × (multi clamped to 1..5, minus 1).
  static double escala(const ItemFeed& f);
  // The sum over all banners of 68 × s + 8.
  static double alturaPilha(const EstadoCliente& e);
  // Ease-out of the entry over 0.18 s (0.24 s for first blood).
  static double progressoEntrada(const ItemFeed& f, double relogio);
  // The impact scale: 1 without animation; a short pulse for a combo kill; else 0.85 → 1.
  static double escalaImpacto(const ItemFeed& f, bool animar, double relogio);
  // The screen area the banners cover (none without banners), for the world painter.
  static std::optional<QRectF> areaOcupada(const EstadoCliente& e, QSizeF tamanho, QMarginsF seguro);
  // The banner colour: gold for the own kill, else the killer team's (teal own, red other)
  // mixed towards gold by (n − 1) × 0.22.
  static QColor cor(const EstadoCliente& e, const ItemFeed& f);
  // The headline: `ItemFeed::titulo`, or "ABATE" in upper case for the own kill without one.
  static QString manchete(const EstadoCliente& e, const ItemFeed& f, const TP& tp);

  // The banner elements, oldest first (painted first); key "faixa_abate_<killer>_<victim>_<t>"
  // with t the arrival time in milliseconds of the client clock. They let the pointer through.
  static std::vector<ElementoHud> elementos(const EstadoCliente& e, const TP& tp, QSizeF tamanho, QMarginsF seguro);
};

// The gold flash of the screen edges, over the whole screen, repainted on every frame
// notification when its intensity changed. It takes no pointer input.
class MolduraAbate final : public QWidget {
  Q_OBJECT
public:
  MolduraAbate(const EstadoCliente& e, const NotificadorBase& repintar, QWidget* pai);

  // 0 without animation; else the larger of the own-kill flash (0.5 falling to 0 over 0.25 s)
  // and the five-kill pulse (0.5 × sin(π e / 0.3) over 0.3 s).
  static double intensidade(const EstadoCliente& e);
  // A gold outline of the whole area, stroked 14 wide at alpha `intensidade` (nothing at 0).
  static void pintar(QPainter& p, const QSizeF& tamanho, double intensidade);

  double intensidadePintada() const { return _pintada; }
  int pinturas() const { return _pinturas; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void _quadro();

  const EstadoCliente& _estado;
  double _pintada = 0;
  int _pinturas = 0;
};

// The respawn countdown ring: a dark circle and a pink arc from the top clockwise over the
// fraction left.
struct ContadorMorte {
  double fracao = 0;
  void pintar(QPainter& p, const QSizeF& tamanho) const;
};

class FaixaMorte {
public:
  FaixaMorte() = delete;
  // Seconds left rounded up (4001 ms → 5) and the ring's fraction (remaining / full length).
  static int segundos(const EstadoCliente& e);
  static double fracao(const EstadoCliente& e);
  // "Abatido por <name>" of the latest death's killer ("Combate" when no event arrived).
  static QString linha(const EstadoCliente& e, const TP& tp);
  // The death banner (key "faixa_morte") centred on `centroX`, its top at `topo`, `largura`
  // wide; it lets the pointer through.
  static ElementoHud elemento(const EstadoCliente& e, const TP& tp, double centroX, double topo, double largura);
};

class DicaMorte {
public:
  DicaMorte() = delete;
  // Tip number max(deaths − 1, 0) mod 6.
  static int indice(const EstadoCliente& e);
  static QString texto(const EstadoCliente& e, const TP& tp);
  // The tip row (key "dica_morte", lets the pointer through) and its shop button (key
  // "loja_morte", taps call `aoLoja`), centred on `centroX` with the bottom edge at `base`.
  static std::vector<ElementoHud> elementos(const EstadoCliente& e, const TP& tp, double centroX, double base,
                                            double largura, std::function<void()> aoLoja);
};
