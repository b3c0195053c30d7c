// The honour, report and match-detail dialogs over the fake server: what each shows, what it
// sends (bodies in their order), its toasts and error texts, and the detail panel's rows, its
// honour button and its reload after an honour; with their pictures.
#include "src/widgets/social_partida.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <set>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

// Bia is on team 0 and Caio on team 1, and Caio has no hero, so the honour dialog also gets a row
// with that field absent. Tests that pass 6 as the slot already honoured, or as the slot to
// report, mean Caio.
const std::vector<Json> jogadores = {
    {{"slot", 2}, {"nome", "Bia"}, {"heroi", "aegis"}, {"time", 0}},
    {{"slot", 6}, {"nome", "Caio"}, {"time", 1}},
};

// A tap on `w`, reported as a failure when it is missing.
void tocarSocialPartida(QWidget* w, int linha) {
  // The failure is not fatal: the helper returns and the test goes on, so a later check may fail
  // as well. The first failure, placed at the caller's line, is the one to read.
  if (!w) {
    ADD_FAILURE_AT(__FILE__, linha) << "nothing to tap";
    return;
  }
  apoio::tocar(w);
}
// A macro because __LINE__ must expand where the tap is written; inside the function it would name
// the helper's own line.
#define TOCAR(w) tocarSocialPartida((w), __LINE__)

// Gives the keys in the order the body holds them. The tests compare against "partida", "slot",
// "motivo", which is not alphabetical, so they depend on Json keeping insertion order.
QStringList chaves(const Json& corpo) {
  QStringList saida;
  for (const auto& [k, v] : corpo.items()) saida << QString::fromStdString(k);
  return saida;
}

// Gives each test a navigator with a home page at its root, animations off and a player logged in
// to the fake server. A test starts a dialog task from the home page, finds the panel in the top
// route, taps or closes it, then waits for the task with executar and looks at the recorded
// requests and the toast.
class SocialPartida : public ::testing::Test {
protected:
  SocialPartida() {
    // This setting lives outside the fixture, which is why the destructor puts it back to nullopt;
    // otherwise it would carry over into later tests in the same process.
    animacoes::definirDesligadas(true);
    usarLingua(QStringLiteral("en"));
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar({{"perfil", {{"id", "j1"}}}});
  }
  ~SocialPartida() override {
    // A failed ASSERT leaves its dialog open. Closing down to the home route and then running the
    // event loop briefly gives suspended dialog tasks a chance to finish while the game and the
    // fake server still exist.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  // Dialogs are opened from the home page but shown in the navigator, so both get the same locale.
  // The fixture's tx stays English whatever is set here.
  void usarLingua(const QString& lingua) {
    nav.setLocale(I18nCentral::localeDe(lingua));
    inicio->setLocale(I18nCentral::localeDe(lingua));
  }
  // Polls for up to 2 s and returns nullptr on timeout, so callers must check before use. It
  // searches the top route alone: a panel covered by another dialog is not found, and the tests
  // use that to tell when the upper dialog has closed.
  QWidget* painel(const char* nome) const {
    QWidget* p = nullptr;
    esperarAte([&] { return (p = nav.topo() ? nav.topo()->findChild<QWidget*>(QString::fromLatin1(nome)) : nullptr) != nullptr; }, 2s);
    return p;
  }
  // Reads the toast through its accessible name; no toast gives an empty string, which fails a
  // comparison with real text instead of crashing.
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }
  // Returns what was recorded since the last limparRegistro, so tests that expect exactly one
  // request in a loop must clear the log on each round.
  std::vector<apoio::Pedido> enviados(const char* caminho) const { return amb.servidor.pedidosPara("POST", QString::fromLatin1(caminho)); }

  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  // Declared after amb, so it is destroyed first and its widgets go while the game they were
  // opened with is still alive.
  Navegador nav;
  QWidget* inicio = new QWidget;
  Textos tx{QStringLiteral("en")};
};

