// The profile screen against the fake server: the own and public forms with their tab
// strips, the header read from the app state (XP pairs, friend code, guest), the overview of a
// summary, ids encoded in every query, the statistics, most-played and achievement tabs, and the
// match history's pages, cursor, errors and filter races; with pictures of each tab.
#include "src/telas/social/perfil/perfil.hpp"

#include "src/conta_jogo/cartao_conta.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/social/amigos/tela_amigos.hpp"
#include "src/telas/social/perfil/conduta.hpp"
#include "src/widgets/conta_perfil.hpp"
#include "src/widgets/social_partida.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::girar;
using namespace std::chrono_literals;

// The state of the logged-in player "j1". The XP pair is the current value and the total, so 30 of
// 120 fills a quarter of the bar.
Json estadoBase() {
  return {{"perfil", {{"id", "j1"}, {"nome", "Lia"}, {"nivel", 17}, {"xp", {30, 120}}, {"codigo_amigo", "AB12CD"}}},
          {"liga", {{"id", "cobalto"}, {"div", 2}}},
          {"conduta", {{"faixa", "boa"}, {"nota", 88}}}};
}

// Some entries are odd on purpose: a number among the heroes, a KDA sent as text, heroes without
// counts, a first recent match that is not a boolean, and no count for the honor "parceiro". The
// conduct has no score, so the label must do without one.
Json resumo() {
  return {{"jogador", {{"nome", "Rui <b>"}, {"nivel", 33}}},
          {"liga", {{"id", "ambar"}, {"div", 1}}},
          {"conduta", {{"faixa", "atencao"}}},
          // Numbers that agree with each other: 60 of 110 is 54.5 %, (180 + 210) / 120 is 3.25.
          {"estatisticas", {{"taxa_vitoria", 54.5}, {"kda", 3.25}, {"mvps", 7}, {"recentes", {"x", true, false}}, {"partidas", 110},
                            {"vitorias", 60}, {"abates", 180}, {"mortes", 120}, {"assistencias", 210}, {"dano_medio", 14250},
                            {"ouro_medio", 9800}, {"tropas_medio", 96}, {"partidas_ia", 12}}},
          {"mais_jogados", Json::array({{{"heroi", "aegis"}, {"partidas", 10}, {"vitorias", 6}, {"kda", 2.5}},
                                        {{"heroi", "novato"}, {"partidas", 0}, {"vitorias", 0}, {"kda", "1.0"}},
                                        7,
                                        {{"heroi", "vex"}, {"partidas", 3}, {"vitorias", 1}},
                                        {{"heroi", "kiro"}},
                                        {{"heroi", "nyra"}}})},
          {"honras", {{"por_tipo", {{"craque", 4}, {"gentil", 2}}}, {"total", 6}}}};
}

// The index goes into the id, the kills and the gold and decides the result (even wins), so a row
// on screen can be traced back to its place in the list.
Json partidaPerfilTela(int i, const std::string& em) {
  return {{"id", "p" + std::to_string(i)}, {"vitoria", i % 2 == 0}, {"heroi", "aegis"}, {"modo", "classica"},
          {"k", i}, {"d", 2}, {"a", 5}, {"ouro", 9000 + i}, {"itens", Json::array()}, {"em", em}, {"duracao_s", 600}};
}

// Builds matches de to de + n - 1; with 20 and 5 that is p20 to p24. Only the last one gets
// ultimoEm, because the cursor of the next page comes from the last row. Its default holds ":" and
// "+", which must be encoded in a query.
Json paginaPerfilTela(int de, int n, bool mais, const std::string& ultimoEm = "2026-03-05T14:07:00+03:00") {
  Json lista = Json::array();
  for (int i = de; i < de + n; ++i) lista.push_back(partidaPerfilTela(i, i == de + n - 1 ? ultimoEm : "2026-03-01T10:00:00Z"));
  return {{"partidas", lista}, {"mais", mais}};
}

