/*
 * Shows one catalogue picture in a fixed-size widget, fetching and decoding it asynchronously.
 * Construction, new values and a change of pixel ratio lead to the same rebuild, which picks a
 * picture, sizes the widget and starts a load. A finished load stores the image and repaints; a
 * failed one moves on to the preview, then to the reserve widget. A generation counter shared by
 * all loads decides whose result counts.
 */
#include "zorq_cosmeticos/src/cosmetico_visual.hpp"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>

#include <qcoro/qcoronetworkreply.h>

#include <cmath>

namespace {

// A picture file is at most this large; a bigger answer is dropped.
constexpr qint64 limiteDaImagem = 4 * 1024 * 1024;

QNetworkAccessManager& redeDasImagens() {
  static const auto rede = cosmeticos_transporte::clientePublico();
  return *rede;
}

// The picture at `url` decoded at `largura` pixels wide (keeping its aspect); null on any failure.
QCoro::Task<QImage> carregarImagem(QUrl url, int largura) {
  QNetworkRequest req(url);
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  req.setTransferTimeout(10000);
  QNetworkReply* r = redeDasImagens().get(req);
  // Aborting finishes the reply with an error, so an oversized body resumes the wait below and
  // ends as a null image.
  QObject::connect(r, &QNetworkReply::downloadProgress, r, [r](qint64 recebidos, qint64) {
    if (recebidos > limiteDaImagem) r->abort();
  });
  co_await r;
  r->deleteLater();
  const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Redirects are not followed and a 3xx is no network error, so the status test is what rejects
  // it.
  if (r->error() != QNetworkReply::NoError || status != 200) co_return QImage{};
  QByteArray bytes = r->readAll();
  QBuffer buffer(&bytes);
  QImageReader leitor(&buffer);
  const QSize original = leitor.size();
  // Only shrinks: 512x256 at largura 96 decodes as 96x48. The height stays at least 1 for very
  // flat pictures.
  if (original.isValid() && original.width() > largura)
    leitor.setScaledSize(QSize(largura, std::max(1, int(std::lround(double(original.height()) * largura / original.width())))));
  co_return leitor.read();
}

}  // namespace

CosmeticoVisual::CosmeticoVisual(CosmeticoItem item, double tamanho, QWidget* reserva, QWidget* pai)
    : QWidget(pai), _item(std::move(item)), _tamanho(tamanho), _reserva(reserva) {
  if (_reserva) {
    _reserva->setParent(this);
    _reserva->hide();
  }
  _construir();
}

void CosmeticoVisual::definir(CosmeticoItem item, double tamanho) {
  _item = std::move(item);
  _tamanho = tamanho;
  _construir();
}

int CosmeticoVisual::pixelsPara(double tamanho, double razao) {
  const double pixels = std::ceil(tamanho * razao);
  // NaN or infinity cannot be converted to int, so both give the minimum; otherwise 96 at ratio
  // 1.5 gives 144, and 40 at 1.0 gives 64.
  if (!std::isfinite(pixels)) return 64;
  return int(std::clamp(pixels, 64.0, 1024.0));
}

QSize CosmeticoVisual::sizeHint() const {
  const CosmeticoMidia& m = escolhida();
  const int largura = int(std::lround(_tamanho));
  return {largura, std::max(1, int(std::lround(_tamanho * m.altura / m.largura)))};
}

void CosmeticoVisual::_construir() {
  _razao = devicePixelRatioF();
  // Must precede sizeHint() and escolhida(), which both choose the picture by _pixels.
  _pixels = pixelsPara(_tamanho, _razao);
  setFixedSize(sizeHint());
  if (_reserva) {
    _reserva->setGeometry(rect());
    _reserva->hide();
  }
  _imagem = QImage();
  _mostra = Mostra::carregando;
  const CosmeticoMidia& m = escolhida();
  // Compares addresses, not values: when the choice is already the preview, a failure goes
  // straight to the reserve.
  _carregar(m, &m == &_item.previa);
  update();
}

void CosmeticoVisual::_carregar(const CosmeticoMidia& midia, bool ePrevia) {
  // Makes every load still in flight stale.
  const int geracao = ++_geracao;
  const QUrl url = midia.uri;
  const int largura = std::min(_pixels, midia.largura);
  QPointer<CosmeticoVisual> eu(this);
  // The lambda captures nothing because it is destroyed before the coroutine ends; its by-value
  // parameters live on in the coroutine frame.
  [[maybe_unused]] auto tarefa = [](QPointer<CosmeticoVisual> eu, QUrl url, int largura, int geracao,
                                    bool ePrevia) -> QCoro::Task<> {
    QImage imagem = co_await carregarImagem(url, largura);
    if (!eu || eu->_geracao != geracao) co_return;  // gone, or a newer picture replaced this one
    if (imagem.isNull()) {
      eu->_falhou(ePrevia);
      co_return;
    }
    eu->_imagem = std::move(imagem);
    eu->_mostra = ePrevia ? Mostra::previa : Mostra::escolhida;
    eu->update();
  }(eu, url, largura, geracao, ePrevia);
}

void CosmeticoVisual::_falhou(bool ePrevia) {
  if (!ePrevia) {
    _carregar(_item.previa, true);
    return;
  }
  _mostra = Mostra::reserva;
  if (_reserva) {
    _reserva->setGeometry(rect());
    _reserva->show();
  }
  update();
}

void CosmeticoVisual::paintEvent(QPaintEvent*) {
  if (!qFuzzyCompare(devicePixelRatioF(), _razao)) {
    // Moved to a screen of another pixel ratio: choose the picture again.
    QMetaObject::invokeMethod(this, [this] { _construir(); }, Qt::QueuedConnection);
    return;
  }
  if (_imagem.isNull() || _mostra == Mostra::reserva) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Fitted inside the box without cropping, centred.
  const QSizeF caixa = size();
  // The box follows the chosen picture, so a preview may differ in shape: 64x64 in a 96x48 box is
  // drawn 48x48 at x 24.
  QSizeF alvo = QSizeF(_imagem.size()).scaled(caixa, Qt::KeepAspectRatio);
  const QRectF r((caixa.width() - alvo.width()) / 2, (caixa.height() - alvo.height()) / 2, alvo.width(), alvo.height());
  p.drawImage(r, _imagem);
}
