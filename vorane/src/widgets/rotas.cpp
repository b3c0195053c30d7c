/*
 * Handles the lanes of the game: their names, colours and icons, the player's preferred pair, and
 * the lanes shown on a profile. Server documents are first read into plain entries, and the
 * widgets work from those. Both editors hold a working copy of the choice, change it by the rules
 * in `rotas`, rebuild themselves after a tap and hand the result over through a closing callback.
 * The preferred pair lives in the shared `RotasPreferidas::atual`, which loading and saving update
 * and the chooser starts from. The profile panel loads when first shown and numbers its requests,
 * so that a late reply for a former player is dropped.
 */
#include "src/widgets/rotas.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/esvaziar.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using tema::cores::ouro;

std::string paraStd(const QString& s) { return s.toStdString(); }

// A lane's level, points, matches or wins: a whole number from 0 to 2^53, else 0 (absent,
// fractional, negative or beyond the exact range).
qint64 inteiroDaRota(const Json& m, const char* chave) {
  return leitura::inteiro(m, chave, 0, std::int64_t{1} << 53).value_or(0);
}

}  // namespace

// ---- Table ----

const QStringList& rotas::ids() {
  // The chooser lays out its tiles in this order.
  static const QStringList lista{QStringLiteral("topo"), QStringLiteral("meio"), QStringLiteral("base"),
                                 QStringLiteral("selva"), QStringLiteral("suporte"), QStringLiteral("qualquer")};
  return lista;
}

bool rotas::idSeguro(const QString& id) {
  // The plus sign makes an empty id fail; capitals, slashes and dots fail as well. The expression
  // is compiled once and shared by all calls.
  static const QRegularExpression re(QStringLiteral("^[a-z0-9_]+$"));
  return re.match(id).hasMatch();
}

QString rotas::nomeRota(const Textos& textos, const QString& id) {
  // Only a malformed id falls back to "qualquer". A well-formed but unknown one still forms its
  // own text key, so "abc" asks for "rota_abc".
  return textos.t(QStringLiteral("rota_") + (idSeguro(id) ? id : QStringLiteral("qualquer")));
}

QColor rotas::corRota(const QString& id) {
  if (id == QLatin1String("topo")) return QColor::fromRgba(0xFFFF9A5C);
  if (id == QLatin1String("meio")) return QColor::fromRgba(tema::cores::roxo);
  if (id == QLatin1String("base")) return QColor::fromRgba(0xFF59B8FF);
  if (id == QLatin1String("selva")) return QColor::fromRgba(tema::cores::verde);
  if (id == QLatin1String("suporte")) return QColor::fromRgba(ouro);
  // "qualquer" and unknown ids share the accent colour.
  return QColor::fromRgba(tema::cores::acento);
}

QString rotas::caminhoIcone(const QString& id) {
  // The empty path is the sign by which `IconeRota` shows the drawing alone.
  if (!idSeguro(id)) return {};
  return QStringLiteral("assets/art/ui/rotas/rota_") + id + QStringLiteral(".webp");
}

