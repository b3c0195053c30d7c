/*
 * Keeps one player's hero sets and quick-chat phrases in memory, on the device and on the server.
 * A local edit passes through `_mudouLocal`, which marks, versions and stores it, then `_enviar`
 * queues it per record and `_postar` sends it. Answers and the stored copy come in through
 * `_aplicar`, which parses the whole state before changing any of it. `_vinculo` ties running work
 * to a binding: `_exigir` compares it around the requests, so an answer for one player cannot
 * reach the sets of the next. Bind with `vincular` before loading, since the stored copy is
 * accepted only for the bound player.
 */
#include "src/servicos/loadouts.hpp"
#include "src/estado/leitura_servidor.hpp"
#include "src/l10n/utf8.hpp"

#include "src/api.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/relogio.hpp"
#include "src/servicos/tarefas.hpp"

#include "dados/chat.hpp"
#include "dados/herois.hpp"
#include "dados/itens.hpp"

#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>

namespace {

std::string us(const QString& v) { return v.toStdString(); }

// An optional text member: absent or null is none; any other type is a malformed set.
std::optional<QString> textoOpcional(const Json& doc, const char* chave) {
  auto it = doc.find(chave);
  if (it == doc.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::invalid_argument(std::string("loadout: ") + chave);
  return QString::fromStdString(it->get<std::string>());
}

// A limit from the server: a whole number within 0..1000, else absent.
std::optional<int> limite(const Json& mapa, const char* chave) {
  auto it = mapa.find(chave);
  if (it == mapa.end() || !it->is_number()) return std::nullopt;
  const double d = it->get<double>();
  // NaN would pass both comparisons, so `isfinite` has to reject it; the range test also keeps the
  // cast below from overflowing. The cast drops a fraction: 7.9 gives 7.
  if (!std::isfinite(d) || d < 0 || d > 1000) return std::nullopt;
  return static_cast<int>(d);
}

const QString& registroChat() {
  static const QString r = QStringLiteral("chat");
  return r;
}
// `_postar` and `_aplicar` cut this prefix off with `mid(6)`, so its length and those calls must
// change together.
QString registroHeroi(const QString& heroiId) { return QStringLiteral("heroi:") + heroiId; }

QString caminhoHeroi(const QString& heroiId) {
  return Api::rota({QStringLiteral("loadouts"), QStringLiteral("heroi"), heroiId});
}

// The store given to the service, else the app's store of the process, else one in memory.
Preferencias& lojaDePreferencias(Preferencias* instalada) {
  if (instalada) return *instalada;
  if (Preferencias* doProcesso = Preferencias::doProcesso()) return *doProcesso;
  // Static, so that what one call writes is still there for the next.
  static PreferenciasMemoria memoria;
  return memoria;
}

}  // namespace

// ---- Sets ----

ConjuntoLoadout ConjuntoLoadout::recomendado(const HeroiDef& heroi) {
  ConjuntoLoadout c;
  c.id = QStringLiteral("rec");
  // Empty entries are skipped and do not count towards the six.
  for (std::string_view item : heroi.itensSugeridos)
    if (!item.empty() && c.itens.size() < 6) c.itens.push_back(qs(item));
  // Empty table texts stay absent instead of becoming empty strings, so `json` leaves the members
  // out.
  if (!heroi.centelha.empty()) c.centelha = qs(heroi.centelha);
  if (!heroi.ressonancia.empty()) {
    c.ress = qs(heroi.ressonancia);
    const RessonanciaDef& r = itens::ressonanciaPorId(heroi.ressonancia);
    if (!r.talentos[0].id.empty()) c.talento = qs(r.talentos[0].id);
  }
  return c;
}

ConjuntoLoadout ConjuntoLoadout::copia(QString novoId) const {
  ConjuntoLoadout c = *this;
  c.id = std::move(novoId);
  return c;
}

Json ConjuntoLoadout::json() const {
  Json d = Json::object();
  d["id"] = us(id);
  d["nome"] = us(nome);
  d["itens"] = Json::array();
  for (const QString& i : itens) d["itens"].push_back(us(i));
  if (centelha) d["centelha"] = us(*centelha);
  if (quarta) d["quarta"] = us(*quarta);
  if (ress) {
    d["ress"] = us(*ress);
    // A talent is written only along with its resonance; one without a resonance does not survive
    // storing.
    if (talento) d["talento"] = us(*talento);
  }
  return d;
}

ConjuntoLoadout ConjuntoLoadout::ler(const Json& doc) {
  if (!doc.is_object()) throw std::invalid_argument("loadout: conjunto");
  ConjuntoLoadout c;
  c.id = textoServidor(doc.value("id", Json()));
  c.nome = doc.contains("nome") ? textoServidor(doc["nome"]) : QString();
  // A missing list, or a value that is no array, gives a set without items and no error.
  if (auto it = doc.find("itens"); it != doc.end() && it->is_array())
    for (const Json& i : leitura::limitar(*it, 64, "loadouts.itens")) c.itens.push_back(textoServidor(i));
  c.centelha = textoOpcional(doc, "centelha");
  c.ress = textoOpcional(doc, "ress");
  c.talento = textoOpcional(doc, "talento");
  // Unlike the optional texts above, an unknown value here is dropped and does not reject the set.
  if (auto it = doc.find("quarta"); it != doc.end() && it->is_string()) {
    const std::string q = it->get<std::string>();
    if (q == "s3" || q == "spell") c.quarta = QString::fromStdString(q);
  }
  return c;
}

Json LoadoutHeroi::json() const {
  Json d = Json::object();
  d["ativo"] = ativo ? Json(us(*ativo)) : Json(nullptr);
  d["conjuntos"] = Json::array();
  for (const ConjuntoLoadout& c : conjuntos) d["conjuntos"].push_back(c.json());
  return d;
}

LoadoutHeroi LoadoutHeroi::ler(const Json& doc) {
  if (!doc.is_object()) throw std::invalid_argument("loadout: heroi");
  LoadoutHeroi h;
  if (auto it = doc.find("ativo"); it != doc.end() && !it->is_null()) h.ativo = textoServidor(*it);
  // Entries that are no objects are skipped, but one malformed set throws and rejects the whole
  // hero.
  if (auto it = doc.find("conjuntos"); it != doc.end() && it->is_array())
    for (const Json& c : leitura::limitar(*it, 256, "loadouts.conjuntos"))
      if (c.is_object()) h.conjuntos.push_back(ConjuntoLoadout::ler(c));
  return h;
}

// ---- The service ----

Loadouts& Loadouts::i() {
  static Loadouts* instancia = new Loadouts;  // lives for the whole run
  return *instancia;
}

void Loadouts::instalar(Preferencias& preferencias, const Relogio& relogio) {
  // Only the addresses are kept, so both objects must outlive their use by the service.
  _preferencias = &preferencias;
  _relogio = &relogio;
}

void Loadouts::vincular(std::optional<QString> jogador, int geracaoSessao) {
  if (_vinculado && jogador == _jogador && geracaoSessao == _geracaoSessao) return;
  // Worked out before `_vinculado` changes: the first binding counts as another player even when
  // nobody is signed in, where comparing two absent names would say "same".
  const bool outroJogador = !_vinculado || jogador != _jogador;
  _vinculado = true;
  _geracaoSessao = geracaoSessao;
  // Grows for a new session of the same player too: the sets stay, but requests still running fail
  // in `_exigir`.
  ++_vinculo;
  if (!outroJogador) return;
  _jogador = std::move(jogador);
  herois.clear();
  frasesRapidas.clear();
  _pendentes.clear();
  _versoes.clear();
  // A send in progress holds its own pointer to its `Envio`, so clearing the map does not pull it
  // away.
  _envios.clear();
  _carregado = false;
  emit mudou();
}

void Loadouts::carregarLocal() {
  if (_carregado) return;
  // Set before reading, so an unreadable copy is tried once per binding and not at every call.
  _carregado = true;
  Preferencias* p = &lojaDePreferencias(_preferencias);
  try {
    if (auto texto = p->texto(QString::fromLatin1(chave))) {
      const Json doc = Json::parse(texto->toStdString());
      // A copy of another player (or of an unknown one) is not this player's.
      const Json dono = doc.is_object() ? doc.value("jogador", Json("\x01")) : Json();
      // A signed-out copy names its player as null. The non-null default stands in for a missing
      // "jogador", so a copy without that member is not taken for a signed-out one.
      const bool meu = _jogador ? (dono.is_string() && QString::fromStdString(dono.get<std::string>()) == *_jogador)
                                : dono.is_null();
      if (doc.is_object() && meu) {
        Json estado = Json::object();
        if (doc.contains("herois")) estado["herois"] = doc["herois"];
        if (doc.contains("chat_rapido")) estado["chat_rapido"] = doc["chat_rapido"];
        std::set<QString> pendentes;
        if (auto it = doc.find("pendentes"); it != doc.end() && it->is_array())
          for (const Json& r : leitura::limitar(*it, 2000, "loadouts.pendentes"))
            if (r.is_string()) pendentes.insert(QString::fromStdString(r.get<std::string>()));
        // The stored copy is this device's own: it replaces the memory, pending records included.
        _pendentes.clear();
        // `_aplicar` favours memory for pending records, so it runs with none marked; the marks
        // read from the copy are set only afterwards.
        _aplicar(estado);
        _pendentes = std::move(pendentes);
      }
    }
  } catch (...) {
  }
  emit mudou();
}

void Loadouts::_exigir(const Api& api, int marca) const {
  // Two separate changes are caught: the binding moved on (mark 3 taken, `_vinculo` now 4), or the
  // client has a new session that `vincular` has not yet been told about. An unbound service skips
  // the second test.
  if (marca != _vinculo || (_vinculado && api.geracaoSessao() != _geracaoSessao))
    throw ApiErro(QStringLiteral("sessao_alterada"), 409, Json{{"ok", false}, {"codigo", "sessao_alterada"}});
}

QCoro::Task<> Loadouts::sincronizar(Api& api) {
  _api = &api;
  carregarLocal();
  const int marca = _vinculo;
  _exigir(api, marca);
  // What the device changed first, then the server's copy.
  const std::set<QString> pendentes = _pendentes;
  // The loop walks a copy because `_postar` erases from `_pendentes` as it goes. A send that fails
  // ends the synchronisation here, before the server's copy is fetched.
  for (const QString& registro : pendentes) co_await _enviar(&api, registro, marca);
  const Json resposta = co_await api.get(QString::fromLatin1("/loadouts"));
  // The player may have changed during the request, and then the answer belongs to somebody else.
  _exigir(api, marca);
  _aplicar(resposta);
  _guardar();
  emit mudou();
}

QCoro::Task<> Loadouts::salvarHeroi(Api* api, QString heroiId, LoadoutHeroi loadout) {
  // Only ids of the hero table ever reach a request path.
  if (!herois::heroiExiste(heroiId.toStdString())) throw std::invalid_argument("heroi_invalido");
  // The record of a removed hero still becomes pending, and `_postar` then sends an empty document
  // for it.
  if (loadout.conjuntos.empty())
    herois.erase(heroiId);
  else
    herois[heroiId] = std::move(loadout);
  const QString registro = registroHeroi(heroiId);
  _mudouLocal(registro);
  // Without a client the record stays pending until a later `sincronizar` sends it.
  if (!api) co_return;
  _api = api;
  co_await _enviar(api, registro, _vinculo);
}

void Loadouts::_mudouLocal(const QString& registro) {
  // Mark and version come before `_guardar`, so the stored copy already lists the record as
  // pending if the run ends before the post.
  _pendentes.insert(registro);
  ++_versoes[registro];
  _guardar();
  emit mudou();
}

QCoro::Task<> Loadouts::_enviar(Api* api, QString registro, int marca) {
  // `lugar` refers into the map, which `vincular` may clear during a wait; the copied pointer
  // below stays valid.
  std::shared_ptr<Envio>& lugar = _envios[registro];
  if (!lugar) lugar = std::make_shared<Envio>();
  std::shared_ptr<Envio> envio = lugar;
  // Take saves A, B and C of one record. A posts at once, B creates `seguinte` and waits, and C
  // waits on the same object. When A is done, one further post carries C's sets and completes both
  // B and C.
  if (envio->emVoo) {
    // Behind the request in flight; a later save joins this one, which posts the newest sets.
    if (!envio->seguinte) envio->seguinte = std::make_shared<ResultadoPendente<bool>>();
    std::shared_ptr<ResultadoPendente<bool>> minha = envio->seguinte;
    co_await aguardar(minha);
    co_return;
  }
  envio->emVoo = true;
  std::exception_ptr erro;
  try {
    co_await _postar(api, registro, marca);
  } catch (...) {
    // Kept for later, because a failure of the first post must not leave the waiting saves without
    // a result.
    erro = std::current_exception();
  }
  // The place is emptied before the post, so a save arriving during it gets a fresh result and
  // another round.
  while (std::shared_ptr<ResultadoPendente<bool>> seguinte = std::exchange(envio->seguinte, nullptr)) {
    try {
      co_await _postar(api, registro, marca);
      seguinte->concluir(true);
    } catch (...) {
      seguinte->falhar(std::current_exception());
    }
  }
  // Nothing suspends between the last loop test and this line, so no save can slip in and wait for
  // ever.
  envio->emVoo = false;
  if (erro) std::rethrow_exception(erro);
}

QCoro::Task<> Loadouts::_postar(Api* api, QString registro, int marca) {
  _exigir(*api, marca);
  // Remembered before the wait: if an edit raises version 4 to 5 meanwhile, the answer for 4 is
  // dropped and the record stays pending. A record not edited since binding starts at 0.
  const int versao = _versoes[registro];
  QString caminho;
  Json corpo = Json::object();
  if (registro == registroChat()) {
    caminho = QString::fromLatin1("/loadouts/chat");
    corpo["frases"] = Json::array();
    for (const QString& f : frasesRapidas) corpo["frases"].push_back(us(f));
  } else {
    const QString heroiId = registro.mid(6);
    caminho = caminhoHeroi(heroiId);
    auto it = herois.find(heroiId);
    // A hero that is no longer in the map is sent with a null "ativo" and no sets.
    corpo = it != herois.end() ? it->second.json() : LoadoutHeroi{}.json();
  }
  const Json resposta = co_await api->post(caminho, corpo);
  _exigir(*api, marca);
  // An answer older than the latest local change of the record is not applied.
  if (_versoes[registro] != versao) co_return;
  // The mark has to go before `_aplicar`, which would otherwise keep the local value over the
  // server's answer; a malformed answer puts it back.
  _pendentes.erase(registro);
  try {
    _aplicar(resposta);
  } catch (...) {
    _pendentes.insert(registro);
    throw;
  }
  _guardar();
  emit mudou();
}

QCoro::Task<> Loadouts::salvarChat(Api& api, std::vector<QString> frases) {
  _api = &api;
  frasesRapidas = std::move(frases);
  _mudouLocal(registroChat());
  co_await _enviar(&api, registroChat(), _vinculo);
}

namespace {
using tarefas::engolir;
}  // namespace

void Loadouts::escolher(const QString& heroiId, const QString& conjuntoId) {
  auto it = herois.find(heroiId);
  // Without saved sets there is nothing to activate. The set id itself is not checked; with an
  // unknown one `ativo` finds none and the recommended set is used.
  if (it == herois.end() || it->second.conjuntos.empty()) return;
  LoadoutHeroi h = it->second;
  h.ativo = conjuntoId;
  // The edit is made on a copy and handed over whole, so `salvarHeroi` handles marking and
  // storing. With `_api` still null it is only stored on the device.
  [[maybe_unused]] auto solta = engolir(salvarHeroi(_api, heroiId, std::move(h)));
}

bool Loadouts::gravarNoAtivo(const HeroiDef& heroi, std::optional<QString> centelha, std::optional<QString> quarta,
                             std::optional<QString> ress, std::optional<QString> talento) {
  const QString id = qs(heroi.id);
  LoadoutHeroi h;
  if (auto it = herois.find(id); it != herois.end()) h = it->second;
  ConjuntoLoadout* alvo = nullptr;
  if (h.ativo)
    for (ConjuntoLoadout& c : h.conjuntos)
      if (c.id == *h.ativo) alvo = &c;
  // Also taken when `ativo` names a set that is not in the list.
  if (!alvo) {
    // With 5 sets and a limit of 5 this returns before anything is saved, as `h` is only a copy.
    if (static_cast<int>(h.conjuntos.size()) >= limiteConjuntos) return false;
    h.conjuntos.push_back(ConjuntoLoadout::recomendado(heroi).copia(novoId()));
    h.ativo = h.conjuntos.back().id;
    // Taken after `push_back`, which may move the elements and void earlier pointers.
    alvo = &h.conjuntos.back();
  }
  // An absent choice means "leave as it is", not "clear".
  if (centelha) alvo->centelha = centelha;
  if (quarta) alvo->quarta = quarta;
  // The talent is replaced along with the resonance, even by none, so that one of the former
  // resonance does not linger. A talent given without a resonance is ignored.
  if (ress) {
    alvo->ress = ress;
    alvo->talento = talento;
  }
  [[maybe_unused]] auto solta = engolir(salvarHeroi(_api, id, std::move(h)));
  // True says the choice was accepted, not that the server has taken it.
  return true;
}

std::optional<ConjuntoLoadout> Loadouts::ativo(const QString& heroiId) const {
  auto it = herois.find(heroiId);
  if (it == herois.end() || !it->second.ativo) return std::nullopt;
  for (const ConjuntoLoadout& c : it->second.conjuntos)
    if (c.id == *it->second.ativo) return c;
  return std::nullopt;
}

ConjuntoLoadout Loadouts::emUso(const HeroiDef& heroi) const {
  if (auto a = ativo(qs(heroi.id))) return *a;
  return ConjuntoLoadout::recomendado(heroi);
}

std::vector<QString> Loadouts::itensDaLoja(const HeroiDef& heroi) const {
  std::vector<QString> r;
  // Ids missing from the item table are dropped. If none is left, the hero's suggestions are used,
  // here without the limit of six.
  if (auto a = ativo(qs(heroi.id)))
    for (const QString& i : a->itens)
      if (itens::itemPorId(i.toStdString())) r.push_back(i);
  if (r.empty())
    for (std::string_view i : heroi.itensSugeridos)
      if (!i.empty()) r.push_back(qs(i));
  return r;
}

std::vector<const FraseRapida*> Loadouts::frasesDaRoda() const {
  std::vector<const FraseRapida*> r;
  for (const QString& id : frasesRapidas) {
    const FraseRapida* f = chat::fraseRapida(id.toStdString());
    // Unknown ids and phrases of the group "escolha" are left out; a wheel emptied this way falls
    // back to the match phrases.
    if (f && f->grupo != "escolha") r.push_back(f);
  }
  if (r.empty())
    for (const FraseRapida& f : chat::frasesDaPartida()) r.push_back(chat::fraseRapida(f.id));
  return r;
}

QString Loadouts::novoId() const {
  std::set<QString> usados;
  for (const auto& [heroi, h] : herois)
    for (const ConjuntoLoadout& c : h.conjuntos) usados.insert(c.id);
  const Relogio& relogio = _relogio ? *_relogio : Relogio::sistema();
  // The clock's last six digits, counted up past ids used by any hero: 1234567890 ms gives
  // "c567890", or "c567891" if that is taken.
  qint64 n = relogio.agoraMs() % 1000000;
  while (usados.count(QStringLiteral("c") + QString::number(n))) ++n;
  return QStringLiteral("c") + QString::number(n);
}

void Loadouts::_aplicar(const Json& estado) {
  // A state that is no object is ignored without an error.
  if (!estado.is_object()) return;
  // Everything is read first, so a malformed answer changes nothing.
  std::optional<std::map<QString, LoadoutHeroi>> novos;
  if (auto it = estado.find("herois"); it != estado.end() && it->is_object()) {
    novos.emplace();
    for (auto e = it->begin(); e != it->end(); ++e)
      if (e.value().is_object()) (*novos)[QString::fromStdString(e.key())] = LoadoutHeroi::ler(e.value());
  }
  std::optional<std::vector<QString>> frases;
  if (auto it = estado.find("chat_rapido"); it != estado.end() && it->is_array()) {
    frases.emplace();
    for (const Json& f : leitura::limitar(*it, 256, "loadouts.chat_rapido")) frases->push_back(textoServidor(f));
  }
  std::optional<int> conjuntos, chatMax;
  if (auto it = estado.find("limite"); it != estado.end() && it->is_object()) {
    conjuntos = limite(*it, "conjuntos");
    chatMax = limite(*it, "chat");
  }
  // A record changed on the device and not yet taken by the server keeps its local value.
  if (novos) {
    // A pending removal counts as well: a hero deleted here but still in the server's copy is
    // erased from it again.
    for (const QString& registro : _pendentes) {
      if (!registro.startsWith(QLatin1String("heroi:"))) continue;
      const QString id = registro.mid(6);
      auto local = herois.find(id);
      if (local != herois.end())
        (*novos)[id] = local->second;
      else
        novos->erase(id);
    }
    // The whole map is replaced, so a hero absent from the state disappears unless its record is
    // pending.
    herois = std::move(*novos);
  }
  if (frases && !_pendentes.count(registroChat())) frasesRapidas = std::move(*frases);
  // Limits the state does not give keep their former values.
  if (conjuntos) limiteConjuntos = *conjuntos;
  if (chatMax) limiteChat = *chatMax;
}

void Loadouts::_guardar() const {
  Preferencias* p = &lojaDePreferencias(_preferencias);
  try {
    Json doc = Json::object();
    // `carregarLocal` compares this member with the bound player before it accepts the copy.
    doc["jogador"] = _jogador ? Json(us(*_jogador)) : Json(nullptr);
    doc["herois"] = Json::object();
    for (const auto& [id, h] : herois) doc["herois"][us(id)] = h.json();
    doc["chat_rapido"] = Json::array();
    for (const QString& f : frasesRapidas) doc["chat_rapido"].push_back(us(f));
    doc["pendentes"] = Json::array();
    for (const QString& r : _pendentes) doc["pendentes"].push_back(us(r));
    p->gravar(QString::fromLatin1(chave), QString::fromStdString(doc.dump()));
  } catch (...) {
  }
}

void Loadouts::_redefinir() {
  _preferencias = nullptr;
  _relogio = nullptr;
  herois.clear();
  frasesRapidas.clear();
  limiteConjuntos = 5;
  limiteChat = 8;
  _carregado = false;
  _api = nullptr;
  _jogador.reset();
  _geracaoSessao = 0;
  // Raised, not set back to 0, so that work begun before the reset cannot match a later binding.
  ++_vinculo;
  _vinculado = false;
  _pendentes.clear();
  _versoes.clear();
  _envios.clear();
}
