#include "plugins/audio_sdl.hpp"

#include "src/plataforma/ouvintes.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

using plataforma::ErroPlataforma;
using plataforma::ModoFim;

namespace {

class TocadorSdl;

// Process-wide mixer state. Touched on the UI thread only, except `sequencia`, which the
// mixer's thread reads in the channel-finished callback.
struct Mixer {
  bool tentou = false;
  bool aberto = false;
  QString erro;
  int canais = 0;
  std::vector<int> livres;                // channels of destroyed players
  std::map<int, TocadorSdl*> tocadores;   // channel -> its player
};

Mixer& mixer() {
  static Mixer m;
  return m;
}

constexpr int maxCanais = 256;
// The play each channel is on; a finished-callback carries the value it saw, so a callback that
// belongs to an earlier play (stopped, then played again) is recognised and dropped.
std::atomic<unsigned> sequencia[maxCanais];

void canalTerminou(int canal);

// ---- The mix bus ----
//
// SDL_mixer adds the channels up with saturation, so a few loud sounds at once clip. Every
// channel therefore hands its samples, at its volume, to a floating-point bus through a channel
// effect and passes silence on; after the channels, the post-mix step runs the bus through a
// peak limiter into the output. The limiter's gain drops at once to what keeps the loudest
// sample under the ceiling (-1 dBFS) and comes back to 1 over about a quarter of a second, so a
// single sound plays untouched and a crowd of them is turned down instead of clipping.
// Everything here runs on the mixer's thread, inside one mixing pass.
namespace barramento {

constexpr float teto = 0.89f * 32767.0f;
constexpr int maxAmostras = 1 << 15;  // more than any device buffer of 16-bit samples

// Plain arrays: the mixer's thread may still run while the process exits.
float soma[maxAmostras]{};
int usadas = 0;             // samples of `soma` written in this pass
int posicao[maxCanais]{};   // bytes each channel has written in this pass
float ganho = 1.0f;
float soltura = 0.0f;       // per stereo frame, towards 1
bool ativo = false;         // the output format is 16-bit: the bus is in use

void captar(int canal, void* fluxo, int bytes, void*) {
  if (canal < 0 || canal >= maxCanais) return;
  auto* s = static_cast<Sint16*>(fluxo);
  const int n = bytes / int(sizeof(Sint16));
  const int inicio = posicao[canal] / int(sizeof(Sint16));
  const float volume = float(Mix_Volume(canal, -1)) / float(MIX_MAX_VOLUME);
  const int ate = std::min(n, maxAmostras - inicio);
  for (int i = 0; i < ate; ++i) soma[inicio + i] += float(s[i]) * volume;
  usadas = std::max(usadas, inicio + std::max(ate, 0));
  posicao[canal] += bytes;
  std::memset(fluxo, 0, std::size_t(bytes));
}

void limitar(void*, Uint8* fluxo, int bytes) {
  auto* s = reinterpret_cast<Sint16*>(fluxo);
  const int n = std::min(bytes / int(sizeof(Sint16)), maxAmostras);
  for (int i = 0; i + 1 < n; i += 2) {
    const float e = soma[i] + float(s[i]);
    const float d = soma[i + 1] + float(s[i + 1]);
    const float pico = std::max(std::fabs(e), std::fabs(d));
    if (pico * ganho > teto) ganho = teto / pico;
    else ganho += (1.0f - ganho) * soltura;
    s[i] = Sint16(std::lround(std::clamp(e * ganho, -teto, teto)));
    s[i + 1] = Sint16(std::lround(std::clamp(d * ganho, -teto, teto)));
  }
  std::fill(soma, soma + std::max(usadas, n), 0.0f);
  usadas = 0;
  std::fill(std::begin(posicao), std::end(posicao), 0);
}

// Once the mixer is open: in use only for stereo 16-bit output.
void instalar() {
  int taxa = 0, canais = 0;
  Uint16 formato = 0;
  if (Mix_QuerySpec(&taxa, &formato, &canais) != 1 || formato != AUDIO_S16SYS || canais != 2 || taxa <= 0) return;
  soltura = 1.0f - std::exp(-1.0f / (0.25f * float(taxa)));
  ativo = true;
  Mix_SetPostMix(&limitar, nullptr);
}

// Before a play starts on `canal`: its samples go to the bus (once; SDL_mixer drops a
// channel's effects when its play ends or is halted).
void ligar(int canal) {
  if (!ativo) return;
  Mix_UnregisterEffect(canal, &captar);
  Mix_RegisterEffect(canal, &captar, nullptr, nullptr);
}

}  // namespace barramento

bool abrirMixer() {
  Mixer& m = mixer();
  if (m.tentou) return m.aberto;
  m.tentou = true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    m.erro = QString::fromUtf8(SDL_GetError());
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    m.erro = QString::fromUtf8(Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  m.canais = Mix_AllocateChannels(16);
  for (int c = m.canais - 1; c >= 0; --c) m.livres.push_back(c);
  Mix_ChannelFinished(&canalTerminou);
  barramento::instalar();
  m.aberto = true;
  return true;
}

int reservarCanal() {
  Mixer& m = mixer();
  if (m.livres.empty()) {
    if (m.canais >= maxCanais) throw ErroPlataforma(QStringLiteral("audio_sem_canal"));
    const int novos = std::min(maxCanais, m.canais * 2);
    Mix_AllocateChannels(novos);
    for (int c = novos - 1; c >= m.canais; --c) m.livres.push_back(c);
    m.canais = novos;
  }
  const int c = m.livres.back();
  m.livres.pop_back();
  return c;
}

class TocadorSdl final : public plataforma::TocadorAudio {
public:
  TocadorSdl() {
    if (!abrirMixer()) return;
    _canal = reservarCanal();
    mixer().tocadores[_canal] = this;
    Mix_Volume(_canal, 0);
  }

  ~TocadorSdl() override {
    if (_canal < 0) return;
    _tocando = false;
    Mix_HaltChannel(_canal);
    liberarSom();
    mixer().tocadores.erase(_canal);
    mixer().livres.push_back(_canal);
  }

  QCoro::Task<> definirModoFim(ModoFim modo) override {
    exigirMixer();
    _modo = modo;
    co_return;
  }

  QCoro::Task<> definirContexto(plataforma::ContextoAudio) override {
    exigirMixer();
    co_return;  // the desktop mixes with other programs' audio anyway
  }

  QCoro::Task<> definirFonte(QString caminho) override {
    exigirMixer();
    pararCanal();
    liberarSom();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
      throw ErroPlataforma(QStringLiteral("audio_fonte"), caminho + QStringLiteral(": ") + arquivo.errorString());
    }
    // Decoded from memory: Qt opens the file, so paths in any encoding work.
    const QByteArray bytes = arquivo.readAll();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.constData(), int(bytes.size()));
    _som = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!_som) throw ErroPlataforma(QStringLiteral("audio_fonte"), caminho + QStringLiteral(": ") + QString::fromUtf8(Mix_GetError()));
    _pausado = false;
    co_return;
  }

  QCoro::Task<> definirVolume(double volume) override {
    exigirMixer();
    const double v = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    Mix_Volume(_canal, int(std::lround(v * MIX_MAX_VOLUME)));
    co_return;
  }

  QCoro::Task<> retomar() override {
    exigirMixer();
    if (!_som) throw ErroPlataforma(QStringLiteral("audio_sem_fonte"));
    if (_pausado) {
      _pausado = false;
      _tocando = true;
      Mix_Resume(_canal);
      co_return;
    }
    if (_tocando) co_return;
    // A channel still busy would drop the bus effect when the new play replaces it.
    if (Mix_Playing(_canal)) Mix_HaltChannel(_canal);
    barramento::ligar(_canal);
    sequencia[_canal].fetch_add(1);
    _tocando = true;
    if (Mix_PlayChannel(_canal, _som, _modo == ModoFim::repetir ? -1 : 0) < 0) {
      _tocando = false;
      throw ErroPlataforma(QStringLiteral("audio_tocar"), QString::fromUtf8(Mix_GetError()));
    }
    co_return;
  }

  QCoro::Task<> pausar() override {
    exigirMixer();
    if (_tocando && !_pausado) {
      _pausado = true;
      Mix_Pause(_canal);
    }
    co_return;
  }

  QCoro::Task<> parar() override {
    exigirMixer();
    pararCanal();
    co_return;
  }

  QCoro::Task<> relatoriosDePosicao(bool) override { co_return; }

  int aoTerminar(std::function<void()> f) override { return _fim.adicionar(std::move(f)); }
  void pararDeOuvir(int id) override { _fim.remover(id); }

  // On the UI thread, for a finished-callback of the play `seq`.
  void terminou(unsigned seq) {
    if (!_tocando || _pausado || seq != sequencia[_canal].load()) return;  // stopped by us, or an older play
    _tocando = false;
    _fim.avisar();
  }

