/*
 * Draws a custom room from the last server answer, held in `dados`, and turns the buttons into
 * room actions. `_desenhar` picks one of four views: error, spinner, the page for a player in no
 * room, or the room itself. The small getters parse that same answer again on each call, so no
 * derived value can go stale. Most actions are handed to the inherited `_acao`; `_assistir` posts
 * its own request and so keeps the `ocupado` flag by hand. Button callbacks and code that resumes
 * after a `co_await` reach the screen through a `QPointer`, because it may be destroyed while a
 * panel or request is open.
 */
#include "src/telas/salas/sala.hpp"

#include "dados/arenas.hpp"
#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/fila.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using jogar_junto::mapaDe;
using jogar_junto::mapasDe;
using jogar_junto::semEsperar;
using jogar_junto::texto;
using jogar_junto::u8;
using jogar_junto::verdade;

namespace {

using tema::cores::ouro;
using tema::cores::textoApagado;

// The team of a member: 0 or 1 (anything else counts as none).
int timeDe(const Json& m) {
  // The -1 matters to the callers: `_time` finds such a member in neither column, while
  // `_mudarTime` raises -1 to 0 and so sends the member to team 1.
  const QString t = textoServidor(m, "time");
  return t == QLatin1String("0") ? 0 : t == QLatin1String("1") ? 1 : -1;
}

QString nomeModoSala(const QString& modo, const QString& lingua) {
  const std::string id = u8(modo);
  // The name comes back as a view, which need not end in a zero byte, so the next line passes its
  // length along with its pointer.
  const std::string_view nome = arenas::modoPorId(id).nome.em(u8(lingua));
  return QString::fromUtf8(nome.data(), static_cast<qsizetype>(nome.size()));
}

// A team column's plate: its colour at 5 % inside, at 30 % on the edge, corners of 8.
class ColunaTime final : public QWidget {
public:
  explicit ColunaTime(QColor cor) : _cor(cor) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fundo = _cor, borda = _cor;
    fundo.setAlphaF(0.05);
    borda.setAlphaF(0.3);
    p.setPen(QPen(borda, 1));
    p.setBrush(fundo);
    // A pen one pixel wide is centred on its path, so the rectangle is pulled in by half a pixel
    // on each side. At 200 by 100 the path runs from 0.5 to 199.5 and the edge fills whole pixels
    // instead of being cut at the border.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }

private:
  QColor _cor;
};

}  // namespace

// ---- Creation and lifecycle ----

TelaSala::TelaSala(Jogo& jogo_, partida::AbrirPartidaOnline abrirPartida_, QWidget* pai)
    : TelaJogarJunto(jogo_, std::move(abrirPartida_),
                     {.nome = QStringLiteral("TelaSala"), .titulo = QStringLiteral("sala_titulo"), .recurso = QStringLiteral("sala")},
                     pai) {
  // Called from this constructor's body, where the virtual methods of this class are already in
  // force. From the base constructor, a virtual call would not yet reach overrides such as
  // `_desenhar` and `_podeLer`.
  _iniciar();
}

void TelaSala::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Height is the one dimension the drawing computes with, through `alturaVaga`; a change of width
  // alone is left to the layouts. `_desenhar` stores the height it used, so a resize back to that
  // same height costs nothing.
  if (height() != _alturaVista) _redesenhar();
}

// ---- Derived values ----

int TelaSala::tamanhoTime(const QString& modo) {
  // An unknown mode falls into the group of 5. The number sets both how many slots `_time` draws
  // and when `_mudarTime` treats the other team as full.
  return modo == QLatin1String("ponte") || modo == QLatin1String("gelo") || modo == QLatin1String("captura") ? 3 : 5;
}

// The result moves with the height just between 268 and 294. A height of 280 gives 94, while 250
// gives 64 and is raised to 82, and 720 gives 534 and is cut to 108.
int TelaSala::alturaVaga(int alturaDisponivel) { return std::clamp(alturaDisponivel - 186, 82, 108); }

const QStringList& TelaSala::modosSala() {
  // Built once, on the first call, and then handed out by reference. The order here is the order
  // of the options in the mode selector.
  static const QStringList m{QStringLiteral("classica"), QStringLiteral("ponte"), QStringLiteral("caos"), QStringLiteral("gelo"), QStringLiteral("captura")};
  return m;
}

