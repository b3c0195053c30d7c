// The lobby state: opening and closing, entry notices, live banners, the device hand-off
// question, the link-account reminder, the lobby guide and the friends poll.
#include "src/telas/lobby/lobby.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "src/conta_jogo/conta_ponte.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/loadouts.hpp"
#include "src/servicos/novidades.hpp"
#include "src/servicos/som.hpp"
#include "src/telas/abertura/entrada/codigos_email.hpp"
#include "src/telas/abertura/jogo_limpo/jogo_limpo.hpp"
#include "src/telas/lobby/lobby_interno.hpp"
#include "tavrel/telas/tavrel_vorane.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

using lobby_detalhe::semEsperar;

// ---- Lobby ----

Lobby::Lobby(Jogo& jogo_, partida::AbrirPartidaOnline abrirPartida_, bool raiz_, bool desktop_)
    : jogo(jogo_), abrirPartida(std::move(abrirPartida_)), raiz(raiz_), desktop(desktop_) {
  setObjectName(QStringLiteral("lobby"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  _estado = new LobbyState(*this, jogo, abrirPartida);
  l->addWidget(_estado);
}

// ---- Opening and closing ----

namespace {

// One map feeds both sides: LobbyDesktop names its play button from it and _rodarGuia() hands it
// to the guide, so a name changed here changes for both.
std::map<AlvoGuia, QString> chavesDoGuia() {
  return {{AlvoGuia::herois, QStringLiteral("guia_herois")},
          {AlvoGuia::preparar, QStringLiteral("guia_preparar")},
          {AlvoGuia::missoes, QStringLiteral("guia_missoes")},
          {AlvoGuia::jogar, QStringLiteral("guia_jogar")}};
}

// A mail id as the banner carries it: a whole number within the integer range, else none.
std::optional<int> idCorreio(const Json& faixa) {
  if (!faixa.is_object()) return std::nullopt;
  const auto it = faixa.find("mailId");
  if (it == faixa.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  // The range test must come before the cast, because converting a double outside the int range is
  // undefined. 12.0 gives 12; 12.5, 3000000000 and NaN give none.
  if (!std::isfinite(v) || std::trunc(v) != v || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(v);
}

// A task with nothing to do, for guide steps that come due after the lobby is gone: the step's
// caller still gets something to await.
QCoro::Task<> nada() { co_return; }

}  // namespace

LobbyState::LobbyState(Lobby& lobby_, Jogo& jogo_, partida::AbrirPartidaOnline abrirPartida_)
    : QWidget(&lobby_),
      lobby(lobby_),
      jogo(jogo_),
      abrirPartida(std::move(abrirPartida_)),
      lembrete(QStringLiteral("vorane"), {5, 15, 30, 60, 100, 150, 200}, std::chrono::seconds{72000},
               [&j = jogo_] { return j.relogio().agoraMs(); }, jogo_.preferencias()),
      chavesGuia(chavesDoGuia()) {
  setObjectName(QStringLiteral("lobby-estado"));
  // The kit's texts inside the lobby speak the app language.
  _linguaAplicada = jogo.lingua;
  setLocale(I18nCentral::localeDe(jogo.lingua));
  // The shell's constructor already reads chavesGuia and calls _fila(), so both must be usable by
  // this point. That call also connects the queue to _filaMudou().
  _desktop = new LobbyDesktop(*this, this);
  _faixaAoVivo = new FaixaAoVivo([this] { _tocouFaixa(); }, this);
  _faixaAoVivo->setObjectName(QStringLiteral("lobby-faixa"));
  _faixaAoVivo->hide();
  _deslize.setDuration(deslizeFaixaMs);
  _deslize.setEasingCurve(QEasingCurve::OutCubic);
  // The animated value goes through _topoFaixa, so a resize in mid-slide places the banner at the
  // height it has reached.
  connect(&_deslize, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    _topoFaixa = v.toDouble();
    _posicionarFaixa();
  });
  // Visibility follows whether a banner is held, not the direction of the slide. One handler thus
  // keeps the banner after sliding in and hides it after sliding out.
  connect(&_deslize, &QVariantAnimation::finished, this, [this] { _faixaAoVivo->setVisible(faixa.has_value()); });

  // 1. Listeners.
  connect(&jogo, &Jogo::mudou, this, &LobbyState::_jogoMudou);
  connect(&jogo.contadorReinicio, &NotificadorBase::mudou, this, &LobbyState::_contaReiniciada);
  connect(&guia::pedidoReverGuia(), &NotificadorBase::mudou, this, &LobbyState::_reverGuia);
  // 2. The banner stream.
  assinaturaFaixas = connect(&jogo, &Jogo::faixas, this, &LobbyState::_mostrarFaixa);
  // 3. and 4. The friends list now and every 20 s.
  semEsperar(_lerAmigos());
  connect(&timerAmigos, &QTimer::timeout, this, &LobbyState::_tickAmigos);
  jogo.relogio().iniciar(timerAmigos, periodoAmigos);
  // 5. The loadouts, without waiting.
  semEsperar(Loadouts::i().sincronizar(jogo.api));
  // 6. The entry notices after the first frame.
  QTimer::singleShot(0, this, [this] { semEsperar(_avisosDeEntrada()); });
}

// Qt would cut the remaining connections in the QObject base destructor, after this class's
// members are gone. Cutting them and stopping the timers here keeps a late signal from reaching a
// half-destroyed state.
LobbyState::~LobbyState() {
  disconnect(assinaturaFaixas);
  timerAmigos.stop();
  timerFaixa.reset();
  timerFila.reset();
  if (fila) disconnect(fila, nullptr, this, nullptr);
}

// Fetches the queue on first use and connects to it once. Code that tests the fila pointer
// directly, such as _agendarAbertura(), treats null as a queue not yet asked for.
Fila& LobbyState::_fila() {
  if (!fila) {
    fila = &jogo.fila();
    connect(fila, &Fila::mudou, this, &LobbyState::_filaMudou);
  }
  return *fila;
}

bool LobbyState::_noTopo() const {
  const Rota* rota = Rota::de(this);
  // A lobby that sits in no route counts as being on top.
  return !rota || rota->ehAtual();
}

std::vector<Json> LobbyState::_amigosVisiveis() const {
  if (jogo.convidado() || jogo.socialBloqueado()) return {};
  // The list counts only for the session it was read in. Read under generation 3, it is treated as
  // empty once the generation is 4, until _lerAmigos() stores a new one.
  if (sessaoAmigos != jogo.api.geracaoSessao()) return {};
  return amigos;
}

// ---- Drawing ----

void LobbyState::_redesenhar() {
  // Only a real change of language: a new locale makes the pages inside reload.
  if (jogo.lingua != _linguaAplicada) {
    _linguaAplicada = jogo.lingua;
    setLocale(I18nCentral::localeDe(jogo.lingua));
  }
  if (faixa) _faixaAoVivo->definir(*faixa, jogo.lingua);
  _desktop->atualizar();
  update();
  _agendarAbertura();
  // The shell listens to this to refresh the search panel in the social column, so it comes after
  // the shell itself is up to date.
  emit redesenhado();
}

void LobbyState::paintEvent(QPaintEvent*) {
  // The desktop's scenery paints every pixel of the lobby; the page colour shows only without it.
  if (!_desktop || _desktop->isHidden() || _desktop->geometry() != rect()) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(tema::cores::fundo));
  }
  _agendarAbertura();
}

void LobbyState::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  _agendarAbertura();
}

