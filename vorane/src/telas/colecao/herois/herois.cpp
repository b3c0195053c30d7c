/*
 * Loads the hero document, turns it into a map of entries by id, and draws one card for each hero
 * the role filter lets through, in table order or by mastery. The loader hands the document to the
 * screen, which keeps a copy, so a new filter or order redraws from that copy without another
 * request. The helpers in the middle read untrusted JSON fields and answer with a plain default
 * when a value has the wrong shape. Cards are built by a factory that outlives the redraw, so it
 * holds its own copies of what it needs. A tap on a card opens the hero sheet, waits for it, and
 * then asks the loader for fresh data.
 */
#include "src/telas/colecao/herois/herois.hpp"

#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/leitura_servidor.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/partida/escolha/comum.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/esvaziar.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/pintado.hpp"
#include "ui/kit/sob_demanda.hpp"
#include "ui/kit/tema.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using tema::cores::ouro;
using tema::cores::verde;

// The length is passed explicitly because a string_view need not end in a null character.
QString qsHerois(std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); }

// The order here is the numbering of the role selector: option 0 means no filter and option i + 1
// means papeis[i]. The check for n > 6 in the selector's callback depends on this size, so the two
// change together.
const std::array<Papel, 6> papeis{Papel::guardiao, Papel::vanguarda, Papel::duelista,
                                  Papel::arcanista, Papel::atirador,  Papel::tecela};

// A small tag: the text in upper case on a filled box.
QWidget* etiqueta(const QString& texto, QColor fundo, QColor cor) {
  // The box keeps the size of its text: with the Maximum policy the layout may not stretch it, so
  // in a card's top row the spare width goes to the stretch after the tag.
  auto* t = new TextoVorane(texto.toUpper(), tema::tituloEstilo(9.5, {.cor = cor, .espaco = 0.8, .peso = 800}));
  t->definirMaxLinhas(1);
  auto* caixa = new PintadoVorane([fundo](QPainter& p, QSizeF s) { p.fillPath(tema::caminhoChanfro(QRectF(QPointF(), s), 3), fundo); });
  auto* l = new QHBoxLayout(caixa);
  l->setContentsMargins(5, 2, 5, 2);
  l->addWidget(t);
  caixa->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  return caixa;
}

// The grid: cells at most 182 wide, width : height 0.77, 8 apart both ways. Cards are made as
// they come near the view: the visible ones at once, those near them after the first paint.
class GradeHerois final : public SobDemanda {
public:
  GradeHerois(int quantidade, Fabrica fabrica) : SobDemanda(quantidade, std::move(fabrica)) {
    // The scroll area sizes its widget by the height for its width only when the size policy
    // says so; without it the grid was made as tall as the view and never scrolled.
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // This flag belongs to the policy object, so it has to be set before the policy is handed to
    // the widget.
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    definirMargemAposPintura(true);
  }
  bool hasHeightForWidth() const override { return true; }
  // Computes the height from the same measures that place the cards, so the bottom of the last row
  // meets the bottom of the grid. The row count is a division rounded up: 9 cards in 4 columns
  // give (9 + 3) / 4 = 3 rows. No cards give 0 rows, and the max keeps the gap total from becoming
  // negative.
  int heightForWidth(int w) const override {
    const auto [colunas, lado] = medidas(w);
    const int linhas = static_cast<int>((static_cast<std::size_t>(quantidade()) + colunas - 1) / colunas);
    return static_cast<int>(std::ceil(linhas * lado / 0.77 + std::max(0, linhas - 1) * 8));
  }
  // Width 760 gives 5 columns, each (760 - 32) / 5 = 145.6 wide; 50 cards would then make 10 rows
  // and a height of 1963.
  QSize sizeHint() const override { return {760, heightForWidth(760)}; }

protected:
  // Turns an index into a cell, filling rows from left to right. At width 752 there are 4 columns
  // of 182, so card 7 is in column 3 of row 1, at x = 3 * 190 = 570 and y = 236.4 + 8, about 244.
  // The sums stay in floating point until toRect, so rounding errors don't pile up along a row.
  QRect lugar(int i) const override {
    const auto [colunas, lado] = medidas(width());
    const double alto = lado / 0.77;
    const auto k = static_cast<std::size_t>(i);
    const auto c = static_cast<double>(k % colunas), l = static_cast<double>(k / colunas);
    return QRectF(c * (lado + 8), l * (alto + 8), lado, alto).toRect();
  }

private:
  // Picks the fewest columns that keep a cell at 182 or less, then shares the width left after the
  // gaps. The 190 is 182 plus one gap, and the extra 8 in the numerator stands for the gap the
  // last column lacks: width 752 gives exactly 4 columns of 182, width 753 already gives 5 of
  // 144.2. The lower bound of 1 keeps the divisions valid for a zero or negative width.
  static std::pair<std::size_t, double> medidas(int w) {
    const auto colunas = static_cast<std::size_t>(std::max(1.0, std::ceil((w + 8) / 190.0)));
    return {colunas, (w - 8.0 * static_cast<double>(colunas - 1)) / static_cast<double>(colunas)};
  }
};

}  // namespace

