// The remake vote over a scripted message stream: the figures, the players who left, the vote
// from this device, the countdown, the banners and their timers, the checked numbers of the
// server's message, the end helpers; pictures of the open vote and the two banners.
#include "src/partida/tela/remake_partida.hpp"

#include "src/partida/fonte_partida.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/tema.hpp"

#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A match source whose messages the test writes.
class FonteRoteiro final : public FontePartida {
public:
  // Hands the message to the listeners through emitir, as if it had arrived from the server.
  void dizer(const Json& m) { emitir(m); }
  // Nothing is answered: the message is kept in order, so a test can check both what was sent and
  // that nothing was.
  void enviar(const Json& m) override { enviadas.push_back(m); }
  QCoro::Task<> fechar() override { co_return; }
  std::vector<Json> enviadas;
};

// Takes the fields by value, so the type tag is added to a copy and the tables of cases stay
// unchanged.
Json remake(Json campos) {
  campos["t"] = "remake";
  return campos;
}

// The match view: a dark 1280 × 720 area with the overlay on it, in Portuguese.
struct Vista {
  apoio::SemAnimacoes semMovimento;
  apoio::RelogioAcelerado relogio;
  // The source and the clock are declared before tela, so they are destroyed after it. The overlay
  // is a child of tela and keeps pointers to both, so this order must stay.
  FonteRoteiro fonte;
  QWidget tela;
  RemakePartida* remake;

  // With a factor of 1000, one real millisecond counts as one second; tests that read a countdown
  // or photograph a passing banner give 1 instead.
  explicit Vista(int time = 0, double fator = 1000) : relogio(fator) {
    tela.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    tela.setAutoFillBackground(true);
    QPalette p = tela.palette();
    p.setColor(QPalette::Window, QColor::fromRgba(0xFF1B3A2C));
    tela.setPalette(p);
    tela.resize(1280, 720);
    // Votes go through the source's enviar and so land in enviadas. The overlay belongs to tela,
    // which deletes it.
    remake = new RemakePartida(&fonte, [this](const Json& m) { fonte.enviar(m); }, time, relogio, &tela);
    tela.show();
  }
  // The overlay has no content while nothing is shown, so a count is then 0 and the lookup below
  // gives null.
  int quantos(const char* nome) const {
    return remake->conteudo() ? static_cast<int>(remake->conteudo()->findChildren<QWidget*>(QLatin1String(nome)).size()) : 0;
  }
  template <typename W = QWidget>
  W* no(const char* nome) const {
    return remake->conteudo() ? remake->conteudo()->findChild<W*>(QLatin1String(nome)) : nullptr;
  }
  QString texto(const char* nome) const {
    auto* t = no<TextoVorane>(nome);
    // The marker makes a missing text fail its comparison with a readable message instead of
    // dereferencing null.
    return t ? t->texto() : QStringLiteral("<none>");
  }
};

TEST(RemakePartida, SemVotoNadaOcupa) {
  Vista v;
  EXPECT_EQ(v.remake->vista(), RemakePartida::Vista::nada);
  EXPECT_FALSE(v.remake->isVisible());
  // Being hidden is not enough: the element must also shrink to nothing when there is no vote.
  EXPECT_EQ(v.remake->size(), QSize(0, 0));
  v.fonte.dizer({{"t", "s"}, {"k", 1}});  // other messages are ignored
  EXPECT_EQ(v.remake->vista(), RemakePartida::Vista::nada);
}

