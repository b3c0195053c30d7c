/*
 * Runs the clubs screen: it loads the club document, the ranking and the staff list, keeps them as
 * JSON and rebuilds the widgets from them. _carregar stores the answers or the error, and
 * _reconstruir schedules _preencher, which discards the old tab content and builds the tab held in
 * _aba. Buttons post through _acao, or through _confirmar when a question comes first; _ocupado
 * lets one action run at a time, and a load follows it. Coroutines hold a QPointer to the screen
 * and test it after waiting, before they touch its members.
 */
#include "src/telas/social/clubes/tela_clubes.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/telas/social/amigos/perfil_publico.hpp"
#include "src/telas/social/clubes/emblema_clube.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "src/widgets/convite_grupo.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace clubes {

// A missing key or a value of the wrong shape gives an empty list, and entries that are not
// objects are skipped, so callers can loop over the result without checking it. The entries are
// copies and outlive the document.
std::vector<Json> mapasDe(const Json& documento, const char* chave) {
  std::vector<Json> r;
  if (!documento.is_object()) return r;
  const auto it = documento.find(chave);
  if (it == documento.end() || !it->is_array()) return r;
  // Clubs hold at most 30 members and a search or ranking page far fewer entries than this.
  for (const Json& j : leitura::limitar(*it, 200, "clubes.lista"))
    if (j.is_object()) r.push_back(j);
  return r;
}

// Used for rights, so nothing but a JSON true counts: 1, "true" and a missing key all give false.
// The type is tested before the value is read.
bool exatamenteVerdadeiro(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return false;
  const auto it = mapa.find(chave);
  return it != mapa.end() && it->is_boolean() && it->get<bool>();
}

bool ehGestor(const QString& papel) { return papel == QLatin1String("lider") || papel == QLatin1String("oficial"); }

// The order of the result is the order of the buttons in the member panel. An officer looking at a
// plain member gets perfil, convidar_time and expulsar; looking at another officer, only the first
// two. A leader gets the three role changes for anyone else, and expulsar unless that member is a
// leader too.
std::vector<QString> acoesMembro(const QString& meuPapel, const QString& meuId, const Json& membro) {
  std::vector<QString> r{QStringLiteral("perfil")};
  const QString id = textoServidor(membro, "id");
  // On the player's own row nothing but the profile makes sense, so no invitation, role change or
  // expulsion is offered there.
  if (id == meuId) return r;
  r.emplace_back(QStringLiteral("convidar_time"));
  const QString papel = textoServidor(membro, "papel");
  const bool lider = meuPapel == QLatin1String("lider");
  if (lider)
    for (const char* p : {"oficial", "membro", "lider"}) r.push_back(QStringLiteral("papel:") + QLatin1String(p));
  if (ehGestor(meuPapel) && papel != QLatin1String("lider") && (lider || papel == QLatin1String("membro")))
    r.emplace_back(QStringLiteral("expulsar"));
  return r;
}

bool podeResponder(const Json& entrada, const QString& meuId, const QString& meuPapel) {
  const QString tipo = textoServidor(entrada, "tipo");
  // An invitation is answered by the player it names, whatever their role. The empty test keeps an
  // unknown own id from matching an entry whose player also reads as empty.
  if (tipo == QLatin1String("convite")) return !meuId.isEmpty() && textoServidor(entrada, "jogador") == meuId;
  if (tipo == QLatin1String("pedido")) return ehGestor(meuPapel);
  return false;
}

}  // namespace clubes

namespace {

using namespace std::chrono_literals;

using tema::cores::textoApagado;
using tema::cores::superficie;
using tema::cores::borda;

// The pointer leads into doc itself, so it is valid only while doc lives and is not changed. Null
// stands for both a missing key and a value that is not an object.
const Json* mapaEm(const Json& doc, const char* chave) {
  if (!doc.is_object()) return nullptr;
  const auto it = doc.find(chave);
  return it != doc.end() && it->is_object() ? &*it : nullptr;
}

// The value of `chave` as the server sent it (null when absent), for request bodies.
Json valorDe(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(chave);
  return it != mapa.end() ? *it : Json(nullptr);
}

// A role outside the three known ones is shown as the server sent it, because no text key is known
// for it.
QString textoPapel(const Textos& tx, const QString& papel) {
  if (papel == QLatin1String("lider") || papel == QLatin1String("oficial") || papel == QLatin1String("membro"))
    return tx.t(QStringLiteral("clube_papel_") + papel);
  return papel;
}

QString rotuloClube(const Json& clube) {
  return QStringLiteral("[") + textoServidor(clube, "tag") + QStringLiteral("] ") + textoServidor(clube, "nome");
}

QString textoTamanho(const Textos& tx, const Json& clube) {
  return tx.t(QStringLiteral("clube_tamanho"), {{QStringLiteral("n"), tx.n(amigos::inteiroDe(clube, "tamanho").value_or(0))}});
}

// A card behind one search result.
class CartaoClube final : public QWidget {
public:
  CartaoClube() { setObjectName(QStringLiteral("clubes-cartao")); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    tema::pintarPainel(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), tema::cor(superficie, 0.9), QColor::fromRgba(borda), 10);
  }
};

}  // namespace