TEST_F(SocialPartida, HonraSemJogadoresEComJaDeiNaoEnviaNada) {
  auto vazia = social_partida::abrirHonra(inicio, jogo, "m1", {});
  QWidget* p = painel("painel-honra");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->findChild<TextoVorane*>("honra-texto")->texto(), "There were no other players to honor in this match.");
  EXPECT_TRUE(p->findChildren<LinhaVorane*>("honra-linha").isEmpty());
  nav.fechar();
  // The task has been running since the call that opened the dialog; executar only waits for its
  // end. Closing without a choice must yield nullopt, not some slot.
  EXPECT_EQ(executar(std::move(vazia)), std::nullopt);

  // The 6 is the slot already honoured. It matches Caio, so the second row must be the selected
  // one and carry the mark, while Bia's row has nothing on its right.
  auto dada = social_partida::abrirHonra(inicio, jogo, "m1", jogadores, 6);
  p = painel("painel-honra");
  ASSERT_NE(p, nullptr);
  // The rows are named "honra-linha" and would match this pattern too; it is the ToqueVorane type
  // that limits the search to buttons.
  EXPECT_TRUE(p->findChildren<ToqueVorane*>(QRegularExpression("^honra-")).isEmpty()) << "no honour buttons";
  const auto linhas = p->findChildren<LinhaVorane*>("honra-linha");
  ASSERT_EQ(linhas.size(), 2);
  EXPECT_FALSE(linhas[0]->params().selecionada);
  EXPECT_EQ(linhas[0]->params().direita, nullptr);
  EXPECT_TRUE(linhas[1]->params().selecionada);
  ASSERT_NE(linhas[1]->params().direita, nullptr);
  EXPECT_EQ(linhas[1]->params().direita->objectName(), "honra-dada");
  // Tapping the row already honoured must do nothing; the request check at the end of the test
  // covers this tap as well as the empty dialog.
  TOCAR(linhas[1]);
  nav.fechar();
  EXPECT_EQ(executar(std::move(dada)), std::nullopt);
  EXPECT_TRUE(enviados("/partidas/m1/honrar").empty());
}

TEST_F(SocialPartida, HonraEnviaSlotETipoEAvisaComONome) {
  // The match id holds a slash on purpose. Sent raw, "m/1" would become two path segments and miss
  // this answer; encoded, it is the single segment "m%2F1".
  amb.servidor.responder("POST", "/partidas/m%2F1/honrar", Resposta::json(200, {{"ok", true}}));
  auto t = social_partida::abrirHonra(inicio, jogo, "m/1", jogadores);
  QWidget* p = painel("painel-honra");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->findChild<TextoVorane*>("honra-texto")->texto(), tx.t("honrar_texto"));
  const auto linhas = p->findChildren<LinhaVorane*>("honra-linha");
  ASSERT_EQ(linhas.size(), 2);
  // The subtitle comes from the team number: 0 reads Aurora and 1 reads Umbra.
  EXPECT_EQ(linhas[0]->params().subtitulo, "Aurora");
  EXPECT_EQ(linhas[1]->params().subtitulo, "Umbra");
  const auto botoes = linhas[0]->findChildren<ToqueVorane*>(QRegularExpression("^honra-"));
  ASSERT_EQ(botoes.size(), 3);
  EXPECT_EQ(botoes[0]->nomeAcessivel(), "Honor Bia: Ace");
  EXPECT_GE(botoes[0]->minimumSizeHint().width(), 48);
  EXPECT_EQ(linhas[0]->findChild<ToqueVorane*>("honra-parceiro")->nomeAcessivel(), "Honor Bia: Teammate");
  TOCAR(linhas[0]->findChild<ToqueVorane*>("honra-craque"));
  // On success the task yields the slot that was honoured, here Bia's 2.
  EXPECT_EQ(executar(std::move(t)), 2);
  const auto e = enviados("/partidas/m%2F1/honrar");
  ASSERT_EQ(e.size(), 1u) << "the id is percent-encoded in the path";
  // Comparing the dumped text checks key order and number type along with the values: "slot":"2"
  // would fail.
  EXPECT_EQ(e[0].json().dump(), R"({"slot":2,"tipo":"craque"})");
  EXPECT_EQ(toast(), "You honored Bia!");
}

