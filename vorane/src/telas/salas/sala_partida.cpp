/*
 * Runs the lobby before a match: the party's banners, friends, invitations, chat, the search and
 * local training. Reads and actions write a small shared state (`_grupo`, `_amigos`, `_convites`,
 * `_modo`, `_ocupado`) and then call `atualizar`, which brings every area up to date from that
 * state and from the `Fila`. The mode strip, the banners and the friend list each keep a text
 * signature of what they show and are rebuilt when it changes. Party reads are numbered, so a late
 * answer cannot undo a newer one or a player's action. `_construir` has to run first, as
 * `atualizar` does nothing before the widgets exist.
 */
#include "src/telas/salas/sala_partida.hpp"
#include "src/widgets/cenario_menu.hpp"

#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/partida/tela/entrada_partida.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/fila.hpp"
#include "src/servicos/som.hpp"
#include "src/servicos/tarefas.hpp"
#include "src/telas/lobby/lobby_liga.hpp"
#include "src/telas/lobby/modos.hpp"
#include "src/telas/lobby/selecionar_modo.hpp"
#include "src/telas/salas/jogar_junto.hpp"
#include "src/widgets/aceitar_partida.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "src/widgets/circulo_modo.hpp"
#include "src/widgets/convite_grupo.hpp"
#include "src/widgets/rotas.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QAccessible>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

using namespace std::chrono_literals;

namespace {

using tema::cores::acento;
using tema::cores::verde;
using tema::cores::erro;
using tema::cores::ouro;
using tema::cores::textoApagado;

std::string emUtf8(const QString& s) { return s.toStdString(); }
// A view need not end in a zero byte, so its length is passed explicitly.
QString deSv(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

using tarefas::semEsperar;

using jogar_junto::mapasDe;

bool verdadeiroPartida(const Json& mapa, const char* chave) {
  // Just a JSON `true` counts. A missing key, null, the number 1 or the text "true" all give
  // false, and the type is tested before `get<bool>()`, which would throw on another type.
  if (!mapa.is_object()) return false;
  const auto it = mapa.find(chave);
  return it != mapa.end() && it->is_boolean() && it->get<bool>();
}

// An id from another player that may become part of an art path.
bool idSeguroPartida(const QString& id) {
  // The allowed letters leave out the slash and the dot, so an accepted id cannot add a folder
  // step to a path. "vale_2" passes; "Vale", "../x", an empty id and one of 65 characters do not.
  if (id.isEmpty() || id.size() > 64) return false;
  for (const QChar c : id)
    if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_')) return false;
  return true;
}

QString foto(const Json& j) {
  // The small picture is preferred and the full one is the fallback; with neither, the address is
  // empty.
  const QString mini = textoServidor(j, "foto_mini_url");
  return mini.isEmpty() ? textoServidor(j, "foto_url") : mini;
}

AvatarVorane* avatarDe(const Json& j, double tamanho) {
  // The widget is made without a parent, so the caller has to put it in a layout or set a parent,
  // which then owns it.
  return new AvatarVorane({.id = textoServidor(j, "id"),
                           .nome = textoServidor(j, "nome"),
                           .avatar = textoServidor(j, "avatar"),
                           .moldura = textoServidor(j, "moldura"),
                           .fotoUrl = foto(j),
                           .tamanho = tamanho});
}

TextoVorane* textoPartida(const QString& t, const tema::EstiloTexto& e, int linhas = 1) {
  auto* w = new TextoVorane(t, e);
  w->definirMaxLinhas(linhas);
  return w;
}

void limparPartida(QLayout* l) {
  while (QLayoutItem* item = l->takeAt(0)) {
    // A layout item does not own its widget, so the widget is deleted separately from the item.
    // The deletion is immediate: pointers to the removed widgets must not be used after this call.
    if (QWidget* w = item->widget()) delete w;
    else if (QLayout* filho = item->layout()) {
      limparPartida(filho);
      delete filho;
    }
    delete item;
  }
}

void anunciar(QWidget* w, const QString& nome) {
  // The search area calls this on each repaint. Without the early return a screen reader would be
  // notified again for a name that has not changed.
  if (w->accessibleName() == nome) return;
  w->setAccessibleName(nome);
  QAccessibleEvent evento(w, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&evento);
}

QString nomeArena(const QString& lingua, const ModoDef& m) {
  const ArenaDef& a = arenas::arenaPorId(m.arena);
  const TextoL& n = a.nome;
  if (lingua == QLatin1String("ja")) return deSv(n.ja);
  if (lingua == QLatin1String("en")) return deSv(n.en);
  // Portuguese is the answer for any language other than "ja" and "en".
  return deSv(n.pt);
}

// The cloth of a banner with its content on top: the banner art under a dark veil when it
// exists, else the painted pennant.
class Pano final : public QWidget {
public:
  Pano(QColor cor, bool vazio, QWidget* pai = nullptr) : QWidget(pai), _pintor{std::move(cor), vazio} {
    // The colour is read from `_pintor` because the parameter has been moved from. The accent
    // colour takes the aurora cloth and any other colour the neutral one, so a member who turns
    // ready, and therefore green, also changes cloth.
    const QString arte = _pintor.cor == QColor::fromRgba(acento) ? QStringLiteral("assets/art/ui/estandartes/estandarte_aurora.webp")
                                                                : QStringLiteral("assets/art/ui/estandartes/estandarte_neutro.webp");
    if (!vazio && Arte::existe(arte)) {
      _arte = new ImagemArte({.caminho = arte}, this);
      _arte->setAttribute(Qt::WA_TransparentForMouseEvents);
      _veu = new QWidget(this);
      _veu->setAttribute(Qt::WA_TransparentForMouseEvents);
      _veu->setAutoFillBackground(true);
      QPalette pal = _veu->palette();
      pal.setColor(QPalette::Window, tema::cor(tema::cores::fundo, 0x59 / 255.0));
      _veu->setPalette(pal);
      // `lower()` puts a widget at the very bottom, so the order of these two calls counts: the
      // veil goes down first and the art then goes below it. From bottom to top that leaves art,
      // veil and the banner's content.
      _veu->lower();
      _arte->lower();
    }
  }
  const sala_partida::PanoPintor& pintor() const { return _pintor; }
  bool comArte() const { return _arte != nullptr; }

protected:
  void resizeEvent(QResizeEvent*) override {
    if (_arte) _arte->setGeometry(rect());
    if (_veu) _veu->setGeometry(rect());
  }
  void paintEvent(QPaintEvent*) override {
    // The pennant is skipped only once a real image is showing. While the art shows its
    // placeholder or has no image, the cloth is painted here, so the banner is not blank in the
    // meantime.
    if (_arte && !_arte->mostraReserva() && !_arte->imagem().isNull()) return;
    QPainter p(this);
    _pintor.pintar(p, width(), height());
  }

private:
  sala_partida::PanoPintor _pintor;
  ImagemArte* _arte = nullptr;
  QWidget* _veu = nullptr;
};

// The spell and resonance icons of a banner (nothing for unknown or empty ids).
QWidget* preparo(const Textos& tx, const QString& spell, const QString& ress) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("sala-preparo"));
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(4);
  l->addStretch(1);
  auto nomeL = [&](const TextoL& n) { return deSv(tx.idioma() == QLatin1String("ja") ? n.ja : tx.idioma() == QLatin1String("en") ? n.en : n.pt); };
  // The position is checked before the lookup, so `centelhaPorId` is asked just for ids that are
  // in the table.
  if (!spell.isEmpty() && itens::posicaoCentelha(emUtf8(spell)) >= 0) {
    const CentelhaDef& c = itens::centelhaPorId(emUtf8(spell));
    const QString nome = nomeL(c.nome);
    auto* i = new IconeQuadrado({.caminho = Arte::centelha(spell), .sigla = nome.left(1), .cor = QColor::fromRgba(acento), .tamanho = 16});
    i->setToolTip(nome);
    l->addWidget(i);
  }
  bool ressExiste = false;
  // Here the table itself is searched for an exact match, which also keeps `ressonanciaPorId` from
  // being asked for an unknown id.
  for (const RessonanciaDef& r : itens::tabelaRessonancias)
    if (deSv(r.id) == ress) ressExiste = true;
  if (!ress.isEmpty() && ressExiste) {
    const RessonanciaDef& r = itens::ressonanciaPorId(emUtf8(ress));
    const QString nome = nomeL(r.nome);
    auto* i = new IconeQuadrado({.caminho = Arte::ressonancia(ress), .sigla = nome.left(1), .cor = QColor::fromRgba(acento), .tamanho = 16});
    i->setToolTip(nome);
    l->addWidget(i);
  }
  l->addStretch(1);
  return w;
}

// The league line: emblem and label in the league's colour.
QWidget* ligaLinha(const Textos& tx, const Json& liga) {
  QString id = textoServidor(liga, "id");
  // The id selects an emblem and a colour, and it can come from another player's data. One that
  // fails the check is replaced by "brasa" for both, while the label is still made from the league
  // data as received.
  if (!idSeguroPartida(id)) id = QStringLiteral("brasa");
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("sala-liga"));
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(3);
  l->addStretch(1);
  l->addWidget(new EmblemaLiga({.liga = id, .tamanho = 13}));
  l->addWidget(textoPartida(lobby::textoLiga(tx, liga), tema::corpoEstilo(11, {.cor = corLiga(id), .peso = 700})));
  l->addStretch(1);
  return w;
}

}  // namespace

// ---- Pure parts ----

sala_partida::LayoutEstandartes sala_partida::layoutEstandartes(double W, double H, const QString& modo, bool iaSolo, int porTime,
                                                                int outros, int pendentes) {
  LayoutEstandartes r;
  const bool treino = modo == QLatin1String("treino");
  r.solo = treino || iaSolo;
  // The number of other banners: none in training, one against the AI alone, otherwise the team
  // minus the player. A team size of 0 gives 0 rather than -1.
  r.n = treino ? 0 : iaSolo ? 1 : std::max(0, porTime - 1);
  // The own banner's width. Alone it may grow with the height: 900 by 400 gives the smaller of 504
  // and 197, so 197. In a team it takes 19 % of the width between 96 and 150: 171 is cut to 150.
  const double w = r.solo ? std::clamp(std::min(0.56 * W, (H - 6) / 2), 64.0, 218.0) : std::clamp(std::min(0.19 * W, 150.0), 96.0, 150.0);
  r.larguraMeu = w;
  // The others share what is left after the own banner and the gaps of 14. With a width of 900, w
  // = 150 and four others, the share is (900 - 150 - 70) / 4 = 170, so 0.86 of 150 decides: 129.
  // The inner `max` avoids a division by zero in training.
  r.larguraOutro = std::clamp(std::min(0.86 * w, (W - w - (r.n + 1) * 14) / std::max(r.n, 1)), 40.0, 130.0);
  // The height follows the width by 2.6 but must fit the row: w = 150 asks for 390, which fits a
  // row of 400, where 394 is free. The other banners get 86 % of it, 335.4.
  r.alturaMeu = std::max(0.0, std::min(H - 6, 2.6 * w));
  r.alturaOutro = 0.86 * r.alturaMeu;
  // Members come first, then pending invitations, then free places. With 4 places, 1 member and 1
  // invitation, the list is member, waiting, free, free. `LinhaEstandartes::reconstruir` relies on
  // this count when it takes entries from its two lists.
  for (int i = 0; i < r.n; ++i)
    r.vagas.push_back(i < outros ? Vaga::membro : i < outros + pendentes ? Vaga::aguardando : Vaga::livre);
  // The own banner stands in the middle: with 4 others 2 go to its left, with 3 just 1, and with 1
  // none, so it is then the leftmost.
  r.aEsquerda = r.n / 2;
  return r;
}

