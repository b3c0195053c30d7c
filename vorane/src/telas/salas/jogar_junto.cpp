/*
 * Keeps a group screen in step with one server document and supplies the drawing pieces and friend
 * picker such screens share. A document comes in through `_carregar`, lands in `dados` and reaches
 * the widgets through `_redesenhar`; a change goes out through `_acao`, which ends in another
 * `_carregar`. A ready match is noticed through the queue's signal or a check scheduled after a
 * draw, show or paint, and both ways pass `_mudouFila` to reach `_partida`. The flags
 * `carregando`, `ocupado` and `partidaAberta` stop these coroutines from overlapping, and a
 * QPointer tells them after a wait whether the screen still exists.
 */
#include "src/telas/salas/jogar_junto.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/fila.hpp"
#include "src/servicos/som.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "src/widgets/cenario_menu.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/esvaziar.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

// A null `mapa`, a missing key and a value that is not an array all give an empty vector, so
// callers can loop without checking first.
std::vector<Json> jogar_junto::mapasDe(const Json& mapa, const char* chave) {
  std::vector<Json> r;
  if (!mapa.is_object()) return r;
  const auto it = mapa.find(chave);
  if (it == mapa.end() || !it->is_array()) return r;
  for (const Json& e : leitura::limitar(*it, 500, "grupo.lista"))
    if (e.is_object()) r.push_back(e);
  return r;
}

Json jogar_junto::mapaDe(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return Json();
  const auto it = mapa.find(chave);
  return it != mapa.end() && it->is_object() ? *it : Json();
}

// The type is tested before `get<bool>`, which throws on other types; a 1 or a "true" string
// therefore counts as false.
bool jogar_junto::verdade(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return false;
  const auto it = mapa.find(chave);
  return it != mapa.end() && it->is_boolean() && it->get<bool>();
}

bool jogar_junto::noTopo(const QWidget* tela) {
  const Rota* rota = Rota::de(tela);
  return !rota || rota->ehAtual();
}

QCoro::Task<> jogar_junto::jogarPartida(QPointer<QWidget> tela, Jogo& jogo, partida::AbrirPartidaOnline abrir, PartidaPronta pronta) {
  Fila& fila = jogo.fila();
  Som::achou();
  co_await Som::pausarMusica();
  // Leaving here needs no `saiuDaPartida`, because the player has not been marked as in a match
  // yet.
  if (!tela) co_return;
  jogo.entrouEmPartida();
  std::optional<FimPartida> fim;
  try {
    QWidget* contexto = tela.data();
    if (abrir) fim = co_await abrir(contexto, pronta, false);
  } catch (...) {
    // Balances `entrouEmPartida` on the failure path too; otherwise the player would stay marked
    // as in a match.
    jogo.saiuDaPartida();
    throw;
  }
  jogo.saiuDaPartida();
  // Runs even when `tela` is gone, since the queue belongs to `jogo` and must not stay on a
  // finished match.
  if (!fim || !fim->venceu) fila.descartarLocal();
  else fila.concluir(pronta.id);
  if (tela && (!fim || fim->online)) {
    // The outcome's own id wins when it has one; with no outcome, or an empty id in it, the
    // results open for the match the queue announced.
    const QString id = fim && !fim->partidaId.isEmpty() ? fim->partidaId : pronta.id;
    co_await Nav::resultado(tela, jogo, id);
  }
}

void jogar_junto::limparAposPartida(QPointer<QWidget> tela, Jogo& jogo) {
  jogo.fila().descartarLocal();
  semEsperar(Som::atualizarMusica(true, true));
  if (tela) semEsperar(jogo.atualizar());
}

// ---- Drawing ----

TextoVorane* jogar_junto::texto(const QString& t, const tema::EstiloTexto& estilo, const char* nome) {
  auto* w = new TextoVorane(t, estilo);
  if (nome) w->setObjectName(QString::fromLatin1(nome));
  return w;
}

QWidget* jogar_junto::placa(QWidget* linha) {
  return new PainelVorane(linha, {.recuo = {0, 0, 0, 0}, .chanfro = 8, .opacidade = 0.7});
}

QWidget* jogar_junto::painel(const QString& nome, const QString& titulo) {
  auto* p = new QWidget;
  p->setObjectName(nome);
  auto* v = new QVBoxLayout(p);
  v->setContentsMargins(16, 12, 16, 16);
  v->addWidget(new CabecalhoPainel(titulo));
  return p;
}