void rotas::pintarReserva(QPainter& p, const QString& id, const QSizeF& tamanho) {
  // All positions below are fractions of the size, so one drawing serves every icon size. The
  // painter's state is saved first because the pen, brush and render hint are changed.
  const double w = tamanho.width(), h = tamanho.height();
  const QColor c = corRota(id);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath losango;
  losango.moveTo(w / 2, 0.06 * h);
  losango.lineTo(0.94 * w, h / 2);
  losango.lineTo(w / 2, 0.94 * h);
  losango.lineTo(0.06 * w, h / 2);
  losango.closeSubpath();
  p.fillPath(losango, QColor::fromRgba(0xFF0C1D33));
  QColor veu = c;
  veu.setAlphaF(0.18);
  // The lane's colour goes over the dark base as a thin veil, so the solid mark in the same colour
  // still stands out.
  p.fillPath(losango, veu);
  p.strokePath(losango, QPen(QColor::fromRgba(ouro), 0.05 * w));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  // Takes corners as fractions: on a 50 by 50 icon the point (0.32, 0.66) lands at (16, 33).
  auto quad = [&](std::initializer_list<QPointF> pts) {
    QPolygonF poli;
    for (const QPointF& q : pts) poli << QPointF(q.x() * w, q.y() * h);
    p.drawPolygon(poli);
  };
  if (id == QLatin1String("topo")) {
    // Two bars meeting at the upper left. At 100 by 100 one covers x 30 to 70 and y 28 to 38, the
    // other x 30 to 40 and y 28 to 68; "base" has its corner at the lower right instead.
    p.drawRect(QRectF(0.3 * w, 0.28 * h, 0.4 * w, 0.1 * h));
    p.drawRect(QRectF(0.3 * w, 0.28 * h, 0.1 * w, 0.4 * h));
  } else if (id == QLatin1String("base")) {
    p.drawRect(QRectF(0.3 * w, 0.62 * h, 0.4 * w, 0.1 * h));
    p.drawRect(QRectF(0.6 * w, 0.32 * h, 0.1 * w, 0.4 * h));
  } else if (id == QLatin1String("meio")) {
    quad({{0.32, 0.66}, {0.62, 0.3}, {0.7, 0.38}, {0.4, 0.74}});
  } else if (id == QLatin1String("selva")) {
    quad({{0.5, 0.26}, {0.64, 0.6}, {0.5, 0.74}, {0.36, 0.6}});
  } else if (id == QLatin1String("suporte")) {
    const QPointF centro(w / 2, h / 2);
    p.drawEllipse(centro, 0.14 * w, 0.14 * w);
    // The ring is only an outline, so the fill is switched off after the disc and the pen switched
    // on.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, 0.04 * w));
    p.drawEllipse(centro, 0.22 * w, 0.22 * w);
  } else {
    // Four dots for "qualquer" and for every id not drawn above, malformed ones included.
    for (const QPointF q : {QPointF(0.5, 0.32), QPointF(0.68, 0.5), QPointF(0.5, 0.68), QPointF(0.32, 0.5)})
      p.drawEllipse(QPointF(q.x() * w, q.y() * h), 0.07 * w, 0.07 * w);
  }
  p.restore();
}

QImage rotas::acinzentar(const QImage& imagem) {
  // This format has 32 bits per pixel with colours not multiplied by alpha. The cast of each row
  // to `QRgb` needs the first, and an even grey at translucent edges needs the second.
  QImage saida = imagem.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < saida.height(); ++y) {
    auto* linha = reinterpret_cast<QRgb*>(saida.scanLine(y));
    for (int x = 0; x < saida.width(); ++x) {
      const QRgb px = linha[x];
      // The weights add up to 0.9, not 1, so the result is also darker: (200, 100, 50) gives 0.3 *
      // 350 = 105. Alpha is kept as it was.
      const int g = std::clamp(static_cast<int>(std::lround(0.3 * (qRed(px) + qGreen(px) + qBlue(px)))), 0, 255);
      linha[x] = qRgba(g, g, g, qAlpha(px));
    }
  }
  return saida;
}

// ---- Chooser rules ----

void rotas::EscolhaRotas::tocarPrincipal(const QString& id) {
  principal = id;
  // Keeps the two lanes distinct: with "topo" and "meio" chosen, tapping "meio" as the main lane
  // leaves "meio" and "qualquer". Only "qualquer" may stand in both places.
  if (secundaria == id) secundaria = QStringLiteral("qualquer");
}

bool rotas::EscolhaRotas::secundariaAtiva(const QString& id) const {
  return id == QLatin1String("qualquer") || id != principal;
}

void rotas::EscolhaRotas::tocarSecundaria(const QString& id) {
  // A tap on the lane already taken as the main one changes nothing.
  if (secundariaAtiva(id)) secundaria = id;
}

// ---- Documents ----

std::vector<rotas::EntradaRota> rotas::entradas(const Json& documento) {
  std::vector<EntradaRota> lista;
  const auto it = documento.is_object() ? documento.find("rotas") : documento.end();
  // The type is checked again because for a document that is not a map the iterator above is only
  // a placeholder. A missing or mistyped list gives no entries rather than an error.
  if (!documento.is_object() || it == documento.end() || !it->is_array()) return lista;
  for (const Json& e : leitura::limitar(*it, 64, "rotas.rotas")) {
    if (!e.is_object()) continue;
    // An entry with an unusable field is kept: its numbers become 0, and an empty id gets the name
    // and drawing of "qualquer".
    lista.push_back({textoServidor(e, "id"), inteiroDaRota(e, "nivel"), inteiroDaRota(e, "pontos"), inteiroDaRota(e, "partidas"), inteiroDaRota(e, "vitorias")});
  }
  return lista;
}

QStringList rotas::exibidas(const Json& documento) {
  QStringList lista;
  const auto it = documento.is_object() ? documento.find("exibidas") : documento.end();
  if (!documento.is_object() || it == documento.end() || !it->is_array()) return lista;
  for (const Json& e : leitura::limitar(*it, 64, "rotas.exibidas")) {
    const QString id = textoServidor(e);
    if (!id.isEmpty()) lista << id;
  }
  return lista;
}

