// Synthesises the game's own sounds into a folder (the build's "assets/audio/"): the music loops
// of the menu contexts and of the match, four ambience loops and the interface and match
// effects, as mono 44.1 kHz Ogg Vorbis files. Each music loop
// runs over two minutes, built from sections (intro, theme, answer, breakdown, climax,
// turnaround) so that its repeat is not heard every few bars.
//
//   gerar_sons <folder> [name...]      (only the files named, without ".ogg", when any are)
//
// Everything is computed from fixed seeds, so every run writes the same bytes. Loops are rendered
// on a circular buffer (a note that runs past the end continues at the start, noise filters run
// a warm-up lap first), so the last sample joins the first without a click. Effects start and end
// in silence. Every file is normalised below full scale.
//
// Uses the standard library and libvorbisenc only.

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int taxa = 44100;
// Every music loop lasts at least this long (in whole sections), so its repeat is rarely heard.
constexpr double duracaoMinimaMusica = 128;
constexpr double pi2 = 2.0 * std::numbers::pi;

using Sinal = std::vector<float>;

// ---- Random numbers (splitmix64), seeded per file ----

struct Sorteio {
  std::uint64_t s;
  explicit Sorteio(std::uint64_t semente) : s(semente) {}
  std::uint64_t proximo() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double real() { return double(proximo() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double ruido() { return real() * 2.0 - 1.0; }
  int inteiro(int n) { return int(proximo() % std::uint64_t(n)); }
};

std::uint64_t sementeDe(const std::string& nome) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : nome) h = (h ^ c) * 1099511628211ull;
  return h;
}

// ---- Building blocks ----

double freqMidi(double nota) { return 440.0 * std::pow(2.0, (nota - 69.0) / 12.0); }

int amostras(double segundos) { return int(std::lround(segundos * taxa)); }

// A biquad filter (low-pass, high-pass or band-pass).
struct Filtro {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  enum Tipo { passaBaixa, passaAlta, passaBanda };
  Filtro() = default;
  Filtro(Tipo tipo, double freq, double q = 0.707) { ajustar(tipo, freq, q); }
  void ajustar(Tipo tipo, double freq, double q) {
    const double w = pi2 * std::clamp(freq, 10.0, taxa * 0.45) / taxa;
    const double c = std::cos(w), alfa = std::sin(w) / (2 * q);
    double n0, n1, n2;
    switch (tipo) {
      case passaBaixa: n0 = (1 - c) / 2; n1 = 1 - c; n2 = (1 - c) / 2; break;
      case passaAlta: n0 = (1 + c) / 2; n1 = -(1 + c); n2 = (1 + c) / 2; break;
      default: n0 = alfa; n1 = 0; n2 = -alfa; break;
    }
    const double d0 = 1 + alfa;
    b0 = n0 / d0; b1 = n1 / d0; b2 = n2 / d0; a1 = -2 * c / d0; a2 = (1 - alfa) / d0;
  }
  double operator()(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1; x1 = x; y2 = y1; y1 = y;
    return y;
  }
};

// Adds `som` into the loop `destino` from sample `inicio` on, wrapping around its end.
void somarCircular(Sinal& destino, long inicio, const Sinal& som, double ganho = 1.0) {
  const long n = long(destino.size());
  long i = ((inicio % n) + n) % n;
  for (float v : som) {
    destino[std::size_t(i)] += float(v * ganho);
    if (++i == n) i = 0;
  }
}

// Adds `som` into `destino` from sample `inicio` on, growing it when needed.
void somar(Sinal& destino, long inicio, const Sinal& som, double ganho = 1.0) {
  if (destino.size() < std::size_t(inicio) + som.size()) destino.resize(std::size_t(inicio) + som.size(), 0.f);
  for (std::size_t k = 0; k < som.size(); ++k) destino[std::size_t(inicio) + k] += float(som[k] * ganho);
}

// A tone of harmonics with an attack and an exponential (or held) decay, ending in silence.
struct Timbre {
  std::vector<double> harmonicos{1.0};  // amplitude of partial k+1
  double ataque = 0.005;
  double decaimento = 0.3;  // time constant of the decay; 0: held
  double soltura = 0.05;    // fade at the end
  double vibrato = 0;       // depth in semitones
  double vibratoHz = 5;
  double detune = 0;        // a second voice this many cents up
};

