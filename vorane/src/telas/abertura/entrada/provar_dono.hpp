// Two panels that resolve a refused sign-in in place: the proof that an existing account is the
// player's ("vincular_com_prova": its password or a mailed code) and the wait for another
// device to release the account ("session_busy").
//
//   co_await entrada::abrirProvarDono(this, jogo, erro.corpo);
//   co_await entrada::esperarOutroAparelho(this, jogo, erro.corpo["handoff"]);
#pragma once

#include "base.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/abertura/entrada/painel_pedido.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>

class BotaoVorane;
class CampoVorane;
class LinkVorane;
class QVBoxLayout;
class TextoVorane;

namespace entrada {

inline constexpr int larguraProva = 500;
inline constexpr int larguraEspera = 460;

// The proof panel for the error body `corpo` ({"vale", "temSenha", "emailMascarado"});
// completes when it closes (proof accepted: the session is open; or dismissed).
QCoro::Task<> abrirProvarDono(QWidget* contexto, Jogo& jogo, Json corpo);

// The non-dismissable wait panel while `Jogo::esperarTroca` polls the hand-off `handoff`
// ({"id", "secret"}); `aoLiberar` opens the released session instead of the app state. A
// refusal shows "outro_aparelho_recusou"; a failure of the wait is shown with the error display.
QCoro::Task<> esperarOutroAparelho(QWidget* contexto, Jogo& jogo, Json handoff, Jogo::AbrirSessao aoLiberar = {});

// Removes the route that holds `conteudo` from its navigator, if it is still there.
void removerRotaDe(const QPointer<QWidget>& conteudo);

}  // namespace entrada

// The proof panel's content.
class PainelProvarDono final : public PainelPedido {
  Q_OBJECT
public:
  PainelProvarDono(Textos tx, Jogo& jogo, Json corpo, std::function<void(bool)> fechar, QWidget* pai = nullptr);

  bool modoCodigo() const { return _modoCodigo; }
  bool codigoEnviado() const { return _enviado; }
  CampoVorane* senha() const { return _senha; }
  CampoVorane* codigo() const { return _codigo; }
  LinkVorane* usarCodigo() const { return _usarCodigo; }
  BotaoVorane* enviarCodigo() const { return _enviarCodigo; }
  BotaoVorane* confirmar() const { return _confirmar; }

  QCoro::Task<> _pedirCodigo();
  QCoro::Task<> _confirmarProva();

protected:
  // Builds the content of the current mode again (the fields keep their text).
  void _atualizar() override { montar(); }

private:
  void montar();

  QString _vale;
  bool _modoCodigo;
  bool _enviado = false;
  QString _textoSenha, _textoCodigo;  // kept across rebuilds
  QVBoxLayout* _modo;
  QVBoxLayout* _rodape;
  QWidget* _conteudo = nullptr;
  CampoVorane* _senha = nullptr;
  CampoVorane* _codigo = nullptr;
  LinkVorane* _usarCodigo = nullptr;
  BotaoVorane* _enviarCodigo = nullptr;
  BotaoVorane* _confirmar = nullptr;
};

// The wait panel's content; a panel first built after the wait ended closes itself after its
// first frame.
class PainelOutroAparelho final : public QWidget {
  Q_OBJECT
public:
  PainelOutroAparelho(Textos tx, std::shared_ptr<bool> terminou, QWidget* pai = nullptr);

protected:
  void showEvent(QShowEvent* e) override;

private:
  std::shared_ptr<bool> _terminou;
};
