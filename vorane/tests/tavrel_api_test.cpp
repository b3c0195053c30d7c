// The assistant's HTTP client against two fake services on loopback: the intake service and
// the game API; and the records it reads.
#include "tavrel/api.hpp"

#include "apoio/servidor_falso.hpp"
#include "apoio/tarefas.hpp"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using apoio::executar;
using apoio::Resposta;

// Overload for a single client call: it runs the task to its end and drops the result, keeping
// only the code. The task is moved in because it has one owner.
template <typename T>
QString codigoDeTavrelApi(QCoro::Task<T> tarefa) {
  try {
    executar(std::move(tarefa));
  } catch (const TavrelFalha& e) {
    return e.codigo;
  } catch (const ErroFormatoTavrel& e) {
    return e.codigo;
  }
  return {};
}

// Overload for plain functions, and for tests that also need the result, which the lambda stores
// in a captured variable.
QString codigoDeTavrelApi(const std::function<void()>& f) {
  try {
    f();
  } catch (const TavrelFalha& e) {
    return e.codigo;
  } catch (const ErroFormatoTavrel& e) {
    return e.codigo;
  }
  return {};
}

// Keeps the order in which the object yields its keys. The expected lists are in sending order,
// not alphabetical, so comparing with them checks the order of the body as well as its names.
std::vector<std::string> chavesDe(const Json& j) {
  std::vector<std::string> r;
  for (auto it = j.begin(); it != j.end(); ++it) r.push_back(it.key());
  return r;
}

class TavrelApiTeste : public ::testing::Test {
protected:
  // The session reads `valido` through the lambda, so a test can end the session later just by
  // changing the flag. `valido` and `mudanca` are declared before `sessao` and therefore exist
  // when it is built; moving them below it would break that.
  TavrelApiTeste() : intake(QString()), jogo(QStringLiteral("/vorane/api/v1")), sessao([this] { return valido; }) {
    sessao.seguir(&mudanca, &NotificadorBase::mudou);
  }

  // Signed-in client: the account points at the fake game, while the intake address stays that of
  // the other server. The account check reads `contaIgual` when called, so flipping it affects
  // clients already built. The headers are there so that tests can see which service receives
  // them.
  TavrelApi logado() {
    TavrelConta conta{jogo.base(), QStringLiteral("tk-segredo"), [this] { return contaIgual; },
                      {{QStringLiteral("x-device-id"), QStringLiteral("dev-1")},
                       {QStringLiteral("x-session-protocol"), QStringLiteral("1")},
                       {QStringLiteral("x-lingua"), QStringLiteral("pt")},
                       {QStringLiteral("x-app-versao"), QStringLiteral("1.2.3")},
                       {QStringLiteral("x-canal"), QStringLiteral("desktop")},
                       {QStringLiteral("x-device-platform"), QStringLiteral("windows")}}};
    return TavrelApi{QStringLiteral("vorane"), conta, &sessao, std::nullopt, intake.origem()};
  }
  // Client without an account: what identifies it is a capability of 43 characters, which the
  // tests look for in the request bodies.
  TavrelApi anonimo() {
    return TavrelApi{QStringLiteral("vorane"), std::nullopt, &sessao, QString(43, u'A'), intake.origem()};
  }
  void trocarSessao() {
    // The flag changes before the signal, because whoever reacts to the signal asks the lambda for
    // the current value.
    valido = false;
    emit mudanca.mudou();
  }

  apoio::ServidorFalso intake;
  apoio::ServidorFalso jogo;
  bool valido = true;
  // Separate from `valido`, so a changed account can be tested while the session itself still
  // holds.
  bool contaIgual = true;
  NotificadorBase mudanca;
  TavrelSessao sessao;
  const TavrelAmbiente ambiente{QStringLiteral("1.2.3"), QStringLiteral("windows"), QStringLiteral("windows"), QStringLiteral("pt")};
  // Two user turns around one from the assistant, enough to show which turns end up in the
  // description of a report.
  const std::vector<Json> conversa{{{"role", "user"}, {"content", "caiu"}}, {{"role", "assistant"}, {"content", "quando?"}},
                                   {{"role", "user"}, {"content", "agora"}}};
};

