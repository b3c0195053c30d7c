/*
 * Shows the card days and piggy-bank balance found in a server map, either as one button leading
 * to the shop or as a strip with a claim button. The constructor reads the map into plain fields,
 * using defaults for unusable values, and then builds the layout once from them. Claiming posts to
 * the server, refreshes the game state and runs the caller's follow-up, while `_coletando` blocks
 * a second claim. The values shown are not read again afterwards, so new figures need a new
 * widget.
 */
#include "src/widgets/beneficios_loja.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/loja/loja.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

using tema::cores::roxo;
using tema::cores::painelEscuro;

// The pointer leads into `mapa` itself, so it is valid only while that object lives unchanged; do
// not pass a temporary.
const Json* membroDoBeneficio(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nullptr : &*it;
}

// Returning an empty object for a missing or mistyped member lets the caller look up fields in it
// without further checks.
Json mapa(const Json& pai, const char* chave) {
  const Json* v = membroDoBeneficio(pai, chave);
  return v && v->is_object() ? *v : Json::object();
}

// A count from the map as a 32-bit integer; none when absent, mistyped or out of range.
std::optional<int> contagem(const Json& pai, const char* chave) {
  const Json* v = membroDoBeneficio(pai, chave);
  if (!v) return std::nullopt;
  const std::optional<qint64> n = loja::inteiro(*v);
  if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*n);
}

}  // namespace

BeneficiosLoja::BeneficiosLoja(Jogo& jogo_, Json beneficios_, std::optional<AcaoDepois> depois, bool compacto_, QWidget* pai)
    : QWidget(pai), jogo(jogo_), beneficios(std::move(beneficios_)), compacto(compacto_), _depois(std::move(depois)) {
  setObjectName(QStringLiteral("beneficios-loja"));
  // Kept as locals because the pointers `c` and `d` below point into `cartao`.
  const Json cartao = mapa(beneficios, "cartao");
  const Json cofrinho = mapa(beneficios, "cofrinho");
  _dias = contagem(cartao, "dias_restantes").value_or(0);
  _saldo = contagem(cofrinho, "saldo").value_or(0);
  _teto = contagem(cofrinho, "teto").value_or(1);
  const Json* c = membroDoBeneficio(cartao, "coletavel");
  // Only a JSON true counts; a number or text in this field leaves the claim button out.
  _coletavel = c && c->is_boolean() && c->get<bool>();
  if (const Json* d = membroDoBeneficio(cartao, "diario")) _diario = textoServidor(*d);
  // Has to come last, as the layout is decided from the fields filled above.
  _montar();
}

BeneficiosLoja::BeneficiosLoja(Jogo& jogo_, Json beneficios_, bool compacto_, QWidget* pai)
    : BeneficiosLoja(jogo_, std::move(beneficios_), std::nullopt, compacto_, pai) {}

double BeneficiosLoja::fracao() const {
  // Avoids dividing by zero: without a usable ceiling, any positive balance shows a full bar.
  // Otherwise 150 of 600 gives 0.25, and 900 of 600 is held at 1.
  if (_teto <= 0) return _saldo > 0 ? 1.0 : 0.0;
  return std::clamp(static_cast<double>(_saldo) / _teto, 0.0, 1.0);
}

QSize BeneficiosLoja::sizeHint() const {
  if (vazio()) return {0, 0};
  return QWidget::sizeHint();
}