void sala_partida::PanoPintor::pintar(QPainter& p, double w, double h) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The cloth is a rectangle ending in a point. The sides stop 0.32 of the width above the bottom:
  // at 100 by 260 they end at y = 228 and the point is at (50, 260).
  QPainterPath contorno;
  contorno.moveTo(0, 0);
  contorno.lineTo(w, 0);
  contorno.lineTo(w, h - 0.32 * w);
  contorno.lineTo(w / 2, h);
  contorno.lineTo(0, h - 0.32 * w);
  contorno.closeSubpath();
  // An empty place gets a faint fill and a thin edge and ends here. It needs its own `restore()`
  // to match the `save()` above.
  if (vazio) {
    p.fillPath(contorno, tema::cor(tema::cores::noite, 0x33 / 255.0));
    QColor c = cor;
    c.setAlphaF(0.22);
    p.strokePath(contorno, QPen(c, 1));
    p.restore();
    return;
  }
  p.fillPath(contorno, QColor::fromRgba(0xF00A1826));
  QColor tinta = cor;
  tinta.setAlphaF(0.08);
  p.fillPath(contorno, tinta);
  // The bar starts 4 to the left of the cloth and ends 4 to its right. It is painted before the
  // golden edge, so the edge stays visible on top of it.
  p.fillRect(QRectF(-4, 0, w + 8, 5), QColor::fromRgba(tema::cores::bronze));
  QColor dourado = QColor::fromRgba(ouro);
  dourado.setAlphaF(0.85);
  p.strokePath(contorno, QPen(dourado, 2));
  // The inner line keeps a distance that grows with the width. At 100 by 260, k is 7: the line
  // starts at y = 11, its sides end at 225.2 and its point is at 248.8.
  const double k = 0.07 * w;
  QPainterPath dentro;
  dentro.moveTo(k, 4 + k);
  dentro.lineTo(w - k, 4 + k);
  dentro.lineTo(w - k, h - 0.32 * w - 0.4 * k);
  dentro.lineTo(w / 2, h - 1.6 * k);
  dentro.lineTo(k, h - 0.32 * w - 0.4 * k);
  dentro.closeSubpath();
  QColor interno = cor;
  interno.setAlphaF(0.35);
  p.strokePath(dentro, QPen(interno, 1));
  p.restore();
}

QString sala_partida::visto(const Textos& tx, const Json& valor, const QDateTime& agora) {
  const QString t = valor.is_string() ? QString::fromStdString(valor.get<std::string>()) : QString();
  // The format with milliseconds is tried first and the plain one after it. A value that is
  // missing, not a text or unreadable in both ends as the plain offline label, without a duration.
  QDateTime quando = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!quando.isValid()) quando = QDateTime::fromString(t, Qt::ISODate);
  if (t.isEmpty() || !quando.isValid()) return tx.t(QStringLiteral("grupo_offline"));
  // A time in the future, as from a server clock that runs ahead, would give negative minutes; it
  // is held at 0 and shown as "0 min".
  const qint64 m = std::max<qint64>(0, quando.secsTo(agora) / 60);
  QString x;
  // Minutes up to 59, hours up to 47, then days, each rounded down. So 59 gives "59 min", 60 gives
  // "1 h", 2879 gives "47 h" and 2880 gives "2 d"; "1 d" does not occur.
  if (m < 60) x = QString::number(m) + QStringLiteral(" min");
  else if (m < 2880) x = QString::number(m / 60) + QStringLiteral(" h");
  else x = QString::number(m / 1440) + QStringLiteral(" d");
  return tx.t(QStringLiteral("status_offline_x"), {{QStringLiteral("x"), x}});
}

QString sala_partida::cortarPontos(const QString& t, int maximo) {
  int pontos = 0;
  qsizetype i = 0;
  while (i < t.size()) {
    // Two units that form a surrogate pair are one code point and are stepped over together, so a
    // cut cannot split them. For a letter, a pair and a letter with a limit of 2, the count
    // reaches 2 at index 3, and the first three units are kept. A lone surrogate counts as one.
    const qsizetype passo = (t.at(i).isHighSurrogate() && i + 1 < t.size() && t.at(i + 1).isLowSurrogate()) ? 2 : 1;
    if (pontos == maximo) return t.left(i);
    ++pontos;
    i += passo;
  }
  return t;
}

// ---- Creation and lifecycle ----

TelaSalaPartida::TelaSalaPartida(Jogo& jogo_, QString modo_, bool navegacao_)
    : TelaSalaPartida(jogo_, std::move(modo_), navegacao_,
                      [](QWidget* contexto, TreinoConfig config) { return partida::abrirTreinoLocal(contexto, std::move(config)); }) {}

TelaSalaPartida::TelaSalaPartida(Jogo& jogo_, QString modo_, bool navegacao_, AbrirTreino abrirTreino, QWidget* pai)
    : QWidget(pai), jogo(jogo_), modo(std::move(modo_)), navegacao(navegacao_), _modo(modo), _abrirTreino(std::move(abrirTreino)) {
  // `modo` keeps the mode the screen was opened with, while `_modo` is the current one and changes
  // with the player, the leader or the server. The opener for training is passed in and may be
  // empty, which `_treinarLocal` checks.
  setObjectName(QStringLiteral("TelaSalaPartida"));
  // 1. The app lifecycle.
  _primeiroPlano = CicloDeVida::instancia().primeiroPlano();
  connect(&CicloDeVida::instancia(), &CicloDeVida::mudou, this, [this](EstadoCiclo e) {
    _primeiroPlano = e == EstadoCiclo::retomado;
    // Party reads stop in the background, so returning to the front reads at once instead of
    // waiting for the next tick.
    if (_primeiroPlano) semEsperar(_carregarGrupo());
  });
  // 2. One more open room, after the first frame.
  QPointer<TelaSalaPartida> vivo(this);
  QTimer::singleShot(0, this, [this] {
    // The flag records that this screen was really counted. A screen destroyed before its first
    // pass through the event loop never runs this, and the destructor then has nothing to
    // subtract.
    _contou = true;
    convite_grupo::salasAbertas().definir(convite_grupo::salasAbertas().valor() + 1);
  });
  // 3. The queue.
  connect(&fila(), &Fila::mudou, this, &TelaSalaPartida::_filaMudou);
  // The widgets must be there before the reads start and before the first `_filaMudou`, since all
  // of them end in `atualizar`.
  _construir();
  // 4. The preferred lanes.
  semEsperar([](QPointer<TelaSalaPartida> v, Jogo& j) -> QCoro::Task<> {
    // The lambda captures nothing and takes its values as parameters. Parameters are copied into
    // the coroutine, while captures would stay in the lambda object, which is gone by the time the
    // load finishes.
    co_await RotasPreferidas::carregar(j);
    if (v) v->atualizar();
  }(vivo, jogo));
  // 5. Friends and party.
  semEsperar(_carregarAmigos());
  semEsperar(_carregarGrupo());
  // 6. The party refresh.
  connect(&_timerGrupo, &QTimer::timeout, this, &TelaSalaPartida::_tiqueGrupo);
  jogo.relogio().iniciar(_timerGrupo, periodoGrupo);
  // 7. The search repaint, when the queue already runs.
  _filaMudou();
}

TelaSalaPartida::~TelaSalaPartida() {
  _timerGrupo.stop();
  // Stops the search repaint before the widgets it writes to are destroyed.
  _timerBusca.reset();
  // Posted to the application, because this object no longer exists when the timer fires. The
  // lower bound keeps the count from going below 0.
  if (_contou)
    QTimer::singleShot(0, qApp, [] { convite_grupo::salasAbertas().definir(std::max(0, convite_grupo::salasAbertas().valor() - 1)); });
}

void TelaSalaPartida::_tiqueGrupo() {
  // A tick during an action is skipped: its answer would be about the party before the action, and
  // `_acaoGrupo` reads again by itself when it ends.
  if (_primeiroPlano && !_ocupado) semEsperar(_carregarGrupo());
  if (_primeiroPlano) {
    ++_tiques;
    // Friends are read on every third tick in the foreground (3, 6, 9 and so on). Background ticks
    // are not counted, so the rhythm continues where it stopped.
    if (_tiques % 3 == 0) semEsperar(_carregarAmigos());
  }
}

void TelaSalaPartida::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The veto belongs to the route, which may not be found until the screen is placed in one; that
  // is why this happens on show and not in the constructor. If there is no route yet, the flag
  // stays false and the next show tries again.
  if (_vetoInstalado) return;
  if (Rota* rota = Rota::de(this)) {
    _vetoInstalado = true;
    QPointer<TelaSalaPartida> vivo(this);
    rota->aoPedirFechar(this, [vivo] {
      if (!vivo) return true;
      // Leaving is allowed when the queue is idle, or above when the screen is already gone.
      // Otherwise the player is told to cancel first and the route stays open.
      if (vivo->fila().estado == EstadoFila::parada) return true;
      componentes::toast(vivo, Textos(vivo->jogo.lingua).t(QStringLiteral("sala200_cancele_antes")));
      return false;
    });
  }
}

// ---- Derived values ----

Fila& TelaSalaPartida::fila() const { return jogo.fila(); }

bool TelaSalaPartida::_social() const {
  // When this is false, neither the party nor the friends are read, and a tap on a free banner
  // explains that the account must be linked instead of opening the invitation panel.
  return _modo != QLatin1String("treino") && !jogo.convidado() && !jogo.socialBloqueado();
}

QString TelaSalaPartida::meuId() const { return textoServidor(jogo.perfil(), "id"); }

bool TelaSalaPartida::_lider() const {
  // Someone without a party decides alone, so the checks for changing the mode or inviting need no
  // separate case for it.
  if (!_grupo) return true;
  return textoServidor(*_grupo, "lider") == meuId();
}

std::vector<Json> TelaSalaPartida::_membros() const { return _grupo ? mapasDe(*_grupo, "membros") : std::vector<Json>{}; }
std::vector<Json> TelaSalaPartida::_pendentes() const { return _grupo ? mapasDe(*_grupo, "pendentes") : std::vector<Json>{}; }
std::vector<Json> TelaSalaPartida::_chat() const { return _grupo ? mapasDe(*_grupo, "chat") : std::vector<Json>{}; }

int TelaSalaPartida::_porTime() const { return arenas::modoPorId(emUtf8(_modo)).porTime; }

bool TelaSalaPartida::_iaSolo() const {
  // A pending invitation is enough to end this state. It then stops being a game for one: the row
  // goes from a single other banner to the full team, and the training button disappears.
  return _modo == QLatin1String("ia") && _membros().size() <= 1 && _pendentes().empty();
}

Json TelaSalaPartida::meuMembro() const {
  const QString eu = meuId();
  for (const Json& m : _membros())
    if (textoServidor(m, "id") == eu) return m;
  // An empty object rather than null lets callers ask for a key directly; `pronto`, for example,
  // then reads as false.
  return Json::object();
}

// With 12 messages and 9 seen the result is 3. If the server sends a shorter list than the one
// last seen, the difference is negative and becomes 0; the badge stops at 99.
int TelaSalaPartida::chatNaoLido() const { return std::clamp(static_cast<int>(_chat().size()) - _chatVisto, 0, 99); }

bool TelaSalaPartida::_rotaAtual() const {
  Rota* r = Rota::de(this);
  return r && r->ehAtual();
}

// ---- Server reads ----

QCoro::Task<> TelaSalaPartida::_carregarGrupo() {
  if (!_social()) co_return;
  const QPointer<TelaSalaPartida> vivo(this);
  // The number is taken before the request leaves, so it tells the order of sending, not that of
  // the answers.
  const int seq = ++_seqGrupo;
  Api& api = jogo.api;
  Json r;
  try {
    r = co_await api.get(QStringLiteral("/grupo"));
  } catch (...) {
    // A failed read is silent and changes nothing: the last known party stays on screen and a
    // later tick asks again.
    co_return;
  }
  if (!vivo) co_return;
  // Only the newest answer, and none sent before the last party or queue action.
  if (seq <= _seqAplicado || seq <= _marcoAcao) co_return;
  _seqAplicado = seq;
  const Json grupo = r.is_object() && r.contains("grupo") ? r["grupo"] : Json();
  // An answer without a party object means the player is in none, so the old party is cleared
  // rather than kept.
  _grupo = grupo.is_object() ? std::optional<Json>(grupo) : std::nullopt;
  _convites = mapasDe(r, "convites");
  if (_grupo) {
    const QString m = textoServidor(*_grupo, "modo");
    // The server's mode is accepted only if looking it up gives back that same id. An id the table
    // does not know is therefore ignored and the screen keeps its mode.
    if (!m.isEmpty() && m != _modo && deSv(arenas::modoPorId(emUtf8(m)).id) == m) _modo = m;
  }
  const Json filaGrupo = r.is_object() && r.contains("fila") ? r["fila"] : Json();
  // This is how a member follows a search that the leader started: the server reports a queue
  // while the local one is still idle. A queue that already runs is left alone.
  if (filaGrupo.is_object() && textoServidor(filaGrupo, "estado") != QLatin1String("nenhuma") && fila().estado == EstadoFila::parada) {
    QString m = textoServidor(filaGrupo, "modo");
    if (m.isEmpty()) m = _modo;
    fila().acompanhar(m);
  }
  atualizar();
}

