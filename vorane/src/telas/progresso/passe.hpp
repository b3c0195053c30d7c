// The season pass: the player's pass level and XP, the free and premium reward tracks of every
// pass level side by side, collecting a reached reward, buying the premium track, and a card that
// points at the next special reward.
//
//   Nav::passe(this, jogo);
//
// The document is `GET /passe` {"nivel", "xp": [current, needed], "premium", "preco_prismas",
// "temporada": {"nome"}, "niveis": [{"nivel", "gratis", "premium", "coletado_gratis",
// "coletado_premium"}]}. Collecting posts `/passe/coletar` {nivel, trilha}; buying with prisms
// posts `/passe/comprar`. Both reload the document and the app state afterwards; nothing is
// changed locally. The level row builds only the columns near its viewport.
#pragma once

#include "base.hpp"
#include "ui/kit/controles.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class CarregaApi;
class Jogo;
class QScrollArea;
class TextoVorane;
class BarraProgresso;

namespace passe {

// A reward kind that makes a level special (prisms, skins, frames, avatars, heroes, emotes).
bool tipoEspecial(const QString& tipo);
// Any reward of the list is special.
bool _especial(const Json& recompensas);
// The rewards of one track of a level map (its maps, in order; empty when missing).
Json trilha(const Json& nivel, const char* qual);
// A level with a special reward on either track.
bool nivelEspecial(const Json& nivel);
// The column width of a level: 136 for a special level, 88 otherwise.
int _larguraNivel(const Json& nivel);

// Levels read from a pass document (a season has far fewer); the rest are dropped and logged.
inline constexpr std::size_t kMaxNiveis = 1000;
// Rewards read per track of a level.
inline constexpr std::size_t kMaxRecompensasTrilha = 50;

// The pass document with its defaults; levels, XP and the price are never negative, and a number
// outside 0 .. 2^31-1 counts as absent. A level map whose "nivel" is present but no such number
// is left out.
struct Documento {
  int nivel = 0;
  int xpAtual = 0;
  int xpPreciso = 1;
  bool premium = false;
  int preco = 0;
  QString temporada;
  std::vector<Json> niveis;  // the maps of "niveis", in order
};
Documento ler(const Json& documento);
// The answer of "/passe" as the loader keeps it: the same map; an empty map (the API client's
// reading of an empty body, an HTML page or a list) throws `ApiErro` "passe_ilegivel" (200),
// so the loader shows its error with a retry instead of a pass that has not started.
Json exigirDocumento(Json documento);
// The number of a level map ("nivel" truncated; 0 when absent or outside 0 .. 2^31-1).
int numeroNivel(const Json& nivel);
// The progress bar's value: current ÷ needed, 0 when needed is 0 (clamped to 0..1).
double fracaoXp(const Documento& d);

struct ProximoEspecial {
  int nivel = 0;
  Json premio;
  bool premium = false;
};
// The next special reward above the player's level (levels in ascending number; free track
// first, then premium; the first that is not prisms, else the first); none when no level above
// holds one.
std::optional<ProximoEspecial> _proximoEspecial(const std::vector<Json>& niveis, int nivel);
// Experience to the card's level: needed × levels to go − current, never below 0.
long long xpFalta(const Documento& d, int niveisFalta);
// The index of the column the row centres first: the first level whose number is at least the
// player's, else the last; -1 without levels.
int indiceAlvo(const std::vector<Json>& niveis, int nivel);
// The scroll offset that centres that column in a viewport of `viewport`, clamped to 0..maximo.
int deslocamentoAlvo(const std::vector<Json>& niveis, int nivel, int viewport, int maximo);

// One reward cell of one track.
class Celula final : public ControleVorane {
  Q_OBJECT
public:
  Celula(Json recompensas, bool alcancado, bool coletado, bool trancado, bool trilhaPremium, std::function<void()> coletar,
         QWidget* pai = nullptr);
  const Json recompensas;
  const bool alcancado, coletado, trancado, trilhaPremium;
  bool coletavel() const;
  bool especial() const;
  QColor corFundo() const;
  QColor corBorda() const;
  // The outer margins: 5 at the sides and none above and below for a special cell, else 10 and 6.
  QMargins margens() const;
  double tamanhoIcone() const;
  // The label under each reward, in order.
  QStringList rotulos() const;
  bool ativo() const override { return coletavel() && static_cast<bool>(_coletar); }
  QAccessible::Role papelAcessivel() const override;
  QString nomeAcessivel() const override;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent*) override;

private:
  void _posicionar();
  std::function<void()> _coletar;
  std::vector<QWidget*> _icones;
  QWidget* _check = nullptr;
  QWidget* _cadeado = nullptr;
};