TEST_F(TavrelApiTeste, ConversaSemTokenNemCabecalhosDoAparelho) {
  intake.responder("POST", "/relato-intake",
                   Resposta::json(200, {{"reply", "Certo"}, {"ready", true}, {"ticket", {{"titulo", "Queda"}, {"extra", {1, 2}}}}}));
  const TavrelAnexo foto(QByteArray("png"), QStringLiteral("image/png"), QStringLiteral("foto.png"));
  // Uses the signed-in client on purpose: only a client that has a token and device headers can
  // show that they are held back from the intake service.
  const auto [resposta, ticket] = executar(logado().conversar(conversa, {foto}, QStringLiteral("pt")));
  EXPECT_EQ(resposta, "Certo");
  ASSERT_TRUE(ticket);
  EXPECT_EQ(*ticket, Json({{"titulo", "Queda"}, {"extra", {1, 2}}}));
  ASSERT_EQ(intake.pedidos().size(), 1u);
  const apoio::Pedido& p = intake.pedidos()[0];
  EXPECT_FALSE(p.cabecalho("authorization"));
  EXPECT_FALSE(p.cabecalho("x-device-id"));
  EXPECT_EQ(p.cabecalho("content-type"), "application/json");
  // This exact list also rules out extra fields, such as anything about the account.
  EXPECT_EQ(chavesDe(p.json()), (std::vector<std::string>{"produto", "messages", "idioma", "anexos"}));
  // The three bytes "png" become "cG5n"; the picture travels inside the JSON body.
  EXPECT_EQ(p.json()["anexos"][0]["dados"], "data:image/png;base64,cG5n");
  EXPECT_TRUE(jogo.pedidos().empty());

  // Tickets only with "ready" exactly true and an object; a blank reply is a failure.
  struct Caso {
    Json resposta;
    // A missing or malformed ticket is no failure: the turn succeeds and simply brings none.
    bool comTicket;
    const char* codigo;
  };
  // The first three rows have a usable reply but no ticket: it is absent, "ready" is a string, or
  // the ticket is not an object. The others fail with "rede": a reply of blanks, no reply, "ok"
  // false despite a reply, or an array in place of the object.
  const Caso casos[] = {
      {{{"reply", "x"}, {"ready", true}}, false, ""},
      {{{"reply", "x"}, {"ready", "true"}, {"ticket", {{"a", 1}}}}, false, ""},
      {{{"reply", "x"}, {"ready", true}, {"ticket", "t"}}, false, ""},
      {{{"reply", "  \n"}}, false, "rede"},
      {{{"ready", true}}, false, "rede"},
      {{{"ok", false}, {"reply", "x"}}, false, "rede"},
      {Json::array({1}), false, "rede"},
  };
  for (const Caso& c : casos) {
    // Overrides the standing answer for one request, so each row gets its own body.
    intake.responderUmaVez("POST", "/relato-intake", Resposta::json(200, c.resposta));
    std::optional<Json> t;
    // Goes through a lambda to keep the ticket; when the call throws, `t` stays unset, as those
    // rows expect.
    const QString codigo = codigoDeTavrelApi([&] { t = executar(anonimo().conversar(conversa, {}, QStringLiteral("en"))).second; });
    EXPECT_EQ(codigo, c.codigo) << c.resposta.dump();
    EXPECT_EQ(t.has_value(), c.comTicket) << c.resposta.dump();
  }
  // The body alone would be acceptable, so it is the status that fails the call.
  intake.responderUmaVez("POST", "/relato-intake", Resposta::json(503, {{"reply", "x"}}));
  EXPECT_EQ(codigoDeTavrelApi(anonimo().conversar(conversa, {}, QStringLiteral("en"))), "rede");
  intake.responderUmaVez("POST", "/relato-intake", Resposta::texto(200, "<html>"));
  // A body that is not JSON has its own code, apart from "rede" for JSON of the wrong shape.
  EXPECT_EQ(codigoDeTavrelApi(anonimo().conversar(conversa, {}, QStringLiteral("en"))), "resposta_invalida");
  // A redirect is not followed.
  intake.responderUmaVez("POST", "/relato-intake", Resposta::vazia(302).com("location", "http://127.0.0.1:1/x"));
  EXPECT_EQ(codigoDeTavrelApi(anonimo().conversar(conversa, {}, QStringLiteral("en"))), "rede");
}

