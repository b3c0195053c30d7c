// The match screen's notices and the chat lines over the match view, driven by scripted
// "render", "aviso_afk", "erro", "chat", "chat_tr" and "chat_barrado" messages and snapshots with
// "retorno_ms": what each notice shows, where, for whom, for how long, and what its buttons send.
#include "jogo_tela_teste.hpp"

#include "src/partida/tela/chat_partida.hpp"
#include "src/partida/tela/hud_jogo.hpp"
#include "src/partida/tela/momentos_combate.hpp"

#include "apoio/telas.hpp"

#include <QTest>

using namespace jogo_tela_teste;
using A = JogoTelaAcesso;

namespace {

// Fixture that feeds one scripted message or snapshot at a time into the state and rebuilds the
// HUD before anything is read. The tests look an element up again by key after each rebuild
// instead of keeping the old pointer.
struct Avisos : Base {
  HudJogo& hud() { return *A::hud(*tela); }
  CamadaHud& camada() { return *hud().camada(); }
  const ElementoHud* el(const char* chave) { return camada().elemento(QString::fromLatin1(chave)); }
  // Returns an empty string when the element is absent, so a text comparison fails with a readable
  // message instead of dereferencing null.
  QString nome(const char* chave) {
    const ElementoHud* e = el(chave);
    return e ? e->nome : QString();
  }
  // The state must exist before the screen opens on it. The empty own-player update then delivers
  // a first snapshot, so the HUD has a unit and a match time to build from.
  void abrirCom(bool online = true, bool observador = false, ConfigControles c = ConfigControles()) {
    novoEstado(c);
    abrir(online, observador);
    eu(Json::object());
  }
  // Each call sends the same unit at the same match time of 1000 ms, so two successive calls
  // differ only in the own-player fields passed in.
  void eu(Json eu) {
    estado->receber(retrato(1000, Json::array({unidade(1, 2000, 2000, 0, 0)}), std::move(eu)));
    hud().atualizar();
  }
  void msg(Json m) {
    estado->receber(m);
    hud().atualizar();
  }
  // Advances the state in frames of at most 0.05 s and rebuilds the HUD once at the end. The 1e-9
  // bound stops a rounding remainder from adding one more tiny frame: 11.1 s is 222 frames, not
  // 223.
  void passar(double s) {
    for (; s > 1e-9; s -= 0.05) estado->quadro(std::min(0.05, s), 0, 0);
    hud().atualizar();
  }
  // The last two values of the event are the votes cast and the votes needed, which the invitation
  // prints as "(1/3)" for votoDoTime(1, 3).
  void votoDoTime(int votos, int necessarios) {
    msg({{"t", "ev"}, {"l", Json::array({Json::array({"render", 0, votos, necessarios})})}});
  }
  // Slot 0 speaks as Ana and any other slot as Kai; slots below 5 are on team 0, the rest on team
  // 1. So slots 1 and 5 are both "Kai", one an ally and one an opponent. Fields in extra are
  // written last and override the defaults.
  void chat(const char* id, int slot, Json extra) {
    Json m = {{"t", "chat"}, {"id", id}, {"slot", slot}, {"nome", slot == 0 ? "Ana" : "Kai"}, {"time", slot < 5 ? 0 : 1}};
    for (auto& [k, v] : extra.items()) m[k] = v;
    msg(m);
  }
  // Collects the visible lines in element order. A line with a translation note carries the note
  // in nome and its full text in dica, so dica is preferred and nome is used only when dica is
  // empty.
  std::vector<QString> falas() {
    std::vector<QString> r;
    for (const ElementoHud& e : camada().elementos())
      if (e.chave.startsWith(QLatin1String("fala_"))) r.push_back(e.dica.isEmpty() ? e.nome : e.dica);
    return r;
  }
};

}  // namespace

// ---- Idle warning and surrender invitation ----

