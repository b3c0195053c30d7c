// The what's-new panel after an update (with a recording version source and a scripted news
// document), the image address rule, the card's caption and texts, the news screen's loading,
// empty and one-row states; with their pictures.
#include "src/telas/lobby/novidades_tela.hpp"

#include "src/config.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/servicos/novidades.hpp"
#include "src/servicos/preferencias.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/cofre_falso.hpp"
#include "apoio/kit.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QBuffer>

#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

const QString servidor = QStringLiteral("https://servidor.vorane.example");

// The number among the English items checks that a value that isn't text is still shown, and the
// absence of Japanese texts exercises the fallback. The version is part of the picture's address,
// so each entry asks for its own.
Json entrada(const char* versao, const char* data = "2026-11-30") {
  return {{"versao", versao},
          {"data", data},
          {"imagem", "https://servidor.vorane.example/img/" + std::string(versao) + ".png"},
          {"textos",
           {{"pt", {{"titulo", std::string("Versão ") + versao}, {"frase", "Novidades"}, {"itens", {"Um", "Dois"}}}},
            {"en", {{"titulo", std::string("Version ") + versao}, {"frase", "News"}, {"itens", {"One", 2, "Three"}}}}}}};
}

class NovidadesTela : public ::testing::Test {
protected:
  NovidadesTela() {
    // Without animations, panels and pages reach their final state at once, and the tests can
    // measure them after a short turn of the event loop.
    animacoes::definirDesligadas(true);
    Config::sobrescrever(Config::Chave::servidor, servidor);
    Novidades::_redefinir();
    Novidades::instalar(preferencias, relogio);
    Novidades::versaoInstalada = [this] { return instalada; };
    Novidades::mostrarAviso = &novidades_tela::mostrarAvisoNovidades;
    // Empty bytes are no document, so the packaged copy adds no entries and the tests see what
    // documento stored.
    Novidades::lerAsset = [](QString) -> QCoro::Task<QByteArray> { co_return QByteArray(); };
    novidades_tela::avisosPedidos.clear();
    // Stands in for the network: it records each address and answers with a small red PNG, or with
    // bytes that don't decode when the path contains "falha".
    ImagemNovidade::baixar = [this](QUrl url) -> QCoro::Task<QByteArray> {
      pedidas << url.toString();
      QImage img(32, 18, QImage::Format_RGB32);
      img.fill(QColor(200, 40, 40));
      QByteArray png;
      QBuffer buf(&png);
      buf.open(QIODevice::WriteOnly);
      if (url.path().contains(QLatin1String("falha"))) co_return QByteArray("nao e imagem");
      img.save(&buf, "PNG");
      co_return png;
    };
    // Set before the home page is pushed, so the page is shown in English from the start.
    usarLingua(QStringLiteral("en"));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
  }
  ~NovidadesTela() override {
    // Pages and panels above the home page are closed first, and the loop turns once more, while
    // the functions they may call are still installed. Clearing those functions earlier could
    // leave a page calling an empty one.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
    ImagemNovidade::baixar = {};
    Novidades::_redefinir();
    Novidades::lerAsset = {};
    Novidades::versaoInstalada = {};
    Novidades::mostrarAviso = {};
    Config::limparSobrescritas();
    animacoes::definirDesligadas(std::nullopt);
  }
  void usarLingua(const QString& l) {
    // Both widgets need it: Qt passes a locale down only to children that have none of their own,
    // and inicio gets its own on the first call, so a later change on nav alone would not reach
    // it.
    nav.setLocale(I18nCentral::localeDe(l));
    inicio->setLocale(I18nCentral::localeDe(l));
  }
  void documento(const std::vector<Json>& entradas) {
    Json doc = {{"versoes", Json::array()}};
    for (const Json& e : entradas) doc["versoes"].push_back(e);
    // Goes through the stored copy rather than a server. Entries already memoised hide a new
    // document, so a test that has loaded some must reset and reinstall the service.
    preferencias.gravar(QStringLiteral("vq_novidades"), QString::fromStdString(doc.dump()));
  }
  // Looks in the top route only, so it gives null before the panel opens and again once it has
  // closed.
  QWidget* painel() const { return nav.topo() ? nav.topo()->findChild<QWidget*>(QStringLiteral("painel-novidades")) : nullptr; }

