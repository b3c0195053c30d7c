// Events of "ev" messages and effects of snapshots: kill feed, banners, announcements, map
// signals, visual effects, sound cues, the kill freeze and the surrender vote.
#include "src/partida/estado_cliente_partes.hpp"

#include "dados/herois.hpp"
#include "src/estado/leitura_servidor.hpp"
#include "src/partida/leitura_partida.hpp"

#include <algorithm>
#include <cmath>

using leitura::inteiro;
using leitura::numero;

namespace {

constexpr std::size_t kMaxFeed = 4;
constexpr std::size_t kMaxFaixas = 2;
constexpr double kVidaFeed = 6;
// Also the window in which a higher multi kill replaces the same killer's banner.
constexpr double kVidaFaixa = 3.2;     // banners and announcements
constexpr double kVidaPing = 4;
constexpr double kFolgaEfeito = 0.1;   // an effect outlives its duration by this much
constexpr double kPausaAbate = 0.07;   // the kill freeze
constexpr double kAtrasoNivelMulti = 0.08;
constexpr double kPromptVoto = 20;
// Above this many keys `_podeVfx` forgets them all, which bounds the memory used over a long
// match.
constexpr std::size_t kMaxChavesVfx = 400;
constexpr int kDanoMinimoAlheio = 40;  // damage numbers of other units start here
constexpr double kAlcanceSomHabilidade = 850;

// Accepts true or the number 1; any other value means no first blood and raises nothing.
bool primeiroSangue(const Json& v) { return v == true || (v.is_number() && v.get<double>() == 1); }

}  // namespace

// The first match wins, so a first blood hides a multi kill. The streak has a title only at
// exactly 5. An empty result marks a plain kill, which `_abate` uses to decide about the banner.
QString ItemFeed::titulo(const TP& tp) const {
  if (primeiroSangue) return tp.primeiroSangue();
  if (multi >= 2) return tp.multi(multi);
  if (sequencia == 5) return tp.imparavel();
  return {};
}

// ---- Events ----------------------------------------------------------------------------------

