// The match postcard: its record from a result document and from the profile, the card's boxes,
// the share texts, the 1080 x 1440 PNG with pixel probes, and sending through the share fake
// (with the clipboard and toast when sharing fails); with the pictures of both cards.
#include "src/widgets/postal_partida.hpp"

#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "src/config.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// The player's slot 6 sits in the second team and there is no "eu_time", so the team has to be
// worked out from the rows. The score is stored as team 0 then team 1.
Json partidaPostalPartida() {
  return {{"vitoria", true}, {"modo", "classica"}, {"arena", "gelo"}, {"duracao_s", 754}, {"eu_slot", 6}, {"nota_letra", "S"},
          {"placar", Json::array({12, 7})},
          {"times", Json::array({Json::array({{{"slot", 1}}}), Json::array({{{"slot", 6}}})})},
          {"eu", {{"heroi", "aegis"}, {"skin", "../x"}, {"k", 9}, {"d", 2}, {"a", 11}, {"mvp", true}}}};
}

// Compares the colour channels only, each within the tolerance; alpha is ignored.
bool pertoPostalPartida(const QColor& a, const QColor& b, int tolerancia = 30) {
  return std::abs(a.red() - b.red()) <= tolerancia && std::abs(a.green() - b.green()) <= tolerancia &&
         std::abs(a.blue() - b.blue()) <= tolerancia;
}

// Each test gets a logged-in game and a navigator with a home page, over which the postcard panel
// is opened. The animation switch and the config overrides are global, so the destructor undoes
// them.
class Postal : public ::testing::Test {
protected:
  Postal() {
    animacoes::definirDesligadas(true);
    // A fixed shop address makes the whole share text predictable.
    Config::sobrescrever(Config::Chave::loja, QStringLiteral("https://loja.teste/vorane"));
    usarLingua(QStringLiteral("en"));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    logar();
  }
  ~Postal() override {
    // Closes whatever a test left open above the home page, also when an assertion ended it early.
    // The short spin after it lets pending events run while the members still exist.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
    Config::limparSobrescritas();
    animacoes::definirDesligadas(std::nullopt);
  }
  // The default friend code has blanks around it on purpose: the card must show it trimmed, as
  // "VRN-42".
  void logar(Json perfil = {{"id", "j1"}, {"nome", "Ana"}, {"codigo_amigo", " VRN-42 "}}, bool bloqueado = false) {
    amb.logar({{"perfil", perfil}, {"social_bloqueado_menor", bloqueado}});
  }
  // The language is kept in three places, the navigator, the home page and the game, and they have
  // to change together.
  void usarLingua(const QString& lingua) {
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
    jogo.lingua = lingua;
  }
  // Starts the panel's task without waiting for it, since it stays pending while the panel is
  // open. The result is null when no panel shows up within two seconds, so callers assert on it.
  _PainelPostal* abrirPainel(const DadosPostal& d) {
    tarefa.emplace(postal_partida::abrirPostal(inicio, d));
    _PainelPostal* p = nullptr;
    // The condition also stores the panel it finds in p.
    esperarAte([&] { return (p = nav.topo() ? nav.topo()->findChild<_PainelPostal*>() : nullptr) != nullptr; }, 2s);
    girar(20ms);
    return p;
  }
  void fechar() {
    nav.fechar();
    // The panel is closed first so that its task can finish; waiting for the task before that
    // would have nothing to end it.
    if (tarefa) executar(std::move(*tarefa));
    tarefa.reset();
  }

  // Members are destroyed in reverse order, so the navigator and its pages go before the game and
  // the fakes they may use.
  apoio::PluginsFalsos plugins;
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
  Textos tx{QStringLiteral("en")};
  std::optional<QCoro::Task<>> tarefa;
};

