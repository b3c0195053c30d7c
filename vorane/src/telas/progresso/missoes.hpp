// The progression screen with three tabs: missions (daily, weekly and monthly goals from
// `GET /missoes`), the daily calendar (`GET /calendario`: one gift a day, a streak and a day-31
// bonus) and achievements (`GET /conquistas`). Goals and gifts are collected here; the collected
// currencies fly into the frame's chips, are celebrated, and the tab's document and the app state
// are reloaded (nothing is marked locally).
//
//   Nav::missoes(this, jogo);
//
// Once a local day, after its first frame, the screen plays a two-line greeting scene.
#pragma once

#include "base.hpp"
#include "src/telas/colecao/dialogo.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/glifos.hpp"

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class BarraProgresso;
class BotaoVorane;
class CarregaApi;
class TextoVorane;
class Jogo;
class MontagemEmLotes;
class TelaVorane;

namespace missoes {

// ---- Goals ----

// Entries read from one list of a document (achievements, squares, rewards) and goals read per
// list of the missions document: far more than a real document holds; the rest are dropped and
// logged.
inline constexpr std::size_t kMaxEntradas = 200;
inline constexpr std::size_t kMaxMissoesPorLista = 50;
// The maps of a list field of a document, of its first `maximo` entries (entries that are not
// maps are skipped).
std::vector<Json> mapas(const Json& documento, const char* chave, std::size_t maximo = kMaxEntradas);
// A whole number of a map (an amount, a day, a place): the number truncated toward zero; `padrao`
// when it is missing, not a number, negative or past 2^31-1.
int inteiro(const Json& mapa, const char* chave, int padrao);

// One goal map read with its defaults; amounts are never negative: a number outside
// 0 .. 2^31-1 counts as absent.
struct Objetivo {
  int meta = 1;
  int feito = 0;
  bool coletada = false;
  bool pronta() const { return feito >= meta && !coletada; }
  double fracao() const;
};
Objetivo lerObjetivo(const Json& meta);
// The goal's glyph from its "acao" (else "tipo") and "id", by the keyword table in its order.
Gx categoria(const Json& meta);
// In progress with a glyph of its own: the row offers "missao_ir".
bool jogavel(const Json& meta);

// What ends a goal row.
enum class Controle { nenhum, check, ir, coletar };
Controle controle(const Json& meta);

using AcaoColetar = std::function<QCoro::Task<>(QPointF origem)>;
using AcaoIr = std::function<QCoro::Task<>()>;

// One goal row: glyph, title, progress, rewards and its one control.
class Meta final : public QWidget {
  Q_OBJECT
public:
  Meta(Json meta, AcaoColetar coletar, AcaoIr ir, QWidget* pai = nullptr);
  const Json meta;
  bool ocupado() const { return _ocupado; }
  Controle controle() const { return _controle; }
  Gx glifo() const;
  QColor corIcone() const;
  QColor corBarra() const;
  QColor corFundo() const;
  QColor corBorda() const;
  QString legenda() const { return _legenda; }
  double valorBarra() const;
  // The reward amounts shown, in order, and their spoken labels.
  QStringList quantidades() const { return _quantidades; }
  QStringList nomesRecompensas() const { return _nomes; }
  BotaoVorane* botao() const { return _botao; }
  // The collect press: the origin 100 px left of the row's right edge at half height.
  QCoro::Task<> pressionarColetar();

private:
  void _definirOcupado(bool ocupado);
  AcaoColetar _coletar;
  AcaoIr _ir;
  Controle _controle;
  bool _ocupado = false;
  QString _legenda;
  QStringList _quantidades;
  QStringList _nomes;
  BotaoVorane* _botao = nullptr;
  BarraProgresso* _barra = nullptr;
};

struct Secao {
  std::optional<QString> titulo;
  std::vector<Json> metas;
};
using ColetarMeta = std::function<QCoro::Task<>(Json meta, QPointF origem)>;

// The scrolling list of goal sections, or one empty state when every section is empty. The first
// `kMetasDeUmaVez` rows (section titles included) are built at once, the rest the same number per
// turn of the event loop,
// so that a long list never holds the interface.
class ListaMetas final : public QWidget {
  Q_OBJECT
public:
  static constexpr std::size_t kMetasDeUmaVez = 16;

  ListaMetas(std::vector<Secao> secoes, ColetarMeta coletar, QString vazio, AcaoIr ir, QWidget* pai = nullptr);
  // The rows built so far, in order.
  std::vector<Meta*> metas() const { return _metas; }
  // The section titles shown so far, in order.
  QStringList titulos() const { return _titulos; }
  bool vazia() const { return _vazia; }
  // Every row is built.
  bool completa() const;

private:
  // One step of the building: a section's title, one of its goals, or the gap after it.
  struct Passo {
    static constexpr std::size_t titulo = static_cast<std::size_t>(-1);
    static constexpr std::size_t espaco = static_cast<std::size_t>(-2);
    std::size_t secao;
    std::size_t meta;  // the goal's index, or `titulo` / `espaco`
  };
  void _montar(const Passo& passo);

