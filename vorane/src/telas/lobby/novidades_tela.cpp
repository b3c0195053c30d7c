/*
 * Shows release notes as cards, either in a panel opened over another widget or in a full screen
 * with one sideways row. Both ways end in `CartaoNovidade`, which lays out the texts of one JSON
 * entry under an `ImagemNovidade`; the panel makes its cards at once, while the screen first loads
 * the entries and makes cards on demand. Pictures and the entry list arrive through coroutines
 * nobody awaits, so each holds a QPointer and checks it after waiting, before touching its widget.
 * The key art covers the picture until a download has been decoded.
 */
#include "src/telas/lobby/novidades_tela.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "src/config.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/novidades.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/sob_demanda.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <cmath>

namespace novidades_tela {

namespace {

using tema::cores::campo;

// The small gold diamond before each item.
class Losango final : public QWidget {
public:
  explicit Losango(QWidget* pai = nullptr) : QWidget(pai) { setFixedSize(12, 16); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the diamond's centre first, so the square turns about itself. QPainter
    // takes degrees: 0.785 rad is about 45, and the 6 by 6 square becomes about 8.5 wide, inside
    // the 12 of the widget.
    p.translate(6, 9);
    p.rotate(0.785 * 180.0 / M_PI);
    p.fillRect(QRectF(-3, -3, 6, 6), QColor::fromRgba(tema::cores::ouro));
  }
};

// The panel's root asks for the panel's whole width (the kit's panel keeps 16 of padding on each
// side and narrows it to the window when needed): the cards alone would ask for less.
class RaizPainel final : public QWidget {
public:
  QSize sizeHint() const override {
    const QSize s = QWidget::sizeHint();
    // The padding is taken off because the panel adds it again: 620 − 32 asks for at least 588.
    return {std::max(s.width(), larguraPainel - 2 * 16), s.height()};
  }
};

// The panel's list asks for the whole height of its cards, also once their pictures take their
// height (a plain scroll area caps its wish at a few lines and keeps its first one, which cut the
// first card short); the panel then narrows it to the window and the list scrolls from there.
class ListaPainel final : public QScrollArea {
public:
  QSize sizeHint() const override {
    if (!widget()) return QScrollArea::sizeHint();
    const int f = 2 * frameWidth();
    // The frame is drawn on both sides of the content, so its width counts twice.
    return widget()->sizeHint() + QSize(f, f);
  }
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    // QScrollArea filters the events of its own widget, so a card that changes height is noticed
    // here. Without `updateGeometry` the surrounding layout would go on using the size it asked
    // for earlier.
    if (objeto == widget() && evento->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(objeto, evento);
  }
};

// The panel's content: header, the cards and the "Awesome!" button.
QWidget* conteudoPainel(const std::vector<Json>& entradas, const QString& lingua, std::function<void(bool)> fechar) {
  const Textos tx(lingua);
  auto* raiz = new RaizPainel;
  raiz->setObjectName(QStringLiteral("painel-novidades"));
  raiz->setAccessibleName(tx.t(QStringLiteral("o_que_ha_de_novo")));
  auto* l = new QVBoxLayout(raiz);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("o_que_ha_de_novo")),
                                   icones::iconeDe(Gx::novidades, QColor::fromRgba(tema::cores::ouro), 24)));
  auto* lista = new QWidget;
  auto* ll = new QVBoxLayout(lista);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(8);
  for (const Json& e : entradas) ll->addWidget(new CartaoNovidade(e, lingua, true));
  auto* area = componentes::rolagemSimples(lista, Qt::Vertical, new ListaPainel);
  // The list has the stretch, so it takes up the height left over while the header and the button
  // keep theirs.
  l->addWidget(area, 1);
  l->addSpacing(8);
  auto* ok = new BotaoVorane({.rotulo = tx.t(QStringLiteral("oba")), .aoTocar = [fechar] { fechar(true); }, .estilo = EstiloBotao::ouro});
  ok->setObjectName(QStringLiteral("novidades-continuar"));
  l->addWidget(ok, 0, Qt::AlignRight);
  return raiz;
}

}  // namespace

