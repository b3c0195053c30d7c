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
// Brings the navigator's route transitions under way to their end (dialogs, menus and pages
// that are entering or leaving), lets the pending layouts run, paints `w`, writes the picture,
// runs the look check on the state and gives the picture.
QImage salvarTela(QWidget& w, const QString& tela, const QString& estado, const QString& lingua = {});

}  // namespace apoio
