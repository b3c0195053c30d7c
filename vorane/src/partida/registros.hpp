// The small records that travel between the matchmaking queue, the screens that open matches
// and the match flows: the ready match, the training setup and the outcome of a match route.
#pragma once

#include "balanceamento.hpp"
#include "base.hpp"

#include <QString>

#include <optional>

// A match the server has prepared for this player.
struct PartidaPronta {
  QString id;        // match id (results and replay endpoints)
  QString ws;        // WebSocket address of the match server
  QString ingresso;  // the player's ticket for that match: a secret, never logged or shown
  QString modo = QStringLiteral("classica");
  QString arena = QStringLiteral("vale");

  // Reads the server's "partida" object. Texts stay texts and numbers become their decimal
  // text; "modo" and "arena" take their defaults when absent. A record without a usable "id",
  // "ws" or "ingresso" (absent, null, empty, or neither a text nor a number) cannot be opened
  // and gives none.
  static std::optional<PartidaPronta> deJson(const Json& mapa);
  // The match id of a "partida" object as `deJson` reads it ("null" when absent), so that it
  // can be compared with kept ids even when the record itself is refused.
  static QString idDe(const Json& mapa);

  bool operator==(const PartidaPronta&) const = default;
};

// A training match as the training setup (or the room's offline training) asks for it.
struct TreinoConfig {
  QString arena;
  QString objetivo = QStringLiteral("treino");  // "captura" for the capture objective
  int porTime = 1;                              // players per team, the player included
  int dificuldade = 1;                          // bot difficulty 1..3
  QString heroi;
  QString nome;                                 // "" when the profile has none
  bool bots = true;
  ::Balanceamento balanceamento;

  // The form the queue sends under "treino": the server runs every training in its lab, with
  // the core objective unless the capture one was chosen; "bots" only appears when false.
  Json paraServidor() const;
};

// What a match route gives back to the screen that opened it.
struct FimPartida {
  QString partidaId;            // "treino" for a local training match
  bool online = false;
  std::optional<bool> venceu;   // none when the client saw no end of the match
  bool treinoLocal = false;     // the opener should start a local training match instead

  bool operator==(const FimPartida&) const = default;
};
