/*
 * Both openers wrap their route in a callable and hand it to semDownload, which runs it between
 * holding and releasing the content downloads. The result travels back through the same chain of
 * coroutines, and an empty one means that no outcome was produced.
 */
#include "src/partida/tela/entrada_partida.hpp"

#include "src/servicos/tarefas.hpp"
#include "src/widgets/cenario_menu.hpp"

#include "src/pacotes/conteudo_baixavel.hpp"
#include "src/pacotes/conteudo_vorane.hpp"
#include "src/partida/tela/partida_online_tela.hpp"
#include "src/partida/tela/treino_tela.hpp"
#include "ui/kit/navegador.hpp"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace {

using tarefas::engolir;

using tarefas::semEsperar;

}  // namespace

namespace partida {

QCoro::Task<std::optional<FimPartida>> semDownload(std::function<QCoro::Task<std::optional<FimPartida>>()> acao) {
  ConteudoBaixavel& conteudo = ConteudoBaixavel::instancia();
  if (auto* vorane = dynamic_cast<ConteudoVorane*>(&conteudo)) {
    // The game's manager holds its network for the match, logs a failed suspension and
    // releases once afterwards, also when the match fails.
    std::optional<FimPartida> resultado;
    // Capturing by reference works because this coroutine's frame, which owns both variables,
    // stays suspended at the co_await below until the match is over.
    std::function<QCoro::Task<>()> partida = [&resultado, &acao]() -> QCoro::Task<> { resultado = co_await acao(); };
    co_await vorane->semDownload(partida);
    co_return resultado;
  }
  const FaseDoConteudo fase = conteudo.fase();
  const bool pausou = fase == FaseDoConteudo::baixando || fase == FaseDoConteudo::naFila || fase == FaseDoConteudo::conferindo;
  if (pausou) conteudo.pausar();
  std::optional<FimPartida> resultado;
  // The failure is kept and rethrown only after the download has been resumed; letting it escape
  // here would leave the download paused.
  std::exception_ptr erro;
  try {
    resultado = co_await acao();
  } catch (...) {
    erro = std::current_exception();
  }
  // The resumed download goes on by itself.
  if (pausou) semEsperar(conteudo.retomar());
  if (erro) std::rethrow_exception(erro);
  co_return resultado;
}

QCoro::Task<std::optional<FimPartida>> abrirPartidaOnline(QWidget* contexto, PartidaPronta pronta, bool permitirTreinoLocal) {
  // The context may be destroyed before the callable runs, so it is tracked by a QPointer and
  // tested again inside.
  const QPointer<QWidget> vivo(contexto);
  std::function<QCoro::Task<std::optional<FimPartida>>()> acao =
      [vivo, pronta, permitirTreinoLocal]() -> QCoro::Task<std::optional<FimPartida>> {
    if (!vivo) co_return std::nullopt;
    co_return co_await FluxoPartida::online(vivo, pronta, permitirTreinoLocal);
  };
  co_return co_await semDownload(acao);
}

QCoro::Task<std::optional<FimPartida>> abrirTreinoLocal(QWidget* contexto, TreinoConfig config) {
  const QPointer<QWidget> vivo(contexto);
  std::function<QCoro::Task<std::optional<FimPartida>>()> acao = [vivo, config]() -> QCoro::Task<std::optional<FimPartida>> {
    Navegador* nav = vivo ? Navegador::de(vivo) : nullptr;
    if (!nav) co_return std::nullopt;
    // The route is built only once a navigator is known to exist, and its ownership then moves to
    // that navigator.
    std::unique_ptr<Rota> rota = cenario_menu::rotaCenario(vivo, new TreinoTela(config), true);
    co_return co_await nav->empurrar<FimPartida>(std::move(rota));
  };
  co_return co_await semDownload(acao);
}

}  // namespace partida
