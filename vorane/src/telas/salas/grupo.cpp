/*
 * Draws the party screen and turns its buttons into server actions. The screen state is the last
 * data read, an error, a busy flag, the open match and the matchmaking queue; small getters derive
 * group, leader and search from it, and the drawing methods build fresh widgets from those
 * getters. Taps start coroutines that go through the shared action or load methods of the base
 * class. Since a coroutine or a callback can outlive the screen, they hold a `QPointer` and test
 * it before touching the object.
 */
#include "src/telas/salas/grupo.hpp"

#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/fila.hpp"
#include "src/telas/lobby/modos.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "src/widgets/cenario_menu.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using jogar_junto::mapaDe;
using jogar_junto::mapasDe;
using jogar_junto::semEsperar;
using jogar_junto::texto;
using jogar_junto::u8;
using jogar_junto::verdade;

namespace {

using tema::cores::verde;
using tema::cores::ouro;
using tema::cores::textoApagado;

}  // namespace

// ---- Creation and lifecycle ----

TelaGrupo::TelaGrupo(Jogo& jogo_, partida::AbrirPartidaOnline abrirPartida_, QWidget* pai)
    : TelaJogarJunto(jogo_, std::move(abrirPartida_),
                     {.nome = QStringLiteral("TelaGrupo"),
                      .titulo = QStringLiteral("grupo_equipe"),
                      .recurso = QStringLiteral("grupo"),
                      .lerEmOrdem = true},
                     pai) {
  // Called from this body and not left to the base constructor, because virtual calls made during
  // base construction would not reach the methods of this class.
  _iniciar();
}

void TelaGrupo::showEvent(QShowEvent* e) {
  TelaJogarJunto::showEvent(e);
  // The flag is set only once a route has been found, so a show event without one leaves the next
  // show event free to try again. After that the veto is not installed twice.
  if (_vetoInstalado) return;
  if (Rota* rota = Rota::de(this)) {
    _vetoInstalado = true;
    // The veto may be asked after the screen is gone; it then allows closing. The open match needs
    // its own test because `procurando()` is false as soon as a match is open.
    const QPointer<TelaGrupo> vivo(this);
    // No way back while searching or while a match from here runs.
    rota->aoPedirFechar(this, [vivo] { return !vivo || (!vivo->procurando() && !vivo->partidaAberta); });
  }
}

void TelaGrupo::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The list is rebuilt only when the column count changes, which happens at a width of 652 px
  // (652 - 32 = 620). `_desenhar` stores the count with the same formula; if the two differed,
  // resizing could trigger needless redraws.
  const int colunas = width() - 32 >= 620 ? 2 : 1;
  if (colunas != _colunas) _redesenhar();
}

// ---- Derived values ----

bool TelaGrupo::modoDeFila(const QString& modo) {
  // Works by exclusion: any non-empty id other than these three counts as a queue mode, including
  // ids this code does not know.
  return !modo.isEmpty() && modo != QLatin1String("treino") && modo != QLatin1String("tatica") && modo != QLatin1String("personalizada");
}

// Gives a null value when nothing has been read yet, so callers use `is_object()` to ask whether
// there is a party. The result is returned by value, so looking at several fields is cheaper with
// a local copy.
Json TelaGrupo::grupo() const { return dados ? mapaDe(*dados, "grupo") : Json(); }
std::vector<Json> TelaGrupo::membros() const { return mapasDe(grupo(), "membros"); }
std::vector<Json> TelaGrupo::convites() const { return dados ? mapasDe(*dados, "convites") : std::vector<Json>{}; }
QString TelaGrupo::meuId() const { return textoServidor(jogo.perfil(), "id"); }

Json TelaGrupo::meuMembro() const {
  const QString eu = meuId();
  // Without this test an empty profile id would match the first member that has no id.
  if (eu.isEmpty()) return Json();
  for (const Json& m : membros())
    if (textoServidor(m, "id") == eu) return m;
  return Json();
}

