/*
 * Carries party invites both ways: sending one to a player, and showing, accepting or refusing
 * those received. The free functions call the /grupo routes and tell the player the outcome, while
 * CartaoConviteGrupo picks one invite from jogo.convitesGrupo and hands its join and refuse
 * buttons to them through _agir. The count in salasAbertas links the two: while a room is open the
 * card stays empty, and no second room is opened from here. An answered invite leads to
 * lerConvitesGrupo, whose new list moves the card on.
 */
#include "src/widgets/convite_grupo.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/fila.hpp"
#include "src/servicos/som.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "src/widgets/circulo_modo.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/tema.hpp"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <array>

namespace convite_grupo {

namespace {

constexpr std::array<const char*, 5> estados{"online", "procurando", "em_partida", "ausente", "offline"};

// True only for a JSON boolean true. A missing key, null, the number 1 or the text "true" all give
// false, so a field of an unexpected type does not throw here.
bool verdadeiro(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return false;
  const auto it = mapa.find(chave);
  return it != mapa.end() && it->is_boolean() && it->get<bool>();
}

// Gives an empty object instead of null when the key is missing or holds something else, so
// callers can read fields from the result without a check.
Json mapaDe(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return Json::object();
  const auto it = mapa.find(chave);
  return it != mapa.end() && it->is_object() ? *it : Json::object();
}

// Waits for the task and drops both its result and any exception. The task is taken by value, so
// it stays in this coroutine's frame until it is done.
template <typename T>
QCoro::Task<> descartar(QCoro::Task<T> tarefa) {
  try {
    co_await std::move(tarefa);
  } catch (...) {
  }
}

// Opens the room without waiting for it to close.
void abrirSalaSemEsperar(QWidget* contexto, Jogo& jogo, const QString& modo) {
  // Letting the handle go does not cancel the work: QCoro has already started it. It passes
  // through descartar because nobody is left to receive a failure.
  [[maybe_unused]] auto solta = descartar(Nav::salaPartida(contexto, jogo, modo));
}

class Bolinha final : public QWidget {
public:
  Bolinha(QColor cor, QWidget* pai) : QWidget(pai), _cor(cor) {
    setFixedSize(10, 10);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(tema::cores::fundo), 1.5));
    p.setBrush(_cor);
    // The 1.5 pen is centred on the outline and adds 0.75 on each side: 8.5 + 2 × 0.75 = 10, so
    // the ring in the background colour fits the 10 by 10 widget without being cut.
    p.drawEllipse(QRectF(0.75, 0.75, 8.5, 8.5));
  }

private:
  QColor _cor;
};

}  // namespace

QCoro::Task<> descartarFalha(QCoro::Task<> tarefa) { co_await descartar(std::move(tarefa)); }

// The text field wins if it holds one of the known states; otherwise the flags decide, em_partida
// before online. An unknown text with both flags true therefore gives "em_partida", and with no
// flags "offline".
QString presencaDe(const Json& jogador) {
  const QString explicita = textoServidor(jogador, "presenca");
  for (const char* e : estados)
    if (explicita == QLatin1String(e)) return explicita;
  if (verdadeiro(jogador, "em_partida")) return QStringLiteral("em_partida");
  if (verdadeiro(jogador, "online")) return QStringLiteral("online");
  return QStringLiteral("offline");
}

QString rotuloPresenca(const Textos& textos, const Json& jogador) {
  return textos.t(QStringLiteral("presenca_") + presencaDe(jogador));
}

QColor corDoEstado(const QString& presenca) {
  if (presenca == QLatin1String("online")) return QColor::fromRgba(tema::cores::verde);
  if (presenca == QLatin1String("procurando") || presenca == QLatin1String("em_partida")) return tema::cor(tema::cores::ouro);
  if (presenca == QLatin1String("ausente")) return QColor::fromRgba(0xFFD9A441);
  return QColor::fromRgba(tema::cores::textoApagado);
}

QColor corPresenca(const Json& jogador) { return corDoEstado(presencaDe(jogador)); }

// Returns null for an offline player, so the caller must check before adding it to a layout.
// Without pai, the new dot belongs to the caller.
QWidget* bolinhaPresenca(const Json& jogador, QWidget* pai) {
  const QString p = presencaDe(jogador);
  if (p == QLatin1String("offline")) return nullptr;
  return new Bolinha(corDoEstado(p), pai);
}

