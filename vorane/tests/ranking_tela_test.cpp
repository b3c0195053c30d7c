// The rankings screen against the fake server: the flags of /ranking/modos and /servidores
// (only exactly true counts) to the types, scopes and the tactical shortcut, the query path
// (hero ranking included) and the loader that fetches only on a new path, the rows (medal
// colours and sizes, no position, leagues, glyphs, keys, labels), the pinned own row, the empty
// and guest notices, the lazily built list, and taps opening the public card and T1's page;
// with pictures in three languages.
#include "src/telas/social/ranking/tela_ranking.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::girar;
using namespace std::chrono_literals;

// The six entries cover the shapes a row must survive: a full one, a numeric id with a string
// league, two plain ones, one with neither place nor points, and a bare string. "eu" carries no
// name or id, so the own row has to take its name from the logged-in profile.
Json documentoRankingTela() {
  return {{"lista", Json::array({{{"pos", 1}, {"id", "a1"}, {"nome", "Ana"}, {"pais", "BR"}, {"liga", {{"id", "solar"}, {"divisao", 2}, {"pontos", 40}}}, {"pontos", 2400}},
                                 {{"pos", 2}, {"id", 22}, {"nome", "<i>Bo</i>"}, {"pontos", 2100}, {"liga", "ouro"}},
                                 {{"pos", 3}, {"id", "c3"}, {"nome", "Caio"}, {"pontos", 1999}},
                                 {{"pos", 4}, {"id", "d4"}, {"nome", "Duda"}, {"pontos", 1500}},
                                 {{"id", "e5"}, {"nome", "Edu"}},
                                 "lixo"})},
          {"eu", {{"pos", 57}, {"pontos", 880}, {"liga", {{"id", "ambar"}, {"divisao", 1}}}}}};
}

