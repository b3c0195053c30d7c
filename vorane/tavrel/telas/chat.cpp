/*
 * Runs the assistant's panel from its opening over the app until it has slid out. abrir
 * photographs the app, pushes a TavrelChat as a route and keeps _aberto set until that route is
 * destroyed. Sending, filing, attaching and listing go through _executar, which lets one operation
 * run at a time, shows its failure and clears the busy flags. Operations change the fields and
 * _atualizar rebuilds the visible widgets from them. After a wait, a result is stored only if the
 * panel still exists and _conferir passes; a changed account leads to _bloquear, which empties and
 * locks the panel.
 */
#include "tavrel/telas/chat.hpp"

#include "tavrel/telas/captura.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tavrel.hpp"
#include "ui/kit/tema.hpp"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace {

QColor c(QRgb argb, double opacidade = 1.0) { return tema::cor(argb, opacidade); }

constexpr int maximoCampo = 6000;

// Primary container (the player's bubbles) and the highest surface container (Tavrel's).
using tema::cores::acentoEscuro;
using tema::cores::painelEscuro;

// The error codes shown by their own text; every other failure shows "erro".
bool codigoProprio(const QString& codigo) {
  return codigo == QLatin1String("conta_alterada") || codigo == QLatin1String("entrar") || codigo == QLatin1String("anexo_invalido") ||
         codigo == QLatin1String("video_invalido");
}

// A guard of one request's own, valid while the opening's guard exists and is valid. A request
// still in flight when the panel has closed (and the opening's guard is gone) then fails its
// account check instead of reading a guard that no longer exists.
std::unique_ptr<TavrelSessao> guardaDoPedido(TavrelSessao* real) {
  QPointer<TavrelSessao> ref(real);
  // With a null real the check answers false, so the new guard is invalid from its construction
  // and the request is refused by its account check.
  auto guarda = std::make_unique<TavrelSessao>([ref] { return ref && ref->valida(); });
  if (real) {
    guarda->seguir(real, &NotificadorBase::mudou);
    // The end of the opening's guard triggers a check too; by then ref is null, so this guard
    // turns invalid even if the other one never announced a change.
    guarda->seguir(real, &QObject::destroyed);
  }
  return guarda;
}

void anunciar(QWidget* w) {
  QAccessibleEvent evento(w, QAccessible::Alert);
  QAccessible::updateAccessibility(&evento);
}

TextoVorane* rotulo(const QString& t, const tema::EstiloTexto& estilo, const char* nome = nullptr) {
  auto* w = new TextoVorane(t, estilo);
  if (nome) w->setObjectName(QString::fromLatin1(nome));
  return w;
}

// The persona's round picture: the packaged avatar, or a painted "T" medallion without it.
class Avatar final : public QWidget {
public:
  explicit Avatar(double raio) : _raio(raio) {
    setObjectName(QStringLiteral("tavrel:avatar"));
    // The widget is a square of twice the radius: 19 gives 38 x 38.
    setFixedSize(static_cast<int>(2 * raio), static_cast<int>(2 * raio));
    // A failed load leaves the image null, and paintEvent then draws the medallion instead.
    _imagem.load(tema::arquivoAsset(QString::fromLatin1(TavrelRelatos::avatar)));
  }
  bool temImagem() const { return !_imagem.isNull(); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r(rect());
    QPainterPath circulo;
    circulo.addEllipse(r);
    if (!_imagem.isNull()) {
      p.setClipPath(circulo);
      p.drawImage(r, _imagem);
      return;
    }
    p.fillPath(circulo, c(tema::cores::acentoEscuro));
    p.setPen(QPen(c(tema::cores::acento), 1.5));
    // Half of the 1.5 pen lies outside the path, so the circle is drawn 0.75 inwards to keep the
    // stroke inside the widget.
    p.drawEllipse(r.adjusted(0.75, 0.75, -0.75, -0.75));
    tema::desenharTexto(p, r, tema::tituloEstilo(_raio, {.cor = c(tema::cores::textoClaro), .espaco = 0}), QStringLiteral("T"),
                        Qt::AlignCenter, 1);
  }

private:
  double _raio;
  QImage _imagem;
};

