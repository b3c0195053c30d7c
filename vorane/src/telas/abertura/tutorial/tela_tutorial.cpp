/*
 * Shows the tutorial as a strip of pages laid side by side inside a viewport that clips it, each
 * page pairing an illustration with scrolling text. One number, the strip's offset measured in
 * pages, drives the picture: both the animated passage and the finger's drag feed it to
 * `_posicionarFaixa`. `irPara` is the meeting point of buttons and swipes; it sets the page, moves
 * the strip there and has `_barra` rebuild the bottom bar when the page changed. The controls
 * diagram is separate: a pure calculation turns a size and two scales into circles, which painting
 * and `geometria` share.
 */
#include "src/telas/abertura/tutorial/tela_tutorial.hpp"

#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/abertura/intro/curvas.hpp"
#include "src/widgets/medalhao_fala.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace {

using tema::cores::acento;
using tema::cores::ouro;

// The stand-in of a missing picture: the collection glyph, centred.
QWidget* reservaColecao() {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new IconeVorane({.glifo = Gx::colecao, .tamanho = 64, .cor = QColor::fromRgba(acento)}), 0, Qt::AlignCenter);
  return w;
}

// The one optional value sets both sides, so `figura(u, 90)` asks for a 90 by 90 box; without it
// the picture's size is left to its container.
QWidget* figura(const QString& caminho, std::optional<double> altura = std::nullopt) {
  return new ImagemArte({.caminho = caminho, .reserva = reservaColecao(), .ajuste = AjusteArte::conter, .alinhamento = Qt::AlignCenter,
                         .largura = altura, .altura = altura});
}

// A row spread evenly.
QWidget* fila(std::vector<QWidget*> filhos) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  // Stretches of 1 surround children of 2. Two children give 1+2+1+2+1 = 7 shares and three give
  // 10, so a child gets about 2/7 or 2/10 of the width as far as its size limits allow.
  l->addStretch(1);
  for (QWidget* f : filhos) {
    l->addWidget(f, 2);
    l->addStretch(1);
  }
  return w;
}

// A dark box: the stand-in of a missing arena background.
class CaixaEscura final : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x07, 0x10, 0x1A));
  }
};

// The arena "vale" behind children placed by alignment (−1..1 from edge to edge).
class CenaDoTutorial final : public QWidget {
public:
  CenaDoTutorial() {
    _fundo = new ImagemArte({.caminho = Arte::arena(QStringLiteral("vale")), .reserva = new CaixaEscura, .ajuste = AjusteArte::cobrir}, this);
  }
  // Takes ownership of `filho` through the parent, but only records its place; the geometry is set
  // by the next `resizeEvent`. Call it before the scene is shown: a child given a parent that is
  // already visible stays hidden until it is shown itself.
  void por(QWidget* filho, double ax, double ay) {
    filho->setParent(this);
    _filhos.push_back({filho, ax, ay});
  }
  ImagemArte* fundo() const { return _fundo; }

protected:
  void resizeEvent(QResizeEvent*) override {
    _fundo->setGeometry(rect());
    for (const auto& [w, ax, ay] : _filhos) {
      // A child without a valid hint gets 90 by 90, and none is made larger than the scene.
      const QSize s = w->sizeHint().isValid() ? w->sizeHint().boundedTo(size()) : QSize(90, 90);
      // The alignment shares out the free space, not the full width, so −1 and 1 touch the edges
      // without leaving them. A 90 wide child in a 400 wide scene has 310 free: −0.5 puts it at
      // 77, 0 at 155 and 0.5 at 232.
      w->setGeometry(static_cast<int>((width() - s.width()) / 2.0 * (1 + ax)), static_cast<int>((height() - s.height()) / 2.0 * (1 + ay)),
                     s.width(), s.height());
      w->raise();
    }
  }

private:
  struct Posto {
    QWidget* w;
    double ax, ay;
  };
  ImagemArte* _fundo;
  std::vector<Posto> _filhos;
};

