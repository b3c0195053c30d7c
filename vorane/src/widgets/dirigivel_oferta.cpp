/*
 * Runs a timed offer banner over the lobby, from the decision to launch it to its dismissal.
 * Timers call `_talvez`, which checks the local conditions, fetches the offers, filters and ranks
 * them through the static rules, and hands the heaviest to `_voar`. A frame timer then turns
 * elapsed clock time into progress until `_parar` ends the flight, as a tap or a dismissal also
 * does. `_montar` brings the widgets in line with `_oferta`, so it runs after each change of that
 * field. The launch time and the dismissed offers are kept in the preferences, which the next
 * attempts read.
 */
#include "src/widgets/dirigivel_oferta.hpp"

#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/som.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// The first key holds the last launch time in clock milliseconds; the second holds a JSON array of
// "date:instance" strings.
constexpr char chaveUltimo[] = "vq_dirigivel_ultimo";
constexpr char chaveFechadas[] = "vq_dirigivel_fechadas";

// A whole number from a server value: finite numbers within ±1e12, truncated; none otherwise.
std::optional<qint64> inteiroDe(const Json* v) {
  // Null is accepted, so a `membro` result can be passed in unchecked.
  if (!v || !v->is_number()) return std::nullopt;
  const double d = v->get<double>();
  // The bound comes before the cast because converting a double outside the range of qint64 is
  // undefined. 59.9 gives 59.
  if (!std::isfinite(d) || std::abs(d) > 1e12) return std::nullopt;
  return static_cast<qint64>(std::trunc(d));
}

// The pointer refers into `mapa`, so it must not outlive that document; null means a missing key
// or a value that is not an object.
const Json* membro(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nullptr : &*it;
}

// The rounded box of the banner: dark fill, gold border at 70 %.
class CaixaOferta final : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tema::cor(tema::cores::ouro, 0.7), 1));
    p.setBrush(tema::cor(tema::cores::fundo, 0.86));
    // The half-pixel inset centres the 1 px pen inside the widget, so the border is not cut at the
    // edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }
};

}  // namespace

// ---- The picture ----

_Dirigivel::_Dirigivel(QWidget* pai) : QWidget(pai) {
  // Clicks pass through the picture to the tap target that holds it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(48, 44);
}

void _Dirigivel::definir(double v) {
  if (v == _v) return;
  _v = v;
  update();
}

void _Dirigivel::paintEvent(QPaintEvent*) {
  ++_pinturas;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Three bobs per flight.
  p.translate(0, 2 * std::sin(6 * M_PI * _v));
  pintar(p, size(), _v);
}