// A message bubble.
class Bolha final : public QWidget {
public:
  Bolha(const QString& conteudo, bool jogador) : _jogador(jogador) {
    setObjectName(jogador ? QStringLiteral("tavrel:bolha-jogador") : QStringLiteral("tavrel:bolha-tavrel"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(12, 8, 12, 8);
    l->addWidget(rotulo(conteudo, tema::corpoEstilo(13.5, {.cor = c(tema::cores::textoClaro)})));
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(forma, c(_jogador ? acentoEscuro : painelEscuro));
  }

private:
  bool _jogador;
};

// A card of the dialogue or of my reports: a plate with a border.
class Cartao final : public QWidget {
public:
  explicit Cartao(const char* nome = nullptr) {
    if (nome) setObjectName(QString::fromLatin1(nome));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(12, 10, 12, 10);
    _layout->setSpacing(6);
  }
  QVBoxLayout* coluna() const { return _layout; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    // The border is 1 wide and centred on the path; moving it in by half of that keeps the line
    // from being cut at the widget's edge.
    forma.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(forma, c(painelEscuro, 0.7));
    p.setPen(QPen(c(tema::cores::borda), 1));
    p.drawPath(forma);
  }

private:
  QVBoxLayout* _layout;
};

// Shows the rebuilt widgets of a layout at once: a widget added to a panel already on screen
// would otherwise stay hidden until the event loop's next pass, and the panel would briefly lack
// its link, error line or attachment rows (for taps, keyboard focus and accessibility alike).
void mostrarItens(QLayout* layout) {
  for (int i = 0; i < layout->count(); ++i)
    if (QWidget* w = layout->itemAt(i)->widget(); w && w->isHidden()) w->show();
}

}  // namespace

// ---- Opening ----

// The coroutines of this file empty their by-value parameters into locals before their first
// wait and await only tasks built beforehand as named values: this compiler destroys the
// parameters and the temporaries of an awaited call expression twice when the awaited task ends
// in an exception. Whatever runs after a wait reaches the panel through a QPointer, and the
// opening's guard only through guards of its own, as the panel may be gone by then.

QCoro::Task<> TavrelRelatos::abrir(QWidget* contexto, TavrelAmbiente ambiente_, Anexar anexar_, TavrelApi api_, bool historico,
                                   TavrelSessao& sessao, Texto texto_) {
  TavrelAmbiente ambiente = std::move(ambiente_);
  Anexar anexar = std::move(anexar_);
  TavrelApi api = std::move(api_);
  Texto texto = std::move(texto_);
  // 1, 2. One panel at a time; never on an invalid guard.
  if (_aberto) co_return;
  if (!sessao.valida()) throw TavrelFalha(QStringLiteral("conta_alterada"));
  _aberto = true;
  // Clears the flag on every way out, exceptions included. It is declared after the test above, so
  // a refused second call returns without clearing the flag of the panel that is open.
  struct Fim {
    ~Fim() { TavrelRelatos::_aberto = false; }
  } fim;
  QPointer<QWidget> tela(contexto);

  // 3. The screenshot before the panel is on screen.
  std::optional<QImage> captura = TavrelCaptura::capturar();
  // 4, 5. Nothing more when the screen went away or the session changed meanwhile.
  if (!tela) co_return;
  if (!sessao.valida()) throw TavrelFalha(QStringLiteral("conta_alterada"));
  Navegador* nav = Navegador::raiz(tela);
  if (!nav) co_return;

  // 6. The panel at the right edge, sliding in from one full width to the right.
  const QString idioma = ambiente.idioma;
  // ambiente is moved into the panel here, which is why the language was copied first: the
  // barrier's label below still needs it.
  auto* chat = new TavrelChat(historico, std::move(api), std::move(ambiente), std::move(anexar), std::move(captura), std::move(texto));
  // Moving from an optional leaves it holding a moved-from image; the reset makes the panel the
  // sole holder of the screenshot in this coroutine's view.
  captura.reset();
  QPointer<TavrelChat> vivo(chat);
  Transicao deslizar;
  deslizar.entrada = std::chrono::milliseconds(transicaoMs);
  deslizar.saida = std::chrono::milliseconds(transicaoMs);
  deslizar.deslocamento = QPointF(1, 0);
  deslizar.curvaMovimento = QEasingCurve(QEasingCurve::OutCubic);
  std::unique_ptr<Rota> rota = std::make_unique<RotaPopup>(
      chat, OpcoesPopup{.nome = QStringLiteral("tavrel:painel"),
                        .barreira = tema::cor(tema::cores::preto, qRound(255 * 0.38) / 255.0),
                        .dispensavel = true,
                        .rotuloBarreira = TavrelTextos(idioma).t(QStringLiteral("fechar")),
                        .transicao = deslizar,
                        .posicionar = [](const Rota& r, const QWidget&) {
                          // A route at least larguraMinimaLateral wide gets the fixed panel width
                          // against its right edge; on a narrower one the panel takes the full
                          // width and starts at x = 0.
                          const int largura = r.width() >= larguraMinimaLateral ? larguraPainel : r.width();
                          return QRect(r.width() - largura, 0, largura, r.height());
                        }});
  QPointer<Rota> aRota(rota.get());

  // 7. Until it has closed and left; then the screenshot goes.
  QCoro::Task<std::optional<std::any>> empurrado = nav->empurrar(std::move(rota));
  std::optional<std::any> resultado = co_await std::move(empurrado);
  (void)resultado;
  // The panel may still be sliding out at this point, so the screenshot is released now rather
  // than with the widget.
  if (vivo) vivo->descartarCaptura();
  if (aRota) {
    // (A queued wait on the route itself would be dropped with it: a relay of the frame's own.)
    NotificadorBase saiu;
    // The relay is also the context object of the connection, so the lambda cannot run after this
    // frame has let go of it. Waiting for the route to be destroyed keeps _aberto set during the
    // slide out, and a new panel cannot open over the leaving one.
    QObject::connect(aRota.data(), &QObject::destroyed, &saiu, [&saiu] { emit saiu.mudou(); });
    auto saida = qCoro(&saiu, &NotificadorBase::mudou);
    co_await std::move(saida);
  }
}

// ---- The panel ----

TavrelChat::TavrelChat(bool historico, TavrelApi cliente, TavrelAmbiente ambiente, TavrelRelatos::Anexar seletor,
                       std::optional<QImage> captura, TavrelRelatos::Texto texto, QWidget* pai)
    : QWidget(pai), _historico(historico), _cliente(std::move(cliente)), _sessao(_cliente.sessao), _ambiente(std::move(ambiente)), _seletor(std::move(seletor)),
      _captura(std::move(captura)), _texto(std::move(texto)), _chave(TavrelApi::novaChave()) {
  setObjectName(QStringLiteral("tavrel:chat"));
  // Qt skips clearing the background with this attribute, so paintEvent has to fill the whole
  // rectangle, as it does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A null picture counts as no screenshot; the print button is shown by whether the optional
  // holds a value.
  if (_captura && _captura->isNull()) _captura.reset();
  // The greeting is an ordinary first message, so it is also in the list handed to conversar and
  // criar.
  _mensagens.push_back(Json{{"role", "assistant"}, {"content", tr(QStringLiteral("ola")).toStdString()}});

  auto* coluna = new QVBoxLayout(this);
  coluna->setContentsMargins(14, 12, 14, 12);
  coluna->setSpacing(8);

  // 1. Header: avatar, title, close.
  auto* cabecalho = new QHBoxLayout;
  cabecalho->setSpacing(10);
  cabecalho->addWidget(new Avatar(19));
  _titulo = rotulo(tr(QStringLiteral("titulo")), tema::tituloEstilo(16, {.cor = c(tema::cores::textoClaro)}), "tavrel:titulo");
  cabecalho->addWidget(_titulo, 1, Qt::AlignVCenter);
  auto* fechar = new AcaoIconeTavrel(tr(QStringLiteral("fechar")), [this] { _fechar(); }, Gx::fechar);
  fechar->setObjectName(QStringLiteral("tavrel:fechar"));
  cabecalho->addWidget(fechar);
  coluna->addLayout(cabecalho);

  // 2 to 4. Link, busy bar, error line.
  _topo = new QVBoxLayout;
  // This layout and _rodape start empty; _atualizar fills them and replaces their content each
  // time it runs.
  _topo->setSpacing(4);
  coluna->addLayout(_topo);

  // 5. The body.
  _rolagem = new QScrollArea;
  _rolagem->setObjectName(QStringLiteral("tavrel:corpo"));
  _rolagem->setWidgetResizable(true);
  _rolagem->setFrameShape(QFrame::NoFrame);
  _rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _rolagem->viewport()->setAutoFillBackground(false);
  _rolagem->setStyleSheet(QStringLiteral(
      "QScrollArea { background: transparent; }"
      "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
      "QScrollBar::handle:vertical { background: %1; min-height: 28px; border-radius: 3px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
                              .arg(tema::corFolha(tema::cores::borda)));
  coluna->addWidget(_rolagem, 1);

  // 6. Attachments, the ticket and the input row.
  _rodape = new QWidget;
  new QVBoxLayout(_rodape);
  _rodape->layout()->setContentsMargins(0, 0, 0, 0);
  coluna->addWidget(_rodape);

  _entrada = new QWidget;
  _entrada->setObjectName(QStringLiteral("tavrel:entrada"));
  auto* linha = new QHBoxLayout(_entrada);
  linha->setContentsMargins(0, 0, 0, 0);
  linha->setSpacing(2);
  // The three buttons of this row get empty actions here and their real ones from _atualizar,
  // according to what is allowed at that moment.
  _botaoAnexar = new AcaoIconeTavrel(tr(QStringLiteral("anexar")), {}, Gx::mais);
  _botaoAnexar->setObjectName(QStringLiteral("tavrel:anexar"));
  _botaoPrint = new AcaoIconeTavrel(tr(QStringLiteral("print")), {}, Gx::mira);
  _botaoPrint->setObjectName(QStringLiteral("tavrel:print"));
  _campo = new QPlainTextEdit;
  _campo->setObjectName(QStringLiteral("tavrel:campo"));
  _campo->setPlaceholderText(tr(QStringLiteral("campo")));
  _campo->setAccessibleName(tr(QStringLiteral("campo")));
  // Tab would otherwise be typed into the text and keep keyboard users inside the field.
  _campo->setTabChangesFocus(true);
  _campo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  _campo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _campo->setFont(tema::corpoEstilo(13.5).fonte);
  _campo->setFixedHeight(64);
  _campo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                                       " border-radius: 8px; padding: 2px 4px; }"
                                       "QPlainTextEdit:focus { border: 1px solid %4; }"
                                       "QPlainTextEdit:disabled { color: %5; }")
                            .arg(tema::corFolha(tema::cores::campo), tema::corFolha(tema::cores::textoClaro),
                                 tema::corFolha(tema::cores::borda), tema::corFolha(tema::cores::acento),
                                 tema::corFolha(tema::cores::textoApagado)));
  QPalette pal = _campo->palette();
  pal.setColor(QPalette::PlaceholderText, c(tema::cores::textoApagado));
  _campo->setPalette(pal);
  // Enter reaches eventFilter before the field, which lets _teclado send the message instead of
  // adding a line.
  _campo->installEventFilter(this);
  // At most 6000 characters (the text is cut there, without a counter).
  connect(_campo, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = _campo->toPlainText();
    if (t.size() <= maximoCampo) return;
    // setPlainText would emit textChanged and enter this handler again. It also puts the cursor at
    // the start, hence the move to the end below: a paste of 6500 characters keeps the first 6000
    // with the cursor after them.
    const QSignalBlocker bloqueio(_campo);
    _campo->setPlainText(t.left(maximoCampo));
    QTextCursor fim = _campo->textCursor();
    fim.movePosition(QTextCursor::End);
    _campo->setTextCursor(fim);
  });
  _botaoEnviar = new AcaoIconeTavrel(tr(QStringLiteral("enviar")), {}, Gx::avancar);
  _botaoEnviar->setObjectName(QStringLiteral("tavrel:enviar"));
  linha->addWidget(_botaoAnexar, 0, Qt::AlignBottom);
  linha->addWidget(_botaoPrint, 0, Qt::AlignBottom);
  linha->addWidget(_campo, 1);
  linha->addWidget(_botaoEnviar, 0, Qt::AlignBottom);
  coluna->addWidget(_entrada);

  // The guard's notice locks the panel at once.
  if (_sessao) {
    connect(_sessao, &NotificadorBase::mudou, this, [this] { _aoMudarConta(); });
    // A guard that disappears locks the panel as well, since _conferir treats a null _sessao as a
    // changed account.
    connect(_sessao, &QObject::destroyed, this, [this] { _aoMudarConta(); });
  }
  _atualizar();
  // Deferred to the event loop because the panel is built before its route is pushed. With this as
  // the context, the call is dropped if the panel is destroyed first.
  if (_historico) QTimer::singleShot(0, this, [this] { _listar(); });
}

