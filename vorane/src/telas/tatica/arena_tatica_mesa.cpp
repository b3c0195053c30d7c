// The tactical arena's screen: the frame, the entry panel, the board view of the last state
// message (header, board, side list, bench and shop rows) and the board's painting.
#include "src/telas/tatica/arena_tatica.hpp"

#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/leitura_servidor.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/servicos/som.hpp"
#include "tatica/catalogo.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/esvaziar.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

using namespace arena_tatica;

namespace {

using tema::cores::ouro;
using tema::cores::acento;
using tema::cores::roxo;
using tema::cores::erro;
using tema::cores::rosa;
using tema::cores::campo;

// The header's board proportions follow from these: an odd row sits half a cell to the right, so
// the width is 7 + 0.5 = 7.5 cells, and rows are 0.85 apart, so the height is 7 × 0.85 + 1 = 6.95.
// The 7.5, the 6.95 and the own half's first row (4) are written out elsewhere as plain numbers,
// so a new board size has to change those too.
constexpr int kColunas = 7;
constexpr int kLinhas = 8;

// Returns a reference into `mapa`, or to one shared null, so a missing key and a parent that is no
// object look the same and calls can be nested: membro(membro(m, "combate"), "u") is null when
// "combate" is absent. The reference lives only as long as the document does, so don't pass a
// temporary and keep the result.
const Json& membro(const Json& mapa, const char* chave) {
  static const Json nulo;
  if (!mapa.is_object()) return nulo;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nulo : *it;
}

// A value of another type reads as an empty string, the same as an absent one.
QString textoDe(const Json& mapa, const char* chave) {
  const Json& v = membro(mapa, chave);
  return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString();
}

// Only a JSON true counts; 1 or "true" reads as false.
bool verdadeiro(const Json& mapa, const char* chave) {
  const Json& v = membro(mapa, chave);
  return v.is_boolean() && v.get<bool>();
}

// Below the int limit of 2,147,483,647, so a value accepted up to this bound fits the int that
// inteiro() returns.
constexpr long long kMaxValor = 1'000'000'000;
// Bounds of the state's lists, far above what a match holds.
constexpr std::size_t kMaxPecas = 64;
constexpr std::size_t kMaxLoja = 16;
constexpr std::size_t kMaxInventario = 32;
constexpr std::size_t kMaxSinergias = 64;
// 2 × 7 × 8 = 112 entries, twice the number of cells.
constexpr std::size_t kMaxUnidades = 2 * kColunas * kLinhas;
constexpr std::size_t kMaxGolpes = 512;

// Reads one unit of "campo" or "combate"."u". Without a valid cell there is nowhere to draw it, so
// it is dropped; the other fields fall back to a default or stay empty. `espelhar` turns the board
// half a turn, for the player whose side is 1.
std::optional<UnidadeTatica> unidadeDe(const Json& u, bool espelhar) {
  if (!u.is_object()) return std::nullopt;
  const auto x = inteiro(u, "x", 0, kColunas - 1);
  const auto y = inteiro(u, "y", 0, kLinhas - 1);
  if (!x || !y) return std::nullopt;
  UnidadeTatica r;
  r.id = inteiro(u, "id", 0, kMaxValor);
  r.heroi = textoDe(u, "heroi");
  // Both axes are flipped, which is a half turn: (1, 6) becomes (7 - 1 - 1, 8 - 1 - 6) = (5, 1).
  r.casa = espelhar ? HexTatico{kColunas - 1 - *x, kLinhas - 1 - *y} : HexTatico{*x, *y};
  r.estrelas = inteiro(u, "estrelas", 0, 9).value_or(0);
  r.hp = inteiro(u, "hp", 0, kMaxValor);
  r.monstro = verdadeiro(u, "monstro");
  // An empty optional doesn't equal 0, so a unit sent without life stays and shows its stars; only
  // an explicit zero removes it from the board.
  if (r.hp == 0) return std::nullopt;
  return r;
}

// The view handed to the catalogue points into `b`, so the byte array needs a name that keeps it
// alive during the lookup. Callers must check for null, which stands for a hero the catalogue
// doesn't know.
const HeroiTatico* heroiDe(const QString& id) {
  const QByteArray b = id.toUtf8();
  return catalogo::heroiTatico(std::string_view(b.constData(), static_cast<size_t>(b.size())));
}

QString nomeHeroi(const HeroiTatico& h, const QString& lingua) {
  const QByteArray lg = lingua.toLatin1();
  const std::string_view n = h.def.nome.em(std::string_view(lg.constData(), static_cast<size_t>(lg.size())));
  return QString::fromUtf8(n.data(), static_cast<qsizetype>(n.size()));
}

using escolha::imagemArte;

// Draws `texto` centred in `caixa`, shrunk to fit its width.
void textoAjustado(QPainter& p, const QRectF& caixa, const QString& texto, double tamanho, const QColor& cor) {
  // The text box loses one unit on each side below, so a width of 2 or less would leave no room
  // for it.
  if (texto.isEmpty() || caixa.width() <= 2) return;
  const QRectF dentro = caixa.adjusted(1, 0, -1, 0);
  constexpr AjusteTexto ajuste{.minimo = 4};
  // A dark shadow one pixel down-right keeps the numbers legible over the portrait.
  const auto sombra = tema::tituloEstilo(tamanho, {.cor = tema::cor(tema::cores::preto, 190 / 255.0)});
  // The shadow goes first so that the text itself covers it.
  tema::desenharQueCabe(p, dentro.translated(1, 1), sombra, texto, Qt::AlignCenter, ajuste);
  tema::desenharQueCabe(p, dentro, tema::tituloEstilo(tamanho, {.cor = cor}), texto, Qt::AlignCenter, ajuste);
}

// The clamp keeps a negative count from reaching QString. Zero gives an empty text, which
// textoAjustado() skips.
QString rotuloEstrelas(int n) { return QString(std::clamp(n, 0, 9), QChar(0x2605)); }

// The button is created without a parent, so the caller has to put it into a layout or hand it to
// a widget that takes it over.
BotaoVorane* botao(QString rotulo, EstiloBotao estilo, std::function<void()> acao, const QString& nome = {}) {
  auto* b = new BotaoVorane({.rotulo = std::move(rotulo), .aoTocar = std::move(acao), .estilo = estilo, .maiusculas = false});
  if (!nome.isEmpty()) b->setObjectName(nome);
  return b;
}

// The mascot beside the board.
class Quimera final : public QWidget {
public:
  Quimera() { setFixedSize(38, 38); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    pintarQuimera(p, QRectF(0, 0, 38, 38));
  }
};

// Collects the buttons in layout order. A stretch has no widget and other kinds of widget fail the
// cast, so both are passed over.
std::vector<BotaoVorane*> botoesEm(QLayout* l) {
  std::vector<BotaoVorane*> r;
  if (!l) return r;
  for (int i = 0; i < l->count(); ++i)
    if (auto* b = qobject_cast<BotaoVorane*>(l->itemAt(i)->widget())) r.push_back(b);
  return r;
}

// The side list holds three lists in this order: the mascot and the players, the synergies, the
// inventory; each is kept or rebuilt on its own.
enum SubLateral { kJogadores = 0, kSinergias = 1, kInventario = 2 };

// Relies on _montarMesa() adding the three sub-layouts first and in the order of SubLateral. The
// stretch after them is item 3 of the layout and no list, and the cast would turn it into null.
QVBoxLayout* subLateral(QVBoxLayout* lateral, SubLateral i) {
  if (!lateral || i >= lateral->count()) return nullptr;
  return qobject_cast<QVBoxLayout*>(lateral->itemAt(i)->layout());
}

// One element of a list or row as the state asks for it.
struct Elemento {
  enum class Tipo { quimera, texto, botao } tipo = Tipo::texto;
  QString rotulo;
  EstiloBotao estilo = EstiloBotao::primario;
  QString nome;                   // the object name
  QString chave;                  // what the button's action does; the action is taken anew when it changes
  std::function<void()> acao;     // none: a disabled button
  // Applied when criar()'s widget is added to the layout. It isn't part of identidade(), so a
  // change of alignment alone leaves a kept widget as it was.
  Qt::Alignment alinhamento = {};

