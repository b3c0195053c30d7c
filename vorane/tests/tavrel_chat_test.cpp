// The assistant's panel against a fake intake service and a fake game API on loopback: the
// opening and its screenshot, consent, the dialogue, attachments and the redacted screenshot,
// filing with one idempotency key, my reports, and the lock on an account change.
#include "tavrel/telas/captura.hpp"
#include "tavrel/telas/chat.hpp"

#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tavrel.hpp"

#include "apoio/kit.hpp"
#include "apoio/servidor_falso.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QApplication>
#include <QBuffer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using apoio::esperarAte;
using apoio::executar;
using apoio::Resposta;
using namespace std::chrono_literals;

// Two plain colours far apart, so a single pixel tells whether the page or the banner is on top.
const QColor corPagina(30, 60, 90);
const QColor corFaixa(20, 200, 60);

QWidget* pintado(QColor cor) {
  auto* w = new QWidget;
  // Without this a plain QWidget does not fill itself with its palette's window colour. The widget
  // is returned without a parent, so the caller has to place it.
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, cor);
  w->setPalette(pal);
  return w;
}

void mouseTavrelChat(QWidget* w, QEvent::Type tipo, QPointF p, Qt::MouseButtons botoes) {
  const Qt::MouseButton botao = tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(tipo, p, w->mapToGlobal(p), botao, botoes, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Sends the press alone and without text, which suits keys such as Enter; characters to be typed
// go through `escrever`.
void tecla(QWidget* w, int codigo, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent e(QEvent::KeyPress, codigo, mods);
  QApplication::sendEvent(w, &e);
}

QImage decodificarDados(const std::string& dados) {
  const std::string prefixo = "data:image/png;base64,";
  // Anything but a PNG data URL gives a null image, which then fails the size comparison in the
  // test.
  if (dados.rfind(prefixo, 0) != 0) return {};
  QImage img;
  img.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(dados.substr(prefixo.size()))), "PNG");
  return img;
}

// The body of one intake answer. With a title it also carries `ready` and a ticket, which is what
// makes the panel offer filing; without one it is only a reply.
Json turno(const char* resposta, std::optional<const char*> titulo = std::nullopt) {
  Json j{{"reply", resposta}};
  if (titulo) {
    j["ready"] = true;
    j["ticket"] = {{"titulo", *titulo}, {"area", "loja"}};
  }
  return j;
}

// The panel runs in a real window against two local servers: `intake` answers the dialogue, `jogo`
// takes the filed report and lists the player's reports. A test programs the answers first, drives
// the panel by element name, and then reads the panel's state and the requests the servers
// received.
class ChatTeste : public ::testing::Test {
protected:
  ChatTeste() : intake(QString()), jogo(QStringLiteral("/vorane/api/v1")) {
    novaSessao();
    // The root's stack: the navigator inside the boundary, a banner above it.
    auto* grade = new QGridLayout(&raiz);
    // No margins, so positions in the navigator, the window and the screenshot are the same and
    // the tests can use one set of coordinates.
    grade->setContentsMargins(0, 0, 0, 0);
    nav = new Navegador;
    // The navigator sits inside the boundary and the banner shares the cell outside it. That is
    // why the banner shows on the window but must be missing from the screenshot.
    grade->addWidget(new TavrelCaptura(nav), 0, 0);
    faixa = pintado(corFaixa);
    // In a 900 wide window this centred banner covers x 300 to 599 and y 0 to 39, so the point
    // (450, 20) lies under it.
    faixa->setFixedSize(300, 40);
    grade->addWidget(faixa, 0, 0, Qt::AlignTop | Qt::AlignHCenter);
    raiz.resize(900, 600);
    raiz.show();
    pagina = pintado(corPagina);
    [[maybe_unused]] auto inicio = nav->empurrar(componentes::rota(pagina, {.animar = false}));
    QTest::qWait(10);
  }
  ~ChatTeste() override {
    // For a test that stopped early: closes the panel and runs its task to the end while the
    // members it uses still exist. Exceptions are swallowed because one leaving a destructor would
    // end the whole test run.
    if (painel()) nav->fechar();
    if (aberta) {
      try {
        executar(std::move(*aberta));
      } catch (...) {
      }
    }
  }

