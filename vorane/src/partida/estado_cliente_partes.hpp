// The transient side of the client match state: what the events and the snapshot effects
// become (kill feed, banners, announcements, map signals, visual effects with lifetimes, sound
// cues, the kill freeze and the surrender vote), the in-match chat as received, and the
// read-only values that the match screen, its shop and the painter derive from the own hero's
// private map "eu".
//
// `PartesEstadoCliente` holds these fields and rules. `EstadoCliente` derives from it and
// answers the few questions it asks of the snapshot side (clock, own slot and team, newest
// snapshot, drawn units, controls) through the protected hooks at the end of the class.
//
// `EstadoCliente` joins it as its second base and gets every member below under its own name:
//
//   class EstadoCliente : public QObject, public PartesEstadoCliente { ... };
//
// Fields and functions declared here live only here (not again in `EstadoCliente`): ultimoVfx,
// ultimoAlvo, ultimoAlvoEm, mortes, meuAbateEm, abateTotalEm, pausaAte, sonsPendentes, the chat
// fields (traduzirChat ... avisoAfkAte), the surrender vote fields (votoAte ... votou), the three
// hooks aoSom, aoSomHabilidade, aoColosso, and pausaVisual, _eventos, _evento, _chat,
// _esquecerMinhaMorte, _expirarEventos, _limparEventos.
//
// Calls from `EstadoCliente`:
//   receber "ev":        _evento(lista) for each event list (it notifies by itself, and not
//                        at all for an event ignored while the view is hidden)
//   receber chat kinds:  _chat(mensagem) (notifies by itself)
//   snapshot intake:     _esquecerMinhaMorte() when mortoMs() < 1; _eventos(snapshot) for "fx"
//   end of quadro:       _expirarEventos(); unidadesAgora and _limpar read pausaVisual()
//   apresentar(v):       _limparEventos()
//   emote intake:        silenciados, silenciarTodos
//
// and these overrides in its private part, each a one-liner over its own fields:
//
//   double _agora() const override { return relogio; }
//   bool _vistaVisivel() const override { return visivel; }
//   int _slotProprio() const override { return slot; }
//   int _timeProprio() const override { return time; }
//   int _timeDeSlot(int s) const override { return timeDoSlot(s); }
//   bool _slotExiste(int s) const override { return slotExiste(s); }
//   std::optional<int> _idProprio() const override { return meuId; }
//   std::optional<double> _tempoRetrato() const override;    // quadros.back().tempoMs, none when empty
//   std::optional<UnidadeVista> _unidadeRetrato(int id) const override;  // from quadros.back()
//   std::optional<UnidadeVista> _heroiDesenhado(int slot) override;
//                         // the first unit of unidadesAgora() with tipo 0 and slot() == slot
//   void _congelarVista() override { unidadesPausa = unidadesAgora(); }
//   bool _opcao(std::string_view c) const override   // the bool controls settings "tr", "nd", "ct"
//     { return c == "tr" ? controles.tr : c == "nd" ? controles.nd : controles.ct; }
//   bool _movimentoReduzido() const override { return movimentoReduzido; }
//   const Json& _euAtual() const override { return eu; }
//   double _desdeRetratoS() const override { return relogio - relogioRetrato; }
//   double _perdaRede() const override { return rede.perda(); }
//   const TP& _textos() const override { return tp; }
//   void _notificar() override { emit mudou(); }
//
// Every list read from a message is checked: a missing entry or a value of another type than
// the one read raises `ErroDadosPartida`, which abandons the rest of that message.
#pragma once

#include "base.hpp"
#include "dados/itens.hpp"
#include "dados/taticas.hpp"
#include "src/partida/textos_partida.hpp"

#include <QRgb>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

// A match message (or a value of "eu") whose content is not what its kind needs.
class ErroDadosPartida : public std::invalid_argument {
public:
  using std::invalid_argument::invalid_argument;
};

// What the events and effects read of one unit of a snapshot.
struct UnidadeVista {
  int id = 0;
  int tipo = 0;      // 0 hero, 9 colossus, other kinds the engine's
  int time = 0;
  double x = 0;
  double y = 0;
  int heroiIdx = 0;  // index in the hero table (heroes only)
  int slot = -1;     // player slot (heroes only)
};

// One visual effect; a record only carries what its kind needs.
struct EfeitoVisual {
  QString tipo;
  double inicio = 0;                 // relogio at creation
  std::optional<double> quadroTm;    // server time of its snapshot ("g", "abate_meu")
  double duracao = 0;                // seconds
  double x = 0, y = 0;
  double x2 = 0, y2 = 0;
  double raio = 0;
  double dx = 0, dy = 0;             // direction, from thousandths
  double velocidade = 0;
  double alcance = 0;
  double largura = 0;
  int codigo = 0;    // hero index × 10 + skill number (1 s1, 2 s2, 3 ult, 4 s3), or an attack style
  int relacao = 0;   // "d": 1 own hero hit, 0 own hero hitting, 2 neither; "abate": killer's team
  int objeto = 0;    // projectile or acting unit
  int alvo = 0;
  int origem = 0;
  int valor = 0;
  int variante = 0;
  std::optional<int> time;  // team of the "fx" entry
  bool vivo = true;         // false ends it at the next expiry
};

