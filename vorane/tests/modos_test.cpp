// Mode screens: the league label and stars, the mode facts and helpers, the mode circle's looks,
// the change-mode sheet, the mode selection screen over the fake server and the training setup's
// start sequence with recording openers.
#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include "dados/arenas.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/fila.hpp"
#include "src/telas/lobby/lobby_liga.hpp"
#include "src/telas/lobby/modos.hpp"
#include "src/telas/lobby/selecionar_modo.hpp"
#include "src/telas/lobby/treino_lobby.hpp"
#include "src/telas/salas/sala.hpp"
#include "src/telas/salas/sala_partida.hpp"
#include "src/telas/tatica/arena_tatica.hpp"
#include "src/widgets/circulo_modo.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using apoio::executar;
using apoio::Resposta;
using namespace std::chrono_literals;

// ---- League label and stars ----

TEST(LigaModos, RotuloDaLiga) {
  // The division is held between 1 and 3: 0 gives I, 5 and 7 give III, and 1e300 is no usable
  // number and gives I. Without a division there is no numeral. The zelvante league shows points
  // in place of a division, grouped by language and 0 when absent. An unknown id falls back to the
  // first league but keeps its division.
  struct Caso {
    Json liga;
    const char* lingua;
    QString esperado;
  } casos[] = {
      {Json::object(), "en", "Ember"},
      {{{"id", "cobalto"}, {"divisao", 0}}, "en", "Cobalt I"},
      {{{"id", "cobalto"}, {"divisao", 5}}, "en", "Cobalt III"},
      {{{"id", "cobalto"}, {"divisao", 2}}, "en", "Cobalt II"},
      {{{"id", "astral"}, {"divisao", 7}}, "en", "Astral III"},
      {{{"id", "ambar"}}, "en", "Amber"},
      {{{"id", "zelvante"}, {"pontos", 1520}}, "en", "Zelvant · 1,520"},
      {{{"id", "zelvante"}, {"pontos", 1520}}, "pt", "Zelvante · 1.520"},
      {{{"id", "zelvante"}}, "en", "Zelvant · 0"},
      {{{"id", "nova"}, {"divisao", 1}}, "en", "Ember I"},  // an id the game lacks reads as absent
      {{{"id", "atual"}, {"divisao", 2}}, "pt", "Brasa II"},
      {{{"id", "cobalto"}, {"divisao", 1e300}}, "en", "Cobalt I"},
  };
  for (const Caso& c : casos) EXPECT_EQ(lobby::textoLiga(Textos(c.lingua), c.liga), c.esperado) << c.liga.dump();
}

TEST(LigaModos, EstrelasDaDivisao) {
  // With more than one star per division the row shows that many, with the gold ones held between
  // 0 and the total: 9 of 4 gives 4, and -2 gives 0. Otherwise there is a single gold star with
  // the count written beside it. A "por_div" given as the text "3" counts as absent, so 2 stars
  // read as one star and the count 2.
  struct Caso {
    Json liga;
    int total, douradas;
    bool escudo;
    QString contagem;
  } casos[] = {
      {Json::object(), 1, 1, false, " ×0"},
      {{{"por_div", 3}, {"estrelas_div", 3}, {"protegida", true}}, 3, 3, true, ""},
      {{{"por_div", 4}, {"estrelas_div", 9}}, 4, 4, false, ""},
      {{{"por_div", 4}, {"estrelas_div", -2}}, 4, 0, false, ""},
      {{{"estrelas_div", 5}}, 1, 1, false, " ×5"},
      {{{"por_div", "3"}, {"estrelas_div", 2}}, 1, 1, false, " ×2"},
  };
  for (const Caso& c : casos) {
    Estrelas e(c.liga, 20);
    EXPECT_EQ(e.total(), c.total) << c.liga.dump();
    EXPECT_EQ(e.douradas(), c.douradas) << c.liga.dump();
    EXPECT_EQ(e.escudo(), c.escudo) << c.liga.dump();
    EXPECT_EQ(e.contagem(), c.contagem) << c.liga.dump();
  }
  Estrelas protegida({{"por_div", 3}, {"estrelas_div", 3}, {"protegida", true}}, 20);
  // Outside a layout the widget has no size of its own yet, so it takes its size hint before it is
  // drawn.
  protegida.resize(protegida.sizeHint());
  const QImage img = protegida.grab().toImage();
  // Three stars of 20, a gap of 4 and a shield as wide as a star: 84 px.
  EXPECT_EQ(protegida.width(), 3 * 20 + 4 + 20);
  // The shield at the end is teal.
  bool teal = false;
  // The search begins at 64, after the stars and the gap, so that the gold of a star cannot be
  // mistaken for the shield. One opaque pixel with strong green and little red is enough.
  for (int x = 64; x < img.width(); ++x)
    for (int y = 0; y < img.height(); ++y)
      if (const QColor c = img.pixelColor(x, y); c.alpha() > 200 && c.green() > 180 && c.red() < 100) teal = true;
  EXPECT_TRUE(teal);
}

// ---- Mode helpers ----

TEST(FatosModos, FormatoNomeEAba) {
  // Modes without an entry of their own, "xyz" among them, read as 5v5.
  const std::pair<const char*, const char*> formatos[] = {{"ponte", "3v3"}, {"gelo", "3v3"}, {"captura", "3v3"}, {"treino", "1v1–5v5"},
                                                          {"tatica", "5v5"}, {"personalizada", "5v5"}, {"xyz", "5v5"}, {"ranqueada", "5v5"}};
  for (const auto& [m, f] : formatos) EXPECT_EQ(modos::formatoModo(m), QString::fromUtf8(f)) << m;
  const Textos en("en");
  // The circle has names of its own: "classica" is Blind Pick here while modos::nomeModo says
  // Classic, and "tatica" is known here while nomeModo gives the general name, Living Rifts.
  // Unknown ids get that general name in both.
  const std::pair<const char*, const char*> nomes[] = {
      {"classica", "Blind Pick"},     {"personalizada", "Custom room"}, {"ia", "Co-op vs AI"},   {"tatica", "Tactical Arena · AT"},
      {"treino", "Training against AI"}, {"ponte_caos", "Chaos Bridge"}, {"desconhecido", "Living Rifts"}, {"caos", "Eclipse Ruin"}};
  for (const auto& [m, n] : nomes) EXPECT_EQ(circulo_modo::nomeNoCirculo(en, m), QString::fromUtf8(n)) << m;
  EXPECT_EQ(circulo_modo::nomeNoCirculo(Textos("ja"), "tatica"), QString::fromUtf8("戦術アリーナ · AT"));
  EXPECT_EQ(modos::nomeModo("classica", "en"), "Classic");
  EXPECT_EQ(modos::nomeModo("tatica", "en"), "Living Rifts");
  // Unknown ids land on tab 1, so a remembered mode that no longer exists still opens a tab with
  // cards.
  const std::pair<const char*, int> abas[] = {{"ranqueada", 0}, {"classica", 1}, {"evento", 1}, {"ponte_caos", 1}, {"tatica", 1},
                                              {"xyz", 1},       {"ia", 2},       {"treino", 2}, {"personalizada", 3}};
  for (const auto& [m, a] : abas) EXPECT_EQ(selecionar_modo::abaDoModo(m), a) << m;
  EXPECT_EQ(circulo_modo::caminhoEmblema("classica"), "assets/art/ui/modos/modo_normal.webp");
  EXPECT_EQ(circulo_modo::caminhoEmblema("ia"), "assets/art/ui/modos/modo_coop_ia.webp");
  EXPECT_EQ(circulo_modo::caminhoEmblema("ponte_caos"), "assets/art/ui/modos/modo_ponte_caos.webp");
  // An id that is not a plain mode name gives no path, so the circle is left with its fallback
  // icon.
  EXPECT_EQ(circulo_modo::caminhoEmblema("../x"), "");
  EXPECT_EQ(circulo_modo::iconeReserva("classica"), Gx::espada);
  EXPECT_EQ(circulo_modo::iconeReserva("tatica"), Gx::espada);
  EXPECT_EQ(circulo_modo::iconeReserva("gelo"), Gx::bandeira);
  EXPECT_EQ(circulo_modo::iconeReserva("treino"), Gx::mira);
}

