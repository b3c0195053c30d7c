// A stand-in for the snapshot side of the client match state, for the tests of the events,
// chat and derived values: every hook answers from a plain field the test sets.
#pragma once

#include "src/partida/estado_cliente_partes.hpp"

#include <map>
#include <set>
#include <string>
#include <vector>

class EstadoTeste : public PartesEstadoCliente {
public:
  EstadoTeste() {
    aoSom = [this](const QString& s) { sons.push_back(s); };
  }

  double relogio = 0;
  bool visivel = true;
  int slot = 0;
  int time = 0;
  std::map<int, int> timeDeSlot;                  // roster teams; others by the slot rule
  std::set<int> slotsJogadores{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // the players' slots
  std::optional<int> meuId;
  std::optional<double> tempoRetrato;
  std::map<int, UnidadeVista> unidades;           // newest snapshot
  std::vector<UnidadeVista> desenhadas;           // what unidadesAgora would give
  int congelamentos = 0;
  std::map<std::string, bool> opcoes{{"tr", true}, {"nd", true}, {"ct", false}};
  bool movimentoReduzido = false;
  Json eu = Json::object();
  double relogioRetrato = 0;
  double perdaRede = 0;
  TP tp{QStringLiteral("pt")};
  int notificacoes = 0;
  std::vector<QString> sons;

  // A hero of the newest snapshot, also drawn where it stands.
  void heroi(int id, int slotHeroi, int timeHeroi, double x, double y, int heroiIdx = 0) {
    UnidadeVista u{id, 0, timeHeroi, x, y, heroiIdx, slotHeroi};
    unidades[id] = u;
    desenhadas.push_back(u);
  }

protected:
  double _agora() const override { return relogio; }
  bool _vistaVisivel() const override { return visivel; }
  int _slotProprio() const override { return slot; }
  int _timeProprio() const override { return time; }
  int _timeDeSlot(int s) const override {
    const auto it = timeDeSlot.find(s);
    return it != timeDeSlot.end() ? it->second : (s > 4 ? 1 : 0);
  }
  bool _slotExiste(int s) const override { return slotsJogadores.contains(s); }
  std::optional<int> _idProprio() const override { return meuId; }
  std::optional<double> _tempoRetrato() const override { return tempoRetrato; }
  std::optional<UnidadeVista> _unidadeRetrato(int id) const override {
    const auto it = unidades.find(id);
    if (it == unidades.end()) return std::nullopt;
    return it->second;
  }
  std::optional<UnidadeVista> _heroiDesenhado(int s) override {
    for (const UnidadeVista& u : desenhadas)
      if (u.tipo == 0 && u.slot == s) return u;
    return std::nullopt;
  }
  void _congelarVista() override { ++congelamentos; }
  bool _opcao(std::string_view chave) const override {
    const auto it = opcoes.find(std::string(chave));
    return it != opcoes.end() && it->second;
  }
  bool _movimentoReduzido() const override { return movimentoReduzido; }
  const Json& _euAtual() const override { return eu; }
  double _desdeRetratoS() const override { return relogio - relogioRetrato; }
  double _perdaRede() const override { return perdaRede; }
  const TP& _textos() const override { return tp; }
  void _notificar() override { ++notificacoes; }
};
