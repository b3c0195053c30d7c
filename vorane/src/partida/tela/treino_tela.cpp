/*
 * Drives a training match as a small state machine: `_sala`, `_fase` and `_erro` hold the state,
 * and `_construir` picks the content to show from them. Commands from hero select edit the
 * player's roster entry through `_enviarEscolha`, which either redraws or leads to
 * `_comecarUmaVez`. That starts the `_comecar` coroutine, which moves the phase from "escolha"
 * through "carregando" to "jogo". The coroutine can outlive the widget, so it holds a QPointer and
 * checks it after each wait. The source and client state belong to the screen once built, and the
 * destructor takes them down in a fixed order.
 */
#include "src/partida/tela/treino_tela.hpp"

#include "src/servicos/tarefas.hpp"

#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "partida.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/partida/escolha/escolha_tela.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/fonte_local.hpp"
#include "src/partida/mundo/temas_mapa.hpp"
#include "src/partida/tela/carregamento_tela.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/partida/textos_partida.hpp"
#include "src/servicos/loadouts.hpp"
#include "src/servicos/preferencias.hpp"
#include "ui/kit/navegador.hpp"

#include <QDebug>
#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <set>
#include <string>

namespace {

using tarefas::engolir;

using tarefas::semEsperar;


// The generator's seed: the time in milliseconds modulo 2^31, never 0.
int64_t sementeInicial(const Relogio& relogio) {
  const int64_t s = relogio.agoraMs() % (int64_t{1} << 31);
  return s == 0 ? int64_t{0x9e3779b9} : s;
}

std::string texto(const Json& mapa, const char* chave) {
  return textoServidor(mapa, chave).toStdString();
}

}  // namespace

