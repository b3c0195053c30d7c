/*
 * Builds the setup page of a practice match and runs the attempt that its start button begins.
 * Each choice setter checks its input, changes a field, stores the set of choices and redraws
 * through _redesenhar, which remakes the tab strips and the banner and places them. Starting
 * freezes the choices into a TreinoConfig, and _comecando then blocks the setters, the back button
 * and a second start until the attempt ends. The attempt tries a private server queue or goes
 * straight to the local opener, and a bool passed by reference tells whether local play follows.
 * The page can be destroyed during any wait, so the coroutines keep a QPointer to it and local
 * copies of what they need afterwards.
 */
#include "src/telas/lobby/treino_lobby.hpp"
#include "src/widgets/cenario_menu.hpp"

#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/leitura_servidor.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/tela/entrada_partida.hpp"
#include "src/servicos/fila.hpp"
#include "src/telas/lobby/modos.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "src/widgets/marca_zelvancia.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <exception>

namespace {

using tema::cores::ouro;
// The position in this array is the tab index that escolherArena receives, and the text is the id
// written to the preferences. The clamp to 3 there and the loop to 4 in _atualizarOpcoes both
// depend on the array having four entries.
const char* const arenasTreino[] = {"vale", "ponte", "ruina", "gelo"};

QString deVistaTreino(std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); }
std::string emUtf8Treino(const QString& s) { return s.toStdString(); }

// The completion signal of one attempt: given at most once.
class Sinal final : public QObject {
  Q_OBJECT
public:
  // Readable as well as signalled: a coroutine that began to wait for pronto after it was emitted
  // would not be woken, so _perguntarServidor looks at this flag before it waits.
  bool dado = false;
  void dar() {
    if (dado) return;
    // Set before the signal goes out, so a slot that leads back into dar() returns at the check
    // above.
    dado = true;
    emit pronto();
  }
signals:
  void pronto();
};

// The shade over the scenery.
class Sombra final : public QWidget {
public:
  explicit Sombra(QWidget* pai) : QWidget(pai) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, tema::cor(tema::cores::fundoProfundo, 0x99 / 255.0));
    g.setColorAt(1, tema::cor(tema::cores::fundoProfundo, 0xE6 / 255.0));
    p.fillRect(rect(), g);
  }
};

// The banner's placeholder and shade: the hero's colour under the portrait, the gradient over it.
class Tinta final : public QWidget {
public:
  Tinta(QColor cor, QWidget* pai = nullptr) : QWidget(pai), _cor(cor) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), _cor); }

private:
  QColor _cor;
};

// Darkens the top slightly, where the arena chip sits, and the bottom fully, where the names sit,
// leaving the portrait clear between. On a 216 px banner the shade has faded out at about row 82
// (0.38) and is solid from about row 203 (0.94).
class SombraEstandarte final : public QWidget {
public:
  explicit SombraEstandarte(QWidget* pai) : QWidget(pai) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, tema::cor(tema::cores::fundoProfundo, 0x40 / 255.0));
    g.setColorAt(0.38, Qt::transparent);
    g.setColorAt(0.94, QColor::fromRgba(tema::cores::fundoProfundo));
    g.setColorAt(1, QColor::fromRgba(tema::cores::fundoProfundo));
    p.fillRect(rect(), g);
  }
};

// A strip of tabs: each a tap target around a chamfered plate, the selected one in the accent.
// The tabs wrap onto a second line when the panel is too narrow for their labels.
QWidget* faixaAbas(const std::vector<QString>& rotulos, int atual, std::function<void(int)> escolher) {
  auto* faixa = new QWidget;
  auto* l = new LayoutFluxo(6, 6, true, faixa);
  for (int i = 0; i < static_cast<int>(rotulos.size()); ++i) {
    const bool selecionada = i == atual;
    tema::EstiloTexto e = tema::corpoEstilo(12, {.altura = 1.12,
                                                 .cor = tema::cor(selecionada ? tema::cores::branco : tema::cores::textoApagado),
                                                 .peso = 700});
    auto* texto = new TextoVorane(rotulos[static_cast<size_t>(i)].toUpper(), e);
    texto->definirMaxLinhas(1);
    auto* placa = new PainelVorane(texto, {.recuo = {12, 5, 12, 5},
                                           .cor = QColor::fromRgba(selecionada ? tema::cores::acentoEscuro : tema::cores::superficie),
                                           .borda = QColor::fromRgba(selecionada ? tema::cores::acento : tema::cores::borda),
                                           .chanfro = 6,
                                           .opacidade = 0.88});
    // The plate lets the mouse through, so a press on the label or the plate reaches the
    // ToqueVorane around it, which holds the action.
    placa->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* aba = new ToqueVorane(placa, {.aoTocar = [escolher, i] { escolher(i); },
                                        .rotulo = rotulos[static_cast<size_t>(i)],
                                        .selecionado = selecionada});
    // trocarFaixaTreino finds the focused tab by this prefix and looks the same name up in the new
    // strip, so the name must depend on the position alone.
    aba->setObjectName(QStringLiteral("aba_%1").arg(i));
    l->addWidget(aba);
  }
  return faixa;
}

