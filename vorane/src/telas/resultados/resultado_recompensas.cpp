/*
 * Turns a match's result document into the widgets that show what the player earned. The tab's
 * constructor reads the document once and builds a portrait column, a scrolling middle column and,
 * when the document holds a league before and after, a league panel; its resize handler then sets
 * the outer widths. Reward tiles and the experience bar follow value animations, while the league
 * panel waits on a timer and rebuilds its content for the second league. With animations switched
 * off, all of them start in their final state. Qt's parent tree owns the widgets, so the stored
 * pointers are borrowed.
 */
#include "src/telas/resultados/resultado_recompensas.hpp"

#include "dados/herois.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/resultado_documento.hpp"
#include "src/servicos/som.hpp"
#include "src/telas/lobby/lobby_liga.hpp"
#include "src/widgets/recompensas.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/fluxo.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/realce.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

using resultado::inteiro;
using resultado::real;
using resultado::texto;
using resultado::verdadeiro;

using tema::cores::verde;
using tema::cores::erro;
using tema::cores::textoApagado;

QColor corRgba(QRgb c) { return QColor::fromRgba(c); }

// A plain art id (letters, digits, "_"), else none.
std::optional<QString> idPlano(const QString& id) {
  // The expression is static, so it is compiled on the first call and reused. Upper-case letters
  // do not match: "gelo_2" is returned as it is, while "Gelo" gives none and the portrait is then
  // built without a skin.
  static const QRegularExpression plano(QStringLiteral("^[a-z0-9_]+$"));
  if (id.isEmpty() || !plano.match(id).hasMatch()) return std::nullopt;
  return id;
}

// Checks that the id exists before looking the hero up, so an unknown or empty id ends as the
// generic translated word and never reaches `heroiPorId`.
QString nomeDoHeroi(const Textos& tx, const QString& heroi) {
  const std::string id = heroi.toStdString();
  if (!herois::heroiExiste(id)) return tx.t(QStringLiteral("heroi"));
  return QString::fromUtf8(herois::heroiPorId(id).nome.em(tx.idioma().toStdString()));
}

// A transparent vertical scroll area around `w`.
QScrollArea* rolagemRecompensas(QWidget* w) {
  // The area is created without a parent; the caller's layout adopts it, and `setWidget` hands `w`
  // over to it. As the content is resizable, it takes the width of the viewport, which is why the
  // horizontal bar can stay off.
  auto* r = new QScrollArea;
  r->setFrameShape(QFrame::NoFrame);
  r->setWidgetResizable(true);
  r->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  r->setAttribute(Qt::WA_TranslucentBackground);
  r->viewport()->setAutoFillBackground(false);
  r->setWidget(w);
  return r;
}

}  // namespace

// ---- _Faixa ----

_Faixa::_Faixa(QString texto, QColor cor_, QWidget* pai) : QWidget(pai), _texto(std::move(texto)), _cor(std::move(cor_)) {
  setObjectName(QStringLiteral("faixa-desfecho"));
  setAccessibleName(_texto);
  setMinimumHeight(40);
}

// The value is stored unclamped and `update()` schedules the repaint that applies it. An entry
// curve may therefore overshoot: at 1.1 the opacity is held at 1, while the scale goes on to 0.8 +
// 0.22 = 1.02.
void _Faixa::definirEntrada(double v) {
  _entrada = v;
  update();
}
double _Faixa::opacidade() const { return std::clamp(_entrada, 0.0, 1.0); }
double _Faixa::escala() const { return 0.8 + 0.2 * _entrada; }

QSize _Faixa::sizeHint() const {
  // This style must match the one in `paintEvent`, or the measured width no longer fits the drawn
  // text. Painting insets the text by 1 + 10 px on each side, 22 in all, so the 28 added here
  // leaves 6 px to spare.
  const auto estilo = tema::tituloEstilo(26, {.cor = _cor, .espaco = 5});
  return {qCeil(tema::larguraTexto(estilo, _texto)) + 28, 44};
}

