/*
 * Runs the friends screen from one server document that holds the player's code, friends, requests
 * and suggestions. The loader fetches it and `_construir` stores it; `_preencher` then draws both
 * columns from that copy plus the screen's own state: the tab, the search results and the action
 * in progress. Taps go through `_mini` to coroutines that mark the screen busy, post, reload the
 * document and clear the mark, so one action runs at a time. The search field is a single widget
 * that outlives the rebuilds and must be taken out of a column before that column is destroyed.
 * Rows are made in batches, so their callbacks use copies of the entries.
 */
#include "src/telas/social/amigos/tela_amigos.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/leitura_servidor.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/configuracoes/configuracoes.hpp"
#include "src/telas/social/amigos/perfil_publico.hpp"
#include "src/widgets/convite_grupo.hpp"
#include "src/widgets/postal_partida.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/sob_demanda.hpp"
#include "ui/kit/tema.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace amigos {

namespace {

using tema::cores::verde;
using tema::cores::acento;
using tema::cores::ouro;
using tema::cores::textoApagado;
using tema::cores::textoClaro;

// Strict on purpose of type: a number 1 or a text "true" counts as false, as does a missing key.
bool verdadeiro(const Json& j, const char* chave) {
  if (!j.is_object()) return false;
  const auto it = j.find(chave);
  return it != j.end() && it->is_boolean() && it->get<bool>();
}

Json corpoId(const QString& id) { return Json{{"id", id.toStdString()}}; }

// A copy glyph: two overlapping rounded squares.
void pintarCopiar(QPainter& p, const QRectF& r, const QColor& cor) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(cor, 1.6));
  p.setBrush(Qt::NoBrush);
  // In an 18 px box each square is 11.16 px wide, so the two overlap by about 4.3 px in the
  // middle.
  const double lado = r.width() * 0.62;
  p.drawRoundedRect(QRectF(r.left() + r.width() - lado, r.top(), lado, lado), 2, 2);
  // The front square is filled with the panel colour to hide the corner of the one behind it.
  p.setBrush(QColor::fromRgba(tema::cores::superficie));
  p.drawRoundedRect(QRectF(r.left(), r.top() + r.height() - lado, lado, lado), 2, 2);
  p.restore();
}

// Puts a rebuilt list back where it was scrolled to. Its rows arrive a batch per turn, so the
// position is applied again as the scroll range grows, until it is reached.
void manterRolagem(QScrollArea* area, int valor) {
  QScrollBar* barra = area->verticalScrollBar();
  // The bar clamps this to its current range. With a target of 600 and a maximum of 250 it stops
  // at 250; when later batches raise the maximum to 500 and then 900, it moves to 500, then to
  // 600, and stops listening.
  barra->setValue(valor);
  if (valor <= barra->maximum()) return;
  // The handler needs its own connection to disconnect itself, so the handle is shared with it.
  // The bar is also the context object, so the connection ends if the list is destroyed first.
  auto conexao = std::make_shared<QMetaObject::Connection>();
  *conexao = QObject::connect(barra, &QScrollBar::rangeChanged, barra, [barra, valor, conexao](int, int maximo) {
    barra->setValue(std::min(valor, maximo));
    if (maximo >= valor) QObject::disconnect(*conexao);
  });
}

}  // namespace

std::vector<Json> listaDe(const Json& documento, const char* chave) {
  std::vector<Json> r;
  if (!documento.is_object()) return r;
  const auto it = documento.find(chave);
  if (it == documento.end() || !it->is_array()) return r;
  // Entries that are not objects are dropped, so the callers can read fields from every entry
  // returned.
  for (const Json& j : leitura::limitar(*it, kMaxJogadores, "amigos.lista"))
    if (j.is_object()) r.push_back(j);
  return r;
}

// Decides between adding by code and searching by name: "ABC123" is a code, while "Abc123" (lower
// case) and "ABC12" (five characters) are searched as names.
bool ehCodigo(const QString& texto) {
  if (texto.size() < 6 || texto.size() > 10) return false;
  return std::all_of(texto.cbegin(), texto.cend(), [](QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
  });
}

// ---- The code card ----

