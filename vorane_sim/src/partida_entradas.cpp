// Command intake: the players' commands arrive with `entrada` between steps; movement takes
// effect at once and every other command waits for the start of the next step.
//
// Commands come from outside (the player, the server's replays), so every value is checked
// before use. A body that is not a JSON object is dropped whole. A number field that holds
// something other than a finite number, or a number outside the field's range, counts as absent.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "partida.hpp"

namespace {

// Largest coordinate accepted from a command; farther points count as absent.
constexpr double kLimiteCoordenada = 1e9;
// Sequence numbers are kept within the integers a JSON real can carry exactly.
constexpr double kLimiteSequencia = 9007199254740992.0;  // 2^53

const Json* campo(const Json& comando, const char* chave) {
  const auto it = comando.find(chave);
  return it == comando.end() ? nullptr : &*it;
}

// A finite number, or absent.
std::optional<double> numero(const Json& comando, const char* chave) {
  const Json* v = campo(comando, chave);
  if (!v || !v->is_number()) return std::nullopt;
  const double d = v->get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

// A coordinate: a number within the accepted range, or absent.
std::optional<double> coordenada(const Json& comando, const char* chave) {
  const auto d = numero(comando, chave);
  if (!d || std::abs(*d) > kLimiteCoordenada) return std::nullopt;
  return d;
}

// A number truncated toward zero to an integer within [minimo, maximo], or absent.
std::optional<int64_t> inteiro(const Json& comando, const char* chave, double minimo, double maximo) {
  const auto d = numero(comando, chave);
  if (!d) return std::nullopt;
  const double t = std::trunc(*d);
  if (t < minimo || t > maximo) return std::nullopt;
  return static_cast<int64_t>(t);
}

std::optional<int> inteiro32(const Json& comando, const char* chave) {
  const auto v = inteiro(comando, chave, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (!v) return std::nullopt;
  return static_cast<int>(*v);
}

// A text field: a text as it comes, anything else in its JSON text form ("null" when missing).
// Invalid UTF-8 inside a value is replaced rather than thrown on.
std::string texto(const Json& comando, const char* chave) {
  const Json* v = campo(comando, chave);
  if (!v) return "null";
  if (v->is_string()) return v->get<std::string>();
  return v->dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A flag counts only when it is the boolean true.
bool flag(const Json& comando, const char* chave) {
  const Json* v = campo(comando, chave);
  return v && v->is_boolean() && v->get<bool>();
}

bool tipoDeSinal(const std::string& tipo) {
  return tipo == "atacar" || tipo == "recuar" || tipo == "reunir" || tipo == "perigo" || tipo == "ok";
}

}  // namespace

void Partida::entrada(int slot, const Json& comando) {
  Heroi* h = heroiDoSlot(slot);
  if (!h || !comando.is_object()) return;

  if (const auto q = inteiro(comando, "q", -kLimiteSequencia, kLimiteSequencia); q && *q > h->ultimaSeq)
    h->ultimaSeq = *q;

  const Json* t = campo(comando, "t");
  if (t && t->is_string() && t->get_ref<const std::string&>() == "in") {
    double mx = std::clamp(numero(comando, "mx").value_or(0), -1.0, 1.0);
    double my = std::clamp(numero(comando, "my").value_or(0), -1.0, 1.0);
    const double comprimento = std::sqrt(mx * mx + my * my);
    if (comprimento > 1) {
      mx /= comprimento;
      my /= comprimento;
    }
    h->movX = mx;
    h->movY = my;
    return;
  }
  filaEntradas.push_back({slot, comando});
}

ComandoLido ComandoLido::ler(const Json& c) {
  ComandoLido r;
  r.t = texto(c, "t");
  r.k = texto(c, "k");
  r.item = texto(c, "item");
  r.tipo = texto(c, "tipo");
  r.ax = coordenada(c, "ax");
  r.ay = coordenada(c, "ay");
  r.alvo = inteiro32(c, "alvo");
  r.x = coordenada(c, "x");
  r.y = coordenada(c, "y");
  r.slot = inteiro32(c, "slot").value_or(-1);
  r.on = flag(c, "on");
  r.voto = flag(c, "voto");
  return r;
}

void Partida::_processarEntradas() {
  // Handlers never call `entrada`, but taking the queue first keeps the loop independent of it.
  std::vector<EntradaPendente> fila;
  fila.swap(filaEntradas);

  for (const EntradaPendente& e : fila) {
    Heroi* h = heroiDoSlot(e.slot);
    if (!h) continue;
    const ComandoLido c = ComandoLido::ler(e.comando);
    const std::string& t = c.t;

    if (t == "cast") {
      lancar(*h, c.k, c.ax, c.ay, c.alvo);
      if (h->semRecarga) _zerarRecargas(*h);
    } else if (t == "laboratorio") {
      if (treino && laboratorioTreino && !h->bot) _ajustarTreino(*h, e.comando);
    } else if (t == "comprar") {
      comprar(*h, c.item);
    } else if (t == "frasco") {
      usarFrasco(*h);
    } else if (t == "beneficio") {
      // The text form of a value that is not a text matches no benefit id.
      escolherBeneficio(*h, c.k);
    } else if (t == "vender") {
      vender(*h, c.slot);
    } else if (t == "retorno") {
      iniciarRetorno(*h);
    } else if (t == "sinal") {
      if (tipoDeSinal(c.tipo)) {
        const double x = c.x.value_or(h->x);
        const double y = c.y.value_or(h->y);
        eventos.push_back(Json::array({"sinal", h->time, h->slot, c.tipo, std::llround(x), std::llround(y)}));
      }
    } else if (t == "auto") {
      h->auto_ = c.on;
    } else if (t == "evoluir") {
      evoluir(*h, c.k);
    } else if (t == "vigia") {
      colocarVigia(*h, c.x, c.y);
    } else if (t == "auto_evoluir") {
      h->autoEvoluir = c.on;
      if (h->autoEvoluir) _evoluirSozinho(*h);
    } else if (t == "render") {
      votarRendicao(e.slot, c.voto);
    }
  }
}