  // Two functions can't be compared, so `chave` stands in for `acao`: whatever the action captures
  // must show up in it. The sell button for piece 17 has "vender 17"; with a plain "vender" the
  // button would go on selling the piece selected before.
  QString identidade() const {
    return QString::number(static_cast<int>(tipo)) + QLatin1Char('|') + rotulo + QLatin1Char('|') +
           QString::number(static_cast<int>(estilo)) + QLatin1Char('|') + nome + QLatin1Char('|') + chave;
  }
};

// Dynamic properties that record on the widget itself what it was built from: kTipo decides
// whether a list can be kept, kIdentidade whether a kept widget needs an update.
constexpr const char* kIdentidade = "arena_tatica_identidade";
constexpr const char* kTipo = "arena_tatica_tipo";

QWidget* criar(const Elemento& e, const tema::EstiloTexto& estiloTexto) {
  QWidget* w = nullptr;
  switch (e.tipo) {
    case Elemento::Tipo::quimera:
      w = new Quimera;
      w->setObjectName(QStringLiteral("arena_tatica_quimera"));
      break;
    case Elemento::Tipo::texto: {
      auto* t = new TextoVorane(e.rotulo, estiloTexto);
      t->definirMaxLinhas(1);
      w = t;
      break;
    }
    case Elemento::Tipo::botao:
      w = botao(e.rotulo, e.estilo, e.acao, e.nome);
      break;
  }
  // sincronizar() depends on both properties. A widget without kTipo would read as 0, the mascot's
  // kind, and the comparison of shapes would go wrong.
  w->setProperty(kTipo, static_cast<int>(e.tipo));
  w->setProperty(kIdentidade, e.identidade());
  return w;
}

// Makes `l` show `elementos` (then a stretch when `esticar`). When the kinds of its widgets are
// those asked for, texts and buttons are updated where they differ and nothing else is touched;
// otherwise the list is built anew.
void sincronizar(QBoxLayout* l, const std::vector<Elemento>& elementos, const tema::EstiloTexto& estiloTexto, bool esticar) {
  // The board is refreshed on each state message and on each selection, so keeping widgets whose
  // kinds match spares the row a rebuild. Selecting a first piece adds two buttons to the bench
  // and builds it anew; switching to another piece keeps the count and only updates styles and
  // actions.
  if (!l) return;
  std::vector<QWidget*> atuais;
  // Only widgets are collected, so the closing stretch doesn't count towards the comparison of
  // sizes.
  for (int i = 0; i < l->count(); ++i)
    if (QWidget* w = l->itemAt(i)->widget()) atuais.push_back(w);
  bool mesmaForma = atuais.size() == elementos.size();
  for (size_t i = 0; mesmaForma && i < atuais.size(); ++i)
    mesmaForma = atuais[i]->property(kTipo).toInt() == static_cast<int>(elementos[i].tipo);
  if (mesmaForma) {
    for (size_t i = 0; i < atuais.size(); ++i) {
      const Elemento& e = elementos[i];
      const QString id = e.identidade();
      // The stored identity equals the wanted one, so the label, the style and the action are all
      // still right.
      if (atuais[i]->property(kIdentidade).toString() == id) continue;
      atuais[i]->setProperty(kIdentidade, id);
      if (e.tipo == Elemento::Tipo::texto) {
        // The static casts here and below are valid because kTipo was compared above and criar()
        // sets it together with the widget's class.
        static_cast<TextoVorane*>(atuais[i])->definirTexto(e.rotulo);
      } else if (e.tipo == Elemento::Tipo::botao) {
        auto* b = static_cast<BotaoVorane*>(atuais[i]);
        b->setObjectName(e.nome);
        b->definir({.rotulo = e.rotulo, .aoTocar = e.acao, .estilo = e.estilo, .maiusculas = false});
      }
    }
    return;
  }
  componentes::esvaziar(l);
  // Each widget gets stretch 0, so spare room goes to the stretch added last, when there is one.
  for (const Elemento& e : elementos) l->addWidget(criar(e, estiloTexto), 0, e.alinhamento);
  // Used by the bench and shop rows to keep their buttons at the left. The side lists go without
  // it, because _lateralLayout has its own stretch below all three.
  if (esticar) l->addStretch(1);
}

}  // namespace

// ---- Values of the state ----

