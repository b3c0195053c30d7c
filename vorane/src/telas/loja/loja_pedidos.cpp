// Real-money orders of the shop, paid through the game server: the method choice, the Pix panel,
// the PayPal wait, the poll of the order and the thanks for a delivery.
#include "src/telas/loja/loja.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/plataforma/registro.hpp"
#include "src/plataforma/url.hpp"
#include "src/servicos/som.hpp"
#include "src/widgets/recompensas.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QVBoxLayout>

#include <chrono>

using namespace std::chrono_literals;

namespace {

using tema::cores::ouro;
using tema::cores::rosa;
// Limits of a Pix picture: its text, its decoded size and the image the reader may allocate.
constexpr qsizetype maximoTextoQr = 2 * 1024 * 1024;
constexpr int maximoLadoQr = 2048;
constexpr int limiteAlocacaoQrMb = 32;

// Null when mapa is not an object or has no such key. The result points into mapa, so it must not
// outlive it.
const Json* membroPedido(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nullptr : &*it;
}

// The Pix QR: the picture 150 × 150 on a white square with a margin of 6 (white alone when the
// bytes are not a picture).
class QuadroQr final : public QWidget {
public:
  // The side of 162 is the 150 picture plus the margin of 6 on both sides. Any picture is
  // stretched to that square; a null image is accepted and leaves it white.
  explicit QuadroQr(QImage imagem) : _imagem(std::move(imagem)) {
    setObjectName(QStringLiteral("pix-qr"));
    setFixedSize(162, 162);
  }
  const QImage& imagem() const { return _imagem; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!_imagem.isNull()) p.drawImage(QRect(6, 6, 150, 150), _imagem);
  }

private:
  QImage _imagem;
};

// Adds a count to a reward list when it is above 0.
void moeda(Json& lista, const Json& grants, const char* chave) {
  // chave serves twice, as the key read from the grants and as the reward type written: "prismas":
  // 500 becomes an entry of type prismas with qtd 500. A missing, unreadable, zero or negative
  // count adds nothing.
  const Json* v = membroPedido(grants, chave);
  if (!v) return;
  const std::optional<qint64> n = loja::inteiro(*v);
  if (n && *n > 0) lista.push_back({{"tipo", chave}, {"qtd", *n}});
}

// Turns a list of ids into one reward per id with a quantity of 1. Two ids give two entries, and a
// repeated id is not merged. Each id is copied as it came; a value that is not a list adds
// nothing.
void ids(Json& lista, const Json& grants, const char* chave, const char* tipo) {
  const Json* v = membroPedido(grants, chave);
  if (!v || !v->is_array()) return;
  for (const Json& id : *v) lista.push_back({{"tipo", tipo}, {"id", id}, {"qtd", 1}});
}

}  // namespace

