/*
 * Shows the player's place in the login queue and retries the refused sign-in until it succeeds or
 * fails for another reason. The first showing starts a one-shot timer; its timeout runs `_tentar`,
 * which sets the ticket on the shared `api`, runs the sign-in action and then closes the page or
 * starts the timer again. A new "servidor_cheio" answer replaces `_info`, so the next wait and the
 * ticket come from the latest reply. The destructor gives the place up, whichever way the page
 * went, unless `_admitido` was set first.
 */
#include "src/telas/abertura/fila_servidor/fila_servidor.hpp"

#include "src/estado/jogo.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QAccessible>
#include <QGridLayout>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace {

// A finite number within the integers' range, cut to its whole part; none otherwise.
std::optional<int> inteiroCortado(const Json& objeto, const char* chave) {
  const auto it = objeto.find(chave);
  if (it == objeto.end() || !it->is_number()) return std::nullopt;
  if (it->is_number_integer()) {
    // Unsigned values are checked in their own type: read as a signed 64-bit number,
    // 18446744073709551615 would become -1 and pass the range check below.
    if (it->is_number_unsigned()) {
      const auto u = it->get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
      return static_cast<int>(u);
    }
    const auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
  }
  // Cut before the range check, so 2147483647.9 is still accepted as 2147483647. NaN fails both
  // comparisons, hence the separate finite test ahead of a cast that would be undefined for it.
  const double d = std::trunc(it->get<double>());
  if (!std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(d);
}

// Takes the task by value so the coroutine's own frame keeps it alive; the caller can drop the
// result at once, and any failure ends here.
template <typename T>
QCoro::Task<> engolir(QCoro::Task<T> tarefa) {
  try {
    co_await std::move(tarefa);
  } catch (...) {
  }
}

}  // namespace

// Only the ticket is required. For example, {"ticket": "a", "posicao": 3.7, "tentar_em_s": 2}
// gives position 3, estimate 1 and a wait of 5 s.
std::optional<FilaInfo> FilaInfo::doJson(const Json& valor) {
  if (!valor.is_object()) return std::nullopt;
  const auto ticket = valor.find("ticket");
  if (ticket == valor.end() || !ticket->is_string()) return std::nullopt;
  FilaInfo f;
  f.ticket = QString::fromStdString(ticket->get<std::string>());
  f.posicao = inteiroCortado(valor, "posicao").value_or(1);
  f.estimativaMin = inteiroCortado(valor, "estimativa_min").value_or(1);
  // The default applies before the clamp: 600 becomes 60, but a number too large for an int counts
  // as absent and becomes 10.
  f.tentarEmS = std::clamp(inteiroCortado(valor, "tentar_em_s").value_or(10), esperaMinimaS, esperaMaximaS);
  return f;
}

namespace fila_servidor {

// Without a context or a navigator it completes at once, and `acao` is not run again.
QCoro::Task<> abrirFilaServidor(QWidget* contexto, Jogo& jogo, FilaInfo info, AcaoEntrada acao) {
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav) co_return;
  auto* tela = new TelaFilaServidor(jogo, std::move(info), std::move(acao));
  tela->setLocale(contexto->locale());
  std::unique_ptr<RotaPagina> rota = componentes::rota(tela, {.fullscreenDialog = true});
  co_await nav->empurrar<int>(std::move(rota));
}

}  // namespace fila_servidor

