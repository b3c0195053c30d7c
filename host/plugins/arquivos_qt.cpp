/*
 * Lets the user pick one existing file through a Qt dialog, either with the caller's type groups
 * or with a fixed group of image extensions. Both entry points build the filter text first and
 * then await the same coroutine, which gives back an absolute path, or no value when nothing was
 * chosen.
 */
#include "plugins/arquivos_qt.hpp"

#include <QFileDialog>
#include <QFileInfo>

#include <qcoro/qcorosignal.h>

QString ArquivosQt::filtro(const std::vector<plataforma::TiposArquivo>& tipos) {
  QStringList grupos;
  for (const auto& t : tipos) {
    QStringList padroes;
    for (const auto& e : t.extensoes) {
      // An empty extension would otherwise turn into the pattern "*.".
      if (!e.isEmpty()) padroes << QStringLiteral("*.") + e;
    }
    if (padroes.isEmpty()) continue;
    // Without a label the patterns stand in for it: jpg and png give "*.jpg *.png (*.jpg *.png)".
    const QString rotulo = t.rotulo.isEmpty() ? padroes.join(QLatin1Char(' ')) : t.rotulo;
    grupos << rotulo + QStringLiteral(" (") + padroes.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return grupos.join(QStringLiteral(";;"));
}

QCoro::Task<std::optional<QString>> ArquivosQt::abrirArquivo(std::vector<plataforma::TiposArquivo> tipos) {
  const QString f = filtro(tipos);
  co_return co_await escolher(f);
}

QCoro::Task<std::optional<QString>> ArquivosQt::escolherImagem(int, int) {
  const std::vector<plataforma::TiposArquivo> imagens{
      {QString(), {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"),
                   QStringLiteral("gif"), QStringLiteral("bmp")}}};
  const QString f = filtro(imagens);
  co_return co_await escolher(f);
}

QCoro::Task<std::optional<QString>> ArquivosQt::escolher(QString filtro) {
  // The window is the dialog's parent and deletes it when destroyed; the QPointer then reads null
  // after the wait instead of dangling.
  QPointer<QFileDialog> dialogo = new QFileDialog(_janela);
  dialogo->setFileMode(QFileDialog::ExistingFile);
  dialogo->setAcceptMode(QFileDialog::AcceptOpen);
  if (!filtro.isEmpty()) dialogo->setNameFilter(filtro);
  auto fim = qCoro(dialogo.data(), &QFileDialog::finished);  // listening before it can end
  dialogo->open();
  const int resultado = co_await std::move(fim);
  if (!dialogo) co_return std::nullopt;  // the window went away with it
  const QStringList escolhidos = dialogo->selectedFiles();
  dialogo->deleteLater();
  if (resultado != QDialog::Accepted || escolhidos.isEmpty()) co_return std::nullopt;
  co_return QFileInfo(escolhidos.first()).absoluteFilePath();
}
