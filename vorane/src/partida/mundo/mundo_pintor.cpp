// The frame of the world painter: guard, bookkeeping, the world transform and the fixed order of
// layers, with the small drawings the frame makes itself.
//
// The world painter's sources (mundo_pintor*.cpp) are compiled alone, outside the app library's
// unity groups (vorane/CMakeLists.txt): several of them define drawing helpers under the same
// private names.
#include "src/partida/mundo/mundo_pintor.hpp"

#include "src/estado/notificador.hpp"
#include "src/partida/mundo/base_desenhada.hpp"
#include "src/partida/mundo/mundo_pintor_cena.hpp"
#include "src/partida/tela/emotes_partida.hpp"
#include "ui/kit/tema.hpp"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using pintura::Canvas;
using pintura::Composicao;
using pintura::Tinta;

namespace {

using tema::cores::acento;
using tema::cores::rosa;
using tema::cores::roxo;
using tema::cores::erro;
using tema::cores::ouro;
constexpr QRgb kCuraDisco = 0x6656E7AE;
constexpr QRgb kCuraCruz = 0xFF53EDB0;
constexpr std::size_t kMaxPorUnidade = 600;

QColor cor(QRgb c) { return QColor::fromRgba(c); }

// Left and top edges inclusive, right and bottom exclusive.
bool dentro(const QRectF& r, double x, double y) {
  return x >= r.left() && x < r.right() && y >= r.top() && y < r.bottom();
}

// Anything but a true boolean under the key, including a missing key or a null record, counts as
// false.
bool flag(const Json& eu, const char* chave) {
  if (!eu.is_object()) return false;
  const auto it = eu.find(chave);
  return it != eu.end() && it->is_boolean() && it->get<bool>();
}

// A missing, non-numeric or non-finite value falls back to `padrao`, so the coordinates built from
// it stay finite.
double numero(const Json& m, const char* chave, double padrao) {
  if (!m.is_object()) return padrao;
  const auto it = m.find(chave);
  if (it == m.end() || !it->is_number()) return padrao;
  const double v = it->get<double>();
  return std::isfinite(v) ? v : padrao;
}

}  // namespace

// ---- Shared helpers ----

double Porte::fatorHeroi(const HeroiDef& heroi) { return std::clamp(heroi.raio / 36.0, 0.94, 1.1); }

double Porte::sombra(int tipo) {
  switch (tipo) {
    case 0: return 36;
    case 3: return 30;
    case 4: return 70;
    case 5: return 130;
    case 7: return 46;
    case 8: return 78;
    case 9: return 92;
    case 11: return 58;
    case 12: return 34;
    default: return 22;
  }
}

// Heroes scale the base of 96 by their body radius: 36 gives 96, while 45 is capped at 1.1 and
// gives 105.6. The index is clamped so that a bad one still lands inside the table.
double MundoPintor::_alturaDe(const UnidadeR& u) {
  if (u.tipo == 0) {
    const int i = std::clamp(u.heroiIdx(), 0, static_cast<int>(herois::tabelaHerois.size()) - 1);
    return _alturaBase(0) * Porte::fatorHeroi(herois::tabelaHerois[static_cast<std::size_t>(i)]);
  }
  return _alturaBase(u.tipo);
}

double MundoPintor::_alturaBase(int tipo) {
  switch (tipo) {
    case 0:
    case 13: return 96;
    case 1:
    case 2: return 56;
    case 3: return 72;
    case 4: return 205;
    case 5: return 340;
    case 6: return 66;
    case 7: return 112;
    case 8: return 190;
    case 9: return 236;
    case 11: return 130;
    case 12: return 82;
    default: return 64;
  }
}

// An effect's own team decides when it is set and not negative. Otherwise the code divided by ten
// gives the hero index (57 means hero 5) and the first roster entry with that hero supplies the
// team; with no such entry the effect counts as own.
bool MundoPintor::_deMeuTime(int codigo, const EfeitoVisual& e) const {
  if (e.time && *e.time >= 0) return *e.time == estado.time;
  if (estado.roster.is_array()) {
    for (const Json& j : estado.roster) {
      if (!j.is_object()) continue;
      const auto h = j.find("heroi");
      if (h == j.end() || !h->is_string()) continue;
      const HeroiDef& def = herois::heroiPorId(h->get<std::string>());
      if (def.indice != codigo / 10) continue;
      const auto t = j.find("time");
      return t != j.end() && t->is_number_integer() && t->get<long long>() == estado.time;
    }
  }
  return true;
}

