// The replay reader: the document's checks, the match it describes and its re-simulation.
//
// Every value comes from outside. Each is checked for type before use (a wrong type is
// "replay_tipo"), and every number is range-checked as a real before it becomes an integer, so
// no conversion can overflow. Keys with a natural default may be absent: a bool is false, the
// arena and mode ids take the text "null" (the vale and the standard rules), the balance takes
// its defaults and a missing log is empty. The format, version, length, roster and seed must
// be there.
#include "replay.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "dados/arenas.hpp"
#include "dados/herois.hpp"

namespace {

// Roster sizes a document may hold.
constexpr size_t kJogadoresMin = 2;
constexpr size_t kJogadoresMax = 10;
constexpr int kSlotMax = 9;

// The command kinds a log may hold; the last two are handled by the reader itself.
constexpr std::array<std::string_view, 15> kTiposEntrada = {
    "in",     "cast",   "comprar", "vender",    "retorno",      "sinal",     "auto",        "render",
    "vigia",  "evoluir", "frasco",  "beneficio", "auto_evoluir", "estado_ia", "fim_abandono"};

[[noreturn]] void falhar(const char* codigo) { throw ErroReplay(codigo); }

const Json* campo(const Json& mapa, const char* chave) {
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nullptr : &*it;
}

// A number of the document; non-numbers are a type error.
double numero(const Json* v) {
  if (!v || !v->is_number()) falhar("replay_tipo");
  return v->get<double>();
}

// A number truncated toward zero, when it lies within [minimo, maximo]; the range is checked
// on the real, so any document value is safe to test.
std::optional<int> inteiroEm(double valor, int minimo, int maximo) {
  const double t = std::trunc(valor);
  if (!(t >= minimo && t <= maximo)) return std::nullopt;
  return static_cast<int>(t);
}

// An optional whole number of a roster entry: the default when absent, a type error when not a
// number, a roster error when outside the 32-bit integers.
int inteiroOpcional(const Json& mapa, const char* chave, int padrao) {
  const Json* v = campo(mapa, chave);
  if (!v) return padrao;
  const auto i = inteiroEm(numero(v), std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (!i) falhar("replay_roster");
  return *i;
}

// The seed: any 64-bit integer; a real is truncated. Integers are read exactly, not through a
// real, so large seeds keep every bit.
int64_t semente(const Json* v) {
  if (!v || !v->is_number()) falhar("replay_tipo");
  if (v->is_number_unsigned()) {
    const uint64_t u = v->get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) falhar("replay_tipo");
    return static_cast<int64_t>(u);
  }
  if (v->is_number_integer()) return v->get<int64_t>();
  const double t = std::trunc(v->get<double>());
  if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) falhar("replay_tipo");
  return static_cast<int64_t>(t);
}

// A value taken in its text form: a text as it is, anything else as JSON text ("null" when
// absent). Invalid UTF-8 is replaced rather than thrown on.
std::string textoDe(const Json* v) {
  if (!v) return "null";
  if (v->is_string()) return v->get<std::string>();
  return v->dump(-1, ' ', false, Json::error_handler_t::replace);
}

// An optional text of a roster entry: absent (or null) is the empty text.
std::string textoOpcional(const Json& mapa, const char* chave) {
  const Json* v = campo(mapa, chave);
  if (!v || v->is_null()) return {};
  return textoDe(v);
}

// A bool counts as true only when it is the boolean true.
bool flag(const Json& mapa, const char* chave) {
  const Json* v = campo(mapa, chave);
  return v && v->is_boolean() && v->get<bool>();
}

using Entradas = std::vector<ReprodutorReplay::Entrada>;

// The checked logs of the last few shared documents, newest first. A seek builds a new reader
// from the same document, and the log is most of what a reader checks: a document is only
// ever accepted whole, and the same document always gives the same checked log, so it is
// checked once. An entry holds its document weakly (the log points into it) and counts only
// while that very document lives; readers on several threads share the list under its mutex.
class LogsVerificados {
public:
  std::shared_ptr<const Entradas> procurar(const std::shared_ptr<const Json>& doc) {
    const std::lock_guard trava(_mutex);
    std::erase_if(_logs, [](const Log& l) { return l.documento.expired(); });  // logs of documents gone
    for (auto it = _logs.begin(); it != _logs.end(); ++it) {
      if (!mesmo(*it, doc)) continue;
      std::rotate(_logs.begin(), it, it + 1);
      return _logs.front().entradas;
    }
    return nullptr;
  }