CartaoCodigo::CartaoCodigo(QString codigo_, QString rotulo, QString copiar, std::function<void()> aoTocar, QWidget* pai)
    : ControleVorane(pai), codigo(std::move(codigo_)), _rotulo(std::move(rotulo)), _copiar(std::move(copiar)), _aoTocar(std::move(aoTocar)) {
  setObjectName(QStringLiteral("amigos-codigo"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  atualizarAtivo();
}

QString CartaoCodigo::nomeAcessivel() const { return _rotulo + QStringLiteral(": ") + codigo + QStringLiteral(". ") + _copiar; }

QSize CartaoCodigo::sizeHint() const {
  const auto r = tema::corpoEstilo(12);
  const auto c = tema::tituloEstilo(22);
  // Must follow the same sum as `paintEvent`: 12 above, the label's line, 4 between, the code's
  // line, 12 below. It is rounded up so a fractional line height does not cut the code.
  return {200, static_cast<int>(std::ceil(12 + r.alturaLinha() + 4 + c.alturaLinha() + 12))};
}

void CartaoCodigo::acao() {
  if (_aoTocar) _aoTocar();
}

void CartaoCodigo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  tema::pintarPainel(p, r.adjusted(0.5, 0.5, -0.5, -0.5), tema::cor(tema::cores::superficie, 0.9), QColor::fromRgba(tema::cores::borda),
                     10);
  const auto rotulo = tema::corpoEstilo(12, {.cor = QColor::fromRgba(textoApagado), .peso = 600});
  tema::desenharTexto(p, QRectF(14, 12, r.width() - 28, rotulo.alturaLinha()), rotulo, _rotulo, Qt::AlignLeft | Qt::AlignTop, 1);
  auto estilo = tema::tituloEstilo(22, {.cor = QColor::fromRgba(acento), .espaco = 3, .peso = 800});
  const double y = 12 + rotulo.alturaLinha() + 4;
  const double lado = 18;
  // The code's width leaves room for the copy glyph. On a 200 px card it gets 200 - 28 - 18 - 8 =
  // 146 and ends at x 160, and the glyph starts at 168.
  tema::desenharTexto(p, QRectF(14, y, r.width() - 28 - lado - 8, estilo.alturaLinha()), estilo, codigo, Qt::AlignLeft | Qt::AlignVCenter, 1);
  pintarCopiar(p, QRectF(r.width() - 14 - lado, y + (estilo.alturaLinha() - lado) / 2, lado, lado), QColor::fromRgba(acento));
  if (focoDeTeclado()) {
    QPainterPath forma;
    forma.addRect(r.adjusted(1, 1, -1, -1));
    desenharFoco(p, forma);
  }
}

}  // namespace amigos

// ---- The screen ----

using namespace amigos;

TelaAmigos::TelaAmigos(Jogo& jogo_) : jogo(jogo_) {
  setObjectName(QStringLiteral("tela-amigos"));
  Jogo* j = &jogo;

  // Created once for the life of the screen, so typed text survives reloads and tab changes. It
  // stays hidden until a column takes it in.
  _campo = new CampoVorane(controles::campoVorane(QString()), this);
  _campo->setObjectName(QStringLiteral("amigos-busca"));
  _campo->hide();
  connect(_campo->editor(), &QLineEdit::returnPressed, this, [this] { [[maybe_unused]] auto t = _buscar(); });
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);

  // The frame and its loader in the app's language; a change of language builds both again,
  // which loads the document again. The field, the tab and the results are kept.
  const auto montar = [this, j, l] {
    // The field may sit deep inside the old frame; deleting the frame would delete it too unless
    // it is first handed back to the screen.
    _campo->hide();
    _campo->setParent(this);
    // The old frame goes first: its loader would load again on the change of language.
    if (QWidget* antiga = findChild<TelaVorane*>(QString(), Qt::FindDirectChildrenOnly)) {
      l->removeWidget(antiga);
      delete antiga;
    }
    // Both pointed into the frame just deleted. A running action checks `_carregador` before
    // reloading, so it must be null or valid at any moment.
    _carregador = nullptr;
    _corpo = nullptr;
    setLocale(I18nCentral::localeDe(jogo.lingua));
    // Remembers the language this frame was built in, which the change handler compares against.
    setProperty("lingua", jogo.lingua);
    const Textos tx = Textos::de(this);
    _campo->definirDecoracao(controles::campoVorane(tx.t(QStringLiteral("codigo_ou_nome"))));
    // The loader is made once the frame is in place: moving it through the frame's unplaced
    // parts would change its language twice, and the second change loads again.
    auto* caixa = new QWidget;
    auto* lc = new QVBoxLayout(caixa);
    lc->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new TelaVorane({.titulo = tx.t(QStringLiteral("amigos")),
                                 .corpo = caixa,
                                 .jogo = &jogo,
                                 .aoTocarMoeda = [this, j] { [[maybe_unused]] auto t = Nav::loja(this, *j); }},
                                this));
    // Holds the game object rather than the screen, so the request itself does not depend on the
    // screen's life; building the content does use the screen.
    _carregador = new CarregaApi({.carregar = [j]() -> QCoro::Task<Json> { co_return co_await j->api.get(QStringLiteral("/amigos")); },
                                  .construir = [this](QWidget*, const Json& dados, std::function<void()>) { return _construir(dados); }},
                                 caixa);
    lc->addWidget(_carregador);
  };
  montar();
  connect(&jogo, &Jogo::mudou, this, [this, montar] {
    // The signal also reaches here for other changes of the game state. Without this test each of
    // them would throw away the frame and load the document again.
    if (property("lingua").toString() != jogo.lingua) montar();
  });
}

