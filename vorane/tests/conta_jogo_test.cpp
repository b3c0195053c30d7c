// The account package: texts, summary, theme scope, elements, sheets, link reminder and card.
#include "src/conta_jogo/cartao_conta.hpp"
#include "src/conta_jogo/elementos_conta.hpp"
#include "src/conta_jogo/folha_previa.hpp"
#include "src/conta_jogo/folhas_conta.hpp"
#include "src/conta_jogo/lembrete_vincular.hpp"
#include "src/conta_jogo/modelos_conta.hpp"
#include "src/conta_jogo/tema_conta.hpp"
#include "src/conta_jogo/textos_conta.hpp"
#include "src/servicos/preferencias.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QAccessible>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <QPointer>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Reads the state a screen reader would be told, which can differ from how the widget is painted.
// The interface is used without a null check, so the widget passed in has to have one.
QAccessible::State estadoAcessivel(QWidget* w) { return QAccessible::queryAccessibleInterface(w)->state(); }

// A task started now whose result the test reads once it has ended.
template <typename T>
struct Corrida {
  // Starts driving the task at once and returns without waiting, so the test can work the sheet
  // meanwhile. estado must be declared before condutor because the driver is started with it.
  explicit Corrida(QCoro::Task<T> t)
      : estado(std::make_shared<apoio::detalhe::EstadoTarefa<T>>()), condutor(apoio::detalhe::conduzir<T>(std::move(t), estado)) {}
  bool pronta() const { return estado->pronto; }
  // Turns the event loop until the task ends, rethrows what the task threw, and otherwise moves
  // the result out. Because of the move it can be read once per instance; use pronta() to ask
  // without waiting.
  T valor() {
    EXPECT_TRUE(apoio::esperarAte([&] { return estado->pronto; }));
    if (estado->erro) std::rethrow_exception(estado->erro);
    return std::move(*estado->valor);
  }
  std::shared_ptr<apoio::detalhe::EstadoTarefa<T>> estado;
  // Keeps the driving coroutine for as long as the test holds this object.
  QCoro::Task<> condutor;
};