void _Faixa::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacidade());
  const QPointF centro = QRectF(rect()).center();
  // Moving the origin to the centre before scaling, and back afterwards, makes the ribbon grow
  // from its middle. Scaling alone would grow it from the top left corner.
  p.translate(centro);
  p.scale(escala(), escala());
  p.translate(-centro);
  // The 1 px inset keeps the border inside the widget: a 1.5 px pen reaches 0.75 px beyond the
  // rectangle it draws.
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  p.setPen(QPen(_cor, 1.5));
  p.setBrush(tema::comOpacidade(QColor::fromRgba(tema::cores::fundo), 0.92));
  p.drawRoundedRect(r, 14, 14);
  // One line, scaled down to fit.
  tema::desenharQueCabe(p, r.adjusted(10, 2, -10, -2), tema::tituloEstilo(26, {.cor = _cor, .espaco = 5}), _texto, Qt::AlignCenter,
                        {.modo = AjusteTexto::escalar, .naAltura = true});
}

// ---- _RecompensaAnimada ----

double _RecompensaAnimada::contagemEm(double t) {
  // Turns progress over the whole 900 ms into progress over the first 700 ms, then eases it. At t
  // = 0.35, 315 ms have passed, c is 0.45 and the eased share is 1 - 0.55³, about 0.83. From t of
  // about 0.78 on, the clamp holds the share at 1.
  const double c = std::clamp(t * duracaoMs / 700.0, 0.0, 1.0);
  return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(c);
}

double _RecompensaAnimada::saltoEm(double t) {
  // The hop takes the last 200 ms, so it starts when the count is complete. Half a sine wave gives
  // 0 px at 700 ms, the full 6 px at 800 ms (t about 0.89) and 0 again at 900 ms; before 700 ms
  // the clamp keeps the height at 0.
  const double h = std::clamp((t * duracaoMs - 700.0) / 200.0, 0.0, 1.0);
  return 6 * std::sin(std::numbers::pi * h);
}

_RecompensaAnimada::_RecompensaAnimada(Json recompensa, QWidget* pai) : QWidget(pai), _recompensa(std::move(recompensa)) {
  setObjectName(QStringLiteral("recompensa"));
  _qtd = resultado::contagem(_recompensa, "qtd", 1);
  const Textos tx = Textos::de(this);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 8, 0, 0);
  l->setSpacing(6);
  // The icon sits in a box 6 px taller than itself so that the hop stays inside.
  _caixaIcone = new QWidget;
  _caixaIcone->setFixedSize(34, 40);
  _icone = new IconeRecompensa(_recompensa, 34, _caixaIcone);
  l->addWidget(_caixaIcone, 0, Qt::AlignTop);
  auto* coluna = new QVBoxLayout;
  coluna->setSpacing(0);
  _contagem = new TextoVorane(QString(), tema::tituloEstilo(26, {.cor = QColor(Qt::white)}));
  _contagem->definirMaxLinhas(1);
  // The name is taken from a copy whose amount is 0, because the amount has its own animated
  // label. If the text then starts with "0 ", those two characters are cut off; any other wording
  // stays whole. `_recompensa` itself keeps its amount for the accessible name below.
  Json semQtd = _recompensa;
  semQtd["qtd"] = 0;
  QString nome = recompensas::nomeRecompensa(tx, semQtd);
  if (nome.startsWith(QLatin1String("0 "))) nome = nome.mid(2);
  _nome = new TextoVorane(nome, tema::corpoEstilo(11, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  _nome->definirMaxLinhas(2);
  _nome->setMaximumWidth(150);
  coluna->addWidget(_contagem);
  coluna->addWidget(_nome);
  l->addLayout(coluna);
  setAccessibleName(recompensas::nomeRecompensa(tx, _recompensa));

  const bool parado = animacoes::desligadas();
  // With motion off, progress starts at 1, so the `_aplicar` call below already writes the full
  // amount and the animation is never started.
  _t = parado ? 1 : 0;
  // Start and end are both doubles, since Qt interpolates between two values of the same type. No
  // easing curve is set, so the value runs linearly and t * 900 is the elapsed time in ms, which
  // `contagemEm` and `saltoEm` rely on.
  _anim.setStartValue(_t);
  _anim.setEndValue(1.0);
  _anim.setDuration(parado ? 0 : duracaoMs);
  connect(&_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    _t = v.toDouble();
    _aplicar();
  });
  _aplicar();
  if (!parado) _anim.start();
}

