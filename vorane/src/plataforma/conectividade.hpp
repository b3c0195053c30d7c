// Network connectivity: the kinds of connection the device has now.
#pragma once

#include <qcoro/qcorotask.h>

#include <vector>

namespace plataforma {

enum class TipoConexao { wifi, ethernet, movel, vpn, bluetooth, outra, nenhuma };

class Conectividade {
public:
  static constexpr const char* nomePlugin = "conectividade";
  virtual ~Conectividade() = default;

  // The current connection kinds, never empty: `{nenhuma}` without any connection. May fail
  // with `ErroPlataforma`.
  virtual QCoro::Task<std::vector<TipoConexao>> verificar() = 0;
};

}  // namespace plataforma
