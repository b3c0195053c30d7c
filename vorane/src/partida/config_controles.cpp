/*
 * Reads, checks and writes the player's control settings as one JSON object, and works out the
 * place and size of the touch buttons. One table of fields drives the defaults, the reading and
 * the writing. Loading starts from a fully defaulted object and overwrites it field by field, so
 * an interrupted read still leaves a complete set of values. The layout methods share a scale
 * taken from the screen size: raio and areaToque use the one set last, while centro sets it before
 * placing a button.
 */
#include "src/partida/config_controles.hpp"

#include <QDebug>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace {

// How a stored value is read.
enum class Regra {
  real,      // a number, clamped to [min, max]
  inteiro,   // a number truncated, clamped to [min, max]
  sim,       // true unless stored false
  nao,       // false unless stored true
  fa,        // 30 when it truncates to 30, else 60
  fd,        // kept when it truncates to 0, 60, 120 or 144, else 60
};

// One row per stored key. Exactly one of the three member pointers is set in each row: restaurar
// and escreverCampo test real, then inteiro, and otherwise use logico untested. The rule must fit
// that pointer, or lerCampo would go through a null one. min and max matter only to the two
// clamped rules.
struct Campo {
  std::string_view chave;
  Regra regra;
  double padrao;
  double min = 0;
  double max = 0;
  double ConfigControles::*real = nullptr;
  int ConfigControles::*inteiro = nullptr;
  bool ConfigControles::*logico = nullptr;
};

using C = ConfigControles;

// Every stored setting in key order (the order of reading and of writing); "d" follows them.
constexpr std::array<Campo, 26> kCampos{{
    {"eb", Regra::real, 1.0, 0.75, 1.35, &C::eb},
    {"ej", Regra::real, 1.0, 0.75, 1.35, &C::ej},
    {"op", Regra::real, 0.9, 0.4, 1.0, &C::op},
    {"jf", Regra::sim, 1, 0, 0, nullptr, nullptr, &C::jf},
    {"sj", Regra::real, 1.0, 0.7, 1.4, &C::sj},
    {"ct", Regra::nao, 0, 0, 0, nullptr, nullptr, &C::ct},
    {"am", Regra::sim, 1, 0, 0, nullptr, nullptr, &C::am},
    {"nd", Regra::sim, 1, 0, 0, nullptr, nullptr, &C::nd},
    {"vb", Regra::sim, 1, 0, 0, nullptr, nullptr, &C::vb},
    {"ba", Regra::sim, 1, 0, 0, nullptr, nullptr, &C::ba},
    {"fps", Regra::nao, 0, 0, 0, nullptr, nullptr, &C::fps},
    {"nc", Regra::inteiro, 0, 0, 2, nullptr, &C::nc},
    {"ae", Regra::nao, 0, 0, 0, nullptr, nullptr, &C::ae},
    {"mr", Regra::sim, 1, 0, 0, nullptr, nullptr, &C::mr},
    {"sm", Regra::real, 1.0, 0.7, 1.4, &C::sm},
    {"emm", Regra::real, 1.0, 0.8, 1.3, &C::emm},
    {"bt", Regra::sim, 1, 0, 0, nullptr, nullptr, &C::bt},
    {"mp", Regra::sim, 1, 0, 0, nullptr, nullptr, &C::mp},
    {"fa", Regra::fa, 60, 0, 0, nullptr, &C::fa},
    {"fd", Regra::fd, 60, 0, 0, nullptr, &C::fd},
    {"qd", Regra::inteiro, 1, 0, 3, nullptr, &C::qd},
    {"ef", Regra::inteiro, 2, 0, 2, nullptr, &C::ef},
    {"tr", Regra::sim, 1, 0, 0, nullptr, nullptr, &C::tr},
    {"sa", Regra::sim, 1, 0, 0, nullptr, nullptr, &C::sa},
    {"me", Regra::sim, 1, 0, 0, nullptr, nullptr, &C::me},
    {"vf", Regra::real, 1.0, 0.0, 1.0, &C::vf},
}};

// The keys that mirror the graphics choice.
bool espelhoGraficos(std::string_view chave) { return chave == "fa" || chave == "fd" || chave == "qd"; }

struct TipoErrado : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The value of a number key as stored: a number, or the default when nothing is stored there.
double numeroOuPadrao(const Json& obj, const Campo& c) {
  const auto it = obj.find(c.chave);
  if (it == obj.end() || it->is_null()) return c.padrao;
  if (!it->is_number()) throw TipoErrado(std::string(c.chave));
  return it->get<double>();
}

