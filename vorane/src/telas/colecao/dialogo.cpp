/*
 * Plays a story scene line by line: typed text, two sliding portraits, answer buttons and a log of
 * what was said. abrirCena pushes the scene as a popup route and waits for its result; the first
 * show starts _comecar, which sets up the current line and its typing animation. A tap first
 * completes the text and then moves on, while an answer splices its reply lines into the queue.
 * The queue and its index, the count of characters shown and the finished flag are shared by all
 * these steps. _fim closes the route with true, which abrirCena returns to its caller.
 */
#include "src/telas/colecao/dialogo.hpp"

#include "dados/herois.hpp"
#include "src/arte/arte.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/som.hpp"
#include "src/widgets/imagem_esfumada.hpp"
#include "src/widgets/medalhao_fala.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

using tema::cores::campo;
using tema::cores::acento;
using tema::cores::textoApagado;
constexpr QRgb kNarracao = 0xFFC4D3E0;
// How long a portrait takes to go between its dimmed and its active look.
constexpr int kAtivoMs = 220;

bool ehNarrador(const QString& id) { return id == QLatin1String("narrador"); }

// The hero's name in a language (pt/en/ja picked like Tri::em); unknown ids take what the game
// data gives for them.
QString nomeHeroiDialogo(const QString& id, const QString& lingua) {
  const TextoL& nome = herois::heroiPorId(id.toStdString()).nome;
  // The view carries its length and need not end in a null character, so the size is passed along;
  // fromUtf8 copies the bytes.
  const std::string_view v = nome.em(lingua.toStdString());
  return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}

QColor corHeroi(const QString& id) { return QColor::fromRgba(herois::heroiPorId(id.toStdString()).cor); }

// Runs from 0 at x = 0 to 1 at x = 1 but overshoots on the way: x = 0.5 gives 1 - 0.338 + 0.425,
// about 1.088. A portrait therefore slides slightly past its place and settles back.
double easeOutBack(double x) {
  constexpr double c1 = 1.70158, c3 = c1 + 1;
  return 1 + c3 * std::pow(x - 1, 3) + c1 * std::pow(x - 1, 2);
}

// The text of the current line with the characters shown so far (the only thing the typing
// tick repaints).
class _AreaTexto final : public QWidget {
public:
  // The scene pointer is not owned. The text area sits inside the box, which is a child of the
  // scene, so the scene outlives it.
  explicit _AreaTexto(CenaDialogo* cena, QWidget* pai) : QWidget(pai), _cena(cena) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    // Before the first line has begun there is no text to draw.
    if (!_cena->comecou()) return;
    QPainter p(this);
    const bool narracao = _cena->atual().narrador;
    tema::EstiloTexto estilo =
        tema::corpoEstilo(16.5, {.altura = 1.45, .cor = QColor::fromRgba(narracao ? kNarracao : tema::cores::textoClaro), .peso = 600});
    estilo.fonte.setItalic(narracao);
    tema::desenharTexto(p, QRectF(rect()), estilo, _cena->textoMostrado(), Qt::AlignLeft | Qt::AlignTop);
  }

private:
  CenaDialogo* _cena;
};

// The text box's plate, its border in the speaker's colour.
class _Caixa final : public QWidget {
public:
  explicit _Caixa(QWidget* pai) : QWidget(pai) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  void definirBorda(const QColor& c) {
    // _atualizarCaixa runs again on the arrow's animation ticks, so an unchanged colour must not
    // cause a repaint of the plate.
    if (c == _borda) return;
    _borda = c;
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    tema::pintarPainel(p, QRectF(rect()).adjusted(1, 1, -1, -1), tema::cor(tema::cores::superficie, 0.94), _borda, 12);
  }

private:
  QColor _borda = QColor::fromRgba(tema::cores::borda);
};

// The speaker's name tag over the box's top edge.
class _Etiqueta final : public QWidget {
public:
  explicit _Etiqueta(QWidget* pai) : QWidget(pai) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  void definir(const QString& texto, const QColor& cor) {
    _texto = texto;
    _cor = cor;
    const tema::EstiloTexto e = tema::tituloEstilo(14);
    // Sizes the tag to its text, rounding up so that a fractional width is not cut: 80.3 becomes
    // 81 + 24 = 105. The measuring style has the same size as the one used in paintEvent.
    setFixedSize(static_cast<int>(std::ceil(tema::larguraTexto(e, texto))) + 24, static_cast<int>(std::ceil(e.alturaLinha())) + 10);
    update();
  }
  const QString& texto() const { return _texto; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QPainterPath forma = tema::caminhoChanfro(r, 6);
    p.fillPath(forma, tema::cor(campo, 0xF0 / 255.0));
    p.setPen(QPen(_cor, 1.5));
    p.drawPath(forma);
    tema::desenharTexto(p, r, tema::tituloEstilo(14, {.cor = _cor}), _texto, Qt::AlignCenter, 1);
  }

private:
  QString _texto;
  QColor _cor;
};

