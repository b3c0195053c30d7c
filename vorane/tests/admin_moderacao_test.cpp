// The console's moderation tab against the fake server: the four-parameter filter query, the
// button rules by state and right, the labels of states, penalties and statistics, the bodies
// of reversals, a refusal that reloads nothing, and a chat retraction dropped after the staff
// session changed; with pictures of the conduct and photo modes.
#include "src/telas/admin/moderacao.hpp"
#include "src/telas/admin/tela_admin.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/navegacao/nav.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// The visible elements named `nome` under `w` (a reload's old content may not be gone yet).
template <typename T = QWidget>
int visiveis(QWidget* w, const char* nome) {
  // findChildren searches the whole subtree, and isVisible holds only when the widget and its
  // ancestors are shown, so leftovers that are hidden do not count. The counts mean something only
  // after the window itself was shown.
  int n = 0;
  for (T* x : w->findChildren<T*>(QString::fromLatin1(nome)))
    if (x->isVisible()) ++n;
  return n;
}

// Reduces the actions to their keys in the order given, so comparing with a QStringList checks the
// button order as well as the set.
QStringList chaves(const std::vector<moderacao::Acao>& acoes) {
  QStringList r;
  for (const auto& a : acoes) r << a.chave;
  return r;
}

// Runs the pure rule functions on hand-made records, with no window or server, so a failure here
// points at the rules and not at the tab.
TEST(AdminModeracaoRegras, BotoesPorEstadoEPermissao) {
  // Each right is given alone, as the boolean true. The cases without permission below use 1 and
  // "true" instead and expect no button: a value that merely looks true does not grant the right.
  const Json fotos = {{"fotos_reverter", true}};
  const Json conduta = {{"conduta_reverter", true}};
  struct Caso {
    const char* nome;
    Json registro;
    bool modoFotos;
    Json pode;
    QStringList esperado;
  };
  // A restricted photo offers publish, then remove, but the same state with "removida_em" offers
  // nothing. In conduct mode a pending case cannot be reversed, while "cumprida", "improcedente"
  // and "aplicada" can. The retraction button needs an integer "fala_social": 12 adds it, "12" and
  // 12.5 do not.
  for (const Caso& c : {
           Caso{"foto aprovada", {{"estado", "aprovada"}}, true, fotos, {"foto_remover"}},
           Caso{"foto recusada", {{"estado", "recusada"}}, true, fotos, {}},
           Caso{"foto removida", {{"estado", "restrita"}, {"removida_em", "2026-01-01"}}, true, fotos, {}},
           Caso{"foto restrita", {{"estado", "restrita"}}, true, fotos, {"foto_publicar", "foto_remover"}},
           Caso{"foto sem permissao", {{"estado", "restrita"}}, true, {{"fotos_reverter", 1}}, {}},
           Caso{"caso pendente", {{"estado", "pendente"}}, false, conduta, {}},
           Caso{"caso cumprido", {{"estado", "cumprida"}}, false, conduta, {"moderacao_reverter"}},
           Caso{"caso improcedente", {{"estado", "improcedente"}}, false, conduta, {"moderacao_reverter"}},
           Caso{"fala como texto", {{"estado", "revertida"}, {"fala_social", "12"}}, false, conduta, {}},
           Caso{"fala inteira", {{"estado", "aplicada"}, {"fala_social", 12}}, false, conduta, {"moderacao_reverter", "chat_retirar_mensagem"}},
           Caso{"fala fracionada", {{"estado", "pendente"}, {"fala_social", 12.5}}, false, conduta, {}},
           Caso{"caso sem permissao", {{"estado", "aplicada"}, {"fala_social", 12}}, false, {{"conduta_reverter", "true"}}, {}},
       }) {
    // Adds the case name to a failure message, since the comparison below is one line shared by
    // the whole table.
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(chaves(moderacao::acoesRegistro(c.registro, c.modoFotos, c.pode)), c.esperado);
  }
  // The unknown state "x" gives no reversal, yet the retraction is still offered: it depends on
  // the message id and the right, not on the state of the case.
  const auto retirar = moderacao::acoesRegistro({{"estado", "x"}, {"fala_social", 12}}, false, conduta);
  // Fatal on purpose: the next lines index the first element, which must exist.
  ASSERT_EQ(retirar.size(), 1u);
  EXPECT_EQ(retirar[0].fala, 12);
  EXPECT_EQ(retirar[0].estilo, EstiloBotao::perigo);

  // Only a loss can be given back: delta -3 qualifies, while 0, 4 and a missing delta do not. The
  // last pair shows that an event already marked "revertida" is refused even with delta -3.
  for (const auto& [evento, sim] : std::vector<std::pair<Json, bool>>{{{{"delta", -3}}, true},
                                                                      {{{"delta", 0}}, false},
                                                                      {{{"delta", 4}}, false},
                                                                      {Json::object(), false},
                                                                      {{{"delta", -3}, {"revertida", true}}, false}})
    EXPECT_EQ(moderacao::eventoReversivel(evento, conduta), sim) << evento.dump();
  // The same loss with an empty rights object is not reversible.
  EXPECT_FALSE(moderacao::eventoReversivel({{"delta", -3}}, Json::object()));
}