QWidget* jogar_junto::linhaConvite(const Convite& c, const Textos& tx) {
  auto* linha = new QWidget;
  linha->setObjectName(c.prefixo + QStringLiteral("-convite"));
  auto* h = new QHBoxLayout(linha);
  h->setContentsMargins(8, 6, 8, 6);
  auto* nomes = new QVBoxLayout;
  nomes->setSpacing(0);
  nomes->addWidget(texto(c.titulo, tema::corpoEstilo(14)));
  nomes->addWidget(texto(c.detalhe, tema::corpoEstilo(11, {.cor = QColor::fromRgba(tema::cores::textoApagado)})));
  h->addLayout(nomes, 1);
  ParamsIconeToque aceitar{.aoTocar = c.aceitar, .rotulo = tx.t(QStringLiteral("aceitar"))};
  if (c.corAceitar) aceitar.cor = *c.corAceitar;
  auto* botaoAceitar = new IconeToque(Gx::check, aceitar);
  botaoAceitar->setObjectName(c.prefixo + QStringLiteral("-convite-aceitar"));
  auto* botaoRecusar = new IconeToque(Gx::fechar, {.aoTocar = c.recusar, .rotulo = tx.t(QStringLiteral("recusar"))});
  botaoRecusar->setObjectName(c.prefixo + QStringLiteral("-convite-recusar"));
  h->addWidget(botaoAceitar);
  h->addWidget(botaoRecusar);
  return placa(linha);
}

QCoro::Task<std::optional<QString>> jogar_junto::escolherAmigo(QWidget* tela, Jogo& jogo, OpcoesConvite op) {
  Jogo& j = jogo;
  const QString lingua = jogo.lingua;
  // `op` and `lingua` are captured by copy because the list is built later, when the load answers;
  // `j` is a reference, so the Jogo must outlive the panel.
  std::function<QWidget*(std::function<void(QString)>)> construtor = [&j, op, lingua](std::function<void(QString)> fechar) {
    QWidget* p = painel(op.nome, op.titulo);
    Api& api = j.api;
    auto* carrega = new CarregaApi(
        {.carregar = [&api]() -> QCoro::Task<Json> {
           const QString caminho = QStringLiteral("/amigos");
           co_return co_await api.get(caminho);
         },
         .construir = [op, lingua, fechar](QWidget*, const Json& d, std::function<void()>) -> QWidget* {
           const Textos tx(lingua);
           QWidget* acima = op.acima ? op.acima() : nullptr;
           std::vector<Json> amigos;
           for (const Json& a : mapasDe(d, "amigos"))
             if (!op.membros.contains(textoServidor(a, "id"))) amigos.push_back(a);
           QWidget* conteudo = nullptr;
           // Also reached when every friend is already in `membros`: friends a and b with members
           // a and b leave nothing to list.
           if (amigos.empty()) {
             conteudo = new EstadoVazio(tx.t(QStringLiteral("sem_amigos")), Gx::amigos);
           } else {
             auto* lista = new QWidget;
             auto* lv = new QVBoxLayout(lista);
             lv->setContentsMargins(0, 0, 0, 0);
             for (const Json& a : amigos) {
               const QString id = textoServidor(a, "id"), nome = textoServidor(a, "nome");
               auto* linha = new QWidget;
               auto* h = new QHBoxLayout(linha);
               h->setContentsMargins(4, 4, 4, 4);
               h->addWidget(new AvatarVorane({.id = id, .nome = nome, .avatar = textoServidor(a, "avatar"), .tamanho = 32}));
               h->addWidget(texto(nome, tema::corpoEstilo(14)), 1);
               if (op.glifo) h->addWidget(icones::iconeDe(Gx::amigos, QColor::fromRgba(tema::cores::textoApagado), 18));
               // `id` is copied into the handler because the row is tapped long after this loop
               // iteration has ended.
               auto* toque = new ToqueVorane(linha, {.aoTocar = [fechar, id] { fechar(id); }, .rotulo = nome});
               toque->setObjectName(op.prefixo + id);
               lv->addWidget(toque);
             }
             // The scroll area stretches `lista` to its own height; this takes up the spare space
             // so that a few rows stay together at the top.
             lv->addStretch(1);
             auto* rolagem = new QScrollArea;
             rolagem->setFrameShape(QFrame::NoFrame);
             rolagem->setWidgetResizable(true);
             rolagem->setWidget(lista);
             const QWidget* janela = QApplication::activeWindow();
             // With `altura` 0 and no active window the height is 0.55 * 720 = 396.
             rolagem->setFixedHeight(op.altura > 0 ? op.altura : static_cast<int>(0.55 * (janela ? janela->height() : 720)));
             conteudo = rolagem;
           }
           if (!acima) return conteudo;
           auto* w = new QWidget;
           auto* wl = new QVBoxLayout(w);
           wl->setContentsMargins(0, 0, 0, 0);
           wl->addWidget(acima);
           wl->addWidget(conteudo);
           return w;
         }});
    p->layout()->addWidget(carrega);
    return p;
  };
  const componentes::OpcoesAbrirPainel opcoes = op.painel;
  co_return co_await componentes::abrirPainel<QString>(tela, construtor, opcoes);
}

