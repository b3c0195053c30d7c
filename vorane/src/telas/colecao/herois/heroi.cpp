/*
 * Shows one hero as a sheet with portrait, information panel, skin strip and action buttons, and
 * carries out the buying, equipping and choosing behind those buttons. The hero document arrives
 * through _carrega and is kept in _dados; _montar rebuilds the sheet from it, from the app state
 * and from the local choices, and _posicionar places the layers by hand. Browsing changes a local
 * choice and calls _montar. Actions pass through _fazer, which holds _ocupado while a request
 * runs. The request helpers receive a guarded pointer to the screen and hand failures back as a
 * Falha, so the app state can still be updated after the sheet has closed.
 */
#include "src/telas/colecao/herois/heroi.hpp"
#include "src/l10n/utf8.hpp"

#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/leitura_servidor.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/servicos/cosmeticos.hpp"
#include "src/servicos/som.hpp"
#include "src/telas/colecao/herois/herois.hpp"
#include "src/widgets/imagem_esfumada.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/dialogos.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/pintado.hpp"
#include "ui/kit/tema.hpp"

#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using tema::cores::ouro;
using tema::cores::borda;
using tema::cores::fundo;
using tema::cores::verde;
using tema::cores::acento;


QString arenaDe(Papel p) {
  switch (p) {
    case Papel::guardiao:
    case Papel::vanguarda: return QStringLiteral("gelo");
    case Papel::arcanista:
    case Papel::tecela: return QStringLiteral("ruina");
    case Papel::duelista:
    case Papel::atirador: return QStringLiteral("vale");
  }
  // Reached only by a value outside the listed roles; it keeps the function defined for it.
  return QStringLiteral("vale");
}

// Draws the source with the breathing transform; the source is kept as its own pixmap.
class EfeitoRespira final : public QGraphicsEffect {
public:
  void definir(double v) {
    if (v == _v) return;
    _v = v;
    update();
  }

protected:
  QRectF boundingRectFor(const QRectF& r) const override { return r.adjusted(-r.width() * 0.01, -6, r.width() * 0.01, 0); }
  void draw(QPainter* p) override {
    QPoint desloc;
    // The pixmap comes without padding, and desloc tells where its corner lies in the widget's own
    // coordinates, so it is drawn back at exactly that spot.
    const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &desloc, QGraphicsEffect::NoPad);
    const QRectF r = sourceBoundingRect(Qt::LogicalCoordinates);
    const double s = 1 + 0.012 * _v;
    p->save();
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    // Read from the last call to the first: the bottom centre moves to the origin, the picture is
    // scaled there, and it moves back up to 4 higher. Scaling about the bottom centre keeps the
    // figure's base in place, apart from that lift.
    p->translate(r.center().x(), r.bottom() - 4 * _v);
    p->scale(s, s);
    p->translate(-r.center().x(), -r.bottom());
    p->drawPixmap(desloc, pm);
    p->restore();
  }

private:
  double _v = 0;
};

// A body that tells its owner when its size changes (the sheet places its layers by hand).
class CorpoFicha final : public QWidget {
public:
  explicit CorpoFicha(std::function<void()> aoRedimensionar) : _f(std::move(aoRedimensionar)) {}

protected:
  void resizeEvent(QResizeEvent*) override {
    // An empty callback is allowed and simply ignored.
    if (_f) _f();
  }

private:
  std::function<void()> _f;
};

// The document names rarities in the feminine, while the text keys are masculine: "rara" leads to
// the key "r_raro". A value not listed here, such as "comum", passes unchanged.
QString masculino(const QString& r) {
  if (r == QLatin1String("rara")) return QStringLiteral("raro");
  if (r == QLatin1String("epica")) return QStringLiteral("epico");
  if (r == QLatin1String("lendaria")) return QStringLiteral("lendario");
  if (r == QLatin1String("mitica")) return QStringLiteral("mitico");
  return r;
}

// A text with up to two placeholders filled (coroutine bodies keep clear of brace lists).
QString texto(const Textos& tx, const char* chave, const char* a = nullptr, const QString& va = {}, const char* b = nullptr,
              const QString& vb = {}) {
  Textos::Vars v;
  if (a) v.emplace_back(QString::fromLatin1(a), va);
  if (b) v.emplace_back(QString::fromLatin1(b), vb);
  return tx.t(QString::fromLatin1(chave), v);
}

// A purchase went through: the balances of the reply (when it has them) and the celebration.
void compraFeita(Jogo* j, const Json& r) {
  if (const auto m = r.find("moedas"); r.is_object() && m != r.end()) j->aplicarMoedas(*m);
  Som::festa();
}

}  // namespace

// ---- _RespiraFicha ----

_RespiraFicha::_RespiraFicha(QWidget* retrato, QWidget* pai) : QWidget(pai), _retrato(retrato) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Taking the portrait as a child makes this widget its owner.
  _retrato->setParent(this);
  auto* efeito = new EfeitoRespira;
  // The portrait owns the effect. The animation callback may hold it as a plain pointer, because
  // _a is a member and is destroyed before the child widgets are.
  _retrato->setGraphicsEffect(efeito);
  _a.setStartValue(0.0);
  _a.setEndValue(1.0);
  _a.setDuration(7200);
  _a.setLoopCount(-1);
  connect(&_a, &QVariantAnimation::valueChanged, this, [efeito](const QVariant& v) { efeito->definir(valor(v.toDouble())); });
}

double _RespiraFicha::valor(double progresso) {
  const double p = std::clamp(progresso, 0.0, 1.0);
  const double t = p < 0.5 ? 2 * p : 2 - 2 * p;
  return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(t);
}

void _RespiraFicha::resizeEvent(QResizeEvent*) { _retrato->setGeometry(rect()); }

// Runs only while shown. The state check keeps a second show event from restarting a breath in
// progress.
void _RespiraFicha::showEvent(QShowEvent*) {
  if (!animacoes::desligadas() && _a.state() != QAbstractAnimation::Running) _a.start();
}

// A hidden sheet spends no time on repaints; the next show starts again from the resting pose.
void _RespiraFicha::hideEvent(QHideEvent*) { _a.stop(); }

