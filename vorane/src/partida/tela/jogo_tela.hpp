// The match screen: where a match is played, watched or replayed. It is given the match source
// and the client state fed by it (both stay the opener's; the screen never closes the source)
// and owns, while it is shown, the per-frame loop on the display's ticker, the camera, the
// keyboard and mouse input turned into match commands, the match sound hooks and the world
// layer.
//
//   auto* tela = new JogoTela(fonte, estado, /*online*/ true, pronta.id, heroi,
//                             /*observador*/ false, /*overlay*/ nullptr, /*laboratorio*/ false);
//   std::optional<FimPartida> fim = co_await Navegador::de(this)->empurrar<FimPartida>(
//       std::make_unique<RotaPagina>(tela));
//
// Every accepted frame steps the client state, sends the movement ("in") and ping messages it
// gives, moves the camera and repaints the world through `repintar`; the heads-up layers
// rebuild on `tickHud`, at most about 15 times a second. Every other command goes out through
// `_enviar`, which appends the sequence number "q" last. The sources of the class are split by
// concern: jogo_tela_ciclo.cpp (creation, lifecycle, quality), jogo_tela_quadro.cpp (the frame
// loop), jogo_tela_camera.cpp, jogo_tela_comandos.cpp (commands and aiming),
// jogo_tela_desktop.cpp (keyboard and mouse), jogo_tela_gamepad.cpp, jogo_tela_menu.cpp (the
// pause and training tools menus), jogo_tela_metricas.cpp (frame timings and the telemetry sent
// on close) and jogo_tela_mundo.cpp (the world layer).
#pragma once

#include "base.hpp"
#include "dados/herois.hpp"
#include "src/estado/notificador.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/fonte_partida.hpp"
#include "src/partida/leitura_partida.hpp"
#include "src/partida/metricas_partida.hpp"
#include "src/partida/politica_grafica.hpp"
#include "src/partida/tela/jogo_tela_barra.hpp"
#include "src/partida/ticker_quadros.hpp"
#include "src/plataforma/controle.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/preferencias_graficos.hpp"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>


// A world coordinate of an aim point as sent: rounded half away from zero, kept a real number
// (1233.5 -> 1234.0, -0.5 -> -1.0).
double coordenadaMira(double v);
// Typed chat as sent: trimmed and cut to at most 120 UTF-16 units, never inside a surrogate
// pair; none when nothing is left.
std::optional<QString> textoChatDigitado(const QString& texto);

class HudJogo;
class BotaoEmotes;
struct ElementoHud;
class QPainter;

class JogoTela final : public QWidget {
  Q_OBJECT

public:
  // The fields every opener passes: the match flow (online), the training screen, the replay
  // and the spectator screens. `overlay` (may be null) is shown along the bottom edge and
  // becomes a child of the screen.
  JogoTela(FontePartida& fonte, EstadoCliente& estado, bool online, QString partidaId, QString heroi, bool observador,
           QWidget* overlay, bool laboratorio, QWidget* pai = nullptr);
  ~JogoTela() override;

  FontePartida& fonte;
  EstadoCliente& estado;
  const bool online;
  const QString partidaId;
  const QString heroi;
  const bool observador;
  const QPointer<QWidget> overlay;
  const bool laboratorio;

  // Frame telemetry hook of the class (none by default; the app start sets it): called once, when
  // a played screen closes after at least 300 frames and 20 s, with the frame summary.
  static inline std::function<void(const Json&)> telemetria;
  // How the screen makes its frame ticker (the display's by default); tests install a manual one.
  using FabricaTicker = std::function<std::unique_ptr<TickerQuadros>(QWidget*, TickerQuadros::Callback)>;
  static inline FabricaTicker fabricaTicker;
  // Half the world area (world units) the camera shows on a screen of this size at its widest
  // zoom: how far past the arena's edges a view can reach.
  static QSizeF meiaVistaMaisLarga(QSizeF tamanho);

  // Bumped on every accepted frame (the world repaints on it) and about 15 times a second (the
  // heads-up layers rebuild on it).
  const Notificador<int>& repintar() const { return _repintar; }
  const Notificador<int>& tickHud() const { return _tickHud; }

  // The controls settings of the match (the client state's).
  ConfigControles& cfg() const;

protected:
  void keyPressEvent(QKeyEvent* evento) override;
  void resizeEvent(QResizeEvent* evento) override;
  void showEvent(QShowEvent* evento) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  bool event(QEvent* evento) override;

private:
  friend struct JogoTelaAcesso;  // the screen's tests
  friend class HudJogo;          // the heads-up layers (hud_jogo.cpp)

