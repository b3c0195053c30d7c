/*
 * Reads the pass document into plain values and shows it as a header with level and XP, a sideways
 * scrolling row of level columns and a panel for the next special reward. The screen loads the
 * document through CarregaApi, and a loaded document is built into a new body. Columns exist only
 * near the visible part of the row and are made and deleted as it scrolls. A collect travels from
 * a cell through its column to the screen, which posts it, applies the returned coins, shows the
 * rewards and reloads. As a reload replaces the row, the screen itself remembers the scroll
 * offset.
 */
#include "src/telas/progresso/passe.hpp"

#include "src/estado/leitura_servidor.hpp"

#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/widgets/festa.hpp"
#include "src/widgets/recompensas.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/dialogos.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/realce.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace passe {

namespace {

using tema::cores::ouro;
using tema::cores::textoApagado;
using tema::cores::campo;
using tema::cores::verde;
using tema::cores::acento;

// A level, an amount of XP or a price of the pass document: a whole number, truncated, from 0 to
// 2^31-1; not a number, not finite or outside that range gives none.
std::optional<int> contagemPasse(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  // Truncation comes before the range test, so -0.7 becomes -0.0 and reads as 0, while -1 is
  // refused. The test in turn must come before the cast, which is undefined for a double that int
  // cannot hold.
  const double d = std::trunc(v.get<double>());
  if (!std::isfinite(d) || d < 0 || d > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(d);
}

// The pointer leads into mapa and is good only while mapa lives unchanged. A key holding a JSON
// null still gives a pointer, so callers can tell null from a missing key; ler tests for it.
const Json* membroPasse(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nullptr : &*it;
}

int inteiro(const Json& mapa, const char* chave, int padrao) {
  const Json* v = membroPasse(mapa, chave);
  return v ? contagemPasse(*v).value_or(padrao) : padrao;
}

int inteiro(const Json& v, int padrao) { return contagemPasse(v).value_or(padrao); }

// Only a JSON true counts; the number 1 or the text "true" reads as false.
bool verdadeiro(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return false;
  const auto it = mapa.find(chave);
  return it != mapa.end() && it->is_boolean() && it->get<bool>();
}

// The label a cell shows under a reward: the amount for currencies and XP, else its name.
QString rotuloCelula(const Textos& tx, const Json& r) {
  static const QStringList quantidades{QStringLiteral("lumens"), QStringLiteral("prismas"), QStringLiteral("xp_conta"),
                                       QStringLiteral("xp_passe")};
  if (quantidades.contains(recompensas::tipoDe(r))) return tx.n(recompensas::qtdDe(r));
  return recompensas::nomeRecompensa(tx, r);
}

// The kit plate of a cell (`tema::pintarPainel` inside `placa`, corner 12), rasterised once per
// size, colours and pixel ratio and then only copied. Painted directly it is a few tall
// antialiased fills and a stroke per cell and repaint, which the raster engine hands to its worker
// threads and waits for; a scroll step repaints every visible cell.
void desenharPlaca(QPainter& p, const QRect& placa, const QColor& fundo, const QColor& borda, double dpr) {
  if (placa.isEmpty()) return;
  // Whatever changes the pixels has to be in this key: size, both colours as eight hex digits with
  // alpha, and pixel ratio. The corner is fixed at 12 and left out; if it ever varies it must be
  // added, or cells would share a wrong plate.
  const QString chave = QStringLiteral("passe-placa:%1x%2:%3:%4:%5")
                            .arg(placa.width())
                            .arg(placa.height())
                            .arg(fundo.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(borda.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(dpr);
  QPixmap figura;
  if (!QPixmapCache::find(chave, &figura)) {
    // The pixmap is sized in device pixels, rounded up so that the last column is not lost: a
    // plate 67 wide at a ratio of 1.25 needs 83.75 and gets 84.
    figura = QPixmap(QSize(static_cast<int>(std::ceil(placa.width() * dpr)), static_cast<int>(std::ceil(placa.height() * dpr))));
    figura.setDevicePixelRatio(dpr);
    figura.fill(Qt::transparent);
    QPainter q(&figura);
    q.setRenderHint(QPainter::Antialiasing);
    tema::pintarPainel(q, QRectF(0.5, 0.5, placa.width() - 1.0, placa.height() - 1.0), fundo, borda, 12);
    // The painter must let go of the pixmap before it is shared with the cache.
    q.end();
    QPixmapCache::insert(chave, figura);
  }
  p.drawPixmap(placa.topLeft(), figura);
}

}  // namespace

// This list has wide effects: a type in it widens the whole level column, gives the cell its title
// and gold border, and makes the reward a candidate for the next special reward panel.
bool tipoEspecial(const QString& tipo) {
  static const QStringList especiais{QStringLiteral("prismas"), QStringLiteral("skin"),  QStringLiteral("moldura"),
                                     QStringLiteral("avatar"),  QStringLiteral("heroi"), QStringLiteral("emote")};
  return especiais.contains(tipo);
}

bool _especial(const Json& lista) {
  if (!lista.is_array()) return false;
  return std::any_of(lista.begin(), lista.end(), [](const Json& r) { return r.is_object() && tipoEspecial(recompensas::tipoDe(r)); });
}

// Gives the reward objects of one track as an array, empty for a malformed level or a missing
// track, so callers can loop over the result without checks. With non-objects dropped here, a
// cell's rewards are plain objects throughout.
Json trilha(const Json& nivel, const char* qual) {
  Json r = Json::array();
  if (!nivel.is_object()) return r;
  const auto it = nivel.find(qual);
  if (it == nivel.end() || !it->is_array()) return r;
  for (const Json& x : leitura::limitar(*it, kMaxRecompensasTrilha, "passe.trilha"))
    if (x.is_object()) r.push_back(x);
  return r;
}

bool nivelEspecial(const Json& nivel) { return _especial(trilha(nivel, "gratis")) || _especial(trilha(nivel, "premium")); }

// The one source of column widths: the row's offsets, its total width, the columns themselves and
// the initial scroll target are computed from it and drift apart if one of them uses another
// number. One special reward on either track widens the whole column.
int _larguraNivel(const Json& nivel) { return nivelEspecial(nivel) ? 136 : 88; }

// A level without a usable number reads as 0 and so counts as reached for a player of any level.
int numeroNivel(const Json& nivel) { return inteiro(nivel, "nivel", 0); }

// Reads leniently: a missing or malformed field falls back to a default instead of failing the
// whole document. With no "xp" array or no "temporada" object, the defaults of Documento stay in
// place.
Documento ler(const Json& documento) {
  Documento d;
  d.nivel = inteiro(documento, "nivel", 0);
  if (documento.is_object()) {
    const auto xp = documento.find("xp");
    if (xp != documento.end() && xp->is_array()) {
      // "xp" is a pair of the XP held and the XP the level needs: [250, 1000] gives 250 of 1000,
      // and [250] gives 250 of 1. An explicit 0 as the second number is kept, and fracaoXp deals
      // with it.
      d.xpAtual = xp->size() > 0 ? inteiro((*xp)[0], 0) : 0;
      d.xpPreciso = xp->size() > 1 ? inteiro((*xp)[1], 1) : 1;
    }
    const auto temporada = documento.find("temporada");
    if (temporada != documento.end() && temporada->is_object()) d.temporada = textoServidor(*temporada, "nome");
    // A level whose "nivel" is there but no level number (negative, 2^53, a text) is no level:
    // it could never be reached, nor collected.
    const auto niveis = documento.find("niveis");
    if (niveis != documento.end() && niveis->is_array())
      for (const Json& n : leitura::limitar(*niveis, kMaxNiveis, "passe.niveis")) {
        if (!n.is_object()) continue;
        // A missing or null number passes this test and later reads as 0; only a value that is
        // present and unusable drops the level.
        if (const Json* numero = membroPasse(n, "nivel"); numero && !numero->is_null() && !contagemPasse(*numero)) continue;
        d.niveis.push_back(n);
      }
  }
  d.premium = verdadeiro(documento, "premium");
  d.preco = inteiro(documento, "preco_prismas", 0);
  return d;
}

// Throws in the loading coroutine, so a body that is no object, or an empty one, ends as a failed
// load rather than as a pass made of defaults. The 200 says that the request itself was answered.
Json exigirDocumento(Json documento) {
  if (!documento.is_object() || documento.empty()) throw ApiErro(QStringLiteral("passe_ilegivel"), 200);
  return documento;
}

// With no XP needed the bar stays empty, which also avoids the division by zero. Otherwise 250 of
// 1000 gives 0.25, and an excess is held at 1.
double fracaoXp(const Documento& d) {
  if (d.xpPreciso == 0) return 0;
  return std::clamp(static_cast<double>(d.xpAtual) / d.xpPreciso, 0.0, 1.0);
}

// Finds the nearest level above the player's that has a special reward. The levels are sorted by
// number through pointers, so the document need not be in order, and levels with equal numbers
// keep their document order. A near level with only prismas still wins over a later one with a
// skin.
std::optional<ProximoEspecial> _proximoEspecial(const std::vector<Json>& niveis, int nivel) {
  std::vector<const Json*> acima;
  for (const Json& n : niveis)
    if (numeroNivel(n) > nivel) acima.push_back(&n);
  std::stable_sort(acima.begin(), acima.end(), [](const Json* a, const Json* b) { return numeroNivel(*a) < numeroNivel(*b); });
  for (const Json* n : acima) {
    std::vector<ProximoEspecial> achados;
    for (const auto& [chave, premium] : {std::pair{"gratis", false}, std::pair{"premium", true}})
      for (const Json& r : trilha(*n, chave))
        if (tipoEspecial(recompensas::tipoDe(r))) achados.push_back({numeroNivel(*n), r, premium});
    if (achados.empty()) continue;
    // Within the level the first special reward that is not prismas wins, free track before
    // premium: prismas on the free track and a skin on the premium one give the skin with premium
    // true. Only when nothing but prismas was found is the first of those returned.
    for (const ProximoEspecial& p : achados)
      if (recompensas::tipoDe(p.premio) != QLatin1String("prismas")) return p;
    return achados.front();
  }
  return std::nullopt;
}

// Assumes that the levels still to come cost as much as the current one: 1000 per level, 3 levels
// and 250 held give 3 * 1000 - 250 = 2750. The product is widened before multiplying, since two
// ints could overflow.
long long xpFalta(const Documento& d, int niveisFalta) {
  const long long v = static_cast<long long>(d.xpPreciso) * niveisFalta - d.xpAtual;
  return std::max(0LL, v);
}

// Takes the first level in document order whose number is at least nivel, so a gap in the numbers
// lands on the next one. With levels 1 to 5, level 3 gives index 2 and level 9 gives the last
// index, 4. An empty list gives -1.
int indiceAlvo(const std::vector<Json>& niveis, int nivel) {
  if (niveis.empty()) return -1;
  for (std::size_t i = 0; i < niveis.size(); ++i)
    if (numeroNivel(niveis[i]) >= nivel) return static_cast<int>(i);
  return static_cast<int>(niveis.size()) - 1;
}

// Computes the scroll offset that puts the middle of the target column in the middle of the
// viewport. With five plain columns before a plain target and a viewport of 600, that is 440 + 44
// - 300 = 184. Near either end the clamp wins; a negative maximo counts as 0, because clamp needs
// its bounds in order.
int deslocamentoAlvo(const std::vector<Json>& niveis, int nivel, int viewport, int maximo) {
  const int alvo = indiceAlvo(niveis, nivel);
  if (alvo < 0) return 0;
  long long antes = 0;
  for (int i = 0; i < alvo; ++i) antes += _larguraNivel(niveis[static_cast<std::size_t>(i)]);
  const double x = static_cast<double>(antes) + _larguraNivel(niveis[static_cast<std::size_t>(alvo)]) / 2.0 - viewport / 2.0;
  return static_cast<int>(std::clamp(x, 0.0, static_cast<double>(std::max(0, maximo))));
}

// ---- Reward cell ----

Celula::Celula(Json recompensas_, bool alcancado_, bool coletado_, bool trancado_, bool trilhaPremium_, std::function<void()> coletar,
               QWidget* pai)
    : ControleVorane(pai), recompensas(std::move(recompensas_)), alcancado(alcancado_), coletado(coletado_), trancado(trancado_),
      trilhaPremium(trilhaPremium_), _coletar(std::move(coletar)) {
  setObjectName(QStringLiteral("passe-celula"));
  const double lado = tamanhoIcone();
  for (const Json& r : recompensas) {
    auto* icone = new IconeRecompensa(r, lado, this);
    // Clicks and tooltips have to reach the cell and not the icon; event() then finds the icon by
    // its geometry.
    icone->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (coletado) {
      // A graphics effect can sit on only one widget at a time, so the icons cannot share one.
      auto* efeito = new QGraphicsOpacityEffect(icone);
      efeito->setOpacity(0.35);
      icone->setGraphicsEffect(efeito);
    }
    // Icon i belongs to reward i; the tooltip and the label painting rely on the two having the
    // same order.
    _icones.push_back(icone);
  }
  if (coletado) _check = icones::iconeDe(Gx::check, QColor::fromRgba(verde), 18, this);
  if (trancado) _cadeado = icones::iconeDe(Gx::cadeado, QColor::fromRgba(textoApagado), 14, this);
  for (QWidget* w : {_check, _cadeado})
    if (w) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  atualizarAtivo();
}

// The lock is not tested here: ColunaNivel passes a premium cell as not reached while the pass is
// not premium, which keeps a locked cell from being collected.
bool Celula::coletavel() const { return alcancado && !coletado && !recompensas.empty(); }
bool Celula::especial() const { return _especial(recompensas); }

// The order sets the priority: ready to collect beats special, and special beats the tint of the
// premium track.
QColor Celula::corFundo() const {
  if (coletavel()) return QColor::fromRgba(0xFF3C2C14);
  if (especial()) return QColor::fromRgba(0xFF282236);
  if (trilhaPremium) return QColor::fromRgba(tema::cores::violeta);
  return QColor::fromRgba(tema::cores::superficie);
}

// A collected cell cannot be ready to collect, so the dim 0.35 border shows only on special cells
// already collected.
QColor Celula::corBorda() const {
  if (coletavel() || especial()) return tema::cor(ouro, coletado ? 0.35 : 0.85);
  return QColor::fromRgba(tema::cores::borda);
}

// A special cell fills the full height with narrow sides. In a 136 wide column its plate is 126
// wide, while a plain cell beside it on the other track gets 116.
QMargins Celula::margens() const { return especial() ? QMargins(5, 0, 5, 0) : QMargins(10, 6, 10, 6); }

double Celula::tamanhoIcone() const { return recompensas.size() == 1 ? 40 : 30; }

QStringList Celula::rotulos() const {
  const Textos tx = Textos::de(this);
  QStringList r;
  for (const Json& x : recompensas) r << rotuloCelula(tx, x);
  return r;
}

QAccessible::Role Celula::papelAcessivel() const { return coletavel() ? QAccessible::Button : QAccessible::StaticText; }

QString Celula::nomeAcessivel() const {
  const Textos tx = Textos::de(this);
  QStringList nomes;
  for (const Json& x : recompensas) nomes << recompensas::nomeRecompensa(tx, x);
  QString r = nomes.join(QStringLiteral(", "));
  if (coletado) r += QStringLiteral(", ") + tx.t(QStringLiteral("coletada"));
  if (trancado) r += QStringLiteral(", ") + tx.t(QStringLiteral("trancado"));
  if (coletavel()) r += QStringLiteral(", ") + tx.t(QStringLiteral("coletar"));
  return r;
}

void Celula::acao() {
  if (ativo()) _coletar();
}

bool Celula::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    const auto* ajuda = static_cast<QHelpEvent*>(e);
    const Textos tx = Textos::de(this);
    for (std::size_t i = 0; i < _icones.size(); ++i) {
      // The hit area reaches 6 px around the icon and 40 px below it, so that pointing at the
      // label under an icon also shows the reward's name.
      const QRect area = _icones[i]->geometry().adjusted(-6, -6, 6, 40);
      if (area.contains(ajuda->pos())) {
        QToolTip::showText(ajuda->globalPos(), recompensas::nomeRecompensa(tx, recompensas[i]), this);
        return true;
      }
    }
    QToolTip::hideText();
    // An ignored tooltip event is passed on by Qt to the parent widget, so a tooltip of the parent
    // still has its chance.
    e->ignore();
    return true;
  }
  return ControleVorane::event(e);
}

void Celula::resizeEvent(QResizeEvent* e) {
  ControleVorane::resizeEvent(e);
  _posicionar();
}

// The plate inside the margins; within it, from the top: the special title, the rewards (icon over
// label, in equal shares of the width) centred in the free space, the collect strip.
void Celula::_posicionar() {
  const QRect placa = rect().marginsRemoved(margens());
  // The 22 leaves room for the special title and the 26 for the collect strip. paintEvent repeats
  // both numbers and has to change together with them.
  const double topo = placa.top() + (especial() ? 22 : 6);
  const double base = placa.bottom() - (coletavel() ? 26 : 6);
  const int n = static_cast<int>(_icones.size());
  if (n > 0) {
    const double lado = tamanhoIcone();
    // Room for two label lines at a line height of 1.3: 15 * 1.3 * 2 = 39 for a single reward,
    // 31.2 for several. The font sizes match those used in paintEvent.
    const double rotulo = (n == 1 ? 15 : 12) * 1.3 * 2;
    const double altura = lado + 4 + rotulo;
    // Centres icon and label as one block: with topo 6, base 126 and a block of 40 + 4 + 39 = 83,
    // y is 6 + 18.5 = 24.5, rounded to 25. When the block is taller than the space it starts at
    // topo and overflows downwards only.
    const double y = topo + std::max(0.0, (base - topo - altura) / 2);
    const double parte = static_cast<double>(placa.width()) / n;
    for (int i = 0; i < n; ++i) {
      // Rewards sit in the middle of equal shares: two in a plate 126 wide have their centres 31.5
      // and 94.5 from its left side.
      const double cx = placa.left() + parte * (i + 0.5);
      _icones[static_cast<std::size_t>(i)]->setGeometry(static_cast<int>(std::round(cx - lado / 2)), static_cast<int>(std::round(y)),
                                                        static_cast<int>(lado), static_cast<int>(lado));
    }
  }
  // Laid out from the right corner inwards. When a cell is both collected and locked, the check
  // takes the corner and the lock stands 2 px to its left.
  int x = placa.right() - 4;
  for (QWidget* w : {_check, _cadeado}) {
    if (!w) continue;
    const QSize s = w->sizeHint();
    x -= s.width();
    w->setGeometry(x, placa.top() + 4, s.width(), s.height());
    x -= 2;
  }
}

void Celula::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect placaInteira = rect().marginsRemoved(margens());
  const QRectF placa = QRectF(placaInteira);
  // The plate comes first because what follows is drawn on top of it; the icons are child widgets,
  // which Qt paints after their parent.
  desenharPlaca(p, placaInteira, corFundo(), corBorda(), devicePixelRatio());
  const Textos tx = Textos::de(this);
  if (especial())
    tema::desenharTexto(p, QRectF(placa.left() + 6, placa.top() + 5, placa.width() - 12, 16),
                        tema::tituloEstilo(11, {.cor = QColor::fromRgba(ouro)}), tx.t(QStringLiteral("passe_marco_especial")).toUpper(),
                        Qt::AlignHCenter | Qt::AlignTop, 1);
  // Here topo and base only place the cross of an empty cell; the labels of a filled one hang from
  // the icon geometry set in _posicionar.
  const double topo = placa.top() + (especial() ? 22 : 6);
  const double base = placa.bottom() - (coletavel() ? 26 : 6);
  if (recompensas.empty()) {
    icones::desenhar(p, Gx::fechar, QRectF(placa.center().x() - 12, topo + (base - topo) / 2 - 12, 24, 24),
                     tema::cor(tema::cores::borda));
  } else {
    const int n = static_cast<int>(recompensas.size());
    const double parte = placa.width() / n;
    const auto estilo = tema::corpoEstilo(n == 1 ? 15 : 12, {.peso = 800});
    // Matches the opacity effect on the icons, so a collected reward fades as a whole. It goes
    // back to 1 after the labels, or whatever is drawn next would fade too.
    p.setOpacity(coletado ? 0.35 : 1.0);
    const QStringList textos = rotulos();
    for (int i = 0; i < n; ++i) {
      const QRect icone = _icones[static_cast<std::size_t>(i)]->geometry();
      const QRectF caixa(placa.left() + parte * i + 2, icone.bottom() + 4, parte - 4, estilo.alturaLinha() * 2);
      tema::desenharTexto(p, caixa, estilo, textos[i], Qt::AlignHCenter | Qt::AlignTop, 2);
    }
    p.setOpacity(1.0);
  }
  if (coletavel()) {
    // Stays one pixel inside the plate's border. Its 24 px from the bottom fit in the 26 px that
    // _posicionar keeps free, so the labels are laid out above it.
    const QRectF faixa(placa.left() + 1, placa.bottom() - 24, placa.width() - 2, 23);
    p.fillRect(faixa, tema::cor(ouro, 0.18));
    p.fillRect(QRectF(faixa.left(), faixa.top(), faixa.width(), 1), QColor::fromRgba(ouro));
    // The label keeps 5 px from the cell's sides: a long word is drawn smaller rather than
    // touching the border.
    const QString rotulo = tx.t(QStringLiteral("coletar")).toUpper();
    const auto estilo = tema::tituloEstilo(12, {.cor = QColor::fromRgba(ouro)});
    tema::desenharQueCabe(p, faixa.adjusted(5, 0, -5, 0), estilo, rotulo, Qt::AlignCenter, {.minimo = 8, .passo = 0.5});
  }
  // Drawn last so that neither the plate nor the strip covers the focus outline.
  if (focoDeTeclado()) desenharFoco(p, tema::caminhoChanfro(placa, 12));
}

