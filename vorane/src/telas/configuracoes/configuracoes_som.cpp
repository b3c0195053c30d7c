// The sound section of the settings screen. It owns no sound logic: each control reads its value
// from its owner (sound service, system voice, app state, controls settings) and hands every
// change to the same owner at once, so the player hears it while moving the control.
#include "src/telas/configuracoes/configuracoes.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/som.hpp"
#include "src/servicos/tarefas.hpp"
#include "src/servicos/voz_sistema.hpp"

namespace {

using tarefas::semEsperar;

// Shared by the sliders of this section, so they all have the same width.
constexpr int larguraDeslizante = 180;

}  // namespace

// Builds the rows from the values held by their owners at this moment. Callbacks write to the
// owner and call _reconstruir so that the screen follows; none of them keeps a value in the row
// itself.
QWidget* TelaConfiguracoes::_secaoSom(const Textos& tx) {
  // Becomes null when the screen is destroyed. The callbacks and coroutines below can run after
  // that, so each one tests it before touching the screen.
  const QPointer<TelaConfiguracoes> vivo(this);
  std::vector<QWidget*> linhas;
  // Returns the widget it was given, so a row can be named inside the push_back call.
  const auto nomeado = [](QWidget* w, const char* nome) {
    w->setObjectName(QString::fromLatin1(nome));
    return w;
  };

  // 1. Global mute (also stops the system voice).
  linhas.push_back(nomeado(_chave(tx.t(QStringLiteral("audio_mudo")), Som::mudo(), [vivo](bool v) {
                             if (!vivo) return;
                             vivo->_reconstruir();
                             semEsperar(Som::definirMudo(v));
                           }, {.icone = Gx::mudo}), "cfg-mudo"));
  // 2. Sound effects.
  linhas.push_back(nomeado(_chave(tx.t(QStringLiteral("som")), jogo.som, [vivo](bool v) {
                             if (!vivo) return;
                             // The preference is changed before the rebuild, because the rebuilt
                             // switch takes its position from jogo.som.
                             vivo->jogo.trocarPrefs({.som = v});
                             vivo->_reconstruir();
                           }, {.icone = Gx::som}), "cfg-som"));
  // 3. System voice.
  linhas.push_back(nomeado(_chave(tx.t(QStringLiteral("voz_sistema")), VozSistema::habilitada(), [vivo](bool v) {
                             // The screen pointer and the value are passed as parameters, not
                             // captured: a coroutine copies its parameters into its frame, while
                             // captures would die with this temporary lambda at the first
                             // suspension.
                             semEsperar([](QPointer<TelaConfiguracoes> t, bool valor) -> QCoro::Task<> {
                               // Runs even if the screen is already gone, since the setting
                               // belongs to the voice service. The rebuild waits for it to finish,
                               // so the switch is redrawn from the settled state.
                               co_await VozSistema::definirHabilitada(valor);
                               if (t) t->_reconstruir();
                             }(vivo, v));
                           }, {.icone = Gx::info, .sub = tx.t(QStringLiteral("voz_sistema_explica"))}), "cfg-voz"));
  // 4. Voice volume: applied while moving, stored at the end of the drag.
  linhas.push_back(_linha(tx.t(QStringLiteral("volume_voz")),
                          {.direita = _deslizante(QStringLiteral("cfg-volume-voz"), VozSistema::volume(), 0, std::nullopt, larguraDeslizante,
                                                  [vivo](double v) {
                                                    // Outside the vivo test because the service does not
                                                    // depend on the screen; just the redraw does.
                                                    VozSistema::ajustarVolume(v);
                                                    if (vivo) vivo->_reconstruir();
                                                  },
                                                  [](double) { semEsperar(VozSistema::salvarVolume()); })}));
  // 5. Ambience volume.
  linhas.push_back(_linha(tx.t(QStringLiteral("volume_ambiente")),
                          {.direita = _deslizante(QStringLiteral("cfg-volume-ambiente"), Som::volumeAmbiente, 0, std::nullopt, larguraDeslizante,
                                                  [vivo](double v) {
                                                    // Limited to 0 to 1, so 1.2 is kept as 1.0. The
                                                    // assignment comes before atualizarMusica, which is
                                                    // given no value and so cannot learn the new volume
                                                    // from its call.
                                                    Som::volumeAmbiente = std::clamp(v, 0.0, 1.0);
                                                    if (vivo) vivo->_reconstruir();
                                                    semEsperar(Som::atualizarMusica());
                                                  },
                                                  [](double v) {
                                                    // The end of the drag sets the final value once more
                                                    // before saving, as salvarVolumeAmbiente takes no
                                                    // argument either.
                                                    Som::volumeAmbiente = std::clamp(v, 0.0, 1.0);
                                                    semEsperar(Som::salvarVolumeAmbiente());
                                                  })}));
  // 6. Music.
  linhas.push_back(nomeado(_chave(tx.t(QStringLiteral("musica")), jogo.musica, [vivo](bool v) {
                             if (!vivo) return;
                             // Order matters: first the preference, then the music update, and the
                             // rebuild once that update has finished. The coroutine gets the
                             // pointer as a parameter for the same reason as the system voice
                             // switch.
                             vivo->jogo.trocarPrefs({.musica = v});
                             semEsperar([](QPointer<TelaConfiguracoes> t) -> QCoro::Task<> {
                               co_await Som::atualizarMusica();
                               if (t) t->_reconstruir();
                             }(vivo));
                           }, {.icone = Gx::musica}), "cfg-musica"));
  // 7. Effects volume, once the controls settings are loaded.
  if (_controles) {
    linhas.push_back(_linha(tx.t(QStringLiteral("cp_vol_efeitos")),
                            {.direita = _deslizante(QStringLiteral("cfg-volume-efeitos"), _controles->vf, 0, std::nullopt, larguraDeslizante,
                                                    [vivo](double v) {
                                                      // The settings are tested again at the time of the
                                                      // call, not just when the row is built, because the
                                                      // callback reads them through the screen.
                                                      if (!vivo || !vivo->_controles) return;
                                                      // The limited value is stored first and then handed
                                                      // to the sound service, so both hold the same
                                                      // number: a movement to 1.3 gives 1.0 in each.
                                                      vivo->_controles->vf = std::clamp(v, 0.0, 1.0);
                                                      Som::volumeEfeitos(vivo->_controles->vf);
                                                      vivo->_reconstruir();
                                                    },
                                                    [vivo](double v) {
                                                      if (!vivo || !vivo->_controles) return;
                                                      vivo->_controles->vf = std::clamp(v, 0.0, 1.0);
                                                      // Saving is left to the end of the drag, so moving
                                                      // the slider does not write the preferences at every
                                                      // step.
                                                      vivo->_controles->salvar(vivo->jogo.preferencias());
                                                    })}));
    // Names the row just added; the slider inside it has its own name, cfg-volume-efeitos.
    linhas.back()->setObjectName(QStringLiteral("cfg-linha-efeitos"));
  }
  // 8. Music volume: written at every movement.
  linhas.push_back(_linha(tx.t(QStringLiteral("volume_musica")),
                          {.direita = _deslizante(QStringLiteral("cfg-volume-musica"), jogo.volume, 0, std::nullopt, larguraDeslizante,
                                                  [vivo](double v) {
                                                    if (!vivo) return;
                                                    // The music gets the new volume first, then the
                                                    // preference, then the screen. As the preference is
                                                    // written here at every movement, the callback for
                                                    // the end of the drag is empty.
                                                    semEsperar(Som::volume(v));
                                                    vivo->jogo.trocarPrefs({.volume = v});
                                                    vivo->_reconstruir();
                                                  },
                                                  {})}));
  return _lista(linhas);
}