QColor MundoPintor::_corHeroi(int codigo) {
  const int i = std::clamp(codigo / 10, 0, static_cast<int>(herois::tabelaHerois.size()) - 1);
  return QColor::fromRgba(herois::tabelaHerois[static_cast<std::size_t>(i)].cor);
}

// A single mutable paint for the process: settings left by one use carry over to the next, so each
// use must set what it relies on.
Tinta& MundoPintor::_tintaSprite() {
  static Tinta t;
  return t;
}

const Tinta& MundoPintor::_sombraContato() {
  static const Tinta t = Tinta::deCor(tema::cor(tema::cores::preto, 0x30 / 255.0));
  return t;
}

const Tinta& MundoPintor::_sombraMiolo() {
  static const Tinta t = Tinta::deCor(tema::cor(tema::cores::preto, 0x28 / 255.0));
  return t;
}

const Tinta& MundoPintor::_tintaMarcas() {
  static const Tinta t = [] {
    Tinta k;
    k.amostragem = pintura::Amostragem::baixa;
    return k;
  }();
  return t;
}

// ---- The widget ----

MundoPintor::MundoPintor(EstadoCliente& estado_, AntesDePintar antesDePintar_, const NotificadorBase& repintar,
                         QString lingua_, int qualidade_, bool semAnimacao_, QWidget* pai)
    : QWidget(pai),
      estado(estado_),
      antesDePintar(std::move(antesDePintar_)),
      lingua(std::move(lingua_)),
      qualidade(qualidade_),
      semAnimacao(semAnimacao_) {
  // Qt no longer clears the background under this attribute, so `paintEvent` has to cover the
  // whole widget; its fill does that even when `paint` returns early.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The widget is the connection's context, so the connection is dropped when the widget dies.
  // `update` merely schedules a paint, so several signals before the next one merge.
  connect(&repintar, &NotificadorBase::mudou, this, qOverload<>(&QWidget::update));
}

void MundoPintor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  SpritesCena::razaoPixels = devicePixelRatioF();
  p.fillRect(rect(), QColor(0x05, 0x08, 0x0D));
  p.setRenderHint(QPainter::Antialiasing);
  pintura::CanvasRaster c(p);
  paint(c, QSizeF(size()));
}

// ---- The frame ----

