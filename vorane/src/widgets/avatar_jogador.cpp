/*
 * Draws a player's round picture and the frame around it, trying the photo, then the packaged
 * image, then a letter on a colour taken from the player's id. An address passes through
 * resolverFoto, which also decides whether the caller's headers may go with it, then through the
 * in-memory cache and the network, and is decoded at the size shown. Loading is asynchronous, so
 * each load of the portrait takes a new generation number and an answer carrying an older number
 * is dropped. Everything assumes the GUI thread: the cache and the widgets' state have no locks.
 */
#include "src/widgets/avatar_jogador.hpp"

#include "src/arte/arte.hpp"
#include "src/config.hpp"
#include "src/widgets/acervo_perfil.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/tema.hpp"

#include <QBuffer>
#include <QHostAddress>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace avatar_jogador {

// The multiplication may wrap at 32 bits without harm, because the mask keeps only the low 31
// bits, which wrapping leaves unchanged. "ab" gives 97 * 31 + 98 = 3105, so index 5; an empty id
// gives 0. The modulus has to match the size of `paleta`.
int indiceDaCor(const QString& id) {
  quint32 h = 0;
  for (const QChar c : id) h = (h * 31u + c.unicode()) & 0x7FFFFFFFu;
  return static_cast<int>(h % 10u);
}

QColor corDoJogador(const QString& id) { return QColor::fromRgba(paleta[static_cast<std::size_t>(indiceDaCor(id))]); }

QString inicialDe(const QString& nome) {
  const QString limpo = nome.trimmed();
  if (limpo.isEmpty()) return QStringLiteral("?");
  // Cutting by QChar could split a surrogate pair or drop a combining mark, so the cut falls on
  // the first grapheme boundary. When no boundary is reported the result is -1 and a single unit
  // is taken.
  QTextBoundaryFinder fronteira(QTextBoundaryFinder::Grapheme, limpo);
  const qsizetype fim = fronteira.toNextBoundary();
  return limpo.left(fim > 0 ? fim : 1).toUpper();
}

// Matches are case-sensitive substrings and the first hit wins, so an id holding both "umbra" and
// "top" gets the pink of "umbra". Reordering the tests changes the colour of such ids.
QColor corDoAro(const QString& moldura) {
  auto tem = [&](const char* s) { return moldura.contains(QLatin1String(s), Qt::CaseSensitive); };
  if (tem("umbra")) return QColor::fromRgba(tema::cores::rosa);
  if (tem("passe") || tem("fundador") || tem("astral")) return QColor::fromRgba(0xFFFFB84D);
  if (tem("top") || tem("zelvante")) return QColor::fromRgba(0xFFFF5F7E);
  return QColor::fromRgba(tema::cores::acento);
}

// The id goes into the path unescaped, so the validity test has to come first. Callers read the
// empty result as "no image" and go to their fallback.
QString caminhoColecao(const QString& id) {
  if (!Arte::idValido(id)) return {};
  return QStringLiteral("assets/art/colecao/") + id + QStringLiteral(".png");
}

// QHostAddress only parses literal addresses and makes no DNS lookup, so a host name other than
// "localhost" gives a null address and counts as remote.
static bool loopback(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress endereco(host);
  return !endereco.isNull() && endereco.isLoopback();
}

bool urlAbsolutaAceita(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
  const QString esquema = url.scheme().toLower();
  if (esquema == QLatin1String("https")) return true;
  return esquema == QLatin1String("http") && loopback(url.host());
}