// Before the first answer this is a null value, so callers can test `_sala().is_object()` without
// looking at `dados` first.
Json TelaSala::_sala() const { return dados ? mapaDe(*dados, "sala") : Json(); }
std::vector<Json> TelaSala::_membros() const { return mapasDe(_sala(), "membros"); }

Json TelaSala::_eu() const {
  const QString eu = textoServidor(jogo.perfil(), "id");
  // Without this check an empty own id would match a member whose id also reads as empty, and that
  // member would be taken for the player.
  if (eu.isEmpty()) return Json();
  for (const Json& m : _membros())
    if (textoServidor(m, "id") == eu) return m;
  return Json();
}

bool TelaSala::_lider() const {
  const QString eu = textoServidor(jogo.perfil(), "id");
  // The empty test guards the comparison: with no own id and no leader in the answer, two empty
  // texts would be equal and the player would get the leader's buttons.
  return _sala().is_object() && !eu.isEmpty() && textoServidor(_sala(), "lider") == eu;
}

bool TelaSala::_ativa() const {
  const QString estado = textoServidor(_sala(), "estado");
  // One sign is enough. The queue and the open match are known locally, so they lock the room even
  // while the last server answer still shows an older state. While this is true the mode, the
  // invitations, the moves, the ready button and the start button are off.
  return _fila.estado != EstadoFila::parada || partidaAberta || estado == QLatin1String("ao_vivo") || estado == QLatin1String("aguardando_servidor");
}

QString TelaSala::modo() const {
  const QString m = textoServidor(_sala(), "modo");
  // The default keeps the selector and the team size usable when the answer has no mode: an empty
  // mode reads as "classica", hence 5 slots per team.
  return m.isEmpty() ? QStringLiteral("classica") : m;
}

bool TelaSala::euJogador() const { return textoServidor(_eu(), "tipo") == QLatin1String("jogador"); }
bool TelaSala::euEspectador() const { return textoServidor(_eu(), "tipo") == QLatin1String("espectador"); }

std::optional<QString> TelaSala::_modoDaFila(const Json&) const {
  // A spectator, or someone not in the member list, gets no mode to follow. The queue answer
  // passed in is ignored, because the room already says which mode it plays.
  if (!euJogador()) return std::nullopt;
  return modo();
}

// ---- Server work ----

QCoro::Task<> TelaSala::_convidar(QString tipo) {
  const QPointer<TelaSala> vivo(this);
  const QString lingua = jogo.lingua;
  const Textos tx(lingua);
  QStringList ids;
  // The ids are collected once, when the panel is about to open; someone who joins while it is
  // open is not added to this list.
  for (const Json& m : _membros()) ids << textoServidor(m, "id");
  // Held in shared storage because three parties use it: the selector's callback writes it, the
  // selector reads it when built, and this coroutine reads it after the panel and its widgets are
  // gone. An invited player starts on team 1, a spectator on team 0.
  auto time = std::make_shared<int>(tipo == QLatin1String("jogador") ? 1 : 0);
  // The team the friend joins, above the friends.
  const auto escolhaDoTime = [lingua, time]() -> QWidget* {
    const Textos tx(lingua);
    auto* seletor = new SeletorVorane<int>({.valor = *time,
                                            .opcoes = {{0, tx.t(QStringLiteral("sala_aurora"))}, {1, tx.t(QStringLiteral("sala_umbra"))}},
                                            .rotulo = tx.t(QStringLiteral("sala_aurora"))});
    seletor->setObjectName(QStringLiteral("sala-convite-time"));
    // The choice holds while the panel is open.
    QPointer<SeletorVorane<int>> sv(seletor);
    // The callback has to update the selector itself, which does not exist until it is
    // constructed. So the selector is built first without a callback, and its parameters are then
    // taken, completed and set again.
    ParamsSeletor<int> ps = seletor->params();
    ps.aoMudar = [time, sv](const int& t) {
      *time = t;
      if (sv) sv->definirValor(t);
    };
    seletor->definir(ps);
    return seletor;
  };
  jogar_junto::OpcoesConvite opcoes{
      .nome = QStringLiteral("sala-painel-convidar"),
      .titulo = tx.t(tipo == QLatin1String("espectador") ? QStringLiteral("sala_convidar_espectador")
                                                          : QStringLiteral("sala_convidar_jogador")),
      .prefixo = QStringLiteral("sala-amigo-"),
      .membros = ids,
      .altura = 220,
      .acima = escolhaDoTime};
  // (Arguments of an awaited call are named locals: g++ 12 mishandles temporaries there.)
  QCoro::Task<std::optional<QString>> escolha = jogar_junto::escolherAmigo(this, jogo, std::move(opcoes));
  const std::optional<QString> id = co_await std::move(escolha);
  if (!id || !vivo) co_return;
  const QString acao = QStringLiteral("convidar");
  // The team is read here, after the panel has closed, so the last choice made in the selector is
  // the one sent.
  const Json corpo = {{"id", u8(*id)}, {"tipo", u8(tipo)}, {"time", *time}};
  co_await _acao(acao, corpo);
}

