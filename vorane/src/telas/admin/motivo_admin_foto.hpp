// The reason panel of the moderation, redeem-code and player-card actions: the kit's panel
// (default width, dismissible) with the header and the field "motivo_obrigatorio", limited to
// 300 characters with its counter, and the button "confirmar". Confirming closes the panel with
// the trimmed text only when it has at least 4 characters; a shorter one does nothing (no
// message, the panel stays). Dismissed: none, and the caller sends nothing.
//
//   const std::optional<QString> motivo = co_await motivoAdminFoto(this);
#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

// The field's limit in UTF-16 units.
inline constexpr int maximoMotivoAdminFoto = 300;

QCoro::Task<std::optional<QString>> motivoAdminFoto(QWidget* contexto);
