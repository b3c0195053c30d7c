// Helpers for the screen kit's tests.
//
//   apoio::SemAnimacoes semMovimento;            // motion off while it lives
//   apoio::OuvidoSom som;                        // records every sound the app asks for
//   apoio::tocar(botao);                         // a left click in the middle of a widget
//   EXPECT_EQ(som.toques(), 1);
#pragma once

#include "src/servicos/som.hpp"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace apoio {

// Turns the kit's motion off (VORANE_SEM_ANIMACOES) while it lives.
class SemAnimacoes {
public:
  SemAnimacoes() : _antes(qgetenv("VORANE_SEM_ANIMACOES")), _havia(qEnvironmentVariableIsSet("VORANE_SEM_ANIMACOES")) {
    qputenv("VORANE_SEM_ANIMACOES", "1");
  }
  ~SemAnimacoes() {
    if (_havia) qputenv("VORANE_SEM_ANIMACOES", _antes);
    else qunsetenv("VORANE_SEM_ANIMACOES");
  }
  SemAnimacoes(const SemAnimacoes&) = delete;
  SemAnimacoes& operator=(const SemAnimacoes&) = delete;

private:
  QByteArray _antes;
  bool _havia;
};

// Records the sound effects asked for while it lives; `eventos` can be shared with actions to
// check the order of sound and action.
class OuvidoSom {
public:
  explicit OuvidoSom(QStringList* eventos = nullptr) : _eventos(eventos ? eventos : &_proprios) {
    Som::definirOuvinte([this](const QString& arquivo, double volume) {
      _eventos->append(QStringLiteral("som:") + arquivo);
      if (arquivo == QLatin1String("sfx_clique.ogg") && volume == 0.45) ++_toques;
    });
  }
  ~OuvidoSom() { Som::definirOuvinte({}); }
  OuvidoSom(const OuvidoSom&) = delete;
  OuvidoSom& operator=(const OuvidoSom&) = delete;

  // Tap sounds ("sfx_clique.ogg" at 0.45).
  int toques() const { return _toques; }
  const QStringList& eventos() const { return *_eventos; }

private:
  QStringList _proprios;
  QStringList* _eventos;
  int _toques = 0;
};

// A left click at `ponto` (the middle when none).
inline void tocar(QWidget* w, QPoint ponto = {}) {
  if (ponto.isNull()) ponto = w->rect().center();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, ponto);
}

}  // namespace apoio