namespace loja {

// Translates the grants of an order into the reward entries that ListaRecompensas takes. The order
// of the calls is the order of the list: prismas, lumens, emotes, heroes, skins, pass. The result
// is an array in every case, empty when grants is not an object.
Json recompensasDoPedido(const Json& grants) {
  Json r = Json::array();
  if (!grants.is_object()) return r;
  moeda(r, grants, "prismas");
  moeda(r, grants, "lumens");
  ids(r, grants, "emotes", "emote");
  ids(r, grants, "herois", "heroi");
  ids(r, grants, "skins", "skin");
  if (const Json* passe = membroPedido(grants, "passe")) r.push_back({{"tipo", "passe"}, {"id", *passe}, {"qtd", 1}});
  return r;
}

// Decodes the picture in steps that go from cheap to costly: length of the text, strict base64,
// size of the image, pixels. A failure at any step gives a null image, which QuadroQr draws as a
// white square.
QImage imagemQr(const QString& qrBase64) {
  // Cuts a data URL down to its payload: "data:image/png;base64,AAAA" becomes "AAAA". Base64 has
  // no comma, so text without a prefix passes through whole.
  const qsizetype virgula = qrBase64.lastIndexOf(u',');
  const QString texto = (virgula >= 0 ? qrBase64.mid(virgula + 1) : qrBase64).trimmed();
  // The length is tested before decoding, so an oversized text costs no decoded copy.
  if (texto.isEmpty() || texto.size() > maximoTextoQr) return {};
  const auto r = QByteArray::fromBase64Encoding(texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!r) return {};
  QByteArray bytes = *r;
  // The buffer reads from bytes without owning it, so bytes has to stay alive and in place until
  // the read at the end.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader leitor(&buffer);
  leitor.setAllocationLimit(limiteAlocacaoQrMb);
  // The size is asked for before any pixels are decoded. Not all formats can tell it in advance;
  // an invalid size passes this test and the allocation limit then bounds the read.
  const QSize tamanho = leitor.size();
  if (tamanho.isValid() && (tamanho.width() > maximoLadoQr || tamanho.height() > maximoLadoQr)) return {};
  return leitor.read();
}

// Plays the sound, opens the thanks panel and finishes when it closes. recompensas is taken by
// value and copied into the builder, so neither depends on the caller's list. The button's true
// only closes the panel; the result is not used.
QCoro::Task<> obrigadoPelaCompra(QWidget* contexto, Json recompensas) {
  Som::festa();
  const Textos tx = Textos::de(contexto);
  // The panel's builder is a named value: a lambda made inside the awaited expression would live
  // in the coroutine frame only for that expression.
  const std::function<QWidget*(std::function<void(bool)>)> construtor = [tx, recompensas](std::function<void(bool)> fechar) -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("painel-obrigado"));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(18, 14, 18, 16);
        l->setSpacing(12);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("obrigado_compra")), icones::iconeDe(Gx::coracao, QColor::fromRgba(rosa), 22)));
        auto* texto = new TextoVorane(tx.t(QStringLiteral("obrigado_texto")), tema::corpoEstilo(14));
        l->addWidget(texto);
        auto* lista = new ListaRecompensas(recompensas, 28, false);
        lista->setObjectName(QStringLiteral("obrigado-recompensas"));
        l->addWidget(lista);
        auto* oba = new BotaoVorane({.rotulo = tx.t(QStringLiteral("oba")), .aoTocar = [fechar] { fechar(true); }, .estilo = EstiloBotao::ouro});
        oba->setObjectName(QStringLiteral("obrigado-oba"));
        auto* linha = new QHBoxLayout;
        linha->addStretch(1);
        linha->addWidget(oba);
        l->addLayout(linha);
        return w;
      };
  co_await componentes::abrirPainel<bool>(contexto, construtor, {.largura = 480});
}

}  // namespace loja

// Closes whatever lies above the shop's own route and leaves the shop in place. The route is
// recognised by its address, so without an active route of its own the call does nothing.
void TelaLoja::_fecharPaineis() {
  Navegador* nav = Navegador::de(this);
  Rota* minha = Rota::de(this);
  if (!nav || !minha || !minha->ativa()) return;
  nav->fecharAte([minha](const Rota& r) { return &r == minha; });
}