// Positions scale with the box, while pen widths, corner radii and the propeller's reach are fixed
// pixels. The save and restore pair gives the caller its painter state back.
void _Dirigivel::pintar(QPainter& p, QSizeF t, double v) {
  const double w = t.width(), h = t.height();
  p.save();
  // Glow.
  p.setPen(Qt::NoPen);
  p.setBrush(tema::cor(tema::cores::acento, 50 / 255.0));
  p.drawEllipse(QRectF(0.10 * w, 0.02 * h, 0.82 * w, 0.58 * h));
  // Envelope.
  const QRectF env(0.12 * w, 0.05 * h, 0.78 * w, 0.50 * h);
  QLinearGradient grad(env.topLeft(), env.bottomLeft());
  grad.setColorAt(0, tema::cor(tema::cores::acentoClaro));
  grad.setColorAt(0.5, tema::cor(tema::cores::acento));
  grad.setColorAt(1, QColor(0x0B, 0x5E, 0x5A));
  p.setBrush(grad);
  p.drawEllipse(env);
  // Ribs: the right half of an oval for three fractions of the envelope.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0x06, 0x3A, 0x38), 1.2));
  for (double f : {0.3, 0.5, 0.7}) {
    // Each oval is half the envelope wide and centred on `f`: for 0.3 it spans 0.05 to 0.55, so
    // the visible rib bulges to 0.55.
    const QRectF caixa(env.left() + (f - 0.25) * env.width(), env.top(), 0.5 * env.width(), env.height());
    // Qt counts arc angles in sixteenths of a degree; this starts at the top and sweeps clockwise
    // to the bottom.
    p.drawArc(caixa, 90 * 16, -180 * 16);
  }
  // Outline.
  p.setPen(QPen(QColor(0x0B, 0x5E, 0x5A), 1.6));
  p.drawEllipse(env);
  // Highlight.
  p.setPen(Qt::NoPen);
  p.setBrush(tema::cor(tema::cores::branco, 128 / 255.0));
  p.drawEllipse(QRectF(0.30 * w, 0.10 * h, 0.35 * w, 0.10 * h));
  // Tail fin.
  p.setBrush(QColor::fromRgba(tema::cores::ouro));
  p.setPen(QPen(QColor(0x7A, 0x4A, 0x12), 1.2));
  p.drawPolygon(QPolygonF({{0.86 * w, 0.30 * h}, {0.99 * w, 0.14 * h}, {0.97 * w, 0.46 * h}}));
  // Cables.
  p.setPen(QPen(QColor(0xC8, 0xD2, 0xDC), 1));
  p.drawLine(QPointF(0.35 * w, 0.52 * h), QPointF(0.40 * w, 0.68 * h));
  p.drawLine(QPointF(0.65 * w, 0.52 * h), QPointF(0.60 * w, 0.68 * h));
  // Gondola.
  p.setBrush(QColor(0xF2, 0xA2, 0x3A));
  p.setPen(QPen(QColor(0x4A, 0x2A, 0x0A), 1.2));
  p.drawRoundedRect(QRectF(0.33 * w, 0.66 * h, 0.34 * w, 0.16 * h), 4, 4);
  // Lantern: five pulses per flight towards white, with a halo.
  const QColor roxo = QColor::fromRgba(tema::cores::roxo);
  // The mix towards white stays between 0.08 and 0.40, since the sine term runs from 0.2 to 1.0
  // before the last factor.
  const double brilho = (0.6 + 0.4 * std::sin(10 * M_PI * v)) * 0.4;
  p.setPen(Qt::NoPen);
  p.setBrush(tema::comOpacidade(roxo, 0.3));
  p.drawEllipse(QPointF(0.50 * w, 0.90 * h), 0.1 * w, 0.1 * w);
  p.setBrush(tema::misturar(roxo, Qt::white, brilho));
  p.drawPolygon(QPolygonF({{0.50 * w, 0.82 * h}, {0.54 * w, 0.90 * h}, {0.50 * w, 0.99 * h}, {0.46 * w, 0.90 * h}}));
  // Propeller: thirty turns per flight.
  const double a = 10 * std::cos(60 * M_PI * v);
  // The blade is seen edge-on, so its turn shows as a half-length `a` swinging between 10 and -10
  // px. At one frame per 33 ms a turn takes about 16 frames.
  QPen helice(tema::cor(tema::cores::textoClaro), 2.2);
  helice.setCapStyle(Qt::RoundCap);
  p.setPen(helice);
  p.drawLine(QPointF(0.08 * w, 0.30 * h - a), QPointF(0.08 * w, 0.30 * h + a));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(tema::cores::ouro));
  p.drawEllipse(QPointF(0.08 * w, 0.30 * h), 2.4, 2.4);
  p.restore();
}

// ---- Rules ----

QString DirigivelOferta::_resta(qint64 s) {
  // An expired offer reads "0min". Smaller units are dropped: 90000 s gives "1d 1h", 3600 s gives
  // "1h 0min" and 3599 s gives "59min".
  if (s < 0) s = 0;
  const qint64 d = s / 86400, h = (s % 86400) / 3600, m = (s % 3600) / 60;
  if (d > 0) return QStringLiteral("%1d %2h").arg(d).arg(h);
  if (h < 1) return QStringLiteral("%1min").arg(m);
  return QStringLiteral("%1h %2min").arg(h).arg(m);
}

// The type is a head start, not a strict tier: "iniciante" with a discount of 120 weighs 320 and
// beats "marco" with 10, at 310.
qint64 DirigivelOferta::peso(const Json& oferta) {
  const QString tipo = textoServidor(oferta, "tipo");
  qint64 p = tipo == QLatin1String("marco") ? 300 : tipo == QLatin1String("iniciante") ? 200 : 0;
  return p + inteiroDe(membro(oferta, "desconto")).value_or(0);
}

