// The match screen's creation, app lifecycle (foreground and background), graphics quality and
// chat preferences, and its end.
#include "src/partida/tela/jogo_tela.hpp"

#include "src/servicos/tarefas.hpp"

#include "src/partida/fonte_local.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/memoria_partida.hpp"
#include "src/partida/mundo/mundo_pintor_cena.hpp"
#include "src/partida/mundo/mundo_pintor_efeitos.hpp"
#include "src/partida/som_partida.hpp"
#include "src/partida/tela/hud_jogo.hpp"
#include "src/plataforma/registro.hpp"
#include "src/servicos/desempenho_aparelho.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/som.hpp"
#include "src/servicos/voz_sistema.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>

namespace {

constexpr char kChaveTraduzir[] = "vq_chat_traduzir";
constexpr char kChaveSilenciarTodos[] = "vq_chat_silenciar_todos";

using tarefas::semEsperar;

int telasVivas = 0;  // match screens alive in the process

}  // namespace

JogoTela::JogoTela(FontePartida& fonte, EstadoCliente& estado, bool online, QString partidaId, QString heroi,
                   bool observador, QWidget* overlay, bool laboratorio, QWidget* pai)
    : QWidget(pai),
      fonte(fonte),
      estado(estado),
      online(online),
      partidaId(std::move(partidaId)),
      heroi(std::move(heroi)),
      observador(observador),
      overlay(overlay),
      laboratorio(laboratorio) {
  ++telasVivas;
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  _montarMundo();
  _hud = new HudJogo(*this);
  // The paints of the heads-up layer are timed with the world's (frame metrics).
  if (CamadaHud* camada = _hud->camada()) camada->installEventFilter(this);
  if (overlay) {
    overlay->setParent(this);
    overlay->show();
  }

  // 1. The app lifecycle.
  connect(&CicloDeVida::instancia(), &CicloDeVida::mudou, this, &JogoTela::_cicloMudou);
  // 2. The graphics choice and the chat preferences, not awaited.
  _lerQualidade();
  // 3. The system voice.
  semEsperar(VozSistema::iniciar());
  // 4. The device state and the graphics choice's changes.
  connect(&DesempenhoAparelho::estado(), &NotificadorBase::mudou, this, &JogoTela::_aparelhoMudou);
  connect(&PoliticaGrafica::preferencias(), &PreferenciasGraficas::mudou, this, &JogoTela::_graficosMudaram);
  semEsperar(DesempenhoAparelho::iniciar());
  // 5. The gamepads.
  if (auto* controle = plataforma::obter<plataforma::Controle>()) {
    QPointer<JogoTela> eu(this);
    _assinaturaGamepad = controle->ouvir({
        .evento = [eu](const plataforma::EventoControle& e) { if (eu) eu->_gamepad(e); },
        .desconectado = [eu](const QString& pad) { if (eu) eu->_gamepadDesconectado(pad); },
        .erro = [](const QString& erro) { qDebug().noquote() << QStringLiteral("Gamepad: ") + erro; },
    });
  }
  // 6. The effects volume of the controls settings.
  Som::volumeEfeitos(cfg().vf);
  // 7. The client state's sound hooks.
  estado.aoSom = [](const QString& evento) { SomPartida::tocar(evento); };
  estado.aoSomHabilidade = [](const QString& h, int n, double v) { SomPartida::habilidade(h, n, v); };
  estado.aoColosso = [](bool lutando) {
    if (lutando) SomPartida::combateComColosso();
    else SomPartida::encerrarChefe();
  };
  // 8. The source's connected flag.
  _conectado = fonte.conectado.valor();
  _assinaturaConexao = connect(&fonte.conectado, &NotificadorBase::mudou, this, [this] {
    _conectado = this->fonte.conectado.valor();
    _reconstruir();
  });
  // 9. The frame ticker.
  Q_ASSERT(!_ticker);
  auto aoQuadro = [this](std::chrono::microseconds d) { _aoQuadro(d); };
  _ticker = fabricaTicker ? fabricaTicker(this, aoQuadro) : TickerQuadros::vsync(this, aoQuadro);
  _ticker->iniciar();
  // 10. Frame timings: measured on this screen's own ticks and paints (jogo_tela_metricas.cpp).
  _relogioQuadros.start();
  // 11. The match music.
  SomPartida::musica(QString::fromStdString(estado.arena.id));

  _precarregarIcones();

  // 12. Memory: large blocks apart, what the match's warm-up freed, then every half minute of play.
  memoria_partida::blocosGrandesAParte();
  _devolverMemoria.setInterval(30'000);
  connect(&_devolverMemoria, &QTimer::timeout, this, [] { memoria_partida::devolverLivre(); });
  _devolverMemoria.start();
  QTimer::singleShot(0, this, [] { memoria_partida::devolverLivre(); });
}

JogoTela::~JogoTela() {
  _enviarTelemetria();
  if (_hud && _hud->camada()) _hud->camada()->removeEventFilter(this);
  if (_mundo) _mundo->removeEventFilter(this);
  disconnect(&DesempenhoAparelho::estado(), nullptr, this, nullptr);
  disconnect(&PoliticaGrafica::preferencias(), nullptr, this, nullptr);
  semEsperar(VozSistema::parar());
  if (_ticker) _ticker->parar();
  _ticker.reset();
  if (_assinaturaGamepad >= 0)
    if (auto* controle = plataforma::obter<plataforma::Controle>()) controle->pararDeOuvir(_assinaturaGamepad);
  disconnect(&CicloDeVida::instancia(), nullptr, this, nullptr);
  estado.aoSom = nullptr;
  estado.aoSomHabilidade = nullptr;
  disconnect(_assinaturaConexao);
  SomPartida::pararMusica();
  // The images the match's frames cached go with the last match screen (a replay that swaps its
  // screen for another view keeps them), and the freed pages go back once it is gone.
  --telasVivas;
  if (QCoreApplication* app = QCoreApplication::instance())
    QTimer::singleShot(0, app, [] {
      if (telasVivas == 0) memoria_partida::soltarPartida();
    });
}

ConfigControles& JogoTela::cfg() const { return estado.controles; }

void JogoTela::_reconstruir() {
  ++_reconstrucoes;
  if (_hud) _hud->atualizar();
  update();
}

void JogoTela::_precarregarIcones() {
  // The roster's hero ids come from the server: only a plain id becomes part of a path.
  static const QRegularExpression idSeguro(QStringLiteral("^[a-z0-9_]+$"));
  if (!estado.roster.is_array()) return;
  for (const Json& j : estado.roster) {
    QString h = QStringLiteral("aegis");
    if (j.is_object() && j.contains("heroi")) {
      const Json& v = j["heroi"];
      if (!v.is_string()) continue;
      h = QString::fromStdString(v.get<std::string>());
    }
    if (!idSeguro.match(h).hasMatch()) continue;
    const QString caminho = QStringLiteral("assets/art/herois/%1/icone.webp").arg(h);
    _precarregados.push_back(caminho);
    [](QString c) -> QCoro::Task<> {
      try {
        co_await ArtePartida::carregar(std::move(c));
      } catch (...) {
      }
    }(caminho);
  }
}

void JogoTela::_cicloMudou(EstadoCiclo novo) {
  const bool frente = novo == EstadoCiclo::retomado;
  SomPartida::primeiroPlano(frente);
  VozSistema::primeiroPlano(frente);
  DesempenhoAparelho::primeiroPlano(frente);
  if (frente == _primeiroPlano) return;
  _primeiroPlano = frente;
  _metricas.interromper();
  _tempoAberto.reset();
  if (frente) _retomar();
  else _suspender();
}

void JogoTela::_suspender() {
  _pinca = false;
  _limparEntradaDesktop();
  if (auto* local = qobject_cast<FonteLocal*>(&fonte)) {
    _pausaAntes = local->pausado;
    local->pausado = true;
  }
  estado.apresentar(false);
  _ticker->parar();
}

void JogoTela::_retomar() {
  if (auto* local = qobject_cast<FonteLocal*>(&fonte)) local->pausado = _pausaAntes;
  _ultimoQuadro = std::chrono::microseconds{0};
  _ritmo.reiniciar();
  if (!_menuAberto) estado.apresentar(true);
  _politica.reiniciarJanela();
  _orcamento.reiniciarJanela();
  if (!_menuAberto) _ticker->iniciar();
}

QCoro::Task<> JogoTela::_lerQualidade() {
  QPointer<JogoTela> eu(this);
  const EscolhaGraficos escolha = co_await PreferenciasGraficos::local().carregar();
  if (!eu) co_return;
  _escolhaGraficos = escolha;
  _qualidadeAuto = escolha.preset == GraphicsPreset::automatic;
  _politica.automatico = false;
  _orcamento.reiniciar();
  _ritmo.reiniciar();
  _aparelhoMudou();
  if (_qualidadeIni < 0) _qualidadeIni = _qualidade;
  if (const Preferencias* p = Preferencias::doProcesso()) {
    estado.traduzirChat = p->logico(QLatin1String(kChaveTraduzir)).value_or(true);
    estado.silenciarTodos = p->logico(QLatin1String(kChaveSilenciarTodos)).value_or(false);
  }
}

void JogoTela::_aparelhoMudou() {
  const GraphicsDevice aparelho = aparelhoGraficos({.desktop = true, .vista = this});
  const EffectiveGraphics efetivo = _escolhaGraficos.efetivo(aparelho);
  _fpsOpcao = efetivo.options.fps;
  _politica.nivelFixo = aparelho.tier == DeviceTier::low ? 0 : _escolhaGraficos.qualidadeCombate(aparelho);
  int nivel = _politica.qualidade(DesempenhoAparelho::estado().valor());
  if (aparelho.desktop() && nivel == 2 && _escolhaGraficos.perfil(aparelho) == GraphicsPreset::ultra && !efetivo.reduced)
    nivel = 3;
  const int efeitos =
      _escolhaGraficos.preset == GraphicsPreset::custom ? static_cast<int>(_escolhaGraficos.custom.effects) : 2;
  if (nivel == _qualidade && efeitos == cfg().limiteEfeitos) return;
  _qualidade = nivel;
  cfg().limiteEfeitos = efeitos;
  _reconstruir();
}

void JogoTela::_graficosMudaram() { _lerQualidade(); }

int JogoTela::_fpsAlvo() const { return fpsDesktopNaVista(_fpsOpcao, this); }

void JogoTela::_gravarPrefsChat() {
  Preferencias* p = Preferencias::doProcesso();
  if (!p) return;
  try {
    p->gravarLogico(QLatin1String(kChaveTraduzir), estado.traduzirChat);
    p->gravarLogico(QLatin1String(kChaveSilenciarTodos), estado.silenciarTodos);
  } catch (...) {
  }
}

// The class is declared in jogo_tela.hpp, which has no source file of its own name.
#include "moc_jogo_tela.cpp"
