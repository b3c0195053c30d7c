// Saved hero sets (items, spell, resonance with a talent, the fourth action) and the quick-chat
// wheel of the signed-in player, stored on the device and kept in step with the game server.
//
// The sets belong to one player: the root screen binds the service to the signed-in player and
// the API session generation (`vincular`). Memory and the stored copy ("vq_loadouts", which
// names its "jogador") are that player's; binding another player drops them and reads only a
// stored copy of the new player, and no save posts sets loaded under another binding.
//
// Edits are stored on the device first and marked pending per record (one hero's sets, the
// phrases) until the server took them, also across runs. A synchronisation sends the pending
// records before it applies the server's copy, and a server copy never overwrites a pending
// record. Saves of one record go one at a time, with only the newest waiting; an answer older
// than the latest local change of its record is not applied.
#pragma once

#include "base.hpp"
#include "src/estado/notificador.hpp"
#include "src/servicos/resultado_pendente.hpp"

#include <QString>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <set>
#include <optional>
#include <vector>

class Api;
class Preferencias;
class Relogio;
struct HeroiDef;
struct FraseRapida;

struct ConjuntoLoadout {
  QString id;
  QString nome;
  std::vector<QString> itens;
  std::optional<QString> centelha;
  std::optional<QString> ress;
  std::optional<QString> talento;
  std::optional<QString> quarta;  // "s3" or "spell"

  bool operator==(const ConjuntoLoadout&) const = default;

  // The hero's recommended set "rec": its first 6 suggested items, its spell, its resonance and
  // that resonance's first talent.
  static ConjuntoLoadout recomendado(const HeroiDef& heroi);
  ConjuntoLoadout copia(QString novoId) const;

  Json json() const;
  // Throws std::invalid_argument for a set of the wrong shape.
  static ConjuntoLoadout ler(const Json& doc);
};

struct LoadoutHeroi {
  std::optional<QString> ativo;
  std::vector<ConjuntoLoadout> conjuntos;

  bool operator==(const LoadoutHeroi&) const = default;

  Json json() const;
  // Throws std::invalid_argument for a document of the wrong shape.
  static LoadoutHeroi ler(const Json& doc);
};

class Loadouts final : public NotificadorBase {
  Q_OBJECT

public:
  static constexpr char chave[] = "vq_loadouts";

  // The one instance of the run.
  static Loadouts& i();

  // The store and clock the service uses; until told otherwise the process's app store
  // (`Preferencias::doProcesso`) and the system clock.
  void instalar(Preferencias& preferencias, const Relogio& relogio);

  std::map<QString, LoadoutHeroi> herois;
  std::vector<QString> frasesRapidas;
  int limiteConjuntos = 5;
  int limiteChat = 8;

  // The player (none when signed out) and API session generation the sets belong to. Another
  // player drops the sets in memory and reads that player's stored copy on the next load; the
  // same player under a new generation keeps them.
  void vincular(std::optional<QString> jogador, int geracaoSessao);
  const std::optional<QString>& jogador() const { return _jogador; }
  // The records not yet taken by the server: "heroi:<id>" and "chat".
  const std::set<QString>& pendentes() const { return _pendentes; }

  // Reads the stored copy once per binding; notifies in every case.
  void carregarLocal();
  // Loads, fetches "GET /loadouts", applies, stores, notifies. Fails with the request's error
  // after the local copy is loaded, and with "sessao_alterada" (409) when `api` is not in the
  // bound session or the binding changed meanwhile.
  QCoro::Task<> sincronizar(Api& api);
  // Stores the hero's sets (an empty list removes the hero) and then, with a client, posts
  // them and applies the answer.
  QCoro::Task<> salvarHeroi(Api* api, QString heroiId, LoadoutHeroi loadout);
  QCoro::Task<> salvarChat(Api& api, std::vector<QString> frases);
  // Makes the set active and saves in the background; failures are ignored.
  void escolher(const QString& heroiId, const QString& conjuntoId);
  // Writes the choices into the active set (a copy of the recommended set when none is
  // active); false only when that copy does not fit under the limit.
  bool gravarNoAtivo(const HeroiDef& heroi, std::optional<QString> centelha, std::optional<QString> quarta,
                     std::optional<QString> ress, std::optional<QString> talento);

  std::optional<ConjuntoLoadout> ativo(const QString& heroiId) const;
  ConjuntoLoadout emUso(const HeroiDef& heroi) const;
  std::vector<QString> itensDaLoja(const HeroiDef& heroi) const;
  std::vector<const FraseRapida*> frasesDaRoda() const;
  QString novoId() const;

  // Applies a server state; throws std::invalid_argument on a malformed answer, leaving the
  // local state as it was.
  void _aplicar(const Json& estado);
  void _guardar() const;
  // Back to the state of a fresh run (tests).
  void _redefinir();

private:
  Loadouts() = default;
  struct Envio {
    bool emVoo = false;
    std::shared_ptr<ResultadoPendente<bool>> seguinte;  // the newest save waiting its turn
  };

  // Throws "sessao_alterada" when `api` or the binding is not the one `marca` was taken under.
  void _exigir(const Api& api, int marca) const;
  // A local change of a record: pending, a new version, stored, notified.
  void _mudouLocal(const QString& registro);
  // Sends a record: one request at a time per record, the newest save waiting behind it.
  QCoro::Task<> _enviar(Api* api, QString registro, int marca);
  // Posts the record as it is now; applies the answer unless the record changed meanwhile.
  QCoro::Task<> _postar(Api* api, QString registro, int marca);

  Preferencias* _preferencias = nullptr;
  const Relogio* _relogio = nullptr;
  Api* _api = nullptr;
  bool _carregado = false;
  std::optional<QString> _jogador;
  int _geracaoSessao = 0;
  // Grows at every change of binding: the sets in memory were loaded under this value.
  int _vinculo = 0;
  bool _vinculado = false;
  std::set<QString> _pendentes;
  std::map<QString, int> _versoes;
  std::map<QString, std::shared_ptr<Envio>> _envios;
};
