/*
 * Lets a spectator watch a running match. The constructor shows a waiting page and opens the
 * source, whose messages reach `_mensagem` and are sorted there by their "t" member. The first "s"
 * message starts `_preparar`, which checks the hello, loads the art, builds the client state and
 * feeds it the messages kept meanwhile; from then on messages go straight to that state.
 * `_mostrar` follows changes of state and chooses between the waiting page, the error page and the
 * match screen. The match screen refers to both the source and the state, so it has to be
 * destroyed before them.
 */
#include "src/telas/resultados/espectador.hpp"

#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "src/api.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/config_controles.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/fonte_online.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/temas_mapa.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/partida/tela/partida_online_tela.hpp"
#include "src/partida/textos_partida.hpp"
#include "src/servicos/cosmeticos.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/relogio.hpp"
#include "src/servicos/tarefas.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The top byte is the alpha: 0xDB is 219 of 255, so the banner is about 86% opaque.
constexpr QRgb kFaixa = 0xDB11192B;

using casca_partida::idSeguro;
using casca_partida::inteiroDe;
using tarefas::semEsperar;

// Thrown only inside `_preparar`, whose own handler turns the code into the error page.
[[noreturn]] void semPartida() { throw ApiErro(QStringLiteral("sala_partida_ausente"), 409); }

}  // namespace

// ---- The banner ----

FaixaEspectador::FaixaEspectador(std::function<void()> aoFechar, QWidget* pai) : QWidget(pai) {
  setObjectName(QStringLiteral("espectador-faixa"));
  const Textos tx = Textos::de(pai);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(12, 6, 6, 6);
  l->setSpacing(10);
  l->addWidget(icones::iconeDe(Gx::olho, QColor::fromRgba(tema::cores::acento), 20));
  _texto = new TextoVorane(QString(), tema::corpoEstilo(13));
  // Room for two lines of text and 2 spare pixels: a line height of 18 would give 38.
  _texto->setMaximumHeight(qRound(tema::corpoEstilo(13).alturaLinha() * 2) + 2);
  l->addWidget(_texto, 1, Qt::AlignVCenter);  // on the line of the glyph and the close button
  l->addWidget(new IconeToque(Gx::fechar, {.aoTocar = std::move(aoFechar), .rotulo = tx.t(QStringLiteral("fechar")), .tamanho = 22}));
}

void FaixaEspectador::definirTexto(const QString& texto) { _texto->definirTexto(texto); }
const QString& FaixaEspectador::texto() const { return _texto->texto(); }

void FaixaEspectador::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(kFaixa));
  p.drawRoundedRect(QRectF(rect()), 8, 8);
}

// ---- The screen ----

TelaEspectador::TelaEspectador(PartidaPronta partida_, QWidget* pai)
    : CascaPartida(QStringLiteral("espectador"), pai), partida(std::move(partida_)) {
  // Neither the source nor the state exists yet, so this builds the waiting page.
  _mostrar();
  // The source starts connecting at once.
  _fonte = std::make_unique<FonteObservacao>(partida.ws, partida.ingresso, relogio ? *relogio : Relogio::sistema());
  // The connection is kept so that `_fecharFonte` and the destructor can cut it before they close
  // the source.
  _assinatura = connect(_fonte.get(), &FontePartida::mensagens, this, [this](const Json& m) { _mensagem(m); });
}

// Clearing `_ativo` first makes `mostrada` false for whatever still asks during the destruction,
// and cutting the connection stops further messages.
TelaEspectador::~TelaEspectador() {
  _ativo = false;
  disconnect(_assinatura);
  // The match screen holds the source and the client state: it goes first.
  delete _jogoTela.data();
  // With the match showing, `_pagina` pointed at the widget just deleted; being a QPointer it is
  // null by now, so nothing is deleted twice.
  delete _pagina.data();
  _estado.reset();
  // Closing takes time, so ownership of the source moves into a task that does not depend on this
  // screen.
  if (_fonte) semEsperar(fecharEDescartar(std::move(_fonte)));
}

// The state wins over an error: once the match is built, a later error does not change the view.
// The result also ends the plain page's object name, as in "espectador-erro".
QString TelaEspectador::vista() const {
  if (_estado) return QStringLiteral("jogo");
  return _erro ? QStringLiteral("erro") : QStringLiteral("espera");
}

QString TelaEspectador::textoPagina() const {
  if (_estado) return {};
  const Textos tx = Textos::de(this);
  if (_erro) return tx.erro(*_erro);
  return tx.t(QStringLiteral("sala_espera_visao"), {{QStringLiteral("s"), QString::number(_segundosEspera)}});
}

// The flag is set first, so a message that still arrives is dropped. The source is closed but not
// released, because the match screen keeps a reference to it and `_mostrar` tests it.
void TelaEspectador::_fecharFonte() {
  _fonteFechada = true;
  disconnect(_assinatura);
  if (_fonte) semEsperar(_fonte->fechar());
}