Sinal tom(double freq, double duracao, const Timbre& t, double glissAte = 0) {
  const int n = std::max(1, amostras(duracao));
  Sinal s(std::size_t(n), 0.f);
  const int nAtaque = std::max(1, amostras(t.ataque));
  const int nSoltura = std::max(1, amostras(t.soltura));
  for (int voz = 0; voz < (t.detune != 0 ? 2 : 1); ++voz) {
    const double base = voz == 0 ? freq : freq * std::pow(2.0, t.detune / 1200.0);
    const double fim = glissAte > 0 ? (voz == 0 ? glissAte : glissAte * std::pow(2.0, t.detune / 1200.0)) : base;
    const double passoGliss = std::pow(fim / base, 1.0 / n);
    double f0 = base;
    double fase = 0;
    // The decay as a running product (one multiplication a sample instead of an exponential).
    const double fatorDecai = t.decaimento > 0 ? std::exp(-1.0 / (t.decaimento * taxa)) : 1.0;
    double decai = 1.0;
    for (int i = 0; i < n; ++i) {
      double f = f0;
      f0 *= passoGliss;
      if (t.vibrato != 0) f *= std::exp2(t.vibrato * std::sin(pi2 * t.vibratoHz * i / taxa) / 12.0);
      fase += pi2 * f / taxa;
      if (fase > pi2) fase -= pi2;
      // sin(k·fase) by the recurrence sin(kθ) = 2cosθ·sin((k-1)θ) − sin((k-2)θ).
      const double s1 = std::sin(fase), c2 = 2 * std::cos(fase);
      double anterior = 0, atual = s1, v = 0;
      for (std::size_t k = 0; k < t.harmonicos.size(); ++k) {
        if (f * double(k + 1) > taxa * 0.45) break;
        v += t.harmonicos[k] * atual;
        const double proximo = c2 * atual - anterior;
        anterior = atual;
        atual = proximo;
      }
      double env = i < nAtaque ? double(i) / nAtaque : 1.0;
      if (i >= nAtaque) {
        env *= decai;
        decai *= fatorDecai;
      }
      if (i >= n - nSoltura) env *= double(n - 1 - i) / nSoltura;
      s[std::size_t(i)] += float(v * env * (voz == 0 ? 1.0 : 0.7));
    }
  }
  return s;
}

// Filtered noise with an attack and a decay; `filtro` shapes it (none: white).
Sinal ruido(Sorteio& r, double duracao, double ataque, double decaimento, std::function<double(double)> filtro = {}) {
  const int n = std::max(1, amostras(duracao));
  Sinal s(std::size_t(n), 0.f);
  const int nAtaque = std::max(1, amostras(ataque));
  const int nSoltura = std::min(n, amostras(0.01) + 1);
  for (int i = 0; i < n; ++i) {
    double v = r.ruido();
    if (filtro) v = filtro(v);
    double env = i < nAtaque ? double(i) / nAtaque : std::exp(-double(i - nAtaque) / (decaimento * taxa));
    if (i >= n - nSoltura) env *= double(n - 1 - i) / nSoltura;
    s[std::size_t(i)] = float(v * env);
  }
  return s;
}

void normalizar(Sinal& s, double pico) {
  double maximo = 0;
  for (float v : s) maximo = std::max(maximo, double(std::fabs(v)));
  if (maximo <= 0) return;
  const double g = pico / maximo;
  for (float& v : s) v = float(v * g);
}

// ---- Instruments of the music loops ----

Timbre pad() { return Timbre{{1.0, 0.35, 0.18, 0.08}, 0.35, 0, 0.6, 0.08, 4.5, 7}; }
Timbre baixo() { return Timbre{{1.0, 0.5, 0.12}, 0.01, 0.5, 0.08}; }
Timbre pluck() { return Timbre{{1.0, 0.45, 0.25, 0.12, 0.06}, 0.004, 0.18, 0.05}; }
Timbre sino() { return Timbre{{1.0, 0, 0.3, 0, 0.12}, 0.003, 0.5, 0.1}; }
Timbre sopro() { return Timbre{{1.0, 0.6, 0.4, 0.25, 0.15, 0.08}, 0.06, 0, 0.12, 0.15, 5.5}; }