namespace arena_tatica {

// The index is the one the server sends and the three columns follow the argument order of
// texto(): Portuguese, English, Japanese. Index 1 in "en" gives "Amber". VistaTatica::de() accepts
// 0 to 8, so a tenth item needs a change there as well.
QString nomeItem(std::optional<int> i, const QString& lingua) {
  static constexpr std::array<std::array<const char*, 3>, 9> itens = {{
      {"Lâmina", "Blade", "刃"},
      {"Âmbar", "Amber", "琥珀"},
      {"Núcleo", "Core", "核"},
      {"Fio Solar", "Solar Edge", "陽光の刃"},
      {"Égide Viva", "Living Aegis", "生命の盾"},
      {"Pulso da Maré", "Tide Pulse", "潮の鼓動"},
      {"Coração do Bosque", "Grove Heart", "樹海の心"},
      {"Prisma da Forja", "Forge Prism", "鍛冶の結晶"},
      {"Eco da Zelvância", "Zelvance Echo", "ゼルヴァンスの残響"},
  }};
  if (!i || *i < 0 || *i >= static_cast<int>(itens.size())) return QStringLiteral("?");
  const auto& t = itens[static_cast<size_t>(*i)];
  return texto(lingua, t[0], t[1], t[2]);
}

// The clamp comes before the division and the cast cuts the fraction: 12999 ms shows 12, 75000 ms
// shows 60 and a negative value 0. The finite check has to come first, since converting NaN to int
// is undefined.
int segundosRestantes(const Json& v) {
  if (!v.is_number()) return 0;
  const double d = v.get<double>();
  if (!std::isfinite(d)) return 0;
  return static_cast<int>(std::clamp(d, 0.0, 60000.0) / 1000.0);
}

// Builds the whole view from one message and carries nothing over from the view before, so a field
// missing in this message goes back to its default.
VistaTatica VistaTatica::de(const Json& m) {
  VistaTatica v;
  v.fase = textoDe(m, "fase");
  // Left empty when absent, so the header shows the word for the round without a number instead of
  // a made-up 0.
  if (const auto r = inteiro(m, "rodada", 0, kMaxValor)) v.rodada = QString::number(*r);
  v.pve = verdadeiro(m, "pve");
  v.segundos = segundosRestantes(membro(m, "restante_ms"));
  v.lado = inteiro(m, "lado", 0, 1).value_or(0);
  // Every list is cut at a bound no real state reaches (eight players, a board of 7 x 8 cells).
  for (const Json& j : leitura::limitar(membro(m, "jogadores"), 8, "arena_tatica.jogadores")) {
      const auto slot = inteiro(j, "slot", 0, 7);
      // The slot is what tells players apart and gives them their number in the list, so an entry
      // without a valid one is left out.
      if (!j.is_object() || !slot) continue;
    v.jogadores.push_back({*slot, verdadeiro(j, "bot"), inteiro(j, "vida", 0, kMaxValor).value_or(0),
                           inteiro(j, "colocacao", 1, 8)});
  }
  // When "eu" is missing this is the shared null, and the reads below give their defaults: no own
  // slot, zero gold, empty lists.
  const Json& eu = membro(m, "eu");
  v.slot = inteiro(eu, "slot", 0, 7);
  v.ouro = inteiro(eu, "ouro", 0, kMaxValor).value_or(0);
  v.nivel = inteiro(eu, "nivel", 0, kMaxValor).value_or(0);
  v.vida = inteiro(eu, "vida", 0, kMaxValor).value_or(0);
  v.colocacao = inteiro(eu, "colocacao", 1, 8);
  for (const Json& p : leitura::limitar(membro(eu, "pecas"), kMaxPecas, "arena_tatica.pecas")) {
    const auto id = inteiro(p, "id", 0, kMaxValor);
    if (!p.is_object() || !id) continue;
    const Json& x = membro(p, "x");
    // A piece belongs to the bench when "x" is null or absent. Any other "x" keeps it off the
    // bench, even one outside the board.
    if (!x.is_null()) continue;  // on the board
    v.banco.push_back({*id, textoDe(p, "heroi"), inteiro(p, "estrelas", 0, 9).value_or(0)});
  }
  // An empty or invalid offer keeps its place as an empty optional, because the position in this
  // list is what "comprar" sends. The inventory below does the same for the position that
  // "equipar" sends.
  for (const Json& o : leitura::limitar(membro(eu, "loja"), kMaxLoja, "arena_tatica.loja"))
    v.loja.push_back(o.is_string() ? std::optional<QString>(QString::fromStdString(o.get<std::string>())) : std::nullopt);
  v.trava = verdadeiro(eu, "trava");
  for (const Json& i : leitura::limitar(membro(eu, "inventario"), kMaxInventario, "arena_tatica.inventario"))
    v.inventario.push_back(inteiro(i, 0, 8));
  const Json& sinergias = membro(eu, "sinergias");
  if (sinergias.is_object())
    for (const auto& [k, n] : sinergias.items()) {
      // This is an object and isn't cut by limitar() like the lists, so the loop keeps the bound
      // itself.
      if (v.sinergias.size() >= kMaxSinergias) break;
      v.sinergias.emplace_back(QString::fromStdString(k), inteiro(n, 0, kMaxValor).value_or(0));
    }

  // During combat the units come from the list of the fight; in every other phase they come from
  // the player's own "campo".
  const bool combate = v.fase == QLatin1String("combate");
  const Json& unidades = combate ? membro(membro(m, "combate"), "u") : membro(eu, "campo");
  // With side 1 the half turn brings the player's units to the lower half: a unit sent at (2, 1)
  // is drawn at (4, 6). "campo" is never turned.
  const bool espelhar = combate && v.lado == 1;
  // Two units on one cell leave the later one. std::move is only a cast here, and the unit is
  // moved in the assignment, after its cell has been read as the key.
  for (const Json& u : leitura::limitar(unidades, kMaxUnidades, "arena_tatica.unidades"))
    if (auto un = unidadeDe(u, espelhar)) v.unidades[un->casa] = std::move(*un);
  if (combate) {
    for (const Json& g : leitura::limitar(membro(membro(m, "combate"), "fx"), kMaxGolpes, "arena_tatica.fx")) {
      // Hits are kept by the unit they land on, one for each: after "dano" 30 and then "cura" 8 on
      // unit 12 the view holds only the +8.
      const auto para = inteiro(g, "para", 0, kMaxValor);
      if (!g.is_object() || !para) continue;
      GolpeTatico golpe;
      const Json& cura = membro(g, "cura");
      // The presence of "cura" alone makes it a heal. If its value is out of range the hit counts
      // 0, and "dano" isn't looked at.
      golpe.cura = !cura.is_null();
      golpe.valor = inteiro(golpe.cura ? cura : membro(g, "dano"), 0, kMaxValor).value_or(0);
      v.golpes[*para] = golpe;
    }
  }
  return v;
}

// ---- Geometry ----

double tamanhoCasa(QSizeF e) { return std::max(0.0, std::min(e.width() / 7.5, e.height() / 6.95)); }

// In a space of 750 by 800 the cell is min(100, 115.1) = 100, so the box is 750 by 695 and starts
// 52.5 from the top. Painting and tapping both go through this function, which keeps them on the
// same cells.
QRectF caixaMesa(QSizeF e) {
  const double c = tamanhoCasa(e);
  const QSizeF s(7.5 * c, 6.95 * c);
  return QRectF(QPointF((e.width() - s.width()) / 2, (e.height() - s.height()) / 2), s);
}

// With c = 100, cell (2, 3) starts 250 right and 255 below the box's corner: row 3 is odd, so (2 +
// 0.5) × 100, and 3 × 85. The last cell, (6, 7), ends at 7.5c and 6.95c, exactly the box's edge.
QRectF retanguloCasa(const QRectF& caixa, double c, int x, int y) {
  const double esquerda = (x + (y % 2 == 1 ? 0.5 : 0.0)) * c;
  return QRectF(caixa.x() + esquerda, caixa.y() + y * c * 0.85, c, c);
}

// Clockwise from the top point. The inset of one unit, whatever the size, leaves a thin gap
// between neighbours. A square of 100 gives (50, 1), (99, 25), (99, 75), (50, 99), (1, 75), (1,
// 25).
std::vector<QPointF> hexagono(const QRectF& r) {
  const double w = r.width(), h = r.height();
  const QPointF o = r.topLeft();
  return {o + QPointF(w / 2, 1), o + QPointF(w - 1, h / 4), o + QPointF(w - 1, 3 * h / 4),
          o + QPointF(w / 2, h - 1), o + QPointF(1, 3 * h / 4), o + QPointF(1, h / 4)};
}

// The squares of neighbouring rows overlap by 0.15c, so a point can lie in the square of one cell
// and the hexagon of another. The search therefore goes on after a square whose hexagon misses.
// The hexagons themselves don't overlap, so the first one found is the only one.
std::optional<HexTatico> casaEm(QSizeF espaco, QPointF ponto) {
  const QRectF caixa = caixaMesa(espaco);
  const double c = tamanhoCasa(espaco);
  if (c <= 0) return std::nullopt;
  for (int y = 0; y < kLinhas; ++y)
    for (int x = 0; x < kColunas; ++x) {
      const QRectF r = retanguloCasa(caixa, c, x, y);
      if (!r.contains(ponto)) continue;
      const auto pts = hexagono(r);
      if (QPolygonF(QList<QPointF>(pts.begin(), pts.end())).containsPoint(ponto, Qt::OddEvenFill)) return HexTatico{x, y};
    }
  return std::nullopt;
}

// ---- Cells ----

QString CasaTatica::textoGolpe(const GolpeTatico& g) {
  // The value is never negative when it comes from VistaTatica::de(); the sign comes from the kind
  // of hit, with a true minus sign (U+2212): "+8" for a heal, "−30" for damage.
  return (g.cura ? QStringLiteral("+") : QString(QChar(0x2212))) + QString::number(g.valor);
}

QString CasaTatica::textoBase(const UnidadeTatica& u) { return u.hp ? QString::number(*u.hp) : rotuloEstrelas(u.estrelas); }

// Selection wins over ownership, and the gold board colours only the player's own half. This
// colour is part of the key of the cached plates, so a new condition here needs no change there.
QColor CasaTatica::fundo() const {
  return selecionada ? tema::cor(ouro, 0.7) : propria ? tema::cor(dourado ? ouro : acento, 0.25) : tema::cor(roxo, 0.25);
}

// Null has three causes: a monster, a hero the catalogue doesn't know, or a portrait still
// loading. pintarPlaca() tells the first two apart before it treats a null as the last.
QImage CasaTatica::retratoDe(const UnidadeTatica& u, QWidget* pedinte) {
  if (u.monstro || !heroiDe(u.heroi)) return {};
  return imagemArte(Arte::retrato(u.heroi), pedinte);
}

void CasaTatica::pintar(QPainter& p, const QRectF& r, QWidget* pedinte, const QString& /*lingua*/) const {
  pintarPlaca(p, r, unidade ? retratoDe(*unidade, pedinte) : QImage());
  pintarTextos(p, r);
}

// The hexagon is filled first and then becomes the clip for what is drawn inside it. save() and
// restore() bracket the whole, because the painter goes on to other cells with the clip removed.
void CasaTatica::pintarPlaca(QPainter& p, const QRectF& r, const QImage& img) const {
  const auto pts = hexagono(r);
  QPainterPath hex;
  hex.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
  hex.closeSubpath();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(hex, fundo());
  if (unidade && heroiDe(unidade->heroi)) {
    p.setClipPath(hex);
    if (unidade->monstro) {
      // The flame takes half the cell's width up to 24: a cell of 40 gets 20, one of 60 gets 24.
      const double g = std::min(24.0, r.width() * 0.5);
      icones::desenhar(p, Gx::fogo, QRectF(r.center() - QPointF(g / 2, g / 2), QSizeF(g, g)), QColor::fromRgba(rosa));
    } else if (img.isNull()) {
      p.fillPath(hex, tema::cor(campo, 0.85));
      // The hero's initial over its colour stands in for the missing portrait.
      p.fillPath(hex, tema::comOpacidade(Arte::corHeroi(unidade->heroi), 0.35));
      // The initial is one of the texts: glyphs blended onto a transparent picture lose the
      // gamma correction they get on the screen.
    } else {
      // The portrait covers the square and the clip cuts the rest: an image of 200 by 300 in a
      // cell of 50 becomes 50 by 75, centred, with 12.5 outside at the top and at the bottom.
      const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
      p.drawImage(QRectF(QPointF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2), s), img);
    }
  }
  p.restore();
}

