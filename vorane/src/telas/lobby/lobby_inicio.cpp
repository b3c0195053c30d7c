/*
 * Builds the lobby's home page: a hero banner, a wrapping row of shortcuts and up to three news
 * cards in one scrolling column. Signals from the game, the queue and the lobby all lead to
 * InicioPc::atualizar(), which compares keys and rebuilds only the sections whose inputs changed.
 * The build steps create child widgets, and separate layout steps place those of the banner and
 * the news by hand, so both must run after a rebuild and on every resize. The news arrives through
 * a coroutine started once, with a spinner shown until then. A hero without splash art gets a
 * faded portrait that breathes gently while the page is allowed to animate.
 */
#include "src/telas/lobby/lobby_inicio.hpp"

#include "dados/herois.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/servicos/fila.hpp"
#include "src/servicos/novidades.hpp"
#include "src/telas/lobby/lobby_interno.hpp"
#include "src/telas/lobby/novidades_tela.hpp"
#include "src/widgets/beneficios_loja.hpp"
#include "src/widgets/cenario_menu.hpp"
#include "src/widgets/dirigivel_oferta.hpp"
#include "src/widgets/faixa_migrar.hpp"
#include "src/widgets/imagem_esfumada.hpp"
#include "src/widgets/tarja_atualizacao.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using lobby_detalhe::semEsperar;

namespace {

using tema::cores::fundo;
constexpr QRgb navyEscuro = 0xFF030810;

// The length is passed along because a string_view needn't end in a null character.
QString de(std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); }

// Wrapped rows, left-aligned, 8 apart, inside the page's side padding.
class Fluxo final : public QWidget {
public:
  static constexpr int espaco = 8;
  explicit Fluxo(QWidget* pai = nullptr) : QWidget(pai) {}
  // Deletes the widgets at once, so pointers to them held elsewhere dangle from here on;
  // construirComandos() clears its own right after the call.
  void limpar() {
    for (QWidget* w : _itens) delete w;
    _itens.clear();
  }
  void adicionar(QWidget* w) {
    w->setParent(this);
    // Changing a widget's parent hides it, so it has to be shown again explicitly.
    w->show();
    _itens.push_back(w);
    updateGeometry();
    dispor(width(), true);
  }
  // Lets the column's layout ask for the height at its current width, so the row grows when the
  // shortcuts wrap.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override { return dispor(largura, false); }
  QSize sizeHint() const override { return {400, heightForWidth(std::max(1, width()))}; }

protected:
  void resizeEvent(QResizeEvent*) override { dispor(width(), true); }

private:
  // One pass serves both measuring and placing; with mover false no widget is touched. With 300
  // usable pixels and three items of 120 by 40, the first two start at 0 and 128, the third would
  // end at 376 and wraps, and the result is 40 + 8 + 40 = 88. An empty row has height 0.
  int dispor(int largura, bool mover) const {
    const int util = std::max(1, largura - 2 * InicioPc::margem);
    int x = 0, y = 0, alto = 0;
    for (QWidget* i : _itens) {
      const QSize s = i->sizeHint();
      // An item with no width to show takes neither a place nor a gap.
      if (s.width() <= 0) continue;
      // The test on x keeps an item wider than the whole row on its current line, instead of
      // leaving an empty line above it.
      if (x > 0 && x + s.width() > util) {
        x = 0;
        y += alto + espaco;
        alto = 0;
      }
      if (mover) i->setGeometry(InicioPc::margem + x, y, s.width(), s.height());
      x += s.width() + espaco;
      alto = std::max(alto, s.height());
    }
    return y + alto;
  }
  std::vector<QWidget*> _itens;
};