Sinal bumbo() {
  Timbre t{{1.0}, 0.001, 0.09, 0.02};
  return tom(110, 0.28, t, 42);
}

Sinal caixa(Sorteio& r) {
  Filtro bp(Filtro::passaBanda, 1800, 0.8);
  Sinal s = ruido(r, 0.18, 0.001, 0.05, [&](double x) { return bp(x) * 2.0; });
  somar(s, 0, tom(190, 0.12, Timbre{{1.0}, 0.001, 0.04, 0.02}), 0.5);
  return s;
}

Sinal chimbal(Sorteio& r) {
  Filtro hp(Filtro::passaAlta, 7000, 0.7);
  return ruido(r, 0.06, 0.0005, 0.015, [&](double x) { return hp(x); });
}

struct Faixa {
  const char* nome;
  double bpm;
  int tonica;                // MIDI note of the key's root (octave 3)
  bool menor;
  std::vector<int> graus;    // chords of the theme's bars: scale degrees 0..6 (repeating)
  std::vector<int> grausB;   // chords of the answer's and the breakdown's bars
  int estilo;                // 0 calm, 1 bright, 2 driving, 3 solemn
};

int notaDaEscala(int tonica, bool menor, int grau) {
  static const int maior[7] = {0, 2, 4, 5, 7, 9, 11};
  static const int menorNat[7] = {0, 2, 3, 5, 7, 8, 10};
  const int oitava = grau >= 0 ? grau / 7 : -((6 - grau) / 7);
  const int g = ((grau % 7) + 7) % 7;
  return tonica + 12 * oitava + (menor ? menorNat[g] : maior[g]);
}

// The sections of a track, 4 bars each: an intro (pad and a held bass), the theme (A) and its
// answer (B) on their own chords, a breakdown (pad and a sparse lead, no drums), a climax (the
// theme with everything and the lead an octave up) and a turnaround back to the intro.
enum class Secao { intro, a, b, pausa, climax, volta };

std::vector<Secao> forma(int blocos) {
  static const Secao ciclo[] = {Secao::a, Secao::a, Secao::b, Secao::b, Secao::pausa, Secao::a, Secao::b, Secao::climax, Secao::climax};
  std::vector<Secao> f{Secao::intro};
  for (int i = 0; int(f.size()) < blocos - 1; ++i) f.push_back(ciclo[std::size_t(i) % std::size(ciclo)]);
  f.push_back(Secao::volta);
  return f;
}

