// The desktop lobby's home page, the page area's first screen: the current hero large (its
// splash, else the faded portrait breathing gently), role, name and title with the heroes and
// loadout shortcuts, the airship offer and the update strip; the command row; the first three
// release-note entries.
#pragma once

#include "base.hpp"
#include "src/telas/lobby/lobby_camada.hpp"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include <optional>
#include <vector>

class Jogo;
class LobbyState;
class ComandoHome;
class ImagemNovidade;
class QVBoxLayout;
class ToqueVorane;
class TextoVorane;

// The large hero portrait through the faded-edge image, keyed by "<hero>/<skin>".
class HeroiGrande final : public QWidget {
  Q_OBJECT
public:
  HeroiGrande(QString heroi, QString skin, QString lingua, QWidget* pai = nullptr);
  const QString heroi, skin, lingua;
  QWidget* imagem() const { return _imagem; }

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  QWidget* _imagem;
};

// The breathing wrapper: while allowed, scales its child by 1 + 0.012 t about the bottom centre
// and lifts it by 4 t, t easing in and out over 3600 ms each way; at rest otherwise.
class Respira final : public QWidget {
  Q_OBJECT
public:
  static constexpr int duracaoMs = 3600;
  Respira(QWidget* filho, std::function<bool()> permitido, QWidget* pai = nullptr);
  QWidget* filho() const { return _filho; }
  bool respirando() const { return _a.state() == QAbstractAnimation::Running; }
  double valor() const { return _valor; }
  // Reads the surroundings again: starts or stops (to rest) the controller.
  void reavaliar();

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  void aplicar();
  QWidget* _filho;
  std::function<bool()> _permitido;
  QVariantAnimation _a;
  double _valor = 0;
};

// One news card of the home page: the picture strip, the version and the title; a tap opens
// the what's-new panel with this entry.
class NoticiaPc final : public QWidget {
  Q_OBJECT
public:
  NoticiaPc(Json entrada, QString lingua, QWidget* pai = nullptr);
  const Json entrada;
  QString titulo() const { return _titulo; }
  ImagemNovidade* imagem() const { return _imagem; }
  void tocar();

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  QString _titulo;
  ImagemNovidade* _imagem;
  ToqueVorane* _toque;
};

class InicioPc final : public QWidget {
  Q_OBJECT
public:
  static constexpr int margem = 22;  // each side of the rows
  static constexpr int espacoCartoes = 10;

  explicit InicioPc(LobbyState& lobby, QWidget* pai = nullptr);
  LobbyState& lobby;

  // The banner height for a page height.
  static int alturaBanner(int altura);
  // The news card width for a page width.
  static double larguraCartao(int largura);
  // The cards' rows as laid out for a width: how many cards each row holds.
  static std::vector<int> linhasCartoes(int largura, int cartoes);

  // Parts, for tests and pictures.
  bool comSplash() const { return _comSplash; }
  Respira* respira() const { return _respira; }
  HeroiGrande* heroiGrande() const { return _heroi; }
  QWidget* dirigivel() const { return _dirigivel; }
  ComandoHome* atalhoTreino() const { return _treino; }
  const std::vector<ComandoHome*>& comandos() const { return _comandos; }
  ComandoHome* mais() const { return _mais; }
  const std::vector<NoticiaPc*>& cartoes() const { return _cartoes; }
  bool novidadesProntas() const { return _novidades.has_value(); }
  QString textoPapel() const;
  QString textoNome() const;
  QString textoTitulo() const;

  // Builds the page again from the lobby state.
  void atualizar();
  // Whether the portrait may breathe now.
  bool podeRespirar() const;

protected:
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;

private:
  QCoro::Task<> _carregarNovidades();
  void construirBanner();
  void construirComandos();
  void construirNoticias();
  void disporBanner();
  void disporNoticias();

  QWidget* _coluna;
  QWidget* _banner;
  QWidget* _arte = nullptr;  // the splash, or the breathing portrait
  QWidget* _sombras;
  QWidget* _textoBloco = nullptr;
  QWidget* _topo = nullptr;
  QWidget* _dirigivel = nullptr;
  QWidget* _linhaComandos;
  QWidget* _cabecalhoNoticias;
  QWidget* _noticias;
  Respira* _respira = nullptr;
  HeroiGrande* _heroi = nullptr;
  ComandoHome* _treino = nullptr;
  ComandoHome* _mais = nullptr;
  TextoVorane* _tituloNoticias = nullptr;
  std::vector<ComandoHome*> _comandos;
  std::vector<NoticiaPc*> _cartoes;
  std::optional<std::vector<Json>> _novidades;
  bool _pedidas = false;
  bool _comSplash = false;
  QString _chaveArte;
  QString _papel, _nome, _titulo;
  QString _lingua;
  lobby_detalhe::CamadaGuardada _fundo;
};
