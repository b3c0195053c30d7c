// The training setup: arena, objective, opposition, players per team, difficulty and hero of a
// practice match. Start asks the server's training queue first (signed-in, non-guest accounts)
// and plays the same setup locally when the server cannot, or does not within 12 s.
//
//   co_await Nav::treino(this, jogo);   // pushes TelaTreino(jogo)
#pragma once

#include "src/partida/registros.hpp"
#include "src/servicos/relogio.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class BotaoVorane;
class IconeToque;
class Jogo;
class Textos;
class TextoVorane;
class ToqueVorane;

class TelaTreino final : public QWidget {
  Q_OBJECT
public:
  // The match openers the screen hands its setup to (the tests give recording ones).
  // The online one has the signature of `partida::AbrirPartidaOnline`.
  using AbrirOnline = std::function<QCoro::Task<std::optional<FimPartida>>(QWidget* contexto, PartidaPronta pronta, bool permitirTreinoLocal)>;
  using AbrirLocal = std::function<QCoro::Task<std::optional<FimPartida>>(QWidget* contexto, TreinoConfig config)>;

  static constexpr std::chrono::milliseconds esperaPronta{std::chrono::seconds{12}};
  static constexpr std::chrono::milliseconds prazoSair{std::chrono::seconds{3}};

  explicit TelaTreino(Jogo& jogo, QWidget* pai = nullptr);
  TelaTreino(Jogo& jogo, AbrirOnline online, AbrirLocal local, const Relogio& relogio, QWidget* pai = nullptr);
  ~TelaTreino() override;

  Jogo& jogo;

  // The choices.
  const QString& arena() const { return _arena; }
  const QString& heroi() const { return _heroi; }
  int dificuldade() const { return _dificuldade; }
  int porTime() const { return _porTime; }
  bool bots() const { return _bots; }
  bool captura() const { return _captura; }
  bool comecando() const { return _comecando; }
  int maxTime() const { return _maxTime(); }

  void escolherArena(int i);
  void escolherObjetivo(int i);
  void escolherOposicao(int i);
  void escolherJogadores(int i);
  void escolherDificuldade(int i);
  void escolherHeroi(const QString& heroi);

  // The setup an attempt started now would play.
  TreinoConfig config() const;
  // The start sequence (the start button's action); ends when the match, if any, has ended.
  QCoro::Task<> comecar();

  BotaoVorane* botaoComecar() const { return _botaoComecar; }
  IconeToque* botaoVoltar() const { return _voltar; }
  QWidget* opcoes() const { return _opcoes; }
  QWidget* estandarte() const { return _estandarte; }

  // A fixed text in the screen's language (pt for any language but "en" and "ja").
  QString local(const char* pt, const char* en, const char* ja) const;

protected:
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

private:
  int _maxTime() const;
  // A choice changed: stored for the next visit, then shown.
  void _escolheu();
  void _guardar() const;
  void _restaurar();
  void _redesenhar();
  // The texts of the current language: the title and the options panel, made again.
  void _aplicarLingua(const Textos& tx);
  // The strips, the blocks shown for some choices and the hero frames, for the choices now.
  void _atualizarOpcoes(const Textos& tx);
  QWidget* _construirOpcoes(const Textos& tx);
  QWidget* _construirEstandarte(const Textos& tx, double altura);
  void _posicionar();
  QCoro::Task<> _comecar();
  QCoro::Task<> _perguntarServidor(TreinoConfig config, int geracao, bool& local);

  AbrirOnline _abrirOnline;
  AbrirLocal _abrirLocal;
  const Relogio& _relogio;

  QString _arena = QStringLiteral("vale");
  QString _heroi;
  int _dificuldade = 1;
  int _porTime = 1;
  bool _bots = false;
  bool _captura = false;
  bool _comecando = false;

  QWidget* _cenario = nullptr;
  QWidget* _sombra = nullptr;
  QWidget* _topo = nullptr;
  IconeToque* _voltar = nullptr;
  TextoVorane* _titulo = nullptr;
  QString _linguaTextos;  // the language the texts were made in
  std::map<std::string, QWidget*> _faixas;  // strip holders and the blocks, by name
  std::vector<std::pair<QString, ToqueVorane*>> _molduras;  // hero id, its tap target
  QWidget* _corpo = nullptr;
  QWidget* _estandarte = nullptr;
  QWidget* _opcoes = nullptr;
  BotaoVorane* _botaoComecar = nullptr;
  bool _guardaLigada = false;
  std::function<void(QSize)> _posicionarEstandarte;
};
