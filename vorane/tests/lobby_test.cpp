// The lobby state: entry notices in order (and none once the lobby is gone), the guide on entry,
// live banners, device hand-off questions, the friends poll and its session check, and the
// link-account reminder's gate.
#include "lobby_ambiente.hpp"
#include "src/telas/colecao/guia/holofote_guia.hpp"

#include "src/config.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/telas/progresso/correio.hpp"
#include "tavrel/telas/chat.hpp"

namespace {

using namespace lobby_teste;

class LobbyEstado : public Ambiente {};
class LobbyFaixas : public Ambiente {
protected:
  LobbyFaixas() : Ambiente(10) {}  // 5 s of banner = 500 ms
};
class LobbyAmigos : public Ambiente {
protected:
  LobbyAmigos() : Ambiente(1000) {}  // the 20 s poll every 20 ms
  int leituras() const {
    int n = 0;
    for (const auto& p : amb.servidor.pedidos())
      if (p.caminho == QLatin1String("/amigos")) ++n;
    return n;
  }
};

const QStringList avisos = {
    "jogo_limpo::avisoJogoLimpoSePreciso", "jogo_limpo::justificativaSePendente", "jogo_limpo::nomeObrigatorioSePreciso",
    "jogo_limpo::conviteLigarContaSePreciso", "novidades_tela::mostrarAvisoNovidades",
};

// The guide's spotlight step on top of the lobby's navigator, if any.
HolofoteGuia* holofoteNoTopo(Navegador& nav) { return nav.topo() ? nav.topo()->findChild<HolofoteGuia*>() : nullptr; }

// The e-mail confirmation panel on top of the lobby's navigator, if any.
QWidget* painelConfirmarEmail(Navegador& nav) {
  return nav.topo() ? nav.topo()->findChild<QWidget*>(QStringLiteral("painel-confirmar-email")) : nullptr;
}

TEST_F(LobbyEstado, AvisosDeEntradaEmOrdemCadaUmDepoisDoAnterior) {
  for (const QString& a : avisos) avisos_falsos::pendentes().insert(a);
  jogo.tutorialVisto = false;
  jogo.confirmarEmail = true;
  abrir();
  ASSERT_TRUE(esperarAte([&] { return sincronizacoesLoadouts() == 1; }));
  for (int i = 0; i < avisos.size(); ++i) {
    // The guide's first step, then the real e-mail confirmation panel, come between the
    // account invitation and the news notice; closing the step ends the tour.
    if (avisos[i] == QLatin1String("novidades_tela::mostrarAvisoNovidades")) {
      ASSERT_TRUE(esperarAte([&] { return holofoteNoTopo(nav) != nullptr; }));
      EXPECT_EQ(holofoteNoTopo(nav)->indice, 0);
      EXPECT_EQ(avisos_falsos::chamadas(), avisos.mid(0, i));
      nav.fechar();
      ASSERT_TRUE(esperarAte([&] { return painelConfirmarEmail(nav) != nullptr; }));
      EXPECT_EQ(avisos_falsos::chamadas(), avisos.mid(0, i));
      nav.fechar();
    }
    ASSERT_TRUE(fecharProvisoria(avisos[i])) << avisos[i].toStdString();
    // Only the notices up to this one were asked for.
    EXPECT_EQ(avisos_falsos::chamadas(), avisos.mid(0, i + 1));
  }
  girar(20ms);
  EXPECT_EQ(avisos_falsos::chamadas(), avisos);
  // The invitation was shown: no reminder in this lobby.
  EXPECT_TRUE(estado().ligarContaMostrado);
  EXPECT_FALSE(estado().guiaRodando);
}

TEST_F(LobbyEstado, NenhumAvisoDepoisQueOLobbyFecha) {
  avisos_falsos::pendentes().insert(avisos[0]);
  abrir();
  ASSERT_TRUE(esperarAte([&] { return avisos_falsos::chamadas().size() == 1; }));
  delete lobby.data();
  nav.fechar();
  girar(30ms);
  EXPECT_EQ(avisos_falsos::chamadas(), QStringList{avisos[0]});
}

TEST_F(LobbyEstado, GuiaNaEntradaPeloTutorialOuPeloPassoGuardado) {
  struct Caso {
    bool tutorialVisto;
    bool passoGuardado;
    bool guia;
  };
  for (const Caso c : {Caso{false, false, true}, Caso{true, false, false}, Caso{true, true, true}}) {
    delete lobby.data();
    avisos_falsos::chamadas().clear();
    jogo.tutorialVisto = c.tutorialVisto;
    if (c.passoGuardado) jogo.preferencias().gravarInteiro(QStringLiteral("vq_guia_passo"), 2);
    else jogo.preferencias().remover(QStringLiteral("vq_guia_passo"));
    novidadeNova();
    abrir();
    bool guia = false;
    ASSERT_TRUE(esperarAte([&] {
      if (HolofoteGuia* h = holofoteNoTopo(nav)) {
        // A stored step resumes there; closing the step ends the tour.
        EXPECT_EQ(h->indice, c.passoGuardado ? 2 : 0);
        guia = true;
        nav.fechar();
      }
      return avisos_falsos::chamadas().contains("novidades_tela::mostrarAvisoNovidades");
    }));
    EXPECT_EQ(guia, c.guia) << c.tutorialVisto << c.passoGuardado;
    EXPECT_EQ(painelConfirmarEmail(nav), nullptr);
  }
}

TEST_F(LobbyEstado, AcoesDoGuiaAbremSuasTelas) {
  abrir();
  struct Caso {
    AlvoGuia alvo;
    const char* classe;
  };
  for (const Caso c : {Caso{AlvoGuia::herois, "TelaHerois"}, Caso{AlvoGuia::preparar, "TelaPreparo"}, Caso{AlvoGuia::missoes, "TelaMissoes"},
                       Caso{AlvoGuia::jogar, "TelaTutorial"}}) {
    auto acao = estado()._acaoGuia(c.alvo);
    ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 2; }));
    auto* pagina = qobject_cast<ContextoSonoro*>(nav.topo()->conteudo());
    ASSERT_NE(pagina, nullptr);
    EXPECT_STREQ(pagina->tela()->metaObject()->className(), c.classe);
    nav.fechar();
    executar(std::move(acao));
  }
  EXPECT_EQ(estado().chavesGuia.at(AlvoGuia::jogar), "guia_jogar");
  EXPECT_EQ(desktop().jogar()->objectName(), "guia_jogar");
}

