/*
 * Shows a leaderboard and lets the player change what it ranks. Each selector callback stores one
 * part of the selection and asks for a deferred rebuild, which recreates the selectors and
 * replaces the loader only when the query path has changed. The loader's JSON reaches _construir,
 * which gives the list a factory, so a row widget exists only once scrolling has come near it. Two
 * requests started by the constructor run beside this and can add options later through the same
 * rebuild.
 */
#include "src/telas/social/ranking/tela_ranking.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "dados/herois.hpp"
#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/lobby/lobby_liga.hpp"
#include "src/telas/social/amigos/perfil_publico.hpp"
#include "src/telas/tatica/arena_tatica.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ranking {

namespace {

using tema::cores::textoApagado;
using tema::cores::textoClaro;
using tema::cores::ouro;
using tema::cores::acento;
using tema::cores::selecao;
using tema::cores::superficie;

// A one-line text of the row: the name and the country cut with "…", the place and the points
// scaled down to fit; taps go to the row.
TextoQueCabe* rotuloLinha(const QString& texto, const tema::EstiloTexto& estilo, AjusteTexto::Modo modo, Qt::Alignment alinhamento) {
  auto* r = new TextoQueCabe(texto, estilo, {.modo = modo});
  r->definirAlinhamento(alinhamento | Qt::AlignVCenter);
  r->setAttribute(Qt::WA_TransparentForMouseEvents);
  return r;
}

// Prefers the small picture and falls back to the full-size one when the small address is empty.
QString foto(const Json& j) {
  const QString mini = textoServidor(j, "foto_mini_url");
  return mini.isEmpty() ? textoServidor(j, "foto_url") : mini;
}

// Only a JSON boolean true counts: the number 1, the text "true" and a missing key all give false.
bool verdadeiro(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return false;
  const auto it = mapa.find(chave);
  return it != mapa.end() && it->is_boolean() && it->get<bool>();
}

// The pointer refers into linha, so it is valid only while that object lives unchanged. The row
// constructor calls it on its own stored copy.
const Json* ligaDe(const Json& linha) {
  if (!linha.is_object()) return nullptr;
  const auto it = linha.find("liga");
  return it != linha.end() && it->is_object() ? &*it : nullptr;
}

}  // namespace

// An empty optional compares unequal to each number, so a row without a place reaches the grey
// return without a test of its own.
QRgb corMedalha(std::optional<int> posicao) {
  if (posicao == 1) return ouro;
  if (posicao == 2) return 0xFFD8E2EC;
  if (posicao == 3) return 0xFFE0703A;
  return textoApagado;
}

Gx glifoTipo(const QString& tipo) {
  if (tipo == QLatin1String("liga")) return Gx::estrela;
  if (tipo == QLatin1String("honra")) return Gx::honra;
  return Gx::passe;
}

// Any language other than "ja" or "en" gets the Portuguese label.
QString rotuloPonteCaos(const QString& lingua) {
  if (lingua == QLatin1String("ja")) return QStringLiteral("混沌の橋");
  if (lingua == QLatin1String("en")) return QStringLiteral("Chaos Bridge");
  return QStringLiteral("Ponte do Caos");
}

// The gap totals count 6 px between neighbours, the spacing of the bar's layout. For 616 px the
// hero type gives (616 - 18) / 4 = 149.5, while the other types give (616 - 12) / 3 = 201.3, held
// to 190. At the lower bound four selectors need 4 * 130 + 18 = 538 px.
double larguraSeletor(double disponivel, bool comHeroi) {
  const double n = comHeroi ? 4 : 3;
  const double g = comHeroi ? 18 : 12;
  return std::clamp((disponivel - g) / n, 130.0, 190.0);
}

// ---- Row ----