QCoro::Task<> TelaSala::_mudarTime(Json membro) {
  const QPointer<TelaSala> vivo(this);
  // Team 0 gives 1 and team 1 gives 0. A member without a team has -1, which is raised to 0 first
  // and so also gives 1; without that step the target would be 2.
  const int alvo = 1 - std::max(0, timeDe(membro));
  std::vector<Json> doAlvo;
  for (const Json& m : _membros())
    if (textoServidor(m, "tipo") == QLatin1String("jogador") && timeDe(m) == alvo) doAlvo.push_back(m);
  std::optional<QString> parceiro;
  // Spectators were left out above, so they take no place. In "captura", with 3 per team, a target
  // team of 2 players takes the member at once, while 3 players open a panel to choose who comes
  // back in exchange.
  if (static_cast<int>(doAlvo.size()) >= tamanhoTime(modo())) {
    const QString lingua = jogo.lingua;
    // The builder works on copies of the player list and the language, so the panel does not
    // depend on members of the screen.
    std::function<QWidget*(std::function<void(QString)>)> construtor = [doAlvo, lingua](std::function<void(QString)> fechar) -> QWidget* {
      const Textos tx(lingua);
      QWidget* painel = jogar_junto::painel(QStringLiteral("sala-painel-trocar"), tx.t(QStringLiteral("sala_trocar_com")));
      QLayout* v = painel->layout();
      for (const Json& m : doAlvo) {
        const QString id = textoServidor(m, "id");
        auto* toque = new ToqueVorane(texto(textoServidor(m, "nome"), tema::corpoEstilo(14)), {.aoTocar = [fechar, id] { fechar(id); }, .rotulo = textoServidor(m, "nome")});
        toque->setObjectName(QStringLiteral("sala-trocar-") + id);
        v->addWidget(toque);
      }
      return painel;
    };
    parceiro = co_await componentes::abrirPainel<QString>(this, construtor);
    // Closing the panel without a choice gives up the whole move, since a full team has no place
    // for one more.
    if (!parceiro || !vivo) co_return;
  }
  // The id goes back as the JSON value the server sent, whatever its type, and a missing id
  // becomes null. `trocar_com` is added just for an exchange.
  Json corpo = {{"id", membro.contains("id") ? membro["id"] : Json()}, {"time", alvo}};
  if (parceiro) corpo["trocar_com"] = u8(*parceiro);
  const QString acao = QStringLiteral("time");
  co_await _acao(acao, corpo);
}

