// The desktop shell: the compact layout, pages in the page area with Escape back home, the
// currency chips, the more menu for guests and staff, the replay-tutorial action, the command
// button's looks and the pictures of the lobby in three languages.
#include "lobby_ambiente.hpp"
#include "src/telas/colecao/guia/holofote_guia.hpp"
#include "src/widgets/cenario_menu.hpp"

#include "src/l10n/textos.hpp"
#include "src/telas/admin/tela_admin.hpp"
#include "src/telas/colecao/colecao.hpp"
#include "src/telas/lobby/selecionar_modo.hpp"
#include "src/telas/lobby/treino_lobby.hpp"
#include "src/telas/loja/loja.hpp"
#include "src/telas/social/perfil/perfil.hpp"
#include "src/telas/social/ranking/tela_ranking.hpp"
#include "src/telas/social/temporada.hpp"

#include <QKeyEvent>

namespace {

using namespace lobby_teste;

// Animations are switched off for these tests; the base destructor restores the default.
// `paginas()` is the navigator inside the lobby's page area, separate from the main stack `nav`,
// and it reaches through the lobby, so it is valid only after `abrir()`.
class LobbyDesktopTeste : public Ambiente {
protected:
  LobbyDesktopTeste() { animacoes::definirDesligadas(true); }
  Navegador& paginas() { return *desktop().paginas(); }
};

TEST_F(LobbyDesktopTeste, LarguraCompactaAbaixoDe900) {
  abrir();
  // The two widths sit on either side of the threshold: 899 is compact and 900 is not.
  for (const int largura : {899, 900}) {
    nav.resize(largura, 720);
    // Lets the event loop deliver the resize and lay the shell out before sizes are read.
    girar(5ms);
    const bool compacto = largura < 900;
    EXPECT_EQ(desktop().compacto(), compacto);
    EXPECT_EQ(desktop().marca()->isVisible(), !compacto) << largura;
    EXPECT_EQ(desktop().superficieJogar()->width(), compacto ? 116 : 162);
    for (PaginaPc p : {PaginaPc::inicio, PaginaPc::perfil, PaginaPc::colecao, PaginaPc::loja, PaginaPc::temporada}) {
      ComandoHome* b = desktop().botaoPagina(p);
      EXPECT_EQ(b->mostraRotulo(), !compacto);
      // Compact buttons have lost their label, so they must show an icon. At full width the
      // condition holds whatever the icon does.
      EXPECT_TRUE(b->mostraIcone() || !compacto);
    }
    // The social column takes 22% of the width, cut to whole pixels: 0.22 × 899 = 197.78 gives
    // 197. Both widths land inside the 184 to 300 range, so neither bound is reached here.
    EXPECT_EQ(desktop().social()->width(), std::clamp(static_cast<int>(0.22 * largura), 184, 300));
    if (compacto) apoio::salvarTela(nav, "lobby", "compacto_899", "en");
  }
}

TEST_F(LobbyDesktopTeste, PaginaNaAreaEEscVoltaAoInicio) {
  abrir();
  apoio::tocar(desktop().botaoPagina(PaginaPc::perfil));
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaPerfil>(paginas()) != nullptr; }));
  EXPECT_EQ(nav.rotas().size(), 1u);  // inside the page area, not over the lobby
  EXPECT_EQ(desktop().paginaAtual(), PaginaPc::perfil);
  EXPECT_TRUE(desktop().botaoPagina(PaginaPc::perfil)->params().selecionado);
  // The key is sent straight to the shell, so the result does not depend on which widget or window
  // has the focus.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&desktop(), &esc);
  // One route left means only the home page remains in the area.
  ASSERT_TRUE(esperarAte([&] { return paginas().rotas().size() == 1; }));
  EXPECT_EQ(desktop().paginaAtual(), PaginaPc::inicio);
  EXPECT_TRUE(desktop().botaoPagina(PaginaPc::inicio)->params().selecionado);
  // Selecting the page again reopens it from scratch; a page's own close reselects home too.
  apoio::tocar(desktop().botaoPagina(PaginaPc::colecao));
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaColecao>(paginas()) != nullptr; }));
  // Reopening may destroy the first page. A `QPointer` then turns null, whereas a raw pointer
  // could compare equal if the new page were placed at the same address.
  QPointer<TelaColecao> primeira = noTopo<TelaColecao>(paginas());
  apoio::tocar(desktop().botaoPagina(PaginaPc::colecao));
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaColecao>(paginas()) && noTopo<TelaColecao>(paginas()) != primeira; }));
  // Home plus one page: the reopened page takes the old one's place and does not stack on it.
  EXPECT_EQ(paginas().rotas().size(), 2u);
  // Closes through the page navigator and not a side button, so the shell has to notice the change
  // of route and move its selection back to home.
  paginas().fechar();
  ASSERT_TRUE(esperarAte([&] { return paginas().rotas().size() == 1; }));
  EXPECT_EQ(desktop().paginaAtual(), PaginaPc::inicio);
}