  // A guard turns invalid for good: each opening after a sign-out needs a new one.
  void novaSessao() {
    // Set before the guard is built, so the new session starts out valid. The previous session is
    // destroyed here, so no panel still using it may be open.
    valido = true;
    sessao = std::make_unique<TavrelSessao>([this] { return valido; });
    sessao->seguir(&mudanca, &NotificadorBase::mudou);
  }
  TavrelApi cliente() {
    // Built again for each opening. It holds a plain pointer to the current session, which has to
    // outlive the panel, and its token is the one expected later as `Bearer tk-1`.
    TavrelConta conta{jogo.base(), QStringLiteral("tk-1"), [this] { return valido; },
                      {{QStringLiteral("x-device-id"), QStringLiteral("dev-1")},
                       {QStringLiteral("x-session-protocol"), QStringLiteral("1")},
                       {QStringLiteral("x-lingua"), QStringLiteral("pt")},
                       {QStringLiteral("x-app-versao"), QStringLiteral("1.2.3")},
                       {QStringLiteral("x-canal"), QStringLiteral("desktop")},
                       {QStringLiteral("x-device-platform"), QStringLiteral("windows")}}};
    return TavrelApi{QStringLiteral("vorane"), conta, sessao.get(), std::nullopt, intake.origem()};
  }
  QCoro::Task<> tarefaAbrir(bool historico, QString lingua) {
    TavrelAmbiente ambiente{QStringLiteral("1.2.3"), QStringLiteral("windows"), QStringLiteral("windows"), lingua};
    // Takes the place of the file picker: it hands over a copy of `proximoAnexo` as it stands when
    // called. Tests set that field before touching the attach action, and may use the same value
    // several times.
    TavrelRelatos::Anexar anexar = [this](QWidget*) -> QCoro::Task<std::optional<TavrelAnexo>> {
      ++escolhas;
      std::optional<TavrelAnexo> a = proximoAnexo;
      co_return a;
    };
    return TavrelRelatos::abrir(pagina, std::move(ambiente), std::move(anexar), cliente(), historico, *sessao, {});
  }
  // Opens the panel and waits until it is on screen.
  TavrelChat* abrir(bool historico = false, QString lingua = QStringLiteral("pt")) {
    // The task lasts as long as the panel is open, so it is kept in `aberta` until `fechar`, the
    // test itself or the destructor runs it to its end.
    aberta.emplace(tarefaAbrir(historico, lingua));
    esperarAte([&] { return painel() != nullptr; });
    QTest::qWait(20);
    return painel();
  }
  // Closes the panel and then finishes its task, so a failure inside the opening reaches the test
  // instead of being swallowed as in the destructor. The reset keeps the destructor from running a
  // task that was already moved from.
  void fechar() {
    if (painel()) nav->fechar();
    if (aberta) executar(std::move(*aberta));
    aberta.reset();
  }
  // Null while the review lies over the panel, and then `visivel` and `tocar` find nothing either.
  // Tests that open the review keep their own pointer to the panel.
  TavrelChat* painel() const { return nav->topo() ? qobject_cast<TavrelChat*>(nav->topo()->conteudo()) : nullptr; }
  RevisaoTavrel* revisao() const { return nav->topo() ? qobject_cast<RevisaoTavrel*>(nav->topo()->conteudo()) : nullptr; }
  // The element of that name now on the panel (rebuilt elements wait hidden for deletion).
  template <typename T>
  T* visivel(const char* nome) const {
    TavrelChat* c = painel();
    if (!c) return nullptr;
    for (T* w : c->findChildren<T*>(QString::fromLatin1(nome)))
      if (w->isVisibleTo(c)) return w;
    return nullptr;
  }
  // As `visivel`, but returns every match; with no name it takes all visible elements of type `T`.
  template <typename T>
  std::vector<T*> todosVisiveis(const char* nome = nullptr) const {
    std::vector<T*> r;
    TavrelChat* c = painel();
    if (!c) return r;
    for (T* w : nome ? c->findChildren<T*>(QString::fromLatin1(nome)) : c->findChildren<T*>())
      if (w->isVisibleTo(c)) r.push_back(w);
    return r;
  }
  // Looks the control up by name through the common base type, so links, buttons and icons all
  // work. A failed ASSERT here leaves only this helper; the calling test goes on.
  void tocar(const char* nome) {
    auto* w = visivel<ControleVorane>(nome);
    ASSERT_TRUE(w) << nome;
    w->tocar();
  }
  void aceitar() {
    tocar("tavrel:aceitar");
    ASSERT_TRUE(painel()->consentiu());
  }
  // Types `texto` key by key. Each key carries its character as text (QTest::keyClicks maps
  // characters to keys and accepts only ASCII, so an accented letter would abort the run).
  void escrever(const QString& texto) {
    for (const QChar ch : texto) {
      QKeyEvent prensa(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(painel()->campo(), &prensa);
      QKeyEvent solta(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(painel()->campo(), &solta);
    }
  }
  // Writes and sends one turn; waits for its end.
  void falar(const QString& texto, const Json& resposta) {
    // Programmed before Enter is pressed, so the request cannot reach the server before there is
    // an answer for it. The wait ends on success and failure alike, since it only asks that the
    // panel is no longer busy.
    intake.responderUmaVez("POST", "/relato-intake", Resposta::json(200, resposta));
    escrever(texto);
    tecla(painel()->campo(), Qt::Key_Return);
    ASSERT_TRUE(esperarAte([&] { return !painel()->ocupado(); }));
  }
  // The flag is cleared before the signal, so the panel's reaction to `mudou` already sees an
  // invalid account.
  void sair() {
    valido = false;
    emit mudanca.mudou();
  }
  // Saves the whole window, not just the panel, after a short wait for layout and painting. A
  // visible banner would be in the picture too.
  void salvar(const char* estado, const QString& lingua) {
    QTest::qWait(20);
    apoio::salvarTela(raiz, QStringLiteral("tavrel"), QString::fromLatin1(estado), lingua);
  }

  apoio::SemAnimacoes semMovimento;
  apoio::ServidorFalso intake;
  apoio::ServidorFalso jogo;
  bool valido = true;
  NotificadorBase mudanca;
  // Behind a pointer so that it can be replaced: one test signs out several times and needs a new
  // guard each time.
  std::unique_ptr<TavrelSessao> sessao;
  QWidget raiz;
  Navegador* nav = nullptr;
  QWidget* faixa = nullptr;
  QWidget* pagina = nullptr;
  // Holds a value from opening to closing. It is declared after the servers, the session and the
  // window, so it is destroyed before them.
  std::optional<QCoro::Task<>> aberta;
  std::optional<TavrelAnexo> proximoAnexo;
  int escolhas = 0;
};

TEST_F(ChatTeste, AberturaFotografaAntesDoPainelSemAFaixaESegundaNaoFazNada) {
  TavrelChat* c = abrir();
  ASSERT_TRUE(c);
  // The screenshot: the screen as it was before the panel, without the banner over the root.
  ASSERT_TRUE(c->captura());
  // Both sides are under 1920, so the picture is not scaled and its pixels match window
  // coordinates.
  EXPECT_EQ(c->captura()->size(), QSize(900, 600));
  // This point lies under the banner and the next one where the panel now stands; both must show
  // the page.
  EXPECT_EQ(c->captura()->pixelColor(450, 20), corPagina);
  EXPECT_EQ(c->captura()->pixelColor(880, 300), corPagina);
  // The same point on the live window is the banner's colour, which proves that the banner was
  // really there to be left out.
  EXPECT_EQ(raiz.grab().toImage().pixelColor(450, 20), corFaixa);
  ASSERT_TRUE(visivel<AcaoIconeTavrel>("tavrel:print"));

  // A second opening while this one is open returns at once and opens nothing.
  executar(tarefaAbrir(true, QStringLiteral("pt")));
  EXPECT_EQ(nav->findChildren<TavrelChat*>().size(), 1);
  EXPECT_EQ(painel(), c);

  // 420 at the right edge from 600 wide, the whole width below.
  auto naJanela = [&] { return QRect(c->mapTo(nav, QPoint(0, 0)), c->size()); };
  // 900 - 420 = 480 for the left edge. At 599 wide the panel fills the window, and at 600 it is
  // back to 420 with its left edge at 180.
  EXPECT_EQ(naJanela(), QRect(480, 0, 420, 600));
  raiz.resize(599, 600);
  QTest::qWait(20);
  EXPECT_EQ(naJanela(), QRect(0, 0, 599, 600));
  raiz.resize(600, 600);
  QTest::qWait(20);
  EXPECT_EQ(naJanela(), QRect(180, 0, 420, 600));

  // The close action ends the opening.
  tocar("tavrel:fechar");
  // The touch on close must let the task finish by itself; `fechar` is not used because it would
  // close the route for the panel.
  executar(std::move(*aberta));
  aberta.reset();
  EXPECT_FALSE(TavrelRelatos::aberto());
  EXPECT_EQ(painel(), nullptr);
}

TEST_F(ChatTeste, SemConsentimentoNadaSaiERecusaDeixaMeusRelatos) {
  TavrelChat* c = abrir();
  EXPECT_TRUE(visivel<QWidget>("tavrel:consentimento"));
  EXPECT_FALSE(c->campo()->isEnabled());
  // Enter is sent even though the field is off. The empty request list checked further down covers
  // this attempt and the one after declining.
  tecla(c->campo(), Qt::Key_Return);
  EXPECT_FALSE(visivel<AcaoIconeTavrel>("tavrel:enviar")->ativo());
  EXPECT_FALSE(visivel<AcaoIconeTavrel>("tavrel:anexar")->ativo());

  tocar("tavrel:recusar");
  EXPECT_TRUE(c->recusou());
  ASSERT_TRUE(visivel<TextoVorane>("tavrel:recusou"));
  EXPECT_FALSE(c->campo()->isEnabled());
  EXPECT_FALSE(visivel<AcaoIconeTavrel>("tavrel:anexar")->ativo());
  c->campo()->setEnabled(true);  // even a field forced on sends nothing without consent
  QTest::keyClicks(c->campo(), QStringLiteral("oi"));
  tecla(c->campo(), Qt::Key_Return);
  QTest::qWait(20);
  EXPECT_TRUE(intake.pedidos().empty());

  // My reports still lists: a published report shows its version, another status none.
  jogo.responder("GET", "/zorq/meus-relatos",
                 Resposta::json(200, {{"ok", true},
                                      {"relatos",
                                       {{{"id", "r1"}, {"titulo", "Queda"}, {"estado", "publicado"}, {"versao", "1.4"}, {"retorno", "Corrigido"}},
                                        {{"id", "r2"}, {"titulo", "Lag"}, {"estado", "corrigindo"}, {"versao", "9"}}}}}));
  // The same link switches both ways: from the dialogue to the list, and from the list back.
  tocar("tavrel:link");
  ASSERT_TRUE(esperarAte([&] { return c->relatos().has_value(); }));
  EXPECT_TRUE(c->modoLista());
  const auto linhas = todosVisiveis<LinhaTavrel>();
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0]->titulo(), "Queda");
  // Id and state share the first line, with the server's `retorno` below it. The second report has
  // a version as well, but its state is not published, so the version is left out.
  EXPECT_EQ(linhas[0]->subtitulo(), QString::fromUtf8("#r1 · Publicado na versão 1.4\nCorrigido"));
  EXPECT_EQ(linhas[1]->subtitulo(), QString::fromUtf8("#r2 · Corrigindo"));
  ASSERT_EQ(jogo.pedidos().size(), 1u);
  EXPECT_EQ(jogo.pedidos()[0].consulta.queryItemValue(QStringLiteral("produto")), "vorane");
  EXPECT_EQ(jogo.pedidos()[0].cabecalho("authorization"), "Bearer tk-1");
  // The list has no input area; it returns with the dialogue, where consent is still being asked
  // for.
  EXPECT_FALSE(visivel<QWidget>("tavrel:entrada"));
  // Back to the dialogue.
  tocar("tavrel:link");
  EXPECT_FALSE(c->modoLista());
  EXPECT_TRUE(visivel<QWidget>("tavrel:consentimento"));
}