// A lower rank means easier to reach. Text that is not a known state gets 3, the same as offline.
int rankPresenca(const QString& presenca) {
  if (presenca == QLatin1String("online") || presenca == QLatin1String("procurando")) return 0;
  if (presenca == QLatin1String("em_partida")) return 1;
  if (presenca == QLatin1String("ausente")) return 2;
  return 3;
}

// One counter for the whole process, made on the first call. The cards listen to it, and the
// invite functions read it before they open a room.
Notificador<int>& salasAbertas() {
  static Notificador<int> salas{0};
  return salas;
}

// Has to be paired with a later salaFechou: as long as the count is above 0, the card shows no
// invite.
void salaAbriu() { salasAbertas().definir(salasAbertas().valor() + 1); }

// Held at 0, so that a surplus close does not swallow the next opening: from 0 a close leaves 0,
// and the opening after it gives 1.
void salaFechou() { salasAbertas().definir(std::max(0, salasAbertas().valor() - 1)); }

// Replaces treino by classica whether it was passed in or came from jogo.modo, so a party is not
// created for training.
QString _modoDoGrupo(const Jogo& jogo, const std::optional<QString>& modo) {
  const QString m = modo.value_or(jogo.modo);
  return m == QLatin1String("treino") ? QStringLiteral("classica") : m;
}

QString nomeLider(const Json& convite) { return textoServidor(mapaDe(convite, "lider"), "nome"); }

QString modoConvite(const Json& convite) {
  const QString m = textoServidor(convite, "modo");
  return m.isEmpty() ? QStringLiteral("classica") : m;
}

namespace {

// A null result means that there is no party; callers test it with is_object.
Json grupoDe(const Json& lido) {
  return lido.is_object() && lido.contains("grupo") && lido["grupo"].is_object() ? lido["grupo"] : Json();
}

// Accepts both shapes of lider: an object that carries an id, or the bare id itself.
QString idLiderDe(const Json& grupo) {
  const Json lider = grupo.is_object() && grupo.contains("lider") ? grupo["lider"] : Json();
  return lider.is_object() ? textoServidor(lider, "id") : textoServidor(lider);
}

// An answer that names no presence counts as online, which leads avisarConvite to the plain "sent"
// message.
QString presencaDaResposta(const Json& resposta) {
  const QString p = textoServidor(resposta, "presenca");
  return p.isEmpty() ? QStringLiteral("online") : p;
}

// A player who is searching gets the same text as one who is online; a player in a match, away or
// offline gets a text that says so.
void avisarConvite(QWidget* contexto, const QString& presenca, const QString& nome) {
  const Textos tx = Textos::de(contexto);
  Som::toque();
  QString chave = QStringLiteral("convite_enviado_x");
  if (presenca == QLatin1String("em_partida")) chave = QStringLiteral("convite_em_partida_x");
  else if (presenca == QLatin1String("ausente") || presenca == QLatin1String("offline")) chave = QStringLiteral("convite_pendente_x");
  componentes::toast(contexto, tx.t(chave, {{QStringLiteral("x"), nome}}));
}

void avisarSoLider(QWidget* contexto) { componentes::toast(contexto, Textos::de(contexto).erro(QStringLiteral("grupo_so_lider")), true); }

Json corpoCriar(const QString& modo) {
  Json c = Json::object();
  c["modo"] = modo.toStdString();
  return c;
}

Json corpoId(const QString& id) {
  Json c = Json::object();
  c["id"] = id.toStdString();
  return c;
}

// sair_do_atual is left out unless it is true, so a first answer carries no consent to leave the
// current party.
Json corpoResposta(const QString& id, bool aceitar, bool sairDoAtual) {
  Json c = Json::object();
  c["id"] = id.toStdString();
  c["aceitar"] = aceitar;
  if (sairDoAtual) c["sair_do_atual"] = true;
  return c;
}

}  // namespace

