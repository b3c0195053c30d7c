// The chronicles: the game's story in five chapters, each a scripted scene between heroes over
// an arena. The scripts are built in; the server only says, per chapter id, whether a chapter
// is locked, available or read.
#pragma once

#include "src/historia/falas.hpp"

#include <QString>

#include <vector>

struct Capitulo {
  QString id;     // "cap1".."cap5": the key of the chapter's state on the server
  QString arena;  // arena id of the background art
  Tri titulo;
  std::vector<Fala> falas;
};

namespace capitulos {

// The five chapters in reading order (position 1..5 is the chapter number).
const std::vector<Capitulo>& todos();

}  // namespace capitulos
