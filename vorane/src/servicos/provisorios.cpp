/*
 * Records calls by name and, for a name marked as pending, shows a placeholder page and waits
 * until it closes.
 */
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
  // Recorded before any check, so a call that shows nothing is listed too.
  chamadas().append(nome);
  // A null context is treated like a missing navigator: nothing is shown and the result is false.
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav || !pendentes().contains(nome)) co_return false;
  // (Arguments of an awaited call are named locals: g++ 12 destroys temporaries inside co_await twice.)
  std::unique_ptr<Rota> rota = componentes::rota(new TelaProvisoria(nome), {.animar = false});
  co_await nav->empurrar(std::move(rota));
  co_return true;
}



