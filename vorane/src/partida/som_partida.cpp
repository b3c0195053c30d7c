/*
 * Turns match events into effect and music requests to `Som`, all on one set of static fields.
 * `musica` has to come first: it sets `_ativa`, which lets effects through, and `_musicaBase`,
 * without which the boss calls return at once. Effects meet in `_tocarArquivo`, tracks in
 * `_pedirMusica`. A fight with the colossus swaps the track and arms a timer that ends in
 * `encerrarChefe`; `resultado` blocks both through `_encerrada` until the next `musica`.
 */
#include "src/partida/som_partida.hpp"

#include "src/servicos/tarefas.hpp"

#include "src/servicos/relogio.hpp"
#include "src/servicos/som.hpp"
#include "src/servicos/tocadores_vorane.hpp"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

struct SomEvento {
  const char* evento;
  const char* arquivo;
  double volume;
  bool aviso;
};

// Searched in order by `tocar`. The count in the type must grow with the rows. Events that share a
// file, such as "critico" and "abate", are still throttled apart, because the key is the event
// name.
constexpr std::array<SomEvento, 20> kEventos{{
    {"golpe", "sfx_golpe.ogg", 0.35, false},
    {"critico", "sfx_critico.ogg", 0.6, false},
    {"abate", "sfx_critico.ogg", 0.6, false},
    {"projetil", "sfx_projetil.ogg", 0.6, false},
    {"explosao", "sfx_explosao.ogg", 0.6, false},
    {"cura", "j7_cura.ogg", 0.32, false},
    {"escudo", "sfx_escudo.ogg", 0.6, false},
    {"atordoar", "sfx_atordoar.ogg", 0.6, false},
    {"morte", "sfx_morte.ogg", 0.6, false},
    {"torre", "sfx_torre.ogg", 0.6, true},
    {"nucleo", "sfx_nucleo.ogg", 0.6, true},
    {"objetivo", "j7_objetivo.ogg", 0.52, true},
    {"nivel", "j7_nivel.ogg", 0.6, false},
    {"ouro", "j7_coleta.ogg", 0.32, false},
    {"skill", "j7_magia.ogg", 0.6, false},
    {"alerta", "sfx_alerta.ogg", 0.52, true},
    {"vitoria", "sfx_vitoria.ogg", 0.6, true},
    {"derrota", "sfx_derrota.ogg", 0.6, true},
    {"clique", "sfx_clique.ogg", 0.6, false},
    {"chat", "sfx_clique.ogg", 0.6, false},
}};

using tarefas::semEsperar;

}  // namespace

void SomPartida::usarRelogio(const Relogio* relogio) { _relogio = relogio; }

const Relogio& SomPartida::_clock() { return _relogio ? *_relogio : Relogio::sistema(); }

bool SomPartida::chefeAgendado() { return _timerChefe && _timerChefe->isActive(); }

void SomPartida::_cancelarChefe() {
  if (_timerChefe) _timerChefe->stop();
}

void SomPartida::_pedirMusica(std::optional<QString> musica, std::optional<QString> ambiente) {
  semEsperar(Som::musicaDaPartida(std::move(musica), std::move(ambiente)));
}

void SomPartida::musica(const QString& arena) {
  _ativa = true;
  _ambiente = arena == QLatin1String("ponte_caos") ? QStringLiteral("ponte") : arena;
  _ultimo.clear();
  _cancelarChefe();
  _encerrada = false;
  // Equal base and current tracks mean that no boss track is on; `encerrarChefe` relies on this.
  _musicaBase = _musicaAtual = QString::fromLatin1(musicaBase);
  _pedirMusica(_musicaBase, _ambiente);
}

void SomPartida::tocar(const QString& evento) {
  for (const SomEvento& s : kEventos)
    if (evento == QLatin1String(s.evento)) {
      _tocarArquivo(QString::fromLatin1(s.arquivo), evento, s.volume, s.aviso);
      return;
    }
}