// Only a party's leader may invite, so this reads the party first, stops with a notice if somebody
// else leads it, and creates one if there is none. The result is the invited player's presence, or
// nullopt after that notice or an ApiErro.
QCoro::Task<std::optional<QString>> convidarParaTime(QWidget* contexto, Jogo& jogo, QString id, QString nome, bool abrirSala,
                                                     std::optional<QString> modo) {
  // The requests carry on after contexto is gone; only the messages and the opening of the room
  // are skipped.
  const QPointer<QWidget> vivo(contexto);
  const QString caminhoGrupo = QStringLiteral("/grupo");
  std::optional<QString> resultado;
  bool falhou = false;
  try {
    const Json lido = co_await jogo.api.get(caminhoGrupo);
    const Json grupo = grupoDe(lido);
    const bool temGrupo = grupo.is_object();
    if (temGrupo && idLiderDe(grupo) != textoServidor(jogo.perfil(), "id")) {
      if (vivo) avisarSoLider(vivo);
      co_return std::nullopt;
    }
    if (!temGrupo) co_await jogo.api.post(QStringLiteral("/grupo/criar"), corpoCriar(_modoDoGrupo(jogo, modo)));
    const Json resposta = co_await jogo.api.post(QStringLiteral("/grupo/convidar"), corpoId(id));
    const QString presenca = presencaDaResposta(resposta);
    resultado = presenca;
    if (vivo) {
      avisarConvite(vivo, presenca, nome);
      if (abrirSala && salasAbertas().valor() == 0) {
        Json atual = grupo;
        // A party that was just created is read again so that the room opens in the mode the
        // server gave it; an existing party was already read above.
        if (!temGrupo) {
          const Json relido = co_await jogo.api.get(caminhoGrupo);
          atual = grupoDe(relido);
        }
        QString modoSala = textoServidor(atual, "modo");
        if (modoSala.isEmpty()) modoSala = _modoDoGrupo(jogo, modo);
        // Tested again because the second read may have waited long enough for the widget to go.
        if (vivo) abrirSalaSemEsperar(vivo, jogo, modoSala);
      }
    }
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(vivo, std::current_exception());
    falhou = true;
  }
  if (falhou) co_return std::nullopt;
  co_return resultado;
}

// Takes the last two arguments in the other order and forwards to the overload above, so both
// spellings run the same steps.
QCoro::Task<std::optional<QString>> convidarParaTime(QWidget* contexto, Jogo& jogo, QString id, QString nome,
                                                     std::optional<QString> modo, bool abrirSala) {
  std::optional<QString> r = co_await convidarParaTime(contexto, jogo, std::move(id), std::move(nome), abrirSala, std::move(modo));
  co_return r;
}

// Leaves a running search, answers the invite, offers to change party if needed, and reads the
// invites again before it opens the room. The result is true only when the player has joined.
QCoro::Task<bool> aceitarConviteGrupo(QWidget* contexto, Jogo& jogo, Json convite, bool abrirSala) {
  const QPointer<QWidget> vivo(contexto);
  const Textos tx = Textos::de(contexto);
  const QString nome = nomeLider(convite);
  const QString id = textoServidor(convite, "id");
  Fila& fila = jogo.fila();
  // A search is cancelled before the answer is sent, and the player is told so. Any state other
  // than idle, searching or entering refuses without contacting the server.
  switch (fila.estado) {
    case EstadoFila::parada:
      break;
    case EstadoFila::procurando:
    case EstadoFila::entrando:
      co_await fila.sair();
      if (vivo) componentes::toast(vivo, tx.t(QStringLiteral("convite_busca_cancelada")));
      break;
    default:
      if (vivo) componentes::toast(vivo, tx.erro(QStringLiteral("grupo_em_partida")), true);
      co_return false;
  }
  // 0 joined, 1 refused as a member of another party, 2 failed.
  int primeiro = 0;
  // The outcome is noted in primeiro because C++ does not allow co_await inside a handler, and the
  // question below has to be awaited. A member of another party who agrees goes from 1, through
  // the second request, to 0.
  try {
    co_await jogo.api.post(QStringLiteral("/grupo/responder"), corpoResposta(id, true, false));
  } catch (const ApiErro& e) {
    // Without a live widget the question cannot be asked, so this refusal then counts as a failure
    // and nothing is shown.
    if (e.codigo == QLatin1String("grupo_ja_membro") && vivo) {
      primeiro = 1;
    } else {
      if (vivo) componentes::mostrarErro(vivo, std::current_exception());
      primeiro = 2;
    }
  }
  if (primeiro == 1) {
    componentes::OpcoesConfirmar opcoes;
    opcoes.sim = tx.t(QStringLiteral("convite_trocar_sim"));
    const QString pergunta = tx.t(QStringLiteral("convite_trocar_texto_x"), Textos::Vars{std::pair(QStringLiteral("x"), nome)});
    const bool sim = co_await componentes::confirmar(vivo, pergunta, tx.t(QStringLiteral("convite_trocar_titulo")), opcoes);
    // Saying no sends no second request, so the player's current party stays as it was.
    if (!sim) co_return false;
    try {
      co_await jogo.api.post(QStringLiteral("/grupo/responder"), corpoResposta(id, true, true));
      primeiro = 0;
    } catch (const ApiErro&) {
      if (vivo) componentes::mostrarErro(vivo, std::current_exception());
      primeiro = 2;
    }
  }
  // Read again after a failure as well as after success, since the list may have changed either
  // way.
  co_await jogo.lerConvitesGrupo();
  if (primeiro != 0) co_return false;
  if (vivo) {
    Som::toque();
    componentes::toast(vivo, tx.t(QStringLiteral("convite_aceito_x"), Textos::Vars{std::pair(QStringLiteral("x"), nome)}));
    if (abrirSala && salasAbertas().valor() == 0) abrirSalaSemEsperar(vivo, jogo, modoConvite(convite));
  }
  co_return true;
}