class Perfil : public ::testing::Test {
protected:
  Perfil() { preparar("en"); }
  // Sets up the window, the player and the standing replies. The replies must be there before a
  // screen opens, since opening one already sends requests. A test replaces a reply by registering
  // the same path again.
  void preparar(const char* lingua) {
    animacoes::definirDesligadas(true);
    nav.setLocale(I18nCentral::localeDe(lingua));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar(estadoBase());
    jogo.lingua = QString::fromLatin1(lingua);
    amb.servidor.responder("GET", "/perfil/resumo", Resposta::json(200, resumo()));
    amb.servidor.responder("GET", "/perfil/historico", Resposta::json(200, paginaPerfilTela(0, 3, false)));
    // One achievement beyond its goal and two without a goal, one of them at 0 and one at 1.
    amb.servidor.responder("GET", "/conquistas", Resposta::json(200, {{"lista", Json::array({{{"titulo", "Primeira vitória"}, {"feito", 7}, {"meta", 5}},
                                                                                          {{"titulo", "Sem meta"}, {"feito", 0}},
                                                                                          {{"titulo", "Uma"}, {"feito", 1}}})}}));
  }
  // Pages are closed and pending events run while the state and the server still exist. The
  // animation switch is reset because it outlives the fixture.
  ~Perfil() override {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  // Null while the top route is not a profile, as right after the navigator went back to the home
  // page.
  TelaPerfil* tela() const { return nav.topo() ? nav.topo()->findChild<TelaPerfil*>() : nullptr; }
  // Opens a profile in place of any earlier one; no id means the player's own. Pointers from an
  // earlier call must not be used afterwards, because that screen has been closed. The public form
  // loads the summary for the whole screen, so its document is awaited here; in the own form the
  // tabs load for themselves, and carregada() waits for them.
  TelaPerfil* abrir(std::optional<QString> jogador = std::nullopt, int aba = 0) {
    // Without this step the screens would pile up, one for each call.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    [[maybe_unused]] auto t = nav.empurrar(componentes::rota(new TelaPerfil(jogo, aba, std::move(jogador)), {.animar = false}));
    EXPECT_TRUE(esperarAte([&] { return tela() != nullptr; }));
    if (tela()->publico()) {
      EXPECT_TRUE(esperarAte([&] { return tela()->carregador()->dados().has_value(); }));
    }
    girar(5ms);
    return tela();
  }
  // Waits until the loader of the tab body holds its document.
  void carregada(QWidget* corpo) {
    auto* aba = dynamic_cast<perfil::AbaResumo*>(corpo);
    // A summary tab may have no loader of its own, and then there is nothing to wait for.
    if (aba && aba->carregador()) {
      ASSERT_TRUE(esperarAte([&] { return aba->carregador()->dados().has_value(); }));
    }
    if (auto* c = dynamic_cast<perfil::Conquistas*>(corpo)) {
      ASSERT_TRUE(esperarAte([&] { return c->carregador()->dados().has_value(); }));
    }
    // The history tells by a flag whether it is loading, since it fetches page after page instead
    // of one document.
    if (auto* h = dynamic_cast<perfil::Historico*>(corpo)) {
      ASSERT_TRUE(esperarAte([&] { return !h->carregando(); }));
    }
    girar(5ms);
  }
  QStringList textos(QWidget* raiz) const {
    QStringList r;
    for (auto* t : raiz->findChildren<TextoVorane*>())
      if (t->isVisibleTo(raiz)) r << t->texto();
    return r;
  }
  QString texto(QWidget* raiz, const char* nome) const {
    auto* t = raiz->findChild<TextoVorane*>(QString::fromLatin1(nome));
    // An absent text gives a marker instead of a null access, so the comparison fails with a
    // readable message.
    return t ? t->texto() : QStringLiteral("<none>");
  }
  std::vector<apoio::Pedido> pedidos(const char* caminho) const { return amb.servidor.pedidosPara("GET", QString::fromLatin1(caminho)); }

  // Must stay above jogo, which refers into it, and above nav, which is destroyed first and may
  // still hold screens that use the state.
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

TEST_F(Perfil, FormaEAbaConformeOJogadorEOIndice) {
  struct Caso {
    std::optional<QString> jogador;
    int aba;
    bool publico;
    std::size_t abas;
    int selecionada;
    const char* corpo;
  };
  // The id "j1" is the logged-in player's own, so it gives the own form just as no id does. The
  // public form has four tabs and no achievements; an index past the end, 4 or 9, falls back to
  // the last tab, 3.
  for (const Caso& c : {Caso{std::nullopt, 0, false, 5, 0, "perfil::VisaoGeral"}, Caso{QString("j1"), 0, false, 5, 0, "perfil::VisaoGeral"},
                        Caso{std::nullopt, 4, false, 5, 4, "perfil::Conquistas"}, Caso{QString("j9"), 4, true, 4, 3, "perfil::Estatisticas"},
                        Caso{QString("j9"), 9, true, 4, 3, "perfil::Estatisticas"}, Caso{QString("j9"), 1, true, 4, 1, "perfil::Historico"}}) {
    SCOPED_TRACE(c.jogador.value_or("-").toStdString() + " " + std::to_string(c.aba));
    TelaPerfil* t = abrir(c.jogador, c.aba);
    EXPECT_EQ(t->publico(), c.publico);
    ASSERT_NE(t->abas(), nullptr);
    ASSERT_EQ(t->abas()->abas()->abas().size(), c.abas);
    EXPECT_EQ(t->abaAtual(), c.selecionada);
    EXPECT_EQ(t->abas()->abas()->abas()[static_cast<std::size_t>(c.selecionada)]->params().selecionado, true);
    // Compares the class name of the body at run time, which tells the tabs apart without a cast
    // for each type.
    EXPECT_STREQ(t->corpoAba()->metaObject()->className(), c.corpo);
    // Only the own form has the account card and the rename button.
    EXPECT_EQ(t->findChild<QWidget*>("perfil-conta") != nullptr, !c.publico);
    EXPECT_EQ(t->findChild<QWidget*>("perfil-adicionar") != nullptr, c.publico);
  }
}

TEST_F(Perfil, IdDeFeitioEstranhoChegaCodificadoAoResumoEAoHistorico) {
  // Sent raw, "&" would split the value, "#" would end the query, and the text "%20" would come
  // back as a space. The last id must arrive with its three characters "%20" intact.
  for (const QString& id : {QStringLiteral("a b&c"), QStringLiteral("50%+x=y#"), QStringLiteral("a%20b")}) {
    SCOPED_TRACE(id.toStdString());
    // The record is cleared for each id so that the request counts below start from zero.
    amb.servidor.limparRegistro();
    TelaPerfil* t = abrir(id);
    ASSERT_EQ(pedidos("/perfil/resumo").size(), 1u);
    const auto resumoPedido = pedidos("/perfil/resumo")[0];
    // A single item proves that the "&" inside the id did not start a second one.
    EXPECT_EQ(resumoPedido.consulta.queryItems(QUrl::FullyDecoded).size(), 1);
    EXPECT_EQ(resumoPedido.consulta.queryItemValue("id", QUrl::FullyDecoded), id);
    t->escolherAba(1);
    carregada(t->corpoAba());
    ASSERT_EQ(pedidos("/perfil/historico").size(), 1u);
    const auto h = pedidos("/perfil/historico")[0];
    const auto itens = h.consulta.queryItems(QUrl::FullyDecoded);
    // The first page sends the filter, the limit and the id in this order, and no cursor.
    ASSERT_EQ(itens.size(), 3);
    EXPECT_EQ(itens[0], qMakePair(QString("filtro"), QString("todos")));
    EXPECT_EQ(itens[1], qMakePair(QString("limite"), QString("20")));
    EXPECT_EQ(itens[2], qMakePair(QString("id"), id));
  }
  EXPECT_EQ(perfil::_rotaResumo(std::nullopt), QString("/perfil/resumo"));
  EXPECT_EQ(perfil::_rotaResumo(QString("a b&c")), QString("/perfil/resumo?id=a%20b%26c"));
  // An empty id asks for nothing.
  EXPECT_EQ(perfil::_rotaResumo(QString()), std::nullopt);
}

TEST_F(Perfil, CabecalhoProprioLeXpCodigoEConvidado) {
  struct Caso {
    Json xp;
    bool convidado;
    bool codigo;
    const char* texto;
    double barra;
  };
  // A total of 0 shows as sent but leaves the bar at 0 instead of dividing by it. Without a pair
  // the text is "0/1 XP". The guest has a friend code in the state, yet its card must not appear.
  for (const Caso& c : {Caso{Json::array({120, 0}), false, true, "120/0 XP", 0}, Caso{Json(), false, false, "0/1 XP", 0},
                        Caso{Json::array({30, 120}), true, true, "30/120 XP", 0.25}}) {
    SCOPED_TRACE(c.texto);
    Json e = estadoBase();
    if (c.xp.is_null()) e["perfil"].erase("xp");
    else e["perfil"]["xp"] = c.xp;
    if (!c.codigo) e["perfil"].erase("codigo_amigo");
    e["perfil"]["convidado"] = c.convidado;
    // The state is replaced before the screen opens, so the header is built from it at once.
    amb.logar(e);
    TelaPerfil* t = abrir();
    EXPECT_EQ(texto(t->cabecalho(), "perfil-xp"), QString::fromLatin1(c.texto));
    EXPECT_DOUBLE_EQ(t->cabecalho()->findChild<BarraProgresso*>("perfil-xp-barra")->valor(), c.barra);
    EXPECT_EQ(texto(t->cabecalho(), "perfil-nivel"), "Level 17");
    EXPECT_EQ(texto(t->cabecalho(), "perfil-nome"), "Lia");
    auto* cartao = t->cabecalho()->findChild<amigos::CartaoCodigo*>("perfil-codigo");
    EXPECT_EQ(cartao != nullptr, c.codigo && !c.convidado);
    if (cartao) {
      EXPECT_EQ(cartao->nomeAcessivel(), "Friend code: AB12CD. Copy");
      // Cleared first, so that a code left by an earlier copy cannot make the check pass.
      QGuiApplication::clipboard()->clear();
      apoio::tocar(cartao);
      EXPECT_EQ(QGuiApplication::clipboard()->text(), "AB12CD");
      ASSERT_NE(componentes::toastAtual(), nullptr);
      EXPECT_EQ(componentes::toastAtual()->accessibleName(), "Copied!");
    }
    if (c.convidado) apoio::salvarTela(nav, "perfil", "convidado", "en");
  }
}

// The header column is 23 % of the screen within 176..224: at both ends the column's content,
// the account card among it, is laid out within the column and the card's controls inside the
// card, for a linked account and for a guest, in every language.
TEST_F(Perfil, CabecalhoCabeNaColunaNosDoisExtremos) {
  amb.servidor.responder("GET", "/conta", Resposta::json(200, {{"logins", {"google"}}, {"temSenha", true}, {"emailMascarado", "l***@exemplo.com"}}));
  for (const char* lingua : {"pt", "en", "ja"}) {
    // The two widths lie on either side of the range: 23 % of 700 is 161, raised to 176, and 23 %
    // of 1280 is 294.4, cut to 224.
    for (const int largura : {700, 1280}) {
      for (const bool convidado : {false, true}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(lingua).arg(largura).arg(convidado).toStdString());
        jogo.lingua = QString::fromLatin1(lingua);
        nav.setLocale(I18nCentral::localeDe(lingua));
        nav.resize(largura, 720);
        Json e = estadoBase();
        e["perfil"]["convidado"] = convidado;
        // Language and size are set before the login and the opening, so the screen is laid out
        // once with the final values.
        amb.logar(e);
        TelaPerfil* t = abrir();
        auto* conta = t->findChild<ContaPerfil*>();
        ASSERT_NE(conta, nullptr);
        // The account card fills itself from a request. Measured before that answer is applied, it
        // would not yet hold its final controls.
        ASSERT_TRUE(esperarAte([&] { return conta->cargasAplicadas() > 0; }));
        girar(5ms);
        auto* painel = t->findChild<QWidget*>("perfil-painel-cabecalho");
        EXPECT_EQ(painel->width(), largura == 700 ? 176 : 224);
        QWidget* coluna = t->cabecalho()->parentWidget();  // the scroll area's viewport
        // The header gets the width of the viewport only when the layout has run, so the positions
        // below are read after that.
        ASSERT_TRUE(esperarAte([&] { return t->cabecalho()->width() == coluna->width(); }));
        CartaoConta* cartao = conta->cartao();
        const QRect noCartao = cartao->rect();
        // The card is nested, so its corner is mapped into the coordinates of the column before
        // the edges are compared.
        const QRect naColuna(cartao->mapTo(coluna, QPoint(0, 0)), cartao->size());
        EXPECT_GE(naColuna.left(), 0);
        // QRect::right() is the last column inside the rectangle, hence the width minus 1.
        EXPECT_LE(naColuna.right(), coluna->width() - 1);
        for (auto* controle : cartao->findChildren<ControleVorane*>()) {
          // The same mapping one level down: each control, however deeply nested, is placed in the
          // coordinates of the card. The object name in the message tells which one sticks out.
          const QRect r(controle->mapTo(cartao, QPoint(0, 0)), controle->size());
          EXPECT_TRUE(noCartao.contains(r)) << controle->objectName().toStdString();
        }
        if (largura == 700) apoio::salvarTela(nav, "perfil", convidado ? "estreito_convidado" : "estreito_conta", lingua);
      }
    }
  }
}

TEST_F(Perfil, CabecalhoSegueOEstadoSemReabrir) {
  TelaPerfil* t = abrir();
  // A QPointer becomes null when the widget is deleted. A plain pointer could match a new card
  // that happens to get the same address.
  QPointer<QWidget> conta = t->findChild<QWidget*>("perfil-conta");
  Json e = estadoBase();
  e["perfil"]["nome"] = "Lia Nova";
  e["conduta"] = {{"faixa", "ruim"}, {"nota", 40}};
  amb.logar(e);
  // The test sends the change signal itself after replacing the state; the open header is expected
  // to follow it.
  emit jogo.mudou();
  // The header may update in a later turn of the event loop, so the new name is awaited before the
  // badge is looked up.
  ASSERT_TRUE(esperarAte([&] { return texto(t->cabecalho(), "perfil-nome") == "Lia Nova"; }));
  auto* selo = t->cabecalho()->findChild<perfil::SeloConduta*>();
  ASSERT_NE(selo, nullptr);
  EXPECT_EQ(selo->faixa()->faixa, "ruim");
  EXPECT_EQ(selo->faixa()->accessibleName(), "Conduct: Poor (40/100)");
  // The same player keeps the same account card.
  EXPECT_EQ(conta.data(), t->findChild<QWidget*>("perfil-conta"));
}

TEST_F(Perfil, VisaoGeralDoResumo) {
  TelaPerfil* t = abrir(QString("j9"));
  QWidget* v = t->corpoAba();
  // "x" is a loss, true a win, in the server's order.
  std::vector<QString> chips;
  // The children also include objects that are not widgets, such as a layout, which the cast
  // filters out.
  for (auto* c : v->findChild<QWidget*>("perfil-chips")->children())
    if (auto* w = qobject_cast<QWidget*>(c)) chips.push_back(w->objectName());
  EXPECT_EQ(chips, (std::vector<QString>{"perfil-chip-derrota", "perfil-chip-vitoria", "perfil-chip-derrota"}));
  QStringList numeros;
  for (auto* n : v->findChildren<perfil::Numero*>()) numeros << n->accessibleName();
  EXPECT_EQ(numeros, (QStringList{"Win rate: 54.5%", "KDA: 3.25", "MVPs: 7"}));
  // The first three objects of the list; an unknown hero shows its id.
  QStringList nomes;
  for (auto* n : v->findChildren<TextoVorane*>("perfil-mais-jogado-nome")) nomes << n->texto();
  // The number 7 stands between the second and the third hero and must not use up one of the three
  // places.
  ASSERT_EQ(nomes.size(), 3);
  EXPECT_EQ(nomes[1], "novato");
  // No matches gives 0% instead of a division by zero, and the KDA sent as the text "1.0" is shown
  // as it came. The next check is the plain case: 6 of 10 is 60%.
  EXPECT_TRUE(textos(v).contains("0 · 0% · 1.0"));
  EXPECT_TRUE(textos(v).contains("10 · 60% · 2.5"));
  EXPECT_EQ(texto(v, "perfil-honra-craque"), "4");
  // The summary has no count for this honor, which shows as 0 instead of being left out.
  EXPECT_EQ(texto(v, "perfil-honra-parceiro"), "0");
  EXPECT_EQ(texto(v, "perfil-honra-gentil"), "2");
  QStringList ligas;
  for (auto* n : v->findChildren<TextoVorane*>("perfil-liga-nome")) ligas << n->texto();
  // Two league entries are always listed. The summary has data for the first alone, so the second
  // says that there is no rank.
  ASSERT_EQ(ligas.size(), 2);
  EXPECT_EQ(ligas[1], "No ranked yet");
  // The public header: name as plain text, level, league row, band without score.
  EXPECT_EQ(texto(t->cabecalho(), "perfil-nome"), "Rui <b>");
  EXPECT_EQ(texto(t->cabecalho(), "perfil-nivel"), "Level 33");
  EXPECT_NE(t->cabecalho()->findChild<QWidget*>("perfil-liga-linha"), nullptr);
  auto* faixa = t->cabecalho()->findChild<perfil::FaixaConduta*>();
  ASSERT_NE(faixa, nullptr);
  EXPECT_EQ(faixa->accessibleName(), "Conduct: Warning");
  QImage img = apoio::salvarTela(nav, "perfil", "publico", "en");
  EXPECT_NE(img.pixelColor(640, 360), QColor(Qt::black));

  // Without "liga" the header has no league row and the card says so.
  Json r = resumo();
  r.erase("liga");
  r["estatisticas"].erase("recentes");
  amb.servidor.responder("GET", "/perfil/resumo", Resposta::json(200, r));
  // The summary is loaded when the screen opens, so a changed reply needs a new screen to show.
  t = abrir(QString("j9"));
  EXPECT_EQ(t->cabecalho()->findChild<QWidget*>("perfil-liga-linha"), nullptr);
  // Without the list of recent matches the row itself remains and is empty.
  EXPECT_EQ(t->corpoAba()->findChild<QWidget*>("perfil-chips")->findChildren<QWidget*>().size(), 0);
  EXPECT_EQ(t->corpoAba()->findChildren<TextoVorane*>("perfil-liga-nome")[0]->texto(), "No ranked yet");

  // The last ten matches: a list of thousands shows its first ten chips.
  r["estatisticas"]["recentes"] = Json::array();
  for (int i = 0; i < 5000; ++i) r["estatisticas"]["recentes"].push_back(i % 2 == 0);
  amb.servidor.responder("GET", "/perfil/resumo", Resposta::json(200, r));
  t = abrir(QString("j9"));
  // Counts direct children only, as a chip could have widgets of its own inside.
  EXPECT_EQ(t->corpoAba()->findChild<QWidget*>("perfil-chips")->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 10);
}

TEST_F(Perfil, PublicoCarregaOResumoUmaVezEOProprioACadaAba) {
  TelaPerfil* t = abrir(QString("j9"));
  // No waiting is needed between these tabs: they all draw from the summary that abrir() has
  // already awaited.
  for (int aba : {2, 3, 0}) t->escolherAba(aba);
  EXPECT_EQ(pedidos("/perfil/resumo").size(), 1u);
  // Drops the public request so that the count below covers the own form alone.
  amb.servidor.limparRegistro();
  t = abrir();
  carregada(t->corpoAba());
  for (int aba : {2, 3, 0}) {
    t->escolherAba(aba);
    // Each tab finishes its load before the next is chosen, so that every choice adds one complete
    // request: one on opening and three more make four.
    carregada(t->corpoAba());
  }
  EXPECT_EQ(pedidos("/perfil/resumo").size(), 4u);
  // The own summary is asked for without an id.
  EXPECT_TRUE(pedidos("/perfil/resumo")[0].consulta.isEmpty());
}

TEST_F(Perfil, EstatisticasMaisJogadosEConquistas) {
  // An empty document: thirteen tiles of 0, the win rate as 0%.
  const auto tiles = perfil::Estatisticas::tiles(Json::object(), "en");
  ASSERT_EQ(tiles.size(), 13u);
  // The tiles have fixed places, which the checks here and further down rely on: 2 is the win
  // rate, 4 the KDA, 5 the kills and 12 the honor total.
  for (std::size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(tiles[i].valor, i == 2 ? QString("0%") : QString("0")) << i;
  const auto cheio = perfil::Estatisticas::tiles({{"estatisticas", {{"abates", 12345.6}, {"kda", 2.75}}}, {"honras", {{"total", 9}}}}, "en");
  // Counts are rounded and grouped in the manner of the language: 12345.6 becomes "12,346" in
  // English. The KDA keeps its decimals.
  EXPECT_EQ(cheio[5].valor, "12,346");
  EXPECT_EQ(cheio[4].valor, "2.75");
  EXPECT_EQ(cheio[12].valor, "9");

  TelaPerfil* t = abrir();
  t->escolherAba(3);
  carregada(t->corpoAba());
  // Only direct children are counted, so panels inside a tile do not add to the thirteen.
  EXPECT_EQ(t->corpoAba()->findChild<QWidget*>("perfil-grade-estatisticas")->findChildren<PainelVorane*>(QString(), Qt::FindDirectChildrenOnly).size(), 13u);
  apoio::salvarTela(nav, "perfil", "estatisticas", "en");

  t->escolherAba(2);
  carregada(t->corpoAba());
  QStringList partidas;
  for (auto* p : t->corpoAba()->findChildren<TextoVorane*>("perfil-tile-partidas")) partidas << p->texto();
  // The summary lists six entries, and the one that is no object is dropped. Unlike the overview,
  // this tab does not stop at three.
  ASSERT_EQ(partidas.size(), 5);
  EXPECT_EQ(partidas[1], "Matches 0 · 0%");
  QStringList nomes;
  for (auto* p : t->corpoAba()->findChildren<TextoVorane*>("perfil-tile-nome")) nomes << p->texto();
  EXPECT_EQ(nomes[1], "novato");
  // Compared with its own upper case, so the check does not depend on the display name of the
  // hero. The unknown hero above keeps its id as sent, in lower case.
  EXPECT_EQ(nomes[0], nomes[0].toUpper());
  apoio::salvarTela(nav, "perfil", "mais_jogados", "en");

  t->escolherAba(4);
  carregada(t->corpoAba());
  // Parses the same document that the tab has loaded, so the checks on the list and on the widgets
  // speak of the same data.
  const auto lista = perfil::Conquistas::ler(t->corpoAba()->findChild<CarregaApi*>()->dados().value());
  ASSERT_EQ(lista.size(), 3u);
  EXPECT_TRUE(lista[0].completa());
  // 7 of 5 would be 1.4; the fraction stops at 1 while the text below still says "7/5".
  EXPECT_DOUBLE_EQ(lista[0].fracao(), 1.0);
  EXPECT_FALSE(lista[1].completa());
  // A goal that was not sent counts as 1, so 0 done is open and 1 done is complete.
  EXPECT_DOUBLE_EQ(lista[1].meta, 1);
  EXPECT_DOUBLE_EQ(lista[1].fracao(), 0.0);
  EXPECT_TRUE(lista[2].completa());
  EXPECT_EQ(t->corpoAba()->findChildren<QWidget*>("conquista-completa").size(), 2);
  QStringList contas;
  for (auto* c : t->corpoAba()->findChildren<TextoVorane*>("conquista-conta")) contas << c->texto();
  EXPECT_EQ(contas, (QStringList{"7/5", "0/1", "1/1"}));
  apoio::salvarTela(nav, "perfil", "conquistas", "en");

  // An empty list: the empty state.
  amb.servidor.responder("GET", "/conquistas", Resposta::json(200, {{"lista", "nada"}}));
  // The tab is already selected; choosing it again loads it anew, which brings the changed reply
  // to the screen. The value of "lista" is a text here, and it is treated as an empty list.
  t->escolherAba(4);
  carregada(t->corpoAba());
  auto* vazio = t->corpoAba()->findChild<EstadoVazio*>();
  ASSERT_NE(vazio, nullptr);
  EXPECT_EQ(vazio->texto(), "No achievements yet.");
}

// ---- Match history ----

TEST_F(Perfil, HistoricoPaginaDeVinteComCursorCodificado) {
  // This reply serves one request. It announces more pages, which is what makes the link appear.
  amb.servidor.responderUmaVez("GET", "/perfil/historico", Resposta::json(200, paginaPerfilTela(0, 20, true)));
  TelaPerfil* t = abrir();
  t->escolherAba(1);
  auto* h = static_cast<perfil::Historico*>(t->corpoAba());
  carregada(h);
  ASSERT_EQ(h->linhas().size(), 20u);
  ASSERT_NE(h->carregarMais(), nullptr);
  EXPECT_TRUE(h->carregarMais()->isVisibleTo(h));
  apoio::salvarTela(nav, "perfil", "historico", "en");

  // The second page is held back under the name "mais" until it is released, so the state between
  // the tap and the answer can be examined.
  amb.servidor.responder("GET", "/perfil/historico", Resposta::json(200, paginaPerfilTela(20, 5, false)).segura("mais"));
  apoio::tocar(h->carregarMais());
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "mais"));
  // With rows on screen the rows stay and the link waits.
  EXPECT_EQ(h->linhas().size(), 20u);
  // An inactive link keeps a second tap from asking for the same page again.
  EXPECT_FALSE(h->carregarMais()->ativo());
  const auto segundo = pedidos("/perfil/historico").back();
  EXPECT_EQ(segundo.consulta.queryItemValue("antes", QUrl::FullyDecoded), "2026-03-05T14:07:00+03:00");
  // The raw target is checked as well, because a bare "+" in a query can be read as a space, which
  // would spoil the offset in the cursor.
  EXPECT_TRUE(segundo.alvo.contains("antes=2026-03-05T14%3A07%3A00%2B03%3A00")) << segundo.alvo.toStdString();
  amb.servidor.liberar("mais");
  // The new rows are added after the old ones: 20 + 5 = 25, and index 20 is the first match of the
  // second page. This page says that there are no more, so the link goes away.
  ASSERT_TRUE(esperarAte([&] { return h->linhas().size() == 25u; }));
  EXPECT_FALSE(h->carregarMais()->isVisibleTo(h));
  EXPECT_EQ(h->linhas()[20]->partida["id"], "p20");
}