int TelaSalaPartida::_ordem(const Json& amigo) {
  const QString p = convite_grupo::presencaDe(amigo);
  // The rank is the sort key of the friend list, lowest first: whoever can play now comes before
  // those in a match or away. Offline and any unknown presence share the last rank.
  if (p == QLatin1String("online")) return 0;
  if (p == QLatin1String("procurando")) return 1;
  if (p == QLatin1String("em_partida")) return 2;
  if (p == QLatin1String("ausente")) return 3;
  return 4;
}

QCoro::Task<> TelaSalaPartida::_carregarAmigos() {
  if (!_social()) {
    // Marked as loaded although nothing was read, so the spinner does not wait for an answer that
    // will not come.
    _amigosCarregados = true;
    co_return;
  }
  const QPointer<TelaSalaPartida> vivo(this);
  Api& api = jogo.api;
  Json r;
  try {
    r = co_await api.get(QStringLiteral("/amigos"));
  } catch (...) {
    if (vivo) {
      // A failure ends the spinner too. `_amigos` is untouched, so the previous list stays if
      // there was one.
      _amigosCarregados = true;
      atualizar();
    }
    co_return;
  }
  if (!vivo) co_return;
  std::vector<Json> amigos = mapasDe(r, "amigos");
  // A stable sort keeps the server's order among friends of equal rank, so they do not change
  // places between two reads.
  std::stable_sort(amigos.begin(), amigos.end(), [](const Json& a, const Json& b) { return _ordem(a) < _ordem(b); });
  _amigos = std::move(amigos);
  const Json codigo = r.is_object() && r.contains("codigo") ? r["codigo"] : Json();
  // Without a code here, `_painelCodigo` falls back to the one in the profile.
  _codigo = codigo.is_string() ? std::optional<QString>(QString::fromStdString(codigo.get<std::string>())) : std::nullopt;
  _amigosCarregados = true;
  atualizar();
}

// ---- Actions ----

QCoro::Task<bool> TelaSalaPartida::_acaoGrupo(QString acao, Json corpo) {
  // One party action at a time. The caller gets false both for a refused second action and for a
  // failed one, and true only when the server accepted the post.
  if (_ocupado) co_return false;
  const QPointer<TelaSalaPartida> vivo(this);
  _ocupado = true;
  // Marked before the post and again after it. The first mark rejects answers to reads already on
  // their way; the second also rejects reads sent while the post was running, which may still
  // describe the old party.
  _marcarAcao();
  atualizar();
  Api& api = jogo.api;
  bool ok = false;
  std::exception_ptr outra;
  try {
    const QString caminho = QStringLiteral("/grupo/") + acao;
    const Json envio = corpo.is_object() ? corpo : Json::object();
    co_await api.post(caminho, envio);
    ok = true;
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(vivo, std::current_exception());
  } catch (...) {
    // Other failures are kept and thrown again at the end. The busy flag has to be cleared and the
    // party read first, and a `co_await` is not allowed inside a `catch` block.
    outra = std::current_exception();
  }
  // With the screen gone no member may be touched, so this branch works with local variables
  // alone.
  if (!vivo) {
    if (outra) std::rethrow_exception(outra);
    co_return ok;
  }
  _ocupado = false;
  _marcarAcao();
  atualizar();
  // The result of the action is not taken from the post's answer; the party is read anew, and the
  // caller continues after that read.
  co_await _carregarGrupo();
  if (outra) std::rethrow_exception(outra);
  co_return ok;
}

QCoro::Task<> TelaSalaPartida::_trocarModo() {
  if (_modo == QLatin1String("treino")) co_return;
  const QPointer<TelaSalaPartida> vivo(this);
  Jogo& j = jogo;
  const QString atual = _modo;
  const std::optional<QString> novo = co_await selecionar_modo::abrirTrocarModo(this, j, atual);
  if (!vivo || !novo || *novo == _modo) co_return;
  if (_grupo) {
    // Leadership is checked after the panel closes, because it may have passed to someone else
    // while the panel was open.
    if (!_lider()) co_return;
    const Json corpo = {{"modo", emUtf8(*novo)}};
    // In a party the server has to accept the mode first. If it refuses, the local choice below is
    // not made, so screen and party do not drift apart.
    const bool ok = co_await _acaoGrupo(QStringLiteral("modo"), corpo);
    if (!ok || !vivo) co_return;
  }
  co_await j.escolherModo(*novo);
  if (!vivo) co_return;
  _modo = *novo;
  atualizar();
}

void TelaSalaPartida::_filaMudou() {
  Fila& f = fila();
  if (f.estado == EstadoFila::parada) {
    // The timer exists just while the queue is not idle. Its presence also tells a running search
    // from a new one, so repeated changes of state do not start it again.
    _timerBusca.reset();
  } else if (!_timerBusca) {
    _timerBusca = std::make_unique<QTimer>();
    connect(_timerBusca.get(), &QTimer::timeout, this, &TelaSalaPartida::tiqueBusca);
    jogo.relogio().iniciar(*_timerBusca, periodoBusca);
  }
  if (f.estado == EstadoFila::aceitar) semEsperar(aceitar_partida::mostrarAceitarPartida(this, f));
  // The flag makes sure the screens are closed once, even if the queue signals more changes while
  // it is ready.
  if (f.estado == EstadoFila::pronta && !_saiuParaPartida) {
    Rota* rota = Rota::de(this);
    if (rota && rota->ativa()) {
      _saiuParaPartida = true;
      QPointer<TelaSalaPartida> vivo(this);
      // Closing is put off to the next pass of the event loop: this method runs inside the signal
      // `Fila::mudou`, and closing the route here could destroy the receiver in the middle of it.
      // The predicate matches no route, so it names none to stop at.
      QTimer::singleShot(0, this, [vivo] {
        if (!vivo) return;
        if (Navegador* nav = Navegador::de(vivo)) nav->fecharAte([](const Rota&) { return false; });
      });
    }
  }
  atualizar();
}

namespace {
QCoro::Task<> treinarLocalDe(QPointer<TelaSalaPartida> sala, int d) {
  // A free coroutine that keeps its own guarded pointer, so the queue can hold it as an
  // alternative without keeping the screen alive. If the screen has gone, it ends without doing
  // anything.
  if (sala) co_await sala->_treinarLocal(d);
}
}  // namespace

QCoro::Task<> TelaSalaPartida::_procurar() {
  Fila& f = fila();
  // The same button has three meanings from here on. Alone, the player enters the queue; a party
  // leader sets the mode and starts; another member switches between ready and not ready.
  if (_ocupado || f.estado != EstadoFila::parada) co_return;
  const QPointer<TelaSalaPartida> vivo(this);
  Jogo& j = jogo;
  const Textos tx(j.lingua);
  // Training and play against the AI need a full account; anyone signed out or a guest gets a
  // message and nothing is sent.
  if ((_modo == QLatin1String("treino") || _modo == QLatin1String("ia")) && (!j.logado() || j.convidado())) {
    componentes::toast(this, tx.t(QStringLiteral("treino_exige_conta")), true);
    co_return;
  }
  if (!emGrupo()) {
    Som::toque();
    const QString m = _modo;
    _marcarAcao();
    co_await j.escolherModo(m);
    // The mode can change while the choice is being saved, for example through the selector.
    // Entering the queue with the old `m` would then search for something the screen no longer
    // shows.
    if (!vivo || _modo != m) co_return;
    const int d = std::clamp(j.dificuldade, 1, 3);
    const bool ia = m == QLatin1String("ia");
    Fila::Alternativa alternativa;
    // Only the AI mode gets an alternative and a difficulty; the other modes pass both empty. The
    // difficulty is fixed here, between 1 and 3, so a later change of the setting does not affect
    // this search.
    if (ia) alternativa = [vivo, d] { return treinarLocalDe(vivo, d); };
    std::optional<TreinoConfig> semTreino;
    std::optional<int> dificuldade;
    if (ia) dificuldade = d;
    co_await f.entrar(m, std::move(semTreino), std::move(alternativa), dificuldade);
    if (!vivo) co_return;
    Navegador* nav = Navegador::de(this);
    if (f.erro && _rotaAtual() && nav && !nav->podeFechar()) componentes::toast(this, tx.erro(*f.erro), true);
    co_return;
  }
  if (_lider()) {
    // The start request carries no mode, so a party whose mode differs from the one on screen is
    // corrected first. If that fails, the match is not started.
    if (textoServidor(*_grupo, "modo") != _modo) {
      const Json corpo = {{"modo", emUtf8(_modo)}};
      const bool ok = co_await _acaoGrupo(QStringLiteral("modo"), corpo);
      if (!ok || !vivo) co_return;
    }
    const bool ok = co_await _acaoGrupo(QStringLiteral("jogar"));
    // The read at the end of `_acaoGrupo` may already have found the queue and begun to follow it,
    // hence the test for an idle queue.
    if (ok && vivo && f.estado == EstadoFila::parada) f.acompanhar(_modo);
    co_return;
  }
  const bool pronto = verdadeiroPartida(meuMembro(), "pronto");
  // Sends the opposite of the member's last known state.
  const Json corpo = {{"pronto", !pronto}};
  co_await _acaoGrupo(QStringLiteral("pronto"), corpo);
}

QCoro::Task<> TelaSalaPartida::_treinarLocal(int d) {
  // Checked again because this may run long after the search began: by then the player may have
  // opened another screen, invited a friend or entered a match.
  if (!_rotaAtual() || !_iaSolo() || jogo.emPartida.valor()) co_return;
  const ModoDef& m = arenas::modoPorId("ia");
  Jogo& j = jogo;
  // A copy held by the coroutine, so the opener stays valid even if the screen is destroyed while
  // the training runs.
  const AbrirTreino abrir = _abrirTreino;
  TreinoConfig config{.arena = deSv(m.arena),
                      .objetivo = QStringLiteral("treino"),
                      .porTime = m.porTime,
                      .dificuldade = std::clamp(d, 1, 3),
                      .heroi = j.heroiAtual(),
                      .nome = textoServidor(j.perfil(), "nome"),
                      .bots = true,
                      .balanceamento = j.balanceamento};
  // Must be paired with `saiuDaPartida` below. Both `catch` blocks swallow the failure after
  // logging it, so that the second call is reached and the game is not left marked as in a match.
  j.entrouEmPartida();
  try {
    if (abrir) co_await abrir(this, std::move(config));
  } catch (const std::exception& e) {
    qWarning("local training failed: %s", e.what());
  } catch (...) {
    qWarning("local training failed");
  }
  j.saiuDaPartida();
}

QCoro::Task<> TelaSalaPartida::_aceitar(Json convite) {
  // Follows the same order as `_acaoGrupo`: set busy and mark, wait, clear and mark, read the
  // party. The work in between belongs to `convite_grupo`, which does not know this screen's
  // flags.
  if (_ocupado) co_return;
  const QPointer<TelaSalaPartida> vivo(this);
  _ocupado = true;
  _marcarAcao();
  atualizar();
  Jogo& j = jogo;
  std::exception_ptr falha;
  try {
    co_await convite_grupo::aceitarConviteGrupo(this, j, std::move(convite), false);
  } catch (...) {
    falha = std::current_exception();
  }
  if (vivo) {
    _ocupado = false;
    _marcarAcao();
    atualizar();
    co_await _carregarGrupo();
  }
  // Thrown again only after the screen is back in order, and also when the screen is gone, so that
  // the caller still learns of the failure.
  if (falha) std::rethrow_exception(falha);
}

QCoro::Task<> TelaSalaPartida::_convidar(QString id) {
  if (_ocupado) co_return;
  QString nome;
  // The name is looked up before the first wait, since a friend read could replace the list in
  // between. An id that is not in the list leaves the name empty.
  for (const Json& a : _amigos)
    if (textoServidor(a, "id") == id) nome = textoServidor(a, "nome");
  const QPointer<TelaSalaPartida> vivo(this);
  _ocupado = true;
  // The mark keeps a read that was sent before the invitation from hiding the new pending place
  // when its answer arrives late.
  _marcarAcao();
  atualizar();
  Jogo& j = jogo;
  std::exception_ptr falha;
  try {
    std::optional<QString> modoConvite = _modo;
    co_await convite_grupo::convidarParaTime(this, j, id, nome, std::move(modoConvite), false);
  } catch (...) {
    falha = std::current_exception();
  }
  if (vivo) {
    _ocupado = false;
    _marcarAcao();
    atualizar();
    co_await _carregarGrupo();
  }
  if (falha) std::rethrow_exception(falha);
}

