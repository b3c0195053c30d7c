/*
 * Fills the registry with one shared instance for each platform interface, filed under the
 * interface type in angle brackets, so that a caller asks for the interface and need not know the
 * class behind it.
 */
#include "plugins/registrar_todos.hpp"

#include "plugins/arquivos_qt.hpp"
#include "plugins/audio_sdl.hpp"
#include "plugins/cofre_chaveiro.hpp"
#include "plugins/compartilhar_desktop.hpp"
#include "plugins/conectividade_qt.hpp"
#include "plugins/controle_sdl.hpp"
#include "plugins/janela_qt.hpp"
#include "plugins/nucleo_local.hpp"
#include "plugins/tela_qt.hpp"
#include "plugins/url_qt.hpp"
#include "src/plataforma/registro.hpp"

void registrarTodosPlugins(plataforma::Registro& r, QWidget* janela) {
  r.registrar<plataforma::Audio>(std::make_shared<AudioSdl>());
  r.registrar<plataforma::Conectividade>(std::make_shared<ConectividadeQt>());
  r.registrar<plataforma::Arquivos>(std::make_shared<ArquivosQt>(janela));
  r.registrar<plataforma::Nucleo>(std::make_shared<NucleoLocal>());
  r.registrar<Cofre>(std::make_shared<CofreChaveiro>());
  r.registrar<plataforma::Controle>(std::make_shared<ControleSdl>());
  r.registrar<plataforma::Tela>(std::make_shared<TelaQt>());
  r.registrar<plataforma::Compartilhar>(std::make_shared<CompartilharDesktop>());
  r.registrar<plataforma::LancadorUrl>(std::make_shared<LancadorUrlQt>());
  // A null window is accepted here: JanelaQt then installs no event filter, and its window
  // operations throw `sem_janela` when used.
  r.registrar<plataforma::Janela>(std::make_shared<JanelaQt>(janela));
}
