#include "src/telas/colecao/guia/guia.hpp"

#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/som.hpp"
#include "src/telas/colecao/guia/holofote_guia.hpp"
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
#include <utility>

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
  if (!std::isfinite(d) || d < 0 || d > 1e9) return 0;
  return static_cast<int>(std::trunc(d));
}

// Every coroutine here empties its by-value parameters into locals before its first wait and
// awaits only tasks built beforehand as named values: this compiler destroys the parameters and
// the temporaries of an awaited call expression twice when the awaited task ends in an
// exception or is dropped.

template <typename T>
QCoro::Task<> engolir(QCoro::Task<T> recebida) {
  QCoro::Task<T> tarefa = std::move(recebida);
  try {
    co_await std::move(tarefa);
  } catch (...) {
  }
}

// Runs a started task on its own; its failure is dropped.
template <typename T>
void semEsperar(QCoro::Task<T> tarefa) {
  [[maybe_unused]] auto solta = engolir(std::move(tarefa));
}

// Ends the tour for good. Does nothing once the game state is gone (the tour outlived it).
QCoro::Task<> terminar(QPointer<Jogo> jogoRecebido) {
  const QPointer<Jogo> jogo = std::exchange(jogoRecebido, nullptr);
  if (!jogo) co_return;
  Preferencias& prefs = jogo->preferencias();
  prefs.gravarLogico(guia::chaveFim, true);
  prefs.remover(guia::chavePasso);
  QCoro::Task<> marcar = jogo->marcarTutorial();
  co_await std::move(marcar);
}

// The rewards list of the celebration.
Json recompensasDe(int lumens, int prismas) {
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
  if (p == inicio && p > 0) linhas.push_back(QStringLiteral("g_retomar"));
  const auto& lista = passos();
  if (p >= 0 && p < static_cast<int>(lista.size()))
    for (const QString& t : lista[static_cast<std::size_t>(p)].textos) linhas.push_back(t);
  return linhas;
}

QCoro::Task<bool> guia::rodarGuia(QWidget* contexto, Jogo& jogo, AcaoGuia acaoRecebida, std::map<AlvoGuia, QString> alvosRecebidos,
                                   bool doZero) {
  const AcaoGuia acao = std::exchange(acaoRecebida, nullptr);
  const std::map<AlvoGuia, QString> alvos = std::exchange(alvosRecebidos, {});
  const QPointer<QWidget> vivo(contexto);
  // The lobby and the game state are checked after every wait: a step route can end (with no
  // result) because the pages were torn down, after which neither may be there any more.
  const QPointer<Jogo> jogoVivo(&jogo);
  int inicio = 0;
  if (!doZero) inicio = static_cast<int>(std::clamp<qint64>(jogo.preferencias().inteiro(chavePasso).value_or(0), 0, totalPassos));
  int p = inicio;
  while (p < totalPassos) {
    if (!vivo || !jogoVivo) co_return false;
    Navegador* nav = Navegador::de(vivo);
    if (!nav) co_return false;
    const PassoGuia& passo = passos()[static_cast<std::size_t>(p)];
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
    QCoro::Task<std::optional<QString>> mostrado = nav->empurrar<QString>(std::move(rota));
    const std::optional<QString> resultado = co_await std::move(mostrado);
    if (!resultado || *resultado == QLatin1String("pular")) {
      QCoro::Task<> fim = terminar(jogoVivo);
      co_await std::move(fim);
      co_return false;
    }
    if (*resultado == QLatin1String("acao") && passo.alvo && vivo && acao) {
      QCoro::Task<> tela = acao(*passo.alvo);
      co_await std::move(tela);
      // The lobby went away while the player was on that screen: this step is shown again.
      if (!vivo || !jogoVivo) co_return false;
    }
    if (!jogoVivo) co_return false;
    p = p + 1;
    jogoVivo->preferencias().gravarInteiro(chavePasso, p);
  }
  QCoro::Task<> fim = terminar(jogoVivo);
  co_await std::move(fim);
  if (vivo && jogoVivo) {
    QCoro::Task<> premio = _premio(vivo, *jogoVivo);
    co_await std::move(premio);
  }
  co_return true;
}