// Checks the texts in English, so a label that fell back to Portuguese or to a raw code would show
// up as a mismatch.
TEST(AdminModeracaoRegras, RotulosPenasEEstatisticas) {
  const Textos tx(QStringLiteral("en"));
  // The title prefers the name. Without one it uses the player id, here the number 42 printed as
  // text, and a state with no label appears as its raw code.
  EXPECT_EQ(moderacao::tituloRegistro({{"name", "Bia"}, {"estado", "aplicada"}}, tx), "Bia · Applied");
  EXPECT_EQ(moderacao::tituloRegistro({{"player_id", 42}, {"estado", "novo_codigo"}}, tx), "42 · novo_codigo");
  // The end date follows the penalty only when there is one; an empty record reads as no penalty.
  EXPECT_EQ(moderacao::linhaPena({{"pena", "silenciar"}, {"ate", "2026-02-01"}}, tx), "Chat muted · 2026-02-01");
  EXPECT_EQ(moderacao::linhaPena(Json::object(), tx), "No penalty");
  // A penalty missing from the table shows its key (the text lookup's fallback).
  EXPECT_EQ(moderacao::linhaPena({{"pena", "exilio"}}, tx), "conduta_pena_exilio");
  // The order of precedence is ban, suspension, mute. "banido" counts only as the boolean true, so
  // in the next line the value 1 is ignored and the mute is reported.
  EXPECT_EQ(moderacao::penaAtual({{"banido", true}, {"suspenso_ate", "x"}}, tx), "Current penalty: Ban");
  EXPECT_EQ(moderacao::penaAtual({{"banido", 1}, {"silenciado_ate", "x"}}, tx), "Current penalty: Chat muted");
  EXPECT_EQ(moderacao::penaAtual({{"suspenso_ate", "x"}, {"silenciado_ate", "x"}}, tx), "Current penalty: Suspension");
  EXPECT_EQ(moderacao::penaAtual(Json::object(), tx), "Current penalty: No penalty");
  // The reason is an object keyed by language: the current language first, then "pt" when it is
  // absent. A plain string is not accepted and gives an empty text.
  EXPECT_EQ(moderacao::motivoRegistro({{"motivo", {{"pt", "Ofensa"}, {"en", "Insult"}}}}, tx), "Insult");
  EXPECT_EQ(moderacao::motivoRegistro({{"motivo", {{"pt", "Ofensa"}}}}, tx), "Ofensa");
  EXPECT_EQ(moderacao::motivoRegistro({{"motivo", "texto"}}, tx), "");

  // Five entries give four lines, because "lixo" is not an object and is skipped. An empty object
  // still counts, as ": 0". In the third entry "decisao" wins over "estado", and "codigo" is
  // joined as the second part: "Approved · Ban: 3".
  const Json linhas = Json::array({{{"estado", "aplicada"}, {"n", 7}},
                                   Json::object(),
                                   {{"decisao", "aprovada"}, {"estado", "x"}, {"codigo", "ban"}, {"n", 3}},
                                   {{"estado", "zzz"}, {"pena", "aviso"}, {"n", 1}},
                                   "lixo"});
  const std::vector<QString> esperado{"Applied: 7", ": 0", "Approved · Ban: 3", "zzz · Warning: 1"};
  EXPECT_EQ(moderacao::linhasEstatistica(linhas, tx), esperado);
  // The rows may come as a bare array or under "fotos", the form the photo answer uses; under
  // another key they are ignored.
  EXPECT_EQ(moderacao::linhasEstatistica({{"fotos", linhas}}, tx), esperado);
  EXPECT_TRUE(moderacao::linhasEstatistica({{"outra", linhas}}, tx).empty());
  // "tipo_original" wins over "tipo", so the line shows "afk" and not "x".
  EXPECT_EQ(moderacao::linhaEvento({{"name", "Caio"}, {"tipo_original", "afk"}, {"tipo", "x"}, {"delta", -2}, {"created_at", "ontem"}}),
            "Caio · afk · -2 · ontem");
}