// ---- The screen ----

namespace {

// The living scenery of the rooms behind the framed content.
QWidget* cenarioJogarJunto(QWidget* conteudo) {
  auto* pilha = new QWidget;
  auto* grade = new QGridLayout(pilha);
  grade->setContentsMargins(0, 0, 0, 0);
  const QString arte = QStringLiteral("assets/art/telas/fundo_sala.webp");
  grade->addWidget(new CenarioMenu({.arte = arte, .profundidade = 0.84, .animar = true}), 0, 0);
  // Shares cell 0, 0 with the scenery, so the two overlap; being added second puts the content in
  // front.
  grade->addWidget(conteudo, 0, 0);
  return pilha;
}

}  // namespace

using jogar_junto::semEsperar;

TelaJogarJunto::TelaJogarJunto(Jogo& jogo_, partida::AbrirPartidaOnline abrirPartida_, Opcoes opcoes, QWidget* pai)
    : QWidget(pai), jogo(jogo_), abrirPartida(std::move(abrirPartida_)), _fila(jogo_.fila()), _opcoes(std::move(opcoes)) {
  // Reads the member `_opcoes`, as the parameter `opcoes` has already been moved from.
  setObjectName(_opcoes.nome);
  const Textos tx(jogo.lingua);
  auto* corpo = new QWidget;
  _corpo = new QVBoxLayout(corpo);
  _corpo->setContentsMargins(16, 10, 16, 14);
  _corpo->setSpacing(8);
  _tela = new TelaVorane({.titulo = tx.t(_opcoes.titulo), .corpo = corpo, .cenario = cenarioJogarJunto, .semMoedas = true});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(_tela);

  // The signal below reports only later changes, so the current state has to be asked for once.
  primeiroPlano = CicloDeVida::instancia().primeiroPlano();
  connect(&CicloDeVida::instancia(), &CicloDeVida::mudou, this, [this](EstadoCiclo e) {
    primeiroPlano = e == EstadoCiclo::retomado;
    if (primeiroPlano) semEsperar(_carregar());
  });
  connect(&_fila, &Fila::mudou, this, &TelaJogarJunto::_mudouFila);
}

// Reaches the pure virtual `_desenhar` and `_podeLer`, so it must run from the derived
// constructor, where the overrides are in place, and not from the base one.
void TelaJogarJunto::_iniciar() {
  _redesenhar();
  semEsperar(_carregar());
  connect(&_pulso, &QTimer::timeout, this, [this] {
    if (primeiroPlano && !partidaAberta) semEsperar(_carregar());
  });
  jogo.relogio().iniciar(_pulso, std::chrono::milliseconds(periodoMs));
}

TelaJogarJunto::~TelaJogarJunto() { _pulso.stop(); }

void TelaJogarJunto::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  _agendarAbertura();
}

void TelaJogarJunto::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  // While another route covers the screen, `_mudouFila` refuses to open the match, and the queue
  // need not signal again when that route closes. The repaint gives the check another chance.
  _agendarAbertura();
}

// ---- Server work ----

QCoro::Task<> TelaJogarJunto::_carregar() {
  // Requests are merged, not counted: pulses at 5 s and 10 s during a 12 s read lead to one
  // further read after it succeeds.
  if (carregando && _opcoes.lerEmOrdem) _lerDeNovo = true;
  if (carregando || !_podeLer()) co_return;
  const QPointer<TelaJogarJunto> vivo(this);
  carregando = true;
  _lerDeNovo = false;
  // Snapshot to compare with after the wait. A read sent at generation 4 is dropped if an action
  // has since moved it to 5 (started) or 6 (ended).
  const int geracao = _geracaoAcoes;
  Api& api = jogo.api;
  try {
    const QString caminho = u'/' + _opcoes.recurso;
    const Json r = co_await api.get(caminho);
    if (!vivo) co_return;
    carregando = false;
    if (_opcoes.lerEmOrdem && (geracao != _geracaoAcoes || _lerDeNovo)) {
      // `carregando` is already false here, or this call would return at once. If an action is
      // still running, `_podeLer` may refuse, and the read at the end of `_acao` takes its place.
      co_await _carregar();
      co_return;
    }
    dados = r.is_object() ? r : Json::object();
    erro.reset();
    // Follow the group's queue.
    const Json fila = jogar_junto::mapaDe(*dados, "fila");
    // Only a stopped shared queue is made to follow, so the periodic reads do not restart one that
    // is already running.
    if (fila.is_object() && textoServidor(fila, "estado") != QLatin1String("nenhuma") && _fila.estado == EstadoFila::parada)
      if (const std::optional<QString> modo = _modoDaFila(fila)) _fila.acompanhar(*modo);
    _redesenhar();
  } catch (const ApiErro& e) {
    if (!vivo) co_return;
    carregando = false;
    // `dados` is left alone, so after a failed refresh the last good document is still there to
    // draw beside the error.
    erro = e.codigo;
    _redesenhar();
  } catch (...) {
    // Without this reset no later read could start, since `_carregar` returns early while the flag
    // is set.
    if (vivo) carregando = false;
    throw;
  }
}

