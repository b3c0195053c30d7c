// What the client knows about the strain and capability of the device: thermal level, battery
// saver, installed memory, processor cores, display refresh rate and a low-memory flag.
//
// The values come from the app's own platform channel "vorane/desempenho" (method "estado":
// the app asks, and the native side may push a new state the same way); the low-memory flag
// also comes from the system's memory-pressure notice (`PressaoMemoria`). The desktop host
// answers nothing on the channel, so there the state keeps its defaults ("not available") and
// only the low-memory flag changes: raised by a memory-pressure notice, cleared by the next
// return to the foreground.
//
//   co_await DesempenhoAparelho::iniciar();              // once per process; later calls return
//   connect(&DesempenhoAparelho::estado(), &NotificadorBase::mudou, this, [] { ... });
//   if (DesempenhoAparelho::estado().valor().poucaMemoria) ...
#pragma once

#include "base.hpp"
#include "src/estado/notificador.hpp"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

enum class NivelTermico { normal, moderado, severo, critico };

// One reading of the device state, also the record the channel carries (one key per field).
// The default record means "not available".
struct EstadoDesempenho {
  NivelTermico nivelTermico = NivelTermico::normal;
  bool economiaBateria = false;
  bool disponivel = false;  // the native side filled the record
  bool termicoDisponivel = false;
  bool poucaMemoria = false;
  int memoriaMb = 0;  // 0..1048576
  int nucleos = 0;    // 0..1024
  double frequenciaTela = 60;  // Hz, 30..240
  QString hardware;
  std::optional<double> temperaturaBateriaC;

  // A record from a channel map: wrong types take the defaults, numbers are truncated (the
  // integers) and clamped; a number that is not finite counts as absent.
  static EstadoDesempenho de(const Json& mapa);
  // The same record with `poucaMemoria` set.
  EstadoDesempenho comPressaoDeMemoria() const;
  // `severo` or `critico`.
  bool calorCritico() const { return nivelTermico == NivelTermico::severo || nivelTermico == NivelTermico::critico; }

  bool operator==(const EstadoDesempenho&) const = default;
};

// The system's memory-pressure notice. The platform's source calls `avisar`; Linux gives no
// such notice, so there nothing calls it except tests.
class PressaoMemoria : public QObject {
  Q_OBJECT

public:
  static PressaoMemoria& instancia();
  void avisar() { emit aviso(); }

signals:
  void aviso();

private:
  PressaoMemoria() = default;
};

class DesempenhoAparelho {
public:
  static constexpr char canal[] = "vorane/desempenho";

  // The current state; listeners hear every change.
  static Notificador<EstadoDesempenho>& estado();
  static bool iniciado() { return _iniciado; }

  // Starts the service once per process: follows the app's lifecycle and memory pressure,
  // accepts the native side's pushes and asks for the state. Later calls return at once.
  static QCoro::Task<> iniciar();
  // Asks the native side for the state and publishes it (only once started). No handler or a
  // platform error leaves the state as it is; an answer that is not a map fails.
  static QCoro::Task<> atualizar();
  // Every lifecycle change: back in the foreground, a low-memory flag that came from the
  // system notice is cleared and the state is asked again (without waiting).
  static void primeiroPlano(bool emPrimeiroPlano);

  // Tests only: back to not started, the default record, no listener of the channel.
  static void redefinirParaTestes();

private:
  static void _pressaoDeMemoria();

  static inline bool _iniciado = false;
};