// Messages of an unknown type are ignored, as is everything after the source was closed.
void TelaEspectador::_mensagem(const Json& m) {
  if (!_ativo || _fonteFechada || !m.is_object()) return;
  const QString t = textoServidor(m, "t");
  if (t == QLatin1String("ola")) {
    // A hello without the observer flag ends the visit: the error is shown and the source closed.
    if (sala_partida::flag(m, "observador")) {
      _ola = m;
    } else {
      _erro = QStringLiteral("sala_so_espectador");
      _mostrar();
      _fecharFonte();
    }
  } else if (t == QLatin1String("observacao")) {
    // A missing or unreadable wait counts as 30 seconds.
    _segundosEspera = inteiroDe(m, "espera_s").value_or(30);
    _mostrar();
  } else if (t == QLatin1String("s")) {
    // Only the newest state message is kept, so a slow preparation starts from the latest one
    // instead of replaying them all.
    _ultimoS = m;
    if (_estado) _estado->receber(m);
    else if (!_preparando) semEsperar(_preparar());
  } else if (t == QLatin1String("placar")) {
    _ultimoPlacar = m;
    if (_estado) _estado->receber(m);
  } else if (t == QLatin1String("ev")) {
    // Events are not kept: those that arrive before the state exists are lost, unlike the score
    // and the end.
    if (_estado) _estado->receber(m);
  } else if (t == QLatin1String("erro")) {
    _erro = textoServidor(m, "codigo");
    _mostrar();
    // With the match showing, `_mostrar` has only refreshed the banner, so the error reaches the
    // player through the state.
    if (_estado) _estado->receber(m);
  } else if (t == QLatin1String("fim")) {
    // Stored as well as passed on, because a preparation still under way delivers it at its end.
    // `_encerrada` is set before `_mostrar` so that the banner already announces the end.
    _mensagemFim = m;
    if (_estado) _estado->receber(m);
    _encerrada = true;
    _mostrar();
    _fecharFonte();
  }
}

// Runs detached, so failures are caught here and become `_erro` rather than reaching a caller.
QCoro::Task<> TelaEspectador::_preparar() {
  const QPointer<TelaEspectador> vivo(this);
  // 1. Only one preparation ever runs.
  _preparando = true;
  try {
    // 2. The spectator's hello is needed.
    if (!_ola) semPartida();
    // A copy, since another hello could replace `_ola` during the waits below.
    const Json ola = *_ola;
    // 3. The roster.
    const auto itRoster = ola.find("roster");
    if (itRoster == ola.end() || !itRoster->is_array()) semPartida();
    const Json roster = *itRoster;
    // 4. The watched slot and its team.
    const std::optional<int> slot = inteiroDe(ola, "slot");
    const std::optional<int> time = inteiroDe(ola, "time");
    if (!slot || !time) semPartida();
    // 5. The watched hero, which the hero table must know.
    std::optional<QString> heroi;
    for (const Json& j : roster) {
      // `slot` holds a value here, so an entry without a readable slot yields none and cannot
      // match.
      if (inteiroDe(j, "slot") == slot) {
        heroi = textoServidor(j, "heroi");
        break;
      }
    }
    if (!heroi || !herois::heroiExiste(heroi->toStdString())) semPartida();
    _heroi = *heroi;
    // 6. The match quality (1 unless a valid level is stored).
    const Preferencias* prefs = Preferencias::doProcesso();
    const std::optional<qint64> guardado = prefs ? prefs->inteiro(QStringLiteral("vq_qualidade")) : std::nullopt;
    // The range is tested on the 64-bit value before the cast: 4294967298 would shrink to 2, but
    // gives 1 here.
    const int nivel = guardado && *guardado >= 0 && *guardado <= 2 ? static_cast<int>(*guardado) : 1;
    // Copied before the first wait. From here to the `mostrada` test only locals and static
    // services are used, because the screen may be gone after any wait.
    const QString arenaPronta = partida.arena;
    co_await ArtePartida::definirQualidade(nivel);
    // 7. The map theme; only a plain id reaches asset paths.
    std::optional<QString> tema = sala_partida::texto(ola, "tema");
    if (tema && !idSeguro(*tema)) tema.reset();
    // 8. Cosmetics and the theme's art.
    const QString arena = idSeguro(arenaPronta) ? arenaPronta : QString::fromUtf8(arenas::arenaPorId(arenaPronta.toStdString()).id);
    co_await Cosmeticos::carregar();
    co_await TemasMapa::garantir(tema, arena);
    // 9. The match cosmetics, of heroes the table knows.
    Json conhecidos = Json::array();
    std::vector<std::pair<QString, int>> pares;
    for (const Json& j : roster) {
      const QString h = textoServidor(j, "heroi");
      if (!j.is_object() || !herois::heroiExiste(h.toStdString())) continue;
      conhecidos.push_back(j);
      // 10. The skin number: 1 for a named skin or any skin that is not a classic one.
      const std::optional<QString> skin = sala_partida::texto(j, "skin");
      // "x_classica" gives 0 unless it is a built-in skin, "x_ouro" gives 1, and a missing or
      // empty skin gives 0.
      const bool variante = skin && !skin->isEmpty() && (ArtePartida::ehSkinEmbutida(*skin) || !skin->endsWith(QLatin1String("_classica")));
      pares.emplace_back(h, variante ? 1 : 0);
    }
    ArtePartida::definirCosmeticosDaPartida(conhecidos);
    const std::vector<QString> lista = ArtePartida::listaDaPartida(arena, pares, {.tema = tema});
    ArtePartida::conservarAnimacoes(lista);
    co_await ArtePartida::preCarregar(lista, [](double) {});
    // 11. The controls settings (read from the store at once).
    const ConfigControles controles = prefs ? ConfigControles::carregar(*prefs) : ConfigControles();
    // No wait follows, so this one test covers all the remaining steps.
    if (!mostrada(vivo)) co_return;
    // 12. The arena with the hello's seed and flags.
    const std::optional<qint64> semente = ola.contains("semente") ? sala_partida::inteiro64(ola["semente"]) : std::nullopt;
    ArenaDef arenaDef = arenas::arenaDaPartida(partida.arena.toStdString(), sala_partida::flag(ola, "base_ampla"),
                                               sala_partida::flag(ola, "mapa_vivo"), sala_partida::flag(ola, "regras_201"),
                                               semente.value_or(0));
    // 13. The client state.
    auto estado = std::make_unique<EstadoCliente>(std::move(arenaDef), controles, *slot, *time, roster, TP::de(this));
    ++estadosCriados;
    estado->tema = tema.value_or(QString());
    // 14. The kept messages, newest state first, the end last.
    if (_ultimoS) estado->receber(*_ultimoS);
    if (_ultimoPlacar) estado->receber(*_ultimoPlacar);
    if (_mensagemFim) estado->receber(*_mensagemFim);
    // 15. The match view.
    _estado = std::move(estado);
    _mostrar();
  } catch (const ApiErro& e) {
    // The exception may have come out of a wait, so the screen is tested again before it is
    // touched.
    if (!mostrada(vivo)) co_return;
    vivo->_erro = e.codigo;
    vivo->_mostrar();
  } catch (...) {
    if (!mostrada(vivo)) co_return;
    vivo->_erro = QStringLiteral("sala_partida_ausente");
    vivo->_mostrar();
  }
}

