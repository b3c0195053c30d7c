// The staff console's shared helpers: readers, typed numbers, formats, the reason panels and small pieces.
#include "src/telas/admin/admin_comum.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace admin {

Textos ContextoAdmin::textos() const { return Textos::de(contexto.data()); }
// The admin:: prefix is needed: inside the member, the bare name finds only the member itself,
// which hides the namespace function and takes one argument.
bool ContextoAdmin::concede(std::string_view flag) const { return admin::concede(pode, flag); }

// Looked up with find because a const object must not be indexed by a key it lacks. The type is
// tested before get<bool>(), which throws on a value that is not a boolean.
bool concede(const Json& pode, std::string_view flag) {
  if (!pode.is_object()) return false;
  const auto it = pode.find(std::string(flag));
  return it != pode.end() && it->is_boolean() && it->get<bool>();
}

// ---- Reading ----

const Json& membro(const Json& m, std::string_view chave) {
  // The null is static so that the reference returned for a missing member outlives the call. A
  // member that is found is returned by reference into `m`, so `m` must stay alive and unchanged
  // while the result is in use.
  static const Json nulo;
  if (!m.is_object()) return nulo;
  const auto it = m.find(std::string(chave));
  return it == m.end() ? nulo : *it;
}

// The entries are copied, so the result does not depend on `m` afterwards.
std::vector<Json> objetos(const Json& m, std::string_view chave, std::size_t maximo) {
  std::vector<Json> r;
  const Json& lista = membro(m, chave);
  if (!lista.is_array()) return r;
  // The smaller bound wins, so a larger `maximo` cannot lift kMaxLista. The bound is applied to
  // the list before the filter below, so an entry that is not an object still takes up a place.
  for (const Json& j : leitura::limitar(lista, std::min(maximo, kMaxLista), "admin.lista"))
    if (j.is_object()) r.push_back(j);
  return r;
}

// Returns a copy, unlike `membro`, so the result stays valid after `m` is gone.
Json mapa(const Json& m, std::string_view chave) {
  const Json& v = membro(m, chave);
  return v.is_object() ? v : Json::object();
}

// Booleans are not numbers here, so true gives none. Integers pass through double and lose
// exactness beyond 2^53; use `inteiro` where each digit counts.
std::optional<double> numero(const Json& valor) {
  if (!valor.is_number()) return std::nullopt;
  const double v = valor.get<double>();
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<std::int64_t> inteiro(const Json& valor) {
  // 2^53 is 9007199254740992: up to there a double holds every whole number exactly, so the
  // integer and the real branches accept the same range.
  constexpr std::int64_t limite = std::int64_t{1} << 53;
  if (valor.is_number_integer()) {
    // Unsigned values are compared before the conversion to signed: 2^64 - 1 read directly as
    // int64 would become -1 and pass the range check.
    if (valor.is_number_unsigned()) {
      const auto u = valor.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(limite)) return std::nullopt;
      return static_cast<std::int64_t>(u);
    }
    const auto i = valor.get<std::int64_t>();
    if (i > limite || i < -limite) return std::nullopt;
    return i;
  }
  const std::optional<double> v = numero(valor);
  // The range is checked before the cast below, since converting a double that does not fit int64
  // is undefined. 3.0 gives 3; 3.5 gives none.
  if (!v || std::trunc(*v) != *v || std::fabs(*v) > static_cast<double>(limite)) return std::nullopt;
  return static_cast<std::int64_t>(*v);
}

// The text is neither trimmed nor encoded: one made only of blanks counts as an id, and escaping
// it for a path is up to the caller.
std::optional<QString> idTexto(const Json& valor) {
  if (!valor.is_string()) return std::nullopt;
  const QString t = QString::fromStdString(valor.get<std::string>());
  if (t.isEmpty()) return std::nullopt;
  return t;
}

// The result keeps the zone it was read with, so a caller that shows it converts it first, as
// `quando` does.
std::optional<QDateTime> instante(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return std::nullopt;
  QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
  if (!d.isValid()) return std::nullopt;
  return d;
}

// Only a text is read as an instant; a number, such as a count of seconds, gives none.
std::optional<QDateTime> instante(const Json& valor) {
  if (!valor.is_string()) return std::nullopt;
  return instante(QString::fromStdString(valor.get<std::string>()));
}

