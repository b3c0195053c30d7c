/*
 * Runs the hero select screen: it turns the room JSON, the own slot and the arrival time into what
 * the columns, grid, footer and top bar show, and sends the player's choices out as JSON messages.
 * New room data through `definir`, a 250 ms timer and taps in the grid lead to `reconstruir`,
 * which derives the values again from `sala` and pushes them into long-lived child widgets. The
 * screen itself keeps the tapped hero, the filters, the last suggestion and the hero whose loadout
 * was sent. A lock is not assumed when it is sent; it shows once a new `sala` carries it, and
 * `_preparo` then switches to the loadout view. Callbacks hold a QPointer because they may run
 * after the screen is gone.
 */
#include "src/partida/escolha/escolha_tela.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/widgets/cenario_menu.hpp"

#include "dados/guia_heroi.hpp"
#include "src/arte/arte.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/escolha/coluna_time.hpp"
#include "src/partida/escolha/fase_loadout.hpp"
#include "src/partida/escolha/grade_herois.hpp"
#include "src/partida/tela/partida_online_tela.hpp"
#include "src/partida/textos_partida.hpp"
#include "src/servicos/loadouts.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

using namespace std::chrono_literals;

// The texts of a list field: entries that are not texts are turned into texts (numbers without a
// decimal point, booleans as words); anything but a list counts as absent.
std::vector<QString> listaTextos(const Json& sala, const char* chave, std::vector<QString> padrao = {}) {
  // The default stands in for a missing or ill-typed list. An empty list is a real value and comes
  // back empty.
  if (!sala.is_object()) return padrao;
  const auto it = sala.find(chave);
  if (it == sala.end() || !it->is_array()) return padrao;
  std::vector<QString> r;
  // Entries keep their positions: ["aegis", 3, 2.0, true, 1.5] gives "aegis", "3", "2", "true" and
  // an empty text. Dropping unusable entries would change the list's length, which the bans row
  // counts.
  for (const auto& v : *it) {
    if (v.is_string()) r.push_back(QString::fromStdString(v.get<std::string>()));
    else if (v.is_number_integer() || v.is_number_unsigned()) r.push_back(QString::fromStdString(v.dump()));
    else if (v.is_number_float() && std::isfinite(v.get<double>()) && v.get<double>() == std::floor(v.get<double>()) &&
             std::abs(v.get<double>()) < 1e15)
      r.push_back(QString::number(static_cast<qint64>(v.get<double>())));
    else if (v.is_boolean()) r.push_back(v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false"));
    else r.push_back(QString());
  }
  return r;
}

using escolha::contem;
using escolha::imagemArte;

void desenharCobrindo(QPainter& p, const QImage& img, const QRectF& caixa, double ax, double ay) {
  const QSizeF s = QSizeF(img.size()).scaled(caixa.size(), Qt::KeepAspectRatioByExpanding);
  const double x = caixa.x() + (caixa.width() - s.width()) * (ax + 1) / 2;
  const double y = caixa.y() + (caixa.height() - s.height()) * (ay + 1) / 2;
  p.save();
  p.setClipRect(caixa);
  p.drawImage(QRectF(QPointF(x, y), s), img);
  p.restore();
}

// ---- The top bar: back button, title block, bans row and countdown ----

class BarraTopo final : public QWidget {
public:
  // The bar keeps no copy of the room. It reads the screen while painting, so `reconstruir` has to
  // call `update` on it after a change.
  explicit BarraTopo(EscolhaTela& tela, QWidget* pai) : QWidget(pai), _tela(tela) {}
  double rolagemBans() const { return _rolagemBans; }

protected:
  // The bans row scrolls sideways inside its box when its content is wider.
  void wheelEvent(QWheelEvent* e) override {
    // The box comes from the last paint. Before the bans row has been painted it is empty and
    // wheel events are ignored.
    if (!_caixaBans.contains(e->position())) return;
    const QPoint d = e->angleDelta();
    // A usual wheel notch of 120 moves the row by 30 px, and a sideways delta wins over a vertical
    // one. `_maxBans` is also from the last paint and is 0 when the row fits.
    _rolagemBans = std::clamp(_rolagemBans - (d.x() != 0 ? d.x() : d.y()) / 4.0, 0.0, _maxBans);
    update();
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QString lingua = linguaDe(&_tela);
    const auto topo = _tela.topo();
    const int s = _tela._segundos();
    // Countdown.
    const auto estNum = tema::tituloEstilo(
        28, {.cor = QColor::fromRgba(s <= 5 ? tema::cores::erro : tema::cores::ouro)});
    const QString numero = QString::number(s);
    // The countdown box is at least 56 px wide and grows with the number, which `_segundos` limits
    // to three digits.
    const double wc = std::max(56.0, tema::larguraTexto(estNum, numero) + 20);
    const QRectF caixa(width() - wc, 0, wc, height());
    QColor fundo = QColor::fromRgba(tema::cores::fundo);
    fundo.setAlphaF(0.6);
    QColor borda = QColor::fromRgba(s <= 5 ? tema::cores::erro : tema::cores::ouro);
    if (s > 5) borda.setAlphaF(0.7);
    p.setBrush(fundo);
    p.setPen(QPen(borda, 1.5));
    // Half of the 1.5 px pen is taken off each side, so the border stays inside the box instead of
    // being cut at the widget's edge.
    p.drawRect(caixa.adjusted(0.75, 0.75, -0.75, -0.75));
    tema::desenharTexto(p, caixa, estNum, numero, Qt::AlignCenter, 1);
    // Space is handed out from right to left: the countdown first, then the bans row, and the
    // title gets what remains up to `direita`.
    double direita = caixa.left();
    // Bans row.
    if (_tela.mostraBans()) {
      const QRectF box(direita - 4 - 112, (height() - 28) / 2, 112, 28);
      _caixaBans = box;
      direita = box.left();
      pintarBans(p, box, lingua);
    }
    // Title block.
    const double esquerda = _tela.voltar() ? 56 : 0;
    const QRectF bloco(esquerda, 0, std::max(1.0, direita - esquerda - 8), height());
    auto estTitulo = tema::tituloEstilo(19, {.cor = QColor::fromRgba(tema::cores::textoClaro), .espaco = 2});
    estTitulo.fonte.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    // A whole pixel smaller at a time (to 6) until the title fits.
    estTitulo = tema::estiloQueCabe(estTitulo, topo.titulo, bloco.width(), {.minimo = 6, .passo = 1});
    const auto estSub = tema::corpoEstilo(12, {.cor = topo.cor, .peso = 800});
    // With a subtitle the title takes the upper 24 px and the subtitle the next 16, which fills
    // the bar's height of 40. Without one the title is centred in the whole height.
    if (topo.subtitulo) {
      tema::desenharTexto(p, QRectF(bloco.x(), 0, bloco.width(), 24), estTitulo, topo.titulo,
                          Qt::AlignLeft | Qt::AlignBottom, 1);
      const auto l = tema::diagramar(estSub, *topo.subtitulo, bloco.width(), 1);
      tema::desenharTexto(p, QRectF(bloco.x(), 24, bloco.width(), 16), estSub, l.empty() ? QString() : l.front(),
                          Qt::AlignLeft | Qt::AlignTop, 1);
    } else {
      tema::desenharTexto(p, bloco, estTitulo, topo.titulo, Qt::AlignLeft | Qt::AlignVCenter, 1);
    }
  }

private:
  void pintarBans(QPainter& p, const QRectF& box, const QString& lingua) {
    const Textos t = Textos::de(QLocale(lingua));
    const auto bans = _tela._bans();
    const int n = static_cast<int>(bans.size());
    const int k = _tela.slotsBans();
    auto est = tema::tituloEstilo(11.5, {.cor = QColor::fromRgba(tema::cores::erro), .espaco = 1.5});
    est.fonte.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    const QString rotulo = t.t(QStringLiteral("es_banidos")).toUpper();
    const double wr = tema::larguraTexto(est, rotulo);
    // Each slot takes 27 px, a 22 px tile and a gap of 5, after the label and its gap of 8. This
    // has to match the steps of `x` below, or the scroll range would be wrong.
    const double total = wr + 8 + k * 27;
    p.save();
    p.setClipRect(box);
    _maxBans = std::max(0.0, total - box.width());
    // Clamped again on each paint because the number of bans or the label's language may have
    // changed since the last scroll. A total of 150 in the 112 px box allows 0 to 38.
    _rolagemBans = std::clamp(_rolagemBans, 0.0, _maxBans);
    // Narrow content is centred and has no scroll; wide content starts at the left edge and moves
    // by the scroll offset.
    double x = box.x() + std::max(0.0, (box.width() - total) / 2) - _rolagemBans;
    tema::desenharTexto(p, QRectF(x, box.y(), wr + 1, box.height()), est, rotulo, Qt::AlignLeft | Qt::AlignVCenter, 1);
    x += wr + 8;
    for (int i = 0; i < k; ++i) {
      const QRectF r(x, box.y() + 3, 22, 22);
      if (i < n) {
        p.save();
        p.setOpacity(0.45);
        // An entry that is not a valid art id is drawn as an empty hero, so text from the room
        // does not end up in an art path. The bar passes itself along to be repainted when the
        // icon arrives.
        IconeTile::pintar(p, r, Arte::idValido(bans[i]) ? bans[i] : QString(), std::nullopt, false, this);
        // The restore brings back full opacity, so the red cross stands out over the dimmed icon.
        p.restore();
        icones::desenhar(p, Gx::fechar, QRectF(r.center().x() - 10, r.center().y() - 10, 20, 20),
                         QColor::fromRgba(tema::cores::erro));
      } else {
        QColor f = QColor::fromRgba(tema::cores::fundo);
        f.setAlphaF(0.5);
        QColor b = QColor::fromRgba(tema::cores::erro);
        b.setAlphaF(0.45);
        p.setBrush(f);
        p.setPen(QPen(b, 1));
        p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
      }
      x += 27;
    }
    p.restore();
  }

  EscolhaTela& _tela;
  QRectF _caixaBans;
  double _rolagemBans = 0;
  double _maxBans = 0;
};

// ---- The footer bar ----

class PreviaHeroi final : public QWidget {
public:
  explicit PreviaHeroi(EscolhaTela& tela, QWidget* pai) : QWidget(pai), _tela(tela), _dificuldade(new QWidget(this)) {
    setObjectName(QStringLiteral("previa-heroi"));
    // The accessibility node of the painted difficulty dots.
    _dificuldade->setObjectName(QStringLiteral("previa-dificuldade"));
    _dificuldade->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Stays hidden until a hero of the game data is painted, as there are no dots to describe
    // before that.
    _dificuldade->hide();
  }
  QWidget* dificuldade() const { return _dificuldade; }
  void definir(const QString& heroi) {
    if (heroi != _heroi) {
      _heroi = heroi;
      update();
    }
  }
  QRectF retrato() const { return {4, 2, 52, 52}; }
  double fimMeio() const { return _fimMeio; }
  // `posicionar` sets this to the x where the skill tiles begin, less a gap; the texts are
  // shortened to end there.
  void definirFimMeio(double x) { _fimMeio = x; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fundo = QColor::fromRgba(tema::cores::fundo);
    fundo.setAlphaF(0.85);
    p.fillRect(rect(), fundo);
    const QString lingua = linguaDe(&_tela);
    const std::string id = _heroi.toStdString();
    const HeroiDef& h = herois::heroiPorId(id);
    // `h` is fetched for unknown ids as well, so what it holds may be used only when `existe` is
    // true.
    const bool existe = herois::heroiExiste(id);
    const QRectF r = retrato();
    // While the portrait is still being decoded the icon tile takes its place, and the request
    // made here repaints the footer when it arrives.
    const QImage img = Arte::idValido(_heroi) ? imagemArte(Arte::retrato(_heroi), this) : QImage();
    // A vertical alignment of −1 keeps the top of a tall portrait and trims it at the bottom.
    if (!img.isNull()) desenharCobrindo(p, img, r, 0, -1);
    else IconeTile::pintar(p, r, _heroi, std::nullopt, false, this);
    const double x = r.right() + 6;
    const double w = std::max(1.0, _fimMeio - x);
    const auto estNome = tema::tituloEstilo(17, {.cor = QColor::fromRgba(tema::cores::ouro)});
    const QString nome = existe ? escolha::em(h.nome, lingua) : _heroi;
    const auto ln = tema::diagramar(estNome, nome, w, 1);
    tema::desenharTexto(p, QRectF(x, 8, w, 22), estNome, ln.empty() ? QString() : ln.front(), Qt::AlignLeft | Qt::AlignVCenter, 1);
    p.fillRect(QRectF(0, 0, width(), 1), QColor::fromRgba(tema::cores::ouro));
    // An unknown hero shows its raw id and nothing further. The accessibility node must go too, or
    // it would keep announcing the previous hero's difficulty.
    if (!existe) {
      if (_dificuldade->isVisible()) _dificuldade->hide();
      return;
    }
    const auto estTit = tema::corpoEstilo(11);
    const auto estPapel = tema::corpoEstilo(11, {.cor = QColor::fromRgba(tema::cores::acento)});
    const QString papel = escolha::nomePapel(h.papel, lingua);
    const double wp = tema::larguraTexto(estPapel, papel);
    // Room kept for what follows the title: gap 5, badge 12, gap 3, role name, gap 5 and dots 13.
    // With a role name of 50 px that is 88, so in a width of 200 the title is shortened to 112.
    const double reserva = 5 + 12 + 3 + wp + 5 + 13;
    const auto lt = tema::diagramar(estTit, escolha::em(h.titulo, lingua), std::max(1.0, w - reserva), 1);
    const QString tit = lt.empty() ? QString() : lt.front();
    const double wt = std::min(std::max(0.0, w - reserva), tema::larguraTexto(estTit, tit));
    const double y = 32;
    tema::desenharTexto(p, QRectF(x, y, wt + 1, 16), estTit, tit, Qt::AlignLeft | Qt::AlignVCenter, 1);
    double xx = x + wt + 5;
    IconePapelSelo::pintar(p, QRectF(xx, y + 2, 12, 12), h.papel);
    xx += 15;
    tema::desenharTexto(p, QRectF(xx, y, wp + 1, 16), estPapel, papel, Qt::AlignLeft | Qt::AlignVCenter, 1);
    xx += wp + 5;
    // Held to 1 to 3 for the three dots. They are 3 px wide in steps of 5, which gives the 13 px
    // used in `reserva` and in the accessibility box.
    const int dificuldade = std::clamp(h.dificuldade, 1, 3);
    for (int i = 0; i < 3; ++i)
      p.fillRect(QRectF(xx + i * 5, y + 6.5, 3, 3), QColor::fromRgba(i < dificuldade ? tema::cores::ouro : tema::cores::borda));
    const QString rotulo = Textos::de(QLocale(lingua)).t(QStringLiteral("es_dificuldade"), {{QStringLiteral("n"), QString::number(dificuldade)}});
    // This runs inside a paint, so the name, geometry and visibility are touched only when they
    // differ. Setting them each time could cause a new paint from within the current one.
    if (_dificuldade->accessibleName() != rotulo) _dificuldade->setAccessibleName(rotulo);
    const QRect caixa = QRectF(xx, y + 6.5, 13, 3).toAlignedRect();
    if (_dificuldade->geometry() != caixa) _dificuldade->setGeometry(caixa);
    if (!_dificuldade->isVisible()) _dificuldade->show();
  }

private:
  EscolhaTela& _tela;
  QString _heroi;
  double _fimMeio = 0;
  QWidget* _dificuldade;
};

// One skill tile's content: the 30 px icon with its short label on a dark patch.
class IconeSkill final : public QWidget {
public:
  IconeSkill(QWidget* pai = nullptr) : QWidget(pai) {
    setFixedSize(30, 30);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void definir(const QString& heroi, const QString& chave, const QString& sigla, QColor cor) {
    // A different `sigla` or `cor` alone changes nothing. `reconstruir` derives the label from the
    // key and the colour from the hero, so comparing these two is enough there, and the frequent
    // rebuilds do not recreate the icon.
    if (heroi == _heroi && chave == _chave) return;
    _heroi = heroi;
    _chave = chave;
    delete _icone;
    _icone = new IconeQuadrado({.caminho = Arte::idValido(heroi) ? Arte::skill(heroi, chave) : QString(),
                                .sigla = sigla,
                                .cor = cor,
                                .tamanho = 30},
                               this);
    _icone->setGeometry(0, 0, 30, 30);
    // A child created after its parent was shown stays hidden until it is shown itself.
    _icone->show();
    _sigla->setText(sigla);
    // The new icon is stacked above older siblings, so the label has to be raised again to stay
    // visible.
    _sigla->raise();
  }

private:
  class Sigla final : public QWidget {
  public:
    explicit Sigla(QWidget* pai) : QWidget(pai) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void setText(const QString& t) {
      _t = t;
      const auto est = estilo();
      const int w = static_cast<int>(std::ceil(tema::larguraTexto(est, t))) + 4;
      // The patch sits in the bottom-right corner of the 30 px tile: a text 10 px wide gives a
      // patch of 14 × 12 at (16, 18).
      setGeometry(30 - w, 30 - 12, w, 12);
      update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.fillRect(rect(), QColor::fromRgba(tema::cores::fundo));
      tema::desenharTexto(p, QRectF(rect()), estilo(), _t, Qt::AlignCenter, 1);
    }

  private:
    static tema::EstiloTexto estilo() {
      return tema::corpoEstilo(9, {.altura = 1.3, .cor = QColor::fromRgba(tema::cores::textoClaro), .peso = 800});
    }
    QString _t;
  };

  QString _heroi;
  QString _chave;
  IconeQuadrado* _icone = nullptr;
  Sigla* _sigla = new Sigla(this);
};

// The order fixes both the index in `_skills` and the position from left to right. The first text
// is the key for the art and the widget name, the second is the label shown.
constexpr std::array<std::pair<const char*, const char*>, 4> kSkills{{{"s1", "S1"}, {"s2", "S2"}, {"s3", "S3"}, {"ult", "ULT"}}};

}  // namespace

// ---- FundoEscolha ----

FundoEscolha::FundoEscolha(QWidget* pai) : QWidget(pai) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  _fade.setStartValue(0.0);
  _fade.setEndValue(1.0);
  _fade.setDuration(160);
  connect(&_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
  // The outgoing picture is needed only while fading, so it is released as soon as the fade ends.
  connect(&_fade, &QVariantAnimation::finished, this, [this] { _anterior = QImage(); });
}

// Picks the first file that exists: the splash of the skin, the hero's own splash, then the
// portrait. A skin without a splash therefore shows the hero's own splash before its portrait is
// tried; an invalid skin id is treated as no skin.
std::optional<QString> FundoEscolha::arquivoDe(const QString& heroi, const std::optional<QString>& skin) {
  if (!Arte::idValido(heroi)) return std::nullopt;
  const std::optional<QString> s = skin && Arte::idValido(*skin) ? skin : std::nullopt;
  if (s) {
    const QString c = Arte::splashHeroi(heroi, s);
    if (Arte::existe(c)) return c;
  }
  const QString proprio = Arte::splashHeroi(heroi);
  if (Arte::existe(proprio)) return proprio;
  const QString retrato = Arte::retrato(heroi, s);
  if (Arte::existe(retrato)) return retrato;
  return std::nullopt;
}

void FundoEscolha::definir(const QString& heroi, const std::optional<QString>& skin) {
  const auto novo = arquivoDe(heroi, skin);
  // Files are compared, not heroes or skins, so a skin that falls back to the same splash starts
  // no fade.
  if (novo == _arquivo) return;
  // Taken before `_arquivo` is replaced. If the old picture was not decoded yet this is null, and
  // the new one appears without a fade.
  _anterior = _arquivo ? imagemArte(*_arquivo, this) : QImage();
  _arquivo = novo;
  if (!_anterior.isNull() && cenario_menu::animarTransicaoCenario(this) && !animacoes::desligadas()) {
    // Starting an animation that is already running does nothing, so it is stopped first to begin
    // again at 0 when heroes change quickly.
    _fade.stop();
    _fade.start();
  } else {
    _anterior = QImage();
  }
  update();
}

void FundoEscolha::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF caixa(width() * 0.26, 0, width() * 0.74, height());
  // Outside a fade `t` is 1 and the picture is drawn at full strength. During one, at t = 0.25,
  // the old picture is drawn at 0.75 and the new one over it at 0.25.
  const double t = _fade.state() == QAbstractAnimation::Running ? _fade.currentValue().toDouble() : 1.0;
  if (!_anterior.isNull() && t < 1) {
    p.setOpacity(1 - t);
    desenharCobrindo(p, _anterior, caixa, 0.22, -0.42);
  }
  if (_arquivo) {
    const QImage img = imagemArte(*_arquivo, this);
    if (!img.isNull()) {
      p.setOpacity(t);
      desenharCobrindo(p, img, caixa, 0.22, -0.42);
    }
  }
  // The opacity of the last picture would otherwise carry over and make the shade and the rings
  // fade along with it.
  p.setOpacity(1);
  // The shade is almost opaque at the left edge (0xFA is 98 %), lightest at 68 % of the width
  // (0x65 is about 40 %) and dark again on the right, so the texts at the sides have a dark ground
  // while the art shows between them.
  QLinearGradient g(0, 0, width(), 0);
  g.setColorAt(0, tema::cor(tema::cores::fundo, 0xFA / 255.0));
  g.setColorAt(0.3, tema::cor(tema::cores::fundo, 0xDF / 255.0));
  g.setColorAt(0.68, tema::cor(tema::cores::fundo, 0x65 / 255.0));
  g.setColorAt(1, tema::cor(tema::cores::fundo, 0xDB / 255.0));
  p.fillRect(rect(), g);
  const QPointF c(width() / 2.0, 0.52 * height());
  QColor teal = QColor::fromRgba(tema::cores::acento);
  teal.setAlphaF(0.12);
  QColor ouro = QColor::fromRgba(tema::cores::ouro);
  ouro.setAlphaF(0.08);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(teal, 1.2));
  p.drawEllipse(c, 0.5 * height(), 0.5 * height());
  p.setPen(QPen(ouro, 1.2));
  p.drawEllipse(c, 0.47 * height(), 0.47 * height());
}

