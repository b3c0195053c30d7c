// The real-money product pieces of the shop: the prism stack, the product card, the prismas tab
// and the first-purchase ribbon.
#include "src/telas/loja/loja.hpp"

#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/pacotes/pacote_bundle.hpp"
#include "src/servicos/relogio.hpp"
#include "src/widgets/recompensas.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/sob_demanda.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QEasingCurve>
#include <QHash>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

using tema::cores::ouro;
using tema::cores::roxo;
using tema::cores::rosa;
using tema::cores::acento;
using tema::cores::violeta;
using tema::cores::borda;
using tema::cores::superficie;
constexpr QRgb fitaFundo = 0xFF302038;

// A gem's place in the stack, in units of the stack size `s` worked out in pintar: x and y are
// offsets from the centre, tamanho is the side. pintar squeezes y by a further 0.8.
struct Vaga {
  double x, y, tamanho;
};
// The order carries meaning: a stack uses the first gemas(posicao) slots and paints them from the
// last to the first, so slot 0 lies on top. The upper clamp in gemas equals the 15 entries here,
// and the two must change together. Slot 0 is the one with size 1.0, which pintar tests for.
constexpr std::array<Vaga, 15> vagas{{{0, 0, 1.0},         {-0.34, 0.24, 0.62}, {0.34, 0.24, 0.62}, {-0.18, 0.36, 0.5},
                                      {0.2, 0.4, 0.5},      {-0.46, 0.02, 0.44}, {0.46, 0.04, 0.44}, {0, 0.46, 0.44},
                                      {-0.3, -0.2, 0.36},   {0.3, -0.22, 0.36},  {0, -0.36, 0.32},   {-0.48, -0.17, 0.3},
                                      {0.48, -0.17, 0.3},   {-0.14, -0.47, 0.28}, {0.15, -0.48, 0.28}}};

// Points into `mapa`, so the result lasts as long as that object is alive and unchanged. A key
// holding JSON null gives a non-null pointer, which is why the badge code tests is_null itself.
const Json* membroProduto(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nullptr : &*it;
}

bool verdadeiroProduto(const Json& mapa, const char* chave) {
  const Json* v = membroProduto(mapa, chave);
  return v && v->is_boolean() && v->get<bool>();
}

QString caminhoPrisma() { return Arte::moeda(QStringLiteral("prismas")); }

// A prism gem where the currency picture is not loaded yet: a faceted purple diamond.
void pintarGemaReserva(QPainter& p, const QRectF& r) {
  QPolygonF g;
  g << QPointF(r.center().x(), r.top()) << QPointF(r.right(), r.top() + 0.38 * r.height())
    << QPointF(r.center().x(), r.bottom()) << QPointF(r.left(), r.top() + 0.38 * r.height());
  QLinearGradient lg(r.topLeft(), r.bottomRight());
  lg.setColorAt(0, tema::cor(tema::cores::roxoPalido));
  lg.setColorAt(0.5, QColor::fromRgba(roxo));
  lg.setColorAt(1, tema::cor(tema::cores::roxoEscuro));
  // The pen is a fortieth of the width, 2 for a gem of 80, and stays at 0.8 below a width of 32.
  // Half of it falls outside `r`, which the caller has to leave room for.
  p.setPen(QPen(tema::cor(tema::cores::sobreRoxo), std::max(0.8, r.width() / 40)));
  p.setBrush(lg);
  p.drawPolygon(g);
}

// The fallback gem and the stack's glow drawn once per size into pictures: a stack repaints up to
// 15 gems on every frame of its animation, and antialiased gradient fills of that many shapes
// cost several milliseconds where copying pictures costs a fraction of one.
constexpr int maxImagensPilha = 96;

