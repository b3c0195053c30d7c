/*
 * Checks the conversation view of the slim chat at two levels. Some helpers are called directly:
 * _montar turns a message list into rows, and the day label, hour, bubble width and badge text are
 * compared with fixed values. The other tests drive a real ConversaSlim in a shown window: they
 * hand it the complete list, let events run, then read the scroll bar, the pill and the rows,
 * which are found by object name. A scroll to the end can be animated, so its final position is
 * read only once the view has stopped moving.
 */
#include "src/chat_slim/telas/conversa.hpp"

#include "src/chat_slim/telas/texto_da_fala.hpp"
#include "src/chat_social/fonte_chat_vorane.hpp"
#include "ui/kit/animacoes.hpp"

#include "apoio/impressao.hpp"
#include "apoio/tarefas.hpp"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <ctime>

using namespace std::chrono_literals;

namespace {

// Builds one message of the channel "servidor". The display name is "Nome " plus the author id,
// and the accessible name checked further down relies on that. The result is a pointer to const,
// so a test that needs other fields set has to cast the const away first.
FalaRef fala(std::int64_t id, const QString& autor, const QDateTime& quando, const QString& texto = QStringLiteral("oi"),
             bool sistema = false, int nivel = 0) {
  auto f = std::make_shared<FalaChat>();
  f->id = id;
  f->canal = QStringLiteral("servidor");
  f->autor.id = autor;
  f->autor.nome = QStringLiteral("Nome ") + autor;
  f->autor.nivel = nivel;
  f->texto = texto;
  f->criadoEm = quando;
  f->sistema = sistema;
  return f;
}

// Local time, so the instant behind a value depends on the time zone of the process.
QDateTime em(int a, int m, int d, int h, int min, int s = 0) { return QDateTime(QDate(a, m, d), QTime(h, min, s)); }

// "D" day, "N" new-messages, "S" system, else "<id><f?><l?>" (f: first of block, l: last).
QStringList forma(const std::vector<LinhaConversa>& linhas) {
  QStringList r;
  for (const auto& l : linhas) {
    switch (l.tipo) {
      case LinhaConversa::Tipo::dia: r << QStringLiteral("D"); break;
      case LinhaConversa::Tipo::novas: r << QStringLiteral("N"); break;
      case LinhaConversa::Tipo::sistema: r << QStringLiteral("S%1").arg(l.fala->id); break;
      case LinhaConversa::Tipo::fala:
        // A trailing "m" marks the reader's own message: "41flm" is message 41, alone in its block
        // and written by the reader.
        r << QStringLiteral("%1%2%3%4").arg(l.fala->id).arg(l.primeira ? "f" : "").arg(l.ultima ? "l" : "").arg(l.minha ? "m" : "");
        break;
    }
  }
  return r;
}

}  // namespace