QString rotuloLingua(const Json& valor, const QString& lingua, const QString& reserva) {
  if (valor.is_object()) {
    // Only a missing or null entry moves on to "pt". An entry that is present but empty ends the
    // search: {"en": "", "pt": "Sim"} read for "en" does not give "Sim".
    const Json& daLingua = membro(valor, lingua.toStdString());
    if (!daLingua.is_null()) return texto(daLingua);
    const Json& pt = membro(valor, "pt");
    if (!pt.is_null()) return texto(pt);
    return reserva;
  }
  if (valor.is_string() && !valor.get<std::string>().empty()) return QString::fromStdString(valor.get<std::string>());
  return reserva;
}

QString texto(const Json& valor) {
  // Only reals are formatted here; every other type goes to textoServidor. A whole real below 1e15
  // is printed without a fraction (2.0 gives "2"), other finite ones in the shortest form that
  // reads back (0.1 gives "0.1").
  if (valor.is_number_float()) {
    const std::optional<double> v = numero(valor);
    if (!v) return {};
    if (std::trunc(*v) == *v && std::fabs(*v) < 1e15) return QString::number(*v, 'f', 0);
    return QString::number(*v, 'g', QLocale::FloatingPointShortest);
  }
  return textoServidor(valor);
}

// `caminho` must not carry a query yet, since the first item is always introduced by "?". With no
// items the path comes back unchanged.
QString comConsulta(const QString& caminho, const std::vector<std::pair<QString, QString>>& itens) {
  // Every name and value is percent-encoded whole, so no outside text can add a parameter.
  const auto codificar = [](const QString& t) { return QString::fromLatin1(QUrl::toPercentEncoding(t).replace("%20", "+")); };
  QString r = caminho;
  for (std::size_t i = 0; i < itens.size(); ++i)
    r += (i == 0 ? u'?' : u'&') + codificar(itens[i].first) + u'=' + codificar(itens[i].second);
  return r;
}

// ---- Numbers typed by staff ----

std::optional<int> inteiroDigitado(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return std::nullopt;
  qsizetype i = 0;
  if (t[0] == u'-' || t[0] == u'+') i = 1;
  // A sign with nothing after it is no number.
  if (i == t.size()) return std::nullopt;
  for (qsizetype k = i; k < t.size(); ++k)
    if (t[k] < u'0' || t[k] > u'9') return std::nullopt;
  bool ok = false;
  // The characters are known to be good here, so toInt fails only on range: "2147483648" is
  // refused.
  const int v = t.toInt(&ok);
  if (!ok) return std::nullopt;
  return v;
}

NumeroCampo lerNumeroCampo(const QString& texto) {
  // Blank text is handled first because `inteiroDigitado` gives none both for blank and for
  // unreadable text, and callers need to tell the two apart.
  if (texto.trimmed().isEmpty()) return {};
  const std::optional<int> n = inteiroDigitado(texto);
  if (!n) return {.estado = NumeroCampo::invalido};
  return {.estado = NumeroCampo::valor, .numero = *n};
}

