// The most-played, statistics and achievements tabs of the profile.
#include "src/telas/social/perfil/perfil.hpp"

#include "dados/herois.hpp"
#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/tema.hpp"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace perfil {

namespace {

using tema::cores::textoApagado;
using tema::cores::ouro;
using tema::cores::acento;
using tema::cores::borda;

// A grid of tiles of at most `largura` wide and `altura` high, `espaco` apart, filling the width.
class GradeTiles final : public QWidget {
public:
  GradeTiles(int largura, int altura, int espaco, QWidget* pai = nullptr)
      : QWidget(pai), _largura(largura), _altura(altura), _espaco(espaco) {}
  // Adding only reparents and records the tile; no position is set and no new layout is requested.
  // Tiles get their geometry at the next resizeEvent, so fill the grid before it is shown. As a
  // child, the tile is deleted together with the grid.
  void adicionar(QWidget* w) {
    w->setParent(this);
    _tiles.push_back(w);
  }
  const std::vector<QWidget*>& tiles() const { return _tiles; }
  // The count is rounded up so that a tile shrinks below `_largura` instead of exceeding it. With
  // 190-wide tiles 8 apart and 600 pixels, 608 / 198 = 3.07 gives 4 columns of 144 each; at 586
  // the quotient is exactly 3 and the tiles are 190 wide. The minimum of 1 keeps the divisions by
  // the column count valid when the width is still zero.
  int colunas(int largura) const { return std::max(1, static_cast<int>(std::ceil((largura + _espaco) / double(_largura + _espaco)))); }
  bool hasHeightForWidth() const override { return true; }
  // Rows are a rounded-up division: 13 tiles in 4 columns give (13 + 3) / 4 = 4 rows, so 74-high
  // tiles need 4 * 74 + 3 * 8 = 320. An empty grid must return 0 here, since the gap term would
  // otherwise make the height negative.
  int heightForWidth(int largura) const override {
    const int c = colunas(largura);
    const int linhas = (static_cast<int>(_tiles.size()) + c - 1) / c;
    return linhas == 0 ? 0 : linhas * _altura + (linhas - 1) * _espaco;
  }
  QSize sizeHint() const override { return {_largura * 3, heightForWidth(_largura * 3)}; }

protected:
  void resizeEvent(QResizeEvent*) override {
    const int c = colunas(width());
    // The width stays fractional and is truncated per tile, so the rounding does not add up across
    // a row. At 500 pixels with 190-wide tiles there are 3 columns of 161.33, placed at 0, 169 and
    // 338. The column count must come from the same function as in heightForWidth, or the rows
    // would not match the reserved height.
    const double w = (width() - _espaco * (c - 1)) / double(c);
    for (std::size_t i = 0; i < _tiles.size(); ++i) {
      const int col = static_cast<int>(i) % c, lin = static_cast<int>(i) / c;
      _tiles[i]->setGeometry(static_cast<int>(col * (w + _espaco)), lin * (_altura + _espaco), static_cast<int>(w), _altura);
    }
  }

private:
  int _largura, _altura, _espaco;
  std::vector<QWidget*> _tiles;
};

// The stretch after the content takes any spare height, which keeps a short grid at the top at its
// own height instead of being pulled down the page.
QScrollArea* rolagemDe(QWidget* conteudo) {
  auto* caixa = new QWidget;
  auto* l = new QVBoxLayout(caixa);
  l->setContentsMargins(0, 0, 6, 0);
  l->addWidget(conteudo);
  l->addStretch(1);
  return componentes::rolagemSimples(caixa);
}

// The dark band under the most-played tile's text.
class FaixaEscura final : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), tema::cor(tema::cores::fundo, 0.85));
  }
};

