// The wiki screen with the real game tables and a test guide document whose refresh the fake
// server's /guia serves: the opening section, the columns and the compact rule, selection and
// the page's scroll identity, the pages of the content sections (modes, map, items, ranked,
// conduct, policies, fixed key sets), the guide refresh while open and the absent document,
// the hero page; with pictures of every section in three languages, wide and compact.
#include "src/telas/colecao/wiki.hpp"

#include "dados/arenas.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/servicos/guia_conteudo.hpp"
#include "src/telas/colecao/herois/heroi.hpp"
#include "src/widgets/animacao_skill.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QAccessible>
#include <QFile>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::girar;
using namespace std::chrono_literals;

QString qsWikiTela(std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); }

class RelogioParadoWikiTela final : public Relogio {
public:
  qint64 agoraMs() const override { return 1'700'000'000'000; }
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override { return d; }
};

Json bloco(const char* pt, const char* en, const char* texto) {
  return {{"t", {{"pt", pt}, {"en", en}}}, {"x", {{"pt", texto}, {"en", texto}}}};
}

// The test guide document: one block in each of the six sections, two policy links of which
// only the https one may become a row.
Json guiaTeste(int versao, const char* marca) {
  // The mark becomes the title of every block, which lets a test see whether a page was built from
  // the packaged document ("Bloco embarcado", version 1) or from the server's ("Bloco do
  // servidor", version 2).
  Json secoes = Json::object();
  for (const char* s : {"modos", "mapa", "itens", "ranqueada", "conduta", "politicas"})
    secoes[s] = {{"blocos", Json::array({bloco(marca, marca, "Texto do bloco.")})}};
  secoes["politicas"]["links"] = Json::array({
      {{"id", "termos"}, {"rotulo", {{"pt", "Termos de uso"}, {"en", "Terms of use"}}}, {"url", "https://servidor.vorane.example/vorane/termos"}},
      {{"id", "antigo"}, {"rotulo", {{"pt", "Antigo"}}}, {"url", "http://servidor.vorane.example/vorane/antigo"}},
  });
  return {{"versao", versao}, {"secoes", secoes}};
}

// The returned function owns a copy of the document. Its coroutine reads that copy through the
// closure, so the function must stay in place until a started read has ended. Without a document
// the read fails when it is awaited.
std::function<QCoro::Task<QByteArray>(QString)> assetCom(std::optional<Json> doc) {
  return [doc](QString) -> QCoro::Task<QByteArray> {
    if (!doc) throw std::runtime_error("sem asset");
    co_return QByteArray::fromStdString(doc->dump());
  };
}

// The texts of a page, top to bottom (nested rows give their texts in order).
QStringList textos(QWidget* raiz) {
  // Follows the layouts rather than findChildren, since layout order is the order in which the
  // page is read. A null root gives an empty list.
  QStringList r;
  if (!raiz) return r;
  std::function<void(QWidget*)> visitar = [&](QWidget* w) {
    // Text, paragraph and button widgets are leaves: each returns here so that its own inner
    // widgets add no second entry. Buttons go in brackets, which lets a test tell "[Ranqueada]"
    // from plain text.
    if (auto* t = qobject_cast<TextoVorane*>(w)) {
      r << t->texto();
      return;
    }
    if (auto* d = qobject_cast<_ParagrafoDuplo*>(w)) {
      r << d->texto();
      return;
    }
    if (auto* b = qobject_cast<BotaoVorane*>(w)) {
      r << QStringLiteral("[") + b->params().rotulo + QStringLiteral("]");
      return;
    }
    if (QLayout* l = w->layout()) {
      // An item is a widget, a nested layout or a spacer; spacers add nothing, and neither does a
      // widget without a layout.
      std::function<void(QLayout*)> itens = [&](QLayout* lay) {
        for (int i = 0; i < lay->count(); ++i) {
          QLayoutItem* it = lay->itemAt(i);
          if (it->widget()) visitar(it->widget());
          else if (it->layout()) itens(it->layout());
        }
      };
      itens(l);
    }
  };
  visitar(raiz);
  return r;
}

// k counts from 1, as in the mode list of the screen, where entry 0 is the overview. It must lie
// in 1 to 11: a 0 would turn into a huge index after the cast.
const ModoDef& modo(int k) { return arenas::modos()[static_cast<std::size_t>(k - 1)]; }

