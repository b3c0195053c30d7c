// The social chat's conversation: the rows of 500 messages (blocks, day and unread separators)
// prepared from the message list, and one scroll frame of a 200-message list with avatars at
// 540×420 on the software raster (rows made as they come into view, laid out and painted).
// Prints "us_por_montagem=<n>" and "ms_por_quadro=<n>".
#include "src/chat_slim/telas/conversa.hpp"
#include "src/chat_social/fonte_chat_vorane.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// The lambda runs only on the first call, so later calls reuse the one application, which is never
// deleted. `argc` and `argv` are static because QApplication keeps referring to them for as long
// as it lives.
void aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app_chat_conversa";
  static char* argv[] = {nome, nullptr};
  static QApplication* app = [] {
    // Qt picks its platform plugin in the QApplication constructor, so the variable has to be set
    // before it; a value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* a = new QApplication(argc, argv);
    tema::registrarFontes();
    return a;
  }();
  (void)app;
}

ListaFalas falas(int n) {
  ListaFalas r;
  const QDateTime base = QDateTime::currentDateTime().addDays(-3);
  for (int i = 1; i <= n; ++i) {
    auto f = std::make_shared<FalaChat>();
    f->id = i;
    // Every seventh message comes from "77", the id both benchmarks pass as the reader's own; the
    // others rotate through 0 to 3. Message 7 gets "77" and message 8 gets "0".
    f->autor.id = QString::number(i % 7 == 0 ? 77 : i % 4);
    f->autor.nome = QStringLiteral("Jogador %1").arg(i % 4);
    f->autor.nivel = i % 30;
    f->texto = QStringLiteral("Mensagem %1 do canal, com algum texto para quebrar a linha de vez em quando").arg(i);
    // At 170 s apart, 500 messages span about 23.6 hours, so whether midnight falls among them
    // depends on when the run starts.
    f->criadoEm = base.addSecs(i * 170);
    f->sistema = i % 53 == 0;
    r.push_back(f);
  }
  return r;
}

void BM_MontarLinhas(benchmark::State& estado) {
  const ListaFalas lista = falas(500);
  const auto inicio = std::chrono::steady_clock::now();
  std::int64_t vezes = 0;
  for (auto _ : estado) {
    auto linhas = ConversaSlim::_montar(lista, QStringLiteral("77"), 250);
    benchmark::DoNotOptimize(linhas.data());
    ++vezes;
  }
  // The list was built before the clock started, so only the loop is averaged. The library may
  // call this function several times with different iteration counts, and each call prints its own
  // line.
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - inicio).count();
  if (vezes > 0) std::printf("us_por_montagem=%.2f\n", us / static_cast<double>(vezes));
}
BENCHMARK(BM_MontarLinhas);

// A coloured disc in place of a portrait.
class Retrato final : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x27, 0xE8, 0xD2));
    p.drawEllipse(rect());
  }
};

void BM_QuadroDeRolagem(benchmark::State& estado) {
  aplicacao();
  animacoes::definirDesligadas(true);
  QWidget janela;
  janela.resize(540, 420);
  // `janela` is the parent and deletes the conversation when it leaves scope.
  auto* c = new ConversaSlim({.falas = falas(200),
                              .meuId = QStringLiteral("77"),
                              .tema = &chat_social::temaChatVorane(),
                              .textos = &TextosChatSlim::pt(),
                              .retrato = [](QWidget* pai, const AutorChat&, double) -> QWidget* { return new Retrato(pai); },
                              .larguraTela = 540},
                             &janela);
  c->setGeometry(janela.rect());
  janela.show();
  QCoreApplication::processEvents();
  QImage tela(540, 420, QImage::Format_ARGB32_Premultiplied);
  auto* barra = c->verticalScrollBar();
  int passo = 0;
  const auto inicio = std::chrono::steady_clock::now();
  std::int64_t vezes = 0;
  for (auto _ : estado) {
    // Up the list 90 px a frame, then back to the end.
    const int alvo = barra->maximum() - (passo++ * 90) % std::max(1, barra->maximum());
    // With a maximum of 1000 the targets run 1000, 910, down to 10, then 920, since 1080 % 1000 is
    // 80. The `std::max` avoids a modulo by zero when nothing scrolls.
    barra->setValue(alvo);
    // The loop processes no events, so the layout is called directly before the frame is rendered.
    c->dispor();
    QPainter p(&tela);
    janela.render(&p);
    ++vezes;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
  if (vezes > 0) std::printf("ms_por_quadro=%.3f\n", ms / static_cast<double>(vezes));
  // Undoes the process-wide setting made at the start.
  animacoes::definirDesligadas(std::nullopt);
}
BENCHMARK(BM_QuadroDeRolagem);

}  // namespace
