// The staff console's shell against the fake server's /admin/eu: the tab column built from
// "pode" (a table of flags, only the boolean true granting), the header, the fallback to the
// summary after a reload, a failed identity, the web-panel link; the shared reason panels
// (trimming, UTF-16 counting, the 300 cap), the timestamp format and the summary's boxes; with
// pictures of a full and a minimal console in pt and en (ja once).
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/resumo.hpp"
#include "src/telas/admin/tela_admin.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/navegacao/nav.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// Fourteen flags, each the boolean true. presente_update is not among them, so the correio tab in
// the full list rests on another flag.
Json todos() {
  Json p = Json::object();
  for (const char* f : {"jogadores", "conduta", "fotos", "codigos", "jogo_limpo", "avaliacao_loja", "comunicado", "loja", "eventos",
                        "eventos_encerrar", "balanceamento", "compras", "gms", "servidor"})
    p[f] = true;
  return p;
}

QStringList ids(const std::vector<admin::DescritorAba>& abas) {
  QStringList r;
  for (const auto& a : abas) r << a.id;
  return r;
}

// Checks the order as well as the choice: resumo and auditoria are there in each case, and the
// other tabs fall into fixed places around them. Flags and tabs do not share names throughout:
// jogadores gives contas, and servidor puts its tab in the place of partidas.
TEST(AdminAbas, PodeDecideAsAbas) {
  const Textos tx(QStringLiteral("pt"));
  struct Caso {
    const char* nome;
    Json eu;
    QStringList esperadas;
  };
  const QStringList minimas{"resumo", "auditoria", "partidas"};
  for (const Caso& c : {
           Caso{"sem pode", Json::object(), minimas},
           Caso{"pode nao e objeto", {{"pode", "tudo"}}, minimas},
           Caso{"1 e \"true\" negam", {{"pode", {{"jogadores", 1}, {"conduta", "true"}, {"fotos", false}, {"servidor", Json()}}}}, minimas},
           Caso{"servidor", {{"pode", {{"servidor", true}}}}, {"resumo", "auditoria", "servidor"}},
           Caso{"so presente_update", {{"pode", {{"presente_update", true}}}}, {"resumo", "correio", "auditoria", "partidas"}},
           Caso{"agenda por eventos_encerrar", {{"pode", {{"eventos_encerrar", true}}}}, {"resumo", "agenda_liveops", "auditoria", "partidas"}},
           Caso{"todas",
                {{"pode", todos()}},
                {"resumo", "contas", "conduta", "fotos", "codigos", "jogo_limpo", "avaliacao_loja", "correio", "loja_eventos", "eventos",
                 "agenda_liveops", "balanceamento", "pedidos", "equipe", "auditoria", "servidor"}},
       }) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(ids(admin::descritoresAbas(admin::mapa(c.eu, "pode"), tx)), c.esperadas);
  }
  const auto abas = admin::descritoresAbas(todos(), Textos(QStringLiteral("en")));
  EXPECT_EQ(abas[1].rotulo, "Accounts");
  EXPECT_EQ(abas[1].glifo, Gx::perfil);
  EXPECT_EQ(abas[3].rotulo, "Photo moderation");
}