QImage gemaReservaEmCache(double lado, qreal dpr) {
  static QHash<qint64, QImage> cache;
  const int px = std::max(1, static_cast<int>(std::lround(lado * dpr)));
  // Room for the outer half of the pen in device pixels, plus one for antialiasing: a side of 80
  // at ratio 2 gives ceil(2 * 2 / 2) + 1 = 3. It repeats the pen formula of pintarGemaReserva; a
  // thicker pen there would be cut off without a change here.
  const int margem = static_cast<int>(std::ceil(std::max(0.8, lado / 40) * dpr / 2)) + 1;
  // Pixel size above bit 20, ratio in hundredths below it: 47 pixels at 1.5 is 47 << 20 | 150. The
  // ratio belongs in the key because the margin and the image's own ratio depend on it.
  const qint64 chave = (static_cast<qint64>(px) << 20) | static_cast<qint64>(std::lround(dpr * 100));
  if (const auto it = cache.constFind(chave); it != cache.constEnd()) return *it;
  QImage img(px + 2 * margem, px + 2 * margem, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  img.setDevicePixelRatio(dpr);
  {
    // The painter ends with this scope, before the image is shared with the cache and the caller.
    QPainter q(&img);
    q.setRenderHint(QPainter::Antialiasing);
    pintarGemaReserva(q, QRectF(margem / dpr, margem / dpr, px / dpr, px / dpr));
  }
  // A full cache is emptied whole. Images already handed out stay valid, since QImage copies share
  // their pixels by reference count.
  if (cache.size() >= maxImagensPilha) cache.clear();
  cache.insert(chave, img);
  return img;
}

// A radial glow of `cor` at full strength in the middle, fading to nothing at the edge.
QImage brilhoEmCache(QColor cor, double raio, qreal dpr) {
  static QHash<QPair<QRgb, qint64>, QImage> cache;
  // The diameter in device pixels, 120 for a radius of 30 at ratio 2. The image keeps a ratio of
  // 1, as the caller scales it into a rectangle.
  const int px = std::max(2, static_cast<int>(std::lround(2 * raio * dpr)));
  // Alpha is dropped before the key is made, so tints that differ in alpha alone share a picture;
  // pintar fades it with the painter's opacity.
  cor.setAlphaF(1.0);
  const auto chave = qMakePair(cor.rgba(), static_cast<qint64>(px));
  if (const auto it = cache.constFind(chave); it != cache.constEnd()) return *it;
  QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter q(&img);
    q.setRenderHint(QPainter::Antialiasing);
    const QPointF c(px / 2.0, px / 2.0);
    QRadialGradient g(c, px / 2.0);
    g.setColorAt(0, cor);
    g.setColorAt(1, tema::comOpacidade(cor, 0));
    q.setPen(Qt::NoPen);
    q.setBrush(g);
    q.drawEllipse(c, px / 2.0, px / 2.0);
  }
  if (cache.size() >= maxImagensPilha) cache.clear();
  cache.insert(chave, img);
  return img;
}

// Wraps `conteudo` to scroll along one axis. The area takes ownership of it and is itself returned
// without a parent, so the caller must put it in a layout.
QScrollArea* rolagem(QWidget* conteudo, bool horizontal) {
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  // Transparent through the widget flags rather than a style sheet, which would put every widget
  // inside (whole cards) under the style-sheet style. The scroll area turns its widget's fill on,
  // so it is turned off after.
  area->viewport()->setAutoFillBackground(false);
  area->setWidget(conteudo);
  conteudo->setAutoFillBackground(false);
  return area;
}

// A one-line text set smaller (to 7 at least) until it fits `largura`.
TextoVorane* linhaAjustada(const QString& texto, const tema::EstiloTexto& estilo, double largura) {
  // The size is chosen once, from the width known now. Cards have a fixed width and are made anew
  // when the tab's width changes.
  auto* t = new TextoVorane(texto, tema::estiloQueCabe(estilo, texto, largura, {.minimo = 7}));
  t->definirMaxLinhas(1);
  return t;
}

}  // namespace

// ---- Prism stack ----