// The conduct answer used by the window tests. The id "c/1" holds a slash to force encoding in the
// path, the string "lixo" must be skipped, leaving two records, and event 6 is already reversed,
// leaving one event that can be. Changing these entries changes the counts and bodies expected
// below.
Json documentoConduta() {
  return {{"estatistica", Json::array({{{"estado", "aplicada"}, {"n", 7}}, {{"pena", "aviso"}, {"n", 2}}})},
          {"casos", Json::array({{{"id", "c/1"}, {"public_id", "p1"}, {"name", "Bia"}, {"estado", "aplicada"}, {"pena", "silenciar"},
                                  {"ate", "2026-02-01T10:00:00Z"}, {"ref", "r1"}, {"motivo", {{"pt", "Ofensas no chat"}, {"en", "Chat insults"}}},
                                  {"criada_em", "2026-01-30T09:00:00Z"}, {"situacao", {{"silenciado_ate", "2026-02-01"}}}, {"fala_social", 12}},
                                 {{"id", "c2"}, {"player_id", "p2"}, {"estado", "pendente"}, {"criado_em", "2026-01-29"}},
                                 "lixo"})},
          {"eventos", Json::array({{{"id", 5}, {"name", "Caio"}, {"tipo", "afk"}, {"delta", -3}, {"created_at", "2026-01-28"}},
                                   {{"id", 6}, {"name", "Duda"}, {"tipo", "abandono"}, {"delta", -1}, {"revertida", true}}})}};
}

// One restricted, one approved and one refused photo: by the rules above that makes one publish
// button and two remove buttons. The statistics sit under "fotos" here, while the conduct answer
// gives them as a bare array.
Json documentoFotos() {
  return {{"estatistica", {{"fotos", Json::array({{{"decisao", "aprovada"}, {"n", 40}}, {{"decisao", "recusada"}, {"n", 3}}})}}},
          {"historico", Json::array({{{"public_id", "p1"}, {"name", "Bia"}, {"estado", "restrita"}, {"ref", "f1"}, {"criada_em", "2026-01-30"}},
                                     {{"public_id", "p3"}, {"name", "Edu"}, {"estado", "aprovada"}, {"ref", "f3"}},
                                     {{"public_id", "p4"}, {"name", "Fer"}, {"estado", "recusada"}}})}};
}

