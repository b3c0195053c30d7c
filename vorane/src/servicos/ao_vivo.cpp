#include "src/servicos/ao_vivo.hpp"

#include <QPointer>

#include <cmath>

namespace {

using namespace std::chrono_literals;

const QString caminhoEspera = QStringLiteral("/aovivo/espera");

// Ids and cursors are whole numbers the server counts up; a value that is not a finite number
// within the exactly representable range counts as absent.
constexpr double maxInteiroExato = 9007199254740992.0;  // 2^53

std::optional<qint64> inteiroExato(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(maxInteiroExato)) return std::nullopt;
      return static_cast<qint64>(u);
    }
    const auto i = v.get<std::int64_t>();
    if (i > static_cast<std::int64_t>(maxInteiroExato) || i < -static_cast<std::int64_t>(maxInteiroExato))
      return std::nullopt;
    return i;
  }
  const double d = std::trunc(v.get<double>());
  if (!std::isfinite(d) || std::fabs(d) > maxInteiroExato) return std::nullopt;
  return static_cast<qint64>(d);
}

QString valorComoTexto(const Json& v) {
  return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
}

// The poll's body. (Built outside the coroutine: g++ 12 mishandles list-initialised JSON
// temporaries inside one.)
Json corpoConsulta(const std::optional<qint64>& cursor, bool segurar) {
  Json corpo = Json::object();
  corpo["desde"] = cursor ? Json(*cursor) : Json();
  corpo["hold"] = segurar;
  return corpo;
}

}  // namespace

// AoVivoEvento

AoVivoEvento AoVivoEvento::fromJson(const Json& o) {
  AoVivoEvento e;
  if (!o.is_object()) return e;
  if (const auto id = o.find("id"); id != o.end()) e.id = inteiroExato(*id).value_or(0);
  if (const auto tipo = o.find("tipo"); tipo != o.end() && !tipo->is_null()) e.tipo = valorComoTexto(*tipo);
  if (const auto dados = o.find("dados"); dados != o.end() && dados->is_object()) e.dados = *dados;
  return e;
}

QString AoVivoEvento::texto(const QString& lingua) const {
  const auto i18n = dados.find("i18n");
  if (i18n != dados.end() && i18n->is_object()) {
    const Json* entrada = nullptr;
    for (const QString& l : {lingua, QStringLiteral("en"), QStringLiteral("pt")}) {
      const auto it = i18n->find(l.toStdString());
      if (it != i18n->end() && !it->is_null()) {
        entrada = &*it;
        break;
      }
    }
    if (entrada && entrada->is_object()) {
      const auto titulo = entrada->find("titulo");
      if (titulo != entrada->end() && !titulo->is_null()) return valorComoTexto(*titulo);
    }
  }
  const auto titulo = dados.find("titulo");
  if (titulo != dados.end() && !titulo->is_null()) return valorComoTexto(*titulo);
  return {};
}

// AoVivo

AoVivo::AoVivo(Transporte transporte_, LerToken lerToken_, AoEventos aoEventos_, AoSessaoPerdida aoSessaoPerdida_,
               Preferencias& preferencias, const Relogio& relogio, QObject* pai)
    : QObject(pai),
      transporte(std::move(transporte_)),
      lerToken(std::move(lerToken_)),
      aoEventos(std::move(aoEventos_)),
      aoSessaoPerdida(std::move(aoSessaoPerdida_)),
      _preferencias(preferencias),
      _relogio(relogio) {}

AoVivo::~AoVivo() {
  // A loop still waiting for its poll ends when it resumes.
  ++geracao;
}

void AoVivo::iniciar(const QString& jogador) {
  if (ativo && jogadorId == jogador) return;
  parar();
  jogadorId = jogador;
  cursor.reset();
  try {
    cursor = _preferencias.inteiro(prefixoCursor + jogador);
  } catch (...) {
    cursor.reset();
  }
  ativo = true;
  _ciclo = connect(&CicloDeVida::instancia(), &CicloDeVida::mudou, this, &AoVivo::didChangeAppLifecycleState);
  // The lifecycle may have changed while nothing was listening (signed out in the background).
  primeiroPlano = CicloDeVida::instancia().primeiroPlano();
  _comecar();
}

void AoVivo::parar() {
  if (ativo) disconnect(_ciclo);
  ativo = false;
  ++geracao;
  _vistos.clear();
  _ordemVistos.clear();
  _definirEstado(AoVivoEstado::desligado);
}

void AoVivo::didChangeAppLifecycleState(EstadoCiclo estado) {
  const bool frente = estado == EstadoCiclo::retomado;
  if (frente == primeiroPlano) return;
  primeiroPlano = frente;
  ++geracao;
  if (frente && ativo) _comecar();
}