QCoro::Task<> TelaJogarJunto::_acao(QString acao, Json corpo) {
  // A second action during the first is dropped, not queued.
  if (ocupado || partidaAberta) co_return;
  const QPointer<TelaJogarJunto> vivo(this);
  ocupado = true;
  ++_geracaoAcoes;
  _redesenhar();
  Api& api = jogo.api;
  try {
    const QString caminho = u'/' + _opcoes.recurso + u'/' + acao;
    const Json envio = corpo.is_object() ? corpo : Json::object();
    co_await api.post(caminho, envio);
  } catch (...) {
    // The failure is shown but not rethrown, so the steps below still free the screen and read
    // what the server really holds.
    if (vivo) componentes::mostrarErro(vivo, std::current_exception());
  }
  if (!vivo) co_return;
  // Must come before `_carregar`: a subclass such as `TelaGrupo` refuses reads while `ocupado` is
  // set.
  ocupado = false;
  ++_geracaoAcoes;  // reads sent while the action ran are stale too
  _redesenhar();
  co_await _carregar();
}

// ---- Queue ----

void TelaJogarJunto::_mudouFila() {
  _redesenhar();
  // When one of these conditions fails the ready match stays in the queue, and a later signal or
  // scheduled check tries again.
  if (_jogaAPartida() && _fila.estado == EstadoFila::pronta && _fila.partidaPronta && !partidaAberta && primeiroPlano &&
      jogar_junto::noTopo(this))
    semEsperar(_partida(*_fila.partidaPronta));
}

void TelaJogarJunto::_agendarAbertura() {
  if (_aberturaAgendada || partidaAberta || !primeiroPlano || !_jogaAPartida() || _fila.estado != EstadoFila::pronta ||
      !jogar_junto::noTopo(this))
    return;
  // Merges a redraw, a show and a paint in the same turn of the event loop into one check.
  _aberturaAgendada = true;
  // Deferred so that a match never opens, and the body is never rebuilt, from inside a paint
  // event. `_mudouFila` tests the conditions again, as they may have changed by then.
  QTimer::singleShot(0, this, [this] {
    // Cleared first because `_mudouFila` redraws, which may schedule the next check.
    _aberturaAgendada = false;
    _mudouFila();
  });
}

QCoro::Task<> TelaJogarJunto::_partida(PartidaPronta pronta) {
  if (partidaAberta) co_return;
  // Set before the first wait, so a second signal for the same match finds it and returns.
  partidaAberta = true;
  const QPointer<TelaJogarJunto> vivo(this);
  Jogo& j = jogo;
  std::exception_ptr falha;
  try {
    const QPointer<QWidget> eu(this);
    const partida::AbrirPartidaOnline abrir = abrirPartida;
    co_await jogar_junto::jogarPartida(eu, j, abrir, pronta);
  } catch (...) {
    // Held back so that the clean-up below runs after a failure as well; it is rethrown at the
    // very end.
    falha = std::current_exception();
  }
  if (vivo) partidaAberta = false;
  // After a failure `jogarPartida` has not dropped the queue. Dropping it must precede
  // `_redesenhar`, which would otherwise see the same match still ready and schedule it again.
  jogar_junto::limparAposPartida(QPointer<QWidget>(vivo.data()), j);
  if (vivo) {
    _redesenhar();
    semEsperar(_carregar());
  }
  if (falha) std::rethrow_exception(falha);
}

// ---- Drawing ----

void TelaJogarJunto::_redesenhar() {
  // The body is rebuilt from nothing on each call, so a subclass should not keep pointers to body
  // widgets from one drawing to the next.
  componentes::esvaziar(_corpo);
  _desenhar();
  _agendarAbertura();
  emit redesenhado();
}