TEST(FatosModos, RegrasDoEvento) {
  // A factor is shown as its distance from 1 in percent: 1.25 is +25% and 0.8 is −20%, written
  // with a true minus sign. Halves round away from zero, so 1.125, which is 12.5%, reads +13%.
  EXPECT_EQ(modos::regrasEvento(Balanceamento::deJson({{"evento_ouro", 1.25}, {"evento_recarga", 0.8}}), "en"),
            QString::fromUtf8("Gold +25% · Cooldown −20%"));
  EXPECT_EQ(modos::regrasEvento(Balanceamento::deJson({{"evento_xp", 1.125}, {"evento_vida", 0.8}}), "pt"),
            QString::fromUtf8("XP +13% · Estruturas −20%"));
  // A factor of 1 changes nothing, 9 is out of range and "x" is no number. With no rule left the
  // text is empty, not a lone separator.
  EXPECT_EQ(modos::regrasEvento(Balanceamento::deJson({{"evento_ouro", 1}, {"evento_xp", 9}, {"evento_recarga", "x"}}), "en"), "");
}

struct FatosConta : ::testing::Test {
  apoio::AmbienteJogo amb;
  Textos en{"en"};
  // An empty map stands for a server that has said nothing about the modes, as after a failed
  // load.
  InfoModo info(const char* modo, std::map<QString, Json> modos = {}) {
    return selecionar_modo::infoModo(amb.jogo, en, modo, modos);
  }
  // Wraps one mode in the map that the screen builds from the server's list, with the mode's own
  // id as the key.
  static std::map<QString, Json> com(Json entrada) { return {{textoId(entrada), entrada}}; }
  static QString textoId(const Json& e) { return QString::fromStdString(e["id"].get<std::string>()); }
};

TEST_F(FatosConta, CasosDoInfoModo) {
  // A full account comes first, so that the lines below turn on the mode's entry alone and not on
  // the kind of account.
  amb.logar({{"perfil", {{"id", "j1"}, {"convidado", false}}}});
  const QString fechado = "Mode closed right now.";
  // A matchmaking mode that the server has not listed counts as closed; silence is never read as
  // open.
  EXPECT_EQ(info("ranqueada").linha, fechado);
  EXPECT_EQ(info("ranqueada").requisito, fechado);
  EXPECT_FALSE(info("ranqueada").aberto);

  // A closed mode explains itself twice: a whole sentence for the card and a short form for the
  // requirement.
  const InfoModo nivel = info("ranqueada", com({{"id", "ranqueada"}, {"aberto", false}, {"motivo", "nivel"}, {"nivel_min", 8}}));
  EXPECT_EQ(nivel.linha, "Unlocks at account level 8.");
  EXPECT_EQ(nivel.requisito, "From level 8");

  // The level and hero count of ranked play come from the app state, not from the mode's entry, so
  // the state is replaced here while the entry just says open.
  amb.jogo.estado = Json{{"perfil", {{"id", "j1"}}}, {"requisitos", {{"ranqueada", {{"nivel", 10}, {"herois", 12}}}}}};
  const InfoModo rq = info("ranqueada", com({{"id", "ranqueada"}, {"aberto", true}}));
  EXPECT_TRUE(rq.aberto);
  EXPECT_EQ(rq.linha, "5v5 · Bans and turns · Level 10 and 12 heroes");

  // A minimum level of 1 shuts nobody out and is left unsaid, 3 is added to the line, and 1e12 is
  // too large for a level and reads as if it were not given.
  EXPECT_EQ(info("classica", com({{"id", "classica"}, {"aberto", true}, {"nivel_min", 1}})).linha, "5v5 · Blind pick");
  EXPECT_EQ(info("classica", com({{"id", "classica"}, {"aberto", true}, {"nivel_min", 3}})).linha, "5v5 · Blind pick · From level 3");
  EXPECT_EQ(info("classica", com({{"id", "classica"}, {"aberto", true}, {"nivel_min", 1e12}})).linha, "5v5 · Blind pick");
  EXPECT_EQ(info("ia", com({{"id", "ia"}, {"aberto", true}})).linha, "5v5 · Blind pick · Reduced rewards");
  EXPECT_EQ(info("caos", com({{"id", "caos"}, {"aberto", false}, {"motivo", "herois"}})).linha, "Needs 12 available heroes.");
  // A reason without a text of its own shows its key, which keeps a new server reason visible; a
  // blank reason gets the general sentence.
  EXPECT_EQ(info("caos", com({{"id", "caos"}, {"aberto", false}, {"motivo", "outro"}})).linha, "modo_motivo_outro");
  EXPECT_EQ(info("caos", com({{"id", "caos"}, {"aberto", false}, {"motivo", ""}})).linha, fechado);

  const InfoModo evento = info("evento", com({{"id", "evento"}, {"aberto", true}, {"regras", {{"evento_ouro", 1.25}, {"evento_recarga", 0.8}}}}));
  EXPECT_EQ(evento.descricao, QString::fromUtf8("Gold +25% · Cooldown −20%"));
  // A gold factor of 3 is out of range and leaves no rule to show, so the mode's ordinary
  // description is used.
  const InfoModo eventoNormal = info("evento", com({{"id", "evento"}, {"aberto", true}, {"regras", {{"evento_ouro", 3}}}}));
  EXPECT_EQ(eventoNormal.descricao, modos::local("en", arenas::modoPorId("evento").descricao));

  // Training, the tactical arena and custom rooms are open without an entry from the server, since
  // the map is empty here.
  EXPECT_TRUE(info("treino").aberto);
  EXPECT_EQ(info("treino").linha, "");
  EXPECT_TRUE(info("tatica").aberto);
  EXPECT_EQ(info("tatica").linha, "Tactical Arena · AT · 8");
  EXPECT_TRUE(info("personalizada").aberto);
  EXPECT_EQ(info("personalizada").linha, "Requires an account · no rewards");
}

