// The match screen's pause menu (the in-match settings panel over a suspended screen, then the
// action chosen there: autopilot, surrender vote or leaving) and the training lab's tools list.
//
// Every await takes a task built beforehand as a named value: g++ 12 destroys the temporaries of
// an awaited call expression twice.
#include "src/partida/tela/jogo_tela.hpp"

#include "src/servicos/tarefas.hpp"

#include "src/partida/fonte_local.hpp"
#include "src/partida/fonte_online.hpp"
#include "src/partida/registros.hpp"
#include "src/partida/tela/config_partida.hpp"
#include "src/partida/tela/hud_camada.hpp"
#include "src/servicos/voz_sistema.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/dialogos.hpp"
#include "ui/kit/navegador.hpp"

#include <QUrl>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Surrender from 8 minutes under the newer rule set on arenas whose matches may run past 18.
constexpr double kRenderR200S = 480;
constexpr double kTempoLongoS = 1080;
constexpr int kLarguraLista = 260;  // the training tools list

using tarefas::semEsperar;

// The text of the match language: "ja", "en", anything else Portuguese.
QString rotulo(const TP& tp, const char* pt, const char* en, const char* ja) {
  const QString l = tp.lingua().left(2).toLower();
  if (l == u"ja") return QString::fromUtf8(ja);
  if (l == u"en") return QString::fromUtf8(en);
  return QString::fromUtf8(pt);
}

// The training lab's tools, in the list's order.
std::vector<std::pair<QString, QString>> opcoesTreino(const TP& tp) {
  return {
      {QStringLiteral("boneco"), rotulo(tp, "Posicionar boneco", "Place target dummy", "練習用ダミーを配置")},
      {QStringLiteral("limpar"), rotulo(tp, "Recolher bonecos", "Remove target dummies", "ダミーを撤去")},
      {QStringLiteral("ouro"), rotulo(tp, "Adicionar 1.000 de ouro", "Add 1,000 gold", "1,000ゴールドを追加")},
      {QStringLiteral("nivel"), rotulo(tp, "Subir um nível", "Gain one level", "レベルを1上げる")},
      {QStringLiteral("recarga"), rotulo(tp, "Zerar recargas", "Reset cooldowns", "クールダウンをリセット")},
      {QStringLiteral("instantanea"), rotulo(tp, "Recarga instantânea", "Instant cooldowns", "即時クールダウン")},
  };
}

}  // namespace

void JogoTela::_menu() { semEsperar(_abrirMenu(estado.tp)); }

QCoro::Task<> JogoTela::_abrirMenu(TP tp) {
  if (_menuAberto) co_return;
  QPointer<JogoTela> vivo(this);
  _menuAberto = true;
  _metricas.interromper();
  _tempoAberto.reset();
  const QPointer<FonteLocal> local = qobject_cast<FonteLocal*>(&fonte);
  const bool pausaAntes = local && local->pausado;
  _limparEntradaDesktop();
  if (local) local->pausado = true;
  estado.apresentar(false);
  semEsperar(VozSistema::parar());
  if (_ticker) _ticker->parar();

  std::exception_ptr falha;
  try {
    QCoro::Task<> menu = _executarMenu(tp);
    co_await std::move(menu);
  } catch (...) {
    falha = std::current_exception();
  }

  if (vivo) {
    _menuAberto = false;
    if (local) {
      if (_primeiroPlano) {
        local->pausado = pausaAntes;
      } else {
        // In the background the source stays paused; the return to the foreground gives it the
        // flag it had before the menu.
        _pausaAntes = pausaAntes;
      }
    }
    if (_primeiroPlano) {
      _ultimoQuadro = std::chrono::microseconds{0};
      _ritmo.reiniciar();
      estado.apresentar(true);
      _politica.reiniciarJanela();
      _orcamento.reiniciarJanela();
      if (_ticker) _ticker->iniciar();
    }
    // The panel had the keyboard; it comes back to the match (a leave pops the screen first).
    _focarTeclado();
  } else if (local) {
    local->pausado = pausaAntes;
  }
  if (falha) std::rethrow_exception(falha);
}