// Runs one real-money purchase: choose a method, create the order on the server, then hand over to
// _painelPix or _esperarPedido, which stay until their panel closes. Parameters are by value,
// since the coroutine goes on after its caller has returned.
QCoro::Task<> TelaLoja::_comprar(Json produto, std::vector<QString> metodos) {
  const QPointer<TelaLoja> vivo(this);
  Jogo& j = jogo;
  // Read before the first await and given to _vivo after the later ones, which ties the purchase
  // to the session it began in. vivo has to be tested first each time, because _vivo is itself a
  // member call.
  const int geracao = j.api.geracaoSessao();
  const Textos tx(j.lingua);
  const QString sku = textoServidor(produto, "sku");
  if (metodos.empty()) {
    componentes::toast(this, tx.erro(QStringLiteral("loja_indisponivel")), true);
    co_return;
  }
  std::optional<QString> metodo;
  // With a single method there is nothing to ask, so the panel is skipped.
  if (metodos.size() == 1) {
    metodo = metodos.front();
  } else {
    const bool pix = std::find(metodos.begin(), metodos.end(), QStringLiteral("pix")) != metodos.end();
    const bool paypal = std::find(metodos.begin(), metodos.end(), QStringLiteral("paypal")) != metodos.end();
    const Json* titulo = membroPedido(produto, "titulo");
    const Json* precoJ = membroPedido(produto, "preco_ref_brl");
    // The product's name and price on one line. A missing title leaves that part empty, and a
    // missing or unreadable price is written as 0; neither stops the purchase.
    const QString linhaProduto = (titulo ? loja::textoTri(*titulo, j.lingua) : QString()) + QStringLiteral(" · ") +
                                 loja::reais(precoJ ? loja::quantia(*precoJ).value_or(0) : 0);
    const std::function<QWidget*(std::function<void(QString)>)> construtor =
        [tx, pix, paypal, linhaProduto](std::function<void(QString)> fechar) -> QWidget* {
          auto* w = new QWidget;
          w->setObjectName(QStringLiteral("painel-metodos"));
          auto* l = new QVBoxLayout(w);
          l->setContentsMargins(18, 14, 18, 16);
          l->setSpacing(12);
          l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("como_pagar"))));
          auto* linha = new TextoVorane(linhaProduto, tema::corpoEstilo(15, {.peso = 700}));
          linha->setObjectName(QStringLiteral("metodos-produto"));
          l->addWidget(linha);
          auto* botoes = new QHBoxLayout;
          botoes->setSpacing(10);
          if (pix) {
            auto* b = new BotaoVorane({.rotulo = QStringLiteral("Pix"),
                                       .aoTocar = [fechar] { fechar(QStringLiteral("pix")); },
                                       .icone = icones::iconeDe(Gx::pix, QColor::fromRgba(componentes::coresDe(EstiloBotao::primario).texto), 18)});
            b->setObjectName(QStringLiteral("metodo-pix"));
            botoes->addWidget(b);
          }
          if (paypal) {
            auto* b = new BotaoVorane({.rotulo = tx.t(QStringLiteral("cartao_paypal")),
                                       .aoTocar = [fechar] { fechar(QStringLiteral("paypal")); },
                                       .estilo = EstiloBotao::secundario,
                                       .icone = icones::iconeDe(Gx::cartao, QColor::fromRgba(componentes::coresDe(EstiloBotao::secundario).texto), 18)});
            b->setObjectName(QStringLiteral("metodo-paypal"));
            botoes->addWidget(b);
          }
          botoes->addStretch(1);
          l->addLayout(botoes);
          return w;
        };
    // Closing the panel without a choice gives no value, and the test below then ends the purchase
    // before any order is created.
    metodo = co_await componentes::abrirPainel<QString>(this, construtor, {.largura = 480});
  }
  if (!metodo || !vivo || !_vivo(geracao)) co_return;
  try {
    Json corpo = Json::object();
    corpo["sku"] = sku.toStdString();
    if (*metodo == QLatin1String("pix")) {
      const Json r = co_await j.api.post(QStringLiteral("/loja/pix"), corpo);
      if (vivo && _vivo(geracao)) co_await _painelPix(r);
      co_return;
    }
    const Json r = co_await j.api.post(QStringLiteral("/loja/paypal"), corpo);
    if (!vivo || !_vivo(geracao)) co_return;
    const Json* p = membroPedido(r, "pedido");
    const std::optional<qint64> pedido = p ? loja::idPedido(*p) : std::nullopt;
    // Settled before the browser opens: without a usable order number there would be nothing to
    // poll, so no payment page is shown for it.
    if (!pedido) {
      componentes::toast(this, tx.erro(QStringLiteral("generico")), true);
      co_return;
    }
    // Only an https page with a host goes to the browser; a refused or failed launch ends the
    // purchase here instead of waiting on a page that never opened.
    const QUrl url(textoServidor(r, "url"), QUrl::StrictMode);
    bool aberto = false;
    if (plataforma::linkPermitido(url))
      if (auto* lancador = plataforma::obter<plataforma::LancadorUrl>()) aberto = co_await lancador->abrirNoNavegador(url);
    if (!vivo || !_vivo(geracao)) co_return;
    if (!aberto) {
      componentes::toast(this, tx.erro(QStringLiteral("paypal_indisponivel")), true);
      co_return;
    }
    co_await _esperarPedido(*pedido);
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
}