std::vector<rotas::EntradaRota> rotas::mostradas(const Json& documento) {
  const std::vector<EntradaRota> todas = entradas(documento);
  const QStringList marcadas = exibidas(documento);
  std::vector<EntradaRota> escolhidas;
  // Marked lanes come in the order of the entries, not in the order they were marked, and are not
  // limited to two here.
  for (const EntradaRota& e : todas)
    if (marcadas.contains(e.id)) escolhidas.push_back(e);
  // The fallback also runs when marks exist but none matches an entry.
  if (!escolhidas.empty()) return escolhidas;
  for (const EntradaRota& e : todas)
    if (e.partidas > 0) escolhidas.push_back(e);
  // Sorting must come before the cut to two. Played lanes with 120, 300 and 80 points leave 300
  // and 120; equal points keep the document's order.
  std::stable_sort(escolhidas.begin(), escolhidas.end(), [](const EntradaRota& a, const EntradaRota& b) { return a.pontos > b.pontos; });
  if (escolhidas.size() > 2) escolhidas.resize(2);
  return escolhidas;
}

QStringList rotas::alternarExibida(QStringList lista, const QString& id) {
  if (lista.contains(id)) {
    lista.removeAll(id);
    return lista;
  }
  // A third choice pushes out the older one: "topo" and "meio" plus "selva" gives "meio" and
  // "selva".
  if (lista.size() >= 2) return {lista.at(1), id};
  lista << id;
  return lista;
}

// ---- Icon ----

_RotaReserva::_RotaReserva(QString rota_, double tamanho, QWidget* pai) : QWidget(pai), rota(std::move(rota_)), _tamanho(tamanho) {
  // Clicks pass through to the widget below, so an icon inside a tile does not swallow the tap.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize _RotaReserva::sizeHint() const {
  const int l = static_cast<int>(std::ceil(_tamanho));
  return {l, l};
}

void _RotaReserva::paintEvent(QPaintEvent*) {
  const qreal dpr = devicePixelRatioF();
  const QSize fisico = (QSizeF(size()) * dpr).toSize();
  // The drawing is kept as an image in physical pixels and made again only when that size or the
  // id changes. A 20-pixel icon at a ratio of 1.5 is cached at 30 by 30.
  if (_cache.size() != fisico || _cacheId != rota) {
    _cache = QImage(fisico, QImage::Format_ARGB32_Premultiplied);
    // The ratio has to be set before the painter opens, so that `pintarReserva` can work in
    // logical units.
    _cache.setDevicePixelRatio(dpr);
    _cache.fill(Qt::transparent);
    QPainter q(&_cache);
    rotas::pintarReserva(q, rota, QSizeF(size()));
    _cacheId = rota;
  }
  QPainter p(this);
  p.drawImage(QPointF(0, 0), _cache);
}

void FiltroCinzaRota::draw(QPainter* p) {
  QPoint deslocamento;
  // The effect receives the widget already painted, children included, so art and drawing are
  // greyed alike. The offset says where that picture belongs.
  const QPixmap fonte = sourcePixmap(Qt::LogicalCoordinates, &deslocamento, QGraphicsEffect::NoPad);
  if (fonte.isNull()) return;
  QImage cinza = rotas::acinzentar(fonte.toImage());
  cinza.setDevicePixelRatio(fonte.devicePixelRatio());
  p->save();
  // Multiplies the opacity already in force instead of replacing it: within a parent at 0.5 the
  // icon is drawn at 0.225.
  p->setOpacity(p->opacity() * 0.45);
  p->drawImage(deslocamento, cinza);
  p->restore();
}

IconeRota::IconeRota(QString rota_, double tamanho, bool apagado, QWidget* pai)
    : QWidget(pai), rota(std::move(rota_)), _tamanho(tamanho), _apagado(apagado) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(sizeHint());
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  // An unusable id never reaches an asset path: it shows the four-dot drawing.
  auto* reserva = new _RotaReserva(rota, tamanho);
  const QString arte = caminho();
  if (arte.isEmpty()) {
    l->addWidget(reserva);
  } else {
    l->addWidget(new ImagemArte({.caminho = arte, .reserva = reserva, .ajuste = AjusteArte::conter, .largura = tamanho, .altura = tamanho}));
  }
  // The widget takes ownership of the effect.
  if (_apagado) setGraphicsEffect(new FiltroCinzaRota(this));
}

