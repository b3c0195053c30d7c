// The tactical arena's two pages: the cosmetics shop and the leaderboard.
#include "src/telas/tatica/arena_tatica.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/leitura_servidor.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace arena_tatica;

namespace {

// The cosmetics and ranking pages list far fewer entries than this; the rest is dropped.
constexpr std::size_t kMaxItensPagina = 200;

using tema::cores::ouro;
using tema::cores::roxo;
using tema::cores::rosa;

// Gives a reference to the member, or to one shared static null when mapa is no object or lacks
// chave, so callers can test the type of the result without catching anything. The reference
// points into mapa and must not outlive it, so don't pass a temporary and keep the result.
const Json& membroPagina(const Json& mapa, const char* chave) {
  static const Json nulo;
  if (!mapa.is_object()) return nulo;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nulo : *it;
}

// Strict reading: only a JSON boolean true counts. A missing key, null, 1 or the text "true" all
// give false, so an item whose "possui" is malformed is treated as not owned.
bool verdadeiroPagina(const Json& mapa, const char* chave) {
  const Json& v = membroPagina(mapa, chave);
  return v.is_boolean() && v.get<bool>();
}

// What a shop row shows for one id. The colour is used three times per row: for the icon, the name
// and the panel's border.
struct Cosmetico {
  QString nome, descricao;
  Gx glifo;
  QRgb cor;
};

// The three cosmetics the client knows; any other id looks like the trail.
Cosmetico cosmetico(const QString& id, const QString& l) {
  if (id == QLatin1String("tabuleiro_limiar"))
    return {texto(l, "Limiar Dourado", "Golden Threshold", "黄金の境界"), texto(l, "Tabuleiro dourado", "Golden board", "黄金の盤面"),
            Gx::torre, ouro};
  if (id == QLatin1String("mascote_quimera"))
    return {texto(l, "Quimera do Limiar", "Threshold Chimera", "境界のキメラ"),
            texto(l, "Mascote ao lado do tabuleiro", "Companion by your board", "盤面の横のマスコット"), Gx::estrela, roxo};
  return {texto(l, "Rastro Prismático", "Prismatic Trail", "虹色の軌跡"),
          texto(l, "Cor de impacto das peças", "Unit impact colour", "駒のヒット色"), Gx::fogo, rosa};
}

// Wraps a page body in a frameless, transparent scroll area, which takes ownership of conteudo.
// The body is resized to the viewport and the horizontal bar is off, so a long list scrolls only
// vertically.
QWidget* lista(QWidget* conteudo) {
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setStyleSheet(QStringLiteral("background: transparent;"));
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(conteudo);
  return area;
}

// Buys (not owned) or equips/unequips one cosmetic, then reloads the list.
QCoro::Task<> tocarCosmetico(QPointer<QWidget> pagina, Jogo& jogo, Json item, std::function<void()> recarregar) {
  // The page may be closed during each wait, so the QPointer is tested again after every co_await
  // before the page is used. item and recarregar are parameters by value and live in the
  // coroutine's frame, so they survive the button that started it; jogo is a reference and must
  // outlive the task.
  if (!pagina) co_return;
  const QString l = Textos::de(pagina.data()).idioma();
  const Textos tx = Textos::de(pagina.data());
  const QString id = textoServidor(item, "id");
  const Cosmetico c = cosmetico(id, l);
  // Read once, before anything is sent: this value picks the endpoint and later decides whether
  // the player's data is refreshed too.
  const bool possui = verdadeiroPagina(item, "possui");
  const QString preco = textoServidor(item, "preco");
  if (!possui) {
    const QString pergunta = c.descricao + QStringLiteral(" · ") + preco + QLatin1Char(' ') + tx.t(QStringLiteral("m_prismas"));
    const QString titulo = c.nome;
    const bool sim = co_await componentes::confirmar(pagina.data(), pergunta, titulo);
    // A refusal, or a page that went away while the question was open, ends here with nothing
    // sent.
    if (!sim || !pagina) co_return;
  }
  Api& api = jogo.api;
  try {
    if (!possui) {
      // The price goes back as the raw JSON member rather than the display text, so a number stays
      // a number. An item without "preco" sends null.
      const Json corpo{{"id", id.toStdString()}, {"preco", membroPagina(item, "preco")}};
      co_await api.post(QStringLiteral("/arena-tatica/cosmeticos/comprar"), corpo);
    } else {
      // "equipar" carries the wanted state, the opposite of the one the list was loaded with: an
      // item with "equipado" true sends false and is taken off.
      const Json corpo{{"id", id.toStdString()}, {"equipar", !verdadeiroPagina(item, "equipado")}};
      co_await api.post(QStringLiteral("/arena-tatica/cosmeticos/equipar"), corpo);
    }
  } catch (...) {
    // The exception is fetched with current_exception while still inside the handler, the only
    // place where it is available. After an error the list is not reloaded and keeps showing the
    // state from before the tap.
    if (pagina) componentes::mostrarErro(pagina.data(), std::current_exception());
    co_return;
  }
  // The list is reloaded first, without waiting for the wider refresh below. That refresh runs
  // only after a purchase, and a failure in it is dropped because the purchase itself has already
  // succeeded.
  if (pagina && recarregar) recarregar();
  if (!possui) {
    try {
      co_await jogo.atualizar();
    } catch (...) {
    }
  }
}

// Builds the rows from the "itens" array. pagina serves only for the language and as the guard
// handed to each button; recarregar is copied into every button, so a finished purchase or equip
// can trigger a fresh load and a rebuilt list.
QWidget* conteudoLoja(QWidget* pagina, Jogo& jogo, const Json& doc, std::function<void()> recarregar) {
  const QString l = Textos::de(pagina).idioma();
  const Textos tx = Textos::de(pagina);
  auto* coluna = new QWidget;
  auto* lc = new QVBoxLayout(coluna);
  lc->setContentsMargins(16, 12, 16, 12);
  lc->setSpacing(10);
  const Json& itens = membroPagina(doc, "itens");
  // Anything but an array gives a page with no rows rather than an error; entries that are not
  // objects are skipped one by one below.
  if (itens.is_array())
    for (const Json& item : leitura::limitar(itens, kMaxItensPagina, "arena_tatica.itens")) {
      if (!item.is_object()) continue;
      const Cosmetico c = cosmetico(textoServidor(item, "id"), l);
      auto* linha = new QWidget;
      auto* ll = new QHBoxLayout(linha);
      ll->setContentsMargins(0, 0, 0, 0);
      ll->setSpacing(14);
      ll->addWidget(new IconeVorane({.glifo = c.glifo, .tamanho = 34, .cor = QColor::fromRgba(c.cor)}));
      auto* textos = new QVBoxLayout;
      textos->setSpacing(2);
      textos->addWidget(new TextoVorane(c.nome, tema::tituloEstilo(19, {.cor = QColor::fromRgba(c.cor)})));
      textos->addWidget(new TextoVorane(c.descricao, tema::corpoEstilo(13)));
      // The stretch of 1 gives the spare width to the texts, which pushes the button to the row's
      // right edge.
      ll->addLayout(textos, 1);
      const bool possui = verdadeiroPagina(item, "possui");
      const bool equipado = verdadeiroPagina(item, "equipado");
      QString rotulo;
      // An item not owned shows its price; an owned one shows the action a tap will perform, not
      // its present state, so an equipped item reads "Unequip".
      if (!possui) rotulo = textoServidor(item, "preco") + QLatin1Char(' ') + tx.t(QStringLiteral("m_prismas"));
      else rotulo = equipado ? texto(l, "Remover", "Unequip", "外す") : texto(l, "Equipar", "Equip", "装備");
      // The handler may start a task that outlasts the page, hence the QPointer instead of the raw
      // pointer. item is captured by copy because doc is only borrowed while the rows are built,
      // and j stays a plain pointer, so the Jogo must outlive the buttons.
      QPointer<QWidget> vivo(pagina);
      Jogo* j = &jogo;
      auto* b = new BotaoVorane({.rotulo = rotulo,
                                 .aoTocar = [vivo, j, item, recarregar] { [[maybe_unused]] auto t = tocarCosmetico(vivo, *j, item, recarregar); },
                                 .estilo = possui ? EstiloBotao::secundario : EstiloBotao::ouro,
                                 .maiusculas = false});
      b->setObjectName(QStringLiteral("arena_tatica_cosmetico"));
      ll->addWidget(b, 0, Qt::AlignVCenter);
      lc->addWidget(new PainelVorane(linha, {.recuo = {14, 12, 14, 12}, .borda = QColor::fromRgba(c.cor)}));
    }
  // The trailing stretch takes the leftover height, keeping a short list at the top at its natural
  // size.
  lc->addStretch(1);
  return lista(coluna);
}

QWidget* conteudoRanking(QWidget* pagina, const Json& doc) {
  const QString l = Textos::de(pagina).idioma();
  const Textos tx = Textos::de(pagina);
  auto* coluna = new QWidget;
  auto* lc = new QVBoxLayout(coluna);
  lc->setContentsMargins(16, 12, 16, 12);
  lc->setSpacing(8);
  // Usable rows are gathered before any widget is made, so that a missing ranking, an empty one
  // and one with no object in it all end in the same message below.
  std::vector<const Json*> linhas;
  const Json& ranking = membroPagina(doc, "ranking");
  if (ranking.is_array())
    for (const Json& r : leitura::limitar(ranking, kMaxItensPagina, "arena_tatica.ranking"))
      if (r.is_object()) linhas.push_back(&r);
  if (linhas.empty()) {
    auto* vazio = new TextoVorane(texto(l, "O ranking começa na primeira partida.", "The ranking begins with the first match.",
                                        "最初の対戦からランキングが始まります。"),
                                  tema::corpoEstilo(15));
    vazio->setObjectName(QStringLiteral("arena_tatica_ranking_vazio"));
    vazio->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    // Together with the stretch added at the end of the function, this one centres the message
    // vertically.
    lc->addStretch(1);
    lc->addWidget(vazio);
  }
  // The position is counted here and not read from the server, so the array's order is the
  // ranking. Entries that were not objects take no number: an object, a 5 and another object show
  // as positions 1 and 2.
  int n = 0;
  for (const Json* r : linhas) {
    ++n;
    auto* linha = new QWidget;
    linha->setObjectName(QStringLiteral("arena_tatica_ranking_linha"));
    auto* ll = new QHBoxLayout(linha);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(12);
    auto* pos = new TextoVorane(QString::number(n), tema::tituloEstilo(20, {.cor = QColor::fromRgba(ouro)}));
    // A minimum width keeps the avatars in one column whether the position has one digit or two.
    pos->setMinimumWidth(36);
    ll->addWidget(pos, 0, Qt::AlignVCenter);
    const QString nome = textoServidor(*r, "nome");
    ll->addWidget(new AvatarVorane({.id = textoServidor(*r, "id"),
                                    .nome = nome,
                                    .avatar = textoServidor(*r, "avatar"),
                                    .moldura = textoServidor(*r, "moldura"),
                                    .tamanho = 44,
                                    .acervo = true}),
                  0, Qt::AlignVCenter);
    auto* tnome = new TextoVorane(nome, tema::tituloEstilo(18));
    tnome->setObjectName(QStringLiteral("arena_tatica_ranking_nome"));
    // The name takes the spare width but only one line, so a long one cannot make its row taller
    // than the others.
    tnome->definirMaxLinhas(1);
    ll->addWidget(tnome, 1, Qt::AlignVCenter);
    // The league id is turned into a translation key by prefixing it: a "liga" of "x" is looked up
    // as "liga_x". A new league from the server therefore needs a matching text entry.
    const QString liga = textoServidor(*r, "liga");
    auto* pontos = new TextoVorane(textoServidor(*r, "pontos") + QStringLiteral(" · ") + tx.t(QStringLiteral("liga_") + liga),
                                   tema::tituloEstilo(17));
    pontos->definirMaxLinhas(1);
    pontos->definirAlinhamento(Qt::AlignRight | Qt::AlignVCenter);
    ll->addWidget(pontos, 0, Qt::AlignVCenter);
    lc->addWidget(new PainelVorane(linha, {.recuo = {14, 8, 14, 8}}));
  }
  lc->addStretch(1);
  return lista(coluna);
}

}  // namespace