_PilhaPrismas::_PilhaPrismas(int posicao_, bool destaque_, QWidget* pai)
    : QWidget(pai), posicao(posicao_), destaque(destaque_), _a(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("pilha-prismas"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  _a->setDuration(duracaoMs(posicao));
  _a->setStartValue(0.0);
  _a->setEndValue(1.0);
  connect(_a, &QVariantAnimation::valueChanged, this, [this] { update(); });
  // Forward and back without end: each run turns the direction round and starts again.
  connect(_a, &QVariantAnimation::finished, this, [this] {
    // A stopped animation that starts backward begins at its end, so the value goes 0 to 1 to 0
    // without a jump.
    _a->setDirection(_a->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
    _a->start();
  });
  // Left unstarted, it stays stopped at time 0 and paintEvent draws the resting stack.
  if (!animacoes::desligadas()) _a->start();
  if (ImagemArte::emCache(caminhoPrisma()).isNull()) {
    QPointer<_PilhaPrismas> eu(this);
    // A coroutine copies its parameters into its frame but not the lambda's captures, which go
    // with the temporary lambda at the end of this statement. So the guarded pointer is passed in
    // rather than captured.
    [](QPointer<_PilhaPrismas> eu) -> QCoro::Task<> {
      try {
        // `eu` is tested after the wait, when the widget may be gone. A failed load is swallowed
        // and the fallback gem stays.
        if (co_await ImagemArte::precarregar(caminhoPrisma()) && eu) eu->update();
      } catch (...) {
      }
    }(eu);
  }
}

// Two more gems a step: position 0 gives 1, 1 gives 3, 3 gives 7, and 7 or more stays at 15. A
// negative position gives 1.
int _PilhaPrismas::gemas(int posicao) { return std::clamp(2 * posicao + 1, 1, 15); }

QColor _PilhaPrismas::tinta(int posicao, bool destaque) {
  // The mix reaches its far colour at position 5 and holds there: position 2 gives 0.4, position 8
  // gives 1.
  const double f = std::clamp(posicao / 5.0, 0.0, 1.0);
  return tema::misturar(QColor::fromRgba(roxo), QColor::fromRgba(destaque ? ouro : rosa), f);
}

// The stack's share of the shorter side: 0.5 at position 0, 0.65 at 3, and 0.74 from 5 on, where
// the sum of 0.75 is cut.
double _PilhaPrismas::fator(int posicao) { return std::clamp(0.5 + 0.05 * posicao, 0.5, 0.74); }

// Draws one frame from its arguments alone, with `t` from 0 at rest to 1 at the top of the
// movement. The glow goes first and the gems over it.
void _PilhaPrismas::pintar(QPainter& p, QSizeF tamanho, int posicao, bool destaque, double t) {
  const double s = std::min(tamanho.width(), tamanho.height()) * fator(posicao);
  const QPointF c(tamanho.width() / 2, tamanho.height() / 2);
  const QColor cor = tinta(posicao, destaque);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  // The glow breathes with `t`: one picture for the resting size, scaled and faded.
  const double raio = (1.2 + 0.1 * t) * s / 2;
  // The current opacity is kept and multiplied, so a painter that is already faded stays so; the
  // glow runs from 0.45 to 0.6 of it.
  const qreal opacidade = p.opacity();
  p.setOpacity(opacidade * (0.45 + 0.15 * t));
  // The picture is asked for at the resting radius, 43.2 for s = 72, and stretched to the
  // breathing one, up to 46.8. Asking for `raio` instead would fill the cache with a new picture
  // for nearly each frame.
  p.drawImage(QRectF(c.x() - raio, c.y() - raio, 2 * raio, 2 * raio), brilhoEmCache(cor, 1.2 * s / 2, dpr));
  p.setOpacity(opacidade);
  const QImage img = ImagemArte::emCache(caminhoPrisma());
  for (int i = gemas(posicao) - 1; i >= 0; --i) {
    const Vaga& v = vagas[static_cast<size_t>(i)];
    const double lado = v.tamanho * s;
    const double lift = (v.tamanho == 1.0 ? 4 : 2) * t;
    // For s = 72 slot 1 lies 24.48 to the left and 0.24 * 72 * 0.8 = 13.82 below the centre at
    // rest; the lift is subtracted because y grows downward.
    const QPointF centro(c.x() + v.x * s, c.y() + v.y * s * 0.8 - lift);
    const QRectF r(centro.x() - lado / 2, centro.y() - lado / 2, lado, lado);
    if (!img.isNull()) {
      p.drawImage(r, img);
    } else {
      // The cached gem has a margin round it, so it is drawn at its own size about the same
      // centre. Squeezed into `r` it would come out smaller than `lado`: a side of 44.64 at ratio
      // 2 is an image of 95 pixels, 47.5 in logical units.
      const QImage gema = gemaReservaEmCache(lado, dpr);
      const QSizeF tamanhoGema(gema.width() / dpr, gema.height() / dpr);
      p.drawImage(QRectF(centro - QPointF(tamanhoGema.width() / 2, tamanhoGema.height() / 2), tamanhoGema), gema);
    }
  }
  p.restore();
}

void _PilhaPrismas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const double v = _a->state() == QAbstractAnimation::Stopped && _a->currentTime() == 0 ? 0.0 : _a->currentValue().toDouble();
  // Eased here, not in the animation: 0.25 becomes about 0.15 and 0.5 stays, so the movement slows
  // at both ends, where the direction turns.
  pintar(p, size(), posicao, destaque, QEasingCurve(QEasingCurve::InOutSine).valueForProgress(v));
}

// ---- Product card ----

_CartaoProduto::_CartaoProduto(Json produto_, int posicao_, int numero, int larguraDisponivel, Campos campos, QWidget* pai)
    : QWidget(pai), produto(std::move(produto_)), posicao(posicao_), _destaque(loja::destacado(produto)) {
  // Everything is built once from top to bottom: title, badge, a middle part that depends on the
  // type, limit, and a price button or state text. Nothing here updates it later, so a change in
  // the data or the width needs a new card.
  setObjectName(QStringLiteral("cartao-produto"));
  const Textos tx(campos.lingua);
  const QString tipo = textoServidor(produto, "tipo");
  const bool prisma = tipo == QLatin1String("prismas");
  // Must agree with the width _montar reserves for this card, so both call larguraCartao with the
  // same count and available width.
  const int largura = loja::larguraCartao(produto, numero, larguraDisponivel);
  setFixedWidth(largura);
  // Less the panel's inset of 10 on both sides: a card of 240 has 220 inside.
  const double interna = largura - 20;

  auto* coluna = new QWidget;
  auto* l = new QVBoxLayout(coluna);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);

  const QString nome = campos.nome ? campos.nome(produto).second : QString();
  auto* titulo = new TextoVorane(nome.toUpper(), tema::tituloEstilo(15, {.cor = _destaque ? tema::cor(ouro) : tema::cor(tema::cores::textoClaro)}));
  titulo->definirMaxLinhas(2);
  titulo->setObjectName(QStringLiteral("produto-nome"));
  l->addWidget(titulo);
  _textos << nome.toUpper();

  if (const Json* selo = membroProduto(produto, "selo"); selo && !selo->is_null()) {
    const QString t = tx.t(textoServidor(*selo) == QLatin1String("popular") ? QStringLiteral("loja_popular") : QStringLiteral("loja_valor"));
    auto* badge = linhaAjustada(t, tema::corpoEstilo(12, {.cor = tema::cor(ouro), .peso = 800}), interna);
    badge->setObjectName(QStringLiteral("produto-selo"));
    l->addWidget(badge);
    _textos << t;
  }
  if (prisma) {
    const Json* b = membroProduto(produto, "bonus_pct");
    // The bonus line stays when the value is missing or empty and then reads with 0.
    const QString n = b ? textoServidor(*b) : QString();
    const QString t = tx.t(QStringLiteral("loja_bonus_faixa"), {{QStringLiteral("n"), n.isEmpty() ? QStringLiteral("0") : n}});
    auto* bonus = new TextoVorane(t, tema::corpoEstilo(13, {.cor = tema::cor(acento), .peso = 700}));
    bonus->setObjectName(QStringLiteral("produto-bonus"));
    l->addWidget(bonus);
    _textos << t;
    l->addWidget(new _PilhaPrismas(posicao, _destaque), 1);
  } else {
    auto* meio = new QWidget;
    auto* ml = new QVBoxLayout(meio);
    ml->setContentsMargins(0, 0, 4, 0);
    ml->setSpacing(6);
    const auto linha = [&](const QString& t, QColor cor, const char* nomeObj) {
      auto* w = new TextoVorane(t, tema::corpoEstilo(12, {.cor = cor}));
      w->setObjectName(QLatin1String(nomeObj));
      ml->addWidget(w);
      _textos << t;
    };
    const QColor claro = tema::cor(tema::cores::textoClaro);
    if (const Json* c = membroProduto(produto, "cartao"); c && c->is_object()) {
      const Json* agora = membroProduto(*c, "agora");
      const Json* dia = membroProduto(*c, "diario_novo");
      linha(tx.t(QStringLiteral("loja_cartao_termos"), {{QStringLiteral("agora"), agora ? textoServidor(*agora) : QString()},
                                                         {QStringLiteral("dia"), dia ? textoServidor(*dia) : QString()}}),
            claro, "produto-cartao");
    }
    if (const Json* c = membroProduto(produto, "cofrinho"); c && c->is_object()) {
      const Json* saldo = membroProduto(*c, "saldo");
      const Json* teto = membroProduto(*c, "teto");
      linha(tx.t(QStringLiteral("loja_cofrinho_saldo"), {{QStringLiteral("n"), saldo ? textoServidor(*saldo) : QString()},
                                                          {QStringLiteral("t"), teto ? textoServidor(*teto) : QString()}}),
            claro, "produto-cofrinho");
      linha(tx.t(QStringLiteral("loja_cofrinho_termos")), tema::cor(tema::cores::textoApagado), "produto-cofrinho-termos");
    }
    if (textoServidor(produto, "periodicidade") == QLatin1String("dia"))
      linha(tx.t(QStringLiteral("loja_uma_por_dia")), tema::cor(ouro), "produto-por-dia");
    // The time left is worked out once, at building, from the clock in `campos` or else the
    // system's.
    if (const Json* fim = membroProduto(produto, "fim")) {
      // An end time that is not a date-time leaves the line out.
      if (const std::optional<qint64> s = loja::segundosAte(*fim, (campos.relogio ? *campos.relogio : Relogio::sistema()).agoraMs()))
        linha(tx.t(QStringLiteral("of_termina"), {{QStringLiteral("t"), loja::tempoRestante(tx, *s)}}), tema::cor(tema::cores::textoApagado),
              "produto-fim");
    }
    linha(tx.t(QStringLiteral("voce_recebe")), tema::cor(tema::cores::textoApagado), "produto-recebe");
    const Json* conteudo = membroProduto(produto, "conteudo");
    auto* lista = new ListaRecompensas(conteudo ? *conteudo : Json::array(), 22, false);
    lista->setObjectName(QStringLiteral("produto-conteudo"));
    ml->addWidget(lista);
    if (const Json* art = membroProduto(produto, "art"); art && art->is_string()) {
      const QString caminho = QString::fromStdString(art->get<std::string>());
      QWidget* banner = nullptr;
      auto* glifo = icones::iconeDe(Gx::loja, tema::cor(tema::cores::textoApagado), 32);
      if (PacoteBundle::chaveValida(caminho)) {
        banner = new ImagemArte({.caminho = caminho, .reserva = glifo, .ajuste = AjusteArte::cobrir, .largura = 220, .altura = 64});
      } else {
        auto* caixa = new QWidget;
        auto* cl = new QHBoxLayout(caixa);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->addWidget(glifo, 0, Qt::AlignCenter);
        banner = caixa;
      }
      banner->setObjectName(QStringLiteral("produto-arte"));
      // The 4 is the right margin of the middle part: with 220 inside the card the banner is 216
      // wide.
      banner->setFixedSize(std::min(220, static_cast<int>(interna) - 4), 64);
      ml->addWidget(banner);
    }
    ml->addStretch(1);
    auto* area = rolagem(meio, false);
    area->setObjectName(QStringLiteral("produto-meio"));
    // With the height ignored and a minimum of 0, long contents scroll inside the area instead of
    // pushing the limit and the button out of the card.
    area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    area->setMinimumHeight(0);
    l->addWidget(area, 1);
  }
  if (!prisma) {
    // A limit is a count of purchases: one that is no such count (0, negative, 2^53, a text) is
    // not shown.
    const Json* lim = membroProduto(produto, "limite_por_conta");
    const std::optional<qint64> n = lim ? loja::quantia(*lim) : std::nullopt;
    if (n && *n >= 1) {
      // The raw number is compared too, so the once-per-account wording is kept for exactly 1.0.
      const QString t = *n == 1 && lim->get<double>() == 1.0
                            ? tx.t(QStringLiteral("uma_por_conta"))
                            : tx.t(QStringLiteral("loja_limite"), {{QStringLiteral("n"), QString::number(*n)}});
      auto* w = linhaAjustada(t, tema::corpoEstilo(12, {.cor = tema::cor(tema::cores::textoApagado)}), interna);
      w->setObjectName(QStringLiteral("produto-limite"));
      l->addWidget(w);
      _textos << t;
    }
  }
  const std::optional<QString> preco = campos.preco ? campos.preco(produto) : std::nullopt;
  const auto textoFim = [&](const QString& t) {
    auto* w = new TextoVorane(t.toUpper(), tema::tituloEstilo(14, {.cor = tema::cor(tema::cores::textoApagado)}));
    w->definirAlinhamento(Qt::AlignCenter);
    w->setFixedHeight(48);
    w->setObjectName(QStringLiteral("produto-estado"));
    l->addWidget(w);
    _textos << t.toUpper();
  };
  // Checked before the price, so an unavailable product shows no button even when its price is
  // known. `comprado` merely picks the wording here.
  if (verdadeiroProduto(produto, "indisponivel")) {
    textoFim(tx.t(verdadeiroProduto(produto, "comprado") ? QStringLiteral("ja_comprado") : QStringLiteral("indisponivel")));
  } else if (!preco) {
    textoFim(campos.indisponivel);
  } else {
    // Stays empty while purchases are not released or no handler was given; the button then shows
    // the price with no action behind it.
    std::function<void()> tocar;
    if (campos.liberadas && campos.comprar) {
      // Copies, so that the callback does not reach into the card, which a change of width
      // replaces.
      const CompraProduto comprar = campos.comprar;
      const Json p = produto;
      tocar = [comprar, p] { [[maybe_unused]] auto t = comprar(p); };
    }
    _botao = new BotaoVorane({.rotulo = *preco,
                              .aoTocar = std::move(tocar),
                              .estilo = _destaque ? EstiloBotao::ouro : EstiloBotao::prisma,
                              .larguraTotal = true,
                              .semantica = nome + QStringLiteral(": ") + *preco});
    _botao->setObjectName(QStringLiteral("produto-comprar"));
    l->addWidget(_botao);
    _textos << preco->toUpper();
  }

  auto* painel = new PainelVorane(coluna, {.recuo = {10, 10, 10, 10},
                                           .cor = QColor::fromRgba(_destaque ? violeta : superficie),
                                           .borda = QColor::fromRgba(_destaque ? ouro : borda),
                                           .chanfro = 12,
                                           .opacidade = 0.96});
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(painel);
}