TEST(AdminComum, MotivoQuandoENumeros) {
  const Textos tx(QStringLiteral("en"));
  struct Caso {
    QString texto;
    bool aceito;
  };
  // The text is trimmed before it is counted and needs four units: "ab c " keeps four and passes,
  // "ab  " shrinks to two and fails. An empty result from motivoVazio means the reason is
  // accepted; otherwise it is the message to show.
  for (const Caso& c : {Caso{"abc", false}, Caso{"  abc  ", false}, Caso{"ab c", true}, Caso{"ab c ", true}, Caso{"ab  ", false},
                        Caso{"abcd", true}, Caso{"\t ab cd \n", true}, Caso{"", false},
                        // An astral character is two UTF-16 units: "a", the emoji and "b" count 4.
                        Caso{QStringLiteral("a\U0001F600b"), true}, Caso{QStringLiteral("\U0001F600a"), false}}) {
    SCOPED_TRACE(c.texto.toStdString());
    EXPECT_EQ(admin::motivoVazio(tx, c.texto), c.aceito ? QString() : QStringLiteral("Write a reason."));
  }

  // What is not a readable timestamp gives an empty text, so neither a month 13 nor a bare number
  // shows up as a date.
  for (const Json& j : {Json(), Json(""), Json("palavra"), Json(12), Json("2026-13-40T99:00:00Z")}) EXPECT_EQ(admin::quando(j), "") << j.dump();
  // The expected text goes through toLocalTime too, so these checks do not depend on the machine's
  // zone. 14:07 at -03:00 is 17:07 UTC, hence the three hours added below.
  const QDateTime utc(QDate(2026, 3, 5), QTime(14, 7), Qt::UTC);
  EXPECT_EQ(admin::quando(Json("2026-03-05T14:07:00Z")), utc.toLocalTime().toString(QStringLiteral("dd/MM HH:mm")));
  EXPECT_EQ(admin::quando(Json("2026-03-05T14:07:00.250Z")), utc.toLocalTime().toString(QStringLiteral("dd/MM HH:mm")));
  EXPECT_EQ(admin::quando(Json("2026-03-05T14:07:00-03:00")), utc.addSecs(3 * 3600).toLocalTime().toString(QStringLiteral("dd/MM HH:mm")));

  EXPECT_EQ(admin::centavos(1990), "19.90");
  // The sign has to survive a whole part of zero: -5 cents is -0.05, not 0.05.
  EXPECT_EQ(admin::centavos(-5), "-0.05");
  EXPECT_EQ(admin::centavos(100000), "1000.00");
  // Amounts past the exact range of a double still give two digits of cents.
  for (const double enorme : {1e31, -1e31, 1e300, 9007199254740993.0}) {
    const QString t = admin::centavos(enorme);
    EXPECT_EQ(t.indexOf(u'.'), t.size() - 3) << t.toStdString();
  }
  // Blanks around the digits are dropped, other text that is not a whole number is refused, and
  // 99999999999 is beyond the range of a 32-bit int.
  EXPECT_EQ(admin::inteiroDigitado(" 24 "), 24);
  for (const char* t : {"12x", "", " ", "1.5", "abc", "-", "99999999999"}) EXPECT_EQ(admin::inteiroDigitado(QString::fromLatin1(t)), std::nullopt) << t;
  // JSON numbers count by value: 7.0 is taken, 7.5 and 1e300 are not, and a string of digits is
  // refused.
  EXPECT_EQ(admin::inteiro(Json(7.0)), 7);
  EXPECT_EQ(admin::inteiro(Json(7.5)), std::nullopt);
  EXPECT_EQ(admin::inteiro(Json(1e300)), std::nullopt);
  EXPECT_EQ(admin::inteiro(Json("7")), std::nullopt);
}

TEST(AdminComum, QuandoNumFusoTresHorasAtras) {
  const QByteArray antes = qgetenv("TZ");
  // In a POSIX TZ string the offset is what is added to local time to reach UTC, so 3 means three
  // hours behind: 14:07 UTC reads 11:07. tzset makes the C library take the new value.
  qputenv("TZ", "<-03>3");
  tzset();
  EXPECT_EQ(admin::quando(Json("2026-03-05T14:07:00Z")), "05/03 11:07");
  // qgetenv gives an empty array when the variable was unset; it is then removed again, so later
  // tests see the zone they started with.
  if (antes.isEmpty())
    qunsetenv("TZ");
  else
    qputenv("TZ", antes);
  tzset();
}

TEST(AdminResumo, Caixas) {
  const Textos tx(QStringLiteral("pt"));
  using Par = std::pair<QString, QString>;
  using Lista = std::vector<Par>;
  EXPECT_EQ(admin::numerosResumo(Json::object(), tx), (Lista{{"Duração média", "0:00"}}));
  // An absent key gives no box, while a null one such as convidados gives a dash. Two keys differ:
  // receita30d as null drops its box, and duracao_media_s shows 0:00 when absent or null. The
  // boxes keep their own order, whatever that of the JSON. 754 s is 12 * 60 + 34, so 12:34, and
  // 123456 cents are R$ 1234.56.
  EXPECT_EQ(admin::numerosResumo({{"mau", 12}, {"contas", 1234567}, {"convidados", Json()}, {"receita30d", 123456}, {"duracao_media_s", 754}}, tx),
            (Lista{{"Contas", "1234567"},
                   {"Convidados", "-"},
                   {"Ativos 30 dias", "12"},
                   {"Receita 30 dias", "R$ 1234.56"},
                   {"Duração média", "12:34"}}));
  // Present with null: no revenue box at all.
  EXPECT_EQ(admin::numerosResumo({{"receita30d", Json()}, {"duracao_media_s", Json()}}, tx), (Lista{{"Duração média", "0:00"}}));
}

