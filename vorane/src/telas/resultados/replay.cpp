/*
 * Turns a downloaded recording into a playing view: `_carregar` fetches the JSON, checks it, names
 * the players, loads settings and art, and only then builds the `FonteReplay`. Messages of that
 * source go into the current `EstadoCliente`, while its `mudou` notices go to `_aoStatus`, which
 * either refreshes the panel or has a new state and match screen made. The panel's controls call
 * back into `TelaReplay`, or through it into the source, and `atualizar` copies the outcome back
 * into the widgets. On a change of view `_renovarEstado` must run before `_mostrar`, since the
 * match screen is built on the state it makes.
 */
#include "src/telas/resultados/replay.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/fonte_replay.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/partida/tela/partida_online_tela.hpp"
#include "src/partida/textos_partida.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/relogio.hpp"
#include "src/servicos/tarefas.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

using casca_partida::idSeguro;
using casca_partida::inteiroDe;
using tarefas::semEsperar;

// Hides a match screen that is being replaced and deletes it (with the client state it drew,
// which it keeps as a child) once control is back in the event loop.
void descartarJogo(JogoTela* tela) {
  if (!tela) return;
  // `deleteLater` leaves the old screen a live child for a while, so it is hidden at once and is
  // not seen beside its replacement.
  tela->hide();
  tela->deleteLater();
}

}  // namespace

// ---- The screen ----

TelaReplay::TelaReplay(Jogo& jogo_, QString partidaId_, QWidget* pai)
    : CascaPartida(QStringLiteral("replay"), pai), jogo(jogo_), partidaId(std::move(partidaId_)) {
  _ciclo = connect(&CicloDeVida::instancia(), &CicloDeVida::mudou, this, [this] { _cicloMudou(); });
  _carregando = true;
  _mostrar();
  // A QCoro task starts at once, so the load runs inside the constructor up to its first real
  // wait.
  semEsperar(_carregar());
}

// The order matters. Qt would delete the child widgets only in the base destructor, after the
// `_fonte` and `_estado` members are gone, so the match screens that use both are deleted here by
// hand. The connections are cut first so that no notice reaches a half-destroyed screen.
TelaReplay::~TelaReplay() {
  _ativo = false;
  disconnect(_ciclo);
  disconnect(_assinatura);
  disconnect(_ouvinte);
  // The match screens (the one shown and any still waiting for deletion) hold the source and
  // their client states: they go first.
  QList<QPointer<JogoTela>> telas;
  // Guarded pointers, because deleting one match screen could take another with it; such an entry
  // then reads as null and its `delete` does nothing.
  for (JogoTela* t : findChildren<JogoTela*>()) telas.append(t);
  for (const QPointer<JogoTela>& t : telas) delete t.data();
  delete _pagina.data();
  _estado.reset();
  // A destructor cannot wait for a task, so the closing receives ownership of the source and goes
  // on without this screen.
  if (_fonte) semEsperar(fecharEDescartar(std::move(_fonte)));
}

// "jogo" needs both source and state, the same test `_mostrar` makes, and it wins over a stored
// error. That is why the failure paths of `_carregar` drop the source before they store the error.
QString TelaReplay::vista() const {
  if (_fonte && _estado) return QStringLiteral("jogo");
  if (_erroCarga) return QStringLiteral("erro");
  return QStringLiteral("carregando");
}

