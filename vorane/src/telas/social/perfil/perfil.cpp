// The profile screen: its two forms, the headers and the tab column.
#include "src/telas/social/perfil/perfil.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/lobby/lobby_liga.hpp"
#include "src/telas/social/amigos/perfil_publico.hpp"
#include "src/telas/social/amigos/tela_amigos.hpp"
#include "src/telas/social/clubes/tag_clube.hpp"
#include "src/telas/social/foto_perfil.hpp"
#include "src/telas/social/perfil/conduta.hpp"
#include "src/widgets/acervo_perfil.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "src/widgets/conta_perfil.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/tema.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace perfil;

namespace {

using tema::cores::textoApagado;
using tema::cores::ouro;

// The own avatar with the small edit glyph at its lower right.
class AvatarEditavel final : public QWidget {
public:
  // The avatar becomes a child before the glyph is made, so the glyph, the later sibling, is
  // painted over it. The box is at least 68 by 68; at that size the 18-pixel glyph sits at (50,
  // 50).
  AvatarEditavel(AvatarVorane* avatar, QWidget* pai = nullptr) : QWidget(pai), _avatar(avatar) {
    avatar->setParent(this);
    _glifo = icones::iconeDe(Gx::preparar, QColor::fromRgba(tema::cores::acento), 18, this);
    const QSize s = avatar->sizeHint().expandedTo(QSize(68, 68));
    setFixedSize(s);
    avatar->setGeometry(0, 0, s.width(), s.height());
    _glifo->setGeometry(s.width() - 18, s.height() - 18, 18, 18);
    // The search is recursive, so the avatar's inner widgets are covered too. With all of them
    // transparent to the mouse, a press lands on this widget and, unhandled, goes up to the tap
    // area wrapped around it.
    for (QWidget* w : findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  AvatarVorane* avatar() const { return _avatar; }

private:
  AvatarVorane* _avatar;
  QWidget* _glifo;
};

// The [current, next] XP pair: [0, 1] when "xp" is not a list.
std::pair<Json, Json> parXp(const Json& perfil) {
  // The fallback of 1 for the next level keeps the later division defined.
  if (!perfil.is_object() || !perfil.contains("xp") || !perfil["xp"].is_array()) return {Json(0), Json(1)};
  const Json& xp = perfil["xp"];
  // Each entry falls back on its own: [120] gives 120 and 1, ["x", 500] gives 0 and 500. Both
  // results are therefore numbers, which the get<double>() calls of the header rely on.
  const Json atual = !xp.empty() && xp[0].is_number() ? xp[0] : Json(0);
  const Json proximo = xp.size() > 1 && xp[1].is_number() ? xp[1] : Json(1);
  return {atual, proximo};
}

// Wraps the bare value in a one-member object so that XP figures follow the same printing rules as
// comoTexto, which reads from an object by key.
QString textoNumero(const Json& v) { return comoTexto(Json{{"v", v}}, "v"); }

}  // namespace

// The parameters carry an underscore so that the plain names in the body mean the members. This
// matters for jogador: jogador_ has been moved from by then.
TelaPerfil::TelaPerfil(Jogo& jogo_, int aba_, std::optional<QString> jogador_) : jogo(jogo_), aba(aba_), jogador(std::move(jogador_)) {
  setObjectName(QStringLiteral("tela-perfil"));
  const QString proprio = textoServidor(jogo.perfil(), "id");
  // Asking for the own id gives the own form. An empty id differs from a non-empty own id, so it
  // gives the public form, whose loader then fails with "jogador_invalido".
  _publico = jogador.has_value() && *jogador != proprio;
  // The public form has tabs 0 to 3, so a request for achievements (4) lands on statistics (3).
  // The own form takes the index as it is; _novoCorpo shows achievements for anything outside 0 to
  // 3.
  _aba = _publico ? std::clamp(aba, 0, 3) : aba;
  _lingua = jogo.lingua;
  setLocale(I18nCentral::localeDe(_lingua));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  const Textos tx(_lingua);
  if (_publico) {
    auto* caixa = new QWidget;
    auto* lc = new QVBoxLayout(caixa);
    lc->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new TelaVorane({.titulo = tx.t(QStringLiteral("perfil")), .corpo = caixa, .semMoedas = true}, this));
    Jogo* j = &jogo;
    const std::optional<QString> rota = _rotaResumo(jogador);
    // The captures live in the closure and not in the coroutine frame, so the closure has to
    // outlive a suspended request. The path is worked out once, and _construirPublico runs only
    // with a document that has arrived.
    _carregador = new CarregaApi({.carregar = [j, rota]() -> QCoro::Task<Json> {
                                    // An empty id names no player: nothing is asked for.
                                    if (!rota) throw ApiErro(QStringLiteral("jogador_invalido"), 400);
                                    co_return co_await j->api.get(*rota);
                                  },
                                  .construir = [this](QWidget*, const Json& dados, std::function<void()>) { return _construirPublico(dados); }},
                                 caixa);
    lc->addWidget(_carregador);
  } else {
    _montarProprio();
  }
  // Several changes within one turn of the event loop cause a single header rebuild. The zero
  // timer also keeps the rebuild, which deletes widgets, out of the call stack that emitted the
  // signal. With this screen as its context, the timer does nothing once the screen is gone.
  connect(&jogo, &Jogo::mudou, this, [this] {
    if (_publico || _atualizacaoPendente) return;
    _atualizacaoPendente = true;
    QTimer::singleShot(0, this, [this] {
      // Cleared before the rebuild, so a change signalled during it schedules another one and is
      // not lost.
      _atualizacaoPendente = false;
      _atualizarCabecalho();
    });
  });
}

TelaPerfil::~TelaPerfil() = default;

// Choosing the tab already shown still replaces its body, so a tab that loads its own data loads
// it again.
void TelaPerfil::escolherAba(int novo) {
  _aba = _publico ? std::clamp(novo, 0, 3) : novo;
  _mostrarAba();
}

// ---- Own form ----

void TelaPerfil::_montarProprio() {
  // Runs at construction and again after a change of language. The header column must exist before
  // _atualizarCabecalho fills it, and the frame must be the only item of the screen's layout,
  // because the language change removes item 0.
  const Textos tx(_lingua);
  auto* corpo = new QWidget;
  corpo->setObjectName(QStringLiteral("perfil-corpo"));
  auto* lh = new QHBoxLayout(corpo);
  lh->setContentsMargins(12, 8, 12, 12);
  lh->setSpacing(12);

  _cabecalho = new QWidget;
  _cabecalho->setObjectName(QStringLiteral("perfil-cabecalho"));
  _cab = new QVBoxLayout(_cabecalho);
  _cab->setContentsMargins(0, 0, 0, 0);
  _cab->setSpacing(8);
  auto* painel = new PainelVorane(componentes::rolagemSimples(_cabecalho), {.recuo = {10, 12, 10, 12}});
  auto* fundo = new FundoPerfilAcervo(textoServidor(jogo.perfil(), "id"), painel);
  fundo->setObjectName(QStringLiteral("perfil-painel-cabecalho"));
  lh->addWidget(fundo);
  lh->addWidget(_colunaAbas(), 1);
  auto* tela = new TelaVorane({.titulo = tx.t(QStringLiteral("perfil")), .corpo = corpo, .semMoedas = true}, this);
  layout()->addWidget(tela);
  _atualizarCabecalho();
  // The header's width follows the screen: 23 % within 176..224.
  struct Largura final : QObject {
    QPointer<QWidget> painel;  // gone after a change of language rebuilt the screen
    // A screen 800 wide gives 184; below about 765 the width stays at 176 and above about 974 at
    // 224. The cast holds because the filter is installed on this screen only. Returning false
    // lets the resize continue to the screen itself.
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Resize && painel)
        painel->setFixedWidth(std::clamp(static_cast<int>(std::lround(static_cast<QWidget*>(o)->width() * 0.23)), 176, 224));
      return false;
    }
  };
  auto* largura = new Largura;
  largura->painel = fundo;
  largura->setParent(this);
  installEventFilter(largura);
  // The filter sees later resizes only, and a rebuild for a new language happens at a size already
  // settled, so the width is also set here.
  fundo->setFixedWidth(std::clamp(static_cast<int>(std::lround(width() * 0.23)), 176, 224));
}

