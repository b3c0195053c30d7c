// The pages of the wiki's sections: entry lists and pages from the game tables, the fixed text
// keys and the guide content.
#include "src/telas/colecao/wiki.hpp"

#include "dados/arenas.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/plataforma/registro.hpp"
#include "src/plataforma/url.hpp"
#include "src/servicos/guia_conteudo.hpp"
#include "src/telas/social/perfil/conduta.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using tema::cores::acento;
using tema::cores::ouro;
using tema::cores::campo;

QColor corSecao(QRgb argb, double opacidade = 1.0) { return tema::cor(argb, opacidade); }
QString qsSecao(std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); }

// Indexed by the numeric value of `ItemDef::categoria`, so the rows must follow the enum's order:
// value 2 reads Magia, Magic, 魔法. The index is not checked, so a new category needs its row here.
constexpr std::array<TextoL, 5> nomesCategorias{{{"Movimento", "Movement", "移動"},
                                                 {"Ataque", "Attack", "攻撃"},
                                                 {"Magia", "Magic", "魔法"},
                                                 {"Defesa", "Defense", "防御"},
                                                 {"Suporte", "Support", "サポート"}}};

// Each name yields two text keys, a heading and a body: "moedas" becomes `wk_p_moedas_t` and
// `wk_p_moedas_x`. The array order is the order on the page.
constexpr std::array<const char*, 9> topicosProgresso{"moedas", "nivel", "calendario", "sequencia", "missoes",
                                                      "passe",  "ligas", "loja",       "presente"};
// Same scheme with the prefix `wk_g_`: "rota" reads `wk_g_rota_t` and `wk_g_rota_x`.
constexpr std::array<const char*, 12> termosGlossario{"rota",     "eco",         "torre",    "nucleo", "selva", "arbusto",
                                                      "centelha", "ressonancia", "ultimate", "farm",   "gank",  "mvp"};
// Same scheme with the prefix `tut_`: "itens" reads `tut_itens_t` and `tut_itens_x`.
constexpr std::array<const char*, 7> topicosComoJogar{"objetivo", "controles", "rotas", "torres", "selva", "itens", "retorno"};

// The page: a left-aligned column.
struct Pagina {
  // Must stay declared before `v`, whose initializer uses it. The widget has no parent and this
  // struct never deletes it; it passes to the caller through `fim`.
  QWidget* w = new QWidget;
  QVBoxLayout* v = new QVBoxLayout(w);
  Pagina() {
    v->setContentsMargins(4, 4, 4, 12);
    v->setSpacing(6);
  }
  void por(QWidget* filho) { v->addWidget(filho); }
  // Takes the list that `_blocos` returns; an empty list adds nothing.
  void por(const std::vector<QWidget*>& filhos) {
    for (QWidget* f : filhos) v->addWidget(f);
  }
  // Comes on top of the layout's own 6 px between rows: `espaco(2)` leaves 8 px, `espaco(0)`
  // leaves the usual 6.
  void espaco(int n) { v->addSpacing(n); }
  void aDireita(QWidget* filho) { v->addWidget(filho, 0, Qt::AlignRight); }
  // Call once, after the last row: the stretch has to be the final item, since a row added later
  // would sit below it at the bottom of the page.
  QWidget* fim() {
    v->addStretch(1);
    return w;
  }
};

// A box that keeps `largura : altura` and clips its content with the kit's chamfer.
class CaixaProporcao final : public QWidget {
public:
  // (No layout inside: a parent layout asks a widget with a layout for that layout's height.)
  CaixaProporcao(double razao, QWidget* filho) : _razao(razao), _filho(filho) {
    // Tells parent layouts that the height follows from the width, in agreement with the overrides
    // below.
    QSizePolicy pol(QSizePolicy::Preferred, QSizePolicy::Preferred);
    pol.setHeightForWidth(true);
    setSizePolicy(pol);
    // Makes the child owned by this box. No layout manages it, so its geometry comes only from
    // `resizeEvent`.
    _filho->setParent(this);
  }
  bool hasHeightForWidth() const override { return true; }
  // Height is width divided by the ratio, rounded: at 16:7 a width of 480 gives 210 and the
  // minimum width of 64 gives 28.
  int heightForWidth(int w) const override { return static_cast<int>(std::round(w / _razao)); }
  QSize sizeHint() const override { return {480, heightForWidth(480)}; }
  QSize minimumSizeHint() const override { return {64, heightForWidth(64)}; }

protected:
  // The child always fills the box; without this it would keep its initial geometry when the box
  // is resized.
  void resizeEvent(QResizeEvent*) override { _filho->setGeometry(rect()); }

private:
  double _razao;
  QWidget* _filho;
};

