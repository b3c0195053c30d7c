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


TelaProvisoria::TelaProvisoria(QString titulo, QWidget* pai) : QWidget(pai), _titulo(std::move(titulo)) {
  setFocusPolicy(Qt::StrongFocus);
}

void TelaProvisoria::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(tema::cores::fundo));
  tema::desenharTexto(p, QRectF(rect()), tema::tituloEstilo(22), _titulo, Qt::AlignCenter);
}

// ---- Destinations ----



TelaPerfil::TelaPerfil(Jogo& jogo_, int aba_, std::optional<QString> jogador_)
    : TelaProvisoria(QStringLiteral("Perfil")), jogo(jogo_), aba(aba_), jogador(std::move(jogador_)) {}


TelaRanking::TelaRanking(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Ranking")), jogo(jogo_) {}
TelaClubes::TelaClubes(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Clubes")), jogo(jogo_) {}
TelaWiki::TelaWiki(Jogo& jogo_, QString secao_) : TelaProvisoria(QStringLiteral("Wiki")), jogo(jogo_), secao(std::move(secao_)) {}
TelaLoadouts::TelaLoadouts(Jogo& jogo_, std::optional<QString> heroi_)
    : TelaProvisoria(QStringLiteral("Loadouts")), jogo(jogo_), heroi(std::move(heroi_)) {}
TelaAdmin::TelaAdmin(Jogo& jogo_, QString aba_) : TelaProvisoria(QStringLiteral("Admin")), jogo(jogo_), aba(std::move(aba_)) {}
TelaTavrel::TelaTavrel(bool historico_) : TelaProvisoria(QStringLiteral("Relatos")), historico(historico_) {}

// ---- Layers ----

CamadaUnica::CamadaUnica(QWidget* filho, QWidget* pai) : QWidget(pai), _filho(filho ? filho : new QWidget) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(_filho);
}

TavrelCaptura::TavrelCaptura(QWidget* filho) : CamadaUnica(filho) { setObjectName(QStringLiteral("tavrel:captura")); }


MarcaZelvancia::MarcaZelvancia(double tamanho, bool mostrarNome, QWidget* pai)
    : QWidget(pai), _tamanho(tamanho), _mostrarNome(mostrarNome) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize MarcaZelvancia::sizeHint() const {
  const double nome = _mostrarNome ? tema::larguraTexto(tema::tituloEstilo(_tamanho * 0.5, {.espaco = 2}), QStringLiteral("ZELVÂNCIA")) + 14 : 0;
  return {static_cast<int>(_tamanho + nome), static_cast<int>(_tamanho)};
}

void MarcaZelvancia::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = std::min<double>(_tamanho, height());
  const QPointF c(s / 2, height() / 2.0);
  QPolygonF losango({{c.x(), c.y() - s / 2}, {c.x() + s / 2.6, c.y()}, {c.x(), c.y() + s / 2}, {c.x() - s / 2.6, c.y()}});
  p.setPen(QPen(QColor::fromRgba(tema::cores::ouro), 2));
  p.setBrush(tema::cor(tema::cores::ouro, 0.25));
  p.drawPolygon(losango);
  if (!_mostrarNome) return;
  tema::desenharTexto(p, QRectF(s + 8, 0, width() - s - 8, height()), tema::tituloEstilo(_tamanho * 0.5, {.cor = QColor::fromRgba(tema::cores::ouro), .espaco = 2}),
                      QStringLiteral("ZELVÂNCIA"), Qt::AlignLeft | Qt::AlignVCenter, 1);
}



FaixaMigrarParaPlay::FaixaMigrarParaPlay(Jogo& jogo_, bool compacta_, QWidget* pai) : QWidget(pai), jogo(jogo_), compacta(compacta_) {}



