#include "src/api.hpp"
#include "src/l10n/textos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include "apoio/ambiente_api.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"

#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {
using namespace std::chrono_literals;

std::exception_ptr falhaKitComponentes(QString codigo, int status, Json corpo = Json::object()) {
  return std::make_exception_ptr(ApiErro(std::move(codigo), status, std::move(corpo)));
}
}  // namespace

TEST(KitComponentes, MensagemDeErroSegueAsRegrasEmOrdem) {
  const Textos tx = Textos::de(QLocale(QStringLiteral("pt_BR")));
  EXPECT_EQ(componentes::textoErro(tx, falhaKitComponentes("x", 403, {{"conduta_auto", Json::object()}, {"mensagem", "<b>Pare</b>"}})),
            QStringLiteral("<b>Pare</b>"));
  EXPECT_EQ(componentes::textoErro(tx, falhaKitComponentes("x", 403, {{"conduta_auto", Json::object()}})), tx.erro("x"));
  EXPECT_EQ(componentes::textoErro(tx, falhaKitComponentes("codigo_que_nao_existe", 400)), tx.erro("generico"));
  EXPECT_EQ(componentes::textoErro(tx, std::make_exception_ptr(std::runtime_error("?"))), tx.erro("generico"));
  EXPECT_EQ(componentes::textoErro(tx, falhaKitComponentes("grupo_nao_pronto", 409, {{"nome", ""}})), tx.erro("grupo_nao_pronto"));
}

// A failure view made before it has a parent speaks the language of the screen it is placed
// in, and follows that screen when its language changes.
TEST(KitComponentes, EstadoErroFeitoSemPaiTomaALinguaDaTela) {
  QWidget tela;
  tela.setLocale(QLocale(QStringLiteral("pt_BR")));
  auto* erro = new EstadoErro(falhaKitComponentes("sem_rede", 0), [] {});
  auto* l = new QVBoxLayout(&tela);
  l->addWidget(erro);
  const Textos pt = Textos::de(QLocale(QStringLiteral("pt_BR")));
  EXPECT_EQ(erro->texto(), pt.t("sem_rede_texto"));
  ASSERT_TRUE(erro->botao());
  EXPECT_EQ(erro->botao()->params().rotulo, pt.t("tentar_de_novo"));
  tela.setLocale(QLocale(QStringLiteral("ja_JP")));
  const Textos ja = Textos::de(QLocale(QStringLiteral("ja_JP")));
  EXPECT_EQ(erro->texto(), ja.t("sem_rede_texto"));
  EXPECT_EQ(erro->botao()->params().rotulo, ja.t("tentar_de_novo"));
}

TEST(KitComponentes, SeloEBarraLimitamSeusValores) {
  EXPECT_EQ(Selo::texto(100), QStringLiteral("99+"));
  EXPECT_EQ(Selo::texto(99), QStringLiteral("99"));
  EXPECT_EQ(Selo::texto(0), QString());
  EXPECT_EQ(BarraProgresso::fracao(1.7), 1.0);
  EXPECT_EQ(BarraProgresso::fracao(std::nan("")), 0.0);
}

// ---- The loader against the fake game server, and the error banner ----

namespace {

// A first page in a navigator window, in Portuguese, for the kit's elements that need one.
struct PaginaNavegador {
  apoio::SemAnimacoes semMovimento;
  Navegador nav;
  QWidget* pagina = new QWidget;
  QCoro::Task<std::optional<std::any>> primeira;
  PaginaNavegador() {
    nav.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    nav.resize(640, 480);
    nav.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&nav));
    primeira = nav.empurrar(std::make_unique<RotaPagina>(pagina, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    apoio::girar(10ms);
  }
};

}  // namespace