// Offers two ways to show the wiki: abrir builds the screen by itself, while navegador builds a
// navigator on which the wiki is pushed. A test uses one of them, and pagina reads whichever is
// there. Animations are off, and the guide, being static, is reset around each test.
class Wiki : public ::testing::Test {
protected:
  Wiki() {
    animacoes::definirDesligadas(true);
    // The reset clears what an earlier test left. All of this comes before any screen exists, so
    // that the first read finds the test document and the test server.
    GuiaConteudo::_redefinir();
    GuiaConteudo::instalar(amb.preferencias, relogio);
    GuiaConteudo::lerAsset = assetCom(guiaTeste(1, "Bloco embarcado"));
    // Answering 404 leaves the packaged document in force; a test that wants a refresh registers
    // its own answer before opening the screen.
    amb.servidor.responder("GET", "/guia", Resposta::json(404, {}));
    amb.logar({{"perfil", {{"id", "j1"}}}, {"moedas", {{"lumens", 100}, {"prismas", 5}}}});
  }
  // Screens go first, while the game, the clock and the guide they use still work. Pushed pages
  // are closed down to the first one and the loop is turned, so that closing work can end before
  // the navigator itself is destroyed; only then is the guide reset and its reader removed.
  ~Wiki() override {
    _tela.reset();
    if (_nav) {
      _nav->fecharAte([this](const Rota& r) { return r.conteudo() == _inicio; });
      girar(30ms);
    }
    _nav.reset();
    girar(20ms);
    GuiaConteudo::_redefinir();
    GuiaConteudo::lerAsset = {};
    animacoes::definirDesligadas(std::nullopt);
  }

