// The account package's bottom sheets: the sign-in sheet (how to reach another, existing
// account) and the provider chooser (which sign-in method to link). Both return the player's
// choice and send nothing themselves; the account flow acts on it.
//
//   std::optional<PedidoEntrada> p = co_await mostrarEntrarConta(this, {"google", "facebook"});
//   std::optional<QString> metodo = co_await folhas_conta::escolherProvedor(this, provedores);
#pragma once

#include "src/conta_jogo/tema_conta.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CampoVorane;
class IconeToque;
class QScrollArea;
class QVBoxLayout;

// The sign-in sheet's answer: "email" with the trimmed e-mail and the password as typed, or a
// provider id (e-mail and password empty).
struct PedidoEntrada {
  QString metodo;
  QString email;
  QString senha;
  bool operator==(const PedidoEntrada&) const = default;
};

namespace folhas_conta {

// The frame of every account sheet: the theme's `superficie` with the top corners rounded by
// `raio` + 8, square at the bottom, and a scrolling column (`coluna`) of content.
class MolduraFolha : public QWidget {
  Q_OBJECT
public:
  explicit MolduraFolha(const ContaJogoEscopo::Ambiente& ambiente, QWidget* pai = nullptr);

  const ContaJogoEscopo::Ambiente& ambiente() const { return _ambiente; }
  // A text of the package in the sheet's language.
  QString tx(const QString& chave, const std::vector<std::pair<QString, QString>>& vars = {}) const;

  QVBoxLayout* coluna() const { return _coluna; }
  QWidget* conteudo() const { return _conteudo; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override;
  QSize sizeHint() const override;
  // The content's height changed: the sheet is placed again.
  void tamanhoMudou();

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  ContaJogoEscopo::Ambiente _ambiente;
  QScrollArea* _rolagem;
  QWidget* _conteudo;
  QVBoxLayout* _coluna;
};

// Opens `construir`'s sheet at the bottom centre of `contexto`'s navigator, at most
// `larguraMaxima` wide, inside a scope that repeats the theme and language in force at
// `contexto` (the sheet is a new route), which `construir` receives to style the content. The content closes it through `fechar`; the task gives
// that value, or none when the sheet was dismissed.
template <typename T>
QCoro::Task<std::optional<T>> abrirFolha(QWidget* contexto, QString nome, int larguraMaxima,
                                         std::function<QWidget*(const ContaJogoEscopo::Ambiente&, std::function<void(T)> fechar)> construir) {
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav || !construir) co_return std::nullopt;
  const ContaJogoEscopo::Ambiente ambiente = ContaJogoEscopo::de(contexto);
  auto alvo = std::make_shared<QPointer<Rota>>();
  QWidget* folha = construir(ambiente, [alvo](T valor) { componentes::detalhe::fecharPainel(*alvo, std::any(std::move(valor))); });
  auto* escopo = new ContaJogoEscopo(ambiente.tema, ambiente.idioma, folha);
  auto rota = std::make_unique<RotaPopup>(escopo, OpcoesPopup{.nome = nome,
                                                              .barreira = tema::cor(tema::cores::preto, 140 / 255.0),
                                                              .posicionar = posicoes::inferior(larguraMaxima, 0.92)});
  *alvo = rota.get();
  std::optional<T> resultado = co_await nav->empurrar<T>(std::move(rota));
  co_return resultado;
}

// The sign-in sheet's content.
class FolhaEntrar : public MolduraFolha {
  Q_OBJECT
public:
  FolhaEntrar(const ContaJogoEscopo::Ambiente& ambiente, std::vector<QString> provedores, std::function<void(PedidoEntrada)> fechar, QWidget* pai = nullptr);

  CampoVorane* email() const { return _email; }
  CampoVorane* senha() const { return _senha; }
  IconeToque* alternarSenha() const { return _alternar; }
  bool senhaVisivel() const { return _senhaVisivel; }
  // The "ver_conta" tap: closes with the e-mail request when the trimmed e-mail holds "@" and the
  // password is not empty; otherwise does nothing.
  void verConta();

private:
  void aplicarSenha();

  std::vector<QString> _provedores;
  std::function<void(PedidoEntrada)> _fechar;
  CampoVorane* _email;
  CampoVorane* _senha;
  IconeToque* _alternar;
  bool _senhaVisivel = false;
};

// The provider chooser's content: the providers in order, then "email".
class FolhaEscolherProvedor : public MolduraFolha {
  Q_OBJECT
public:
  FolhaEscolherProvedor(const ContaJogoEscopo::Ambiente& ambiente, std::vector<QString> provedores, std::function<void(QString)> fechar, QWidget* pai = nullptr);
};

// Opens the provider chooser over `provedores` and gives the chosen id ("email" or a provider),
// or none. The account flow's chooser step calls it.
QCoro::Task<std::optional<QString>> escolherProvedor(QWidget* contexto, std::vector<QString> provedores);

}  // namespace folhas_conta

// Opens the sign-in sheet offering `provedores` in order; none when it is dismissed.
QCoro::Task<std::optional<PedidoEntrada>> mostrarEntrarConta(QWidget* contexto, std::vector<QString> provedores);