QCoro::Task<> TelaSalaPartida::_rotas() {
  const QPointer<TelaSalaPartida> vivo(this);
  Jogo& j = jogo;
  const auto par = co_await rotas::escolherRotas(this);
  // Closing the chooser without a pair leaves the saved lanes as they are.
  if (!par || !vivo) co_return;
  try {
    co_await RotasPreferidas::salvar(j, par->first, par->second);
  } catch (const ApiErro&) {
    // Shown only if the screen still exists. The update after it runs in both cases, so the banner
    // and the footer show whatever `RotasPreferidas` holds now.
    if (vivo) componentes::mostrarErro(vivo, std::current_exception());
  }
  if (vivo) atualizar();
}

QCoro::Task<> TelaSalaPartida::_cancelar() {
  // Without the mark, an answer sent before the cancel could still report a queue, and
  // `_carregarGrupo` would start to follow it again right after the player left.
  _marcarAcao();
  Fila& f = fila();
  co_await f.sair();
}

// ---- Panels ----

QCoro::Task<> TelaSalaPartida::_abrirConvidar() {
  // Members and people already invited are left out. With ten friends, one in the party and one
  // pending, the panel offers eight.
  QSet<QString> fora;
  for (const Json& m : _membros()) fora.insert(textoServidor(m, "id"));
  for (const Json& p : _pendentes()) fora.insert(textoServidor(p, "id"));
  std::vector<Json> candidatos;
  for (const Json& a : _amigos)
    if (!fora.contains(textoServidor(a, "id"))) candidatos.push_back(a);
  const QPointer<TelaSalaPartida> vivo(this);
  const Textos tx(jogo.lingua);
  std::function<QWidget*(std::function<void(QString)>)> construtor =
      [candidatos, tx](std::function<void(QString)> fechar) -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("sala-convidar"));
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(16, 12, 16, 16);
        v->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("grupo_convidar"))));
        if (candidatos.empty()) {
          v->addWidget(new EstadoVazio(tx.t(QStringLiteral("sala204_sem_amigos")), Gx::amigos));
          return w;
        }
        for (const Json& a : candidatos) {
          auto* linha = new QWidget;
          auto* h = new QHBoxLayout(linha);
          h->setContentsMargins(6, 4, 6, 4);
          h->addWidget(avatarDe(a, 32));
          auto* col = new QVBoxLayout;
          col->setSpacing(0);
          col->addWidget(textoPartida(textoServidor(a, "nome"), tema::corpoEstilo(14, {.peso = 700})));
          QString sub = tx.t(QStringLiteral("presenca_") + convite_grupo::presencaDe(a));
          if (a.contains("liga") && a["liga"].is_object()) sub += QStringLiteral(" · ") + lobby::textoLiga(tx, a["liga"]);
          col->addWidget(textoPartida(sub, tema::corpoEstilo(12, {.cor = QColor::fromRgba(textoApagado)})));
          h->addLayout(col, 1);
          h->addWidget(new IconeVorane({.glifo = Gx::mais, .tamanho = 20, .cor = QColor::fromRgba(acento)}));
          const QString id = textoServidor(a, "id");
          // A tap closes the panel with the friend's id as its result. The invitation itself goes
          // out after the panel has closed, through `_convidar`.
          auto* toque = new ToqueVorane(linha, {.aoTocar = [fechar, id] { fechar(id); }});
          toque->setObjectName(QStringLiteral("convidar:") + id);
          v->addWidget(toque);
        }
        return w;
      };
  const componentes::OpcoesAbrirPainel opcoes{.largura = 460};
  const std::optional<QString> id = co_await componentes::abrirPainel<QString>(this, std::move(construtor), opcoes);
  if (id && vivo) co_await _convidar(*id);
}

QCoro::Task<bool> TelaSalaPartida::_adicionarAmigo(QPointer<QLineEdit> campo) {
  if (!campo) co_return false;
  // Spaces around a pasted code are removed and the letters made capital before sending, which
  // covers text that did not pass through the handler for typed input.
  const QString codigo = campo->text().trimmed().toUpper();
  if (codigo.isEmpty()) co_return false;
  const QPointer<TelaSalaPartida> vivo(this);
  const Textos tx(jogo.lingua);
  Api& api = jogo.api;
  const Json corpo = {{"codigo", emUtf8(codigo)}};
  try {
    co_await api.post(QStringLiteral("/amigos/adicionar"), corpo);
  } catch (const ApiErro&) {
    // The field is the place where the message appears, and it may be gone if the panel was closed
    // during the request. On a failure the typed code stays in it.
    if (campo) componentes::mostrarErro(campo, std::current_exception());
    co_return false;
  }
  if (campo) componentes::toast(campo, tx.t(QStringLiteral("sala200_pedido_enviado")));
  co_return true;
}

QCoro::Task<> TelaSalaPartida::_painelCodigo() {
  const Textos tx(jogo.lingua);
  QString meu = _codigo.value_or(QString());
  // The code from the friend read comes first; the profile fills in when that read has not arrived
  // or brought none.
  if (meu.isEmpty()) meu = textoServidor(jogo.perfil(), "codigo_amigo");
  const QPointer<TelaSalaPartida> vivo(this);
  std::function<QWidget*(std::function<void(bool)>)> construtor =
      [this, tx, meu, vivo](std::function<void(bool)> fechar) -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("sala-codigo"));
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(18, 12, 18, 18);
        v->setSpacing(10);
        v->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("sala200_codigo"))));
        v->addWidget(textoPartida(tx.t(QStringLiteral("sala200_codigo_explica")), tema::corpoEstilo(13, {.cor = QColor::fromRgba(textoApagado)}), 4));
        auto* linha = new QHBoxLayout;
        auto* proprio = textoPartida(meu, tema::tituloEstilo(26, {.cor = QColor::fromRgba(ouro), .espaco = 4}));
        proprio->setObjectName(QStringLiteral("sala-codigo-meu"));
        linha->addWidget(proprio, 1);
        auto* copiar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("sala200_copiar")), .estilo = EstiloBotao::secundario});
        copiar->setObjectName(QStringLiteral("sala-copiar"));
        // The copy button was made without an action and gets one only when there is a code to
        // copy.
        if (!meu.isEmpty()) {
          QPointer<QWidget> alvo(w);
          copiar->definir({.rotulo = tx.t(QStringLiteral("sala200_copiar")),
                           .aoTocar =
                               [meu, alvo, tx] {
                                 QGuiApplication::clipboard()->setText(meu);
                                 if (alvo) componentes::toast(alvo, tx.t(QStringLiteral("sala200_copiado")));
                               },
                           .estilo = EstiloBotao::secundario});
        }
        linha->addWidget(copiar);
        v->addLayout(linha);
        auto* campo = new CampoVorane(controles::campoVorane(tx.t(QStringLiteral("sala200_codigo_dele"))));
        campo->setObjectName(QStringLiteral("sala-codigo-campo"));
        QLineEdit* editor = campo->editor();
        QObject::connect(editor, &QLineEdit::textEdited, editor, [editor](const QString& t) {
          const QString maiusculo = t.toUpper();
          if (maiusculo != t) {
            // `setText` puts the cursor at the end, which would disturb typing in the middle of
            // the code, so its position is saved and restored. It does not emit `textEdited`, so
            // the handler does not call itself.
            const int cursor = editor->cursorPosition();
            editor->setText(maiusculo);
            editor->setCursorPosition(cursor);
          }
        });
        v->addWidget(campo);
        const QPointer<QLineEdit> ed(editor);
        auto* enviar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("sala200_adicionar")),
                                        .aoTocar =
                                            [vivo, ed, fechar] {
                                              if (!vivo) return;
                                              // Pointers and the close function are passed as
                                              // parameters, not captured, because the lambda
                                              // object ends before the request does.
                                              semEsperar([](QPointer<TelaSalaPartida> s, QPointer<QLineEdit> e, std::function<void(bool)> f) -> QCoro::Task<> {
                                                if (!s) co_return;
                                                const bool ok = co_await s->_adicionarAmigo(e);
                                                // The panel closes only after success and only while
                                                // its field still exists; otherwise it stays open
                                                // for another try.
                                                if (ok && e) f(true);
                                              }(vivo, ed, fechar));
                                            },
                                        .estilo = EstiloBotao::ouro,
                                        .larguraTotal = true});
        enviar->setObjectName(QStringLiteral("sala-adicionar"));
        v->addWidget(enviar);
        Q_UNUSED(this);
        return w;
      };
  const componentes::OpcoesAbrirPainel opcoes{.largura = 460};
  co_await componentes::abrirPainel<bool>(this, std::move(construtor), opcoes);
}

namespace {

// The message list of the chat panel, newest at the bottom.
void preencherChat(QVBoxLayout* lista, const std::vector<Json>& chat, const QString& eu, const Textos& tx) {
  // The list is made anew each time, so the caller needs no record of which messages it already
  // holds.
  limparPartida(lista);
  if (chat.empty()) {
    lista->addWidget(new EstadoVazio(tx.t(QStringLiteral("sala200_chat_vazio")), Gx::chat));
    return;
  }
  // The stretch comes before the rows and takes up the free space, so a short conversation sits at
  // the bottom, next to the input.
  lista->addStretch(1);
  for (const Json& m : chat) {
    auto* linha = new QWidget;
    linha->setObjectName(QStringLiteral("sala-chat-linha"));
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(0);
    const bool meu = textoServidor(m, "de") == eu;
    h->addWidget(textoPartida(textoServidor(m, "nome") + QStringLiteral(": "),
                       tema::corpoEstilo(13, {.cor = QColor::fromRgba(meu ? ouro : acento), .peso = 800})),
                 0, Qt::AlignTop);
    const Json t = m.contains("texto") ? m["texto"] : Json();
    // A text is taken exactly as sent; any other type goes through `textoServidor`. One message
    // takes at most 6 lines.
    h->addWidget(textoPartida(t.is_string() ? QString::fromStdString(t.get<std::string>()) : textoServidor(t), tema::corpoEstilo(13), 6), 1);
    lista->addWidget(linha);
  }
}

}  // namespace

QCoro::Task<> TelaSalaPartida::_enviarChat(QPointer<QLineEdit> campo, std::function<void()> depois) {
  if (!campo) co_return;
  const QString t = campo->text().trimmed();
  // A message of blanks alone is not sent, and the field keeps what was typed.
  if (t.isEmpty()) co_return;
  const QPointer<TelaSalaPartida> vivo(this);
  const Textos tx(jogo.lingua);
  Api& api = jogo.api;
  Json r;
  const Json corpo = {{"texto", emUtf8(t)}};
  try {
    r = co_await api.post(QStringLiteral("/grupo/chat"), corpo);
  } catch (const ApiErro& e) {
    // The field is cleared only after success, so a refused message can be sent again without
    // retyping.
    if (campo) componentes::toast(campo, tx.erro(e.codigo), true);
    co_return;
  }
  if (campo) campo->clear();
  if (!vivo) co_return;
  Json grupo = _grupo.value_or(Json::object());
  const Json chat = r.is_object() && r.contains("chat") && r["chat"].is_array() ? r["chat"] : Json::array();
  // Just the chat is replaced, with the list from the answer, so the message appears without
  // waiting for the next party read.
  grupo["chat"] = chat;
  _grupo = grupo;
  // The panel is open, so the whole list counts as seen, the own message included; otherwise it
  // would raise the unread badge.
  _chatVisto = static_cast<int>(chat.size());
  atualizar();
  // Runs last because it redraws the panel from `_grupo`, which has to hold the new list by then.
  if (depois) depois();
}