// Members are destroyed in reverse order, so nav and the screens it holds go before amb, while
// jogo still refers to a live game. Tests replace the server's answers before calling abrir(),
// since the screen reads them as it opens.
class Ranking : public ::testing::Test {
protected:
  Ranking() {
    animacoes::definirDesligadas(true);
    nav.resize(1280, 720);
    // The page holding inicio stays at the bottom of the stack. It is the mark that fecharAte
    // looks for when a test closes the ranking screen and opens a new one.
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar({{"perfil", {{"id", "j1"}, {"nome", "Eu"}, {"avatar", "av_1"}}}, {"pre", {{"heroi", "vex"}}}});
    lingua("en");
    amb.servidor.responder("GET", "/ranking", Resposta::json(200, documentoRankingTela()));
    amb.servidor.responder("GET", "/ranking/modos", Resposta::json(200, {{"arena_tatica", true}, {"ponte_caos", true}}));
    amb.servidor.responder("GET", "/servidores", Resposta::json(200, {{"mostrar_seletor", true}}));
  }
  ~Ranking() override {
    // The screens close while the server and the game still exist, and the short spin lets
    // deferred work finish. Passing nullopt afterwards lifts the animation override, so it does
    // not leak into other tests.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  // The language lives in two places, the game and the locale the widgets inherit from nav, and
  // both must change together. A screen that is already open is not reopened here.
  void lingua(const char* l) {
    jogo.lingua = QString::fromLatin1(l);
    nav.setLocale(I18nCentral::localeDe(l));
  }
  // Looks in the top page only, so the result is null once another page covers the ranking screen
  // or after it closes.
  TelaRanking* tela() const { return nav.topo() ? nav.topo()->findChild<TelaRanking*>() : nullptr; }
  // Three requests are expected: the list and the two flag paths. A loader error also ends the
  // first wait, but assentar() then fails because it insists on data. The checks here are EXPECT
  // because an ASSERT cannot be used in a function that returns a value.
  TelaRanking* abrir() {
    [[maybe_unused]] auto t = Nav::ranking(inicio, jogo);
    EXPECT_TRUE(esperarAte([&] { return tela() && tela()->carregador() && (tela()->carregador()->dados() || tela()->carregador()->erro()); }));
    EXPECT_TRUE(amb.servidor.esperarPedidos(3));
    assentar();
    return tela();
  }
  // Waits until no rebuild is pending and the data is in, so that pointers looked up afterwards
  // belong to the current widgets. A failed ASSERT leaves only this helper; the calling test
  // carries on.
  void assentar() {
    ASSERT_TRUE(esperarAte([&] { return tela() && !tela()->reconstrucaoPendente() && tela()->carregador()->dados(); }));
    girar(10ms);
  }
  // Rows are found by object name: the id as text, so the numeric 22 becomes "22", or "eu" for the
  // own row. A row the lazy list has not built yet gives null.
  ranking::LinhaRanking* linha(const QString& chave) const {
    return tela()->findChild<ranking::LinhaRanking*>(QStringLiteral("ranking_jogador_") + chave);
  }
  // Counts the list requests alone: the query string is ignored in the match, and /ranking/modos
  // is not included, which is why one opening gives 1.
  std::size_t leiturasRanking() const { return amb.servidor.pedidosPara("GET", "/ranking").size(); }

  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

TEST_F(Ranking, SinalizadoresSoQuandoExatamenteVerdadeiros) {
  struct Caso {
    Json modos;
    Json servidores;
    bool arena, ponte, servidor;
  };
  // The second and third rows swap 1 and "true" between the two mode flags, so each flag meets
  // both a number and a string. The fifth row turns on the bridge alone, proving that the flags
  // are independent.
  for (const Caso& c : {Caso{{{"arena_tatica", true}, {"ponte_caos", true}}, {{"mostrar_seletor", true}}, true, true, true},
                        Caso{{{"arena_tatica", 1}, {"ponte_caos", "true"}}, {{"mostrar_seletor", 1}}, false, false, false},
                        Caso{{{"arena_tatica", "true"}, {"ponte_caos", 1}}, {{"mostrar_seletor", "true"}}, false, false, false},
                        Caso{Json::object(), Json::object(), false, false, false},
                        Caso{{{"arena_tatica", false}, {"ponte_caos", true}}, {{"mostrar_seletor", false}}, false, true, false},
                        Caso{nullptr, nullptr, false, false, false}}) {
    SCOPED_TRACE(c.modos.dump() + " " + c.servidores.dump());
    // null stands for a failed request.
    amb.servidor.responder("GET", "/ranking/modos", c.modos.is_null() ? Resposta::json(500, {{"codigo", "x"}}) : Resposta::json(200, c.modos));
    // The two paths fail differently, one with a 500 answer and the other with a dropped
    // connection. Both must leave the flags off without stopping the list from loading.
    amb.servidor.responder("GET", "/servidores", c.servidores.is_null() ? Resposta::derrubada() : Resposta::json(200, c.servidores));
    // Without this, requests left from the previous case would already satisfy the wait for three
    // in abrir().
    amb.servidor.limparRegistro();
    TelaRanking* t = abrir();
    // abrir() waits for the flag requests to arrive, not for their answers to be applied. The spin
    // lets those answers in, and the second settling covers the rebuild they may cause.
    girar(30ms);
    assentar();
    EXPECT_EQ(t->arenaTatica(), c.arena);
    // The button exists even when the flag is off, so its visibility is what gets tested.
    // isVisibleTo asks about the button relative to the screen, whatever the state of the window.
    EXPECT_EQ(t->botaoArena()->isVisibleTo(t), c.arena);
    EXPECT_EQ(t->ponteCaos(), c.ponte);
    EXPECT_EQ(t->tipos().size(), c.ponte ? 4u : 3u);
    EXPECT_EQ(t->_escopos(), c.servidor ? (std::vector<QString>{"global", "servidor", "amigos", "pais"}) : (std::vector<QString>{"global", "amigos", "pais"}));
    // Checks that the selector on screen really offers the scopes, four with the server one and
    // three without, and not just that the list behind it is right.
    const auto* quem = t->findChild<SeletorVorane<QString>*>("ranking-seletor-quem");
    ASSERT_NE(quem, nullptr);
    EXPECT_EQ(quem->params().opcoes.size(), c.servidor ? 4u : 3u);
    // Closing the page makes the next abrir() build a new screen, which reads the flags again from
    // that case's answers.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
  }
}

TEST_F(Ranking, ConsultaDoHeroiEUmaLeituraPorCaminho) {
  TelaRanking* t = abrir();
  // The count is checked before anything is chosen: the flag answers may rebuild the screen, but
  // they must not cause a second list read.
  ASSERT_EQ(leiturasRanking(), 1u);
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/ranking")[0].alvo, "/vorane/api/v1/ranking?tipo=liga&escopo=global&periodo=temporada");
  EXPECT_EQ(t->seletores().size(), 3u);
  const int largura3 = t->seletores()[0]->width();

  t->escolherTipo("heroi");
  ASSERT_TRUE(esperarAte([&] { return leiturasRanking() == 2u; }));
  assentar();
  // "vex" was never chosen here. It comes from the "pre" part of the login in the fixture, which
  // serves as the first hero.
  EXPECT_EQ(t->_consulta(), "/ranking?tipo=heroi&escopo=global&periodo=temporada&heroi=vex");
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/ranking")[1].alvo, "/vorane/api/v1/ranking?tipo=heroi&escopo=global&periodo=temporada&heroi=vex");
  ASSERT_EQ(t->seletores().size(), 4u);
  // The hero selector is a fourth one in the same row, so each may shrink, but not below 130.
  EXPECT_LE(t->seletores()[0]->width(), largura3);
  EXPECT_GE(t->seletores()[0]->width(), 130);
  EXPECT_EQ(t->findChild<SeletorVorane<QString>*>("ranking-seletor-heroi")->params().opcoes.size(), 50u);

  // Another hero, then back to the league: the parameter goes, the chosen hero stays for later.
  t->escolherHeroi("kael");
  // Hero and period change back to back and the count goes from 2 to 3, one read for both. A read
  // for each would push the total past the 5 checked at the end of the sequence.
  t->escolherPeriodo("semana");
  ASSERT_TRUE(esperarAte([&] { return leiturasRanking() == 3u; }));
  t->escolherTipo("liga");
  ASSERT_TRUE(esperarAte([&] { return leiturasRanking() == 4u; }));
  assentar();
  EXPECT_EQ(t->_consulta(), "/ranking?tipo=liga&escopo=global&periodo=semana");
  t->escolherTipo("heroi");
  ASSERT_TRUE(esperarAte([&] { return leiturasRanking() == 5u; }));
  EXPECT_EQ(t->_consulta(), "/ranking?tipo=heroi&escopo=global&periodo=semana&heroi=kael");

  // A rebuild with the same selection fetches nothing.
  assentar();
  t->escolherEscopo("global");
  // The pause gives a stray request time to reach the server; checking the count at once would
  // prove nothing.
  girar(50ms);
  EXPECT_EQ(leiturasRanking(), 5u);

  // The width rule.
  EXPECT_EQ(ranking::larguraSeletor(1256, false), 190);
  // The values fit selectors sharing the width with gaps of 6, held between 130 and 190. Three in
  // 450 give (450 - 12) / 3 = 146, and four in 600 give (600 - 18) / 4 = 145.5. Four in 300 would
  // get 70.5 and are raised to 130, while three in 1256 would get about 414 and are cut to 190.
  EXPECT_EQ(ranking::larguraSeletor(450, false), 146);
  EXPECT_EQ(ranking::larguraSeletor(600, true), 145.5);
  EXPECT_EQ(ranking::larguraSeletor(300, true), 130);
}

TEST(RankingLinha, PosicaoEPontosQueMentem) {
  // A place counts from 1 and points are never negative: anything else reads as absent.
  apoio::AmbienteJogo amb;
  const Textos tx(QStringLiteral("en"));
  struct Caso {
    Json pos, pontos;
    const char* textoPos;
    const char* textoPontos;
  };
  // Numeric text is not converted, and a fraction such as 2.5 is no place, while 3.0 is whole and
  // counts as 3. 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, and it is
  // refused in both fields. 2147483647, the largest 32-bit signed integer, is still accepted as
  // points.
  for (const Caso& c : {Caso{0, -1, "—", "0"}, Caso{-3, 9007199254740993ull, "—", "0"}, Caso{2.5, 1e300, "—", "0"},
                        Caso{"4", "10", "—", "0"}, Caso{Json::array({1}), Json::object(), "—", "0"},
                        Caso{9007199254740993ull, 2147483647, "—", "2,147,483,647"}, Caso{3.0, 12, "3", "12"}}) {
    SCOPED_TRACE(c.pos.dump() + " " + c.pontos.dump());
    ranking::LinhaRanking l({.linha = {{"id", "x"}, {"nome", "X"}, {"pos", c.pos}, {"pontos", c.pontos}}, .tipo = "liga"}, amb.jogo, tx);
    EXPECT_EQ(l.textoPosicao(), QString::fromUtf8(c.textoPos));
    EXPECT_EQ(l.pontos(), QString::fromUtf8(c.textoPontos));
  }
}

TEST_F(Ranking, LinhasMedalhasEPosicaoPropria) {
  TelaRanking* t = abrir();
  auto* a = linha("a1");
  auto* b = linha("22");
  auto* c = linha("c3");
  auto* d = linha("d4");
  auto* e = linha("e5");
  ASSERT_TRUE(a && b && c && d && e);
  struct Caso {
    ranking::LinhaRanking* l;
    QRgb cor;
    double tamanho;
    const char* pos;
  };
  // The first three places have a colour each and size 19. The fourth place and a missing one
  // share the plain colour and size 16, so a row without a place never looks like a medal.
  for (const Caso& k : {Caso{a, 0xFFFFC65C, 19, "1"}, Caso{b, 0xFFD8E2EC, 19, "2"}, Caso{c, 0xFFE0703A, 19, "3"}, Caso{d, 0xFF9DB3C6, 16, "4"},
                        Caso{e, 0xFF9DB3C6, 16, "—"}}) {
    SCOPED_TRACE(k.l->objectName().toStdString());
    EXPECT_EQ(k.l->medalha(), k.cor);
    EXPECT_EQ(k.l->tamanhoPosicao(), k.tamanho);
    EXPECT_EQ(k.l->textoPosicao(), QString::fromUtf8(k.pos));
    EXPECT_TRUE(k.l->ativo());
    EXPECT_EQ(k.l->glifo(), Gx::estrela);
    EXPECT_EQ(k.l->height(), 44);
  }
  EXPECT_TRUE(a->comLiga());
  EXPECT_FALSE(b->comLiga());  // "liga" not an object
  // Markup in a player's name stays as typed characters; it is neither stripped nor interpreted.
  EXPECT_EQ(b->nome(), "<i>Bo</i>");
  EXPECT_EQ(a->pontos(), "2,400");
  EXPECT_EQ(e->pontos(), "0");
  EXPECT_TRUE(a->nomeAcessivel().startsWith("1. Ana, BR, "));
  EXPECT_TRUE(a->nomeAcessivel().endsWith(", 2,400 Points"));
  // A missing country or league leaves its slot empty, hence the two commas in a row. A missing
  // place is read as "-", although the row itself draws "—".
  EXPECT_EQ(b->nomeAcessivel(), "2. <i>Bo</i>, , 2,100 Points");
  EXPECT_EQ(e->nomeAcessivel(), "-. Edu, , 0 Points");

  // The own row below the list: the profile's name with "(you)", the position of "eu".
  auto* eu = linha("eu");
  ASSERT_NE(eu, nullptr);
  EXPECT_TRUE(eu->propria());
  EXPECT_FALSE(eu->ativo());
  EXPECT_EQ(eu->nome(), "Eu (you)");
  EXPECT_EQ(eu->textoPosicao(), "57");
  EXPECT_EQ(eu->pontos(), "880");
  EXPECT_TRUE(eu->comLiga());
  // Both positions are mapped to the screen before they are compared, because a widget's own y
  // counts from its parent and the two rows need not share one.
  EXPECT_GT(eu->mapTo(t, QPoint()).y(), d->mapTo(t, QPoint()).y());
  EXPECT_EQ(t->findChild<QWidget*>("ranking-convidado"), nullptr);
  EXPECT_NE(t->findChild<QWidget*>("ranking_filtros"), nullptr);
  apoio::salvarTela(nav, "ranking", "medalhas", "en");

  // The honour ranking: its glyph, and no league on the own row.
  t->escolherTipo("honra");
  ASSERT_TRUE(esperarAte([&] { return leiturasRanking() == 2u; }));
  assentar();
  // The server sends the same document for each type, so the new glyph comes from the chosen type
  // and not from the data. Rows are looked up again after each change, since the rebuild may have
  // replaced the earlier ones.
  EXPECT_EQ(linha("a1")->glifo(), Gx::honra);
  EXPECT_FALSE(linha("eu")->comLiga());
  t->escolherTipo("heroi");
  ASSERT_TRUE(esperarAte([&] { return leiturasRanking() == 3u; }));
  assentar();
  EXPECT_EQ(linha("a1")->glifo(), Gx::passe);
  EXPECT_EQ(ranking::glifoTipo("ponte_caos"), Gx::passe);

  // A tap opens the player's public card.
  apoio::tocar(linha("c3"));
  ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("GET", "/jogadores/c3").empty(); }));
}