// Number rules go through numeroOuPadrao and throw on a value of another type; the two boolean
// rules treat such a value as not stored and carry on.
void lerCampo(ConfigControles& cfg, const Json& obj, const Campo& c) {
  switch (c.regra) {
    case Regra::real:
      cfg.*c.real = std::clamp(numeroOuPadrao(obj, c), c.min, c.max);
      return;
    // With limits 0 and 2, a stored 2.9 becomes 2, 7 becomes 2 and -5 becomes 0.
    case Regra::inteiro:
      // Clamped before the conversion so that any stored magnitude is safe.
      cfg.*c.inteiro = static_cast<int>(std::clamp(std::trunc(numeroOuPadrao(obj, c)), c.min, c.max));
      return;
    case Regra::fa:
      cfg.*c.inteiro = std::trunc(numeroOuPadrao(obj, c)) == 30 ? 30 : 60;
      return;
    case Regra::fd: {
      const double v = std::trunc(numeroOuPadrao(obj, c));
      cfg.*c.inteiro = (v == 0 || v == 60 || v == 120 || v == 144) ? static_cast<int>(v) : 60;
      return;
    }
    case Regra::sim:
    case Regra::nao: {
      const auto it = obj.find(c.chave);
      // Only a real JSON boolean counts: a stored 0 leaves a `sim` setting true, and a stored 1
      // leaves a `nao` setting false.
      const bool guardado = it != obj.end() && it->is_boolean();
      cfg.*c.logico = c.regra == Regra::sim ? !(guardado && !it->get<bool>()) : (guardado && it->get<bool>());
      return;
    }
  }
}

void escreverCampo(Json& obj, const ConfigControles& cfg, const Campo& c) {
  const std::string chave(c.chave);
  if (c.real) obj[chave] = cfg.*c.real;
  else if (c.inteiro) obj[chave] = cfg.*c.inteiro;
  else obj[chave] = cfg.*c.logico;
}

// Button id -> base radius; other ids 26.
struct RaioBase {
  std::u16string_view id;
  double raio;
};
constexpr std::array<RaioBase, 15> kRaios{{
    {u"atk", 43}, {u"s1", 27}, {u"s2", 27}, {u"s3", 27}, {u"ult", 31}, {u"spell", 22}, {u"loja", 22},
    {u"ativo1", 20}, {u"ativo2", 20}, {u"retorno", 20}, {u"vigia", 19}, {u"alvo_heroi", 16},
    {u"alvo_torre", 16}, {u"alvo_tropa", 16}, {u"joystick", 66},
}};

// Buttons whose touch area is 12 larger than the plain one.
constexpr std::array<std::u16string_view, 8> kAreaAmpla{u"s1", u"s2", u"s3", u"ult", u"spell", u"ativo1", u"ativo2", u"vigia"};

// Default place of a button relative to the attack button, in units of `a`.
struct Lugar {
  std::u16string_view id;
  double dx, dy;
};
// "ult", "loja" and "joystick" have no row because centro places them in branches of their own.
// Negative dx is left, negative dy is up.
constexpr std::array<Lugar, 12> kLugares{{
    {u"atk", 0, 0}, {u"s1", -110, 16}, {u"s2", -112, -58}, {u"s3", -70, -132}, {u"spell", -192, 16},
    {u"retorno", -254, 16}, {u"ativo1", -190, -48}, {u"ativo2", -252, -48}, {u"vigia", -190, -112},
    {u"alvo_heroi", 0, 80}, {u"alvo_torre", 56, 80}, {u"alvo_tropa", -56, 80},
}};

bool igual(QStringView a, std::u16string_view b) {
  return a == QStringView(b.data(), static_cast<qsizetype>(b.size()));
}

}  // namespace

ConfigControles::ConfigControles() { restaurar(); }

// The settings in kCampos have no initialisers in the class, so this loop gives them their first
// values; a new member without a row would stay uninitialised.
void ConfigControles::restaurar() {
  for (const Campo& c : kCampos) {
    if (c.real) this->*c.real = c.padrao;
    else if (c.inteiro) this->*c.inteiro = static_cast<int>(c.padrao);
    else this->*c.logico = c.padrao != 0;
  }
  d.clear();
}

Json ConfigControles::jsonSalvo(const Preferencias& preferencias) {
  const std::optional<QString> texto = preferencias.texto(QString::fromLatin1(chave));
  if (!texto) return Json::object();
  // The false argument makes parse return a discarded value on bad text instead of throwing, and
  // is_object is false for that value.
  Json j = Json::parse(texto->toStdString(), nullptr, false);
  return j.is_object() ? j : Json::object();
}

ConfigControles ConfigControles::carregar(const Preferencias& preferencias) {
  ConfigControles cfg;
  try {
    const Json obj = jsonSalvo(preferencias);
    // With {"eb": 1.2, "ej": "x", "op": 0.5}, eb becomes 1.2, ej throws, and op and `d` keep their
    // defaults.
    for (const Campo& c : kCampos) lerCampo(cfg, obj, c);
    if (const auto it = obj.find("d"); it != obj.end() && !it->is_null()) {
      if (!it->is_object()) throw TipoErrado("d");
      // The offsets gather in a local map that reaches cfg only after the last entry passes, so
      // one bad entry leaves cfg.d empty, not half filled.
      std::map<QString, QPointF> d;
      for (const auto& [id, v] : it->items()) {
        if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) throw TipoErrado("d." + id);
        d[QString::fromStdString(id)] = QPointF(v[0].get<double>(), v[1].get<double>());
      }
      cfg.d = std::move(d);
    }
  } catch (const std::exception& e) {
    qDebug() << "controles: leitura interrompida em" << e.what();
  }
  return cfg;
}

