// File open dialog and image picking.
#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace plataforma {

// One entry of the dialog's type filter: a label and extensions without the dot ("png").
struct TiposArquivo {
  QString rotulo;
  QStringList extensoes;
};

class Arquivos {
public:
  static constexpr const char* nomePlugin = "arquivos";
  virtual ~Arquivos() = default;

  // Lets the player choose one existing file; its absolute path, or none when the dialog was
  // dismissed. An empty `tipos` accepts every file. May fail with `ErroPlataforma`.
  virtual QCoro::Task<std::optional<QString>> abrirArquivo(std::vector<TiposArquivo> tipos) = 0;

  // Lets the player choose one picture (on the desktop: a file dialog of image files); its
  // absolute path, or none. The maximum size is a wish: the desktop gives the file as it is.
  // May fail with `ErroPlataforma`.
  virtual QCoro::Task<std::optional<QString>> escolherImagem(int larguraMaxima, int alturaMaxima) = 0;
};

}  // namespace plataforma