namespace herois {

// All or nothing: one unusable number discards the pair, which lets a card fall back to the
// difficulty. A null entry is accepted, so callers can pass the result of a failed lookup. Level
// 3.9 becomes 3, while the points keep their fraction.
std::optional<Maestria> _maestria(const Json* e) {
  if (!e || !e->is_object()) return std::nullopt;
  const Json& m = leitura::membro(*e, "maestria");
  if (!m.is_object()) return std::nullopt;
  const auto nivel = leitura::real(m, "nivel", 0, kMaxMaestria), pontos = leitura::real(m, "pontos", 0, kMaxMaestria);
  if (!nivel || !pontos) return std::nullopt;
  return Maestria{static_cast<int>(std::trunc(*nivel)), *pontos};
}

// Unlike _maestria, the two numbers are judged apart: a bad level becomes 0 and leaves good points
// as they are.
Maestria maestriaDaFicha(const Json& m) {
  return {static_cast<int>(std::trunc(leitura::real(m, "nivel", 0, kMaxMaestria).value_or(0))),
          leitura::real(m, "pontos", 0, kMaxMaestria).value_or(0)};
}

// A document without a "herois" array gives an empty map rather than an error, and the screen then
// shows the table's heroes without server data.
std::map<QString, Json> indexar(const Json& doc) {
  std::map<QString, Json> r;
  if (!doc.is_object()) return r;
  const auto lista = doc.find("herois");
  if (lista == doc.end() || !lista->is_array()) return r;
  for (const Json& e : *lista) {
    if (!e.is_object()) continue;
    // Assignment through the index operator, unlike insert, replaces an entry already stored under
    // the same id.
    r[textoServidor(e, "id")] = e;
  }
  return r;
}

// The type is tested before the value is read, so a number 1 or a text "true" counts as false.
// Null stands for a hero without an entry.
bool verdadeiro(const Json* e, const char* campo) {
  if (!e || !e->is_object()) return false;
  const auto it = e->find(campo);
  return it != e->end() && it->is_boolean() && it->get<bool>();
}

int inteiro(const Json* m, const char* campo) {
  if (!m || !m->is_object()) return 0;
  const auto it = m->find(campo);
  if (it == m->end() || !it->is_number()) return 0;
  // The range is tested while the value is still a double, because converting a double that
  // doesn't fit an int is undefined behaviour. The cast drops the fraction: 12.9 becomes 12.
  const double v = it->get<double>();
  if (!std::isfinite(v) || std::abs(v) > 1e9) return 0;
  return static_cast<int>(v);
}

// Counts entries of the document, not rows of the hero table, so the role filter has no effect on
// the number.
int possuidos(const std::map<QString, Json>& entradas) {
  return static_cast<int>(std::count_if(entradas.begin(), entradas.end(), [](const auto& e) { return verdadeiro(&e.second, "possui"); }));
}

// The pointers refer to the built-in table, not to the map, so they stay usable after the entries
// are gone.
std::vector<const HeroiDef*> lista(const std::map<QString, Json>& entradas, std::optional<Papel> papel, bool porMaestria,
                                   const QString& lingua) {
  std::vector<const HeroiDef*> r;
  for (const HeroiDef& h : tabelaHerois)
    if (!papel || h.papel == *papel) r.push_back(&h);
  if (!porMaestria) return r;
  // A hero without a usable mastery sorts as 0 points, level with one that really has 0.
  const auto pontos = [&](const HeroiDef* h) {
    const auto it = entradas.find(qsHerois(h->id));
    const auto m = _maestria(it == entradas.end() ? nullptr : &it->second);
    return m ? m->pontos : 0.0;
  };
  // With A at 300, B without mastery and C at 300, A and C come first in name order and B last.
  // The sort is stable, so heroes equal in points and name keep their table order.
  std::stable_sort(r.begin(), r.end(), [&](const HeroiDef* a, const HeroiDef* b) {
    const double pa = pontos(a), pb = pontos(b);
    if (pa != pb) return pa > pb;
    return escolha::em(a->nome, lingua) < escolha::em(b->nome, lingua);  // UTF-16 code units
  });
  return r;
}

}  // namespace herois