TEST_F(Perfil, HistoricoErroTentaDeNovoDaPrimeiraPagina) {
  amb.servidor.responderUmaVez("GET", "/perfil/historico", Resposta::json(200, paginaPerfilTela(0, 20, true)));
  TelaPerfil* t = abrir();
  t->escolherAba(1);
  auto* h = static_cast<perfil::Historico*>(t->corpoAba());
  carregada(h);
  // Fails the second page alone. The 20 rows already loaded give way to the error view.
  amb.servidor.responderUmaVez("GET", "/perfil/historico", Resposta::json(500, {{"codigo", "erro_interno"}}));
  apoio::tocar(h->carregarMais());
  ASSERT_TRUE(esperarAte([&] { return h->temErro(); }));
  auto* erro = qobject_cast<EstadoErro*>(h->vista());
  ASSERT_NE(erro, nullptr);
  apoio::salvarTela(nav, "perfil", "historico_erro", "en");
  // Registered before the button is tapped, because the tap sends the request.
  amb.servidor.responder("GET", "/perfil/historico", Resposta::json(200, paginaPerfilTela(100, 2, false)));
  apoio::tocar(erro->botao());
  ASSERT_TRUE(esperarAte([&] { return !h->temErro() && !h->carregando(); }));
  // The retry has no cursor: it starts the list over instead of going on after the 20 rows. The
  // two rows expected next are therefore the whole list and not an addition to it.
  EXPECT_FALSE(pedidos("/perfil/historico").back().consulta.hasQueryItem("antes"));
  ASSERT_EQ(h->linhas().size(), 2u);
  EXPECT_EQ(h->linhas()[0]->partida["id"], "p100");
}

