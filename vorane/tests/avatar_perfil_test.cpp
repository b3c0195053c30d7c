// Player avatars (colour, initial, ring, photo addresses, the fallback chain, photo loading
// against the loopback server) and the public profile card over a navigator.
#include "src/widgets/avatar_jogador.hpp"

#include "apoio/avisos_falsos.hpp"
#include "src/estado/jogo.hpp"
#include "src/telas/social/amigos/perfil_publico.hpp"
#include "src/widgets/acervo_perfil.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QBuffer>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using apoio::esperarAte;
using apoio::executar;
namespace aj = avatar_jogador;

QByteArray png(QColor cor, QSize tamanho = QSize(64, 64)) {
  QImage img(tamanho, QImage::Format_ARGB32);
  img.fill(cor);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// Packaged art served from a map; a path not in it fails as a missing file does.
struct ArteFalsa {
  // The packaged files by their full path. A test fills this map before it creates the avatar,
  // because reading starts from the widget.
  std::map<QString, QByteArray> arquivos;
  // Holds the paths that were asked for, including those that fail, so a test can prove that a
  // path never reached the loader.
  QStringList lidos;
  // The initialiser runs before the constructor body, so it saves the real loader before the fake
  // takes its place.
  decltype(ImagemArte::lerAsset) antes = ImagemArte::lerAsset;
  ArteFalsa() {
    // The loader keeps a pointer to this object. It must stay where it is and outlive the reads
    // that avatars start through it.
    ImagemArte::lerAsset = [this](QString c) -> QCoro::Task<QByteArray> {
      lidos << c;
      const auto it = arquivos.find(c);
      if (it == arquivos.end()) throw std::runtime_error("asset ausente");
      // A copy: the task takes its result by moving it.
      QByteArray copia = it->second;
      co_return copia;
    };
  }
  // The loader is global to the process. Without this, later tests would call into a destroyed
  // object.
  ~ArteFalsa() { ImagemArte::lerAsset = antes; }
};

// Draws the widget and reads the middle pixel. The widget's size is used as image coordinates,
// which holds at a device pixel ratio of 1.
QColor centro(QWidget& w) { return w.grab().toImage().pixelColor(w.width() / 2, w.height() / 2); }

// ---- Colour, initial and ring ----

TEST(AvatarJogador, CorEInicialPorTabela) {
  // An index of -1 marks an id for which just the range is checked. The other values agree with a
  // hash that multiplies by 31 and is reduced modulo 10: "a" is 97 and gives 7, "ab" is 97 * 31 +
  // 98 = 3105 and gives 5, "abc" is 3105 * 31 + 99 = 96354 and gives 4.
  struct Caso {
    QString id;
    int indice;
  };
  for (const Caso& c : std::vector<Caso>{{"", 0}, {"a", 7}, {"ab", 5}, {"abc", 4}, {QString(300, QChar('z')), -1}}) {
    const int i = aj::indiceDaCor(c.id);
    if (c.indice >= 0) { EXPECT_EQ(i, c.indice) << c.id.toStdString(); }
    // The id of 300 letters is there for this check: a hash that overflows into a negative number
    // would give a negative remainder and read outside the palette.
    EXPECT_GE(i, 0);
    EXPECT_LT(i, 10);
    EXPECT_EQ(aj::corDoJogador(c.id).rgba(), aj::paleta[std::size_t(i)]);
  }
  // The loop compares the colour with the palette itself, so it would not notice a changed
  // palette. These two fixed values pin entries 7 and 5.
  EXPECT_EQ(aj::corDoJogador("a").rgba(), 0xFF43A047u);
  EXPECT_EQ(aj::corDoJogador("ab").rgba(), 0xFF00897Bu);

  struct Inicial {
    QString nome, esperada;
  };
  // The initial is the first character as a reader sees it, after trimming. The thumb keeps its
  // skin tone and the "e" keeps its combining accent while it is put in upper case. Taking one
  // QChar would cut an emoji in half. A combining mark at the start stands as an initial by
  // itself, and a blank name gives "?".
  for (const Inicial& c : std::vector<Inicial>{
           {"  maria ", "M"},
           {"", "?"},
           {" \t ", "?"},
           {QString::fromUtf8("😀 Sorriso"), QString::fromUtf8("😀")},
           {QString::fromUtf8("👍🏽ok"), QString::fromUtf8("👍🏽")},
           {QString::fromUtf8("e\u0301dipo"), QString::fromUtf8("E\u0301")},
           {QString::fromUtf8("\u0301x"), QString::fromUtf8("\u0301")},
           {QString::fromUtf8("ñ"), QString::fromUtf8("Ñ")},
       })
    EXPECT_EQ(aj::inicialDe(c.nome), c.esperada) << c.nome.toStdString();
}

TEST(AvatarJogador, CorDoAroPelaPrimeiraPalavraQueCasa) {
  // The words are searched inside the id, and their order matters: "umbra_passe" and "passe_umbra"
  // both contain two of them and both take the umbra colour. The match respects case, so "UMBRA"
  // gets the default ring, as do an empty and an unknown id.
  const std::vector<std::pair<QString, QRgb>> casos{
      {"umbra_passe", 0xFFFF4FA3}, {"passe_umbra", 0xFFFF4FA3}, {"passe_s1", 0xFFFFB84D}, {"fundador", 0xFFFFB84D},
      {"astral_x", 0xFFFFB84D},    {"top100", 0xFFFF5F7E},      {"zelvante", 0xFFFF5F7E}, {"", 0xFF27E8D2},
      {"UMBRA", 0xFF27E8D2},       {"comum", 0xFF27E8D2},
  };
  for (const auto& [id, cor] : casos) EXPECT_EQ(aj::corDoAro(id).rgba(), cor) << id.toStdString();
}

TEST(AvatarJogador, EnderecoDaFotoSoNasFormasSeguras) {
  // The base has a path of its own, so the test can tell whether an API path is appended to it or
  // replaces it.
  const QString base = "https://jogo.exemplo/vorane/api/v1";
  struct Caso {
    QString foto;
    QString url;  // "" = refused
    // Whether the session headers may go with the request. They belong to addresses under the API
    // base and not to absolute ones.
    bool cabecalhos;
  };
  // A path with a single leading slash is joined to the base. An absolute address passes with
  // https, or with http when the host is the loopback address. The rest gives no address at all,
  // including user data before the host, dot segments (plain or percent-encoded), a double slash
  // and a backslash.
  const std::vector<Caso> casos{
      {"/foto/x", base + "/foto/x", true},
      {"/foto/x?v=2", base + "/foto/x?v=2", true},
      {"https://cdn.exemplo/a.png", "https://cdn.exemplo/a.png", false},
      {"http://127.0.0.1:8080/a.png", "http://127.0.0.1:8080/a.png", false},
      {"http://cdn.exemplo/a.png", "", false},
      {"file:///etc/passwd", "", false},
      {"qrc:/assets/a.png", "", false},
      {"https://u:p@cdn.exemplo/a.png", "", false},
      {"/../../segredo", "", false},
      {"/foto/%2e%2e/%2e%2e/x", "", false},
      {"//outro.exemplo/x", "", false},
      {"/foto\\x", "", false},
      {"../x", "", false},
      {"", "", false},
  };
  for (const Caso& c : casos) {
    const auto r = aj::resolverFoto(base, c.foto);
    if (c.url.isEmpty()) {
      EXPECT_FALSE(r.has_value()) << c.foto.toStdString();
      // A refused address has nothing more to compare, and reading the empty optional below would
      // be undefined.
      continue;
    }
    ASSERT_TRUE(r.has_value()) << c.foto.toStdString();
    EXPECT_EQ(r->url.toString(), c.url);
    EXPECT_EQ(r->comCabecalhos, c.cabecalhos) << c.foto.toStdString();
  }
  EXPECT_EQ(aj::caminhoColecao("av_1"), "assets/art/colecao/av_1.png");
  // An id becomes part of a file path, so separators, dots and capital letters give an empty path.
  // The caller then has nothing to read.
  for (const char* mau : {"", "../x", "a/b", "A", "x.png", "a\\b"}) EXPECT_EQ(aj::caminhoColecao(mau), "") << mau;
}

// ---- Fallback chain ----

TEST(AvatarJogador, CadeiaFotoImagemEmpacotadaLetraComArteIncompleta) {
  ArteFalsa arte;
  // Twice as wide as it is high, so that the size check below means something: a square result can
  // only come from cropping or squashing, not from the source.
  arte.arquivos["assets/art/colecao/av_ok.png"] = png(Qt::blue, QSize(200, 100));
  arte.arquivos["assets/art/colecao/mold_ok.png"] = png(Qt::red);
  arte.arquivos["assets/art/colecao/minusculo.png"] = png(Qt::green, QSize(2, 2));
  apoio::AmbienteApi amb;
  amb.servidor.responder("GET", "/foto/falha", apoio::Resposta::json(404, {}));

  // No photo, packaged image present: the image, decoded at the display size.
  AvatarVorane com({.id = "j", .nome = "Ana", .avatar = "av_ok", .moldura = "mold_ok", .base = amb.api.base, .tamanho = 50});
  // Packaged images are read by a task, so the portrait and the ring are first shown without them
  // and change once the event loop has run.
  ASSERT_TRUE(esperarAte([&] { return com.retrato()->mostra() == AvatarJogador::Mostra::asset && com.aro()->mostraImagem(); }));
  EXPECT_EQ(com.retrato()->imagem().size(), QSize(38, 38)) << "0.76 of 50 at ratio 1, cropped square";
  // Image missing (or the bundle's tiny stand-in), frame image missing: the letter and the ring
  // in the frame id's colour.
  for (const char* avatar : {"falta", "minusculo", "../segredo"}) {
    // The ring's frame is missing in these cases too, so portrait and ring have to fall back
    // separately in one widget.
    AvatarVorane sem({.id = "a", .nome = "bia", .avatar = avatar, .moldura = "zelvante_falta", .base = amb.api.base, .tamanho = 50});
    // The fallback is also what the widget shows before loading ends, so there is no change to
    // wait for. The fixed pause gives a wrong image the time to appear.
    apoio::girar(30ms);
    EXPECT_EQ(sem.retrato()->mostra(), AvatarJogador::Mostra::reserva) << avatar;
    EXPECT_FALSE(sem.aro()->mostraImagem());
    EXPECT_EQ(sem.aro()->moldura(), "zelvante_falta");
  }
  // The malformed id is refused before the loader is called. A failed read would show the same
  // letter, so only the log can tell the two apart.
  EXPECT_FALSE(arte.lidos.contains("assets/art/colecao/../segredo.png"));
  // The photo fails: the packaged image; with no image either: the letter.
  AvatarVorane falha({.id = "j", .nome = "Ana", .avatar = "av_ok", .fotoUrl = "/foto/falha", .base = amb.api.base, .tamanho = 50});
  // The packaged image appears only after the photo request has failed, so this wait covers the
  // whole step from one source to the next.
  ASSERT_TRUE(esperarAte([&] { return falha.retrato()->mostra() == AvatarJogador::Mostra::asset; }));
  AvatarJogador so({.id = "a", .nome = "bia", .fotoUrl = amb.api.base + "/foto/falha", .tamanho = 40});
  // The first request came from the avatar above. The second shows that this circle asked for the
  // address too, so its letter comes from a failed load and not from one that had not begun.
  ASSERT_TRUE(esperarAte([&] { return amb.servidor.pedidos().size() >= 2; }));
  apoio::girar(30ms);
  EXPECT_EQ(so.mostra(), AvatarJogador::Mostra::reserva);
  // The mask drops the alpha byte, so the comparison concerns red, green and blue only.
  EXPECT_EQ(centro(so).rgb() & 0xFFFFFF, QColor(Qt::white).rgb() & 0xFFFFFF) << "the initial in white at the centre";

  // Pictures of every fallback state in three sizes.
  amb.servidor.responder("GET", "/foto/ok", apoio::Resposta(apoio::Resposta::texto(200, png(QColor(250, 200, 40)), "image/png")));
  for (double t : {32.0, 56.0, 96.0}) {
    const QString lado = QString::number(int(t));
    // Built again for each size because the parameters contain it. The base is filled in below,
    // since it is the same for the four states.
    std::vector<std::pair<QString, ParamsAvatarVorane>> estados{
        {"letra_aro", {.id = "ab", .nome = "bruna", .tamanho = t}},
        {"letra_umbra", {.id = "a", .nome = QString::fromUtf8("😀 feliz"), .moldura = "umbra_falta", .tamanho = t}},
        {"imagem_moldura", {.id = "j", .nome = "Ana", .avatar = "av_ok", .moldura = "mold_ok", .tamanho = t}},
        {"foto", {.id = "j", .nome = "Ana", .fotoUrl = "/foto/ok", .tamanho = t}},
    };
    for (auto& [estado, params] : estados) {
      params.base = amb.api.base;
      AvatarVorane a(params);
      apoio::girar(60ms);
      // The photo comes through the server and may take longer than the fixed pause. Without this
      // wait the saved picture could show the letter under the name of the photo state.
      if (estado == "foto") { ASSERT_TRUE(esperarAte([&] { return a.retrato()->mostra() == AvatarJogador::Mostra::foto; })); }
      apoio::salvarTela(a, "avatar", estado + "_" + lado);
    }
  }
}

TEST(AvatarJogador, CamadasDoAcervoSoComAcervoLigado) {
  AvatarVorane com({.id = "j1", .nome = "Ana", .tamanho = 60, .acervo = true});
  // With the collection on, the layers take in the portrait and the ring that already exist. The
  // checks below compare pointers, so a second copy of either would fail.
  auto* camadas = qobject_cast<RetratoPerfilAcervo*>(com.camadas());
  ASSERT_NE(camadas, nullptr);
  EXPECT_EQ(camadas->jogador, "j1");
  EXPECT_EQ(camadas->retrato(), com.retrato());
  EXPECT_EQ(camadas->moldura(), com.aro());
  AvatarVorane sem({.id = "j1", .nome = "Ana", .tamanho = 60, .acervo = false});
  EXPECT_EQ(sem.camadas(), nullptr);
  EXPECT_EQ(sem.findChildren<RetratoPerfilAcervo*>().size(), 0);
  // With the collection off there is no widget in between: the portrait is a direct child of the
  // avatar.
  EXPECT_EQ(sem.retrato()->parentWidget(), &sem);
  EXPECT_EQ(sem.accessibleName(), "Ana");
}

// ---- Photos over the network ----

struct Rede : ::testing::Test {
  apoio::AmbienteApi amb;
  void SetUp() override {
    // The photo cache is shared by the whole process. A picture left by another test would appear
    // without a request and break the counts below.
    aj::CacheFotos::app().esquecer();
    // Known values for the device and the session, so the tests can compare the headers exactly.
    amb.api.idAparelho = "dev1";
    amb.api.definirToken(QStringLiteral("tk"));
  }
  apoio::Resposta foto(QColor cor) { return apoio::Resposta::texto(200, png(cor), "image/png"); }
};

TEST_F(Rede, CaminhoDaApiLevaOsCabecalhosEUrlAbsolutaNenhum) {
  amb.servidor.responder("GET", "/foto/x", foto(Qt::red));
  amb.servidor.responder("GET", "/cdn/y", foto(Qt::blue));
  AvatarVorane a({.id = "j", .nome = "A", .fotoUrl = "/foto/x", .cabecalhos = amb.api.cabecalhosFoto(), .base = amb.api.base, .tamanho = 50});
  ASSERT_TRUE(esperarAte([&] { return a.retrato()->mostra() == AvatarJogador::Mostra::foto; }));
  // An absolute URL (the loopback server stands in for an https host) gets no header at all.
  AvatarVorane b({.id = "j", .nome = "A", .fotoUrl = amb.api.base + "/cdn/y", .cabecalhos = amb.api.cabecalhosFoto(),
                  .base = amb.api.base, .tamanho = 50});
  // The avatar was given the headers and must itself leave them out for an absolute address, even
  // though host and port here are those of the API.
  ASSERT_TRUE(esperarAte([&] { return b.retrato()->mostra() == AvatarJogador::Mostra::foto; }));
  const auto px = amb.servidor.pedidosPara("GET", "/foto/x");
  const auto py = amb.servidor.pedidosPara("GET", "/cdn/y");
  ASSERT_EQ(px.size(), 1u);
  ASSERT_EQ(py.size(), 1u);
  EXPECT_EQ(px[0].cabecalho("authorization"), QByteArray("Bearer tk"));
  EXPECT_EQ(px[0].cabecalho("x-device-id"), QByteArray("dev1"));
  // Four names are checked one by one, so a session detail sent under a header other than
  // authorization would show as well.
  for (const char* h : {"authorization", "x-device-id", "x-session-protocol", "cookie"})
    EXPECT_FALSE(py[0].cabecalho(h).has_value()) << h;
  EXPECT_EQ(centro(*a.retrato()).red(), 255);
  // The same URL at the same size comes from the app-wide cache at once.
  AvatarJogador deNovo({.id = "j", .nome = "A", .fotoUrl = amb.api.base + "/cdn/y", .tamanho = 38});
  // Checked without running the event loop, so the picture must be there when the constructor
  // returns. The size fits because the portrait of an avatar of 50 is 50 * 0.76 = 38, the size
  // asked for here.
  EXPECT_EQ(deNovo.mostra(), AvatarJogador::Mostra::foto);
  EXPECT_EQ(amb.servidor.pedidosPara("GET", "/cdn/y").size(), 1u);
}

TEST_F(Rede, EnderecosRecusadosNuncaChegamARedeNemAoDisco) {
  // Installed even though no file is expected, because its log is what proves that the malformed
  // avatar and frame ids cause no read.
  ArteFalsa arte;
  // These cover local schemes, plain http to a host that is not loopback, a relative path, an
  // address without a scheme and an unsupported scheme. The loopback host does not help in the
  // last two: the form of the address is refused.
  for (const QString& foto : {QString("file:///etc/hosts"), QString("qrc:/assets/a.png"), QString("http://192.0.2.1/x.png"),
                             QString("../x"), QString("//127.0.0.1/x"), QString("ftp://127.0.0.1/x")}) {
    AvatarVorane a({.id = "j", .nome = "A", .avatar = "../x", .moldura = "../m", .fotoUrl = foto, .base = amb.api.base, .tamanho = 40});
    apoio::girar(40ms);
    EXPECT_EQ(a.retrato()->mostra(), AvatarJogador::Mostra::reserva) << foto.toStdString();
    // The address is dropped before the circle receives its parameters, so the letter here is not
    // the result of a failed request.
    EXPECT_TRUE(a.retrato()->params().fotoUrl.isEmpty()) << foto.toStdString();
  }
  EXPECT_TRUE(amb.servidor.pedidos().empty());
  EXPECT_TRUE(arte.lidos.isEmpty());
  // Given straight to the circle, a local address is never opened either.
  AvatarJogador local({.id = "j", .nome = "A", .fotoUrl = "file:///etc/hosts", .tamanho = 40});
  apoio::girar(30ms);
  // The circle takes ready-made addresses and skips the step that resolves them against the base,
  // so it has to refuse a local one by itself.
  EXPECT_EQ(local.mostra(), AvatarJogador::Mostra::reserva);
}

TEST_F(Rede, RedirecionamentoOuFotoGrandeDemaisMostramAReserva) {
  amb.servidor.responder("GET", "/alvo", foto(Qt::red));
  // The target is on the same server and would give a valid picture. If the redirect were
  // followed, both the photo and a request to "/alvo" would show it.
  amb.servidor.responder("GET", "/redir", apoio::Resposta::vazia(302).com("location", (amb.api.base + "/alvo").toUtf8()));
  QByteArray enorme = png(Qt::red);
  // The bytes start with a complete small PNG that could be decoded, and the padding alone takes
  // the answer past the limit. The refusal therefore has to come from the length, not from damaged
  // data.
  enorme.append(QByteArray(aj::CacheFotos::limiteBytes, 'x'));
  amb.servidor.responder("GET", "/grande", apoio::Resposta::texto(200, enorme, "image/png"));
  // A picture whose declared size is past the decode limit.
  amb.servidor.responder("GET", "/gigante", apoio::Resposta::texto(200, png(Qt::red, QSize(9000, 4)), "image/png"));
  // The third picture is the opposite case of the second: few bytes, but 9000 pixels wide, so the
  // length check lets it through and the declared size has to stop it.
  for (const char* caminho : {"/redir", "/grande", "/gigante"}) {
    AvatarJogador a({.id = "j", .nome = "A", .fotoUrl = amb.api.base + caminho, .tamanho = 40});
    ASSERT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("GET", caminho).empty(); }));
    // The request has arrived by now, but the answer still has to be read and refused. The letter
    // is also the state before loading, so a pause is the way to let a wrong photo appear.
    apoio::girar(150ms);
    EXPECT_EQ(a.mostra(), AvatarJogador::Mostra::reserva) << caminho;
  }
  EXPECT_TRUE(amb.servidor.pedidosPara("GET", "/alvo").empty()) << "the redirect is not followed";
}