TEST_F(FatosConta, ContaConvidadaOuSemSessao) {
  // Nobody is signed in yet. The server calls the mode open, but playing against AI also needs an
  // account, and that condition wins.
  EXPECT_FALSE(info("ia", com({{"id", "ia"}, {"aberto", true}})).aberto);
  EXPECT_EQ(info("ia").linha, "Sign in with a linked account and connect to train against AI.");
  amb.logar({{"perfil", {{"id", "j1"}, {"convidado", true}}}});
  // A guest has a session but no linked account, and is turned away in the same way.
  EXPECT_FALSE(info("ia", com({{"id", "ia"}, {"aberto", true}})).aberto);
  EXPECT_FALSE(info("personalizada").aberto);
  EXPECT_EQ(info("personalizada").requisito, "Requires an account · no rewards");
  // Default placeholders: 6.
  EXPECT_EQ(info("caos", com({{"id", "caos"}, {"aberto", false}, {"motivo", "nivel"}})).linha, "Unlocks at account level 6.");
}

// ---- Mode circle ----

QImage render(QWidget& w) {
  // The widget stands alone, so it is given its size hint, shown, and left a few turns of the
  // event loop before the picture is taken; otherwise the grab could catch it before its first
  // layout.
  w.resize(w.sizeHint());
  w.show();
  apoio::girar(20ms);
  return w.grab().toImage();
}

TEST(CirculoModoTeste, AparenciasDoCirculo) {
  CirculoModo selecionado({.modo = "ranqueada", .tamanho = 92, .selecionado = true});
  QImage img = render(selecionado);
  apoio::salvarTela(selecionado, "circulo_modo", "selecionado");
  // The top diamond on the outer ring is gold.
  const QColor topo = img.pixelColor(46, 1);
  EXPECT_GT(topo.red(), 200);
  EXPECT_GT(topo.green(), 150);
  EXPECT_LT(topo.blue(), 140);
  // The crystal fallback (no art installed): its gold outline at the top vertex area, dark fill inside.
  const QColor cristal = img.pixelColor(46, 46 + 10);
  EXPECT_LT(cristal.red(), 120);

  CirculoModo normal({.modo = "ranqueada", .tamanho = 92});
  img = render(normal);
  EXPECT_LT(img.pixelColor(46, 1).red(), 150);  // no gold diamond
  // The disc counts its own paintings. Setting the value it already has must not paint it again,
  // while a real change must; the grab below forces a painting even if the window system sent
  // none.
  const int antes = normal.pinturasDisco();
  normal.definirSelecionado(false);
  apoio::girar(10ms);
  EXPECT_EQ(normal.pinturasDisco(), antes);
  normal.definirSelecionado(true);
  apoio::girar(10ms);
  normal.grab();
  EXPECT_GT(normal.pinturasDisco(), antes);

  CirculoModo bloqueado({.modo = "caos", .tamanho = 92, .bloqueado = true});
  img = render(bloqueado);
  apoio::salvarTela(bloqueado, "circulo_modo", "bloqueado");
  ASSERT_NE(bloqueado.cadeado(), nullptr);
  // The padlock is 16% of the circle: 0.16 × 92 = 14.72.
  EXPECT_NEAR(bloqueado.tamanhoCadeado(), 14.72, 1e-9);
  // The padlock ends 6% of the size above the bottom edge: 92 − 5.52 = 86.48, rounded to 86. The 1
  // is added because QRect::bottom() is one less than the true edge.
  EXPECT_EQ(bloqueado.cadeado()->geometry().bottom() + 1, static_cast<int>(std::round(92 - 0.06 * 92)));
  // The crystal's gold outline at its top vertex is gold when open and greyed when closed.
  CirculoModo aberto({.modo = "caos", .tamanho = 92});
  const QColor contornoAberto = render(aberto).pixelColor(46, 19);
  const QColor contornoFechado = img.pixelColor(46, 19);
  EXPECT_GT(contornoAberto.red(), 140) << contornoAberto.name().toStdString();
  // Gold is told by red well above blue; grey, in the closed circle, by red and green lying close
  // together. Comparing channels keeps the check free of the exact shade.
  EXPECT_GT(contornoAberto.red() - contornoAberto.blue(), 50);
  EXPECT_LT(std::abs(contornoFechado.red() - contornoFechado.green()), 40) << contornoFechado.name().toStdString();
  EXPECT_LT(contornoFechado.red(), 200);
  // The padlock's 16% is held between 14 and 22: a 30-px circle would give 4.8 and gets 14, 87.5
  // and 137.5 hit the two bounds exactly, and 200 would give 32 and gets 22.
  for (const auto& [t, esperado] : {std::pair{30.0, 14.0}, {87.5, 14.0}, {100.0, 16.0}, {137.5, 22.0}, {200.0, 22.0}}) {
    CirculoModo c({.modo = "caos", .tamanho = t, .bloqueado = true});
    EXPECT_NEAR(c.tamanhoCadeado(), esperado, 1e-9) << t;
  }

  CirculoModo gelo({.modo = "gelo", .tamanho = 92});
  img = render(gelo);
  apoio::salvarTela(gelo, "circulo_modo", "gelo");
  // The light blue fill of the arena circle (no arena art either).
  const QColor centro = img.pixelColor(46, 46);
  EXPECT_GT(centro.blue(), 100);
  // The arena picture is clipped by a mask, which is what keeps a rectangular image inside the
  // circle.
  EXPECT_FALSE(qobject_cast<ImagemArte*>(gelo.conteudo())->mask().isEmpty());
}

// ---- The screen and the sheet over the fake server ----

QString textoToast() {
  // Joins the texts of the current toast. Without a toast the result is empty, so a comparison
  // fails with a readable message and does not crash.
  QWidget* t = componentes::toastAtual();
  if (!t) return {};
  QString s;
  for (TextoVorane* x : t->findChildren<TextoVorane*>()) s += x->texto();
  return s;
}

struct TelaModos : ::testing::Test {
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  // Made here and handed to the first route as its content; the fixture itself does not delete it.
  // It is also the widget from which the screens are opened.
  QWidget* inicio = new QWidget;
  // A member, so animations are off before the constructor body pushes its first page and stay off
  // until the fixture goes away.
  apoio::SemAnimacoes semAnimacoes;

