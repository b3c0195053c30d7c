// The title animation over the opening screen: two comets (teal and magenta) race in and meet
// in the centre; flash, shock ring and sparks; the background art fades in behind a veil; the
// logo springs up; the picture fades to black. 3400 ms of progress v, started when the studio
// vignette has ended; a tap skips it; with animations off it shows its last frame at once. The
// end callback runs exactly once, and the reward sound plays once, at v ≥ 0.36.
//
//   auto* intro = new IntroVorane([this] { introAcabou(); }, 3400, cena, jogo.lingua, this);
#pragma once

#include "ui/kit/controles.hpp"

#include <QImage>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

namespace intro {

// The scene's remainder modulo 3, never negative.
int cenaR(int cena);
// The background art of the scene: key art (else the loading background), the loading
// background, the lobby background.
QString fundoIntro(int cena);
// The comets' rotation in degrees: −30, 0 or +30.
double anguloCometas(int cena);

struct Fagulha {
  double angulo, distancia, raio;
  bool teal;
};
// The 70 sparks, made once for the run (spark i from the seed i × 7919).
const std::vector<Fagulha>& fagulhas();

// `_ZelvanciaPintor`: comets, flash, shock ring, sparks and glow at progress v.
void pintarZelvancia(QPainter& p, QSizeF tamanho, double v);

}  // namespace intro

class IntroVorane final : public ControleVorane {
  Q_OBJECT
public:
  static constexpr double impacto = 0.36;

  IntroVorane(std::function<void()> aoFim, int duracaoMs = 3400, int cena = 0, QString lingua = QStringLiteral("pt"),
              QWidget* pai = nullptr);
  ~IntroVorane() override;

  double progresso() const { return _v; }
  bool terminou() const { return _terminado; }
  bool somTocado() const { return _somTocado; }
  bool rodando() const { return _t.state() == QAbstractAnimation::Running; }
  int cena() const { return _cena; }
  const QString& lingua() const { return _lingua; }
  // The language of the logo and the skip hint: the opening screen passes the app's language
  // when the start has read it.
  void definirLingua(const QString& lingua);
  // How many times the frame was painted (the painter repaints only when v changed).
  int pinturas() const { return _pinturas; }

  // Sets the progress directly (the reduced-motion path and tests).
  void definirProgresso(double v);

  bool ativo() const override { return true; }
  QString nomeAcessivel() const override;

protected:
  void acao() override { _terminar(); }
  bool comSom() const override { return false; }
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  // Escape, Space or Enter skip the running intro as a tap does.
  void keyPressEvent(QKeyEvent* e) override;

private:
  void _comecar();
  void _aoProgresso(double v);
  void _terminar();

  std::function<void()> _aoFim;
  int _duracao;
  int _cena;
  QString _lingua;
  QVariantAnimation _t;
  double _v = 0;
  double _vPintado = -1;
  bool _semAnimacoes = false;
  bool _somTocado = false;
  bool _terminado = false;
  int _pinturas = 0;
  bool _arteLida = false;
};