TEST_F(Rede, FotoAnteriorFicaEResultadoAtrasadoEIgnorado) {
  amb.servidor.responder("GET", "/a", foto(Qt::red));
  // The answer is held under the name "b" until the test releases it, which fixes the order of
  // events without relying on timing.
  amb.servidor.responder("GET", "/b", foto(Qt::green).segura("b"));
  amb.servidor.responder("GET", "/c", foto(Qt::blue));
  AvatarJogador av({.id = "j", .nome = "A", .fotoUrl = amb.api.base + "/a", .tamanho = 40});
  ASSERT_TRUE(esperarAte([&] { return av.mostra() == AvatarJogador::Mostra::foto; }));
  av.definir({.id = "j", .nome = "A", .fotoUrl = amb.api.base + "/b", .tamanho = 40});
  // Waiting until the server holds the request makes sure that "/b" is really under way when the
  // next address replaces it.
  ASSERT_TRUE(amb.servidor.esperarSegurados(1, "b"));
  EXPECT_EQ(av.mostra(), AvatarJogador::Mostra::foto) << "the red picture stays while /b loads";
  EXPECT_EQ(centro(av).red(), 255);
  av.definir({.id = "j", .nome = "A", .fotoUrl = amb.api.base + "/c", .tamanho = 40});
  // The colour is awaited and not the state, because the state is already "foto" from the red
  // picture.
  ASSERT_TRUE(esperarAte([&] { return centro(av).blue() == 255; }));
  ASSERT_TRUE(amb.servidor.liberar("b"));
  apoio::girar(100ms);
  // "/b" was asked for before "/c" but is answered after it. The check fails if the last answer to
  // arrive wins instead of the last address set.
  EXPECT_EQ(centro(av).blue(), 255) << "the late answer for /b is ignored";
}

