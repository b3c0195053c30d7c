// The reports assistant's attachment work on the largest inputs it accepts:
//   - imagem/jpeg_6000x4000 and imagem/webp_6000x4000: the picture clean-up (header, scaled
//     decode to 1920 x 1280, PNG encode) of a generated 24-megapixel picture;
//   - video/8MiB_65536_stts: the clip's box-tree check on an 8 MiB clip whose decoding-time
//     table has 65,536 entries;
//   - corpo/4_anexos_12MiB: building and serialising the dialogue body with 4 attachments of
//     3 MiB each (the base64 data URLs included).
// Each prints the time per run and "pico_MB", the process's peak resident memory during the
// run above what it held before (Linux: the peak is reset through /proc/self/clear_refs).
#include "tavrel/api.hpp"
#include "tavrel/imagem.hpp"
#include "tavrel/midia_video.hpp"

#include "tests/tavrel_mp4_teste.hpp"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

void aplicacao() {
  static int argc = 1;
  static char nome[] = "bench";
  static char* argv[] = {nome, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

qint64 kbDe(const char* campo) {
  std::ifstream f("/proc/self/status");
  std::string linha;
  while (std::getline(f, linha))
    if (linha.rfind(campo, 0) == 0) return std::stoll(linha.substr(std::string(campo).size()));
  return 0;
}

// Resets the peak to the current resident size; false where the system cannot.
bool zerarPico() {
  std::ofstream f("/proc/self/clear_refs");
  if (!f) return false;
  f << "5";
  return bool(f);
}

QByteArray gerarImagem(const char* formato) {
  QImage i(6000, 4000, QImage::Format_RGB32);
  for (int y = 0; y < i.height(); ++y) {
    auto* linha = reinterpret_cast<QRgb*>(i.scanLine(y));
    for (int x = 0; x < i.width(); ++x) linha[x] = qRgb((x / 24) & 0xFF, (y / 16) & 0xFF, ((x / 50) ^ (y / 50)) & 0xFF);
  }
  QByteArray b;
  QBuffer saida(&b);
  saida.open(QIODevice::WriteOnly);
  i.save(&saida, formato, 40);
  return b;
}

template <typename F>
void medir(benchmark::State& estado, F&& f) {
  const qint64 antes = kbDe("VmRSS:");
  const bool pico = zerarPico();
  for (auto _ : estado) f();
  if (pico) estado.counters["pico_MB"] = double(kbDe("VmHWM:") - antes) / 1024.0;
}

void imagem(benchmark::State& estado, const char* formato) {
  aplicacao();
  static std::map<std::string, QByteArray> cache;
  QByteArray& entrada = cache[formato];
  if (entrada.isEmpty()) entrada = gerarImagem(formato);
  if (entrada.size() > TavrelAnexo::limite) {
    estado.SkipWithError("picture above 8 MiB");
    return;
  }
  estado.counters["entrada_MB"] = double(entrada.size()) / (1 << 20);
  medir(estado, [&] { benchmark::DoNotOptimize(TavrelImagem::sanitizarImagem(entrada)); });
}
BENCHMARK_CAPTURE(imagem, jpeg_6000x4000, "JPG")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(imagem, webp_6000x4000, "WEBP")->Unit(benchmark::kMillisecond);

void video(benchmark::State& estado) {
  mp4::Filme f;
  f.duracao = 32'768;
  mp4::Trilha& t = f.trilhas[0];
  t.duracao = 32'768;
  t.escala = 2000;
  t.duracaoMidia = 65'536;
  t.stts.assign(65'536, {1, 1});
  QByteArray clipe = mp4::montar(f);
  // Grows the media data so the clip is exactly 8 MiB.
  clipe += mp4::caixa("free", QByteArray(TavrelAnexo::limite - clipe.size() - 8, '\0'));
  if (TavrelVideo::validar(clipe, QStringLiteral("mp4")) != QLatin1String("video/mp4")) {
    estado.SkipWithError("clip refused");
    return;
  }
  medir(estado, [&] { benchmark::DoNotOptimize(TavrelVideo::validar(clipe, QStringLiteral("mp4"))); });
  estado.SetBytesProcessed(estado.iterations() * clipe.size());
}
BENCHMARK(video)->Name("video/8MiB_65536_stts")->Unit(benchmark::kMillisecond);

void corpo(benchmark::State& estado) {
  std::vector<TavrelAnexo> anexos;
  for (int i = 0; i < 4; ++i)
    anexos.emplace_back(QByteArray(3 * 1024 * 1024, char('a' + i)), QStringLiteral("image/png"), QStringLiteral("foto.png"));
  const TavrelApi api{QStringLiteral("vorane"), std::nullopt, nullptr, std::nullopt, QStringLiteral("https://ai.example")};
  const std::vector<Json> conversa{{{"role", "user"}, {"content", "o jogo travou na arena"}}};
  medir(estado, [&] { benchmark::DoNotOptimize(api._corpoConversa(conversa, anexos, QStringLiteral("pt")).dump()); });
}
BENCHMARK(corpo)->Name("corpo/4_anexos_12MiB")->Unit(benchmark::kMillisecond);

}  // namespace