// Runs each error code through both dialogs, the honour first and then the report, and expects the
// toast to show that code's own text. A failed honour yields nullopt, as if nothing had been
// given.
TEST_F(SocialPartida, ErrosDeHonraEDenunciaMostramSeuTexto) {
  const std::vector<std::pair<const char*, int>> codigos = {{"honra_expirada", 409}, {"honra_invalida", 400}, {"honra_propria", 400},
                                                            {"denuncia_propria", 400}, {"denuncias_demais", 429}, {"sem_evidencia", 409},
                                                            {"partida_nao_encontrada", 404}, {"sem_rede", 0}};
  for (const auto& [codigo, status] : codigos) {
    SCOPED_TRACE(codigo);
    // No answer at all: a port where nothing listens.
    const QString base = amb.api.base;
    // With no server to answer, the client has to produce the "sem_rede" code itself. The two
    // replies queued for this round are never consumed; as it is the last entry, they cannot reach
    // another code.
    if (status == 0) amb.api.base = QStringLiteral("http://127.0.0.1:1/vorane/api/v1");
    const Resposta r = Resposta::json(status, {{"codigo", codigo}});
    amb.servidor.responderUmaVez("POST", "/partidas/m1/honrar", r);
    auto honra = social_partida::abrirHonra(inicio, jogo, "m1", jogadores);
    ASSERT_NE(painel("painel-honra"), nullptr);
    TOCAR(painel("painel-honra")->findChild<ToqueVorane*>("honra-gentil"));
    EXPECT_EQ(executar(std::move(honra)), std::nullopt);
    EXPECT_EQ(toast(), tx.erro(QString::fromLatin1(codigo)));
    // Without this the check above could pass for the wrong reason: if a code had no text of its
    // own, both sides might give the same generic message.
    EXPECT_NE(toast(), tx.erro("generico"));

    amb.servidor.responderUmaVez("POST", "/denunciar", r);
    auto denuncia = social_partida::denunciarJogador(inicio, jogo, "Caio", QString("m1"), std::nullopt, 6);
    ASSERT_NE(painel("painel-denuncia"), nullptr);
    TOCAR(painel("painel-denuncia")->findChild<LinhaVorane*>("denuncia-afk"));
    executar(std::move(denuncia));
    EXPECT_EQ(toast(), tx.erro(QString::fromLatin1(codigo)));
    // The good address is restored inside the loop, so a round without network does not affect
    // what runs after it.
    amb.api.base = base;
    amb.servidor.limparRegistro();
  }
}

// With a player id and no match, the dialog offers five reasons, shows no note about evidence, and
// sends just the id and the reason.
TEST_F(SocialPartida, DenunciaDaFichaPublicaTemCincoMotivosESoIdEMotivo) {
  amb.servidor.responder("POST", "/denunciar", Resposta::json(200, {{"ok", true}}));
  auto t = social_partida::denunciarJogador(inicio, jogo, "Caio", std::nullopt, QString("j9"));
  QWidget* p = painel("painel-denuncia");
  ASSERT_NE(p, nullptr);
  QStringList motivos;
  // Names are gathered in child order and compared as a list, so a reordered reason fails as much
  // as a missing one.
  for (auto* l : p->findChildren<LinhaVorane*>()) motivos << l->objectName();
  EXPECT_EQ(motivos, (QStringList{"denuncia-antijogo", "denuncia-nome", "denuncia-foto", "denuncia-trapaca", "denuncia-outro"}));
  EXPECT_EQ(p->findChild<QWidget*>("denuncia-prova"), nullptr);
  // Both sides are put in capitals because the header may change the case of its title; the
  // wording is what counts here.
  EXPECT_EQ(p->findChild<CabecalhoPainel*>()->titulo()->texto().toUpper(), tx.t("denunciar_x", {{"x", "Caio"}}).toUpper());
  TOCAR(p->findChild<LinhaVorane*>("denuncia-nome"));
  executar(std::move(t));
  ASSERT_EQ(enviados("/denunciar").size(), 1u);
  EXPECT_EQ(enviados("/denunciar")[0].json().dump(), R"({"id":"j9","motivo":"nome"})");
  EXPECT_EQ(toast(), tx.t("denuncia_enviada"));
}

