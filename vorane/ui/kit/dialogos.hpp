// The kit's ready-made modal dialogs, each opened with one call and awaited:
//
//   auto voto = co_await controles::perguntarVorane<bool>(this, {{false, tp.nao, EstiloBotao::secundario},
//                                                             {true, tp.sim, EstiloBotao::primario}},
//                                                       tp.renderPergunta, tp.render);
//   if (!vivo || !voto) co_return;       // none: closed without an answer
//
//   auto modo = co_await controles::escolherOpcao<QString>(this, atual, {{"5v5", "5 contra 5"}, ...}, titulo);
//   auto acao = co_await controles::escolherOpcaoAncorada<QString>(botao, opcoes, std::nullopt);
//   if (modo) usar(modo->valor);        // an `Escolha`: a chosen empty value is not a dismissal
//
//   if (co_await componentes::confirmarGastoPrismas(this, abrirLoja, nome, preco, jogo.prismas())) comprar();
//
// The choice panel and the anchored menu are also what `SeletorVorane` opens (controles.hpp).
// Every dialog needs a navigator above `contexto`; without one it gives none (false) at once.
#pragma once

#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace controles {

// One answer of a question: the value given back, the button's label and its style.
template <typename T>
struct RespostaPergunta {
  T valor;
  QString rotulo;
  EstiloBotao estilo = EstiloBotao::primario;
};

namespace detalhe {
// The question panel with one button per (label, style); gives the index of the button pressed.
QCoro::Task<std::optional<int>> perguntarIndice(QWidget* contexto, std::vector<std::pair<QString, EstiloBotao>> botoes,
                                                QString texto, QString titulo);
}  // namespace detalhe

// A question in a panel 480 wide: the title as header, `texto` under it (nothing when empty)
// and one button per answer, in order, in a row aligned to the end that wraps when it is too
// wide. Gives the value of the button pressed; none when the panel was closed another way.
template <typename T>
QCoro::Task<std::optional<T>> perguntarVorane(QWidget* contexto, std::vector<RespostaPergunta<T>> respostas, QString texto,
                                              QString titulo) {
  std::vector<std::pair<QString, EstiloBotao>> botoes;
  botoes.reserve(respostas.size());
  for (const auto& r : respostas) botoes.emplace_back(r.rotulo, r.estilo);
  const std::optional<int> i = co_await detalhe::perguntarIndice(contexto, std::move(botoes), std::move(texto), std::move(titulo));
  if (!i || *i < 0 || *i >= static_cast<int>(respostas.size())) co_return std::nullopt;
  std::optional<T> valor = std::move(respostas[static_cast<std::size_t>(*i)].valor);
  co_return valor;
}

}  // namespace controles

// ---- The anchored pop-up menu ----

// One entry of the anchored menu: the label on one line, 48 high, in the accent colour for the
// current value. Up and Down move between the entries; Space or Enter chooses.
class ItemMenuVorane : public ControleVorane {
  Q_OBJECT
public:
  ItemMenuVorane(QString rotulo, bool atual, std::function<void()> aoEscolher, QWidget* pai = nullptr);

  const QString& rotulo() const { return _rotulo; }
  bool atual() const { return _atual; }
  tema::EstiloTexto estilo() const;

  bool ativo() const override { return static_cast<bool>(_aoEscolher); }
  QAccessible::Role papelAcessivel() const override { return QAccessible::MenuItem; }
  QString nomeAcessivel() const override { return _rotulo; }
  void estadoAcessivel(QAccessible::State& estado) const override;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void acao() override;
  bool comSom() const override { return false; }  // the menu is not a kit control
  void keyPressEvent(QKeyEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void paintEvent(QPaintEvent*) override;

private:
  QString _rotulo;
  bool _atual;
  std::function<void()> _aoEscolher;
};

// The anchored menu's plate: its entries in a column that scrolls when the room is short.
class MenuVorane : public QWidget {
  Q_OBJECT
public:
  explicit MenuVorane(QWidget* pai = nullptr);

  // Takes over `item`, after the others.
  void adicionar(ItemMenuVorane* item);
  const std::vector<ItemMenuVorane*>& itens() const { return _itens; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QWidget* _coluna;
  std::vector<ItemMenuVorane*> _itens;
};

namespace componentes {

// The confirmation of spending prismas on `item` for `preco`, with the player's `saldo`. When
// the balance is short the panel shows what is missing and offers the shop instead: that
// button closes the panel and then runs `abrirLoja`. True only when the player confirmed.
QCoro::Task<bool> confirmarGastoPrismas(QWidget* contexto, std::function<void()> abrirLoja, QString item, int preco, int saldo);

}  // namespace componentes