TEST_F(ChatTeste, HistoricoAbreNaListaVaziaDepoisDoPrimeiroQuadro) {
  // Programmed before opening, because with `historico` true the panel asks for the list without
  // any touch.
  jogo.responder("GET", "/zorq/meus-relatos", Resposta::json(200, {{"ok", true}, {"relatos", Json::array()}}));
  TavrelChat* c = abrir(true, QStringLiteral("en"));
  ASSERT_TRUE(esperarAte([&] { return c->relatos().has_value(); }));
  EXPECT_TRUE(c->modoLista());
  auto* vazio = visivel<TextoVorane>("tavrel:vazio");
  ASSERT_TRUE(vazio);
  EXPECT_EQ(vazio->texto(), "You have no reports yet.");
  // A failing list shows the generic text, never the server's body.
  jogo.responder("GET", "/zorq/meus-relatos", Resposta::json(500, {{"erro", "<b>stack trace</b>"}}));
  tocar("tavrel:link");  // back
  tocar("tavrel:link");  // my reports again
  ASSERT_TRUE(esperarAte([&] { return c->erro().has_value(); }));
  // `erro` holds a code and not a sentence; the panel turns it into text in its own language.
  EXPECT_EQ(c->erro(), "erro");
  EXPECT_EQ(visivel<TextoVorane>("tavrel:erro")->texto(), "Unable to complete. Please try again.");
  EXPECT_TRUE(visivel<TextoVorane>("tavrel:vazio"));  // the earlier list stays
}