// The banner's two shades: navy from the left, the background navy from the bottom; painted
// once per size.
class Sombras final : public QWidget {
public:
  // The shades cover the whole banner, so they must let mouse events through.
  explicit Sombras(QWidget* pai) : QWidget(pai) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    _camada.desenhar(p, *this, QString(), [](QPainter& q, QSize s) {
      const QRect r(QPoint(0, 0), s);
      QLinearGradient h(0, 0, s.width(), 0);
      const auto escuro = [](double a) {
        QColor c = QColor::fromRgba(navyEscuro);
        c.setAlphaF(a);
        return c;
      };
      h.setColorAt(0, escuro(0.95));
      h.setColorAt(0.24, escuro(0.87));
      h.setColorAt(0.67, escuro(0.19));
      h.setColorAt(1, escuro(0));
      q.fillRect(r, h);
      QLinearGradient v(0, 0, 0, s.height());
      // The same colour with zero alpha, so only the opacity changes along the fade; the upper 65%
      // of the banner stays untouched.
      QColor claro = QColor::fromRgba(fundo);
      claro.setAlphaF(0);
      v.setColorAt(0, claro);
      v.setColorAt(0.65, claro);
      v.setColorAt(1, QColor::fromRgba(fundo));
      q.fillRect(r, v);
    });
  }

private:
  lobby_detalhe::CamadaGuardada _camada;
};

}  // namespace

// ---- The portrait ----