void MundoPintor::paint(Canvas& c, QSizeF tamanho) {
  // Runs before the guards because it writes the camera and zoom they test.
  if (antesDePintar) antesDePintar(*this);
  const double w = tamanho.width(), h = tamanho.height();
  if (!(std::isfinite(w) && std::isfinite(h)) || w <= 0 || h <= 0) return;
  // Zoom divides sizes below, so zero, negative and non-finite values end the frame before the
  // counters move.
  if (!std::isfinite(zoom) || zoom <= 0 || !std::isfinite(camX) || !std::isfinite(camY)) return;
  ++pinturas;
  static quint64 quadros = 0;
  quadroDoProcesso = ++quadros;
  const double t = estado.relogio;

  // Bookkeeping.
  if (areaFaixas) {
    const QRectF& a = *areaFaixas;
    // Inverse of the world transform set further down: with a width of 1280, zoom 2 and camX 1000,
    // a left edge at 740 becomes (740 - 640) / 2 + 1000 = 1050.
    areaFaixasMundo = QRectF((a.left() - w / 2) / zoom + camX, (a.top() - h / 2) / zoom + camY, a.width() / zoom,
                             a.height() / zoom);
  } else {
    areaFaixasMundo.reset();
  }
  // A clock that jumps back gives 0 and a long pause gives at most 0.1, so motion driven by `dt`
  // cannot leap.
  dt = std::clamp(t - _relogioAnterior, 0.0, 0.1);
  _relogioAnterior = t;
  if (estado.escudoVisto.size() > kMaxPorUnidade) estado.escudoVisto.clear();
  // Both records are emptied together, so neither keeps entries without their partner in the
  // other.
  if (estado.barraAtraso.size() > kMaxPorUnidade) {
    estado.barraAtraso.clear();
    estado.barraAtrasoDesde.clear();
  }

  const bool parado = _parado();
  const double dp = _dp();

  c.salvar();
  // Read from the last call up: the camera point moves to the origin, is scaled, then lands in the
  // middle of the canvas.
  c.transladar(w / 2, h / 2);
  c.escalar(zoom, zoom);
  c.transladar(-camX, -camY);
  const double vw = w / zoom, vh = h / zoom;
  retanguloVisao = QRectF(camX - vw / 2, camY - vh / 2, vw, vh);
  retanguloAmplo = retanguloVisao.adjusted(-300, -300, 300, 300);
  const std::shared_ptr<CenaArena> cena = CenaArena::de(estado.arena, estado.mapa, estado.tema);
  cena->comecarQuadro(c);
  cena->pintarChao(c, retanguloVisao, qualidade);

  if (estado.arena.id == "ponte_caos") _curasPonte(c);
  if (qualidade > 0) BaseDesenhada::viva(c, estado.arena, *cena->tema, parado ? 0 : t);
  if (qualidade > 0 && !parado) _ambiente(c, retanguloVisao, *cena, t);
  // Level 1 is passed once the ambient budget is spent, which leaves out the birds that start at
  // level 2.
  if (qualidade > 0)
    cena->vida().pintar(c, retanguloVisao, ambienteReduzido ? 1 : qualidade, cena->paleta().brilho, parado, t,
                        cena->tema->corArbusto());

  // Units of this frame.
  const std::vector<UnidadeR>& unidades = estado.unidadesAgora();
  // Holds pointers into this frame's unit list, so it must not outlive it or see it change. A
  // repeated id keeps its first unit.
  UnidadesPorId porId;
  porId.reserve(unidades.size());
  for (const UnidadeR& u : unidades) porId.emplace(u.id, &u);
  const UnidadeR* meu = nullptr;
  if (estado.meuId)
    if (const auto it = porId.find(*estado.meuId); it != porId.end()) meu = it->second;
  if (meu) _alcances(c, *meu, unidades, t);

  _camadaChao(c, t);
  if (mira && meu) _mira(c, *meu, *mira, unidades);
  if (alvo)
    for (const UnidadeR& u : unidades)
      if (u.id == *alvo && u.vida > 0) _alvoNoChao(c, u, t);
  if (estado.captura) _santuarios(c, *estado.captura, t);

  std::vector<const UnidadeR*> ordem;
  ordem.reserve(unidades.size());
  for (const UnidadeR& u : unidades)
    if (dentro(retanguloAmplo, u.x, u.y)) ordem.push_back(&u);
  // Units higher on the screen are painted first, so nearer ones cover them. `dentro` has already
  // dropped NaN positions, which would break the ordering.
  std::sort(ordem.begin(), ordem.end(), [](const UnidadeR* a, const UnidadeR* b) { return a->y < b->y; });
  _profundidade(c, *cena, ordem, meu, t);

  cena->pintarArbustos(c, retanguloVisao, qualidade, _opacidadeArbustos(meu));
  if (const auto luz = cena->tema->luz()) c.retangulo(retanguloAmplo, Tinta::deCor(luz->first, luz->second));
  _vigias(c, t);
  if (estado.regras200()) _nevoa(c, retanguloVisao.adjusted(-dp, -dp, dp, dp), unidades);

  _camadaEfeitos(c, porId, t);

  // Must precede the bars: it lays out the labels they draw and returns how far each moved label
  // or plate shifts. A unit not in the map stays put.
  const std::map<int, double> deslocamentos = _rotulos(ordem);
  for (const UnidadeR* u : ordem) {
    c.salvar();
    const auto d = deslocamentos.find(u->id);
    c.transladar(0, d == deslocamentos.end() ? 0 : d->second);
    _barra(c, *u, u == meu);
    c.restaurar();
  }
  emotes_partida::pintarEmotes(c, estado, porId, dp);
  _numeros(c, porId, t);
  _pings(c, t);
  c.restaurar();

  // After the restore, because the vignette is sized in screen pixels and must not follow the
  // camera.
  if (qualidade > 0) _vinheta(c, tamanho);
}

void MundoPintor::_camadaChao(Canvas& c, double t) {
  for (const EfeitoVisual& e : estado.efeitos) {
    if (e.tipo != u"a" && e.tipo != u"z") continue;
    if (!(e.raio >= 0)) continue;  // also NaN
    // Strict overlap, so a zone of radius 0 inside the view still counts.
    const QRectF caixa(e.x - e.raio, e.y - e.raio, 2 * e.raio, 2 * e.raio);
    if (retanguloAmplo.right() > caixa.left() && caixa.right() > retanguloAmplo.left() &&
        retanguloAmplo.bottom() > caixa.top() && caixa.bottom() > retanguloAmplo.top())
      _efeitoChao(c, e, t);
  }
}

