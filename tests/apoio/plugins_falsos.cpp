/*
 * Stands in for the platform plugins with answers the test sets in public fields, failures thrown
 * as `ErroPlataforma`, and lists of what was asked. Most player calls take three steps:
 * `registrar` notes the call, awaiting `vez` may hold it, and only then does the player's state
 * change. While `AudioFalso::reter` is true the coroutine is parked in `retidas` until `completar`
 * resumes it, so a test can choose the order in which calls finish. `PluginsFalsos` puts the fakes
 * behind the global registry and gives the previous one back at the end.
 */
#include "apoio/plugins_falsos.hpp"

#include "src/plataforma/erro.hpp"

#include <algorithm>

namespace apoio {

using plataforma::ErroPlataforma;

// Notes the call before throwing, so failed calls appear in `chamadas` too. The throw comes before
// the caller reaches `vez`, so with `falha` set nothing is ever held.
void TocadorFalso::registrar(const QString& chamada) {
  chamadas << chamada;
  if (!falha.isEmpty()) throw ErroPlataforma(falha);
}

QCoro::Task<> TocadorFalso::definirModoFim(plataforma::ModoFim m) {
  const QString chamada = m == plataforma::ModoFim::repetir ? QStringLiteral("modo:repetir") : QStringLiteral("modo:parar");
  registrar(chamada);
  // The mode changes after the wait, so a held call leaves the old mode in force until it is
  // completed, and one that fails never changes it.
  co_await vez(chamada);
  modo = m;
  co_return;
}

QCoro::Task<> TocadorFalso::definirContexto(plataforma::ContextoAudio) {
  registrar(QStringLiteral("contexto"));
  co_await vez(QStringLiteral("contexto"));
  co_return;
}

// Setting a source always leaves the player stopped, even if it was playing, so `retomar` has to
// follow. The path is taken by value because the coroutine still needs it after being held.
QCoro::Task<> TocadorFalso::definirFonte(QString caminho) {
  registrar(QStringLiteral("fonte:") + caminho);
  co_await vez(QStringLiteral("fonte:") + caminho);
  fonte = caminho;
  tocando = false;
  co_return;
}

QCoro::Task<> TocadorFalso::definirVolume(double v) {
  // The text has at most six significant digits: 0.45 is recorded as "volume:0.45", 0.1234567 as
  // "volume:0.123457".
  registrar(QStringLiteral("volume:") + QString::number(v));
  co_await vez(QStringLiteral("volume:") + QString::number(v));
  volume = v;
  co_return;
}

QCoro::Task<> TocadorFalso::retomar() {
  registrar(QStringLiteral("retomar"));
  co_await vez(QStringLiteral("retomar"));
  // Checked after the wait, so a source whose `definirFonte` completes while this call is held
  // still counts.
  if (fonte.isEmpty()) throw ErroPlataforma(QStringLiteral("audio_sem_fonte"));
  tocando = true;
  co_return;
}

QCoro::Task<> TocadorFalso::pausar() {
  registrar(QStringLiteral("pausar"));
  co_await vez(QStringLiteral("pausar"));
  tocando = false;
  co_return;
}

QCoro::Task<> TocadorFalso::parar() {
  registrar(QStringLiteral("parar"));
  co_await vez(QStringLiteral("parar"));
  tocando = false;
  co_return;
}

QCoro::Task<> TocadorFalso::relatoriosDePosicao(bool ligados) {
  registrar(ligados ? QStringLiteral("posicao:sim") : QStringLiteral("posicao:nao"));
  co_return;
}

void TocadorFalso::terminar() {
  if (!tocando || modo != plataforma::ModoFim::parar) return;
  // Cleared before the listeners run, so one that starts the player again is not undone here.
  tocando = false;
  _fim.avisar();
}

std::unique_ptr<plataforma::TocadorAudio> AudioFalso::criar() {
  auto t = std::make_unique<TocadorFalso>();
  // Needs this object to be owned by a `shared_ptr`; otherwise the link stays empty and the
  // player's calls are never held.
  t->audio = weak_from_this();
  tocadores.push_back(t.get());
  return t;
}

// True means the call goes on without suspending: when the plugin is gone or does not hold calls.
bool TocadorFalso::Vez::await_ready() const {
  const auto a = tocador->audio.lock();
  return !a || !a->reter;
}

void TocadorFalso::Vez::await_suspend(std::coroutine_handle<> h) {
  // The awaiter, which lives in the coroutine's frame, shares the record with `retidas`, so
  // `await_resume` can still read the failure after `completar` has taken it off the list.
  retida = std::make_shared<ChamadaRetida>(ChamadaRetida{tocador, chamada, h, {}});
  tocador->audio.lock()->retidas.push_back(retida);
}

void TocadorFalso::Vez::await_resume() const {
  if (retida && !retida->falha.isEmpty()) throw ErroPlataforma(retida->falha);
}

// An index out of range is ignored. The record is copied and erased before the resume because the
// resumed code may add calls to `retidas`; `falha` is set first because `await_resume` reads it at
// once. With a, b and c held, completing index 1 leaves a and c before b runs on.
void AudioFalso::completar(std::size_t i, const QString& falha) {
  if (i >= retidas.size()) return;
  const std::shared_ptr<ChamadaRetida> r = retidas[i];
  retidas.erase(retidas.begin() + std::ptrdiff_t(i));
  r->falha = falha;
  r->continuar.resume();
}

int AudioFalso::completarTodas() {
  int n = 0;
  // Calls caused by a resumed one join the end of the list and are counted: two held calls, the
  // first of which causes another, give 3.
  while (!retidas.empty()) {
    completar(0);
    ++n;
  }
  return n;
}

QStringList AudioFalso::descreverRetidas() const {
  QStringList r;
  for (const auto& c : retidas) {
    const auto it = std::find(tocadores.begin(), tocadores.end(), c->tocador);
    // The number is the player's place in `tocadores`, from 0: "1:retomar" is the second player
    // made.
    r << QString::number(it - tocadores.begin()) + u':' + c->chamada;
  }
  return r;
}

QCoro::Task<std::vector<plataforma::TipoConexao>> ConectividadeFalsa::verificar() {
  // Counted before the failure, so a query that throws counts as well.
  ++consultas;
  if (falhar) throw ErroPlataforma(QStringLiteral("conectividade_falhou"));
  co_return tipos;
}

QCoro::Task<std::optional<QString>> ArquivosFalsos::abrirArquivo(std::vector<plataforma::TiposArquivo> tipos) {
  pedidosArquivo.push_back(tipos);
  if (falhar) throw ErroPlataforma(QStringLiteral("arquivos_falhou"));
  // A copy: the coroutine library moves from a returned lvalue, which would empty the answer.
  co_return std::optional<QString>(escolhido);
}

QCoro::Task<std::optional<QString>> ArquivosFalsos::escolherImagem(int larguraMaxima, int alturaMaxima) {
  // The limits are only recorded; the answer is not scaled to them.
  pedidosImagem.emplace_back(larguraMaxima, alturaMaxima);
  if (falhar) throw ErroPlataforma(QStringLiteral("arquivos_falhou"));
  // A copy: the coroutine library moves from a returned lvalue, which would empty the answer.
  co_return std::optional<QString>(escolhido);
}

int ControleFalso::ouvir(plataforma::OuvinteControle o) {
  // Ids start at 1 and are not reused, so a late `pararDeOuvir` cannot remove a newer listener.
  const int id = ++_ultimo;
  _ouvintes.emplace(id, std::move(o));
  return id;
}

void ControleFalso::emitir(const plataforma::EventoControle& e) {
  // Walks a copy because a listener may add or remove others while it runs. The lookup in the live
  // map skips those removed meanwhile: if 1 removes 2, then 3 still hears the event and 2 does
  // not. One added during the call waits for the next event.
  const auto copia = _ouvintes;
  for (const auto& [id, o] : copia) {
    if (_ouvintes.count(id) && o.evento) o.evento(e);
  }
}

void ControleFalso::desconectar(const QString& pad) {
  const auto copia = _ouvintes;
  for (const auto& [id, o] : copia) {
    if (_ouvintes.count(id) && o.desconectado) o.desconectado(pad);
  }
}

void ControleFalso::erro(const QString& texto) {
  const auto copia = _ouvintes;
  for (const auto& [id, o] : copia) {
    if (_ouvintes.count(id) && o.erro) o.erro(texto);
  }
}

QCoro::Task<std::vector<plataforma::Monitor>> TelaFalsa::todas() {
  if (falhar) throw ErroPlataforma(QStringLiteral("tela_falhou"));
  // An explicit copy: g++ 12 moves from a member named in co_return, which would empty the list.
  std::vector<plataforma::Monitor> copia = monitores;
  co_return copia;
}

QCoro::Task<plataforma::Monitor> TelaFalsa::principal() {
  // An empty list fails here, while `todas` gives it back as it is.
  if (falhar || monitores.empty()) throw ErroPlataforma(QStringLiteral("sem_tela"));
  plataforma::Monitor copia = monitores.front();
  co_return copia;
}

QCoro::Task<> CompartilharFalso::compartilhar(QString texto, std::optional<QRect> origem,
                                             std::vector<plataforma::ArquivoCompartilhado> arquivos) {
  // Thrown before recording, so `pedidos` holds only accepted requests.
  if (!disponivel) throw ErroPlataforma(QStringLiteral("compartilhar_indisponivel"));
  pedidos.push_back({texto, origem, std::move(arquivos)});
  co_return;
}

QCoro::Task<bool> LancadorUrlFalso::abrirNoNavegador(QUrl url) {
  // Checked before `resposta`, so a forbidden link lands in `recusados` even when openings are set
  // to fail. An allowed link that fails is recorded nowhere.
  if (!plataforma::linkPermitido(url)) {
    recusados.push_back(url);
    co_return false;
  }
  if (!resposta) co_return false;
  abertos.push_back(url);
  co_return true;
}

QCoro::Task<bool> LancadorUrlFalso::abrirLocal(QString caminho) {
  if (!resposta || caminho.isEmpty()) co_return false;
  locais << caminho;
  co_return true;
}

QCoro::Task<> JanelaFalsa::garantirInicializada() {
  ++inicializacoes;
  co_return;
}

QCoro::Task<bool> JanelaFalsa::emTelaCheia() { co_return telaCheia; }

QCoro::Task<> JanelaFalsa::definirTelaCheia(bool ligada) {
  if (ligada == telaCheia) co_return;
  // Changed before the event, so a listener that asks `emTelaCheia` gets the new state. Asking for
  // the current state announces nothing.
  telaCheia = ligada;
  emitir(ligada ? plataforma::EventoJanela::entrouTelaCheia : plataforma::EventoJanela::saiuTelaCheia);
}

QCoro::Task<bool> JanelaFalsa::maximizada() { co_return maximizadaAgora; }

QCoro::Task<bool> JanelaFalsa::minimizada() { co_return minimizadaAgora; }

QCoro::Task<> JanelaFalsa::desmaximizar() {
  if (!maximizadaAgora) co_return;
  maximizadaAgora = false;
  emitir(plataforma::EventoJanela::desmaximizada);
}

QCoro::Task<QRectF> JanelaFalsa::limites() { co_return limitesAgora; }

QCoro::Task<> JanelaFalsa::definirLimites(QRectF r, bool) {
  // Counts each call, even one that changes nothing. Events depend on what differs: from (10, 10)
  // 1280 x 720 to (0, 0) at the same size announces only `movida`.
  ++mudancasDeLimites;
  const bool moveu = r.topLeft() != limitesAgora.topLeft();
  const bool redimensionou = r.size() != limitesAgora.size();
  limitesAgora = r;
  if (moveu) emitir(plataforma::EventoJanela::movida);
  if (redimensionou) emitir(plataforma::EventoJanela::redimensionada);
  co_return;
}

QCoro::Task<> JanelaFalsa::definirTamanhoMinimo(QSizeF tamanho) {
  tamanhoMinimo = tamanho;
  co_return;
}

bool NucleoFalso::inicializar(QString nome) {
  if (nome.isEmpty()) return false;
  // A repeated name succeeds again but is listed once.
  if (!_apps.contains(nome)) _apps << nome;
  return true;
}

std::optional<QDate> NucleoFalso::ultimoBatimento(const QString& agente) const {
  if (!batimentos.contains(agente)) return std::nullopt;
  // No dates are kept: an agent with a recorded heartbeat gets today's.
  return QDate::currentDate();
}

// The previous registry is read before the new one is installed. Each fake is registered under its
// interface type, the one the app looks it up by.
PluginsFalsos::PluginsFalsos() : _anterior(plataforma::registro()) {
  registro.registrar<plataforma::Audio>(audio);
  registro.registrar<plataforma::Conectividade>(conectividade);
  registro.registrar<plataforma::Arquivos>(arquivos);
  registro.registrar<plataforma::Nucleo>(nucleo);
  registro.registrar<Cofre>(cofre);
  registro.registrar<plataforma::Controle>(controle);
  registro.registrar<plataforma::Tela>(tela);
  registro.registrar<plataforma::Compartilhar>(compartilhar);
  registro.registrar<plataforma::LancadorUrl>(url);
  registro.registrar<plataforma::Janela>(janela);
  plataforma::instalar(&registro);
}

// Runs before the members are destroyed, so the installed registry never points at a dead one.
// Nested instances must end in reverse order of creation.
PluginsFalsos::~PluginsFalsos() { plataforma::instalar(_anterior); }

}  // namespace apoio
