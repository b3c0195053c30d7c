/*
 * Asks the player to accept or refuse a found match, in a dialog that the queue closes and the
 * user cannot dismiss. mostrarAceitarPartida pushes the popup and waits for it to go; meanwhile
 * the panel mirrors the Fila, redrawn by its mudou signal and by a timer. The buttons only call
 * Fila::aceitar, and the outcome comes back through the queue: once its state is no longer
 * aceitar, _filaMudou takes the route away, which lets the waiting function finish. One shared
 * flag keeps a second dialog from opening.
 */
#include "src/widgets/aceitar_partida.hpp"
#include "src/widgets/cenario_menu.hpp"

#include "dados/arenas.hpp"
#include "src/arte/arte.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/fila.hpp"
#include "src/servicos/som.hpp"
#include "src/widgets/circulo_modo.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QAccessible>
#include <QGridLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <exception>

namespace {

using tema::cores::verde;

// Set before the popup is pushed and cleared in two places: after the push has ended and in the
// panel's destructor. It is a plain bool without locking, so it belongs to the GUI thread.
bool abertoAgora = false;

std::string emUtf8(const QString& s) { return s.toStdString(); }

// One square of a player who must answer: bevelled corners, filled green once accepted.
class Quadrado final : public QWidget {
public:
  explicit Quadrado(QWidget* pai = nullptr) : QWidget(pai) { setFixedSize(16, 16); }
  void definir(bool cheio) {
    // atualizar calls this on every tick, so an unchanged value must not cause a repaint.
    if (cheio == _cheio) return;
    _cheio = cheio;
    update();
  }
  bool cheio() const { return _cheio; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel is taken off each side so that the 1 px outline lies on pixel centres: in the
    // 16 px square the shape runs from 0.5 to 15.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double k = 3;
    QPainterPath forma;
    // Eight points, with 3 px cut off each corner: the top edge runs from 3.5 to 12.5.
    forma.moveTo(r.left() + k, r.top());
    forma.lineTo(r.right() - k, r.top());
    forma.lineTo(r.right(), r.top() + k);
    forma.lineTo(r.right(), r.bottom() - k);
    forma.lineTo(r.right() - k, r.bottom());
    forma.lineTo(r.left() + k, r.bottom());
    forma.lineTo(r.left(), r.bottom() - k);
    forma.lineTo(r.left(), r.top() + k);
    forma.closeSubpath();
    p.setBrush(_cheio ? QColor::fromRgba(verde) : QColor::fromRgba(tema::cores::campo));
    p.setPen(QPen(_cheio ? QColor::fromRgba(verde) : QColor::fromRgba(tema::cores::borda), 1));
    p.drawPath(forma);
  }

private:
  bool _cheio = false;
};

// The dialog's content: the scenery of the queued mode's arena with the body in front, in the
// language of the navigator that hosts it.
QWidget* conteudoDialogo(Fila& fila, const QLocale& local) {
  auto* fundo = new QWidget;
  // Set before the panel is created, because its constructor already looks up texts through the
  // widgets above it.
  fundo->setLocale(local);
  auto* grade = new QGridLayout(fundo);
  grade->setContentsMargins(0, 0, 0, 0);
  const ModoDef& modo = arenas::modoPorId(emUtf8(fila.modo));
  // The scenery and the scroll area share cell (0, 0). The one added later lies on top, so the
  // order of the two addWidget calls matters. The arena name is passed with its length and need
  // not end in a zero byte.
  grade->addWidget(new CenarioMenu({.arte = Arte::arena(QString::fromUtf8(modo.arena.data(), static_cast<qsizetype>(modo.arena.size()))),
                                    .profundidade = 0.45,
                                    .animar = true}),
                   0, 0);
  auto* rolagem = new QScrollArea(fundo);
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setWidgetResizable(true);
  rolagem->setStyleSheet(QStringLiteral("background: transparent;"));
  // Neither the viewport nor its content fills its background, otherwise the scenery behind would
  // be hidden.
  rolagem->viewport()->setAutoFillBackground(false);
  auto* centro = new QWidget(rolagem);
  centro->setAutoFillBackground(false);
  auto* cl = new QVBoxLayout(centro);
  cl->setContentsMargins(16, 16, 16, 16);
  cl->addStretch(1);
  auto* painel = new PainelAceitarPartida(fila, centro);
  // On wide windows the card stops at 480 px and the stretches on both sides take the rest; on
  // narrow ones it shrinks with the row.
  painel->setMaximumWidth(480);
  // Centred by a row rather than by alignment: the row asks the panel's height for the width it
  // really gets, so a footnote that wraps makes the card taller instead of squeezing it.
  auto* linha = new QHBoxLayout;
  linha->setContentsMargins(0, 0, 0, 0);
  linha->addStretch(1);
  linha->addWidget(painel);
  linha->addStretch(1);
  cl->addLayout(linha);
  cl->addStretch(1);
  rolagem->setWidget(centro);
  grade->addWidget(rolagem, 0, 0);
  return fundo;
}

}  // namespace

