/*
 * Draws the end-of-match screen and the full scoreboard, both as views of the shared
 * EstadoCliente. On the end screen, atualizar reads the state, settles title, button and portrait
 * column, and stores a small painter value; paintEvent then draws from those stored values.
 * Comparing the new painter with the stored one decides whether a repaint is needed. The
 * scoreboard instead drops its cached picture on atualizar and rebuilds the rows at the next
 * paint. Costly parts (glow, title, table) are kept as images, so whatever changes their look must
 * also invalidate them.
 */
#include "src/partida/tela/fim_partida_tela.hpp"
#include "src/partida/tela/retrato_vivo.hpp"

#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/tela/hud_camada.hpp"
#include "src/partida/tela/hud_leituras.hpp"
#include "src/partida/tela/remake_partida.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/tema.hpp"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

// Everything that moves depends on t alone, so equal painter values give equal frames. The static
// picture below is shared by all instances and holds one entry: two sizes or colours drawn in turn
// would rebuild it each time.
void FinalPartidaPintor::pintar(QPainter& p, const QSizeF& s) const {
  const double w = s.width(), h = s.height();
  const QPointF c(w / 2, 0.45 * h);
  const double r0 = 0.36 * std::min(w, h);
  // The glow does not move with t: it is drawn once per size and colour and kept.
  static QImage fundo;
  static std::tuple<QSize, QRgb, bool, double> chaveFundo;
  // Each input of the cached picture belongs in this key; a new one left out would keep showing
  // the old glow.
  const std::tuple<QSize, QRgb, bool, double> chave{s.toSize(), cor.rgba(), vitoria, veu};
  if (fundo.isNull() || chave != chaveFundo) {
    fundo = QImage(s.toSize(), QImage::Format_ARGB32_Premultiplied);
    fundo.fill(Qt::transparent);
    QPainter f(&fundo);
    QRadialGradient g(QPointF(w / 2, h / 2), 0.9 * std::min(w, h));
    g.setColorAt(0, tema::comOpacidade(cor, vitoria ? 0.28 : 0.14));
    g.setColorAt(0.95, QColor::fromRgba(tema::cores::fundo));
    g.setColorAt(1, QColor::fromRgba(tema::cores::fundo));
    f.fillRect(QRectF(QPointF(), s), g);
    // The black veil of the end screen over it (alpha 0.26 on victory, else 0.5), in the same
    // picture so that a frame blends one full-screen image.
    if (veu > 0)
      f.fillRect(QRectF(QPointF(), s), tema::cor(tema::cores::preto, static_cast<int>(std::lround(255 * veu)) / 255.0));
    chaveFundo = chave;
  }
  p.drawImage(QPointF(0, 0), fundo);
  // What lies under a black veil is darkened by it: the rings and diamonds drawn over the
  // veiled picture take that darkening in their colour.
  const double claro = 1 - std::clamp(veu, 0.0, 1.0);
  // With a veil of 0.26 each channel keeps 0.74 of its value, while alpha stays as it was.
  const QColor corVista = QColor::fromRgbF(cor.redF() * claro, cor.greenF() * claro, cor.blueF() * claro, cor.alphaF());
  p.setBrush(Qt::NoBrush);
  // The rings are thin and faint: drawn without antialiasing they cost a fraction of the
  // smoothed stroke, which dominated the end screen's frame.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  for (int i = 0; i < 3; ++i) {
    p.setPen(QPen(tema::comOpacidade(corVista, 0.2 - 0.04 * i), 1.5));
    // Adding i to the phase keeps the rings from swelling together. In a 1000 × 600 area r0 is
    // 216, so the radii sway by 5 around 172.8, 203.04 and 233.28.
    const double r = (0.8 + 0.14 * i) * r0 + 5 * std::sin(0.8 * t + i);
    p.drawEllipse(c, r, r);
  }
  p.restore();
  const int n = vitoria ? 24 : 12;
  p.setPen(Qt::NoPen);
  for (int i = 0; i < n; ++i) {
    // Diamonds are spread evenly over the circle, 15 degrees apart on victory and 30 otherwise,
    // and the whole set turns slowly with t.
    const double a = 2 * std::numbers::pi * i / n + 0.045 * t;
    // The i % 5 term spreads them over five distances, from 0.85 to 1.25 times r0, so that they do
    // not form a single ring.
    const double d = (0.85 + 0.1 * (i % 5)) * r0 + 12 * std::sin(0.7 * t + i);
    const QPointF pc = c + d * QPointF(std::cos(a), std::sin(a));
    const double hw = 3 + (i % 3);
    QPainterPath l;
    l.moveTo(pc.x(), pc.y() - 2 * hw);
    l.lineTo(pc.x() + hw, pc.y());
    l.lineTo(pc.x(), pc.y() + 2 * hw);
    l.lineTo(pc.x() - hw, pc.y());
    l.closeSubpath();
    p.setBrush(tema::comOpacidade(corVista, std::clamp(0.4 + 0.2 * std::sin(i + t), 0.0, 1.0)));
    p.drawPath(l);
  }
}

