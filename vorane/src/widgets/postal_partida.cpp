/*
 * Turns a match result or an invitation into a picture and a share text. A DadosPostal record is
 * filled once from the game state and then copied into the panel and the card, so both work from
 * the same fixed data. The card stacks a portrait, one hand-painted layer and ordinary child
 * widgets; the layer uses literal coordinates that have to agree with the widget geometry set in
 * the card's constructor. The preview and the PNG export both render the card's children. The send
 * step renders the picture and builds the text before it first waits, because the panel may be
 * gone afterwards.
 */
#include "src/widgets/postal_partida.hpp"

#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "src/arte/arte.hpp"
#include "src/config.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/resultado_documento.hpp"
#include "src/plataforma/compartilhar.hpp"
#include "src/plataforma/registro.hpp"
#include "src/servicos/tarefas.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using resultado::inteiro;
using resultado::texto;
using resultado::verdadeiro;

using tema::cores::fundo;
using tema::cores::superficie;
using tema::cores::textoClaro;
using tema::cores::textoApagado;
using tema::cores::acento;
using tema::cores::ouro;

// Keeps the alpha byte of the theme colour, which QColor's plain QRgb constructor would ignore.
QColor qc(QRgb c) { return QColor::fromRgba(c); }

using tarefas::semEsperar;

// A text member, or none when absent or empty.
std::optional<QString> opcional(const Json& mapa, const char* chave) {
  const QString t = textoServidor(mapa, chave);
  if (t.isEmpty()) return std::nullopt;
  return t;
}

// An id that may become part of an asset path: a plain id, else none.
std::optional<QString> idPlano(const std::optional<QString>& id) {
  // An id such as "a/b" gives none, and the portrait is then requested without a skin. The pattern
  // is static so it is built once and not on each call.
  static const QRegularExpression plano(QStringLiteral("^[a-z0-9_]+$"));
  if (!id || !plano.match(*id).hasMatch()) return std::nullopt;
  return id;
}

std::string lingua(const Textos& tx) { return tx.idioma().toStdString(); }

QString nomeHeroi(const Textos& tx, const QString& heroi) {
  const std::string id = heroi.toStdString();
  // An id the hero table does not know is shown as it came, so heroiPorId is asked just for known
  // ids.
  if (!herois::heroiExiste(id)) return heroi;
  return QString::fromUtf8(herois::heroiPorId(id).nome.em(lingua(tx)));
}
QString nomeModo(const Textos& tx, const QString& modo) {
  return QString::fromUtf8(arenas::modoPorId(modo.toStdString()).nome.em(lingua(tx)));
}
QString nomeArena(const Textos& tx, const QString& arena) {
  return QString::fromUtf8(arenas::arenaPorId(arena.toStdString()).nome.em(lingua(tx)));
}

// Fills the profile part of the record (name, id, avatar, frame, photo and code).
void doPerfil(DadosPostal& d, const Jogo& jogo) {
  const Json perfil = jogo.perfil();
  d.nome = texto(perfil, "nome");
  d.id = textoServidor(perfil, "id");
  d.avatar = opcional(perfil, "avatar");
  d.moldura = opcional(perfil, "moldura");
  d.fotoMiniUrl = opcional(perfil, "foto_mini_url");
  // The code goes through codigoParaConvite and is not read straight from the profile, so the
  // guest and social-block rules apply to both kinds of card. The card, the share text and the
  // panel's explanation then simply test whether d.codigo is set.
  d.codigo = postal_partida::codigoParaConvite(jogo);
}

// One line of text drawn centred vertically, scaled down to fit its box.
void desenharLinha(QPainter& p, const QRectF& caixa, const tema::EstiloTexto& estilo, const QString& t, Qt::Alignment h) {
  tema::desenharQueCabe(p, caixa, estilo, t, h | Qt::AlignVCenter, {.modo = AjusteTexto::escalar});
}

