/*
 * Runs one online match from the server's messages. `_msg` stores room values in `_sala` and, once
 * the client state exists, passes it the game messages; `_mudarFase` starts the preload and
 * creates that state, and `_construir` then picks the screen from the error code, the phase, the
 * state and the preload flag. The preload is a coroutine that can outlive the shell, so it works
 * through a QPointer and looks at it again after each wait. The match screen refers to the source
 * and the state, so the destructor deletes the screen before them.
 */
#include "src/partida/tela/partida_online_tela.hpp"

#include "src/servicos/tarefas.hpp"
#include "src/widgets/cenario_menu.hpp"

#include "src/arte/arte.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/partida/escolha/escolha_tela.hpp"
#include "src/partida/fonte_online.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/mundo_pintor_cena.hpp"
#include "src/partida/mundo/temas_mapa.hpp"
#include "src/partida/politica_grafica.hpp"
#include "src/partida/tela/carregamento_tela.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/partida/textos_partida.hpp"
#include "src/servicos/cosmeticos.hpp"
#include "src/servicos/desempenho_aparelho.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/preferencias_graficos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QDateTime>
#include <QEvent>
#include <QDebug>
#include <QGridLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

using tarefas::engolir;

using tarefas::semEsperar;

// Closes a source and drops it once the close has completed (the close may wait for the server).

// An id that may become part of an asset path.
bool idSeguro(const QString& id) {
  static const QRegularExpression re(QStringLiteral("^[a-z0-9_]+$"));
  return re.match(id).hasMatch();
}

}  // namespace

// ---- Checked reads of room values ----

std::optional<qint64> sala_partida::inteiro64(const Json& v) {
  // Unsigned values must be tested first: `is_number_integer` is true for them too, and a value
  // above the qint64 maximum would then wrap to a negative number instead of giving none.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return std::nullopt;
    return static_cast<qint64>(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // 2^63 itself does not fit.
  if (!std::isfinite(d) || d <= -9223372036854775808.0 - 1 || d >= 9223372036854775808.0) return std::nullopt;
  // The cast drops the fraction: 7.9 gives 7 and -7.9 gives -7.
  return static_cast<qint64>(d);
}

std::optional<int> sala_partida::inteiro(const Json& v) {
  const std::optional<qint64> i = inteiro64(v);
  // The range is checked on the 64-bit value, before narrowing: 2147483648 gives none instead of
  // wrapping to a negative int.
  if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*i);
}

// The number 1 and the text "true" both give false, as do an absent key and a `mapa` that is not
// an object.
bool sala_partida::flag(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return false;
  const auto it = mapa.find(chave);
  return it != mapa.end() && it->is_boolean() && it->get<bool>();
}