// A plain colour box (the placeholder of missing pictures).
class CaixaWiki final : public QWidget {
public:
  explicit CaixaWiki(QColor cor) : _cor(std::move(cor)) {}

protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), _cor); }

private:
  QColor _cor;
};

BotaoVorane* botaoWiki(const QString& rotulo, EstiloBotao estilo, std::function<void()> aoTocar) {
  return new BotaoVorane({.rotulo = rotulo, .aoTocar = std::move(aoTocar), .estilo = estilo});
}

// Takes the address by value because the coroutine can outlive the tap handler that started it; a
// reference could dangle after the first suspension.
QCoro::Task<> abrirLink(QUrl url) {
  // Only https pages with a host leave the app; what the browser answers changes nothing here.
  if (!plataforma::linkPermitido(url)) co_return;
  // With no launcher registered the tap does nothing.
  auto* lancador = plataforma::obter<plataforma::LancadorUrl>();
  if (!lancador) co_return;
  // The tap handler drops the task, so nobody would receive an exception from it; a failed launch
  // ends here without a message.
  try {
    [[maybe_unused]] const bool aberto = co_await lancador->abrirNoNavegador(std::move(url));
  } catch (...) {
  }
}

}  // namespace

// Returns pointers into `itens::tabelaItens`, not copies. The list is sorted anew on each call,
// and `_conteudo` finds an item by its position in it, so the order has to be repeatable.
std::vector<const ItemDef*> TelaWiki::itensOrdenados() {
  std::vector<const ItemDef*> r;
  for (const ItemDef& i : itens::tabelaItens) r.push_back(&i);
  // Category decides before price: an item of category 1 at 900 comes before one of category 2 at
  // 300. Two items equal in both compare as neither smaller, and the stable sort then keeps them
  // in table order.
  std::stable_sort(r.begin(), r.end(), [](const ItemDef* a, const ItemDef* b) {
    if (a->categoria != b->categoria) return static_cast<int>(a->categoria) < static_cast<int>(b->categoria);
    return a->preco < b->preco;
  });
  return r;
}