// A small labelled button of the scene: glyph and label in a dark box at least 44 high.
ToqueVorane* botaoCena(const QString& rotulo, Gx glifo, std::function<void()> acao, QWidget* pai) {
  auto* linha = new QWidget;
  auto* l = new QHBoxLayout(linha);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  l->addWidget(new IconeVorane({.glifo = glifo, .tamanho = 16}));
  l->addWidget(new TextoVorane(rotulo.toUpper(), tema::tituloEstilo(12.5)));
  auto* placa = new PainelVorane(linha, {.recuo = {12, 13, 12, 13}, .cor = QColor::fromRgba(campo), .chanfro = 7, .opacidade = 0.86});
  // The plate and its contents let clicks through to the ToqueVorane around them, which runs the
  // action.
  placa->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* b = new ToqueVorane(placa, {.aoTocar = std::move(acao), .rotulo = rotulo}, pai);
  b->adjustSize();
  return b;
}

}  // namespace

// ---- The scene ----

CenaDialogo::CenaDialogo(std::vector<Fala> falas_, std::optional<QString> fundoArena_, std::optional<QString> titulo_, QWidget* pai)
    : QWidget(pai), falas(std::move(falas_)), fundoArena(std::move(fundoArena_)), titulo(std::move(titulo_)), _fila(falas) {
  setObjectName(QStringLiteral("cena-dialogo"));
  // With an arena the scene paints its whole surface. Without one it lays a translucent veil, so
  // what lies beneath must still be drawn.
  setAttribute(Qt::WA_OpaquePaintEvent, fundoArena.has_value());
  if (_fila.empty()) _fila.push_back(Fala{.falante = QStringLiteral("narrador"), .narrador = true});
  // The language must be known before the button labels further down are looked up.
  _atualizarLingua();

  _digitacao.setEasingCurve(QEasingCurve::Linear);
  connect(&_digitacao, &QVariantAnimation::valueChanged, this, [this] { _aoDigitar(); });
  connect(&_digitacao, &QVariantAnimation::finished, this, [this] { _completar(); });

  _animEntrada.setDuration(entradaMs);
  _animEntrada.setStartValue(0.0);
  _animEntrada.setEndValue(1.0);
  // Puts the idle animation at its end, where the value 1 means no slide. This happens before the
  // connect, so no repositioning is triggered while the scene is still being built.
  _animEntrada.setCurrentTime(entradaMs);
  connect(&_animEntrada, &QVariantAnimation::valueChanged, this, [this] { _posicionarRetratos(); });
  _animTremor.setDuration(tremorMs);
  _animTremor.setStartValue(0.0);
  _animTremor.setEndValue(1.0);
  // Also parked at the end: at 1 the shake's factor 1 - tremor is 0.
  _animTremor.setCurrentTime(tremorMs);
  connect(&_animTremor, &QVariantAnimation::valueChanged, this, [this] { _posicionarRetratos(); });
  // The endless ones run forwards and backwards: one period is there and back.
  for (auto [anim, ms] : {std::pair{&_animSeta, setaMs}, std::pair{&_animCamera, cameraMs}}) {
    anim->setDuration(2 * ms);
    anim->setStartValue(0.0);
    // The peak in the middle makes the value rise for ms and fall for ms. Each loop ends at 0,
    // where the next one begins, so there is no jump.
    anim->setKeyValueAt(0.5, 1.0);
    anim->setEndValue(0.0);
    anim->setLoopCount(-1);
  }
  connect(&_animSeta, &QVariantAnimation::valueChanged, this, [this] {
    if (_seta && _seta->isVisible()) _atualizarCaixa();
  });
  connect(&_animCamera, &QVariantAnimation::valueChanged, this, [this] { update(); });
  // With animations switched off both stay stopped, and valorSeta and valorCamera report 0.
  if (!animacoes::desligadas()) {
    _animSeta.start();
    _animCamera.start();
  }
  _ativoEsquerda = new AnimacaoEstado(kAtivoMs, QEasingCurve::Linear, this, [this] { if (_retratoEsquerda) _retratoEsquerda->update(); });
  _ativoDireita = new AnimacaoEstado(kAtivoMs, QEasingCurve::Linear, this, [this] { if (_retratoDireita) _retratoDireita->update(); });

  // The text box, its medallion, text, arrow and the name tag above it.
  _caixa = new _Caixa(this);
  _areaTexto = new _AreaTexto(this, _caixa);
  // The continue arrow: moved by the arrow's bob, repainted alone.
  _seta = new IconeVorane({.glifo = Gx::avancar, .tamanho = 18, .cor = QColor::fromRgba(acento)}, _caixa);
  _seta->hide();
  _etiqueta = new _Etiqueta(this);
  _etiqueta->hide();

  if (titulo) {
    _titulo = new TextoVorane(titulo->toUpper(), tema::tituloEstilo(20), this);
    _titulo->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    _titulo->definirMaxLinhas(1);
    _titulo->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const Textos tx(_lingua);
  _botaoHistorico = botaoCena(tx.t(QStringLiteral("dlg_historico")), Gx::novidades, [this] { alternarHistorico(); }, this);
  // Skipping goes straight to _fim, so the caller gets the same true as for a scene read to its
  // end.
  _botaoPular = botaoCena(tx.t(QStringLiteral("dlg_pular")), Gx::avancar, [this] { _fim(); }, this);
  if (fundoArena) [[maybe_unused]] auto t = _carregarArena();
}

CenaDialogo::~CenaDialogo() {
  *_vivo = false;
  // Stops the typing while the widgets its handlers touch still exist.
  _digitacao.stop();
}

// Three tenths of the height with a floor: 720 gives 216, while 360 would give 108 and is raised
// to 118.
double CenaDialogo::alturaCaixa(double h) { return std::max(0.3 * h, 118.0); }

QString CenaDialogo::textoAtual() const { return atual().texto.em(_lingua); }

double CenaDialogo::valorEntrada() const { return _animEntrada.currentValue().toDouble(); }
double CenaDialogo::valorTremor() const { return _animTremor.currentValue().toDouble(); }
double CenaDialogo::valorSeta() const {
  return _animSeta.state() == QAbstractAnimation::Running ? _animSeta.currentValue().toDouble() : 0.0;
}
double CenaDialogo::valorCamera() const {
  return _animCamera.state() == QAbstractAnimation::Running ? _animCamera.currentValue().toDouble() : 0.0;
}

QColor CenaDialogo::_cor() const { return corHeroi(atual().falante); }

QString CenaDialogo::nomeMostrado() const {
  return static_cast<const _Etiqueta*>(_etiqueta)->texto();
}

void CenaDialogo::_atualizarLingua() {
  const QString l = Textos::de(this).idioma();
  // An empty answer keeps the language already in use.
  if (!l.isEmpty()) _lingua = l;
}

QCoro::Task<> CenaDialogo::_carregarArena() {
  // The scene may be destroyed while the picture loads. The weak pointer lives in the coroutine's
  // frame and is tested before any member is touched again.
  std::weak_ptr<bool> vivo = _vivo;
  const QString caminho = Arte::arena(*fundoArena);
  bool ok = false;
  if (Arte::existe(caminho)) {
    try {
      auto leitura = ImagemArte::precarregar(caminho);
      ok = co_await std::move(leitura);
    } catch (...) {
      // A failed read is treated like a missing picture; paintEvent then fills the background with
      // a flat colour.
      ok = false;
    }
  }
  if (vivo.expired()) co_return;
  _arena = ok ? ImagemArte::emCache(caminho) : QImage();
  // Tells paintEvent that a null picture is final and not merely still loading.
  _arenaLida = true;
  update();
}

void CenaDialogo::showEvent(QShowEvent*) {
  // Being shown again must not restart a scene that is running or finished.
  if (_comecou || _terminou) return;
  // The first line starts after the first frame.
  QTimer::singleShot(0, this, [this] {
    // Checked again when the timer fires, since the scene may have been skipped meanwhile, or two
    // shows may have queued two starts.
    if (!_comecou && !_terminou) _comecar();
  });
}

void CenaDialogo::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::LocaleChange) {
    // The locale set by abrirCena can arrive here before the first line; then just the language is
    // taken, as _atualizarCaixa returns until the scene has begun.
    _atualizarLingua();
    _atualizarCaixa();
  }
}