bool TelaGrupo::lider() const {
  const Json g = grupo();
  const QString eu = meuId();
  // The empty check matters here too: with no profile id and no leader in the data, both strings
  // would be empty and compare equal, making this player the leader.
  return g.is_object() && !eu.isEmpty() && textoServidor(g, "lider") == eu;
}

bool TelaGrupo::procurando() const { return _fila.estado != EstadoFila::parada && !partidaAberta; }

// The order of the tests decides between states that overlap. An open match wins over a search,
// and a search over the party. Loading is reported only while there is neither data nor an error,
// so a failed first read ends as "no party" and not as endless loading.
TelaGrupo::Estado TelaGrupo::estado() const {
  if (partidaAberta) return Estado::emPartida;
  if (procurando()) return Estado::procurando;
  if (grupo().is_object()) return lider() ? Estado::lider : Estado::membro;
  if (!dados && !erro) return Estado::carregando;
  return Estado::semGrupo;
}

// Falls back step by step: the mode in the queue data, then the party's mode, then "classica".
// While a match is open there is no answer at all.
std::optional<QString> TelaGrupo::_modoDaFila(const Json& fila) const {
  if (partidaAberta) return std::nullopt;
  QString modo = textoServidor(fila, "modo");
  if (modo.isEmpty()) modo = textoServidor(grupo(), "modo");
  if (modo.isEmpty()) modo = QStringLiteral("classica");
  return modo;
}

// ---- Server work ----

QCoro::Task<> TelaGrupo::_convidar() {
  const QPointer<TelaGrupo> vivo(this);
  const Textos tx(jogo.lingua);
  // The ids of the present members go to the friend picker along with the texts, taken from the
  // data as it stands when the picker opens.
  QStringList ids;
  for (const Json& m : membros()) ids << textoServidor(m, "id");
  jogar_junto::OpcoesConvite opcoes{.nome = QStringLiteral("grupo-painel-convidar"),
                                    .titulo = tx.t(QStringLiteral("grupo_convidar")),
                                    .prefixo = QStringLiteral("grupo-amigo-"),
                                    .membros = ids,
                                    .glifo = true,
                                    .painel = {.largura = 480}};
  // (Arguments of an awaited call are named locals: g++ 12 mishandles temporaries there.)
  QCoro::Task<std::optional<QString>> escolha = jogar_junto::escolherAmigo(this, jogo, std::move(opcoes));
  const std::optional<QString> id = co_await std::move(escolha);
  // The picker can stay open for long, and the screen may be destroyed meanwhile. `_acao` is a
  // member call, so `vivo` has to be tested after the wait and before it; cancelling the choice
  // ends here as well.
  if (!id || !vivo) co_return;
  const QString acao = QStringLiteral("convidar");
  const Json corpo = {{"id", u8(*id)}};
  co_await _acao(acao, corpo);
}

QCoro::Task<> TelaGrupo::_modo() {
  const QPointer<TelaGrupo> vivo(this);
  const std::optional<QString> modo = co_await Nav::escolherModo(this, jogo);
  // Only a mode the party can queue for is sent.
  if (!modo || !vivo || !modoDeFila(*modo)) co_return;
  const QString acao = QStringLiteral("modo");
  const Json corpo = {{"modo", u8(*modo)}};
  co_await _acao(acao, corpo);
}

// ---- Drawing ----