TEST_F(Avisos, AusenciaVenceConviteQueVoltaDepoisDos11s) {
  abrirCom();
  votoDoTime(1, 3);
  ASSERT_TRUE(el("convite_render"));
  EXPECT_EQ(nome("convite_render"), QStringLiteral("Seu time propôs a rendição (1/3). Você concorda?"));
  msg({{"t", "aviso_afk"}, {"parado_s", 40}, {"afk", false}});
  EXPECT_EQ(nome("aviso_afk"), QStringLiteral("Você está parado há 40s. Mexa-se para não ser considerado ausente."));
  // The vote is still open here; the warning only hides the invitation and its buttons while it is
  // up.
  EXPECT_FALSE(el("convite_render"));
  EXPECT_FALSE(el("render_sim"));
  EXPECT_TRUE(el("aviso_afk")->toque);  // takes pointer input
  EXPECT_NEAR(el("aviso_afk")->ret.top(), 0.2 * tela->height(), 1e-6);
  EXPECT_LE(el("aviso_afk")->ret.width(), 0.6 * tela->width() + 1e-6);
  apoio::salvarTela(*tela, QStringLiteral("jogo_avisos"), QStringLiteral("ausencia"));
  // The marked state has its own text.
  msg({{"t", "aviso_afk"}, {"parado_s", 60}, {"afk", true}});
  EXPECT_EQ(nome("aviso_afk"), QStringLiteral("Ausência registrada: a IA segurou seu herói. Mexa-se para voltar."));
  // After the warning's 11 s the invitation is back while its 20 s last.
  passar(11.1);
  EXPECT_FALSE(el("aviso_afk"));
  EXPECT_TRUE(el("convite_render"));
  // The invitation's time keeps running while it is hidden: 11.1 s plus 9.0 s makes 20.1 s, just
  // past its 20 s.
  passar(9.0);
  EXPECT_FALSE(el("convite_render"));
  // Idle seconds of 0 end the warning at once.
  msg({{"t", "aviso_afk"}, {"parado_s", 0}});
  EXPECT_FALSE(el("aviso_afk"));
}

TEST_F(Avisos, SimEnviaUmaVezEConviteSomeNaProximaConstrucao) {
  abrirCom();
  votoDoTime(2, 3);
  apoio::salvarTela(*tela, QStringLiteral("jogo_avisos"), QStringLiteral("rendicao"));
  ASSERT_TRUE(el("render_sim"));
  EXPECT_EQ(nome("render_sim"), QStringLiteral("SIM"));
  EXPECT_EQ(nome("render_nao"), QStringLiteral("NÃO"));
  // The centre is copied out before the clicks, so the second click lands on the same point even
  // if the button is no longer there.
  const QPointF centro = el("render_sim")->ret.center();
  QTest::mouseClick(&camada(), Qt::LeftButton, {}, centro.toPoint());
  QTest::mouseClick(&camada(), Qt::LeftButton, {}, centro.toPoint());
  // Two clicks must leave a single vote among the sent messages, since a repeated press must not
  // vote twice.
  const auto votos = fonte.doTipo("render");
  ASSERT_EQ(votos.size(), 1u);
  EXPECT_EQ(votos[0]["voto"], true);
  EXPECT_TRUE(votos[0].contains("q"));
  EXPECT_TRUE(estado->votou);
  EXPECT_FALSE(el("convite_render"));
  EXPECT_FALSE(el("render_sim"));
  // A new vote event does not reopen it after voting.
  votoDoTime(2, 4);
  EXPECT_FALSE(el("convite_render"));

  // "NÃO" sends false.
  tela.reset();
  estado.reset();
  // The source outlives the screen and the state, so its sent list still holds the earlier "SIM"
  // vote. Without this clear the count below would be 2.
  fonte.enviadas.clear();
  abrirCom();
  votoDoTime(1, 3);
  // Triggers the button by its key instead of by pointer position, so this half does not depend on
  // the layout.
  EXPECT_TRUE(camada().acionar(QStringLiteral("render_nao")));
  ASSERT_EQ(fonte.doTipo("render").size(), 1u);
  EXPECT_EQ(fonte.doTipo("render")[0]["voto"], false);
}