// A window with a navigator whose first page is a scope of `tema` and `idioma`.
struct Janela {
  Janela(TemaConta tema, QString idioma, QSize tamanho = {800, 720}) {
    nav.resize(tamanho);
    pagina = new QWidget;
    pagina->setAutoFillBackground(true);
    QPalette p = pagina->palette();
    p.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    pagina->setPalette(p);
    escopo = new ContaJogoEscopo(std::move(tema), std::move(idioma), pagina);
    // Without a transition the start page is in place at once, so a later wait on emTransicao
    // concerns the sheet alone.
    [[maybe_unused]] auto t = nav.empurrar(std::make_unique<RotaPagina>(escopo, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    apoio::girar(10ms);
  }
  // Looks at the top route as it is now and doesn't wait, so call folhaAberta first. Without a
  // name the first descendant of the type is returned, which is null when there is none.
  template <typename W>
  W* noTopo(const QString& nome = {}) {
    Rota* r = nav.topo();
    return r ? r->findChild<W*>(nome) : nullptr;
  }
  // Waits for the sheet to be placed and shown.
  bool folhaAberta(const QString& nomeRota) {
    // The route is on top before its movement has ended; checking emTransicao too means positions
    // and sizes read afterwards are final.
    return apoio::esperarAte([&] { return nav.topo() && nav.topo()->nome() == nomeRota && !nav.emTransicao(); });
  }
  // Declared before the navigator, so it is in force when the navigator is built and is released
  // after it is gone.
  apoio::SemAnimacoes semMovimento;
  Navegador nav;
  QWidget* pagina;
  ContaJogoEscopo* escopo;
};

// Each theme is paired with the short name that goes into its image files.
const std::vector<std::pair<const char*, TemaConta>>& temas() {
  static const std::vector<std::pair<const char*, TemaConta>> t = {{"claro", TemaConta::padrao()}, {"app", TemaConta::app()}};
  return t;
}

// Same order as the columns of the text table: Portuguese 0, English 1, Japanese 2.
const char* const idiomas[] = {"pt", "en", "ja"};

// ---- Texts ----

TEST(TextosConta, LinguaChaveAusenteEMarcadores) {
  // Each case gives key, language and values, and the text expected from them.
  struct Caso {
    QString chave, idioma;
    TextosConta::Vars vars;
    QString esperado;
  };
  // An unknown key comes back as itself. The language is matched by its first part without regard
  // to case, so "pt-BR" and "PT" are Portuguese, and an unknown or empty language falls to
  // English. A marker with no value stays in the text, as in "Entrar com {p}".
  const std::vector<Caso> casos = {
      {"nao_existe", "pt", {}, "nao_existe"},
      {"nao_existe", "en", {}, "nao_existe"},
      {"nao_existe", "ja", {}, "nao_existe"},
      {"sair", "pt", {}, "Sair"},
      {"sair", "pt-BR", {}, "Sair"},
      {"sair", "PT", {}, "Sair"},
      {"sair", "ja", {}, "ログアウト"},
      {"sair", "ja-JP", {}, "ログアウト"},
      {"sair", "es", {}, "Sign out"},
      {"sair", "", {}, "Sign out"},
      {"entrar_com", "pt", {}, "Entrar com {p}"},
      {"entrar_com", "en", {{"p", "Google"}}, "Sign in with Google"},
      {"nivel", "pt", {{"nivel", "7"}}, "Nível 7"},
      // A value holding braces is not scanned again.
      {"conta_de", "en", {{"p", "{p}"}}, "{p} account"},
      {"entrar_com", "en", {{"p", "{nivel}"}, {"nivel", "9"}}, "Sign in with {nivel}"},
  };
  for (const Caso& c : casos) EXPECT_EQ(TextosConta::t(c.chave, c.idioma, c.vars), c.esperado) << c.chave.toStdString() << " " << c.idioma.toStdString();
  EXPECT_EQ(TextosConta::_indice("pT-pt"), 0);
  EXPECT_EQ(TextosConta::_indice("JA"), 2);
  EXPECT_EQ(TextosConta::_indice("en"), 1);
  ASSERT_TRUE(TextosConta::cru("email"));
  // Column 1 is English. cru gives the whole row, and nothing for an unknown key, unlike t.
  EXPECT_EQ((*TextosConta::cru("email"))[1], "Email");
  EXPECT_FALSE(TextosConta::cru("nao_existe"));
}

// Guards the table as a whole: the number of keys, no key twice, no empty text, and the same
// markers in the three languages. Adding or removing a text means changing the count here.
TEST(TextosConta, TabelaCompletaComOsMesmosMarcadores) {
  const std::vector<QString> chaves = TextosConta::chaves();
  EXPECT_EQ(chaves.size(), 57u);
  // The set drops repeats, so a key entered twice would leave fewer than 57.
  EXPECT_EQ(QSet<QString>(chaves.begin(), chaves.end()).size(), 57);
  const QRegularExpression marcador(QStringLiteral("\\{(\\w+)\\}"));
  const auto marcadores = [&](const QString& s) {
    QSet<QString> r;
    // Collects the names between the braces as a set. A translation may therefore put its markers
    // in another order, but may not lose one or add one.
    for (auto it = marcador.globalMatch(s); it.hasNext();) r.insert(it.next().captured(1));
    return r;
  };
  // A missing key would be shown to the player as its raw name instead of failing, so the keys
  // listed here are checked by name.
  for (const char* k : {"so_neste_aparelho", "vincule_txt", "entrar_txt", "escolha_txt", "convidado_guardado_txt", "ficar_dica",
                        "vinculado_ok", "ja_nessa_conta", "sem_conta", "erro_generico", "atualize_app", "convidado_guardado",
                        "volta_expirou", "volta_indisponivel", "previa_indisponivel", "sair_convidado_txt", "lembrete_txt",
                        "trocou_ok", "salvo_as", "desde", "conta_de"})
    EXPECT_TRUE(TextosConta::cru(k)) << k;
  for (const QString& k : chaves) {
    const auto t = *TextosConta::cru(k);
    for (const QString& s : t) EXPECT_FALSE(s.isEmpty()) << k.toStdString();
    // English is the reference the other two columns are compared with.
    EXPECT_EQ(marcadores(t[0]), marcadores(t[1])) << k.toStdString();
    EXPECT_EQ(marcadores(t[2]), marcadores(t[1])) << k.toStdString();
  }
  EXPECT_EQ(TextosConta::t("vinculado_ok", "en", {{"p", "Google"}}), "Done! Your progress is saved to your Google account.");
}

// The three names for password sign-in give the same label. An id that isn't known, including the
// empty one, comes back unchanged.
TEST(TextosConta, NomeProvedor) {
  const std::vector<std::pair<QString, QString>> casos = {{"google", "Google"},   {"apple", "Apple"},     {"facebook", "Facebook"},
                                                          {"email", "E-mail"},    {"senha", "E-mail"},    {"password", "E-mail"},
                                                          {"discord", "discord"}, {"", ""}};
  for (const auto& [id, nome] : casos) EXPECT_EQ(nomeProvedor(id), nome) << id.toStdString();
}

// ---- Summary ----

TEST(ResumoConta, DaPreviaMantemAOrdemPulaNuloETextoDeNumeros) {
  // The input mixes the cases that matter: a fractional level, a null, an entry without a label, a
  // number sent as text, and a creation time late in the evening.
  const Json previa = Json::parse(R"({"nome": "Ana", "nivel": 12.9, "foto_url": "https://x/a.png", "cor": "#112233",
    "provedores": ["google", "email"], "emailMascarado": "a***@b.com", "convidado": false,
    "criadaEm": "2024-03-05T23:30:00Z",
    "resumo": {"vitorias": 41, "herois": "12", "nulo": null, "desconhecido": 3, "taxa": 0.5, "skins": 7}})");
  // "desconhecido" has no label here and so must give no line. "nulo" has one, which shows that it
  // is dropped for its null value.
  const std::map<QString, QString> rotulos = {
      {"vitorias", "Vitórias"}, {"herois", "Heróis"}, {"nulo", "Nulo"}, {"taxa", "Taxa"}, {"skins", "Skins"}};
  const ResumoConta r = ResumoConta::daPrevia(previa, rotulos);
  EXPECT_EQ(r.nome, "Ana");
  EXPECT_EQ(r.nivel, 12);
  EXPECT_EQ(r.fotoUrl, "https://x/a.png");
  EXPECT_EQ(r.provedores, (std::vector<QString>{"google", "email"}));
  EXPECT_FALSE(r.convidado);
  ASSERT_TRUE(r.criadaEm);
  // The time is 23:30 UTC, so converting it in a zone east of UTC would give 06/03/2024.
  EXPECT_EQ(dataCurta(*r.criadaEm, "pt"), "05/03/2024");  // as sent, not moved to local time
  // The order is that of the JSON, not that of the label map, which is sorted and would put
  // "herois" first. Numbers become text as they stand, 0.5 included, and the text "12" is kept.
  const std::vector<LinhaProgresso> esperado = {{"Vitórias", "41"}, {"Heróis", "12"}, {"Taxa", "0.5"}, {"Skins", "7"}};
  EXPECT_EQ(r.resumo, esperado);

  // A date that can't be read and a level beyond int leave their fields empty instead of throwing,
  // and missing fields do the same.
  const ResumoConta vazio = ResumoConta::daPrevia(Json::parse(R"({"criadaEm": "ontem", "nivel": 1e300})"), {});
  EXPECT_EQ(vazio.nome, "");
  EXPECT_FALSE(vazio.nivel);
  EXPECT_FALSE(vazio.criadaEm);
  EXPECT_TRUE(vazio.provedores.empty());
  EXPECT_TRUE(vazio.resumo.empty());
}

// A field of the wrong type is refused as a whole with invalid_argument. The line against the test
// above is the type: a level of 1e300 is a number and is merely dropped, while the text "7" is an
// error.
TEST(ResumoConta, DaPreviaFalhaComCampoDeTipoErrado) {
  for (const char* texto : {R"({"nome": 5})", R"({"emailMascarado": 3})", R"({"cor": 123456})", R"({"provedores": "google"})",
                            R"({"provedores": [1]})", R"({"nivel": "7"})", R"({"resumo": [1, 2]})", R"([])"})
    EXPECT_THROW(ResumoConta::daPrevia(Json::parse(texto), {}), std::invalid_argument) << texto;
}

TEST(FolhaPrevia, DataCurta) {
  const QDateTime d = QDateTime::fromString("2024-03-05T10:00:00", Qt::ISODate);
  // Portuguese puts the day first, other languages the year. The match is on lower case here: "PT"
  // gets the year first, although the text table reads "PT" as Portuguese.
  const std::vector<std::pair<QString, QString>> casos = {
      {"pt", "05/03/2024"}, {"pt-BR", "05/03/2024"}, {"en", "2024/03/05"}, {"PT", "2024/03/05"}, {"ja", "2024/03/05"}};
  for (const auto& [idioma, esperado] : casos) EXPECT_EQ(dataCurta(d, idioma), esperado) << idioma.toStdString();
}

// ---- Theme and scope ----

TEST(ContaJogoEscopo, ForaDeEscopoClaroEPortugues) {
  // Stands outside any scope, so the lookup has to fall back to the light theme and Portuguese. A
  // null widget is allowed too.
  QWidget solto;
  const auto a = ContaJogoEscopo::de(&solto);
  EXPECT_EQ(a.tema, TemaConta::padrao());
  // The value is written alpha first: FF for opaque, then red, green and blue.
  EXPECT_EQ(a.tema.superficie, QColor::fromRgba(0xFFFFFBF2));
  EXPECT_EQ(a.idioma, "pt");
  EXPECT_EQ(ContaJogoEscopo::de(nullptr).idioma, "pt");
  // A locale set on the widget or a parent is the language in force.
  QWidget pai;
  pai.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
  // The locale is set on the parent alone; the child inherits it from there.
  QWidget filho(&pai);
  EXPECT_EQ(ContaJogoEscopo::de(&filho).idioma, "ja");
  // The default language function applies without a locale.
  ContaJogoEscopo::_idiomaPadrao = [] { return QStringLiteral("en"); };
  EXPECT_EQ(ContaJogoEscopo::de(&solto).idioma, "en");
  // The function is static and would change the language of every later test in the process, so it
  // is taken out again.
  ContaJogoEscopo::_idiomaPadrao = {};

  // The nearest scope wins.
  auto* dentro = new QWidget;
  ContaJogoEscopo interno(TemaConta::app(), "ja", dentro);
  EXPECT_EQ(ContaJogoEscopo::de(dentro).tema, TemaConta::app());
  EXPECT_EQ(ContaJogoEscopo::de(dentro).idioma, "ja");
  int mudou = 0;
  // The signal must come for real changes only: setting the same theme and language is silent, a
  // new language signals once.
  QObject::connect(&interno, &ContaJogoEscopo::mudou, [&] { ++mudou; });
  interno.definir(TemaConta::app(), "ja");
  EXPECT_EQ(mudou, 0);
  interno.definir(TemaConta::app(), "en");
  EXPECT_EQ(mudou, 1);
  EXPECT_EQ(ContaJogoEscopo::de(dentro).idioma, "en");

  const tema::EstiloTexto e = TemaConta::app().estilo(14);
  EXPECT_EQ(e.cor, TemaConta::app().texto);
  EXPECT_EQ(e.fonte.weight(), QFont::DemiBold);
  EXPECT_DOUBLE_EQ(e.altura, 1.25);
  EXPECT_EQ(e.fonte.families().value(0), "Inter");
}

// ---- Elements ----

TEST(ElementosConta, BotaoContaInerteEAnunciadoDesligado) {
  // Counts the tap sounds, so the test can show that an inert button doesn't even click.
  apoio::OuvidoSom som;
  // There is no aoTocar, and that alone makes the button inert: announced as disabled and silent
  // on a tap, yet still painted in its full colours.
  BotaoConta inerte({.rotulo = "Ver conta", .tipo = TipoBotaoConta::primario, .chave = "k"});
  inerte.resize(200, 44);
  EXPECT_EQ(inerte.objectName(), "k");
  EXPECT_EQ(inerte.sizeHint().height(), 44);
  EXPECT_TRUE(estadoAcessivel(&inerte).disabled);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&inerte)->role(), QAccessible::Button);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&inerte)->text(QAccessible::Name), "Ver conta");
  apoio::tocar(&inerte);
  EXPECT_EQ(som.toques(), 0);
  // Drawn in its colours anyway.
  EXPECT_EQ(inerte.grab().toImage().pixelColor(6, 22), TemaConta::padrao().destaque);

  int toques = 0;
  // The same kind of button with an action is announced as enabled and runs it once per tap.
  BotaoConta ativo({.rotulo = "Sair", .aoTocar = [&] { ++toques; }, .tipo = TipoBotaoConta::perigo});
  ativo.resize(200, 44);
  EXPECT_FALSE(estadoAcessivel(&ativo).disabled);
  apoio::tocar(&ativo);
  EXPECT_EQ(toques, 1);

  const TemaConta t = TemaConta::padrao();
  struct Caso {
    TipoBotaoConta tipo;
    QColor fundo, conteudo;
  };
  // These buttons are outside any scope, so the default theme's colours are expected. None has an
  // action, which shows that the colours follow the type alone.
  for (const Caso& c : {Caso{TipoBotaoConta::primario, t.destaque, t.fundo}, Caso{TipoBotaoConta::secundario, t.superficie, t.texto},
                        Caso{TipoBotaoConta::texto, Qt::transparent, t.destaque}, Caso{TipoBotaoConta::perigo, Qt::transparent, t.erro}}) {
    BotaoConta b({.rotulo = "x", .tipo = c.tipo});
    EXPECT_EQ(b.cores().fundo, c.fundo);
    EXPECT_EQ(b.cores().conteudo, c.conteudo);
  }
}