// Reads the member `config` in the body, because `config_` has been moved from by then. The room
// starts with every hero and resonance of the tables and one roster entry, the human in slot 0 of
// team 0. Bots join only when the match is built.
TreinoTela::TreinoTela(TreinoConfig config_, const Relogio& relogio, QWidget* pai)
    : QWidget(pai), config(std::move(config_)), _relogio(relogio), _sorteio(sementeInicial(relogio)), _chegadaMs(relogio.agoraMs()) {
  setObjectName(QStringLiteral("partida-treino"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  Json herois = Json::array();
  for (const HeroiDef& h : herois::tabelaHerois) herois.push_back(std::string(h.id));
  Json ressonancias = Json::array();
  for (const RessonanciaDef& r : itens::tabelaRessonancias) ressonancias.push_back(std::string(r.id));
  const QString nome = config.nome.isEmpty() ? QStringLiteral("Zelvante") : config.nome;
  // `ate_ms` and `_chegadaMs` go to hero select together. The timer of this class does not run
  // yet; only a "travar" command starts it.
  _sala = {{"arena", config.arena.toStdString()},
           {"escolha", "livre"},
           {"taticas", true},
           {"ate_ms", 60000},
           {"herois_permitidos", herois},
           {"ressonancias", ressonancias},
           {"roster", Json::array({{{"slot", 0}, {"time", 0}, {"nome", nome.toStdString()}, {"bot", false},
                                    {"heroi", config.heroi.toStdString()}, {"travado", false}}})}};
  _trava.setSingleShot(true);
  connect(&_trava, &QTimer::timeout, this, [this] { _comecarUmaVez(); });
  _construir();
}

TreinoTela::~TreinoTela() {
  // The match screen holds the source and the client state: it goes first.
  _conteudo.apagar();
  // No timeout may start a match build while the screen is going away.
  _trava.stop();
  if (_fonte) {
    // Closing is asynchronous and may take longer than this destructor, so ownership passes to the
    // detached task. `_fonte` is then null, and the member's own destruction has nothing left to
    // delete.
    std::unique_ptr<FontePartida> fonte(_fonte.release());
    semEsperar(fecharEDescartar(std::move(fonte)));
  }
}

// The clamp covers both ends: a configured 5 gives 3 on "ponte", and 0 gives 1 anywhere, so the
// player's side is never empty.
int TreinoTela::_porTime() const {
  const bool pequena = config.arena == QLatin1String("ponte") || config.arena == QLatin1String("gelo");
  return std::clamp(config.porTime, 1, pequena ? 3 : 5);
}

// Edits only roster entry 0, the player, then redraws so that hero select receives the changed
// map. A message that is not an object is dropped.
void TreinoTela::_enviarEscolha(const Json& m) {
  if (!m.is_object()) return;
  Json& eu = _sala["roster"][0];
  const std::string t = texto(m, "t");
  // A key missing from the message leaves the old value in place, but a null that is present is
  // copied and so clears the choice.
  const auto copiar = [&](const char* de, const char* para) {
    if (auto it = m.find(de); it != m.end()) eu[para] = *it;
  };
  if (t == "escolher") {
    copiar("heroi", "heroi");
  } else if (t == "spell") {
    copiar("id", "spell");
  } else if (t == "quarta") {
    copiar("k", "quarta");
  } else if (t == "ress") {
    copiar("id", "ress");
    copiar("talento", "talento");
  } else if (t == "travar") {
    // Unlike "escolher", a null hero is ignored here, so locking without naming a hero keeps the
    // earlier pick.
    if (auto it = m.find("heroi"); it != m.end() && !it->is_null()) eu["heroi"] = *it;
    eu["travado"] = true;
    // These 15000 ms must agree with `esperaTrava`, which drives the real timer. The arrival time
    // is renewed with them, since hero select gets both values.
    _sala["ate_ms"] = 15000;
    _chegadaMs = _relogio.agoraMs();
    _relogio.iniciar(_trava, esperaTrava);
  } else if (t == "pronto_loadout") {
    // Must be written before the start: `_comecar` copies this entry into the new roster and then
    // replaces the array, after which `eu` no longer refers to a valid element.
    eu["pronto"] = true;
    _trava.stop();
    _comecarUmaVez();
  } else {
    return;  // "sugerir", "ban", "rerrolar", "trocar_aliado", "chat": nothing to answer
  }
  _construir();
}

// An inactive route returns before the flag is set, so a later lock or "pronto_loadout" can still
// start the match. Once the flag is set it stays set, even if the build fails.
void TreinoTela::_comecarUmaVez() {
  if (_comecou) return;
  Rota* rota = Rota::de(this);
  if (!rota || !rota->ativa()) return;
  _comecou = true;
  semEsperar(_comecar(QPointer<TreinoTela>(this)));
}

// Static, with the pointer taken by value, so the coroutine frame has no hidden `this`. `tela` may
// be used only before the first `co_await`; after that the screen is reached through `vivo`. The
// configuration is copied for the same reason, while the clock is held by reference and must
// outlive the coroutine.
QCoro::Task<> TreinoTela::_comecar(QPointer<TreinoTela> vivo) {
  TreinoTela& tela = *vivo;
  const TP tp = TP::de(&tela);
  const Relogio& relogio = tela._relogio;
  const TreinoConfig config = tela.config;

  // The teams: the player first, then the bots of both sides.
  Json roster = Json::array({tela._sala["roster"][0]});
  // One set per side: a hero cannot repeat within a team but may appear on both.
  std::array<std::set<std::string>, 2> usados;
  {
    // Without a pick, "aegis" is reserved on the player's side, so no allied bot takes it.
    const std::string meu = texto(roster[0], "heroi");
    usados[0].insert(meu.empty() ? std::string("aegis") : meu);
  }
  if (config.bots) {
    const int n = tela._porTime();
    // With n = 3, i runs from 1 to 5: bots 1 and 2 join side 0 in slots 1 and 2, and bots 3 to 5
    // join side 1 in slots 5 to 7. Side 1 starts at slot 5 whatever the team size. The largest
    // match has nine bots, one for each name.
    for (int i = 1; i <= 2 * n - 1; ++i) {
      const int lado = i < n ? 0 : 1;
      // At most four heroes of a side are taken when a bot draws, so five heroes in the table are
      // enough to keep this list from being empty.
      std::vector<std::string> candidatos;
      for (const HeroiDef& h : herois::tabelaHerois)
        if (!usados[lado].count(std::string(h.id))) candidatos.emplace_back(h.id);
      const std::string heroi = candidatos[tela._sorteio.inteiro(static_cast<int>(candidatos.size()))];
      usados[lado].insert(heroi);
      const int slot = lado == 0 ? i : i - n + 5;
      roster.push_back({{"slot", slot}, {"time", lado}, {"nome", nomesBots[(i - 1) % 9]}, {"bot", true}, {"heroi", heroi}, {"travado", true}});
    }
  }
  // Published before the first wait, so the loading screen shows both teams at once. The local
  // `roster` stays the one used for the engine; later edits to the room do not reach it.
  tela._sala["roster"] = roster;
  tela._fase = QStringLiteral("carregando");
  tela._construir();

  try {
    co_await TemasMapa::carregar();
    if (!vivo) co_return;
    vivo->_sala["tema"] = TemasMapa::sortear(config.arena, relogio.agoraMs() / 1000).toStdString();
    vivo->_construir();
    // Read once and passed to the preload, the client state and the floor warm-up, so they all use
    // the theme shown while loading.
    const QString tema = QString::fromStdString(texto(vivo->_sala, "tema"));

    std::function<void(double)> progresso = [vivo](double fracao) {
      // `std::clamp` would let a NaN through, so non-finite progress is dropped. The callback may
      // also fire after the screen is gone.
      if (!vivo || !std::isfinite(fracao)) return;
      vivo->_minhaCarga = std::clamp(fracao, 0.0, 1.0);
      vivo->_construir();
    };
    const int nivel = co_await FluxoPartida::preCarregar(config.arena, roster, progresso, tema);
    if (!vivo) co_return;

    // The players for the engine, in roster order.
    std::vector<JogadorCfg> jogadores;
    for (const Json& j : roster) {
      JogadorCfg c;
      c.slot = j.value("slot", 0);
      c.time = j.value("time", 0);
      c.nome = texto(j, "nome");
      c.heroi = texto(j, "heroi");
      c.centelha = texto(j, "spell");
      c.ressonancia = texto(j, "ress");
      c.talento = texto(j, "talento");
      // The choice made in hero select wins, then the active loadout saved for that hero; with
      // neither, the field keeps its default. Bot entries carry no "quarta", so they take the same
      // fallback.
      if (const std::string q = texto(j, "quarta"); !q.empty()) {
        c.quarta = q;
      } else if (const std::optional<ConjuntoLoadout> salvo = Loadouts::i().ativo(QString::fromStdString(c.heroi));
                 salvo && salvo->quarta) {
        c.quarta = salvo->quarta->toStdString();
      }
      c.bot = j.value("bot", false);
      c.dificuldade = config.dificuldade;
      c.rota.clear();
      c.skin = 0;
      jogadores.push_back(std::move(c));
    }
    // The mask keeps the low 31 bits and a zero is drawn again, giving 1 to 2^31 - 1. The arena
    // and the engine must get the same seed.
    int64_t semente = 0;
    while (semente == 0) semente = vivo->_sorteio.proximo() & 0x7fffffff;
    const ArenaDef arena = arenas::arenaDaPartida(config.arena.toStdString(), true, true, true, semente);
    auto motor = std::make_unique<Partida>(arena, true, config.balanceamento, std::move(jogadores), config.objetivo.toStdString(),
                                           true, true, true, semente, true,
                                           OpcoesPartida{.laboratorioTreino = true, .treino = true});

    ConfigControles controles;
    if (const Preferencias* p = Preferencias::doProcesso()) controles = ConfigControles::carregar(*p);
    if (!vivo) co_return;

    auto fonte = std::make_unique<FonteLocal>(std::move(motor), roster, relogio);
    auto estado = std::make_unique<EstadoCliente>(fonte->partida().arena, controles, 0, 0, roster, tp, relogio);
    estado->pilotoAuto = false;
    estado->tema = tema;
    EstadoCliente* e = estado.get();
    // The state is the connection's context object, so Qt drops the connection when the state is
    // destroyed and the lambda cannot use a dangling `e`.
    QObject::connect(fonte.get(), &FontePartida::mensagens, e, [e](const Json& m) { e->receber(m); });
    // Kept by the screen from here on, so that its teardown closes the source.
    vivo->_fonte = std::move(fonte);
    vivo->_estado = std::move(estado);

    // The phase changes only after this wait, so the loading screen stays up while the floor is
    // prepared.
    co_await FluxoPartida::_aquecerChao(e->arena, e->mapa, tema, nivel, vivo->size());
    if (!vivo) co_return;
    vivo->_fase = QStringLiteral("jogo");
    vivo->_construir();
  } catch (const std::exception& erro) {
    // With the screen gone there is nowhere to show the error. Otherwise `_erro` takes precedence
    // over any phase, and a source already handed over is closed by the destructor.
    if (vivo) {
      qWarning().noquote() << "treino: a preparação da partida falhou:" << erro.what();
      vivo->_erro = TP::de(vivo).falhaConexao();
      vivo->_construir();
    }
  } catch (...) {
    // Catches whatever does not derive from `std::exception`, which has no message to log.
    if (vivo) {
      qWarning().noquote() << "treino: a preparação da partida falhou";
      vivo->_erro = TP::de(vivo).falhaConexao();
      vivo->_construir();
    }
  }
}

// When another route lies on top, this one is removed by name instead of closing the current one.
void TreinoTela::_fechar() {
  Rota* rota = Rota::de(this);
  if (!rota || !rota->ativa()) return;
  if (rota->ehAtual()) rota->navegador()->fechar();
  else rota->navegador()->remover(rota);
}

// Texts are picked when content is built, so a new locale needs a rebuild.
void TreinoTela::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::LocaleChange) _construir();
}

