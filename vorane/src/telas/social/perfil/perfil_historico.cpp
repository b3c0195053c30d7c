// The match history tab of the profile: pages of twenty matches with a filter and a load-more
// item; each row opens the match detail.
#include "src/telas/social/perfil/perfil.hpp"

#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/social/perfil/conduta.hpp"
#include "src/widgets/social_partida.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace perfil {

namespace {

using tema::cores::textoApagado;
using tema::cores::superficie;
using tema::cores::borda;
using tema::cores::fundo;

// The length is passed explicitly because a string_view need not end in a null character. The
// result is a copy, so the source may go away afterwards.
QString de(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The fallback of a hero without portrait art. The portrait covers the hero block as a
// background under the result and mode text, which begins at 0.44 of the block; the fallback
// covers the same block, but its glow and letter are centred on the part left of that text so
// that the letter never sits under it (the glow still reaches across the block, clipped here).
class ReservaLinha final : public QWidget {
public:
  // Mouse events pass through to the row, which is the control that reacts to the click.
  ReservaLinha(const QString& heroi, const QString& lingua) : _reserva(new ReservaHeroi(heroi, lingua, this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _reserva->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void resizeEvent(QResizeEvent*) override {
    // The centre lies at 0.22 of the width, halfway across the part left of the text. The child is
    // made symmetric about that point and wide enough to reach the right edge: at 200 pixels
    // `centro` is 44 and `meia` 156, so it spans from -112 to 200 and the part left of zero is
    // clipped.
    const int centro = static_cast<int>(std::lround(width() * 0.44 / 2));
    const int meia = std::max(1, width() - centro);
    _reserva->setGeometry(centro - meia, 0, 2 * meia, height());
  }

private:
  ReservaHeroi* _reserva;
};

// Over the hero portrait: the darkening toward the right and the result and mode lines.
class VeuHeroi final : public QWidget {
public:
  VeuHeroi(const LinhaHistorico* linha, QString resultado, bool mvp, QColor cor, QString modo, QWidget* pai)
      : QWidget(pai), _resultado(std::move(resultado)), _mvp(mvp), _cor(cor), _modo(std::move(modo)) {
    (void)linha;
    // The veil covers the hero block, so without this it would take the clicks meant for the row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const double w = width(), h = height();
    // Nine equal parts: five clear, then the panel colour at 25, 50, 75 and 92 %.
    QLinearGradient g(0, 0, w, 0);
    // Stop i sits at i / 8, so the portrait stays clear up to the middle and the darkening runs
    // over the right half, reaching 92 % at the edge.
    const double passos[] = {0, 0, 0, 0, 0, 0.25, 0.5, 0.75, 0.92};
    for (int i = 0; i < 9; ++i) g.setColorAt(i / 8.0, tema::cor(superficie, passos[i]));
    p.fillRect(rect(), g);
    // The same 0.44 is used by ReservaLinha to keep its letter clear of this text; change both
    // together.
    const double x = w * 0.44;
    const QRectF linha1(x, 8, std::max(0.0, w - x - 4), 22);
    auto estilo = tema::tituloEstilo(17, {.cor = _cor, .peso = 800});
    const QString mvp = _mvp ? QStringLiteral(" MVP") : QString();
    const double lr = tema::larguraTexto(estilo, _resultado);
    const auto estiloMvp = tema::tituloEstilo(15, {.cor = QColor::fromRgba(tema::cores::ouro), .peso = 800});
    const double lm = _mvp ? tema::larguraTexto(estiloMvp, mvp) : 0;
    // Result and MVP shrink by one common factor when they do not fit side by side: 130 needed in
    // 104 available gives 0.8. The second condition avoids a division by zero for empty text. The
    // row makes the veil at least 119 pixels wide, which leaves about 62 for this line and keeps
    // the factor above zero.
    const double f = lr + lm > linha1.width() && lr + lm > 0 ? linha1.width() / (lr + lm) : 1.0;
    p.save();
    // Moving the origin to the line's corner before scaling makes the text shrink toward its left
    // edge, so it still starts at 0.44 of the block.
    p.translate(linha1.topLeft());
    p.scale(f, f);
    // The black shadow under the result word.
    auto sombra = estilo;
    sombra.cor = tema::cor(tema::cores::preto, 150 / 255.0);
    // The height is divided by the factor because the painter multiplies it again: 22 / 0.8 = 27.5
    // local units are 22 pixels on screen, so the text stays centred in the line. The shadow is
    // drawn first, slightly offset, so that the word covers it.
    tema::desenharTexto(p, QRectF(1, 1.5, lr + 2, linha1.height() / f), sombra, _resultado, Qt::AlignLeft | Qt::AlignVCenter, 1);
    tema::desenharTexto(p, QRectF(0, 0, lr + 2, linha1.height() / f), estilo, _resultado, Qt::AlignLeft | Qt::AlignVCenter, 1);
    // Starts where the result word ends; the gap between them is the leading space in the text
    // itself.
    if (_mvp) tema::desenharTexto(p, QRectF(lr, 0, lm + 2, linha1.height() / f), estiloMvp, mvp, Qt::AlignLeft | Qt::AlignVCenter, 1);
    p.restore();
    // Drawn after restore(), so the mode line keeps its size even when the line above was scaled
    // down.
    tema::desenharTexto(p, QRectF(x, 8 + 24, std::max(0.0, w - x - 4), 16), tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(textoApagado)}), _modo,
                        Qt::AlignLeft | Qt::AlignTop, 1);
    (void)h;
  }

private:
  QString _resultado;
  bool _mvp;
  QColor _cor;
  QString _modo;
};

}  // namespace

// Each value is used twice: it is sent to the server as the `filtro` parameter, and it completes
// the `filtro_` text key of the selector's label. A new entry therefore needs a text as well as
// server support. The static vector lets callers keep the reference.
const std::vector<QString>& filtrosHistorico() {
  static const std::vector<QString> f{QStringLiteral("todos"), QStringLiteral("ranqueada"), QStringLiteral("classica"), QStringLiteral("ia")};
  return f;
}

// ---- Row ----

LinhaHistorico::LinhaHistorico(Jogo& jogo, Json partida_, const QString& lingua, QWidget* pai)
    : ControleVorane(pai), partida(std::move(partida_)), _jogo(jogo), _lingua(lingua) {
  // All texts are worked out once here and the resize and paint handlers just read them. A change
  // to `partida` or to the language afterwards does not reach the row; it takes a new one.
  setObjectName(QStringLiteral("perfil-linha-historico"));
  setFixedHeight(altura);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  const Textos tx(lingua);
  _vitoria = verdadeiro(partida, "vitoria");
  _mvp = verdadeiro(partida, "mvp");
  // A match without a hero falls back to this id for the name, the portrait and the portrait's
  // fallback alike.
  QString heroi = comoTexto(partida, "heroi", QStringLiteral("aegis"));
  const QString nome = nomeHeroi(heroi, lingua);
  const QString palavra = tx.t(_vitoria ? QStringLiteral("vitoria") : QStringLiteral("derrota"));
  _resultado = palavra.toUpper() + (_mvp ? QStringLiteral(" MVP") : QString());
  _modo = de(arenas::modoPorId(comoTexto(partida, "modo", QString()).toStdString()).nome.em(lingua.toStdString()));
  // K, D and A as the server sends them ("?" when one is missing).
  _kda = contagemTexto(partida, "k", 2147483647.0, QStringLiteral("?")) + u'/' +
         contagemTexto(partida, "d", 2147483647.0, QStringLiteral("?")) + u'/' + contagemTexto(partida, "a", 2147483647.0, QStringLiteral("?"));
  _ouro = tx.n(naoNegativo(partida, "ouro", 0));
  // The key is read just when the match is an object that contains it; otherwise dataCurta gets a
  // default Json.
  _data = dataCurta(partida.is_object() && partida.contains("em") ? partida["em"] : Json());
  _duracao = Textos::duracao(naoNegativo(partida, "duracao_s", 0, 86400));
  // Negative counts become 0, which paintEvent takes as a sign to leave out the honours glyph and
  // number.
  _honras = std::max(0, inteiro(partida, "honras", 0));
  // Most of the row is painted directly and not built from labels, so this string is what carries
  // its content to assistive technology. It uses the result word in its normal case, unlike the
  // upper-cased one on the veil.
  _rotulo = palavra + (_mvp ? QStringLiteral(", MVP") : QString()) + QStringLiteral(", ") + nome + QStringLiteral(", ") + _kda +
            QStringLiteral(", ") + _data;
  setAccessibleName(_rotulo);

  // The portrait at 85 % under its veil.
  auto* retrato = new ImagemArte({.caminho = Arte::retrato(heroi),
                                  .reserva = new ReservaLinha(heroi, lingua),
                                  .ajuste = AjusteArte::cobrir,
                                  .alinhamento = Qt::AlignHCenter | Qt::AlignTop},
                                 this);
  auto* opacidade = new QGraphicsOpacityEffect(retrato);
  opacidade->setOpacity(0.85);
  retrato->setGraphicsEffect(opacidade);
  retrato->setAttribute(Qt::WA_TransparentForMouseEvents);
  _retrato = retrato;
  // Created after the portrait so that it stacks above it. It gets the bare result word, not
  // `_resultado`, because the veil draws MVP separately in gold.
  _veu = new VeuHeroi(this, palavra.toUpper(), _mvp, tema::cor(_vitoria ? tema::cores::acento : tema::cores::rosa), _modo, this);
  _moeda = new IconeMoeda(QStringLiteral("ouro"), 13, this);
  _moeda->setFixedSize(13, 13);
  _moeda->setAttribute(Qt::WA_TransparentForMouseEvents);

  std::vector<QString> itens;
  // Anything other than an array leaves the list empty, and the row then shows six empty slots.
  if (partida.is_object() && partida.contains("itens") && partida["itens"].is_array())
    for (const Json& i : partida["itens"]) itens.push_back(textoServidor(i));
  // Runs exactly six times whatever the match holds: extra items are ignored, while missing or
  // unknown ones leave a null in `_icones`. That null tells resizeEvent to skip the slot and
  // paintEvent to draw the empty square. `_slots` gets an entry in both branches so the two lists
  // keep the same indices.
  for (std::size_t i = 0; i < 6; ++i) {
    const ItemDef* item = i < itens.size() ? itens::itemPorId(itens[i].toStdString()) : nullptr;
    if (!item) {
      _slots.emplace_back();
      _icones.push_back(nullptr);
      continue;
    }
    _slots.push_back(itens[i]);
    const QString nomeItem = de(item->nome.em(lingua.toStdString()));
    auto* icone = new IconeQuadrado({.caminho = QStringLiteral("assets/art/itens/") + de(item->id) + QStringLiteral(".png"),
                                     .sigla = nomeItem.left(1),
                                     .cor = QColor::fromRgba(tema::cores::acento),
                                     .tamanho = 24},
                                    this);
    icone->setFixedSize(24, 24);
    icone->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget* w : icone->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    _icones.push_back(icone);
  }
  atualizarAtivo();
}

// About a third of the row within limits: 400 pixels give 136, 300 would give 102 and is raised to
// 120, 700 would give 238 and is cut to 210. resizeEvent and paintEvent both start the middle
// column from this value.
double LinhaHistorico::larguraHeroi() const { return std::clamp(width() * 0.34, 120.0, 210.0); }
double LinhaHistorico::larguraDireita() const { return std::clamp(width() * 0.19, 70.0, 120.0); }

// Places the child widgets, while paintEvent draws everything around them. The two repeat the same
// offsets, so a change to a position in one has to be made in the other.
void LinhaHistorico::resizeEvent(QResizeEvent*) {
  const int hb = static_cast<int>(larguraHeroi());
  // The inset of one pixel keeps the portrait and veil off the border that paintEvent draws, since
  // children are painted over their parent.
  _retrato->setGeometry(1, 1, hb - 1, height() - 2);
  _veu->setGeometry(1, 1, hb - 1, height() - 2);
  const double x = hb + 8;
  const double meio = height() / 2.0;
  // The K/D/A line sits above the item line, both centred on the row.
  const double kdaLargura = tema::larguraTexto(tema::tituloEstilo(15), _kda);
  // The K/D/A line is 20 high and the coin 13, so 3.5 centres the coin on it. The 12 is the gap
  // after the text.
  _moeda->move(static_cast<int>(x + kdaLargura + 12), static_cast<int>(meio - 3 - 20 + 3.5));
  for (std::size_t i = 0; i < _icones.size(); ++i)
    if (_icones[i]) _icones[i]->move(static_cast<int>(x + i * 27), static_cast<int>(meio + 3));
}

void LinhaHistorico::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel inward puts the centre of the 1-pixel pen on whole pixels; on the plain rectangle
  // the smoothed border would spread over two.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(tema::cor(borda, 0.6), 1));
  p.setBrush(tema::cor(superficie, 0.9));
  p.drawRect(r);
  const double hb = larguraHeroi();
  const double dir = larguraDireita();
  const double x = hb + 8;
  // The middle column ends where the right one begins, with 44 pixels kept free at the edge for
  // the menu glyph. A row 600 wide has a hero block of 204 and a right column of 114, so the
  // middle runs from 212 to 442.
  const double fimMeio = width() - 4 - 40 - dir;
  const double meio = height() / 2.0;
  // Middle column: K/D/A and gold, then six item slots.
  const auto estiloKda = tema::tituloEstilo(15);
  const double kdaLargura = tema::larguraTexto(estiloKda, _kda);
  // K/D/A and the date are scaled down to fit (never grown).
  tema::desenharQueCabe(p, QRectF(x, meio - 3 - 20, std::max(0.0, fimMeio - x), 20), estiloKda, _kda, Qt::AlignLeft | Qt::AlignVCenter,
                        {.modo = AjusteTexto::escalar});
  // The 28 is the gap of 12, the coin's 13 and a gap of 3. Both this and the coin's position in
  // resizeEvent use the unscaled K/D/A width, which keeps amount and coin together. The width is
  // held at zero or more for narrow rows.
  tema::desenharTexto(p, QRectF(x + kdaLargura + 12 + 13 + 3, meio - 3 - 20, std::max(0.0, fimMeio - (x + kdaLargura + 28)), 20),
                      tema::corpoEstilo(12, {.cor = QColor::fromRgba(tema::cores::ouro), .peso = 700}), _ouro, Qt::AlignLeft | Qt::AlignVCenter, 1);
  for (std::size_t i = 0; i < 6; ++i) {
    // Filled slots are child widgets that paint themselves, so just the empty ones are drawn. The
    // step of 27 is a 24-pixel slot plus 3 apart, and 23 plus the pen matches the icon size.
    if (_icones[i]) continue;
    const QRectF s(x + i * 27 + 0.5, meio + 3 + 0.5, 23, 23);
    p.setPen(QPen(QColor::fromRgba(borda), 1));
    p.setBrush(QColor::fromRgba(fundo));
    p.drawRect(s);
  }
  // Right column: date, duration and honours.
  const double xd = width() - 4 - 40 - dir;
  tema::desenharQueCabe(p, QRectF(xd, meio - 18, dir, 16), tema::corpoEstilo(12, {.cor = QColor::fromRgba(textoApagado)}), _data,
                        Qt::AlignRight | Qt::AlignVCenter, {.modo = AjusteTexto::escalar});
  const auto estiloDur = tema::corpoEstilo(11);
  QString honras;
  double larguraHonras = 0;
  const auto estiloHonras = tema::corpoEstilo(11, {.cor = QColor::fromRgba(tema::cores::ouro), .peso = 700});
  if (_honras > 0) {
    honras = u' ' + QString::number(_honras);
    // Gap of 6, glyph of 14, then the number with its leading space. With no honours the width
    // stays 0 and the duration moves to the right edge.
    larguraHonras = 6 + 14 + tema::larguraTexto(estiloHonras, honras);
  }
  const double larguraDur = tema::larguraTexto(estiloDur, _duracao);
  // Duration and honours are right-aligned as one group. If the column ends at 556, the duration
  // takes 40 and the number 16, the group starts at 480, the glyph at 526 and the number at 540,
  // ending at 556.
  const double inicio = xd + dir - larguraDur - larguraHonras;
  tema::desenharTexto(p, QRectF(inicio, meio + 2, larguraDur + 1, 16), estiloDur, _duracao, Qt::AlignLeft | Qt::AlignVCenter, 1);
  if (_honras > 0) {
    icones::desenhar(p, Gx::honra, QRectF(inicio + larguraDur + 6, meio + 3, 14, 14), QColor::fromRgba(tema::cores::ouro));
    tema::desenharTexto(p, QRectF(inicio + larguraDur + 20, meio + 2, larguraHonras, 16), estiloHonras, honras, Qt::AlignLeft | Qt::AlignVCenter, 1);
  }
  // The menu glyph marks the row as openable.
  icones::desenhar(p, Gx::menu, QRectF(width() - 40 + 9, meio - 11, 22, 22), QColor::fromRgba(textoApagado));
  if (focoDeTeclado()) {
    QPainterPath forma;
    forma.addRect(r);
    desenharFoco(p, forma);
  }
}