// Being busy overrides the action: the button has an aoTocar, but it spins, is announced as
// disabled and ignores taps until the state is lifted.
TEST(ElementosConta, BotaoProvedorOcupadoGiraEAnunciaDesligado) {
  int toques = 0;
  BotaoProvedor b({.metodo = "google", .rotulo = "Google", .rotuloAcessivel = "Salvar com Google", .aoTocar = [&] { ++toques; }, .ocupado = true});
  b.resize(200, 44);
  EXPECT_EQ(b.objectName(), "conta-provedor-google");
  ASSERT_TRUE(b.giro());
  EXPECT_TRUE(estadoAcessivel(&b).disabled);
  // A screen reader hears the longer label, while the button shows just "Google".
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&b)->text(QAccessible::Name), "Salvar com Google");
  apoio::tocar(&b);
  EXPECT_EQ(toques, 0);
  // Lifting the state on the same button is enough; it needn't be built again.
  b.definirOcupado(false);
  EXPECT_FALSE(b.giro());
  EXPECT_FALSE(estadoAcessivel(&b).disabled);
  apoio::tocar(&b);
  EXPECT_EQ(toques, 1);

  BotaoProvedor apple({.metodo = "apple", .rotulo = "Apple"});
  apple.resize(200, 44);
  EXPECT_TRUE(estadoAcessivel(&apple).disabled);  // no action
  // The point is in the middle of the width and 3 pixels from the top edge, above the label, so it
  // reads the button's own fill.
  EXPECT_EQ(apple.grab().toImage().pixelColor(100, 3), QColor::fromRgba(0xFF111111));
  BotaoProvedor branco({.metodo = "facebook", .rotulo = "Facebook"});
  branco.resize(200, 44);
  EXPECT_EQ(branco.grab().toImage().pixelColor(100, 3), QColor(Qt::white));
}

TEST(ElementosConta, MarcaEAvatar) {
  // Google's mark has no glyph because it is painted in several colours by pintarG. A method that
  // isn't known gets the mail glyph in the theme's muted colour.
  EXPECT_FALSE(MarcaProvedor("google", 18).glifo());
  EXPECT_EQ(MarcaProvedor("apple", 18).glifo(), Gx::apple);
  EXPECT_EQ(MarcaProvedor("apple", 18).corGlifo(), QColor(Qt::white));
  EXPECT_EQ(MarcaProvedor("facebook", 18).corGlifo(), QColor::fromRgba(0xFF1877F2));
  EXPECT_EQ(MarcaProvedor("email", 18).glifo(), Gx::correio);
  EXPECT_EQ(MarcaProvedor("discord", 18).glifo(), Gx::correio);
  EXPECT_EQ(MarcaProvedor("discord", 18).corGlifo(), TemaConta::padrao().suave);

  // The painted G: red at the top, blue bar on the right of the centre.
  QImage g(96, 96, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels. Clearing it makes the alpha of 0 expected inside the ring
  // meaningful.
  g.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixels are read below.
    QPainter p(&g);
    marca_provedor::pintarG(p, QRectF(0, 0, 96, 96));
  }
  EXPECT_EQ(g.pixelColor(48, 4), QColor::fromRgba(0xFFEA4335));
  EXPECT_EQ(g.pixelColor(4, 48), QColor::fromRgba(0xFFFBBC05));
  EXPECT_EQ(g.pixelColor(48, 92), QColor::fromRgba(0xFF34A853));
  EXPECT_EQ(g.pixelColor(70, 48), QColor::fromRgba(0xFF4285F4));
  // A point left of the centre, in the opening of the letter, has to stay unpainted.
  EXPECT_EQ(g.pixelColor(30, 48).alpha(), 0);

  struct Cor {
    QString texto;
    std::optional<QColor> esperado;
  };
  // A colour is exactly six hex digits with at most one "#" before them. "#12ab9" has five digits,
  // and "#+12ab9" has six characters, but a sign is not a digit even though number parsing may
  // accept one.
  for (const Cor& c : {Cor{"#12ab9F", QColor(0x12, 0xAB, 0x9F)}, Cor{"12ab9f", QColor(0x12, 0xAB, 0x9F)}, Cor{"#12ab9", std::nullopt},
                       Cor{"#12ab9g", std::nullopt}, Cor{"##12ab9f", std::nullopt}, Cor{"", std::nullopt}, Cor{"#+12ab9", std::nullopt}})
    EXPECT_EQ(AvatarConta::_cor(c.texto), c.esperado) << c.texto.toStdString();

  // A relative path is not used as a photo, so the disc with the initial is drawn. The five-digit
  // colour is not valid either, and the disc falls back to the theme's highlight.
  AvatarConta relativo(QStringLiteral("fotos/a.png"), "Érica", QStringLiteral("#12ab9"));
  EXPECT_FALSE(relativo.comFoto());
  EXPECT_EQ(relativo.inicial(), "É");
  EXPECT_EQ(relativo.corDisco(), TemaConta::padrao().destaque);
  EXPECT_EQ(relativo.grab().toImage().pixelColor(4, 20), TemaConta::padrao().destaque);
  // A user-perceived character: the combining accent and the flag stay whole.
  EXPECT_EQ(AvatarConta::inicialDe(QStringLiteral("e\u0301va")), QStringLiteral("e\u0301"));
  // The flag is two code points, four UTF-16 units in all, so taking the first QChar would cut it
  // in half.
  EXPECT_EQ(AvatarConta::inicialDe(QStringLiteral("\U0001F1EF\U0001F1F5 jp")), QStringLiteral("\U0001F1EF\U0001F1F5"));
  EXPECT_EQ(AvatarConta::inicialDe(""), "");
  // A valid colour wins over the theme, with or without the "#".
  AvatarConta colorido(std::nullopt, "ana", QStringLiteral("ff0000"));
  EXPECT_EQ(colorido.corDisco(), QColor(Qt::red));
}

