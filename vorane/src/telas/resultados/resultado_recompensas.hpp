// The rewards tab of the end scoreboard and the pieces the scoreboard borrows from it: the
// outcome ribbon `_Faixa`, the counting reward `_RecompensaAnimada`, the league panel
// `_LigaAnimada` (league before the match, then after it, with the star sound) and the mastery
// chip `_Maestria`. Everything is read from the settled result document; nothing sends a request.
//
//   auto* aba = new _Recompensas(resultado, jogo);   // the tab's content
//   auto* chip = new _Maestria(resultado);           // the bottom bar's chip
#pragma once

#include "base.hpp"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class BarraProgresso;
class Jogo;
class TextoVorane;

// The result banner: one line of title text at 26 with letter spacing 5 in `cor`, scaled down to
// fit, on a dark plate bordered in `cor`. `definirEntrada` sets the entry animation's value:
// opacity clamp(v, 0, 1), scale 0.8 + 0.2 v.
class _Faixa final : public QWidget {
  Q_OBJECT
public:
  _Faixa(QString texto, QColor cor, QWidget* pai = nullptr);
  const QString& texto() const { return _texto; }
  QColor cor() const { return _cor; }
  void definirEntrada(double v);
  double opacidade() const;
  double escala() const;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QString _texto;
  QColor _cor;
  double _entrada = 1;
};

// One reward: icon, "+<amount>" counting up over the first 700 ms of 900, then one 6 px hop.
class _RecompensaAnimada final : public QWidget {
  Q_OBJECT
public:
  static constexpr int duracaoMs = 900;
  explicit _RecompensaAnimada(Json recompensa, QWidget* pai = nullptr);

  // The count's share c (eased) and the hop height at progress t (0..1).
  static double contagemEm(double t);
  static double saltoEm(double t);

  double quantidade() const { return _qtd; }
  double progresso() const { return _t; }
  // "+<n>" as shown now, and the reward's name under it.
  QString textoContagem() const;
  QString nome() const;
  QWidget* icone() const { return _icone; }

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  void _aplicar();
  Json _recompensa;
  double _qtd = 1;
  double _t = 0;
  QVariantAnimation _anim;
  QWidget* _icone = nullptr;
  QWidget* _caixaIcone = nullptr;
  TextoVorane* _contagem = nullptr;
  TextoVorane* _nome = nullptr;
};

// The ranked league panel: the league before the match until a one-shot 1300 ms timer fires
// while shown (or from the start with motion off), then the league after with the star change
// and, when it is not 0, the star sound.
class _LigaAnimada final : public QWidget {
  Q_OBJECT
public:
  static constexpr int esperaMs = 1300;
  _LigaAnimada(Json antes, Json depois, int delta, QWidget* pai = nullptr);

  bool depoisMostrado() const { return _depois; }
  // The league shown now (after once the flag is set, or at once with motion off).
  const Json& ligaMostrada() const;
  QString idMostrado() const;
  bool mudouLiga() const;
  // The change line ("+1 star", "Stars kept"...) and its colour; the league up/down line and the
  // protection line (empty when not shown).
  QString textoDelta() const;
  QColor corDelta() const;
  QString textoLiga() const;
  QString textoProtecao() const;
  // The block with those lines (invisible until the flag is set) and the timer.
  QWidget* bloco() const { return _bloco; }
  const QTimer& timer() const { return _timer; }
  // What fires when the timer ends (tests call it to skip the wait).
  void _disparar();

protected:
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  void paintEvent(QPaintEvent*) override;

private:
  void _montar();
  Json _antes, _depoisLiga;
  int _delta;
  bool _depois = false;
  bool _iniciado = false;
  QTimer _timer;
  QWidget* _conteudo = nullptr;
  QWidget* _bloco = nullptr;
  QString _emblemaAtual;
};

// The hero mastery chip: hero icon, "Champion score", total and gained points.
class _Maestria final : public QWidget {
  Q_OBJECT
public:
  explicit _Maestria(Json resultado, QWidget* pai = nullptr);
  // The second line as shown and the colour of its gained part.
  QString textoLinha() const { return _linha; }
  QColor corGanho() const { return _corGanho; }

private:
  QString _linha;
  QColor _corGanho;
};

// The rewards tab: hero portrait column, the rewards (or one notice), level-up banner, level
// and experience bar, mastery points, missions chip and, with both league maps, the league panel.
class _Recompensas final : public QWidget {
  Q_OBJECT
public:
  _Recompensas(Json resultado, Jogo& jogo, QWidget* pai = nullptr);

  // The notice shown instead of rewards (empty when there are rewards).
  const QString& aviso() const { return _aviso; }
  const std::vector<_RecompensaAnimada*>& recompensas() const { return _recompensas; }
  _LigaAnimada* liga() const { return _liga; }
  QWidget* banner() const { return _banner; }
  QWidget* chipMissoes() const { return _missoes; }
  const QString& nomeHeroi() const { return _nomeHeroi; }
  BarraProgresso* barraXp() const { return _barra; }
  double alvoXp() const { return _alvoXp; }
  QString textoMaestria() const { return _textoMaestria; }
  // The portrait column's width for a tab of width `largura`.
  static double larguraRetrato(double largura);

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  Json _resultado;
  QString _aviso;
  QString _nomeHeroi;
  QString _textoMaestria;
  std::vector<_RecompensaAnimada*> _recompensas;
  _LigaAnimada* _liga = nullptr;
  QWidget* _banner = nullptr;
  QWidget* _missoes = nullptr;
  QWidget* _retrato = nullptr;
  BarraProgresso* _barra = nullptr;
  double _alvoXp = 0;
  QVariantAnimation _animXp;
};
