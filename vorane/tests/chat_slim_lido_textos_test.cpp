/*
 * Checks the parts of the slim chat that need no conversation view: the read marks, the text
 * tables, the theme and the text of a message with its translation switch. LidoDoChat keeps its
 * marks in memory and passes them to a store, here one that records reads and fails on demand, so
 * the tests can compare what is remembered, what is written and what is announced. Its tasks are
 * run to their end before the results are read.
 */
#include "src/chat_slim/src/lido.hpp"
#include "src/chat_slim/src/textos.hpp"
#include "src/chat_slim/telas/tema.hpp"
#include "src/chat_slim/telas/texto_da_fala.hpp"
#include "src/chat_social/fonte_chat_vorane.hpp"

#include "apoio/impressao.hpp"
#include "apoio/tarefas.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A store that counts reads and can fail them.
class ArmazemContado final : public ArmazemLido {
public:
  QCoro::Task<std::optional<std::int64_t>> ler(QString chave) override {
    // Counted before the possible failure, so a failed read shows up in leituras too.
    ++leituras;
    lidas.push_back(chave);
    // Thrown inside a coroutine, the exception is kept in the task and reaches whoever awaits it,
    // not the caller of ler directly.
    if (falhar) throw std::runtime_error("store down");
    co_return valores.contains(chave) ? std::optional<std::int64_t>(valores.value(chave)) : std::nullopt;
  }
  QCoro::Task<> gravar(QString chave, std::int64_t valor) override {
    // Fails before the insert, so the store keeps its previous value.
    if (falharEscrita) throw std::runtime_error("store down");
    valores.insert(chave, valor);
    co_return;
  }
  QHash<QString, std::int64_t> valores;
  QStringList lidas;
  int leituras = 0;
  bool falhar = false;
  bool falharEscrita = false;
};

}  // namespace

TEST(ChatSlimLido, MarcasSoAvancamENotificamNaMudanca) {
  auto armazem = std::make_shared<ArmazemContado>();
  LidoDoChat lido(armazem);
  std::vector<std::int64_t> ouvidas;
  // Reads the mark inside the signal, which proves that the new value is already in place when
  // listeners are told.
  QObject::connect(&lido, &LidoDoChat::mudou, [&] { ouvidas.push_back(lido.vistoAte(QStringLiteral("c"))); });
  EXPECT_EQ(lido.vistoAte(QStringLiteral("c")), 0);
  lido.marcar(QStringLiteral("c"), 3);
  lido.marcar(QStringLiteral("c"), 5);
  lido.marcar(QStringLiteral("c"), 3);
  lido.marcar(QStringLiteral("c"), 5);
  EXPECT_EQ(lido.vistoAte(QStringLiteral("c")), 5);
  EXPECT_EQ(ouvidas, (std::vector<std::int64_t>{3, 5}));  // 3 → 5 heard once, the rest nothing
  // The key is the prefix, a dot and the channel. The value is there without any turn of the event
  // loop, so the write has already run when marcar returns.
  EXPECT_EQ(armazem->valores.value(QStringLiteral("chat_slim_lido_v1.c")), 5);

  // A failing write changes nothing in memory.
  armazem->falharEscrita = true;
  lido.marcar(QStringLiteral("c"), 8);
  EXPECT_EQ(lido.vistoAte(QStringLiteral("c")), 8);
}

