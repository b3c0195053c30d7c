// The kit's text button and its waiting indicators.
//
//   auto* ok = new BotaoVorane({.rotulo = tx.t("confirmar"), .aoTocar = [this] { salvar(); }});
//   auto* comprar = new BotaoVorane({.rotulo = "Comprar", .aoTocar = f, .estilo = EstiloBotao::ouro, .grande = true});
//   ok->definirCarregando(true);                         // spinner, taps ignored
//   layout->addWidget(new Carregando({.tamanho = 40, .texto = tx.t("carregando")}));
#pragma once

#include "base.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/glifos.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLocale;
class QVBoxLayout;
class QScrollArea;
class Textos;

// The five colour styles of the button.
enum class EstiloBotao { primario, ouro, secundario, perigo, prisma };

namespace componentes {

struct CoresBotao {
  std::array<QRgb, 3> gradiente;  // top to bottom
  std::size_t paradas;            // how many of `gradiente` are used (2 or 3)
  QRgb texto;                     // label, sub-label and busy spinner
  QRgb borda;                     // outline
};

inline constexpr std::array<CoresBotao, 5> coresBotao{{
    // primario: teal
    {{0xFF7FF6E8, tema::cores::acento, tema::cores::acentoEscuro}, 3, tema::cores::sobreAcento, tema::cores::acentoClaro},
    // ouro: gold
    {{0xFFFFE39A, tema::cores::ouro, 0xFFD98A1C}, 3, 0xFF2A1700, 0xFFFFF1C9},
    // secundario: dark plate, no gloss
    {{tema::cores::painelEscuro, tema::cores::superficie, 0}, 2, tema::cores::textoClaro, tema::cores::acento},
    // perigo: red
    {{0xFFFF7A7A, 0xFFC33A3A, 0}, 2, tema::cores::branco, tema::cores::erroClaro},
    // prisma: purple
    {{0xFFD7C2FF, tema::cores::roxo, tema::cores::roxoEscuro}, 3, tema::cores::sobreRoxo, tema::cores::roxoPalido},
}};

constexpr const CoresBotao& coresDe(EstiloBotao e) { return coresBotao[static_cast<std::size_t>(e)]; }

// The button plate: the chamfer filled with the vertical gradient, a white gloss over the top
// 45 % (not for the secondary plate), the outline in the edge colour.
void pintarBotao(QPainter& p, const QRectF& r, const CoresBotao& cores, double chanfro, bool secundario);
// The spinner's three blades for the loop value `v` (0..1), in the square `r`. The caller
// rotates the painter by v turns.
void pintarPrismaGiro(QPainter& p, const QRectF& r, double v);
// A circular progress arc (the busy button's spinner) of `lado` at phase `v`.
void pintarArcoGiro(QPainter& p, const QRectF& r, const QColor& cor, double espessura, double v);

}  // namespace componentes

struct ParamsBotao {
  QString rotulo;
  std::function<void()> aoTocar;  // none disables
  EstiloBotao estilo = EstiloBotao::primario;
  QWidget* icone = nullptr;  // shown before the label (taken over by the button)
  bool grande = false;
  bool larguraTotal = false;
  bool carregando = false;  // busy: spinner instead of the content, taps ignored
  bool maiusculas = true;   // upper case in the title style; false: as written, body style
  QString semantica;        // accessibility label; the label when empty
  QString sub;              // small second line
};

// The kit's one text button: a chamfered plate in one of five styles.
class BotaoVorane : public ControleVorane {
  Q_OBJECT
public:
  explicit BotaoVorane(ParamsBotao params, QWidget* pai = nullptr);
  ~BotaoVorane() override;

  // New contents; an icon no longer named is deleted.
  void definir(ParamsBotao params);
  void definirCarregando(bool carregando);
  const ParamsBotao& params() const { return _params; }

  bool ativo() const override { return static_cast<bool>(_params.aoTocar) && !_params.carregando; }
  QString nomeAcessivel() const override { return _params.semantica.isEmpty() ? _params.rotulo : _params.semantica; }
  void estadoAcessivel(QAccessible::State& estado) const override;

