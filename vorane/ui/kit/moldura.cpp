/*
 * Draws the moving background and builds the frame that screens put their content in. TelaVorane
 * stacks a header, a divider and the body, then either hands that column to the `cenario` function
 * or lays it over a FundoArena. In FundoArena, changes of visibility, application state, device
 * performance and preferences lead to `_atualizarAnimacao`, which runs or pauses one looping
 * animation. Its ticks go through `_publicar`, which thins them out and stores the phase that
 * paintEvent turns into drift, zoom and particle positions.
 */
#include "ui/kit/moldura.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/preferencias.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/navegador.hpp"

#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double doisPi = 2 * std::numbers::pi;
constexpr char arteLobby[] = "assets/art/telas/lobby.webp";

// Stand-ins for the art lookup until it lands: a packaged file is an asset that exists, and an
// arena's background lives under "assets/art/arenas/<id>/fundo.webp".
bool arteExiste(const QString& caminho) { return QFileInfo::exists(tema::arquivoAsset(caminho)); }
QString arteArena(const QString& id) { return QStringLiteral("assets/art/arenas/") + id + QStringLiteral("/fundo.webp"); }

// The sky painted while the art is missing: a radial gradient from the upper left.
void pintarCeuReserva(QPainter& p, const QRectF& r) {
  // A quarter of the way across and a fifth of the way down: in 400 by 200 the centre is at (100,
  // 40).
  const QPointF centro(r.center().x() - 0.5 * r.width() / 2, r.center().y() - 0.6 * r.height() / 2);
  // The radius is 0.7 of the longer side; past it the last colour goes on.
  QRadialGradient g(centro, 1.4 * std::max(r.width(), r.height()) / 2);
  g.setColorAt(0, QColor::fromRgba(0xFF16405A));
  g.setColorAt(0.5, QColor::fromRgba(tema::cores::campo));
  g.setColorAt(1, QColor::fromRgba(tema::cores::fundo));
  g.setSpread(QGradient::PadSpread);
  p.fillRect(r, g);
}

// The 1-high divider under the header: clear, accent, clear.
class Divisor : public QWidget {
public:
  explicit Divisor(QWidget* pai) : QWidget(pai) {
    setFixedHeight(1);
    setAttribute(Qt::WA_TranslucentBackground);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The line stops 12 short of each edge.
    const QRectF r = QRectF(rect()).adjusted(12, 0, -12, 0);
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, Qt::transparent);
    g.setColorAt(0.5, tema::cor(tema::cores::acento));
    g.setColorAt(1, Qt::transparent);
    p.fillRect(r, g);
  }
};

}  // namespace

// ---- Particles ----

namespace moldura {

// Computes the particles from the phase `p` alone, with nothing kept between calls. The generator
// starts from the same seed each time, so a particle gets the same random values on every frame
// and only `p` moves it. Adding or reordering the draws in the loop changes the whole pattern.
std::vector<Particula> particulas(double p, int n, QSizeF tamanho) {
  std::vector<Particula> saida;
  QRandomGenerator aleatorio(7);
  for (int i = 0; i < n; ++i) {
    const double x0 = aleatorio.generateDouble(), v = aleatorio.generateDouble(), fase = aleatorio.generateDouble();
    const double bruto = (v + 0.4) * p * 6 + fase;
    // The fractional part sends a particle that left at the top back to the bottom. With v 0.6,
    // phase 0.25 and p 0.5, `bruto` is 3.25 and f is 0.25, so it stands at 0.75 of the height.
    const double f = bruto - std::floor(bruto);
    // Sways by up to one hundredth of the width, eight times in a cycle.
    const double x = (x0 + 0.01 * std::sin(doisPi * (fase + 8 * p))) * tamanho.width();
    const double y = (1 - f) * tamanho.height();
    const double r = aleatorio.generateDouble();
    // Fades in at the bottom and out at the top, so the jump back is not seen; at mid-height it
    // reaches the full 0.55.
    const double opacidade = 0.55 * std::clamp(std::sin(std::numbers::pi * (1 - f)), 0.0, 1.0);
    // The radius runs from 1.2 to 3, and every third particle, starting with the first, is pink.
    saida.push_back({{x, y}, 1.2 + 1.8 * r, tema::cor(i % 3 == 0 ? tema::cores::rosa : tema::cores::acento, opacidade)});
  }
  return saida;
}

void pintarParticulas(QPainter& pintor, double p, int n, QSizeF tamanho) {
  // The pen and brush are not restored, so a caller that draws on must set its own.
  pintor.setPen(Qt::NoPen);
  for (const auto& pt : particulas(p, n, tamanho)) {
    pintor.setBrush(pt.cor);
    pintor.drawEllipse(pt.centro, pt.raio, pt.raio);
  }
}

}  // namespace moldura