QString TelaEspectador::_textoFaixa() const {
  const Textos tx = Textos::de(this);
  if (_encerrada) return tx.t(QStringLiteral("sala_fim"));
  // Team 0 is "sala_aurora" and any other team "sala_umbra"; without a state the first is used.
  const QString lado = tx.t(_estado && _estado->time != 0 ? QStringLiteral("sala_umbra") : QStringLiteral("sala_aurora"));
  return tx.t(QStringLiteral("sala_visao_time"), {{QStringLiteral("time"), lado}});
}

// Can be called after any change: it updates the present page where it can and replaces it
// otherwise.
void TelaEspectador::_mostrar() {
  if (_estado && _fonte) {
    // The match screen is built once; later calls only reword its banner.
    if (_jogoTela) {
      if (_faixa) _faixa->definirTexto(_textoFaixa());
      return;
    }
    _tirarPagina();
    const QPointer<TelaEspectador> eu(this);
    auto* faixa = new FaixaEspectador([eu] {
      if (eu) eu->_sair();
    }, this);
    faixa->definirTexto(_textoFaixa());
    _faixa = faixa;
    // Receives the source and the state by reference and is recorded in both `_jogoTela` and
    // `_pagina`, so page removal and the destructor can each find it.
    auto* tela = new JogoTela(*_fonte, *_estado, true, partida.id, _heroi, true, faixa, false);
    _jogoTela = tela;
    _pagina = tela;
    _layout->addWidget(tela);
    tela->setFocus();
    update();
    return;
  }
  // The plain page: the waiting text updates in place; an error replaces it.
  if (_pagina && _textoEspera && !_erro) {
    _textoEspera->definirTexto(textoPagina());
    return;
  }
  const Textos tx = Textos::de(this);
  // The builders capture `this` but are called before `_mostrarPaginaSimples` returns, so they do
  // not outlive this call.
  std::function<QWidget*(QWidget*)> aviso, legenda;
  if (_erro) {
    aviso = [this](QWidget*) -> QWidget* { return new EstadoVazio(textoPagina(), Gx::info); };
    // The waiting text goes away with its page, so the pointer must not be used for later updates.
    _textoEspera = nullptr;
  } else {
    legenda = [this](QWidget*) -> QWidget* {
      auto* texto = new TextoVorane(textoPagina(), tema::corpoEstilo(15));
      texto->definirAlinhamento(Qt::AlignHCenter);
      _textoEspera = texto;
      return texto;
    };
  }
  _mostrarPaginaSimples(QStringLiteral("espectador-") + vista(), tx.t(QStringLiteral("sala_espectador")), aviso, legenda);
}

void TelaEspectador::_reescreverPagina() {
  // Without this, `_mostrar` would only reword the waiting text and leave the header in the old
  // language.
  _textoEspera = nullptr;
  _mostrar();
}
