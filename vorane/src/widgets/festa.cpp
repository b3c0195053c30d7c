/*
 * Builds and shows the reward panel and runs its two kinds of animation. A request is recorded and
 * the sound played; then either the `abrir` hook or the kit panel takes over, the latter with a
 * builder that calls `conteudo` for the widgets. The balance maps are reduced to a list of
 * changes, with one counting row for each. Both animated widgets create their animation in their
 * first show event, so nothing runs while the panel is being built and showing them again does not
 * replay it.
 */
#include "src/widgets/festa.hpp"

#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/som.hpp"
#include "src/widgets/recompensas.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QEasingCurve>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace festa {

namespace {

using tema::cores::ouro;
using tema::cores::roxo;
using tema::cores::rosa;

// Gives the caller one kind of absence: no map, a map that is not an object, a missing key, a
// non-number and an infinite or NaN amount all end as nullopt.
std::optional<double> valorMoeda(const std::optional<Json>& mapa, const char* moeda) {
  if (!mapa || !mapa->is_object()) return std::nullopt;
  const auto it = mapa->find(moeda);
  if (it == mapa->end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// The ease-out curve of the burst: a cubic from (0, 0) through the control points (0, 0) and
// (0.58, 1) to (1, 1).
QEasingCurve curvaSaida() {
  QEasingCurve c(QEasingCurve::BezierSpline);
  c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  return c;
}

// The list's scrolling area: as tall as the wrapped chips need at its width, so the panel is no
// taller than its content and scrolls only when the window is too low for it.
class AreaLista final : public QScrollArea {
public:
  AreaLista(ListaRecompensas* lista) : _lista(lista) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    auto* dentro = new QWidget;
    auto* l = new QVBoxLayout(dentro);
    l->setContentsMargins(0, 4, 0, 4);
    l->addWidget(lista);
    setWidget(dentro);
    // setWidget turns the background fill on for the widget it takes, so switching it off has to
    // come after that call.
    dentro->setAutoFillBackground(false);
    setObjectName(QStringLiteral("festa-rolagem"));
  }
  QSize sizeHint() const override {
    // The 32 matches what ColunaFesta subtracts, giving 480 - 32 = 448, and the 8 is the inner
    // column's 4 px margins above and below; changing one place alone would make the hint wrong.
    const int w = larguraPainel - 32;
    return {w, _lista->heightForWidth(w) + 8};
  }
  // A minimum far below the hint lets the layout squeeze the area in a low window, and then the
  // scroll bar takes over.
  QSize minimumSizeHint() const override { return {0, 40}; }

private:
  ListaRecompensas* _lista;
};

// The panel's column: exactly the panel's inner width.
class ColunaFesta final : public QWidget {
public:
  QSize sizeHint() const override {
    QSize s = QWidget::sizeHint();
    s.setWidth(larguraPainel - 32);
    return s;
  }
};

}  // namespace

// Compares the doubles exactly. With lumens 100 to 150 and prismas 5 to 5 the result is one entry,
// {lumens, 100, 150}; a currency present in only one map gives none.
std::vector<Mudanca> mudancas(const Saldos& saldos) {
  std::vector<Mudanca> r;
  if (!saldos.antes || !saldos.depois) return r;
  for (const char* moeda : {"lumens", "prismas"}) {
    const auto de = valorMoeda(saldos.antes, moeda);
    const auto para = valorMoeda(saldos.depois, moeda);
    if (de && para && *de != *para) r.push_back({QString::fromLatin1(moeda), *de, *para});
  }
  return r;
}

// ---- The burst ----

std::vector<Ponto> Raios::pontos(QSizeF tamanho) const {
  static constexpr std::array<QRgb, 4> cores{ouro, tema::cores::acento, roxo, rosa};
  const double w = tamanho.width();
  const QPointF c(w / 2, tamanho.height() / 2);
  Sorteio s(3);
  std::vector<Ponto> r;
  r.reserve(pontosExplosao);
  for (int i = 0; i < pontosExplosao; ++i) {
    // Each dot takes two draws, angle first and distance second, and the separate statements fix
    // that order; swapping them or adding a draw would change the pattern.
    const double angulo = s.real() * 2 * std::numbers::pi;
    // In a box 448 wide a draw of 0.5 gives 0.5 * 0.4 * 448 + 40 = 129.6 px from the centre at t =
    // 1 and 64.8 at t = 0.5. The vertical part is then halved to flatten the burst, while the
    // radius shrinks from 3.5 to 1.
    const double distancia = (s.real() * 0.4 * w + 40) * t;
    r.push_back({c + QPointF(std::cos(angulo) * distancia, std::sin(angulo) * distancia * 0.5), (1 - t) * 2.5 + 1,
                 tema::cor(cores[static_cast<std::size_t>(i % 4)], 1 - 0.8 * t)});
  }
  return r;
}

void Raios::pintar(QPainter& p, QSizeF tamanho) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (const Ponto& ponto : pontos(tamanho)) {
    p.setBrush(ponto.cor);
    p.drawEllipse(ponto.centro, ponto.raio, ponto.raio);
  }
  p.restore();
}

