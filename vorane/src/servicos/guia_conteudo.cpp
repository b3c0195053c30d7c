/*
 * Chooses, refreshes and reads the wiki document held in `atual`. On the first call `carregar`
 * takes the newer of the stored and packaged copies, and when a refresh is due it starts `_buscar`
 * without waiting for it. `_buscar` replaces and stores the document only when the answer is valid
 * and differs. `blocos` and `links` read the current document on each call and skip malformed
 * entries, so bad content shortens a list instead of failing.
 */
#include "src/servicos/guia_conteudo.hpp"

#include "src/api.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/pacotes/pacote_bundle.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/relogio.hpp"
#include "src/servicos/tarefas.hpp"

#include <cmath>
#include <memory>

namespace {

// With exceptions switched off, broken text gives a discarded value, which callers must test for
// before use.
Json decodificar(const QByteArray& bytes) { return Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false); }

// The text of a localized map in the first language that has a non-empty text.
QString localizado(const Json& mapa, std::initializer_list<std::string_view> linguas) {
  // A language whose text is empty is passed over like a missing one, so the next in the list gets
  // its turn.
  if (!mapa.is_object()) return {};
  for (std::string_view l : linguas) {
    auto it = mapa.find(std::string(l));
    if (it != mapa.end() && it->is_string() && !it->get<std::string>().empty())
      return QString::fromStdString(it->get<std::string>());
  }
  return {};
}

// Returns null for a non-object too, so lookups can be chained on unchecked data. The pointer
// refers into `doc` and is usable only while that lives unchanged.
const Json* membro(const Json& doc, const char* chave) {
  if (!doc.is_object()) return nullptr;
  auto it = doc.find(chave);
  return it == doc.end() ? nullptr : &*it;
}

using tarefas::engolir;

}  // namespace

Notificador<std::optional<Json>>& GuiaConteudo::atual() {
  static auto* n = new Notificador<std::optional<Json>>(std::nullopt);  // lives for the whole run
  return *n;
}

// Only the addresses are kept, so both objects must outlive their use here.
void GuiaConteudo::instalar(Preferencias& preferencias, const Relogio& relogio) {
  _preferencias = &preferencias;
  _relogioInstalado = &relogio;
}

// Falls back from the installed store to the process's one and then to memory, where the document
// lasts only for this run.
Preferencias& GuiaConteudo::_prefs() {
  if (_preferencias) return *_preferencias;
  if (Preferencias* doProcesso = Preferencias::doProcesso()) return *doProcesso;
  static PreferenciasMemoria memoria;
  return memoria;
}

const Relogio& GuiaConteudo::_relogio() { return _relogioInstalado ? *_relogioInstalado : Relogio::sistema(); }

// Checks only that "secoes" is an object; the readers check everything below it.
bool GuiaConteudo::_valido(const Json& doc) {
  const Json* secoes = membro(doc, "secoes");
  return secoes && secoes->is_object();
}

qint64 GuiaConteudo::_versao(const Json& doc) {
  const Json* v = membro(doc, "versao");
  if (!v || !v->is_number()) return 0;
  const double d = v->get<double>();
  // Beyond 2^53 - 1 a double cannot hold every integer, so such a version counts as 0, like a
  // missing one. A fraction is cut: 3.9 gives 3.
  if (!std::isfinite(d) || std::fabs(d) > 9007199254740991.0) return 0;
  return static_cast<qint64>(d);
}

