/*
 * Leads the player through the lobby one popup at a time, then asks the server for a gift and
 * celebrates it. rodarGuia pushes each step as a route and waits for its text result, which
 * decides between giving up, running the caller's action for the step's target and moving on.
 * Progress is kept in the preferences: the next step's number, an end mark, and a pending mark
 * when the gift request fails. retomarPremio uses that pending mark to ask again, and a request to
 * see the guide again is signalled through a shared counter.
 */
#include "src/telas/guia/guia.hpp"

#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/som.hpp"
#include "src/telas/guia/holofote_guia.hpp"
#include "src/widgets/festa.hpp"
#include "src/widgets/medalhao_fala.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kEntradaPassoMs = 240;
constexpr int kSaidaPassoMs = 160;

// A number of the gift reply as a whole amount: finite numbers in range are truncated; anything
// else (absent, null, text, out of range) counts as 0.
int quantia(const Json& resposta, const char* chave) {
  if (!resposta.is_object() || !resposta.contains(chave)) return 0;
  const Json& v = resposta[chave];
  if (!v.is_number()) return 0;
  const double d = v.get<double>();
  // Tested before the cast, which is undefined for values outside int. The bound also keeps lumens
  // + prismas within int: two amounts of 1e9 add up to 2,000,000,000, below the maximum of
  // 2,147,483,647.
  if (!std::isfinite(d) || d < 0 || d > 1e9) return 0;
  return static_cast<int>(std::trunc(d));
}

// For work whose result and failure do not matter to the caller: the catch swallows any exception.
// The task is moved into the parameter so that the coroutine's own frame keeps it alive until it
// ends.
template <typename T>
void semEsperar(QCoro::Task<T> tarefa) {
  [](QCoro::Task<T> t) -> QCoro::Task<> {
    try {
      co_await std::move(t);
    } catch (...) {
    }
  }(std::move(tarefa));
}

// Shared by finishing and skipping. The end mark is written before the wait, so it is in the
// preferences even if marcarTutorial is slow or throws. With the step removed, a later run that
// does not start from zero begins at 0.
QCoro::Task<> terminar(Jogo& jogo) {
  Preferencias& prefs = jogo.preferencias();
  prefs.gravarLogico(guia::chaveFim, true);
  prefs.remover(guia::chavePasso);
  co_await jogo.marcarTutorial();
}

// The rewards list of the celebration.
Json recompensasDe(int lumens, int prismas) {
  // An amount of 0 gets no entry: 50 lumens and 0 prismas give a list of one.
  Json r = Json::array();
  if (lumens > 0) r.push_back({{"tipo", "lumens"}, {"qtd", lumens}});
  if (prismas > 0) r.push_back({{"tipo", "prismas"}, {"qtd", prismas}});
  return r;
}

// The closing panel: header, the narrator beside the text, the button that closes it.
QWidget* painelFim(const Textos& tx, const QString& texto, std::function<void(bool)> fechar) {
  auto* corpo = new QWidget;
  corpo->setObjectName(QStringLiteral("guia-fim"));
  auto* v = new QVBoxLayout(corpo);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(14);
  v->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("g_fim_titulo")),
                                   icones::iconeDe(Gx::presente, QColor::fromRgba(tema::cores::ouro), 22)));
  auto* linha = new QHBoxLayout;
  linha->setSpacing(14);
  auto* medalhao = new MedalhaoFala(guia::heroiNarrador, 1, Arte::corHeroi(guia::heroiNarrador));
  medalhao->setFixedSize(84, 84);
  linha->addWidget(medalhao, 0, Qt::AlignTop);
  auto* texto_ = new TextoVorane(texto, tema::corpoEstilo(15, {.altura = 1.4}));
  texto_->setObjectName(QStringLiteral("guia-fim-texto"));
  // The stretch of 1 gives the text the width left over by the medallion, which is fixed at 84.
  linha->addWidget(texto_, 1);
  v->addLayout(linha);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(new BotaoVorane({.rotulo = tx.t(QStringLiteral("g_fim_ok")), .aoTocar = [fechar] { fechar(true); }, .estilo = EstiloBotao::ouro}));
  v->addLayout(botoes);
  return corpo;
}

}  // namespace