  void guardar(const std::shared_ptr<const Json>& doc, std::shared_ptr<const Entradas> entradas) {
    const std::lock_guard trava(_mutex);
    std::erase_if(_logs, [&](const Log& l) { return l.documento.expired() || mesmo(l, doc); });
    if (_logs.size() >= kMaximo) _logs.pop_back();
    _logs.insert(_logs.begin(), Log{doc, doc.get(), std::move(entradas)});
  }

private:
  static constexpr size_t kMaximo = 4;

  struct Log {
    std::weak_ptr<const Json> documento;
    const Json* endereco = nullptr;  // a pointer sharing its owner may point elsewhere
    std::shared_ptr<const Entradas> entradas;
  };

  // The entry's document is alive and is this one. Holding the weak pointer keeps its owner's
  // control block, so a live owner equal to it is the same document, never a new one at a
  // reused address.
  static bool mesmo(const Log& l, const std::shared_ptr<const Json>& doc) {
    return l.endereco == doc.get() && !l.documento.owner_before(doc) && !doc.owner_before(l.documento) &&
           !l.documento.expired();
  }

  std::mutex _mutex;
  std::vector<Log> _logs;
};

LogsVerificados& logsVerificados() {
  static LogsVerificados logs;
  return logs;
}

}  // namespace

ReprodutorReplay::ReprodutorReplay(Json replay, const std::map<int, std::string>& nomes)
    : ReprodutorReplay(std::make_shared<const Json>(std::move(replay)), nomes, false) {}

ReprodutorReplay::ReprodutorReplay(std::shared_ptr<const Json> replay, const std::map<int, std::string>& nomes)
    : ReprodutorReplay(std::move(replay), nomes, true) {}

