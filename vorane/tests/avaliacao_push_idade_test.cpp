// The services that stay inactive on the desktop: the store-review prompt (and the app state's
// side of it), push notices and the age-band check.
#include "src/estado/jogo.hpp"
#include "src/servicos/avaliacao_loja.hpp"
#include "src/servicos/canais_plataforma.hpp"
#include "src/servicos/idade.hpp"
#include "src/servicos/push.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/tarefas.hpp"

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using apoio::Pedido;
using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using namespace std::chrono_literals;

// Matches on the path prefix alone, so a request to any review endpoint counts whatever its HTTP
// method. The server's whole recorded list is scanned, which is why the event loop has to run
// before a negative result means much.
bool algumPedidoDeAvaliacao(const apoio::ServidorFalso& servidor) {
  for (const Pedido& p : servidor.pedidos())
    if (p.caminho.startsWith(QLatin1String("/avaliacao-loja/"))) return true;
  return false;
}

// Store-review prompt

TEST(AvaliacaoLoja, NoCanalDoSiteNaoComecaNemPede) {
  // The fake api counts its calls through a reference, so this counter is declared before the
  // prompt that holds the api and outlives it.
  int pedidos = 0;
  const ApiAvaliacaoLoja api = [&pedidos](QString, Json) -> QCoro::Task<std::optional<Json>> {
    ++pedidos;
    co_return std::nullopt;
  };
  // The version is passed as an empty QString instead of nullopt, so that the appVersao check
  // below covers the normalisation of empty text and not a value that was missing from the start.
  AvaliacaoLoja avaliacao(CanalLoja::site, api, QString());
  executar(avaliacao.iniciar());
  EXPECT_FALSE(avaliacao.iniciada());
  executar(avaliacao.momentoBom(QStringLiteral("vitoria")));
  // A bad moment is stored with the time given even on a channel where the prompt has not started.
  // Recording it is local state and needs no request.
  avaliacao.momentoRuim(1234);
  EXPECT_EQ(avaliacao.ultimoMomentoRuim, 1234);
  executar(avaliacao.abrirFichaParaAvaliar());
  executar(avaliacao.encerrar());
  // Read after the last call, so this one count covers starting, the good moment, opening the
  // store page and closing.
  EXPECT_EQ(pedidos, 0);
  EXPECT_FALSE(avaliacao.plataforma());
  EXPECT_FALSE(avaliacao.temBotao());
  EXPECT_FALSE(avaliacao.appVersao);  // an empty version counts as none

  // The platform follows from the channel alone: these prompts are never started and have no
  // version, yet they already answer.
  EXPECT_EQ(AvaliacaoLoja(CanalLoja::googlePlay, api, std::nullopt).plataforma(), QStringLiteral("android"));
  EXPECT_EQ(AvaliacaoLoja(CanalLoja::appStore, api, std::nullopt).plataforma(), QStringLiteral("ios"));
  EXPECT_TRUE(AvaliacaoLoja(CanalLoja::appStore, api, std::nullopt).temBotao());
}

// One entry and two exits go 1, 0, 0. The two entries that follow must then give 2. A counter that
// had dropped to -1 and was merely shown as 0 would give 1 here, so the last check proves that the
// extra exit leaves no debt.
TEST(AvaliacaoLoja, ContadorDePartidasNuncaFicaNegativo) {
  AvaliacaoLoja avaliacao(CanalLoja::site, {}, std::nullopt);
  avaliacao.entrouEmPartida();
  avaliacao.saiuDaPartida();
  avaliacao.saiuDaPartida();
  EXPECT_EQ(avaliacao.partidasAbertas, 0);
  avaliacao.entrouEmPartida();
  avaliacao.entrouEmPartida();
  EXPECT_EQ(avaliacao.partidasAbertas, 2);
}

// Texts are chosen by the language part of the code, without regard to case or separator: "es_AR"
// gives Spanish and "PT-br" Portuguese. A language without a table ("fr") and an empty code fall
// back to English, and an unknown key comes back as the key itself.
TEST(AvaliacaoLoja, Textos) {
  EXPECT_EQ(TextosAvaliacaoLoja::de(QStringLiteral("es_AR"))["botao"], QStringLiteral("Valorar el juego"));
  EXPECT_EQ(TextosAvaliacaoLoja::de(QStringLiteral("PT-br"))["painel"], QStringLiteral("Avaliação na loja"));
  EXPECT_EQ(TextosAvaliacaoLoja::de(QStringLiteral("ja"))["tocou"], QStringLiteral("評価ボタンのタップ"));
  EXPECT_EQ(TextosAvaliacaoLoja::de(QStringLiteral("fr"))["sub_ios"], QStringLiteral("Opens the game page on the App Store"));
  EXPECT_EQ(TextosAvaliacaoLoja::de(QString())["pedido"], QStringLiteral("Times requested"));
  EXPECT_EQ(TextosAvaliacaoLoja::de(QStringLiteral("es"))["nao_existe"], QStringLiteral("nao_existe"));
}

