// The redeem-codes tab against the fake server: the create body (rewards, limits, the default
// expiry in UTC under a zone behind UTC), unreadable limits and expiries refused, the fields
// kept after a creation; editing a used code (rewards hidden and not sent), a code id with "/"
// encoded in the path, the confirmed end with only "motivo" and "encerrar", a refusal keeping
// the form; the list alone without the create right; with pictures.
#include "admin_x2_apoio.hpp"

#include "src/telas/admin/admin_codigos.hpp"

#include <QDateTime>

#include <cstdlib>
#include <ctime>

namespace x2 {
namespace {

// A zone three hours behind UTC while it lives.
class FusoTresHorasAtras {
public:
  // Keeps the current zone so that the destructor can restore it; the change affects the whole
  // process, not just this test.
  FusoTresHorasAtras() : _antes(qgetenv("TZ")) {
    // In a POSIX zone string the number counts hours west of UTC, so 3 means local time is UTC-3:
    // 12:00 here is 15:00 in UTC.
    qputenv("TZ", "<-03>3");
    // Makes the C library read the variable again; setting it alone may leave the old zone in use.
    tzset();
  }
  ~FusoTresHorasAtras() {
    // qgetenv gives an empty array for a variable that is not set, so that case is restored by
    // removing it.
    if (_antes.isEmpty())
      qunsetenv("TZ");
    else
      qputenv("TZ", _antes);
    tzset();
  }

private:
  QByteArray _antes;
};

// Reads expiries under a zone other than UTC, since under UTC a forgotten conversion would go
// unnoticed.
TEST(AdminX2Codigos, ValidadeLidaEmUtc) {
  FusoTresHorasAtras fuso;
  using V = admin_codigos::Validade;
  // Text without a zone is local time, so three hours are added. The next line shows that outer
  // spaces are dropped and missing seconds become zero.
  EXPECT_EQ(admin_codigos::lerValidade("2026-05-01T12:00:00").utc, "2026-05-01T15:00:00Z");
  EXPECT_EQ(admin_codigos::lerValidade(" 2026-05-01T12:00 ").utc, "2026-05-01T15:00:00Z");
  // A zone written in the text wins over the local one: "Z" stays as it is, and 12:00 at +02:00
  // becomes 10:00 in UTC.
  EXPECT_EQ(admin_codigos::lerValidade("2026-05-01T12:00:00Z").utc, "2026-05-01T12:00:00Z");
  EXPECT_EQ(admin_codigos::lerValidade("2026-05-01T12:00:00+02:00").utc, "2026-05-01T10:00:00Z");
  // Blank and unreadable are separate states, because a blank expiry is allowed while an
  // unreadable one must be refused.
  EXPECT_EQ(admin_codigos::lerValidade("  ").estado, V::vazia);
  for (const char* ruim : {"tomorrow", "2026-13-01T00:00", "01/05/2026"}) EXPECT_EQ(admin_codigos::lerValidade(ruim).estado, V::ilegivel) << ruim;
  // The default: local time in 30 days, without a zone.
  const QString padrao = admin_codigos::validadePadrao();
  EXPECT_FALSE(padrao.endsWith(u'Z'));
  // Without a zone in the text, Qt reads it as local time, which makes it comparable with the
  // current local time.
  const QDateTime lida = QDateTime::fromString(padrao, Qt::ISODate);
  // 30 days × 86400 seconds = 2592000. The five seconds allow for the clock being read at two
  // different moments.
  EXPECT_NEAR(static_cast<double>(QDateTime::currentDateTime().secsTo(lida)), 2592000.0, 5.0);
}

// Adds the two answers the codes tab loads, the catalogue and the list, on top of the signed-in
// console of the base fixture.
class CodigosAdmin : public AbaAdmin {
protected:
  CodigosAdmin() {
    // Two skins, a hero and the number 7, which is not an object. There is no avatar on purpose:
    // the creation test relies on that.
    amb.servidor.responder("GET", "/admin/codigos/catalogo",
                           Resposta::json(200, {{"itens", {{{"tipo", "skin"}, {"id", "lyra_neon"}}, {{"tipo", "skin"}, {"id", "kael_gelo"}}, 7, {{"tipo", "heroi"}, {"id", "lyra"}}}}}));
    amb.servidor.responder("GET", "/admin/codigos", Resposta::json(200, documento(true)));
  }
  // The first code is used, has a limit and an id with a slash; the second is unused and its total
  // limit is null. The flag is the server's own permission to edit, separate from the right given
  // to the staff member.
  static Json documento(bool podeEditar) {
    return {{"pode_editar", podeEditar},
            {"codigos",
             {{{"id", "c/1"}, {"codigo", "LANCAMENTO"}, {"usos", 3}, {"max_total", 100}, {"max_conta", 1}, {"validade", "2026-06-01T12:00:00Z"},
               {"recompensa", {{{"tipo", "lumens"}, {"qtd", 500}}, {{"tipo", "skin"}, {"id", "lyra_neon"}}}}},
              {{"id", "c2"}, {"codigo", "NOVO"}, {"usos", 0}, {"max_total", Json()}, {"max_conta", 2}, {"validade", "2026-07-01T00:00:00Z"},
               {"recompensa", {{{"tipo", "prismas"}, {"qtd", 20}}}}}}}};
  }
  // The wait also accepts a loader that ended in error, which lets the last test open the tab on a
  // failing catalogue.
  AdminCodigos205* abrirCodigos(const Json& pode) {
    auto* aba = dynamic_cast<AdminCodigos205*>(abrir("codigos", pode));
    EXPECT_NE(aba, nullptr);
    EXPECT_TRUE(esperarAte([&] { return carregado("admin-codigos-carregador"); }));
    girar(10ms);
    return aba;
  }
  // Skips null entries, and is called again after a selection or reload instead of keeping old
  // pointers.
  static std::vector<LinhaVorane*> linhas(AdminCodigos205* aba) {
    std::vector<LinhaVorane*> r;
    for (const auto& l : aba->linhas())
      if (l) r.push_back(l);
    return r;
  }
};

// Goes through the creation form in order: rewards, refused fields, an accepted creation, and then
// the default expiry.
TEST_F(CodigosAdmin, CriarComRecompensasLimitesEValidadeEmUtc) {
  FusoTresHorasAtras fuso;
  AdminCodigos205* aba = abrirCodigos({{"codigos", true}, {"codigos_criar", true}});
  ASSERT_NE(aba, nullptr);
  // Nothing to create without a reward.
  EXPECT_FALSE(aba->findChild<BotaoVorane*>("admin-codigo-criar")->ativo());
  aba->campoCodigo()->editor()->setText(QStringLiteral(" VERAO26 "));
  // The quantity is not a number, so adding must show the message naming the field and leave the
  // reward list empty.
  aba->campoQuantidade()->editor()->setText(QStringLiteral("abc"));
  aba->adicionar();
  EXPECT_EQ(toast(), "“Quantidade” não é um número inteiro. Corrija ou deixe vazio.");
  EXPECT_TRUE(aba->recompensas().empty());
  // No type has been chosen yet, so this reward takes the form's initial one, "lumens", with
  // quantity 250.
  aba->campoQuantidade()->editor()->setText(QStringLiteral("250"));
  aba->adicionar();
  // Skins: the first skin of the catalogue is chosen.
  aba->escolherTipo(QStringLiteral("skin"));
  // Choosing the type already selects an id, so a reward could be added without touching the
  // selector.
  EXPECT_EQ(aba->catalogoId(), "lyra_neon");
  ASSERT_NE(aba->findChild<QWidget*>("admin-codigo-catalogo"), nullptr);
  aba->escolherCatalogo(QStringLiteral("kael_gelo"));
  aba->adicionar();
  // No avatar in the catalogue: no id selector, and the id chosen last goes with the reward.
  aba->escolherTipo(QStringLiteral("avatar"));
  girar(5ms);
  EXPECT_EQ(aba->findChild<QWidget*>("admin-codigo-catalogo"), nullptr);
  aba->adicionar();
  // Currency carries "qtd", and the other types carry "id". The avatar repeats "kael_gelo", the
  // last id chosen.
  EXPECT_EQ(aba->recompensas(), (Json::array({{{"tipo", "lumens"}, {"qtd", 250}}, {{"tipo", "skin"}, {"id", "kael_gelo"}}, {{"tipo", "avatar"}, {"id", "kael_gelo"}}})));
  EXPECT_TRUE(aba->findChild<BotaoVorane*>("admin-codigo-criar")->ativo());
  girar(10ms);
  apoio::salvarTela(nav, "admin_codigos", "editor", "pt");

  // Unreadable limits and expiries are refused before the reason is asked.
  aba->campoMaxTotal()->editor()->setText(QStringLiteral("10O"));
  // The limit typed above ends in the letter O, not a zero, so it is not an integer.
  apoio::tocar(aba->findChild<BotaoVorane*>("admin-codigo-criar"));
  girar(5ms);
  EXPECT_EQ(toast(), "“Usos totais máximos” não é um número inteiro. Corrija ou deixe vazio.");
  // An empty limit is valid, so the next refusal can come only from the expiry.
  aba->campoMaxTotal()->editor()->setText(QStringLiteral(""));
  aba->campoValidade()->editor()->setText(QStringLiteral("tomorrow"));
  apoio::tocar(aba->findChild<BotaoVorane*>("admin-codigo-criar"));
  girar(5ms);
  EXPECT_EQ(toast(), "Validade ilegível: use data e hora (ex.: 2026-05-01T12:00) ou deixe vazio.");
  // Shows that the checks run before the reason panel: none was opened by the two refused presses.
  EXPECT_EQ(nav.topo()->findChild<admin::PainelMotivo*>(), nullptr);

  aba->campoValidade()->editor()->setText(QStringLiteral("2026-05-01T12:00:00"));
  amb.servidor.responder("POST", "/admin/codigos", Resposta::json(200, {{"ok", true}}));
  apoio::tocar(aba->findChild<BotaoVorane*>("admin-codigo-criar"));
  ASSERT_TRUE(motivo(QStringLiteral("campanha de verão")));
  // The second read of the list is the reload after the creation. Waiting for the busy mark to
  // clear as well makes the form checks below run on a settled tab.
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/admin/codigos").size() == 2 && !aba->ocupado(); }));
  const auto c = corpos("POST", "/admin/codigos");
  ASSERT_EQ(c.size(), 1u);
  // The code is trimmed, 12:00 local becomes 15:00Z, and the empty total limit is an explicit
  // null. Comparing the dumps also fixes the order of the keys.
  EXPECT_EQ(c[0].dump(), Json({{"motivo", "campanha de verão"}, {"codigo", "VERAO26"}, {"validade", "2026-05-01T15:00:00Z"}, {"max_total", Json()},
                               {"max_conta", 1}, {"recompensa", {{{"tipo", "lumens"}, {"qtd", 250}}, {{"tipo", "skin"}, {"id", "kael_gelo"}}, {{"tipo", "avatar"}, {"id", "kael_gelo"}}}}})
                             .dump());
  // After a creation only the rewards are emptied.
  EXPECT_TRUE(aba->recompensas().empty());
  // The field keeps its typed spaces, since trimming applies only to the value sent; the expiry
  // likewise stays in local time.
  EXPECT_EQ(aba->campoCodigo()->editor()->text(), " VERAO26 ");
  EXPECT_EQ(aba->campoValidade()->editor()->text(), "2026-05-01T12:00:00");

  // The default expiry goes in UTC.
  aba->limpar();
  // The default depends on the clock, so it is read from the field instead of being computed again
  // later.
  const QString padrao = aba->campoValidade()->editor()->text();
  // The creation emptied the rewards, and without one the create button would stay inactive.
  aba->adicionar();
  apoio::tocar(aba->findChild<BotaoVorane*>("admin-codigo-criar"));
  ASSERT_TRUE(motivo(QStringLiteral("outro código")));
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("POST", "/admin/codigos").size() == 2; }));
  const QDateTime local = QDateTime::fromString(padrao, Qt::ISODate);
  EXPECT_EQ(QString::fromStdString(corpos("POST", "/admin/codigos")[1]["validade"].get<std::string>()), local.toUTC().toString(Qt::ISODate));
  // The line above would also hold if the zone were UTC; this one shows that the conversion really
  // moved the time by three hours.
  EXPECT_EQ(local.toUTC().toString(Qt::ISODate), local.addSecs(3 * 3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'Z');
}