// ---- Dificuldade ----

Dificuldade::Dificuldade(int nivel, double tamanho, QWidget* pai) : QWidget(pai), _nivel(nivel), _tamanho(tamanho) {
  // Lets clicks through to the card behind.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // A default label in Portuguese; the card replaces it with one in the player's language. The
  // clamp keeps the text key within the three levels, so level 5 uses the key that ends in 3.
  setAccessibleName(Textos(QStringLiteral("pt")).t(QStringLiteral("dificuldade_heroi_%1").arg(std::clamp(nivel, 1, 3))));
  setFixedSize(sizeHint());
}

// A square stood on its corner is as wide as its diagonal, the side times the root of 2. For side
// 9 that is 12.73, so three of them with two gaps of 3 take 44.2, rounded up to 45 by 13.
QSize Dificuldade::sizeHint() const {
  const double d = _tamanho * std::sqrt(2.0);
  return {static_cast<int>(std::ceil(3 * d + 6)), static_cast<int>(std::ceil(d))};
}

void Dificuldade::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double d = _tamanho * std::sqrt(2.0);
  for (int i = 0; i < 3; ++i) {
    // The saved state is restored after each diamond; otherwise the shifts and rotations would add
    // up from one to the next.
    p.save();
    // The origin moves to the diamond's centre first, so the rotation turns it in place. For side
    // 9 the centres are at 6.4, 22.1 and 37.8.
    p.translate(d / 2 + i * (d + 3), height() / 2.0);
    p.rotate(45);
    p.fillRect(QRectF(-_tamanho / 2, -_tamanho / 2, _tamanho, _tamanho), tema::cor(i < _nivel ? ouro : tema::cores::borda));
    p.restore();
  }
}

// ---- _CartaoHeroi ----

