/*
 * Shows the player's collection as a strip of tabs over one body, and lets owned avatars and
 * frames be put to use. _reconstruir renews the strip and swaps the body only when its key
 * changes; avatars and frames share a body, which preencher refills from the document already
 * loaded. Tapping a cell leads to _detalhe, whose panel offers a button that runs _usar on the
 * screen. After a successful change _usar refreshes the game, closes the panel and rebuilds, so
 * the in-use marks are worked out from the new profile. _corpo and _chave must change together,
 * because casts of the body rely on the key.
 */
#include "src/telas/colecao/colecao.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/loja/vitrine_skin.hpp"
#include "src/widgets/acervo_perfil.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/tema.hpp"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using tema::cores::verde;
using tema::cores::textoApagado;
using tema::cores::borda;
using tema::cores::ouro;

// The order matters twice: the index is the sort rank, from 0 for "comum" to 4 for "mitico", and
// the legend is drawn in the same sequence.
constexpr std::array<const char*, 5> raridades{"comum", "raro", "epico", "lendario", "mitico"};

QString rotuloRaridade(const Textos& tx, const QString& raridade) { return vitrine_skin::rotuloRaridade(tx, raridade); }

// The share of players who have the item, with one decimal at most: 12.34 becomes 123.4, rounds to
// 123 and gives 12.3. A missing, non-numeric or non-finite value counts as 0, and the rest is held
// between 0 and 100.
QString pct(const Textos& tx, const Json& item) {
  double p = 0;
  if (item.is_object())
    if (const auto it = item.find("pct_jogadores"); it != item.end() && it->is_number()) p = it->get<double>();
  if (!std::isfinite(p)) p = 0;
  p = std::clamp(p, 0.0, 100.0);
  return tx.n(std::round(p * 10) / 10);
}

std::optional<TipoItemPerfil> tipoPerfil(const QString& tipo) {
  if (tipo == QLatin1String("avatar")) return TipoItemPerfil::avatar;
  if (tipo == QLatin1String("moldura")) return TipoItemPerfil::moldura;
  return std::nullopt;
}

// "GET /colecao"; with a bound session its account too, since the in-use marks depend on the
// account's equipped items (a failure there leaves the game's own marks).
QCoro::Task<Json> carregarColecao(Jogo* j, QPointer<QWidget> dono) {
  // The tab can be destroyed during this request, so dono is tested only afterwards; if it is
  // gone, the account step is skipped.
  Json doc = co_await j->api.get(QStringLiteral("/colecao"));
  if (LigacaoAcervoPerfil* l = dono ? EscopoAcervoPerfil::vinculadaDe(dono) : nullptr) {
    try {
      co_await l->sessao().carregar();
    } catch (...) {
    }
  }
  co_return doc;
}

}  // namespace

// ---- Helpers ----

int colecao::rankRaridade(const QString& raridade) {
  // A rarity that is not in the table after normalising gets -1 and therefore sorts ahead of
  // "comum".
  const QString r = arte::normalizarRaridade(raridade);
  for (std::size_t i = 0; i < raridades.size(); ++i)
    if (r == QLatin1String(raridades[i])) return static_cast<int>(i);
  return -1;
}

std::vector<Json> colecao::itensDoTipo(const Json& documento, const QString& tipo) {
  std::vector<Json> r;
  // Any type other than "avatar" reads the frames, so callers must pass one of the two known
  // types.
  const char* chave = tipo == QLatin1String("avatar") ? "avatares" : "molduras";
  if (documento.is_object())
    if (const auto it = documento.find(chave); it != documento.end() && it->is_array())
      for (const Json& i : leitura::limitar(*it, 2000, "colecao.itens"))
        if (i.is_object()) r.push_back(i);
  // Stability keeps the server's order within a rarity: an epic followed by commons A and B comes
  // out as A, B, epic.
  std::stable_sort(r.begin(), r.end(), [](const Json& a, const Json& b) {
    return rankRaridade(textoServidor(a, "raridade")) < rankRaridade(textoServidor(b, "raridade"));
  });
  return r;
}