QCoro::Task<> TelaSalaPartida::_abrirChat() {
  const Textos tx(jogo.lingua);
  const QPointer<TelaSalaPartida> vivo(this);
  // The list takes 40 % of the window's height and at least 120: a window of 720 gives 288, one of
  // 250 would give 100 and gets 120. The height is fixed when the panel opens.
  const int alturaLista = std::max(120, static_cast<int>(0.4 * (window() ? window()->height() : 720)));
  std::function<QWidget*(std::function<void(bool)>)> construtor =
      [vivo, tx, alturaLista](std::function<void(bool)>) -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("sala-chat"));
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(16, 12, 16, 16);
        v->setSpacing(8);
        v->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("sala200_chat")),
                                                      new IconeVorane({.glifo = Gx::chat, .tamanho = 20, .cor = QColor::fromRgba(acento)})));
        auto* rolagem = new QScrollArea;
        rolagem->setObjectName(QStringLiteral("sala-chat-lista"));
        rolagem->setFrameShape(QFrame::NoFrame);
        rolagem->setWidgetResizable(true);
        rolagem->setFixedHeight(alturaLista);
        auto* dentro = new QWidget;
        auto* lista = new QVBoxLayout(dentro);
        lista->setContentsMargins(4, 4, 4, 4);
        rolagem->setWidget(dentro);
        v->addWidget(rolagem);
        const QString eu = vivo ? vivo->meuId() : QString();
        preencherChat(lista, vivo ? vivo->_chat() : std::vector<Json>{}, eu, tx);
        auto* barra = new QHBoxLayout;
        auto* campo = new CampoVorane(controles::campoVorane(tx.t(QStringLiteral("sala200_chat_escrever"))));
        campo->setObjectName(QStringLiteral("sala-chat-campo"));
        QLineEdit* editor = campo->editor();
        // At most 120 characters: an edit beyond that is cut back on a code-point boundary.
        QObject::connect(editor, &QLineEdit::textEdited, editor, [editor](const QString& t) {
          const QString cortado = sala_partida::cortarPontos(t, TelaSalaPartida::maxChat);
          // Written back only when something was cut, so the cursor is not moved by an ordinary
          // key press.
          if (cortado != t) editor->setText(cortado);
        });
        barra->addWidget(campo, 1);
        const QPointer<QLineEdit> ed(editor);
        const QPointer<QScrollArea> rol(rolagem);
        auto reconstruir = [vivo, lista, rol, tx, eu] {
          // `lista` is a plain pointer, but its layout belongs to a widget inside the scroll area,
          // so as long as `rol` is alive it is valid too.
          if (!vivo || !rol) return;
          preencherChat(lista, vivo->_chat(), eu, tx);
          // The scroll bar learns its new maximum when the added rows are laid out, which has not
          // happened yet at this point. Scrolling at once would stop short of the newest message.
          QTimer::singleShot(0, rol, [rol] {
            if (rol) rol->verticalScrollBar()->setValue(rol->verticalScrollBar()->maximum());
          });
        };
        auto enviar = [vivo, ed, reconstruir] {
          if (vivo) semEsperar(vivo->_enviarChat(ed, reconstruir));
        };
        auto* botao = new IconeToque(Gx::avancar, {.aoTocar = enviar, .rotulo = tx.t(QStringLiteral("sala200_enviar")), .cor = QColor::fromRgba(acento)});
        botao->setObjectName(QStringLiteral("sala-chat-enviar"));
        // The Enter key and the button run the same function, so both follow the same rules for
        // blank text and failures.
        QObject::connect(editor, &QLineEdit::returnPressed, editor, enviar);
        barra->addWidget(botao);
        v->addLayout(barra);
        QTimer::singleShot(0, rolagem, [rol] {
          if (rol) rol->verticalScrollBar()->setValue(rol->verticalScrollBar()->maximum());
        });
        return w;
      };
  const componentes::OpcoesAbrirPainel opcoes{.largura = 520};
  co_await componentes::abrirPainel<bool>(this, std::move(construtor), opcoes);
}

// ---- Layout ----

namespace {

// One banner: the cloth, its content and, for the own and member banners, the pre-match strip
// shown only when the banner is tall enough.
class Estandarte final : public QWidget {
public:
  Estandarte(QColor cor, bool vazio, double topo, double lados, double fundo, double minimoPreparo)
      : _pano(new Pano(std::move(cor), vazio, this)), _minimoPreparo(minimoPreparo) {
    _l = new QVBoxLayout(_pano);
    _l->setSpacing(4);
    // The sides are pixels, while top and bottom are fractions of the width; they are turned into
    // pixels on each resize.
    _margens = {lados, topo, fundo};
  }
  QVBoxLayout* conteudo() const { return _l; }
  void definirPreparo(QWidget* w) { _preparo = w; }
  QWidget* preparo() const { return _preparo; }
  Pano* pano() const { return _pano; }

protected:
  void resizeEvent(QResizeEvent*) override {
    _pano->setGeometry(rect());
    const double w = width();
    // For the own banner, 0.16 and 0.34 of a width of 150 give 24 above and 51 below. The lower
    // margin grows with the width because the cloth's point does, so the content stays above it.
    _l->setContentsMargins(static_cast<int>(_margens[0]), static_cast<int>(_margens[1] * w), static_cast<int>(_margens[0]),
                           static_cast<int>(_margens[2] * w));
    // Below its minimum height the banner drops the strip instead of squeezing avatar and name.
    // The limit is 208 for the own banner and 165 for a member.
    if (_preparo) _preparo->setVisible(height() >= _minimoPreparo);
  }

private:
  Pano* _pano;
  QVBoxLayout* _l;
  std::array<double, 3> _margens{};
  QWidget* _preparo = nullptr;
  double _minimoPreparo;
};

// The banner row: places the banners by `layoutEstandartes` from its own size.
class LinhaEstandartes final : public QWidget {
public:
  explicit LinhaEstandartes(TelaSalaPartida& sala) : _sala(sala) { setObjectName(QStringLiteral("sala-estandartes")); }
  void reconstruir() {
    // Direct children are enough, since deleting a banner deletes everything inside it. The
    // pointers in `_vagas` are cleared right after, as they now lead nowhere.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
    _vagas.clear();
    const Textos tx(_sala.jogo.lingua);
    const QString eu = _sala.meuId();
    std::vector<Json> outros;
    for (const Json& m : _sala._membros())
      if (textoServidor(m, "id") != eu) outros.push_back(m);
    const std::vector<Json> pendentes = _sala._pendentes();
    // Before the first layout the row may have no size, so both sides are taken as at least 1; the
    // resize that follows builds it again with the real values.
    _layout = sala_partida::layoutEstandartes(std::max(1, width()), std::max(1, height()), _sala._modo, _sala._iaSolo(), _sala._porTime(),
                                              static_cast<int>(outros.size()), static_cast<int>(pendentes.size()));
    const QString lider = _sala._grupo ? textoServidor(*_sala._grupo, "lider") : QString();
    _meu = meuEstandarte(tx);
    std::size_t iMembro = 0, iPendente = 0;
    for (sala_partida::Vaga v : _layout.vagas) {
      QWidget* w = nullptr;
      if (v == sala_partida::Vaga::membro) {
        // The layout marks at most as many member places as there are entries in `outros`, and the
        // same holds for the pending ones, so neither counter runs past its list.
        const Json& m = outros[iMembro++];
        w = membro(tx, m, textoServidor(m, "id") == lider);
      } else if (v == sala_partida::Vaga::aguardando) {
        w = aguardando(tx, pendentes[iPendente++]);
      } else {
        w = livre(tx);
      }
      w->setParent(this);
      _vagas.push_back(w);
    }
    posicionar();
    // A child made under a parent that is already visible stays hidden until it is shown
    // explicitly.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->show();
  }
  const sala_partida::LayoutEstandartes& layoutAtual() const { return _layout; }
  QWidget* meu() const { return _meu; }
  const std::vector<QWidget*>& vagas() const { return _vagas; }

protected:
  // Avatar sizes are computed from the banner widths, so a new size means new banners, not just
  // new positions.
  void resizeEvent(QResizeEvent*) override { reconstruir(); }

private:
  void posicionar() {
    const int n = static_cast<int>(_vagas.size());
    // For a row of 900, an own banner of 150 and four of 129, the total is 150 + 516 + 70 = 736.
    // The first starts at 82 + 7 = 89 and the last ends at 811, which leaves 89 on the right as
    // well.
    const double total = _layout.larguraMeu + n * _layout.larguraOutro + (n + 1) * 14;
    double x = std::max(0.0, (width() - total) / 2) + 7;
    for (int i = 0; i <= n; ++i) {
      QWidget* w = nullptr;
      double largura = _layout.larguraOutro, altura = _layout.alturaOutro;
      if (i == _layout.aEsquerda) {
        w = _meu;
        largura = _layout.larguraMeu;
        altura = _layout.alturaMeu;
      } else {
        // The own banner has no entry in `_vagas`, so places after it are shifted by one. With two
        // on the left, places 0 and 1 take entries 0 and 1, and places 3 and 4 take entries 2 and
        // 3.
        w = _vagas[static_cast<std::size_t>(i < _layout.aEsquerda ? i : i - 1)];
      }
      w->setGeometry(static_cast<int>(x), 3, static_cast<int>(largura), static_cast<int>(altura));
      x += largura + 14;
    }
  }

  QWidget* meuEstandarte(const Textos& tx) {
    const double w = _layout.larguraMeu;
    auto* e = new Estandarte(QColor::fromRgba(acento), false, 0.16, 6, 0.34, 208);
    e->setObjectName(QStringLiteral("sala-meu"));
    e->setParent(this);
    const Json perfil = _sala.jogo.perfil();
    auto* l = e->conteudo();
    l->addWidget(avatarDe(perfil, std::clamp(0.64 * w, 40.0, 104.0)), 0, Qt::AlignHCenter);
    l->addSpacing(2);
    auto* nome = textoPartida(textoServidor(perfil, "nome"), tema::corpoEstilo(13, {.cor = QColor::fromRgba(ouro), .peso = 800}));
    nome->definirAlinhamento(Qt::AlignHCenter);
    l->addWidget(nome);
    l->addWidget(ligaLinha(tx, _sala.jogo.liga()));
    l->addStretch(1);
    const Json pre = _sala.jogo.pre();
    const QString heroi = _sala.jogo.heroiAtual();
    QString spell = textoServidor(pre, "spell"), ress = textoServidor(pre, "ress");
    // The player's own choice comes first and the hero's default fills each empty part separately.
    // The hero is checked first, so an unknown id simply leaves the parts empty.
    if (herois::heroiExiste(emUtf8(heroi))) {
      const HeroiDef& h = herois::heroiPorId(emUtf8(heroi));
      if (spell.isEmpty()) spell = deSv(h.centelha);
      if (ress.isEmpty()) ress = deSv(h.ressonancia);
    }
    QWidget* strip = preparo(tx, spell, ress);
    l->addWidget(strip);
    e->definirPreparo(strip);
    // The lane control.
    const auto [a, b] = RotasPreferidas::atual;
    auto* rotasW = new QWidget;
    auto* rl = new QVBoxLayout(rotasW);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(2);
    auto* icones = new QHBoxLayout;
    icones->addStretch(1);
    icones->addWidget(new IconeRota(a, 24));
    auto* seg = new IconeRota(b, 17);
    seg->setWindowOpacity(0.8);
    icones->addWidget(seg);
    icones->addStretch(1);
    rl->addLayout(icones);
    auto* nomes = textoPartida((rotas::nomeRota(tx, a) + QStringLiteral(" · ") + rotas::nomeRota(tx, b)).toUpper(),
                        tema::corpoEstilo(10, {.cor = QColor::fromRgba(acento), .peso = 800}));
    nomes->definirAlinhamento(Qt::AlignHCenter);
    rl->addWidget(nomes);
    QPointer<TelaSalaPartida> sala(&_sala);
    // The lanes can be changed while the queue is idle. The value is fixed when the banner is
    // built, which works because `atualizar` has this state in the banner signature.
    const bool parada = _sala.fila().estado == EstadoFila::parada;
    auto* toque = new ToqueVorane(rotasW, {.aoTocar = parada ? std::function<void()>([sala] { if (sala) semEsperar(sala->_rotas()); }) : std::function<void()>(),
                                           .rotulo = tx.t(QStringLiteral("rotas_escolher")) + QStringLiteral(": ") + rotas::nomeRota(tx, a) +
                                                     QStringLiteral(", ") + rotas::nomeRota(tx, b)});
    toque->setObjectName(QStringLiteral("sala-rotas-meu"));
    l->addWidget(toque);
    return e;
  }