// One takedown.
struct ItemFeed {
  double hora = 0;
  int matador = -1;          // killer slot, -1 when no hero got the kill
  int vitima = 0;
  int timeMatador = 0;
  int assistencias = 0;
  bool primeiroSangue = false;
  int multi = 0;
  int sequencia = 0;
  std::optional<int> tipoMatador;
  bool substituiu = false;   // it replaced a visible banner of the same killer

  // The banner title: first blood, else the multi-kill, else "unstoppable" at a streak of
  // exactly 5, else "".
  QString titulo(const TP& tp) const;
};

// One objective announcement.
struct Anuncio {
  double hora = 0;
  QString texto;
  std::optional<bool> favoravel;  // true good news for the own team, false bad, none neutral
  QString tipo;
};

// One map signal.
struct Ping {
  double hora = 0;
  double x = 0, y = 0;
  QString tipo;   // "atacar", "recuar", "reunir", "perigo", "ok"
  int slot = 0;
};

// One chat message of the match.
struct MensagemChat {
  QString id;
  QString nome;
  QString canal;   // "todos" or "time"
  int slot = 0;
  int time = 0;
  double hora = 0;
  std::optional<QString> txt;     // typed text
  std::optional<QString> frase;   // quick-phrase id instead of typed text
  std::optional<QString> idioma;  // language it was typed in, from its translation
  std::optional<std::map<QString, QString>> traducoes;
  bool mostrarOriginal = false;

  // The text to show in language `lingua` ("pt", "en", "ja"); `traduzir` is the chat setting.
  QString textoPara(const QString& lingua, bool traduzir) const;
  // Whether `textoPara` shows a translation.
  bool traduzidaPara(const QString& lingua, bool traduzir) const;
};

// An active item of the own hero: its inventory index and its cooldown left and in full.
struct AtivoItem {
  int indice = 0;
  int recargaMs = 0;
  int recargaTotalMs = 0;
  bool operator==(const AtivoItem&) const = default;
};

// An objective of the map as the own team knows it.
struct ObjetivoMapa {
  QString nome;
  double x = 0, y = 0;
  bool vivo = false;
  int segundos = 0;
  bool operator==(const ObjetivoMapa&) const = default;
};

// A running buff and its time left.
struct BuffRestante {
  QString nome;
  int ms = 0;
  bool operator==(const BuffRestante&) const = default;
};

class PartesEstadoCliente {
public:
  virtual ~PartesEstadoCliente() = default;

  // ---- Events, feed and effects ----

  std::vector<EfeitoVisual> efeitos;
  std::map<int, double> ultimoVfx;       // impact throttle: key -> relogio of the last flash
  std::optional<int> ultimoAlvo;         // last enemy unit hit by the own hero
  double ultimoAlvoEm = -99;
  std::vector<ItemFeed> feed;            // at most 4
  std::vector<ItemFeed> faixas;          // kill banners, at most 2
  std::optional<ItemFeed> minhaMorte;    // while the own hero is dead
  int mortes = 0;
  double meuAbateEm = -99;
  double abateTotalEm = -99;
  double pausaAte = -1;                  // end of the kill freeze
  std::vector<double> sonsPendentes;     // due times of delayed "nivel" cues
  double votoAte = -1;                   // surrender prompt shown until
  int votosSim = 0;
  int votosNecessarios = 0;
  bool votou = false;
  std::vector<Anuncio> anuncios;
  std::vector<Ping> pings;

  // Sound cue hook, skill sound hook (hero id, skill number, volume) and colossus-fight hook;
  // the match screen sets them. Unset hooks are skipped.
  std::function<void(const QString&)> aoSom;
  std::function<void(const QString&, int, double)> aoSomHabilidade;
  std::function<void(bool)> aoColosso;

  // One event list [kind, ...] of an "ev" message; notifies unless ignored (view hidden). An
  // event about nobody is dropped: a team other than 0 and 1, a slot no player has (a kill's
  // killer may be -1, no hero), an objective the map does not have.
  void _evento(const Json& lista);
  // One effect list [kind, ...] of a snapshot's "fx".
  void _fx(const Json& lista);
  // The effects of a snapshot: every "fx" list in order, each tagged with its "fx_time" team.
  void _eventos(const Json& snapshot);
  // Impact throttle: allows a flash for `chave` at most once per `intervalo` seconds.
  bool _podeVfx(int chave, double intervalo);
  // The player voted on the surrender: closes the prompt and notifies.
  void registrarVoto();
  // The kill freeze is running.
  bool pausaVisual() const;
  // Expiry of the transient items at relogio (end of every frame step).
  void _expirarEventos();
  // Clears the transient items when the view is shown or hidden.
  void _limparEventos();
  // The own hero is alive again: the takedown that killed it is forgotten.
  void _esquecerMinhaMorte() { minhaMorte.reset(); }

