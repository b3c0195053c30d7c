// The app state's side of the store-review prompt: one prompt per signed-in player, the bad
// moments it is told of (failed answers, purchase answers) and the good ones. On the desktop
// channel the prompt never starts, so none of this shows anything or sends anything.
#include "src/estado/jogo.hpp"

#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace {

// Runs the end of a prompt on its own, keeping it alive until then, and says when it is over.
QCoro::Task<> encerrarEAvisar(std::unique_ptr<AvaliacaoLoja> avaliacao, std::shared_ptr<Notificador<bool>> fim) {
  try {
    co_await avaliacao->encerrar();
  } catch (...) {
  }
  fim->definir(true);
}

// The prompt's transport: a raw POST, the body of a 200 answer, else none.
QCoro::Task<std::optional<Json>> postarAvaliacao(Api& api, QString caminho, Json corpo) {
  const QString metodo = QStringLiteral("POST");
  const std::optional<Json> enviado = std::move(corpo);
  const Api::Resposta r = co_await api.cru(metodo, caminho, enviado, Jogo::prazoAvaliacao);
  if (r.status != 200) co_return std::nullopt;
  co_return r.corpo;
}

}  // namespace

std::unique_ptr<AvaliacaoLoja> Jogo::_novaAvaliacao() {
  Api* cliente = &api;
  ApiAvaliacaoLoja transporte = [cliente](QString caminho, Json corpo) {
    return postarAvaliacao(*cliente, std::move(caminho), std::move(corpo));
  };
  return std::make_unique<AvaliacaoLoja>(canalDaLoja(), std::move(transporte), api.appVersao);
}

void Jogo::_armarAvaliacao() {
  const Json p = perfil();
  const auto id = p.find("id");
  QString jogador;
  if (id != p.end() && id->is_string()) jogador = QString::fromStdString(id->get<std::string>());
  else if (id != p.end() && id->is_number()) jogador = QString::fromStdString(id->dump());
  if (!jogador.isEmpty() && jogador != avaliacaoDe) {
    // Another player: the old prompt ends on its own, a new one starts.
    if (avaliacao) {
      auto fim = std::make_shared<Notificador<bool>>(false);
      [[maybe_unused]] auto tarefa = encerrarEAvisar(std::move(avaliacao), fim);
    }
    avaliacaoDe = jogador;
    avaliacao = _novaAvaliacao();
    _semEsperar(avaliacao->iniciar());
  }
  if (avaliacao) avaliacao->permitido = !(convidado() && precisaEscolherNome());
}

QCoro::Task<> Jogo::_encerrarAvaliacao() {
  std::unique_ptr<AvaliacaoLoja> velha = std::move(avaliacao);
  avaliacaoDe.reset();
  if (!velha) co_return;
  auto fim = std::make_shared<Notificador<bool>>(false);
  const std::chrono::milliseconds limite = _relogio.real(limiteFimAvaliacao);
  [[maybe_unused]] auto tarefa = encerrarEAvisar(std::move(velha), fim);
  // A prompt that never started has already ended; any other gets at most the limit.
  if (fim->valor()) co_return;
  NotificadorBase* sinal = fim.get();
  co_await qCoro(sinal, &NotificadorBase::mudou, limite);
}

void Jogo::_avaliacaoEmPartida(bool comecou) {
  if (!avaliacao) return;
  if (comecou)
    avaliacao->entrouEmPartida();
  else
    avaliacao->saiuDaPartida();
}

void Jogo::momentoRuim() {
  if (avaliacao) avaliacao->momentoRuim(_relogio.agoraMs());
}

QCoro::Task<> Jogo::momentoBom(QWidget*, QString momento) {
  // Only the store editions ask for ratings.
  if (!AvaliacaoLoja::canalDeLoja(canalDaLoja()) || !avaliacao) co_return;
  co_await avaliacao->momentoBom(std::move(momento));
}

bool Jogo::_rotaDeCompra(const QString& caminho) {
  return caminho.contains(QLatin1String("comprar")) || caminho.contains(QLatin1String("/loja/pix")) ||
         caminho.contains(QLatin1String("/loja/paypal"));
}

void Jogo::_aoResponder(const QString& metodo, const QString& caminho, int status) {
  // No answer or a server failure, and the answer to any purchase, are bad moments to ask.
  if (status == 0 || status >= 500 || (metodo == QLatin1String("POST") && _rotaDeCompra(caminho)))
    momentoRuim();
}
