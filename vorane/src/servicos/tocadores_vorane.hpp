// The audio players behind the sound service: `TocadorFaixa`, a looping player for one music or
// ambience track that changes tracks with short fades, and `TocadoresEfeitos`, two small pools
// of one-shot effect players, all over the platform's audio plugin (`plataforma::Audio`).
//
//   TocadorFaixa musica;
//   co_await musica.ajustar(QStringLiteral("mus_lobby.ogg"), 0.35);   // loops it
//   musica.ajustar(std::nullopt, 0);                                  // silence at once, then pause
//   efeitos.tocar(QStringLiteral("sfx_clique.ogg"), false, [] { return 1.0; }, 0.45);
//
// Every platform call is asynchronous and may finish after a newer request, and requests come
// many times a second (slider drags, taps, context changes). Each player therefore carries a
// generation counter, checks it after every awaited step and simply abandons a superseded
// request: the last call wins. Platform errors never reach the caller: they are printed to the
// debug console as "Áudio Vorane: " + error and the player goes on with its next request.
//
// File names are names under "assets/audio/"; callers filter them with `arquivoDeAudio` first,
// so a missing file never reaches a player. UI thread only.
#pragma once

#include "src/plataforma/audio.hpp"
#include "src/servicos/relogio.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The shared state of a `Conclusao`.
struct EstadoConclusao {
  bool feita = false;
  std::exception_ptr erro;
  std::vector<std::coroutine_handle<>> esperando;
};

// A completion that any number of coroutines can wait for; it completes once, with or without
// an error (which each waiter then gets). Copies share the same completion.
class Conclusao {
public:
  Conclusao();
  // Already completed.
  static Conclusao feita();

  bool concluida() const { return _e->feita; }
  // Completes it and resumes the waiters in the order they came; later calls do nothing.
  void concluir(std::exception_ptr erro = nullptr);

  struct Espera {
    std::shared_ptr<EstadoConclusao> e;
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const;
  };
  // `co_await c.esperar();` rethrows the completion's error.
  Espera esperar() const { return Espera{_e}; }

private:
  std::shared_ptr<EstadoConclusao> _e;
};


namespace tocadores {

// The name itself when "assets/audio/" + name is among the assets (packaged or downloaded),
// else none.
std::optional<QString> arquivoDeAudio(const QString& nome);

// Prints "Áudio Vorane: " + the error to the debug console; the same text again within 5 s is
// not repeated, so a broken audio device cannot flood the console.
void avisarErro(const QString& erro);
// For tests: forgets the texts printed lately.
void _esquecerAvisos();

// The text of an exception in flight, for `avisarErro`.
QString textoDoErro(const std::exception_ptr& erro);

}  // namespace tocadores

// One platform player with its preparation (end mode, then the shared audio context) and the
// source it holds. Base of the effect players; the track player owns one in loop mode.
class Tocador : public std::enable_shared_from_this<Tocador> {
public:
  // Creates the platform player (none without an audio plugin: every wait on `pronto` then
  // fails with "audio_indisponivel"), switches its position reports off and starts the
  // preparation.
  explicit Tocador(plataforma::ModoFim modo);
  virtual ~Tocador();
  Tocador(const Tocador&) = delete;
  Tocador& operator=(const Tocador&) = delete;

  // Completes when the preparation has finished; fails when it failed.
  QCoro::Task<> pronto();
  // Sets the source to the app asset "audio/" + name unless it is already loaded. While the
  // source is being set, and after a failure, the loaded source is none.
  QCoro::Task<> fonte(QString nome);

  plataforma::TocadorAudio& plataforma();
  const std::optional<QString>& carregada() const { return _carregada; }

protected:
  // Shared with the coroutines that are still using it.
  std::shared_ptr<plataforma::TocadorAudio> _tocador;

private:
  QCoro::Task<> _preparar(plataforma::ModoFim modo);

  Conclusao _pronto;
  std::optional<QString> _carregada;
};