// One tab goes through a refused edit, a declined end, a confirmed end and the edit of an unused
// code, so the request counts build on one another.
TEST_F(CodigosAdmin, EditarUsadoEncerrarERecusa) {
  AdminCodigos205* aba = abrirCodigos({{"codigos", true}, {"codigos_criar", true}});
  ASSERT_NE(aba, nullptr);
  auto ls = linhas(aba);
  ASSERT_EQ(ls.size(), 2u);
  // The title is made of the code, its uses and its total limit.
  EXPECT_EQ(ls[0]->params().titulo, "LANCAMENTO · 3/100");
  EXPECT_TRUE(ls[0]->params().subtitulo.startsWith("2026-06-01T12:00:00Z · "));
  // No total limit: no ceiling after the uses.
  EXPECT_EQ(ls[1]->params().titulo, "NOVO · 0/∞");
  // Two rows in a tall tab keep their own height.
  for (LinhaVorane* l : ls) EXPECT_LE(l->height(), l->sizeHint().height() + 4);
  ASSERT_TRUE(ls[0]->ativo());
  apoio::tocar(ls[0]);
  girar(5ms);
  ASSERT_TRUE(aba->selecionado().has_value());
  // The rows are read again, because a selection may replace the ones collected earlier.
  EXPECT_TRUE(linhas(aba)[0]->params().selecionada);
  // Used three times: no reward builder, the rewards still listed.
  EXPECT_FALSE(aba->construtor()->isVisibleTo(aba));
  // The two rewards remain in the form's state although they cannot be changed and will not be
  // sent.
  EXPECT_EQ(aba->recompensas().size(), 2u);
  EXPECT_FALSE(aba->campoCodigo()->editor()->isEnabled());
  apoio::salvarTela(nav, "admin_codigos", "editar", "pt");

  // A refusal: the message, the form as it was.
  amb.servidor.responderUmaVez("POST", "/admin/codigos/c%2F1", Resposta::json(409, {{"codigo", "codigo_em_uso"}}));
  aba->campoMaxConta()->editor()->setText(QStringLiteral("2"));
  // The same button creates or saves, depending on whether a code is selected.
  apoio::tocar(aba->findChild<BotaoVorane*>("admin-codigo-criar"));
  ASSERT_TRUE(motivo(QStringLiteral("mais usos")));
  // The server's code "codigo_em_uso" must reach the user as a readable sentence.
  ASSERT_TRUE(esperarAte([&] { return toast() == "Os resgates anteriores impedem esta alteração."; }));
  ASSERT_TRUE(esperarAte([&] { return !aba->ocupado(); }));
  EXPECT_TRUE(aba->selecionado().has_value());
  EXPECT_EQ(aba->campoMaxConta()->editor()->text(), "2");
  auto c = corpos("POST", "/admin/codigos/c%2F1");
  ASSERT_EQ(c.size(), 1u);
  // Neither the code nor the rewards are in the body. The expiry goes back as it came, and only
  // the edited limit per account differs from the loaded values.
  EXPECT_EQ(c[0].dump(), Json({{"motivo", "mais usos"}, {"validade", "2026-06-01T12:00:00Z"}, {"max_total", 100}, {"max_conta", 2}}).dump());

  // Ending: the code in the question; declined sends nothing; confirmed sends only the reason
  // and "encerrar", then the form is reset.
  amb.servidor.responder("POST", "/admin/codigos/c%2F1", Resposta::json(200, {{"ok", true}}));
  apoio::tocar(aba->findChild<BotaoVorane*>("admin-codigo-encerrar"));
  ASSERT_TRUE(motivo(QStringLiteral("fim da campanha")));
  ASSERT_TRUE(esperarAte([&] { return botao(QStringLiteral("Cancelar")) && botao(QStringLiteral("Confirmar")); }));
  // The question must name the code being ended, so the texts of the top route are searched for
  // it.
  bool temCodigo = false;
  for (auto* t : nav.topo()->findChildren<TextoVorane*>()) temCodigo = temCodigo || t->texto().contains("LANCAMENTO");
  EXPECT_TRUE(temCodigo);
  apoio::salvarTela(nav, "admin_codigos", "encerrar", "pt");
  ASSERT_TRUE(responder(QStringLiteral("Confirmar"), false));
  // The single request is still the refused edit from before.
  EXPECT_EQ(corpos("POST", "/admin/codigos/c%2F1").size(), 1u);
  apoio::tocar(aba->findChild<BotaoVorane*>("admin-codigo-encerrar"));
  ASSERT_TRUE(motivo(QStringLiteral("fim da campanha")));
  ASSERT_TRUE(responder(QStringLiteral("Confirmar"), true));
  ASSERT_TRUE(esperarAte([&] { return corpos("POST", "/admin/codigos/c%2F1").size() == 2 && !aba->ocupado(); }));
  // Compared as text: "motivo" comes before "encerrar", and no limit or expiry goes along.
  EXPECT_EQ(corpos("POST", "/admin/codigos/c%2F1")[1].dump(), R"({"motivo":"fim da campanha","encerrar":true})");
  EXPECT_FALSE(aba->selecionado().has_value());
  EXPECT_EQ(aba->campoMaxTotal()->editor()->text(), "100");

  // An unused code sends its rewards; an empty limit goes as null.
  amb.servidor.responder("POST", "/admin/codigos/c2", Resposta::json(200, {{"ok", true}}));
  // Ending the code reloads the list, so this waits until the second row exists and can be pressed
  // again.
  ASSERT_TRUE(esperarAte([&] { return linhas(aba).size() == 2 && linhas(aba)[1]->ativo(); }));
  apoio::tocar(linhas(aba)[1]);
  girar(5ms);
  EXPECT_TRUE(aba->construtor()->isVisibleTo(aba));
  // A null limit is shown as an empty field, and the request below turns it back into null, so
  // saving untouched adds no limit.
  EXPECT_EQ(aba->campoMaxTotal()->editor()->text(), "");
  apoio::tocar(aba->findChild<BotaoVorane*>("admin-codigo-criar"));
  ASSERT_TRUE(motivo(QStringLiteral("ajuste")));
  ASSERT_TRUE(esperarAte([&] { return corpos("POST", "/admin/codigos/c2").size() == 1; }));
  c = corpos("POST", "/admin/codigos/c2");
  EXPECT_TRUE(c[0]["max_total"].is_null());
  EXPECT_EQ(c[0]["recompensa"], (Json::array({{{"tipo", "prismas"}, {"qtd", 20}}})));
}