// ---- Lines ----

void CenaDialogo::_comecar() {
  if (_terminou) return;
  // Set before the refresh calls at the end, which do nothing useful until the scene has begun.
  _comecou = true;
  _atualizarLingua();
  const Fala& f = atual();
  if (!f.narrador) {
    // Each side remembers its last speaker. A narrated line skips this block, so both portraits
    // stay where they are.
    QString& ultimo = f.direita ? _direita : _esquerda;
    // The same speaker on the same side keeps the portrait and does not slide in again.
    if (ultimo != f.falante) {
      _trocarRetrato(f.direita, f.falante);
      ultimo = f.falante;
      // start() has no effect on a running animation, so it is stopped first in order to replay
      // from 0.
      _animEntrada.stop();
      _animEntrada.start();
    }
    if (f.expressao == 2 || f.expressao == 3) {
      _animTremor.stop();
      _animTremor.start();
    }
    Som::fala();
  }
  // One side at most is active. During narration both targets are 0 and both portraits fade back.
  _ativoEsquerda->ir(!f.narrador && !f.direita ? 1.0 : 0.0);
  _ativoDireita->ir(!f.narrador && f.direita ? 1.0 : 0.0);
  _mostrados = 0;
  _digitacao.stop();
  const int n = static_cast<int>(textoAtual().size());
  if (animacoes::desligadas() || n == 0) {
    // With animations off, or with an empty text, the line is complete at once; the refreshes
    // below then show the arrow or the answers without waiting for a signal.
    _mostrados = n;
  } else {
    _digitacao.setStartValue(0.0);
    _digitacao.setEndValue(static_cast<double>(n));
    // The duration grows with the text, so elapsed time divided by the step gives the number of
    // characters, which is how _aoDigitar counts.
    _digitacao.setDuration(n * passoDigitacaoMs);
    _digitacao.start();
  }
  _posicionarRetratos();
  _atualizarCaixa();
  _atualizarEscolhas();
}

