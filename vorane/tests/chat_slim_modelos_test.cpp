/*
 * Checks how a chat message is built from server JSON, which text a reader gets to see, and how
 * two lists of messages become one. It runs in memory on literal JSON or on messages made by a
 * small helper, with no server, window or event loop. Decoding goes through FalaChat::doJson, from
 * accepted aliases and defaults to the ErroChatSlim thrown for bad numbers. The merge cases tell
 * messages apart by id, so they mostly compare plain id lists.
 */
#include "src/chat_slim/src/modelos.hpp"
#include "src/chat_slim/src/vigia.hpp"

#include "apoio/impressao.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

Json lerJson(const char* texto) { return Json::parse(texto); }

// Channel, author and date keep their defaults, because the merge cases look only at the id and
// the removed flag.
FalaRef falaChatSlimModelos(std::int64_t id, QString texto = {}, bool removida = false) {
  auto f = std::make_shared<FalaChat>();
  f->id = id;
  f->texto = std::move(texto);
  f->removida = removida;
  return f;
}

std::vector<std::int64_t> idsChatSlimModelos(const ListaFalas& l) {
  std::vector<std::int64_t> r;
  for (const auto& f : l) r.push_back(f->id);
  return r;
}

}  // namespace

TEST(ChatSlimModelos, DecodificaAliasesEPadroes) {
  const auto a = FalaChat::doJson(
      lerJson(R"({"id": 7, "author": {"id": 12, "name": "Ana", "level": 3, "foto_url": " /f/a.png "}, "text": "oi",
                  "lang": "pt", "translations": {"en": "hi"}, "system": true})"),
      QStringLiteral("servidor"));
  EXPECT_EQ(a->id, 7);
  EXPECT_EQ(a->canal, QStringLiteral("servidor"));
  // The author id arrives as the number 12 but is held as text, and the photo path loses the
  // blanks around it.
  EXPECT_EQ(a->autor.id, QStringLiteral("12"));
  EXPECT_EQ(a->autor.nome, QStringLiteral("Ana"));
  EXPECT_EQ(a->autor.nivel, 3);
  EXPECT_EQ(a->autor.fotoUrl, QStringLiteral("/f/a.png"));
  EXPECT_EQ(a->texto, QStringLiteral("oi"));
  EXPECT_EQ(a->idioma, QStringLiteral("pt"));
  EXPECT_EQ(a->traducoes.value(QStringLiteral("en")), QStringLiteral("hi"));
  EXPECT_TRUE(a->sistema);
  EXPECT_FALSE(a->removida);

  // The Portuguese keys win over the aliases; numeric ids as reals still come out whole.
  const auto b = FalaChat::doJson(
      lerJson(R"({"id": 9.9, "autor": {"id": 12.0, "nome": "Bia", "name": "x", "nivel": 4.7, "foto": "f"},
                  "texto": "a", "text": "b", "idioma": "en", "lang": "pt", "removida": true,
                  "traducoes": {"pt": "p"}, "translations": {"ja": "j"}})"),
      QStringLiteral("c"));
  // Fractions are cut, not rounded: 9.9 gives id 9 and level 4.7 gives 4. The author id 12.0
  // becomes "12", without a decimal part.
  EXPECT_EQ(b->id, 9);
  EXPECT_EQ(b->autor.id, QStringLiteral("12"));
  EXPECT_EQ(b->autor.nome, QStringLiteral("Bia"));
  EXPECT_EQ(b->autor.nivel, 4);
  EXPECT_EQ(b->texto, QStringLiteral("a"));
  EXPECT_EQ(b->idioma, QStringLiteral("en"));
  // The two translation maps are not merged: once "traducoes" is present, the "ja" entry under
  // "translations" is ignored.
  EXPECT_EQ(b->traducoes.keys(), QStringList{QStringLiteral("pt")});
  EXPECT_TRUE(b->removida);

  // No author object: a bare "nome"; an author that is not an object counts as absent.
  const auto c = FalaChat::doJson(lerJson(R"({"nome": "Caio", "autor": "Caio?", "sistema": "true",
                                              "idioma": "   ", "traducoes": ["en", "x"]})"),
                                  QStringLiteral("c"));
  EXPECT_EQ(c->id, 0);
  EXPECT_EQ(c->autor.id, QString());
  EXPECT_EQ(c->autor.nome, QStringLiteral("Caio"));
  EXPECT_EQ(c->autor.nivel, 0);
  EXPECT_FALSE(c->autor.fotoUrl);
  // Wrong types fall back instead of failing here: the string "true" does not set the flag, a
  // blank language counts as none, and an array of translations gives an empty map.
  EXPECT_FALSE(c->sistema);
  EXPECT_FALSE(c->idioma);
  EXPECT_TRUE(c->traducoes.isEmpty());
  EXPECT_EQ(c->texto, QString());

  // Decoding keeps "und" as it stands. It is textoPara that later declines to translate such a
  // message.
  EXPECT_EQ(FalaChat::doJson(lerJson(R"({"idioma": "und"})"), {})->idioma, QStringLiteral("und"));
}