TelaAmigos::~TelaAmigos() = default;

QWidget* TelaAmigos::_construir(const Json& documento) {
  // Kept because tab changes, search results and busy marks are drawn again from this copy without
  // a request.
  _documento = documento;
  // The field outlives every rebuilt column: take it out before the old one goes.
  _campo->hide();
  _campo->setParent(this);
  auto* corpo = new CorpoListas(QStringLiteral("amigos-corpo"));
  // Set before filling, since `_preencher` returns at once without a body.
  _corpo = corpo;
  _preencher();
  return corpo;
}

// Empties the body and draws it again from the current state. What the user would notice losing,
// meaning both scroll positions and the field's focus, is read before the old columns go and
// restored at the end.
void TelaAmigos::_preencher() {
  if (!_corpo) return;
  const Textos tx = Textos::de(this);
  QHBoxLayout* l = _corpo->colunas();
  const int roladoEsquerda = _rolagemEsquerda ? _rolagemEsquerda->verticalScrollBar()->value() : 0;
  const int roladoLista = _rolagemLista ? _rolagemLista->verticalScrollBar()->value() : 0;
  const bool comFoco = _campo->editor()->hasFocus();
  // Must come before the body is emptied, or the field would be destroyed with the left column.
  _campo->hide();
  _campo->setParent(this);
  // This button and the two scroll areas belong to the columns being removed. The early returns
  // below leave them null, which later code tests for.
  _botaoBuscar = nullptr;
  _corpo->esvaziar();
  _rolagemEsquerda = nullptr;
  _rolagemLista = nullptr;

  Jogo* j = &jogo;
  // The guest and guardian notices replace both columns, so the search field stays hidden under
  // the screen and no action button exists.
  if (verdadeiro(_documento, "precisa_vincular")) {
    // A guest: friends need a linked account, which the settings' account section links.
    auto* vincular = new BotaoVorane({.rotulo = tx.t(QStringLiteral("vincular_agora")),
                                      .aoTocar = [this, j] { [[maybe_unused]] auto t = Nav::configuracoes(this, *j, TelaConfiguracoes::secaoConta); }});
    vincular->setObjectName(QStringLiteral("amigos-vincular"));
    auto* vazio = new EstadoVazio(tx.t(QStringLiteral("amigos_convidado")), Gx::cadeado, vincular, _corpo);
    vazio->setObjectName(QStringLiteral("amigos-convidado"));
    l->addWidget(vazio, 1);
    return;
  }
  if (verdadeiro(_documento, "precisa_responsavel")) {
    auto* vazio = new EstadoVazio(tx.t(QStringLiteral("amigos_responsavel")), Gx::escudo, nullptr, _corpo);
    vazio->setObjectName(QStringLiteral("amigos-responsavel"));
    l->addWidget(vazio, 1);
    return;
  }

  auto* esquerda = _colunaEsquerda();
  auto* areaEsquerda = componentes::rolagemSimples(esquerda);
  areaEsquerda->setObjectName(QStringLiteral("amigos-esquerda"));
  areaEsquerda->setFixedWidth(larguraEsquerda);
  l->addWidget(areaEsquerda);
  _rolagemEsquerda = areaEsquerda;

  auto* direita = new QWidget(_corpo);
  direita->setObjectName(QStringLiteral("amigos-direita"));
  auto* ld = new QVBoxLayout(direita);
  ld->setContentsMargins(0, 0, 0, 0);
  ld->setSpacing(8);
  // The badge on tab 1 counts incoming requests: 3 received and 2 sent show 3.
  ld->addWidget(new Abas({.rotulos = {tx.t(QStringLiteral("amigos")), tx.t(QStringLiteral("pedidos")), tx.t(QStringLiteral("sugestoes"))},
                          .atual = _aba,
                          .aoEscolher = [this](int i) { escolherAba(i); },
                          .selos = {{1, static_cast<int>(amigos::listaDe(_documento, "pedidos").size())}}}));
  QWidget* lista = _lista();
  ld->addWidget(lista, 1);
  l->addWidget(direita, 1);

  manterRolagem(areaEsquerda, roladoEsquerda);
  // `_lista` leaves this null when it returns an empty notice, which has nothing to scroll.
  if (_rolagemLista) manterRolagem(_rolagemLista, roladoLista);
  if (comFoco) _campo->editor()->setFocus();
}