QCoro::Task<> TelaSala::_verObservadores() {
  const QPointer<TelaSala> vivo(this);
  std::vector<Json> espectadores;
  for (const Json& m : _membros())
    if (textoServidor(m, "tipo") == QLatin1String("espectador")) espectadores.push_back(m);
  // Like the list above, this is read once before the panel opens: the rows show the room as it
  // was then, and each swap button carries the target team computed for that moment.
  const bool podeTrocar = _lider() && !_ativa();
  const QString lingua = jogo.lingua;
  std::function<QWidget*(std::function<void(int)>)> construtor = [vivo, espectadores, lingua, podeTrocar](std::function<void(int)>) -> QWidget* {
    const Textos tx(lingua);
    QWidget* painel = jogar_junto::painel(QStringLiteral("sala-painel-observadores"), tx.t(QStringLiteral("sala_observadores")));
    QLayout* v = painel->layout();
    for (const Json& m : espectadores) {
      auto* linha = new QWidget;
      linha->setObjectName(QStringLiteral("sala-observador"));
      auto* h = new QHBoxLayout(linha);
      h->setContentsMargins(0, 0, 0, 0);
      auto* nomes = new QVBoxLayout;
      nomes->addWidget(texto(textoServidor(m, "nome"), tema::corpoEstilo(14)));
      nomes->addWidget(texto(tx.t(timeDe(m) == 0 ? QStringLiteral("sala_aurora") : QStringLiteral("sala_umbra")), tema::corpoEstilo(11, {.cor = QColor::fromRgba(textoApagado)})));
      h->addLayout(nomes, 1);
      if (podeTrocar) {
        const Json corpo = {{"id", m.contains("id") ? m["id"] : Json()}, {"time", 1 - std::max(0, timeDe(m))}};
        auto* trocar = new IconeToque(Gx::trocar, {.aoTocar = [vivo, corpo] { if (vivo) semEsperar(vivo->_acao(QStringLiteral("time"), corpo)); },
                                                   .rotulo = tx.t(QStringLiteral("sala_trocar_time"))});
        trocar->setObjectName(QStringLiteral("sala-observador-trocar"));
        h->addWidget(trocar);
      }
      v->addWidget(linha);
    }
    return painel;
  };
  // The panel has nothing to report: the builder ignores its close callback, and `int` merely
  // fills the type that `abrirPainel` asks for.
  [[maybe_unused]] const std::optional<int> fim = co_await componentes::abrirPainel<int>(this, construtor);
}

QCoro::Task<> TelaSala::_assistir() {
  // A second press while a request runs ends here. The flag set below also makes the redraw build
  // the other buttons without an action.
  if (ocupado) co_return;
  const QPointer<TelaSala> vivo(this);
  Jogo& j = jogo;
  ocupado = true;
  _redesenhar();
  Api& api = jogo.api;
  try {
    const QString caminho = QStringLiteral("/sala/assistir");
    const Json vazio = Json::object();
    const Json r = co_await api.post(caminho, vazio);
    if (!vivo) co_return;
    const std::optional<PartidaPronta> pronta = PartidaPronta::deJson(mapaDe(r, "partida"));
    // Thrown inside the `try` on purpose of flow: an answer without a usable match then takes the
    // same way as a failed request, with a message first and the reset of `ocupado` after it.
    if (!pronta) throw ApiErro(QStringLiteral("sala_partida_ausente"), 400);
    const PartidaPronta registro = *pronta;
    co_await Nav::espectador(this, j, registro);
  } catch (...) {
    if (vivo) componentes::mostrarErro(vivo, std::current_exception());
  }
  if (!vivo) co_return;
  // Success and failure both arrive here. The flag must be cleared before the redraw, because the
  // buttons take their action, or lack of one, from its value at that moment.
  ocupado = false;
  _redesenhar();
  semEsperar(_carregar());
}

// ---- Drawing ----

void TelaSala::_desenhar() {
  // Stored before anything is built, since `resizeEvent` compares against it to decide whether a
  // redraw is due.
  _alturaVista = height();
  // Data wins over an error: while `dados` is set the page stays, and `erro` is looked at when
  // there is nothing to show.
  if (!dados) {
    if (erro) {
      const QPointer<TelaSala> vivo(this);
      auto* e = new EstadoErro(std::make_exception_ptr(ApiErro(*erro, 400)), [vivo] { if (vivo) semEsperar(vivo->_carregar()); });
      e->setObjectName(QStringLiteral("sala-erro"));
      _corpo->addWidget(e, 1);
    } else {
      auto* giro = new Carregando({.tamanho = 40});
      giro->setObjectName(QStringLiteral("sala-carregando"));
      _corpo->addWidget(giro, 1, Qt::AlignCenter);
    }
  } else if (!_sala().is_object()) {
    _corpo->addWidget(_semSala(), 1);
  } else {
    _corpo->addWidget(_naSala(), 1);
  }
}