Sinal musica(const Faixa& f) {
  Sorteio r(sementeDe(f.nome));
  const double batida = 60.0 / f.bpm;
  // At least two minutes, in whole sections.
  const int blocos = int(std::ceil(duracaoMinimaMusica / (16 * batida)));
  const std::vector<Secao> secoes = forma(blocos);
  const long n = long(std::lround(blocos * 16 * batida * taxa));
  Sinal s(std::size_t(n), 0.f);
  const auto em = [&](double batidas) { return long(std::lround(batidas * batida * taxa)); };
  const Sinal bumbo = ::bumbo();

  for (std::size_t b = 0; b < secoes.size(); ++b) {
    const Secao secao = secoes[b];
    // The theme's first two bars repeat at every A and climax; everything else varies.
    Sorteio motivo(sementeDe(f.nome) ^ 0xA5A5u);
    for (int cb = 0; cb < 4; ++cb) {
      const int c = int(b) * 4 + cb;
      const std::vector<int>& graus = secao == Secao::b || secao == Secao::pausa ? f.grausB : f.graus;
      int grau = graus[std::size_t(cb) % graus.size()];
      if (secao == Secao::volta && cb == 3) grau = 4;  // the dominant leads back to the intro
      const std::vector<int> acorde{notaDaEscala(f.tonica + 12, f.menor, grau), notaDaEscala(f.tonica + 12, f.menor, grau + 2),
                                    notaDaEscala(f.tonica + 12, f.menor, grau + 4)};
      const double inicio = c * 4.0;
      const bool cheia = secao == Secao::a || secao == Secao::b || secao == Secao::climax;
      // Pad: the chord over the whole bar (its release runs into the next one).
      const double ganhoPad = secao == Secao::pausa || secao == Secao::intro ? 0.13 : 0.10;
      for (int nota : acorde) somarCircular(s, em(inicio), tom(freqMidi(nota), 4 * batida + 0.3, pad()), ganhoPad);
      // Bass: the root on the beats the style asks for; held in the quiet sections.
      const int raiz = notaDaEscala(f.tonica, f.menor, grau) - 12;
      if (cheia || secao == Secao::volta) {
        const std::vector<double> tempos = f.estilo == 2 ? std::vector<double>{0, 1, 2, 2.5, 3} : std::vector<double>{0, 2};
        for (double t : tempos) somarCircular(s, em(inicio + t), tom(freqMidi(raiz), batida * 0.9, baixo()), 0.28);
      } else {
        somarCircular(s, em(inicio), tom(freqMidi(raiz), batida * 3.6, baixo()), 0.22);
      }
      // Arpeggio or melody: eighth notes drawn from the chord and the scale (quarter notes in
      // the breakdown and in the solemn style).
      if (secao != Secao::intro) {
        Sorteio& fonte = (secao == Secao::a || secao == Secao::climax) && cb < 2 ? motivo : r;
        const int passos = f.estilo == 3 || secao == Secao::pausa ? 4 : 8;
        const int oitava = secao == Secao::climax ? 24 : 12;
        for (int k = 0; k < passos; ++k) {
          const bool pula = (f.estilo == 0 || secao == Secao::pausa) && fonte.inteiro(3) == 0;
          const int escolha = fonte.inteiro(3);
          const bool escala = fonte.inteiro(4) == 0;
          const int grauEscala = fonte.inteiro(5);
          if (pula) continue;
          const double t = inicio + k * (4.0 / passos);
          int nota = acorde[std::size_t(escolha)] + oitava;
          if (escala) nota = notaDaEscala(f.tonica + 12 + oitava, f.menor, grau + grauEscala);
          const Timbre tim = f.estilo == 3 || secao == Secao::pausa ? sopro() : (f.estilo == 1 || secao == Secao::b ? sino() : pluck());
          const double dur = f.estilo == 3 || secao == Secao::pausa ? batida * 0.95 : batida * 0.8;
          somarCircular(s, em(t), tom(freqMidi(nota), dur, tim), f.estilo == 3 || secao == Secao::pausa ? 0.12 : 0.15);
        }
      }
      // Drums: none in the intro and the breakdown, a fill on the last bar of the turnaround.
      if (!cheia && secao != Secao::volta) continue;
      if (f.estilo == 2) {
        for (int t = 0; t < 4; ++t) somarCircular(s, em(inicio + t), bumbo, 0.45);
        somarCircular(s, em(inicio + 1), caixa(r), 0.25);
        somarCircular(s, em(inicio + 3), caixa(r), 0.25);
        if (secao == Secao::volta && cb == 3)
          for (double t : {3.25, 3.5, 3.75}) somarCircular(s, em(inicio + t), caixa(r), 0.18);
        for (int k = 0; k < 8; ++k) somarCircular(s, em(inicio + k * 0.5), chimbal(r), k % 2 ? 0.12 : 0.08);
      } else if (f.estilo == 1 || (secao == Secao::climax && f.estilo == 0)) {
        somarCircular(s, em(inicio), bumbo, 0.25);
        somarCircular(s, em(inicio + 2), bumbo, 0.2);
        for (int k = 0; k < 4; ++k) somarCircular(s, em(inicio + k + 0.5), chimbal(r), 0.06);
      }
    }
  }
  normalizar(s, 0.7);
  return s;
}

// ---- Ambience loops ----

