// The results screen after an online match. The server needs a moment to settle a match, so the
// screen asks "/partidas/<id>/resultado" up to 9 times back to back (the server holds each
// request until it has news) and shows a spinner meanwhile; then the end scoreboard, the
// cancelled or late notice, or the error state with a retry (a fresh run of up to 9 requests).
// With the result it switches the music to the victory or defeat mood, records the outcome in
// `Jogo::ultimoResultado` (read by `Nav::resultado` when the screen closes), offers the honour
// dialog 1800 ms later and refreshes the app state, or follows a fair-play account reset.
// Closing restores the sound context it found, unless something else changed it meanwhile.
#pragma once

#include "base.hpp"
#include "src/servicos/som.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

class CenarioMenu;
class Jogo;
class QVBoxLayout;

class TelaResultado final : public QWidget {
  Q_OBJECT
public:
  // How many unsettled answers one run accepts before it gives up with "demorou".
  static constexpr int maxPedidos = 9;
  // The pause between the result and the honour prompt.
  static constexpr std::chrono::milliseconds esperaHonra{1800};

  TelaResultado(Jogo& jogo, QString partidaId, QWidget* pai = nullptr);
  ~TelaResultado() override;

  Jogo& jogo;
  const QString partidaId;

  // What the screen holds.
  const std::optional<Json>& resultado() const { return _resultado; }
  const QString& estado() const { return _estado; }
  std::exception_ptr erro() const { return _erro; }
  ContextoSom somAnterior() const { return _somAnterior; }
  // The honour the player gave in this match (from the document, the prompt or the scoreboard).
  std::optional<int> honraDada() const { return _honraDada; }
  // What the content shows: "placar", "erro", "aviso" (cancelled or late) or "esperando".
  QString vista() const { return _vista; }
  QWidget* conteudo() const { return _conteudo; }
  CenarioMenu* cenario() const { return _cenario; }
  // The colour of the glow behind the content (none without a result) and whether the outcome
  // background art is drawn.
  std::optional<QColor> corBrilho() const;
  bool comArteFundo() const;

  // Starts one polling run (the error view's retry starts another).
  QCoro::Task<> _esperar();

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QCoro::Task<> _pronto(Json resposta);
  void _honraMudou(int slot);
  void _abrirHonraDepois(std::vector<Json> humanos);
  void _mostrar();
  void _fechar();

  std::optional<Json> _resultado;
  QString _estado = QStringLiteral("pendente");
  std::exception_ptr _erro;
  bool _ativo = true;
  ContextoSom _somAnterior = ContextoSom::lobby;
  std::optional<int> _honraDada;

  CenarioMenu* _cenario = nullptr;
  QWidget* _camada = nullptr;  // veil, outcome art and glow
  QWidget* _conteudo = nullptr;
  QVBoxLayout* _layoutConteudo = nullptr;
  QString _vista;
};