TEST_F(Perfil, HistoricoFiltroTrocadoDuranteACargaFicaComARespostaNova) {
  // The answer to the first filter is held back, so that it can be let go after the answer to the
  // second one has been shown.
  amb.servidor.responder("GET", "/perfil/historico", Resposta::json(200, paginaPerfilTela(0, 4, false)).segura("velha"));
  TelaPerfil* t = abrir();
  t->escolherAba(1);
  auto* h = static_cast<perfil::Historico*>(t->corpoAba());
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "velha"));
  // While the first page is still on its way the list has no rows, but it must not claim to be
  // empty.
  EXPECT_NE(h->vista()->objectName(), "perfil-historico-vazio");
  amb.servidor.responder("GET", "/perfil/historico", Resposta::json(200, paginaPerfilTela(50, 2, false)));
  h->escolherFiltro("ia");
  ASSERT_TRUE(esperarAte([&] { return h->linhas().size() == 2u; }));
  // The old answer with four rows arrives last. It belongs to a filter no longer chosen and must
  // be dropped; otherwise p0 to p3 would appear under "ia".
  amb.servidor.liberar("velha");
  // Gives the late answer time to arrive. There is no event to wait for, since the expected
  // outcome is that nothing changes.
  girar(50ms);
  ASSERT_EQ(h->linhas().size(), 2u);
  EXPECT_EQ(h->linhas()[0]->partida["id"], "p50");
  EXPECT_EQ(pedidos("/perfil/historico").back().consulta.queryItemValue("filtro"), "ia");

  // "partidas" not a list and no "mais": the empty state.
  amb.servidor.responder("GET", "/perfil/historico", Resposta::json(200, {{"partidas", "x"}}));
  h->escolherFiltro("ranqueada");
  ASSERT_TRUE(esperarAte([&] { return h->vista() && h->vista()->objectName() == "perfil-historico-vazio"; }));
  EXPECT_TRUE(h->linhas().empty());
}