const std::vector<PassoGuia>& guia::passos() {
  // The position in this list is what the preferences store as progress, so inserting or
  // reordering steps changes where a saved guide resumes. rodarGuia indexes it up to totalPassos
  // without a bounds check, so the list must hold at least that many steps. The first step has no
  // target and so never triggers an action.
  static const std::vector<PassoGuia> lista{
      {{QStringLiteral("g_ola_1"), QStringLiteral("g_ola_2")}, std::nullopt, 1},
      {{QStringLiteral("g_herois")}, AlvoGuia::herois, 0},
      {{QStringLiteral("g_preparar")}, AlvoGuia::preparar, 0},
      {{QStringLiteral("g_missoes")}, AlvoGuia::missoes, 1},
      {{QStringLiteral("g_jogar_1"), QStringLiteral("g_jogar_2")}, AlvoGuia::jogar, 3},
  };
  return lista;
}

std::vector<QString> guia::linhasDaVez(int p, int inicio) {
  std::vector<QString> linhas;
  // The welcome back line goes on the first step shown after a resume, not on later ones. Resuming
  // at 3 gives g_retomar and g_missoes, then step 4 gives its own two texts; a start at 0 has no
  // such line.
  if (p == inicio && p > 0) linhas.push_back(QStringLiteral("g_retomar"));
  const auto& lista = passos();
  if (p >= 0 && p < static_cast<int>(lista.size()))
    for (const QString& t : lista[static_cast<std::size_t>(p)].textos) linhas.push_back(t);
  return linhas;
}

// Returns true when the steps have run out, and false when the player skips or the lobby or its
// navigator is gone. jogo is held by reference across every wait, so it must outlive the task.
QCoro::Task<bool> guia::rodarGuia(QWidget* contexto, Jogo& jogo, AcaoGuia acao, std::map<AlvoGuia, QString> alvos, bool doZero) {
  const QPointer<QWidget> vivo(contexto);
  Preferencias& prefs = jogo.preferencias();
  int inicio = 0;
  // A saved -1 becomes 0 and a saved 99 becomes totalPassos. In the latter case the loop does not
  // run and the guide goes straight to its ending and the gift, which also covers a stop right
  // after the last step was saved.
  if (!doZero) inicio = static_cast<int>(std::clamp<qint64>(prefs.inteiro(chavePasso).value_or(0), 0, totalPassos));
  int p = inicio;
  while (p < totalPassos) {
    // Tested at every turn, as the lobby can be destroyed during any wait of the previous one.
    if (!vivo) co_return false;
    Navegador* nav = Navegador::de(vivo);
    if (!nav) co_return false;
    const PassoGuia& passo = passos()[static_cast<std::size_t>(p)];
    // Stays empty when the step has no target or the caller gave no key for it; the step is shown
    // either way.
    std::optional<QString> chave;
    if (passo.alvo)
      if (const auto it = alvos.find(*passo.alvo); it != alvos.end()) chave = it->second;
    // Made under the lobby so that its texts start in the lobby's language; the route takes it over.
    auto* holofote = new HolofoteGuia(passo, linhasDaVez(p, inicio), chave, p, totalPassos, vivo);
    holofote->hide();
    holofote->setLocale(vivo->locale());
    Transicao t;
    t.entrada = std::chrono::milliseconds{kEntradaPassoMs};
    t.saida = std::chrono::milliseconds{kSaidaPassoMs};
    t.esmaecer = true;
    auto rota = std::make_unique<RotaPopup>(holofote, OpcoesPopup{.nome = QStringLiteral("guia"),
                                                                  .barreira = Qt::transparent,
                                                                  .dispensavel = false,
                                                                  .transicao = t,
                                                                  .posicionar = posicoes::cheia()});
    // The system back action does not close a step.
    rota->aoPedirFechar(nullptr, [] { return false; });
    const std::optional<QString> resultado = co_await nav->empurrar<QString>(std::move(rota));
    // A route closed without a result counts as a skip. The guide is then marked as finished and
    // no gift is asked for.
    if (!resultado || *resultado == QLatin1String("pular")) {
      co_await terminar(jogo);
      co_return false;
    }
    if (*resultado == QLatin1String("acao") && passo.alvo && vivo) {
      co_await acao(*passo.alvo);
      // The lobby went away while the player was on that screen: this step is shown again.
      if (!vivo) co_return false;
    }
    p = p + 1;
    // Stores the step to show next, after the action has ended: completing step 2 saves 3.
    prefs.gravarInteiro(chavePasso, p);
  }
  // The ending is recorded before the gift, so a failed gift request does not bring the steps
  // back; it has its own pending mark.
  co_await terminar(jogo);
  if (vivo) co_await _premio(vivo, jogo);
  co_return true;
}