HeroiGrande::HeroiGrande(QString heroi_, QString skin_, QString lingua_, QWidget* pai)
    : QWidget(pai), heroi(std::move(heroi_)), skin(std::move(skin_)), lingua(std::move(lingua_)) {
  setObjectName(heroi + QLatin1Char('/') + skin);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  ParamsImagemEsfumada p;
  // An empty skin means none is equipped and must become nullopt, so that the plain portrait is
  // looked up and not a skin with an empty name.
  p.caminho = Arte::retrato(heroi, skin.isEmpty() ? std::nullopt : std::optional<QString>(skin));
  p.reserva = new ReservaHeroi(heroi, lingua);
  p.alinhamento = Qt::AlignTop | Qt::AlignHCenter;
  p.esmaecerDireita = std::pair{0.7, 1.0};
  p.esmaecerBaixo = {0.72, 0.98};
  p.esmaecerEsquerda = std::pair{0.0, 0.3};
  p.esmaecerTopo = std::pair{0.0, 0.1};
  _imagem = new ImagemEsfumada(p, this);
  _imagem->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HeroiGrande::resizeEvent(QResizeEvent*) { _imagem->setGeometry(rect()); }

// ---- Breathing ----

Respira::Respira(QWidget* filho, std::function<bool()> permitido, QWidget* pai)
    : QWidget(pai), _filho(filho), _permitido(std::move(permitido)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The child is placed by geometry and not by a layout, because aplicar() lets it extend slightly
  // beyond this widget's own edges.
  _filho->setParent(this);
  _a.setStartValue(0.0);
  _a.setEndValue(1.0);
  _a.setDuration(duracaoMs);
  _a.setEasingCurve(QEasingCurve::InOutQuad);
  connect(&_a, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    // Permission is asked on every tick, so the movement ends by itself when a page covers the
    // lobby, without anyone having to report it.
    if (_permitido && !_permitido()) {
      reavaliar();
      return;
    }
    _valor = v.toDouble();
    aplicar();
  });
  // Forwards, then backwards, for as long as it runs.
  connect(&_a, &QVariantAnimation::finished, this, [this] {
    if (_permitido && !_permitido()) return reavaliar();
    // A backward run starts from the end value, so the turn continues smoothly from 1 down to 0,
    // and the next forward run from 0 up.
    _a.setDirection(_a.direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
    _a.start();
  });
}

// Starts or stops the movement to match the current permission. The constructor starts nothing and
// a stopped animation doesn't wake by itself, so the owner has to call this; repeated calls while
// it runs change nothing. Without a permission function the answer here is no.
void Respira::reavaliar() {
  const bool pode = _permitido && _permitido();
  if (pode) {
    if (_a.state() != QAbstractAnimation::Running) _a.start();
    return;
  }
  if (_a.state() != QAbstractAnimation::Stopped) _a.stop();
  // Without this, a stop during the backward half would make the next start jump to the fully
  // raised position.
  _a.setDirection(QAbstractAnimation::Forward);
  // The child is moved back to rest only if it had left it, which spares a geometry change on each
  // refusal.
  if (_valor != 0) {
    _valor = 0;
    aplicar();
  }
}

void Respira::resizeEvent(QResizeEvent*) { aplicar(); }

// Scales the child around its horizontal centre and lifts its lower edge. For 500 by 400 at t = 1
// the size is 506 by 404.8, the left edge lies at -3 and the bottom at 396, 4 pixels up. At t = 0
// the child fills the widget exactly.
void Respira::aplicar() {
  const double t = _valor;
  const double escala = 1 + 0.012 * t;
  const double w = width() * escala, h = height() * escala;
  _filho->setGeometry(QRectF((width() - w) / 2, height() - h - 4 * t, w, h).toRect());
}

// ---- A news card ----

NoticiaPc::NoticiaPc(Json entrada_, QString lingua, QWidget* pai) : QWidget(pai), entrada(std::move(entrada_)) {
  setObjectName(QStringLiteral("noticia-pc"));
  const Textos tx(lingua);
  _titulo = textoServidor(Novidades::textos(entrada, lingua), "titulo");
  // An entry without a title gets the general news heading, so neither the card nor its accessible
  // label is blank.
  if (_titulo.isEmpty()) _titulo = tx.t(QStringLiteral("novidades"));
  auto* corpo = new QWidget;
  auto* l = new QVBoxLayout(corpo);
  l->setContentsMargins(0, 0, 0, 8);
  l->setSpacing(4);
  _imagem = new ImagemNovidade(textoServidor(entrada, "imagem"), false);
  l->addWidget(_imagem);
  auto* versao = new TextoVorane(textoServidor(entrada, "versao"), tema::corpoEstilo(11, {.cor = QColor::fromRgba(tema::cores::acento)}));
  versao->setContentsMargins(10, 0, 10, 0);
  l->addWidget(versao);
  auto* titulo = new TextoVorane(_titulo, tema::corpoEstilo(13, {.peso = 700}));
  titulo->definirMaxLinhas(2);
  titulo->setContentsMargins(10, 0, 10, 0);
  l->addWidget(titulo);
  l->addStretch(1);
  auto* painel = new PainelVorane(corpo, {.recuo = QMargins(), .cor = QColor::fromRgba(tema::cores::superficie),
                                          .borda = QColor::fromRgba(tema::cores::borda), .chanfro = 8, .opacidade = 0.92});
  // The handler keeps its own copy of the entry and opens the dialog with this one item.
  const Json so = entrada;
  _toque = new ToqueVorane(painel, {.aoTocar = [this, so] { semEsperar(novidades_tela::mostrarAvisoNovidades(this, {so})); },
                                    .rotulo = _titulo});
  // An empty alignment makes the panel fill the whole button instead of keeping its preferred
  // size.
  _toque->layout()->setAlignment(painel, Qt::Alignment());
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(_toque);
}

void NoticiaPc::tocar() { _toque->tocar(); }

void NoticiaPc::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The picture keeps a ratio of 2.55 to 1, so a card 255 wide gets a height of 100.
  // InicioPc::disporNoticias() uses the same ratio for the card's total height, and the two must
  // change together.
  _imagem->setFixedHeight(static_cast<int>(std::round(width() / 2.55)));
}

// ---- The page ----