QCoro::Task<> guia::_premio(QWidget* contexto, Jogo& jogo) {
  const QPointer<QWidget> vivo(contexto);
  const QPointer<Jogo> jogoVivo(&jogo);
  int lumens = 0, prismas = 0;
  bool falhou = false;
  try {
    auto pedido = jogo.api.post(QStringLiteral("/guia/concluir"), Json::object());
    const Json r = co_await std::move(pedido);
    lumens = quantia(r, "lumens");
    prismas = quantia(r, "prismas");
    if (jogoVivo) semEsperar(jogoVivo->atualizar());
  } catch (...) {
    // The gift could not be asked for now: the lobby asks again on its next entry.
    falhou = true;
    if (jogoVivo) jogoVivo->preferencias().gravarLogico(chavePremioPendente, true);
  }
  if (!vivo) co_return;
  const Textos tx = Textos::de(vivo);
  const QString texto = falhou ? tx.t(QStringLiteral("g_fim_texto_falha"))
                        : lumens + prismas >= 1 ? tx.t(QStringLiteral("g_fim_texto"))
                                                : tx.t(QStringLiteral("g_fim_texto_ja"));
  Som::vitoria();
  std::function<QWidget*(std::function<void(bool)>)> construtor = [tx, texto](std::function<void(bool)> fechar) {
    return painelFim(tx, texto, std::move(fechar));
  };
  componentes::OpcoesAbrirPainel opcoes;
  opcoes.fechavel = true;
  opcoes.largura = 520;
  QCoro::Task<std::optional<bool>> painel = componentes::abrirPainel<bool>(vivo, std::move(construtor), opcoes);
  co_await std::move(painel);
  if (lumens + prismas > 0 && vivo) {
    const Json recompensas = recompensasDe(lumens, prismas);
    const QString titulo = tx.t(QStringLiteral("g_fim_titulo"));
    auto celebrar = festa::mostrarFesta(vivo, recompensas, titulo);
    co_await std::move(celebrar);
  }
}

QCoro::Task<> guia::retomarPremio(QWidget* contexto, Jogo& jogo) {
  if (!jogo.preferencias().logico(chavePremioPendente).value_or(false)) co_return;
  const QPointer<QWidget> vivo(contexto);
  const QPointer<Jogo> jogoVivo(&jogo);
  int lumens = 0, prismas = 0;
  try {
    auto pedido = jogo.api.post(QStringLiteral("/guia/concluir"), Json::object());
    const Json r = co_await std::move(pedido);
    if (!jogoVivo) co_return;
    jogoVivo->preferencias().remover(chavePremioPendente);
    lumens = quantia(r, "lumens");
    prismas = quantia(r, "prismas");
    semEsperar(jogoVivo->atualizar());
  } catch (const ApiErro& e) {
    // The server refused it for good; without an answer, or with a server failure, it is asked
    // for again on the next entry.
    if (jogoVivo && e.status >= 400 && e.status < 500) jogoVivo->preferencias().remover(chavePremioPendente);
    co_return;
  } catch (...) {
    co_return;
  }
  if (lumens + prismas > 0 && vivo) {
    const Json recompensas = recompensasDe(lumens, prismas);
    const QString titulo = Textos::de(vivo).t(QStringLiteral("g_fim_titulo"));
    auto celebrar = festa::mostrarFesta(vivo, recompensas, titulo);
    co_await std::move(celebrar);
  }
}

Notificador<int>& guia::pedidoReverGuia() {
  static Notificador<int> pedido{0};
  return pedido;
}

void guia::pedirReverTutorial(QWidget* contexto) {
  if (Navegador* nav = contexto ? Navegador::de(contexto) : nullptr) nav->fecharAte([](const Rota&) { return false; });
  pedidoReverGuia().definir(pedidoReverGuia().valor() + 1);
}
