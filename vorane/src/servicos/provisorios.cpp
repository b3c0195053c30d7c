#include "src/servicos/provisorios.hpp"

#include "src/estado/jogo.hpp"
#include "dados/arenas.hpp"
#include "mapa.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/telas/provisorias.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

// ---- Reports assistant ----

QCoro::Task<> TavrelRelatos::abrir(QWidget* contexto, TavrelAmbiente ambiente, Anexar anexar, TavrelApi api, bool historico,
                                   TavrelSessao& sessao, Texto) {
  if (_aberto) co_return;
  if (!sessao.valida()) throw TavrelFalha(QStringLiteral("conta_alterada"));
  _aberto = true;
  ++aberturas;
  struct Fim {
    ~Fim() { _aberto = false; }
  } fim;
  if (simular) {
    co_await simular(contexto, ambiente, anexar, api, historico);
    co_return;
  }
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav) co_return;
  co_await nav->empurrar(componentes::rota(new TelaTavrel(historico)));
}

LinhaTavrel::LinhaTavrel(QString titulo, std::optional<QString> subtitulo, std::function<void()> aoTocar, QWidget* pai)
    : QWidget(pai), _titulo(std::move(titulo)), _subtitulo(std::move(subtitulo)), _aoTocar(std::move(aoTocar)) {
  setMinimumHeight(44);
  setMinimumWidth(240);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(_titulo);
}

void LinhaTavrel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x0F, 0x21, 0x33));
  p.setPen(QColor(0xEA, 0xF6, 0xFF));
  p.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
             _subtitulo ? _titulo + QStringLiteral(" · ") + *_subtitulo : _titulo);
}

void LinhaTavrel::mouseReleaseEvent(QMouseEvent*) { tocar(); }

// ---- The lobby's neighbours ----

QStringList& provisorios::chamadas() {
  static QStringList lista;
  return lista;
}

QSet<QString>& provisorios::pendentes() {
  static QSet<QString> nomes;
  return nomes;
}

QCoro::Task<bool> provisorios::mostrarSePendente(QWidget* contexto, QString nome) {
  chamadas().append(nome);
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav || !pendentes().contains(nome)) co_return false;
  // (Arguments of an awaited call are named locals: g++ 12 destroys temporaries inside co_await twice.)
  std::unique_ptr<Rota> rota = componentes::rota(new TelaProvisoria(nome), {.animar = false});
  co_await nav->empurrar(std::move(rota));
  co_return true;
}