// A noise texture that loops: the noise repeats with the loop's period and the filters run one
// lap before the recorded one, so the end joins the start.
Sinal texturaCircular(Sorteio& r, double segundos, const std::function<double(double, double)>& processar) {
  const long n = long(amostras(segundos));
  Sinal base(static_cast<std::size_t>(n));
  for (auto& v : base) v = float(r.ruido());
  Sinal s(static_cast<std::size_t>(n));
  for (int volta = 0; volta < 2; ++volta) {
    for (long i = 0; i < n; ++i) {
      const double v = processar(base[std::size_t(i)], double(i) / double(n));
      if (volta == 1) s[std::size_t(i)] = float(v);
    }
  }
  return s;
}

Sinal ambiente(const std::string& nome) {
  Sorteio r(sementeDe(nome));
  const double dur = 24.0;
  Sinal s;
  const auto lfo = [](double x, int ciclos, double fase = 0) { return 0.5 + 0.5 * std::sin(pi2 * (ciclos * x + fase)); };
  const auto espalhar = [&](int quantos, const std::function<Sinal()>& evento, double ganho) {
    for (int k = 0; k < quantos; ++k) somarCircular(s, long(r.real() * double(s.size())), evento(), ganho);
  };
  if (nome == "amb_vale") {
    // Wind through the valley, with birds.
    Filtro lp(Filtro::passaBaixa, 500, 0.7), lp2(Filtro::passaBaixa, 900, 0.7);
    s = texturaCircular(r, dur, [&](double x, double t) { return lp2(lp(x)) * (0.35 + 0.65 * lfo(t, 3)); });
    espalhar(9, [&] {
      const double f = 2200 + 1400 * r.real();
      return tom(f, 0.09 + 0.06 * r.real(), Timbre{{1.0, 0.1}, 0.01, 0.05, 0.02}, f * (1.2 + 0.3 * r.real()));
    }, 0.12);
  } else if (nome == "amb_ponte") {
    // Running water under the bridge.
    Filtro bp(Filtro::passaBanda, 900, 0.6), bp2(Filtro::passaBanda, 1600, 1.2);
    s = texturaCircular(r, dur, [&](double x, double t) {
      return bp(x) * (0.6 + 0.4 * lfo(t, 11)) + 0.5 * bp2(x) * lfo(t, 17, 0.3);
    });
  } else if (nome == "amb_gelo") {
    // A thin cold wind with ice crystals.
    Filtro hp(Filtro::passaAlta, 2500, 0.7), lp(Filtro::passaBaixa, 6000, 0.7);
    s = texturaCircular(r, dur, [&](double x, double t) { return lp(hp(x)) * (0.25 + 0.75 * lfo(t, 2, 0.1)); });
    espalhar(14, [&] { return tom(freqMidi(88 + r.inteiro(12)), 0.5, sino()); }, 0.08);
  } else {
    // A low rumble in the ruins, with drips.
    Filtro lp(Filtro::passaBaixa, 160, 0.7), lp2(Filtro::passaBaixa, 220, 0.7);
    s = texturaCircular(r, dur, [&](double x, double t) { return lp2(lp(x)) * 6.0 * (0.5 + 0.5 * lfo(t, 4)); });
    espalhar(10, [&] {
      const double f = 900 + 700 * r.real();
      return tom(f, 0.12, Timbre{{1.0}, 0.001, 0.03, 0.02}, f * 1.8);
    }, 0.2);
  }
  normalizar(s, 0.6);
  return s;
}

// ---- Effects ----

// Notes one after the other: (MIDI note, start s, duration s).
struct Nota {
  double nota, inicio, duracao, ganho = 1.0;
};

Sinal notas(const std::vector<Nota>& lista, const Timbre& t) {
  Sinal s;
  for (const Nota& n : lista) somar(s, amostras(n.inicio), tom(freqMidi(n.nota), n.duracao, t), n.ganho);
  return s;
}