void BeneficiosLoja::_montar() {
  const Textos tx(jogo.lingua);
  // Nothing is created in this case, so `_botao` and `_barra` stay null and users of `botao()` and
  // `barra()` must allow for that.
  if (vazio()) {
    setFixedSize(0, 0);
    return;
  }
  // Collecting the pieces first puts the separator only between two of them; with just one benefit
  // running there is none.
  QStringList partes;
  if (_dias > 0) partes << tx.t(QStringLiteral("loja_cartao_dias"), {{QStringLiteral("n"), QString::number(_dias)}});
  if (_saldo > 0)
    partes << tx.t(QStringLiteral("loja_cofrinho_saldo"),
                   {{QStringLiteral("n"), QString::number(_saldo)}, {QStringLiteral("t"), QString::number(_teto)}});
  _resumo = partes.join(QStringLiteral(" • "));
  if (_coletavel)
    _rotulo = _diario.isEmpty() ? tx.t(QStringLiteral("coletar"))
                                : tx.t(QStringLiteral("loja_coletar"), {{QStringLiteral("n"), _diario}});
  else
    _rotulo = _resumo;

  const ParamsBarra barra{.valor = fracao(), .cor = QColor::fromRgba(roxo), .fundo = QColor::fromRgba(painelEscuro), .altura = 4};
  if (compacto) {
    setFixedWidth(larguraCompacta);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    // The pointer is captured by value, so the tap handler holds the game object itself and not a
    // reference to this local.
    Jogo* j = &jogo;
    _botao = new BotaoVorane({.rotulo = _rotulo,
                              .aoTocar = [this, j] { [[maybe_unused]] auto t = Nav::loja(this, *j, QStringLiteral("ofertas")); },
                              .estilo = EstiloBotao::secundario,
                              .larguraTotal = true});
    _botao->setObjectName(QStringLiteral("beneficios-botao"));
    l->addWidget(_botao);
    if (_saldo > 0) {
      _barra = new BarraProgresso(barra);
      _barra->setObjectName(QStringLiteral("beneficios-barra"));
      l->addWidget(_barra);
    }
    return;
  }
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(12, 0, 12, 0);
  l->setSpacing(8);
  auto* coluna = new QVBoxLayout;
  coluna->setContentsMargins(0, 0, 0, 0);
  coluna->setSpacing(0);
  auto* resumo = new TextoVorane(_resumo, tema::corpoEstilo(12, {.cor = tema::cor(tema::cores::ouro), .peso = 700}));
  resumo->definirMaxLinhas(2);
  resumo->setObjectName(QStringLiteral("beneficios-resumo"));
  coluna->addWidget(resumo);
  if (_saldo > 0) {
    coluna->addSpacing(3);
    _barra = new BarraProgresso(barra);
    _barra->setObjectName(QStringLiteral("beneficios-barra"));
    coluna->addWidget(_barra);
    coluna->addSpacing(3);
  }
  l->addLayout(coluna, 1);
  if (_coletavel) {
    // Made without an action; `_atualizarBotao` below supplies it, so the idle and busy states are
    // set in one place.
    _botao = new BotaoVorane({.rotulo = _rotulo, .estilo = EstiloBotao::primario});
    _botao->setObjectName(QStringLiteral("beneficios-botao"));
    _atualizarBotao();
    l->addWidget(_botao, 0, Qt::AlignVCenter);
  }
}

void BeneficiosLoja::_atualizarBotao() {
  // The compact button opens the shop, and going on here would replace that action with the claim.
  if (!_botao || compacto) return;
  ParamsBotao p = _botao->params();
  p.carregando = _coletando;
  // An empty action while the claim runs makes further taps do nothing; the guard in `coletar`
  // covers calls from elsewhere.
  p.aoTocar = _coletando ? std::function<void()>() : std::function<void()>([this] { [[maybe_unused]] auto t = coletar(); });
  _botao->definir(std::move(p));
}

QCoro::Task<> BeneficiosLoja::coletar() {
  if (_coletando || compacto) co_return;
  // Set before the first wait, so a second call made while the request is under way returns at
  // once.
  _coletando = true;
  _atualizarBotao();
  // The widget can be destroyed during any wait, for instance when the follow-up rebuilds the
  // shop. The game reference and the follow-up are therefore copied out of the members, and `this`
  // is used only after testing `vivo`.
  const QPointer<BeneficiosLoja> vivo(this);
  Jogo& j = jogo;
  const std::optional<AcaoDepois> depois = _depois;
  try {
    // The order matters: the state is refreshed after the server has recorded the claim, and the
    // follow-up runs on the refreshed state. A failure at one step skips the later ones.
    co_await j.api.post(QStringLiteral("/loja/cartao/coletar"), Json::object());
    co_await j.atualizar();
    if (depois && *depois) co_await (*depois)();
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  } catch (...) {
    // Other exceptions go on to the caller, so the button has to be released here; the code after
    // the try is not reached in that case.
    if (vivo) {
      _coletando = false;
      _atualizarBotao();
    }
    throw;
  }
  // Reached after success and after an API error alike, so a failed claim can be tried again.
  if (vivo) {
    _coletando = false;
    _atualizarBotao();
  }
}