// The recall circle: teal at 15 % with a teal border, the return glyph inside.
class CirculoRetorno final : public QWidget {
public:
  CirculoRetorno() { setFixedSize(110, 110); }
  QSize sizeHint() const override { return {110, 110}; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(acento), 4));
    p.setBrush(tema::cor(acento, 0.15));
    // The 4 wide pen is centred on the outline and reaches 2 beyond it, so the 106 circle inset by
    // 2 fills the fixed 110 exactly without being cut.
    p.drawEllipse(QRectF(2, 2, 106, 106));
    icones::desenhar(p, Gx::voltar, QRectF(27, 27, 56, 56), QColor::fromRgba(acento));
  }
};

// Children in centred rows, `espaco` between items and rows.
class FluxoCentrado final : public QWidget {
public:
  FluxoCentrado(std::vector<QWidget*> filhos, int espaco) : _filhos(std::move(filhos)), _espaco(espaco) {
    for (QWidget* f : _filhos) f->setParent(this);
  }
  QSize sizeHint() const override { return {400, 200}; }

protected:
  // Two passes: the first breaks the children into rows by their hinted widths, the second centres
  // the block vertically and each row horizontally. No layout is involved, so the children move
  // only when this widget is resized.
  void resizeEvent(QResizeEvent*) override {
    std::vector<std::vector<QWidget*>> linhas(1);
    int largura = 0;
    for (QWidget* f : _filhos) {
      const int w = f->sizeHint().width();
      // The test for an empty row lets an item wider than the whole widget stand alone instead of
      // leaving a blank row before it. With items 60 wide, a gap of 8 and a width of 200, three
      // fit (196) and the fourth would need 264, so it wraps.
      if (!linhas.back().empty() && largura + _espaco + w > width()) {
        linhas.emplace_back();
        largura = 0;
      }
      largura += (linhas.back().empty() ? 0 : _espaco) + w;
      linhas.back().push_back(f);
    }
    int alturaTotal = 0;
    for (const auto& l : linhas) alturaTotal += (alturaTotal ? _espaco : 0) + (l.empty() ? 0 : l.front()->sizeHint().height());
    // Two rows of 60 with a gap of 8 take 128; in a height of 200 the first row starts at 36.
    int y = (height() - alturaTotal) / 2;
    for (const auto& l : linhas) {
      int w = 0;
      for (QWidget* f : l) w += (w ? _espaco : 0) + f->sizeHint().width();
      int x = (width() - w) / 2;
      int h = 0;
      for (QWidget* f : l) {
        const QSize s = f->sizeHint();
        f->setGeometry(x, y, s.width(), s.height());
        x += s.width() + _espaco;
        h = std::max(h, s.height());
      }
      y += h + _espaco;
    }
  }

private:
  std::vector<QWidget*> _filhos;
  int _espaco;
};

// The illustration's plate: the dark fill behind the padded picture.
class Placa final : public QWidget {
public:
  explicit Placa(QWidget* filho) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(18, 18, 18, 18);
    l->addWidget(filho);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), tema::cor(tema::cores::campo, 0.7));
  }
};

// The page dots, labelled "Page a of b".
class Pontos final : public QWidget, public AcessoVorane {
public:
  Pontos() {
    AcessoVorane::instalar();
    // The current dot is 22 wide, 14 more than the others, and 6 * 6 stands for six gaps of 6, as
    // seven dots need: 56 + 14 + 36 = 106. The gap term does not follow `totalPaginas`, so it has
    // to be kept in step with the page count.
    setFixedSize(tutorial::totalPaginas * 8 + 14 + 6 * 6, 8);
  }
  // The label is stored twice: as the widget's accessible name and in `_rotulo`, which
  // `nomeAcessivel` returns. Setting both here keeps them equal.
  void definir(int atual, QString rotulo) {
    _atual = atual;
    _rotulo = std::move(rotulo);
    setAccessibleName(_rotulo);
    update();
  }
  QAccessible::Role papelAcessivel() const override { return QAccessible::StaticText; }
  QString nomeAcessivel() const override { return _rotulo; }
  void estadoAcessivel(QAccessible::State&) const override {}
  int atual() const { return _atual; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    double x = 0;
    for (int i = 0; i < tutorial::totalPaginas; ++i) {
      const double w = i == _atual ? 22 : 8;
      p.setBrush(i == _atual ? QColor::fromRgba(acento) : QColor(0x2A, 0x3C, 0x52));
      p.drawRoundedRect(QRectF(x, 0, w, 8), 4, 4);
      // Advances by the width just drawn, so the dots after the wide one shift by its extra 14.
      x += w + 6;
    }
  }

private:
  int _atual = 0;
  QString _rotulo;
};

}  // namespace

