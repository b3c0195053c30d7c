/*
 * Turns a request to go somewhere into a page on a navigator. A helper constructs the destination,
 * `_ir` or `_substituir` finds the navigator through `_navegador`, and `_rota` wraps the screen
 * and picks its transition. Two tables steer that wrapping by the screen's runtime class name, so
 * renaming a listed screen means changing its entry too. The helpers are coroutines that stay
 * suspended while their page is open, so what follows a `co_await` runs after it closes. The
 * tactical shop and the reports assistant are handed to other modules instead.
 */
#include "src/navegacao/nav.hpp"
#include "src/widgets/cenario_menu.hpp"

#include "src/estado/jogo.hpp"
#include "src/telas/abertura/conduta_auto/conduta_auto.hpp"
#include "src/telas/abertura/tutorial/tela_tutorial.hpp"
#include "src/telas/admin/tela_admin.hpp"
#include "src/telas/colecao/colecao.hpp"
#include "src/telas/colecao/cronicas.hpp"
#include "src/telas/colecao/herois/heroi.hpp"
#include "src/telas/colecao/herois/herois.hpp"
#include "src/telas/colecao/loadouts.hpp"
#include "src/telas/colecao/preparo.hpp"
#include "src/telas/colecao/wiki.hpp"
#include "src/telas/configuracoes/configuracoes.hpp"
#include "src/telas/lobby/novidades_tela.hpp"
#include "src/telas/lobby/selecionar_modo.hpp"
#include "src/telas/lobby/treino_lobby.hpp"
#include "src/telas/loja/loja.hpp"
#include "src/telas/progresso/correio.hpp"
#include "src/telas/progresso/missoes.hpp"
#include "src/telas/progresso/passe.hpp"
#include "src/telas/progresso/resgatar_codigo.hpp"
#include "src/telas/resultados/espectador.hpp"
#include "src/telas/resultados/replay.hpp"
#include "src/telas/resultados/resultado.hpp"
#include "src/telas/salas/grupo.hpp"
#include "src/telas/salas/sala.hpp"
#include "src/telas/salas/sala_partida.hpp"
#include "src/telas/social/amigos/tela_amigos.hpp"
#include "src/telas/social/clubes/tela_clubes.hpp"
#include "src/telas/social/perfil/perfil.hpp"
#include "src/telas/social/ranking/tela_ranking.hpp"
#include "src/telas/social/temporada.hpp"
#include "src/telas/tatica/arena_tatica.hpp"
#include "tavrel/telas/tavrel_vorane.hpp"
#include "ui/kit/componentes.hpp"

#include <QMetaObject>
#include <QPointer>

#include <array>
#include <cstring>
#include <exception>

namespace {

// One row of the sound table. `classe` is compared by its characters with the name Qt's
// meta-object reports, which would include the namespace for a class that had one.
struct ContextoDeTela {
  const char* classe;
  ContextoSom contexto;
};

// The sound context of each kind of destination; screens not listed keep the context below.
constexpr std::array<ContextoDeTela, 17> contextos{{
    {"TelaTemporada", ContextoSom::competitivo},
    {"TelaTreino", ContextoSom::competitivo},
    {"TelaSelecionarModo", ContextoSom::competitivo},
    {"TelaSalaPartida", ContextoSom::competitivo},
    {"TelaSala", ContextoSom::competitivo},
    {"TelaRanking", ContextoSom::competitivo},
    {"TelaGrupo", ContextoSom::competitivo},
    {"TelaClubes", ContextoSom::competitivo},
    {"TelaCronicas", ContextoSom::historia},
    {"TelaWiki", ContextoSom::historia},
    {"TelaTutorial", ContextoSom::historia},
    {"TelaPreparo", ContextoSom::herois},
    {"TelaLoadouts", ContextoSom::herois},
    {"TelaHeroi", ContextoSom::herois},
    {"TelaHerois", ContextoSom::herois},
    {"TelaColecao", ContextoSom::herois},
    {"TelaLoja", ContextoSom::loja},
}};

// The destinations that open over the menu scenery.
constexpr std::array<const char*, 5> telasComCenario{
    "TelaTreino", "TelaSelecionarModo", "TelaSalaPartida", "TelaResultado", "TelaGrupo",
};

// The lookup is virtual, so it gives the class of the actual object and not `QWidget`. A screen
// declared without `Q_OBJECT` would report its nearest ancestor that has it, and so miss its table
// entry.
const char* classeDe(const QWidget& tela) { return tela.metaObject()->className(); }

}  // namespace