// ---- Prismas tab ----

_Produtos::_Produtos(std::vector<Json> produtos, _CartaoProduto::Campos campos, QWidget* pai)
    : QWidget(pai), _produtos(std::move(produtos)), _campos(std::move(campos)) {
  // The layout exists in both cases, since _montar adds to it. No card is made here: the card
  // widths depend on the tab's width, which arrives with a resize.
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  if (_produtos.empty()) {
    auto* vazio = new EstadoVazio(Textos(_campos.lingua).t(QStringLiteral("loja_vazia")), Gx::loja);
    vazio->setObjectName(QStringLiteral("loja-vazia"));
    l->addWidget(vazio);
  }
}

// Every card in order; cards still out of view are made now.
std::vector<_CartaoProduto*> _Produtos::cartoes() const {
  std::vector<_CartaoProduto*> r;
  if (!_fileira) return r;
  for (QWidget* w : _fileira->todos())
    if (auto* c = qobject_cast<_CartaoProduto*>(w)) r.push_back(c);
  return r;
}

// A change of height alone does not rebuild, as the cards are measured from the width.
void _Produtos::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!_produtos.empty() && width() != _larguraMontada) _montar();
}

void _Produtos::_montar() {
  _larguraMontada = width();
  const int rolado = _rolagem ? _rolagem->horizontalScrollBar()->value() : 0;
  if (_rolagem) {
    // Hidden at once and deleted when control is back in the event loop, as this runs inside a
    // resize event. A hidden widget takes no room in the layout meanwhile.
    _rolagem->hide();
    _rolagem->deleteLater();
  }
  // The cards are made as they come near the view: a catalogue of hundreds of packs would
  // otherwise be built and laid out whole before the tab's first frame.
  const int n = static_cast<int>(_produtos.size());
  const int largura = width();
  std::vector<int> larguras;
  larguras.reserve(_produtos.size());
  for (const Json& p : _produtos) larguras.push_back(loja::larguraCartao(p, n, largura));
  // A card may be made long after this line, so the count and width of this build are captured by
  // value and match the widths given to the row. The product is looked up in _produtos by index,
  // so that vector must not change while a row exists. The index also becomes the card's position,
  // which sets the size and tint of its prism stack.
  auto* linha = new FileiraSobDemanda(std::move(larguras), QMargins(12, 12, 12, 12), 10, [this, n, largura](int i) -> QWidget* {
    return new _CartaoProduto(_produtos[static_cast<size_t>(i)], i, n, largura, _campos);
  });
  _fileira = linha;
  _rolagem = rolagem(linha, true);
  _rolagem->setObjectName(QStringLiteral("produtos-rolagem"));
  layout()->addWidget(_rolagem);
  _rolagem->horizontalScrollBar()->setValue(rolado);
}

