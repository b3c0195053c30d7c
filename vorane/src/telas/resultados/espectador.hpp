// The spectator screen: an invited spectator of a custom room watches the room's running match,
// as one team sees it and 30 s behind. The screen connects through `FonteObservacao`, waits on a
// plain page of the match shell (`CascaPartida`) until the delayed stream begins, builds the
// client state from the server's hello on the first snapshot (art, controls, arena with the
// hello's seed and flags) and then shows the match screen in watch mode with a banner along its
// bottom edge.
//
//   auto* tela = new TelaEspectador(pronta);   // only `Nav::espectador` makes it
//
// Only one preparation ever runs: snapshots and scores that arrive meanwhile replace the kept
// ones, and the newest of each (and an end message) reach the new client state in order. An
// error before the view is ready stays on screen until the spectator leaves.
#pragma once

#include "base.hpp"
#include "src/partida/registros.hpp"
#include "src/telas/resultados/casca_partida.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class EstadoCliente;
class FonteObservacao;
class Relogio;
class TextoVorane;

// The banner of the watched match: eye glyph, the side of the view (or "Match ended"), close.
class FaixaEspectador final : public QWidget {
  Q_OBJECT
public:
  FaixaEspectador(std::function<void()> aoFechar, QWidget* pai = nullptr);
  void definirTexto(const QString& texto);
  const QString& texto() const;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  TextoVorane* _texto;
};

class TelaEspectador final : public CascaPartida {
  Q_OBJECT
public:
  explicit TelaEspectador(PartidaPronta partida, QWidget* pai = nullptr);
  ~TelaEspectador() override;

  // The match to watch: "ws" and "ingresso" open the connection, "arena" is its arena, "id"
  // goes to the match screen.
  const PartidaPronta partida;

  // The clock of the connection (the system's unless set; tests run it faster). Must outlive
  // the screens made while it is set.
  static inline const Relogio* relogio = nullptr;
  // Client states made by every spectator screen so far (tests check a closed screen makes none).
  static inline int estadosCriados = 0;

  // What the screen holds.
  FonteObservacao* fonte() const { return _fonte.get(); }
  EstadoCliente* estadoCliente() const { return _estado.get(); }
  FaixaEspectador* faixa() const { return _faixa; }
  const std::optional<QString>& erro() const { return _erro; }
  int segundosEspera() const { return _segundosEspera; }
  bool preparando() const { return _preparando; }
  bool encerrada() const { return _encerrada; }
  const QString& heroi() const { return _heroi; }
  // The text shown on the plain page (waiting or error); empty once the match view shows.
  QString textoPagina() const;
  // The page shown: "espera", "erro" or "jogo".
  QString vista() const;

protected:
  bool _emJogo() const override { return static_cast<bool>(_estado); }
  void _reescreverPagina() override;

private:
  void _mensagem(const Json& m);
  QCoro::Task<> _preparar();
  void _mostrar();
  void _fecharFonte();
  QString _textoFaixa() const;

  std::unique_ptr<FonteObservacao> _fonte;
  QMetaObject::Connection _assinatura;
  std::unique_ptr<EstadoCliente> _estado;
  std::optional<Json> _ola;
  std::optional<Json> _ultimoS;
  std::optional<Json> _ultimoPlacar;
  std::optional<Json> _mensagemFim;
  std::optional<QString> _erro;
  QString _heroi = QStringLiteral("aegis");
  int _segundosEspera = 30;
  bool _preparando = false;
  bool _encerrada = false;
  bool _fonteFechada = false;

  QPointer<FaixaEspectador> _faixa;
  QPointer<TextoVorane> _textoEspera;
};
