/*
 * Runs the start of the app state, its app-wide operations and the loading of the state document.
 * `iniciar` wraps the steps so that a failure in one still ends the loading phase, then passes the
 * failure on. Work nobody waits for goes through `_semEsperar`, which drops its errors. Coroutines
 * that touch the object after a request first check that it still exists, and `atualizar` also
 * compares session generations so that an old answer cannot overwrite a newer session.
 */
#include "src/estado/jogo.hpp"

#include "src/estado/jogo_chaves.hpp"

#include "src/l10n/textos.hpp"
#include "src/partida/politica_grafica.hpp"
#include "src/servicos/preferencias_graficos.hpp"
#include "src/servicos/som.hpp"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace {

using namespace std::chrono_literals;


// Defaults of the settings, also used when a stored value cannot be read.
constexpr double volumePadrao = 0.35;
constexpr int dificuldadePadrao = 2;
constexpr int dificuldadeMin = 1;
constexpr int dificuldadeMax = 3;
const QString modoPadrao = QStringLiteral("classica");

// The session-loss code of a 401 body: its "code", else its "codigo", as text; else "".
QString codigoDaPerda(const Json& corpo) {
  // "code" wins when both are there, and a null one falls through to "codigo". A number is kept as
  // its JSON text, so 12 gives "12"; a body that is not an object has neither.
  for (const char* chave : {"code", "codigo"}) {
    const auto it = corpo.find(chave);
    if (it == corpo.end() || it->is_null()) continue;
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
  }
  return {};
}

Json corpoIdioma(const QString& idioma) {
  return Json{{"idioma", idioma.toStdString()}};
}

}  // namespace

// `i18n` is declared before `_preferencias` and `_relogio` and so is built first; it has to take
// the parameters, not those members.
Jogo::Jogo(LigacaoAcervoPerfil* acervo_, Api& api_, Preferencias& preferencias, const Relogio& relogio, QObject* pai)
    : QObject(pai),
      i18n(I18nCentral::textosEmbutidos(), preferencias, relogio),
      api(api_),
      acervo(acervo_),
      _preferencias(preferencias),
      _relogio(relogio) {}

// `*_vivo` goes false before anything else, so a start that resumes later returns without touching
// destroyed members.
Jogo::~Jogo() {
  *_vivo = false;
  // The Api and the texts outlive the app state only in tests; leave nothing pointing here.
  if (_iniciado) {
    // These hooks capture `this`; left in place, the next answer would call into a destroyed
    // object.
    api.aoPerderSessao = {};
    api.aoBloquear = {};
    api.aoResponder = {};
  }
  if (_somLigado) Som::aplicarPrefs = {};
  // Cleared only while it still points here, so that a store registered by someone else since then
  // stays. The same holds for the texts below.
  if (Som::preferencias() == &_preferencias) Som::usarPreferencias(nullptr);
  if (Textos::central() == &i18n) Textos::registrarCentral(nullptr);
}

Fila& Jogo::fila() {
  if (!_fila) _fila = std::make_unique<Fila>(api, _relogio);
  return *_fila;
}

// Start

QCoro::Task<> Jogo::iniciar() {
  // A second call returns at once, even while the first is still running, so it does not tell when
  // the start has finished.
  if (_iniciado) co_return;
  _iniciado = true;
  // A copy held by the coroutine itself: it can still be read after the object is gone, when
  // `_vivo` could not.
  const std::shared_ptr<bool> vivo = _vivo;
  std::exception_ptr falha;
  try {
    co_await _iniciarPassos();
  } catch (const std::exception& e) {
    if (!*vivo) co_return;
    qWarning("Jogo::iniciar: %s", e.what());
    // Kept for later so that the timer, `carregando` and the notification come first; the caller
    // gets the failure at the very end.
    falha = std::current_exception();
  } catch (...) {
    if (!*vivo) co_return;
    qWarning("Jogo::iniciar: unknown failure");
    falha = std::current_exception();
  }
  if (!*vivo) co_return;
  // Whatever failed above, the start ends here: the opening screen never waits forever.
  _ligarRelogioBalanceamento();
  // With a token the balance comes with the state document; signed out there is none, so it is
  // asked for at once.
  if (!api.token()) _semEsperar(atualizarBalanceamento());
  carregando = false;
  emit mudou();
  if (falha) std::rethrow_exception(falha);
}