TEST(ChatSlimConversa, BlocosSeparadoresDeDiaEDeNovas) {
  struct Caso {
    const char* nome;
    ListaFalas falas;
    std::optional<std::int64_t> marca;
    QStringList esperado;
  };
  // In the first case the gaps are 3:00, 6:00 and 4:59, so only the middle one splits and the
  // blocks are 1-2 and 3-4. In the unread case mark 40 makes 41 the first newer message, but the
  // reader wrote it, so "N" waits for 42. Mark 0 yields no separator although both ids lie above
  // it.
  const std::vector<Caso> casos = {
      {"5 minutes split a block; 4:59 does not",
       {fala(1, "a", em(2026, 5, 1, 10, 0)), fala(2, "a", em(2026, 5, 1, 10, 3)), fala(3, "a", em(2026, 5, 1, 10, 9)),
        fala(4, "a", em(2026, 5, 1, 10, 13, 59))},
       std::nullopt,
       {"D", "1f", "2l", "3f", "4l"}},
      {"an author change and a system line split blocks",
       {fala(1, "a", em(2026, 5, 1, 10, 0)), fala(2, "b", em(2026, 5, 1, 10, 1)), fala(3, "b", em(2026, 5, 1, 10, 1)),
        fala(4, "x", em(2026, 5, 1, 10, 2), "sys", true), fala(5, "b", em(2026, 5, 1, 10, 2))},
       std::nullopt,
       {"D", "1fl", "2f", "3l", "S4", "5fl"}},
      {"23:58 and 00:01 are two days and two blocks",
       {fala(1, "a", em(2026, 5, 1, 23, 58)), fala(2, "a", em(2026, 5, 2, 0, 1))},
       std::nullopt,
       {"D", "1fl", "D", "2fl"}},
      {"31 December then 1 January",
       {fala(1, "a", em(2025, 12, 31, 12, 0)), fala(2, "b", em(2026, 1, 1, 12, 0))},
       std::nullopt,
       {"D", "1fl", "D", "2fl"}},
      {"the unread separator stands before the first unread message of another author",
       {fala(38, "a", em(2026, 5, 1, 10, 0)), fala(39, "a", em(2026, 5, 1, 10, 0)), fala(40, "a", em(2026, 5, 1, 10, 0)),
        fala(41, "eu", em(2026, 5, 1, 10, 1)), fala(42, "a", em(2026, 5, 1, 10, 1)), fala(43, "a", em(2026, 5, 1, 10, 1))},
       40,
       {"D", "38f", "39", "40l", "41flm", "N", "42f", "43l"}},
      {"no unread separator at mark 0", {fala(1, "a", em(2026, 5, 1, 10, 0)), fala(2, "a", em(2026, 5, 1, 10, 0))}, 0, {"D", "1f", "2l"}},
  };
  for (const auto& c : casos)
    EXPECT_EQ(forma(ConversaSlim::_montar(c.falas, QStringLiteral("eu"), c.marca)), c.esperado) << c.nome;
}

TEST(ChatSlimConversa, RotuloDoDiaPorLinguaEHora) {
  const QDateTime agora = em(2026, 3, 7, 9, 0);
  const QDateTime cinco = em(2026, 3, 5, 20, 15);
  // Two days back is neither today nor yesterday, so the date itself is printed in the order of
  // the language: 5 March is 05/03 in Portuguese, 03/05 in English and 3/5, without leading zeros,
  // in Japanese.
  EXPECT_EQ(_SeparadorDeDia::_rotulo(cinco, TextosChatSlim::pt(), agora), "05/03");
  EXPECT_EQ(_SeparadorDeDia::_rotulo(cinco, TextosChatSlim::en(), agora), "03/05");
  EXPECT_EQ(_SeparadorDeDia::_rotulo(cinco, TextosChatSlim::ja(), agora), "3/5");
  EXPECT_EQ(_SeparadorDeDia::_rotulo(em(2026, 3, 7, 0, 1), TextosChatSlim::pt(), agora), "Hoje");
  // The calendar date decides, not the distance: 23:59 is only nine hours and one minute before
  // agora and still counts as yesterday.
  EXPECT_EQ(_SeparadorDeDia::_rotulo(em(2026, 3, 6, 23, 59), TextosChatSlim::en(), agora), "Yesterday");
  EXPECT_EQ(conversa::_hora(em(2026, 3, 5, 7, 4)), "07:04");
  EXPECT_EQ(conversa::_hora(em(2026, 3, 5, 23, 59)), "23:59");
  // The limit does not grow in proportion to its argument: five times the width, 1000 instead of
  // 200, raises it only from 207.2 to 340.
  EXPECT_DOUBLE_EQ(conversa::larguraMaxBalao(200), 207.2);
  EXPECT_DOUBLE_EQ(conversa::larguraMaxBalao(1000), 340);
}