using namespace clubes;

TelaClubes::TelaClubes(Jogo& jogo_) : jogo(jogo_) {
  setObjectName(QStringLiteral("tela-clubes"));
  _campo = new CampoVorane(controles::campoVorane(QString()), this);
  _campo->setObjectName(QStringLiteral("clubes-busca"));
  _campo->definirMaximo(maxBusca);
  _campo->hide();
  connect(_campo->editor(), &QLineEdit::returnPressed, this, [this] { [[maybe_unused]] auto t = _carregar(); });
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  // Needs the search field and the layout to exist already: _montar detaches the first and casts
  // the second without testing it.
  _montar();
  connect(&jogo, &Jogo::mudou, this, [this] {
    // Jogo::mudou also arrives for other changes, so the language stored by _montar is compared
    // first; otherwise each change would throw away the frame and its scroll position.
    if (property("lingua").toString() != jogo.lingua) _montar();
  });

  // The foreground follows the app's lifecycle (a minimised window is in the background).
  _retomado = CicloDeVida::instancia().primeiroPlano();
  connect(&CicloDeVida::instancia(), &CicloDeVida::mudou, this, [this](EstadoCiclo e) { _retomado = e == EstadoCiclo::retomado; });
  [[maybe_unused]] auto carga = _carregar();
  connect(&_timer, &QTimer::timeout, this, [this] { _tique(); });
  jogo.relogio().iniciar(_timer, std::chrono::seconds(periodoRecargaS));
  // Only an admin account asks for staff rights. The answer arrives later and decides through
  // _staffVer whether the fourth tab appears.
  if (jogo.admin()) {
    [[maybe_unused]] auto p = _pedirPermissoes();
  }
}

TelaClubes::~TelaClubes() { _timer.stop(); }

void TelaClubes::_montar() {
  _campo->hide();
  // The field may sit inside the old frame. Taking it back first keeps it, with its text, from
  // being destroyed by the delete below.
  _campo->setParent(this);
  auto* l = static_cast<QVBoxLayout*>(layout());
  if (_moldura) {
    l->removeWidget(_moldura);
    delete _moldura;
  }
  setLocale(I18nCentral::localeDe(jogo.lingua));
  setProperty("lingua", jogo.lingua);
  const Textos tx = Textos::de(this);
  _campo->definirDecoracao(controles::campoVorane(tx.t(QStringLiteral("clube_buscar"))));

  // The content is at most 860 wide, centred.
  auto* corpo = new QWidget;
  auto* lc = new QHBoxLayout(corpo);
  lc->setContentsMargins(12, 10, 12, 8);
  lc->setSpacing(0);
  auto* coluna = new QWidget;
  coluna->setObjectName(QStringLiteral("clubes-coluna"));
  coluna->setMaximumWidth(larguraMaxima);
  auto* v = new QVBoxLayout(coluna);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(10);
  auto* abas = new QWidget;
  abas->setObjectName(QStringLiteral("clubes-abas"));
  auto* la = new QHBoxLayout(abas);
  la->setContentsMargins(0, 0, 0, 0);
  la->setSpacing(8);
  v->addWidget(abas);
  auto* area = new QWidget;
  area->setObjectName(QStringLiteral("clubes-area"));
  auto* lv = new QVBoxLayout(area);
  lv->setContentsMargins(0, 0, 0, 0);
  v->addWidget(area, 1);
  lc->addStretch(1);
  // With stretches of 1, 100 and 1 the column takes nearly all of the width until it reaches its
  // maximum; beyond that the spare width goes to the two sides and keeps it centred.
  lc->addWidget(coluna, 100);
  lc->addStretch(1);
  _abas = abas;
  _area = area;
  // Both pointed into the frame that was deleted above. They are cleared before _preencher runs,
  // since it reads the scroll position through _rolagemAtual.
  _conteudo = nullptr;
  _rolagemAtual = nullptr;
  _moldura = new TelaVorane({.titulo = tx.t(QStringLiteral("clubes")), .corpo = corpo, .semMoedas = true}, this);
  l->addWidget(_moldura);
  _preencher();
}

QString TelaClubes::meuId() const { return textoServidor(jogo.perfil(), "id"); }

// Empty before the first answer and for a player without a club; ehGestor and acoesMembro then
// grant nothing beyond what a plain visitor gets.
QString TelaClubes::meuPapel() const {
  if (!_documento) return {};
  const Json* clube = mapaEm(*_documento, "clube");
  return clube ? textoServidor(*clube, "papel") : QString();
}