TEST(AvaliacaoLoja, BotaoNoDesktopNaoOcupaEspaco) {
  AvaliacaoLoja avaliacao(CanalLoja::site, {}, std::nullopt);
  int construidos = 0;
  // Counts how often the row is built. On a channel without a button the count must stay at zero,
  // since even a hidden row would be wasted work.
  const BotaoAvaliarJogo::Construtor construtor = [&construidos](QWidget* pai, const QString&, const QString&,
                                                                  std::function<void()>) {
    ++construidos;
    return new QWidget(pai);
  };
  // Two columns of the settings' help section, one with the entry between its rows.
  const auto coluna = [](QWidget* meio) {
    // The layout reparents what it is given once it is set on the column, so the returned pointer
    // owns the entry passed in as well. The caller must not delete that entry itself.
    auto* c = new QWidget;
    auto* layout = new QVBoxLayout(c);
    layout->addWidget(new QWidget);
    if (meio) layout->addWidget(meio);
    layout->addWidget(new QWidget);
    // The column has to be shown: a child of a hidden parent reports that it is not visible in any
    // case, and the isVisible check below would prove nothing.
    c->show();
    return std::unique_ptr<QWidget>(c);
  };
  auto* botao = new BotaoAvaliarJogo(&avaliacao, QStringLiteral("pt"), construtor);
  const auto com = coluna(botao);
  const auto sem = coluna(nullptr);
  EXPECT_TRUE(botao->vazio());
  EXPECT_EQ(construidos, 0);
  EXPECT_EQ(botao->sizeHint(), QSize(0, 0));
  EXPECT_FALSE(botao->isVisible());
  // Comparing whole columns also covers the layout's spacing. An entry of size 0 by 0 that still
  // counted as an item would add one more gap between the rows.
  EXPECT_EQ(com->sizeHint(), sem->sizeHint());

  // On a store channel the caller's row is built with the prompt's texts.
  AvaliacaoLoja loja(CanalLoja::appStore, {}, std::nullopt);
  QString rotulo, sub;
  // Keeps the label and the subtitle it receives, so the test can check the texts without knowing
  // how the row is drawn.
  const BotaoAvaliarJogo::Construtor guardar = [&](QWidget* pai, const QString& r, const QString& s, std::function<void()>) {
    rotulo = r;
    sub = s;
    return new QWidget(pai);
  };
  BotaoAvaliarJogo comBotao(&loja, QStringLiteral("en"), guardar);
  EXPECT_FALSE(comBotao.vazio());
  EXPECT_EQ(rotulo, QStringLiteral("Rate the game"));
  EXPECT_EQ(sub, QStringLiteral("Opens the game page on the App Store"));
}

// The app state's prompt