// ---- Level column ----

namespace {

// The level's circle: 28 across, the number as digits.
class CirculoNivel final : public QWidget {
public:
  CirculoNivel(int numero, bool alcancado, bool atual, QWidget* pai = nullptr)
      : QWidget(pai), _numero(numero), _alcancado(alcancado), _atual(atual) {
    setFixedSize(28, 28);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(_alcancado ? ouro : tema::cores::borda), 2));
    p.setBrush(QColor::fromRgba(_atual ? ouro : campo));
    // The pen is 2 wide and drawn centred on the line, so an inset of 1 makes the ring fill the 28
    // px square exactly without being cut off.
    p.drawEllipse(QRectF(1, 1, 26, 26));
    const QRgb cor = _atual ? tema::cores::fundo : (_alcancado ? ouro : textoApagado);
    tema::desenharTexto(p, QRectF(0, 0, 28, 28), tema::tituloEstilo(12, {.cor = QColor::fromRgba(cor), .espaco = 0}),
                        QString::number(_numero), Qt::AlignCenter, 1);
  }

private:
  int _numero;
  bool _alcancado, _atual;
};

// The marker strip's node for accessibility: "Pass — level n", selected when current.
class MarcoNivel final : public QWidget, public AcessoVorane {
public:
  MarcoNivel(QString rotulo, bool atual, QWidget* pai = nullptr) : QWidget(pai), _rotulo(std::move(rotulo)), _atual(atual) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(_rotulo);
  }
  QAccessible::Role papelAcessivel() const override { return QAccessible::StaticText; }
  QString nomeAcessivel() const override { return _rotulo; }
  void estadoAcessivel(QAccessible::State& estado) const override {
    estado.selectable = true;
    estado.selected = _atual;
  }