  // A screen on its own, laid out at `largura` x 720, with the guide document read.
  TelaWiki* abrir(std::optional<QString> secao, const char* lingua = "pt", int largura = 1280) {
    // The language must be set before the screen is built. A second call replaces the earlier
    // screen, so pointers taken from it are no longer valid.
    jogo.lingua = QString::fromLatin1(lingua);
    _tela = std::make_unique<TelaWiki>(jogo, std::move(secao));
    _tela->resize(largura, 720);
    _tela->show();
    // With a missing asset the document never arrives, and semDocumento is what ends the wait.
    EXPECT_TRUE(esperarAte([&] { return GuiaConteudo::atual().valor().has_value() || semDocumento; }));
    girar(10ms);
    return _tela.get();
  }
  // A navigator with a first page, for the screens the wiki pushes.
  Navegador& navegador(const char* lingua = "pt") {
    jogo.lingua = QString::fromLatin1(lingua);
    _nav = std::make_unique<Navegador>();
    _nav->setLocale(I18nCentral::localeDe(lingua));
    _inicio = new QWidget;
    _nav->resize(1280, 720);
    [[maybe_unused]] auto home = _nav->empurrar(std::make_unique<RotaPagina>(_inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    _nav->show();
    return *_nav;
  }
  // Looks at the top route's content itself, then among its descendants. Null means no navigator,
  // no page or no such widget, so tests poll it while a pushed page is on its way.
  template <typename T>
  T* topo() const {
    QWidget* c = _nav && _nav->topo() ? _nav->topo()->conteudo() : nullptr;
    if (!c) return nullptr;
    if (auto* t = qobject_cast<T*>(c)) return t;
    return c->findChild<T*>();
  }
  QStringList pagina() const { return textos(_tela ? _tela->pagina() : topo<TelaWiki>()->pagina()); }
  QList<BotaoVorane*> botoes(TelaWiki* t) const { return t->pagina()->findChildren<BotaoVorane*>(); }
  BotaoVorane* botao(TelaWiki* t, const QString& rotulo) const {
    for (BotaoVorane* b : botoes(t))
      if (b->params().rotulo == rotulo) return b;
    return nullptr;
  }

  // Declared first because jogo refers into it, and members are destroyed in reverse order.
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  RelogioParadoWikiTela relogio;
  bool semDocumento = false;
  std::unique_ptr<TelaWiki> _tela;
  std::unique_ptr<Navegador> _nav;
  // A plain pointer to the first page; the destructor compares it with each route's content to
  // know where closing stops.
  QWidget* _inicio = nullptr;
};

TEST_F(Wiki, SecaoInicialEColunas) {
  struct Caso {
    std::optional<QString> pedida;
    const char* aberta;
  };
  // Ids are matched exactly: "Mapa" with a capital is as unknown as "xyz", and an unknown, empty
  // or absent id opens como_jogar.
  for (const Caso& c : {Caso{std::nullopt, "como_jogar"}, Caso{QStringLiteral("xyz"), "como_jogar"}, Caso{QStringLiteral(""), "como_jogar"},
                        Caso{QStringLiteral("Mapa"), "como_jogar"}, Caso{QStringLiteral("mapa"), "mapa"}, Caso{QStringLiteral("faq"), "faq"}})
    EXPECT_EQ(TelaWiki::secaoInicial(c.pedida), c.aberta) << c.pedida.value_or("(nenhuma)").toStdString();

  TelaWiki* t = abrir(QStringLiteral("inexistente"));
  EXPECT_EQ(t->secaoAberta(), "como_jogar");
  EXPECT_EQ(t->selecionado(), 0);
  EXPECT_EQ(t->colunaEntradas(), nullptr);
  EXPECT_EQ(t->moldura()->tituloMostrado(), "CONHEÇA A VORANE");
  EXPECT_EQ(t->moldura()->chipMoeda("lumens"), nullptr);
  EXPECT_EQ(pagina().value(0), "COMO JOGAR");

  // The 11 rows in table order, one button each named by its label, the open one selected.
  const QStringList rotulos{"Campeões", "Modos de jogo", "Mapa e objetivos", "Itens, runas e feitiços", "Ranqueada e patentes",
                            "Conduta e jogo limpo", "Políticas", "Como jogar", "Progresso e economia", "Glossário",
                            "Perguntas frequentes"};
  ASSERT_EQ(t->itensSecao().size(), 11u);
  // Index 7 is the place of "Como jogar" in the table, the section an unknown id falls back to.
  for (std::size_t i = 0; i < 11; ++i) {
    _ItemSecao* item = t->itensSecao()[i];
    EXPECT_EQ(item->rotulo(), rotulos[static_cast<qsizetype>(i)]);
    EXPECT_EQ(item->selecionado(), i == 7) << i;
    QAccessibleInterface* no = QAccessible::queryAccessibleInterface(item);
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(no->role(), QAccessible::Button);
    EXPECT_EQ(no->text(QAccessible::Name), rotulos[static_cast<qsizetype>(i)]);
    EXPECT_EQ(no->state().selected, i == 7);
    EXPECT_GE(item->height(), 44);
  }

  // Four sections have the entry column, the seven others two columns only.
  for (const TelaWiki::Secao& s : TelaWiki::secoes()) {
    t->abrirSecao(QString::fromLatin1(s.id));
    girar(5ms);
    const bool entradas = TelaWiki::temEntradas(QString::fromLatin1(s.id));
    EXPECT_EQ(t->colunaEntradas() != nullptr, entradas) << s.id;
    EXPECT_EQ(t->itensLista().empty(), !entradas) << s.id;
    EXPECT_TRUE(t->colunaPagina()->isVisible()) << s.id;
  }
}

TEST_F(Wiki, ConhecaAbreCampeoesComOPrimeiroHeroi) {
  Navegador& nav = navegador();
  [[maybe_unused]] auto tarefa = Nav::conheca(_inicio, jogo);
  ASSERT_TRUE(esperarAte([&] { return topo<TelaWiki>() != nullptr; }));
  TelaWiki* t = topo<TelaWiki>();
  girar(10ms);
  EXPECT_EQ(t->secao, "campeoes");
  EXPECT_EQ(t->secaoAberta(), "campeoes");
  EXPECT_TRUE(t->itensSecao()[0]->selecionado());
  ASSERT_NE(t->colunaEntradas(), nullptr);
  ASSERT_EQ(t->itensLista().size(), 50u);
  EXPECT_TRUE(t->itensLista()[0]->selecionado());
  EXPECT_EQ(t->itensLista()[0]->titulo(), qsWikiTela(herois::tabelaHerois[0].nome.pt));
  EXPECT_EQ(t->itensLista()[0]->arte(), QStringLiteral("assets/art/herois/aegis/icone.webp"));
  EXPECT_EQ(t->pagina()->objectName(), "wiki-heroi-aegis");
  // A tap on an entry selects it; the page follows.
  apoio::tocar(t->itensLista()[4]);
  girar(5ms);
  EXPECT_EQ(t->selecionado(), 4);
  EXPECT_TRUE(t->itensLista()[4]->selecionado());
  EXPECT_FALSE(t->itensLista()[0]->selecionado());
  EXPECT_EQ(t->pagina()->objectName(), QStringLiteral("wiki-heroi-") + qsWikiTela(herois::tabelaHerois[4].id));
  (void)nav;
}

// The page key joins section and entry, as in "modos:3". Leaving a scrolled page for another
// section has to give entry 0 with the scroll bar at 0, not the old offset.
TEST_F(Wiki, TrocarDeSecaoVoltaAEntradaZeroNoTopoDaPagina) {
  TelaWiki* t = abrir(QStringLiteral("modos"), "pt", 1000);
  t->escolher(3);
  girar(5ms);
  EXPECT_EQ(t->chavePagina(), "modos:3");
  QScrollArea* antes = t->rolagem();
  // A short window makes the page scroll; it is scrolled down before leaving.
  t->resize(1000, 200);
  girar(20ms);
  // Without this check the final 0 would prove nothing, since a page that fits the window cannot
  // be scrolled at all.
  ASSERT_GT(antes->verticalScrollBar()->maximum(), 0);
  antes->verticalScrollBar()->setValue(antes->verticalScrollBar()->maximum());
  apoio::tocar(t->itensSecao()[2]);
  girar(10ms);
  EXPECT_EQ(t->secaoAberta(), "mapa");
  EXPECT_EQ(t->selecionado(), 0);
  EXPECT_EQ(t->chavePagina(), "mapa:0");
  EXPECT_EQ(t->rolagem()->verticalScrollBar()->value(), 0);
  EXPECT_EQ(pagina().value(0), "MAPA E OBJETIVOS");
  EXPECT_TRUE(t->itensLista()[0]->selecionado());
  // Tapping the open section again also goes back to entry 0.
  t->escolher(2);
  apoio::tocar(t->itensSecao()[2]);
  girar(5ms);
  EXPECT_EQ(t->selecionado(), 0);
  EXPECT_EQ(t->chavePagina(), "mapa:0");
}

TEST_F(Wiki, RegraCompactaAbaixoDe760) {
  TelaWiki* t = abrir(QStringLiteral("itens"));
  // Gives the frame's body an exact width. The margin is measured at 1280 and added to the target;
  // the last check shows that it is the same at the new width. With a margin of 40, a body of 759
  // would need a screen of 799.
  const auto largura = [&](int corpo) {
    // The body's width is the screen's less the frame's margins.
    t->resize(1280, 720);
    girar(5ms);
    const int margem = t->width() - t->moldura()->corpo()->width();
    t->resize(corpo + margem, 720);
    girar(10ms);
    EXPECT_EQ(t->moldura()->corpo()->width(), corpo);
  };
  // One pixel decides: 759 is still compact, with columns of 158 and 170, and 760 is already wide,
  // with 190 and 210.
  largura(759);
  EXPECT_TRUE(t->compacta());
  EXPECT_EQ(t->colunaSecoes()->width(), 158);
  EXPECT_EQ(t->colunaEntradas()->width(), 170);
  largura(760);
  EXPECT_FALSE(t->compacta());
  EXPECT_EQ(t->colunaSecoes()->width(), 190);
  EXPECT_EQ(t->colunaEntradas()->width(), 210);
  // The columns are 8 apart.
  EXPECT_EQ(t->colunaEntradas()->x() - (t->colunaSecoes()->x() + t->colunaSecoes()->width()), 8);
  EXPECT_EQ(t->colunaPagina()->x() - (t->colunaEntradas()->x() + t->colunaEntradas()->width()), 8);
}

TEST_F(Wiki, ModosSoOTreinoSemRecompensa) {
  TelaWiki* t = abrir(QStringLiteral("modos"));
  // The overview plus the 11 modes, which is why entry k belongs to modo(k).
  ASSERT_EQ(t->itensLista().size(), 12u);
  EXPECT_EQ(t->itensLista()[0]->titulo(), "Visão geral");
  EXPECT_EQ(pagina(), (QStringList{"MODOS DE JOGO", "Bloco embarcado", "Texto do bloco."}));
  const Textos tx(QStringLiteral("pt"));
  for (int k = 1; k <= 11; ++k) {
    t->escolher(k);
    const ModoDef& m = modo(k);
    const QStringList linhas = pagina();
    SCOPED_TRACE(std::string(m.id));
    EXPECT_EQ(t->itensLista()[static_cast<std::size_t>(k)]->titulo(), qsWikiTela(m.nome.pt));
    // Five texts: the name, one line not compared here, team size with arena, way of picking, and
    // reward. The expected lines are built from the mode's own table row, so new values there need
    // no change here.
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_EQ(linhas[0], qsWikiTela(m.nome.pt).toUpper());
    EXPECT_EQ(linhas[2], tx.t("wk_por_time", {{"n", QString::number(m.porTime)}}) + " · " + qsWikiTela(arenas::arenaPorId(m.arena).nome.pt));
    EXPECT_EQ(linhas[3], tx.t("wk_escolha_" + qsWikiTela(m.escolha)));
    EXPECT_EQ(linhas[4], tx.t(m.id == "treino" ? "wk_sem_recompensa" : "wk_com_recompensa"));
  }
  // Pins training to the last entry; the stale index 40 below is expected to land on it.
  EXPECT_EQ(modo(11).id, "treino");
  // A stale index is kept within the list.
  t->escolher(40);
  EXPECT_EQ(pagina().value(0), qsWikiTela(modo(11).nome.pt).toUpper());
}

TEST_F(Wiki, MapaListaOsModosDaArenaExata) {
  TelaWiki* t = abrir(QStringLiteral("mapa"));
  ASSERT_EQ(t->itensLista().size(), 5u);
  // The outer loop runs over the ids given, so the expected text has their order and not the
  // table's. An id that no mode has adds nothing.
  const auto nomes = [](std::initializer_list<const char*> ids) {
    QStringList r;
    for (const char* id : ids)
      for (const ModoDef& m : arenas::modos())
        if (m.id == id) r << qsWikiTela(m.nome.pt);
    return r.join(" · ");
  };
  // Entries are the overview and four arenas. The bridge page names the one mode whose arena is
  // the bridge; the page of entry 1 names six.
  t->escolher(2);
  EXPECT_EQ(pagina().value(0), qsWikiTela(arenas::arenaPonte().nome.pt).toUpper());
  EXPECT_EQ(pagina().last(), nomes({"ponte"}));
  t->escolher(1);
  EXPECT_EQ(pagina().last(), nomes({"evento", "classica", "ranqueada", "alternada", "ia", "treino"}));
  EXPECT_EQ(pagina().value(pagina().size() - 2), "Modos nesta arena");
  ASSERT_NE(t->pagina()->findChild<QWidget*>("wiki-arena"), nullptr);
  EXPECT_EQ(t->pagina()->findChild<QWidget*>("wiki-arena")->findChild<RecorteChanfro*>()->fracao(), 0.05);
  // The 16:7 picture box.
  QWidget* figura = t->pagina()->findChild<QWidget*>("wiki-arena");
  // The height is a whole number of pixels, hence the tolerance: 700 wide gives 306 high and a
  // ratio of 2.288 against 2.286.
  EXPECT_NEAR(figura->width() / static_cast<double>(figura->height()), 16.0 / 7.0, 0.02);
  t->escolher(99);
  EXPECT_EQ(pagina().value(0), qsWikiTela(arenas::arenaGelo().nome.pt).toUpper());
  QStringList gelo;
  for (const ModoDef& m : arenas::modos())
    if (m.arena == "gelo") gelo << qsWikiTela(m.nome.pt);
  EXPECT_FALSE(gelo.isEmpty());
  EXPECT_EQ(pagina().last(), gelo.join(" · "));
}

TEST_F(Wiki, ItensPorCategoriaEPrecoComOSeparadorDoIdioma) {
  const auto ordem = TelaWiki::itensOrdenados();
  ASSERT_EQ(ordem.size(), 47u);
  for (std::size_t i = 1; i < ordem.size(); ++i) {
    const auto a = static_cast<int>(ordem[i - 1]->categoria), b = static_cast<int>(ordem[i]->categoria);
    EXPECT_LE(a, b) << i;
    if (a == b) {
      EXPECT_LE(ordem[i - 1]->preco, ordem[i]->preco) << i;
    }
  }
  const ItemDef* barato = nullptr;
  // Finds the cheapest item of movimento, the category expected first. The strict comparison keeps
  // the earlier table row when two prices are equal.
  for (const ItemDef& it : itens::tabelaItens)
    if (it.categoria == CategoriaItem::movimento && (!barato || it.preco < barato->preco)) barato = &it;
  // The table must hold an item that costs 2300, as nothing else ends the search. Four digits are
  // needed for the thousands separator to appear.
  std::size_t pos2300 = 0;
  while (ordem[pos2300]->preco != 2300) ++pos2300;

  struct Caso {
    const char* lingua;
    const char* preco;
    const char* ouro;
  };
  for (const Caso& c : {Caso{"pt", "2.300", "de ouro (na partida)"}, Caso{"en", "2,300", "gold (in match)"}}) {
    SCOPED_TRACE(c.lingua);
    TelaWiki* t = abrir(QStringLiteral("itens"), c.lingua);
    ASSERT_EQ(t->itensLista().size(), 50u);
    EXPECT_EQ(t->itensLista()[3]->titulo(), escolha::em(barato->nome, c.lingua));
    EXPECT_EQ(t->itensLista()[3]->arte(), "assets/art/itens/" + qsWikiTela(barato->id) + ".png");
    // Three entries stand before the items: overview, sparks and resonances. Item 0 of the sorted
    // list is therefore entry 3, and 47 items give 50 entries.
    t->escolher(static_cast<int>(pos2300) + 3);
    const QStringList linhas = pagina();
    ASSERT_GE(linhas.size(), 2);
    EXPECT_TRUE(linhas[1].endsWith(QStringLiteral(" · %1 %2").arg(c.preco, c.ouro))) << linhas[1].toStdString();
    EXPECT_EQ(linhas.last(), Textos(c.lingua).t("wk_itens_regra"));
  }
  // Sparks with whole-second cooldowns, then resonances.
  TelaWiki* t = abrir(QStringLiteral("itens"));
  t->escolher(1);
  const QStringList centelhas = pagina();
  // A heading and two texts, name and description, for each of the six sparks: 13. The five
  // resonances below give 11.
  ASSERT_EQ(centelhas.size(), 1 + 2 * 6);
  const CentelhaDef& salto = itens::tabelaCentelhas[0];
  EXPECT_EQ(centelhas[1], qsWikiTela(salto.nome.pt));
  EXPECT_EQ(centelhas[2], qsWikiTela(salto.descricao.pt) + QStringLiteral(" · Recarga %1 s").arg(std::lround(salto.recarga)));
  t->escolher(2);
  EXPECT_EQ(pagina().size(), 1 + 2 * 5);
  t->escolher(999);
  EXPECT_EQ(pagina().value(0), qsWikiTela(ordem.back()->nome.pt).toUpper());
}

TEST_F(Wiki, CondutaSemBotaoParaConvidadoEPoliticasSoHttps) {
  apoio::PluginsFalsos plugins;
  TelaWiki* t = abrir(QStringLiteral("conduta"));
  EXPECT_NE(botao(t, "Ver minha conduta"), nullptr);
  EXPECT_EQ(pagina(), (QStringList{"CONDUTA E JOGO LIMPO", "Bloco embarcado", "Texto do bloco.", "[Ver minha conduta]"}));
  // A guest account this time. The section is opened again so that its page is built for the new
  // profile.
  amb.logar({{"perfil", {{"id", "c1"}, {"convidado", true}}}});
  t->abrirSecao("conduta");
  EXPECT_EQ(botao(t, "Ver minha conduta"), nullptr);
  EXPECT_TRUE(botoes(t).empty());

  t->abrirSecao("politicas");
  const auto linhas = t->pagina()->findChildren<LinhaVorane*>();
  ASSERT_EQ(linhas.size(), 1);
  EXPECT_EQ(linhas[0]->params().titulo, "Termos de uso");
  EXPECT_EQ(linhas[0]->objectName(), "wiki-link-termos");
  apoio::tocar(linhas[0]);
  ASSERT_TRUE(esperarAte([&] { return !plugins.url->abertos.empty(); }));
  EXPECT_EQ(plugins.url->abertos[0], QUrl("https://servidor.vorane.example/vorane/termos"));
  // A launcher that fails changes nothing on the page.
  plugins.url->resposta = false;
  apoio::tocar(linhas[0]);
  girar(20ms);
  EXPECT_EQ(plugins.url->abertos.size(), 1u);
  EXPECT_TRUE(plugins.url->recusados.empty());
  EXPECT_EQ(t->secaoAberta(), "politicas");
  EXPECT_EQ(t->pagina()->findChildren<LinhaVorane*>().size(), 1);
}

TEST_F(Wiki, GuiaNovoComATelaAbertaMantemASelecao) {
  // Takes the place of the fixture's 404. The answer is held under the name "guia" until the test
  // releases it, which opens a stretch of time where the screen shows the packaged document while
  // the refresh is under way.
  amb.servidor.responder("GET", "/guia", Resposta::json(200, guiaTeste(2, "Bloco do servidor")).segura("guia"));
  TelaWiki* t = abrir(QStringLiteral("modos"));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "guia"));
  EXPECT_EQ(pagina().value(1), "Bloco embarcado");
  t->escolher(5);
  // Read after the entry is chosen, so only the arrival of the new guide can raise the count.
  const int antes = t->construcoes();
  amb.servidor.liberar("guia");
  ASSERT_TRUE(esperarAte([&] { return t->construcoes() > antes; }));
  EXPECT_EQ(t->secaoAberta(), "modos");
  EXPECT_EQ(t->selecionado(), 5);
  EXPECT_EQ(t->chavePagina(), "modos:5");
  t->escolher(0);
  EXPECT_EQ(pagina().value(1), "Bloco do servidor");
  t->abrirSecao("ranqueada");
  EXPECT_TRUE(pagina().contains("Bloco do servidor"));
}