void LinhaHistorico::acao() {
  // A match without an id passes an empty string on; no check is made here.
  const QString id = comoTexto(partida, "id", QString());
  [[maybe_unused]] auto t = social_partida::abrirDetalhePartida(this, _jogo, id);
}

// ---- Tab ----

Historico::Historico(Jogo& jogo_, std::optional<QString> jogador_, QWidget* pai) : QWidget(pai), jogo(jogo_), jogador(std::move(jogador_)) {
  setObjectName(QStringLiteral("perfil-historico"));
  const Textos tx(jogo.lingua);
  _area = new QVBoxLayout(this);
  _area->setContentsMargins(0, 0, 0, 0);
  _area->setSpacing(4);
  std::vector<std::pair<QString, QString>> opcoes;
  for (const QString& f : filtrosHistorico()) opcoes.emplace_back(f, tx.t(QStringLiteral("filtro_") + f));
  auto* seletor = new SeletorVorane<QString>({.valor = _filtro,
                                               .opcoes = std::move(opcoes),
                                               .aoMudar = [this](const QString& f) { escolherFiltro(f); },
                                               .rotulo = tx.t(QStringLiteral("perfil_historico")),
                                               .compacto = true,
                                               .ancorado = true});
  seletor->setObjectName(QStringLiteral("perfil-filtro"));
  // Kept for escolherFiltro, which casts it back to the typed selector to set its value.
  _seletor = seletor;
  auto* topo = new QHBoxLayout;
  topo->addStretch(1);
  topo->addWidget(seletor);
  _area->addLayout(topo);
  _mostrar();
  // The coroutine runs at once up to its first wait, so the loading view is in place when the
  // constructor returns. QCoro lets it continue after the task object is dropped; _carregar itself
  // guards against the tab going away.
  [[maybe_unused]] auto t = _carregar(false);
}