std::vector<Json> DirigivelOferta::candidatas(const Json& resposta, const QStringList& fechadas, const QString& hoje) {
  std::vector<Json> lista;
  const Json* ofertas = membro(resposta, "ofertas");
  if (!ofertas || !ofertas->is_array()) return lista;
  for (const Json& o : *ofertas) {
    if (!o.is_object()) continue;
    const Json* comprada = membro(o, "comprada");
    // Just an explicit true drops the offer; a missing or non-boolean value keeps it.
    if (comprada && comprada->is_boolean() && comprada->get<bool>()) continue;
    if (fechadas.contains(hoje + QLatin1Char(':') + textoServidor(o, "instancia"))) continue;
    // A missing time counts as 0 and drops the offer. 60 is dropped and 61 stays, which leaves
    // more time than the 16 s flight.
    if (inteiroDe(membro(o, "restante_s")).value_or(0) <= 60) continue;
    lista.push_back(o);
  }
  // The comparison must stay strict: `>=` would break the ordering the sort requires.
  std::stable_sort(lista.begin(), lista.end(), [](const Json& a, const Json& b) { return peso(a) > peso(b); });
  return lista;
}

// Entries of other days are dropped here, which keeps the stored list from growing day after day.
QStringList DirigivelOferta::fecharHoje(const QStringList& fechadas, const QString& hoje, const QString& instancia) {
  QStringList nova;
  for (const QString& e : fechadas)
    if (e.startsWith(hoje)) nova.append(e);
  nova.append(hoje + QLatin1Char(':') + instancia);
  return nova;
}

DirigivelOferta::Textos2 DirigivelOferta::textos(const Json& oferta, const QString& lingua) {
  const Textos tx(lingua);
  QString titulo;
  if (const Json* t = membro(oferta, "titulo"); t && t->is_object()) {
    const QString local = textoServidor(*t, lingua.toUtf8().constData());
    // A title without text in the player's language falls back to Portuguese.
    titulo = local.isEmpty() ? textoServidor(*t, "pt") : local;
  }
  const QString tipo = tx.t(textoServidor(oferta, "tipo") == QLatin1String("semanal") ? QStringLiteral("of_viva_relampago")
                                                                                        : QStringLiteral("of_viva_especial"));
  const qint64 desconto = inteiroDe(membro(oferta, "desconto")).value_or(0);
  const QString parteDesconto = desconto >= 1 ? QStringLiteral(" \u2212%1%").arg(desconto) : QString();
  const QString resta = _resta(inteiroDe(membro(oferta, "restante_s")).value_or(0));
  // The title goes into the accessibility label alone. With a discount of 30 and 5400 s left, the
  // visible lines are the type with "−30%" and then "1h 30min".
  return {tipo + parteDesconto + QLatin1Char('\n') + resta,
          tipo + QLatin1Char(' ') + titulo + parteDesconto + QStringLiteral(" · ") + resta};
}

// ---- The element ----