TEST(KitComponentes, CarregaApiCarregaFalhaComAMensagemETentaDeNovo) {
  apoio::AmbienteApi amb;
  PaginaNavegador p;
  const Textos tx = Textos::de(p.pagina);
  amb.servidor.responderUmaVez("GET", "/loja", apoio::Resposta::json(409, {{"ok", false}, {"codigo", "grupo_nao_pronto"}}).segura("1"));
  amb.servidor.responder("GET", "/loja", apoio::Resposta::json(200, {{"ok", true}, {"itens", 3}}).segura("2"));
  int construcoes = 0;
  auto* carrega = new CarregaApi({.carregar = [&amb] { return amb.api.get("/loja"); },
                                  .construir = [&](QWidget*, const Json& dados, std::function<void()>) -> QWidget* {
                                    ++construcoes;
                                    auto* t = new TextoVorane(QString::number(dados["itens"].get<int>()), tema::corpoEstilo(14));
                                    t->setObjectName("conteudo");
                                    return t;
                                  }});
  p.pagina->layout()->addWidget(carrega);
  // Loading: the spinner of 40.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "1"));
  auto* giro = qobject_cast<Carregando*>(carrega->vista());
  ASSERT_NE(giro, nullptr);
  EXPECT_EQ(giro->params().tamanho, 40);

  // The failure: the error state with the code's own text and a retry button.
  amb.servidor.liberar("1");
  ASSERT_TRUE(apoio::esperarAte([&] { return qobject_cast<EstadoErro*>(carrega->vista()) != nullptr; }));
  auto* erro = qobject_cast<EstadoErro*>(carrega->vista());
  EXPECT_EQ(erro->texto(), tx.erro("grupo_nao_pronto"));
  EXPECT_NE(erro->texto(), tx.erro("generico"));
  EXPECT_FALSE(carrega->dados().has_value());
  ASSERT_NE(erro->botao(), nullptr);
  EXPECT_EQ(erro->botao()->params().rotulo, tx.t("tentar_de_novo"));

  // Retry: the spinner again until the answer, then the content.
  apoio::tocar(erro->botao());
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "2"));
  EXPECT_NE(qobject_cast<Carregando*>(carrega->vista()), nullptr);
  EXPECT_EQ(carrega->erro(), nullptr);
  amb.servidor.liberar("2");
  ASSERT_TRUE(apoio::esperarAte([&] { return carrega->dados().has_value(); }));
  EXPECT_EQ(carrega->vista()->objectName(), QStringLiteral("conteudo"));
  EXPECT_EQ(construcoes, 1);
  EXPECT_EQ(amb.servidor.pedidos().size(), 2u) << "putting it on the page did not fetch again";

  // A language change on screen fetches again, once; the content stays until the new data.
  p.nav.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "2"));
  EXPECT_EQ(amb.servidor.pedidos().size(), 3u);
  EXPECT_EQ(carrega->vista()->objectName(), QStringLiteral("conteudo"));
  amb.servidor.liberar("2");
  ASSERT_TRUE(apoio::esperarAte([&] { return construcoes == 2; }));
}

TEST(KitComponentes, MostrarErroPoeOTextoDoCodigoNoAvisoOuOGenerico) {
  PaginaNavegador p;
  apoio::OuvidoSom som;
  const Textos tx = Textos::de(p.pagina);
  componentes::mostrarErro(p.pagina, falhaKitComponentes("grupo_nao_pronto", 409));
  ASSERT_NE(componentes::toastAtual(), nullptr);
  EXPECT_EQ(componentes::toastAtual()->accessibleName(), tx.erro("grupo_nao_pronto"));
  EXPECT_NE(tx.erro("grupo_nao_pronto"), tx.erro("generico"));
  EXPECT_EQ(componentes::toastAtual()->parentWidget(), &p.nav) << "the banner lies over the navigator";
  componentes::mostrarErro(p.pagina, falhaKitComponentes("codigo_que_nao_existe", 400));
  ASSERT_NE(componentes::toastAtual(), nullptr);
  EXPECT_EQ(componentes::toastAtual()->accessibleName(), tx.erro("generico")) << "the new banner replaces the old one";
  EXPECT_EQ(p.nav.findChildren<QWidget*>("toast").size(), 1);
  EXPECT_EQ(som.eventos().size(), 2) << "the error sound each time";
}