// ---- _MiniSkin ----

_MiniSkin::_MiniSkin(const QString& heroi, const QString& skin_, bool possui_, bool selecionada_, std::function<void()> aoTocar,
                     const QString& lingua, QWidget* pai)
    : QWidget(pai), skin(skin_), possui(possui_), selecionada(selecionada_) {
  // The tile is 62 square, the same as the height of the bar in _posicionar; the 54 icon leaves 4
  // on each side.
  auto* tile = new QWidget;
  tile->setFixedSize(62, 62);
  auto* icone = new IconeHeroi({.heroi = heroi, .skin = skin, .tamanho = 54, .lingua = lingua, .cinza = !possui}, tile);
  icone->setAttribute(Qt::WA_TransparentForMouseEvents);
  icone->setGeometry(4, 4, 54, 54);
  // A skin not owned stays visible and tappable, but is drawn grey with a lock in its lower right
  // corner.
  if (!possui) {
    auto* cadeado = new IconeVorane({.glifo = Gx::cadeado, .tamanho = 14, .cor = Qt::white}, tile);
    cadeado->setObjectName(QStringLiteral("cadeado"));
    cadeado->setGeometry(44, 44, 14, 14);
  }
  const bool sel = selecionada;
  auto* moldura = new PintadoVorane(
      [sel](QPainter& p, QSizeF s) {
        QColor f = QColor::fromRgba(fundo);
        f.setAlphaF(0.6);
        // Inset by 1 so that the 2-wide gold line of a selected tile is not cut off at the
        // widget's edge.
        const QPainterPath c = tema::caminhoChanfro(QRectF(QPointF(1, 1), s - QSizeF(2, 2)), 6);
        p.fillPath(c, f);
        p.setPen(QPen(QColor::fromRgba(sel ? ouro : borda), sel ? 2 : 1));
        p.drawPath(c);
      },
      tile);
  moldura->setGeometry(0, 0, 62, 62);
  // The frame is created after the icon and would cover it, so it is sent to the back.
  moldura->lower();
  _toque = new ToqueVorane(tile, {.aoTocar = std::move(aoTocar), .rotulo = _Acoes::nomeSkin(skin, lingua), .selecionado = selecionada});
  _toque->setObjectName(QStringLiteral("skin-") + skin);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(_toque);
}

// ---- _Acoes ----

bool _Acoes::emUso(const QString& skin, const QString& equipada) {
  // With nothing equipped the classic skin is the one in use: an empty equipada makes
  // "aegis_classica" true and any id without that ending false.
  if (!equipada.isEmpty()) return skin == equipada;
  return skin.endsWith(QLatin1String("_classica"));
}

QString _Acoes::nomeSkin(const QString& skin, const QString& lingua) {
  const QString n = Cosmeticos::nomeSkin(skin, lingua);
  // No name, or a name that merely echoes the id, is not fit to show, so the word for the classic
  // skin takes its place.
  if (n.isEmpty() || n == skin) return Textos(lingua).t(QStringLiteral("skin_classica"));
  return n;
}

// Which buttons appear depends on three facts: whether the hero is owned, whether it is in the
// free rotation, and whether the shown skin is owned or in use. The widget never changes
// afterwards; _montar replaces it.
_Acoes::_Acoes(Params p, QWidget* pai) : QWidget(pai) {
  const Textos tx(p.lingua);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  l->addStretch(1);
  const Json* e = &p.entrada;
  const bool possui = herois::verdadeiro(e, "possui");
  const bool rotacao = herois::verdadeiro(e, "rotacao");
  const auto botao = [&](const QString& papel, ParamsBotao b) {
    b.carregando = p.ocupado;
    // Read before b is moved into the button, since its fields must not be relied on afterwards.
    const bool preco = b.icone != nullptr;
    auto* w = new BotaoVorane(std::move(b));
    w->setObjectName(papel);
    // A price keeps its full size: when the bar is short, the texts beside it give way first.
    if (preco) w->setMinimumWidth(w->sizeHint().width());
    l->addWidget(w, 0, Qt::AlignVCenter);
    return w;
  };
  if (p.skin) {
    const QString id = textoServidor(*p.skin, "id");
    auto* info = new QWidget;
    auto* c = new QVBoxLayout(info);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(1);
    auto* nome = new TextoVorane(nomeSkin(id, p.lingua), tema::tituloEstilo(14));
    nome->setObjectName(QStringLiteral("nome-skin"));
    nome->definirMaxLinhas(1);
    c->addWidget(nome);
    const QString raridade = textoServidor(*p.skin, "raridade");
    auto* rar = new TextoVorane(tx.t(QStringLiteral("r_") + masculino(raridade.isEmpty() ? QStringLiteral("comum") : raridade)) +
                                    QStringLiteral(" · ") + tx.t(QStringLiteral("so_visual")),
                                tema::corpoEstilo(11.5, {.cor = corRaridade(raridade), .peso = 700}));
    rar->setObjectName(QStringLiteral("raridade"));
    rar->definirMaxLinhas(1);
    c->addWidget(rar);
    l->addWidget(info, 0, Qt::AlignVCenter);
  }
  // An empty entry means that the document does not list the hero. Nothing is then known of a
  // price, so no purchase is offered.
  if (!possui && !p.entrada.empty()) {
    Json preco = Json::object();
    if (const auto it = p.entrada.find("preco"); it != p.entrada.end() && it->is_object()) preco = *it;
    const int lumens = herois::inteiro(&preco, "lumens"), prismas = herois::inteiro(&preco, "prismas");
    // A hero free this week is playable without being owned, so the note stands beside the prices
    // instead of replacing them.
    if (rotacao) {
      auto* nota = new TextoVorane(tx.t(QStringLiteral("gratis_semana_explica")),
                                   tema::corpoEstilo(12, {.cor = QColor::fromRgba(verde), .peso = 700}));
      nota->setObjectName(QStringLiteral("nota-rotacao"));
      nota->definirMaxLinhas(2);
      nota->setMaximumWidth(200);
      l->addWidget(nota, 0, Qt::AlignVCenter);
    }
    // The buttons outlive the constructor's parameters, so their callbacks capture copies of the
    // callback and the amount.
    const auto comprar = p.comprar;
    // A currency appears only with a positive amount, so a hero priced in one of them gets a
    // single price button.
    if (lumens > 0)
      botao(QStringLiteral("lumens"),
            {.rotulo = tx.n(lumens),
             .aoTocar = [comprar, lumens] { comprar(QStringLiteral("lumens"), lumens); },
             .estilo = EstiloBotao::primario,
             .icone = new IconeMoeda(QStringLiteral("lumens"), 18),
             .semantica = tx.t(QStringLiteral("comprar_por_lumens"), {{QStringLiteral("n"), tx.n(lumens)}})});
    if (prismas > 0)
      botao(QStringLiteral("prismas"),
            {.rotulo = tx.n(prismas),
             .aoTocar = [comprar, prismas] { comprar(QStringLiteral("prismas"), prismas); },
             .estilo = EstiloBotao::prisma,
             .icone = new IconeMoeda(QStringLiteral("prismas"), 18),
             .semantica = tx.t(QStringLiteral("comprar_por_prismas"), {{QStringLiteral("n"), tx.n(prismas)}})});
  } else if (p.skin && possui && !emUso(textoServidor(*p.skin, "id"), p.equipada)) {
    // Skins are offered only for an owned hero, and not for the skin already in use. The entry is
    // copied because the callback needs it after p is gone.
    const Json skin = *p.skin;
    const auto acao = p.acaoSkin;
    // Both branches hand the same entry to the same callback; TelaHeroi::_skin reads "possui"
    // again to tell equipping from buying.
    if (herois::verdadeiro(&skin, "possui")) {
      botao(QStringLiteral("equipar"), {.rotulo = tx.t(QStringLiteral("equipar")),
                                        .aoTocar = [acao, skin] { acao(skin); },
                                        .estilo = EstiloBotao::secundario});
    } else {
      const int preco = herois::inteiro(&skin, "preco_prismas");
      botao(QStringLiteral("skin_prismas"),
            {.rotulo = tx.n(preco),
             .aoTocar = [acao, skin] { acao(skin); },
             .estilo = EstiloBotao::prisma,
             .icone = new IconeMoeda(QStringLiteral("prismas"), 18),
             .semantica = tx.t(QStringLiteral("comprar_por_prismas"), {{QStringLiteral("n"), tx.n(preco)}})});
    }
  }
  // A hero in rotation can be chosen like an owned one. The current hero gets a plain label, as
  // there is nothing left to choose.
  if (possui || rotacao) {
    if (p.atual) {
      auto* t = new TextoVorane(tx.t(QStringLiteral("heroi_atual")).toUpper(), tema::tituloEstilo(14, {.cor = QColor::fromRgba(verde)}));
      t->setObjectName(QStringLiteral("heroi-atual"));
      t->definirMaxLinhas(1);
      l->addWidget(t, 0, Qt::AlignVCenter);
    } else {
      botao(QStringLiteral("usar"), {.rotulo = tx.t(QStringLiteral("usar_heroi")), .aoTocar = p.usar, .estilo = EstiloBotao::ouro});
    }
  }
}