private:
  QString _rotulo;
  bool _atual;
};

}  // namespace

// The number is read from the member nivel after the parameter was moved into it, so nivel has to
// be declared before numero. Both cells get their state here, at construction.
ColunaNivel::ColunaNivel(Json nivel_, bool primeiro, int nivelJogador, bool premium, std::function<void(int, QString)> coletar, QWidget* pai)
    : QWidget(pai), nivel(std::move(nivel_)), numero(numeroNivel(nivel)) {
  setObjectName(QStringLiteral("passe-coluna"));
  _alcancado = numero <= nivelJogador;
  // A player at level 0 stands on no column, so the first one is marked as current instead. From
  // level 1 on the number has to match.
  _atual = nivelJogador == 0 ? primeiro : numero == nivelJogador;
  const Textos tx = Textos::de(pai);
  auto* marco = new MarcoNivel(tx.t(QStringLiteral("passe_nivel_x"), {{QStringLiteral("n"), QString::number(numero)}}), _atual, this);
  auto* circulo = new CirculoNivel(numero, _alcancado, _atual);
  auto* l = new QVBoxLayout(marco);
  l->setContentsMargins(0, 0, 0, 0);
  if (_atual) {
    auto* anel = new MarcoAtual(circulo);
    anel->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(anel, 0, Qt::AlignCenter);
  } else {
    l->addWidget(circulo, 0, Qt::AlignCenter);
  }
  _marco = marco;
  const int n = numero;
  // Binds the level number and the track name to the callback, by value, because the cells keep
  // the result long after this constructor has ended. With no callback the cell gets an empty
  // function.
  auto acao = [coletar, n](const char* t) -> std::function<void()> {
    if (!coletar) return {};
    const QString qual = QString::fromLatin1(t);
    return [coletar, n, qual] { coletar(n, qual); };
  };
  _gratis = new Celula(trilha(nivel, "gratis"), _alcancado, verdadeiro(nivel, "coletado_gratis"), false, false, acao("gratis"), this);
  // Unlike the free cell, this one counts as reached only when the pass is premium, and it carries
  // the lock until then. A level 5 player without premium therefore sees level 3 free to collect
  // and its premium reward locked.
  _premium = new Celula(trilha(nivel, "premium"), _alcancado && premium, verdadeiro(nivel, "coletado_premium"), !premium, true,
                        acao("premium"), this);
}