TEST(ChatSlimConversa, DiaDepoisDaMudancaDeHorarioEOntem) {
  // The day the clocks go forward has 23 hours: midnight to midnight is less than 24 h.
  const QByteArray antes = qgetenv("TZ");
  const bool havia = qEnvironmentVariableIsSet("TZ");
  // The zone has to change before the dates below are built, because they are in local time. tzset
  // makes the C library take up the new value.
  qputenv("TZ", "America/New_York");
  tzset();
  const QDateTime mensagem(QDate(2026, 3, 8), QTime(0, 30));  // DST starts at 02:00 that day
  const QDateTime agora(QDate(2026, 3, 9), QTime(0, 10));
  EXPECT_LT(mensagem.secsTo(agora), 24 * 3600);
  // From midnight to midnight only 23 hours pass, and 23 / 24 rounds down to 0 days, which would
  // read as today. The label therefore has to compare calendar dates.
  EXPECT_EQ(_SeparadorDeDia::_rotulo(mensagem, TextosChatSlim::pt(), agora), "Ontem");
  const QDateTime outono(QDate(2026, 10, 31), QTime(23, 30));  // the day after has 25 hours
  // The opposite trap: 25 h 50 min elapse here, one whole day when divided by 24 hours, yet the
  // dates are two days apart, so the date is expected and not "Ontem".
  EXPECT_EQ(_SeparadorDeDia::_rotulo(outono, TextosChatSlim::pt(), QDateTime(QDate(2026, 11, 2), QTime(0, 20))), "31/10");
  // TZ belongs to the whole process, so without this step later tests would run in New York time.
  // havia tells an unset variable from an empty one, since qgetenv returns an empty array for
  // both. The checks above are EXPECT and not ASSERT, so a failed one does not leave the function
  // before the zone is restored.
  if (havia) qputenv("TZ", antes);
  else qunsetenv("TZ");
  tzset();
}

TEST(ChatSlimConversa, SeloMostraAte99EDepois99Mais) {
  // Zero and negative counts give an empty text and a hidden badge; 99 is the last number shown
  // exactly and 100 the first to become "99+".
  for (auto [n, texto, visivel] : std::vector<std::tuple<int, QString, bool>>{{0, "", false}, {-3, "", false}, {1, "1", true},
                                                                                {99, "99", true}, {100, "99+", true}, {150, "99+", true}}) {
    SeloChatSlim s(n, QColor(0xFF, 0x4F, 0xA3));
    EXPECT_EQ(SeloChatSlim::texto(n), texto) << n;
    EXPECT_EQ(s.isVisibleTo(nullptr), visivel) << n;
    EXPECT_GE(s.sizeHint().width(), 15);
  }
}

namespace {

// A shown conversation of n messages with ids 1 to n, 61 seconds apart. The authors repeat as a,
// a, b and odd ids carry level 12. None is by the reader "eu", so a test adds such a message
// itself when it needs one.
struct Lista {
  explicit Lista(int n, const TextosChatSlim& tx = TextosChatSlim::pt()) : textos(tx) {
    // Forces animations on whatever the surroundings say, since the tests tell a jump from an
    // animated scroll. The override is global, so the destructor has to clear it again.
    animacoes::definirDesligadas(false);
    const QDateTime base = QDateTime::currentDateTime().addSecs(-3600);
    for (int i = 1; i <= n; ++i) falas.push_back(fala(i, i % 3 == 0 ? "b" : "a", base.addSecs(i * 61), QStringLiteral("mensagem %1").arg(i), false, i % 2 ? 12 : 0));
    janela.resize(540, 400);
    c = new ConversaSlim({.falas = falas, .meuId = QStringLiteral("eu"), .tema = &chat_social::temaChatVorane(), .textos = &textos,
                          .larguraTela = 540},
                         &janela);
    c->setGeometry(0, 0, 540, 400);
    janela.show();
    apoio::girar(30ms);
  }
  ~Lista() { animacoes::definirDesligadas(std::nullopt); }
  void assentar() {
    // The short turn comes first so that a scroll just requested can start; polling at once could
    // find nothing animating and return too early. The ASSERT below leaves only this helper, not
    // the calling test.
    apoio::girar(5ms);
    ASSERT_TRUE(apoio::esperarAte([&] { return !c->animando(); }));
    apoio::girar(30ms);
  }
  FalaRef nova(std::int64_t id, const QString& autor) {
    return fala(id, autor, QDateTime::currentDateTime(), QStringLiteral("nova %1").arg(id));
  }
  // A reference whose address the view also receives, so the table passed in has to outlive this
  // object.
  const TextosChatSlim& textos;
  ListaFalas falas;
  QWidget janela;
  // Owned by janela through the Qt parent link, so it must not be deleted here. Members die in
  // reverse order, which removes the window and this view before falas.
  ConversaSlim* c = nullptr;
};

}  // namespace