// Finds a button by the name given to it at creation, such as "lumens" or "usar". The search stays
// with direct children, because the layout made the buttons children of this widget.
BotaoVorane* _Acoes::botao(const QString& papel) const { return findChild<BotaoVorane*>(papel, Qt::FindDirectChildrenOnly); }

std::vector<BotaoVorane*> _Acoes::botoes() const {
  const auto l = findChildren<BotaoVorane*>(Qt::FindDirectChildrenOnly);
  return {l.begin(), l.end()};
}

// Collects the labels that stand on their own; a text whose parent is a button is left out.
std::vector<QString> _Acoes::textos() const {
  std::vector<QString> r;
  for (const TextoVorane* t : findChildren<TextoVorane*>())
    if (!qobject_cast<BotaoVorane*>(t->parentWidget())) r.push_back(t->texto());
  return r;
}

// ---- TelaHeroi ----

TelaHeroi::TelaHeroi(Jogo& jogo_, QString heroi_, QWidget* pai) : QWidget(pai), jogo(jogo_), heroi(std::move(heroi_)), _id(heroi) {
  const Textos tx(jogo.lingua);
  // The callbacks below can run after the screen is gone, so they hold a guarded pointer and test
  // it first.
  QPointer<TelaHeroi> eu(this);
  // Points into the shared app state, which is held by reference and must outlive this screen.
  Api* api = &jogo.api;
  _carrega = new CarregaApi({.carregar = [api] { return api->get(QStringLiteral("/herois")); },
                             .construir = [eu](QWidget*, const Json& dados, std::function<void()>) -> QWidget* {
                               // If the screen has gone by the time the document arrives, an empty
                               // widget satisfies the loader.
                               return eu ? eu->_construir(dados) : new QWidget;
                             }});
  auto* tela = new TelaVorane({.titulo = tx.t(QStringLiteral("herois")),
                               .corpo = _carrega,
                               .jogo = &jogo,
                               .arte = Arte::arena(arenaDe(h().papel)),
                               .aoTocarMoeda = [eu] {
                                 if (eu) [[maybe_unused]] auto t = Nav::loja(eu, eu->jogo);
                               }});
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(tela);
  // The action group follows the app state (current hero, equipped skin).
  connect(&jogo, &Jogo::mudou, this, [this] { _montar(); });
}

// Follows _id, which moves as the user browses, and not heroi, which keeps the id the screen was
// opened with.
const HeroiDef& TelaHeroi::h() const { return herois::heroiPorId(_id.toStdString()); }

// Always gives an object: a malformed document or an unlisted hero yields an empty one, which
// _Acoes reads as having no price.
Json TelaHeroi::entradaDe(const Json& doc, const QString& heroi) {
  if (!doc.is_object()) return Json::object();
  const auto lista = doc.find("herois");
  if (lista == doc.end() || !lista->is_array()) return Json::object();
  for (const Json& e : *lista)
    if (e.is_object() && textoServidor(e, "id") == heroi) return e;
  return Json::object();
}

namespace {
// A hero has a few dozen skins at most: a longer list is no real document.
constexpr std::size_t kMaxSkinsHeroi = 100;
}  // namespace