TEST_F(Postal, DadosDaPartidaEDoConvite) {
  const DadosPostal d = DadosPostal::daPartida(jogo, partidaPostalPartida());
  EXPECT_EQ(d.tipo, "vitoria");
  EXPECT_EQ(d.nome, "Ana");
  EXPECT_EQ(d.id, "j1");
  EXPECT_EQ(d.heroi, "aegis");
  EXPECT_EQ(d.k, 9);
  EXPECT_EQ(d.a, 11);
  EXPECT_TRUE(d.mvp) << "from \"eu\"";
  EXPECT_EQ(d.codigo, "VRN-42");
  EXPECT_EQ(d.notaLetra, "S");
  // No "eu_time": the player's team comes from the rows (team 1), as on the scoreboard.
  EXPECT_EQ(d.placar, "7 × 12");
  Json doc = partidaPostalPartida();
  doc["eu_time"] = 0;
  // A valid "eu_time" wins over the rows. With team 0 the score reads 12 first, although slot 6 is
  // in team 1.
  EXPECT_EQ(DadosPostal::daPartida(jogo, doc).placar, "12 × 7");
  // A team index other than 0 and 1 is absent: the rows decide; lies in "eu" and the duration
  // are absent too.
  for (const Json& t : {Json(2), Json(-1), Json(100000), Json(1e300)}) {
    Json lie = partidaPostalPartida();
    lie["eu_time"] = t;
    lie["duracao_s"] = -5;
    // Three ways for a count to be invalid: negative, far too large and a string. Each must read
    // as zero instead of reaching the card.
    lie["eu"].update({{"k", -1}, {"d", 9007199254740992.0}, {"a", "3"}});
    const DadosPostal m = DadosPostal::daPartida(jogo, lie);
    EXPECT_EQ(m.placar, "7 × 12") << t.dump();
    EXPECT_EQ(m.duracaoS, 0);
    EXPECT_EQ(m.k + m.d + m.a, 0);
  }
  // A score counts only as an array of exactly two numbers, neither of them negative; anything
  // else leaves it out.
  for (const Json& p : {Json::array({1}), Json::array({1, 2, 3}), Json("12x7"), Json::array({-1, 7})}) {
    doc["placar"] = p;
    EXPECT_EQ(DadosPostal::daPartida(jogo, doc).placar, std::nullopt) << p.dump();
  }
  doc["refeita"] = true;
  // The document still says "vitoria" is true, so this shows that "refeita" takes precedence.
  EXPECT_EQ(DadosPostal::daPartida(jogo, doc).tipo, "refeita");
  EXPECT_EQ(postal_partida::_corResultado(DadosPostal::daPartida(jogo, doc)), QColor::fromRgba(0xFF27E8D2));
  // An empty document still makes a card.
  const DadosPostal vazio = DadosPostal::daPartida(jogo, Json::object());
  // With no "vitoria" the match counts as a defeat, and a missing hero falls back to aegis.
  EXPECT_EQ(vazio.tipo, "derrota");
  EXPECT_EQ(vazio.heroi, "aegis");
  EXPECT_EQ(vazio.duracaoS, 0);

  const DadosPostal c = DadosPostal::convite(jogo, "bastiao");
  EXPECT_EQ(c.tipo, "convite");
  EXPECT_EQ(c.heroi, "bastiao");
  EXPECT_FALSE(c.mvp);
  EXPECT_EQ(c.placar, std::nullopt);

  // No code for a guest, a blocked minor or a blank code.
  struct Caso {
    Json perfil;
    bool bloqueado;
  };
  for (const Caso& k : std::vector<Caso>{{{{"id", "j1"}, {"convidado", true}, {"codigo_amigo", "X"}}, false},
                                          {{{"id", "j1"}, {"codigo_amigo", "X"}}, true},
                                          {{{"id", "j1"}, {"codigo_amigo", "   "}}, false}}) {
    // Logging in again replaces the profile. The record is built afterwards because it takes the
    // code from the game at that moment.
    logar(k.perfil, k.bloqueado);
    EXPECT_EQ(postal_partida::codigoParaConvite(jogo), std::nullopt) << k.perfil.dump();
    const DadosPostal sem = DadosPostal::daPartida(jogo, partidaPostalPartida());
    PostalPartida cartao(sem);
    EXPECT_EQ(cartao.caixaCodigo(), nullptr);
    EXPECT_FALSE(postal_partida::textoDoPostal(tx, sem).contains("friend code"));
  }
}