void CenaDialogo::_aoDigitar() {
  if (!isVisible() && !_comecou) return;
  const int n = static_cast<int>(textoAtual().size());
  // Whole steps count: after 3.5 steps 3 characters are shown. The min keeps the count within the
  // text.
  const int agora = std::min(n, _digitacao.currentTime() / passoDigitacaoMs);
  // Several ticks can fall within one character; those cause no repaint.
  if (agora == _mostrados) return;
  _mostrados = agora;
  _areaTexto->update();
  if (_mostrados >= n) _completar();
}

// Shows the whole line, whether typing ran out or a tap cut it short. It can run twice for one
// line, from the last tick and from the finished signal, and the second run changes nothing
// because it sets the same values and _atualizarEscolhas keeps buttons that are already up.
void CenaDialogo::_completar() {
  const int n = static_cast<int>(textoAtual().size());
  if (_digitacao.state() == QAbstractAnimation::Running) _digitacao.stop();
  _mostrados = n;
  _areaTexto->update();
  _atualizarCaixa();
  _atualizarEscolhas();
}

void CenaDialogo::tocar() {
  if (_terminou || !_comecou) return;
  // A tap does one thing, in this order: close the log, finish the typing, move to the next line.
  if (_historicoAberto) {
    alternarHistorico();
    return;
  }
  if (!completo()) {
    _completar();
    return;
  }
  // A line with answers is left through escolher, so a tap beside the buttons does nothing.
  if (atual().escolhas.empty()) _avancar();
}

void CenaDialogo::_avancar() {
  // The line is logged as it is left, before the index moves, so the open log does not include the
  // line on screen.
  _historico.push_back(atual());
  if (_indice + 1 < static_cast<int>(_fila.size())) {
    ++_indice;
    _comecar();
  } else {
    _fim();
  }
}

void CenaDialogo::escolher(int i) {
  if (_terminou || !completo()) return;
  // Copied because atual() refers into the queue, and the insertion below may move its elements.
  // The chosen answer and its reply must stay valid until then.
  const std::vector<Escolha> escolhas = atual().escolhas;
  if (i < 0 || i >= static_cast<int>(escolhas.size())) return;
  Som::toque();
  const Escolha& e = escolhas[static_cast<std::size_t>(i)];
  _historico.push_back(atual());
  // The player's answer is written to the log alone and not to the queue. _montarHistorico
  // recognises it by this speaker id.
  _historico.push_back(Fala{.falante = QStringLiteral("voce"), .texto = e.texto, .expressao = 0, .direita = false, .narrador = true});
  // The reply goes directly after the current line: with A, B, C at index 0 and a reply X, Y the
  // queue becomes A, X, Y, B, C, and the next index is X.
  _fila.insert(_fila.begin() + _indice + 1, e.resposta);
  ++_indice;
  _comecar();
}

void CenaDialogo::_fim() {
  // Skipping and reaching the last line both lead here; the flag lets the signal and the close
  // happen once.
  if (_terminou) return;
  _terminou = true;
  _digitacao.stop();
  emit encerrada();
  // Closes the route only when it is the one on top, so the result cannot go to another route
  // opened over the scene. Outside a route just the signal is sent.
  if (Rota* rota = Rota::de(this); rota && rota->ehAtual())
    if (Navegador* nav = rota->navegador()) nav->fechar(true);
}