// ---- EscolhaTela ----

const Relogio& EscolhaTela::relogioAtual() { return relogio ? *relogio : FluxoPartida::relogioAtual(); }

// `reconstruir` uses the child widgets without null checks, apart from the optional back button,
// so it must come after they are built. `podeSair` reads `sair_` before it is moved into `_sair`,
// an order the member declarations have to keep.
EscolhaTela::EscolhaTela(Json sala_, int slot_, Enviar enviar_, qint64 chegadaMs_, std::vector<Json> chat_,
                         std::function<void()> sair_, QWidget* pai)
    : QWidget(pai), sala(std::move(sala_)), slot(slot_), chegadaMs(chegadaMs_), chat(std::move(chat_)),
      podeSair(static_cast<bool>(sair_)), _enviar(std::move(enviar_)), _sair(std::move(sair_)) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(tema::cores::fundo));
  setPalette(pal);
  for (const auto& h : herois::tabelaHerois) _herois.push_back(&h);

  // Remembered before the switch so that the destructor can bring the earlier sound context back.
  _somAnterior = Som::contexto();
  [[maybe_unused]] auto som = Som::trocarContexto(ContextoSom::escolha);

  // Siblings are stacked in the order they are created: the scenery lies at the bottom, the hero
  // art above it and the content on top.
  _cenario = new CenarioMenu({.arte = QString::fromLatin1(FundoEscolha::caminho), .profundidade = 0.9, .animar = true}, this);
  _fundo = new FundoEscolha(this);
  _conteudo = new QWidget(this);
  _selecao = new QWidget(_conteudo);
  _selecao->setObjectName(QStringLiteral("selecao"));
  _vistaPreparo = new QWidget(_conteudo);
  _vistaPreparo->setObjectName(QStringLiteral("preparo"));
  _vistaPreparo->hide();
  _fase = new FaseLoadout(_vistaPreparo);

  _colunaAliada = new ColunaTime({}, _selecao);
  _colunaRival = new ColunaTime({.aliados = false}, _selecao);
  _barraTopo = new BarraTopo(*this, _selecao);
  // Without a leave callback there is no back button, `_voltar` stays null and the title starts at
  // the left edge.
  if (_sair) {
    QPointer<EscolhaTela> eu(this);
    _voltar = new BotaoIcone({.icone = Gx::voltar,
                              .cor = QColor::fromRgba(tema::cores::textoClaro),
                              .rotulo = TP(linguaDe(this)).voltar(),
                              .aoTocar = [eu] { if (eu) eu->sair(); },
                              .tamanho = 48},
                             _barraTopo);
  }
  QPointer<EscolhaTela> eu(this);
  _grade = new GradeHerois({.herois = _herois}, _selecao);
  auto* previa = new PreviaHeroi(*this, _selecao);
  _previa = previa;
  for (int i = 0; i < 4; ++i) {
    auto* icone = new IconeSkill;
    _skills[i] = new ToqueVorane(icone, {.aoTocar = [] {}}, _previa);  // the kit plays the tap sound
    _skills[i]->setObjectName(QStringLiteral("previa-skill-") + QLatin1String(kSkills[i].first));
  }
  _botao = new BotaoVorane({.rotulo = QString(), .estilo = EstiloBotao::ouro}, _previa);
  _botao->setObjectName(QStringLiteral("confirmar-escolha"));

  // The sets saved on this device (read once per run); the rebuild below shows them.
  Loadouts::i().carregarLocal();

  // Ticking four times a second keeps the countdown within about 250 ms of the clock. The same
  // rebuild also lets speech balloons expire with no new message; a hidden screen skips the work.
  connect(&_relogio, &QTimer::timeout, this, [this] {
    if (isVisible()) reconstruir();
  });
  relogioAtual().iniciar(_relogio, 250ms);
  reconstruir();
}

