// The replay viewer: downloads a finished match's recording ("/partidas/<id>/replay"), prepares
// its art and re-simulates it on this machine through `FonteReplay`, shown in the match shell
// (`CascaPartida`) by the ordinary match screen in watch mode with the viewer's control panel
// along its bottom edge (play and pause, seek slider, time, speed, the followed player, close).
//
//   auto* tela = new TelaReplay(jogo, "p42");   // only `Nav::replay` makes it
//
// Loading shows a spinner under the header; a failure shows the error state, whose retry runs
// the whole load again. The client state is made anew whenever the source's view generation
// moves on (another followed hero, the end of a seek), and the match screen with it: the screen
// is keyed by (followed slot, view generation). Going to the background pauses playback; coming
// back does not resume it. Closing stops the lifecycle watch and the message feed and closes the
// source.
#pragma once

#include "base.hpp"
#include "src/partida/config_controles.hpp"
#include "src/telas/resultados/casca_partida.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DeslizanteVorane;
class EstadoCliente;
class FonteReplay;
class GiroVorane;
class IconeToque;
class Jogo;
class Relogio;
class TextoVorane;
template <typename T>
class SeletorVorane;

class TelaReplay;

// The viewer's control panel: two rows over a rounded dark plate, refreshed in place on every
// notice of the source.
class PainelReplay final : public QWidget {
  Q_OBJECT
public:
  explicit PainelReplay(TelaReplay& tela, QWidget* pai = nullptr);

  // Brings every control up to the source's state (no widget is made anew).
  void atualizar();

  IconeToque* tocarPausar() const { return _tocar; }
  DeslizanteVorane* deslizante() const { return _deslizante; }
  TextoVorane* tempo() const { return _tempo; }
  SeletorVorane<double>* velocidade() const { return _velocidade; }
  SeletorVorane<int>* seguir() const { return _seguir; }
  IconeToque* fechar() const { return _fechar; }
  GiroVorane* giro() const { return _giro; }
  // The label the play button shows now ("Play" or "Pause").
  QString rotuloTocar() const;

  // The follow option's label of a player entry: name · hero · IA.
  static QString rotuloJogador(const Json& jogador, const QString& lingua);
  // "0.5×", "1×", "2×", "4×".
  static QString rotuloVelocidade(double v);

protected:
  void paintEvent(QPaintEvent*) override;

private:
  TelaReplay& _tela;
  IconeToque* _tocar = nullptr;
  DeslizanteVorane* _deslizante = nullptr;
  TextoVorane* _tempo = nullptr;
  SeletorVorane<double>* _velocidade = nullptr;
  IconeToque* _fechar = nullptr;
  SeletorVorane<int>* _seguir = nullptr;
  GiroVorane* _giro = nullptr;
};

class TelaReplay final : public CascaPartida {
  Q_OBJECT
public:
  // The download's time limit.
  static constexpr std::chrono::milliseconds prazoDownload{20'000};

  TelaReplay(Jogo& jogo, QString partidaId, QWidget* pai = nullptr);
  ~TelaReplay() override;

  Jogo& jogo;
  const QString partidaId;

  // The clock of the playback (the system's unless set; tests run it faster). Must outlive the
  // screens made while it is set.
  static inline const Relogio* relogio = nullptr;
  // Replay sources made by every viewer so far (tests check that a closed viewer makes none).
  static inline int fontesCriadas = 0;

  // What the screen holds.
  FonteReplay* fonte() const { return _fonte.get(); }
  EstadoCliente* estadoCliente() const { return _estado.get(); }
  PainelReplay* painel() const { return _painel; }
  std::exception_ptr erroCarga() const { return _erroCarga; }
  const std::vector<Json>& jogadores() const { return _jogadores; }
  const std::map<int, std::string>& nomes() const { return _nomes; }
  int geracaoMostrada() const { return _geracaoMostrada; }
  std::optional<double> valorArrastado() const { return _valorArrastado; }
  const QString& lingua() const { return _lingua; }
  // The page shown: "carregando", "erro" or "jogo".
  QString vista() const;

  // Downloads and prepares the replay (on opening and from the error state's retry).
  QCoro::Task<> _carregar();

protected:
  bool _emJogo() const override { return _fonte && _estado; }
  void _reescreverPagina() override { _mostrar(); }

private:
  friend class PainelReplay;

  void _renovarEstado();
  void _aoStatus();
  void _mostrar();
  void _tocarPausar();
  void _arrastar(double valor);
  void _soltar(double valor);
  void _cicloMudou();
  void _descartarFonte();
  const Json* _jogadorDoSlot(int slot) const;

  Json _gravacao;
  std::unique_ptr<FonteReplay> _fonte;
  std::unique_ptr<EstadoCliente> _estado;
  QMetaObject::Connection _assinatura;
  QMetaObject::Connection _ouvinte;
  QMetaObject::Connection _ciclo;
  std::exception_ptr _erroCarga;
  std::vector<Json> _jogadores;
  std::map<int, std::string> _nomes;
  QString _lingua = QStringLiteral("pt");
  int _geracaoMostrada = -1;
  std::optional<double> _valorArrastado;
  ConfigControles _controles;
  bool _carregando = false;

  // The page (`_pagina`): loading or error under the header, or the match screen.
  QPointer<PainelReplay> _painel;
  std::pair<int, int> _chaveJogo{-1, -1};  // (followed slot, view generation) of `_jogoTela`
};