// Makes a row button tied to the action named by `chave`. While that action runs, the button whose
// key equals `_emCurso` shows the spinner, for example "/amigos/remover:42"; the others keep their
// glyph, but their taps do nothing until it ends.
amigos::BotaoMini* TelaAmigos::_mini(Gx glifo, const QString& rotulo, QRgb cor, const QString& chave, std::function<void()> f) {
  const QPointer<TelaAmigos> vivo(this);
  // Left empty when `f` is empty, since an empty callback is what disables the button; a wrapper
  // around nothing would look tappable.
  std::function<void()> aoTocar;
  if (f)
    aoTocar = [vivo, f] {
      if (vivo && !vivo->_ocupado) f();
    };
  auto* b = new amigos::BotaoMini({.glifo = glifo,
                                   .rotulo = rotulo,
                                   .aoTocar = std::move(aoTocar),
                                   .cor = QColor::fromRgba(cor),
                                   .carregando = _ocupado && !chave.isEmpty() && chave == _emCurso});
  b->setProperty("chave", chave);
  return b;
}

QWidget* TelaAmigos::_colunaEsquerda() {
  const Textos tx = Textos::de(this);
  Jogo* j = &jogo;
  auto* coluna = new QWidget;
  coluna->setObjectName(QStringLiteral("amigos-coluna"));
  auto* c = new QVBoxLayout(coluna);
  c->setContentsMargins(0, 0, 6, 0);
  c->setSpacing(8);

  // A missing code is drawn as a dash, so the card keeps its place and height.
  QString codigo = textoServidor(_documento, "codigo");
  auto* cartao = new amigos::CartaoCodigo(codigo.isEmpty() ? QStringLiteral("—") : codigo, tx.t(QStringLiteral("meu_codigo")),
                                          tx.t(QStringLiteral("copiar")), [this] { _copiarCodigo(); });
  c->addWidget(cartao);

  // From here the column owns the field until the next rebuild takes it back.
  _campo->setParent(coluna);
  c->addWidget(_campo);
  _campo->show();

  // Adding by code has no row to show progress on, so `_acao` marks it with the key "codigo" and
  // this button takes the spinner.
  _botaoBuscar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("buscar_adicionar")),
                                  .aoTocar = [this] { [[maybe_unused]] auto t = _buscar(); },
                                  .larguraTotal = true,
                                  .carregando = _ocupado && _emCurso == QLatin1String("codigo")});
  _botaoBuscar->setObjectName(QStringLiteral("amigos-buscar"));
  c->addWidget(_botaoBuscar);
  const QColor corIcone = QColor::fromRgba(textoClaro);
  auto* grupo = new BotaoVorane({.rotulo = tx.t(QStringLiteral("grupo_equipe")),
                                 .aoTocar = [this, j] { [[maybe_unused]] auto t = Nav::grupo(this, *j); },
                                 .estilo = EstiloBotao::secundario,
                                 .icone = icones::iconeDe(Gx::grupo, corIcone, 18),
                                 .larguraTotal = true});
  grupo->setObjectName(QStringLiteral("amigos-grupo"));
  c->addWidget(grupo);
  auto* sala = new BotaoVorane({.rotulo = tx.t(QStringLiteral("sala_titulo")),
                                .aoTocar = [this, j] { [[maybe_unused]] auto t = Nav::sala(this, *j); },
                                .estilo = EstiloBotao::secundario,
                                .icone = icones::iconeDe(Gx::sala, corIcone, 18),
                                .larguraTotal = true});
  sala->setObjectName(QStringLiteral("amigos-sala"));
  c->addWidget(sala);
  auto* chamar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("amigos_chamar")),
                                  .aoTocar = [this, j] {
                                    [[maybe_unused]] auto t = postal_partida::abrirPostal(this, DadosPostal::convite(*j, j->heroiAtual()));
                                  },
                                  .estilo = EstiloBotao::ouro,
                                  .icone = icones::iconeDe(Gx::presente, QColor(0x2A, 0x17, 0x00), 18),
                                  .larguraTotal = true});
  chamar->setObjectName(QStringLiteral("amigos-chamar"));
  c->addWidget(chamar);

  if (!_resultados.empty()) c->addSpacing(4);
  // The batches run after this method has returned, and a newer search may replace `_resultados`
  // meanwhile. The shared copy keeps the indexes valid until the last row is made.
  auto resultados = std::make_shared<const std::vector<Json>>(_resultados);
  emLotes(c, static_cast<int>(resultados->size()), [this, tx, resultados](int i) -> QWidget* {
    const Json& r = (*resultados)[static_cast<std::size_t>(i)];
    const QString id = textoServidor(r, "id");
    // The key must be spelled exactly as `_acao` builds it, path, colon and id, or the spinner
    // would not appear.
    auto* adicionar = _mini(Gx::amigos, tx.t(QStringLiteral("adicionar")), acento, QStringLiteral("/amigos/adicionar:") + id,
                            [this, id] { [[maybe_unused]] auto t = _acao(QStringLiteral("/amigos/adicionar"), amigos::corpoId(id), QStringLiteral("pedido_enviado")); });
    auto* linha = new amigos::LinhaJogador(r, jogo, {adicionar}, false);
    linha->setProperty("lista", QStringLiteral("resultados"));
    return linha;
  });
  c->addStretch(1);
  return coluna;
}