void LobbyState::resizeEvent(QResizeEvent*) {
  _desktop->setGeometry(rect());
  _posicionarFaixa();
}

// Schedules the opening of a ready match. Nothing is scheduled while another route covers the
// lobby, so painting, showing and redrawing all call this again as a retry. The work waits for the
// next event loop turn because a page must not open inside a paint event, and the flag folds
// several calls into one.
void LobbyState::_agendarAbertura() {
  if (_aberturaAgendada || abrindoPartida || !fila || fila->estado != EstadoFila::pronta || !_noTopo()) return;
  _aberturaAgendada = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before _filaMudou(), so a redraw from there can schedule again.
    _aberturaAgendada = false;
    _filaMudou();
  });
}

int LobbyState::topoFaixaAtual() const { return static_cast<int>(std::lround(_topoFaixa)); }

void LobbyState::_posicionarFaixa() {
  const QSize s = _faixaAoVivo->sizeHint();
  // Leaves 16 pixels on both sides in a narrow lobby: at a width of 300 the banner gets at most
  // 268, starting at x = 16. Under 32 the width stops at 0 rather than going negative.
  const int w = std::max(0, std::min({FaixaAoVivo::larguraMaxima, s.width(), width() - 32}));
  _faixaAoVivo->setGeometry((width() - w) / 2, topoFaixaAtual(), w, s.height());
  _faixaAoVivo->raise();
}

