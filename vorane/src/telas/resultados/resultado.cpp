/*
 * Stacks full-size sibling layers under one content slot and moves that slot from the waiting view
 * to a notice, an error or the scoreboard. The constructor builds the layers and starts
 * `_esperar`, which polls and passes a settled answer to `_pronto`; that stores the document,
 * redraws and then runs the follow-ups (sound, honour prompt, state refresh). `_mostrar` alone
 * picks the view, from `_resultado`, then `_erro`, then `_estado`. Coroutines and delayed
 * callbacks outlive the calls that start them, so they hold a QPointer and test it, mostly with
 * `_ativo`, before touching the screen again.
 */
#include "src/telas/resultados/resultado.hpp"
#include "src/widgets/cenario_menu.hpp"

#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/resultado_documento.hpp"
#include "src/servicos/tarefas.hpp"
#include "src/telas/abertura/jogo_limpo/jogo_limpo.hpp"
#include "src/telas/resultados/resultado_placar.hpp"
#include "src/widgets/social_partida.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

using namespace std::chrono_literals;

using tarefas::semEsperar;

// A layer that fills its parent, ignores the pointer and paints with `pintar`.
class CamadaPintada final : public QWidget {
public:
  CamadaPintada(std::function<void(QPainter&, const QRect&)> pintar, QWidget* pai) : QWidget(pai), _pintar(std::move(pintar)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    _pintar(p, rect());
  }

private:
  std::function<void(QPainter&, const QRect&)> _pintar;
};

// Every layer of the screen follows its size.
class Enchimento final : public QObject {
public:
  explicit Enchimento(QWidget* alvo) : QObject(alvo), _alvo(alvo) { alvo->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    // Only direct children are stretched, and dialogs parented to the screen are windows and keep
    // their own size. The filter object is itself a child but no widget, so the cast drops it.
    if (e->type() == QEvent::Resize)
      for (QObject* o : _alvo->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) w->setGeometry(_alvo->rect());
    return false;
  }

private:
  QWidget* _alvo;
};

// The top byte is the alpha: 0x9E is 158 of 255, so the veil covers about 62% of the scenery. It
// has to go through `QColor::fromRgba`, because the plain QRgb constructor of QColor ignores
// alpha.
constexpr QRgb corVeu = 0x9E071019;

}  // namespace

TelaResultado::TelaResultado(Jogo& jogo_, QString partidaId_, QWidget* pai)
    : QWidget(pai), jogo(jogo_), partidaId(std::move(partidaId_)) {
  setObjectName(QStringLiteral("tela-resultado"));
  setLocale(I18nCentral::localeDe(jogo.lingua));
  _somAnterior = Som::contexto();

  // Bottom to top: scenery, veil, outcome art, glow, content.
  _cenario = new CenarioMenu({.arte = Arte::arena(QStringLiteral("vale")), .profundidade = 0.55, .animar = true}, this);
  new CamadaPintada([](QPainter& p, const QRect& r) { p.fillRect(r, QColor::fromRgba(corVeu)); }, this);
  // The outcome art, made once the result asks for it.
  _camada = new QWidget(this);
  _camada->setAttribute(Qt::WA_TransparentForMouseEvents);
  (new QVBoxLayout(_camada))->setContentsMargins(0, 0, 0, 0);
  auto* opacidade = new QGraphicsOpacityEffect(_camada);
  opacidade->setOpacity(0.55);
  _camada->setGraphicsEffect(opacidade);
  const QPointer<TelaResultado> eu(this);
  new CamadaPintada(
      [eu](QPainter& p, const QRect& r) {
        if (!eu) return;
        const std::optional<QColor> cor = eu->corBrilho();
        if (!cor) return;
        // The centre lies a tenth of the height above the top edge: for 800 x 400 it is y = 200 -
        // 240 = -40, with a radius of 0.9 * 400 = 360. The glow therefore ends 320 px down, and
        // past the last stop the gradient stays transparent.
        const QPointF centro(r.width() / 2.0, r.height() / 2.0 - 1.2 * r.height() / 2.0);
        QRadialGradient g(centro, 0.9 * std::min(r.width(), r.height()));
        g.setColorAt(0, tema::comOpacidade(*cor, 0.28));
        g.setColorAt(1, tema::comOpacidade(*cor, 0));
        p.fillRect(r, g);
      },
      this);
  auto* conteudo = new QWidget(this);
  conteudo->setObjectName(QStringLiteral("resultado-conteudo"));
  _layoutConteudo = new QVBoxLayout(conteudo);
  _layoutConteudo->setContentsMargins(16, 16, 16, 16);
  new Enchimento(this);

  _mostrar();
  semEsperar(_esperar());
}