TEST(ChatSlimModelos, DatasEmHoraLocal) {
  const auto z = FalaChat::doJson(lerJson(R"({"criadoEm": "2026-03-01T12:30:00Z"})"), {});
  EXPECT_EQ(z->criadoEm.timeSpec(), Qt::LocalTime);
  // The date is held in local time, so the comparison goes through UTC to pass in whatever time
  // zone the machine uses.
  EXPECT_EQ(z->criadoEm.toUTC(), QDateTime(QDate(2026, 3, 1), QTime(12, 30), Qt::UTC));
  for (const char* chave : {"criado_em", "createdAt"}) {
    Json m = Json::object();
    m[chave] = "2026-03-01T12:30:00.250+02:00";
    // 12:30 at +02:00 is 10:30 UTC, and the 250 ms must survive the parsing.
    EXPECT_EQ(FalaChat::doJson(m, {})->criadoEm.toUTC(), QDateTime(QDate(2026, 3, 1), QTime(10, 30, 0, 250), Qt::UTC))
        << chave;
  }
  for (const char* texto : {R"({"criadoEm": "ontem"})", R"({})", R"({"criadoEm": 5})"}) {
    // An unreadable, missing or non-text date becomes the current time. The result is bracketed
    // between readings taken before and after the call, with a second of slack on each side.
    const auto antes = QDateTime::currentDateTime().addSecs(-1);
    const auto d = FalaChat::doJson(lerJson(texto), {})->criadoEm;
    EXPECT_GE(d, antes) << texto;
    EXPECT_LE(d, QDateTime::currentDateTime().addSecs(1)) << texto;
  }
}

TEST(ChatSlimModelos, NumerosInvalidosFalhamComErroClaro) {
  // The numbers sit at or past the limits: 18446744073709551615 is 2^64 - 1, 9223372036854775808.0
  // is 2^63, one more than a signed 64-bit id can hold, and 3e9 is more than fits a 32-bit int.
  // Strings, booleans and arrays are refused as well.
  for (const char* texto : {R"({"id": "7"})", R"({"id": 1e300})", R"({"id": -1e300})", R"({"id": true})",
                            R"({"id": 18446744073709551615})", R"({"id": 9223372036854775808.0})",
                            R"({"id": 1, "autor": {"nivel": "3"}})", R"({"id": 1, "autor": {"level": 3e9}})",
                            R"({"id": 1, "author": {"nivel": [1]}})"}) {
    try {
      FalaChat::doJson(lerJson(texto), {});
      // Reached only when doJson did not throw. ADD_FAILURE does not leave the loop, so one run
      // reports each text that was wrongly accepted.
      ADD_FAILURE() << "accepted " << texto;
    } catch (const ErroChatSlim& e) {
      EXPECT_EQ(e.codigo, QStringLiteral("fala_invalida")) << texto;
      EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("ErroChatSlim(fala_invalida): "))) << texto;
    }
  }
  // The largest ids still fit; null counts as absent.
  EXPECT_EQ(FalaChat::doJson(lerJson(R"({"id": 9223372036854775807})"), {})->id, std::numeric_limits<std::int64_t>::max());
  // A null "nivel" does not block its alias: the lookup goes on to "level" and finds 2.
  EXPECT_EQ(FalaChat::doJson(lerJson(R"({"id": null, "autor": {"nivel": null, "level": 2}})"), {})->autor.nivel, 2);
}

TEST(ChatSlimModelos, TextoOuNulo) {
  // The argument is a pointer, so a null pointer and a pointer to a JSON null are separate cases.
  // Both give no text.
  EXPECT_FALSE(modelos::_textoOuNulo(nullptr));
  const Json nulo = nullptr, branco = "  \t", texto = " a b ", numero = 12;
  EXPECT_FALSE(modelos::_textoOuNulo(&nulo));
  EXPECT_FALSE(modelos::_textoOuNulo(&branco));
  // Only the ends are trimmed, the inner blank stays, and a number is turned into its text.
  EXPECT_EQ(modelos::_textoOuNulo(&texto), QStringLiteral("a b"));
  EXPECT_EQ(modelos::_textoOuNulo(&numero), QStringLiteral("12"));
  EXPECT_EQ(ErroChatSlim(QStringLiteral("x"), QStringLiteral("y")).textoCompleto(), QStringLiteral("ErroChatSlim(x): y"));
}

