// The end scoreboard and its rewards tab over small result documents: scores and team order,
// column outcomes and seals, remakes, row sizes, the rewards badge, the player actions per
// account, the friend request / play together / honour requests against the fake server, the
// rewards notices, counts, league panel and mastery chip; with their pictures.
#include "src/telas/resultados/resultado_placar.hpp"

#include "apoio/avisos_falsos.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/resultado_documento.hpp"
#include "src/telas/resultados/resultado_recompensas.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QRegularExpression>
#include <QVBoxLayout>

#include <limits>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// Builds a row with fixed deaths, assists and gold. It sets no id, level, items, damage or grade,
// so a test that needs one adds it and the other rows show the case without it.
Json linhaResultadoPlacar(int slot, bool humano, const char* nome, int k = 0) {
  return {{"slot", slot}, {"humano", humano}, {"bot", !humano}, {"nome", nome}, {"heroi", "aegis"}, {"k", k}, {"d", 2}, {"a", 3}, {"ouro", 9120}};
}

// The player "Eu" (slot 6) on team 1; a human with an id and one without on team 0, a bot.
Json documentoResultadoPlacar() {
  // The kills add up to 10 in team 0 and 8 in team 1, unlike the 12 and 7 of "placar" below, so a
  // test can tell whether a score was read or summed.
  Json t0 = Json::array({linhaResultadoPlacar(1, true, "Bia", 5), linhaResultadoPlacar(2, true, "Sem Id", 4), linhaResultadoPlacar(3, false, "Robô", 1)});
  t0[0]["id"] = "j9";
  t0[0]["mvp"] = true;
  t0[0]["nivel"] = 14;
  // One known item id, one unknown id and a number, to cover the icon and the empty cell in a
  // single row.
  t0[0]["itens"] = Json::array({"passos_eter", "nada_disso", 7});
  t0[0]["dano_herois"] = 18250;
  t0[0]["nota_letra"] = "S";
  Json t1 = Json::array({linhaResultadoPlacar(6, true, "Eu", 6), linhaResultadoPlacar(7, true, "Caio", 2)});
  t1[0]["nota_letra"] = "A";
  t1[1]["id"] = "j7";
  t1[1]["abandonou"] = true;
  // "eu" is copied from the player's row after its grade was set; later changes to "times" do not
  // reach it. The duration of 754.6 s is shown as 12:35, as it rounds to 755 = 12 × 60 + 35. The
  // text among the rewards is no map, yet it counts as an entry on the badge.
  return {{"vitoria", true}, {"arena", "gelo"}, {"modo", "classica"}, {"duracao_s", 754.6}, {"eu_slot", 6}, {"eu_time", 1},
          {"placar", Json::array({12, 7})}, {"times", Json::array({t0, t1})}, {"eu", t1[0]}, {"replay", true},
          {"recompensas", Json::array({{{"tipo", "lumens"}, {"qtd", 120}}, {{"tipo", "xp_conta"}, {"qtd", 300}}, "ruim"})},
          {"maestria_pontos", 12}, {"maestria_total", 1480}};
}

// The scoreboard is placed straight on the home page and not pushed as a route, so the topmost
// route changes only when a panel opens above it.
class PlacarTeste : public ::testing::Test {
protected:
  PlacarTeste() {
    animacoes::definirDesligadas(true);
    // The list of recorded calls is shared by the tests, so each one starts by emptying it.
    avisos_falsos::chamadas().clear();
    usarLingua(QStringLiteral("en"));
    nav.resize(1280, 720);
    // The results screen's dark page behind the scoreboard.
    inicio->setAutoFillBackground(true);
    QPalette pal = inicio->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(0xFF071019));
    inicio->setPalette(pal);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    logar();
  }
  ~PlacarTeste() override {
    // Panels close first, while the scoreboard that opened them still exists; then it is deleted,
    // and the loop spins to finish pending work. The pointer is null if the scoreboard was never
    // made, and deleting null does nothing.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    delete _placar.data();
    girar(20ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  // The profile given replaces the default as a whole: a case that passes only an id has neither
  // level nor XP.
  void logar(Json perfil = {{"id", "j1"}, {"nome", "Ana"}, {"nivel", 12}, {"xp", Json::array({30, 120})}}, bool bloqueado = false) {
    amb.logar({{"perfil", perfil}, {"social_bloqueado_menor", bloqueado}});
  }
  // Sets the language in the widgets and in the game, for scoreboards built afterwards. The member
  // tx stays English.
  void usarLingua(const QString& lingua) {
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
    jogo.lingua = lingua;
  }
  // The scoreboard shown on the home page at `largura` × 640.
  PlacarFim* mostrar(const Json& doc, int largura = 1248) {
    // The previous scoreboard goes first, so at most one exists at a time. Pointers to it, its
    // columns and its rows are invalid after the next call and have to be fetched again.
    delete _placar.data();
    // "m1" is the match id that turns up again in the path of the honour request.
    _placar = new PlacarFim(doc, jogo, QStringLiteral("m1"), inicio);
    _placar->setGeometry(16, 16, largura, 640);
    _placar->show();
    // A short spin lets the layout run before a test reads rows or sizes.
    girar(5ms);
    return _placar;
  }
  // Waits up to two seconds for a named widget in the topmost route and returns null if it does
  // not come; callers that use the pointer check it first.
  QWidget* painel(const char* nome) const {
    QWidget* p = nullptr;
    // The predicate stores what it finds in p, so the widget that ended the wait is the one
    // returned.
    esperarAte([&] { return (p = nav.topo() ? nav.topo()->findChild<QWidget*>(QString::fromLatin1(nome)) : nullptr) != nullptr; }, 2s);
    return p;
  }
  // Cuts the five characters of "acao-" from the object names, so "acao-honrar" gives "honrar". If
  // the panel never opens the list is empty, and the comparison in the test fails instead of
  // crashing.
  QStringList acoes(const char* painelNome = "acoes-jogador") const {
    QStringList r;
    if (QWidget* p = painel(painelNome))
      for (auto* l : p->findChildren<LinhaVorane*>(QRegularExpression("^acao-"))) r << l->objectName().mid(5);
    return r;
  }
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }
  // The row of `nome` in the columns.
  LinhaPlacarFim* linhaDe(const QString& nome) const {
    for (auto* c : _placar->colunas())
      for (auto* l : c->linhas())
        if (l->nome()->texto() == nome) return l;
    return nullptr;
  }

  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
  // Guarded, because the home page is the scoreboard's parent and may delete it first; the pointer
  // then turns null and no double delete follows.
  QPointer<PlacarFim> _placar;
  // Fixed to English: expectations taken from tx hold only while the game's language is "en".
  Textos tx{QStringLiteral("en")};
};

