// The tactical arena: the second game mode, an auto-battler for eight players whose rules run on
// the game server. The screen queues the player, opens one WebSocket per match, draws the hex
// board from the server's state messages and sends the player's actions as small JSON objects;
// it never simulates anything itself.
//
//   co_await Nav::arenaTatica(this, jogo);            // the screen (entry panel, then the board)
//   co_await arena_tatica::abrirLojaTatica(this, jogo);   // the mode's cosmetics shop
//   co_await arena_tatica::abrirRankingTatico(this, jogo); // the mode's leaderboard
//
// Files: arena_tatica_sessao.cpp (queue, socket, messages, actions, sounds, session guard),
// arena_tatica_mesa.cpp (entry panel, board view and its painting), arena_tatica_paginas.cpp
// (shop and ranking pages). Every value read from the server is range-checked; a value out of
// range counts as absent, and every server text is shown as plain text.
#pragma once

#include "base.hpp"
#include "tatica/modelos.hpp"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariantAnimation>
#include <QWebSocket>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class BotaoVorane;
class Jogo;
class QHBoxLayout;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class Relogio;
class TelaVorane;
class TextoVorane;
enum class ContextoSom;

namespace arena_tatica {

// A text triple chosen by language code: "ja", "en", anything else Portuguese.
QString texto(const QString& lingua, const char* pt, const char* en, const char* ja);
// The mode's name ("Arena Tática", "Tactical Arena", "戦術アリーナ").
QString nomeModo(const QString& lingua);

// The match address: "ws" parsed as a URL, its query kept with "at" = "1" and "ingresso" = the
// ticket (items of those names replaced). None unless it is wss://, or ws:// to a loopback host.
std::optional<QUrl> urlPartida(const QString& ws, const QString& ingresso);

// A whole number of a server value within [minimo, maximo]; none for anything else (text,
// fractions, non-finite numbers, values out of range).
std::optional<int> inteiro(const Json& valor, long long minimo, long long maximo);
std::optional<int> inteiro(const Json& mapa, const char* chave, long long minimo, long long maximo);

// The item table of the inventory (9 entries); "?" for an index outside it.
QString nomeItem(std::optional<int> indice, const QString& lingua);
// The seconds shown for "restante_ms": clamped to 0..60000 ms, whole seconds rounded down.
int segundosRestantes(const Json& restanteMs);

// One unit of the board, as read from "campo" or "combate"."u".
struct UnidadeTatica {
  std::optional<int> id;
  QString heroi;
  HexTatico casa;  // where it is drawn (mirrored for "lado" 1 in combat)
  int estrelas = 0;
  std::optional<int> hp;
  bool monstro = false;
};

// A hit of "combate"."fx".
struct GolpeTatico {
  bool cura = false;
  int valor = 0;
};

// The player line of the side list.
struct JogadorTatico {
  int slot = 0;
  bool bot = false;
  int vida = 0;
  std::optional<int> colocacao;
};

struct PecaTatica {
  int id = 0;
  QString heroi;
  int estrelas = 0;
};

// Everything the board view shows, derived from the last state message.
struct VistaTatica {
  QString fase;
  QString rodada;
  bool pve = false;
  int segundos = 0;
  int lado = 0;
  std::vector<JogadorTatico> jogadores;
  std::optional<int> slot;
  int ouro = 0;
  int nivel = 0;
  int vida = 0;
  std::optional<int> colocacao;
  std::vector<PecaTatica> banco;              // "eu"."pecas" without a board cell
  std::vector<std::optional<QString>> loja;   // an id per offer, none for an empty slot
  bool trava = false;
  std::vector<std::optional<int>> inventario; // item indexes, none outside the table
  std::vector<std::pair<QString, int>> sinergias;
  std::unordered_map<HexTatico, UnidadeTatica> unidades;
  std::map<int, GolpeTatico> golpes;          // by the id of the unit hit

