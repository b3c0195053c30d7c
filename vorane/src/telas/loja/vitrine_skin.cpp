/*
 * Shows a hero skin in two forms: a card that paints rarity, name and ownership or price over the
 * portrait, and a dialog panel with an animated preview, chroma swatches and one action. The panel
 * first builds itself from local data, then _carregar puts the server's entry in _entrada and
 * builds again. Tapping a swatch sets _selecionada, which decides the preview, the texts and the
 * action. Purchases and equips run through _fazer, one at a time under _ocupado, and reload
 * afterwards. The panel can close during a wait, so its coroutines that go on after one hold a
 * copy of _vivo and check it first.
 */
#include "src/telas/loja/vitrine_skin.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/som.hpp"
#include "src/widgets/previa_skin.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/dialogos.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QAccessible>
#include <QBoxLayout>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <cmath>

namespace {

using tema::cores::verde;
using tema::cores::acento;
// Used both for the painted texts and for the coin's geometry, which must move up together.
constexpr int kLinhaNota = 16;  // the hero note's own line on a skin card

// Points into `mapa`, so the result must not outlive it. Absent keys and a `mapa` that is no
// object give nullptr, while a JSON null gives a pointer to that null.
const Json* membroSkin(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nullptr : &*it;
}

// Strict on the type: a missing key, null, the number 1 or the text "true" all count as false.
bool verdadeiroSkin(const Json& mapa, const char* chave) {
  const Json* v = membroSkin(mapa, chave);
  return v && v->is_boolean() && v->get<bool>();
}

// A price in prismas: a finite number within the integer range, truncated; none otherwise.
std::optional<int> precoDeSkin(const Json& mapa, const char* chave) {
  const Json* v = membroSkin(mapa, chave);
  if (!v || !v->is_number()) return std::nullopt;
  const double d = v->get<double>();
  // The bound lies just under the largest int, 2147483647, so the cast below cannot overflow:
  // 199.9 gives 199, while -1 and 3e9 give no price.
  if (!std::isfinite(d) || d < 0 || d > 2e9) return std::nullopt;
  return static_cast<int>(std::trunc(d));
}

// A widget that paints through a function (the card's band and frame over the portrait).
class Camada final : public QWidget {
public:
  explicit Camada(std::function<void(QPainter&, QSize)> pintar, QWidget* pai = nullptr) : QWidget(pai), _pintar(std::move(pintar)) {
    // Clicks pass through to the card underneath, which is the control that handles them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    _pintar(p, size());
  }

private:
  // Must hold a callable, as paintEvent calls it unchecked. What it captures has to live as long
  // as this widget; the card passes itself and is also the parent.
  std::function<void(QPainter&, QSize)> _pintar;
};

QString nomeCroma(const CromaDados& c, const QString& lingua) { return Cosmeticos::nomeEm(c.nomes, lingua, c.id); }

}  // namespace

// ---- Texts ----

QString vitrine_skin::rotuloRaridade(const Textos& tx, const QString& raridade) {
  return tx.t(QStringLiteral("r_") + arte::normalizarRaridade(raridade));
}

QString vitrine_skin::legendaPrevia(const Textos& tx, const QString& animacao) {
  // Attack and ult have their own captions; any other animation name gets the walking one.
  const QString chave = animacao == QLatin1String("attack") ? QStringLiteral("cos_previa_ataque")
                        : animacao == QLatin1String("ult")  ? QStringLiteral("cos_previa_ult")
                                                            : QStringLiteral("cos_previa_andar");
  return tx.t(QStringLiteral("cos_previa")).toUpper() + QStringLiteral(" · ") + tx.t(chave);
}

// ---- Swatch ----

AmostraCroma::AmostraCroma(QColor cor_, QString nome_, bool selecionada_, bool trancada_, std::function<void()> aoTocar, QWidget* pai)
    : ControleVorane(pai), cor(std::move(cor_)), nome(std::move(nome_)), selecionada(selecionada_), trancada(trancada_),
      _aoTocar(std::move(aoTocar)) {
  // paintEvent draws with fixed coordinates for this size: the circle runs from 2 to 42 and the
  // padlock is centred on 22.
  setFixedSize(44, 44);
  atualizarAtivo();
}

void AmostraCroma::estadoAcessivel(QAccessible::State& estado) const {
  ControleVorane::estadoAcessivel(estado);
  estado.selectable = true;
  estado.selected = selecionada;
}

void AmostraCroma::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF circulo(2, 2, 40, 40);
  p.setPen(Qt::NoPen);
  p.setBrush(cor);
  p.drawEllipse(circulo);
  if (selecionada) {
    p.setPen(QPen(QColor::fromRgba(tema::cores::ouro), 3));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the circle is drawn in by half the pen's width, 1.5 for a
    // ring of 3, and the ring stays within the fill. The thin ring below does the same with 0.75.
    p.drawEllipse(circulo.adjusted(1.5, 1.5, -1.5, -1.5));
  } else {
    p.setPen(QPen(tema::cor(tema::cores::branco, 90 / 255.0), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circulo.adjusted(0.75, 0.75, -0.75, -0.75));
  }
  // The padlock is a mark and does not block the tap: the panel gives locked swatches a callback
  // too, since choosing one is how its purchase is reached.
  if (trancada) {
    p.setPen(Qt::NoPen);
    p.setBrush(tema::cor(tema::cores::preto, 130 / 255.0));
    p.drawEllipse(QPointF(22, 22), 10, 10);
    icones::desenhar(p, Gx::cadeado, QRectF(15, 15, 14, 14), QColor::fromRgba(tema::cores::textoClaro));
  }
}