void PartesEstadoCliente::_evento(const Json& lista) {
  const QString tipo = leitura::texto(leitura::entrada(lista, 0));
  // Events that arrive while the view is hidden are dropped, not queued. Only surrender votes
  // still pass, so the vote counts stay current.
  if (!_vistaVisivel() && tipo != u"render") return;
  const TP& tp = _textos();
  const int meu = _timeProprio();
  // The team an event names: 0 or 1, else the event is about nobody.
  const auto timeDe = [&](std::size_t i) { return leitura::indice(leitura::entrada(lista, i), 2); };
  const auto objetivoConhecido = [](const QString& nome) { return nome == u"sentinela" || nome == u"colosso"; };

  if (tipo == u"abate") {
    // A refused kill changed nothing, so nobody is notified.
    if (!_abate(lista)) return;
  } else if (tipo == u"inibidor" || tipo == u"inibidor_renasceu" || tipo == u"super_tropas" || tipo == u"alma" ||
             tipo == u"ancia" || tipo == u"torre" || tipo == u"nucleo") {
    const std::optional<int> time = timeDe(1);
    if (!time) return;
    const bool nosso = *time == meu;
    if (tipo == u"inibidor") {
      // The flag says whether the news is good for the player: losing an own inhibitor, tower or
      // core is not, while an own inhibitor coming back is.
      _anunciar(tp.texto205(QStringLiteral("inibidor205_destruido")), !nosso, QStringLiteral("inibidor"));
    } else if (tipo == u"inibidor_renasceu") {
      _anunciar(tp.texto205(QStringLiteral("inibidor205_renasceu")), nosso, QStringLiteral("inibidor"));
    } else if (tipo == u"torre") {
      _anunciar(nosso ? tp.torreAliadaCaiu() : tp.torreInimigaCaiu(), !nosso, QStringLiteral("torre"));
    } else if (tipo == u"nucleo") {
      _anunciar(tp.nucleoCaiu(), !nosso, QStringLiteral("nucleo"));
      _som(QStringLiteral("nucleo"));
    } else {
      // Only "super_tropas" has a key of its own; the others add the suffix, so "alma" looks up
      // "alma205".
      const QString chave = tipo == u"super_tropas" ? QStringLiteral("super205") : tipo + QStringLiteral("205");
      _anunciar(tp.texto205(chave), nosso, QStringLiteral("objetivo"));
    }
  } else if (tipo == u"ponte_selos_abertos") {
    _anunciar(tp.ponteSelosAbertos(), std::nullopt, QStringLiteral("objetivo"));
    _som(QStringLiteral("alerta"));
  } else if (tipo == u"proxima_sentinela") {
    const QString nome = tp.tipoSentinela(inteiro(lista, 1));
    _anunciar(tp.texto205(QStringLiteral("proxima205"), {{QStringLiteral("tipo"), nome}}), std::nullopt,
              QStringLiteral("objetivo"));
  } else if (tipo == u"objetivo") {
    const QString nome = leitura::texto(leitura::entrada(lista, 1));
    const std::optional<int> time = timeDe(2);
    if (!objetivoConhecido(nome) || !time) return;
    const bool nosso = *time == meu;
    // Counterpart of the true that `_dano` sends while the own hero trades damage with a kind 9
    // unit: once either team takes it, the callback gets false.
    if (nome == u"colosso" && aoColosso) aoColosso(false);
    if (nosso) _som(QStringLiteral("objetivo"));
    _anunciar(nome == u"sentinela" ? tp.sentinelaTomado(nosso) : tp.colossoTomado(nosso), nosso, nome);
  } else if (tipo == u"nasceu") {
    const QString nome = leitura::texto(leitura::entrada(lista, 1));
    if (!objetivoConhecido(nome)) return;
    _anunciar(nome == u"sentinela" ? tp.sentinelaNasceu() : tp.colossoNasceu(), std::nullopt, nome);
    _som(QStringLiteral("alerta"));
  } else if (tipo == u"sinal") {
    const int slot = inteiro(lista, 2);
    // A signal from a slot outside the match is ignored before anything is stored.
    if (!_slotExiste(slot)) return;
    const QString kind = leitura::texto(leitura::entrada(lista, 3));
    pings.push_back(Ping{_agora(), numero(lista, 4), numero(lista, 5), kind, slot});
    _som(QStringLiteral("alerta"));
  } else if (tipo == u"render") {
    const std::optional<int> time = timeDe(1);
    if (!time) return;
    // The other team's votes are neither stored nor shown.
    if (*time == meu) {
      votosSim = inteiro(lista, 2);
      votosNecessarios = inteiro(lista, 3);
      // The prompt appears only while votes are lacking and the player has not voted, and each
      // such event restarts its 20 seconds. With 1 of 4 votes it opens; at 4 of 4, or after the
      // own vote, the count is announced instead.
      if (!votou && votosSim < votosNecessarios)
        votoAte = _agora() + kPromptVoto;
      else
        _anunciar(tp.renderVotos(votosSim, votosNecessarios), std::nullopt, QStringLiteral("render"));
    }
  }
  _notificar();
}

void PartesEstadoCliente::_anunciar(QString texto, std::optional<bool> favoravel, QString tipo) {
  anuncios.push_back(Anuncio{_agora(), std::move(texto), favoravel, std::move(tipo)});
}

