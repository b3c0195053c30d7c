/*
 * Draws the account controls by hand: two kinds of button, the provider mark, the chip and the
 * round avatar. sizeHint asks for a label's natural size; at the width a button really gets,
 * rotuloAjustado picks the side padding and lets ajustarRotulo shrink or wrap the text, and
 * paintEvent draws the lines it returned. MarcaProvedor::pintar draws a provider's mark for the
 * mark widget, the provider button and the chip alike. The theme is read from ContaJogoEscopo at
 * each measure and paint. The avatar shows an initial until its download succeeds.
 */
#include "src/conta_jogo/elementos_conta.hpp"

#include "src/conta_jogo/tema_conta.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

QColor comOpacidade(QColor c, double opacidade) {
  c.setAlphaF(static_cast<float>(c.alphaF() * opacidade));
  return c;
}

constexpr double altura = 44;
constexpr double ladoGlifo = 16;
constexpr double espacoConteudo = 8;
constexpr double recuoLateral = 16;

constexpr double recuoEstreito = 8;

// `estilo` at `fator` of its size, its font included.
tema::EstiloTexto escalado(const tema::EstiloTexto& estilo, double fator) { return tema::comTamanho(estilo, estilo.tamanho * fator); }

// Whether `linhas` hold the whole of `texto`, broken only where a line may break: at spaces, or
// next to a character that is not a Latin letter or digit (CJK text breaks between characters).
bool quebraLimpa(const std::vector<QString>& linhas, const QString& texto) {
  // Runs of spaces and line breaks become one space, so only real characters count in the
  // comparison with the rebuilt lines.
  const QString inteiro = texto.simplified();
  QString junto;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    const QString linha = linhas[i].trimmed();
    if (linha.isEmpty()) return false;
    if (i > 0) {
      // A break at a space is recognised by putting the space back: "Trocar" and "conta" rebuild
      // the start of "Trocar conta". Without a match the lines touch directly, and "tro" followed
      // by "car" is refused because a word was cut.
      const QString comEspaco = junto + u' ' + linha;
      if (inteiro.startsWith(comEspaco)) {
        junto = comEspaco;
        continue;
      }
      const QChar antes = junto.back(), depois = linha.front();
      const auto latino = [](QChar c) { return c.isLetterOrNumber() && c.script() == QChar::Script_Latin; };
      if (latino(antes) && latino(depois)) return false;
    }
    junto += linha;
  }
  // Fails when the layout dropped or replaced part of the text, for instance with an ellipsis.
  return junto == inteiro;
}

}  // namespace

namespace elementos_conta {

// Tries the gentlest change first and returns at the first that works: the text as it is, one line
// shrunk to no less than 80 %, two or three lines at 100 % down to 60 %, and last a single line at
// 60 %. The width returned is that of the text, not of the room, so callers can centre it.
RotuloAjustado ajustarRotulo(const tema::EstiloTexto& estilo, const QString& texto, double largura, double altura) {
  largura = std::max(1.0, largura);
  const double natural = tema::larguraTexto(estilo, texto);
  if (natural <= largura + 0.5) return {estilo, {texto}, natural};
  // A label of 120 in 100 scales by 0.83 and stays on one line; one of 140 would need 0.71 and
  // goes on to wrapping.
  if (natural > 0 && largura / natural >= 0.8) {
    const tema::EstiloTexto e = escalado(estilo, largura / natural);
    return {e, {texto}, std::min(largura, tema::larguraTexto(e, texto))};
  }
  // Repeated subtraction of 0.05 is not exact in binary, and the small margin keeps the 0.6 step
  // from being skipped.
  for (double fator = 1.0; fator >= 0.6 - 1e-9; fator -= 0.05) {
    const tema::EstiloTexto e = escalado(estilo, fator);
    const std::vector<QString> linhas = tema::diagramar(e, texto, largura);
    // A 44 tall button passes 40, so two lines may be at most 20 high each and three about 13.3.
    if (linhas.size() < 2 || linhas.size() > 3 || static_cast<double>(linhas.size()) * e.alturaLinha() > altura) continue;
    if (!quebraLimpa(linhas, texto)) continue;
    double w = 0;
    for (const QString& l : linhas) w = std::max(w, tema::larguraTexto(e, l));
    if (w <= largura + 0.5) return {e, linhas, w};
  }
  const tema::EstiloTexto e = escalado(estilo, 0.6);
  const std::vector<QString> linhas = tema::diagramar(e, texto, largura, 1);
  return {e, linhas, std::min(largura, tema::larguraTexto(e, linhas.empty() ? QString() : linhas.front()))};
}

}  // namespace elementos_conta