// Only a real JSON true counts; a missing key, the number 1 or the string "true" all give false.
bool colecao::verdadeiro(const Json& objeto, const char* chave) {
  if (!objeto.is_object()) return false;
  const auto it = objeto.find(chave);
  return it != objeto.end() && it->is_boolean() && it->get<bool>();
}

std::optional<int> colecao::inteiro(const Json& objeto, const char* chave, int minimo, int maximo) {
  if (!objeto.is_object()) return std::nullopt;
  const auto it = objeto.find(chave);
  if (it == objeto.end() || !it->is_number()) return std::nullopt;
  // The fraction is cut before the range check, and both limits are inclusive: with a maximum of
  // 5, 5.9 is accepted as 5 while 6 is refused. Checking the double first also keeps the int
  // conversion below within range.
  const double v = std::trunc(it->get<double>());
  if (!std::isfinite(v) || v < minimo || v > maximo) return std::nullopt;
  return static_cast<int>(v);
}

// True only for an ApiErro with both the code "sem_rede" and status 0; other exceptions give
// false. erro must hold an exception, since rethrowing a null pointer is undefined.
bool colecao::semResposta(std::exception_ptr erro) {
  try {
    std::rethrow_exception(erro);
  } catch (const ApiErro& e) {
    return e.codigo == QLatin1String("sem_rede") && e.status == 0;
  } catch (...) {
    return false;
  }
}

// ---- Preview ----

_Visual::_Visual(Json item_, QString tipo_, Jogo& jogo_, double tamanho, QWidget* pai)
    : QWidget(pai), item(std::move(item_)), tipo(std::move(tipo_)), jogo(jogo_) {
  const QString id = textoServidor(item, "id");
  ParamsAvatarVorane p{.tamanho = tamanho, .acervo = false};
  if (tipo == QLatin1String("avatar")) {
    QString nome = id;
    // Drops the first "av_" from the id to get a display name, so "av_lobo" gives "lobo"; the id
    // itself stays whole for the picture.
    if (const qsizetype i = nome.indexOf(QLatin1String("av_")); i >= 0) nome.remove(i, 3);
    p.id = id;
    p.nome = nome;
    p.avatar = id;
  } else {
    // A frame is previewed around the player's own avatar, so identity and picture come from the
    // profile and only the frame comes from the item.
    const Json perfil = jogo.perfil();
    p.id = textoServidor(perfil, "id");
    p.nome = textoServidor(perfil, "nome");
    p.avatar = textoServidor(perfil, "avatar");
    p.moldura = id;
  }
  _avatar = new AvatarVorane(std::move(p), this);
  // Rounded to whole pixels and never below 1: a cell's 0.68 * 80 = 54.4 gives 54, the detail
  // panel's 0.68 * 110 = 74.8 gives 75.
  const int lado = std::max(1, static_cast<int>(std::lround(tamanho)));
  setFixedSize(lado, lado);
  // Lets clicks pass through the picture to the widget beneath, so a tap on the image still opens
  // the cell.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  _opacidade = colecao::verdadeiro(item, "possui") ? 1.0 : 0.45;
  if (_opacidade < 1) {
    // The effect exists only for items not owned; owned ones are drawn directly at full opacity.
    // The widget takes ownership of it.
    auto* efeito = new QGraphicsOpacityEffect(this);
    efeito->setOpacity(_opacidade);
    setGraphicsEffect(efeito);
  }
}

// ---- Avatars and frames ----

_AbaColecao::_AbaColecao(TelaColecao& tela_, QWidget* pai) : QWidget(pai), tela(tela_) {
  setObjectName(QStringLiteral("colecao-avatares"));
  Jogo* j = &tela.jogo;
  // The fetch holds a guarded pointer instead of this, because it can finish after the tab is
  // gone.
  const QPointer<QWidget> dono(this);
  _carregador = new CarregaApi({.carregar = [j, dono]() { return carregarColecao(j, dono); },
                                .construir = [this](QWidget*, const Json&, std::function<void()>) {
                                  auto* c = new QWidget;
                                  new QVBoxLayout(c);
                                  c->layout()->setContentsMargins(0, 0, 0, 0);
                                  // Must be set before preencher, which returns at once without a
                                  // container to fill.
                                  _conteudo = c;
                                  preencher();
                                  return c;
                                }});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(_carregador);
}