bool PartesEstadoCliente::_abate(const Json& lista) {
  const double agora = _agora();
  ItemFeed item;
  item.hora = agora;
  item.matador = inteiro(lista, 1);
  item.vitima = inteiro(lista, 2);
  // Checked before any state changes, so a kill that names an unknown slot leaves no trace. A
  // killer of -1 means that no player made the kill and is allowed; the victim must always be a
  // player.
  if (!_slotExiste(item.vitima) || (item.matador != -1 && !_slotExiste(item.matador))) return false;
  item.assistencias = inteiro(lista, 3);
  item.primeiroSangue = primeiroSangue(leitura::entrada(lista, 4));
  item.multi = inteiro(lista, 5);
  item.sequencia = inteiro(lista, 6);
  // The eighth entry is optional; a shorter list leaves the field at its default.
  if (lista.size() >= 8) item.tipoMatador = inteiro(lista, 7);
  // A kill without a killing player is credited to the side opposite the victim: a victim of team
  // 0 gives team 1.
  item.timeMatador = item.matador >= 0 ? _timeDeSlot(item.matador) : 1 - _timeDeSlot(item.vitima);

  // True when this kill raises a multi kill whose banner is still up: a banner with multi 2 from
  // 10.0 s is replaced by multi 3 at 12.0 s, while at 14.0 s it is too old. It must be set before
  // the pushes below, which copy the item.
  item.substituiu = std::any_of(faixas.begin(), faixas.end(), [&](const ItemFeed& f) {
    return f.matador == item.matador && f.multi < item.multi && agora - f.hora <= kVidaFaixa;
  });
  feed.push_back(item);
  if (item.substituiu) std::erase_if(faixas, [&](const ItemFeed& f) { return f.matador == item.matador; });
  // The player's plain death shows in the death banner instead.
  if (item.vitima != _slotProprio() || !item.titulo(_textos()).isEmpty()) faixas.push_back(item);
  if (item.multi >= 5) abateTotalEm = agora;
  while (faixas.size() > kMaxFaixas) faixas.erase(faixas.begin());

  // A victim that is not drawn leaves no mark, but the feed and the sounds go on.
  if (const auto vitima = _heroiDesenhado(item.vitima)) {
    EfeitoVisual& e = _novoEfeito(QStringLiteral("abate"), 1.1);
    e.x = vitima->x;
    e.y = vitima->y;
    // Here `relacao` holds the killer's team; in damage numbers the same field tells who was hit.
    e.relacao = item.timeMatador;
  }
  while (feed.size() > kMaxFeed) feed.erase(feed.begin());
  _som(QStringLiteral("abate"));
  // Not played at once: `_expirarEventos` plays the "nivel" sound when this time has passed, so it
  // follows the kill sound instead of covering it.
  if (item.multi >= 3) sonsPendentes.push_back(agora + kAtrasoNivelMulti);

  if (item.matador == _slotProprio()) {
    // The gold of this snapshot's takedown shows as one number.
    const std::optional<double> v = _tempoRetrato();
    int ouro = 0;
    // Gold may be reported before or after its kill. What came before is summed here, and the "g"
    // branch of `_fx` adds what comes later. With 200 and 40 already shown, the kill reads 240,
    // and a later 60 in the same snapshot makes it 300.
    for (const EfeitoVisual& e : efeitos)
      if ((e.tipo == u"g" || e.tipo == u"abate_meu") && e.quadroTm == v) ouro += e.valor;
    // Runs after the sum, since it removes the numbers just counted. Older takedown numbers go
    // too, even from another snapshot, so only one is on screen; older plain gold numbers stay.
    std::erase_if(efeitos, [&](const EfeitoVisual& e) {
      return e.tipo == u"abate_meu" || (e.tipo == u"g" && e.quadroTm == v);
    });
    EfeitoVisual& e = _novoEfeito(QStringLiteral("abate_meu"), 1.2);
    e.alvo = _idProprio().value_or(0);
    e.quadroTm = v;
    e.valor = ouro;
    meuAbateEm = agora;
    if (_opcao("tr") && !_movimentoReduzido()) {
      // The drawn units are copied first and the deadline is set after, so the frozen picture
      // shows the moment of the kill.
      _congelarVista();
      pausaAte = agora + kPausaAbate;
    }
  }
  if (item.vitima == _slotProprio()) {
    minhaMorte = item;
    mortes += 1;
    _som(QStringLiteral("morte"));
  }
  return true;
}

void PartesEstadoCliente::registrarVoto() {
  // Besides closing the prompt, this keeps later vote events from opening it again.
  votou = true;
  votoAte = -1;
  _notificar();
}

bool PartesEstadoCliente::pausaVisual() const {
  // The options are asked on each call, so switching one during a pause ends the pause at once.
  return _opcao("tr") && !_movimentoReduzido() && _agora() < pausaAte;
}

// ---- Effects ---------------------------------------------------------------------------------