// ---- Public profile card ----

struct Cartao : ::testing::Test {
  // Members are destroyed in reverse order, so the navigator and the cards on it go before the
  // game state and the server they use.
  apoio::SemAnimacoes semMovimento;
  apoio::AmbienteJogo amb;
  Navegador nav;
  QWidget* pagina = new QWidget;
  // The task of the first page, held for the whole test because that page stays open to the end.
  QCoro::Task<std::optional<std::any>> primeira;

  void SetUp() override {
    aj::CacheFotos::app().esquecer();
    avisos_falsos::chamadas().clear();
    // The id "eu" is the visitor's own, which the test on opening one's own card relies on.
    amb.logar({{"perfil", {{"id", "eu"}, {"nome", "Eu"}}}});
    lingua("pt");
    nav.resize(760, 560);
    nav.show();
    primeira = nav.empurrar(std::make_unique<RotaPagina>(pagina, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    apoio::girar(10ms);
  }
  // "pt" and "ja" choose their locales and other codes mean English. The locale is set on the
  // navigator, so it must be chosen before the card opens.
  void lingua(const char* l) {
    const QLocale local(l == std::string("pt") ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                        : l == std::string("ja") ? QLocale(QLocale::Japanese)
                                                 : QLocale(QLocale::English));
    nav.setLocale(local);
  }
  void jogador(const Json& doc, const QString& caminho = "/jogadores/x") {
    amb.servidor.responder("GET", caminho, apoio::Resposta::json(200, doc));
  }
  // A full document for a player who is not a friend. Tests change single fields on the copy they
  // receive.
  static Json estranho() {
    return {{"jogador", {{"nome", "Kaio"}, {"nivel", 17}, {"pais", "BR"}, {"partidas", 1234}, {"vitorias", 600}, {"mvps", 42},
                         {"amizade", "nenhuma"}}}};
  }
  // The card once loaded (null when none is on top).
  amigos::CartaoPerfilPublico* cartao() {
    // Polls for up to 100 turns of 10 ms, about one second. Fewer than two routes means that the
    // card is not on top of the page yet. It is ready when it has buttons, or when its loader
    // shows an error, which the retry test needs. Callers must check for null.
    for (int i = 0; i < 100; ++i) {
      apoio::girar(10ms);
      if (nav.rotas().size() < 2) continue;
      auto lista = nav.topo()->findChildren<amigos::CartaoPerfilPublico*>();
      if (!lista.empty() && !lista[0]->botoes().empty()) return lista[0];
      auto* c = lista.empty() ? nullptr : lista[0];
      if (c && qobject_cast<CarregaApi*>(c->carregador()) && qobject_cast<CarregaApi*>(c->carregador())->erro()) return c;
    }
    return nullptr;
  }
  static QStringList rotulos(amigos::CartaoPerfilPublico* c) {
    QStringList r;
    // Cuts the prefix "perfil:", which is 7 characters long, so the lists in the tests hold bare
    // names.
    for (const auto& b : c->botoes()) r << b->objectName().mid(7);
    return r;
  }
  static BotaoVorane* botao(amigos::CartaoPerfilPublico* c, const QString& nome) {
    for (const auto& b : c->botoes())
      if (b->objectName() == "perfil:" + nome) return b;
    // A button the visitor may not use is absent and not just disabled, so null is a normal result
    // here.
    return nullptr;
  }
  QString textoDe(const QString& nome) {
    auto* t = nav.topo()->findChild<TextoVorane*>(nome);
    return t ? t->texto() : QString();
  }
  QString toast() {
    QWidget* t = componentes::toastAtual();
    if (!t) return {};
    // The first text inside the toast is taken as its message, and an empty string means that
    // there is no toast or no text in it.
    auto textos = t->findChildren<TextoVorane*>();
    return textos.empty() ? QString() : textos[0]->texto();
  }
};

TEST_F(Cartao, IdVazioOuProprioNaoAbreNada) {
  for (const char* id : {"", "eu"}) {
    // The task ends by itself with false. Had a card opened, it would wait for someone to close
    // it.
    EXPECT_FALSE(executar(amigos::abrirPerfilPublico(pagina, amb.jogo, id))) << id;
    EXPECT_EQ(nav.rotas().size(), 1u);
  }
  EXPECT_TRUE(amb.servidor.pedidos().empty());
}

TEST_F(Cartao, IdEntraCodificadoComoUmSegmento) {
  // The slash in the id must be sent as "%2F". Left as it is, "a/b" would be two path segments and
  // would name a different address.
  jogador(estranho(), "/jogadores/a%2Fb");
  // The task stays unfinished while the card is open, so it is kept here and awaited only after
  // the card has been closed.
  auto t = amigos::abrirPerfilPublico(pagina, amb.jogo, "a/b");
  auto* c = cartao();
  ASSERT_NE(c, nullptr);
  ASSERT_FALSE(amb.servidor.pedidos().empty());
  EXPECT_EQ(amb.servidor.pedidos()[0].caminho, "/jogadores/a%2Fb");
  EXPECT_EQ(c->nome(), "Kaio");
  EXPECT_EQ(textoDe("perfil:nivel"), QString::fromUtf8("Nível 17 · BR"));
  // The numbers follow the navigator's locale: 1234 is written "1.234" for Brazil.
  EXPECT_EQ(textoDe("perfil:stats"), QString::fromUtf8("1.234 partidas · 600 vitórias · 42 MVP"));
  // The panel takes its width when the navigator lays it out, later on a loaded machine.
  EXPECT_TRUE(esperarAte([&] { return nav.topo()->conteudo()->width() == 520; })) << nav.topo()->conteudo()->width();
  apoio::tocar(nav.topo()->findChild<CabecalhoPainel*>()->fechar());
  // Closing the card from its header is not a block, so the result is false.
  EXPECT_FALSE(executar(std::move(t)));
}

TEST_F(Cartao, BotoesPorVisitanteEAmizade) {
  struct Caso {
    const char* nome;
    bool convidado, socialBloqueado, amigo, fala;
    QStringList botoes;
  };
  // The guest is set as a friend and still gets neither the invitation nor the add button: the
  // visitor's limits come before the friendship. The button for reporting a message appears when
  // the caller passes a callback for it.
  const std::vector<Caso> casos{
      {"estranho", false, false, false, false, {"perfil", "denunciar", "bloquear", "adicionar"}},
      {"amigo", false, false, true, true, {"chat_denunciar_fala", "perfil", "denunciar", "bloquear", "convidar_time"}},
      {"convidado", true, false, true, false, {"perfil", "denunciar", "bloquear"}},
      {"menor", false, true, false, false, {"perfil", "denunciar", "bloquear"}},
  };
  for (const Caso& k : casos) {
    Json perfil = {{"id", "eu"}, {"convidado", k.convidado}};
    amb.logar({{"perfil", perfil}, {"social_bloqueado_menor", k.socialBloqueado}});
    Json doc = estranho();
    // In this test a player who is not a friend is "pendente", so the first case also shows that a
    // pending request still leaves the add button in place.
    doc["jogador"]["amizade"] = k.amigo ? "amigos" : "pendente";
    jogador(doc);
    int falas = 0;
    auto t = amigos::abrirPerfilPublico(pagina, amb.jogo, "x", k.fala ? std::function<void()>([&] { ++falas; }) : nullptr);
    auto* c = cartao();
    ASSERT_NE(c, nullptr) << k.nome;
    EXPECT_EQ(rotulos(c), k.botoes) << k.nome;
    if (k.fala) {
      apoio::tocar(botao(c, "chat_denunciar_fala"));
      // Reporting the message calls back and leaves the card usable, since the next tap goes to
      // the same card.
      EXPECT_EQ(falas, 1);
    }
    apoio::tocar(botao(c, "denunciar"));
    apoio::girar(20ms);
    // The report panel opens over the card, for the player without a match.
    QWidget* denuncia = nav.findChild<QWidget*>(QStringLiteral("painel-denuncia"));
    ASSERT_NE(denuncia, nullptr) << k.nome;
    // The first close takes away the report panel and the second the card. Only then can the
    // card's task finish, with false.
    nav.fechar();
    apoio::girar(20ms);
    nav.fechar();
    EXPECT_FALSE(executar(std::move(t)));
  }
}

TEST_F(Cartao, ConviteFechaOCartaoAntesDeConvidar) {
  Json doc = estranho();
  doc["jogador"]["amizade"] = "amigos";
  jogador(doc);
  auto t = amigos::abrirPerfilPublico(pagina, amb.jogo, "x");
  auto* c = cartao();
  ASSERT_NE(c, nullptr);
  apoio::tocar(botao(c, "convidar_time"));
  // This returns because the tap itself closes the card. If the card stayed open during the
  // invitation, the task would not end.
  EXPECT_FALSE(executar(std::move(t)));
  EXPECT_EQ(nav.rotas().size(), 1u);
  // The party invitation ran once the card had closed: it reads the party first.
  EXPECT_TRUE(esperarAte([&] { return !amb.servidor.pedidosPara("GET", "/grupo").empty(); }));
}

TEST_F(Cartao, AdicionarPostaOIdEEscolheOAviso) {
  jogador(estranho());
  for (const char* status : {"amigos", "pendente"}) {
    // The answer serves a single request, so the second pass cannot get the status of the first.
    amb.servidor.responderUmaVez("POST", "/amigos/adicionar", apoio::Resposta::json(200, {{"status", status}}));
    auto t = amigos::abrirPerfilPublico(pagina, amb.jogo, "x");
    auto* c = cartao();
    ASSERT_NE(c, nullptr);
    apoio::tocar(botao(c, "adicionar"));
    // Busy right after the tap, before the event loop has run again, which leaves no gap for a
    // second tap to send the request twice.
    EXPECT_TRUE(c->ocupado());
    ASSERT_TRUE(esperarAte([&] { return !c->ocupado(); }));
    const auto posts = amb.servidor.pedidosPara("POST", "/amigos/adicionar");
    // The server's list grows over both passes, so the latest entry is the one that belongs to
    // this tap.
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(posts.back().json(), Json({{"id", "x"}}));
    EXPECT_EQ(toast(), std::string(status) == "amigos" ? QString::fromUtf8("Agora vocês são amigos!")
                                                       : QString::fromUtf8("Pedido de amizade enviado!"));
    EXPECT_EQ(nav.rotas().size(), 2u) << "the card stays open";
    nav.fechar();
    EXPECT_FALSE(executar(std::move(t)));
  }
  // Refused: the error text, the card stays open.
  amb.servidor.responderUmaVez("POST", "/amigos/adicionar", apoio::Resposta::json(400, {{"codigo", "ja_amigos"}}));
  auto t = amigos::abrirPerfilPublico(pagina, amb.jogo, "x");
  auto* c = cartao();
  ASSERT_NE(c, nullptr);
  apoio::tocar(botao(c, "adicionar"));
  // The card must leave the busy state after an error as well, or its buttons would stay blocked
  // and the player could not try again.
  ASSERT_TRUE(esperarAte([&] { return !c->ocupado(); }));
  EXPECT_FALSE(toast().isEmpty());
  EXPECT_EQ(nav.rotas().size(), 2u);
  nav.fechar();
  EXPECT_FALSE(executar(std::move(t)));
}

TEST_F(Cartao, BloquearPerguntaPostaEFechaComVerdadeiro) {
  jogador(estranho());
  amb.servidor.responder("POST", "/amigos/bloquear", apoio::Resposta::json(200, {{"ok", true}}));
  auto t = amigos::abrirPerfilPublico(pagina, amb.jogo, "x");
  auto* c = cartao();
  ASSERT_NE(c, nullptr);
  // Declined: nothing is sent and the card stays.
  apoio::tocar(botao(c, "bloquear"));
  apoio::girar(40ms);
  // Page, card and question. The next line checks that the route on top is not the card, so the
  // close below declines the question and does not shut the card itself.
  ASSERT_EQ(nav.rotas().size(), 3u);
  EXPECT_TRUE(nav.topo()->findChildren<amigos::CartaoPerfilPublico*>().empty());
  nav.fechar();
  apoio::girar(40ms);
  EXPECT_TRUE(amb.servidor.pedidosPara("POST", "/amigos/bloquear").empty());
  EXPECT_EQ(nav.rotas().size(), 2u);
  EXPECT_FALSE(c->ocupado());
  // Confirmed: posted, toast, the card closes with true.
  apoio::tocar(botao(c, "bloquear"));
  apoio::girar(40ms);
  BotaoVorane* sim = nullptr;
  // The confirm button is found by its danger style. The label is then checked separately, so a
  // wrong text gives a clear failure.
  for (auto* b : nav.topo()->findChildren<BotaoVorane*>())
    if (b->params().estilo == EstiloBotao::perigo) sim = b;
  ASSERT_NE(sim, nullptr);
  EXPECT_EQ(sim->params().rotulo, "Bloquear");
  apoio::tocar(sim);
  // The one way in these tests to get true from the card: the caller learns that the player has
  // been blocked. The task ends only when the card closes, so this also waits for the post.
  EXPECT_TRUE(executar(std::move(t)));
  const auto posts = amb.servidor.pedidosPara("POST", "/amigos/bloquear");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].json(), Json({{"id", "x"}}));
  EXPECT_EQ(toast(), QString::fromUtf8("Jogador bloqueado."));
  EXPECT_EQ(nav.rotas().size(), 1u);
}

