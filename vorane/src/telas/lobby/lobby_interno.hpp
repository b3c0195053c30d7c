// The parts of the desktop lobby that its own files, the home page and the social column share:
// the lobby state `LobbyState` (what lives as long as the lobby), the shell `LobbyDesktop`, the
// command button `ComandoHome`, the training shortcut, the currency chip, the more menu, the
// live banner and the queue status panel.
//
// `Lobby` (lobby.hpp) is the page the root shows; it holds one `LobbyState` filling it. The
// state listens to the app state, its queue, the banner stream and the guide's replay request,
// polls the friends list every 20 s while it is on top in the foreground, and reacts to the
// queue (lobby_fila.cpp) up to opening the ready match and its results.
#pragma once

#include "src/conta_jogo/lembrete_vincular.hpp"
#include "src/estado/jogo.hpp"
#include "src/servicos/tarefas.hpp"
#include "src/telas/abertura/abertura.hpp"
#include "src/telas/abertura/intro/logo_vorane.hpp"
#include "src/telas/colecao/guia/guia.hpp"
#include "src/telas/lobby/lobby.hpp"
#include "src/telas/lobby/lobby_inicio.hpp"
#include "src/telas/lobby/lobby_social.hpp"
#include "src/widgets/cenario_menu.hpp"
#include "src/widgets/marca_zelvancia.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/glifos.hpp"
#include "ui/kit/navegador.hpp"

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Selo;
class TextoVorane;
class LobbyDesktop;

namespace lobby_detalhe {
using tarefas::engolir;
// Runs a started task on its own; its failure is dropped.
using tarefas::semEsperar;
}  // namespace lobby_detalhe

// ---- Fixed labels ----

// The labels of the home button and of the more-menu button by app language; any language but
// Portuguese, English and Japanese gets the Portuguese text.
struct TextoHome {
  static QString inicio(const QString& lingua);
  static QString mais(const QString& lingua);
};

// ---- The command button ----

struct ParamsComandoHome {
  QString rotulo;
  Gx icone = Gx::circulo;
  std::function<void()> aoTocar;  // none: disabled
  bool compacto = false;          // the glyph only
  bool selecionado = false;       // teal selected style
  bool destaque = false;          // gold primary style
  int contagem = 0;               // badge; 0 none
};

// The lobby's command button: an optional glyph and the label in upper case on a bevelled
// plate (gold when primary, dark with a teal outline when selected, bare otherwise), with a
// badge count, hover and focus tints, the label as tooltip; a tap plays the tap sound first.
class ComandoHome : public ControleVorane {
  Q_OBJECT
public:
  explicit ComandoHome(ParamsComandoHome params, QWidget* pai = nullptr);

  void definir(ParamsComandoHome params);
  const ParamsComandoHome& params() const { return _params; }

  bool ativo() const override { return static_cast<bool>(_params.aoTocar); }
  QString nomeAcessivel() const override;
  void estadoAcessivel(QAccessible::State& estado) const override;

  // As painted.
  bool mostraIcone() const { return _params.compacto || _params.selecionado || _params.destaque; }
  bool mostraRotulo() const { return !_params.compacto; }
  double tamanhoIcone() const { return _params.destaque ? 22 : 18; }
  QColor corFrente() const;
  std::optional<QColor> corFundo() const;
  std::optional<QColor> corBorda() const;
  Selo* selo() const { return _selo; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

private:
  void aplicar();
  double margem() const { return _params.compacto ? 8 : 10; }
  tema::EstiloTexto estiloRotulo() const;
  QRectF caixaIcone() const;

  ParamsComandoHome _params;
  AnimacaoEstado _estilo;  // 0 → 1 as the style changes (shape and colour over 200 ms)
  QColor _frenteAntes, _fundoAntes, _bordaAntes;
  Selo* _selo = nullptr;
};

// The training shortcut: "Training" with the target glyph, in the selected style.
class AtalhoTreinamento final : public ComandoHome {
  Q_OBJECT
public:
  explicit AtalhoTreinamento(std::function<void()> aoTocar, const QString& lingua, QWidget* pai = nullptr);
};

// ---- The currency chip ----

// The amount of one currency with its icon and a plus glyph; a tap runs its action.
class Moeda final : public ControleVorane {
  Q_OBJECT
public:
  Moeda(QString moeda, int valor, std::function<void()> aoTocar, const QString& lingua, QWidget* pai = nullptr);

  void definir(int valor, const QString& lingua);
  const QString& moeda() const { return _moeda; }
  QString textoValor() const;