// Matches the exact class name only: a subclass of a listed screen does not inherit its entry. For
// example, `TelaLoja` gives `loja`, while `TelaPerfil` is not listed and gives nothing.
std::optional<ContextoSom> Nav::_contexto(const QWidget& tela) {
  const char* classe = classeDe(tela);
  for (const ContextoDeTela& c : contextos)
    if (std::strcmp(c.classe, classe) == 0) return c.contexto;
  return std::nullopt;
}

// Independent of the sound table: `TelaResultado` opens over the scenery without a sound context
// of its own, and `TelaLoja` has a context but uses the ordinary route.
bool Nav::_comCenario(const QWidget& tela) {
  const char* classe = classeDe(tela);
  for (const char* c : telasComCenario)
    if (std::strcmp(c, classe) == 0) return true;
  return false;
}

std::unique_ptr<Rota> Nav::_rota(QWidget* contexto, QWidget* tela) {
  // Both class checks must look at `tela` itself. Once it is wrapped, the page's class is that of
  // the wrapper, which neither table lists.
  const bool cenario = _comCenario(*tela);
  auto* pagina = new ContextoSonoro(_contexto(*tela), tela);
  if (cenario) return cenario_menu::rotaCenario(contexto, pagina);
  return componentes::rota(pagina);
}

Navegador* Nav::_navegador(QWidget* contexto, QWidget* tela) {
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  // The helpers build the screen before the navigator is known, so a screen that cannot be shown
  // has to be deleted here. After a null return the caller must not touch `tela` again.
  if (!nav) delete tela;
  return nav;
}

// ---- Season, shop, collection, profile, room, modes, results ----

QCoro::Task<> Nav::temporada(QWidget* contexto, Jogo& jogo) { co_await _ir(contexto, new TelaTemporada(jogo)); }

// `aba` is taken by value and so lives in the coroutine's frame. `jogo` is only a reference and
// has to outlive the open page; the same holds for the other helpers.
QCoro::Task<> Nav::loja(QWidget* contexto, Jogo& jogo, QString aba) { co_await _ir(contexto, new TelaLoja(jogo, aba)); }

QCoro::Task<> Nav::colecao(QWidget* contexto, Jogo& jogo) { co_await _ir(contexto, new TelaColecao(jogo, 0)); }

QCoro::Task<> Nav::perfil(QWidget* contexto, Jogo& jogo) {
  // The absent player id is what separates this from `perfilDe`, which passes one to the same
  // screen.
  auto* tela = new TelaPerfil(jogo, 0, std::nullopt);
  co_await _ir(contexto, tela);
}

QCoro::Task<> Nav::perfilDe(QWidget* contexto, Jogo& jogo, QString jogador) {
  auto* tela = new TelaPerfil(jogo, 0, jogador);
  co_await _ir(contexto, tela);
}

QCoro::Task<> Nav::salaPartida(QWidget* contexto, Jogo& jogo, QString modo, bool substituir) {
  auto* tela = new TelaSalaPartida(jogo, modo, true);
  // `_substituir` reads the navigator's top page when it is called, so the page replaced is the
  // one on top at that moment, which need not be the page that holds `contexto`.
  if (substituir) co_await _substituir(contexto, tela);
  else co_await _ir(contexto, tela);
}

// The selector's result is read as a `QString`. An empty result also covers a context without a
// navigator, so callers cannot tell that case from a selector closed without a choice.
QCoro::Task<std::optional<QString>> Nav::escolherModo(QWidget* contexto, Jogo& jogo) {
  auto* tela = new TelaSelecionarModo(jogo, true);
  const std::optional<QString> modo = co_await _ir<QString>(contexto, tela);
  co_return modo;
}