// A tab strip narrower than its tabs keeps every label whole and scrolls sideways: the bar takes
// its own height under the tabs, the selected tab starts in view, the wheel turns the strip and
// each end can be reached. Wide enough, it does not scroll.
TEST(KitComponentes, AbasEstreitasRolamComOsRotulosInteiros) {
  const char* chaves[] = {"perfil_visao", "perfil_historico", "perfil_mais_jogados", "perfil_estatisticas", "perfil_conquistas"};
  for (const char* lingua : {"pt", "en", "ja"}) {
    const Textos tx{QString::fromLatin1(lingua)};
    std::vector<QString> rotulos;
    for (const char* c : chaves) rotulos.push_back(tx.t(QString::fromLatin1(c)));
    for (const int largura : {160, 420, 1400}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(lingua).arg(largura).toStdString());
      QWidget janela;
      auto* l = new QVBoxLayout(&janela);
      l->setContentsMargins(0, 0, 0, 0);
      auto* abas = new Abas({.rotulos = rotulos, .atual = 4, .aoEscolher = [](int) {}});
      l->addWidget(abas);
      l->addStretch(1);
      janela.resize(largura, 200);
      janela.show();
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      QScrollArea* area = abas->area();
      QScrollBar* barra = area->horizontalScrollBar();
      const bool rola = abas->larguraNatural() > largura;
      EXPECT_EQ(barra->isVisible(), rola);
      for (ToqueVorane* aba : abas->abas()) {
        auto* rotulo = aba->findChild<TextoVorane*>();
        ASSERT_NE(rotulo, nullptr);
        const auto linhas = tema::diagramar(rotulo->estilo(), rotulo->texto(), rotulo->width(), 1);
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(linhas[0], rotulo->texto()) << "cut";
        EXPECT_LE(aba->height(), area->viewport()->height()) << "the bar covers the tabs";
      }
      const auto inteira = [&](int i) {
        const QWidget* aba = abas->abas()[static_cast<std::size_t>(i)];
        const QRect r(aba->mapTo(area->viewport(), QPoint(0, 0)), aba->size());
        return area->viewport()->rect().contains(r);
      };
      EXPECT_TRUE(inteira(4)) << "the selected tab starts in view";
      if (!rola) {
        EXPECT_EQ(barra->maximum(), 0);
        continue;
      }
      QWheelEvent paraCima(QPointF(10, 10), area->viewport()->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
      const int antes = barra->value();
      QCoreApplication::sendEvent(area->viewport(), &paraCima);
      EXPECT_LT(barra->value(), antes) << "the wheel turns the strip";
      barra->setValue(barra->minimum());
      EXPECT_TRUE(inteira(0));
      barra->setValue(barra->maximum());
      EXPECT_TRUE(inteira(4));
    }
  }
}

// A tab with a counter pill is no taller than the others: plates and labels line up.
TEST(KitComponentes, AbasComESemSeloAlinhadas) {
  QWidget janela;
  auto* l = new QVBoxLayout(&janela);
  auto* abas = new Abas({.rotulos = {QStringLiteral("Amigos"), QStringLiteral("Pedidos"), QStringLiteral("Sugestões")},
                         .atual = 0,
                         .aoEscolher = [](int) {},
                         .selos = {{1, 3}}});
  l->addWidget(abas);
  janela.resize(600, 120);
  janela.show();
  QCoreApplication::processEvents();
  const auto caixa = [&](const QWidget* w) { return QRect(w->mapTo(&janela, QPoint(0, 0)), w->size()); };
  ASSERT_EQ(abas->abas().size(), 3u);
  const QRect placa0 = caixa(abas->abas()[0]->findChild<PainelVorane*>());
  const QRect rotulo0 = caixa(abas->abas()[0]->findChild<TextoVorane*>());
  for (const ToqueVorane* aba : abas->abas()) {
    const QRect placa = caixa(aba->findChild<PainelVorane*>());
    EXPECT_EQ(placa.top(), placa0.top());
    EXPECT_EQ(placa.height(), placa0.height());
    EXPECT_EQ(caixa(aba->findChild<TextoVorane*>()).center().y(), rotulo0.center().y());
  }
  const Selo* selo = abas->abas()[1]->findChild<Selo*>();
  ASSERT_NE(selo, nullptr);
  EXPECT_NEAR(caixa(selo).center().y(), rotulo0.center().y(), 1);
}