// A failed request is shown if the widget still lives, and the invites are read again in both
// cases.
QCoro::Task<> recusarConviteGrupo(QWidget* contexto, Jogo& jogo, Json convite) {
  const QPointer<QWidget> vivo(contexto);
  try {
    co_await jogo.api.post(QStringLiteral("/grupo/responder"), corpoResposta(textoServidor(convite, "id"), false, false));
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(vivo, std::current_exception());
  }
  co_await jogo.lerConvitesGrupo();
}

}  // namespace convite_grupo

// ---- The card ----

CartaoConviteGrupo::CartaoConviteGrupo(Jogo& jogo_, std::function<QWidget*()> contextoTopo, QWidget* pai)
    : QWidget(pai), jogo(jogo_), _contextoTopo(std::move(contextoTopo)) {
  setObjectName(QStringLiteral("cartao-convite-grupo"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const auto atualizarDepois = [this] { atualizar(); };
  // These signals cover what permitido and conviteAtual read. Without one of them, the card could
  // keep showing an invite after the reason to show it had gone.
  connect(&jogo.convitesGrupo, &NotificadorBase::mudou, this, atualizarDepois);
  connect(&jogo.emPartida, &NotificadorBase::mudou, this, atualizarDepois);
  connect(&convite_grupo::salasAbertas(), &NotificadorBase::mudou, this, atualizarDepois);
  connect(&jogo, &Jogo::mudou, this, atualizarDepois);
  _ligacaoFila = connect(&jogo.fila(), &Fila::mudou, this, atualizarDepois);
  atualizar();
}

CartaoConviteGrupo::~CartaoConviteGrupo() = default;

// The queue states let through are the ones from which aceitarConviteGrupo goes on, so the card
// does not offer an invite that would be turned down for the queue's state.
bool CartaoConviteGrupo::permitido() const {
  if (!jogo.estado || !jogo.api.token() || jogo.emPartida.valor()) return false;
  if (convite_grupo::salasAbertas().valor() >= 1) return false;
  // The cast is there only to reach fila() from a const method; the state is read and nothing is
  // changed.
  const EstadoFila f = const_cast<Jogo&>(jogo).fila().estado;
  return f == EstadoFila::parada || f == EstadoFila::procurando || f == EstadoFila::entrando;
}

// Takes the first invite in list order that is an object and was not put off. With ids 7 and 8 in
// the list, putting off 7 brings up 8.
std::optional<Json> CartaoConviteGrupo::conviteAtual() const {
  if (!permitido()) return std::nullopt;
  for (const Json& c : jogo.convitesGrupo.valor()) {
    if (!c.is_object()) continue;
    if (_dispensados.contains(textoServidor(c, "id"))) continue;
    return c;
  }
  return std::nullopt;
}

// Leaves 16 of the window free before the limits apply: a window 300 wide asks for 284, which is
// then held between larguraMinima and larguraMaxima.
int CartaoConviteGrupo::larguraPara(int largura) { return std::clamp(largura - 16, larguraMinima, larguraMaxima); }

QSize CartaoConviteGrupo::sizeHint() const {
  const int w = larguraPara(window() ? window()->width() : larguraMaxima + 16);
  if (!_conteudo) return {w, 0};
  // Content that gives no height for a width returns 0 or less here, and its plain size hint is
  // used instead.
  return {w, _conteudo->heightForWidth(w) > 0 ? _conteudo->heightForWidth(w) : _conteudo->sizeHint().height()};
}

QString CartaoConviteGrupo::rotuloAcessivel() const {
  return _texto ? _titulo + QStringLiteral(". ") + _texto->texto() : QString();
}

void CartaoConviteGrupo::atualizar() {
  const std::optional<Json> convite = conviteAtual();
  // The whole JSON is compared, so a changed leader name or mode rebuilds the card as a new invite
  // does. If nothing changed, the widgets stay and only the busy state and the size are refreshed.
  if (convite != _mostrado || (convite && !_conteudo)) {
    _mostrado = convite;
    if (_conteudo) {
      _conteudo->hide();
      // Deleted later, not at once, because this can run inside the tap handler of a button that
      // belongs to the content, as it does for depois.
      _conteudo->deleteLater();
      _conteudo = nullptr;
      // These point to children of the old content, so they are cleared with it; the lines further
      // down test them before use.
      _entrar = _depois = nullptr;
      _recusar = nullptr;
      _texto = nullptr;
    }
    if (convite) montar(*convite);
  }
  // With no invite the card lets clicks through to whatever lies under it.
  setAttribute(Qt::WA_TransparentForMouseEvents, !_conteudo);
  if (_entrar) _entrar->definirCarregando(_ocupado);
  if (_depois) _depois->setEnabled(!_ocupado);
  if (_recusar) _recusar->setEnabled(!_ocupado);
  // The root places the card by its right edge; keep that edge while the size follows the content.
  const QSize s = sizeHint();
  const int direita = geometry().right();
  updateGeometry();
  // right() is x + width - 1, hence the + 1. A card at x 100 and 300 wide has right 399; when it
  // shrinks to 280 it moves to 399 + 1 - 280 = 120, and its right edge is still 399.
  if (parentWidget() && width() > 0) setGeometry(direita + 1 - s.width(), y(), s.width(), s.height());
}

void CartaoConviteGrupo::montar(const Json& convite) {
  const Textos tx(jogo.lingua);
  const Json lider = convite.contains("lider") && convite["lider"].is_object() ? convite["lider"] : Json::object();
  const QString nome = convite_grupo::nomeLider(convite);
  const QString modo = convite_grupo::modoConvite(convite);

  auto* corpo = new QWidget;
  auto* col = new QVBoxLayout(corpo);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  auto* topo = new QHBoxLayout;
  topo->setSpacing(10);
  QString foto = textoServidor(lider, "foto_mini_url");
  if (foto.isEmpty()) foto = textoServidor(lider, "foto_url");
  topo->addWidget(new AvatarVorane({.id = textoServidor(lider, "id"),
                                    .nome = nome,
                                    .avatar = textoServidor(lider, "avatar"),
                                    .moldura = textoServidor(lider, "moldura"),
                                    .fotoUrl = foto,
                                    .cabecalhos = jogo.api.cabecalhosFoto(),
                                    .base = jogo.api.base,
                                    .tamanho = 40}),
                  0, Qt::AlignTop);
  auto* textos = new QVBoxLayout;
  textos->setSpacing(2);
  _titulo = tx.t(QStringLiteral("convite_titulo"));
  auto* titulo = new TextoVorane(_titulo.toUpper(), tema::tituloEstilo(13, {.cor = QColor::fromRgba(tema::cores::ouro)}));
  titulo->definirMaxLinhas(1);
  textos->addWidget(titulo);
  _texto = new TextoVorane(tx.t(QStringLiteral("convite_texto_x"),
                                {{QStringLiteral("x"), nome}, {QStringLiteral("m"), circulo_modo::nomeNoCirculo(tx, modo)}}),
                           tema::corpoEstilo(13));
  _texto->definirMaxLinhas(2);
  textos->addWidget(_texto);
  topo->addLayout(textos, 1);
  topo->addWidget(new CirculoModo({.modo = modo, .tamanho = 30}), 0, Qt::AlignTop);
  col->addLayout(topo);

  auto* acoes = new QHBoxLayout;
  acoes->setSpacing(8);
  _recusar = new IconeToque(Gx::fechar, {.aoTocar = [this] { recusar(); }, .rotulo = tx.t(QStringLiteral("recusar"))});
  _recusar->setObjectName(QStringLiteral("convite-recusar"));
  _depois = new BotaoVorane({.rotulo = tx.t(QStringLiteral("convite_depois")), .aoTocar = [this] { depois(); },
                             .estilo = EstiloBotao::secundario});
  _depois->setObjectName(QStringLiteral("convite-depois"));
  _entrar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("convite_entrar")), .aoTocar = [this] { entrar(); },
                             .estilo = EstiloBotao::ouro});
  _entrar->setObjectName(QStringLiteral("convite-entrar"));
  // With the Ignored policy the label lengths do not count, and the stretch factors 2 and 3 below
  // divide the room: 200 px for the two buttons gives 80 and 120.
  _depois->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  _entrar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  acoes->addWidget(_recusar);
  acoes->addWidget(_depois, 2);
  acoes->addWidget(_entrar, 3);
  col->addLayout(acoes);

  auto* painel = new PainelVorane(corpo, {.borda = QColor::fromRgba(tema::cores::ouro)});
  // Has to follow the assignments of _titulo and _texto, because rotuloAcessivel builds the name
  // from them.
  painel->setAccessibleName(rotuloAcessivel());
  painel->setAccessibleDescription(QStringLiteral("live"));
  _conteudo = painel;
  layout()->addWidget(painel);
  painel->show();
  if (QAccessible::isActive()) {
    QAccessibleEvent evento(painel, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&evento);
  }
}