// ---- Refused chat ----

TEST_F(Avisos, ChatRecusadoPorMotivo) {
  abrirCom();
  struct Caso {
    const char* motivo;
    QString texto;
  };
  // The first three reasons have a text of their own; the last two rows share the general filter
  // message, which is what a reason without its own text gets.
  const Caso casos[] = {
      {"devagar", QStringLiteral("Calma! Espere um pouco para mandar outra.")},
      {"sem_chat_livre", QStringLiteral("Mensagens escritas não estão disponíveis nesta conta. Use as frases rápidas e os sinais.")},
      {"silenciado", QStringLiteral("Seu chat escrito está silenciado por conduta. Frases rápidas e sinais continuam valendo.")},
      {"spam_link", QStringLiteral("Mensagem bloqueada pelo filtro do chat.")},
      {"", QStringLiteral("Mensagem bloqueada pelo filtro do chat.")},
  };
  // No time passes between the cases, so each refusal has to replace the notice of the previous
  // one while that one is still showing.
  for (const Caso& c : casos) {
    msg({{"t", "chat_barrado"}, {"motivo", c.motivo}});
    EXPECT_EQ(nome("aviso_chat_barrado"), c.texto) << c.motivo;
  }
  EXPECT_NEAR(el("aviso_chat_barrado")->ret.top(), 0.3 * tela->height(), 1e-6);
  apoio::salvarTela(*tela, QStringLiteral("jogo_avisos"), QStringLiteral("chat_recusado"));
  // Counted from the last refusal, as no frame has run since the first one.
  passar(3.6);
  EXPECT_FALSE(el("aviso_chat_barrado"));
}

// ---- Spectators, connection and the AI pilot ----

TEST_F(Avisos, EspectadorLeTransmissaoENuncaChatAusenciaOuRendicao) {
  abrirCom(true, /*observador*/ true);
  chat("m1", 5, {{"txt", "oi"}});
  msg({{"t", "chat_barrado"}, {"motivo", "devagar"}});
  msg({{"t", "aviso_afk"}, {"parado_s", 30}});
  votoDoTime(1, 3);
  // Each of these keys was given a message above that would raise it for a player, so their
  // absence comes from the observer flag.
  for (const char* k : {"fala_0", "aviso_chat_barrado", "aviso_afk", "convite_render"}) EXPECT_FALSE(el(k)) << k;
  fonte.conectado.definir(false);
  hud().atualizar();
  EXPECT_EQ(nome("aviso_conexao"), QStringLiteral("Conexão perdida. Reconectando a transmissão…"));
}

TEST_F(Avisos, ConexaoPorCodigoNadaDepoisDoFimEPilotoAutomatico) {
  abrirCom();
  // The pilot notice follows the "auto" field of the player's own snapshot data, not a separate
  // message.
  eu({{"auto", true}});
  ASSERT_TRUE(el("aviso_auto"));
  EXPECT_EQ(nome("aviso_auto"), QStringLiteral("IA jogando por você"));
  EXPECT_EQ(nome("assumir"), QStringLiteral("ASSUMIR"));
  EXPECT_NEAR(el("aviso_auto")->ret.top(), 60, 1e-6);
  apoio::salvarTela(*tela, QStringLiteral("jogo_avisos"), QStringLiteral("piloto_ia"));
  EXPECT_TRUE(camada().acionar(QStringLiteral("assumir")));
  const auto autos = fonte.doTipo("auto");
  ASSERT_EQ(autos.size(), 1u);
  // Taking over is sent as a request to switch the pilot off, hence false.
  EXPECT_EQ(autos[0]["on"], false);

  // No new snapshot arrives, so "auto" is still true in the state; it is the lost connection that
  // hides the pilot notice.
  fonte.conectado.definir(false);
  hud().atualizar();
  EXPECT_FALSE(el("aviso_auto"));  // the two never show together
  EXPECT_EQ(nome("aviso_conexao"), QStringLiteral("Conexão perdida. Reconectando… a IA cuida do seu herói."));
  apoio::salvarTela(*tela, QStringLiteral("jogo_avisos"), QStringLiteral("reconectando"));
  struct Caso {
    const char* codigo;
    QString texto;
  };
  // The connection stays down throughout; an error code replaces the reconnecting text with a
  // final one, and a later code replaces an earlier one.
  for (const Caso& c : {Caso{"partida_encerrada", QStringLiteral("Esta partida já terminou.")},
                        Caso{"session_replaced", QStringLiteral("A partida foi aberta em outra conexão.")},
                        Caso{"ingresso_invalido", QStringLiteral("Não foi possível entrar na partida.")}}) {
    msg({{"t", "erro"}, {"codigo", c.codigo}});
    EXPECT_EQ(nome("aviso_conexao"), c.texto) << c.codigo;
  }
  // The source is still disconnected here, so the end of the match alone removes the notice.
  msg({{"t", "fim"}, {"vencedor", 0}});
  EXPECT_FALSE(el("aviso_conexao"));

  // A local match never shows the connection notice.
  tela.reset();
  estado.reset();
  abrirCom(/*online*/ false);
  fonte.conectado.definir(false);
  hud().atualizar();
  EXPECT_FALSE(el("aviso_conexao"));
}