// The two branches differ in what they grant: a path under the base comes back with
// `comCabecalhos` true, an absolute address with false. The flag decides whether the caller's
// headers leave the app, so it must stay tied to the checks of its own branch.
std::optional<FotoResolvida> resolverFoto(const QString& base, const QString& fotoUrl) {
  if (fotoUrl.isEmpty()) return std::nullopt;
  if (fotoUrl.startsWith(QLatin1Char('/'))) {
    // "//host/..." would name another host; backslashes and dot segments could leave the base.
    if (fotoUrl.startsWith(QLatin1String("//")) || fotoUrl.contains(QLatin1Char('\\'))) return std::nullopt;
    QUrl raiz(base);
    if (!raiz.isValid() || raiz.host().isEmpty()) return std::nullopt;
    // Plain joining, not QUrl::resolved, keeps the base's own path: "/api" with "/foto/a.png"
    // gives "/api/foto/a.png", where resolving would drop "/api".
    QUrl url(base + fotoUrl, QUrl::StrictMode);
    if (!url.isValid() || url.host() != raiz.host() || url.port() != raiz.port() || url.scheme() != raiz.scheme())
      return std::nullopt;
    // Decoding first makes "%2e%2e" appear as ".." and "%2F" as a separator, so encoded dot
    // segments are caught by the same test as plain ones.
    const QString caminho = url.path(QUrl::FullyDecoded);
    const QStringList partes = caminho.split(QLatin1Char('/'));
    if (partes.contains(QStringLiteral("..")) || partes.contains(QStringLiteral("."))) return std::nullopt;
    // The closing slash makes the comparison stop at a whole segment: with the base path "/api",
    // "/api/x" passes and "/apix" does not.
    QString prefixo = raiz.path();
    if (!prefixo.endsWith(QLatin1Char('/'))) prefixo += QLatin1Char('/');
    if (!url.path().startsWith(prefixo)) return std::nullopt;
    return FotoResolvida{url, true};
  }
  const QUrl url(fotoUrl, QUrl::StrictMode);
  if (!urlAbsolutaAceita(url)) return std::nullopt;
  return FotoResolvida{url, false};
}

QImage decodificarCobrindo(const QByteArray& bytes, int lado) {
  if (bytes.isEmpty() || lado <= 0) return {};
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader leitor(&buffer);
  // The size is asked for before any pixels are decoded, so a picture with huge dimensions is
  // turned away without its memory being allocated.
  const QSize original = leitor.size();
  // The asset bundle stands a picture under 5 px in for a missing file.
  if (!original.isValid() || original.width() < 5 || original.height() < 5) return {};
  if (original.width() > CacheFotos::limiteLado || original.height() > CacheFotos::limiteLado) return {};
  // Scaling by the shorter side makes the picture cover the square, and the excess is cut equally
  // from both ends. For 400 x 300 and `lado` 96 the scale is 0.32, the scaled picture 128 x 96,
  // and the crop starts at x = 16, y = 0. The std::max calls stop rounding from leaving a side
  // shorter than the crop.
  const double escala = double(lado) / std::min(original.width(), original.height());
  const QSize alvo(std::max(lado, int(std::lround(original.width() * escala))),
                   std::max(lado, int(std::lround(original.height() * escala))));
  leitor.setScaledSize(alvo);
  QImage img = leitor.read();
  if (img.isNull()) return {};
  return img.copy((img.width() - lado) / 2, (img.height() - lado) / 2, lado, lado);
}

// The cache limit is in bytes, as `obter` inserts each picture with its byte size as cost. A 96 x
// 96 picture at 4 bytes per pixel costs 36864, so about 680 of them fit before the least recently
// used are dropped.
CacheFotos::CacheFotos() : _imagens(24 * 1024 * 1024) {
  // No redirect is followed; each request also turns cookies and credential reuse off.
  _rede.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

// Created on first use and never deleted, so its network manager is not torn down among the static
// destructors after the application object has gone.
CacheFotos& CacheFotos::app() {
  static CacheFotos* unico = new CacheFotos();
  return *unico;
}

// The size is part of the key because the stored picture is already scaled and cropped: one
// address shown at 48 and at 96 pixels makes two entries.
QString CacheFotos::chave(const QUrl& url, int lado) { return url.toString(QUrl::FullyEncoded) + QLatin1Char('#') + QString::number(lado); }

QImage CacheFotos::emCache(const QUrl& url, int lado) const {
  const QImage* img = _imagens.object(chave(url, lado));
  return img ? *img : QImage();
}

// Always goes to the network; callers look in `emCache` first. Two calls for the same address at
// once make two requests, and the later one replaces the entry of the earlier. The result is
// cached even when `dono` has gone by then.
void CacheFotos::obter(const QUrl& url, const Api::Cabecalhos& cabecalhos, int lado, QObject* dono,
                       std::function<void(QImage)> pronto) {
  QNetworkRequest pedido(url);
  pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  pedido.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  pedido.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  pedido.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
  // This limits silence, not the whole download: the request is aborted when no bytes move for
  // that long, and then ends in the `finished` handler with an error.
  pedido.setTransferTimeout(prazoMs);
  for (const auto& [nome, valor] : cabecalhos) pedido.setRawHeader(nome, valor);
  QNetworkReply* resposta = _rede.get(pedido);
  QPointer<QObject> vivo(dono);
  auto grande = std::make_shared<bool>(false);
  // Stops an oversized download early, either from the announced total or from the bytes received
  // so far; an unknown total is -1 and never trips the test. The flag is set before `abort`,
  // because abort emits `finished` at once and that handler reads it.
  auto corta = [resposta, grande](qint64 recebido, qint64 total) {
    if (recebido > limiteBytes || total > limiteBytes) {
      *grande = true;
      resposta->abort();
    }
  };
  connect(resposta, &QNetworkReply::downloadProgress, resposta, corta);
  connect(resposta, &QNetworkReply::finished, this, [this, resposta, url, lado, vivo, grande, pronto = std::move(pronto)] {
    resposta->deleteLater();
    QImage img;
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An unfollowed redirect finishes without a network error, so the status range is what keeps a
    // 3xx body from being decoded.
    if (!*grande && resposta->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
      // Asking for one byte beyond the limit tells a body of exactly the limit, which is accepted,
      // from a longer one, without reading the rest.
      const QByteArray bytes = resposta->read(limiteBytes + 1);
      if (bytes.size() <= limiteBytes) img = decodificarCobrindo(bytes, lado);
    }
    // QCache takes ownership and may delete an entry during the insert, so `pronto` is given `img`
    // and not the cached object. The copy shares its pixels and costs little.
    if (!img.isNull()) _imagens.insert(chave(url, lado), new QImage(img), int(std::min<qsizetype>(img.sizeInBytes(), INT_MAX)));
    if (vivo && pronto) pronto(img);
  });
}

}  // namespace avatar_jogador