// Builds the contents of the Pix panel from the server's answer: the picture on the left, and the
// amount, explanation, copy button and waiting line on the right. It only draws; the order is
// followed by _conferir, which _painelPix starts.
QWidget* TelaLoja::conteudoPix(const Json& resposta) {
  const Textos tx(jogo.lingua);
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("painel-pix"));
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(18, 14, 18, 16);
  l->setSpacing(12);
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("pagar_pix"))));
  auto* h = new QHBoxLayout;
  h->setSpacing(16);
  // Without a picture in the answer the square is left out altogether, and the code can still be
  // copied with the button.
  if (const Json* qr = membroPedido(resposta, "qrBase64"); qr && !qr->is_null())
    h->addWidget(new QuadroQr(loja::imagemQr(textoServidor(*qr))), 0, Qt::AlignTop);
  auto* coluna = new QVBoxLayout;
  coluna->setSpacing(10);
  const Json* valorJ = membroPedido(resposta, "valorCentavos");
  const qint64 valor = valorJ ? loja::quantia(*valorJ).value_or(0) : 0;
  auto* quanto = new TextoVorane(loja::reais(valor), tema::tituloEstilo(24, {.cor = QColor::fromRgba(ouro)}));
  quanto->setObjectName(QStringLiteral("pix-valor"));
  coluna->addWidget(quanto);
  coluna->addWidget(new TextoVorane(tx.t(QStringLiteral("pix_explica")), tema::corpoEstilo(13)));
  const QString codigo = textoServidor(resposta, "copiaECola");
  // Guards the toast: the button's action must not use the panel's widget once it has been
  // destroyed. The code itself is captured by copy, so copying needs no widget.
  QPointer<QWidget> contexto(w);
  auto* copiar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("copiar_codigo")),
                                  .aoTocar = [codigo, contexto, tx] {
                                    if (QClipboard* area = QGuiApplication::clipboard()) area->setText(codigo);
                                    if (contexto) componentes::toast(contexto, tx.t(QStringLiteral("copiado")));
                                  },
                                  .icone = icones::iconeDe(Gx::colecao, QColor::fromRgba(componentes::coresDe(EstiloBotao::primario).texto), 18)});
  copiar->setObjectName(QStringLiteral("pix-copiar"));
  auto* linhaCopiar = new QHBoxLayout;
  linhaCopiar->addWidget(copiar);
  linhaCopiar->addStretch(1);
  coluna->addLayout(linhaCopiar);
  auto* espera = new QHBoxLayout;
  espera->setSpacing(8);
  espera->addWidget(new Carregando({.tamanho = 18}), 0, Qt::AlignVCenter);
  espera->addWidget(new TextoVorane(tx.t(QStringLiteral("aguardando_pagamento")), tema::corpoEstilo(12, {.cor = tema::cor(tema::cores::textoApagado)})),
                    1, Qt::AlignVCenter);
  coluna->addLayout(espera);
  coluna->addStretch(1);
  h->addLayout(coluna, 1);
  l->addLayout(h);
  return w;
}

// Shows the Pix panel while _conferir follows the order in the background. An answer without a
// usable order number ends here with a message, before a panel or a poll exists.
QCoro::Task<> TelaLoja::_painelPix(Json resposta) {
  const Textos tx(jogo.lingua);
  const Json* p = membroPedido(resposta, "pedido");
  const std::optional<qint64> pedido = p ? loja::idPedido(*p) : std::nullopt;
  if (!pedido) {
    componentes::toast(this, tx.erro(QStringLiteral("generico")), true);
    co_return;
  }
  // The flag through which the two sides stop each other. It is shared because the poll may still
  // be waiting after this coroutine has finished, and each side holds its own reference.
  auto sinal = std::make_shared<Sinal>();
  // Started before the panel opens and not awaited, so the poll runs beside the panel. Awaiting it
  // would hold the panel back until the poll had ended.
  [[maybe_unused]] auto consulta = _conferir(*pedido, sinal);
  const std::function<QWidget*(std::function<void(bool)>)> construtor = [this, resposta](std::function<void(bool)>) {
    return conteudoPix(resposta);
  };
  co_await componentes::abrirPainel<bool>(this, construtor, {.largura = 560});
  // Reached when the panel closes, by the player or by _fecharPaineis, and tells a poll still
  // running to stop. It touches the shared flag and no member, so it does not matter whether the
  // shop still exists.
  sinal->completo = true;
}