EfeitoVisual& PartesEstadoCliente::_novoEfeito(const QString& tipo, double duracao) {
  // The callers fill the returned effect before they add another one, because growth of the list
  // may move its elements.
  EfeitoVisual& e = efeitos.emplace_back();
  e.tipo = tipo;
  e.inicio = _agora();
  e.duracao = duracao;
  return e;
}

bool PartesEstadoCliente::_podeVfx(int chave, double intervalo) {
  const auto it = ultimoVfx.find(chave);
  // An unknown key counts as last used at -9, which lets the first effect through even at clock 0,
  // as the intervals used are well under 9 seconds.
  const double ultimo = it == ultimoVfx.end() ? -9 : it->second;
  const double agora = _agora();
  // A refusal does not store the time, so a steady stream still gets through: with an interval of
  // 0.18, a call at 1.00 passes, one at 1.10 is refused and one at 1.20 passes.
  if (agora - ultimo < intervalo) return false;
  ultimoVfx[chave] = agora;
  // The clearing also forgets the key just stored, so the next effect of each unit may come early
  // once.
  if (ultimoVfx.size() > kMaxChavesVfx) ultimoVfx.clear();
  return true;
}

void PartesEstadoCliente::_eventos(const Json& snapshot) {
  const auto fx = snapshot.find("fx");
  if (fx == snapshot.end() || !fx->is_array()) throw ErroDadosPartida("snapshot without \"fx\"");
  const auto times = snapshot.find("fx_time");
  // "fx_time" is an optional list parallel to "fx", matched by index; a missing or non-numeric
  // entry leaves the effects without a team.
  const bool temTimes = times != snapshot.end() && times->is_array();
  for (std::size_t i = 0; i < fx->size(); ++i) {
    const std::size_t antes = efeitos.size();
    _fx((*fx)[i]);
    // An entry may add nothing, or remove effects as "Rx" does, and then there is nothing to mark.
    if (efeitos.size() <= antes) continue;
    std::optional<int> time;
    if (temTimes && i < times->size() && (*times)[i].is_number()) time = inteiro((*times)[i]);
    // One entry can add several effects, such as a heal number and its flash: with 10 effects
    // before and 12 after, positions 10 and 11 get the team.
    for (std::size_t k = antes; k < efeitos.size(); ++k) efeitos[k].time = time;
  }
}