// Only the two outcome moods are undone. Any other current context means that the result never set
// one or that something else has replaced it, and restoring would cut that off.
TelaResultado::~TelaResultado() {
  _ativo = false;
  const ContextoSom atual = Som::contexto();
  if (atual == ContextoSom::vitoria || atual == ContextoSom::derrota) semEsperar(Som::trocarContexto(_somAnterior));
}

std::optional<QColor> TelaResultado::corBrilho() const {
  if (!_resultado) return std::nullopt;
  if (resultado::verdadeiro(*_resultado, "refeita")) return QColor::fromRgba(tema::cores::ouro);
  return QColor::fromRgba(resultado::verdadeiro(*_resultado, "vitoria") ? tema::cores::acento : tema::cores::rosa);
}

bool TelaResultado::comArteFundo() const {
  return _resultado && !resultado::verdadeiro(*_resultado, "refeita") &&
         Arte::existe(ArteFim::fundo(resultado::verdadeiro(*_resultado, "vitoria")));
}

void TelaResultado::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), QColor::fromRgba(tema::cores::fundo)); }

// `j` and `caminho` are taken before the first suspension, so nothing is read from the screen
// after a wait until `vivo` has been tested. Exceptions end in the catch below, including those of
// `_pronto`, which is awaited inside the try.
QCoro::Task<> TelaResultado::_esperar() {
  const QPointer<TelaResultado> vivo(this);
  Jogo& j = jogo;
  const QString caminho = Api::rota({QStringLiteral("partidas"), partidaId, QStringLiteral("resultado")});
  // With `_erro` still set, `_mostrar` would keep the error view up during a retry.
  _erro = nullptr;
  _mostrar();
  int tentativas = 0;
  try {
    while (tentativas < maxPedidos && vivo && vivo->_ativo) {
      const Json resposta = co_await j.api.get(caminho, Api::Prazo{30s});
      if (!vivo || !vivo->_ativo) co_return;
      const QString estado = resultado::texto(resposta, "estado");
      if (estado == QLatin1String("pronto")) {
        co_await vivo->_pronto(resposta);
        co_return;
      }
      if (estado == QLatin1String("cancelada")) {
        vivo->_estado = estado;
        vivo->_mostrar();
        co_return;
      }
      ++tentativas;
    }
  } catch (...) {
    if (vivo && vivo->_ativo) {
      // The exception is kept as a pointer so the error view can use it after this handler has
      // ended. If the result was already stored when `_pronto` failed, `_mostrar` still prefers
      // the scoreboard.
      vivo->_erro = std::current_exception();
      vivo->_mostrar();
    }
    co_return;
  }
  if (vivo && vivo->_ativo && tentativas >= maxPedidos) {
    vivo->_estado = QStringLiteral("demorou");
    vivo->_mostrar();
  }
}