TEST_F(SocialPartida, DenunciaDaPartidaTemOitoMotivosAProvaEOsToasts) {
  struct Caso {
    Json resposta;
    const char* toast;
  };
  // The order of precedence is under test. With both flags true the repeated report wins;
  // "automatica" alone gives the confirmed text; the string "true" is not a boolean, so it counts
  // as unset and the plain "sent" text appears.
  const std::vector<Caso> casos = {
      {{{"repetida", true}, {"automatica", true}}, "denuncia_repetida"},
      {{{"automatica", true}}, "denuncia_confirmada"},
      {{{"repetida", "true"}}, "denuncia_enviada"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.toast);
    // Clearing here keeps the check for exactly one request valid in each round.
    amb.servidor.limparRegistro();
    amb.servidor.responderUmaVez("POST", "/denunciar", Resposta::json(200, c.resposta));
    auto t = social_partida::denunciarJogador(inicio, jogo, "Caio", QString("m1"), std::nullopt, 6);
    QWidget* p = painel("painel-denuncia");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->findChildren<LinhaVorane*>().size(), 8);
    ASSERT_NE(p->findChild<TextoVorane*>("denuncia-prova"), nullptr);
    EXPECT_EQ(p->findChild<TextoVorane*>("denuncia-prova")->texto(), tx.t("denuncia_prova"));
    TOCAR(p->findChild<LinhaVorane*>("denuncia-ofensa_chat"));
    executar(std::move(t));
    ASSERT_EQ(enviados("/denunciar").size(), 1u);
    const Json corpo = enviados("/denunciar")[0].json();
    // With a match, the body names the match and slot instead of a player id.
    EXPECT_EQ(chaves(corpo), (QStringList{"partida", "slot", "motivo"}));
    EXPECT_EQ(corpo["motivo"], "ofensa_chat");
    EXPECT_EQ(toast(), tx.t(c.toast));
  }
  // Closed without a reason: nothing is sent.
  amb.servidor.limparRegistro();
  auto t = social_partida::denunciarJogador(inicio, jogo, "Caio", QString("m1"), std::nullopt, 6);
  ASSERT_NE(painel("painel-denuncia"), nullptr);
  nav.fechar();
  executar(std::move(t));
  EXPECT_TRUE(enviados("/denunciar").empty());
}

// Keys in extra are added or replace the defaults: {"bot", true} adds a field, while a "k" would
// overwrite the 3.
Json jogadorDetalhe(int slot, int time, const char* nome, Json extra = Json::object()) {
  Json j = {{"slot", slot}, {"time", time}, {"nome", nome}, {"heroi", "aegis"}, {"k", 3}, {"d", 1}, {"a", 7}, {"ouro", 12500}, {"dano_herois", 18400}};
  for (const auto& [k, v] : extra.items()) j[k] = v;
  return j;
}

// Builds a match reply with five entries, one of them the string "lixo", so four rows are usable
// and Caio sits at index 3, not 2. Without euSlot or honra the matching key is left out altogether
// rather than sent as null.
Json detalhe(std::optional<int> euSlot, Json honra = nullptr) {
  Json partida = {{"vencedor", 0}, {"modo", "classica"}, {"arena", "vale"}, {"duracao_s", 754}};
  if (euSlot) partida["eu_slot"] = *euSlot;
  Json d = {{"partida", partida},
            {"jogadores", Json::array({jogadorDetalhe(1, 0, "Ana", {{"itens", {"passos_eter", "nao_existe", "lamina_fendida", "tomo_veu"}}, {"mvp", true}, {"honras", 2}}),
                                       jogadorDetalhe(2, 0, "Robô", {{"bot", true}}), "lixo",
                                       jogadorDetalhe(6, 1, "Caio", {{"eu", true}}), jogadorDetalhe(7, 1, "Duda")})}};
  if (!honra.is_null()) d["honra"] = honra;
  return d;
}