EscolhaTela::~EscolhaTela() {
  _relogio.stop();
  // Restored only while the context is still the one set here. If another screen has already
  // chosen its own, that choice stays.
  if (Som::contexto() == ContextoSom::escolha) [[maybe_unused]] auto t = Som::trocarContexto(_somAnterior);
}

void EscolhaTela::definir(Json sala_, int slot_, qint64 chegadaMs_, std::vector<Json> chat_) {
  const auto antes = heroiProprio();
  sala = std::move(sala_);
  slot = slot_;
  chegadaMs = chegadaMs_;
  chat = std::move(chat_);
  const auto depois = heroiProprio();
  // The selection follows the room when the own hero changed there, for example after a swap. If
  // the room still has the same hero, or none, the player's last tap is kept.
  if (depois && depois != antes) _selecionado = depois;
  reconstruir();
}

void EscolhaTela::enviar(const Json& mensagem) const {
  if (_enviar) _enviar(mensagem);
}

bool EscolhaTela::sair() const {
  if (!_sair) return false;
  const auto sair = _sair;  // the leave operation may delete this screen
  sair();
  return true;
}

// ---- Derived values ----

std::vector<Json> EscolhaTela::_roster() const {
  std::vector<Json> r;
  if (!sala.is_object()) return r;
  const auto it = sala.find("roster");
  if (it == sala.end() || !it->is_array()) return r;
  // Entries that are not objects are dropped and the room order is kept, so code that walks the
  // roster can read fields directly.
  for (const auto& m : *it)
    if (m.is_object()) r.push_back(m);
  return r;
}

