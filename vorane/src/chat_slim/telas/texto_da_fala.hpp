// A message's text for its reader: the translation when `FalaChat::textoPara` picks one, with
// a small line below ("Translated · See original") that switches to the original and back;
// otherwise the plain text. Texts are always plain text.
#pragma once

#include "src/chat_slim/src/modelos.hpp"
#include "src/chat_slim/src/textos.hpp"
#include "src/chat_slim/telas/tema.hpp"

#include <QWidget>

class TextoVorane;

class TextoDaFala final : public QWidget {
  Q_OBJECT

public:
  TextoDaFala(FalaRef fala, const TemaChatSlim& tema, const TextosChatSlim& textos, bool traduzir,
              tema::EstiloTexto estilo, QWidget* pai = nullptr);

  // Shown translated (true) or original; only a translated message can switch.
  bool mostrandoTraducao() const { return _traduzido && !_original; }
  bool traduzivel() const { return _traduzido; }
  // Switches between translation and original (nothing without a translation).
  void alternar();
  TextoVorane* principal() const { return _principal; }
  TextoVorane* linha() const { return _linha; }

protected:
  void mousePressEvent(QMouseEvent* e) override;

private:
  void _mostrar();

  FalaRef _fala;
  const TextosChatSlim& _textos;
  QString _traducao;
  bool _traduzido = false;
  bool _original = false;
  TextoVorane* _principal;
  TextoVorane* _linha = nullptr;
};