void TelaGrupo::_desenhar() {
  const Textos tx(jogo.lingua);
  // Must be set before `_lista` runs, since the member grid reads it, and it is also the value
  // `resizeEvent` compares with.
  _colunas = width() - 32 >= 620 ? 2 : 1;
  _corpo->addWidget(texto(tx.t(QStringLiteral("grupo_descricao")), tema::corpoEstilo(14, {.cor = QColor::fromRgba(textoApagado)})));
  if (erro) _corpo->addWidget(texto(tx.erro(*erro), tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::erro)}), "grupo-erro"));
  // The spinner is for the first read only. After a failed one the list is built even without
  // data, and the footer then offers the retry button. During later reads the old data stays on
  // screen.
  if (!dados && !erro) {
    auto* giro = new Carregando({.tamanho = 40});
    giro->setObjectName(QStringLiteral("grupo-carregando"));
    _corpo->addWidget(giro, 1, Qt::AlignCenter);
  } else {
    auto* rolagem = new QScrollArea;
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->viewport()->setAutoFillBackground(false);
    rolagem->setStyleSheet(QStringLiteral("background: transparent"));
    rolagem->setWidget(_lista());
    _corpo->addWidget(rolagem, 1);
  }
  // The queue keeps its own error apart from the screen's, so both can be visible at once, this
  // one right above the footer.
  if (_fila.erro) _corpo->addWidget(texto(tx.erro(*_fila.erro), tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::erro)}), "grupo-erro-fila"));
  _corpo->addWidget(_rodape());
}

// Builds the party block, if there is a party, and the invitations below it. The flags are read
// once at the top, so all rows of one drawing agree with each other.
QWidget* TelaGrupo::_lista() {
  const Textos tx(jogo.lingua);
  const QPointer<TelaGrupo> vivo(this);
  auto* lista = new QWidget;
  lista->setObjectName(QStringLiteral("grupo-lista"));
  auto* v = new QVBoxLayout(lista);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(6);
  const Json g = grupo();
  const bool emGrupo = g.is_object();
  const bool souLider = lider();
  const bool busca = procurando();
  if (emGrupo) {
    const std::vector<Json> ms = membros();
    QString modo = textoServidor(g, "modo");
    auto* cab = new QWidget;
    auto* ch = new QHBoxLayout(cab);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->addWidget(texto(modos::nomeModo(modo, jogo.lingua) + QStringLiteral(" · ") + QString::number(ms.size()), tema::tituloEstilo(16), "grupo-cabecalho"), 1);
    if (souLider && !busca && !partidaAberta) {
      auto* b = new BotaoVorane({.rotulo = tx.t(QStringLiteral("modo")),
                                 .aoTocar = ocupado ? std::function<void()>() : [vivo] { if (vivo) semEsperar(vivo->_modo()); },
                                 .estilo = EstiloBotao::secundario});
      b->setObjectName(QStringLiteral("grupo-modo"));
      ch->addWidget(b);
    }
    v->addWidget(cab);
    auto* grade = new QWidget;
    auto* gl = new QGridLayout(grade);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->setHorizontalSpacing(8);
    gl->setVerticalSpacing(6);
    const QString idLider = textoServidor(g, "lider");
    int i = 0;
    for (const Json& m : ms) {
      const QString id = textoServidor(m, "id"), nome = textoServidor(m, "nome");
      QString foto = textoServidor(m, "foto_mini_url");
      // The small photo is preferred and the full one is the fallback; if both are missing the
      // avatar receives an empty address.
      if (foto.isEmpty()) foto = textoServidor(m, "foto_url");
      auto* linha = new QWidget;
      linha->setObjectName(QStringLiteral("grupo-membro"));
      auto* h = new QHBoxLayout(linha);
      h->setContentsMargins(8, 6, 8, 6);
      h->addWidget(new AvatarVorane({.id = id, .nome = nome, .avatar = textoServidor(m, "avatar"), .moldura = textoServidor(m, "moldura"), .fotoUrl = foto,
                                     .tamanho = 32}));
      auto* nomes = new QVBoxLayout;
      nomes->setSpacing(0);
      nomes->addWidget(texto(nome, tema::corpoEstilo(14)));
      const bool online = verdade(m, "online");
      nomes->addWidget(texto(tx.t(online ? QStringLiteral("grupo_online") : QStringLiteral("grupo_offline")), tema::corpoEstilo(11, {.cor = QColor::fromRgba(textoApagado)})));
      h->addLayout(nomes, 1);
      // The first test keeps the star away from members without an id when the party data names no
      // leader.
      if (!idLider.isEmpty() && id == idLider) {
        QWidget* estrela = icones::iconeDe(Gx::estrela, QColor::fromRgba(ouro), 18);
        estrela->setObjectName(QStringLiteral("grupo-lider"));
        estrela->setToolTip(tx.t(QStringLiteral("grupo_lider")));
        h->addWidget(estrela);
      }
      const bool pronto = verdade(m, "pronto");
      QWidget* marca = icones::iconeDe(pronto ? Gx::check : Gx::circulo, QColor::fromRgba(pronto ? verde : textoApagado), 18);
      marca->setObjectName(pronto ? QStringLiteral("grupo-pronto-sim") : QStringLiteral("grupo-pronto-nao"));
      marca->setToolTip(tx.t(pronto ? QStringLiteral("pronto") : QStringLiteral("grupo_nao_pronto")));
      h->addWidget(marca);
      QWidget* placa = jogar_junto::placa(linha);
      // With two columns the grid fills row by row: the fourth member, i = 3, lands in row 1,
      // column 1. With one column the index is the row.
      if (_colunas == 2) gl->addWidget(placa, i / 2, i % 2);
      else gl->addWidget(placa, i, 0);
      ++i;
    }
    v->addWidget(grade);
  }
  for (const Json& c : convites()) {
    const QString id = textoServidor(c, "id");
    QString modo = textoServidor(c, "modo");
    if (modo.isEmpty()) modo = QStringLiteral("classica");
    // Makes the accept and decline callbacks for one invitation. They run long after this loop has
    // ended, so the id is captured by value and the screen is tested at the moment of the tap.
    const auto responder = [vivo, id](bool aceitar) -> std::function<void()> {
      return [vivo, id, aceitar] { if (vivo) semEsperar(vivo->_acao(QStringLiteral("responder"), {{"id", u8(id)}, {"aceitar", aceitar}})); };
    };
    // Accepting requires being outside a party, with no search and no open match. Declining needs
    // just `ocupado` to be clear, so an invitation can still be turned down from within a party.
    const bool podeAceitar = !ocupado && !emGrupo && !busca && !partidaAberta;
    v->addWidget(jogar_junto::linhaConvite(
        {.prefixo = QStringLiteral("grupo"),
         .titulo = tx.t(QStringLiteral("grupo_convite_de"), {{QStringLiteral("nome"), textoServidor(mapaDe(c, "lider"), "nome")}}),
         .detalhe = modos::nomeModo(modo, jogo.lingua),
         .aceitar = podeAceitar ? responder(true) : std::function<void()>(),
         .recusar = !ocupado ? responder(false) : std::function<void()>(),
         .corAceitar = QColor::fromRgba(verde)},
        tx));
  }
  v->addStretch(1);
  return lista;
}