// Tests first register the /admin/eu answer, then open the console with abrir or Nav::admin, and
// read it through tela(), which looks only at the top route and gives null when that route holds
// no console.
class Console : public ::testing::Test {
protected:
  Console() { preparar("pt"); }
  void preparar(const char* lingua) {
    animacoes::definirDesligadas(true);
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar({{"perfil", {{"id", "j1"}, {"nome", "Eu"}, {"papel_admin", "gm"}}}});
    jogo.lingua = QString::fromLatin1(lingua);
    amb.servidor.responder("GET", "/admin/resumo",
                           Resposta::json(200, {{"contas", 5120}, {"convidados", 830}, {"ativos1d", 412}, {"ativos7d", 1630}, {"mau", 3900},
                                                {"compras_reais", 57}, {"partidas1d", 2210}, {"partidas_ao_vivo", 14},
                                                {"receita30d", 1299050}, {"duracao_media_s", 754}}));
  }
  // Closes what lies above the home page while animations are still off, so those routes are gone
  // before the fixture's members are destroyed.
  ~Console() override {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  void identidade(const Json& eu) { amb.servidor.responder("GET", "/admin/eu", Resposta::json(200, eu)); }
  TelaAdmin* tela() const { return nav.topo() ? nav.topo()->findChild<TelaAdmin*>() : nullptr; }
  // Waits for the identity's data, so it fits only answers that succeed. On a timeout it reports
  // the failure and returns tela() as it is, which may be null.
  TelaAdmin* abrir() {
    [[maybe_unused]] auto t = Nav::admin(inicio, jogo);
    EXPECT_TRUE(esperarAte([&] { return tela() && tela()->carregador()->dados(); }));
    girar(5ms);
    return tela();
  }
  QStringList abas() const {
    QStringList r;
    for (auto* a : tela()->abas()) r << a->id();
    return r;
  }
  // Ids are joined rather than the first one returned: two selected tabs would read as one odd
  // string and fail the comparison, and none reads as empty.
  QString selecionada() const {
    QString r;
    for (auto* a : tela()->abas())
      if (a->selecionada()) r += a->id();
    return r;
  }
  // True only once the content is the summary's loader and its data is in; the identity has a
  // separate loader, so its data alone is not enough.
  bool resumoCarregado() const {
    auto* c = tela()->conteudo() ? qobject_cast<CarregaApi*>(tela()->conteudo()) : nullptr;
    return c && c->objectName() == "admin-resumo-carregador" && c->dados();
  }

  apoio::PluginsFalsos plugins;
  apoio::AmbienteJogo amb;
  // A reference into amb, so it must be declared after it.
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

TEST_F(Console, ColunaCabecalhoETrocaDeAba) {
  identidade({{"nome", "Ana Staff"}, {"papeis", {"gm", "suporte"}}, {"pode", todos()}});
  TelaAdmin* t = abrir();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->aba, "resumo");
  EXPECT_EQ(abas().size(), 16);
  EXPECT_EQ(selecionada(), "resumo");
  EXPECT_EQ(t->cabecalho()->texto(), "Ana Staff\ngm, suporte");
  ASSERT_TRUE(esperarAte([&] { return resumoCarregado(); }));
  girar(10ms);
  QImage img = apoio::salvarTela(nav, "admin", "completo", "pt");
  // The column is drawn beside the content: the selected tab's gold bar at its left edge.
  const QPoint bordaAba = t->abas()[0]->mapTo(&nav, QPoint(1, 20));
  EXPECT_GT(img.pixelColor(bordaAba).red(), 200);
  EXPECT_EQ(t->findChildren<admin::Numero*>().size(), 10);

  // Another tab: its content, the summary dropped; the identity is not asked again.
  apoio::tocar(t->abas()[4]);
  EXPECT_EQ(t->abaAtual(), "codigos");
  EXPECT_EQ(selecionada(), "codigos");
  ASSERT_NE(t->conteudo(), nullptr);
  EXPECT_EQ(t->conteudo()->objectName(), "admin-codigos");
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/admin/eu").size(), 1u);

  // A reload without the flag of the selected tab shows the summary.
  Json pode = todos();
  // The number 1 does not grant, so the reload takes away the tab that is open.
  pode["codigos"] = 1;
  identidade({{"nome", "Ana Staff"}, {"pode", pode}});
  executar(t->carregador()->recarregar());
  girar(5ms);
  EXPECT_EQ(t->abaAtual(), "resumo");
  EXPECT_EQ(selecionada(), "resumo");
  EXPECT_FALSE(abas().contains("codigos"));
  EXPECT_TRUE(esperarAte([&] { return resumoCarregado(); }));
  // No "papeis": the name and an empty second line.
  EXPECT_EQ(t->cabecalho()->texto(), "Ana Staff\n");
}

TEST_F(Console, CompletoEmIngles) {
  // The fixture left the navigator in Portuguese; the English labels come from the game's
  // language, set before the screen is built.
  jogo.lingua = QStringLiteral("en");
  identidade({{"nome", "Ana Staff"}, {"papeis", {"gm", "suporte"}}, {"pode", todos()}});
  TelaAdmin* t = abrir();
  ASSERT_TRUE(esperarAte([&] { return resumoCarregado(); }));
  girar(10ms);
  EXPECT_EQ(t->abas()[1]->rotulo(), "Accounts");
  EXPECT_EQ(t->painelWeb()->texto(), "Web panel");
  apoio::salvarTela(nav, "admin", "completo", "en");
}

TEST_F(Console, MinimaEmDuasLinguasEJapones) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    SCOPED_TRACE(lingua);
    jogo.lingua = QString::fromLatin1(lingua);
    identidade({{"nome", "Rui"}, {"papeis", {"leitura"}}});
    TelaAdmin* t = abrir();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(abas(), (QStringList{"resumo", "auditoria", "partidas"}));
    ASSERT_TRUE(esperarAte([&] { return resumoCarregado(); }));
    girar(10ms);
    const QString titulo = Textos(QString::fromLatin1(lingua)).t(QStringLiteral("administracao"));
    EXPECT_EQ(t->findChild<TelaVorane*>()->tituloMostrado().toUpper(), titulo.toUpper());
    apoio::salvarTela(nav, "admin", "minimo", QString::fromLatin1(lingua));
    if (QString::fromLatin1(lingua) == "en") apoio::salvarTela(nav, "admin", "resumo", "en");
    // The console must be gone before the next round, or tela() could find this one and its labels
    // in the old language.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
  }
}