void LobbyState::_moverFaixa(bool mostrar) {
  const double alvo = mostrar ? topoFaixa : topoFaixaOculta;
  // Stopping first lets the new slide start from the height reached so far, so a banner that
  // arrives while the last one is leaving turns round without a jump.
  _deslize.stop();
  if (mostrar) _faixaAoVivo->show();
  // The lobby animates only while it is on top and the guide is not running.
  if (animacoes::desligadas() || !_noTopo() || guiaRodando) {
    // Without a slide the finished handler does not run, so position and visibility are set here
    // directly.
    _topoFaixa = alvo;
    _posicionarFaixa();
    _faixaAoVivo->setVisible(mostrar);
    return;
  }
  _deslize.setStartValue(_topoFaixa);
  _deslize.setEndValue(alvo);
  _deslize.start();
}

// ---- Entry notices ----

QCoro::Task<> LobbyState::_avisosDeEntrada() {
  // The notices are awaited one after another so that they don't pile up. The lobby can be
  // destroyed during any of these waits, hence the check of vivo after each one, before a member
  // or this is used again.
  const QPointer<LobbyState> vivo(this);
  Jogo& j = jogo;
  co_await jogo_limpo::avisoJogoLimpoSePreciso(this, j);
  if (!vivo) co_return;
  co_await jogo_limpo::justificativaSePendente(this, j);
  if (!vivo) co_return;
  co_await jogo_limpo::nomeObrigatorioSePreciso(this, j);
  if (!vivo) co_return;
  const bool convite = co_await jogo_limpo::conviteLigarContaSePreciso(this, j);
  if (!vivo) co_return;
  // Remembered so that _lembrarVinculo(), last in this sequence, doesn't bring up linking again
  // right after the invitation.
  ligarContaMostrado = convite;
  // A guide gift whose request failed last time is asked for again.
  QCoro::Task<> premio = guia::retomarPremio(this, j);
  co_await std::move(premio);
  if (!vivo) co_return;
  // A stored step starts the guide even when tutorialVisto is already set. An error in the guide
  // is swallowed below so that the remaining notices still follow.
  const bool passoGuardado = j.preferencias().inteiro(QStringLiteral("vq_guia_passo")).has_value();
  if (!j.tutorialVisto || passoGuardado) {
    try {
      co_await rodarGuiaDoLobby(false);
    } catch (...) {
    }
    if (!vivo) co_return;
  }
  if (j.confirmarEmail) {
    co_await entrada::abrirConfirmarEmail(this, j);
    if (!vivo) co_return;
  }
  co_await Novidades::avisoSeVersaoNova(this);
  if (!vivo) co_return;
  co_await _lembrarVinculo();
}

// ---- Link-account reminder ----

bool LobbyState::_podeLembrar() const {
  const Rota* rota = Rota::de(this);
  // Stricter than _noTopo(): without a route the answer is no. _lembrarVinculo() asks this again
  // after its waits, since the queue, the account or the top route may have changed.
  return jogo.logado() && jogo.convidado() && !abrindoPartida && jogo.fila().estado == EstadoFila::parada && !guiaRodando &&
         rota && rota->ehAtual();
}

