// The kit's navigator: one stack of routes in one window.
//
// A route is a layer that covers the whole navigator. A page route (`RotaPagina`) shows one
// screen and hides the routes under it once it has entered; a pop-up route (`RotaPopup`:
// dialogs, pop-up menus, bottom sheets) places its content over a barrier and keeps the routes
// under it visible. Pushing gives a task that completes with the value the route was closed
// with, or empty when it was closed without one, removed, or the navigator went away:
//
//   auto modo = co_await Navegador::de(this)->empurrar<QString>(
//       std::make_unique<RotaPagina>(new TelaModos(jogo)));
//   if (!vivo) co_return;                 // QPointer check: the caller may be gone by now
//   if (modo) ...;
//
//   // inside TelaModos, when a mode is chosen:
//   Navegador::de(this)->fechar(QString("ranqueada"));
//
// Results arrive through the event loop (never inside the call that closed the route), so the
// awaiting code always resumes after the navigator has finished its change. The top route has
// the keyboard focus and Tab stays inside it; Escape asks the top route to close
// (`talvezFechar`), which a page can refuse with `Rota::aoPedirFechar`. Observers
// (`ObservadorRotas`) see every change of the stack, in the order they were added.
//
// Transitions run on Qt's animation timer and are skipped when `animacoes::desligadas()`.
#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <any>
#include <chrono>
#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <optional>
#include <utility>
#include <vector>

class Navegador;
class QVariantAnimation;

// How a route's content enters (progress 0 -> 1) and leaves (1 -> 0). The look at a progress is
// the same both ways: leaving plays the entry backwards.
struct Transicao {
  std::chrono::milliseconds entrada{0};
  std::chrono::milliseconds saida{0};
  bool esmaecer = false;                  // opacity follows `curvaOpacidade` from 0 to 1
  QEasingCurve curvaOpacidade{QEasingCurve::Linear};
  QPointF deslocamento;                   // start offset as a fraction of the content's size
  double escalaInicial = 1.0;             // scale at progress 0, around the content's centre
  QEasingCurve curvaMovimento{QEasingCurve::Linear};  // for the offset and the scale

  struct Aparencia {
    double opacidade = 1.0;
    QPointF deslocamento;  // in pixels
    double escala = 1.0;
  };

  // The look of content of size `tamanho` at `progresso` (clamped to 0..1).
  Aparencia aparencia(double progresso, QSizeF tamanho) const;

  // Shown and hidden at once.
  static Transicao nenhuma();
  // The kit's page route: 220 ms in, 160 ms out; fades in linearly while sliding from 3 % of
  // its width to the right into place (ease-out cubic).
  static Transicao pagina();
  // The kit's modal panel: 180 ms each way; fades in while growing from 0.96 to 1 (ease-out).
  static Transicao painel();
};

// A layer of the navigator's stack. Created by the caller, owned by the navigator from the push
// on; destroyed (later, through the event loop) once it has left.
class Rota : public QWidget {
  Q_OBJECT

public:
  ~Rota() override;

  // The route that holds `widget` (the nearest one), or null.
  static Rota* de(const QWidget* widget);

  const QString& nome() const { return _nome; }
  QWidget* conteudo() const { return _conteudo.data(); }  // null once its owner deleted it
  const Transicao& transicao() const { return _transicao; }
  // Opaque routes hide the routes under them once they have entered.
  virtual bool opaca() const = 0;

  // The navigator it was pushed on (also while it leaves); null before.
  Navegador* navegador() const;
  bool ativa() const { return _naPilha; }  // on the stack
  bool ehAtual() const;                    // the top of the stack
  bool ehPrimeira() const;                 // the bottom of the stack
  // Where the transition stands: 0 hidden, 1 in place.
  double progresso() const { return _progresso; }

  // Free-form tags that observers read (for example the page's sound context).
  QVariant marca(const QString& chave) const { return _marcas.value(chave); }
  void marcar(const QString& chave, const QVariant& valor);

  // Registers a veto on closing by request (`Navegador::talvezFechar`: Escape, back buttons,
  // the barrier): `podeFechar` returning false keeps the route. It lasts as long as `dono`
  // (for the route's whole life when `dono` is null). A plain `Navegador::fechar` ignores it.
  void aoPedirFechar(const QObject* dono, std::function<bool()> podeFechar);

signals:
  void marcaMudou(const QString& chave);

protected:
  Rota(QWidget* conteudo, QString nome, Transicao transicao);

  // The frame that holds the content (the transition is drawn on it).
  QWidget* moldura() const { return _moldura; }
  // Called when the route's size or the content's size hint changes.
  virtual void posicionarConteudo() { _moldura->setGeometry(rect()); }

  void resizeEvent(QResizeEvent* evento) override;
  bool focusNextPrevChild(bool proximo) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
  friend class Navegador;

