/*
 * Plays looping tracks and one-shot effects through coroutines over the platform's audio player. A
 * `Tocador` starts its preparation in its constructor, and playing code awaits `pronto` before its
 * first command. For tracks, `ajustar` queues a request, `_passo` waits for the step before it and
 * `_executar` drives stop, source, volume, resume and fade; for effects, the pools pick a player
 * and `_jogar` runs the play. These tasks begin running when called and continue if the returned
 * task is dropped, so they hold shared pointers to what they use and compare generation numbers
 * after awaits.
 */
#include "src/servicos/tocadores_vorane.hpp"

#include "src/arte/arte.hpp"
#include "src/pacotes/conteudo_vorane.hpp"
#include "src/plataforma/registro.hpp"
#include "ui/kit/tema.hpp"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QDebug>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace std::chrono_literals;
using plataforma::ErroPlataforma;

// ---- Conclusao ----

Conclusao::Conclusao() : _e(std::make_shared<EstadoConclusao>()) {}

Conclusao Conclusao::feita() {
  Conclusao c;
  c._e->feita = true;
  return c;
}

void Conclusao::concluir(std::exception_ptr erro) {
  if (_e->feita) return;
  // Set before anyone is resumed, so a waiter that awaits this completion again passes straight
  // through instead of joining a list already taken.
  _e->feita = true;
  _e->erro = std::move(erro);
  // A resumed waiter may start new waits on other completions; this list is settled first.
  const auto esperando = std::exchange(_e->esperando, {});
  // Keeps the shared state alive through the loop: a resumed coroutine may destroy the last
  // `Conclusao` that holds it, this one included.
  const auto vivo = _e;
  for (auto h : esperando) h.resume();
}

bool Conclusao::Espera::await_ready() const noexcept { return e->feita; }
void Conclusao::Espera::await_suspend(std::coroutine_handle<> h) { e->esperando.push_back(h); }
void Conclusao::Espera::await_resume() const {
  if (e->erro) std::rethrow_exception(e->erro);
}

// ---- Helpers ----

std::optional<QString> tocadores::arquivoDeAudio(const QString& nome) {
  if (nome.isEmpty()) return std::nullopt;
  if (Arte::existe(QStringLiteral("assets/audio/") + nome)) return nome;
  return std::nullopt;
}

namespace {
QHash<QString, qint64>& avisosRecentes() {
  static QHash<QString, qint64> ultimos;
  return ultimos;
}
}  // namespace

void tocadores::_esquecerAvisos() { avisosRecentes().clear(); }

void tocadores::avisarErro(const QString& erro) {
  // A suppressed text does not renew its time, so a constant error still shows up about every 5 s:
  // the same text at 0, 3000 and 5000 ms is printed at 0 and at 5000.
  QHash<QString, qint64>& ultimos = avisosRecentes();
  const qint64 agora = QDateTime::currentMSecsSinceEpoch();
  if (const auto it = ultimos.constFind(erro); it != ultimos.constEnd() && agora - *it < 5000) return;
  // Bounds the table at 65 texts. Clearing it also forgets recent ones, so one of those may be
  // printed again before its 5 s are over.
  if (ultimos.size() > 64) ultimos.clear();
  ultimos.insert(erro, agora);
  qDebug().noquote() << QStringLiteral("Áudio Vorane: ") + erro;
}

