// The frame most full screens share (`TelaVorane`: a top bar with the back glyph, the title,
// the screen's actions and the player's currency chips, a thin accent divider and the body)
// over the animated arena background (`FundoArena`: drifting art, a darkening gradient and
// rising particles, still whenever motion is unwanted).
//
//   auto* tela = new TelaVorane({.titulo = tx.t("loja"), .corpo = lista, .jogo = &jogo,
//                                .chavesMoedas = {{"lumens", "chip_lumens"}}});
//   co_await realce::voarMoedas(tela, tela->destinosMoedas(), origem);
#pragma once

#include "src/partida/politica_grafica.hpp"
#include "ui/kit/realce.hpp"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class Jogo;
class QHBoxLayout;

// ---- Arena background ----

struct ParamsFundo {
  std::optional<QString> arte;  // none: the lobby art, else the "vale" arena's background
  double escurecer = 0.78;
  bool animar = true;
  int particulas = 10;
};

class FundoArena : public QWidget {
  Q_OBJECT
public:
  static constexpr int cicloMs = 40000;
  static constexpr qint64 intervaloPublicacaoUs = 33333;

  explicit FundoArena(ParamsFundo params = {}, QWidget* pai = nullptr);

  void definir(ParamsFundo params);
  const ParamsFundo& params() const { return _params; }

  // The asset path shown (given, lobby or arena "vale").
  QString arteEscolhida() const;
  // How many times the picture was read from its file: once per source (a missing file is
  // looked for again until it exists).
  int leiturasArte() const { return _leiturasArte; }
  // The published drift value 0..1.
  double deriva() const { return _deriva; }
  bool animando() const { return _a.state() == QAbstractAnimation::Running; }
  bool temParticulas() const { return _params.particulas > 0; }
  // The gradient's opacities at 0, 0.45 and 1 of the height.
  static std::array<double, 3> opacidadesGradiente(double escurecer);

  // The app's lifecycle: only the active state counts as foreground.
  void cicloDeVida(Qt::ApplicationState estado);

protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

private:
  void _atualizarAnimacao();
  void _lerPreferencia();
  void _capacidadeMudou();
  void _publicar();
  // The picture of the chosen art, read when the source changed.
  const QImage& _imagemArte();

  ParamsFundo _params;
  QString _arquivoArte;  // the file `_arte` was read from
  QImage _arte;
  int _leiturasArte = 0;
  QVariantAnimation _a;
  double _deriva = 0;
  qint64 _ultimaPublicacaoUs = 0;
  bool _primeiroPlano = true;
  PoliticaGrafica _politica;
};

// Particles: a fixed-seed field of `n` dots rising through `tamanho` at phase `p`.
namespace moldura {
struct Particula {
  QPointF centro;
  double raio;
  QColor cor;
};
std::vector<Particula> particulas(double p, int n, QSizeF tamanho);
void pintarParticulas(QPainter& pintor, double p, int n, QSizeF tamanho);
}  // namespace moldura

// ---- Screen frame ----

struct ParamsTela {
  QString titulo;
  QWidget* corpo = nullptr;  // taken over
  Jogo* jogo = nullptr;      // with it the currency chips are shown
  std::vector<QWidget*> acoes;
  std::optional<QString> arte;
  // Builds the whole composition around the framed content; null falls back to `FundoArena`.
  std::function<QWidget*(QWidget* conteudo)> cenario;
  std::function<void()> aoTocarMoeda;
  bool semMoedas = false;
  std::map<QString, QString> chavesMoedas;  // currency -> object name of its chip
};

class TelaVorane : public QWidget {
  Q_OBJECT
public:
  explicit TelaVorane(ParamsTela params, QWidget* pai = nullptr);

  QWidget* corpo() const { return _corpo; }
  QWidget* voltar() const { return _voltar; }
  QString tituloMostrado() const;
  // The chip of "lumens" or "prismas" (null when the chips are hidden).
  QWidget* chipMoeda(const QString& moeda) const;
  // Where the coin flight ends: the chips' centres in global coordinates.
  realce::Destinos destinosMoedas() const;
  FundoArena* fundo() const { return _fundo; }

private:
  void atualizarMoedas();

  ParamsTela _params;
  QWidget* _corpo = nullptr;
  QWidget* _voltar = nullptr;
  TextoVorane* _titulo = nullptr;
  FundoArena* _fundo = nullptr;
  std::map<QString, QWidget*> _chips;
};