// Counts and rates a server could lie with: a negative count, a rate past 100, 2^53, a list.
// Each is absent and shows 0 (or "?" for a history row's KDA), never as sent.
TEST_F(Perfil, NumerosMentidosDoResumoEDoHistorico) {
  // 2^53 is where a double stops telling neighbouring whole numbers apart: 2^53 + 1 is stored as
  // 2^53.
  const double dois53 = 9007199254740992.0;
  struct Caso {
    Json valor;
    QString contagem, taxa;
  };
  // One value is put into counts and rate alike, as their limits differ: 101 is a valid count but
  // no percentage. A number sent as text is still read, so "7" gives 7 and 7%.
  for (const Caso& c : std::vector<Caso>{{Json(-1), "0", "0%"},
                                         {Json(dois53), "0", "0%"},
                                         {Json(101), "101", "0%"},
                                         {Json(54.5), "54.5", "54.5%"},
                                         {Json::array({1}), "0", "0%"},
                                         {Json("7"), "7", "7%"}}) {
    SCOPED_TRACE(c.valor.dump());
    const Json doc = {{"estatisticas", {{"partidas", c.valor}, {"taxa_vitoria", c.valor}, {"mvps", c.valor}, {"abates", c.valor}}},
                      {"honras", {{"total", c.valor}}}};
    const auto tiles = perfil::Estatisticas::tiles(doc, "en");
    EXPECT_EQ(tiles[0].valor, c.contagem);
    EXPECT_EQ(tiles[2].valor, c.taxa);
    EXPECT_EQ(tiles[3].valor, c.contagem);
    EXPECT_EQ(tiles[12].valor, c.contagem);
    EXPECT_FALSE(tiles[5].valor.startsWith("-"));
  }
  // More wins than matches, or a negative number of wins, gives 0 and not a rate outside 0..100.
  EXPECT_EQ(perfil::taxaVitoria(-1, 10), 0);
  EXPECT_EQ(perfil::taxaVitoria(11, 10), 0);
  EXPECT_EQ(perfil::taxaVitoria(5, 10), 50);

  // Kills and deaths are out of range and become "?", while the valid 2 assists stay. Gold and
  // honors fall back to 0, and a duration of a thousand million seconds to "0:00".
  const Json p = {{"k", -1}, {"d", dois53}, {"a", 2}, {"ouro", -99999}, {"duracao_s", 1e9}, {"honras", -1}};
  perfil::LinhaHistorico l(jogo, p, "en");
  EXPECT_EQ(l.kda(), "?/?/2");
  EXPECT_EQ(l.ouro(), "0");
  EXPECT_EQ(l.duracao(), "0:00");
  EXPECT_EQ(l.honras(), 0);
  perfil::LinhaHistorico h(jogo, {{"honras", dois53}}, "en");
  EXPECT_EQ(h.honras(), 0);
}

