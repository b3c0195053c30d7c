/*
 * Keeps one published record of the device's state and feeds it from three directions. Starting
 * hooks up the lifecycle and memory-pressure observers and the channel handler, then asks the
 * native side for a first reading. Answers and pushes both pass through the same tolerant parser
 * and replace the whole record, while a pressure notice only raises the low-memory flag on a copy.
 * Returning to the foreground asks again. The started flag gates publishing from the channel.
 */
#include "src/servicos/desempenho_aparelho.hpp"

#include "src/plataforma/erro.hpp"
#include "src/servicos/canais_plataforma.hpp"
#include "src/servicos/ciclo_de_vida.hpp"

#include <QDebug>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>

namespace {

// The position of a name is its NivelTermico value, so this order must match the enum: "severo" at
// index 2 becomes NivelTermico::severo.
constexpr std::array<std::string_view, 4> nomesTermicos = {"normal", "moderado", "severo", "critico"};

const Json* entradaDoAparelho(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nullptr : &*it;
}

bool verdadeiroDoAparelho(const Json& mapa, const char* chave) {
  const Json* v = entradaDoAparelho(mapa, chave);
  return v && v->is_boolean() && v->get<bool>();
}

// A finite JSON number; anything else (NaN and infinities included) is absent.
std::optional<double> numero(const Json& mapa, const char* chave) {
  const Json* v = entradaDoAparelho(mapa, chave);
  if (!v || !v->is_number()) return std::nullopt;
  const double d = v->get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

int inteiroLimitado(const Json& mapa, const char* chave, double maximo) {
  const auto d = numero(mapa, chave);
  if (!d) return 0;
  // Clamping comes before the cast because converting a double outside the range of int is
  // undefined. With a maximum of 1048576, 8192.7 gives 8192, -5 gives 0 and 1e12 gives 1048576.
  return static_cast<int>(std::trunc(std::clamp(*d, 0.0, maximo)));
}

// The one lifecycle and memory-pressure observer of the process.
class CicloDesempenho final : public QObject {
public:
  CicloDesempenho() {
    // Passing this as the context object ends the connection when the observer is destroyed.
    connect(&CicloDeVida::instancia(), &CicloDeVida::mudou, this,
            [](EstadoCiclo e) { DesempenhoAparelho::primeiroPlano(e == EstadoCiclo::retomado); });
  }
};

std::unique_ptr<CicloDesempenho>& ciclo() {
  static std::unique_ptr<CicloDesempenho> c;
  return c;
}

QMetaObject::Connection& ligacaoPressao() {
  static QMetaObject::Connection c;
  return c;
}

// `atualizar` started on its own from a lifecycle change; a failure is only logged.
QCoro::Task<> atualizarSozinho() {
  try {
    co_await DesempenhoAparelho::atualizar();
  } catch (const std::exception& e) {
    qDebug() << "desempenho: atualização falhou:" << e.what();
  }
}

}  // namespace

EstadoDesempenho EstadoDesempenho::de(const Json& mapa) {
  EstadoDesempenho e;
  if (const Json* t = entradaDoAparelho(mapa, "nivelTermico"); t && t->is_string()) {
    const std::string& nome = t->get_ref<const std::string&>();
    // A name that matches none leaves the level at normal.
    for (std::size_t i = 0; i < nomesTermicos.size(); ++i)
      if (nomesTermicos[i] == nome) e.nivelTermico = static_cast<NivelTermico>(i);
  }
  e.economiaBateria = verdadeiroDoAparelho(mapa, "economiaBateria");
  e.disponivel = verdadeiroDoAparelho(mapa, "disponivel");
  e.termicoDisponivel = verdadeiroDoAparelho(mapa, "termicoDisponivel");
  e.poucaMemoria = verdadeiroDoAparelho(mapa, "poucaMemoria");
  e.memoriaMb = inteiroLimitado(mapa, "memoriaMb", 1048576);
  e.nucleos = inteiroLimitado(mapa, "nucleos", 1024);
  e.frequenciaTela = std::clamp(numero(mapa, "frequenciaTela").value_or(60.0), 30.0, 240.0);
  if (const Json* h = entradaDoAparelho(mapa, "hardware"); h && h->is_string()) e.hardware = QString::fromStdString(h->get<std::string>());
  e.temperaturaBateriaC = numero(mapa, "temperaturaBateriaC");
  return e;
}

EstadoDesempenho EstadoDesempenho::comPressaoDeMemoria() const {
  EstadoDesempenho e = *this;
  e.poucaMemoria = true;
  return e;
}

PressaoMemoria& PressaoMemoria::instancia() {
  static PressaoMemoria p;
  return p;
}

Notificador<EstadoDesempenho>& DesempenhoAparelho::estado() {
  static Notificador<EstadoDesempenho> e;
  return e;
}

QCoro::Task<> DesempenhoAparelho::iniciar() {
  if (_iniciado) co_return;
  // Set before the first suspension, so a second call made while the request is pending returns at
  // once and does not connect the observers twice.
  _iniciado = true;
  ciclo() = std::make_unique<CicloDesempenho>();
  ligacaoPressao() = QObject::connect(&PressaoMemoria::instancia(), &PressaoMemoria::aviso, ciclo().get(),
                                      [] { _pressaoDeMemoria(); });
  CanaisPlataforma::ouvirNoApp(QString::fromLatin1(canal), [](QString metodo, Json argumentos) -> QCoro::Task<Json> {
    if (_iniciado && metodo == QStringLiteral("estado") && argumentos.is_object())
      estado().definir(EstadoDesempenho::de(argumentos));
    co_return Json();
  });
  QCoro::Task<> pedido = atualizar();
  co_await std::move(pedido);
}

QCoro::Task<> DesempenhoAparelho::atualizar() {
  Json resposta;
  const QString nomeCanal = QString::fromLatin1(canal);
  const QString metodo = QStringLiteral("estado");
  try {
    resposta = co_await CanaisPlataforma::chamar(nomeCanal, metodo);
  } catch (const CanalIndisponivel&) {
    co_return;  // the desktop host: not available
  } catch (const plataforma::ErroPlataforma&) {
    co_return;
  }
  if (resposta.is_null()) co_return;
  if (!resposta.is_object()) throw std::runtime_error("desempenho: a resposta de \"estado\" não é um mapa");
  // Checked again after the wait, because a reset may have happened while the call was pending.
  if (_iniciado) estado().definir(EstadoDesempenho::de(resposta));
}

void DesempenhoAparelho::primeiroPlano(bool emPrimeiroPlano) {
  if (!emPrimeiroPlano || !_iniciado) return;
  const EstadoDesempenho& atual = estado().valor();
  // The flag came from the system notice, not from the native side: it lasts until now.
  if (atual.poucaMemoria && !atual.disponivel) estado().definir(EstadoDesempenho{});
  // Dropping the task does not cancel it; the coroutine runs on by itself and catches its own
  // exceptions, as nobody awaits it.
  [[maybe_unused]] auto solta = atualizarSozinho();
}

void DesempenhoAparelho::_pressaoDeMemoria() {
  // Repeated notices publish nothing new while the flag is already up.
  if (!estado().valor().poucaMemoria) estado().definir(estado().valor().comPressaoDeMemoria());
}

void DesempenhoAparelho::redefinirParaTestes() {
  _iniciado = false;
  QObject::disconnect(ligacaoPressao());
  // Destroying the observer also ends its lifecycle connection, so a later start begins with a
  // single one.
  ciclo().reset();
  CanaisPlataforma::ouvirNoApp(QString::fromLatin1(canal), {});
  estado().definir(EstadoDesempenho{});
}