void MundoPintor::_camadaEfeitos(Canvas& c, const UnidadesPorId& porId, double t) {
  // In list order, so later effects cover earlier ones.
  for (const EfeitoVisual& e : estado.efeitos) {
    if (e.tipo == u"a" || e.tipo == u"z") continue;
    if (!_efeitoVisivel(e, porId, retanguloAmplo, t)) continue;
    if (e.tipo == u"vfx" || e.tipo == u"cura" || e.tipo == u"eq" || e.tipo == u"it") _efeitoCombate(c, e, porId, t);
    else _efeito(c, e, porId, t);
  }
}

void MundoPintor::_curasPonte(Canvas& c) {
  static constexpr double pontos[4][2] = {{1840, 1510}, {2620, 910}, {3380, 1490}, {4160, 890}};
  const auto it = estado.eu.is_object() ? estado.eu.find("cura_ponte") : estado.eu.end();
  if (it == estado.eu.end() || !it->is_array()) return;
  const Tinta disco = Tinta::deCor(cor(kCuraDisco));
  const Tinta cruz = Tinta::deCor(cor(kCuraCruz)).traco(5);
  // The state list is matched to the fixed points by index; a shorter list leaves the remaining
  // points undrawn, and extra entries are ignored.
  for (std::size_t i = 0; i < 4 && i < it->size(); ++i) {
    const Json& f = (*it)[i];
    if (!f.is_boolean() || !f.get<bool>()) continue;
    const double x = pontos[i][0], y = pontos[i][1];
    if (!dentro(retanguloAmplo, x, y)) continue;
    c.circulo({x, y}, 33, disco);
    c.linha({x - 11, y}, {x + 11, y}, cruz);
    c.linha({x, y - 11}, {x, y + 11}, cruz);
  }
}

void MundoPintor::_alcances(Canvas& c, const UnidadeR& meu, const std::vector<UnidadeR>& unidades, double t) {
  const bool r200 = estado.regras200();
  const bool r191 = flag(estado.eu, "r191");
  for (const UnidadeR& u : unidades) {
    if ((u.tipo != 4 && u.tipo != 5) || u.time == estado.time || u.vida < 1) continue;
    const bool torre = u.tipo == 4;
    const double r = r200 ? (torre ? 600 : 590) : r191 ? (torre ? 630 : 610) : (torre ? 720 : 680);
    const double d = std::hypot(u.x - meu.x, u.y - meu.y);
    // Full within the range, then fading over the next 450 units: for a range of 600, a distance
    // of 825 gives 0.5 and 1050 gives 0, which skips the ring.
    const double o = std::clamp((r + 450 - d) / 450, 0.0, 1.0);
    if (o <= 0) continue;
    if (d < r) c.circulo({u.x, u.y}, r, Tinta::deCor(cor(erro), 0.07));
    c.circulo({u.x, u.y}, r, Tinta::deCor(cor(erro), (0.4 + 0.25 * std::abs(std::sin(4 * t))) * o).traco(14));
  }
}

void MundoPintor::_santuarios(Canvas& c, const Json& captura, double t) {
  const auto lista = captura.is_object() ? captura.find("santuarios") : captura.end();
  if (lista == captura.end() || !lista->is_array()) return;
  for (const Json& s : *lista) {
    if (!s.is_object()) continue;
    const double dono = numero(s, "dono", -1);
    const double x = numero(s, "x", 0), y = numero(s, "y", 0);
    const QColor k = cor(dono < 0 ? roxo : dono == 0 ? acento : rosa);
    c.circulo({x, y}, 230, Tinta::deCor(k, 0.14));
    c.circulo({x, y}, 230, Tinta::deCor(k, 0.9).traco(8));
    const Tinta ponto = Tinta::deCor(k);
    for (int j = 0; j < 3; ++j) {
      // 2.094 is about a third of a turn in radians, so the three dots sit evenly around the ring;
      // 0.35 radians a second takes them round in about 18 seconds.
      const double a = 2.094 * j + 0.35 * t;
      c.circulo({x + 245 * std::cos(a), y + 245 * std::sin(a)}, 12, ponto);
    }
  }
}

bool MundoPintor::_translucido(const DecorArena& d, const UnidadeR* meu) {
  if (!meu) return false;
  const double s = d.ancora ? d.tamanho / 240 : d.tamanho;
  // A larger y is nearer the viewer, so a positive `dy` means the decor is drawn after the hero
  // and can cover it. An anchored piece of size 240 has s = 1 and counts within 120 units sideways
  // and 170 ahead.
  const double dy = d.y - meu->y;
  return std::abs(d.x - meu->x) < 120 * s && dy > 0 && dy < 170 * s;
}