Explosao::Explosao(QWidget* pai) : QWidget(pai) {
  setObjectName(QStringLiteral("festa-explosao"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Explosao::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (_a) return;
  // One burst per panel: the controller is made once, started forward and left at its end.
  _a = new QVariantAnimation(this);
  _a->setStartValue(0.0);
  _a->setEndValue(1.0);
  _a->setDuration(duracaoExplosaoMs);
  connect(_a, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    // The animation keeps its default linear easing, so `v` is plain progress and the curve is
    // applied only here; being static, it is built once and shared.
    static const QEasingCurve curva = curvaSaida();
    const double t = curva.valueForProgress(std::clamp(v.toDouble(), 0.0, 1.0));
    if (Raios(t).deveRepintar(Raios(_t))) {
      _t = t;
      update();
    }
  });
  _a->start();
}

void Explosao::paintEvent(QPaintEvent*) {
  ++_pinturas;
  QPainter p(this);
  Raios(_t).pintar(p, size());
}

// ---- The counting row ----

ContagemMoeda::ContagemMoeda(Mudanca mudanca_, QWidget* pai) : QWidget(pai), mudanca(std::move(mudanca_)), _valor(mudanca.de) {
  setObjectName(QStringLiteral("festa-contagem-") + mudanca.moeda);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 2, 0, 2);
  l->setSpacing(8);
  l->addStretch(1);
  l->addWidget(new IconeMoeda(mudanca.moeda, 20), 0, Qt::AlignVCenter);
  _antigo = new TextoVorane(QString(), tema::corpoEstilo(17, {.cor = QColor::fromRgba(tema::cores::textoApagado), .peso = 700}));
  _antigo->definirMaxLinhas(1);
  l->addWidget(_antigo, 0, Qt::AlignVCenter);
  l->addWidget(icones::iconeDe(Gx::avancar, QColor::fromRgba(tema::cores::acento), 18), 0, Qt::AlignVCenter);
  _novo = new TextoVorane(QString(), tema::tituloEstilo(20, {.cor = QColor(Qt::white)}));
  _novo->definirMaxLinhas(1);
  l->addWidget(_novo, 0, Qt::AlignVCenter);
  l->addStretch(1);
  _mostrar(_valor);
}

QString ContagemMoeda::textoAntigo() const { return _antigo->texto(); }
QString ContagemMoeda::textoAtual() const { return _novo->texto(); }

void ContagemMoeda::_mostrar(double valor) {
  _valor = valor;
  // Looked up on each call rather than kept, so a new language reaches both numbers, the fixed old
  // one included.
  const Textos tx = Textos::de(this);
  _antigo->definirTexto(tx.n(mudanca.de));
  _novo->definirTexto(tx.n(valor));
  // Wide enough for every value the count passes through, so the row never cuts the number.
  const auto estilo = _novo->estilo();
  const double largura = std::max(tema::larguraTexto(estilo, tx.n(mudanca.de)), tema::larguraTexto(estilo, tx.n(mudanca.para)));
  _novo->setMinimumWidth(static_cast<int>(std::ceil(largura)) + 2);
}

void ContagemMoeda::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Formats the present value anew without touching the animation, so a count in progress goes on
  // from where it is.
  if (e->type() == QEvent::LocaleChange) _mostrar(_valor);
}