// A widget kept in the layout while hidden, so that showing it moves nothing under the pointer.
void reservarEspacoTreino(QWidget* w) {
  QSizePolicy p = w->sizePolicy();
  p.setRetainSizeWhenHidden(true);
  w->setSizePolicy(p);
}

// The stored choices of the page: one JSON object, read back as outside data.
constexpr char kChaveEscolhasTreino[] = "vq_treino_escolhas";

QWidget* secao(const QString& titulo) {
  auto* t = new TextoVorane(titulo, tema::tituloEstilo(14, {.cor = QColor::fromRgba(ouro)}));
  return t;
}

}  // namespace

TelaTreino::TelaTreino(Jogo& jogo_, QWidget* pai)
    : TelaTreino(
          jogo_,
          [](QWidget* contexto, PartidaPronta pronta, bool permitirTreinoLocal) {
            return partida::abrirPartidaOnline(contexto, std::move(pronta), permitirTreinoLocal);
          },
          [](QWidget* contexto, TreinoConfig config) { return partida::abrirTreinoLocal(contexto, std::move(config)); },
          Relogio::sistema(), pai) {}

TelaTreino::TelaTreino(Jogo& jogo_, AbrirOnline online, AbrirLocal local, const Relogio& relogio, QWidget* pai)
    : QWidget(pai), jogo(jogo_), _abrirOnline(std::move(online)), _abrirLocal(std::move(local)), _relogio(relogio) {
  // The game's current hero is a starting value: _restaurar runs next and replaces it when a known
  // hero was stored. An id missing from the hero table falls back to aegis, so the later lookups
  // by _heroi have an entry to find. Both steps come before the scenery, which already needs the
  // final _arena.
  const QString atual = jogo.heroiAtual();
  _heroi = herois::heroiExiste(emUtf8Treino(atual)) ? atual : QStringLiteral("aegis");
  _restaurar();
  _cenario = new CenarioMenu({.arte = Arte::arena(_arena), .profundidade = 0.82, .animar = true}, this);
  _sombra = new Sombra(this);

  QPointer<TelaTreino> eu(this);
  _topo = new QWidget(this);
  auto* h = new QHBoxLayout(_topo);
  h->setContentsMargins(8, 4, 12, 4);
  _voltar = new IconeToque(Gx::voltar, {});
  h->addWidget(_voltar);
  _titulo = new TextoVorane(QString(), tema::tituloEstilo(20, {.cor = QColor::fromRgba(ouro)}));
  _titulo->definirAlinhamento(Qt::AlignLeft | Qt::AlignVCenter);
  _titulo->setObjectName(QStringLiteral("treino_titulo"));
  h->addWidget(_titulo, 1, Qt::AlignVCenter);
  h->addWidget(new MarcaZelvancia(30, false));

  _corpo = new QWidget(this);
  _botaoComecar = new BotaoVorane({.estilo = EstiloBotao::ouro, .larguraTotal = true}, this);
  // The texts follow the app's language when it changes while the page is open.
  connect(&jogo, &Jogo::mudou, this, [eu] {
    // mudou also arrives for changes that are not about language. Comparing with the language the
    // texts were made in keeps those from remaking the page and its banner.
    if (eu && eu->jogo.lingua != eu->_linguaTextos) eu->_redesenhar();
  });
  // Gives the first layout a real size to work with. At 1280 x 720 the body is 970 wide and 588
  // high, the banner takes 424 x 540 and the options get the remaining 532 after a gap of 14.
  resize(1280, 720);
  _redesenhar();
}

TelaTreino::~TelaTreino() = default;

QString TelaTreino::local(const char* pt, const char* en, const char* ja) const { return modos::local(jogo.lingua, pt, en, ja); }

// The upper bound of _porTime for the arena chosen now: 3 on ponte and gelo, 5 on vale and ruina.
// It reads _arena, so whoever changes the arena must do so before asking for the bound.
int TelaTreino::_maxTime() const { return _arena == QLatin1String("ponte") || _arena == QLatin1String("gelo") ? 3 : 5; }

void TelaTreino::escolherArena(int i) {
  if (_comecando) return;
  _arena = QString::fromLatin1(arenasTreino[std::clamp(i, 0, 3)]);
  // Runs after _arena has changed, since the bound comes from it. With 5 per team on vale, a move
  // to gelo leaves 3, and going back to vale keeps 3.
  _porTime = std::clamp(_porTime, 1, _maxTime());
  // Capture exists on gelo alone; dropping it here keeps config() from pairing the objective with
  // another arena.
  if (_arena != QLatin1String("gelo")) _captura = false;
  _escolheu();
}

void TelaTreino::escolherObjetivo(int i) {
  // The objective strip is hidden on other arenas, but a deferred tap or a direct call can still
  // arrive, so the arena is checked here too.
  if (_comecando || _arena != QLatin1String("gelo")) return;
  _captura = i == 1;
  _escolheu();
}