QCoro::Task<> guia::_premio(QWidget* contexto, Jogo& jogo) {
  const QPointer<QWidget> vivo(contexto);
  int lumens = 0, prismas = 0;
  bool falhou = false;
  try {
    const Json r = co_await jogo.api.post(QStringLiteral("/guia/concluir"), Json::object());
    lumens = quantia(r, "lumens");
    prismas = quantia(r, "prismas");
    // The refresh is not waited for, so the closing panel does not depend on it.
    semEsperar(jogo.atualizar());
  } catch (...) {
    // The gift could not be asked for now: the lobby asks again on its next entry.
    falhou = true;
    jogo.preferencias().gravarLogico(chavePremioPendente, true);
  }
  // Comes after the catch on purpose: the pending mark is stored even when the lobby has gone, and
  // just the panel and the celebration are dropped.
  if (!vivo) co_return;
  const Textos tx = Textos::de(vivo);
  // Three endings: the request failed, something was given (100 and 0 is enough), or the server
  // answered with nothing to give.
  const QString texto = falhou ? tx.t(QStringLiteral("g_fim_texto_falha"))
                        : lumens + prismas >= 1 ? tx.t(QStringLiteral("g_fim_texto"))
                                                : tx.t(QStringLiteral("g_fim_texto_ja"));
  Som::vitoria();
  co_await componentes::abrirPainel<bool>(
      vivo, [tx, texto](std::function<void(bool)> fechar) { return painelFim(tx, texto, std::move(fechar)); },
      {.fechavel = true, .largura = 520});
  if (lumens + prismas > 0 && vivo)
    co_await festa::mostrarFesta(vivo, recompensasDe(lumens, prismas), tx.t(QStringLiteral("g_fim_titulo")));
}

// Does nothing without the pending mark. A status such as 409 drops the mark, while 503 or any
// other exception keeps it for another try; neither shows an error to the player.
QCoro::Task<> guia::retomarPremio(QWidget* contexto, Jogo& jogo) {
  Preferencias& prefs = jogo.preferencias();
  if (!prefs.logico(chavePremioPendente).value_or(false)) co_return;
  const QPointer<QWidget> vivo(contexto);
  int lumens = 0, prismas = 0;
  try {
    const Json r = co_await jogo.api.post(QStringLiteral("/guia/concluir"), Json::object());
    // Removed as soon as the server has answered, before the amounts are read, so a reply worth 0
    // also ends the retries.
    prefs.remover(chavePremioPendente);
    lumens = quantia(r, "lumens");
    prismas = quantia(r, "prismas");
    semEsperar(jogo.atualizar());
  } catch (const ApiErro& e) {
    // The server refused it for good; without an answer, or with a server failure, it is asked
    // for again on the next entry.
    if (e.status >= 400 && e.status < 500) prefs.remover(chavePremioPendente);
    co_return;
  } catch (...) {
    co_return;
  }
  if (lumens + prismas > 0 && vivo)
    co_await festa::mostrarFesta(vivo, recompensasDe(lumens, prismas), Textos::de(vivo).t(QStringLiteral("g_fim_titulo")));
}

Notificador<int>& guia::pedidoReverGuia() {
  // Created at the first call and shared by every caller, so the one who asks and the one who
  // listens use the same counter.
  static Notificador<int> pedido{0};
  return pedido;
}

void guia::pedirReverTutorial(QWidget* contexto) {
  // The condition accepts no route as a stopping point. Without a context or a navigator the
  // closing is skipped, but the request below is still made.
  if (Navegador* nav = contexto ? Navegador::de(contexto) : nullptr) nav->fecharAte([](const Rota&) { return false; });
  // Counts up instead of setting a flag, so each request is a new value: a second one goes from 1
  // to 2, where a flag would stay true.
  pedidoReverGuia().definir(pedidoReverGuia().valor() + 1);
}
