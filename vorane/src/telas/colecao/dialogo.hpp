// The dialogue scene: a scripted exchange of lines between heroes over the current screen. The
// two speakers stand left and right, the current line is typed into a text box with the
// speaker's medallion and name, a line may offer answers that insert their reply, the log shows
// the lines already passed and the skip button ends the scene.
//
//   const bool lida = co_await dialogo::abrirCena(this, capitulo.falas, capitulo.arena, titulo);
//   if (!vivo) co_return;
//
// Typing, entrances, shakes and drifts run on Qt's animation clock.
#pragma once

#include "src/historia/falas.hpp"

#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class AnimacaoEstado;
class BotaoVorane;
class ImagemEsfumada;
class MedalhaoFala;
class PainelVorane;
class TextoVorane;
class ToqueVorane;

class CenaDialogo final : public QWidget {
  Q_OBJECT

public:
  static constexpr int passoDigitacaoMs = 22;
  static constexpr int entradaMs = 380;
  static constexpr int setaMs = 700;
  static constexpr int cameraMs = 24000;
  static constexpr int tremorMs = 360;

  CenaDialogo(std::vector<Fala> falas, std::optional<QString> fundoArena = std::nullopt,
              std::optional<QString> titulo = std::nullopt, QWidget* pai = nullptr);
  ~CenaDialogo() override;

  const std::vector<Fala> falas;
  const std::optional<QString> fundoArena;
  const std::optional<QString> titulo;

  // The scene's state, for its owner and tests.
  const std::vector<Fala>& fila() const { return _fila; }
  const std::vector<Fala>& historico() const { return _historico; }
  int indice() const { return _indice; }
  const Fala& atual() const { return _fila[static_cast<std::size_t>(_indice)]; }
  int mostrados() const { return _mostrados; }
  QString textoAtual() const;
  QString textoMostrado() const { return textoAtual().left(_mostrados); }
  bool completo() const { return _mostrados >= textoAtual().size(); }
  bool comecou() const { return _comecou; }
  bool terminou() const { return _terminou; }
  bool historicoAberto() const { return _historicoAberto; }
  QString lingua() const { return _lingua; }
  // The speaker last shown on each side (empty: none yet).
  QString falanteEsquerda() const { return _esquerda; }
  QString falanteDireita() const { return _direita; }

  // The handlers of the scene's taps and buttons.
  void tocar();
  void escolher(int i);
  void alternarHistorico();
  void pular() { _fim(); }

  // Elements, for tests and pictures.
  QWidget* caixa() const { return _caixa; }
  QWidget* areaTexto() const { return _areaTexto; }
  MedalhaoFala* medalhao() const { return _medalhao; }
  QWidget* etiquetaNome() const { return _etiqueta; }
  QWidget* seta() const { return _seta; }
  ToqueVorane* botaoHistorico() const { return _botaoHistorico; }
  ToqueVorane* botaoPular() const { return _botaoPular; }
  const std::vector<BotaoVorane*>& botoesEscolha() const { return _botoesEscolha; }
  QWidget* painelHistorico() const { return _painelHistorico; }
  // The portrait element of a side (null when none is shown) and where it stands.
  ImagemEsfumada* retrato(bool direita) const { return direita ? _retratoDireita : _retratoEsquerda; }
  double valorEntrada() const;
  double valorTremor() const;
  double valorSeta() const;
  double valorCamera() const;
  bool setaAnimando() const { return _animSeta.state() == QAbstractAnimation::Running; }
  bool cameraAnimando() const { return _animCamera.state() == QAbstractAnimation::Running; }
  // The box height for a scene height.
  static double alturaCaixa(double h);
  // The geometry of a side's portrait as it stands now (the full-size box before the dimming
  // scale).
  QRectF caixaRetrato(bool direita) const;
  // The name tag's text (the speaker's full name, upper-cased).
  QString nomeMostrado() const;

signals:
  // The scene ended through its last line or the skip button.
  void encerrada();

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void changeEvent(QEvent*) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
  void _comecar();
  void _avancar();
  void _fim();
  void _completar();
  void _aoDigitar();
  void _atualizarLingua();
  void _trocarRetrato(bool direita, const QString& heroi);
  void _posicionar();
  void _posicionarRetratos();
  void _atualizarCaixa();
  void _atualizarEscolhas();
  void _montarHistorico();
  QCoro::Task<> _carregarArena();
  QColor _cor() const;

  std::vector<Fala> _fila;
  std::vector<Fala> _historico;
  int _indice = 0;
  int _mostrados = 0;
  bool _comecou = false;
  bool _terminou = false;
  bool _historicoAberto = false;
  QString _esquerda, _direita;
  QString _lingua = QStringLiteral("pt");

  QVariantAnimation _digitacao;
  QVariantAnimation _animEntrada;
  QVariantAnimation _animSeta;
  QVariantAnimation _animCamera;
  QVariantAnimation _animTremor;
  AnimacaoEstado* _ativoEsquerda = nullptr;
  AnimacaoEstado* _ativoDireita = nullptr;

  QImage _arena;
  bool _arenaLida = false;
  QWidget* _caixa = nullptr;
  QWidget* _areaTexto = nullptr;
  MedalhaoFala* _medalhao = nullptr;
  QWidget* _etiqueta = nullptr;
  QWidget* _seta = nullptr;
  TextoVorane* _titulo = nullptr;
  ToqueVorane* _botaoHistorico = nullptr;
  ToqueVorane* _botaoPular = nullptr;
  std::vector<BotaoVorane*> _botoesEscolha;
  QWidget* _painelHistorico = nullptr;
  ImagemEsfumada* _retratoEsquerda = nullptr;
  ImagemEsfumada* _retratoDireita = nullptr;
  std::shared_ptr<bool> _vivo = std::make_shared<bool>(true);
};

namespace dialogo {

inline constexpr int entradaMs = 280;
inline constexpr int saidaMs = 200;

// Plays `falas` in a scene over the current screen; true when it ended through its last line or
// its skip button, false when it was closed any other way (the back action).
QCoro::Task<bool> abrirCena(QWidget* contexto, std::vector<Fala> falas, std::optional<QString> fundoArena = std::nullopt,
                            std::optional<QString> titulo = std::nullopt);

}  // namespace dialogo