// Tolerates a missing or malformed list by giving none, and passes over elements that are not
// objects.
std::vector<Json> TelaHeroi::skinsDe(const Json& entrada) {
  std::vector<Json> r;
  if (!entrada.is_object()) return r;
  const auto s = entrada.find("skins");
  if (s == entrada.end() || !s->is_array()) return r;
  for (const Json& e : leitura::limitar(*s, kMaxSkinsHeroi, "heroi.skins"))
    if (e.is_object()) r.push_back(e);
  return r;
}

// The app state maps hero id to skin id. The temporary key string lives until the call has
// returned.
QString TelaHeroi::skinEquipadaId() const { return textoServidor(jogo.skinEquipada(), qs(h().id).toStdString().c_str()); }

// A skin tapped in this sheet comes before the equipped one. No value means that neither exists,
// which the callers treat as the classic skin.
std::optional<QString> TelaHeroi::skinMostrada() const {
  if (_skinEscolhida) return _skinEscolhida;
  const QString eq = skinEquipadaId();
  if (!eq.isEmpty()) return eq;
  return std::nullopt;
}

// Gives nothing until the document has arrived, and nothing when it does not list the wanted skin;
// _Acoes then leaves out the name and the skin button.
std::optional<Json> TelaHeroi::skinSelecionada() const {
  if (!_dados) return std::nullopt;
  const QString id = qs(h().id);
  const auto mostrada = skinMostrada();
  const QString alvo = mostrada ? *mostrada : id + QStringLiteral("_classica");
  for (const Json& s : skinsDe(entradaDe(*_dados, id)))
    if (textoServidor(s, "id") == alvo) return s;
  return std::nullopt;
}

std::vector<_MiniSkin*> TelaHeroi::miniSkins() const {
  std::vector<_MiniSkin*> r;
  // The strip exists only after the first _montar.
  if (!_barra) return r;
  const auto l = _barra->findChildren<_MiniSkin*>();
  return {l.begin(), l.end()};
}

QWidget* TelaHeroi::_construir(const Json& dados) {
  // Document and body are both set before _montar, which returns early when either is missing.
  _dados = dados;
  QPointer<TelaHeroi> eu(this);
  auto* corpo = new CorpoFicha([eu] {
    if (eu) eu->_posicionar();
  });
  corpo->setObjectName(QStringLiteral("ficha-corpo"));
  _corpo = corpo;
  // The former portrait belongs to the former body. Forgetting it and its key makes _montar create
  // one inside the new body.
  _respira = nullptr;
  _chaveRetrato.clear();
  _montar();
  return corpo;
}

