// The picture of a club emblem id: the art of the sixteen art emblems "e01".."e16"
// ("assets/art/clubes/emblema_NN.webp"), else a gold kit glyph for the word emblems
// ("escudo", "estrela", "espada", "torre", "cristal", "chama"); the shield for any other id, for
// none, and when an art emblem's file cannot be loaded.
//
//   auto* emblema = new EmblemaClube(textoServidor(clube, "emblema"), 30);
//   for (const QString& id : clubes::emblemasArte()) ...   // the form's emblem picker
#pragma once

#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/glifos.hpp"

#include <QRgb>
#include <QString>

#include <array>
#include <optional>

namespace clubes {

// The sixteen art emblem ids, "e01" to "e16", in order.
const std::array<QString, 16>& emblemasArte();
// The asset of an art emblem ("e07" -> "assets/art/clubes/emblema_07.webp"); empty for any id
// that is not exactly one of `emblemasArte` (only those ids ever become part of a path).
QString caminhoEmblema(const QString& emblema);
// The glyph of a word emblem; the shield for anything else (art ids included).
Gx glifoEmblema(const QString& emblema);

}  // namespace clubes

class EmblemaClube final : public ImagemArte {
  Q_OBJECT
public:
  EmblemaClube(std::optional<QString> emblema, double tamanho, QWidget* pai = nullptr);

  const std::optional<QString>& emblema() const { return _emblema; }
  // The glyph drawn when no art is shown.
  Gx glifo() const { return _glifo; }
  double tamanho() const { return _tamanho; }

private:
  std::optional<QString> _emblema;
  Gx _glifo;
  double _tamanho;
};
