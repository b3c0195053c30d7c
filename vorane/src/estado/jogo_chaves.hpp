// The preference keys of the app state, shared by its source files (internal to src/estado).
#pragma once

#include <QString>

namespace jogo_chaves {

inline const QString som = QStringLiteral("vq_som");
inline const QString musica = QStringLiteral("vq_musica");
inline const QString vibrar = QStringLiteral("vq_vibrar");
inline const QString volume = QStringLiteral("vq_volume");
inline const QString tutorial = QStringLiteral("vq_tutorial");
inline const QString modo = QStringLiteral("vq_modo");
inline const QString dificuldade = QStringLiteral("vq_dificuldade");
inline const QString balanceamento = QStringLiteral("vq_balanceamento_treino");

}  // namespace jogo_chaves