// ---- Arena background ----

FundoArena::FundoArena(ParamsFundo params, QWidget* pai) : QWidget(pai), _params(std::move(params)) {
  // Qt does not clear the widget before painting, so paintEvent has to cover all of it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  _a.setStartValue(0.0);
  _a.setEndValue(1.0);
  _a.setDuration(cicloMs);
  // Loops without end; `_atualizarAnimacao` decides when it runs.
  _a.setLoopCount(-1);
  connect(&_a, &QVariantAnimation::valueChanged, this, [this] { _publicar(); });
  connect(&DesempenhoAparelho::estado(), &NotificadorBase::mudou, this, [this] { _capacidadeMudou(); });
  connect(&PoliticaGrafica::preferencias(), &PreferenciasGraficas::mudou, this, [this] { _lerPreferencia(); });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState e) { cicloDeVida(e); });
  // Comes last because it also evaluates the animation. The widget is not visible yet, so the
  // start is left to showEvent.
  _lerPreferencia();
}

void FundoArena::definir(ParamsFundo params) {
  _params = std::move(params);
  // The new parameters may switch `animar`, so the running state is judged again.
  _atualizarAnimacao();
  update();
}

// Art given by the caller wins without a check that it exists; then the lobby picture if it is
// packaged, then the arena "vale".
QString FundoArena::arteEscolhida() const {
  if (_params.arte) return *_params.arte;
  if (arteExiste(QString::fromLatin1(arteLobby))) return QString::fromLatin1(arteLobby);
  return arteArena(QStringLiteral("vale"));
}

std::array<double, 3> FundoArena::opacidadesGradiente(double escurecer) {
  // Top, 45 percent down and bottom. For 0.78 these are 0.624, 0.273 and 1, the last capped from
  // 1.08.
  return {escurecer * 0.8, escurecer * 0.35, std::min(1.0, escurecer + 0.3)};
}

void FundoArena::cicloDeVida(Qt::ApplicationState estado) {
  // Any state but active counts as background, so an inactive window pauses the drift as well.
  _primeiroPlano = estado == Qt::ApplicationActive;
  _atualizarAnimacao();
}

void FundoArena::_lerPreferencia() {
  // Starts from the defaults, so without preferences no earlier choice lingers. A missing key
  // means automatic quality and level 1.
  _politica = {};
  if (const Preferencias* prefs = Preferencias::doProcesso()) {
    _politica.automatico = prefs->logico(QStringLiteral("vq_qualidade_auto")).value_or(true);
    // Clamped here only so that it fits an int; the policy clamps it to its own range.
    const qint64 nivel = prefs->inteiro(QStringLiteral("vq_qualidade")).value_or(1);
    _politica.nivelFixo = static_cast<int>(std::clamp<qint64>(nivel, -1, 3));
  }
  _capacidadeMudou();
}

void FundoArena::_capacidadeMudou() {
  _atualizarAnimacao();
  update();
}

void FundoArena::_atualizarAnimacao() {
  const bool baixo = _politica.qualidade(DesempenhoAparelho::estado().valor()) == 0;
  // All of these must hold at once. Each event that can change one of them calls this method, and
  // a new condition needs such a call too.
  const bool deve = _params.animar && !animacoes::desligadas() && !baixo && _primeiroPlano && isVisible();
  if (deve && _a.state() != QAbstractAnimation::Running) {
    // Starting again would return to phase zero and make the picture jump, so a paused animation
    // is resumed.
    if (_a.state() == QAbstractAnimation::Paused) _a.resume();
    else _a.start();
  } else if (!deve && _a.state() == QAbstractAnimation::Running) {
    _a.pause();  // the picture stays where it is; resuming goes on from here
  }
}

