// One item of the cosmetics catalogue on screen, `tamanho` logical pixels wide with its
// picture's aspect ratio: the picture file that fits the device pixels, falling back to the
// preview picture and then to the caller's `reserva` widget when a picture cannot be loaded.
//
//   auto* v = new CosmeticoVisual(item, 96, new MeuMarcador, pai);
//
// Items are drawn still (no screen moves a cosmetic by its movement).
#pragma once

#include "zorq_cosmeticos/src/cosmetico_catalogo.hpp"

#include <QImage>
#include <QPointer>
#include <QWidget>

class CosmeticoVisual final : public QWidget {
public:
  // `reserva` becomes a child of the visual, hidden until it is needed.
  CosmeticoVisual(CosmeticoItem item, double tamanho, QWidget* reserva, QWidget* pai = nullptr);

  // New values: rebuilds the picture.
  void definir(CosmeticoItem item, double tamanho);

  // The device pixels asked of the item: tamanho × pixel ratio, rounded up, within 64..1024.
  static int pixelsPara(double tamanho, double razao);

  enum class Mostra { carregando, escolhida, previa, reserva };
  Mostra mostra() const { return _mostra; }
  // The picture chosen for the current size and ratio.
  const CosmeticoMidia& escolhida() const { return _item.imagem(_pixels); }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void _construir();
  void _carregar(const CosmeticoMidia& midia, bool ePrevia);
  void _falhou(bool ePrevia);

  CosmeticoItem _item;
  double _tamanho;
  QPointer<QWidget> _reserva;
  double _razao = 0;
  int _pixels = 64;
  int _geracao = 0;
  Mostra _mostra = Mostra::carregando;
  QImage _imagem;
};