QSize IconeRota::sizeHint() const {
  const int l = static_cast<int>(std::ceil(_tamanho));
  return {l, l};
}

// ---- Preference ----

QCoro::Task<std::pair<QString, QString>> RotasPreferidas::carregar(Jogo& jogo) {
  try {
    // The locally stored pair is read first, so that `atual` already holds it while the request
    // runs and keeps it if the request fails.
    if (const std::optional<QString> salvo = jogo.preferencias().texto(QStringLiteral("vq_rotas"))) {
      // With exceptions off, broken text gives a discarded value, which fails the array check
      // below.
      const Json lista = Json::parse(salvo->toStdString(), nullptr, false);
      if (lista.is_array() && lista.size() == 2) {
        const QString a = textoServidor(lista[0]), b = textoServidor(lista[1]);
        // The stored pair counts only as a whole: if either half is empty, `atual` stays as it
        // was.
        if (!a.isEmpty() && !b.isEmpty()) atual = {a, b};
      }
    }
  } catch (...) {
  }
  try {
    const QString caminho = QStringLiteral("/rotas");
    const Json r = co_await jogo.api.get(caminho);
    const auto it = r.is_object() ? r.find("preferidas") : r.end();
    if (r.is_object() && it != r.end() && it->is_object()) {
      const QString a = textoServidor(*it, "principal"), b = textoServidor(*it, "secundaria");
      // The server's answer replaces the stored pair. Here an empty half becomes "qualquer" on its
      // own, so ("meio", "") gives "meio" and "qualquer".
      atual = {a.isEmpty() ? QStringLiteral("qualquer") : a, b.isEmpty() ? QStringLiteral("qualquer") : b};
    }
  } catch (...) {
  }
  const std::pair<QString, QString> resultado = atual;
  co_return resultado;
}

QCoro::Task<> RotasPreferidas::salvar(Jogo& jogo, QString principal, QString secundaria) {
  // The same rule as in the chooser, applied again for callers that pass their own pair: "meio"
  // twice is saved as "meio" and "qualquer".
  if (secundaria == principal) secundaria = QStringLiteral("qualquer");
  atual = {principal, secundaria};
  try {
    // Written as an array of two texts, the shape `carregar` accepts. A failure to store is
    // ignored, as the pair is still sent to the server.
    jogo.preferencias().gravar(QStringLiteral("vq_rotas"), QString::fromStdString(Json::array({paraStd(principal), paraStd(secundaria)}).dump()));
  } catch (...) {
  }
  const Json corpo = {{"principal", paraStd(principal)}, {"secundaria", paraStd(secundaria)}};
  const QString caminho = QStringLiteral("/rotas/preferidas");
  // Not caught here: an error reaches the caller, by which time `atual` has already changed.
  co_await jogo.api.post(caminho, corpo);
}

// ---- Chooser ----