TEST_F(Postal, CartaoETextos) {
  const DadosPostal d = DadosPostal::daPartida(jogo, partidaPostalPartida());
  PostalPartida cartao(d);
  EXPECT_EQ(cartao.size(), QSize(360, 480));
  // Asserted because the entries are read by position: the KDA, the score and the grade.
  ASSERT_EQ(cartao.numeros().size(), 3u);
  EXPECT_EQ(cartao.numeros()[0]->valor, "9/2/11");
  EXPECT_EQ(cartao.numeros()[1]->valor, "7 × 12");
  EXPECT_EQ(cartao.numeros()[2]->valor, "S");
  EXPECT_NE(cartao.caixaCodigo(), nullptr);
  EXPECT_NE(cartao.seloMvp(), nullptr);
  // The duration of 754 seconds is 12 * 60 + 34, shown as 12:34.
  EXPECT_EQ(cartao.linhaModo(), QString::fromUtf8(arenas::modoPorId("classica").nome.em("en")) + " · " +
                                    QString::fromUtf8(arenas::arenaPorId("gelo").nome.em("en")) + " · 12:34");
  EXPECT_EQ(postal_partida::textoDoPostal(tx, d),
            tx.t("postal_texto_partida", {{"resultado", "Victory"},
                                          {"modo", QString::fromUtf8(arenas::modoPorId("classica").nome.em("en"))},
                                          {"heroi", QString::fromUtf8(herois::heroiPorId("aegis").nome.em("en"))},
                                          {"kda", "9/2/11"},
                                          {"codigo", "My friend code: VRN-42"},
                                          {"url", "https://loja.teste/vorane"}}));

  // Without a mode, arena or duration the line goes; without a score or grade only KDA.
  DadosPostal simples = DadosPostal::daPartida(jogo, Json::object());
  PostalPartida s(simples);
  EXPECT_TRUE(s.linhaModo().isEmpty());
  // The KDA stays even without data, so an empty document still gives one number.
  EXPECT_EQ(s.numeros().size(), 1u);
  EXPECT_EQ(s.seloMvp(), nullptr);

  // An invitation: the call to play, no badge, no numbers, no mode line.
  DadosPostal convite = DadosPostal::convite(jogo, "aegis");
  // Setting the flag by hand shows that the kind of card hides the badge, not just a false mvp.
  convite.mvp = true;
  PostalPartida c(convite);
  EXPECT_NE(c.chamada(), nullptr);
  EXPECT_EQ(c.seloMvp(), nullptr);
  EXPECT_TRUE(c.numeros().empty());
  EXPECT_TRUE(c.linhaModo().isEmpty());
  EXPECT_EQ(postal_partida::textoDoPostal(tx, convite),
            "Want to play Vorane with me? Real-time 5v5. My friend code: VRN-42\nhttps://loja.teste/vorane");
  convite.codigo.reset();
  // Without a code only its sentence goes; the blank that stood before it remains in front of the
  // line break.
  EXPECT_EQ(postal_partida::textoDoPostal(tx, convite), "Want to play Vorane with me? Real-time 5v5. \nhttps://loja.teste/vorane");
  // An unknown hero is printed as its id.
  DadosPostal estranho = d;
  estranho.heroi = "zzz";
  EXPECT_TRUE(postal_partida::textoDoPostal(tx, estranho).contains("with zzz ("));
}

TEST_F(Postal, PngDe1080Por1440) {
  usarLingua(QStringLiteral("en"));
  DadosPostal d = DadosPostal::daPartida(jogo, partidaPostalPartida());
  PostalPartida cartao(d);
  // This card is not inside the navigator, so the fixture's language does not reach it and its
  // locale is set directly.
  cartao.setLocale(I18nCentral::localeDe("en"));
  // The scale of 3 turns the 360 x 480 card into 1080 x 1440 pixels. The probes below are written
  // as 3 times a position on the card.
  const QByteArray png = postal_partida::renderizarPng(&cartao, 3);
  ASSERT_FALSE(png.isEmpty());
  const QImage img = QImage::fromData(png, "PNG");
  ASSERT_EQ(img.size(), QSize(1080, 1440));
  // Background under the mode line, the result colour line above the bar, the code box border.
  EXPECT_TRUE(pertoPostalPartida(img.pixelColor(3 * 200, 3 * 398), QColor::fromRgba(0xFF060D16), 40));
  EXPECT_TRUE(pertoPostalPartida(img.pixelColor(3 * 180, 3 * 401), QColor::fromRgba(0xFFFFC65C), 50));
  EXPECT_TRUE(pertoPostalPartida(img.pixelColor(3 * 300, 3 * 440), QColor::fromRgba(0xFF0F2133), 30)) << "inside the code box";
  EXPECT_TRUE(pertoPostalPartida(img.pixelColor(3 * 150, 3 * 460), QColor::fromRgba(0xFF0F2133), 10)) << "the bottom bar";
  bool bordaCiano = false;
  // The border is thin, so the test looks for one matching pixel across six card units, columns
  // 690 to 707, instead of relying on a single column.
  for (int x = 3 * 230; x < 3 * 236 && !bordaCiano; ++x) bordaCiano = pertoPostalPartida(img.pixelColor(x, 3 * 440), QColor::fromRgba(0xFF27E8D2), 60);
  EXPECT_TRUE(bordaCiano);
  // Opening the file for writing does not create its folder.
  QDir().mkpath(apoio::pastaTelas());
  QFile f(apoio::pastaTelas() + "/postal_partida_png.png");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(png);
}

