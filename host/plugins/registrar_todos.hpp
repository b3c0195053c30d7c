// Registers the ten platform plugins of the program in `registro`, in this order: audio
// playback, network connectivity, file open and image picking, the core service, secure
// storage, gamepad input, display information, share, URL launcher, window management.
// `janela` is the top-level window the dialogs and the window management belong to.
#pragma once

class QWidget;

namespace plataforma {
class Registro;
}

void registrarTodosPlugins(plataforma::Registro& registro, QWidget* janela);