TavrelChat::~TavrelChat() = default;

void TavrelChat::descartarCaptura() {
  if (!_captura) return;
  _captura.reset();
  // Rebuilds the row, which hides the print button now that there is no screenshot.
  _atualizar();
}

QString TavrelChat::tr(const QString& chave) const { return textos().t(chave); }

TavrelTextos TavrelChat::textos() const {
  // The lookup is copied into the returned value instead of reading it through this, so texts
  // handed to a review do not depend on the panel's life.
  TavrelRelatos::Texto busca = _texto;
  if (!busca) return TavrelTextos(_ambiente.idioma);
  return TavrelTextos(_ambiente.idioma, [busca](const QString& chave) -> std::optional<QString> { return busca(chave); });
}

QString TavrelChat::subtituloRelato(const TavrelRelato& r, const TavrelTextos& tx) {
  // For id 42, status "publicado", version 1.2 and answer "ok" this gives "#42 · ", the status
  // text and " 1.2", then "ok" on a second line. An empty version or answer adds nothing.
  QString s = QStringLiteral("#") + r.id + QStringLiteral(" · ") + tx.t(r.estado);
  if (!r.versao.isEmpty()) s += QLatin1Char(' ') + r.versao;
  if (!r.retorno.isEmpty()) s += QLatin1Char('\n') + r.retorno;
  return s;
}

