// The lines of a scripted scene between heroes (the chronicles and the other story scenes): who
// speaks, in which expression and on which side, the text in three languages and the answers a
// line may offer. The dialogue scene (telas/colecao/dialogo.hpp) plays them.
#pragma once

#include <QString>

#include <vector>

// A built-in story text in three languages (UTF-8 literals).
struct Tri {
  const char* pt = "";
  const char* en = "";
  const char* ja = "";
  // "ja" and "en" pick their text; every other code gives Portuguese.
  QString em(const QString& lingua) const;
};

struct Escolha;

// One line of a scene.
struct Fala {
  QString falante;          // hero id, "narrador" or "voce" (the player's answers in the log)
  Tri texto;
  int expressao = 0;        // medallion cell; 2 and 3 also shake the portrait
  bool direita = false;     // the speaker stands on the right
  bool narrador = false;    // no portrait, medallion or name; italic, paler text
  std::vector<Escolha> escolhas;
};

// One answer the player can pick: its text and the reply played right after the question.
struct Escolha {
  Tri texto;
  Fala resposta;
};