TEST_F(LobbyDesktopTeste, MoedasAbremALojaNaAbaCerta) {
  abrir();
  // Each currency leads to its own shop tab: Lumens to "herois" and Prismas to "prismas".
  apoio::tocar(desktop().lumens());
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaLoja>(paginas()) != nullptr; }));
  EXPECT_EQ(noTopo<TelaLoja>(paginas())->aba, "herois");
  EXPECT_EQ(desktop().paginaAtual(), PaginaPc::loja);
  apoio::tocar(desktop().prismas());
  // A shop is already open, so finding one proves nothing; the wait also needs the new tab. The
  // route count then shows that the second tap added no second shop.
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaLoja>(paginas()) && noTopo<TelaLoja>(paginas())->aba == "prismas"; }));
  EXPECT_EQ(paginas().rotas().size(), 2u);
}

TEST_F(LobbyDesktopTeste, MilharesPorLingua) {
  abrir();
  // The default player state holds 12345 prismas and 2500 lumens; English groups the thousands
  // with a comma, Portuguese with a point.
  EXPECT_EQ(desktop().prismas()->textoValor(), "12,345");
  EXPECT_EQ(desktop().prismas()->nomeAcessivel(), "12,345 Prismas");
  EXPECT_EQ(desktop().lumens()->nomeAcessivel(), "2,500 Lumens");
  // Writing the field changes nothing on screen by itself. The shell reads the language again when
  // `mudou` is emitted.
  jogo.lingua = QStringLiteral("pt");
  emit jogo.mudou();
  EXPECT_EQ(desktop().prismas()->textoValor(), "12.345");
  EXPECT_EQ(desktop().botaoPagina(PaginaPc::inicio)->params().rotulo, "Início");
  jogo.lingua = QStringLiteral("es");
  emit jogo.mudou();
  EXPECT_EQ(desktop().botaoPagina(PaginaPc::inicio)->params().rotulo, "Início");
  EXPECT_EQ(desktop().menuMais()->botao()->params().rotulo, "Mais");
  EXPECT_EQ(TextoHome::inicio("ja"), "ホーム");
  EXPECT_EQ(TextoHome::mais("en"), "More");
}