QCoro::Task<> TelaReplay::_carregar() {
  const QPointer<TelaReplay> vivo(this);
  if (!mostrada(vivo)) co_return;
  // 1. The spinner.
  _erroCarga = nullptr;
  _carregando = true;
  _mostrar();
  Jogo& j = jogo;
  const QString caminho = Api::rota({QStringLiteral("partidas"), partidaId, QStringLiteral("replay")});
  try {
    // 2. The download.
    const Json resposta = co_await j.api.get(caminho, prazoDownload);
    if (!mostrada(vivo)) co_return;
    // 3. The recording and the names table.
    const auto itReplay = resposta.is_object() ? resposta.find("replay") : resposta.end();
    // Every malformed answer becomes an exception, so bad data and a failed download end in the
    // same handlers and the same error page.
    if (!resposta.is_object() || itReplay == resposta.end() || !itReplay->is_object()) throw std::runtime_error("replay ausente");
    Json gravacao = *itReplay;
    std::map<int, std::string> nomes;
    if (const auto it = resposta.find("nomes"); it != resposta.end() && it->is_array()) {
      for (const Json& e : leitura::limitar(*it, 64, "replay.nomes")) {
        const std::optional<int> slot = inteiroDe(e, "slot");
        // A name entry without a readable slot is skipped and costs only that name; if two entries
        // share a slot, the later one wins.
        if (!slot) continue;
        nomes[*slot] = textoServidor(e, "nome").toStdString();
      }
    }
    // 4. The language of the texts in use.
    const QString lingua = Textos::de(this).idioma();
    // 5. The players, from the recording; a recording without any cannot be followed.
    const auto itJogadores = gravacao.find("jogadores");
    if (itJogadores == gravacao.end() || !itJogadores->is_array() || itJogadores->empty())
      throw std::runtime_error("replay sem jogadores");
    std::vector<Json> jogadores;
    for (const Json& e : leitura::limitar(*itJogadores, 64, "replay.jogadores")) {
      // Stricter than the names table: a player entry that is not an object ends the load.
      if (!e.is_object()) throw std::runtime_error("jogador do replay não é um mapa");
      Json copia = e;
      const std::optional<int> slot = inteiroDe(e, "slot");
      const auto nome = slot ? nomes.find(*slot) : nomes.end();
      // The name always comes from the table, replacing any the recording carries. With slot 3
      // listed as "Ana" the entry gets "Ana"; with no match or no readable slot it gets a dash.
      copia["nome"] = nome != nomes.end() ? nome->second : std::string("\u2014");
      jogadores.push_back(std::move(copia));
    }
    // Playback starts by following this player, so the first entry needs a slot; later entries may
    // lack one.
    const std::optional<int> primeiroSlot = inteiroDe(jogadores.front(), "slot");
    if (!primeiroSlot) throw std::runtime_error("slot do primeiro jogador ilegível");
    // There is no wait between the last `mostrada` check and these writes, so the members can be
    // set directly. After the next `co_await` the screen may be gone, so the code uses only locals
    // and statics until it checks again. The recording is copied because the local one is moved
    // into the source later, while `_renovarEstado` still reads the arena from the member.
    _gravacao = gravacao;
    _nomes = nomes;
    _lingua = lingua;
    _jogadores = jogadores;
    Preferencias& prefs = j.preferencias();
    // 6. The match quality (1 unless a valid level is stored).
    std::optional<qint64> guardado = prefs.inteiro(QStringLiteral("vq_qualidade"));
    // The range is tested on the 64-bit value before the cast. A stored 4294967298 would shrink to
    // 2 if cast first; here it fails the test and gives 1.
    const int nivel = guardado && *guardado >= 0 && *guardado <= 2 ? static_cast<int>(*guardado) : 1;
    co_await ArtePartida::definirQualidade(nivel);
    // 7. The art of the recording's arena and heroes. Only ids the tables know reach asset paths.
    QString arena = textoServidor(gravacao, "arena");
    if (!idSeguro(arena)) arena = QString::fromUtf8(arenas::arenaPorId(arena.toStdString()).id);
    std::vector<std::pair<QString, int>> herois;
    for (const Json& e : jogadores) {
      const QString heroi = textoServidor(e, "heroi");
      // A hero missing from the table only loses its preloaded art here; the player stays in the
      // list and in the roster.
      if (!herois::heroiExiste(heroi.toStdString())) continue;
      herois.emplace_back(heroi, inteiroDe(e, "skin").value_or(0));
    }
    const std::vector<QString> lista = ArtePartida::listaDaPartida(arena, herois);
    ArtePartida::conservarAnimacoes(lista);
    co_await ArtePartida::preCarregar(lista, [](double) {});
    // 8. The controls settings (read from the store at once).
    const ConfigControles controles = ConfigControles::carregar(prefs);
    if (!mostrada(vivo)) co_return;
    // Must be set before `_renovarEstado`, which hands these settings to the new client state.
    vivo->_controles = controles;
    // 9. The source, following the first recorded player.
    const Relogio& r = relogio ? *relogio : Relogio::sistema();
    // Built in a local first: if the constructor throws, `_fonte` stays empty and the source is
    // not counted.
    auto fonte = std::make_unique<FonteReplay>(std::move(gravacao), *primeiroSlot, nomes, r);
    ++fontesCriadas;
    vivo->_fonte = std::move(fonte);
    // 10. The client state, the listener and the message feed.
    vivo->_renovarEstado();
    // Connected only once the first state exists, so `_aoStatus` has a recorded generation to
    // compare with.
    vivo->_ouvinte = connect(vivo->_fonte.get(), &FonteReplay::mudou, vivo, [t = vivo.data()] { t->_aoStatus(); });
    // The lambda looks up `_estado` on each message, so a renewed state receives the feed without
    // a new connection.
    vivo->_assinatura = connect(vivo->_fonte.get(), &FontePartida::mensagens, vivo, [t = vivo.data()](const Json& m) {
      if (t->_estado) t->_estado->receber(m);
    });
    vivo->_carregando = false;
    vivo->_mostrar();
  } catch (const ErroReplay& e) {
    if (!mostrada(vivo)) co_return;
    // C++ allows no `co_await` inside a handler, so the source's closing is started here and not
    // waited for.
    vivo->_descartarFonte();
    // The reader refuses a recording of another format or simulation version by this code.
    vivo->_erroCarga = std::string_view(e.what()) == "replay_versao"
                           ? std::make_exception_ptr(ApiErro(QStringLiteral("replay_versao"), 409))
                           : std::current_exception();
    vivo->_carregando = false;
    vivo->_mostrar();
  } catch (...) {
    // Takes whatever is not an `ErroReplay`, such as download failures and the `runtime_error`s
    // thrown above, and keeps the exception itself for the error page.
    if (!mostrada(vivo)) co_return;
    vivo->_descartarFonte();
    vivo->_erroCarga = std::current_exception();
    vivo->_carregando = false;
    vivo->_mostrar();
  }
}