Sinal efeito(const std::string& nome) {
  Sorteio r(sementeDe(nome));
  Sinal s;
  if (nome == "sfx_clique") {
    Filtro hp(Filtro::passaAlta, 3000, 0.7);
    s = ruido(r, 0.03, 0.0005, 0.004, [&](double x) { return hp(x); });
    somar(s, 0, tom(2100, 0.04, Timbre{{1.0}, 0.0005, 0.008, 0.01}), 0.8);
  } else if (nome == "sfx_ouro") {
    s = notas({{88, 0, 0.35}, {95, 0.07, 0.45}}, sino());
  } else if (nome == "j7_coleta") {
    s = notas({{83, 0, 0.18}, {88, 0.06, 0.3}}, sino());
  } else if (nome == "j7_confirmar") {
    s = notas({{72, 0, 0.16}, {79, 0.09, 0.28}}, pluck());
  } else if (nome == "j7_recompensa") {
    s = notas({{72, 0, 0.3}, {76, 0.08, 0.3}, {79, 0.16, 0.3}, {84, 0.24, 0.35}, {88, 0.32, 0.6}}, sino());
  } else if (nome == "j7_cura") {
    s = tom(520, 0.6, Timbre{{1.0, 0.2}, 0.08, 0.35, 0.15, 0.2, 7}, 900);
    somar(s, amostras(0.15), notas({{91, 0, 0.4, 0.5}, {96, 0.08, 0.4, 0.4}}, sino()));
  } else if (nome == "j7_magia") {
    s = tom(330, 0.55, Timbre{{1.0, 0.5, 0.4, 0.3}, 0.02, 0.3, 0.1, 1.5, 11, 12}, 990);
  } else if (nome == "sfx_golpe") {
    Filtro lp(Filtro::passaBaixa, 900, 0.7);
    s = ruido(r, 0.2, 0.001, 0.04, [&](double x) { return lp(x) * 2.0; });
    somar(s, 0, tom(150, 0.2, Timbre{{1.0}, 0.001, 0.06, 0.02}, 60), 0.9);
  } else if (nome == "j7_erro") {
    const Timbre t{{1.0, 0, 0.33, 0, 0.2}, 0.005, 0, 0.03};
    s = notas({{57, 0, 0.14}, {53, 0.16, 0.2}}, t);
  } else if (nome == "sfx_alerta") {
    const Timbre t{{1.0, 0.3, 0.1}, 0.003, 0, 0.02};
    s = notas({{81, 0, 0.09}, {81, 0.15, 0.09}, {81, 0.3, 0.09}}, t);
  } else if (nome == "sfx_vitoria") {
    // IV - V - I in C major.
    const Timbre t = sopro();
    s = notas({{65, 0, 0.32}, {69, 0, 0.32}, {72, 0, 0.32}, {67, 0.34, 0.32}, {71, 0.34, 0.32}, {74, 0.34, 0.32},
               {72, 0.68, 0.8}, {76, 0.68, 0.8}, {79, 0.68, 0.8}, {84, 0.68, 0.8}}, t);
  } else if (nome == "sfx_derrota") {
    // iv - V - i in A minor, falling.
    const Timbre t = sopro();
    s = notas({{62, 0, 0.4}, {65, 0, 0.4}, {69, 0, 0.4}, {64, 0.42, 0.4}, {68, 0.42, 0.4}, {71, 0.42, 0.4},
               {57, 0.84, 0.9}, {60, 0.84, 0.9}, {64, 0.84, 0.9}}, t);
  } else if (nome == "j7_nivel") {
    s = notas({{88, 0, 0.3}, {92, 0.06, 0.3}, {95, 0.12, 0.3}, {100, 0.18, 0.5}}, sino());
  } else if (nome == "sfx_critico") {
    Filtro hp(Filtro::passaAlta, 1500, 0.7);
    s = ruido(r, 0.15, 0.0005, 0.03, [&](double x) { return hp(x); });
    somar(s, 0, tom(1300, 0.25, Timbre{{1.0, 0.4}, 0.001, 0.08, 0.03}, 420), 0.8);
  } else if (nome == "sfx_projetil") {
    Filtro bp(Filtro::passaBanda, 800, 2.0);
    const int n = amostras(0.32);
    s.assign(std::size_t(n), 0.f);
    for (int i = 0; i < n; ++i) {
      const double x = double(i) / n;
      bp.ajustar(Filtro::passaBanda, 600 + 2400 * x, 2.0);
      s[std::size_t(i)] = float(bp(r.ruido()) * std::sin(std::numbers::pi * x) * 2.0);
    }
  } else if (nome == "sfx_explosao") {
    Filtro lp(Filtro::passaBaixa, 700, 0.7), lp2(Filtro::passaBaixa, 1200, 0.7);
    s = ruido(r, 1.1, 0.004, 0.28, [&](double x) { return lp2(lp(x)) * 3.0; });
    somar(s, 0, tom(70, 0.9, Timbre{{1.0}, 0.002, 0.3, 0.1}, 38), 0.8);
  } else if (nome == "sfx_escudo") {
    const Timbre t{{1.0, 0, 0, 0, 0, 0, 0}, 0.002, 0.25, 0.05};
    s = tom(520, 0.7, t);
    somar(s, 0, tom(520 * 2.76, 0.5, t), 0.5);
    somar(s, 0, tom(520 * 5.40, 0.35, t), 0.25);
  } else if (nome == "sfx_atordoar") {
    s = tom(620, 0.6, Timbre{{1.0, 0.3}, 0.01, 0.4, 0.1, 1.2, 13});
    somar(s, 0, tom(930, 0.6, Timbre{{1.0}, 0.01, 0.4, 0.1, 1.2, 9}), 0.4);
  } else if (nome == "sfx_morte") {
    s = tom(520, 0.85, Timbre{{1.0, 0.4, 0.2}, 0.01, 0.5, 0.15}, 95);
  } else if (nome == "sfx_torre") {
    Filtro lp(Filtro::passaBaixa, 400, 0.7);
    s = ruido(r, 1.3, 0.01, 0.4, [&](double x) { return lp(x) * 3.0; });
    somar(s, 0, tom(82, 1.1, Timbre{{1.0, 0.5}, 0.003, 0.45, 0.15}, 55), 0.7);
  } else if (nome == "sfx_nucleo") {
    Filtro lp(Filtro::passaBaixa, 500, 0.7);
    s = ruido(r, 1.9, 0.005, 0.6, [&](double x) { return lp(x) * 3.0; });
    somar(s, 0, tom(55, 1.6, Timbre{{1.0, 0.4}, 0.003, 0.7, 0.2}, 40), 0.8);
    somar(s, amostras(0.1), notas({{45, 0, 1.6, 0.4}, {52, 0, 1.6, 0.3}, {57, 0, 1.6, 0.3}}, sopro()));
  } else {  // j7_objetivo: a horn call
    s = notas({{67, 0, 0.3}, {72, 0.32, 0.6}}, sopro());
  }
  normalizar(s, 0.7);
  return s;
}