TEST(ChatSlimLido, CarregarLeUmaVezESoSobe) {
  auto armazem = std::make_shared<ArmazemContado>();
  armazem->valores.insert(QStringLiteral("chat_slim_lido_v1.servidor"), 7);
  LidoDoChat lido(armazem);
  int avisos = 0;
  QObject::connect(&lido, &LidoDoChat::mudou, [&] { ++avisos; });
  lido.marcar(QStringLiteral("servidor"), 9);
  // marcar has just raised the count by announcing 9; the reset leaves only what carregar itself
  // announces.
  avisos = 0;
  apoio::executar(lido.carregar(QStringLiteral("servidor")));
  EXPECT_EQ(lido.vistoAte(QStringLiteral("servidor")), 9);
  EXPECT_EQ(avisos, 0);
  lido.marcar(QStringLiteral("clube"), 9);
  // Has to come after marcar, which writes 9 under the same key and would overwrite the 12. Memory
  // then holds 9 and the store 12, so loading raises the mark and announces it once.
  armazem->valores.insert(QStringLiteral("chat_slim_lido_v1.clube"), 12);
  avisos = 0;
  apoio::executar(lido.carregar(QStringLiteral("clube")));
  EXPECT_EQ(lido.vistoAte(QStringLiteral("clube")), 12);
  EXPECT_EQ(avisos, 1);
  // One read per channel, each from carregar: marking reads nothing.
  EXPECT_EQ(armazem->lidas, (QStringList{QStringLiteral("chat_slim_lido_v1.servidor"), QStringLiteral("chat_slim_lido_v1.clube")}));

  // A failed read is not retried.
  armazem->falhar = true;
  apoio::executar(lido.carregar(QStringLiteral("avisos")));
  armazem->falhar = false;
  armazem->valores.insert(QStringLiteral("chat_slim_lido_v1.avisos"), 4);
  apoio::executar(lido.carregar(QStringLiteral("avisos")));
  // Two loads above plus the failed one make three. The second call for "avisos" did not reach the
  // store, so the 4 placed there meanwhile stays unseen and the mark remains 0.
  EXPECT_EQ(armazem->leituras, 3);
  EXPECT_EQ(lido.vistoAte(QStringLiteral("avisos")), 0);

  // The in-memory store starts empty with every new object.
  LidoDoChat novo;
  novo.marcar(QStringLiteral("servidor"), 4);
  LidoDoChat outro;
  // outro has a store of its own, so the 4 marked through novo does not reach it.
  apoio::executar(outro.carregar(QStringLiteral("servidor")));
  EXPECT_EQ(outro.vistoAte(QStringLiteral("servidor")), 0);
  EXPECT_EQ(novo.prefixo, QStringLiteral("chat_slim_lido_v1"));
}

TEST(ChatSlimTextos, TabelasPorIdioma) {
  // A language without a table falls back to English, and so does a tag with a script suffix such
  // as "zh-Hans".
  EXPECT_EQ(TextosChatSlim::de(QStringLiteral("es")).idioma, QStringLiteral("en"));
  EXPECT_EQ(TextosChatSlim::de(QStringLiteral("zh-Hans")).escreva, QStringLiteral("Write a message…"));
  EXPECT_EQ(TextosChatSlim::de(QStringLiteral("pt")).idioma, QStringLiteral("pt"));
  // Compares addresses: the lookup returns the shared table and not a copy, so a view can hold a
  // pointer to it.
  EXPECT_EQ(&TextosChatSlim::de(QStringLiteral("pt")), &TextosChatSlim::pt());
  EXPECT_EQ(TextosChatSlim::de(QStringLiteral("ja")).titulo, QStringLiteral("チャット"));
  EXPECT_EQ(TextosChatSlim::pt().vazio, QStringLiteral("Ninguém falou ainda. Diga oi!"));
  EXPECT_EQ(TextosChatSlim::en().somenteLeitura, QStringLiteral("Read only"));
  EXPECT_EQ(TextosChatSlim::ja().nivelCurto, QStringLiteral("Lv"));
  EXPECT_EQ(TextosChatSlim::pt().nivelCurto, QStringLiteral("Nv"));
  EXPECT_EQ(TextosChatSlim::ja().verPerfil, QStringLiteral("プロフィール"));

  // Only Portuguese changes the word with the number; English and Japanese keep one form for 1 and
  // 3.
  EXPECT_EQ(TextosChatSlim::pt().novasAbaixo(1), QStringLiteral("1 nova"));
  EXPECT_EQ(TextosChatSlim::pt().novasAbaixo(3), QStringLiteral("3 novas"));
  EXPECT_EQ(TextosChatSlim::en().novasAbaixo(1), QStringLiteral("1 new"));
  EXPECT_EQ(TextosChatSlim::en().novasAbaixo(3), QStringLiteral("3 new"));
  EXPECT_EQ(TextosChatSlim::ja().novasAbaixo(1), QStringLiteral("新着 1"));
  EXPECT_EQ(TextosChatSlim::ja().novasAbaixo(3), QStringLiteral("新着 3"));
}

