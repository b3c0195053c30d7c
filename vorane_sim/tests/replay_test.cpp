// The replay reader: the document checks with their codes, the settings the match is built
// with, when log entries are fed, the entries only replays hold, and re-simulating the document
// of a recorded match, which must give the original's message stream and result.
#include "replay.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dados/arenas.hpp"
#include "partida.hpp"
#include "retrato.hpp"

namespace {

std::string heroiId(size_t i) { return std::string(herois::tabelaHerois[i % herois::kTotalHerois].id); }

Json jogadorReplay(int slot, int time, bool bot = false) {
  return {{"slot", slot}, {"time", time}, {"heroi", heroiId(static_cast<size_t>(slot) * 3)}, {"bot", bot}};
}

// A small valid document: one human against one bot on the vale for 30 steps.
Json documento() {
  return {{"formato", 2},
          {"versao_sim", "2.0.5"},
          {"total_ticks", 30},
          {"jogadores", Json::array({jogadorReplay(0, 0), jogadorReplay(1, 1, true)})},
          {"arena", "vale"},
          {"seed", 7},
          {"modo", "classica"},
          {"regras_191", true},
          {"regras_200", true},
          {"regras_205", true},
          {"taticas", true},
          {"evolucao", true},
          {"arvore_itens", true},
          {"balanceamento", Json::object()},
          {"entradas", Json::array()}};
}

// The code a document fails with, or "" when it is accepted.
std::string codigo(const Json& doc) {
  try {
    ReprodutorReplay r(doc);
    return "";
  } catch (const ErroReplay& e) {
    return e.what();
  }
}

struct CasoDocumento {
  const char* nome;
  std::function<void(Json&)> mudar;
  const char* codigo;  // "" = accepted
};

Json entrada(Json tick, Json slot, Json comando) { return Json::array({std::move(tick), std::move(slot), std::move(comando)}); }
Json sinal() { return {{"t", "sinal"}, {"tipo", "ok"}}; }

TEST(Replay, CadaDefeitoDoDocumentoTemSeuCodigo) {
  const std::vector<CasoDocumento> casos = {
      {"valido", [](Json&) {}, ""},
      // Format and version come first: nothing else is looked at.
      {"formato 3", [](Json& d) { d["formato"] = 3; }, "replay_versao"},
      {"formato 2.5", [](Json& d) { d["formato"] = 2.5; }, "replay_versao"},
      {"formato em texto", [](Json& d) { d["formato"] = "2"; }, "replay_versao"},
      {"sem formato", [](Json& d) { d.erase("formato"); }, "replay_versao"},
      {"versao desconhecida", [](Json& d) { d["versao_sim"] = "2.0.4"; }, "replay_versao"},
      {"sem versao", [](Json& d) { d.erase("versao_sim"); }, "replay_versao"},
      {"versao antes de tudo",
       [](Json& d) {
         d["formato"] = 3;
         d["total_ticks"] = 0;
         d["jogadores"] = "x";
         d["seed"] = "x";
       },
       "replay_versao"},
      // Length.
      {"ticks 0", [](Json& d) { d["total_ticks"] = 0; }, "replay_ticks"},
      {"ticks 81001", [](Json& d) { d["total_ticks"] = 81001; }, "replay_ticks"},
      {"ticks enormes", [](Json& d) { d["total_ticks"] = 1e300; }, "replay_ticks"},
      {"ticks negativos", [](Json& d) { d["total_ticks"] = -5; }, "replay_ticks"},
      {"ticks 1", [](Json& d) { d["total_ticks"] = 1; }, ""},
      {"ticks 81000", [](Json& d) { d["total_ticks"] = 81000; }, ""},
      {"ticks 1.9 contam 1", [](Json& d) { d["total_ticks"] = 1.9; }, ""},
      {"ticks em texto", [](Json& d) { d["total_ticks"] = "30"; }, "replay_tipo"},
      {"sem ticks", [](Json& d) { d.erase("total_ticks"); }, "replay_tipo"},
      // Roster.
      {"um jogador", [](Json& d) { d["jogadores"] = Json::array({jogadorReplay(0, 0)}); }, "replay_roster"},
      {"onze jogadores",
       [](Json& d) {
         d["jogadores"] = Json::array();
         for (int i = 0; i < 11; ++i) d["jogadores"].push_back(jogadorReplay(i % 10, i % 2));
       },
       "replay_roster"},
      {"dez jogadores",
       [](Json& d) {
         d["jogadores"] = Json::array();
         for (int i = 0; i < 10; ++i) d["jogadores"].push_back(jogadorReplay(i, i / 5));
       },
       ""},
      {"slot repetido", [](Json& d) { d["jogadores"][1]["slot"] = 0; }, "replay_roster"},
      {"slot 10", [](Json& d) { d["jogadores"][1]["slot"] = 10; }, "replay_roster"},
      {"slot -1", [](Json& d) { d["jogadores"][1]["slot"] = -1; }, "replay_roster"},
      {"slot enorme", [](Json& d) { d["jogadores"][1]["slot"] = 1e19; }, "replay_roster"},
      {"time 2", [](Json& d) { d["jogadores"][1]["time"] = 2; }, "replay_roster"},
      {"heroi desconhecido", [](Json& d) { d["jogadores"][1]["heroi"] = "ninguem"; }, "replay_roster"},
      {"sem heroi", [](Json& d) { d["jogadores"][1].erase("heroi"); }, "replay_roster"},
      {"skin fora dos inteiros", [](Json& d) { d["jogadores"][1]["skin"] = 1e20; }, "replay_roster"},
      {"dificuldade fora dos inteiros", [](Json& d) { d["jogadores"][1]["dificuldade"] = -1e12; }, "replay_roster"},
      {"jogadores nao sao lista", [](Json& d) { d["jogadores"] = "x"; }, "replay_tipo"},
      {"jogador nao e mapa", [](Json& d) { d["jogadores"][1] = 1; }, "replay_tipo"},
      {"slot em texto", [](Json& d) { d["jogadores"][1]["slot"] = "1"; }, "replay_tipo"},
      {"sem time", [](Json& d) { d["jogadores"][1].erase("time"); }, "replay_tipo"},
      {"skin em texto", [](Json& d) { d["jogadores"][1]["skin"] = "2"; }, "replay_tipo"},
      // Other values of the wrong type.
      {"documento nao e mapa", [](Json& d) { d = Json::array(); }, "replay_tipo"},
      {"semente em texto", [](Json& d) { d["seed"] = "7"; }, "replay_tipo"},
      {"sem semente", [](Json& d) { d.erase("seed"); }, "replay_tipo"},
      {"semente fora de 64 bits", [](Json& d) { d["seed"] = 1e30; }, "replay_tipo"},
      {"semente sem sinal acima de 63 bits", [](Json& d) { d["seed"] = UINT64_MAX; }, "replay_tipo"},
      {"balanceamento lista", [](Json& d) { d["balanceamento"] = Json::array(); }, "replay_tipo"},
      {"balanceamento nulo", [](Json& d) { d["balanceamento"] = nullptr; }, "replay_tipo"},
      {"sem balanceamento", [](Json& d) { d.erase("balanceamento"); }, ""},
      {"entradas mapa", [](Json& d) { d["entradas"] = Json::object(); }, "replay_tipo"},
      {"sem entradas", [](Json& d) { d.erase("entradas"); }, ""},
      // The log.
      {"ticks 5 7 6",
       [](Json& d) { d["entradas"] = {entrada(5, 0, sinal()), entrada(7, 0, sinal()), entrada(6, 0, sinal())}; },
       "replay_entrada"},
      {"ticks iguais e o ultimo", [](Json& d) { d["entradas"] = {entrada(0, 0, sinal()), entrada(0, 1, sinal()), entrada(30, 0, sinal())}; }, ""},
      {"tick depois do fim", [](Json& d) { d["entradas"] = {entrada(31, 0, sinal())}; }, "replay_entrada"},
      {"tick negativo", [](Json& d) { d["entradas"] = {entrada(-1, 0, sinal())}; }, "replay_entrada"},
      {"tick em texto", [](Json& d) { d["entradas"] = {entrada("3", 0, sinal())}; }, "replay_entrada"},
      {"quatro elementos", [](Json& d) { d["entradas"] = {Json::array({1, 0, sinal(), 0})}; }, "replay_entrada"},
      {"entrada nao e lista", [](Json& d) { d["entradas"] = {sinal()}; }, "replay_entrada"},
      {"comando nao e mapa", [](Json& d) { d["entradas"] = {entrada(1, 0, "sinal")}; }, "replay_entrada"},
      {"comando sem t", [](Json& d) { d["entradas"] = {entrada(1, 0, {{"tipo", "ok"}})}; }, "replay_entrada"},
      {"laboratorio", [](Json& d) { d["entradas"] = {entrada(1, 0, {{"t", "laboratorio"}, {"acao", "ouro"}})}; }, "replay_entrada"},
      {"slot fora do roster", [](Json& d) { d["entradas"] = {entrada(1, 5, sinal())}; }, "replay_entrada"},
      {"slot -1 sem abandono", [](Json& d) { d["entradas"] = {entrada(1, -1, sinal())}; }, "replay_entrada"},
      {"slot enorme", [](Json& d) { d["entradas"] = {entrada(1, 1e300, sinal())}; }, "replay_entrada"},
      {"abandono com slot -1", [](Json& d) { d["entradas"] = {entrada(1, -1, {{"t", "fim_abandono"}})}; }, ""},
      {"estado_ia", [](Json& d) { d["entradas"] = {entrada(1, 1, {{"t", "estado_ia"}, {"on", true}})}; }, ""},
  };
  for (const CasoDocumento& caso : casos) {
    Json doc = documento();
    caso.mudar(doc);
    EXPECT_EQ(codigo(doc), caso.codigo) << caso.nome;
  }
}

TEST(Replay, ConstroiAPartidaComOsAjustesDoDocumento) {
  Json doc = documento();
  doc["jogadores"][0]["auto"] = true;
  doc["jogadores"][0]["skin"] = 3.7;
  doc["jogadores"][1]["dificuldade"] = 3;
  doc["balanceamento"] = {{"vida_estrutura", 1.5}};
  {
    ReprodutorReplay r(doc, {{0, "Ana"}});
    const Partida& p = r.partida();
    EXPECT_TRUE(p.regras191 && p.regras200 && p.regras205 && p.taticas && p.evolucao && p.arvoreItens);
    EXPECT_FALSE(p.treino || p.laboratorioTreino);
    EXPECT_EQ(p.balanceamento, Balanceamento::deJson(doc["balanceamento"]));
    EXPECT_EQ(r.totalTicks(), 30);
    EXPECT_EQ(p.heroiDoSlot(0)->nome, "Ana");
    EXPECT_EQ(p.heroiDoSlot(1)->nome, "IA 2");
    EXPECT_TRUE(p.heroiDoSlot(0)->auto_);
    EXPECT_FALSE(p.heroiDoSlot(1)->auto_);
    EXPECT_EQ(p.heroiDoSlot(0)->skin, 3);
    EXPECT_EQ(p.heroiDoSlot(1)->dificuldade, 3);
  }
  // Rule set 205 exists from version 2.0.5 and the tactical rules from format 2; a missing bool
  // is false, "evolucao" included; a human without a given name is named by slot + 1.
  doc["versao_sim"] = "2.0.1";
  doc["formato"] = 1;
  doc.erase("evolucao");
  doc["regras_191"] = 1;  // only the boolean true counts
  ReprodutorReplay r(doc);
  const Partida& p = r.partida();
  EXPECT_FALSE(p.regras205 || p.taticas || p.evolucao || p.regras191);
  EXPECT_TRUE(p.regras200 && p.arvoreItens);
  EXPECT_EQ(p.heroiDoSlot(0)->nome, "1");
}

TEST(Replay, AArenaEVariadaComoNoServidor) {
  Json doc = documento();
  doc["arena"] = "ponte";
  doc["seed"] = 99;
  doc["mapa_vivo"] = true;
  doc["base_ampla"] = true;
  ReprodutorReplay r(doc);
  const ArenaDef esperada = arenas::arenaDaPartida("ponte", true, true, false, 99);
  EXPECT_EQ(r.partida().arena.id, esperada.id);
  EXPECT_EQ(r.partida().arena.nucleos[0].x, esperada.nucleos[0].x);
  EXPECT_EQ(r.partida().arena.torres.size(), esperada.torres.size());
  for (size_t i = 0; i < esperada.torres.size(); ++i) {
    EXPECT_EQ(r.partida().arena.torres[i].x, esperada.torres[i].x);
    EXPECT_EQ(r.partida().arena.torres[i].y, esperada.torres[i].y);
  }
}

// The steps after which the events of each avancar hold a signal of slot 0.
std::vector<int> passosComSinal(ReprodutorReplay& r) {
  std::vector<int> passos;
  while (!r.terminou()) {
    r.avancar();
    for (const Json& e : r.partida().eventos)
      if (e[0] == "sinal") passos.push_back(r.partida().tick);
  }
  return passos;
}

TEST(Replay, CadaEntradaChegaAntesDoPassoSeguinteAoSeuTick) {
  Json doc = documento();
  doc["total_ticks"] = 12;
  // Tick 0 goes in before the first step; a log that ends early leaves the match stepping to
  // the recorded length.
  doc["entradas"] = {entrada(0, 0, sinal()), entrada(4, 0, sinal()), entrada(4.8, 0, sinal())};
  ReprodutorReplay r(doc);
  EXPECT_EQ(passosComSinal(r), (std::vector<int>{1, 5, 5}));
  EXPECT_EQ(r.partida().tick, 12);
  EXPECT_EQ(r.proximaEntrada(), 3u);
  EXPECT_FALSE(r.partida().vencedor);
  // Once finished, avancar does nothing.
  r.avancar();
  EXPECT_EQ(r.partida().tick, 12);

  // An entry at the last tick is fed, and then no step follows.
  doc["entradas"] = {entrada(12, 0, {{"t", "in"}, {"mx", 1}, {"q", 9}})};
  ReprodutorReplay ultimo(doc);
  for (int i = 0; i < 12; ++i) ultimo.avancar();
  EXPECT_FALSE(ultimo.terminou());
  ultimo.avancar();
  EXPECT_TRUE(ultimo.terminou());
  EXPECT_EQ(ultimo.partida().tick, 12);
  EXPECT_EQ(ultimo.partida().heroiDoSlot(0)->ultimaSeq, 9);
}

TEST(Replay, EstadoIaLigaEDesligaOPilotoAutomatico) {
  Json doc = documento();
  doc["entradas"] = {entrada(2, 0, {{"t", "estado_ia"}, {"on", true}}),
                     entrada(3, 0, {{"t", "estado_ia"}, {"on", "sim"}})};
  ReprodutorReplay r(doc);
  Heroi& h = *r.partida().heroiDoSlot(0);
  std::vector<bool> autos;
  for (int i = 0; i < 4; ++i) {
    r.avancar();
    autos.push_back(h.auto_);
  }
  EXPECT_EQ(autos, (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(h.ultimaSeq, 0);  // never passed to the match as a command
}

TEST(Replay, FimAbandonoEncerraNaHora) {
  Json doc = documento();
  doc["entradas"] = {entrada(5, -1, {{"t", "fim_abandono"}}), entrada(5, 0, sinal()), entrada(9, 0, sinal())};
  ReprodutorReplay r(doc);
  for (int i = 0; i < 5; ++i) r.avancar();
  EXPECT_FALSE(r.terminou());
  r.avancar();
  EXPECT_TRUE(r.terminou());
  const Partida& p = r.partida();
  EXPECT_EQ(p.tick, 5);
  EXPECT_EQ(p.motivoFim, "abandono_total");
  EXPECT_EQ(p.vencedor, 0);  // equal scores go to team 0
  EXPECT_EQ(retrato::resultado(p)["fim"], "abandono_total");
  EXPECT_EQ(r.proximaEntrada(), 1u);  // later entries are never fed
  r.avancar();
  EXPECT_EQ(p.tick, 5);
}

// ---- Re-simulating a recorded match -----------------------------------------------------

// How a match was set up, as the server records it.
struct Ajustes {
  int formato = 2;
  std::string versao = "2.0.5";
  std::string arena = "vale";
  std::string modo = "classica";
  int64_t seed = 4242;
  bool mapaVivo = false, baseAmpla = false, regras201 = false;
  bool r191 = true, r200 = true, r205 = true, taticas = true, arvore = true, evolucao = true;
  Json balanceamento = Json::object();
  std::vector<JogadorCfg> roster;
  std::vector<int> autoInicial;  // slots that start on autopilot
};

// Runs a match the way the server does and records its replay document: the settings, and
// every command with the number of steps run when it arrived.
class Gravador {
public:
  explicit Gravador(Ajustes a) : _a(std::move(a)) {
    _p = std::make_unique<Partida>(
        arenas::arenaDaPartida(_a.arena, _a.baseAmpla, _a.mapaVivo, _a.regras201, _a.seed), _a.arvore,
        Balanceamento::deJson(_a.balanceamento), _a.roster, _a.modo, _a.r191, _a.r200, _a.r205, _a.seed, _a.taticas,
        OpcoesPartida{.evolucao = _a.evolucao});
    for (int slot : _a.autoInicial) _p->heroiDoSlot(slot)->auto_ = true;
  }

  Partida& partida() { return *_p; }

  void comando(int slot, const Json& c) {
    _log.push_back({_p->tick, slot, c});
    _p->entrada(slot, c);
  }
  // The server put a player's hero on (or off) autopilot, as on a disconnection.
  void estadoIa(int slot, bool on) {
    _log.push_back({_p->tick, slot, {{"t", "estado_ia"}, {"on", on}}});
    _p->heroiDoSlot(slot)->auto_ = on;
  }
  // The server ended the match because its players left.
  void fimAbandono() {
    _log.push_back({_p->tick, -1, {{"t", "fim_abandono"}}});
    if (!_p->vencedor) {
      _p->_decidirPorPlacar();
      _p->motivoFim = "abandono_total";
    }
  }

  Json documento() const {
    Json jogadores = Json::array();
    for (const JogadorCfg& j : _a.roster) {
      Json e = {{"slot", j.slot},         {"time", j.time},   {"heroi", j.heroi},
                {"bot", j.bot},           {"rota", j.rota},   {"centelha", j.centelha},
                {"ress", j.ressonancia},  {"talento", j.talento}, {"skin", j.skin},
                {"dificuldade", j.dificuldade}};
      e["quarta"] = j.quarta ? Json(*j.quarta) : Json();
      e["auto"] = std::find(_a.autoInicial.begin(), _a.autoInicial.end(), j.slot) != _a.autoInicial.end();
      jogadores.push_back(std::move(e));
    }
    return {{"formato", _a.formato},      {"versao_sim", _a.versao},     {"total_ticks", _p->tick},
            {"jogadores", jogadores},     {"arena", _a.arena},           {"seed", _a.seed},
            {"mapa_vivo", _a.mapaVivo},   {"base_ampla", _a.baseAmpla},  {"regras_201", _a.regras201},
            {"modo", _a.modo},            {"evolucao", _a.evolucao},     {"arvore_itens", _a.arvore},
            {"regras_191", _a.r191},      {"regras_200", _a.r200},       {"regras_205", _a.r205},
            {"taticas", _a.taticas},      {"balanceamento", _a.balanceamento}, {"entradas", _log}};
  }

  std::map<int, std::string> nomes() const {
    std::map<int, std::string> n;
    for (const JogadorCfg& j : _a.roster) n[j.slot] = j.nome;
    return n;
  }

private:
  Ajustes _a;
  std::unique_ptr<Partida> _p;
  Json _log = Json::array();
};

uint64_t fnvReplay(uint64_t h, const std::string& texto) {
  for (unsigned char c : texto) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Every message the owner of a match sends after one step, hashed: each player's snapshot, the
// scoreboard and each team's events.
uint64_t mensagensDoPasso(const Partida& p) {
  uint64_t h = 14695981039346656037ull;
  for (const Heroi* heroi : p.herois) h = fnvReplay(h, retrato::retratoPara(p, heroi->slot).dump());
  h = fnvReplay(h, retrato::placar(p).dump());
  for (int time = 0; time < 2; ++time)
    if (const auto ev = retrato::eventosPara(p, time)) h = fnvReplay(h, ev->dump());
  return h;
}

// A 5 v 5 roster with human players in slots 0 and 5, every other slot a bot.
std::vector<JogadorCfg> roster5v5() {
  std::vector<JogadorCfg> r;
  for (int i = 0; i < 10; ++i) {
    JogadorCfg j;
    j.slot = i;
    j.time = i / 5;
    j.nome = "jogador" + std::to_string(i);
    j.heroi = heroiId(static_cast<size_t>(i) * 7 + 1);
    j.bot = i != 0 && i != 5;
    j.rota = std::array<const char*, 3>{"top", "meio", "bot"}[i % 3];
    j.skin = i % 2;
    j.dificuldade = 1 + i % 3;
    if (i == 5) j.quarta = "spell";
    r.push_back(j);
  }
  return r;
}

// One scripted human command of every kind the log may hold, around the hero's position.
Json comandoRoteiro(Sorteio& s, const Heroi& h, int q) {
  static constexpr std::array<const char*, 13> kTipos = {"in",     "in",     "cast",    "comprar", "vender",
                                                         "sinal",  "vigia",  "evoluir", "auto",    "retorno",
                                                         "render", "frasco", "auto_evoluir"};
  Json c = {{"t", kTipos[static_cast<size_t>(s.inteiro(static_cast<int>(kTipos.size())))]}, {"q", q}};
  c["mx"] = s.entre(-1.2, 1.2);
  c["my"] = s.entre(-1.2, 1.2);
  c["k"] = std::array<const char*, 6>{"s1", "s2", "ult", "s3", "spell", "atk"}[s.inteiro(6)];
  c["ax"] = h.x + s.entre(-400, 400);
  c["ay"] = h.y + s.entre(-400, 400);
  c["x"] = h.x + s.entre(-300, 300);
  c["y"] = h.y + s.entre(-300, 300);
  c["tipo"] = "atacar";
  c["item"] = std::array<const char*, 3>{"fio_cobre", "adaga_vento", "frasco_vigor"}[s.inteiro(3)];
  c["slot"] = 0;
  c["on"] = s.inteiro(4) == 0;
  c["voto"] = false;
  return c;
}

struct Corrida {
  std::vector<uint64_t> passos;  // the messages after each step
  std::string fim;               // the end message
};

// The original run: `passos` steps with a scripted human in slots 0 and 5; slot 0's player
// drops out (autopilot) for a while; optionally the server then ends the match as abandoned.
Corrida gravar(const Ajustes& ajustes, int passos, bool abandono, Json& documento, std::map<int, std::string>& nomes) {
  Gravador g(ajustes);
  Partida& p = g.partida();
  Sorteio s(77);
  Corrida c;
  int q = 0;
  for (int passo = 0; passo < passos && !p.vencedor; ++passo) {
    if (passo == passos / 3) g.estadoIa(0, true);
    if (passo == passos / 2) g.estadoIa(0, false);
    const int n = s.inteiro(3);
    for (int i = 0; i < n; ++i) {
      const int slot = s.inteiro(2) == 0 ? 0 : 5;
      g.comando(slot, comandoRoteiro(s, *p.heroiDoSlot(slot), ++q));
    }
    p.passo();
    c.passos.push_back(mensagensDoPasso(p));
  }
  if (abandono) g.fimAbandono();
  c.fim = retrato::mensagemFim(p).dump();
  documento = g.documento();
  nomes = g.nomes();
  return c;
}

Corrida reproduzir(const Json& documento, const std::map<int, std::string>& nomes) {
  ReprodutorReplay r(documento, nomes);
  Corrida c;
  while (!r.terminou()) {
    const int antes = r.partida().tick;
    r.avancar();
    if (r.partida().tick != antes) c.passos.push_back(mensagensDoPasso(r.partida()));
  }
  c.fim = retrato::mensagemFim(r.partida()).dump();
  return c;
}

void compararCorridas(const Corrida& original, const Corrida& replay) {
  ASSERT_EQ(replay.passos.size(), original.passos.size());
  for (size_t i = 0; i < original.passos.size(); ++i)
    ASSERT_EQ(replay.passos[i], original.passos[i]) << "the messages differ after step " << i + 1;
  EXPECT_EQ(replay.fim, original.fim);
}

TEST(Replay, ReproduzAPartidaGravadaComTodasAsRegras) {
  Ajustes a;
  a.roster = roster5v5();
  a.autoInicial = {5};
  a.mapaVivo = true;
  a.baseAmpla = true;
  a.regras201 = true;
  a.balanceamento = {{"ouro", 1.3}, {"xp", 1.2}, {"custo_itens", 0.9}};
  Json doc;
  std::map<int, std::string> nomes;
  const Corrida original = gravar(a, 600, true, doc, nomes);
  ASSERT_GT(doc["entradas"].size(), 300u);  // the script really played

  const Corrida replay = reproduzir(doc, nomes);
  compararCorridas(original, replay);
  EXPECT_NE(original.fim.find("\"abandono_total\""), std::string::npos);

  // A seek rebuilds the reader from the same document: the same match again.
  compararCorridas(original, reproduzir(doc, nomes));
}

TEST(Replay, ReproduzUmaPartidaAntigaAteOFimGravado) {
  Ajustes a;
  a.formato = 1;
  a.versao = "2.0.1";
  a.arena = "ponte";
  a.modo = "ponte";
  a.r205 = false;
  a.taticas = false;
  a.evolucao = false;
  a.roster = roster5v5();
  a.roster.resize(6);
  for (JogadorCfg& j : a.roster) j.time = j.slot % 2;
  Json doc;
  std::map<int, std::string> nomes;
  const Corrida original = gravar(a, 450, false, doc, nomes);
  const Corrida replay = reproduzir(doc, nomes);
  compararCorridas(original, replay);
  EXPECT_EQ(static_cast<int>(replay.passos.size()), 450);
}


// A seek rebuilds the reader from the shared document: after the first reader has checked its
// log, later readers of that document (on any thread) must still replay the same match, and a
// reader of another document must check that document's own log.
Corrida reproduzirPartilhado(const std::shared_ptr<const Json>& documento, const std::map<int, std::string>& nomes,
                             int passos = -1) {
  ReprodutorReplay r(documento, nomes);
  Corrida c;
  while (!r.terminou() && passos-- != 0) {
    const int antes = r.partida().tick;
    r.avancar();
    if (r.partida().tick != antes) c.passos.push_back(mensagensDoPasso(r.partida()));
  }
  c.fim = retrato::mensagemFim(r.partida()).dump();
  return c;
}

TEST(Replay, BuscasNoDocumentoPartilhadoRepetemAPartida) {
  Ajustes a;
  a.roster = roster5v5();
  a.mapaVivo = true;
  Json doc;
  std::map<int, std::string> nomes;
  const Corrida original = gravar(a, 300, false, doc, nomes);
  Ajustes b = a;
  b.seed = 99;
  b.arena = "ruina";
  Json outroDoc;
  const Corrida outro = gravar(b, 200, true, outroDoc, nomes);

  const auto partilhado = std::make_shared<const Json>(doc);
  const auto outroPartilhado = std::make_shared<const Json>(outroDoc);
  compararCorridas(original, reproduzirPartilhado(partilhado, nomes));
  // A seek part of the way, a reader of another document, and the whole match again.
  const Corrida parte = reproduzirPartilhado(partilhado, nomes, 120);
  ASSERT_EQ(parte.passos.size(), 120u);
  EXPECT_TRUE(std::equal(parte.passos.begin(), parte.passos.end(), original.passos.begin()));
  compararCorridas(outro, reproduzirPartilhado(outroPartilhado, nomes));
  compararCorridas(original, reproduzirPartilhado(partilhado, nomes));
  compararCorridas(outro, reproduzirPartilhado(outroPartilhado, nomes));

  std::vector<Corrida> corridas(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < corridas.size(); ++i)
    threads.emplace_back([&, i] { corridas[i] = reproduzirPartilhado(i % 2 ? outroPartilhado : partilhado, nomes); });
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < corridas.size(); ++i) compararCorridas(i % 2 ? outro : original, corridas[i]);
}

TEST(Replay, CadaDocumentoPartilhadoTemOSeuLogVerificado) {
  Json bom = documento();
  bom["entradas"] = {entrada(1, 0, sinal()), entrada(3, 1, sinal())};
  Json ruim = bom;
  ruim["entradas"][1][0] = 0;  // ticks 1, 0
  auto codigoPartilhado = [](const std::shared_ptr<const Json>& d) -> std::string {
    try {
      ReprodutorReplay r(d);
      return "";
    } catch (const ErroReplay& e) {
      return e.what();
    }
  };

  // A rejected document is never taken as checked.
  const auto ruimPartilhado = std::make_shared<const Json>(ruim);
  EXPECT_EQ(codigoPartilhado(ruimPartilhado), "replay_entrada");
  EXPECT_EQ(codigoPartilhado(ruimPartilhado), "replay_entrada");

  // Documents that come and go, likely at the same address, are each checked on their own.
  for (int i = 0; i < 3; ++i) {
    auto d = std::make_shared<const Json>(bom);
    EXPECT_EQ(codigoPartilhado(d), "");
    ReprodutorReplay r(d);
    EXPECT_EQ(passosComSinal(r), (std::vector<int>{2, 4}));
    d.reset();
    EXPECT_EQ(codigoPartilhado(std::make_shared<const Json>(ruim)), "replay_entrada");
  }

  // A pointer that shares the owner of a checked document but points at another one.
  const auto dono = std::make_shared<const std::pair<Json, Json>>(bom, ruim);
  EXPECT_EQ(codigoPartilhado(std::shared_ptr<const Json>(dono, &dono->first)), "");
  EXPECT_EQ(codigoPartilhado(std::shared_ptr<const Json>(dono, &dono->second)), "replay_entrada");
}

}  // namespace
