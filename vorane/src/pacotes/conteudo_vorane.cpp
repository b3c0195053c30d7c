#include "src/pacotes/conteudo_vorane.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QDebug>

struct ConteudoVorane::EsperaDeTarefa {
  Tarefa* tarefa;
  bool await_ready() const noexcept { return tarefa->terminou; }
  void await_suspend(std::coroutine_handle<> h) { tarefa->esperando.push_back(h); }
  void await_resume() const noexcept {}
};

ConteudoVorane::ConteudoVorane(const Relogio& relogio, QObject* pai) : ConteudoBaixavel(relogio, pai), _rede(relogio) {}

ConteudoVorane::~ConteudoVorane() = default;

QCoro::Task<> ConteudoVorane::_executar(std::function<QCoro::Task<>()> operacao) {
  if (suspensoPelaPartida()) co_return;
  auto tarefa = std::make_shared<Tarefa>();
  _tarefas.push_back(tarefa);
  std::exception_ptr erro;
  try {
    co_await operacao();
  } catch (...) {
    erro = std::current_exception();
  }
  tarefa->terminou = true;
  tarefa->erro = erro;
  _tarefas.remove(tarefa);
  // Waiters go on from the event loop, after this operation has fully ended.
  for (auto h : tarefa->esperando)
    QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
  tarefa->esperando.clear();
  if (erro) std::rethrow_exception(erro);
}

QCoro::Task<> ConteudoVorane::procurar(bool baixarSePuder) {
  std::function<QCoro::Task<>()> operacao = [this, baixarSePuder] { return ConteudoBaixavel::procurar(baixarSePuder); };
  co_await _executar(std::move(operacao));
}

QCoro::Task<> ConteudoVorane::baixar(OpcoesBaixar opcoes) {
  std::function<QCoro::Task<>()> operacao = [this, opcoes] { return ConteudoBaixavel::baixar(opcoes); };
  co_await _executar(std::move(operacao));
}

void ConteudoVorane::pausar() {
  _pausaDoUsuario = true;
  ConteudoBaixavel::pausar();
}

void ConteudoVorane::_liberarPausa() {
  _pausaDoUsuario = false;
  ConteudoBaixavel::_liberarPausa();
}

QCoro::Task<> ConteudoVorane::retomar() {
  _pausaDoUsuario = false;
  if (!suspensoPelaPartida()) co_await ConteudoBaixavel::retomar();
}

QCoro::Task<> ConteudoVorane::suspenderParaPartida() {
  _rede.suspender();
  ConteudoBaixavel::pausar();
  const std::vector<std::shared_ptr<Tarefa>> copia(_tarefas.cbegin(), _tarefas.cend());
  std::exception_ptr primeira;
  for (const auto& tarefa : copia) {
    co_await EsperaDeTarefa{tarefa.get()};
    if (tarefa->erro && !primeira) primeira = tarefa->erro;
  }
  if (primeira) std::rethrow_exception(primeira);
}

QCoro::Task<> ConteudoVorane::liberarAposPartida() {
  if (!suspensoPelaPartida()) co_return;
  _rede.liberar();
  if (!suspensoPelaPartida() && !_pausaDoUsuario) co_await ConteudoBaixavel::retomar();
}

QCoro::Task<> ConteudoVorane::semDownload(std::function<QCoro::Task<>()> partida) {
  try {
    co_await suspenderParaPartida();
  } catch (const std::exception& e) {
    qWarning().noquote() << "conteudo: falha ao suspender para a partida:" << e.what();
  } catch (...) {
    qWarning().noquote() << "conteudo: falha ao suspender para a partida";
  }
  std::exception_ptr erro;
  try {
    co_await partida();
  } catch (...) {
    erro = std::current_exception();
  }
  // The release runs on by itself: its resumed download must not hold up the match's caller.
  auto liberacao = liberarAposPartida();
  if (erro) std::rethrow_exception(erro);
}

namespace vorane_pacotes {

namespace {
QPointer<ConteudoVorane> daExecucao;
}  // namespace

ConteudoVorane* conteudo() { return daExecucao.data(); }
void definirConteudo(ConteudoVorane* conteudo) { daExecucao = conteudo; }

}  // namespace vorane_pacotes