QWidget* TelaAmigos::_lista() {
  const Textos tx = Textos::de(this);
  auto* conteudo = new QWidget;
  auto* c = new QVBoxLayout(conteudo);
  c->setContentsMargins(0, 0, 6, 0);
  c->setSpacing(0);
  const auto marcar = [](amigos::LinhaJogador* linha) -> QWidget* {
    // Tags rows of the open tab, so `linhasAba` can tell them from search results, which use the
    // same class.
    linha->setProperty("lista", QStringLiteral("aba"));
    return linha;
  };
  const auto vazio = [&](const char* chave, Gx glifo) -> QWidget* {
    auto* v = new EstadoVazio(tx.t(QLatin1String(chave)), glifo);
    v->setObjectName(QStringLiteral("amigos-vazio"));
    // Frees the container that will not be used, and its layout `c` with it. Callers must return
    // the notice at once and not touch `c` afterwards.
    delete conteudo;
    return v;
  };

  // A list holds up to `kMaxJogadores` rows: they are made a batch per turn of the event loop.
  // Each row is made from a copy of its entry, since the document changes with every reload.
  if (_aba == 0) {
    auto lista = std::make_shared<const std::vector<Json>>(amigos::listaDe(_documento, "amigos"));
    if (lista->empty()) return vazio("sem_amigos", Gx::amigos);
    emLotes(c, static_cast<int>(lista->size()), [this, tx, lista, marcar](int i) -> QWidget* {
      const Json& a = (*lista)[static_cast<std::size_t>(i)];
      const QString id = textoServidor(a, "id");
      const QString nome = textoServidor(a, "nome");
      std::vector<QWidget*> acoes;
      acoes.push_back(_mini(Gx::grupo, tx.t(QStringLiteral("convidar_time_x"), {{QStringLiteral("x"), nome}}), ouro,
                            QStringLiteral("convidar:") + id, [this, a] { [[maybe_unused]] auto t = _convidar(a); }));
      if (amigos::verdadeiro(a, "presente_hoje")) {
        // A gift already sent today becomes a check mark with neither key nor action: it is
        // disabled and cannot show a spinner.
        acoes.push_back(_mini(Gx::check, tx.t(QStringLiteral("presente_enviado")), ouro, {}, {}));
      } else {
        // Once the gift succeeds, `_acao` reloads the document, and the row is drawn again from
        // the server's new answer.
        acoes.push_back(_mini(Gx::presente, tx.t(QStringLiteral("mandar_presente")), ouro, QStringLiteral("/amigos/presente:") + id,
                              [this, id] {
                                [[maybe_unused]] auto t =
                                    _acao(QStringLiteral("/amigos/presente"), amigos::corpoId(id), QStringLiteral("presente_enviado"));
                              }));
      }
      acoes.push_back(_mini(Gx::amigos, tx.t(QStringLiteral("remover")), textoClaro, QStringLiteral("/amigos/remover:") + id,
                            [this, a] { [[maybe_unused]] auto t = _remover(a); }));
      return marcar(new amigos::LinhaJogador(a, jogo, std::move(acoes), true));
    });
  } else if (_aba == 1) {
    auto pedidos = std::make_shared<const std::vector<Json>>(amigos::listaDe(_documento, "pedidos"));
    auto enviados = std::make_shared<const std::vector<Json>>(amigos::listaDe(_documento, "enviados"));
    if (pedidos->empty() && enviados->empty()) return vazio("sem_pedidos", Gx::correio);
    // The incoming requests, then (when any were sent) a gap of 8 after the incoming ones, the
    // "sent" title and the sent requests.
    const int np = static_cast<int>(pedidos->size());
    // With 3 received and 2 sent this is 2 and the total is 7: rows 0 to 2 are requests, 3 the
    // gap, 4 the title, 5 and 6 the sent ones. With none received it is 1, and the title comes
    // first at row 0.
    const int cabecalho = enviados->empty() ? 0 : (np > 0 ? 2 : 1);
    const int total = np + cabecalho + static_cast<int>(enviados->size());
    emLotes(c, total, [this, tx, pedidos, enviados, np, cabecalho, marcar](int i) -> QWidget* {
      if (i < np) {
        const Json& p = (*pedidos)[static_cast<std::size_t>(i)];
        const QString id = textoServidor(p, "id");
        const QString chave = QStringLiteral("/amigos/responder:") + id;
        // Accepting and refusing share a path and an id, so the suffix ":1" or ":0" tells which of
        // the two buttons shows the spinner.
        auto* aceitar = _mini(Gx::check, tx.t(QStringLiteral("aceitar")), verde, chave + QStringLiteral(":1"), [this, id] {
          [[maybe_unused]] auto t = _acao(QStringLiteral("/amigos/responder"), Json{{"id", id.toStdString()}, {"aceitar", true}},
                                          QStringLiteral("agora_amigos"));
        });
        auto* recusar = _mini(Gx::fechar, tx.t(QStringLiteral("recusar")), textoClaro, chave + QStringLiteral(":0"), [this, id] {
          [[maybe_unused]] auto t = _acao(QStringLiteral("/amigos/responder"), Json{{"id", id.toStdString()}, {"aceitar", false}});
        });
        return marcar(new amigos::LinhaJogador(p, jogo, {aceitar, recusar}, false));
      }
      if (i < np + cabecalho) {
        if (cabecalho == 2 && i == np) {
          auto* espaco = new QWidget;  // the list has no spacing of its own: a gap of 8
          espaco->setFixedHeight(8);
          return espaco;
        }
        auto* titulo = new TituloSecao(tx.t(QStringLiteral("enviados")));
        titulo->setObjectName(QStringLiteral("amigos-enviados"));
        return titulo;
      }
      // Subtracting the incoming rows and the header gives the position in the sent list: row 5 in
      // the example above is 5 - 3 - 2 = 0.
      const Json& e = (*enviados)[static_cast<std::size_t>(i - np - cabecalho)];
      const QString id = textoServidor(e, "id");
      // Withdrawing a request posts to the same path as removing a friend, but goes straight to
      // `_acao` without a question or a success message.
      auto* cancelar = _mini(Gx::fechar, tx.t(QStringLiteral("cancelar")), textoClaro, QStringLiteral("/amigos/remover:") + id,
                             [this, id] { [[maybe_unused]] auto t = _acao(QStringLiteral("/amigos/remover"), amigos::corpoId(id)); });
      return marcar(new amigos::LinhaJogador(e, jogo, {cancelar}, false, tx.t(QStringLiteral("aguardando_resposta"))));
    });
  } else {
    auto sugestoes = std::make_shared<const std::vector<Json>>(amigos::listaDe(_documento, "sugestoes"));
    if (sugestoes->empty()) return vazio("sem_sugestoes", Gx::busca);
    emLotes(c, static_cast<int>(sugestoes->size()), [this, tx, sugestoes, marcar](int i) -> QWidget* {
      const Json& s = (*sugestoes)[static_cast<std::size_t>(i)];
      const QString id = textoServidor(s, "id");
      auto* mais = _mini(Gx::amigos, tx.t(QStringLiteral("adicionar")), acento, QStringLiteral("/amigos/adicionar:") + id, [this, id] {
        [[maybe_unused]] auto t = _acao(QStringLiteral("/amigos/adicionar"), amigos::corpoId(id), QStringLiteral("pedido_enviado"));
      });
      return marcar(new amigos::LinhaJogador(s, jogo, {mais}, false));
    });
  }
  c->addStretch(1);
  auto* area = componentes::rolagemSimples(conteudo);
  area->setObjectName(QStringLiteral("amigos-lista"));
  // Published for `_preencher`, which restores the scroll position once the list is in place.
  _rolagemLista = area;
  return area;
}

