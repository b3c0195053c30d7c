// The shop: four tabs over the catalogue document of `GET /loja` (prism packs, offers with the
// other real-money products, heroes and skins showcases), the real-money orders paid through the
// game server (Pix or PayPal, polled until delivered) and the guardian request of minors.
//
//   Nav::loja(this, jogo);               // the prism packs
//   Nav::loja(this, jogo, "ofertas");    // the offers tab ("passe" opens it too)
//
// Real-money orders carry only ids: the request names the product's "sku", the server decides
// what is charged and delivered, and only the poll's "entregue" completes a purchase (nothing is
// granted locally). A payment page opens only through the URL launcher, and only for https.
#pragma once

#include "base.hpp"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

class Relogio;

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class BotaoVorane;
class CarregaApi;
class Jogo;
class QHBoxLayout;
class QPainter;
class QScrollArea;
class QVBoxLayout;
class TelaVorane;
class Textos;

namespace loja {

// "R$ " and centavos ÷ 100 with two decimals and a decimal comma, no thousands mark.
QString reais(qint64 centavos);
// A title value: a map gives its entry for `lingua`, else its "pt" entry; the value found (or a
// plain value) as text; "" when nothing is found.
QString textoTri(const Json& valor, const QString& lingua);
// The display name of a product: the pair (extra prisms, title); the extra prisms are always 0.
std::pair<int, QString> nomeNaLoja(const Json& produto, const QString& lingua);
// Remaining time of `segundos` (negative counts as 0): "tempo_hm" below a day, else "tempo_dh".
QString tempoRestante(const Textos& tx, qint64 segundos);
// Whole seconds from now until the ISO date-time `valor`; none when it is not one.
std::optional<qint64> segundosAte(const Json& valor, qint64 agoraMs);

// A number from outside as an integer: finite, whole after truncation and within ±2^53.
std::optional<qint64> inteiro(const Json& valor);
// An amount of money, a price or a count of the shop: `inteiro` from 0 to 2^31-1; a negative
// value or one beyond is absent.
std::optional<qint64> quantia(const Json& valor);
// An order id: a whole number from 0 to 2^53 − 1; anything else is refused.
std::optional<qint64> idPedido(const Json& valor);

// The rewards of a delivered order's "grants": prismas, lumens, then emotes, heroes, skins one
// by one, then the pass. A missing or mistyped map gives an empty list.
Json recompensasDoPedido(const Json& grants);
// The thanks panel (480 wide): the reward sound, the heart and title, the text, the rewards, "oba".
QCoro::Task<> obrigadoPelaCompra(QWidget* contexto, Json recompensas);

// The QR picture of a Pix answer's "qrBase64": the text after its last comma, strict base64,
// decoded with an allocation limit; a null image when it is not a picture.
QImage imagemQr(const QString& qrBase64);

// A product is highlighted: "destaque", a "selo", or a kind other than prism packs.
bool destacado(const Json& produto);
// The width of a product card: 250, or for prism packs their share of the row (148..180).
int larguraCartao(const Json& produto, int numero, int larguraDisponivel);

// The order of the offers tab: the daily offers (featured first), the products, the other
// offers (featured first); each entry is an offer (true) or a product (false) with its index.
std::vector<std::pair<bool, int>> ordemOfertas(const std::vector<Json>& ofertas, int produtos);

}  // namespace loja

// The price text of a product (none: it has no price), its name, its purchase.
using PrecoProduto = std::function<std::optional<QString>(const Json& produto)>;
using NomeProduto = std::function<std::pair<int, QString>(const Json& produto)>;
using CompraProduto = std::function<QCoro::Task<>(Json produto)>;

// The stack of prism gems of a prism-pack card: 2 × position + 1 gems (1..15) over a round glow,
// tinted from purple towards gold (highlighted) or pink, breathing with a repeating controller of
// 2600 + 230 × position ms (still when animations are off).
class _PilhaPrismas final : public QWidget {
  Q_OBJECT
public:
  _PilhaPrismas(int posicao, bool destaque, QWidget* pai = nullptr);
  const int posicao;
  const bool destaque;

  static int gemas(int posicao);
  static QColor tinta(int posicao, bool destaque);
  // The stack's size factor of the smaller side of its box.
  static double fator(int posicao);
  static int duracaoMs(int posicao) { return 2600 + 230 * std::max(0, posicao); }
  // The drawing at eased value `t` (0..1) in a box of `tamanho`.
  static void pintar(QPainter& p, QSizeF tamanho, int posicao, bool destaque, double t);