using namespace avatar_jogador;

// ---- Painters ----

void pintarReservaAvatar(QPainter& p, const QRectF& r, const QString& nome, const QColor& cor) {
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, cor);
  const double f = 0.65;
  g.setColorAt(1, QColor::fromRgbF(cor.redF() * f, cor.greenF() * f, cor.blueF() * f, cor.alphaF()));
  p.fillRect(r, g);
  QFont fonte = tema::corpoEstilo(r.height() * 0.44).fonte;
  // The size is rounded to whole pixels and kept at 1 or more, since QFont refuses a pixel size of
  // 0. A 30 px circle gives 13.2, so 13.
  fonte.setPixelSize(std::max(1, int(std::lround(r.height() * 0.44))));
  fonte.setWeight(QFont::ExtraBold);
  p.setFont(fonte);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, inicialDe(nome));
}

void pintarAroReserva(QPainter& p, const QSizeF& tamanho, const QString& moldura) {
  const double w = tamanho.width(), h = tamanho.height();
  QPainterPath caminho;
  // Both cuts are 0.2 of the width, also along the vertical sides. At 100 x 100 the corners are
  // (20,1), (99,1), (99,80), (80,99), (1,99) and (1,20), with a pen 5 wide.
  caminho.moveTo(0.2 * w, 1);
  caminho.lineTo(w - 1, 1);
  caminho.lineTo(w - 1, h - 0.2 * w);
  caminho.lineTo(w - 0.2 * w, h - 1);
  caminho.lineTo(1, h - 1);
  caminho.lineTo(1, 0.2 * w);
  caminho.closeSubpath();
  QPen caneta(corDoAro(moldura), 0.05 * w);
  caneta.setJoinStyle(Qt::MiterJoin);
  p.setPen(caneta);
  p.setBrush(Qt::NoBrush);
  p.drawPath(caminho);
}

// ---- AvatarJogador ----

AvatarJogador::AvatarJogador(ParamsAvatarJogador params, QWidget* pai) : QWidget(pai) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  definir(std::move(params));
}

int AvatarJogador::ladoFisico() const {
  return std::max(1, int(std::lround(_params.tamanho * devicePixelRatioF())));
}

void AvatarJogador::definir(ParamsAvatarJogador params) {
  // Has to be worked out before `_params` is overwritten. The same address is left alone only
  // while its photo is showing; after a failed load, calling again tries the network once more.
  const bool mesmaFoto = params.fotoUrl == _params.fotoUrl && _mostra == Mostra::foto;
  _params = std::move(params);
  const int lado = std::max(1, int(std::lround(_params.tamanho)));
  setFixedSize(lado, lado);
  setAccessibleName(_params.nome);
  if (!mesmaFoto) _carregar();
  update();
}

void AvatarJogador::_reserva() {
  _mostra = Mostra::reserva;
  _imagem = QImage();
  update();
}