  // As painted: the opacity (1 enabled or busy, 0.45 disabled), the scale (0.96 pressed), the
  // label's text, its style and the factor that shrinks it into the width.
  double opacidade() const;
  double escala() const;
  QString textoRotulo() const;
  tema::EstiloTexto estiloRotulo() const;
  double reducaoRotulo() const;
  double chanfro() const { return _params.grande ? 14 : 9; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void acao() override;
  void pressionadoMudou() override;
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

private:
  double margemH() const { return _params.grande ? 28 : 18; }
  tema::EstiloTexto estiloSub() const;
  double larguraConteudo() const;
  double alturaConteudo() const;
  void atualizarGiro();

  ParamsBotao _params;
  AnimacaoEstado _escala;  // 0 at rest, 1 pressed
  QVariantAnimation _giro;
};

struct ParamsCarregando {
  double tamanho = 40;
  QString texto;  // caption under the spinner (none when empty)
};

// The kit's spinner: three coloured blades turning once every 1.4 s, with an optional caption.
class Carregando : public QWidget, public AcessoVorane {
  Q_OBJECT
public:
  explicit Carregando(ParamsCarregando params = {}, QWidget* pai = nullptr);

  const ParamsCarregando& params() const { return _params; }
  // The loop value 0..1.
  double fase() const;

  QAccessible::Role papelAcessivel() const override { return QAccessible::Animation; }
  QString nomeAcessivel() const override;
  void estadoAcessivel(QAccessible::State& estado) const override { estado.busy = true; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

private:
  ParamsCarregando _params;
  QVariantAnimation _laco;
};

// The fixed 16-unit spinner without caption.
class GiroVorane : public Carregando {
  Q_OBJECT
public:
  explicit GiroVorane(QWidget* pai = nullptr) : Carregando({.tamanho = 16}, pai) {}
};

// ---- Messages, panels and routes ----

namespace componentes {

// How long a message banner stays on screen.
inline constexpr int duracaoToastMs = 2600;

// Shows `texto` in a banner at the top of the window for 2.6 s, replacing the banner on screen.
// `erro` gives the error colours and plays the error sound. Without a navigator to hold it the
// banner is dropped.
void toast(QWidget* contexto, const QString& texto, bool erro = false);
// The banner on screen, if any.
QWidget* toastAtual();

// The message for a failed operation: the server's conduct message, the code's text with the
// name the server sent, the code's text, or the generic error text.
QString textoErro(const Textos& tx, std::exception_ptr erro);
// Shows `textoErro` of `erro` as an error banner. Never throws.
void mostrarErro(QWidget* contexto, std::exception_ptr erro);

struct OpcoesAbrirPainel {
  bool fechavel = true;  // a tap outside closes the panel with no result
  int largura = 560;     // maximum width
};

namespace detalhe {
// The modal route of a kit panel around `conteudo`.
std::unique_ptr<Rota> rotaPainel(QWidget* conteudo, const OpcoesAbrirPainel& opcoes);
// Closes `rota` with `valor` when it is still the top route.
void fecharPainel(const QPointer<Rota>& rota, std::any valor);
}  // namespace detalhe

// Opens a modal panel with the content `construtor` makes; the content closes it through the
// function it is given. The task gives that value, or none when the panel was dismissed.
//
//   auto r = co_await componentes::abrirPainel<int>(this, [](std::function<void(int)> fechar) {
//     return new BotaoVorane({.rotulo = "1", .aoTocar = [fechar] { fechar(1); }});
//   });
template <typename T>
QCoro::Task<std::optional<T>> abrirPainel(QWidget* contexto, std::function<QWidget*(std::function<void(T)>)> construtor,
                                          OpcoesAbrirPainel opcoes = {}) {
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav || !construtor) co_return std::nullopt;
  auto alvo = std::make_shared<QPointer<Rota>>();
  QWidget* conteudo = construtor([alvo](T valor) { detalhe::fecharPainel(*alvo, std::any(std::move(valor))); });
  std::unique_ptr<Rota> rota = detalhe::rotaPainel(conteudo, opcoes);
  *alvo = rota.get();
  std::optional<T> resultado = co_await nav->empurrar<T>(std::move(rota));
  co_return resultado;
}

struct OpcoesConfirmar {
  bool perigo = false;  // the confirm button in the danger style
  QString sim;          // the confirm button's label ("confirmar" when empty)
};

// A yes/no question in a panel; true only when the user confirms.
QCoro::Task<bool> confirmar(QWidget* contexto, QString texto, QString titulo, OpcoesConfirmar opcoes = {});

struct OpcoesRota {
  bool animar = true;  // false: shown and hidden at once
  bool fullscreenDialog = false;
};

// The page route with which screens push other screens.
std::unique_ptr<RotaPagina> rota(QWidget* tela, OpcoesRota opcoes = {});

}  // namespace componentes

// ---- Headers and states ----

// The header of every kit panel: optional leading element, the title in upper case and the
// close glyph, which closes the current route with no result.
class CabecalhoPainel : public QWidget {
  Q_OBJECT
public:
  explicit CabecalhoPainel(QString titulo, QWidget* icone = nullptr, QWidget* pai = nullptr);
  TextoVorane* titulo() const { return _titulo; }
  IconeToque* fechar() const { return _fechar; }

private:
  TextoVorane* _titulo;
  IconeToque* _fechar;
};

// A section title: accent bar, the title in upper case, an optional trailing glyph button.
class TituloSecao : public QWidget {
  Q_OBJECT
public:
  explicit TituloSecao(QString titulo, IconeToque* acao = nullptr, QWidget* pai = nullptr);
  TextoVorane* titulo() const { return _titulo; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  TextoVorane* _titulo;
};

// A message with a glyph and an optional button, centred.
class EstadoVazio : public QWidget {
  Q_OBJECT
public:
  EstadoVazio(QString texto, Gx icone, BotaoVorane* botao = nullptr, QWidget* pai = nullptr);
  const QString& texto() const { return _texto; }
  Gx icone() const { return _icone; }
  BotaoVorane* botao() const { return _botao; }

protected:
  void trocarTexto(QString texto);

private:
  QString _texto;
  Gx _icone;
  BotaoVorane* _botao;
  TextoVorane* _rotulo = nullptr;
};

// The failure view: no network, the server's error code or a generic error, with a retry button.
class EstadoErro : public EstadoVazio {
  Q_OBJECT
public:
  EstadoErro(std::exception_ptr erro, std::function<void()> aoTentar, QWidget* pai = nullptr);