TEST_F(Wiki, SemDocumentoSoAsPartesFixas) {
  // Both sources are empty: the asset read throws and the server still answers 404.
  GuiaConteudo::lerAsset = assetCom(std::nullopt);
  semDocumento = true;
  TelaWiki* t = abrir(QStringLiteral("modos"));
  // Waits for the refresh to have been asked for, then gives the 404 time to be handled; checking
  // sooner would only show that nothing had arrived yet.
  ASSERT_TRUE(amb.servidor.esperarPedidos(1));
  girar(20ms);
  EXPECT_FALSE(GuiaConteudo::atual().valor());
  EXPECT_EQ(pagina(), QStringList{"MODOS DE JOGO"});
  t->abrirSecao("politicas");
  EXPECT_EQ(pagina(), QStringList{"POLÍTICAS"});
  EXPECT_TRUE(t->pagina()->findChildren<LinhaVorane*>().empty());
  t->abrirSecao("ranqueada");
  const QStringList r = pagina();
  EXPECT_EQ(r.value(0), "RANQUEADA E PATENTES");
  EXPECT_EQ(r.value(1), "Patentes");
  // Texts 2 to 8 are the seven tiers; they come from the app's own texts and need no guide.
  EXPECT_EQ(r.mid(2, 7), (QStringList{"Brasa", "Cobalto", "Âmbar", "Prisma", "Solar", "Astral", "Zelvante"}));
  EXPECT_EQ(r.last(), "[Ranqueada]");
}