// Splits what is left under the marker strip between the two cells. An odd pixel goes to the
// premium one: 251 gives 125 and 126. max keeps a column that is too low from getting negative
// heights.
void ColunaNivel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  _marco->setGeometry(0, 0, width(), alturaMarco);
  const int resto = std::max(0, height() - alturaMarco - espacoCelulas);
  const int metade = resto / 2;
  _gratis->setGeometry(0, alturaMarco, width(), metade);
  _premium->setGeometry(0, alturaMarco + metade + espacoCelulas, width(), resto - metade);
}

void ColunaNivel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Spans the full column width, so neighbouring columns join into one line along the row. The
  // circle is a child widget and covers the line in its middle.
  p.fillRect(QRectF(0, alturaMarco / 2.0 - 1, width(), 2), QColor::fromRgba(_alcancado ? ouro : tema::cores::borda));
}

// ---- Next special reward ----

ProximoPremio::ProximoPremio(Json premio_, bool premium_, int nivel_, int niveisFalta, long long xpFalta_, QWidget* pai)
    : QWidget(pai), premio(std::move(premio_)), premium(premium_), nivel(nivel_) {
  setObjectName(QStringLiteral("passe-proximo"));
  setFixedWidth(largura);
  const Textos tx = Textos::de(pai);
  auto* coluna = new QWidget;
  auto* l = new QVBoxLayout(coluna);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  // Adds one text to the panel and records it in _textos, which therefore lists the texts from top
  // to bottom. The lambda keeps references to locals and must not outlive the constructor.
  const auto texto = [&](const QString& t, tema::EstiloTexto estilo, int linhas = 2) {
    auto* w = new TextoVorane(t, estilo);
    w->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    w->definirMaxLinhas(linhas);
    l->addWidget(w);
    _textos << t;
  };
  texto(tx.t(QStringLiteral("passe_proximo_especial")), tema::tituloEstilo(14, {.cor = QColor::fromRgba(ouro)}));
  l->addStretch(1);
  const QString tipo = recompensas::tipoDe(premio);
  const int lado = 120;
  if (tipo == QLatin1String("skin")) {
    const QString skin = recompensas::idDe(premio);
    // The id becomes part of an art path, so one with a slash, a dot or a capital letter gets no
    // path, and ImagemArte is left with the fallback icon it was given as reserva.
    static const QRegularExpression seguro(QStringLiteral("^[a-z0-9_]+$"));
    const bool valido = seguro.match(skin).hasMatch();
    auto* reserva = icones::iconeDe(Gx::herois, QColor::fromRgba(ouro), 48);
    _figura = new ImagemArte({.caminho = valido ? Arte::retratoSkin(skin, recompensas::heroiDaSkin(skin)) : QString(),
                              .reserva = reserva,
                              .ajuste = AjusteArte::conter,
                              .largura = lado,
                              .altura = lado});
  } else {
    _figura = new IconeRecompensa(premio, 72);
  }
  _figura->setObjectName(QStringLiteral("passe-proximo-figura"));
  l->addWidget(_figura, 0, Qt::AlignHCenter);
  l->addStretch(1);
  texto(recompensas::nomeRecompensa(tx, premio), tema::corpoEstilo(15, {.peso = 800}));
  texto(tx.t(QStringLiteral("passe_nivel_x"), {{QStringLiteral("n"), QString::number(nivel)}}),
        tema::corpoEstilo(13, {.cor = QColor::fromRgba(textoApagado)}), 1);
  texto(tx.t(premium ? QStringLiteral("trilha_premium") : QStringLiteral("trilha_gratis")),
        tema::tituloEstilo(13, {.cor = QColor::fromRgba(premium ? ouro : acento)}), 1);
  const Textos::Vars n{{QStringLiteral("n"), tx.n(niveisFalta)}};
  texto(tx.t(niveisFalta == 1 ? QStringLiteral("passe_falta_nivel") : QStringLiteral("passe_faltam_niveis"), n),
        tema::tituloEstilo(20, {.cor = QColor::fromRgba(ouro)}));
  texto(tx.t(QStringLiteral("passe_faltam_xp"), {{QStringLiteral("n"), tx.n(static_cast<double>(xpFalta_))}}),
        tema::corpoEstilo(13, {.cor = QColor::fromRgba(textoApagado)}), 1);
  auto* painel = new PainelVorane(coluna, {.recuo = {12, 12, 12, 12},
                                           .cor = QColor::fromRgba(0xFF282236),
                                           .borda = QColor::fromRgba(ouro),
                                           .chanfro = 12,
                                           .opacidade = 0.95});
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(painel);
}