void TelaAmigos::escolherAba(int aba) {
  // Keeps the index on one of the three tabs: -1 selects 0 and 7 selects 2.
  _aba = std::clamp(aba, 0, 2);
  _reconstruir();
}

void TelaAmigos::_copiarCodigo() {
  if (QClipboard* area = QGuiApplication::clipboard()) area->setText(textoServidor(_documento, "codigo"));
  componentes::toast(this, Textos::de(this).t(QStringLiteral("copiado")));
}

QCoro::Task<> TelaAmigos::_buscar() {
  const QString texto = _campo->editor()->text().trimmed();
  // One character or blanks alone do nothing, without a message.
  if (texto.size() < 2) co_return;
  if (amigos::ehCodigo(texto)) {
    QCoro::Task<> adicionar = _acao(QStringLiteral("/amigos/adicionar"), Json{{"codigo", texto.toStdString()}}, QStringLiteral("pedido_enviado"));
    // A code is added directly instead of searched. `_acao` applies its own busy check, so this is
    // ignored while another action runs.
    co_await std::move(adicionar);
    co_return;
  }
  // Numbers this search. If search 5 starts before the answer to 4 arrives, 4 no longer equals
  // `_busca` and is dropped, whichever answer comes first. Searching does not set the busy flag,
  // so it can overlap an action.
  const std::uint64_t pedido = ++_busca;
  const QPointer<TelaAmigos> vivo(this);
  Jogo& j = jogo;
  const QString caminho = Api::rota({QStringLiteral("amigos"), QStringLiteral("buscar")}, {{QStringLiteral("q"), texto}});
  try {
    QCoro::Task<Json> leitura = j.api.get(caminho);
    const Json r = co_await std::move(leitura);
    // Only the newest search's answer is shown.
    if (!vivo || pedido != _busca) co_return;
    _resultados = amigos::listaDe(r, "resultados");
    _reconstruir();
    // An empty answer still clears the earlier results first; the toast explains why the list
    // vanished.
    if (_resultados.empty()) componentes::toast(this, Textos::de(this).t(QStringLiteral("ninguem_encontrado")));
  } catch (...) {
    // An outdated search fails silently, since the user is already waiting for another one.
    if (vivo && pedido == _busca) componentes::mostrarErro(this, std::current_exception());
  }
}