Historico::~Historico() = default;

// Pages are addressed by position in time, not by number: `antes` carries the `em` of the last
// match already loaded, and without it the request is for the first page. The player id is sent
// just when one was given.
QString Historico::rota(const QString& filtro, const std::optional<QString>& jogador, const std::optional<QString>& antes) {
  std::vector<std::pair<QString, QString>> itens{{QStringLiteral("filtro"), filtro}, {QStringLiteral("limite"), QString::number(limite)}};
  if (jogador) itens.emplace_back(QStringLiteral("id"), *jogador);
  if (antes) itens.emplace_back(QStringLiteral("antes"), *antes);
  return Api::rota({QStringLiteral("perfil"), QStringLiteral("historico")}, consulta(itens));
}

void Historico::escolherFiltro(const QString& filtro) {
  // Set before the load because _carregar reads it to build the address. Rows of the previous
  // filter stay on screen until the new reply arrives.
  _filtro = filtro;
  if (auto* s = dynamic_cast<SeletorVorane<QString>*>(_seletor)) s->definirValor(filtro);
  [[maybe_unused]] auto t = _carregar(false);
}

// Looks for rows among the direct children of the scrolled widget, in creation order, which is the
// order of `_partidas`. Before the list is first built the result is empty.
std::vector<LinhaHistorico*> Historico::linhas() const {
  std::vector<LinhaHistorico*> r;
  if (_rolagem && _rolagem->widget())
    for (auto* l : _rolagem->widget()->findChildren<LinhaHistorico*>(QString(), Qt::FindDirectChildrenOnly)) r.push_back(l);
  return r;
}