// The card's drawn layers (bands, result, hero, mode line, bottom bar, code box, line).
class CamadaCartao final : public QWidget {
public:
  CamadaCartao(const PostalPartida& cartao, QWidget* pai) : QWidget(pai), _c(cartao) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent*) override {
    const DadosPostal& d = _c.dados;
    const Textos tx = Textos::de(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor bg = qc(fundo);
    p.fillRect(QRectF(0, 0, 360, 64), tema::comOpacidade(bg, 0.45));
    // The two lower bands darken the foot of the portrait in steps, 35% from 230 to 280 and 70%
    // from 280 to 330, where the portrait ends. The band at the top sits behind the logo and the
    // MVP badge.
    p.fillRect(QRectF(0, 230, 360, 50), tema::comOpacidade(bg, 0.35));
    p.fillRect(QRectF(0, 280, 360, 50), tema::comOpacidade(bg, 0.70));
    if (d.mvp && !d.convite()) {
      const auto estilo = tema::tituloEstilo(12, {.cor = qc(ouro), .espaco = 3});
      // The badge grows leftwards from a right edge fixed 12 from the card's side. A text 36 wide
      // gives w = 50 and a left edge of 360 - 12 - 50 = 298.
      const double w = tema::larguraTexto(estilo, QStringLiteral("MVP")) + 14;
      const QRectF r(360 - 12 - w, 14, w, 22);
      p.setPen(QPen(qc(ouro), 1.2));
      p.setBrush(tema::comOpacidade(bg, 0.6));
      p.drawRoundedRect(r, 4, 4);
      tema::desenharTexto(p, r, estilo, QStringLiteral("MVP"), Qt::AlignCenter, 1);
    }
    // Result label in its panel, hero name, mode line. The panel sits across the edge of two
    // bands: its fill is opaque, so it reads as one even plate.
    const QColor corR = postal_partida::_corResultado(d);
    const QRectF painel = PostalPartida::caixaResultado();
    p.setPen(QPen(corR, 1.5));
    p.setBrush(bg);
    p.drawRoundedRect(painel, 6, 6);
    desenharLinha(p, painel.adjusted(10, 0, -10, 0), tema::tituloEstilo(28, {.cor = corR, .espaco = 4}),
                  postal_partida::_rotuloResultado(tx, d).toUpper(), Qt::AlignLeft);
    desenharLinha(p, PostalPartida::caixaHeroi(), tema::tituloEstilo(17), nomeHeroi(tx, d.heroi).toUpper(), Qt::AlignLeft);
    if (!_c.linhaModo().isEmpty())
      desenharLinha(p, PostalPartida::caixaModo(), tema::corpoEstilo(12, {.cor = qc(textoApagado)}), _c.linhaModo(),
                    Qt::AlignLeft);
    // Bottom bar and the line above it.
    const QRectF base(0, 480 - 78, 360, 78);
    p.fillRect(base, qc(superficie));
    p.fillRect(QRectF(0, base.top() - 2, 360, 2), tema::comOpacidade(corR, 0.8));
    // The right limit for the name and the line below it, both starting at 80. With a code box it
    // is 224, leaving 144 for the text; without one it is 344, leaving 264.
    const double direita = d.codigo ? 360 - 16 - 112 - 8 : 360 - 16;
    desenharLinha(p, QRectF(80, base.top() + 18, direita - 80, 22), tema::corpoEstilo(15, {.peso = 800}), d.nome, Qt::AlignLeft);
    desenharLinha(p, QRectF(80, base.top() + 40, direita - 80, 18), tema::corpoEstilo(11.5, {.cor = qc(textoApagado)}),
                  tx.t(QStringLiteral("postal_jogue_comigo")), Qt::AlignLeft);
    if (d.codigo) {
      // Works out to x 232, y 416, 112 x 50. The postal-codigo marker widget is placed by the same
      // sums in the card's constructor, so move both together.
      const QRectF caixa(360 - 16 - 112, base.top() + 14, 112, 50);
      p.setPen(QPen(qc(acento), 1.2));
      p.setBrush(tema::comOpacidade(bg, 0.6));
      p.drawRoundedRect(caixa, 6, 6);
      desenharLinha(p, QRectF(caixa.left(), caixa.top() + 4, caixa.width(), 14), tema::corpoEstilo(10, {.cor = qc(textoApagado)}),
                    tx.t(QStringLiteral("meu_codigo")), Qt::AlignHCenter);
      desenharLinha(p, QRectF(caixa.left() + 4, caixa.top() + 20, caixa.width() - 8, 24),
                    tema::tituloEstilo(16, {.cor = qc(acento), .espaco = 2}), *d.codigo, Qt::AlignHCenter);
    }
  }

private:
  // Read again on each paint and not copied, so the layer has to stay inside the card it refers
  // to.
  const PostalPartida& _c;
};

}  // namespace

