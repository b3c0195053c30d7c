// The end scoreboard the results screen shows once the match is settled: a header with the mode,
// arena, score and outcome ribbon and the share / honour / add-friend / replay icons, the remake
// notice, the two team columns (the player's team on the left) or the rewards tab, and a bottom
// bar with the tabs, the mastery chip and the way back. Rows of other human players open the
// player actions (profile, play together, add friend, honour, report).
//
//   auto* placar = new PlacarFim(resultado, jogo, partidaId);
//   placar->aoHonrar = [](int slot) { ... };   // an honour given from the scoreboard
//   placar->aoVoltar = [] { ... };             // "Back to lobby"
#pragma once

#include "base.hpp"
#include "ui/kit/tema.hpp"

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class Abas;
class IconeToque;
class Jogo;
class TextoVorane;
class ToqueVorane;
class _Faixa;
class _Maestria;
class _Recompensas;

namespace resultado {

// Sends a friend request ("POST /amigos/adicionar" {"id"}) and toasts "Friend request sent to
// <nome>." while `contexto` is shown; an `ApiErro` is shown as an error toast.
QCoro::Task<> adicionarAmigoDoPlacar(QWidget* contexto, Jogo& jogo, QString id, QString nome);
// Looks the player up ("GET /jogadores/<id>"): a friend is invited to the party, anyone else gets
// a friend request instead.
QCoro::Task<> jogarJuntosDoPlacar(QWidget* contexto, Jogo& jogo, QString id, QString nome);

}  // namespace resultado

// The seal of a team's best player: MVP (gold) for "mvp", SVP (silver) for anything else, with
// the grade in its label. The art, or a painted octagon behind the short text.
class SeloFim final : public QWidget {
  Q_OBJECT
public:
  SeloFim(QString tipo, std::optional<QString> nota, QWidget* pai = nullptr);
  bool mvp() const { return _mvp; }
  QColor cor() const;
  QString textoCurto() const;
  QString rotulo() const { return _rotulo; }

private:
  bool _mvp;
  QString _rotulo;
};

// The grade medal: the art of the letter, or a painted medal behind the letter.
class MedalhaNota final : public QWidget {
  Q_OBJECT
public:
  explicit MedalhaNota(QString letra, QWidget* pai = nullptr);
  static QColor corDe(const QString& letra);
  const QString& letra() const { return _letra; }

private:
  QString _letra;
};

// Painter of the seal's fallback: a chamfered octagon with two side tabs.
class _Octogono final : public QWidget {
  Q_OBJECT
public:
  explicit _Octogono(QColor acento, QColor preenchimento = QColor::fromRgba(tema::cores::fundo), QWidget* pai = nullptr);
  static QPainterPath caminho(const QSizeF& tamanho);
  QColor acento() const { return _acento; }
  // How far the side tabs stick out, and the border's width.
  static constexpr double kAba = 3, kTraco = 2;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QColor _acento, _preenchimento;
};

// Painter of the medal's fallback: a dark disc with two rings.
class _Medalha final : public QWidget {
  Q_OBJECT
public:
  explicit _Medalha(QColor cor, QWidget* pai = nullptr);
  QColor cor() const { return _cor; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QColor _cor;
};

// One player row of a team column.
class LinhaPlacarFim final : public QWidget {
  Q_OBJECT
public:
  struct Medidas {
    double retrato;  // p = clamp(0.1 w, 34, 48)
    double item;     // c = clamp((0.3 w - 15) / 6, 14, 24)
    bool larga;      // w > 430
    bool estreita;   // w < 300
  };
  static Medidas medidas(double largura);

  LinhaPlacarFim(Json linha, double largura, std::optional<QString> selo, bool propria, std::function<void()> aoTocar,
                 bool refeita, QWidget* pai = nullptr);

  const Json& linha() const { return _linha; }
  const Medidas& m() const { return _m; }
  bool propria() const { return _propria; }
  // The tap target (null without a tap action).
  ToqueVorane* toque() const { return _toque; }
  // The six item cells (none on a narrow row): an `IconeQuadrado` or an empty slot.
  const std::vector<QWidget*>& itens() const { return _itens; }
  SeloFim* selo() const { return _selo; }
  MedalhaNota* medalha() const { return _medalha; }
  TextoVorane* nome() const { return _nome; }
  TextoVorane* kda() const { return _kda; }
  QWidget* tagIa() const { return _ia; }
  QWidget* marcaSaiu() const { return _saiu; }
  QWidget* chipNivel() const { return _nivel; }
  QWidget* avatar() const { return _avatar; }
  TextoVorane* ouro() const { return _ouro; }
  TextoVorane* dano() const { return _dano; }

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  Json _linha;
  Medidas _m;
  bool _propria;
  ToqueVorane* _toque = nullptr;
  std::vector<QWidget*> _itens;
  SeloFim* _selo = nullptr;
  MedalhaNota* _medalha = nullptr;
  TextoVorane* _nome = nullptr;
  TextoVorane* _kda = nullptr;
  TextoVorane* _ouro = nullptr;
  TextoVorane* _dano = nullptr;
  QWidget* _ia = nullptr;
  QWidget* _saiu = nullptr;
  QWidget* _nivel = nullptr;
  QWidget* _avatar = nullptr;
};

class PlacarFim;

// One team's column: the header line and the rows, sized to the height they get.
class _ColunaTime final : public QWidget {
  Q_OBJECT
public:
  // The height of each of `n` rows in `altura` (n counts as 1 when 0), and whether they scroll.
  static double alturaLinha(double altura, int n);
  static bool rola(double altura, int n);