DirigivelOferta::DirigivelOferta(Jogo& jogo_, bool grande_, QWidget* pai) : QWidget(pai), jogo(jogo_), grande(grande_) {
  _caixa = new CaixaOferta(this);
  _caixa->setObjectName(QStringLiteral("oferta-corredor-lobby"));
  auto* linha = new QHBoxLayout(_caixa);
  linha->setContentsMargins(4, 0, 0, 0);
  linha->setSpacing(0);
  auto* conteudo = new QWidget;
  auto* dentro = new QHBoxLayout(conteudo);
  dentro->setContentsMargins(0, 0, 0, 0);
  dentro->setSpacing(4);
  _desenho = new _Dirigivel;
  dentro->addWidget(_desenho);
  _texto = new TextoVorane({}, tema::tituloEstilo(10.5, {.cor = QColor::fromRgba(tema::cores::ouro), .espaco = 0.2, .peso = 800}));
  _texto->definirMaxLinhas(2);
  dentro->addWidget(_texto, 1);
  _alvo = new ToqueVorane(conteudo, {.aoTocar = [this] { _tocar(); }, .tamanhoMinimo = 44});
  linha->addWidget(_alvo, 1);
  // The close button is a sibling of the tap target, so the two actions keep separate areas.
  _botaoFechar = new IconeToque(Gx::fechar, {.aoTocar = [this] { _fechar(); }, .rotulo = Textos::de(this).t(QStringLiteral("fechar")),
                                             .cor = QColor::fromRgba(tema::cores::textoApagado), .tamanho = 14});
  _botaoFechar->setFixedWidth(28);
  linha->addWidget(_botaoFechar);
  _caixa->hide();
  // Until an offer is on show, clicks go through to the page below; `_montar` switches this.
  setAttribute(Qt::WA_TransparentForMouseEvents);

  // The flight is timed on the app state's clock; the picture follows it frame by frame.
  _quadros.setTimerType(Qt::PreciseTimer);
  _quadros.setInterval(33);
  connect(&_quadros, &QTimer::timeout, this, [this] { _quadro(); });

  connect(&_periodo, &QTimer::timeout, this, [this] { [[maybe_unused]] auto t = _talvez(); });
  jogo.relogio().iniciar(_periodo, std::chrono::milliseconds(periodoMs));
  // This single early attempt comes 2 s before the repeating timer's first tick. The dropped task
  // handle does not cancel the work, as QCoro tasks start at once and run on detached.
  jogo.relogio().depois(std::chrono::milliseconds(primeiraTentativaMs), this, [this] { [[maybe_unused]] auto t = _talvez(); });
}

// A suspended `_talvez` can outlive the element; it shares this flag and reads it on resuming,
// before touching any member.
DirigivelOferta::~DirigivelOferta() {
  *_vivo = false;
  _periodo.stop();
  _quadros.stop();
}

QSize DirigivelOferta::sizeHint() const { return _oferta ? QSize(180, 54) : QSize(0, 0); }

QString DirigivelOferta::_hoje() const {
  return QDateTime::fromMSecsSinceEpoch(jogo.relogio().agoraMs()).toLocalTime().toString(Qt::ISODate).left(10);
}

// An element outside any route counts as being on the top one.
bool DirigivelOferta::_rotaAtual() const {
  const Rota* rota = Rota::de(this);
  return !rota || rota->ehAtual();
}

QStringList DirigivelOferta::_lerFechadas() const {
  QStringList lista;
  const std::optional<QString> bruto = jogo.preferencias().texto(QString::fromLatin1(chaveFechadas));
  if (!bruto) return lista;
  // The last argument turns parse errors into a discarded value instead of an exception; that is
  // not an array, so damaged text reads as an empty list.
  const Json doc = Json::parse(bruto->toStdString(), nullptr, false);
  if (!doc.is_array()) return lista;
  for (const Json& e : doc)
    if (e.is_string()) lista.append(QString::fromStdString(e.get<std::string>()));
  return lista;
}

QCoro::Task<> DirigivelOferta::_talvez() {
  // One attempt at a time: a tick during a pending request does nothing.
  if (_esperando) co_return;
  if (voando()) co_return;
  // Without a state document or a valid "oferta_viva" object the config is empty, which means
  // enabled with the default interval.
  const Json config = [&] {
    const Json* ov = jogo.estado ? membro(*jogo.estado, "oferta_viva") : nullptr;
    return ov && ov->is_object() ? *ov : Json::object();
  }();
  if (const Json* ligada = membro(config, "ligada"); ligada && ligada->is_boolean() && !ligada->get<bool>()) co_return;
  if (!_rotaAtual()) co_return;
  qint64 intervaloMin = 20;
  // Zero removes the wait; a value outside the range keeps 20. The upper limit also keeps the
  // product in milliseconds far from overflow.
  if (const std::optional<qint64> i = inteiroDe(membro(config, "intervalo_min")); i && *i >= 0 && *i <= 1000000) intervaloMin = *i;
  // With no stored time this is 0, so the interval counts as long past.
  const qint64 ultimo = std::max<qint64>(0, jogo.preferencias().inteiro(QString::fromLatin1(chaveUltimo)).value_or(0));
  if (jogo.relogio().agoraMs() - ultimo < intervaloMin * 60000) co_return;

  const std::shared_ptr<bool> vivo = _vivo;
  Jogo& j = jogo;
  // Set before the wait, so that ticks arriving during the request turn back at the first check.
  _esperando = true;
  ++_buscas;
  Json resposta;
  try {
    resposta = co_await j.api.get(QStringLiteral("/ofertas"));
  } catch (...) {
    // A failed request leaves the stored time alone, so a later tick can try again without waiting
    // for the interval.
    if (*vivo) _esperando = false;
    co_return;
  }
  if (!*vivo) co_return;
  _esperando = false;
  // The dismissals and the date are read after the answer, so changes made during the wait count.
  const std::vector<Json> lista = candidatas(resposta, _lerFechadas(), _hoje());
  if (lista.empty()) co_return;
  // The interval starts once there is an offer to carry, even if the next check then stops the
  // launch; an empty answer does not start it.
  j.preferencias().gravarInteiro(QString::fromLatin1(chaveUltimo), j.relogio().agoraMs());
  // The route may have changed while the request was pending, so it is checked again.
  if (!_rotaAtual() || voando()) co_return;
  _voar(lista.front());
}