namespace {

// One tile of a chooser row.
QWidget* ladrilho(const Textos& tx, const QString& id, bool selecionado, bool ativo, std::function<void()> aoTocar) {
  auto* corpo = new QWidget;
  corpo->setFixedWidth(78);
  auto* v = new QVBoxLayout(corpo);
  v->setContentsMargins(4, 8, 4, 6);
  v->setSpacing(4);
  v->addWidget(new IconeRota(id, 38, !ativo), 0, Qt::AlignHCenter);
  const QColor corNome = selecionado ? QColor::fromRgba(ouro) : QColor::fromRgba(tema::cores::textoClaro);
  auto* nome = new TextoVorane(rotas::nomeRota(tx, id).toUpper(), tema::tituloEstilo(11, {.cor = corNome}));
  nome->definirMaxLinhas(1);
  nome->definirAlinhamento(Qt::AlignHCenter);
  v->addWidget(nome);
  QColor chao = rotas::corRota(id);
  chao.setAlphaF(0.18);
  auto* placa = new PainelVorane(corpo, {.recuo = {0, 0, 0, 0},
                                         .cor = selecionado ? chao : QColor::fromRgba(tema::cores::campo),
                                         .borda = selecionado ? QColor::fromRgba(ouro) : QColor::fromRgba(tema::cores::borda),
                                         .chanfro = 8,
                                         .opacidade = selecionado ? 0.18 : 0.9});
  // An inactive tile gets an empty callback and a greyed icon, but stays in its place so the row
  // does not shift.
  auto* toque = new ToqueVorane(placa, {.aoTocar = ativo ? std::move(aoTocar) : std::function<void()>(),
                                        .rotulo = rotas::nomeRota(tx, id),
                                        .selecionado = selecionado,
                                        .tamanhoMinimo = 44});
  return toque;
}

// The chooser's content, rebuilt after every tap.
class ConteudoEscolha final : public QWidget {
public:
  // `_escolha` is a working copy. Taps change only this copy, and nothing leaves the widget until
  // the save button calls `_fechar`.
  ConteudoEscolha(QString lingua, rotas::EscolhaRotas escolha, std::function<void(std::pair<QString, QString>)> fechar)
      : _lingua(std::move(lingua)), _escolha(std::move(escolha)), _fechar(std::move(fechar)) {
    setObjectName(QStringLiteral("rotas-escolha"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(16, 12, 16, 16);
    _layout->setSpacing(10);
    montar();
  }
  const rotas::EscolhaRotas& escolha() const { return _escolha; }

private:
  void montar() {
    // Everything is built anew from `_escolha`, because one tap can alter several tiles: a new
    // main lane may reset the second row and changes which of its tiles is inactive.
    componentes::esvaziar(_layout);
    const Textos tx(_lingua);
    _layout->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("rotas_escolher")), new IconeRota(_escolha.principal, 30)));
    auto* explica = new TextoVorane(tx.t(QStringLiteral("rotas_explica")), tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
    _layout->addWidget(explica);
    for (int linha = 0; linha < 2; ++linha) {
      _layout->addWidget(new TituloSecao(tx.t(linha == 0 ? QStringLiteral("rota_principal") : QStringLiteral("rota_secundaria"))));
      auto* fileira = new QWidget;
      auto* h = new QHBoxLayout(fileira);
      h->setContentsMargins(0, 0, 0, 0);
      h->setSpacing(6);
      for (const QString& id : rotas::ids()) {
        const bool sel = linha == 0 ? _escolha.principal == id : _escolha.secundaria == id;
        // Every lane can be the main one; only the second row has an inactive tile.
        const bool ativo = linha == 0 || _escolha.secundariaAtiva(id);
        QWidget* t = ladrilho(tx, id, sel, ativo, [this, linha, id] {
          if (linha == 0) _escolha.tocarPrincipal(id);
          else _escolha.tocarSecundaria(id);
          // The rebuild waits for the event loop because it removes the very tile whose callback
          // is running. With this widget as the context, the call is dropped if the panel is
          // destroyed first.
          QMetaObject::invokeMethod(this, [this] { montar(); }, Qt::QueuedConnection);
        });
        t->setObjectName(QStringLiteral("rotas-%1-%2").arg(linha == 0 ? QStringLiteral("principal") : QStringLiteral("secundaria"), id));
        h->addWidget(t);
      }
      h->addStretch(1);
      _layout->addWidget(fileira);
    }
    auto* salvar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("rotas_salvar")),
                                    .aoTocar = [this] { _fechar({_escolha.principal, _escolha.secundaria}); },
                                    .estilo = EstiloBotao::ouro,
                                    .larguraTotal = true});
    salvar->setObjectName(QStringLiteral("rotas-salvar"));
    _layout->addWidget(salvar);
  }

  QString _lingua;
  rotas::EscolhaRotas _escolha;
  std::function<void(std::pair<QString, QString>)> _fechar;
  QVBoxLayout* _layout;
};

}  // namespace

QCoro::Task<std::optional<std::pair<QString, QString>>> rotas::escolherRotas(QWidget* contexto) {
  // The chooser starts from the pair as it is now. The chosen pair is only returned; storing it is
  // up to the caller, through `RotasPreferidas::salvar`.
  const EscolhaRotas inicio{RotasPreferidas::atual.first, RotasPreferidas::atual.second};
  const QString lingua = Textos::de(contexto).idioma();
  using Par = std::pair<QString, QString>;
  // Language and starting pair are captured by value, so the builder does not depend on `contexto`
  // for them.
  std::function<QWidget*(std::function<void(Par)>)> construtor = [lingua, inicio](std::function<void(Par)> fechar) -> QWidget* {
    return new ConteudoEscolha(lingua, inicio, std::move(fechar));
  };
  const componentes::OpcoesAbrirPainel opcoes{.largura = 560};
  std::optional<Par> par = co_await componentes::abrirPainel<Par>(contexto, construtor, opcoes);
  co_return par;
}

// ---- Profile panel ----

