// Emptying a layout a screen builds again: every item is taken out; its widgets leave the widget
// tree at once (hidden and without a parent: a control that was tapped may still be running its
// handler) and are deleted at the next return to the event loop; nested layouts are emptied the
// same way and deleted.
//
//   componentes::esvaziar(_corpo);
//   _corpo->addWidget(novoConteudo);
#pragma once

class QLayout;

namespace componentes {

void esvaziar(QLayout* layout);

}  // namespace componentes