void TelaHeroi::_montar() {
  // A change of the app state can call this before the document has loaded; there is nothing to
  // build yet.
  if (!_corpo || !_dados) return;
  const QString lingua = jogo.lingua;
  const Textos tx(lingua);
  const HeroiDef& def = h();
  const QString id = qs(def.id);
  const Json entrada = entradaDe(*_dados, id);
  const auto mostrada = skinMostrada();
  QPointer<TelaHeroi> eu(this);

  // Everything but the portrait is built again; the portrait only for a new hero or skin.
  for (QWidget* w : {_sombra, static_cast<QWidget*>(_painel), _anterior, _proximo, _botaoArte, _barra}) {
    if (!w) continue;
    // Deletion is deferred because the rebuild is often started by a tap inside one of these very
    // widgets, whose handler is still running: an arrow calls _andar, which comes here. Hiding and
    // detaching take them off the sheet at once.
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
  }
  _sombra = new PintadoVorane(
      [](QPainter& p, QSizeF s) {
        QLinearGradient g(0, 0, s.width(), 0);
        // Darkest at the left, where the panel lies (alpha 0.85), 0.6 at three tenths of the width
        // and clear from the middle on, so the portrait stays bright.
        g.setColorAt(0, tema::cor(fundo, 0xD9 / 255.0));
        g.setColorAt(0.3, tema::cor(fundo, 0x99 / 255.0));
        g.setColorAt(0.5, tema::cor(fundo, 0));
        p.fillRect(QRectF(QPointF(), s), g);
      },
      _corpo);
  // Hero and shown skin form the key, for instance "ficha|aegis|" with no skin chosen. Opening a
  // section leaves it unchanged, so the portrait keeps breathing without a restart.
  const QString chave = QStringLiteral("ficha|") + id + u'|' + mostrada.value_or(QString());
  if (!_respira || chave != _chaveRetrato) {
    // The portrait takes no mouse events, so no tap handler of its own can be running and it may
    // be deleted directly.
    delete _respira;
    auto* retrato = new ImagemEsfumada({.caminho = Arte::retrato(id, mostrada),
                                        .reserva = new ReservaHeroi(id, lingua),
                                        .alinhamento = Qt::AlignTop | Qt::AlignHCenter,
                                        .esmaecerDireita = FaixaEsfumada{0.86, 1.0},
                                        .esmaecerBaixo = {0.60, 0.94}});
    retrato->setObjectName(chave);
    _respira = new _RespiraFicha(retrato, _corpo);
    _chaveRetrato = chave;
  }
  // These three calls leave the portrait at the very back with the shade just above it. The
  // widgets created next lie over both.
  _sombra->lower();
  _respira->stackUnder(_sombra);
  _respira->lower();

  _painel = new _PainelFicha({.def = &def,
                              .entrada = entrada,
                              .secao = _secao,
                              .alternar = [eu](QString k) {
                                if (eu) eu->_alternarSecao(k);
                              },
                              .guia = [eu] {
                                // The tap starts the task and does not wait for it; the variable
                                // only takes up the returned value.
                                if (eu) [[maybe_unused]] auto t = eu->_painelGuia();
                              },
                              .historia = [eu] {
                                if (eu) [[maybe_unused]] auto t = eu->_painelHistoria();
                              },
                              .loadouts = [eu, id] {
                                // Captures the id of the hero on show; moving to another hero
                                // rebuilds the panel with a new one.
                                if (eu) [[maybe_unused]] auto t = Nav::loadouts(eu, eu->jogo, id);
                              },
                              .lingua = lingua},
                             _corpo);
  _anterior = new BotaoIcone({.icone = Gx::voltar,
                              .cor = QColor::fromRgba(ouro),
                              .rotulo = tx.t(QStringLiteral("fi_anterior")),
                              .aoTocar = [eu] {
                                if (eu) eu->_andar(-1);
                              }},
                             _corpo);
  _anterior->setObjectName(QStringLiteral("anterior"));
  _proximo = new BotaoIcone({.icone = Gx::avancar,
                             .cor = QColor::fromRgba(ouro),
                             .rotulo = tx.t(QStringLiteral("fi_proximo")),
                             .aoTocar = [eu] {
                               if (eu) eu->_andar(1);
                             }},
                            _corpo);
  _proximo->setObjectName(QStringLiteral("proximo"));
  // Chosen here by language code; a language other than Japanese or English gets the Portuguese
  // label.
  const QString rotuloArte = lingua == QLatin1String("ja")   ? QStringLiteral("イラストを見る")
                             : lingua == QLatin1String("en") ? QStringLiteral("View artwork")
                                                             : QStringLiteral("Ver ilustração");
  _botaoArte = new BotaoIcone({.icone = Gx::olho,
                               .cor = QColor::fromRgba(acento),
                               .rotulo = rotuloArte,
                               .aoTocar = [eu, mostrada] {
                                 // Captures the skin shown at build time. That stays right because
                                 // choosing another skin rebuilds this button.
                                 if (eu) [[maybe_unused]] auto t = eu->_verArte(mostrada);
                               }},
                              _corpo);
  _botaoArte->setObjectName(QStringLiteral("ver-arte"));

  _barra = new QWidget(_corpo);
  auto* linha = new QHBoxLayout(_barra);
  linha->setContentsMargins(0, 0, 0, 0);
  linha->setSpacing(8);
  auto* faixa = new QWidget;
  auto* lf = new QHBoxLayout(faixa);
  lf->setContentsMargins(0, 0, 0, 0);
  lf->setSpacing(6);
  const QString classica = id + QStringLiteral("_classica");
  for (const Json& s : skinsDe(entrada)) {
    const QString sid = textoServidor(s, "id");
    // With neither a tapped nor an equipped skin the classic tile is marked, in line with
    // skinSelecionada.
    const bool sel = mostrada ? sid == *mostrada : sid == classica;
    lf->addWidget(new _MiniSkin(id, sid, herois::verdadeiro(&s, "possui"), sel, [eu, sid] {
      if (eu) eu->_escolherSkin(sid);
    }, lingua));
  }
  // Takes up spare width, so a few tiles stay together at the left.
  lf->addStretch(1);
  auto* rolagem = new QScrollArea;
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The 62-high bar has no room for a scroll bar: the strip scrolls sideways with the wheel. It
  // keeps two tiles in view, and the actions give way to that (their labels shrink).
  rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rolagem->setMinimumWidth(2 * 62 + 6);
  // A child of the scroll area, so the filter disappears together with it. It watches the
  // viewport, where wheel events arrive first.
  struct RodaDeLado : QObject {
    QScrollArea* area;
    explicit RodaDeLado(QScrollArea* a) : QObject(a), area(a) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() != QEvent::Wheel) return false;
      const QPoint d = static_cast<QWheelEvent*>(e)->angleDelta();
      QScrollBar* barra = area->horizontalScrollBar();
      // A sideways delta wins over an upright one, and half of it is applied: a notch of 120 moves
      // the strip by 60. The scroll bar keeps the value within its range.
      barra->setValue(barra->value() - (d.x() != 0 ? d.x() : d.y()) / 2);
      // Consumes the event, so the area's own wheel handling does not act on it as well.
      return true;
    }
  };
  rolagem->viewport()->installEventFilter(new RodaDeLado(rolagem));
  rolagem->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
  rolagem->setWidget(faixa);
  linha->addWidget(rolagem, 1);
  // The buttons are built from the same choices as the strip. _ocupado sets the loading state on
  // each of them, so an action in progress shows after any rebuild.
  _acoes = new _Acoes({.entrada = entrada,
                       .skin = skinSelecionada(),
                       .equipada = skinEquipadaId(),
                       .atual = jogo.heroiAtual() == id,
                       .ocupado = _ocupado,
                       .usar = [eu] {
                         if (eu) [[maybe_unused]] auto t = eu->_usar();
                       },
                       .comprar = [eu](QString moeda, int preco) {
                         if (eu) [[maybe_unused]] auto t = eu->_comprar(moeda, preco);
                       },
                       .acaoSkin = [eu](Json s) {
                         if (eu) [[maybe_unused]] auto t = eu->_skin(s);
                       },
                       .lingua = lingua});
  linha->addWidget(_acoes, 0);
  // Placed before being shown, so the new layers do not appear for a moment at a default position.
  _posicionar();
  // Children added to a parent that is already visible stay hidden until they are shown
  // explicitly.
  for (QWidget* w : {_sombra, static_cast<QWidget*>(_respira), static_cast<QWidget*>(_painel), _anterior, _proximo, _botaoArte, _barra})
    w->show();
}

void TelaHeroi::resizeEvent(QResizeEvent*) { _posicionar(); }

void TelaHeroi::_posicionar() {
  // A resize can arrive before the first build, when there are no layers to place.
  if (!_corpo || !_painel) return;
  const int W = _corpo->width(), H = _corpo->height();
  // The left column takes two fifths of the width, held between 270 and 470: a width of 1000 gives
  // 400.
  const int w = std::clamp(static_cast<int>(0.4 * W), 270, 470);
  _sombra->setGeometry(0, 0, W, H);
  // Starts 20 inside the left column, under the fading shade, and leaves 40 free at the right: for
  // W = 1000 and w = 400 it runs from 380 over 580. The maximum avoids a negative width on a
  // narrow body.
  _respira->setGeometry(w - 20, 0, std::max(0, W - 40 - (w - 20)), H);
  // The 70 kept free below is the 62-high bar, its margin of 6 and a gap of 2.
  _painel->setGeometry(12, 6, w - 24, std::max(0, H - 6 - 70));
  // The space above the bar, in which both arrows are centred: with H = 468 it is 400, so the
  // 48-high arrows start at 176.
  const int acima = H - 68;
  _anterior->setGeometry(w - 22 - 24, acima / 2 - 24, 48, 48);
  _proximo->setGeometry(W - 48, acima / 2 - 24, 48, 48);
  _botaoArte->setGeometry(W - 8 - 48, 4, 48, 48);
  _barra->setGeometry(12, H - 6 - 62, std::max(0, W - 24), 62);
}

