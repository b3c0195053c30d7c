// The offers tab: the server's timed offers (bought with lumens or prismas, or free to collect)
// mixed with the real-money products that are not prism packs.
#include "src/telas/loja/loja.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/leitura_servidor.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/widgets/festa.hpp"
#include "src/widgets/recompensas.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/dialogos.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/sob_demanda.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

using tema::cores::ouro;
using tema::cores::fundoOuro;
using tema::cores::ciano;
using tema::cores::fundoAcento;
using tema::cores::roxo;
using tema::cores::violeta;
using tema::cores::rosa;
using tema::cores::erro;
using tema::cores::borda;
using tema::cores::acento;
// Height limit for the cards, without the margins of the row. The scroll area gets 262 + 16 = 278,
// the 16 being the 8 above and the 8 below the cards. When the line about new offers sits on top,
// the area gives up its 22 and gets 256, so both together still end at 278.
constexpr int alturaMaximaLinha = 262;
constexpr int alturaVirada = 22;
constexpr int larguraCartaoOferta = 268;

// Looks a key up without throwing: null when mapa is not an object or lacks the key. A key that
// holds JSON null still yields a pointer, so the type has to be checked separately. The pointer
// leads into mapa and is good only while mapa lives unchanged.
const Json* membroOferta(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nullptr : &*it;
}

// Strict about the type: a missing key, the number 1 and the text "true" all count as false.
bool verdadeiroOferta(const Json& mapa, const char* chave) {
  const Json* v = membroOferta(mapa, chave);
  return v && v->is_boolean() && v->get<bool>();
}

// A price, amount or percentage of an offer (truncated, never negative); 0 when absent or not a
// number, none when it is a number below 0 or past 2^31-1.
std::optional<int> valorInteiro(const Json& mapa, const char* chave) {
  const Json* v = membroOferta(mapa, chave);
  // For "preco" the two results differ: 0 draws the collect button, while none draws the card as
  // unavailable and stops _comprarOferta. For "desconto" and "valor" the callers fold none into 0,
  // which hides the tag or the struck worth.
  if (!v || !v->is_number()) return 0;
  const std::optional<qint64> n = loja::quantia(*v);
  if (!n) return std::nullopt;
  return static_cast<int>(*n);
}

QString tituloOferta(const Json& oferta, const QString& lingua) {
  const Json* t = membroOferta(oferta, "titulo");
  return t ? loja::textoTri(*t, lingua) : QString();
}

// Decides the currency for the card's colours, icon and spoken label and for the path
// _comprarOferta takes. Any other "moeda", a missing one included, is handled as prismas.
bool lumens(const Json& oferta) { return textoServidor(oferta, "moeda") == QLatin1String("lumens"); }

// A hero or skin icon of the preview row, framed.
class Moldurado final : public QWidget {
public:
  // Takes filho over by making it a child. The 44 icon sits 2 in from each side of the 48 square.
  // The frame is drawn with a 1.4 pen on a rectangle inset by 0.7, so its stroke covers 0 to 1.4
  // and stays clear of the icon, which paints over its parent.
  Moldurado(QWidget* filho, QColor cor) : _cor(cor) {
    setFixedSize(48, 48);
    filho->setParent(this);
    filho->setGeometry(2, 2, 44, 44);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_cor, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7), 6, 6);
  }

private:
  QColor _cor;
};

// A worth struck through.
class Riscado final : public TextoVorane {
public:
  using TextoVorane::TextoVorane;

protected:
  void paintEvent(QPaintEvent* e) override {
    // The text goes first so that the line lies over it.
    TextoVorane::paintEvent(e);
    QPainter p(this);
    p.setPen(QPen(estilo().cor, 1.5));
    // The line is as long as the text, not the widget: a label stretched by its layout gets no
    // line past its last character, and a text wider than the widget stops at the edge.
    const double w = std::min<double>(width(), tema::larguraTexto(estilo(), texto()));
    p.drawLine(QPointF(0, height() / 2.0), QPointF(w, height() / 2.0));
  }
};

// Tells the server that a personalised product is on show; the answer and any failure are
// dropped.
QCoro::Task<> exibir(Api& api, QString sku) {
  // The caller drops the returned task, so an exception would have no receiver and is swallowed
  // here. sku is taken by value, which keeps it in the coroutine frame while the request runs; api
  // is a reference and has to outlive the request.
  try {
    Json corpo = Json::object();
    corpo["sku"] = sku.toStdString();
    co_await api.post(QStringLiteral("/loja/exibicao"), std::move(corpo));
  } catch (...) {
  }
}

}  // namespace