void TavrelChat::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), c(tema::cores::superficie));
  p.fillRect(QRect(0, 0, 1, height()), c(tema::cores::borda));
}

void TavrelChat::_fechar() {
  Rota* rota = Rota::de(this);
  // A second tap during the slide out, or a tap while another route lies on top, is ignored
  // instead of closing the wrong route.
  if (!rota || !rota->ativa() || !rota->ehAtual()) return;
  if (Navegador* nav = rota->navegador()) nav->fechar();
}

// ---- Operations ----

QCoro::Task<> TavrelChat::_executar(std::function<QCoro::Task<>()> operacao_) {
  std::function<QCoro::Task<>()> operacao = std::move(operacao_);
  // 1. One at a time, only while the account holds.
  if (_ocupado) co_return;
  // A failed check has already locked and redrawn the panel, so there is nothing to report here.
  if (!_conferir()) co_return;
  QPointer<TavrelChat> vivo(this);
  // 2. Busy, no error.
  _ocupado = true;
  _erro.reset();
  _atualizar();
  // 3. The operation; its failure is shown while the panel is there.
  std::exception_ptr falha;
  try {
    // The function object stays in this frame for the whole wait, so what the closure captured
    // lives as long as the task built from it.
    QCoro::Task<> tarefa = operacao();
    co_await std::move(tarefa);
  } catch (...) {
    // The exception is only stored here. Showing it touches the panel, and whether that still
    // exists is tested after the handler.
    falha = std::current_exception();
  }
  if (!vivo) co_return;
  if (falha) _falha(falha);
  // 4. Idle again; the list goes to its end after the next frame.
  _ocupado = _digitando = _registrando = false;
  // The flags are cleared together first because _conversa sets _digitando and _filing sets
  // _registrando without clearing them; they rely on this step after success and failure alike.
  _atualizar();
  QTimer::singleShot(0, this, [this] { _rolarAoFim(); });
}

bool TavrelChat::_podeEnviar() const { return _consentiu && !_ocupado && !_congelado && !_bloqueado; }

void TavrelChat::_enviar() {
  if (!_consentiu || _congelado || _bloqueado) return;
  const QString texto = _campo->toPlainText().trimmed();
  // Empty text is accepted while the last message has no reply. After a failed send of "hello",
  // pressing send on the empty field repeats the request with the same list.
  if (texto.isEmpty() && !_semResposta) return;
  // A QCoro task starts at once and goes on after its handle is dropped, so the result is
  // deliberately not kept. A call during another operation ends at the busy test in _executar.
  [[maybe_unused]] auto t = _executar([this, texto] { return _conversa(texto); });
}