double MundoPintor::_opacidadeArbustos(const UnidadeR* meu) { return meu && meu->bit(0x10) ? 0.5 : 0.85; }

void MundoPintor::_intercalar(const std::vector<const UnidadeR*>& ordem, const std::vector<DecorArena>& decor,
                              const QRectF& amplo, const std::function<void(const DecorArena&)>& desenharDecor,
                              const std::function<void(const UnidadeR&)>& desenharUnidade) {
  // Needs both lists sorted by y, since `i` only moves forward. With decor at 100 and 200 and
  // units at 150 and 200, the order is decor 100, unit 150, decor 200, unit 200.
  std::size_t i = 0;
  const auto proximo = [&] {
    while (i < decor.size() && !dentro(amplo, decor[i].x, decor[i].y)) ++i;
    return i < decor.size();
  };
  for (const UnidadeR* u : ordem) {
    while (proximo() && decor[i].y <= u->y) desenharDecor(decor[i++]);
    desenharUnidade(*u);
  }
  while (proximo()) desenharDecor(decor[i++]);
}

void MundoPintor::_profundidade(Canvas& c, CenaArena& cena, const std::vector<const UnidadeR*>& ordem,
                                const UnidadeR* meu, double t) {
  // Comparing addresses finds the own hero because `ordem` and `meu` both point into the same unit
  // list.
  _intercalar(
      ordem, cena.decor, retanguloAmplo,
      [&](const DecorArena& d) { cena.pintarDecor(c, d, _translucido(d, meu), retanguloVisao); },
      [&](const UnidadeR& u) { _unidade(c, u, &u == meu, t); });
}

void MundoPintor::_vigias(Canvas& c, double t) {
  const std::vector<V2> vigias = estado.vigias();
  if (vigias.empty()) return;
  const QColor k = cor(estado.time == 1 ? rosa : acento);
  const Tinta sombra = Tinta::deCor(Qt::black, 0.35);
  const Tinta anel = Tinta::deCor(k, 0.7).traco(4);
  const Tinta corpo = Tinta::deCor(k);
  const Tinta brilho = Tinta::deCor(Qt::white, 0.55);
  for (const V2& v : vigias) {
    const double x = v.x, y = v.y;
    c.circulo({x, y}, 26, sombra);
    // The ring breathes between 24 and 36 units.
    c.circulo({x, y}, 30 + 6 * std::sin(3 * t), anel);
    QPainterPath p;
    p.moveTo(x, y - 62);
    p.lineTo(x + 14, y - 22);
    p.lineTo(x, y - 6);
    p.lineTo(x - 14, y - 22);
    p.closeSubpath();
    c.caminho(p, corpo);
    QPainterPath b;
    b.moveTo(x, y - 62);
    b.lineTo(x + 14, y - 22);
    b.lineTo(x, y - 30);
    b.closeSubpath();
    c.caminho(b, brilho);
  }
}

void MundoPintor::_pings(Canvas& c, double t) {
  const bool todos = estado.controles.sa;
  for (const Ping& p : estado.pings) {
    if (!todos && p.slot != estado.slot) continue;
    // Pings fade out linearly over 4 seconds: at age 1 the opacity is 0.7 x 0.75 = 0.525. An
    // expired one still in the list is drawn fully transparent.
    const double a = std::clamp((t - p.hora) / 4, 0.0, 1.0);
    const QRgb k = p.tipo == u"atacar" ? erro : p.tipo == u"recuar" ? ouro : acento;
    // Fraction of a 1.5-a-second cycle taken from the shared clock, so the pings pulse in step;
    // the ring grows from 60 to nearly 150 and starts over.
    const double f = 1.5 * t - std::floor(1.5 * t);
    c.circulo({p.x, p.y}, 60 + 90 * f, Tinta::deCor(cor(k), 0.7 * (1 - a)).traco(8));
  }
}

void MundoPintor::_vinheta(Canvas& c, QSizeF tamanho) {
  const double w = tamanho.width(), h = tamanho.height();
  QColor escuro(Qt::black);
  escuro.setAlphaF(0.34);
  // At 1280 x 720 the radius is 768, so the middle is clear to about 422 pixels from the centre
  // and the corners, at about 734, come close to the full 0.34.
  const Tinta tinta =
      Tinta::radial({w / 2, h / 2}, 0.6 * std::max(w, h), {{0.55, tema::cor(tema::cores::preto, 0)}, {1.0, escuro}});
  if (!_vinhetaEmLadrilhos(c, tamanho, tinta)) c.retangulo(QRectF(0, 0, w, h), tinta);
}