  // ---- Lifecycle and quality (jogo_tela_ciclo.cpp) ----
  void _precarregarIcones();
  void _cicloMudou(EstadoCiclo estado);
  void _suspender();
  void _retomar();
  QCoro::Task<> _lerQualidade();
  void _aparelhoMudou();
  void _graficosMudaram();
  int _fpsAlvo() const;
  void _gravarPrefsChat();
  void _reconstruir();

  // ---- Gamepad (jogo_tela_gamepad.cpp) ----
  void _gamepad(const plataforma::EventoControle& evento);
  void _atualizarGatilho(double valor);
  void _gamepadDesconectado(const QString& pad);

  // ---- Pause and training tools menus (jogo_tela_menu.cpp) ----
  // Opens the pause menu unless it is open (Escape, Start, the top bar's button, the kit's back).
  void _menu();
  QCoro::Task<> _abrirMenu(TP tp);
  QCoro::Task<> _executarMenu(TP tp);
  // The top bar's training tools button centred at `centro`.
  ElementoHud _menuTreino(const TP& tp, QPointF centro, double opacidade);
  QCoro::Task<> _escolherFerramenta(TP tp, QRectF botao);

  // ---- Frame metrics and telemetry (jogo_tela_metricas.cpp) ----
  void _aoTempos(const std::vector<TempoQuadro>& tempos);
  // The timing of the frame of the previous tick goes to `_aoTempos`; a new one opens at `vsyncUs`.
  void _fecharTempo(std::int64_t vsyncUs);
  std::int64_t _agoraQuadroUs() const;
  void _medirPintura(QObject* alvo, QEvent* evento);
  Json _mapaTelemetria() const;
  void _enviarTelemetria();

  // ---- Frame loop (jogo_tela_quadro.cpp) ----
  void _aoQuadro(std::chrono::microseconds decorrido);
  void _falar(const QString& texto, bool prioridade);
  QString _linguaFala() const;

  // ---- Camera (jogo_tela_camera.cpp) ----
  void _atualizarEscala();
  void _moverCamera(int ponteiros, QPointF deltaFocal, double escalaGesto);
  void _panDesktop(QPointF delta);
  void _olharMapa(QPointF p, double largura, double altura);
  void _centralizarCamera();
  V2 _tremor() const;
  double _ultK() const;
  double _escalaUltAgora() const;
  void _zoomRoda(double deltaY);

  // ---- Commands and aiming (jogo_tela_comandos.cpp) ----
  void _enviar(const Json& comando);
  void _lancar(const QString& k, std::optional<double> ax = std::nullopt, std::optional<double> ay = std::nullopt);
  const UnidadeR* _alvoRapido(double alcance) const;
  std::optional<int> _alvoValido(std::optional<int> id) const;
  void _abrirLoja();
  void _vibrar();
  const HeroiDef& _definicao() const;

  // ---- Keyboard and mouse (jogo_tela_desktop.cpp) ----
  bool _teclaDesktop(QKeyEvent* evento);
  void _acaoDesktop(const QString& acao, bool controle = false, bool evoluir = false);
  bool _podeEntradaDesktop() const;
  // The keyboard goes to the screen whenever no panel of its own takes it: when the screen shows,
  // after a panel closes and after the pause menu.
  void _focarTeclado();
  // A secondary press on the minimap at `p` (its local point) of a minimap `largura` x `altura`:
  // walks the hero to the matching arena point, as the same press on the world would.
  void _moverPeloMapa(QPointF p, double largura, double altura);
  void _limparEntradaDesktop();
  void _soltarJ();
  void _mundoDesktop(QWidget* area);
  void _mousePc(QPointF posicao, int botoes);
  // A walk order to that arena point (clamped to the arena), along a route around walls.
  void _andarAte(V2 alvo);
  V2 _mundoPc(QPointF p) const;
  void _passoDesktop(double dt);
  V2 _mostrado() const;

  // ---- World layer (jogo_tela_mundo.cpp) ----
  void _montarMundo();

  // ---- Desktop action bar, quick pings and the ultimate frame (jogo_tela_barra.cpp) ----
  // The bar's slots now, left to right; refills `_slotsAtivos`.
  std::vector<SlotDesktop> _slotsDesktop();
  // The bar and the bottom-left buttons (layer 4).
  void _hudDesktop(std::vector<ElementoHud>& l, QSizeF tamanho, QMarginsF seguro, const TP& tp);
  void _slotDesktop(std::vector<ElementoHud>& l, const SlotDesktop& s, QPointF origem, const TP& tp);
  // The ultimate frame over the whole screen (layer 2), while `_ultK` is above 0.
  void _molduraUlt(std::vector<ElementoHud>& l, QSizeF tamanho);
  QCoro::Task<> _mostrarSinais(TP tp);
  void _sinal(const QString& tipo);