// ---- The record ----

DadosPostal DadosPostal::convite(const Jogo& jogo, const QString& heroi) {
  // The match fields keep their defaults here: no mode, arena, score or grade, zero counts and no
  // MVP. Code that shows them checks convite() first, so an invitation does not print 0/0/0.
  DadosPostal d;
  d.tipo = QStringLiteral("convite");
  d.heroi = heroi;
  doPerfil(d, jogo);
  return d;
}

DadosPostal DadosPostal::daPartida(const Jogo& jogo, const Json& r) {
  DadosPostal d;
  // The order decides the outcome: "refeita" wins even if "vitoria" is also set, and a result with
  // neither flag counts as a defeat.
  d.tipo = verdadeiro(r, "refeita") ? QStringLiteral("refeita") : verdadeiro(r, "vitoria") ? QStringLiteral("vitoria") : QStringLiteral("derrota");
  if (const auto p = resultado::placar(r)) {
    // The player's team as the scoreboard finds it, so both show the own score first.
    const int meu = resultado::_meuTime(r);
    // meu indexes a pair, so 1 - meu is the other team. With scores 12 and 20 and meu = 1 this
    // gives "20 × 12". When there is no scoreboard, placar stays unset and the card leaves that
    // box out.
    d.placar = QString::number((*p)[meu]) + QStringLiteral(" × ") + QString::number((*p)[1 - meu]);
  }
  d.modo = opcional(r, "modo");
  d.arena = opcional(r, "arena");
  d.duracaoS = resultado::real(r, "duracao_s", 0, 0, resultado::kMaxDuracaoS);
  d.notaLetra = opcional(r, "nota_letra");
  const Json eu = resultado::mapa(r, "eu");
  // The card needs a hero for its portrait and name, so "aegis" is given as the fallback.
  d.heroi = texto(eu, "heroi", QStringLiteral("aegis"));
  d.skin = opcional(eu, "skin");
  d.k = resultado::contagem(eu, "k", 0);
  d.d = resultado::contagem(eu, "d", 0);
  d.a = resultado::contagem(eu, "a", 0);
  // The flag can sit on the match or on the player's own entry; either one is enough.
  d.mvp = verdadeiro(r, "mvp") || verdadeiro(eu, "mvp");
  doPerfil(d, jogo);
  return d;
}