// ---- The lazy row ----

TrilhaNiveis::TrilhaNiveis(std::vector<Json> niveis, int nivelJogador, bool premium, std::function<void(int, QString)> coletar,
                           QWidget* pai)
    : QWidget(pai), _niveis(std::move(niveis)), _nivelJogador(nivelJogador), _premium(premium), _coletar(std::move(coletar)) {
  setObjectName(QStringLiteral("passe-trilha"));
  int x = 0;
  // _x holds the left side of each level, so it grows with the index: a plain, a special and a
  // plain level start at 0, 88 and 224, and the total is 312. _construirEntre relies on this order
  // to stop early.
  for (const Json& n : _niveis) {
    _x.push_back(x);
    x += _larguraNivel(n);
  }
  _larguraTotal = x;
  _rolagem = new QScrollArea(this);
  _rolagem->setObjectName(QStringLiteral("passe-rolagem"));
  _rolagem->setFrameShape(QFrame::NoFrame);
  // The content's size is set by hand, at construction and in resizeEvent; a resizable widget
  // would be fitted to the viewport by the scroll area.
  _rolagem->setWidgetResizable(false);
  _rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  _rolagem->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  _rolagem->viewport()->setAutoFillBackground(false);
  // The viewport is a widget of the scroll area, so its paint events can be seen only through a
  // filter.
  _rolagem->viewport()->installEventFilter(this);
  _conteudo = new QWidget;
  _conteudo->setAutoFillBackground(false);
  _conteudo->resize(_larguraTotal, 100);
  _rolagem->setWidget(_conteudo);
  _conteudo->setAutoFillBackground(false);  // after setWidget, which turns it on
  connect(_rolagem->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { _atualizar(); });
}