// The texts here are provisional, since the page is not yet in a window; `showEvent` replaces them
// with those found from the page itself.
TelaFilaServidor::TelaFilaServidor(Jogo& jogo, FilaInfo info, fila_servidor::AcaoEntrada acao, QWidget* pai)
    : QWidget(pai), _jogo(jogo), _info(std::move(info)), _acao(std::move(acao)), _tx(Textos::de(static_cast<QWidget*>(nullptr))) {
  setObjectName(QStringLiteral("tela-fila-servidor"));
  // One-shot, so attempts never pile up: the next wait starts only after the outcome of the last
  // one is known.
  _timer.setSingleShot(true);
  connect(&_timer, &QTimer::timeout, this, [this] { [[maybe_unused]] auto t = _tentar(); });

  auto* grade = new QGridLayout(this);
  grade->setContentsMargins(0, 0, 0, 0);
  grade->addWidget(new FundoArena(), 0, 0);
  auto* coluna = new QWidget;
  auto* l = new QVBoxLayout(coluna);
  l->setContentsMargins(24, 24, 24, 24);
  l->setSpacing(16);
  _titulo = new TextoVorane(QString(), tema::tituloEstilo(26, {.cor = QColor::fromRgba(tema::cores::acento)}));
  _titulo->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  _titulo->setObjectName(QStringLiteral("fila-titulo"));
  l->addWidget(_titulo);
  l->addWidget(new Carregando({.tamanho = 40}), 0, Qt::AlignHCenter);
  _posicao = new TextoVorane(QString(), tema::tituloEstilo(30));
  _posicao->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  _posicao->setObjectName(QStringLiteral("fila-posicao"));
  _posicao->setProperty("regiaoViva", true);
  l->addWidget(_posicao);
  _estimativa = new TextoVorane(QString(), tema::corpoEstilo(16, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  _estimativa->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  _estimativa->setObjectName(QStringLiteral("fila-estimativa"));
  l->addWidget(_estimativa);
  _explica = new TextoVorane(QString(), tema::corpoEstilo(14));
  _explica->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  _explica->setObjectName(QStringLiteral("fila-explica"));
  l->addWidget(_explica);
  auto* sair = new BotaoVorane({.rotulo = QString(), .aoTocar = [this] { fechar(); }, .estilo = EstiloBotao::secundario});
  sair->setObjectName(QStringLiteral("fila-sair"));
  _sair = sair;
  l->addWidget(sair, 0, Qt::AlignHCenter);
  auto* painel = new PainelVorane(coluna, {.recuo = {8, 8, 8, 8}});
  painel->setMaximumWidth(520);
  painel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  // Same grid cell as the background, so the panel lies over it; it must be added after it to be
  // stacked on top.
  grade->addWidget(painel, 0, 0, Qt::AlignCenter);
  redesenhar();
}

TelaFilaServidor::~TelaFilaServidor() {
  _ativo = false;
  _timer.stop();
  // Cleared even after admission, because `api` outlives the page and later requests must not
  // carry this ticket.
  _jogo.api.filaTicket.reset();
  if (_admitido) return;
  // Giving the place up is fire-and-forget: no message, no retry.
  Json corpo = Json::object();
  corpo["ticket"] = _info.ticket.toStdString();
  [[maybe_unused]] auto saida = engolir(_jogo.api.post(QStringLiteral("/fila-servidor/sair"), std::move(corpo)));
}

void TelaFilaServidor::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A widget can be shown many times; only the first showing loads the texts and starts the wait.
  if (_iniciada) return;
  _iniciada = true;
  _tx = Textos::de(this);
  redesenhar();
  _agendar();
}

void TelaFilaServidor::redesenhar() {
  _titulo->definirTexto(_tx.t(QStringLiteral("servidor_cheio_titulo")).toUpper());
  const QString posicao = _tx.t(QStringLiteral("fila_posicao"), {{QStringLiteral("n"), _tx.n(_info.posicao)}});
  // Compared before the label is overwritten. Going from 4 to 3 on a visible page raises the alert
  // for screen readers; a retry that leaves the place at 4 stays silent.
  const bool mudou = _posicao->texto() != posicao;
  _posicao->definirTexto(posicao);
  _posicao->setAccessibleName(posicao);
  if (mudou && isVisible()) {
    QAccessibleEvent aviso(_posicao, QAccessible::Alert);
    QAccessible::updateAccessibility(&aviso);
  }
  _estimativa->definirTexto(_tx.t(QStringLiteral("fila_estimativa"), {{QStringLiteral("n"), QString::number(_info.estimativaMin)}}));
  _explica->definirTexto(_tx.t(QStringLiteral("fila_explica")));
  auto* sair = static_cast<BotaoVorane*>(_sair);
  // Starts from the button's current parameters so that its action and style survive the change of
  // label.
  ParamsBotao p = sair->params();
  p.rotulo = _tx.t(QStringLiteral("sair_da_fila"));
  sair->definir(std::move(p));
}

void TelaFilaServidor::_agendar() {
  _timer.stop();
  if (!_ativo) return;
  _jogo.relogio().iniciar(_timer, std::chrono::seconds{_info.tentarEmS});
}

// Closes the page whether or not it is on top: another route may cover it, and then only this
// page's route is removed. Does nothing once the route is inactive.
void TelaFilaServidor::fechar() {
  Rota* r = Rota::de(this);
  if (!r || !r->ativa()) return;
  Navegador* nav = r->navegador();
  if (!nav) return;
  if (r->ehAtual()) nav->fechar();
  else nav->remover(r);
}

QCoro::Task<> TelaFilaServidor::_tentar() {
  if (!_ativo || _tentando) co_return;
  _tentando = true;
  // The page can be destroyed while the action is suspended, so no member may be touched after the
  // await until this pointer and `_ativo` have been checked.
  const QPointer<TelaFilaServidor> vivo(this);
  Jogo& jogo = _jogo;
  jogo.api.filaTicket = _info.ticket;
  std::exception_ptr falha;
  bool semSessao = false;
  try {
    // A copy: the action's captures stay alive with this attempt even if the page goes.
    fila_servidor::AcaoEntrada acao = _acao;
    QCoro::Task<> tentativa = acao();
    co_await std::move(tentativa);
  } catch (...) {
    falha = std::current_exception();
  }
  // Gone meanwhile: the disposal already cleared the ticket and gave the place up.
  if (!vivo || !_ativo) co_return;
  // From here the page is alive: the guard is lifted and the ticket withdrawn before the outcome
  // is handled, whatever it was.
  _tentando = false;
  jogo.api.filaTicket.reset();
  if (!falha) {
    // Admitted only when the action left a session behind; one that ended without (a social
    // sign-in abandoned in the browser, a closed acceptance panel) keeps the place in line.
    if (jogo.estado && jogo.api.token()) {
      _admitido = true;
      fechar();
    } else {
      semSessao = true;
    }
  } else {
    try {
      std::rethrow_exception(falha);
    } catch (const ApiErro& e) {
      const auto membro = e.corpo.is_object() ? e.corpo.find("fila") : e.corpo.end();
      const std::optional<FilaInfo> nova =
          membro != e.corpo.end() ? FilaInfo::doJson(*membro) : std::optional<FilaInfo>();
      // Both are needed to stay in line: a "servidor_cheio" without a usable ticket leaves nothing
      // to present, so it is shown as an error and closes the page.
      if (e.codigo == QLatin1String("servidor_cheio") && nova) {
        _info = *nova;
        redesenhar();
        _agendar();
        co_return;
      }
      componentes::mostrarErro(this, falha);
      fechar();
    } catch (...) {
      // Not an answer of the server: report it and leave the line rather than wait for ever.
      componentes::mostrarErro(this, falha);
      fechar();
    }
  }
  // No session and no error: the same ticket is tried again after the same wait.
  if (semSessao) _agendar();
}
