// The attachment chooser of the reports assistant: a sheet of choices (on the desktop only
// "arquivo"), the platform file chooser, then the bounded read and check of a clip or the
// clean-up of a picture. The session guard is checked after every step, so an attachment chosen
// while the player signed out is dropped.
#pragma once

#include "tavrel/modelos.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

class TavrelMidia {
public:
  static constexpr qint64 limiteFoto = 8 * 1024 * 1024;

  // One picture or video, or none when the player cancelled or the guard turned invalid. Fails
  // with `TavrelFalha` or `ErroFormatoTavrel` "anexo_invalido" / "video_invalido".
  static QCoro::Task<std::optional<TavrelAnexo>> escolher(QWidget* contexto, QString lingua, TavrelSessao& sessao);

  // The sheet of choices: the key of the row chosen, or none when dismissed.
  static QCoro::Task<std::optional<QString>> folhaDeEscolha(QWidget* contexto, QString lingua);
};