// Drawn after the plate and straight onto the target each time, since life and hits change from
// message to message. The hit takes the band from 8% to 40% of the height and the life or stars
// that from 66% to 90%, so they don't collide: in a cell of 50 that is 4 to 20 and 33 to 45.
void CasaTatica::pintarTextos(QPainter& p, const QRectF& r) const {
  if (!unidade || !heroiDe(unidade->heroi)) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Asks only whether the portrait is there yet. No widget is passed, because the request that
  // repaints on arrival is made when the plate's portrait is fetched.
  if (!unidade->monstro && retratoDe(*unidade, nullptr).isNull())
    textoAjustado(p, r.adjusted(0, r.height() * 0.2, 0, -r.height() * 0.2), unidade->heroi.left(1).toUpper(),
                  r.height() * 0.35, QColor::fromRgba(tema::cores::textoClaro));
  if (golpe) {
    // The trail cosmetic changes the colour of damage; a heal keeps its own.
    const QColor cor = golpe->cura ? QColor::fromRgba(acento) : QColor::fromRgba(rastro ? roxo : erro);
    textoAjustado(p, QRectF(r.x(), r.y() + r.height() * 0.08, r.width(), r.height() * 0.32), textoGolpe(*golpe), 18, cor);
  }
  textoAjustado(p, QRectF(r.x() + r.width() * 0.15, r.y() + r.height() * 0.66, r.width() * 0.7, r.height() * 0.24),
                textoBase(*unidade), 14, QColor::fromRgba(ouro));
  p.restore();
}

void pintarQuimera(QPainter& p, const QRectF& caixa) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Translating before scaling keeps the box's position out of the scale; the coordinates below
  // are then those of the 40 by 40 design. A box that isn't square stretches the figure.
  p.translate(caixa.topLeft());
  p.scale(caixa.width() / 40.0, caixa.height() / 40.0);
  p.setPen(Qt::NoPen);
  p.setBrush(tema::cor(roxo, 0.35));
  p.drawEllipse(QRectF(QPointF(6, 30), QPointF(34, 36)));
  QPainterPath corpo;
  corpo.moveTo(8, 11);
  corpo.lineTo(17, 14);
  corpo.lineTo(25, 14);
  corpo.lineTo(34, 7);
  corpo.lineTo(32, 25);
  corpo.quadTo(23, 38, 12, 29);
  corpo.closeSubpath();
  p.fillPath(corpo, QColor::fromRgba(roxo));
  p.strokePath(corpo, QPen(QColor::fromRgba(ouro), 1.5));
  p.setBrush(QColor::fromRgba(campo));
  p.drawEllipse(QPointF(17, 22), 2, 2);
  p.drawEllipse(QPointF(26, 20), 2, 2);
  p.setBrush(QColor::fromRgba(ouro));
  p.drawEllipse(QPointF(22, 26), 1.5, 1.5);
  p.restore();
}

// ---- The painted board ----

namespace {

// A picture of something drawn in a logical rectangle, in the device pixels of the painter it
// is drawn with. The fills of the hexagons are many small antialiased paths, which the raster
// engine hands to its worker threads span batch by span batch; a picture is one plain blit.
struct QuadroPintado {
  QImage imagem;
  QPoint origem;  // its top-left corner in device pixels
};

// Where the picture of logical rectangle `r` goes under `dispositivo` (a translation and a
// positive scale): its whole-pixel corner, and the fraction of a pixel `r` starts past it.
struct Encaixe {
  // For a rectangle starting at x = 10.3, 40 wide, under a scale of 1.5, the device start is 15.45
  // and the width 60. The corner is then 15, the fraction 0.45 and the picture ceil(60.45) = 61
  // pixels wide.
  QPoint origem;
  QPointF fracao;
  QSize tamanho;
};

// None means that no picture can stand in for direct drawing: a rotated, sheared or mirrored
// painter, a size above 8192 pixels, or a position that isn't finite or lies too far out. The
// caller must then paint straight onto the target.
std::optional<Encaixe> encaixe(const QTransform& dispositivo, const QRectF& r) {
  // The transform types are ordered by complexity, so this lets through identity, translation and
  // scale and refuses the rest.
  if (dispositivo.type() > QTransform::TxScale || dispositivo.m11() <= 0 || dispositivo.m22() <= 0) return std::nullopt;
  const QRectF d = dispositivo.mapRect(r);
  if (!std::isfinite(d.x()) || !std::isfinite(d.y()) || d.width() > 8192 || d.height() > 8192) return std::nullopt;
  const QPointF canto(std::floor(d.x()), std::floor(d.y()));
  // Checked before toPoint(), so the corner stays well inside the range of int.
  if (std::abs(canto.x()) > 1e6 || std::abs(canto.y()) > 1e6) return std::nullopt;
  Encaixe e;
  e.origem = canto.toPoint();
  e.fracao = d.topLeft() - canto;
  e.tamanho = QSize(static_cast<int>(std::ceil(e.fracao.x() + d.width())), static_cast<int>(std::ceil(e.fracao.y() + d.height())));
  // An empty size would give a null image, on which no painter can work.
  if (e.tamanho.isEmpty()) return std::nullopt;
  return e;
}

// Paints with `desenhar` (drawing in logical coordinates, as on `p`) into a transparent picture
// placed as `e` says.
template <typename F>
QuadroPintado desenharQuadro(const QTransform& dispositivo, const Encaixe& e, F&& desenhar) {
  QuadroPintado q{QImage(e.tamanho, QImage::Format_ARGB32_Premultiplied), e.origem};
  // A new QImage holds undefined pixels, and what `desenhar` leaves untouched has to stay
  // transparent.
  q.imagem.fill(Qt::transparent);
  QPainter p(&q.imagem);
  // Qt applies the left transform first: logical to device, then the picture's corner to (0, 0).
  // The fraction of a pixel remains, so the edges are antialiased as they would be on the target
  // itself.
  p.setTransform(dispositivo * QTransform::fromTranslate(-e.origem.x(), -e.origem.y()));
  desenhar(p);
  return q;
}

// Draws the picture at its device pixels, whatever the painter's transform.
void desenharNoDispositivo(QPainter& p, const QuadroPintado& q) {
  bool inversivel = false;
  const QTransform inversa = p.deviceTransform().inverted(&inversivel);
  if (!inversivel) return;
  p.save();
  // The device transform is the world transform followed by the rest of the painter's mapping.
  // Putting the inverse of the whole before the old world transform cancels all of it and leaves
  // the translation to `origem`, so one picture pixel lands on one device pixel without
  // resampling.
  p.setWorldTransform(QTransform::fromTranslate(q.origem.x(), q.origem.y()) * inversa * p.worldTransform());
  p.drawImage(QPointF(0, 0), q.imagem);
  p.restore();
}

// A unit's plate as drawn: who, how, at what size and how far into its first pixel.
struct ChavePlaca {
  QString heroi;
  bool monstro = false;
  QRgb fundo = 0;
  // The image's cacheKey(). A plate painted while the portrait was loading has another key, so it
  // isn't used again once the portrait arrives.
  qint64 retrato = 0;
  double largura = 0, altura = 0;  // device pixels
  // Rounded, so 0.45 becomes lround(28.8) = 29. Plates whose offsets round to the same step share
  // a picture, which keeps a moving unit from needing a new one for each tiny difference.
  int fracaoX = 0, fracaoY = 0;    // in 1/64 of a pixel
  // Anything that changes what pintarPlaca() draws must be in both ties, otherwise two different
  // plates would count as one and the wrong picture would be shown.
  bool operator<(const ChavePlaca& o) const {
    return std::tie(heroi, monstro, fundo, retrato, largura, altura, fracaoX, fracaoY) <
           std::tie(o.heroi, o.monstro, o.fundo, o.retrato, o.largura, o.altura, o.fracaoX, o.fracaoY);
  }
};

// Pictures kept at most; the moves between cells make new fractions, so the set is emptied
// when it grows past this.
constexpr size_t kMaxPlacas = 256;

}  // namespace