// Undoes a load that failed after the source was made. The listeners go first, so closing the
// source cannot call back into the screen.
void TelaReplay::_descartarFonte() {
  disconnect(_assinatura);
  disconnect(_ouvinte);
  _estado.reset();
  if (_fonte) semEsperar(fecharEDescartar(std::move(_fonte)));
}

// Returns the first entry with this slot, or null. An entry without a readable slot never matches.
// The pointer leads into `_jogadores` and is valid only until that list is assigned again, as a
// retry does.
const Json* TelaReplay::_jogadorDoSlot(int slot) const {
  for (const Json& j : _jogadores)
    if (inteiroDe(j, "slot") == slot) return &j;
  return nullptr;
}

// Callers must follow this with `_mostrar`: until then the shown match screen still draws the
// previous state.
void TelaReplay::_renovarEstado() {
  if (!_fonte) return;
  // 1. The followed player's entry.
  const Json* jogador = _jogadorDoSlot(_fonte->slot());
  // 2. The old state goes with the match screen that drew it.
  if (_estado) {
    // The old screen still uses the old state, so the state is made its child and dies with it.
    // Resetting it here would leave that screen with a dangling reference.
    if (_jogoTela) _estado.release()->setParent(_jogoTela);
    else _estado.reset();
  }
  // 3. A fresh state.
  Json roster = Json::array();
  for (const Json& j : _jogadores) roster.push_back(j);
  const ArenaDef& arena = arenas::arenaPorId(textoServidor(_gravacao, "arena").toStdString());
  // Without an entry for the followed slot, or without a readable team, team 0 is used.
  const int time = jogador ? inteiroDe(*jogador, "time").value_or(0) : 0;
  _estado = std::make_unique<EstadoCliente>(arena, _controles, _fonte->slot(), time, std::move(roster), TP(_lingua));
  // 4. The view it was built for.
  _geracaoMostrada = _fonte->geracaoVista();
}

