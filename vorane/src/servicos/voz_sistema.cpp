/*
 * Filters lines of text and sends the ones that pass to a native speech channel. Public calls that
 * need the stored settings first await `iniciar`, which runs `_iniciar` once and shares its
 * outcome through a memoised `Conclusao`. `falar` then checks foreground, mute, volume and the
 * repeat windows before `_invocar` sends the line. The state is static and shared by all callers,
 * so conditions are read again after awaits.
 */
#include "src/servicos/voz_sistema.hpp"

#include "src/plataforma/erro.hpp"
#include "src/servicos/canais_plataforma.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/relogio.hpp"
#include "src/servicos/som.hpp"
#include "src/servicos/tocadores_vorane.hpp"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

// The memoised start (none before the first `iniciar`).
std::optional<Conclusao>& inicio() {
  static std::optional<Conclusao> c;
  return c;
}

QMetaObject::Connection& conexaoCiclo() {
  static QMetaObject::Connection c;
  return c;
}

const Relogio& relogioDaVoz(const Relogio* r) { return r ? *r : Relogio::sistema(); }

// The first window applies to the same line in the same language, priority or not; the second to
// whatever non-priority line follows the last accepted one.
constexpr qint64 janelaRepeticaoMs = 3000;
constexpr qint64 janelaSeguidaMs = 900;

double limitarVolume(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// Runs a call nobody waits for; a failure that reaches here is printed.
QCoro::Task<> solta(QCoro::Task<> tarefa) {
  try {
    co_await std::move(tarefa);
  } catch (const std::exception& e) {
    qDebug().noquote() << QStringLiteral("Voz do sistema: ") + QString::fromUtf8(e.what());
  }
}

}  // namespace

void VozSistema::usarPreferencias(Preferencias* preferencias) { _preferencias = preferencias; }

Preferencias* VozSistema::preferencias() { return _preferencias ? _preferencias : Preferencias::doProcesso(); }

void VozSistema::usarRelogio(const Relogio* relogio) { _relogio = relogio; }

void VozSistema::_reiniciar() {
  inicio().reset();
  // Without this, the old listener would go on changing the foreground flag after the reset.
  QObject::disconnect(conexaoCiclo());
  _habilitada = true;
  _volume = 1.0;
  _primeiroPlano = true;
  _ultimaChave.clear();
  _ultimoMs.reset();
  _preferencias = nullptr;
  _relogio = nullptr;
}

QCoro::Task<> VozSistema::iniciar() {
  if (!inicio()) {
    Conclusao c;
    // Stored before the start is launched, because the lambda runs at once up to its first
    // suspension and a nested call must find this completion rather than begin a second start.
    inicio() = c;
    // The completion is a parameter, not a capture: parameters are copied into the coroutine's
    // frame, while captures would die with this temporary lambda.
    [[maybe_unused]] auto partida = [](Conclusao c) -> QCoro::Task<> {
      try {
        co_await _iniciar();
        c.concluir();
      } catch (...) {
        // The failure is memoised too: later calls to `iniciar` rethrow it instead of trying
        // again.
        c.concluir(std::current_exception());
      }
    }(c);
  }
  const Conclusao c = *inicio();
  co_await c.esperar();
}

QCoro::Task<> VozSistema::_iniciar() {
  if (Preferencias* p = preferencias()) {
    _habilitada = p->logico(QLatin1String(chaveHabilitada)).value_or(true);
    _volume = limitarVolume(p->real(QLatin1String(chaveVolume)).value_or(1.0));
  }
  CicloDeVida& cicloApp = CicloDeVida::instancia();
  _primeiroPlano = cicloApp.primeiroPlano();
  if (!conexaoCiclo()) {
    // Only the return to the foreground is followed here; leaving it is reported through
    // `primeiroPlano(false)`, which also stops speech.
    conexaoCiclo() = QObject::connect(&cicloApp, &CicloDeVida::mudou, [](EstadoCiclo estado) {
      if (estado == EstadoCiclo::retomado) primeiroPlano(true);
    });
  }
  if (_habilitada && _primeiroPlano && !Som::mudo()) co_await _invocar(QStringLiteral("iniciar"));
}

void VozSistema::primeiroPlano(bool emPrimeiroPlano) {
  _primeiroPlano = emPrimeiroPlano;
  if (!emPrimeiroPlano) [[maybe_unused]] auto p = solta(parar());
}

QCoro::Task<> VozSistema::parar() {
  // Cleared before the await, so the same line may be spoken right after a stop, and a line
  // accepted while the stop is under way keeps its own record.
  _ultimaChave.clear();
  _ultimoMs.reset();
  co_await _invocar(QStringLiteral("parar"));
}

QCoro::Task<> VozSistema::falar(QString texto, QString idioma, bool prioridade) {
  const QString linha = texto.trimmed();
  if (!Som::emPrimeiroPlano() || Som::mudo() || linha.isEmpty()) co_return;
  co_await iniciar();
  // Checked again because the start may have suspended: the app can have been muted or left
  // meanwhile, and `_habilitada` and `_volume` are only read from the store during the start.
  if (!_habilitada || !_primeiroPlano || !Som::emPrimeiroPlano() || Som::mudo()) co_return;
  if (!(_volume > 0)) co_return;

  const QString chave = idioma + u':' + linha;
  const qint64 agora = relogioDaVoz(_relogio).agoraMs();
  if (_ultimoMs) {
    // If line X is accepted at 0 ms, X at 2000 is dropped even with priority. Another line Y at
    // 800 passes only with priority, while at 1000 it passes without.
    const qint64 passado = agora - *_ultimoMs;
    if (chave == _ultimaChave && passado < janelaRepeticaoMs) co_return;
    if (!prioridade && passado < janelaSeguidaMs) co_return;
  }
  // Recorded before sending, so a second call made during the await is measured against this line.
  // Dropped lines do not reach this point and so do not extend the windows.
  _ultimaChave = chave;
  _ultimoMs = agora;
  Json argumentos = Json::object();
  argumentos["texto"] = linha.toStdString();
  argumentos["idioma"] = idioma.toStdString();
  argumentos["prioridade"] = prioridade;
  argumentos["volume"] = _volume;
  co_await _invocar(QStringLiteral("falar"), std::move(argumentos));
}

QCoro::Task<> VozSistema::definirHabilitada(bool habilitada) {
  // The start must finish first, or its read of the preferences could overwrite the new choice.
  co_await iniciar();
  _habilitada = habilitada;
  if (!habilitada) {
    co_await parar();
  } else if (_primeiroPlano && !Som::mudo()) {
    co_await _invocar(QStringLiteral("iniciar"));
  }
  if (Preferencias* p = preferencias()) p->gravarLogico(QLatin1String(chaveHabilitada), habilitada);
}

void VozSistema::ajustarVolume(double volume) {
  // Applies from the next line on, since `falar` sends the volume along with each text.
  _volume = limitarVolume(volume);
  if (!(_volume > 0)) [[maybe_unused]] auto p = solta(parar());
}

QCoro::Task<> VozSistema::salvarVolume() {
  if (!(_volume > 0)) co_await parar();
  if (Preferencias* p = preferencias()) p->gravarReal(QLatin1String(chaveVolume), _volume);
}

QCoro::Task<> VozSistema::_invocar(QString metodo, Json argumentos) {
  try {
    co_await CanaisPlataforma::chamar(QLatin1String(canal), std::move(metodo), std::move(argumentos));
  } catch (const CanalIndisponivel&) {
    // No handler (the desktop): the voice is simply not available.
  } catch (const plataforma::ErroPlataforma&) {
    // The platform's own failure to speak: also "not available".
  }
}