TEST_F(Console, IdentidadeQueFalhaMostraOErroSemAbas) {
  amb.servidor.responder("GET", "/admin/eu", Resposta::json(403, {{"codigo", "sem_permissao"}}));
  // abrir would wait for data that a 403 never brings, so the screen is opened directly and the
  // error is awaited.
  [[maybe_unused]] auto a = Nav::admin(inicio, jogo);
  ASSERT_TRUE(esperarAte([&] { return tela() && tela()->carregador()->erro(); }));
  girar(5ms);
  EXPECT_TRUE(tela()->abas().empty());
  EXPECT_NE(qobject_cast<EstadoErro*>(tela()->carregador()->vista()), nullptr);
  apoio::salvarTela(nav, "admin", "erro", "pt");
  // The retry asks again and lays out the console.
  identidade({{"nome", "Ana"}, {"pode", {{"conduta", true}}}});
  apoio::tocar(qobject_cast<EstadoErro*>(tela()->carregador()->vista())->botao());
  ASSERT_TRUE(esperarAte([&] { return !tela()->abas().empty(); }));
  EXPECT_EQ(abas(), (QStringList{"resumo", "conduta", "auditoria", "partidas"}));
}

TEST_F(Console, MudarALinguaRecarregaEFalhaGuardaAsAbas) {
  identidade({{"nome", "Ana"}, {"pode", {{"jogadores", true}}}});
  TelaAdmin* t = abrir();
  apoio::tocar(t->abas()[1]);
  EXPECT_EQ(t->abaAtual(), "contas");
  // The language change makes the console ask for its identity again, and this time it fails. The
  // tabs and the selection of the last good answer stay, while the labels turn English.
  amb.servidor.responder("GET", "/admin/eu", Resposta::json(500, {{"codigo", "falhou"}}));
  jogo.lingua = QStringLiteral("en");
  emit jogo.mudou();
  // The request is recorded before its answer is handled, so the wait covers both the second
  // request and the error.
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/eu").size() == 2 && tela()->carregador()->erro(); }));
  girar(5ms);
  EXPECT_EQ(abas(), (QStringList{"resumo", "contas", "auditoria", "partidas"}));
  EXPECT_EQ(t->abaAtual(), "contas");
  EXPECT_EQ(t->abas()[1]->rotulo(), "Accounts");
}