TEST_F(Wiki, ConjuntosFixosDeChaves) {
  TelaWiki* t = abrir(QStringLiteral("progresso"), "en");
  QStringList p = pagina();
  // Heading first, then nine pairs of title and text, so 19 texts. Pair n starts at 2n - 1, which
  // puts the ninth title at 17.
  ASSERT_EQ(p.size(), 1 + 2 * 9);
  EXPECT_EQ(p[1], "Currencies");
  EXPECT_EQ(p[17], "Update gift");
  t->abrirSecao("glossario");
  p = pagina();
  ASSERT_EQ(p.size(), 1 + 12);
  EXPECT_EQ(p[1], "Lane — Path between bases, with towers on both sides.");
  EXPECT_TRUE(p[12].startsWith("MVP — "));
  t->abrirSecao("faq");
  p = pagina();
  ASSERT_EQ(p.size(), 1 + 2 * 7);
  EXPECT_EQ(p[1], "Is anything random for sale?");
  EXPECT_EQ(p[14], Textos("en").t("wk_f7_r"));
  t->abrirSecao("como_jogar");
  p = pagina();
  ASSERT_EQ(p.size(), 1 + 2 * 7 + 2);
  EXPECT_EQ(p[0], "HOW TO PLAY");
  EXPECT_EQ(p[1], "The goal");
  EXPECT_EQ(p.mid(15), (QStringList{"[Open illustrated tutorial]", "[Chronicles]"}));
}

