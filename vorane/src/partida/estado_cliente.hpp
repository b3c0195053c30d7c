// The client's picture of one running match. Every message a match source delivers during play
// goes to `receber`; the match screen calls `quadro` once per frame (and sends the movement
// message it returns) and `pingSeHora`; the painter reads `unidadesAgora` and the fields.
//
//   EstadoCliente estado(arena, ConfigControles::carregar(prefs), slot, time, roster, tp);
//   connect(fonte, &FontePartida::mensagens, &estado, &EstadoCliente::receber);
//   if (auto m = estado.quadro(dt, mx, my)) fonte->enviar(*m);
//   for (const UnidadeR& u : estado.unidadesAgora()) ...
//
// From the snapshots it keeps the newest six, estimates the server clock, predicts the own hero
// from the movement it sent and the server has not acknowledged yet ("a"), and interpolates
// every other unit 110 ms behind the server between the two snapshots around that time.
// The events, feed, effects, chat and derived values come from `PartesEstadoCliente`, which
// reads this side through the overrides at the end of the class.
// It notifies (`mudou`) after every message that changed it. UI thread only.
#pragma once

#include "base.hpp"
#include "mapa.hpp"
#include "src/partida/config_controles.hpp"
#include "src/partida/estado_cliente_partes.hpp"
#include "src/partida/metricas_rede.hpp"
#include "src/partida/textos_partida.hpp"
#include "src/servicos/relogio.hpp"

#include <QObject>
#include <QString>

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// One unit of a snapshot, from its list [id, kind, team, x, y, health, max health, facing sign,
// state bits, extras...]. The extras are laid out one way for heroes (kind 0) and another for
// every other kind; each getter gives its default when the list is too short.
struct UnidadeR {
  int id = 0;
  int tipo = 0;  // 0 hero, 9 colossus, others the engine's kinds
  int time = 0;
  double x = 0, y = 0;
  int vida = 0;
  int vidaMax = 1;  // at least 1
  int lado = 1;     // negative when facing left
  int estadoBits = 0;
  std::vector<int> extras;
  // Set by `EstadoCliente::unidadesAgora` only.
  std::optional<int> direcaoFixa;
  std::optional<int> animacaoFixa;
  std::optional<double> idadeVisualFixa;
  std::optional<int> impactoIdadeFixa;

  // State bits read by the client.
  static constexpr int bitMoveu = 1, bitAtacou = 2, bitIncapaz = 4, bitEscudo = 32, bitRetorno = 64,
                       bitForcado = 256, bitTravado = 4096;

  // From the snapshot's list; throws `std::invalid_argument` for a list that is not at least
  // nine numbers or holds a number outside the int range where an int is expected.
  static UnidadeR deJson(const Json& lista);

  bool heroi() const { return tipo == 0; }
  bool bit(int mascara) const { return (estadoBits & mascara) != 0; }

  int heroiIdx() const { return heroi() ? _extra(0, 0) : 0; }
  // A level is at least 1 and a shield never negative, whatever the snapshot says.
  int nivel() const { return heroi() ? std::max(1, _extra(1, 1)) : 1; }
  int escudo() const { return heroi() ? std::max(0, _extra(2, 0)) : 0; }
  int slot() const { return heroi() ? _extra(3, -1) : -1; }
  int skin() const { return heroi() ? _extra(4, 0) : 0; }
  int direcao8() const;
  int animacao() const;
  int idadeAnimacao() const { return _extra(heroi() ? 7 : 3, 0); }
  int duracaoAnimacao() const;
  int impactoIdade() const;
  double impactoDx() const { return _extra(heroi() ? 10 : 6, 0) / 1000.0; }
  double impactoDy() const { return _extra(heroi() ? 11 : 7, 0) / 1000.0; }
  double idadeVisual() const { return idadeVisualFixa ? *idadeVisualFixa : static_cast<double>(idadeAnimacao()); }

  int _extra(std::size_t i, int padrao) const { return i < extras.size() ? extras[i] : padrao; }
  // Whether the extra exists (heroes' index, other kinds' index).
  bool _temExtra(std::size_t heroiI, std::size_t outroI) const { return (heroi() ? heroiI : outroI) < extras.size(); }
};

// One received snapshot: its server time and its units in the snapshot's order.
struct Quadro {
  double tempoMs = 0;
  std::vector<UnidadeR> unidades;

  // The unit with that id, or null.
  const UnidadeR* unidade(int id) const;

  // id -> index in `unidades`, sorted by id.
  std::vector<std::pair<int, int>> _indice;
};

class EstadoCliente : public QObject, public PartesEstadoCliente {
  Q_OBJECT

public:
  // `relogio` times the pings (the system clock by default).
  EstadoCliente(ArenaDef arena, ConfigControles controles, int slot, int time, Json roster, TP tp,
                const Relogio& relogio = Relogio::sistema(), QObject* pai = nullptr);
  ~EstadoCliente() override;

