// The collection screen's skins tab.
#include "src/estado/leitura_servidor.hpp"
#include "src/telas/colecao/colecao.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/cosmeticos.hpp"
#include "src/telas/loja/vitrine_skin.hpp"
#include "src/widgets/acervo_perfil.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <set>

namespace {

using tema::cores::ouro;
using tema::cores::textoApagado;

// The gold diamond before a group name: an 8-pixel square turned by 0.785 rad.
class Losango final : public QWidget {
public:
  Losango() { setFixedSize(14, 14); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre, (7, 7), so the turn happens around the middle of the square
    // drawn from -4 to 4. Turned by about 45 degrees, its diagonal is 8 × 1.414, about 11.3
    // pixels, which fits in the 14-pixel widget.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(0.785 * 180 / M_PI);
    p.fillRect(QRectF(-4, -4, 8, 8), QColor::fromRgba(ouro));
  }
};

// Opens the showcase; what it bought shows when it closes.
QCoro::Task<> abrirSkin(QPointer<_AbaSkins> aba, Jogo* j, QString heroi, QString id) {
  // The strings and the pointers are taken by value because the showcase may stay open long after
  // the card's click handler has returned. The tab is checked again afterwards, as it can be
  // destroyed meanwhile.
  co_await vitrine_skin::abrirVitrineSkin(aba, *j, heroi, id);
  if (aba) co_await aba->carregador()->recarregar();
}

}  // namespace

// A text in the skin's own "colecao" wins even when it is empty, which sends the skin to the last
// group; the packaged skin is asked when the key is absent or no text.
QString _AbaSkins::colecaoDe(const Json& skin) {
  if (skin.is_object())
    if (const auto it = skin.find("colecao"); it != skin.end() && it->is_string()) return textoServidor(*it);
  if (const SkinDados* s = Cosmeticos::skins().buscar(textoServidor(skin, "id"))) return s->colecao;
  return {};
}

// Puts each skin in exactly one group: that of its collection when the package knows it, otherwise
// the last one. Within a group the skins keep the order of the input.
std::vector<_AbaSkins::Grupo> _AbaSkins::grupos(const std::vector<Json>& skins, const Textos& tx) {
  std::vector<Grupo> r;
  std::set<QString> conhecidas;
  for (const ColecaoDados& c : Cosmeticos::colecoes()) {
    // The empty id is reserved for the last group, and a repeated collection id would give a
    // second group that never receives a skin.
    if (c.id.isEmpty() || conhecidas.count(c.id)) continue;
    conhecidas.insert(c.id);
    r.push_back({c.id, Cosmeticos::nomeEm(c.nomes, tx.idioma(), c.id), {}});
  }
  Grupo todas{QString(), tx.t(QStringLiteral("cos_todas")), {}};
  for (const Json& s : skins) {
    const QString c = colecaoDe(s);
    bool posto = false;
    if (!c.isEmpty() && conhecidas.count(c))
      for (Grupo& g : r)
        if (g.id == c) {
          g.skins.push_back(s);
          posto = true;
          break;
        }
    // Takes skins without a collection and those of a collection the package does not list, so a
    // skin the server adds is still shown.
    if (!posto) todas.skins.push_back(s);
  }
  r.push_back(std::move(todas));
  // Runs after the last group is added, so that one is dropped too when empty; without skins the
  // result is an empty list and the page has no headings.
  std::erase_if(r, [](const Grupo& g) { return g.skins.empty(); });
  return r;
}

// Holds the keys that _construir and colecaoDe read from a server answer, so the offline page
// takes the same path; with no skin owned its counter starts from 0.
Json _AbaSkins::documentoLocal() {
  Json skins = Json::array();
  for (const SkinDados& s : Cosmeticos::skins())
    skins.push_back({{"id", s.id.toStdString()},
                     {"heroi", s.heroi.toStdString()},
                     {"raridade", s.raridade.toStdString()},
                     {"colecao", s.colecao.toStdString()},
                     {"possui", false}});
  return {{"skins", std::move(skins)}};
}

// Static and given just the game, so a load still running when the tab is destroyed touches no
// member of it. The packaged cosmetics come first, as both grouping and the offline document need
// them.
QCoro::Task<Json> _AbaSkins::_carregar(Jogo& jogo) {
  co_await Cosmeticos::carregar();
  // Kept for use after the handler, where it is either thrown again unchanged or replaced by the
  // packaged document.
  std::exception_ptr erro;
  try {
    co_return co_await jogo.api.get(QStringLiteral("/cosmeticos"));
  } catch (...) {
    erro = std::current_exception();
  }
  // Only without any answer: an error the server did send (401, 500...) must not show owned
  // skins as for sale.
  if (!colecao::semResposta(erro)) std::rethrow_exception(erro);
  co_return documentoLocal();
}

_AbaSkins::_AbaSkins(Jogo& jogo_, QWidget* pai) : QWidget(pai), jogo(jogo_) {
  setObjectName(QStringLiteral("colecao-skins"));
  Jogo* j = &jogo;
  _carregador = new CarregaApi({.carregar = [j]() -> QCoro::Task<Json> { co_return co_await _carregar(*j); },
                                .construir = [this](QWidget*, const Json& dados, std::function<void()>) { return _construir(dados); }});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(_carregador);
}