void PartesEstadoCliente::_fx(const Json& lista) {
  if (!_vistaVisivel()) return;
  if (!lista.is_array()) throw ErroDadosPartida("effect is not a list");
  const QString tipo = leitura::texto(leitura::entrada(lista, 0));
  const auto n = [&](std::size_t i) { return numero(lista, i); };
  const auto k = [&](std::size_t i) { return inteiro(lista, i); };
  const std::optional<int> meu = _idProprio();
  const auto eMeu = [&](int id) { return meu && *meu == id; };

  if (tipo == u"p") {
    // In this and the other branches every field is read before `_novoEfeito` is called. A bad
    // entry raises while reading, so it never leaves a half-filled effect in the list.
    const int objeto = k(1);
    // Directions arrive in thousandths, so 707 becomes 0.707; positions, speed and range are used
    // as sent. A range of 900 at speed 1800 lasts 0.5 s.
    const double x = n(2), y = n(3), dx = n(4) / 1000, dy = n(5) / 1000, velocidade = n(6), alcance = n(7),
                 largura = n(8);
    const int codigo = k(9);
    // A projectile without speed would never end by time.
    EfeitoVisual& e = _novoEfeito(tipo, velocidade > 0 ? alcance / velocidade : 0);
    e.objeto = objeto;
    e.x = x;
    e.y = y;
    e.dx = dx;
    e.dy = dy;
    e.velocidade = velocidade;
    e.alcance = alcance;
    e.largura = largura;
    e.codigo = codigo;
    _som(QStringLiteral("projetil"));
  } else if (tipo == u"px") {
    const int id = k(1);
    // The projectile is only marked as ended; `_expirarEventos` removes it.
    for (EfeitoVisual& e : efeitos)
      if (e.tipo == u"p" && e.objeto == id) e.vivo = false;
  } else if (tipo == u"b") {
    const int origem = k(1), alvo = k(2), codigo = k(3);
    EfeitoVisual& e = _novoEfeito(tipo, 0.22);
    e.origem = origem;
    e.alvo = alvo;
    e.codigo = codigo;
  } else if (tipo == u"a" || tipo == u"z") {
    const double x = n(1), y = n(2), raio = n(3), atraso = n(4);
    const int codigo = k(5);
    // The delay comes in milliseconds, so 800 lasts 0.85 s for "a" and 0.8 s for "z".
    EfeitoVisual& e = _novoEfeito(tipo, atraso / 1000 + (tipo == u"a" ? 0.05 : 0));
    e.x = x;
    e.y = y;
    e.raio = raio;
    e.codigo = codigo;
  } else if (tipo == u"o") {
    const double x = n(1), y = n(2), raio = n(3);
    const int codigo = lista.size() >= 5 ? k(4) : 0;
    EfeitoVisual& e = _novoEfeito(tipo, 0.45);
    e.x = x;
    e.y = y;
    e.raio = raio;
    e.codigo = codigo;
    _som(QStringLiteral("explosao"));
  } else if (tipo == u"c") {
    const double x = n(1), y = n(2), dx = n(3) / 1000, dy = n(4) / 1000, alcance = n(5), largura = n(6);
    const int codigo = k(7);
    EfeitoVisual& e = _novoEfeito(tipo, 0.32);
    e.x = x;
    e.y = y;
    e.dx = dx;
    e.dy = dy;
    e.alcance = alcance;
    e.largura = largura;
    e.codigo = codigo;
  } else if (tipo == u"i") {
    const int objeto = k(1);
    const double x2 = n(2), y2 = n(3);
    const int codigo = k(4);
    // The start is where the unit stands in the snapshot. If the unit is not there, start and end
    // are the same point, and the effect has no length.
    const auto u = _unidadeRetrato(objeto);
    EfeitoVisual& e = _novoEfeito(tipo, 0.3);
    e.objeto = objeto;
    e.x = u ? u->x : x2;
    e.y = u ? u->y : y2;
    e.x2 = x2;
    e.y2 = y2;
    e.codigo = codigo;
  } else if (tipo == u"u") {
    const int objeto = k(1), codigo = k(2);
    const double duracao = n(3) / 1000;
    EfeitoVisual& e = _novoEfeito(tipo, duracao);
    e.objeto = objeto;
    e.codigo = codigo;
  } else if (tipo == u"s") {
    const int objeto = k(1), skill = k(2);
    EfeitoVisual& e = _novoEfeito(tipo, 0.25);
    e.objeto = objeto;
    e.variante = skill;
    _somHabilidade(objeto, skill);
  } else if (tipo == u"d") {
    _dano(lista);
  } else if (tipo == u"+") {
    const int alvo = k(1);
    // The amount is optional. Without it, or with one of 0 or less, no number appears, but the own
    // hero's heal still sounds.
    if (lista.size() >= 3) {
      const int valor = k(2);
      if (valor > 0) {
        EfeitoVisual& e = _novoEfeito(tipo, 0.9);
        e.alvo = alvo;
        e.valor = valor;
        // ~alvo is -alvo - 1: heal flashes keep apart from the damage flashes of the unit.
        if (valor >= 25 && _podeVfx(~alvo, 0.6)) _novoEfeito(QStringLiteral("cura"), 0.6).alvo = alvo;
      }
    }
    if (eMeu(alvo)) _som(QStringLiteral("cura"));
  } else if (tipo == u"e") {
    const int alvo = k(1);
    _novoEfeito(tipo, 0.5).alvo = alvo;
    if (eMeu(alvo)) _som(QStringLiteral("escudo"));
  } else if (tipo == u"h") {
    const int alvo = k(1), variante = k(2);
    EfeitoVisual& e = _novoEfeito(tipo, variante == 1 ? 0.375 : variante == 0 ? 0.3 : 0.18);
    e.alvo = alvo;
    e.variante = variante;
  } else if (tipo == u"g") {
    const int alvo = k(1), valor = k(2);
    // Gold of other units is neither shown nor heard.
    if (!eMeu(alvo)) return;
    const std::optional<double> v = _tempoRetrato();
    // Looks from the newest effect back for a takedown number of the same snapshot, so gold that
    // follows its kill joins that number instead of showing twice.
    const auto abate = std::find_if(efeitos.rbegin(), efeitos.rend(), [&](const EfeitoVisual& e) {
      return e.tipo == u"abate_meu" && e.quadroTm == v;
    });
    if (abate != efeitos.rend()) {
      abate->valor += valor;
    } else {
      EfeitoVisual& e = _novoEfeito(tipo, 0.9);
      e.alvo = alvo;
      e.quadroTm = v;
      e.valor = valor;
    }
    _som(QStringLiteral("ouro"));
  } else if (tipo == u"nv") {
    const int alvo = k(1);
    _novoEfeito(tipo, 1.2).alvo = alvo;
    if (eMeu(alvo)) _som(QStringLiteral("nivel"));
  } else if (tipo == u"R") {
    const int alvo = k(1);
    const double duracao = n(2) / 1000;
    _novoEfeito(tipo, duracao).alvo = alvo;
  } else if (tipo == u"Rx") {
    const int alvo = k(1);
    // Ends the unit's "R" effect before its announced duration has run out.
    std::erase_if(efeitos, [&](const EfeitoVisual& e) { return e.tipo == u"R" && e.alvo == alvo; });
  } else if (tipo == u"ret" || tipo == u"r") {
    const int alvo = k(1);
    // Both incoming names are stored as "r", so whoever reads the effects has one type to handle.
    _novoEfeito(QStringLiteral("r"), 0.7).alvo = alvo;
  } else if (tipo == u"T") {
    const int alvo = k(1);
    _novoEfeito(tipo, 1.4).alvo = alvo;
    _som(QStringLiteral("torre"));
  } else if (tipo == u"sl") {
    const int alvo = k(1);
    const double x = n(2), y = n(3), x2 = n(4), y2 = n(5);
    EfeitoVisual& e = _novoEfeito(tipo, 0.5);
    e.alvo = alvo;
    e.x = x;
    e.y = y;
    e.x2 = x2;
    e.y2 = y2;
  } else if (tipo == u"it") {
    const int origem = k(1), alvo = k(2), variante = k(3);
    EfeitoVisual& e = _novoEfeito(tipo, 0.9);
    e.origem = origem;
    e.alvo = alvo;
    e.variante = variante;
    if (eMeu(origem)) _som(QStringLiteral("skill"));
  } else if (tipo == u"sp") {
    const int alvo = k(1), variante = k(2);
    EfeitoVisual& e = _novoEfeito(tipo, 0.4);
    e.alvo = alvo;
    e.variante = variante;
  }
}