void TelaTreino::escolherOposicao(int i) {
  if (_comecando) return;
  _bots = i == 1;
  _escolheu();
}

void TelaTreino::escolherJogadores(int i) {
  if (_comecando) return;
  // Tab 0 stands for 1v1, so the count is the index plus one. On ponte an index of 4 gives 5 and
  // is cut to 3.
  _porTime = std::clamp(i + 1, 1, _maxTime());
  _escolheu();
}

void TelaTreino::escolherDificuldade(int i) {
  if (_comecando) return;
  _dificuldade = std::clamp(i + 1, 1, 3);
  _escolheu();
}

void TelaTreino::escolherHeroi(const QString& heroi) {
  if (_comecando || !herois::heroiExiste(emUtf8Treino(heroi))) return;
  _heroi = heroi;
  _escolheu();
}

void TelaTreino::_escolheu() {
  _guardar();
  _redesenhar();
}

void TelaTreino::_guardar() const {
  // The fields are stored as they stand, so a team size picked earlier is kept even while bots are
  // off. _restaurar reads these same keys, and a renamed key would make it fall back to the
  // default.
  const Json escolhas{{"arena", emUtf8Treino(_arena)}, {"captura", _captura},       {"bots", _bots},
                      {"por_time", _porTime},         {"dificuldade", _dificuldade}, {"heroi", emUtf8Treino(_heroi)}};
  try {
    jogo.preferencias().gravar(QLatin1String(kChaveEscolhasTreino), QString::fromStdString(escolhas.dump()));
  } catch (...) {
    // A choice that cannot be stored is still the one played now.
  }
}

// Loads the stored choices over the defaults. The arena must be read first, because the capture
// flag and the bound for por_time both depend on it: with ponte stored, a stored capture flag is
// ignored and por_time is read against 3 instead of 5. Missing, unreadable or malformed data
// leaves the page usable with its defaults.
void TelaTreino::_restaurar() {
  std::optional<QString> texto;
  try {
    texto = jogo.preferencias().texto(QLatin1String(kChaveEscolhasTreino));
  } catch (...) {
  }
  if (!texto) return;
  // With exceptions turned off, broken text yields a discarded value, which the is_object test
  // below turns away together with arrays and plain values.
  const Json j = Json::parse(texto->toStdString(), nullptr, false);
  if (!j.is_object()) return;
  // Each value is checked against what the page offers; anything else keeps its default.
  if (const auto a = j.find("arena"); a != j.end() && a->is_string())
    for (const char* id : arenasTreino)
      if (a->get<std::string>() == id) _arena = QString::fromLatin1(id);
  _captura = _arena == QLatin1String("gelo") && leitura::booleano(j.value("captura", Json())).value_or(false);
  _bots = leitura::booleano(j.value("bots", Json())).value_or(false);
  _porTime = static_cast<int>(leitura::inteiro(j, "por_time", 1, _maxTime()).value_or(1));
  _dificuldade = static_cast<int>(leitura::inteiro(j, "dificuldade", 1, 3).value_or(1));
  if (const auto h = j.find("heroi"); h != j.end() && h->is_string() && herois::heroiExiste(h->get<std::string>()))
    _heroi = QString::fromStdString(h->get<std::string>());
}

TreinoConfig TelaTreino::config() const {
  return TreinoConfig{.arena = _arena,
                      .objetivo = _captura ? QStringLiteral("captura") : QStringLiteral("treino"),
                      .porTime = _bots ? _porTime : 1,
                      .dificuldade = _dificuldade,
                      .heroi = _heroi,
                      .nome = textoServidor(jogo.perfil(), "nome"),
                      .bots = _bots,
                      .balanceamento = jogo.balanceamento};
}

QCoro::Task<> TelaTreino::comecar() {
  if (_comecando) co_return;
  // This is the game's shared queue, not the private one an attempt creates. A search already
  // running there must end first, so the start is refused with a toast and no state changes.
  if (jogo.fila().estado != EstadoFila::parada) {
    componentes::toast(this, local("Encerre a busca atual para treinar.", "Leave the current queue to train.",
                                   "練習するには現在の待機列から退出してください。"),
                       true);
    co_return;
  }
  // _comecar sets _comecando before its first suspension, and a QCoro task starts running at once,
  // so a second tap cannot slip in between the check above and the flag.
  co_await _comecar();
}