InicioPc::InicioPc(LobbyState& lobby_, QWidget* pai) : QWidget(pai), lobby(lobby_) {
  setObjectName(QStringLiteral("lobby-inicio"));
  _coluna = new QWidget;
  auto* col = new QVBoxLayout(_coluna);
  col->setContentsMargins(0, 0, 0, 24);
  col->setSpacing(14);
  _banner = new QWidget;
  // Created once and kept: construirBanner() replaces the banner's other children but only
  // restacks this one.
  _sombras = new Sombras(_banner);
  col->addWidget(_banner);
  _linhaComandos = new Fluxo;
  col->addWidget(_linhaComandos);
  _cabecalhoNoticias = new QWidget;
  col->addWidget(_cabecalhoNoticias);
  _noticias = new QWidget;
  col->addWidget(_noticias);
  col->addStretch(1);

  auto* area = new QScrollArea(this);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBar(new lobby_detalhe::BarraRolagemGuardada(Qt::Vertical));
  area->viewport()->setAutoFillBackground(false);
  area->setWidget(_coluna);
  // Has to follow setWidget(), which turns the background fill on; left on, it would hide the
  // gradient that the page paints behind the column.
  _coluna->setAutoFillBackground(false);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(area);

  // One change can raise several of these signals, so atualizar() has to stay cheap when nothing
  // it shows is different.
  connect(&lobby.jogo, &Jogo::mudou, this, &InicioPc::atualizar);
  connect(&lobby.jogo.fila(), &Fila::mudou, this, &InicioPc::atualizar);
  connect(&lobby, &LobbyState::redesenhado, this, &InicioPc::atualizar);
  atualizar();
}

// 64% of the page height, held between 260 and 508: a page of 600 gives 384, one of 300 gives 260
// and one of 900 gives 508.
int InicioPc::alturaBanner(int altura) { return std::clamp(static_cast<int>(std::round(0.64 * altura)), 260, 508); }

// Three cards share the width from 680 up, two below that. A width of 1000 gives 936 / 3 = 312 and
// one of 400 gives 336 / 2 = 168; at 300 the result of 118 is raised to 142, and very wide pages
// stop at 460.
double InicioPc::larguraCartao(int largura) {
  const int c = largura >= 680 ? 3 : 2;
  return std::clamp((largura - 64) / static_cast<double>(c), 142.0, 460.0);
}

// Returns the number of cards in each row, from top to bottom; the numbers add up to cartoes, and
// no cards give an empty list. Because the card width is clamped, the rows can't be derived from
// the column count alone and are found by filling them.
std::vector<int> InicioPc::linhasCartoes(int largura, int cartoes) {
  const double w = larguraCartao(largura);
  const double util = largura - 2.0 * margem;
  std::vector<int> linhas;
  double x = 0;
  for (int i = 0; i < cartoes; ++i) {
    // The first card of a row is accepted even if it is too wide, so no row is empty. The small
    // tolerance keeps a row that fits exactly from breaking through floating-point error.
    if (!linhas.empty() && linhas.back() > 0 && x + w > util + 1e-6) {
      linhas.push_back(0);
      x = 0;
    }
    if (linhas.empty()) linhas.push_back(0);
    ++linhas.back();
    x += w + espacoCartoes;
  }
  return linhas;
}

// Gathers the reasons to stand still: animations switched off, the guide running, or another route
// on top. Otherwise the portrait follows the scenery's own animation, and without a desktop or
// scenery it may move.
bool InicioPc::podeRespirar() const {
  if (animacoes::desligadas() || lobby.guiaRodando || !lobby._noTopo()) return false;
  if (const Rota* r = Rota::de(this); r && !r->ehAtual()) return false;
  LobbyDesktop* d = lobby.desktop();
  return !d || !d->cenario() || d->cenario()->animando();
}

// These return what construirBanner() last stored, with the role and the name already in upper
// case.
QString InicioPc::textoPapel() const { return _papel; }
QString InicioPc::textoNome() const { return _nome; }
QString InicioPc::textoTitulo() const { return _titulo; }

void InicioPc::atualizar() {
  Jogo& jogo = lobby.jogo;
  const QString heroi = jogo.heroiAtual();
  const QString skin = textoServidor(jogo.skinEquipada(), heroi.toUtf8().constData());
  // The key holds everything the banner is built from, for example "hero/skin|en-", ending in "g"
  // while the guide runs. The guide belongs in it because it removes the airship; an input added
  // to the banner has to be added here too, or its changes won't show.
  const QString chave = heroi + QLatin1Char('/') + skin + QLatin1Char('|') + jogo.lingua + (lobby.guiaRodando ? u'g' : u'-');
  if (chave != _chaveArte) {
    _chaveArte = chave;
    construirBanner();
  }
  construirComandos();
  if (!_pedidas) {
    // Set before the request starts, so the frequent refreshes don't send another.
    _pedidas = true;
    [[maybe_unused]] auto t = _carregarNovidades();
  }
  if (_lingua != jogo.lingua) {
    // A new language redraws the news from what has already been loaded, without a new request.
    _lingua = jogo.lingua;
    construirNoticias();
  }
  // Each refresh gives a stopped portrait the chance to move again, for instance when the lobby is
  // back on top.
  if (_respira) _respira->reavaliar();
}