namespace tutorial {

Guia guiaDaPagina(int pagina) { return pagina % 2 == 0 ? Guia{"mirel", 0} : Guia{"nyra", 1}; }

// Returns a new widget without a parent, which the caller must place. An id with no case here
// still gets a picture, the collection glyph.
QWidget* imagem(const QString& id) {
  const QString u = QStringLiteral("assets/art/unidades/");
  if (id == QLatin1String("objetivo"))
    return fila({figura(u + QStringLiteral("nucleo_aurora.png")), new IconeVorane({.glifo = Gx::raio, .tamanho = 40, .cor = QColor::fromRgba(ouro)}),
                 figura(u + QStringLiteral("nucleo_umbra.png"))});
  if (id == QLatin1String("controles")) return new DiagramaControles(1, 1, 1);
  if (id == QLatin1String("rotas")) {
    auto* cena = new CenaDoTutorial;
    // Both figures sit at three quarters of the free height, mirrored around the middle.
    cena->por(figura(u + QStringLiteral("eco_aurora_corpo.png"), 90), -0.5, 0.5);
    cena->por(figura(u + QStringLiteral("eco_umbra_corpo.png"), 90), 0.5, 0.5);
    return cena;
  }
  if (id == QLatin1String("torres")) return fila({figura(u + QStringLiteral("torre_aurora.png")), figura(u + QStringLiteral("torre_umbra.png"))});
  if (id == QLatin1String("selva"))
    return fila({figura(u + QStringLiteral("fera_furia.png")), figura(u + QStringLiteral("sentinela.png")), figura(u + QStringLiteral("colosso.png"))});
  if (id == QLatin1String("itens")) {
    std::vector<QWidget*> icones;
    for (const char* item : itens)
      icones.push_back(new IconeQuadrado(
          {.caminho = Arte::item(QString::fromLatin1(item)), .sigla = QStringLiteral("◆"), .cor = QColor::fromRgba(ouro), .tamanho = 60}));
    return new FluxoCentrado(std::move(icones), 8);
  }
  if (id == QLatin1String("retorno")) {
    auto* cena = new CenaDoTutorial;
    cena->por(new CirculoRetorno, 0, 0);
    return cena;
  }
  return reservaColecao();
}

}  // namespace tutorial

// ---- Touch-controls diagram ----