QCoro::Task<> TelaTreino::_comecar() {
  // The page may be deleted during either wait below. After a wait, its members are touched only
  // when eu is still set, while j, cfg and geracao live in the coroutine's own frame. The Jogo
  // itself has to outlive the attempt.
  const QPointer<TelaTreino> eu(this);
  Jogo& j = jogo;
  const TreinoConfig cfg = config();
  const int geracao = j.api.geracaoSessao();
  _comecando = true;
  _redesenhar();
  // Paired with saiuDaPartida after the try block. That call stands outside both the try and the
  // check on eu, so it is reached after a normal end, after a failure and when the page is gone.
  j.entrouEmPartida();
  try {
    bool local = true;
    // Signed-out players and guests skip the server and keep local at true. The callee writes to
    // local by reference, which is valid because this frame stays suspended until the callee has
    // finished.
    if (j.logado() && !j.convidado()) co_await _perguntarServidor(cfg, geracao, local);
    if (local && eu) {
      // The opener is copied into this frame: the member would be destroyed with the page while
      // the match it started is still running.
      AbrirLocal abrir = _abrirLocal;
      co_await abrir(eu, cfg);
    }
  } catch (...) {
    // An unexpected failure ends the attempt like any other end; the player sees the setup again.
  }
  j.saiuDaPartida();
  if (eu) {
    _comecando = false;
    _redesenhar();
  }
}

// Tries the setup on the server and sets local to true when the caller should play it locally.
// That happens when the wait runs out, when the training service is unavailable, or when the
// online match ends by asking for local training. Other endings leave it false: a changed session,
// a closed page, or an error shown as a toast. An exception passes through to _comecar, whose
// catch also skips the local match.
QCoro::Task<> TelaTreino::_perguntarServidor(TreinoConfig cfg, int geracao, bool& local) {
  const QPointer<TelaTreino> eu(this);
  Jogo& j = jogo;
  const Relogio& relogio = _relogio;
  local = false;
  auto fila = std::make_unique<Fila>(j.api, relogio);
  auto sinal = std::make_unique<Sinal>();
  bool entrou = false;
  bool expirou = false;
  Fila* f = fila.get();
  Sinal* s = sinal.get();
  // A stopped queue counts as an end only once entrou is set, because the queue may still be
  // stopped while the join is in progress. A ready match counts at any time.
  auto verificar = [f, s, &entrou] {
    if (s->dado) return;
    if (f->estado == EstadoFila::pronta || (entrou && f->estado == EstadoFila::parada)) s->dar();
  };
  QMetaObject::Connection ouvinte = QObject::connect(f, &Fila::mudou, s, verificar);
  std::exception_ptr falha;
  try {
    co_await f->entrar(QStringLiteral("treino"), cfg);
    entrou = true;
    // A queue that stopped during the join was ignored by the listener, since entrou was still
    // false then. This check by hand picks that up; without it the attempt would sit out the full
    // wait.
    verificar();
    // The 12 s run from the end of the join, not from the tap. If the queue answers after 5 s, a
    // timer that still fires during the match finds dado set and returns, so expirou stays false
    // and the result is not mistaken for a timeout.
    if (!s->dado) {
      relogio.depois(esperaPronta, s, [s, &expirou] {
        if (s->dado) return;
        expirou = true;
        s->dar();
      });
      co_await qCoro(s, &Sinal::pronto);
    }
    // Leaves the queue after a timeout so that the server does not hold a place for someone
    // playing locally. A changed session skips this, as the entry belonged to the earlier one. The
    // leave gets its own limit of 3 s.
    if (expirou && j.api.geracaoSessao() == geracao) co_await f->sair(prazoSair);
  } catch (...) {
    // Kept and rethrown further down, so that the listener is disconnected and the queue destroyed
    // on this path as well.
    falha = std::current_exception();
  }
  QObject::disconnect(ouvinte);
  // Copied out before fila.reset(), after which f dangles. They are read after any leave above, so
  // they reflect the queue as it ended. The private queue is gone before a match opens.
  const std::optional<PartidaPronta> pronta = f->partidaPronta;
  const std::optional<QString> erro = f->erro;
  const std::optional<int> erroStatus = f->erroStatus;
  fila.reset();
  if (falha) std::rethrow_exception(falha);
  // Returns with local still false, so a page that was closed or a player who signed out or
  // changed account meanwhile gets no match at all.
  if (!eu || j.api.geracaoSessao() != geracao) co_return;
  if (pronta && pronta->modo == QLatin1String("treino")) {
    AbrirOnline abrir = _abrirOnline;
    const std::optional<FimPartida> fim = co_await abrir(eu, *pronta, true);
    // Local play follows an online match only if that match asked for it, the page still exists
    // and the session is the one the attempt began with.
    local = eu && fim && fim->treinoLocal && j.api.geracaoSessao() == geracao;
    co_return;
  }
  // Reached without a training match. A timeout or an unavailable service falls through to local
  // play; anything else is shown. The queue's own error comes first, then em_partida when the
  // match found has another mode, then fila_cancelada when the queue stopped with neither.
  if (!expirou && !Fila::servicoDeTreinoIndisponivel(erro.value_or(QString()), erroStatus)) {
    const QString codigo = erro ? *erro : (pronta ? QStringLiteral("em_partida") : QStringLiteral("fila_cancelada"));
    componentes::toast(eu, Textos(j.lingua).erro(codigo), true);
    co_return;
  }
  local = true;
}

// ---- What the screen shows ----