QCoro::Task<> InicioPc::_carregarNovidades() {
  const QPointer<InicioPc> vivo(this);
  std::vector<Json> lista = co_await Novidades::carregar();
  // The page may have been destroyed during the load; the list is then dropped.
  if (!vivo) co_return;
  _novidades = std::move(lista);
  construirNoticias();
}

void InicioPc::construirBanner() {
  Jogo& jogo = lobby.jogo;
  const Textos tx(jogo.lingua);
  const QString heroi = jogo.heroiAtual();
  const QString skin = textoServidor(jogo.skinEquipada(), heroi.toUtf8().constData());
  for (QWidget* w : {_arte, _textoBloco, _topo, _dirigivel})
    if (w) delete w;
  _arte = _textoBloco = _topo = _dirigivel = nullptr;
  // Neither is deleted separately: without a splash the breathing widget is the art itself and the
  // portrait is its child, so both went with _arte.
  _respira = nullptr;
  _heroi = nullptr;

  // 1. The art.
  const std::optional<QString> s = skin.isEmpty() ? std::nullopt : std::optional<QString>(skin);
  const QString splash = Arte::splashHeroi(heroi, s);
  // Kept as a member because disporBanner() needs the same choice: a splash fills the banner, a
  // portrait only its right part.
  _comSplash = Arte::existe(splash);
  if (_comSplash) {
    auto* img = new ImagemArte({.caminho = splash, .ajuste = AjusteArte::cobrir, .alinhamento = Qt::AlignCenter}, _banner);
    auto* efeito = new QGraphicsOpacityEffect(img);
    efeito->setOpacity(0.76);
    img->setGraphicsEffect(efeito);
    img->setAttribute(Qt::WA_TransparentForMouseEvents);
    _arte = img;
  } else {
    _heroi = new HeroiGrande(heroi, skin, jogo.lingua);
    _respira = new Respira(_heroi, [this] { return podeRespirar(); }, _banner);
    _arte = _respira;
  }
  // Stacking depends on this order: the art goes to the bottom and the shades above it, while the
  // text block, airship and strip, created afterwards, land on top of the shades.
  _arte->lower();
  _sombras->raise();

  // 4. The text block.
  const HeroiDef& def = herois::heroiPorId(heroi.toStdString());
  _papel = escolha::nomePapel(def.papel, jogo.lingua).toUpper();
  _nome = de(def.nome.em(jogo.lingua.toStdString())).toUpper();
  _titulo = de(def.titulo.em(jogo.lingua.toStdString()));
  _textoBloco = new QWidget(_banner);
  auto* tb = new QVBoxLayout(_textoBloco);
  tb->setContentsMargins(0, 0, 0, 0);
  tb->setSpacing(4);
  tb->addWidget(new TextoVorane(_papel, tema::tituloEstilo(12, {.cor = QColor::fromRgba(tema::cores::acento), .espaco = 2.4})));
  // The hero's name in the large title style, a size smaller at a time until it fits one line;
  // as tall as its ink (Japanese glyphs of the fallback face rise above the Latin face's line).
  auto* nome = new TextoQueCabe(_nome, tema::corpoEstilo(46, {.peso = 900}), {.minimo = 16, .passo = 1});
  nome->definirAlturaDaTinta(true);
  nome->definirAlinhamento(Qt::AlignLeft | Qt::AlignBottom);
  tb->addWidget(nome);
  auto* titulo = new TextoVorane(_titulo, tema::corpoEstilo(15, {.cor = QColor::fromRgba(0xFFC9D8E6)}));
  titulo->definirMaxLinhas(2);
  tb->addWidget(titulo);
  auto* atalhos = new QHBoxLayout;
  atalhos->setSpacing(8);
  auto* herois = new ComandoHome({.rotulo = tx.t(QStringLiteral("herois")), .icone = Gx::herois,
                                  .aoTocar = [this, &jogo] { semEsperar(Nav::herois(this, jogo)); }});
  // The current hero is read at the tap and not when the button is built. Capturing the local
  // reference is valid after this method returns, because it refers to the lobby's game object
  // itself.
  auto* preparar = new ComandoHome({.rotulo = tx.t(QStringLiteral("preparar")), .icone = Gx::preparar,
                                    .aoTocar = [this, &jogo] { semEsperar(Nav::preparo(this, jogo, jogo.heroiAtual())); }});
  // The button's object name comes from the lobby's table of guide targets when it has an entry,
  // with a fixed name otherwise.
  const auto chaveGuia = [this](AlvoGuia a, const char* reserva) {
    const auto it = lobby.chavesGuia.find(a);
    return it != lobby.chavesGuia.end() ? it->second : QString::fromLatin1(reserva);
  };
  herois->setObjectName(chaveGuia(AlvoGuia::herois, "inicio-herois"));
  preparar->setObjectName(chaveGuia(AlvoGuia::preparar, "inicio-preparar"));
  atalhos->addWidget(herois);
  atalhos->addWidget(preparar);
  atalhos->addStretch(1);
  tb->addSpacing(6);
  tb->addLayout(atalhos);

  // 5. The airship, unless the guide runs.
  if (!lobby.guiaRodando) _dirigivel = new DirigivelOferta(jogo, false, _banner);

  // 6. The update strip.
  _topo = new QWidget(_banner);
  auto* lt = new QHBoxLayout(_topo);
  lt->setContentsMargins(0, 0, 0, 0);
  lt->setSpacing(8);
  lt->addWidget(new TarjaAtualizacao);
  lt->addWidget(new FaixaMigrarParaPlay(jogo, false));
  lt->addStretch(1);

  // Children added to a parent that is already visible stay hidden until shown. The rebuilt
  // widgets have no useful geometry yet either, hence the layout call that follows.
  for (QWidget* w : {_arte, _textoBloco, _topo, _dirigivel})
    if (w) w->show();
  disporBanner();
}