void TelaReplay::_aoStatus() {
  if (!mostrada(this) || !_fonte) return;
  // A changed generation means the current state belongs to another view and cannot be patched;
  // otherwise refreshing the panel is enough.
  if (_fonte->geracaoVista() != _geracaoMostrada) {
    _renovarEstado();
    _mostrar();
    return;
  }
  if (_painel) _painel->atualizar();
}

void TelaReplay::_cicloMudou() {
  // Every state other than `retomado` pauses, so passing through several of them repeats the call.
  if (_fonte && CicloDeVida::instancia().estado() != EstadoCiclo::retomado) _fonte->pausar(true);
}

// Ignored during a seek. At the end of the recording it seeks back to 0 and then plays; otherwise
// it flips the pause.
void TelaReplay::_tocarPausar() {
  if (!_fonte || _fonte->buscando()) return;
  if (_fonte->terminou()) {
    const QPointer<TelaReplay> vivo(this);
    // The pointer is a parameter and not a capture: parameters are copied into the coroutine's
    // frame, whereas captures would live in this local lambda, which is gone once the method
    // returns.
    auto recomecar = [](QPointer<TelaReplay> t) -> QCoro::Task<> {
      co_await t->_fonte->pular(0);
      // The screen may have closed or dropped its source during the seek, so both are checked
      // again.
      if (t && t->_fonte) t->_fonte->pausar(false);
    };
    semEsperar(recomecar(vivo));
    return;
  }
  _fonte->pausar(!_fonte->pausado());
}

// Dragging only moves the shown value; the source is not asked to seek until `_soltar`.
void TelaReplay::_arrastar(double valor) {
  _valorArrastado = valor;
  if (_painel) _painel->atualizar();
}

void TelaReplay::_soltar(double valor) {
  // Cleared before the refresh, so the slider returns to the source's own position.
  _valorArrastado.reset();
  if (!_fonte) return;
  semEsperar(_fonte->pular(valor));
  if (_painel) _painel->atualizar();
}

void TelaReplay::_mostrar() {
  const bool jogando = _fonte && _estado;
  if (jogando) {
    const std::pair<int, int> chave{_fonte->slot(), _fonte->geracaoVista()};
    // Example: following slot 3 at generation 5, a repeated call finds (3, 5) and only refreshes
    // the panel. After a seek the key is (3, 6), so a new screen replaces the old one.
    if (_jogoTela && chave == _chaveJogo) {
      if (_painel) _painel->atualizar();
      return;
    }
    QPointer<JogoTela> antigo = _jogoTela;
    // Removes a plain page, such as the spinner. An old match screen is left in the layout for
    // now, to be swapped in place below.
    if (_pagina != antigo) _tirarPagina();
    _pagina = nullptr;
    const Json* jogador = _jogadorDoSlot(_fonte->slot());
    auto* painel = new PainelReplay(*this);
    _painel = painel;
    auto* tela = new JogoTela(*_fonte, *_estado, false, partidaId, jogador ? textoServidor(*jogador, "heroi") : QString(), true, painel,
                              false);
    _jogoTela = tela;
    _chaveJogo = chave;
    _pagina = tela;
    if (antigo) {
      delete _layout->replaceWidget(antigo, tela);  // the layout hands back the old item
      descartarJogo(antigo);
    } else {
      _layout->addWidget(tela);
    }
    painel->atualizar();
    tela->setFocus();
    return;
  }

  // The plain page: header, then the spinner or the error state.
  if (_jogoTela) {
    descartarJogo(_jogoTela);
    _jogoTela = nullptr;
    _pagina = nullptr;
  }
  const Textos tx = Textos::de(this);
  std::function<QWidget*(QWidget*)> aviso;
  if (_erroCarga) {
    const QPointer<TelaReplay> vivo(this);
    // The error is captured by value, so the page keeps it after a retry clears `_erroCarga`. With
    // `aviso` left empty, the page has no error to show.
    aviso = [vivo, erro = _erroCarga](QWidget* pagina) -> QWidget* {
      return new EstadoErro(erro, [vivo] {
        if (vivo && vivo->_ativo) semEsperar(vivo->_carregar());
      }, pagina);
    };
  }
  _mostrarPaginaSimples(QStringLiteral("replay-") + vista(), tx.t(QStringLiteral("replay_titulo")), aviso);
}