// ---- Card ----

CartaoSkin::CartaoSkin(QString skin_, QString heroi_, QString raridade_, bool possui_, bool precisaHeroi_, std::optional<int> preco_,
                       std::function<void()> aoTocar, QWidget* pai)
    : ControleVorane(pai), skin(std::move(skin_)), heroi(std::move(heroi_)), raridade(std::move(raridade_)), possui(possui_),
      precisaHeroi(precisaHeroi_), preco(preco_), _aoTocar(std::move(aoTocar)) {
  setObjectName(QStringLiteral("cartao-skin"));
  auto* retrato = new RetratoHeroi({.heroi = heroi, .skin = skin, .lingua = Textos::de(this).idioma()});
  _retrato = new RecorteChanfro(0.1, retrato, this);
  _retrato->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Texts and geometry are worked out anew at each paint, so they follow the card's current size
  // and language. The order matters: the band goes down first, then frame, play glyph and texts
  // over it.
  auto* camada = new Camada([this](QPainter& p, QSize t) {
    const QRectF r(0, 0, t.width(), t.height());
    const QColor corR = corRaridade(raridade);
    // The cut of 0.1 is the one given to the portrait and used in paintEvent; if they differed,
    // the frame would not follow the picture's edge.
    const QPainterPath forma = RecorteChanfro::caminho(r.size(), 0.1);
    // The dark band over the bottom 64 pixels.
    p.save();
    // Keeps the band inside the cut corners. The restore below lifts the clip again, or it would
    // shave the outer half off the frame's line.
    p.setClipPath(forma);
    QLinearGradient banda(0, r.height() - 64, 0, r.height());
    banda.setColorAt(0, tema::cor(tema::cores::fundo, 170 / 255.0));
    banda.setColorAt(1, tema::cor(tema::cores::fundo, 235 / 255.0));
    p.fillRect(QRectF(0, r.height() - 64, r.width(), 64), banda);
    p.restore();
    // The rarity frame.
    p.setPen(QPen(corR, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(forma);
    // The play glyph in a dark circle ringed in the rarity colour.
    const QPointF c(r.width() - 20, 20);
    p.setBrush(tema::cor(tema::cores::fundo, 200 / 255.0));
    p.setPen(QPen(corR, 1.2));
    p.drawEllipse(c, 11, 11);
    icones::desenhar(p, Gx::tocar, QRectF(c.x() - 6, c.y() - 6, 12, 12), QColor::fromRgba(tema::cores::textoClaro));
    // Texts over the band.
    const double x = 10, w = r.width() - 20;
    const bool notaAbaixo = notaEmLinhaPropria();
    // For a card 200 high the rarity starts at 140, the name at 155 and the state at 176. When the
    // note has its own line all three move up 16, to 124, 139 and 160, and the note takes 176.
    double y = r.height() - 60 - (notaAbaixo ? kLinhaNota : 0);
    tema::desenharTexto(p, QRectF(x, y, w, 14), tema::tituloEstilo(10, {.cor = corR, .espaco = 1}), textoRaridade(), Qt::AlignLeft | Qt::AlignTop, 1);
    y += 15;
    // The name and the state line are set smaller, to 10 at least, before they are cut.
    constexpr AjusteTexto reduzir{.minimo = 10, .passo = 0.5};
    tema::desenharQueCabe(p, QRectF(x, y, w, 20), tema::corpoEstilo(14, {.peso = 800}), nome(), Qt::AlignLeft | Qt::AlignTop, reduzir);
    y += 21;
    // The same three cases in the same order as textoEstado: owned, no price, priced. A change to
    // one needs the other.
    if (possui) {
      const auto estilo = tema::corpoEstilo(12, {.cor = QColor::fromRgba(verde), .peso = 700});
      tema::desenharQueCabe(p, QRectF(x, y, w, 16), estilo, textoEstado(), Qt::AlignLeft | Qt::AlignTop, reduzir);
    } else if (!preco) {
      const auto estilo = tema::corpoEstilo(12, {.cor = QColor::fromRgba(tema::cores::textoApagado)});
      tema::desenharQueCabe(p, QRectF(x, y, w, 16), estilo, textoEstado(), Qt::AlignLeft | Qt::AlignTop, reduzir);
    } else {
      // The prisms icon is a child at (x, y); the price follows it.
      const auto estilo = tema::corpoEstilo(12, {.cor = tema::cor(tema::cores::roxoClaro), .peso = 700});
      // The 16 leaves room for the coin of 14. No shrinking is needed here: a text with the hero
      // note was measured by notaEmLinhaPropria and fits.
      if (!notaAbaixo) {
        tema::desenharTexto(p, QRectF(x + 16, y, w - 16, 16), estilo, textoEstado(), Qt::AlignLeft | Qt::AlignTop, 1);
      } else {
        // textoEstado joins price and note in one string, so the two are drawn apart here, the
        // note from the left edge without the coin's gap.
        const Textos tx = Textos::de(this);
        tema::desenharTexto(p, QRectF(x + 16, y, w - 16, 16), estilo, QStringLiteral(" ") + tx.n(*preco), Qt::AlignLeft | Qt::AlignTop, 1);
        tema::desenharTexto(p, QRectF(x, y + kLinhaNota, w, 16), estilo, tx.t(QStringLiteral("precisa_heroi")), Qt::AlignLeft | Qt::AlignTop, 1);
      }
    }
  }, this);
  camada->setObjectName(QStringLiteral("camada"));
  // The coin exists in the priced case alone, matching the last branch of the paint function.
  // resizeEvent finds it and the layer by their object names, so renaming them there or here
  // breaks the placing.
  if (!possui && preco) {
    auto* moeda = new IconeMoeda(QStringLiteral("prismas"), 14, this);
    moeda->setObjectName(QStringLiteral("moeda"));
    moeda->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  atualizarAtivo();
}

QString CartaoSkin::textoRaridade() const { return vitrine_skin::rotuloRaridade(Textos::de(this), raridade).toUpper(); }

QString CartaoSkin::nome() const { return Cosmeticos::nomeSkin(skin, Textos::de(this).idioma()); }

bool CartaoSkin::notaEmLinhaPropria() const {
  if (possui || !preco || !precisaHeroi) return false;
  // Margins of 10 on both sides and 16 for the coin: a card 180 wide leaves 144. The style must
  // keep the size and weight used for painting, or the measured width would not be the drawn one.
  const double livre = width() - 20 - 16;
  return tema::larguraTexto(tema::corpoEstilo(12, {.peso = 700}), textoEstado()) > livre;
}

QString CartaoSkin::textoEstado() const {
  const Textos tx = Textos::de(this);
  if (possui) return tx.t(QStringLiteral("possui"));
  if (!preco) return tx.t(QStringLiteral("ainda_nao_tem"));
  // The leading space parts the price from the coin, which is a separate widget and not in the
  // string.
  QString s = QStringLiteral(" ") + tx.n(*preco);
  if (precisaHeroi) s += QStringLiteral("  ") + tx.t(QStringLiteral("precisa_heroi"));
  return s;
}

void CartaoSkin::resizeEvent(QResizeEvent*) {
  _retrato->setGeometry(rect());
  // The raises set the stacking: portrait, layer, coin. Direct children alone are searched, so a
  // widget inside the portrait with the same name is not taken.
  if (auto* c = findChild<QWidget*>(QStringLiteral("camada"), Qt::FindDirectChildrenOnly)) {
    c->setGeometry(rect());
    c->raise();
  }
  if (auto* m = findChild<QWidget*>(QStringLiteral("moeda"), Qt::FindDirectChildrenOnly)) {
    // Sits beside the price line: at height 200 the coin's top is 176, or 160 when the note takes
    // a line of its own, just as in the paint function.
    m->setGeometry(10, height() - 24 - (notaEmLinhaPropria() ? kLinhaNota : 0), 14, 14);
    m->raise();
  }
}

void CartaoSkin::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Children paint over their parent, so this fill is the ground beneath the portrait and the
  // layer.
  p.fillPath(RecorteChanfro::caminho(QSizeF(size()), 0.1), tema::cor(tema::cores::campo));
  if (focoDeTeclado()) desenharFoco(p, RecorteChanfro::caminho(QSizeF(size()), 0.1));
}

// ---- Panel ----

QCoro::Task<> vitrine_skin::abrirVitrineSkin(QWidget* contexto, Jogo& jogo, QString heroi, QString skin) {
  // The dialog may stay open for long, and the widget that opened it can be gone by the time it
  // closes.
  const QPointer<QWidget> ctx(contexto);
  std::function<QWidget*(std::function<void(bool)>)> construtor = [&jogo, heroi, skin](std::function<void(bool)> fechar) -> QWidget* {
    return new _PainelSkin(jogo, skin, heroi, [fechar] { fechar(true); });
  };
  // The panel's champion link closes the dialog with true. No answer or false ends here, so the
  // hero screen opens after the dialog has closed and not on top of it.
  const std::optional<bool> verCampeao = co_await componentes::abrirPainel<bool>(contexto, construtor, {.largura = 760});
  if (verCampeao.value_or(false) && ctx) co_await Nav::heroi(ctx, jogo, heroi);
}

// `jogo` is kept by reference and must outlive the panel. The first build happens before the load
// starts, because a QCoro task runs at once up to its first real wait and may rebuild the widgets
// it expects to find.
_PainelSkin::_PainelSkin(Jogo& jogo_, QString skin_, QString heroi_, std::function<void()> aoVerCampeao, QWidget* pai)
    : QWidget(pai), jogo(jogo_), skin(std::move(skin_)), heroi(std::move(heroi_)), _aoVerCampeao(std::move(aoVerCampeao)) {
  setObjectName(QStringLiteral("painel-skin"));
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  _rolagem = new QScrollArea;
  _rolagem->setFrameShape(QFrame::NoFrame);
  _rolagem->setWidgetResizable(true);
  _rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _rolagem->setStyleSheet(QStringLiteral("background: transparent;"));
  _conteudo = new QWidget;
  // A plain QBoxLayout, because _dispor switches its direction between wide and narrow.
  _disposicao = new QBoxLayout(QBoxLayout::LeftToRight, _conteudo);
  _disposicao->setContentsMargins(0, 0, 0, 0);
  _rolagem->setWidget(_conteudo);
  raiz->addWidget(_rolagem);
  setMinimumHeight(320);
  _construir();
  [[maybe_unused]] auto carga = _carregar();
}

// The flag is shared, so callbacks and coroutines that outlast the panel can still read it and
// stop.
_PainelSkin::~_PainelSkin() { *_vivo = false; }

// The server's rarity wins, then the local catalogue's, then "rara". It can therefore change when
// the entry arrives, which is why the preview's frame is set again on a rebuild.
QString _PainelSkin::_raridade() const {
  if (_entrada) {
    const QString r = textoServidor(*_entrada, "raridade");
    if (!r.isEmpty()) return r;
  }
  if (const SkinDados* s = Cosmeticos::skins().buscar(skin); s && !s->raridade.isEmpty()) return s->raridade;
  return QStringLiteral("rara");
}

std::map<QString, Json> _PainelSkin::_cromasServidor() const {
  std::map<QString, Json> mapa;
  if (!_entrada) return mapa;
  const Json* lista = membroSkin(*_entrada, "cromas");
  if (!lista || !lista->is_array()) return mapa;
  for (const Json& c : *lista)
    if (c.is_object()) mapa.emplace(textoServidor(c, "id"), c);
  return mapa;
}

QString _PainelSkin::nomeSelecionada() const {
  const Textos tx = Textos::de(this);
  if (_selecionada)
    if (const CromaDados* c = Cosmeticos::cromas().buscar(*_selecionada)) return nomeCroma(*c, tx.idioma());
  return tx.t(QStringLiteral("cos_croma_original"));
}

// Until the entry arrives ownership is unknown, and the general text is shown rather than the one
// asking for the skin.
QString _PainelSkin::dica() const {
  const bool possui = _entrada && verdadeiroSkin(*_entrada, "possui");
  return Textos::de(this).t(possui || !_entrada ? QStringLiteral("cos_croma_texto") : QStringLiteral("cos_croma_precisa_skin"));
}

// Rebuilds the details and with them the swatches, so it must not run straight from a swatch's own
// tap handler; the swatches queue the call instead.
void _PainelSkin::selecionar(std::optional<QString> croma) {
  _selecionada = std::move(croma);
  _construir();
}

// _dispor comes last because it places the two boxes that the other steps make.
void _PainelSkin::_construir() {
  _construirPrevia();
  _construirDetalhes();
  _dispor();
}

// _previaFeita is needed beside the comparison: with no chroma chosen, _cromaPrevia and
// _selecionada are equal from the start, yet no preview has been made.
void _PainelSkin::_construirPrevia() {
  // The preview is made again only when the chroma it shows changed.
  if (_previaFeita && _cromaPrevia == _selecionada && _caixaPrevia) {
    // Just the frame is set again, since the rarity may have changed with the server's entry; the
    // running animation goes on undisturbed.
    if (auto* painel = qobject_cast<PainelVorane*>(_caixaPrevia->findChild<PainelVorane*>()))
      painel->definir({.recuo = {2, 2, 2, 2},
                       .cor = tema::cor(tema::cores::fundo),
                       .borda = corRaridade(_raridade()),
                       .chanfro = 12,
                       .opacidade = 1});
    return;
  }
  // Takes the old preview and legend with it, as they are inside; both pointers are set again
  // below. On the first build the pointer is null, which delete accepts.
  delete _caixaPrevia;
  _previaFeita = true;
  _cromaPrevia = _selecionada;
  // Stays empty for the original look and for an id the local catalogue does not know.
  std::optional<MatrizCroma> matriz;
  if (_selecionada)
    if (const CromaDados* c = Cosmeticos::cromas().buscar(*_selecionada)) matriz = Cosmeticos::matriz(c->matiz, c->saturacao, c->brilho);
  _caixaPrevia = new QWidget;
  _caixaPrevia->setObjectName(QStringLiteral("previa"));
  auto* dentro = new QWidget;
  auto* grade = new QGridLayout(dentro);
  grade->setContentsMargins(0, 0, 0, 0);
  const std::shared_ptr<bool> vivo = _vivo;
  _previa = new PreviaSkinAnimada(heroi, skin, matriz, [this, vivo](const QString& nome) {
    if (!*vivo || nome == _animacao) return;
    _animacao = nome;
    if (_legenda) _legenda->definirTexto(vitrine_skin::legendaPrevia(Textos::de(this), _animacao));
  });
  grade->addWidget(_previa, 0, 0);
  _legenda = new TextoVorane(vitrine_skin::legendaPrevia(Textos::de(this), _animacao),
                             tema::tituloEstilo(11, {.cor = QColor::fromRgba(tema::cores::textoApagado), .espaco = 1}));
  _legenda->definirMaxLinhas(1);
  _legenda->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Preview and legend share cell (0, 0), so the legend lies over the picture; added second, it is
  // on top.
  grade->addWidget(_legenda, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  grade->setContentsMargins(8, 8, 8, 8);
  auto* painel = new PainelVorane(dentro, {.recuo = {2, 2, 2, 2},
                                           .cor = tema::cor(tema::cores::fundo),
                                           .borda = corRaridade(_raridade()),
                                           .chanfro = 12,
                                           .opacidade = 1});
  auto* caixa = new QHBoxLayout(_caixaPrevia);
  caixa->setContentsMargins(0, 0, 0, 0);
  caixa->addWidget(painel, 0, Qt::AlignCenter);
}

// Throws the details away and builds them whole, the action area included, from _entrada,
// _selecionada, _ocupado and _falhou. The new box is in no layout yet, so callers must follow with
// _dispor.
void _PainelSkin::_construirDetalhes() {
  const Textos tx = Textos::de(this);
  const QString lingua = tx.idioma();
  delete _detalhes;
  _detalhes = new QWidget;
  _detalhes->setObjectName(QStringLiteral("detalhes"));
  auto* l = new QVBoxLayout(_detalhes);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);

  const QString raridade = _raridade();
  auto* rotulo = new TextoVorane(vitrine_skin::rotuloRaridade(tx, raridade).toUpper(), tema::tituloEstilo(13, {.cor = corRaridade(raridade), .espaco = 1.5}));
  rotulo->setObjectName(QStringLiteral("raridade"));
  l->addWidget(rotulo);
  auto* nome = new TextoVorane(Cosmeticos::nomeSkin(skin, lingua), tema::tituloEstilo(26));
  nome->setObjectName(QStringLiteral("nome"));
  nome->definirMaxLinhas(2);
  l->addWidget(nome);

  const SkinDados* dados = Cosmeticos::skins().buscar(skin);
  QString colecao = _entrada ? textoServidor(*_entrada, "colecao") : QString();
  // The server's collection comes first, the local one fills in when it is empty, and an id found
  // in no known collection leaves the line out.
  if (colecao.isEmpty() && dados) colecao = dados->colecao;
  if (!colecao.isEmpty())
    for (const ColecaoDados& c : Cosmeticos::colecoes())
      if (c.id == colecao) {
        auto* linha = new TextoVorane(tx.t(QStringLiteral("cos_colecao_x"), {{QStringLiteral("x"), Cosmeticos::nomeEm(c.nomes, lingua, c.id)}}),
                                      tema::corpoEstilo(13.5, {.cor = QColor::fromRgba(tema::cores::ouro), .peso = 700}));
        linha->setObjectName(QStringLiteral("colecao"));
        l->addWidget(linha);
        break;
      }

  // The local catalogue decides which swatches exist; the server's list only adds ownership and
  // price to them.
  const std::vector<CromaDados> cromas = Cosmeticos::cromasDe(skin);
  const std::map<QString, Json> doServidor = _cromasServidor();
  const bool possuiSkin = _entrada && verdadeiroSkin(*_entrada, "possui");
  if (!cromas.empty()) {
    l->addSpacing(6);
    auto* titulo = new TextoVorane(tx.t(QStringLiteral("cos_cromas")).toUpper(), tema::tituloEstilo(12, {.cor = QColor::fromRgba(tema::cores::textoApagado), .espaco = 1.5}));
    titulo->setObjectName(QStringLiteral("cromas"));
    l->addWidget(titulo);
    auto* fila = new QWidget;
    fila->setObjectName(QStringLiteral("amostras"));
    auto* lf = new QHBoxLayout(fila);
    lf->setContentsMargins(0, 0, 0, 0);
    lf->setSpacing(4);
    const std::shared_ptr<bool> vivo = _vivo;
    // Makes the tap callback for one id, with none standing for the original. All it needs is
    // captured by value, since it runs after this function has returned.
    auto tocar = [this, vivo](std::optional<QString> id) {
      return [this, vivo, id] {
        // Deferred: the swatch that was tapped is rebuilt.
        QMetaObject::invokeMethod(this, [this, vivo, id] { if (*vivo) selecionar(id); }, Qt::QueuedConnection);
      };
    };
    lf->addWidget(new AmostraCroma(dados ? dados->cor : QColor::fromRgba(acento), tx.t(QStringLiteral("cos_croma_original")),
                                   !_selecionada, false, tocar(std::nullopt)));
    for (const CromaDados& c : cromas) {
      const auto it = doServidor.find(c.id);
      // Locked unless the server says it is owned, so all chromas show the padlock until the entry
      // has loaded.
      const bool trancada = it == doServidor.end() || !verdadeiroSkin(it->second, "possui");
      auto* a = new AmostraCroma(c.cor, nomeCroma(c, lingua), _selecionada == c.id, trancada, tocar(c.id));
      a->setObjectName(QStringLiteral("croma-") + c.id);
      lf->addWidget(a);
    }
    lf->addStretch(1);
    l->addWidget(fila);
    auto* escolhida = new TextoVorane(nomeSelecionada(), tema::corpoEstilo(14, {.peso = 800}));
    escolhida->setObjectName(QStringLiteral("croma-nome"));
    l->addWidget(escolhida);
    auto* dicaTexto = new TextoVorane(dica(), tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
    dicaTexto->setObjectName(QStringLiteral("dica"));
    l->addWidget(dicaTexto);
  }

  // The action area, the first case that applies.
  l->addSpacing(10);
  auto* linhaAcao = new QHBoxLayout;
  linhaAcao->setSpacing(14);
  _areaAcao = new QWidget;
  _areaAcao->setObjectName(QStringLiteral("acao"));
  auto* la = new QHBoxLayout(_areaAcao);
  la->setContentsMargins(0, 0, 0, 0);
  const std::shared_ptr<bool> vivo = _vivo;
  auto verde_ = [&](const QString& chave) {
    auto* t = new TextoVorane(tx.t(chave).toUpper(), tema::tituloEstilo(15, {.cor = QColor::fromRgba(verde), .espaco = 1}));
    t->setObjectName(QStringLiteral("estado"));
    return t;
  };
  // Taking the spinner from _ocupado matters when the panel is rebuilt during an action: _carregar
  // runs inside _fazer, and the new button must still show as busy.
  auto botaoPreco = [&](int preco, std::function<void()> aoTocar) {
    return new BotaoVorane({.rotulo = tx.n(preco), .aoTocar = std::move(aoTocar), .estilo = EstiloBotao::prisma,
                            .icone = new IconeMoeda(QStringLiteral("prismas"), 18), .carregando = _ocupado});
  };
  // Without an entry there is nothing to offer: a spinner while loading, and an empty area once
  // loading has failed.
  if (!_entrada) {
    if (!_falhou) la->addWidget(new Carregando({.tamanho = 28}));
  } else if (possuiSkin && !_selecionada) {
    // With the original chosen, "usar" makes sense only if some chroma is applied now; otherwise
    // the original is already in use and the owned text stands.
    bool algumAplicado = false;
    for (const auto& [id, c] : doServidor) algumAplicado = algumAplicado || verdadeiroSkin(c, "equipado");
    if (algumAplicado)
      la->addWidget(new BotaoVorane({.rotulo = tx.t(QStringLiteral("usar")),
                                     .aoTocar = [this, vivo] { [[maybe_unused]] auto t = _usarCroma(std::nullopt); },
                                     .estilo = EstiloBotao::ouro, .carregando = _ocupado}));
    else
      la->addWidget(verde_(QStringLiteral("possui")));
  } else if (possuiSkin) {
    // _selecionada holds a value here, as the branch before took the empty case. `s` is null for a
    // chroma the server did not list.
    const CromaDados* croma = Cosmeticos::cromas().buscar(*_selecionada);
    const auto it = doServidor.find(*_selecionada);
    const Json* s = it == doServidor.end() ? nullptr : &it->second;
    if (s && verdadeiroSkin(*s, "equipado")) {
      la->addWidget(verde_(QStringLiteral("cos_croma_aplicado")));
    } else if (s && verdadeiroSkin(*s, "possui")) {
      const QString id = *_selecionada;
      la->addWidget(new BotaoVorane({.rotulo = tx.t(QStringLiteral("usar")),
                                     .aoTocar = [this, id] { [[maybe_unused]] auto t = _usarCroma(id); },
                                     .estilo = EstiloBotao::ouro, .carregando = _ocupado}));
    } else {
      // The server's price is used when it is a valid one, else the local standard price. The
      // action is set only when both the server's entry and the local data are there; without them
      // the button shows a price and does nothing.
      const int preco = (s ? precoDeSkin(*s, "preco_prismas") : std::nullopt).value_or(Cosmeticos::precoCroma());
      std::function<void()> acao;
      if (s && croma) {
        const CromaDados c = *croma;
        acao = [this, c, preco] { [[maybe_unused]] auto t = _comprarCroma(c, preco); };
      }
      la->addWidget(botaoPreco(preco, acao));
    }
  } else if (verdadeiroSkin(*_entrada, "precisa_heroi")) {
    // For a skin that is not owned the chosen chroma does not count: the area speaks of the skin
    // itself, here that its hero is needed first.
    auto* t = new TextoVorane(tx.t(QStringLiteral("precisa_heroi")), tema::corpoEstilo(14, {.cor = QColor::fromRgba(tema::cores::textoApagado), .peso = 700}));
    t->setObjectName(QStringLiteral("estado"));
    la->addWidget(t);
  } else {
    const int preco = precoDeSkin(*_entrada, "preco_prismas").value_or(0);
    la->addWidget(botaoPreco(preco, [this, preco] { [[maybe_unused]] auto t = _comprarSkin(preco); }));
  }
  // A status text sits on the row's middle line, as the link beside it does.
  for (int i = 0; i < la->count(); ++i)
    if (QWidget* w = la->itemAt(i)->widget()) la->setAlignment(w, Qt::AlignLeft | Qt::AlignVCenter);
  linhaAcao->addWidget(_areaAcao);
  auto* link = new LinkVorane(tx.t(QStringLiteral("cos_ver_campeao")), {.aoTocar = [this] { if (_aoVerCampeao) _aoVerCampeao(); }});
  link->setObjectName(QStringLiteral("ver-campeao"));
  linhaAcao->addWidget(link, 0, Qt::AlignVCenter);
  linhaAcao->addStretch(1);
  l->addLayout(linhaAcao);
  l->addStretch(1);
}

// Puts the two boxes side by side from a width of 520 on, else one above the other. The layout is
// emptied first; deleting an item taken from it leaves its widget alive, so the same boxes can be
// added again.
void _PainelSkin::_dispor() {
  const int w = std::max(1, width());
  _largo = w >= 520;
  while (_disposicao->count() > 0) delete _disposicao->takeAt(0);
  if (_largo) {
    _disposicao->setDirection(QBoxLayout::LeftToRight);
    _disposicao->setSpacing(16);
    // A square of 44% of the width: 760 gives 334, and the details get the remaining 410 after the
    // gap of 16.
    const int lado = static_cast<int>(w * 0.44);
    _caixaPrevia->setFixedSize(lado, lado);
    if (auto* p = _caixaPrevia->findChild<PainelVorane*>()) p->setFixedSize(lado, lado);
    _disposicao->addWidget(_caixaPrevia, 0, Qt::AlignTop);
    _disposicao->addWidget(_detalhes, 1);
  } else {
    _disposicao->setDirection(QBoxLayout::TopToBottom);
    _disposicao->setSpacing(12);
    // The box spans the width while the panel inside stays a square of 220, centred by the box's
    // layout: a width of 400 gives a box of 396.
    _caixaPrevia->setFixedSize(std::max(1, w - 4), 220);
    if (auto* p = _caixaPrevia->findChild<PainelVorane*>()) p->setFixedSize(220, 220);
    _disposicao->addWidget(_caixaPrevia);
    _disposicao->addWidget(_detalhes);
  }
}

void _PainelSkin::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  _dispor();
}

void _PainelSkin::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The test covers an event that comes before the details exist. The preview is kept and just its
  // legend is written again, so the animation does not restart.
  if (e->type() == QEvent::LocaleChange && _detalhes) {
    _construirDetalhes();
    _dispor();
    if (_legenda) _legenda->definirTexto(vitrine_skin::legendaPrevia(Textos::de(this), _animacao));
  }
}

// ---- Load and actions ----

QCoro::Task<> _PainelSkin::_carregar() {
  // Flag, api and id are taken before the wait, so nothing between the answer and the check of
  // `vivo` touches the panel.
  const std::shared_ptr<bool> vivo = _vivo;
  Api& api = jogo.api;
  const QString id = skin;
  try {
    const Json r = co_await api.get(QStringLiteral("/cosmeticos"));
    // A skin missing from the list leaves an empty object. That still counts as loaded, so the
    // spinner goes and the skin is treated as not owned.
    Json achada = Json::object();
    if (const Json* lista = membroSkin(r, "skins"); lista && lista->is_array())
      for (const Json& e : *lista)
        if (e.is_object() && textoServidor(e, "id") == id) {
          achada = e;
          break;
        }
    if (!*vivo) co_return;
    _entrada = achada;
    // The equipped chroma is chosen just when none is selected, so a reload keeps the player's own
    // choice.
    if (!_selecionada)
      if (const Json* cromas = membroSkin(achada, "cromas"); cromas && cromas->is_array())
        for (const Json& c : *cromas)
          if (c.is_object() && verdadeiroSkin(c, "equipado")) {
            _selecionada = textoServidor(c, "id");
            break;
          }
    _construir();
  } catch (...) {
    if (!*vivo) co_return;
    // An entry from an earlier load is kept, so a failed reload goes on showing the old state; the
    // flag matters while there is no entry at all.
    _falhou = true;
    _construir();
  }
}

// Runs one action at a time and drops a call made while another runs. `acao` is a reference, so
// the caller must keep it alive until this ends; the callers hold it in a local and await.
QCoro::Task<> _PainelSkin::_fazer(const std::function<QCoro::Task<>()>& acao) {
  if (_ocupado) co_return;
  const std::shared_ptr<bool> vivo = _vivo;
  _ocupado = true;
  // The buttons show the spinner in place: the tapped button may still be handling its tap.
  for (BotaoVorane* b : _areaAcao->findChildren<BotaoVorane*>()) b->definirCarregando(true);
  // Errors that are not ApiErro are set aside, so the buttons are released first, and then thrown
  // on to the caller.
  std::exception_ptr outro;
  try {
    co_await acao();
  } catch (const ApiErro&) {
    if (*vivo) componentes::mostrarErro(this, std::current_exception());
  } catch (...) {
    outro = std::current_exception();
  }
  if (*vivo) {
    // Cleared before the rebuild, because the new buttons read it for their spinner.
    _ocupado = false;
    _construirDetalhes();
    _dispor();
  }
  if (outro) std::rethrow_exception(outro);
}

QCoro::Task<> _PainelSkin::_usarCroma(std::optional<QString> croma) {
  Json corpo = Json::object();
  corpo["skin"] = skin.toStdString();
  // The original look is sent as an explicit null, so the key is present in both cases.
  corpo["croma"] = croma ? Json(croma->toStdString()) : Json(nullptr);
  // The lambda is no coroutine itself: it hands a copy of the body to _passoUsar, whose frame
  // keeps it through the waits.
  const std::function<QCoro::Task<>()> acao = [this, corpo] { return _passoUsar(corpo); };
  co_await _fazer(acao);
}

QCoro::Task<> _PainelSkin::_passoUsar(Json corpo) {
  const std::shared_ptr<bool> vivo = _vivo;
  co_await jogo.api.post(QString::fromLatin1("/cosmeticos/croma/equipar"), corpo);
  // The reload brings the new equipped flags, from which the action area is decided.
  if (*vivo) co_await _carregar();
}

QCoro::Task<> _PainelSkin::_comprarCroma(CromaDados croma, int preco) {
  // Stops a second confirmation during an action. _fazer tests again, as time passes in the dialog
  // between the two.
  if (_ocupado) co_return;
  const std::shared_ptr<bool> vivo = _vivo;
  Jogo& j = jogo;
  const Textos tx = Textos::de(this);
  const QString item = tx.t(QString::fromLatin1("cos_comprar_croma_x"), {{QString::fromLatin1("x"), nomeCroma(croma, tx.idioma())}});
  const QPointer<QWidget> eu(this);
  // Named before the wait: the confirmation keeps it while the panel is open.
  const std::function<void()> abrirLoja = [eu, &j] {
    if (eu) [[maybe_unused]] auto t = Nav::loja(eu, j);
  };
  const int saldo = j.prismas();
  const bool sim = co_await componentes::confirmarGastoPrismas(this, abrirLoja, item, preco, saldo);
  // The panel may have closed while the question was open; then nothing is bought, even after a
  // yes.
  if (!sim || !*vivo) co_return;
  Json compra = Json::object(), equipar = Json::object();
  // Two requests with different bodies: the purchase names the chroma alone, the equip call names
  // the skin and the chroma.
  compra["croma"] = croma.id.toStdString();
  equipar["skin"] = skin.toStdString();
  equipar["croma"] = croma.id.toStdString();
  const std::function<QCoro::Task<>()> acao = [this, compra, equipar] {
    return _passoComprar(QString::fromLatin1("/cosmeticos/croma/comprar"), compra, QString::fromLatin1("/cosmeticos/croma/equipar"), equipar, false,
                         QString::fromLatin1("cos_croma_comprado"));
  };
  co_await _fazer(acao);
}

// The same course as _comprarCroma, but the equip call names the hero and the skin, and the game
// state is refreshed afterwards (the true below).
QCoro::Task<> _PainelSkin::_comprarSkin(int preco) {
  if (_ocupado) co_return;
  const std::shared_ptr<bool> vivo = _vivo;
  Jogo& j = jogo;
  const Textos tx = Textos::de(this);
  const QString item = tx.t(QString::fromLatin1("comprar_skin_x"), {{QString::fromLatin1("x"), Cosmeticos::nomeSkin(skin, tx.idioma())}});
  const QPointer<QWidget> eu(this);
  // Named before the wait: the confirmation keeps it while the panel is open.
  const std::function<void()> abrirLoja = [eu, &j] {
    if (eu) [[maybe_unused]] auto t = Nav::loja(eu, j);
  };
  const int saldo = j.prismas();
  const bool sim = co_await componentes::confirmarGastoPrismas(this, abrirLoja, item, preco, saldo);
  if (!sim || !*vivo) co_return;
  Json compra = Json::object(), equipar = Json::object();
  compra["skin"] = skin.toStdString();
  equipar["heroi"] = heroi.toStdString();
  equipar["skin"] = skin.toStdString();
  const std::function<QCoro::Task<>()> acao = [this, compra, equipar] {
    return _passoComprar(QString::fromLatin1("/skins/comprar"), compra, QString::fromLatin1("/skins/equipar"), equipar, true,
                         QString::fromLatin1("skin_liberada"));
  };
  co_await _fazer(acao);
}

// Buys, equips and reloads. An error in the purchase itself leaves at once for _fazer, so no
// sound, equip call or success message follows it.
QCoro::Task<> _PainelSkin::_passoComprar(QString caminhoCompra, Json compra, QString caminhoEquipar, Json equipar, bool atualizarJogo,
                                         QString chaveToast) {
  const std::shared_ptr<bool> vivo = _vivo;
  Jogo& j = jogo;
  const Json r = co_await j.api.post(caminhoCompra, compra);
  // Done before any look at `vivo`: it changes the game's balance and not the panel, so it counts
  // even when the panel has closed.
  if (const Json* m = membroSkin(r, "moedas")) j.aplicarMoedas(*m);
  Som::festa();
  // The purchase went through: the equip call, the state refresh and the reload always follow;
  // a failing step is shown on its own.
  std::exception_ptr falha;
  // The error is stored rather than handled in place, because the steps after it must still run
  // and a catch block may not contain co_await.
  try {
    co_await j.api.post(caminhoEquipar, equipar);
  } catch (const ApiErro&) {
    falha = std::current_exception();
  }
  if (atualizarJogo) {
    try {
      co_await j.atualizar();
    } catch (const ApiErro&) {
      // The first failure is kept, so a failed equip call is not hidden by a failed refresh.
      if (!falha) falha = std::current_exception();
    }
  }
  if (!*vivo) co_return;
  // This is one more wait, hence the second check of `vivo` before the message is shown on the
  // panel.
  co_await _carregar();
  if (!*vivo) co_return;
  // A failed later step replaces the success message, though the purchase stands.
  if (falha) componentes::mostrarErro(this, falha);
  else componentes::toast(this, Textos::de(this).t(chaveToast));
}
