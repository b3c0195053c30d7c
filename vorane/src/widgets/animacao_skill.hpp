// The skill animation: the animation atlas of one skill of a hero (6 square frames across, one
// row per facing), played in a 1300 ms loop; the six frames run in the first 70 % of the loop
// and the last one holds. Without an atlas the skill icon shows, and without that the kit's
// lightning glyph.
//
//   auto* anim = new AnimacaoSkill("aegis", "s1", 96, 2, pai);
#pragma once

#include <QImage>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AnimacaoSkill final : public QWidget {
  Q_OBJECT

public:
  static constexpr int cicloMs = 1300;

  AnimacaoSkill(QString heroi, QString skill, double tamanho, int linha, QWidget* pai = nullptr);
  ~AnimacaoSkill() override;

  // Loads the atlas of another hero or skill (the old one stays shown meanwhile).
  void definir(QString heroi, QString skill);

  // The frame at clock value t (0..1).
  static int quadro(double t);
  // The row played for an atlas of that size.
  static int linhaDe(QSize atlas, int linha);

  const std::optional<QImage>& atlas() const { return _atlas; }
  bool faltou() const { return _faltou; }
  QWidget* icone() const { return _icone; }
  double relogio() const;
  bool relogioAtivo() const { return _relogio.state() == QAbstractAnimation::Running; }
  // Tests: holds the clock at t.
  void definirRelogio(double t);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QCoro::Task<> _carregar(QString caminho, int geracao);
  void _construir();

  QString _heroi, _skill;
  double _tamanho;
  int _linha;
  std::optional<QImage> _atlas;
  bool _faltou = false;
  int _geracao = 0;
  QWidget* _icone = nullptr;
  QVariantAnimation _relogio;
  std::optional<double> _relogioFixo;
  std::shared_ptr<bool> _vivo = std::make_shared<bool>(true);
};