LinhaRanking::LinhaRanking(DadosLinha dados, const Jogo& jogo, const Textos& tx, QWidget* pai)
    : ControleVorane(pai), _dados(std::move(dados)) {
  // Reads the member, because the constructor's parameter has already been moved from.
  const Json& l = _dados.linha;
  // A place counts from 1: 0, a fraction or a negative one is no place ("—").
  if (const auto pos = leitura::inteiro(l, "pos", 1, leitura::kMaxInt)) _posicao = static_cast<int>(*pos);
  const QString id = textoServidor(l, "id");
  // The player's own row has a fixed object name, so it can't clash with the same player's row in
  // the list, which is named by id.
  setObjectName(QStringLiteral("ranking_jogador_") + (_dados.propria ? QStringLiteral("eu") : id));
  const auto nomeIt = l.is_object() ? l.find("nome") : l.end();
  const bool temNome = l.is_object() && nomeIt != l.end() && nomeIt->is_string();
  // A missing or non-text name is drawn as the "voce" text, but the accessible label below leaves
  // the name empty in that case.
  _nome = temNome ? textoServidor(l, "nome") : tx.t(QStringLiteral("voce"));
  _pontos = tx.n(amigos::inteiroDe(l, "pontos").value_or(0));
  const QString pais = textoServidor(l, "pais");
  const Json* liga = ligaDe(l);
  _comLiga = liga != nullptr;

  auto* h = new QHBoxLayout(this);
  // The extra 3 px on the left clear the coloured stripe that paintEvent draws there.
  h->setContentsMargins(8 + 3, 4, 8, 4);
  h->setSpacing(0);
  auto* pos = rotuloLinha(textoPosicao(), tema::tituloEstilo(tamanhoPosicao(), {.cor = QColor::fromRgba(medalha())}), AjusteTexto::escalar,
                          Qt::AlignHCenter);
  pos->setFixedWidth(36);
  h->addWidget(pos);
  auto* avatar = new AvatarVorane({.id = id,
                                   .nome = _nome,
                                   .avatar = textoServidor(l, "avatar"),
                                   .moldura = textoServidor(l, "moldura"),
                                   .fotoUrl = foto(l),
                                   .cabecalhos = jogo.api.cabecalhosFoto(),
                                   .base = jogo.api.base,
                                   .tamanho = 32,
                                   .acervo = true});
  // Taps on the picture pass through to the row, as they do for the text labels.
  avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
  h->addWidget(avatar);
  h->addSpacing(8);
  // The name alone has a stretch factor, so it takes the spare width and is the part that grows or
  // is cut as the row changes size.
  h->addWidget(rotuloLinha(_nome, tema::corpoEstilo(14, {.peso = 800}), AjusteTexto::elidir, Qt::AlignLeft), 1);
  // The presence of the key decides whether the label is added, not its value. The player's own
  // row is built without this key and so has no country column.
  if (l.is_object() && l.contains("pais")) {
    h->addWidget(rotuloLinha(pais, tema::corpoEstilo(11, {.cor = QColor::fromRgba(textoApagado)}), AjusteTexto::elidir, Qt::AlignLeft));
    h->addSpacing(8);
  }
  QString textoLiga;
  if (liga) {
    textoLiga = lobby::textoLiga(tx, *liga);
    auto* emblema = new EmblemaLiga({.liga = textoServidor(*liga, "id"), .tamanho = 26});
    emblema->setToolTip(textoLiga);
    // The emblem keeps receiving the mouse, unlike its neighbours, because its tooltip depends on
    // hover.
    emblema->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    h->addWidget(emblema);
    h->addSpacing(8);
  }
  auto* pontos = rotuloLinha(_pontos, tema::tituloEstilo(17, {.cor = QColor::fromRgba(textoClaro)}), AjusteTexto::escalar, Qt::AlignRight);
  pontos->setMaximumWidth(108);
  h->addWidget(pontos);
  h->addSpacing(4);
  h->addWidget(icones::iconeDe(glifo(), QColor::fromRgba(ouro), 16));

  // One accessible label for the whole row.
  _rotulo = (_posicao ? QString::number(*_posicao) : QStringLiteral("-")) + QStringLiteral(". ") + (temNome ? _nome : QString()) +
            QStringLiteral(", ") + pais;
  if (liga) _rotulo += QStringLiteral(", ") + textoLiga;
  _rotulo += QStringLiteral(", ") + _pontos + u' ' + tx.t(QStringLiteral("pontos"));
  setAccessibleName(_rotulo);
  // ListaRanking computes positions from this same constant, so the row height and the list's step
  // must change together.
  setFixedHeight(alturaLinha);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Has to come after _dados is set: ativo() depends on _dados.aoTocar, and during the base
  // constructor neither that member nor this override was in place yet.
  atualizarAtivo();
}

QString LinhaRanking::textoPosicao() const { return _posicao ? QString::number(*_posicao) : QStringLiteral("—"); }