void PartesEstadoCliente::_dano(const Json& lista) {
  const int alvo = inteiro(lista, 1), valor = inteiro(lista, 2), variante = inteiro(lista, 3),
            origem = inteiro(lista, 4);
  const std::optional<int> meu = _idProprio();
  const bool alvoMeu = meu && *meu == alvo;
  const bool origemMinha = meu && *meu == origem;
  const bool proprio = alvoMeu || origemMinha;

  // Kind 9 is the colossus. Damage between other units does not raise this signal, and without a
  // snapshot there are no units to look up.
  if (proprio && _tempoRetrato()) {
    const auto ua = _unidadeRetrato(alvo);
    const auto uo = _unidadeRetrato(origem);
    if ((ua && ua->tipo == 9) || (uo && uo->tipo == 9)) {
      if (aoColosso) aoColosso(true);
    }
  }
  // Numbers between other units need the "nd" option and at least 40 damage: 39 is dropped, 40
  // shows. The own hero's numbers pass whatever their size.
  if (!proprio && (!_opcao("nd") || valor < kDanoMinimoAlheio)) return;

  EfeitoVisual& e = _novoEfeito(QStringLiteral("d"), 0.9);
  e.alvo = alvo;
  e.valor = valor;
  e.variante = variante;
  e.origem = origem;
  // 1 when the own hero was hit, 0 when it dealt the damage, 2 for others. Damage to itself counts
  // as being hit, because the target is asked first.
  e.relacao = alvoMeu ? 1 : origemMinha ? 0 : 2;

  if (origemMinha) {
    _som(variante == 3 ? QStringLiteral("critico") : QStringLiteral("golpe"));
    const auto ua = _unidadeRetrato(alvo);
    // Only a unit of another team that is in the snapshot becomes the last target, so hitting an
    // ally leaves the earlier one.
    if (ua && ua->time != _timeProprio()) {
      ultimoAlvo = alvo;
      ultimoAlvoEm = _agora();
    }
  }
  // The flash is limited to one per target every 0.18 s, while each hit keeps its own number.
  if ((variante == 1 || variante == 2) && _podeVfx(alvo, 0.18)) {
    EfeitoVisual& f = _novoEfeito(QStringLiteral("vfx"), variante == 1 ? 0.375 : 0.3);
    f.alvo = alvo;
    f.variante = variante;
  }
}

