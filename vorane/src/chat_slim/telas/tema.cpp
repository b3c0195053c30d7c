#include "src/chat_slim/telas/tema.hpp"

#include <QStringList>

tema::EstiloTexto TemaChatSlim::estilo(const OpcoesEstilo& o) const {
  tema::EstiloTexto e = tema::corpoEstilo(o.tamanho, {.cor = o.cor.value_or(texto), .peso = o.peso});
  if (o.altura) e.altura = *o.altura;
  QStringList familias = e.fonte.families();
  if (!familias.isEmpty()) familias.removeFirst();
  familias.prepend(familia);
  e.fonte.setFamilies(familias);
  return e;
}