QWidget* TelaSala::_semSala() {
  const Textos tx(jogo.lingua);
  const QPointer<TelaSala> vivo(this);
  auto* w = new QWidget;
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(10);
  v->addWidget(texto(tx.t(QStringLiteral("sala_descricao")), tema::corpoEstilo(14, {.cor = QColor::fromRgba(textoApagado)})));
  auto* criar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("sala_criar")),
                                 .aoTocar = ocupado ? std::function<void()>() : [vivo] { if (vivo) semEsperar(vivo->_acao(QStringLiteral("criar"), {{"modo", "classica"}})); },
                                 .estilo = EstiloBotao::ouro});
  criar->setObjectName(QStringLiteral("sala-criar"));
  v->addWidget(criar, 0, Qt::AlignLeft);
  const std::vector<Json> convites = mapasDe(*dados, "convites");
  if (convites.empty()) {
    v->addWidget(new EstadoVazio(tx.t(QStringLiteral("sala_sem_convites")), Gx::sala), 1);
    return w;
  }
  for (const Json& c : convites) {
    const Json id = c.contains("id") ? c["id"] : Json();
    // `this` is used right here, while the page is being drawn. The function handed to the button
    // holds the guarded pointer and the id, so it can outlive this call.
    const auto responder = [this, vivo, id](bool sim) -> std::function<void()> {
      if (ocupado) return {};
      return [vivo, id, sim] { if (vivo) semEsperar(vivo->_acao(QStringLiteral("responder"), {{"id", id}, {"aceitar", sim}})); };
    };
    const bool espectador = textoServidor(c, "tipo") == QLatin1String("espectador");
    v->addWidget(jogar_junto::linhaConvite(
        {.prefixo = QStringLiteral("sala"),
         .titulo = textoServidor(mapaDe(c, "lider"), "nome"),
         .detalhe = tx.t(espectador ? QStringLiteral("sala_convidar_espectador") : QStringLiteral("sala_convidar_jogador")),
         .aceitar = responder(true),
         .recusar = responder(false)},
        tx));
  }
  v->addStretch(1);
  return w;
}

QWidget* TelaSala::_time(int time, int tamanho, int alturaSlot) {
  const Textos tx(jogo.lingua);
  const QPointer<TelaSala> vivo(this);
  const QColor cor = QColor::fromRgba(time == 0 ? tema::cores::acento : tema::cores::rosa);
  auto* coluna = new ColunaTime(cor);
  coluna->setObjectName(time == 0 ? QStringLiteral("sala-time-0") : QStringLiteral("sala-time-1"));
  auto* v = new QVBoxLayout(coluna);
  v->setContentsMargins(10, 8, 10, 10);
  v->addWidget(texto(tx.t(time == 0 ? QStringLiteral("sala_aurora") : QStringLiteral("sala_umbra")).toUpper(), tema::tituloEstilo(14, {.cor = cor})));
  auto* fileira = new QWidget;
  fileira->setFixedHeight(alturaSlot);
  auto* h = new QHBoxLayout(fileira);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(6);
  std::vector<Json> jogadores;
  for (const Json& m : _membros())
    if (textoServidor(m, "tipo") == QLatin1String("jogador") && timeDe(m) == time) jogadores.push_back(m);
  const bool souLider = _lider(), ativa = _ativa();
  const QString idLider = textoServidor(_sala(), "lider");
  // The mode fixes the number of slots, and the players fill them in the order of the member list.
  // With 3 slots and 2 players, slots 0 and 1 show avatars and slot 2 shows the AI mark.
  for (int i = 0; i < tamanho; ++i) {
    auto* vaga = new QWidget;
    auto* vv = new QVBoxLayout(vaga);
    vv->setContentsMargins(2, 4, 2, 4);
    vv->setSpacing(2);
    if (i < static_cast<int>(jogadores.size())) {
      const Json& m = jogadores[static_cast<std::size_t>(i)];
      const QString id = textoServidor(m, "id"), nome = textoServidor(m, "nome");
      vv->addWidget(new AvatarJogador({.id = id, .nome = nome, .asset = avatar_jogador::caminhoColecao(textoServidor(m, "avatar")), .tamanho = 34}), 0, Qt::AlignHCenter);
      auto* n = texto(nome, tema::corpoEstilo(11));
      // The row has a fixed height, so a long name must not wrap onto a second line and push the
      // marks out.
      n->definirMaxLinhas(1);
      n->definirAlinhamento(Qt::AlignHCenter);
      vv->addWidget(n);
      auto* marcas = new QHBoxLayout;
      marcas->setSpacing(2);
      marcas->addStretch(1);
      if (!idLider.isEmpty() && id == idLider) {
        QWidget* e = icones::iconeDe(Gx::estrela, QColor::fromRgba(ouro), 14);
        e->setObjectName(QStringLiteral("sala-lider"));
        marcas->addWidget(e);
      }
      const bool pronto = verdade(m, "pronto");
      QWidget* p = icones::iconeDe(pronto ? Gx::check : Gx::menu, QColor::fromRgba(pronto ? tema::cores::acento : textoApagado), 14);
      p->setObjectName(pronto ? QStringLiteral("sala-pronto-sim") : QStringLiteral("sala-pronto-nao"));
      marcas->addWidget(p);
      marcas->addStretch(1);
      vv->addLayout(marcas);
      // The hint below leaves `ocupado` out, so while a request runs the action goes away but the
      // hint text stays the same. The callback copies `m`, because `jogadores` ends with this
      // method.
      const bool podeMover = souLider && !ativa && !ocupado;
      auto* toque = new ToqueVorane(vaga, {.aoTocar = podeMover ? std::function<void()>([vivo, m] { if (vivo) semEsperar(vivo->_mudarTime(m)); }) : std::function<void()>(),
                                           .rotulo = nome,
                                           .dica = souLider && !ativa ? tx.t(QStringLiteral("sala_trocar_time")) : nome});
      toque->setObjectName(QStringLiteral("sala-vaga-jogador"));
      h->addWidget(toque, 1);
    } else {
      vv->addStretch(1);
      vv->addWidget(icones::iconeDe(Gx::configuracoes, QColor::fromRgba(textoApagado), 22), 0, Qt::AlignHCenter);
      auto* ia = texto(tx.t(QStringLiteral("sala_vaga_ia")), tema::corpoEstilo(10, {.cor = QColor::fromRgba(textoApagado)}), "sala-vaga-ia-texto");
      ia->definirAlinhamento(Qt::AlignHCenter);
      vv->addWidget(ia);
      vv->addStretch(1);
      vaga->setObjectName(QStringLiteral("sala-vaga-ia"));
      h->addWidget(vaga, 1);
    }
  }
  v->addWidget(fileira);
  return coluna;
}