std::optional<QUrl> urlImagemPermitida(const QString& endereco, const QString& servidor) {
  const QUrl url(endereco, QUrl::StrictMode);
  const QUrl base(servidor);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty()) return std::nullopt;
  // The empty host is refused before the comparison; otherwise an address without a host would
  // match a server setting without one.
  if (url.host().isEmpty() || url.host().compare(base.host(), Qt::CaseInsensitive) != 0) return std::nullopt;
  if (url.path().isEmpty() || !url.path().startsWith(QLatin1Char('/'))) return std::nullopt;
  return url;
}

QString legenda(const Json& entrada) {
  const QString versao = textoServidor(entrada, "versao");
  const QString data = textoServidor(entrada, "data");
  return data.isEmpty() ? versao : versao + QStringLiteral(" · ") + data;
}

QCoro::Task<> mostrarAvisoNovidades(QWidget* contexto, std::vector<Json> entradas) {
  // The record is made before the branch, so a replaced `abrir` is recorded too. It takes a copy
  // because the entries are moved on below.
  avisosPedidos.push_back(entradas);
  if (abrir) {
    co_await abrir(contexto, std::move(entradas));
    co_return;
  }
  const QString lingua = Textos::de(contexto).idioma();
  // The builder holds its own copies of the entries and the language, so it does not depend on
  // this function's variables when it is called.
  std::function<QWidget*(std::function<void(bool)>)> construtor = [entradas, lingua](std::function<void(bool)> fechar) {
    return conteudoPainel(entradas, lingua, std::move(fechar));
  };
  co_await componentes::abrirPainel<bool>(contexto, std::move(construtor), {.largura = larguraPainel});
}

}  // namespace novidades_tela

// ---- The picture ----

ImagemNovidade::ImagemNovidade(const QString& endereco, bool conter, QWidget* pai) : QWidget(pai), _conter(conter) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* ground = new QWidget;
  _arte = new ImagemArte({.caminho = QString::fromLatin1(novidades_tela::arteChave), .reserva = ground}, this);
  const std::optional<QUrl> url = novidades_tela::urlImagemPermitida(endereco, Config::servidor());
  if (url) {
    _pedida = true;
    // The task is dropped on purpose: a QCoro task keeps running without its handle, and the
    // constructor cannot wait for it.
    [[maybe_unused]] auto t = _carregar(QPointer<ImagemNovidade>(this), *url);
  }
}

// Static, with the widget passed as a QPointer, because the card may be destroyed during the
// download. Any failure leaves `bytes` empty, and the key art then simply stays.
QCoro::Task<> ImagemNovidade::_carregar(QPointer<ImagemNovidade> vivo, QUrl url) {
  QByteArray bytes;
  try {
    if (baixar) {
      bytes = co_await baixar(url);
    } else {
      static QNetworkAccessManager* rede = new QNetworkAccessManager;  // lives for the whole run
      QNetworkRequest pedido(url);
      // A plain image request: no session header goes to the news images.
      // Redirects are not followed: the image must come from the checked address itself.
      pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
      // After 15 seconds without progress the request is aborted; the reply then carries an error
      // and is treated like any failed download.
      pedido.setTransferTimeout(15000);
      QNetworkReply* r = rede->get(pedido);
      co_await r;
      if (r->error() == QNetworkReply::NoError) bytes = r->readAll();
      // The reply is released before the check on `vivo`, so it is freed even when the widget has
      // gone in the meantime.
      r->deleteLater();
    }
  } catch (...) {
    bytes.clear();
  }
  if (!vivo) co_return;
  QImage img;
  if (!bytes.isEmpty() && img.loadFromData(bytes) && !img.isNull()) {
    vivo->_imagem = std::move(img);
    // The key art is a child and would be painted over the picture drawn by `paintEvent`, so it
    // has to be hidden.
    vivo->_arte->hide();
    vivo->update();
  }
}

