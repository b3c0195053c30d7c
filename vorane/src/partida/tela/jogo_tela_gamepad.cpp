// The match screen's gamepad: one pad at a time owns the input (the first moved past the dead
// zone, until it disconnects); buttons act on their rising edge through the same actions as the
// keyboard, the left stick walks, the right stick aims and the right trigger attacks once per
// press.
#include "src/partida/tela/entrada_desktop.hpp"
#include "src/partida/tela/jogo_tela.hpp"

#include <cmath>
#include <optional>

namespace {

using plataforma::BotaoControle;
using plataforma::EixoControle;

constexpr double kApertado = 0.5;

// The pad's buttons by role and the actions they carry (the guide button and the left trigger
// have none).
std::optional<QString> acaoDoBotao(BotaoControle b) {
  switch (b) {
    case BotaoControle::a: return QStringLiteral("s1");
    case BotaoControle::x: return QStringLiteral("s2");
    case BotaoControle::b: return QStringLiteral("s3");
    case BotaoControle::y: return QStringLiteral("ult");
    case BotaoControle::ombroEsq: return QStringLiteral("spell");
    case BotaoControle::ombroDir: return QStringLiteral("vigia");
    case BotaoControle::gatilhoDir: return QStringLiteral("atk");
    case BotaoControle::iniciar: return QStringLiteral("menu");
    case BotaoControle::cruzBaixo: return QStringLiteral("retorno");
    case BotaoControle::cruzEsq: return QStringLiteral("loja");
    case BotaoControle::cruzCima: return QStringLiteral("ativo1");
    case BotaoControle::cruzDir: return QStringLiteral("ativo2");
    case BotaoControle::analogicoDir: return QStringLiteral("camera");
    case BotaoControle::analogicoEsq: return QStringLiteral("frasco");
    case BotaoControle::voltar: return QStringLiteral("placar");
    case BotaoControle::gatilhoEsq:
    case BotaoControle::guia: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

void JogoTela::_gamepad(const plataforma::EventoControle& e) {
  const double valor = std::isfinite(e.valor) ? e.valor : 0.0;
  const std::optional<QString> acao = e.botao ? acaoDoBotao(*e.botao) : std::nullopt;
  const bool gatilho = e.eixo == EixoControle::gatilhoDir || e.botao == BotaoControle::gatilhoDir;
  if (!_podeEntradaDesktop() && acao != u"menu" && acao != u"placar") return;
  if (_gamepadAtivo && *_gamepadAtivo != e.pad) return;
  if (!_gamepadAtivo && std::abs(valor) <= kZonaMorta) return;
  _gamepadAtivo = e.pad;
  if (e.eixo) {
    switch (*e.eixo) {
      case EixoControle::esqX: _analogicoEsq.x = valor; return;
      case EixoControle::esqY: _analogicoEsq.y = -valor; return;  // the pad's y points up
      case EixoControle::dirX: _analogicoDir.x = valor; return;
      case EixoControle::dirY: _analogicoDir.y = -valor; return;
      case EixoControle::gatilhoDir: _atualizarGatilho(valor); return;
      case EixoControle::gatilhoEsq: return;
    }
    return;
  }
  if (gatilho) {
    _atualizarGatilho(valor);
    return;
  }
  if (acao && valor > kApertado) _acaoDesktop(*acao, /*controle*/ true);
}

void JogoTela::_atualizarGatilho(double valor) {
  const bool apertado = valor > kApertado;
  if (apertado && !_gatilhoApertado) _acaoDesktop(QStringLiteral("atk"), /*controle*/ true);
  _gatilhoApertado = apertado;
}

void JogoTela::_gamepadDesconectado(const QString& pad) {
  if (!_gamepadAtivo || *_gamepadAtivo != pad) return;
  _gamepadAtivo.reset();
  _limparEntradaDesktop();
}
