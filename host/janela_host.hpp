// The program's one top-level window: "Vorane: Zelvância" at (10, 10), 1280 x 720 logical
// units outer size (Qt scales logical units by the monitor's DPI), created hidden and shown
// when the app reports its first frame. On Windows its title bar follows the system's light or
// dark app setting.
#pragma once

#include <QWidget>

class JanelaHost final : public QWidget {
public:
  static QString titulo() { return QStringLiteral("Vorane: Zelvância"); }
  static constexpr QPoint origem{10, 10};
  static constexpr QSize tamanho{1280, 720};

  JanelaHost();

  // Shows the window the first time it is called; true then, false on later calls.
  bool mostrarNoPrimeiroQuadro();
  // Closing the window ends the event loop.
  void definirSairAoFechar(bool sair) { _sairAoFechar = sair; }
  bool sairAoFechar() const { return _sairAoFechar; }

protected:
  void showEvent(QShowEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;
  bool nativeEvent(const QByteArray& tipo, void* mensagem, qintptr* resultado) override;

private:
  void ajustarMoldura();

  bool _mostrada = false;
  bool _molduraAjustada = false;
  bool _sairAoFechar = false;
};