  QVariantAnimation* controlador() const { return _a; }
  QSize sizeHint() const override { return {120, 120}; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QVariantAnimation* _a;
};

// One real-money product card (Part of the prismas and offers tabs).
class _CartaoProduto final : public QWidget {
  Q_OBJECT
public:
  struct Campos {
    PrecoProduto preco;
    NomeProduto nome;
    QString indisponivel;
    bool liberadas = true;
    CompraProduto comprar;
    QString lingua = QStringLiteral("pt");  // of the texts
    // The clock of the "Ends in" countdown (the app state's); null: the system clock.
    const Relogio* relogio = nullptr;
  };
  _CartaoProduto(Json produto, int posicao, int numero, int larguraDisponivel, Campos campos, QWidget* pai = nullptr);
  const Json produto;
  const int posicao;
  bool destaque() const { return _destaque; }
  // The price button (null when the bottom is a text).
  BotaoVorane* botao() const { return _botao; }
  // The texts shown, in order, for tests and pictures.
  QStringList textos() const { return _textos; }

private:
  bool _destaque;
  BotaoVorane* _botao = nullptr;
  QStringList _textos;
};

// The prismas tab: a horizontally scrolling row of product cards, or the empty state.
class FileiraSobDemanda;

class _Produtos final : public QWidget {
  Q_OBJECT
public:
  _Produtos(std::vector<Json> produtos, _CartaoProduto::Campos campos, QWidget* pai = nullptr);
  std::vector<_CartaoProduto*> cartoes() const;

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  void _montar();
  std::vector<Json> _produtos;
  _CartaoProduto::Campos _campos;
  QScrollArea* _rolagem = nullptr;
  QPointer<FileiraSobDemanda> _fileira;
  int _larguraMontada = -1;
};

// The first-purchase ribbon above the prism packs.
class _FitaPrimeiraCompra final : public QWidget {
  Q_OBJECT
public:
  _FitaPrimeiraCompra(std::vector<Json> produtos, QString lingua, QWidget* pai = nullptr);
  // The multiplier of a product ("primeira_mult", 2 when absent).
  static QString multiplicador(const Json& produto);
  QString texto() const { return _texto; }

private:
  QString _texto;
};

// One server offer of the offers tab (268 wide).
class _CartaoOferta final : public QWidget {
  Q_OBJECT
public:
  _CartaoOferta(Json oferta, QString lingua, std::function<void()> aoTocar, QWidget* pai = nullptr);
  const Json oferta;
  BotaoVorane* botao() const { return _botao; }
  QStringList textos() const { return _textos; }
  QColor corBorda() const { return _borda; }
  // The colour of the end line (invalid when there is none).
  QColor corTermino() const { return _corTermino; }

private:
  BotaoVorane* _botao = nullptr;
  QStringList _textos;
  QColor _borda;
  QColor _corTermino;
};

// The offers tab: its own loader ("ofertas_jogo") over `GET /ofertas`, the turnover line and one
// scrolling row of daily offers, products and other offers.
class _AbaOfertas final : public QWidget {
  Q_OBJECT
public:
  struct Campos {
    std::vector<Json> produtos;
    _CartaoProduto::Campos produto;
    std::function<void()> mostrarPrismas;
    // Fetches the offers document; empty: `GET /ofertas` (a caller holding the document already
    // gives it here, and a reload asks it again).
    std::function<QCoro::Task<Json>()> pedirOfertas;
  };
  _AbaOfertas(Jogo& jogo, Campos campos, QWidget* pai = nullptr);
  Jogo& jogo;
  CarregaApi* carregador() const { return _carregador; }
  // The cards of the row in order (offer cards and product cards).
  std::vector<QWidget*> cartoes() const;
  // Buys one offer, then runs `recarregar` (not when it stopped before the request).
  QCoro::Task<> _comprarOferta(Json oferta, std::function<void()> recarregar);

private:
  QWidget* _construir(const Json& dados, std::function<void()> recarregar);
  Campos _campos;
  CarregaApi* _carregador;
  QPointer<FileiraSobDemanda> _linha;
};

class TelaLoja final : public QWidget {
  Q_OBJECT
public:
  static constexpr int segundosEntreConsultas = 4;
  static constexpr int consultasMaximas = 180;

  TelaLoja(Jogo& jogo, QString aba = QStringLiteral("prismas"));
  ~TelaLoja() override;
  Jogo& jogo;
  const QString aba;

  // The starting tab of a name: "passe" is "ofertas"; an unknown name is 0.
  static int indiceAba(const QString& nome);
  int abaAtual() const;
  void escolherAba(int indice);
  bool arenaTatica() const { return _arenaTatica; }
  BotaoVorane* botaoArenaTatica() const { return _botaoAT; }
  CarregaApi* carregador() const { return _carregador; }
  TelaVorane* moldura() const { return _moldura; }
  QWidget* corpo() const { return _corpo; }

  // The operations of the screen (the cards call them).
  QCoro::Task<> _comprar(Json produto, std::vector<QString> metodos);
  QCoro::Task<> _pedirResponsavel();

  // The one-shot completion shared by a payment panel and its poll.
  struct Sinal {
    bool completo = false;
  };
  QCoro::Task<> _painelPix(Json resposta);
  QCoro::Task<> _esperarPedido(qint64 pedido);
  QCoro::Task<> _conferir(qint64 pedido, std::shared_ptr<Sinal> sinal);
  QCoro::Task<> _entregue(Json resposta);

  // The content of the Pix panel for an answer (the panel calls it; tests too).
  QWidget* conteudoPix(const Json& resposta);

private:
  QWidget* _construir(const Json& documento);
  void _preencher();
  void _reconstruir();
  QCoro::Task<> _verArenaTatica();
  QCoro::Task<> _recarregarCatalogo();
  bool _vivo(int geracao) const;
  void _fecharPaineis();

  std::optional<int> _aba;
  bool _arenaTatica = false;
  bool _reconstruirPendente = false;
  TelaVorane* _moldura = nullptr;
  BotaoVorane* _botaoAT = nullptr;
  CarregaApi* _carregador = nullptr;
  QPointer<QWidget> _corpo;
  Json _documento;
};

// The mutable part of the screen is the screen itself.
using _TelaLojaState = TelaLoja;