// ---- The control panel ----

QString PainelReplay::rotuloVelocidade(double v) {
  // 2.0 gives "2×" and 0.5 gives "0.5×"; `QString::number` writes a point in every language.
  const QString numero = v == std::floor(v) ? QString::number(static_cast<int>(v)) : QString::number(v);
  return numero + u'\u00D7';
}

QString PainelReplay::rotuloJogador(const Json& jogador, const QString& lingua) {
  const QString heroi = textoServidor(jogador, "heroi");
  const std::string_view nomeHeroi = herois::heroiPorId(heroi.toStdString()).nome.em(lingua.toStdString());
  QString r = textoServidor(jogador, "nome") + QStringLiteral(" \u00B7 ") +
              QString::fromUtf8(nomeHeroi.data(), static_cast<qsizetype>(nomeHeroi.size()));
  if (sala_partida::flag(jogador, "bot")) r += QStringLiteral(" \u00B7 IA");
  return r;
}

// The handlers hold a plain pointer to the screen, so the panel must not outlive it. The widgets
// start with placeholder values; the slider has neither range nor handlers until `atualizar` runs,
// which `_mostrar` calls right after building the match screen.
PainelReplay::PainelReplay(TelaReplay& tela, QWidget* pai) : QWidget(pai), _tela(tela) {
  setObjectName(QStringLiteral("replay-painel"));
  const Textos tx = Textos::de(&tela);
  auto* colunas = new QVBoxLayout(this);
  colunas->setContentsMargins(12, 8, 12, 8);
  colunas->setSpacing(2);

  auto* linha1 = new QHBoxLayout;
  linha1->setSpacing(4);
  _tocar = new IconeToque(Gx::pausa, {.aoTocar = [t = &tela] { t->_tocarPausar(); }, .rotulo = tx.t(QStringLiteral("replay_pausar")), .tamanho = 22});
  linha1->addWidget(_tocar);
  _deslizante = new DeslizanteVorane(ParamsDeslizante{});
  linha1->addWidget(_deslizante, 1);
  _tempo = new TextoVorane(QString(), tema::corpoEstilo(11));
  linha1->addWidget(_tempo, 0, Qt::AlignVCenter);
  linha1->addSpacing(8);
  std::vector<std::pair<double, QString>> velocidades;
  for (double v : FonteReplay::velocidades) velocidades.emplace_back(v, rotuloVelocidade(v));
  // 1.0 is only a starting value: a panel made after a change of view takes the source's current
  // speed at its first refresh.
  _velocidade = new SeletorVorane<double>({.valor = 1.0,
                                           .opcoes = velocidades,
                                           .aoMudar = [t = &tela](const double& v) {
                                             if (t->_fonte) t->_fonte->acelerar(v);
                                           },
                                           .compacto = true});
  linha1->addWidget(_velocidade);
  _fechar = new IconeToque(Gx::fechar, {.aoTocar = [t = &tela] { t->_sair(); }, .rotulo = tx.t(QStringLiteral("fechar")), .tamanho = 22});
  linha1->addWidget(_fechar);
  colunas->addLayout(linha1);

  auto* linha2 = new QHBoxLayout;
  linha2->setSpacing(0);
  linha2->addWidget(new TextoVorane(tx.t(QStringLiteral("replay_titulo")),
                                    tema::tituloEstilo(13, {.cor = QColor::fromRgba(tema::cores::acento)})));
  linha2->addSpacing(12);
  std::vector<std::pair<int, QString>> jogadores;
  for (const Json& j : tela._jogadores) jogadores.emplace_back(inteiroDe(j, "slot").value_or(-1), rotuloJogador(j, tela._lingua));
  _seguir = new SeletorVorane<int>({.valor = tela._fonte ? tela._fonte->slot() : 0,
                                     .opcoes = jogadores,
                                     .aoMudar = [t = &tela](const int& slot) {
                                       if (t->_fonte) t->_fonte->focar(slot);
                                     },
                                     .rotulo = tx.t(QStringLiteral("replay_titulo")),
                                     .expandir = true,
                                     .compacto = true});
  linha2->addWidget(_seguir, 1);
  _giro = new GiroVorane;
  linha2->addWidget(_giro);
  colunas->addLayout(linha2);
}