TEST_F(TavrelApiTeste, RegistroLogadoVaiAoJogoComTokenEChave) {
  jogo.responder("POST", "/zorq/relato", Resposta::json(200, {{"ok", true}, {"id", "r-1"}, {"resumo", "ok"}}));
  const QString chave = TavrelApi::novaChave();
  // 48 lower-case hex digits, which is 24 bytes. Two calls in a row must differ, or separate
  // reports would share one idempotency key.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{48}$")).match(chave).hasMatch());
  EXPECT_NE(chave, TavrelApi::novaChave());
  const TavrelRecibo r = executar(logado().criar(ambiente, {}, chave, conversa, Json{{"titulo", "Queda"}}));
  EXPECT_EQ(r.id, "r-1");
  EXPECT_EQ(r.resumo, "ok");
  ASSERT_EQ(jogo.pedidos().size(), 1u);
  const apoio::Pedido& p = jogo.pedidos()[0];
  EXPECT_EQ(p.caminhoCompleto, "/vorane/api/v1/zorq/relato");
  EXPECT_EQ(p.cabecalho("authorization"), "Bearer tk-segredo");
  // The key goes in the header and again in the body, and both must carry the value the caller
  // passed in.
  EXPECT_EQ(p.cabecalho("idempotency-key"), chave.toUtf8());
  EXPECT_EQ(p.cabecalho("x-device-id"), "dev-1");
  EXPECT_EQ(p.cabecalho("x-canal"), "desktop");
  const Json corpo = p.json();
  // Ends with "anexos" even though none were given, and has no "capacidade": here the token
  // identifies the sender.
  EXPECT_EQ(chavesDe(corpo), (std::vector<std::string>{"produto", "ticket", "descricao", "solicitante", "versao", "plataforma", "aparelho",
                                                        "idioma", "chave_idempotencia", "anexos"}));
  // Only the user's turns, "caiu" and "agora", are joined with a line break; the assistant's
  // question is left out.
  EXPECT_EQ(corpo["descricao"], "caiu\nagora");
  EXPECT_EQ(corpo["solicitante"], "usuário do aplicativo");
  EXPECT_EQ(corpo["chave_idempotencia"], chave.toStdString());
  EXPECT_EQ(corpo["ticket"], Json({{"titulo", "Queda"}}));
  EXPECT_TRUE(intake.pedidos().empty());
}

TEST_F(TavrelApiTeste, RegistroAnonimoLevaCapacidadeEARepeticaoAMesmaChave) {
  // The first answer is cut off half-way (the report may have been filed): the retry sends the same key.
  intake.responderUmaVez("POST", "/relato-criar", Resposta::json(200, {{"ok", true}, {"task", "t_9"}, {"resumo", std::string(200, 'r')}}).cortada());
  // The standing answer serves the second attempt, once the cut one has been used up.
  intake.responder("POST", "/relato-criar", Resposta::json(200, {{"ok", true}, {"task", "t_9"}}));
  const QString chave = TavrelApi::novaChave();
  // A cut answer is reported as "rede" although the status was 200, so the caller cannot tell
  // whether the report was filed. That is why it has to keep the key for the next attempt.
  EXPECT_EQ(codigoDeTavrelApi(anonimo().criar(ambiente, {}, chave, conversa, Json::object())), "rede");
  const TavrelRecibo r = executar(anonimo().criar(ambiente, {}, chave, conversa, Json::object()));
  // The answer has no "id"; the receipt takes it from "task". A missing summary is read as empty
  // and is no error.
  EXPECT_EQ(r.id, "t_9");
  EXPECT_EQ(r.resumo, "");
  // One request for each call to criar: the client does not repeat a cut request by itself, the
  // caller does.
  ASSERT_EQ(intake.pedidos().size(), 2u);
  for (const apoio::Pedido& p : intake.pedidos()) {
    EXPECT_EQ(p.caminhoCompleto, "/relato-criar");
    EXPECT_EQ(p.cabecalho("idempotency-key"), chave.toUtf8());
    EXPECT_FALSE(p.cabecalho("authorization"));
    EXPECT_FALSE(p.cabecalho("x-device-id"));
    EXPECT_EQ(p.json()["capacidade"], std::string(43, 'A'));
    EXPECT_EQ(p.json()["chave_idempotencia"], chave.toStdString());
  }
  // Index 9 is the tenth key, the place "anexos" has in a signed-in report, so the capability
  // comes right after the idempotency key.
  EXPECT_EQ(chavesDe(intake.pedidos()[1].json()).at(9), "capacidade");
  EXPECT_TRUE(jogo.pedidos().empty());
}

