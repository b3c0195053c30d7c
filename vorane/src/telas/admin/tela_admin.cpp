/*
 * Runs the staff console around a single loader whose answer decides which tabs exist. The
 * constructor creates the loader, and _montar puts it inside the outer frame, then does so again
 * whenever the game's language differs from the one last mounted. Each answer goes to _construir,
 * which stores the identity, settles the selected tab and builds the tab column beside the content
 * panel. Later choices go through escolher, which restyles the entries and swaps only the panel's
 * child, so it has no effect until an answer has been laid out.
 */
#include "src/telas/admin/tela_admin.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "src/config.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/plataforma/registro.hpp"
#include "src/plataforma/url.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/rolagem_simples.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace admin {

Aba::Aba(QString id, QString rotulo, Gx glifo, bool selecionada, std::function<void()> aoTocar, QWidget* pai)
    : ControleVorane(pai), _id(std::move(id)), _rotulo(std::move(rotulo)), _glifo(glifo), _selecionada(selecionada),
      _aoTocar(std::move(aoTocar)) {
  // Reads the member because the parameter was already moved from in the initialiser list.
  setObjectName(QStringLiteral("admin-aba-") + _id);
  // The width follows the column, while the height stays at the 42 given by sizeHint.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // ativo() looks at _aoTocar, which does not exist yet while the base constructor runs, so the
  // state is refreshed here, once the callback is stored.
  atualizarAtivo();
}

void Aba::definirSelecionada(bool s) {
  // escolher calls this on each entry, so returning early limits the repaint to the entries whose
  // state really changes.
  if (s == _selecionada) return;
  _selecionada = s;
  update();
}

void Aba::estadoAcessivel(QAccessible::State& estado) const {
  // The base fills in the common state first; the two selection flags are then added on top of it.
  ControleVorane::estadoAcessivel(estado);
  estado.selectable = true;
  estado.selected = _selecionada;
}

QSize Aba::sizeHint() const { return {TelaAdmin::larguraColuna, 42}; }
QSize Aba::minimumSizeHint() const { return {60, 42}; }

void Aba::acao() {
  if (_aoTocar) _aoTocar();
}

void Aba::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  const QColor ouro = QColor::fromRgba(tema::cores::ouro);
  if (_selecionada) {
    p.fillRect(r, tema::cor(tema::cores::ouro, 0.14));
    p.fillRect(QRectF(0, 0, 3, r.height()), ouro);
  } else {
    p.fillRect(r, tema::cor(tema::cores::painelEscuro, 0.7));
  }
  const QColor corGlifo = _selecionada ? ouro : QColor::fromRgba(tema::cores::textoApagado);
  const QColor corRotulo = QColor::fromRgba(_selecionada ? tema::cores::textoClaro : tema::cores::textoApagado);
  const double x = 12;
  // The glyph is centred vertically: in a row 42 high its top is at (42 - 18) / 2 = 12.
  icones::desenhar(p, _glifo, QRectF(x, (r.height() - 18) / 2, 18, 18), corGlifo);
  const auto estilo = tema::corpoEstilo(13, {.cor = corRotulo, .peso = 700});
  const double xr = x + 18 + 8;
  // The label starts at 12 + 18 + 8 = 38 and leaves 6 free on the right, so a row 158 wide gives
  // it 114. The max keeps the width from going negative in rows narrower than 44.
  tema::desenharTexto(p, QRectF(xr, 0, std::max(0.0, r.width() - xr - 6), r.height()), estilo, _rotulo,
                      Qt::AlignLeft | Qt::AlignVCenter, 1);
  if (focoDeTeclado()) {
    QPainterPath forma;
    // Inset by one pixel so that the outline path lies within the widget's own area.
    forma.addRect(r.adjusted(1, 1, -1, -1));
    desenharFoco(p, forma);
  }
}

}  // namespace admin

using namespace admin;

// aba is declared before _aba and so is initialised first; _aba copies the member, because aba_ is
// empty-handed after the move. The public one stays at the opening tab while _aba follows the
// selection.
TelaAdmin::TelaAdmin(Jogo& jogo_, QString aba_) : jogo(jogo_), aba(std::move(aba_)), _aba(aba) {
  setObjectName(QStringLiteral("tela-admin"));
  // The language is set before the loader exists, so that it loads once.
  setLocale(I18nCentral::localeDe(jogo.lingua));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  Jogo* j = &jogo;
  _carregador = new CarregaApi({.carregar = [j]() -> QCoro::Task<Json> { co_return co_await j->api.get(QStringLiteral("/admin/eu")); },
                                .construir = [this](QWidget*, const Json& dados, std::function<void()>) { return _construir(dados); }},
                               this);
  _carregador->setObjectName(QStringLiteral("admin-carregador"));
  // Needs both the layout and the loader made above, since it places the loader in a new frame.
  _montar();
  // The signal also covers changes that have nothing to do with language, so the frame is rebuilt
  // only when the language differs from the one _montar recorded.
  connect(&jogo, &Jogo::mudou, this, [this] {
    if (jogo.lingua != _lingua) _montar();
  });
}

TelaAdmin::~TelaAdmin() = default;

QUrl TelaAdmin::enderecoPainelWeb() {
  QUrl u;
  u.setScheme(QStringLiteral("https"));
  // Only the host is taken from the configured server; its scheme, port and path do not carry
  // over.
  u.setHost(QUrl(Config::servidor()).host());
  u.setPath(QStringLiteral("/vorane/admin/"));
  return u;
}