  // ---- Chat ----

  std::vector<MensagemChat> chat;        // at most 60, oldest first
  bool traduzirChat = true;
  bool silenciarTodos = false;
  std::set<int> silenciados;
  std::optional<QString> chatBarradoMotivo;
  double chatBarradoAte = -1;
  int paradoS = 0;
  bool afk = false;
  double avisoAfkAte = -1;

  // "chat", "chat_tr", "chat_barrado" and "aviso_afk"; notifies afterwards.
  void _chatRecebido(const Json& mensagem);
  void _chat(const Json& mensagem) { _chatRecebido(mensagem); }
  // The messages to show, oldest first: the own ones, and the others unless muted.
  std::vector<MensagemChat> chatVisivel() const;

  // ---- Derived values ----

  bool arvore() const;
  bool regras200() const;
  bool regras205() const;
  bool automatico() const;     // "auto": the AI autopilot plays the own hero
  bool lojaAqui() const;
  QString spell() const;
  bool centelhaAtiva() const;
  bool taticas() const;
  bool beneficioTatico() const;
  std::optional<Frasco> frasco() const;

  int ouro() const;
  int mortoMs() const;
  int retornoMs() const;
  int frascoMs() const;
  int vigiaMs() const;
  int vigiaCargas() const;
  int cdMs(std::string_view chave) const;
  int cdTotalMs(std::string_view chave) const;
  int memoriaMs() const;
  int proximaSentinela() const;
  int tipoSentinelaAtual() const;

  std::vector<QString> itens() const;
  std::vector<QString> inventario() const { return itens(); }
  std::vector<QString> podeEvoluir() const;
  std::array<int, 3> kda() const;
  double xpPct() const;
  std::vector<AtivoItem> ativos() const;
  std::vector<V2> vigias() const;
  std::vector<ObjetivoMapa> objetivos() const;
  Json sentinela205() const;
  std::vector<BuffRestante> buffsRestantes() const;

  // A server timer `ms` aged by the time since the newest snapshot arrived, never below 0.
  int restanteEstado(int ms) const;
  double perda() const { return _perdaRede(); }
  // The colour of a team (ARGB), accessible colours by side when the setting "ct" is on.
  QRgb corTimeAcessivel(int time) const;
  // The items the in-match shop offers: a prefix of the item table.
  std::span<const ItemDef> catalogoItens() const;
  // Inventory indexes that buying `item` consumes as recipe parts.
  std::vector<int> pecasUsadas(const ItemDef& item) const;
  // The item's price under the match's cost multipliers.
  int precoItem(const ItemDef& item) const;
  // What buying the item costs now: its price less its recipe parts held, never below 0.
  int precoCompra(const ItemDef& item) const;

protected:
  // What these parts read of the snapshot side of the state.
  virtual double _agora() const = 0;                       // relogio
  virtual bool _vistaVisivel() const = 0;                  // visivel
  virtual int _slotProprio() const = 0;
  virtual int _timeProprio() const = 0;
  virtual int _timeDeSlot(int slot) const = 0;             // timeDoSlot
  virtual bool _slotExiste(int slot) const = 0;             // a player of the match has that slot
  virtual std::optional<int> _idProprio() const = 0;       // meuId
  virtual std::optional<double> _tempoRetrato() const = 0;  // tempoMs of the newest snapshot
  virtual std::optional<UnidadeVista> _unidadeRetrato(int id) const = 0;  // in the newest snapshot
  virtual std::optional<UnidadeVista> _heroiDesenhado(int slot) = 0;  // among the drawn units
  virtual void _congelarVista() = 0;                       // keeps the drawn units for the freeze
  virtual bool _opcao(std::string_view chave) const = 0;   // a bool controls setting
  virtual bool _movimentoReduzido() const = 0;
  virtual const Json& _euAtual() const = 0;                // "eu" of the newest snapshot
  virtual double _desdeRetratoS() const = 0;               // relogio - relogioRetrato
  virtual double _perdaRede() const = 0;
  virtual const TP& _textos() const = 0;
  virtual void _notificar() = 0;

private:
  void _som(const QString& cue) const {
    if (aoSom) aoSom(cue);
  }
  // False when the takedown names a slot no player has (nothing is recorded then).
  bool _abate(const Json& lista);
  void _anunciar(QString texto, std::optional<bool> favoravel, QString tipo);
  EfeitoVisual& _novoEfeito(const QString& tipo, double duracao);
  void _dano(const Json& lista);
  void _somHabilidade(int caster, int skill);
};