namespace arena_tatica {

// Builds the shop page without a parent; whoever calls it must place it or hand it on, as
// abrirLojaTatica does.
QWidget* paginaLojaTatica(Jogo& jogo) {
  auto* pagina = new QWidget;
  pagina->setObjectName(QStringLiteral("arena_tatica_pagina_loja"));
  // The page has no parent to inherit a locale from, so it is set here, before the first text
  // lookup that goes through the page.
  pagina->setLocale(I18nCentral::localeDe(jogo.lingua));
  const QString l = Textos::de(pagina).idioma();
  const Textos tx = Textos::de(pagina);
  Jogo* j = &jogo;
  // The loader gets two halves: one fetches the document, the other turns it into widgets. The
  // reload callback it passes to the second half travels down to the buttons, which closes the
  // loop from tap to fresh list.
  auto* carregador = new CarregaApi({.carregar = [j]() -> QCoro::Task<Json> {
                                       Api& api = j->api;
                                       co_return co_await api.get(QStringLiteral("/arena-tatica/cosmeticos"));
                                     },
                                     .construir = [pagina, j](QWidget*, const Json& doc, std::function<void()> recarregar) {
                                       return conteudoLoja(pagina, *j, doc, std::move(recarregar));
                                     }});
  auto* passe = new BotaoVorane({.rotulo = tx.t(QStringLiteral("passe")),
                                 .aoTocar = [pagina, j] { [[maybe_unused]] auto t = Nav::passe(pagina, *j); }});
  passe->setObjectName(QStringLiteral("arena_tatica_passe"));
  auto* l0 = new QVBoxLayout(pagina);
  l0->setContentsMargins(0, 0, 0, 0);
  l0->addWidget(new TelaVorane({.titulo = texto(l, "Loja AT", "AT Shop", "AT ショップ"), .corpo = carregador, .jogo = &jogo, .acoes = {passe}}));
  return pagina;
}

// Same construction as the shop, but the reload callback is ignored because the rows have no
// action that could change the ranking.
QWidget* paginaRankingTatico(Jogo& jogo) {
  auto* pagina = new QWidget;
  pagina->setObjectName(QStringLiteral("arena_tatica_pagina_ranking"));
  pagina->setLocale(I18nCentral::localeDe(jogo.lingua));
  const QString l = Textos::de(pagina).idioma();
  Jogo* j = &jogo;
  auto* carregador = new CarregaApi({.carregar = [j]() -> QCoro::Task<Json> {
                                       Api& api = j->api;
                                       co_return co_await api.get(QStringLiteral("/arena-tatica/ranking"));
                                     },
                                     .construir = [pagina](QWidget*, const Json& doc, std::function<void()>) {
                                       return conteudoRanking(pagina, doc);
                                     }});
  auto* l0 = new QVBoxLayout(pagina);
  l0->setContentsMargins(0, 0, 0, 0);
  l0->addWidget(new TelaVorane({.titulo = nomeModo(l) + QStringLiteral(" · AT"), .corpo = carregador, .semMoedas = true}));
  return pagina;
}

// The page is created before the first wait and goes straight to Nav::_ir, so this task ends when
// that one does.
QCoro::Task<> abrirLojaTatica(QWidget* contexto, Jogo& jogo) {
  QWidget* pagina = paginaLojaTatica(jogo);
  co_await Nav::_ir(contexto, pagina);
}

// Works like abrirLojaTatica, with the ranking page.
QCoro::Task<> abrirRankingTatico(QWidget* contexto, Jogo& jogo) {
  QWidget* pagina = paginaRankingTatico(jogo);
  co_await Nav::_ir(contexto, pagina);
}

}  // namespace arena_tatica