// ---- Recall, shop at base, announcements, training hint ----

TEST_F(Avisos, RetornoComDecimos) {
  abrirCom();
  // The remaining time is rounded to one decimal, not cut: 2460 ms is 2.46 s and shows 2.5, while
  // 120 ms shows 0.1. Whole seconds keep their ".0".
  for (const auto& [ms, texto] : std::vector<std::pair<int, QString>>{{120, QStringLiteral("Retornando… 0.1")},
                                                                      {3000, QStringLiteral("Retornando… 3.0")},
                                                                      {2460, QStringLiteral("Retornando… 2.5")}}) {
    eu({{"retorno_ms", ms}});
    EXPECT_EQ(nome("retorno"), texto) << ms;
  }
  EXPECT_NEAR(el("retorno")->ret.bottom(), tela->height() - 150, 1e-6);
  apoio::salvarTela(*tela, QStringLiteral("jogo_avisos"), QStringLiteral("retorno"));
  // Changing the language needs no new snapshot: the next rebuild words the same 2460 ms again, so
  // the number stays 2.5.
  estado->tp = TP("en");
  hud().atualizar();
  EXPECT_EQ(nome("retorno"), QStringLiteral("Recalling… 2.5"));
  eu({{"retorno_ms", 0}});
  EXPECT_FALSE(el("retorno"));
}

TEST_F(Avisos, LojaSoNaBaseSomeAoEntrarNaLoja) {
  abrirCom();
  eu({{"loja_aqui", false}});
  // Sets the notice's deadline directly, 2.5 s ahead on the state's own clock. No frame runs in
  // this test, so only the change of "loja_aqui" can take the notice away.
  A::avisoLojaAte(*tela) = estado->relogio + 2.5;
  hud().atualizar();
  EXPECT_EQ(nome("aviso_loja"), QStringLiteral("Compre na base: volte à praça da fonte"));
  EXPECT_NEAR(el("aviso_loja")->ret.bottom(), tela->height() - 110, 1e-6);
  eu({{"loja_aqui", true}});
  EXPECT_FALSE(el("aviso_loja"));
}

