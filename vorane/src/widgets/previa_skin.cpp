/*
 * Plays a hero skin's animation sheets in a loop, with a still portrait in their place until they
 * are loaded or when none is usable. Choosing a hero and skin starts an asynchronous load that
 * fills the image map one clip at a time; a timer then advances the time and asks for repaints.
 * Each paint derives the clip, frame and row from the time alone, so no playback position is
 * stored. The current folder doubles as the load's identity: a load whose folder no longer matches
 * stops.
 */
#include "src/widgets/previa_skin.hpp"

#include "src/partida/mundo/arte_partida.hpp"
#include "src/servicos/tarefas.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/pintura/canvas.hpp"

#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {
using tarefas::engolir;

// std::fmod keeps the sign of v, so a negative result is shifted up: -1 with m = 6 gives 5.
double modPositivo(double v, double m) {
  const double r = std::fmod(v, m);
  return r < 0 ? r + m : r;
}
}  // namespace

PreviaSkinAnimada::PreviaSkinAnimada(QString heroi, QString skin, std::optional<MatrizCroma> matrizCroma,
                                     std::function<void(const QString&)> aoMudarAnimacao, QWidget* pai)
    : QWidget(pai), _croma(matrizCroma), _aoMudar(std::move(aoMudarAnimacao)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  _ticker.setInterval(16);
  connect(&_ticker, &QTimer::timeout, this, [this] {
    // Time is read from the running clock and not counted in ticks, so late or dropped ticks do
    // not slow the animation.
    _tempo = static_cast<double>(_desde.nsecsElapsed()) / 1e9;
    update();
  });
  definir(std::move(heroi), std::move(skin));
}

PreviaSkinAnimada::~PreviaSkinAnimada() { *_vivo = false; }

bool PreviaSkinAnimada::utilizavel(const std::optional<QImage>& img) {
  return img && !img->isNull() && img->width() > 4 && img->height() >= 5;
}

QString PreviaSkinAnimada::pastaDaSkin(const QString& heroi, const QString& skin) {
  if (std::optional<QString> p = Cosmeticos::pastaSkin(skin)) return *p;
  return QStringLiteral("assets/art/herois/") + heroi;
}

std::optional<PreviaSkinAnimada::Quadro> PreviaSkinAnimada::escolher(double tempo, const Imagens& imagens) {
  double t = std::isfinite(tempo) ? modPositivo(tempo, ciclo) : 0.0;
  const ClipePrevia* clipe = nullptr;
  for (const ClipePrevia& c : clipes) {
    // The strict comparison gives a boundary moment to the next clip. Each clip passed takes its
    // duration off t, which ends as the time within the chosen clip.
    if (c.duracao > t) {
      clipe = &c;
      break;
    }
    t -= c.duracao;
  }
  if (!clipe) clipe = &clipes[3];
  const auto usavel = [&](const char* nome) {
    auto it = imagens.find(QString::fromLatin1(nome));
    return it != imagens.end() && utilizavel(it->second);
  };
  Quadro q;
  q.clipe = QString::fromLatin1(clipe->nome);
  // A clip without a usable sheet is replaced by "idle"; q.clipe still names the scheduled clip.
  // Without either there is nothing to draw.
  if (usavel(clipe->nome)) q.desenhado = q.clipe;
  else if (usavel("idle")) q.desenhado = QStringLiteral("idle");
  else return std::nullopt;
  // Moving clips and anything drawn from the idle sheet loop over six frames, at 10 or 6 per
  // second: moving at t = 1.25 gives floor(12.5) = 12, so frame 0. Other clips play their six
  // frames once across their duration, so halfway through is frame 3.
  if (clipe->movendo || q.desenhado == QLatin1String("idle")) {
    const double k = clipe->movendo ? 10 : 6;
    q.quadro = static_cast<int>(modPositivo(std::floor(k * t), 6));
  } else {
    q.quadro = std::clamp(static_cast<int>(std::floor(t / clipe->duracao * 6)), 0, 5);
  }
  // A moving clip steps through all eight rows once, starting at row 2: three quarters through
  // gives 6 + 2 = 8, which wraps to row 0. Others stay on row 2.
  q.linha = clipe->movendo ? static_cast<int>(modPositivo(std::floor(t / clipe->duracao * 8) + 2, 8)) : 2;
  return q;
}