  struct Espera;  // the result shared with the task that awaits it

  bool podeFecharPorPedido() const;
  void aplicarProgresso(double p);
  void concluir(std::any resultado);

  QString _nome;
  QWidget* _moldura;
  QPointer<QWidget> _conteudo;
  Transicao _transicao;
  QVariantMap _marcas;
  struct Veto {
    QPointer<const QObject> dono;
    bool temDono;
    std::function<bool()> podeFechar;
  };
  std::vector<Veto> _vetos;
  std::shared_ptr<Espera> _espera;
  QVariantAnimation* _animacao;
  double _progresso = 0.0;
  bool _naPilha = false;
  bool _entrou = false;  // has finished entering and is not leaving
  bool _saindo = false;
  QPointer<QWidget> _foco;         // focus to give back when it is on top again
  QPointer<Rota> _substituida;     // the route this one replaced, kept under it while it enters

public:
  // Internal: how a push task waits for its route (see Navegador::empurrar).
  struct Aguardar {
    std::shared_ptr<Espera> espera;
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> h) noexcept;
    std::any await_resume();
  };
};

struct OpcoesPagina {
  QString nome{};
  Transicao transicao = Transicao::pagina();
  bool dialogoTelaCheia = false;  // the page is a full-screen dialog (a flag for its owner)
};

// A route that shows one screen over the whole navigator.
class RotaPagina final : public Rota {
  Q_OBJECT

public:
  // Takes ownership of `pagina`.
  explicit RotaPagina(QWidget* pagina, OpcoesPagina opcoes = {});

  bool opaca() const override { return true; }
  bool dialogoTelaCheia() const { return _dialogoTelaCheia; }

private:
  bool _dialogoTelaCheia;
};

// Where a pop-up route places its content, in the route's coordinates (the route covers the
// navigator: `rota.rect()` is the area).
using Posicionar = std::function<QRect(const Rota& rota, const QWidget& conteudo)>;

namespace posicoes {

// Centred, `margem` away from every edge, at most `larguraMaxima` wide and `fracaoAltura` of the
// area's height high; within those bounds the content's own size.
Posicionar centro(int margem = 0, int larguraMaxima = QWIDGETSIZE_MAX, double fracaoAltura = 1.0);
// The whole area.
Posicionar cheia();
// Just under `ancora` (in the route's coordinates) and as wide; above it when the content does
// not fit below and fits better above.
Posicionar ancorada(QRect ancora);
// Under `elemento` as it is on screen now (a widget of a page below).
Posicionar sob(const QWidget& elemento);
// At the bottom edge, centred, at most `larguraMaxima` wide and `fracaoAltura` of the height.
Posicionar inferior(int larguraMaxima = QWIDGETSIZE_MAX, double fracaoAltura = 9.0 / 16.0);

}  // namespace posicoes

struct OpcoesPopup {
  QString nome{};
  QColor barreira = Qt::transparent;  // colour of the barrier, with its opacity
  bool dispensavel = true;            // a tap on the barrier asks the route to close
  QString rotuloBarreira{};           // accessible name of the barrier
  Transicao transicao = Transicao::painel();
  Posicionar posicionar = posicoes::centro();
};

// A route over the stack that keeps what is under it visible: a barrier over the whole
// navigator (which takes every tap outside the content) and the content placed on it.
class RotaPopup final : public Rota {
  Q_OBJECT

public:
  // Takes ownership of `conteudo`.
  explicit RotaPopup(QWidget* conteudo, OpcoesPopup opcoes = {});

  bool opaca() const override { return false; }
  const QColor& barreira() const { return _barreira; }
  bool dispensavel() const { return _dispensavel; }

protected:
  void posicionarConteudo() override;
  void paintEvent(QPaintEvent* evento) override;
  void mousePressEvent(QMouseEvent* evento) override;
  void mouseReleaseEvent(QMouseEvent* evento) override;

private:
  QColor _barreira;
  bool _dispensavel;
  Posicionar _posicionar;
  bool _tocouBarreira = false;
};

// Sees every change of a navigator's stack. `anterior` is the route that was under `rota` (for
// a push) or is now on top (for a close), or the route under the removed one; null when there
// is none. When an observer is told, the stack has already changed.
class ObservadorRotas {
public:
  virtual ~ObservadorRotas() = default;
  virtual void aoEmpurrar(Rota* rota, Rota* anterior) {}
  virtual void aoFechar(Rota* rota, Rota* anterior) {}
  virtual void aoRemover(Rota* rota, Rota* anterior) {}
  virtual void aoSubstituir(Rota* nova, Rota* antiga) {}
};

class Navegador : public QWidget {
  Q_OBJECT

public:
  explicit Navegador(QWidget* pai = nullptr);
  // Completes every pending result empty (through the event loop) and tells no observer.
  ~Navegador() override;