  struct Mensagem {
    QString texto;
    Gx glifo;
  };
  static Mensagem mensagem(const Textos& tx, std::exception_ptr erro);

protected:
  // Made before it has a parent, it takes the language of the screen it is placed in.
  void changeEvent(QEvent* e) override;

private:
  EstadoErro(Mensagem m, std::function<void()> aoTentar, QWidget* pai);
  std::exception_ptr _erro;
};

// ---- The loader ----

struct ParamsCarregaApi {
  std::function<QCoro::Task<Json>()> carregar;  // usually one Api::get
  // The content for the loaded document; `recarregar` fetches it again.
  std::function<QWidget*(QWidget* contexto, const Json& dados, std::function<void()> recarregar)> construir;
};

// Fetches one document when it is created and shows the spinner, the error state with a retry,
// or the content built from the document. A reload keeps the content until new data arrive; of
// overlapping loads only the newest one's result is applied. A change of the widget's locale
// fetches again.
class CarregaApi : public QWidget {
  Q_OBJECT
public:
  explicit CarregaApi(ParamsCarregaApi params, QWidget* pai = nullptr);

  // Runs the loader again.
  QCoro::Task<> recarregar();

  const std::optional<Json>& dados() const { return _dados; }
  std::exception_ptr erro() const { return _erro; }
  // What is shown: the spinner, the error state or the content.
  QWidget* vista() const { return _vista; }

signals:
  void mudou();

protected:
  void changeEvent(QEvent* e) override;

private:
  void mostrar();