QCoro::Task<> LobbyState::_lembrarVinculo() {
  if (ligarContaMostrado || lembrando || !_podeLembrar()) co_return;
  // Held across the waits so that a second call returns at once instead of opening a second
  // reminder. It is released at the end, after an error too.
  lembrando = true;
  const QPointer<LobbyState> vivo(this);
  Jogo& j = jogo;
  try {
    const int nivel = j.nivel();
    const bool mostrar = co_await lembrete.deveMostrar(nivel);
    if (!vivo) co_return;
    if (mostrar && _podeLembrar()) {
      // A QCoro task starts running when it is called, so the showing is being recorded while the
      // dialog is open, whatever the player answers. It is awaited once the dialog closes.
      auto registro = lembrete.registrarMostrado(nivel);
      // The coroutine owns the flow, which must live until vincular() below has finished.
      std::unique_ptr<FluxoContaJogo> fluxo = conta_ponte::fluxoContaVorane(j);
      const ResumoConta resumo = fluxo->ponte->resumoLocal();
      const std::vector<QString> provedores = fluxo->provedores;
      const std::optional<QString> provedor = co_await lembrete_vincular::mostrarLembreteVincular(this, resumo, provedores);
      co_await std::move(registro);
      if (provedor && vivo && _podeLembrar()) {
        const QString escolhido = *provedor;
        co_await fluxo->vincular(this, escolhido);
      }
    }
  } catch (...) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
  if (vivo) lembrando = false;
}

// ---- App state, hand-off, account reset ----

void LobbyState::_jogoMudou() {
  if (jogo.handoff && jogo.handoff->is_object()) {
    const QString id = textoServidor(*jogo.handoff, "id");
    if (ultimaTroca != id) {
      // Stored before asking: mudou can fire again while the question is open, and the same id
      // must not raise a second one.
      ultimaTroca = id;
      semEsperar(_perguntarTroca(*jogo.handoff));
    }
  }
  _redesenhar();
}

// The hand-off is taken by value, so the coroutine keeps its own copy if jogo.handoff is replaced
// while the dialog is open.
QCoro::Task<> LobbyState::_perguntarTroca(Json handoff) {
  Jogo& j = jogo;
  const Textos tx(j.lingua);
  QString aparelho = textoServidor(handoff, "label");
  if (aparelho.isEmpty()) aparelho = textoServidor(handoff, "device");
  const QString texto = tx.t(QStringLiteral("troca_texto"), {{QStringLiteral("aparelho"), aparelho}});
  const QString titulo = tx.t(QStringLiteral("troca_titulo"));
  // (Arguments of an awaited call are named locals: g++ 12 destroys temporaries inside co_await twice.)
  const componentes::OpcoesConfirmar opcoes{.sim = tx.t(QStringLiteral("troca_liberar"))};
  const bool liberar = co_await componentes::confirmar(this, texto, titulo, opcoes);
  // From here on just the local j is used and no member of the lobby, which may have been
  // destroyed during the question.
  co_await j.responderTroca(liberar);
}

void LobbyState::_contaReiniciada() {
  QTimer::singleShot(0, this, [this] {
    if (_noTopo()) semEsperar(jogo_limpo::justificativaSePendente(this, jogo));
  });
}

// ---- Banners ----

void LobbyState::_mostrarFaixa(const Json& mapa) {
  Som::carta();
  // The old timer goes first, or the previous banner's timeout would take the new one away early.
  timerFaixa.reset();
  faixa = mapa.is_object() ? mapa : Json::object();
  _faixaAoVivo->definir(*faixa, jogo.lingua);
  _moverFaixa(true);
  _redesenhar();
  timerFaixa = std::make_unique<QTimer>();
  timerFaixa->setSingleShot(true);
  connect(timerFaixa.get(), &QTimer::timeout, this, [this] {
    // Emptied before the move, because the slide's finished handler hides the widget when no
    // banner is held. The timer stays allocated here: it is the sender of the signal being
    // handled.
    faixa.reset();
    _moverFaixa(false);
    _redesenhar();
  });
  jogo.relogio().iniciar(*timerFaixa, duracaoFaixa);
}