// Moves through the built-in hero table, not through the server's list, so heroes missing from the
// document can be visited too.
void TelaHeroi::_andar(int passo) {
  const HeroiDef& atual = h();
  int pos = -1;
  for (std::size_t i = 0; i < herois::tabelaHerois.size(); ++i)
    if (herois::tabelaHerois[i].id == atual.id) pos = static_cast<int>(i);
  const int n = static_cast<int>(herois::tabelaHerois.size());
  // Adding n before the second remainder makes steps to the left wrap: in a table of 20, from
  // position 0 a step of -1 gives -1, then 19.
  const int novo = ((pos + passo) % n + n) % n;
  _id = qs(herois::tabelaHerois[static_cast<std::size_t>(novo)].id);
  // A chosen skin belongs to the hero being left, so it must not carry over; the equipped or
  // classic one shows instead.
  _skinEscolhida.reset();
  _secao = QStringLiteral("passiva");
  _montar();
}

// A tap on a tile only changes what is shown. Nothing is sent until the equip or price button is
// used.
void TelaHeroi::_escolherSkin(QString skin) {
  _skinEscolhida = std::move(skin);
  _montar();
}

void TelaHeroi::_alternarSecao(const QString& chave) {
  // Tapping the open section closes it, and at most one section is open at a time.
  if (_secao && *_secao == chave) _secao.reset();
  else _secao = chave;
  _montar();
}

QCoro::Task<> TelaHeroi::_verArte(std::optional<QString> skinRecebida) {
  const std::optional<QString> skin = std::exchange(skinRecebida, std::nullopt);
  Navegador* nav = Navegador::de(this);
  // Without a navigator above this widget there is nowhere to open the page.
  if (!nav) co_return;
  const QString id = qs(h().id);
  const QString lingua = jogo.lingua;
  auto* pagina = new QWidget;
  pagina->setObjectName(QStringLiteral("arte-heroi"));
  // The page paints its own background, so the sheet does not show through around the artwork.
  pagina->setAutoFillBackground(true);
  QPalette pal = pagina->palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(fundo));
  pagina->setPalette(pal);
  auto* l = new QVBoxLayout(pagina);
  l->setContentsMargins(0, 0, 0, 0);
  auto* arte = new ImagemArte({.caminho = Arte::splashHeroi(id, skin),
                               .reserva = new ReservaHeroi(id, QStringLiteral("pt")),
                               .ajuste = AjusteArte::conter,
                               .rotulo = escolha::em(h().nome, lingua)});
  l->addWidget(arte);
  auto* fechar = new BotaoIcone({.icone = Gx::fechar,
                                 .cor = QColor::fromRgba(tema::cores::textoClaro),
                                 .rotulo = Textos(lingua).t(QStringLiteral("fechar")),
                                 .aoTocar = [pagina] {
                                   // Looks for the navigator from the page itself, so closing does
                                   // not depend on the hero screen still being there.
                                   if (Navegador* n = Navegador::de(pagina)) n->fechar();
                                 }},
                                pagina);
  fechar->setObjectName(QStringLiteral("fechar-arte"));
  // Keeps the 48-wide close button 8 from the right edge at every resize of the page. It returns
  // false so that the page still handles the event, and as a child of the button it goes away with
  // it.
  struct Canto : QObject {
    QWidget* botao;
    explicit Canto(QWidget* b) : QObject(b), botao(b) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Resize) botao->move(botao->parentWidget()->width() - 8 - 48, 8);
      return false;
    }
  };
  pagina->installEventFilter(new Canto(fechar));
  Transicao t = Transicao::pagina();
  t.entrada = std::chrono::milliseconds(220);
  t.esmaecer = true;
  // No shift: the page appears purely by fading, in 220 ms.
  t.deslocamento = QPointF();
  auto aberta =
      nav->empurrar(std::make_unique<RotaPagina>(pagina, OpcoesPagina{.nome = QStringLiteral("arte-heroi"), .transicao = t}));
  co_await std::move(aberta);
}

// Every coroutine here empties its parameters into locals before its first wait and awaits only
// tasks built beforehand as named values: this compiler destroys the parameters and the
// temporaries of an awaited call expression twice when the awaited task ends in an exception.
QCoro::Task<> TelaHeroi::_fazer(Acao acaoRecebida, Json corpoRecebido, Json corpo2Recebido, QString xRecebido) {
  const Acao acao = acaoRecebida;
  const Json corpo = std::exchange(corpoRecebido, Json());
  const Json corpo2 = std::exchange(corpo2Recebido, Json());
  const QString x = std::exchange(xRecebido, QString());
  // One action at a time: a second tap while a request runs is dropped here, before anything is
  // sent.
  if (_ocupado) co_return;
  QPointer<TelaHeroi> eu(this);
  // Taken now because the screen may be destroyed during the wait, after which jogo could no
  // longer be reached through it.
  Jogo* j = &jogo;
  _ocupado = true;
  // Rebuilds so that the buttons show the loading state before the request starts.
  _montar();
  // The lambda may capture by reference because it is called on the spot and the helpers take
  // their arguments by value. The meaning of x depends on the action: the hero's shown name when
  // buying, its id when choosing. corpo2 serves only a skin purchase, as the equip request to send
  // afterwards.
  QCoro::Task<Falha> passo = [&]() {
    switch (acao) {
      case Acao::comprarHeroi: return _compraHeroi(eu, j, corpo, x);
      case Acao::usar: return _escolheHeroi(eu, j, x, corpo);
      case Acao::equipar: return _equipaSkin(eu, j, corpo);
      case Acao::comprarSkin: break;
    }
    return _compraSkin(eu, j, corpo, corpo2);
  }();
  const Falha falha = co_await std::move(passo);
  // The screen may have closed meanwhile, and then there is no flag to clear. Otherwise the flag
  // is cleared before the rebuild, since _montar copies it into the new buttons.
  if (eu) {
    eu->_mostrarFalha(falha);
    eu->_ocupado = false;
    eu->_montar();
  }
}