std::optional<double> realDigitado(const QString& t) {
  QString s = t.trimmed();
  // The comma is always a decimal mark, never a thousands separator: "1,5" gives 1.5, while
  // "1.234,5" becomes "1.234.5" and is refused for its two points.
  s.replace(u',', u'.');
  if (s.isEmpty()) return std::nullopt;
  // Only a plain decimal number: digits, one point, an optional sign and exponent.
  for (const QChar c : s)
    if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E')) return std::nullopt;
  bool ok = false;
  const double v = QLocale::c().toDouble(s, &ok);
  // The character filter stops "inf" and "nan"; this stops a well-formed text whose value
  // overflows, such as "1e999".
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

QString recusaNumero(const Textos& tx, const QString& rotulo) {
  return tx.t(QStringLiteral("adm_numero_invalido"), {{QStringLiteral("campo"), rotulo}});
}

QString IdPedido::para(const Json& corpo) {
  // An empty id means that no write is pending. Sending the same body again after a failure reuses
  // the id, while any change in the body makes a new one. The test for an empty id must stay, as a
  // null body would equal the initial `_corpo`.
  if (_id.isEmpty() || corpo != _corpo) {
    _corpo = corpo;
    _id = Api::novoRequestId();
  }
  return _id;
}

// Call it once the server has accepted the write; otherwise an identical body sent later on
// purpose would carry the old id and look like a repeat.
void IdPedido::aceito() {
  _id.clear();
  _corpo = Json();
}

// ---- Format ----

QString centavos(double valor) {
  if (!std::isfinite(valor)) return QStringLiteral("0.00");
  const double c = std::round(valor);
  // The sign is taken after rounding, so -0.4 shows as "0.00" and not "-0.00".
  const bool negativo = c < 0;
  const double a = std::fabs(c);
  // The remainder taken exactly: for amounts past 2^53 a - floor(a / 100) * 100 is no remainder
  // at all and would not fit an int.
  const double centavosResto = std::fmod(a, 100.0);
  // Without its remainder the amount is a multiple of 100, so the division leaves no fraction.
  // 1990 splits into 90 and (1990 - 90) / 100 = 19, giving "19.90"; -5 splits into 5 and 0, and
  // the sign is put back in front: "-0.05".
  const double inteiros = (a - centavosResto) / 100;
  const int resto = static_cast<int>(centavosResto);
  return (negativo ? QStringLiteral("-") : QString()) + QString::number(inteiros, 'f', 0) + QLatin1Char('.') +
         QStringLiteral("%1").arg(resto, 2, 10, QLatin1Char('0'));
}

// Blankness is judged on the trimmed text, but the kept parts are joined as they came, with their
// own blanks.
QString juntar(const QStringList& partes) {
  QStringList cheias;
  for (const QString& p : partes)
    if (!p.trimmed().isEmpty()) cheias << p;
  return cheias.join(QStringLiteral(" · "));
}

QString quando(const Json& valor) {
  const std::optional<QDateTime> d = instante(valor);
  return d ? d->toLocalTime().toString(QStringLiteral("dd/MM HH:mm")) : QString();
}

QString textoReal(double valor) {
  if (!std::isfinite(valor)) return QStringLiteral("0.0");
  // One fixed decimal gives whole values their ".0"; a value with a fraction already has its point
  // in the shortest form.
  if (std::trunc(valor) == valor && std::fabs(valor) < 1e15) return QString::number(valor, 'f', 1);
  return QString::number(valor, 'g', QLocale::FloatingPointShortest);
}

// ---- Reasons ----

bool motivoAceito(const QString& texto) { return texto.trimmed().size() >= 4; }

// Uses the same rule as `motivoAceito`, so the message and the acceptance of a reason cannot
// disagree.
QString motivoVazio(const Textos& tx, const QString& texto) {
  return motivoAceito(texto) ? QString() : tx.t(QStringLiteral("e_motivo_obrigatorio"));
}

// The body reads `_params` and not `params`, which has been moved from by then.
PainelMotivo::PainelMotivo(Params params, QWidget* pai) : QWidget(pai), _params(std::move(params)) {
  setObjectName(_params.nome);
  auto* l = coluna(this, 0);
  l->addWidget(new CabecalhoPainel(_params.titulo));
  l->addSpacing(_params.espacoTitulo);
  _campo = new CampoVorane(controles::campoVorane(_params.rotulo.isEmpty() ? _params.titulo : _params.rotulo));
  _campo->setObjectName(_params.nome + QStringLiteral("-campo"));
  if (_params.maximo > 0) {
    _campo->definirMaximo(_params.maximo);
    // The editor's own limit counts UTF-16 units and may end in half a character: drop it.
    QLineEdit* e = _campo->editor();
    // Only a full field is trimmed, so half a character in a shorter text is left alone. With a
    // limit of 300, 299 letters and an emoji of two units are cut to 300 units ending in its first
    // half, which is dropped, leaving 299. setText emits textChanged again, and that nested call
    // finds nothing more to drop.
    connect(e, &QLineEdit::textChanged, e, [e](const QString& t) {
      if (!t.isEmpty() && t.back().isHighSurrogate() && t.size() >= e->maxLength()) e->setText(t.left(t.size() - 1));
    });
  }
  l->addWidget(_campo);
  l->addSpacing(10);
  auto* linha = new QHBoxLayout;
  linha->setContentsMargins(0, 0, 0, 0);
  linha->addStretch(1);
  _botao = new BotaoVorane({.rotulo = _params.confirmar, .aoTocar = [this] { confirmar(); }});
  _botao->setObjectName(_params.nome + QStringLiteral("-confirmar"));
  linha->addWidget(_botao);
  l->addLayout(linha);
  if (_params.soAceito) {
    connect(_campo->editor(), &QLineEdit::textChanged, this, [this] { atualizar(); });
    // Run once here because textChanged has not fired yet: the field starts empty, so the button
    // must start disabled.
    atualizar();
  }
  // The focus waits for the next turn of the event loop, because the panel is not on screen while
  // it is being constructed. The editor is the timer's context, so nothing runs if it is destroyed
  // first.
  if (_params.focar) QTimer::singleShot(0, _campo->editor(), [e = _campo->editor()] { e->setFocus(Qt::OtherFocusReason); });
}

QString PainelMotivo::texto() const { return _campo->editor()->text(); }

// Starts from the button's current parameters, so only the action changes and the label stays. An
// empty action is what disables the button.
void PainelMotivo::atualizar() {
  ParamsBotao p = _botao->params();
  p.aoTocar = (!_confirmado && motivoAceito(texto())) ? std::function<void()>([this] { confirmar(); }) : std::function<void()>();
  _botao->definir(std::move(p));
}

// Without `soAceito` nothing is checked here: each press reaches aoConfirmar, which must judge the
// reason itself, as `pedirMotivo` and `motivoAdminFoto` do.
void PainelMotivo::confirmar() {
  if (_params.soAceito) {
    // One close only: a second press after the first finds the button disabled.
    if (_confirmado || !motivoAceito(texto())) return;
    // Set before atualizar, which reads it to disable the button, and before the action below, so
    // a second call cannot confirm again.
    _confirmado = true;
    atualizar();
  }
  // Kept as the last step, since the action may close the panel.
  if (_params.aoConfirmar) _params.aoConfirmar(this, texto());
}

QCoro::Task<std::optional<QString>> pedirMotivo(QWidget* contexto) {
  const Textos tx = Textos::de(contexto);
  // `tx` and `fechar` are captured by value because the confirm action runs on a later press,
  // after this builder has returned.
  std::function<QWidget*(std::function<void(QString)>)> construir = [tx](std::function<void(QString)> fechar) -> QWidget* {
    return new PainelMotivo({.titulo = tx.t(QStringLiteral("motivo_obrigatorio")),
                             .confirmar = tx.t(QStringLiteral("adm_confirmar")),
                             .aoConfirmar = [tx, fechar](PainelMotivo* painel, const QString& texto) {
                               const QString recusa = motivoVazio(tx, texto);
                               // Refused: the banner, and the panel stays with its text.
                               if (!recusa.isEmpty()) {
                                 componentes::toast(painel, recusa, true);
                                 return;
                               }
                               fechar(texto.trimmed());
                             }});
  };
  co_return co_await componentes::abrirPainel<QString>(contexto, std::move(construir), {.largura = 460});
}

// ---- Shared elements ----

Numero::Numero(QString rotulo, QString valor, QWidget* pai) : QWidget(pai), _rotulo(std::move(rotulo)), _valor(std::move(valor)) {
  setObjectName(QStringLiteral("admin-numero"));
  const tema::EstiloTexto estiloValor = tema::tituloEstilo(22, {.cor = QColor::fromRgba(tema::cores::acento)});
  // 150 wide, or as wide as the whole number needs (the panel's margins on both sides).
  const ParamsPainel painel;
  // The value is limited to one line, so the box must grow with it. The margins come from default
  // panel parameters and hold only while the PainelVorane below is built with those defaults. A
  // text 170.3 wide with margins of 12 gives 171 + 12 + 12 + 2 = 197; a short one keeps 150.
  const int valorInteiro = static_cast<int>(std::ceil(tema::larguraTexto(estiloValor, _valor))) + painel.recuo.left() + painel.recuo.right() + 2;
  setFixedWidth(std::max(150, valorInteiro));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  auto* coluna = new QWidget;
  // Qualified because the local widget `coluna` hides the function of the same name.
  auto* lc = admin::coluna(coluna, 4);
  auto* v = new TextoVorane(_valor, estiloValor);
  v->definirMaxLinhas(1);
  lc->addWidget(v);
  auto* r = new TextoVorane(_rotulo, tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  r->definirMaxLinhas(2);
  lc->addWidget(r);
  l->addWidget(new PainelVorane(coluna));
  setAccessibleName(_rotulo + QStringLiteral(": ") + _valor);
}

namespace {
// Measuring and painting both take their styles from these two functions; a different style in
// either would make the computed height wrong for the text drawn.
tema::EstiloTexto estiloRotuloLinha() { return tema::corpoEstilo(12, {.cor = QColor::fromRgba(tema::cores::textoApagado)}); }
tema::EstiloTexto estiloValorLinha(const QColor& cor) { return tema::corpoEstilo(13, {.cor = cor, .peso = 700}); }
constexpr int espacoAbaixo = 4;
}  // namespace

LinhaTexto::LinhaTexto(QString rotulo, QString valor, QColor cor, QWidget* pai)
    : QWidget(pai), _rotulo(std::move(rotulo)), _valor(std::move(valor)), _cor(std::move(cor)) {
  setObjectName(QStringLiteral("admin-linha"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // sizePolicy() returns a copy, so the height-for-width flag takes effect only once the policy is
  // set again.
  QSizePolicy p = sizePolicy();
  p.setHeightForWidth(true);
  setSizePolicy(p);
  // The row paints its own text and has no child label, so this name is what a screen reader gets.
  setAccessibleName(textoCompleto());
}

double LinhaTexto::larguraRotulo() const {
  return tema::larguraTexto(estiloRotuloLinha(), _rotulo + QStringLiteral("  "));
}

int LinhaTexto::heightForWidth(int largura) const {
  // The value is measured in at least 40 of width, however long the label: in a row 80 wide with a
  // label of 60, it wraps at 40 and not at 20.
  const double resto = std::max(40.0, largura - larguraRotulo());
  const auto linhas = tema::diagramar(estiloValorLinha(_cor), _valor, resto);
  // The label counts as one line and an empty value still takes one. With line heights 16 and 18
  // and a value of three lines, the row is max(16, 54) + 4 = 58 high.
  const double alto = std::max(estiloRotuloLinha().alturaLinha(),
                               estiloValorLinha(_cor).alturaLinha() * std::max<std::size_t>(1, linhas.size()));
  return static_cast<int>(std::ceil(alto)) + espacoAbaixo;
}

// The preferred width fits label and value on one line; it is rounded up so that a lost fraction
// does not make the value wrap.
QSize LinhaTexto::sizeHint() const {
  const double w = larguraRotulo() + tema::larguraTexto(estiloValorLinha(_cor), _valor);
  const int largura = static_cast<int>(std::ceil(w));
  return {largura, heightForWidth(largura)};
}

QSize LinhaTexto::minimumSizeHint() const { return {80, heightForWidth(80)}; }

void LinhaTexto::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const auto er = estiloRotuloLinha();
  const auto ev = estiloValorLinha(_cor);
  // A long label is held to 60% of the row so the value keeps the rest: in a row 200 wide the
  // label gets at most 120. It is drawn on one line only.
  const double lr = std::min(larguraRotulo(), width() * 0.6);
  // Both spans share one baseline on the first line.
  const double desce = std::max(0.0, (ev.alturaLinha() - er.alturaLinha()) / 2);
  tema::desenharTexto(p, QRectF(0, desce, lr, er.alturaLinha()), er, _rotulo, Qt::AlignLeft | Qt::AlignTop, 1);
  // The space below the row is left out of the value's rectangle, matching what `heightForWidth`
  // added.
  tema::desenharTexto(p, QRectF(lr, 0, std::max(0.0, width() - lr), height() - espacoAbaixo), ev, _valor);
}

TextoVorane* linhaSimples(const QString& texto, double tamanho, QRgb cor, int peso) {
  return new TextoVorane(texto, tema::corpoEstilo(tamanho, {.cor = QColor::fromRgba(cor), .peso = peso}));
}

QWidget* aviso(const QString& texto) {
  QWidget* w = linhaSimples(texto, 12.5, tema::cores::ouro, 600);
  w->setObjectName(QStringLiteral("admin-aviso"));
  return w;
}

// The new layout is installed on `dono` at once, so `dono` must not have a layout already: Qt
// keeps the first one and ignores a second.
QVBoxLayout* coluna(QWidget* dono, int espaco, const QMargins& margens) {
  auto* l = new QVBoxLayout(dono);
  l->setContentsMargins(margens);
  l->setSpacing(espaco);
  return l;
}

CampoVorane* campo(const QString& rotulo, const QString& nome, const QString& texto, Qt::InputMethodHints dicas) {
  auto* c = new CampoVorane(controles::campoVorane(rotulo));
  c->setObjectName(nome);
  // The starting text is set before the field is returned, so a caller that connects to
  // textChanged afterwards is not notified of it.
  c->editor()->setText(texto);
  if (dicas != Qt::ImhNone) c->editor()->setInputMethodHints(dicas);
  return c;
}

}  // namespace admin

QCoro::Task<std::optional<QString>> motivoAdminFoto(QWidget* contexto) {
  const Textos tx = Textos::de(contexto);
  std::function<QWidget*(std::function<void(QString)>)> construir = [tx](std::function<void(QString)> fechar) -> QWidget* {
    // `soAceito` stays false, so the button can be pressed at any length and the rule is applied
    // in the action, which calls `fechar` only for an accepted reason.
    return new admin::PainelMotivo({.titulo = tx.t(QStringLiteral("motivo_obrigatorio")),
                                    .confirmar = tx.t(QStringLiteral("confirmar")),
                                    .maximo = maximoMotivoAdminFoto,
                                    .aoConfirmar = [fechar](admin::PainelMotivo*, const QString& texto) {
                                      // A short reason does nothing: no message, the panel stays.
                                      if (admin::motivoAceito(texto)) fechar(texto.trimmed());
                                    }});
  };
  co_return co_await componentes::abrirPainel<QString>(contexto, std::move(construir));
}