// ---- Offer card ----

_CartaoOferta::_CartaoOferta(Json oferta_, QString lingua, std::function<void()> aoTocar, QWidget* pai)
    : QWidget(pai), oferta(std::move(oferta_)) {
  // The card is built once, from top to bottom, and does not follow later changes of the offer; a
  // reload makes new cards. The member oferta is the one to read from here on, because the
  // parameter oferta_ has been moved from. _textos collects most of the strings in the order they
  // are added.
  setObjectName(QStringLiteral("cartao-oferta"));
  setFixedWidth(larguraCartaoOferta);
  const Textos tx(lingua);
  const bool destaque = verdadeiroOferta(oferta, "destaque");
  const bool emLumens = lumens(oferta);
  // A highlighted offer is gold whatever its currency; the currency picks the colours only for the
  // others. The button style further down follows the same order.
  _borda = QColor::fromRgba(destaque ? ouro : emLumens ? ciano : roxo);
  const QColor fundo = QColor::fromRgba(destaque ? fundoOuro : emLumens ? fundoAcento : violeta);
  const QString titulo = tituloOferta(oferta, lingua);

  auto* coluna = new QWidget;
  auto* l = new QVBoxLayout(coluna);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);

  // Title row with the discount tag.
  auto* linhaTitulo = new QHBoxLayout;
  linhaTitulo->setSpacing(6);
  auto* t = new TextoVorane(titulo.toUpper(), tema::tituloEstilo(14, {.cor = destaque ? tema::cor(ouro) : tema::cor(tema::cores::textoClaro)}));
  t->definirMaxLinhas(1);
  t->setObjectName(QStringLiteral("oferta-titulo"));
  linhaTitulo->addWidget(t, 1);
  _textos << titulo.toUpper();
  // An unreadable discount counts as 0 and merely leaves the tag out; it does not make the offer
  // unavailable.
  const int desconto = valorInteiro(oferta, "desconto").value_or(0);
  if (desconto > 0) {
    const QString d = tx.t(QStringLiteral("of_desconto"), {{QStringLiteral("n"), QString::number(desconto)}});
    auto* tag = new TextoVorane(d, tema::tituloEstilo(12, {.cor = QColor(Qt::white)}));
    auto* painel = new PainelVorane(tag, {.recuo = {6, 2, 6, 2}, .cor = QColor::fromRgba(rosa), .borda = QColor::fromRgba(rosa), .chanfro = 4, .opacidade = 1});
    painel->setObjectName(QStringLiteral("oferta-desconto"));
    linhaTitulo->addWidget(painel, 0, Qt::AlignVCenter);
    _textos << d;
  }
  l->addLayout(linhaTitulo);

  // End line.
  if (const Json* r = membroOferta(oferta, "restante_s"); r && r->is_number()) {
    const qint64 s = loja::inteiro(*r).value_or(0);
    // The line turns to the error colour under 21600 seconds, which is 6 hours: 21600 is still
    // muted, 21599 is not. A number that cannot be read became 0 above and so shows as urgent too.
    _corTermino = s >= 21600 ? tema::cor(tema::cores::textoApagado) : QColor::fromRgba(erro);
    auto* h = new QHBoxLayout;
    h->setSpacing(4);
    h->addWidget(icones::iconeDe(Gx::calendario, _corTermino, 14), 0, Qt::AlignVCenter);
    const QString fim = tx.t(QStringLiteral("of_termina"), {{QStringLiteral("t"), loja::tempoRestante(tx, s)}});
    auto* w = new TextoVorane(fim, tema::corpoEstilo(12, {.cor = _corTermino}));
    w->setObjectName(QStringLiteral("oferta-termina"));
    h->addWidget(w, 1, Qt::AlignVCenter);
    l->addLayout(h);
    _textos << fim;
  }

  // Preview row.
  const Json* conteudoJ = membroOferta(oferta, "conteudo");
  // Contents that are missing or not a list become an empty list, so the loop and ListaRecompensas
  // below need no null check. The preview row keeps its height of 48 even when empty, which holds
  // the rows beneath it at the same place.
  const Json conteudo = conteudoJ && conteudoJ->is_array() ? *conteudoJ : Json::array();
  auto* previa = new QWidget;
  previa->setObjectName(QStringLiteral("oferta-previa"));
  previa->setFixedHeight(48);
  auto* ph = new QHBoxLayout(previa);
  ph->setContentsMargins(0, 0, 0, 0);
  ph->setSpacing(6);
  int figuras = 0;
  qint64 somaLumens = 0;
  bool temFiguras = false;
  for (const Json& c : conteudo) {
    if (!c.is_object()) continue;
    const QString tipo = recompensas::tipoDe(c);
    if (tipo == QLatin1String("heroi") || tipo == QLatin1String("skin")) {
      // Set for a figure even when it is not drawn. Only the first three get a picture; the fourth
      // and later ones still appear in the full list below.
      temFiguras = true;
      if (figuras < 3) {
        const bool skin = tipo == QLatin1String("skin");
        const QString id = recompensas::idDe(c);
        // For a skin, id names the skin and the hero has to be derived from it; for a hero, id is
        // the hero itself and pi.skin stays unset.
        ParamsIconeHeroi pi{.heroi = skin ? recompensas::heroiDaSkin(id) : id, .tamanho = 44, .lingua = lingua};
        if (skin) pi.skin = id;
        auto* m = new Moldurado(new IconeHeroi(pi), QColor::fromRgba(skin ? roxo : borda));
        m->setObjectName(QStringLiteral("oferta-figura"));
        ph->addWidget(m);
        ++figuras;
      }
    } else if (tipo == QLatin1String("lumens")) {
      // Lumens from several entries are added into one figure: 100 and 50 show as +150. An entry
      // whose amount cannot be read adds 0 and does not spoil the sum.
      if (const Json* q = membroOferta(c, "qtd"); q && q->is_number()) somaLumens += loja::quantia(*q).value_or(0);
    }
  }
  if (somaLumens > 0) {
    // Beside pictures the sum has to be small. The card's 268 less 20 of inset leaves 248; three
    // frames of 48 with two gaps of 6 take 156, and a gap, the 30 icon and another gap take 42
    // more, so about 50 is left for the text.
    const double icone = temFiguras ? 30 : 44;
    const double texto = temFiguras ? 16 : 24;
    ph->addWidget(new IconeMoeda(QStringLiteral("lumens"), icone), 0, Qt::AlignVCenter);
    const QString soma = QStringLiteral("+") + tx.n(static_cast<double>(somaLumens));
    auto* w = new TextoVorane(soma, tema::tituloEstilo(texto, {.cor = tema::cor(ciano)}));
    w->definirMaxLinhas(1);
    w->setObjectName(QStringLiteral("oferta-lumens"));
    ph->addWidget(w, 0, Qt::AlignVCenter);
    _textos << soma;
  }
  ph->addStretch(1);
  l->addWidget(previa);

  // Contents, scrolling when they do not fit.
  auto* meio = new QWidget;
  auto* ml = new QVBoxLayout(meio);
  ml->setContentsMargins(0, 0, 4, 0);
  ml->setSpacing(4);
  auto* lista = new ListaRecompensas(conteudo, 18, true);
  lista->setObjectName(QStringLiteral("oferta-conteudo"));
  ml->addWidget(lista);
  if (verdadeiroOferta(oferta, "ajustada")) {
    const QString a = tx.t(QStringLiteral("of_ajustada"));
    auto* w = new TextoVorane(a, tema::corpoEstilo(11, {.cor = tema::cor(acento)}));
    w->setObjectName(QStringLiteral("oferta-ajustada"));
    ml->addWidget(w);
    _textos << a;
  }
  ml->addStretch(1);
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Transparent through the widget flags rather than a style sheet: a style sheet would put every
  // widget of the card under the style-sheet style (polished and sized through it), the largest
  // cost of making a card. The scroll area turns its widget's fill on, so it is turned off after.
  area->viewport()->setAutoFillBackground(false);
  area->setWidget(meio);
  meio->setAutoFillBackground(false);
  // The vertical policy Ignored, with a minimum of 0, makes the area take whatever height is left
  // instead of asking for that of its contents. A long list therefore scrolls and cannot push the
  // button off the card.
  area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  area->setMinimumHeight(0);
  l->addWidget(area, 1);

  // Bottom.
  const std::optional<int> preco = valorInteiro(oferta, "preco");
  // The order of the tests matters: a bought offer says so even when its price cannot be read, and
  // the button exists only in the last branch. _botao is not assigned in the other two, so code
  // that uses it has to allow for a card without a button.
  if (verdadeiroOferta(oferta, "comprada")) {
    const QString c = tx.t(QStringLiteral("ja_comprado"));
    auto* w = new TextoVorane(c, tema::tituloEstilo(14, {.cor = tema::cor(tema::cores::textoApagado)}));
    w->definirAlinhamento(Qt::AlignCenter);
    w->setFixedHeight(40);
    w->setObjectName(QStringLiteral("oferta-comprada"));
    l->addWidget(w);
    _textos << c;
  } else if (!preco) {
    const QString c = tx.t(QStringLiteral("indisponivel"));
    auto* w = new TextoVorane(c.toUpper(), tema::tituloEstilo(14, {.cor = tema::cor(tema::cores::textoApagado)}));
    w->definirAlinhamento(Qt::AlignCenter);
    w->setFixedHeight(40);
    w->setObjectName(QStringLiteral("oferta-indisponivel"));
    l->addWidget(w);
    _textos << c.toUpper();
  } else {
    auto* baixo = new QHBoxLayout;
    baixo->setSpacing(8);
    const int valor = valorInteiro(oferta, "valor").value_or(0);
    // The worth is shown only when it beats the price: 500 against 300 shows 500 struck through,
    // 300 against 300 shows nothing. A free offer shows any worth above 0.
    if (valor > *preco) {
      auto* v = new Riscado(tx.n(valor), tema::corpoEstilo(13, {.cor = QColor::fromRgba(erro), .peso = 700}));
      v->setObjectName(QStringLiteral("oferta-valor"));
      baixo->addWidget(v, 0, Qt::AlignVCenter);
      _textos << tx.n(valor);
    }
    ParamsBotao pb{.aoTocar = aoTocar, .larguraTotal = true};
    if (*preco <= 0) {
      pb.rotulo = tx.t(QStringLiteral("coletar"));
      pb.estilo = EstiloBotao::ouro;
      pb.icone = icones::iconeDe(Gx::presente, QColor::fromRgba(componentes::coresDe(EstiloBotao::ouro).texto), 16);
      pb.semantica = titulo + QStringLiteral(": ") + pb.rotulo;
    } else {
      pb.rotulo = tx.n(*preco);
      pb.estilo = destaque ? EstiloBotao::ouro : emLumens ? EstiloBotao::secundario : EstiloBotao::prisma;
      pb.icone = new IconeMoeda(emLumens ? QStringLiteral("lumens") : QStringLiteral("prismas"), 18);
      // The visible label is a bare number with an icon, so the semantic text spells out the
      // title, the price and the currency.
      pb.semantica = titulo + QStringLiteral(": ") + tx.n(*preco) + u' ' + tx.t(emLumens ? QStringLiteral("m_lumens") : QStringLiteral("m_prismas"));
    }
    // Has to come before the next line, which moves pb and its label away.
    _textos << pb.rotulo.toUpper();
    _botao = new BotaoVorane(std::move(pb));
    _botao->setObjectName(QStringLiteral("oferta-botao"));
    baixo->addWidget(_botao, 1);
    l->addLayout(baixo);
  }

  auto* painel = new PainelVorane(coluna, {.recuo = {10, 10, 10, 10}, .cor = fundo, .borda = _borda, .chanfro = 12, .opacidade = 0.96});
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(painel);
}

