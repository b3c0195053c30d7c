// The two screens that stand in for the lobby while the server bars the player: the conduct
// list of an automatic-conduct block (also the profile's conduct page, without its block
// buttons), with its appeal panel, and the card of a suspended or banned account.
#pragma once

#include "base.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class CarregaApi;
class QVBoxLayout;

namespace conduta_auto {

inline constexpr int minimoRecurso = 10;  // UTF-16 units after trimming
inline constexpr int maximoRecurso = 1000;
inline constexpr int larguraCartao = 560;

// The reason of a case in `lingua`, else in Portuguese, else empty.
QString motivoDe(const Json& caso, const QString& lingua);
// "ate" read as ISO 8601 and written in local time as YYYY-MM-DD HH:MM:SS.mmm; empty when it
// does not parse.
QString dataLocal(const Json& valor);
// The title key of a penalty: "conduta_pena_" + the text, "null" for null or a non-text.
QString chavePena(const Json& caso);
// The support address named on the blocked-account card: VORANE_EMAIL_SUPORTE when set, else
// "suporte@" on the game server's host.
QString emailSuporte();

}  // namespace conduta_auto

// The conduct list over `GET /conduta/minha`; with `bloqueio` it is the root's home of a block
// and carries "atualizar" and "sair".
class TelaCondutaAuto final : public QWidget {
  Q_OBJECT
public:
  TelaCondutaAuto(Jogo& jogo, bool bloqueio, QWidget* pai = nullptr);

  Jogo& jogo;
  const bool raiz;  // the block's home (buttons shown)
  CarregaApi* carregador() const { return _carrega; }

  QCoro::Task<> _atualizar();
  QCoro::Task<> _recorrer(Json caso);

protected:
  void changeEvent(QEvent* e) override;

private:
  void montar();
  QWidget* lista(const Json& dados);

  Textos _tx;
  QPointer<CarregaApi> _carrega;
  QWidget* _tela = nullptr;
  bool _ocupado = false;
};

// The blocked-account card: suspension (with its end when known) or ban, the support line and
// the sign-out button.
class TelaContaBloqueada final : public QWidget {
  Q_OBJECT
public:
  TelaContaBloqueada(Jogo& jogo, RespostaJogoLimpo resposta, QWidget* pai = nullptr);

  Jogo& jogo;
  const RespostaJogoLimpo decisao;

  // "jl_bloq_ate" with the end time, or empty (ban, or no end time).
  static QString textoAte(const Textos& tx, const RespostaJogoLimpo& resposta);

protected:
  void changeEvent(QEvent* e) override;

private:
  void montar();
  QWidget* _conteudo = nullptr;
};
