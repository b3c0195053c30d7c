// The spotlight overlay of one guide step: it darkens the screen, cuts a chamfered hole around
// the lobby control the step points at, pulses a ring and a "tap here" bubble there, and shows
// the narrator's speech panel with her medallion, name, the step counter and the current line
// typed out two characters per 22 ms. It closes its route with "acao" (the target was tapped),
// "ok" (read to its end) or "pular" (the guide was skipped).
#pragma once

#include "src/telas/colecao/guia/guia.hpp"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>
#include <vector>

class MedalhaoFala;
class PainelVorane;
class ToqueVorane;

class HolofoteGuia final : public QWidget {
  Q_OBJECT

public:
  static constexpr int passoMs = 22;
  static constexpr int letrasPorPasso = 2;
  static constexpr int pulsoMs = 1100;
  static constexpr int entradaMs = 420;
  static constexpr QRgb escuroSemBuraco = 0xB0040A14;
  static constexpr QRgb escuroComBuraco = 0xC8040A14;

  HolofoteGuia(PassoGuia passo, std::vector<QString> textos, std::optional<QString> chaveAlvo, int indice, int total,
               QWidget* pai = nullptr);
  ~HolofoteGuia() override;

  const PassoGuia passo;
  const std::vector<QString> textos;
  const std::optional<QString> chaveAlvo;
  const int indice;
  const int total;

  // State, for the guide and tests.
  int linha() const { return _linha; }
  int mostrados() const { return _mostrados; }
  QString texto() const;
  QString textoMostrado() const { return texto().left(_mostrados); }
  bool completo() const { return _mostrados >= texto().size(); }
  bool ultima() const { return _linha + 1 >= static_cast<int>(textos.size()); }
  bool esperandoAlvo() const { return ultima() && completo() && passo.alvo.has_value() && _alvo.has_value(); }
  const std::optional<QRectF>& alvo() const { return _alvo; }
  std::optional<QRectF> buraco() const;
  bool baixo() const;
  bool alto() const;
  static double alturaPainel(double h);
  double pulso() const;
  // The counter ("3/5") and the narrator's name as shown.
  QString contador() const;
  QString nomeNarrador() const;
  // Where things stand now, in the overlay's coordinates.
  QRect caixaPainel() const;
  QRect caixaPular() const;
  bool pularComGlifo() const { return _pularComGlifo; }
  std::optional<QRect> caixaBalao() const;
  std::optional<QRectF> caixaAro() const;
  bool setaVisivel() const;
  // How many times the darkening was drawn again (it draws only when the hole changes).
  int desenhosEscuro() const;
  // The result it closed with (none while open).
  const std::optional<QString>& resultado() const { return _resultado; }

  // Taps: background or speech panel; the target (hole or bubble); the skip button.
  void _tocarFundo();
  void tocarAlvo();
  void pular();
  // Measures the target again (also done after the first frame and on resize).
  void _medir();

signals:
  void fechou(const QString& resultado);

protected:
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

private:
  void _escrever();
  void _completar();
  void _aoDigitar();
  void _fechar(const QString& resultado);
  void _atualizar();
  void _aoPulso();

  int _linha = 0;
  int _mostrados = 0;
  bool _comecou = false;
  std::optional<QRectF> _alvo;
  std::optional<QString> _resultado;
  bool _pularComGlifo = true;
  QVariantAnimation _digitacao;
  QVariantAnimation _pulso;
  QVariantAnimation _entrada;

  QWidget* _escuro = nullptr;
  QWidget* _aro = nullptr;
  ToqueVorane* _acerto = nullptr;
  ToqueVorane* _balao = nullptr;
  QWidget* _painel = nullptr;
  PainelVorane* _placa = nullptr;
  MedalhaoFala* _medalhao = nullptr;
  QWidget* _textoArea = nullptr;
  QWidget* _seta = nullptr;
  QWidget* _cabecalho = nullptr;
  ToqueVorane* _pular = nullptr;
  QWidget* _pularConteudo = nullptr;
};