// Raising the generation makes every load still under way stale, including one that is already in
// its asset step. The fallback to the asset passes the same number on, so photo and asset count as
// one load.
void AvatarJogador::_carregar() {
  const int geracao = ++_geracao;
  const int lado = ladoFisico();
  if (!_params.fotoUrl.isEmpty()) {
    const QUrl url(_params.fotoUrl, QUrl::StrictMode);
    // Only network addresses: never a local file or a resource of the app.
    const QString esquema = url.scheme().toLower();
    if (url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() &&
        (esquema == QLatin1String("https") || esquema == QLatin1String("http"))) {
      const QImage pronta = CacheFotos::app().emCache(url, lado);
      if (!pronta.isNull()) {
        _mostra = Mostra::foto;
        _imagem = pronta;
        update();
        return;
      }
      // The picture on screen (a previous photo included) stays until the new one is ready.
      if (_mostra != Mostra::foto) _reserva();
      QPointer<AvatarJogador> vivo(this);
      CacheFotos::app().obter(url, _params.cabecalhos, lado, this, [this, vivo, geracao](QImage img) {
        // The widget may have been given another player while the request ran; without the
        // generation test a slow answer would put the earlier player's face on the new one.
        if (!vivo || geracao != _geracao) return;
        if (img.isNull()) {
          _carregarAsset(geracao);
          return;
        }
        _mostra = Mostra::foto;
        _imagem = std::move(img);
        update();
      });
      return;
    }
  }
  _carregarAsset(geracao);
}

void AvatarJogador::_carregarAsset(int geracao) {
  if (_params.asset.isEmpty()) {
    _reserva();
    return;
  }
  // Reached with a photo still showing when the new one failed or there is none; that photo
  // belongs to the earlier arguments, so the letter takes its place while the asset is read.
  if (_mostra == Mostra::foto) _reserva();
  const QString caminho = _params.asset;
  const int lado = ladoFisico();
  QPointer<AvatarJogador> vivo(this);
  // A QCoro task starts at once and runs on after its Task object is destroyed, so the result can
  // be dropped here.
  [[maybe_unused]] auto t = _lerAsset(vivo, caminho, lado, geracao);
}

// Static and with arguments by value: the coroutine can outlive the widget, so it keeps its own
// copies and touches the widget only through `vivo`, after the wait. A read error leaves `img`
// null and ends in the letter like a bad picture.
QCoro::Task<> AvatarJogador::_lerAsset(QPointer<AvatarJogador> vivo, QString caminho, int lado, int geracao) {
  QImage img;
  try {
    const QByteArray bytes = co_await ImagemArte::lerAsset(caminho);
    img = decodificarCobrindo(bytes, lado);
  } catch (const std::exception&) {
  }
  if (!vivo || geracao != vivo->_geracao) co_return;
  if (img.isNull()) {
    vivo->_reserva();
    co_return;
  }
  vivo->_mostra = Mostra::asset;
  vivo->_imagem = std::move(img);
  vivo->update();
}