_CartaoHeroi::_CartaoHeroi(const HeroiDef& def_, std::optional<Json> entrada, std::function<void()> aoTocar, bool atual_,
                           const QString& lingua, QWidget* pai)
    : QWidget(pai),
      def(def_),
      possui(herois::verdadeiro(entrada ? &*entrada : nullptr, "possui")),
      gratis(herois::verdadeiro(entrada ? &*entrada : nullptr, "rotacao")),
      atual(atual_) {
  // The flags set in the initialiser list decide the rest of the card: which tag, which bottom
  // line, how dark the portrait is and what the spoken label says. An absent entry makes both
  // server flags false.
  const Textos tx(lingua);
  const QString id = qsHerois(def.id);
  const QString nome = escolha::em(def.nome, lingua);
  const QString papel = escolha::nomePapel(def.papel, lingua);
  const QColor cor = QColor::fromRgba(def.cor);
  // Starts as an empty object and stays so when the entry has no price object; an empty price
  // later means that no price row is drawn.
  Json preco = Json::object();
  if (entrada) {
    const auto it = entrada->find("preco");
    if (it != entrada->end() && it->is_object()) preco = *it;
  }

  // The layers share the single grid cell and stack in the order they are added: portrait,
  // shading, texts, border. Adding one earlier would put it underneath the others.
  auto* camadas = new QWidget;
  auto* grade = new QGridLayout(camadas);
  grade->setContentsMargins(0, 0, 0, 0);
  auto* retrato = new RetratoHeroi({.heroi = id, .lingua = lingua});
  retrato->setAttribute(Qt::WA_TransparentForMouseEvents);
  grade->addWidget(retrato, 0, 0);
  const bool escuro = escurecido();
  grade->addWidget(new PintadoVorane([escuro](QPainter& p, QSizeF s) {
                     if (escuro) p.fillRect(QRectF(QPointF(), s), tema::cor(tema::cores::preto, 24 / 255.0));
                     // The shading starts at 45% of the height and reaches 95% opacity at the
                     // bottom, so the name and the line under it stay readable on a bright
                     // portrait.
                     QLinearGradient g(0, 0, 0, s.height());
                     g.setColorAt(0.45, Qt::transparent);
                     QColor f = QColor::fromRgba(tema::cores::fundo);
                     f.setAlphaF(0.95);
                     g.setColorAt(1, f);
                     p.fillRect(QRectF(QPointF(), s), g);
                   }),
                   0, 0);

  auto* conteudo = new QWidget;
  conteudo->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* col = new QVBoxLayout(conteudo);
  col->setContentsMargins(8, 8, 8, 8);
  col->setSpacing(2);
  auto* topo = new QHBoxLayout;
  QColor corTag = cor;
  corTag.setAlphaF(0.9);
  auto* tagPapel = etiqueta(papel, corTag, Qt::white);
  tagPapel->setObjectName(QStringLiteral("papel"));
  topo->addWidget(tagPapel);
  topo->addStretch(1);
  // Ownership outranks the free rotation: an owned hero in the rotation gets no tag.
  if (gratis && !possui) {
    auto* tag = etiqueta(tx.t(QStringLiteral("gratis")), QColor::fromRgba(verde), QColor::fromRgba(tema::cores::fundo));
    tag->setObjectName(QStringLiteral("gratis"));
    topo->addWidget(tag);
  }
  col->addLayout(topo);
  col->addStretch(1);
  auto* tNome = new TextoVorane(nome.toUpper(), tema::tituloEstilo(15, {.espaco = 0.6, .peso = 800}));
  tNome->setObjectName(QStringLiteral("nome"));
  tNome->definirMaxLinhas(1);
  col->addWidget(tNome);
  // The bottom line has three forms. An owned hero, or one without a price, shows mastery from
  // level 1 on and otherwise the difficulty; the remaining heroes show their prices. A level of
  // 0.8 is cut to 0 and so shows the difficulty.
  if (possui || preco.empty()) {
    const auto m = herois::_maestria(entrada ? &*entrada : nullptr);
    if (m && m->nivel >= 1) {
      auto* linha = new TextoVorane(
          tx.t(QStringLiteral("maestria_x"), {{QStringLiteral("n"), QString::number(m->nivel)}, {QStringLiteral("p"), tx.n(m->pontos)}}),
          tema::corpoEstilo(11, {.cor = QColor::fromRgba(ouro), .peso = 700}));
      linha->setObjectName(QStringLiteral("maestria"));
      linha->definirMaxLinhas(1);
      col->addWidget(linha);
    } else {
      _dificuldade = new Dificuldade(def.dificuldade, 9);
      _dificuldade->setAccessibleName(tx.t(QStringLiteral("dificuldade_heroi_%1").arg(std::clamp(def.dificuldade, 1, 3))));
      col->addWidget(_dificuldade);
    }
  } else {
    auto* precos = new QWidget;
    precos->setObjectName(QStringLiteral("precos"));
    auto* l = new QHBoxLayout(precos);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    // Adds an icon and an amount to the row. The field name doubles as the object name of the
    // text, and an unusable amount reads as 0.
    const auto moeda = [&](const QString& m, const char* campo, QRgb c) {
      l->addWidget(new IconeMoeda(m, 13));
      auto* t = new TextoVorane(tx.n(herois::inteiro(&preco, campo)), tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(c), .peso = 800}));
      t->setObjectName(QString::fromLatin1(campo));
      t->definirMaxLinhas(1);
      l->addWidget(t);
    };
    moeda(QStringLiteral("lumens"), "lumens", tema::cores::cianoClaro);
    l->addSpacing(6);
    moeda(QStringLiteral("prismas"), "prismas", tema::cores::roxoClaro);
    l->addStretch(1);
    col->addWidget(precos);
  }
  grade->addWidget(conteudo, 0, 0);
  // A local copy, so the painting function captures a plain value and not a pointer to the card.
  const bool atualC = atual;
  grade->addWidget(new PintadoVorane([atualC, cor](QPainter& p, QSizeF s) {
                     QColor borda = atualC ? QColor::fromRgba(ouro) : cor;
                     if (!atualC) borda.setAlphaF(0.7);
                     const double w = atualC ? 2.4 : 1.2;
                     p.setPen(QPen(borda, w));
                     p.setBrush(Qt::NoBrush);
                     p.drawPath(RecorteChanfro::caminho(s, 0.1).translated(0, 0));
                   }),
                   0, 0);

  auto* recorte = new RecorteChanfro(0.1, camadas);
  // Builds one spoken label for the whole card, such as name, role, owned. The free note is added
  // just for heroes not owned, like the visible tag.
  QString rotulo = nome + QStringLiteral(", ") + papel;
  if (possui) rotulo += QStringLiteral(", ") + tx.t(QStringLiteral("possui"));
  else if (gratis) rotulo += QStringLiteral(", ") + tx.t(QStringLiteral("gratis_semana"));
  _toque = new ToqueVorane(recorte, {.aoTocar = std::move(aoTocar), .rotulo = rotulo});
  // An empty alignment makes the child fill its cell; with an alignment set it would stay at its
  // preferred size.
  _toque->layout()->setAlignment(recorte, {});
  _toque->setObjectName(QStringLiteral("heroi-") + id);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(_toque);
}

