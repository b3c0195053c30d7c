/*
 * Brings two topic subscriptions in line with the account's settings and recognises taps that lead
 * to the player's reports. Subscribing and cancelling go through _assinar and _cancelar, which
 * throw when no service is registered; the public methods that use them swallow the exception.
 */
#include "src/servicos/push.hpp"

#include "src/api.hpp"

#include <stdexcept>

namespace {

// Not the opposite of verdadeiro: a missing or non-boolean entry answers false in both.
bool falso(const Json& m, const char* chave) {
  if (!m.is_object()) return false;
  const auto it = m.find(chave);
  return it != m.end() && it->is_boolean() && !it->get<bool>();
}

bool verdadeiro(const Json& m, const char* chave) {
  if (!m.is_object()) return false;
  const auto it = m.find(chave);
  return it != m.end() && it->is_boolean() && it->get<bool>();
}

// The reference points into `m` or to the shared empty object, so `m` must outlive its use.
const Json& objeto(const Json& m, const char* chave) {
  static const Json vazio = Json::object();
  if (!m.is_object()) return vazio;
  const auto it = m.find(chave);
  return it != m.end() && it->is_object() ? *it : vazio;
}

bool textoIgual(const Json& m, const char* chave, const char* valor) {
  const auto it = m.find(chave);
  return it != m.end() && it->is_string() && it->get_ref<const std::string&>() == valor;
}

}  // namespace

FluxosPush& Push::fluxos() {
  static FluxosPush fluxos;
  return fluxos;
}

QCoro::Task<> Push::iniciar() { co_return; }

QCoro::Task<> Push::ligar(Api&, bool) { co_return; }

QCoro::Task<> Push::sincronizarPreferencias(Api& api) {
  try {
    const Json conta = co_await api.get(QStringLiteral("/conta"));
    const Json& prefs = objeto(conta, "prefs");
    // Notices stay on unless something turns them off: an empty account object subscribes, while
    // "notificacoes" set to false in "prefs" cancels.
    const bool querAvisos = !falso(prefs, "notificacoes") && !verdadeiro(conta, "pushMenorDesligado") &&
                            !falso(objeto(prefs, "push_categorias"), "novidades");
    // Without a service this first request throws, and the rest is skipped.
    co_await _cancelar(QString::fromLatin1(topicoPlay));
    if (querAvisos)
      co_await _assinar(QString::fromLatin1(topicoSite));
    else
      co_await _cancelar(QString::fromLatin1(topicoSite));
  } catch (...) {
    // Notices are a courtesy: no failure reaches the settings screen.
  }
}

QCoro::Task<> Push::desligarTopico() {
  try {
    co_await _cancelar(QString::fromLatin1(topicoSite));
    co_await _cancelar(QString::fromLatin1(topicoPlay));
  } catch (...) {
  }
}

bool Push::destinoRelatos(const Json& toque) {
  if (!toque.is_object() || !textoIgual(toque, "link", "relatos")) return false;
  const auto produto = toque.find("produto");
  // A "produto" that is present but not the text "vorane" rejects the tap, even when it is not a
  // string.
  return produto == toque.end() || textoIgual(toque, "produto", "vorane");
}

QCoro::Task<> Push::_assinar(QString topico) {
  if (!servico) throw std::runtime_error("sem serviço de mensagens push");
  co_await servico->assinar(std::move(topico));
}

QCoro::Task<> Push::_cancelar(QString topico) {
  if (!servico) throw std::runtime_error("sem serviço de mensagens push");
  co_await servico->cancelar(std::move(topico));
}
