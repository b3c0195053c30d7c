/*
 * Resolves a club emblem id along two paths at once, an art file path and a fallback glyph widget,
 * and hands both to the image base class. A missing id is treated as an empty string, which
 * matches no art id and so falls through to the shield.
 */
#include "src/telas/social/clubes/emblema_clube.hpp"

#include "ui/kit/icones.hpp"

#include <algorithm>

namespace clubes {

const std::array<QString, 16>& emblemasArte() {
  static const std::array<QString, 16> ids = [] {
    std::array<QString, 16> r;
    // Pads the number to two digits with zeros, so i = 6 gives "e07".
    for (int i = 0; i < 16; ++i) r[static_cast<std::size_t>(i)] = QStringLiteral("e%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    return r;
  }();
  return ids;
}

QString caminhoEmblema(const QString& emblema) {
  const auto& ids = emblemasArte();
  // The match is exact and case-sensitive: "e7" or "E07" gives an empty path.
  if (std::find(ids.begin(), ids.end(), emblema) == ids.end()) return {};
  return QStringLiteral("assets/art/clubes/emblema_") + emblema.mid(1) + QStringLiteral(".webp");
}

Gx glifoEmblema(const QString& emblema) {
  struct Par {
    const char* id;
    Gx glifo;
  };
  static constexpr Par palavras[] = {{"escudo", Gx::escudo}, {"estrela", Gx::estrela}, {"espada", Gx::espada},
                                     {"torre", Gx::torre},   {"cristal", Gx::colecao}, {"chama", Gx::fogo}};
  for (const Par& p : palavras)
    if (emblema == QLatin1String(p.id)) return p.glifo;
  return Gx::escudo;
}

}  // namespace clubes

namespace {

QWidget* reservaEmblema(Gx glifo, double tamanho) {
  QWidget* w = icones::iconeDe(glifo, QColor::fromRgba(tema::cores::ouro), tamanho);
  w->setFixedSize(qRound(tamanho), qRound(tamanho));
  return w;
}

}  // namespace

// The base is built first, so it reads the parameter `emblema` before `_emblema` moves from it.
// `_glifo` then reads the member, which therefore must stay declared before it.
EmblemaClube::EmblemaClube(std::optional<QString> emblema, double tamanho, QWidget* pai)
    : ImagemArte({.caminho = clubes::caminhoEmblema(emblema.value_or(QString())),
                  .reserva = reservaEmblema(clubes::glifoEmblema(emblema.value_or(QString())), tamanho),
                  .ajuste = AjusteArte::conter,
                  .alinhamento = Qt::AlignCenter,
                  .largura = tamanho,
                  .altura = tamanho},
                 pai),
      _emblema(std::move(emblema)),
      _glifo(clubes::glifoEmblema(_emblema.value_or(QString()))),
      _tamanho(tamanho) {
  setObjectName(QStringLiteral("emblema-clube"));
}