QCoro::Task<> Nav::resultado(QWidget* contexto, Jogo& jogo, QString partidaId) {
  // The calling widget may be destroyed while the results are open. The guarded pointer turns null
  // then, and the check before `momentoBom` relies on it.
  const QPointer<QWidget> chamador(contexto);
  // Cleared before the page opens, so that an outcome left from an earlier match cannot be taken
  // for this one.
  jogo.ultimoResultado.reset();
  auto* tela = new TelaResultado(jogo, partidaId);
  co_await _ir(contexto, tela);
  // Reads the outcome and empties the field in one step, so the same outcome is not reported
  // twice.
  const std::optional<QString> desfecho = std::exchange(jogo.ultimoResultado, std::nullopt);
  // An empty outcome equals neither text, so nothing is reported then, as when no navigator was
  // found. A defeat is reported even if the caller is gone; a victory needs the widget still
  // alive.
  if (desfecho == QLatin1String("derrota")) {
    jogo.momentoRuim();
  } else if (desfecho == QLatin1String("vitoria") && chamador) {
    const QString momento = QStringLiteral("vitoria");
    co_await jogo.momentoBom(chamador, momento);
  }
}

// ---- Matches watched, rooms, party and modes ----

namespace {

// Keeps the app state's match flag up while the screen's route is open, also when it fails.
QCoro::Task<> emPartida(Jogo& jogo, QCoro::Task<std::optional<std::any>> rota) {
  // The exception is kept aside so that the flag is lowered on both paths and the caller still
  // receives the failure afterwards.
  std::exception_ptr falha;
  try {
    co_await std::move(rota);
  } catch (...) {
    falha = std::current_exception();
  }
  jogo.saiuDaPartida();
  if (falha) std::rethrow_exception(falha);
}

}  // namespace

QCoro::Task<> Nav::espectador(QWidget* contexto, Jogo& jogo, PartidaPronta pronta) {
  // Raised before the screen is built, so its constructor and its route already find the app state
  // in a match. Without a navigator the route completes at once and `emPartida` lowers the flag
  // again.
  jogo.entrouEmPartida();
  auto* tela = new TelaEspectador(pronta);
  // A `QCoro::Task` starts running when it is created, so the route is already being opened here;
  // `emPartida` only waits for its end.
  auto rota = _ir(contexto, tela);
  co_await emPartida(jogo, std::move(rota));
}

QCoro::Task<> Nav::replay(QWidget* contexto, Jogo& jogo, QString partidaId) {
  jogo.entrouEmPartida();
  auto* tela = new TelaReplay(jogo, partidaId);
  // `emPartida` takes the task type that `_ir` has by default, with a `std::any` result. The value
  // itself is ignored.
  auto rota = _ir(contexto, tela);
  co_await emPartida(jogo, std::move(rota));
}

QCoro::Task<> Nav::sala(QWidget* contexto, Jogo& jogo) {
  // The screen receives the function that opens an online match as an argument; `grupoLista`
  // passes the same one.
  auto* tela = new TelaSala(jogo, partida::abrirPartidaOnline);
  co_await _ir(contexto, tela);
}

QCoro::Task<> Nav::grupoLista(QWidget* contexto, Jogo& jogo) {
  auto* tela = new TelaGrupo(jogo, partida::abrirPartidaOnline);
  co_await _ir(contexto, tela);
}

QCoro::Task<> Nav::grupo(QWidget* contexto, Jogo& jogo) {
  // With `jogo.modo` at "treino" the room opens as "classica"; another mode, such as "ranqueada",
  // goes through as it is. Only the room sees the substitute: `jogo.modo` is not changed here.
  const QString modo = jogo.modo == QLatin1String("treino") ? QStringLiteral("classica") : jogo.modo;
  auto* tela = new TelaSalaPartida(jogo, modo, true);
  co_await _ir(contexto, tela);
}

QCoro::Task<> Nav::ranqueada(QWidget* contexto, Jogo& jogo) {
  // The mode is fixed, whatever `jogo.modo` holds, and that field is not updated here.
  auto* tela = new TelaSalaPartida(jogo, QStringLiteral("ranqueada"), true);
  co_await _ir(contexto, tela);
}

QCoro::Task<std::optional<QString>> Nav::modos(QWidget* contexto, Jogo& jogo) {
  // The same screen and result as in `escolherModo`; only the flag differs.
  auto* tela = new TelaSelecionarModo(jogo, false);
  const std::optional<QString> modo = co_await _ir<QString>(contexto, tela);
  co_return modo;
}

