// The loading screen: rows padded to five shares, the load fraction of bots, humans and the own
// card, the colours by team, the tip by slot and minute or the own hero's line, the theme badge
// with its fallback, the hero lines table and the pictures.
#include "src/partida/tela/carregamento_tela.hpp"

#include "src/partida/escolha/comum.hpp"
#include "src/partida/mundo/temas_mapa.hpp"
#include "src/partida/textos_partida.hpp"

#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Builds loading screens from small JSON rosters and checks what they would show, mostly without
// painting: the cards of each team's row, the tip, the theme and its badge. entrada() makes one
// player and roster() a whole match, and the screen takes them with the own slot, the map, an
// optional theme, the reported loads by slot and the own progress from 0 to 1. The fixture loads
// the map themes before each test and replaces the screen's static clock, so the minute is
// whatever the test sets. The last tests check the table of hero lines and save rendered pictures.
Json entrada(int slot, int time, std::optional<std::string> heroi = std::nullopt, bool bot = false) {
  Json m = {{"slot", slot}, {"time", time}, {"nome", "Jogador " + std::to_string(slot)}};
  if (heroi) m["heroi"] = *heroi;
  if (bot) m["bot"] = true;
  return m;
}

// The first half of the slots is team 0 and the second half team 1. Every third slot is a bot, so
// three per team makes slots 2 and 5 bots. The id table holds ten heroes, which limits porTime to
// 5.
Json roster(int porTime) {
  Json r = Json::array();
  const char* ids[] = {"aegis", "mirel", "torvak", "vex", "kiro", "nyra", "oryn", "bront", "ishka", "sylwen"};
  for (int i = 0; i < 2 * porTime; ++i) r.push_back(entrada(i, i < porTime ? 0 : 1, ids[i], i % 3 == 2));
  return r;
}

class CarregamentoTelaTeste : public ::testing::Test {
protected:
  void SetUp() override {
    apoio::executar(TemasMapa::carregar());
    // The lambda reads minuto at each call, so a test can move the clock after building the
    // screen.
    CarregamentoTela::agora = [this] { return QDateTime(QDate(2026, 1, 1), QTime(10, minuto)); };
  }
  // The hook is static and captures the fixture, so it must be cleared before the fixture goes
  // away.
  void TearDown() override { CarregamentoTela::agora = nullptr; }
  int minuto = 0;
};

TEST_F(CarregamentoTelaTeste, FilasCompletamCincoPartesSoDe3a4) {
  // Three or four players still divide the row into five shares, while one or two fill it with
  // their own count. The number of cards stays the real one in each case.
  for (const auto& [porTime, partes] : std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 5}, {4, 5}, {5, 5}}) {
    CarregamentoTela t(roster(porTime), 0, "vale", std::nullopt, {}, 0);
    EXPECT_EQ(t.fila(0).cartas.size(), static_cast<std::size_t>(porTime));
    EXPECT_EQ(t.fila(0).partes, partes) << porTime;
    EXPECT_EQ(t.fila(1).partes, partes) << porTime;
  }
}

TEST_F(CarregamentoTelaTeste, CargaDeBotsHumanosEDoProprio) {
  // Slot 0 is the own player, slot 1 a bot without a hero, slot 2 a human with no report and slot
  // 3 a human reporting 300.
  Json r = Json::array({entrada(0, 0, "aegis"), entrada(1, 0, std::nullopt, true), entrada(2, 1, "mirel"), entrada(3, 1, "vex")});
  const std::map<int, int> cargas = {{0, 55}, {3, 300}};
  // For the own card the larger value wins: the report of 55 beats a local 0.4 here, and a local
  // 0.8 beats the report further down.
  CarregamentoTela a(r, 0, "vale", std::nullopt, cargas, 0.4);
  auto nossa = a.fila(0).cartas;
  EXPECT_EQ(nossa[0].percentual, "55%");
  EXPECT_EQ(nossa[0].cor.rgba(), tema::cores::ouro);
  EXPECT_EQ(nossa[1].percentual, "100%");
  EXPECT_TRUE(nossa[1].verde);
  EXPECT_EQ(nossa[1].heroi, "aegis");  // no hero: aegis
  auto deles = a.fila(1).cartas;
  EXPECT_EQ(deles[0].percentual, "0%");
  EXPECT_EQ(deles[1].percentual, "100%");  // an out-of-range report is clamped
  CarregamentoTela b(r, 0, "vale", std::nullopt, cargas, 0.8);
  EXPECT_EQ(b.fila(0).cartas[0].percentual, "80%");
  // Rounding shows 100% at 0.999, but the card turns green only once the fraction really reaches
  // 1, so until then it keeps its gold.
  CarregamentoTela c(r, 0, "vale", std::nullopt, {}, 0.999);
  EXPECT_EQ(c.fila(0).cartas[0].percentual, "100%");
  EXPECT_FALSE(c.fila(0).cartas[0].verde);
  EXPECT_EQ(c.fila(0).cartas[0].cor.rgba(), tema::cores::ouro);
  CarregamentoTela d(r, 0, "vale", std::nullopt, {}, 1.0);
  EXPECT_TRUE(d.fila(0).cartas[0].verde);
  // A progress that is not a number counts as nothing loaded.
  CarregamentoTela e(r, 0, "vale", std::nullopt, {}, std::nan(""));
  EXPECT_EQ(e.fila(0).cartas[0].percentual, "0%");
}