TEST_F(LobbyEstado, PedidoDeReverOGuiaComecaDoZero) {
  abrir();
  girar(20ms);
  jogo.preferencias().gravarInteiro(QStringLiteral("vq_guia_passo"), 3);
  guia::pedirReverTutorial(lobby);
  ASSERT_TRUE(esperarAte([&] { return holofoteNoTopo(nav) != nullptr; }));
  EXPECT_EQ(holofoteNoTopo(nav)->indice, 0);
}

TEST_F(LobbyFaixas, DuasFaixasASegundaFicaCincoSegundosDesdeASuaChegada) {
  apoio::SemAnimacoes semMovimento;
  apoio::OuvidoSom som;
  abrir();
  emit jogo.faixas({{"titulo", "Presente"}, {"mailId", 7}});
  ASSERT_TRUE(estado().faixa.has_value());
  EXPECT_TRUE(estado().faixaAoVivo()->isVisible());
  EXPECT_EQ(estado().topoFaixaAtual(), LobbyState::topoFaixa);
  apoio::salvarTela(*lobby, "lobby", "faixa", "en");
  girar(300ms);
  emit jogo.faixas({{"titulo", "Retorno"}, {"link", "relatos"}});
  const qint64 chegada = relogio.agoraMs();
  girar(300ms);
  // 6 s after the first banner the second is still there.
  ASSERT_TRUE(estado().faixa.has_value());
  EXPECT_EQ(estado().faixaAoVivo()->titulo(), "Retorno");
  EXPECT_EQ(estado().faixaAoVivo()->nomeAcessivel(), "You received… Retorno");
  ASSERT_TRUE(esperarAte([&] { return !estado().faixa.has_value(); }));
  EXPECT_GE(relogio.agoraMs() - chegada, 4900);
  EXPECT_EQ(estado().topoFaixaAtual(), LobbyState::topoFaixaOculta);
  EXPECT_EQ(som.eventos().count("som:sfx_ouro.ogg"), 2);
}