TEST_F(ChatTeste, EnterEnviaShiftEnterQuebraERegistrarSoComTicketPronto) {
  TavrelChat* c = abrir();
  aceitar();
  ASSERT_TRUE(c->campo()->isEnabled());
  // Shift+Enter must add a line and send nothing, so both letters end up in one message at the
  // next Enter.
  escrever(QStringLiteral("a"));
  tecla(c->campo(), Qt::Key_Return, Qt::ShiftModifier);
  escrever(QStringLiteral("b"));
  EXPECT_EQ(c->campo()->toPlainText(), "a\nb");
  EXPECT_TRUE(intake.pedidos().empty());

  intake.responderUmaVez("POST", "/relato-intake", Resposta::json(200, turno("Quando foi?", "Queda ao abrir a loja")));
  tecla(c->campo(), Qt::Key_Return);
  ASSERT_TRUE(esperarAte([&] { return c->ticket().has_value(); }));
  ASSERT_EQ(intake.pedidos().size(), 1u);
  const Json corpo = intake.pedidos()[0].json();
  // The greeting shown on opening is part of the conversation sent, as its first assistant
  // message.
  EXPECT_EQ(corpo["messages"], Json::parse(R"([{"role":"assistant","content":"Oi! Eu sou o Tavrel. Me conta o que aconteceu. Pode anexar uma foto ou vídeo."},
                                               {"role":"user","content":"a\nb"}])"));
  EXPECT_EQ(corpo["idioma"], "pt");
  EXPECT_EQ(c->campo()->toPlainText(), "");
  auto* registrar = visivel<BotaoTavrel>("tavrel:registrar");
  ASSERT_TRUE(registrar);
  EXPECT_TRUE(registrar->ativo());
  EXPECT_EQ(visivel<TextoVorane>("tavrel:ticket")->texto(), "Queda ao abrir a loja");

  // The next turn drops the ticket at once; keypad Enter sends as well.
  intake.responderUmaVez("POST", "/relato-intake", Resposta::json(200, turno("Ok")).segura("turno"));
  escrever(QStringLiteral("mais"));
  tecla(c->campo(), Qt::Key_Enter, Qt::KeypadModifier);
  // Waits until the server really holds the request, so the checks below see a turn in flight and
  // not one about to start.
  ASSERT_TRUE(intake.esperarSegurados(1, QStringLiteral("turno")));
  EXPECT_FALSE(c->ticket());
  EXPECT_FALSE(visivel<BotaoTavrel>("tavrel:registrar"));
  // Waiting for a reply shows the typing text and not the busy indicator, while the field stays
  // off.
  EXPECT_TRUE(c->digitando());
  EXPECT_TRUE(visivel<TextoVorane>("tavrel:digitando"));
  EXPECT_FALSE(visivel<EsperaTavrel>("tavrel:ocupado"));
  EXPECT_FALSE(c->campo()->isEnabled());
  intake.liberar(QStringLiteral("turno"));
  ASSERT_TRUE(esperarAte([&] { return !c->ocupado(); }));
  // The released answer has no ticket, so the filing button must not come back.
  EXPECT_FALSE(visivel<BotaoTavrel>("tavrel:registrar"));

  // A failed turn keeps the message; sending an empty field repeats the same turn.
  intake.responderUmaVez("POST", "/relato-intake", Resposta::json(503, {{"reply", "x"}}));
  escrever(QStringLiteral("de novo"));
  tecla(c->campo(), Qt::Key_Return);
  ASSERT_TRUE(esperarAte([&] { return !c->ocupado() && c->erro(); }));
  EXPECT_EQ(c->erro(), "erro");
  EXPECT_TRUE(c->semResposta());
  EXPECT_EQ(c->mensagens().back()["content"], "de novo");
  // The index of the next request. The repeat at `antes` is compared with the failed one just
  // before it, and equal messages show that the text was not added twice.
  const size_t antes = intake.pedidos().size();
  intake.responderUmaVez("POST", "/relato-intake", Resposta::json(200, turno("Entendi")));
  tecla(c->campo(), Qt::Key_Return);
  ASSERT_TRUE(esperarAte([&] { return !c->semResposta(); }));
  ASSERT_EQ(intake.pedidos().size(), antes + 1);
  EXPECT_EQ(intake.pedidos()[antes].json()["messages"], intake.pedidos()[antes - 1].json()["messages"]);
  EXPECT_EQ(c->mensagens().back()["content"], "Entendi");
  EXPECT_FALSE(c->erro());
  // An answered turn with an empty field sends nothing.
  tecla(c->campo(), Qt::Key_Return);
  QTest::qWait(20);
  EXPECT_EQ(intake.pedidos().size(), antes + 1);
}