std::vector<BotaoVorane*> TelaClubes::botoesAbas() const {
  std::vector<BotaoVorane*> r;
  if (!_abas) return r;
  for (auto* b : _abas->findChildren<BotaoVorane*>(QString(), Qt::FindDirectChildrenOnly)) r.push_back(b);
  // The order follows the tab number kept on each button, not the order in which the children are
  // found.
  std::sort(r.begin(), r.end(), [](auto* a, auto* b) { return a->property("aba").toInt() < b->property("aba").toInt(); });
  return r;
}

void TelaClubes::escolherAba(int aba) {
  // The staff tab is refused without the right to see it, just like a number outside the range.
  if (aba < abaMeu || aba > abaAdmin || (aba == abaAdmin && !_staffVer)) return;
  _aba = aba;
  // The tab is first drawn from the data already held, and the load then refreshes it, so
  // switching does not wait for the server.
  _reconstruir();
  [[maybe_unused]] auto t = _carregar();
}

void TelaClubes::_tique() {
  // Only in the foreground and while no dialog or pushed screen covers this one.
  if (!_retomado) return;
  // A skipped tick is not made up for: the next one that finds this screen on top loads again.
  const Rota* rota = Rota::de(this);
  if (!rota || !rota->ehAtual()) return;
  [[maybe_unused]] auto t = _carregar();
}

void TelaClubes::_definirOcupado(bool ocupado) {
  if (_ocupado == ocupado) return;
  _ocupado = ocupado;
  // The flag is already changed when the signal goes out, because an open FormClube reads
  // ocupado() in its slot. The rebuild is needed as well, since the screen's buttons receive or
  // lose their callbacks only when they are built.
  emit ocupadoMudou(ocupado);
  _reconstruir();
}

// ---- Load and actions ----

QCoro::Task<> TelaClubes::_carregar() {
  // One load at a time, and none while an action runs, because the action ends with a load of its
  // own.
  if (_carregando || _ocupado) co_return;
  _carregando = true;
  const QPointer<TelaClubes> vivo(this);
  Api& api = jogo.api;
  // The generation at the start is checked again after each answer, before anything is stored.
  const int geracao = api.geracaoSessao();
  const QString caminho = Api::rota({QStringLiteral("clubes")}, {{QStringLiteral("q"), _campo->editor()->text().trimmed()}});
  // Read once, so that a rights answer arriving during the waits does not change what this load
  // fetches.
  const bool comStaff = _staffVer;
  try {
    QCoro::Task<Json> l1 = api.get(caminho);
    Json documento = co_await std::move(l1);
    api._exigirSessao(geracao);
    if (!vivo) co_return;
    QCoro::Task<Json> l2 = api.get(QStringLiteral("/clubes/ranking"));
    const Json ranking = co_await std::move(l2);
    api._exigirSessao(geracao);
    if (!vivo) co_return;
    Json staff = Json::object();
    if (comStaff) {
      QCoro::Task<Json> l3 = api.get(QStringLiteral("/admin/clubes"));
      staff = co_await std::move(l3);
      api._exigirSessao(geracao);
      if (!vivo) co_return;
    }
    // Members are assigned only after all the requests have succeeded. If the ranking fails, the
    // document, ranking and staff list of the previous load stay together as they were.
    std::vector<Json> lista = mapasDe(ranking, "lista");
    std::vector<Json> listaStaff = mapasDe(staff, "lista");
    // An unchanged answer leaves the screen as it is (scroll position, open controls).
    const bool mudou = _erro || !_documento || *_documento != documento || _ranking != lista || _staffClubes != listaStaff;
    _documento = std::move(documento);
    _ranking = std::move(lista);
    _staffClubes = std::move(listaStaff);
    _erro = nullptr;
    if (mudou) _reconstruir();
  } catch (...) {
    if (!vivo) co_return;
    // The earlier data is kept, but _preencher shows the error in its place until a load succeeds.
    _erro = std::current_exception();
    _reconstruir();
  }
  _carregando = false;
}

// Returns true only if the post itself succeeded; the load that follows does not alter the result.
// It is false at once, with nothing sent, when another action is running.
QCoro::Task<bool> TelaClubes::_acao(QString caminho, Json corpo) {
  if (_ocupado) co_return false;
  _definirOcupado(true);
  const QPointer<TelaClubes> vivo(this);
  Api& api = jogo.api;
  bool aceito = false;
  try {
    QCoro::Task<Json> envio = api.post(caminho, std::move(corpo));
    co_await std::move(envio);
    aceito = true;
  } catch (...) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
  // The server's answer still counts when the screen is gone, so it is returned without touching a
  // member.
  if (!vivo) co_return aceito;
  // Has to come before the load, because _carregar returns at once while _ocupado is set.
  _definirOcupado(false);
  // The screen shows the server's state after every action, refused ones included.
  QCoro::Task<> carga = _carregar();
  co_await std::move(carga);
  co_return aceito;
}

