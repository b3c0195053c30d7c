/*
 * Runs the three-tab progression screen and the collect flow its tabs share. _montar builds the
 * tab strip and a loader for the path of the current tab; the loader hands the fetched document to
 * _construir, which builds the calendar or a goal list. Their callbacks lead back to coletar,
 * which posts, pays out, celebrates, reloads and then swaps the strip. _aba decides what gets
 * built, while _abas and _carregador are replaced over time. The coroutines may outlast the
 * screen, so they hold QPointers and test them again after waiting.
 */
#include "src/telas/progresso/missoes.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/colecao/dialogo.hpp"
#include "src/widgets/festa.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/realce.hpp"
#include "ui/kit/tema.hpp"

#include <QDateTime>
#include <QTimer>
#include <QVBoxLayout>

namespace missoes {

std::vector<Fala> falasDoDia() {
  return {
      Fala{.falante = "aegis",
           .texto = Tri{"Zelvante, as ordens de hoje chegaram. Cada missão cumprida mantém uma rota aberta.",
                        "Zelvant, today’s orders have arrived. Every mission completed keeps a lane open.",
                        "ゼルヴァント、今日の指令が届いた。任務を果たすたび、道が一つ守られる。"},
           .expressao = 1,
           .direita = false},
      Fala{.falante = "kiro",
           .texto = Tri{"E tem as semanais e as do mês! Essas pagam Prismas, ó. Bora?",
                        "And there are weekly and monthly ones! Those pay Prisms, look. Let’s go?",
                        "ウィークリーとマンスリーもあるよ！そっちはプリズムがもらえる。行こう？"},
           .expressao = 4,
           .direita = true},
  };
}

// The day turns at local midnight, not at UTC midnight: 02:00 UTC on the 5th, seen at UTC-3, is
// still the 4th.
QString diaLocal(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace missoes

namespace {

// The keys are the values of a reward's "tipo". coletar also uses this map to decide which rewards
// can fly to a chip.
const std::map<QString, QString> chavesMoedas{{QStringLiteral("lumens"), QStringLiteral("missoes-chip-lumens")},
                                              {QStringLiteral("prismas"), QStringLiteral("missoes-chip-prismas")}};

}  // namespace

// The public aba keeps the requested value as given, while _aba is clamped to 0..2 because it
// indexes the path and key arrays in _montar.
TelaMissoes::TelaMissoes(Jogo& jogo_, int aba_) : jogo(jogo_), aba(aba_), _j(&jogo_), _aba(std::clamp(aba_, 0, 2)) {
  setObjectName(QStringLiteral("tela-missoes"));
  // Set before Textos::de(this) is called and before children are added, since child widgets
  // inherit the locale.
  setLocale(I18nCentral::localeDe(jogo.lingua));
  const Textos tx = Textos::de(this);
  _corpo = new QWidget;
  _corpo->setObjectName(QStringLiteral("missoes-corpo"));
  auto* lc = new QVBoxLayout(_corpo);
  lc->setContentsMargins(16, 10, 16, 12);
  lc->setSpacing(10);
  _moldura = new TelaVorane({.titulo = tx.t(QStringLiteral("missoes")), .corpo = _corpo, .jogo = &jogo, .chavesMoedas = chavesMoedas});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(_moldura);
  _montar();
}

TelaMissoes::~TelaMissoes() = default;

// Serves both the first build and each tab change. The strip is added before the loader, so it
// stays on top.
void TelaMissoes::_montar() {
  const Textos tx = Textos::de(this);
  auto* l = static_cast<QVBoxLayout*>(_corpo->layout());
  for (QWidget* w : {_abas, static_cast<QWidget*>(_carregador)}) {
    // Both pointers are null on the first call.
    if (!w) continue;
    l->removeWidget(w);
    // deleteLater acts once control is back in the event loop, so the old widgets are hidden now
    // to keep them from showing beside the new ones.
    w->hide();
    w->deleteLater();
  }
  _abas = new Abas({.rotulos = {tx.t(QStringLiteral("missoes")), tx.t(QStringLiteral("diario")), tx.t(QStringLiteral("conquistas"))},
                    .atual = _aba,
                    .aoEscolher = [this](int i) { escolherAba(i); },
                    .selos = {{0, jogo.badge(QStringLiteral("missoes"))}, {1, jogo.badge(QStringLiteral("diario"))}}});
  _abas->setObjectName(QStringLiteral("missoes-abas"));
  l->addWidget(_abas);
  static const char* caminhos[] = {"/missoes", "/calendario", "/conquistas"};
  const QString caminho = QString::fromLatin1(caminhos[_aba]);
  Jogo* j = _j;
  // The path is captured by value, so this loader keeps fetching the same tab's document on every
  // reload; another tab gets a loader of its own.
  _carregador = new CarregaApi({.carregar = [j, caminho]() -> QCoro::Task<Json> { co_return co_await j->api.get(caminho); },
                                .construir = [this](QWidget*, const Json& dados, std::function<void()>) { return _construir(dados); }});
  static const char* chaves[] = {"missoes", "diario", "conq"};
  _carregador->setObjectName(QStringLiteral("missoes-carregador-") + QString::fromLatin1(chaves[_aba]));
  l->addWidget(_carregador, 1);
}

// Choosing the tab that is already open rebuilds too, with a new loader. The timer is bound to
// this screen, so it is dropped if the screen is destroyed first.
void TelaMissoes::escolherAba(int i) {
  _aba = std::clamp(i, 0, 2);
  // The tab strip is replaced from inside its own tap: the rebuild waits for the event to end.
  QTimer::singleShot(0, this, [this] { _montar(); });
}

QWidget* TelaMissoes::_construir(const Json& documento) {
  const Textos tx = Textos::de(this);
  // A collect reloads the loader that was current when this content was built. Once a tab change
  // has deleted that loader the pointer is null and the reload is skipped.
  QPointer<CarregaApi> carregador(_carregador);
  Jogo* j = _j;
  const QPointer<TelaMissoes> eu(this);
  missoes::AcaoIr ir = [eu, j]() -> QCoro::Task<> {
    if (!eu) co_return;
    [[maybe_unused]] auto r = co_await Nav::modos(eu, *j);
  };
  // Built inside a holder in the screen's language, so that every row is named in it.
  auto* raiz = new QWidget;
  raiz->setLocale(locale());
  auto* lr = new QVBoxLayout(raiz);
  lr->setContentsMargins(0, 0, 0, 0);
  if (_aba == 1) {
    // The daily gift posts an empty object and gives no origin, so coletar skips the coin flight
    // for it.
    lr->addWidget(new missoes::Calendario(documento, [this, carregador]() -> QCoro::Task<> {
      const Textos t = Textos::de(this);
      const QString caminho = QStringLiteral("/calendario/coletar");
      const Json vazio = Json::object();
      const std::optional<QPointF> semOrigem;
      co_await coletar(caminho, vazio, t.t(QStringLiteral("presente_diario")), carregador, semOrigem);
    }, raiz));
    return raiz;
  }
  std::vector<missoes::Secao> secoes;
  QString caminho, titulo, vazio;
  if (_aba == 0) {
    const std::size_t n = missoes::kMaxMissoesPorLista;
    secoes = {{tx.t(QStringLiteral("diarias")), missoes::mapas(documento, "diarias", n)},
              {tx.t(QStringLiteral("semanais")), missoes::mapas(documento, "semanais", n)},
              {tx.t(QStringLiteral("mensais")), missoes::mapas(documento, "mensais", n)}};
    caminho = QStringLiteral("/missoes/coletar");
    titulo = tx.t(QStringLiteral("missao_concluida"));
    vazio = tx.t(QStringLiteral("sem_missoes"));
  } else {
    // Achievements form one untitled section, read with the default limit of mapas instead of the
    // smaller one for missions.
    secoes = {{std::nullopt, missoes::mapas(documento, "lista")}};
    caminho = QStringLiteral("/conquistas/coletar");
    titulo = tx.t(QStringLiteral("conquista"));
    vazio = tx.t(QStringLiteral("sem_conquistas"));
  }
  missoes::ColetarMeta acao = [this, caminho, titulo, carregador](Json meta, QPointF origem) -> QCoro::Task<> {
    // The id is passed on as the server sent it, whatever its type, and as null when the goal has
    // none.
    Json corpo = Json::object();
    if (meta.is_object() && meta.contains("id")) corpo["id"] = meta["id"];
    else corpo["id"] = nullptr;
    const std::optional<QPointF> de = origem;
    co_await coletar(caminho, std::move(corpo), titulo, carregador, de);
  };
  lr->addWidget(new missoes::ListaMetas(std::move(secoes), std::move(acao), vazio, std::move(ir), raiz));
  return raiz;
}

// The order matters: balances are applied first, then come the flight and the celebration, then
// the reloads, and last the strip, whose badges need the refreshed state. A failed post jumps to
// the catch before anything is paid or shown.
QCoro::Task<> TelaMissoes::coletar(QString caminho, Json corpo, QString titulo, QPointer<CarregaApi> carregador,
                                   std::optional<QPointF> origem) {
  const QPointer<TelaMissoes> vivo(this);
  // Bound to the game itself, so the balances and the state refresh still go through when the
  // screen is destroyed during a wait.
  Jogo& j = jogo;
  try {
    const Json r = co_await j.api.post(caminho, corpo);
    if (r.is_object() && r.contains("moedas")) j.aplicarMoedas(r["moedas"]);
    // Anything but a list becomes an empty array, so the code below can loop without checks.
    const Json premios = r.is_object() && r.contains("recompensas") && r["recompensas"].is_array() ? r["recompensas"] : Json::array();
    if (vivo && origem) {
      realce::Destinos destinos;
      for (const Json& p : premios) {
        const QString tipo = textoServidor(p, "tipo");
        if (!chavesMoedas.contains(tipo)) continue;
        QWidget* chip = _moldura->chipMoeda(tipo);
        // A hidden or zero-width chip offers no point to fly to.
        if (!chip || !chip->isVisible() || chip->width() <= 0) continue;
        // One target per currency: two "lumens" rewards give a single entry.
        if (std::any_of(destinos.begin(), destinos.end(), [&](const auto& d) { return d.first == tipo; })) continue;
        destinos.emplace_back(tipo, QPointF(chip->mapToGlobal(chip->rect().center())));
      }
      // Copied before the move below empties the local list; ultimosDestinos reads this copy.
      _destinos = destinos;
      const QPointF de = *origem;
      co_await realce::voarMoedas(this, std::move(destinos), de);
    }
    if (vivo) {
      Json lista = premios;
      festa::Saldos saldos;
      co_await festa::mostrarFesta(this, std::move(lista), titulo, std::move(saldos));
    }
    if (carregador) co_await carregador->recarregar();
    co_await j.atualizar();
    if (vivo) {
      // The tab badges follow the refreshed app state (only the strip is rebuilt).
      const Textos tx = Textos::de(this);
      auto* l = static_cast<QVBoxLayout*>(_corpo->layout());
      if (_abas) {
        auto* novas = new Abas({.rotulos = {tx.t(QStringLiteral("missoes")), tx.t(QStringLiteral("diario")), tx.t(QStringLiteral("conquistas"))},
                                .atual = _aba,
                                .aoEscolher = [this](int i) { escolherAba(i); },
                                .selos = {{0, j.badge(QStringLiteral("missoes"))}, {1, j.badge(QStringLiteral("diario"))}}});
        novas->setObjectName(QStringLiteral("missoes-abas"));
        // Inserting at the old strip's index puts the new one above the loader and pushes the old
        // one down, after which it is removed. indexOf gives -1 when the strip is not found, hence
        // the max.
        const int i = l->indexOf(_abas);
        l->insertWidget(std::max(0, i), novas);
        l->removeWidget(_abas);
        _abas->hide();
        _abas->deleteLater();
        _abas = novas;
      }
      const QString momento = caminho == QLatin1String("/calendario/coletar")  ? QStringLiteral("recompensa")
                              : caminho == QLatin1String("/conquistas/coletar") ? QStringLiteral("conquista")
                                                                                : QStringLiteral("missao");
      co_await j.momentoBom(this, momento);
    }
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
}

// Null when the loader holds no goal list, as on the calendar tab.
missoes::ListaMetas* TelaMissoes::lista() const { return _carregador ? _carregador->findChild<missoes::ListaMetas*>() : nullptr; }
missoes::Calendario* TelaMissoes::calendario() const {
  return _carregador ? _carregador->findChild<missoes::Calendario*>() : nullptr;
}

void TelaMissoes::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Qt sends a show event each time the screen reappears; the flag limits the greeting attempt to
  // the first.
  if (_saudou) return;
  _saudou = true;
  // After the first frame.
  QTimer::singleShot(0, this, [this] { [[maybe_unused]] auto t = _cenaDoDia(); });
}

QCoro::Task<> TelaMissoes::_cenaDoDia() {
  const QPointer<TelaMissoes> vivo(this);
  // A screen hidden by now leaves without recording the day, so a later opening can still greet.
  if (!isVisible()) co_return;
  Preferencias& prefs = jogo.preferencias();
  const QString hoje = missoes::diaLocal(jogo.relogio().agoraMs());
  if (prefs.texto(QStringLiteral("vq_dlg_missoes")) == hoje) co_return;
  // Recorded before the scene plays, so a scene cut short still counts for today.
  prefs.gravar(QStringLiteral("vq_dlg_missoes"), hoje);
  if (!vivo || !isVisible()) co_return;
  std::vector<Fala> falas = missoes::falasDoDia();
  const std::optional<QString> semArena;
  const std::optional<QString> semTitulo;
  [[maybe_unused]] const bool fim = co_await dialogo::abrirCena(this, std::move(falas), semArena, semTitulo);
}