// Without "eu_slot" the panel must offer neither the honour button nor a flag, even though Caio's
// row says "eu". Four rows remain because the entry that is not an object is dropped.
TEST_F(SocialPartida, DetalheSemEuSlotNaoOfereceHonraNemDenuncia) {
  amb.servidor.responder("GET", "/partidas/m1/detalhe", Resposta::json(200, detalhe(std::nullopt)));
  auto t = social_partida::abrirDetalhePartida(inicio, jogo, "m1");
  QWidget* p = painel("painel-detalhe");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->findChild<QWidget*>("detalhe-honrar"), nullptr);
  const auto linhas = p->findChildren<social_partida::LinhaPlacar*>();
  ASSERT_EQ(linhas.size(), 4);
  for (auto* l : linhas) EXPECT_EQ(l->bandeira(), nullptr);
  auto* time0 = p->findChild<TextoVorane*>("detalhe-time-0");
  auto* time1 = p->findChild<TextoVorane*>("detalhe-time-1");
  ASSERT_TRUE(time0 && time1);
  EXPECT_LT(time0->mapTo(p, QPoint()).y(), time1->mapTo(p, QPoint()).y()) << "team 0 first";
  // The reply's "vencedor" is 0, so team 0 reads victory and team 1 defeat.
  EXPECT_EQ(time0->texto(), "AURORA · VICTORY");
  EXPECT_EQ(time1->texto(), "UMBRA · DEFEAT");
  // The duration is 754 s: 12 × 60 = 720, and 34 left over gives 12:34.
  EXPECT_EQ(p->findChild<TextoVorane*>("detalhe-info")->texto(), "Classic · Zelvance Vale · 12:34");
  // Ana: three known items, an unknown id and two free slots give three icons and three empty slots.
  auto* ana = linhas[0];
  int icones = 0, vazios = 0;
  for (QWidget* s : ana->slotsItens()) (s->objectName() == "item-icone" ? icones : vazios)++;
  EXPECT_EQ(icones, 3);
  EXPECT_EQ(vazios, 3);
  // The unknown id sits at index 1 and leaves that very slot empty; later items are not moved up
  // to fill it.
  EXPECT_EQ(ana->slotsItens()[1]->objectName(), "item-vazio");
  // Kills, deaths and assists, then the gold 12500 with the English thousands separator.
  EXPECT_EQ(ana->textoLinha(), "3/1/7 · 12,500");
  EXPECT_NE(ana->findChild<QWidget*>("linha-mvp"), nullptr);
  ASSERT_NE(ana->marcaHonras(), nullptr);
  EXPECT_EQ(ana->marcaHonras()->accessibleName(), tx.t("honras_x", {{"n", "2"}}));
  EXPECT_NE(linhas[1]->findChild<QWidget*>("linha-ia"), nullptr);
  EXPECT_EQ(linhas[1]->marcaHonras(), nullptr);
  // Gives a second, unwanted load time to show up before the requests are counted.
  girar(30ms);
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/partidas/m1/detalhe").size(), 1u) << "one load on opening";
  nav.fechar();
  executar(std::move(t));
}