double LinhaRanking::tamanhoPosicao() const { return _posicao && *_posicao >= 1 && *_posicao <= 3 ? 19 : 16; }

// Without a tap handler the row is announced as plain text, so assistive tools don't offer an
// action that does nothing.
QAccessible::Role LinhaRanking::papelAcessivel() const { return ativo() ? QAccessible::Button : QAccessible::StaticText; }

QSize LinhaRanking::sizeHint() const { return {400, alturaLinha}; }
QSize LinhaRanking::minimumSizeHint() const { return {200, alturaLinha}; }

void LinhaRanking::acao() {
  if (_dados.aoTocar) _dados.aoTocar();
}

// The player's own row takes the selection fill and an accent stripe whatever its place; other
// rows show the medal colour in the stripe. The focus outline is inset by 1 px so that it stays
// inside the widget.
void LinhaRanking::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRectF r = rect();
  if (_dados.propria) p.fillRect(r, QColor::fromRgba(selecao));
  else p.fillRect(r, tema::cor(superficie, 0.82));
  p.fillRect(QRectF(0, 0, 3, r.height()), QColor::fromRgba(_dados.propria ? acento : medalha()));
  if (focoDeTeclado()) {
    QPainterPath forma;
    forma.addRect(r.adjusted(1, 1, -1, -1));
    desenharFoco(p, forma);
  }
}

// ---- Lazy list ----

ListaRanking::ListaRanking(std::size_t total, Fabrica fabrica, QWidget* pai)
    : QWidget(pai), _total(total), _fabrica(std::move(fabrica)), _linhas(total, nullptr) {
  // _linhas starts with one null slot per row, so a row's index is also its slot and its place on
  // the sheet.
  setObjectName(QStringLiteral("ranking-lista"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  _folha = new QWidget;
  // The sheet gets its full height before any row exists, which gives the scroll bar its true
  // range from the start. For 100 rows that is 100 * (44 + 4) = 4800 px.
  const int altura = static_cast<int>(_total) * (alturaLinha + espacoLinha);
  _folha->setMinimumHeight(altura);
  _folha->setMaximumHeight(altura);
  _rolagem = componentes::rolagemSimples(_folha);
  l->addWidget(_rolagem);
  connect(_rolagem->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _materializar(); });
}

std::size_t ListaRanking::construidas() const {
  return static_cast<std::size_t>(std::count_if(_linhas.begin(), _linhas.end(), [](QWidget* w) { return w != nullptr; }));
}

// The work waits for the next turn of the event loop, when the viewport and the sheet have taken
// their new sizes. With this as the timer's context, nothing runs if the list is destroyed first.
void ListaRanking::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  QTimer::singleShot(0, this, [this] { _materializar(); });
}

void ListaRanking::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  _materializar();
}

// Turns the scroll offset into a range of row indexes and fills the empty slots in it. With a step
// of 48, an offset of 960 and a viewport of 480, it covers rows 960 / 48 - 2 = 18 to (960 + 960) /
// 48 = 40. Built rows are kept until the list goes, so scrolling back costs no new construction.
void ListaRanking::_materializar() {
  const int passo = alturaLinha + espacoLinha;
  const int topo = _rolagem->verticalScrollBar()->value();
  // The viewport may have no height before the first layout; counting it as at least one step
  // still builds rows 0 to 2 at the top.
  const int altura = std::max(_rolagem->viewport()->height(), passo);
  // The rows in view and one screen beyond, each built once.
  const int primeira = std::max(0, topo / passo - 2);
  // With an empty list this is -1, so the loop below doesn't run.
  const int ultima = std::min(static_cast<int>(_total) - 1, (topo + 2 * altura) / passo);
  const int largura = _folha->width();
  for (int i = primeira; i <= ultima; ++i) {
    // A reference to the slot, so the assignment below records the row and keeps it from being
    // built twice.
    QWidget*& w = _linhas[static_cast<std::size_t>(i)];
    if (!w) {
      w = _fabrica(static_cast<std::size_t>(i));
      // The sheet takes ownership here. Changing a widget's parent hides it, so show() must
      // follow.
      w->setParent(_folha);
      w->show();
    }
  }
  // Goes over all built rows, not just the range above, because a resize changes the width of rows
  // that are out of view too. The sheet has no layout, so nothing else would place them.
  for (std::size_t i = 0; i < _linhas.size(); ++i)
    if (_linhas[i]) _linhas[i]->setGeometry(0, static_cast<int>(i) * passo, largura, alturaLinha);
}

}  // namespace ranking

