// The profile screen: the signed-in player's own profile (built from the app state, five tabs,
// with the account card, the photo control, the rename flow and the friend code) or another
// player's public profile (built from one summary document, four tabs).
//
//   Nav::perfil(this, jogo);            // own profile, first tab
//   Nav::perfilDe(this, jogo, id);      // public profile (the own id gives the own form)
//
// The summary is GET /perfil/resumo (own) or /perfil/resumo?id=<id> (public): on a public
// profile it is loaded once per screen and shared by the tabs; on the own profile the overview,
// most-played and statistics tabs load it again each time they are shown. The history tab pages
// through GET /perfil/historico on its own; the achievements tab loads GET /conquistas.
// Every value of those documents is read leniently: a missing object is empty, a missing or
// unreadable number 0, and server texts are shown as plain text.
#pragma once

#include "base.hpp"
#include "ui/kit/controles.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

class Abas;
class CarregaApi;
class ContaPerfil;
class FotoPerfil;
class Jogo;
class LinkVorane;
class QScrollArea;
class QVBoxLayout;
class TagClube;
class TextoVorane;

namespace perfil {

// The summary path: "/perfil/resumo", or with the id as an encoded query item. None for an
// empty id (nothing to ask for).
std::optional<QString> _rotaResumo(const std::optional<QString>& jogador);

// A query of the items in order, each value reaching the server exactly as given ("%", "+", "&"
// included) once `Api::rota` encodes it.
std::vector<std::pair<QString, QString>> consulta(const std::vector<std::pair<QString, QString>>& itens);

// Lenient reads of server documents.
// The object under `chave` ({} when absent or not an object).
Json objeto(const Json& mapa, const char* chave);
// The objects of the list under `chave`, in order (other elements skipped), of its first
// `maximo` entries (the rest are dropped and logged).
std::vector<Json> objetos(const Json& mapa, const char* chave, std::size_t maximo = 200);
// A finite number under `chave`, else `padrao`.
double numero(const Json& mapa, const char* chave, double padrao = 0);
// A count, rate or average under `chave`: a finite number from 0 to `maximo`, else `padrao`.
double naoNegativo(const Json& mapa, const char* chave, double padrao = 0, double maximo = 2147483647.0);
// A count, rate or average shown as sent: a number from 0 to `maximo` as `comoTexto` prints it, a
// text as it is; `padrao` for anything else (a negative count, 2^53, a list).
QString contagemTexto(const Json& mapa, const char* chave, double maximo = 2147483647.0, const QString& padrao = QStringLiteral("0"));
// A number taken as an integer: finite and within the int range (fraction dropped), else `padrao`.
int inteiro(const Json& mapa, const char* chave, int padrao = 0);
// A value shown "as sent": a text as it is, a number as it prints (whole numbers without a
// decimal point), `padrao` when absent or of another kind.
QString comoTexto(const Json& mapa, const char* chave, const QString& padrao = QStringLiteral("0"));
// Whether the member is exactly true.
bool verdadeiro(const Json& mapa, const char* chave);
// vitorias × 100 ÷ partidas rounded; 0 when partidas is not above 0 or vitorias is not within
// 0 .. partidas.
int taxaVitoria(double vitorias, double partidas);
// A hero's name in `lingua` when the id is in the hero table, else the id itself.
QString nomeHeroi(const QString& id, const QString& lingua);

// ---- Tab strip ----

// The centred tab strip: overview, history, most played, statistics and, with `conquistas`,
// achievements.
class AbasPerfil final : public QWidget {
  Q_OBJECT
public:
  AbasPerfil(int atual, std::function<void(int)> aoEscolher, bool conquistas, const QString& lingua, QWidget* pai = nullptr);
  Abas* abas() const { return _abas; }
  // As wide as all the tabs side by side; narrower, the strip scrolls.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent* e) override;

private:
  Abas* _abas;
  int _larguraNatural = 0;
};

// A labelled number box, 78 wide: the value above the label.
class Numero final : public QWidget {
  Q_OBJECT
public:
  Numero(QString rotulo, QString valor, QWidget* pai = nullptr);
  const QString rotulo;
  const QString valor;
};

// ---- Tabs ----

// The loader of a tab: with a document given it renders it at once; without one it loads the
// summary of `jogador` through a kit loader.
class AbaResumo : public QWidget {
  Q_OBJECT
public:
  using Corpo = std::function<QWidget*(const Json& resumo)>;
  AbaResumo(Jogo& jogo, std::optional<QString> jogador, std::optional<Json> resumo, Corpo corpo, QWidget* pai = nullptr);
  // The kit loader (null when a document was given).
  CarregaApi* carregador() const { return _carregador; }

private:
  CarregaApi* _carregador = nullptr;
};

// Overview: league cards, lanes, recent results with win rate, KDA and MVPs, the first three
// most-played heroes and the honours by kind.
class VisaoGeral final : public AbaResumo {
  Q_OBJECT
public:
  VisaoGeral(Jogo& jogo, std::optional<QString> jogador = std::nullopt, std::optional<Json> resumo = std::nullopt,
             QWidget* pai = nullptr);
  static QWidget* corpo(Jogo& jogo, const std::optional<QString>& jogador, const Json& resumo);
  static QWidget* cartaoLiga(const QString& titulo, const std::optional<Json>& liga, const QString& lingua);
};

// Most played: one tile per hero in the server's order.
class MaisJogados final : public AbaResumo {
  Q_OBJECT
public:
  MaisJogados(Jogo& jogo, std::optional<QString> jogador = std::nullopt, std::optional<Json> resumo = std::nullopt,
              QWidget* pai = nullptr);
  static QWidget* corpo(const Json& resumo, const QString& lingua);
};

// One statistics tile's label key and value text.
struct TileEstatistica {
  QString chave;
  QString valor;
};

// Statistics: thirteen account totals and averages (always thirteen, 0 when absent).
class Estatisticas final : public AbaResumo {
  Q_OBJECT
public:
  Estatisticas(Jogo& jogo, std::optional<QString> jogador = std::nullopt, std::optional<Json> resumo = std::nullopt,
               QWidget* pai = nullptr);
  static std::vector<TileEstatistica> tiles(const Json& resumo, const QString& lingua);
  static QWidget* corpo(const Json& resumo, const QString& lingua);
};

// One achievement as read from GET /conquistas.
struct Conquista {
  QString titulo;
  double feito = 0;
  double meta = 1;
  bool completa() const { return feito >= meta; }
  // feito ÷ meta within 0..1 (0 for a meta that gives no number).
  double fracao() const;
};

// Achievements of the own profile.
class Conquistas final : public QWidget {
  Q_OBJECT
public:
  explicit Conquistas(Jogo& jogo, QWidget* pai = nullptr);
  static std::vector<Conquista> ler(const Json& documento);
  static QWidget* corpo(const Json& documento, const QString& lingua);
  CarregaApi* carregador() const { return _carregador; }

private:
  CarregaApi* _carregador;
};

// ---- Match history ----

class LinhaHistorico;

// The history filters, in the selector's order.
const std::vector<QString>& filtrosHistorico();

// The history tab: pages of twenty matches, a filter, a load-more item.
class Historico final : public QWidget {
  Q_OBJECT
public:
  static constexpr int limite = 20;