// ---- Log ----

void CenaDialogo::alternarHistorico() {
  _historicoAberto = !_historicoAberto;
  if (_historicoAberto) {
    _montarHistorico();
  } else if (_painelHistorico) {
    _painelHistorico->deleteLater();
    // Cleared at once, although the deletion is deferred, so that _posicionar no longer lays out
    // the old panel.
    _painelHistorico = nullptr;
  }
}

void CenaDialogo::_montarHistorico() {
  if (_painelHistorico) _painelHistorico->deleteLater();
  const Textos tx(_lingua);
  auto* coluna = new QWidget;
  auto* l = new QVBoxLayout(coluna);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  l->addWidget(new TextoVorane(tx.t(QStringLiteral("dlg_historico")).toUpper(), tema::tituloEstilo(16)));
  const auto cor = [](QRgb c) { return QColor::fromRgba(c).name(QColor::HexRgb); };
  for (const Fala& f : _historico) {
    // The answers carry the narrator flag as well, so they are told apart by id before that flag
    // is looked at. True narration gets no prefix and a muted colour.
    const bool voce = f.falante == QLatin1String("voce");
    QString prefixo, corPrefixo;
    if (voce) {
      prefixo = tx.t(QStringLiteral("dlg_voce")) + QStringLiteral(": ");
      corPrefixo = cor(acento);
    } else if (!f.narrador) {
      prefixo = nomeHeroiDialogo(f.falante, _lingua) + QStringLiteral(": ");
      corPrefixo = corHeroi(f.falante).name(QColor::HexRgb);
    }
    const bool narracao = f.narrador && !voce;
    // Built-in texts only; escaped all the same so that nothing in them is read as markup.
    QString html;
    // Both values go into a single arg call, which fills the two markers in one pass; a percent
    // sign inside a name is not taken for another marker.
    if (!prefixo.isEmpty())
      html += QStringLiteral("<span style=\"font-weight:700; font-size:13px; color:%1\">%2</span>").arg(corPrefixo, prefixo.toHtmlEscaped());
    html += QStringLiteral("<span style=\"font-size:13.5px; color:%1\">%2</span>")
                .arg(cor(narracao ? textoApagado : tema::cores::textoClaro), f.texto.em(_lingua).toHtmlEscaped());
    auto* par = new QLabel(html);
    par->setTextFormat(Qt::RichText);
    par->setWordWrap(true);
    par->setFont(tema::fonte(13.5, 500));
    l->addWidget(par);
  }
  l->addStretch(1);
  auto* rolagem = new QScrollArea;
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setStyleSheet(QStringLiteral("background: transparent;"));
  rolagem->setWidget(coluna);
  rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _painelHistorico = new PainelVorane(rolagem, {.recuo = {18, 16, 18, 16}, .opacidade = 0.96}, this);
  _painelHistorico->setObjectName(QStringLiteral("dialogo-historico"));
  _painelHistorico->show();
  _posicionar();
  // The scroll range is known after the layout has run, hence the delay before jumping to the
  // newest entry. With the scroll area as context, the call is dropped if the log closes first.
  QTimer::singleShot(0, rolagem, [rolagem] { rolagem->verticalScrollBar()->setValue(rolagem->verticalScrollBar()->maximum()); });
}

// ---- Portraits ----

void CenaDialogo::_trocarRetrato(bool direita, const QString& heroi) {
  // A reference to the side's pointer, so the assignments below change the member itself.
  ImagemEsfumada*& atual = direita ? _retratoDireita : _retratoEsquerda;
  if (atual) atual->deleteLater();
  atual = nullptr;
  if (ehNarrador(heroi)) return;
  // Keyed by speaker: another hero gets another image; the same one keeps its own.
  atual = new ImagemEsfumada({.caminho = Arte::retrato(heroi),
                              .alinhamento = Qt::AlignBottom | Qt::AlignHCenter,
                              .esmaecerBaixo = {0.62, 1.0},
                              .esmaecerTopo = std::nullopt},
                             this);
  atual->setObjectName(QStringLiteral("dlg/") + heroi);
  atual->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The scene draws the portrait in its own eventFilter, in place of the image widget's painting.
  atual->installEventFilter(this);
  // Keeps the portrait behind the text box, which covers its lower end.
  atual->stackUnder(_caixa);
  (direita ? _ativoDireita : _ativoEsquerda)->pular(0.0);
  _posicionarRetratos();
  atual->show();
}