DiagramaControles::DiagramaControles(double escalaBotoes, double escalaJoystick, double opacidade, QWidget* pai)
    : QWidget(pai), _botoes(escalaBotoes), _joystick(escalaJoystick), _opacidade(std::clamp(std::isfinite(opacidade) ? opacidade : 1.0, 0.2, 1.0)) {
  // Presses pass through to the widgets behind, so the diagram takes no touch meant for its
  // container.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

namespace {

DiagramaControles::Geometria calcular(QSizeF t, double escalaBotoes, double escalaJoystick) {
  const double W = t.width(), H = t.height();
  // The unit for all sizes. Taking half the width keeps the joystick on the left and the buttons
  // on the right from growing into each other in narrow areas: 800 by 300 gives 300, while 400 by
  // 300 gives 200.
  const double s = std::min(H, W / 2);
  DiagramaControles::Geometria g{};
  const double dj = 0.5 * s * escalaJoystick;
  // The margin of 0.12 s is measured to the circle's edge, so scaling the joystick grows it away
  // from the corner. With s = 300 and scale 1 the diameter is 150 and the centre lies 36 + 75 =
  // 111 from the left and from the bottom.
  g.joystick = {{0.12 * s + dj / 2, H - 0.12 * s - dj / 2}, dj};
  g.pino = {g.joystick.centro, 0.2 * s * escalaJoystick};
  const double c = 0.34 * s * escalaBotoes;
  // The centre is 0.9 c from the right and bottom edges; with a radius of 0.5 c this leaves a gap
  // of 0.4 c on both sides.
  const QPointF a(W - 0.9 * c, H - 0.9 * c);
  g.ataque = {a, c};
  for (int i = 0; i < 3; ++i) {
    // The y axis points down, so angles just past pi lie left of the attack button and slightly
    // above it. The three fall at about 194, 226 and 257 degrees, an arc from the left to almost
    // straight above. Neighbouring centres end up about 0.62 c apart, just over the 0.55 c
    // diameter, so the circles do not touch.
    const double th = std::numbers::pi + 0.25 + 0.55 * i;
    g.skills[static_cast<std::size_t>(i)] = {a + 1.15 * c * QPointF(std::cos(th), std::sin(th)), 0.55 * c};
  }
  const double dc = 0.42 * c;
  // The offsets −1.7 c and 0.05 c give the top left corner of the circle's box; adding half of
  // `dc` turns that corner into the centre, left of the attack button and below the first skill.
  g.centelha = {QPointF(a.x() - 1.7 * c + dc / 2, a.y() + 0.05 * c + dc / 2), dc};
  return g;
}

}  // namespace

// Runs the same calculation as `pintar`, so for the same size the circles reported are the circles
// painted.
DiagramaControles::Geometria DiagramaControles::geometria(QSizeF tamanho) const { return calcular(tamanho, _botoes, _joystick); }

void DiagramaControles::pintar(QPainter& p, QSizeF tamanho, double escalaBotoes, double escalaJoystick, double opacidade) {
  const Geometria g = calcular(tamanho, escalaBotoes, escalaJoystick);
  // The painter belongs to the caller; its hint, opacity, pen and brush are restored at the end.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Direct callers do not pass through the constructor, so the range is applied again here: 0.05
  // is drawn at 0.2.
  p.setOpacity(std::clamp(opacidade, 0.2, 1.0));
  const auto circulo = [&](const Circulo& c, const QBrush& preenchimento, const QPen& borda) {
    p.setBrush(preenchimento);
    p.setPen(borda);
    p.drawEllipse(c.centro, c.diametro / 2, c.diametro / 2);
  };
  // Rounds the opacity to a whole step of an 8-bit alpha: 0.08 * 255 = 20.4 becomes 20, hence
  // 20/255.
  circulo(g.joystick, tema::cor(tema::cores::branco, qRound(0.08 * 255) / 255.0),
          QPen(tema::cor(tema::cores::branco, qRound(0.54 * 255) / 255.0), 2));
  circulo(g.pino, tema::cor(tema::cores::branco, qRound(0.70 * 255) / 255.0), Qt::NoPen);
  const auto botao = [&](const Circulo& c, QRgb cor, Gx glifo) {
    circulo(c, tema::cor(cor, 0.25), QPen(QColor::fromRgba(cor), 2));
    const double lado = 0.45 * c.diametro;
    icones::desenhar(p, glifo, QRectF(c.centro.x() - lado / 2, c.centro.y() - lado / 2, lado, lado), Qt::white);
  };
  botao(g.ataque, tema::cores::rosa, Gx::mira);
  botao(g.skills[0], acento, Gx::um);
  botao(g.skills[1], acento, Gx::dois);
  botao(g.skills[2], ouro, Gx::estrela);
  botao(g.centelha, tema::cores::roxo, Gx::raio);
  p.restore();
}

void DiagramaControles::paintEvent(QPaintEvent*) {
  QPainter p(this);
  pintar(p, size(), _botoes, _joystick, _opacidade);
}

// ---- The screen ----

TelaTutorial::TelaTutorial(Jogo& jogo_, QWidget* pai) : QWidget(pai), jogo(jogo_) {
  setObjectName(QStringLiteral("tela-tutorial"));
  const Textos tx(jogo.lingua);
  auto* corpo = new QWidget;
  auto* coluna = new QVBoxLayout(corpo);
  coluna->setContentsMargins(16, 8, 16, 14);
  coluna->setSpacing(12);
  _visor = new QWidget;
  _visor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  _visor->installEventFilter(this);
  // The strip is in no layout; `_posicionarFaixa` alone sets its geometry. It must exist before
  // the loop below, since `_montarPagina` makes the pages its children.
  _faixa = new QWidget(_visor);
  for (int i = 0; i < tutorial::totalPaginas; ++i) _paginas.push_back(_montarPagina(i));
  coluna->addWidget(_visor, 1);
  auto* barra = new QWidget;
  _linhaBarra = new QHBoxLayout(barra);
  _linhaBarra->setContentsMargins(0, 0, 0, 0);
  _linhaBarra->setSpacing(10);
  _pontos = new Pontos;
  coluna->addWidget(barra);
  auto* tela = new TelaVorane({.titulo = tx.t(QStringLiteral("como_jogar")), .corpo = corpo, .semMoedas = true});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(tela);

  _passagem.setDuration(tutorial::duracaoPassagemMs);
  QEasingCurve curva;
  curva.setCustomType([](qreal t) -> qreal { return curvas::easeOut(t); });
  _passagem.setEasingCurve(curva);
  // The animated value is an offset in pages, not pixels: 1.5 shows the right half of page 1 and
  // the left half of page 2, counting from 0.
  connect(&_passagem, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { _posicionarFaixa(v.toDouble()); });
  // Comes last because it fills `_linhaBarra` and updates `_pontos`, both created above.
  _barra();
}

QWidget* TelaTutorial::_montarPagina(int i) {
  const Textos tx(jogo.lingua);
  const QString id = QString::fromLatin1(tutorial::paginas[static_cast<std::size_t>(i)]);
  auto* pagina = new QWidget(_faixa);
  pagina->setObjectName(QStringLiteral("pagina-") + id);
  auto* linha = new QHBoxLayout(pagina);
  linha->setContentsMargins(0, 0, 0, 0);
  linha->setSpacing(18);
  // Stretches of 5 here and 4 for the text split the row about 5/9 to 4/9.
  linha->addWidget(new RecorteChanfro(0.06, new Placa(tutorial::imagem(id))), 5);

  auto* texto = new QWidget;
  auto* lt = new QVBoxLayout(texto);
  lt->setContentsMargins(0, 4, 4, 4);
  lt->setSpacing(12);
  auto* cabecalho = new QHBoxLayout;
  cabecalho->setSpacing(12);
  const tutorial::Guia guia = tutorial::guiaDaPagina(i);
  auto* medalhao = new MedalhaoFala(QString::fromLatin1(guia.heroi), guia.expressao, QColor::fromRgba(acento));
  medalhao->setFixedSize(46, 46);
  cabecalho->addWidget(medalhao, 0, Qt::AlignVCenter);
  // The page id forms the text keys: "rotas" gives "tut_rotas_t" for the title and "tut_rotas_x"
  // for the paragraph. A new page therefore needs both texts under its id.
  auto* titulo = new TextoVorane(tx.t(QStringLiteral("tut_") + id + QStringLiteral("_t")).toUpper(),
                                 tema::tituloEstilo(20, {.cor = QColor::fromRgba(acento), .peso = 700}));
  titulo->setObjectName(QStringLiteral("titulo"));
  cabecalho->addWidget(titulo, 1, Qt::AlignVCenter);
  lt->addLayout(cabecalho);
  auto* paragrafo = new TextoVorane(tx.t(QStringLiteral("tut_") + id + QStringLiteral("_x")), tema::corpoEstilo(15, {.altura = 1.5}));
  paragrafo->setObjectName(QStringLiteral("texto"));
  lt->addWidget(paragrafo);
  lt->addStretch(1);
  auto* rolagem = new QScrollArea;
  rolagem->setWidget(texto);
  // The text column follows the width of the scroll area, so long texts scroll vertically and the
  // sideways bar can stay off.
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rolagem->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  linha->addWidget(rolagem, 4);
  return pagina;
}

// Chooses both the label of the last button and what it does, so the two must keep asking this
// same question.
bool TelaTutorial::podeTreinar() const { return jogo.logado() && !jogo.convidado(); }

void TelaTutorial::_barra() {
  const Textos tx(jogo.lingua);
  // The old buttons go; the dots stay.
  while (QLayoutItem* item = _linhaBarra->takeAt(0)) {
    // Deletion is deferred because this often runs from inside the tap of one of these buttons,
    // through `irPara`; deleting it at once would destroy the callback still running. The layout
    // item is a separate object and can go immediately.
    if (QWidget* w = item->widget(); w && w != _pontos) w->deleteLater();
    delete item;
  }
  // The old buttons are on their way out and not all are made again: the first page has no
  // `_anterior`, and only one of `_proxima` and `_final` exists at a time. Null marks the absent
  // ones.
  _pular = _anterior = _proxima = _final = nullptr;
  static_cast<Pontos*>(_pontos)->definir(
      _pagina, tx.t(QStringLiteral("pagina_x_de_y"), {{QStringLiteral("a"), QString::number(_pagina + 1)},
                                                      {QStringLiteral("b"), QString::number(tutorial::totalPaginas)}}));
  _linhaBarra->addWidget(_pontos, 0, Qt::AlignVCenter);
  _linhaBarra->addStretch(1);
  _pular = new BotaoVorane({.rotulo = tx.t(QStringLiteral("g_pular")),
                            .aoTocar = [this] {
                              if (Navegador* nav = Navegador::de(this)) nav->fechar();
                            },
                            .estilo = EstiloBotao::secundario});
  _pular->setObjectName(QStringLiteral("tutorial-pular"));
  _linhaBarra->addWidget(_pular);
  if (_pagina > 0) {
    _anterior = new BotaoVorane({.rotulo = tx.t(QStringLiteral("anterior")), .aoTocar = [this] { irPara(_pagina - 1); }, .estilo = EstiloBotao::secundario});
    _anterior->setObjectName(QStringLiteral("tutorial-anterior"));
    _linhaBarra->addWidget(_anterior);
  }
  if (_pagina < tutorial::totalPaginas - 1) {
    _proxima = new BotaoVorane({.rotulo = tx.t(QStringLiteral("proxima")), .aoTocar = [this] { irPara(_pagina + 1); }});
    _proxima->setObjectName(QStringLiteral("tutorial-proxima"));
    _linhaBarra->addWidget(_proxima);
  } else {
    // Without training the button only closes the pages: "Close", never a second "Back" beside
    // the previous-page button.
    _final = new BotaoVorane({.rotulo = tx.t(podeTreinar() ? QStringLiteral("treinar_agora") : QStringLiteral("fechar")),
                              .aoTocar = [this] { _ultimoBotao(); },
                              .estilo = EstiloBotao::ouro});
    _final->setObjectName(QStringLiteral("tutorial-final"));
    _linhaBarra->addWidget(_final);
  }
}

void TelaTutorial::_ultimoBotao() {
  // The navigator first: the tutorial is gone once it is closed.
  Navegador* nav = Navegador::de(this);
  if (!nav) return;
  // Read into locals before closing for the same reason: nothing after `fechar` may touch a
  // member.
  const bool treinar = podeTreinar();
  Jogo& j = jogo;
  nav->fechar();
  if (treinar) [[maybe_unused]] auto t = Nav::treino(nav, j);
}

// `_pagina` changes at once, while the strip catches up through the animation. Asking for the
// current page is useful too: it brings the strip back after a drag that was too short.
void TelaTutorial::irPara(int pagina) {
  pagina = std::clamp(pagina, 0, tutorial::totalPaginas - 1);
  const bool mudou = pagina != _pagina;
  _pagina = pagina;
  // Without a width there is nothing to slide across, so the offset is set directly and takes
  // visible effect at the next resize.
  if (animacoes::desligadas() || _visor->width() <= 0) {
    _passagem.stop();
    _posicionarFaixa(pagina);
  } else {
    _passagem.stop();
    // Starts from where the strip is, not from the old page, so a change in mid-passage does not
    // jump: stopped at 0.6 on the way to page 1, it goes back to 0 from 0.6.
    _passagem.setStartValue(_deslocamento);
    _passagem.setEndValue(static_cast<double>(pagina));
    _passagem.start();
  }
  if (mudou) _barra();
}

// Keeping the offset in pages lets a resize call this again with the same value and stay on the
// same page. With a 300 wide viewport and x = 1.5 the strip starts at −450, which puts page 1 at
// −150 and page 2 at 150.
void TelaTutorial::_posicionarFaixa(double x) {
  _deslocamento = x;
  const int w = _visor->width(), h = _visor->height();
  _faixa->setGeometry(static_cast<int>(std::lround(-x * w)), 0, w * tutorial::totalPaginas, h);
  for (int i = 0; i < tutorial::totalPaginas; ++i) _paginas[static_cast<std::size_t>(i)]->setGeometry(i * w, 0, w, h);
}

void TelaTutorial::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Queued so that it runs after the nested layouts have had their turn to size the viewport. With
  // `this` as context the call is dropped if the screen is destroyed first.
  QMetaObject::invokeMethod(this, [this] { _posicionarFaixa(_deslocamento); }, Qt::QueuedConnection);
}