std::optional<Json> EscolhaTela::_eu() const {
  // A member without a readable slot does not match. The result is none when the own slot is
  // missing from the roster, and the callers treat that as no hero, no lock and team 0.
  for (const auto& m : _roster())
    if (escolha::inteiro(m, "slot") == slot) return m;
  return std::nullopt;
}

QString EscolhaTela::_modoEscolha() const { return escolha::textoOpc(sala, "escolha").value_or(QStringLiteral("livre")); }

std::optional<Json> EscolhaTela::_draft() const {
  if (!sala.is_object()) return std::nullopt;
  const auto it = sala.find("draft");
  if (it == sala.end() || !it->is_object()) return std::nullopt;
  return *it;
}

std::vector<int> EscolhaTela::_slotsDaVez() const {
  std::vector<int> r;
  const auto d = _draft();
  if (!d) return r;
  const auto it = d->find("slots");
  if (it == d->end() || !it->is_array()) return r;
  for (const auto& v : *it) {
    // `escolha::inteiro` reads a field of an object, so the bare value is wrapped in one to get
    // the same checks. [1, "x", 4] gives 1 and 4.
    const Json caixa = {{"v", v}};
    if (auto i = escolha::inteiro(caixa, "v")) r.push_back(*i);
  }
  return r;
}