TEST_F(Perfil, LinhaDoHistorico) {
  // The result is a text and not the boolean true, so it counts as a defeat. The gold is absent,
  // the id is a number, and there are seven items for six slots.
  const Json p = {{"id", 77}, {"vitoria", "sim"}, {"mvp", true}, {"heroi", "heroi_x"}, {"k", 3}, {"d", 4}, {"a", 9},
                  {"itens", {"lixo", "passos_eter", 5, "y", "z", "w", "grevas_runicas"}}, {"em", "2026-03-05T14:07:00"}, {"duracao_s", 754}, {"honras", 0}};
  perfil::LinhaHistorico l(jogo, p, "en");
  l.resize(700, 70);
  EXPECT_FALSE(l.vitoria());
  EXPECT_EQ(l.resultado(), "DEFEAT MVP");
  EXPECT_EQ(l.kda(), "3/4/9");
  EXPECT_EQ(l.ouro(), "0");
  EXPECT_EQ(l.data(), "05/03/26 14:07");
  // 754 seconds are 12 minutes (720) and 34 seconds.
  EXPECT_EQ(l.duracao(), "12:34");
  EXPECT_EQ(l.honras(), 0);
  // Unknown ids and anything after the sixth leave the slots empty.
  EXPECT_EQ(l.slotsItens(), (std::vector<QString>{"", "passos_eter", "", "", "", ""}));
  EXPECT_EQ(l.nomeAcessivel(), "Defeat, MVP, heroi_x, 3/4/9, 05/03/26 14:07");
}