bool TelaTutorial::eventFilter(QObject* alvo, QEvent* evento) {
  if (alvo == _visor) {
    switch (evento->type()) {
      case QEvent::Resize: _posicionarFaixa(_deslocamento); break;
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(evento);
        if (m->button() != Qt::LeftButton) break;
        _arrastando = true;
        // A running passage would keep moving the strip under the finger. The drag then continues
        // from the offset reached, saved below.
        _passagem.stop();
        _inicioArraste = m->position().x();
        _deslocamentoInicial = _deslocamento;
        return true;
      }
      case QEvent::MouseMove: {
        if (!_arrastando || _visor->width() <= 0) break;
        auto* m = static_cast<QMouseEvent*>(evento);
        // The drag as a fraction of a page: 75 pixels to the left in a 300 wide viewport is −0.25,
        // which raises the offset by 0.25. The clamp below stops the strip at the first and last
        // pages.
        const double dx = (m->position().x() - _inicioArraste) / _visor->width();
        _posicionarFaixa(std::clamp(_deslocamentoInicial - dx, 0.0, tutorial::totalPaginas - 1.0));
        return true;
      }
      case QEvent::MouseButtonRelease: {
        if (!_arrastando) break;
        _arrastando = false;
        // A quarter of a page decides the swipe.
        const double d = _deslocamento - _pagina;
        // The distance is measured from `_pagina`, so one swipe turns one page at most, however
        // far it went. From page 2, an offset of 2.3 goes to 3 and 1.9 returns to 2; exactly 0.25
        // stays. As `_pagina` is already the target during a passage, catching the strip at 0.6 on
        // the way from 0 to 1 and letting go gives −0.4 and returns to 0.
        irPara(d > 0.25 ? _pagina + 1 : d < -0.25 ? _pagina - 1 : _pagina);
        return true;
      }
      default: break;
    }
  }
  return QWidget::eventFilter(alvo, evento);
}