TEST_F(Avisos, AnuncioAnimadoOuParadoSobAPilha) {
  // Runs the same sequence with the tr setting on and off: on, the announcement grows and fades;
  // off, it stands at its final size and full opacity.
  for (const bool tr : {true, false}) {
    tela.reset();
    estado.reset();
    ConfigControles c;
    c.tr = tr;
    abrirCom(true, false, c);
    msg({{"t", "ev"}, {"l", Json::array({Json::array({"torre", 1})})}});  // an enemy tower fell: good news
    const ElementoHud* a = el("anuncio");
    ASSERT_TRUE(a) << tr;
    const double w = tela->width(), h = tela->height();
    EXPECT_EQ(a->nome, QStringLiteral("Torre inimiga derrubada"));
    EXPECT_NEAR(a->ret.center().x(), w / 2, 1e-6);
    // Animated, it starts at 0.7 of its final width: on a view 1000 wide that is 448 instead of
    // 640. Opacity is already 1 in both modes.
    EXPECT_NEAR(a->ret.width(), (tr ? 0.7 : 1.0) * 0.64 * w, 1e-6) << tr;
    EXPECT_EQ(a->opacidade, 1);
    if (!tr) {
      EXPECT_NEAR(a->ret.top(), 0.18 * h, 1e-6);
    }
    // At 3 s the growth is over in both modes, but the animated one has faded to under half while
    // the still one has not changed.
    passar(3.0);
    a = el("anuncio");
    ASSERT_TRUE(a) << tr;
    EXPECT_NEAR(a->ret.width(), 0.64 * w, 1e-6) << tr;
    if (tr) {
      EXPECT_LT(a->opacidade, 0.5);
    } else {
      EXPECT_EQ(a->opacidade, 1);
    }
    // Placed below the kill banners.
    msg({{"t", "ev"}, {"l", Json::array({Json::array({"abate", 5, 1, 0, false, 1, 1})})}});
    // The newer event replaces the tower announcement, which is still on screen at this point.
    msg({{"t", "ev"}, {"l", Json::array({Json::array({"nucleo", 1})})}});
    a = el("anuncio");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->nome, QStringLiteral("O Núcleo caiu"));
    if (!tr) {
      // The expected offset is computed from the same state the HUD draws, so the check holds
      // whatever height the kill banner takes.
      EXPECT_NEAR(a->ret.top(), 0.18 * h + FaixasAbate::alturaPilha(*estado), 1e-6);
    }
  }
}

TEST_F(Avisos, DicaDeTreinoNosPrimeiros6s) {
  abrirCom(/*online*/ false);
  EXPECT_EQ(nome("dica_treino"), QStringLiteral("Treino contra IA"));
  // Centred and 200 wide. Dividing by 2.0 keeps the half pixel of an odd width, which matters
  // because the rectangles are compared exactly.
  EXPECT_EQ(el("dica_treino")->ret, QRectF(tela->width() / 2.0 - 100, 38, 200, 18));
  // Built by hand because the fixture's own snapshots are fixed at 1000 ms, inside the 6 s; 6500
  // ms is past them.
  estado->receber(retrato(6500, Json::array({unidade(1, 2000, 2000, 0, 0)})));
  hud().atualizar();
  EXPECT_FALSE(el("dica_treino"));
  // Online matches have none.
  tela.reset();
  estado.reset();
  abrirCom(true);
  EXPECT_FALSE(el("dica_treino"));
}

// ---- Chat lines on screen ----