  TelaModos() {
    nav.resize(1280, 720);
    nav.show();
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    // A full account with a league: custom rooms and AI matches need the account, and the ranked
    // circle shows the league's emblem.
    amb.logar({{"perfil", {{"id", "j1"}, {"nome", "Lia"}}}, {"liga", {{"id", "cobalto"}, {"divisao", 2}}}});
    jogo.lingua = QStringLiteral("en");
  }
  // Sets the answer for the next read of the modes. A screen that is already loaded keeps what it
  // has, so call this before opening one.
  void servir(Json doc) { amb.servidor.responder("GET", "/modos", Resposta::json(200, doc)); }
  static Json aberto(const char* id) { return {{"id", id}, {"aberto", true}}; }
  // The event is listed in either case and is merely closed or open, while "ponte_caos" is left
  // out or listed as closed. The two flags therefore tell apart a mode that is absent from one
  // that is shut.
  Json todos(bool evento, bool ponteCaos) {
    Json lista = Json::array();
    for (const char* id : {"ranqueada", "classica", "alternada", "caos", "ponte", "gelo", "captura", "ia"}) lista.push_back(aberto(id));
    lista.push_back({{"id", "evento"}, {"aberto", evento}});
    if (ponteCaos) lista.push_back({{"id", "ponte_caos"}, {"aberto", false}});
    return lista;
  }
  // Looks in the top route only, so it gives null once another page covers the selection. The
  // screen may be the route's content itself or sit inside a frame.
  TelaSelecionarModo* tela() const {
    Rota* r = nav.topo();
    if (!r || !r->conteudo()) return nullptr;
    if (auto* t = qobject_cast<TelaSelecionarModo*>(r->conteudo())) return t;
    return r->conteudo()->findChild<TelaSelecionarModo*>();
  }
  template <typename T>
  T* noTopo() const {
    Rota* r = nav.topo();
    if (!r || !r->conteudo()) return nullptr;
    if (auto* t = qobject_cast<T*>(r->conteudo())) return t;
    return r->conteudo()->findChild<T*>();
  }
  // Returns once the modes have been read, whether the read worked or failed. Pass tarefa when the
  // task is needed afterwards; without it the task ends with this call.
  TelaSelecionarModo* abrir(bool soEscolher, QCoro::Task<std::optional<QString>>* tarefa = nullptr) {
    auto t = soEscolher ? Nav::escolherModo(inicio, jogo) : Nav::modos(inicio, jogo);
    if (tarefa) *tarefa = std::move(t);
    EXPECT_TRUE(apoio::esperarAte([&] { return tela() && tela()->carregado(); }));
    return tela();
  }
};

TEST_F(TelaModos, CardsCondicionaisEOrdem) {
  // The closed event is hidden, but the closed "ponte_caos" is shown, because players may see that
  // it exists. Ranked and AI modes are in the list too, yet they belong to other tabs, and
  // "tatica" comes from the separate arena_tatica flag.
  Json lista = todos(false, true);
  servir({{"modos", lista}, {"arena_tatica", true}});
  TelaSelecionarModo* t = abrir(false);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->cardsMostrados(), (std::vector<QString>{"classica", "alternada", "caos", "ponte", "gelo", "captura", "ponte_caos", "tatica"}));
  apoio::salvarTela(*t, "selecionar_modo", "normal", "en");
  for (int aba = 0; aba < 4; ++aba) {
    t->escolherAba(aba);
    apoio::salvarTela(*t, "selecionar_modo", QStringLiteral("aba%1").arg(aba), "en");
  }
  t->escolherAba(1);
  // A closed card selected.
  t->tocarModo("ponte_caos");
  EXPECT_EQ(t->selecionadoAtual(), "ponte_caos");
  apoio::salvarTela(*t, "selecionar_modo", "fechado_selecionado", "en");
  // Selecting a closed card is allowed so that it can be looked at; confirming it gives the reason
  // in a toast and leaves the screen where it is.
  t->confirmarSelecionado();
  ASSERT_TRUE(apoio::esperarAte([&] { return componentes::toastAtual() != nullptr; }));
  EXPECT_EQ(textoToast(), "Mode closed right now.");
  EXPECT_EQ(tela(), t);
}

TEST_F(TelaModos, EventoAbertoEntraNaLista) {
  // Now the event is open and gets its card. There is no "ponte_caos" entry and no arena_tatica
  // flag, so neither of those cards appears.
  servir({{"modos", todos(true, false)}});
  TelaSelecionarModo* t = abrir(false);
  EXPECT_EQ(t->cardsMostrados(), (std::vector<QString>{"classica", "alternada", "caos", "ponte", "gelo", "captura", "evento"}));
}

TEST_F(TelaModos, FalhaNoCarregamentoFechaOsModosDoServidor) {
  // After a failed read the fixed cards still stand, closed. Those that depend on the answer, the
  // event, "ponte_caos" and "tatica", are missing, and training stays open because it does not ask
  // the server.
  amb.servidor.responder("GET", "/modos", Resposta::json(500, {{"codigo", "x"}}));
  TelaSelecionarModo* t = abrir(false);
  EXPECT_EQ(t->cardsMostrados(), (std::vector<QString>{"classica", "alternada", "caos", "ponte", "gelo", "captura"}));
  EXPECT_FALSE(t->linhaLotado()->isVisible());
  t->escolherAba(2);
  EXPECT_TRUE(selecionar_modo::infoModo(jogo, Textos("en"), "treino", t->modos()).aberto);
  apoio::salvarTela(*t, "selecionar_modo", "falha", "en");
  // A part of the wrong kind keeps what was read before it.
  servir({{"modos", Json::array({aberto("classica"), 3})}, {"servidores", "x"}, {"arena_tatica", true}});
  nav.fechar();
  TelaSelecionarModo* outra = abrir(false);
  // The good entry ahead of the broken parts is kept, while arena_tatica, which stands after them,
  // is not taken: the last card is "captura" and not "tatica".
  EXPECT_EQ(outra->modos().count("classica"), 1u);
  EXPECT_EQ(outra->cardsMostrados().back(), "captura");
}

TEST_F(TelaModos, LotadoECarregando) {
  // The answer is held under the label "m", which keeps the screen in its loading state for as
  // long as the test needs to look at it.
  amb.servidor.responder("GET", "/modos", Resposta::json(200, {{"servidores", {{"lotado", true}}}}).segura("m"));
  auto tarefa = Nav::modos(inicio, jogo);
  ASSERT_TRUE(apoio::esperarAte([&] { return tela() != nullptr; }));
  EXPECT_FALSE(tela()->carregado());
  apoio::salvarTela(*tela(), "selecionar_modo", "carregando", "en");
  // The request must have reached the server before it is released, or there would be nothing to
  // let go.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "m"));
  amb.servidor.liberar("m");
  ASSERT_TRUE(apoio::esperarAte([&] { return tela()->carregado(); }));
  EXPECT_TRUE(tela()->linhaLotado()->isVisible());
  apoio::salvarTela(*tela(), "selecionar_modo", "lotado", "en");
}

