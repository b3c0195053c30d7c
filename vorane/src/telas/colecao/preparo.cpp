/*
 * Shows the sparks and the resonances with their talents, and saves the player's choice with one
 * tap. The loader runs `_carregar`, which fetches the unlocks and the current choice into
 * `_liberacoes` and `_pre`; `_construir` then makes an empty container and `_montar` fills it from
 * those two members. A tap on an unlocked entry posts the choice, passes the answer to `Jogo` and
 * rebuilds the container, while a locked entry only shows the level it needs. The hero decides
 * just the recommendation texts and stars and is not part of what is saved.
 */
#include "src/telas/colecao/preparo.hpp"
#include "src/l10n/utf8.hpp"

#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/som.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/tema.hpp"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace {

using tema::cores::acento;
using tema::cores::roxo;
using tema::cores::ouro;
using tema::cores::borda;
using tema::cores::textoApagado;


QString em(const TextoL& t, const QString& lingua) { return qs(t.em(lingua.toStdString())); }

// An empty name gives "?", so the fallback label of an icon is never blank.
QString inicial(const QString& nome) { return nome.isEmpty() ? QStringLiteral("?") : nome.left(1).toUpper(); }

// A value that is not an object, a missing key and a value that is not a string all give none,
// which the screen treats as nothing selected.
std::optional<QString> textoDePreparo(const Json& m, const char* chave) {
  if (!m.is_object()) return std::nullopt;
  const auto it = m.find(chave);
  if (it == m.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

// Unlocked only when the entry exists and its flag is the boolean true. An absent id, an absent
// flag or a 1 in place of true all count as locked. Calling `find` on the entry relies on `ler`
// storing nothing but objects.
bool liberada(const std::map<QString, Json>& tabela, std::string_view id) {
  const auto it = tabela.find(qs(id));
  if (it == tabela.end()) return false;
  const auto l = it->second.find("liberada");
  return l != it->second.end() && l->is_boolean() && l->get<bool>();
}

std::optional<Json> entrada(const std::map<QString, Json>& tabela, std::string_view id) {
  const auto it = tabela.find(qs(id));
  if (it == tabela.end()) return std::nullopt;
  return it->second;
}

// A cooldown in whole seconds.
QString segundosInteiros(double s) {
  // NaN and infinities give "0". The clamp comes before the rounding, so a huge value cannot
  // overflow the integer: 12.5 gives "13", -3 gives "0" and 2e9 gives "1000000".
  if (!std::isfinite(s)) return QStringLiteral("0");
  return QString::number(static_cast<qint64>(std::llround(std::clamp(s, 0.0, 1e6))));
}

// The spark tiles: three columns, tiles 1.05 times as wide as high, 6 apart.
class GradeCentelhas final : public QWidget {
public:
  explicit GradeCentelhas(QWidget* pai = nullptr) : QWidget(pai) {}
  // The grid becomes the parent and owner of the tile. Tiles are placed only in `resizeEvent`, so
  // they have to be added before the grid gets its size.
  void adicionar(QWidget* w) {
    w->setParent(this);
    _tiles.push_back(w);
  }
  bool hasHeightForWidth() const override { return true; }
  // Two gaps of 6 are taken off the width before it is split in three. Seven tiles at width 360
  // need 3 rows: each tile is 116 wide and about 110.5 high, so the rows take 331.4 plus 12 for
  // the gaps, rounded up to 344. Without tiles the height is 0.
  int heightForWidth(int w) const override {
    const int linhas = static_cast<int>((_tiles.size() + 2) / 3);
    const double lado = (w - 12) / 3.0;
    return static_cast<int>(std::ceil(linhas * lado / 1.05 + std::max(0, linhas - 1) * 6));
  }
  QSize sizeHint() const override { return {360, heightForWidth(360)}; }

protected:
  // Uses the same arithmetic as `heightForWidth`; the two must change together or the last row
  // would be cut off. At width 360, tile 4 is in column 1 and row 1, so it starts at x 122 and y
  // about 116.5. `toAlignedRect` rounds outwards, so no tile is smaller than computed.
  void resizeEvent(QResizeEvent*) override {
    const double lado = (width() - 12) / 3.0;
    const double alto = lado / 1.05;
    for (std::size_t i = 0; i < _tiles.size(); ++i) {
      const int c = static_cast<int>(i % 3), l = static_cast<int>(i / 3);
      _tiles[i]->setGeometry(QRectF(c * (lado + 6), l * (alto + 6), lado, alto).toAlignedRect());
    }
  }

private:
  std::vector<QWidget*> _tiles;
};

// An icon with a gold star over its top right corner when recommended.
QWidget* iconeComEstrela(QWidget* icone, double lado, bool recomendado) {
  // The box is larger than the icon to leave room for the star. For a side of 40 the box is 48 ×
  // 44, the icon sits at (4, 4) and the star spans x 34 to 48, ending at the right edge. The star
  // is created after the icon is placed in the box, so it is painted on top of it.
  auto* caixa = new QWidget;
  caixa->setFixedSize(static_cast<int>(lado + 8), static_cast<int>(lado + 4));
  icone->setParent(caixa);
  icone->setGeometry(4, 4, static_cast<int>(lado), static_cast<int>(lado));
  if (recomendado) {
    auto* estrela = new IconeVorane({.glifo = Gx::estrela, .tamanho = 14, .cor = QColor::fromRgba(ouro)}, caixa);
    estrela->setObjectName(QStringLiteral("recomendado"));
    estrela->setGeometry(static_cast<int>(lado - 6), 0, 14, 14);
  }
  return caixa;
}

// What one spark tile needs. `sub` holds the cooldown or the unlock note, and `aoTocar` either
// saves or warns; the tile itself does not know whether it is locked. The tile takes over `icone`.
struct ParamsEscolha {
  QString id;
  QWidget* icone;
  QString nome;
  QString sub;
  QString descricao;
  bool selecionada;
  bool recomendada;
  std::function<void()> aoTocar;
};

// One spark tile.
ToqueVorane* escolhaCentelha(ParamsEscolha p) {
  auto* conteudo = new QWidget;
  auto* col = new QVBoxLayout(conteudo);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  col->addWidget(iconeComEstrela(p.icone, 40, p.recomendada), 0, Qt::AlignHCenter);
  auto* nome = new TextoVorane(p.nome, tema::corpoEstilo(13, {.peso = 700}));
  nome->definirMaxLinhas(1);
  nome->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  col->addWidget(nome);
  auto* sub = new TextoVorane(p.sub, tema::corpoEstilo(11, {.cor = QColor::fromRgba(textoApagado)}));
  sub->setObjectName(QStringLiteral("sub"));
  sub->definirMaxLinhas(1);
  sub->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  col->addWidget(sub);
  // The stretch keeps the icon and texts at the top when the grid makes the tile higher than its
  // content.
  col->addStretch(1);
  auto* painel = new PainelVorane(conteudo, {.recuo = {4, 4, 4, 4},
                                             .cor = tema::cor(p.selecionada ? tema::cores::selecao : tema::cores::superficie),
                                             .borda = QColor::fromRgba(p.selecionada ? acento : borda),
                                             .chanfro = 10,
                                             .opacidade = 1});
  // Only the callback is moved out of `p`; the texts are still read for the label, the hint and
  // the object name.
  auto* toque = new ToqueVorane(painel, {.aoTocar = std::move(p.aoTocar),
                                         .rotulo = p.nome + QStringLiteral(". ") + p.descricao + QStringLiteral(". ") + p.sub,
                                         .dica = p.descricao,
                                         .selecionado = p.selecionada});
  toque->layout()->setAlignment(painel, {});  // the plate fills the tile
  toque->setObjectName(QStringLiteral("centelha-") + p.id);
  return toque;
}

}  // namespace

// ---- Reading the answer ----

TelaPreparo::Liberacoes TelaPreparo::ler(const Json& resposta) {
  // Turns the answer into two maps by id. A container of the wrong type throws, while a missing
  // list or a malformed entry is tolerated, so one bad entry cannot block the screen.
  if (!resposta.is_object()) throw std::invalid_argument("ressonancias: not an object");
  // "pre" is not stored here, but it is checked because `_carregar` reads it from the same answer
  // after this call.
  if (const auto it = resposta.find("pre"); it != resposta.end() && !it->is_object())
    throw std::invalid_argument("ressonancias: \"pre\" is not an object");
  Liberacoes r;
  const auto lista = [&](const char* chave, std::map<QString, Json>& destino) {
    const auto it = resposta.find(chave);
    // A missing list leaves its map empty, which later shows all entries of that kind as locked.
    if (it == resposta.end()) return;
    if (!it->is_array()) throw std::invalid_argument(std::string("ressonancias: \"") + chave + "\" is not a list");
    for (const auto& e : *it) {
      // Entries that are not objects, or have no string id, are skipped. The readers of the maps
      // depend on this, as they look up keys without testing the type.
      if (!e.is_object()) continue;
      if (auto id = textoDePreparo(e, "id")) destino.emplace(*id, e);  // the first entry of an id counts
    }
  };
  lista("centelhas", r.centelhas);
  lista("ressonancias", r.ressonancias);
  return r;
}

QString TelaPreparo::nivelDe(const std::optional<Json>& e) {
  if (!e) return QStringLiteral("?");
  const auto it = e->find("nivel");
  if (it == e->end()) return QStringLiteral("?");
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  if (it->is_number_integer() || it->is_number_unsigned()) return QString::fromStdString(it->dump());
  if (it->is_number_float() && std::isfinite(it->get<double>())) return QString::number(it->get<double>());
  return QStringLiteral("?");
}

// ---- The screen ----

TelaPreparo::TelaPreparo(Jogo& jogo_, QString heroi_, QWidget* pai) : QWidget(pai), jogo(jogo_), heroi(std::move(heroi_)) {
  const Textos tx(jogo.lingua);
  auto* corpo = new QWidget;
  auto* l = new QVBoxLayout(corpo);
  l->setContentsMargins(12, 8, 12, 8);
  // The loader's callbacks may run after the screen is closed, so they capture a guarded pointer
  // and not `this`.
  QPointer<TelaPreparo> eu(this);
  // The builder has to return a widget in every case, hence the blank one when the screen is gone.
  // It ignores the reload function it receives, because a save refreshes the screen through
  // `_montar` without loading again.
  _carrega = new CarregaApi({.carregar = [eu] { return _carregar(eu); },
                             .construir = [eu](QWidget*, const Json& dados, std::function<void()>) -> QWidget* {
                               return eu ? eu->_construir(dados) : new QWidget;
                             }});
  l->addWidget(_carrega);
  auto* tela = new TelaVorane({.titulo = tx.t(QStringLiteral("preparar")), .corpo = corpo, .semMoedas = true});
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(tela);
}

// Takes the screen as a guarded pointer because it may be closed during the request. The API
// pointer is fetched before the wait, and the screen is tested again after it.
QCoro::Task<Json> TelaPreparo::_carregar(QPointer<TelaPreparo> tela) {
  if (!tela) throw ApiErro(QStringLiteral("generico"), 0);
  Api* api = &tela->jogo.api;
  Json r = co_await api->get(QStringLiteral("/ressonancias"));
  // Parsing comes before any member is written, so an answer that throws here leaves the previous
  // state of the screen untouched.
  Liberacoes l = ler(r);  // a wrongly typed answer fails the load
  if (tela) {
    const auto it = r.find("pre");
    // The choice in the answer wins; without one, the choice `Jogo` already holds is used. `ler`
    // has made sure that a "pre" in the answer is an object, so the next line matters for the
    // fallback, and with an empty object nothing is shown as selected.
    tela->_pre = it != r.end() ? *it : tela->jogo.pre();
    if (!tela->_pre.is_object()) tela->_pre = Json::object();
    tela->_liberacoes = std::move(l);
  }
  co_return r;
}

QWidget* TelaPreparo::_construir(const Json& dados) {
  // Covers a build for which `_carregar` has not filled the unlocks. Data that cannot be parsed
  // gives empty maps, so the screen appears with everything locked instead of staying blank.
  if (!_liberacoes) {
    try {
      _liberacoes = ler(dados);
    } catch (const std::invalid_argument&) {
      _liberacoes = Liberacoes{};
    }
  }
  auto* corpo = new QWidget;
  corpo->setObjectName(QStringLiteral("preparo-corpo"));
  // The layout must be a `QHBoxLayout`: `_montar` casts to that type without checking.
  new QHBoxLayout(corpo);
  corpo->layout()->setContentsMargins(0, 0, 0, 0);
  _corpo = corpo;
  _montar();
  return corpo;
}

// Empties the container and builds both columns again from `_pre` and `_liberacoes`. It runs after
// loading and after each successful save, and does nothing until the container and the unlocks
// exist.
void TelaPreparo::_montar() {
  if (!_corpo || !_liberacoes) return;
  auto* linha = static_cast<QHBoxLayout*>(_corpo->layout());
  // `takeAt` hands the layout item to the caller, so it is deleted here; its widget is a separate
  // object and is released on its own.
  while (QLayoutItem* item = linha->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Out of the tree at once, so nothing finds the old tiles; deleted once the event ends.
      w->hide();
      w->setParent(nullptr);
      // Deletion is deferred because a tap on one of these widgets may have started the work that
      // led here.
      w->deleteLater();
    }
    delete item;
  }
  linha->setSpacing(12);
  const Textos tx(jogo.lingua);
  const QString lingua = jogo.lingua;
  const HeroiDef& h = herois::heroiPorId(heroi.toStdString());
  const QString nomeHeroi = em(h.nome, lingua);
  // A key that is absent gives none, which equals no id, so no entry is highlighted.
  const auto spell = textoDePreparo(_pre, "spell");
  const auto ress = textoDePreparo(_pre, "ress");
  const auto talento = textoDePreparo(_pre, "talento");
  QPointer<TelaPreparo> eu(this);
  // Makes the tap action of an unlocked entry. Each action carries its own copy of the body to
  // post, independent of the loop that built it.
  const auto salvar = [eu](Json corpo) -> std::function<void()> {
    return [eu, corpo = std::move(corpo)] {
      if (eu) [[maybe_unused]] auto t = eu->_salvar(corpo);
    };
  };
  // Makes the tap action of a locked entry: it shows the unlock note and sends nothing.
  const auto aviso = [eu](QString texto) -> std::function<void()> {
    return [eu, texto = std::move(texto)] {
      if (eu) componentes::toast(eu, texto, true);
    };
  };

  // Sparks.
  auto* colCentelhas = new QWidget;
  colCentelhas->setObjectName(QStringLiteral("coluna-centelhas"));
  auto* c = new QVBoxLayout(colCentelhas);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(6);
  c->addWidget(new TituloSecao(tx.t(QStringLiteral("centelha"))));
  auto* recC = new TextoVorane(tx.t(QStringLiteral("recomendado_para"),
                                    {{"h", nomeHeroi}, {"x", em(itens::centelhaPorId(h.centelha).nome, lingua)}}),
                               tema::corpoEstilo(12, {.cor = QColor::fromRgba(textoApagado)}));
  recC->setObjectName(QStringLiteral("recomendado-centelha"));
  c->addWidget(recC);
  auto* grade = new GradeCentelhas;
  for (const CentelhaDef& def : itens::tabelaCentelhas) {
    const QString id = qs(def.id);
    const bool livre = liberada(_liberacoes->centelhas, def.id);
    const QString nome = em(def.nome, lingua);
    // The unlock level of a spark comes from the server's entry and can be "?"; the resonances
    // below take theirs from the local table.
    const QString nivel = nivelDe(entrada(_liberacoes->centelhas, def.id));
    const QString bloqueio = tx.t(QStringLiteral("libera_nivel"), {{"n", nivel}});
    // An unlocked spark shows its cooldown and a locked one the level it needs, so both kinds of
    // tile keep the same number of lines.
    const QString sub = livre ? tx.t(QStringLiteral("recarga_x"), {{"s", segundosInteiros(def.recarga)}}) : bloqueio;
    auto* icone = new IconeQuadrado({.caminho = Arte::centelha(id), .sigla = inicial(nome), .cor = QColor::fromRgba(acento),
                                     .tamanho = 40, .apagado = !livre});
    // The lock decides which action the tile gets. The body names only the spark, without the
    // resonance or the talent.
    grade->adicionar(escolhaCentelha({.id = id,
                                      .icone = icone,
                                      .nome = nome,
                                      .sub = sub,
                                      .descricao = em(def.descricao, lingua),
                                      .selecionada = spell == id,
                                      .recomendada = def.id == h.centelha,
                                      .aoTocar = livre ? salvar(Json{{"spell", id.toStdString()}}) : aviso(bloqueio)}));
  }
  c->addWidget(grade);
  c->addStretch(1);
  // The stretch factors 4 here and 5 for the resonances divide the free width between the columns
  // in that ratio.
  linha->addWidget(colCentelhas, 4);

  // Resonances.
  auto* colRess = new QWidget;
  colRess->setObjectName(QStringLiteral("coluna-ressonancias"));
  auto* r = new QVBoxLayout(colRess);
  r->setContentsMargins(0, 0, 0, 0);
  r->setSpacing(6);
  r->addWidget(new TituloSecao(tx.t(QStringLiteral("ressonancia"))));
  auto* recR = new TextoVorane(tx.t(QStringLiteral("recomendado_para"),
                                    {{"h", nomeHeroi}, {"x", em(itens::ressonanciaPorId(h.ressonancia).nome, lingua)}}),
                               tema::corpoEstilo(12, {.cor = QColor::fromRgba(textoApagado)}));
  recR->setObjectName(QStringLiteral("recomendado-ressonancia"));
  r->addWidget(recR);
  // Only the list of cards scrolls; the title and the recommendation above it stay in place.
  auto* rolagem = new QScrollArea;
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setWidgetResizable(true);
  rolagem->viewport()->setAutoFillBackground(false);
  auto* lista = new QWidget;
  lista->setAutoFillBackground(false);
  auto* cartoes = new QVBoxLayout(lista);
  cartoes->setContentsMargins(0, 0, 0, 0);
  cartoes->setSpacing(8);
  for (const RessonanciaDef& def : itens::tabelaRessonancias) {
    const QString id = qs(def.id);
    const bool livre = liberada(_liberacoes->ressonancias, def.id);
    const bool selecionada = ress == id;
    const QString nome = em(def.nome, lingua);
    const QString descricao = em(def.descricao, lingua);
    // This level comes from the resonance table, so it is known even when the server sent no entry
    // for the id.
    const QString bloqueio = tx.t(QStringLiteral("libera_nivel"), {{"n", QString::number(def.nivelLiberacao)}});
    auto* cartao = new QWidget;
    auto* cc = new QVBoxLayout(cartao);
    cc->setContentsMargins(0, 0, 0, 0);
    cc->setSpacing(6);
    // Top row.
    auto* topo = new QWidget;
    auto* tl = new QHBoxLayout(topo);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(8);
    tl->addWidget(new IconeQuadrado({.caminho = Arte::ressonancia(id), .sigla = inicial(nome), .cor = QColor::fromRgba(roxo), .tamanho = 40}),
                  0, Qt::AlignTop);
    auto* textos = new QWidget;
    auto* tt = new QVBoxLayout(textos);
    tt->setContentsMargins(0, 0, 0, 0);
    tt->setSpacing(2);
    auto* cabeca = new QWidget;
    auto* ch = new QHBoxLayout(cabeca);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(6);
    ch->addWidget(new TextoVorane(nome.toUpper(), tema::tituloEstilo(16)));
    if (def.id == h.ressonancia) {
      auto* estrela = new IconeVorane({.glifo = Gx::estrela, .tamanho = 14, .cor = QColor::fromRgba(ouro)});
      estrela->setObjectName(QStringLiteral("recomendado"));
      ch->addWidget(estrela);
    }
    ch->addStretch(1);
    if (!livre) {
      auto* nivel = new TextoVorane(bloqueio, tema::corpoEstilo(12, {.cor = QColor::fromRgba(ouro), .peso = 700}));
      nivel->setObjectName(QStringLiteral("bloqueio"));
      ch->addWidget(nivel);
    }
    tt->addWidget(cabeca);
    tt->addWidget(new TextoVorane(descricao, tema::corpoEstilo(12, {.cor = QColor::fromRgba(textoApagado)})));
    tl->addWidget(textos, 1);
    // Tapping the top row picks the resonance together with its first talent. If the card is
    // already selected with its second talent, the tap therefore goes back to the first.
    const std::string primeiro(def.talentos[0].id);
    auto* toqueTopo = new ToqueVorane(topo, {.aoTocar = livre ? salvar(Json{{"ress", id.toStdString()}, {"talento", primeiro}}) : aviso(bloqueio),
                                             .rotulo = nome + QStringLiteral(". ") + descricao,
                                             .selecionado = selecionada});
    toqueTopo->layout()->setAlignment(topo, {});
    toqueTopo->setObjectName(QStringLiteral("ress-") + id);
    cc->addWidget(toqueTopo);
    // Talents, only when unlocked.
    if (livre) {
      auto* talentos = new QWidget;
      auto* tr = new QHBoxLayout(talentos);
      tr->setContentsMargins(0, 0, 0, 0);
      tr->setSpacing(6);
      for (const TalentoDef& t : def.talentos) {
        const QString tid = qs(t.id);
        // Both the resonance and the talent have to match, so a talent id left in `_pre` without
        // its resonance highlights nothing.
        const bool realce = selecionada && talento == tid;
        auto* conteudo = new QWidget;
        auto* tc = new QVBoxLayout(conteudo);
        tc->setContentsMargins(0, 0, 0, 0);
        tc->setSpacing(2);
        const QString tnome = em(t.nome, lingua), tdesc = em(t.descricao, lingua);
        tc->addWidget(new TextoVorane(tnome, tema::corpoEstilo(13, {.peso = 700})));
        tc->addWidget(new TextoVorane(tdesc, tema::corpoEstilo(11, {.cor = QColor::fromRgba(textoApagado)})));
        QColor fundo = QColor::fromRgba(realce ? roxo : tema::cores::campo);
        // The highlight is a purple at a quarter of its strength. The same alpha is passed on as
        // the panel's opacity below, so the two values stay equal.
        if (realce) fundo.setAlphaF(0.25);
        auto* placa = new PainelVorane(conteudo, {.recuo = {8, 6, 8, 6},
                                                  .cor = fundo,
                                                  .borda = QColor::fromRgba(realce ? roxo : borda),
                                                  .chanfro = 8,
                                                  .opacidade = fundo.alphaF()});
        placa->setMinimumHeight(48);
        // The talent is sent together with its resonance, so tapping a talent on a card that is
        // not selected chooses both at once.
        auto* toque = new ToqueVorane(placa, {.aoTocar = salvar(Json{{"ress", id.toStdString()}, {"talento", tid.toStdString()}}),
                                              .rotulo = tnome + QStringLiteral(". ") + tdesc,
                                              .selecionado = realce});
        toque->layout()->setAlignment(placa, {});
        toque->setObjectName(QStringLiteral("talento-") + tid);
        tr->addWidget(toque, 1);
      }
      cc->addWidget(talentos);
    }
    auto* painel = new PainelVorane(cartao, {.recuo = {8, 8, 8, 8},
                                             .cor = QColor::fromRgba(selecionada ? 0xFF1F1640 : tema::cores::superficie),
                                             .borda = QColor::fromRgba(selecionada ? roxo : borda),
                                             .chanfro = 12,
                                             .opacidade = 1});
    painel->setObjectName(QStringLiteral("cartao-") + id);
    painel->setProperty("selecionado", selecionada);
    painel->setProperty("liberado", livre);
    // The whole card is dimmed, but its top row stays tappable and answers with the unlock note.
    if (!livre) {
      auto* opaco = new QGraphicsOpacityEffect(painel);
      opaco->setOpacity(0.55);
      painel->setGraphicsEffect(opaco);
    }
    cartoes->addWidget(painel);
  }
  cartoes->addStretch(1);
  rolagem->setWidget(lista);
  lista->setAutoFillBackground(false);  // the scroll area turned it on
  r->addWidget(rolagem, 1);
  linha->addWidget(colRess, 5);
}