  // ---- Notices (jogo_tela_avisos.cpp) ----
  // The positioned notices in drawing order, starting with the online-only ones.
  std::vector<ElementoHud> _avisos(QSizeF tamanho, QMarginsF seguro, const TP& tp);
  // Chat lines, refused chat, idle warning or surrender invitation: online players only.
  std::vector<ElementoHud> _avisosSociais(QSizeF tamanho, QMarginsF seguro, const TP& tp);
  // A small pill of light-blue text on black, at most two lines, placed by the caller.
  ElementoHud _pilula(const QString& texto) const;

  // ---- State (the initial values are those of a fresh screen) ----
  std::unique_ptr<TickerQuadros> _ticker;
  std::chrono::microseconds _ultimoQuadro{0};
  RitmoQuadros _ritmo;
  Notificador<int> _repintar{0};
  Notificador<int> _tickHud{0};
  QMetaObject::Connection _assinaturaConexao;
  bool _conectado = true;
  double _camX = 0, _camY = 0;
  double _zoom = 1;
  double _escala = 1;
  double _escalaPinca = 1;
  bool _pinca = false, _olhandoMapa = false, _cameraLivre = false, _cameraPronta = false;
  double _antecipacaoX = 0, _antecipacaoY = 0;
  double _tremorAte = 0;
  double _ultAte = -1;
  QSizeF _tamanho;
  V2 _eixo;
  V2 _ultimaDirecao{1, 0};
  std::optional<QPointF> _posMouse;
  std::optional<V2> _destino;
  std::vector<V2> _rota;
  double _rotaAte = 0;
  V2 _analogicoEsq, _analogicoDir;
  std::optional<QString> _gamepadAtivo;
  bool _gatilhoApertado = false;
  int _assinaturaGamepad = -1;  // one listener carries the events and the disconnections
  std::optional<int> _alvoSelecionado;
  double _ultimoAtaque = -100;
  bool _lojaAberta = false, _placarAberto = false, _chatAberto = false;
  bool _menuAberto = false;
  double _avisoLojaAte = -1;
  std::map<QString, int> _slotsAtivos;
  bool _recargaInstantanea = false;
  std::optional<bool> _autoEvoluirEnviado;
  std::optional<std::pair<double, QString>> _anuncioFalado;  // time and text of the entry
  std::optional<std::pair<double, int>> _feedFalado;         // time and victim of the entry
  bool _fimTratado = false;
  bool _primeiroPlano = true;
  bool _pausaAntes = false;
  mutable const HeroiDef* _def = nullptr;
  EscolhaGraficos _escolhaGraficos;
  bool _qualidadeAuto = false;
  int _qualidade = 1;
  int _qualidadeIni = -1;
  int _fpsOpcao = 60;
  PoliticaGrafica _politica;
  OrcamentoAmbiente _orcamento;
  double _fpsMedido = 60;
  double _fpsJanelaS = 0;
  int _fpsJanelaQuadros = 0;
  double _acumHud = 0;
  std::int64_t _quadros = 0, _lentos = 0, _travadas = 0, _piorUs = 0, _buildUs = 0, _rasterUs = 0;
  QDateTime _inicio = QDateTime::currentDateTimeUtc();
  MetricasQuadros _metricas;

  // Implementation state.
  QPointer<QWidget> _mundo;            // the world layer ("camera_mundo")
  HudJogo* _hud = nullptr;             // the heads-up layers and panels over it
  std::optional<QPointF> _arrasto;     // last pointer position of a middle-button drag
  std::vector<QString> _precarregados;  // icon paths asked of the art loader
  int _reconstrucoes = 0;
  double _escalaGesto = 1;             // accumulated scale of the platform's zoom gesture
  QPointer<BotaoEmotes> _botaoEmotes;  // the action bar's emote button, made on first use
  // Frame timing of the tick under way: the ticker's time of the tick and the monotonic time then
  // (build and paint times are measured on the second and placed on the first).
  QElapsedTimer _relogioQuadros;
  std::optional<TempoQuadro> _tempoAberto;
  std::int64_t _baseTickUs = 0, _baseMonoUs = 0;
  std::int64_t _pinturaUs = 0;  // paint time of the open frame so far
  bool _telemetriaEnviada = false;
  QPointer<QWidget> _ancoraTreino;  // the anchor of the training tools list while it is open
  QTimer _devolverMemoria;          // hands the allocator's free pages back every half minute
};

// The darkened screen edges while the own hero is dead (jogo_tela_avisos.cpp): a translucent
// dark blue over everything, then four nested frames of bands 3.5 % of the height thick,
// darker towards the border. It takes no pointer input.
struct VinhetaMorte {
  static void pintar(QPainter& p, const QSizeF& tamanho);
  static ElementoHud elemento(QSizeF tamanho);  // key "vinheta_morte"
};