// Puts the invite off on this card only: no request is sent and the invite stays in jogo's list.
// Ignored while an answer is on its way.
void CartaoConviteGrupo::depois() {
  if (!_mostrado || _ocupado) return;
  _dispensados.insert(textoServidor(*_mostrado, "id"));
  atualizar();
}

void CartaoConviteGrupo::entrar() {
  // Nobody awaits the task of a tap, so descartarFalha absorbs what _agir throws again at its end.
  [[maybe_unused]] auto t = convite_grupo::descartarFalha(_agir([this](QWidget* ctx, Json c) -> QCoro::Task<> {
    co_await convite_grupo::aceitarConviteGrupo(ctx, jogo, std::move(c), true);
  }));
}

void CartaoConviteGrupo::recusar() {
  [[maybe_unused]] auto t = convite_grupo::descartarFalha(_agir([this](QWidget* ctx, Json c) -> QCoro::Task<> {
    co_await convite_grupo::recusarConviteGrupo(ctx, jogo, std::move(c));
  }));
}

// Runs one answer at a time, with _ocupado as the lock that also disables the buttons through
// atualizar. acao is held by value, so the captures its coroutine uses stay alive in this frame.
QCoro::Task<> CartaoConviteGrupo::_agir(std::function<QCoro::Task<>(QWidget* contexto, Json convite)> acao) {
  QWidget* contexto = contextoDoTopo();
  if (!contexto || _ocupado || !_mostrado) co_return;
  const QPointer<QWidget> ctx(contexto);
  const QPointer<CartaoConviteGrupo> vivo(this);
  // A copy, since the list can change during the wait and atualizar would then replace _mostrado.
  const Json convite = *_mostrado;
  _ocupado = true;
  atualizar();
  std::exception_ptr falha;
  try {
    co_await acao(contexto, convite);
  } catch (...) {
    falha = std::current_exception();
  }
  // The lock is released after success and failure alike, but only if the card still exists.
  if (vivo) {
    _ocupado = false;
    atualizar();
  }
  if (falha) std::rethrow_exception(falha);
}