void AoVivo::_comecar() {
  // The task is not kept: the coroutine runs on its own and frees itself when it ends.
  [[maybe_unused]] auto laco = _laco();
}

void AoVivo::_definirEstado(AoVivoEstado estado) {
  if (estado == _estado) return;
  _estado = estado;
  emit mudou();
}

void AoVivo::_salvarCursor(qint64 valor) {
  cursor = valor;
  if (!jogadorId) return;
  try {
    _preferencias.gravarInteiro(prefixoCursor + *jogadorId, valor);
  } catch (...) {
    // The cursor is kept for this run; the next start may see some events again.
  }
}

std::vector<AoVivoEvento> AoVivo::_novos(const Json& eventos) {
  std::vector<AoVivoEvento> novos;
  if (!eventos.is_array()) return novos;
  for (const Json& item : eventos) {
    if (!item.is_object()) continue;
    AoVivoEvento e = AoVivoEvento::fromJson(item);
    if (e.id < 1 || !_vistos.insert(e.id).second) continue;
    _ordemVistos.push_back(e.id);
    novos.push_back(std::move(e));
  }
  return novos;
}

void AoVivo::_aparar() {
  while (_ordemVistos.size() > maxVistos) {
    _vistos.erase(_ordemVistos.front());
    _ordemVistos.pop_front();
  }
}

QCoro::Task<> AoVivo::_laco() {
  const QPointer<AoVivo> vivo(this);
  // Copies kept in the coroutine: they outlive the object if it goes while a call is out (the
  // clock outlives it anyway).
  const Relogio& relogio = _relogio;
  const Transporte enviar = transporte;
  const AoEventos entregar = aoEventos;
  const int g = ++geracao;
  int falhas = 0;
  bool curto = false;
  for (;;) {
    if (!vivo || !ativo || !primeiroPlano || geracao != g) co_return;

    const std::optional<QString> token = lerToken ? lerToken() : std::nullopt;
    if (!token || token->isEmpty()) {
      co_await relogio.esperar(esperaSemToken, vivo.data());
      continue;
    }

    const qint64 inicio = relogio.agoraMs();
    const Json corpo = corpoConsulta(cursor, !curto);
    const Prazo prazo = curto ? prazoCurto : prazoSegurado;
    AoVivoHttpResult r;
    bool falhou = !enviar;
    if (enviar) {
      try {
        r = co_await enviar(caminhoEspera, corpo, token, prazo);
      } catch (...) {
        falhou = true;
      }
    }
    if (!vivo || geracao != g) co_return;

    if (!falhou) {
      if (r.status == 401) {
        // The session is gone: stop first, then tell the owner once.
        parar();
        if (aoSessaoPerdida) aoSessaoPerdida();
        co_return;
      }
      if (r.status == 404) {
        // No live-events service here: try again later, counting neither way.
        co_await relogio.esperar(esperaSemServico, vivo.data());
        continue;
      }
      falhou = r.status != 200;
    }

    std::vector<AoVivoEvento> novos;
    if (!falhou) {
      try {
        falhas = 0;
        curto = false;
        _definirEstado(AoVivoEstado::conectado);
        std::optional<qint64> novoCursor;
        if (const auto c = r.corpo.find("cursor"); c != r.corpo.end()) novoCursor = inteiroExato(*c);
        if (const auto lista = r.corpo.find("eventos"); lista != r.corpo.end()) novos = _novos(*lista);
        _aparar();
        if (novoCursor) _salvarCursor(*novoCursor);
      } catch (...) {
        falhou = true;
      }
      // (A listener of the state may have dropped the client.)
      if (!vivo || geracao != g) co_return;
    }

    if (!falhou) {
      if (!novos.empty()) {
        // The next poll follows at once, after the handler has seen this poll's events.
        if (entregar) {
          try {
            co_await entregar(std::move(novos));
          } catch (...) {
            // A failing handler does not stop the loop.
          }
        }
      } else {
        // Nothing came: never poll more than once a second.
        const qint64 decorrido = relogio.agoraMs() - inicio;
        if (decorrido < cicloMinimo.count()) {
          const std::chrono::milliseconds resto(cicloMinimo.count() - decorrido);
          co_await relogio.esperar(resto, vivo.data());
        }
      }
      continue;
    }

    // A failed poll: 2 s, then 4 s; from the third failure in a row on, 30 s and short polls.
    ++falhas;
    if (falhas < falhasAteConsultaCurta) {
      const std::chrono::milliseconds espera = falhas == 1 ? 2s : 4s;
      co_await relogio.esperar(espera, vivo.data());
    } else {
      _definirEstado(AoVivoEstado::consultaCurta);
      if (!vivo || geracao != g) co_return;
      co_await relogio.esperar(esperaConsultaCurta, vivo.data());
      curto = true;
    }
  }
}