// ---- The screen ----

using namespace ranking;

TelaRanking::TelaRanking(Jogo& jogo_) : jogo(jogo_) {
  setObjectName(QStringLiteral("tela-ranking"));
  setLocale(I18nCentral::localeDe(jogo.lingua));
  const Textos tx = Textos::de(this);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);

  auto* corpo = new QWidget;
  auto* c = new QVBoxLayout(corpo);
  c->setContentsMargins(12, 6, 12, 6);
  c->setSpacing(6);
  auto* barra = new QWidget;
  barra->setObjectName(QStringLiteral("ranking_filtros"));
  barra->setFixedHeight(44);
  auto* lb = new QHBoxLayout(barra);
  lb->setContentsMargins(0, 0, 0, 0);
  lb->setSpacing(6);
  // The selectors never get narrower than 130 px, so on a small window the bar scrolls sideways
  // instead of squeezing them.
  auto* rolagemBarra = componentes::rolagemSimples(barra, Qt::Horizontal);
  rolagemBarra->setFixedHeight(44);
  c->addWidget(rolagemBarra);
  auto* area = new QWidget;
  area->setObjectName(QStringLiteral("ranking-area"));
  auto* la = new QVBoxLayout(area);
  la->setContentsMargins(0, 0, 0, 0);
  c->addWidget(area, 1);
  _barra = barra;
  _layoutBarra = lb;
  _area = area;

  // The tactical-arena shortcut, shown once the server announces the mode.
  _botaoArena = new BotaoVorane({.rotulo = QStringLiteral("AT"), .aoTocar = [this] { [[maybe_unused]] auto t = arena_tatica::abrirRankingTatico(this, jogo); }});
  _botaoArena->setObjectName(QStringLiteral("ranking-arena-tatica"));
  _botaoArena->setVisible(false);
  l->addWidget(new TelaVorane({.titulo = tx.t(QStringLiteral("ranking")), .corpo = corpo, .acoes = {_botaoArena}, .semMoedas = true}, this));
  // Fills the screen with the default selection first; the two requests below only add to it, so a
  // slow or failed answer doesn't hold back the leaderboard.
  _preencher();

  [[maybe_unused]] auto m = _lerModos();
  [[maybe_unused]] auto s = _lerServidores();
}

TelaRanking::~TelaRanking() = default;

// The first call fixes the hero for this screen: a later change of the app's current hero doesn't
// alter the selection.
QString TelaRanking::_heroi() {
  if (!_heroiEscolhido) _heroiEscolhido = jogo.heroiAtual();
  return *_heroiEscolhido;
}

// The result is both the request and the loader's key. The hero joins it only for the type
// "heroi", so a hero chosen earlier doesn't cause a new fetch under another type.
QString TelaRanking::_consulta() {
  Api::Consulta q{{QStringLiteral("tipo"), _tipo}, {QStringLiteral("escopo"), _escopo}, {QStringLiteral("periodo"), _periodo}};
  if (_tipo == QLatin1String("heroi")) q.emplace_back(QStringLiteral("heroi"), _heroi());
  return Api::rota({QStringLiteral("ranking")}, q);
}

std::vector<QString> TelaRanking::_escopos() const {
  std::vector<QString> r{QStringLiteral("global")};
  if (_escopoServidor) r.emplace_back(QStringLiteral("servidor"));
  r.emplace_back(QStringLiteral("amigos"));
  r.emplace_back(QStringLiteral("pais"));
  return r;
}

std::vector<QString> TelaRanking::tipos() const {
  std::vector<QString> r{QStringLiteral("liga"), QStringLiteral("heroi"), QStringLiteral("honra")};
  if (_ponteCaos) r.emplace_back(QStringLiteral("ponte_caos"));
  return r;
}

// Looks at direct children only, which leaves out the controls nested in each box, and sorts by
// the "filtro" number that _filtros assigned.
std::vector<QWidget*> TelaRanking::seletores() const {
  std::vector<QWidget*> r;
  if (!_barra) return r;
  for (auto* w : _barra->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->property("filtro").isValid()) r.push_back(w);
  std::sort(r.begin(), r.end(), [](QWidget* a, QWidget* b) { return a->property("filtro").toInt() < b->property("filtro").toInt(); });
  return r;
}

