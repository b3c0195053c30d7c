// The login queue: when the game server is full it refuses a sign-in with "servidor_cheio" and
// a ticket in the error body's "fila". This full-screen page shows the place in line and the
// estimate and re-runs the refused sign-in, presenting the ticket ("x-fila-ticket"), at the
// interval the server asks for, until the player is let in or refused for another reason.
// Leaving before being admitted gives the place up (`POST /fila-servidor/sair`).
//
//   if (auto fila = FilaInfo::doJson(erro.corpo["fila"]); erro.codigo == "servidor_cheio" && fila)
//     co_await fila_servidor::abrirFilaServidor(this, jogo, *fila, acao);
#pragma once

#include "base.hpp"
#include "src/l10n/textos.hpp"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Jogo;
class TextoVorane;

// One login-queue ticket as the server hands it out.
struct FilaInfo {
  static constexpr int esperaMinimaS = 5;
  static constexpr int esperaMaximaS = 60;

  QString ticket;
  int posicao = 1;
  int estimativaMin = 1;
  int tentarEmS = 10;  // always within 5..60

  // The ticket of a "fila" member: an object whose "ticket" is a text; the numbers are cut to
  // whole numbers when finite and within the integers' range (else their defaults 1, 1, 10);
  // the wait is clamped to 5..60 s.
  static std::optional<FilaInfo> doJson(const Json& valor);
};

namespace fila_servidor {

using AcaoEntrada = std::function<QCoro::Task<>()>;

// Pushes the queue page as a full-screen route over the context's navigator; completes when it
// has closed.
QCoro::Task<> abrirFilaServidor(QWidget* contexto, Jogo& jogo, FilaInfo info, AcaoEntrada acao);

}  // namespace fila_servidor

// The queue page.
class TelaFilaServidor final : public QWidget {
  Q_OBJECT
public:
  TelaFilaServidor(Jogo& jogo, FilaInfo info, fila_servidor::AcaoEntrada acao, QWidget* pai = nullptr);
  ~TelaFilaServidor() override;

  const FilaInfo& info() const { return _info; }
  bool admitido() const { return _admitido; }
  bool aguardando() const { return _timer.isActive(); }
  TextoVorane* posicao() const { return _posicao; }
  TextoVorane* estimativa() const { return _estimativa; }
  QWidget* sair() const { return _sair; }

  // Schedules the one next attempt after the current ticket's wait.
  void _agendar();
  // One attempt: the sign-in action with the ticket set.
  QCoro::Task<> _tentar();

protected:
  void showEvent(QShowEvent* e) override;

private:
  void redesenhar();
  void fechar();

  Jogo& _jogo;
  FilaInfo _info;
  fila_servidor::AcaoEntrada _acao;
  Textos _tx;
  bool _ativo = true;
  bool _admitido = false;
  bool _tentando = false;
  bool _iniciada = false;
  QTimer _timer;
  TextoVorane* _titulo;
  TextoVorane* _posicao;
  TextoVorane* _estimativa;
  TextoVorane* _explica;
  QWidget* _sair;
};