void FundoArena::_publicar() {
  const qint64 agoraUs = static_cast<qint64>(_a.currentTime()) * 1000;
  // Ticks closer together than the interval are dropped to save repaints. A time before the last
  // mark, as after a start from zero, is published at once instead of waiting until it passes the
  // old mark.
  if (agoraUs - _ultimaPublicacaoUs < intervaloPublicacaoUs && agoraUs >= _ultimaPublicacaoUs) return;
  _ultimaPublicacaoUs = agoraUs;
  _deriva = _a.currentValue().toDouble();
  update();
}

const QImage& FundoArena::_imagemArte() {
  const QString arquivo = tema::arquivoAsset(arteEscolhida());
  // Reads the file when the path changes, or when there is no picture yet and the file has since
  // appeared. Otherwise the decoded picture is reused, as this runs on each paint.
  if (arquivo != _arquivoArte || (_arte.isNull() && QFileInfo::exists(arquivo))) {
    _arquivoArte = arquivo;
    _arte = QImage(arquivo);
    ++_leiturasArte;
  }
  return _arte;
}

// Visibility is one of the conditions, so showing and hiding judge the animation again.
void FundoArena::showEvent(QShowEvent*) { _atualizarAnimacao(); }
void FundoArena::hideEvent(QHideEvent*) { _atualizarAnimacao(); }

void FundoArena::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF r = rect();
  // The flat colour lies under whatever the moving picture does not reach.
  p.fillRect(r, QColor::fromRgba(tema::cores::fundo));

  // Sine and cosine have the same value at phases 0 and 1, so the drift joins up when the
  // animation loops.
  const double s = std::sin(doisPi * _deriva), c = std::cos(doisPi * _deriva);
  p.save();
  // Shifts by up to 14 sideways and 6 up or down, then zooms about the centre between 1.04 and
  // 1.12. At phase 0 that is a shift of (0, 6) and a zoom of 1.08.
  p.translate(14 * s, 6 * c);
  p.translate(r.center());
  p.scale(1.08 + 0.04 * s, 1.08 + 0.04 * s);
  p.translate(-r.center());
  const QImage& arte = _imagemArte();
  if (arte.isNull()) {
    pintarCeuReserva(p, r);
  } else {
    // Cover fit, centred.
    const QSizeF alvo = QSizeF(arte.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
    // Art of 1600 by 900 in an 800 by 800 widget is drawn about 1422 by 800, so some 311 is cut
    // off on each side before the zoom.
    p.drawImage(QRectF(r.center() - QPointF(alvo.width() / 2, alvo.height() / 2), alvo), arte);
  }
  // Ends the drift and zoom, so the shading and the particles are laid out on the still widget.
  p.restore();

  const auto op = opacidadesGradiente(_params.escurecer);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, tema::cor(tema::cores::fundo, op[0]));
  g.setColorAt(0.45, tema::cor(tema::cores::fundo, op[1]));
  g.setColorAt(1, tema::cor(tema::cores::fundo, op[2]));
  p.fillRect(r, g);

  if (_params.particulas > 0) moldura::pintarParticulas(p, _deriva, _params.particulas, r.size());
}

// ---- Screen frame ----