TEST_F(Ranking, VazioEConvidado) {
  struct Caso {
    Json doc;
    const char* escopo;
    const char* texto;  // empty state
    bool aviso;
    const char* figura;
  };
  // The notice needs "convite_conta" exactly true or "publico" exactly false, so the 1 in the last
  // row does not raise it. It is independent of the empty text: the third row has players and a
  // notice, the fourth has both messages. The friends scope has an empty text of its own.
  for (const Caso& c : {Caso{{{"lista", Json::array()}}, "amigos", "Your friends haven't scored here yet.", false, nullptr},
                        Caso{Json::object(), "global", "Nobody has scored here yet. Be the first!", false, nullptr},
                        Caso{{{"lista", documentoRankingTela()["lista"]}, {"eu", {{"convite_conta", true}}}}, "global", nullptr, true, "convidado"},
                        Caso{{{"lista", Json::array()}, {"eu", {{"publico", false}}}}, "pais", "Nobody has scored here yet. Be the first!", true, nullptr},
                        Caso{{{"lista", Json::array()}, {"eu", {{"publico", true}, {"convite_conta", 1}}}}, "global", "Nobody has scored here yet. Be the first!", false, nullptr}}) {
    SCOPED_TRACE(c.doc.dump());
    amb.servidor.responder("GET", "/ranking", Resposta::json(200, c.doc));
    TelaRanking* t = abrir();
    // The screen opens on the global scope, so another one takes a second read. Waiting for that
    // read keeps the checks below from seeing the first list.
    if (std::string(c.escopo) != "global") {
      t->escolherEscopo(c.escopo);
      ASSERT_TRUE(esperarAte([&] { return t->_consulta().contains(c.escopo) && leiturasRanking() >= 2u; }));
      assentar();
    }
    auto* vazio = t->findChild<EstadoVazio*>("ranking-vazio");
    EXPECT_EQ(vazio != nullptr, c.texto != nullptr);
    if (vazio && c.texto) {
      EXPECT_EQ(vazio->texto(), c.texto);
    }
    EXPECT_EQ(t->findChild<QWidget*>("ranking-convidado") != nullptr, c.aviso);
    // The own row always shows; without "eu" it has no position and 0 points.
    ASSERT_NE(linha("eu"), nullptr);
    if (!c.doc.contains("eu")) {
      EXPECT_EQ(linha("eu")->textoPosicao(), "—");
      EXPECT_EQ(linha("eu")->pontos(), "0");
    }
    // Closing the page here ends the life of t and of vazio, so this block must come after the
    // checks that use them.
    if (c.figura) {
      for (const char* l : {"en", "pt", "ja"}) {
        nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
        girar(20ms);
        lingua(l);
        abrir();
        apoio::salvarTela(nav, "ranking", c.figura, l);
      }
      // The following cases compare English texts, so the language goes back before the next
      // screen is built.
      lingua("en");
    }
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
    amb.servidor.limparRegistro();
  }
}