// ---- BotaoConta ----

BotaoConta::BotaoConta(ParamsBotaoConta params, QWidget* pai) : ControleVorane(pai) { definir(std::move(params)); }

void BotaoConta::definir(ParamsBotaoConta params) {
  _params = std::move(params);
  setObjectName(_params.chave);
  setAccessibleName(_params.rotulo);
  setSizePolicy(_params.larguraTotal ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
  updateGeometry();
  atualizarAtivo();
}

BotaoConta::Cores BotaoConta::cores() const {
  const TemaConta t = ContaJogoEscopo::de(this).tema;
  switch (_params.tipo) {
    case TipoBotaoConta::primario: return {t.destaque, t.fundo, t.destaque};
    case TipoBotaoConta::secundario: return {t.superficie, t.texto, t.borda};
    case TipoBotaoConta::texto: return {Qt::transparent, t.destaque, Qt::transparent};
    case TipoBotaoConta::perigo: return {Qt::transparent, t.erro, comOpacidade(t.erro, 0.35)};
  }
  return {};
}

// A label of 90 with a glyph asks for 90 + 2 × 16 + 16 + 8 = 146. Must use the same text style as
// rotuloAjustado, or a button at its own hint could already shrink its label.
QSize BotaoConta::sizeHint() const {
  const TemaConta t = ContaJogoEscopo::de(this).tema;
  double w = tema::larguraTexto(t.estilo(14, std::nullopt, 700), _params.rotulo) + 2 * recuoLateral;
  if (_params.glifo) w += ladoGlifo + espacoConteudo;
  return {static_cast<int>(std::ceil(w)), static_cast<int>(altura)};
}

QSize BotaoConta::minimumSizeHint() const { return {static_cast<int>(altura), static_cast<int>(altura)}; }

elementos_conta::RotuloAjustado BotaoConta::rotuloAjustado() const {
  const TemaConta t = ContaJogoEscopo::de(this).tema;
  const tema::EstiloTexto estilo = t.estilo(14, std::nullopt, 700);
  const double glifo = _params.glifo ? ladoGlifo + espacoConteudo : 0;
  // A narrow button keeps less room at its sides before its label has to shrink.
  const double natural = tema::larguraTexto(estilo, _params.rotulo);
  // A label of 90 with a glyph needs 146 at the full padding. At 140 the padding drops to 8,
  // leaving 140 - 16 - 24 = 100, and the label keeps its size.
  const double recuo = natural + glifo + 2 * recuoLateral <= width() ? recuoLateral : recuoEstreito;
  return elementos_conta::ajustarRotulo(estilo, _params.rotulo, width() - 2 * recuo - glifo, height() - 4);
}

void BotaoConta::acao() {
  if (_params.aoTocar) _params.aoTocar();
}

void BotaoConta::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const TemaConta t = ContaJogoEscopo::de(this).tema;
  const Cores c = cores();
  // Half a pixel inwards, so the 1 wide outline falls on whole pixels and is not cut at the edge.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath forma;
  forma.addRoundedRect(r, t.raio, t.raio);
  p.fillPath(forma, pressionado() ? c.fundo.darker(110) : c.fundo);
  if (c.borda.alpha() > 0) {
    p.setPen(QPen(c.borda, 1));
    p.drawPath(forma);
  }
  const elementos_conta::RotuloAjustado rotulo = rotuloAjustado();
  const double glifo = _params.glifo ? ladoGlifo + espacoConteudo : 0;
  double x = (width() - (rotulo.largura + glifo)) / 2;
  if (_params.glifo) {
    icones::desenhar(p, *_params.glifo, QRectF(x, (height() - ladoGlifo) / 2, ladoGlifo, ladoGlifo), c.conteudo);
    x += glifo;
  }
  tema::EstiloTexto estilo = rotulo.estilo;
  estilo.cor = c.conteudo;
  QStringList linhas;
  for (const QString& l : rotulo.linhas) linhas << l;
  tema::desenharTexto(p, QRectF(x, 0, rotulo.largura + 2, height()), estilo, linhas.join(u'\n'), Qt::AlignCenter,
                      static_cast<int>(linhas.size()));
  if (focoDeTeclado()) desenharFoco(p, forma);
}

