// Views of the state document. Screens never read the raw document: every view below takes
// what it needs through three reading rules and answers a fixed default for a missing document
// and for any member that is absent or of another type.
//
//   map:    a JSON object as it is; anything else the empty object
//   list:   a JSON list as the texts of its text and number elements (7 gives "7"); other
//           elements are left out, and anything but a list gives the empty list
//   number: a JSON number truncated to an integer when it lies in the view's range (counts,
//           prices and levels are never negative); anything else the default
//
// A list is cut at a bound no real document reaches (the rest is dropped and logged).
#include "src/estado/jogo.hpp"
#include "src/estado/leitura_servidor.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <unordered_set>

namespace {

// The member `chave` of an object; none when `m` is none or not an object, or the member is
// absent.
const Json* membro(const Json* m, const std::string& chave) {
  if (!m || !m->is_object()) return nullptr;
  const auto it = m->find(chave);
  return it == m->end() ? nullptr : &*it;
}

// A text or a number as text; none for anything else.
std::optional<QString> comoTexto(const Json* v) {
  if (!v) return std::nullopt;
  if (v->is_string()) return QString::fromStdString(v->get<std::string>());
  if (v->is_number()) return QString::fromStdString(v->dump());
  return std::nullopt;
}

// A number truncated to an integer within 0 .. INT_MAX (counts, prices, levels and ids).
std::optional<int> comoNumero(const Json* v) {
  if (!v || !v->is_number()) return std::nullopt;
  if (v->is_number_integer()) return leitura::contagem(*v);
  const double d = std::trunc(v->get<double>());
  if (!std::isfinite(d) || d < 0 || d > static_cast<double>(INT_MAX)) return std::nullopt;
  return static_cast<int>(d);
}

// More entries than any account holds (heroes, sparks, resonances).
constexpr std::size_t kMaxLista = 2000;

bool ehVerdadeiro(const Json* v) { return v && v->is_boolean() && v->get<bool>(); }

}  // namespace

// Reading rules

Json Jogo::_mapa(const Json* valor) {
  return valor && valor->is_object() ? *valor : Json::object();
}

std::vector<QString> Jogo::_lista(const Json* valor) {
  std::vector<QString> lista;
  if (!valor || !valor->is_array()) return lista;
  const auto entradas = leitura::limitar(*valor, kMaxLista, "estado.lista");
  lista.reserve(entradas.size());
  for (const Json& e : entradas)
    if (std::optional<QString> t = comoTexto(&e)) lista.push_back(std::move(*t));
  return lista;
}

const Json* Jogo::_doc(const char* chave) const {
  return estado ? membro(&*estado, chave) : nullptr;
}

// Heroes

std::vector<QString> Jogo::herois() const { return _lista(_doc("herois")); }
std::vector<QString> Jogo::rotacao() const { return _lista(_doc("rotacao")); }

std::vector<QString> Jogo::disponiveis() const {
  std::vector<QString> todos = herois();
  const std::vector<QString> gratis = rotacao();
  todos.insert(todos.end(), gratis.begin(), gratis.end());
  std::vector<QString> unicos;
  unicos.reserve(todos.size());
  std::unordered_set<QString> vistos;
  for (QString& id : todos)
    if (vistos.insert(id).second) unicos.push_back(std::move(id));
  return unicos;
}

QString Jogo::heroiAtual() const {
  if (std::optional<QString> escolhido = comoTexto(membro(_doc("pre"), "heroi"))) return *escolhido;
  const std::vector<QString> meus = herois();
  return meus.empty() ? QStringLiteral("aegis") : meus.front();
}

std::vector<QString> Jogo::centelhas() const { return _lista(_doc("centelhas")); }
std::vector<QString> Jogo::ressonancias() const { return _lista(_doc("ressonancias")); }
Json Jogo::skinEquipada() const { return _mapa(_doc("skin_equipada")); }
Json Jogo::pre() const { return _mapa(_doc("pre")); }

// Account, currencies and league

Json Jogo::perfil() const { return _mapa(_doc("perfil")); }
int Jogo::nivel() const { return comoNumero(membro(_doc("perfil"), "nivel")).value_or(1); }
bool Jogo::convidado() const { return ehVerdadeiro(membro(_doc("perfil"), "convidado")); }

bool Jogo::admin() const {
  const Json* papel = membro(_doc("perfil"), "papel_admin");
  return papel && papel->is_string() && !papel->get_ref<const std::string&>().empty();
}

Json Jogo::moedas() const { return _mapa(_doc("moedas")); }
int Jogo::prismas() const { return comoNumero(membro(_doc("moedas"), "prismas")).value_or(0); }
int Jogo::lumens() const { return comoNumero(membro(_doc("moedas"), "lumens")).value_or(0); }
int Jogo::bonusLigarConta() const { return comoNumero(_doc("vincular_bonus_prismas")).value_or(0); }
int Jogo::precoTrocaNome() const { return comoNumero(membro(membro(_doc("nome"), "troca"), "preco")).value_or(100); }
bool Jogo::precisaEscolherNome() const { return ehVerdadeiro(membro(_doc("nome"), "precisa_escolher")); }

Json Jogo::liga() const { return _mapa(_doc("liga")); }
Json Jogo::requisitos() const { return _mapa(_doc("requisitos")); }

std::optional<Json> Jogo::convidadoLimite() const {
  const Json* limite = _doc("convidado_limite");
  if (!limite || !limite->is_object()) return std::nullopt;
  return *limite;
}

// Badges, conduct and flags

Json Jogo::badges() const { return _mapa(_doc("badges")); }

int Jogo::badge(const QString& chave) const {
  const Json* v = membro(_doc("badges"), chave.toStdString());
  if (v && v->is_boolean()) return v->get<bool>() ? 1 : 0;
  return comoNumero(v).value_or(0);
}

std::optional<int> Jogo::justificativaPendente() const {
  return comoNumero(membro(_doc("jogo_limpo"), "justificativa_pendente"));
}

Json Jogo::conduta() const { return _mapa(_doc("conduta")); }
bool Jogo::socialBloqueado() const { return ehVerdadeiro(_doc("social_bloqueado_menor")); }
bool Jogo::logado() const { return estado.has_value() && api.token().has_value(); }

// Local patches between two loads

void Jogo::aplicarMoedas(const Json& valor) {
  if (!valor.is_object() || !estado) return;
  Json novo = *estado;
  Json moedasNovas = moedas();
  for (const auto& [chave, v] : valor.items()) moedasNovas[chave] = v;
  novo["moedas"] = std::move(moedasNovas);
  estado = std::move(novo);
  emit mudou();
}

void Jogo::aplicar(const Json& novoPre) {
  if (!estado || novoPre.is_null()) return;
  Json novo = *estado;
  novo["pre"] = novoPre;
  estado = std::move(novo);
  emit mudou();
}