// A failed action: "saldo_insuficiente" as the error banner of its text, any other failure as
// the kit's error banner of the failure's message.
void TelaHeroi::_mostrarFalha(const Falha& falha) {
  if (!falha.falhou) return;
  if (falha.codigo == QLatin1String("saldo_insuficiente")) componentes::toast(this, Textos(jogo.lingua).erro(falha.codigo), true);
  else componentes::toast(this, falha.texto, true);
}

// Must be called from inside a catch block: it reads the exception in flight and rethrows it,
// which without one would end the program.
TelaHeroi::Falha TelaHeroi::_falhaAtual(const QString& lingua) {
  Falha f{.falhou = true, .texto = componentes::textoErro(Textos(lingua), std::current_exception())};
  try {
    // Rethrown only to learn its type. An ApiErro adds its code, which _mostrarFalha looks at;
    // other exceptions leave the code empty and keep the text.
    throw;
  } catch (const ApiErro& e) {
    f.codigo = e.codigo;
  } catch (...) {
  }
  return f;
}

// After a purchase that went through: the app-state refresh and the reload both run, whatever
// fails on the way; the first failure (`antes`, of a later step of the same action, or of the
// refresh) is given back to be reported on its own.
QCoro::Task<TelaHeroi::Falha> TelaHeroi::_depoisDaCompra(QPointer<TelaHeroi> euRecebido, Jogo* j, Falha antes) {
  const QPointer<TelaHeroi> eu = std::exchange(euRecebido, nullptr);
  Falha falha = std::exchange(antes, Falha{});
  try {
    QCoro::Task<> atualizar = j->atualizar();
    co_await std::move(atualizar);
  } catch (...) {
    // A failure handed in came first and is the one to report, so a failed refresh does not
    // replace it.
    if (!falha.falhou) falha = _falhaAtual(j->lingua);
  }
  // Tested again after the wait for the refresh, during which the screen can close.
  if (eu && eu->_carrega) {
    QCoro::Task<> recarregar = eu->_carrega->recarregar();
    co_await std::move(recarregar);
  }
  co_return falha;
}

QCoro::Task<> TelaHeroi::_comprar(QString moedaRecebida, int preco) {
  const QString moeda = std::exchange(moedaRecebida, QString());
  QPointer<TelaHeroi> eu(this);
  const Textos tx(jogo.lingua);
  // Id and name are read before the question opens, so the request concerns the very hero that the
  // question named.
  const QString id = qs(h().id);
  const QString x = escolha::em(h().nome, jogo.lingua);
  bool ok = false;
  // The two currencies take different paths: for prismas the shared dialog receives the balance
  // and a way to the shop, while for lumens the balance is checked here first.
  if (moeda == QLatin1String("prismas")) {
    std::function<void()> abrirLoja = [eu] { if (eu) [[maybe_unused]] auto t = Nav::loja(eu, eu->jogo); };
    QCoro::Task<bool> pergunta =
        componentes::confirmarGastoPrismas(this, std::move(abrirLoja), texto(tx, "comprar_heroi_x", "x", x), preco, jogo.prismas());
    ok = co_await std::move(pergunta);
  } else {
    if (jogo.lumens() < preco) {
      // Names the missing amount and not the price: 500 against a balance of 320 reports 180.
      componentes::toast(this, texto(tx, "faltam_lumens", "n", tx.n(preco - jogo.lumens())), true);
      co_return;
    }
    QCoro::Task<bool> pergunta =
        componentes::confirmar(this, texto(tx, "comprar_heroi_lumens", "x", x, "n", tx.n(preco)), tx.t(QStringLiteral("confirmar_compra")));
    ok = co_await std::move(pergunta);
  }
  // Ends on a refusal, and also when the screen closed while the question was open, since _fazer
  // is a member and needs it.
  if (!ok || !eu) co_return;
  Json corpo = Json::object();
  corpo["heroi"] = id.toStdString();
  corpo["moeda"] = moeda.toStdString();
  QCoro::Task<> acao = _fazer(Acao::comprarHeroi, std::move(corpo), Json(), x);
  co_await std::move(acao);
}

// Sends one request and turns exceptions into a returned Falha, so the callers can test a value
// instead of catching. It works through j alone and does not touch the screen.
QCoro::Task<TelaHeroi::Falha> TelaHeroi::_postar(Jogo* j, QString caminhoRecebido, Json corpoRecebido,
                                                 std::function<void(const Json&)> aoResponderRecebido) {
  const QString caminho = std::exchange(caminhoRecebido, QString());
  const Json corpo = std::exchange(corpoRecebido, Json());
  const std::function<void(const Json&)> aoResponder = std::exchange(aoResponderRecebido, {});
  Falha falha;
  try {
    QCoro::Task<Json> pedido = j->api.post(caminho, corpo);
    const Json r = co_await std::move(pedido);
    // Runs inside the try, so an exception thrown by the callback comes back as a Falha as well.
    if (aoResponder) aoResponder(r);
  } catch (...) {
    falha = _falhaAtual(j->lingua);
  }
  co_return falha;
}

QCoro::Task<TelaHeroi::Falha> TelaHeroi::_compraHeroi(QPointer<TelaHeroi> euRecebido, Jogo* j, Json corpoRecebido, QString xRecebido) {
  const QPointer<TelaHeroi> eu = std::exchange(euRecebido, nullptr);
  const Json corpo = std::exchange(corpoRecebido, Json());
  const QString x = std::exchange(xRecebido, QString());
  // The balances are applied even if the sheet has closed; only the message needs the screen.
  QCoro::Task<Falha> compra = _postar(j, QStringLiteral("/herois/comprar"), corpo, [eu, j, x](const Json& r) {
    compraFeita(j, r);
    if (eu) componentes::toast(eu, texto(Textos(j->lingua), "heroi_liberado", "x", x));
  });
  const Falha falha = co_await std::move(compra);
  // Nothing was bought, so there is nothing to refresh or reload.
  if (falha.falhou) co_return falha;
  QCoro::Task<Falha> depois = _depoisDaCompra(eu, j, Falha{});
  co_return co_await std::move(depois);
}