QCoro::Task<> TavrelChat::_conversa(QString texto_) {
  const QString texto = std::move(texto_);
  QPointer<TavrelChat> vivo(this);
  if (!texto.isEmpty()) {
    // On a retry the text is empty and the message is already in the list, so nothing is added and
    // it is not sent twice.
    _mensagens.push_back(Json{{"role", "user"}, {"content", texto.toStdString()}});
    _campo->clear();
  }
  _ticket.reset();
  // Stays set if the request throws, which is what makes the retry with an empty field possible.
  // The ticket above is dropped because it belonged to the conversation before this turn.
  _semResposta = true;
  _digitando = true;
  _atualizar();
  QTimer::singleShot(0, this, [this] { _rolarAoFim(); });
  // A copy of the client with a guard of its own: the request may outlive the panel.
  std::unique_ptr<TavrelSessao> guarda = guardaDoPedido(_sessao.data());
  TavrelApi cliente = _cliente;
  // The client holds a plain pointer to the guard, so both live in this frame until the answer has
  // arrived. Leaving the opening's guard here would let a late request read a destroyed object.
  cliente.sessao = guarda.get();
  std::vector<Json> mensagens = _mensagens;
  // The lists are copied because the panel, and its members with it, may be destroyed while the
  // request is in flight.
  std::vector<TavrelAnexo> anexos = _anexos;
  const QString idioma = _ambiente.idioma;
  QCoro::Task<std::pair<QString, std::optional<Json>>> turno = cliente.conversar(std::move(mensagens), std::move(anexos), idioma);
  std::pair<QString, std::optional<Json>> resposta = co_await std::move(turno);
  // vivo is tested first: _conferir is a member call and must not run on a destroyed panel. A
  // reply for a changed account is discarded.
  if (!vivo || !_conferir()) co_return;
  _mensagens.push_back(Json{{"role", "assistant"}, {"content", resposta.first.toStdString()}});
  // A reply without a ticket leaves this empty, and the register button then does not appear.
  _ticket = std::move(resposta.second);
  _semResposta = false;
}

void TavrelChat::_registrar() {
  // _congelado is not tested here, unlike in _enviar and _anexar: a failed filing leaves it set,
  // and the player must still be able to press register again.
  if (!_consentiu || _bloqueado) return;
  [[maybe_unused]] auto t = _executar([this] { return _filing(); });
}

QCoro::Task<> TavrelChat::_filing() {
  QPointer<TavrelChat> vivo(this);
  _registrando = true;
  // Set before the first wait and not cleared in this code. Messages and attachments can no longer
  // be changed, so a repeated filing carries the same content as the failed one.
  _congelado = true;
  _atualizar();
  std::unique_ptr<TavrelSessao> guarda = guardaDoPedido(_sessao.data());
  TavrelApi cliente = _cliente;
  cliente.sessao = guarda.get();
  TavrelAmbiente ambiente = _ambiente;
  std::vector<TavrelAnexo> anexos = _anexos;
  // The key was made once, in the constructor, so each attempt from this panel sends the same one.
  const QString chave = _chave;
  std::vector<Json> mensagens = _mensagens;
  Json ticket = _ticket.value_or(Json::object());
  QCoro::Task<TavrelRecibo> pedido = cliente.criar(std::move(ambiente), std::move(anexos), chave, std::move(mensagens), std::move(ticket));
  TavrelRecibo recibo = co_await std::move(pedido);
  if (!vivo || !_conferir()) co_return;
  _recibo = std::move(recibo);
  // The ticket is kept, as the receipt card uses its title when the receipt has no summary.
  _anexos.clear();
}

void TavrelChat::_anexar(bool print) {
  if (!_consentiu || _congelado || _bloqueado) return;
  if (print && !_captura) return;
  [[maybe_unused]] auto t = _executar([this, print] { return _anexo(print); });
}

QCoro::Task<> TavrelChat::_anexo(bool print_) {
  const bool print = print_;
  QPointer<TavrelChat> vivo(this);
  std::optional<TavrelAnexo> anexo;
  if (print) {
    if (!_captura || !_sessao) co_return;
    // A QImage shares its pixels, so this is cheap, and _captura stays available for another print
    // with other covers.
    QImage imagem = *_captura;
    TavrelTextos tx = textos();
    // The review follows a guard of its own: it stays valid to read however long the review
    // and its route outlive the opening's guard.
    std::unique_ptr<TavrelSessao> guarda = guardaDoPedido(_sessao.data());
    QCoro::Task<std::optional<TavrelAnexo>> revisao = revisarCaptura(this, std::move(imagem), std::move(tx), *guarda);
    anexo = co_await std::move(revisao);
  } else {
    if (!_seletor) co_return;
    TavrelRelatos::Anexar seletor = _seletor;
    QCoro::Task<std::optional<TavrelAnexo>> escolha = seletor(this);
    anexo = co_await std::move(escolha);
  }
  // No attachment means the player cancelled, which ends the operation without an error line.
  if (!anexo || !vivo || !_conferir()) co_return;
  // Thrown here, the failure goes back through _executar to _falha, which shows it under its own
  // text; the attachments already held are untouched.
  if (!TavrelAnexo::cabe(_anexos, *anexo)) throw TavrelFalha(QStringLiteral("anexo_invalido"));
  _anexos.push_back(std::move(*anexo));
}

void TavrelChat::_listar() {
  if (_bloqueado) return;
  [[maybe_unused]] auto t = _executar([this] { return _lista(); });
}

QCoro::Task<> TavrelChat::_lista() {
  QPointer<TavrelChat> vivo(this);
  // The view changes before the request, so the busy bar shows over the list. If the request
  // fails, the list view stays with the error line and the entries of an earlier load, if there
  // were some.
  _modoLista = true;
  _atualizar();
  std::unique_ptr<TavrelSessao> guarda = guardaDoPedido(_sessao.data());
  TavrelApi cliente = _cliente;
  cliente.sessao = guarda.get();
  QCoro::Task<std::vector<TavrelRelato>> pedido = cliente.meusRelatos();
  std::vector<TavrelRelato> relatos = co_await std::move(pedido);
  if (!vivo || !_conferir()) co_return;
  _relatos = std::move(relatos);
}