QCoro::Task<> Nav::treino(QWidget* contexto, Jogo& jogo) { co_await _ir(contexto, new TelaTreino(jogo)); }
QCoro::Task<> Nav::ranking(QWidget* contexto, Jogo& jogo) { co_await _ir(contexto, new TelaRanking(jogo)); }
QCoro::Task<> Nav::clubes(QWidget* contexto, Jogo& jogo) { co_await _ir(contexto, new TelaClubes(jogo)); }
QCoro::Task<> Nav::arenaTatica(QWidget* contexto, Jogo& jogo) { co_await _ir(contexto, new TelaArenaTatica(jogo)); }
// Builds no screen and does not call `_ir`: `abrirLojaTatica` does the opening, and this helper
// completes when that coroutine does.
QCoro::Task<> Nav::lojaTatica(QWidget* contexto, Jogo& jogo) { co_await arena_tatica::abrirLojaTatica(contexto, jogo); }

// ---- Knowledge and heroes ----

QCoro::Task<> Nav::cronicas(QWidget* contexto, Jogo& jogo) { co_await _ir(contexto, new TelaCronicas(jogo)); }

QCoro::Task<> Nav::conheca(QWidget* contexto, Jogo& jogo) {
  auto* tela = new TelaWiki(jogo, QStringLiteral("campeoes"));
  co_await _ir(contexto, tela);
}

QCoro::Task<> Nav::tutorial(QWidget* contexto, Jogo& jogo) { co_await _ir(contexto, new TelaTutorial(jogo)); }
QCoro::Task<> Nav::herois(QWidget* contexto, Jogo& jogo) { co_await _ir(contexto, new TelaHerois(jogo)); }
QCoro::Task<> Nav::heroi(QWidget* contexto, Jogo& jogo, QString heroi) { co_await _ir(contexto, new TelaHeroi(jogo, heroi)); }

QCoro::Task<> Nav::preparo(QWidget* contexto, Jogo& jogo, QString heroi) {
  co_await _ir(contexto, new TelaPreparo(jogo, heroi));
}

QCoro::Task<> Nav::loadouts(QWidget* contexto, Jogo& jogo, std::optional<QString> heroi) {
  auto* tela = new TelaLoadouts(jogo, heroi);
  co_await _ir(contexto, tela);
}

// ---- Progression, account and the rest ----

QCoro::Task<> Nav::passe(QWidget* contexto, Jogo& jogo) { co_await _ir(contexto, new TelaPasse(jogo)); }
QCoro::Task<> Nav::missoes(QWidget* contexto, Jogo& jogo) { co_await _ir(contexto, new TelaMissoes(jogo, 0)); }

QCoro::Task<> Nav::correio(QWidget* contexto, Jogo& jogo, std::optional<int> mailId) {
  auto* tela = new TelaCorreio(jogo, mailId);
  co_await _ir(contexto, tela);
}

QCoro::Task<> Nav::amigos(QWidget* contexto, Jogo& jogo) { co_await _ir(contexto, new TelaAmigos(jogo)); }

QCoro::Task<> Nav::configuracoes(QWidget* contexto, Jogo& jogo, int secao) {
  co_await _ir(contexto, new TelaConfiguracoes(secao, jogo));
}

QCoro::Task<> Nav::resgatarCodigo(QWidget* contexto, Jogo& jogo) { co_await _ir(contexto, new TelaResgatarCodigo(jogo)); }
QCoro::Task<> Nav::novidades(QWidget* contexto) { co_await _ir(contexto, new TelaNovidades); }

QCoro::Task<> Nav::admin(QWidget* contexto, Jogo& jogo) {
  auto* tela = new TelaAdmin(jogo, QStringLiteral("resumo"));
  co_await _ir(contexto, tela);
}

QCoro::Task<> Nav::condutaAuto(QWidget* contexto, Jogo& jogo) { co_await _ir(contexto, new TelaCondutaAuto(jogo, false)); }

// Not a coroutine, so a caller cannot wait here for the assistant to close.
void Nav::relatos(QWidget* contexto, Jogo& jogo, bool historico) { TavrelVorane::abrir(contexto, jogo, historico); }