TEST_F(Avisos, TresFalasMaisNovasQueSomemEm9s) {
  abrirCom();
  chat("a", 5, {{"txt", "um"}, {"canal", "todos"}});
  // Makes the first line older than the next two, which arrive together with no frame between
  // them.
  passar(0.5);
  chat("b", 1, {{"txt", "dois"}});
  chat("c", 0, {{"txt", "três"}});
  ASSERT_EQ(falas().size(), 3u);
  EXPECT_EQ(falas()[0], QStringLiteral("[Todos] Kai: um"));
  EXPECT_EQ(falas()[1], QStringLiteral("Kai: dois"));
  const ElementoHud* f0 = el("fala_0");
  EXPECT_NEAR(f0->ret.left(), 10, 1e-6);
  EXPECT_NEAR(f0->ret.top(), 0.3 * tela->height(), 1e-6);
  EXPECT_LE(f0->ret.width(), 290);
  EXPECT_FALSE(f0->toque);
  // A fourth pushes the oldest off at once.
  chat("d", 5, {{"txt", "quatro"}});
  // "um" is only 0.5 s old, far from its 9 s, so it is the limit of three lines that removes it.
  ASSERT_EQ(falas().size(), 3u);
  EXPECT_EQ(falas()[0], QStringLiteral("Kai: dois"));
  EXPECT_EQ(falas()[2], QStringLiteral("Kai: quatro"));
  // Fading over the last 1.2 s: 8.4 s old is half visible, 9 s gone.
  passar(8.4);
  // The three remaining lines arrived at the same moment and are 8.4 s old: (9 - 8.4) / 1.2 = 0.5.
  EXPECT_NEAR(el("fala_0")->opacidade, 0.5, 1e-6);
  chat("e", 5, {{"txt", "cinco"}});
  ASSERT_TRUE(el("fala_2"));
  EXPECT_EQ(el("fala_2")->opacidade, 1);
  // The older lines reach 8.4 + 0.6 = 9 s and go, while "cinco" is only 0.6 s old and stays.
  passar(0.6);
  EXPECT_EQ(falas(), (std::vector<QString>{QStringLiteral("Kai: cinco")}));
  // The two ends of the fade: it begins at 9 - 1.2 = 7.8 s, where the line is still fully visible,
  // and reaches zero at 9 s.
  EXPECT_DOUBLE_EQ(FalasNaTela::opacidade(7.8), 1);
  EXPECT_DOUBLE_EQ(FalasNaTela::opacidade(9), 0);

  // Not for spectators.
  tela.reset();
  estado.reset();
  abrirCom(true, true);
  chat("a", 5, {{"txt", "um"}});
  EXPECT_TRUE(falas().empty());
}

TEST_F(Avisos, NotaDeTraducaoRegraSegura) {
  abrirCom();
  const TP en("en");
  estado->tp = en;
  chat("t", 5, {{"txt", "olá"}, {"canal", "todos"}});
  // The translation comes as a separate message and is matched to its line by "id".
  msg({{"t", "chat_tr"}, {"id", "t"}, {"idioma", "pt"}, {"traducoes", {{"en", "hello"}}}});
  const MensagemChat& m = estado->chat.back();
  LinhaFala l(m, *estado, en, true);
  EXPECT_EQ(l.etiqueta, QStringLiteral("[All] "));
  EXPECT_EQ(l.texto, QStringLiteral("hello"));
  EXPECT_EQ(l.nota, QStringLiteral("Translated from Portuguese · see original"));
  EXPECT_EQ(l.corNome, QColor::fromRgba(0xFFFF4FA3));
  apoio::salvarTela(*tela, QStringLiteral("jogo_falas"), QStringLiteral("traduzida"));

  // A tap flips to the text as written and back; the panel's full line shows the same choice.
  ASSERT_TRUE(el("fala_0") && el("fala_0")->toque);
  // With a note present the element can be tapped, and its nome is the note itself; the full line
  // is in dica, which falas() reads.
  EXPECT_EQ(nome("fala_0"), l.nota);
  EXPECT_TRUE(camada().acionar(QStringLiteral("fala_0")));
  // The choice is stored on the message, not on the HUD element, so it survives rebuilds and the
  // panel sees it too.
  EXPECT_TRUE(estado->chat.back().mostrarOriginal);
  EXPECT_EQ(falas()[0], QStringLiteral("[All] Kai: olá  see translation"));
  const LinhaFala painel(estado->chat.back(), *estado, en, false);
  EXPECT_EQ(painel.texto, QStringLiteral("olá"));
  EXPECT_EQ(painel.nota, QStringLiteral("see translation"));
  EXPECT_TRUE(camada().acionar(QStringLiteral("fala_0")));
  EXPECT_EQ(falas()[0], QStringLiteral("[All] Kai: hello  Translated from Portuguese · see original"));

  struct Caso {
    const char* nome;
    Json traducao;  // the "chat_tr" fields
    bool traduzir;
    QString texto;
    bool nota;
  };
  // Each row breaks one condition for translating: a translation into the display language, a
  // known source language, a source that differs from the display language, and the setting turned
  // on. In the third row both are "en", so the "en" text is ignored and "olá" stays.
  const Caso casos[] = {
      {"no translation into the display language", {{"idioma", "pt"}, {"traducoes", {{"ja", "こんにちは"}}}}, true,
       QStringLiteral("olá"), false},
      {"no source language", {{"traducoes", {{"en", "hello"}}}}, true, QStringLiteral("olá"), false},
      {"written in the display language", {{"idioma", "en"}, {"traducoes", {{"en", "hello"}}}}, true, QStringLiteral("olá"),
       false},
      {"translate chat off", {{"idioma", "pt"}, {"traducoes", {{"en", "hello"}}}}, false, QStringLiteral("olá"), false},
  };
  int n = 0;
  for (const Caso& c : casos) {
    // A new id for each row keeps its translation from attaching to an earlier line.
    const std::string id = "x" + std::to_string(n++);
    estado->traduzirChat = c.traduzir;
    chat(id.c_str(), 5, {{"txt", "olá"}});
    Json tr = c.traducao;
    tr["t"] = "chat_tr";
    tr["id"] = id;
    msg(tr);
    const LinhaFala x(estado->chat.back(), *estado, en, true);
    EXPECT_EQ(x.texto, c.texto) << c.nome;
    EXPECT_EQ(x.temNota(), c.nota) << c.nome;
    // The newest line has the highest index. The first row finds two lines on screen and checks
    // "fala_1"; later rows stay at three and check "fala_2".
    const std::string ultima = "fala_" + std::to_string(falas().size() - 1);
    ASSERT_TRUE(el(ultima.c_str())) << c.nome;
    EXPECT_FALSE(el(ultima.c_str())->toque) << c.nome;  // no note: a tap does nothing
  }
  // A quick phrase never carries a note, whatever arrived for it.
  estado->traduzirChat = true;
  chat("q", 5, {{"frase", "gg"}});
  // Language, translation and setting all allow a note here, so only the message being a quick
  // phrase can prevent it.
  msg({{"t", "chat_tr"}, {"id", "q"}, {"idioma", "pt"}, {"traducoes", {{"en", "x"}}}});
  EXPECT_FALSE(LinhaFala(estado->chat.back(), *estado, en, true).temNota());
}