struct MesaTatica::Quadros {
  // The 56 empty cells, for one size, transform and board colour.
  QuadroPintado mesa;
  // The stored board is valid only while this, the size and the colour all match the current
  // paint; paintEvent() compares the three and replaces them together with the picture.
  QTransform mesaDispositivo;
  QSizeF mesaTamanho;
  bool mesaDourada = false;
  // The stored `origem` is that of the first unit drawn with the plate, so it has to be replaced
  // for each use.
  std::map<ChavePlaca, QuadroPintado> placas;
};

MesaTatica::MesaTatica(QWidget* pai) : QWidget(pai), _quadros(std::make_unique<Quadros>()) {
  setObjectName(QStringLiteral("arena_tatica_mesa"));
  setMinimumSize(140, 130);
  // The value runs from 0 to 1 and is the share of the way that posicaoUnidade() applies to every
  // moving unit; each step only asks for a repaint.
  _movimento.setStartValue(0.0);
  _movimento.setEndValue(1.0);
  _movimento.setDuration(95);
  connect(&_movimento, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

// Defined here, where Quadros is complete: the unique_ptr can't delete a type that the header only
// declares.
MesaTatica::~MesaTatica() = default;

// Keeps the pointer and doesn't copy the view, so `vista` must outlive its use by the board. The
// screen passes its own member, which it overwrites in place and then hands over again.
void MesaTatica::definir(const VistaTatica* vista, std::optional<int> selecionada, bool editavel, bool dourado, bool rastro,
                         QString lingua) {
  // Units keep their drawn place and move to the new cell over 95 ms.
  std::map<int, QPointF> agora;
  // Has to run before _de, _para and the animation are touched, since posicaoUnidade() reads all
  // three. A unit caught halfway between x = 1 and x = 2 starts its next move from 1.5 and doesn't
  // jump.
  for (const auto& [id, de] : _para) agora[id] = posicaoUnidade(id).value_or(de);
  std::map<int, QPointF> para;
  // The same offsets as retanguloCasa(), in cells instead of pixels; the two must agree or units
  // would rest beside their cells. A unit without an id can't be followed between messages and is
  // drawn straight on its cell.
  if (vista)
    for (const auto& [casa, u] : vista->unidades)
      if (u.id) para[*u.id] = QPointF(casa.x + (casa.y % 2 == 1 ? 0.5 : 0.0), casa.y * 0.85);
  bool mudou = false;
  // A unit that wasn't there before starts at its destination and so appears in place. Ids that
  // are gone may linger in `agora`, which does no harm because posicaoUnidade() looks in _para
  // first.
  for (const auto& [id, pos] : para) {
    const auto it = agora.find(id);
    if (it == agora.end()) agora[id] = pos;
    else if (it->second != pos) mudou = true;
  }
  _de = std::move(agora);
  _para = std::move(para);
  _vista = vista;
  _selecionada = selecionada;
  _editavel = editavel;
  _dourado = dourado;
  _rastro = rastro;
  _lingua = std::move(lingua);
  // start() does nothing on a running animation, so it is stopped first to begin again at 0. If
  // nothing moved or animations are off it stays stopped, and units are drawn at their
  // destination.
  _movimento.stop();
  if (mudou && !animacoes::desligadas()) _movimento.start();
  update();
}

// In cells, with the odd rows' shift included. From (2, 3.4) to (3, 3.4) at a quarter of the
// animation the unit is at (2.25, 3.4). None is returned for an id that isn't in the current view.
std::optional<QPointF> MesaTatica::posicaoUnidade(int id) const {
  const auto fim = _para.find(id);
  if (fim == _para.end()) return std::nullopt;
  const auto ini = _de.find(id);
  if (ini == _de.end() || _movimento.state() != QAbstractAnimation::Running) return fim->second;
  const double t = _movimento.currentValue().toDouble();
  return ini->second + (fim->second - ini->second) * t;
}

void MesaTatica::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRectF caixa = caixaMesa(size());
  const double c = tamanhoCasa(size());
  if (c <= 0) return;
  // Holds the screen's pixel ratio and the widget's offset as well, which is why the cached
  // pictures are compared with it or sized by it.
  const QTransform dispositivo = p.deviceTransform();
  auto pintarCasasVazias = [&](QPainter& alvo) {
    for (int y = 0; y < kLinhas; ++y)
      for (int x = 0; x < kColunas; ++x) {
        CasaTatica casa;
        casa.propria = y >= 4;
        casa.dourado = _dourado;
        casa.rastro = _rastro;
        casa.pintarPlaca(alvo, retanguloCasa(caixa, c, x, y), QImage());
      }
  };
  Quadros& q = *_quadros;
  const QRectF area(QPointF(0, 0), QSizeF(size()));
  if (const auto e = encaixe(dispositivo, area)) {
    // The trail cosmetic is missing from this test because it doesn't change the plate of an empty
    // cell. Anything new that does must be added here, or the old board stays on screen.
    if (q.mesa.imagem.isNull() || q.mesaDispositivo != dispositivo || q.mesaTamanho != area.size() || q.mesaDourada != _dourado) {
      q.mesa = desenharQuadro(dispositivo, *e, pintarCasasVazias);
      q.mesaDispositivo = dispositivo;
      q.mesaTamanho = area.size();
      q.mesaDourada = _dourado;
    }
    desenharNoDispositivo(p, q.mesa);
  } else {
    pintarCasasVazias(p);
  }
  if (!_vista) return;
  // Emptied before the loop and not inside it, so no plate is dropped during a paint. The set can
  // therefore pass the limit by the units of one paint before the next one clears it.
  if (q.placas.size() > kMaxPlacas) q.placas.clear();
  for (const auto& [hex, u] : _vista->unidades) {
    CasaTatica casa;
    casa.unidade = &u;
    casa.propria = hex.y >= 4;
    // A unit without an id can't be selected, and with nothing selected no unit matches.
    casa.selecionada = u.id && _selecionada && *u.id == *_selecionada;
    casa.dourado = _dourado;
    casa.rastro = _rastro;
    if (u.id)
      if (const auto g = _vista->golpes.find(*u.id); g != _vista->golpes.end()) casa.golpe = &g->second;
    // Starts at the unit's cell and, for a unit with an id, moves to its place in the animation.
    // Ownership above goes by the destination cell, so the fill doesn't change on the way.
    QRectF r = retanguloCasa(caixa, c, hex.x, hex.y);
    if (u.id)
      if (const auto pos = posicaoUnidade(*u.id)) r.moveTopLeft(caixa.topLeft() + *pos * c);
    // Passing the board here is what gets it repainted when a portrait finishes loading.
    const QImage retrato = CasaTatica::retratoDe(u, this);
    if (const auto e = encaixe(dispositivo, r)) {
      const QSizeF d = dispositivo.mapRect(r).size();
      const ChavePlaca chave{u.heroi,
                             u.monstro,
                             casa.fundo().rgba(),
                             retrato.cacheKey(),
                             d.width(),
                             d.height(),
                             static_cast<int>(std::lround(e->fracao.x() * 64)),
                             static_cast<int>(std::lround(e->fracao.y() * 64))};
      // Only a plate not seen before is painted; the others are one lookup and one image draw.
      auto it = q.placas.find(chave);
      if (it == q.placas.end())
        it = q.placas.emplace(chave, desenharQuadro(dispositivo, *e, [&](QPainter& alvo) { casa.pintarPlaca(alvo, r, retrato); })).first;
      // The same plate at another cell of the same fraction.
      QuadroPintado quadro = it->second;
      // Set on the copy, leaving the cached entry as it is. The copy is cheap, as QImage shares
      // its pixels.
      quadro.origem = e->origem;
      desenharNoDispositivo(p, quadro);
    } else {
      casa.pintarPlaca(p, r, retrato);
    }
    casa.pintarTextos(p, r);
  }
}

// The tap goes by cell and not by where a moving unit is drawn at that moment, and rows 0 to 3 are
// ignored.
void MesaTatica::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !_editavel) return;
  const auto casa = casaEm(size(), e->position());
  if (!casa || casa->y < 4) return;
  // Calling an empty std::function throws, and a board used on its own may have no handler.
  if (aoTocarCasa) aoTocarCasa(*casa);
}

}  // namespace arena_tatica