private:
  void exigirMixer() const {
    if (_canal < 0) throw ErroPlataforma(QStringLiteral("audio_indisponivel"), mixer().erro);
  }

  void pararCanal() {
    _tocando = false;
    _pausado = false;
    Mix_HaltChannel(_canal);
  }

  void liberarSom() {
    if (_som) Mix_FreeChunk(_som);
    _som = nullptr;
  }

  int _canal = -1;
  Mix_Chunk* _som = nullptr;
  ModoFim _modo = ModoFim::parar;
  bool _tocando = false;  // started and not stopped nor finished
  bool _pausado = false;
  plataforma::Ouvintes<> _fim;
};

// Runs on the mixer's thread (or inside Mix_HaltChannel): hands the event to the UI thread.
void canalTerminou(int canal) {
  if (canal < 0 || canal >= maxCanais) return;
  const unsigned seq = sequencia[canal].load();
  auto* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(app, [canal, seq] {
    const auto& t = mixer().tocadores;
    if (const auto it = t.find(canal); it != t.end()) it->second->terminou(seq);
  }, Qt::QueuedConnection);
}

}  // namespace

AudioSdl::AudioSdl() = default;

AudioSdl::~AudioSdl() = default;

std::unique_ptr<plataforma::TocadorAudio> AudioSdl::criar() { return std::make_unique<TocadorSdl>(); }

bool AudioSdl::disponivel() { return abrirMixer(); }