QWidget* TelaGrupo::_rodape() {
  const Textos tx(jogo.lingua);
  const QPointer<TelaGrupo> vivo(this);
  auto* rodape = new QWidget;
  rodape->setObjectName(QStringLiteral("grupo-rodape"));
  auto* h = new QHBoxLayout(rodape);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(10);
  // During a search the footer consists of the progress strip and the cancel button alone. The
  // early return leaves out the party buttons and the retry button.
  if (procurando()) {
    auto* faixa = new QWidget;
    auto* fh = new QHBoxLayout(faixa);
    fh->setContentsMargins(14, 8, 10, 8);
    fh->addWidget(texto(tx.t(QStringLiteral("grupo_busca"), {{QStringLiteral("n"), QString::number(_fila.encontrados)}, {QStringLiteral("total"), QString::number(_fila.precisa)}}),
                        tema::tituloEstilo(14), "grupo-busca"), 1, Qt::AlignVCenter);
    fh->addWidget(texto(Textos::duracao(_fila.esperaS()), tema::corpoEstilo(14, {.cor = QColor::fromRgba(textoApagado)}), "grupo-espera"), 0,
                  Qt::AlignVCenter);
    auto* cancelar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("cancelar")),
                                      .aoTocar = [vivo] {
                                        if (!vivo) return;
                                        // The coroutine takes the pointer as a parameter on
                                        // purpose. Parameters are copied into the coroutine's
                                        // frame, whereas captures would live in this temporary
                                        // lambda, which is gone after the statement while the
                                        // coroutine is still waiting.
                                        semEsperar([](QPointer<TelaGrupo> v) -> QCoro::Task<> {
                                          if (!v) co_return;
                                          // Raising the counter before leaving marks reads already
                                          // under way as stale, so that a late reply does not
                                          // bring the search back on screen.
                                          ++v->_geracaoAcoes;
                                          Fila& f = v->jogo.fila();
                                          co_await f.sair();
                                          if (!v) co_return;
                                          ++v->_geracaoAcoes;  // reads sent while leaving are stale too
                                          co_await v->_carregar();
                                        }(vivo));
                                      },
                                      .estilo = EstiloBotao::secundario});
    cancelar->setObjectName(QStringLiteral("grupo-cancelar"));
    fh->addWidget(cancelar);
    h->addWidget(new SuperficieCenario(faixa, {.cor = tema::cor(tema::cores::superficie, 200 / 255.0)}), 1);
    return rodape;
  }
  // Captures by reference, which works because it is called only while this method runs. The
  // callback passed in is kept by the button and must therefore own what it uses, as the lambdas
  // from `acao` do by capturing by value.
  auto botao = [&](const char* nome, const QString& rotulo, EstiloBotao estilo, std::function<void()> f) {
    auto* b = new BotaoVorane({.rotulo = rotulo, .aoTocar = ocupado ? std::function<void()>() : std::move(f), .estilo = estilo});
    b->setObjectName(QString::fromLatin1(nome));
    h->addWidget(b);
  };
  auto acao = [vivo](const char* a, Json corpo = Json::object()) {
    return [vivo, a = QString::fromLatin1(a), corpo] { if (vivo) semEsperar(vivo->_acao(a, corpo)); };
  };
  const bool emGrupo = grupo().is_object();
  if (!emGrupo) {
    // Outside a party the one button offered is the one that creates it, and it is left out for
    // guests and for players whose social features are blocked.
    if (!jogo.convidado() && !jogo.socialBloqueado()) botao("grupo-criar", tx.t(QStringLiteral("grupo_criar")), EstiloBotao::primario, acao("criar"));
  } else if (!partidaAberta) {
    const bool souLider = lider();
    if (souLider) botao("grupo-convidar", tx.t(QStringLiteral("grupo_convidar")), EstiloBotao::secundario, [vivo] { if (vivo) semEsperar(vivo->_convidar()); });
    const Json eu = meuMembro();
    const bool pronto = verdade(eu, "pronto");
    // The button sends the opposite of the current mark: a member who is ready sees the label for
    // undoing it, and the tap sends `pronto` as false.
    botao("grupo-pronto", tx.t(pronto ? QStringLiteral("grupo_desmarcar") : QStringLiteral("pronto")), EstiloBotao::secundario,
          acao("pronto", {{"pronto", !pronto}}));
    if (souLider) botao("grupo-jogar", tx.t(QStringLiteral("jogar")), EstiloBotao::primario, acao("jogar"));
    botao("grupo-sair", tx.t(QStringLiteral("grupo_sair")), EstiloBotao::secundario, acao("sair"));
  }
  if (erro) {
    // Built without the `botao` helper, so this button keeps its callback even while `ocupado` is
    // set. It repeats the read and not the action that failed.
    auto* b = new BotaoVorane({.rotulo = tx.t(QStringLiteral("tentar_de_novo")), .aoTocar = [vivo] { if (vivo) semEsperar(vivo->_carregar()); },
                               .estilo = EstiloBotao::secundario});
    b->setObjectName(QStringLiteral("grupo-tentar"));
    h->addWidget(b);
  }
  h->addStretch(1);
  return rodape;
}