TelaVorane::TelaVorane(ParamsTela params, QWidget* pai) : QWidget(pai), _params(std::move(params)) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(tema::cores::fundo));
  setPalette(pal);

  // Has no parent yet: the `cenario` function or the grid below takes it in.
  auto* conteudo = new QWidget;
  auto* coluna = new QVBoxLayout(conteudo);
  coluna->setContentsMargins(0, 0, 0, 0);
  coluna->setSpacing(0);

  auto* barra = new QWidget(conteudo);
  barra->setFixedHeight(52);
  auto* linha = new QHBoxLayout(barra);
  linha->setContentsMargins(0, 0, 10, 0);
  linha->setSpacing(0);

  auto* voltar = new IconeToque(Gx::voltar,
                                {.aoTocar = [this] {
                                   // The navigator is looked up at each tap, and nothing happens
                                   // without one or when it has nothing to close.
                                   if (Navegador* nav = Navegador::de(this); nav && nav->podeFechar()) nav->fechar();
                                 },
                                 .rotulo = Textos::de(this).t(QStringLiteral("voltar")),
                                 .cor = tema::cor(tema::cores::acento),
                                 .tamanho = 28},
                                barra);
  voltar->setFixedSize(56, 52);
  _voltar = voltar;
  linha->addWidget(voltar);

  _titulo = new TextoVorane(_params.titulo.toUpper(), tema::tituloEstilo(22, {.espaco = 2.0}), barra);
  _titulo->definirMaxLinhas(1);
  _titulo->definirAlinhamento(Qt::AlignLeft | Qt::AlignVCenter);
  // The text's own width is ignored, so a long title cannot push the actions and chips out; the
  // stretch of 1 gives it what they leave.
  _titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  linha->addWidget(_titulo, 1, Qt::AlignVCenter);

  // The actions and the chips keep apart from each other.
  for (QWidget* acao : _params.acoes) {
    linha->addSpacing(8);
    linha->addWidget(acao, 0, Qt::AlignVCenter);
  }

  if (_params.jogo && !_params.semMoedas) {
    for (const char* moeda : {"lumens", "prismas"}) {
      const QString nome = QString::fromLatin1(moeda);
      // The 0 is a placeholder until atualizarMoedas runs below.
      auto* chip = new ChipMoeda({.moeda = nome, .valor = 0, .aoTocar = _params.aoTocarMoeda}, barra);
      if (auto k = _params.chavesMoedas.find(nome); k != _params.chavesMoedas.end()) chip->setObjectName(k->second);
      // The first chip stands 8 from the actions, or directly after the title if there are none;
      // the second stands 6 from the first.
      linha->addSpacing(_chips.empty() ? (_params.acoes.empty() ? 0 : 8) : 6);
      linha->addWidget(chip, 0, Qt::AlignVCenter);
      _chips[nome] = chip;
    }
    connect(_params.jogo, &Jogo::mudou, this, [this] { atualizarMoedas(); });
    // The signal reports later changes only, so the present balances are filled in here.
    atualizarMoedas();
  }
  coluna->addWidget(barra);
  coluna->addWidget(new Divisor(conteudo));
  _corpo = _params.corpo ? _params.corpo : new QWidget;
  coluna->addWidget(_corpo, 1);

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  // A null result falls back to the standard background, which still uses `conteudo`; a function
  // that returns null must therefore leave that widget alive.
  QWidget* composicao = _params.cenario ? _params.cenario(conteudo) : nullptr;
  if (composicao) {
    raiz->addWidget(composicao);
  } else {
    // The background fills the screen; the framed content lies over it.
    auto* pilha = new QWidget(this);
    auto* grade = new QGridLayout(pilha);
    grade->setContentsMargins(0, 0, 0, 0);
    _fundo = new FundoArena({.arte = _params.arte, .escurecer = 0.78, .animar = true, .particulas = 10}, pilha);
    grade->addWidget(_fundo, 0, 0);
    // Both share one cell, and the content joins the parent later, which stacks it above the
    // background.
    grade->addWidget(conteudo, 0, 0);
    raiz->addWidget(pilha);
  }
}

void TelaVorane::atualizarMoedas() {
  if (!_params.jogo) return;
  // The cast holds because the constructor puts nothing but ChipMoeda in `_chips`. A screen
  // without chips gets null and skips the update.
  if (auto* c = static_cast<ChipMoeda*>(chipMoeda(QStringLiteral("lumens")))) c->definirValor(_params.jogo->lumens());
  if (auto* c = static_cast<ChipMoeda*>(chipMoeda(QStringLiteral("prismas")))) c->definirValor(_params.jogo->prismas());
}

QString TelaVorane::tituloMostrado() const { return _titulo->texto(); }

// Null for an unknown currency and on screens built without a game or with `semMoedas`.
QWidget* TelaVorane::chipMoeda(const QString& moeda) const {
  auto i = _chips.find(moeda);
  return i == _chips.end() ? nullptr : i->second;
}

// Gives the chip centres in global coordinates as they are at the call, so ask again after a
// layout change. Currencies without a chip are left out.
realce::Destinos TelaVorane::destinosMoedas() const {
  realce::Destinos d;
  for (const char* moeda : {"lumens", "prismas"})
    if (QWidget* c = chipMoeda(QString::fromLatin1(moeda))) d.emplace_back(QString::fromLatin1(moeda), QPointF(c->mapToGlobal(c->rect().center())));
  return d;
}
