// The panel that leads the player to the game's official community outside the app: it says
// that the invite opens outside the game, states the platform's age rules, and then opens the
// official invite (looked up from the game server's community list unless one is given) in the
// platform's app or the browser. It sends nothing to the game API and stores nothing.
//
//   comunidade_kelmora::abrirComunidadeKelmora(this, jogo);                 // looks the invite up
//   comunidade_kelmora::abrirComunidadeKelmora(this, jogo, conviteOficial); // opens this one
//
// The lookup and the opening are each given 8 s on the app state's clock. A blocked minor can
// read the policy page but never open the invite.
#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class BotaoVorane;
class Jogo;
class Relogio;
class TextoVorane;

namespace comunidade_kelmora {

inline constexpr std::chrono::seconds prazo{8};

// Opens the panel (the kit's modal panel, at most 560 wide); completes when it closes.
QCoro::Task<> abrirComunidadeKelmora(QWidget* contexto, Jogo& jogo, std::optional<QString> conviteOficial = std::nullopt);

// Opens `url` with the platform's URL launcher; false when it refuses, fails, throws, or gives
// no answer within `limite`.
QCoro::Task<bool> abrirComPrazo(QUrl url, std::chrono::milliseconds limite, const Relogio& relogio);

}  // namespace comunidade_kelmora

class PainelComunidadeKelmora final : public QWidget {
  Q_OBJECT
public:
  PainelComunidadeKelmora(Jogo& jogo, std::optional<QUrl> conviteOficial, std::function<void()> fechar, QWidget* pai = nullptr);

  Jogo& jogo;
  const std::optional<QUrl> conviteOficial;

  bool ocupado() const { return _ocupado; }
  bool falhou() const { return _falhou; }
  const std::optional<QString>& chaveErro() const { return _chaveErro; }

  BotaoVorane* botaoContinuar() const { return _continuar; }
  BotaoVorane* botaoPolitica() const { return _politica; }
  // The family notice and the error line (hidden when not shown).
  TextoVorane* avisoFamilia() const { return _familia; }
  TextoVorane* textoErro() const { return _erro; }

  QCoro::Task<> _continuarAcao();
  QCoro::Task<> _politicaAcao();

private:
  // Shows the state: notices, error line, button labels and whether they take taps.
  void atualizar();

  std::function<void()> _fechar;
  bool _ocupado = false;
  bool _falhou = false;
  std::optional<QString> _chaveErro;
  BotaoVorane* _continuar = nullptr;
  BotaoVorane* _politica = nullptr;
  TextoVorane* _familia = nullptr;
  QWidget* _espacoFamilia = nullptr;
  TextoVorane* _erro = nullptr;
  QWidget* _espacoErro = nullptr;
};