// ---- The screen ----

TelaArenaTatica::TelaArenaTatica(Jogo& jogo_, const Relogio* relogioImpacto)
    : jogo(jogo_), _relogioImpacto(relogioImpacto ? *relogioImpacto : jogo_.relogio()) {
  setObjectName(QStringLiteral("tela-arena-tatica"));
  // Set before _montar(), which builds its texts in the language that lingua() gives.
  setLocale(I18nCentral::localeDe(jogo.lingua));
  _somAnterior = Som::contexto();
  _inicioImpacto = _relogioImpacto.agoraMs();
  // Each timeout leads to one request; the next needs the timer started again.
  _repoll.setSingleShot(true);
  connect(&_repoll, &QTimer::timeout, this, [this] { [[maybe_unused]] auto t = _fila(false); });
  connect(&jogo.api, &Api::geracaoSessaoMudou, this, [this](int) { _sessaoMudou(); });
  // The widgets must exist before _reconstruir() fills them, and the two requests come last
  // because their results change what is shown.
  _montar();
  _reconstruir();
  [[maybe_unused]] auto a = _fila(false);
  [[maybe_unused]] auto b = _atualizarCosmeticos();
}

QString TelaArenaTatica::lingua() const { return Textos::de(this).idioma(); }

void TelaArenaTatica::_montar() {
  const QString l = lingua();
  auto* corpo = new QWidget;
  _pilha = new QStackedLayout(corpo);
  auto* entrada = new QWidget;
  _montarPainelEntrada(entrada);
  auto* mesa = new QWidget;
  _montarMesa(mesa);
  // The order fixes the indexes that _reconstruir() uses: 0 for the entry panel, 1 for the board.
  _pilha->addWidget(entrada);
  _pilha->addWidget(mesa);

  _acaoLoja = botao(texto(l, "Loja AT", "AT Shop", "AT ショップ"), EstiloBotao::primario,
                    [this] { [[maybe_unused]] auto t = _abrirLoja(); }, QStringLiteral("arena_tatica_loja"));
  _acaoRanking = botao(texto(l, "Ranking AT", "AT leaderboard", "AT ランキング"), EstiloBotao::primario,
                       [this] { [[maybe_unused]] auto t = abrirRankingTatico(this, jogo); }, QStringLiteral("arena_tatica_ranking"));
  auto* l0 = new QVBoxLayout(this);
  l0->setContentsMargins(0, 0, 0, 0);
  _tela = new TelaVorane({.titulo = nomeModo(l) + QStringLiteral(" · AT"),
                          .corpo = corpo,
                          .acoes = {_acaoLoja, _acaoRanking},
                          .arte = Arte::arena(QStringLiteral("ponte")),
                          .semMoedas = true});
  l0->addWidget(_tela);
}

QCoro::Task<> TelaArenaTatica::_abrirLoja() {
  // The screen may be destroyed while the shop is open. After the wait `this` may be used only if
  // the guarded pointer still holds it; the cosmetics are then read again, since the shop may have
  // changed them.
  const QPointer<TelaArenaTatica> vivo(this);
  co_await abrirLojaTatica(this, jogo);
  if (vivo) co_await _atualizarCosmeticos();
}

void TelaArenaTatica::_montarPainelEntrada(QWidget* destino) {
  const QString l = lingua();
  auto* coluna = new QWidget;
  auto* lc = new QVBoxLayout(coluna);
  lc->setContentsMargins(8, 8, 8, 8);
  lc->setSpacing(12);
  auto* titulo = new TextoVorane(nomeModo(l), tema::tituloEstilo(25, {.cor = QColor::fromRgba(ouro)}));
  titulo->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  lc->addWidget(titulo);
  auto* ajuda = new TextoVorane(texto(l,
                                      "Compre um herói, toque no banco e escolha um hexágono. Três cópias evoluem a peça. O "
                                      "combate começa sozinho.",
                                      "Buy a hero, select the bench piece, then tap a hex. Three copies combine. Combat starts "
                                      "automatically.",
                                      "英雄を購入し、控えの駒を選んでマスに配置。3体で進化し、戦闘は自動で始まります。"),
                                tema::corpoEstilo(14));
  ajuda->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  lc->addWidget(ajuda);
  _textoCaiu = new TextoVorane(texto(l, "Conexão interrompida. Tente novamente.", "Connection interrupted. Try again.",
                                     "接続が切れました。再試行してください。"),
                               tema::corpoEstilo(14, {.cor = QColor::fromRgba(erro)}));
  _textoCaiu->setObjectName(QStringLiteral("arena_tatica_caiu"));
  _textoCaiu->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  lc->addWidget(_textoCaiu);
  _textoFila = new TextoVorane(QString(), tema::tituloEstilo(17, {.cor = QColor::fromRgba(acento)}));
  _textoFila->setObjectName(QStringLiteral("arena_tatica_fila"));
  _textoFila->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  lc->addWidget(_textoFila);
  // Built without a label or an action; _atualizarEntrada() gives it both, depending on whether
  // the player is in the queue.
  _botaoJogar = new BotaoVorane({.rotulo = QString(), .grande = true});
  _botaoJogar->setObjectName(QStringLiteral("arena_tatica_jogar"));
  lc->addWidget(_botaoJogar, 0, Qt::AlignHCenter);

  auto* painel = new PainelVorane(coluna, {.recuo = {18, 18, 18, 18}});
  painel->setMaximumWidth(560);
  auto* centro = new QWidget;
  auto* lm = new QVBoxLayout(centro);
  lm->setContentsMargins(16, 16, 16, 16);
  lm->addStretch(1);
  lm->addWidget(painel, 0, Qt::AlignHCenter);
  lm->addStretch(1);
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  // Lets the content grow to the area's height, so the two stretches centre the panel; on a low
  // window the panel scrolls instead.
  area->setWidgetResizable(true);
  area->setStyleSheet(QStringLiteral("background: transparent;"));
  area->setWidget(centro);
  auto* l0 = new QVBoxLayout(destino);
  l0->setContentsMargins(0, 0, 0, 0);
  l0->addWidget(area);
}