TEST_F(LobbyFaixas, ToqueAbreRelatosOuOCorreio) {
  apoio::SemAnimacoes semMovimento;
  abrir();
  emit jogo.faixas({{"titulo", "Retorno"}, {"link", "relatos"}, {"mailId", 3}});
  apoio::tocar(estado().faixaAoVivo());
  ASSERT_TRUE(esperarAte([&] { return noTopo<TavrelChat>(nav); }));
  EXPECT_TRUE(noTopo<TavrelChat>(nav)->historico());
  nav.fechar();
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
  emit jogo.faixas({{"titulo", "Correio"}, {"mailId", 42}});
  apoio::tocar(estado().faixaAoVivo());
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaCorreio>(nav); }));
  EXPECT_EQ(noTopo<TelaCorreio>(nav)->mailId, 42);
  // A title that is no text shows empty; a mail id that is no whole number opens no mail.
  nav.fechar();
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 1; }));
  emit jogo.faixas({{"titulo", Json::array()}, {"mailId", 1.5}});
  EXPECT_EQ(estado().faixaAoVivo()->titulo(), "");
  apoio::tocar(estado().faixaAoVivo());
  ASSERT_TRUE(esperarAte([&] { return noTopo<TelaCorreio>(nav); }));
  EXPECT_EQ(noTopo<TelaCorreio>(nav)->mailId, std::nullopt);
}

TEST_F(LobbyEstado, UmaPerguntaPorTrocaEAsRespostasLiberarEManter) {
  abrir();
  girar(20ms);
  auto respostas = [&] {
    QStringList r;
    for (const auto& p : amb.servidor.pedidos())
      if (p.caminho == QLatin1String("/session/answer"))
        r << textoServidor(p.json(), "handoffId") + ":" + textoServidor(p.json(), "decision");
    return r;
  };
  jogo.handoff = Json{{"id", 11}, {"label", "PC do trabalho"}};
  emit jogo.mudou();
  emit jogo.mudou();
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 2; }));
  girar(20ms);
  EXPECT_EQ(nav.rotas().size(), 2u);
  const auto texto = nav.topo()->findChildren<TextoVorane*>();
  bool achou = false;
  for (auto* t : texto) achou |= t->texto().contains("(PC do trabalho)");
  EXPECT_TRUE(achou);
  ASSERT_TRUE(esperarAte([&] { return !nav.emTransicao(); }));  // the picture shows the dialog fully in
  apoio::salvarTela(nav, "lobby", "troca", "en");
  for (auto* b : nav.topo()->findChildren<BotaoVorane*>())
    if (b->params().rotulo == "Release") b->tocar();
  ASSERT_TRUE(esperarAte([&] { return respostas().size() == 1; }));
  EXPECT_EQ(respostas(), QStringList{"11:release"});
  girar(30ms);
  // The same id again asks nothing; a new one asks again, and dismissing keeps the session.
  jogo.handoff = Json{{"id", "11"}, {"device", "x"}};
  emit jogo.mudou();
  girar(20ms);
  EXPECT_EQ(nav.rotas().size(), 1u);
  jogo.handoff = Json{{"id", "12"}, {"device", "Tablet"}};
  emit jogo.mudou();
  ASSERT_TRUE(esperarAte([&] { return nav.rotas().size() == 2; }));
  nav.talvezFechar();
  ASSERT_TRUE(esperarAte([&] { return respostas().size() == 2; }));
  EXPECT_EQ(respostas()[1], "12:keep");
  girar(50ms);  // the answer arrives before the app state goes
}