// Posts one choice and shows the result the server returns; the screen is not changed ahead of the
// answer. Taps made while a save is running are dropped, not queued.
QCoro::Task<> TelaPreparo::_salvar(Json corpo) {
  if (_salvando) co_return;
  _salvando = true;
  QPointer<TelaPreparo> eu(this);
  // Taken before the wait, because the members cannot be read once the screen may have been
  // deleted. `Jogo` has to outlive the request.
  Jogo* j = &jogo;
  Api* api = &jogo.api;
  try {
    const Json r = co_await api->post(QStringLiteral("/pre"), std::move(corpo));
    // An answer without an object under "pre" counts as an empty choice, and that is what gets
    // applied and shown.
    Json pre = Json::object();
    if (r.is_object())
      if (const auto it = r.find("pre"); it != r.end() && it->is_object()) pre = *it;
    // Applied before the screen is tested, so a choice saved just before closing still reaches the
    // shared state.
    j->aplicar(pre);
    if (eu) {
      eu->_pre = pre;
      // Rebuilding replaces the tile that was tapped, and the highlights now follow the server's
      // answer.
      eu->_montar();
    }
    Som::toque();
  } catch (const ApiErro&) {
    // After an API error `_pre` is unchanged and nothing is rebuilt, so the previous choice stays
    // highlighted.
    if (eu) componentes::mostrarErro(eu, std::current_exception());
  } catch (...) {
    // The flag is cleared before the exception goes on; otherwise every later tap on this screen
    // would be ignored.
    if (eu) eu->_salvando = false;
    throw;
  }
  // Reached after a success and after an API error alike. The flag belongs to the screen, so it is
  // cleared only if the screen still exists.
  if (eu) eu->_salvando = false;
}
