// The lobby's airship offer: when it flies, what it carries, what it stores, the banner's texts,
// the tap and the dismissal, and its picture.
#include "src/widgets/dirigivel_oferta.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/relogio_acelerado.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/loja/loja.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using apoio::Resposta;

namespace {

// Returns the content of the top route if it is itself a T, otherwise the first T found beneath
// the route, and null when there is no route or no match.
template <typename T>
T* noTopoDirigivelOferta(Navegador& nav) {
  Rota* topo = nav.topo();
  if (!topo) return nullptr;
  if (auto* t = qobject_cast<T*>(topo->conteudo())) return t;
  return topo->findChild<T*>();
}

// A null discount leaves the key out, which differs from a discount of 0. A null remaining time is
// stored as null, so a test can give an offer without a usable time.
Json oferta(const char* instancia, const char* tipo, Json desconto, Json restante = 3600, bool comprada = false) {
  Json o = {{"instancia", instancia}, {"tipo", tipo}, {"restante_s", restante}, {"titulo", {{"pt", "Pacote"}, {"en", "Bundle"}}}};
  if (!desconto.is_null()) o["desconto"] = desconto;
  if (comprada) o["comprada"] = true;
  return o;
}

// Noon in local time, as the offers closed are kept by local day. It leaves twelve hours to either
// midnight, so the fast clock does not change the day during a test's waits.
qint64 meioDia(int a, int m, int d) { return QDateTime(QDate(a, m, d), QTime(12, 0)).toMSecsSinceEpoch(); }

// A lobby page in a navigator holding the airship, on a clock 100 times faster (8 s = 80 ms).
struct Ceu {
  // The clock is built before the environment that keeps its address. Animations start switched
  // off; a test that needs a moving picture turns them on again before calling criar().
  explicit Ceu(qint64 inicio = meioDia(2026, 12, 14)) : relogio(100, inicio), amb(&relogio) {
    animacoes::definirDesligadas(true);
    amb.logar({{"perfil", {{"id", "j1"}}}});
    nav.resize(640, 360);
    nav.setLocale(QLocale(QStringLiteral("pt_BR")));
    [[maybe_unused]] auto p = nav.empurrar(std::make_unique<RotaPagina>(pagina, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
  }
  // The airship goes first, while the game, the server and the navigator it works with still
  // exist. If it is already gone the QPointer is null and the delete does nothing.
  ~Ceu() {
    delete dirigivel;
    animacoes::definirDesligadas(std::nullopt);
  }
  // Sets the server's answer to the offers request. It is called before criar(), so the answer is
  // ready for the first attempt.
  void ofertas(std::vector<Json> lista) {
    Json doc = {{"ofertas", Json::array()}};
    for (Json& o : lista) doc["ofertas"].push_back(std::move(o));
    amb.servidor.responder("GET", "/ofertas", Resposta::json(200, doc));
  }
  // Places the banner in the lobby's right corner: 640 - 12 - 180 puts its left edge at 448. Its
  // timing starts here, so stored preferences and the game state have to be set earlier.
  void criar() {
    dirigivel = new DirigivelOferta(amb.jogo, false, pagina);
    dirigivel->setGeometry(640 - 12 - 180, 54, 180, 54);
    dirigivel->show();
  }
  // Counts the requests the server has recorded for the offers path. The tests use this number as
  // the count of attempts that got as far as fetching.
  int buscas() const {
    int n = 0;
    for (const auto& p : amb.servidor.pedidos()) n += p.caminho == QLatin1String("/ofertas");
    return n;
  }
  QString preferencia(const char* chave) { return amb.preferencias.texto(QString::fromLatin1(chave)).value_or(QString()); }

  apoio::RelogioAcelerado relogio;
  apoio::AmbienteJogo amb;
  Navegador nav;
  QWidget* pagina = new QWidget;
  QPointer<DirigivelOferta> dirigivel;
};

}  // namespace

TEST(DirigivelRegras, RestaPesoCandidatasEListaDeFechadas) {
  // The text keeps the two largest units and drops the rest: 90061 s is one day, one hour and 61
  // s, shown as "1d 1h". Under a minute it reads "0min".
  for (const auto& [s, texto] : std::vector<std::pair<qint64, const char*>>{
           {90061, "1d 1h"}, {3700, "1h 1min"}, {59, "0min"}, {86400, "1d 0h"}, {3599, "59min"}, {0, "0min"}}) {
    EXPECT_EQ(DirigivelOferta::_resta(s), texto) << s;
  }
  // The weight is a base for the kind plus the whole part of the discount: 300 + 10 for "marco",
  // 200 + 90 for "iniciante", and no base for the other kinds, where 12.9 counts as 12.
  EXPECT_EQ(DirigivelOferta::peso(oferta("a", "marco", 10)), 310);
  EXPECT_EQ(DirigivelOferta::peso(oferta("a", "iniciante", 90)), 290);
  EXPECT_EQ(DirigivelOferta::peso(oferta("a", "semanal", nullptr)), 0);
  EXPECT_EQ(DirigivelOferta::peso(oferta("a", "semanal", 12.9)), 12);
  // Out-of-range and mistyped discounts count as absent.
  EXPECT_EQ(DirigivelOferta::peso(oferta("a", "marco", 1e300)), 300);
  EXPECT_EQ(DirigivelOferta::peso(oferta("a", "marco", "50")), 300);

  // The reply mixes offers that may fly with one for each reason to stay down. It also holds a
  // plain string, which is passed over without spoiling the rest of the list.
  const Json resposta = {{"ofertas",
                          {oferta("i", "iniciante", 90), oferta("m", "marco", 10), oferta("z1", "x", nullptr), oferta("z2", "y", 0),
                           oferta("b", "marco", 99, 3600, true), oferta("r60", "marco", 50, 60), oferta("r61", "x", nullptr, 61),
                           oferta("f", "marco", 80), "nao-mapa", oferta("sem", "x", nullptr, nullptr)}}};
  std::vector<QString> ordem;
  for (const Json& o : DirigivelOferta::candidatas(resposta, {"2026-12-14:f", "2026-12-13:m"}, "2026-12-14"))
    ordem.push_back(QString::fromStdString(o["instancia"].get<std::string>()));
  // marco+10 beats iniciante+90; bought, 60 s left, closed today and missing time never fly;
  // equal weights keep the server's order; a closing of another day does not count.
  EXPECT_EQ(ordem, (std::vector<QString>{"m", "i", "z1", "z2", "r61"}));

  // Adding a closing also drops the entries of other days, so the stored list does not grow from
  // day to day: "a" of the 13th goes, "b" of the 14th stays and "c" is appended.
  EXPECT_EQ(DirigivelOferta::fecharHoje({"2026-12-13:a", "2026-12-14:b"}, "2026-12-14", "c"), (QStringList{"2026-12-14:b", "2026-12-14:c"}));
  EXPECT_EQ(DirigivelOferta::fecharHoje({}, "2026-12-14", "7"), (QStringList{"2026-12-14:7"}));
}

TEST(DirigivelRegras, TextosDoBanner) {
  struct Caso {
    Json oferta;
    const char* lingua;
    const char* visivel;
    const char* rotulo;
  };
  // The kinds' names are taken from the translations and put in place of %E, %R and %N, so the
  // cases check how the text is put together and not its wording.
  const QString especial = Textos("pt").t("of_viva_especial"), relampago = Textos("pt").t("of_viva_relampago");
  const QString especialEn = Textos("en").t("of_viva_especial");
  // A discount of 0 and a missing one both leave the percentage out, and a missing time reads as
  // "0min". The sign before the percentage is U+2212, the true minus, not a hyphen.
  for (const Caso& c : std::vector<Caso>{
           {oferta("a", "marco", 0, 90061), "pt", "%E\n1d 1h", "%E Pacote · 1d 1h"},
           {oferta("a", "iniciante", nullptr, 3700), "pt", "%E\n1h 1min", "%E Pacote · 1h 1min"},
           {oferta("a", "semanal", 15, 59), "pt", "%R \u221215%\n0min", "%R Pacote \u221215% · 0min"},
           {oferta("a", "outro", 15, nullptr), "en", "%N \u221215%\n0min", "%N Bundle \u221215% · 0min"},
           {{{"tipo", "marco"}, {"restante_s", 3599}}, "ja", "", ""},
       }) {
    // Two texts come from one offer: the visible one has two lines and no title, while the label
    // puts kind, title, discount and time on a single line.
    const auto t = DirigivelOferta::textos(c.oferta, c.lingua);
    auto esperado = [&](const char* m) {
      return QString::fromUtf8(m).replace("%E", especial).replace("%R", relampago).replace("%N", especialEn);
    };
    // The expected texts for this case are built here, which is why its entries in the table are
    // empty.
    if (QString(c.lingua) == "ja") {
      // No title: the kind and the remaining time, an empty title in the label.
      const QString tipo = Textos("ja").t("of_viva_especial");
      EXPECT_EQ(t.visivel, tipo + "\n59min");
      EXPECT_EQ(t.rotulo, tipo + "  · 59min");
      continue;
    }
    EXPECT_EQ(t.visivel, esperado(c.visivel));
    EXPECT_EQ(t.rotulo, esperado(c.rotulo));
  }
}

TEST(DirigivelVoo, QuandoVoaEOQueLeva) {
  struct Caso {
    const char* nome;
    std::function<void(Ceu&)> preparar;
    bool voa;
    const char* instancia;
  };
  const qint64 agora = meioDia(2026, 12, 14);
  const std::vector<Caso> casos{
      {"sem hora guardada voa", [](Ceu& c) { c.ofertas({oferta("a", "x", nullptr)}); }, true, "a"},
      {"hora invalida conta como 0", [](Ceu& c) {
         // A negative time is not a valid moment. Counted as 0 it lies far in the past, so the
         // interval is long over and the airship flies.
         c.amb.preferencias.gravar("vq_dirigivel_ultimo", "-5");
         c.ofertas({oferta("a", "x", nullptr)});
       }, true, "a"},
      {"intervalo 0 logo apos um voo", [agora](Ceu& c) {
         // An interval of 0 in the game state replaces the usual 20 minutes, so a flight one
         // second ago does not hold back the next.
         c.amb.jogo.estado = Json{{"oferta_viva", {{"intervalo_min", 0}}}};
         c.amb.preferencias.gravarInteiro("vq_dirigivel_ultimo", agora - 1000);
         c.ofertas({oferta("a", "x", nullptr)});
       }, true, "a"},
      {"60 s restantes nunca, 61 sim", [](Ceu& c) { c.ofertas({oferta("r60", "marco", 90, 60), oferta("r61", "x", nullptr, 61)}); }, true, "r61"},
      {"marco+10 vence iniciante+90", [](Ceu& c) { c.ofertas({oferta("i", "iniciante", 90), oferta("m", "marco", 10)}); }, true, "m"},
      {"pesos iguais na ordem do servidor", [](Ceu& c) { c.ofertas({oferta("p", "x", nullptr), oferta("q", "y", 0)}); }, true, "p"},
      {"comprada nunca voa", [](Ceu& c) { c.ofertas({oferta("b", "marco", 99, 3600, true), oferta("c", "x", nullptr)}); }, true, "c"},
      {"fechada hoje fica de fora", [](Ceu& c) {
         c.amb.preferencias.gravar("vq_dirigivel_fechadas", R"(["2026-12-14:m"])");
         c.ofertas({oferta("m", "marco", 10), oferta("i", "iniciante", 0)});
       }, true, "i"},
      {"fechada ontem volta a voar", [](Ceu& c) {
         c.amb.preferencias.gravar("vq_dirigivel_fechadas", R"(["2026-12-13:m"])");
         c.ofertas({oferta("m", "marco", 10), oferta("i", "iniciante", 0)});
       }, true, "m"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Each case gets its own environment, so its count of fetches starts at zero.
    Ceu c;
    caso.preparar(c);
    c.criar();
    // Three real seconds are 300 s on the clock, plenty for the first attempt at 6 s; the wait
    // ends as soon as an offer is taken up.
    ASSERT_TRUE(apoio::esperarAte([&] { return c.dirigivel->oferta().has_value(); }, 3s));
    EXPECT_EQ(c.dirigivel->oferta()->value("instancia", ""), caso.instancia);
    EXPECT_TRUE(c.dirigivel->voando());
    // The time is stored before the flight.
    EXPECT_GE(c.amb.preferencias.inteiro("vq_dirigivel_ultimo").value_or(0), agora);
    EXPECT_EQ(c.buscas(), 1);
  }
}

TEST(DirigivelVoo, PrimeiraTentativaAos6sEVooDe16s) {
  Ceu c;
  c.ofertas({oferta("a", "semanal", 15)});
  const qint64 inicio = c.relogio.agoraMs();
  c.criar();
  // Nothing before 6 s (timers never fire early), then the first attempt.
  apoio::girar(45ms);
  // 45 ms are 4.5 s on the clock, short of the 6 s that the first attempt waits.
  EXPECT_EQ(c.buscas(), 0);
  ASSERT_TRUE(apoio::esperarAte([&] { return c.buscas() == 1; }, 3s));
  EXPECT_GE(c.relogio.agoraMs() - inicio, 6000);
  ASSERT_TRUE(apoio::esperarAte([&] { return c.dirigivel->voando(); }, 3s));
  EXPECT_FALSE(c.dirigivel->textoVisivel().isEmpty());
  // Animations are off: the picture stays still while the flight still times the banner.
  apoio::girar(60ms);
  EXPECT_EQ(c.dirigivel->desenho()->v(), 0);
  ASSERT_TRUE(apoio::esperarAte([&] { return !c.dirigivel->voando(); }, 3s));
  // The test sees the take-off a little late on a slow machine, so the flight is measured from the
  // first attempt, which comes no earlier than 6 s after creation.
  EXPECT_GE(c.relogio.agoraMs() - inicio, 6000 + 16000);
  // When the flight ends the offer is let go and the banner asks for no space in the layout.
  EXPECT_FALSE(c.dirigivel->oferta().has_value());
  EXPECT_EQ(c.dirigivel->sizeHint(), QSize(0, 0));
}

TEST(DirigivelVoo, IntervaloDe20MinutosENadaParaLevar) {
  Ceu c;
  // One minute short of the 20-minute interval. The 40 s that pass first bring it to 19 min 40 s,
  // still too early, and the jump of 60 s takes it past the limit.
  c.amb.preferencias.gravarInteiro("vq_dirigivel_ultimo", c.relogio.agoraMs() - 19 * 60000);
  c.ofertas({oferta("a", "x", nullptr, 3600, true)});
  c.criar();
  apoio::girar(400ms);  // 40 s on the clock: several ticks
  EXPECT_EQ(c.buscas(), 0);
  c.relogio.avancar(60s);
  ASSERT_TRUE(apoio::esperarAte([&] { return c.buscas() >= 1; }, 3s));
  // Nothing to carry: nothing stored, and every 8 s tick fetches again.
  const int antes = c.buscas();
  apoio::girar(400ms);
  // 400 ms are 40 s on the clock, or five ticks of 8 s; two either way are allowed for the
  // machine's timing.
  EXPECT_GE(c.buscas(), antes + 3);
  EXPECT_LE(c.buscas(), antes + 7);
  // The stored time is still the one written at the start, now more than 19 minutes old. An
  // attempt that finds nothing must not write it, or the next offer would have to wait a full
  // interval.
  EXPECT_LT(c.amb.preferencias.inteiro("vq_dirigivel_ultimo").value_or(0), c.relogio.agoraMs() - 19 * 60000);
  EXPECT_FALSE(c.dirigivel->voando());
}

TEST(DirigivelVoo, DesligadoOuLobbyCobertoNaoBusca) {
  {
    Ceu c;
    c.amb.jogo.estado = Json{{"oferta_viva", {{"ligada", false}}}};
    c.ofertas({oferta("a", "x", nullptr)});
    c.criar();
    // 30 s on the clock, well past the first attempt, so the absence of fetches comes from the
    // setting and not from waiting too little.
    apoio::girar(300ms);
    EXPECT_EQ(c.buscas(), 0);
  }
  {
    // "ligada" that is not exactly false leaves it on.
    Ceu c;
    c.amb.jogo.estado = Json{{"oferta_viva", {{"ligada", 0}}}};
    c.ofertas({oferta("a", "x", nullptr)});
    c.criar();
    ASSERT_TRUE(apoio::esperarAte([&] { return c.buscas() == 1; }, 3s));
  }
  {
    Ceu c;
    c.ofertas({oferta("a", "x", nullptr)});
    c.criar();
    // Another page on top of the lobby holds the attempts back, although the offer could fly and
    // the feature is on.
    [[maybe_unused]] auto por = c.nav.empurrar(std::make_unique<RotaPagina>(new QWidget, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    apoio::girar(300ms);
    EXPECT_EQ(c.buscas(), 0);
  }
}

TEST(DirigivelVoo, RespostaLentaNaoComecaSegundaTentativa) {
  Ceu c;
  Json doc = {{"ofertas", {oferta("a", "x", nullptr)}}};
  c.amb.servidor.responder("GET", "/ofertas", Resposta::json(200, doc).segura("lenta"));
  c.criar();
  ASSERT_TRUE(c.amb.servidor.esperarSegurados(1, "lenta"));
  apoio::girar(250ms);  // 25 s on the clock: three ticks while the answer waits
  EXPECT_EQ(c.buscas(), 1);
  // The first attempt is still the one waiting, so releasing its answer starts the flight without
  // a second request.
  c.amb.servidor.liberar("lenta");
  ASSERT_TRUE(apoio::esperarAte([&] { return c.dirigivel->voando(); }, 3s));
  EXPECT_EQ(c.buscas(), 1);
}

TEST(DirigivelVoo, DiaSeguinteVoltaEFecharDescartaDiasAnteriores) {
  Ceu c(meioDia(2026, 12, 14));
  // One closing from yesterday and one from today. "b" weighs more than "c" but was closed today,
  // so "c" flies; closing it then drops yesterday's entry.
  c.amb.preferencias.gravar("vq_dirigivel_fechadas", R"(["2026-12-13:a","2026-12-14:b"])");
  c.ofertas({oferta("b", "marco", 0), oferta("c", "x", nullptr)});
  c.criar();
  ASSERT_TRUE(apoio::esperarAte([&] { return c.dirigivel->voando(); }, 3s));
  EXPECT_EQ(c.dirigivel->oferta()->value("instancia", ""), "c");
  EXPECT_EQ(c.dirigivel->_hoje(), "2026-12-14");
  apoio::tocar(c.dirigivel->botaoFechar());
  EXPECT_FALSE(c.dirigivel->voando());
  EXPECT_FALSE(c.dirigivel->oferta().has_value());
  EXPECT_EQ(c.preferencia("vq_dirigivel_fechadas"), R"(["2026-12-14:b","2026-12-14:c"])");
  // The next local day both fly again (after the interval).
  c.relogio.avancar(24h);
  ASSERT_TRUE(apoio::esperarAte([&] { return c.dirigivel->voando(); }, 3s));
  EXPECT_EQ(c.dirigivel->_hoje(), "2026-12-15");
  EXPECT_EQ(c.dirigivel->oferta()->value("instancia", ""), "b");
}

TEST(DirigivelBanner, ToqueAbreALojaEmOfertasEFecharPrimeiraVez) {
  apoio::OuvidoSom som;
  {
    Ceu c;
    c.ofertas({oferta("a", "semanal", 15)});
    c.criar();
    ASSERT_TRUE(apoio::esperarAte([&] { return c.dirigivel->voando(); }, 3s));
    EXPECT_EQ(c.dirigivel->findChild<QWidget*>("oferta-corredor-lobby")->accessibleName(), c.dirigivel->rotuloAcessivel());
    EXPECT_GE(c.dirigivel->alvo()->height(), 44);
    // The tap plays one sound, lets the offer go and opens the shop on its offers tab.
    apoio::tocar(c.dirigivel->alvo());
    EXPECT_EQ(som.toques(), 1);
    EXPECT_FALSE(c.dirigivel->oferta().has_value());
    ASSERT_TRUE(apoio::esperarAte([&] { return c.nav.topo() && noTopoDirigivelOferta<TelaLoja>(c.nav); }, 2s));
    EXPECT_EQ(noTopoDirigivelOferta<TelaLoja>(c.nav)->aba, "ofertas");
    // The shop covers the lobby: no further attempt fetches.
    const int antes = c.buscas();
    // 30 minutes exceed the interval of 20, so the shop lying over the lobby is what still holds
    // the airship back.
    c.relogio.avancar(30min);
    apoio::girar(200ms);
    EXPECT_EQ(c.buscas(), antes);
  }
  {
    Ceu c;
    c.ofertas({oferta("7", "marco", 0)});
    c.criar();
    ASSERT_TRUE(apoio::esperarAte([&] { return c.dirigivel->voando(); }, 3s));
    c.dirigivel->_fechar();
    EXPECT_EQ(c.preferencia("vq_dirigivel_fechadas"), R"(["2026-12-14:7"])");
    EXPECT_FALSE(c.dirigivel->oferta().has_value());
    // Nothing on show: closing again stores nothing more.
    c.dirigivel->_fechar();
    EXPECT_EQ(c.preferencia("vq_dirigivel_fechadas"), R"(["2026-12-14:7"])");
  }
}

TEST(DirigivelBanner, DesenhoEmVooEmTresLinguas) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    SCOPED_TRACE(lingua);
    Ceu c;
    // Undoes the switch made by Ceu's constructor. With animations off the flight value would stay
    // at 0 and the wait for it below would run out.
    animacoes::definirDesligadas(false);
    c.nav.setLocale(I18nCentral::localeDe(lingua));
    c.ofertas({oferta("a", "semanal", 15, 90061)});
    c.criar();
    ASSERT_TRUE(apoio::esperarAte([&] { return c.dirigivel->voando() && c.dirigivel->desenho()->v() > 0.1; }, 3s));
    const int pinturas = c.dirigivel->desenho()->pinturas();
    // The picture is repainted only when the flight value changes.
    c.dirigivel->desenho()->definir(c.dirigivel->desenho()->v());
    QApplication::processEvents();
    // One more painting is allowed because the flight goes on while the events are processed, and
    // its value may change in that moment.
    EXPECT_LE(c.dirigivel->desenho()->pinturas(), pinturas + 1);
    // A bare widget around the banner keeps the lobby out of the picture, so the colours looked
    // for below can come from nothing but the airship.
    QWidget caixa;
    caixa.setLocale(c.nav.locale());  // the banner follows the language of where it is placed
    caixa.resize(360, 120);
    c.dirigivel->setParent(&caixa);
    c.dirigivel->setGeometry(20, 30, 180, 54);
    c.dirigivel->show();
    QImage img = apoio::salvarTela(caixa, "dirigivel_oferta", "em_voo", lingua);
    // The gold border of the banner and the teal envelope of the airship are painted.
    bool ouro = false, teal = false;
    for (int x = 20; x < 200; ++x)
      for (int y = 30; y < 84; ++y) {
        // Gold means strong red and green with little blue, teal strong green and blue with little
        // red. The wide limits accept blended edge pixels, and one pixel of each is enough.
        const QColor px = img.pixelColor(x, y);
        ouro = ouro || (px.red() > 150 && px.green() > 110 && px.blue() < 110);
        teal = teal || (px.green() > 150 && px.blue() > 130 && px.red() < 120);
      }
    EXPECT_TRUE(ouro);
    EXPECT_TRUE(teal);
    // `caixa` is destroyed before `c` and would delete its children with it. Detached, the airship
    // stays with Ceu, whose destructor deletes it.
    c.dirigivel->setParent(nullptr);
  }
}
