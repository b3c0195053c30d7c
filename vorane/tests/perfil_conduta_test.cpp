// The conduct band, the badge and the conduct page of the profile, and the short date: the band
// table (an unknown band is one red bar), the score read as sent and as an integer, the bar's
// clamping, the event strips' titles and signs, and the date cases (offsets, bad text, 2005).
#include "src/telas/social/perfil/conduta.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::girar;
using namespace std::chrono_literals;

// Each case builds the band without a score. An unknown band gets the same single red bar as
// "ruim", and its label shows the text key made from the band as sent, "conduta_nova_faixa".
TEST(PerfilConduta, TabelaDeFaixas) {
  struct Caso {
    const char* faixa;
    int barras;
    QRgb cor;
    const char* texto;
  };
  for (const Caso& c : {Caso{"exemplar", 4, 0xFF58E08F, "Conduct: Exemplary"}, Caso{"boa", 3, 0xFF27E8D2, "Conduct: Good"},
                        Caso{"atencao", 2, 0xFFFFC65C, "Conduct: Warning"}, Caso{"ruim", 1, 0xFFFF5D5D, "Conduct: Poor"},
                        Caso{"nova_faixa", 1, 0xFFFF5D5D, "Conduct: conduta_nova_faixa"}}) {
    SCOPED_TRACE(c.faixa);
    perfil::FaixaConduta f(QString::fromLatin1(c.faixa), std::nullopt, "en");
    EXPECT_EQ(f.desenho.barras, c.barras);
    EXPECT_EQ(f.desenho.cor, c.cor);
    EXPECT_EQ(f.texto, QString::fromLatin1(c.texto));
    // Without a score the label has no "/100" part.
    EXPECT_EQ(f.accessibleName(), QString::fromLatin1(c.texto));
  }
  EXPECT_EQ(perfil::FaixaConduta("boa", 87, "en").accessibleName(), "Conduct: Good (87/100)");
}

TEST(PerfilConduta, DataCurta) {
  struct Caso {
    Json valor;
    QString esperado;
  };
  // The expected text goes through toLocalTime, so the test holds in whatever time zone the
  // machine has. Texts without "Z" or an offset are instead expected exactly as written.
  const QString comZ = QDateTime(QDate(2026, 3, 5), QTime(14, 7), Qt::UTC).toLocalTime().toString("dd/MM/yy HH:mm");
  // The year is its remainder by 100 without padding: 2026 gives 26, 2005 gives 5 and 2000 gives
  // 0. Seconds and fractions are dropped. Text that is no date, null, a number and an empty string
  // all give an empty string.
  for (const Caso& c : {Caso{"2026-03-05T14:07:00", "05/03/26 14:07"}, Caso{"2005-11-30T09:05:59.123", "30/11/5 09:05"},
                        Caso{"2000-01-01T00:00:00", "01/01/0 00:00"}, Caso{"2026-03-05T14:07:00Z", comZ},
                        Caso{"ontem", ""}, Caso{Json(), ""}, Caso{Json(12), ""}, Caso{"", ""}}) {
    SCOPED_TRACE(c.valor.dump());
    EXPECT_EQ(perfil::dataCurta(c.valor), c.esperado);
  }
  // An offset is a UTC instant shown in local time.
  const QString comOffset = QDateTime(QDate(2026, 3, 5), QTime(11, 7), Qt::UTC).toLocalTime().toString("dd/MM/yy HH:mm");
  // 14:07 at +03:00 is 11:07 UTC, the instant from which the expected text is built.
  EXPECT_EQ(perfil::dataCurta("2026-03-05T14:07:00+03:00"), comOffset);
}