TEST_F(LobbyAmigos, PollSoNoPrimeiroPlanoESemTelaPorCima) {
  abrir();
  ASSERT_TRUE(esperarAte([&] { return leituras() >= 2; }));
  CicloDeVida::instancia().definir(EstadoCiclo::oculto);
  girar(30ms);
  const int emFundo = leituras();
  girar(120ms);
  EXPECT_EQ(leituras(), emFundo);
  CicloDeVida::instancia().definir(EstadoCiclo::retomado);
  ASSERT_TRUE(esperarAte([&] { return leituras() > emFundo; }));
  // Under the settings page: silent; on the first tick back: a request.
  [[maybe_unused]] auto config = Nav::configuracoes(lobby, jogo);
  girar(30ms);
  const int coberto = leituras();
  girar(120ms);
  EXPECT_EQ(leituras(), coberto);
  nav.fechar();
  ASSERT_TRUE(esperarAte([&] { return leituras() > coberto; }));
}

TEST_F(LobbyAmigos, ListaDeOutraSessaoNuncaAparece) {
  amb.servidor.responderUmaVez("GET", "/amigos",
                               Resposta::json(200, {{"amigos", {{{"id", "a1"}, {"nome", "Bia"}}, 7, {{"id", "a2"}}}}}).segura("amigos"));
  amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"amigos", Json::array()}}).segura("depois"));
  abrir();
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "amigos"));
  // The player signs out and back in (another token) while the list is on its way.
  jogo.api.definirToken(QStringLiteral("tk2"));
  amb.servidor.liberar("amigos");
  girar(50ms);
  EXPECT_TRUE(estado()._amigosVisiveis().empty());
  // Read under the current session: only the map entries, in order.
  amb.servidor.liberar("depois");
  amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"amigos", {{{"id", "a1"}, {"nome", "Bia"}}, 7, {{"id", "a2"}}}}}));
  ASSERT_TRUE(esperarAte([&] { return estado()._amigosVisiveis().size() == 2; }));
  EXPECT_EQ(estado()._amigosVisiveis()[1]["id"], "a2");
  jogo.api.definirToken(QStringLiteral("tk3"));
  EXPECT_TRUE(estado()._amigosVisiveis().empty());
}

TEST_F(LobbyAmigos, ConvidadoNaoLeEListaQueNaoELista) {
  amb.servidor.responder("GET", "/amigos", Resposta::json(200, {{"amigos", "nada"}}));
  abrir(estadoJogador("j1", true));
  girar(60ms);
  EXPECT_EQ(leituras(), 0);
  delete lobby.data();
  abrir(estadoJogador("j2", false));
  ASSERT_TRUE(esperarAte([&] { return leituras() >= 1; }));
  girar(20ms);
  EXPECT_TRUE(estado().amigos.empty());
}