void InicioPc::disporBanner() {
  const int W = std::max(1, width());
  const int H = alturaBanner(height());
  _banner->setFixedHeight(H);
  _banner->resize(W, H);
  _sombras->setGeometry(0, 0, W, H);
  if (_comSplash && _arte) _arte->setGeometry(0, 0, W, H);
  else if (_arte) {
    // The portrait takes the right 53%: a banner 1000 wide places it at x = 470 with a width of
    // 530.
    const int w = static_cast<int>(std::round(0.53 * W));
    _arte->setGeometry(W - w, 0, w, H);
  }
  if (_textoBloco) {
    // The text also asks for 53%, but within 245 and 450: a width of 1000 gives 450 and one of 400
    // gives 245.
    const int w = std::clamp(static_cast<int>(std::round(0.53 * W)), 245, 450);
    // The block's height for its width, asked again on every layout: its texts wrap to the
    // width and the name's size follows it.
    if (QLayout* l = _textoBloco->layout()) l->invalidate();
    const int desejada = _textoBloco->hasHeightForWidth() ? _textoBloco->heightForWidth(w) : _textoBloco->sizeHint().height();
    // The block is at least its minimum height, but the limit taken from the banner wins. It is
    // then anchored from below, so extra lines push its top up: a height of 200 in a banner of 384
    // starts at y = 166.
    const int h = std::min(H - 16, std::max(desejada, _textoBloco->minimumSizeHint().height()));
    _textoBloco->setGeometry(margem, H - 18 - h, w, h);
  }
  if (_dirigivel) _dirigivel->setGeometry(W - 12 - 180, 54, 180, 54);
  if (_topo) _topo->setGeometry(24, 8, std::max(0, W - 24 - 16), std::max(0, _topo->sizeHint().height()));
}