TEST_F(TelaModos, SetasPorLargura) {
  servir({{"modos", todos(false, false)}});
  TelaSelecionarModo* t = abrir(false);
  // The card width follows the window. One step of the arrows is one card and the 10-px gap after
  // it, so 295 px at a width of 1,280.
  struct Caso {
    int largura, card;
  } casos[] = {{1280, 285}, {700, 217}, {400, 158}};
  for (const Caso& c : casos) {
    nav.resize(c.largura, 720);
    apoio::girar(10ms);
    EXPECT_EQ(t->tamanhoCard().width(), c.card) << c.largura;
    EXPECT_EQ(t->passo(), c.card + 10);
    EXPECT_TRUE(t->proximo()->isVisible()) << c.largura;
    // At the left end there is nothing to go back to, so that arrow is disabled but keeps its
    // place.
    EXPECT_FALSE(t->anterior()->ativo()) << c.largura;
  }
  nav.resize(1280, 720);
  apoio::girar(10ms);
  // Far more than the strip is long; the scroll stops at its end, where the two arrows change
  // roles.
  t->rolar(10000);
  QScrollBar* barra = t->faixa()->horizontalScrollBar();
  EXPECT_EQ(barra->value(), barra->maximum());
  EXPECT_TRUE(t->anterior()->ativo());
  EXPECT_FALSE(t->proximo()->ativo());
  // The cards of tab 2 fit the width, so there the arrow is hidden altogether and not merely
  // disabled.
  t->escolherAba(2);
  EXPECT_FALSE(t->proximo()->isVisible());
}

TEST_F(TelaModos, ModoLembradoToquesERotas) {
  servir({{"modos", todos(false, false)}});
  // The remembered mode is set before opening, because the screen picks its tab and its
  // highlighted card from it.
  jogo.modo = QStringLiteral("captura");
  apoio::OuvidoSom som;
  TelaSelecionarModo* t = abrir(false);
  EXPECT_EQ(t->aba(), 1);
  EXPECT_EQ(t->selecionadoAtual(), "captura");
  // First tap on the highlighted card only selects it; the second confirms.
  t->tocarModo("captura");
  EXPECT_EQ(som.toques(), 1);
  EXPECT_EQ(tela(), t);
  t->tocarModo("captura");
  ASSERT_TRUE(apoio::esperarAte([&] { return noTopo<TelaSalaPartida>() != nullptr; }));
  EXPECT_EQ(noTopo<TelaSalaPartida>()->modo, "captura");
  EXPECT_EQ(jogo.modo, "captura");
  // The start page and the room. Going back from the room therefore leads to the start page and
  // not to the selection.
  EXPECT_EQ(nav.rotas().size(), 2u);  // the room replaced the selection
}

TEST_F(TelaModos, TreinoNaHoraTaticaPorCimaEConvidado) {
  servir({{"modos", todos(false, false)}, {"arena_tatica", true}});
  TelaSelecionarModo* t = abrir(false);
  t->escolherAba(2);
  // Training opens on its first tap, and over the selection: three routes, so closing it brings
  // back the same screen object.
  t->tocarModo("treino");
  ASSERT_TRUE(apoio::esperarAte([&] { return noTopo<TelaTreino>() != nullptr; }));
  EXPECT_EQ(nav.rotas().size(), 3u);
  nav.fechar();
  ASSERT_TRUE(apoio::esperarAte([&] { return tela() == t; }));
  t->escolherAba(1);
  t->tocarModo("tatica");
  t->tocarModo("tatica");
  ASSERT_TRUE(apoio::esperarAte([&] { return noTopo<TelaArenaTatica>() != nullptr; }));
  nav.fechar();
  ASSERT_TRUE(apoio::esperarAte([&] { return tela() == t; }));
  // The account turns into a guest while the screen is open. The check is made when confirming,
  // from the state at that moment, not from what was known at opening.
  jogo.estado = Json{{"perfil", {{"id", "g"}, {"convidado", true}}}};
  t->escolherAba(3);
  // No card was tapped after the change of tab: choosing tab 3 already selected the custom room,
  // which is why the toast names its requirement.
  t->confirmarSelecionado();
  ASSERT_TRUE(apoio::esperarAte([&] { return componentes::toastAtual() != nullptr; }));
  EXPECT_EQ(textoToast(), "Requires an account · no rewards");
}

TEST_F(TelaModos, RotasDeCadaModo) {
  servir({{"modos", todos(false, false)}});
  struct Caso {
    const char* modo;
    int aba;
    bool sala;  // the match room replaces the selection; else the custom rooms over it
  } casos[] = {{"ranqueada", 0, true}, {"alternada", 1, true}, {"ia", 2, true}, {"personalizada", 3, false}};
  for (const Caso& c : casos) {
    TelaSelecionarModo* t = abrir(false);
    t->escolherAba(c.aba);
    t->tocarModo(c.modo);
    // The tap selects the card and this confirms it, the same path for each of the four modes
    // whatever their tab.
    t->confirmarSelecionado();
    if (c.sala) {
      ASSERT_TRUE(apoio::esperarAte([&] { return noTopo<TelaSalaPartida>() != nullptr; })) << c.modo;
      EXPECT_EQ(noTopo<TelaSalaPartida>()->modo, c.modo);
      EXPECT_EQ(nav.rotas().size(), 2u) << c.modo;
    } else {
      ASSERT_TRUE(apoio::esperarAte([&] { return noTopo<TelaSala>() != nullptr; })) << c.modo;
      EXPECT_EQ(nav.rotas().size(), 3u) << c.modo;
      // Custom rooms lie over the selection, so this branch closes one route more than the other
      // to get back to the start page before the next case.
      nav.fechar();
      apoio::girar(5ms);
    }
    nav.fechar();
    apoio::girar(5ms);
  }
}

TEST_F(TelaModos, SoEscolherDevolveOModo) {
  servir({{"modos", todos(false, false)}, {"arena_tatica", true}});
  // The task is kept in a variable because its result is the chosen mode, read at the end.
  QCoro::Task<std::optional<QString>> tarefa = Nav::escolherModo(inicio, jogo);
  ASSERT_TRUE(apoio::esperarAte([&] { return tela() && tela()->carregado(); }));
  TelaSelecionarModo* t = tela();
  t->escolherAba(2);
  t->tocarModo("treino");  // pick-only: the first tap only selects
  EXPECT_EQ(tela(), t);
  t->escolherAba(1);
  t->tocarModo("tatica");
  t->tocarModo("tatica");
  // In pick-only mode the second tap ends the selection with the mode's id and opens no page.
  // "tatica", which otherwise opens its own screen, shows the difference.
  EXPECT_EQ(executar(std::move(tarefa)), QString("tatica"));
}

TEST_F(TelaModos, PicturesInThreeLanguages) {
  servir({{"modos", todos(true, false)}});
  for (const char* lingua : {"pt", "en", "ja"}) {
    jogo.lingua = QString::fromLatin1(lingua);
    TelaSelecionarModo* t = abrir(false);
    const QImage img = apoio::salvarTela(*t, "selecionar_modo", "normal", lingua);
    // A point near the bottom of the window must differ from one at mid height, which fails for a
    // picture that came out blank.
    EXPECT_NE(img.pixelColor(640, 700), img.pixelColor(640, 300));
    nav.fechar();
    apoio::girar(5ms);
  }
}