TEST(JogoAvaliacao, UmaAvaliacaoPorJogadorENenhumPedidoNoDesktop) {
  // The "/estado" answer is replaced twice further down, and each refresh reads the one registered
  // last. That is how the test changes the player and the guest state.
  apoio::AmbienteJogo amb;
  amb.servidor.responder("POST", "/session/logout", Resposta::json(200, {{"ok", true}}));
  amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}}));
  amb.logar(Json::object());
  executar(amb.jogo.atualizar());
  ASSERT_TRUE(amb.jogo.avaliacao);
  EXPECT_EQ(amb.jogo.avaliacaoDe, QStringLiteral("j1"));
  EXPECT_EQ(amb.jogo.avaliacao->canal, CanalLoja::site);
  EXPECT_FALSE(amb.jogo.avaliacao->iniciada());
  EXPECT_TRUE(amb.jogo.avaliacao->permitido);
  // Kept only to compare identity with the prompt after the next refresh. The state owns the
  // object and drops it on sign-out, so the pointer must not be dereferenced after that.
  const AvaliacaoLoja* primeira = amb.jogo.avaliacao.get();

  // The same player again keeps the prompt; a guest who must choose a name may not be asked.
  amb.servidor.responder("GET", "/estado",
                         Resposta::json(200, {{"perfil", {{"id", "j1"}, {"convidado", true}}}, {"nome", {{"precisa_escolher", true}}}}));
  // The player id is still "j1", so the refresh has to update permitido on the existing object.
  // Building a new prompt would lose its counters.
  executar(amb.jogo.atualizar());
  EXPECT_EQ(amb.jogo.avaliacao.get(), primeira);
  EXPECT_FALSE(amb.jogo.avaliacao->permitido);

  // Signing out ends it; another player gets a new one.
  executar(amb.jogo.sair());
  // The prompt and the id it belongs to are cleared together. A leftover id would make the state
  // look as if it still had a prompt for that player.
  EXPECT_FALSE(amb.jogo.avaliacao);
  EXPECT_FALSE(amb.jogo.avaliacaoDe);
  amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j2"}}}}));
  amb.logar(Json::object());
  executar(amb.jogo.atualizar());
  ASSERT_TRUE(amb.jogo.avaliacao);
  EXPECT_EQ(amb.jogo.avaliacaoDe, QStringLiteral("j2"));

  // Matches, a victory: counted, nothing shown or sent.
  amb.jogo.entrouEmPartida();
  EXPECT_EQ(amb.jogo.avaliacao->partidasAbertas, 1);
  executar(amb.jogo.momentoBom(nullptr, QStringLiteral("vitoria")));
  amb.jogo.saiuDaPartida();
  EXPECT_EQ(amb.jogo.avaliacao->partidasAbertas, 0);
  // Gives the event loop time to deliver a request that was started without being awaited.
  // Checking at once could pass before such a request reached the server.
  apoio::girar(20ms);
  EXPECT_FALSE(algumPedidoDeAvaliacao(amb.servidor));
}

// Two rules decide what is a bad moment. A 5xx answer counts on an ordinary path, as the 500 and
// 503 on GET "/perfil" show. A POST to a purchase path counts whatever the result, so the accepted
// purchase with status 200 is true as well. A 404 on GET "/loja/comprar" is neither, and "COMPRAR"
// does not match because the path is compared with case.
TEST(JogoAvaliacao, MomentosRuinsDasRespostas) {
  struct Caso {
    const char* nome;
    const char* metodo;
    const char* caminho;
    Resposta resposta;
    bool ruim;
  };
  const Caso casos[] = {
      {"erro do servidor", "GET", "/perfil", Resposta::json(500, {}), true},
      {"503 em html", "GET", "/perfil", Resposta::texto(503, "<html>"), true},
      {"compra recusada", "POST", "/loja/comprar", Resposta::json(400, {}), true},
      {"compra aceita", "POST", "/loja/skins/comprar", Resposta::json(200, {{"ok", true}}), true},
      {"pix", "POST", "/loja/pix/pedido", Resposta::json(200, {}), true},
      {"paypal", "POST", "/loja/paypal", Resposta::json(409, {}), true},
      {"leitura da loja", "GET", "/loja/comprar", Resposta::json(404, {}), false},
      {"outro post", "POST", "/perfil/nome", Resposta::json(400, {}), false},
      {"maiúsculas não são compra", "POST", "/loja/COMPRAR", Resposta::json(400, {}), false},
      {"sucesso comum", "GET", "/perfil", Resposta::json(200, {}), false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    apoio::AmbienteJogo amb;
    amb.servidor.responder(caso.metodo, QString::fromLatin1(caso.caminho), caso.resposta);
    executar(amb.jogo.iniciar());
    amb.logar({{"perfil", {{"id", "j1"}}}});
    amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}}));
    executar(amb.jogo.atualizar());
    ASSERT_TRUE(amb.jogo.avaliacao);
    // The sign-in and refresh above send requests of their own. Clearing the mark here makes the
    // final check depend on the request under test alone.
    amb.jogo.avaliacao->ultimoMomentoRuim.reset();

    try {
      // The view compares the characters. Comparing the two const char pointers directly would
      // compare addresses.
      if (QByteArrayView(caso.metodo) == "GET")
        executar(amb.api.get(QString::fromLatin1(caso.caminho)));
      else
        executar(amb.api.post(QString::fromLatin1(caso.caminho)));
    } catch (const ApiErro&) {
    }
    // The mark is checked after the error has been caught, so failing and successful answers go
    // through the same assertion.
    EXPECT_EQ(amb.jogo.avaliacao->ultimoMomentoRuim.has_value(), caso.ruim);
  }
}

// Push notices