  QWidget* membro(const Textos& tx, const Json& m, bool lider) {
    const double w = _layout.larguraOutro;
    const bool pronto = verdadeiroPartida(m, "pronto");
    auto* e = new Estandarte(QColor::fromRgba(pronto ? verde : acento), false, 0.16, 4, 0.34, 165);
    e->setObjectName(QStringLiteral("sala-membro"));
    // The state is otherwise shown by colour and icon alone, so the spoken name carries it as
    // words.
    e->setAccessibleName(textoServidor(m, "nome") + QStringLiteral(". ") + tx.t(pronto ? QStringLiteral("pronto") : QStringLiteral("grupo_nao_pronto")));
    auto* l = e->conteudo();
    l->addWidget(avatarDe(m, std::clamp(0.62 * w, 28.0, 80.0)), 0, Qt::AlignHCenter);
    auto* nome = textoPartida(textoServidor(m, "nome"), tema::corpoEstilo(12, {.peso = 700}));
    nome->definirAlinhamento(Qt::AlignHCenter);
    l->addWidget(nome);
    if (m.contains("liga") && m["liga"].is_object()) l->addWidget(ligaLinha(tx, m["liga"]));
    l->addStretch(1);
    if (m.contains("pre") && m["pre"].is_object()) {
      QWidget* strip = preparo(tx, textoServidor(m["pre"], "spell"), textoServidor(m["pre"], "ress"));
      l->addWidget(strip);
      e->definirPreparo(strip);
    }
    const auto rotasM = m.contains("rotas") && m["rotas"].is_array() ? m["rotas"] : Json::array();
    if (!rotasM.empty()) {
      // Another player's lane id names an art file only when it is a plain id.
      QString r = textoServidor(rotasM[0]);
      // Just the first lane is shown. An id that does not pass is replaced by "qualquer".
      if (!idSeguroPartida(r)) r = QStringLiteral("qualquer");
      auto* icone = new IconeRota(r, 18);
      icone->setObjectName(QStringLiteral("sala-rota-membro"));
      l->addWidget(icone, 0, Qt::AlignHCenter);
    }
    auto* marcas = new QHBoxLayout;
    marcas->addStretch(1);
    if (lider) marcas->addWidget(new IconeVorane({.glifo = Gx::estrela, .tamanho = 14, .cor = QColor::fromRgba(ouro)}));
    marcas->addWidget(new IconeVorane({.glifo = pronto ? Gx::check : Gx::circulo, .tamanho = 14, .cor = QColor::fromRgba(pronto ? verde : textoApagado)}));
    marcas->addStretch(1);
    l->addLayout(marcas);
    return e;
  }

  QWidget* aguardando(const Textos& tx, const Json& p) {
    const double w = _layout.larguraOutro;
    // The minimum for the strip is far beyond any real height, and no strip is set on this banner
    // anyway. The lower margin is smaller than on a member's banner, 0.1 instead of 0.34.
    auto* e = new Estandarte(QColor::fromRgba(acento), true, 0.16, 4, 0.1, 1e9);
    e->setObjectName(QStringLiteral("sala-aguardando"));
    e->setAccessibleName(textoServidor(p, "nome") + QStringLiteral(". ") + tx.t(QStringLiteral("sala204_aguardando")));
    auto* l = e->conteudo();
    auto* av = avatarDe(p, std::clamp(0.56 * w, 26.0, 70.0));
    av->setWindowOpacity(0.55);
    l->addWidget(av, 0, Qt::AlignHCenter);
    auto* nome = textoPartida(textoServidor(p, "nome"), tema::corpoEstilo(12, {.cor = QColor::fromRgba(textoApagado)}));
    nome->definirAlinhamento(Qt::AlignHCenter);
    l->addWidget(nome);
    auto* ag = textoPartida(tx.t(QStringLiteral("sala204_aguardando")), tema::corpoEstilo(11, {.cor = QColor::fromRgba(ouro), .peso = 700}));
    ag->definirAlinhamento(Qt::AlignHCenter);
    l->addWidget(ag);
    l->addStretch(1);
    return e;
  }

  QWidget* livre(const Textos& tx) {
    const bool social = _sala._social();
    // Inviting needs a usable social account, the lead of the party or no party, and an idle
    // queue. The icon, its colour and the label all follow from this one value.
    const bool pode = social && _sala._lider() && _sala.fila().estado == EstadoFila::parada;
    auto* e = new Estandarte(QColor::fromRgba(acento), true, 0.16, 4, 0.1, 1e9);
    e->setObjectName(QStringLiteral("sala-livre"));
    QPointer<TelaSalaPartida> sala(&_sala);
    QColor cor = pode ? QColor::fromRgba(acento) : QColor::fromRgba(textoApagado);
    cor.setAlphaF(pode ? 0.85 : 0.6);
    auto* icone = new IconeVorane({.glifo = social ? Gx::mais : Gx::cadeado, .tamanho = 18, .cor = cor});
    const QString rotulo = tx.t(pode ? QStringLiteral("grupo_convidar") : QStringLiteral("sala200_vaga"));
    auto* toque = new ToqueVorane(icone, {.aoTocar =
                                              [sala, pode, social] {
                                                if (!sala) return;
                                                // Three outcomes: the invitation panel opens, a
                                                // player without social access is told to link the
                                                // account, and a member who may not invite gets no
                                                // reaction.
                                                if (pode) semEsperar(sala->_abrirConvidar());
                                                else if (!social)
                                                  componentes::toast(sala, Textos(sala->jogo.lingua).t(QStringLiteral("sala200_vincular_amigos")));
                                              },
                                          .rotulo = rotulo});
    toque->setObjectName(QStringLiteral("sala-livre-toque"));
    auto* l = e->conteudo();
    l->addStretch(1);
    l->addWidget(toque, 0, Qt::AlignHCenter);
    l->addStretch(3);
    return e;
  }

  TelaSalaPartida& _sala;
  sala_partida::LayoutEstandartes _layout;
  QWidget* _meu = nullptr;
  std::vector<QWidget*> _vagas;
};

}  // namespace

void TelaSalaPartida::_construir() {
  const Textos tx(jogo.lingua);
  QString fundo = QStringLiteral("assets/art/telas/fundo_sala.webp");
  // The scene has two fallbacks, tried in order; the last one is used without testing whether it
  // exists.
  if (!Arte::existe(fundo)) fundo = QStringLiteral("assets/art/telas/lobby.webp");
  if (!Arte::existe(fundo)) fundo = Arte::arena(QStringLiteral("vale"));
  _cenario = new CenarioMenu({.arte = fundo, .profundidade = 0.9, .animar = true}, this);
  _veu = new QWidget(this);
  _veu->setAttribute(Qt::WA_TransparentForMouseEvents);
  _veu->setAutoFillBackground(true);
  QPalette pal = _veu->palette();
  pal.setColor(QPalette::Window, tema::cor(tema::cores::fundoProfundo, 0x8C / 255.0));
  _veu->setPalette(pal);

  _conteudo = new QWidget(this);
  auto* linha = new QHBoxLayout(_conteudo);
  linha->setContentsMargins(0, 0, 0, 0);
  linha->setSpacing(0);

  // Main column.
  auto* principal = new QWidget;
  auto* pv = new QVBoxLayout(principal);
  pv->setContentsMargins(8, 0, 8, 8);
  pv->setSpacing(6);
  auto* topo = new QWidget;
  topo->setFixedHeight(50);
  auto* th = new QHBoxLayout(topo);
  th->setContentsMargins(0, 0, 0, 0);
  QPointer<TelaSalaPartida> vivo(this);
  _voltar = new IconeToque(Gx::voltar, {.aoTocar = [vivo] { if (vivo) if (Navegador* n = Navegador::de(vivo)) n->talvezFechar(); }, .rotulo = tx.t(QStringLiteral("voltar"))});
  _voltar->setObjectName(QStringLiteral("sala-voltar"));
  th->addWidget(_voltar);
  th->addStretch(1);
  _faixa = new QWidget;
  _faixa->setObjectName(QStringLiteral("sala-faixa"));
  // The layout is set on the strip by its constructor and stays empty here; `_atualizarFaixa`
  // fills it.
  new QHBoxLayout(_faixa);
  _faixa->layout()->setContentsMargins(0, 0, 0, 0);
  th->addWidget(_faixa);
  th->addStretch(1);
  th->addSpacing(48);
  pv->addWidget(topo);
  auto* linhaE = new LinhaEstandartes(*this);
  // Kept as a plain widget because its class is local to this source; `atualizar` casts it back,
  // so nothing else may be stored here.
  _estandartes = linhaE;
  pv->addWidget(_estandartes, 1);
  _rodape = new QWidget;
  _rodape->setObjectName(QStringLiteral("sala-rodape"));
  auto* rh = new QHBoxLayout(_rodape);
  rh->setContentsMargins(0, 0, 0, 0);
  rh->setSpacing(10);
  // Made without an action, like the training, search and cancel buttons further down: `atualizar`
  // and the methods it calls set the action that fits the current state.
  _rotasBtn = new IconeToque(Gx::mira, {.rotulo = tx.t(QStringLiteral("rotas_escolher")), .cor = QColor::fromRgba(ouro), .tamanho = 26});
  _rotasBtn->setObjectName(QStringLiteral("sala-rotas"));
  rh->addWidget(_rotasBtn);
  _info = textoPartida({}, tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(textoApagado)}), 2);
  _info->setObjectName(QStringLiteral("sala-info"));
  rh->addWidget(_info, 1, Qt::AlignVCenter);
  pv->addWidget(_rodape);
  linha->addWidget(principal, 1);

  // Side column.
  _lateral = new QWidget;
  _lateral->setObjectName(QStringLiteral("sala-lateral"));
  _lateral->setAutoFillBackground(true);
  QPalette pl = _lateral->palette();
  pl.setColor(QPalette::Window, tema::cor(tema::cores::fundo, 0xD9 / 255.0));
  _lateral->setPalette(pl);
  auto* lv = new QVBoxLayout(_lateral);
  lv->setContentsMargins(10, 10, 10, 10);
  lv->setSpacing(10);

  // Friends panel.
  _painelAmigos = new QWidget;
  _painelAmigos->setObjectName(QStringLiteral("sala-amigos"));
  auto* av = new QVBoxLayout(_painelAmigos);
  av->setContentsMargins(0, 0, 0, 0);
  auto* cab = new QHBoxLayout;
  cab->addWidget(new IconeVorane({.glifo = Gx::amigos, .tamanho = 18, .cor = QColor::fromRgba(acento)}));
  _tituloAmigos = textoPartida({}, tema::tituloEstilo(14));
  _tituloAmigos->setObjectName(QStringLiteral("sala-amigos-titulo"));
  cab->addWidget(_tituloAmigos, 1, Qt::AlignVCenter);
  auto* codigo = new IconeToque(Gx::sala, {.aoTocar = [vivo] { if (vivo) semEsperar(vivo->_painelCodigo()); }, .rotulo = tx.t(QStringLiteral("sala200_codigo")), .cor = QColor::fromRgba(ouro), .tamanho = 20});
  codigo->setObjectName(QStringLiteral("sala-codigo-btn"));
  _codigoBtn = codigo;
  cab->addWidget(codigo);
  auto* telaAmigos = new IconeToque(Gx::busca, {.aoTocar = [vivo] { if (vivo) semEsperar(Nav::amigos(vivo, vivo->jogo)); }, .rotulo = tx.t(QStringLiteral("amigos")), .tamanho = 20});
  telaAmigos->setObjectName(QStringLiteral("sala-tela-amigos"));
  cab->addWidget(telaAmigos);
  av->addLayout(cab);
  auto* divisor = new QWidget;
  divisor->setFixedHeight(1);
  divisor->setAutoFillBackground(true);
  QPalette pd = divisor->palette();
  pd.setColor(QPalette::Window, QColor::fromRgba(tema::cores::borda));
  divisor->setPalette(pd);
  av->addWidget(divisor);
  auto* rolagem = new QScrollArea;
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setWidgetResizable(true);
  rolagem->viewport()->setAutoFillBackground(false);
  auto* lista = new QWidget;
  lista->setAutoFillBackground(false);
  _listaAmigos = new QVBoxLayout(lista);
  _listaAmigos->setContentsMargins(0, 4, 0, 4);
  _listaAmigos->setSpacing(6);
  rolagem->setWidget(lista);
  av->addWidget(rolagem, 1);
  lv->addWidget(_painelAmigos, 1);

  // Training card (mode "treino").
  _cartaoTreino = new QWidget;
  _cartaoTreino->setObjectName(QStringLiteral("sala-cartao-treino"));
  auto* ct = new QVBoxLayout(_cartaoTreino);
  ct->addWidget(new IconeVorane({.glifo = Gx::mira, .tamanho = 64, .cor = QColor::fromRgba(acento)}), 0, Qt::AlignHCenter);
  ct->addWidget(textoPartida(tx.t(QStringLiteral("sem_recompensa")), tema::tituloEstilo(14, {.cor = QColor::fromRgba(ouro)})));
  ct->addWidget(textoPartida(tx.t(QStringLiteral("dificuldade_1")), tema::corpoEstilo(13)));
  ct->addStretch(1);
  lv->addWidget(_cartaoTreino, 1);

  // Search area.
  _area = new QWidget;
  _area->setObjectName(QStringLiteral("sala-area"));
  auto* arl = new QVBoxLayout(_area);
  arl->setContentsMargins(0, 0, 0, 0);
  // The search area holds two alternatives, this one for the idle queue and the search panel
  // below. `_atualizarBusca` shows exactly one of them.
  _areaParada = new QWidget;
  auto* apl = new QVBoxLayout(_areaParada);
  apl->setContentsMargins(0, 0, 0, 0);
  apl->setSpacing(8);
  _treinoBtn = new BotaoVorane({.rotulo = tx.t(QStringLiteral("modo200_aba_treino")), .estilo = EstiloBotao::secundario, .larguraTotal = true});
  _treinoBtn->setObjectName(QStringLiteral("laboratorio_sala_ia"));
  apl->addWidget(_treinoBtn);
  auto* dif = new QWidget;
  auto* dl = new QHBoxLayout(dif);
  dl->setContentsMargins(0, 0, 0, 0);
  dl->addWidget(textoPartida(tx.t(QStringLiteral("dificuldade")), tema::corpoEstilo(13, {.cor = QColor::fromRgba(textoApagado)})));
  auto* seletor = new SeletorVorane<int>({.valor = std::clamp(jogo.dificuldade, 1, 3),
                                          .opcoes = {{1, tx.t(QStringLiteral("dificuldade_1"))},
                                                     {2, tx.t(QStringLiteral("dificuldade_2"))},
                                                     {3, tx.t(QStringLiteral("dificuldade_3"))}},
                                          .aoMudar =
                                              [vivo](const int& d) {
                                                if (!vivo) return;
                                                // Difficulty and mode are saved together, always as
                                                // "ia", because the control is visible in that mode
                                                // alone. The values travel as parameters, so they
                                                // last as long as the save does.
                                                semEsperar([](QPointer<TelaSalaPartida> s, int d) -> QCoro::Task<> {
                                                  if (!s) co_return;
                                                  const QString ia = QStringLiteral("ia");
                                                  co_await s->jogo.escolherModo(ia, d);
                                                  if (s) s->atualizar();
                                                }(vivo, d));
                                              },
                                          .rotulo = tx.t(QStringLiteral("dificuldade")),
                                          .expandir = true});
  seletor->setObjectName(QStringLiteral("sala-dificuldade"));
  dl->addWidget(seletor, 1);
  _dificuldade = dif;
  apl->addWidget(dif);
  _procurarBtn = new BotaoVorane({.rotulo = tx.t(QStringLiteral("procurar_partida")), .estilo = EstiloBotao::ouro, .grande = true, .larguraTotal = true});
  _procurarBtn->setObjectName(QStringLiteral("procurar_partida"));
  apl->addWidget(_procurarBtn);
  arl->addWidget(_areaParada);

  auto* busca = new QWidget;
  auto* bh = new QHBoxLayout(busca);
  bh->setContentsMargins(0, 0, 0, 0);
  bh->setSpacing(10);
  bh->addWidget(new IconeVorane({.glifo = Gx::mira, .tamanho = 26, .cor = QColor::fromRgba(acento)}));
  auto* bc = new QVBoxLayout;
  bc->setSpacing(2);
  _estadoBusca = new TextoQueCabe(tema::tituloEstilo(15, {.cor = QColor::fromRgba(ouro)}));
  _tempoBusca = new TextoQueCabe(tema::corpoEstilo(13));
  bc->addWidget(_estadoBusca);
  bc->addWidget(_tempoBusca);
  bh->addLayout(bc, 1);
  _cancelarBtn = new IconeToque(Gx::fechar, {.rotulo = tx.t(QStringLiteral("cancelar_busca")), .tamanho = 20});
  _cancelarBtn->setObjectName(QStringLiteral("sala-cancelar"));
  bh->addWidget(_cancelarBtn);
  auto* painel = new PainelVorane(busca, {.recuo = {12, 10, 6, 10}, .borda = QColor::fromRgba(ouro)});
  _buscaPainel = new SuperficieCenario(painel, {.cor = QColor::fromRgba(acento), .raio = 12, .pulsar = true});
  _buscaPainel->setObjectName(QStringLiteral("sala-busca"));
  arl->addWidget(_buscaPainel);
  lv->addWidget(_area);
  _lateral->setFixedWidth(270);
  linha->addWidget(_lateral);

  // From bottom to top: scene, veil, content. The veil has to lie directly under the content, or
  // it would darken the controls as well.
  _cenario->lower();
  _veu->stackUnder(_conteudo);
  atualizar();
}