// ---- BotaoProvedor ----

namespace {
constexpr QRgb fundoApple = 0xFF111111;
constexpr QRgb bordaClara = 0xFFDADCE0;
constexpr QRgb textoClaro = 0xFF1F1F1F;
constexpr double ladoMarca = 18;

// The room a provider button keeps at its sides: less when its label would not fit otherwise.
double recuoProvedor(double largura, double texto) {
  return texto + ladoMarca + 10 + 2 * recuoLateral <= largura ? recuoLateral : recuoEstreito;
}

// A provider button's label fitted beside its mark: shrunk, or on two lines, before any ellipsis.
elementos_conta::RotuloAjustado rotuloProvedor(const tema::EstiloTexto& estilo, const QString& rotulo, double largura, double altura) {
  const double natural = tema::larguraTexto(estilo, rotulo);
  return elementos_conta::ajustarRotulo(estilo, rotulo, largura - 2 * recuoProvedor(largura, natural) - ladoMarca - 10, altura - 4);
}
}  // namespace

BotaoProvedor::BotaoProvedor(ParamsBotaoProvedor params, QWidget* pai) : ControleVorane(pai), _params(std::move(params)) {
  setObjectName(QStringLiteral("conta-provedor-") + _params.metodo);
  setAccessibleName(nomeAcessivel());
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  const bool ocupado = _params.ocupado;
  // Starts from the opposite value, because definirOcupado returns early on an unchanged one and
  // would skip creating the spinner and the call to atualizarAtivo.
  _params.ocupado = !ocupado;
  definirOcupado(ocupado);
}

// _giro exists exactly while the button is busy; paintEvent tests the pointer to leave out the
// mark.
void BotaoProvedor::definirOcupado(bool ocupado) {
  if (ocupado == _params.ocupado) return;
  _params.ocupado = ocupado;
  if (ocupado && !_giro) {
    _giro = new Carregando({.tamanho = 16}, this);
    _giro->show();
    posicionarGiro();
  } else if (!ocupado && _giro) {
    delete _giro;
    _giro = nullptr;
  }
  atualizarAtivo();
}

QSize BotaoProvedor::sizeHint() const {
  const TemaConta t = ContaJogoEscopo::de(this).tema;
  const double w = tema::larguraTexto(t.estilo(13.5, std::nullopt, 700), _params.rotulo) + ladoMarca + 10 + 2 * recuoLateral;
  return {static_cast<int>(std::ceil(w)), static_cast<int>(altura)};
}

QSize BotaoProvedor::minimumSizeHint() const { return {static_cast<int>(altura), static_cast<int>(altura)}; }

elementos_conta::RotuloAjustado BotaoProvedor::rotuloAjustado() const {
  const TemaConta t = ContaJogoEscopo::de(this).tema;
  return rotuloProvedor(t.estilo(13.5, std::nullopt, 700), _params.rotulo, width(), height());
}

void BotaoProvedor::acao() {
  if (_params.aoTocar) _params.aoTocar();
}

void BotaoProvedor::resizeEvent(QResizeEvent*) { posicionarGiro(); }

// Repeats the centring of paintEvent, so both must change together. At 200 wide with a text of 120
// the group starts at (200 - 148) / 2 = 26, and the 16 spinner goes to 27 to sit in the middle of
// the 18 mark.
void BotaoProvedor::posicionarGiro() {
  if (!_giro) return;
  const TemaConta t = ContaJogoEscopo::de(this).tema;
  const double texto = rotuloAjustado().largura;
  const double x = (width() - (ladoMarca + 10 + texto)) / 2;
  _giro->setGeometry(static_cast<int>(x + 1), (height() - 16) / 2, 16, 16);
}

