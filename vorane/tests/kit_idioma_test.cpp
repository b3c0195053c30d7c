// The language selector over the language manager and the app state.
#include "ui/kit/seletor_idioma.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/tarefas.hpp"
#include "src/l10n/textos.hpp"
#include "ui/kit/moldura.hpp"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks that the language selector lists its options in a fixed order and that its own texts
// follow a change of language. A choice goes in through the change callback, passes through the
// app state and its language manager, and comes back as the selector's value and labels. A second
// path needs no choice: the selector takes its texts from the locale of the widget it sits in.
TEST(KitIdioma, ListaAutoEOsEmbutidosEMostraAutoSemEscolha) {
  apoio::AmbienteJogo amb;
  SeletorIdioma s(amb.jogo);
  const auto& op = s.params().opcoes;
  ASSERT_GE(op.size(), 4u);
  EXPECT_EQ(op[0].first, QStringLiteral("auto"));
  EXPECT_EQ(op[0].second, Textos(amb.jogo.i18n.idioma()).t("idioma_aparelho"));
  EXPECT_EQ(op[1], std::make_pair(QStringLiteral("pt"), QStringLiteral("Português")));
  EXPECT_EQ(op[2], std::make_pair(QStringLiteral("en"), QStringLiteral("English")));
  EXPECT_EQ(op[3], std::make_pair(QStringLiteral("ja"), QStringLiteral("日本語")));
  EXPECT_EQ(s.params().valor, QStringLiteral("auto"));
  EXPECT_EQ(s.rotuloAtual(), op[0].second);
  EXPECT_TRUE(s.params().compacto);
  EXPECT_FALSE(s.params().ancorado);
}

TEST(KitIdioma, EscolherTrocaALinguaDeUmaTelaMostrada) {
  apoio::AmbienteJogo amb;
  apoio::executar(amb.jogo.iniciar());
  auto* seletor = new SeletorIdioma(amb.jogo);
  TelaVorane tela({.titulo = "x", .acoes = {seletor}});
  tela.resize(640, 300);
  tela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
  // Calling the callback directly stands for picking an option, so no list has to be opened.
  seletor->params().aoMudar(QStringLiteral("ja"));
  // The change lands later, so the event loop must turn before the checks below can read the new
  // language.
  ASSERT_TRUE(QTest::qWaitFor([&] { return amb.jogo.lingua == QLatin1String("ja"); }, 5000));
  EXPECT_EQ(amb.jogo.i18n.idioma(), QStringLiteral("ja"));
  EXPECT_EQ(seletor->params().valor, QStringLiteral("ja"));
  EXPECT_EQ(seletor->rotuloAtual(), QStringLiteral("日本語"));
  EXPECT_EQ(seletor->params().rotulo, Textos(QStringLiteral("ja")).t("idioma"));
  EXPECT_EQ(seletor->params().opcoes[0].second, Textos(QStringLiteral("ja")).t("idioma_aparelho"));
}

TEST(KitIdioma, TextosNaLinguaDaTelaOndeEsta) {
  apoio::AmbienteJogo amb;
  QWidget tela;
  tela.setLocale(QLocale(QLocale::Japanese));
  auto* seletor = new SeletorIdioma(amb.jogo);  // made before it has a place
  // Qt passes the parent's locale on here, so texts built in the constructor have to be refreshed.
  seletor->setParent(&tela);
  EXPECT_EQ(seletor->params().rotulo, Textos(QStringLiteral("ja")).t("idioma"));
  EXPECT_EQ(seletor->params().opcoes[0].second, Textos(QStringLiteral("ja")).t("idioma_aparelho"));
  tela.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  EXPECT_EQ(seletor->params().opcoes[0].second, QStringLiteral("Idioma do aparelho"));
}

}  // namespace