void TelaTreino::_redesenhar() {
  const Textos tx(jogo.lingua);
  // The options panel is built on the first call and again when the language differs. For other
  // changes it stays, which keeps its scroll position, and _atualizarOpcoes swaps just the strips
  // inside it.
  if (!_opcoes || jogo.lingua != _linguaTextos) _aplicarLingua(tx);
  if (auto* cenario = qobject_cast<CenarioMenu*>(_cenario)) {
    ParamsCenarioMenu p = cenario->params();
    if (p.arte != Arte::arena(_arena)) {
      p.arte = Arte::arena(_arena);
      cenario->definir(p);
    }
  }
  ParamsIconeToque pv = _voltar->paramsIcone();
  QPointer<TelaTreino> eu(this);
  pv.rotulo = tx.t(QStringLiteral("voltar"));
  // While an attempt runs the button has no action. The callback tests _comecando again when it
  // fires, in case it was taken before the attempt began.
  pv.aoTocar = _comecando ? std::function<void()>()
                          : std::function<void()>([eu] { if (eu && !eu->_comecando) if (Navegador* n = Navegador::de(eu)) n->talvezFechar(); });
  _voltar->definir(pv);
  ParamsBotao pb = _botaoComecar->params();
  pb.rotulo = _comecando ? local("Abrindo a arena…", "Opening the arena…", "アリーナを準備中…") : tx.t(QStringLiteral("comecar_treino"));
  // The page pointer is passed to the inner coroutine as a parameter, not captured: parameters are
  // copied into the coroutine's frame, whereas captures would vanish with the temporary lambda at
  // the first suspension.
  pb.aoTocar = _comecando ? std::function<void()>()
                          : std::function<void()>([eu] { if (eu) [](QPointer<TelaTreino> t) -> QCoro::Task<> { if (t) co_await t->comecar(); }(eu); });
  _botaoComecar->definir(pb);

  _atualizarOpcoes(tx);
  _opcoes->setEnabled(!_comecando);
  // The banner shows the hero and the arena: it is made again for them.
  if (_estandarte) {
    // deleteLater waits for the event loop, so the old banner is hidden now or it would show
    // together with the new one.
    _estandarte->hide();
    _estandarte->deleteLater();
  }
  // The closure holds raw pointers to the old banner's children, so it is dropped along with the
  // banner. _posicionar then finds _estandarte null, builds a new one and sets the closure again.
  _posicionarEstandarte = {};
  _estandarte = nullptr;
  _posicionar();
}

void TelaTreino::_aplicarLingua(const Textos& tx) {
  _linguaTextos = jogo.lingua;
  _titulo->definirTexto(tx.t(QStringLiteral("modo200_aba_treino")).toUpper());
  if (_opcoes) {
    _opcoes->hide();
    _opcoes->deleteLater();
  }
  // Both containers point into the panel being discarded. They are emptied before _construirOpcoes
  // refills them; otherwise _molduras would keep its old entries, as new ones are appended. The
  // new holders have no strips until _redesenhar goes on to _atualizarOpcoes.
  _faixas.clear();
  _molduras.clear();
  _opcoes = _construirOpcoes(tx);
  _opcoes->setParent(_corpo);
}