QCoro::Task<std::optional<Json>> GuiaConteudo::carregar(Api& api) {
  // The local copies are read only while no document is set; later calls go straight to the
  // refresh test.
  if (!atual().valor()) {
    std::optional<Json> guardado;
    if (auto texto = _prefs().texto(QString::fromLatin1(chave))) {
      Json doc = decodificar(texto->toUtf8());
      if (!doc.is_discarded() && _valido(doc)) guardado = std::move(doc);
    }
    std::optional<Json> embarcado;
    // An unreadable asset is tolerated: the stored copy, if there is one, is still used.
    try {
      auto ler = lerAsset ? lerAsset : [](QString c) { return PacoteBundle::instancia().load(std::move(c)); };
      Json doc = decodificar(co_await ler(QString::fromLatin1(asset)));
      if (!doc.is_discarded() && _valido(doc)) embarcado = std::move(doc);
    } catch (...) {
    }
    // A tie keeps the stored copy: it came from the server after the asset was made.
    std::optional<Json> escolhido = guardado;
    // Stored 7 against packaged 8 picks the packaged copy, as after an app update; 7 against 7
    // keeps the stored one.
    if (embarcado && (!guardado || _versao(*embarcado) > _versao(*guardado))) escolhido = embarcado;
    // Another call may have set it while the asset was read.
    if (!atual().valor() && escolhido) atual().definir(escolhido);
  }
  const qint64 agora = _relogio().agoraMs();
  const qint64 janela = std::chrono::duration_cast<std::chrono::milliseconds>(intervalo).count();
  // The first call of a run is due at once. After that the window must be exceeded: 600'000 ms is
  // too early, 600'001 ms is due.
  if (!_ultimaBusca || agora - *_ultimaBusca > janela) {
    // The time is recorded before the request: a failure waits for the next window too.
    _ultimaBusca = agora;
    [[maybe_unused]] auto solta = engolir(_buscar(api));
  }
  // The refresh is not awaited, so this may be the old document or none; a later answer reaches
  // listeners through `atual`.
  co_return atual().valor();
}

QCoro::Task<> GuiaConteudo::_buscar(Api& api) {
  const Api::Resposta r = co_await api.cru(QString::fromLatin1("GET"), QString::fromLatin1("/guia"), std::nullopt, prazo);
  if (r.status != 200 || !_valido(r.corpo)) co_return;
  const std::string texto = r.corpo.dump();
  const auto& corrente = atual().valor();
  // Comparing the serialised text spares listeners a rebuild and the store a write when nothing
  // changed.
  if (corrente && corrente->dump() == texto) co_return;
  // Shown before it is stored, so a failed write costs only the copy for the next run.
  atual().definir(r.corpo);
  try {
    _prefs().gravar(QString::fromLatin1(chave), QString::fromStdString(texto));
  } catch (...) {
  }
}

std::vector<std::pair<QString, QString>> GuiaConteudo::blocos(const QString& secao, const QString& lingua) {
  std::vector<std::pair<QString, QString>> r;
  const auto& doc = atual().valor();
  if (!doc) return r;
  const Json* secoes = membro(*doc, "secoes");
  const Json* s = secoes ? membro(*secoes, secao.toUtf8().constData()) : nullptr;
  const Json* lista = s && s->is_object() ? membro(*s, "blocos") : nullptr;
  if (!lista || !lista->is_array()) return r;
  const std::string l = lingua.toStdString();
  for (const Json& b : *lista) {
    if (!b.is_object()) continue;
    const Json* t = membro(b, "t");
    const Json* x = membro(b, "x");
    // The views in the list point into `l`, which therefore has to stay alive across these calls.
    QString titulo = t ? localizado(*t, {l, "en", "pt"}) : QString();
    QString texto = x ? localizado(*x, {l, "en", "pt"}) : QString();
    // One empty half is accepted, so a block may have only a title or only a text.
    if (titulo.isEmpty() && texto.isEmpty()) continue;
    r.emplace_back(std::move(titulo), std::move(texto));
  }
  return r;
}

std::vector<GuiaConteudo::Link> GuiaConteudo::links(const QString& lingua) {
  std::vector<Link> r;
  const auto& doc = atual().valor();
  if (!doc) return r;
  const Json* secoes = membro(*doc, "secoes");
  const Json* politicas = secoes ? membro(*secoes, "politicas") : nullptr;
  if (!politicas || !politicas->is_object()) return r;
  const Json* lista = membro(*politicas, "links");
  if (!lista || !lista->is_array()) return r;
  const std::string l = lingua.toStdString();
  for (const Json& e : *lista) {
    if (!e.is_object()) continue;
    const Json* url = membro(e, "url");
    if (!url || !url->is_string()) continue;
    const QString endereco = QString::fromStdString(url->get<std::string>());
    // The test is case-sensitive, and an entry that fails it is dropped whole, label included.
    if (!endereco.startsWith(QLatin1String("https://"))) continue;
    const Json* id = membro(e, "id");
    const Json* rotulo = membro(e, "rotulo");
    r.push_back({id ? textoServidor(*id) : QString(),
                 rotulo ? localizado(*rotulo, {l, "en"}) : QString(), endereco});
  }
  return r;
}

void GuiaConteudo::_redefinir() {
  atual().definir(std::nullopt);
  _ultimaBusca.reset();
  _preferencias = nullptr;
  _relogioInstalado = nullptr;
}