// Each test gets its own fake server, signed-in staff member and navigator, with a home page at
// the bottom of the route stack. Tests open the console through abrir and then count the recorded
// requests.
class Moderacao : public ::testing::Test {
protected:
  Moderacao() {
    // This setting lives outside the fixture, so the destructor hands it back with nullopt for the
    // tests that follow.
    animacoes::definirDesligadas(true);
    nav.setLocale(I18nCentral::localeDe("pt"));
    inicio->setLocale(I18nCentral::localeDe("pt"));
    nav.resize(1280, 720);
    // The home page must be the first route: the destructor closes routes until it finds the one
    // whose content is this widget.
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar({{"perfil", {{"id", "j1"}, {"papel_admin", "gm"}}}});
    // The tabs and buttons depend on this answer, so both viewing rights and both reversal rights
    // are granted.
    amb.servidor.responder("GET", "/admin/eu",
                           Resposta::json(200, {{"nome", "Ana"},
                                                {"papeis", {"gm"}},
                                                {"pode", {{"conduta", true}, {"fotos", true}, {"conduta_reverter", true}, {"fotos_reverter", true}}}}));
    amb.servidor.responder("GET", "/admin/resumo", Resposta::json(200, Json::object()));
    amb.servidor.responder("GET", "/admin/conduta/casos", Resposta::json(200, documentoConduta()));
    amb.servidor.responder("GET", "/admin/fotos", Resposta::json(200, documentoFotos()));
    // The writes are accepted unless a test says otherwise.
    for (const char* escrita : {"/admin/fotos/reverter", "/admin/conduta/casos/c%2F1/reverter", "/admin/conduta/eventos/5/reverter",
                                "/admin/chat-social/12/retirar"})
      amb.servidor.responder("POST", QString::fromLatin1(escrita), Resposta::json(200, {{"ok", true}}));
  }
  ~Moderacao() override {
    // Closes the console and any panel still open, then turns the event loop while the server and
    // the game state are alive; the members are destroyed only after this body ends.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  // Searches only the top route, so it finds the console when the console is on top and gives null
  // when there is no route.
  TelaAdmin* tela() const { return nav.topo() ? nav.topo()->findChild<TelaAdmin*>() : nullptr; }
  // Two loads happen in turn: the console's own data, without which no tab can be chosen, and then
  // the data of the chosen tab. The final turn of the loop lets the tab build its rows before a
  // test counts them.
  AdminModeracao205* abrir(const char* aba) {
    [[maybe_unused]] auto t = Nav::admin(inicio, jogo);
    // The checks here are EXPECT because the ASSERT macros leave with a bare return, which a
    // function returning a pointer cannot use.
    EXPECT_TRUE(esperarAte([&] { return tela() && tela()->carregador()->dados(); }));
    tela()->escolher(QString::fromLatin1(aba));
    auto* m = qobject_cast<AdminModeracao205*>(tela()->conteudo());
    EXPECT_NE(m, nullptr);
    EXPECT_TRUE(esperarAte([&] { return m->carregador()->dados().has_value(); }));
    girar(10ms);
    return m;
  }
  // Counts the recorded reads of a path. Tests compare it before and after an action to tell
  // whether the tab reloaded.
  std::size_t leituras(const char* caminho) const { return amb.servidor.pedidosPara("GET", QString::fromLatin1(caminho)).size(); }
  admin::PainelMotivo* painelMotivo() const { return nav.topo() ? nav.topo()->findChild<admin::PainelMotivo*>() : nullptr; }
  // The panel opens asynchronously after the button, hence the wait. A fatal failure here leaves
  // only this helper, and the calling test goes on.
  void confirmarMotivo(const QString& texto) {
    ASSERT_TRUE(esperarAte([&] { return painelMotivo() != nullptr; }));
    painelMotivo()->campo()->editor()->setText(texto);
    painelMotivo()->confirmar();
  }
  // Several rows can carry a button of the same name; this gives the first visible one, or null
  // when there is none.
  BotaoVorane* botao(AdminModeracao205* m, const QString& nome) const {
    for (auto* b : m->findChildren<BotaoVorane*>(nome))
      if (b->isVisible()) return b;
    return nullptr;
  }

  // The declaration order matters: the reference below binds to a member of this object, and the
  // navigator, declared later, is destroyed before it.
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

// Follows the filter from the fields to the raw request target, because an encoding mistake would
// be hidden once the query is decoded.
TEST_F(Moderacao, ConsultaComOsQuatroParametros) {
  AdminModeracao205* m = abrir("conduta");
  // The four parameters are sent even when empty, from the first load on.
  EXPECT_TRUE(amb.servidor.pedidos().back().alvo.endsWith("/admin/conduta/casos?jogador=&tipo=&desde=&ate="));
  // The outer spaces must go and the inner one must become "+", giving "ab+c".
  m->campoJogador()->editor()->setText(QStringLiteral("  ab c "));
  // These characters are the query's own separators. Sent raw they would split the value, so the
  // target must hold "a%2Bb%26c%3Dd".
  m->campoTipo()->editor()->setText(QStringLiteral("a+b&c=d"));
  m->campoDesde()->editor()->setText(QStringLiteral("2026-01-01"));
  apoio::tocar(m->findChild<BotaoVorane*>(QStringLiteral("moderacao-buscar")));
  // One read from opening the tab and one from the search.
  ASSERT_TRUE(esperarAte([&] { return leituras("/admin/conduta/casos") == 2; }));
  const auto p = amb.servidor.pedidosPara("GET", "/admin/conduta/casos").back();
  EXPECT_TRUE(p.alvo.endsWith("/admin/conduta/casos?jogador=ab+c&tipo=a%2Bb%26c%3Dd&desde=2026-01-01&ate=")) << p.alvo.toStdString();
  girar(10ms);
  // The filters survive the reload.
  EXPECT_EQ(m->campoJogador()->editor()->text(), "  ab c ");
  // Three entries in "casos" but two rows, since the string is skipped. Both events are listed,
  // and only the one not yet reversed has the button.
  EXPECT_EQ(visiveis(m, "moderacao-registro"), 2);
  EXPECT_EQ(visiveis(m, "moderacao-evento"), 2);
  EXPECT_EQ(visiveis(m, "moderacao-evento-reverter"), 1);
  apoio::salvarTela(nav, "admin", "moderacao_conduta", "pt");

  // Photo mode: only the player field; the other three parameters go empty.
  tela()->escolher(QStringLiteral("fotos"));
  // The content is read again from the console after the switch; the photo tab starts with an
  // empty player field although text was typed in the conduct one.
  auto* f = qobject_cast<AdminModeracao205*>(tela()->conteudo());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->campoTipo(), nullptr);
  EXPECT_EQ(f->campoJogador()->editor()->text(), "");
  ASSERT_TRUE(esperarAte([&] { return f->carregador()->dados().has_value(); }));
  EXPECT_TRUE(amb.servidor.pedidos().back().alvo.endsWith("/admin/fotos?jogador=&tipo=&desde=&ate="));
  girar(10ms);
  EXPECT_EQ(visiveis(f, "moderacao-foto_publicar"), 1);
  EXPECT_EQ(visiveis(f, "moderacao-foto_remover"), 2);
  apoio::salvarTela(nav, "admin", "moderacao_fotos", "pt");
}

// Walks the three kinds of reversal, checking each body as exact text, so an extra or missing
// field fails.
TEST_F(Moderacao, ReversoesLevamMotivoNovaERefERecarregam) {
  AdminModeracao205* f = abrir("fotos");
  apoio::tocar(botao(f, "moderacao-foto_publicar"));
  confirmarMotivo(QStringLiteral(" foto ok "));
  ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("POST", "/admin/fotos/reverter").empty(); }));
  // The reason typed with outer spaces arrives trimmed, "nova" holds the state that publishing
  // leads to, and "ref" names the restricted photo of the answer above.
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/admin/fotos/reverter")[0].json().dump(), R"({"motivo":"foto ok","nova":"aprovada","ref":"f1"})");
  // An accepted write reads the list again: the second read after the opening one.
  ASSERT_TRUE(esperarAte([&] { return leituras("/admin/fotos") == 2; }));

  tela()->escolher(QStringLiteral("conduta"));
  auto* m = qobject_cast<AdminModeracao205*>(tela()->conteudo());
  ASSERT_TRUE(esperarAte([&] { return m->carregador()->dados().has_value(); }));
  girar(10ms);
  // A refusal: shown, nothing reloaded.
  amb.servidor.responderUmaVez("POST", "/admin/conduta/casos/c%2F1/reverter", Resposta::json(403, {{"codigo", "sem_permissao"}}));
  // Taken before the button is pressed, as the baseline for showing that the refusal causes no
  // read.
  const std::size_t antes = leituras("/admin/conduta/casos");
  apoio::tocar(botao(m, "moderacao-moderacao_reverter"));
  confirmarMotivo(QStringLiteral("abcd"));
  // The case id "c/1" appears as "c%2F1", so its slash does not become a path separator.
  ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("POST", "/admin/conduta/casos/c%2F1/reverter").empty(); }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/admin/conduta/casos/c%2F1/reverter")[0].json().dump(), R"({"motivo":"abcd","ref":"r1"})");
  // The message marks the moment the refusal was handled. The short wait after it gives a mistaken
  // reload time to be recorded before the count is compared.
  ASSERT_TRUE(esperarAte([&] { return componentes::toastAtual() != nullptr; }));
  girar(20ms);
  EXPECT_EQ(leituras("/admin/conduta/casos"), antes);
  // The busy mark must be released after a refusal too, as the same tab goes on to send the event
  // reversal.
  EXPECT_FALSE(m->ocupado());

  // An event reversal carries only the reason; a dismissed reason sends nothing.
  apoio::tocar(botao(m, "moderacao-evento-reverter"));
  ASSERT_TRUE(esperarAte([&] { return painelMotivo() != nullptr; }));
  // Closes the panel without confirming it, which counts as giving no reason.
  nav.fechar();
  girar(10ms);
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/admin/conduta/eventos/5/reverter").empty());
  apoio::tocar(botao(m, "moderacao-evento-reverter"));
  confirmarMotivo(QStringLiteral("volta"));
  ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("POST", "/admin/conduta/eventos/5/reverter").empty(); }));
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/admin/conduta/eventos/5/reverter")[0].json().dump(), R"({"motivo":"volta"})");
}

