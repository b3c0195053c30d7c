/*
 * Keeps two process-wide collections, the calls received and the pending notices, and turns a
 * pending notice into a placeholder page. A call is recorded first, then needs both a navigator
 * and a pending entry before a page is pushed.
 */
#include "apoio/avisos_falsos.hpp"

#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QPainter>

#include <memory>

TelaProvisoria::TelaProvisoria(QString titulo, QWidget* pai) : QWidget(pai), _titulo(std::move(titulo)) {
  setFocusPolicy(Qt::StrongFocus);
}

void TelaProvisoria::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(tema::cores::fundo));
  tema::desenharTexto(p, QRectF(rect()), tema::tituloEstilo(22), _titulo, Qt::AlignCenter);
}

QStringList& avisos_falsos::chamadas() {
  // Lives for the whole process, so entries carry over between tests until cleared.
  static QStringList lista;
  return lista;
}

QSet<QString>& avisos_falsos::pendentes() {
  static QSet<QString> nomes;
  return nomes;
}

QCoro::Task<bool> avisos_falsos::mostrarSePendente(QWidget* contexto, QString nome) {
  // Recorded before the checks, so calls that show nothing are listed too.
  chamadas().append(nome);
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav || !pendentes().contains(nome)) co_return false;
  // (Arguments of an awaited call are named locals: g++ 12 destroys temporaries inside co_await twice.)
  std::unique_ptr<Rota> rota = componentes::rota(new TelaProvisoria(nome), {.animar = false});
  co_await nav->empurrar(std::move(rota));
  co_return true;
}