QCoro::Task<> TelaHeroi::_usar() {
  const QString id = qs(h().id);
  Json corpo = Json::object();
  corpo["heroi"] = id.toStdString();
  // The id goes along a second time as x, from which _escolheHeroi finds the name for its message.
  QCoro::Task<> acao = _fazer(Acao::usar, std::move(corpo), Json(), id);
  co_await std::move(acao);
}

QCoro::Task<TelaHeroi::Falha> TelaHeroi::_escolheHeroi(QPointer<TelaHeroi> euRecebido, Jogo* j, QString idRecebido, Json corpoRecebido) {
  const QPointer<TelaHeroi> eu = std::exchange(euRecebido, nullptr);
  const QString id = std::exchange(idRecebido, QString());
  const Json corpo = std::exchange(corpoRecebido, Json());
  QCoro::Task<Falha> escolhe = _postar(j, QStringLiteral("/pre"), corpo, [eu, j, id](const Json& r) {
    // The reply carries the new "pre" state, which is applied directly; unlike the purchases, this
    // action asks for no further refresh.
    if (const auto p = r.find("pre"); r.is_object() && p != r.end()) j->aplicar(*p);
    if (eu)
      componentes::toast(eu, texto(Textos(j->lingua), "heroi_escolhido", "x", escolha::em(herois::heroiPorId(id.toStdString()).nome, j->lingua)));
  });
  co_return co_await std::move(escolhe);
}

QCoro::Task<> TelaHeroi::_skin(Json skinRecebida) {
  const Json skin = std::exchange(skinRecebida, Json());
  QPointer<TelaHeroi> eu(this);
  const Textos tx(jogo.lingua);
  const QString id = qs(h().id);
  const QString s = textoServidor(skin, "id");
  // Built before the branch because both paths need it: an owned skin is only equipped, and a
  // bought one is equipped right after the purchase.
  Json equipar = Json::object();
  equipar["heroi"] = id.toStdString();
  equipar["skin"] = s.toStdString();
  if (herois::verdadeiro(&skin, "possui")) {
    QCoro::Task<> acao = _fazer(Acao::equipar, std::move(equipar), Json(), QString());
    co_await std::move(acao);
    co_return;
  }
  const int preco = herois::inteiro(&skin, "preco_prismas");
  const QString nome = Cosmeticos::nomeSkin(s, jogo.lingua);
  std::function<void()> abrirLoja = [eu] { if (eu) [[maybe_unused]] auto t = Nav::loja(eu, eu->jogo); };
  QCoro::Task<bool> pergunta = componentes::confirmarGastoPrismas(this, std::move(abrirLoja),
                                                                  texto(tx, "comprar_skin_x", "x", nome.isEmpty() ? s : nome), preco, jogo.prismas());
  const bool ok = co_await std::move(pergunta);
  if (!ok || !eu) co_return;
  Json comprar = Json::object();
  comprar["skin"] = s.toStdString();
  // Passes two bodies: the purchase as corpo and the equip request as corpo2.
  QCoro::Task<> acao = _fazer(Acao::comprarSkin, std::move(comprar), std::move(equipar), QString());
  co_await std::move(acao);
}

// Equips, then refreshes the app state, from which skinEquipadaId takes the skin in use.
QCoro::Task<TelaHeroi::Falha> TelaHeroi::_equipaSkin(QPointer<TelaHeroi> euRecebido, Jogo* j, Json equiparRecebido) {
  const QPointer<TelaHeroi> eu = std::exchange(euRecebido, nullptr);
  const Json equipar = std::exchange(equiparRecebido, Json());
  QCoro::Task<Falha> equipa = _postar(j, QStringLiteral("/skins/equipar"), equipar);
  Falha falha = co_await std::move(equipa);
  if (falha.falhou) co_return falha;
  try {
    QCoro::Task<> atualizar = j->atualizar();
    co_await std::move(atualizar);
    // Comes after the refresh and inside the try: if the refresh fails, that failure is reported
    // and the success message does not appear.
    if (eu) componentes::toast(eu, texto(Textos(j->lingua), "skin_equipada"));
  } catch (...) {
    falha = _falhaAtual(j->lingua);
  }
  co_return falha;
}

// Three steps in fixed order: buy, equip, refresh with reload. Only a failed purchase ends the
// chain early.
QCoro::Task<TelaHeroi::Falha> TelaHeroi::_compraSkin(QPointer<TelaHeroi> euRecebido, Jogo* j, Json comprarRecebido, Json equiparRecebido) {
  const QPointer<TelaHeroi> eu = std::exchange(euRecebido, nullptr);
  const Json comprar = std::exchange(comprarRecebido, Json());
  const Json equipar = std::exchange(equiparRecebido, Json());
  // Captures j alone, so the new balances are applied whether or not the sheet is still open.
  QCoro::Task<Falha> compra = _postar(j, QStringLiteral("/skins/comprar"), comprar, [j](const Json& r) { compraFeita(j, r); });
  const Falha falhaCompra = co_await std::move(compra);
  if (falhaCompra.falhou) co_return falhaCompra;
  // Once the purchase went through, the state refresh and the reload always run, so the sheet
  // never offers a skin the player owns; a failed equip is reported on its own.
  QCoro::Task<Falha> equipa = _postar(j, QStringLiteral("/skins/equipar"), equipar);
  const Falha falhaEquipar = co_await std::move(equipa);
  // The outcome of equipping is handed on, so its failure takes precedence over one from the
  // refresh.
  QCoro::Task<Falha> passo = _depoisDaCompra(eu, j, falhaEquipar);
  const Falha depois = co_await std::move(passo);
  // Announced only when equipping and refreshing both succeeded; otherwise _fazer shows the
  // failure returned below.
  if (!depois.falhou && eu) componentes::toast(eu, texto(Textos(j->lingua), "skin_liberada"));
  co_return depois;
}
