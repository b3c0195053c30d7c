// A layout that places its items left to right and wraps them onto new lines when the width
// runs out; each line is centred when `centrada` is set. Its height follows its width.
#pragma once

#include <QLayout>
#include <QList>

class FileiraQuebravel final : public QLayout {
public:
  explicit FileiraQuebravel(QWidget* pai = nullptr, int espacoH = 8, int espacoV = 8, bool centrada = false);
  ~FileiraQuebravel() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(_itens.size()); }
  QLayoutItem* itemAt(int indice) const override { return _itens.value(indice); }
  QLayoutItem* takeAt(int indice) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override { return _arrumar(QRect(0, 0, largura, 0), false); }
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& r) override;

private:
  int _arrumar(const QRect& r, bool aplicar) const;

  QList<QLayoutItem*> _itens;
  int _espacoH;
  int _espacoV;
  bool _centrada;
};