QCoro::Task<> JogoTela::_executarMenu(TP tp) {
  QPointer<JogoTela> vivo(this);
  if (observador) {
    if (Navegador* nav = Navegador::de(this)) nav->fechar();
    co_return;
  }
  const ArenaDef& arena = estado.arena;
  const double limiar = estado.regras200() && arena.tempoLimite > kTempoLongoS ? kRenderR200S : arena.rendicaoApos;
  const bool podeRender = online && estado.tempoPartidaS() >= limiar;
  QString host;
  if (auto* on = qobject_cast<FonteOnline*>(&fonte)) {
    const QUrl url(on->endereco(), QUrl::StrictMode);
    if (url.isValid()) host = url.host();
  }
  // Every argument is built before the await: the panel's task keeps its own copies.
  std::function<double()> fps = [vivo] { return vivo ? vivo->_fpsMedido : 0.0; };
  QCoro::Task<std::optional<AcaoPartida>> painel =
      abrirConfigPartida(this, cfg(), estado, std::move(fps), online, podeRender, std::move(host));
  const std::optional<AcaoPartida> acao = co_await std::move(painel);
  if (!vivo) co_return;
  QCoro::Task<> qualidade = _lerQualidade();
  co_await std::move(qualidade);
  if (!vivo) co_return;
  QString nome;
  if (acao == AcaoPartida::render) nome = QStringLiteral("render");
  else if (acao == AcaoPartida::piloto) nome = QStringLiteral("auto");
  else if (acao == AcaoPartida::abandonar) nome = QStringLiteral("sair");
  _reconstruir();

  if (nome == u"auto") {
    _enviar({{"t", "auto"}, {"on", true}});
  } else if (nome == u"render") {
    std::vector<controles::RespostaPergunta<bool>> respostas;
    respostas.push_back({false, tp.nao(), EstiloBotao::secundario});
    respostas.push_back({true, tp.sim(), EstiloBotao::primario});
    QCoro::Task<std::optional<bool>> pergunta =
        controles::perguntarVorane<bool>(this, std::move(respostas), tp.renderPergunta(), tp.render());
    const std::optional<bool> voto = co_await std::move(pergunta);
    if (!vivo || !voto) co_return;
    _enviar({{"t", "render"}, {"voto", *voto}});
    estado.registrarVoto();
  } else if (nome == u"sair") {
    if (online && !laboratorio) {
      std::vector<controles::RespostaPergunta<bool>> respostas;
      respostas.push_back({false, tp.voltar(), EstiloBotao::secundario});
      respostas.push_back({true, tp.sair(), EstiloBotao::perigo});
      QCoro::Task<std::optional<bool>> pergunta =
          controles::perguntarVorane<bool>(this, std::move(respostas), tp.abandonarAviso(), tp.abandonar());
      const std::optional<bool> sair = co_await std::move(pergunta);
      if (!vivo || sair != true) co_return;
    }
    if (online && laboratorio) _enviar({{"t", "sair_treino"}});
    FimPartida fim;
    fim.partidaId = partidaId;
    fim.online = online;
    if (Navegador* nav = Navegador::de(this)) nav->fechar(fim);
  }
}

// ---- Training tools ----

ElementoHud JogoTela::_menuTreino(const TP& tp, QPointF centro, double opacidade) {
  QPointer<JogoTela> pt(this);
  ElementoHud b = hud::botaoRedondo(QStringLiteral("ferramentas_treino"), centro, Gx::mira, tema::cor(tema::cores::ouro),
                                    rotulo(tp, "Ferramentas de treino", "Training tools", "練習ツール"), {}, 16,
                                    opacidade);
  const QRectF ret = b.ret;
  b.toque = [pt, tp, ret](QPointF) {
    if (pt) semEsperar(pt->_escolherFerramenta(tp, ret));
  };
  return b;
}

QCoro::Task<> JogoTela::_escolherFerramenta(TP tp, QRectF botao) {
  if (_ancoraTreino) co_return;  // the list is already open
  QPointer<JogoTela> vivo(this);
  _limparEntradaDesktop();
  std::vector<std::pair<QString, QString>> opcoes = opcoesTreino(tp);
  // The list opens under the painted button: an empty widget over it is its anchor, as wide as
  // the labels need and aligned to the button's right edge (the button sits near the right side).
  auto* ancora = new QWidget(this);
  ancora->setAttribute(Qt::WA_TransparentForMouseEvents);
  const QRect r = botao.toAlignedRect();
  const int largura = std::min(kLarguraLista, std::max(r.width(), width()));
  ancora->setGeometry(std::max(0, r.right() + 1 - largura), r.top(), largura, r.height());
  ancora->show();
  _ancoraTreino = ancora;
  const QPointer<QWidget> guarda(ancora);
  std::optional<QString> atual;
  if (_recargaInstantanea) atual = QStringLiteral("instantanea");
  std::optional<controles::Escolha<QString>> escolha;
  try {
    QCoro::Task<std::optional<controles::Escolha<QString>>> lista =
        controles::escolherOpcaoAncorada<QString>(ancora, std::move(opcoes), atual);
    escolha = co_await std::move(lista);
  } catch (...) {
  }
  delete guarda.data();
  if (!vivo || !escolha) co_return;
  if (escolha->valor == u"instantanea") {
    _recargaInstantanea = !_recargaInstantanea;
    _reconstruir();
  }
  _enviar({{"t", "laboratorio"}, {"acao", escolha->valor.toStdString()}, {"ligada", _recargaInstantanea}});
}