// Japanese breaks between almost any two characters: a wrapped paragraph never cuts a line with
// an ellipsis, every line fits, and the lines together hold the whole text.
TEST(KitComponentes, TextoJaponesQuebraSemPerderCaracteres) {
  const QString texto = Textos(QStringLiteral("ja")).t(QStringLiteral("jl_aviso_texto"));
  ASSERT_GT(texto.size(), 100);
  for (const auto& e : {tema::corpoEstilo(14), tema::corpoEstilo(15, {.peso = 700}), tema::tituloEstilo(18)}) {
    const QFontMetricsF fm(e.fonte);
    for (int largura = 60; largura <= 620; largura += 3) {
      SCOPED_TRACE(largura);
      QString junto;
      for (const QString& l : tema::diagramar(e, texto, largura)) {
        EXPECT_FALSE(l.contains(QChar(0x2026))) << l.toStdString();
        EXPECT_LE(fm.horizontalAdvance(l), largura + 1.0) << l.toStdString();
        junto += l;
      }
      EXPECT_EQ(junto, texto);
    }
  }
  // A katakana word moves to the next line whole, at a break the text allows elsewhere.
  const auto e = tema::corpoEstilo(14, {.peso = 700});
  const QFontMetricsF fm(e.fonte);
  const struct {
    const char* texto;
    const char* quaseTudo;  // the text but its last letter: it fits, the whole text does not
    std::vector<QString> linhas;
  } casos[] = {
      {"ランク戦とティア", "ランク戦とティ", {QString::fromUtf8("ランク戦と"), QString::fromUtf8("ティア")}},
      {"行動とフェアプレイ", "行動とフェアプレ", {QString::fromUtf8("行動と"), QString::fromUtf8("フェアプレイ")}},
      {"アイテム・ルーン・スペル", "アイテム・ルーン・スペ", {QString::fromUtf8("アイテム・ルーン・"), QString::fromUtf8("スペル")}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    const double largura = std::ceil(fm.horizontalAdvance(QString::fromUtf8(c.quaseTudo)));
    EXPECT_EQ(tema::diagramar(e, QString::fromUtf8(c.texto), largura, 2), c.linhas);
  }
  // Within a line limit, a whole katakana word gives way when keeping it would cut the text:
  // the update banner's two lines hold its whole message.
  const QString banner = QString::fromUtf8("バージョン1.5.0をバックグラウンドでダウンロード中");
  const auto pequeno = tema::corpoEstilo(12, {.peso = 700});
  const double metade = std::ceil(QFontMetricsF(pequeno.fonte).horizontalAdvance(banner) / 2) + 6;
  QString junto;
  for (const QString& l : tema::diagramar(pequeno, banner, metade, 2)) {
    EXPECT_FALSE(l.contains(QChar(0x2026))) << l.toStdString();
    junto += l;
  }
  EXPECT_EQ(junto, banner);
}

// ---- The one-line text that fits its width: as it is, set smaller, cut at its minimum or
// scaled as drawn; the element fits again when its width, text or style change. ----

namespace {

const QString fraseQueCabe = QStringLiteral("Procurando partida agora");

bool cortadaNaLinha(const tema::EstiloTexto& estilo, const QString& texto, double largura) {
  const std::vector<QString> linhas = tema::diagramar(estilo, texto, largura, 1);
  return linhas.size() == 1 && linhas.front() != texto && linhas.front().endsWith(QChar(0x2026));
}

// The rectangle of the pixels `pintar` covers on a transparent 400 x 60 picture.
QRect tintaPintada(const std::function<void(QPainter&)>& pintar) {
  QImage img(400, 60, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    pintar(p);
  }
  QRect r;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(img.pixel(x, y)) > 40) r |= QRect(x, y, 1, 1);
  return r;
}

}  // namespace