TEST_F(ChatTeste, RegistroQueFalhaRepeteComAMesmaChaveEMostraORecibo) {
  TavrelChat* c = abrir();
  aceitar();
  // The answer carries a ticket, without which there would be no filing button to touch.
  falar(QStringLiteral("caiu"), turno("Pronto para registrar", "Queda"));
  jogo.responderUmaVez("POST", "/zorq/relato", Resposta::json(500, {{"codigo", "x"}}));
  tocar("tavrel:registrar");
  ASSERT_TRUE(esperarAte([&] { return !c->ocupado(); }));
  EXPECT_EQ(c->erro(), "erro");
  // After a failed filing the conversation is frozen: typing, attaching and sending are off and
  // only filing again stays possible. The repeat under the same key thus carries the same report.
  EXPECT_TRUE(c->congelado());
  EXPECT_FALSE(c->campo()->isEnabled());
  EXPECT_FALSE(visivel<AcaoIconeTavrel>("tavrel:anexar")->ativo());
  EXPECT_FALSE(visivel<AcaoIconeTavrel>("tavrel:enviar")->ativo());
  ASSERT_TRUE(visivel<BotaoTavrel>("tavrel:registrar"));
  EXPECT_TRUE(visivel<BotaoTavrel>("tavrel:registrar")->ativo());

  jogo.responderUmaVez("POST", "/zorq/relato", Resposta::json(200, {{"ok", true}, {"id", "T-42"}, {"resumo", ""}}));
  tocar("tavrel:registrar");
  ASSERT_TRUE(esperarAte([&] { return c->recibo().has_value(); }));
  const auto pedidos = jogo.pedidosPara("POST", QStringLiteral("/zorq/relato"));
  ASSERT_EQ(pedidos.size(), 2u);
  // Both attempts send the key the panel holds. The key also travels in the body, so header and
  // body must agree.
  EXPECT_EQ(pedidos[0].cabecalho("idempotency-key"), pedidos[1].cabecalho("idempotency-key"));
  EXPECT_EQ(pedidos[0].cabecalho("idempotency-key"), c->chave().toUtf8());
  EXPECT_EQ(c->chave().size(), 48);
  EXPECT_EQ(pedidos[1].json()["chave_idempotencia"], c->chave().toStdString());
  EXPECT_EQ(pedidos[1].json()["ticket"], Json({{"titulo", "Queda"}, {"area", "loja"}}));
  // The receipt card, its summary from the ticket; the bottom area is gone.
  auto* recibo = visivel<TextoVorane>("tavrel:recibo");
  ASSERT_TRUE(recibo);
  EXPECT_EQ(recibo->texto(), "T-42");
  EXPECT_FALSE(visivel<QWidget>("tavrel:entrada"));
  EXPECT_FALSE(visivel<BotaoTavrel>("tavrel:registrar"));
}