namespace {

// One strip of tabs in its holder, made again for a new choice; the holder keeps its place.
QWidget* trocarFaixaTreino(QWidget* suporte, const char* nome, const std::vector<QString>& rotulos, int atual,
                     std::function<void(int)> escolher) {
  // The tapped tab has the focus: handed on by Qt when its strip goes, it would go to the next
  // tab and scroll the panel to it; the new strip's tab of the same place takes it instead.
  QString focada;
  if (QWidget* f = QApplication::focusWidget(); f && suporte->isAncestorOf(f)) {
    // The focus may sit on a child of the tab, so the walk goes up from the focused widget to the
    // holder and notes the tab's name on the way.
    for (QWidget* w = f; w && w != suporte; w = w->parentWidget())
      if (w->objectName().startsWith(QLatin1String("aba_"))) focada = w->objectName();
    f->clearFocus();
  }
  // A new holder has an empty layout and gives null here. Otherwise takeAt hands over the layout
  // item but not its widget, so the strip is detached and deleted later while the item is deleted
  // directly.
  if (QLayoutItem* velho = suporte->layout()->takeAt(0)) {
    if (QWidget* w = velho->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete velho;
  }
  QWidget* faixa = faixaAbas(rotulos, atual, std::move(escolher));
  faixa->setObjectName(QString::fromLatin1(nome));
  suporte->layout()->addWidget(faixa);
  faixa->show();  // at once, not on the layout's later turn: no frame without the strip
  if (!focada.isEmpty())
    if (QWidget* aba = faixa->findChild<QWidget*>(focada)) aba->setFocus(Qt::OtherFocusReason);
  return faixa;
}

}  // namespace

void TelaTreino::_atualizarOpcoes(const Textos& tx) {
  QPointer<TelaTreino> eu(this);
  // The choice is applied after the tap: it makes the tapped strip again.
  const auto depois = [eu](std::function<void(TelaTreino&, int)> f) {
    return [eu, f](int i) {
      // The page is the timer's context and is tested again inside, so a tap followed by the page
      // closing applies nothing.
      if (eu) QTimer::singleShot(0, eu, [eu, f, i] { if (eu) f(*eu, i); });
    };
  };
  std::vector<QString> nomesArenas;
  int arenaAtual = 0;
  for (int i = 0; i < 4; ++i) {
    nomesArenas.push_back(modos::local(jogo.lingua, arenas::arenaPorId(arenasTreino[i]).nome));
    if (_arena == QLatin1String(arenasTreino[i])) arenaAtual = i;
  }
  // The keys must match those registered in _construirOpcoes: at() throws for an unknown name
  // instead of adding a null holder.
  trocarFaixaTreino(_faixas.at("arena"), "abas_arena", nomesArenas, arenaAtual, depois([](TelaTreino& t, int i) { t.escolherArena(i); }));
  const bool gelo = _arena == QLatin1String("gelo");
  trocarFaixaTreino(_faixas.at("objetivo"), "abas_objetivo", {local("Núcleo", "Core", "コア"), local("Captura", "Capture", "占領")},
              _captura ? 1 : 0, depois([](TelaTreino& t, int i) { t.escolherObjetivo(i); }));
  _faixas.at("bloco_objetivo")->setVisible(gelo);
  trocarFaixaTreino(_faixas.at("oposicao"), "abas_oposicao",
              {local("Só bonecos", "Dummies only", "ダミーのみ"), local("Bots e bonecos", "Bots and dummies", "ボットとダミー")},
              _bots ? 1 : 0, depois([](TelaTreino& t, int i) { t.escolherOposicao(i); }));
  std::vector<QString> tamanhos;
  // One tab per allowed size, such as 1v1 to 3v3 on gelo. The selected index _porTime - 1 falls
  // within the strip because the setters and _restaurar hold _porTime to the same bound.
  for (int n = 1; n <= _maxTime(); ++n) tamanhos.push_back(QString::number(n) + QLatin1Char('v') + QString::number(n));
  trocarFaixaTreino(_faixas.at("jogadores"), "abas_jogadores", tamanhos, _porTime - 1,
              depois([](TelaTreino& t, int i) { t.escolherJogadores(i); }));
  trocarFaixaTreino(_faixas.at("dificuldade"), "abas_dificuldade", {tx.t("dificuldade_1"), tx.t("dificuldade_2"), tx.t("dificuldade_3")},
              _dificuldade - 1, depois([](TelaTreino& t, int i) { t.escolherDificuldade(i); }));
  _faixas.at("bloco_bots")->setVisible(_bots);
  // The hero frames are updated in place and not remade, so the row keeps its scroll position and
  // focus.
  for (const auto& [id, toque] : _molduras) {
    const bool escolhido = id == _heroi;
    if (auto* moldura = qobject_cast<PainelVorane*>(toque->filho())) {
      ParamsPainel pp = moldura->params();
      pp.borda = escolhido ? QColor::fromRgba(ouro) : QColor(Qt::transparent);
      moldura->definir(pp);
    }
    ParamsToque pt = toque->params();
    pt.selecionado = escolhido;
    toque->definir(pt);
  }
}

// Builds the panel's fixed skeleton: a scrolling column of titles, strip holders and blocks, with
// the hero row below it outside the scroll area. It shows no selection yet; it registers holders
// in _faixas and tap targets in _molduras for _atualizarOpcoes to fill. The caller gives the
// returned panel its parent.
QWidget* TelaTreino::_construirOpcoes(const Textos& tx) {
  auto* painel = new QWidget;
  painel->setObjectName(QStringLiteral("opcoes_rolagem"));
  auto* l = new QVBoxLayout(painel);
  l->setContentsMargins(14, 12, 14, 12);
  l->setSpacing(6);
  QPointer<TelaTreino> eu(this);
  auto* controles = new TextoVorane(tx.t(QStringLiteral("treino_controles_pc")), tema::corpoEstilo(14));
  l->addWidget(controles);
  l->addWidget(new TextoVorane(tx.t(QStringLiteral("treino_dica_bonecos")), tema::corpoEstilo(12, {.cor = tema::cor(tema::cores::textoApagado)})));
  // A holder per strip: the strips are made again for each choice inside a holder that stays.
  const auto suporte = [this](const char* chave, QVBoxLayout* onde) {
    auto* s = new QWidget;
    auto* v = new QVBoxLayout(s);
    v->setContentsMargins(0, 0, 0, 0);
    onde->addWidget(s);
    _faixas[chave] = s;
    return s;
  };
  // A block of sections shown only for some choices. One above other rows keeps its room while
  // hidden, so those rows never move under the pointer; the last one opens into the free room
  // before the hero row, which stays put below the options.
  const auto bloco = [this, l](const char* chave, bool reservar) {
    auto* b = new QWidget;
    auto* v = new QVBoxLayout(b);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    if (reservar) reservarEspacoTreino(b);
    l->addWidget(b);
    _faixas[chave] = b;
    return v;
  };
  l->addWidget(secao(tx.t(QStringLiteral("arena"))));
  suporte("arena", l);
  QVBoxLayout* objetivo = bloco("bloco_objetivo", true);
  objetivo->addWidget(secao(local("Objetivo", "Objective", "勝利条件")));
  suporte("objetivo", objetivo);
  l->addWidget(secao(local("Oposição", "Opposition", "対戦相手")));
  suporte("oposicao", l);
  QVBoxLayout* bots = bloco("bloco_bots", false);
  bots->addWidget(secao(tx.t(QStringLiteral("jogadores_por_time"))));
  suporte("jogadores", bots);
  bots->addWidget(secao(tx.t(QStringLiteral("dificuldade"))));
  suporte("dificuldade", bots);
  // Takes up spare height below the last block, so the sections stay together at the top of a tall
  // panel.
  l->addStretch(1);
  // The hero row, pinned under the options (they scroll when the panel is short).
  auto* herois = new QWidget;
  auto* lh = new QVBoxLayout(herois);
  lh->setContentsMargins(14, 0, 14, 12);
  lh->setSpacing(6);
  lh->addWidget(secao(tx.t(QStringLiteral("heroi"))));
  auto* faixa = new QWidget;
  auto* hf = new QHBoxLayout(faixa);
  hf->setContentsMargins(0, 0, 0, 0);
  hf->setSpacing(6);
  for (const HeroiDef& def : herois::tabelaHerois) {
    const QString id = deVistaTreino(def.id);
    auto* icone = new IconeHeroi({.heroi = id, .tamanho = 46, .lingua = jogo.lingua});
    auto* moldura = new PainelVorane(icone, {.recuo = {2, 2, 2, 2}, .cor = Qt::transparent, .borda = QColor(Qt::transparent), .chanfro = 4, .opacidade = 0});
    // Deferred to the next turn of the event loop like the tabs, as choosing a hero redraws the
    // page from within the tap. The id is captured by value because the loop variable is gone by
    // then.
    auto* toque = new ToqueVorane(moldura, {.aoTocar = [eu, id] { if (eu) QTimer::singleShot(0, eu, [eu, id] { if (eu) eu->escolherHeroi(id); }); },
                                            .rotulo = modos::local(jogo.lingua, def.nome),
                                            .dica = modos::local(jogo.lingua, def.nome),
                                            .selecionado = false});
    toque->setObjectName(QStringLiteral("heroi_") + id);
    hf->addWidget(toque);
    _molduras.emplace_back(id, toque);
  }
  auto* rolagem = new QScrollArea;
  // Set after the row has been filled: the scroll area is not resizable, so it gives the row its
  // size hint at this point, and a row wider than the view scrolls sideways.
  rolagem->setWidget(faixa);
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setFixedHeight(52 + 14);
  rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rolagem->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  lh->addWidget(rolagem);
  auto* vertical = new QScrollArea;
  vertical->setWidget(painel);
  // The panel follows the width of the view, which lets the tab strips wrap instead of running
  // past the edge, where there is no horizontal bar to reach them.
  vertical->setWidgetResizable(true);
  vertical->setFrameShape(QFrame::NoFrame);
  vertical->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  vertical->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  vertical->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  // Must follow setWidget, which turns this property on; set earlier it would be undone and the
  // column would paint its own background.
  painel->setAutoFillBackground(false);
  auto* coluna = new QWidget;
  coluna->setObjectName(QStringLiteral("opcoes"));
  auto* lc = new QVBoxLayout(coluna);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->setSpacing(0);
  lc->addWidget(vertical, 1);
  lc->addWidget(herois);
  return new PainelVorane(coluna, {.recuo = {0, 0, 0, 0}});
}

// Builds the banner for the hero and arena chosen now. The children have no common layout: their
// creation order is their stacking order, from the colour through portrait and shade to the chip
// and the names. The positions come from the closure left in _posicionarEstandarte, so the caller
// must run it once the size is known.
QWidget* TelaTreino::_construirEstandarte(const Textos& tx, double altura) {
  const HeroiDef& def = herois::heroiPorId(emUtf8Treino(_heroi));
  auto* banner = new QWidget;
  banner->setObjectName(QStringLiteral("estandarte"));
  banner->setFixedHeight(static_cast<int>(altura));
  auto* base = new Tinta(QColor::fromRgba(def.cor), banner);
  auto* retrato = new RetratoHeroi({.heroi = _heroi, .alinhamento = Qt::AlignLeft | Qt::AlignTop, .lingua = jogo.lingua}, banner);
  auto* sombra = new SombraEstandarte(banner);
  auto* chip = new PainelVorane(new TextoVorane(modos::local(jogo.lingua, arenas::arenaPorId(emUtf8Treino(_arena)).nome),
                                                tema::tituloEstilo(13, {.cor = QColor::fromRgba(ouro)})),
                                {.recuo = {10, 4, 10, 4}, .cor = tema::cor(tema::cores::fundoProfundo), .borda = tema::cor(ouro), .chanfro = 6, .opacidade = 0.85},
                                banner);
  auto* rodape = new QWidget(banner);
  auto* hr = new QHBoxLayout(rodape);
  hr->setContentsMargins(0, 0, 0, 0);
  hr->setSpacing(10);
  hr->addWidget(new IconeHeroi({.heroi = _heroi, .tamanho = 44, .lingua = jogo.lingua}), 0, Qt::AlignBottom);
  auto* nomes = new QVBoxLayout;
  nomes->setSpacing(0);
  const QString jogador = textoServidor(jogo.perfil(), "nome");
  // Without a name in the profile no empty line is added, and the hero's name stands alone.
  if (!jogador.isEmpty()) {
    auto* t = new TextoVorane(jogador, tema::corpoEstilo(14));
    t->definirMaxLinhas(2);
    nomes->addWidget(t);
  }
  nomes->addWidget(new TextoVorane(modos::local(jogo.lingua, def.nome), tema::tituloEstilo(26, {.cor = QColor::fromRgba(ouro)})));
  hr->addLayout(nomes, 1);
  auto posicionar = [=](QSize s) {
    base->setGeometry(0, 0, s.width(), s.height());
    retrato->setGeometry(0, 0, s.width(), s.height());
    sombra->setGeometry(0, 0, s.width(), s.height());
    chip->adjustSize();
    chip->move(14, 14);
    // The footer is placed by its wanted height, 15 px above the bottom edge. With a height of 60
    // on a 216 px banner it starts at row 141.
    const int alt = rodape->sizeHint().height();
    rodape->setGeometry(16, s.height() - 15 - alt, s.width() - 32, alt);
  };
  // Laid out again by the screen whenever it places the banner.
  _posicionarEstandarte = posicionar;
  (void)tx;
  return new PainelVorane(banner, {.recuo = {0, 0, 0, 0}});
}

void TelaTreino::_posicionar() {
  const int w = width();
  const int h = height();
  _cenario->setGeometry(rect());
  _sombra->setGeometry(rect());
  _topo->setGeometry(0, 0, w, 56);
  const int alturaBarra = 72;
  const int larguraBotao = std::min(380, w - 32);
  _botaoComecar->setGeometry((w - larguraBotao) / 2, h - alturaBarra + 12, larguraBotao, 48);
  const int largura = std::min(970, w - 24);
  const int x = (w - largura) / 2;
  const int y = 60;
  const int disponivel = h - y - alturaBarra;
  _corpo->setGeometry(x, y, largura, disponivel);
  const Textos tx(jogo.lingua);
  // The body is the window less 24, so windows from 624 px put banner and options side by side,
  // and narrower ones stack them. A 400 x 700 window gets a 376 x 216 banner and, after a gap of
  // 10, options 342 px high.
  if (largura >= 600) {
    const int alturaBanner = std::clamp(disponivel - 16, 216, 540);
    const int larguraBanner = (largura - 14) * 4 / 9;
    if (!_estandarte) {
      _estandarte = _construirEstandarte(tx, alturaBanner);
      _estandarte->setParent(_corpo);
    }
    _estandarte->setGeometry(0, 0, larguraBanner, alturaBanner);
    if (_posicionarEstandarte) _posicionarEstandarte(QSize(larguraBanner, alturaBanner));
    _opcoes->setGeometry(larguraBanner + 14, 0, largura - larguraBanner - 14, alturaBanner);
  } else {
    if (!_estandarte) {
      _estandarte = _construirEstandarte(tx, 216);
      _estandarte->setParent(_corpo);
    }
    _estandarte->setGeometry(0, 0, largura, 216);
    if (_posicionarEstandarte) _posicionarEstandarte(QSize(largura, 216));
    // On a very short window the space left under the banner is negative, and the options get a
    // height of 0 instead.
    _opcoes->setGeometry(0, 226, largura, std::max(0, disponivel - 226));
  }
  // A widget given a new parent stays hidden until it is shown, so panels just built need this
  // call.
  _estandarte->show();
  _opcoes->show();
}

void TelaTreino::resizeEvent(QResizeEvent*) {
  // A resize can arrive before the first _redesenhar has built the options, which _posicionar uses
  // without a check.
  if (_opcoes) _posicionar();
}

void TelaTreino::showEvent(QShowEvent*) {
  if (_guardaLigada) return;
  // The route is looked up when the page is shown, since it has to be placed in one first. If none
  // is found the flag stays false and the next show tries again; once found, the guard is
  // registered a single time. It answers false during an attempt and true otherwise, or when the
  // page is gone.
  if (Rota* rota = Rota::de(this)) {
    _guardaLigada = true;
    QPointer<TelaTreino> eu(this);
    rota->aoPedirFechar(this, [eu] { return !eu || !eu->_comecando; });
  }
}

#include "treino_lobby.moc"
