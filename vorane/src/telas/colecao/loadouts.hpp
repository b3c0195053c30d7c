// The loadouts screen: per hero, a few named sets of preparations (six items, a resonance with
// one of its talents, and a spark), one of them active; and, on its second tab, the quick-chat
// phrases of the in-match wheel.
//
//   co_await Nav::loadouts(this, jogo, "aegis");   // the hero sheet passes its hero
//
// Everything lives in the loadouts service (`Loadouts::i`), which stores each edit on the device
// first and then sends it; the screen reads the service, rebuilds on its notifications and calls
// its save operations. Edits follow "copy on edit": while no saved set is active the recommended
// set is shown, and the first change copies it into a new active set (within the per-hero limit).
// The item editor and the spark and resonance pickers are panels whose results the screen applies.
//
// Saves take no busy guard on the screen, on purpose: the service stores each edit first, sends
// one request per record at a time with only the newest waiting and ignores answers older than
// the latest local change, so fast taps and an edit made offline end on the newest state and
// survive a restart. A refusal by the server shows its error; any other failure (no answer at
// all included) shows "saved on this device".
#pragma once

#include "base.hpp"
#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "src/servicos/loadouts.hpp"
#include "ui/kit/glifos.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class Abas;
class BotaoIcone;
class BotaoVorane;
class Jogo;
class LinhaVorane;
class QPainter;
class QScrollArea;
class QVBoxLayout;
class Textos;
class ToqueVorane;

// Paints the set selector's box: filled `cartao` at 70 %, a hairline of `ouro` at 50 % around
// the rectangle inset by half a pixel. It never asks to repaint.
class _CaixaPintor {
public:
  void pintar(QPainter& p, QSizeF tamanho) const;
  bool precisaRepintar(const _CaixaPintor&) const { return false; }
};

// The item editor's panel content: six slots, the save button, the category tabs and the
// catalogue. It changes nothing but its working list, which Save hands to `salvar`.
class _EditorItens final : public QWidget {
  Q_OBJECT
public:
  _EditorItens(std::vector<QString> itens, QString lingua, std::function<void(std::vector<QString>)> salvar,
               QWidget* pai = nullptr);

  const std::vector<QString>& itens() const { return _itens; }
  CategoriaItem categoria() const { return _categoria; }
  void escolherCategoria(CategoriaItem c);
  // The slot tap targets (six) and the catalogue tiles of the shown category, in order; each
  // tile's object name is "item-<id>".
  std::vector<ToqueVorane*> vagas() const;
  std::vector<ToqueVorane*> tiles() const;
  BotaoVorane* botaoSalvar() const { return _salvar; }
  Abas* abas() const { return _abas; }

  // The label of a category tab in a language.
  static QString rotuloCategoria(CategoriaItem c, const QString& lingua);
  // Whether the catalogue tile of `item` is disabled for the list `itens`.
  static bool desativado(const ItemDef& item, const std::vector<QString>& itens);

  QSize sizeHint() const override;

private:
  void _montar();

  std::vector<QString> _itens;
  QString _lingua;
  CategoriaItem _categoria = CategoriaItem::ataque;
  std::function<void(std::vector<QString>)> _aoSalvar;
  QVBoxLayout* _layout = nullptr;
  QWidget* _conteudo = nullptr;
  BotaoVorane* _salvar = nullptr;
  Abas* _abas = nullptr;
};

// The quick-chat tab: the phrases of the match as chips; the chosen ones, in the order they were
// tapped, are the wheel. Every change is saved at once through the service.
class _AbaChat final : public QWidget {
  Q_OBJECT
public:
  _AbaChat(Jogo& jogo, QWidget* pai = nullptr);
  Jogo& jogo;

  // Saves a new list of phrase ids; a refusal of the server shows its error toast.
  QCoro::Task<> mudar(std::vector<QString> frases);
  // The chip of a phrase (object name "frase-<id>"), the header text and the "use all" link.
  ToqueVorane* chip(const QString& id) const;
  QString cabecalho() const;
  QWidget* link() const;

private:
  void _tocar(const QString& id);
};

class TelaLoadouts final : public QWidget {
  Q_OBJECT
public:
  TelaLoadouts(Jogo& jogo, std::optional<QString> heroi, QWidget* pai = nullptr);
  ~TelaLoadouts() override;

  Jogo& jogo;
  const std::optional<QString> heroi;

  const QString& heroiMostrado() const { return _heroi; }
  int aba() const { return _aba; }
  bool carregando() const { return _carregando; }
  void escolherAba(int aba);
  void escolherHeroi(const QString& id);

  // The hero definition shown and its record (a new empty one when the hero has none).
  const HeroiDef& h() const;
  LoadoutHeroi _doHeroi() const;
  // A set's name, else "Loadout n" with its position in the hero's list (0 when not in it).
  QString _nomeConjunto(const ConjuntoLoadout& c, const Textos& tx) const;

  // What the screen shows (null when absent).
  std::vector<ToqueVorane*> entradasHerois() const;
  ToqueVorane* seletor() const;
  BotaoIcone* botaoRenomear() const;
  BotaoVorane* botaoRecomendado() const;
  // The line "itens", "runas" or "feiticos".
  ToqueVorane* linha(const QString& nome) const;
  // The set name and counter of the selector and its glyph.
  QString nomeMostrado() const;
  QString contadorMostrado() const;
  std::optional<Gx> glifoConjunto() const;
  _AbaChat* abaChat() const;

  // The edit rules. `_editavel` gives the id of the set to edit (copying the recommended set
  // into a new active one when needed), or none at the limit.
  QCoro::Task<std::optional<QString>> _editavel(QString heroi);
  QCoro::Task<> _mudarConjunto(QString heroi, std::function<void(ConjuntoLoadout&)> mudanca);
  QCoro::Task<> _salvar(QString heroi, LoadoutHeroi registro);
  QCoro::Task<> _recomendado();
  QCoro::Task<> _escolherConjunto();
  QCoro::Task<> _renomear(QString conjunto);
  QCoro::Task<> _editarItens();
  QCoro::Task<> _editarCentelha();
  QCoro::Task<> _editarRess();

  // The section icon: the image "assets/art/ui/loadout/loadout_<nome>.webp" when it exists, else
  // the glyph, in a 30 × 30 box.
  static QWidget* _iconeSecao(const QString& nome, Gx glifo);
  // The picker panels' contents: each row's object name is the value it gives.
  static QWidget* _seletorCentelha(const std::vector<QString>& possuidas, const QString& lingua,
                                   std::function<void(QString)> fechar);
  static QWidget* _seletorRess(const std::vector<QString>& possuidas, const QString& lingua, std::function<void(QString)> fechar);

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  QCoro::Task<> _carregar();
  void _mudou();
  void _reconstruir();
  QWidget* _abaLoadouts(const Textos& tx);
  QWidget* _colunaHerois(const Textos& tx);
  QWidget* _colunaRetrato(const Textos& tx);
  QWidget* _painelConjunto(const Textos& tx);
  QWidget* _linha(const QString& nome, const QString& titulo, QWidget* conteudo, std::function<void()> acao, QWidget* icone);
  int _larguraRetrato() const;

  QString _heroi;
  int _aba = 0;
  bool _carregando = true;
  bool _agendado = false;
  QVBoxLayout* _layout = nullptr;
  QPointer<QWidget> _conteudo;
  // The portrait column, kept while the hero stays the same.
  QPointer<QWidget> _retrato;
  QString _chaveRetrato;
  QPointer<QScrollArea> _rolagemHerois;
  QPointer<QScrollArea> _rolagemPainel;
};