// False covers a busy screen, a declined question, a refused request and a screen closed in the
// meantime. The arguments are taken by value because they must last through the wait for the
// player. _acao tests _ocupado again, as another action may have started while the question was
// open.
QCoro::Task<bool> TelaClubes::_confirmar(QString titulo, QString caminho, Json corpo, bool perigo) {
  if (_ocupado) co_return false;
  const QPointer<TelaClubes> vivo(this);
  const Textos tx = Textos::de(this);
  QCoro::Task<bool> pergunta = componentes::confirmar(this, tx.t(QStringLiteral("clube_confirmar")), titulo, {.perigo = perigo});
  const bool sim = co_await std::move(pergunta);
  if (!vivo || !sim) co_return false;
  QCoro::Task<bool> acao = _acao(std::move(caminho), std::move(corpo));
  co_return co_await std::move(acao);
}

QCoro::Task<> TelaClubes::_pedirPermissoes() {
  const QPointer<TelaClubes> vivo(this);
  Api& api = jogo.api;
  const int geracao = api.geracaoSessao();
  try {
    QCoro::Task<Json> leitura = api.get(QStringLiteral("/admin/eu"));
    const Json r = co_await std::move(leitura);
    api._exigirSessao(geracao);
    if (!vivo) co_return;
    const Json* pode = mapaEm(r, "pode");
    _staffVer = pode && exatamenteVerdadeiro(*pode, "clubes");
    _staffEditar = pode && exatamenteVerdadeiro(*pode, "clubes_editar");
    // This brings in the tab, not its list: the clubs for staff come with the next _carregar that
    // starts with _staffVer set, such as the one made when the tab is chosen.
    _reconstruir();
  } catch (...) {
    // Without an answer no right is held.
  }
}

// Opens the panel with the actions allowed on one member, waits for the choice and carries it out.
// The member is taken by value, because a load may replace the document while the panel is open.
QCoro::Task<> TelaClubes::_membro(Json membro) {
  const QPointer<TelaClubes> vivo(this);
  const Textos tx = Textos::de(this);
  const QString id = textoServidor(membro, "id");
  const QString nome = textoServidor(membro, "nome");
  const std::vector<QString> acoes = acoesMembro(meuPapel(), meuId(), membro);
  const auto rotulo = [&tx](const QString& acao) {
    if (acao == QLatin1String("perfil")) return tx.t(QStringLiteral("perfil"));
    if (acao == QLatin1String("convidar_time")) return tx.t(QStringLiteral("convidar_time"));
    if (acao == QLatin1String("expulsar")) return tx.t(QStringLiteral("clube_expulsar"));
    // What remains are the role actions. Their prefix is 6 characters long, so "papel:oficial"
    // gives "oficial"; the request below cuts the role out the same way.
    return tx.t(QStringLiteral("clube_definir_papel"), {{QStringLiteral("papel"), textoPapel(tx, acao.mid(6))}});
  };
  QCoro::Task<std::optional<QString>> painel = componentes::abrirPainel<QString>(
      this,
      [&](std::function<void(QString)> fechar) -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("clubes-painel-membro"));
        auto* c = new QVBoxLayout(w);
        c->setContentsMargins(18, 14, 18, 18);
        c->setSpacing(8);
        c->addWidget(new CabecalhoPainel(nome));
        for (const QString& a : acoes) {
          const bool primario = a == QLatin1String("perfil") || a == QLatin1String("convidar_time");
          // The callback copies fechar and the action, since the builder's parameter is gone by
          // the time the button is tapped.
          auto* b = new BotaoVorane({.rotulo = rotulo(a),
                                     .aoTocar = [fechar, a] { fechar(a); },
                                     .estilo = primario ? EstiloBotao::primario : EstiloBotao::secundario,
                                     .larguraTotal = true});
          b->setProperty("acao", a);
          c->addWidget(b);
        }
        return w;
      },
      {.largura = 420});
  const std::optional<QString> escolha = co_await std::move(painel);
  // No value means that the panel was closed without a choice.
  if (!vivo || !escolha) co_return;
  Jogo& j = jogo;
  if (*escolha == QLatin1String("perfil")) {
    QCoro::Task<> t = Nav::perfilDe(this, j, id);
    co_await std::move(t);
  } else if (*escolha == QLatin1String("convidar_time")) {
    QCoro::Task<std::optional<QString>> t = convite_grupo::convidarParaTime(this, j, id, nome);
    co_await std::move(t);
  } else if (*escolha == QLatin1String("expulsar")) {
    // The request carries the id as the server sent it, whatever its JSON type, while navigation
    // and the team invitation use its text form.
    QCoro::Task<bool> t = _confirmar(rotulo(*escolha), QStringLiteral("/clubes/expulsar"), Json{{"jogador", valorDe(membro, "id")}});
    co_await std::move(t);
  } else if (escolha->startsWith(QLatin1String("papel:"))) {
    QCoro::Task<bool> t = _confirmar(rotulo(*escolha), QStringLiteral("/clubes/papel"),
                                     Json{{"jogador", valorDe(membro, "id")}, {"papel", escolha->mid(6).toStdString()}});
    co_await std::move(t);
  }
}