TEST_F(Console, PainelWebAbreNoNavegadorEmHttps) {
  identidade({{"nome", "Ana"}});
  TelaAdmin* t = abrir();
  apoio::tocar(t->painelWeb());
  ASSERT_TRUE(esperarAte([&] { return !plugins.url->abertos.empty(); }));
  const QUrl u = plugins.url->abertos.front();
  EXPECT_EQ(u.scheme(), "https");
  EXPECT_EQ(u.path(), "/vorane/admin/");
  EXPECT_EQ(u, TelaAdmin::enderecoPainelWeb());
}

TEST_F(Console, PainelDoMotivoRecusaCurtoEGuardaOTexto) {
  identidade({{"nome", "Ana"}});
  TelaAdmin* t = abrir();
  auto pedido = admin::pedirMotivo(t);
  ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->findChild<admin::PainelMotivo*>(); }));
  auto* painel = nav.topo()->findChild<admin::PainelMotivo*>();
  // 32767 is QLineEdit's default, so this panel sets no tighter cap.
  EXPECT_EQ(painel->campo()->editor()->maxLength(), 32767);
  // Trimmed, this is "a c", three units: refused with a toast. The panel stays open and keeps the
  // text as typed, blanks included; only the accepted reason comes back trimmed.
  painel->campo()->editor()->setText(QStringLiteral("  a c "));
  apoio::tocar(painel->findChild<BotaoVorane*>(QStringLiteral("admin-motivo-confirmar")));
  girar(5ms);
  ASSERT_NE(componentes::toastAtual(), nullptr);
  EXPECT_EQ(componentes::toastAtual()->accessibleName(), "Escreva o motivo.");
  ASSERT_NE(nav.topo()->findChild<admin::PainelMotivo*>(), nullptr);
  EXPECT_EQ(painel->texto(), "  a c ");
  apoio::salvarTela(nav, "admin", "motivo", "pt");
  painel->campo()->editor()->setText(QStringLiteral("  ab cd  "));
  apoio::tocar(painel->findChild<BotaoVorane*>(QStringLiteral("admin-motivo-confirmar")));
  EXPECT_EQ(executar(std::move(pedido)), std::optional<QString>(QStringLiteral("ab cd")));

  // Dismissed: nothing.
  auto outro = admin::pedirMotivo(t);
  ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->findChild<admin::PainelMotivo*>(); }));
  // Closing the route without an answer ends the waiting task with an empty optional, which a
  // caller can tell from a reason.
  nav.fechar();
  EXPECT_EQ(executar(std::move(outro)), std::nullopt);
}

TEST_F(Console, MotivoAdminFotoAte300SemMensagem) {
  identidade({{"nome", "Ana"}});
  TelaAdmin* t = abrir();
  auto pedido = motivoAdminFoto(t);
  ASSERT_TRUE(esperarAte([&] { return nav.topo() && nav.topo()->findChild<admin::PainelMotivo*>(); }));
  auto* painel = nav.topo()->findChild<admin::PainelMotivo*>();
  QLineEdit* e = painel->campo()->editor();
  // Too short again, yet this panel refuses without a toast and just stays open.
  e->setText(QStringLiteral(" abc "));
  apoio::tocar(painel->findChild<BotaoVorane*>(QStringLiteral("admin-motivo-confirmar")));
  girar(5ms);
  EXPECT_EQ(componentes::toastAtual(), nullptr);
  ASSERT_NE(nav.topo()->findChild<admin::PainelMotivo*>(), nullptr);
  // The 301st character cannot be typed, and the cap never keeps half of a character.
  e->setText(QString(299, u'x'));
  e->setCursorPosition(299);
  // 299 characters leave room for one: y goes in, z is dropped.
  QTest::keyClicks(e, QStringLiteral("yz"));
  EXPECT_EQ(e->text().size(), 300);
  e->setText(QString(299, u'x'));
  e->setCursorPosition(299);
  // The emoji needs two units and only one is free; cutting at 300 would leave a lone surrogate,
  // so nothing of it is kept.
  e->insert(QStringLiteral("\U0001F600"));
  EXPECT_EQ(e->text(), QString(299, u'x'));
  e->setText(QString(300, u'x'));
  apoio::tocar(painel->findChild<BotaoVorane*>(QStringLiteral("admin-motivo-confirmar")));
  EXPECT_EQ(executar(std::move(pedido)), std::optional<QString>(QString(300, u'x')));
}

}  // namespace
