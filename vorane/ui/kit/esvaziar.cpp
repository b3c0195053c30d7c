/*
 * Takes items from index 0 until takeAt gives null, going down into nested layouts on the way.
 */
#include "ui/kit/esvaziar.hpp"

#include <QLayout>
#include <QWidget>

namespace componentes {

void esvaziar(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    } else if (QLayout* sub = item->layout()) {
      esvaziar(sub);
    }
    // A nested layout is its own item, so this deletes it, already emptied by the recursion.
    delete item;
  }
}

}  // namespace componentes
