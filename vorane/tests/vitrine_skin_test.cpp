// The skin showcase panel against the fake game server: load, chroma swatches, the action area,
// purchases and their failure handling, and the two layouts.
#include "src/telas/loja/vitrine_skin.hpp"
#include "src/widgets/previa_skin.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/colecao/herois/heroi.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using apoio::Resposta;

namespace {

// Tries the top route's own content first, because findChild looks only at descendants and would
// miss a content widget that is itself the T. qobject_cast of a null content gives null, so such a
// route falls through to the search; an empty stack gives nullptr.
template <typename T>
T* noTopoVitrineSkin(Navegador& nav) {
  Rota* topo = nav.topo();
  if (!topo) return nullptr;
  if (auto* t = qobject_cast<T*>(topo->conteudo())) return t;
  return topo->findChild<T*>();
}

const QString safira = QStringLiteral("aegis_eclipse.safira");
const QString esmeralda = QStringLiteral("aegis_eclipse.esmeralda");
const QString ouro = QStringLiteral("aegis_eclipse.ouro");

// Gives the tests three lock states at once: sapphire is owned and applied, emerald is listed but
// not owned and has no price, and gold is left out altogether. Adding a price or the gold entry
// here would empty the default-price and unlisted checks of their meaning.
Json skinComprada() {
  return {{"id", "aegis_eclipse"},
          {"possui", true},
          {"cromas",
           {{{"id", "aegis_eclipse.safira"}, {"possui", true}, {"equipado", true}},
            {{"id", "aegis_eclipse.esmeralda"}, {"possui", false}}}}};
}
Json skinAVenda() { return {{"id", "aegis_eclipse"}, {"possui", false}, {"preco_prismas", 1200}, {"cromas", Json::array()}}; }

// Opens the panel over a real navigator and a fake server, and reads it back through small
// helpers. A test sets its server answers first, then calls abrir(), then taps and compares
// pedidos(). The animation switch is global, so the destructor must reset it for the tests that
// follow.
struct Vitrine {
  explicit Vitrine(const char* lingua = "pt") : tx(lingua) {
    animacoes::definirDesligadas(true);
    // The showcase reads the packaged catalogue (its chromas among it), whatever an earlier
    // content change loaded.
    Cosmeticos::_redefinir();
    // The balance starts at 5000 and /estado answers 3800, which is what remains after the
    // 1200-prism skin. A refresh after that purchase therefore agrees with the purchase answer.
    amb.logar({{"perfil", {{"id", "j1"}}}, {"moedas", {{"prismas", 5000}, {"lumens", 100}}}});
    amb.servidor.responder("GET", "/estado", Resposta::json(200, {{"perfil", {{"id", "j1"}}}, {"moedas", {{"prismas", 3800}}}}));
    nav.resize(1280, 720);
    nav.setLocale(I18nCentral::localeDe(lingua));
    [[maybe_unused]] auto p = nav.empurrar(std::make_unique<RotaPagina>(pagina, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
  }
  ~Vitrine() {
    // Closes whatever still lies above the page and then runs the event loop for 10 ms, so that
    // the closing is handled while the task, the navigator and the game are still alive.
    // Animations stay off until this is done.
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == pagina; });
    apoio::girar(10ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  // The server's cosmetics: the entries in turn (the last one stays).
  void cosmeticos(std::vector<Json> entradas) {
    // The list and the counter are shared because the handler keeps them after this call has
    // returned; references to locals would dangle at the first request.
    auto lista = std::make_shared<std::vector<Json>>(std::move(entradas));
    auto vez = std::make_shared<std::size_t>(0);
    amb.servidor.responderCom("GET", "/cosmeticos", [lista, vez](const apoio::Pedido&) {
      // With two entries, requests 1, 2 and 3 read indexes 0, 1 and 1. The list must hold at least
      // one entry, since size() - 1 wraps around on an empty one.
      const Json& e = (*lista)[std::min(*vez, lista->size() - 1)];
      ++*vez;
      // A bare number stands for a failed load with that HTTP status: Json(500) makes the server
      // answer 500 instead of a skin list.
      if (e.is_number()) return Resposta::json(e.get<int>(), {{"codigo", "falhou"}});
      // Another skin comes first in the list, so a panel that took the first element instead of
      // matching the id would show the wrong entry.
      return Resposta::json(200, {{"skins", {{{"id", "outra"}}, e}}});
    });
  }
  _PainelSkin* abrir(const char* skin = "aegis_eclipse") {
    tarefa.emplace(vitrine_skin::abrirVitrineSkin(pagina, amb.jogo, "aegis", skin));
    // Waits for either outcome, a loaded entry or a failure. Waiting for the entry alone would
    // make the failed-load test run into the 3 s limit.
    EXPECT_TRUE(apoio::esperarAte([&] {
      auto* p = painel();
      return p && (p->entrada() || p->falhou());
    }, 3s));
    QApplication::processEvents();
    return painel();
  }
  // Searches the top route only. acao(), botao() and the swatch helpers use the result without a
  // null check, so call them when the panel is on top and not while the confirmation covers it.
  _PainelSkin* painel() const { return nav.topo() ? nav.topo()->findChild<_PainelSkin*>() : nullptr; }
  // Turns the action area into one comparable string: a status text as it is, an enabled button as
  // "[label]", a disabled one as "[label off]", a spinner as "..." and an empty area as "". The
  // order matters, because a text found anywhere in the area wins over a button.
  QString acao() const {
    auto* a = painel()->areaAcao();
    if (auto* t = a->findChild<TextoVorane*>()) return t->texto();
    if (auto* b = a->findChild<BotaoVorane*>()) return "[" + b->params().rotulo + (b->ativo() ? "]" : " off]");
    return a->findChild<Carregando*>() ? "..." : "";
  }
  BotaoVorane* botao() const { return painel()->areaAcao()->findChild<BotaoVorane*>(); }
  AmostraCroma* amostra(const QString& id) const { return painel()->findChild<AmostraCroma*>("croma-" + id); }
  std::vector<AmostraCroma*> amostras() const {
    auto l = painel()->findChildren<AmostraCroma*>();
    return {l.begin(), l.end()};
  }
  // Taps the confirm panel's button (`sim`) or its cancel button.
  void confirmar(bool sim) {
    // The confirmation is recognised by its "preco" widget, which may appear some event-loop turns
    // after the tap. A failed ASSERT leaves this helper only, not the test that called it.
    ASSERT_TRUE(apoio::esperarAte([&] { return nav.topo() && nav.topo()->findChild<QWidget*>("preco"); }, 2s));
    for (auto* b : nav.topo()->findChildren<BotaoVorane*>())
      if ((b->params().estilo == EstiloBotao::prisma) == sim) {
        apoio::tocar(b);
        return;
      }
    FAIL() << "no button";
  }
  QString precoConfirmado() const { return nav.topo()->findChild<TextoVorane*>("preco")->texto(); }
  std::vector<QString> pedidos() const {
    std::vector<QString> l;
    // The requests of the panel and of the state refresh (the session's own channels left out).
    for (const auto& p : amb.servidor.pedidos())
      if (p.caminho.startsWith("/cosmeticos") || p.caminho.startsWith("/skins/") || p.caminho == "/estado")
        l.push_back(QString::fromLatin1(p.metodo) + " " + p.caminho);
    return l;
  }
  // Returns the body of the first request to that path, so a later request to the same path is not
  // seen. With no match the result is a JSON null, which differs from any object a test compares
  // it with.
  Json corpo(const char* caminho) const {
    for (const auto& p : amb.servidor.pedidos())
      if (p.caminho == QLatin1String(caminho)) return p.json();
    return nullptr;
  }
  QString toast() const {
    QWidget* t = componentes::toastAtual();
    if (!t) return {};
    auto textos = t->findChildren<TextoVorane*>();
    return textos.empty() ? QString() : textos[0]->texto();
  }

  Textos tx;
  // Members are destroyed in reverse order: the task first, then the navigator with its routes,
  // then the game and server that the panel refers to. Keep amb above nav and tarefa last.
  apoio::AmbienteJogo amb;
  Navegador nav;
  QWidget* pagina = new QWidget;
  std::optional<QCoro::Task<>> tarefa;
};

}  // namespace

TEST(VitrineSkin, CromaAplicadoAbreSelecionadoEOriginalPostaNulo) {
  Vitrine v("en");
  Json semCroma = skinComprada();
  semCroma["cromas"][0]["equipado"] = false;
  // The second entry is what the server says after the change. The panel reloads after equipping,
  // so its final state comes from this answer and not from the tap.
  v.cosmeticos({skinComprada(), semCroma});
  auto* p = v.abrir();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->selecionada(), safira);
  EXPECT_TRUE(v.amostra(safira)->selecionada);
  EXPECT_FALSE(v.amostra(safira)->trancada);
  EXPECT_TRUE(v.amostra(esmeralda)->trancada);
  // A chroma the server does not list is locked too; the original never is.
  EXPECT_TRUE(v.amostra(ouro)->trancada);
  // findChildren returns the swatches in child order and the original is the first one, as the
  // name check on the next line confirms.
  EXPECT_FALSE(v.amostras().front()->trancada);
  EXPECT_EQ(v.amostras().front()->nome, v.tx.t("cos_croma_original"));
  EXPECT_EQ(v.acao(), v.tx.t("cos_croma_aplicado").toUpper());
  EXPECT_EQ(p->dica(), v.tx.t("cos_croma_texto"));
  apoio::salvarTela(v.nav, "vitrine_skin", "possui_croma", "en");
  // The status and the link beside it share one middle line.
  {
    auto* estado = p->findChild<QWidget*>("estado");
    auto* link = p->findChild<QWidget*>("ver-campeao");
    ASSERT_TRUE(estado && link);
    // Maps both centres into the panel's coordinates, since the two widgets may have different
    // parents. The 2 pixels of tolerance cover the rounding of centres between odd and even
    // heights.
    const auto meio = [p](QWidget* w) { return w->mapTo(p, w->rect().center()).y(); };
    EXPECT_LE(std::abs(meio(estado) - meio(link)), 2);
  }