  static VistaTatica de(const Json& estado);
};

// ---- Board geometry (7 columns by 8 rows; the player's own half is rows 4 to 7) ----

// Cell size for the space given: the smaller of width / 7.5 and height / 6.95.
double tamanhoCasa(QSizeF espaco);
// The board box (7.5c by 6.95c) centred in the space.
QRectF caixaMesa(QSizeF espaco);
// The c by c square of cell (x, y) inside the board box.
QRectF retanguloCasa(const QRectF& caixa, double c, int x, int y);
// The pointy-top hexagon of a cell's square.
std::vector<QPointF> hexagono(const QRectF& r);
// The cell whose hexagon holds `ponto`; none in the gaps and outside the board.
std::optional<HexTatico> casaEm(QSizeF espaco, QPointF ponto);

// One board cell as drawn.
struct CasaTatica {
  const UnidadeTatica* unidade = nullptr;
  bool propria = false;
  bool selecionada = false;
  const GolpeTatico* golpe = nullptr;
  bool dourado = false;
  bool rastro = false;
  // The hexagon's fill, the unit's art, its hit and its stars or life, inside `r`. Never throws;
  // a hero the catalogue doesn't know leaves the hexagon empty.
  void pintar(QPainter& p, const QRectF& r, QWidget* pedinte, const QString& lingua) const;
  // The two layers of pintar(): the plate (fill and art, the same from message to message, so
  // the board keeps it as a picture) with `retrato` as the portrait (null: the initial instead),
  // and the texts over it.
  void pintarPlaca(QPainter& p, const QRectF& r, const QImage& retrato) const;
  void pintarTextos(QPainter& p, const QRectF& r) const;
  // The portrait pintar() draws for `unidade` (null while it loads; `pedinte` repaints then).
  static QImage retratoDe(const UnidadeTatica& unidade, QWidget* pedinte);
  // The fill colour of the hexagon.
  QColor fundo() const;
  // The texts the cell shows (hit, then life or stars), for tests.
  static QString textoGolpe(const GolpeTatico& g);
  static QString textoBase(const UnidadeTatica& u);
};

// The mascot beside the board, in a 40 by 40 design space scaled to `caixa`.
void pintarQuimera(QPainter& p, const QRectF& caixa);

// The painted board: cells, units moving over 95 ms, taps on the own half.
class MesaTatica final : public QWidget {
  Q_OBJECT
public:
  explicit MesaTatica(QWidget* pai = nullptr);
  ~MesaTatica() override;
  void definir(const VistaTatica* vista, std::optional<int> selecionada, bool editavel, bool dourado, bool rastro,
               QString lingua);
  std::function<void(HexTatico)> aoTocarCasa;
  // Where unit `id` is drawn now, in cell units (for tests).
  std::optional<QPointF> posicaoUnidade(int id) const;

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

private:
  const VistaTatica* _vista = nullptr;
  std::optional<int> _selecionada;
  bool _editavel = false;
  bool _dourado = false;
  bool _rastro = false;
  QString _lingua;
  std::map<int, QPointF> _de, _para;
  QVariantAnimation _movimento;
  // The empty board and the units' plates as pictures in device pixels (arena_tatica_mesa.cpp).
  struct Quadros;
  std::unique_ptr<Quadros> _quadros;
};

// ---- Pages ----

// The mode's cosmetics shop; completes when the page closes.
QCoro::Task<> abrirLojaTatica(QWidget* contexto, Jogo& jogo);
// The mode's leaderboard; completes when the page closes.
QCoro::Task<> abrirRankingTatico(QWidget* contexto, Jogo& jogo);
// The page widgets (for tests and pictures).
QWidget* paginaLojaTatica(Jogo& jogo);
QWidget* paginaRankingTatico(Jogo& jogo);

}  // namespace arena_tatica

class TelaArenaTatica final : public QWidget {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds intervaloFila{2000};
  static constexpr std::chrono::milliseconds prazoConexao{8000};
  static constexpr qint64 intervaloImpactoMs = 320;

  // `relogioImpacto` (default: the app state's clock) times the impact-sound throttle; it must
  // outlive the screen.
  explicit TelaArenaTatica(Jogo& jogo, const Relogio* relogioImpacto = nullptr);
  ~TelaArenaTatica() override;
  Jogo& jogo;

  // ---- Session (arena_tatica_sessao.cpp) ----
  QCoro::Task<> _fila(bool entrar);
  QCoro::Task<> _sairFila();
  void _receber(const QString& quadro);
  void _caiu(QWebSocket* socket);
  void _acao(const QString& nome, const Json& extras = Json::object());
  void _sessaoMudou();
  QCoro::Task<> _atualizarCosmeticos();
  void _restaurarSom();