// A hero without portrait art: the fallback covers the portrait's box, and its letter lies left
// of the result and mode text (which begins at 0.44 of the hero block), at both ends of the
// block's width.
TEST_F(Perfil, LinhaDoHistoricoSemRetratoMostraALetraForaDoTexto) {
  const Json p = {{"id", 1}, {"vitoria", true}, {"heroi", "heroi_x"}, {"modo", "classica"}, {"k", 1}, {"d", 2}, {"a", 3}};
  // These widths reach both limits of the hero block: 0.34 of 300 is 102, raised to 120, and 0.34
  // of 700 is 238, cut to 210.
  for (const int largura : {300, 700}) {
    SCOPED_TRACE(largura);
    perfil::LinhaHistorico l(jogo, p, "en");
    l.resize(largura, perfil::LinhaHistorico::altura);
    l.show();
    const double bloco = std::clamp(largura * 0.34, 120.0, 210.0);
    auto* retrato = l.findChild<ImagemArte*>();
    ASSERT_NE(retrato, nullptr);
    // The fallback appears once the portrait turns out to have no art, which may take some turns
    // of the event loop.
    ASSERT_TRUE(esperarAte([&] { return retrato->mostraReserva(); }));
    EXPECT_EQ(retrato->reserva()->geometry(), retrato->rect());
    // The portrait is one pixel narrower than the block: 119 of 120 and 209 of 210.
    EXPECT_EQ(retrato->geometry().width(), static_cast<int>(bloco) - 1);
    auto* reserva = retrato->reserva()->findChild<ReservaHeroi*>();
    ASSERT_NE(reserva, nullptr);
    // The centre of the letter in the coordinates of the row. Half the letter size to either side
    // must stay between 0 and the start of the text, which is at 52.8 for the narrow block and
    // 92.4 for the wide one.
    const double centro = reserva->mapTo(&l, QPoint(0, 0)).x() + reserva->width() / 2.0;
    EXPECT_LE(centro + reserva->tamanhoLetra() / 2, 0.44 * bloco);
    EXPECT_GE(centro - reserva->tamanhoLetra() / 2, 0);
  }
}

}  // namespace