  // Applies one incoming message. A message whose required fields are missing or of another
  // type is abandoned where the fault is found (what it applied before stays) and gives false;
  // the next messages are processed normally. After the first "fim", snapshots and events are
  // ignored and a later "fim" changes nothing.
  bool receber(const Json& mensagem);
  // One frame step of `dt` seconds with the movement axis (mx, my), each in -1..1: the movement
  // message to send now, or none.
  std::optional<Json> quadro(double dt, double mx, double my);
  // The units to draw now (cached per value of `relogio`).
  const std::vector<UnidadeR>& unidadesAgora();
  // The own hero in the newest snapshot, or null.
  const UnidadeR* ultimoMeu() const;
  // The match view is shown (true) or hidden (false).
  void apresentar(bool v);
  // {"t": "ping", "c": n} when a ping is due, else none.
  std::optional<Json> pingSeHora();
  // The first roster map of that slot, or null.
  const Json* jogadorDoSlot(int slot) const;
  // The team of a slot from the roster; without one, 1 above slot 4 and 0 otherwise.
  int timeDoSlot(int slot) const;
  // Whether a player of the match has that slot: a roster entry names it, or, with a roster that
  // names no player, it is one of the ten slots of a 5 v 5.
  bool slotExiste(int slot) const;
  // The newest snapshot's server time in seconds; 0 without snapshots.
  double tempoPartidaS() const { return quadros.empty() ? 0 : quadros.back().tempoMs / 1000.0; }
  // Milliseconds since construction on the ping clock.
  qint64 cronometroMs() const;

  // ---- Snapshots, prediction and interpolation ----
  ArenaDef arena;
  Mapa mapa;  // used only by prediction
  int slot;
  int time;
  Json roster;
  TP tp;
  ConfigControles controles;  // read live; the match screen and the settings panel change it
  std::deque<Quadro> quadros; // newest last, at most 6
  Json eu = Json::object();
  std::optional<Json> placar;
  std::optional<Json> captura;
  std::optional<Json> fim;
  std::map<int, bool> escudoVisto;
  std::map<int, double> barraAtraso;
  std::map<int, double> barraAtrasoDesde;
  int mortoMaxMs = 1;
  bool movimentoReduzido = false;
  std::optional<std::vector<UnidadeR>> unidadesPausa;
  QString tema;
  std::map<int, std::pair<QString, double>> emotes;  // slot -> (emote id, clock time)
  bool chatLivre = false;
  bool pilotoAuto = false;
  std::optional<int> meuId;
  std::optional<QString> erro;
  double offsetServidorMs = std::numeric_limits<double>::quiet_NaN();
  double relogio = 0;
  double relogioRetrato = 0;
  int seq = 0;
  double ultimoMx = 0, ultimoMy = 0;
  struct Passo {
    int seq;
    double mx, my, dt;
  };
  std::deque<Passo> pendentes;  // at most 240
  double predX = 0, predY = 0;
  double mostradoX = 0, mostradoY = 0;
  bool ancorado = false;
  double ultimoEnvio = 0;
  double vel = 260;
  bool visivel = true;
  MetricasRede rede;
  std::optional<std::vector<UnidadeR>> cacheUnidades;
  std::optional<double> cacheRelogio;

  static constexpr std::size_t maxQuadros = 6;
  static constexpr std::size_t maxPendentes = 240;
  // The latest server time a snapshot may carry (an int of milliseconds, about 24 days).
  static constexpr double kMaxTempoMs = 2147483647.0;

signals:
  void mudou();

private:
  void _retrato(const Json& m);
  // Whether a hero unit's index names a hero of the table; when it does not, the hero its slot
  // plays in the roster takes its place (true), and without one the unit is unknown (false).
  bool _heroiConhecido(UnidadeR& u) const;
  void _emote(const Json& m);
  void _reconciliar(const UnidadeR* u, int a);
  V2 _passoMov(double x, double y, double mx, double my, double dt) const;
  void _limpar();

  const Relogio& _relogioPing;
  qint64 _inicioPingMs;
  bool _avisouDescartes = false;  // dropped units were logged once

  // What the events, chat and derived values read of this side of the state.
  double _agora() const override { return relogio; }
  bool _vistaVisivel() const override { return visivel; }
  int _slotProprio() const override { return slot; }
  int _timeProprio() const override { return time; }
  int _timeDeSlot(int s) const override { return timeDoSlot(s); }
  bool _slotExiste(int s) const override { return slotExiste(s); }
  std::optional<int> _idProprio() const override { return meuId; }
  std::optional<double> _tempoRetrato() const override;
  std::optional<UnidadeVista> _unidadeRetrato(int id) const override;
  std::optional<UnidadeVista> _heroiDesenhado(int slot) override;
  void _congelarVista() override { unidadesPausa = unidadesAgora(); }
  bool _opcao(std::string_view c) const override { return c == "tr" ? controles.tr : c == "nd" ? controles.nd : controles.ct; }
  bool _movimentoReduzido() const override { return movimentoReduzido; }
  const Json& _euAtual() const override { return eu; }
  double _desdeRetratoS() const override { return relogio - relogioRetrato; }
  double _perdaRede() const override { return rede.perda(); }
  const TP& _textos() const override { return tp; }
  void _notificar() override { emit mudou(); }
};