QString tocadores::textoDoErro(const std::exception_ptr& erro) {
  try {
    // A null pointer cannot be rethrown; it falls through to the generic text, as does an
    // exception not derived from `std::exception`.
    if (erro) std::rethrow_exception(erro);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("erro desconhecido");
}

namespace {

// Runs an awaited platform call whose outcome nobody waits for; its error is printed.
QCoro::Task<> semEsperarAvisando(QCoro::Task<> tarefa) {
  try {
    co_await std::move(tarefa);
  } catch (...) {
    tocadores::avisarErro(tocadores::textoDoErro(std::current_exception()));
  }
}

// The file the platform player reads for a sound: a downloaded one is copied once into a folder
// of this run, named by its blob's SHA-256 (so no name becomes a path and a new version gets a new
// copy); a packaged one is read where it lies.
QCoro::Task<QString> arquivoDoSom(QString nome) {
  const QString chave = QStringLiteral("assets/audio/") + nome;
  ConteudoVorane* conteudo = vorane_pacotes::conteudo();
  const std::optional<QString> sha = conteudo ? conteudo->_shaDe(chave) : std::nullopt;
  if (sha) {
    // Created when the first downloaded sound is asked for and shared by the later ones; as a
    // static it is removed with its contents at normal exit.
    static QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/vorane-audio-XXXXXX"));
    const QString copia = pasta.filePath(*sha + QStringLiteral(".ogg"));
    if (QFileInfo::exists(copia)) co_return copia;
    const std::optional<QByteArray> bytes = co_await conteudo->lerBaixado(chave);
    if (bytes && pasta.isValid()) {
      // `QSaveFile` puts the file under its final name only on `commit`, so the existence test
      // above cannot find a half-written copy. If reading or writing fails, control falls through
      // to the asset path below.
      QSaveFile arquivo(copia);
      if (arquivo.open(QIODevice::WriteOnly) && arquivo.write(*bytes) == bytes->size() && arquivo.commit()) co_return copia;
    }
  }
  co_return tema::arquivoAsset(chave);
}

}  // namespace

// ---- Tocador ----

Tocador::Tocador(plataforma::ModoFim modo) {
  if (auto* audio = plataforma::obter<plataforma::Audio>()) _tocador = std::shared_ptr<plataforma::TocadorAudio>(audio->criar());
  // Deliberately apart from the preparation: a failure here is printed and does not make `pronto`
  // fail.
  if (_tocador) [[maybe_unused]] auto posicao = semEsperarAvisando(_tocador->relatoriosDePosicao(false));
  [[maybe_unused]] auto preparo = _preparar(modo);
}

Tocador::~Tocador() = default;

QCoro::Task<> Tocador::_preparar(plataforma::ModoFim modo) {
  // The constructor starts this coroutine, where `shared_from_this` cannot be used yet. It
  // therefore copies the completion and the platform player into its own frame before the first
  // await and touches no member afterwards, so it may outlive the `Tocador`.
  Conclusao pronto = _pronto;
  try {
    const std::shared_ptr<plataforma::TocadorAudio> tocador = _tocador;
    if (!tocador) throw ErroPlataforma(QStringLiteral("audio_indisponivel"));
    co_await tocador->definirModoFim(modo);
    co_await tocador->definirContexto(plataforma::ContextoAudio{});
    pronto.concluir();
  } catch (...) {
    // The error is stored in the completion, so each later wait on `pronto` gets it; the
    // preparation is not tried again.
    pronto.concluir(std::current_exception());
  }
}

QCoro::Task<> Tocador::pronto() { co_await _pronto.esperar(); }

plataforma::TocadorAudio& Tocador::plataforma() {
  if (!_tocador) throw ErroPlataforma(QStringLiteral("audio_indisponivel"));
  return *_tocador;
}

QCoro::Task<> Tocador::fonte(QString nome) {
  if (_carregada == nome) co_return;
  const auto eu = shared_from_this();
  // Cleared before the first await, so a failure leaves no name behind and the next call for the
  // same sound loads it again instead of returning early.
  _carregada.reset();
  const std::shared_ptr<plataforma::TocadorAudio> tocador = _tocador;
  if (!tocador) throw ErroPlataforma(QStringLiteral("audio_indisponivel"));
  const QString arquivo = co_await arquivoDoSom(nome);
  co_await tocador->definirFonte(arquivo);
  _carregada = nome;
}

// ---- TocadorFaixa ----

TocadorFaixa::TocadorFaixa(const Relogio& relogio) : _relogio(&relogio) {}

std::optional<QString> TocadorFaixa::carregada() const {
  return _tocador ? _tocador->carregada() : std::nullopt;
}

// Null until a request to play has created the player; after that, without an audio plugin, the
// inner call throws.
plataforma::TocadorAudio* TocadorFaixa::plataforma() const {
  return _tocador ? &_tocador->plataforma() : nullptr;
}

QCoro::Task<> TocadorFaixa::ajustar(std::optional<QString> arquivo, double volume) {
  // NaN would pass through `std::clamp` unchanged, so non-finite volumes become 0 and count as
  // silence.
  if (!std::isfinite(volume)) volume = 0;
  volume = std::clamp(volume, 0.0, 1.0);
  // Raised before anything is queued, so a running step sees at its next check that it has been
  // superseded.
  const int g = ++_geracao;
  const bool silencio = !arquivo || volume == 0;
  // Goes round the queue: the running step may be in the middle of a load or a fade, and silence
  // must not wait for it. The pause itself still takes its turn in the chain.
  if (silencio && _tocador && _volumeAtual != 0) [[maybe_unused]] auto ja = _silenciarJa();

  Conclusao feito;
  if (_espera) {
    // The waiting step has not started: it takes this request instead of running the old one.
    _espera->geracao = g;
    _espera->arquivo = std::move(arquivo);
    _espera->volume = volume;
    // Both callers now wait on one completion. With A running and B waiting, a request C
    // overwrites B, and the callers of B and C resume together when C's step ends.
    feito = _espera->feito;
  } else {
    auto pedido = std::make_shared<Pedido>();
    pedido->geracao = g;
    pedido->arquivo = std::move(arquivo);
    pedido->volume = volume;
    feito = pedido->feito;
    // `_cadeia` is the completion of the last queued step; the new step waits for the old tail and
    // becomes the tail itself.
    Conclusao anterior = std::exchange(_cadeia, feito);
    // Must come before `_passo`, which starts running inside the call: with an idle chain it
    // clears `_espera` at once, and a later assignment would leave a started request marked as
    // waiting.
    _espera = pedido;
    [[maybe_unused]] auto passo = _passo(std::move(anterior), std::move(pedido));
  }
  co_await feito.esperar();
}

QCoro::Task<> TocadorFaixa::_silenciarJa() {
  const auto eu = shared_from_this();
  try {
    co_await _definirVolume(0);
  } catch (...) {
    tocadores::avisarErro(tocadores::textoDoErro(std::current_exception()));
  }
}

QCoro::Task<> TocadorFaixa::_passo(Conclusao anterior, std::shared_ptr<Pedido> pedido) {
  const auto eu = shared_from_this();
  try {
    co_await anterior.esperar();
  } catch (...) {
  }
  // From here the request can no longer be overwritten; a newer one queues its own step behind
  // this one.
  if (_espera == pedido) _espera.reset();
  try {
    if (pedido->geracao == _geracao) co_await _executar(*pedido);
  } catch (...) {
    tocadores::avisarErro(tocadores::textoDoErro(std::current_exception()));
  }
  // Completed without an error even after a failure, which was printed above, so the next step and
  // the callers of `ajustar` go on normally.
  pedido->feito.concluir();
}

QCoro::Task<> TocadorFaixa::_executar(const Pedido& pedido) {
  const int g = pedido.geracao;
  const std::optional<QString> arquivo = pedido.arquivo;
  const double volume = pedido.volume;
  const auto atual = [this, g] { return g == _geracao; };

  if (!arquivo || volume == 0) {
    _volumeAtual = 0;
    _tocando = false;
    if (_tocador) co_await _tocador->plataforma().pausar();
    co_return;
  }

  if (!_tocador) _tocador = std::make_shared<Tocador>(plataforma::ModoFim::repetir);
  const std::shared_ptr<Tocador> tocador = _tocador;
  co_await tocador->pronto();
  if (!atual()) co_return;
  // Decided before `fonte` changes the loaded name. With nothing loaded (first track, or after a
  // failed load) this is false and the sound starts directly at its volume.
  const bool trocando = tocador->carregada() && *tocador->carregada() != *arquivo;
  if (tocador->carregada() != arquivo) {
    if (_tocando) {
      // The old track fades out before the stop, since stopping at full volume would cut it
      // abruptly.
      co_await _rampa(0, g);
      if (!atual()) co_return;
    }
    _tocando = false;
    co_await tocador->plataforma().parar();
    if (!atual()) co_return;
    co_await tocador->fonte(*arquivo);
  }
  // A new track starts at 0 and is faded up after the resume; otherwise the volume is applied
  // directly, as when a slider moves.
  if (atual()) co_await _definirVolume(trocando ? 0 : volume);
  if (atual() && !_tocando) {
    co_await tocador->plataforma().retomar();
    // Set even if a newer request arrived during the await: the loop has been resumed, and the
    // next step relies on this flag to decide between fading and resuming.
    _tocando = true;
  }
  if (trocando) co_await _rampa(volume, g);
}

QCoro::Task<> TocadorFaixa::_rampa(double alvo, int g) {
  const double inicio = _volumeAtual;
  for (int i = 1; i <= 4; ++i) {
    co_await _relogio->esperar(20ms);
    if (g != _geracao) co_return;
    co_await _definirVolume(inicio + i * (alvo - inicio) / 4);
  }
}

QCoro::Task<> TocadorFaixa::_definirVolume(double v) {
  if (v == _volumeAtual || !_tocador) {
    _volumeAtual = v;
    co_return;
  }
  // Recorded before the await, so code running meanwhile compares against the volume already
  // requested rather than the previous one.
  _volumeAtual = v;
  const std::shared_ptr<Tocador> tocador = _tocador;
  co_await tocador->plataforma().definirVolume(v);
}

// ---- TocadorEfeito ----

TocadorEfeito::TocadorEfeito() : Tocador(plataforma::ModoFim::parar) {
  if (_tocador) _ouvinte = _tocador->aoTerminar([this] { _tocando = false; });
}

TocadorEfeito::~TocadorEfeito() {
  // The listener captures a bare `this`, while the platform player can outlive this object through
  // a coroutine's shared pointer; without this removal its end report could reach a destroyed
  // effect.
  if (_tocador && _ouvinte >= 0) _tocador->pararDeOuvir(_ouvinte);
}

void TocadorEfeito::tocar(const QString& arquivo, std::function<double()> ganho, double volume) {
  const int g = ++_geracao;
  _volumeBase = volume;
  // Marks the player busy before the first await, so the pool cannot hand it to another sound
  // while it is loading.
  _jogoAtual = g;
  [[maybe_unused]] auto jogo = _jogar(g, arquivo, std::move(ganho));
}

QCoro::Task<> TocadorEfeito::_jogar(int g, QString arquivo, std::function<double()> ganho) {
  const auto eu = shared_from_this();
  const auto atual = [this, g] { return g == _geracao; };
  try {
    co_await pronto();
    if (atual() && ganho() > 0) {
      co_await plataforma().parar();
      if (atual() && ganho() > 0) {
        co_await fonte(arquivo);
        if (atual() && ganho() > 0) {
          co_await plataforma().definirVolume(std::clamp(_volumeBase * ganho(), 0.0, 1.0));
          if (atual() && ganho() > 0) {
            // Set before resuming: if the sound ended during that await, a later `true` would
            // overwrite the listener's `false` and leave the player busy.
            _tocando = true;
            co_await plataforma().retomar();
          }
        }
      }
    }
  } catch (...) {
    if (atual()) _tocando = false;
    tocadores::avisarErro(tocadores::textoDoErro(std::current_exception()));
  }
  // A newer play has put its own number here: when play 1 ends after play 2 began, the value is 2
  // and stays.
  if (_jogoAtual == g) _jogoAtual.reset();
}

QCoro::Task<> TocadorEfeito::atualizar(double ganho) {
  const auto eu = shared_from_this();
  try {
    if (ganho != 0) {
      // A play that is still loading needs nothing here, because `_jogar` reads the live gain
      // itself before starting.
      if (_tocando) co_await plataforma().definirVolume(std::clamp(_volumeBase * ganho, 0.0, 1.0));
      co_return;
    }
    // Makes `_jogar` give up at its next check. `_jogoAtual` is left for that coroutine to clear,
    // so the player stays busy until it has really let go.
    ++_geracao;
    _tocando = false;
    // Both at once: the volume drops even while the stop is on its way.
    auto volume = semEsperarAvisando(plataforma().definirVolume(0));
    auto parada = semEsperarAvisando(plataforma().parar());
    co_await std::move(volume);
    co_await std::move(parada);
  } catch (...) {
    tocadores::avisarErro(tocadores::textoDoErro(std::current_exception()));
  }
}

// ---- TocadoresEfeitos ----

void TocadoresEfeitos::tocar(const QString& arquivo, bool aviso, std::function<double()> ganho, double volume) {
  // Chooses in three passes: an idle player already holding the file, then a new player while
  // there is room, then the first idle one. Six different interface sounds thus fill six players
  // before a seventh replaces a loaded source.
  auto& pool = aviso ? _avisos : _normais;
  const std::size_t limite = aviso ? limiteAviso : limiteNormal;
  std::shared_ptr<TocadorEfeito> escolhido;
  for (const auto& e : pool) {
    if (!e->ocupado() && e->carregada() == arquivo) {
      escolhido = e;
      break;
    }
  }
  if (!escolhido && pool.size() < limite) {
    escolhido = std::make_shared<TocadorEfeito>();
    pool.push_back(escolhido);
  }
  if (!escolhido) {
    for (const auto& e : pool) {
      if (!e->ocupado()) {
        escolhido = e;
        break;
      }
    }
  }
  if (!escolhido) return;  // every player is busy: a playing sound is never cut off
  escolhido->tocar(arquivo, std::move(ganho), volume);
}

QCoro::Task<> TocadoresEfeitos::atualizar(double ganho) {
  // The calls start as they are collected, so the players change together; the loop below only
  // waits for their ends. The pools are not walked across an await, so a player added meanwhile
  // cannot invalidate the iteration.
  std::vector<QCoro::Task<>> tarefas;
  for (const auto* pool : {&_normais, &_avisos}) {
    for (const auto& e : *pool) {
      if (e->ocupado()) tarefas.push_back(e->atualizar(ganho));
    }
  }
  for (auto& t : tarefas) co_await std::move(t);
}