bool aceitar_partida::dialogoAberto() { return abertoAgora; }

QCoro::Task<> aceitar_partida::mostrarAceitarPartida(QWidget* contexto, Fila& fila) {
  // Returns at once when a dialog is already open, when the queue is not waiting for an answer, or
  // when contexto is null or has no navigator.
  if (abertoAgora || fila.estado != EstadoFila::aceitar) co_return;
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav) co_return;
  // Must be set before the first wait, so that a second call arriving meanwhile stops at the check
  // above.
  abertoAgora = true;
  Som::achou();
  // Both the calling widget and the queue can disappear while the dialog is open, so they are
  // followed through QPointers and tested before the toast.
  const QPointer<QWidget> chamador(contexto);
  const QPointer<Fila> vivaFila(&fila);
  Transicao transicao = Transicao::nenhuma();
  // There is no transition by default; a fade of 180 ms each way is used only when the scenery
  // helper allows animation.
  if (cenario_menu::animarTransicaoCenario(contexto)) {
    transicao.entrada = std::chrono::milliseconds{180};
    transicao.saida = std::chrono::milliseconds{180};
    transicao.esmaecer = true;
  }
  QWidget* conteudo = conteudoDialogo(fila, nav->locale());
  // The popup covers the whole window over a black barrier of about 70 percent (178 of 255), and a
  // click outside does not dismiss it.
  std::unique_ptr<Rota> rota = std::make_unique<RotaPopup>(conteudo, OpcoesPopup{.nome = QStringLiteral("aceitar_partida"),
                                                                .barreira = tema::cor(tema::cores::preto, 178 / 255.0),
                                                                .dispensavel = false,
                                                                .transicao = transicao,
                                                                .posicionar = posicoes::cheia()});
  // Back (Escape) never closes the dialog; only the queue leaving its accept state does.
  rota->aoPedirFechar(conteudo, [] { return false; });
  // The exception is kept and thrown again only after the flag is cleared; otherwise one failed
  // push would block every later dialog.
  std::exception_ptr falha;
  try {
    co_await nav->empurrar(std::move(rota));
  } catch (...) {
    falha = std::current_exception();
  }
  abertoAgora = false;
  if (falha) std::rethrow_exception(falha);
  if (!chamador || !vivaFila) co_return;
  // When the queue has gone back to searching with its return-to-top mark set, the player is told.
  // The mark is cleared here so that the message shows only once.
  if (vivaFila->voltouAoTopo && vivaFila->estado == EstadoFila::procurando) {
    vivaFila->voltouAoTopo = false;
    componentes::toast(chamador, Textos::de(chamador.data()).t(QStringLiteral("aceitar_voltou_topo")));
  }
}

// ---- Ring ----

AnelContagem::AnelContagem(QWidget* pai) : QWidget(pai) {
  setFixedSize(104, 104);
  // The ring is decoration, so mouse events pass through it to whatever lies below.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AnelContagem::definir(double fracao, QColor cor) {
  fracao = std::clamp(fracao, 0.0, 1.0);
  // The panel calls this on each refresh; an identical fraction and colour must not cost a
  // repaint.
  if (fracao == _fracao && cor == _cor) return;
  _fracao = fracao;
  _cor = std::move(cor);
  update();
}