TEST_F(TelaModos, FolhaDeTrocarModo) {
  servir({{"modos", todos(false, false)}});
  jogo.modo = QStringLiteral("ponte_caos");
  // The sheet marks the mode it is given, "alternada", and not the remembered jogo.modo, which is
  // set to something else on purpose.
  auto folha = selecionar_modo::abrirTrocarModo(inicio, jogo, "alternada");
  QWidget* painel = nullptr;
  // The panel is stored by the condition itself as soon as it appears, so painel is valid after
  // the wait.
  ASSERT_TRUE(apoio::esperarAte([&] { return (painel = nav.topo()->findChild<QWidget*>("trocar_modo")) != nullptr; }));
  std::vector<QString> ids;
  for (OpcaoModo* o : painel->findChildren<OpcaoModo*>()) ids.push_back(o->params().modo);
  // Only the modes that can be switched to in the room are offered: no training, tactical arena or
  // custom room, and no event while it is closed.
  EXPECT_EQ(ids, (std::vector<QString>{"ranqueada", "classica", "alternada", "caos", "ponte", "gelo", "captura", "ia"}));
  auto* alternada = painel->findChild<OpcaoModo*>("trocar_alternada");
  EXPECT_TRUE(alternada->params().selecionado);
  EXPECT_EQ(alternada->params().legenda, "5v5");
  EXPECT_DOUBLE_EQ(alternada->escala(), 1.06);  // animations are off: at once
  // The marked option is 6% larger: 92 × 1.06 = 97.52, laid out as 98 px, while the others stay at
  // 92.
  EXPECT_EQ(alternada->circulo()->width(), 98);
  EXPECT_EQ(painel->findChild<OpcaoModo*>("trocar_caos")->circulo()->width(), 92);
  EXPECT_NE(painel->findChild<OpcaoModo*>("trocar_ranqueada")->circulo()->findChild<EmblemaLiga*>(), nullptr);
  apoio::salvarTela(nav, "trocar_modo", "aberta", "en");
  apoio::tocar(painel->findChild<OpcaoModo*>("trocar_gelo")->toque());
  EXPECT_EQ(executar(std::move(folha)), QString("gelo"));

  // A closed option only shows its reason.
  amb.servidor.responder("GET", "/modos", Resposta::json(503, {}));
  // The mode given here is not among the options of the sheet, so no option is marked; the sheet
  // does not fall back to the first one.
  auto outra = selecionar_modo::abrirTrocarModo(inicio, jogo, "ponte_caos");
  ASSERT_TRUE(apoio::esperarAte([&] { return (painel = nav.topo()->findChild<QWidget*>("trocar_modo")) != nullptr; }));
  for (OpcaoModo* o : painel->findChildren<OpcaoModo*>()) EXPECT_FALSE(o->params().selecionado);
  apoio::tocar(painel->findChild<OpcaoModo*>("trocar_caos")->toque());
  ASSERT_TRUE(apoio::esperarAte([&] { return componentes::toastAtual() != nullptr; }));
  EXPECT_EQ(textoToast(), "Mode closed right now.");
  // A tap on a closed option leaves the sheet open for another choice.
  EXPECT_NE(nav.topo()->findChild<QWidget*>("trocar_modo"), nullptr);
  nav.fechar();
  // Closing the sheet without a choice ends its task with no value, so a caller can tell that from
  // a picked mode.
  EXPECT_EQ(executar(std::move(outra)), std::nullopt);
}

// ---- Training setup ----

struct TreinoLobby : ::testing::Test {
  // The attempt's 12 s wait takes 0.6 s: long enough for the held polls the tests answer.
  apoio::RelogioAcelerado relogio{20};
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
  apoio::SemAnimacoes semAnimacoes;
  // The two recording openers fill these lists in place of starting a match; the tests read the
  // path an attempt took from their sizes.
  std::vector<PartidaPronta> online;
  std::vector<TreinoConfig> locais;
  // What the online opener returns when its match ends. A test sets it before the ready answer
  // arrives; left empty, the training ends after the online match.
  std::optional<FimPartida> fimOnline;
  TelaTreino* tela = nullptr;
  // Holds the task of the pushed route for as long as the page is in use; opening the page again
  // replaces it.
  QCoro::Task<std::optional<std::any>> rota;

  TreinoLobby() {
    nav.resize(1280, 720);
    nav.show();
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    jogo.lingua = QStringLiteral("en");
    // The server offers its training laboratory, so an attempt with an account goes through the
    // queue first.
    amb.servidor.responder("GET", "/modos", Resposta::json(200, {{"fila_por_entrada", true}, {"servidores", {{"laboratorio_treino", true}}}}));
    amb.servidor.responder("POST", "/fila/entrar", Resposta::json(200, {{"ok", true}}));
    amb.servidor.responder("POST", "/fila/sair", Resposta::json(200, {{"ok", true}}));
    // The state poll is held. A test either releases it with an answer of its own or leaves it,
    // and then the attempt runs into the end of its wait.
    amb.servidor.responder("GET", "/fila/estado", Resposta::json(200, {{"estado", "procurando"}}).segura("poll"));
  }
  void abrir() {
    tela = new TelaTreino(
        jogo,
        [this](QWidget*, PartidaPronta p, bool permitir) -> QCoro::Task<std::optional<FimPartida>> {
          // The training page must always pass this flag as true, so the check sits in the opener
          // and covers each test that goes online.
          EXPECT_TRUE(permitir);
          online.push_back(p);
          co_return fimOnline;
        },
        [this](QWidget*, TreinoConfig c) -> QCoro::Task<std::optional<FimPartida>> {
          locais.push_back(c);
          co_return std::nullopt;
        },
        relogio);
    rota = nav.empurrar<std::any>(componentes::rota(tela));
    apoio::girar(5ms);
  }
  void logarConta() { amb.logar({{"perfil", {{"id", "j1"}, {"nome", "Lia"}}}}); }
  // The attempts to enter the queue; their number shows whether a start reached the server at all.
  std::vector<apoio::Pedido> entradas() const { return amb.servidor.pedidosPara("POST", QStringLiteral("/fila/entrar")); }
};

// The match delivered by a released poll. Its id is the one expected in the online list.
const Json partidaTreino = {{"id", "t1"}, {"ws", "wss://m.vorane.example/t1"}, {"ingresso", "tk"}, {"modo", "treino"}, {"arena", "vale"}};