// The four choice methods store the value unchecked and schedule a rebuild. Several calls in a row
// therefore lead to one rebuild with the final selection.
void TelaRanking::escolherTipo(const QString& tipo) {
  _tipo = tipo;
  _reconstruir();
}
void TelaRanking::escolherEscopo(const QString& escopo) {
  _escopo = escopo;
  _reconstruir();
}
void TelaRanking::escolherPeriodo(const QString& periodo) {
  _periodo = periodo;
  _reconstruir();
}
void TelaRanking::escolherHeroi(const QString& heroi) {
  _heroiEscolhido = heroi;
  _reconstruir();
}

// The screen can be closed while the request is pending, so vivo must be tested after the wait and
// before any member is touched.
QCoro::Task<> TelaRanking::_lerModos() {
  const QPointer<TelaRanking> vivo(this);
  Api& api = jogo.api;
  try {
    QCoro::Task<Json> leitura = api.get(QStringLiteral("/ranking/modos"));
    const Json r = co_await std::move(leitura);
    if (!vivo) co_return;
    const auto verdade = [&r](const char* k) {
      const auto it = r.is_object() ? r.find(k) : r.end();
      return r.is_object() && it != r.end() && it->is_boolean() && it->get<bool>();
    };
    // The flags only ever turn on.
    _arenaTatica = _arenaTatica || verdade("arena_tatica");
    _ponteCaos = _ponteCaos || verdade("ponte_caos");
    _botaoArena->setVisible(_arenaTatica);
    // Adds the new type to its selector. The query path is unchanged by this, so the list on
    // display stays.
    _reconstruir();
  } catch (...) {
    // Without an answer the extra features stay hidden.
  }
}

// Follows the same pattern as _lerModos. On a failure or any answer but true, the server scope
// simply isn't offered.
QCoro::Task<> TelaRanking::_lerServidores() {
  const QPointer<TelaRanking> vivo(this);
  Api& api = jogo.api;
  try {
    QCoro::Task<Json> leitura = api.get(QStringLiteral("/servidores"));
    const Json r = co_await std::move(leitura);
    if (!vivo) co_return;
    const auto it = r.is_object() ? r.find("mostrar_seletor") : r.end();
    if (r.is_object() && it != r.end() && it->is_boolean() && it->get<bool>()) {
      _escopoServidor = true;
      _reconstruir();
    }
  } catch (...) {
  }
}

// Merges the requests of one event-loop turn into a single rebuild. The delay also matters because
// the call often comes from a selector's own callback, and _filtros deletes that selector. The
// flag is cleared before _preencher, so a request made while filling schedules another round.
void TelaRanking::_reconstruir() {
  if (_reconstruirPendente) return;
  _reconstruirPendente = true;
  QTimer::singleShot(0, this, [this] {
    _reconstruirPendente = false;
    _preencher();
  });
}

double TelaRanking::_larguraDisponivel() const {
  // The body's width inside its 12 px side margins (a full window before the first layout).
  return width() > 200 ? width() - 24 : 1256;
}

// Adjusts the existing selectors without a rebuild, so resizing neither recreates them nor touches
// the loader.
void TelaRanking::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The selectors follow the width.
  const double largura = larguraSeletor(_larguraDisponivel(), _tipo == QLatin1String("heroi"));
  for (QWidget* s : seletores()) s->setFixedWidth(static_cast<int>(largura));
}