class MensageriaFalsa final : public MensageriaPush {
public:
  // Calls in the order they arrive, as "+topic" for a subscription and "-topic" for a
  // cancellation. Comparing the whole vector therefore checks the order and the absence of extra
  // calls too.
  std::vector<QString> registro;
  // The topic whose call fails. While it is empty no topic equals it, so nothing throws.
  std::optional<QString> falharEm;

  QCoro::Task<> assinar(QString topico) override {
    // Recorded before the possible throw, so an attempt that fails still appears in the log.
    registro.push_back(QStringLiteral("+") + topico);
    if (falharEm == topico) throw std::runtime_error("falhou");
    co_return;
  }
  QCoro::Task<> cancelar(QString topico) override {
    registro.push_back(QStringLiteral("-") + topico);
    if (falharEm == topico) throw std::runtime_error("falhou");
    co_return;
  }
};

// Installs a push service for one test.
struct ComMensageria {
  MensageriaFalsa falsa;
  // Push keeps a bare pointer to the member, so this object must live until the awaited push calls
  // have ended.
  ComMensageria() { Push::servico = &falsa; }
  // Puts back the state without a service. Otherwise later tests would reach a destroyed fake
  // through the global pointer.
  ~ComMensageria() { Push::servico = nullptr; }
};

TEST(Push, NoDesktopNadaAconteceENadaFalha) {
  apoio::AmbienteApi amb;
  // The service pointer is shared by the process. If another test had left one installed, the rest
  // of this test would exercise the wrong case.
  ASSERT_EQ(Push::servico, nullptr);
  int emitidos = 0;
  const QMetaObject::Connection ouvinte =
      QObject::connect(&Push::fluxos(), &FluxosPush::toques, [&](const Json&) { ++emitidos; });
  EXPECT_NO_THROW(executar(Push::iniciar()));
  EXPECT_NO_THROW(executar(Push::ligar(amb.api, true)));
  EXPECT_NO_THROW(executar(Push::desligarTopico()));
  amb.servidor.responder("GET", "/conta", Resposta::json(200, Json::object()));
  EXPECT_NO_THROW(executar(Push::sincronizarPreferencias(amb.api)));
  EXPECT_EQ(emitidos, 0);
  // The account is still read once without a push service, so the missing service shows in what
  // follows the read and not in the request itself.
  EXPECT_EQ(amb.servidor.pedidosPara("GET", QStringLiteral("/conta")).size(), 1u);
  // The connection has no receiver object that would end it, and its lambda refers to a local
  // counter. It has to be cut before that counter goes out of scope.
  QObject::disconnect(ouvinte);
}

// The site topic is cancelled first and the play topic second. When the first one fails, the
// second is not tried, so the log holds one entry, and the exception does not reach the caller.
TEST(Push, DesligarTopicosUmDepoisDoOutroAteAPrimeiraFalha) {
  {
    ComMensageria m;
    executar(Push::desligarTopico());
    EXPECT_EQ(m.falsa.registro, (std::vector<QString>{"-atualizacoes-vorane-site", "-atualizacoes-vorane-play"}));
  }
  {
    ComMensageria m;
    m.falsa.falharEm = QStringLiteral("atualizacoes-vorane-site");
    EXPECT_NO_THROW(executar(Push::desligarTopico()));
    EXPECT_EQ(m.falsa.registro, std::vector<QString>{"-atualizacoes-vorane-site"});
  }
}