  bool ativo() const override { return static_cast<bool>(_aoTocar); }
  QString nomeAcessivel() const override;

protected:
  void acao() override;
  bool comSom() const override { return false; }

private:
  QString _moeda;
  int _valor;
  QString _lingua;
  std::function<void()> _aoTocar;
  TextoVorane* _texto;
};

// ---- The more menu ----

// One entry of the more menu.
struct EntradaMais {
  Gx glifo;
  QString rotulo;
  std::function<void(QWidget* contexto)> acao;
};

// The more-menu button and the menu it drops down; the screens it opens go on the app's main
// stack.
class MenuMais final : public QWidget {
  Q_OBJECT
public:
  MenuMais(Jogo& jogo, std::function<void()> reverGuia, QWidget* pai = nullptr);

  // The entries for the player now (guest first entry, admin last entry).
  std::vector<EntradaMais> entradas() const;
  ComandoHome* botao() const { return _botao; }
  bool aberto() const { return static_cast<bool>(_rota); }
  // Opens the menu, or closes it when open.
  void alternar();
  // Chooses the entry at `i` of the open menu: closes it, plays the tap sound, runs the action.
  void escolher(int i);
  void atualizar();
  // The open menu's panel (null when closed).
  QWidget* painel() const;

  QSize sizeHint() const override;

private:
  QCoro::Task<> abrir();

  Jogo& _jogo;
  std::function<void()> _reverGuia;
  ComandoHome* _botao;
  QPointer<Rota> _rota;
};

// ---- The live banner ----

// The banner of a live event: the gift glyph, "You received…" and the title, the forward glyph;
// one button, announced as a live region.
class FaixaAoVivo final : public ControleVorane {
  Q_OBJECT
public:
  static constexpr int larguraMaxima = 480;

  FaixaAoVivo(std::function<void()> aoTocar, QWidget* pai = nullptr);

  void definir(const Json& faixa, const QString& lingua);
  const Json& faixa() const { return _faixa; }
  QString titulo() const;

  bool ativo() const override { return static_cast<bool>(_aoTocar); }
  QAccessible::Role papelAcessivel() const override { return QAccessible::Notification; }
  QString nomeAcessivel() const override;
  QSize sizeHint() const override;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;

private:
  Json _faixa = Json::object();
  QString _lingua = QStringLiteral("pt");
  std::function<void()> _aoTocar;
};

// ---- The queue status panel ----

// The player's place in the queue: title by state, elapsed time and players found (or the
// full-servers line), the cancel button (disabled once the match is ready).
class PainelProcurando final : public QWidget, public AcessoVorane {
  Q_OBJECT
public:
  PainelProcurando(Fila& fila, Jogo& jogo, QWidget* pai = nullptr);

  QString titulo() const;
  QString linha() const;
  IconeToque* cancelar() const { return _cancelar; }
  // Reads the queue's values again.
  void atualizar();

  QAccessible::Role papelAcessivel() const override { return QAccessible::Notification; }
  QString nomeAcessivel() const override;
  void estadoAcessivel(QAccessible::State&) const override {}

private:
  Fila& _fila;
  Jogo& _jogo;
  TextoVorane* _titulo;
  TextoVorane* _linha;
  IconeToque* _cancelar;
};

// ---- The lobby state ----

class LobbyState final : public QWidget {
  Q_OBJECT
public:
  static constexpr std::chrono::seconds periodoAmigos{20};
  static constexpr std::chrono::seconds duracaoFaixa{5};
  static constexpr std::chrono::seconds periodoFila{1};
  static constexpr std::chrono::milliseconds duracaoFlash{1100};
  static constexpr int deslizeFaixaMs = 260;
  static constexpr int topoFaixa = 60;
  static constexpr int topoFaixaOculta = -90;

  LobbyState(Lobby& lobby, Jogo& jogo, partida::AbrirPartidaOnline abrirPartida);
  ~LobbyState() override;

  Lobby& lobby;
  Jogo& jogo;
  const partida::AbrirPartidaOnline abrirPartida;

  // Fields.
  Fila* fila = nullptr;  // bound at first use (`_fila()`)
  QMetaObject::Connection assinaturaFaixas;
  std::optional<Json> faixa;
  std::unique_ptr<QTimer> timerFaixa;
  std::unique_ptr<QTimer> timerFila;
  std::optional<QString> ultimaTroca;
  bool abrindoPartida = false;
  LembreteVincular lembrete;
  bool lembrando = false;
  bool ligarContaMostrado = false;
  std::map<AlvoGuia, QString> chavesGuia;
  bool guiaRodando = false;
  std::vector<Json> amigos;
  QTimer timerAmigos;
  int sessaoAmigos = 0;
  bool lendoAmigos = false;
  bool aceiteVisto = false;