TelaFimPartida::TelaFimPartida(EstadoCliente& estado, std::function<void(FimPartida)> continuar, QString partidaId,
                               bool online, QWidget* pai)
    : QWidget(pai),
      _estado(estado),
      _continuar(std::move(continuar)),
      _partidaId(std::move(partidaId)),
      _online(online),
      _animar(!animacoes::desligadas()) {
  setObjectName(QStringLiteral("fim_partida"));
  setAttribute(Qt::WA_NoSystemBackground);
  _botao = new BotaoVorane({.rotulo = _estado.tp.continuar(), .aoTocar = [this] {
                              // The outcome is built at the tap rather than at construction, so it
                              // carries the state as it is when the player leaves.
                              if (_continuar) _continuar(hud::fimPartida(_estado, _partidaId, _online));
                            }},
                           this);
  // The button must exist and the timer must run before the first atualizar, which restyles the
  // button and places the column by the elapsed time.
  _entrada.start();
  atualizar(1);
}

EstiloBotao TelaFimPartida::estiloBotao() const { return _botao->params().estilo; }
// isHidden() reads the column's own flag, so the answer does not depend on whether the screen
// itself is already shown.
bool TelaFimPartida::colunaHeroi() const { return _coluna && !_coluna->isHidden(); }

void TelaFimPartida::atualizar(int qualidade) {
  _refeita = partidaRefeita(_estado.fim);
  // A remade match outranks the result: it counts as no victory for the veil, the button style and
  // the portrait, yet keeps the gold colour.
  _vitoria = hud::venci(_estado) && !_refeita;
  const TP& tp = _estado.tp;
  // The remade title's text follows the match language.
  if (locale().name().left(2) != tp.lingua()) setLocale(QLocale(tp.lingua()));
  _titulo = _refeita ? textoFimRefeita(this) : _vitoria ? tp.vitoria() : tp.derrota();
  // With animations off or quality 0 the time stays at 0, so the new painter equals the stored one
  // and no further repaints are requested.
  FinalPartidaPintor novo{(_animar && qualidade > 0) ? _estado.relogio : 0.0,
                          QColor::fromRgba(_refeita || _vitoria ? tema::cores::ouro : tema::cores::erro), _vitoria,
                          _vitoria ? 0.26 : 0.5};
  // The label follows the match language like the title does.
  ParamsBotao pb = _botao->params();
  const EstiloBotao estilo = _vitoria ? EstiloBotao::ouro : EstiloBotao::perigo;
  // The button is redefined only when something differs, since this method runs repeatedly.
  if (pb.estilo != estilo || pb.rotulo != tp.continuar()) {
    pb.estilo = estilo;
    pb.rotulo = tp.continuar();
    _botao->definir(pb);
  }
  // The column is built once, at the first update that finds a victory; later updates only show,
  // hide or place it.
  if (_vitoria && !_coluna) {
    // The own roster entry's skin for the portrait.
    std::optional<QString> skin;
    QString heroi;
    if (const Json* j = _estado.jogadorDoSlot(_estado.slot)) {
      if (j->contains("skin") && (*j)["skin"].is_string()) skin = QString::fromStdString((*j)["skin"].get<std::string>());
      if (j->contains("heroi") && (*j)["heroi"].is_string()) heroi = QString::fromStdString((*j)["heroi"].get<std::string>());
    }
    // Both ids come from the roster and are used to find art. A rejected hero falls back to a
    // fixed one, and a rejected skin to none.
    if (!hud::idSeguro(heroi)) heroi = QStringLiteral("aegis");
    if (skin && !hud::idSeguro(*skin)) skin.reset();
    _coluna = new QWidget(this);
    _coluna->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* retrato = new RetratoHeroi({.heroi = heroi, .skin = skin, .lingua = tp.lingua()}, _coluna);
    retrato->setObjectName(QStringLiteral("retrato_fim"));
    const UnidadeR* eu = _estado.ultimoMeu();
    const int skinN = eu ? eu->skin() : 0;
    if (ArtePartida::img(ArtePartida::expressoes(heroi, skinN))) {
      auto* vivo = new RetratoVivo(heroi, 4, skinN, _coluna);
      vivo->setObjectName(QStringLiteral("retrato_vivo"));
    }
    auto* opacidade = new QGraphicsOpacityEffect(_coluna);
    _coluna->setGraphicsEffect(opacidade);
    // The column is created after the button and would be stacked above it, so it is sent to the
    // back.
    _coluna->lower();
  }
  // The portrait needs a wide screen: at a height of 800 it shows from a width of 1000.
  // resizeEvent repeats this test, so both must change together.
  if (_coluna) _coluna->setVisible(_vitoria && width() >= 1.25 * height());
  _posicionar();
  if (!(novo == _pintor)) {
    _pintor = novo;
    update();
  } else if (_animar && _entrada.elapsed() < 800) {
    update();
  }
}