// The looping player of one music or ambience track. Always held by a shared pointer: its
// queued steps keep it alive until they end.
class TocadorFaixa : public std::enable_shared_from_this<TocadorFaixa> {
public:
  // Fades wait on `relogio` (which must outlive the player).
  explicit TocadorFaixa(const Relogio& relogio = Relogio::sistema());

  // Asks for `arquivo` to loop at `volume` (0..1); none or volume 0 is silence, which takes
  // hold at once and then pauses the loop. A change of track fades the old one down and the
  // new one up in four 20 ms steps; the first track and a resumed one start at their volume.
  // Completes when the queued step has run (or was found superseded).
  //
  // Steps never interleave: each runs after the one before it. A request made while another is
  // still waiting its turn takes that waiting place (the waiting one is superseded anyway), so
  // at most one step waits behind the running one.
  QCoro::Task<> ajustar(std::optional<QString> arquivo, double volume);

  int geracao() const { return _geracao; }
  double volumeAtual() const { return _volumeAtual; }
  bool tocando() const { return _tocando; }
  std::optional<QString> carregada() const;
  // Steps queued behind the running one and not yet started (0 or 1).
  int passosEmEspera() const { return _espera ? 1 : 0; }
  // The platform player, once the first request to play something created it.
  plataforma::TocadorAudio* plataforma() const;

private:
  struct Pedido {
    int geracao = 0;
    std::optional<QString> arquivo;
    double volume = 0;
    Conclusao feito;
  };

  QCoro::Task<> _passo(Conclusao anterior, std::shared_ptr<Pedido> pedido);
  QCoro::Task<> _executar(const Pedido& pedido);
  QCoro::Task<> _rampa(double alvo, int g);
  QCoro::Task<> _definirVolume(double v);
  QCoro::Task<> _silenciarJa();

  const Relogio* _relogio;
  std::shared_ptr<Tocador> _tocador;
  Conclusao _cadeia = Conclusao::feita();
  std::shared_ptr<Pedido> _espera;  // the step queued and not yet started
  int _geracao = 0;
  double _volumeAtual = 0;
  bool _tocando = false;
};

// One effect player (stop mode): idle, busy loading, or playing; back to idle when its sound
// ends or it is stopped.
class TocadorEfeito final : public Tocador {
public:
  TocadorEfeito();
  ~TocadorEfeito() override;

  bool ocupado() const { return _jogoAtual.has_value() || _tocando; }
  bool tocando() const { return _tocando; }

  // Plays `arquivo` once at `volume` × the live gain; `ganho` is read afresh at every step and a
  // gain of 0 at any check ends the play silently. A new play supersedes the one in progress.
  void tocar(const QString& arquivo, std::function<double()> ganho, double volume);
  // A gain other than 0 sets a playing effect's volume to its base volume × gain; a gain of 0
  // abandons a play in progress and stops the player.
  QCoro::Task<> atualizar(double ganho);

private:
  QCoro::Task<> _jogar(int g, QString arquivo, std::function<double()> ganho);

  int _geracao = 0;
  std::optional<int> _jogoAtual;  // generation of the play in progress
  bool _tocando = false;
  double _volumeBase = 0;
  int _ouvinte = -1;
};

// The effect pools: up to 6 players for interface sounds and 2 for warnings, created on demand
// and reused (preferring one that already holds the requested file).
class TocadoresEfeitos {
public:
  static constexpr std::size_t limiteNormal = 6;
  static constexpr std::size_t limiteAviso = 2;

  // Plays `arquivo` once in the warning pool when `aviso`, else in the normal pool; a pool
  // whose players are all busy drops the effect. Returns at once.
  void tocar(const QString& arquivo, bool aviso, std::function<double()> ganho, double volume);
  // Applies `ganho` to every busy player of both pools (normal first); 0 stops them.
  QCoro::Task<> atualizar(double ganho);

  const std::vector<std::shared_ptr<TocadorEfeito>>& normais() const { return _normais; }
  const std::vector<std::shared_ptr<TocadorEfeito>>& avisos() const { return _avisos; }

private:
  std::vector<std::shared_ptr<TocadorEfeito>> _normais;
  std::vector<std::shared_ptr<TocadorEfeito>> _avisos;
};