bool EscolhaTela::_minhaVez() const {
  const auto s = _slotsDaVez();
  return std::find(s.begin(), s.end(), slot) != s.end();
}

int EscolhaTela::_meuTime() const {
  const auto eu = _eu();
  return eu ? escolha::inteiro(*eu, "time").value_or(0) : 0;
}

std::vector<int> EscolhaTela::_trocaDe() const {
  std::vector<int> r;
  if (!sala.is_object()) return r;
  const auto it = sala.find("troca_de");
  if (it == sala.end() || !it->is_array()) return r;
  for (const auto& v : *it) {
    const Json caixa = {{"v", v}};
    if (auto i = escolha::inteiro(caixa, "v")) r.push_back(*i);
  }
  return r;
}

std::vector<QString> EscolhaTela::_bans() const { return listaTextos(sala, "bans"); }
std::vector<QString> EscolhaTela::_permitidos() const { return listaTextos(sala, "herois_permitidos"); }
std::vector<QString> EscolhaTela::_ressonanciasLiberadas() const {
  // The two defaults apply when the room does not send the list. An empty list means that none are
  // released.
  return listaTextos(sala, "ressonancias", {QStringLiteral("assalto"), QStringLiteral("arcana")});
}

int EscolhaTela::_segundos() const {
  double a = 0;
  if (sala.is_object()) {
    const auto it = sala.find("ate_ms");
    if (it != sala.end() && it->is_number() && std::isfinite(it->get<double>())) a = std::trunc(it->get<double>());
  }
  // `ate_ms` is a remaining time counted from the arrival of the room data, not a clock time, so
  // `chegadaMs` has to be set together with `sala`.
  const double e = static_cast<double>(relogioAtual().agoraMs() - chegadaMs);
  // Rounded up so that 0 appears only when the time has run out: 30000 ms with 12400 elapsed
  // leaves 17.6, shown as 18. A missing `ate_ms` counts as 0.
  const double s = std::ceil((a - e) / 1000.0);
  return static_cast<int>(std::clamp(s, 0.0, 999.0));
}

std::optional<QString> EscolhaTela::heroiProprio() const {
  const auto eu = _eu();
  return eu ? escolha::textoOpc(*eu, "heroi") : std::nullopt;
}

bool EscolhaTela::travado() const {
  const auto eu = _eu();
  return eu && escolha::verdadeiro(*eu, "travado");
}

bool EscolhaTela::_preparo() const {
  const auto eu = _eu();
  if (!eu) return false;
  const QString modo = _modoEscolha();
  // In the random mode having a hero is enough, with no lock needed. In a draft, a locked player
  // whose slot is still listed as on turn stays in the selection view; in the other modes the lock
  // decides.
  if (modo == QLatin1String("aleatoria")) return heroiProprio().has_value();
  if (modo == QLatin1String("draft")) return travado() && (!_draft() || !_minhaVez());
  return travado();
}

bool EscolhaTela::_indisponivel(const QString& heroi) const {
  if (contem(_bans(), heroi)) return true;
  const bool draft = _modoEscolha() == QLatin1String("draft");
  const int meuTime = _meuTime();
  for (const auto& m : _roster()) {
    if (escolha::textoOpc(m, "heroi") != heroi) continue;
    // The own entry is skipped, otherwise the hero the player already holds would count as taken
    // and could not be locked.
    if (escolha::inteiro(m, "slot") == slot) continue;
    // In a draft a hero belongs to one player across both teams, even before the lock. Otherwise
    // just a locked teammate blocks it, so both teams may have the same hero.
    if (draft) return true;
    if (escolha::inteiro(m, "time").value_or(0) == meuTime && escolha::verdadeiro(m, "travado")) return true;
  }
  return false;
}