TEST_F(Ranking, ListaPreguicosaEAtalhoDaArena) {
  Json lista = Json::array();
  for (int i = 1; i <= 300; ++i)
    lista.push_back({{"pos", i}, {"id", QStringLiteral("p%1").arg(i).toStdString()}, {"nome", QStringLiteral("Jogador %1").arg(i).toStdString()}, {"pontos", 5000 - i}});
  amb.servidor.responder("GET", "/ranking", Resposta::json(200, {{"lista", lista}}));
  TelaRanking* t = abrir();
  auto* l = t->findChild<ranking::ListaRanking*>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->total(), 300u);
  // Rows are 44 high, so about 16 would fit in the 720 of the window. The loose bounds accept some
  // rows built ahead but not all 300.
  EXPECT_GT(l->construidas(), 5u);
  EXPECT_LT(l->construidas(), 60u);
  EXPECT_EQ(linha("p300"), nullptr);
  l->rolagem()->verticalScrollBar()->setValue(l->rolagem()->verticalScrollBar()->maximum());
  girar(20ms);
  EXPECT_NE(linha("p300"), nullptr);
  // Jumping to the end must build the last rows without filling in the ones skipped on the way;
  // otherwise the count would be near 300.
  EXPECT_LT(l->construidas(), 120u);
  for (const char* lg : {"en", "pt", "ja"}) {
    // The English pass keeps the long list open and takes no picture, since the medals test
    // already saves that one. The other two reopen the screen with the short sample document.
    if (std::string(lg) != "en") {
      nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
      girar(20ms);
      lingua(lg);
      amb.servidor.responder("GET", "/ranking", Resposta::json(200, documentoRankingTela()));
      abrir();
    }
    if (std::string(lg) != "en") apoio::salvarTela(nav, "ranking", "medalhas", lg);
  }

  // The "AT" shortcut opens the tactical arena's ranking page.
  ASSERT_TRUE(esperarAte([&] { return tela()->arenaTatica(); }));
  // The flag can trigger a rebuild, so the button is fetched only after the screen settles; a tap
  // on the old one could be lost.
  assentar();
  apoio::tocar(tela()->botaoArena());
  ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->findChild<QWidget*>("arena_tatica_pagina_ranking") != nullptr; }));
}

}  // namespace
