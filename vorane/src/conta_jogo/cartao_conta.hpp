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

protected:
  bool event(QEvent* e) override;

private:
  void construir();

  ParamsCartaoConta _params;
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

}  // namespace cartao_conta