ReprodutorReplay::ReprodutorReplay(std::shared_ptr<const Json> replay, const std::map<int, std::string>& nomes,
                                   bool partilhado)
    : _replay(std::move(replay)) {
  if (!_replay || !_replay->is_object()) falhar("replay_tipo");
  const Json& doc = *_replay;

  // 1. Format and simulation version, before anything else.
  const Json* formatoJson = campo(doc, "formato");
  const Json* versaoJson = campo(doc, "versao_sim");
  const double formato = formatoJson && formatoJson->is_number() ? formatoJson->get<double>() : 0;
  const std::string_view versao =
      versaoJson && versaoJson->is_string() ? std::string_view(versaoJson->get_ref<const std::string&>()) : "";
  if ((formato != 1 && formato != 2) || (versao != "2.0.1" && versao != "2.0.5")) falhar("replay_versao");

  // 2. Length.
  const auto total = inteiroEm(numero(campo(doc, "total_ticks")), 1, kTicksMax);
  if (!total) falhar("replay_ticks");
  _totalTicks = *total;

  // 3, 4. Roster.
  const Json* jogadores = campo(doc, "jogadores");
  if (!jogadores || !jogadores->is_array()) falhar("replay_tipo");
  if (jogadores->size() < kJogadoresMin || jogadores->size() > kJogadoresMax) falhar("replay_roster");
  std::vector<JogadorCfg> roster;
  std::vector<bool> autos;
  std::set<int> slots;
  for (const Json& j : *jogadores) {
    if (!j.is_object()) falhar("replay_tipo");
    const auto slot = inteiroEm(numero(campo(j, "slot")), 0, kSlotMax);
    if (!slot || !slots.insert(*slot).second) falhar("replay_roster");
    const auto time = inteiroEm(numero(campo(j, "time")), 0, 1);
    if (!time) falhar("replay_roster");
    std::string heroi = textoDe(campo(j, "heroi"));
    if (!herois::heroiExiste(heroi)) falhar("replay_roster");

    JogadorCfg cfg;
    cfg.slot = *slot;
    cfg.time = *time;
    cfg.heroi = std::move(heroi);
    cfg.bot = flag(j, "bot");
    if (const auto nome = nomes.find(cfg.slot); nome != nomes.end())
      cfg.nome = nome->second;
    else
      cfg.nome = (cfg.bot ? "IA " : "") + std::to_string(cfg.slot + 1);
    cfg.rota = textoOpcional(j, "rota");
    cfg.centelha = textoOpcional(j, "centelha");
    cfg.ressonancia = textoOpcional(j, "ress");
    cfg.talento = textoOpcional(j, "talento");
    if (const Json* quarta = campo(j, "quarta"); quarta && quarta->is_string()) cfg.quarta = quarta->get<std::string>();
    cfg.skin = inteiroOpcional(j, "skin", 0);
    cfg.dificuldade = inteiroOpcional(j, "dificuldade", 2);
    roster.push_back(std::move(cfg));
    autos.push_back(flag(j, "auto"));
  }

  // 5. Arena, varied from the seed as the server did.
  const int64_t seed = semente(campo(doc, "seed"));
  ArenaDef arena = arenas::arenaDaPartida(textoDe(campo(doc, "arena")), flag(doc, "base_ampla"),
                                          flag(doc, "mapa_vivo"), flag(doc, "regras_201"), seed);

  // 6. Balance (its own reader bounds every value).
  Balanceamento balanceamento;
  if (const Json* b = campo(doc, "balanceamento")) {
    if (!b->is_object()) falhar("replay_tipo");
    balanceamento = Balanceamento::deJson(*b);
  }

  // 8. The log, checked before the match is built so that a bad document costs no match; a
  // shared document already checked by an earlier reader is not checked again.
  if (partilhado) _entradas = logsVerificados().procurar(_replay);
  if (!_entradas) {
    const Json* log = campo(doc, "entradas");
    if (log && !log->is_array()) falhar("replay_tipo");
    auto entradas = std::make_shared<Entradas>();
    if (log) {
      entradas->reserve(log->size());
      int anterior = 0;
      for (const Json& e : *log) {
        if (!e.is_array() || e.size() != 3 || !e[0].is_number() || !e[1].is_number() || !e[2].is_object())
          falhar("replay_entrada");
        const auto tick = inteiroEm(e[0].get<double>(), anterior, _totalTicks);
        if (!tick) falhar("replay_entrada");
        anterior = *tick;

        const Json* t = campo(e[2], "t");
        const std::string_view tipo = t && t->is_string() ? std::string_view(t->get_ref<const std::string&>()) : "";
        if (std::find(kTiposEntrada.begin(), kTiposEntrada.end(), tipo) == kTiposEntrada.end())
          falhar("replay_entrada");

        const auto slot = inteiroEm(e[1].get<double>(), -1, kSlotMax);
        const bool abandono = tipo == "fim_abandono";
        if (!slot || (*slot == -1 ? !abandono : !slots.contains(*slot))) falhar("replay_entrada");

        const Tipo k = abandono ? Tipo::fimAbandono : tipo == "estado_ia" ? Tipo::estadoIa : Tipo::comando;
        entradas->push_back({*tick, *slot, k, &e[2]});
      }
    }
    _entradas = entradas;
    if (partilhado) logsVerificados().guardar(_replay, _entradas);
  }

  // 6. The match. Rule set 205 exists from version 2.0.5, the tactical rules from format 2.
  const bool regras205 = versao == "2.0.5" && flag(doc, "regras_205");
  const bool taticas = formato == 2 && flag(doc, "taticas");
  _partida = std::make_unique<Partida>(std::move(arena), flag(doc, "arvore_itens"), balanceamento, roster,
                                       textoDe(campo(doc, "modo")), flag(doc, "regras_191"),
                                       flag(doc, "regras_200"), regras205, seed, taticas,
                                       OpcoesPartida{.evolucao = flag(doc, "evolucao")});

  // 7. Heroes that started on autopilot.
  for (size_t i = 0; i < roster.size(); ++i)
    if (autos[i])
      if (Heroi* h = _partida->heroiDoSlot(roster[i].slot)) h->auto_ = true;
}

void ReprodutorReplay::avancar() {
  if (terminou()) return;
  Partida& p = *_partida;
  const Entradas& entradas = *_entradas;
  while (_proximaEntrada < entradas.size() && entradas[_proximaEntrada].tick == p.tick && !p.vencedor) {
    const Entrada& e = entradas[_proximaEntrada++];
    switch (e.tipo) {
      case Tipo::estadoIa:
        if (Heroi* h = p.heroiDoSlot(e.slot)) h->auto_ = flag(*e.comando, "on");
        break;
      case Tipo::fimAbandono:
        p._decidirPorPlacar();
        p.motivoFim = "abandono_total";
        break;
      case Tipo::comando:
        p.entrada(e.slot, *e.comando);
        break;
    }
  }
  if (!terminou()) p.passo();
}

bool ReprodutorReplay::terminou() const {
  return _partida->vencedor.has_value() ||
         (_partida->tick >= _totalTicks && _proximaEntrada == _entradas->size());
}
