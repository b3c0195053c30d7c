// The lobby's reactions to the matchmaking queue: the repaint timer while queued, the accept
// dialog, the match-found flow up to the results, the explanations of a queue failure, and the
// queue status panel.
//
// A ready match opens only while the lobby is the top route; one met while a page covers it opens
// once the lobby is on top again (its paint and show schedule the opening after the current event).
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/som.hpp"
#include "src/telas/lobby/lobby_interno.hpp"
#include "src/telas/tatica/arena_tatica.hpp"
#include "src/widgets/aceitar_partida.hpp"
#include "src/widgets/cenario_menu.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QAccessible>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <exception>

using lobby_detalhe::semEsperar;

namespace {

// The centre of the match-found flash: "Match found!" on a gold-bordered panel.
class FlashEncontrada final : public QWidget {
public:
  // The unaltered text is stored as the accessible name, and sizeHint() reads it back to measure
  // the flash, so changing that name later would also change the popup's size.
  explicit FlashEncontrada(const QString& texto) {
    setObjectName(QStringLiteral("lobby-flash"));
    setAccessibleName(texto);
    auto* rotulo = new TextoVorane(texto.toUpper(), tema::tituloEstilo(34, {.cor = QColor::fromRgba(tema::cores::ouro), .espaco = 4}));
    rotulo->definirMaxLinhas(1);
    rotulo->definirAlinhamento(Qt::AlignCenter);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new PainelVorane(rotulo, {.recuo = {36, 22, 36, 22}, .borda = QColor::fromRgba(tema::cores::ouro), .opacidade = 0.95}));
  }
  // Measures the upper-cased name in the same size and letter spacing as the label, then adds room
  // for the frame: the panel's padding takes 72 of the 90 across (36 + 36) and 44 of the 50 down
  // (22 + 22). A change to the label's style or the padding has to be repeated here, or the single
  // line may be cut.
  QSize sizeHint() const override {
    const auto estilo = tema::tituloEstilo(34, {.espaco = 4});
    return {static_cast<int>(tema::larguraTexto(estilo, accessibleName().toUpper()) + 90), static_cast<int>(estilo.alturaLinha() + 50)};
  }
};

// After a match: the app state again, and then the link reminder when it loaded.
QCoro::Task<> atualizarAposPartida(QPointer<LobbyState> vivo, Jogo& jogo) {
  // A failed refresh ends the task quietly: the reminder is skipped and no exception leaves a task
  // that its caller doesn't wait for.
  try {
    co_await jogo.atualizar();
  } catch (...) {
    co_return;
  }
  // The lobby can be destroyed during the refresh; the QPointer is then null and the reminder is
  // dropped.
  if (vivo) co_await vivo->_lembrarVinculo();
}

// The language code must match exactly; any other value, an empty one included, gets the
// Portuguese name.
QString nomeArenaTatica(const QString& lingua) {
  if (lingua == QLatin1String("ja")) return QStringLiteral("戦術アリーナ");
  if (lingua == QLatin1String("en")) return QStringLiteral("Tactical Arena");
  return QStringLiteral("Arena Tática");
}

}  // namespace

// ---- Queue reactions ----

void LobbyState::_filaMudou() {
  Fila& f = _fila();
  // 1. The repaint timer exists exactly while queued.
  if (f.estado == EstadoFila::parada) {
    // Destroying the timer also drops its connection, so no repaint tick arrives after the queue
    // has stopped. While queued, later calls find the timer in place and don't restart its period.
    timerFila.reset();
  } else if (!timerFila) {
    timerFila = std::make_unique<QTimer>();
    connect(timerFila.get(), &QTimer::timeout, this, &LobbyState::_redesenhar);
    jogo.relogio().iniciar(*timerFila, periodoFila);
  }
  // 2. The accept check.
  if (f.estado == EstadoFila::aceitar) {
    // Remembered for _abrirPartida, which skips the match-found flash when the accept dialog has
    // already announced the match.
    aceiteVisto = true;
    semEsperar(aceitar_partida::mostrarAceitarPartida(this, f));
  }
  // 3. The ready match, while the lobby is on top.
  if (f.estado == EstadoFila::pronta && f.partidaPronta && !abrindoPartida && _noTopo()) semEsperar(_abrirPartida(*f.partidaPronta));
  // 4. A stop, explained when it was a failure.
  if (f.estado == EstadoFila::parada) {
    // Cleared on a stop, so that the next search starts afresh and its match gets the flash unless
    // the accept dialog appears again.
    aceiteVisto = false;
    if (f.erro) semEsperar(_erroFila(*f.erro, f.erroCorpo));
  }
  _redesenhar();
}