TEST(ChatSlimConversa, PrimeiroPreenchimentoPulaProFimEPilulaConta) {
  Lista l(60);
  auto* barra = l.c->verticalScrollBar();
  // Guarantees more than a full 400 px viewport of scrolling, so that position 0 below is well
  // away from the end.
  ASSERT_GT(barra->maximum(), 400);
  EXPECT_FALSE(l.c->ultimoAnimado());  // the first fill jumps
  EXPECT_GE(barra->value(), barra->maximum() - 1);
  EXPECT_TRUE(l.c->noFim());
  // Rows are made as they come into view, not one per message up front.
  EXPECT_LT(l.c->linhasFeitas(), 60);

  // Scrolled up: arrivals of others count on the pill.
  barra->setValue(0);
  apoio::girar(5ms);
  EXPECT_FALSE(l.c->noFim());
  l.falas.push_back(l.nova(61, "b"));
  // atualizar takes the whole list, not just the additions. The count carries over between calls:
  // one arrival here and two in the next call make "3 novas".
  l.c->atualizar(l.falas);
  EXPECT_EQ(l.c->abaixo(), 1);
  ASSERT_TRUE(l.c->pilula()->isVisible());
  EXPECT_EQ(l.c->pilula()->rotulo(), "1 nova");
  l.falas.push_back(l.nova(62, "b"));
  l.falas.push_back(l.nova(63, "a"));
  l.c->atualizar(l.falas);
  EXPECT_EQ(l.c->pilula()->rotulo(), "3 novas");
  // Arrivals must not move a reader who has scrolled up.
  EXPECT_EQ(barra->value(), 0);

  // Back within 48 px of the end: the count clears and the pill goes.
  barra->setValue(barra->maximum() - 40);
  apoio::girar(5ms);
  EXPECT_EQ(l.c->abaixo(), 0);
  EXPECT_FALSE(l.c->pilula()->isVisible());

  // Scrolled up again, the reader's own message goes to the end, animated, with no pill.
  barra->setValue(0);
  apoio::girar(5ms);
  l.falas.push_back(l.nova(64, "eu"));
  // The same call as for the arrivals above; only the author "eu" makes it scroll instead of
  // count.
  l.c->atualizar(l.falas);
  EXPECT_FALSE(l.c->pilula()->isVisible());
  apoio::girar(5ms);
  EXPECT_TRUE(l.c->ultimoAnimado());
  l.assentar();
  EXPECT_GE(barra->value(), barra->maximum() - 1);
  EXPECT_TRUE(l.c->noFim());
}

TEST(ChatSlimConversa, PilulaLevaAoFim) {
  Lista l(60, TextosChatSlim::en());
  auto* barra = l.c->verticalScrollBar();
  barra->setValue(0);
  apoio::girar(5ms);
  l.falas.push_back(l.nova(61, "b"));
  l.falas.push_back(l.nova(62, "b"));
  l.c->atualizar(l.falas);
  EXPECT_EQ(l.c->pilula()->rotulo(), "2 new");
  l.c->pilula()->tocar();
  // The tap only starts the scroll, so the position is not final until this returns.
  l.assentar();
  EXPECT_GE(barra->value(), barra->maximum() - 1);
  EXPECT_EQ(l.c->abaixo(), 0);
  EXPECT_FALSE(l.c->pilula()->isVisible());
}