// Gives the linear share of the entrance that has passed, held at 1 afterwards; without animations
// it is 1 from the start, so everything appears in its final place.
double TelaFimPartida::_progresso(double duracaoMs) const {
  if (!_animar) return 1;
  return std::clamp(_entrada.elapsed() / duracaoMs, 0.0, 1.0);
}

void TelaFimPartida::resizeEvent(QResizeEvent*) {
  if (_coluna) _coluna->setVisible(_vitoria && width() >= 1.25 * height());
  _posicionar();
}

void TelaFimPartida::_posicionar() {
  const QSize b = _botao->sizeHint();
  // Title box, gap of 18 and button are centred as one block. At a height of 600 with a button 48
  // high, the block is 186, its top 207 and the button's top 345. paintEvent computes the same
  // box, so these numbers must match there.
  const double caixaH = std::min(120.0, 0.3 * height());
  const double colunaH = caixaH + 18 + b.height();
  const double topo = (height() - colunaH) / 2;
  _botao->setGeometry(static_cast<int>((width() - b.width()) / 2), static_cast<int>(topo + caixaH + 18), b.width(),
                      b.height());
  if (_coluna) {
    // The one eased value drives both effects: the column slides from x = -36 to 0 while its
    // opacity rises from 0 to 0.84.
    const double v = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(_progresso(720));
    const int w = static_cast<int>(0.31 * width());
    _coluna->setGeometry(static_cast<int>((v - 1) * 36), 0, w, height());
    // Only direct children are placed, so that widgets nested inside a portrait are not stretched
    // to the column.
    for (QWidget* f : _coluna->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (f->objectName() == u"retrato_vivo") f->setGeometry(20, height() - 24 - 56, 56, 56);
      else f->setGeometry(0, 0, w, height());
    }
    if (auto* o = qobject_cast<QGraphicsOpacityEffect*>(_coluna->graphicsEffect())) o->setOpacity(0.84 * v);
  }
}