bool TrilhaNiveis::eventFilter(QObject* objeto, QEvent* e) {
  // The columns beside the visible part are made once the row has been painted, so that a frame
  // waits only for the columns it shows.
  if (e->type() == QEvent::Paint && objeto == _rolagem->viewport() && _margemPendente && !_margemAgendada) {
    // Marked as scheduled before queuing, so that a run of paint events queues a single call. The
    // queued call runs from the event loop, after the current paint is done, and the event itself
    // is passed on untouched.
    _margemAgendada = true;
    QMetaObject::invokeMethod(this, &TrilhaNiveis::_completarMargem, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(objeto, e);
}

void TrilhaNiveis::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  _rolagem->setGeometry(rect());
  const int barra = _rolagem->horizontalScrollBar()->sizeHint().height();
  // The scroll bar takes its height from the columns only when the levels are wider than the row;
  // otherwise they use the full height.
  const int altura = std::max(0, height() - (_larguraTotal > width() ? barra : 0));
  _conteudo->resize(_larguraTotal, altura);
  for (auto& [i, c] : _colunas) c->resize(c->width(), altura);
  // A pending offset first: the columns are then made only where the row is going to be.
  _aplicarPendente();
  // Called directly as well, because setting a scroll bar to the value it already has sends no
  // signal, and a wider row can show levels not built yet.
  _atualizar();
}

// alvo gets the viewport width and the largest offset and returns the offset to use. It is called
// now if the row has a width, else at the next resize that gives it one; a second call before that
// replaces the first target.
void TrilhaNiveis::rolarQuandoPronta(std::function<int(int, int)> alvo) {
  _pendente = std::move(alvo);
  _aplicarPendente();
}

void TrilhaNiveis::_aplicarPendente() {
  if (!_pendente || width() <= 0) return;
  // Taken out and cleared before use, so a target is applied once and later resizes leave the
  // user's scrolling alone. The explicit reset is needed because a moved-from std::function may
  // still hold something.
  const auto alvo = std::move(_pendente);
  _pendente = {};
  // The viewport spans the row (no frame, no vertical bar); the range is set here too, since the
  // scroll area of a row not shown yet lays itself out only when shown.
  QScrollBar* barra = _rolagem->horizontalScrollBar();
  const int maximo = std::max(0, _larguraTotal - width());
  barra->setRange(0, maximo);
  barra->setValue(alvo(width(), maximo));
}


// Deletes columns more than one view away and builds only those in sight; the margin waits for
// _completarMargem. At offset 1000 in a row 800 wide, 1000 to 1800 is built now and columns
// touching 200 to 2600 are kept. The margin uses the same bounds, so a column it makes is not
// deleted by the next update at the same offset.
void TrilhaNiveis::_atualizar() {
  const int vista = width();
  const int x0 = _rolagem->horizontalScrollBar()->value();
  const int de = x0 - vista;
  const int ate = x0 + 2 * vista;
  for (auto it = _colunas.begin(); it != _colunas.end();) {
    const int i = it->first;
    const int a = _x[static_cast<std::size_t>(i)];
    if (a + it->second->width() < de || a > ate) {
      delete it->second;
      it = _colunas.erase(it);
    } else {
      ++it;
    }
  }
  _construirEntre(x0, x0 + vista);
  _margemPendente = true;
}

// Reads the offset afresh, since the row may have scrolled after the call was queued. The
// scheduled flag is cleared even when nothing is pending, or no later paint could queue another
// call.
void TrilhaNiveis::_completarMargem() {
  _margemAgendada = false;
  if (!_margemPendente) return;
  _margemPendente = false;
  const int vista = width();
  const int x0 = _rolagem->horizontalScrollBar()->value();
  _construirEntre(x0 - vista, x0 + 2 * vista);
}

// Builds the missing columns that overlap or touch the given span; one that already exists is kept
// as it is. The loop can stop at the first column starting past the end, because the offsets only
// grow.
void TrilhaNiveis::_construirEntre(int de, int ate) {
  for (std::size_t i = 0; i < _niveis.size(); ++i) {
    const int a = _x[i];
    const int w = _larguraNivel(_niveis[i]);
    if (a + w < de) continue;
    if (a > ate) break;
    if (_colunas.contains(static_cast<int>(i))) continue;
    auto* c = new ColunaNivel(_niveis[i], i == 0, _nivelJogador, _premium, _coletar, _conteudo);
    c->setGeometry(a, 0, w, _conteudo->height());
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    c->show();
    _colunas[static_cast<int>(i)] = c;
  }
}

}  // namespace passe

// ---- The screen ----

namespace {

// The level badge of the header: the pass level in a 54 square.
class SeloNivel final : public QWidget {
public:
  explicit SeloNivel(int nivel, QWidget* pai = nullptr) : QWidget(pai), _nivel(nivel) { setFixedSize(54, 54); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    tema::pintarPainel(p, QRectF(1, 1, 52, 52), QColor::fromRgba(0xFF3C2C14), QColor::fromRgba(tema::cores::ouro), 10);
    tema::desenharTexto(p, QRectF(0, 0, 54, 54), tema::tituloEstilo(24, {.cor = tema::cor(tema::cores::ouro), .espaco = 0}),
                        QString::number(_nivel), Qt::AlignCenter, 1);
  }

private:
  int _nivel;
};

// The two track labels, each turned a quarter so that it reads upwards, under a 44-high strip.
class RotulosTrilhas final : public QWidget {
public:
  RotulosTrilhas(QString gratis, QString premium, QWidget* pai = nullptr)
      : QWidget(pai), _gratis(std::move(gratis)), _premium(std::move(premium)) {
    setFixedWidth(52);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Repeats the split of ColunaNivel::resizeEvent so that the labels stand beside their cells; a
    // change there has to be made here too.
    const int topo = passe::ColunaNivel::alturaMarco;
    const int resto = std::max(0, height() - topo - passe::ColunaNivel::espacoCelulas);
    const int metade = resto / 2;
    const auto desenhar = [&](const QString& t, int y, int altura, QRgb cor) {
      p.save();
      // The origin moves to the middle of the cell before the turn, so the text box is centred on
      // it. After the quarter turn the box's width runs along the cell's height: a cell 120 high
      // gives a box 120 long and 20 thick.
      p.translate(width() / 2.0, y + altura / 2.0);
      p.rotate(-90);
      tema::desenharTexto(p, QRectF(-altura / 2.0, -10, altura, 20), tema::tituloEstilo(12, {.cor = QColor::fromRgba(cor)}), t,
                          Qt::AlignCenter, 1);
      p.restore();
    };
    desenhar(_gratis, topo, metade, tema::cores::acento);
    desenhar(_premium, topo + metade + passe::ColunaNivel::espacoCelulas, resto - metade, tema::cores::ouro);
  }

private:
  QString _gratis, _premium;
};

}  // namespace

TelaPasse::TelaPasse(Jogo& jogo_) : jogo(jogo_) {
  setObjectName(QStringLiteral("tela-passe"));
  // Set before the texts are fetched, since they are looked up through this widget.
  setLocale(I18nCentral::localeDe(jogo.lingua));
  const Textos tx = Textos::de(this);
  Jogo* j = &jogo;
  // Loading captures only the Jogo pointer and not the screen. Building captures this, as it fills
  // the screen's members, and has no use for the reload function it is handed.
  _carregador = new CarregaApi({.carregar = [j]() -> QCoro::Task<Json> { co_return passe::exigirDocumento(co_await j->api.get(QStringLiteral("/passe"))); },
                                .construir = [this](QWidget*, const Json& dados, std::function<void()>) { return _construir(dados); }});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new TelaVorane({.titulo = tx.t(QStringLiteral("passe")),
                               .corpo = _carregador,
                               .jogo = &jogo,
                               .aoTocarMoeda = [this, j] { [[maybe_unused]] auto t = Nav::loja(this, *j); }}));
}