// Two separate conditions govern the tab: the staff member's right to create and the server's
// "pode_editar". Each is taken away in turn, and then the empty and failed states are shown.
TEST_F(CodigosAdmin, SemCriarSoAListaESemPodeEditarNadaSeSeleciona) {
  lingua("en");
  AdminCodigos205* aba = abrirCodigos({{"codigos", true}});
  ASSERT_NE(aba, nullptr);
  // Without the right the form is not built at all, so its fields are null instead of disabled.
  EXPECT_EQ(aba->campoCodigo(), nullptr);
  ASSERT_EQ(linhas(aba).size(), 2u);
  EXPECT_FALSE(linhas(aba)[0]->ativo());
  apoio::salvarTela(nav, "admin_codigos", "lista", "en");
  // Back to the home page, so that the next opening loads the console and the tab with the new
  // answers.
  fechar();

  // The right is present this time, but the server denies editing, and the rows still cannot be
  // selected.
  amb.servidor.responder("GET", "/admin/codigos", Resposta::json(200, documento(false)));
  aba = abrirCodigos({{"codigos", true}, {"codigos_criar", true}});
  ASSERT_EQ(linhas(aba).size(), 2u);
  EXPECT_FALSE(linhas(aba)[0]->ativo());
  girar(10ms);
  apoio::salvarTela(nav, "admin_codigos", "editor", "en");
  fechar();

  // An empty list must show its own message instead of a blank tab.
  amb.servidor.responder("GET", "/admin/codigos", Resposta::json(200, {{"codigos", Json::array()}}));
  aba = abrirCodigos({{"codigos", true}});
  EXPECT_TRUE(linhas(aba).empty());
  auto* vazio = aba->findChild<EstadoVazio*>();
  ASSERT_NE(vazio, nullptr);
  EXPECT_EQ(vazio->texto(), "No records yet.");
  apoio::salvarTela(nav, "admin_codigos", "vazia", "en");
  fechar();
  // Only the catalogue fails; the list still answers 200, and yet the tab shows the error state.
  amb.servidor.responder("GET", "/admin/codigos/catalogo", Resposta::json(500, {{"codigo", "falhou"}}));
  aba = abrirCodigos({{"codigos", true}});
  EXPECT_NE(aba->findChild<EstadoErro*>(), nullptr);
  apoio::salvarTela(nav, "admin_codigos", "erro", "en");
}

}  // namespace
}  // namespace x2