void ContagemMoeda::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (_a) return;
  _a = new QVariantAnimation(this);
  // Both ends are doubles, so the ticks interpolate doubles: 100 to 190 passes 145 at 450 ms.
  _a->setStartValue(mudanca.de);
  _a->setEndValue(mudanca.para);
  _a->setDuration(duracaoContagemMs);
  _a->setEasingCurve(QEasingCurve::Linear);
  connect(_a, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { _mostrar(v.toDouble()); });
  _a->start();
}

// ---- The panel ----

QWidget* conteudo(const Pedido& pedido, const QString& lingua, std::function<void()> fechar) {
  const Textos tx(lingua);
  // Has no parent yet, so whoever asked for the content has to take it over.
  auto* raiz = new ColunaFesta;
  raiz->setObjectName(QStringLiteral("painel-festa"));
  raiz->setLocale(I18nCentral::localeDe(lingua));
  raiz->setAccessibleName(pedido.titulo);
  auto* l = new QVBoxLayout(raiz);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);

  auto* faixa = new QWidget;
  faixa->setFixedHeight(alturaFaixa);
  auto* lf = new QGridLayout(faixa);
  lf->setContentsMargins(0, 0, 0, 0);
  lf->addWidget(new Explosao, 0, 0);
  auto* titulo = new TextoVorane(pedido.titulo.toUpper(), tema::tituloEstilo(26, {.cor = QColor::fromRgba(ouro), .espaco = 2}));
  titulo->setObjectName(QStringLiteral("festa-titulo"));
  titulo->definirAlinhamento(Qt::AlignHCenter | Qt::AlignVCenter);
  titulo->definirMaxLinhas(2);
  // Placed in the same grid cell as the burst and added after it, so the title is drawn on top of
  // the dots.
  lf->addWidget(titulo, 0, 0, Qt::AlignCenter);
  l->addWidget(faixa);

  // An empty array counts as empty too, since none_of holds for it, and so does one such as [null,
  // 5] without a single object.
  const bool vazia = !pedido.recompensas.is_array() ||
                     std::none_of(pedido.recompensas.begin(), pedido.recompensas.end(), [](const Json& r) { return r.is_object(); });
  if (vazia) {
    auto* nada = new TextoVorane(tx.t(QStringLiteral("nada_novo")),
                                 tema::corpoEstilo(14, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
    nada->setObjectName(QStringLiteral("festa-nada-novo"));
    nada->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    l->addWidget(nada);
  } else {
    auto* lista = new ListaRecompensas(pedido.recompensas, tamanhoIconeLista, false);
    lista->definirCentrado(true);
    l->addWidget(new AreaLista(lista), 1);
  }

  // The gap is added once both maps are given, even if no currency changed and no row follows.
  if (pedido.saldos.antes && pedido.saldos.depois) {
    l->addSpacing(10);
    for (const Mudanca& m : mudancas(pedido.saldos)) l->addWidget(new ContagemMoeda(m));
  }

  l->addSpacing(12);
  auto* oba = new BotaoVorane({.rotulo = tx.t(QStringLiteral("oba")), .aoTocar = [fechar] { fechar(); }, .estilo = EstiloBotao::ouro});
  oba->setObjectName(QStringLiteral("festa-oba"));
  l->addWidget(oba, 0, Qt::AlignHCenter);
  return raiz;
}

QCoro::Task<> mostrarFesta(QWidget* contexto, Json recompensas, QString titulo, Saldos saldos) {
  // The parameters are taken by value, so they live in the coroutine's frame and stay valid across
  // the awaits.
  Pedido pedido{std::move(recompensas), std::move(titulo), std::move(saldos)};
  pedidos.push_back(pedido);
  Som::festa();
  if (abrir) {
    co_await abrir(contexto, pedido);
    co_return;
  }
  // The language is fixed here as a string, so the builder has no need of `contexto` when the
  // panel calls it.
  const QString lingua = Textos::de(contexto).idioma();
  std::function<QWidget*(std::function<void(bool)>)> construtor = [pedido, lingua](std::function<void(bool)> fechar) {
    // The button closes the panel with true, but the awaited result is dropped, so the caller
    // cannot tell this from another way of closing.
    return conteudo(pedido, lingua, [fechar] { fechar(true); });
  };
  co_await componentes::abrirPainel<bool>(contexto, std::move(construtor), {.largura = larguraPainel});
}

}  // namespace festa