TEST_F(Postal, EnviarCompartilhaOuCopia) {
  _PainelPostal* p = abrirPainel(DadosPostal::daPartida(jogo, partidaPostalPartida()));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->explicacao(), tx.t("postal_explica"));
  // The coroutine is run to its end here, so the recorded request can be read at once.
  executar(p->_enviar());
  ASSERT_EQ(plugins.compartilhar->pedidos.size(), 1u);
  const auto& pedido = plugins.compartilhar->pedidos[0];
  EXPECT_EQ(pedido.texto, postal_partida::textoDoPostal(tx, p->dados));
  ASSERT_EQ(pedido.arquivos.size(), 1u);
  EXPECT_EQ(pedido.arquivos[0].nome, "vorane-partida.png");
  EXPECT_EQ(QImage::fromData(pedido.arquivos[0].bytes, "PNG").size(), QSize(1080, 1440));
  // The origin passed along with the request has the panel's size.
  ASSERT_TRUE(pedido.origem.has_value());
  EXPECT_EQ(pedido.origem->size(), p->size());
  EXPECT_FALSE(p->enviando());
  fechar();

  // An invitation of a guest: no code, its own file name.
  logar({{"id", "j1"}, {"nome", "Ana"}, {"convidado", true}});
  // The earlier panel went with fechar(), so the pointer has to be replaced before it is used
  // again.
  p = abrirPainel(DadosPostal::convite(jogo, "aegis"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->explicacao(), tx.t("postal_explica_sem_codigo"));
  executar(p->_enviar());
  ASSERT_EQ(plugins.compartilhar->pedidos.size(), 2u);
  ASSERT_EQ(plugins.compartilhar->pedidos[1].arquivos.size(), 1u);
  EXPECT_EQ(plugins.compartilhar->pedidos[1].arquivos[0].nome, "vorane-convite.png");
  EXPECT_FALSE(plugins.compartilhar->pedidos[1].texto.contains("friend code"));

  // On the desktop sharing is not available: the text goes to the clipboard with the toast.
  plugins.compartilhar->disponivel = false;
  // Emptied first, so that the text found afterwards can only come from this attempt.
  QGuiApplication::clipboard()->clear();
  executar(p->_enviar());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), postal_partida::textoDoPostal(tx, p->dados));
  // The toast is awaited, as it need not be there as soon as the send returns.
  ASSERT_TRUE(esperarAte([&] { return componentes::toastAtual() && componentes::toastAtual()->accessibleName() == tx.t("fm_copiado"); }));
  // Still two: the failed attempt left no request behind.
  EXPECT_EQ(plugins.compartilhar->pedidos.size(), 2u);
  EXPECT_FALSE(p->enviando());
  fechar();
}

TEST_F(Postal, Imagens) {
  for (const QString& lingua : {QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("ja")}) {
    usarLingua(lingua);
    for (const bool convite : {false, true}) {
      const DadosPostal d = convite ? DadosPostal::convite(jogo, "aegis") : DadosPostal::daPartida(jogo, partidaPostalPartida());
      _PainelPostal* p = abrirPainel(d);
      ASSERT_NE(p, nullptr);
      const QImage img = apoio::salvarTela(nav, "postal", convite ? "convite" : "partida", lingua);
      // A point just inside the card's parent, in the navigator's coordinates. A near-black pixel
      // there would mean that the panel was not painted.
      const QPoint dentro = p->cartao()->parentWidget()->mapTo(&nav, QPoint(20, 20));
      EXPECT_FALSE(pertoPostalPartida(img.pixelColor(dentro), QColor(Qt::black), 2));
      // The locale is set on the card itself before the large picture is drawn, so that the saved
      // file is in the language of its name.
      p->cartao()->setLocale(I18nCentral::localeDe(lingua));
      const QImage grande = QImage::fromData(postal_partida::renderizarPng(p->cartao(), 3), "PNG");
      EXPECT_EQ(grande.size(), QSize(1080, 1440));
      grande.save(apoio::pastaTelas() + "/postal_" + (convite ? "convite" : "partida") + "_1080_" + lingua + ".png");
      // Each round closes its panel, so that the next one finds its own and not the last.
      fechar();
    }
  }
}

}  // namespace