void TelaSalaPartida::resizeEvent(QResizeEvent*) {
  for (QWidget* w : {static_cast<QWidget*>(_cenario), _veu, _conteudo})
    if (w) w->setGeometry(rect());
  // The side column takes 26 % of the width between 214 and 270: a width of 960 gives 249, 1280
  // would give 332 and gets 270, and 800 would give 208 and gets 214.
  if (_lateral) _lateral->setFixedWidth(static_cast<int>(std::clamp(0.26 * width(), 214.0, 270.0)));
}

void TelaSalaPartida::_atualizarFaixa() {
  const Textos tx(jogo.lingua);
  // The mode can be changed by a leader or a lone player, outside training and while nothing is
  // being searched. Without that, the strip has neither icon nor action.
  const bool tocavel = fila().estado == EstadoFila::parada && _lider() && _modo != QLatin1String("treino");
  // Rebuilt only when the mode or whether it can be changed differs.
  const QString assinatura = _modo + u'|' + QString::number(tocavel) + u'|' + jogo.lingua;
  if (assinatura == _assinaturaFaixa) return;
  _assinaturaFaixa = assinatura;
  auto* l = _faixa->layout();
  limparPartida(l);
  const ModoDef& m = arenas::modoPorId(emUtf8(_modo));
  const QString nome = circulo_modo::nomeNoCirculo(tx, _modo);
  auto* conteudo = new QWidget;
  auto* h = new QHBoxLayout(conteudo);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  h->addWidget(new CirculoModo({.modo = _modo, .tamanho = 32}));
  auto* col = new QVBoxLayout;
  col->setSpacing(0);
  col->addWidget(textoPartida(nome.toUpper(), tema::tituloEstilo(16, {.cor = QColor::fromRgba(ouro)})));
  col->addWidget(textoPartida(modos::formatoModo(_modo) + QStringLiteral(" · ") + nomeArena(jogo.lingua, m), tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(textoApagado)})));
  h->addLayout(col);
  if (tocavel) h->addWidget(new IconeVorane({.glifo = Gx::trocar, .tamanho = 18, .cor = QColor::fromRgba(ouro)}));
  QPointer<TelaSalaPartida> vivo(this);
  auto* toque = new ToqueVorane(conteudo, {.aoTocar = tocavel ? std::function<void()>([vivo] { if (vivo) semEsperar(vivo->_trocarModo()); }) : std::function<void()>(),
                                           .rotulo = nome + QStringLiteral(". ") + tx.t(QStringLiteral("trocar_modo"))});
  toque->setObjectName(QStringLiteral("sala-faixa-toque"));
  l->addWidget(toque);
}

void TelaSalaPartida::tiqueBusca() {
  ++_repinturasBusca;
  // A tick changes nothing but the elapsed time, so it refreshes the search area and leaves
  // banners and friends alone.
  _atualizarBusca();
}

void TelaSalaPartida::_atualizarBusca() {
  const Textos tx(jogo.lingua);
  Fila& f = fila();
  const bool parada = f.estado == EstadoFila::parada;
  _areaParada->setVisible(parada);
  _buscaPainel->setVisible(!parada);
  // The rest describes a running search, and its widgets have just been hidden.
  if (parada) return;
  const QString chave = f.estado == EstadoFila::aguardandoServidor ? QStringLiteral("aguardando_servidor")
                        : f.estado == EstadoFila::aceitar          ? QStringLiteral("partida_encontrada")
                                                                   : QStringLiteral("procurando_partida");
  _estadoBusca->definirTexto(tx.t(chave).toUpper());
  const QString decorrido = Textos::duracao(f.esperaS());
  // The estimate is shown next to the elapsed time only when the queue has one.
  const QString tempo = f.estimadaS ? tx.t(QStringLiteral("sala200_tempo"), {{QStringLiteral("a"), decorrido}, {QStringLiteral("b"), Textos::duracao(*f.estimadaS)}})
                                    : decorrido;
  _tempoBusca->definirTexto(tempo);
  // The leader's search applies to the whole party, so a member sees it without a cancel button.
  const bool membro = emGrupo() && !_lider();
  _cancelarBtn->setVisible(!membro);
  // Once a match waits to be accepted or is ready, the button stays in place but does nothing.
  const bool cancelavel = f.estado != EstadoFila::aceitar && f.estado != EstadoFila::pronta;
  QPointer<TelaSalaPartida> vivo(this);
  _cancelarBtn->definir({.aoTocar = cancelavel ? std::function<void()>([vivo] { if (vivo) semEsperar(vivo->_cancelar()); }) : std::function<void()>(), .rotulo = tx.t(QStringLiteral("cancelar_busca")), .tamanho = 20});
  anunciar(_buscaPainel, tx.t(QStringLiteral("procurando_partida")) + QStringLiteral(" ") + decorrido);
}