namespace postal_partida {

std::optional<QString> codigoParaConvite(const Jogo& jogo) {
  if (jogo.convidado() || jogo.socialBloqueado()) return std::nullopt;
  // Trimming comes before the empty test, so a code made of spaces counts as no code, while " AB12
  // " becomes "AB12".
  const QString c = textoServidor(jogo.perfil(), "codigo_amigo").trimmed();
  if (c.isEmpty()) return std::nullopt;
  return c;
}

QString _rotuloResultado(const Textos& tx, const DadosPostal& d) {
  if (d.tipo == QLatin1String("vitoria")) return tx.t(QStringLiteral("vitoria"));
  if (d.tipo == QLatin1String("derrota")) return tx.t(QStringLiteral("derrota"));
  if (d.tipo == QLatin1String("refeita")) return tx.t(QStringLiteral("fm_refeita"));
  return tx.t(QStringLiteral("postal_convite_titulo"));
}

// A remade match and an invitation share the accent colour. The result plate's border, its label
// and the strip above the bottom bar all take this colour.
QColor _corResultado(const DadosPostal& d) {
  if (d.tipo == QLatin1String("vitoria")) return qc(ouro);
  if (d.tipo == QLatin1String("derrota")) return qc(tema::cores::rosa);
  return qc(acento);
}

QString textoDoPostal(const Textos& tx, const DadosPostal& d) {
  // The code sentence is translated on its own first and then inserted as one argument into the
  // main text. Without a code the argument is empty, so no half-filled sentence about a code is
  // left behind.
  const QString codigo = d.codigo ? tx.t(QStringLiteral("postal_texto_codigo"), {{QStringLiteral("c"), *d.codigo}}) : QString();
  const QString url = Config::loja();
  QString s;
  if (d.convite()) {
    s = tx.t(QStringLiteral("postal_texto_convite"), {{QStringLiteral("codigo"), codigo}, {QStringLiteral("url"), url}});
  } else {
    // Kills, deaths and assists in that order, so 7, 2 and 9 read "7/2/9". The card's constructor
    // builds the same string for its KDA box.
    const QString kda = QString::number(d.k) + u'/' + QString::number(d.d) + u'/' + QString::number(d.a);
    s = tx.t(QStringLiteral("postal_texto_partida"), {{QStringLiteral("resultado"), _rotuloResultado(tx, d)},
                                                      {QStringLiteral("modo"), d.modo ? nomeModo(tx, *d.modo) : QString()},
                                                      {QStringLiteral("heroi"), nomeHeroi(tx, d.heroi)},
                                                      {QStringLiteral("kda"), kda},
                                                      {QStringLiteral("codigo"), codigo},
                                                      {QStringLiteral("url"), url}});
  }
  // An empty argument at either end of the template would leave stray spaces or line breaks, which
  // this removes.
  return s.trimmed();
}

QByteArray renderizarPng(QWidget* cartao, double escala) {
  if (!cartao) return {};
  // A widget that has no size yet is given its size hint; otherwise its current size is kept. The
  // postcard is fixed at 360 x 480, so a scale of 3 makes an image of 1080 x 1440 pixels.
  const QSize tamanho = cartao->size().isEmpty() ? cartao->sizeHint() : cartao->size();
  if (cartao->size() != tamanho) cartao->resize(tamanho);
  QByteArray bytes;
  {
    QImage imagem(qRound(tamanho.width() * escala), qRound(tamanho.height() * escala), QImage::Format_ARGB32_Premultiplied);
    if (imagem.isNull()) return {};
    // Set before the painter opens, so that painting stays in the card's own units: x = 360 lands
    // on pixel 1080 at a scale of 3. Without it the card would fill just the top left ninth of the
    // picture.
    imagem.setDevicePixelRatio(escala);
    // A new QImage holds undefined pixels. Clearing it to transparent also keeps the corners cut
    // off by the chamfer see-through in the PNG.
    imagem.fill(Qt::transparent);
    {
      // The inner block ends the painter before the image is saved. DrawChildren without the
      // window background flag keeps the widget's own background out of the transparent corners.
      QPainter p(&imagem);
      cartao->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !imagem.save(&buffer, "PNG")) return {};
  }  // the image is released here
  return bytes;
}

namespace {
// Drops the panel's optional result so that callers get a plain task. The inner task is taken by
// value and therefore lives in this coroutine's frame until the panel closes.
QCoro::Task<> esperarPainel(QCoro::Task<std::optional<int>> painel) { co_await std::move(painel); }
}  // namespace

QCoro::Task<> abrirPostal(QWidget* contexto, DadosPostal dados) {
  // Not a coroutine itself: the record goes to the panel's builder before anything waits.
  const QLocale local = contexto ? contexto->locale() : QLocale();
  // std::function needs a copyable callable, and a shared pointer makes the capture cheap to copy.
  // The panel takes its own copy of the record when it is built. The locale is captured too,
  // because the panel is created without a parent to inherit one from.
  auto copia = std::make_shared<const DadosPostal>(std::move(dados));
  std::function<QWidget*(std::function<void(int)>)> construtor = [copia, local](std::function<void(int)>) -> QWidget* {
    return new _PainelPostal(*copia, nullptr, local);
  };
  return esperarPainel(componentes::abrirPainel<int>(contexto, std::move(construtor), {.largura = 600}));
}

}  // namespace postal_partida

// ---- Number box ----

_Numero::_Numero(QString rotulo_, QString valor_, QColor cor_, QWidget* pai)
    : QWidget(pai), rotulo(std::move(rotulo_)), valor(std::move(valor_)), cor(std::move(cor_)) {
  setObjectName(QStringLiteral("postal-numero"));
}