TEST_F(Cartao, ErroDeCargaComRepetirEDocumentoSemJogador) {
  // This answer serves once and goes first; the lasting one registered on the next line then
  // serves the retry.
  amb.servidor.responderUmaVez("GET", "/jogadores/x", apoio::Resposta::json(500, {{"codigo", "falhou"}}));
  jogador({{"outra", 1}});
  auto t = amigos::abrirPerfilPublico(pagina, amb.jogo, "x");
  auto* c = cartao();
  ASSERT_NE(c, nullptr);
  auto* carga = qobject_cast<CarregaApi*>(c->carregador());
  ASSERT_NE(carga, nullptr);
  // The error view must be in the loader itself, with its button, because that button is what
  // starts the second request.
  auto* erro = qobject_cast<EstadoErro*>(carga->vista());
  ASSERT_NE(erro, nullptr);
  ASSERT_NE(erro->botao(), nullptr);
  apoio::tocar(erro->botao());
  ASSERT_TRUE(esperarAte([&] { return !c->botoes().empty(); }));
  // No `jogador` object: the defaults.
  EXPECT_EQ(c->nome(), "");
  // A missing level counts as 1 and not 0, and without a country the separator disappears together
  // with it.
  EXPECT_EQ(textoDe("perfil:nivel"), QString::fromUtf8("Nível 1"));
  EXPECT_EQ(textoDe("perfil:stats"), QString::fromUtf8("0 partidas · 0 vitórias · 0 MVP"));
  nav.fechar();
  EXPECT_FALSE(executar(std::move(t)));
}