// ---- Failures ----

std::map<QString, QString> LobbyState::_varsRequisito() const {
  // Fills the placeholders of the closed-mode message, with "6" standing in for whatever the
  // server didn't send. If "ranqueada" holds only "nivel", for example, the level comes from the
  // server and "herois" is "6".
  const Json requisitos = jogo.requisitos();
  const auto r = requisitos.is_object() ? requisitos.find("ranqueada") : requisitos.end();
  // When the requirements aren't an object, r is already end(), and the short circuit keeps it
  // from being dereferenced.
  if (r == requisitos.end() || !r->is_object()) return {{QStringLiteral("nivel"), QStringLiteral("6")}, {QStringLiteral("herois"), QStringLiteral("6")}};
  auto campo = [&](const char* chave) { return r->contains(chave) ? textoServidor(*r, chave) : QStringLiteral("6"); };
  return {{QStringLiteral("nivel"), campo("nivel")}, {QStringLiteral("herois"), campo("herois")}};
}

// Code and body are taken by value because the first statement clears the queue's own error. That
// reset is also what keeps a later signal in the stopped state from showing the same message
// again.
QCoro::Task<> LobbyState::_erroFila(QString codigo, Json corpo) {
  // Each failure is explained once.
  _fila().erro.reset();
  const QPointer<LobbyState> vivo(this);
  // The reference is bound before the first suspension, so the code after a dialog can reach the
  // game without going through a lobby that may be gone.
  Jogo& j = jogo;
  const Textos tx(j.lingua);
  if (codigo == QLatin1String("precisa_vincular") || codigo == QLatin1String("vincular_conta")) {
    // Both codes share one dialog and differ only in the text: vincular_conta uses vincular_nivel,
    // precisa_vincular uses vincular_modo.
    const QString chave = codigo == QLatin1String("vincular_conta") ? QStringLiteral("vincular_nivel") : QStringLiteral("vincular_modo");
    QString texto = tx.t(chave, {{QStringLiteral("n"), textoServidor(corpo, "nivel_max")}});
    if (const int bonus = j.bonusLigarConta(); bonus > 0)
      texto += QStringLiteral("\n\n") + tx.t(QStringLiteral("jl_ligar_titulo"), {{QStringLiteral("n"), tx.n(bonus)}});
    // (Arguments of an awaited call are named locals: g++ 12 destroys temporaries inside co_await twice.)
    const QString titulo = tx.t(QStringLiteral("vincular_titulo"));
    const componentes::OpcoesConfirmar opcoes{.sim = tx.t(QStringLiteral("vincular_agora"))};
    const bool sim = co_await componentes::confirmar(this, texto, titulo, opcoes);
    // A yes isn't enough by itself: the lobby may have been destroyed while the dialog was open,
    // and it is the widget the navigation starts from.
    if (sim && vivo) co_await Nav::perfil(this, j);
    co_return;
  }
  if (codigo == QLatin1String("em_outro_modo")) {
    const QString titulo = nomeArenaTatica(j.lingua) + QStringLiteral(" · AT");
    const QString texto = tx.erro(codigo);
    const componentes::OpcoesConfirmar opcoes{.sim = tx.t(QStringLiteral("e_em_outro_modo_voltar"))};
    const bool sim = co_await componentes::confirmar(this, texto, titulo, opcoes);
    if (sim && vivo) {
      // The arena screen is created only after the answer and the check on the lobby, so a refusal
      // leaves no unused widget behind.
      QWidget* arena = new TelaArenaTatica(j);
      co_await Nav::_ir(this, arena);
    }
    co_return;
  }
  if (codigo == QLatin1String("modo_fechado")) {
    QString motivo = textoServidor(corpo, "motivo");
    // Without a reason from the server the key becomes modo_motivo_fechado, instead of a bare
    // prefix with no text of its own.
    if (motivo.isEmpty()) motivo = QStringLiteral("fechado");
    Textos::Vars vars;
    for (const auto& [k, v] : _varsRequisito()) vars.emplace_back(k, v);
    componentes::toast(this, tx.t(QStringLiteral("modo_motivo_") + motivo, vars), true);
    co_return;
  }
  // Every code not handled above ends as a short error message, with no dialog and no navigation.
  componentes::toast(this, tx.erro(codigo), true);
}