void TelaFimPartida::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  _pintor.pintar(p, size());
  const double caixaW = std::min(600.0, width() - 48.0), caixaH = std::min(120.0, 0.3 * height());
  const double colunaH = caixaH + 18 + _botao->sizeHint().height();
  const QRectF caixa((width() - caixaW) / 2, (height() - colunaH) / 2, caixaW, caixaH);
  // OutBack overshoots its end value, so the title grows from 0.6 to slightly more than full size
  // before it settles at 1.
  const double k = _animar ? QEasingCurve(QEasingCurve::OutBack).valueForProgress(_progresso(600)) : 1.0;
  const double escalaEntrada = 0.6 + 0.4 * k;
  // Title: size 72, letter spacing 8, scaled down to fit the box; a glow of the same colour.
  // The glowing text is drawn once per text and colour and kept as a picture.
  QFont f = tema::tituloEstilo(72, {.cor = _pintor.cor}).fonte;
  f.setLetterSpacing(QFont::AbsoluteSpacing, 8);
  const QFontMetricsF m(f);
  // The lower bound of 1 keeps an empty title from causing a division by zero below and an image
  // without size.
  const double natural = std::max(1.0, m.horizontalAdvance(_titulo)), alto = std::max(1.0, m.height());
  // The fit only ever shrinks: a title 900 wide in a box of 600 gets 600 / 900, about 0.67, before
  // the entrance scale is applied.
  const double k2 = std::min({1.0, caixa.width() / natural, caixa.height() / alto}) * escalaEntrada;
  const std::pair<QString, QRgb> chave{_titulo, _pintor.cor.rgba()};
  if (_tituloImg.isNull() || chave != _tituloChave) {
    // The glow copies are shifted by up to 3 * 2 = 6, so a margin of 8 keeps them inside the
    // picture.
    const double margem = 8;
    const qreal dpr = devicePixelRatioF();
    _tituloImg = QImage((QSizeF(natural + 2 * margem, alto + 2 * margem) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    _tituloImg.setDevicePixelRatio(dpr);
    _tituloImg.fill(Qt::transparent);
    QPainter t(&_tituloImg);
    t.setRenderHint(QPainter::Antialiasing);
    t.setFont(f);
    const QRectF r(margem, margem, natural, alto);
    t.setPen(tema::comOpacidade(_pintor.cor, 0.12));
    // Twelve faint copies, four for each distance, overlap most near the letters, which makes the
    // glow fade outwards. The solid text has to come last to stay sharp on top.
    for (int i = 3; i >= 1; --i)
      for (const QPointF d : {QPointF(i * 2, 0), QPointF(-i * 2, 0), QPointF(0, i * 2), QPointF(0, -i * 2)})
        t.drawText(r.translated(d), Qt::AlignCenter | Qt::TextSingleLine, _titulo);
    t.setPen(_pintor.cor);
    t.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, _titulo);
    _tituloChave = chave;
  }
  p.save();
  // With the origin at the box's centre, the scale grows the title evenly from its middle.
  p.translate(caixa.center());
  p.scale(k2, k2);
  // The image size is in device pixels; dividing by its ratio gives back the logical size that the
  // painter works in.
  const QSizeF ts = QSizeF(_tituloImg.size()) / _tituloImg.devicePixelRatio();
  p.drawImage(QRectF(QPointF(-ts.width() / 2, -ts.height() / 2), ts), _tituloImg);
  p.restore();
}

// ---- Full scoreboard ----

PlacarCompleto::PlacarCompleto(EstadoCliente& estado, std::function<void()> fechar, QWidget* pai)
    : QWidget(pai), _estado(estado), _fechar(std::move(fechar)) {
  setObjectName(QStringLiteral("placar_completo"));
  setAttribute(Qt::WA_NoSystemBackground);
}

// Clearing the picture is what makes the next paint rebuild the table; update() alone would draw
// the old one again.
void PlacarCompleto::atualizar() {
  _cache = QImage();
  update();
}

std::vector<PlacarCompleto::Linha> PlacarCompleto::linhas(int time) const {
  std::vector<Linha> r;
  const TP& tp = _estado.tp;
  for (const Json& j : hud::linhasPlacar(_estado, time)) {
    // A missing, non-numeric, non-finite or huge value becomes 0, because converting a double
    // outside the range of int is undefined. Fractions are cut: 7.9 gives 7.
    auto num = [&](const char* k) {
      const Json v = j.value(k, Json());
      return v.is_number() && std::isfinite(v.get<double>()) && std::abs(v.get<double>()) < 1e9
                 ? static_cast<int>(v.get<double>())
                 : 0;
    };
    Linha l;
    l.nome = hud::nomeNoPlacar(j, tp);
    l.heroi = j.value("heroi", Json()).is_string() ? QString::fromStdString(j["heroi"].get<std::string>()) : QString();
    l.nivel = tp.nivel() + QString::number(num("nv"));
    l.kda = QStringLiteral("%1/%2/%3").arg(num("k")).arg(num("d")).arg(num("a"));
    l.itens = hud::itensNoPlacar(j);
    // The type test matters because num gives 0 for a missing slot, which would otherwise mark
    // that row as the player's own in slot 0.
    l.meu = j.value("slot", Json()).is_number() && num("slot") == _estado.slot;
    // Only a JSON true counts; a missing or differently typed value makes the row dim its icon.
    l.vivo = j.value("vivo", Json()) == true;
    r.push_back(std::move(l));
  }
  return r;
}

void PlacarCompleto::mousePressEvent(QMouseEvent* e) {
  // The event is accepted first so that the press does not travel on to the parent, and nothing is
  // left to do here once the callback has run.
  e->accept();
  if (_fechar) _fechar();
}