TEST_F(LobbyEstado, PortaoDoLembreteDeVincular) {
  const QString chave = QStringLiteral("vorane_conta_lembrete_v1");
  const qint64 agora = relogio.agoraMs();
  auto guardado = [&](int marco, qint64 haMs) {
    const QString em = QDateTime::fromMSecsSinceEpoch(agora - haMs).toLocalTime().toString(Qt::ISODateWithMs);
    return QString::fromStdString(Json{{"marco", marco}, {"em", em.toStdString()}}.dump());
  };
  struct Caso {
    const char* nome;
    bool convidado = true;
    int nivel = 5;
    std::optional<QString> guardado;
    std::function<void(LobbyState&)> preparar;
    bool mostra = true;
  };
  const std::vector<Caso> casos = {
      {"convidado no nivel 5"},
      {"conta vinculada", false, 5, {}, {}, false},
      {"nenhum marco", true, 4, {}, {}, false},
      {"marco ja guardado", true, 12, guardado(5, 3600'000), {}, false},
      {"lembrado ha 1 h", true, 15, guardado(5, 3600'000), {}, false},
      {"lembrado ha 21 h", true, 15, guardado(5, 21 * 3600'000LL)},
      {"na fila", true, 5, {}, [](LobbyState& e) { e.jogo.fila().estado = EstadoFila::procurando; }, false},
      {"abrindo partida", true, 5, {}, [](LobbyState& e) { e.abrindoPartida = true; }, false},
      {"guia rodando", true, 5, {}, [](LobbyState& e) { e.guiaRodando = true; }, false},
      {"convite mostrado", true, 5, {}, [](LobbyState& e) { e.ligarContaMostrado = true; }, false},
      {"tela por cima", true, 5, {}, [this](LobbyState&) { [[maybe_unused]] auto t = Nav::configuracoes(lobby, jogo); }, false},
  };
  for (const Caso& c : casos) {
    delete lobby.data();
    while (nav.rotas().size() > 0 && nav.podeFechar()) nav.fechar();
    fila().estado = EstadoFila::parada;
    jogo.preferencias().gravar(chave, guardado(200, 0));  // the entry's own reminder stays silent
    novidadeNova();
    abrir(estadoJogador("j1", c.convidado, c.nivel));
    ASSERT_TRUE(esperarAte([&] { return avisos_falsos::chamadas().contains("novidades_tela::mostrarAvisoNovidades"); }));
    girar(10ms);
    avisos_falsos::chamadas().clear();
    lembretes.mostrados = 0;
    if (c.guardado) jogo.preferencias().gravar(chave, *c.guardado);
    else jogo.preferencias().remover(chave);
    if (c.preparar) c.preparar(estado());
    girar(10ms);
    executar(estado()._lembrarVinculo());
    const bool mostrou = lembretes.mostrados > 0;
    EXPECT_EQ(mostrou, c.mostra) << c.nome;
    if (mostrou) {
      const Json j = Json::parse(jogo.preferencias().texto(chave)->toStdString());
      EXPECT_EQ(j["marco"], estado().lembrete.marcoDe(c.nivel).value_or(0)) << c.nome;
    }
    EXPECT_FALSE(estado().lembrando) << c.nome;
  }
  fila().estado = EstadoFila::parada;
}

TEST_F(LobbyEstado, LembreteComProvedorVinculaEUmaVezPorExecucao) {
  abrir(estadoJogador("j1", true, 30));
  ASSERT_TRUE(esperarAte([&] { return lembretes.mostrados > 0; }));
  ASSERT_TRUE(esperarAte([&] { return !estado().lembrando; }));
  avisos_falsos::chamadas().clear();
  lembretes.mostrados = 0;
  jogo.preferencias().remover(QStringLiteral("vorane_conta_lembrete_v1"));
  lembretes.escolha = QStringLiteral("google");
  executar(estado()._lembrarVinculo());
  // Once per run: the gate already showed it.
  EXPECT_EQ(lembretes.mostrados, 0);
  EXPECT_TRUE(avisos_falsos::chamadas().isEmpty());
  delete lobby.data();
  jogo.preferencias().remover(QStringLiteral("vorane_conta_lembrete_v1"));
  // The chosen provider starts a link through the social login broker.
  apoio::ServidorFalso broker{QStringLiteral("/v1/zorq/social")};
  broker.responder("POST", "/iniciar", apoio::Resposta::json(503, {{"codigo", "fora"}}));
  Config::sobrescrever(Config::Chave::loginSocial, broker.origem());
  abrir(estadoJogador("j1", true, 30));
  ASSERT_TRUE(esperarAte([&] { return !broker.pedidosPara("POST", QStringLiteral("/iniciar")).empty(); }));
  EXPECT_EQ(broker.pedidosPara("POST", QStringLiteral("/iniciar"))[0].json()["purpose"], "link");
  ASSERT_TRUE(esperarAte([&] { return !estado().lembrando; }));
  Config::sobrescrever(Config::Chave::loginSocial, std::nullopt);
}

}  // namespace

namespace {

TEST(TextoServidor, TextosInteirosBooleanosEONadaMais) {
  struct Caso {
    Json valor;
    const char* texto;
  };
  for (const Caso& c : {Caso{"abc", "abc"}, Caso{42, "42"}, Caso{-7, "-7"}, Caso{6.0, "6"}, Caso{1.5, ""}, Caso{true, "true"},
                        Caso{false, "false"}, Caso{nullptr, ""}, Caso{Json::array({1}), ""}, Caso{Json::object(), ""},
                        Caso{1e300, ""}})
    EXPECT_EQ(textoServidor(c.valor), QString::fromUtf8(c.texto)) << c.valor.dump();
  EXPECT_EQ(textoServidor(Json{{"id", 11}}, "id"), "11");
  EXPECT_EQ(textoServidor(Json{{"id", 11}}, "outro"), "");
  EXPECT_EQ(textoServidor(Json::array(), "id"), "");
}

}  // namespace