// Draws the elements together, once per theme, into one image each, in normal, inert, busy and
// squeezed form.
TEST(ElementosConta, Imagens) {
  for (const auto& [nomeTema, t] : temas()) {
    auto* painel = new QWidget;
    auto* l = new QVBoxLayout(painel);
    l->setContentsMargins(16, 16, 16, 16);
    ContaJogoEscopo escopo(t, "pt", painel);
    escopo.setAutoFillBackground(true);
    QPalette pal = escopo.palette();
    pal.setColor(QPalette::Window, t.superficie);
    escopo.setPalette(pal);
    for (TipoBotaoConta tipo : {TipoBotaoConta::primario, TipoBotaoConta::secundario, TipoBotaoConta::texto, TipoBotaoConta::perigo}) {
      auto* linha = new QHBoxLayout;
      linha->addWidget(new BotaoConta({.rotulo = "Ver conta", .aoTocar = [] {}, .glifo = Gx::olho, .tipo = tipo}));
      linha->addWidget(new BotaoConta({.rotulo = "Inerte", .glifo = Gx::sair, .tipo = tipo}));
      linha->addWidget(new BotaoConta({.rotulo = "Um rótulo longo que precisa encolher bastante", .aoTocar = [] {}, .tipo = tipo}));
      l->addLayout(linha);
      // The third button of the row has the long label; 180 pixels forces it to fit the text into
      // less room. The index depends on the order in which the three were added above.
      linha->itemAt(2)->widget()->setFixedWidth(180);
    }
    for (const char* id : {"google", "apple", "facebook", "email", "discord"}) {
      auto* linha = new QHBoxLayout;
      linha->addWidget(new BotaoProvedor({.metodo = id, .rotulo = "Entrar com " + nomeProvedor(id), .aoTocar = [] {}}));
      // The same provider in its busy state, beside the normal one.
      linha->addWidget(new BotaoProvedor({.metodo = id, .rotulo = nomeProvedor(id), .aoTocar = [] {}, .ocupado = true}));
      l->addLayout(linha);
    }
    auto* marcas = new QHBoxLayout;
    for (double lado : {18.0, 36.0, 96.0}) marcas->addWidget(new MarcaProvedor("google", lado));
    for (const char* id : {"apple", "facebook", "email"}) marcas->addWidget(new MarcaProvedor(id, 36, std::nullopt));
    marcas->addStretch(1);
    l->addLayout(marcas);
    auto* chips = new QHBoxLayout;
    chips->addWidget(new ChipConta("Convidado", std::nullopt, t.aviso));
    chips->addWidget(new ChipConta("Conta vinculada", QStringLiteral("google"), t.destaque));
    chips->addWidget(new AvatarConta(std::nullopt, "Ana", std::nullopt));
    // A relative photo path again, so this shows the disc with a Japanese initial and a given
    // colour.
    chips->addWidget(new AvatarConta(QStringLiteral("img/a.png"), "日本", QStringLiteral("#8844cc")));
    chips->addStretch(1);
    l->addLayout(chips);
    escopo.resize(720, escopo.sizeHint().height());
    const QImage img = apoio::salvarTela(escopo, "conta_elementos", nomeTema);
    // The margin is 16 pixels, so a point 4 pixels from the top right corner is bare background
    // and proves that the theme's surface was painted.
    EXPECT_EQ(img.pixelColor(img.width() - 4, 4), t.superficie);
  }
}

// ---- Sign-in sheet and chooser ----

TEST(FolhasConta, EntrarAparaOEmailEAceitaSenhaDeUmEspaco) {
  Janela j(TemaConta::app(), "en");
  // The task stays pending while the sheet is open and ends with the request, or with nothing when
  // the sheet is dismissed.
  Corrida<std::optional<PedidoEntrada>> c(mostrarEntrarConta(j.pagina, {"google", "facebook"}));
  ASSERT_TRUE(j.folhaAberta("conta:entrar"));
  auto* folha = j.noTopo<folhas_conta::FolhaEntrar>();
  ASSERT_TRUE(folha);
  // The sheet repeats the caller's scope and stays within 480.
  EXPECT_EQ(ContaJogoEscopo::de(folha).tema, TemaConta::app());
  EXPECT_EQ(ContaJogoEscopo::de(folha).idioma, "en");
  EXPECT_LE(folha->width(), 480);
  EXPECT_EQ(folha->findChildren<BotaoProvedor*>().size(), 2);
  auto* verConta = j.noTopo<BotaoConta>("entrar-ver-conta");
  ASSERT_TRUE(verConta && j.noTopo<CampoVorane>("entrar-email") && j.noTopo<CampoVorane>("entrar-senha"));
  EXPECT_EQ(verConta->params().rotulo, "View account");

  // The eye toggles the password's visibility and its label.
  EXPECT_EQ(folha->senha()->editor()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(folha->alternarSenha()->params().rotulo, "Show password");
  folha->alternarSenha()->tocar();
  EXPECT_EQ(folha->senha()->editor()->echoMode(), QLineEdit::Normal);
  // The glyph changes together with the label, so both say what the next tap will do.
  EXPECT_EQ(folha->alternarSenha()->glifo(), Gx::cadeado);
  EXPECT_EQ(folha->alternarSenha()->params().rotulo, "Hide password");
  apoio::salvarTela(j.nav, "conta_entrar", "app", "en");

  // Without "@" nothing happens; an empty password neither.
  folha->email()->editor()->setText("ana.exemplo.com");
  // This password alone would be accepted, so the missing "@" is what holds the request back.
  // Next, the address is good and the password is empty.
  folha->senha()->editor()->setText("x");
  verConta->tocar();
  folha->email()->editor()->setText("  ana@exemplo.com  ");
  folha->senha()->editor()->setText("");
  verConta->tocar();
  // Lets the event loop run, so that a sheet closing by mistake would show in the next two checks.
  apoio::girar(20ms);
  EXPECT_FALSE(c.pronta());
  EXPECT_EQ(j.nav.topo()->nome(), "conta:entrar");
  // A single space is a password like any other. It is passed on as typed, whereas the address
  // loses the spaces around it.
  folha->senha()->editor()->setText(" ");
  verConta->tocar();
  const std::optional<PedidoEntrada> r = c.valor();
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (PedidoEntrada{"email", "ana@exemplo.com", " "}));
}

TEST(FolhasConta, EntrarComProvedorOuDispensada) {
  Janela j(TemaConta::padrao(), "pt");
  {
    // The block ends this task before a second sheet is opened on the same page.
    Corrida<std::optional<PedidoEntrada>> c(mostrarEntrarConta(j.pagina, {"google"}));
    ASSERT_TRUE(j.folhaAberta("conta:entrar"));
    auto* b = j.noTopo<BotaoProvedor>("conta-provedor-google");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->params().rotulo, "Entrar com Google");
    b->tocar();
    // Choosing a provider fills in the method alone; address and password stay at their defaults.
    EXPECT_EQ(c.valor(), (PedidoEntrada{.metodo = "google"}));
  }
  // Waits until the start page is the only route. Both sheets have the same route name, so
  // folhaAberta could otherwise take the closing one for the new one.
  ASSERT_TRUE(apoio::esperarAte([&] { return !j.nav.emTransicao() && j.nav.rotas().size() == 1; }));
  Corrida<std::optional<PedidoEntrada>> c(mostrarEntrarConta(j.pagina, {}));
  ASSERT_TRUE(j.folhaAberta("conta:entrar"));
  auto* folha = j.noTopo<folhas_conta::FolhaEntrar>();
  EXPECT_TRUE(folha->findChildren<BotaoProvedor*>().isEmpty());
  // The separator is there even with no provider buttons above it.
  EXPECT_TRUE(j.noTopo<QWidget>("entrar-separador"));
  for (const char* lingua : idiomas) {
    Q_UNUSED(lingua);
  }
  apoio::salvarTela(j.nav, "conta_entrar", "sem_provedores", "pt");
  // Dismissing the sheet ends the task with an empty result, not with an empty request.
  j.nav.talvezFechar();
  EXPECT_FALSE(c.valor());
}

TEST(FolhasConta, EscolherProvedorListaEmailPorUltimo) {
  for (const char* lingua : idiomas) {
    Janela j(TemaConta::app(), lingua);
    {
      Corrida<std::optional<QString>> c(folhas_conta::escolherProvedor(j.pagina, {"google", "facebook"}));
      ASSERT_TRUE(j.folhaAberta("conta:escolher-provedor"));
      QStringList ids;
      // Children are listed in the order they were added, so this reads the buttons as the sheet
      // arranged them.
      for (auto* b : j.noTopo<folhas_conta::FolhaEscolherProvedor>()->findChildren<BotaoProvedor*>()) ids << b->params().metodo;
      EXPECT_EQ(ids, (QStringList{"google", "facebook", "email"}));
      EXPECT_EQ(j.noTopo<BotaoProvedor>("conta-provedor-google")->params().rotulo,
                TextosConta::t("salvar_com", lingua, {{"p", "Google"}}));
      // The e-mail button has the plain label, without the "save with" wording of the providers.
      EXPECT_EQ(j.noTopo<BotaoProvedor>("conta-provedor-email")->params().rotulo, TextosConta::t("email", lingua));
      apoio::salvarTela(j.nav, "conta_escolher_provedor", "app", lingua);
      j.noTopo<BotaoProvedor>("conta-provedor-facebook")->tocar();
      EXPECT_EQ(c.valor(), "facebook");
    }
    // The case without providers doesn't depend on the language, so it runs for Portuguese alone.
    if (QString(lingua) != "pt") continue;
    ASSERT_TRUE(apoio::esperarAte([&] { return !j.nav.emTransicao() && j.nav.rotas().size() == 1; }));
    Corrida<std::optional<QString>> c(folhas_conta::escolherProvedor(j.pagina, {}));
    ASSERT_TRUE(j.folhaAberta("conta:escolher-provedor"));
    const auto botoes = j.noTopo<folhas_conta::FolhaEscolherProvedor>()->findChildren<BotaoProvedor*>();
    // E-mail is offered even when the caller passes no provider, so the chooser is not left empty.
    ASSERT_EQ(botoes.size(), 1);
    EXPECT_EQ(botoes[0]->params().metodo, "email");
    botoes[0]->tocar();
    EXPECT_EQ(c.valor(), "email");
  }
}

