/*
 * Shows the updater's state as a banner that swaps its content with an animation. Each
 * `Atualizador::mudou` runs `_atualizar`, which turns stage and version into a key and, unless
 * that key was dismissed, into the `Params` of a `FormaTarja`. An unchanged key and text only move
 * the bar; otherwise the current form becomes `_saindo`, any new one takes `_forma`, and `_anim`
 * drives `_posicionar` through the change. The install button runs `_instalar`; the close button
 * records the key in a set shared by all banners and emits `mudou` again.
 */
#include "src/widgets/tarja_atualizacao.hpp"

#include "src/l10n/textos.hpp"
#include "src/servicos/atualizador.hpp"
#include "src/servicos/tarefas.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

using tarefas::semEsperar;

constexpr int larguraMaxima = 520;

// Keeps one effect per widget and changes only its opacity. Setting another effect would delete
// the installed one, so a new one per animation frame would be wasted work.
void definirOpacidade(QWidget* w, double opacidade) {
  auto* efeito = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
  if (!efeito) {
    efeito = new QGraphicsOpacityEffect(w);
    w->setGraphicsEffect(efeito);
  }
  efeito->setOpacity(opacidade);
}

}  // namespace

// ---- The banner's look ----

FormaTarja::FormaTarja(Params params, QWidget* pai) : QWidget(pai), _params(std::move(params)) {
  // The part before the first ":" names the form by stage alone: "pronto:2.4.0" gives
  // "tarja-pronto" whatever the version.
  setObjectName(QStringLiteral("tarja-") + _params.chave.section(u':', 0, 0));
  setAccessibleName(_params.texto);
  setMaximumWidth(larguraMaxima);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(12, 8, 8, 8);
  h->setSpacing(10);
  h->addWidget(icones::iconeDe(Gx::atualizar, tema::cor(tema::cores::acento), 22), 0, Qt::AlignVCenter);
  auto* coluna = new QVBoxLayout;
  coluna->setSpacing(6);
  // Text and bar centred on the row's height, like the icon and the buttons beside them.
  coluna->addStretch(1);
  auto* texto = new TextoVorane(_params.texto, tema::corpoEstilo(13, {.peso = 700}));
  texto->setObjectName(QStringLiteral("tarja-texto"));
  texto->definirMaxLinhas(2);
  coluna->addWidget(texto);
  if (_params.progresso) {
    _barra = new BarraProgresso({.valor = *_params.progresso, .cor = tema::cor(tema::cores::acento), .fundo = tema::cor(tema::cores::borda)});
    _barra->setObjectName(QStringLiteral("tarja-barra"));
    _barra->setFixedWidth(180);
    coluna->addWidget(_barra);
  }
  coluna->addStretch(1);
  h->addLayout(coluna, 1);
  if (!_params.acao.isEmpty()) {
    _acao = new BotaoVorane({.rotulo = _params.acao, .aoTocar = _params.aoAgir});
    _acao->setObjectName(QStringLiteral("tarja-acao"));
    h->addWidget(_acao, 0, Qt::AlignVCenter);
  }
  if (_params.aoFechar) {
    _fechar = new IconeToque(Gx::fechar, {.aoTocar = _params.aoFechar, .rotulo = _params.rotuloFechar, .tamanho = 18});
    _fechar->setObjectName(QStringLiteral("tarja-fechar"));
    h->addWidget(_fechar, 0, Qt::AlignVCenter);
  }
}

void FormaTarja::definirProgresso(double valor) {
  // A form built without `progresso` has no bar, and the call does nothing.
  if (_barra) _barra->definirValor(valor);
}

QSize FormaTarja::sizeHint() const {
  QSize s = QWidget::sizeHint();
  return {std::min(s.width(), larguraMaxima), s.height()};
}

void FormaTarja::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(tema::cor(tema::cores::acento, 0.6), 1));
  p.setBrush(tema::cor(tema::cores::superficie, 0.94));
  p.drawPath(tema::caminhoChanfro(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8));
}

// ---- The banner ----

QSet<QString>& TarjaAtualizacao::_fechadas() {
  static QSet<QString> fechadas;
  return fechadas;
}

TarjaAtualizacao::TarjaAtualizacao(QWidget* pai) : QWidget(pai) {
  setObjectName(QStringLiteral("tarja-atualizacao"));
  _anim.setStartValue(0.0);
  _anim.setEndValue(1.0);
  _anim.setDuration(duracaoMs);
  _anim.setEasingCurve(QEasingCurve::OutCubic);
  connect(&_anim, &QVariantAnimation::valueChanged, this, [this] { _posicionar(); });
  connect(&_anim, &QVariantAnimation::finished, this, [this] {
    // Reached only when a transition runs to its end, since a `stop()` midway does not emit
    // `finished`. The animation no longer counts as running here, so `_posicionar` settles the
    // form at its final place and full opacity.
    if (_saindo) _saindo->deleteLater();
    _saindo = nullptr;
    _posicionar();
  });
  connect(&Atualizador::i(), &Atualizador::mudou, this, [this] { _atualizar(); });
  _atualizar();
}

