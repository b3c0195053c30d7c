// The store-review prompt tab: statistics of GET /admin/avaliacao-loja/resumo?dias=30 and the
// server's rules for asking (GET / PUT /admin/avaliacao-loja/config), editable with
// "avaliacao_loja_config". A field left empty is sent as null; one that holds no whole number is
// refused here and nothing is sent.
#pragma once

#include "src/telas/admin/admin_comum.hpp"
#include "ui/kit/componentes.hpp"

#include <array>
#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

class CarregaApi;
class Jogo;

namespace admin {

inline constexpr std::array<const char*, 6> chavesAvaliacao{"diasMin", "minutosMin", "espacoDias", "espacoDiasAndroid", "maxAnoIos", "maxAnoAndroid"};

// The number boxes of the statistics, as label and value (0 for every missing number).
std::vector<std::pair<QString, QString>> numerosAvaliacao(const Textos& tx, const Json& resumo);
// The body of the save, or the index of the first field that holds no whole number.
std::variant<Json, int> corpoAvaliacao(bool ligado, const std::array<QString, 6>& campos);

class AvaliacaoLoja final : public QWidget {
  Q_OBJECT

public:
  AvaliacaoLoja(Jogo& jogo, bool podeEditar, QWidget* pai = nullptr);

  CarregaApi* carregador() const { return _carregador; }
  bool ligado() const { return _ligado; }
  const std::array<QString, 6>& campos() const { return _campos; }
  bool salvando() const { return _salvando; }
  QCoro::Task<> salvar();

private:
  QWidget* construir(QWidget* contexto, const Json& dados);

  Jogo& _jogo;
  bool _podeEditar;
  bool _ligado = true;
  std::array<QString, 6> _campos;  // the six fields' texts, kept across rebuilds of the content
  bool _salvando = false;
  CarregaApi* _carregador = nullptr;
  QPointer<BotaoVorane> _salvar;
};

}  // namespace admin