void ImagemNovidade::resizeEvent(QResizeEvent*) { _arte->setGeometry(rect()); }

void ImagemNovidade::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(tema::cores::campo));
  if (_imagem.isNull()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QSizeF caixa = size();
  QSizeF s = _imagem.size();
  // A 1600 by 900 picture in a 588 by 180 box becomes 320 by 180 when contained, with 134 of
  // ground on the left and right. When covering it becomes 588 by about 331, and the clip below
  // cuts what sticks out at the top and bottom.
  s.scale(caixa, _conter ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
  const QRectF alvo((caixa.width() - s.width()) / 2, (caixa.height() - s.height()) / 2, s.width(), s.height());
  p.setClipRect(rect());
  p.drawImage(alvo, _imagem);
}

// ---- The card ----

CartaoNovidade::CartaoNovidade(Json entrada_, QString lingua_, bool noPainel_, QWidget* pai)
    : QWidget(pai), entrada(std::move(entrada_)), lingua(std::move(lingua_)), noPainel(noPainel_) {
  setObjectName(QStringLiteral("cartao-novidade"));
  const Json textos = Novidades::textos(entrada, lingua);
  const auto texto = [&](const char* chave) { return textoServidor(textos, chave); };

  _imagem = new ImagemNovidade(textoServidor(entrada, "imagem"), true);
  auto* bloco = new QWidget;
  auto* lb = new QVBoxLayout(bloco);
  const int m = noPainel ? 10 : 12;
  lb->setContentsMargins(m, m, m, m);
  lb->setSpacing(4);
  // Adds a line to the layout and to `_textos` together, which keeps `textos()` in the order shown
  // on the card.
  const auto linha = [&](const QString& t, const tema::EstiloTexto& estilo) {
    auto* w = new TextoVorane(t, estilo);
    _textos << t;
    lb->addWidget(w);
    return w;
  };
  linha(novidades_tela::legenda(entrada), tema::corpoEstilo(12, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  linha(texto("titulo"), tema::tituloEstilo(20, {.cor = QColor::fromRgba(tema::cores::acento)}));
  linha(texto("frase"), tema::corpoEstilo(14, {.peso = 700}));
  // A missing list, or a value that is not an array, gives a card without items.
  if (textos.is_object() && textos.contains("itens") && textos["itens"].is_array()) {
    for (const Json& item : leitura::limitar(textos["itens"], 100, "novidades.itens")) {
      auto* fila = new QHBoxLayout;
      fila->setSpacing(6);
      fila->addWidget(new novidades_tela::Losango, 0, Qt::AlignTop);
      const QString t = textoServidor(item);
      auto* w = new TextoVorane(t, tema::corpoEstilo(13));
      _textos << t;
      fila->addWidget(w, 1);
      lb->addLayout(fila);
    }
  }
  lb->addStretch(1);

  auto* coluna = new QWidget;
  auto* lc = new QVBoxLayout(coluna);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->setSpacing(0);
  lc->addWidget(_imagem);
  lc->addWidget(bloco, 1);
  // The picture is sized from this column, not from the card, because a scroll area around it can
  // make it narrower.
  _caixa = coluna;

  QWidget* dentro = coluna;
  // In the panel the surrounding list already scrolls, so a scroll area here would put one inside
  // another.
  if (!noPainel) {
    auto* area = componentes::rolagemSimples(coluna, Qt::Vertical);
    dentro = area;
  }
  auto* recorte = new RecorteChanfro(0.03, dentro);
  auto* painel = new PainelVorane(recorte, {.recuo = QMargins(), .cor = QColor::fromRgba(tema::cores::superficie),
                                            .borda = QColor::fromRgba(tema::cores::borda), .chanfro = 12, .opacidade = 0.88});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(painel);
}

QStringList CartaoNovidade::textos() const { return _textos; }

void CartaoNovidade::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Before the first layout the column may have no width yet; the card's own width stands in, and
  // 1 is the least.
  const int largura = std::max(1, _caixa->width() > 0 ? _caixa->width() : width());
  int altura = static_cast<int>(std::round(largura * 9.0 / 16.0));
  if (noPainel) {
    const int janela = window() ? window()->height() : 720;
    // The panel's picture follows the window's height: 720 gives 173, 1080 would give 259 and is
    // held at 180, and 250 would give 60 and is raised to 72.
    altura = std::clamp(static_cast<int>(std::round(0.24 * janela)), 72, 180);
  }
  _imagem->setFixedHeight(altura);
}

// ---- The news screen ----

TelaNovidades::TelaNovidades(QWidget* pai) : QWidget(pai) {
  setObjectName(QStringLiteral("tela-novidades"));
  _corpo = new QWidget;
  auto* lc = new QVBoxLayout(_corpo);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->addWidget(new Carregando({.tamanho = 40}), 0, Qt::AlignCenter);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  _tela = new TelaVorane({.titulo = Textos::de(this).t(QStringLiteral("novidades")), .corpo = _corpo});
  l->addWidget(_tela);
  [[maybe_unused]] auto t = _carregar();
}

void TelaNovidades::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The event can arrive while the constructor is still running and `_tela` is not set.
  if (e->type() != QEvent::LocaleChange || !_tela) return;
  // The frame's title, written in the language the screen had when it was made.
  const QString antes = _tela->tituloMostrado();
  const QString agora = Textos::de(this).t(QStringLiteral("novidades")).toUpper();
  if (antes == agora) return;
  // The title widget is found by the text it shows, so the old title is read first and the search
  // stops at the first match. Cards keep the language they were loaded with.
  for (TextoVorane* t : _tela->findChildren<TextoVorane*>())
    if (t->texto() == antes) {
      t->definirTexto(agora);
      break;
    }
}

QCoro::Task<> TelaNovidades::_carregar() {
  // Taken before the first suspension, while `this` is certainly alive; after the wait no member
  // may be used until it has been checked.
  const QPointer<TelaNovidades> vivo(this);
  std::vector<Json> entradas = co_await Novidades::carregar();
  if (!vivo) co_return;
  const Textos tx = Textos::de(this);
  auto* l = static_cast<QVBoxLayout*>(_corpo->layout());
  // `takeAt` hands over the layout item but does not delete its widget, so both are deleted here.
  // This removes the loading spinner.
  while (QLayoutItem* item = l->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (entradas.empty()) {
    l->addWidget(new EstadoVazio(tx.t(QStringLiteral("novidades_vazio")), Gx::novidades));
  } else {
    // The cards are made as they come near the visible part of the row.
    const std::size_t n = entradas.size();
    // The count is taken in a separate step because the entries are moved into the lambda within
    // this same call, and the order in which arguments are evaluated is not fixed.
    auto* fileira = new FileiraSobDemanda(std::vector<int>(n, novidades_tela::larguraCartaoTela), QMargins(12, 12, 12, 12), 12,
                                          [entradas = std::move(entradas), lingua = tx.idioma()](int i) -> QWidget* {
                                            auto* c = new CartaoNovidade(entradas[static_cast<std::size_t>(i)], lingua, false);
                                            c->setFixedWidth(novidades_tela::larguraCartaoTela);
                                            return c;
                                          });
    _fileira = fileira;
    l->addWidget(componentes::rolagemSimples(fileira, Qt::Horizontal), 1);
  }
  // Set for an empty list as well: it means that loading has ended, not that there are cards.
  _carregado = true;
}

std::vector<CartaoNovidade*> TelaNovidades::cartoes() const {
  const auto lista = findChildren<CartaoNovidade*>();
  std::vector<CartaoNovidade*> r(lista.begin(), lista.end());
  // `findChildren` follows the object tree, which need not be the order on screen, so the cards
  // are sorted from left to right.
  std::sort(r.begin(), r.end(), [](CartaoNovidade* a, CartaoNovidade* b) { return a->x() < b->x(); });
  return r;
}