TEST(ChatSlimConversa, LinhasGestosNivelEHoraDoBloco) {
  const QDateTime base = QDateTime::currentDateTime().addSecs(-600);
  // Casting the const away is allowed because fala() creates the object as non-const. The fields
  // are set before the view sees the message.
  auto removida = std::const_pointer_cast<FalaChat>(fala(3, "b", base.addSecs(120)));
  removida->removida = true;
  auto traduzida = std::const_pointer_cast<FalaChat>(fala(4, "c", base.addSecs(180), QStringLiteral("olá")));
  traduzida->idioma = QStringLiteral("pt");
  traduzida->traducoes.insert(QStringLiteral("en"), QStringLiteral("hello"));
  ListaFalas falas{fala(1, "eu", base), fala(2, "b", base.addSecs(60), "x", false, 12), removida, traduzida, fala(5, "z", base.addSecs(200), "x", false, 0)};
  std::vector<FalaRef> tocados, segurados, retirados;
  QWidget janela;
  janela.resize(540, 500);
  auto* c = new ConversaSlim({.falas = falas, .meuId = QStringLiteral("eu"), .tema = &chat_social::temaChatVorane(),
                              .textos = &TextosChatSlim::en(),
                              .aoTocarAutor = [&](FalaRef f) { tocados.push_back(f); },
                              .aoSegurar = [&](FalaRef f) { segurados.push_back(f); },
                              .aoRetirar = [&](FalaRef f) { retirados.push_back(f); },
                              .larguraTela = 540},
                             &janela);
  c->setGeometry(0, 0, 540, 500);
  janela.show();
  apoio::girar(30ms);
  // Own message: the time inside the bubble, no author tap.
  QWidget* minha = c->linha("chat-slim-fala-1");
  ASSERT_NE(minha, nullptr);
  EXPECT_EQ(minha->findChild<QWidget*>("chat-slim-retrato-1"), nullptr);
  EXPECT_EQ(minha->findChild<QWidget*>("chat-slim-nome-1"), nullptr);
  QStringList textos;
  for (auto* t : minha->findChildren<TextoVorane*>()) textos << t->texto();
  EXPECT_TRUE(textos.contains(conversa::_hora(base)));
  // Another's: the level chip "Lv 12" and the time in the header; none for level 0.
  QWidget* outra = c->linha("chat-slim-fala-2");
  ASSERT_NE(outra, nullptr);
  EXPECT_NE(outra->findChild<QWidget*>("chat-slim-nivel-2"), nullptr);
  // Message 5 follows one by another author and so opens its own block; the chip is absent because
  // of level 0, not because the row lacks a header.
  EXPECT_EQ(c->linha("chat-slim-fala-5")->findChild<QWidget*>("chat-slim-nivel-5"), nullptr);
  auto* hora = outra->findChild<TextoVorane*>("chat-slim-hora-2");
  ASSERT_NE(hora, nullptr);
  EXPECT_EQ(hora->texto(), conversa::_hora(base.addSecs(60)));
  auto* retrato = outra->findChild<ControleVorane*>("chat-slim-retrato-2");
  ASSERT_NE(retrato, nullptr);
  EXPECT_EQ(retrato->nomeAcessivel(), "View profile · Nome b");
  retrato->tocar();
  ASSERT_EQ(tocados.size(), 1u);
  EXPECT_EQ(tocados[0]->id, 2);
  // Holding: another's message opens the actions; the removed one nothing; an own one withdraws.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
  // sendEvent delivers synchronously, so the lists can be checked without letting the event loop
  // run.
  QApplication::sendEvent(outra->findChild<QWidget*>("chat-slim-balao-2"), &menu);
  QApplication::sendEvent(c->linha("chat-slim-fala-3")->findChild<QWidget*>("chat-slim-balao-3"), &menu);
  QApplication::sendEvent(minha->findChild<QWidget*>("chat-slim-balao-1"), &menu);
  ASSERT_EQ(segurados.size(), 1u);
  EXPECT_EQ(segurados[0]->id, 2);
  ASSERT_EQ(retirados.size(), 1u);
  EXPECT_EQ(retirados[0]->id, 1);
  // A translation shows first; the switch survives a new list.
  auto* texto = c->linha("chat-slim-fala-4")->findChild<TextoDaFala*>();
  ASSERT_NE(texto, nullptr);
  EXPECT_EQ(texto->principal()->texto(), "hello");
  EXPECT_EQ(texto->linha()->texto(), "Translated · See original");
  EXPECT_EQ(texto->linha()->objectName(), "chat-slim-original-4");
  // Leaves message 4 on its original text, a state that differs from the default and would be lost
  // if the update reset the row.
  texto->alternar();
  falas.push_back(fala(6, "c", base.addSecs(190)));  // joins 4's block: row 4 is no longer last
  c->atualizar(falas);
  apoio::girar(20ms);
  // Looked up afresh, because the update may have replaced the widgets and the old pointer could
  // dangle.
  auto* depois = c->linha("chat-slim-fala-4")->findChild<TextoDaFala*>();
  ASSERT_NE(depois, nullptr);
  EXPECT_EQ(depois->principal()->texto(), "olá");
  EXPECT_EQ(depois->linha()->texto(), "See translation");
}