  _ColunaTime(PlacarFim& placar, int time, std::vector<Json> linhas, QWidget* pai = nullptr);

  int time() const { return _time; }
  bool venceu() const { return _venceu; }
  QString textoCabecalho() const { return _cabecalho; }
  const std::vector<LinhaPlacarFim*>& linhas() const { return _linhasW; }
  bool rolando() const { return _rolando; }
  // The player actions panel for `linha`.
  QCoro::Task<> _acoesJogador(QWidget* contexto, Json linha);

protected:
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;

private:
  void _montar();
  PlacarFim& _placar;
  int _time;
  std::vector<Json> _linhas;
  bool _venceu = false;
  QString _cabecalho;
  std::vector<LinhaPlacarFim*> _linhasW;
  QWidget* _lista = nullptr;
  bool _rolando = false;
  QSize _montadoPara;
};

// The end scoreboard. Tab 0 shows the team columns, tab 1 the rewards.
class PlacarFim final : public QWidget {
  Q_OBJECT
public:
  PlacarFim(Json resultado, Jogo& jogo, QString partidaId, QWidget* pai = nullptr);

  const Json resultado;
  Jogo& jogo;
  const QString partidaId;
  // The honour given in this match, as the results screen keeps it.
  std::optional<int> honraDada;
  std::function<void(int)> aoHonrar;
  std::function<void()> aoVoltar;

  void definirHonraDada(std::optional<int> slot);
  // An honour given from the scoreboard: kept, reported through `aoHonrar`, the icon turns grey.
  void honrar(int slot);
  void voltar();

  // Derived values.
  bool refeita() const;
  bool venceu() const;
  bool abandonou() const;
  int meuTime() const { return _meuTime; }
  // Kills of team 0 and team 1.
  std::array<int, 2> abates() const { return _abates; }
  // The outcome text in upper case and its colour.
  QString textoDesfecho() const;
  QColor corDesfecho() const;
  const std::vector<Json>& outrosHumanos() const { return _humanos; }

  int aba() const { return _aba; }
  void escolherAba(int aba);

  // What is shown.
  TextoVorane* numeroEsquerda() const { return _numEsq; }
  TextoVorane* numeroDireita() const { return _numDir; }
  _Faixa* faixa() const { return _faixa; }
  IconeToque* iconeCompartilhar() const { return _icCompartilhar; }
  IconeToque* iconeHonra() const { return _icHonra; }
  IconeToque* iconeAmigo() const { return _icAmigo; }
  IconeToque* iconeReplay() const { return _icReplay; }
  TextoVorane* aviso() const { return _aviso; }
  Abas* abas() const { return _abas; }
  _Maestria* maestria() const { return _maestria; }
  const std::vector<_ColunaTime*>& colunas() const { return _colunas; }
  _Recompensas* recompensas() const { return _recompensasW; }
  const QVariantAnimation& entradaFaixa() const { return _entrada; }

  // The honour dialog over the other humans; the add-friend picker; the postcard.
  QCoro::Task<> _honrar(QWidget* contexto);
  QCoro::Task<> _escolherAmigo(QWidget* contexto);
  QCoro::Task<> _compartilhar(QWidget* contexto);

protected:
  void showEvent(QShowEvent*) override;

private:
  void _montarCorpo();
  void _montarRodape();
  void _pintarHonra();

  int _aba = 0;
  int _meuTime = 0;
  std::array<int, 2> _abates{0, 0};
  std::vector<Json> _humanos;
  bool _entrou = false;

  TextoVorane* _numEsq = nullptr;
  TextoVorane* _numDir = nullptr;
  _Faixa* _faixa = nullptr;
  IconeToque* _icCompartilhar = nullptr;
  IconeToque* _icHonra = nullptr;
  IconeToque* _icAmigo = nullptr;
  IconeToque* _icReplay = nullptr;
  TextoVorane* _aviso = nullptr;
  QWidget* _corpo = nullptr;
  QWidget* _rodape = nullptr;
  Abas* _abas = nullptr;
  _Maestria* _maestria = nullptr;
  std::vector<_ColunaTime*> _colunas;
  _Recompensas* _recompensasW = nullptr;
  QVariantAnimation _entrada;
};
