// What the sign-in panels around a mailed code (the e-mail confirmation, the password reset, the
// ownership proof) share: their column (a header, then what the panel adds, gaps of 10), the
// password field and the "code sent" line, and for the panels that send one request at a time
// (`PainelPedido`) the busy flag with the error line it clears when a request starts and fills
// when one fails.
#pragma once

#include "src/l10n/textos.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

class CampoVorane;
class Jogo;
class QVBoxLayout;
class TextoVorane;

namespace entrada {

// Makes `painel` the panel content named `nome`: at least `largura` − 32 wide, a column with no
// margins and gaps of 10 that starts with the header `titulo` (with `icone`, when given).
QVBoxLayout* colunaPainel(QWidget* painel, const QString& nome, int largura, const QString& titulo, QWidget* icone = nullptr);
// The password field named `nome` with the placeholder of the text `chave`: hidden text, no
// predictions.
CampoVorane* campoSenha(const Textos& tx, const QString& chave, const QString& nome);
// "codigo_enviado" in the accent, named `nome`.
TextoVorane* textoCodigoEnviado(const Textos& tx, const QString& nome);

}  // namespace entrada

// A panel that sends one request at a time. While one runs the panel is busy and its controls
// say so; a failure shows its message on the error line; a request that answers true closes the
// panel confirmed. Whatever the request does after the panel went away, the panel is not touched.
class PainelPedido : public QWidget {
  Q_OBJECT
public:
  bool ocupado() const { return _ocupado; }
  TextoVorane* erro() const { return _erro; }

protected:
  PainelPedido(Textos tx, Jogo& jogo, std::function<void(bool)> fechar, const QString& nome, int largura, const QString& titulo,
               QWidget* icone = nullptr, QWidget* pai = nullptr);

  // Brings the controls up to date with the busy flag.
  virtual void _atualizar() = 0;
  // Sends `pedido` as the panel's request (nothing when one runs already).
  QCoro::Task<> _pedir(std::function<QCoro::Task<bool>()> pedido);

  const Textos _tx;
  Jogo& _jogo;
  std::function<void(bool)> _fechar;
  bool _ocupado = false;
  QVBoxLayout* _coluna;
  TextoVorane* _erro = nullptr;  // made and placed by the panel

private:
  bool comecar();
  void terminar(const QPointer<PainelPedido>& vivo, std::exception_ptr falha);
};