// Chooses a branch by `_secao` and a page by `_sel`, and returns from that branch. `entradas` is
// set only by "campeoes", "modos", "mapa" and "itens"; elsewhere it stays empty, which means no
// entry column. Each call creates a new parentless page for the caller to place or delete. An
// index out of range is clamped in a local and `_sel` itself is left as it was.
TelaWiki::Conteudo TelaWiki::_conteudo(const Textos& tx, const QString& lingua) {
  const auto t = [&tx](const QString& chave) { return tx.t(chave); };
  const auto em = [&lingua](const TextoL& texto) { return escolha::em(texto, lingua); };
  const QString visao = t(QStringLiteral("cn_visao_geral"));
  Conteudo r;
  if (_secao == QLatin1String("campeoes")) {
    std::vector<Entrada> entradas;
    for (const HeroiDef& h : herois::tabelaHerois) entradas.push_back({em(h.nome), Arte::icone(qsSecao(h.id))});
    r.entradas = std::move(entradas);
    // An index past the end opens the last hero and a negative one the first. The table must hold
    // at least one hero, because the clamp needs an upper bound of 0 or more.
    const int i = std::clamp(_sel, 0, static_cast<int>(herois::tabelaHerois.size()) - 1);
    r.pagina = _campeao(tx, lingua, herois::tabelaHerois[static_cast<std::size_t>(i)]);
    return r;
  }

  // Created only after the hero branch has returned: constructing it allocates a widget, and that
  // branch supplies its own page, so an earlier one would be left without an owner.
  Pagina p;
  // Button handlers capture these two instead of `this`. A handler may fire after the screen is
  // gone; `eu` is then null and the handler does nothing.
  QPointer<TelaWiki> eu(this);
  Jogo* j = &jogo;

  if (_secao == QLatin1String("modos")) {
    const auto modos = ::arenas::modos();
    // The overview takes row 0, so the mode at table index k is listed at row k + 1.
    std::vector<Entrada> entradas{{visao, std::nullopt}};
    for (const ModoDef& m : modos) entradas.push_back({em(m.nome), std::nullopt});
    r.entradas = std::move(entradas);
    // The upper bound is the size, not the size minus one, because of the overview row: with 3
    // modes the valid rows are 0 to 3, and row 3 reads `modos[2]`.
    const int i = std::clamp(_sel, 0, static_cast<int>(modos.size()));
    if (i == 0) {
      p.por(_titulo(t(QStringLiteral("cn_modos"))));
      p.por(_blocos(QStringLiteral("modos"), lingua));
    } else {
      const ModoDef& m = modos[static_cast<std::size_t>(i - 1)];
      p.por(_titulo(em(m.nome)));
      p.por(_par(em(m.descricao)));
      p.por(_par(tx.t(QStringLiteral("wk_por_time"), {{QStringLiteral("n"), QString::number(m.porTime)}}) + QStringLiteral(" · ") +
                 em(::arenas::arenaPorId(m.arena).nome)));
      // The key is completed by the mode's own `escolha` value, so a new value there needs a
      // matching `wk_escolha_` text.
      p.por(_par(t(QStringLiteral("wk_escolha_") + qsSecao(m.escolha))));
      p.por(_par(t(m.recompensa ? QStringLiteral("wk_com_recompensa") : QStringLiteral("wk_sem_recompensa"))));
    }
    r.pagina = p.fim();
    return r;
  }

  if (_secao == QLatin1String("mapa")) {
    // This list fixes both the rows and the pages behind them; an arena left out of it has no
    // entry in the wiki.
    const std::array<const ArenaDef*, 4> lista{&::arenas::arenaVale(), &::arenas::arenaPonte(), &::arenas::arenaRuina(),
                                               &::arenas::arenaGelo()};
    std::vector<Entrada> entradas{{visao, std::nullopt}};
    for (const ArenaDef* a : lista) entradas.push_back({em(a->nome), std::nullopt});
    r.entradas = std::move(entradas);
    // Row 0 is the overview, so the four arenas are rows 1 to 4 and row 4 reads `lista[3]`.
    const int i = std::clamp(_sel, 0, static_cast<int>(lista.size()));
    if (i == 0) {
      p.por(_titulo(t(QStringLiteral("cn_mapa"))));
      p.por(_blocos(QStringLiteral("mapa"), lingua));
    } else {
      const ArenaDef& a = *lista[static_cast<std::size_t>(i - 1)];
      const QString id = QString::fromStdString(a.id);
      p.por(_titulo(em(a.nome)));
      auto* imagem = new ImagemArte({.caminho = Arte::arena(id), .reserva = new CaixaWiki(corSecao(campo)), .ajuste = AjusteArte::cobrir});
      // Ties the picture's height to the page width: 800 px wide gives 350 px high.
      auto* figura = new CaixaProporcao(16.0 / 7.0, new RecorteChanfro(0.05, imagem));
      figura->setObjectName(QStringLiteral("wiki-arena"));
      p.por(figura);
      p.espaco(2);
      p.por(_par(em(a.descricao)));
      // The arena's id completes the text key and also chose the picture above, so each arena
      // needs its own `wk_arena_` text.
      p.por(_par(t(QStringLiteral("wk_arena_") + id)));
      p.por(_sub(t(QStringLiteral("wk_modos_aqui"))));
      // Collects the modes whose arena id equals this one, in the order of the mode table. If none
      // matches, the joined text is empty and the heading stands over an empty paragraph.
      QStringList nomes;
      for (const ModoDef& m : ::arenas::modos())
        if (qsSecao(m.arena) == id) nomes << em(m.nome);
      p.por(_par(nomes.join(QStringLiteral(" · "))));
    }
    r.pagina = p.fim();
    return r;
  }

  if (_secao == QLatin1String("itens")) {
    // One sorted list serves both the rows and the page lookup below, so a row and its page cannot
    // refer to different items.
    const std::vector<const ItemDef*> ordem = itensOrdenados();
    // Three fixed rows come before the items, which is why the item lookup subtracts 3. Adding a
    // row here means changing that offset and the branches on `i`.
    std::vector<Entrada> entradas{{visao, std::nullopt},
                                  {t(QStringLiteral("cn_centelhas")), std::nullopt},
                                  {t(QStringLiteral("cn_ressonancias")), std::nullopt}};
    for (const ItemDef* it : ordem) entradas.push_back({em(it->nome), Arte::item(qsSecao(it->id))});
    // Counted before the vector is moved into the result on the next line; afterwards its size
    // could no longer be relied on.
    const int n = static_cast<int>(entradas.size());
    r.entradas = std::move(entradas);
    const int i = std::clamp(_sel, 0, n - 1);
    if (i == 0) {
      p.por(_titulo(t(QStringLiteral("cn_itens"))));
      p.por(_blocos(QStringLiteral("itens"), lingua));
    } else if (i == 1) {
      p.por(_titulo(t(QStringLiteral("cn_centelhas"))));
      for (const CentelhaDef& s : itens::tabelaCentelhas)
        p.por(_linhaIcone(Arte::centelha(qsSecao(s.id)), em(s.nome),
                          em(s.descricao) + QStringLiteral(" · ") + t(QStringLiteral("wk_recarga")) + QLatin1Char(' ') +
                              QString::number(std::lround(s.recarga)) + QStringLiteral(" s")));
    } else if (i == 2) {
      p.por(_titulo(t(QStringLiteral("cn_ressonancias"))));
      for (const RessonanciaDef& s : itens::tabelaRessonancias)
        p.por(_linhaIcone(Arte::ressonancia(qsSecao(s.id)), em(s.nome), em(s.descricao)));
    } else {
      // Here `i` runs from 3 to n - 1, so the index stays inside the list: with 40 items n is 43,
      // row 3 reads `ordem[0]` and row 42 reads `ordem[39]`.
      const ItemDef& it = *ordem[static_cast<std::size_t>(i - 3)];
      auto* cabeca = new QWidget;
      auto* h = new QHBoxLayout(cabeca);
      h->setContentsMargins(0, 0, 0, 0);
      h->setSpacing(12);
      auto* img = new ImagemArte({.caminho = Arte::item(qsSecao(it.id)), .ajuste = AjusteArte::cobrir, .largura = 72, .altura = 72});
      img->setFixedSize(72, 72);
      h->addWidget(img, 0, Qt::AlignTop);
      auto* col = new QVBoxLayout;
      col->setSpacing(4);
      col->addWidget(_titulo(em(it.nome)));
      // The category name comes from the array at the top, indexed by the enum's value.
      const QString linha = em(nomesCategorias[static_cast<std::size_t>(it.categoria)]) + QStringLiteral(" · ") + tx.n(it.preco) +
                            QLatin1Char(' ') + t(QStringLiteral("wk_ouro_partida"));
      col->addWidget(new TextoVorane(linha, tema::tituloEstilo(13, {.cor = corSecao(ouro)})));
      col->addStretch(1);
      h->addLayout(col, 1);
      p.por(cabeca);
      p.espaco(2);
      p.por(_par(em(it.descricao)));
      p.por(_par(t(QStringLiteral("wk_itens_regra"))));
    }
    r.pagina = p.fim();
    return r;
  }

  if (_secao == QLatin1String("ranqueada")) {
    p.por(_titulo(t(QStringLiteral("cn_ranqueada"))));
    p.por(_sub(t(QStringLiteral("cn_ligas"))));
    auto* ligas = new QWidget;
    ligas->setObjectName(QStringLiteral("wiki-ligas"));
    auto* fluxo = new LayoutFluxo(10, 8, false, ligas);
    fluxo->setContentsMargins(0, 0, 0, 0);
    for (const char* liga : arte::ordemLigas) {
      const QString id = QString::fromLatin1(liga);
      auto* tile = new QWidget;
      // One width for every league, whatever the length of its name, with the name held to a
      // single line, so the emblems stay evenly spaced.
      tile->setFixedWidth(74);
      auto* v = new QVBoxLayout(tile);
      v->setContentsMargins(0, 0, 0, 0);
      v->setSpacing(4);
      v->addWidget(new EmblemaLiga({.liga = id, .tamanho = 52}), 0, Qt::AlignHCenter);
      auto* nome = new TextoVorane(t(QStringLiteral("liga_") + id), tema::corpoEstilo(12.5, {.cor = corLiga(id), .peso = 700}));
      nome->definirMaxLinhas(1);
      nome->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
      v->addWidget(nome);
      fluxo->addWidget(tile);
    }
    p.por(ligas);
    p.espaco(0);
    p.por(_blocos(QStringLiteral("ranqueada"), lingua));
    p.aDireita(botaoWiki(t(QStringLiteral("ranqueada")), EstiloBotao::secundario, [eu, j] {
      if (eu) [[maybe_unused]] auto tarefa = Nav::ranqueada(eu, *j);
    }));
    r.pagina = p.fim();
    return r;
  }

  if (_secao == QLatin1String("conduta")) {
    p.por(_titulo(t(QStringLiteral("cn_conduta"))));
    p.por(_blocos(QStringLiteral("conduta"), lingua));
    // Guests get the article without the button. This is decided while the page is built, so a
    // change of account shows only on the next build.
    if (!jogo.convidado())
      p.aDireita(botaoWiki(t(QStringLiteral("cn_minha_conduta")), EstiloBotao::secundario, [eu, j] {
        if (eu) [[maybe_unused]] auto tarefa = perfil::abrirConduta(eu, *j);
      }));
    r.pagina = p.fim();
    return r;
  }

  if (_secao == QLatin1String("politicas")) {
    p.por(_titulo(t(QStringLiteral("cn_politicas"))));
    p.por(_blocos(QStringLiteral("politicas"), lingua));
    for (const GuiaConteudo::Link& link : GuiaConteudo::links(lingua)) {
      // Strict parsing makes a malformed address invalid instead of repairing it. The row is
      // listed either way; `abrirLink` decides on the tap whether the address may open. The
      // handler copies `url`, because `link` exists only inside the loop.
      const QUrl url(link.url, QUrl::StrictMode);
      auto* abrir = new TextoVorane(t(QStringLiteral("cn_abrir_link")), tema::corpoEstilo(13.5, {.cor = corSecao(acento), .peso = 700}));
      abrir->definirMaxLinhas(1);
      auto* linha = new LinhaVorane({.titulo = link.rotulo,
                                     .icone = static_cast<QWidget*>(new IconeVorane({.glifo = Gx::guia, .tamanho = 20, .cor = corSecao(acento)})),
                                     .direita = abrir,
                                     .aoTocar = [url] { [[maybe_unused]] auto tarefa = abrirLink(url); },
                                     .compacta = true});
      // Uses the link's id and not its label, so the object name does not vary with the label's
      // wording.
      linha->setObjectName(QStringLiteral("wiki-link-") + link.id);
      p.por(linha);
    }
    r.pagina = p.fim();
    return r;
  }

  if (_secao == QLatin1String("progresso")) {
    p.por(_titulo(t(QStringLiteral("wk_progresso"))));
    for (const char* topico : topicosProgresso) {
      const QString base = QStringLiteral("wk_p_") + QString::fromLatin1(topico);
      p.por(_sub(t(base + QStringLiteral("_t"))));
      p.por(_par(t(base + QStringLiteral("_x"))));
    }
    r.pagina = p.fim();
    return r;
  }

  if (_secao == QLatin1String("glossario")) {
    p.por(_titulo(t(QStringLiteral("wk_glossario"))));
    for (const char* termo : termosGlossario) {
      const QString base = QStringLiteral("wk_g_") + QString::fromLatin1(termo);
      // The dash belongs to the first run, so it takes the term's gold, and term and explanation
      // wrap together as one paragraph.
      p.por(new _ParagrafoDuplo(t(base + QStringLiteral("_t")) + QStringLiteral(" — "), corSecao(ouro), t(base + QStringLiteral("_x")),
                                QColor::fromRgba(tema::cores::textoClaro), 14.5));
      p.espaco(2);
    }
    r.pagina = p.fim();
    return r;
  }

  if (_secao == QLatin1String("faq")) {
    p.por(_titulo(t(QStringLiteral("wk_faq"))));
    // Questions are found by number: n = 3 reads `wk_f3_q` and `wk_f3_r`. An eighth one needs both
    // texts and a higher bound here.
    for (int n = 1; n <= 7; ++n) {
      p.por(_sub(t(QStringLiteral("wk_f%1_q").arg(n))));
      p.por(_par(t(QStringLiteral("wk_f%1_r").arg(n))));
    }
    r.pagina = p.fim();
    return r;
  }

  // "como_jogar" (every opening section is one of the 11).
  p.por(_titulo(t(QStringLiteral("wk_como_jogar"))));
  // Reached when no branch above matched `_secao`, so a new section without its own branch would
  // show this page.
  for (const char* topico : topicosComoJogar) {
    const QString base = QStringLiteral("tut_") + QString::fromLatin1(topico);
    p.por(_sub(t(base + QStringLiteral("_t"))));
    p.por(_par(t(base + QStringLiteral("_x"))));
  }
  p.espaco(0);
  auto* botoes = new QWidget;
  auto* fluxo = new LayoutFluxo(8, 8, false, botoes);
  fluxo->setContentsMargins(0, 0, 0, 0);
  // Both buttons start their navigation without awaiting it, and the page stays as it is
  // meanwhile.
  fluxo->addWidget(botaoWiki(t(QStringLiteral("wk_abrir_tutorial")), EstiloBotao::primario, [eu, j] {
    if (eu) [[maybe_unused]] auto tarefa = Nav::tutorial(eu, *j);
  }));
  fluxo->addWidget(botaoWiki(t(QStringLiteral("cronicas")), EstiloBotao::ouro, [eu, j] {
    if (eu) [[maybe_unused]] auto tarefa = Nav::cronicas(eu, *j);
  }));
  p.por(botoes);
  r.pagina = p.fim();
  return r;
}