  Historico(Jogo& jogo, std::optional<QString> jogador, QWidget* pai = nullptr);
  ~Historico() override;
  Jogo& jogo;
  const std::optional<QString> jogador;

  // The request path of a page: filtro, limite, id and (continuing with rows) antes.
  static QString rota(const QString& filtro, const std::optional<QString>& jogador, const std::optional<QString>& antes);

  // Loads the first page (false) or the next one (true).
  QCoro::Task<> _carregar(bool continuar = false);
  void escolherFiltro(const QString& filtro);

  const QString& filtro() const { return _filtro; }
  const std::vector<Json>& partidas() const { return _partidas; }
  bool mais() const { return _mais; }
  bool carregando() const { return _carregando; }
  bool temErro() const { return static_cast<bool>(_erro); }
  // What the list area shows.
  QWidget* vista() const { return _vista; }
  std::vector<LinhaHistorico*> linhas() const;
  LinkVorane* carregarMais() const { return _carregarMais; }
  QScrollArea* rolagem() const { return _rolagem; }

private:
  void _mostrar();

  QString _filtro = QStringLiteral("todos");
  std::vector<Json> _partidas;
  bool _mais = false;
  bool _carregando = true;
  std::exception_ptr _erro;
  std::uint64_t _pedido = 0;  // number of the newest load: only its answer is applied
  QVBoxLayout* _area = nullptr;
  QWidget* _seletor = nullptr;
  QWidget* _vista = nullptr;
  QScrollArea* _rolagem = nullptr;
  QVBoxLayout* _listaLayout = nullptr;
  LinkVorane* _carregarMais = nullptr;
  std::size_t _mostradas = 0;  // rows already in the list widget
};

// One row of the history: hero, result, mode, K/D/A, gold, items, date, duration and honours.
// The whole row opens the match detail.
class LinhaHistorico final : public ControleVorane {
  Q_OBJECT
public:
  static constexpr int altura = 70;