TelaPasse::~TelaPasse() = default;

// Runs for a loaded document, the first or a later one, and makes a whole new body. Members that
// point into the body, such as _trilha, _proximo and _barra, are set again here, because the
// earlier widgets are being replaced.
QWidget* TelaPasse::_construir(const Json& documento) {
  const Textos tx = Textos::de(this);
  const passe::Documento d = passe::ler(documento);
  auto* corpo = new QWidget;
  corpo->setObjectName(QStringLiteral("passe-corpo"));
  corpo->setLocale(locale());  // every element below is named in the screen's language
  auto* l = new QVBoxLayout(corpo);
  l->setContentsMargins(16, 12, 16, 12);
  l->setSpacing(12);

  // Header.
  auto* cabeca = new QHBoxLayout;
  cabeca->setSpacing(12);
  cabeca->addWidget(new SeloNivel(d.nivel));
  auto* meio = new QVBoxLayout;
  meio->setSpacing(6);
  auto* nome = new TextoVorane(d.temporada, tema::tituloEstilo(18));
  nome->definirMaxLinhas(1);
  nome->setObjectName(QStringLiteral("passe-temporada"));
  meio->addWidget(nome);
  auto* linhaXp = new QHBoxLayout;
  linhaXp->setSpacing(10);
  auto* barra = new BarraProgresso({.valor = passe::fracaoXp(d), .cor = QColor::fromRgba(tema::cores::ouro),
                                    .fundo = QColor::fromRgba(tema::cores::campo), .altura = 8});
  barra->setMaximumWidth(360);
  linhaXp->addWidget(barra, 1, Qt::AlignVCenter);
  // The raw numbers are shown even when the bar is clamped, so 1200 of 1000 reads as such beside a
  // full bar.
  _legenda = QString::number(d.xpAtual) + u'/' + QString::number(d.xpPreciso) + u' ' + tx.t(QStringLiteral("xp_passe"));
  auto* legenda = new TextoVorane(_legenda, tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  legenda->definirMaxLinhas(1);
  linhaXp->addWidget(legenda, 0, Qt::AlignVCenter);
  linhaXp->addStretch(1);
  meio->addLayout(linhaXp);
  cabeca->addLayout(meio, 1);
  if (d.premium) {
    auto* ativo = new TextoVorane(tx.t(QStringLiteral("premium_ativo")).toUpper(), tema::tituloEstilo(14, {.cor = QColor::fromRgba(tema::cores::ouro)}));
    ativo->setObjectName(QStringLiteral("passe-premium-ativo"));
    cabeca->addWidget(ativo, 0, Qt::AlignVCenter);
  } else {
    auto* botao = new BotaoVorane({.rotulo = tx.t(QStringLiteral("liberar_premium")),
                                   .aoTocar = [this, documento] { [[maybe_unused]] auto t = _premium(documento); },
                                   .estilo = EstiloBotao::ouro,
                                   .icone = icones::iconeDe(Gx::cadeado, QColor::fromRgba(tema::cores::sobreOuro), 16)});
    botao->setObjectName(QStringLiteral("passe-liberar"));
    cabeca->addWidget(botao, 0, Qt::AlignVCenter);
  }
  l->addLayout(cabeca);

  // Body: the track labels, the level row (or the empty state), the next special reward.
  auto* linhaCorpo = new QHBoxLayout;
  linhaCorpo->setSpacing(10);
  linhaCorpo->addWidget(new RotulosTrilhas(tx.t(QStringLiteral("trilha_gratis")).toUpper(), tx.t(QStringLiteral("trilha_premium")).toUpper()));
  // Cleared first so that a document without levels does not leave the pointer on the earlier row.
  _trilha = nullptr;
  if (d.niveis.empty()) {
    auto* vazio = new EstadoVazio(tx.t(QStringLiteral("passe_vazio")), Gx::colecao);
    vazio->setObjectName(QStringLiteral("passe-vazio"));
    linhaCorpo->addWidget(vazio, 1);
  } else {
    _trilha = new passe::TrilhaNiveis(d.niveis, d.nivel, d.premium, [this](int nivel, QString trilha) {
      [[maybe_unused]] auto t = _coletar(nivel, std::move(trilha));
    });
    linhaCorpo->addWidget(_trilha, 1);
    // The row keeps its offset across reloads (the first one is set by `_posicionar`).
    if (_posicionado) {
      // A copy, so the target does not depend on the member changing later. The clamp covers a
      // reloaded pass with fewer levels, whose row may be shorter than the remembered offset.
      const int rolado = _rolado;
      _trilha->rolarQuandoPronta([rolado](int, int maximo) { return std::clamp(rolado, 0, std::max(0, maximo)); });
    }
    // After a reload the replaced row may still send scroll changes. Comparing with _trilha lets
    // only the current row write _rolado, so the remembered offset is not overwritten.
    const QPointer<passe::TrilhaNiveis> esta(_trilha);
    connect(_trilha->rolagem()->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, esta](int v) {
      if (esta && esta == _trilha) _rolado = v;
    });
  }
  _proximo = nullptr;
  if (const auto p = passe::_proximoEspecial(d.niveis, d.nivel)) {
    // At least 1, because _proximoEspecial looks only at levels above the current one.
    const int falta = p->nivel - d.nivel;
    _proximo = new passe::ProximoPremio(p->premio, p->premium, p->nivel, falta, passe::xpFalta(d, falta), corpo);
    linhaCorpo->addWidget(_proximo);
  }
  l->addLayout(linhaCorpo, 1);
  _barra = barra;
  _posicionar(d.niveis, d.nivel);
  return corpo;
}

void TelaPasse::_posicionar(const std::vector<Json>& niveis, int nivel) {
  // Centres on the player's level once per screen; later reloads restore the user's own offset in
  // _construir. An empty list returns before the flag is set, so the first document with levels
  // still gets centred.
  if (_posicionado || niveis.empty()) return;
  _posicionado = true;
  const QPointer<TelaPasse> vivo(this);
  // After the first frame; a row not laid out yet takes the offset as soon as it is.
  QTimer::singleShot(0, this, [vivo, niveis, nivel] {
    // The row is looked up when the timer fires and not captured, so if a reload came in between,
    // the new row is the one that scrolls.
    if (!vivo || !vivo->_trilha) return;
    vivo->_trilha->rolarQuandoPronta(
        [niveis, nivel](int vista, int maximo) { return passe::deslocamentoAlvo(niveis, nivel, vista, maximo); });
  });
}