namespace {

// Opens the own profile anew for each language, so that its texts are built in it, and takes a
// picture of each of the five tabs, followed by one of the public form. The names must keep the
// order of the tabs, as the tab index selects them.
TEST_F(Perfil, ImagensDeCadaAbaNasTresLinguas) {
  const char* nomes[] = {"visao", "historico", "mais_jogados", "estatisticas", "conquistas"};
  for (const char* lingua : {"pt", "en", "ja"}) {
    SCOPED_TRACE(lingua);
    jogo.lingua = QString::fromLatin1(lingua);
    nav.setLocale(I18nCentral::localeDe(lingua));
    TelaPerfil* t = abrir();
    const QString titulo = t->findChild<TelaVorane*>()->tituloMostrado();
    // Both sides are put in upper case, so the check is on the word and not on how the title bar
    // writes it.
    EXPECT_EQ(titulo.toUpper(), Textos(jogo.lingua).t("perfil").toUpper());
    for (int aba = 0; aba < 5; ++aba) {
      t->escolherAba(aba);
      carregada(t->corpoAba());
      QImage img = apoio::salvarTela(nav, "perfil", QStringLiteral("proprio_") + nomes[aba], lingua);
      // The header panel is painted over the background.
      EXPECT_NE(img.pixelColor(100, 300), img.pixelColor(5, 715));
    }
    t = abrir(QString("j9"));
    apoio::salvarTela(nav, "perfil", "publico", lingua);
  }
}

}  // namespace