// Asks whether a text would show if the card did. While the card itself isn't visible every text
// is returned, so the result is also useful before the window opens.
std::vector<QString> _CartaoHeroi::textos() const {
  std::vector<QString> r;
  for (const TextoVorane* t : findChildren<TextoVorane*>())
    if (t->isVisibleTo(this) || !isVisible()) r.push_back(t->texto());
  return r;
}

// ---- TelaHerois ----

TelaHerois::TelaHerois(Jogo& jogo_, QWidget* pai) : QWidget(pai), jogo(jogo_) {
  const Textos tx(jogo.lingua);
  // The callbacks below can run after the screen has been destroyed, so they hold this guarded
  // pointer, which turns null by then. The loader still gets an empty widget in that case.
  QPointer<TelaHerois> eu(this);
  Api* api = &jogo.api;
  _carrega = new CarregaApi({.carregar = [api] { return api->get(QStringLiteral("/herois")); },
                             .construir = [eu](QWidget*, const Json& dados, std::function<void()>) -> QWidget* {
                               return eu ? eu->_construir(dados) : new QWidget;
                             }});
  auto* tela = new TelaVorane({.titulo = tx.t(QStringLiteral("herois")),
                               .corpo = _carrega,
                               .jogo = &jogo,
                               .aoTocarMoeda = [eu] {
                                 if (eu) [[maybe_unused]] auto t = Nav::loja(eu, eu->jogo);
                               }});
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(tela);
}

