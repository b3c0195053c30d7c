// A stand-in app module for the program's tests and for running the program without the app.
// Its entry records what the host handed it in the JSON file named by VORANE_TESTE_SAIDA (the
// arguments, its own path, the window and the registered plugins), puts a label in the window
// and reports its first frame. VORANE_TESTE_MODO "falhar" makes the entry fail; "sair" closes
// the window right after the first frame.
#include "src/plataforma/entrada_app.hpp"
#include "src/plataforma/registro.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

namespace {

QString caminhoDesteModulo() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&caminhoDesteModulo), &info) == 0 || !info.dli_fname) return QString();
  return QString::fromLocal8Bit(info.dli_fname);
}

QJsonObject geometria(const QRect& r) {
  return QJsonObject{{"x", r.x()}, {"y", r.y()}, {"largura", r.width()}, {"altura", r.height()}};
}

}  // namespace

extern "C" Q_DECL_EXPORT int vorane_app_entrada(ContextoHost* contexto) {
  const QString modo = qEnvironmentVariable("VORANE_TESTE_MODO");
  if (modo == QLatin1String("falhar")) return 1;

  QWidget* janela = contexto->janela;
  QJsonObject registro;
  registro["argumentos"] = QJsonArray::fromStringList(contexto->argumentos);
  registro["modulo"] = caminhoDesteModulo();
  QJsonArray plugins;
  if (contexto->plugins) {
    for (const auto& nome : contexto->plugins->nomes()) plugins.append(QString::fromStdString(nome));
  }
  registro["plugins"] = plugins;
  registro["janela"] = janela != nullptr;
  registro["versao"] = QCoreApplication::applicationVersion();
  if (janela) {
    registro["titulo"] = janela->windowTitle();
    QJsonArray icone;
    for (const QSize& t : janela->windowIcon().availableSizes()) icone.append(t.width());
    registro["icone"] = icone;
    registro["iconeDoApp"] = !QGuiApplication::windowIcon().isNull();
    registro["visivelNaEntrada"] = janela->isVisible();
    registro["geometria"] = geometria(janela->frameGeometry());

    auto* rotulo = new QLabel(QStringLiteral("Vorane: Zelvância\nmódulo de teste do programa"), janela);
    rotulo->setAlignment(Qt::AlignCenter);
    rotulo->setStyleSheet(QStringLiteral("background: #0B1A2E; color: #27E8D2; font-size: 40px;"));
    if (janela->layout()) janela->layout()->addWidget(rotulo);
  }

  const QString saida = qEnvironmentVariable("VORANE_TESTE_SAIDA");
  auto primeiroQuadro = contexto->primeiroQuadro;
  // After the first frame, as the app does: the host shows the window.
  QTimer::singleShot(0, janela, [janela, registro, saida, primeiroQuadro, modo]() mutable {
    if (primeiroQuadro) primeiroQuadro();
    registro["visivelAposQuadro"] = janela->isVisible();
    if (!saida.isEmpty()) {
      QFile f(saida);
      if (f.open(QIODevice::WriteOnly)) f.write(QJsonDocument(registro).toJson());
    }
    if (modo == QLatin1String("sair")) QTimer::singleShot(0, janela, [janela] { janela->close(); });
  });
  return 0;
}
