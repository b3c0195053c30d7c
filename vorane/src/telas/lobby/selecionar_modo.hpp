// Mode selection: the facts of a mode outside a match (`InfoModo`), the "Select mode" screen with
// its four tabs of cards, and the "Change mode" sheet of the pre-match room.
//
//   InfoModo info = selecionar_modo::infoModo(jogo, Textos(jogo.lingua), "ranqueada", doc.modos);
//   std::optional<QString> novo = co_await selecionar_modo::abrirTrocarModo(this, jogo, jogo.modo);
//   co_await Nav::modos(this, jogo);   // pushes TelaSelecionarModo(jogo, false)
#pragma once

#include "base.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class BotaoVorane;
class CirculoModo;
class IconeToque;
class Jogo;
class QScrollArea;
class QVariantAnimation;
class Textos;
class TextoVorane;

// Whether a mode can be confirmed now and the lines shown for it.
struct InfoModo {
  QString id;
  bool aberto = false;
  QString linha;      // open: format · pick style · requirements; closed: the reason
  QString descricao;
  QString requisito;  // shown on closed cards and options
};

// The parts of the server's mode list that the mode screens read.
struct DocModos {
  std::map<QString, Json> modos;  // entries by id
  bool lotado = false;
  bool arenaTatica = false;
  // Reads `documento` into this, part by part; a part of the wrong kind throws after what was
  // read before it has been kept.
  void ler(const Json& documento);
};

namespace selecionar_modo {

InfoModo infoModo(const Jogo& jogo, const Textos& textos, const QString& modo, const std::map<QString, Json>& modos);
// The first tab whose fixed list holds `modo`; 1 ("Normal") for any other id.
int abaDoModo(const QString& modo);
// Goes on into a mode: the training setup or the custom rooms over the context, else the
// pre-match room in place of it (after storing the choice).
QCoro::Task<> seguirComModo(QWidget* contexto, Jogo& jogo, QString modo);
// The "Change mode" sheet: the chosen open mode, or none when dismissed.
QCoro::Task<std::optional<QString>> abrirTrocarModo(QWidget* contexto, Jogo& jogo, QString modoAtual);

// The fixed mode lists of the four tabs, without the server-governed additions.
const std::vector<QString>& modosFixosDaAba(int aba);

}  // namespace selecionar_modo

// One option of the change-mode sheet: the mode circle, its name and its subtitle.
struct ParamsOpcaoModo {
  QString modo;
  double tamanho = 92;
  std::function<void()> aoTocar;
  bool selecionado = false;
  bool bloqueado = false;
  QString legenda;
  QWidget* emblema = nullptr;  // shown inside the circle (taken over)
};

class OpcaoModo final : public QWidget {
  Q_OBJECT
public:
  OpcaoModo(ParamsOpcaoModo params, const Textos& textos, QWidget* pai = nullptr);
  const ParamsOpcaoModo& params() const { return _params; }
  CirculoModo* circulo() const { return _circulo; }
  QWidget* toque() const { return _toque; }
  double escala() const { return _escala; }  // as painted (1.06 selected)
  QString nome() const { return _nome; }

private:
  ParamsOpcaoModo _params;
  QString _nome;
  CirculoModo* _circulo;
  QWidget* _toque;
  double _escala = 1;
};

class TelaSelecionarModo final : public QWidget {
  Q_OBJECT
public:
  TelaSelecionarModo(Jogo& jogo, bool soEscolher, QWidget* pai = nullptr);
  ~TelaSelecionarModo() override;

  Jogo& jogo;
  const bool soEscolher;

  // State, for the tests and the benchmark.
  int aba() const { return _aba; }
  bool carregado() const { return _carregado; }
  bool lotado() const { return _lotado; }
  const std::map<QString, Json>& modos() const { return _modos; }
  std::vector<QString> modosDaAba(int aba) const;
  QString selecionadoAtual() const;
  QWidget* card(const QString& modo) const;
  std::vector<QString> cardsMostrados() const;
  IconeToque* anterior() const { return _anterior; }
  IconeToque* proximo() const { return _proximo; }
  BotaoVorane* confirmar() const { return _confirmar; }
  TextoVorane* linhaLotado() const { return _linhaLotado; }
  QScrollArea* faixa() const { return _faixa; }
  QWidget* abaBotao(int i) const;
  QSize tamanhoCard() const { return _tamanhoCard; }
  int passo() const { return _tamanhoCard.width() + 10; }

  // Actions, as the taps run them.
  void escolherAba(int aba);
  void tocarModo(const QString& modo);
  void confirmarSelecionado();
  void rolar(double delta);
  // Rebuilds everything shown from the state (every card's facts worked out anew).
  void redesenhar();
  // Takes a mode list document as the load does (what precedes a part of the wrong kind is
  // kept) and marks the load ended.
  void aplicarModos(const Json& documento);

protected:
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

private:
  QCoro::Task<> _carregar();
  void _confirmar_(const InfoModo& info);
  QCoro::Task<> _confirmarTask(InfoModo info);
  void _posicionar();
  void _atualizarSetas();
  void _construirFaixa();

  int _aba = 1;
  std::optional<QString> _selecionado;
  std::map<QString, Json> _modos;
  bool _lotado = false;
  bool _arenaTatica = false;
  bool _carregado = false;
  QSize _tamanhoCard;

  QWidget* _cenario = nullptr;
  QWidget* _veu = nullptr;
  QWidget* _cabecalho = nullptr;
  TextoVorane* _linhaLotado = nullptr;
  QWidget* _carregando = nullptr;
  QScrollArea* _faixa = nullptr;
  QWidget* _conteudoFaixa = nullptr;
  std::map<QString, QWidget*> _cards;
  std::vector<QString> _ordemCards;
  int _faixaAba = -1;
  QSize _faixaTamanho;
  IconeToque* _anterior = nullptr;
  IconeToque* _proximo = nullptr;
  QWidget* _banner = nullptr;
  TextoVorane* _bannerDescricao = nullptr;
  TextoVorane* _bannerLinha = nullptr;
  BotaoVorane* _confirmar = nullptr;
  QWidget* _abas = nullptr;
  std::vector<QWidget*> _botoesAba;
  QVariantAnimation* _animacao = nullptr;
};