void BotaoProvedor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const TemaConta t = ContaJogoEscopo::de(this).tema;
  const bool apple = _params.metodo == QLatin1String("apple");
  const QColor fundo = apple ? QColor::fromRgba(fundoApple) : QColor(Qt::white);
  const QColor borda = apple ? QColor::fromRgba(fundoApple) : QColor::fromRgba(bordaClara);
  const QColor texto = apple ? QColor(Qt::white) : QColor::fromRgba(textoClaro);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath forma;
  forma.addRoundedRect(r, t.raio, t.raio);
  p.fillPath(forma, pressionado() ? fundo.darker(106) : fundo);
  p.setPen(QPen(borda, 1));
  p.drawPath(forma);
  elementos_conta::RotuloAjustado rotulo = rotuloAjustado();
  rotulo.estilo.cor = texto;
  double x = (width() - (ladoMarca + 10 + rotulo.largura)) / 2;
  // x moves on even when the spinner replaces the mark, so the label keeps its place.
  if (!_giro)
    MarcaProvedor::pintar(p, QRectF(x, (height() - ladoMarca) / 2, ladoMarca, ladoMarca), _params.metodo,
                          apple ? std::optional<QColor>(Qt::white) : std::nullopt, t.suave);
  x += ladoMarca + 10;
  QStringList linhas;
  for (const QString& l : rotulo.linhas) linhas << l;
  tema::desenharTexto(p, QRectF(x, 0, rotulo.largura + 2, height()), rotulo.estilo, linhas.join(u'\n'), Qt::AlignLeft | Qt::AlignVCenter,
                      static_cast<int>(linhas.size()));
  if (focoDeTeclado()) desenharFoco(p, forma);
}

// ---- MarcaProvedor ----

namespace marca_provedor {

void pintarG(QPainter& p, const QRectF& area) {
  const double s = std::min(area.width(), area.height());
  const double r = s / 2;
  const QPointF c = area.center();
  const double w = 0.38 * r;
  // The pen straddles its path, so the path is pulled in by half the stroke. For an area of 18: r
  // = 9, w = 3.42 and a square of 14.58, whose stroke ends exactly at the area's edge.
  const double lado = 2 * (r - w / 2);
  const QRectF quadrado(c.x() - lado / 2, c.y() - lado / 2, lado, lado);
  // Angles grow clockwise from the positive x axis (y down); Qt's grow counter-clockwise.
  struct Arco {
    QRgb cor;
    double inicio;
    double varredura;
  };
  // Each arc begins where the previous one ended, running counter-clockwise from -45 to 0 by way
  // of the top, left and bottom; the eighth left open at the upper right is the mouth of the G.
  static constexpr Arco arcos[] = {
      {0xFFEA4335, -45, -90},
      {0xFFFBBC05, -135, -90},
      {0xFF34A853, 135, -90},
      {0xFF4285F4, 45, -45},
  };
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  for (const Arco& a : arcos) {
    p.setPen(QPen(QColor::fromRgba(a.cor), w, Qt::SolidLine, Qt::FlatCap));
    // Qt counts in sixteenths of a degree, so a start of -45 becomes 720 and a sweep of -90
    // becomes 1440.
    p.drawArc(quadrado, static_cast<int>(std::lround(-a.inicio * 16)), static_cast<int>(std::lround(-a.varredura * 16)));
  }
  p.fillRect(QRectF(c.x(), c.y() - w / 2, r, w), QColor::fromRgba(0xFF4285F4));
  p.restore();
}

}  // namespace marca_provedor

MarcaProvedor::MarcaProvedor(QString metodo, double tamanho, std::optional<QColor> cor, QWidget* pai)
    : QWidget(pai), _metodo(std::move(metodo)), _tamanho(tamanho), _cor(cor) {
  const int lado = static_cast<int>(std::ceil(tamanho));
  setFixedSize(lado, lado);
}