std::vector<QWidget*> _AbaColecao::celulas() const {
  auto* g = _conteudo ? _conteudo->findChild<GradeCelulas*>() : nullptr;
  return g ? g->celulas() : std::vector<QWidget*>{};
}

// Rebuilds the page from the document the loader already holds, with no new request. It runs after
// a load, when the game changes and when the screen moves between avatars and frames.
void _AbaColecao::preencher() {
  if (!_conteudo || !_carregador->dados()) return;
  auto* l = static_cast<QVBoxLayout*>(_conteudo->layout());
  // Deleting a layout item does not delete its widget, so the two are released separately. The old
  // page is hidden at once, as it would otherwise stay visible until its deferred deletion.
  while (QLayoutItem* i = l->takeAt(0)) {
    if (QWidget* w = i->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete i;
  }
  const Textos tx = Textos::de(this);
  // The type is asked of the screen each time and not stored here, which is what lets one tab body
  // serve both avatars and frames.
  const QString tipo = tela.tipo();
  const std::vector<Json> itens = colecao::itensDoTipo(*_carregador->dados(), tipo);
  int possuidos = 0;
  for (const Json& i : itens)
    if (colecao::verdadeiro(i, "possui")) ++possuidos;

  auto* pagina = new QWidget;
  auto* lp = new QVBoxLayout(pagina);
  lp->setContentsMargins(16, 8, 16, 16);
  lp->setSpacing(10);
  // Legend on the left, counter on the right.
  auto* topo = new QHBoxLayout;
  topo->setSpacing(14);
  for (const char* r : raridades) {
    auto* par = new QHBoxLayout;
    par->setSpacing(5);
    par->addWidget(new MolduraRaridade({.raridade = QString::fromLatin1(r), .tamanho = 22}));
    auto* t = new TextoVorane(tx.t(QStringLiteral("r_") + QLatin1String(r)),
                              tema::corpoEstilo(12, {.cor = corRaridade(QString::fromLatin1(r)), .peso = 700}));
    t->definirMaxLinhas(1);
    par->addWidget(t, 0, Qt::AlignVCenter);
    topo->addLayout(par);
  }
  topo->addStretch(1);
  // Both numbers come from the filtered list, so entries that were not objects count in neither; 3
  // owned among 10 valid items fills a with 3 and b with 10.
  _contador = tx.t(QStringLiteral("possui_x_de_y"),
                   {{QStringLiteral("a"), QString::number(possuidos)}, {QStringLiteral("b"), QString::number(itens.size())}});
  auto* contador = new TextoVorane(_contador, tema::tituloEstilo(14, {.cor = QColor::fromRgba(textoApagado)}));
  contador->setObjectName(QStringLiteral("colecao-contador"));
  contador->definirAlinhamento(Qt::AlignRight | Qt::AlignVCenter);
  topo->addWidget(contador, 0, Qt::AlignVCenter);
  lp->addLayout(topo);

  // With no items the legend and the counter stay, and the empty state takes the place of the
  // grid.
  if (itens.empty()) {
    lp->addWidget(new EstadoVazio(tx.t(QStringLiteral("colecao_vazia")), Gx::colecao), 1);
    l->addWidget(pagina);
    return;
  }
  auto* grade = new GradeCelulas({.larguraMaxima = 116, .proporcao = 0.78, .espaco = 8});
  for (const Json& item : itens) {
    const QString id = textoServidor(item, "id");
    const QString raridade = textoServidor(item, "raridade");
    const bool possui = colecao::verdadeiro(item, "possui");
    // An item the document does not mark as owned is never shown in use, even if the profile names
    // it.
    const bool emUso = possui && tela._localEmUso(tipo, id);
    QString nome = rotuloRaridade(tx, raridade);
    if (!possui) nome += QStringLiteral(", ") + tx.t(QStringLiteral("ainda_nao_tem"));
    if (emUso) nome += QStringLiteral(", ") + tx.t(QStringLiteral("em_uso"));
    TelaColecao* t = &tela;
    // The callback copies the item and its type, because the list they come from ends with this
    // function.
    auto* celula = new CelulaColecao(nome, QColor::fromRgba(emUso ? verde : borda), [t, item, tipo] { t->_detalhe(item, tipo); });
    celula->setObjectName(QStringLiteral("colecao-item-") + id);
    celula->adicionarEspaco(1);
    celula->adicionar(new MolduraRaridade({.raridade = raridade, .filho = new _Visual(item, tipo, tela.jogo, 0.68 * 80),
                                           .tamanho = 80, .apagada = !possui}));
    QString status;
    QColor cor;
    if (possui) {
      status = tx.t(emUso ? QStringLiteral("em_uso") : QStringLiteral("possui"));
      cor = QColor::fromRgba(verde);
    } else {
      // An item not owned shows the share of players who have it where an owned one shows its
      // status.
      status = tx.t(QStringLiteral("pct_curto"), {{QStringLiteral("p"), pct(tx, item)}});
      cor = QColor::fromRgba(textoApagado);
    }
    auto* s = new TextoVorane(status, tema::corpoEstilo(12, {.cor = cor, .peso = 700}));
    s->setObjectName(QStringLiteral("colecao-status"));
    s->definirMaxLinhas(1);
    s->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    celula->adicionar(s, 0, {});
    celula->adicionarEspaco(1);
    grade->adicionar(celula);
  }
  lp->addWidget(grade);
  lp->addStretch(1);
  l->addWidget(componentes::rolagemSimples(pagina));
}

// ---- The screen ----

TelaColecao::TelaColecao(Jogo& jogo_, int aba_, QWidget* pai)
    : QWidget(pai), jogo(jogo_), aba(aba_), _aba(std::clamp(aba_, 0, 3)) {
  // The initialiser limits the opening tab to 0 to 3, so the account tab, index 4, cannot be the
  // opening one; escolherAba accepts it while an account is bound.
  setObjectName(QStringLiteral("tela-colecao"));
  setLocale(I18nCentral::localeDe(jogo.lingua));
  const Textos tx = Textos::de(this);
  Jogo* j = &jogo;
  _conteudo = new QWidget;
  auto* lc = new QVBoxLayout(_conteudo);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->setSpacing(0);
  // The returned task is dropped here and in the shop callback below: a QCoro coroutine starts at
  // once and runs on without being awaited.
  auto* loadouts = new BotaoVorane({.rotulo = tx.t(QStringLiteral("lo_titulo")),
                                    .aoTocar = [this, j] { [[maybe_unused]] auto t = Nav::loadouts(this, *j); },
                                    .estilo = EstiloBotao::secundario,
                                    .icone = new IconeVorane({.glifo = Gx::preparar, .tamanho = 18, .cor = tema::cor(tema::cores::acento)})});
  loadouts->setObjectName(QStringLiteral("colecao-loadouts"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new TelaVorane({.titulo = tx.t(QStringLiteral("colecao")),
                               .corpo = _conteudo,
                               .jogo = &jogo,
                               .acoes = {loadouts},
                               .aoTocarMoeda = [this, j] { [[maybe_unused]] auto t = Nav::loja(this, *j); }}));
  // The callback goes through _reconstruir, which asks again whether an account is bound and adds
  // or removes the fifth tab accordingly.
  new OuvinteEscopoAcervo(this, [this] { _reconstruir(); });
  connect(&jogo, &Jogo::mudou, this, [this] {
    // The cast is valid only because this key is given to no other kind of body. The remaining
    // tabs are not refilled from here.
    if (_chave == QLatin1String("colecao")) static_cast<_AbaColecao*>(_corpo)->preencher();
  });
  _reconstruir();
}

TelaColecao::~TelaColecao() = default;

bool TelaColecao::acervoOferecido() const { return EscopoAcervoPerfil::vinculadaDe(this) != nullptr; }

// _aba keeps the raw choice and this is the value to display. If the account goes while tab 4 is
// selected, 3 is highlighted; if it returns before another choice, 4 is highlighted again.
int TelaColecao::abaDestacada() const { return std::clamp(_aba, 0, acervoOferecido() ? 4 : 3); }

// Meaningful only while the shared grid is showing, that is for tabs 0 and 1; each other index
// also yields "moldura".
QString TelaColecao::tipo() const { return abaDestacada() == 0 ? QStringLiteral("avatar") : QStringLiteral("moldura"); }

void TelaColecao::escolherAba(int i) {
  _aba = std::clamp(i, 0, acervoOferecido() ? 4 : 3);
  // Taps come from inside the strip being replaced: the rebuild waits for the event to end.
  QTimer::singleShot(0, this, [this] { _reconstruir(); });
}

bool TelaColecao::_localEmUso(const QString& tipo_, const QString& id) const {
  // The type doubles as the name of the profile field, so a frame is compared with the profile's
  // "moldura". An empty id never matches, which keeps an item without id from matching an empty
  // field.
  if (id.isEmpty() || textoServidor(jogo.perfil(), tipo_.toUtf8().constData()) != id) return false;
  const std::optional<TipoItemPerfil> t = tipoPerfil(tipo_);
  if (LigacaoAcervoPerfil* l = EscopoAcervoPerfil::vinculadaDe(this); l && t) {
    // An account item equipped for the same type takes the place of the game's own, so the local
    // one is not marked. Without a cached account the game's profile decides alone.
    const std::optional<ContaAcervo>& conta = l->sessao().contaEmCache();
    if (conta && conta->perfil.item(*t)) return false;
  }
  return true;
}

// Creates the body without a parent; the layout it is put into adopts it. A key that is none of
// the three named here gives the shared grid.
QWidget* TelaColecao::_novoCorpo(const QString& chave) {
  Jogo* j = &jogo;
  if (chave == QLatin1String("acervo"))
    return new ColecaoPerfilAcervo([j]() -> QCoro::Task<> { co_await j->atualizar(); });
  if (chave == QLatin1String("skins")) return new _AbaSkins(jogo);
  if (chave == QLatin1String("emotes")) return new _AbaEmotes(jogo);
  return new _AbaColecao(*this);
}

void TelaColecao::_reconstruir() {
  if (!_conteudo) return;
  const Textos tx = Textos::de(this);
  const bool oferecido = acervoOferecido();
  const int destacada = abaDestacada();
  auto* l = static_cast<QVBoxLayout*>(_conteudo->layout());
  std::vector<QString> rotulos{tx.t(QStringLiteral("avatares")), tx.t(QStringLiteral("molduras")), tx.t(QStringLiteral("skins")),
                               tx.t(QStringLiteral("cos_emotes"))};
  // Added last so that it gets index 4. The order of the labels has to agree with the indices used
  // for the body key below and in tipo().
  if (oferecido) rotulos.push_back(tx.t(QStringLiteral("acervo_titulo")));
  auto* abas = new Abas({.rotulos = std::move(rotulos), .atual = destacada, .aoEscolher = [this](int i) { escolherAba(i); }});
  abas->setObjectName(QStringLiteral("colecao-abas"));
  if (_abas) {
    // The strip sits in a nested row, which replaceWidget still finds because it searches child
    // layouts by default. Replacing it in place keeps the row's margins.
    delete l->replaceWidget(_abas, abas);  // the layout hands back the old item
    _abas->hide();
    _abas->deleteLater();
  } else {
    // The strip lines up with the 16-pixel inset of the tab bodies under it.
    auto* linhaAbas = new QHBoxLayout;
    linhaAbas->setContentsMargins(16, 0, 16, 0);
    linhaAbas->addWidget(abas);
    l->insertLayout(0, linhaAbas);
  }
  _abas = abas;

  // With the account tab gone while it was selected, the body follows the highlighted tab.
  const QString chave = destacada == 4 ? QStringLiteral("acervo")
                        : destacada == 2 ? QStringLiteral("skins")
                        : destacada == 3 ? QStringLiteral("emotes")
                                         : QStringLiteral("colecao");
  // Tabs 0 and 1 share the key "colecao", so moving between them only refills the grid and does
  // not fetch again. The other bodies are left untouched when their key is unchanged.
  if (chave == _chave && _corpo) {
    if (chave == QLatin1String("colecao")) static_cast<_AbaColecao*>(_corpo)->preencher();
    return;
  }
  QWidget* novo = _novoCorpo(chave);
  novo->setProperty("chave", chave);
  if (_corpo) {
    delete l->replaceWidget(_corpo, novo);
    _corpo->hide();
    _corpo->deleteLater();
  } else {
    l->addWidget(novo, 1);
  }
  // Applied after either branch, so the body takes the spare height whether it was added or put in
  // place of another.
  l->setStretchFactor(novo, 1);
  _corpo = novo;
  _chave = chave;
}

namespace {

// The detail panel's content of an avatar or frame; "use" runs on the screen while it stays open.
std::function<QWidget*(std::function<void(bool)>)> detalheItem(TelaColecao* dono, Jogo& j, Json item, QString tipo_,
                                                             QString raridade, bool possui, bool emUso, Textos tx) {
  // Item, texts and flags are copied, since the builder outlives this call; only the game is held
  // by reference and must outlive the panel. Ownership and use are those at the time of opening.
  return [=, &j](std::function<void(bool)> fechar) -> QWidget* {
        auto* painel = new QWidget;
        painel->setObjectName(QStringLiteral("colecao-detalhe"));
        auto* l = new QVBoxLayout(painel);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(12);
        l->addWidget(new CabecalhoPainel(tx.t(tipo_ == QLatin1String("avatar") ? QStringLiteral("avatar") : QStringLiteral("moldura"))));
        auto* linhaItem = new QHBoxLayout;
        linhaItem->setSpacing(16);
        linhaItem->addWidget(new MolduraRaridade({.raridade = raridade, .filho = new _Visual(item, tipo_, j, 0.68 * 110),
                                                  .tamanho = 110, .apagada = !possui}),
                             0, Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(6);
        auto* r = new TextoVorane(rotuloRaridade(tx, raridade).toUpper(), tema::tituloEstilo(16, {.cor = corRaridade(raridade)}));
        r->setObjectName(QStringLiteral("detalhe-raridade"));
        textos->addWidget(r);
        if (colecao::verdadeiro(item, "exclusivo")) {
          auto* e = new TextoVorane(tx.t(QStringLiteral("exclusivo")), tema::corpoEstilo(13, {.cor = QColor::fromRgba(ouro), .peso = 700}));
          e->setObjectName(QStringLiteral("detalhe-exclusivo"));
          textos->addWidget(e);
        }
        auto* como = new TextoVorane(tx.t(QStringLiteral("como_ganhar")) + QStringLiteral(": ") + textoServidor(item, "como"),
                                     tema::corpoEstilo(13));
        como->setObjectName(QStringLiteral("detalhe-como"));
        textos->addWidget(como);
        textos->addWidget(new TextoVorane(tx.t(QStringLiteral("pct_jogadores"), {{QStringLiteral("p"), pct(tx, item)}}),
                                          tema::corpoEstilo(13, {.cor = QColor::fromRgba(textoApagado)})));
        textos->addStretch(1);
        linhaItem->addLayout(textos, 1);
        l->addLayout(linhaItem);
        QWidget* acao = nullptr;
        // Three outcomes: an item in use gets a plain label, an owned one gets the button, and one
        // not owned gets a muted note. Each branch sets acao, so the code after them can use it
        // unchecked.
        if (possui && emUso) {
          acao = new TextoVorane(tx.t(QStringLiteral("em_uso")).toUpper(), tema::tituloEstilo(14, {.cor = QColor::fromRgba(verde)}));
        } else if (possui) {
          // The button guards the screen with this pointer, so a press does nothing once the
          // screen has been destroyed.
          const QPointer<TelaColecao> tela(dono);
          acao = new BotaoVorane({.rotulo = tx.t(QStringLiteral("usar")),
                                  .aoTocar = [tela, item, tipo_, fechar] {
                                    if (tela) [[maybe_unused]] auto t = tela->_usar(item, tipo_, fechar);
                                  },
                                  .estilo = EstiloBotao::ouro});
        } else {
          acao = new TextoVorane(tx.t(QStringLiteral("ainda_nao_tem")), tema::corpoEstilo(14, {.cor = QColor::fromRgba(textoApagado)}));
        }
        acao->setObjectName(QStringLiteral("detalhe-acao"));
        l->addWidget(acao, 0, Qt::AlignRight);
        return painel;
      };
}

}  // namespace

// The item and type are taken by value because the coroutine suspends while the panel is open, and
// a refill may delete the tapped cell in the meantime.
QCoro::Task<> TelaColecao::_detalhe(Json item, QString tipo_) {
  const Textos tx = Textos::de(this);
  const QPointer<TelaColecao> vivo(this);
  const QString id = textoServidor(item, "id");
  const QString raridade = textoServidor(item, "raridade");
  const bool possui = colecao::verdadeiro(item, "possui");
  const bool emUso = possui && _localEmUso(tipo_, id);
  Jogo& j = jogo;
  // The panel's result is not needed here: after a successful change _usar has already rebuilt the
  // screen itself.
  co_await componentes::abrirPainel<bool>(
      this,
      detalheItem(this, j, item, tipo_, raridade, possui, emUso, tx),
      {.largura = 520});
  if (!vivo) co_return;
}

QCoro::Task<> TelaColecao::_usar(Json item, QString tipo_, std::function<void(bool)> fechar) {
  // One change at a time: a second press while a request is pending returns without sending
  // anything. Each path that ends with the screen alive must clear the flag, or later presses
  // would be ignored.
  if (_usando) co_return;
  const std::optional<TipoItemPerfil> tipoItem = tipoPerfil(tipo_);
  // Leaves before the flag is set, so there is nothing to undo.
  if (!tipoItem) co_return;
  const QString id = textoServidor(item, "id");
  // The screen can be destroyed at any await below, so the game reference and the texts are taken
  // now and members are touched only after checking vivo.
  const QPointer<TelaColecao> vivo(this);
  Jogo& j = jogo;
  const Textos tx = Textos::de(this);
  LigacaoAcervoPerfil* ligacao = EscopoAcervoPerfil::vinculadaDe(this);
  _usando = true;
  try {
    bool seguir = true;
    if (!ligacao) {
      Json corpo = Json::object();
      // The body has a single field named after the type, for example "moldura" with the frame's
      // id as its value.
      corpo[tipo_.toStdString()] = id.toStdString();
      co_await j.api.post(QStringLiteral("/perfil/visual"), std::move(corpo));
    } else {
      // With an account bound, its session makes the change and reports whether to go on; false
      // leads to the quiet exit below, with the panel left open.
      seguir = co_await ligacao->sessao().equiparLocal(*tipoItem, id);
    }
    if (!seguir) {
      // The session changed meanwhile: nothing to report.
      if (vivo) _usando = false;
      co_return;
    }
    // Refreshed before the rebuild, because _localEmUso compares against the game's profile and
    // would otherwise mark the previous item. A failure here is also reported by the handlers
    // below, even though the change itself went through.
    co_await j.atualizar();
    if (!vivo) co_return;
    _usando = false;
    if (fechar) fechar(true);
    // When the grid is the current body this refills it, which moves the in-use mark to the new
    // item.
    _reconstruir();
  } catch (const ApiErro&) {
    if (vivo) {
      _usando = false;
      // fechar was not called if the request failed, so the panel stays open and the player can
      // press again.
      componentes::mostrarErro(this, std::current_exception());
    }
  } catch (...) {
    if (vivo) {
      _usando = false;
      // Other exceptions get a general message, from the texts taken before the first await.
      componentes::toast(this, tx.t(QStringLiteral("acervo_falhou")), true);
    }
  }
}