void _Numero::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor::fromRgba(tema::cores::borda), 1));
  p.setBrush(tema::comOpacidade(QColor::fromRgba(tema::cores::superficie), 0.88));
  // The half-pixel inset centres the 1 wide border on whole pixels and keeps it from being cut at
  // the widget's edge.
  p.drawPath(tema::caminhoChanfro(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6));
  desenharLinha(p, QRectF(6, 4, width() - 12, 28), tema::tituloEstilo(20, {.cor = cor}), valor, Qt::AlignHCenter);
  desenharLinha(p, QRectF(6, 32, width() - 12, 16), tema::corpoEstilo(10.5, {.cor = QColor::fromRgba(textoApagado)}), rotulo, Qt::AlignHCenter);
}

// ---- The card ----

PostalPartida::PostalPartida(DadosPostal dados_, QWidget* pai, std::optional<QLocale> local) : QWidget(pai), dados(std::move(dados_)) {
  setObjectName(QStringLiteral("postal-partida"));
  // Comes before Textos::de(this), because the texts are looked up here in the constructor and are
  // not refreshed later.
  if (local) setLocale(*local);
  setFixedSize(largura, altura);
  const Textos tx = Textos::de(this);
  // Parts that are unset, or a duration of zero, are skipped before joining, so no separator is
  // left dangling. If nothing remains the line is empty and the layer does not draw it.
  if (!dados.convite()) {
    QStringList partes;
    if (dados.modo) partes << nomeModo(tx, *dados.modo);
    if (dados.arena) partes << nomeArena(tx, *dados.arena);
    if (dados.duracaoS > 0) partes << Textos::duracao(dados.duracaoS);
    _linhaModo = partes.join(QStringLiteral(" · "));
  }

  // Everything is clipped by the chamfer.
  auto* interno = new QWidget;
  interno->setFixedSize(largura, altura);
  // The dark base belongs to this child and not to the card, because the card is rendered through
  // its children alone.
  interno->setAutoFillBackground(true);
  QPalette pal = interno->palette();
  pal.setColor(QPalette::Window, qc(fundo));
  interno->setPalette(pal);
  auto* recorte = new RecorteChanfro(0.06, interno, this);
  recorte->setGeometry(0, 0, largura, altura);

  // Siblings created later lie on top: first the portrait, then the painted layer, then the logo,
  // the avatar and the number row. Changing this order would hide some of them.
  auto* retrato = new RetratoHeroi({.heroi = dados.heroi, .skin = idPlano(dados.skin), .lingua = tx.idioma()}, interno);
  retrato->setGeometry(0, 0, largura, 330);
  auto* camada = new CamadaCartao(*this, interno);
  camada->setGeometry(0, 0, largura, altura);

  auto* reservaLogo = new TextoVorane(QStringLiteral("VORANE"), tema::tituloEstilo(26, {.cor = qc(acento), .espaco = 5}));
  auto* logo = new ImagemArte({.caminho = Arte::logoDe(tx.idioma()), .reserva = reservaLogo, .ajuste = AjusteArte::conter,
                               .alinhamento = Qt::AlignLeft | Qt::AlignVCenter},
                              interno);
  logo->setGeometry(14, 10, 170, 44);
  if (dados.mvp && !dados.convite()) {
    _mvp = new QWidget(interno);  // drawn by the layer; marks where the badge is
    _mvp->setObjectName(QStringLiteral("postal-mvp"));
    _mvp->setAttribute(Qt::WA_TransparentForMouseEvents);
    _mvp->setGeometry(largura - 12 - 50, 14, 50, 22);
  }
  // Both branches fill the same rectangle, so exactly one of _chamada and _linhaNumeros is set.
  if (dados.convite()) {
    auto* chamada = new TextoVorane(tx.t(QStringLiteral("postal_convite_chamada")), tema::corpoEstilo(14, {.peso = 700}), interno);
    chamada->setObjectName(QStringLiteral("postal-chamada"));
    chamada->definirAlinhamento(Qt::AlignCenter);
    chamada->definirMaxLinhas(2);
    chamada->setGeometry(caixaNumeros().toRect());
    _chamada = chamada;
  } else {
    _linhaNumeros = new QWidget(interno);
    _linhaNumeros->setGeometry(caixaNumeros().toRect());
    auto* ln = new QHBoxLayout(_linhaNumeros);
    ln->setContentsMargins(0, 0, 0, 0);
    ln->setSpacing(8);
    const QString kda = QString::number(dados.k) + u'/' + QString::number(dados.d) + u'/' + QString::number(dados.a);
    // The KDA box is there for every match; score and grade appear when known. Equal stretch
    // shares the 328 width: one box takes it all, three get (328 - 16) / 3 = 104 each.
    ln->addWidget(new _Numero(QStringLiteral("KDA"), kda, qc(textoClaro)), 1);
    if (dados.placar) ln->addWidget(new _Numero(tx.t(QStringLiteral("postal_placar")), *dados.placar, qc(acento)), 1);
    if (dados.notaLetra) ln->addWidget(new _Numero(tx.t(QStringLiteral("postal_nota")), *dados.notaLetra, qc(ouro)), 1);
  }
  // The name stands in as the avatar's id when the profile has none.
  auto* avatar = new AvatarVorane({.id = dados.id.isEmpty() ? dados.nome : dados.id,
                                   .nome = dados.nome,
                                   .avatar = dados.avatar.value_or(QString()),
                                   .moldura = dados.moldura.value_or(QString()),
                                   .fotoUrl = dados.fotoMiniUrl.value_or(QString()),
                                   .tamanho = 50},
                                  interno);
  avatar->setGeometry(16, altura - 78 + 14, 50, 50);
  if (dados.codigo) {
    _caixaCodigo = new QWidget(interno);  // drawn by the layer; marks where the box is
    _caixaCodigo->setObjectName(QStringLiteral("postal-codigo"));
    _caixaCodigo->setAttribute(Qt::WA_TransparentForMouseEvents);
    _caixaCodigo->setGeometry(largura - 16 - 112, altura - 78 + 14, 112, 50);
  }
}