  apoio::tocar(v.amostras().front());
  // An empty selection stands for the original look, so the wait ends when the optional has no
  // value.
  ASSERT_TRUE(apoio::esperarAte([&] { return !p->selecionada(); }, 1s));
  // Selecting never calls the server.
  EXPECT_EQ(v.pedidos(), (std::vector<QString>{"GET /cosmeticos"}));
  EXPECT_EQ(v.acao(), "[" + v.tx.t("usar") + "]");
  v.amb.servidor.responder("POST", "/cosmeticos/croma/equipar", Resposta::json(200, Json::object()));
  apoio::tocar(v.botao());
  // Both conditions are needed: the third request is recorded before the panel has handled its
  // answer, and the panel may not be busy yet right after the tap.
  ASSERT_TRUE(apoio::esperarAte([&] { return v.pedidos().size() == 3 && !p->ocupado(); }, 3s));
  EXPECT_EQ(v.pedidos(), (std::vector<QString>{"GET /cosmeticos", "POST /cosmeticos/croma/equipar", "GET /cosmeticos"}));
  // The null must really be in the body. An omitted "croma" key would give a different object and
  // fail the comparison.
  EXPECT_EQ(v.corpo("/cosmeticos/croma/equipar"), (Json{{"skin", "aegis_eclipse"}, {"croma", nullptr}}));
  // Back to the original look: owned, nothing applied.
  EXPECT_FALSE(p->selecionada());
  EXPECT_EQ(v.acao(), v.tx.t("possui").toUpper());
}

TEST(VitrineSkin, PrecosDosCromasSaoOsDoServidorOuOPadrao) {
  Vitrine v;
  v.cosmeticos({skinComprada()});
  auto* p = v.abrir();
  // Not listed by the server: a disabled button with the default price.
  p->selecionar(ouro);
  EXPECT_EQ(v.acao(), "[" + v.tx.n(Cosmeticos::precoCroma()) + " off]");
  // Listed without a price: the default price, shown and charged.
  p->selecionar(esmeralda);
  EXPECT_EQ(v.acao(), "[" + v.tx.n(Cosmeticos::precoCroma()) + "]");
  v.amb.servidor.responder("POST", "/cosmeticos/croma/comprar", Resposta::json(200, {{"moedas", {{"prismas", 4910}}}}));
  v.amb.servidor.responder("POST", "/cosmeticos/croma/equipar", Resposta::json(200, Json::object()));
  // Must exist before the tap, because it has to be listening when the reward sound is played.
  apoio::OuvidoSom som;
  apoio::tocar(v.botao());
  v.confirmar(true);
  ASSERT_TRUE(apoio::esperarAte([&] { return v.pedidos().size() == 4 && !p->ocupado(); }, 3s));
  // Buying a chroma also applies it and then reloads the list. Unlike a skin purchase there is no
  // GET /estado, so the 3800 prepared by the fixture does not replace the 4910 from the purchase
  // answer.
  EXPECT_EQ(v.pedidos(), (std::vector<QString>{"GET /cosmeticos", "POST /cosmeticos/croma/comprar", "POST /cosmeticos/croma/equipar", "GET /cosmeticos"}));
  // Only ids go out; the balance comes from the answer.
  EXPECT_EQ(v.corpo("/cosmeticos/croma/comprar"), (Json{{"croma", "aegis_eclipse.esmeralda"}}));
  EXPECT_EQ(v.amb.jogo.prismas(), 4910);
  EXPECT_TRUE(som.eventos().contains("som:j7_recompensa.ogg"));
  EXPECT_EQ(v.toast(), v.tx.t("cos_croma_comprado"));
}

TEST(VitrineSkin, SemCromasNoCatalogoNaoHaSecaoDeCromas) {
  Vitrine v;
  // The id is in no packaged catalogue and the entry carries no rarity, so the panel must fall
  // back to "r_raro" and leave out the chroma section, while the price still comes from the
  // server.
  v.cosmeticos({{{"id", "skin_fora_do_catalogo"}, {"possui", false}, {"preco_prismas", 300}}});
  auto* p = v.abrir("skin_fora_do_catalogo");
  EXPECT_EQ(p->findChild<TextoVorane*>("cromas"), nullptr);
  EXPECT_TRUE(v.amostras().empty());
  EXPECT_EQ(p->findChild<TextoVorane*>("raridade")->texto(), v.tx.t("r_raro").toUpper());
  EXPECT_EQ(v.acao(), "[" + v.tx.n(300) + "]");
}

// Checks both sides of the width where the layout changes. The panel is built without a navigator
// so that resize() sets its exact width.
TEST(VitrineSkin, Largura519E520) {
  apoio::AmbienteJogo amb;
  amb.servidor.responder("GET", "/cosmeticos", Resposta::json(200, {{"skins", {skinAVenda()}}}));
  for (const int largura : {519, 520}) {
    SCOPED_TRACE(largura);
    _PainelSkin p(amb.jogo, "aegis_eclipse", "aegis", {});
    p.resize(largura, 640);
    p.show();
    ASSERT_TRUE(apoio::esperarAte([&] { return p.entrada().has_value(); }, 3s));
    QApplication::processEvents();
    const QRect previa = p.previa()->geometry(), detalhes = p.detalhes()->geometry();
    if (largura == 520) {
      EXPECT_TRUE(p.largo());
      // The cast cuts the fraction: 520 * 0.44 is 228.8, so the preview is 228 pixels wide.
      EXPECT_EQ(previa.width(), static_cast<int>(520 * 0.44));
      // QRect::right() is the last pixel inside the preview, so this bound guarantees 15 free
      // pixels between the two parts; bottom() below works the same way.
      EXPECT_GE(detalhes.left(), previa.right() + 16);
      EXPECT_EQ(detalhes.top(), previa.top());
    } else {
      EXPECT_FALSE(p.largo());
      EXPECT_EQ(previa.height(), 220);
      EXPECT_GE(detalhes.top(), previa.bottom() + 12);
    }
  }
}

// Runs the same purchase with the equip call answering 200 and then 500. The five requests and the
// final state must be equal in both runs, because the skin is already paid for; only the toast
// differs.
TEST(VitrineSkin, CompraDaSkinEmOrdemEFalhaDoEquiparAindaRecarrega) {
  for (const bool equiparFalha : {false, true}) {
    SCOPED_TRACE(equiparFalha);
    Vitrine v;
    v.cosmeticos({skinAVenda(), {{"id", "aegis_eclipse"}, {"possui", true}, {"cromas", Json::array()}}});
    v.amb.servidor.responder("POST", "/skins/comprar", Resposta::json(200, {{"moedas", {{"prismas", 3800}}}}));
    v.amb.servidor.responder("POST", "/skins/equipar",
                             equiparFalha ? Resposta::json(500, {{"codigo", "falha_interna"}}) : Resposta::json(200, Json::object()));
    auto* p = v.abrir();
    EXPECT_EQ(p->dica(), v.tx.t("cos_croma_precisa_skin"));
    EXPECT_EQ(v.acao(), "[" + v.tx.n(1200) + "]");
    apoio::tocar(v.botao());
    v.confirmar(true);
    ASSERT_TRUE(apoio::esperarAte([&] { return v.pedidos().size() == 5 && !p->ocupado(); }, 3s));
    EXPECT_EQ(v.pedidos(), (std::vector<QString>{"GET /cosmeticos", "POST /skins/comprar", "POST /skins/equipar", "GET /estado", "GET /cosmeticos"}));
    EXPECT_EQ(v.corpo("/skins/comprar"), (Json{{"skin", "aegis_eclipse"}}));
    EXPECT_EQ(v.corpo("/skins/equipar"), (Json{{"heroi", "aegis"}, {"skin", "aegis_eclipse"}}));
    EXPECT_EQ(v.amb.jogo.prismas(), 3800);
    // The panel no longer offers what the player now owns.
    EXPECT_EQ(v.acao(), v.tx.t("possui").toUpper());
    if (equiparFalha) {
      EXPECT_FALSE(v.toast().isEmpty());
      EXPECT_NE(v.toast(), v.tx.t("skin_liberada"));
    }
    else EXPECT_EQ(v.toast(), v.tx.t("skin_liberada"));
  }
}

TEST(VitrineSkin, RecusaNaoEnviaEToqueDuploEnviaUmaCompra) {
  Vitrine v;
  v.cosmeticos({skinAVenda()});
  auto* p = v.abrir();
  apoio::tocar(v.botao());
  v.confirmar(false);
  apoio::girar(50ms);
  EXPECT_EQ(v.pedidos(), (std::vector<QString>{"GET /cosmeticos"}));

  // The answer is held under the tag "compra" until liberar(), which keeps the panel busy long
  // enough to try a second purchase.
  v.amb.servidor.responder("POST", "/skins/comprar", Resposta::json(200, {{"moedas", {{"prismas", 3800}}}}).segura("compra"));
  apoio::tocar(v.botao());
  v.confirmar(true);
  ASSERT_TRUE(v.amb.servidor.esperarSegurados(1, "compra"));
  EXPECT_TRUE(p->ocupado());
  apoio::tocar(v.botao());
  // Calls the purchase directly as well, since the tap could be stopped by the button alone. This
  // proves that the method itself refuses to start while one is running.
  [[maybe_unused]] auto outra = p->_comprarSkin(1200);
  apoio::girar(50ms);
  v.amb.servidor.liberar("compra");
  ASSERT_TRUE(apoio::esperarAte([&] { return !p->ocupado(); }, 3s));
  int compras = 0;
  for (const QString& s : v.pedidos()) compras += s == "POST /skins/comprar";
  EXPECT_EQ(compras, 1);
}

TEST(VitrineSkin, CargaFalhaDeixaAAcaoVaziaECromasTrancados) {
  Vitrine v;
  v.cosmeticos({Json(500)});
  auto* p = v.abrir();
  EXPECT_TRUE(p->falhou());
  EXPECT_EQ(v.acao(), "");
  for (auto* a : v.amostras())
    if (a != v.amostras().front()) { EXPECT_TRUE(a->trancada); }
  // The hint about needing the skin is for a loaded entry that is not owned. After a failed load
  // ownership is unknown, so the general text stays.
  EXPECT_EQ(p->dica(), v.tx.t("cos_croma_texto"));
  // The link still works: it closes the panel and opens the hero sheet.
  apoio::tocar(p->findChild<LinkVorane*>("ver-campeao"));
  ASSERT_TRUE(apoio::esperarAte([&] { return v.nav.topo() && noTopoVitrineSkin<TelaHeroi>(v.nav); }, 3s));
  EXPECT_EQ(noTopoVitrineSkin<TelaHeroi>(v.nav)->heroi, "aegis");
}

TEST(VitrineSkin, Imagens) {
  for (const char* lingua : {"pt", "en", "ja"}) {
    SCOPED_TRACE(lingua);
    {
      Vitrine v(lingua);
      v.cosmeticos({skinAVenda()});
      auto* p = v.abrir();
      EXPECT_TRUE(p->largo());
      EXPECT_EQ(p->legenda()->texto(), vitrine_skin::legendaPrevia(v.tx, "walk"));
      // The preview loads on its own schedule; without this wait the saved picture could lack it.
      EXPECT_TRUE(apoio::esperarAte([&] { return p->previaSkin()->pronto(); }, 3s));
      QApplication::processEvents();
      const QImage img = apoio::salvarTela(v.nav, "vitrine_skin", "largo_a_venda", lingua);
      // The preview's border in the rarity colour is painted somewhere in the panel.
      const QRect r(p->previa()->mapTo(&v.nav, QPoint(0, 0)), p->previa()->size());
      EXPECT_NE(img.pixelColor(r.center()), img.pixelColor(5, 5));
    }
    {
      Vitrine v(lingua);
      v.cosmeticos({skinComprada()});
      auto* p = v.abrir();
      p->selecionar(esmeralda);
      EXPECT_TRUE(apoio::esperarAte([&] { return p->previaSkin()->pronto(); }, 3s));
      QApplication::processEvents();
      const CromaDados* croma = Cosmeticos::cromas().buscar(esmeralda);
      ASSERT_NE(croma, nullptr);
      EXPECT_EQ(p->findChild<TextoVorane*>("croma-nome")->texto(), Cosmeticos::nomeEm(croma->nomes, lingua, esmeralda));
      apoio::salvarTela(v.nav, "vitrine_skin", "largo_possui_croma", lingua);
      v.nav.resize(500, 720);
      QApplication::processEvents();
      // The second call handles events that were posted while the first was still handling the
      // resize. At 500 pixels the window is below the 520 limit, so the panel must stack.
      QApplication::processEvents();
      EXPECT_FALSE(p->largo());
      apoio::salvarTela(v.nav, "vitrine_skin", "estreito", lingua);
    }
  }
  EXPECT_EQ(vitrine_skin::legendaPrevia(Textos("en"), "attack"), Textos("en").t("cos_previa").toUpper() + " · " + Textos("en").t("cos_previa_ataque"));
  EXPECT_EQ(vitrine_skin::legendaPrevia(Textos("en"), "ult"), Textos("en").t("cos_previa").toUpper() + " · " + Textos("en").t("cos_previa_ult"));
}