// No value for google, whose mark is drawn by pintarG instead of an icon. An unknown id falls to
// the mail glyph. pintar and corGlifo test the id on their own, so a new provider must be added in
// all three.
std::optional<Gx> MarcaProvedor::glifo() const {
  if (_metodo == QLatin1String("google")) return std::nullopt;
  if (_metodo == QLatin1String("apple")) return Gx::apple;
  if (_metodo == QLatin1String("facebook")) return Gx::facebook;
  return Gx::correio;
}

QColor MarcaProvedor::corGlifo() const {
  if (_cor) return *_cor;
  if (_metodo == QLatin1String("apple")) return Qt::white;
  if (_metodo == QLatin1String("facebook")) return QColor::fromRgba(0xFF1877F2);
  return ContaJogoEscopo::de(this).tema.suave;
}

QSize MarcaProvedor::sizeHint() const { return size(); }

// `cor` overrides the glyph's usual colour but has no effect on the google mark. `suave` is handed
// in because a static painter has no widget from which to look up the theme.
void MarcaProvedor::pintar(QPainter& p, const QRectF& caixa, const QString& metodo, std::optional<QColor> cor,
                           const QColor& suave) {
  if (metodo == QLatin1String("google")) {
    marca_provedor::pintarG(p, caixa);
    return;
  }
  if (metodo == QLatin1String("apple")) icones::desenhar(p, Gx::apple, caixa, cor.value_or(Qt::white));
  else if (metodo == QLatin1String("facebook")) icones::desenhar(p, Gx::facebook, caixa, cor.value_or(QColor::fromRgba(0xFF1877F2)));
  else icones::desenhar(p, Gx::correio, caixa, cor.value_or(suave));
}

void MarcaProvedor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  pintar(p, QRectF(0, 0, _tamanho, _tamanho), _metodo, _cor, ContaJogoEscopo::de(this).tema.suave);
}

// ---- ChipConta ----

ChipConta::ChipConta(QString rotulo, std::optional<QString> metodo, QColor cor, QWidget* pai)
    : QWidget(pai), _rotulo(std::move(rotulo)), _metodo(std::move(metodo)), _cor(cor) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(_rotulo);
}

QSize ChipConta::sizeHint() const {
  const TemaConta t = ContaJogoEscopo::de(this).tema;
  // Left padding, mark, gap, label and right padding: a label of 60 gives 95. paintEvent starts
  // the text at 25, the sum of the first three.
  const double w = 8 + 12 + 5 + tema::larguraTexto(t.estilo(11, _cor, 700), _rotulo) + 10;
  return {static_cast<int>(std::ceil(w)), 22};
}

void ChipConta::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const TemaConta t = ContaJogoEscopo::de(this).tema;
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath forma;
  forma.addRoundedRect(r, r.height() / 2, r.height() / 2);
  p.fillPath(forma, comOpacidade(_cor, 0.10));
  p.setPen(QPen(comOpacidade(_cor, 0.30), 1));
  p.drawPath(forma);
  const QRectF marca(8, (height() - 12) / 2.0, 12, 12);
  if (_metodo) MarcaProvedor::pintar(p, marca, *_metodo, std::nullopt, t.suave);
  else icones::desenhar(p, Gx::perfil, marca, _cor);
  // A chip narrower than its label shrinks the label (to no less than 80 %) before cutting it.
  const tema::EstiloTexto estilo = t.estilo(11, _cor, 700);
  tema::desenharQueCabe(p, QRectF(25, 0, std::max(1, width() - 30), height()), estilo, _rotulo, Qt::AlignLeft | Qt::AlignVCenter,
                        {.minimo = 0.8 * estilo.tamanho});
}

// ---- AvatarConta ----

namespace {

QNetworkAccessManager& redeAvatares() {
  static QNetworkAccessManager* rede = [] {
    auto* r = new QNetworkAccessManager;
    r->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return r;
  }();
  return *rede;
}

constexpr qint64 maximoFoto = 4 * 1024 * 1024;

}  // namespace