void TelaRanking::_filtros() {
  if (!_layoutBarra) return;
  const Textos tx = Textos::de(this);
  // takeAt gives up ownership of the layout item but doesn't delete its widget, so both are
  // deleted here. The trailing stretch has no widget.
  while (QLayoutItem* item = _layoutBarra->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Rebuilds run after the event that asked for them: the old selectors can go at once.
      delete w;
    }
    delete item;
  }
  const bool comHeroi = _tipo == QLatin1String("heroi");
  const int largura = static_cast<int>(larguraSeletor(_larguraDisponivel(), comHeroi));
  int ordem = 0;
  const auto adicionar = [&](const QString& chave, const QString& prefixo, const QString& valor, std::vector<std::pair<QString, QString>> opcoes,
                             std::function<void(const QString&)> aoMudar) {
    auto* caixa = new QWidget;
    caixa->setObjectName(QStringLiteral("ranking-filtro-") + chave);
    // The running number is what seletores() uses to find and order the boxes.
    caixa->setProperty("filtro", ordem++);
    caixa->setFixedWidth(largura);
    auto* h = new QHBoxLayout(caixa);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addWidget(new TextoVorane(prefixo, tema::corpoEstilo(11, {.cor = QColor::fromRgba(textoApagado), .peso = 700})), 0, Qt::AlignVCenter);
    auto* s = new SeletorVorane<QString>({.valor = valor, .opcoes = std::move(opcoes), .aoMudar = std::move(aoMudar), .rotulo = prefixo,
                                          .expandir = true, .compacto = true});
    s->setObjectName(QStringLiteral("ranking-seletor-") + chave);
    h->addWidget(s, 1);
    _layoutBarra->addWidget(caixa);
  };

  std::vector<std::pair<QString, QString>> tiposOp{{QStringLiteral("liga"), tx.t(QStringLiteral("rk_liga"))},
                                                   {QStringLiteral("heroi"), tx.t(QStringLiteral("rk_heroi"))},
                                                   {QStringLiteral("honra"), tx.t(QStringLiteral("rk_honra"))}};
  // tipos() lists the same ids in the same order, so a new type has to be added in both places.
  if (_ponteCaos) tiposOp.emplace_back(QStringLiteral("ponte_caos"), rotuloPonteCaos(tx.idioma()));
  adicionar(QStringLiteral("tipo"), tx.t(QStringLiteral("tipo")), _tipo, std::move(tiposOp), [this](const QString& v) { escolherTipo(v); });
  std::vector<std::pair<QString, QString>> escoposOp;
  // The text key is built from the scope, for example "rk_amigos", so a new scope also needs a
  // text under that key.
  for (const QString& e : _escopos()) escoposOp.emplace_back(e, tx.t(QStringLiteral("rk_") + e));
  adicionar(QStringLiteral("quem"), tx.t(QStringLiteral("quem")), _escopo, std::move(escoposOp), [this](const QString& v) { escolherEscopo(v); });
  adicionar(QStringLiteral("periodo"), tx.t(QStringLiteral("periodo")), _periodo,
            {{QStringLiteral("temporada"), tx.t(QStringLiteral("rk_temporada"))}, {QStringLiteral("semana"), tx.t(QStringLiteral("rk_semana"))}},
            [this](const QString& v) { escolherPeriodo(v); });
  if (comHeroi) {
    std::vector<std::pair<QString, QString>> heroisOp;
    const std::string lingua = tx.idioma().toStdString();
    for (const HeroiDef& h : herois::tabelaHerois) {
      const std::string_view nome = h.nome.em(lingua);
      // A string_view carries no guarantee of a terminating zero, so the length is passed
      // explicitly.
      heroisOp.emplace_back(QString::fromUtf8(h.id.data(), static_cast<qsizetype>(h.id.size())),
                            QString::fromUtf8(nome.data(), static_cast<qsizetype>(nome.size())));
    }
    adicionar(QStringLiteral("heroi"), tx.t(QStringLiteral("heroi")), _heroi(), std::move(heroisOp), [this](const QString& v) { escolherHeroi(v); });
  }
  // Takes up the spare width so that the selectors stay together on the left.
  _layoutBarra->addStretch(1);
}

void TelaRanking::_preencher() {
  _filtros();
  // The loader is kept while the query path stays the same: a rebuild never fetches again.
  const QString caminho = _consulta();
  if (_carregador && caminho == _caminhoCarregador) return;
  // On the first call the pointer is null and the delete does nothing. Later it removes the old
  // loader along with the content shown inside it.
  delete _carregador;
  _caminhoCarregador = caminho;
  // The load function captures the Jogo pointer and a copy of the path, not the screen, so it
  // doesn't depend on the selection fields while it waits.
  Jogo* j = &jogo;
  _carregador = new CarregaApi({.carregar = [j, caminho]() -> QCoro::Task<Json> { co_return co_await j->api.get(caminho); },
                                .construir = [this](QWidget*, const Json& dados, std::function<void()>) { return _construir(dados); }},
                               _area);
  _carregador->setObjectName(QStringLiteral("ranking-carregador"));
  _area->layout()->addWidget(_carregador);
}

