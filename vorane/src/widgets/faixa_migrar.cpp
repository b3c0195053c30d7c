/*
 * Binds the game by reference, so `jogo` must outlive the strip.
 */
#include "src/widgets/faixa_migrar.hpp"

FaixaMigrarParaPlay::FaixaMigrarParaPlay(Jogo& jogo_, bool compacta_, QWidget* pai) : QWidget(pai), jogo(jogo_), compacta(compacta_) {}