// ---- Ogg Vorbis ----

bool gravarOgg(const std::filesystem::path& caminho, const Sinal& s, float qualidade) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, taxa, qualidade) != 0) return false;
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x566F7261);  // a fixed serial number: the same bytes every run

  const std::filesystem::path temporario = caminho.string() + ".tmp";
  std::FILE* f = std::fopen(temporario.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  const auto escrever = [&](const ogg_page& pg) {
    ok = ok && std::fwrite(pg.header, 1, std::size_t(pg.header_len), f) == std::size_t(pg.header_len);
    ok = ok && std::fwrite(pg.body, 1, std::size_t(pg.body_len), f) == std::size_t(pg.body_len);
  };

  ogg_packet cabecalho, comentario, codigo;
  vorbis_analysis_headerout(&vd, &vc, &cabecalho, &comentario, &codigo);
  ogg_stream_packetin(&os, &cabecalho);
  ogg_stream_packetin(&os, &comentario);
  ogg_stream_packetin(&os, &codigo);
  ogg_page pg;
  while (ogg_stream_flush(&os, &pg) != 0) escrever(pg);

  constexpr int bloco = 4096;
  std::size_t pos = 0;
  bool fim = false;
  while (!fim) {
    const int quantos = int(std::min<std::size_t>(bloco, s.size() - pos));
    if (quantos > 0) {
      float** buf = vorbis_analysis_buffer(&vd, quantos);
      std::copy(s.begin() + std::ptrdiff_t(pos), s.begin() + std::ptrdiff_t(pos) + quantos, buf[0]);
      vorbis_analysis_wrote(&vd, quantos);
      pos += std::size_t(quantos);
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &pg) != 0) {
          escrever(pg);
          if (ogg_page_eos(&pg)) fim = true;
        }
      }
    }
    if (quantos == 0 && !fim) {
      while (ogg_stream_flush(&os, &pg) != 0) escrever(pg);
      fim = true;
    }
  }

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  ok = std::fclose(f) == 0 && ok;
  if (!ok) return false;
  std::error_code erro;
  std::filesystem::rename(temporario, caminho, erro);
  return !erro;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: gerar_sons <pasta> [nome...]\n");
    return 2;
  }
  // Only the files named (without ".ogg"), when any are.
  const std::vector<std::string> so(argv + 2, argv + argc);
  const auto pedido = [&](const std::string& nome) { return so.empty() || std::find(so.begin(), so.end(), nome) != so.end(); };
  const std::filesystem::path pasta = argv[1];
  std::error_code erro;
  std::filesystem::create_directories(pasta, erro);
  if (erro) {
    std::fprintf(stderr, "gerar_sons: %s: %s\n", pasta.c_str(), erro.message().c_str());
    return 1;
  }

  // Menu contexts and the match, each in its own key and tempo (from 128 to 140 s).
  const std::vector<Faixa> faixas{
      {"mus_lobby", 96, 50, false, {0, 5, 3, 4}, {3, 4, 2, 5}, 0},                 // D major, calm
      {"mus_escolha", 112, 45, true, {0, 5, 2, 6}, {3, 6, 0, 4}, 2},               // A minor, driving
      {"j7_loja", 104, 53, false, {0, 3, 4, 0, 5, 1, 4, 4}, {5, 3, 0, 4}, 1},      // F major, bright
      {"mus_vitoria", 120, 48, false, {0, 3, 4, 0}, {5, 3, 1, 4}, 1},              // C major, bright
      {"mus_derrota", 72, 52, true, {0, 3, 5, 4}, {5, 2, 3, 4}, 3},                // E minor, solemn
      {"j7_acao", 132, 55, true, {0, 6, 5, 4}, {5, 6, 0, 4}, 2},                   // G minor, driving
      {"mus_partida", 124, 47, true, {0, 5, 3, 4}, {3, 0, 6, 4}, 2},               // B minor, driving
      {"j7_chefe", 140, 49, true, {0, 1, 0, 6}, {5, 6, 0, 4}, 2},                  // C# minor, driving
  };
  const std::vector<std::string> ambientes{"amb_vale", "amb_ponte", "amb_gelo", "amb_ruina"};
  const std::vector<std::string> efeitos{
      "sfx_clique", "sfx_ouro", "j7_confirmar", "j7_coleta", "j7_recompensa", "j7_cura", "j7_magia",
      "sfx_golpe", "j7_erro", "sfx_alerta", "sfx_vitoria", "sfx_derrota", "j7_nivel",
      "sfx_critico", "sfx_projetil", "sfx_explosao", "sfx_escudo", "sfx_atordoar", "sfx_morte",
      "sfx_torre", "sfx_nucleo", "j7_objetivo",
  };

  int falhas = 0;
  const auto gravar = [&](const std::string& nome, const Sinal& s, float q) {
    if (!gravarOgg(pasta / (nome + ".ogg"), s, q)) {
      std::fprintf(stderr, "gerar_sons: não foi possível gravar %s.ogg\n", nome.c_str());
      ++falhas;
    }
  };
  for (const Faixa& f : faixas)
    if (pedido(f.nome)) gravar(f.nome, musica(f), -0.1f);
  for (const std::string& a : ambientes)
    if (pedido(a)) gravar(a, ambiente(a), 0.0f);
  for (const std::string& e : efeitos)
    if (pedido(e)) gravar(e, efeito(e), 0.3f);
  return falhas == 0 ? 0 : 1;
}