QWidget* TelaHerois::_construir(const Json& dados) {
  // Kept so that _montar can redraw for a new filter or order without asking the server again.
  _dados = dados;
  auto* corpo = new QWidget;
  corpo->setObjectName(QStringLiteral("herois-corpo"));
  auto* l = new QVBoxLayout(corpo);
  l->setContentsMargins(12, 8, 12, 8);
  // Must be set before _montar, which returns at once when it has no body to fill.
  _corpo = corpo;
  _montar();
  return corpo;
}

// Empties the body and fills it again from the stored document, so widgets from an earlier run
// must not be kept. The cast relies on _construir giving the body a vertical box layout.
void TelaHerois::_montar() {
  if (!_corpo || !_dados) return;
  auto* l = static_cast<QVBoxLayout*>(_corpo->layout());
  componentes::esvaziar(l);
  const QString lingua = jogo.lingua;
  const Textos tx(lingua);
  const auto entradas = herois::indexar(*_dados);
  const auto mostrados = herois::lista(entradas, _filtro, _porMaestria, lingua);
  QPointer<TelaHerois> eu(this);

  auto* topo = new QWidget;
  auto* c = new QVBoxLayout(topo);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(8);
  auto* linha = new QHBoxLayout;
  std::vector<std::pair<int, QString>> opcoes{{0, tx.t(QStringLiteral("todos"))}};
  for (std::size_t i = 0; i < papeis.size(); ++i) opcoes.emplace_back(static_cast<int>(i + 1), escolha::nomePapel(papeis[i], lingua));
  int valor = 0;
  // The inverse of the callback's mapping: the third role has index 2 and becomes option 3, and
  // option 3 leads back to papeis[2].
  if (_filtro) valor = 1 + static_cast<int>(std::find(papeis.begin(), papeis.end(), *_filtro) - papeis.begin());
  auto* seletor = new SeletorVorane<int>({.valor = valor,
                                          .opcoes = opcoes,
                                          .aoMudar = [eu](const int& n) {
                                            if (!eu) return;
                                            eu->definirFiltro(n <= 0 || n > 6 ? std::nullopt
                                                                              : std::optional<Papel>(papeis[static_cast<std::size_t>(n - 1)]));
                                          },
                                          .rotulo = tx.t(QStringLiteral("papel")),
                                          .expandir = true});
  seletor->setObjectName(QStringLiteral("seletor-papel"));
  seletor->setMaximumWidth(320);
  linha->addWidget(seletor, 1);
  linha->addSpacing(12);
  // Counts from the full map rather than from the heroes shown, so choosing a role leaves it
  // unchanged.
  _contador = new TextoVorane(
      tx.t(QStringLiteral("possui_x_de_y"), {{QStringLiteral("a"), QString::number(herois::possuidos(entradas))}, {QStringLiteral("b"), QStringLiteral("50")}}),
      tema::tituloEstilo(15, {.cor = QColor::fromRgba(ouro)}));
  _contador->setObjectName(QStringLiteral("contador"));
  _contador->definirMaxLinhas(1);
  linha->addWidget(_contador, 0, Qt::AlignVCenter);
  linha->addStretch(1);
  c->addLayout(linha);
  // When the sort is on, the label names the present order; when it is off, it names what a tap
  // does. Languages other than Japanese and English get the Portuguese text.
  const QString rotuloOrdem = _porMaestria ? (lingua == QLatin1String("ja") ? QStringLiteral("熟練度順")
                                                  : lingua == QLatin1String("en") ? QStringLiteral("By mastery")
                                                                                   : QStringLiteral("Ordem por maestria"))
                                           : (lingua == QLatin1String("ja") ? QStringLiteral("熟練度で並べ替え")
                                                  : lingua == QLatin1String("en") ? QStringLiteral("Sort by mastery")
                                                                                   : QStringLiteral("Ordenar por maestria"));
  auto* ordem = new BotaoVorane({.rotulo = rotuloOrdem,
                                 .aoTocar = [eu] {
                                   if (eu) eu->alternarOrdem();
                                 },
                                 .estilo = _porMaestria ? EstiloBotao::ouro : EstiloBotao::secundario});
  ordem->setObjectName(QStringLiteral("ordem"));
  auto* linhaOrdem = new QHBoxLayout;
  linhaOrdem->addWidget(ordem);
  linhaOrdem->addStretch(1);
  c->addLayout(linhaOrdem);
  l->addWidget(topo);

  // Without a grid there is nothing for cartoes to find, so it returns an empty list.
  if (mostrados.empty()) {
    l->addWidget(new EstadoVazio(tx.t(QStringLiteral("nenhum_heroi_papel")), Gx::colecao), 1);
    return;
  }
  const QString atual = jogo.heroiAtual();
  // The factory is called again as the user scrolls, long after this method has returned, so it
  // captures the list, the map and the strings by value. The current hero is therefore the one at
  // the time of this redraw.
  auto* grade = new GradeHerois(static_cast<int>(mostrados.size()), [eu, mostrados, entradas, atual, lingua](int i) -> QWidget* {
    const HeroiDef* h = mostrados[static_cast<std::size_t>(i)];
    const QString id = qsHerois(h->id);
    const auto it = entradas.find(id);
    // A hero of the table that the document doesn't list gets a card without an entry: darkened,
    // with no price.
    std::optional<Json> entrada;
    if (it != entradas.end()) entrada = it->second;
    return new _CartaoHeroi(*h, entrada, [eu, id] {
                              if (eu) [[maybe_unused]] auto t = eu->_abrir(id);
                            }, atual == id, lingua);
  });
  grade->setObjectName(QStringLiteral("grade-herois"));
  auto* rolagem = new QScrollArea;
  rolagem->setObjectName(QStringLiteral("rolagem-herois"));
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  // Transparent through the widget flags rather than a style sheet: one on the scroll area would put
  // every widget of every card under the style-sheet style (polished and sized through it). The
  // scroll area turns its widget's fill on, so it is turned off after.
  rolagem->setAutoFillBackground(false);
  rolagem->viewport()->setAutoFillBackground(false);
  rolagem->setWidget(grade);
  grade->setAutoFillBackground(false);
  rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  l->addWidget(rolagem, 1);
}