void AnelContagem::paintEvent(QPaintEvent*) {
  ++_pinturas;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = std::min(width(), height());
  // At the fixed size of 104 the radius is 52 - 6 = 46. The 8 px pen reaches 4 px further, to 50,
  // which leaves 2 px free at the edge.
  const double r = w / 2 - 6;
  const QPointF c(width() / 2.0, height() / 2.0);
  p.setPen(Qt::NoPen);
  p.setBrush(tema::cor(tema::cores::marinho));
  p.drawEllipse(c, r, r);
  QColor fundo = QColor::fromRgba(tema::cores::borda);
  fundo.setAlphaF(0.6);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(fundo, 8));
  p.drawEllipse(c, r, r);
  // At zero only the faint track remains. A fraction of 0.25 gives a span of -1440 sixteenths, a
  // quarter turn clockwise from the top.
  if (_fracao > 0) {
    p.setPen(QPen(_cor, 8, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are counter-clockwise in 1/16 degree: start at the top, run clockwise.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90 * 16, -static_cast<int>(std::lround(_fracao * 360 * 16)));
  }
}

// ---- Body ----

PainelAceitarPartida::PainelAceitarPartida(Fila& fila, QWidget* pai) : QWidget(pai), _fila(fila) {
  // The panel keeps a reference to the queue, so fila must outlive it. The constructor builds the
  // fixed parts and leaves texts that depend on the state empty until atualizar fills them.
  setObjectName(QStringLiteral("aceitar-partida"));
  const Textos tx = Textos::de(this);
  auto* corpo = new QWidget;
  auto* v = new QVBoxLayout(corpo);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(10);
  _titulo = new TextoVorane(tx.t(QStringLiteral("partida_encontrada")).toUpper(),
                            tema::tituloEstilo(28, {.cor = QColor::fromRgba(tema::cores::ouro), .espaco = 3}));
  _titulo->definirAlinhamento(Qt::AlignCenter);
  v->addWidget(_titulo);
  _modo = new TextoVorane(circulo_modo::nomeNoCirculo(tx, fila.modo),
                          tema::corpoEstilo(14, {.cor = QColor::fromRgba(tema::cores::textoApagado), .peso = 700}));
  _modo->definirAlinhamento(Qt::AlignCenter);
  v->addWidget(_modo);

  _anel = new AnelContagem;
  // The seconds and the check mark share one cell in the middle of the ring; atualizar shows one
  // of them at a time.
  auto* anelGrade = new QGridLayout(_anel);
  anelGrade->setContentsMargins(0, 0, 0, 0);
  _segundos = new TextoVorane({}, tema::tituloEstilo(40));
  _segundos->definirAlinhamento(Qt::AlignCenter);
  _check = new IconeVorane({.glifo = Gx::check, .tamanho = 44, .cor = QColor::fromRgba(verde)});
  anelGrade->addWidget(_segundos, 0, 0, Qt::AlignCenter);
  anelGrade->addWidget(_check, 0, 0, Qt::AlignCenter);
  v->addWidget(_anel, 0, Qt::AlignHCenter);

  _linhaQuadrados = new QWidget;
  auto* lq = new QHBoxLayout(_linhaQuadrados);
  lq->setContentsMargins(0, 0, 0, 0);
  lq->setSpacing(6);
  v->addWidget(_linhaQuadrados, 0, Qt::AlignHCenter);

  _aguardando = new TextoVorane({}, tema::corpoEstilo(14, {.peso = 700}));
  _aguardando->definirAlinhamento(Qt::AlignCenter);
  v->addWidget(_aguardando);

  _botoes = new QWidget;
  auto* lb = new QHBoxLayout(_botoes);
  lb->setContentsMargins(0, 0, 0, 0);
  lb->setSpacing(10);
  _recusar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("recusar_partida_btn")), .estilo = EstiloBotao::secundario, .larguraTotal = true});
  _recusar->setObjectName(QStringLiteral("recusar_partida"));
  _aceitar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("aceitar_partida_btn")), .estilo = EstiloBotao::ouro, .larguraTotal = true});
  _aceitar->setObjectName(QStringLiteral("aceitar_partida"));
  // The stretches of 1 and 2 make the accept button about twice as wide as the refuse button.
  lb->addWidget(_recusar, 1);
  lb->addWidget(_aceitar, 2);
  v->addWidget(_botoes);

  _aviso = new TextoVorane({}, tema::corpoEstilo(12));
  _aviso->definirAlinhamento(Qt::AlignCenter);
  v->addWidget(_aviso);

  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new PainelVorane(corpo, {.recuo = {22, 20, 22, 18},
                                        .cor = QColor::fromRgba(tema::cores::superficie),
                                        .borda = QColor::fromRgba(tema::cores::ouro),
                                        .chanfro = 12,
                                        .opacidade = 0.97}));

  // Two triggers: the signal reports changes in the queue, and the timer moves the countdown five
  // times a second even when the queue reports nothing. The direct call at the end fills the panel
  // before its first tick.
  connect(&_fila, &Fila::mudou, this, &PainelAceitarPartida::_filaMudou);
  connect(&_timer, &QTimer::timeout, this, &PainelAceitarPartida::atualizar);
  _timer.start(200);
  atualizar();
}