// A star glyph and the achievement's title, bar and count; border gold when complete.
QWidget* tileConquista(const Conquista& c, const Textos& tx) {
  // Completion is asked once per decision and drives the star, the bar, the border and the object
  // name alike; a new state has to be added in each of those places.
  const QColor cor = QColor::fromRgba(c.completa() ? ouro : textoApagado);
  auto* conteudo = new QWidget;
  auto* l = new QHBoxLayout(conteudo);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(8);
  l->addWidget(icones::iconeDe(Gx::estrela, cor, 26), 0, Qt::AlignVCenter);
  auto* col = new QVBoxLayout;
  col->setSpacing(3);
  // Paired with the stretch at the end of the column, this centres the text block vertically
  // beside the star whether the title takes one line or two.
  col->addStretch(1);
  auto* titulo = new TextoVorane(c.titulo, tema::corpoEstilo(12.5, {.peso = 800}));
  titulo->definirMaxLinhas(2);
  titulo->setObjectName(QStringLiteral("conquista-titulo"));
  col->addWidget(titulo);
  auto* barra = new BarraProgresso({.valor = c.fracao(), .cor = QColor::fromRgba(c.completa() ? ouro : acento),
                                    .fundo = QColor::fromRgba(borda), .altura = 5});
  barra->setObjectName(QStringLiteral("conquista-barra"));
  col->addWidget(barra);
  // The count shows the raw numbers while the bar uses the clamped fracao(): progress of 7 toward
  // 5 reads 7/5 beside a bar that is simply full.
  auto* conta = new TextoVorane(tx.n(c.feito) + u'/' + tx.n(c.meta), tema::corpoEstilo(10.5, {.cor = QColor::fromRgba(textoApagado)}));
  conta->setObjectName(QStringLiteral("conquista-conta"));
  col->addWidget(conta);
  col->addStretch(1);
  l->addLayout(col, 1);
  auto* painel = new PainelVorane(conteudo, {.recuo = {8, 8, 8, 8}, .borda = QColor::fromRgba(c.completa() ? ouro : borda)});
  painel->setObjectName(c.completa() ? QStringLiteral("conquista-completa") : QStringLiteral("conquista"));
  return painel;
}

}  // namespace

// ---- Most played ----

MaisJogados::MaisJogados(Jogo& jogo, std::optional<QString> jogador, std::optional<Json> resumo, QWidget* pai)
    : AbaResumo(jogo, std::move(jogador), std::move(resumo), [&jogo](const Json& r) { return corpo(r, jogo.lingua); }, pai) {
  // The builder lambda holds `jogo` by reference and reads the language each time it runs, so
  // `jogo` has to outlive the tab.
  setObjectName(QStringLiteral("perfil-mais-jogados"));
}

