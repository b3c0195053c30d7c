/*
 * Both methods answer false for input they refuse, and otherwise return what QDesktopServices
 * reports.
 */
#include "plugins/url_qt.hpp"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>

QCoro::Task<bool> LancadorUrlQt::abrirNoNavegador(QUrl url) {
  if (!plataforma::linkPermitido(url)) {
    // Only the scheme is logged, which keeps the rest of the refused address out of the log.
    qWarning().noquote() << "url: endereço recusado (só https):" << url.scheme();
    co_return false;
  }
  co_return QDesktopServices::openUrl(url);
}

QCoro::Task<bool> LancadorUrlQt::abrirLocal(QString caminho) {
  const QFileInfo info(caminho);
  if (caminho.isEmpty() || !info.exists()) co_return false;
  co_return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