TEST_F(ChatTeste, AnexosNoLimiteECapturaRevisadaSoComAsCapasQueimadas) {
  TavrelChat* c = abrir();
  aceitar();
  // One of 8 MiB; then 5 MiB would pass 12 MiB in all.
  proximoAnexo = TavrelAnexo(QByteArray(8 * 1024 * 1024, 'a'), QStringLiteral("image/png"), QStringLiteral("foto.png"));
  tocar("tavrel:anexar");
  ASSERT_TRUE(esperarAte([&] { return !c->ocupado(); }));
  ASSERT_EQ(c->anexos().size(), 1u);
  proximoAnexo = TavrelAnexo(QByteArray(5 * 1024 * 1024, 'b'), QStringLiteral("video/mp4"), QStringLiteral("video.mp4"));
  tocar("tavrel:anexar");
  ASSERT_TRUE(esperarAte([&] { return !c->ocupado(); }));
  EXPECT_EQ(c->anexos().size(), 1u);
  EXPECT_EQ(c->erro(), "anexo_invalido");
  EXPECT_EQ(visivel<TextoVorane>("tavrel:erro")->texto(), QString::fromUtf8("Até 4 anexos, 8 MB por arquivo e 12 MB no total."));
  // Removed before sending; then small ones up to four, a fifth refused.
  tocar("tavrel:remover");
  EXPECT_TRUE(c->anexos().empty());
  proximoAnexo = TavrelAnexo(QByteArray(100, 'c'), QStringLiteral("video/mp4"), QStringLiteral("video.mp4"));
  // The wait inside the loop keeps each touch from landing while the panel is still busy with the
  // one before.
  for (int i = 0; i < 3; ++i) {
    tocar("tavrel:anexar");
    ASSERT_TRUE(esperarAte([&] { return !c->ocupado(); }));
  }
  EXPECT_EQ(c->anexos().size(), 3u);
  EXPECT_EQ(todosVisiveis<QWidget>("tavrel:anexo").size(), 3u);

  // The screenshot review: one cover, then the burned copy becomes the fourth attachment.
  tocar("tavrel:print");
  ASSERT_TRUE(esperarAte([&] { return revisao() != nullptr; }));
  QTest::qWait(20);
  QWidget* s = revisao()->superficie();
  const QPointF a(0.1 * s->width(), 0.1 * s->height()), b(0.5 * s->width(), 0.5 * s->height());
  // The surface may be scaled, so the drag is given in fractions of its size; the cover then falls
  // on the same fractions of the full picture.
  mouseTavrelChat(s, QEvent::MouseButtonPress, a, Qt::LeftButton);
  mouseTavrelChat(s, QEvent::MouseMove, b, Qt::LeftButton);
  mouseTavrelChat(s, QEvent::MouseButtonRelease, b, Qt::NoButton);
  revisao()->findChild<BotaoTavrel*>(QStringLiteral("tavrel:anexar-print"))->tocar();
  // `c` is used here and not `painel()`, which stays null until the review has left the top of the
  // navigator.
  ASSERT_TRUE(esperarAte([&] { return c->anexos().size() == 4u && !c->ocupado(); }));
  EXPECT_EQ(c->anexos().back().nome(), "captura.png");
  // A single byte, so no size limit is involved: this one is refused because there are already
  // four.
  proximoAnexo = TavrelAnexo(QByteArray(1, 'd'), QStringLiteral("image/png"), QStringLiteral("foto.png"));
  tocar("tavrel:anexar");
  ASSERT_TRUE(esperarAte([&] { return !c->ocupado(); }));
  EXPECT_EQ(c->anexos().size(), 4u);
  EXPECT_EQ(c->erro(), "anexo_invalido");

  // The next turn carries the burned copy: black exactly under the cover, the screen elsewhere;
  // the raw screenshot is in no request.
  const QImage cru = *c->captura();
  falar(QStringLiteral("veja"), turno("Vi"));
  ASSERT_EQ(intake.pedidos().size(), 1u);
  const Json anexos = intake.pedidos()[0].json()["anexos"];
  ASSERT_EQ(anexos.size(), 4u);
  EXPECT_EQ(anexos[3]["nome"], "captura.png");
  const QImage enviada = decodificarDados(anexos[3]["dados"].get<std::string>());
  ASSERT_EQ(enviada.size(), cru.size());
  // A QRect built from two points includes both corners, hence 449 and 299 for a cover that ends
  // at 0.5 x 900 = 450 and 0.5 x 600 = 300.
  const QRect coberta(QPoint(90, 60), QPoint(449, 299));  // 0.1..0.5 of 900 x 600
  for (int y = 0; y < cru.height(); y += 7)
    for (int x = 0; x < cru.width(); x += 7) {
      const QColor px = enviada.pixelColor(x, y);
      if (coberta.contains(x, y)) ASSERT_EQ(px, QColor(Qt::black)) << x << "," << y;
      else ASSERT_EQ(px, cru.pixelColor(x, y)) << x << "," << y;
    }
  QByteArray pngCru;
  {
    QBuffer buffer(&pngCru);
    buffer.open(QIODevice::WriteOnly);
    cru.save(&buffer, "PNG");
  }
  // Attachments travel as base64 from their first byte, so the raw picture would show up with this
  // same beginning. 4000 characters are whole groups of four and stand for 3000 bytes; a shorter
  // text is taken in full.
  const QByteArray base64Cru = pngCru.toBase64().left(4000);
  for (const auto& p : intake.pedidos()) EXPECT_FALSE(p.corpo.contains(base64Cru));
  for (const auto& p : jogo.pedidos()) EXPECT_FALSE(p.corpo.contains(base64Cru));
}