QWidget* TelaRanking::_construir(const Json& documento) {
  const Textos tx = Textos::de(this);
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("ranking-conteudo"));
  auto* c = new QVBoxLayout(w);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(0);
  // Entries that aren't objects are dropped here, so the factory can rely on getting an object for
  // each index.
  std::vector<Json> linhas;
  if (documento.is_object())
    if (const auto it = documento.find("lista"); it != documento.end() && it->is_array())
      for (const Json& l : leitura::limitar(*it, ranking::kMaxLinhas, "ranking.lista"))
        if (l.is_object()) linhas.push_back(l);
  const QString tipo = _tipo;
  if (!linhas.empty()) {
    Jogo* j = &jogo;
    // The factory runs long after this method has returned, so the rows need an owner of their
    // own. Sharing the pointer also means that copying the factory doesn't copy the rows.
    auto dados = std::make_shared<std::vector<Json>>(std::move(linhas));
    const QPointer<TelaRanking> vivo(this);
    auto* lista = new ranking::ListaRanking(dados->size(), [j, dados, tipo, tx, vivo](std::size_t i) -> QWidget* {
      const Json& linha = (*dados)[i];
      const QString id = textoServidor(linha, "id");
      return new ranking::LinhaRanking({.linha = linha,
                                        .tipo = tipo,
                                        .aoTocar = [vivo, j, id] {
                                          // Opens the card only while the screen still exists,
                                          // since the card is opened on top of it.
                                          if (vivo) {
                                            [[maybe_unused]] auto t = amigos::abrirPerfilPublico(vivo, *j, id);
                                          }
                                        }},
                                       *j, tx);
    });
    c->addWidget(lista, 1);
  } else {
    // An empty friends list gets its own message; the other scopes share the general one.
    auto* vazio = new EstadoVazio(tx.t(_escopo == QLatin1String("amigos") ? QStringLiteral("ranking_vazio_amigos") : QStringLiteral("ranking_vazio")), Gx::ranking);
    vazio->setObjectName(QStringLiteral("ranking-vazio"));
    c->addWidget(vazio, 1);
  }
  c->addSpacing(6);

  // The player's own position.
  Json eu = Json::object();
  if (documento.is_object())
    if (const auto it = documento.find("eu"); it != documento.end() && it->is_object()) eu = *it;
  auto* minha = new QWidget;
  minha->setObjectName(QStringLiteral("ranking-minha-posicao"));
  auto* lm = new QVBoxLayout(minha);
  lm->setContentsMargins(0, 0, 0, 0);
  lm->setSpacing(0);
  const auto publico = eu.find("publico");
  // A missing or non-boolean "publico" doesn't count as a guest: {"publico": false} shows the
  // notice, while an empty object shows none.
  const bool convidado = verdadeiro(eu, "convite_conta") || (publico != eu.end() && publico->is_boolean() && !publico->get<bool>());
  if (convidado) {
    auto* aviso = new TextoVorane(tx.t(QStringLiteral("ranking_convidado")), tema::corpoEstilo(12, {.cor = QColor::fromRgba(ouro)}));
    aviso->setObjectName(QStringLiteral("ranking-convidado"));
    lm->addWidget(aviso);
    lm->addSpacing(4);
  }
  const Json perfil = jogo.perfil();
  // The player's row is put together from two sources: name, id and pictures from the local
  // profile, place and points from the ranking answer.
  Json propria{{"nome", (textoServidor(perfil, "nome") + QStringLiteral(" (") + tx.t(QStringLiteral("voce")) + u')').toStdString()}};
  // Absent keys stay absent, so the row shows "—" for the place and zero points.
  for (const char* k : {"pos", "pontos"})
    if (eu.contains(k)) propria[k] = eu[k];
  if (perfil.is_object()) {
    for (const char* k : {"id", "avatar", "moldura", "foto_mini_url", "foto_url"})
      if (perfil.contains(k)) propria[k] = perfil[k];
  }
  // The emblem belongs to the league ranking only; without this key the row leaves it out.
  if (_tipo == QLatin1String("liga") && eu.contains("liga")) propria["liga"] = eu["liga"];
  // No tap handler is given, so this row is not a button. It sits outside the list and stays put
  // while the list scrolls.
  lm->addWidget(new ranking::LinhaRanking({.linha = propria, .tipo = tipo, .propria = true}, jogo, tx));
  c->addWidget(minha);
  return w;
}