  std::vector<Secao> _secoes;
  ColetarMeta _coletar;
  AcaoIr _ir;
  QWidget* _coluna = nullptr;
  std::vector<Passo> _passos;
  MontagemEmLotes* _montagem = nullptr;
  std::vector<Meta*> _metas;
  QStringList _titulos;
  bool _vazia = false;
};

// ---- Calendar ----

// The month number of "mes" (characters 6 and 7 when there are at least 7, else 1; also 1 when
// they are not a month).
int mesDe(const Json& documento);
// Rows of the grid: ceil(squares ÷ 10) clamped to 1..4.
int linhasGrade(int casas);
// The amounts line of a day: "XP n" for pass XP, else the amount, joined by " + ".
QString linhaQuantidades(const QString& lingua, const Json& recompensas);
// The left edge of a streak milestone's 46-wide box on a track of `largura`: where its right edge
// meets the milestone's point, never left of the track.
double xMarco(double dias, double largura);

// One day of the grid.
class Casa final : public ControleVorane {
  Q_OBJECT
public:
  Casa(Json dia, QVariantAnimation* pulso, std::function<void()> tocar, QWidget* pai = nullptr);
  const Json dia;
  int numero() const;
  bool hoje() const;
  bool recebido() const;
  bool perdido() const;
  bool destaque() const;
  bool pulsa() const { return hoje() && !recebido(); }
  QColor corBorda() const;
  QColor corFundo() const;
  double opacidadeFundo() const;
  QColor corNumero() const;
  double opacidadeConteudo() const;
  double tamanhoIcone() const;
  QString textoQuantidades() const;
  QColor corLinha() const;
  // The pulse's scale now (1 without a pulse).
  double escala() const;
  QWidget* placa() const { return _placa; }
  bool ativo() const override { return static_cast<bool>(_tocar); }
  QAccessible::Role papelAcessivel() const override;
  QString nomeAcessivel() const override;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  void _arranjar();
  std::function<void()> _tocar;
  QPointer<QVariantAnimation> _pulso;
  QWidget* _placa;     // the pulsing plate (its own repaint layer)
  QWidget* _conteudo;  // the rewards and the amounts, faded as the day says
  std::vector<QWidget*> _icones;
  TextoVorane* _linha = nullptr;
  QWidget* _marca = nullptr;
};

// The streak strip: the fire, "n days in a row", the 30-day track with its milestones, the hint.
class Sequencia final : public QWidget {
  Q_OBJECT
public:
  explicit Sequencia(Json sequencia, QWidget* pai = nullptr);
  const Json sequencia;
  // The track (its milestone boxes are its children, in list order).
  QWidget* trilha() const { return _trilha; }
  std::vector<QWidget*> marcos() const;
  double progresso() const;

private:
  QWidget* _trilha;
};

// A milestone box on the streak track.
class MarcoSequencia final : public QWidget {
  Q_OBJECT
public:
  MarcoSequencia(Json marco, QWidget* pai = nullptr);
  const Json marco;
  std::optional<int> dias() const;
  bool feito() const;
  int icones() const { return _icones; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  int _icones = 0;
};

// The calendar tab.
class Calendario final : public QWidget {
  Q_OBJECT
public:
  Calendario(Json documento, std::function<QCoro::Task<>()> coletar, QWidget* pai = nullptr);
  ~Calendario() override;
  const Json documento;
  bool ocupado() const { return _ocupado; }
  std::vector<Casa*> casas() const { return _casas; }
  int linhas() const { return _linhas; }
  int espacoLinhas() const;
  QVariantAnimation* pulso() const { return _pulso; }
  Sequencia* sequencia() const { return _sequencia; }
  BotaoVorane* botao() const { return _botao; }
  // The texts of the header, in order (title, subtitle, progress).
  QStringList textos() const { return _textos; }
  QWidget* grade() const { return _grade; }
  QCoro::Task<> _coletar();

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  void _montarGrade();
  void _arranjarGrade();
  std::function<QCoro::Task<>()> _acao;
  bool _ocupado = false;
  QVariantAnimation* _pulso = nullptr;
  std::vector<Casa*> _casas;
  int _linhas = 1;
  Sequencia* _sequencia = nullptr;
  BotaoVorane* _botao = nullptr;
  QWidget* _grade = nullptr;
  QStringList _textos;
};

// The two lines of the daily greeting.
std::vector<Fala> falasDoDia();
// Today's local date "YYYY-MM-DD" at `ms` since the epoch.
QString diaLocal(qint64 ms);

}  // namespace missoes

class TelaMissoes final : public QWidget {
  Q_OBJECT
public:
  TelaMissoes(Jogo& jogo, int aba);
  ~TelaMissoes() override;
  Jogo& jogo;
  const int aba;

  // For tests and pictures.
  int abaAtual() const { return _aba; }
  CarregaApi* carregador() const { return _carregador; }
  TelaVorane* moldura() const { return _moldura; }
  missoes::ListaMetas* lista() const;
  missoes::Calendario* calendario() const;
  // The coin flight's targets of the last collect (currency, global point).
  const std::vector<std::pair<QString, QPointF>>& ultimosDestinos() const { return _destinos; }

  void escolherAba(int aba);
  // The one collect of all three tabs.
  QCoro::Task<> coletar(QString caminho, Json corpo, QString titulo, QPointer<CarregaApi> carregador, std::optional<QPointF> origem);
  QCoro::Task<> _cenaDoDia();

protected:
  void showEvent(QShowEvent*) override;

private:
  void _montar();
  QWidget* _construir(const Json& documento);
  Jogo* _j;
  int _aba;
  TelaVorane* _moldura = nullptr;
  QWidget* _corpo = nullptr;
  QWidget* _abas = nullptr;
  CarregaApi* _carregador = nullptr;
  bool _saudou = false;
  std::vector<std::pair<QString, QPointF>> _destinos;
};