TEST(KitTextoQueCabe, EstiloEEscalaPorLarguraEAjuste) {
  // Letter spacing too, so that widths are not in proportion to the size.
  const tema::EstiloTexto base = tema::tituloEstilo(20);
  const double natural = tema::larguraTexto(base, fraseQueCabe);
  struct Caso {
    const char* nome;
    double fracao;  // of the natural width
    AjusteTexto ajuste;
    double tamanho;  // expected size; 0: smaller than the style's, above the minimum
    bool cortada;
  };
  const Caso casos[] = {
      {"fits as it is", 1.0, {}, 20, false},
      {"set smaller to fit", 0.8, {}, 0, false},
      {"stops at 60 % and is cut", 0.4, {}, 12, true},
      {"stops at its own minimum", 0.4, {.minimo = 15}, 15, true},
      {"whole steps: the first that fits", 0.8, {.passo = 1}, 0, false},
      {"only cut", 0.8, {.modo = AjusteTexto::elidir}, 20, true},
      {"scaled as drawn: the style stays", 0.5, {.modo = AjusteTexto::escalar}, 20, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const double largura = std::ceil(natural * c.fracao);
    const tema::EstiloTexto e = tema::estiloQueCabe(base, fraseQueCabe, largura, c.ajuste);
    if (c.tamanho > 0) {
      EXPECT_DOUBLE_EQ(e.tamanho, c.tamanho);
    } else {
      EXPECT_LT(e.tamanho, 20);
      EXPECT_GT(e.tamanho, 20 * c.fracao - 1.5) << "no more than needed";
      EXPECT_LE(tema::larguraTexto(e, fraseQueCabe), largura);
    }
    EXPECT_EQ(cortadaNaLinha(e, fraseQueCabe, largura), c.cortada);
    EXPECT_NEAR(e.fonte.pointSizeF(), base.fonte.pointSizeF() * e.tamanho / 20, 1e-9) << "the font follows the size";
    if (c.ajuste.passo > 0) {
      EXPECT_DOUBLE_EQ(e.tamanho, std::round(e.tamanho));
      EXPECT_GT(tema::larguraTexto(tema::comTamanho(base, e.tamanho + 1), fraseQueCabe), largura) << "a step larger does not fit";
    }
  }

  // A font sized in pixels keeps whole pixels.
  tema::EstiloTexto px = base;
  px.fonte.setPixelSize(20);
  EXPECT_EQ(tema::comTamanho(px, 11).fonte.pixelSize(), 11);

  // Scaled as drawn: the whole line in the box, at its aligned side and vertical centre.
  const tema::EstiloTexto estilo = tema::tituloEstilo(20, {.cor = Qt::white});
  const QRectF caixa(100, 10, std::round(natural / 2), 40);
  const AjusteTexto escalar{.modo = AjusteTexto::escalar};
  EXPECT_NEAR(tema::escalaQueCabe(estilo, fraseQueCabe, caixa.size()), caixa.width() / natural, 1e-9);
  EXPECT_DOUBLE_EQ(tema::escalaQueCabe(estilo, fraseQueCabe, {natural + 1, 40}), 1.0) << "never grown";
  EXPECT_LT(tema::escalaQueCabe(estilo, fraseQueCabe, {natural + 1, 10}, true), 0.5) << "bounded by the height too";

  for (const Qt::Alignment lado : {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}) {
    const QRect r =
        tintaPintada([&](QPainter& p) { tema::desenharQueCabe(p, caixa, estilo, fraseQueCabe, lado | Qt::AlignVCenter, escalar); });
    ASSERT_FALSE(r.isEmpty());
    EXPECT_GE(r.left(), caixa.left() - 1.5);
    EXPECT_LE(r.right(), caixa.right() + 1.5);
    EXPECT_GT(r.width(), 0.9 * caixa.width()) << "the whole line, not cut";
    EXPECT_NEAR(r.center().y(), caixa.center().y(), 3) << "on the box's vertical centre";
  }
}

TEST(KitTextoQueCabe, ElementoAjustaComLarguraTextoEEstilo) {
  const tema::EstiloTexto base = tema::tituloEstilo(15);
  const double natural = tema::larguraTexto(base, fraseQueCabe);
  TextoQueCabe t(fraseQueCabe, base);
  t.setAttribute(Qt::WA_DontShowOnScreen);
  t.show();
  const auto cabe = [&] { return tema::larguraTexto(t.estilo(), t.texto()) <= t.width(); };

  t.resize(static_cast<int>(std::ceil(natural)) + 2, 30);
  EXPECT_DOUBLE_EQ(t.estilo().tamanho, 15);
  t.resize(static_cast<int>(natural * 0.75), 30);
  EXPECT_LT(t.estilo().tamanho, 15);
  EXPECT_TRUE(cabe());
  EXPECT_LT(t.heightForWidth(t.width()), std::ceil(base.alturaLinha())) << "a smaller line is shorter";
  t.resize(static_cast<int>(std::ceil(natural)) + 2, 30);
  EXPECT_DOUBLE_EQ(t.estilo().tamanho, 15) << "wider again: the style's size";

  t.definirTexto(fraseQueCabe + QStringLiteral(" com todos"));
  EXPECT_LT(t.estilo().tamanho, 15);
  EXPECT_TRUE(cabe());
  t.definirTexto(fraseQueCabe + fraseQueCabe + fraseQueCabe);
  EXPECT_DOUBLE_EQ(t.estilo().tamanho, 9) << "60 % at most";

  t.definirEstilo(tema::corpoEstilo(12, {.cor = Qt::red}));
  EXPECT_DOUBLE_EQ(t.estiloBase().tamanho, 12);
  EXPECT_EQ(t.estilo().cor, QColor(Qt::red));
  EXPECT_LT(t.estilo().tamanho, 12) << "the new style is fitted too";
}
