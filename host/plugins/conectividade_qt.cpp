/*
 * Reduces the system's network interfaces to a short sorted list of connection kinds. Each check
 * queries the interfaces afresh and keeps nothing between calls.
 */
#include "plugins/conectividade_qt.hpp"

#include <algorithm>

using plataforma::TipoConexao;

namespace {

TipoConexao tipoDe(QNetworkInterface::InterfaceType t) {
  switch (t) {
    case QNetworkInterface::Ethernet: return TipoConexao::ethernet;
    case QNetworkInterface::Wifi: return TipoConexao::wifi;
    case QNetworkInterface::Phonet:
    case QNetworkInterface::Ieee80216: return TipoConexao::movel;
    case QNetworkInterface::Virtual: return TipoConexao::vpn;  // tun/tap tunnels
    case QNetworkInterface::Ieee802154:
    case QNetworkInterface::SixLoWPAN: return TipoConexao::bluetooth;
    default: return TipoConexao::outra;
  }
}

}  // namespace

std::vector<TipoConexao> ConectividadeQt::tipos(const QList<QNetworkInterface>& interfaces) {
  std::vector<TipoConexao> r;
  for (const auto& i : interfaces) {
    const auto f = i.flags();
    if (!f.testFlag(QNetworkInterface::IsUp) || !f.testFlag(QNetworkInterface::IsRunning)) continue;
    // Either sign of loopback, the flag or the type, is enough to leave the interface out.
    if (f.testFlag(QNetworkInterface::IsLoopBack) || i.type() == QNetworkInterface::Loopback) continue;
    const TipoConexao t = tipoDe(i.type());
    // Two active Ethernet cards give a single `ethernet` entry.
    if (std::find(r.begin(), r.end(), t) == r.end()) r.push_back(t);
  }
  // Sorting by enum value makes the result independent of the order in which the interfaces were
  // listed.
  std::sort(r.begin(), r.end());
  if (r.empty()) r.push_back(TipoConexao::nenhuma);
  return r;
}

QCoro::Task<std::vector<TipoConexao>> ConectividadeQt::verificar() {
  co_return tipos(QNetworkInterface::allInterfaces());
}