// Places a portrait from the scene's size and the two running animations. At 1000 × 600 the
// picture is 648 high and 432 wide, its bottom at 600 - 0.35 × 180 = 537, its left edge at 20 on
// the left side or 548 on the right. Its top, at -111, lies above the scene.
QRectF CenaDialogo::caixaRetrato(bool direita) const {
  const double W = width(), H = height();
  const double B = alturaCaixa(H);
  const double h = 1.08 * H;
  const double w = h * 600.0 / 900.0;
  const Fala& f = atual();
  const bool ativo = _comecou && !f.narrador && f.direita == direita;
  // Only the current speaker slides or shakes; the other portrait gets its resting place.
  const double t = ativo ? easeOutBack(std::clamp(valorEntrada(), 0.0, 1.0)) : 1.0;
  const double tremor = valorTremor();
  // Three full swings of less than 6 pixels that die away. At 1/12 of the time the sine is 1 and
  // the offset 6 × 11/12 = 5.5.
  const double x = ativo ? std::sin(tremor * 6 * std::numbers::pi) * 6 * (1 - tremor) : 0.0;
  // At the start of the entry the portrait is shifted outwards by 0.6 of its width, 259 pixels for
  // a width of 432; the overshoot briefly makes this negative.
  const double desliza = (1 - t) * 0.6 * w;
  const double fundo = H - 0.35 * B;
  const double esquerda = direita ? W - (0.02 * W - desliza - x) - w : 0.02 * W - desliza + x;
  return {esquerda, fundo - h, w, h};
}

void CenaDialogo::_posicionarRetratos() {
  for (bool direita : {false, true})
    if (ImagemEsfumada* r = retrato(direita)) r->setGeometry(caixaRetrato(direita).toRect());
}

bool CenaDialogo::eventFilter(QObject* objeto, QEvent* evento) {
  // Other events take the normal path; for the two portraits the paint is replaced, and returning
  // true keeps the widget from painting itself as well.
  if (evento->type() != QEvent::Paint) return QWidget::eventFilter(objeto, evento);
  auto* r = qobject_cast<ImagemEsfumada*>(objeto);
  if (!r || (r != _retratoEsquerda && r != _retratoDireita)) return QWidget::eventFilter(objeto, evento);
  const QImage& img = r->imagemAtual();
  if (img.isNull()) return true;
  const bool direita = r == _retratoDireita;
  // Active 1: no tint, opaque, full size; inactive 0: tinted, 0.55, 0.93 about the bottom centre.
  const double a = (direita ? _ativoDireita : _ativoEsquerda)->valor();
  // Halfway through the change, a = 0.5 gives a scale of 0.965 and an opacity factor of 0.775.
  const double escala = 0.93 + 0.07 * a;
  QPainter p(r);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setOpacity(r->opacidade() * (0.55 + 0.45 * a));
  const QRectF caixa(r->rect());
  // With the origin at the bottom centre, scaling and mirroring leave the portrait standing on the
  // same spot.
  p.translate(caixa.center().x(), caixa.bottom());
  // The negative horizontal scale mirrors the right-hand portrait.
  p.scale(direita ? -escala : escala, escala);
  const QRectF alvo(-caixa.width() / 2, -caixa.height(), caixa.width(), caixa.height());
  // A fully active portrait needs no tint, which saves copying the image on such repaints.
  if (a >= 1.0) {
    p.drawImage(alvo, img);
  } else {
    // The tint lies only over the picture's own pixels (source-atop).
    QImage tinta = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
      // Painting detaches this copy from the portrait's own image. The block ends the painter
      // before the result is drawn.
      QPainter t(&tinta);
      t.setCompositionMode(QPainter::CompositionMode_SourceAtop);
      // The tint weakens as the portrait becomes active, so it has vanished when the branch above
      // takes over.
      t.setOpacity(1.0 - a);
      t.fillRect(tinta.rect(), tema::cor(tema::cores::fundoProfundo, 0x99 / 255.0));
    }
    p.drawImage(alvo, tinta);
  }
  return true;
}

// ---- Layout ----