namespace {

// One lane card of the editor.
QWidget* cartaoRota(const Textos& tx, const rotas::EntradaRota& e, bool selecionado, std::function<void()> aoTocar) {
  auto* corpo = new QWidget;
  corpo->setFixedWidth(104);
  auto* v = new QVBoxLayout(corpo);
  v->setContentsMargins(6, 8, 6, 8);
  v->setSpacing(3);
  // A lane without matches has a grey icon and a dimmed level, yet its card can still be tapped
  // and shown on the profile.
  const bool jogou = e.partidas > 0;
  v->addWidget(new IconeRota(e.id, 52, !jogou), 0, Qt::AlignHCenter);
  const QString nome = rotas::nomeRota(tx, e.id);
  auto linha = [&](const QString& texto, QColor cor) {
    auto* t = new TextoVorane(texto, tema::corpoEstilo(11, {.cor = cor}));
    t->definirMaxLinhas(1);
    t->definirAlinhamento(Qt::AlignHCenter);
    v->addWidget(t);
  };
  linha(tx.t(QStringLiteral("rota_nivel_x"), {{QStringLiteral("rota"), nome.toUpper()}, {QStringLiteral("n"), QString::number(e.nivel)}}),
        QColor::fromRgba(jogou ? tema::cores::textoClaro : tema::cores::textoApagado));
  linha(tx.t(QStringLiteral("rota_pontos_x"), {{QStringLiteral("n"), tx.n(static_cast<double>(e.pontos))}}), QColor::fromRgba(tema::cores::textoApagado));
  linha(tx.t(QStringLiteral("rota_partidas_x"), {{QStringLiteral("p"), QString::number(e.partidas)}, {QStringLiteral("v"), QString::number(e.vitorias)}}),
        QColor::fromRgba(tema::cores::textoApagado));
  v->addWidget(icones::iconeDe(selecionado ? Gx::check : Gx::circulo, QColor::fromRgba(selecionado ? tema::cores::acento : tema::cores::textoApagado), 20), 0,
               Qt::AlignHCenter);
  QColor chao = rotas::corRota(e.id);
  auto* placa = new PainelVorane(corpo, {.recuo = {0, 0, 0, 0},
                                         .cor = selecionado ? chao : QColor::fromRgba(tema::cores::campo),
                                         .borda = selecionado ? QColor::fromRgba(ouro) : QColor::fromRgba(tema::cores::borda),
                                         .chanfro = 8,
                                         .opacidade = selecionado ? 0.12 : 0.8});
  return new ToqueVorane(placa, {.aoTocar = std::move(aoTocar), .rotulo = nome, .selecionado = selecionado, .tamanhoMinimo = 44});
}

// The editor's content, rebuilt after every tap.
class ConteudoExibidas final : public QWidget {
public:
  // Holds its own copies of the entries and the marks, so the profile panel may reload or change
  // player while the editor is open.
  ConteudoExibidas(QString lingua, std::vector<rotas::EntradaRota> lista, QStringList escolha, std::function<void(QStringList)> fechar)
      : _lingua(std::move(lingua)), _lista(std::move(lista)), _escolha(std::move(escolha)), _fechar(std::move(fechar)) {
    setObjectName(QStringLiteral("rotas-exibidas"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(16, 12, 16, 16);
    _layout->setSpacing(10);
    montar();
  }

private:
  void montar() {
    componentes::esvaziar(_layout);
    const Textos tx(_lingua);
    _layout->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("rotas_exibidas_titulo"))));
    auto* ate2 = new TextoVorane(tx.t(QStringLiteral("rotas_exibidas_ate2")), tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
    ate2->definirAlinhamento(Qt::AlignHCenter);
    _layout->addWidget(ate2);
    auto* fileira = new QWidget;
    auto* h = new QHBoxLayout(fileira);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    for (const rotas::EntradaRota& e : _lista) {
      QWidget* c = cartaoRota(tx, e, _escolha.contains(e.id), [this, id = e.id] {
        // The limit of two is kept here, by replacing the older mark, so no card needs to be
        // disabled.
        _escolha = rotas::alternarExibida(_escolha, id);
        // Put off for the same reason as in the lane chooser: the tapped card is removed by the
        // rebuild.
        QMetaObject::invokeMethod(this, [this] { montar(); }, Qt::QueuedConnection);
      });
      c->setObjectName(QStringLiteral("rotas-cartao-") + e.id);
      h->addWidget(c);
    }
    h->addStretch(1);
    // Six cards of 104 with gaps of 6 need 654 pixels, more than the 640-wide panel, so the row
    // scrolls sideways.
    auto* rolagem = new QScrollArea;
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setWidget(fileira);
    // With vertical scrolling bars off, the area must be at least as tall as the cards; the 4
    // extra pixels are slack.
    rolagem->setMinimumHeight(fileira->sizeHint().height() + 4);
    rolagem->viewport()->setAutoFillBackground(false);
    fileira->setAutoFillBackground(false);
    _layout->addWidget(rolagem);
    auto* salvar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("rotas_salvar")), .aoTocar = [this] { _fechar(_escolha); }, .estilo = EstiloBotao::ouro,
                                    .larguraTotal = true});
    salvar->setObjectName(QStringLiteral("rotas-salvar"));
    _layout->addWidget(salvar);
  }

  QString _lingua;
  std::vector<rotas::EntradaRota> _lista;
  QStringList _escolha;
  std::function<void(QStringList)> _fechar;
  QVBoxLayout* _layout;
};

}  // namespace