// Images of the sheet with three providers in the light theme, each closed by a dismissal so the
// task ends before the window goes.
TEST(FolhasConta, EntrarNasTresLinguas) {
  for (const char* lingua : idiomas) {
    Janela j(TemaConta::padrao(), lingua);
    Corrida<std::optional<PedidoEntrada>> c(mostrarEntrarConta(j.pagina, {"google", "apple", "facebook"}));
    ASSERT_TRUE(j.folhaAberta("conta:entrar"));
    apoio::salvarTela(j.nav, "conta_entrar", "claro", lingua);
    j.nav.talvezFechar();
    EXPECT_FALSE(c.valor());
  }
}

// ---- Preview sheet ----

ResumoConta resumoDe(QString nome, bool convidado, int linhas = 2) {
  // A summary with fixed level, date and method, so tests differ only in what they pass. The
  // masked address is left out for a guest. The lines are numbered from 1 with values in tens: two
  // lines give "Linha 1" with 10 and "Linha 2" with 20.
  ResumoConta r;
  r.nome = std::move(nome);
  r.nivel = 23;
  r.convidado = convidado;
  r.provedores = {"google"};
  // Both branches need the same type, hence the explicit optional around the address.
  r.emailMascarado = convidado ? std::nullopt : std::optional<QString>("an***@exemplo.com");
  r.criadaEm = QDateTime::fromString("2024-03-05T10:00:00", Qt::ISODate);
  for (int i = 0; i < linhas; ++i) r.resumo.push_back({QStringLiteral("Linha %1").arg(i + 1), QString::number(10 * (i + 1))});
  return r;
}

// The local account is not a guest, so nothing could be lost by switching and one tap answers.
TEST(FolhaPrevia, NaoConvidadoUmToque) {
  Janela j(TemaConta::app(), "pt");
  Corrida<std::optional<EscolhaPrevia>> c(mostrarPreviaConta(j.pagina, {}, resumoDe("Outra", false), resumoDe("Local", false), "google"));
  ASSERT_TRUE(j.folhaAberta("conta:previa"));
  // The sheet may be deleted while the test waits for the answer; QPointer turns null then, where
  // a plain pointer would dangle.
  QPointer<folha_previa::FolhaPreviaConta> folha = j.noTopo<folha_previa::FolhaPreviaConta>();
  ASSERT_TRUE(folha);
  EXPECT_LE(folha->width(), 620);
  ASSERT_TRUE(j.noTopo<BotaoConta>("previa-usar-conta"));
  j.noTopo<BotaoConta>("previa-usar-conta")->tocar();
  EXPECT_EQ(c.valor(), EscolhaPrevia::usarConta);
  // One tap answers at once: the sheet closes (and may already be gone) without asking again.
  EXPECT_TRUE(!folha || !folha->confirmando());
}

// The local account is a guest. The first tap shows a notice and renames the button, and the
// second one, on the renamed button, gives the answer.
TEST(FolhaPrevia, ConvidadoConfirmaEmDoisToques) {
  for (const char* lingua : idiomas) {
    Janela j(TemaConta::app(), lingua);
    Corrida<std::optional<EscolhaPrevia>> c(
        mostrarPreviaConta(j.pagina, {}, resumoDe("Conta Google", false), resumoDe("Convidado 1234", true), "google"));
    ASSERT_TRUE(j.folhaAberta("conta:previa"));
    auto* folha = j.noTopo<folha_previa::FolhaPreviaConta>();
    EXPECT_TRUE(folha->aviso()->isHidden());
    // Taken before the notice appears, to show below that the sheet grows for it.
    const int antes = folha->height();
    apoio::salvarTela(j.nav, "conta_previa", "larga", lingua);
    j.noTopo<BotaoConta>("previa-usar-conta")->tocar();
    apoio::girar(20ms);
    // The first tap must leave the question open; an answer here would switch accounts without a
    // confirmation.
    EXPECT_FALSE(c.pronta());
    EXPECT_TRUE(folha->confirmando());
    EXPECT_FALSE(folha->aviso()->isHidden());
    EXPECT_EQ(folha->aviso()->objectName(), "previa-aviso-guardado");
    // The confirming state gives the button another object name, so it has to be looked up again
    // by the new one.
    ASSERT_TRUE(j.noTopo<BotaoConta>("previa-confirmar"));
    EXPECT_EQ(j.noTopo<BotaoConta>("previa-confirmar")->params().rotulo, TextosConta::t("confirmar_troca", lingua));
    // The new height comes with a later layout pass, so it is waited for instead of read at once.
    // The message lists the heights involved for the case where it never grows.
    EXPECT_TRUE(apoio::esperarAte([&] { return folha->height() > antes; })) << antes << " " << folha->heightForWidth(folha->width()) << " " << j.nav.topo()->conteudo()->heightForWidth(folha->width()) << " " << folha->aviso()->height();
    apoio::salvarTela(j.nav, "conta_previa", "confirmando", lingua);
    j.noTopo<BotaoConta>("previa-confirmar")->tocar();
    EXPECT_EQ(c.valor(), EscolhaPrevia::usarConta);
  }
}

TEST(FolhaPrevia, FicarAquiEDispensar) {
  Janela j(TemaConta::padrao(), "en");
  {
    Corrida<std::optional<EscolhaPrevia>> c(mostrarPreviaConta(j.pagina, {}, resumoDe("A", false), resumoDe("B", true), "email"));
    ASSERT_TRUE(j.folhaAberta("conta:previa"));
    EXPECT_TRUE(j.noTopo<TextoVorane>() != nullptr);
    j.noTopo<BotaoConta>("previa-ficar")->tocar();
    // Staying is an answer of its own, different from the empty result of a dismissal below.
    EXPECT_EQ(c.valor(), EscolhaPrevia::ficarAqui);
  }
  ASSERT_TRUE(apoio::esperarAte([&] { return !j.nav.emTransicao() && j.nav.rotas().size() == 1; }));
  Corrida<std::optional<EscolhaPrevia>> c(mostrarPreviaConta(j.pagina, {}, resumoDe("A", false), resumoDe("B", true), "email"));
  ASSERT_TRUE(j.folhaAberta("conta:previa"));
  // Leaves the sheet half confirmed. Dismissing it now must not count as agreeing to the switch.
  j.noTopo<BotaoConta>("previa-usar-conta")->tocar();
  j.nav.talvezFechar();
  EXPECT_FALSE(c.valor());
}