TEST_F(TreinoLobby, OpcoesERegras) {
  abrir();
  apoio::salvarTela(*tela, "treino", "bonecos", "en");
  tela->escolherArena(3);
  // The capture objective belongs to arena 3. Leaving that arena drops it, and coming back does
  // not restore it, so a hidden choice cannot return unnoticed.
  tela->escolherObjetivo(1);
  EXPECT_TRUE(tela->captura());
  tela->escolherArena(0);
  EXPECT_FALSE(tela->captura());
  tela->escolherArena(3);
  EXPECT_FALSE(tela->captura());
  tela->escolherArena(0);
  tela->escolherOposicao(1);
  // The chooser takes an index from zero, so 4 means five players a side.
  tela->escolherJogadores(4);
  EXPECT_EQ(tela->porTime(), 5);
  tela->escolherArena(1);
  // Arena 1 allows three a side, and the five chosen before are cut down to that when the arena
  // changes.
  EXPECT_EQ(tela->porTime(), 3);
  EXPECT_EQ(tela->maxTime(), 3);
  apoio::girar(5ms);
  QWidget* jogadores = tela->opcoes()->findChild<QWidget*>("abas_jogadores");
  ASSERT_NE(jogadores, nullptr);
  std::vector<QString> rotulos;
  // Direct children only: the tabs themselves, without tappable parts that may lie deeper inside
  // them.
  for (ToqueVorane* aba : jogadores->findChildren<ToqueVorane*>(Qt::FindDirectChildrenOnly)) rotulos.push_back(aba->params().rotulo);
  EXPECT_EQ(rotulos, (std::vector<QString>{"1v1", "2v2", "3v3"}));
  EXPECT_FALSE(tela->opcoes()->findChild<QWidget*>("abas_objetivo")->isVisibleTo(tela));
  tela->escolherArena(3);
  tela->escolherOposicao(1);
  apoio::salvarTela(*tela, "treino", "bots_gelo", "en");
  tela->escolherJogadores(1);
  tela->escolherOposicao(0);
  // Against dummies the match is set up for one player, while the page remembers the two chosen
  // for bots and offers them again when bots return.
  EXPECT_EQ(tela->config().porTime, 1);
  EXPECT_EQ(tela->porTime(), 2);  // kept while hidden
  tela->escolherHeroi("naoexiste");
  // An unknown hero is ignored and the previous one stays.
  EXPECT_EQ(tela->heroi(), "aegis");
  for (const char* lingua : {"pt", "ja"}) {
    jogo.lingua = QString::fromLatin1(lingua);
    tela->escolherDificuldade(2);
    apoio::girar(5ms);
    apoio::salvarTela(*tela, "treino", "bonecos", lingua);
  }
}

// Where a widget of the options panel sits on the screen.
QPoint naTela(TelaTreino* tela, const char* nome) {
  QWidget* w = tela->opcoes()->findChild<QWidget*>(QString::fromLatin1(nome));
  EXPECT_NE(w, nullptr) << nome;
  // A missing widget fails the expectation and gives a point outside the screen, so the
  // comparisons that follow fail too and nothing is dereferenced.
  return w ? w->mapTo(tela, QPoint(0, 0)) : QPoint(-1, -1);
}

TEST_F(TreinoLobby, LinhasFicamSobOPonteiroQuandoEscolhasMostramMaisLinhas) {
  // In every language (the Portuguese arena names take two rows of chips at 1280 x 720).
  for (const char* lingua : {"en", "pt", "ja"}) {
    SCOPED_TRACE(lingua);
    jogo.lingua = QString::fromLatin1(lingua);
    abrir();
    // Both places are measured before any extra row is shown; the later ones are compared against
    // them in the same language, since text lengths change the layout.
    const QPoint oposicao = naTela(tela, "abas_oposicao");
    const QPoint heroi = naTela(tela, "heroi_aegis");
    // The hero row is whole inside the panel.
    QWidget* icone = tela->opcoes()->findChild<QWidget*>(QStringLiteral("heroi_aegis"));
    const QRect painel(tela->opcoes()->mapTo(tela, QPoint(0, 0)), tela->opcoes()->size());
    EXPECT_TRUE(painel.contains(QRect(heroi, icone->size()))) << painel.bottom() << " " << heroi.y() + icone->height();
    // Bots bring the team size and difficulty rows, the Thaw Bastion its objective row: nothing
    // the player may click next moves.
    tela->escolherOposicao(1);
    apoio::girar(5ms);
    EXPECT_EQ(naTela(tela, "heroi_aegis"), heroi);
    // The tapped tab holds the focus while its strip is made again: the panel does not scroll.
    nav.activateWindow();
    // Focus needs an active window, which some platforms do not grant to a test. The step is then
    // skipped, and the positions are still checked.
    if (QTest::qWaitForWindowActive(&nav)) tela->opcoes()->findChild<QWidget*>("abas_arena")->findChild<QWidget*>("aba_3")->setFocus();
    tela->escolherArena(3);
    apoio::girar(5ms);
    EXPECT_EQ(naTela(tela, "abas_oposicao"), oposicao);
    EXPECT_EQ(naTela(tela, "heroi_aegis"), heroi);
    EXPECT_TRUE(tela->opcoes()->findChild<QWidget*>("abas_objetivo")->isVisibleTo(tela));
    // The rows are hidden again on the way back, and the hero must stay in place in that direction
    // as well.
    tela->escolherOposicao(0);
    tela->escolherArena(0);
    apoio::girar(5ms);
    EXPECT_EQ(naTela(tela, "heroi_aegis"), heroi);
    EXPECT_FALSE(tela->opcoes()->findChild<QWidget*>("abas_jogadores")->isVisibleTo(tela));
    nav.fechar();
    apoio::girar(5ms);
  }
}

TEST_F(TreinoLobby, EscolhasGuardadasParaAProximaVisitaEValoresConferidos) {
  abrir();
  tela->escolherArena(1);
  tela->escolherOposicao(1);
  // Index 2 is three players a side, and index 2 below is difficulty 3; the page reports the
  // values and not the indexes.
  tela->escolherJogadores(2);
  tela->escolherDificuldade(2);
  tela->escolherHeroi(QStringLiteral("mirel"));
  nav.fechar();
  apoio::girar(5ms);
  abrir();
  EXPECT_EQ(tela->arena(), "ponte");
  EXPECT_TRUE(tela->bots());
  EXPECT_EQ(tela->porTime(), 3);
  EXPECT_EQ(tela->dificuldade(), 3);
  EXPECT_EQ(tela->heroi(), "mirel");
  EXPECT_EQ(tela->config().heroi, "mirel");  // the hero select of the match opens on it
  // A stored value the page does not offer is never used: that choice keeps its default.
  for (const char* guardado : {R"({"arena":"lua","por_time":9,"dificuldade":1e300,"heroi":"../x","bots":"sim","captura":true})",
                               R"({"arena":"vale","por_time":5.5,"dificuldade":-1,"heroi":7,"bots":1})", "[1, 2]", "{nao"}) {
    SCOPED_TRACE(guardado);
    // The open page is closed before the text is written, so that the new page reads exactly this
    // value. The first two texts have fields of the wrong kind or range, such as 9 players, 5.5
    // players or a difficulty of 1e300; the third is no object and the fourth cannot be parsed.
    nav.fechar();
    apoio::girar(5ms);
    jogo.preferencias().gravar(QStringLiteral("vq_treino_escolhas"), QString::fromLatin1(guardado));
    abrir();
    EXPECT_EQ(tela->arena(), "vale");
    EXPECT_FALSE(tela->bots());
    // The first stored text asks for capture, but its arena is unknown and becomes "vale", where
    // that objective is not offered.
    EXPECT_FALSE(tela->captura());
    EXPECT_EQ(tela->porTime(), 1);
    EXPECT_EQ(tela->dificuldade(), 1);
    EXPECT_EQ(tela->heroi(), "aegis");
  }
}

