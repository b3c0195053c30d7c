/*
 * Implements a shell that holds one page at a time in a layout without margins, and two readers
 * for values from match documents. `_mostrarPaginaSimples` first calls `_tirarPagina`, then
 * records the new page in `_pagina`; a subclass that places its own page has to keep the same
 * order. A locale change goes back to the subclass through `_reescreverPagina`, unless the match
 * is showing.
 */
#include "src/telas/resultados/casca_partida.hpp"

#include "src/partida/fonte_partida.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/partida/tela/partida_online_tela.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

// The whole id must consist of lower-case ASCII letters, digits and underscores: "arena_1" passes,
// while "Arena", "../a" and an empty id fail.
bool casca_partida::idSeguro(const QString& id) {
  static const QRegularExpression re(QStringLiteral("^[a-z0-9_]+$"));
  return re.match(id).hasMatch();
}

// A map that is no object, a missing key and an unreadable number all give none, so the caller
// chooses the default or the error.
std::optional<int> casca_partida::inteiroDe(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return std::nullopt;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? std::nullopt : sala_partida::inteiro(*it);
}


CascaPartida::CascaPartida(const QString& nome, QWidget* pai) : QWidget(pai) {
  setObjectName(nome);
  setFocusPolicy(Qt::StrongFocus);
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
}

JogoTela* CascaPartida::jogoTela() const { return _jogoTela.data(); }

// Accepts null so that a coroutine can pass its QPointer straight in after a wait.
bool CascaPartida::mostrada(const CascaPartida* tela) {
  if (!tela || !tela->_ativo) return false;
  const Rota* r = Rota::de(tela);
  return !r || r->ativa();
}

// Deletion is deferred because the call may come from a handler of a widget on that very page. The
// pointer is cleared at once, leaving room for the next page.
void CascaPartida::_tirarPagina() {
  if (_pagina) {
    _layout->removeWidget(_pagina);
    _pagina->hide();
    _pagina->deleteLater();
  }
  _pagina = nullptr;
}

void CascaPartida::_mostrarPaginaSimples(const QString& nome, const QString& titulo, const std::function<QWidget*(QWidget*)>& aviso,
                                         const std::function<QWidget*(QWidget*)>& legenda) {
  _tirarPagina();
  auto* pagina = new QWidget(this);
  pagina->setObjectName(nome);
  auto* l = new QVBoxLayout(pagina);
  l->setContentsMargins(16, 16, 16, 16);
  l->setSpacing(0);
  l->addWidget(new CabecalhoPainel(titulo));
  if (aviso) {
    // The notice takes the room below the header and centres itself in it.
    l->addWidget(aviso(pagina), 1);
  } else {
    l->addStretch(1);
    l->addWidget(new Carregando({.tamanho = 40}), 0, Qt::AlignHCenter);
    if (legenda) {
      l->addSpacing(16);
      l->addWidget(legenda(pagina), 0, Qt::AlignHCenter);
    }
    l->addStretch(1);
  }
  _pagina = pagina;
  _layout->addWidget(pagina);
}

// A route that is no longer active is left alone, so a second tap on close does nothing.
void CascaPartida::_sair() {
  Rota* rota = Rota::de(this);
  if (!rota || !rota->ativa()) return;
  Navegador* nav = rota->navegador();
  if (rota->ehAtual()) nav->fechar();
  else nav->remover(rota);
}

void CascaPartida::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), QColor::fromRgba(tema::cores::fundo)); }

// `_layout` is tested before the virtual call, so nothing is rewritten until the shell has been
// set up.
void CascaPartida::changeEvent(QEvent* evento) {
  QWidget::changeEvent(evento);
  // The plain page is worded in the screen's language, known once it sits in its route.
  if (evento->type() == QEvent::LocaleChange && _layout && !_emJogo()) _reescreverPagina();
}