void CenaDialogo::_atualizarCaixa() {
  // Resizes and language changes can come before the first line, when there is no speaker to show
  // yet.
  if (!_comecou) return;
  const Fala& f = atual();
  const QColor c = f.narrador ? QColor::fromRgba(tema::cores::borda) : _cor();
  static_cast<_Caixa*>(_caixa)->definirBorda(c);
  if (f.narrador) {
    if (_medalhao) _medalhao->hide();
    _etiqueta->hide();
  } else {
    // The medallion is rebuilt for another hero; for the same one just the expression changes.
    if (!_medalhao || _medalhao->heroi != f.falante) {
      delete _medalhao;
      _medalhao = new MedalhaoFala(f.falante, f.expressao, c, _caixa);
      _medalhao->setGeometry(12, 14, 72, 72);
    } else {
      _medalhao->definirExpressao(f.expressao);
    }
    _medalhao->show();
    static_cast<_Etiqueta*>(_etiqueta)->definir(nomeHeroiDialogo(f.falante, _lingua).toUpper(), c);
    _etiqueta->show();
    _etiqueta->raise();
  }
  // The arrow promises that a tap moves on, so it is hidden while typing and on lines that wait
  // for an answer.
  const bool seta = completo() && f.escolhas.empty();
  _seta->setVisible(seta);
  // Text starts at 96 beside the medallion, which ends at 12 + 72 = 84, or at 22 for narration.
  // The 40 left free on the right hold the arrow.
  const double esquerda = f.narrador ? 22 : 96;
  _areaTexto->setGeometry(QRectF(esquerda, 16, _caixa->width() - esquerda - 40, _caixa->height() - 28).toRect());
  _seta->move(_caixa->width() - 18 - 18, static_cast<int>(_caixa->height() - 10 - 18 + 4 * valorSeta()));
  // The tag is a child of the scene, not of the box, so the box's position is added. Its middle
  // lies 16 above the box's top edge.
  _etiqueta->move(_caixa->x() + 96, _caixa->y() - 16 - _etiqueta->height() / 2);
}

void CenaDialogo::_atualizarEscolhas() {
  const bool mostrar = _comecou && completo() && !atual().escolhas.empty();
  // The buttons of this line are already up: nothing to do.
  if (mostrar && !_botoesEscolha.empty() && _botoesEscolha.front()->property("linha").toInt() == _indice) return;
  // Deferred because escolher reaches this point from inside the click of one of these buttons.
  for (BotaoVorane* b : _botoesEscolha) b->deleteLater();
  _botoesEscolha.clear();
  if (!mostrar) return;
  const std::vector<Escolha>& escolhas = atual().escolhas;
  for (int i = 0; i < static_cast<int>(escolhas.size()); ++i) {
    auto* b = new BotaoVorane({.rotulo = escolhas[static_cast<std::size_t>(i)].texto.em(_lingua),
                               .aoTocar = [this, i] { escolher(i); },
                               .estilo = EstiloBotao::secundario,
                               .maiusculas = false},
                              this);
    b->setObjectName(QStringLiteral("dialogo-escolha-%1").arg(i));
    b->setProperty("linha", _indice);
    _botoesEscolha.push_back(b);
    b->show();
  }
  _posicionar();
}

void CenaDialogo::_posicionar() {
  const int W = width(), H = height();
  const double B = alturaCaixa(H);
  // The box comes first, since _atualizarCaixa at the end measures its children against this
  // geometry.
  _caixa->setGeometry(QRectF(12, H - 10 - B, W - 24, B).toRect());
  if (_titulo) {
    _titulo->setGeometry(QRectF(180, 14, std::max(0, W - 360), 30).toRect());
  }
  const QSize sp = _botaoPular->sizeHint().expandedTo(QSize(44, 44));
  const QSize sh = _botaoHistorico->sizeHint().expandedTo(QSize(44, 44));
  _botaoPular->setGeometry(W - 12 - sp.width(), 8, sp.width(), sp.height());
  _botaoHistorico->setGeometry(_botaoPular->x() - 8 - sh.width(), 8, sh.width(), sh.height());
  // Answers: a right-aligned column just above the box, in list order.
  double y = H - B - 22;
  const int larguraMax = std::max(120, W - 48 - 200);
  // Built from the bottom up, so the last answer is lowest. With H = 600, B = 180 and two buttons
  // 44 high, the last one sits at 398 - 44 = 354 and the first at 354 - 8 - 44 = 302.
  for (auto it = _botoesEscolha.rbegin(); it != _botoesEscolha.rend(); ++it) {
    BotaoVorane* b = *it;
    const QSize s = b->sizeHint();
    const int w = std::min(s.width(), larguraMax);
    y -= s.height();
    b->setGeometry(W - 24 - w, static_cast<int>(y), w, s.height());
    y -= 8;
  }
  if (_painelHistorico) {
    // The log fills the space between the top buttons and the box: at H = 600 it runs from 56 to
    // 400, with the box starting at 410.
    _painelHistorico->setGeometry(QRectF(40, 56, std::max(0, W - 80), std::max(0.0, H - 56 - (B + 20))).toRect());
    _painelHistorico->raise();
  }
  // Raised after the log panel, so both buttons stay reachable while it is open.
  _botaoHistorico->raise();
  _botaoPular->raise();
  _posicionarRetratos();
  _atualizarCaixa();
}