TEST(ChatSlimTema, TemaDoJogoEEstilos) {
  const TemaChatSlim& t = chat_social::temaChatVorane();
  // Both calls must return the same object, because views are given its address.
  EXPECT_EQ(&t, &chat_social::temaChatVorane());
  EXPECT_EQ(t.fundoTopo.name(), QStringLiteral("#0b1724"));
  EXPECT_EQ(t.superficie.name(), QStringLiteral("#060d16"));
  EXPECT_EQ(t.acento.name(), QStringLiteral("#27e8d2"));
  EXPECT_EQ(t.perigo.name(), QStringLiteral("#ff4fa3"));
  EXPECT_EQ(t.nome.name(), QStringLiteral("#ffc65c"));
  EXPECT_EQ(t.raioPainel, 12);
  EXPECT_EQ(t.raioBolha, 8);
  EXPECT_EQ(t.larguraMinEnviar, 64);
  EXPECT_EQ(t.iconeRecolher, Gx::baixo);

  const auto e = t.estilo();
  EXPECT_EQ(e.fonte.families().value(0), QStringLiteral("Inter"));
  EXPECT_EQ(e.fonte.weight(), QFont::DemiBold);
  EXPECT_EQ(e.cor.name(), QStringLiteral("#eaf6ff"));
  // The default size of 14 is multiplied by the current text scale, so the expected value is
  // computed with it rather than fixed.
  EXPECT_DOUBLE_EQ(e.tamanho, 14 * tema::escalaTexto());
  // Fields named here replace the defaults one by one. The line height is a plain factor and comes
  // back as 1.5, untouched by the text scale.
  const auto f = t.estilo({.tamanho = 10.5, .peso = 700, .cor = t.textoSuave, .altura = 1.5});
  EXPECT_EQ(f.cor.name(), QStringLiteral("#9db3c6"));
  EXPECT_EQ(f.fonte.weight(), QFont::Bold);
  EXPECT_DOUBLE_EQ(f.altura, 1.5);
}

TEST(ChatSlimTextoDaFala, AlternaEntreTraducaoEOriginal) {
  // The tags are part of the message as typed and must come back unchanged in both languages.
  const auto fala = FalaChat::doJson(Json::parse(R"({"texto": "<b>olá</b>", "idioma": "pt", "traducoes": {"en": "<b>hi</b>"}})"), {});
  const auto& t = chat_social::temaChatVorane();
  // The reader's language comes from the text table: the English one picks the "en" entry of
  // traducoes.
  TextoDaFala traduzida(fala, t, TextosChatSlim::en(), true, t.estilo());
  EXPECT_TRUE(traduzida.mostrandoTraducao());
  EXPECT_EQ(traduzida.principal()->texto(), QStringLiteral("<b>hi</b>"));
  ASSERT_NE(traduzida.linha(), nullptr);
  EXPECT_EQ(traduzida.linha()->texto(), QStringLiteral("Translated · See original"));
  traduzida.alternar();
  EXPECT_EQ(traduzida.principal()->texto(), QStringLiteral("<b>olá</b>"));
  EXPECT_EQ(traduzida.linha()->texto(), QStringLiteral("See translation"));

  // Setting off, or a reader of the message's own language: the plain text, no line.
  TextoDaFala desligada(fala, t, TextosChatSlim::en(), false, t.estilo());
  EXPECT_EQ(desligada.linha(), nullptr);
  EXPECT_EQ(desligada.principal()->texto(), QStringLiteral("<b>olá</b>"));
  // The Portuguese table matches the message's own language, so there is nothing to translate even
  // with the setting on and an English version present.
  TextoDaFala mesma(fala, t, TextosChatSlim::pt(), true, t.estilo());
  EXPECT_FALSE(mesma.traduzivel());
}