TEST_F(SocialPartida, DetalheQueMenteNaoInventaTimesNemLinhas) {
  // My row's "time" 7 is no team: the first team leads; a negative or huge duration reads 0:00;
  // rows past what a match holds are dropped.
  Json d = detalhe(6);
  // Index 3 is Caio, since the stray string takes index 2, and his slot 6 is the "eu_slot" passed
  // above.
  d["jogadores"][3]["time"] = 7;
  d["partida"]["duracao_s"] = 1e300;
  // With the four usable rows of the base reply this makes 5,004 candidates, of which at most 64
  // may become widgets.
  for (int i = 0; i < 5'000; ++i) d["jogadores"].push_back(jogadorDetalhe(100 + i, i % 2, "X"));
  amb.servidor.responder("GET", "/partidas/m1/detalhe", Resposta::json(200, d));
  auto t = social_partida::abrirDetalhePartida(inicio, jogo, "m1");
  QWidget* p = painel("painel-detalhe");
  ASSERT_NE(p, nullptr);
  auto* time0 = p->findChild<TextoVorane*>("detalhe-time-0");
  auto* time1 = p->findChild<TextoVorane*>("detalhe-time-1");
  ASSERT_TRUE(time0 && time1);
  EXPECT_LT(time0->mapTo(p, QPoint()).y(), time1->mapTo(p, QPoint()).y());
  EXPECT_EQ(p->findChild<TextoVorane*>("detalhe-time-7"), nullptr);
  // Deriving the opposing team as 1 - time would give 1 - 7 = -6, and so a heading with this name.
  EXPECT_EQ(p->findChild<TextoVorane*>("detalhe-time--6"), nullptr);
  EXPECT_EQ(p->findChild<TextoVorane*>("detalhe-info")->texto(), "Classic · Zelvance Vale · 0:00");
  EXPECT_LE(p->findChildren<social_partida::LinhaPlacar*>().size(), 64);
  nav.fechar();
  executar(std::move(t));
}

TEST_F(SocialPartida, DetalheComEuSlotHonraERecarrega) {
  // The single-use reply serves the opening, without any honour; later loads get the standing
  // reply, where slot 7 has been honoured. This difference is what makes the reload visible.
  amb.servidor.responderUmaVez("GET", "/partidas/m1/detalhe", Resposta::json(200, detalhe(6)));
  amb.servidor.responder("GET", "/partidas/m1/detalhe", Resposta::json(200, detalhe(6, {{"dei", {{"slot", 7}}}})));
  amb.servidor.responder("POST", "/partidas/m1/honrar", Resposta::json(200, {{"ok", true}}));
  amb.servidor.responder("POST", "/denunciar", Resposta::json(200, {{"ok", true}}));
  auto t = social_partida::abrirDetalhePartida(inicio, jogo, "m1");
  QWidget* p = painel("painel-detalhe");
  ASSERT_NE(p, nullptr);
  auto* time0 = p->findChild<TextoVorane*>("detalhe-time-0");
  auto* time1 = p->findChild<TextoVorane*>("detalhe-time-1");
  // Slot 6 belongs to team 1, so that heading must come above team 0's, the reverse of the order
  // used when the player's slot is not given.
  EXPECT_GT(time0->mapTo(p, QPoint()).y(), time1->mapTo(p, QPoint()).y()) << "own team (1) first";
  // Flags only on other humans' rows.
  QStringList comBandeira;
  for (auto* l : p->findChildren<social_partida::LinhaPlacar*>())
    if (l->bandeira()) comBandeira << l->textoNome();
  // Sorted because the question is which rows have a flag, not in what order they stand.
  comBandeira.sort();
  EXPECT_EQ(comBandeira, (QStringList{"Ana", "Duda"}));
  // With or without flag and honours, the damage and values sit at the same place in every row.
  std::set<int> xDano, alturas;
  for (auto* l : p->findChildren<social_partida::LinhaPlacar*>()) {
    auto* dano = l->findChild<QWidget*>("linha-dano");
    // Measured relative to the row itself, so rows at different heights or in different teams can
    // be compared. A set holds equal numbers once: a size of 1 means they all agree.
    xDano.insert(dano->mapTo(l, QPoint()).x());
    alturas.insert(l->height());
  }
  EXPECT_EQ(xDano.size(), 1u);
  EXPECT_EQ(alturas.size(), 1u);
  // The flag opens the report with this row's slot.
  for (auto* l : p->findChildren<social_partida::LinhaPlacar*>())
    if (l->textoNome() == "Duda") TOCAR(l->bandeira());
  // The report now covers the detail panel, so it is the one in the top route.
  ASSERT_NE(painel("painel-denuncia"), nullptr);
  TOCAR(painel("painel-denuncia")->findChild<LinhaVorane*>("denuncia-trapaca"));
  ASSERT_TRUE(esperarAte([&] { return enviados("/denunciar").size() == 1; }));
  EXPECT_EQ(enviados("/denunciar")[0].json().dump(), R"({"partida":"m1","slot":7,"motivo":"trapaca"})");
  // The detail panel is found again only once the report has closed and left it on top.
  ASSERT_TRUE(esperarAte([&] { return painel("painel-detalhe") != nullptr; }));

  // The honour: the players to honour are the humans that are not the player's own row.
  TOCAR(painel("painel-detalhe")->findChild<QWidget*>("detalhe-honrar"));
  QWidget* h = painel("painel-honra");
  ASSERT_NE(h, nullptr);
  const auto linhas = h->findChildren<LinhaVorane*>("honra-linha");
  // Four usable rows, less the bot in slot 2 and the player's own slot 6, leave Ana and Duda.
  ASSERT_EQ(linhas.size(), 2);
  EXPECT_EQ(linhas[0]->params().titulo, "Ana");
  EXPECT_EQ(linhas[1]->params().titulo, "Duda");
  TOCAR(linhas[1]->findChild<ToqueVorane*>("honra-parceiro"));
  // The count includes the load made on opening, so 2 means exactly one reload after the honour
  // was sent.
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidosPara("GET", "/partidas/m1/detalhe").size() == 2; })) << "reloaded";
  ASSERT_TRUE(esperarAte([&] { return painel("painel-detalhe") != nullptr; }));
  // The server records a request before the panel has used the answer; this pause lets the new
  // data arrive, or the next tap could still open the dialog without the honour given.
  girar(30ms);
  // The next opening shows the honour given.
  TOCAR(painel("painel-detalhe")->findChild<QWidget*>("detalhe-honrar"));
  h = painel("painel-honra");
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->findChildren<ToqueVorane*>(QRegularExpression("^honra-")).isEmpty());
  EXPECT_NE(h->findChild<QWidget*>("honra-dada"), nullptr);
  // Two routes are open: this closes the honour dialog, and the next close, after the event loop
  // has run, closes the detail panel so that its task can end.
  nav.fechar();
  girar(20ms);
  nav.fechar();
  executar(std::move(t));
}