TEST_F(ChatTeste, SairNoMeioDaConversaTrancaELimpaTudo) {
  TavrelChat* c = abrir();
  aceitar();
  falar(QStringLiteral("caiu"), turno("Quando?"));
  proximoAnexo = TavrelAnexo(QByteArray(10, 'a'), QStringLiteral("image/png"), QStringLiteral("foto.png"));
  tocar("tavrel:anexar");
  ASSERT_TRUE(esperarAte([&] { return c->anexos().size() == 1u; }));
  // A turn in flight when the player signs out: its answer is dropped.
  intake.responderUmaVez("POST", "/relato-intake", Resposta::json(200, turno("tarde demais")).segura("turno"));
  escrever(QStringLiteral("agora"));
  tecla(c->campo(), Qt::Key_Return);
  ASSERT_TRUE(intake.esperarSegurados(1, QStringLiteral("turno")));
  escrever(QStringLiteral("rascunho"));
  sair();
  // Checked without any wait: the lock and the clearing must be complete when the signal returns,
  // with no moment in which the old conversation is still on screen.
  EXPECT_TRUE(c->bloqueado());
  EXPECT_TRUE(c->mensagens().empty());
  EXPECT_TRUE(c->anexos().empty());
  EXPECT_FALSE(c->captura());
  EXPECT_FALSE(c->consentiu());
  EXPECT_EQ(c->campo()->toPlainText(), "");
  EXPECT_EQ(c->erro(), "conta_alterada");
  EXPECT_EQ(visivel<TextoVorane>("tavrel:erro")->texto(), "A conta mudou. Feche este painel e abra novamente.");
  EXPECT_FALSE(visivel<QWidget>("tavrel:entrada"));
  // The way to the reports is closed as well; closing the panel still works, so the player is not
  // stuck.
  EXPECT_FALSE(visivel<LinkTavrel>("tavrel:link")->ativo());
  EXPECT_TRUE(visivel<AcaoIconeTavrel>("tavrel:fechar")->ativo());
  // The late answer arrives only now. Once the panel is idle again, the conversation must still be
  // empty and the panel locked.
  intake.liberar(QStringLiteral("turno"));
  ASSERT_TRUE(esperarAte([&] { return !c->ocupado(); }));
  EXPECT_TRUE(c->mensagens().empty());
  EXPECT_TRUE(c->bloqueado());
  fechar();
}

