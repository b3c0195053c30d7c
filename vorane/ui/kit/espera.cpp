/*
 * The flag goes up before the signal, so a slot that calls concluir again returns at once.
 */
#include "ui/kit/espera.hpp"

void EsperaKit::concluir() {
  if (_feito) return;
  _feito = true;
  emit pronta();
}
