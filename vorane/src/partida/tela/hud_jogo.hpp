// The match screen's heads-up display and its full-screen panels, stacked over the world in a
// fixed order. The painted layer (`CamadaHud`, a child of the world so that the taps it does not
// take reach the world) is refilled from the client state on every HUD tick and on every state
// change of the screen; the scoreboard, the remake vote and the end screen are widgets made when
// they open and updated in place.
//
//   auto* hud = new HudJogo(tela);   // by the screen, after its world layer exists
//   hud->atualizar();                // on `tickHud` and on the screen's rebuilds
//
// Layers, bottom first, with their presence (`camadas`): world; ultimate frame; death vignette;
// action bar; tactics row; top bar; notices; kill banners; kill frame; shop; chat; scoreboard;
// remake vote; end screen; the opener's overlay. Layers whose contents other parts of the screen
// draw have their slot and condition here and add no element yet.
#pragma once

#include "src/partida/tela/hud_camada.hpp"
#include "src/partida/textos_partida.hpp"

#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <vector>

class JogoTela;
class LojaPartida;
class PainelChatPartida;
class PlacarCompleto;
class RemakePartida;
class TelaFimPartida;
struct ItemFeed;

enum class CamadaJogo {
  mundo = 1,
  molduraUlt,
  vinheta,
  controles,
  taticas,
  topo,
  avisos,
  faixas,
  molduraAbate,
  loja,
  chat,
  placar,
  remake,
  fim,
  overlay,
};

class HudJogo final : public QObject {
  Q_OBJECT
public:
  explicit HudJogo(JogoTela& tela);
  ~HudJogo() override;

  // The layers present now, bottom first (none when the layout size is not usable).
  std::vector<CamadaJogo> camadas() const;
  // Refills the painted layer and updates the panels from the state.
  void atualizar();
  // Places every layer over the screen after a resize.
  void posicionar();

  CamadaHud* camada() const { return _camada; }
  LojaPartida* loja() const;
  PainelChatPartida* chat() const;
  PlacarCompleto* placar() const;
  TelaFimPartida* telaFim() const;
  RemakePartida* remake() const;
  int atualizacoes() const { return _atualizacoes; }

  // The top bar's minimap width W = min(0.36 h, 196) × "emm" for a layout height.
  double larguraMinimapa(double altura) const;
  // The rectangles of the top bar's boxes shown now (minimap, score, statistics row and its
  // buttons, objective chip), in the world's coordinates: the world keeps the structures'
  // health plates clear of them.
  std::vector<QRectF> areasSobreOMundo() const;

protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
  bool _tamanhoValido() const;
  void _guardaVoltar();
  // The elements, by the parts of the screen they belong to.
  void _topo(std::vector<ElementoHud>& l, QSizeF t, QMarginsF seguro, const TP& tp);
  void _linhaFeed(std::vector<ElementoHud>& l, const ItemFeed& f, int i, double direita, double y);
  void _ouroEItens(std::vector<ElementoHud>& l, QPointF origem, const TP& tp);
  ElementoHud _itemRapido(const QString& id, QPointF origem, const TP& tp);
  void _aliados(std::vector<ElementoHud>& l, QPointF origem);
  void _hudTaticas(std::vector<ElementoHud>& l, QSizeF t, QMarginsF seguro, const TP& tp);
  ElementoHud _botaoTatico(const QString& k, const QString& nome, const QString& texto, std::function<void()> aoTocar,
                           QColor cor);
  void _objetivo(std::vector<ElementoHud>& l, double direita, double y, const TP& tp);
  void _painelAlvo(std::vector<ElementoHud>& l, double centroX, double y, double largura, const TP& tp);
  void _paineis();
  void _fecharPainel(QWidget* painel);
  void _olharObjetivo(double x, double y);

  JogoTela& _tela;
  QPointer<CamadaHud> _camada;
  QPointer<LojaPartida> _loja;
  QPointer<PainelChatPartida> _chat;
  QPointer<PlacarCompleto> _placar;
  QPointer<RemakePartida> _remake;
  QPointer<TelaFimPartida> _fim;
  bool _guardaInstalada = false;
  int _atualizacoes = 0;
};