void ConfigControles::salvar(Preferencias& preferencias) const {
  try {
    // Without a graphics choice this stays empty, so the contains test below fails and the three
    // mirrored keys are written from the members.
    const Json guardado = preferencias.contem(QString::fromLatin1(chaveGraficos)) ? jsonSalvo(preferencias) : Json::object();
    Json obj = Json::object();
    for (const Campo& c : kCampos) {
      const std::string k(c.chave);
      if (espelhoGraficos(c.chave) && guardado.contains(k)) obj[k] = guardado[k];
      else escreverCampo(obj, *this, c);
    }
    Json dj = Json::object();
    for (const auto& [id, p] : d) dj[id.toStdString()] = Json::array({p.x(), p.y()});
    obj["d"] = std::move(dj);
    preferencias.gravar(QString::fromLatin1(chave), QString::fromStdString(obj.dump()));
  } catch (const std::exception& e) {
    qDebug() << "controles: falha ao gravar" << e.what();
  }
}

bool ConfigControles::gravarEspelhosGraficos(Preferencias& preferencias, int qd, int fd, int fa) {
  // Damaged stored text reads as an empty object, so the JSON written then holds only these three
  // keys.
  Json obj = jsonSalvo(preferencias);
  obj["qd"] = qd;
  obj["fd"] = fd;
  obj["fa"] = fa;
  return preferencias.gravarConferido(QString::fromLatin1(chave), QString::fromStdString(obj.dump()));
}

// The tighter direction decides: 800 x 400 without insets gives 400/470 = 0.851 and 800/880 =
// 0.909, so the scale is 0.851.
void ConfigControles::adaptar(QSizeF tamanho, QMarginsF m) {
  const double porAltura = (tamanho.height() - m.top() - m.bottom()) / 470.0;
  const double porLargura = (tamanho.width() - m.left() - m.right()) / 880.0;
  escalaLayout = std::clamp(std::min(porAltura, porLargura), 0.8, 1.08);
}

double ConfigControles::raio(QStringView id) const {
  double base = 26;
  for (const RaioBase& r : kRaios)
    if (igual(id, r.id)) base = r.raio;
  const bool joystick = id == u"joystick";
  // With eb 0.75 and scale 0.8, "vigia" comes to 19 * 0.75 * 0.8 = 11.4 and is raised to 15.
  return std::max(base * (joystick ? ej : eb) * escalaLayout, joystick ? 44.0 : 15.0);
}

double ConfigControles::areaToque(QStringView id) const {
  const bool ampla = std::any_of(kAreaAmpla.begin(), kAreaAmpla.end(), [&](auto a) { return igual(id, a); });
  // At sizes of 1, "s1" gets 2 * 27 + 12 = 66, while "retorno" has 40 and is raised to 48.
  return std::max(id == u"retorno" ? 48.0 : 44.0, 2 * raio(id) + (ampla ? 12.0 : 0.0));
}

QPointF ConfigControles::centro(QStringView id, QSizeF tamanho, QMarginsF m) {
  adaptar(tamanho, m);
  const double W = tamanho.width(), H = tamanho.height();
  const double a = eb * escalaLayout;
  // On 880 x 470 without insets and with eb 1, A is (792, 361) and "s1" lands at (682, 377).
  const QPointF A(W - m.right() - 80 * a - 8, H - m.bottom() - 103 * a - 6);

  QPointF p(0, 0);
  if (id == u"ult") {
    p = mostrarS3 ? A + QPointF(10 * a, -148 * a) : A + QPointF(-46 * a, -128 * a);
  } else if (id == u"loja") {
    p = QPointF(m.left() + 44, 0.42 * H);
  } else if (id == u"joystick") {
    const double r = 66 * ej * escalaLayout;
    p = QPointF(m.left() + 56 + r, H - m.bottom() - r - 26);
  } else {
    for (const Lugar& l : kLugares)
      if (igual(id, l.id)) p = A + QPointF(l.dx * a, l.dy * a);
  }

  // Offsets follow the screen scale but not eb: (10, 0) at scale 0.8 moves the button 8 pixels.
  if (const auto it = d.find(id.toString()); it != d.end()) p += it->second * escalaLayout;

  const double h = areaToque(id) / 2;
  const double minX = m.left() + h, minY = m.top() + h;
  // The upper bounds are lifted to the lower ones when the safe area is smaller than the touch
  // area, because std::clamp requires ordered bounds.
  const double maxX = std::max(W - m.right() - h, minX), maxY = std::max(H - m.bottom() - h, minY);
  return {std::clamp(p.x(), minX, maxX), std::clamp(p.y(), minY, maxY)};
}
