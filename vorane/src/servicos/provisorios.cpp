#include "src/servicos/provisorios.hpp"

#include "src/estado/jogo.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/telas/provisorias.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

QCoro::Task<> JanelaDesktop::iniciar(QWidget*) { co_return; }

void Atualizador::verificar() { ++_verificacoes; }

void Atualizador::conferirSeVelho(std::chrono::seconds intervalo) {
  ++_conferencias;
  _ultimoIntervalo = intervalo;
}

std::unique_ptr<LigacaoAcervoPerfil> acervo_orbel::ligacaoAcervoOrbel(Api& api) {
  return std::make_unique<LigacaoAcervoPerfil>(api);
}

std::vector<QString> Emotes::arquivos() {
  std::vector<QString> r;
  for (const char* id : {"oi", "gg", "rir", "choro", "bravo", "coracao", "joinha", "susto", "dormindo", "estrela", "pensando",
                         "vitoria", "pipoca", "desculpa", "fogo", "cristal"})
    r.push_back(QStringLiteral("assets/art/emotes/emote_") + QLatin1String(id) + QStringLiteral(".webp"));
  return r;
}

QCoro::Task<std::optional<FimPartida>> partida::abrirPartidaOnline(QWidget*, Jogo&, PartidaPronta) {
  co_return std::nullopt;
}

bool cenario_menu::animarTransicaoCenario(QWidget*) { return !animacoes::desligadas() && animarGraficos; }

std::unique_ptr<RotaPagina> cenario_menu::rotaCenario(QWidget* contexto, QWidget* tela, bool fullscreenDialog) {
  return componentes::rota(tela, {.animar = animarTransicaoCenario(contexto), .fullscreenDialog = fullscreenDialog});
}

void TavrelVorane::abrir(QWidget* contexto, Jogo&, bool historico) {
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav) return;
  ++_aberturas;
  [[maybe_unused]] auto pagina = nav->empurrar(componentes::rota(new TelaTavrel(historico)));
}

void atualizacoes::abrirAtualizacoes(QWidget* contexto) {
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav) return;
  [[maybe_unused]] auto pagina = nav->empurrar(componentes::rota(new PainelAtualizacoes));
}

// ---- The lobby's neighbours ----

QStringList& provisorios::chamadas() {
  static QStringList lista;
  return lista;
}

QSet<QString>& provisorios::pendentes() {
  static QSet<QString> nomes;
  return nomes;
}

QCoro::Task<bool> provisorios::mostrarSePendente(QWidget* contexto, QString nome) {
  chamadas().append(nome);
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav || !pendentes().contains(nome)) co_return false;
  // (Arguments of an awaited call are named locals: g++ 12 destroys temporaries inside co_await twice.)
  std::unique_ptr<Rota> rota = componentes::rota(new TelaProvisoria(nome), {.animar = false});
  co_await nav->empurrar(std::move(rota));
  co_return true;
}

LembreteVincular::LembreteVincular(QString prefixo, std::vector<int> marcos, std::chrono::seconds intervalo,
                                   std::function<qint64()> agoraMs, Preferencias& preferencias)
    : _prefixo(std::move(prefixo)), _marcos(std::move(marcos)), _intervalo(intervalo), _agoraMs(std::move(agoraMs)),
      _preferencias(preferencias) {}

int LembreteVincular::marcoDe(int nivel) const {
  int marco = 0;
  for (int m : _marcos)
    if (nivel >= m) marco = std::max(marco, m);
  return marco;
}

QCoro::Task<bool> LembreteVincular::deveMostrar(int nivel) {
  if (_mostrado) co_return false;
  const int marco = marcoDe(nivel);
  int guardado = 0;
  std::optional<qint64> em;
  if (const std::optional<QString> t = _preferencias.texto(chave())) {
    const Json j = Json::parse(t->toStdString(), nullptr, false);
    if (j.is_object()) {
      if (auto m = j.find("marco"); m != j.end() && m->is_number_integer()) guardado = m->get<int>();
      if (auto e = j.find("em"); e != j.end() && e->is_number_integer()) em = e->get<qint64>();
    }
  }
  if (marco <= guardado) co_return false;
  const qint64 intervaloMs = std::chrono::duration_cast<std::chrono::milliseconds>(_intervalo).count();
  co_return !em || _agoraMs() - *em >= intervaloMs;
}

QCoro::Task<> LembreteVincular::registrarMostrado(int nivel) {
  _mostrado = true;
  const Json j = {{"marco", marcoDe(nivel)}, {"em", _agoraMs()}};
  _preferencias.gravar(chave(), QString::fromStdString(j.dump()));
  co_return;
}

QCoro::Task<> Loadouts::sincronizar(Api&) {
  ++_sincronizacoes;
  co_return;
}

Loadouts& Loadouts::i() {
  static Loadouts instancia;
  return instancia;
}

std::optional<ConjuntoLoadout> Loadouts::ativo(const QString& heroiId) const {
  if (auto it = ativos.find(heroiId); it != ativos.end()) return it->second;
  return std::nullopt;
}

QCoro::Task<> Loadouts::carregarLocal() {
  ++cargasLocais;
  co_return;
}

QCoro::Task<> Novidades::avisoSeVersaoNova(QWidget* contexto) {
  const QString nome = QStringLiteral("Novidades::avisoSeVersaoNova");
  co_await provisorios::mostrarSePendente(contexto, nome);
}

QString TextosConta::t(const QString& chave, const QString& lingua) {
  if (chave != QLatin1String("vincular_conta")) return chave;
  if (lingua == QLatin1String("en")) return QStringLiteral("Link account");
  if (lingua == QLatin1String("ja")) return QStringLiteral("アカウント連携");
  return QStringLiteral("Vincular conta");
}

Json PonteContaVorane::resumoLocal() const {
  const Json perfil = _jogo->perfil();
  Json resumo = Json::object();
  for (const char* k : {"id", "nome", "nivel"})
    if (auto it = perfil.find(k); it != perfil.end()) resumo[k] = *it;
  resumo["convidado"] = _jogo->convidado();
  return resumo;
}

QCoro::Task<> FluxoContaJogo::vincular(QWidget*, QString provedor) {
  provisorios::chamadas().append(QStringLiteral("FluxoContaJogo::vincular:") + provedor);
  co_return;
}

std::unique_ptr<FluxoContaJogo> conta_ponte::fluxoContaVorane(Jogo& jogo) { return std::make_unique<FluxoContaJogo>(jogo); }

QCoro::Task<std::optional<QString>> lembrete_vincular::mostrarLembreteVincular(QWidget* contexto, Json, std::vector<QString>) {
  const QString nome = QStringLiteral("lembrete_vincular::mostrarLembreteVincular");
  co_await provisorios::mostrarSePendente(contexto, nome);
  co_return escolha;
}