QWidget* TelaSala::_naSala() {
  const Textos tx(jogo.lingua);
  const QPointer<TelaSala> vivo(this);
  auto* w = new QWidget;
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(10);
  const bool souLider = _lider(), ativa = _ativa();
  // 1. Mode row.
  auto* linhaModo = new QHBoxLayout;
  std::vector<std::pair<QString, QString>> opcoes;
  for (const QString& m : modosSala()) opcoes.emplace_back(m, nomeModoSala(m, jogo.lingua));
  // Everyone sees the mode, but the selector gets its callback just for the leader of an idle room
  // with no request running.
  const bool podeModo = souLider && !ativa && !ocupado;
  auto* seletor = new SeletorVorane<QString>({.valor = modo(),
                                              .opcoes = opcoes,
                                              .aoMudar = podeModo ? std::function<void(const QString&)>([vivo](const QString& m) {
                                                if (vivo) semEsperar(vivo->_acao(QStringLiteral("modo"), {{"modo", u8(m)}}));
                                              })
                                                                  : std::function<void(const QString&)>(),
                                              .rotulo = tx.t(QStringLiteral("modo"))});
  seletor->setObjectName(QStringLiteral("sala-modo"));
  linhaModo->addWidget(seletor);
  linhaModo->addWidget(texto(tx.t(QStringLiteral("sala_sem_recompensas")), tema::corpoEstilo(12, {.cor = QColor::fromRgba(textoApagado)})));
  linhaModo->addStretch(1);
  v->addLayout(linhaModo);
  // 2. Teams.
  const int tamanho = tamanhoTime(modo());
  // Before the screen has a height, 720 stands in for it, which gives the tallest slot, 108.
  const int slot = alturaVaga(height() > 0 ? height() : 720);
  auto* times = new QHBoxLayout;
  times->setSpacing(12);
  times->addWidget(_time(0, tamanho, slot), 1);
  times->addWidget(_time(1, tamanho, slot), 1);
  v->addLayout(times);
  // 3. Spectators link.
  int espectadores = 0;
  for (const Json& m : _membros())
    if (textoServidor(m, "tipo") == QLatin1String("espectador")) ++espectadores;
  auto* link = new ToqueVorane(texto(tx.t(QStringLiteral("sala_observadores")) + QStringLiteral(" (") + QString::number(espectadores) + QStringLiteral(")"),
                                     tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::acento)})),
                               {.aoTocar = [vivo] { if (vivo) semEsperar(vivo->_verObservadores()); }, .rotulo = tx.t(QStringLiteral("sala_observadores"))});
  link->setObjectName(QStringLiteral("sala-observadores"));
  v->addWidget(link, 0, Qt::AlignLeft);
  v->addStretch(1);
  // 4. Actions.
  auto* acoes = new QHBoxLayout;
  acoes->setSpacing(10);
  // Applied while the buttons are built, so reading `ocupado` through `this` is fine; the
  // functions it passes on hold the guarded pointer.
  auto desligavel = [this](std::function<void()> f) { return ocupado ? std::function<void()>() : std::move(f); };
  if (souLider && !ativa) {
    for (const bool jogador : {true, false}) {
      auto* b = new BotaoIcone({.icone = jogador ? Gx::amigos : Gx::olho,
                                .rotulo = tx.t(jogador ? QStringLiteral("sala_convidar_jogador") : QStringLiteral("sala_convidar_espectador")),
                                .aoTocar = desligavel([vivo, jogador] {
                                  if (vivo) semEsperar(vivo->_convidar(jogador ? QStringLiteral("jogador") : QStringLiteral("espectador")));
                                })});
      b->setObjectName(jogador ? QStringLiteral("sala-convidar-jogador") : QStringLiteral("sala-convidar-espectador"));
      acoes->addWidget(b);
    }
  }
  const Json eu = _eu();
  if (euJogador() && !ativa) {
    const bool pronto = verdade(eu, "pronto");
    // The request sends the opposite of the state that was drawn, so label and action agree even
    // if the server's value changes before the press.
    auto* b = new BotaoVorane({.rotulo = tx.t(pronto ? QStringLiteral("grupo_desmarcar") : QStringLiteral("pronto")),
                               .aoTocar = desligavel([vivo, pronto] { if (vivo) semEsperar(vivo->_acao(QStringLiteral("pronto"), {{"pronto", !pronto}})); }),
                               .estilo = EstiloBotao::secundario});
    b->setObjectName(QStringLiteral("sala-pronto"));
    acoes->addWidget(b);
  }
  acoes->addStretch(1);
  // Watching needs a running match: in "aguardando_servidor" the room already counts as active,
  // yet this button is not there.
  if (euEspectador() && textoServidor(_sala(), "estado") == QLatin1String("ao_vivo")) {
    auto* b = new BotaoVorane({.rotulo = tx.t(QStringLiteral("sala_assistir")), .aoTocar = desligavel([vivo] { if (vivo) semEsperar(vivo->_assistir()); }),
                               .estilo = EstiloBotao::ouro});
    b->setObjectName(QStringLiteral("sala-assistir"));
    acoes->addWidget(b);
  }
  if (souLider && !ativa) {
    auto* b = new BotaoVorane({.rotulo = tx.t(QStringLiteral("jogar")), .aoTocar = desligavel([vivo] { if (vivo) semEsperar(vivo->_acao(QStringLiteral("jogar"))); }),
                               .estilo = EstiloBotao::ouro});
    b->setObjectName(QStringLiteral("sala-jogar"));
    acoes->addWidget(b);
  }
  // Shown between joining the queue and a ready match; once the match is ready there is no search
  // left to cancel.
  if (_fila.estado != EstadoFila::parada && _fila.estado != EstadoFila::pronta) {
    // Stays enabled while an action is in flight.
    auto* b = new BotaoVorane({.rotulo = tx.t(QStringLiteral("cancelar")),
                               .aoTocar = [vivo] {
                                 if (!vivo) return;
                                 Fila& f = vivo->jogo.fila();
                                 semEsperar(f.sair());
                               },
                               .estilo = EstiloBotao::secundario});
    b->setObjectName(QStringLiteral("sala-cancelar"));
    acoes->addWidget(b);
  }
  // A player cannot leave while the room is active, but a spectator can leave at any time.
  if (!ativa || euEspectador()) {
    auto* b = new BotaoVorane({.rotulo = tx.t(QStringLiteral("sala_sair")), .aoTocar = desligavel([vivo] { if (vivo) semEsperar(vivo->_acao(QStringLiteral("sair"))); }),
                               .estilo = EstiloBotao::secundario});
    b->setObjectName(QStringLiteral("sala-sair"));
    acoes->addWidget(b);
  }
  v->addLayout(acoes);
  return w;
}