void TelaSalaPartida::_atualizarAmigos() {
  const Textos tx(jogo.lingua);
  const bool social = _social();
  const bool parada = fila().estado == EstadoFila::parada;
  // The list is rebuilt only when what it shows changed.
  QString assinatura = QStringLiteral("%1|%2|%3|%4|%5|%6").arg(social).arg(_amigosCarregados).arg(parada).arg(_ocupado).arg(_lider()).arg(fila().estado == EstadoFila::procurando);
  for (const auto* lista : {&_amigos, &_convites}) {
    // The whole JSON of each friend and invitation is included, so a change in any field counts.
    // The mark after each list keeps an entry from looking the same when it moves from one list to
    // the other.
    for (const Json& j : *lista) assinatura += QString::fromStdString(j.dump());
    assinatura += u'#';
  }
  for (const Json& m : _membros()) assinatura += textoServidor(m, "id") + u',';
  for (const Json& p : _pendentes()) assinatura += textoServidor(p, "id") + u';';
  const QDateTime agora = QDateTime::fromMSecsSinceEpoch(jogo.relogio().agoraMs());
  // The current minute is included because the "last seen" texts age without new data. Second 119
  // gives 1 and second 120 gives 2, so the list is rebuilt at most once a minute for this reason
  // alone.
  assinatura += QString::number(agora.toSecsSinceEpoch() / 60);
  int online = 0;
  for (const Json& a : _amigos) {
    const QString p = convite_grupo::presencaDe(a);
    if (p == QLatin1String("online") || p == QLatin1String("procurando")) ++online;
  }
  // Title and code button are set before the early return below, so they are right even when the
  // list itself is kept. Friends who are searching count as online.
  _tituloAmigos->definirTexto(social ? tx.t(QStringLiteral("amigos_online_x"), {{QStringLiteral("n"), QString::number(online)}})
                                     : tx.t(QStringLiteral("amigos")));
  _codigoBtn->setVisible(social);
  if (assinatura == _assinaturaAmigos) return;
  _assinaturaAmigos = assinatura;
  limparPartida(_listaAmigos);
  if (!social) {
    _listaAmigos->addWidget(new EstadoVazio(tx.t(QStringLiteral("sala200_vincular_amigos")), Gx::cadeado));
    _listaAmigos->addStretch(1);
    return;
  }
  if (!_amigosCarregados) {
    _listaAmigos->addWidget(new Carregando({.tamanho = 32}));
    _listaAmigos->addStretch(1);
    return;
  }
  QPointer<TelaSalaPartida> vivo(this);
  for (const Json& c : _convites) {
    auto* caixa = new QWidget;
    caixa->setObjectName(QStringLiteral("sala-convite"));
    auto* h = new QHBoxLayout(caixa);
    h->setContentsMargins(0, 0, 0, 0);
    const Json lider = c.contains("lider") && c["lider"].is_object() ? c["lider"] : Json::object();
    h->addWidget(avatarDe(lider, 34));
    h->addWidget(textoPartida(tx.t(QStringLiteral("grupo_convite_de"), {{QStringLiteral("nome"), textoServidor(lider, "nome")}}), tema::corpoEstilo(12.5), 2), 1);
    // An invitation can also be accepted during a search, but not while a match is waiting to be
    // accepted or is ready.
    const bool aceitavel = !_ocupado && (parada || fila().estado == EstadoFila::procurando);
    auto* aceitar = new IconeToque(Gx::check, {.aoTocar = aceitavel ? std::function<void()>([vivo, c] { if (vivo) semEsperar(vivo->_aceitar(c)); }) : std::function<void()>(), .rotulo = tx.t(QStringLiteral("aceitar")), .cor = QColor::fromRgba(verde), .tamanho = 20});
    aceitar->setObjectName(QStringLiteral("sala-convite-aceitar"));
    h->addWidget(aceitar);
    // Sent back as the JSON value it came in, so a number stays a number.
    const Json id = c.contains("id") ? c["id"] : Json();
    auto* recusar = new IconeToque(Gx::fechar, {.aoTocar = [vivo, id] { if (vivo) semEsperar(vivo->_acaoGrupo(QStringLiteral("responder"), {{"id", id}, {"aceitar", false}})); }, .rotulo = tx.t(QStringLiteral("recusar")), .tamanho = 20});
    recusar->setObjectName(QStringLiteral("sala-convite-recusar"));
    h->addWidget(recusar);
    QColor tinta = QColor::fromRgba(ouro);
    tinta.setAlphaF(0.12);
    _listaAmigos->addWidget(new PainelVorane(caixa, {.recuo = {8, 6, 6, 6}, .cor = tinta, .borda = QColor::fromRgba(ouro), .chanfro = 8, .opacidade = 0.12}));
  }
  // Added after the invitations, which therefore stay visible for a player without friends.
  if (_amigos.empty()) _listaAmigos->addWidget(new EstadoVazio(tx.t(QStringLiteral("sem_amigos_ranqueada")), Gx::amigos));
  QSet<QString> membros, pendentes;
  for (const Json& m : _membros()) membros.insert(textoServidor(m, "id"));
  for (const Json& p : _pendentes()) pendentes.insert(textoServidor(p, "id"));
  const bool podeConvidar = (!_grupo || _lider()) && parada;
  for (const Json& a : _amigos) {
    const QString id = textoServidor(a, "id");
    auto* linha = new QWidget;
    linha->setObjectName(QStringLiteral("sala-amigo:") + id);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto* avatar = new QWidget;
    avatar->setFixedSize(36, 36);
    auto* av = avatarDe(a, 34);
    // The avatar is placed by hand inside a fixed box of 36, not by a layout, so that the presence
    // dot can lie over its lower right corner.
    av->setParent(avatar);
    if (QWidget* bolinha = convite_grupo::bolinhaPresenca(a)) {
      bolinha->setParent(avatar);
      bolinha->move(25, 25);
    }
    h->addWidget(avatar);
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    col->addWidget(textoPartida(textoServidor(a, "nome"), tema::corpoEstilo(13, {.peso = 700})));
    if (a.contains("liga") && a["liga"].is_object()) {
      QString liga = textoServidor(a["liga"], "id");
      if (!idSeguroPartida(liga)) liga = QStringLiteral("brasa");
      col->addWidget(textoPartida(lobby::textoLiga(tx, a["liga"]), tema::corpoEstilo(11, {.cor = corLiga(liga), .peso = 700})));
    }
    const QString presenca = convite_grupo::presencaDe(a);
    TextoVorane* status = nullptr;
    const bool membro = membros.contains(id), pendente = pendentes.contains(id);
    // Being in the party or invited says more here than the presence, so these two texts take its
    // place. For a friend who is offline the time of the last visit is shown instead.
    if (membro) status = textoPartida(tx.t(QStringLiteral("sala200_no_grupo")), tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(acento)}));
    else if (pendente) status = textoPartida(tx.t(QStringLiteral("sala204_convidados")), tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(acento)}));
    else if (presenca == QLatin1String("offline"))
      status = textoPartida(sala_partida::visto(tx, a.contains("visto_em") ? a["visto_em"] : Json(), agora), tema::corpoEstilo(11.5, {.cor = convite_grupo::corPresenca(a)}));
    else status = textoPartida(tx.t(QStringLiteral("presenca_") + presenca), tema::corpoEstilo(11.5, {.cor = convite_grupo::corPresenca(a)}));
    status->setObjectName(QStringLiteral("sala-amigo-status"));
    col->addWidget(status);
    h->addLayout(col, 1);
    if (!membro && !pendente && podeConvidar) {
      // This decides the colour alone: a friend who is offline or in a match can be invited as
      // well, with a muted icon.
      const bool ativo = presenca == QLatin1String("online") || presenca == QLatin1String("procurando");
      auto* mais = new IconeToque(Gx::mais, {.aoTocar = [vivo, id] { if (vivo) semEsperar(vivo->_convidar(id)); }, .rotulo = tx.t(QStringLiteral("convidar_time_x"), {{QStringLiteral("x"), textoServidor(a, "nome")}}), .cor = QColor::fromRgba(ativo ? ouro : textoApagado), .tamanho = 20});
      mais->setObjectName(QStringLiteral("sala-convidar"));
      h->addWidget(mais);
    }
    _listaAmigos->addWidget(linha);
  }
  _listaAmigos->addStretch(1);
}

void TelaSalaPartida::_atualizarRodape() {
  const Textos tx(jogo.lingua);
  QPointer<TelaSalaPartida> vivo(this);
  const int naoLido = chatNaoLido();
  if (!_grupo) {
    delete _chatBtn;
    _chatBtn = nullptr;
    // No count can be -1, so joining a party later builds the button anew.
    _chatContagem = -1;
  } else if (!_chatBtn || naoLido != _chatContagem) {
    delete _chatBtn;
    _chatBtn = new BotaoIcone({.icone = Gx::chat,
                               .cor = QColor::fromRgba(acento),
                               .rotulo = tx.t(QStringLiteral("sala200_chat")),
                               .aoTocar =
                                   [vivo] {
                                     if (!vivo) return;
                                     vivo->_chatVisto = static_cast<int>(vivo->_chat().size());
                                     vivo->atualizar();
                                     semEsperar(vivo->_abrirChat());
                                   },
                               .contagem = naoLido,
                               .tamanho = 48});
    _chatBtn->setObjectName(QStringLiteral("sala-chat-btn"));
    static_cast<QHBoxLayout*>(_rodape->layout())->insertWidget(0, _chatBtn);
    _chatContagem = naoLido;
  }
  const bool treino = _modo == QLatin1String("treino");
  _rotasBtn->setVisible(!treino);
  _rotasBtn->definir({.aoTocar = fila().estado == EstadoFila::parada ? std::function<void()>([vivo] { if (vivo) semEsperar(vivo->_rotas()); }) : std::function<void()>(), .rotulo = tx.t(QStringLiteral("rotas_escolher")), .cor = QColor::fromRgba(ouro), .tamanho = 26});
  // A block takes over the footer: its text replaces any hint, in the error colour, and the method
  // ends.
  if (const std::optional<QString> bloqueio = jogo.textoBloqueio(tx)) {
    _info->definirTexto(*bloqueio);
    _info->definirEstilo(tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(erro), .peso = 700}));
    return;
  }
  // Set again on every call, since an earlier block may have left the label red and bold.
  _info->definirEstilo(tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(textoApagado)}));
  if (treino) _info->definirTexto(tx.t(QStringLiteral("treino_explica")));
  else if (_modo == QLatin1String("ranqueada")) _info->definirTexto(tx.t(QStringLiteral("ranqueada_regras_curto")));
  else if (!emGrupo() || _lider()) {
    const auto [a, b] = RotasPreferidas::atual;
    _info->definirTexto(tx.t(QStringLiteral("rota205_resumo"), {{QStringLiteral("a"), rotas::nomeRota(tx, a)}, {QStringLiteral("b"), rotas::nomeRota(tx, b)}}));
  } else {
    _info->definirTexto(tx.t(QStringLiteral("sala200_aguarda_lider")));
  }
}

void TelaSalaPartida::atualizar() {
  // `_area` is created late in `_construir`, so a call that comes before then has no widgets to
  // write to and returns.
  if (!_area) return;
  const Textos tx(jogo.lingua);
  Fila& f = fila();
  const bool parada = f.estado == EstadoFila::parada;
  const bool treino = _modo == QLatin1String("treino");
  // Matches the veto set in `showEvent`: during a search the button is off, and other ways of
  // leaving are refused by the route.
  _voltar->setEnabled(parada);
  _voltar->definir({.aoTocar = parada ? std::function<void()>([v = QPointer<TelaSalaPartida>(this)] { if (v) if (Navegador* n = Navegador::de(v)) n->talvezFechar(); }) : std::function<void()>(), .rotulo = tx.t(QStringLiteral("voltar")), .cor = QColor::fromRgba(parada ? tema::cores::textoClaro : textoApagado)});
  _atualizarFaixa();
  _painelAmigos->setVisible(!treino);
  _cartaoTreino->setVisible(treino);

  // The banners are rebuilt only when what they show changed.
  QString assinatura = _modo + u'|' + QString::number(parada) + u'|' + QString::number(_social()) + RotasPreferidas::atual.first + RotasPreferidas::atual.second;
  // Chat and invitations are left out, so a new message does not rebuild the banners.
  if (_grupo) assinatura += QString::fromStdString(Json({(*_grupo).value("membros", Json()), (*_grupo).value("pendentes", Json()), (*_grupo).value("lider", Json())}).dump());
  if (assinatura != _assinaturaEstandartes) {
    _assinaturaEstandartes = assinatura;
    static_cast<LinhaEstandartes*>(_estandartes)->reconstruir();
  }

  // Search area, stopped.
  QPointer<TelaSalaPartida> vivo(this);
  _treinoBtn->setVisible(_iaSolo());
  _treinoBtn->definir({.rotulo = tx.t(QStringLiteral("modo200_aba_treino")),
                       .aoTocar = _ocupado ? std::function<void()>() : std::function<void()>([vivo] { if (vivo) semEsperar(Nav::treino(vivo, vivo->jogo)); }),
                       .estilo = EstiloBotao::secundario,
                       .larguraTotal = true});
  _dificuldade->setVisible(_modo == QLatin1String("ia"));
  const bool membro = emGrupo() && !_lider();
  const bool pronto = verdadeiroPartida(meuMembro(), "pronto");
  const QString rotulo = membro ? tx.t(pronto ? QStringLiteral("grupo_desmarcar") : QStringLiteral("pronto"))
                         : treino ? tx.t(QStringLiteral("comecar_treino"))
                                  : tx.t(QStringLiteral("procurar_partida"));
  QString sub;
  bool bloqueado = false;
  if (_modo == QLatin1String("ranqueada")) {
    const Json req = jogo.requisitos();
    const Json r = req.is_object() && req.contains("ranqueada") ? req["ranqueada"] : Json();
    // The button is blocked only when the server states `ok` as false. If the requirements are
    // missing or have another form, the search stays open and the server has the last word.
    if (r.is_object() && r.contains("ok") && r["ok"].is_boolean() && !r["ok"].get<bool>()) {
      bloqueado = true;
      auto campo = [&](const char* k) {
        const QString v = r.contains(k) ? textoServidor(r[k]) : QString();
        // The explanation needs a number in each gap, so "6" is used when the answer does not give
        // one.
        return v.isEmpty() ? QStringLiteral("6") : v;
      };
      sub = tx.t(QStringLiteral("modo_motivo_nivel"), {{QStringLiteral("nivel"), campo("nivel")}, {QStringLiteral("herois"), campo("herois")}});
    }
  }
  // The reason for a block has priority over the count of ready members. With three members of
  // whom two are ready, the two numbers passed to the text are 2 and 3.
  if (!bloqueado && emGrupo()) {
    int prontos = 0;
    const auto membros = _membros();
    for (const Json& m : membros)
      if (verdadeiroPartida(m, "pronto")) ++prontos;
    sub = tx.t(QStringLiteral("sala200_prontos"), {{QStringLiteral("a"), QString::number(prontos)}, {QStringLiteral("b"), QString::number(membros.size())}});
  }
  _procurarBtn->definir({.rotulo = rotulo,
                         .aoTocar = bloqueado ? std::function<void()>() : std::function<void()>([vivo] { if (vivo) semEsperar(vivo->_procurar()); }),
                         .estilo = EstiloBotao::ouro,
                         .grande = true,
                         .larguraTotal = true,
                         .carregando = _ocupado,
                         .sub = sub});
  // These run last and look up the queue for themselves, so each of them can also be called alone,
  // as `tiqueBusca` does with the search area.
  _atualizarBusca();
  _atualizarAmigos();
  _atualizarRodape();
}
