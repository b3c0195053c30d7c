// Pictures of screens for people to look at: every screen test that renders a state writes it
// here, as build/<preset>/telas/<tela>_<estado>[_<lingua>].png, and passes the look check of
// conferencia_visual.hpp (rules, waivers and the report). The pictures are never compared
// with stored images; the test asserts what is visible in the same state.
//
//   QImage img = apoio::salvarTela(*lobby, "lobby", "ocioso", "en");
//   EXPECT_NE(img.pixelColor(10, 10), QColor(Qt::black));
#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace apoio {

// The folder of the pictures (created on first use).
QString pastaTelas();
// Paints `w` now, writes the picture and gives it.
QImage salvarTela(QWidget& w, const QString& tela, const QString& estado, const QString& lingua = {});

}  // namespace apoio