TEST_F(Wiki, IdiomaBaixadoMostraNomesDoJogoEmPortugues) {
  TelaWiki* t = abrir(QStringLiteral("modos"), "es");
  EXPECT_EQ(t->itensLista()[1]->titulo(), qsWikiTela(modo(1).nome.pt));
  t->abrirSecao("campeoes");
  EXPECT_EQ(t->itensLista()[0]->titulo(), qsWikiTela(herois::tabelaHerois[0].nome.pt));
  t->abrirSecao("itens");
  EXPECT_EQ(t->itensLista()[3]->titulo(), qsWikiTela(TelaWiki::itensOrdenados()[0]->nome.pt));
}

// ---- The hero page ----

TEST_F(Wiki, PaginaDoHeroi) {
  TelaWiki* t = abrir(QStringLiteral("campeoes"), "en");
  const Textos tx(QStringLiteral("en"));
  // A copy, so that the shared hero table stays as it is while the fields change.
  HeroiDef h = herois::tabelaHerois[0];
  h.id = "wiki_teste";  // the game data caches guides by id: a changed copy keeps its own
  h.papel = Papel::tecela;
  // Alpha 0x80 is part of the colour: the name has to keep it and not be drawn opaque.
  h.cor = 0x80FF3366;
  struct Caso {
    int dificuldade;
    const char* diamantes;
  };
  // Filled diamonds show the difficulty, and empty ones fill the row up to three. 2 gives two
  // filled and one empty, 0 gives three empty, and 5 goes past three with five filled.
  for (const Caso& c : {Caso{1, "◆◇◇"}, Caso{2, "◆◆◇"}, Caso{3, "◆◆◆"}, Caso{5, "◆◆◆◆◆"}, Caso{0, "◇◇◇"}}) {
    h.dificuldade = c.dificuldade;
    std::unique_ptr<QWidget> p(t->_campeao(tx, "en", h));
    EXPECT_EQ(p->findChild<TextoVorane*>("wiki-heroi-dificuldade")->texto(), QStringLiteral("Difficulty ") + QString::fromUtf8(c.diamantes));
    const QStringList linhas = textos(p.get());
    EXPECT_EQ(linhas.value(0), qsWikiTela(h.nome.en).toUpper());
    EXPECT_EQ(linhas.value(2), "Role: Weaver");
    const auto* nome = p->findChild<TextoVorane*>("wiki-heroi-nome");
    EXPECT_EQ(nome->estilo().cor, QColor::fromRgba(0x80FF3366));
    EXPECT_EQ(nome->estilo().cor.alpha(), 0x80);
  }

  // Skill cards S1, S2, S3, ULT with their animations at 96.
  std::unique_ptr<QWidget> p(t->_campeao(tx, "en", herois::tabelaHerois[0]));
  std::vector<QString> cartoes;
  // The prefix has 11 characters, so mid(11) leaves the skill's own id, such as "s1".
  for (QWidget* w : p->findChildren<QWidget*>())
    if (w->objectName().startsWith("wiki-skill-")) cartoes.push_back(w->objectName().mid(11));
  EXPECT_EQ(cartoes, (std::vector<QString>{"s1", "s2", "s3", "ult"}));
  const HeroiDef& a = herois::tabelaHerois[0];
  const QStringList linhas = textos(p.get());
  // indexOf gives -1 for a missing text. With i1 at 0 or more and each index above the one before,
  // the checks below prove both that the three titles exist and that they are in order.
  const auto i1 = linhas.indexOf("S1 — " + qsWikiTela(a.s1.nome.en)), i3 = linhas.indexOf("S3 — " + qsWikiTela(a.s3.nome.en)),
             iu = linhas.indexOf("ULT — " + qsWikiTela(a.ult.nome.en));
  EXPECT_GE(i1, 0);
  EXPECT_LT(i1, i3);
  EXPECT_LT(i3, iu);
  EXPECT_EQ(linhas.value(i1 + 1), QStringLiteral("Cooldown %1 s").arg(std::lround(a.s1.recarga)));
  const auto anims = p->findChildren<AnimacaoSkill*>();
  ASSERT_EQ(anims.size(), 4);
  EXPECT_EQ(anims[0]->size(), QSize(96, 96));
  QAccessibleInterface* no = QAccessible::queryAccessibleInterface(anims[0]->parentWidget()->parentWidget());
  ASSERT_NE(no, nullptr);
  EXPECT_EQ(no->text(QAccessible::Name), "Watch ability: " + qsWikiTela(a.s1.nome.en));
  ASSERT_NE(p->findChild<GuiaDoHeroi*>(), nullptr);
  EXPECT_TRUE(p->findChild<GuiaDoHeroi*>()->mostrarBuild);
  EXPECT_EQ(linhas.last(), "[Open hero page]");
}