void TelaArenaTatica::_montarMesa(QWidget* destino) {
  const QString l = lingua();
  auto* lc = new QVBoxLayout(destino);
  lc->setContentsMargins(12, 4, 12, 8);
  lc->setSpacing(6);
  auto* cabecalho = new QHBoxLayout;
  _cabEsq = new TextoVorane(QString(), tema::tituloEstilo(17));
  _cabEsq->setObjectName(QStringLiteral("arena_tatica_rodada"));
  _cabEsq->definirMaxLinhas(1);
  _cabDir = new TextoVorane(QString(), tema::tituloEstilo(17, {.cor = QColor::fromRgba(ouro)}));
  _cabDir->setObjectName(QStringLiteral("arena_tatica_recursos"));
  _cabDir->definirMaxLinhas(1);
  _cabDir->definirAlinhamento(Qt::AlignRight | Qt::AlignTop);
  cabecalho->addWidget(_cabEsq, 1);
  cabecalho->addWidget(_cabDir, 0);
  lc->addLayout(cabecalho);
  _colocacaoTexto = new TextoVorane(QString(), tema::tituloEstilo(24, {.cor = QColor::fromRgba(ouro)}));
  _colocacaoTexto->setObjectName(QStringLiteral("arena_tatica_colocacao"));
  lc->addWidget(_colocacaoTexto);
  _reconectar = botao(texto(l, "Reconectar", "Reconnect", "再接続"), EstiloBotao::primario,
                      [this] { [[maybe_unused]] auto t = _fila(false); }, QStringLiteral("arena_tatica_reconectar"));
  lc->addWidget(_reconectar, 0, Qt::AlignLeft);

  auto* linha = new QHBoxLayout;
  linha->setSpacing(10);
  _mesaPintada = new MesaTatica;
  // Capturing `this` is fine because the board is a descendant of the screen and is destroyed with
  // it.
  _mesaPintada->aoTocarCasa = [this](HexTatico c) { _tocarCasa(c); };
  linha->addWidget(_mesaPintada, 3);
  _lateral = new QWidget;
  _lateral->setObjectName(QStringLiteral("arena_tatica_lateral"));
  _lateralLayout = new QVBoxLayout(_lateral);
  _lateralLayout->setContentsMargins(0, 0, 0, 0);
  _lateralLayout->setSpacing(4);
  // The order must be that of SubLateral, which subLateral() uses as the index into this layout.
  for (const char* nome : {"arena_tatica_jogadores", "arena_tatica_sinergias", "arena_tatica_inventario"}) {
    auto* sub = new QVBoxLayout;
    sub->setObjectName(QString::fromLatin1(nome));
    sub->setContentsMargins(0, 0, 0, 0);
    sub->setSpacing(4);
    _lateralLayout->addLayout(sub);
  }
  _lateralLayout->addStretch(1);
  auto* lateralArea = new QScrollArea;
  lateralArea->setFrameShape(QFrame::NoFrame);
  lateralArea->setWidgetResizable(true);
  lateralArea->setStyleSheet(QStringLiteral("background: transparent;"));
  lateralArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lateralArea->setWidget(_lateral);
  linha->addWidget(lateralArea, 2);
  lc->addLayout(linha, 1);

  // Takes the pointers by reference, because it fills the screen's members with what it creates.
  // The vertical scroll bar is off and the height fixed, so a long row scrolls sideways.
  auto fazerLinha = [](QWidget*& w, QHBoxLayout*& l, QScrollArea*& area, const QString& nome) {
    w = new QWidget;
    w->setObjectName(nome);
    l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFixedHeight(48);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("background: transparent;"));
    area->setWidget(w);
  };
  fazerLinha(_banco, _bancoLayout, _bancoArea, QStringLiteral("arena_tatica_banco"));
  fazerLinha(_lojaLinha, _lojaLayout, _lojaArea, QStringLiteral("arena_tatica_loja_linha"));
  lc->addWidget(_bancoArea);
  lc->addWidget(_lojaArea);
}

// The one way from the state to the widgets: it derives the view from the last message again and
// refreshes the page that applies. _selecionar() calls it too, so a change of selection redraws
// without a new message.
void TelaArenaTatica::_reconstruir() {
  if (!_pilha) return;
  // Assigned in place, so the pointer the painted board holds goes on pointing at the current
  // view.
  _vista = _ultimo ? VistaTatica::de(*_ultimo) : VistaTatica{};
  _acaoLoja->setVisible(!_ultimo);
  if (_ultimo) {
    _pilha->setCurrentIndex(1);
    _atualizarMesa();
  } else {
    _pilha->setCurrentIndex(0);
    _atualizarEntrada();
  }
}

void TelaArenaTatica::_atualizarEntrada() {
  const QString l = lingua();
  _textoCaiu->setVisible(_caiuFlag);
  _textoFila->setVisible(_naFila);
  _textoFila->definirTexto(texto(l, "Em busca", "Matching", "対戦相手を検索中") + QStringLiteral(" · ") +
                           QString::number(_jogadores) + QStringLiteral("/8"));
  // One button serves both cases, so its label and action are always replaced together; in the
  // queue it leaves, otherwise it enters.
  if (_naFila)
    _botaoJogar->definir({.rotulo = texto(l, "Sair da fila", "Leave queue", "待機を中止"),
                          .aoTocar = [this] { [[maybe_unused]] auto t = _sairFila(); },
                          .grande = true,
                          .carregando = _ocupado});
  else
    _botaoJogar->definir({.rotulo = texto(l, "Jogar", "Play", "プレイ"),
                          .aoTocar = [this] { [[maybe_unused]] auto t = _fila(true); },
                          .grande = true,
                          .carregando = _ocupado});
}

namespace {

// Widgets added to a shown layout appear only after the event loop's next turn; the rows are
// rebuilt on every state message, so they are shown at once for the frame painted next.
void mostrarFilhos(QLayout* l) {
  for (int i = 0; i < l->count(); ++i) {
    QLayoutItem* item = l->itemAt(i);
    if (QWidget* w = item->widget()) w->show();
    else if (QLayout* sub = item->layout()) mostrarFilhos(sub);
  }
}

}  // namespace

