// A large piece of art whose edges fade smoothly to transparent, so that it melts into the
// screen behind it. The faded image is rendered off the UI thread once per asset, size,
// alignment and fades, at the screen's pixel density (at most 2×, at most 1100 px on the long
// side), and the last 6 renderings are kept in a cache shared by every instance.
//
//   new ImagemEsfumada({.caminho = Arte::retrato(id), .reserva = new ReservaHeroi(id, "pt"),
//                       .alinhamento = Qt::AlignTop | Qt::AlignHCenter, .esmaecerBaixo = {0.62, 0.96}}, pai);
//
// Art that does not exist shows `reserva`; art that exists but cannot be decoded leaves the
// element empty and writes "imagem_esfumada: <error>" to the debug console.
#pragma once

#include <QFuture>
#include <QImage>
#include <QPropertyAnimation>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

using FaixaEsfumada = std::pair<double, double>;  // (start, end) across the image, 0..1

struct ParamsImagemEsfumada {
  QString caminho;
  QWidget* reserva = nullptr;  // owned by the element
  Qt::Alignment alinhamento = Qt::AlignTop | Qt::AlignHCenter;
  std::optional<FaixaEsfumada> esmaecerDireita;
  FaixaEsfumada esmaecerBaixo{0.7, 1.0};
  std::optional<FaixaEsfumada> esmaecerEsquerda;
  std::optional<FaixaEsfumada> esmaecerTopo;
};

class ImagemEsfumada final : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double opacidade READ opacidade WRITE definirOpacidade)

public:
  static constexpr int tamanhoCache = 6;
  static constexpr int ladoMaximo = 1100;
  static constexpr int fadeMs = 220;

  explicit ImagemEsfumada(const ParamsImagemEsfumada& params, QWidget* pai = nullptr);
  ~ImagemEsfumada() override;

  const ParamsImagemEsfumada esfumado;

  // Asks for the rendering that fits a logical size at a pixel ratio.
  void _pedir(QSizeF tamanho, double razao);
  QString _chaveDe(QSizeF tamanho) const;
  const std::optional<QString>& chaveAtual() const { return _chaveAtual; }
  const QImage& imagemAtual() const { return _imagemAtual; }
  bool mostraReserva() const { return _mostraReserva; }
  double opacidade() const { return _opacidade; }
  void definirOpacidade(double o);

  // The pixel size of a rendering for a logical size and pixel ratio.
  static QSize tamanhoPixels(QSizeF tamanho, double razao);
  // The column (or row) factors of a fade: `fim` is an end fade (right, bottom), otherwise a
  // start fade (left, top); an absent pair gives all 1.
  static std::vector<float> fatores(int n, const std::optional<FaixaEsfumada>& fim, const std::optional<FaixaEsfumada>& inicio);
  // Renders the faded image from encoded bytes (any thread); a null image and the error text on
  // failure.
  static std::pair<QImage, QString> renderizar(const QByteArray& bytes, QSize pixels, Qt::Alignment alinhamento,
                                               const ParamsImagemEsfumada& fades);
  // The shared cache, newest last (tests).
  static const std::vector<std::pair<QString, QImage>>& cache();
  static void limparCache();

  // Where the art's bytes come from (the app's asset bundle; tests give their own).
  static std::function<QCoro::Task<QByteArray>(QString)> lerAsset;

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

private:
  QCoro::Task<> _gerar(QString chave, QSize pixels);
  void _mostrar(QImage img);

  std::optional<QString> _chaveAtual;
  QImage _imagemAtual;
  bool _mostraReserva = false;
  double _opacidade = 0;
  QPropertyAnimation _fade;
  std::shared_ptr<bool> _vivo = std::make_shared<bool>(true);
};
