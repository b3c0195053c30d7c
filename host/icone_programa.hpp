// The program's icon: six sizes drawn at build time (ferramentas/gerar_icone.cpp) and compiled
// into the program. The window and the application use it on every platform; on Windows the
// same pictures are also the program's icon resource (vorane.rc).
#pragma once

#include <QIcon>

#include <array>
#include <cstddef>

namespace host {

struct ImagemIcone {
  int lado;
  const unsigned char* png;
  std::size_t tamanho;
};

extern const std::array<ImagemIcone, 6> imagensDoIcone;

// The icon with every size; empty only if no picture decodes.
QIcon iconeDoPrograma();

}  // namespace host
