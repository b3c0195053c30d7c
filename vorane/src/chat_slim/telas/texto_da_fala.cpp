#include "src/chat_slim/telas/texto_da_fala.hpp"

#include <QMouseEvent>
#include <QVBoxLayout>

TextoDaFala::TextoDaFala(FalaRef fala, const TemaChatSlim& t, const TextosChatSlim& textos, bool traduzir,
                         tema::EstiloTexto estilo, QWidget* pai)
    : QWidget(pai), _fala(std::move(fala)), _textos(textos) {
  auto [texto, traduzido] = _fala->textoPara(textos.idioma, traduzir);
  _traducao = texto;
  _traduzido = traduzido;
  auto* coluna = new QVBoxLayout(this);
  coluna->setContentsMargins(0, 0, 0, 0);
  coluna->setSpacing(2);
  _principal = new TextoVorane(texto, std::move(estilo), this);
  coluna->addWidget(_principal);
  if (_traduzido) {
    _linha = new TextoVorane({}, t.estilo({.tamanho = 10.5, .peso = 500, .cor = t.textoSuave}), this);
    _linha->setCursor(Qt::PointingHandCursor);
    coluna->addWidget(_linha);
  }
  _mostrar();
}

void TextoDaFala::alternar() {
  if (!_traduzido) return;
  _original = !_original;
  _mostrar();
}

void TextoDaFala::mousePressEvent(QMouseEvent* e) {
  if (_linha && _linha->geometry().contains(e->position().toPoint())) {
    alternar();
    e->accept();
    return;
  }
  QWidget::mousePressEvent(e);
}

void TextoDaFala::_mostrar() {
  _principal->definirTexto(mostrandoTraducao() ? _traducao : _fala->texto);
  if (_linha)
    _linha->definirTexto(mostrandoTraducao() ? _textos.traduzido + QStringLiteral(" · ") + _textos.verOriginal
                                             : _textos.verTraducao);
}