TEST_F(Avisos, FalasPropriasFicamComSilenciarTodos) {
  abrirCom();
  chat("a", 0, {{"txt", "minha"}});
  chat("b", 1, {{"txt", "ally here"}});
  msg({{"t", "chat_tr"}, {"id", "b"}, {"idioma", "en"}, {"traducoes", {{"pt", "aliado aqui"}}}});
  chat("c", 5, {{"txt", "rival"}, {"canal", "todos"}});
  EXPECT_EQ(falas()[1], QStringLiteral("Kai: aliado aqui  Traduzido do inglês · ver original"));
  apoio::salvarTela(*tela, QStringLiteral("jogo_falas"), QStringLiteral("tres"));
  // Name colours tell the speaker's relation to the player: this one is for the player's own
  // lines, the next for an ally, and the opponent's is checked in the translation test.
  EXPECT_EQ(LinhaFala(estado->chat[0], *estado, estado->tp, true).corNome, QColor::fromRgba(0xFFFFC65C));
  EXPECT_EQ(LinhaFala(estado->chat[1], *estado, estado->tp, true).corNome, QColor::fromRgba(0xFF27E8D2));
  // The line was already on screen when its slot was muted, so muting has to filter at rebuild and
  // not just on arrival.
  estado->silenciados.insert(5);
  hud().atualizar();
  EXPECT_EQ(falas(), (std::vector<QString>{QStringLiteral("Ana: minha"),
                                           QStringLiteral("Kai: aliado aqui  Traduzido do inglês · ver original")}));
  // Muting everyone also drops the ally's line, but the player's own remains.
  estado->silenciarTodos = true;
  hud().atualizar();
  EXPECT_EQ(falas(), (std::vector<QString>{QStringLiteral("Ana: minha")}));
}