EstadoTile EscolhaTela::_estadoTile(const QString& heroi) const {
  bool q = true;
  const auto permitidos = _permitidos();
  // An empty list means no restriction. Outside the list a hero is blocked, except during a ban
  // step, where it can still be tapped.
  if (!permitidos.empty() && !contem(permitidos, heroi)) {
    const auto d = _draft();
    q = d && escolha::texto(*d, "acao") == QLatin1String("ban");
  }
  // Tested before `_indisponivel`, which is true for banned heroes as well and would show them as
  // merely chosen.
  if (contem(_bans(), heroi)) return EstadoTile::banido;
  if (_indisponivel(heroi)) return EstadoTile::escolhido;
  return q ? EstadoTile::livre : EstadoTile::bloqueado;
}

QString EscolhaTela::foco() const {
  // The order is the tapped hero, the own hero, the first permitted hero still available and
  // finally "aegis", so there is a hero to preview even before the room data is complete.
  if (_selecionado) return *_selecionado;
  if (auto h = heroiProprio()) return *h;
  for (const auto& p : _permitidos())
    if (!_indisponivel(p)) return p;
  return QStringLiteral("aegis");
}

std::optional<QString> EscolhaTela::papel() const {
  if (!_papel) return std::nullopt;
  return deTexto(herois::nome(*_papel));
}

EscolhaTela::Rodape EscolhaTela::rodape() const {
  const TP tp(linguaDe(this));
  const QString modo = _modoEscolha();
  const auto d = _draft();
  const bool draft = modo == QLatin1String("draft");
  const bool vez = draft && _minhaVez();
  // Tested before the lock, so a player on a ban turn gets the ban button in any case. It needs an
  // explicit tap: the automatic focus is not enough, and `_confirmar` relies on `_selecionado`
  // being set.
  if (draft && d && escolha::texto(*d, "acao") == QLatin1String("ban") && vez)
    return {tp.banir(), EstiloBotao::perigo, _selecionado && !_indisponivel(*_selecionado), true};
  if (travado()) return {tp.travado(), EstiloBotao::ouro, false, false};
  const bool livre = modo == QLatin1String("livre");
  if (vez || livre) {
    const QString f = foco();
    const auto permitidos = _permitidos();
    // The focus may be a hero that is taken or outside the permitted list, since taps are not
    // filtered. The check is made here, and an empty list permits any hero.
    const bool ok = !_indisponivel(f) && (permitidos.empty() || contem(permitidos, f));
    return {tp.travar(), EstiloBotao::ouro, ok, false};
  }
  return {tp.aguardando(), EstiloBotao::ouro, false, false};
}

EscolhaTela::Topo EscolhaTela::topo() const {
  const Textos t = Textos::de(this);
  const TP tp(linguaDe(this));
  const QString modo = _modoEscolha();
  const auto d = _draft();
  if (modo == QLatin1String("draft") && d) {
    const bool ban = escolha::texto(*d, "acao") == QLatin1String("ban");
    const QString titulo = t.t(ban ? QStringLiteral("es_banir_titulo") : QStringLiteral("es_selecione")).toUpper();
    if (_minhaVez())
      return {titulo, t.t(ban ? QStringLiteral("es_sua_vez_banir") : QStringLiteral("es_sua_vez")),
              QColor::fromRgba(tema::cores::acento)};
    // A draft without a readable team compares unequal and is shown as the rivals' turn.
    const bool nosso = escolha::inteiro(*d, "time") == _meuTime();
    return {titulo, t.t(nosso ? QStringLiteral("es_vez_aliados") : QStringLiteral("es_vez_rivais")),
            QColor::fromRgba(nosso ? tema::cores::ouro : tema::cores::rosa)};
  }
  if (modo == QLatin1String("aleatoria")) return {tp.aleatoriaTitulo().toUpper(), std::nullopt, QColor()};
  return {t.t(QStringLiteral("es_selecione")).toUpper(), std::nullopt, QColor()};
}

bool EscolhaTela::mostraBans() const { return !_bans().empty() || _modoEscolha() == QLatin1String("draft"); }

int EscolhaTela::slotsBans() const {
  const int n = static_cast<int>(_bans().size());
  // Rounded up to an even number so both teams have the same count of boxes: 3 bans give 4 slots,
  // 4 stay 4. With fewer than two, a draft that carries a `total` still shows 2.
  if (n >= 2) return n + (n % 2);
  const auto d = _draft();
  return d && d->contains("total") ? 2 : n;
}

// A width of 1000 gives 180. The limits take over below about 645 px and above about 1166 px.
double EscolhaTela::larguraColuna(double largura) { return std::clamp(largura * 0.18, 116.0, 210.0); }

// ---- Operations ----

void EscolhaTela::_tocarHeroi(const QString& heroi) {
  // The tap changes the preview even when the hero is taken or the player is locked; `rodape` then
  // decides whether the button is enabled.
  _selecionado = heroi;
  const QString modo = _modoEscolha();
  if (modo == QLatin1String("livre")) {
    // In the free mode each tap before the lock is sent, so the room learns what the player is
    // hovering.
    if (!travado()) enviar({{"t", "escolher"}, {"heroi", heroi.toStdString()}});
  } else if (modo == QLatin1String("draft")) {
    // A suggestion is sent only while the player has no hero, and tapping the same hero again does
    // not repeat it.
    if (!heroiProprio() && _sugerido != heroi) {
      _sugerido = heroi;
      enviar({{"t", "sugerir"}, {"heroi", heroi.toStdString()}});
    }
  }
  reconstruir();
}

void EscolhaTela::_confirmar() {
  // Asked anew at the time of the tap, so the room's current state counts and not what the button
  // showed when it was last painted.
  const Rodape r = rodape();
  if (!r.habilitado) return;
  if (r.banir) {
    // `_selecionado` holds a value here, because `rodape` enables the ban button only for a tapped
    // hero.
    enviar({{"t", "ban"}, {"heroi", _selecionado->toStdString()}});
    return;
  }
  // The lock carries the tapped hero, else the own hero, else the focused hero the button was
  // enabled for: with nothing tapped the button would otherwise send nothing and the turn run out.
  const QString heroi = _selecionado ? *_selecionado : heroiProprio().value_or(foco());
  enviar({{"t", "travar"}, {"heroi", heroi.toStdString()}});
}