// Fetches the friends each time, lets the player pick one and sends the invitation. If the friends
// cannot be read, the error is shown and the panel does not open.
QCoro::Task<> TelaClubes::_convidar() {
  const QPointer<TelaClubes> vivo(this);
  Api& api = jogo.api;
  std::vector<Json> amigosLista;
  try {
    QCoro::Task<Json> leitura = api.get(QStringLiteral("/amigos"));
    amigosLista = mapasDe(co_await std::move(leitura), "amigos");
  } catch (...) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
    co_return;
  }
  if (!vivo) co_return;
  const Textos tx = Textos::de(this);
  QCoro::Task<std::optional<int>> painel = componentes::abrirPainel<int>(
      this,
      [&](std::function<void(int)> fechar) -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("clubes-painel-convidar"));
        auto* c = new QVBoxLayout(w);
        c->setContentsMargins(18, 14, 18, 18);
        c->setSpacing(8);
        c->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("clube_convidar"))));
        auto* lista = new QWidget;
        auto* ll = new QVBoxLayout(lista);
        ll->setContentsMargins(0, 0, 6, 0);
        ll->setSpacing(0);
        for (std::size_t i = 0; i < amigosLista.size(); ++i) {
          // The panel answers with the position in amigosLista instead of an id, so that the
          // untouched id value can be looked up for the request.
          auto* linha = new LinhaVorane({.titulo = textoServidor(amigosLista[i], "nome"), .aoTocar = [fechar, i] { fechar(static_cast<int>(i)); }});
          linha->setProperty("amigo", textoServidor(amigosLista[i], "id"));
          ll->addWidget(linha);
        }
        ll->addStretch(1);
        auto* area = _rolagem(lista);
        // Grows with the list up to a limit: 3 friends ask for 190, while 6 would ask for 370 and
        // get 360. Longer lists scroll.
        area->setMinimumHeight(std::min<int>(360, 60 * static_cast<int>(amigosLista.size()) + 10));
        c->addWidget(area, 1);
        return w;
      },
      {.largura = 460});
  const std::optional<int> i = co_await std::move(painel);
  // The range is tested while the index is still signed, before it is converted to an unsigned
  // position.
  if (!vivo || !i || *i < 0 || *i >= static_cast<int>(amigosLista.size())) co_return;
  QCoro::Task<bool> acao = _acao(QStringLiteral("/clubes/convidar"), Json{{"jogador", valorDe(amigosLista[static_cast<std::size_t>(*i)], "id")}});
  co_await std::move(acao);
}

// ---- Building ----

void TelaClubes::_reconstruir() {
  // Taps rebuild from inside the tapped control's own event: the rebuild waits for it to end.
  if (_reconstruirPendente) return;
  // Several calls before the timer fires, such as a busy change and a new tab, end in a single
  // rebuild.
  _reconstruirPendente = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the rebuild, so that a call made during it schedules another one instead of
    // being lost.
    _reconstruirPendente = false;
    _preencher();
  });
}

QScrollArea* TelaClubes::_rolagem(QWidget* conteudo) { return componentes::rolagemSimples(conteudo); }

