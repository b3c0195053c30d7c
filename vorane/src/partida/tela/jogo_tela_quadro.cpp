// The match screen's frame loop: one accepted tick of the display's ticker.
#include "src/partida/tela/jogo_tela.hpp"

#include "src/partida/fonte_partida.hpp"
#include "src/partida/som_partida.hpp"
#include "src/servicos/voz_sistema.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDtMax = 0.1;
constexpr double kFalaRecente = 1.5;       // seconds: older announcements and kills stay unspoken
constexpr double kIntervaloHud = 0.06366666666666666;  // a fifteenth of a second less 3 ms
constexpr double kEfeitoNovo = 0.06;

}  // namespace

QString JogoTela::_linguaFala() const {
  const QString l = estado.tp.lingua().left(2).toLower();
  return l == QLatin1String("en") || l == QLatin1String("ja") ? l : QStringLiteral("pt");
}

void JogoTela::_falar(const QString& texto, bool prioridade) {
  [](QString t, QString l, bool p) -> QCoro::Task<> {
    try {
      co_await VozSistema::falar(std::move(t), std::move(l), p);
    } catch (...) {
    }
  }(texto, _linguaFala(), prioridade);
}

void JogoTela::_aoQuadro(std::chrono::microseconds decorrido) {
  // 1. Pacing under the fps cap: a refused tick changes nothing.
  if (!_ritmo.aceitar(decorrido.count(), _fpsAlvo())) return;
  // The previous frame's timings are complete; this tick opens the next.
  _fecharTempo(decorrido.count());

  // 2. Time step.
  const double bruto = std::max(0.0, std::chrono::duration<double>(decorrido - _ultimoQuadro).count());
  const double dt = std::clamp(bruto, 0.0, kDtMax);
  _ultimoQuadro = decorrido;

  // 3. Measured fps over windows of at least one second (the unclamped times).
  if (dt > 0) {
    _fpsJanelaS += bruto;
    _fpsJanelaQuadros += 1;
    if (_fpsJanelaS >= 1.0) {
      _fpsMedido = _fpsJanelaQuadros / _fpsJanelaS;
      _fpsJanelaS = 0;
      _fpsJanelaQuadros = 0;
    }
  }

  // 4. The newest announcement, spoken once while it is fresh.
  if (!estado.anuncios.empty()) {
    const Anuncio& a = estado.anuncios.back();
    const std::pair<double, QString> chave{a.hora, a.texto};
    if (chave != _anuncioFalado) {
      _anuncioFalado = chave;
      if (estado.relogio - a.hora < kFalaRecente) _falar(a.texto, false);
    }
  }

  // 5. The newest kill, spoken once while fresh and when no announcement is showing.
  if (!estado.feed.empty()) {
    const ItemFeed& f = estado.feed.back();
    const std::pair<double, int> chave{f.hora, f.vitima};
    if (chave != _feedFalado) {
      _feedFalado = chave;
      if (estado.relogio - f.hora < kFalaRecente && estado.anuncios.empty()) {
        QString texto = f.titulo(estado.tp);
        if (texto.isEmpty())
          texto = estado.tp.texto205(f.timeMatador == estado.time ? QStringLiteral("mobile_inimigo_derrotado")
                                                                   : QStringLiteral("mobile_aliado_derrotado"));
        _falar(texto, false);
      }
    }
  }

  // 6. The automatic level-up setting, under the rule set that has it.
  if (estado.regras200() && _autoEvoluirEnviado != cfg().ae) {
    _autoEvoluirEnviado = cfg().ae;
    _enviar({{"t", "auto_evoluir"}, {"on", cfg().ae}});
  }

  // 7. Keyboard and mouse.
  _passoDesktop(dt);

  // 8. The client frame step; its movement message goes out as it is.
  if (std::optional<Json> in = estado.quadro(dt, _eixo.x, _eixo.y)) fonte.enviar(*in);

  // 9. Pings of a played server match.
  if (online && !observador)
    if (std::optional<Json> ping = estado.pingSeHora()) fonte.enviar(*ping);

  // 10. The camera follows the own hero with a look-ahead.
  if (const UnidadeR* eu = estado.ultimoMeu(); eu && !_olhandoMapa && !_cameraLivre && !estado.pausaVisual()) {
    const double m = std::hypot(_eixo.x, _eixo.y);
    double alvoX = 0, alvoY = 0;
    if (m > 0.15 && eu->vida > 0) {
      alvoX = _eixo.x / m * 140;
      alvoY = _eixo.y / m * 90;
    }
    const double ka = std::min(1.0, 2.5 * dt);
    _antecipacaoX += (alvoX - _antecipacaoX) * ka;
    _antecipacaoY += (alvoY - _antecipacaoY) * ka;
    const V2 heroi = eu->vida > 0 ? _mostrado() : V2{eu->x, eu->y};
    const double x = heroi.x + _antecipacaoX, y = heroi.y + _antecipacaoY;
    if (_cameraPronta) {
      const double kc = std::min(1.0, 10 * dt);
      _camX += (x - _camX) * kc;
      _camY += (y - _camY) * kc;
    } else {
      _camX = x;
      _camY = y;
      _cameraPronta = true;
    }
  }

  // 11. The own ultimate's pulse and the shake of a destroyed tower.
  const double agora = estado.relogio;
  for (const EfeitoVisual& e : estado.efeitos)
    if (e.tipo == u"s" && e.variante == 3 && estado.meuId && e.objeto == *estado.meuId &&
        agora - e.inicio < kEfeitoNovo && agora > _ultAte) {
      _ultAte = agora + 1.1;
      _tremorAte = std::max(_tremorAte, agora + 0.25);
    }
  for (const EfeitoVisual& e : estado.efeitos)
    if (e.tipo == u"T" && agora - e.inicio < kEfeitoNovo && agora > _tremorAte) _tremorAte = agora + 0.45;

  // 12. The end of the match, once: result music and the spoken result, unless remade.
  if (estado.fim && !_fimTratado) {
    _fimTratado = true;
    const Json& fim = *estado.fim;
    const bool refeita = fim.is_object() && fim.contains("fim") && fim["fim"] == "refeita";
    if (!refeita) {
      const bool venceu = vencedorDoFim(fim) == estado.time;
      SomPartida::resultado(venceu);
      _falar(venceu ? estado.tp.vitoria() : estado.tp.derrota(), true);
    }
  }

  // 13. The world repaints every accepted tick.
  _repintar.definir(_repintar.valor() + 1);

  // 14. The heads-up layers about 15 times a second, and on the first tick after a start.
  _acumHud += dt;
  if (_acumHud >= kIntervaloHud || dt == 0) {
    _acumHud = std::max(0.0, _acumHud - 1.0 / 15);
    const std::int64_t inicio = _agoraQuadroUs();
    _tickHud.definir(_tickHud.valor() + 1);
    if (_tempoAberto) {
      _tempoAberto->buildInicio = inicio;
      _tempoAberto->buildFim = _agoraQuadroUs();
    }
  } else if (_tempoAberto) {
    _tempoAberto->buildInicio = _tempoAberto->buildFim = _agoraQuadroUs();
  }
}