// Opens each dialog in three languages, saves its picture and looks for one expected text, so that
// a picture of a dialog left empty or in the wrong language fails the test.
TEST_F(SocialPartida, FotosDosDialogos) {
  amb.servidor.responder("GET", "/partidas/m1/detalhe", Resposta::json(200, detalhe(6, {{"dei", {{"slot", 7}}}})));
  for (const QString lingua : {"pt", "en", "ja"}) {
    usarLingua(lingua);
    // The fixture's tx is always English, so the expected texts need their own table for each
    // language.
    const Textos t(lingua);
    struct Foto {
      const char* estado;
      std::function<QCoro::Task<>()> abrir;
      const char* painel;
      const char* chave;  // a text the picture shows
    };
    // Wraps the honour dialog, whose task yields a slot, as a task without a result so it fits the
    // same field as the others. The captures live in the lambda object, not in the coroutine, so
    // that object must outlive the task; it is kept in fotos until executar returns.
    auto honra = [this](std::optional<int> jaDei) {
      return [this, jaDei]() -> QCoro::Task<> { co_await social_partida::abrirHonra(inicio, jogo, "m1", jogadores, jaDei); };
    };
    const std::vector<Foto> fotos = {
        {"honra", honra(std::nullopt), "painel-honra", "honrar_texto"},
        {"honra_dada", honra(6), "painel-honra", "honrar_texto"},
        {"denuncia_partida", [this] { return social_partida::denunciarJogador(inicio, jogo, "Caio", QString("m1"), std::nullopt, 6); }, "painel-denuncia", "denuncia_prova"},
        {"denuncia_perfil", [this] { return social_partida::denunciarJogador(inicio, jogo, "Caio", std::nullopt, QString("j9")); }, "painel-denuncia", "den_trapaca"},
        {"detalhe", [this] { return social_partida::abrirDetalhePartida(inicio, jogo, "m1"); }, "painel-detalhe", "dano"},
    };
    for (const Foto& f : fotos) {
      SCOPED_TRACE(lingua.toStdString() + " " + f.estado);
      auto tarefa = f.abrir();
      QWidget* p = painel(f.painel);
      ASSERT_NE(p, nullptr);
      girar(30ms);
      apoio::salvarTela(nav, "social_partida", f.estado, lingua);
      bool achou = false;
      const QString esperado = t.t(QString::fromLatin1(f.chave));
      // A label may carry more after the expected words, so a matching start is enough; a row's
      // title must match in full.
      for (auto* tv : p->findChildren<TextoVorane*>()) achou = achou || tv->texto().startsWith(esperado);
      for (auto* l : p->findChildren<LinhaVorane*>()) achou = achou || l->params().titulo == esperado;
      EXPECT_TRUE(achou) << esperado.toStdString();
      // The dialog must be closed before waiting, since its task ends with it; this also leaves
      // the home page on top for the next picture.
      nav.fechar();
      executar(std::move(tarefa));
    }
  }
}

}  // namespace