// Posts one action and brings the screen up to date. Busy state covers both the request and the
// reload, so the spinner stays until the new document is drawn. `ok` is the key of the success
// message; without it success is silent.
QCoro::Task<> TelaAmigos::_acao(QString caminho, Json corpo, std::optional<QString> ok) {
  if (_ocupado) co_return;
  _ocupado = true;
  // Identifies the button to animate, using the same format as the keys given to `_mini`. A body
  // with a code maps to the search button, because it has no player id.
  _emCurso = corpo.contains("codigo") ? QStringLiteral("codigo") : caminho + u':' + textoServidor(corpo, "id");
  if (corpo.contains("aceitar")) _emCurso += corpo["aceitar"].get<bool>() ? QStringLiteral(":1") : QStringLiteral(":0");
  // Draws the spinner before the request starts.
  _reconstruir();
  const QPointer<TelaAmigos> vivo(this);
  // The screen may be destroyed during a wait, so the code after it reaches the game through this
  // reference, not through the member.
  Jogo& j = jogo;
  const Textos tx = Textos::de(this);
  bool feito = false;
  try {
    QCoro::Task<Json> envio = j.api.post(caminho, corpo);
    const Json r = co_await std::move(envio);
    feito = true;
    if (vivo && ok) {
      // The server can answer that the two are friends at once; that message then replaces the
      // caller's "request sent".
      const bool amigosAgora = textoServidor(r, "status") == QLatin1String("amigos");
      componentes::toast(this, tx.t(amigosAgora ? QStringLiteral("agora_amigos") : *ok));
    }
  } catch (...) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
  // A failed post changes nothing worth loading, so the reload is skipped. `_carregador` is tested
  // because a change of language replaces it.
  if (feito && vivo && _carregador) {
    QCoro::Task<> recarga = _carregador->recarregar();
    co_await std::move(recarga);
    // The wider game state is refreshed too, but not awaited, so it does not hold the screen busy.
    convite_grupo::descartarFalha(j.atualizar());
  }
  if (!vivo) co_return;
  // The flag and the key are cleared together before the rebuild, since `_mini` reads both to
  // decide on the spinner.
  _ocupado = false;
  _emCurso.clear();
  _reconstruir();
}