TEST_F(LobbyDesktopTeste, MenuMaisDeConvidadoEDeAdmin) {
  const Textos en(QStringLiteral("en"));
  abrir(estadoJogador("j1", true));
  std::vector<EntradaMais> entradas = desktop().menuMais()->entradas();
  // Guests and staff both get twelve entries, by different routes: a guest has the account link in
  // front and no administration, while staff lose the link and gain administration at the end.
  ASSERT_EQ(entradas.size(), 12u);
  EXPECT_EQ(entradas.front().rotulo, "Link account");
  EXPECT_EQ(entradas.back().rotulo, en.t("codigo_resgatar"));
  apoio::tocar(desktop().menuMais()->botao());
  ASSERT_TRUE(esperarAte([&] { return desktop().menuMais()->painel() != nullptr; }));
  EXPECT_TRUE(desktop().menuMais()->botao()->params().selecionado);
  EXPECT_EQ(desktop().menuMais()->painel()->findChildren<ControleVorane*>().size(), 12);
  // The picture waits for the transition, or it would catch the menu partly shown.
  ASSERT_TRUE(esperarAte([&] { return !nav.emTransicao(); }));
  apoio::salvarTela(nav, "lobby", "menu_convidado", "en");
  // Choosing closes the menu, plays the tap sound and opens the screen on the main stack.
  apoio::OuvidoSom som;
  // Index 1 is the ranking for a guest, because the account link holds index 0; for staff the
  // ranking comes first.
  desktop().menuMais()->escolher(1);
  EXPECT_EQ(som.toques(), 1);
  EXPECT_FALSE(desktop().menuMais()->aberto());
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaRanking>(nav) != nullptr; }));
  nav.fechar();
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));

  // `abrir()` overwrites the `lobby` pointer without deleting what it pointed to, so the guest's
  // lobby has to go first.
  delete lobby.data();
  Json admin = estadoJogador("j2");
  // This profile field is what makes `jogo.admin()` true after signing in.
  admin["perfil"]["papel_admin"] = "moderador";
  abrir(admin);
  ASSERT_TRUE(jogo.admin());
  entradas = desktop().menuMais()->entradas();
  EXPECT_EQ(entradas.size(), 12u);
  EXPECT_EQ(entradas.front().rotulo, en.t("ranking"));
  EXPECT_EQ(entradas.back().rotulo, en.t("administracao"));
  apoio::tocar(desktop().menuMais()->botao());
  ASSERT_TRUE(esperarAte([&] { return desktop().menuMais()->painel() != nullptr; }));
  ASSERT_TRUE(esperarAte([&] { return !nav.emTransicao(); }));  // the picture shows the menu fully in
  apoio::salvarTela(nav, "lobby", "menu_admin", "en");
  // The administration entry is addressed as the last one, so the index follows the size of the
  // list.
  desktop().menuMais()->escolher(static_cast<int>(entradas.size()) - 1);
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaAdmin>(nav) != nullptr; }));
}

TEST_F(LobbyDesktopTeste, ReverTutorialVoltaAoInicioEComecaOGuiaDoZero) {
  abrir();
  girar(20ms);
  apoio::tocar(desktop().botaoPagina(PaginaPc::perfil));
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaPerfil>(paginas()) != nullptr; }));
  avisos_falsos::chamadas().clear();
  // The request counter is compared by difference, so its value before this test does not matter.
  const int pedidos = guia::pedidoReverGuia().valor();
  const std::vector<EntradaMais> entradas = desktop().menuMais()->entradas();
  int rever = -1;
  // The entry is looked up by its label because its position shifts with the kind of player. If it
  // is missing, `rever` stays -1 and the assertion below stops the test before that index is used.
  for (int i = 0; i < static_cast<int>(entradas.size()); ++i)
    if (entradas[static_cast<size_t>(i)].rotulo == Textos("en").t("rever_tutorial")) rever = i;
  ASSERT_GE(rever, 0);
  desktop().menuMais()->escolher(rever);
  // The profile page has to close as well, since the tour is expected to begin from home.
  ASSERT_TRUE(esperarAte([&] { return paginas().rotas().size() == 1; }));
  EXPECT_EQ(desktop().paginaAtual(), PaginaPc::inicio);
  // The tour starts over from its first step.
  ASSERT_TRUE(esperarAte([&] { return nav.findChild<HolofoteGuia*>() != nullptr; }));
  EXPECT_EQ(nav.findChild<HolofoteGuia*>()->indice, 0);
  EXPECT_EQ(guia::pedidoReverGuia().valor(), pedidos + 1);
}

