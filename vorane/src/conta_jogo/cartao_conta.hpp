// The account card of the profile: who is playing on this device and the account operations.
// For a guest the warning that the progress lives only here and one button per sign-in method
// to link; for a linked account its sign-in methods and the switch and sign-out buttons; in both
// cases, with a saved guest, a row to return to it. The card holds no logic: every button calls
// an action of its owner, and the owner's busy marker makes every button inert meanwhile.
#pragma once

#include "src/conta_jogo/modelos_conta.hpp"
#include "src/conta_jogo/tema_conta.hpp"
#include "ui/kit/tema.hpp"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

struct EstadoConta {
  bool convidado = false;
  ResumoConta resumo;
  bool progressoRelevante = false;  // a guest above level 4
};

struct ParamsCartaoConta {
  EstadoConta estado;
  std::vector<QString> provedores;           // offered for linking, in order ("email" comes last on its own)
  std::function<void(QString)> vincular;     // a provider id or "email"
  std::function<void()> jaTenhoConta;
  std::function<void()> trocar;
  std::function<void()> sair;
  std::optional<ResumoConta> convidadoGuardado;
  std::function<void()> voltar;
  std::optional<QString> ocupado;            // the operation under way (the method id while linking)
  QWidget* avatar = nullptr;                 // taken over
  bool identidade = true;                    // false: the owner shows the name and level itself
};

class CartaoConta : public PainelVorane {
  Q_OBJECT
public:
  explicit CartaoConta(ParamsCartaoConta params, QWidget* pai = nullptr);

  // New state: the content is built again (the avatar stays).
  void definir(ParamsCartaoConta params);
  const ParamsCartaoConta& params() const { return _params; }
  // The border as painted: the warning colour at 55 % for a guest with relevant progress.
  QColor corBorda() const;

  // The grid's columns for `botoes` buttons in `largura`: at least 480 wide the number of
  // buttons within 1..4, at least 220 two, else one.
  static int colunas(double largura, int botoes);
  // Each button's width: (largura − 8 × (colunas − 1)) / colunas.
  static double larguraBotao(double largura, int colunas);

  int heightForWidth(int largura) const override;

protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  void construir();

  ParamsCartaoConta _params;
  // The inner padding: 16, or 12 in a card narrower than 300 (a side column).
  static int recuoPara(int largura);

  QPointer<QWidget> _avatar;
  std::optional<ContaJogoEscopo::Ambiente> _ambiente;
};

namespace cartao_conta {

// The guest's grid of provider buttons.
class GradeProvedores : public QWidget {
  Q_OBJECT
public:
  explicit GradeProvedores(QWidget* pai = nullptr) : QWidget(pai) {}
  void adicionar(QWidget* botao);
  int colunasAtuais() const { return CartaoConta::colunas(width(), static_cast<int>(_botoes.size())); }
  const std::vector<QWidget*>& botoes() const { return _botoes; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override;
  QSize sizeHint() const override { return {480, heightForWidth(480)}; }

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  std::vector<QWidget*> _botoes;
};

// A row of elements that wraps to the width it gets: lines are filled in order while the
// elements fit at their natural widths (`repartir`: while every element of the line fits at the
// widest one's natural width, since the line's width is shared equally), and an element alone on
// a line is never wider than the line. Within a line the elements sit left-aligned
// (`esquerda`), centred (`centro`) or share its width (`repartir`), vertically centred.
class Fileira : public QWidget {
  Q_OBJECT
public:
  enum class Arranjo { esquerda, centro, repartir };
  explicit Fileira(Arranjo arranjo, int espaco = 8, int espacoLinhas = 8, QWidget* pai = nullptr);
  void adicionar(QWidget* elemento);
  // The natural width of the widest element.
  int maiorNatural() const;
  // The lines `largura` gives: for each, the indices of its elements.
  std::vector<std::vector<int>> linhas(int largura) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

private:
  // Each element's geometry at `largura`, and the height they take.
  int dispor(int largura, std::vector<QRect>* caixas) const;

  Arranjo _arranjo;
  int _espaco, _espacoLinhas;
  std::vector<QWidget*> _elementos;
};

// The card's header: the avatar beside the name with the chips under the name; when the chips
// do not fit beside the avatar, the name stays beside it and the chips go under both.
class Cabecalho : public QWidget {
  Q_OBJECT
public:
  Cabecalho(QWidget* avatar, QWidget* nome, Fileira* chips, QWidget* pai = nullptr);
  // Whether `largura` puts the chips under the avatar.
  bool chipsAbaixo(int largura) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

private:
  int dispor(int largura, bool aplicar) const;

  QPointer<QWidget> _avatar;
  QWidget* _nome;
  Fileira* _chips;
};

}  // namespace cartao_conta