void TavrelChat::_remover(std::size_t indice) {
  // The index dates from the last rebuild, so it is checked against the current size before
  // erasing. Attachments also stay put during an operation and once filing has begun.
  if (_ocupado || _congelado || indice >= _anexos.size()) return;
  _anexos.erase(_anexos.begin() + static_cast<std::ptrdiff_t>(indice));
  _atualizar();
}

void TavrelChat::_aceitar(bool aceita) {
  if (_ocupado || !_conferir()) return;
  _consentiu = aceita;
  // Refusing keeps the consent card and adds the refusal text to it; the player can still accept
  // later, which clears this flag again.
  _recusou = !aceita;
  _atualizar();
}

void TavrelChat::_falha(std::exception_ptr erro) {
  QString codigo = QStringLiteral("erro");
  try {
    std::rethrow_exception(erro);
  } catch (const TavrelFalha& f) {
    // A code without a text of its own, such as "rede", falls back to "erro". Exceptions of other
    // types, ErroFormatoTavrel among them, end there too through the catch below.
    if (codigoProprio(f.codigo)) codigo = f.codigo;
  } catch (...) {
  }
  if (codigo == QLatin1String("conta_alterada")) {
    // _bloquear sets the error line itself and clears everything else, so the assignment below has
    // to be skipped.
    _bloquear();
    return;
  }
  _erro = codigo;
}

bool TavrelChat::_conferir() {
  try {
    // The opening's guard gone counts as a changed account (its pointer in the client is stale).
    if (!_sessao) throw TavrelFalha(QStringLiteral("conta_alterada"));
    // Reports a changed account by throwing; whatever it throws is treated the same way.
    _cliente.conferirConta();
    return true;
  } catch (...) {
  }
  // Besides answering, this method locks the panel. Callers that get false can simply return, as
  // the contents are gone and the screen is redrawn.
  _bloquear();
  return false;
}

void TavrelChat::_bloquear() {
  // The focused child is about to be emptied, hidden or replaced, so it gives up the keyboard
  // first.
  if (QWidget* foco = focusWidget(); foco && isAncestorOf(foco)) foco->clearFocus();
  _bloqueado = true;
  // _ocupado is left alone: an operation still running ends in _executar, which clears it there.
  _digitando = _registrando = _consentiu = _recusou = false;
  _erro = QStringLiteral("conta_alterada");
  _mensagens.clear();
  _anexos.clear();
  _campo->clear();
  _ticket.reset();
  _recibo.reset();
  _relatos.reset();
  _captura.reset();
  // The redraw comes last, after the conversation, attachments, ticket, receipt, reports and
  // screenshot are gone, so the rebuilt widgets show none of them.
  _atualizar();
}

// The answer is not needed: a failed check has already locked the panel.
void TavrelChat::_aoMudarConta() { _conferir(); }

bool TavrelChat::eventFilter(QObject* alvo, QEvent* evento) {
  if (alvo == _campo && evento->type() == QEvent::KeyPress && _teclado(static_cast<QKeyEvent*>(evento))) return true;
  return QWidget::eventFilter(alvo, evento);
}

bool TavrelChat::_teclado(QKeyEvent* tecla) {
  if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter) return false;
  // The keypad's Enter carries its own modifier; with that removed it behaves like the main key.
  const Qt::KeyboardModifiers mods = tecla->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::ShiftModifier) {
    _campo->insertPlainText(QStringLiteral("\n"));
    return true;
  }
  // Other combinations, such as Ctrl+Enter, are left to the field.
  if (mods != Qt::NoModifier) return false;
  if (_podeEnviar()) _enviar();
  // A plain Enter is consumed even when sending is not allowed, so it does not add a line to the
  // text.
  return true;
}

// ---- What it shows ----