  ParamsCarregaApi _params;
  std::optional<Json> _dados;
  std::exception_ptr _erro;
  QString _local;       // the locale seen at the last change
  QPointer<QWidget> _pai;     // the parent it had then (a new parent only records the locale)
  std::uint64_t _pedido = 0;  // number of the newest load
  QVBoxLayout* _layout;
  QWidget* _vista = nullptr;
};
using CarregaApiState = CarregaApi;

// ---- Display components ----

// A counter pill: the number, "99+" from 100 on, nothing at 0 or less.
class Selo : public QWidget {
  Q_OBJECT
public:
  explicit Selo(int contagem, QWidget* pai = nullptr);
  static QString texto(int contagem);
  int contagem() const { return _contagem; }
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  int _contagem;
};

struct ParamsAbas {
  std::vector<QString> rotulos;
  int atual = 0;
  std::function<void(int)> aoEscolher;
  std::map<int, int> selos;  // tab index -> counter (shown above 0)
};

// A horizontal strip of tabs in a scroll area. Every tab keeps its label whole: a strip given
// less than its tabs' width scrolls sideways (the thin bar under it, the wheel, the keys), and
// the selected tab is brought into view.
class Abas : public QWidget {
  Q_OBJECT
public:
  explicit Abas(ParamsAbas params, QWidget* pai = nullptr);
  // The tab buttons, in order.
  const std::vector<ToqueVorane*>& abas() const { return _abas; }
  // The scroll area that holds the row of tabs.
  QScrollArea* area() const { return _area; }
  // The width that shows every tab whole.
  int larguraNatural() const;

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void mostrarSelecionada();

  ParamsAbas _params;
  std::vector<ToqueVorane*> _abas;
  QScrollArea* _area = nullptr;
  QWidget* _fileira = nullptr;
};

struct ParamsBotaoIcone {
  Gx icone = Gx::circulo;
  QColor cor = QColor::fromRgba(tema::cores::textoClaro);
  QString rotulo;
  std::function<void()> aoTocar;
  int contagem = 0;
  double tamanho = 48;
};

// A circular glyph button with an optional counter on its top-right corner.
class BotaoIcone : public ControleVorane {
  Q_OBJECT
public:
  explicit BotaoIcone(ParamsBotaoIcone params, QWidget* pai = nullptr);
  bool ativo() const override { return static_cast<bool>(_params.aoTocar); }
  QString nomeAcessivel() const override;
  Selo* selo() const { return _selo; }
  QSize sizeHint() const override;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  ParamsBotaoIcone _params;
  Selo* _selo = nullptr;
};

struct ParamsChipMoeda {
  QString moeda;  // "prismas", else lumens
  int valor = 0;
  std::function<void()> aoTocar;
};

// A currency amount chip; with an action it shows a plus square and opens it on tap (without
// the tap sound).
class ChipMoeda : public ControleVorane {
  Q_OBJECT
public:
  explicit ChipMoeda(ParamsChipMoeda params, QWidget* pai = nullptr);
  bool ativo() const override { return static_cast<bool>(_params.aoTocar); }
  QAccessible::Role papelAcessivel() const override;
  QString nomeAcessivel() const override;
  bool prismas() const { return _params.moeda == QLatin1String("prismas"); }
  QWidget* mais() const { return _mais; }
  int valor() const { return _params.valor; }
  // A new amount (the frame follows the player's balances with it).
  void definirValor(int valor);

protected:
  void acao() override;
  bool comSom() const override { return false; }

private:
  ParamsChipMoeda _params;
  QWidget* _mais = nullptr;
  TextoVorane* _valor = nullptr;
};

struct ParamsBarra {
  double valor = 0;  // 0..1; not a number counts as 0
  QColor cor;
  QColor fundo;
  double altura = 6;
};

// A progress bar with slanted ends.
class BarraProgresso : public QWidget {
  Q_OBJECT
public:
  explicit BarraProgresso(ParamsBarra params, QWidget* pai = nullptr);
  static double fracao(double valor);
  // A new value (repaints when it changed).
  void definirValor(double valor);
  double valor() const { return _params.valor; }
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  ParamsBarra _params;
};