  // State, readable by tests.
  QWebSocket* socket() const { return _socket; }
  const std::optional<Json>& ultimoEstado() const { return _ultimo; }
  bool ocupado() const { return _ocupado; }
  bool naFila() const { return _naFila; }
  bool caiu() const { return _caiuFlag; }
  std::optional<int> selecionada() const { return _selecionada; }
  int jogadoresNaFila() const { return _jogadores; }
  int geracao() const { return _geracao; }
  const QSet<QString>& cosmeticos() const { return _cosmeticos; }
  bool repollPendente() const { return _repoll.isActive(); }
  bool editavel() const;
  const arena_tatica::VistaTatica& vista() const { return _vista; }

  // ---- Screen (arena_tatica_mesa.cpp) ----
  QString lingua() const;
  // Elements for tests and pictures.
  BotaoVorane* botaoJogar() const { return _botaoJogar; }
  BotaoVorane* botaoReconectar() const { return _reconectar; }
  BotaoVorane* botaoLoja() const { return _acaoLoja; }
  BotaoVorane* botaoRanking() const { return _acaoRanking; }
  TextoVorane* textoFila() const { return _textoFila; }
  TextoVorane* textoCaiu() const { return _textoCaiu; }
  TextoVorane* cabecalhoEsquerdo() const { return _cabEsq; }
  TextoVorane* cabecalhoDireito() const { return _cabDir; }
  TextoVorane* textoColocacao() const { return _colocacaoTexto; }
  arena_tatica::MesaTatica* mesa() const { return _mesaPintada; }
  QWidget* listaLateral() const { return _lateral; }
  QWidget* linhaBanco() const { return _banco; }
  QWidget* linhaLoja() const { return _lojaLinha; }
  // The buttons of the rows, in order.
  std::vector<BotaoVorane*> botoesBanco() const;
  std::vector<BotaoVorane*> botoesLoja() const;
  std::vector<BotaoVorane*> botoesInventario() const;
  void _selecionar(std::optional<int> id);
  void _tocarCasa(HexTatico casa);

private:
  void _montar();
  void _reconstruir();
  void _montarPainelEntrada(QWidget* destino);
  void _montarMesa(QWidget* destino);
  void _atualizarEntrada();
  void _atualizarMesa();
  void _abrirSocket(const QUrl& url, int geracao);
  void _fecharSocket();
  QCoro::Task<> _abrirLoja();

  const Relogio& _relogioImpacto;
  QPointer<QWebSocket> _socket;
  QPointer<QWebSocket> _conectando;
  QTimer _repoll;
  std::optional<Json> _ultimo;
  bool _ocupado = false;
  bool _naFila = false;
  bool _caiuFlag = false;
  std::optional<int> _selecionada;
  int _jogadores = 0;
  int _geracao = 0;
  QSet<QString> _cosmeticos;
  ContextoSom _somAnterior;
  qint64 _inicioImpacto = 0;
  qint64 _ultimoImpacto = -1000;
  arena_tatica::VistaTatica _vista;

  TelaVorane* _tela = nullptr;
  QStackedLayout* _pilha = nullptr;
  BotaoVorane* _acaoLoja = nullptr;
  BotaoVorane* _acaoRanking = nullptr;
  // Entry panel.
  TextoVorane* _textoCaiu = nullptr;
  TextoVorane* _textoFila = nullptr;
  BotaoVorane* _botaoJogar = nullptr;
  // Board view.
  TextoVorane* _cabEsq = nullptr;
  TextoVorane* _cabDir = nullptr;
  TextoVorane* _colocacaoTexto = nullptr;
  BotaoVorane* _reconectar = nullptr;
  arena_tatica::MesaTatica* _mesaPintada = nullptr;
  QWidget* _lateral = nullptr;
  QVBoxLayout* _lateralLayout = nullptr;
  QWidget* _banco = nullptr;
  QHBoxLayout* _bancoLayout = nullptr;
  QWidget* _lojaLinha = nullptr;
  QHBoxLayout* _lojaLayout = nullptr;
  QScrollArea* _bancoArea = nullptr;
  QScrollArea* _lojaArea = nullptr;
};

using ArenaTaticaState = TelaArenaTatica;