AvatarConta::AvatarConta(std::optional<QString> fotoUrl, QString nome, std::optional<QString> cor, double tamanho, QWidget* pai)
    : QWidget(pai), _nome(std::move(nome)), _corTexto(std::move(cor)), _tamanho(tamanho) {
  const int lado = static_cast<int>(std::ceil(tamanho));
  setFixedSize(lado, lado);
  setAccessibleName(_nome);
  if (fotoUrl && fotoUrl->startsWith(QLatin1String("http"))) baixar(*fotoUrl);
}

// abort emits finished, so the handler from baixar runs here while the members still exist; it
// sees the error, schedules the reply's deletion and leaves.
AvatarConta::~AvatarConta() {
  if (_resposta) _resposta->abort();
}

void AvatarConta::baixar(const QString& url) {
  const QUrl endereco(url);
  const QString esquema = endereco.scheme().toLower();
  // The constructor tests only the first letters, which something like httpx: would pass as well;
  // the exact scheme is checked here.
  if (!endereco.isValid() || (esquema != QLatin1String("http") && esquema != QLatin1String("https"))) return;
  QNetworkRequest pedido(endereco);
  // A picture from another host: no stored credentials, no cookies in or out, no redirects.
  pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  pedido.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  pedido.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  pedido.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
  pedido.setTransferTimeout(15000);
  QNetworkReply* resposta = redeAvatares().get(pedido);
  _resposta = resposta;
  // Checked while data arrives, so a reply that announces no length is cut off too. The abort ends
  // in the finished handler as an error and nothing of the picture is kept.
  connect(resposta, &QNetworkReply::downloadProgress, resposta, [resposta](qint64 recebido, qint64) {
    if (recebido > maximoFoto) resposta->abort();
  });
  connect(resposta, &QNetworkReply::finished, this, [this, resposta] {
    resposta->deleteLater();
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirect is not followed and can arrive without an error, so the status is tested too: a
    // 302 leaves the initial in place.
    if (resposta->error() != QNetworkReply::NoError || status != 200) return;
    QImage img;
    if (img.loadFromData(resposta->readAll())) {
      _foto = std::move(img);
      update();
    }
  });
}

std::optional<QColor> AvatarConta::_cor(const QString& texto) {
  QString s = texto;
  if (const qsizetype i = s.indexOf(u'#'); i >= 0) s.remove(i, 1);
  if (s.size() != 6) return std::nullopt;
  // Needed because toUInt with base 16 accepts a 0x prefix or a sign: "0x12AB" has six characters
  // and would pass.
  for (const QChar c : s)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return std::nullopt;
  bool ok = false;
  const uint v = s.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  // The alpha is forced to full: "#1A2B3C" becomes 0xFF1A2B3C.
  return QColor::fromRgba(0xFF000000u | v);
}

QString AvatarConta::inicialDe(const QString& nome) {
  if (nome.isEmpty()) return {};
  // Takes a whole visible character, so a letter with a combining accent or an emoji of several
  // code units is not cut apart.
  QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, nome);
  const qsizetype fim = f.toNextBoundary();
  return fim > 0 ? nome.left(fim) : nome.left(1);
}

// A missing or unreadable colour text falls back to the theme's `destaque`.
QColor AvatarConta::corDisco() const {
  if (_corTexto)
    if (const std::optional<QColor> c = _cor(*_corTexto)) return *c;
  return ContaJogoEscopo::de(this).tema.destaque;
}

QSize AvatarConta::sizeHint() const { return size(); }

void AvatarConta::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF r(0, 0, _tamanho, _tamanho);
  QPainterPath circulo;
  circulo.addEllipse(r);
  if (!_foto.isNull()) {
    p.setClipPath(circulo);
    // Scaled to cover the circle, not to fit in it: 800 × 400 at a size of 56 becomes 112 × 56,
    // with 28 cut at each side.
    const QSizeF coberto = QSizeF(_foto.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF(r.center().x() - coberto.width() / 2, r.center().y() - coberto.height() / 2, coberto.width(),
                       coberto.height()),
                _foto);
    return;
  }
  p.fillPath(circulo, corDisco());
  const TemaConta t = ContaJogoEscopo::de(this).tema;
  tema::desenharTexto(p, r, t.estilo(_tamanho * 0.42, QColor(Qt::white), 800), inicial(), Qt::AlignCenter, 1);
}