QCoro::Task<> Jogo::_iniciarPassos() {
  // The preferences store is open from construction.
  co_await i18n.iniciar();
  Textos::registrarCentral(&i18n);
  lingua = i18n.idioma();
  // Connected before the background refresh below, so that its changes are heard. Qt's unique
  // connections work only with member functions, which is why the slot is not a lambda.
  connect(&i18n, &I18nCentral::mudou, this, &Jogo::_idiomasMudaram, Qt::UniqueConnection);
  _semEsperar(i18n.atualizar());

  _lerSom();
  co_await _carregarMixagem();
  co_await _carregarGraficos();
  _ouvirGraficos();
  _lerAjustes();
  _aplicarSom();

  api.lingua = lingua;
  co_await api.carregar();
  // Installed before the first `atualizar`, so that a session loss or block reported during that
  // load already reaches this state.
  _instalarGanchos();
  _observarCicloDeVida();

  if (api.token()) {
    const std::shared_ptr<bool> vivo = _vivo;
    std::optional<int> recusa;
    try {
      co_await atualizar();
    } catch (const ApiErro& e) {
      // Only the status is noted here, because C++ does not allow co_await inside a catch block
      // and erasing the token has to be awaited.
      recusa = e.status;
    }
    if (!*vivo) co_return;
    if (recusa && (*recusa == 401 || *recusa == 403)) {
      const std::optional<QString> nenhum;
      co_await api.salvarToken(nenhum);
    } else if (recusa && (*recusa == 0 || *recusa >= 500)) {
      servidorFora = true;
    }
    // Any other refusal leaves the player signed out (no document) with the token kept.
  }
}

void Jogo::_lerSom() {
  som = _preferencias.logico(jogo_chaves::som).value_or(true);
  musica = _preferencias.logico(jogo_chaves::musica).value_or(true);
  vibracao = _preferencias.logico(jogo_chaves::vibrar).value_or(true);
  const std::optional<double> v = _preferencias.real(jogo_chaves::volume);
  // An out-of-range volume is replaced, not clamped: 1.5 gives 0.35. NaN fails both comparisons
  // and ends there too.
  volume = v && *v >= 0.0 && *v <= 1.0 ? *v : volumePadrao;
}

void Jogo::_lerAjustes() {
  tutorialVisto = _preferencias.logico(jogo_chaves::tutorial).value_or(false);
  const std::optional<QString> m = _preferencias.texto(jogo_chaves::modo);
  modo = m && !m->isEmpty() ? *m : modoPadrao;
  const std::optional<qint64> d = _preferencias.inteiro(jogo_chaves::dificuldade);
  // Also replaced, not clamped: a stored 7 gives 2, not 3.
  dificuldade = d && *d >= dificuldadeMin && *d <= dificuldadeMax ? static_cast<int>(*d) : dificuldadePadrao;

  // The last training balance; anything but a JSON object keeps the defaults.
  try {
    if (const std::optional<QString> texto = _preferencias.texto(jogo_chaves::balanceamento)) {
      const std::string bruto = texto->toStdString();
      // Parsing with exceptions off marks bad text as discarded; the surrounding try covers what
      // reading the balance itself may throw.
      const Json valor = Json::parse(bruto, nullptr, false);
      if (!valor.is_discarded() && valor.is_object()) balanceamento = Balanceamento::deJson(valor);
    }
  } catch (const std::exception&) {
  }
}

void Jogo::_instalarGanchos() {
  api.aoPerderSessao = [this](const Json& corpo) { _semEsperar(perderSessao(codigoDaPerda(corpo))); };
  api.aoBloquear = [this](const Json& corpo) { _bloquear(corpo); };
  api.aoResponder = [this](const QString& metodo, const QString& caminho, int status) {
    _aoResponder(metodo, caminho, status);
  };
}