void TavrelChat::_atualizar() {
  // The whole view is derived from the fields, so a method that changes them calls this
  // afterwards. The bar is for operations without a status text of their own, such as attaching
  // and listing; a reply or a filing shows its line in the conversation instead.
  const bool ocupadoSemTexto = _ocupado && !_digitando && !_registrando && !_bloqueado;

  // Link, busy bar and error line.
  while (QLayoutItem* item = _topo->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    // takeAt hands over the layout item but not its widget, so the two are released separately.
    // The widget waits for the event loop because its own tap may have led here.
    delete item;
  }
  // An empty function stands for a disabled control, here and for the buttons further down.
  const bool linkLigado = !_ocupado && !_bloqueado;
  LinkTavrel* link = _modoLista ? new LinkTavrel(Gx::chat, tr(QStringLiteral("voltar")), linkLigado ? std::function<void()>([this] {
                                                   _modoLista = false;
                                                   _atualizar();
                                                 })
                                                                                                 : std::function<void()>())
                                : new LinkTavrel(Gx::correio, tr(QStringLiteral("meus")),
                                                 linkLigado ? std::function<void()>([this] { _listar(); }) : std::function<void()>());
  link->setObjectName(QStringLiteral("tavrel:link"));
  _topo->addWidget(link, 0, Qt::AlignLeft);
  if (ocupadoSemTexto) {
    auto* espera = new EsperaTavrel;
    espera->setObjectName(QStringLiteral("tavrel:ocupado"));
    _topo->addWidget(espera);
  }
  if (_erro) {
    auto* linhaErro = rotulo(tr(*_erro), tema::corpoEstilo(13, {.cor = c(tema::cores::erro), .peso = 600}), "tavrel:erro");
    linhaErro->setAccessibleName(tr(*_erro));
    _topo->addWidget(linhaErro);
    // Announced on the next pass, once the new label is on screen. The label is the timer's
    // context, so the call is dropped if another rebuild deletes it first.
    QTimer::singleShot(0, linhaErro, [linhaErro] { anunciar(linhaErro); });
  }
  mostrarItens(_topo);

  // The body.
  const int rolagemAntes = _rolagem->verticalScrollBar()->value();
  // The old body may hold the control whose tap led here: it goes through the event loop.
  if (QWidget* antigo = _rolagem->takeWidget()) {
    antigo->hide();
    antigo->deleteLater();
  }
  QWidget* corpo = _construirCorpo();
  _rolagem->setWidget(corpo);
  // The scroll area fills its content with the palette's window colour; the panel paints the
  // background itself.
  corpo->setAutoFillBackground(false);
  // The new body starts at the top, so the reader's position is put back; the scroll bar limits
  // the value if the content became shorter. After an operation, _rolarAoFim then goes to the end.
  _rolagem->verticalScrollBar()->setValue(rolagemAntes);

  // Attachments and the ticket, in the dialogue only, before a receipt.
  auto* rodape = static_cast<QVBoxLayout*>(_rodape->layout());
  while (QLayoutItem* item = rodape->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  // The footer and the input row go away in the list, when locked and after a receipt; a filed
  // conversation can therefore be read but not continued.
  const bool baixo = !_modoLista && !_bloqueado && !_recibo;
  if (baixo) {
    for (std::size_t i = 0; i < _anexos.size(); ++i) {
      const TavrelAnexo& a = _anexos[i];
      auto* linha = new QWidget;
      linha->setObjectName(QStringLiteral("tavrel:anexo"));
      auto* l = new QHBoxLayout(linha);
      l->setContentsMargins(4, 0, 0, 0);
      l->setSpacing(8);
      l->addWidget(new GlifoTavrel(a.mime().startsWith(QLatin1String("video/")) ? Gx::replay : Gx::perfil, 18));
      auto* nome = rotulo(a.nome(), tema::corpoEstilo(13, {.cor = c(tema::cores::textoClaro)}));
      // One line keeps a long file name from pushing the remove button away or making the row
      // taller.
      nome->definirMaxLinhas(1);
      l->addWidget(nome, 1, Qt::AlignVCenter);
      auto* remover = new AcaoIconeTavrel(tr(QStringLiteral("remover")),
                                          !_ocupado && !_congelado ? std::function<void()>([this, i] { _remover(i); }) : std::function<void()>(),
                                          Gx::fechar);
      remover->setObjectName(QStringLiteral("tavrel:remover"));
      l->addWidget(remover);
      rodape->addWidget(linha);
    }
    if (_ticket) {
      const auto it = _ticket->find("titulo");
      // The ticket is free-form JSON, so the title is used only if it is a text; without one, the
      // register button appears alone.
      const QString titulo = it != _ticket->end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
      if (!titulo.isEmpty()) {
        auto* t = rotulo(titulo, tema::corpoEstilo(13.5, {.cor = c(tema::cores::textoClaro), .peso = 650}), "tavrel:ticket");
        t->definirMaxLinhas(3);
        rodape->addWidget(t);
      }
      auto* registrar = new BotaoTavrel(_consentiu && !_ocupado ? std::function<void()>([this] { _registrar(); }) : std::function<void()>(),
                                        tr(QStringLiteral("registrar")));
      registrar->setObjectName(QStringLiteral("tavrel:registrar"));
      rodape->addWidget(registrar);
    }
  }
  mostrarItens(rodape);
  // An empty footer is hidden so that it takes no space between the conversation and the input
  // row.
  _rodape->setVisible(baixo && rodape->count() > 0);

  // The input row.
  _entrada->setVisible(baixo);
  const bool pode = _podeEnviar();
  _botaoAnexar->definirAcao(pode ? std::function<void()>([this] { _anexar(false); }) : std::function<void()>());
  _botaoPrint->setVisible(_captura.has_value());
  _botaoPrint->definirAcao(pode && _captura ? std::function<void()>([this] { _anexar(true); }) : std::function<void()>());
  _botaoEnviar->definirAcao(pode ? std::function<void()>([this] { _enviar(); }) : std::function<void()>());
  // Closed before consent, during an operation and from the start of a filing, by the same rule
  // that gives the buttons their actions.
  _campo->setEnabled(pode);
  _campo->setReadOnly(!pode);
}

QWidget* TavrelChat::_construirCorpo() {
  if (_bloqueado) {
    // The notice itself is the error line above, set by _bloquear; the body stays blank.
    auto* vazio = new QWidget;
    vazio->setObjectName(QStringLiteral("tavrel:bloqueado"));
    return vazio;
  }
  return _modoLista ? _construirLista() : _construirConversa();
}

QWidget* TavrelChat::_construirConversa() {
  auto* corpo = new QWidget;
  corpo->setObjectName(QStringLiteral("tavrel:conversa"));
  auto* l = new QVBoxLayout(corpo);
  l->setContentsMargins(0, 4, 6, 4);
  l->setSpacing(8);
  const auto estilo = tema::corpoEstilo(13.5, {.cor = c(tema::cores::textoClaro)});

  // The consent card until consent is given.
  if (!_consentiu) {
    auto* cartao = new Cartao("tavrel:consentimento");
    cartao->coluna()->addWidget(rotulo(tr(QStringLiteral("consentimento_titulo")),
                                      tema::corpoEstilo(14.5, {.cor = c(tema::cores::textoClaro), .peso = 750})));
    cartao->coluna()->addWidget(rotulo(tr(QStringLiteral("consentimento_texto")), estilo));
    if (_recusou) {
      auto* recusa = rotulo(tr(QStringLiteral("consentimento_recusado")),
                           tema::corpoEstilo(13, {.cor = c(tema::cores::ouro), .peso = 600}), "tavrel:recusou");
      recusa->setAccessibleName(tr(QStringLiteral("consentimento_recusado")));
      cartao->coluna()->addWidget(recusa);
      QTimer::singleShot(0, recusa, [recusa] { anunciar(recusa); });
    }
    auto* botoes = new QHBoxLayout;
    botoes->setSpacing(8);
    auto* aceitar = new BotaoTavrel(!_ocupado ? std::function<void()>([this] { _aceitar(true); }) : std::function<void()>(),
                                    tr(QStringLiteral("consentimento_aceitar")));
    aceitar->setObjectName(QStringLiteral("tavrel:aceitar"));
    auto* recusar = new LinkTavrel(std::nullopt, tr(QStringLiteral("consentimento_recusar")),
                                   !_ocupado ? std::function<void()>([this] { _aceitar(false); }) : std::function<void()>());
    recusar->setObjectName(QStringLiteral("tavrel:recusar"));
    botoes->addWidget(aceitar);
    botoes->addWidget(recusar);
    botoes->addStretch(1);
    cartao->coluna()->addLayout(botoes);
    l->addWidget(cartao);
  }

  // The messages.
  for (const Json& m : _mensagens) {
    // Anything but "user" is drawn on the assistant's side, a message without a role included.
    const bool jogador = m.value("role", std::string()) == "user";
    const QString conteudo = QString::fromStdString(m.value("content", std::string()));
    auto* linha = new QHBoxLayout;
    linha->setSpacing(0);
    auto* bolha = new Bolha(conteudo, jogador);
    if (jogador) {
      // The fixed 40 keeps a long bubble from filling the whole width, and the stretch pushes a
      // short one to its side.
      linha->addSpacing(40);
      linha->addStretch(1);
      linha->addWidget(bolha);
    } else {
      linha->addWidget(bolha);
      linha->addStretch(1);
      linha->addSpacing(40);
    }
    l->addLayout(linha);
  }

  // Typing or registering.
  if (_digitando || _registrando) {
    const QString t = tr(_registrando ? QStringLiteral("registrando") : QStringLiteral("digitando"));
    auto* estado = rotulo(t, tema::corpoEstilo(12.5, {.cor = c(tema::cores::textoApagado)}), "tavrel:digitando");
    estado->setAccessibleName(t);
    l->addWidget(estado);
    QTimer::singleShot(0, estado, [estado] { anunciar(estado); });
  }

  // The receipt card.
  if (_recibo) {
    auto* cartao = new Cartao("tavrel:recibo-cartao");
    auto* linha = new QHBoxLayout;
    linha->setSpacing(0);
    linha->addWidget(rotulo(tr(QStringLiteral("criado")) + QStringLiteral(" #"), estilo));
    linha->addWidget(rotulo(_recibo->id, tema::corpoEstilo(13.5, {.cor = c(tema::cores::textoClaro), .peso = 800}), "tavrel:recibo"));
    linha->addStretch(1);
    cartao->coluna()->addLayout(linha);
    QString resumo = _recibo->resumo;
    // The receipt's own summary comes first, then the ticket's title; with neither, the card shows
    // the number alone.
    if (resumo.isEmpty() && _ticket) {
      const auto it = _ticket->find("titulo");
      if (it != _ticket->end() && it->is_string()) resumo = QString::fromStdString(it->get<std::string>());
    }
    if (!resumo.isEmpty()) cartao->coluna()->addWidget(rotulo(resumo, tema::corpoEstilo(12.5, {.cor = c(tema::cores::textoApagado)})));
    l->addWidget(cartao);
  }
  l->addStretch(1);
  return corpo;
}

QWidget* TavrelChat::_construirLista() {
  auto* corpo = new QWidget;
  corpo->setObjectName(QStringLiteral("tavrel:lista"));
  auto* l = new QVBoxLayout(corpo);
  l->setContentsMargins(0, 4, 6, 4);
  l->setSpacing(8);
  // Without a value the list has not been loaded, because the request is running or failed, and
  // the body stays blank. An empty list means the player has no reports and gets the "vazio" text.
  if (_relatos) {
    if (_relatos->empty()) {
      auto* vazio = rotulo(tr(QStringLiteral("vazio")), tema::corpoEstilo(13.5, {.cor = c(tema::cores::textoApagado)}), "tavrel:vazio");
      vazio->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
      // Together with the stretch at the end this centres the text vertically.
      l->addStretch(1);
      l->addWidget(vazio);
    } else {
      const TavrelTextos tx = textos();
      for (const TavrelRelato& r : *_relatos) {
        auto* cartao = new Cartao("tavrel:relato");
        cartao->coluna()->setContentsMargins(0, 0, 0, 0);
        cartao->coluna()->addWidget(new LinhaTavrel(r.titulo, subtituloRelato(r, tx), {}));
        l->addWidget(cartao);
      }
    }
  }
  l->addStretch(1);
  return corpo;
}

void TavrelChat::_rolarAoFim() {
  // The maximum is right only after the new body has been laid out, which is why callers reach
  // this through a zero timer rather than directly.
  QScrollBar* barra = _rolagem->verticalScrollBar();
  barra->setValue(barra->maximum());
}