// One level's column: the marker with the level number and, under it, the free and premium cells.
class ColunaNivel final : public QWidget {
  Q_OBJECT
public:
  static constexpr int alturaMarco = 44;
  static constexpr int espacoCelulas = 8;

  ColunaNivel(Json nivel, bool primeiro, int nivelJogador, bool premium, std::function<void(int, QString)> coletar,
              QWidget* pai = nullptr);
  const Json nivel;
  const int numero;
  bool alcancado() const { return _alcancado; }
  bool atual() const { return _atual; }
  Celula* gratis() const { return _gratis; }
  Celula* premium() const { return _premium; }
  QWidget* marco() const { return _marco; }

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  bool _alcancado;
  bool _atual;
  QWidget* _marco;
  Celula* _gratis;
  Celula* _premium;
};

// The card of the next special reward.
class ProximoPremio final : public QWidget {
  Q_OBJECT
public:
  static constexpr int largura = 202;
  ProximoPremio(Json premio, bool premium, int nivel, int niveisFalta, long long xpFalta, QWidget* pai = nullptr);
  const Json premio;
  const bool premium;
  const int nivel;
  // The texts shown, in order (title, label, level, track, distance, XP to go).
  QStringList textos() const { return _textos; }
  QWidget* figura() const { return _figura; }

private:
  QStringList _textos;
  QWidget* _figura = nullptr;
};

// The horizontal row of level columns, built lazily: only the columns within one viewport width
// of the visible part exist. The visible ones are made at once; those beside them after the row's
// next paint.
class TrilhaNiveis final : public QWidget {
  Q_OBJECT
public:
  TrilhaNiveis(std::vector<Json> niveis, int nivelJogador, bool premium, std::function<void(int, QString)> coletar,
               QWidget* pai = nullptr);
  QScrollArea* rolagem() const { return _rolagem; }
  // The columns that exist now, by index.
  const std::map<int, ColunaNivel*>& colunas() const { return _colunas; }
  int larguraTotal() const { return _larguraTotal; }
  int deslocamento(int indice) const { return _x[static_cast<std::size_t>(indice)]; }
  const std::vector<Json>& niveis() const { return _niveis; }
  // Scrolls to the offset `alvo` gives for the viewport width and the maximum offset: now when the
  // row is laid out, else as soon as it is.
  void rolarQuandoPronta(std::function<int(int vista, int maximo)> alvo);

protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* objeto, QEvent* e) override;

private:
  // Drops the columns farther than one viewport width and makes the visible ones.
  void _atualizar();
  // Makes the columns within one viewport width of the visible part.
  void _completarMargem();
  // Makes the missing columns that overlap de..ate (content x).
  void _construirEntre(int de, int ate);
  void _aplicarPendente();
  bool _margemPendente = false;
  bool _margemAgendada = false;
  std::function<int(int, int)> _pendente;
  std::vector<Json> _niveis;
  std::vector<int> _x;
  int _larguraTotal = 0;
  int _nivelJogador;
  bool _premium;
  std::function<void(int, QString)> _coletar;
  QScrollArea* _rolagem;
  QWidget* _conteudo;
  std::map<int, ColunaNivel*> _colunas;
};

}  // namespace passe

class TelaPasse final : public QWidget {
  Q_OBJECT
public:
  explicit TelaPasse(Jogo& jogo);
  ~TelaPasse() override;
  Jogo& jogo;

  // For tests, pictures and the bench.
  CarregaApi* carregador() const { return _carregador; }
  passe::TrilhaNiveis* trilha() const { return _trilha; }
  passe::ProximoPremio* proximo() const { return _proximo; }
  BarraProgresso* barra() const { return _barra; }
  QString legendaXp() const { return _legenda; }
  bool posicionado() const { return _posicionado; }
  // The content for a loaded document.
  QWidget* _construir(const Json& documento);

  // The operations of the screen (the cells and the header call them).
  QCoro::Task<> _coletar(int nivel, QString trilha);
  QCoro::Task<> _premium(Json passe);

private:
  void _posicionar(const std::vector<Json>& niveis, int nivel);
  QCoro::Task<> _recarregarEAtualizar();

  CarregaApi* _carregador = nullptr;
  QPointer<passe::TrilhaNiveis> _trilha;
  QPointer<passe::ProximoPremio> _proximo;
  QPointer<BarraProgresso> _barra;
  QString _legenda;
  bool _posicionado = false;
  int _rolado = 0;  // the row's offset, kept across reloads
};