TEST(ChatSlimModelos, TextoParaEscolheTraducaoSoQuandoCabe) {
  struct Caso {
    bool traduzir;
    std::optional<QString> idioma;
    QString leitor;
    std::optional<QString> traducao;
    bool traduzido;
  };
  // The first row is the plain case that does translate; the later ones vary its values to find
  // where translation stops. The last two show that languages are compared exactly: "pt-BR"
  // differs from "pt", and "PT" is a language other than "en".
  const Caso casos[] = {
      {true, QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("hello"), true},
      {false, QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("hello"), false},
      {true, QStringLiteral("en"), QStringLiteral("en"), QStringLiteral("hello"), false},
      {true, std::nullopt, QStringLiteral("en"), QStringLiteral("hello"), false},
      {true, QStringLiteral("und"), QStringLiteral("en"), QStringLiteral("hello"), false},
      {true, QStringLiteral("pt"), QStringLiteral("en"), std::nullopt, false},
      {true, QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("   "), false},
      {true, QStringLiteral("pt"), QStringLiteral("en"), QStringLiteral("olá"), false},  // equal to the text
      {true, QStringLiteral("pt"), QStringLiteral("pt"), QStringLiteral("hello"), false},
      {true, QStringLiteral("pt-BR"), QStringLiteral("pt"), QStringLiteral("hello"), true},  // no region stripping
      {true, QStringLiteral("PT"), QStringLiteral("en"), QStringLiteral("hello"), true},      // no case folding
  };
  for (const auto& c : casos) {
    FalaChat f;
    f.texto = QStringLiteral("olá");
    f.idioma = c.idioma;
    // The translation is filed under the reader's language, so a row without one leaves the map
    // empty.
    if (c.traducao) f.traducoes.insert(c.leitor, *c.traducao);
    const auto [texto, traduzido] = f.textoPara(c.leitor, c.traduzir);
    EXPECT_EQ(traduzido, c.traduzido) << c.idioma.value_or("-").toStdString() << " " << c.leitor.toStdString();
    EXPECT_EQ(texto, c.traduzido ? *c.traducao : f.texto);
  }
}

TEST(ChatSlimVigia, JuntaPorIdOrdenaECorta) {
  // A re-fetched message replaces the earlier copy.
  const auto r = vigia::_juntar({falaChatSlimModelos(1), falaChatSlimModelos(2), falaChatSlimModelos(3, QStringLiteral("a"))}, {falaChatSlimModelos(4), falaChatSlimModelos(3, QStringLiteral("a"), true)});
  EXPECT_EQ(idsChatSlimModelos(r), (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_TRUE(r[2]->removida);

  // 200 existing + 60 new (partly older, interleaved): the newest 200, ordered.
  ListaFalas velhas, novas;
  // The old ids are the even numbers 1000 to 1398, and the new ones the odd numbers from 1399 down
  // to 1281, so there are no duplicates and the second list arrives in reverse. Of the 260, the 60
  // oldest (1000 to 1118) must go, which makes 1120 the first one kept.
  for (int i = 0; i < 200; ++i) velhas.push_back(falaChatSlimModelos(1000 + 2 * i));
  for (int i = 0; i < 60; ++i) novas.push_back(falaChatSlimModelos(1001 + 2 * (199 - i)));
  const auto j = vigia::_juntar(velhas, novas);
  ASSERT_EQ(j.size(), 200u);
  EXPECT_TRUE(std::is_sorted(j.begin(), j.end(), [](const FalaRef& a, const FalaRef& b) { return a->id < b->id; }));
  EXPECT_EQ(j.back()->id, 1000 + 2 * 199 + 1);
  // The expected result is worked out separately: sort all the ids and take the last 200.
  std::vector<std::int64_t> todos = idsChatSlimModelos(velhas);
  for (const auto& f : novas) todos.push_back(f->id);
  std::sort(todos.begin(), todos.end());
  EXPECT_EQ(idsChatSlimModelos(j), std::vector<std::int64_t>(todos.end() - 200, todos.end()));
  EXPECT_EQ(velhas.size(), 200u);  // inputs unchanged
  EXPECT_EQ(velhas.front()->id, 1000);

  // 150 + 50 = exactly 200 stays whole; empty sides.
  ListaFalas a, b;
  for (int i = 0; i < 150; ++i) a.push_back(falaChatSlimModelos(i));
  for (int i = 150; i < 200; ++i) b.push_back(falaChatSlimModelos(i));
  // The older messages are passed second here, so the order must come from the ids and not from
  // the position of the arguments.
  EXPECT_EQ(vigia::_juntar(b, a).size(), 200u);
  EXPECT_EQ(vigia::_juntar(b, a).front()->id, 0);
  EXPECT_TRUE(vigia::_juntar({}, {}).empty());
  // Sorting must happen even when one side is empty, with no shortcut that returns the other list
  // as it came.
  EXPECT_EQ(idsChatSlimModelos(vigia::_juntar({}, {falaChatSlimModelos(5), falaChatSlimModelos(2)})), (std::vector<std::int64_t>{2, 5}));
  EXPECT_EQ(idsChatSlimModelos(vigia::_juntar({falaChatSlimModelos(5), falaChatSlimModelos(2)}, {})), (std::vector<std::int64_t>{2, 5}));
}