void PartesEstadoCliente::_somHabilidade(int caster, int skill) {
  const auto lancador = _unidadeRetrato(caster);
  const std::optional<int> meu = _idProprio();
  // Without both units in the snapshot there is no distance to judge by, so nothing sounds, not
  // even the player's own ability.
  if (!lancador || lancador->tipo != 0 || !meu) return;
  const auto eu = _unidadeRetrato(*meu);
  if (!eu) return;
  const bool proprio = caster == *meu;
  const double d = base::distancia(lancador->x, lancador->y, eu->x, eu->y);
  // The index is checked because it is used below to read the hero table directly.
  const bool heroiConhecido = lancador->heroiIdx >= 0 && lancador->heroiIdx < static_cast<int>(herois::kTotalHerois);
  if (d > kAlcanceSomHabilidade || !aoSomHabilidade || !heroiConhecido) {
    // The generic sound stands in only for the own hero; an ability of others that is too far away
    // or unknown stays silent.
    if (proprio) _som(QStringLiteral("skill"));
    return;
  }
  const HeroiDef& heroi = herois::tabelaHerois[static_cast<std::size_t>(lancador->heroiIdx)];
  // The own ability has a fixed volume and the others fade with distance: 0.12 at 500 and 0.036 at
  // 850. The range limit above keeps the factor from reaching zero or below.
  const double volume = proprio ? 0.58 : (1 - d / 1000) * 0.24;
  aoSomHabilidade(QString::fromUtf8(heroi.id.data(), static_cast<qsizetype>(heroi.id.size())), skill, volume);
}

// ---- Lifetimes -------------------------------------------------------------------------------

void PartesEstadoCliente::_expirarEventos() {
  const double agora = _agora();
  // An effect of 0.9 s goes once it is older than 1.0 s; a projectile marked as ended goes at the
  // next call, whatever its age.
  std::erase_if(efeitos, [&](const EfeitoVisual& e) { return !e.vivo || agora - e.inicio > e.duracao + kFolgaEfeito; });
  std::erase_if(feed, [&](const ItemFeed& f) { return agora - f.hora > kVidaFeed; });
  std::erase_if(faixas, [&](const ItemFeed& f) { return agora - f.hora > kVidaFaixa; });
  // Several delayed sounds that fall due together play as one.
  if (std::erase_if(sonsPendentes, [&](double t) { return t <= agora; }) > 0) _som(QStringLiteral("nivel"));
  std::erase_if(anuncios, [&](const Anuncio& a) { return agora - a.hora > kVidaFaixa; });
  std::erase_if(pings, [&](const Ping& p) { return agora - p.hora > kVidaPing; });
}

// Empties what is on screen and the effect limits. The vote, the death count and the last target
// are left alone.
void PartesEstadoCliente::_limparEventos() {
  efeitos.clear();
  anuncios.clear();
  feed.clear();
  faixas.clear();
  sonsPendentes.clear();
  pings.clear();
  ultimoVfx.clear();
  // Negative times lie before the start of the clock, so the pause reads as over and the last
  // kills as long past.
  pausaAte = -1;
  meuAbateEm = -99;
  abateTotalEm = -99;
}
