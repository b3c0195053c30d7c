// The reports assistant's screenshot: the root places the app's whole navigator inside
// `TavrelCaptura` (under the banners and badges it stacks above, which are therefore never in a
// screenshot); `capturar` photographs it when the assistant opens, before its panel slides in.
// The picture itself never leaves memory: `revisarCaptura` lets the player drag black covers
// over anything private and gives only a re-rendered copy with the covers burned into its
// pixels, as "captura.png".
#pragma once

#include "tavrel/modelos.hpp"
#include "tavrel/textos.hpp"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class PainelTavrel;
class TextoVorane;

class TavrelCaptura final : public QWidget {
  Q_OBJECT
public:
  static constexpr int ladoMaximo = 1920;

  // Takes `filho`, which fills it. The newest boundary is the one `capturar` photographs.
  explicit TavrelCaptura(QWidget* filho, QWidget* pai = nullptr);
  ~TavrelCaptura() override;
  QWidget* filho() const { return _filho; }

  // The boundary in use (the process-wide key), or null.
  static TavrelCaptura* limite();
  // The subtree as a picture at the pixel ratio `razao` of its logical size; none without a
  // boundary, before it is laid out, or when rendering fails.
  static std::optional<QImage> capturar();
  // clamp(1920 / longest side, 0.01, 1): the picture is never larger than 1920 on its longest
  // side, nor than the logical size.
  static double razao(QSizeF logico);

private:
  QWidget* _filho;
  static inline QPointer<TavrelCaptura> _limite;
};

// A copy of `imagem` at its own pixel size with every cover (normalised to 0..1) filled in opaque
// black.
QImage queimarCapas(const QImage& imagem, const std::vector<QRectF>& capas);

// The review dialog's content: the screenshot under the drawing gestures, "limpar", "cancelar"
// and "anexar_print"; only "conta_alterada" with "fechar" once the session guard is invalid.
class RevisaoTavrel final : public QWidget {
  Q_OBJECT
public:
  static constexpr int largura = 540;
  using Fechar = std::function<void(const std::optional<TavrelAnexo>&)>;

  RevisaoTavrel(TavrelSessao& sessao, QImage imagem, TavrelTextos textos, Fechar fechar, QWidget* pai = nullptr);
  ~RevisaoTavrel() override;

  const std::vector<QRectF>& capas() const { return _capas; }
  // The cover being dragged (normalised), none without a drag.
  std::optional<QRectF> arrasto() const;
  bool ocupado() const { return _ocupado; }
  const std::optional<QString>& erro() const { return _erro; }
  QWidget* superficie() const { return _superficie; }
  PainelTavrel* painel() const { return _painel; }

  // The gestures in the surface's coordinates.
  void iniciarArrasto(QPointF ponto);
  void moverArrasto(QPointF ponto);
  void terminarArrasto();
  void cancelarArrasto();
  // "limpar": every cover and the drag in progress go.
  void limpar();
  // "anexar_print": burns the covers (the one being dragged too) into a copy, encodes it as PNG
  // and closes with it; "anexo_invalido" and stays open when there is no PNG or it is too large.
  void anexar();

  // The normalised rectangle of two surface points, clamped to the picture.
  QRectF normalizar(QPointF a, QPointF b) const;

private:
  void _construir();
  void _mostrarErro();
  // The guard still there and valid.
  bool _sessaoValida() const { return _sessao && _sessao->valida(); }
  void _aoMudarSessao();

  // Guarded: the dialog may outlive the guard it was given (it is deleted through the event loop).
  QPointer<TavrelSessao> _sessao;
  QImage _imagem;
  TavrelTextos _textos;
  Fechar _fechar;
  std::vector<QRectF> _capas;
  std::optional<QPointF> _inicio, _atual;
  bool _ocupado = false;
  std::optional<QString> _erro;
  PainelTavrel* _painel = nullptr;
  QWidget* _superficie = nullptr;
  TextoVorane* _textoErro = nullptr;
  bool _valida = true;
};

// Opens the review of `imagem`; the redacted "captura.png" attachment, or none when the dialog
// was dismissed, cancelled or the session changed.
QCoro::Task<std::optional<TavrelAnexo>> revisarCaptura(QWidget* contexto, QImage imagem, TavrelTextos textos, TavrelSessao& sessao);