TarjaAtualizacao::~TarjaAtualizacao() { _anim.stop(); }

QSize TarjaAtualizacao::sizeHint() const {
  if (!_forma) return {0, 0};
  const QSize s = _forma->sizeHint();
  return {std::min(s.width(), larguraMaxima), s.height()};
}

void TarjaAtualizacao::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  _posicionar();
}

void TarjaAtualizacao::_atualizar() {
  const Atualizador& a = Atualizador::i();
  const QString v = a.versao().value_or(QString());
  const QString chave = nomeDaEtapa(a.etapa()) + QStringLiteral(":") + v;
  const Textos tx = Textos::de(this);
  std::optional<FormaTarja::Params> params;
  if (!v.isEmpty() && !_fechadas().contains(chave)) {
    if (a.etapa() == EtapaUpdate::baixando) {
      // An unknown progress counts as 0, because a form built without a value gets no bar for
      // later updates to move.
      params = FormaTarja::Params{.chave = chave,
                                  .texto = tx.t(QStringLiteral("tarja_baixando"), {{QStringLiteral("v"), v}}),
                                  .progresso = a.progresso().value_or(0.0)};
    } else if (a.etapa() == EtapaUpdate::pronto) {
      const QPointer<TarjaAtualizacao> vivo(this);
      params = FormaTarja::Params{.chave = chave,
                                  .texto = tx.t(QStringLiteral("tarja_pronta"), {{QStringLiteral("v"), v}}),
                                  .acao = tx.t(QStringLiteral("instalar")),
                                  .aoAgir = [vivo] { if (vivo) semEsperar(vivo->_instalar()); },
                                  .aoFechar = [chave] {
                                    // The lambda holds the key, not the banner. The signal leads
                                    // back to `_atualizar`, which finds the key dismissed and
                                    // retires this form; `deleteLater` keeps the tapped button
                                    // alive until its handler has returned.
                                    _fechadas().insert(chave);
                                    emit Atualizador::i().mudou();
                                  },
                                  .rotuloFechar = tx.t(QStringLiteral("fechar"))};
    }
  }
  // The same state and version: only the progress moves.
  if (params && _forma && _forma->params().chave == params->chave && _forma->params().texto == params->texto) {
    if (params->progresso) _forma->definirProgresso(*params->progresso);
    return;
  }
  if (!params && !_forma) return;
  // A change during a running transition drops the form already leaving, so at most one form fades
  // out at a time.
  if (_saindo) _saindo->deleteLater();
  _saindo = _forma;
  _forma = nullptr;
  if (params) {
    _forma = new FormaTarja(std::move(*params), this);
    // A child added to a parent that is already visible stays hidden until shown explicitly.
    _forma->show();
    QAccessibleEvent evento(_forma.data(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&evento);
  }
  updateGeometry();
  // Without animation, or while hidden as during the constructor's call, the change is immediate.
  // The old form is deleted here because `finished` will not do it.
  if (animacoes::desligadas() || !isVisible()) {
    if (_saindo) _saindo->deleteLater();
    _saindo = nullptr;
    _anim.stop();
    _posicionar();
    return;
  }
  _anim.stop();
  _anim.start();
  _posicionar();
}

void TarjaAtualizacao::_posicionar() {
  // Outside a transition the progress counts as 1, so a plain resize puts the form at rest.
  const double t = _anim.state() == QAbstractAnimation::Running ? _anim.currentValue().toDouble() : 1.0;
  if (_forma) {
    const QSize s(std::min(width(), larguraMaxima), _forma->sizeHint().height());
    _forma->resize(s);
    // With a height of 50 the form starts at -30, is at -15 when t is 0.5 and ends at 0.
    _forma->move(0, qRound(-(1.0 - t) * 0.6 * s.height()));
    definirOpacidade(_forma, t);
  }
  if (_saindo) definirOpacidade(_saindo, 1.0 - t);
}

QCoro::Task<> TarjaAtualizacao::_instalar() {
  const QPointer<TarjaAtualizacao> vivo(this);
  Atualizador& a = Atualizador::i();
  const bool iniciado = co_await a.instalar();
  // The wait may outlast the banner or its form, so both are checked before `this` is used again.
  // The manual question needs a known installer file and is skipped when the installation started.
  if (iniciado || !vivo || !_forma || !a.arquivo()) co_return;
  const Textos tx = Textos::de(this);
  const QString texto = tx.t(QStringLiteral("tarja_instalar_manual"),
                             {{QStringLiteral("v"), a.versao().value_or(QString())}, {QStringLiteral("arquivo"), *a.arquivo()}});
  const QString titulo = tx.t(QStringLiteral("tarja_instalar_manual_t"));
  componentes::OpcoesConfirmar opcoes;
  opcoes.sim = tx.t(QStringLiteral("tarja_abrir_pasta"));
  const bool abrir = co_await componentes::confirmar(this, texto, titulo, opcoes);
  // Only the updater is touched after the question, so the banner may be gone by now.
  if (abrir) co_await a.abrirPasta();
}