void CenaDialogo::resizeEvent(QResizeEvent*) { _posicionar(); }

// Accepting the press makes the scene receive the matching release and keeps the click from what
// lies below.
void CenaDialogo::mousePressEvent(QMouseEvent* e) { e->accept(); }

void CenaDialogo::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  // A release outside the scene cancels the tap.
  if (rect().contains(e->position().toPoint())) tocar();
}

void CenaDialogo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRectF r(rect());
  if (!fundoArena) {
    p.fillRect(r, tema::cor(tema::cores::preto, static_cast<int>(0.45 * 255) / 255.0));
    return;
  }
  // Laid down first so that the surface is covered while the picture is still loading.
  p.fillRect(r, QColor::fromRgba(tema::cores::fundo));
  if (!_arena.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QEasingCurve suave(QEasingCurve::InOutQuad);
    const double e = suave.valueForProgress(valorCamera());
    const double escala = 1.12 + 0.06 * e;
    // Cover fit, then the zoom about the alignment point (0.8e − 0.4, 0).
    const double s = std::max(r.width() / _arena.width(), r.height() / _arena.height());
    const QSizeF tam(_arena.width() * s, _arena.height() * s);
    const QRectF base((r.width() - tam.width()) / 2, (r.height() - tam.height()) / 2, tam.width(), tam.height());
    // The zoom's fixed point drifts with the camera: at a width of 1000 it moves from 300 to 700
    // as e goes from 0 to 1, while the scale grows from 1.12 to 1.18.
    const QPointF ancora(r.width() / 2 * (1 + (0.8 * e - 0.4)), r.height() / 2);
    p.translate(ancora);
    p.scale(escala, escala);
    p.translate(-ancora);
    p.drawImage(base, _arena);
    // The vignette must cover the scene itself and not the zoomed picture.
    p.resetTransform();
  } else if (_arenaLida || !Arte::existe(Arte::arena(*fundoArena))) {
    p.fillRect(r, QColor::fromRgba(campo));
  }
  // The radius is 0.825 of the shorter side, 495 for 600; beyond it the gradient continues in its
  // last, darkest colour.
  QRadialGradient vinheta(r.center(), 1.1 * std::min(r.width(), r.height()) * 0.75);
  vinheta.setColorAt(0, tema::cor(tema::cores::preto, 30 / 255.0));
  vinheta.setColorAt(0.55, tema::cor(tema::cores::preto, 70 / 255.0));
  vinheta.setColorAt(1, tema::cor(tema::cores::preto, 235 / 255.0));
  p.fillRect(r, vinheta);
}

// ---- Opening ----

// The parameters are emptied into locals before the first wait and the push is awaited as a named
// task: this compiler destroys the parameters and the temporaries of an awaited call expression
// twice when the awaited task ends in an exception or is dropped.
QCoro::Task<bool> dialogo::abrirCena(QWidget* contexto, std::vector<Fala> falasRecebidas, std::optional<QString> fundoRecebido,
                                     std::optional<QString> tituloRecebido) {
  std::vector<Fala> falas = std::exchange(falasRecebidas, {});
  std::optional<QString> fundoArena = std::exchange(fundoRecebido, std::nullopt);
  std::optional<QString> titulo = std::exchange(tituloRecebido, std::nullopt);
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  // Without a navigator or lines nothing is shown, and the caller sees the same false as for an
  // unfinished scene.
  if (!nav || falas.empty()) co_return false;
  // Made under the context so that its texts start in the context's language; the route
  // takes it over.
  auto* cena = new CenaDialogo(std::move(falas), std::move(fundoArena), std::move(titulo), contexto);
  // An explicit locale stays with the scene when the route gives it another parent.
  cena->setLocale(contexto->locale());
  Transicao t;
  t.entrada = std::chrono::milliseconds{entradaMs};
  t.saida = std::chrono::milliseconds{saidaMs};
  t.esmaecer = true;
  auto rota = std::make_unique<RotaPopup>(cena, OpcoesPopup{.nome = QStringLiteral("dialogo"),
                                                            .barreira = Qt::transparent,
                                                            .dispensavel = false,
                                                            .transicao = t,
                                                            .posicionar = posicoes::cheia()});
  QCoro::Task<std::optional<bool>> mostrada = nav->empurrar<bool>(std::move(rota));
  const std::optional<bool> r = co_await std::move(mostrada);
  // A route closed without a value yields no result and counts as not finished.
  co_return r.value_or(false);
}