TEST(CartaoNumeros, LeituraTolerante) {
  // A fraction is cut, so 5.9 gives 5. Text, a negative number, null, true, a missing key and
  // 1e12, which is beyond a 32-bit int, give no value. Text is read more loosely: the number 42
  // becomes "42".
  const Json j = {{"a", 5}, {"b", 5.9}, {"c", "7"}, {"d", -1}, {"e", 1e12}, {"f", nullptr}, {"g", true}};
  EXPECT_EQ(amigos::inteiroDe(j, "a"), 5);
  EXPECT_EQ(amigos::inteiroDe(j, "b"), 5);
  for (const char* k : {"c", "d", "e", "f", "g", "z"}) EXPECT_EQ(amigos::inteiroDe(j, k), std::nullopt) << k;
  EXPECT_EQ(amigos::inteiroDe(Json::array(), "a"), std::nullopt);
  EXPECT_EQ(amigos::textoDe(Json{{"id", 42}}, "id"), QString("42"));
}

// Opens the card for three kinds of visitor in three languages and saves a picture of each. The
// Latin name contains markup, so the pictures show how the card draws such a name.
TEST_F(Cartao, Fotos) {
  amb.servidor.responder("GET", "/foto/k", apoio::Resposta::texto(200, png(QColor(230, 120, 60)), "image/png"));
  struct Caso {
    const char* estado;
    bool amigo, convidado;
  };
  for (const Caso& k : {Caso{"amigo", true, false}, Caso{"estranho", false, false}, Caso{"convidado", false, true}}) {
    for (const char* l : {"pt", "en", "ja"}) {
      amb.logar({{"perfil", {{"id", "eu"}, {"convidado", k.convidado}}}});
      lingua(l);
      Json doc = estranho();
      doc["jogador"]["amizade"] = k.amigo ? "amigos" : "nenhuma";
      doc["jogador"]["foto_mini_url"] = "/foto/k";
      doc["jogador"]["nome"] = std::string(l) == "ja" ? "カイオ" : "Kaio <b>negrito</b>";
      jogador(doc);
      auto t = amigos::abrirPerfilPublico(pagina, amb.jogo, "x", k.amigo ? std::function<void()>([] {}) : nullptr);
      auto* c = cartao();
      ASSERT_NE(c, nullptr);
      auto* av = nav.topo()->findChild<AvatarVorane*>();
      ASSERT_NE(av, nullptr);
      EXPECT_EQ(av->width(), 72);
      // Without this wait the picture could be saved with the initial in place of the photo.
      ASSERT_TRUE(esperarAte([&] { return av->retrato()->mostra() == AvatarJogador::Mostra::foto; }));
      apoio::salvarTela(nav, "perfil_publico", k.estado, l);
      nav.fechar();
      EXPECT_FALSE(executar(std::move(t)));
    }
  }
  const auto fotos = amb.servidor.pedidosPara("GET", "/foto/k");
  // The number of requests is left open, since the shared cache may serve later cards with the
  // same photo. The first one must carry the session token, because the address is a path of the
  // API.
  ASSERT_FALSE(fotos.empty());
  EXPECT_EQ(fotos[0].cabecalho("authorization"), QByteArray("Bearer tk"));
}

}  // namespace