TEST_F(LobbyDesktopTeste, JogarNaFilaDesligadoEOCenarioAnimaEmQualquerPagina) {
  abrir();
  EXPECT_TRUE(desktop().jogar()->ativo());
  EXPECT_TRUE(desktop().cenario()->params().animar);
  EXPECT_TRUE(desktop().superficieJogar()->params().pulsar);
  apoio::tocar(desktop().botaoPagina(PaginaPc::temporada));
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaTemporada>(paginas()) != nullptr; }));
  // With the queue idle, the scenery is animated on the home page only and rests behind another
  // page.
  EXPECT_FALSE(desktop().cenario()->params().animar);
  // Searching reverses this: the scenery animates even with the season page open, while the play
  // button goes inactive and stops pulsing.
  fila().estado = EstadoFila::procurando;
  emit fila().mudou();
  EXPECT_FALSE(desktop().jogar()->ativo());
  EXPECT_FALSE(desktop().superficieJogar()->params().pulsar);
  EXPECT_TRUE(desktop().cenario()->params().animar);
  // The tap on the inactive button must have no effect. The loop runs for 20 ms so that a screen
  // opened by mistake would be counted.
  apoio::tocar(desktop().jogar());
  girar(20ms);
  EXPECT_EQ(nav.rotas().size(), 1u);
  fila().estado = EstadoFila::parada;
  emit fila().mudou();
  apoio::tocar(desktop().jogar());
  // Mode selection opens on the main stack, over the whole lobby, although a page is still open in
  // the page area.
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaSelecionarModo>(nav) != nullptr; }));
  EXPECT_FALSE(noTopo<TelaSelecionarModo>(nav)->soEscolher);
}

TEST_F(LobbyDesktopTeste, ComandoHomeEstilosSeloEAcessibilidade) {
  // An empty `fundo` or `borda` means that the button must report no fill or no border at all, not
  // a transparent colour.
  struct Caso {
    ParamsComandoHome p;
    QRgb frente;
    std::optional<QRgb> fundo;
    std::optional<QRgb> borda;
  };
  auto acao = [] {};
  // The second case has no action, which makes the button inactive: its fill turns to the muted
  // colour while the gold border stays. The last case is a plain button with neither fill nor
  // border.
  const std::vector<Caso> casos = {
      {{.rotulo = "Jogar", .aoTocar = acao, .destaque = true}, tema::cores::fundo, tema::cores::ouro, tema::cores::ouro},
      {{.rotulo = "Jogar", .destaque = true}, tema::cores::fundo, tema::cores::textoApagado, tema::cores::ouro},
      {{.rotulo = "Perfil", .aoTocar = acao, .selecionado = true}, tema::cores::acento, tema::cores::superficie, tema::cores::acento},
      {{.rotulo = "Loja", .aoTocar = acao}, tema::cores::textoClaro, std::nullopt, std::nullopt},
  };
  for (const Caso& c : casos) {
    ComandoHome b(c.p);
    EXPECT_EQ(b.corFrente().rgba(), c.frente) << c.p.rotulo.toStdString();
    EXPECT_EQ(b.corFundo().has_value(), c.fundo.has_value());
    if (c.fundo) { EXPECT_EQ(b.corFundo()->rgba(), *c.fundo); }
    EXPECT_EQ(b.corBorda().has_value(), c.borda.has_value());
    if (c.borda) { EXPECT_EQ(b.corBorda()->rgba(), *c.borda); }
    EXPECT_EQ(b.tamanhoIcone(), c.p.destaque ? 22 : 18);
    EXPECT_EQ(b.toolTip(), c.p.rotulo);
  }
  // In compact form the label is hidden, so the count of 3 is carried by the badge and by the
  // accessible name, "Correio (3)".
  ComandoHome compacto({.rotulo = "Correio", .icone = Gx::correio, .aoTocar = acao, .compacto = true, .contagem = 3});
  compacto.resize(44, 44);
  EXPECT_TRUE(compacto.mostraIcone());
  EXPECT_FALSE(compacto.mostraRotulo());
  ASSERT_NE(compacto.selo(), nullptr);
  EXPECT_EQ(compacto.nomeAcessivel(), "Correio (3)");
  QAccessible::State estado;
  compacto.estadoAcessivel(estado);
  EXPECT_FALSE(estado.selected);
  // `definir` replaces the whole parameter set. The count and the action are left out here, so
  // they fall back to their defaults: the badge goes and the button becomes inactive, yet it still
  // reports itself as selected.
  compacto.definir({.rotulo = "Correio", .icone = Gx::correio, .compacto = true, .selecionado = true});
  EXPECT_EQ(compacto.selo(), nullptr);
  EXPECT_EQ(compacto.nomeAcessivel(), "Correio");
  EXPECT_FALSE(compacto.ativo());
  compacto.estadoAcessivel(estado);
  EXPECT_TRUE(estado.selected);
  EXPECT_GE(compacto.sizeHint().height(), 44);
  // A tap plays the tap sound before the action.
  QStringList eventos;
  // The sound listener and the button's action write to the same list, which is what makes their
  // order checkable.
  apoio::OuvidoSom som(&eventos);
  ComandoHome toque({.rotulo = "X", .aoTocar = [&] { eventos << "acao"; }});
  toque.resize(toque.sizeHint());
  apoio::tocar(&toque);
  EXPECT_EQ(eventos, (QStringList{"som:sfx_clique.ogg", "acao"}));
  AtalhoTreinamento atalho([] {}, QStringLiteral("en"));
  EXPECT_EQ(atalho.params().rotulo, "Training");
  EXPECT_TRUE(atalho.params().selecionado);
  EXPECT_EQ(atalho.objectName(), "lobby-atalho-treinamento");
}