// Rebuilds the tab row and the content from the members alone. It waits for nothing, so _documento
// and the lists cannot be replaced while the tab builders read them.
void TelaClubes::_preencher() {
  if (!_abas || !_area) return;
  // Without the right to see the staff tab, the screen falls back to the player's own club instead
  // of leaving a hidden tab selected.
  if (_aba == abaAdmin && !_staffVer) _aba = abaMeu;
  const Textos tx = Textos::de(this);

  // Tab row.
  auto* la = static_cast<QHBoxLayout*>(_abas->layout());
  while (QLayoutItem* item = la->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Hidden right away and deleted later by the event loop, so the old button does not show
      // beside the new ones. The layout item taken out belongs to this code and is deleted here.
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const char* chaves[] = {"clube_meu", "clube_buscar", "clube_ranking", "clube_admin"};
  // The position in chaves is also the tab number that is compared with _aba and passed to
  // escolherAba, so the keys have to keep that order. The staff tab comes last and is left out
  // with a count of 3.
  const int abas = _staffVer ? 4 : 3;
  for (int i = 0; i < abas; ++i) {
    auto* b = new BotaoVorane({.rotulo = tx.t(QLatin1String(chaves[i])),
                               .aoTocar = [this, i] { escolherAba(i); },
                               .estilo = i == _aba ? EstiloBotao::primario : EstiloBotao::secundario});
    b->setObjectName(QStringLiteral("clubes-aba-%1").arg(i));
    b->setProperty("aba", i);
    la->addWidget(b);
  }
  la->addStretch(1);

  // Content: the scroll position survives a rebuild of the same tab.
  const int rolado = _rolagemAtual && _rolagemAtual->property("aba").toInt() == _aba ? _rolagemAtual->verticalScrollBar()->value() : 0;
  // Noted before the field is hidden, because hiding it takes the focus away, and a rebuild must
  // not interrupt someone who is typing.
  const bool comFoco = _campo->editor()->hasFocus();
  _campo->hide();
  // Taken out of the old search row before that row is scheduled for deletion, so the field
  // survives the rebuild.
  _campo->setParent(this);
  auto* lv = static_cast<QVBoxLayout*>(_area->layout());
  while (QLayoutItem* item = lv->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  _rolagemAtual = nullptr;

  QWidget* conteudo = nullptr;
  if (_erro) {
    auto* caixa = new QWidget(_area);
    caixa->setObjectName(QStringLiteral("clubes-erro"));
    auto* c = new QVBoxLayout(caixa);
    c->setContentsMargins(0, 0, 0, 0);
    auto* estado = new EstadoErro(_erro, [this] { [[maybe_unused]] auto t = _carregar(); }, caixa);
    c->addWidget(estado, 1);
    QString codigo;
    try {
      // Rethrown only to find out its type: an ApiErro gives its code, and any other error leaves
      // the code empty and shows no leave button.
      std::rethrow_exception(_erro);
    } catch (const ApiErro& e) {
      codigo = e.codigo;
    } catch (...) {
    }
    // These refusals keep the club hidden; leaving stays possible.
    if (codigo == QLatin1String("clube_so_amigos") || codigo == QLatin1String("precisa_responsavel")) {
      auto* sair = new BotaoVorane({.rotulo = tx.t(QStringLiteral("clube_sair")),
                                    .aoTocar = _ocupado ? std::function<void()>()
                                                        : [this, tx] {
                                                            [[maybe_unused]] auto t =
                                                                _confirmar(tx.t(QStringLiteral("clube_sair")), QStringLiteral("/clubes/sair"), Json::object());
                                                          }});
      sair->setObjectName(QStringLiteral("clubes-erro-sair"));
      c->addWidget(sair, 0, Qt::AlignHCenter);
      c->addSpacing(24);
    }
    conteudo = caixa;
  } else if (!_documento) {
    auto* espera = new Carregando({.tamanho = 40});
    espera->setObjectName(QStringLiteral("clubes-carregando"));
    conteudo = espera;
  } else {
    // Reached only with a document and no error, which is why _meu and _buscar read *_documento
    // without a test.
    QWidget* aba = _aba == abaMeu ? _meu() : _aba == abaBuscar ? _buscar() : _aba == abaRanking ? _classificacao() : _administracao();
    QScrollArea* area = _rolagem(aba);
    area->setObjectName(QStringLiteral("clubes-rolagem"));
    area->setProperty("aba", _aba);
    _rolagemAtual = area;
    conteudo = area;
  }
  lv->addWidget(conteudo, 1);
  _conteudo = conteudo;
  if (_rolagemAtual) {
    // The content gets its size first, since a scroll bar limits a value to its current range and
    // that range depends on the content's height.
    _rolagemAtual->widget()->adjustSize();
    _rolagemAtual->verticalScrollBar()->setValue(rolado);
  }
  // The field is visible to the screen only if _buscar has just placed it; on the other tabs it
  // stays hidden and gets no focus.
  if (comFoco && _campo->isVisibleTo(this)) _campo->editor()->setFocus();
}

// Serves both the player's own club and the search results, as both carry the emblem, tag and name
// under the same keys.
QWidget* TelaClubes::_selo(const Json& clube) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("clubes-selo"));
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  l->addWidget(new EmblemaClube(textoServidor(clube, "emblema"), 30));
  auto* nome = new TextoVorane(rotuloClube(clube), tema::tituloEstilo(18));
  nome->definirMaxLinhas(1);
  l->addWidget(nome, 1);
  return w;
}

QWidget* TelaClubes::_linhaMembro(const Json& membro) {
  const Textos tx = Textos::de(this);
  auto* avatar = new AvatarVorane({.id = textoServidor(membro, "id"),
                                   .nome = textoServidor(membro, "nome"),
                                   .avatar = textoServidor(membro, "avatar"),
                                   .moldura = textoServidor(membro, "moldura"),
                                   .base = jogo.api.base,
                                   .tamanho = 40,
                                   .acervo = true});
  // Lets a tap on the picture reach the row, so the whole line opens the member panel.
  avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* linha = new LinhaVorane({.titulo = textoServidor(membro, "nome") + QStringLiteral(" · ") + textoPapel(tx, textoServidor(membro, "papel")),
                                 .subtitulo = tx.t(QStringLiteral("presenca_") + convite_grupo::presencaDe(membro)),
                                 .icone = static_cast<QWidget*>(avatar),
                                 .aoTocar = [this, membro] { [[maybe_unused]] auto t = _membro(membro); }});
  linha->setObjectName(QStringLiteral("clubes-membro"));
  linha->setProperty("membro", textoServidor(membro, "id"));
  return linha;
}