// Works from the summary and the language alone, without a tab instance, as the constructor's
// lambda calls it without capturing `this`. The returned widget has no parent yet; the caller
// takes it over.
QWidget* MaisJogados::corpo(const Json& resumo, const QString& lingua) {
  const Textos tx(lingua);
  const std::vector<Json> lista = objetos(resumo, "mais_jogados");
  if (lista.empty()) return new EstadoVazio(tx.t(QStringLiteral("estatisticas_vazio")), Gx::herois);
  auto* grade = new GradeTiles(200, 168, 8);
  grade->setObjectName(QStringLiteral("perfil-grade-herois"));
  for (const Json& h : lista) {
    const QString id = comoTexto(h, "heroi", QString());
    auto* tile = new PainelVorane(nullptr, {.recuo = {0, 0, 0, 0}});
    tile->setObjectName(QStringLiteral("perfil-tile-heroi"));
    // This widget has no layout because its children overlap; the event filter installed further
    // down places them.
    auto* pilha = new QWidget;
    auto* retrato = new RetratoHeroi({.heroi = id, .alinhamento = Qt::AlignTop | Qt::AlignHCenter, .lingua = lingua});
    auto* opacidade = new QGraphicsOpacityEffect(retrato);
    opacidade->setOpacity(0.7);
    retrato->setGraphicsEffect(opacidade);
    // The clipped portrait is created before the band because Qt stacks later siblings on top.
    // Swapping the two would hide the band and its text behind the portrait.
    auto* recorte = new RecorteChanfro(0.06, retrato, pilha);
    auto* faixa = new FaixaEscura(pilha);
    // A child of the band, not of the stack, so it moves with the band and is placed in the band's
    // own coordinates.
    auto* textos = new QWidget(faixa);
    auto* lt = new QVBoxLayout(textos);
    lt->setContentsMargins(8, 0, 8, 6);
    lt->setSpacing(1);
    lt->addStretch(1);
    // A hero id that the local table does not know is shown as it came, without upper-casing, so
    // the tile still has a name.
    const bool conhecido = herois::heroiExiste(id.toStdString());
    auto* nome = new TextoVorane(conhecido ? nomeHeroi(id, lingua).toUpper() : id, tema::tituloEstilo(15));
    nome->definirMaxLinhas(1);
    nome->setObjectName(QStringLiteral("perfil-tile-nome"));
    lt->addWidget(nome);
    auto* partidas = new TextoVorane(tx.t(QStringLiteral("est_partidas")) + u' ' + contagemTexto(h, "partidas") + QStringLiteral(" · ") +
                                         QString::number(taxaVitoria(numero(h, "vitorias"), numero(h, "partidas"))) + u'%',
                                     tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(textoApagado)}));
    partidas->setObjectName(QStringLiteral("perfil-tile-partidas"));
    lt->addWidget(partidas);
    auto* kda = new TextoVorane(tx.t(QStringLiteral("est_kda")) + u' ' + contagemTexto(h, "kda") + QStringLiteral(" · ") +
                                    tx.t(QStringLiteral("maestria_nv_x"), {{QStringLiteral("n"), contagemTexto(h, "maestria")}}),
                                tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(ouro), .peso = 700}));
    lt->addWidget(kda);
    // Stacked: the portrait fills the tile, the band covers its bottom 74.
    struct Pilha final : QObject {
      QWidget *recorte, *faixa, *textos;
      // Runs on each resize of the watched stack. In a tile 168 high the band starts at 94 and
      // ends at the bottom edge. Returning false lets the stack handle the event as usual.
      bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize) {
          auto* w = static_cast<QWidget*>(o);
          recorte->setGeometry(w->rect());
          faixa->setGeometry(0, w->height() - 74, w->width(), 74);
          // Must follow the band's setGeometry, since it reads the band's new size; rect() starts
          // at 0,0, which is right for a child of the band.
          textos->setGeometry(faixa->rect());
        }
        return false;
      }
    };
    // The three pointers start out uninitialised, so they are filled in before the filter is
    // installed and can receive a resize.
    auto* pos = new Pilha;
    pos->recorte = recorte;
    pos->faixa = faixa;
    pos->textos = textos;
    // Parented to the stack so that the filter is freed with the widgets it points to.
    pos->setParent(pilha);
    pilha->installEventFilter(pos);
    tile->definirFilho(pilha);
    grade->adicionar(tile);
  }
  return rolagemDe(grade);
}

// ---- Statistics ----

Estatisticas::Estatisticas(Jogo& jogo, std::optional<QString> jogador, std::optional<Json> resumo, QWidget* pai)
    : AbaResumo(jogo, std::move(jogador), std::move(resumo), [&jogo](const Json& r) { return corpo(r, jogo.lingua); }, pai) {
  setObjectName(QStringLiteral("perfil-estatisticas"));
}

// Yields text key and formatted value pairs without creating widgets; corpo turns each pair into a
// panel. Thirteen entries come back whatever the summary holds, which is why corpo has no empty
// state.
std::vector<TileEstatistica> Estatisticas::tiles(const Json& resumo, const QString& lingua) {
  const Textos tx(lingua);
  const Json e = objeto(resumo, "estatisticas");
  const auto n = [&](const char* chave) { return tx.n(naoNegativo(e, chave)); };
  // The order here is the order in the grid. Each key serves twice in corpo, as the label's text
  // key and as the suffix of the panel's object name. The last entry reads the `honras` object of
  // the summary, not `estatisticas`.
  return {{QStringLiteral("est_partidas"), contagemTexto(e, "partidas")},
          {QStringLiteral("est_vitorias"), contagemTexto(e, "vitorias")},
          {QStringLiteral("est_taxa"), contagemTexto(e, "taxa_vitoria", 100) + u'%'},
          {QStringLiteral("est_mvps"), contagemTexto(e, "mvps")},
          {QStringLiteral("est_kda"), contagemTexto(e, "kda")},
          {QStringLiteral("est_abates"), n("abates")},
          {QStringLiteral("est_mortes"), n("mortes")},
          {QStringLiteral("est_assist"), n("assistencias")},
          {QStringLiteral("est_dano_medio"), n("dano_medio")},
          {QStringLiteral("est_ouro_medio"), n("ouro_medio")},
          {QStringLiteral("est_tropas_medio"), contagemTexto(e, "tropas_medio")},
          {QStringLiteral("est_partidas_ia"), contagemTexto(e, "partidas_ia")},
          {QStringLiteral("est_honras"), contagemTexto(objeto(resumo, "honras"), "total")}};
}