// The PayPal counterpart of _painelPix, with the same flag and the same order of steps. The order
// number has already been checked by _comprar.
QCoro::Task<> TelaLoja::_esperarPedido(qint64 pedido) {
  const Textos tx(jogo.lingua);
  auto sinal = std::make_shared<Sinal>();
  [[maybe_unused]] auto consulta = _conferir(pedido, sinal);
  // The panel has no button of its own, so fechar goes unused; when the order is settled, the poll
  // closes it through _fecharPaineis.
  const std::function<QWidget*(std::function<void(bool)>)> construtor = [tx](std::function<void(bool)>) -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("painel-paypal"));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(18, 14, 18, 20);
        l->setSpacing(14);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("aguardando_pagamento"))));
        l->addWidget(new Carregando({.tamanho = 40}), 0, Qt::AlignHCenter);
        auto* t = new TextoVorane(tx.t(QStringLiteral("paypal_explica")), tema::corpoEstilo(14));
        t->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
        l->addWidget(t);
        return w;
      };
  co_await componentes::abrirPainel<bool>(this, construtor, {.largura = 460});
  sinal->completo = true;
}

// Asks for the order's status at intervals until it is delivered, expired or cancelled, the flag
// is set, or the attempts run out. In that last case it ends without a message and leaves the
// panel open.
QCoro::Task<> TelaLoja::_conferir(qint64 pedido, std::shared_ptr<Sinal> sinal) {
  const QPointer<TelaLoja> vivo(this);
  Api& api = jogo.api;
  const Relogio& relogio = jogo.relogio();
  const int geracao = api.geracaoSessao();
  const QString caminho = QStringLiteral("/loja/pedido/") + QString::number(pedido);
  for (int tentativa = 0; tentativa < consultasMaximas && !sinal->completo; ++tentativa) {
    // The wait comes before the request, so the first question is asked one interval after the
    // order was created.
    co_await relogio.esperar(std::chrono::seconds(segundosEntreConsultas), this);
    // The panel may have closed, the shop may be gone or the session may have changed during the
    // wait; in these cases no further request is sent.
    if (sinal->completo || !vivo || !_vivo(geracao)) co_return;
    Json r;
    try {
      r = co_await api.get(caminho);
    } catch (...) {
      // A failed attempt is not an outcome: the next one follows.
      continue;
    }
    // An answer that arrives after the panel closed is dropped.
    if (sinal->completo || !vivo || !_vivo(geracao)) co_return;
    // A status other than the three handled below, such as an order still open, falls through to
    // the next attempt.
    const QString status = textoServidor(r, "status");
    if (status == QLatin1String("entregue")) {
      // The flag is set first, so the order already counts as settled when the panel closes. The
      // panels must close before _entregue runs, since closing them later would also take away the
      // thanks panel it opens.
      sinal->completo = true;
      _fecharPaineis();
      co_await _entregue(r);
      co_return;
    }
    if (status == QLatin1String("expirado") || status == QLatin1String("cancelado")) {
      sinal->completo = true;
      _fecharPaineis();
      // The status completes the key of the message: "expirado" gives pedido_expirado and
      // "cancelado" gives pedido_cancelado. A new final status needs its own text under that
      // pattern.
      componentes::toast(this, Textos(jogo.lingua).erro(QStringLiteral("pedido_") + status), true);
      co_return;
    }
  }
}

// Follows a delivery: refresh the game, reload the catalogue, then thank the player. The refreshes
// come first, so what was bought can already be in place when the thanks appear.
QCoro::Task<> TelaLoja::_entregue(Json resposta) {
  const QPointer<TelaLoja> vivo(this);
  Jogo& j = jogo;
  try {
    co_await j.atualizar();
  } catch (const ApiErro&) {
    // The order is delivered whatever the refresh did: the thanks still follow.
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
  // Tested after each await, because the steps that follow use members of the shop.
  if (!vivo) co_return;
  co_await _recarregarCatalogo();
  if (!vivo) co_return;
  const Json* grants = membroPedido(resposta, "grants");
  // Missing or malformed grants give an empty list; the player is still thanked, only without
  // rewards to show. The pointer is good here because resposta lives in the coroutine frame.
  const Json lista = grants && grants->is_object() ? loja::recompensasDoPedido(*grants) : Json::array();
  co_await loja::obrigadoPelaCompra(this, lista);
}