// The answer is parsed before any member changes, so a throw there leaves the state as it was for
// the error view. The honour slot is read before `_mostrar`, because the scoreboard is handed it
// when built and later calls do not rebuild it.
QCoro::Task<> TelaResultado::_pronto(Json resposta) {
  const QPointer<TelaResultado> vivo(this);
  Jogo& j = jogo;
  const resultado::RespostaResultado r = resultado::lerResposta(resposta);  // a bad "resultado" throws
  _estado = QStringLiteral("pronto");
  _resultado = r.resultado;
  if (_resultado)
    if (const Json dada = resultado::mapa(*_resultado, "honra_dada"); !dada.empty()) _honraDada = resultado::inteiro(dada, "slot");
  _mostrar();

  const bool refeita = _resultado && resultado::verdadeiro(*_resultado, "refeita");
  // Leaving turns a team win into a personal defeat: `vitoria` and `abandonou` both true give
  // "derrota" for the music and `ultimoResultado`, while `corBrilho` and the outcome art follow
  // `vitoria` alone.
  const bool venceu = _resultado && resultado::verdadeiro(*_resultado, "vitoria") && !resultado::verdadeiro(*_resultado, "abandonou");
  if (!_resultado || refeita) j.ultimoResultado.reset();
  else j.ultimoResultado = venceu ? QStringLiteral("vitoria") : QStringLiteral("derrota");

  if (_resultado && !refeita) {
    semEsperar(Som::trocarContexto(venceu ? ContextoSom::vitoria : ContextoSom::derrota));
    if (venceu) Som::vitoria();
    else Som::derrota();
  }

  std::vector<Json> humanos = _resultado ? resultado::humanosDoResultado(*_resultado) : std::vector<Json>{};
  // Any non-null `honra_dada` suppresses the prompt, even one without a usable slot. `contains`
  // comes first because `[]` on a non-const json object inserts a missing key.
  const bool honraNoDocumento = _resultado && _resultado->is_object() && _resultado->contains("honra_dada") &&
                                !(*_resultado)["honra_dada"].is_null();
  if (!humanos.empty() && !honraNoDocumento && !refeita) _abrirHonraDepois(std::move(humanos));

  if (r.contaReiniciada) {
    j.ultimoResultado.reset();
    co_await j.contaReiniciada();
    if (vivo && vivo->_ativo) co_await jogo_limpo::justificativaSePendente(vivo, j);
  } else {
    semEsperar(j.atualizar());
  }
}

void TelaResultado::_abrirHonraDepois(std::vector<Json> humanos) {
  const QPointer<TelaResultado> vivo(this);
  jogo.relogio().depois(esperaHonra, this, [vivo, humanos = std::move(humanos)] {
    // Not after closing, not while covered, not once an honour was given from the scoreboard.
    if (!vivo || !vivo->_ativo || !vivo->isVisible() || vivo->_honraDada) return;
    // A screen whose route is closing is still visible while it leaves: only the top route asks.
    const Navegador* nav = Navegador::de(vivo);
    if (!nav || !nav->topo() || !nav->topo()->isAncestorOf(vivo)) return;
    Jogo& j = vivo->jogo;
    const QString id = vivo->partidaId;
    // A coroutine lambda without captures: captures would live in the closure, which may be gone
    // once this callback returns, while by-value parameters are kept in the coroutine frame until
    // the prompt is answered.
    auto honrar = [](QPointer<TelaResultado> tela, Jogo& jogo, QString partidaId, std::vector<Json> lista) -> QCoro::Task<> {
      const std::optional<int> slot = co_await social_partida::abrirHonra(tela, jogo, partidaId, std::move(lista));
      if (slot && tela && tela->_ativo) tela->_honraMudou(*slot);
    };
    semEsperar(honrar(vivo, j, id, humanos));
  });
}

// Called by the delayed prompt and by the scoreboard's `aoHonrar`. Writing back to the scoreboard
// makes no loop, as `definirHonraDada` only stores and repaints. With another view shown the cast
// gives null and only the slot is kept.
void TelaResultado::_honraMudou(int slot) {
  _honraDada = slot;
  if (auto* placar = qobject_cast<PlacarFim*>(_conteudo)) placar->definirHonraDada(_honraDada);
}

