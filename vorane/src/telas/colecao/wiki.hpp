// The wiki ("Discover Vorane"): the player's reference book in up to three columns: the fixed
// list of 11 sections, for four of them a list of entries, and the page of the open section and
// entry. Pages come from the constant game tables, fixed text keys and, for six of them, the
// article blocks of the downloadable guide content (`GuiaConteudo`), followed while the screen
// is open so a newer document shows without leaving it.
//
//   co_await Nav::conheca(this, jogo);   // opens on "campeoes"
#pragma once

#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/glifos.hpp"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class Jogo;
class PainelVorane;
class QScrollArea;
class QVBoxLayout;
class TelaVorane;
class Textos;
class TextoVorane;

// One row of the section column: the section's glyph and label; one button for assistive
// technology. The background and the left edge change over 160 ms.
class _ItemSecao final : public ControleVorane {
  Q_OBJECT
public:
  static constexpr int duracaoMs = 160;

  _ItemSecao(Gx glifo, QString rotulo, bool selecionado, std::function<void()> aoTocar, QWidget* pai = nullptr);

  void definir(QString rotulo, bool selecionado);
  const QString& rotulo() const { return _rotulo; }
  bool selecionado() const { return _selecionado; }
  Gx glifo() const { return _glifo; }
  // 0 plain .. 1 selected, as drawn now.
  double transicao() const { return _transicao.valor(); }

  bool ativo() const override { return static_cast<bool>(_aoTocar); }
  QString nomeAcessivel() const override { return _rotulo; }
  void estadoAcessivel(QAccessible::State& estado) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;

private:
  Gx _glifo;
  QString _rotulo;
  bool _selecionado;
  std::function<void()> _aoTocar;
  AnimacaoEstado _transicao;
};

// One row of the entry column: a 32 x 32 picture when the entry has art, then its title on one
// line; one button for assistive technology.
class _ItemLista final : public ControleVorane {
  Q_OBJECT
public:
  _ItemLista(QString titulo, std::optional<QString> arte, bool selecionado, std::function<void()> aoTocar, QWidget* pai = nullptr);

  void definirSelecionado(bool selecionado);
  const QString& titulo() const { return _titulo; }
  const std::optional<QString>& arte() const { return _arte; }
  bool selecionado() const { return _selecionado; }

  bool ativo() const override { return static_cast<bool>(_aoTocar); }
  QString nomeAcessivel() const override { return _titulo; }
  void estadoAcessivel(QAccessible::State& estado) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  QString _titulo;
  std::optional<QString> _arte;
  bool _selecionado;
  std::function<void()> _aoTocar;
  QWidget* _imagem = nullptr;
};

// A paragraph of two runs in two styles, wrapped as one text (plain text: nothing in either run
// is interpreted).
class _ParagrafoDuplo final : public QWidget {
  Q_OBJECT
public:
  _ParagrafoDuplo(QString primeiro, QColor corPrimeiro, QString segundo, QColor corSegundo, double tamanho, QWidget* pai = nullptr);
  QString texto() const { return _primeiro + _segundo; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QString _primeiro, _segundo;
  QColor _cor1, _cor2;
  double _tamanho;
};

class TelaWiki final : public QWidget {
  Q_OBJECT
public:
  struct Secao {
    const char* id;
    Gx glifo;
    const char* rotulo;  // text key
  };
  // The sections in display order.
  static const std::array<Secao, 11>& secoes();
  // The four sections with an entry list.
  static bool temEntradas(const QString& secao);
  // The opening section for a requested one: itself when it is one of the 11, else "como_jogar".
  static QString secaoInicial(const std::optional<QString>& pedida);
  // The body is compact below this width.
  static constexpr int larguraCompacta = 760;
  static int larguraSecoes(bool compacta) { return compacta ? 158 : 190; }
  static int larguraEntradas(bool compacta) { return compacta ? 170 : 210; }

  struct Entrada {
    QString titulo;
    std::optional<QString> arte;
  };
  struct Conteudo {
    std::optional<std::vector<Entrada>> entradas;
    QWidget* pagina = nullptr;  // handed to the caller
  };

  explicit TelaWiki(Jogo& jogo, std::optional<QString> secao = std::nullopt, QWidget* pai = nullptr);
  ~TelaWiki() override;

  Jogo& jogo;
  const std::optional<QString> secao;

  const QString& secaoAberta() const { return _secao; }
  int selecionado() const { return _sel; }
  // A section tap: opens it at entry 0 (also when it is open already).
  void abrirSecao(const QString& id);
  // An entry tap.
  void escolher(int indice);

  TelaVorane* moldura() const { return _tela; }
  bool compacta() const { return _compacta; }
  QWidget* colunaSecoes() const;
  // The entry column (null while the open section has none).
  QWidget* colunaEntradas() const;
  QWidget* colunaPagina() const;
  // The page's scroll view and its identity: "<section>:<entry>".
  QScrollArea* rolagem() const { return _rolagem; }
  const QString& chavePagina() const { return _chave; }
  QWidget* pagina() const { return _pagina; }
  std::vector<_ItemSecao*> itensSecao() const { return _itensSecao; }
  std::vector<_ItemLista*> itensLista() const { return _itensLista; }
  // How many times the screen was built (tests).
  int construcoes() const { return _construcoes; }

  // The entry list (or none) and the page for the open section and entry.
  Conteudo _conteudo(const Textos& tx, const QString& lingua);
  // The hero page.
  QWidget* _campeao(const Textos& tx, const QString& lingua, const HeroiDef& heroi);

  // The text helpers every page is written with.
  static QWidget* _titulo(const QString& texto, std::optional<QColor> cor = std::nullopt);
  static QWidget* _sub(const QString& texto);
  static QWidget* _par(const QString& texto);
  static QWidget* _linhaIcone(const QString& arte, const QString& titulo, const QString& texto);
  static std::vector<QWidget*> _blocos(const QString& secao, const QString& lingua);

  // The items in the order of the item entries: by category, then price, ties in table order.
  static std::vector<const ItemDef*> itensOrdenados();

protected:
  void changeEvent(QEvent* e) override;

private:
  void _construir();
  void _mudou();
  void _dispor(int largura);
  void _montarEntradas(const std::vector<Entrada>& entradas);

  QString _secao;
  int _sel = 0;
  bool _compacta = false;
  int _construcoes = 0;
  QString _linguaLista;  // section and language the entry rows were made for
  QString _secaoLista;
  QString _chave;
  TelaVorane* _tela = nullptr;
  QWidget* _corpo = nullptr;
  QScrollArea* _colSecoes = nullptr;
  PainelVorane* _colEntradas = nullptr;
  QScrollArea* _listaEntradas = nullptr;
  PainelVorane* _colPagina = nullptr;
  QScrollArea* _rolagem = nullptr;
  QPointer<QWidget> _pagina;
  std::vector<_ItemSecao*> _itensSecao;
  std::vector<_ItemLista*> _itensLista;
  QMetaObject::Connection _ouvinte;
};