  PreferenciasMemoria preferencias;
  apoio::RelogioAcelerado relogio{100};
  // Read through the closure set in the constructor, so a test can change the installed version
  // midway.
  QString instalada = QStringLiteral("1.4.0");
  QStringList pedidas;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

TEST(NovidadesRegras, EnderecoDaImagemELegenda) {
  struct Caso {
    const char* endereco;
    bool aceito;
  };
  // Accepted addresses are https on the server's own host, in upper or lower case. Plain http,
  // another host, user information before the host, a longer host that merely begins with the
  // server's name, a relative path, an empty string and another scheme are refused.
  for (const Caso& c : {Caso{"https://servidor.vorane.example/img/a.png", true}, Caso{"https://SERVIDOR.vorane.example/a.png", true},
                        Caso{"http://servidor.vorane.example/img/a.png", false}, Caso{"https://outro.example/a.png", false},
                        Caso{"https://user:pw@servidor.vorane.example/a.png", false}, Caso{"https://u@servidor.vorane.example/a.png", false},
                        Caso{"https://servidor.vorane.example.evil.example/a.png", false}, Caso{"/img/a.png", false},
                        Caso{"", false}, Caso{"javascript:alert(1)", false}}) {
    SCOPED_TRACE(c.endereco);
    EXPECT_EQ(novidades_tela::urlImagemPermitida(QString::fromLatin1(c.endereco), servidor).has_value(), c.aceito);
  }
  EXPECT_EQ(novidades_tela::legenda({{"versao", "1.4.0"}, {"data", "2026-12-01"}}), "1.4.0 · 2026-12-01");
  // An empty date drops the separator too. In the next case the list given as a date is ignored,
  // and the number 3 is still shown as text.
  EXPECT_EQ(novidades_tela::legenda({{"versao", "1.4.0"}, {"data", ""}}), "1.4.0");
  EXPECT_EQ(novidades_tela::legenda({{"versao", 3}, {"data", Json::array()}}), "3");
}

TEST_F(NovidadesTela, AvisoDepoisDaAtualizacaoEPrimeiraVezERegressao) {
  // 1.5.0 is newer than the installed 1.4.0 and must stay out of the panel. 1.2.0 is the version
  // marked as seen later on, so 1.4.0, 1.3.1 and 1.3.0 remain.
  documento({entrada("1.5.0"), entrada("1.4.0"), entrada("1.3.1"), entrada("1.3.0"), entrada("1.2.0")});
  // First start: nothing shown, the version stored.
  executar(Novidades::avisoSeVersaoNova(inicio));
  EXPECT_EQ(preferencias.texto(QStringLiteral("vq_novidade_vista")), "1.4.0");
  EXPECT_TRUE(novidades_tela::avisosPedidos.empty());

  preferencias.gravar(QStringLiteral("vq_novidade_vista"), QStringLiteral("1.2.0"));
  // The task stays pending until the panel is closed, so it is kept and the event loop is turned
  // by the waits below; running it to its end here would never reach the button.
  auto aviso = Novidades::avisoSeVersaoNova(inicio);
  ASSERT_TRUE(esperarAte([&] { return painel() != nullptr; }));
  const auto cartoes = painel()->findChildren<CartaoNovidade*>();
  ASSERT_EQ(cartoes.size(), 3);
  QStringList versoes;
  for (CartaoNovidade* c : cartoes) versoes << QString::fromStdString(c->entrada["versao"].get<std::string>());
  EXPECT_EQ(versoes, QStringList({"1.4.0", "1.3.1", "1.3.0"}));
  EXPECT_TRUE(cartoes[0]->noPainel);
  QWidget* placa = painel();  // the kit's panel around the content takes the panel's width
  while (placa && !qobject_cast<PainelVorane*>(placa)) placa = placa->parentWidget();
  ASSERT_NE(placa, nullptr);
  EXPECT_EQ(placa->width(), novidades_tela::larguraPainel);
  EXPECT_EQ(cartoes[0]->textos(), QStringList({"1.4.0 · 2026-11-30", "Version 1.4.0", "News", "One", "2", "Three"}));
  // The key art stands in until the download has decoded; waiting for it to go puts the real
  // picture in the saved screen.
  ASSERT_TRUE(esperarAte([&] { return !cartoes[0]->imagem()->mostraArteChave(); }));
  girar(20ms);
  apoio::salvarTela(nav, "novidades", "painel", "en");
  // The list grows with its pictures up to the window: the first card shows whole, the rest scrolls.
  const QWidget* visor = cartoes[0]->parentWidget()->parentWidget();
  // The card's parent is the content that scrolls and the next one up is the visible area. The
  // card must fit in that area and also fill more than half of it, which catches a panel that is
  // too short as well as one that is too tall.
  EXPECT_LE(cartoes[0]->height(), visor->height());
  EXPECT_GT(cartoes[0]->height(), visor->height() / 2);
  auto* oba = painel()->findChild<BotaoVorane*>(QStringLiteral("novidades-continuar"));
  ASSERT_NE(oba, nullptr);
  EXPECT_EQ(oba->params().rotulo, "Awesome!");
  // Pressing the button closes the panel, which lets the pending task finish on the next line.
  oba->tocar();
  executar(std::move(aviso));
  EXPECT_EQ(painel(), nullptr);

  // The same panel in the other languages, for the pictures.
  for (const char* lingua : {"pt", "ja"}) {
    usarLingua(QString::fromLatin1(lingua));
    // Opens the panel directly, without the version check, so neither the stored version nor the
    // installed one matters here.
    auto outro = novidades_tela::mostrarAvisoNovidades(inicio, {entrada("1.4.0"), entrada("1.3.1", "")});
    ASSERT_TRUE(esperarAte([&] { return painel() != nullptr; }));
    const auto seus = painel()->findChildren<CartaoNovidade*>();
    ASSERT_EQ(seus.size(), 2);
    ASSERT_TRUE(esperarAte([&] { return !seus[0]->imagem()->mostraArteChave(); }));
    girar(20ms);
    apoio::salvarTela(nav, "novidades", "painel", QString::fromLatin1(lingua));
    auto* botao = painel()->findChild<BotaoVorane*>(QStringLiteral("novidades-continuar"));
    ASSERT_NE(botao, nullptr);
    botao->tocar();
    executar(std::move(outro));
    EXPECT_EQ(painel(), nullptr);
    // The direct call was recorded too. Taking it off leaves the single notice of the update,
    // which the count after the downgrade relies on.
    novidades_tela::avisosPedidos.pop_back();
  }
  usarLingua(QStringLiteral("en"));

  // Going back from 1.4.0 to 1.3.0: nothing, 1.3.0 stored.
  instalada = QStringLiteral("1.3.0");
  // Recording the lower version matters: with 1.3.0 stored, a later return to 1.4.0 counts as an
  // update again.
  preferencias.gravar(QStringLiteral("vq_novidade_vista"), QStringLiteral("1.4.0"));
  executar(Novidades::avisoSeVersaoNova(inicio));
  EXPECT_EQ(novidades_tela::avisosPedidos.size(), 1u);
  EXPECT_EQ(preferencias.texto(QStringLiteral("vq_novidade_vista")), "1.3.0");
  // Four dotted parts and a non-number part compare on the first three.
  EXPECT_EQ(Novidades::_cmp("1.4.0.7", "1.4.0"), 0);
  EXPECT_EQ(Novidades::_cmp("1.4.x", "1.4.0"), 0);
}

TEST_F(NovidadesTela, ImagemForaDoServidorOuComFalhaMostraArteChave) {
  struct Caso {
    const char* imagem;
    bool pedida;
    bool arteChave;
  };
  // Only an allowed address is requested. The "falha" one is requested but doesn't decode, so it
  // keeps the key art; the other host, the plain http address and the one with a user name never
  // reach the download.
  for (const Caso& c : {Caso{"https://servidor.vorane.example/img/ok.png", true, false},
                        Caso{"https://servidor.vorane.example/img/falha.png", true, true},
                        Caso{"https://outro.example/img/ok.png", false, true}, Caso{"http://servidor.vorane.example/img/ok.png", false, true},
                        Caso{"https://eu@servidor.vorane.example/img/ok.png", false, true}}) {
    SCOPED_TRACE(c.imagem);
    pedidas.clear();
    Json e = entrada("1.0.0");
    e["imagem"] = c.imagem;
    CartaoNovidade cartao(e, QStringLiteral("ja"), false);
    cartao.resize(460, 600);
    // The download runs through the event loop, so the loop has to turn before the request and the
    // picture can be checked.
    girar(20ms);
    EXPECT_EQ(cartao.imagem()->pedida(), c.pedida);
    EXPECT_EQ(pedidas.size(), c.pedida ? 1 : 0);
    EXPECT_EQ(cartao.imagem()->mostraArteChave(), c.arteChave);
    // A language without texts of its own shows the Portuguese ones.
    EXPECT_EQ(cartao.textos()[1], "Versão 1.0.0");
  }
}

TEST_F(NovidadesTela, TelaCarregaVaziaEUmaLinha) {
  documento({});
  auto* vazia = new TelaNovidades;
  vazia->setLocale(I18nCentral::localeDe(QStringLiteral("en")));
  [[maybe_unused]] auto r1 = nav.empurrar(std::make_unique<RotaPagina>(vazia, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  // Loading also finishes when there are no entries, and only then does an empty list mean no news
  // rather than a load still under way.
  ASSERT_TRUE(esperarAte([&] { return vazia->carregado(); }));
  EXPECT_TRUE(vazia->cartoes().empty());
  auto* estado = vazia->findChild<EstadoVazio*>();
  ASSERT_NE(estado, nullptr);
  EXPECT_EQ(estado->texto(), "No news for now.");
  nav.fechar();
  girar(10ms);

  for (const char* lingua : {"pt", "en", "ja"}) {
    // The two entries are memoised after the first round, so each language starts from a reset
    // service to load its own document.
    Novidades::_redefinir();
    Novidades::instalar(preferencias, relogio);
    documento({entrada("1.4.0"), entrada("1.3.0", "")});
    usarLingua(QString::fromLatin1(lingua));
    auto* tela = new TelaNovidades;
    tela->setLocale(I18nCentral::localeDe(QString::fromLatin1(lingua)));
    [[maybe_unused]] auto r = nav.empurrar(std::make_unique<RotaPagina>(tela, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    ASSERT_TRUE(esperarAte([&] { return tela->carregado(); }));
    girar(30ms);
    const auto cartoes = tela->cartoes();
    ASSERT_EQ(cartoes.size(), 2u);
    EXPECT_EQ(cartoes[0]->width(), novidades_tela::larguraCartaoTela);
    // The same card serves the panel and the screen; this flag tells them apart, and here it must
    // be off.
    EXPECT_FALSE(cartoes[0]->noPainel);
    EXPECT_EQ(cartoes[1]->textos()[0], "1.3.0");  // empty date: the version alone
    apoio::salvarTela(nav, "novidades", "tela", QString::fromLatin1(lingua));
    nav.fechar();
    girar(10ms);
  }

  // A single entry sits at the left of the row.
  Novidades::_redefinir();
  Novidades::instalar(preferencias, relogio);
  documento({entrada("1.4.0")});
  auto* uma = new TelaNovidades;
  [[maybe_unused]] auto r2 = nav.empurrar(std::make_unique<RotaPagina>(uma, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  ASSERT_TRUE(esperarAte([&] { return uma->carregado(); }));
  girar(20ms);
  ASSERT_EQ(uma->cartoes().size(), 1u);
  // 12 is the margin before the first card: a lone card is neither centred nor stretched over the
  // row.
  EXPECT_EQ(uma->cartoes()[0]->x(), 12);
  nav.fechar();
  girar(10ms);

  // 500 entries: only the cards near the visible part of the row are made; scrolling to the end
  // makes the last one, in its place.
  Novidades::_redefinir();
  Novidades::instalar(preferencias, relogio);
  std::vector<Json> muitas;
  // Versions run from 1.500.0 down to 1.1.0. The temporary bytes behind constData last until the
  // end of the statement, and entrada has copied them by then.
  for (int i = 0; i < 500; ++i) muitas.push_back(entrada(QStringLiteral("1.%1.0").arg(500 - i).toLatin1().constData()));
  documento(muitas);
  auto* longa = new TelaNovidades;
  [[maybe_unused]] auto r3 = nav.empurrar(std::make_unique<RotaPagina>(longa, OpcoesPagina{.transicao = Transicao::nenhuma()}));
  ASSERT_TRUE(esperarAte([&] { return longa->carregado(); }));
  girar(20ms);
  ASSERT_NE(longa->fileira(), nullptr);
  // The row counts every entry, made or not. Most are newer than the installed 1.4.0, so the
  // screen, unlike the notice, doesn't filter by version.
  EXPECT_EQ(longa->fileira()->quantidade(), 500);
  // Loose bounds, since the number made depends on the window's width: more than one card, but far
  // fewer than 500.
  EXPECT_GT(longa->cartoes().size(), 1u);
  EXPECT_LT(longa->cartoes().size(), 20u);
  auto* area = longa->findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  // Moving the scroll bar is what brings the last cards close to view; they are made by the turn
  // of the event loop that follows.
  area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
  girar(20ms);
  const int ultimo = longa->fileira()->quantidade() - 1;
  ASSERT_NE(longa->fileira()->item(ultimo), nullptr);
  // Each card takes its width plus a gap of 12 after the margin of 12, so the last one, index 499,
  // sits 499 such steps along, just as if the cards before it had all been made.
  EXPECT_EQ(longa->fileira()->item(ultimo)->x(), 12 + ultimo * (novidades_tela::larguraCartaoTela + 12));
}

}  // namespace