// The reason panel leaves a gap between pressing the button and sending. The test changes the
// token inside that gap and then repeats the action without a change, so the silence is shown to
// come from the session.
TEST_F(Moderacao, RetiradaDepoisDeTrocarASessaoNaoEnvia) {
  AdminModeracao205* m = abrir("conduta");
  apoio::tocar(botao(m, "moderacao-chat_retirar_mensagem"));
  ASSERT_TRUE(esperarAte([&] { return painelMotivo() != nullptr; }));
  // The staff session changes while the reason panel is open.
  jogo.api.definirToken(QStringLiteral("outra"));
  confirmarMotivo(QStringLiteral("ofensa grave"));
  // An absent request can only be checked after some time has passed, so the loop runs before
  // looking.
  girar(50ms);
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/admin/chat-social/12/retirar").empty());

  // Now the panel is opened and confirmed under one token, so the same steps do send.
  jogo.api.definirToken(QStringLiteral("tk"));
  const std::size_t antes = leituras("/admin/conduta/casos");
  apoio::tocar(botao(m, "moderacao-chat_retirar_mensagem"));
  confirmarMotivo(QStringLiteral("ofensa grave"));
  ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("POST", "/admin/chat-social/12/retirar").empty(); }));
  // The message id 12 goes in the path; the body carries only the reason.
  EXPECT_EQ(amb.servidor.pedidosPara("POST", "/admin/chat-social/12/retirar")[0].json().dump(), R"({"motivo":"ofensa grave"})");
  EXPECT_TRUE(esperarAte([&] { return leituras("/admin/conduta/casos") == antes + 1; }));
}

// The language is set before the console opens, so its texts are built in English. One label is
// checked to make sure of that before the pictures are saved.
TEST_F(Moderacao, ImagensEmIngles) {
  jogo.lingua = QStringLiteral("en");
  AdminModeracao205* m = abrir("conduta");
  EXPECT_NE(m->findChild<BotaoVorane*>(QStringLiteral("moderacao-buscar")), nullptr);
  EXPECT_EQ(m->findChild<BotaoVorane*>(QStringLiteral("moderacao-moderacao_reverter"))->params().rotulo, "Reverse decision");
  apoio::salvarTela(nav, "admin", "moderacao_conduta", "en");
  tela()->escolher(QStringLiteral("fotos"));
  auto* f = qobject_cast<AdminModeracao205*>(tela()->conteudo());
  ASSERT_TRUE(esperarAte([&] { return f->carregador()->dados().has_value(); }));
  girar(10ms);
  apoio::salvarTela(nav, "admin", "moderacao_fotos", "en");
}

}  // namespace