void TelaPerfil::_atualizarCabecalho() {
  // _cab stays null on the public form, whose header is built once from the summary.
  if (_publico || !_cab) return;
  if (jogo.lingua != _lingua) {
    // Another language: the whole screen again (the frame's title, the header and the tab).
    _lingua = jogo.lingua;
    // _lingua is already updated here because _montarProprio calls this method again; with the old
    // value that call would take this branch once more, without end.
    setLocale(I18nCentral::localeDe(_lingua));
    // Deleting a layout item leaves its widget alive, so both are deleted. The widget takes the
    // header, the tab strip and the tab body with it.
    if (QLayoutItem* item = layout()->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    // The plain pointers would now dangle, and _mostrarAba deletes what _abas and _corpoAba point
    // to. The QPointer members clear themselves when their widgets die.
    _cab = nullptr;
    _corpoAba = nullptr;
    _abas = nullptr;
    _conta = nullptr;
    _avatar = nullptr;
    _foto = nullptr;
    _tag = nullptr;
    _contaDe.clear();
    _chaveAvatar.clear();
    _montarProprio();
    return;
  }
  const Textos tx(_lingua);
  const Json perfil = jogo.perfil();
  const QString id = textoServidor(perfil, "id");
  const QString nome = textoServidor(perfil, "nome");
  Jogo* j = &jogo;

  // Everything leaves the column; the lasting parts come back in their places.
  while (QLayoutItem* item = _cab->takeAt(0)) delete item;
  // The name row and the figures are made anew on each call, so the old ones go at once. The
  // account card, avatar, photo control and club tag are kept, because removing their layout items
  // did not delete them.
  if (_nome) delete _nome;
  if (_dados) delete _dados;

  // The card belongs to one player: it survives ordinary state changes and is replaced when the id
  // differs, as after a change of account.
  if (!_conta || _contaDe != id) {
    delete _conta;
    _conta = new ContaPerfil(jogo);
    _contaDe = id;
  }
  // The order of the addWidget calls from here on is the order of the column from top to bottom; a
  // kept widget has to be added again too, or it would have no place in the layout.
  _cab->addWidget(_conta);

  QString foto = textoServidor(perfil, "foto_mini_url");
  if (foto.isEmpty()) foto = textoServidor(perfil, "foto_url");
  const QString avatarId = textoServidor(perfil, "avatar");
  const QString moldura = textoServidor(perfil, "moldura");
  // The avatar is replaced only when one of these five values changes, so a gain of XP leaves it
  // alone. The null character keeps neighbouring fields apart: "ab" with "c" and "a" with "bc"
  // give different keys.
  const QString chave = QStringList{id, nome, avatarId, moldura, foto}.join(QChar(0));
  if (!_avatar || chave != _chaveAvatar) {
    delete _avatar;
    auto* avatar = new AvatarVorane({.id = id, .nome = nome, .avatar = avatarId, .moldura = moldura, .fotoUrl = foto,
                                     .cabecalhos = jogo.api.cabecalhosFoto(), .base = jogo.api.base, .tamanho = 68, .acervo = true});
    // _avatar holds this outer tap area and not the picture inside it.
    auto* toque = new ToqueVorane(new AvatarEditavel(avatar),
                                  {.aoTocar = [this, j] { [[maybe_unused]] auto t = Nav::colecao(this, *j); }, .rotulo = tx.t(QStringLiteral("trocar_visual"))});
    toque->setObjectName(QStringLiteral("perfil-avatar"));
    _avatar = toque;
    _chaveAvatar = chave;
  }
  _cab->addWidget(_avatar, 0, Qt::AlignHCenter);

  // The photo control is kept because its callback runs this very method: making a new one on each
  // rebuild would destroy the control in the middle of its own call.
  if (!_foto) _foto = new FotoPerfil(jogo, [this] { _atualizarCabecalho(); });
  else _foto->atualizar();
  _cab->addWidget(_foto, 0, Qt::AlignHCenter);

  auto* nomeLinha = new QWidget;
  nomeLinha->setObjectName(QStringLiteral("perfil-nome-linha"));
  {
    auto* conduta = new LinkVorane(tx.t(QStringLiteral("conduta_titulo")), {.aoTocar = [this, j] { [[maybe_unused]] auto t = Nav::condutaAuto(this, *j); }});
    conduta->setObjectName(QStringLiteral("perfil-link-conduta"));
    auto* ln = new QVBoxLayout(nomeLinha);
    ln->setContentsMargins(0, 0, 0, 0);
    ln->setSpacing(4);
    ln->addWidget(conduta, 0, Qt::AlignHCenter);
    auto* linha = new QHBoxLayout;
    linha->setSpacing(2);
    auto* texto = new TextoVorane(nome, tema::tituloEstilo(18));
    texto->setObjectName(QStringLiteral("perfil-nome"));
    texto->definirMaxLinhas(1);
    texto->definirAlinhamento(Qt::AlignHCenter | Qt::AlignVCenter);
    linha->addWidget(texto, 1);
    // The task handle is dropped when the lambda returns; a QCoro task starts at once and runs on
    // without it.
    auto* trocar = new IconeToque(Gx::preparar, {.aoTocar = [this] { [[maybe_unused]] auto t = _trocarNome(); },
                                                 .rotulo = tx.t(QStringLiteral("trocar_nome")),
                                                 .cor = QColor::fromRgba(tema::cores::acento),
                                                 .tamanho = 18});
    trocar->setObjectName(QStringLiteral("perfil-trocar-nome"));
    linha->addWidget(trocar);
    ln->addLayout(linha);
  }
  _nome = nomeLinha;
  _cab->addWidget(nomeLinha);

  // The tag is made with no id for the own player, so a dynamic property records whose it is and
  // tells when another player has signed in.
  if (!_tag || _tag->property("jogador").toString() != id) {
    delete _tag;
    _tag = new TagClube(jogo, std::nullopt);
    _tag->setProperty("jogador", id);
  }
  _cab->addWidget(_tag, 0, Qt::AlignHCenter);

  auto* dados = new QWidget;
  dados->setObjectName(QStringLiteral("perfil-dados"));
  auto* ld = new QVBoxLayout(dados);
  ld->setContentsMargins(0, 0, 0, 0);
  ld->setSpacing(6);
  auto* nivel = new TextoVorane(tx.t(QStringLiteral("nivel")) + u' ' + QString::number(jogo.nivel()),
                                tema::tituloEstilo(14, {.cor = QColor::fromRgba(ouro)}));
  nivel->setObjectName(QStringLiteral("perfil-nivel"));
  nivel->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  ld->addWidget(nivel);
  const auto [xpAtual, xpProximo] = parXp(perfil);
  // [350, 1000] fills 0.35 of the bar and reads "350/1000 XP"; a next value of 0 gives an empty
  // bar instead of a division by zero.
  const double a = xpAtual.get<double>(), b = xpProximo.get<double>();
  auto* barra = new BarraProgresso({.valor = b == 0 ? 0.0 : a / b, .cor = QColor::fromRgba(ouro), .fundo = QColor::fromRgba(tema::cores::campo), .altura = 5});
  barra->setObjectName(QStringLiteral("perfil-xp-barra"));
  ld->addWidget(barra);
  auto* xp = new TextoVorane(textoNumero(xpAtual) + u'/' + textoNumero(xpProximo) + QStringLiteral(" XP"),
                             tema::corpoEstilo(11, {.cor = QColor::fromRgba(textoApagado)}));
  xp->setObjectName(QStringLiteral("perfil-xp"));
  xp->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  ld->addWidget(xp);

  const Json liga = jogo.liga();
  QString ligaId = textoServidor(liga, "id");
  // The fallback league serves the emblem and the colour; the text is still made from the league
  // document as received.
  if (ligaId.isEmpty()) ligaId = QStringLiteral("brasa");
  auto* emblema = new EmblemaLiga({.liga = ligaId, .tamanho = 58});
  emblema->setFixedSize(58, 58);
  ld->addWidget(emblema, 0, Qt::AlignHCenter);
  auto* ligaTexto = new TextoVorane(lobby::textoLiga(tx, liga), tema::tituloEstilo(13, {.cor = corLiga(ligaId)}));
  ligaTexto->setObjectName(QStringLiteral("perfil-liga"));
  ligaTexto->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  ld->addWidget(ligaTexto);
  ld->addWidget(new Estrelas(liga, 11), 0, Qt::AlignHCenter);
  ld->addWidget(new SeloConduta(jogo, _lingua), 0, Qt::AlignHCenter);

  const QString codigo = textoServidor(perfil, "codigo_amigo");
  // Guests and players without a code get no card. The lambda copies the code, since the local
  // string ends with this method.
  if (!jogo.convidado() && !codigo.isEmpty()) {
    auto* cartao = new amigos::CartaoCodigo(codigo, tx.t(QStringLiteral("codigo_amigo")), tx.t(QStringLiteral("copiar")),
                                            [this, codigo] { _copiarCodigo(codigo); });
    cartao->setObjectName(QStringLiteral("perfil-codigo"));
    // The code card asks for 200, more than the column's narrower widths leave: here it takes
    // the column's width.
    cartao->setMinimumWidth(120);
    ld->addWidget(cartao);
  }
  _dados = dados;
  _cab->addWidget(dados);
  // The stretch keeps the parts at the top. It is a layout item like the others, so the next
  // rebuild removes it and stretches do not pile up.
  _cab->addStretch(1);
}

void TelaPerfil::_copiarCodigo(const QString& codigo) {
  QGuiApplication::clipboard()->setText(codigo);
  componentes::toast(this, Textos(_lingua).t(QStringLiteral("copiado")));
}

// ---- Public form ----

QWidget* TelaPerfil::_construirPublico(const Json& resumo) {
  // Stored before _colunaAbas runs below: _novoCorpo hands it to the tabs, and a tab given no
  // summary would load one itself.
  _resumo = resumo;
  const Textos tx(_lingua);
  const Json jogador_ = objeto(resumo, "jogador");
  // The id is the one asked for, not one read from the document; jogador_ is the document's player
  // object and jogador the member.
  const QString id = jogador.value_or(QString());
  auto* corpo = new QWidget;
  corpo->setObjectName(QStringLiteral("perfil-corpo"));
  auto* lh = new QHBoxLayout(corpo);
  lh->setContentsMargins(12, 8, 12, 12);
  lh->setSpacing(12);

  _cabecalho = new QWidget;
  _cabecalho->setObjectName(QStringLiteral("perfil-cabecalho"));
  auto* l = new QVBoxLayout(_cabecalho);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  QString foto = textoServidor(jogador_, "foto_mini_url");
  if (foto.isEmpty()) foto = textoServidor(jogador_, "foto_url");
  const QString nome = textoServidor(jogador_, "nome");
  auto* avatar = new AvatarVorane({.id = id, .nome = nome, .avatar = textoServidor(jogador_, "avatar"),
                                   .moldura = textoServidor(jogador_, "moldura"), .fotoUrl = foto, .base = jogo.api.base,
                                   .tamanho = 92, .acervo = true});
  avatar->setObjectName(QStringLiteral("perfil-avatar"));
  l->addWidget(avatar, 0, Qt::AlignHCenter);
  l->addSpacing(4);
  auto* nomeTexto = new TextoVorane(nome, tema::tituloEstilo(22));
  nomeTexto->setObjectName(QStringLiteral("perfil-nome"));
  nomeTexto->definirMaxLinhas(1);
  nomeTexto->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  l->addWidget(nomeTexto);
  l->addWidget(new TagClube(jogo, id), 0, Qt::AlignHCenter);
  l->addSpacing(6);
  auto* nivel = new TextoVorane(tx.t(QStringLiteral("nivel")) + u' ' + comoTexto(jogador_, "nivel", QStringLiteral("1")),
                                tema::tituloEstilo(14, {.cor = QColor::fromRgba(ouro)}));
  nivel->setObjectName(QStringLiteral("perfil-nivel"));
  nivel->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  l->addWidget(nivel);
  l->addSpacing(6);
  // Without a league object the whole row is left out, together with its spacing. With one that
  // has no id, the row stays and the emblem falls back to "brasa".
  if (resumo.is_object() && resumo.contains("liga") && resumo["liga"].is_object()) {
    const Json& liga = resumo["liga"];
    const QString ligaId = textoServidor(liga, "id");
    auto* linha = new QWidget;
    linha->setObjectName(QStringLiteral("perfil-liga-linha"));
    auto* ll = new QHBoxLayout(linha);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(6);
    auto* emblema = new EmblemaLiga({.liga = ligaId.isEmpty() ? QStringLiteral("brasa") : ligaId, .tamanho = 36});
    emblema->setFixedSize(36, 36);
    ll->addStretch(1);
    ll->addWidget(emblema);
    auto* texto = new TextoVorane(lobby::textoLiga(tx, liga), tema::tituloEstilo(13, {.cor = corLiga(ligaId)}));
    texto->setObjectName(QStringLiteral("perfil-liga"));
    ll->addWidget(texto, 0, Qt::AlignVCenter);
    ll->addStretch(1);
    l->addWidget(linha);
    l->addSpacing(6);
  }
  QString faixa = textoServidor(objeto(resumo, "conduta"), "faixa");
  // A missing band counts as "boa"; passed on empty, it would be drawn as the single red bar that
  // faixaDe gives unknown bands. No score is passed, so the label carries none.
  if (faixa.isEmpty()) faixa = QStringLiteral("boa");
  l->addWidget(new FaixaConduta(faixa, std::nullopt, _lingua), 0, Qt::AlignHCenter);
  l->addSpacing(10);
  Jogo* j = &jogo;
  auto* adicionar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("adicionar")),
                                     .aoTocar = [this, j, id] { [[maybe_unused]] auto t = amigos::abrirPerfilPublico(this, *j, id); },
                                     .estilo = EstiloBotao::secundario});
  adicionar->setObjectName(QStringLiteral("perfil-adicionar"));
  l->addWidget(adicionar, 0, Qt::AlignHCenter);
  l->addStretch(1);

  auto* painel = new PainelVorane(componentes::rolagemSimples(_cabecalho), {.recuo = {10, 12, 10, 12}});
  auto* fundo = new FundoPerfilAcervo(id, painel);
  fundo->setObjectName(QStringLiteral("perfil-painel-cabecalho"));
  // Fixed here, unlike the own form, whose panel follows the screen's width.
  fundo->setFixedWidth(240);
  lh->addWidget(fundo);
  lh->addWidget(_colunaAbas(), 1);
  return corpo;
}