TEST(FolhaPrevia, LarguraDe339Empilha) {
  // 340 is the first width with the cards side by side; at 339 they are stacked with the local one
  // on top.
  for (const auto& [largura, lado] : std::vector<std::pair<int, bool>>{{339, false}, {340, true}}) {
    Janela j(TemaConta::app(), "pt", {largura, 720});
    Corrida<std::optional<EscolhaPrevia>> c(mostrarPreviaConta(j.pagina, {}, resumoDe("Outra", false), resumoDe("Local", true), "google"));
    ASSERT_TRUE(j.folhaAberta("conta:previa"));
    auto* folha = j.noTopo<folha_previa::FolhaPreviaConta>();
    // Both widths are below the sheet's limit of 620, so it fills the window.
    EXPECT_EQ(folha->width(), largura);
    EXPECT_EQ(folha->cartoes()->ladoALado(), lado) << largura;
    auto* local = j.noTopo<QWidget>("previa-local");
    auto* conta = j.noTopo<QWidget>("previa-conta");
    ASSERT_TRUE(local && conta);
    if (lado) {
      EXPECT_EQ(local->y(), conta->y());
      EXPECT_EQ(local->width(), conta->width());
      // Equal heights are expected although the contents differ: the local summary is a guest's
      // and the other a linked account's.
      EXPECT_EQ(local->height(), conta->height());
      EXPECT_LT(local->x(), conta->x());
    } else {
      EXPECT_GT(conta->y(), local->y());
    }
    // The whole sheet is on screen and tall enough for its content: nothing scrolls.
    EXPECT_GE(folha->height(), folha->heightForWidth(folha->width()));
    // The sheet's corner is converted to the navigator's coordinates, since its own position is
    // relative to its parent.
    EXPECT_TRUE(QRect(QPoint(0, 0), j.nav.size()).contains(QRect(folha->mapTo(&j.nav, QPoint(0, 0)), folha->size())));
    EXPECT_FALSE(folha->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
    if (!lado) apoio::salvarTela(j.nav, "conta_previa", "estreita", "pt");
    j.nav.talvezFechar();
    // The result doesn't matter here; waiting for it lets the task finish before the window is
    // destroyed.
    c.valor();
  }
}

TEST(FolhaPrevia, CartoesMostramTresLinhasEChipDeConvidadoSemDesde) {
  // Theme and language are passed directly, so the cards can be built without a scope or a window.
  const ContaJogoEscopo::Ambiente a{TemaConta::app(), "en"};
  // Five lines go in and the first three are shown, in their order.
  folha_previa::CartaoPrevia convidado(a, "previa-conta", "Google account", resumoDe("G", true, 5), true, Gx::servidor,
                                       QStringLiteral("google"), nullptr);
  EXPECT_EQ(convidado.linhas().size(), 3u);
  EXPECT_EQ(convidado.linhas()[0].rotulo, "Linha 1");
  EXPECT_EQ(convidado.linhas()[2].rotulo, "Linha 3");
  EXPECT_TRUE(convidado.findChild<ChipConta*>("previa-chip-convidado"));
  // The summary does have a creation date; it is left out because the account is a guest.
  EXPECT_FALSE(convidado.findChild<QWidget*>("previa-desde"));

  folha_previa::CartaoPrevia vinculada(a, "previa-local", "On this device", resumoDe("L", false), false, Gx::servidor, std::nullopt, nullptr);
  EXPECT_FALSE(vinculada.findChild<ChipConta*>("previa-chip-convidado"));
  auto* desde = vinculada.findChild<TextoVorane*>("previa-desde");
  ASSERT_TRUE(desde);
  EXPECT_EQ(desde->texto(), "Since 2024/03/05");
}

// ---- Link reminder ----

struct Lembrete {
  // Declared before the reminder, which is built on it. A test may put another reminder on the
  // same preferences to act out the next run of the app.
  PreferenciasMemoria prefs;
  // A fixed "now". The text has no zone, so it is read as local time.
  qint64 agora = QDateTime::fromString("2026-06-01T12:00:00", Qt::ISODate).toMSecsSinceEpoch();
  // The wait between reminders is 72000 seconds, which is 20 hours. The clock is a lambda that
  // reads agora through this, so the struct has to stay where it was built.
  LembreteVincular l{QStringLiteral("vorane"), {5, 15, 30, 60, 100, 150, 200}, std::chrono::seconds{72000}, [this] { return agora; }, prefs};

  void guardar(const Json& j) { prefs.gravar("vorane_conta_lembrete_v1", QString::fromStdString(j.dump())); }
  // Parses without exceptions. With nothing stored the result is JSON null, so a test can look at
  // it without checking first.
  Json lido() { return Json::parse(prefs.texto("vorane_conta_lembrete_v1").value_or("null").toStdString(), nullptr, false); }
  // The time that many seconds before agora, as text: 3600 gives 11:00 on the same day. The form
  // is local time with milliseconds.
  QString ha(qint64 segundos) const {
    return QDateTime::fromMSecsSinceEpoch(agora - segundos * 1000).toLocalTime().toString(Qt::ISODateWithMs);
  }
};

TEST(LembreteVincular, MarcoDe) {
  Lembrete x;
  // The highest milestone not above the level: 14 gives 5, 32 gives 30, and anything from 200 up
  // gives 200. Below 5, negative levels included, there is none.
  const std::vector<std::pair<int, std::optional<int>>> casos = {{0, std::nullopt}, {4, std::nullopt}, {5, 5},    {14, 5},
                                                                 {15, 15},          {32, 30},          {199, 150}, {200, 200},
                                                                 {5000, 200},       {-3, std::nullopt}};
  for (const auto& [nivel, marco] : casos) EXPECT_EQ(x.l.marcoDe(nivel), marco) << nivel;
}

// A reminder is due when the level's milestone is above the stored one and the wait has passed.
// What is stored may be damaged, and that must lead to a reminder rather than to silence for good.
TEST(LembreteVincular, QuandoEstaDevido) {
  struct Caso {
    const char* nome;
    int nivel;
    std::optional<Json> registro;
    std::optional<QString> texto;  // a raw stored text
    bool devido;
  };
  // Supplies the times for the table. The cases run on instances of their own, but their clock is
  // fixed at the same moment, so the ages hold.
  Lembrete base;
  // At level 14 the milestone is still the stored 5, so even 100 hours change nothing. At 15 it is
  // a new one, and 19 hours are too few while exactly 20 are enough. An unreadable time counts as
  // long past, an unusable milestone as 0; 5.5 is a usable number and already covers level 5.
  const std::vector<Caso> casos = {
      {"nivel 4", 4, {}, {}, false},
      {"nivel 5 sem registro", 5, {}, {}, true},
      {"marco 5, nivel 14", 14, Json{{"marco", 5}, {"em", base.ha(100 * 3600).toStdString()}}, {}, false},
      {"marco 5, nivel 15 ha 19 h", 15, Json{{"marco", 5}, {"em", base.ha(19 * 3600).toStdString()}}, {}, false},
      {"marco 5, nivel 15 ha 20 h", 15, Json{{"marco", 5}, {"em", base.ha(20 * 3600).toStdString()}}, {}, true},
      {"em ilegivel", 15, Json{{"marco", 5}, {"em", "ontem"}}, {}, true},
      {"em numerico", 15, Json{{"marco", 5}, {"em", 12345}}, {}, true},
      {"marco texto conta 0", 5, Json{{"marco", "200"}, {"em", base.ha(30 * 3600).toStdString()}}, {}, true},
      {"marco nulo conta 0", 5, Json{{"marco", nullptr}}, {}, true},
      {"marco enorme conta 0", 5, Json{{"marco", 1e300}}, {}, true},
      {"marco fracionario", 5, Json{{"marco", 5.5}}, {}, false},
      {"nao JSON", 5, {}, QStringLiteral("{quebrado"), true},
      {"JSON nao objeto", 5, {}, QStringLiteral("[1,2]"), true},
  };
  for (const Caso& c : casos) {
    // A fresh instance per case, because a reminder that has been due once is not due again in the
    // same run.
    Lembrete x;
    if (c.registro) x.guardar(*c.registro);
    if (c.texto) x.prefs.gravar("vorane_conta_lembrete_v1", *c.texto);
    EXPECT_EQ(apoio::executar(x.l.deveMostrar(c.nivel)), c.devido) << c.nome;
  }
}

TEST(LembreteVincular, SaltoGuardaOMarcoEUmaVezPorExecucao) {
  Lembrete x;
  // A "no" doesn't use up the one reminder of the run: the next call, at level 32, is still due.
  EXPECT_FALSE(apoio::executar(x.l.deveMostrar(3)));
  ASSERT_TRUE(apoio::executar(x.l.deveMostrar(32)));
  apoio::executar(x.l.registrarMostrado(32));
  // A jump to level 32 stores milestone 30, so 5 and 15 are passed over and not caught up later.
  EXPECT_EQ(x.lido()["marco"], 30);
  // Reading the stored text back has to give the same moment to the millisecond.
  EXPECT_EQ(QDateTime::fromString(QString::fromStdString(x.lido()["em"].get<std::string>()), Qt::ISODateWithMs).toMSecsSinceEpoch(), x.agora);
  // Once per run, even at a higher milestone.
  EXPECT_FALSE(apoio::executar(x.l.deveMostrar(100)));

  // The next run: a day later, 59 is not due, 60 is.
  LembreteVincular seguinte{QStringLiteral("vorane"), {5, 15, 30, 60, 100, 150, 200}, std::chrono::seconds{72000},
                            [&] { return x.agora + 24 * 3600 * 1000LL; }, x.prefs};
  // The clock is 24 hours on, so the wait is over and only the milestone decides: 59 still belongs
  // to the stored 30.
  EXPECT_FALSE(apoio::executar(seguinte.deveMostrar(59)));
  EXPECT_TRUE(apoio::executar(seguinte.deveMostrar(60)));
  // Below the first milestone the stored milestone is 0.
  apoio::executar(seguinte.registrarMostrado(2));
  EXPECT_EQ(x.lido()["marco"], 0);
}

// Runs the sheet in each language: in English it is declined with "not now", which gives no value,
// and in the others e-mail is picked.
TEST(LembreteVincular, FolhaEscolheOuAgoraNao) {
  for (const char* lingua : idiomas) {
    Janela j(TemaConta::app(), lingua);
    ResumoConta r = resumoDe("Convidado 7781", true);
    r.cor = "#d06a2c";
    Corrida<std::optional<QString>> c(lembrete_vincular::mostrarLembreteVincular(j.pagina, r, {"google", "facebook"}));
    ASSERT_TRUE(j.folhaAberta("conta:lembrete"));
    auto* folha = j.noTopo<lembrete_vincular::FolhaLembrete>();
    ASSERT_TRUE(folha);
    EXPECT_LE(folha->width(), 560);
    QStringList ids;
    for (auto* b : folha->findChildren<BotaoProvedor*>()) ids << b->params().metodo;
    // The caller passes two providers; the sheet adds e-mail at the end by itself.
    EXPECT_EQ(ids, (QStringList{"google", "facebook", "email"}));
    EXPECT_EQ(j.noTopo<TextoVorane>("lembrete-quem")->texto(),
              "Convidado 7781 · " + TextosConta::t("nivel", lingua, {{"nivel", "23"}}));
    // In this window size everything fits, so the scroll bar must not appear.
    EXPECT_FALSE(folha->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
    apoio::salvarTela(j.nav, "conta_lembrete", "app", lingua);
    if (QString(lingua) == "en") {
      j.noTopo<BotaoConta>("lembrete-agora-nao")->tocar();
      EXPECT_FALSE(c.valor());
    } else {
      j.noTopo<BotaoProvedor>("conta-provedor-email")->tocar();
      EXPECT_EQ(c.valor(), "email");
    }
  }
}

// ---- Account card ----

TEST(CartaoConta, Colunas) {
  // Columns allowed for a width and a number of buttons.
  struct Caso {
    double largura;
    int botoes, colunas;
  };
  // From 480 up there is room for four columns, from 220 for two, below that for one, and there
  // are never more columns than buttons. Hence 480 with three buttons gives 3, while 479 gives 2.
  for (const Caso& c : {Caso{600, 2, 2}, Caso{600, 4, 4}, Caso{600, 6, 4}, Caso{600, 1, 1}, Caso{480, 3, 3}, Caso{479, 3, 2},
                        Caso{300, 6, 2}, Caso{220, 2, 2}, Caso{219, 2, 1}, Caso{200, 4, 1}})
    EXPECT_EQ(CartaoConta::colunas(c.largura, c.botoes), c.colunas) << c.largura << " " << c.botoes;
  // Columns are 8 apart: at 600 with four of them, three gaps take 24 and each button gets 576 / 4
  // = 144. At 300 with two it is 292 / 2 = 146.
  EXPECT_DOUBLE_EQ(CartaoConta::larguraBotao(600, 4), 144);
  EXPECT_DOUBLE_EQ(CartaoConta::larguraBotao(300, 2), 146);
  EXPECT_DOUBLE_EQ(CartaoConta::larguraBotao(200, 1), 200);
}

// Parameters for a guest's card whose actions write their name into chamadas, so a test can
// compare the order of calls. The list is held by pointer and has to outlive the card. Each call
// creates a new avatar widget, so one result should serve one card.
ParamsCartaoConta cartaoConvidado(int nivel, std::vector<QString>* chamadas) {
  ResumoConta r = resumoDe("Convidado 7781", true);
  r.nivel = nivel;
  // Follows the same rule the bridge applies to a guest: relevant from level 5 on.
  return {.estado = {.convidado = true, .resumo = r, .progressoRelevante = nivel > 4},
          .provedores = {"google", "facebook"},
          .vincular = [chamadas](QString id) { chamadas->push_back("vincular:" + id); },
          .jaTenhoConta = [chamadas] { chamadas->push_back("ja"); },
          .trocar = [chamadas] { chamadas->push_back("trocar"); },
          .sair = [chamadas] { chamadas->push_back("sair"); },
          .voltar = [chamadas] { chamadas->push_back("voltar"); },
          .avatar = new AvatarConta(std::nullopt, "Convidado", QStringLiteral("#d06a2c"), 38)};
}

// A linked account (Google and e-mail) with a saved guest of level 9.
ParamsCartaoConta cartaoVinculadoComGuardado(std::vector<QString>* chamadas) {
  // Starts from the guest's parameters to keep the recording actions and the avatar, and replaces
  // what makes the account a linked one.
  ParamsCartaoConta p = cartaoConvidado(12, chamadas);
  p.estado.convidado = false;
  p.estado.progressoRelevante = false;
  p.estado.resumo = resumoDe("Ana Souza", false);
  p.estado.resumo.provedores = {"google", "email"};
  p.convidadoGuardado = resumoDe("Convidado 7781", true);
  // Overrides the fixed 23 of resumoDe, so the saved guest and the current account have different
  // levels.
  p.convidadoGuardado->nivel = 9;
  return p;
}

// The card in a scope of the app theme, laid out at `largura`.
struct CartaoNaTela {
  CartaoNaTela(ParamsCartaoConta p, QString idioma = "pt", int largura = 560)
      : cartao(new CartaoConta(std::move(p))), escopo(TemaConta::app(), idioma, cartao) {
    // First size, from an estimate made before the card has been shown. heightForWidth gives no
    // positive value when a widget has no such height, and sizeHint is used then.
    escopo.resize(largura, escopo.heightForWidth(largura) > 0 ? escopo.heightForWidth(largura) : escopo.sizeHint().height());
    escopo.show();
    apoio::girar(5ms);
    // The second size is taken after the scope is shown and laid out, when the card itself can
    // tell its height for this width.
    escopo.resize(largura, cartao->heightForWidth(largura) > 0 ? cartao->heightForWidth(largura) : cartao->sizeHint().height());
    apoio::girar(5ms);
  }
  // Must stay declared before escopo, whose constructor takes the card as its content.
  CartaoConta* cartao;
  ContaJogoEscopo escopo;
};

TEST(CartaoConta, ConvidadoComProgressoRelevanteTemBordaDeAviso) {
  std::vector<QString> chamadas;
  // 5 is the first level with relevant progress, 3 is below it.
  for (const auto& [nivel, aviso] : std::vector<std::pair<int, bool>>{{5, true}, {3, false}}) {
    CartaoNaTela t(cartaoConvidado(nivel, &chamadas));
    const TemaConta tema = TemaConta::app();
    QColor esperado = tema.aviso;
    // The warning border is the theme's warning colour at 55 percent opacity, while the text uses
    // it in full.
    esperado.setAlphaF(0.55f);
    EXPECT_EQ(t.cartao->corBorda(), aviso ? esperado : tema.borda) << nivel;
    auto* vincule = t.cartao->findChild<TextoVorane*>("conta-vincule-txt");
    ASSERT_TRUE(vincule);
    EXPECT_EQ(vincule->estilo().cor, aviso ? tema.aviso : tema.texto);
    EXPECT_EQ(t.cartao->accessibleName(), "Jogando como convidado");
    EXPECT_FALSE(t.cartao->findChild<QWidget*>("conta-convidado-guardado"));
    if (aviso) {
      for (const char* lingua : idiomas) {
        CartaoNaTela l(cartaoConvidado(nivel, &chamadas), lingua);
        apoio::salvarTela(l.escopo, "conta_cartao", "convidado_relevante", lingua);
      }
    } else {
      apoio::salvarTela(t.escopo, "conta_cartao", "convidado", "pt");
    }
  }
  CartaoNaTela t(cartaoConvidado(3, &chamadas));
  t.cartao->findChild<BotaoProvedor*>("conta-provedor-facebook")->tocar();
  t.cartao->findChild<BotaoProvedor*>("conta-provedor-email")->tocar();
  t.cartao->findChild<BotaoConta*>("conta-ja-tenho")->tocar();
  t.cartao->findChild<BotaoConta*>("conta-sair")->tocar();
  // E-mail goes through the same "vincular" action as the providers, with its own id, and each tap
  // calls its action once.
  EXPECT_EQ(chamadas, (std::vector<QString>{"vincular:facebook", "vincular:email", "ja", "sair"}));
  auto* grade = t.cartao->findChild<cartao_conta::GradeProvedores*>("conta-grade");
  ASSERT_TRUE(grade);
  // Three buttons are counted although two providers were passed: the card adds e-mail. The column
  // count is worked out from the grid's own width, not from the card's.
  EXPECT_EQ(grade->colunasAtuais(), CartaoConta::colunas(grade->width(), 3));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(grade->botoes()[0])->text(QAccessible::Name), "Salvar com Google");
}

// While one sign-in is under way no other action may start, so every control on the card is off,
// and only the provider in question spins.
TEST(CartaoConta, OcupadoGiraNoProvedorEDesligaTudo) {
  std::vector<QString> chamadas;
  ParamsCartaoConta p = cartaoConvidado(8, &chamadas);
  p.ocupado = QStringLiteral("google");
  CartaoNaTela t(std::move(p));
  auto* google = t.cartao->findChild<BotaoProvedor*>("conta-provedor-google");
  ASSERT_TRUE(google);
  EXPECT_TRUE(google->giro());
  EXPECT_FALSE(t.cartao->findChild<BotaoProvedor*>("conta-provedor-facebook")->giro());
  // Asking for the common base type reaches every control on the card, whatever its kind. tocar is
  // called directly, which must still not run an action.
  for (auto* b : t.cartao->findChildren<ControleVorane*>()) {
    EXPECT_FALSE(b->ativo()) << b->objectName().toStdString();
    b->tocar();
  }
  EXPECT_TRUE(chamadas.empty());
  apoio::salvarTela(t.escopo, "conta_cartao", "ocupado", "pt");

  // "email" never spins, even as the marker.
  ParamsCartaoConta e = cartaoConvidado(8, &chamadas);
  e.ocupado = QStringLiteral("email");
  CartaoNaTela te(std::move(e));
  // The button is off like the rest, but has no spinner.
  EXPECT_FALSE(te.cartao->findChild<BotaoProvedor*>("conta-provedor-email")->giro());
  EXPECT_FALSE(te.cartao->findChild<BotaoProvedor*>("conta-provedor-email")->ativo());
}

// A linked account shows a row per sign-in method and, because a guest is saved, the way back to
// it.
TEST(CartaoConta, VinculadaComConvidadoGuardado) {
  std::vector<QString> chamadas;
  for (const char* lingua : idiomas) {
    CartaoNaTela t(cartaoVinculadoComGuardado(&chamadas), lingua);
    const auto metodos = t.cartao->findChildren<TextoVorane*>("conta-metodo");
    ASSERT_EQ(metodos.size(), 2);
    // The masked address stands beside Google, the first method; the e-mail row has the label
    // alone.
    EXPECT_EQ(metodos[0]->texto(), TextosConta::t("entra_com", lingua, {{"p", "Google"}}) + " · an***@exemplo.com");
    EXPECT_EQ(metodos[1]->texto(), TextosConta::t("entra_com", lingua, {{"p", TextosConta::t("email", lingua)}}));
    // Each row is as tall as its one line, so its mark sits beside its text, not a line lower.
    for (const TextoVorane* m : metodos) EXPECT_EQ(m->height(), m->heightForWidth(m->width()));
    // The card has to take exactly the height it asks for at its width, with no slack left in the
    // layout.
    EXPECT_EQ(t.cartao->height(), t.cartao->heightForWidth(t.cartao->width()));
    EXPECT_EQ(t.cartao->accessibleName(), TextosConta::t("conta_vinculada", lingua));
    EXPECT_EQ(t.cartao->corBorda(), TemaConta::app().borda);
    ASSERT_TRUE(t.cartao->findChild<QWidget*>("conta-convidado-guardado"));
    t.cartao->findChild<BotaoConta*>("conta-voltar-convidado")->tocar();
    t.cartao->findChild<BotaoConta*>("conta-trocar")->tocar();
    EXPECT_EQ(t.cartao->findChild<BotaoConta*>("conta-sair")->params().tipo, TipoBotaoConta::perigo);
    apoio::salvarTela(t.escopo, "conta_cartao", "vinculada_com_guardado", lingua);
  }
  // One list serves the three languages, so the pair of taps appears three times. The card itself
  // recorded nothing in between.
  EXPECT_EQ(chamadas, (std::vector<QString>{"voltar", "trocar", "voltar", "trocar", "voltar", "trocar"}));

  // Without sign-in methods: the linked chip and no method rows.
  ParamsCartaoConta p = cartaoConvidado(12, &chamadas);
  // The rest stays as a guest's parameters have it, and there is no saved guest.
  p.estado.convidado = false;
  p.estado.resumo.provedores.clear();
  CartaoNaTela t(std::move(p));
  EXPECT_TRUE(t.cartao->findChildren<TextoVorane*>("conta-metodo").isEmpty());
  const auto chips = t.cartao->findChildren<ChipConta*>();
  // The linked chip is the single chip on the card; no second one says "guest".
  ASSERT_EQ(chips.size(), 1);
  EXPECT_EQ(chips[0]->rotulo(), "Conta vinculada");
  apoio::salvarTela(t.escopo, "conta_cartao", "vinculada", "pt");
}

// In the profile's side column the card is 140 to 200 wide: every control lies inside it and
// every account button shows its whole label (wrapped or shrunk, never cut).
TEST(CartaoConta, CabeNaColunaEstreita) {
  std::vector<QString> chamadas;
  for (const char* lingua : idiomas) {
    for (const int largura : {140, 200}) {
      for (const bool convidado : {true, false}) {
        // Names language, width and kind of card in a failure, since the checks below run for
        // twelve combinations.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(lingua).arg(largura).arg(convidado).toStdString());
        CartaoNaTela t(convidado ? cartaoConvidado(8, &chamadas) : cartaoVinculadoComGuardado(&chamadas), lingua, largura);
        // If the minimum were wider than the column, the layout could not shrink the card to fit
        // and it would be cut.
        EXPECT_LE(t.cartao->minimumSizeHint().width(), largura);
        EXPECT_EQ(t.cartao->width(), largura);
        const QRect caixa = t.cartao->rect();
        for (auto* controle : t.cartao->findChildren<ControleVorane*>()) {
          // A control may sit inside nested widgets, so its corner is converted to the card's
          // coordinates before comparing.
          const QRect r(controle->mapTo(t.cartao, QPoint(0, 0)), controle->size());
          EXPECT_TRUE(caixa.contains(r)) << controle->objectName().toStdString() << " " << r.x() << "," << r.y() << " " << r.width();
        }
        for (auto* botao : t.cartao->findChildren<BotaoConta*>()) {
          // Joins the lines the label was broken into. A break takes the place of a space, so
          // spaces are removed from both sides before comparing; a shortened label would still
          // differ.
          QString mostrado;
          for (const QString& l : botao->rotuloAjustado().linhas) mostrado += l;
          EXPECT_EQ(mostrado.remove(u' '), QString(botao->params().rotulo).remove(u' ')) << botao->objectName().toStdString();
        }
        if (largura == 140) apoio::salvarTela(t.escopo, "conta_cartao", convidado ? "estreito_convidado" : "estreito_vinculada", lingua);
      }
    }
  }
}

// A card may be created before it has a place in a scope. It then starts with the defaults and
// must take on the scope's theme and language once it is inside.
TEST(CartaoConta, ConstruidoForaDoEscopoSegueOEscopoDepois) {
  std::vector<QString> chamadas;
  auto* cartao = new CartaoConta(cartaoConvidado(3, &chamadas));
  EXPECT_EQ(cartao->accessibleName(), "Jogando como convidado");  // outside any scope: Portuguese
  ContaJogoEscopo escopo(TemaConta::app(), "en", cartao);
  escopo.resize(560, 500);
  escopo.show();
  apoio::girar(5ms);
  EXPECT_EQ(cartao->accessibleName(), "Playing as a guest");
  EXPECT_EQ(cartao->corBorda(), TemaConta::app().borda);
  escopo.definir(TemaConta::app(), "ja");
  // The same parameters are set again after the language change, and the card has to read its
  // texts from the scope's current language.
  cartao->definir(cartao->params());
  EXPECT_EQ(cartao->accessibleName(), "ゲストでプレイ中");
}

}  // namespace