// ---- The match-found flow ----

QCoro::Task<> LobbyState::_abrirPartida(PartidaPronta pronta) {
  // The flow can outlast the lobby, so everything needed after a suspension is taken into locals
  // here, and members are touched later only behind a check of vivo.
  const QPointer<LobbyState> vivo(this);
  Jogo& j = jogo;
  Fila& f = _fila();
  const partida::AbrirPartidaOnline abrir = abrirPartida;
  abrindoPartida = true;
  Som::achou();
  // Holds a failure until the final steps have run; it is rethrown as the very last action.
  std::exception_ptr falha;
  try {
    if (!aceiteVisto && !animacoes::desligadas()) co_await _flashEncontrada();
    if (vivo) {
      co_await Som::pausarMusica();
      // Pausing the music suspends again, so the earlier check no longer holds and the lobby is
      // tested once more before it is passed on as the parent.
      if (vivo) {
        j.entrouEmPartida();
        std::optional<FimPartida> fim;
        try {
          // If no opener is set, fim stays empty: the queue's match is discarded and the results
          // are asked for with the id from the ready match.
          if (abrir) fim = co_await abrir(this, pronta, false);
        } catch (...) {
          // Balances entrouEmPartida() when the match throws; the normal path makes the same call
          // after the block.
          j.saiuDaPartida();
          throw;
        }
        j.saiuDaPartida();
        if (!fim || !fim->venceu) f.descartarLocal();
        else f.concluir(pronta.id);
        // A finished match that wasn't online goes straight back to the lobby without a results
        // page.
        if (vivo && (!fim || fim->online)) {
          const QString id = fim ? fim->partidaId : pronta.id;
          co_await Nav::resultado(this, j, id);
        }
      }
    }
  } catch (...) {
    falha = std::current_exception();
  }
  // The final steps, whatever happened above.
  if (vivo) abrindoPartida = false;
  // Runs on every path, also when an exception skipped the discard inside the block.
  f.descartarLocal();
  semEsperar(Som::atualizarMusica(true, true));
  semEsperar(atualizarAposPartida(vivo, j));
  if (falha) std::rethrow_exception(falha);
}

QCoro::Task<> LobbyState::_flashEncontrada() {
  // With no navigator there is nothing to show the flash on, and the match opens without it.
  Navegador* nav = Navegador::de(this);
  if (!nav) co_return;
  const Textos tx(jogo.lingua);
  auto* conteudo = new FlashEncontrada(tx.t(QStringLiteral("partida_encontrada")));
  // OutBack overshoots its end value, so the panel grows from 0.7 to slightly beyond full size and
  // settles back.
  Transicao transicao{.entrada = std::chrono::milliseconds{380}, .saida = std::chrono::milliseconds{200}, .esmaecer = true,
                      .escalaInicial = 0.7, .curvaMovimento = QEasingCurve::OutBack};
  auto rota = std::make_unique<RotaPopup>(conteudo, OpcoesPopup{.nome = QStringLiteral("partida-encontrada"),
                                                                .barreira = tema::cor(tema::cores::preto, 138 / 255.0),
                                                                .dispensavel = false,
                                                                .transicao = transicao,
                                                                .posicionar = posicoes::centro(16)});
  // Taken before the route is moved into the navigator, after which rota is empty. The timer's
  // callback relies on this pointer to notice that the route has been destroyed.
  const QPointer<Rota> alvo = rota.get();
  if (QAccessible::isActive()) {
    QAccessibleEvent aviso(conteudo, QAccessible::Alert);
    QAccessible::updateAccessibility(&aviso);
  }
  jogo.relogio().depois(duracaoFlash, alvo.data(), [alvo] {
    if (!alvo || !alvo->ativa()) return;
    Navegador* n = alvo->navegador();
    if (!n) return;
    // fechar() suits only the top route. If something else has opened above the flash, the flash
    // is removed from beneath it, so that the other page stays.
    if (alvo->ehAtual()) n->fechar();
    else n->remover(alvo.data());
  });
  co_await nav->empurrar(std::move(rota));
}