  // The queue, bound (and listened to) at its first use.
  Fila& _fila();
  // The lobby's page is the top route (or has none).
  bool _noTopo() const;
  // The friends list to show: only when read under the current session.
  std::vector<Json> _amigosVisiveis() const;
  LobbyDesktop* desktop() const { return _desktop; }
  FaixaAoVivo* faixaAoVivo() const { return _faixaAoVivo; }
  // The banner's top edge as placed now.
  int topoFaixaAtual() const;

  // Entry, banners, hand-off, reminder, guide, friends (lobby.cpp).
  void _mostrarFaixa(const Json& mapa);
  QCoro::Task<> _avisosDeEntrada();
  QCoro::Task<> _lembrarVinculo();
  // The reminder's gate.
  bool _podeLembrar() const;
  void _jogoMudou();
  QCoro::Task<> _perguntarTroca(Json handoff);
  void _contaReiniciada();
  void _reverGuia();
  QCoro::Task<> rodarGuiaDoLobby(bool doZero = false);
  QCoro::Task<bool> _rodarGuia(bool doZero);
  // What the guide's action opens for a target; completes when that screen closes.
  QCoro::Task<> _acaoGuia(AlvoGuia alvo);
  QCoro::Task<> _lerAmigos();
  void _tocouFaixa();

  // Queue reactions and the match-found flow (lobby_fila.cpp).
  void _filaMudou();
  QCoro::Task<> _erroFila(QString codigo, Json corpo);
  std::map<QString, QString> _varsRequisito() const;
  QCoro::Task<> _abrirPartida(PartidaPronta pronta);
  QCoro::Task<> _flashEncontrada();
  QCoro::Task<> _jogar();

  // Redraws what shows the state.
  void _redesenhar();

signals:
  // After every redraw of the state (tests and the shell follow it).
  void redesenhado();

protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  void _posicionarFaixa();
  void _moverFaixa(bool mostrar);
  // Schedules the deferred match opening when it is due.
  void _agendarAbertura();
  void _tickAmigos();
  void _finalPartida();

  LobbyDesktop* _desktop = nullptr;
  FaixaAoVivo* _faixaAoVivo = nullptr;
  QVariantAnimation _deslize;
  double _topoFaixa = topoFaixaOculta;
  bool _aberturaAgendada = false;
  QString _linguaAplicada;
};

// ---- The desktop shell ----

// The pages of the shell's page buttons, in order.
enum class PaginaPc { inicio, perfil, colecao, loja, temporada };

class LobbyDesktop final : public QWidget {
  Q_OBJECT
public:
  static constexpr int alturaBarra = 68;
  static constexpr int larguraCompacta = 900;
  static constexpr char arteLobby[] = "assets/art/telas/lobby.webp";

  explicit LobbyDesktop(LobbyState& estado, QWidget* pai = nullptr);
  ~LobbyDesktop() override;

  LobbyState& estado;
  Jogo& _jogo() const { return estado.jogo; }

  PaginaPc paginaAtual() const { return _paginaAtual; }
  bool compacto() const { return width() < larguraCompacta; }
  // Shows a page in the page area (the shop on `abaLoja`).
  void _mostrar(PaginaPc pagina, QString abaLoja = QStringLiteral("prismas"));
  void _voltouAoInicio();
  // Reads the state again (queue, balances, language, selection).
  void atualizar();

  // Parts, for the tests and the pictures.
  Navegador* paginas() const { return _paginas; }
  CenarioMenu* cenario() const { return _cenario; }
  MarcaZelvancia* marca() const { return _marca; }
  ComandoHome* jogar() const { return _jogar; }
  SuperficieCenario* superficieJogar() const { return _superficieJogar; }
  ComandoHome* botaoPagina(PaginaPc p) const { return _botoes[static_cast<std::size_t>(p)]; }
  Moeda* lumens() const { return _lumens; }
  Moeda* prismas() const { return _prismas; }
  ComandoHome* configuracoes() const { return _config; }
  MenuMais* menuMais() const { return _mais; }
  SocialPc* social() const { return _social; }
  int larguraSocial() const;

protected:
  void resizeEvent(QResizeEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent*) override;

private:
  class Observador;

  void posicionar();
  void reverGuia();

  PaginaPc _paginaAtual = PaginaPc::inicio;
  std::unique_ptr<Observador> _observador;
  CenarioMenu* _cenario;
  QWidget* _barra;
  MarcaZelvancia* _marca;
  SuperficieCenario* _superficieJogar;
  ComandoHome* _jogar;
  std::array<ComandoHome*, 5> _botoes{};
  Moeda* _lumens;
  Moeda* _prismas;
  ComandoHome* _config;
  MenuMais* _mais;
  Navegador* _paginas;
  SocialPc* _social;
};