// Loads the first page, or with `continuar` the one after the last match held. State is set and
// shown before the wait and again after it; failures are kept in `_erro` and shown by _mostrar
// instead of being thrown to the caller.
QCoro::Task<> Historico::_carregar(bool continuar) {
  QPointer<Historico> vivo(this);
  // Each call takes a new number, so the latest one wins. If the filter changes while request 4 is
  // waiting, request 5 starts; when 4 answers, its number no longer matches and the reply is
  // dropped, whichever arrives first.
  const std::uint64_t pedido = ++_pedido;
  _carregando = true;
  _erro = nullptr;
  _mostrar();
  std::optional<QString> antes;
  if (continuar && !_partidas.empty()) {
    const QString em = comoTexto(_partidas.back(), "em", QString());
    if (!em.isEmpty()) antes = em;
  }
  const QString caminho = rota(_filtro, jogador, antes);
  Jogo* j = &jogo;
  try {
    const Json resposta = co_await j->api.get(caminho);
    // The pointer must be tested first: if the tab was deleted during the wait, reading `_pedido`
    // would touch freed memory.
    if (!vivo || pedido != _pedido) co_return;
    if (!continuar) {
      // Cleared after the reply and not before the request, so the old list stays visible while
      // loading. `_mostradas` counts rows already built from `_partidas`, so the two must be reset
      // together with the rows.
      _partidas.clear();
      _mostradas = 0;
      if (_listaLayout) {
        // The new first page replaces every row.
        for (auto* l : linhas()) delete l;
      }
    }
    // One page holds at most `limite` matches; more is a lie, dropped and logged.
    for (const Json& p : objetos(resposta, "partidas", limite)) _partidas.push_back(p);
    _mais = verdadeiro(resposta, "mais");
    // Must come before _mostrar, which reads it to choose the view and to decide whether the
    // load-more link reacts.
    _carregando = false;
    _mostrar();
  } catch (...) {
    // The same test as after a reply: the failure of an outdated request must not replace the view
    // of the newer one.
    if (!vivo || pedido != _pedido) co_return;
    _erro = std::current_exception();
    _carregando = false;
    _mostrar();
  }
}