void InicioPc::construirComandos() {
  Jogo& jogo = lobby.jogo;
  const Textos tx(jogo.lingua);
  const bool parada = jogo.fila().estado == EstadoFila::parada;
  const QString chave = jogo.lingua + (parada ? u'p' : u'f');
  // Many refreshes arrive with the same language and queue state; stopping here keeps the existing
  // buttons instead of replacing them each time.
  if (_linhaComandos->property("chave").toString() == chave) return;
  _linhaComandos->setProperty("chave", chave);
  // The cast relies on the constructor having created this widget as a Fluxo.
  auto* fluxo = static_cast<Fluxo*>(_linhaComandos);
  fluxo->limpar();
  _comandos.clear();
  _treino = nullptr;
  LobbyState* estado = &lobby;
  // The training shortcut exists only while the queue is stopped, so _treino may be null, and
  // entering or leaving the queue rebuilds the row.
  if (parada) {
    _treino = new AtalhoTreinamento([estado, &jogo] { semEsperar(Nav::treino(estado, jogo)); }, jogo.lingua);
    _treino->setObjectName(QStringLiteral("inicio-treino"));
    _comandos.push_back(_treino);
  }
  auto* evento = new ComandoHome({.rotulo = tx.t(QStringLiteral("evento")), .icone = Gx::fogo,
                                  .aoTocar = [estado, &jogo] { semEsperar(Nav::modos(estado, jogo)); }});
  evento->setObjectName(QStringLiteral("inicio-evento"));
  auto* ranqueada = new ComandoHome({.rotulo = tx.t(QStringLiteral("ranqueada")), .icone = Gx::ranking,
                                     .aoTocar = [estado, &jogo] { semEsperar(Nav::ranqueada(estado, jogo)); }});
  ranqueada->setObjectName(QStringLiteral("inicio-ranqueada"));
  auto* passe = new ComandoHome({.rotulo = tx.t(QStringLiteral("passe")), .icone = Gx::passe,
                                 .aoTocar = [this, &jogo] { semEsperar(Nav::passe(this, jogo)); }});
  passe->setObjectName(QStringLiteral("inicio-passe"));
  _comandos.push_back(evento);
  _comandos.push_back(ranqueada);
  _comandos.push_back(passe);
  for (ComandoHome* c : _comandos) fluxo->adicionar(c);
  // A named copy, because the iterator below points into it. A state that isn't loaded counts as
  // an empty object, and benefits that are absent or of another type are passed on as an empty
  // object too.
  const Json doc = jogo.estado.value_or(Json::object());
  const auto it = doc.is_object() ? doc.find("loja_beneficios") : doc.end();
  const Json beneficios = doc.is_object() && it != doc.end() && it->is_object() ? *it : Json::object();
  fluxo->adicionar(new BeneficiosLoja(jogo, beneficios, true));
}