// Without a player id the panel shows the player's own lanes and can offer the editor.
// Construction only builds the waiting row; the request starts in `showEvent`.
PainelRotasPerfil::PainelRotasPerfil(Jogo& jogo_, std::optional<QString> jogador, QWidget* pai)
    : QWidget(pai), jogo(jogo_), _jogador(std::move(jogador)) {
  setObjectName(QStringLiteral("PainelRotasPerfil"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  _conteudo = new QWidget;
  _linha = new QHBoxLayout(_conteudo);
  _linha->setContentsMargins(0, 0, 0, 0);
  _linha->setSpacing(10);
  l->addWidget(new PainelVorane(_conteudo, {.recuo = {12, 8, 8, 8}}));
  _montar();
}

void PainelRotasPerfil::definirJogador(std::optional<QString> jogador) {
  // The same player again costs nothing: the document stays and no request is made.
  if (jogador == _jogador) return;
  _jogador = std::move(jogador);
  // A reused panel never keeps the former player's lanes.
  _documento.reset();
  _erro = false;
  // Makes the number held by a request under way out of date, so its reply is dropped even if the
  // panel is hidden and starts no new one.
  ++_pedido;
  _carregou = false;
  _montar();
  // A visible panel gets no further show event, so it loads now. A hidden one leaves `_carregou`
  // false and loads when next shown.
  if (isVisible()) {
    _carregou = true;
    // The panel is passed as a parameter, not captured: a coroutine keeps its parameters, while
    // the captures would vanish with the temporary lambda.
    [[maybe_unused]] auto t = [](PainelRotasPerfil* p) -> QCoro::Task<> { co_await p->_carregar(); }(this);
  }
}

void PainelRotasPerfil::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Showing the panel again, as after switching tabs, does not load again; only a change of player
  // clears the flag.
  if (_carregou) return;
  _carregou = true;
  [[maybe_unused]] auto t = [](PainelRotasPerfil* p) -> QCoro::Task<> { co_await p->_carregar(); }(this);
}

QCoro::Task<> PainelRotasPerfil::_carregar() {
  const QPointer<PainelRotasPerfil> vivo(this);
  // Every load takes a new number. If load 1 is running when the player changes, the number goes
  // to 2 and the new load takes 3; reply 1 then matches nothing and is dropped.
  const int pedido = ++_pedido;
  Api& api = jogo.api;
  QString caminho = QStringLiteral("/rotas");
  if (_jogador) {
    caminho = Api::rota({QStringLiteral("rotas")}, {{QStringLiteral("id"), *_jogador}});
  }
  try {
    const Json r = co_await api.get(caminho);
    // The guard is tested first, because `_pedido` may not be read once the panel is gone.
    if (!vivo || pedido != _pedido) co_return;
    // A reply that is not a map is stored as an empty one, so the panel leaves the waiting state
    // and reports no lanes.
    _documento = r.is_object() ? r : Json::object();
    _erro = false;
  } catch (...) {
    if (!vivo || pedido != _pedido) co_return;
    _erro = true;
  }
  _montar();
}

void PainelRotasPerfil::_montar() {
  componentes::esvaziar(_linha);
  // The former button went with the emptied row, so the pointer is cleared and set again only if a
  // new one is made.
  _editar = nullptr;
  const Textos tx(jogo.lingua);
  auto* titulo = new TextoVorane(tx.t(QStringLiteral("rotas_perfil")).toUpper(), tema::tituloEstilo(12, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  _linha->addWidget(titulo);
  // Neither a document nor an error means that the reply is still awaited.
  if (!_documento && !_erro) {
    _linha->addWidget(new Carregando({.tamanho = 18}));
    _linha->addStretch(1);
    return;
  }
  // A failed first load gives an empty list and so shows the same text as a player without
  // matches.
  const std::vector<rotas::EntradaRota> lista = _documento ? rotas::mostradas(*_documento) : std::vector<rotas::EntradaRota>{};
  if (lista.empty()) {
    auto* vazio = new TextoVorane(tx.t(QStringLiteral("rotas_sem_partidas")), tema::corpoEstilo(12, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
    vazio->setObjectName(QStringLiteral("rotas-vazio"));
    _linha->addWidget(vazio, 1);
  } else {
    for (const rotas::EntradaRota& e : lista) {
      auto* item = new QWidget;
      item->setObjectName(QStringLiteral("rotas-mostrada-") + e.id);
      auto* h = new QHBoxLayout(item);
      h->setContentsMargins(0, 0, 0, 0);
      h->setSpacing(6);
      h->addWidget(new IconeRota(e.id, 26));
      auto* v = new QVBoxLayout;
      v->setSpacing(0);
      v->addWidget(new TextoVorane(tx.t(QStringLiteral("rota_nivel_x"), {{QStringLiteral("rota"), rotas::nomeRota(tx, e.id).toUpper()}, {QStringLiteral("n"), QString::number(e.nivel)}}),
                                   tema::tituloEstilo(12)));
      v->addWidget(new TextoVorane(tx.t(QStringLiteral("rota_pontos_x"), {{QStringLiteral("n"), tx.n(static_cast<double>(e.pontos))}}),
                                   tema::corpoEstilo(11, {.cor = QColor::fromRgba(tema::cores::textoApagado)})));
      h->addLayout(v);
      _linha->addWidget(item);
    }
    _linha->addStretch(1);
  }
  // The editor needs the loaded document and is offered only for the player's own lanes.
  if (!_jogador && _documento) {
    const QPointer<PainelRotasPerfil> vivo(this);
    auto* b = new IconeToque(Gx::configuracoes, {.aoTocar = [vivo] {
                                                   if (vivo) [[maybe_unused]] auto t = [](PainelRotasPerfil* p) -> QCoro::Task<> { co_await p->_editarExibidas(); }(vivo);
                                                 },
                                                 .rotulo = tx.t(QStringLiteral("rotas_exibidas_titulo"))});
    b->setObjectName(QStringLiteral("rotas-editar"));
    _editar = b;
    _linha->addWidget(b);
  }
}

QCoro::Task<> PainelRotasPerfil::_editarExibidas() {
  // Tested again because the document may have been reset or the player changed since the button
  // was made.
  if (!_documento || _jogador) co_return;
  const QPointer<PainelRotasPerfil> vivo(this);
  const QString lingua = jogo.lingua;
  // The editor lists all entries, not just the two at most that the fallback in `mostradas` would
  // pick. They are copied because `_documento` can change while the editor is open.
  const std::vector<rotas::EntradaRota> lista = rotas::entradas(*_documento);
  const QStringList inicio = rotas::exibidas(*_documento);
  std::function<QWidget*(std::function<void(QStringList)>)> construtor = [lingua, lista, inicio](std::function<void(QStringList)> fechar) -> QWidget* {
    return new ConteudoExibidas(lingua, lista, inicio, std::move(fechar));
  };
  const componentes::OpcoesAbrirPainel opcoes{.largura = 640};
  const std::optional<QStringList> escolha = co_await componentes::abrirPainel<QStringList>(this, construtor, opcoes);
  // Leaves when there is no choice or the panel has gone; this has to precede any use of `jogo`,
  // which is a member.
  if (!escolha || !vivo) co_return;
  Json corpo = {{"rotas", Json::array()}};
  // An empty choice is sent too, as an empty array; the panel then goes back to the lanes with
  // most points.
  for (const QString& id : *escolha) corpo["rotas"].push_back(paraStd(id));
  Api& api = jogo.api;
  try {
    const QString caminho = QStringLiteral("/rotas/exibidas");
    co_await api.post(caminho, corpo);
    // A change of player during the request clears the document, and then there is nothing to
    // update.
    if (!vivo || !_documento) co_return;
    (*_documento)["exibidas"] = corpo["rotas"];
    // The marks were copied into the document only after the server accepted them, so a refused
    // change leaves the display as it was. No second load is needed.
    _montar();
  } catch (const ApiErro&) {
    // The error is shown only while the panel still exists, as it serves as the context for the
    // message.
    if (vivo) componentes::mostrarErro(vivo, std::current_exception());
  }
}
