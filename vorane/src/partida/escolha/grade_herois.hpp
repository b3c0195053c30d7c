// The hero grid of hero select: every hero as a square tile, narrowed by a strip of role filters
// or a search field, each tile showing whether the hero can be chosen now. The grid owns no
// rules: its owner gives the filter, the search, the focused hero and the state of each hero and
// gets back the role chosen, the text typed and the hero tapped. It keeps the focused hero in
// view and clears its filters when they would hide it.
//
// The owner calls `definir` on every rebuild; the widgets (field, scroll positions, tiles) live
// on and are updated in place. Tiles are painted on one surface, only the rows in view.
#pragma once

#include "dados/herois.hpp"
#include "src/partida/escolha/comum.hpp"
#include "ui/kit/glifos.hpp"

#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class CampoVorane;
class EstadoVazio;
class IconeToque;
class QScrollArea;

struct ParamsGrade {
  std::vector<const HeroiDef*> herois;  // table order
  std::optional<Papel> papel;
  QString busca;
  QString foco;
  QString lingua = QStringLiteral("pt");
  std::function<void(std::optional<Papel>)> aoPapel;
  std::function<void(const QString&)> aoBuscar;
  std::function<void(const QString&)> aoTocar;
  std::function<EstadoTile(const QString&)> estadoDe;
};

class FaixaFiltros;
class AreaGrade;

class GradeHerois : public QWidget {
  Q_OBJECT
public:
  explicit GradeHerois(ParamsGrade params, QWidget* pai = nullptr);
  void definir(ParamsGrade params);
  const ParamsGrade& params() const { return _params; }

  // ---- Rules (pure) ----
  // Columns for a width: floor((W − 6 + 4) / 64), 1..20.
  static int colunasPara(double largura);
  // Width of a grid of `c` columns.
  static double larguraGrade(int colunas) { return colunas * 60.0 + (colunas - 1) * 4.0 + 6; }
  // The search match over the six texts (names and titles in three languages), ignoring case.
  static bool casa(const HeroiDef& heroi, const QString& busca);
  static std::vector<const HeroiDef*> visiveis(const std::vector<const HeroiDef*>& herois, std::optional<Papel> papel,
                                               const QString& busca);
  // Where to scroll so that the row of `indice` is in view (offset `o`, view height `h`, at most
  // `maximo`).
  static double alvoRolagem(int indice, int colunas, double h, double o, double maximo);

  // ---- Inspection ----
  bool buscando() const { return _buscando; }
  const std::vector<const HeroiDef*>& mostrados() const { return _visiveis; }
  int colunas() const;
  double rolagem() const;
  double rolagemMaxima() const;
  // The tile of a hero in the grid's surface (empty when hidden).
  QRect retanguloDe(const QString& heroi) const;
  AreaGrade* area() const { return _area; }
  FaixaFiltros* faixa() const { return _faixa; }
  CampoVorane* campo() const { return _campo; }
  IconeToque* botaoBusca() const { return _botaoBusca; }
  EstadoVazio* vazio() const { return _vazio; }
  QScrollArea* rolador() const { return _rolador; }
  int rolagensAnimadas() const { return _rolagensAnimadas; }

  void alternarBusca();

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  void posicionar();
  void aplicar();
  void mostrarFoco();

  ParamsGrade _params;
  std::vector<const HeroiDef*> _visiveis;
  bool _buscando = false;
  QString _chaveFoco;
  QString _focoAnterior;
  FaixaFiltros* _faixa;
  CampoVorane* _campo;
  IconeToque* _botaoBusca;
  QScrollArea* _rolador;
  AreaGrade* _area;
  EstadoVazio* _vazio;
  QVariantAnimation _animacao;
  int _rolagensAnimadas = 0;
};

// The strip of role filters: measured every layout, compact when the normal widths do not fit,
// scrollable (with a hint arrow) when even those overflow.
class FaixaFiltros : public QWidget {
  Q_OBJECT
public:
  explicit FaixaFiltros(QWidget* pai = nullptr);
  void definir(std::optional<Papel> papel, QString lingua, std::function<void(std::optional<Papel>)> aoPapel);

  struct Entrada {
    std::optional<Papel> papel;
    QString rotulo;
    double largura;
    double x;
  };
  // Laid out for the current width.
  const std::vector<Entrada>& entradas() const { return _entradas; }
  bool compacto() const { return _compacto; }
  bool rola() const { return _rola; }
  double deslocamento() const { return _deslocamento; }
  double deslocamentoMaximo() const;
  void rolarPara(double x);
  // The hint's glyph: forward, or back once the end is reached; none when the strip fits.
  std::optional<Gx> dica() const;
  // The hint's accessibility node ("es_mais_funcoes"), shown with the hint; it takes no taps.
  QWidget* dicaAcessivel() const { return _dicaAcessivel; }
  void tocar(std::optional<Papel> papel);

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;

private:
  void medir();
  void atualizarDica();

  std::optional<Papel> _papel;
  QString _lingua = QStringLiteral("pt");
  std::function<void(std::optional<Papel>)> _aoPapel;
  std::vector<Entrada> _entradas;
  bool _compacto = false;
  bool _rola = false;
  double _deslocamento = 0;
  double _conteudo = 0;
  std::optional<QPointF> _arrasto;
  double _arrastoInicio = 0;
  QWidget* _dicaAcessivel = nullptr;
  bool _arrastou = false;
};

// The painted surface of the tiles: only rows in view are drawn; taps are hit-tested.
class AreaGrade : public QWidget {
  Q_OBJECT
public:
  explicit AreaGrade(GradeHerois& grade, QWidget* pai = nullptr);
  void definirColunas(int c) { _colunas = c; }
  int colunas() const { return _colunas; }
  QRect retangulo(int indice) const;
  // The hero under a point, or -1.
  int indiceEm(QPoint ponto) const;
  // Whether a tile takes taps: `livre`, or the focused hero.
  bool tocavel(int indice) const;
  int tilesPintados() const { return _tilesPintados; }
  // The accessibility label of a tile: the hero's name, then ", " and its status text.
  QString rotuloAcessivel(int indice) const;
  // A tile's state for the grid: enabled only when `livre`, selected when focused.
  EstadoTile estado(int indice) const;
  bool focado(int indice) const;
  int quantidade() const;

protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  bool event(QEvent*) override;

private:
  GradeHerois& _grade;
  int _colunas = 1;
  int _tilesPintados = 0;
};