// ---- Tab column ----

QWidget* TelaPerfil::_colunaAbas() {
  _coluna = new QWidget;
  _coluna->setObjectName(QStringLiteral("perfil-coluna"));
  _colunaLayout = new QVBoxLayout(_coluna);
  _colunaLayout->setContentsMargins(0, 0, 0, 0);
  _colunaLayout->setSpacing(6);
  // After a rebuild these may still point to widgets that went with their old parent, and
  // _mostrarAba deletes whatever they hold.
  _abas = nullptr;
  _corpoAba = nullptr;
  _mostrarAba();
  return _coluna;
}

// On the public form the tabs share the stored summary, except the history, which fetches its own
// pages. On the own form no summary is passed, so each new body loads its data afresh.
QWidget* TelaPerfil::_novoCorpo() {
  if (_publico) {
    switch (_aba) {
      case 0: return new VisaoGeral(jogo, jogador, _resumo);
      case 1: return new Historico(jogo, jogador);
      case 2: return new MaisJogados(jogo, jogador, _resumo);
      // _aba is clamped to 0 to 3 on this form, so this is tab 3.
      default: return new Estatisticas(jogo, jogador, _resumo);
    }
  }
  switch (_aba) {
    case 0: return new VisaoGeral(jogo);
    case 1: return new Historico(jogo, std::nullopt);
    case 2: return new MaisJogados(jogo);
    case 3: return new Estatisticas(jogo);
    default: return new Conquistas(jogo);
  }
}

void TelaPerfil::_mostrarAba() {
  // There is no column while the public summary is still loading. A tab chosen then is only
  // remembered in _aba and is shown when _colunaAbas builds the column.
  if (!_colunaLayout) return;
  // Deleting a widget also takes it out of its layout, so the column is empty before the new strip
  // and body go in. Both pointers may be null the first time, which delete allows.
  delete _abas;
  delete _corpoAba;
  _abas = new AbasPerfil(_aba, [this](int i) {
    // The strip is replaced by the choice: it goes after the tap has been handled.
    QTimer::singleShot(0, this, [this, i] { escolherAba(i); });
  }, !_publico, _lingua);
  // The strip goes on top at its own height; the body below takes all the remaining space through
  // its stretch of 1.
  _colunaLayout->insertWidget(0, _abas);
  _corpoAba = _novoCorpo();
  _colunaLayout->addWidget(_corpoAba, 1);
}