// Starts the reload of the pass without waiting for it and then awaits the refresh of the shared
// state, so the two overlap. After the wait starts no member is touched, so the screen may close
// meanwhile.
QCoro::Task<> TelaPasse::_recarregarEAtualizar() {
  const QPointer<CarregaApi> carregador(_carregador);
  Jogo& j = jogo;
  if (carregador) {
    [[maybe_unused]] auto t = carregador->recarregar();
  }
  co_await j.atualizar();
}

// Parameters are taken by value because a coroutine outlives the call that started it. The Jogo
// reference, the texts and the guard are fetched before the first wait, since this may be gone
// afterwards. The server decides whether the reward is granted; nothing is marked as collected
// here, the reload brings the new state.
QCoro::Task<> TelaPasse::_coletar(int nivel, QString trilha) {
  const QPointer<TelaPasse> vivo(this);
  Jogo& j = jogo;
  const Textos tx = Textos::de(this);
  try {
    const QString caminho = QStringLiteral("/passe/coletar");
    const Json corpo{{"nivel", nivel}, {"trilha", trilha.toStdString()}};
    const Json r = co_await j.api.post(caminho, corpo);
    // Applied before asking whether the screen still exists: the coins belong to the shared state
    // and have changed even if the user has left.
    if (r.is_object() && r.contains("moedas")) j.aplicarMoedas(r["moedas"]);
    if (vivo) {
      Json premios = r.is_object() && r.contains("recompensas") && r["recompensas"].is_array() ? r["recompensas"] : Json::array();
      const QString titulo = tx.t(QStringLiteral("passe_nivel_x"), {{QStringLiteral("n"), QString::number(nivel)}});
      festa::Saldos saldos;
      co_await festa::mostrarFesta(this, std::move(premios), titulo, std::move(saldos));
    }
    // Asked again, because the screen can close while the rewards are on show. Without a screen
    // there is nothing to reload, but the shared state is still refreshed.
    if (vivo) {
      co_await _recarregarEAtualizar();
    } else {
      co_await j.atualizar();
    }
  } catch (const ApiErro&) {
    // The try also covers the refresh, so an ApiErro there ends here as well. Other exceptions
    // pass through to the task.
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
}

QCoro::Task<> TelaPasse::_premium(Json documento) {
  const QPointer<TelaPasse> vivo(this);
  Jogo& j = jogo;
  const Textos tx = Textos::de(this);
  // The price comes from the document the button was built with. 0 stands for a missing or
  // unusable price too, and the panel then offers only the shop.
  const int preco = passe::ler(documento).preco;
  // Captures only the texts and the price, by value, so the panel's content does not depend on the
  // screen. The buttons close the panel with "loja" or "prismas", the two words compared below;
  // change them together.
  std::function<QWidget*(std::function<void(QString)>)> construtor = [tx, preco](std::function<void(QString)> fechar) -> QWidget* {
    auto* conteudo = new QWidget;
    auto* l = new QVBoxLayout(conteudo);
    l->setContentsMargins(20, 16, 20, 18);
    l->setSpacing(14);
    l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("passe_premium")), icones::iconeDe(Gx::passe, QColor::fromRgba(tema::cores::ouro), 22)));
    auto* explica = new TextoVorane(tx.t(QStringLiteral("passe_premium_explica")), tema::corpoEstilo(14));
    l->addWidget(explica);
    auto* botoes = new QHBoxLayout;
    botoes->setSpacing(10);
    botoes->addStretch(1);
    auto* loja = new BotaoVorane({.rotulo = tx.t(QStringLiteral("ver_na_loja")),
                                  .aoTocar = [fechar] { fechar(QStringLiteral("loja")); },
                                  .estilo = EstiloBotao::secundario});
    loja->setObjectName(QStringLiteral("passe-ver-na-loja"));
    botoes->addWidget(loja);
    if (preco > 0) {
      const QString n = tx.n(preco);
      auto* comprar = new BotaoVorane({.rotulo = n,
                                       .aoTocar = [fechar] { fechar(QStringLiteral("prismas")); },
                                       .estilo = EstiloBotao::prisma,
                                       .icone = new IconeMoeda(QStringLiteral("prismas"), 18),
                                       .semantica = tx.t(QStringLiteral("comprar_por_prismas"), {{QStringLiteral("n"), n}})});
      comprar->setObjectName(QStringLiteral("passe-comprar-prismas"));
      botoes->addWidget(comprar);
    }
    l->addLayout(botoes);
    return conteudo;
  };
  const componentes::OpcoesAbrirPainel opcoes{.largura = 480};
  const std::optional<QString> escolha = co_await componentes::abrirPainel<QString>(this, construtor, opcoes);
  if (!vivo) co_return;
  // An empty choice equals neither text, so a panel closed without one falls through to the
  // refresh at the end.
  if (escolha == QLatin1String("loja")) {
    const QString aba = QStringLiteral("passe");
    co_await Nav::loja(this, j, aba);
  } else if (escolha == QLatin1String("prismas")) {
    Jogo* jp = &j;
    QPointer<TelaPasse> tela(this);
    // Handed to the confirmation as its way to the shop. It holds a guarded pointer and not this,
    // so a call after the screen has closed does nothing.
    std::function<void()> maisPrismas = [tela, jp] {
      if (tela) [[maybe_unused]] auto t = Nav::loja(tela, *jp);
    };
    const QString item = tx.t(QStringLiteral("passe_premium"));
    const bool sim = co_await componentes::confirmarGastoPrismas(this, maisPrismas, item, preco, j.prismas());
    // Declining the purchase ends here, without the refresh at the bottom.
    if (!sim) co_return;
    try {
      const QString caminho = QStringLiteral("/passe/comprar");
      const Json vazio = Json::object();
      const Json r = co_await j.api.post(caminho, vazio);
      if (r.is_object() && r.contains("moedas")) j.aplicarMoedas(r["moedas"]);
      // The purchase and the coins above need only the shared state; the celebration needs the
      // screen as its parent, so the guard is asked first.
      if (vivo) {
        // The celebration gets a fixed list with one pass entry and not rewards from the answer.
        // The braces matter: the outer pair is the array's list and the next one the object; with
        // one pair fewer this would be an array of two arrays.
        Json premios = Json::array({{{"tipo", "passe"}, {"qtd", 1}}});
        const QString titulo = tx.t(QStringLiteral("passe_premium_ativo"));
        festa::Saldos saldos;
        co_await festa::mostrarFesta(this, std::move(premios), titulo, std::move(saldos));
      }
    } catch (const ApiErro&) {
      if (vivo) componentes::mostrarErro(this, std::current_exception());
    }
  }
  // Reached after the shop, after a purchase, after an ApiErro from it and after a panel closed
  // without a choice. If the screen has closed by now, no refresh is made from here.
  if (!vivo) co_return;
  co_await _recarregarEAtualizar();
}
