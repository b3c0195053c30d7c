/*
 * Keeps one home page in the navigator in step with the app state and lays the floating layers
 * over it. Each change of the state runs the per-player work first and then rebuilds the home,
 * which replaces the current route only when that route is no longer active or the kind of home or
 * the lobby's player differs. Route changes reach an observer that recounts the modal routes on a
 * later event-loop turn, and that count shows or hides the badge and the card. The constructor
 * wires all of this before it builds the first home, and the destructor takes the observers off
 * before it deletes the pages.
 */
#include "src/raiz/vorane_app.hpp"

#include "src/casa/vinheta_da_casa.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/atualizador.hpp"
#include "src/servicos/desempenho_aparelho.hpp"
#include "src/servicos/idade.hpp"
#include "src/servicos/loadouts.hpp"
#include "src/servicos/push.hpp"
#include "src/servicos/som.hpp"
#include "src/servicos/voz_sistema.hpp"
#include "src/telas/abertura/abertura.hpp"
#include "src/telas/abertura/conduta_auto/conduta_auto.hpp"
#include "src/telas/abertura/entrada/tela_entrada.hpp"
#include "src/telas/abertura/vorane_pacotes.hpp"
#include "src/telas/lobby/lobby.hpp"
#include "src/widgets/acervo_perfil.hpp"
#include "src/widgets/convite_grupo.hpp"
#include "src/widgets/painel_atualizacoes.hpp"
#include "tavrel/telas/captura.hpp"
#include "tavrel/telas/tavrel_vorane.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/contexto_sonoro.hpp"
#include "ui/kit/tema.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// ---- Route depth ----

// Follows the navigator's stack and publishes, after the frame of each change, how many modal
// routes (pages and pop-ups) it holds.
class VoraneApp::ProfundidadeRotas final : public ObservadorRotas {
public:
  // Starts at 1, standing for the home, until the first recount. It is also the context object of
  // the recount timers, so a pending one is dropped when this object dies.
  Notificador<int> nivel{1};
  std::vector<QPointer<Rota>> rotas;  // in push order; a replacement takes the old one's place

  void aoEmpurrar(Rota* rota, Rota*) override {
    rotas.emplace_back(rota);
    agendar();
  }
  void aoFechar(Rota* rota, Rota*) override { tirar(rota); }
  void aoRemover(Rota* rota, Rota*) override { tirar(rota); }
  void aoSubstituir(Rota* nova, Rota* antiga) override {
    // A null `antiga` would compare equal to an entry whose route has died, hence the extra test
    // below. With a match, [home, A, B] becomes [new home, A, B], so pages open above the home
    // keep their places.
    const auto it = std::find(rotas.begin(), rotas.end(), antiga);
    if (antiga && it != rotas.end()) *it = nova;
    else rotas.emplace_back(nova);
    agendar();
  }

  // Walks from the newest route down and skips those that are dead, inactive, not modal or without
  // content. Null means that none qualifies, and the caller needs its own fallback.
  QWidget* contextoDoTopo() const {
    for (auto it = rotas.rbegin(); it != rotas.rend(); ++it) {
      const Rota* r = *it;
      if (r && r->ativa() && ehModal(*r) && r->conteudo()) return r->conteudo();
    }
    return nullptr;
  }

private:
  static bool ehModal(const Rota& r) { return qobject_cast<const RotaPagina*>(&r) || qobject_cast<const RotaPopup*>(&r); }

  void tirar(Rota* rota) {
    std::erase_if(rotas, [rota](const QPointer<Rota>& r) { return r.isNull() || r == rota; });
    agendar();
  }

  void agendar() {
    // The count waits for the event loop, so listeners do not run in the middle of a navigator
    // operation. Several changes in one turn queue several recounts; each reads the whole list, so
    // they agree on the final number.
    QTimer::singleShot(0, &nivel, [this] {
      // Must come before the count, since ehModal gets each entry dereferenced. Two pages and one
      // non-modal route then publish 2.
      std::erase_if(rotas, [](const QPointer<Rota>& r) { return r.isNull(); });
      nivel.definir(static_cast<int>(std::count_if(rotas.begin(), rotas.end(), [](const QPointer<Rota>& r) { return ehModal(*r); })));
    });
  }
};

