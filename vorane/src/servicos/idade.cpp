/*
 * Asks the platform channel for the player's age range and reports it to the account on the
 * server, swallowing every failure so that the caller never sees one.
 */
#include "src/servicos/idade.hpp"

#include "src/api.hpp"
#include "src/servicos/canais_plataforma.hpp"

namespace {

// Doubles as the default for a missing, empty or non-text answer.
const QString desconhecida = QStringLiteral("desconhecida");

Json corpoFaixa(const QString& faixa) {
  return Json{{"fonte", "play_age_signals"}, {"faixa", faixa.toStdString()}};
}

}  // namespace

QCoro::Task<> Idade::conferir(Api& api) {
  try {
    const QString nomeCanal = QString::fromLatin1(canal);
    const QString metodo = QStringLiteral("faixa");
    const Json resposta = co_await CanaisPlataforma::chamar(nomeCanal, metodo);
    QString faixa = desconhecida;
    if (resposta.is_object()) {
      const auto it = resposta.find("faixa");
      if (it != resposta.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
        faixa = QString::fromStdString(it->get<std::string>());
    }
    // An unknown range is not sent, so the server gets no request that carries no information.
    if (faixa == desconhecida) co_return;
    const Json corpo = corpoFaixa(faixa);
    co_await api.post(QStringLiteral("/conta/faixa-etaria"), corpo);
  } catch (...) {
    // No handler (the desktop), or the server refused: nothing more to do.
  }
}
