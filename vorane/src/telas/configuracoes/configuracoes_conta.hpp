// The account deletion panel of the settings' account section. The way of proving the request
// is fixed when the panel opens: the current password when the account has one, else a code
// sent to the account e-mail when there is one, else the typed phrase the server checks.
#pragma once

#include "base.hpp"
#include "src/l10n/textos.hpp"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class BotaoVorane;
class CampoVorane;
class Jogo;
class QVBoxLayout;

enum class ModoExclusao { senha, codigo, frase };

class PainelExcluirConta final : public QWidget {
  Q_OBJECT
public:
  static constexpr int largura = 520;
  // The mode for an account document: "temSenha" true, else "emailMascarado" present, else phrase.
  static ModoExclusao modoPara(const Json& conta);

  PainelExcluirConta(Textos tx, Jogo& jogo, ModoExclusao modo, QWidget* pai = nullptr);

  ModoExclusao modo() const { return _modo; }
  bool codigoEnviado() const { return _codigoEnviado; }
  // The body of `POST /conta/excluir` from the current input.
  Json corpo() const;

  QCoro::Task<> _enviarCodigo();
  QCoro::Task<> _excluirParaSempre();

private:
  void _montarEntrada();

  Textos _tx;
  Jogo& _jogo;
  ModoExclusao _modo;
  bool _codigoEnviado = false;
  bool _enviando = false;
  bool _excluindo = false;
  QVBoxLayout* _areaEntrada = nullptr;
  CampoVorane* _senha = nullptr;
  CampoVorane* _codigo = nullptr;
  CampoVorane* _frase = nullptr;
  BotaoVorane* _botaoEnviar = nullptr;
  BotaoVorane* _botaoExcluir = nullptr;
};