// Before the first document arrives _montar does nothing, but the value is kept and applies to the
// first build.
void TelaHerois::definirFiltro(std::optional<Papel> papel) {
  _filtro = papel;
  _montar();
}

void TelaHerois::alternarOrdem() {
  _porMaestria = !_porMaestria;
  _montar();
}

// Every card of the grid in order; cards still out of view are made now.
std::vector<_CartaoHeroi*> TelaHerois::cartoes() const {
  std::vector<_CartaoHeroi*> r;
  if (!_corpo) return r;
  // GradeHerois has no Q_OBJECT of its own, so it is looked up as a plain widget by name and then
  // cast with dynamic_cast.
  auto* grade = dynamic_cast<GradeHerois*>(_corpo->findChild<QWidget*>(QStringLiteral("grade-herois")));
  if (!grade) return r;
  for (QWidget* w : grade->todos())
    if (auto* c = qobject_cast<_CartaoHeroi*>(w)) r.push_back(c);
  return r;
}

QString TelaHerois::contador() const { return _contador ? _contador->texto() : QString(); }

// The parameter is emptied before the first wait and each awaited task is a named value: this
// compiler may destroy either twice when an awaited task ends in an exception.
QCoro::Task<> TelaHerois::_abrir(QString heroiRecebido) {
  const QString heroi = std::exchange(heroiRecebido, QString());
  // The screen can be destroyed while the sheet is open. After the wait, members are reached just
  // through this pointer, once it has been tested.
  QPointer<TelaHerois> eu(this);
  QCoro::Task<> ficha = Nav::heroi(this, jogo, heroi);
  co_await std::move(ficha);
  if (eu && eu->_carrega) {
    QCoro::Task<> recarregar = eu->_carrega->recarregar();
    co_await std::move(recarregar);
  }
}