QString _RecompensaAnimada::textoContagem() const {
  // The amount is rounded down, so the full number appears only once the eased share reaches 1.
  // For 50 units at t = 0.35 the product is about 41.7 and the label reads +41.
  return u'+' + Textos::de(this).n(std::floor(_qtd * contagemEm(_t)));
}
QString _RecompensaAnimada::nome() const { return _nome->texto(); }

void _RecompensaAnimada::_aplicar() {
  _contagem->definirTexto(textoContagem());
  // The icon rests at y = 6 and rises to y = 0 at the top of the hop. With a height of 34 it thus
  // fills the 40 px box exactly and is not cut off at either end.
  _icone->move(0, qRound(6 - saltoEm(_t)));
}

void _RecompensaAnimada::resizeEvent(QResizeEvent*) { _aplicar(); }

// ---- _LigaAnimada ----

_LigaAnimada::_LigaAnimada(Json antes, Json depois, int delta, QWidget* pai)
    : QWidget(pai), _antes(std::move(antes)), _depoisLiga(std::move(depois)), _delta(delta) {
  setObjectName(QStringLiteral("liga-animada"));
  _timer.setSingleShot(true);
  _timer.setInterval(esperaMs);
  connect(&_timer, &QTimer::timeout, this, &_LigaAnimada::_disparar);
  // The layout has to exist before `_montar`, which swaps the content through `layout()`. The
  // timer is only configured here; the first show event starts it, so the wait does not run while
  // the panel has yet to appear.
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(10, 10, 10, 10);
  _montar();
}

// Returns a reference to one of the two members, so nothing is copied and the result must not
// outlive the panel. With motion off the later league is returned even though `_depois` is still
// false.
const Json& _LigaAnimada::ligaMostrada() const { return _depois || animacoes::desligadas() ? _depoisLiga : _antes; }
QString _LigaAnimada::idMostrado() const { return texto(ligaMostrada(), "id", QStringLiteral("brasa")); }
bool _LigaAnimada::mudouLiga() const {
  // Both sides use the same fallback id as `idMostrado`, so two leagues without an id count as
  // equal. Only ids are compared: gaining a star inside one league is not a league change.
  return texto(_antes, "id", QStringLiteral("brasa")) != texto(_depoisLiga, "id", QStringLiteral("brasa"));
}

QString _LigaAnimada::textoDelta() const {
  const Textos tx = Textos::de(this);
  if (_delta > 0) return tx.t(QStringLiteral("estrela_mais"), {{QStringLiteral("n"), QString::number(_delta)}});
  // The value is widened before the sign is flipped, because negating the lowest int would
  // overflow. A change of -2 passes 2 to the text, whose key already says that stars were lost.
  if (_delta < 0) return tx.t(QStringLiteral("estrela_menos"), {{QStringLiteral("n"), QString::number(-static_cast<qint64>(_delta))}});
  return tx.t(QStringLiteral("estrela_mantida"));
}
QColor _LigaAnimada::corDelta() const { return corRgba(_delta > 0 ? verde : _delta < 0 ? erro : tema::cores::ouro); }
QString _LigaAnimada::textoLiga() const {
  // An empty string tells `_montar` to add no line at all. The direction is read from the sign of
  // `_delta`, as the league ids carry no order here.
  if (!mudouLiga()) return {};
  return Textos::de(this).t(_delta < 0 ? QStringLiteral("caiu_liga") : QStringLiteral("subiu_liga"));
}
QString _LigaAnimada::textoProtecao() const {
  return verdadeiro(_depoisLiga, "protegida") ? Textos::de(this).t(QStringLiteral("protecao_ativa")) : QString();
}