// The play topic is cancelled first in all five cases, and then the site topic follows the
// account. Missing preferences mean yes: an empty account subscribes. One refusal is enough to
// unsubscribe, be it notices off, the minor's flag or the news category off.
TEST(Push, SincronizarSegueAContaDoJogador) {
  struct Caso {
    const char* nome;
    Json conta;
    const char* site;  // "+" subscribes, "-" unsubscribes
  };
  const Caso casos[] = {
      {"sem preferências", Json::object(), "+"},
      {"avisos desligados", {{"prefs", {{"notificacoes", false}}}}, "-"},
      {"menor sem push", {{"pushMenorDesligado", true}}, "-"},
      {"sem novidades", {{"prefs", {{"push_categorias", {{"novidades", false}}}}}}, "-"},
      {"tudo ligado", {{"prefs", {{"notificacoes", true}, {"push_categorias", {{"novidades", true}}}}}}, "+"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    apoio::AmbienteApi amb;
    amb.servidor.responder("GET", "/conta", Resposta::json(200, caso.conta));
    ComMensageria m;
    executar(Push::sincronizarPreferencias(amb.api));
    EXPECT_EQ(m.falsa.registro,
              (std::vector<QString>{"-atualizacoes-vorane-play", QString::fromLatin1(caso.site) + "atualizacoes-vorane-site"}));
  }
  // The account cannot be read: nothing is touched.
  apoio::AmbienteApi amb;
  // An unreadable account says nothing about the player's wishes, so even the cancellation of the
  // play topic, which the cases above share, must not happen.
  amb.servidor.responder("GET", "/conta", Resposta::json(500, {}));
  ComMensageria m;
  EXPECT_NO_THROW(executar(Push::sincronizarPreferencias(amb.api)));
  EXPECT_TRUE(m.falsa.registro.empty());
}

// The link must be "relatos". The product may be absent, but when the key is there it must be
// "vorane"; a null value counts as present and is refused.
TEST(Push, DestinoRelatos) {
  EXPECT_TRUE(Push::destinoRelatos({{"link", "relatos"}}));
  EXPECT_TRUE(Push::destinoRelatos({{"link", "relatos"}, {"produto", "vorane"}}));
  EXPECT_FALSE(Push::destinoRelatos({{"link", "relatos"}, {"produto", "outro"}}));
  EXPECT_FALSE(Push::destinoRelatos({{"link", "loja"}}));
  EXPECT_FALSE(Push::destinoRelatos(Json::object()));
  EXPECT_FALSE(Push::destinoRelatos({{"link", "relatos"}, {"produto", nullptr}}));
}

// Age band

TEST(Idade, SemManipuladorNaoPedeNadaENaoFalha) {
  apoio::AmbienteApi amb;
  // The registry of handlers is shared by the process, so the test first makes sure that no other
  // test has left a handler on this channel.
  ASSERT_FALSE(CanaisPlataforma::registrado(QString::fromLatin1(Idade::canal)));
  EXPECT_NO_THROW(executar(Idade::conferir(amb.api)));
  apoio::girar(20ms);
  EXPECT_TRUE(amb.servidor.pedidos().empty());
}

// Only the first case reports a band. The word "desconhecida", a missing key, the number 13, a
// bare string and a throwing handler all end without a request, and none of them lets an error
// out.
TEST(Idade, UmaFaixaConhecidaVaiParaOServidor) {
  struct Caso {
    const char* nome;
    std::function<Json()> resposta;  // throws for a failing handler
    std::optional<const char*> faixa;
  };
  const Caso casos[] = {
      {"faixa conhecida", [] { return Json{{"faixa", "13_15"}}; }, "13_15"},
      {"desconhecida", [] { return Json{{"faixa", "desconhecida"}}; }, std::nullopt},
      {"sem faixa", [] { return Json::object(); }, std::nullopt},
      {"faixa que não é texto", [] { return Json{{"faixa", 13}}; }, std::nullopt},
      {"resposta que não é mapa", [] { return Json("13_15"); }, std::nullopt},
      {"manipulador que falha", []() -> Json { throw std::runtime_error("sem plataforma"); }, std::nullopt},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    apoio::AmbienteApi amb;
    // The server refuses even the valid band, so the first case also shows that a failed report
    // does not reach the caller as an exception.
    amb.servidor.responder("POST", "/conta/faixa-etaria", Resposta::json(500, {}));
    std::vector<QString> metodos;
    CanaisPlataforma::registrar(QString::fromLatin1(Idade::canal),
                                [&metodos, f = caso.resposta](QString metodo, Json) -> QCoro::Task<Json> {
                                  // Recorded before the answer is produced, so the call is seen
                                  // even in the case where the handler throws.
                                  metodos.push_back(metodo);
                                  co_return f();
                                });
    EXPECT_NO_THROW(executar(Idade::conferir(amb.api)));
    // The handler holds a reference to this pass's vector and the registry outlives it, so it is
    // removed before the pass ends.
    CanaisPlataforma::remover(QString::fromLatin1(Idade::canal));
    EXPECT_EQ(metodos, std::vector<QString>{"faixa"});
    const auto enviados = amb.servidor.pedidosPara("POST", QStringLiteral("/conta/faixa-etaria"));
    if (caso.faixa) {
      ASSERT_EQ(enviados.size(), 1u);
      // The whole body is compared, so an extra field would fail as well. The band is sent as the
      // text the handler gave.
      EXPECT_EQ(enviados[0].json(), Json({{"fonte", "play_age_signals"}, {"faixa", *caso.faixa}}));
    } else {
      EXPECT_TRUE(enviados.empty());
    }
  }
}

}  // namespace