void EscolhaTela::_aplicarLoadout(const QString& heroi) {
  if (_loadoutAplicado == heroi) return;
  // Marked before the set is looked up. `reconstruir` calls this several times a second, and
  // without the mark the saved set would be sent each time and overwrite what the player changes
  // by hand.
  _loadoutAplicado = heroi;
  const auto conjunto = Loadouts::i().ativo(heroi);
  if (!conjunto) return;
  const auto liberadas = _ressonanciasLiberadas();
  QPointer<EscolhaTela> eu(this);
  // Sent from the event loop, after the current rebuild has ended, so that whatever `enviar` sets
  // off does not re-enter it. Passing `this` as the context cancels the call if the screen is
  // destroyed first.
  QTimer::singleShot(0, this, [eu, heroi, conjunto = *conjunto, liberadas] {
    // The hero may have changed in the meantime, for example through a swap; the set of the old
    // one is then dropped.
    if (!eu || eu->heroiProprio() != heroi) return;
    if (conjunto.centelha) eu->enviar({{"t", "spell"}, {"id", conjunto.centelha->toStdString()}});
    // `eu` is tested again after a message went out, because the receiver of `enviar` may delete
    // the screen.
    if (eu && escolha::verdadeiro(eu->sala, "taticas") && conjunto.quarta)
      eu->enviar({{"t", "quarta"}, {"k", conjunto.quarta->toStdString()}});
    // A saved resonance that this room does not release is left out, while the rest of the set
    // still applies.
    if (eu && conjunto.ress && contem(liberadas, *conjunto.ress)) {
      Json m = {{"t", "ress"}, {"id", conjunto.ress->toStdString()}};
      // A missing talent is sent as an explicit null, so the message has the same fields in both
      // cases.
      m["talento"] = conjunto.talento ? Json(conjunto.talento->toStdString()) : Json(nullptr);
      eu->enviar(m);
    }
  });
}

void EscolhaTela::_falar(const QString& frase) {
  enviar({{"t", "chat"}, {"canal", "time"}, {"frase", frase.toStdString()}});
}

// ---- Composition ----

void EscolhaTela::reconstruir() {
  // The single place where room state reaches the child widgets. It reads `sala` from scratch, so
  // it can be called at any time and repeatedly; the children's own comparisons keep unchanged
  // parts cheap.
  ++_reconstrucoes;
  const QString lingua = linguaDe(this);
  const auto eu = _eu();
  const auto proprio = heroiProprio();
  // The hero is required as well as the phase, because `*proprio` is read below. A locked player
  // without a hero stays in the selection view.
  const bool vistaPreparo = _preparo() && proprio.has_value();
  if (vistaPreparo) _aplicarLoadout(*proprio);
  const QString f = foco();
  // The loadout view shows the hero really held, whereas the selection view follows the tap. The
  // skin is checked as an id before it can reach an art path.
  _fundo->definir(vistaPreparo ? *proprio : f, eu ? escolha::idSeguro(*eu, "skin") : std::nullopt);
  trocarVista(vistaPreparo);

  // Columns.
  const int meuTime = _meuTime();
  const QString modo = _modoEscolha();
  std::vector<Json> nossos, deles;
  // A member without a team counts as team 0, the same default as in `_meuTime`, so both sides of
  // the comparison agree.
  for (const auto& m : _roster()) (escolha::inteiro(m, "time").value_or(0) == meuTime ? nossos : deles).push_back(m);
  const int s = _segundos();
  const qint64 agora = relogioAtual().agoraMs();
  // The callbacks below are stored in child widgets and may be called late, so they test this
  // pointer before touching the screen.
  QPointer<EscolhaTela> vivo(this);
  _colunaAliada->definir({.jogadores = nossos,
                          .aliados = true,
                          .ocultar = false,
                          .meuSlot = slot,
                          .meuTime = meuTime,
                          .segundos = s,
                          .daVez = _slotsDaVez(),
                          .modo = modo,
                          .chat = chat,
                          .falar = [vivo](const QString& frase) { if (vivo) vivo->_falar(frase); },
                          .lingua = lingua,
                          .agoraMs = agora});
  // The rival column gets neither chat nor a phrase callback, and in the free mode it is told to
  // conceal the picks.
  _colunaRival->definir({.jogadores = deles,
                         .aliados = false,
                         .ocultar = modo == QLatin1String("livre"),
                         .meuSlot = slot,
                         .meuTime = meuTime,
                         .segundos = s,
                         .daVez = _slotsDaVez(),
                         .modo = modo,
                         .lingua = lingua,
                         .agoraMs = agora});
  // Loadout phase.
  if (vistaPreparo) {
    std::optional<int> trocas = escolha::inteiro(sala, "trocas_restantes");
    // A negative count is shown as 0, while an absent one stays absent so the loadout phase can
    // tell the two apart.
    if (trocas && *trocas < 0) trocas = 0;
    _fase->definir({.equipe = nossos,
                    .slot = slot,
                    .segundos = s,
                    .ressonanciasLiberadas = _ressonanciasLiberadas(),
                    .enviar = [vivo](const Json& m) { if (vivo) vivo->enviar(m); },
                    .aleatoria = modo == QLatin1String("aleatoria"),
                    .taticas = escolha::verdadeiro(sala, "taticas"),
                    .trocasRestantes = trocas,
                    .trocaDe = _trocaDe(),
                    .voltar = _sair ? std::function<void()>([vivo] { if (vivo) vivo->sair(); }) : std::function<void()>(),
                    .falas = chat,
                    .falar = [vivo](const QString& frase) { if (vivo) vivo->_falar(frase); },
                    .agoraMs = agora});
  }
  // Grid.
  _grade->definir({.herois = _herois,
                   .papel = _papel,
                   .busca = _busca,
                   .foco = f,
                   .lingua = lingua,
                   .aoPapel =
                       [vivo](std::optional<Papel> p) {
                         if (!vivo) return;
                         // The role filter and the search text live in this screen. The grid
                         // reports a change and gets it back through the rebuild.
                         vivo->_papel = p;
                         vivo->reconstruir();
                       },
                   .aoBuscar =
                       [vivo](const QString& b) {
                         if (!vivo) return;
                         vivo->_busca = b;
                         vivo->reconstruir();
                       },
                   .aoTocar = [vivo](const QString& h) { if (vivo) vivo->_tocarHeroi(h); },
                   .estadoDe = [vivo](const QString& h) { return vivo ? vivo->_estadoTile(h) : EstadoTile::livre; }});
  // Footer.
  static_cast<PreviaHeroi*>(_previa)->definir(f);
  const std::string fid = f.toStdString();
  const HeroiDef& h = herois::heroiPorId(fid);
  // `h` and `guia` are references obtained even for an unknown hero; their texts are used only
  // when this is true.
  const bool existe = herois::heroiExiste(fid);
  const GuiaHeroi& guia = guia_heroi::guiaDoHeroi(h);
  for (int i = 0; i < 4; ++i) {
    const auto& [chave, sigla] = kSkills[i];
    // Compared as string views because `chave` is a C string, and `==` on two such pointers would
    // compare addresses instead of letters.
    const SkillDef& sk = std::string_view(chave) == "s1"   ? h.s1
                         : std::string_view(chave) == "s2" ? h.s2
                         : std::string_view(chave) == "s3" ? h.s3
                                                           : h.ult;
    const QString nome = existe ? escolha::em(sk.nome, lingua) : QString();
    const QString dica = existe ? nome + QLatin1Char('\n') + escolha::em(sk.descricao, lingua) + QLatin1Char('\n') +
                                      QString::fromStdString(std::string(guia.rota.em(lingua.toStdString())))
                                : QString();
    // The cast relies on the constructor having wrapped an `IconeSkill` in each of these tiles.
    static_cast<IconeSkill*>(_skills[i]->filho())->definir(f, QLatin1String(chave), QLatin1String(sigla), IconeTile::cor(f));
    _skills[i]->definir({.aoTocar = [] {},
                         .rotulo = QLatin1String(sigla) + QStringLiteral(": ") + nome,
                         .dica = dica});
  }
  // A disabled button is expressed by an empty callback, so `_confirmar` is not reached from it.
  const Rodape r = rodape();
  _botao->definir({.rotulo = r.rotulo,
                   .aoTocar = r.habilitado ? std::function<void()>([vivo] { if (vivo) vivo->_confirmar(); })
                                           : std::function<void()>(),
                   .estilo = r.estilo});
  // The countdown box is labelled with the number; from 5 down each change is announced.
  const QString rotulo = QString::number(s);
  if (_barraTopo->accessibleName() != rotulo) {
    _barraTopo->setAccessibleName(rotulo);
    // Announcing just the last seconds keeps a screen reader from speaking once a second through
    // the whole phase. The name check above limits it to one notice per number.
    if (s <= 5 && QAccessible::isActive()) {
      QAccessibleEvent aviso(_barraTopo, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&aviso);
    }
  }
  _barraTopo->update();
  // Comes last because it also sets where the footer texts end, which the next paint of the
  // preview uses.
  posicionar();
}