TEST(PerfilConduta, EventosTituloESinal) {
  struct Caso {
    Json evento;
    const char* chave;
    const char* delta;
    bool verde;
  };
  // A positive delta gets a plus sign, and zero counts as positive: both the delta of 0 and the
  // event that sends none show "0" in green. A fraction such as -2.5 is kept as sent.
  for (const Caso& c : {Caso{{{"tipo", "denuncia_chat"}, {"delta", -5}}, "cd_denuncia", "-5", false},
                        Caso{{{"tipo", "limpa"}, {"delta", 0}}, "cd_limpa", "0", true},
                        Caso{{{"tipo", "honra"}, {"delta", 3}}, "cd_honra", "+3", true},
                        Caso{{{"tipo", "afk"}}, "cd_afk", "0", true},
                        Caso{{{"tipo", "abandono"}, {"delta", -2.5}}, "cd_abandono", "-2.5", false}}) {
    SCOPED_TRACE(c.evento.dump());
    EXPECT_EQ(perfil::chaveEvento(QString::fromStdString(c.evento["tipo"].get<std::string>())), QString::fromLatin1(c.chave));
    const auto d = perfil::deltaConduta(c.evento);
    EXPECT_EQ(d.texto, QString::fromLatin1(c.delta));
    EXPECT_EQ(d.positivo, c.verde);
  }
}