std::vector<_Numero*> PostalPartida::numeros() const {
  std::vector<_Numero*> r;
  // The row's children include its layout object, so the cast keeps just the boxes. They come in
  // the order they were added: KDA, score, grade. An invitation has no row and gives an empty
  // list.
  if (_linhaNumeros)
    for (QObject* o : _linhaNumeros->children())
      if (auto* n = qobject_cast<_Numero*>(o)) r.push_back(n);
  return r;
}

// Left empty on purpose: a DrawChildren render skips the card's own painting, so anything drawn
// here would be absent from the preview and the PNG.
void PostalPartida::paintEvent(QPaintEvent*) {}

// ---- The share panel ----

namespace {
QString nomeArquivo(const DadosPostal& d) { return d.convite() ? QStringLiteral("vorane-convite.png") : QStringLiteral("vorane-partida.png"); }
QString textoCopiado(const Textos& tx) { return tx.t(QStringLiteral("fm_copiado")); }

// Holds the card at its fixed size, scaled to fit the space it gets by a transform on paint.
class MolduraCartao final : public QWidget {
public:
  explicit MolduraCartao(PostalPartida* cartao) : _cartao(cartao) {
    // Makes the frame the card's owner; the panel's _cartao is a plain pointer that stays valid as
    // long as the frame does.
    _cartao->setParent(this);
    setMinimumSize(180, 240);
  }
  QSize sizeHint() const override { return {PostalPartida::largura, PostalPartida::altura}; }
  bool hasHeightForWidth() const override { return true; }
  // Multiplies before dividing, since 480 / 360 alone would be 1 in integers. A width of 300 gives
  // 400.
  int heightForWidth(int w) const override { return w * PostalPartida::altura / PostalPartida::largura; }

protected:
  void resizeEvent(QResizeEvent*) override {
    // The card is shown scaled through a rendered picture; the live card stays off-screen.
    _cartao->move(-10000, -10000);
    update();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The smaller ratio makes the whole card fit. In a space of 360 x 240 the factor is min(1,
    // 0.5) = 0.5, and the 180 wide card starts at (360 - 180) / 2 = 90. It is centred across and
    // aligned to the top.
    const double f = std::min(width() / double(PostalPartida::largura), height() / double(PostalPartida::altura));
    p.translate((width() - PostalPartida::largura * f) / 2, 0);
    p.scale(f, f);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    _cartao->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
  }

private:
  PostalPartida* _cartao;
};
}  // namespace

_PainelPostal::_PainelPostal(DadosPostal dados_, QWidget* pai, std::optional<QLocale> local) : QWidget(pai), dados(std::move(dados_)) {
  setObjectName(QStringLiteral("painel-postal"));
  if (local) setLocale(*local);
  const Textos tx = Textos::de(this);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  l->addWidget(new CabecalhoPainel(tx.t(dados.convite() ? QStringLiteral("postal_convite_titulo") : QStringLiteral("postal_titulo"))));
  auto* linha = new QHBoxLayout;
  linha->setSpacing(14);
  // The card builds its texts in its constructor, before it has a parent, so the panel's locale
  // has to be passed in.
  _cartao = new PostalPartida(dados, nullptr, locale());
  _moldura = new MolduraCartao(_cartao);
  linha->addWidget(_moldura, 5);
  auto* lado = new QVBoxLayout;
  lado->setSpacing(12);
  _explicacao = tx.t(dados.codigo ? QStringLiteral("postal_explica") : QStringLiteral("postal_explica_sem_codigo"));
  auto* exp = new TextoVorane(_explicacao, tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  exp->setObjectName(QStringLiteral("postal-explica"));
  lado->addWidget(exp);
  // The callback holds a guarded pointer and does nothing once the panel is destroyed. The
  // _enviando test ignores further presses while a share is still running.
  const QPointer<_PainelPostal> vivo(this);
  _botao = new BotaoVorane({.rotulo = tx.t(QStringLiteral("postal_enviar")), .aoTocar = [vivo] {
                              if (vivo && !vivo->_enviando) semEsperar(vivo->_enviar());
                            },
                            .estilo = EstiloBotao::ouro});
  lado->addWidget(_botao);
  lado->addStretch(1);
  linha->addLayout(lado, 6);
  l->addLayout(linha, 1);
}

void _PainelPostal::resizeEvent(QResizeEvent* e) { QWidget::resizeEvent(e); }

QCoro::Task<> _PainelPostal::_enviar() {
  const QPointer<_PainelPostal> vivo(this);
  _enviando = true;
  _botao->definirCarregando(true);
  std::optional<QRect> origem;
  // The panel's rectangle in window coordinates, passed on as the origin of the share. It stays
  // unset when the panel is hidden or has no size.
  if (isVisible() && width() > 0 && height() > 0) origem = QRect(mapTo(window(), QPoint(0, 0)), size());
  // The picture, the texts and the message are all made before the wait below, as the panel may be
  // destroyed during it. After the wait, members are reached through vivo alone.
  const QByteArray png = postal_partida::renderizarPng(_cartao, 3);
  const Textos tx = Textos::de(this);
  const QString texto = postal_partida::textoDoPostal(tx, dados);
  std::vector<plataforma::ArquivoCompartilhado> arquivos;
  // If rendering failed, the text is shared without a picture and the send goes on.
  if (!png.isEmpty()) arquivos.push_back({png, nomeArquivo(dados)});
  bool falhou = false;
  if (auto* plugin = plataforma::obter<plataforma::Compartilhar>()) {
    try {
      co_await plugin->compartilhar(texto, origem, std::move(arquivos));
    } catch (...) {
      // Any exception counts as a failed share and leads to the clipboard, just like a platform
      // without a share facility.
      falhou = true;
    }
  } else {
    falhou = true;
  }
  if (falhou) {
    // The text is copied even if the panel has closed meanwhile; just the notice needs a visible
    // panel.
    if (QClipboard* area = QGuiApplication::clipboard()) area->setText(texto);
    if (vivo && vivo->isVisible()) componentes::toast(vivo, textoCopiado(tx));
  }
  if (vivo) {
    vivo->_enviando = false;
    vivo->_botao->definirCarregando(false);
  }
}