TEST_F(TavrelApiTeste, LimitesDeAnexosAntesDeQualquerPedido) {
  const TavrelAnexo um(QByteArray(1, 'x'), QStringLiteral("image/png"), QStringLiteral("a.png"));
  // Five attachments of one byte each: the count alone is over the bound of four.
  EXPECT_EQ(codigoDeTavrelApi(anonimo().criar(ambiente, std::vector<TavrelAnexo>(5, um), TavrelApi::novaChave(), conversa, Json::object())),
            "anexo_invalido");
  const TavrelAnexo oito(QByteArray(TavrelAnexo::limite, 'x'), QStringLiteral("image/png"), QStringLiteral("a.png"));
  // 8 MiB plus 4 MiB and one byte is one byte over the 12 MiB total, while each attachment is
  // valid on its own.
  const TavrelAnexo quatro(QByteArray(4 * 1024 * 1024 + 1, 'x'), QStringLiteral("image/png"), QStringLiteral("b.png"));
  EXPECT_EQ(codigoDeTavrelApi(logado().criar(ambiente, {oito, quatro}, TavrelApi::novaChave(), conversa, Json::object())), "anexo_invalido");
  // Neither server saw a request, so the bounds are checked before anything is sent, for both
  // kinds of client.
  EXPECT_TRUE(intake.pedidos().empty());
  EXPECT_TRUE(jogo.pedidos().empty());
}

TEST_F(TavrelApiTeste, EnderecoDoJogoTemUmSoV1Zorq) {
  struct Caso {
    const char* base;
    const char* esperado;
  };
  // A base may end in "/v1", in "/v1/" or before the version, and the path must come out with one
  // "/v1" either way. The port is kept, the query and the fragment are dropped.
  const Caso casos[] = {
      {"https://j.example/vorane/api/v1", "https://j.example/vorane/api/v1/zorq/relato"},
      {"https://j.example/vorane/api/v1/", "https://j.example/vorane/api/v1/zorq/relato"},
      {"https://j.example/vorane/api", "https://j.example/vorane/api/v1/zorq/relato"},
      {"https://j.example:8443/vorane/api/v1?x=1#f", "https://j.example:8443/vorane/api/v1/zorq/relato"},
  };
  for (const Caso& c : casos) {
    // Each row takes a new client because the base is overwritten. The address is only built, not
    // requested, so the host does not have to exist.
    TavrelApi api = logado();
    api.conta->base = QString::fromLatin1(c.base);
    EXPECT_EQ(api._conta(QStringLiteral("relato")).toString(), c.esperado) << c.base;
  }
  // Only https, or http on loopback, for the intake service.
  TavrelApi api = anonimo();
  // Plain http to a host other than loopback. The other tests reach the fake servers on loopback,
  // which covers the allowed side.
  api.baseIntake = QStringLiteral("http://intake.example");
  EXPECT_EQ(codigoDeTavrelApi(api.conversar(conversa, {}, QStringLiteral("pt"))), "rede");
}