QString PainelReplay::rotuloTocar() const { return _tocar->paramsIcone().rotulo; }

void PainelReplay::atualizar() {
  FonteReplay* f = _tela._fonte.get();
  if (!f) return;
  const Textos tx = Textos::de(&_tela);
  const bool buscando = f->buscando();
  // Play/pause.
  const bool mostrarTocar = f->pausado() || f->terminou();
  _tocar->definirGlifo(mostrarTocar ? Gx::tocar : Gx::pausa);
  ParamsIconeToque p = _tocar->paramsIcone();
  p.rotulo = tx.t(mostrarTocar ? QStringLiteral("replay_reproduzir") : QStringLiteral("replay_pausar"));
  if (buscando) p.aoTocar = nullptr;
  else p.aoTocar = [t = &_tela] { t->_tocarPausar(); };
  _tocar->definir(p);
  // Seek slider: the dragged value while dragging, else the position.
  const double duracao = std::max(0.0, f->duracao());
  // With a duration of 90, a dragged 95 is shown as 90.
  const double valor = std::clamp(_tela._valorArrastado.value_or(f->segundos()), 0.0, duracao);
  ParamsDeslizante d{.valor = valor, .minimo = 0, .maximo = duracao};
  // During a seek the slider gets no handlers, so it cannot start a second one.
  if (!buscando) {
    d.aoMudar = [t = &_tela](double v) { t->_arrastar(v); };
    d.aoFinalizar = [t = &_tela](double v) { t->_soltar(v); };
  }
  // The label follows the dragged value, while the time text keeps the playback position: dragging
  // from 30 to 75 labels the slider with 75 seconds.
  d.rotulo = Textos::duracao(valor);
  _deslizante->definir(d);
  // Time.
  _tempo->definirTexto(Textos::duracao(f->segundos()) + QStringLiteral(" / ") + Textos::duracao(f->duracao()));
  // Speed and follow stay usable during a seek.
  if (_velocidade->params().valor != f->velocidade()) _velocidade->definirValor(f->velocidade());
  if (_seguir->params().valor != f->slot()) _seguir->definirValor(f->slot());
  _giro->setVisible(buscando);
}

void PainelReplay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor::fromRgba(tema::cores::borda), 1));
  p.setBrush(tema::cor(tema::cores::superficie, 0.92));
  // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the whole border inside
  // the widget: at width 100 the left line covers 0 to 1 and the right one 99 to 100.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