TEST_F(TreinoLobby, TituloEBotaoSeguemALingua) {
  abrir();
  auto* titulo = tela->findChild<TextoVorane*>(QStringLiteral("treino_titulo"));
  ASSERT_NE(titulo, nullptr);
  EXPECT_EQ(titulo->texto(), Textos("en").t(QStringLiteral("modo200_aba_treino")).toUpper());
  for (const char* lingua : {"pt", "ja"}) {
    jogo.lingua = QString::fromLatin1(lingua);
    // The page follows the signal: the same title and button objects change their text in place,
    // without being opened again.
    emit jogo.mudou();
    EXPECT_EQ(titulo->texto(), Textos(jogo.lingua).t(QStringLiteral("modo200_aba_treino")).toUpper()) << lingua;
    EXPECT_EQ(tela->botaoComecar()->params().rotulo, Textos(jogo.lingua).t(QStringLiteral("comecar_treino"))) << lingua;
  }
}

TEST_F(TreinoLobby, ConvidadoVaiDiretoAoLocal) {
  amb.logar({{"perfil", {{"id", "g"}, {"convidado", true}}}});
  abrir();
  // A guest cannot use the server's training, so the local match starts without a request to the
  // queue, and the busy marks are cleared at the end.
  executar(tela->comecar());
  EXPECT_EQ(locais.size(), 1u);
  EXPECT_TRUE(entradas().empty());
  EXPECT_FALSE(jogo.emPartida.valor());
  EXPECT_FALSE(tela->comecando());
}

TEST_F(TreinoLobby, ProntaAbreOnlineEVoltaAoLocal) {
  logarConta();
  abrir();
  auto t = tela->comecar();
  // The held poll shows that the queue was entered and the attempt is now waiting, the moment at
  // which its busy state can be looked at.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));
  EXPECT_TRUE(tela->comecando());
  EXPECT_TRUE(jogo.emPartida.valor());
  // While an attempt is running the page refuses to be closed, so a match cannot open over a page
  // that has gone.
  EXPECT_FALSE(nav.talvezFechar());
  apoio::salvarTela(*tela, "treino", "comecando", "en");
  // The online match ends with treinoLocal set, which asks for the training to go on locally. That
  // is why one start leaves an entry in both lists.
  fimOnline = FimPartida{.partidaId = "t1", .online = true, .treinoLocal = true};
  amb.servidor.liberar("poll", Resposta::json(200, {{"estado", "pronta"}, {"partida", partidaTreino}}));
  executar(std::move(t));
  ASSERT_EQ(online.size(), 1u);
  EXPECT_EQ(online[0].id, "t1");
  EXPECT_EQ(locais.size(), 1u);
  EXPECT_EQ(entradas()[0].json()["modo"], "treino");
  EXPECT_FALSE(jogo.emPartida.valor());
  EXPECT_FALSE(tela->comecando());
}

TEST_F(TreinoLobby, IndisponivelVaiAoLocalEmSilencio) {
  logarConta();
  // An updating laboratory and a server error without a code are both met by the local match, with
  // no toast, because the player gets to train either way.
  for (const auto& resposta : {Resposta::json(409, {{"codigo", "treino_atualizando"}}), Resposta::json(503, {})}) {
    amb.servidor.responder("POST", "/fila/entrar", resposta);
    abrir();
    executar(tela->comecar());
    EXPECT_EQ(componentes::toastAtual(), nullptr);
    nav.fechar();
    apoio::girar(5ms);
  }
  // One local match for each of the two answers.
  EXPECT_EQ(locais.size(), 2u);
  EXPECT_TRUE(online.empty());
}

TEST_F(TreinoLobby, DozeSegundosSemPartidaSaiEVaiAoLocal) {
  logarConta();
  abrir();
  // No poll is released here, so the attempt waits its time out; the 10 s are merely the limit for
  // the test itself.
  executar(tela->comecar(), 10s);
  // The queue is left once before the local match starts, so the server does not go on looking for
  // a player who is already training.
  EXPECT_EQ(amb.servidor.pedidosPara("POST", QStringLiteral("/fila/sair")).size(), 1u);
  EXPECT_EQ(locais.size(), 1u);
}

TEST_F(TreinoLobby, OutroCodigoMostraOTexto) {
  logarConta();
  amb.servidor.responder("POST", "/fila/entrar", Resposta::json(403, {{"codigo", "treino_exige_conta"}}));
  abrir();
  // A refusal with a code other than the updating one is told to the player and stops there. Going
  // local would hide that something has to be done first.
  executar(tela->comecar());
  EXPECT_TRUE(locais.empty());
  EXPECT_EQ(textoToast(), Textos("en").erro("treino_exige_conta"));
}

TEST_F(TreinoLobby, DuasVezesUmaTentativaEFilaOcupada) {
  logarConta();
  abrir();
  auto a = tela->comecar();
  auto b = tela->comecar();
  // The second start finishes by itself while the first is still waiting, and it adds no request.
  executar(std::move(b));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));
  amb.servidor.liberar("poll", Resposta::json(200, {{"estado", "pronta"}, {"partida", partidaTreino}}));
  executar(std::move(a));
  EXPECT_EQ(entradas().size(), 1u);

  // The player now waits for a normal match. Training must not take over that queue: the start is
  // refused with a toast, the search goes on, and the number of entries stays at one.
  jogo.fila().acompanhar(QStringLiteral("classica"));
  executar(tela->comecar());
  EXPECT_EQ(textoToast(), "Leave the current queue to train.");
  EXPECT_EQ(jogo.fila().estado, EstadoFila::procurando);
  EXPECT_EQ(entradas().size(), 1u);
}

TEST_F(TreinoLobby, TrocaDeSessaoNaEsperaTerminaQuieta) {
  logarConta();
  abrir();
  auto t = tela->comecar();
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "poll"));
  // The session changes while the answer is held. The ready match then belongs to the former
  // session, so it is dropped, and no local match starts in its place.
  amb.api.definirToken(QStringLiteral("outro"));
  amb.servidor.liberar("poll", Resposta::json(200, {{"estado", "pronta"}, {"partida", partidaTreino}}));
  executar(std::move(t));
  EXPECT_TRUE(online.empty());
  EXPECT_TRUE(locais.empty());
  // Even on this quiet end the busy mark is cleared; left set, the game would go on as if a match
  // were running.
  EXPECT_FALSE(jogo.emPartida.valor());
}

}  // namespace
