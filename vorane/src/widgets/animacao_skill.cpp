/*
 * Plays one row of a skill's atlas as a looping six-frame animation, or shows a still icon when no
 * usable atlas is found. `definir` chooses the atlas and starts the load, `_carregar` stores the
 * result, and `_construir` starts the clock or puts up the icon. Each clock tick asks for a
 * repaint, where `paintEvent` turns the clock's value into an atlas cell. A generation count ties
 * each load to its request, so a late answer is dropped.
 */
#include "src/widgets/animacao_skill.hpp"

#include "src/arte/arte.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/servicos/tarefas.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/icones.hpp"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
using tarefas::engolir;
}  // namespace

AnimacaoSkill::AnimacaoSkill(QString heroi, QString skill, double tamanho, int linha, QWidget* pai)
    : QWidget(pai), _tamanho(tamanho), _linha(linha) {
  setFixedSize(QSizeF(tamanho, tamanho).toSize());
  _relogio.setStartValue(0.0);
  _relogio.setEndValue(1.0);
  _relogio.setDuration(cicloMs);
  _relogio.setLoopCount(-1);
  connect(&_relogio, &QVariantAnimation::valueChanged, this, [this] { update(); });
  definir(std::move(heroi), std::move(skill));
}

AnimacaoSkill::~AnimacaoSkill() { *_vivo = false; }

QSize AnimacaoSkill::sizeHint() const { return QSizeF(_tamanho, _tamanho).toSize(); }

int AnimacaoSkill::quadro(double t) { return std::clamp(static_cast<int>(std::floor(t / 0.7 * 6)), 0, 5); }

// Cells are square and six span the width, so 600x400 has 4 rows and a request for row 5 gives row
// 3.
int AnimacaoSkill::linhaDe(QSize atlas, int linha) {
  if (atlas.width() <= 0) return 0;
  const double celula = atlas.width() / 6.0;
  const int linhas = std::clamp(static_cast<int>(std::lround(atlas.height() / celula)), 1, 8);
  return std::clamp(linha, 0, linhas - 1);
}

double AnimacaoSkill::relogio() const { return _relogioFixo ? *_relogioFixo : _relogio.currentValue().toDouble(); }

void AnimacaoSkill::definirRelogio(double t) {
  _relogioFixo = t;
  update();
}

void AnimacaoSkill::definir(QString heroi, QString skill) {
  // The generation test lets the first call through even when both names equal the initial ones.
  if (heroi == _heroi && skill == _skill && _geracao > 0) return;
  _heroi = std::move(heroi);
  _skill = std::move(skill);
  const int g = ++_geracao;
  const QString caminho = ArtePartida::atlasHeroi(_heroi, 0, _skill);
  if (Arte::existe(caminho)) {
    [[maybe_unused]] auto t = engolir(_carregar(caminho, g));
  } else {
    _atlas.reset();
    _faltou = true;
    _construir();
  }
}

QCoro::Task<> AnimacaoSkill::_carregar(QString caminho, int geracao) {
  std::weak_ptr<bool> vivo = _vivo;
  std::optional<QImage> img = co_await ArtePartida::carregar(caminho);
  // `expired` must come first: after the await the widget may be gone, and `_geracao` with it.
  if (vivo.expired() || geracao != _geracao) co_return;
  // An image under 5 pixels on either side counts as missing.
  if (img && (img->width() < 5 || img->height() < 5)) img.reset();
  _atlas = std::move(img);
  _faltou = !_atlas;
  _construir();
}

void AnimacaoSkill::_construir() {
  if (_atlas) {
    if (_icone) {
      _icone->deleteLater();
      _icone = nullptr;
    }
    if (_relogio.state() != QAbstractAnimation::Running) _relogio.start();
  } else if (_faltou && !_icone) {
    const int margem = static_cast<int>(std::lround(_tamanho * 0.22));
    _icone = new ImagemArte({.caminho = Arte::skill(_heroi, _skill),
                             .reserva = icones::iconeDe(Gx::raio, QColor::fromRgba(tema::cores::acento), 24),
                             .ajuste = AjusteArte::conter},
                            this);
    _icone->setGeometry(rect().adjusted(margem, margem, -margem, -margem));
    _icone->show();
  }
  update();
}

void AnimacaoSkill::paintEvent(QPaintEvent*) {
  if (!_atlas) return;
  const double W = width(), H = height();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setPen(Qt::NoPen);
  p.setBrush(tema::cor(tema::cores::preto, 0x55 / 255.0));
  // Drawn before the frame so that the shadow lies beneath it.
  p.drawEllipse(QPointF(W / 2, 0.9 * H), 0.21 * W, 0.045 * H);
  const double c = _atlas->width() / 6.0;
  const int linha = linhaDe(_atlas->size(), _linha);
  p.drawImage(QRectF(0, 0, W, H), *_atlas, QRectF(quadro(relogio()) * c, linha * c, c, c));
}