void TelaAdmin::_montar() {
  _lingua = jogo.lingua;
  // The loader outlives the frame: taken out before the frame of the earlier language goes.
  _carregador->setParent(this);
  // Null on the first run. The search stops at direct children, so a frame nested deeper is not
  // mistaken for the console's own.
  if (QWidget* antiga = findChild<TelaVorane*>(QString(), Qt::FindDirectChildrenOnly)) {
    layout()->removeWidget(antiga);
    delete antiga;
  }
  setLocale(I18nCentral::localeDe(jogo.lingua));
  const Textos tx = Textos::de(this);
  _painelWeb = new LinkVorane(tx.t(QStringLiteral("painel_web")),
                              {.aoTocar =
                                   [] {
                                     // Not awaited; the launcher refuses anything but https.
                                     auto* lancador = plataforma::obter<plataforma::LancadorUrl>();
                                     if (!lancador) return;
                                     // The task is passed as a parameter, so it lives in the
                                     // coroutine's frame after this temporary lambda is gone.
                                     // Failures end here, because nobody awaits the result.
                                     [](QCoro::Task<bool> t) -> QCoro::Task<> {
                                       try {
                                         co_await std::move(t);
                                       } catch (...) {
                                       }
                                     }(lancador->abrirNoNavegador(enderecoPainelWeb()));
                                   },
                               .cor = QColor::fromRgba(tema::cores::acento),
                               .tamanho = 13,
                               .peso = 400});
  _painelWeb->setObjectName(QStringLiteral("admin-painel-web"));
  auto* caixa = new QWidget;
  auto* lc = new QVBoxLayout(caixa);
  lc->setContentsMargins(0, 0, 0, 0);
  layout()->addWidget(new TelaVorane({.titulo = tx.t(QStringLiteral("administracao")),
                                      .corpo = caixa,
                                      .acoes = {_painelWeb},
                                      .semMoedas = true},
                                     this));
  lc->addWidget(_carregador);
  // Qt hides a widget when its parent changes, and the loader has just been moved between parents,
  // so it must be shown explicitly.
  _carregador->show();
  // A new language loads the identity again (its texts are in the new language): the loader
  // fetches on its own when its locale changes (above, or earlier from the window), so no
  // second fetch is asked here. A failure keeps the console of the earlier answer.
}

ContextoAdmin TelaAdmin::_contexto() const {
  // The context takes a mutable widget pointer, hence the cast in this const method. It is made
  // afresh for each tab content, so it carries the current _aba and the current rights.
  return ContextoAdmin{.jogo = jogo, .aba = _aba, .pode = mapa(_identidade, "pode"), .contexto = const_cast<TelaAdmin*>(this)};
}

QWidget* TelaAdmin::_construir(const Json& eu) {
  // An answer that is not an object becomes an empty one, so the reads below find no name, roles
  // or rights instead of failing.
  _identidade = eu.is_object() ? eu : Json::object();
  const Textos tx = Textos::de(this);
  const Json pode = mapa(_identidade, "pode");
  const std::vector<DescritorAba> abas = descritoresAbas(pode, tx);
  // A tab the answer no longer grants falls back to the summary.
  if (std::none_of(abas.begin(), abas.end(), [this](const DescritorAba& d) { return d.id == _aba; })) _aba = QStringLiteral("resumo");

  auto* corpo = new QWidget;
  corpo->setObjectName(QStringLiteral("admin-corpo"));
  auto* linha = new QHBoxLayout(corpo);
  linha->setContentsMargins(12, 12, 12, 12);
  linha->setSpacing(0);

  auto* coluna = new QWidget;
  coluna->setObjectName(QStringLiteral("admin-coluna"));
  auto* lc = admin::coluna(coluna, 3);
  QStringList papeis;
  for (const Json& p : leitura::limitar(membro(_identidade, "papeis"), 64, "admin.papeis")) papeis << texto(p);
  _cabecalho = new TextoVorane(texto(membro(_identidade, "nome")) + QLatin1Char('\n') + papeis.join(QStringLiteral(", ")),
                               tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  _cabecalho->setObjectName(QStringLiteral("admin-cabecalho"));
  _cabecalho->definirMaxLinhas(2);
  lc->addWidget(_cabecalho);
  lc->addSpacing(6);
  for (const DescritorAba& d : abas) {
    // Copied because the callback outlives the local list of descriptors.
    const QString id = d.id;
    lc->addWidget(new Aba(d.id, d.rotulo, d.glifo, d.id == _aba, [this, id] { escolher(id); }));
  }
  lc->addStretch(1);
  _coluna = coluna;
  QWidget* rol = componentes::rolagemSimples(coluna);
  // The column keeps its fixed width and the panel, added with stretch 1, takes the rest.
  rol->setFixedWidth(larguraColuna);
  linha->addWidget(rol);
  linha->addSpacing(8);

  _painel = new PainelVorane(conteudoAba(_contexto()));
  _painel->setObjectName(QStringLiteral("admin-painel"));
  linha->addWidget(_painel, 1);
  return corpo;
}

std::vector<Aba*> TelaAdmin::abas() const {
  std::vector<Aba*> r;
  if (!_coluna) return r;
  // Children come back in the order they were created, which is the order of the column. Direct
  // children suffice because the layout parents each entry to the column itself.
  for (Aba* a : _coluna->findChildren<Aba*>(QString(), Qt::FindDirectChildrenOnly)) r.push_back(a);
  return r;
}

QWidget* TelaAdmin::conteudo() const { return _painel ? _painel->filho() : nullptr; }

void TelaAdmin::escolher(const QString& id) {
  if (id == _aba || !_painel) return;
  // Set before the calls below: both the highlight and the context passed to the new content read
  // _aba.
  _aba = id;
  for (Aba* a : abas()) a->definirSelecionada(a->id() == _aba);
  _painel->definirFilho(conteudoAba(_contexto()));
}