// A member that is present but empty gives an empty text, not none, so a caller's `value_or` does
// not replace it.
std::optional<QString> sala_partida::texto(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return std::nullopt;
  const auto it = mapa.find(chave);
  if (it == mapa.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

// ---- Preload and warm-up ----

QCoro::Task<int> FluxoPartida::prepararQualidadeDaPartida() {
  // Both steps are awaited before `estado()` is read below, so the level is worked out after the
  // refresh.
  co_await DesempenhoAparelho::iniciar();
  co_await DesempenhoAparelho::atualizar();
  PreferenciasGraficos preferencias = PreferenciasGraficos::local();
  const EscolhaGraficos escolha = co_await preferencias.carregar();
  const GraphicsDevice aparelho = aparelhoGraficos();
  // On the desktop the match level is the choice's own, never derived from the device.
  const PoliticaGrafica politica{.automatico = false, .nivelFixo = escolha.qualidadeCombate(aparelho)};
  const int nivel = politica.qualidade(DesempenhoAparelho::estado().valor());
  const OpcoesQualidade opcoes{.escala = escolha.efetivo(aparelho).options.resolutionScale};
  co_await ArtePartida::definirQualidade(nivel, opcoes);
  co_return nivel;
}

QCoro::Task<int> FluxoPartida::_preCarregar(QString arena, Json roster, std::function<void(double)> progresso, QString tema) {
  // The quality is set before any art is listed or loaded. The parameters are taken by value, so
  // the coroutine keeps its own copies across the waits.
  const int nivel = co_await prepararQualidadeDaPartida();
  co_await Cosmeticos::carregar();
  // `_tema` gives an empty text for a room without a theme; here that becomes none again.
  const std::optional<QString> temaOuNada = tema.isEmpty() ? std::nullopt : std::optional<QString>(tema);
  co_await TemasMapa::garantir(temaOuNada, arena);
  ArtePartida::definirCosmeticosDaPartida(roster);
  std::vector<std::pair<QString, int>> herois;
  if (roster.is_array()) {
    for (const Json& j : roster) {
      const QString heroi = textoServidor(j, "heroi");
      if (heroi.isEmpty()) continue;
      const std::optional<QString> skin = sala_partida::texto(j, "skin");
      // 1 asks for the variant art and 0 for the base art. A skin ending in "_classica" gives 0
      // unless `ehSkinEmbutida` accepts it, any other non-empty skin gives 1, and no skin gives 0.
      const bool variante = skin && !skin->isEmpty() && (ArtePartida::ehSkinEmbutida(*skin) || !skin->endsWith(QLatin1String("_classica")));
      herois.emplace_back(heroi, variante ? 1 : 0);
    }
  }
  const std::vector<QString> lista = ArtePartida::listaDaPartida(arena, herois, {.tema = temaOuNada});
  ArtePartida::conservarAnimacoes(lista);
  co_await ArtePartida::preCarregar(lista, progresso);
  co_return nivel;
}

QCoro::Task<int> FluxoPartida::preCarregar(QString arena, Json roster, std::function<void(double)> progresso, QString tema) {
  if (preCarga) co_return co_await preCarga(std::move(arena), std::move(roster), std::move(progresso), std::move(tema));
  co_return co_await _preCarregar(std::move(arena), std::move(roster), std::move(progresso), std::move(tema));
}

QCoro::Task<> FluxoPartida::_aquecerChao(const ArenaDef& arena, const Mapa& mapa, QString tema, int nivel, QSize tela) {
  // Held in the coroutine's frame, so the scenery stays alive while its warm-up is awaited.
  std::shared_ptr<CenaArena> cena;
  try {
    cena = CenaArena::de(arena, mapa, tema);
  } catch (...) {
    co_return;
  }
  try {
    co_await cena->preaquecer(nivel, JogoTela::meiaVistaMaisLarga(QSizeF(tela)));
  } catch (...) {
    // The match goes on without a warm scenery.
  }
}

QCoro::Task<std::optional<FimPartida>> FluxoPartida::online(QWidget* contexto, PartidaPronta pronta, bool permitirTreinoLocal) {
  // Without a widget or a navigator the function returns before the shell is built, so no
  // connection is opened.
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav) co_return std::nullopt;
  std::unique_ptr<Rota> rota = cenario_menu::rotaCenario(contexto, new PartidaOnlineTela(std::move(pronta), permitirTreinoLocal), true);
  co_return co_await nav->empurrar<FimPartida>(std::move(rota));
}

// ---- The message screen ----

TelaMensagemPartida::TelaMensagemPartida(QString arena, QWidget* pai) : QWidget(pai) {
  setObjectName(QStringLiteral("partida-mensagem"));
  auto* grade = new QGridLayout(this);
  grade->setContentsMargins(0, 0, 0, 0);
  grade->addWidget(new CenarioMenu({.arte = Arte::arena(arena), .profundidade = 0.35, .animar = true}), 0, 0);
  auto* coluna = new QWidget;
  auto* l = new QVBoxLayout(coluna);
  l->setContentsMargins(24, 24, 24, 24);
  l->setSpacing(0);
  l->addStretch(1);
  _giro = new Carregando({.tamanho = 40});
  l->addWidget(_giro, 0, Qt::AlignHCenter);
  l->addSpacing(16);
  _texto = new TextoVorane(QString(), tema::corpoEstilo(16));
  _texto->definirAlinhamento(Qt::AlignHCenter);
  l->addWidget(_texto, 0, Qt::AlignHCenter);
  _botao = new BotaoVorane({.rotulo = QString(), .estilo = EstiloBotao::primario});
  l->addSpacing(16);
  l->addWidget(_botao, 0, Qt::AlignHCenter);
  l->addStretch(1);
  // The same cell as the scenery: the column is added later, so it lies on top of it.
  grade->addWidget(coluna, 0, 0);
  definir(QString());
}

// Shows either the spinner or the button. Without a label the button is just hidden: it keeps its
// last label and action, and `aoTocar` is ignored.
void TelaMensagemPartida::definir(const QString& texto, std::optional<QString> botao, std::function<void()> aoTocar) {
  _texto->definirTexto(texto);
  _giro->setVisible(!botao);
  _botao->setVisible(static_cast<bool>(botao));
  if (botao) _botao->definir({.rotulo = *botao, .aoTocar = std::move(aoTocar), .estilo = EstiloBotao::primario});
}

// ---- The route's screen ----

void ConteudoPartida::mostrar(Tipo tipo, QWidget* tela) {
  if (_tela) {
    // The old screen disappears now but is deleted back in the event loop, so a call still running
    // inside it can finish.
    _tela->hide();
    _tela->deleteLater();
  }
  // `como` casts by `_tipo` alone, so the kind and the pointer have to change together; a kind
  // that does not match the widget would make its static_cast invalid.
  _tipo = tipo;
  _tela = tela;
  // The route needs a layout by now, which is why the shell's constructor creates one before its
  // first `_construir`. Adding the widget also makes the route its parent.
  _rota->layout()->addWidget(tela);
  tela->show();
}

void ConteudoPartida::mensagem(const QString& arena, const QString& texto, std::optional<QString> botao,
                               std::function<void()> aoTocar) {
  // `arena` counts only when the screen is built: a message screen already shown keeps its art and
  // takes the new text and button.
  auto* tela = como<TelaMensagemPartida>(Tipo::mensagem);
  if (!tela) {
    tela = new TelaMensagemPartida(arena);
    mostrar(Tipo::mensagem, tela);
  }
  tela->definir(texto, std::move(botao), std::move(aoTocar));
}

void ConteudoPartida::carregamento(Json roster, int slot, QString arena, std::optional<QString> tema,
                                   std::map<int, int> cargas, double minhaCarga) {
  // Progress reports lead here again and again, so a loading screen already shown is updated
  // instead of being replaced each time.
  if (auto* tela = como<CarregamentoTela>(Tipo::carregamento)) {
    tela->definir(std::move(roster), slot, std::move(arena), std::move(tema), std::move(cargas), minhaCarga);
  } else {
    mostrar(Tipo::carregamento,
            new CarregamentoTela(std::move(roster), slot, std::move(arena), std::move(tema), std::move(cargas), minhaCarga));
  }
}

void ConteudoPartida::apagar() {
  // Deleted on the spot, unlike in `mostrar`. `_tipo` keeps its value, but `como` gives null from
  // here on because the pointer is cleared.
  delete _tela.data();
  _tela = nullptr;
}

// ---- The shell ----

PartidaOnlineTela::PartidaOnlineTela(PartidaPronta pronta_, bool permitirTreinoLocal_, const Relogio& relogio, QWidget* pai)
    : QWidget(pai), pronta(std::move(pronta_)), permitirTreinoLocal(permitirTreinoLocal_), _relogio(relogio),
      _chegadaMs(relogio.agoraMs()) {
  setObjectName(QStringLiteral("partida-online"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  // 1. The stored controls are read now; nothing waits for them.
  if (const Preferencias* p = Preferencias::doProcesso()) _controles = ConfigControles::carregar(*p);
  // 2. The match source.
  _fonte = std::make_unique<FonteOnline>(pronta.ws, pronta.ingresso, _relogio);
  // The handle is kept so that the destructor can cut the messages before it gives the source
  // away.
  _inscricao = connect(_fonte.get(), &FontePartida::mensagens, this, [this](const Json& m) { _msg(m); });
  // 3. The wait for a server-run training.
  _esperaTreino.setSingleShot(true);
  connect(&_esperaTreino, &QTimer::timeout, this, [this] { _treinoSemConexao(); });
  if (permitirTreinoLocal) {
    // A lost connection starts the wait again. Getting the connection back does not stop it; that
    // takes a message in `_msg`.
    _inscricaoConexao = connect(&_fonte->conectado, &NotificadorBase::mudou, this, [this] {
      if (_fonte && !_fonte->conectado.valor()) _aguardarTreino();
    });
    _aguardarTreino();
  }
  // Shows the connecting message at once, since `_fase` starts as "conectando" and no message has
  // arrived yet.
  _construir();
}

PartidaOnlineTela::~PartidaOnlineTela() {
  // The screens shown hold the source and the client state: they go first.
  _conteudo.apagar();
  // Cut by hand, because Qt's own disconnect comes only in the QObject destructor, after this
  // class's members are gone, and closing the source could still emit signals.
  disconnect(_inscricao);
  disconnect(_inscricaoConexao);
  _esperaTreino.stop();
  if (_fonte) {
    // Ownership moves out of the shell, so the close can finish after the shell is destroyed.
    // `_enviar` finds a null `_fonte` from here on.
    std::unique_ptr<FontePartida> fonte(_fonte.release());
    semEsperar(fecharEDescartar(std::move(fonte)));
  }
}

// Gives a copy, so the roster `_preparar` holds does not change when a later "sala" replaces the
// one in `_sala`. A missing roster, or one that is not a list, gives an empty list.
Json PartidaOnlineTela::_roster() const {
  const auto it = _sala.find("roster");
  if (it == _sala.end() || !it->is_array()) return Json::array();
  return *it;
}

int PartidaOnlineTela::_meuTime() const {
  for (const Json& j : _roster()) {
    if (!j.is_object()) continue;
    const auto slot = j.contains("slot") ? sala_partida::inteiro(j["slot"]) : std::nullopt;
    // The first entry with the own slot decides: if its `time` is missing or not a number the team
    // is 0, and the search stops there.
    if (slot && *slot == _meuSlot) return j.contains("time") ? sala_partida::inteiro(j["time"]).value_or(0) : 0;
  }
  return 0;
}

QString PartidaOnlineTela::_arenaId() const {
  const std::optional<QString> a = sala_partida::texto(_sala, "arena");
  // The id may go into an asset path, so one that fails the pattern, such as "../x", is replaced
  // by the arena of the ready-match record.
  return a && idSeguro(*a) ? *a : pronta.arena;
}

QString PartidaOnlineTela::_tema() const { return sala_partida::texto(_sala, "tema").value_or(QString()); }

ArenaDef PartidaOnlineTela::_arenaDaSala() const {
  // Read as 64 bits, since `inteiro` would drop a seed above the int range. A room without a seed
  // builds its arena with 0.
  const auto semente = _sala.contains("semente") ? sala_partida::inteiro64(_sala["semente"]) : std::nullopt;
  return arenas::arenaDaPartida(_arenaId().toStdString(), sala_partida::flag(_sala, "base_ampla"), sala_partida::flag(_sala, "mapa_vivo"),
                                sala_partida::flag(_sala, "regras_201"), semente.value_or(0));
}

// `venceu` stays empty when the shell closes without a known outcome, as from the error screen or
// when giving up on the training server.
FimPartida PartidaOnlineTela::_fim(std::optional<bool> venceu, bool treinoLocal) const {
  return FimPartida{.partidaId = pronta.id, .online = true, .venceu = venceu, .treinoLocal = treinoLocal};
}

void PartidaOnlineTela::_enviar(const Json& m) {
  if (_fonte) _fonte->enviar(m);
}

void PartidaOnlineTela::_aguardarTreino() { _relogio.iniciar(_esperaTreino, esperaTreino); }

void PartidaOnlineTela::_treinoSemConexao() {
  // The timer, an error message and a scheduled retry can each lead here, so the flag lets the
  // route be closed once.
  if (_encerrado) return;
  Rota* rota = Rota::de(this);
  if (!rota || !rota->ativa()) return;
  if (rota->ehAtual()) {
    _encerrado = true;
    _esperaTreino.stop();
    rota->navegador()->fechar(_fim(std::nullopt, true));
    return;
  }
  // A dialog or another route covers the shell: try again shortly.
  _relogio.depois(novaTentativa, this, [this] { _treinoSemConexao(); });
}

void PartidaOnlineTela::_fecharCom(std::optional<FimPartida> fim) {
  Rota* rota = Rota::de(this);
  if (!rota || !rota->ativa()) return;
  Navegador* nav = rota->navegador();
  // `fechar` is used when this route is the current one. A covered route is removed by itself,
  // leaving the ones above it, and `fim` is not handed over then.
  if (rota->ehAtual()) {
    if (fim) nav->fechar(*fim);
    else nav->fechar();
  } else {
    nav->remover(rota);
  }
}

void PartidaOnlineTela::_msg(const Json& m) {
  if (!m.is_object()) return;
  const QString t = sala_partida::texto(m, "t").value_or(QString());
  // A message other than "erro", even one without a `t`, shows that the server is talking and ends
  // the wait. Errors decide for themselves below.
  if (permitirTreinoLocal && t != QLatin1String("erro")) _esperaTreino.stop();

  if (t == QLatin1String("ola")) {
    const auto slot = m.contains("slot") ? sala_partida::inteiro(m["slot"]) : std::nullopt;
    // Without a valid slot the own slot is -1.
    _meuSlot = slot.value_or(-1);
    // The whole map is replaced, so nothing from an earlier "ola" survives a new one. A message
    // without `fase` keeps the current phase but still redraws through `_mudarFase`.
    _sala = m;
    _chegadaMs = _relogio.agoraMs();
    _mudarFase(sala_partida::texto(m, "fase").value_or(_fase));
  } else if (t == QLatin1String("sala")) {
    // The merge is one level deep: a "sala" with just a `roster` replaces the whole roster and
    // leaves `arena` and `tema` as they were.
    for (auto it = m.begin(); it != m.end(); ++it)
      if (it.key() != "t") _sala[it.key()] = it.value();
    _chegadaMs = _relogio.agoraMs();
    // The client state has its own roster, so it has to be given the new one here.
    if (_estado) _estado->roster = _roster();
    _mudarFase(sala_partida::texto(m, "fase").value_or(_fase));
  } else if (t == QLatin1String("fase")) {
    // A phase without `ate_ms` must not inherit the value of the phase before it, so the old one
    // is erased.
    if (const auto it = m.find("ate_ms"); it != m.end()) _sala["ate_ms"] = *it;
    else _sala.erase("ate_ms");
    _chegadaMs = _relogio.agoraMs();
    _mudarFase(sala_partida::texto(m, "fase").value_or(_fase));
  } else if (t == QLatin1String("carga")) {
    const auto it = m.find("progresso");
    if (it != m.end() && it->is_object()) {
      // The keys are slots written as text: {"3": 140} sets slot 3 to 100. Entries with another
      // kind of key or a value that is not a number are skipped, and slots not named keep their
      // last value.
      for (auto e = it->begin(); e != it->end(); ++e) {
        bool ok = false;
        const int slot = QString::fromStdString(e.key()).toInt(&ok);
        const std::optional<int> p = sala_partida::inteiro(e.value());
        if (ok && p) _cargas[slot] = std::clamp(*p, 0, 100);
      }
    }
    _construir();
  } else if (t == QLatin1String("chat")) {
    if (_estado) {
      _estado->receber(m);
    } else {
      // Before the game the message is kept with its local arrival time in `em`. The oldest ones
      // are dropped past the limit, so the 21st message pushes out the first.
      Json copia = m;
      copia["em"] = _relogio.agoraMs();
      _chat.push_back(std::move(copia));
      while (_chat.size() > static_cast<std::size_t>(maxChatPreJogo)) _chat.erase(_chat.begin());
      _construir();
    }
  } else if (t == QLatin1String("erro")) {
    const QString codigo = textoServidor(m, "codigo");
    // For a training match this error does not show the error screen: the shell goes straight to
    // the close that asks for local training.
    if (permitirTreinoLocal && codigo == QLatin1String("partida_encerrada")) {
      _treinoSemConexao();
      return;
    }
    // Stopped so that the timer cannot later close the error screen in favour of local training.
    _esperaTreino.stop();
    _codigoErro = codigo;
    if (_estado) _estado->receber(m);
    _construir();
  } else if (t == QLatin1String("fim")) {
    // With a client state the route stays open and the state takes the result. Without one there
    // is no match screen to show it, so the shell closes here, and a missing `vencedor` counts as
    // not won.
    if (_estado) {
      _estado->receber(m);
      return;
    }
    const auto vencedor = m.contains("vencedor") ? sala_partida::inteiro(m["vencedor"]) : std::nullopt;
    _fecharCom(_fim(vencedor && *vencedor == _meuTime()));
  } else if (_estado) {
    _estado->receber(m);
  }
}

void PartidaOnlineTela::_mudarFase(const QString& fase) {
  _fase = fase;
  // "jogo" counts as well, since a client can join a match already past loading. The flag is not
  // cleared again, so a second "ola" does not repeat the preload.
  if ((fase == QLatin1String("carregando") || fase == QLatin1String("jogo")) && !_preCargaIniciada) {
    const Json roster = _roster();
    // The art list needs every hero, so an empty roster or one entry without a hero puts the
    // preload off; the next "ola", "sala" or "fase" checks again.
    bool completo = !roster.empty();
    for (const Json& j : roster)
      if (textoServidor(j, "heroi").isEmpty()) completo = false;
    if (completo) {
      _preCargaIniciada = true;
      semEsperar(_preparar(QPointer<PartidaOnlineTela>(this)));
    }
  }
  // The state has to exist before `_construir` runs, which would otherwise show a message in place
  // of the match. It is created once and kept through later phases.
  if (fase == QLatin1String("jogo") && !_estado) _criarEstado();
  _construir();
}

void PartidaOnlineTela::_criarEstado() {
  // Built from the room as it stands at the first "jogo"; of later "sala" merges, just the roster
  // is passed on to it.
  _estado = std::make_unique<EstadoCliente>(_arenaDaSala(), _controles, _meuSlot, _meuTime(), _roster(), TP::de(this), _relogio);
  _estado->chatLivre = sala_partida::flag(_sala, "chat_livre");
  _estado->pilotoAuto = sala_partida::flag(_sala, "piloto_auto");
  _estado->tema = _tema();
}

QCoro::Task<> PartidaOnlineTela::_preparar(QPointer<PartidaOnlineTela> vivo) {
  // `vivo` must be set at the call: it is read here without a check. The copies are taken before
  // the first wait, after which the shell may be gone.
  const QString arena = vivo->_arenaId();
  const Json roster = vivo->_roster();
  const QString tema = vivo->_tema();
  std::function<void(double)> progresso = [vivo](double fracao) {
    if (!vivo) return;
    // NaN would pass through the clamp, and rounding it to an integer has no defined result.
    if (!std::isfinite(fracao)) return;
    fracao = std::clamp(fracao, 0.0, 1.0);
    vivo->_minhaCarga = fracao;
    // Sent as a rounded whole percent: 0.347 goes out as 35.
    vivo->_enviar({{"t", "carga"}, {"p", static_cast<int>(std::lround(fracao * 100))}});
    vivo->_construir();
  };
  int nivel = 0;
  try {
    nivel = co_await FluxoPartida::preCarregar(arena, roster, progresso, tema);
  } catch (const std::exception& e) {
    // The match goes on at the lowest level without the preload.
    qWarning().noquote() << "partida: a pré-carga falhou:" << e.what();
    nivel = 0;
  } catch (...) {
    qWarning().noquote() << "partida: a pré-carga falhou";
    nivel = 0;
  }
  if (!vivo) co_return;
  // The game-phase preparation: the scenery of the client state's arena when it exists.
  const QString temaAgora = vivo->_tema();
  // `_estado` is looked up after the preload, because a "jogo" that arrived meanwhile may have
  // created it. The theme is read again for the same reason: a "sala" may have changed it.
  if (EstadoCliente* estado = vivo->_estado.get()) {
    co_await FluxoPartida::_aquecerChao(estado->arena, estado->mapa, temaAgora, nivel, vivo->size());
  } else {
    const ArenaDef def = vivo->_arenaDaSala();
    const Mapa mapa(def);
    co_await FluxoPartida::_aquecerChao(def, mapa, temaAgora, nivel, vivo->size());
  }
  if (!vivo) co_return;
  // If the phase is already "jogo", the redraw below swaps the loading screen for the match
  // screen; in "carregando" the loading screen stays until the phase changes.
  vivo->_preCargaFeita = true;
  vivo->_enviar({{"t", "carga"}, {"p", 100}});
  vivo->_construir();
}

bool PartidaOnlineTela::_recusaVoltar() const {
  // The error screen can cover a phase that refuses to go back, so it is checked first and lets
  // the player leave.
  if (_codigoErro && !_estado) return false;
  return _fase == QLatin1String("escolha") || _fase == QLatin1String("carregando");
}

void PartidaOnlineTela::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  _registrarVeto();
}

void PartidaOnlineTela::_registrarVeto() {
  // Called on show and on each redraw, because the constructor may run before the shell is in a
  // route. The flag keeps the veto from being registered twice.
  if (_vetoRegistrado) return;
  if (Rota* rota = Rota::de(this)) {
    _vetoRegistrado = true;
    const QPointer<PartidaOnlineTela> eu(this);
    // True allows the close, so a shell that no longer exists does not block its route.
    rota->aoPedirFechar(this, [eu] { return !eu || !eu->_recusaVoltar(); });
  }
}

void PartidaOnlineTela::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The texts follow the match language of the screen's place.
  if (e->type() == QEvent::LocaleChange) _construir();
}

void PartidaOnlineTela::_construir() {
  // This whole method can run at any time: it derives the screen from the current fields and
  // updates or keeps a screen of the right kind. The order of the branches matters, as an error
  // before the game wins over the phase.
  _registrarVeto();
  const TP tp = TP::de(this);
  const auto mensagem = [&](const QString& texto, std::optional<QString> botao = std::nullopt, std::function<void()> aoTocar = {}) {
    _conteudo.mensagem(pronta.arena, texto, std::move(botao), std::move(aoTocar));
  };
  const auto carregamento = [&] {
    _conteudo.carregamento(_roster(), _meuSlot, _arenaId(), sala_partida::texto(_sala, "tema"), _cargas, _minhaCarga);
  };
  // "fim" counts as the game, so the match screen stays in place after the end.
  const bool jogo = _fase == QLatin1String("jogo") || _fase == QLatin1String("fim");

  if (_codigoErro && !_estado) {
    const QString texto = *_codigoErro == QLatin1String("partida_encerrada") ? tp.partidaEncerrada() : tp.falhaConexao();
    const QPointer<PartidaOnlineTela> eu(this);
    mensagem(texto, tp.voltar(), [eu] {
      if (eu) eu->_fecharCom(eu->_fim(std::nullopt));
    });
  } else if (_fase == QLatin1String("escolha")) {
    // Updated in place, so a room message does not rebuild the hero select screen.
    if (auto* tela = _conteudo.como<EscolhaTela>(Tipo::escolha)) {
      tela->definir(_sala, _meuSlot, _chegadaMs, _chat);
    } else {
      const QPointer<PartidaOnlineTela> eu(this);
      EscolhaTela::Enviar enviar = [eu](const Json& m) {
        if (eu) eu->_enviar(m);
      };
      // Stays empty outside training matches, so hero select gets no way out there.
      std::function<void()> sair;
      if (permitirTreinoLocal) {
        sair = [eu] {
          if (!eu) return;
          // Sent before the close, since closing leads to the destructor, which gives up the
          // source.
          eu->_enviar({{"t", "sair_treino"}});
          eu->_fecharCom(std::nullopt);
        };
      }
      _conteudo.mostrar(Tipo::escolha, new EscolhaTela(_sala, _meuSlot, std::move(enviar), _chegadaMs, _chat, std::move(sair)));
    }
  } else if (_fase == QLatin1String("carregando")) {
    carregamento();
  } else if (!jogo) {
    // Reached in "conectando" and in a phase name this code does not know.
    mensagem(tp.conectando());
  } else if (!_estado) {
    // Reached, for example, when "fim" comes as the phase before any "jogo" has created the state.
    mensagem(tp.carregando());
  } else if (_preCargaFeita) {
    // Built once: the screen works on references to the source and the state, so later redraws
    // leave it alone.
    if (_conteudo.tipo() != Tipo::jogo) {
      // Without an own roster entry the hero id stays empty; the client state draws without it.
      QString heroi;
      if (const Json* meu = _estado->jogadorDoSlot(_meuSlot)) heroi = textoServidor(*meu, "heroi");
      const bool laboratorio = permitirTreinoLocal && sala_partida::flag(_sala, "laboratorio_treino");
      _conteudo.mostrar(Tipo::jogo, new JogoTela(*_fonte, *_estado, true, pronta.id, heroi, false, nullptr, laboratorio));
    }
  } else {
    // The game has begun but the preload or the warm-up is still running, so the loading screen
    // stays up.
    carregamento();
  }
}