TEST(RemakePartida, FigurasDosVotosEDosQueSairam) {
  struct Caso {
    const char* nome;
    Json msg;
    int sim, nao, falta, saiu;
    bool separador;
    QString texto;
  };
  // The waiting figures are the voters less both kinds of vote: 4 - 1 - 1 = 2. They stop at 10, so
  // 20 voters without votes still give 10. The players who left are counted from the length of the
  // "ausentes" list and stand behind the separator, which is absent when nobody left.
  const Caso casos[] = {
      {"4 eleitores, 1 sim e 1 não", {{"eleitores", 4}, {"sim", 1}, {"nao", 1}, {"ausentes", {"a"}}}, 1, 1, 2, 1, true,
       QStringLiteral("Um jogador saiu. Se o time aprovar, a partida não conta: sem vitória, derrota ou recompensas.")},
      {"20 eleitores sem votos", {{"eleitores", 20}}, 0, 0, 10, 0, false, {}},
      {"dois saíram", {{"eleitores", 3}, {"sim", 3}, {"ausentes", {"a", "b"}}}, 3, 0, 0, 2, true, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Vista v;
    Json m = c.msg;
    // The state is added here so that the table lists just the figures under test.
    m["estado"] = "aberta";
    v.fonte.dizer(remake(m));
    ASSERT_EQ(v.remake->vista(), RemakePartida::Vista::aberta);
    EXPECT_EQ(v.quantos("boneco:sim"), c.sim);
    EXPECT_EQ(v.quantos("boneco:nao"), c.nao);
    EXPECT_EQ(v.quantos("boneco:falta"), c.falta);
    EXPECT_EQ(v.quantos("boneco:saiu"), c.saiu);
    EXPECT_EQ(v.no("rm_separador") != nullptr, c.separador);
    // The first 16 characters are exactly "Um jogador saiu.", so the rest of the sentence is not
    // compared. Cases with an empty text skip this check.
    if (!c.texto.isEmpty()) { EXPECT_EQ(v.texto("rm_texto").left(16), c.texto.left(16)); }
    if (c.saiu >= 2) { EXPECT_TRUE(v.texto("rm_texto").startsWith(QStringLiteral("2 jogadores saíram"))); }
    // The one case with a single absentee also has a yes vote, so both lookups find a figure.
    if (c.saiu == 1) {
      EXPECT_EQ(v.no("boneco:saiu")->accessibleName(), QStringLiteral("Saiu da partida"));
      EXPECT_EQ(v.no("boneco:sim")->accessibleName(), QStringLiteral("Votou sim"));
    }
  }
}

TEST(RemakePartida, VotoDesteAparelhoSomeComOsBotoesParaSempre) {
  Vista v;
  v.fonte.dizer(remake({{"estado", "aberta"}, {"eleitores", 4}, {"precisa", 3}, {"posso_votar", true}, {"ate_ms", 30000}}));
  ASSERT_NE(v.no("rm_sim"), nullptr);
  ASSERT_NE(v.no("rm_nao"), nullptr);
  EXPECT_EQ(v.texto("rm_votos"), QStringLiteral("0 de 3 votos"));
  // The buttons must go at the tap itself, before any reply from the server, so that a second vote
  // cannot be sent while waiting.
  apoio::tocar(v.no("rm_sim"));
  EXPECT_EQ(v.no("rm_sim"), nullptr);
  EXPECT_EQ(v.no("rm_nao"), nullptr);
  EXPECT_NE(v.no("rm_aguardando"), nullptr);
  ASSERT_EQ(v.fonte.enviadas.size(), 1u);
  EXPECT_EQ(v.fonte.enviadas[0], (Json{{"t", "remake"}, {"voto", "sim"}}));
  EXPECT_EQ(v.remake->meuVoto(), std::optional<QString>("sim"));

  // The server's next count, without "meu_voto", does not bring them back.
  v.fonte.dizer(remake({{"estado", "aberta"}, {"eleitores", 4}, {"sim", 1}, {"precisa", 3}, {"posso_votar", true}}));
  apoio::girar(5ms);
  EXPECT_EQ(v.no("rm_sim"), nullptr);
  EXPECT_EQ(v.quantos("boneco:sim"), 1);
  EXPECT_EQ(v.texto("rm_votos"), QStringLiteral("1 de 3 votos"));
  // The bar shows yes votes over votes needed, here 1 of 3, not over the 4 voters.
  EXPECT_NEAR(v.no("rm_barra")->property("fracao").toDouble(), 1.0 / 3, 1e-9);

  // A vote reported by the server hides them too; a vote that ends forgets it.
  Vista w;
  // This view was never tapped, so the hidden buttons and the vote come from "meu_voto" alone.
  w.fonte.dizer(remake({{"estado", "aberta"}, {"posso_votar", true}, {"meu_voto", "nao"}}));
  EXPECT_EQ(w.no("rm_sim"), nullptr);
  w.fonte.dizer(remake({{"estado", "cancelada"}}));
  EXPECT_EQ(w.remake->meuVoto(), std::nullopt);
}

TEST(RemakePartida, ContagemRegressivaEntre0E999) {
  // Real time keeps the first reading at 3 s long enough to be compared.
  Vista real(0, 1);
  real.fonte.dizer(remake({{"estado", "aberta"}, {"ate_ms", 3000}}));
  EXPECT_EQ(real.texto("rm_segundos"), QStringLiteral("3 s"));
  // A new message replaces the deadline: 5,000,000 ms would be 5000 s, and the display stops at
  // 999.
  real.fonte.dizer(remake({{"estado", "aberta"}, {"ate_ms", 5'000'000}}));
  EXPECT_EQ(real.texto("rm_segundos"), QStringLiteral("999 s"));
  EXPECT_EQ(real.remake->restanteS(), 999);

  // On the fast clock the 500 ms repaint comes every half millisecond: 3 s are gone at once.
  Vista v;
  v.fonte.dizer(remake({{"estado", "aberta"}, {"ate_ms", 3000}}));
  ASSERT_TRUE(apoio::esperarAte([&] { return v.texto("rm_segundos") == QStringLiteral("0 s"); }));
  // Ten real milliseconds are ten more seconds on this clock, enough for several repaints past the
  // deadline to show a negative number if there were one.
  apoio::girar(10ms);
  EXPECT_EQ(v.remake->restanteS(), 0) << "never below 0";
  EXPECT_EQ(v.texto("rm_segundos"), QStringLiteral("0 s"));
}

TEST(RemakePartida, FaixasDoFimETempoDeCadaUma) {
  struct Caso {
    const char* nome;
    Json msg;
    const char* chave;
    bool fica;
  };
  // A state that is not known, even a number, gets the refused banner. The two approved cases
  // differ just in the team, and their banners stay while the others leave by themselves.
  const Caso casos[] = {
      {"recusada", {{"estado", "recusada"}}, "rm_recusada", false},
      {"cancelada", {{"estado", "cancelada"}}, "rm_cancelada", false},
      {"estado desconhecido", {{"estado", 7}}, "rm_recusada", false},
      {"aprovada pelo meu time", {{"estado", "aprovada"}, {"time", 1}}, "rm_aprovada", true},
      {"aprovada pelo outro", {{"estado", "aprovada"}, {"time", 0}}, "rm_aprovada_outro", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The view starts as team 0 and "ola" makes it 1. If that message were ignored, the two
    // approved cases would show each other's banner.
    Vista v(0);
    v.fonte.dizer({{"t", "ola"}, {"time", 1}});  // the server names the player's team
    EXPECT_EQ(v.remake->meuTime(), 1);
    v.fonte.dizer(remake({{"estado", "aberta"}}));
    v.fonte.dizer(remake(c.msg));
    ASSERT_EQ(v.remake->vista(), RemakePartida::Vista::banner);
    EXPECT_NE(v.no(c.chave), nullptr);
    EXPECT_EQ(v.remake->accessibleName(), v.texto(c.chave));
    // 4 s on the fast clock.
    apoio::girar(30ms);
    // Thirty real milliseconds are thirty seconds here, well past the 4 s a passing banner lasts.
    EXPECT_EQ(v.remake->vista(), c.fica ? RemakePartida::Vista::banner : RemakePartida::Vista::nada);
  }
  // An "ola" whose team is not an integer leaves the team; an update of the element sets it.
  Vista v(0);
  // The 1.5 must be dropped, not truncated to 1, or the check below would read team 1.
  v.fonte.dizer({{"t", "ola"}, {"time", 1.5}});
  EXPECT_EQ(v.remake->meuTime(), 0);
  v.remake->definir(&v.fonte, {}, 1);
  EXPECT_EQ(v.remake->meuTime(), 1);
}

TEST(RemakePartida, NumerosDoServidorConferidos) {
  struct Caso {
    const char* nome;
    Json msg;
    int sim, falta, saiu;
    double fracao;
    QString votos;
  };
  // A text or a negative count is read as 0, and an unusable or missing number of voters as 1.
  // Fractions are cut: 1.9, 4.2 and 3.7 become 1, 4 and 3, which leaves 3 - 1 = 2 waiting and a
  // bar at 1/4. With 2 votes of 1 needed the bar stops at 1, yet the text still says "2 de 1
  // votos".
  const Caso casos[] = {
      {"textos e fora da faixa", {{"sim", "3"}, {"nao", -2}, {"eleitores", 1e300}, {"ausentes", "ab"}}, 0, 1, 0, 0, "0 de 1 votos"},
      {"precisa 0 conta como 1", {{"sim", 1}, {"precisa", 0}, {"eleitores", 2}}, 1, 1, 0, 1, "1 de 1 votos"},
      {"precisa negativo", {{"sim", 2}, {"precisa", -4}}, 2, 0, 0, 1, "2 de 1 votos"},
      {"frações truncadas", {{"sim", 1.9}, {"precisa", 4.2}, {"eleitores", 3.7}}, 1, 2, 0, 0.25, "1 de 4 votos"},
      {"ate_ms e time inválidos", {{"ate_ms", "x"}, {"time", Json::object()}}, 0, 1, 0, 0, "0 de 1 votos"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Vista v;
    Json m = c.msg;
    m["estado"] = "aberta";
    v.fonte.dizer(remake(m));
    EXPECT_EQ(v.quantos("boneco:sim"), c.sim);
    EXPECT_EQ(v.quantos("boneco:falta"), c.falta);
    EXPECT_EQ(v.quantos("boneco:saiu"), c.saiu);
    EXPECT_DOUBLE_EQ(v.no("rm_barra")->property("fracao").toDouble(), c.fracao);
    EXPECT_EQ(v.texto("rm_votos"), c.votos);
    // No case has a usable "ate_ms", and each reads as no time left.
    EXPECT_EQ(v.texto("rm_segundos"), QStringLiteral("0 s"));
  }
}

TEST(RemakePartida, OuveAFonteNovaQuandoTroca) {
  Vista v;
  FonteRoteiro outra;
  // The source and the send callback change together; a new source with the old callback would
  // send votes to the match that was left.
  v.remake->definir(&outra, [&outra](const Json& m) { outra.enviar(m); }, 0);
  v.fonte.dizer(remake({{"estado", "aberta"}}));
  EXPECT_EQ(v.remake->vista(), RemakePartida::Vista::nada) << "the old stream is no longer heard";
  outra.dizer(remake({{"estado", "aberta"}, {"posso_votar", true}}));
  ASSERT_EQ(v.remake->vista(), RemakePartida::Vista::aberta);
  apoio::tocar(v.no("rm_nao"));
  ASSERT_EQ(outra.enviadas.size(), 1u);
  EXPECT_EQ(outra.enviadas[0]["voto"], "nao");
  EXPECT_TRUE(v.fonte.enviadas.empty());
}

TEST(RemakePartida, AjudantesDoFim) {
  // A missing value, a list and a numeric "fim" all answer false instead of throwing, so the
  // helper can be given a raw last message.
  EXPECT_FALSE(partidaRefeita(std::nullopt));
  EXPECT_TRUE(partidaRefeita(Json{{"t", "fim"}, {"fim", "refeita"}}));
  EXPECT_FALSE(partidaRefeita(Json{{"fim", "vitoria"}}));
  EXPECT_FALSE(partidaRefeita(Json{{"fim", 1}}));
  EXPECT_FALSE(partidaRefeita(Json::array()));
  QWidget w;
  // The language comes from the widget's own locale, read at each call.
  w.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  EXPECT_EQ(textoFimRefeita(&w), QStringLiteral("PARTIDA REFEITA"));
  w.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
  EXPECT_EQ(textoFimRefeita(&w), QStringLiteral("リメイク"));
}

TEST(RemakePartida, Fotos) {
  struct Caso {
    const char* estado;
    Json msg;
    double altura;  // where the panel sits: 35 % or 55 % of the way from the centre to the top
  };
  const Caso casos[] = {
      {"aberta", {{"estado", "aberta"}, {"eleitores", 5}, {"sim", 2}, {"nao", 1}, {"precisa", 3}, {"ausentes", {"x"}}, {"posso_votar", true}, {"ate_ms", 42000}}, 0.35},
      {"aprovada", {{"estado", "aprovada"}, {"time", 0}}, 0.55},
      {"recusada", {{"estado", "recusada"}}, 0.55},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.estado);
    Vista v(0, 1);  // real time: the refused banner stays for the picture
    v.fonte.dizer(remake(c.msg));
    apoio::girar(5ms);
    const QImage foto = apoio::salvarTela(v.tela, QStringLiteral("remake_partida"), QLatin1String(c.estado));
    const QRect caixa = v.remake->geometry();
    EXPECT_LE(caixa.width(), 470);
    // QRect::center rounds down: a width of 470 centred on 640 spans 405 to 874 and reports 639.
    // An odd width has a true middle pixel and must report 640.
    EXPECT_EQ(caixa.center().x(), 640 - (caixa.width() % 2 ? 0 : 1));
    // A height of 200 leaves 520 free, which puts a centred box at 260; moved 35 % of the way up
    // it sits at 260 × 0.65 = 169. One pixel is allowed for rounding.
    EXPECT_NEAR(caixa.y(), (720 - caixa.height()) * (1 - c.altura) / 2, 1);
    // The plate is painted over the view, the view shows around it.
    EXPECT_NE(foto.pixelColor(caixa.center()), QColor::fromRgba(0xFF1B3A2C));
    EXPECT_EQ(foto.pixelColor(10, 10), QColor::fromRgba(0xFF1B3A2C));
  }
}

}  // namespace