void EscolhaTela::trocarVista(bool preparo) {
  // `_vistaAtual` starts empty and then equals neither value, so the first call gets past this
  // line.
  if (_vistaAtual == preparo) return;
  // Has to be read before the assignment below, which would make the first call look like a later
  // one.
  const bool primeira = !_vistaAtual.has_value();
  _vistaAtual = preparo;
  _fase->definirMostrada(preparo);
  QWidget* entra = preparo ? _vistaPreparo : _selecao;
  QWidget* sai = preparo ? _selecao : _vistaPreparo;
  sai->hide();
  entra->show();
  if (primeira || !cenario_menu::animarTransicaoCenario(this) || animacoes::desligadas()) {
    // Clears an effect left by an unfinished fade, so the view does not stay half transparent.
    entra->setGraphicsEffect(nullptr);
    return;
  }
  auto* efeito = new QGraphicsOpacityEffect(entra);
  // The view takes ownership of the effect and deletes an earlier one. The animation is a child of
  // the effect, so an interrupted fade goes away with it.
  entra->setGraphicsEffect(efeito);
  auto* anim = new QPropertyAnimation(efeito, "opacity", efeito);
  anim->setDuration(220);
  anim->setStartValue(0.0);
  anim->setEndValue(1.0);
  QPointer<QWidget> alvo(entra);
  connect(anim, &QPropertyAnimation::finished, entra, [alvo] {
    // Once opaque, the view is painted directly again instead of being rendered through the effect
    // at each update.
    if (alvo) alvo->setGraphicsEffect(nullptr);
  });
  anim->start();
}

void EscolhaTela::resizeEvent(QResizeEvent*) { posicionar(); }

void EscolhaTela::posicionar() {
  const QRect r = rect();
  _cenario->setGeometry(r);
  _fundo->setGeometry(r);
  _conteudo->setGeometry(r);
  _selecao->setGeometry(r);
  _vistaPreparo->setGeometry(r);
  _fase->setGeometry(QRect(QPoint(), r.size()).adjusted(8, 6, -8, -6));
  const int w = static_cast<int>(larguraColuna(r.width()));
  const QRect area = r.adjusted(8, 6, -8, -6);
  const int rodape = 56;
  // Takes off the footer and a gap of 6. A window of 800 × 400 has an area of 784 × 388, which
  // leaves 326 for the columns and the grid; a very low window gives 0 instead of a negative
  // height.
  const int alturaLinha = std::max(0, area.height() - rodape - 6);
  _colunaAliada->setGeometry(area.x(), area.y(), w, alturaLinha);
  // QRect's `right()` is x + width − 1, hence the + 1 that puts the column flush with the edge of
  // the area.
  _colunaRival->setGeometry(area.right() + 1 - w, area.y(), w, alturaLinha);
  const int xc = area.x() + w + 10;
  // The centre lies between the columns with gaps of 10. In the 800 px window the columns are 144
  // wide, so it starts at x 162 and is 476 wide.
  const int wc = std::max(0, area.width() - 2 * w - 20);
  _barraTopo->setGeometry(xc, area.y(), wc, 40);
  if (_voltar) _voltar->setGeometry(0, -4, 48, 48);
  _grade->setGeometry(xc, area.y() + 44, wc, std::max(0, alturaLinha - 44));
  _previa->setGeometry(area.x(), area.y() + alturaLinha + 6, area.width(), rodape);
  // Footer: portrait, middle, four skills, button box.
  const int W = _previa->width();
  // A fifth of the footer within 128 to 190: a footer of 784 gives 156, so the button starts at x
  // 624.
  const int caixa = static_cast<int>(std::clamp(W * 0.2, 128.0, 190.0));
  const int xb = W - 4 - caixa;
  _botao->setGeometry(xb, (rodape - 48) / 2, caixa, 48);
  int x = xb - 6;
  // Placed from right to left so the ultimate ends up next to the button. With the button at 624
  // the tiles start at 574, 530, 486 and 442, and the texts of the preview end at 436.
  for (int i = 3; i >= 0; --i) {
    x -= 44;
    _skills[i]->setGeometry(x, (rodape - 44) / 2, 44, 44);
  }
  static_cast<PreviaHeroi*>(_previa)->definirFimMeio(x - 6);
}