void _LigaAnimada::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The flag makes the first show event the one that starts the timer; later ones leave it alone.
  // Hiding the panel stops the timer, so the star sound does not play from a panel nobody sees.
  if (!_iniciado) {
    _iniciado = true;
    _timer.start();
  }
}

void _LigaAnimada::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  _timer.stop();
}

// Switches the panel to the later league. It can also be called directly, so it stops the timer
// first, and the `_depois` test turns a second call into a no-op, which keeps the sound and the
// rebuild to one time. The flag must be set before `_montar`, which reads it to choose the league
// and the fades.
void _LigaAnimada::_disparar() {
  _timer.stop();
  if (_depois) return;
  _depois = true;
  if (_delta != 0) Som::estrela();
  _montar();
}

void _LigaAnimada::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(corLiga(idMostrado()), 1.5));
  p.setBrush(tema::comOpacidade(QColor::fromRgba(tema::cores::superficie), 0.88));
  p.drawPath(tema::caminhoChanfro(QRectF(rect()).adjusted(1, 1, -1, -1), 10));
}

// Builds the whole content anew for the league shown at the moment. The constructor calls it once
// and `_disparar` once more, so anything that differs between the two states has to be derived
// here from `_depois` and the motion setting.
void _LigaAnimada::_montar() {
  const Textos tx = Textos::de(this);
  const bool parado = animacoes::desligadas();
  const QString id = idMostrado();
  const QColor corId = corLiga(id);
  // The first build has no earlier emblem, so the name is empty and nothing grows. On the second
  // build the test holds only if the league id differs; a mere star change keeps the emblem still.
  const bool trocouEmblema = !_emblemaAtual.isEmpty() && _emblemaAtual != id;
  _emblemaAtual = id;
  if (_conteudo) {
    // The old content leaves the layout at once but is destroyed only when control returns to the
    // event loop. By then `_bloco`, which pointed into it, has been set to the new block further
    // down.
    layout()->removeWidget(_conteudo);
    _conteudo->deleteLater();
  }
  auto* coluna = new QWidget;
  auto* lc = new QVBoxLayout(coluna);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->setSpacing(0);
  auto* titulo = new TextoVorane(tx.t(QStringLiteral("ranqueada")).toUpper(),
                                 tema::tituloEstilo(14, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  titulo->definirAlinhamento(Qt::AlignHCenter);
  lc->addWidget(titulo);
  auto* emblema = new EmblemaLiga({.liga = id, .tamanho = 76});
  emblema->setObjectName(QStringLiteral("liga-emblema"));
  lc->addWidget(emblema, 0, Qt::AlignHCenter);
  if (trocouEmblema && !parado) {
    // The new emblem grows into place.
    auto* anim = new QPropertyAnimation(emblema, "maximumSize", emblema);
    anim->setDuration(500);
    anim->setStartValue(QSize(1, 1));
    anim->setEndValue(QSize(76, 76));
    anim->start(QAbstractAnimation::DeleteWhenStopped);
  }
  auto* nome = new TextoVorane(lobby::textoLiga(tx, ligaMostrada()).toUpper(), tema::tituloEstilo(17, {.cor = corId}));
  nome->setObjectName(QStringLiteral("liga-nome"));
  nome->definirAlinhamento(Qt::AlignHCenter);
  lc->addWidget(nome);
  lc->addSpacing(4);
  auto* estrelas = new Estrelas(ligaMostrada(), 22);
  lc->addWidget(estrelas, 0, Qt::AlignHCenter);
  // The stars fade in only on the rebuild after the wait. The widget takes over the effect and the
  // animation is a child of the effect, so removing the stars early also ends the animation.
  if (_depois && !parado) {
    auto* efeito = new QGraphicsOpacityEffect(estrelas);
    estrelas->setGraphicsEffect(efeito);
    auto* anim = new QPropertyAnimation(efeito, "opacity", efeito);
    anim->setDuration(400);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
  }
  lc->addSpacing(6);
  _bloco = new QWidget;
  _bloco->setObjectName(QStringLiteral("liga-bloco"));
  auto* lb = new QVBoxLayout(_bloco);
  lb->setContentsMargins(0, 0, 0, 0);
  lb->setSpacing(2);
  auto* delta = new TextoVorane(textoDelta(), tema::tituloEstilo(16, {.cor = corDelta()}));
  delta->setObjectName(QStringLiteral("liga-delta"));
  delta->definirAlinhamento(Qt::AlignHCenter);
  lb->addWidget(delta);
  if (const QString s = textoLiga(); !s.isEmpty()) {
    auto* t = new TextoVorane(s, tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(tema::cores::ouro), .peso = 800}));
    t->definirAlinhamento(Qt::AlignHCenter);
    lb->addWidget(t);
  }
  if (const QString s = textoProtecao(); !s.isEmpty()) {
    auto* t = new TextoVorane(s, tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(tema::cores::acento)}));
    t->definirAlinhamento(Qt::AlignHCenter);
    lb->addWidget(t);
  }
  // The block is made transparent instead of hidden, so it keeps its place in the layout and the
  // panel does not jump when the lines appear. Before the change it has opacity 0, with motion off
  // it has 1 from the start, and after the change it fades from 0 to 1 in 400 ms.
  const bool visivel = _depois || parado;
  auto* efeito = new QGraphicsOpacityEffect(_bloco);
  efeito->setOpacity(visivel ? 1 : 0);
  _bloco->setGraphicsEffect(efeito);
  if (_depois && !parado) {
    efeito->setOpacity(0);
    auto* anim = new QPropertyAnimation(efeito, "opacity", efeito);
    anim->setDuration(400);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
  }
  lc->addWidget(_bloco);
  lc->addStretch(1);
  _conteudo = rolagemRecompensas(coluna);
  layout()->addWidget(_conteudo);
  // The frame is painted in the colour of the shown league, so it needs a repaint whenever the
  // content is swapped.
  update();
}