void SomPartida::habilidade(const QString& heroi, int n, double volume) {
  static const QRegularExpression idHeroi(QStringLiteral("^[a-z]+$"));
  if (!idHeroi.match(heroi).hasMatch() || n < 1 || n > 4) return;
  QString arquivo = QStringLiteral("skill_%1_%2.ogg").arg(heroi).arg(n);
  // A skill without its own file falls back by number: 2 to the shield, 3 to the explosion, 1 and
  // 4 to the magic sound.
  if (!tocadores::arquivoDeAudio(arquivo))
    arquivo = n == 2 ? QStringLiteral("sfx_escudo.ogg") : n == 3 ? QStringLiteral("sfx_explosao.ogg") : QStringLiteral("j7_magia.ogg");
  _tocarArquivo(arquivo, heroi + u'/' + QString::number(n), std::clamp(volume, 0.0, 0.6));
}

void SomPartida::_tocarArquivo(const QString& arquivo, const QString& chave, double volume, bool aviso) {
  if (!_ativa || !(Som::ganhoEfeitos() > 0)) return;
  const qint64 agora = _clock().agoraMs();
  const auto it = _ultimo.find(chave);
  // A key not yet played counts as 9999 ms old, so its first sound passes the interval test.
  const qint64 ultimo = it == _ultimo.end() ? agora - 9999 : it->second;
  if (agora - ultimo < intervaloMinimoMs) return;
  // Stored only for sounds that pass, so dropped ones do not extend the wait: calls at 0, 50 and
  // 100 ms play at 0 and 100.
  _ultimo[chave] = agora;
  Som::efeito(arquivo, volume, aviso);
}

void SomPartida::resultado(bool venceu) {
  _encerrada = true;
  // A pending timeout must not put the base track over the result track.
  _cancelarChefe();
  tocar(venceu ? QStringLiteral("vitoria") : QStringLiteral("derrota"));
  _musicaAtual = venceu ? QStringLiteral("mus_vitoria.ogg") : QStringLiteral("mus_derrota.ogg");
  _pedirMusica(_musicaAtual, std::nullopt);
}

void SomPartida::combateComColosso() {
  if (!_ativa || _encerrada || !_musicaBase) return;
  // Further hits during the fight skip the request and just restart the timer: hits at 0 s and 6 s
  // end the boss track at 16 s.
  if (_musicaAtual != QLatin1String(musicaChefe)) {
    _musicaAtual = QString::fromLatin1(musicaChefe);
    _pedirMusica(_musicaAtual, _ambiente);
  }
  if (!_timerChefe) {
    // Owned by the application object, so it lives as long as the event loop it fires on.
    _timerChefe = new QTimer(QCoreApplication::instance());
    _timerChefe->setSingleShot(true);
    QObject::connect(_timerChefe, &QTimer::timeout, [] { encerrarChefe(); });
  }
  _clock().iniciar(*_timerChefe, std::chrono::milliseconds(chefeMs));
}

void SomPartida::encerrarChefe() {
  _cancelarChefe();
  if (_encerrada || !_musicaBase) return;
  if (_musicaAtual != _musicaBase) {
    _musicaAtual = _musicaBase;
    _pedirMusica(_musicaBase, _ambiente);
  }
}

void SomPartida::pararMusica() {
  _ativa = false;
  _cancelarChefe();
  // With no base track, `combateComColosso` and `encerrarChefe` do nothing until the next
  // `musica`.
  _musicaBase.reset();
  _musicaAtual.reset();
  semEsperar(Som::atualizarMusica(true));
}

// The boss timer keeps running in the background, and `encerrarChefe` does not look at `_ativa`.
void SomPartida::primeiroPlano(bool emPrimeiroPlano) {
  _ativa = emPrimeiroPlano;
  semEsperar(Som::atualizarMusica(false, emPrimeiroPlano));
}

void SomPartida::_reiniciar() {
  _ativa = false;
  _ambiente.reset();
  _musicaBase.reset();
  _musicaAtual.reset();
  _cancelarChefe();
  _encerrada = false;
  _ultimo.clear();
  _relogio = nullptr;
}
