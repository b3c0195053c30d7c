// The rankings screen: the leaderboard of a ranking type (league, hero, honours and, when the
// server has it, the chaos bridge), a scope (global, the player's server when the server offers
// it, friends, country) and a period, with the player's own position pinned below the list.
//
//   Nav::ranking(this, jogo);
//
// It only reads: GET /ranking/modos (the tactical-arena shortcut "AT" and the chaos-bridge type,
// each only when exactly true), GET /servidores (the server scope only when "mostrar_seletor" is
// exactly true) and GET /ranking?tipo=&escopo=&periodo=[&heroi=] through a loader keyed by that
// path, so a rebuild with the same selection never fetches again. Rows are built as they scroll
// into view; a tap opens the player's public card.
#pragma once

#include "base.hpp"
#include "ui/kit/controles.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class BotaoVorane;
class CarregaApi;
class Jogo;
class QHBoxLayout;
class QScrollArea;
class Textos;

namespace ranking {

// The ranking shows a page of the leaderboard: more rows than any page holds are dropped.
inline constexpr std::size_t kMaxLinhas = 1000;

inline constexpr int alturaLinha = 44;
inline constexpr int espacoLinha = 4;

// The row colour of a position: gold, silver and bronze for 1 to 3, grey otherwise.
QRgb corMedalha(std::optional<int> posicao);
// The glyph beside the points: the star for "liga", the honour glyph for "honra", else the pass.
Gx glifoTipo(const QString& tipo);
// The label of the type "ponte_caos" in a language.
QString rotuloPonteCaos(const QString& lingua);
// The width of each selector for the available width: (width - gap) / n within 130..190, with
// n = 4 and gap 18 while the type is "heroi", else n = 3 and gap 12.
double larguraSeletor(double disponivel, bool comHeroi);

// One leaderboard row.
struct DadosLinha {
  Json linha;       // the row object
  QString tipo;     // the selected type
  std::function<void()> aoTocar;
  bool propria = false;
};

class LinhaRanking final : public ControleVorane {
  Q_OBJECT
public:
  LinhaRanking(DadosLinha dados, const Jogo& jogo, const Textos& tx, QWidget* pai = nullptr);

  std::optional<int> posicao() const { return _posicao; }
  QRgb medalha() const { return corMedalha(_posicao); }
  // The position as drawn ("—" without one) and its size in pixels (19 for 1..3, else 16).
  QString textoPosicao() const;
  double tamanhoPosicao() const;
  const QString& nome() const { return _nome; }
  const QString& pontos() const { return _pontos; }
  Gx glifo() const { return glifoTipo(_dados.tipo); }
  bool propria() const { return _dados.propria; }
  bool comLiga() const { return _comLiga; }

  bool ativo() const override { return static_cast<bool>(_dados.aoTocar); }
  QAccessible::Role papelAcessivel() const override;
  QString nomeAcessivel() const override { return _rotulo; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;

private:
  DadosLinha _dados;
  std::optional<int> _posicao;
  QString _nome;
  QString _pontos;
  QString _rotulo;
  bool _comLiga = false;
};

// The scrolling list that builds its rows only as they come into view.
class ListaRanking final : public QWidget {
  Q_OBJECT
public:
  using Fabrica = std::function<QWidget*(std::size_t indice)>;
  ListaRanking(std::size_t total, Fabrica fabrica, QWidget* pai = nullptr);

  std::size_t total() const { return _total; }
  // Rows built so far.
  std::size_t construidas() const;
  QScrollArea* rolagem() const { return _rolagem; }

protected:
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

private:
  void _materializar();

  std::size_t _total;
  Fabrica _fabrica;
  QScrollArea* _rolagem;
  QWidget* _folha;
  std::vector<QWidget*> _linhas;  // null until built
};

}  // namespace ranking

class TelaRanking final : public QWidget {
  Q_OBJECT
public:
  explicit TelaRanking(Jogo& jogo);
  ~TelaRanking() override;
  Jogo& jogo;

  // State, for tests and pictures.
  const QString& tipo() const { return _tipo; }
  const QString& escopo() const { return _escopo; }
  const QString& periodo() const { return _periodo; }
  bool escopoServidor() const { return _escopoServidor; }
  bool arenaTatica() const { return _arenaTatica; }
  bool ponteCaos() const { return _ponteCaos; }
  // The hero of the hero ranking (read from the app state on first use).
  QString _heroi();
  // The query path of the current selection.
  QString _consulta();
  // The scopes offered, in order.
  std::vector<QString> _escopos() const;
  // The type options, in order.
  std::vector<QString> tipos() const;
  CarregaApi* carregador() const { return _carregador; }
  BotaoVorane* botaoArena() const { return _botaoArena; }
  // The selectors in order (type, who, period, hero while the type is "heroi").
  std::vector<QWidget*> seletores() const;
  bool reconstrucaoPendente() const { return _reconstruirPendente; }

  void escolherTipo(const QString& tipo);
  void escolherEscopo(const QString& escopo);
  void escolherPeriodo(const QString& periodo);
  void escolherHeroi(const QString& heroi);

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  QCoro::Task<> _lerModos();
  QCoro::Task<> _lerServidores();
  void _reconstruir();
  void _preencher();
  void _filtros();
  QWidget* _construir(const Json& documento);
  double _larguraDisponivel() const;

  QString _tipo = QStringLiteral("liga");
  QString _escopo = QStringLiteral("global");
  QString _periodo = QStringLiteral("temporada");
  std::optional<QString> _heroiEscolhido;
  bool _escopoServidor = false;
  bool _arenaTatica = false;
  bool _ponteCaos = false;

  QPointer<QWidget> _barra;
  QPointer<QHBoxLayout> _layoutBarra;
  QPointer<QWidget> _area;
  CarregaApi* _carregador = nullptr;
  QString _caminhoCarregador;
  BotaoVorane* _botaoArena = nullptr;
  bool _reconstruirPendente = false;
};