// Goes through the grids of the current view, one for each group, and keeps the cells that are
// skin cards. It is empty while no view exists.
std::vector<CartaoSkin*> _AbaSkins::cartoes() const {
  std::vector<CartaoSkin*> r;
  if (!_carregador->vista()) return r;
  for (auto* g : _carregador->vista()->findChildren<GradeCelulas*>())
    for (QWidget* c : g->celulas())
      if (auto* s = qobject_cast<CartaoSkin*>(c)) r.push_back(s);
  return r;
}

// Finds the texts by the object names that _construir gives them, so both places must change
// together. The names come back in capitals, as they are displayed.
std::vector<std::pair<QString, QString>> _AbaSkins::titulos() const {
  std::vector<std::pair<QString, QString>> r;
  if (!_carregador->vista()) return r;
  for (auto* w : _carregador->vista()->findChildren<QWidget*>(QStringLiteral("skins-grupo"), Qt::FindChildrenRecursively)) {
    auto* nome = w->findChild<TextoVorane*>(QStringLiteral("grupo-nome"));
    auto* conta = w->findChild<TextoVorane*>(QStringLiteral("grupo-conta"));
    if (nome && conta) r.emplace_back(nome->texto(), conta->texto());
  }
  return r;
}

// Builds the page anew from each loaded document: the total counter, then a heading and a grid for
// each group. Entries that are no objects are left out before counting, so the totals match the
// cards shown.
QWidget* _AbaSkins::_construir(const Json& documento) {
  const Textos tx = Textos::de(this);
  std::vector<Json> skins;
  if (documento.is_object())
    if (const auto it = documento.find("skins"); it != documento.end() && it->is_array())
      for (const Json& s : leitura::limitar(*it, 2000, "colecao.skins"))
        if (s.is_object()) skins.push_back(s);
  int possuidas = 0;
  for (const Json& s : skins)
    if (colecao::verdadeiro(s, "possui")) ++possuidas;

  auto* pagina = new QWidget;
  auto* l = new QVBoxLayout(pagina);
  l->setContentsMargins(16, 8, 16, 16);
  l->setSpacing(10);
  _contador = tx.t(QStringLiteral("possui_x_de_y"),
                   {{QStringLiteral("a"), QString::number(possuidas)}, {QStringLiteral("b"), QString::number(skins.size())}});
  auto* contador = new TextoVorane(_contador, tema::tituloEstilo(14, {.cor = QColor::fromRgba(textoApagado)}));
  contador->setObjectName(QStringLiteral("skins-contador"));
  contador->definirAlinhamento(Qt::AlignRight | Qt::AlignVCenter);
  l->addWidget(contador);

  Jogo* j = &jogo;
  const QPointer<_AbaSkins> vivo(this);
  for (const Grupo& g : grupos(skins, tx)) {
    // Counted for this group alone, for a heading such as "2/5", while the counter at the top
    // covers all skins of the page.
    int donas = 0;
    for (const Json& s : g.skins)
      if (colecao::verdadeiro(s, "possui")) ++donas;
    auto* titulo = new QWidget;
    titulo->setObjectName(QStringLiteral("skins-grupo"));
    auto* lt = new QHBoxLayout(titulo);
    lt->setContentsMargins(0, 6, 0, 0);
    lt->setSpacing(8);
    lt->addWidget(new Losango, 0, Qt::AlignVCenter);
    auto* nome = new TextoVorane(g.nome.toUpper(), tema::tituloEstilo(15, {.cor = QColor::fromRgba(ouro)}));
    nome->setObjectName(QStringLiteral("grupo-nome"));
    nome->definirMaxLinhas(1);
    // The name takes the free width, which pushes the count to the right edge.
    lt->addWidget(nome, 1, Qt::AlignVCenter);
    auto* conta = new TextoVorane(QString::number(donas) + u'/' + QString::number(g.skins.size()),
                                  tema::tituloEstilo(13, {.cor = QColor::fromRgba(textoApagado)}));
    conta->setObjectName(QStringLiteral("grupo-conta"));
    lt->addWidget(conta, 0, Qt::AlignVCenter);
    l->addWidget(titulo);

    auto* grade = new GradeCelulas({.tamanhoFixo = QSize(larguraCartao, alturaCartao), .espaco = espaco});
    for (const Json& s : g.skins) {
      const QString id = textoServidor(s, "id");
      const QString heroi = textoServidor(s, "heroi");
      auto* cartao = new CartaoSkin(id, heroi, textoServidor(s, "raridade"), colecao::verdadeiro(s, "possui"), false, std::nullopt,
                                    [vivo, j, heroi, id] {
                                      // The task is dropped on purpose, since the showcase
                                      // coroutine runs on by itself. Ids are captured as copies
                                      // because the document's entries do not outlive this build.
                                      if (vivo) [[maybe_unused]] auto t = abrirSkin(vivo, j, heroi, id);
                                    });
      cartao->setObjectName(QStringLiteral("skin-") + id);
      grade->adicionar(cartao);
    }
    l->addWidget(grade);
  }
  l->addStretch(1);
  auto* area = componentes::rolagemSimples(pagina);
  return area;
}
