/*
 * Turns the account service's JSON into profile collections and draws their items. Loading and
 * equipping both end in one routine that reads the account document, resolves the listed ids
 * against the cosmetics catalogue and then builds the equipped profile. Public profiles take
 * another path: requests made close together share a timer and leave in batches, and each waiting
 * caller is answered with that player's profile or with none. Both paths resolve items through the
 * same lookup, which also remembers the catalogue entry by id; drawing works only for items
 * remembered that way.
 */
#include "src/servicos/acervo_orbel.hpp"

#include "src/api.hpp"
#include "src/servicos/acervo_perfil.hpp"
#include "zorq_cosmeticos/src/cosmetico_catalogo.hpp"
#include "zorq_cosmeticos/src/cosmetico_visual.hpp"

#include <cmath>

namespace {

// Only JSON texts count; a number is treated as absent, not converted.
std::optional<QString> textoDoAcervo(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return std::nullopt;
  auto it = mapa.find(chave);
  if (it == mapa.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

std::string paraStd(const QString& v) { return v.toStdString(); }

}  // namespace

// Names for the /acervo routes, while nomeDe gives those for /perfil/visual. The two are not
// interchangeable: `fundo` is "theme" here and "fundo" there.
QString nomeNoFio(TipoItemPerfil tipo) {
  switch (tipo) {
    case TipoItemPerfil::moldura: return QStringLiteral("frame");
    case TipoItemPerfil::avatar: return QStringLiteral("avatar");
    case TipoItemPerfil::fundo: return QStringLiteral("theme");
    case TipoItemPerfil::efeito: return QStringLiteral("effect");
  }
  return {};
}

QString nomeDe(TipoItemPerfil tipo) {
  switch (tipo) {
    case TipoItemPerfil::moldura: return QStringLiteral("moldura");
    case TipoItemPerfil::avatar: return QStringLiteral("avatar");
    case TipoItemPerfil::fundo: return QStringLiteral("fundo");
    case TipoItemPerfil::efeito: return QStringLiteral("efeito");
  }
  return {};
}

TipoItemPerfil tipoDoCatalogo(CosmeticoTipo tipo) {
  switch (tipo) {
    case CosmeticoTipo::moldura: return TipoItemPerfil::moldura;
    case CosmeticoTipo::avatar: return TipoItemPerfil::avatar;
    case CosmeticoTipo::fundo: return TipoItemPerfil::fundo;
    case CosmeticoTipo::efeito: return TipoItemPerfil::efeito;
  }
  // Reached for a value outside the four cases. _modelo catches it and treats the item as not
  // found; renderizar meets only entries whose type was already converted once.
  throw std::invalid_argument("tipo de cosmético");
}

QString ItemPerfilAcervo::nome(const QString& lingua) const {
  // An empty name counts as missing. For "ja" without a name this tries "en", then "pt", and the
  // id is the last resort.
  for (const QString& l : {lingua, QStringLiteral("en"), QStringLiteral("pt")}) {
    auto it = nomes.find(l);
    if (it != nomes.end() && !it->second.isEmpty()) return it->second;
  }
  return id;
}

std::optional<ItemPerfilAcervo> PerfilAcervo::item(TipoItemPerfil tipo) const {
  auto it = itens.find(tipo);
  if (it == itens.end() || it->second.tipo != tipo || !it->second.permitidoEm()) return std::nullopt;
  return it->second;
}

// ---- Catalogue ----

namespace {
class CatalogoAcervoCosmeticos final : public CatalogoAcervo {
public:
  explicit CatalogoAcervoCosmeticos(Preferencias& preferencias) : _catalogo(preferencias) {}
  QCoro::Task<CosmeticoEdicao> edicao() override { return _catalogo.edicao(); }
  QCoro::Task<CosmeticoEdicao> edicaoPorVersao(QString versao) override { return _catalogo.edicaoPorVersao(std::move(versao)); }
  QCoro::Task<std::optional<CosmeticoItem>> resolver(CosmeticoEdicao e, QString id) override {
    return _catalogo.resolver(std::move(e), std::move(id));
  }

private:
  CosmeticoCatalogo _catalogo;
};
}  // namespace

std::unique_ptr<CatalogoAcervo> catalogoCosmeticos(Preferencias& preferencias) {
  return std::make_unique<CatalogoAcervoCosmeticos>(preferencias);
}

// ---- Port ----

struct PortaAcervoOrbel::Memoria {
  // Filled by _modelo and read by renderizar. A repeated id overwrites the earlier entry, even one
  // that came from another edition.
  std::map<QString, CosmeticoItem> doCatalogo;
  std::map<QString, CosmeticoEdicao> edicoes;
};

PortaAcervoOrbel::PortaAcervoOrbel(Pedido pedido, std::unique_ptr<CatalogoAcervo> catalogo, const Relogio& relogio)
    : _pedido(std::move(pedido)), _catalogo(std::move(catalogo)), _relogio(relogio), _memoria(std::make_unique<Memoria>()) {}

PortaAcervoOrbel::~PortaAcervoOrbel() {
  // Whoever still waits gets no profile.
  for (auto& [id, p] : _pendentes) p->concluir(std::nullopt);
}

QCoro::Task<ContaAcervo> PortaAcervoOrbel::carregar(QString jogador) {
  Json estado = co_await _pedido(QString::fromLatin1("GET"), QString::fromLatin1("/acervo/estado"), std::nullopt);
  co_return co_await _conta(std::move(jogador), std::move(estado));
}

QCoro::Task<ContaAcervo> PortaAcervoOrbel::equipar(QString jogador, TipoItemPerfil tipo, QString itemId) {
  Json selecoes = Json::object();
  selecoes[paraStd(nomeNoFio(tipo))] = paraStd(itemId);
  Json corpo = Json::object();
  corpo["selecoes"] = std::move(selecoes);
  Json estado = co_await _pedido(QString::fromLatin1("PUT"), QString::fromLatin1("/acervo/equipados"), std::move(corpo));
  co_return co_await _conta(std::move(jogador), std::move(estado));
}

QCoro::Task<ContaAcervo> PortaAcervoOrbel::equiparLocal(QString jogador, TipoItemPerfil tipo, QString itemId) {
  Json corpo = Json::object();
  corpo[paraStd(nomeDe(tipo))] = paraStd(itemId);
  // Unlike equipar, which reads the new account state from its answer, this ignores the answer and
  // loads the state afterwards.
  co_await _pedido(QString::fromLatin1("POST"), QString::fromLatin1("/perfil/visual"), std::move(corpo));
  co_return co_await carregar(std::move(jogador));
}

QCoro::Task<CosmeticoEdicao> PortaAcervoOrbel::_edicao(std::optional<QString> versao) {
  // (co_return moves from what it is given: cached values go out as copies.)
  if (!versao) co_return co_await _catalogo->edicao();
  if (auto it = _memoria->edicoes.find(*versao); it != _memoria->edicoes.end()) {
    CosmeticoEdicao copia = it->second;
    co_return copia;
  }
  CosmeticoEdicao atual = co_await _catalogo->edicao();
  // Looked up a second time because a parallel lookup may have stored this version while the
  // current edition was awaited.
  if (auto it = _memoria->edicoes.find(*versao); it != _memoria->edicoes.end()) {
    CosmeticoEdicao copia = it->second;
    co_return copia;
  }
  CosmeticoEdicao e = atual;
  if (atual.versao != *versao) {
    const QString pedida = *versao;
    e = co_await _catalogo->edicaoPorVersao(pedida);
  }
  _memoria->edicoes[*versao] = e;
  co_return e;
}

QCoro::Task<std::optional<ItemPerfilAcervo>> PortaAcervoOrbel::_modelo(QString id, std::optional<QString> versao) {
  // Any exception, from a failed request to an unknown type, becomes "no item", so one bad id
  // drops out without failing the whole account or profile.
  try {
    const CosmeticoEdicao edicao = co_await _edicao(std::move(versao));
    std::optional<CosmeticoItem> c = co_await _catalogo->resolver(edicao, id);
    if (!c) co_return std::nullopt;
    ItemPerfilAcervo item;
    item.id = c->id;
    item.tipo = tipoDoCatalogo(c->tipo);
    item.exclusivoDe = c->exclusivoDe;
    for (const char* l : {"pt", "en", "ja"}) item.nomes[QString::fromLatin1(l)] = c->nome(QString::fromLatin1(l));
    _memoria->doCatalogo[item.id] = *c;
    co_return item;
  } catch (...) {
    co_return std::nullopt;
  }
}

QCoro::Task<PerfilAcervo> PortaAcervoOrbel::_perfil(std::vector<std::pair<TipoItemPerfil, Equipado>> equipados) {
  std::vector<std::pair<TipoItemPerfil, QCoro::Task<std::optional<ItemPerfilAcervo>>>> tarefas;
  // The lookups all start here and are awaited afterwards in slot order. An item whose real type
  // differs from its slot, such as an avatar id in the frame slot, is then left out.
  for (auto& [tipo, e] : equipados) tarefas.emplace_back(tipo, _modelo(e.id, e.edicao));
  PerfilAcervo perfil;
  for (auto& [tipo, tarefa] : tarefas) {
    std::optional<ItemPerfilAcervo> item = co_await std::move(tarefa);
    if (item && item->tipo == tipo) perfil.itens.emplace(tipo, std::move(*item));
  }
  co_return perfil;
}

QCoro::Task<ContaAcervo> PortaAcervoOrbel::_conta(QString jogador, Json estado) {
  ContaAcervo conta;
  conta.jogador = jogador;
  const auto vinculado = estado.is_object() ? estado.find("vinculado") : estado.end();
  // Only a boolean true counts as linked. A missing key, the text "true" or a document that is not
  // an object gives "sem_vinculo", with nothing but the player filled in.
  if (!estado.is_object() || vinculado == estado.end() || !vinculado->is_boolean() || !vinculado->get<bool>()) {
    conta.estado = QStringLiteral("sem_vinculo");
    co_return conta;
  }

  std::vector<QString> possuidos;
  std::map<QString, std::optional<QString>> edicoes;
  if (auto it = estado.find("itens"); it != estado.end() && it->is_array())
    for (const Json& e : *it) {
      const auto id = textoDoAcervo(e, "id");
      if (!id || edicoes.count(*id)) continue;
      possuidos.push_back(*id);
      edicoes[*id] = textoDoAcervo(e, "edicao");
    }
  std::vector<QString> ids = possuidos;
  if (auto it = estado.find("vitrine"); it != estado.end() && it->is_array())
    for (const Json& e : *it) {
      const auto id = textoDoAcervo(e, "id");
      if (id && std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
    }
  const std::optional<QString> edicaoConta = textoDoAcervo(estado, "edicao");

  // All ids at once: each task runs until its first wait before the next one starts.
  std::vector<QCoro::Task<std::optional<ItemPerfilAcervo>>> tarefas;
  for (const QString& id : ids) {
    auto it = edicoes.find(id);
    // An owned item's own edition goes before the account's. With account edition "5", an item
    // marked "7" is looked up in "7" and a showcase-only item in "5"; with neither, _edicao takes
    // the current one.
    std::optional<QString> versao = edicaoConta;
    if (it != edicoes.end() && it->second) versao = it->second;
    tarefas.push_back(_modelo(id, versao));
  }
  for (auto& t : tarefas)
    if (std::optional<ItemPerfilAcervo> item = co_await std::move(t)) conta.itens.push_back(std::move(*item));
  // An owned id counts only if its item was resolved, so `possuidos` never names something absent
  // from `itens`.
  for (const QString& id : possuidos)
    if (std::any_of(conta.itens.begin(), conta.itens.end(), [&](const ItemPerfilAcervo& i) { return i.id == id; }))
      conta.possuidos.insert(id);

  std::vector<std::pair<TipoItemPerfil, Equipado>> equipados;
  if (auto it = estado.find("equipados"); it != estado.end() && it->is_object())
    for (TipoItemPerfil tipo : slotsPerfil)
      if (const auto id = textoDoAcervo(*it, paraStd(nomeNoFio(tipo)).c_str())) {
        auto e = edicoes.find(*id);
        Equipado equipado{*id, std::nullopt};
        if (e != edicoes.end()) equipado.edicao = e->second;
        equipados.push_back({tipo, equipado});
      }
  conta.perfil = co_await _perfil(std::move(equipados));
  conta.estado = QStringLiteral("vinculada");
  co_return conta;
}

QCoro::Task<std::optional<PerfilAcervo>> PortaAcervoOrbel::perfilPublico(QString jogador) {
  // Callers asking for the same player before the batch leaves share one entry, so the id is sent
  // once.
  std::shared_ptr<PerfilPendente>& p = _pendentes[jogador];
  if (!p) {
    p = std::make_shared<PerfilPendente>();
    _ordemPendentes.push_back(jogador);
  }
  // The copy keeps the pending answer alive after _enviarLote has emptied the map that `p` refers
  // into.
  std::shared_ptr<PerfilPendente> meu = p;
  if (!_lote) {
    _lote = std::make_unique<QTimer>();
    _lote->setSingleShot(true);
    QObject::connect(_lote.get(), &QTimer::timeout, [this] { [[maybe_unused]] auto envio = _enviarLote(); });
  }
  // A running timer is not restarted, so a steady flow of requests cannot put the batch off.
  if (!_lote->isActive()) _relogio.iniciar(*_lote, janelaLote);
  co_return co_await aguardar(meu);
}

QCoro::Task<> PortaAcervoOrbel::_enviarLote() {
  // Takes the whole queue before the first wait, so that requests arriving while this runs form a
  // new batch of their own. The clears bring the moved-from containers to a known empty state.
  std::vector<QString> ordem = std::move(_ordemPendentes);
  std::map<QString, std::shared_ptr<PerfilPendente>> pendentes = std::move(_pendentes);
  _ordemPendentes.clear();
  _pendentes.clear();
  // Were tamanhoLote 50, 120 ids would go as 50, 50 and 20, each batch sent after the one before
  // is answered.
  for (std::size_t inicio = 0; inicio < ordem.size(); inicio += tamanhoLote) {
    const std::size_t fim = std::min(ordem.size(), inicio + tamanhoLote);
    Json ids = Json::array();
    for (std::size_t i = inicio; i < fim; ++i) ids.push_back(paraStd(ordem[i]));
    Json resposta;
    Json corpo = Json::object();
    corpo["ids"] = std::move(ids);
    try {
      ++_lotesEnviados;
      resposta = co_await _pedido(QString::fromLatin1("POST"), QString::fromLatin1("/acervo/perfis"), std::move(corpo));
    } catch (...) {
      break;  // the later batches are not sent
    }
    const Json perfis = resposta.is_object() ? resposta.value("perfis", Json::object()) : Json::object();
    for (std::size_t i = inicio; i < fim; ++i) {
      const std::shared_ptr<PerfilPendente>& p = pendentes[ordem[i]];
      auto it = perfis.is_object() ? perfis.find(paraStd(ordem[i])) : perfis.end();
      // A player missing from the answer gets no profile, while an object without any usable slot
      // gives an empty profile.
      if (!perfis.is_object() || it == perfis.end() || !it->is_object()) {
        p->concluir(std::nullopt);
        continue;
      }
      std::vector<std::pair<TipoItemPerfil, Equipado>> equipados;
      for (TipoItemPerfil tipo : slotsPerfil) {
        const auto slot = it->find(paraStd(nomeNoFio(tipo)));
        if (slot == it->end()) continue;
        if (const auto id = textoDoAcervo(*slot, "id")) equipados.push_back({tipo, {*id, textoDoAcervo(*slot, "edicao")}});
      }
      p->concluir(co_await _perfil(std::move(equipados)));
    }
  }
  // Answers the ids left over by a failed request. It also passes over those already answered, so
  // `concluir` has to keep the first result.
  for (auto& [id, p] : pendentes) p->concluir(std::nullopt);
}

double PortaAcervoOrbel::tamanhoPara(QSizeF espaco) {
  // The shorter side decides: 120 by 80 gives 80. When that side is zero, negative or infinite,
  // the size falls back to 96.
  const double lado = std::min(espaco.width(), espaco.height());
  if (!std::isfinite(lado) || !(lado > 0)) return 96;
  return lado;
}

QWidget* PortaAcervoOrbel::renderizar(const ItemPerfilAcervo& item, QWidget* reserva, QSizeF espaco) {
  // An item this port has not resolved, or whose remembered type differs, yields the caller's
  // fallback widget.
  auto it = _memoria->doCatalogo.find(item.id);
  if (it == _memoria->doCatalogo.end() || tipoDoCatalogo(it->second.tipo) != item.tipo) return reserva;
  return new CosmeticoVisual(it->second, tamanhoPara(espaco), reserva);
}

// ---- The app's link ----

PortaAcervoOrbel::Pedido acervo_orbel::pedidoSobreApi(Api& api) {
  // The Api is captured by reference and must outlive the returned function. GET ignores the body,
  // the others send an empty object when there is none, and a method other than GET or PUT goes
  // out as POST.
  return [&api](QString metodo, QString caminho, std::optional<Json> corpo) -> QCoro::Task<Json> {
    if (metodo == QLatin1String("GET")) co_return co_await api.get(std::move(caminho));
    Json c = Json::object();
    if (corpo) c = std::move(*corpo);
    if (metodo == QLatin1String("PUT")) co_return co_await api.put(std::move(caminho), std::move(c));
    co_return co_await api.post(std::move(caminho), std::move(c));
  };
}

std::unique_ptr<LigacaoAcervoPerfil> acervo_orbel::ligacaoAcervoOrbel(Api& api, Preferencias& preferencias) {
  auto porta = std::make_unique<PortaAcervoOrbel>(pedidoSobreApi(api), catalogoCosmeticos(preferencias));
  return std::make_unique<LigacaoAcervoPerfil>(std::move(porta));
}