void InicioPc::construirNoticias() {
  const Textos tx(lobby.jogo.lingua);
  // The heading and its button are created once and survive later rebuilds, which only renew their
  // texts and the tap handler.
  if (!_tituloNoticias) {
    auto* cab = new QHBoxLayout(_cabecalhoNoticias);
    cab->setContentsMargins(margem, 0, margem, 0);
    _tituloNoticias = new TextoVorane(QString(), tema::tituloEstilo(15, {.cor = QColor::fromRgba(tema::cores::ouro), .espaco = 1.5}));
    cab->addWidget(_tituloNoticias, 1);
    _mais = new ComandoHome({.rotulo = TextoHome::mais(lobby.jogo.lingua), .icone = Gx::avancar});
    _mais->setObjectName(QStringLiteral("inicio-mais-novidades"));
    cab->addWidget(_mais);
  }
  _tituloNoticias->definirTexto(tx.t(QStringLiteral("novidades")).toUpper());
  _mais->definir({.rotulo = TextoHome::mais(lobby.jogo.lingua), .icone = Gx::avancar, .aoTocar = [this] { semEsperar(Nav::novidades(this)); }});

  // Only direct children are collected, since deleting one also destroys everything inside it; a
  // deep search would list widgets already gone by their turn.
  for (QWidget* w : _noticias->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
  _cartoes.clear();
  // A list that hasn't arrived differs from one that arrived empty: the first shows the spinner,
  // the second a message.
  if (!_novidades) {
    auto* giro = new Carregando({.tamanho = 24}, _noticias);
    giro->setObjectName(QStringLiteral("inicio-carregando"));
    giro->show();
  } else if (_novidades->empty()) {
    auto* vazio = new TextoVorane(tx.t(QStringLiteral("novidades_vazio")),
                                  tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::textoApagado)}), _noticias);
    vazio->setObjectName(QStringLiteral("inicio-novidades-vazio"));
    vazio->show();
  } else {
    for (std::size_t i = 0; i < std::min<std::size_t>(3, _novidades->size()); ++i) {
      auto* c = new NoticiaPc((*_novidades)[i], lobby.jogo.lingua, _noticias);
      c->show();
      _cartoes.push_back(c);
    }
  }
  disporNoticias();
}

void InicioPc::disporNoticias() {
  const int W = std::max(1, width());
  const QList<QWidget*> filhos = _noticias->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Without cards, the spinner keeps its own width and is centred, while the message spans the
  // space between the margins and wraps to it.
  if (_cartoes.empty()) {
    int h = 0;
    for (QWidget* f : filhos) {
      const QSize s = f->sizeHint();
      const int w = qobject_cast<Carregando*>(f) ? s.width() : W - 2 * margem;
      const int x = qobject_cast<Carregando*>(f) ? (W - w) / 2 : margem;
      const int hh = f->hasHeightForWidth() ? f->heightForWidth(w) : s.height();
      f->setGeometry(x, 0, w, hh);
      h = std::max(h, hh);
    }
    _noticias->setFixedHeight(h);
    return;
  }
  const double w = larguraCartao(W);
  // The picture's height plus 66 for the texts below it: a card 312 wide gets 122 + 66 = 188.
  const int alturaCartao = static_cast<int>(std::round(w / 2.55)) + 66;
  const std::vector<int> linhas = linhasCartoes(W, static_cast<int>(_cartoes.size()));
  std::size_t i = 0;
  int y = 0;
  for (int n : linhas) {
    double x = margem;
    for (int k = 0; k < n && i < _cartoes.size(); ++k, ++i) {
      // Both edges are rounded from the exact running position, so rounding errors don't add up
      // along the row; card widths may differ by a pixel.
      const int x0 = static_cast<int>(std::round(x));
      const int x1 = static_cast<int>(std::round(x + w));
      _cartoes[i]->setGeometry(x0, y, x1 - x0, alturaCartao);
      x += w + espacoCartoes;
    }
    y += alturaCartao + espacoCartoes;
  }
  // The loop adds a gap after every row, and the last one is taken off here. The container has no
  // layout of its own, so this fixed height is what the column goes by.
  _noticias->setFixedHeight(std::max(0, y - espacoCartoes));
  _coluna->layout()->invalidate();
}

// The banner and the news are placed by hand and need this call; the shortcut row arranges itself
// in its own resize event.
void InicioPc::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  disporBanner();
  disporNoticias();
}

void InicioPc::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Only the lower half is drawn, since the gradient is clear down to the middle. Subtracting the
  // rounded half covers odd heights in full: 601 starts at 300 and draws 301 rows.
  _fundo.desenhar(p, *this, QString(), [](QPainter& q, QSize s) {
    QLinearGradient g(0, 0, 0, s.height());
    QColor claro = QColor::fromRgba(fundo);
    claro.setAlphaF(0);
    g.setColorAt(0, claro);
    g.setColorAt(0.5, claro);
    g.setColorAt(1, QColor::fromRgba(fundo));
    q.fillRect(QRect(QPoint(0, 0), s), g);
  }, QRect(0, height() / 2, width(), height() - height() / 2));  // clear above half the height
}