QWidget* Estatisticas::corpo(const Json& resumo, const QString& lingua) {
  const Textos tx(lingua);
  auto* grade = new GradeTiles(190, 74, 8);
  grade->setObjectName(QStringLiteral("perfil-grade-estatisticas"));
  for (const TileEstatistica& t : tiles(resumo, lingua)) {
    auto* conteudo = new QWidget;
    auto* l = new QVBoxLayout(conteudo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    auto* valor = new TextoVorane(t.valor, tema::tituloEstilo(21));
    valor->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    valor->definirMaxLinhas(1);
    valor->setObjectName(QStringLiteral("estatistica-valor"));
    auto* rotulo = new TextoVorane(tx.t(t.chave), tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(textoApagado)}));
    rotulo->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    rotulo->definirMaxLinhas(2);
    l->addWidget(valor);
    l->addWidget(rotulo);
    l->addStretch(1);
    auto* painel = new PainelVorane(conteudo, {.recuo = {8, 8, 8, 8}});
    painel->setObjectName(QStringLiteral("estatistica-") + t.chave);
    // Value and label are two separate texts, so the panel carries both in one accessible name,
    // label first.
    painel->setAccessibleName(tx.t(t.chave) + QStringLiteral(": ") + t.valor);
    grade->adicionar(painel);
  }
  return rolagemDe(grade);
}

// ---- Achievements ----

double Conquista::fracao() const {
  // Handles the cases that cannot be divided. A target of zero counts as reached once `feito` is
  // zero or more and gives 1.0; a NaN fails the comparisons and gives 0.0, as does an infinite
  // target.
  if (!std::isfinite(feito) || !std::isfinite(meta) || meta == 0) return feito >= meta && meta == 0 ? 1.0 : 0.0;
  const double f = feito / meta;
  // Progress of 3 toward 4 gives 0.75 and 9 toward 4 is cut to 1.0. A quotient that overflows to
  // infinity gives 0.0.
  return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
}

// The fallback target is 1 and not 0 because fracao() treats a zero target as reached: an entry
// without `meta` reads as 0 of 1 instead of complete.
std::vector<Conquista> Conquistas::ler(const Json& documento) {
  std::vector<Conquista> r;
  for (const Json& c : objetos(documento, "lista"))
    r.push_back({.titulo = comoTexto(c, "titulo", QString()), .feito = naoNegativo(c, "feito", 0), .meta = naoNegativo(c, "meta", 1)});
  return r;
}

QWidget* Conquistas::corpo(const Json& documento, const QString& lingua) {
  const Textos tx(lingua);
  const std::vector<Conquista> lista = ler(documento);
  if (lista.empty()) return new EstadoVazio(tx.t(QStringLiteral("sem_conquistas")), Gx::estrela);
  auto* grade = new GradeTiles(260, 76, 8);
  grade->setObjectName(QStringLiteral("perfil-grade-conquistas"));
  for (const Conquista& c : lista) grade->adicionar(tileConquista(c, tx));
  return rolagemDe(grade);
}

Conquistas::Conquistas(Jogo& jogo, QWidget* pai) : QWidget(pai) {
  setObjectName(QStringLiteral("perfil-conquistas"));
  // Both lambdas below copy this pointer and run after the constructor has returned, so `jogo`
  // must outlive the loader.
  Jogo* j = &jogo;
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  // `rota` is a local of the coroutine, so it lives in the coroutine's frame until the reply
  // arrives. The language is read when the reply is turned into widgets, not when the request
  // starts.
  _carregador = new CarregaApi({.carregar = [j]() -> QCoro::Task<Json> { const QString rota = QStringLiteral("/conquistas");
                                  co_return co_await j->api.get(rota); },
                                .construir = [j](QWidget*, const Json& dados, std::function<void()>) { return corpo(dados, j->lingua); }});
  l->addWidget(_carregador);
}

}  // namespace perfil
