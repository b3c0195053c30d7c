// The content manager the app uses: every request of the content engine goes through the package
// network, which is suspended while a match runs. While suspended, manifest checks and downloads
// are not started at all; the last release resumes downloading unless the player had paused.
//
// Contract for the match launchers: `semDownload` around the match, or `suspenderParaPartida`
// awaited before the match and `liberarAposPartida` exactly once afterwards, also when the
// suspension or the match failed.
#pragma once

#include "src/pacotes/conteudo_baixavel.hpp"
#include "src/pacotes/rede_pacotes.hpp"

#include <coroutine>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <vector>

class ConteudoVorane : public ConteudoBaixavel {
  Q_OBJECT

public:
  explicit ConteudoVorane(const Relogio& relogio = Relogio::sistema(), QObject* pai = nullptr);
  ~ConteudoVorane() override;

  // The client factory handed to `iniciar`: every request goes through the package network.
  std::unique_ptr<ClienteHttp> criarHttp() { return _rede.criarHttp(); }
  FabricaDeCliente fabricaDeClientes() {
    return [this] { return criarHttp(); };
  }
  const RedePacotes& rede() const { return _rede; }

  bool suspensoPelaPartida() const { return _rede.suspensa(); }
  // The player paused downloading: no automatic resume after a match.
  bool pausaDoUsuario() const { return _pausaDoUsuario; }

  QCoro::Task<> procurar(bool baixarSePuder = true) override;
  QCoro::Task<> baixar(OpcoesBaixar opcoes = {}) override;
  void pausar() override;
  QCoro::Task<> retomar() override;

  // Suspends the package network (closing every open client), pauses without it counting as the
  // player's pause and waits for the content work under way to end. A failure of that work
  // reaches the caller.
  QCoro::Task<> suspenderParaPartida();
  // Ends one suspension; after the last one, resumes downloading unless the player paused.
  // Completes when the resumed download ends.
  QCoro::Task<> liberarAposPartida();

  // Runs a match inside the content hold: suspends first (a failure of the suspension is logged
  // and the match opens anyway), runs `partida`, and releases exactly once afterwards, also when
  // the match fails (its failure then goes on to the caller). Completes when the match ends; the
  // download resumed by the release goes on by itself.
  QCoro::Task<> semDownload(std::function<QCoro::Task<>()> partida);

protected:
  // Starts `operacao` unless the network is suspended, and keeps it among the content work under
  // way until it ends; gives its outcome, failure included.
  QCoro::Task<> _executar(std::function<QCoro::Task<>()> operacao);
  void _liberarPausa() override;

private:
  struct Tarefa {
    bool terminou = false;
    std::exception_ptr erro;
    std::vector<std::coroutine_handle<>> esperando;
  };
  struct EsperaDeTarefa;

  std::list<std::shared_ptr<Tarefa>> _tarefas;
  RedePacotes _rede;
  bool _pausaDoUsuario = false;
};

namespace vorane_pacotes {

// The run's content manager, made by the game's wiring of the packages
// (telas/abertura/vorane_pacotes.hpp); none before it and after it ends.
ConteudoVorane* conteudo();
void definirConteudo(ConteudoVorane* conteudo);

}  // namespace vorane_pacotes