// `_oferta` must be set before `_montar`, which hides the banner when there is none.
void DirigivelOferta::_voar(Json oferta) {
  _oferta = std::move(oferta);
  _inicioVoo = jogo.relogio().agoraMs();
  _v = 0;
  _desenho->definir(0);
  _montar();
  _quadros.start();
}

void DirigivelOferta::_quadro() {
  if (!_inicioVoo) return;
  // Progress comes from the clock and not from counting frames, so late ticks do not lengthen the
  // flight: 4000 ms gives 0.25. The clamp holds the result within 0 to 1.
  const double v = std::clamp(static_cast<double>(jogo.relogio().agoraMs() - *_inicioVoo) / duracaoVooMs, 0.0, 1.0);
  _v = v;
  // With animations off the picture stays still; the flight still times the banner.
  if (!animacoes::desligadas()) _desenho->definir(v);
  if (v >= 1) {
    _parar();
  }
}

void DirigivelOferta::_parar() {
  _quadros.stop();
  // Clearing the start makes `voando` false, which lets later attempts through.
  _inicioVoo.reset();
  _oferta.reset();
  _montar();
}

// Both branches call `updateGeometry`, because `sizeHint` depends on whether an offer is present.
void DirigivelOferta::_montar() {
  if (!_oferta) {
    _textoVisivel.clear();
    _rotulo.clear();
    _caixa->hide();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    updateGeometry();
    return;
  }
  const Textos2 t = textos(*_oferta, Textos::de(this).idioma());
  _textoVisivel = t.visivel;
  _rotulo = t.rotulo;
  _texto->definirTexto(_textoVisivel);
  _alvo->definir({.aoTocar = [this] { _tocar(); }, .rotulo = _rotulo, .tamanhoMinimo = 44});
  _caixa->setAccessibleName(_rotulo);
  // No layout manages the box, so it is sized here and again on each resize.
  _caixa->setGeometry(rect());
  _caixa->show();
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  updateGeometry();
}

void DirigivelOferta::resizeEvent(QResizeEvent*) { _caixa->setGeometry(rect()); }

void DirigivelOferta::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The texts are rebuilt in the new language. The remaining time is still the one received with
  // the offer, as it does not count down.
  if (e->type() == QEvent::LocaleChange && _oferta) _montar();
}

void DirigivelOferta::_tocar() {
  // The tap target plays the tap sound itself.
  _parar();
  // The flight has already ended by now, so the banner is gone before the shop opens.
  [[maybe_unused]] auto ida = Nav::loja(this, jogo, QStringLiteral("ofertas"));
}

void DirigivelOferta::_fechar() {
  if (!_oferta) return;
  // The instance is read before `_parar`, which clears the offer. Rewriting the whole list also
  // stores the removal of older days.
  const QStringList lista = fecharHoje(_lerFechadas(), _hoje(), textoServidor(*_oferta, "instancia"));
  Json doc = Json::array();
  for (const QString& e : lista) doc.push_back(e.toStdString());
  jogo.preferencias().gravar(QString::fromLatin1(chaveFechadas), QString::fromStdString(doc.dump()));
  _parar();
}
