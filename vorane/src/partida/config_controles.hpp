// The player's controls and in-match display settings, stored as one JSON object under
// "vorane.controles.v1": touch-control sizes and behaviour, aiming preferences, what the match
// view shows, effects level, shake, effects volume and the offsets the player gave the touch
// buttons. It also computes the touch layout (radius, touch area and centre of every button).
//
//   ConfigControles c = ConfigControles::carregar(prefs);   // never fails; defaults on damage
//   c.eb = 1.2;
//   c.salvar(prefs);                                        // never fails; errors are dropped
//
// Stored numbers are range-checked on reading (out of range: clamped or the default). The keys
// "qd", "fd" and "fa" belong to the graphics preferences once a graphics choice is stored
// ("vq_graficos_v1"); they rewrite them with `gravarEspelhosGraficos`, the only other writer of
// this JSON.
#pragma once

#include "base.hpp"
#include "src/servicos/preferencias.hpp"

#include <QMarginsF>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <map>

class ConfigControles {
public:
  static constexpr char chave[] = "vorane.controles.v1";
  static constexpr char chaveGraficos[] = "vq_graficos_v1";

  // Every stored setting at its default, `d` empty.
  ConfigControles();

  // The stored settings; reading stops at the first value of a wrong type (the settings read
  // before it keep their values, the rest their defaults) and the store's own failures give
  // defaults too.
  static ConfigControles carregar(const Preferencias& preferencias);
  // The stored JSON object; an empty object when the key is absent, the text is not JSON or not
  // an object. Failures of the store itself reach the caller.
  static Json jsonSalvo(const Preferencias& preferencias);
  // Writes every stored setting; "fa", "fd" and "qd" keep the stored values while a graphics
  // choice exists. Failures of the store are dropped.
  void salvar(Preferencias& preferencias) const;
  // Sets "qd", "fd" and "fa" in the stored JSON, keeping every other key (the graphics
  // preferences' mirrors); false when the store did not keep the write. Failures of the store
  // reach the caller.
  [[nodiscard]] static bool gravarEspelhosGraficos(Preferencias& preferencias, int qd, int fd, int fa);

  // Every stored setting back to its default and `d` emptied; the unstored values stay.
  void restaurar();

  // The layout scale from the screen size and the safe-area insets (left, top, right, bottom).
  void adaptar(QSizeF tamanho, QMarginsF margens);
  // Radius and side of the square touch area of a touch button, in logical pixels.
  double raio(QStringView id) const;
  double areaToque(QStringView id) const;
  // Centre of a touch button on screen (calls `adaptar` first), its whole touch area kept inside
  // the safe area.
  QPointF centro(QStringView id, QSizeF tamanho, QMarginsF margens);

  // The stored settings, named like their keys (see the table in config_controles.cpp).
  double eb, ej, op;
  bool jf;
  double sj;
  bool ct, am, nd, vb, ba, fps;
  int nc;
  bool ae, mr;
  double sm, emm;
  bool bt, mp;
  int fa, fd, qd, ef;
  bool tr, sa, me;
  double vf;
  // Offset of a touch button from its default place, in layout units, by button id.
  std::map<QString, QPointF> d;

  // Not stored, kept current by the match screen.
  double escalaLayout = 1.0;
  int limiteEfeitos = 2;  // cap on `ef` from the graphics choice
  bool mostrarS3 = false; // the layout has the third skill button
};