TEST_F(TavrelApiTeste, RecibosERelatosTabela) {
  struct Recibo {
    Json j;
    const char* id;  // null: refused
  };
  // The identifier may come as "id", "task" or "task_id". It must be a non-empty string of at most
  // 100 characters: 100 pass, 101 fail, and so does a dot. "ok" must be the boolean true, so a
  // missing "ok" or the string "true" refuses the receipt even with a good identifier.
  const Recibo recibos[] = {
      {{{"ok", true}, {"id", "abc"}}, "abc"},
      {{{"ok", true}, {"task", "t-1"}}, "t-1"},
      {{{"ok", true}, {"task_id", "tid_2"}}, "tid_2"},
      {{{"ok", true}, {"id", std::string(100, 'a')}}, "aaaa"},
      {{{"ok", true}, {"id", std::string(101, 'a')}}, nullptr},
      {{{"ok", true}, {"id", "a.b"}}, nullptr},
      {{{"id", "abc"}}, nullptr},
      {{{"ok", "true"}, {"id", "abc"}}, nullptr},
      {{{"ok", true}, {"id", 12}}, nullptr},
      {{{"ok", true}, {"id", ""}}, nullptr},
  };
  for (const Recibo& c : recibos) {
    TavrelRecibo r;
    const QString codigo = codigoDeTavrelApi([&] { r = TavrelRecibo::fromJson(c.j); });
    if (!c.id) {
      EXPECT_EQ(codigo, "recibo_invalido") << c.j.dump();
    } else {
      EXPECT_EQ(codigo, "") << c.j.dump();
      // Compares only the beginning, so the row with 100 characters can state its expectation as
      // "aaaa".
      EXPECT_TRUE(r.id.startsWith(QString::fromLatin1(c.id))) << c.j.dump();
    }
  }
  struct Relato {
    Json j;
    // An empty string means accepted without a version, which is not the same as null.
    const char* versao;  // null: refused
  };
  // The version is kept only for a published report and only as a string: the number 14 gives "",
  // and so does "1.4" on a "concluido" one. A missing or unknown state refuses the whole record,
  // and identifiers follow the same limits as in receipts.
  const Relato relatos[] = {
      {{{"id", "r1"}, {"estado", "publicado"}, {"versao", "1.4"}}, "1.4"},
      {{{"id", "r1"}, {"estado", "publicado"}, {"versao", 14}}, ""},
      {{{"id", "r1"}, {"estado", "concluido"}, {"versao", "1.4"}}, ""},
      {{{"id", "r1"}, {"estado", "recebido"}, {"titulo", "T"}, {"retorno", "R"}}, ""},
      {{{"id", "r1"}, {"estado", "aberto"}}, nullptr},
      {{{"id", "r1"}}, nullptr},
      {{{"id", "r.1"}, {"estado", "recebido"}}, nullptr},
      {{{"id", std::string(101, 'r')}, {"estado", "recebido"}}, nullptr},
  };
  for (const Relato& c : relatos) {
    TavrelRelato r;
    const QString codigo = codigoDeTavrelApi([&] { r = TavrelRelato::fromJson(c.j); });
    if (!c.versao) {
      EXPECT_EQ(codigo, "relato_invalido") << c.j.dump();
    } else {
      EXPECT_EQ(codigo, "") << c.j.dump();
      EXPECT_EQ(r.versao, c.versao) << c.j.dump();
    }
  }
}