QWidget* TelaClubes::_meu() {
  const Textos tx = Textos::de(this);
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("clubes-meu"));
  auto* c = new QVBoxLayout(w);
  c->setContentsMargins(0, 0, 8, 0);
  c->setSpacing(8);
  const Json& doc = *_documento;
  // While an action runs, the buttons are built with an empty callback. _definirOcupado rebuilds
  // at the start and at the end of an action, so they come back without further work.
  const auto ocupavel = [this](std::function<void()> f) { return _ocupado ? std::function<void()>() : std::move(f); };

  if (const Json* clube = mapaEm(doc, "clube")) {
    c->addWidget(_selo(*clube));
    auto* tamanho = new TextoVorane(textoTamanho(tx, *clube), tema::corpoEstilo(13, {.cor = QColor::fromRgba(textoApagado)}));
    tamanho->setObjectName(QStringLiteral("clubes-tamanho"));
    c->addWidget(tamanho);
    // On unless the server says false.
    const auto it = doc.find("mostrar_tag");
    // Only a JSON false turns it off; a missing value or the text "false" counts as on.
    const bool mostrar = !(it != doc.end() && it->is_boolean() && !it->get<bool>());
    auto* alternador = new AlternadorVorane({.valor = mostrar,
                                             .aoMudar = _ocupado ? std::function<void(bool)>()
                                                                 : [this](bool v) {
                                                                     // The preference is sent as mostrar_tag_clube but
                                                                     // read back as mostrar_tag. The switch is rebuilt
                                                                     // from _documento, so after a refusal it returns to
                                                                     // the value the server last gave.
                                                                     [[maybe_unused]] auto t = _acao(QStringLiteral("/conta/prefs"), Json{{"mostrar_tag_clube", v}});
                                                                   },
                                             .rotulo = tx.t(QStringLiteral("clube_tag_perfil"))});
    alternador->setObjectName(QStringLiteral("clubes-mostrar-tag"));
    c->addWidget(new LinhaVorane({.titulo = tx.t(QStringLiteral("clube_tag_perfil")), .direita = alternador}));

    auto* botoes = new QWidget;
    auto* lb = new QHBoxLayout(botoes);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(8);
    if (gestor()) {
      auto* convidar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("clube_convidar")), .aoTocar = ocupavel([this] { [[maybe_unused]] auto t = _convidar(); })});
      convidar->setObjectName(QStringLiteral("clubes-convidar"));
      lb->addWidget(convidar);
    }
    auto* sair = new BotaoVorane({.rotulo = tx.t(QStringLiteral("clube_sair")),
                                  .aoTocar = ocupavel([this, tx] {
                                    [[maybe_unused]] auto t = _confirmar(tx.t(QStringLiteral("clube_sair")), QStringLiteral("/clubes/sair"), Json::object());
                                  }),
                                  .estilo = EstiloBotao::secundario});
    sair->setObjectName(QStringLiteral("clubes-sair"));
    lb->addWidget(sair);
    lb->addStretch(1);
    c->addWidget(botoes);
    for (const Json& m : mapasDe(*clube, "membros")) c->addWidget(_linhaMembro(m));
  } else {
    auto* sem = new TextoVorane(tx.t(QStringLiteral("clube_sem")), tema::corpoEstilo(14));
    sem->setObjectName(QStringLiteral("clubes-sem"));
    c->addWidget(sem);
    auto* criar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("clube_criar")), .aoTocar = ocupavel([this] { [[maybe_unused]] auto t = _form(); })});
    criar->setObjectName(QStringLiteral("clubes-criar"));
    c->addWidget(criar, 0, Qt::AlignLeft);
  }

  c->addSpacing(6);
  c->addWidget(new TituloSecao(tx.t(QStringLiteral("clube_pedidos"))));
  // The entries are listed with or without a club, so a player who has none can still answer an
  // invitation.
  const QString eu = meuId();
  const QString papel = meuPapel();
  for (const Json& e : mapasDe(doc, "entradas")) {
    const QString tipo = textoServidor(e, "tipo");
    QWidget* direita = nullptr;
    // An entry the player may not answer stays in the list with no buttons, since direita is then
    // null.
    if (podeResponder(e, eu, papel)) {
      direita = new QWidget;
      auto* ld = new QHBoxLayout(direita);
      ld->setContentsMargins(0, 0, 0, 0);
      ld->setSpacing(6);
      for (const bool aceitar : {true, false}) {
        // In an entry, "id" names the club and "jogador" the player. The two buttons send the same
        // body except for aceitar.
        const Json corpo{{"clube", valorDe(e, "id")}, {"jogador", valorDe(e, "jogador")}, {"aceitar", aceitar}};
        auto* b = new BotaoVorane({.rotulo = tx.t(aceitar ? QStringLiteral("aceitar") : QStringLiteral("recusar")),
                                   .aoTocar = ocupavel([this, corpo] { [[maybe_unused]] auto t = _acao(QStringLiteral("/clubes/responder"), corpo); }),
                                   .estilo = aceitar ? EstiloBotao::primario : EstiloBotao::secundario});
        b->setProperty("aceitar", aceitar);
        ld->addWidget(b);
      }
    }
    // A type other than these two gets an empty second line instead of a text key made from an
    // unknown word.
    const bool conhecido = tipo == QLatin1String("pedido") || tipo == QLatin1String("convite");
    auto* linha = new LinhaVorane({.titulo = rotuloClube(e) + QStringLiteral(" · ") + textoServidor(e, "jogador_nome"),
                                   .subtitulo = conhecido ? tx.t(QStringLiteral("clube_") + tipo) : QString(),
                                   .direita = direita});
    linha->setObjectName(QStringLiteral("clubes-entrada"));
    c->addWidget(linha);
  }
  c->addStretch(1);
  return w;
}