  // The nearest navigator that holds `widget` (or is it), and the outermost one.
  static Navegador* de(const QWidget* widget);
  static Navegador* raiz(const QWidget* widget);

  // Pushes `rota` on top; it enters with its transition and takes the focus. The task gives the
  // value the route is closed with, when it is a T (std::any: whatever it is), else empty.
  template <typename T = std::any>
  QCoro::Task<std::optional<T>> empurrar(std::unique_ptr<Rota> rota);

  // Puts `nova` in the place of `antiga`, which leaves with `resultadoAntiga`. On top, `nova`
  // enters with its transition over `antiga`; below, it takes its place at once. Without
  // `antiga` on the stack it is a push. The task is `nova`'s, as for `empurrar`.
  template <typename T = std::any>
  QCoro::Task<std::optional<T>> substituir(Rota* antiga, std::unique_ptr<Rota> nova, std::any resultadoAntiga = {});

  // Closes the top route with `resultado`; it leaves with its transition. The first route is
  // never closed (false); remove or replace it instead.
  bool fechar(std::any resultado = {});
  // Closes the top route unless it is the first or one of its vetoes refuses (false).
  bool talvezFechar(std::any resultado = {});
  // Closes routes from the top, without results, until `parar` holds for the top one or only
  // the first is left.
  void fecharAte(const std::function<bool(const Rota&)>& parar);
  // Takes `rota` off the stack at once, without a transition; its result is empty.
  void remover(Rota* rota);

  // More than one route on the stack.
  bool podeFechar() const { return _pilha.size() > 1; }
  Rota* topo() const { return _pilha.empty() ? nullptr : _pilha.back(); }
  // The stack, bottom first (routes that are leaving are no longer on it).
  const std::vector<Rota*>& rotas() const { return _pilha; }
  // Some route is still entering or leaving.
  bool emTransicao() const;

  // The observer must outlive the navigator or be removed first.
  void adicionarObservador(ObservadorRotas* observador);
  void removerObservador(ObservadorRotas* observador);

  // Escape (pressed or held) asks the top route to close; on by default.
  void definirFecharComEsc(bool ligado) { _fecharComEsc = ligado; }
  bool fecharComEsc() const { return _fecharComEsc; }

protected:
  void resizeEvent(QResizeEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;

private:
  friend class Rota;

  enum class Mudanca { empurrar, fechar, remover, substituir };
  struct Aviso {
    Mudanca mudanca;
    Rota* rota;
    Rota* outra;
  };

  std::shared_ptr<Rota::Espera> _empurrar(std::unique_ptr<Rota> rota);
  std::shared_ptr<Rota::Espera> _substituir(Rota* antiga, std::unique_ptr<Rota> nova, std::any resultadoAntiga);
  Rota* receber(std::unique_ptr<Rota> rota);
  void animar(Rota* rota, bool entrando);
  void entrou(Rota* rota);
  void tirarDaPilha(Rota* rota, std::any resultado);
  void fecharTopo(std::any resultado, bool animado);
  void retirar(Rota* rota);
  void focoMudou(QWidget* antes, QWidget* agora);
  void empilharCamadas();
  void atualizarVisibilidade();
  void focarTopo();
  void guardarFoco();
  void avisar(Aviso aviso);

  template <typename T>
  static std::optional<T> converter(std::any valor);

  std::vector<Rota*> _pilha;              // bottom first
  std::vector<QPointer<Rota>> _camadas;   // every route shown, leaving ones included, bottom first
  std::vector<ObservadorRotas*> _observadores;
  std::deque<Aviso> _avisos;
  bool _avisando = false;
  bool _fecharComEsc = true;
};

// ---------------------------------------------------------------------------------------------

template <typename T>
std::optional<T> Navegador::converter(std::any valor) {
  if (!valor.has_value()) return std::nullopt;
  if constexpr (std::is_same_v<T, std::any>) {
    return valor;
  } else {
    if (T* v = std::any_cast<T>(&valor)) return std::move(*v);
    qWarning("Navegador: a rota fechou com um valor de tipo %s, esperava-se %s", valor.type().name(), typeid(T).name());
    return std::nullopt;
  }
}

template <typename T>
QCoro::Task<std::optional<T>> Navegador::empurrar(std::unique_ptr<Rota> rota) {
  // The push happens now (tasks start at once); the navigator is not touched after the wait.
  Rota::Aguardar espera{_empurrar(std::move(rota))};
  co_return converter<T>(co_await espera);
}

template <typename T>
QCoro::Task<std::optional<T>> Navegador::substituir(Rota* antiga, std::unique_ptr<Rota> nova, std::any resultadoAntiga) {
  Rota::Aguardar espera{_substituir(antiga, std::move(nova), std::move(resultadoAntiga))};
  co_return converter<T>(co_await espera);
}