// ---- _Maestria ----

_Maestria::_Maestria(Json r, QWidget* pai) : QWidget(pai) {
  setObjectName(QStringLiteral("maestria"));
  const Textos tx = Textos::de(this);
  const Json eu = resultado::mapa(r, "eu");
  const int ganho = resultado::contagem(r, "maestria_pontos", 0);
  // The total is optional while the gain falls back to 0, and the layout below depends on that
  // difference.
  const std::optional<int> total = inteiro(r, "maestria_total", 0, INT_MAX);
  _corGanho = corRgba(ganho >= 1 ? verde : textoApagado);
  // With a total of 340 and a gain of 12 the line reads "340  (+12)"; without a total it is just
  // "+12". A gain of 0 is still shown as +0, in the muted colour.
  const QString parteGanho = total ? QStringLiteral("  (+") + QString::number(ganho) + u')' : u'+' + QString::number(ganho);
  // This string repeats what the two labels below show together, for `textoLinha`. A change to
  // either label's text has to be made here as well.
  _linha = (total ? tx.n(*total) : QString()) + parteGanho;
  setToolTip(tx.t(QStringLiteral("fm_maestria_ajuda")));

  auto* painel = new QWidget;
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  auto* pv = new PainelVorane(painel, {.recuo = {8, 4, 10, 4}, .chanfro = 8});
  l->addWidget(pv);
  auto* lp = new QHBoxLayout(painel);
  lp->setContentsMargins(0, 0, 0, 0);
  lp->setSpacing(8);
  lp->addWidget(new IconeHeroi({.heroi = texto(eu, "heroi"), .tamanho = 30, .lingua = tx.idioma()}));
  auto* coluna = new QVBoxLayout;
  coluna->setSpacing(0);
  auto* rotulo = new TextoVorane(tx.t(QStringLiteral("fm_maestria")).toUpper(),
                                 tema::tituloEstilo(11.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  rotulo->definirMaxLinhas(1);
  coluna->addWidget(rotulo);
  auto* linha = new QHBoxLayout;
  linha->setSpacing(0);
  if (total) linha->addWidget(new TextoVorane(tx.n(*total), tema::tituloEstilo(15)));
  auto* g = new TextoVorane(parteGanho, tema::tituloEstilo(15, {.cor = _corGanho}));
  g->setObjectName(QStringLiteral("maestria-ganho"));
  linha->addWidget(g);
  linha->addStretch(1);
  coluna->addLayout(linha);
  lp->addLayout(coluna);
}

// ---- _Recompensas ----

double _Recompensas::larguraRetrato(double largura) { return std::clamp(largura * 0.21, 110.0, 180.0); }

_Recompensas::_Recompensas(Json r, Jogo& jogo, QWidget* pai) : QWidget(pai), _resultado(std::move(r)) {
  setObjectName(QStringLiteral("recompensas"));
  const Textos tx = Textos::de(this);
  const Json eu = resultado::mapa(_resultado, "eu");
  const QString heroi = texto(eu, "heroi", QStringLiteral("aegis"));
  // The skin id is filtered by `idPlano`, so a missing or oddly written one becomes "no skin" and
  // the hero's portrait is shown without it.
  const std::optional<QString> skin = idPlano(texto(eu, "skin"));
  _nomeHeroi = nomeDoHeroi(tx, heroi);

  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(8);

  // Hero portrait with the name strip along its foot.
  auto* retrato = new QWidget;
  auto* foto = new RetratoHeroi({.heroi = heroi, .skin = skin, .lingua = tx.idioma()});
  auto* recorte = new RecorteChanfro(0.08, foto, retrato);
  auto* faixa = new QWidget(retrato);
  faixa->setObjectName(QStringLiteral("retrato-faixa"));
  faixa->setAutoFillBackground(true);
  QPalette pal = faixa->palette();
  pal.setColor(QPalette::Window, tema::comOpacidade(QColor::fromRgba(tema::cores::fundo), 0.85));
  faixa->setPalette(pal);
  auto* lf = new QVBoxLayout(faixa);
  lf->setContentsMargins(4, 6, 4, 6);
  auto* nome = new TextoVorane(_nomeHeroi, tema::tituloEstilo(18, {.cor = QColor::fromRgba(tema::cores::ouro)}));
  nome->definirAlinhamento(Qt::AlignHCenter);
  nome->definirMaxLinhas(1);
  lf->addWidget(nome);
  _retrato = retrato;
  l->addWidget(retrato);
  // The retrato's children follow its size in `resizeEvent`.
  retrato->setProperty("recorte", QVariant::fromValue<QObject*>(recorte));
  // The portrait has no layout of its own, so its two children are kept as properties and placed
  // by hand. They are stored as `QObject*`, and `resizeEvent` must read them back with that same
  // type before casting to a widget.
  retrato->setProperty("faixa", QVariant::fromValue<QObject*>(faixa));

  // The rewards panel.
  auto* painel = new QWidget;
  auto* lp = new QVBoxLayout(painel);
  lp->setContentsMargins(0, 0, 6, 0);
  lp->setSpacing(0);
  lp->addWidget(new TituloSecao(tx.t(QStringLiteral("recompensas"))));
  const std::vector<Json> lista = resultado::mapas(_resultado, "recompensas");
  if (lista.empty()) {
    // One notice stands in for an empty list, and the first match wins: `jogo_limpo`, then
    // `refeita`, then `abandonou`, then the text about the mode. For `jogo_limpo` the key merely
    // has to be present, whereas the next two are tested by value.
    const bool jogoLimpo = _resultado.is_object() && _resultado.contains("jogo_limpo");
    const char* chave = jogoLimpo ? "jl_reiniciada_aviso"
                        : verdadeiro(_resultado, "refeita")   ? "fm_refeita_x"
                        : verdadeiro(_resultado, "abandonou") ? "sem_recompensa_abandono"
                                                              : "sem_recompensa_modo";
    _aviso = tx.t(QString::fromLatin1(chave));
    auto* aviso = new TextoVorane(_aviso, tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
    aviso->setObjectName(QStringLiteral("recompensas-aviso"));
    lp->addWidget(aviso);
  } else {
    auto* fluxo = new FluxoLinhas({.espaco = 10, .largura = 300}, this);
    for (const Json& item : lista) {
      auto* w = new _RecompensaAnimada(item, fluxo);
      _recompensas.push_back(w);
      fluxo->adicionar(w);
    }
    lp->addWidget(fluxo);
  }
  if (verdadeiro(_resultado, "subiu_nivel")) {
    lp->addSpacing(10);
    // The level comes from `jogo`, not from the result document, so banner and label show the
    // level `jogo` holds while the tab is being built. They are not updated later.
    const QString n = QString::number(jogo.nivel());
    auto* dentro = new QWidget;
    auto* ld = new QHBoxLayout(dentro);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->setSpacing(8);
    ld->addWidget(icones::iconeDe(Gx::passe, QColor::fromRgba(tema::cores::ouro), 24));
    ld->addWidget(new TextoVorane(tx.t(QStringLiteral("fm_nivel_alcancado"), {{QStringLiteral("n"), n}}),
                                  tema::tituloEstilo(19, {.cor = QColor::fromRgba(tema::cores::ouro)})),
                  1);
    auto* pv = new PainelVorane(dentro, {.borda = QColor::fromRgba(tema::cores::ouro)});
    auto* brilho = new FaixaBrilho(pv);
    brilho->setObjectName(QStringLiteral("nivel-banner"));
    const QString rotulo = tx.t(QStringLiteral("subiu_nivel_x"), {{QStringLiteral("n"), n}});
    brilho->setToolTip(rotulo);
    brilho->setAccessibleName(rotulo);
    _banner = brilho;
    lp->addWidget(brilho);
  }
  lp->addSpacing(8);
  lp->addWidget(new TextoVorane(tx.t(QStringLiteral("nivel")) + u' ' + QString::number(jogo.nivel()),
                                tema::corpoEstilo(12, {.cor = QColor::fromRgba(tema::cores::textoApagado)})));
  // Experience: [current, next] of the profile.
  double atual = 0, proximo = 1;
  if (const Json perfil = jogo.perfil(); perfil.is_object())
    if (const auto it = perfil.find("xp"); it != perfil.end() && it->is_array()) {
      // Reads one entry of the pair and gives 0 when it is missing, not a number or not finite, so
      // a damaged pair cannot put NaN into the bar.
      const auto num = [&](size_t i) {
        return i < it->size() && (*it)[i].is_number() && std::isfinite((*it)[i].get<double>()) ? (*it)[i].get<double>() : 0.0;
      };
      atual = num(0);
      proximo = num(1);
    }
  // A pair of 30 and 120 fills a quarter of the bar, and 150 of 120 is held at 1. A next value of
  // 0 gives an empty bar instead of a division by zero; without a pair the defaults 0 and 1 also
  // give 0.
  _alvoXp = proximo == 0 ? 0 : std::clamp(atual / proximo, 0.0, 1.0);
  _barra = new BarraProgresso({.valor = 0, .cor = QColor::fromRgba(tema::cores::ouro), .fundo = QColor::fromRgba(tema::cores::campo), .altura = 8});
  _barra->setObjectName(QStringLiteral("barra-xp"));
  lp->addWidget(_barra);
  const bool parado = animacoes::desligadas();
  _animXp.setStartValue(parado ? _alvoXp : 0.0);
  _animXp.setEndValue(_alvoXp);
  _animXp.setDuration(parado ? 0 : 700);
  _animXp.setEasingCurve(QEasingCurve::OutCubic);
  // The handler writes to `_barra`, so the bar has to be created before the animation starts. With
  // motion off the animation is not started and the target is set directly.
  connect(&_animXp, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { _barra->definirValor(v.toDouble()); });
  if (parado) _barra->definirValor(_alvoXp);
  else _animXp.start();

  if (const int pontos = resultado::contagem(_resultado, "maestria_pontos", 0); pontos > 0) {
    lp->addSpacing(6);
    _textoMaestria = tx.t(QStringLiteral("maestria_ganha"), {{QStringLiteral("n"), QString::number(pontos)}});
    lp->addWidget(new TextoVorane(_textoMaestria, tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(tema::cores::acento)})));
  }
  // The chip needs a non-empty array and uses nothing but its length: three entries show as 3,
  // whatever they contain.
  if (const auto it = _resultado.find("missoes_feitas"); _resultado.is_object() && it != _resultado.end() && it->is_array() && !it->empty()) {
    lp->addSpacing(6);
    const QString n = QString::number(it->size());
    auto* dentro = new QWidget;
    auto* ld = new QHBoxLayout(dentro);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->setSpacing(6);
    ld->addWidget(icones::iconeDe(Gx::check, corRgba(verde), 16));
    ld->addWidget(new TextoVorane(tx.t(QStringLiteral("missoes")) + QStringLiteral(" · ") + n, tema::corpoEstilo(12, {.cor = corRgba(verde)})));
    auto* chip = new PainelVorane(dentro, {.recuo = {8, 4, 8, 4}, .cor = QColor::fromRgba(tema::cores::fundo),
                                           .borda = tema::comOpacidade(corRgba(verde), 0.5), .chanfro = 6});
    chip->setObjectName(QStringLiteral("missoes-chip"));
    const QString rotulo = tx.t(QStringLiteral("missoes_feitas_x"), {{QStringLiteral("n"), n}});
    chip->setToolTip(rotulo);
    chip->setAccessibleName(rotulo);
    _missoes = chip;
    lp->addWidget(chip, 0, Qt::AlignLeft);
  }
  lp->addStretch(1);
  l->addWidget(rolagemRecompensas(painel), 1);

  const Json antes = resultado::mapa(_resultado, "liga_antes");
  const Json depois = resultado::mapa(_resultado, "liga_depois");
  // Both keys are checked in the raw document, so the panel appears only when each of them really
  // holds an object. Otherwise `_liga` stays null, which `resizeEvent` has to allow for.
  const bool ambas = _resultado.is_object() && _resultado.contains("liga_antes") && _resultado["liga_antes"].is_object() &&
                     _resultado.contains("liga_depois") && _resultado["liga_depois"].is_object();
  if (ambas) {
    l->addSpacing(2);
    _liga = new _LigaAnimada(antes, depois, inteiro(_resultado, "estrela_delta", 0), this);
    l->addWidget(_liga);
  }
}

void _Recompensas::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The outer columns get fixed widths and the scroll area, the one item with stretch, takes the
  // rest. At 800 px the portrait gets 168 and the league panel 176, which stays between 140 and
  // 180.
  const int w = qRound(larguraRetrato(width()));
  _retrato->setFixedWidth(w);
  if (_liga) _liga->setFixedWidth(qRound(std::clamp(width() * 0.22, 140.0, 180.0)));
  // The portrait fills its column; the strip runs along its foot.
  if (auto* recorte = qobject_cast<QWidget*>(_retrato->property("recorte").value<QObject*>())) recorte->setGeometry(0, 0, w, height());
  if (auto* faixa = qobject_cast<QWidget*>(_retrato->property("faixa").value<QObject*>())) {
    // The strip is at least 36 px high and grows with its text. It is placed from the bottom up,
    // then raised so that the portrait, which covers the same area, does not hide it.
    const int h = std::max(36, faixa->sizeHint().height());
    faixa->setGeometry(0, height() - h, w, h);
    faixa->raise();
  }
}