TEST_F(Wiki, VerHeroiAbreAFicha) {
  amb.servidor.responder("GET", "/herois", Resposta::json(200, {{"herois", Json::array()}}));
  navegador();
  [[maybe_unused]] auto tarefa = Nav::conheca(_inicio, jogo);
  ASSERT_TRUE(esperarAte([&] { return topo<TelaWiki>() != nullptr; }));
  TelaWiki* t = topo<TelaWiki>();
  t->escolher(2);
  girar(10ms);
  BotaoVorane* b = botao(t, "Abrir ficha do herói");
  ASSERT_NE(b, nullptr);
  b->tocar();
  ASSERT_TRUE(esperarAte([&] { return topo<TelaHeroi>() != nullptr; }));
}

// ---- Pictures ----

TEST_F(Wiki, Fotos) {
  // The pictures show the guide document packaged with the app.
  QFile embarcado(tema::arquivoAsset(QString::fromLatin1(GuiaConteudo::asset)));
  ASSERT_TRUE(embarcado.open(QIODevice::ReadOnly));
  const QByteArray bytes = embarcado.readAll();
  GuiaConteudo::lerAsset = assetCom(Json::parse(bytes.cbegin(), bytes.cend()));
  struct Estado {
    const char* secao;
    int sel;
    const char* nome;
  };
  // Sections without an entry column use entry 0. In the others the number is a position: 11 is
  // the last mode, 2 in mapa is the bridge arena, and 1, 2 and 3 in itens are sparks, resonances
  // and the first item.
  const std::vector<Estado> estados{
      {"campeoes", 0, "campeoes_0"}, {"campeoes", 7, "campeoes_7"}, {"modos", 0, "modos_0"},   {"modos", 11, "modos_treino"},
      {"mapa", 0, "mapa_0"},         {"mapa", 2, "mapa_ponte"},     {"itens", 0, "itens_0"},   {"itens", 1, "itens_centelhas"},
      {"itens", 2, "itens_ressonancias"}, {"itens", 3, "itens_primeiro"}, {"ranqueada", 0, "ranqueada"}, {"conduta", 0, "conduta"},
      {"politicas", 0, "politicas"}, {"como_jogar", 0, "como_jogar"}, {"progresso", 0, "progresso"}, {"glossario", 0, "glossario"},
      {"faq", 0, "faq"},
  };
  // Three languages, two widths and 17 states make 102 pictures. A new screen is opened for each
  // language and width, and the states are then walked on it.
  for (const char* lingua : {"pt", "en", "ja"}) {
    for (int largura : {1280, 720}) {
      TelaWiki* t = abrir(std::nullopt, lingua, largura);
      for (const Estado& e : estados) {
        t->abrirSecao(QString::fromLatin1(e.secao));
        t->escolher(e.sel);
        girar(5ms);
        const QString estado = QString::fromLatin1(e.nome) + (largura < 760 ? QStringLiteral("_compacta") : QString());
        const QImage img = apoio::salvarTela(*t, QStringLiteral("wiki"), estado, QString::fromLatin1(lingua));
        // The open section's row is drawn in the selected teal edge.
        const _ItemSecao* item = nullptr;
        for (_ItemSecao* i : t->itensSecao())
          if (i->selecionado()) item = i;
        ASSERT_NE(item, nullptr);
        // One pixel in from the left edge, halfway down the row, turned into the screen's
        // coordinates. Reading the picture there needs one image pixel per widget unit.
        const QPoint borda = item->mapTo(t, QPoint(1, item->height() / 2));
        const QColor c = img.pixelColor(borda);
        // Limits instead of an exact colour leave room for blending at the edge: teal is high in
        // green and low in red.
        EXPECT_GT(c.green(), 180) << e.nome << " " << lingua;
        EXPECT_LT(c.red(), 100) << e.nome << " " << lingua;
      }
    }
  }
}

}  // namespace