QCoro::Task<> TelaAmigos::_remover(Json jogador) {
  if (_ocupado) co_return;
  const Textos tx = Textos::de(this);
  const QString id = textoServidor(jogador, "id");
  const QString nome = textoServidor(jogador, "nome");
  const QPointer<TelaAmigos> vivo(this);
  // The question counts as busy, so a second tap does not ask twice.
  _ocupado = true;
  QCoro::Task<bool> pergunta = componentes::confirmar(this, tx.t(QStringLiteral("remover_texto"), {{QStringLiteral("x"), nome}}),
                                                      tx.t(QStringLiteral("remover")), {.perigo = true});
  const bool sim = co_await std::move(pergunta);
  if (!vivo) co_return;
  // Must be lifted before calling `_acao`, which returns at once when the screen is busy and would
  // drop the confirmed removal.
  _ocupado = false;
  if (!sim) co_return;
  QCoro::Task<> remocao = _acao(QStringLiteral("/amigos/remover"), amigos::corpoId(id));
  co_await std::move(remocao);
}

// Like `_acao`, but the invitation makes its own request and messages. Its result is not read, and
// the document is reloaded either way.
QCoro::Task<> TelaAmigos::_convidar(Json jogador) {
  if (_ocupado) co_return;
  const QString id = textoServidor(jogador, "id");
  const QString nome = textoServidor(jogador, "nome");
  _ocupado = true;
  // Matches the key on the friend's invite button, which is the one that spins.
  _emCurso = QStringLiteral("convidar:") + id;
  _reconstruir();
  const QPointer<TelaAmigos> vivo(this);
  Jogo& j = jogo;
  // A refused invitation is reported by the invitation itself.
  QCoro::Task<std::optional<QString>> convite = convite_grupo::convidarParaTime(this, j, id, nome, true);
  co_await std::move(convite);
  if (vivo && _carregador) {
    QCoro::Task<> recarga = _carregador->recarregar();
    co_await std::move(recarga);
  }
  if (!vivo) co_return;
  _ocupado = false;
  _emCurso.clear();
  _reconstruir();
}

std::vector<amigos::LinhaJogador*> TelaAmigos::linhasResultados() const {
  std::vector<amigos::LinhaJogador*> r;
  if (!_corpo) return r;
  for (auto* l : _corpo->findChildren<amigos::LinhaJogador*>())
    if (l->property("lista").toString() == QLatin1String("resultados") && l->isVisibleTo(_corpo)) r.push_back(l);
  // Child lookup follows object order rather than position, so the rows are sorted from top to
  // bottom. Their own `y` is enough, as they share one column.
  std::sort(r.begin(), r.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
  return r;
}

std::vector<amigos::LinhaJogador*> TelaAmigos::linhasAba() const {
  std::vector<amigos::LinhaJogador*> r;
  if (!_corpo) return r;
  for (auto* l : _corpo->findChildren<amigos::LinhaJogador*>())
    if (l->property("lista").toString() == QLatin1String("aba") && l->isVisibleTo(_corpo)) r.push_back(l);
  // Compares heights within the window, which makes the order independent of each row's parent.
  std::sort(r.begin(), r.end(), [](auto* a, auto* b) { return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y(); });
  return r;
}