// Derives the view from the current state, in this order: error, loading, empty, list. Callers
// change the fields first and then call it; calling it again with the same state is harmless.
void Historico::_mostrar() {
  const Textos tx(jogo.lingua);
  // Swaps the view under the filter. The scroll area is merely hidden and taken out of the layout,
  // because `_listaLayout`, `_carregarMais` and the rows live in it and are used again; other
  // views are built anew each time and deleted.
  const auto trocar = [this](QWidget* nova) {
    if (_vista == nova) return;
    if (_vista) {
      _area->removeWidget(_vista);
      if (_vista == _rolagem) {
        _rolagem->hide();
        _rolagem->setParent(this);
      } else {
        // Later: the retry button of an error view may be the one whose tap runs this.
        _vista->hide();
        _vista->deleteLater();
      }
    }
    _vista = nova;
    _area->addWidget(nova, 1);
    nova->show();
  };
  if (_erro) {
    // Retrying starts again from the first page, even if the failed request was for a later one.
    auto* erro = new EstadoErro(_erro, [this] { [[maybe_unused]] auto t = _carregar(false); });
    erro->setObjectName(QStringLiteral("perfil-historico-erro"));
    trocar(erro);
    return;
  }
  if (_partidas.empty() && _carregando) {
    // Keeps the spinner already on screen instead of starting a new one; the object name is what
    // identifies it.
    if (_vista && _vista->objectName() == QLatin1String("perfil-historico-carregando")) return;
    auto* caixa = new QWidget;
    caixa->setObjectName(QStringLiteral("perfil-historico-carregando"));
    auto* l = new QVBoxLayout(caixa);
    l->addWidget(new Carregando({.tamanho = 40}), 0, Qt::AlignCenter);
    trocar(caixa);
    return;
  }
  if (_partidas.empty()) {
    auto* vazio = new EstadoVazio(tx.t(QStringLiteral("historico_vazio")), Gx::replay);
    vazio->setObjectName(QStringLiteral("perfil-historico-vazio"));
    trocar(vazio);
    return;
  }
  // Built once, when the first matches arrive, and kept for the life of the tab.
  if (!_rolagem) {
    auto* lista = new QWidget;
    lista->setObjectName(QStringLiteral("perfil-historico-lista"));
    _listaLayout = new QVBoxLayout(lista);
    _listaLayout->setContentsMargins(0, 0, 6, 0);
    _listaLayout->setSpacing(5);
    _listaLayout->addStretch(1);
    _rolagem = componentes::rolagemSimples(lista);
    _carregarMais = new LinkVorane(tx.t(QStringLiteral("carregar_mais")));
    _carregarMais->setObjectName(QStringLiteral("perfil-carregar-mais"));
    // Inserted before the stretch added above, which gives the lasting order of rows, link,
    // stretch; the stretch keeps a short list at the top.
    _listaLayout->insertWidget(0, _carregarMais, 0, Qt::AlignHCenter);
  }
  QWidget* lista = _rolagem->widget();
  // New rows go before the load-more item.
  for (; _mostradas < _partidas.size(); ++_mostradas) {
    // `_mostradas` survives between calls, so just the new matches get a row: after a second page
    // of 20 the loop builds indices 20 to 39 and leaves the first 20 untouched.
    auto* linha = new LinhaHistorico(jogo, _partidas[_mostradas], jogo.lingua, lista);
    _listaLayout->insertWidget(_listaLayout->indexOf(_carregarMais), linha);
  }
  _carregarMais->setVisible(_mais);
  // While a load is running the link gets an empty action, so a second tap cannot request the same
  // page again. It is set on each call because `_carregando` changes between them.
  _carregarMais->definir(tx.t(QStringLiteral("carregar_mais")),
                         {.aoTocar = _carregando ? std::function<void()>() : std::function<void()>([this] { [[maybe_unused]] auto t = _carregar(true); })});
  trocar(_rolagem);
}

}  // namespace perfil