void PreviaSkinAnimada::definir(QString heroi, QString skin) {
  if (heroi == _heroi && skin == _skin && !_pasta.isEmpty()) return;
  _heroi = std::move(heroi);
  _skin = std::move(skin);
  _imagens.clear();
  _pronto = false;
  _pasta = pastaDaSkin(_heroi, _skin);
  _construir();
  [[maybe_unused]] auto t = engolir(_carregar(_pasta));
}

QCoro::Task<> PreviaSkinAnimada::_carregar(QString pasta) {
  std::weak_ptr<bool> vivo = _vivo;
  co_await ArtePartida::carregarPivos();
  // Checked after each wait, with the lifetime first, since _pasta can be read only while the
  // widget exists.
  if (vivo.expired() || pasta != _pasta) co_return;
  for (const ClipePrevia& c : clipes) {
    const QString caminho = pasta + QStringLiteral("/anim_") + QLatin1String(c.nome) + QStringLiteral(".webp");
    std::optional<QImage> img = co_await ArtePartida::carregar(caminho);
    if (vivo.expired() || pasta != _pasta) co_return;
    _imagens[QString::fromLatin1(c.nome)] = std::move(img);
  }
  _pronto = true;
  // The clock starts once, after the first completed load; a later change of skin does not restart
  // it.
  if (!_ticker.isActive() && !_desde.isValid()) {
    _desde.start();
    _ticker.start();
  }
  _construir();
}

bool PreviaSkinAnimada::mostraRetrato() const { return _retrato && _retrato->isVisible(); }

void PreviaSkinAnimada::definirTempo(double t) {
  _ticker.stop();
  _tempo = t;
  update();
}

void PreviaSkinAnimada::_construir() {
  bool algum = false;
  for (const auto& [nome, img] : _imagens) algum = algum || utilizavel(img);
  // One usable sheet is enough to drop the portrait, but not before the whole load has finished.
  const bool retrato = !(_pronto && algum);
  if (retrato && !_retrato) {
    _retrato = new ImagemArte({.caminho = ArtePartida::retrato(_heroi, _skin), .ajuste = AjusteArte::conter}, this);
    _retrato->setGeometry(rect());
  }
  if (_retrato) _retrato->setVisible(retrato);
  update();
}

void PreviaSkinAnimada::resizeEvent(QResizeEvent*) {
  if (_retrato) _retrato->setGeometry(rect());
}

void PreviaSkinAnimada::paintEvent(QPaintEvent*) {
  if (mostraRetrato() || !_pronto) return;
  const std::optional<Quadro> q = escolher(_tempo, _imagens);
  if (!q) return;
  const QImage& atlas = *_imagens.at(q->desenhado);
  const double W = width(), H = height();
  const auto [pe, corpo] = ArtePartida::pivo(_pasta, q->desenhado, q->linha);
  // A smaller body value enlarges the cell, within the clamp. With H = 300 and corpo = 0.8, s is
  // 240 / 0.8 = 300. The cell is then shifted so that its pe point rests on the floor line at 0.94
  // * 300 = 282.
  const double s = 0.8 * H / std::clamp(corpo, 0.6, 1.0);
  const double chao = 0.94 * H;
  const QRectF destino(W / 2 - s / 2, chao - pe * s, s, s);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  pintura::CanvasRaster c(p);
  c.oval(QRectF(W / 2 - 0.21 * s, chao - 0.045 * s, 0.42 * s, 0.09 * s), pintura::Tinta::deCor(Qt::black, 0.35));
  const double celula = atlas.width() / 6.0;
  pintura::Tinta tinta = pintura::Tinta::deCor(Qt::white);
  if (_croma) {
    std::array<float, 20> m{};
    // Every fifth entry is the row's constant offset, scaled here from 0-255 to 0-1; the factors
    // pass unchanged.
    for (int i = 0; i < 20; ++i) m[static_cast<std::size_t>(i)] = static_cast<float>((*_croma)[static_cast<std::size_t>(i)] / (i % 5 == 4 ? 255.0 : 1.0));
    tinta = tinta.filtrada(pintura::FiltroCor::matrizCor(m));
  }
  c.imagem(atlas, QRectF(q->quadro * celula, q->linha * celula, celula, celula), destino, tinta);
  // Report the clip once this frame is drawn (never from inside the paint).
  if (q->desenhado != _ultimaAnimacao) {
    _ultimaAnimacao = q->desenhado;
    QPointer<PreviaSkinAnimada> eu(this);
    const QString nome = q->desenhado;
    QTimer::singleShot(0, this, [eu, nome] {
      if (eu && eu->_aoMudar) eu->_aoMudar(nome);
    });
  }
}