// ---- First-purchase ribbon ----

QString _FitaPrimeiraCompra::multiplicador(const Json& produto) {
  const Json* m = membroProduto(produto, "primeira_mult");
  const QString t = m ? textoServidor(*m) : QString();
  return t.isEmpty() ? QStringLiteral("2") : t;
}

_FitaPrimeiraCompra::_FitaPrimeiraCompra(std::vector<Json> produtos, QString lingua, QWidget* pai) : QWidget(pai) {
  setObjectName(QStringLiteral("loja_fita_primeira_compra"));
  const Textos tx(lingua);
  QStringList valores;
  QStringList dica;
  for (const Json& p : produtos) {
    const QString m = multiplicador(p);
    // Distinct values in the order first met: products with 2, 3 and 2 make the ribbon read with
    // "2 / 3".
    if (!valores.contains(m)) valores << m;
    const Json* t = membroProduto(p, "titulo");
    dica << (t ? loja::textoTri(*t, tx.idioma()) : QString()) + QStringLiteral(" · ") +
                tx.t(QStringLiteral("loja_primeira_temporada"), {{QStringLiteral("n"), m}});
  }
  _texto = tx.t(QStringLiteral("loja_primeira_temporada"), {{QStringLiteral("n"), valores.join(QStringLiteral(" / "))}});
  auto* conteudo = new QWidget;
  auto* h = new QHBoxLayout(conteudo);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  h->addWidget(icones::iconeDe(Gx::presente, tema::cor(rosa), 18), 0, Qt::AlignVCenter);
  auto* texto = new TextoVorane(_texto, tema::corpoEstilo(13, {.peso = 800}));
  texto->setObjectName(QStringLiteral("fita-texto"));
  h->addWidget(texto, 0, Qt::AlignVCenter);
  auto* painel = new PainelVorane(conteudo, {.recuo = {10, 6, 12, 6},
                                             .cor = QColor::fromRgba(fitaFundo),
                                             .borda = QColor::fromRgba(tema::cores::roxo),
                                             .chanfro = 8,
                                             .opacidade = 0.96});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(painel);
  // Tooltips read markup: the server's titles go in escaped, one line per product.
  for (QString& linha : dica) linha = linha.toHtmlEscaped();
  // The escaping ran on the parts before this join, so the line breaks added here stay markup, and
  // the opening qt tag makes Qt read the whole as rich text.
  setToolTip(QStringLiteral("<qt>") + dica.join(QStringLiteral("<br>")) + QStringLiteral("</qt>"));
}
