/*
 * Gives three small widgets their bodies: a screen that paints only its title over the background
 * colour, a layer filled by a single child, and a strip that just keeps its arguments.
 */
#include "src/telas/provisorias.hpp"

#include "src/estado/texto_servidor.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/fila.hpp"
#include "src/servicos/som.hpp"

#include "src/servicos/acervo_perfil.hpp"

#include "src/arte/arte.hpp"
#include "src/arte/arte_elementos.hpp"
#include "src/partida/arte_partida.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/remake_partida.hpp"
#include "src/telas/lobby_interno.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QMouseEvent>
#include <QRegularExpression>
#include <QPointer>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>


// Strong focus lets the screen take the keyboard by tab or click although it has no controls.
TelaProvisoria::TelaProvisoria(QString titulo, QWidget* pai) : QWidget(pai), _titulo(std::move(titulo)) {
  setFocusPolicy(Qt::StrongFocus);
}

void TelaProvisoria::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(tema::cores::fundo));
  tema::desenharTexto(p, QRectF(rect()), tema::tituloEstilo(22), _titulo, Qt::AlignCenter);
}

// ---- Destinations ----






// ---- Layers ----

CamadaUnica::CamadaUnica(QWidget* filho, QWidget* pai) : QWidget(pai), _filho(filho ? filho : new QWidget) {
  // A null child was replaced by an empty widget above, so `filho()` has something to return.
  // Adding it to the layout makes the layer its parent, and so its owner.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(_filho);
}



// Keeps `jogo` by reference, so the game must outlive the strip.
FaixaMigrarParaPlay::FaixaMigrarParaPlay(Jogo& jogo_, bool compacta_, QWidget* pai) : QWidget(pai), jogo(jogo_), compacta(compacta_) {}