void TelaResultado::_fechar() {
  if (Navegador* nav = Navegador::de(this)) {
    // Without this test a second tap during the closing move, or a tap while another route lies on
    // top, would close the wrong route.
    if (nav->topo() && nav->topo()->isAncestorOf(this)) nav->fechar();
  }
}

void TelaResultado::_mostrar() {
  const Textos tx = Textos::de(this);
  // Scenery of the result's arena, outcome art and glow.
  const QString arena = _resultado ? resultado::texto(*_resultado, "arena", QStringLiteral("vale")) : QStringLiteral("vale");
  _cenario->definir({.arte = Arte::arena(arena), .profundidade = 0.55, .animar = true});
  if (comArteFundo() && !_camada->findChild<ImagemArte*>()) {
    auto* arte = new ImagemArte({.caminho = ArteFim::fundo(resultado::verdadeiro(*_resultado, "vitoria")), .ajuste = AjusteArte::cobrir});
    arte->setObjectName(QStringLiteral("resultado-arte-fundo"));
    _camada->layout()->addWidget(arte);
  }

  QString vista;
  if (_resultado) vista = QStringLiteral("placar");
  else if (_erro) vista = QStringLiteral("erro");
  else if (_estado == QLatin1String("cancelada") || _estado == QLatin1String("demorou") || _estado == QLatin1String("pronto"))
    vista = QStringLiteral("aviso");
  else vista = QStringLiteral("esperando");
  // The scoreboard stays as it is; everything else is made anew.
  if (vista == _vista && vista == QLatin1String("placar")) return;
  // The call can come from inside the old view, as when its retry button starts `_esperar`, so the
  // widget is hidden now and deleted later from the event loop.
  if (_conteudo) {
    _layoutConteudo->removeWidget(_conteudo);
    _conteudo->hide();
    _conteudo->deleteLater();
    _conteudo = nullptr;
  }
  _vista = vista;
  const QPointer<TelaResultado> eu(this);
  auto fechar = [eu] {
    if (eu) eu->_fechar();
  };
  QWidget* novo = nullptr;
  if (vista == QLatin1String("placar")) {
    auto* placar = new PlacarFim(*_resultado, jogo, partidaId);
    placar->definirHonraDada(_honraDada);
    placar->aoHonrar = [eu](int slot) {
      if (eu) eu->_honraMudou(slot);
    };
    placar->aoVoltar = fechar;
    novo = placar;
  } else if (vista == QLatin1String("erro")) {
    novo = new EstadoErro(_erro, [eu] {
      if (eu && eu->_ativo) semEsperar(eu->_esperar());
    });
  } else if (vista == QLatin1String("aviso")) {
    // A "pronto" answer without a document is shown as a late result, with the way back.
    const QString chave = _estado == QLatin1String("cancelada") ? QStringLiteral("partida_cancelada") : QStringLiteral("resultado_demorou");
    novo = new EstadoVazio(tx.t(chave), Gx::calendario, new BotaoVorane({.rotulo = tx.t(QStringLiteral("voltar_lobby")), .aoTocar = fechar}));
  } else {
    novo = new QWidget;
    auto* l = new QVBoxLayout(novo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addStretch(1);
    l->addWidget(new Carregando({.tamanho = 40, .texto = tx.t(QStringLiteral("calculando_resultado"))}), 0, Qt::AlignHCenter);
    l->addSpacing(12);
    l->addWidget(new BotaoVorane({.rotulo = tx.t(QStringLiteral("voltar_lobby")), .aoTocar = fechar, .estilo = EstiloBotao::secundario}), 0,
                 Qt::AlignHCenter);
    l->addStretch(1);
  }
  novo->setObjectName(QStringLiteral("resultado-") + vista);
  _conteudo = novo;
  _layoutConteudo->addWidget(novo);
  update();
}