namespace {

// The player id of the state document as text ("" when there is none).
QString idJogador(const Jogo& jogo) {
  const Json perfil = jogo.perfil();
  const auto it = perfil.find("id");
  if (it == perfil.end() || it->is_null()) return {};
  // A numeric id 42 and a text id "42" give the same text. A text cannot go through dump, which
  // would keep the JSON quotes around it.
  return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

QString textoDe(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return {};
  const auto it = mapa.find(chave);
  if (it == mapa.end() || it->is_null()) return {};
  return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

// After a new player signed in: the age band, then (same session still) push notifications.
QCoro::Task<> ligarJogador(Api& api, int geracao, bool tutorialVisto) {
  // The Api may be gone once the age check returns, so it is held weakly. The generation was taken
  // before the wait: if it has moved on, push is not turned on for a session that has ended or
  // been replaced.
  const QPointer<Api> vivo(&api);
  co_await Idade::conferir(api);
  if (!vivo || vivo->geracaoSessao() != geracao) co_return;
  co_await Push::ligar(*vivo, tutorialVisto);
}

// The stack of the navigator and the two overlays; tells the root when its size changes.
class Pilha final : public QWidget {
public:
  std::function<void()> aoRedimensionar;

protected:
  void resizeEvent(QResizeEvent* evento) override {
    QWidget::resizeEvent(evento);
    if (aoRedimensionar) aoRedimensionar();
  }
};

}  // namespace

// ---- The root ----

VoraneApp::VoraneApp(Jogo& jogo, OpcoesRaiz opcoes, QWidget* pai)
    : QWidget(pai),
      _jogo(jogo),
      _opcoes(std::move(opcoes)),
      _relogio(_opcoes.relogio ? *_opcoes.relogio : Relogio::sistema()),
      _navegador(new Navegador),
      _profundidade(std::make_unique<ProfundidadeRotas>()) {
  if (!_opcoes.precisaRecursos) _opcoes.precisaRecursos = &vorane_pacotes::precisaTelaDeRecursos;
  setObjectName(QStringLiteral("VoraneApp"));

  // The app frame: the navigator and its observers, route depth first, then the sound.
  _navegador->setObjectName(QStringLiteral("navegador"));
  _navegador->adicionarObservador(_profundidade.get());
  _navegador->adicionarObservador(&ObservadorSom::instancia());

  // The layers, from the inside out.
  auto* pilha = new Pilha;
  _pilha = pilha;
  auto* captura = new TavrelCaptura(_navegador);
  captura->setParent(_pilha);
  _selo = new SeloDeRecursos([this] { [[maybe_unused]] auto pagina = vorane_pacotes::abrirBaixandoRecursos(_navegador); }, _pilha);
  connect(_selo, &SeloDeRecursos::mudouTamanho, this, [this] { posicionarCamadas(); });
  _cartao = new CartaoConviteGrupo(
      _jogo,
      [this]() -> QWidget* {
        QWidget* topo = contextoDoTopo();
        return topo ? topo : _navegador;
      },
      _pilha);
  // Set only now because posicionarCamadas uses the badge and the card without testing them.
  pilha->aoRedimensionar = [this] { posicionarCamadas(); };
  _escopo = new EscopoAcervoPerfil(_jogo.acervo, VinhetaDaCasa::porCima(_pilha, _relogio));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(_escopo);

  // Escape closes the top route, except while a match screen is open.
  _navegador->definirFecharComEsc(!_jogo.emPartida.valor());
  connect(&_jogo.emPartida, &NotificadorBase::mudou, this,
          [this] { _navegador->definirFecharComEsc(!_jogo.emPartida.valor()); });

  connect(&_profundidade->nivel, &NotificadorBase::mudou, this, [this] { atualizarCamadas(); });
  connect(&_jogo.api, &Api::geracaoSessaoMudou, this, [this] { vincularEscopo(); });

  // Listeners, push notices, lifecycle and update checks.
  connect(&_jogo, &Jogo::mudou, this, &VoraneApp::_mudou);
  _assinaturaRelatos = connect(&Push::fluxos(), &FluxosPush::avisosDeRelato, this, [this] { _jogo.avisarRetornoRelato(); });
  connect(&Push::fluxos(), &FluxosPush::toques, this, &VoraneApp::tocouAviso);
  connect(&Push::fluxos(), &FluxosPush::avisosDeVersao, this, [] { [[maybe_unused]] auto t = Atualizador::i().verificar(); });
  connect(&CicloDeVida::instancia(), &CicloDeVida::mudou, this, &VoraneApp::didChangeAppLifecycleState);
  // The first check comes 10 s after the start, then a staleness check every 1800 s; coming back
  // to the foreground adds another with an age limit of 600 s.
  _relogio.depois(esperaPrimeiraVerificacao, this, [] { [[maybe_unused]] auto t = Atualizador::i().verificar(); });
  connect(&_timerAtualizacao, &QTimer::timeout, this, [] { [[maybe_unused]] auto t = Atualizador::i().conferirSeVelho(); });
  _relogio.iniciar(_timerAtualizacao, periodoVerificacao);

  construir();
}

VoraneApp::~VoraneApp() {
  disconnect(_assinaturaRelatos);
  _timerAtualizacao.stop();
  _navegador->removerObservador(_profundidade.get());
  _navegador->removerObservador(&ObservadorSom::instancia());
  // The pages go before the members their callbacks reach.
  delete _escopo;
  _escopo = nullptr;
}

const Notificador<int>& VoraneApp::profundidade() const { return _profundidade->nivel; }

QWidget* VoraneApp::contextoDoTopo() const { return _profundidade->contextoDoTopo(); }

// ---- Player changes ----

void VoraneApp::_mudou() {
  const bool logado = _jogo.logado();
  const QString id = logado ? idJogador(_jogo) : QString();
  // `_jogadorAtual` makes this run once per player change: 7 starts it, further notices with 7 do
  // not, 9 starts it again. While signed in without an id neither branch applies, and a later
  // change that brings the id does the work.
  if (logado && !id.isEmpty() && id != _jogadorAtual) {
    _jogadorAtual = id;
    [[maybe_unused]] auto jogador = ligarJogador(_jogo.api, _jogo.api.geracaoSessao(), _jogo.tutorialVisto);
    [[maybe_unused]] auto musica = Som::atualizarMusica(false, true);
  } else if (!logado) {
    const bool havia = _jogadorAtual.has_value();
    _jogadorAtual.reset();
    if (havia) {
      [[maybe_unused]] auto topicos = Push::desligarTopico();
      // No page of the old session stays over the sign-in screen.
      QTimer::singleShot(0, this, [this] {
        // Asked again because a new sign-in may have happened before this turn.
        if (!_jogo.logado()) fecharAcimaDaPrimeira();
      });
    }
  }
  construir();
}

void VoraneApp::fecharAcimaDaPrimeira() {
  _navegador->fecharAte([](const Rota&) { return false; });
}

// ---- Home ----

VoraneApp::Inicio VoraneApp::escolherInicio() {
  if (_jogo.carregando || _jogo.introAtiva) return Inicio::abertura;
  // Reached only once the opening is over. The answer is kept, and the resources screen's own
  // callback is what later turns it to false.
  if (!_mostrarRecursos) _mostrarRecursos = _opcoes.precisaRecursos();
  if (*_mostrarRecursos) return Inicio::recursos;
  if (_jogo.condutaAuto) return Inicio::condutaAuto;
  if (_jogo.jogoLimpo) return Inicio::contaBloqueada;
  // An unreachable server counts only for a signed-out player; a signed-in one still gets the
  // lobby.
  if (!_jogo.logado()) return _jogo.servidorFora ? Inicio::lobbyOffline : Inicio::entrada;
  return Inicio::lobby;
}

QWidget* VoraneApp::novaTelaInicial(Inicio inicio) {
  switch (inicio) {
    case Inicio::abertura: return new Abertura(_jogo, true);
    case Inicio::recursos: {
      const QPointer<VoraneApp> raiz(this);
      return new TelaRecursosVorane(
          [raiz] {
            if (!raiz) return;
            // Must be false before construir runs, or escolherInicio would choose this same screen
            // again.
            raiz->_mostrarRecursos = false;
            raiz->construir();
          },
          true);
    }
    case Inicio::condutaAuto: return new TelaCondutaAuto(_jogo, true);
    case Inicio::contaBloqueada: return new TelaContaBloqueada(_jogo, _jogo.jogoLimpo.value_or(RespostaJogoLimpo{}));
    case Inicio::lobbyOffline: return new LobbyOffline(_jogo);
    case Inicio::entrada: return new TelaEntrada(_jogo);
    case Inicio::lobby: return new Lobby(_jogo, partida::abrirPartidaOnline, true, true);
  }
  return new TelaEntrada(_jogo);
}

void VoraneApp::construir() {
  // A home screen may notify the app state while it is made; that change is built after.
  if (_construindo) {
    _construirDeNovo = true;
    return;
  }
  _construindo = true;
  do {
    // Cleared before the state is read, so a change notified while the new screen is being made
    // sets it again and causes another pass.
    _construirDeNovo = false;
    const Inicio novo = escolherInicio();
    // Only the lobby has a key. Going from player 7 to player 9 keeps the kind but changes the
    // key, so a new lobby is made; repeated notices at the sign-in screen change neither, and that
    // page stays as it is.
    const std::optional<QString> chave = novo == Inicio::lobby ? std::optional<QString>(idJogador(_jogo)) : std::nullopt;
    if (!_rotaInicial || !_rotaInicial->ativa() || novo != _inicio || chave != _chaveInicio) {
      _inicio = novo;
      _chaveInicio = chave;
      QWidget* tela = novaTelaInicial(novo);
      _telaInicial = tela;
      auto rota = std::make_unique<RotaPagina>(tela, OpcoesPagina{.nome = QStringLiteral("inicio"), .transicao = Transicao::nenhuma()});
      Rota* nova = rota.get();
      Rota* antiga = _rotaInicial && _rotaInicial->ativa() ? _rotaInicial.data() : nullptr;
      [[maybe_unused]] auto pagina = _navegador->substituir(antiga, std::move(rota));
      _rotaInicial = nova;
    }
  } while (_construirDeNovo);
  _construindo = false;
  // These run even when the home was kept, because the language or the session may have changed
  // without it.
  aplicarIdioma();
  vincularEscopo();
  atualizarCamadas();
}

void VoraneApp::vincularEscopo() {
  if (!_escopo) return;
  const std::optional<QString> jogador = _jogo.logado() ? std::optional<QString>(idJogador(_jogo)) : std::nullopt;
  _escopo->vincular(jogador, _jogo.api.geracaoSessao());
  Loadouts::i().vincular(jogador, _jogo.api.geracaoSessao());
}

// ---- Overlays ----

void VoraneApp::atualizarCamadas() {
  if (!_selo) return;
  const bool telaDeEntrada = _inicio == Inicio::abertura || _inicio == Inicio::recursos;
  // The home alone counts 1, so both layers show; one page over it makes 2 and hides them. During
  // the opening and the resources screen they stay hidden whatever the count.
  const bool mostrar = !telaDeEntrada && _profundidade->nivel.valor() <= 1;
  _selo->setVisible(mostrar);
  _cartao->setVisible(mostrar);
  posicionarCamadas();
}

void VoraneApp::posicionarCamadas() {
  if (!_pilha) return;
  const QRect area = _pilha->rect();
  if (QWidget* captura = _navegador->parentWidget()) captura->setGeometry(area);
  const QSize s = _selo->sizeHint().boundedTo(area.size());
  _selo->setGeometry(area.x() + (area.width() - s.width()) / 2, area.y() + seloTopo, s.width(), s.height());
  const QSize c = _cartao->sizeHint().boundedTo(area.size());
  // QRect::right() is the last column inside the area, hence the + 1. In an area from 0 to 1279, a
  // card 300 wide starts at 1279 + 1 - 8 - 300 = 972.
  _cartao->setGeometry(area.right() + 1 - cartaoDireita - c.width(), area.y() + cartaoTopo, c.width(), c.height());
  _selo->raise();
  _cartao->raise();
}

// ---- Language, text scale ----

void VoraneApp::aplicarIdioma() {
  if (_jogo.lingua == _idiomaAplicado) return;
  _idiomaAplicado = _jogo.lingua;
  const QLocale local = I18nCentral::localeDe(_idiomaAplicado);
  setLocale(local);
  QString titulo = Textos(_idiomaAplicado).t(QStringLiteral("nome_jogo"));
  if (titulo.isEmpty() || titulo == QLatin1String("nome_jogo")) titulo = QStringLiteral("Vorane");
  setWindowTitle(titulo);
  if (window() != this) window()->setWindowTitle(titulo);
  // The platform adds the application's name to a window title that does not end with it: the
  // two are the same text, so the title bar shows the name once, in the app's language.
  QGuiApplication::setApplicationDisplayName(titulo);
  // The toolkit's own texts in the app language, when the system has them.
  if (_traducoesInstaladas) {
    // The one translator object is reused, so it is taken out before new content is loaded into
    // it. The flag tells whether there is anything to take out.
    QCoreApplication::removeTranslator(&_traducoes);
    _traducoesInstaladas = false;
  }
  if (_traducoes.load(local, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    _traducoesInstaladas = QCoreApplication::installTranslator(&_traducoes);
}

std::vector<QLocale> VoraneApp::locales(const I18nCentral& i18n) {
  std::vector<QLocale> lista;
  for (const I18nCentral::Idioma& idioma : i18n.disponiveis()) lista.push_back(I18nCentral::localeDe(idioma.codigo));
  return lista;
}

void VoraneApp::definirEscalaTextoSistema(double escala) {
  // NaN would pass the sign test alone, so finiteness is checked too. 0 and -1 become 1.0, 0.8
  // stays 0.8, and 2.0 is capped to 1.3.
  if (!std::isfinite(escala) || escala <= 0.0) escala = 1.0;
  tema::definirEscalaTexto(std::min(escala, escalaTextoMaxima));
}

// ---- Lifecycle and push notices ----

void VoraneApp::didChangeAppLifecycleState(EstadoCiclo estado) {
  const bool primeiroPlano = estado == EstadoCiclo::retomado;
  VozSistema::primeiroPlano(primeiroPlano);
  DesempenhoAparelho::primeiroPlano(primeiroPlano);
  if (primeiroPlano) {
    [[maybe_unused]] auto t = Atualizador::i().conferirSeVelho(idadeVerificacaoAoVoltar);
  }
}

void VoraneApp::tocouAviso(const Json& toque) {
  Rota* topo = _navegador->topo();
  QWidget* contexto = topo ? topo->conteudo() : nullptr;
  // Without a page, a loaded state or a token the tap is dropped, not kept for later.
  if (!contexto || !_jogo.estado || !_jogo.api.token()) return;
  const QString link = textoDe(toque, "link");
  if (link == QLatin1String("correio")) {
    bool ok = false;
    // toInt gives 0 for a text it cannot read, so `ok` is what separates a real id from none: "12"
    // passes mail 12, "abc" passes no mail.
    const int id = textoDe(toque, "mailId").toInt(&ok);
    const std::optional<int> mailId = ok ? std::optional<int>(id) : std::nullopt;
    [[maybe_unused]] auto correio = Nav::correio(contexto, _jogo, mailId);
  }
  if (Push::destinoRelatos(toque)) TavrelVorane::abrir(contexto, _jogo, true);
  if (link == QLatin1String("amigos")) {
    [[maybe_unused]] auto amigos = Nav::amigos(contexto, _jogo);
  }
  if (link == QLatin1String("grupo")) {
    [[maybe_unused]] auto convites = _jogo.lerConvitesGrupo();
  }
  if (textoDe(toque, "tipo") == QLatin1String("atualizacao")) atualizacoes::abrirAtualizacoes(contexto);
}

// ---- First frame ----

void VoraneApp::paintEvent(QPaintEvent*) {
  if (_pintado) return;
  _pintado = true;
  // Posted rather than emitted here, so listeners run after this paint event has ended. `_pintado`
  // keeps later paints from queueing it again.
  QTimer::singleShot(0, this, [this] { emit primeiroQuadro(); });
}

void VoraneApp::garantirPrimeiroQuadro() {
  if (_pintado) return;
  // The grab below needs a size to paint, so an empty root first takes its parent's, or 1280 by
  // 720 if it is still empty.
  if (size().isEmpty() && parentWidget()) resize(parentWidget()->size());
  if (size().isEmpty()) resize(1280, 720);
  [[maybe_unused]] const QPixmap quadro = grab();
}
