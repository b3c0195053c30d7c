// A scripted fight over the real mixer plugin: the match music and ambience play while the match
// sounds of a team fight come several at a time, for the number of seconds given, through the
// app's sound service and its effect pools, exactly as the match screen asks for them. Run with
// SDL's disk audio driver (luta_som.sh), the recording then shows what a player hears.
//
//   vorane_luta_som [seconds]
//
// Needs the generated sounds ($VORANE_ASSETS or the "assets" folder beside the program).
#include "plugins/audio_sdl.hpp"
#include "src/arte/arte.hpp"
#include "src/partida/som_partida.hpp"
#include "src/plataforma/registro.hpp"
#include "src/servicos/som.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

// The events of a fight, and how often each comes (in tenths of the picks).
struct Evento {
  const char* nome;
  int peso;
};
constexpr std::array<Evento, 13> eventosLuta{{
    {"golpe", 10}, {"critico", 4}, {"projetil", 6}, {"explosao", 3}, {"cura", 3}, {"escudo", 2}, {"atordoar", 2},
    {"skill", 4}, {"morte", 1}, {"abate", 1}, {"ouro", 2}, {"torre", 1}, {"nivel", 1},
}};
constexpr std::array<const char*, 4> herois{{"kael", "lyra", "toruk", "vesna"}};

struct Sorteio {
  std::uint64_t s = 0x5EED5EEDull;
  unsigned proximo(unsigned n) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return unsigned((s >> 33) % n);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int segundos = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;

  plataforma::Registro registro;
  registro.registrar<plataforma::Audio>(std::make_shared<AudioSdl>());
  plataforma::instalar(&registro);
  if (!AudioSdl::disponivel()) {
    std::fprintf(stderr, "luta_som: sem áudio\n");
    return 1;
  }
  bool pronto = false;
  [](bool& p) -> QCoro::Task<> {
    co_await Arte::carregar();
    p = true;
  }(pronto);
  if (!pronto || !Arte::existe(QStringLiteral("assets/audio/mus_partida.ogg"))) {
    std::fprintf(stderr, "luta_som: sons gerados não encontrados\n");
    return 1;
  }

  SomPartida::musica(QStringLiteral("ponte"));
  Sorteio r;
  int somaPesos = 0;
  for (const Evento& e : eventosLuta) somaPesos += e.peso;
  const auto sortearEvento = [&] {
    int k = int(r.proximo(unsigned(somaPesos)));
    for (const Evento& e : eventosLuta) {
      if (k < e.peso) return QString::fromLatin1(e.nome);
      k -= e.peso;
    }
    return QStringLiteral("golpe");
  };

  // Every 40 ms, one to four sounds at once: hits, skills of both teams, now and then a death.
  QTimer passo;
  passo.setInterval(40);
  QObject::connect(&passo, &QTimer::timeout, [&] {
    const unsigned quantos = 1 + r.proximo(4);
    for (unsigned k = 0; k < quantos; ++k) {
      if (r.proximo(4) == 0)
        SomPartida::habilidade(QString::fromLatin1(herois[r.proximo(unsigned(herois.size()))]), 1 + int(r.proximo(4)), 0.6);
      else
        SomPartida::tocar(sortearEvento());
    }
  });
  // A short lead-in of music and ambience alone, then the fight.
  QTimer::singleShot(1000, &passo, qOverload<>(&QTimer::start));
  QTimer::singleShot(1000 + segundos * 1000, &app, &QCoreApplication::quit);
  const int rc = app.exec();
  std::printf("luta_som: %d s de luta\n", segundos);
  return rc;
}