void LobbyState::_tocouFaixa() {
  // A banner sliding out can still be tapped although its data is already gone; such a tap does
  // nothing.
  if (!faixa) return;
  if (textoServidor(*faixa, "link") == QLatin1String("relatos")) {
    TavrelVorane::abrir(this, jogo, true);
    return;
  }
  semEsperar(Nav::correio(this, jogo, idCorreio(*faixa)));
}

// ---- Guide ----

void LobbyState::_reverGuia() {
  QTimer::singleShot(0, this, [this] { semEsperar(rodarGuiaDoLobby(true)); });
}

QCoro::Task<> LobbyState::rodarGuiaDoLobby(bool doZero) {
  const QPointer<LobbyState> vivo(this);
  // While this is set the scenery stands still, the banner jumps instead of sliding and the link
  // reminder is held back. Both ways out clear it, and an error is passed on to the caller.
  guiaRodando = true;
  _redesenhar();
  try {
    co_await _rodarGuia(doZero);
  } catch (...) {
    if (vivo) {
      guiaRodando = false;
      _redesenhar();
    }
    throw;
  }
  if (vivo) {
    guiaRodando = false;
    _redesenhar();
  }
}

QCoro::Task<bool> LobbyState::_rodarGuia(bool doZero) {
  const QPointer<LobbyState> vivo(this);
  // The action holds a QPointer because the guide may call it after the lobby is gone. The lambda
  // just passes on a task and is no coroutine itself, so no suspended frame depends on its
  // captures.
  guia::AcaoGuia acao = [vivo](AlvoGuia alvo) -> QCoro::Task<> { return vivo ? vivo->_acaoGuia(alvo) : nada(); };
  QCoro::Task<bool> tour = guia::rodarGuia(this, jogo, std::move(acao), chavesGuia, doZero);
  const bool fim = co_await std::move(tour);
  co_return fim;
}

QCoro::Task<> LobbyState::_acaoGuia(AlvoGuia alvo) {
  Jogo& j = jogo;
  switch (alvo) {
    case AlvoGuia::herois: co_await Nav::herois(this, j); break;
    case AlvoGuia::preparar: {
      const QString heroi = j.heroiAtual();
      co_await Nav::preparo(this, j, heroi);
      break;
    }
    case AlvoGuia::missoes: co_await Nav::missoes(this, j); break;
    case AlvoGuia::jogar: co_await Nav::tutorial(this, j); break;
  }
}

// ---- Friends ----

void LobbyState::_tickAmigos() {
  // Only in the foreground and while nothing covers the lobby.
  if (CicloDeVida::instancia().primeiroPlano() && _noTopo()) semEsperar(_lerAmigos());
}

QCoro::Task<> LobbyState::_lerAmigos() {
  // A call during a running read is dropped, not queued; the timer brings the next one.
  if (lendoAmigos || !jogo.logado() || jogo.convidado() || jogo.socialBloqueado()) co_return;
  const QPointer<LobbyState> vivo(this);
  Api& api = jogo.api;
  // Noted before the request and compared after it, so a reply that belongs to an earlier session
  // is thrown away.
  const int geracao = api.geracaoSessao();
  lendoAmigos = true;
  try {
    const QString caminho = QStringLiteral("/amigos");
    const Json r = co_await api.get(caminho);
    if (vivo && api.geracaoSessao() == geracao) {
      std::vector<Json> lista;
      if (const auto it = r.find("amigos"); it != r.end() && it->is_array())
        for (const Json& a : leitura::limitar(*it, 500, "lobby.amigos"))
          if (a.is_object()) lista.push_back(a);
      // A reply without an "amigos" array empties the list, while a failed request keeps the
      // previous one.
      amigos = std::move(lista);
      sessaoAmigos = geracao;
      _redesenhar();
    }
  } catch (...) {
    // The previous list stays.
  }
  if (vivo) lendoAmigos = false;
}