TEST_F(PlacarTeste, PlacarETimesNaOrdemDoJogador) {
  struct Caso {
    const char* nome;
    Json mudar;  // members replaced in the document
    QString esquerda, direita;
    int timeEsquerda;
  };
  Json semPlacar = documentoResultadoPlacar();
  // Without a usable "placar" the score is the sum of the kills: 6 + 2 = 8 for team 1 and 5 + 4 +
  // 1 = 10 for team 0. The player's team stands on the left, so "eu_time" 0 turns 7 and 12 into 12
  // and 7.
  const std::vector<Caso> casos = {
      {"placar", Json::object(), "7", "12", 1},
      {"sem placar", {{"placar", nullptr}}, "8", "10", 1},
      {"placar de tres", {{"placar", Json::array({1, 2, 3})}}, "8", "10", 1},
      {"time 0", {{"eu_time", 0}}, "12", "7", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Json doc = documentoResultadoPlacar();
    for (const auto& [k, v] : c.mudar.items()) {
      // A null in the case means "remove the member", which tests a missing key and not a null
      // value.
      if (v.is_null()) doc.erase(k);
      else doc[k] = v;
    }
    PlacarFim* p = mostrar(doc);
    EXPECT_EQ(p->numeroEsquerda()->texto(), c.esquerda);
    EXPECT_EQ(p->numeroDireita()->texto(), c.direita);
    ASSERT_EQ(p->colunas().size(), 2u);
    EXPECT_EQ(p->colunas()[0]->time(), c.timeEsquerda);
    // The colour belongs to the team and not to the side: pink for team 1 and cyan for team 0,
    // wherever each stands.
    EXPECT_EQ(p->numeroEsquerda()->estilo().cor, QColor::fromRgba(c.timeEsquerda == 1 ? 0xFFFF4FA3 : 0xFF27E8D2));
    EXPECT_EQ(p->numeroDireita()->estilo().cor, QColor::fromRgba(c.timeEsquerda == 1 ? 0xFF27E8D2 : 0xFFFF4FA3));
  }
  // The loop ended on a document with the player in team 0, so the default one is shown again for
  // the checks on headers and ribbon.
  PlacarFim* p = mostrar(documentoResultadoPlacar());
  EXPECT_TRUE(p->colunas()[0]->textoCabecalho().startsWith("UMBRA"));
  EXPECT_TRUE(p->colunas()[1]->textoCabecalho().startsWith("AURORA"));
  EXPECT_EQ(p->faixa()->texto(), "VICTORY");
  EXPECT_EQ(p->faixa()->opacidade(), 1.0) << "shown at once with animations off";
  // The arena line is split at its first separator, which leaves the duration: 754.6 s, rounded to
  // 755.
  EXPECT_EQ(p->findChild<TextoVorane*>("placar-arena")->texto().section(" · ", 1), "12:35");
}

TEST_F(PlacarTeste, DesfechoDasColunasSelosENotas) {
  // Without "vencedor": the player's column won, the other lost; "mvp" there is the SVP.
  PlacarFim* p = mostrar(documentoResultadoPlacar());
  EXPECT_EQ(p->colunas()[0]->textoCabecalho(), "UMBRA · VICTORY");
  EXPECT_EQ(p->colunas()[1]->textoCabecalho(), "AURORA · DEFEAT");
  LinhaPlacarFim* bia = linhaDe("Bia");
  ASSERT_NE(bia, nullptr);
  ASSERT_NE(bia->selo(), nullptr);
  // Bia's row says "mvp", but her team lost, so her seal is the SVP one.
  EXPECT_FALSE(bia->selo()->mvp());
  EXPECT_EQ(bia->selo()->rotulo(), "SVP — Best on the losing team · Grade S");
  // The seal already names her grade S, so no medal is built beside it; the player's row has a
  // grade without a seal and does get one.
  EXPECT_EQ(bia->medalha(), nullptr);
  ASSERT_NE(linhaDe("Eu")->medalha(), nullptr);
  EXPECT_EQ(linhaDe("Eu")->medalha()->letra(), "A");
  // Items: known ids get icons, anything else an empty slot; six cells.
  ASSERT_EQ(bia->itens().size(), 6u);
  EXPECT_EQ(bia->itens()[0]->objectName(), "item-icone");
  // Cell 0 holds the known item. Cells 1 and 2 stand for the unknown id and the number, and 3 to 5
  // fill the row up to six.
  for (size_t i = 1; i < 6; ++i) EXPECT_EQ(bia->itens()[i]->objectName(), "item-vazio") << i;
  EXPECT_NE(bia->chipNivel(), nullptr);
  EXPECT_NE(bia->dano(), nullptr);
  // Only Bia's row has "dano_herois"; a row without it shows no damage label instead of a zero.
  EXPECT_EQ(linhaDe("Sem Id")->dano(), nullptr);
  EXPECT_NE(linhaDe("Robô")->tagIa(), nullptr);
  EXPECT_NE(linhaDe("Caio")->marcaSaiu(), nullptr);
  EXPECT_EQ(bia->kda()->texto(), "5 / 2 / 3");
  EXPECT_EQ(bia->kda()->accessibleName(), "5 kills, 2 deaths, 3 assists");
  // Every row puts its K/D/A at the same height, with or without a tag or mark after the name.
  const auto alturaKda = [&](const char* nome) {
    LinhaPlacarFim* l = linhaDe(QString::fromUtf8(nome));
    // Mapped to the row itself, so the heights can be compared between rows and columns.
    return l->kda()->mapTo(l, QPoint()).y();
  };
  for (const char* nome : {"Eu", "Caio", "Sem Id", "Robô"}) EXPECT_EQ(alturaKda(nome), alturaKda("Bia")) << nome;

  // "vencedor" decides the columns; "selo" as a text wins over "mvp".
  Json doc = documentoResultadoPlacar();
  // Team 0 wins although "vitoria" is true and the player is in team 1: "vencedor" comes before
  // both.
  doc["vencedor"] = 0;
  doc["times"][0][0]["selo"] = "mvp";
  p = mostrar(doc);
  EXPECT_EQ(p->colunas()[1]->textoCabecalho(), "AURORA · VICTORY");
  EXPECT_EQ(p->colunas()[0]->textoCabecalho(), "UMBRA · DEFEAT");
  EXPECT_TRUE(linhaDe("Bia")->selo()->mvp());
}

// Numbers and indexes a server could lie with: each is read within its range, or is absent and
// takes the document's fallback (a team index other than 0 and 1 is nobody's).
TEST_F(PlacarTeste, MentirasDoServidorNaoViramNumerosNemIndices) {
  struct Caso {
    const char* nome;
    Json mudar;  // members replaced in the document
    QString esquerda, direita, colunaEsquerda, colunaDireita, duracao;
  };
  const double dois53 = 9007199254740992.0;
  // With "eu_time" 2 the player's slot 6 is found in team 1, so nothing changes. With slot 99 as
  // well nothing is found and team 0 is taken, yet its column still says VICTORY, since "vitoria"
  // speaks for the player's side. One bad number in "placar" discards the pair and the kills are
  // summed to 8 and 10. A duration out of range becomes 0:00 and is not clamped.
  const std::vector<Caso> casos = {
      {"eu_time 2: o slot decide", {{"eu_time", 2}}, "7", "12", "UMBRA · VICTORY", "AURORA · DEFEAT", "12:35"},
      {"eu_time -1", {{"eu_time", -1}}, "7", "12", "UMBRA · VICTORY", "AURORA · DEFEAT", "12:35"},
      {"eu_time 100000 e sem slot", {{"eu_time", 100000}, {"eu_slot", 99}}, "12", "7", "AURORA · VICTORY", "UMBRA · DEFEAT", "12:35"},
      {"placar negativo: somado das linhas", {{"placar", Json::array({-2147483648LL, 7})}}, "8", "10", "UMBRA · VICTORY", "AURORA · DEFEAT", "12:35"},
      {"placar 2^53", {{"placar", Json::array({dois53, 7})}}, "8", "10", "UMBRA · VICTORY", "AURORA · DEFEAT", "12:35"},
      {"vencedor 7: do vitoria", {{"vencedor", 7}}, "7", "12", "UMBRA · VICTORY", "AURORA · DEFEAT", "12:35"},
      {"vencedor -1", {{"vencedor", -1}, {"vitoria", false}}, "7", "12", "UMBRA · DEFEAT", "AURORA · VICTORY", "12:35"},
      {"duração 1e9", {{"duracao_s", 1e9}}, "7", "12", "UMBRA · VICTORY", "AURORA · DEFEAT", "0:00"},
      {"duração negativa", {{"duracao_s", -60}}, "7", "12", "UMBRA · VICTORY", "AURORA · DEFEAT", "0:00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Json doc = documentoResultadoPlacar();
    for (const auto& [k, v] : c.mudar.items()) doc[k] = v;
    PlacarFim* p = mostrar(doc);
    EXPECT_EQ(p->numeroEsquerda()->texto(), c.esquerda);
    EXPECT_EQ(p->numeroDireita()->texto(), c.direita);
    ASSERT_EQ(p->colunas().size(), 2u);
    EXPECT_EQ(p->colunas()[0]->textoCabecalho(), c.colunaEsquerda);
    EXPECT_EQ(p->colunas()[1]->textoCabecalho(), c.colunaDireita);
    EXPECT_EQ(p->findChild<TextoVorane*>("placar-arena")->texto().section(" · ", 1), c.duracao);
  }

  // A row's numbers: negative or 2^53 gold, kills and damage are absent (0, or not shown); a
  // level outside 1 .. 999 is not shown; the kill sum of huge rows does not overflow.
  Json doc = documentoResultadoPlacar();
  // Without "placar" the score has to come from the rows, which brings the huge kill numbers below
  // into the sum.
  doc.erase("placar");
  // update() replaces only the members named, so Bia keeps her name, slot and id.
  doc["times"][0][0].update({{"ouro", -99999}, {"nivel", -5}, {"k", dois53}, {"d", -1}, {"a", std::numeric_limits<double>::infinity()}, {"dano_herois", -3}});
  doc["times"][1][0].update({{"nivel", 100000}, {"k", 2147483647}});
  doc["times"][1][1]["k"] = 2147483647;
  // A third team and a team of 100,000 rows: only the teams 0 and 1, each bounded.
  doc["times"].push_back(Json::array({linhaResultadoPlacar(8, true, "Terceiro")}));
  // These rows are empty maps, so they test the limit on rows and not the reading of a row.
  for (int i = 0; i < 100000; ++i) doc["times"][0].push_back(Json::object());
  PlacarFim* p = mostrar(doc);
  LinhaPlacarFim* bia = linhaDe("Bia");
  ASSERT_NE(bia, nullptr);
  EXPECT_EQ(bia->ouro()->texto(), "0");
  EXPECT_EQ(bia->chipNivel(), nullptr);
  EXPECT_EQ(bia->dano(), nullptr);
  EXPECT_EQ(bia->kda()->texto(), "0 / 0 / 0");
  EXPECT_EQ(linhaDe("Eu")->chipNivel(), nullptr);
  // Team 0 counts 0 for Bia, whose 2^53 is absent, plus 4 and 1. Team 1 would reach 2 × 2147483647
  // and stops at the int limit.
  EXPECT_EQ(p->abates(), (std::array<int, 2>{5, 2147483647}));
  EXPECT_EQ(linhaDe("Terceiro"), nullptr);
  // The player is in team 1, so the overfull team 0 is the right column, index 1.
  EXPECT_LE(p->colunas()[1]->linhas().size(), resultado::kMaxLinhasTime);
  // The list of other humans must leave out the third team too, as its index would fit neither
  // column.
  for (const Json& h : p->outrosHumanos()) EXPECT_LT(h["time"].get<int>(), 2) << h.dump();
}

TEST_F(PlacarTeste, RefeitaSemSelosNotasVeredictosHonraNemMaestria) {
  // Runs twice, as a remake is worded and coloured differently for a player who left it.
  for (const bool saiu : {false, true}) {
    SCOPED_TRACE(saiu);
    Json doc = documentoResultadoPlacar();
    doc["refeita"] = true;
    doc["abandonou"] = saiu;
    PlacarFim* p = mostrar(doc);
    // The header is the team name alone, without a verdict after it.
    EXPECT_EQ(p->colunas()[0]->textoCabecalho(), "UMBRA");
    for (auto* c : p->colunas())
      for (auto* l : c->linhas()) {
        EXPECT_EQ(l->selo(), nullptr);
        EXPECT_EQ(l->medalha(), nullptr);
      }
    EXPECT_EQ(p->iconeHonra(), nullptr);
    // A remake takes away the honour icon but leaves the friend icon, as a friend request does not
    // depend on the outcome.
    EXPECT_NE(p->iconeAmigo(), nullptr);
    EXPECT_EQ(p->maestria(), nullptr);
    ASSERT_NE(p->aviso(), nullptr);
    EXPECT_EQ(p->aviso()->texto(), tx.t(saiu ? "fm_refeita_saiu" : "fm_refeita_x"));
    EXPECT_EQ(p->aviso()->estilo().cor, QColor::fromRgba(saiu ? 0xFFFF5D5D : 0xFF9DB3C6));
    EXPECT_EQ(p->corDesfecho(), QColor::fromRgba(0xFFFFC65C));
    // Started directly on Bia's row in the right column. The task is kept, since it is still
    // waiting on the open panel while the actions are read.
    auto acoesTarefa = p->colunas()[1]->_acoesJogador(p, doc["times"][0][0]);
    EXPECT_EQ(acoes(), QStringList({"ver_perfil", "resultado_jogar_juntos", "fm_add_amigo", "denunciar"}));
    // The panel has to close before the task is run to its end; the other way round it would wait
    // for a choice nobody makes.
    nav.fechar();
    executar(std::move(acoesTarefa));
  }
  // A player who left a won match: "Left the match" on a cyan ribbon.
  Json doc = documentoResultadoPlacar();
  // This is the document's own flag, about the player; the one in Caio's row only marks that row.
  doc["abandonou"] = true;
  PlacarFim* p = mostrar(doc);
  EXPECT_EQ(p->faixa()->texto(), tx.t("abandonou").toUpper());
  EXPECT_EQ(p->faixa()->cor(), QColor::fromRgba(0xFF27E8D2));
  EXPECT_NE(p->maestria(), nullptr);
}

TEST_F(PlacarTeste, AlturasELargurasDasLinhas) {
  // A row is at most 76 and at least 44 high. Five rows at the minimum need 5 × 44 + 8 = 228, so
  // they scroll in 200, while 227 is short by only 1 and counts as fitting.
  EXPECT_DOUBLE_EQ(_ColunaTime::alturaLinha(300, 1), 76);
  EXPECT_FALSE(_ColunaTime::rola(300, 1));
  EXPECT_DOUBLE_EQ(_ColunaTime::alturaLinha(200, 5), 44);
  EXPECT_TRUE(_ColunaTime::rola(200, 5));
  EXPECT_DOUBLE_EQ(_ColunaTime::alturaLinha(300, 0), 76) << "no rows count as one";
  EXPECT_FALSE(_ColunaTime::rola(5 * 44 + 8 - 1, 5)) << "within H + 1";

  const auto estreita = LinhaPlacarFim::medidas(280);
  EXPECT_TRUE(estreita.estreita);
  EXPECT_FALSE(estreita.larga);
  const auto larga = LinhaPlacarFim::medidas(431);
  EXPECT_TRUE(larga.larga);
  // The portrait is a tenth of the width, 43.1 at 431, with a ceiling: at 1000 it is 48 and not
  // 100. The item cell has a floor of 14.
  EXPECT_NEAR(larga.retrato, 43.1, 1e-9);
  EXPECT_NEAR(larga.item, 19.05, 1e-9);
  EXPECT_DOUBLE_EQ(LinhaPlacarFim::medidas(1000).retrato, 48);
  EXPECT_DOUBLE_EQ(LinhaPlacarFim::medidas(100).item, 14);

  Json l = documentoResultadoPlacar()["times"][0][0];
  // Rows built on their own, outside a column, take the width as an argument. The same data gives
  // no item cells and a smaller name at 280, and six cells with the larger name at 431.
  LinhaPlacarFim sem(l, 280, std::nullopt, false, {}, false);
  EXPECT_TRUE(sem.itens().empty());
  LinhaPlacarFim com(l, 431, std::nullopt, false, {}, false);
  EXPECT_EQ(com.itens().size(), 6u);
  EXPECT_EQ(com.nome()->estilo().tamanho, 13);
  EXPECT_EQ(sem.nome()->estilo().tamanho, 11.5);

  // In a real column: 2 rows in 640 − header are tall and do not scroll.
  PlacarFim* p = mostrar(documentoResultadoPlacar());
  girar(10ms);
  EXPECT_FALSE(p->colunas()[0]->rolando());
  // Two rows leave more room than they need, so each takes the maximum height.
  EXPECT_EQ(p->colunas()[0]->linhas()[0]->height(), 76);
}

TEST_F(PlacarTeste, SeloDeRecompensasSoNaAbaDoPlacarEToques) {
  PlacarFim* p = mostrar(documentoResultadoPlacar());
  ASSERT_EQ(p->abas()->abas().size(), 2u);
  // Exactly one badge among both tabs means that the tab being viewed has none.
  const auto selos = p->abas()->findChildren<Selo*>();
  ASSERT_EQ(selos.size(), 1);
  auto* selo = selos[0];
  ASSERT_NE(selo, nullptr);
  // The badge counts entries without looking at them, so the text "ruim" is included; the rewards
  // tab itself skips entries that are not maps.
  EXPECT_EQ(selo->contagem(), 3) << "the number of entries of \"recompensas\"";
  apoio::tocar(p->abas()->abas()[1]);
  ASSERT_TRUE(esperarAte([&] { return p->aba() == 1; }));
  EXPECT_TRUE(p->abas()->findChildren<Selo*>().isEmpty());
  EXPECT_NE(p->recompensas(), nullptr);
  // Changing the tab empties the columns, so row pointers taken before it are no longer valid.
  EXPECT_TRUE(p->colunas().empty());

  // Own row and bots cannot be tapped; other humans can, with or without an id.
  p = mostrar(documentoResultadoPlacar());
  EXPECT_EQ(linhaDe("Eu")->toque(), nullptr);
  EXPECT_TRUE(linhaDe("Eu")->propria());
  EXPECT_EQ(linhaDe("Robô")->toque(), nullptr);
  ASSERT_NE(linhaDe("Bia")->toque(), nullptr);
  EXPECT_EQ(linhaDe("Bia")->toque()->nomeAcessivel(), "Bia");
  // A row without an id still opens the panel, because honouring and reporting are offered without
  // one.
  EXPECT_NE(linhaDe("Sem Id")->toque(), nullptr);
  EXPECT_NE(p->iconeReplay(), nullptr);
}

TEST_F(PlacarTeste, AcoesPorConta) {
  struct Caso {
    const char* nome;
    Json perfil;
    bool bloqueado;
    const char* linha;  // whose row
    QStringList esperado;
  };
  const Json normal = {{"id", "j1"}};
  // "Play together" drops out for a guest, for an account with the social block and when the row's
  // id is the account's own, here j9. A row without an id also loses the profile and the friend
  // request, both tied to an id.
  const std::vector<Caso> casos = {
      {"normal", normal, false, "Bia", {"ver_perfil", "resultado_jogar_juntos", "fm_add_amigo", "honrar", "denunciar"}},
      {"convidado", {{"id", "j1"}, {"convidado", true}}, false, "Bia", {"ver_perfil", "fm_add_amigo", "honrar", "denunciar"}},
      {"bloqueado", normal, true, "Bia", {"ver_perfil", "fm_add_amigo", "honrar", "denunciar"}},
      {"proprio id", {{"id", "j9"}}, false, "Bia", {"ver_perfil", "fm_add_amigo", "honrar", "denunciar"}},
      {"sem id", normal, false, "Sem Id", {"honrar", "denunciar"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The account is set before the scoreboard is built, so each case starts from its own state.
    logar(c.perfil, c.bloqueado);
    mostrar(documentoResultadoPlacar());
    apoio::tocar(linhaDe(c.linha)->toque());
    EXPECT_EQ(acoes(), c.esperado);
    // Closes this case's panel and lets it go; painel() could otherwise find the old one in the
    // next round.
    nav.fechar();
    girar(10ms);
  }
}

TEST_F(PlacarTeste, AdicionarAmigoEJogarJuntosNoServidor) {
  amb.servidor.responder("POST", "/amigos/adicionar", Resposta::json(200, {{"ok", true}}));
  PlacarFim* p = mostrar(documentoResultadoPlacar());
  // The picker lists only players with an id.
  apoio::tocar(p->iconeAmigo());
  QWidget* picker = painel("escolher-amigo");
  ASSERT_NE(picker, nullptr);
  const auto candidatos = picker->findChildren<LinhaVorane*>("amigo-candidato");
  // Bia and Caio have ids; "Sem Id", the bot and the player are not offered.
  ASSERT_EQ(candidatos.size(), 2);
  EXPECT_EQ(candidatos[0]->params().titulo, "Bia");
  apoio::tocar(candidatos[0]);
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("POST", "/amigos/adicionar").size() == 1; }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/amigos/adicionar")[0].json(), Json({{"id", "j9"}}));
  ASSERT_TRUE(esperarAte([&] { return toast() == "Friend request sent to Bia."; }));

  // Play together: not friends → a friend request; friends → the party invitation.
  amb.servidor.responderUmaVez("GET", "/jogadores/j9", Resposta::json(200, {{"jogador", {{"amizade", "nenhuma"}}}}));
  // executar() runs the task to its end, so the request counts can be checked right after it
  // without a wait.
  executar(resultado::jogarJuntosDoPlacar(p, jogo, "j9", "Bia"));
  // One request came from the picker and one from this call. The total must stay at 2 through the
  // rest of the test.
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/amigos/adicionar").size(), 2u);
  EXPECT_TRUE(avisos_falsos::chamadas().filter("convidarParaTime").isEmpty());
  // A slash in an id has to be sent as %2F; left as it is, it would split the path into two
  // segments and miss this answer.
  amb.servidor.responderUmaVez("GET", "/jogadores/a%2Fb", Resposta::json(200, {{"jogador", {{"amizade", "amigos"}}}}));
  executar(resultado::jogarJuntosDoPlacar(p, jogo, "a/b", "Bia"));
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/jogadores/a%2Fb").size(), 1u) << "the id is one encoded segment";
  // Friends: the party invitation ran (it reads the party first).
  EXPECT_FALSE(amb.servidor.pedidosPara("GET", "/grupo").empty());
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/amigos/adicionar").size(), 2u);

  // A failed lookup shows the error and sends nothing else.
  amb.servidor.responderUmaVez("GET", "/jogadores/j9", Resposta::json(404, {{"codigo", "jogador_nao_encontrado"}}));
  executar(resultado::jogarJuntosDoPlacar(p, jogo, "j9", "Bia"));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/amigos/adicionar").size(), 2u);
}

TEST_F(PlacarTeste, HonraDoPlacarDeixaOIconeCinza) {
  amb.servidor.responder("POST", "/partidas/m1/honrar", Resposta::json(200, {{"ok", true}}));
  PlacarFim* p = mostrar(documentoResultadoPlacar());
  std::optional<int> relatado;
  // The callback passes the honoured slot on, and its arrival also tells the test that the request
  // is finished.
  p->aoHonrar = [&](int s) { relatado = s; };
  ASSERT_NE(p->iconeHonra(), nullptr);
  EXPECT_EQ(p->iconeHonra()->corGlifo(), QColor::fromRgba(0xFFFFC65C));
  apoio::tocar(p->iconeHonra());
  QWidget* honra = painel("painel-honra");
  ASSERT_NE(honra, nullptr);
  auto* botao = honra->findChild<ToqueVorane*>("honra-craque");
  ASSERT_NE(botao, nullptr);
  apoio::tocar(botao);
  ASSERT_TRUE(esperarAte([&] { return relatado.has_value(); }));
  // The scoreboard remembers the same slot it reported, and the icon turns from gold to grey.
  EXPECT_EQ(p->honraDada, relatado);
  EXPECT_EQ(p->iconeHonra()->corGlifo(), QColor::fromRgba(0xFF9DB3C6));

  // A document with "honra_dada" starts grey.
  Json doc = documentoResultadoPlacar();
  doc["honra_dada"] = {{"slot", 7}};
  p = mostrar(doc);
  // The slot is read out of the map in "honra_dada", so 7 is Caio's row.
  EXPECT_EQ(p->honraDada, 7);
  EXPECT_EQ(p->iconeHonra()->corGlifo(), QColor::fromRgba(0xFF9DB3C6));
}

// ---- Rewards ----

class RecompensasTeste : public PlacarTeste {
protected:
  _Recompensas* abrir(const Json& doc, int largura = 900) {
    // As with mostrar(), the earlier tab is deleted first, so pointers into it do not survive the
    // next call.
    delete _aba.data();
    _aba = new _Recompensas(doc, jogo, inicio);
    _aba->setGeometry(0, 0, largura, 420);
    _aba->show();
    girar(5ms);
    return _aba;
  }
  // Runs before the base destructor, so the tab goes while the home page and the game are still
  // there.
  ~RecompensasTeste() override { delete _aba.data(); }
  QPointer<_Recompensas> _aba;
  // Collects sounds over the whole test and is not emptied by abrir(), so the counts below add up.
  apoio::OuvidoSom som;
};

TEST_F(RecompensasTeste, AvisoQuandoNaoHaRecompensas) {
  struct Caso {
    Json doc;
    const char* chave;
  };
  // The first three cases drop one key at a time and so fix the order: "jogo_limpo" beats
  // "refeita", which beats "abandonou". A null "jogo_limpo" still counts, as its presence decides.
  // A list without any map is the same as no rewards.
  const std::vector<Caso> casos = {
      {{{"jogo_limpo", nullptr}, {"refeita", true}, {"abandonou", true}}, "jl_reiniciada_aviso"},
      {{{"refeita", true}, {"abandonou", true}}, "fm_refeita_x"},
      {{{"abandonou", true}}, "sem_recompensa_abandono"},
      {Json::object(), "sem_recompensa_modo"},
      {{{"recompensas", Json::array({1, "x"})}}, "sem_recompensa_modo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.chave);
    EXPECT_EQ(abrir(c.doc)->aviso(), tx.t(c.chave));
  }
  // Non-map entries are skipped; no "qtd" counts to "+1"; animations off show the end value.
  _Recompensas* r = abrir({{"recompensas", Json::array({{{"tipo", "lumens"}, {"qtd", 1250}}, 3, {{"tipo", "heroi"}, {"id", "aegis"}}})}});
  EXPECT_TRUE(r->aviso().isEmpty());
  // The 3 is dropped and takes no index, so the hero is the second entry.
  ASSERT_EQ(r->recompensas().size(), 2u);
  EXPECT_EQ(r->recompensas()[0]->textoContagem(), "+" + tx.n(1250));
  EXPECT_EQ(r->recompensas()[0]->nome(), tx.t("m_lumens"));
  EXPECT_EQ(r->recompensas()[1]->textoContagem(), "+1");
}

TEST_F(RecompensasTeste, ContagemESaltoNoTempo) {
  // The argument is the elapsed share of 900 ms. The count is complete at 700 ms, and the jump
  // fills the last 200 ms: 0 at the start, 6 at its middle at 800 ms, and 0 again at the end.
  EXPECT_DOUBLE_EQ(_RecompensaAnimada::contagemEm(0), 0);
  EXPECT_DOUBLE_EQ(_RecompensaAnimada::contagemEm(700.0 / 900), 1);
  EXPECT_DOUBLE_EQ(_RecompensaAnimada::saltoEm(700.0 / 900), 0);
  EXPECT_NEAR(_RecompensaAnimada::saltoEm(800.0 / 900), 6, 1e-9);
  EXPECT_NEAR(_RecompensaAnimada::saltoEm(1), 0, 1e-9);
  // Must come before the reward is built; with animations off it would show its end value at once
  // and never be seen at "+0".
  animacoes::definirDesligadas(false);
  _RecompensaAnimada a({{"tipo", "prismas"}, {"qtd", 40}});
  EXPECT_EQ(a.progresso(), 0);
  EXPECT_EQ(a.textoContagem(), "+0");
  ASSERT_TRUE(esperarAte([&] { return a.progresso() == 1; }, 3s));
  EXPECT_EQ(a.textoContagem(), "+40");
}

TEST_F(RecompensasTeste, NivelXpMaestriaEMissoes) {
  // A profile whose second XP number, the divisor of the bar, is 0.
  logar({{"id", "j1"}, {"nivel", 12}, {"xp", Json::array({50, 0})}});
  _Recompensas* r = abrir({{"subiu_nivel", true}, {"maestria_pontos", 12}, {"missoes_feitas", Json::array({1, 2})}, {"eu", {{"heroi", "zzz"}}}});
  ASSERT_NE(r->banner(), nullptr);
  // The document only says that the level rose; the number 12 comes from the logged-in profile.
  EXPECT_EQ(r->banner()->accessibleName(), tx.t("subiu_nivel_x", {{"n", "12"}}));
  EXPECT_EQ(r->alvoXp(), 0) << "[x, 0] gives an empty bar";
  EXPECT_EQ(r->barraXp()->valor(), 0);
  EXPECT_EQ(r->textoMaestria(), "+12 mastery points");
  ASSERT_NE(r->chipMissoes(), nullptr);
  // The chip shows the length of the list, not its contents.
  EXPECT_EQ(r->chipMissoes()->accessibleName(), tx.t("missoes_feitas_x", {{"n", "2"}}));
  // The unknown hero id "zzz" falls back to a general word and is not shown itself.
  EXPECT_EQ(r->nomeHeroi(), "Hero");
  logar({{"id", "j1"}, {"xp", Json::array({30, 120})}});
  r = abrir(Json::object());
  // 30 of 120 fills a quarter of the bar.
  EXPECT_DOUBLE_EQ(r->barraXp()->valor(), 0.25);
  EXPECT_EQ(r->banner(), nullptr);
  EXPECT_EQ(r->chipMissoes(), nullptr);
  EXPECT_TRUE(r->textoMaestria().isEmpty());

  // Mastery chip: without a total, the gained points alone; 0 in grey.
  _Maestria sem({{"eu", {{"heroi", "aegis"}}}, {"maestria_pontos", 0}});
  EXPECT_EQ(sem.textoLinha(), "+0");
  EXPECT_EQ(sem.corGanho(), QColor::fromRgba(0xFF9DB3C6));
  _Maestria com({{"eu", {{"heroi", "aegis"}}}, {"maestria_pontos", 12}, {"maestria_total", 1480}});
  EXPECT_EQ(com.textoLinha(), tx.n(1480) + "  (+12)");
  EXPECT_EQ(com.corGanho(), QColor::fromRgba(0xFF58E08F));
  // Mastery points of 2^53 or below 0 are no gain; a total outside the int range is not shown.
  for (const Json& lie : {Json(9007199254740992.0), Json(-12), Json(std::numeric_limits<double>::infinity()), Json("12")}) {
    SCOPED_TRACE(lie.dump());
    // The bad value is given as points and as total: the total is left out, so the line shrinks to
    // the bare "+0", while the rewards tab shows no mastery text at all.
    _Maestria m({{"eu", {{"heroi", "aegis"}}}, {"maestria_pontos", lie}, {"maestria_total", lie}});
    EXPECT_EQ(m.textoLinha(), "+0");
    EXPECT_TRUE(abrir({{"maestria_pontos", lie}})->textoMaestria().isEmpty());
  }
}

TEST_F(RecompensasTeste, PainelDaLiga) {
  const Json cobalto = {{"id", "cobalto"}, {"divisao", 2}, {"estrelas_div", 1}, {"por_div", 3}};
  const Json ambar = {{"id", "ambar"}, {"divisao", 3}, {"estrelas_div", 0}, {"por_div", 3}, {"protegida", true}};
  // The panel needs both leagues as maps; with one missing or of another kind it is not built.
  EXPECT_EQ(abrir({{"liga_antes", cobalto}})->liga(), nullptr);
  EXPECT_EQ(abrir({{"liga_antes", cobalto}, {"liga_depois", "x"}})->liga(), nullptr);

  animacoes::definirDesligadas(false);
  // No "estrela_delta": "Stars kept", no sound when the timer fires.
  _Recompensas* r = abrir({{"liga_antes", cobalto}, {"liga_depois", cobalto}});
  ASSERT_NE(r->liga(), nullptr);
  _LigaAnimada* liga = r->liga();
  EXPECT_TRUE(liga->timer().isActive());
  EXPECT_EQ(liga->timer().interval(), 1300);
  EXPECT_TRUE(liga->timer().isSingleShot());
  EXPECT_FALSE(liga->depoisMostrado());
  // Fires the change by hand, so the test need not wait the 1300 ms; the real timer is waited for
  // once, further down.
  liga->_disparar();
  EXPECT_TRUE(liga->depoisMostrado());
  EXPECT_EQ(liga->textoDelta(), "Stars kept");
  EXPECT_EQ(liga->corDelta(), QColor::fromRgba(0xFFFFC65C));
  EXPECT_FALSE(som.eventos().contains("som:j7_nivel.ogg"));

  // Same league with a change: no league up/down.
  r = abrir({{"liga_antes", cobalto}, {"liga_depois", cobalto}, {"estrela_delta", -1}});
  EXPECT_FALSE(r->liga()->mudouLiga());
  EXPECT_TRUE(r->liga()->textoLiga().isEmpty());
  // The sign is the typographic minus and not a hyphen, so the text has to be compared with the
  // same character.
  EXPECT_EQ(r->liga()->textoDelta(), "−1 star");
  // A league change: before first, after once the timer fired, with the sound.
  r = abrir({{"liga_antes", cobalto}, {"liga_depois", ambar}, {"estrela_delta", 1}});
  EXPECT_EQ(r->liga()->idMostrado(), "cobalto");
  ASSERT_TRUE(esperarAte([&] { return r->liga()->depoisMostrado(); }, 3s)) << "the 1300 ms timer fires";
  EXPECT_EQ(r->liga()->idMostrado(), "ambar");
  EXPECT_EQ(r->liga()->textoLiga(), "League up!");
  EXPECT_FALSE(r->liga()->textoProtecao().isEmpty());
  // The first panel made no sound, so this is the only one so far.
  EXPECT_EQ(som.eventos().count("som:j7_nivel.ogg"), 1);

  // Animations off: the league after from the start, the sound still after the timer.
  animacoes::definirDesligadas(true);
  r = abrir({{"liga_antes", cobalto}, {"liga_depois", ambar}, {"estrela_delta", -2}});
  EXPECT_EQ(r->liga()->idMostrado(), "ambar");
  // With animations off the picture is already that of the new league, but this flag follows the
  // timer and stays false until it fires.
  EXPECT_FALSE(r->liga()->depoisMostrado());
  EXPECT_TRUE(r->liga()->timer().isActive());
  r->liga()->_disparar();
  EXPECT_EQ(som.eventos().count("som:j7_nivel.ogg"), 2);
  // The leagues are the same pair that gave "League up!" before; only the sign of "estrela_delta"
  // differs, so it sets the direction.
  EXPECT_EQ(r->liga()->textoLiga(), "League down.");
}

// ---- Pictures ----

TEST_F(PlacarTeste, Imagens) {
  Json derrota = documentoResultadoPlacar();
  derrota["vitoria"] = false;
  Json refeita = documentoResultadoPlacar();
  refeita["refeita"] = true;
  const Json cobalto = {{"id", "cobalto"}, {"divisao", 2}, {"estrelas_div", 2}, {"por_div", 3}};
  const Json ambar = {{"id", "ambar"}, {"divisao", 3}, {"estrelas_div", 0}, {"por_div", 3}};
  Json comLiga = documentoResultadoPlacar();
  comLiga["subiu_nivel"] = true;
  comLiga["missoes_feitas"] = Json::array({1});
  comLiga["liga_antes"] = cobalto;
  comLiga["liga_depois"] = ambar;
  comLiga["estrela_delta"] = 1;
  Json vazia = documentoResultadoPlacar();
  vazia.erase("recompensas");
  for (const QString& lingua : {QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("ja")}) {
    usarLingua(lingua);
    struct Estado {
      const char* nome;
      // Points to documents declared outside the list, which must outlive the loop over the
      // states.
      const Json* doc;
      int largura;
      int aba;
    };
    const Json vitoria = documentoResultadoPlacar();
    const std::vector<Estado> estados = {{"vitoria", &vitoria, 1248, 0},    {"derrota", &derrota, 1248, 0},
                                         {"refeita", &refeita, 1248, 0},    {"largura_960", &vitoria, 928, 0},
                                         {"recompensas", &comLiga, 1248, 1}, {"recompensas_vazia", &vazia, 1248, 1}};
    for (const Estado& e : estados) {
      SCOPED_TRACE(e.nome);
      // Leaves 16 pixels on each side of the scoreboard, so a width of 928 gives a window of 960
      // and 1248 gives 1280.
      nav.resize(e.largura + 32, 720);
      // Built after the language was set and the window resized, so the picture shows both.
      PlacarFim* p = mostrar(*e.doc, e.largura);
      if (e.aba) p->escolherAba(e.aba);
      girar(30ms);
      const QImage img = apoio::salvarTela(nav, "placar_fim", e.nome, lingua);
      // The score colour on the left and the dark page around it.
      ASSERT_FALSE(img.isNull());
      // The score stays in the header on the rewards tab too, so the same check serves all six
      // states.
      const QPoint centro = p->numeroEsquerda()->mapTo(&nav, p->numeroEsquerda()->rect().center());
      bool corDoTime = false;
      // The exact centre may fall in a gap of the digit, so an area of 17 × 13 pixels around it is
      // searched for one that fits.
      for (int dx = -8; dx <= 8 && !corDoTime; ++dx)
        for (int dy = -6; dy <= 6 && !corDoTime; ++dy) {
          const QColor c = img.pixelColor(centro + QPoint(dx, dy));
          // Red and green within 40 of the team colour allow for smoothed edges; the dark page,
          // with a red of 7, is far from the pink's 255.
          corDoTime = std::abs(c.red() - p->numeroEsquerda()->estilo().cor.red()) < 40 &&
                      std::abs(c.green() - p->numeroEsquerda()->estilo().cor.green()) < 40;
        }
      EXPECT_TRUE(corDoTime);
    }
    // The last state may have changed the window, so the size is set again before the actions
    // panel is pictured.
    nav.resize(1280, 720);
    PlacarFim* p = mostrar(documentoResultadoPlacar());
    apoio::tocar(linhaDe("Bia")->toque());
    ASSERT_NE(painel("acoes-jogador"), nullptr);
    girar(30ms);
    apoio::salvarTela(nav, "placar_fim", "acoes", lingua);
    // The panel closes before the next language replaces the scoreboard it was opened from.
    nav.fechar();
    girar(10ms);
    (void)p;
  }
}

}  // namespace
