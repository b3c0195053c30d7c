// Share: hands a text, and optionally files, to the system's share facility.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace plataforma {

struct ArquivoCompartilhado {
  QByteArray bytes;
  QString nome;  // "vorane-partida.png"
};

class Compartilhar {
public:
  static constexpr const char* nomePlugin = "compartilhar";
  virtual ~Compartilhar() = default;

  // Shares `texto` with `arquivos`; `origem` (window coordinates) anchors the share sheet
  // where the system has one. Fails with `ErroPlataforma` "compartilhar_indisponivel" when
  // the system cannot share (callers then copy the text to the clipboard).
  virtual QCoro::Task<> compartilhar(QString texto, std::optional<QRect> origem,
                                     std::vector<ArquivoCompartilhado> arquivos) = 0;
};

}  // namespace plataforma