void PlacarCompleto::paintEvent(QPaintEvent*) {
  // The table changes only with a new "placar" (each update): it is drawn once into a picture
  // and every frame of the world beneath only draws that picture.
  const qreal dpr = devicePixelRatioF();
  // Comparing in device pixels catches a resize as well as a change of the screen's pixel ratio.
  if (_cache.isNull() || _cache.size() != (QSizeF(size()) * dpr).toSize()) {
    _cache = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    _cache.setDevicePixelRatio(dpr);
    _cache.fill(Qt::transparent);
    QPainter c(&_cache);
    _pintarTabela(c);
  }
  QPainter p(this);
  p.drawImage(QPointF(0, 0), _cache);
}

void PlacarCompleto::_pintarTabela(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF painel = QRectF(rect()).adjusted(24, 24, -24, -24);
  p.fillRect(painel, tema::cor(tema::cores::preto, 191 / 255.0));
  const TP& tp = _estado.tp;
  // The player's own team takes the left column; a team value other than 1 is treated as 0.
  const int meu = _estado.time == 1 ? 1 : 0;
  // The 24 are three gaps of 8: left, middle and right. A panel 1024 wide gives two columns of
  // 500.
  const double colW = (painel.width() - 24) / 2;
  for (int c = 0; c < 2; ++c) {
    const int time = c == 0 ? meu : 1 - meu;
    const QRectF col(painel.left() + 8 + c * (colW + 8), painel.top() + 8, colW, painel.height() - 16);
    QFont fc = tema::fonte(18, 700);
    fc.setLetterSpacing(QFont::AbsoluteSpacing, 0.45);
    p.setFont(fc);
    p.setPen(hud::corTime(time));
    p.drawText(QRectF(col.left(), col.top(), col.width(), 22), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               time == 0 ? tp.aurora() : tp.umbra());
    double y = col.top() + 22 + 6;
    for (const Linha& l : linhas(time)) {
      const QRectF linha(col.left(), y, col.width(), 42);
      p.fillRect(linha, l.meu ? tema::cor(tema::cores::ouro, 0.12) : tema::cor(tema::cores::preto, 66 / 255.0));
      const QRectF icone(linha.left() + 4, linha.top() + 4, 34, 34);
      p.save();
      p.setOpacity(l.vivo ? 1 : 0.4);
      hud::pintarImg(p, icone, hud::caminhoHeroi(l.heroi), Gx::perfil);
      p.restore();
      // Six squares of 24 with five gaps of 2 take 154. The row is laid out from the right, so the
      // score starts 230 before the right edge, and the name gets what remains: in a column of 500
      // that is 218 less the level's width.
      const double itensW = 6 * 24 + 5 * 2;
      const double kdaX = linha.right() - 4 - itensW - 8 - 64;
      const double nivelW = hud::larguraTexto(l.nivel, 13, 700) + 4;
      const double nomeX = icone.right() + 6;
      const double nomeW = std::max(0.0, kdaX - 8 - nivelW - nomeX);
      p.setFont(tema::fonte(13, 500));
      p.setPen(l.meu ? QColor::fromRgba(tema::cores::ouro) : tema::cor(tema::cores::textoClaro));
      p.drawText(QRectF(nomeX, linha.top(), nomeW, linha.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                 p.fontMetrics().elidedText(l.nome, Qt::ElideRight, static_cast<int>(nomeW)));
      hud::pintarTexto(p, QRectF(nomeX + nomeW + 4, linha.top(), nivelW, linha.height()), l.nivel, 13, 700,
                       QColor(0xFF8FA8C8));
      hud::pintarTexto(p, QRectF(kdaX, linha.top(), 64, linha.height()), l.kda, 14, 800, tema::cor(tema::cores::textoClaro),
                       Qt::AlignCenter);
      // Six squares are drawn in every row, so the columns line up; missing items leave an empty
      // square and items past the sixth are not shown.
      for (int i = 0; i < 6; ++i) {
        const QRectF q(linha.right() - 4 - itensW + i * 26, linha.center().y() - 12, 24, 24);
        p.fillRect(q, QColor::fromRgba(tema::cores::campo));
        if (i < static_cast<int>(l.itens.size())) hud::pintarImg(p, q, hud::caminhoItem(l.itens[i]), Gx::loja);
      }
      y += 42 + 4;
      // Rows that would start below the column are skipped.
      if (y > col.bottom()) break;
    }
  }
}