void TelaArenaTatica::_atualizarMesa() {
  // Its destructor runs on every way out, including the early return when the player can't act, so
  // widgets created on either path are shown before the next frame.
  struct AoSair {
    TelaArenaTatica* t;
    ~AoSair() {
      mostrarFilhos(t->_lateralLayout);
      mostrarFilhos(t->_bancoLayout);
      mostrarFilhos(t->_lojaLayout);
    }
  } aoSair{this};
  const QString l = lingua();
  const VistaTatica& v = _vista;
  const bool pode = editavel();
  const QString sep = QStringLiteral("  ·  ");
  _cabEsq->definirTexto(texto(l, "Rodada", "Round", "ラウンド") + QLatin1Char(' ') + v.rodada + QStringLiteral(" · ") +
                        (v.pve ? QStringLiteral("PvE") : QStringLiteral("PvP")) + QStringLiteral(" · ") +
                        QString::number(v.segundos) + QLatin1Char('s'));
  _cabDir->definirTexto(texto(l, "Ouro", "Gold", "ゴールド") + QLatin1Char(' ') + QString::number(v.ouro) + sep +
                        texto(l, "Nível", "Level", "レベル") + QLatin1Char(' ') + QString::number(v.nivel) + sep +
                        QString::number(v.vida) + QStringLiteral(" HP"));
  _colocacaoTexto->setVisible(v.colocacao.has_value());
  if (v.colocacao)
    _colocacaoTexto->definirTexto(texto(l, "Colocação", "Placement", "順位") + QLatin1Char(' ') +
                                  QString::number(*v.colocacao) + QStringLiteral("/8"));
  _reconectar->setVisible(_caiuFlag);
  _mesaPintada->definir(&_vista, _selecionada, pode, _cosmeticos.contains(QStringLiteral("tabuleiro_limiar")),
                        _cosmeticos.contains(QStringLiteral("efeito_rastro")), l);

  // Side list.
  std::vector<Elemento> jogadores, sinergias, inventario;
  // The mascot comes first in the players' list. Gaining it changes the list's shape, so that list
  // is built anew once and then kept.
  if (_cosmeticos.contains(QStringLiteral("mascote_quimera")))
    jogadores.push_back({.tipo = Elemento::Tipo::quimera, .alinhamento = Qt::AlignLeft});
  for (const JogadorTatico& j : v.jogadores) {
    QString nome;
    // The own slot is tested before the bot flag. Slots count from 0 and labels from 1, so slot 3
    // reads "Rival 4".
    if (v.slot && j.slot == *v.slot) nome = texto(l, "Você", "You", "あなた");
    else if (j.bot) nome = QStringLiteral("IA ") + QString::number(j.slot + 1);
    else nome = texto(l, "Rival", "Rival", "対戦相手") + QLatin1Char(' ') + QString::number(j.slot + 1);
    // A player who has a placement shows it instead of life: "#5" in place of "37 HP".
    const QString fim = j.colocacao ? QStringLiteral("#") + QString::number(*j.colocacao) : QString::number(j.vida) + QStringLiteral(" HP");
    jogadores.push_back({.rotulo = nome + sep + fim});
  }
  for (const auto& [chave, n] : v.sinergias) {
    const QByteArray k = chave.toUtf8(), lg = l.toUtf8();
    const std::string nome = modelos::nomeSinergiaTatica(std::string_view(k.constData(), static_cast<size_t>(k.size())),
                                                         std::string_view(lg.constData(), static_cast<size_t>(lg.size())));
    sinergias.push_back({.rotulo = QString::fromStdString(nome) + QStringLiteral(" · ") + QString::number(n) + QStringLiteral("/4")});
  }
  // Without a selected piece an item has no action and its button is disabled. An unknown item
  // stays as "?", so the later ones keep the position the server knows them by.
  for (size_t i = 0; i < v.inventario.size(); ++i) {
    Elemento e{.tipo = Elemento::Tipo::botao, .rotulo = nomeItem(v.inventario[i], l), .alinhamento = Qt::AlignLeft};
    if (pode && _selecionada) {
      // The piece and the position are copied into the action, so it keeps the values its `chave`
      // names: item 2 for piece 17 is "equipar 17 2".
      const int peca = *_selecionada;
      const int pos = static_cast<int>(i);
      e.chave = QStringLiteral("equipar %1 %2").arg(peca).arg(pos);
      e.acao = [this, peca, pos] { _acao(QStringLiteral("equipar"), Json{{"id", peca}, {"item", pos}}); };
    }
    inventario.push_back(std::move(e));
  }
  sincronizar(subLateral(_lateralLayout, kJogadores), jogadores, tema::corpoEstilo(13), false);
  sincronizar(subLateral(_lateralLayout, kSinergias), sinergias, tema::corpoEstilo(13, {.cor = QColor::fromRgba(acento)}), false);
  sincronizar(subLateral(_lateralLayout, kInventario), inventario, {}, false);

  // Bench and shop rows, only while the player can act.
  _bancoArea->setVisible(pode);
  _lojaArea->setVisible(pode);
  if (!pode) {
    // Emptied as well as hidden, so botoesBanco() and botoesLoja() return nothing while the player
    // can't act; the next turn builds the rows from the state of that moment.
    componentes::esvaziar(_bancoLayout);
    componentes::esvaziar(_lojaLayout);
    return;
  }
  std::vector<Elemento> banco, loja;
  for (const PecaTatica& p : v.banco) {
    const HeroiTatico* h = heroiDe(p.heroi);
    const QString nome = h ? nomeHeroi(*h, l) : p.heroi;
    const int id = p.id;
    banco.push_back({.tipo = Elemento::Tipo::botao,
                     .rotulo = nome + QLatin1Char(' ') + rotuloEstrelas(p.estrelas),
                     .estilo = _selecionada == id ? EstiloBotao::ouro : EstiloBotao::secundario,
                     .chave = QStringLiteral("selecionar %1").arg(id),
                     .acao = [this, id] { _selecionar(id); }});
  }
  if (_selecionada) {
    const int id = *_selecionada;
    // "mover" without "x" and "y" is the way back to the bench; _tocarCasa() sends the same action
    // with a cell.
    banco.push_back({.tipo = Elemento::Tipo::botao,
                     .rotulo = texto(l, "Banco", "Bench", "控え"),
                     .nome = QStringLiteral("arena_tatica_para_banco"),
                     .chave = QStringLiteral("mover %1").arg(id),
                     .acao = [this, id] { _acao(QStringLiteral("mover"), Json{{"id", id}}); }});
    banco.push_back({.tipo = Elemento::Tipo::botao,
                     .rotulo = texto(l, "Vender", "Sell", "売却"),
                     .nome = QStringLiteral("arena_tatica_vender"),
                     .chave = QStringLiteral("vender %1").arg(id),
                     .acao = [this, id] {
                       // The action is sent first and the selection cleared after it, so the row
                       // no longer offers buttons for a piece that is being sold.
                       _acao(QStringLiteral("vender"), Json{{"id", id}});
                       _selecionar(std::nullopt);
                     }});
  }
  for (size_t i = 0; i < v.loja.size(); ++i) {
    // Empty slots get no button but still count in `pos`: with offers a, none, b the two buttons
    // send 0 and 2.
    if (!v.loja[i]) continue;
    const HeroiTatico* h = heroiDe(*v.loja[i]);
    // A hero the catalogue doesn't know shows its id as sent, without a cost.
    const QString rotulo = h ? nomeHeroi(*h, l) + QStringLiteral(" · ") + QString::number(h->custo) : *v.loja[i];
    const int pos = static_cast<int>(i);
    loja.push_back({.tipo = Elemento::Tipo::botao,
                    .rotulo = rotulo,
                    .estilo = EstiloBotao::ouro,
                    .chave = QStringLiteral("comprar %1").arg(pos),
                    .acao = [this, pos] { _acao(QStringLiteral("comprar"), Json{{"id", pos}}); }});
  }
  loja.push_back({.tipo = Elemento::Tipo::botao,
                  .rotulo = texto(l, "Renovar · 2", "Refresh · 2", "更新 · 2"),
                  .nome = QStringLiteral("arena_tatica_rolar"),
                  .chave = QStringLiteral("rolar"),
                  .acao = [this] { _acao(QStringLiteral("rolar")); }});
  loja.push_back({.tipo = Elemento::Tipo::botao,
                  .rotulo = QStringLiteral("XP · 4"),
                  .nome = QStringLiteral("arena_tatica_xp"),
                  .chave = QStringLiteral("xp"),
                  .acao = [this] { _acao(QStringLiteral("xp")); }});
  // The key is the same for both labels because the action is one toggle. The label follows the
  // last state from the server, not the tap.
  loja.push_back({.tipo = Elemento::Tipo::botao,
                  .rotulo = v.trava ? texto(l, "Destravar", "Unlock", "ロック解除") : texto(l, "Travar", "Lock", "ロック"),
                  .nome = QStringLiteral("arena_tatica_travar"),
                  .chave = QStringLiteral("travar"),
                  .acao = [this] { _acao(QStringLiteral("travar")); }});
  sincronizar(_bancoLayout, banco, {}, true);
  sincronizar(_lojaLayout, loja, {}, true);
}

void TelaArenaTatica::_selecionar(std::optional<int> id) {
  _selecionada = id;
  _reconstruir();
}

// The first tap picks up the unit on the cell, the second sends it to the tapped cell. A tap on an
// empty cell with nothing selected leaves nothing selected.
void TelaArenaTatica::_tocarCasa(HexTatico casa) {
  // The board filters taps already, but this method is public and can be called without it, so the
  // phase and the own half are checked here too.
  if (!editavel() || casa.y < 4 || casa.y > 7 || casa.x < 0 || casa.x > 6) return;
  if (!_selecionada) {
    const auto it = _vista.unidades.find(casa);
    _selecionar(it != _vista.unidades.end() ? it->second.id : std::nullopt);
    return;
  }
  const int id = *_selecionada;
  // The view isn't changed here: the unit stays on its old cell until a state message moves it.
  // The target may be occupied; no check is made for that.
  _acao(QStringLiteral("mover"), Json{{"id", id}, {"x", casa.x}, {"y", casa.y}});
  _selecionar(std::nullopt);
}

std::vector<BotaoVorane*> TelaArenaTatica::botoesBanco() const { return botoesEm(_bancoLayout); }
std::vector<BotaoVorane*> TelaArenaTatica::botoesLoja() const { return botoesEm(_lojaLayout); }
std::vector<BotaoVorane*> TelaArenaTatica::botoesInventario() const { return botoesEm(subLateral(_lateralLayout, kInventario)); }

// The screen's header has no source file of its own name; its meta-objects are built here.
#include "moc_arena_tatica.cpp"