  LinhaHistorico(Jogo& jogo, Json partida, const QString& lingua, QWidget* pai = nullptr);
  const Json partida;
  bool vitoria() const { return _vitoria; }
  // The accessible label: result, MVP, hero, K/D/A and the short date.
  QString nomeAcessivel() const override { return _rotulo; }
  bool ativo() const override { return true; }
  // The texts as painted.
  const QString& resultado() const { return _resultado; }  // "DEFEAT", with " MVP" when marked
  const QString& kda() const { return _kda; }
  const QString& ouro() const { return _ouro; }
  const QString& data() const { return _data; }
  const QString& duracao() const { return _duracao; }
  int honras() const { return _honras; }
  // The ids shown in the six item slots ("" for an empty slot).
  const std::vector<QString>& slotsItens() const { return _slots; }

  QSize sizeHint() const override { return {600, altura}; }

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  double larguraHeroi() const;
  double larguraDireita() const;

  Jogo& _jogo;
  QString _lingua;
  bool _vitoria = false;
  bool _mvp = false;
  QString _rotulo, _resultado, _modo, _kda, _ouro, _data, _duracao;
  int _honras = 0;
  std::vector<QString> _slots;
  QWidget* _retrato = nullptr;
  QWidget* _veu = nullptr;
  QWidget* _moeda = nullptr;
  std::vector<QWidget*> _icones;  // one per slot (null for an empty one)
};

}  // namespace perfil

// The profile screen.
class TelaPerfil final : public QWidget {
  Q_OBJECT
public:
  TelaPerfil(Jogo& jogo, int aba, std::optional<QString> jogador);
  ~TelaPerfil() override;
  Jogo& jogo;
  const int aba;                              // the tab asked for at opening
  const std::optional<QString> jogador;       // as given

  // The public form: another player's id.
  bool publico() const { return _publico; }
  int abaAtual() const { return _aba; }
  void escolherAba(int aba);
  // The tab body on screen (a VisaoGeral, Historico, MaisJogados, Estatisticas or Conquistas).
  QWidget* corpoAba() const { return _corpoAba; }
  perfil::AbasPerfil* abas() const { return _abas; }
  // The public summary loader (null on the own form).
  CarregaApi* carregador() const { return _carregador; }
  // The header column (own form: rebuilt in place whenever the app state changes).
  QWidget* cabecalho() const { return _cabecalho; }

  // The rename flow.
  QCoro::Task<> _trocarNome();
  // Copies the friend code to the clipboard.
  void _copiarCodigo(const QString& codigo);

private:
  void _montarProprio();
  QWidget* _construirPublico(const Json& resumo);
  void _atualizarCabecalho();
  void _mostrarAba();
  QWidget* _novoCorpo();
  QWidget* _colunaAbas();

  bool _publico = false;
  int _aba = 0;
  QString _lingua;
  std::optional<Json> _resumo;  // the public summary
  CarregaApi* _carregador = nullptr;
  QWidget* _cabecalho = nullptr;
  QVBoxLayout* _cab = nullptr;
  QPointer<ContaPerfil> _conta;
  QString _contaDe;  // the player id the account card was made for
  QPointer<QWidget> _avatar;
  QString _chaveAvatar;
  QPointer<FotoPerfil> _foto;
  QPointer<TagClube> _tag;
  QPointer<QWidget> _nome;
  QPointer<QWidget> _dados;
  QWidget* _coluna = nullptr;
  QVBoxLayout* _colunaLayout = nullptr;
  perfil::AbasPerfil* _abas = nullptr;
  QWidget* _corpoAba = nullptr;
  bool _atualizacaoPendente = false;
};