TEST_F(LobbyDesktopTeste, FotosDoLobbyEDoMenuEmTresLinguas) {
  // Undoes the fixture's setting so that the pictures are taken with the default animation
  // behaviour.
  animacoes::definirDesligadas(std::nullopt);
  for (const char* lingua : {"pt", "en", "ja"}) {
    // On the first pass the pointer is null and the delete does nothing; later it removes the
    // previous language's lobby before a new one is opened.
    delete lobby.data();
    jogo.lingua = QString::fromLatin1(lingua);
    abrir(estadoJogador("j1", true));
    girar(20ms);
    const QImage ocioso = apoio::salvarTela(nav, "lobby", "ocioso", lingua);
    // The top bar is drawn (not the blank page colour) and the play button is gold.
    const QPoint jogar = desktop().superficieJogar()->geometry().center();
    // `geometry()` is relative to the button's parent, so this point matches the picture only
    // while that parent starts at the top left of `nav`. Only the red channel is checked, as a
    // loose test for gold.
    const QColor c = ocioso.pixelColor(jogar.x() - 40, jogar.y());
    EXPECT_GT(c.red(), 150) << lingua;
    EXPECT_EQ(desktop().jogar()->params().rotulo, Textos(lingua).t("jogar"));
    apoio::tocar(desktop().menuMais()->botao());
    ASSERT_TRUE(esperarAte([&] { return desktop().menuMais()->painel() != nullptr; }));
    ASSERT_TRUE(esperarAte([&] { return !nav.emTransicao(); }));
    const QImage menu = apoio::salvarTela(nav, "lobby", "menu_mais", lingua);
    // The menu's panel is opaque: nothing of the sidebar shows between its rows.
    QWidget* painelMenu = desktop().menuMais()->painel();
    // Three pixels in from the panel's left edge at half its height, converted to `nav`
    // coordinates because the picture shows the whole navigator. The exact colour match relies on
    // the transition having ended.
    const QPoint margem = painelMenu->mapTo(&nav, QPoint(3, painelMenu->height() / 2));
    EXPECT_EQ(menu.pixelColor(margem), QColor::fromRgba(0xFF0B1724)) << lingua;
    // The menu is a route on the main stack, so closing the top route dismisses it. The wait keeps
    // the next pass from deleting the lobby while its menu is still open.
    nav.fechar();
    ASSERT_TRUE(esperarAte([&] { return !desktop().menuMais()->aberto(); }));
  }
}

}  // namespace