// ---- The tab ----

_AbaOfertas::_AbaOfertas(Jogo& jogo_, Campos campos, QWidget* pai) : QWidget(pai), jogo(jogo_), _campos(std::move(campos)) {
  // Captured as a plain pointer, so the loading function reaches the game without going through
  // the tab.
  Jogo* j = &jogo;
  std::vector<QString> exibidos;
  for (const Json& p : _campos.produtos)
    if (verdadeiroOferta(p, "personalizada")) exibidos.push_back(textoServidor(p, "sku"));
  // The exhibition reports go out first, in list order, without holding the tab: the offers
  // document alone is the tab's data, so a failing report never keeps the offers from showing.
  _carregador = new CarregaApi({.carregar = [j, exibidos, pedir = _campos.pedirOfertas]() -> QCoro::Task<Json> {
                                  // Each call runs up to its first suspension and then goes on by
                                  // itself. The captures belong to the lambda object and not to
                                  // the coroutine frame, so exibidos, pedir and j are all read
                                  // before the co_await below; a read after it would depend on the
                                  // lambda still being alive.
                                  for (const QString& sku : exibidos) {
                                    [[maybe_unused]] auto t = exibir(j->api, sku);
                                  }
                                  if (pedir) {
                                    auto documento = pedir();
                                    co_return co_await std::move(documento);
                                  }
                                  const QString caminho = QStringLiteral("/ofertas");
                                  auto documento = j->api.get(caminho);
                                  co_return co_await std::move(documento);
                                },
                                .construir = [this](QWidget*, const Json& dados, std::function<void()> recarregar) {
                                  return _construir(dados, std::move(recarregar));
                                }});
  _carregador->setObjectName(QStringLiteral("ofertas_jogo"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(_carregador);
}

// Every card of the row in order; cards still out of view are made now.
std::vector<QWidget*> _AbaOfertas::cartoes() const {
  // There is no row until _construir has run for the first time.
  if (!_linha) return {};
  return _linha->todos();
}

// Called by the loader with a loaded document. It merges offers and products into one order, works
// out the width of each slot at once, and leaves the making of the cards to fazer, which the row
// calls by position. recarregar travels down to _comprarOferta, which uses it after a purchase.
QWidget* _AbaOfertas::_construir(const Json& dados, std::function<void()> recarregar) {
  const Textos tx(jogo.lingua);
  // The indexes in ordem refer to this filtered list and not to the server's array, because
  // entries that are not objects are dropped here.
  std::vector<Json> ofertas;
  // At most 200 offers (more than any week holds; the rest are dropped and logged).
  if (const Json* o = membroOferta(dados, "ofertas"); o && o->is_array())
    for (const Json& e : leitura::limitar(*o, 200, "loja.ofertas"))
      if (e.is_object()) ofertas.push_back(e);

  auto* corpo = new QWidget;
  corpo->setObjectName(QStringLiteral("ofertas-corpo"));
  auto* l = new QVBoxLayout(corpo);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  bool comVirada = false;
  if (const Json* v = membroOferta(dados, "semana_vira")) {
    // A date that gives no number of seconds leaves the line out, and the row then keeps its full
    // height.
    if (const std::optional<qint64> s = loja::segundosAte(*v, jogo.relogio().agoraMs())) {
      comVirada = true;
      auto* virada = new TextoVorane(tx.t(QStringLiteral("of_novas_em"), {{QStringLiteral("t"), loja::tempoRestante(tx, *s)}}),
                                     tema::corpoEstilo(12, {.cor = tema::cor(tema::cores::textoApagado)}));
      virada->definirAlinhamento(Qt::AlignRight | Qt::AlignVCenter);
      // Has to stay equal to what is subtracted from the height of the scroll area below.
      virada->setFixedHeight(alturaVirada);
      virada->setObjectName(QStringLiteral("ofertas-virada"));
      auto* margem = new QWidget;
      auto* mh = new QHBoxLayout(margem);
      mh->setContentsMargins(12, 0, 12, 0);
      mh->addWidget(virada);
      l->addWidget(margem);
    }
  }
  // The row is made as it comes near the view (a week can hold hundreds of offers and packs).
  const int n = static_cast<int>(_campos.produtos.size());
  // Taken once, at build time. The slot widths and the product cards must be computed from the
  // same n and largura, or a card would not match the slot reserved for it.
  const int largura = std::max(width(), 0);
  const QPointer<_AbaOfertas> eu(this);
  const auto ordem = loja::ordemOfertas(ofertas, n);
  std::vector<int> larguras;
  larguras.reserve(ordem.size());
  for (const auto& [ehOferta, i] : ordem)
    larguras.push_back(ehOferta ? larguraCartaoOferta : loja::larguraCartao(_campos.produtos[static_cast<size_t>(i)], n, largura));
  // Runs later, after _construir has returned, so the lists are captured by copy. k is a position
  // in ordem and in larguras alike; i is the index within the offers or within the products,
  // depending on the flag.
  auto fazer = [this, eu, ordem, ofertas, n, largura, recarregar](int k) -> QWidget* {
    const auto& [ehOferta, i] = ordem[static_cast<size_t>(k)];
    if (!ehOferta) return new _CartaoProduto(_campos.produtos[static_cast<size_t>(i)], i, n, largura, _campos.produto);
    const Json oferta = ofertas[static_cast<size_t>(i)];
    return new _CartaoOferta(oferta, jogo.lingua, [eu, oferta, recarregar] {
      // The tap can start a purchase only while the tab exists. The task is dropped on purpose:
      // _comprarOferta reports ApiErro failures itself.
      if (eu) {
        [[maybe_unused]] auto t = eu->_comprarOferta(oferta, recarregar);
      }
    });
  };
  auto* linha = new FileiraSobDemanda(std::move(larguras), QMargins(12, 8, 12, 8), 10, std::move(fazer));
  linha->setObjectName(QStringLiteral("ofertas-linha"));
  _linha = linha;
  auto* area = new QScrollArea;
  area->setObjectName(QStringLiteral("ofertas-rolagem"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Transparent without a style sheet (one here would reach every card of the row).
  area->viewport()->setAutoFillBackground(false);
  area->setWidget(linha);
  linha->setAutoFillBackground(false);
  area->setMaximumHeight(alturaMaximaLinha + 16 - (comVirada ? alturaVirada : 0));
  area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->addWidget(area, 1);
  // Takes the height left over once the area has reached its maximum, which keeps the row at the
  // top.
  l->addStretch(0);
  return corpo;
}

// Buys or collects one offer: confirm, post, apply the new balance, celebrate, refresh, reload.
// The parameters are by value because the coroutine outlives the tap that started it.
QCoro::Task<> _AbaOfertas::_comprarOferta(Json oferta, std::function<void()> recarregar) {
  const QPointer<_AbaOfertas> vivo(this);
  // The reference is taken before the first await. jogo is a member and cannot be read once the
  // tab is gone, whereas j and tx remain usable, so the balance is still updated if the player
  // leaves during the request.
  Jogo& j = jogo;
  const Textos tx(j.lingua);
  const std::optional<int> preco = valorInteiro(oferta, "preco");
  if (!preco) co_return;
  const int p = *preco;
  const QString titulo = tituloOferta(oferta, j.lingua);
  // A free offer skips the balance check and the question and is posted at once.
  if (p > 0) {
    if (lumens(oferta)) {
      // Checked before asking: with a price of 80 and a balance of 50, the toast names the missing
      // 30 and no dialog opens.
      if (j.lumens() < p) {
        componentes::toast(this, tx.t(QStringLiteral("of_faltam_lumens"), {{QStringLiteral("n"), tx.n(p - j.lumens())}}), true);
        co_return;
      }
      const Textos::Vars vars{{QStringLiteral("n"), tx.n(p)}, {QStringLiteral("o"), titulo}};
      const QString pergunta = tx.t(QStringLiteral("of_lumens_confirma"), vars);
      const bool sim = co_await componentes::confirmar(this, pergunta, tx.t(QStringLiteral("confirmar_compra")));
      if (!sim || !vivo) co_return;
    } else {
      const std::function<void()> maisPrismas = _campos.mostrarPrismas;
      const int saldo = j.prismas();
      // The balance is not compared here; the dialog receives price and balance together with the
      // action that shows the prismas.
      const bool sim = co_await componentes::confirmarGastoPrismas(this, maisPrismas, titulo, p, saldo);
      if (!sim || !vivo) co_return;
    }
  }
  const Json* instancia = membroOferta(oferta, "instancia");
  try {
    Json corpo = Json::object();
    // Sent back exactly as it came, whatever its JSON type, or as null when absent. The pointer
    // stays good across the awaits because oferta lives in the coroutine frame.
    corpo["instancia"] = instancia ? *instancia : Json();
    corpo["preco_visto"] = p;
    const Json r = co_await j.api.post(QStringLiteral("/ofertas/comprar"), std::move(corpo));
    // Done before the celebration and without asking for vivo: the balance belongs to the game,
    // not to this tab.
    if (const Json* m = membroOferta(r, "moedas")) j.aplicarMoedas(*m);
    if (vivo) {
      const Json* rec = membroOferta(r, "recompensas");
      const Json lista = rec && rec->is_array() ? *rec : Json::array();
      const QString tituloFesta = tx.t(QStringLiteral("of_recebida"));
      co_await festa::mostrarFesta(this, lista, tituloFesta);
    }
    co_await j.atualizar();
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
  // Reached after a success and after an ApiErro alike, so an offer that the server refused is
  // loaded afresh too. The early returns for a shortage or a declined question do not reload.
  if (vivo && recarregar) recarregar();
}