// Shows a navigator with an empty home page and a logged-in player, so that a test can push the
// conduct page on top and find it through pagina().
class PerfilPaginaConduta : public ::testing::Test {
protected:
  PerfilPaginaConduta() {
    animacoes::definirDesligadas(true);
    nav.setLocale(I18nCentral::localeDe("en"));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    // The state agrees with the conduct document the page loads.
    amb.logar({{"perfil", {{"id", "j1"}}}, {"conduta", {{"faixa", "boa"}, {"nota", 73.6}}}});
    amb.jogo.lingua = "en";
  }
  // Closes whatever a test left above the home page and lets pending events run while the members
  // still exist. The animation switch is reset last because it is not part of the fixture and
  // would carry over into other tests.
  ~PerfilPaginaConduta() override {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  // Null until the top route holds a conduct page, so waits have to test it before using it.
  // textos() does not test it and may be called only once the page is open.
  perfil::PaginaConduta* pagina() const { return nav.topo() ? nav.topo()->findChild<perfil::PaginaConduta*>() : nullptr; }
  QStringList textos(const char* nome) const {
    QStringList r;
    for (auto* t : pagina()->findChildren<TextoVorane*>(QString::fromLatin1(nome))) r << t->texto();
    return r;
  }
  // Declared before nav so that it is destroyed after it: widgets still in the navigator can refer
  // to the game state until they are gone.
  apoio::AmbienteJogo amb;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

TEST_F(PerfilPaginaConduta, OSeloAbreAPaginaComNotaFaixaEEventos) {
  // The events hold one string, which must be skipped, one date that cannot be read and one event
  // with no date. Three rows are expected from the four entries.
  amb.servidor.responder("GET", "/conduta", Resposta::json(200, {{"nota", 73.6}, {"faixa", "boa"}, {"regras", {{"nota_ranqueada", 55}}},
                                                               {"eventos", {{{"tipo", "denuncia_x"}, {"created_at", "2026-03-05T14:07:00"}, {"delta", -5}},
                                                                            {{"tipo", "limpa"}, {"created_at", "nunca"}, {"delta", 0}},
                                                                            "lixo",
                                                                            {{"tipo", "honra"}, {"delta", 3}}}}}));
  perfil::SeloConduta selo(amb.jogo, "en");
  // The badge lives on the stack although it has a parent. It is destroyed at the end of the test
  // body and leaves its parent then, before the fixture is torn down.
  selo.setParent(inicio);
  selo.show();
  // The label cuts the score to an integer: 73.6 gives 73, where rounding would give 74. The score
  // line on the page keeps the fraction.
  EXPECT_EQ(selo.faixa()->accessibleName(), "Conduct: Good (73/100)");
  apoio::tocar(selo.toque());
  ASSERT_TRUE(esperarAte([&] { return pagina() && static_cast<CarregaApi*>(pagina()->carregador())->dados(); }));
  // Lets the events that follow the load run before the page is measured and searched.
  girar(10ms);
  EXPECT_EQ(pagina()->height(), 540);
  EXPECT_EQ(textos("conduta-nota"), QStringList{"Conduct score: 73.6/100"});
  auto* faixa = pagina()->findChild<perfil::FaixaConduta*>();
  ASSERT_NE(faixa, nullptr);
  EXPECT_EQ(faixa->accessibleName(), "Conduct: Good (73/100)");
  // The bar takes the score as a fraction of 100: 73.6 / 100 = 0.736.
  EXPECT_NEAR(pagina()->findChild<BarraProgresso*>("conduta-barra")->valor(), 0.736, 1e-9);
  EXPECT_EQ(textos("conduta-regra").size(), 5);
  EXPECT_EQ(textos("conduta-evento-titulo"), (QStringList{"Confirmed report", "Match finished", "Honor received"}));
  EXPECT_EQ(textos("conduta-evento-delta"), (QStringList{"-5", "0", "+3"}));
  // The unreadable date "nunca" and the absent one leave an empty text, and their rows stay.
  EXPECT_EQ(textos("conduta-evento-data"), (QStringList{"05/03/26 14:07", "", ""}));
  QImage img = apoio::salvarTela(nav, "perfil", "conduta", "en");
  EXPECT_NE(img.pixelColor(640, 360), QColor(Qt::black));
}

TEST_F(PerfilPaginaConduta, NotaForaDaFaixaEDocumentoVazio) {
  struct Caso {
    Json doc;
    double barra;
    const char* nota;
    bool semRegistros;
  };
  // The bar is clamped to 0..1 while the text keeps the number sent: 150 fills the bar and -5
  // empties it. Without a score both use 100. None of the documents has events, so the "no
  // records" text is expected each time.
  for (const Caso& c : {Caso{{{"nota", 150}}, 1.0, "Conduct score: 150/100", true}, Caso{{{"nota", -5}}, 0.0, "Conduct score: -5/100", true},
                        Caso{Json::object(), 1.0, "Conduct score: 100/100", true}}) {
    SCOPED_TRACE(c.doc.dump());
    // corpo() builds the page body straight from a document, with no request, and the test owns
    // the widget it returns.
    std::unique_ptr<QWidget> corpo(perfil::PaginaConduta::corpo(c.doc, "en"));
    EXPECT_DOUBLE_EQ(corpo->findChild<BarraProgresso*>("conduta-barra")->valor(), c.barra);
    EXPECT_EQ(corpo->findChild<TextoVorane*>("conduta-nota")->texto(), QString::fromLatin1(c.nota));
    EXPECT_EQ(corpo->findChild<TextoVorane*>("conduta-sem-registros") != nullptr, c.semRegistros);
  }
  // An empty document: the band "exemplar" without a score, and the rule text with 60.
  std::unique_ptr<QWidget> corpo(perfil::PaginaConduta::corpo(Json::object(), "en"));
  EXPECT_EQ(corpo->findChild<perfil::FaixaConduta*>()->accessibleName(), "Conduct: Exemplary");
  bool temRegra = false;
  for (auto* t : corpo->findChildren<TextoVorane*>()) temRegra = temRegra || t->texto().contains("Below 60,");
  EXPECT_TRUE(temRegra);
}

TEST_F(PerfilPaginaConduta, FalhaMostraErroComNovaTentativaDentroDaPagina) {
  amb.servidor.responder("GET", "/conduta", Resposta::json(500, {{"codigo", "erro_interno"}}));
  [[maybe_unused]] auto t = perfil::abrirConduta(inicio, amb.jogo);
  ASSERT_TRUE(esperarAte([&] { return pagina() && pagina()->findChild<EstadoErro*>(); }));
  // The good reply has to be in place before the tap, because the tap sends the second request.
  amb.servidor.responder("GET", "/conduta", Resposta::json(200, {{"nota", 90}}));
  apoio::tocar(pagina()->findChild<EstadoErro*>()->botao());
  ASSERT_TRUE(esperarAte([&] { return pagina()->findChild<TextoVorane*>("conduta-nota") != nullptr; }));
  // One failed request and one from the button: the page does not repeat a failed load by itself.
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/conduta").size(), 2u);
}

}  // namespace