void AvatarJogador::paintEvent(QPaintEvent*) {
  // The clipped circle and the letter cost far more than copying a small picture, so the
  // picture is made again only when what it shows changed.
  const double dpr = std::clamp(std::isfinite(devicePixelRatioF()) ? devicePixelRatioF() : 1.0, 1.0, 4.0);
  // The key has to name everything that affects the pixels: size, pixel ratio, and either the name
  // and id (letter) or the image's cacheKey, which differs for each new image. Anything new drawn
  // below must be added here, or the old picture stays.
  const QString chave = QString::number(width()) + u'x' + QString::number(height()) + u'@' + QString::number(dpr) + u'|' +
                        (_imagem.isNull() ? QStringLiteral("r|") + _params.nome + u'|' + _params.id
                                          : QStringLiteral("i|") + QString::number(_imagem.cacheKey()));
  if (_pintado.isNull() || chave != _chavePintado) {
    _chavePintado = chave;
    _pintado = QImage((QSizeF(size()) * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter below works in widget units: a 40 px widget at ratio 1.5 has
    // a 60 x 60 buffer but is still drawn as 40 x 40.
    _pintado.setDevicePixelRatio(dpr);
    _pintado.fill(Qt::transparent);
    QPainter q(&_pintado);
    q.setRenderHint(QPainter::Antialiasing);
    q.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r(0, 0, width(), height());
    QPainterPath circulo;
    circulo.addEllipse(r);
    q.setClipPath(circulo);
    if (_imagem.isNull()) pintarReservaAvatar(q, r, _params.nome, corDoJogador(_params.id));
    else q.drawImage(r, _imagem);
  }
  QPainter p(this);
  p.drawImage(QPointF(0, 0), _pintado);
}

// ---- AroAvatar ----

AroAvatar::AroAvatar(QString moldura, double tamanho, QWidget* pai) : QWidget(pai), _moldura(std::move(moldura)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const int lado = std::max(1, int(std::lround(tamanho)));
  setFixedSize(lado, lado);
  const QString caminho = caminhoColecao(_moldura);
  // With no path nothing is read, `_imagem` stays null and paintEvent draws the ring for good.
  if (caminho.isEmpty()) return;
  const int fisico = std::max(1, int(std::lround(tamanho * devicePixelRatioF())));
  QPointer<AroAvatar> vivo(this);
  [[maybe_unused]] auto t = _ler(vivo, caminho, fisico);
}

QCoro::Task<> AroAvatar::_ler(QPointer<AroAvatar> vivo, QString caminho, int fisico) {
  QImage img;
  try {
    const QByteArray bytes = co_await ImagemArte::lerAsset(caminho);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader leitor(&buffer);
    const QSize original = leitor.size();
    if (original.isValid() && original.width() >= 5 && original.height() >= 5 &&
        original.width() <= CacheFotos::limiteLado && original.height() <= CacheFotos::limiteLado) {
      // Fits the whole frame inside the square, with no cropping: 200 x 100 for 96 pixels becomes
      // 96 x 48.
      leitor.setScaledSize(original.scaled(fisico, fisico, Qt::KeepAspectRatio));
      img = leitor.read();
    }
  } catch (const std::exception&) {
  }
  if (!vivo || img.isNull()) co_return;
  vivo->_imagem = std::move(img);
  vivo->update();
}

void AroAvatar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (_imagem.isNull()) {
    pintarAroReserva(p, size(), _moldura);
    return;
  }
  // The image is in physical pixels and the widget in logical ones, so it is fitted again: 96 x 48
  // in a 48 px widget is drawn 48 x 24, starting at y = 12.
  QSizeF alvo = QSizeF(_imagem.size()).scaled(size(), Qt::KeepAspectRatio);
  p.drawImage(QRectF(QPointF((width() - alvo.width()) / 2, (height() - alvo.height()) / 2), alvo), _imagem);
}

// ---- AvatarVorane ----

AvatarVorane::AvatarVorane(ParamsAvatarVorane params, QWidget* pai) : QWidget(pai), _params(std::move(params)) {
  const double s = _params.tamanho;
  const int lado = std::max(1, int(std::lround(s)));
  setFixedSize(lado, lado);
  setAccessibleName(_params.nome);
  setAccessibleDescription(QString());

  // The portrait takes 0.76 of the side and the 0.12 offset used below leaves the same margin all
  // round (0.12 + 0.76 + 0.12 = 1). Changing one means changing the other.
  ParamsAvatarJogador interno{.id = _params.id, .nome = _params.nome, .asset = caminhoColecao(_params.avatar), .tamanho = 0.76 * s};
  if (auto foto = resolverFoto(_params.base.isEmpty() ? Config::baseApi() : _params.base, _params.fotoUrl)) {
    interno.fotoUrl = foto->url.toString(QUrl::FullyEncoded);
    // The headers are copied only for an address under the API base; sending them with an absolute
    // address would hand them to another host.
    if (foto->comCabecalhos) interno.cabecalhos = _params.cabecalhos;
  }
  // Both layers are made without a parent, because the branch below decides whether the collection
  // portrait or this widget takes them.
  _retrato = new AvatarJogador(std::move(interno));
  // An unsafe frame id never becomes a path; it still picks the ring's colour.
  _aro = new AroAvatar(_params.moldura, s);
  if (_params.acervo) {
    _camadas = new RetratoPerfilAcervo(_params.id, _retrato, _aro, this);
    _camadas->setGeometry(0, 0, lado, lado);
  } else {
    _retrato->setParent(this);
    _aro->setParent(this);
    _retrato->move(int(std::lround(0.12 * s)), int(std::lround(0.12 * s)));
    _aro->move(0, 0);
    // The ring covers the full square and has to lie above the portrait; being transparent to the
    // mouse, it leaves clicks to the widgets underneath.
    _aro->raise();
  }
}