void Jogo::_ligarRelogioBalanceamento() {
  if (relogioBalanceamento) return;
  relogioBalanceamento = std::make_unique<QTimer>();
  connect(relogioBalanceamento.get(), &QTimer::timeout, this, [this] {
    // Ticks in the background are skipped while the timer keeps running, so refreshing resumes
    // with the first tick after the return.
    if (primeiroPlano) _semEsperar(atualizarBalanceamento());
  });
  _relogio.iniciar(*relogioBalanceamento, periodoBalanceamento);
}

void Jogo::_idiomasMudaram() {
  lingua = i18n.idioma();
  // Set before `mudou`, so that a listener that sends a request already finds the new language in
  // the Api.
  api.lingua = lingua;
  emit mudou();
}

void Jogo::_graficosMudaram() {
  _semEsperar(_carregarGraficos());
}

QCoro::Task<> Jogo::_carregarGraficos() {
  // The object lives in the coroutine until the load ends.
  PreferenciasGraficos graficos(true, &_preferencias);
  co_await graficos.carregar();
}

void Jogo::_ouvirGraficos() {
  connect(&PoliticaGrafica::preferencias(), &PreferenciasGraficas::mudou, this, &Jogo::_graficosMudaram, Qt::UniqueConnection);
}

// App-wide operations

QCoro::Task<> Jogo::escolherModo(QString novoModo, std::optional<int> novaDificuldade) {
  modo = std::move(novoModo);
  if (novaDificuldade) dificuldade = *novaDificuldade;
  _preferencias.gravar(jogo_chaves::modo, modo);
  _preferencias.gravarInteiro(jogo_chaves::dificuldade, dificuldade);
  emit mudou();
  co_return;
}

QCoro::Task<> Jogo::trocarLingua(QString codigo) {
  std::optional<QString> escolha;
  if (codigo != QLatin1String("auto")) escolha = std::move(codigo);
  co_await i18n.escolher(escolha);
  if (!logado()) co_return;
  // Sends the language in force after the choice, so "auto" reaches the account as a real language
  // code.
  const Json corpo = corpoIdioma(i18n.idioma());
  _semEsperar(api.post(QStringLiteral("/conta/prefs"), corpo));
  _semEsperar(atualizar());
}

QCoro::Task<> Jogo::marcarTutorial() {
  tutorialVisto = true;
  _preferencias.gravarLogico(jogo_chaves::tutorial, true);
  emit mudou();
  co_return;
}

void Jogo::fimDaIntro() {
  if (!introAtiva) return;
  introAtiva = false;
  emit mudou();
}

void Jogo::entrouEmPartida() {
  emPartida.definir(true);
  _avaliacaoEmPartida(true);
}

void Jogo::saiuDaPartida() {
  emPartida.definir(false);
  _avaliacaoEmPartida(false);
  _semEsperar(lerConvitesGrupo());
}

// The state document

QCoro::Task<> Jogo::atualizar() {
  const QPointer<Jogo> vivo(this);
  // Taken before the request. If it starts at 3 and a sign-in makes it 4 meanwhile, the check
  // after the answer throws before `estado` is touched.
  const int g = api.geracaoSessao();
  Json documento = co_await api.get(QStringLiteral("/estado"));
  if (!vivo) co_return;
  api._exigirSessao(g);
  estado = std::move(documento);
  const auto balanco = estado->find("balanceamento_partida");
  // A document without a balance passes on null, which is not a balance and leaves the current one
  // as it is.
  const Json recebido = balanco != estado->end() ? *balanco : Json();
  co_await _guardarBalanceamento(recebido);
  // A token stored meanwhile belongs to a newer session, which takes over from here.
  if (!vivo || api.geracaoSessao() != g) co_return;
  servidorFora = false;
  _armarAvaliacao();
  emit mudou();
  _ligarCanais();
}

void Jogo::_desligar() {
  // Tests the member directly, since `aoVivo()` would create a client just to stop it.
  if (_clienteAoVivo) _clienteAoVivo->parar();
  pulso.reset();
  handoff.reset();
  convitesGrupo.definir({});
}