QWidget* TelaClubes::_buscar() {
  const Textos tx = Textos::de(this);
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("clubes-buscar"));
  auto* c = new QVBoxLayout(w);
  c->setContentsMargins(0, 0, 8, 0);
  c->setSpacing(8);
  auto* linhaBusca = new QWidget;
  auto* lb = new QHBoxLayout(linhaBusca);
  lb->setContentsMargins(0, 0, 0, 0);
  lb->setSpacing(8);
  // The lasting search field is lent to this row until the next rebuild. _preencher has hidden it,
  // so it needs the show call below.
  _campo->setParent(linhaBusca);
  lb->addWidget(_campo, 1);
  _campo->show();
  // _carregar reads the field itself, so this button, the Enter key and the periodic load all
  // search for the text that is there at that moment.
  auto* buscar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("clube_buscar")), .aoTocar = [this] { [[maybe_unused]] auto t = _carregar(); }});
  buscar->setObjectName(QStringLiteral("clubes-buscar-botao"));
  // Centred on the field's box (56 high), not on the box and the counter under it.
  auto* colunaBotao = new QVBoxLayout;
  // A button 40 high gets a top margin of (56 - 40) / 2 = 8; one taller than the box gets 0
  // instead of a negative margin.
  colunaBotao->setContentsMargins(0, std::max(0, (56 - buscar->sizeHint().height()) / 2), 0, 0);
  colunaBotao->addWidget(buscar);
  colunaBotao->addStretch(1);
  lb->addLayout(colunaBotao);
  c->addWidget(linhaBusca);

  const bool semClube = !mapaEm(*_documento, "clube");
  for (const Json& clube : mapasDe(*_documento, "lista")) {
    auto* cartao = new CartaoClube;
    auto* l = new QHBoxLayout(cartao);
    l->setContentsMargins(14, 10, 14, 10);
    l->setSpacing(12);
    l->addWidget(_selo(clube), 1);
    l->addWidget(new TextoVorane(textoTamanho(tx, clube), tema::corpoEstilo(13, {.cor = QColor::fromRgba(textoApagado)})), 0, Qt::AlignVCenter);
    // Asking to join is offered only to a player without a club; others see the same cards with no
    // button.
    if (semClube) {
      const Json corpo{{"clube", valorDe(clube, "id")}};
      auto* pedir = new BotaoVorane({.rotulo = tx.t(QStringLiteral("clube_pedir")),
                                     .aoTocar = _ocupado ? std::function<void()>()
                                                         : [this, corpo] { [[maybe_unused]] auto t = _acao(QStringLiteral("/clubes/pedir"), corpo); }});
      pedir->setObjectName(QStringLiteral("clubes-pedir"));
      l->addWidget(pedir, 0, Qt::AlignVCenter);
    }
    cartao->setProperty("clube", textoServidor(clube, "id"));
    c->addWidget(cartao);
  }
  c->addStretch(1);
  return w;
}

QWidget* TelaClubes::_classificacao() {
  const Textos tx = Textos::de(this);
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("clubes-classificacao"));
  auto* c = new QVBoxLayout(w);
  c->setContentsMargins(0, 0, 8, 0);
  c->setSpacing(4);
  c->addWidget(new TextoVorane(tx.t(QStringLiteral("clube_semana")), tema::corpoEstilo(13, {.cor = tema::cor(textoApagado)})));
  int posicao = 0;
  for (const Json& e : _ranking) {
    // The place is the position in the server's list, counted from one, so clubs with equal wins
    // still get different numbers. A missing count of wins is shown as 0.
    ++posicao;
    const QString vitorias = tx.n(amigos::inteiroDe(e, "vitorias").value_or(0));
    auto* linha = new LinhaVorane({.titulo = QString::number(posicao) + QStringLiteral(". ") + rotuloClube(e),
                                   .subtitulo = tx.t(QStringLiteral("clube_vitorias"), {{QStringLiteral("n"), vitorias}})});
    linha->setObjectName(QStringLiteral("clubes-posicao"));
    c->addWidget(linha);
  }
  c->addStretch(1);
  return w;
}