TEST_F(CarregamentoTelaTeste, TimeUmCoresPorNumeroDoTime) {
  // Slot 4 belongs to team 1, so the own row is fila(1). Colours follow the team number and not
  // "ours" or "theirs", with gold reserved for the own card.
  CarregamentoTela t(roster(3), 4, "vale", std::nullopt, {}, 0.5);
  EXPECT_EQ(t.meuTime(), 1);
  const auto nossa = t.fila(1).cartas;
  EXPECT_EQ(nossa[0].slot, 3);
  EXPECT_EQ(nossa[0].cor.rgba(), tema::cores::rosa);
  EXPECT_EQ(nossa[1].cor.rgba(), tema::cores::ouro);
  for (const auto& c : t.fila(0).cartas) EXPECT_EQ(c.cor.rgba(), tema::cores::acento);
}

TEST_F(CarregamentoTelaTeste, DicaPorSlotEMinutoOuLinhaDoHeroi) {
  Json r = Json::array({entrada(3, 0), entrada(4, 1)});
  CarregamentoTela t(r, 3, "vale", std::nullopt, {}, 0);
  const QStringList dicas = TP("pt").dicas();
  // For slot 3, minute 59 gives index 2 and minute 0 gives index 3, so the tips move on by one
  // across the change of hour.
  minuto = 59;
  EXPECT_EQ(t.dica(), dicas[2]);
  minuto = 0;
  EXPECT_EQ(t.dica(), dicas[3]);
  // Once the own entry has a hero, its line replaces the tip and the minute stops mattering.
  r[0]["heroi"] = "aegis";
  t.definir(r, 3, "vale", std::nullopt, {}, 0);
  EXPECT_EQ(t.dica(), "Enquanto houver luz, haverá caminho.");
  minuto = 59;
  EXPECT_EQ(t.dica(), "Enquanto houver luz, haverá caminho.");
  t.setLocale(QLocale("ja"));
  EXPECT_EQ(t.dica(), "光がある限り、道はある。");
}

TEST_F(CarregamentoTelaTeste, TemaForaDoMapaCaiNoNativo) {
  // A theme id that the map does not accept falls back to the map's own theme, here "vale".
  CarregamentoTela t(roster(1), 0, "vale", QString("ruina"), {}, 0);
  EXPECT_EQ(t.idTema(), "vale");
  t.definir(roster(1), 0, "vale", QString("cidade_celeste"), {}, 0);
  EXPECT_EQ(t.idTema(), "cidade_celeste");
  EXPECT_EQ(t.nomeTema(), "Cidade Celeste");
  EXPECT_EQ(t.corTema().rgb(), QColor("#ffc65c").rgb());
  t.setLocale(QLocale("en"));
  t.resize(1280, 720);
  t.grab();
  EXPECT_TRUE(t.selo()->accessibleName().startsWith("Map theme: ")) << t.selo()->accessibleName().toStdString();
}

TEST(LinhasHerois, CinquentaHeroisNasTresLinguas) {
  const auto ids = escolha::heroisComLinha();
  ASSERT_EQ(ids.size(), 50u);
  EXPECT_EQ(ids.front(), "kaurvek");
  EXPECT_EQ(ids.back(), "harun");
  for (auto id : ids) {
    EXPECT_TRUE(herois::heroiExiste(id)) << id;
    const auto l = escolha::linhaDoHeroi(id);
    // Stops the test before the optional is dereferenced on the next line.
    ASSERT_TRUE(l);
    EXPECT_FALSE(l->pt.empty() || l->en.empty() || l->ja.empty()) << id;
  }
  EXPECT_EQ(escolha::linhaDoHeroi("vorrak")->en, "Territory. Mine.");
  EXPECT_FALSE(escolha::linhaDoHeroi("nao_existe"));
}

TEST_F(CarregamentoTelaTeste, Imagens) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    for (const auto& [porTime, nome] : std::vector<std::pair<int, const char*>>{{5, "5v5"}, {3, "3v3"}}) {
      std::map<int, int> cargas;
      // Spreads the reports over 0 to 100: slot 1 gets 23 and slot 5 gets 115 % 101 = 14. The own
      // slot 1 still shows its local 62%.
      for (int i = 0; i < 2 * porTime; ++i) cargas[i] = (i * 23) % 101;
      CarregamentoTela t(roster(porTime), 1, porTime == 5 ? "vale" : "ruina", QString("cidade_celeste"), cargas, 0.62);
      t.setLocale(QLocale(lingua));
      t.resize(1280, 720);
      const QImage img = apoio::salvarTela(t, "carregamento", nome, lingua);
      // The own card's gold frame shows in the top row.
      bool ouro = false;
      for (int x = 0; x < 1280 && !ouro; ++x)
        for (int y = 60; y < 340 && !ouro; ++y) {
          const QColor c = img.pixelColor(x, y);
          // A colour range is matched instead of one exact value, because edges blend with what
          // lies behind them. The search stops at the first hit.
          ouro = c.red() > 230 && c.green() > 170 && c.green() < 215 && c.blue() < 120;
        }
      EXPECT_TRUE(ouro) << nome << lingua;
    }
  }
}

}  // namespace