TEST_F(TavrelApiTeste, MeusRelatosAnonimosELogados) {
  // Neither an account nor a capability: there is nothing to ask with, and the caller gets
  // "entrar".
  EXPECT_EQ(codigoDeTavrelApi(TavrelApi{QStringLiteral("vorane"), std::nullopt, &sessao, std::nullopt, intake.origem()}.meusRelatos()), "entrar");

  // The protocol probe must answer 2 before the list is asked.
  for (const Json& sonda : {Json{{"protocolo", 1}}, Json{{"ok", false}, {"protocolo", 2}}, Json{{"protocolo", "2"}}}) {
    // Clears the log so that the count below covers this row alone.
    intake.limparRegistro();
    intake.responderUmaVez("GET", "/relato-criar", Resposta::json(200, sonda));
    EXPECT_EQ(codigoDeTavrelApi(anonimo().meusRelatos()), "rede") << sonda.dump();
    // One request means the probe was sent and the list was not. The number must be 2 as a number,
    // and "ok" false spoils even a right one.
    EXPECT_EQ(intake.pedidos().size(), 1u) << sonda.dump();
  }
  intake.limparRegistro();
  // From here on the probe passes each time, so the remaining anonymous cases depend on the answer
  // to the POST alone.
  intake.responder("GET", "/relato-criar", Resposta::json(200, {{"protocolo", 2}}));
  intake.responderUmaVez("POST", "/relato-criar",
                         Resposta::json(200, {{"relatos", {{{"id", "a"}, {"estado", "recebido"}}, {{"id", "b"}, {"estado", "rejeitado"}}}}}));
  const std::vector<TavrelRelato> lista = executar(anonimo().meusRelatos());
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[1].id, "b");
  ASSERT_EQ(intake.pedidos().size(), 2u);
  // The capability is sent in the body of a POST, which keeps it out of the address.
  EXPECT_EQ(intake.pedidos()[1].json(), Json({{"acao", "listar"}, {"produto", "vorane"}, {"capacidade", std::string(43, 'A')}}));
  EXPECT_FALSE(intake.pedidos()[1].cabecalho("authorization"));

  // One bad entry fails the whole list.
  intake.responderUmaVez("POST", "/relato-criar",
                         Resposta::json(200, {{"relatos", {{{"id", "a"}, {"estado", "recebido"}}, {{"id", "b"}, {"estado", "novo"}}}}}));
  // "novo" is not a known state. The good first entry is not returned either, so the caller gets
  // no partial list.
  EXPECT_EQ(codigoDeTavrelApi(anonimo().meusRelatos()), "relato_invalido");
  // Here "relatos" is an object and not an array, so the answer as a whole is refused with "rede"
  // before its entries matter.
  intake.responderUmaVez("POST", "/relato-criar", Resposta::json(200, {{"relatos", {{"id", "a"}}}}));
  EXPECT_EQ(codigoDeTavrelApi(anonimo().meusRelatos()), "rede");

  jogo.responder("GET", "/zorq/meus-relatos", Resposta::json(200, {{"relatos", Json::array()}}));
  // An empty list is a valid answer, not a failure.
  EXPECT_TRUE(executar(logado().meusRelatos()).empty());
  // A single request: the signed-in path asks the game directly, with no protocol probe first.
  ASSERT_EQ(jogo.pedidos().size(), 1u);
  EXPECT_EQ(jogo.pedidos()[0].caminhoCompleto, "/vorane/api/v1/zorq/meus-relatos");
  EXPECT_EQ(jogo.pedidos()[0].consulta.queryItemValue(QStringLiteral("produto")), "vorane");
  EXPECT_EQ(jogo.pedidos()[0].cabecalho("authorization"), "Bearer tk-segredo");
}

TEST_F(TavrelApiTeste, TrocaDeSessaoDuranteOPedidoDescartaAResposta) {
  // The held answer is a good receipt, so nothing but the session change can make this call fail.
  jogo.responder("POST", "/zorq/relato", Resposta::json(200, {{"ok", true}, {"id", "r-1"}}).segura("criar"));
  auto tarefa = logado().criar(ambiente, {}, TavrelApi::novaChave(), conversa, Json::object());
  // Waits until the request has reached the server. Without this the session could change before
  // sending, and the test would cover a different path.
  ASSERT_TRUE(jogo.esperarSegurados(1, QStringLiteral("criar")));
  trocarSessao();
  EXPECT_FALSE(sessao.valida());
  // Released only after the change, so the answer arrives in a session that is already invalid and
  // must be dropped.
  jogo.liberar(QStringLiteral("criar"));
  EXPECT_EQ(codigoDeTavrelApi(std::move(tarefa)), "conta_alterada");
  // Every later call of the opening too, before any request.
  const size_t antes = intake.pedidos().size();
  EXPECT_EQ(codigoDeTavrelApi(logado().conversar(conversa, {}, QStringLiteral("pt"))), "conta_alterada");
  EXPECT_EQ(intake.pedidos().size(), antes);
}

TEST_F(TavrelApiTeste, TokenTrocadoDuranteOPedidoDaContaAlterada) {
  intake.responder("POST", "/relato-intake", Resposta::json(200, {{"reply", "ok"}}).segura("turno"));
  auto tarefa = logado().conversar(conversa, {}, QStringLiteral("pt"));
  // The same order as with the session change: the request must be under way before the account
  // check starts to fail.
  ASSERT_TRUE(intake.esperarSegurados(1, QStringLiteral("turno")));
  contaIgual = false;  // the token rotated: the account check fails, even with the guard still valid
  intake.liberar(QStringLiteral("turno"));
  // The account is checked again after the answer, even for a conversation, whose request carries
  // no token.
  EXPECT_EQ(codigoDeTavrelApi(std::move(tarefa)), "conta_alterada");
}

}  // namespace
