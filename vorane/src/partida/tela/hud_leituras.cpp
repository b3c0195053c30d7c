/*
 * Turns the client state into the small values a match HUD draws: texts, colours, icon paths,
 * lists and yes/no choices. Fields that arrive as JSON pass through three local readers that check
 * the type first, so a missing or mistyped one becomes a default, an empty text or no value. The
 * functions take the state by const reference, keep no match data between calls and need no set
 * order. Some results fit the next reading: the item from proximoItem goes into listaRapida, and
 * the objective from objetivoSeguido into linhasObjetivo.
 */
#include "src/partida/tela/hud_leituras.hpp"

#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "src/partida/leitura_partida.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/tela/config_partida.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/partida/tela/remake_partida.hpp"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace hud {

namespace {

// A finite number of a JSON value, or none.
std::optional<double> numeroDe(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

// A number as an int when it is finite and within a sane range, truncated toward zero.
std::optional<int> inteiroDe(const Json& v) {
  const std::optional<double> d = numeroDe(v);
  // The range is checked before the cast because converting a double that does not fit an int is
  // undefined behaviour. Truncation makes 7.9 into 7 and -0.5 into 0.
  if (!d || *d <= -1e9 || *d >= 1e9) return std::nullopt;
  return static_cast<int>(*d);
}

QString textoDe(const Json& v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString(); }

// The view borrows the string's memory, so the string must outlive it.
std::string_view vista(const std::string& s) { return s; }

}  // namespace

QColor corTime(int time) { return QColor::fromRgba(time == 0 ? tema::cores::acento : tema::cores::rosa); }

QString relogio(double segundos) {
  // Replacing unusable times with 0 also keeps the cast below within range; they show as 00:00.
  if (!std::isfinite(segundos) || segundos < 0 || segundos > 1e9) segundos = 0;
  // Partial seconds are dropped: 125.9 gives 125, shown as 02:05. The width of 2 is a minimum, so
  // 6000 s shows as 100:00.
  const long long s = static_cast<long long>(std::floor(segundos));
  return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

std::pair<int, int> pontos(const EstadoCliente& e) {
  const Json* par = nullptr;
  // Capture points win over the scoreboard's kills when both exist.
  if (e.captura && e.captura->is_object() && e.captura->contains("pontos")) par = &(*e.captura)["pontos"];
  else if (e.placar && e.placar->is_object() && e.placar->contains("k")) par = &(*e.placar)["k"];
  // Starting from zeros covers a missing list, a list with one entry and entries that are not
  // numbers.
  int l[2] = {0, 0};
  if (par && par->is_array())
    for (std::size_t i = 0; i < 2 && i < par->size(); ++i) l[i] = inteiroDe((*par)[i]).value_or(0);
  // Any team other than 1 reads as 0, which keeps the index in range. With scores {3, 7}, team 1
  // gets {7, 3}, its own score first.
  const int meu = e.time == 1 ? 1 : 0;
  return {l[meu], l[1 - meu]};
}

std::optional<int> metaCaptura(const EstadoCliente& e) {
  if (!e.captura || !e.captura->is_object() || !e.captura->contains("alvo")) return std::nullopt;
  const std::optional<double> d = numeroDe((*e.captura)["alvo"]);
  if (!d || std::abs(*d) >= 1e9) return std::nullopt;
  // The target is rounded, not truncated like the points: 49.6 becomes 50.
  return static_cast<int>(std::lround(*d));
}

std::array<int, 3> kdaSeguro(const EstadoCliente& e) {
  try {
    return e.kda();
  } catch (const std::exception&) {
    return {0, 0, 0};
  }
}

int creepScore(const EstadoCliente& e) {
  if (!e.eu.is_object() || !e.eu.contains("cs")) return 0;
  return inteiroDe(e.eu["cs"]).value_or(0);
}

QColor corFps(double fps, int fpsAlvo) {
  // A 30 fps target turns green from 27, any other target from 50. The rate is rounded before
  // comparing, so 49.5 already counts as 50, and a non-finite rate counts as 0.
  const double bom = fpsAlvo == 30 ? 27 : 50;
  const double f = std::isfinite(fps) ? std::round(fps) : 0;
  return QColor::fromRgba(f >= bom ? tema::cores::verde : f >= 25 ? tema::cores::ouro : tema::cores::erro);
}

QString textoPing(std::optional<int> pingMs) {
  return pingMs ? QStringLiteral("%1 ms").arg(*pingMs) : QStringLiteral("—");
}

QColor corPing(std::optional<int> pingMs, double perda) { return conexao::cor(conexao::grau(pingMs, perda)); }

bool idSeguro(const QString& id) {
  static const QRegularExpression re(QStringLiteral("^[a-z0-9_]+$"));
  return re.match(id).hasMatch();
}

// An id that fails the pattern, the empty one included, yields a null path and is never handed to
// ArtePartida.
QString caminhoItem(const QString& id) { return idSeguro(id) ? ArtePartida::iconeItem(id) : QString(); }
QString caminhoHeroi(const QString& id) { return idSeguro(id) ? ArtePartida::iconeHeroi(id) : QString(); }

std::optional<QString> proximoItem(const EstadoCliente& e, const std::vector<QString>& build) {
  const std::vector<QString> inv = e.itens();
  // Six items leave no room, so nothing is suggested.
  if (inv.size() >= 6) return std::nullopt;
  bool temBotas = false;
  for (const QString& i : inv)
    if (const ItemDef* d = itens::itemPorId(i.toStdString()); d && d->botas) temBotas = true;
  const auto catalogo = e.catalogoItens();
  // The build's order is the priority: the first entry that passes every check below wins.
  for (const QString& id : build) {
    const std::string s = id.toStdString();
    const bool noCatalogo = std::any_of(catalogo.begin(), catalogo.end(), [&](const ItemDef& d) { return d.id == vista(s); });
    if (!noCatalogo) continue;
    const ItemDef* d = itens::itemPorId(s);
    if (!d) continue;
    if (std::find(inv.begin(), inv.end(), id) != inv.end()) continue;
    // One pair of boots is enough: with boots owned, a build of other boots followed by a sword
    // suggests the sword.
    if (d->botas && temBotas) continue;
    return id;
  }
  return std::nullopt;
}

std::vector<QString> listaRapida(const EstadoCliente& e, const std::optional<QString>& proximo) {
  if (!proximo) return {};
  const ItemDef* d = itens::itemPorId(proximo->toStdString());
  if (!d) return {};
  std::vector<QString> r{*proximo};
  // A component is offered only when the component tree is on and the gold does not cover the
  // item's current price.
  if (e.arvore() && e.ouro() < e.precoCompra(*d)) {
    const std::vector<QString> inv = e.itens();
    std::vector<QString> donos;
    // The values from pecasUsadas serve as positions in the list from itens(), so both must come
    // from the same state.
    for (int i : e.pecasUsadas(*d)) donos.push_back(inv[static_cast<std::size_t>(i)]);
    for (std::string_view peca : d->pecas) {
      const QString id = QString::fromUtf8(peca.data(), static_cast<qsizetype>(peca.size()));
      auto it = std::find(donos.begin(), donos.end(), id);
      if (it != donos.end()) {
        // Each owned copy pays for one component only. For a recipe x, x, y with one x owned, the
        // first x uses it up and the second x is suggested.
        donos.erase(it);
        continue;
      }
      r.push_back(id);
      // Stopping at the first missing component keeps the result to two entries at most.
      break;
    }
  }
  return r;
}

std::vector<Aliado> aliados(const EstadoCliente& e) {
  std::vector<Aliado> r;
  if (!e.roster.is_array()) return r;
  // The pointers refer to units inside the newest snapshot, so they hold only while the state
  // stays unchanged. If two heroes share a slot, emplace keeps the first.
  std::map<int, const UnidadeR*> porSlot;
  if (!e.quadros.empty())
    for (const UnidadeR& u : e.quadros.back().unidades)
      if (u.heroi() && u._temExtra(3, 3)) porSlot.emplace(u.slot(), &u);
  // The own slot is left out whether or not the own unit is in the snapshot yet.
  const UnidadeR* eu = e.ultimoMeu();
  const int meuSlot = eu ? eu->slot() : e.slot;
  for (const Json& j : e.roster) {
    if (!j.is_object()) continue;
    // An entry without a readable team compares unequal to any team and is skipped.
    if (inteiroDe(j.value("time", Json())) != e.time) continue;
    const std::optional<int> lido = j.contains("slot") ? inteiroDe(j["slot"]) : std::nullopt;
    const bool temSlot = lido.has_value();
    // An ally without a readable slot is still listed, with -1, but cannot be matched to a unit
    // and keeps the default life values.
    const int slot = temSlot ? *lido : -1;
    if (temSlot && (slot == meuSlot || slot == e.slot)) continue;
    Aliado a;
    a.heroi = textoDe(j.value("heroi", Json()));
    a.slot = slot;
    if (temSlot)
      if (auto it = porSlot.find(slot); it != porSlot.end() && it->second->vida >= 1) {
        a.vivo = true;
        // The floor of 1 avoids dividing by zero, and the clamp holds the fraction within 0 to 1:
        // 450 of 600 gives 0.75.
        a.vida = std::clamp(static_cast<double>(it->second->vida) / std::max(1, it->second->vidaMax), 0.0, 1.0);
      }
    r.push_back(std::move(a));
    if (r.size() == 4) break;
  }
  return r;
}

// Rounds up so that a running countdown never shows 0: 1 ms gives 1, 1000 gives 1 and 1001 gives
// 2.
int segundosAcima(int ms) { return ms <= 0 ? 0 : (ms + 999) / 1000; }

QString textoFrasco(int frascoMs) {
  return frascoMs >= 1 ? QStringLiteral("%1 s").arg(segundosAcima(frascoMs)) : QStringLiteral("V");
}

std::optional<ObjetivoMapa> objetivoSeguido(const EstadoCliente& e) {
  std::vector<ObjetivoMapa> l;
  try {
    l = e.objetivos();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (l.empty()) return std::nullopt;
  // The record's `segundos` field holds the server's milliseconds until the spawn.
  std::stable_sort(l.begin(), l.end(), [](const ObjetivoMapa& a, const ObjetivoMapa& b) {
    // Living objectives come first, then the shortest wait. The stable sort leaves ties in the
    // order objetivos() gave them.
    if (a.vivo != b.vivo) return a.vivo;
    return a.segundos < b.segundos;
  });
  return l.front();
}

QString tempoObjetivo(int ms) {
  // Rounding up comes before the split into minutes, so 59001 ms shows as 1:00 and not 0:60.
  const int s = segundosAcima(std::max(0, ms));
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

LinhasObjetivo linhasObjetivo(const EstadoCliente& e, const ObjetivoMapa& o) {
  const TP& tp = e.tp;
  LinhasObjetivo l;
  l.r205 = e.regras205();
  // Any name other than colosso is treated as the sentinel. The name must be set first, since the
  // status text uses it and the label uses the status.
  if (o.nome == u"colosso") l.nome = tp.objColosso();
  else l.nome = l.r205 ? tp.tipoSentinela(e.tipoSentinelaAtual()) : tp.objSentinela();
  l.status = o.vivo ? tp.objVivo(l.nome) : tp.objEm(l.nome, tempoObjetivo(o.segundos));
  l.rotulo = l.status + QStringLiteral(". ") + tp.objLocalizar();
  if (l.r205) {
    const int atual = e.tipoSentinelaAtual(), proxima = e.proximaSentinela();
    // The next type is announced only while the objective is alive and only if it differs from the
    // current one.
    if (o.vivo && proxima != atual)
      l.proxima = tp.texto205(QStringLiteral("proxima205"), {{QStringLiteral("tipo"), tp.tipoSentinela(proxima)}});
    const Json s = e.sentinela205();
    const int ancia = s.is_object() && s.contains("ancia_ms") ? inteiroDe(s["ancia_ms"]).value_or(0) : 0;
    if (ancia > 0) l.anciaS = segundosAcima(ancia);
  }
  return l;
}

std::optional<AlvoPainel> alvoDoPainel(const EstadoCliente& e, std::optional<int> travado) {
  std::optional<int> id = travado;
  const bool deTrava = id.has_value();
  // A locked target takes precedence. Otherwise the last target stays for less than 4 units of the
  // state's clock.
  if (!id && e.ultimoAlvo && e.relogio - e.ultimoAlvoEm < 4) id = e.ultimoAlvo;
  if (!id || e.quadros.empty()) return std::nullopt;
  const UnidadeR* u = e.quadros.back().unidade(*id);
  // A locked id that is absent from the newest snapshot, dead or on the own team gives no panel;
  // it does not fall back to the last target.
  if (!u || u->vida <= 0 || u->time == e.time) return std::nullopt;
  return AlvoPainel{*u, deTrava};
}

QString tituloAlvo(const EstadoCliente& e, const UnidadeR& u) {
  if (u.heroi()) return QString::number(u.nivel());
  if (u.tipo == 8 && e.regras205()) return e.tp.tipoSentinela(u._extra(0, 0));
  return e.tp.nomeUnidade(u.tipo);
}

bool venci(const EstadoCliente& e) {
  if (!e.fim) return false;
  const std::optional<int> v = vencedorDoFim(*e.fim);
  // Without a known winner neither team has won.
  return v && *v == e.time;
}

FimPartida fimPartida(const EstadoCliente& e, const QString& partidaId, bool online) {
  // A remade match never counts as a win, even if its end record names this team.
  const bool vitoria = venci(e) && !partidaRefeita(e.fim);
  return {.partidaId = partidaId, .online = online, .venceu = vitoria, .treinoLocal = false};
}

QString nomeNoPlacar(const Json& jogador, const TP& tp) {
  // The player must be a JSON object, as the rows from linhasPlacar are, because value() throws on
  // other types.
  QString nome = textoDe(jogador.value("nome", Json()));
  if (jogador.value("bot", Json()) == true) nome += QStringLiteral(" · ") + tp.ia();
  return nome;
}

std::vector<QString> itensNoPlacar(const Json& jogador) {
  std::vector<QString> r;
  const Json it = jogador.value("it", Json());
  if (!it.is_array()) return r;
  for (const Json& v : it) {
    if (r.size() == 6) break;
    // An entry that is not text is kept as an empty one, so later items do not shift position.
    r.push_back(textoDe(v));
  }
  return r;
}

std::vector<Json> linhasPlacar(const EstadoCliente& e, int time) {
  std::vector<Json> r;
  if (!e.placar || !e.placar->is_object()) return r;
  const Json l = e.placar->value("jogadores", Json());
  if (!l.is_array()) return r;
  for (const Json& j : l)
    if (j.is_object() && inteiroDe(j.value("time", Json())) == time) r.push_back(j);
  return r;
}

}  // namespace hud