QCoro::Task<> LobbyState::_jogar() {
  Jogo& j = jogo;
  co_await Nav::modos(this, j);
}

// ---- The queue status panel ----

PainelProcurando::PainelProcurando(Fila& fila, Jogo& jogo, QWidget* pai) : QWidget(pai), _fila(fila), _jogo(jogo) {
  setObjectName(QStringLiteral("lobby-procurando"));
  auto* conteudo = new QWidget;
  auto* linha = new QHBoxLayout(conteudo);
  linha->setContentsMargins(0, 0, 0, 0);
  linha->setSpacing(10);
  linha->addWidget(new IconeVorane({.glifo = Gx::mira, .tamanho = 26, .cor = QColor::fromRgba(tema::cores::acento)}));
  auto* coluna = new QVBoxLayout;
  coluna->setSpacing(2);
  _titulo = new TextoQueCabe(tema::tituloEstilo(15, {.cor = QColor::fromRgba(tema::cores::ouro)}));
  _linha = new TextoQueCabe(tema::corpoEstilo(12.5));
  coluna->addWidget(_titulo);
  coluna->addWidget(_linha);
  linha->addLayout(coluna, 1);
  _cancelar = new IconeToque(Gx::fechar, {.tamanho = 20});
  _cancelar->setObjectName(QStringLiteral("lobby-cancelar-busca"));
  linha->addWidget(_cancelar);
  auto* painel = new PainelVorane(conteudo, {.recuo = {12, 10, 6, 10}, .borda = QColor::fromRgba(tema::cores::ouro)});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new SuperficieCenario(painel, {.cor = QColor::fromRgba(tema::cores::acento), .raio = 12, .pulsar = true}));
  // Connected once the two texts and the button exist, since atualizar() writes to all three; the
  // call that follows gives them their first contents.
  connect(&_fila, &Fila::mudou, this, &PainelProcurando::atualizar);
  atualizar();
}

QString PainelProcurando::titulo() const {
  const Textos tx(_jogo.lingua);
  switch (_fila.estado) {
    case EstadoFila::entrando: return tx.t(QStringLiteral("entrando_fila"));
    case EstadoFila::aguardandoServidor: return tx.t(QStringLiteral("aguardando_servidor"));
    case EstadoFila::pronta: return tx.t(QStringLiteral("partida_encontrada"));
    // States without a text of their own fall back to the searching title.
    default: return tx.t(QStringLiteral("procurando_partida"));
  }
}

// While waiting for a free server, the wait and the player count give way to an explanation;
// otherwise the line joins the elapsed time with the players found and needed.
QString PainelProcurando::linha() const {
  const Textos tx(_jogo.lingua);
  if (_fila.estado == EstadoFila::aguardandoServidor) return tx.t(QStringLiteral("servidores_cheios"));
  return Textos::duracao(_fila.esperaS()) + QStringLiteral(" · ") +
         tx.t(QStringLiteral("jogadores_x"), {{QStringLiteral("a"), QString::number(_fila.encontrados)},
                                              {QStringLiteral("b"), QString::number(_fila.precisa)}});
}

QString PainelProcurando::nomeAcessivel() const { return titulo() + QLatin1Char(' ') + Textos::duracao(_fila.esperaS()); }

void PainelProcurando::atualizar() {
  const Textos tx(_jogo.lingua);
  _titulo->definirTexto(titulo().toUpper());
  _linha->definirTexto(linha());
  // The handler captures the queue and not the panel, so leaving the queue doesn't depend on the
  // panel surviving the change it causes.
  Fila* f = &_fila;
  std::function<void()> sair;
  // Once the match is ready the handler stays empty, so the button no longer leaves the queue.
  if (_fila.estado != EstadoFila::pronta) sair = [f] { semEsperar(f->sair()); };
  _cancelar->definir({.aoTocar = sair, .rotulo = tx.t(QStringLiteral("cancelar_busca")), .tamanho = 20});
  setAccessibleName(nomeAcessivel());
}