// Can be called after any change of state: it updates content that already fits the phase and
// creates it otherwise. An error is tested first, so it hides every phase.
void TreinoTela::_construir() {
  const TP tp = TP::de(this);
  const QPointer<TreinoTela> eu(this);
  const std::optional<QString> tema =
      _sala.contains("tema") ? std::optional<QString>(QString::fromStdString(texto(_sala, "tema"))) : std::nullopt;
  if (_erro) {
    _conteudo.mensagem(config.arena, *_erro, tp.voltar(), [eu] {
      if (eu) eu->_fechar();
    });
  } else if (_fase == QLatin1String("escolha")) {
    // An existing hero select is updated in place rather than recreated, so the widget survives
    // each command.
    if (auto* tela = _conteudo.como<EscolhaTela>(Tipo::escolha)) {
      tela->definir(_sala, 0, _chegadaMs, {});
    } else {
      EscolhaTela::Enviar enviar = [eu](const Json& m) {
        if (eu) eu->_enviarEscolha(m);
      };
      std::function<void()> sair = [eu] {
        if (eu) eu->_fechar();
      };
      _conteudo.mostrar(Tipo::escolha, new EscolhaTela(_sala, 0, std::move(enviar), _chegadaMs, {}, std::move(sair)));
    }
  } else if (_fase == QLatin1String("carregando")) {
    _conteudo.carregamento(_sala["roster"], 0, config.arena, tema, {}, _minhaCarga);
  } else if (_fase == QLatin1String("jogo") && _fonte && _estado && _conteudo.tipo() != Tipo::jogo) {
    // Reached only while the match screen is not yet up, so a later rebuild, such as one for a
    // locale change, leaves the running match alone.
    const QString heroi = textoServidor(_sala["roster"][0], "heroi");
    _conteudo.mostrar(Tipo::jogo, new JogoTela(*_fonte, *_estado, false, QStringLiteral("treino"), heroi, false, nullptr, true));
  }
}