// The states a player meets, in the three languages, for people to look at.
TEST_F(ChatTeste, TelasNasTresLinguas) {
  // A standing answer, not a single one, because every language opens the list again.
  jogo.responder("GET", "/zorq/meus-relatos",
                 Resposta::json(200, {{"ok", true},
                                      {"relatos",
                                       {{{"id", "R-1001"}, {"titulo", "Queda ao abrir a loja"}, {"estado", "publicado"}, {"versao", "1.4.2"},
                                         {"retorno", "Corrigido na loja nova."}},
                                        {{"id", "R-0998"}, {"titulo", "Som some na partida"}, {"estado", "corrigindo"}},
                                        {{"id", "R-0950"}, {"titulo", "Pedido de modo novo"}, {"estado", "rejeitado"}, {"retorno", "Fora do plano."}}}}}));
  // Keeps the test banner out of the saved pictures, which show the whole window.
  faixa->hide();
  for (const QString& lingua : {QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("ja")}) {
    SCOPED_TRACE(lingua.toStdString());
    // The pass before ended with a sign-out, which leaves the old guard invalid for good.
    novaSessao();
    TavrelChat* c = abrir(false, lingua);
    ASSERT_TRUE(c);
    salvar("consentimento", lingua);
    // Declining is not final: the accept action is still there and is touched right after the
    // picture is saved.
    tocar("tavrel:recusar");
    salvar("recusado", lingua);
    aceitar();
    proximoAnexo = TavrelAnexo(QByteArray(10, 'a'), QStringLiteral("image/png"), QStringLiteral("foto.png"));
    tocar("tavrel:anexar");
    proximoAnexo = TavrelAnexo(QByteArray(10, 'b'), QStringLiteral("video/mp4"), QStringLiteral("video.mp4"));
    tocar("tavrel:anexar");
    // One wait for both touches; it needs both attachments in place before the first turn is sent.
    ASSERT_TRUE(esperarAte([&] { return c->anexos().size() == 2u && !c->ocupado(); }));
    falar(QStringLiteral("A loja fechou sozinha quando abri a aba de prismas."), turno("Entendi. Em que aparelho isso aconteceu?"));
    salvar("conversa_anexos", lingua);
    // This answer brings the ticket, so the next picture shows the panel ready to file.
    falar(QStringLiteral("No computador, ontem à noite."), turno("Obrigado! Já posso registrar.", "Loja fecha ao abrir a aba de prismas"));
    salvar("pronto", lingua);
    tocar("tavrel:print");
    ASSERT_TRUE(esperarAte([&] { return revisao() != nullptr; }));
    QTest::qWait(20);
    QWidget* s = revisao()->superficie();
    mouseTavrelChat(s, QEvent::MouseButtonPress, QPointF(0.05 * s->width(), 0.05 * s->height()), Qt::LeftButton);
    mouseTavrelChat(s, QEvent::MouseMove, QPointF(0.4 * s->width(), 0.2 * s->height()), Qt::LeftButton);
    mouseTavrelChat(s, QEvent::MouseButtonRelease, QPointF(0.4 * s->width(), 0.2 * s->height()), Qt::NoButton);
    // The second drag is left open, so the picture shows one finished cover and one still being
    // drawn.
    mouseTavrelChat(s, QEvent::MouseButtonPress, QPointF(0.6 * s->width(), 0.5 * s->height()), Qt::LeftButton);
    mouseTavrelChat(s, QEvent::MouseMove, QPointF(0.9 * s->width(), 0.8 * s->height()), Qt::LeftButton);
    salvar("revisao", lingua);
    revisao()->limpar();
    revisao()->findChild<LinkTavrel*>(QStringLiteral("tavrel:cancelar"))->tocar();
    // The panel must be back on top and idle, or the touch on the filing button below would find
    // no panel to search.
    ASSERT_TRUE(esperarAte([&] { return painel() && !c->ocupado(); }));
    jogo.responderUmaVez("POST", "/zorq/relato", Resposta::json(200, {{"ok", true}, {"id", "R-1002"}, {"resumo", ""}}));
    tocar("tavrel:registrar");
    ASSERT_TRUE(esperarAte([&] { return c->recibo().has_value(); }));
    salvar("recibo", lingua);
    tocar("tavrel:link");
    ASSERT_TRUE(esperarAte([&] { return c->relatos().has_value(); }));
    salvar("meus", lingua);
    // Signing out from the list shows that the lock replaces that view too, not only the dialogue.
    sair();
    salvar("bloqueado", lingua);
    // The panel has to be closed and its task finished before the next language: while one is
    // open, another opening returns without showing anything.
    fechar();
  }
}

}  // namespace