namespace {

// The guide document packaged with the app: article blocks for the six sections in the three
// built-in languages, and only https policy links.
TEST(WikiGuiaEmbarcado, SeisSecoesNasTresLinguas) {
  QFile f(tema::arquivoAsset(QString::fromLatin1(GuiaConteudo::asset)));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // With exceptions off, broken JSON gives a discarded value instead of a throw, and the verdict
  // is left to _valido.
  const Json doc = Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
  ASSERT_TRUE(GuiaConteudo::_valido(doc));
  GuiaConteudo::atual().definir(doc);
  for (const char* secao : {"modos", "mapa", "itens", "ranqueada", "conduta", "politicas"})
    for (const char* lingua : {"pt", "en", "ja"}) {
      const auto blocos = GuiaConteudo::blocos(QString::fromLatin1(secao), QString::fromLatin1(lingua));
      ASSERT_FALSE(blocos.empty()) << secao << " " << lingua;
      for (const auto& [t, x] : blocos) {
        EXPECT_FALSE(t.isEmpty()) << secao << " " << lingua;
        EXPECT_FALSE(x.isEmpty()) << secao << " " << lingua;
      }
      // Each language has its own text (none falls back to another).
      if (QString::fromLatin1(lingua) != "pt") {
        // Only the first block's text is compared, which is enough to show that the language has
        // an entry of its own there.
        EXPECT_NE(blocos[0].second, GuiaConteudo::blocos(QString::fromLatin1(secao), "pt")[0].second) << secao << " " << lingua;
      }
    }
  for (const auto& l : GuiaConteudo::links("ja")) {
    EXPECT_TRUE(plataforma::linkPermitido(QUrl(l.url))) << l.url.toStdString();
    EXPECT_FALSE(l.rotulo.isEmpty());
  }
  // The guide is static, and this test has no fixture to reset it for the next one.
  GuiaConteudo::_redefinir();
}

}  // namespace