void PainelAceitarPartida::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The locale can change before the constructor has created the labels, hence the test of
  // _titulo.
  if (e->type() != QEvent::LocaleChange || !_titulo) return;
  const Textos tx = Textos::de(this);
  _titulo->definirTexto(tx.t(QStringLiteral("partida_encontrada")).toUpper());
  _modo->definirTexto(circulo_modo::nomeNoCirculo(tx, _fila.modo));
  // Each button's current parameters are copied and only the label is replaced, so style and tap
  // handler survive the change of language.
  for (const auto& [botao, chave] : {std::pair{_recusar, "recusar_partida_btn"}, std::pair{_aceitar, "aceitar_partida_btn"}}) {
    ParamsBotao p = botao->params();
    p.rotulo = tx.t(QLatin1String(chave));
    botao->definir(std::move(p));
  }
  // The remaining texts depend on the queue's state and are rewritten here in the new language.
  atualizar();
}

PainelAceitarPartida::~PainelAceitarPartida() {
  _timer.stop();
  // Also cleared here, so that a panel destroyed before the waiting function has resumed doesn't
  // leave the dialog marked as open.
  abertoAgora = false;
}

int PainelAceitarPartida::quadrados() const {
  // isHidden() reports only the row's own hide(), not whether its window is visible, so the count
  // is already right before the dialog appears.
  if (_linhaQuadrados->isHidden()) return 0;
  return static_cast<int>(_linhaQuadrados->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
}

int PainelAceitarPartida::quadradosCheios() const {
  int n = 0;
  // The cast relies on the row having nothing but Quadrado objects as direct child widgets;
  // another kind of widget put there would break it.
  for (QWidget* w : _linhaQuadrados->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (static_cast<Quadrado*>(w)->cheio()) ++n;
  return _linhaQuadrados->isHidden() ? 0 : n;
}

void PainelAceitarPartida::_filaMudou() {
  if (_fila.estado != EstadoFila::aceitar) {
    // Closing happens once. Further signals while the route is being removed return here, and
    // atualizar stops working as well, so the card keeps its last look during the fade.
    if (_fechando) return;
    _fechando = true;
    _timer.stop();
    Rota* rota = Rota::de(this);
    Navegador* nav = rota ? rota->navegador() : nullptr;
    if (rota && nav && rota->ativa()) {
      // fechar() is used only when this dialog is the current route. If another route lies above
      // it, this one is removed by identity so that the one on top stays.
      if (rota->ehAtual()) nav->fechar();
      else nav->remover(rota);
    }
    return;
  }
  atualizar();
}

void PainelAceitarPartida::atualizar() {
  if (_fechando) return;
  const Textos tx = Textos::de(this);
  const std::optional<AceiteFila>& a = _fila.aceite;
  // Without acceptance data the fraction and the seconds are both 0: the ring is empty, the digits
  // are red and the buttons do nothing.
  const double fracao = a ? a->fracao() : 0.0;
  const int restante = a ? a->restanteS() : 0;
  const bool aceitei = a && a->euAceitei;
  // Green once the player has accepted; before that the accent colour down to 4 seconds and the
  // error colour from 3.
  const QColor cor = aceitei ? QColor::fromRgba(verde) : restante > 3 ? QColor::fromRgba(tema::cores::acento) : QColor::fromRgba(tema::cores::erro);
  _anel->definir(fracao, cor);
  _check->setVisible(aceitei);
  _segundos->setVisible(!aceitei);
  _segundos->definirTexto(QString::number(restante));
  _segundos->definirEstilo(tema::tituloEstilo(40, {.cor = restante > 3 ? QColor::fromRgba(tema::cores::textoClaro) : QColor::fromRgba(tema::cores::erro)}));

  // The squares: one per human who must answer, the first `aceitos` filled.
  if (a) {
    // The count is limited to 0 to 20 because a widget is made for each: 25 humans give 20
    // squares, a negative number gives none.
    const int humanos = std::clamp(a->humanos, 0, 20);
    // Existing squares are reused, and only the difference is removed from the end or added. Going
    // from 5 to 3 deletes the last two at once, so quadrados() is right immediately afterwards.
    auto atuais = _linhaQuadrados->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    while (static_cast<int>(atuais.size()) > humanos) {
      delete atuais.back();
      atuais.pop_back();
    }
    while (static_cast<int>(atuais.size()) < humanos) {
      auto* q = new Quadrado(_linhaQuadrados);
      _linhaQuadrados->layout()->addWidget(q);
      atuais.push_back(q);
    }
    // With 2 accepted of 5, squares 0 and 1 are filled. An accepted count above the number of
    // squares simply fills them all.
    for (int i = 0; i < humanos; ++i) static_cast<Quadrado*>(atuais[i])->definir(i < a->aceitos);
    _linhaQuadrados->show();
  } else {
    _linhaQuadrados->hide();
  }

  _aguardando->setVisible(aceitei);
  _botoes->setVisible(!aceitei);
  // aceitei is true only when a holds a value, so reading a here is valid. The text shows the
  // counts as received, without the limit of 20.
  if (aceitei)
    _aguardando->definirTexto(tx.t(QStringLiteral("aceitar_aguardando"),
                                   {{QStringLiteral("a"), QString::number(a->aceitos)}, {QStringLiteral("b"), QString::number(a->humanos)}}));
  // The buttons respond only while no answer is under way and time is left; otherwise they get an
  // empty handler.
  const bool ativos = !_fila.respondendoAceite() && fracao > 0;
  // The handlers capture the queue and not the panel, because the answer may close this panel
  // while the task is still running.
  Fila* f = &_fila;
  ParamsBotao pr = _recusar->params();
  pr.aoTocar = ativos ? std::function<void()>([f] { [[maybe_unused]] auto t = f->aceitar(false); }) : std::function<void()>();
  _recusar->definir(pr);
  ParamsBotao pa = _aceitar->params();
  pa.aoTocar = ativos ? std::function<void()>([f] { [[maybe_unused]] auto t = f->aceitar(true); }) : std::function<void()>();
  _aceitar->definir(pa);

  // A failed answer replaces the usual note about refusing, and the note returns as soon as the
  // queue holds no error.
  if (_fila.erroAceite) {
    _aviso->definirTexto(tx.erro(*_fila.erroAceite));
    _aviso->definirEstilo(tema::corpoEstilo(12, {.cor = QColor::fromRgba(tema::cores::erro)}));
  } else {
    _aviso->definirTexto(tx.t(QStringLiteral("aceitar_aviso_recusa")));
    _aviso->definirEstilo(tema::corpoEstilo(12, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  }

  // The live region: its accessible name changes with the seconds left.
  const QString nome = tx.t(QStringLiteral("partida_encontrada")) + QStringLiteral(". ") +
                       tx.t(QStringLiteral("aceitar_segundos"), {{QStringLiteral("n"), QString::number(restante)}});
  // The panel refreshes five times a second but the name changes only with the whole seconds, so
  // without this test a screen reader would get the same announcement again and again.
  if (accessibleName() != nome) {
    setAccessibleName(nome);
    QAccessibleEvent evento(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&evento);
  }
}
