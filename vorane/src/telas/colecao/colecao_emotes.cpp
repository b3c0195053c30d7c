// The collection screen's emotes tab.
#include "src/estado/leitura_servidor.hpp"
#include "src/telas/colecao/colecao.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/partida/tela/emotes_partida.hpp"
#include "src/servicos/cosmeticos.hpp"
#include "src/servicos/som.hpp"
#include "src/widgets/acervo_perfil.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/dialogos.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using tema::cores::ouro;
using tema::cores::textoApagado;
using tema::cores::acento;
using tema::cores::verde;
using tema::cores::borda;
using tema::cores::roxoClaro;
using tema::cores::superficie;
using tema::cores::fundoAcervo;

// The most slots a server's wheel is taken to have.
constexpr int rodaMaxLimite = 64;

// One wheel slot: a 46-pixel circle, the emote at 38 inside when there is one.
class SlotRoda final : public QWidget {
public:
  // An empty id makes an empty slot, named "slot-vazio"; a filled one is named after its emote.
  // The state is set once here, so a changed wheel needs new slot widgets, which _construir
  // creates on each build.
  explicit SlotRoda(const QString& emote) : _cheio(!emote.isEmpty()) {
    setFixedSize(46, 46);
    setObjectName(_cheio ? QStringLiteral("slot-") + emote : QStringLiteral("slot-vazio"));
    if (_cheio) {
      // There is no layout in the slot, so the emote is placed by hand: 4 + 38 + 4 = 46 leaves the
      // same margin on both sides.
      auto* v = new EmoteVisual(emote, 38, false, this);
      v->setGeometry(4, 4, 38, 38);
    }
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromRgba(fundoAcervo));
    p.setPen(QPen(QColor::fromRgba(_cheio ? acento : borda), 2));
    // The 2-pixel pen is centred on the outline, so a 44-pixel circle starting at 1 paints from 0
    // to 46 and is not cut at the widget's edge.
    p.drawEllipse(QRectF(1, 1, 44, 44));
  }

private:
  bool _cheio;
};

// A document that is no object, or whose "emotes" is missing or no list, gives an empty result,
// and entries that are no objects are skipped. The callers can therefore read keys from what is
// returned without checking its type again.
std::vector<Json> listaEmotes(const Json& documento) {
  std::vector<Json> r;
  if (documento.is_object())
    if (const auto it = documento.find("emotes"); it != documento.end() && it->is_array())
      for (const Json& e : leitura::limitar(*it, 2000, "colecao.emotes"))
        if (e.is_object()) r.push_back(e);
  return r;
}

// A missing price and one outside 0 to 100000000 both become 0; a price of -5, for example, is
// shown and passed on as 0.
int precoDe(const Json& emote) { return colecao::inteiro(emote, "preco_prismas", 0, 100000000).value_or(0); }

bool naRoda(const std::vector<QString>& roda, const QString& id) { return std::find(roda.begin(), roda.end(), id) != roda.end(); }

// Builds the centred price row of an emote that is neither owned nor on the wheel. The number is
// set 2 smaller than the icon, so a size of 14 gives text at 12. The label has its own object name
// because the caller names the row itself "emote-status".
QWidget* linhaPreco(const Textos& tx, int preco, double tamanho) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addStretch(1);
  l->addWidget(new IconeMoeda(QStringLiteral("prismas"), tamanho), 0, Qt::AlignVCenter);
  auto* t = new TextoVorane(u' ' + tx.n(preco), tema::tituloEstilo(tamanho - 2, {.cor = QColor::fromRgba(roxoClaro)}));
  t->setObjectName(QStringLiteral("emote-preco"));
  l->addWidget(t, 0, Qt::AlignVCenter);
  l->addStretch(1);
  return w;
}

}  // namespace

// A value outside the range is dropped, not clamped: with the limit at 64, an answer of 65 gives
// the packaged count. An answer of 0 is in range and gives a wheel without slots.
int _AbaEmotes::rodaMaxDe(const Json& documento) {
  return colecao::inteiro(documento, "roda_max", 0, rodaMaxLimite).value_or(Cosmeticos::rodaMax());
}

// An empty list in the answer is a real, empty wheel and is returned as such; the wheel in memory
// is used just when "roda" is absent or no list.
std::vector<QString> _AbaEmotes::rodaDe(const Json& documento) {
  if (documento.is_object())
    if (const auto it = documento.find("roda"); it != documento.end() && it->is_array()) {
      std::vector<QString> r;
      for (const Json& e : leitura::limitar(*it, 64, "colecao.roda")) r.push_back(textoServidor(e));
      return r;
    }
  return Emotes::roda();
}

// An id that the packaged emotes do not know is shown as its own name, so an emote the server
// lists but the package lacks still gets a card with a label.
QString _AbaEmotes::nomeEmote(const QString& id, const QString& lingua) {
  if (const EmoteDados* e = Cosmeticos::emotes().buscar(id)) return Cosmeticos::nomeEm(e->nomes, lingua, id);
  return id;
}

_AbaEmotes::_AbaEmotes(Jogo& jogo_, QWidget* pai) : QWidget(pai), jogo(jogo_) {
  setObjectName(QStringLiteral("colecao-emotes"));
  // The load callback holds a guarded pointer because it may be called once the tab is gone; it
  // then ends with an ApiErro instead of touching a destroyed widget. The build callback can hold
  // the plain pointer, as the loader is a child of this tab through the layout below.
  const QPointer<_AbaEmotes> vivo(this);
  _carregador = new CarregaApi({.carregar = [vivo]() -> QCoro::Task<Json> {
                                  if (!vivo) throw ApiErro(QStringLiteral("cancelado"), 0);
                                  co_return co_await vivo->_carregar();
                                },
                                .construir = [this](QWidget*, const Json& dados, std::function<void()>) { return _construir(dados); }});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(_carregador);
}

// Loads the packaged cosmetics before asking the server, since names, the default slot count and
// the offline document are all read from them. The game is bound to a local reference so that the
// code after a suspension does not go through the tab for it.
QCoro::Task<Json> _AbaEmotes::_carregar() {
  Jogo& j = jogo;
  co_await Cosmeticos::carregar();
  // The error is carried out of the handler because C++ does not allow co_await inside a catch
  // block, and the offline path has to await the local wheel.
  std::exception_ptr erro;
  try {
    Json doc = co_await j.api.get(QStringLiteral("/cosmeticos"));
    if (doc.is_object())
      if (const auto it = doc.find("roda"); it != doc.end() && it->is_array()) {
        std::vector<QString> roda;
        for (const Json& e : leitura::limitar(*it, 64, "colecao.roda")) roda.push_back(textoServidor(e));
        // A listed wheel replaces the local one even when it is empty. An answer without "roda"
        // leaves the local wheel as it was, and rodaDe then reads that one.
        co_await Emotes::gravarRoda(std::move(roda));
      }
    co_return doc;
  } catch (...) {
    erro = std::current_exception();
  }
  // Only without any answer: an error the server did send must not offer owned emotes again.
  if (!colecao::semResposta(erro)) std::rethrow_exception(erro);
  // The stored wheel must be loaded before Emotes::roda() is read below, or the offline document
  // could list a wheel that is not the stored one.
  co_await Emotes::carregarRoda();
  Json emotes = Json::array();
  // The offline document uses the server's keys, so _construir needs no second path. Without the
  // account's data just the free emotes count as owned: a free one gets "possui" true, a paid one
  // false and its packaged price.
  for (const EmoteDados& e : Cosmeticos::emotes())
    emotes.push_back({{"id", e.id.toStdString()}, {"gratis", e.gratis}, {"possui", e.gratis}, {"preco_prismas", e.precoPrismas}});
  Json roda = Json::array();
  for (const QString& id : Emotes::roda()) roda.push_back(id.toStdString());
  Json doc = Json::object();
  doc["emotes"] = std::move(emotes);
  doc["roda"] = std::move(roda);
  doc["roda_max"] = Cosmeticos::rodaMax();
  co_return doc;
}

// Reads the cards back from the view now shown, which holds a single grid. Before a view exists
// the result is empty.
std::vector<QWidget*> _AbaEmotes::cartoes() const {
  auto* g = _carregador->vista() ? _carregador->vista()->findChild<GradeCelulas*>() : nullptr;
  return g ? g->celulas() : std::vector<QWidget*>{};
}

// Runs again after each reload and builds a whole new page from the document. Cards and slots thus
// share one snapshot of the wheel, and the cards hand that same snapshot to _detalhe.
QWidget* _AbaEmotes::_construir(const Json& documento) {
  const Textos tx = Textos::de(this);
  const std::vector<Json> emotes = listaEmotes(documento);
  const std::vector<QString> roda = rodaDe(documento);
  const int rodaMax = rodaMaxDe(documento);

  auto* pagina = new QWidget;
  auto* l = new QVBoxLayout(pagina);
  l->setContentsMargins(16, 10, 16, 16);
  l->setSpacing(10);

  // The wheel.
  auto* painelRoda = new QWidget;
  auto* lr = new QVBoxLayout(painelRoda);
  lr->setContentsMargins(0, 0, 0, 0);
  lr->setSpacing(6);
  lr->addWidget(new TextoVorane(tx.t(QStringLiteral("cos_roda")).toUpper(), tema::tituloEstilo(15, {.cor = QColor::fromRgba(ouro)})));
  auto* texto = new TextoVorane(tx.t(QStringLiteral("cos_roda_texto"), {{QStringLiteral("n"), QString::number(rodaMax)}}),
                                tema::corpoEstilo(13, {.cor = QColor::fromRgba(textoApagado)}));
  texto->setObjectName(QStringLiteral("roda-texto"));
  lr->addWidget(texto);
  auto* slotsLinha = new QWidget;
  auto* ls = new QHBoxLayout(slotsLinha);
  ls->setContentsMargins(0, 4, 0, 0);
  ls->setSpacing(8);
  // The slot list belongs to the page being built; without clearing it, a reload would append the
  // new slots to the old ones.
  _slots.clear();
  // The slot count decides how many circles are drawn, not the wheel's length. With 6 slots and 4
  // emotes, two circles stay empty; with 8 emotes the last two get no circle, though their cards
  // are still marked as on the wheel.
  for (int i = 0; i < rodaMax; ++i) {
    const QString id = i < static_cast<int>(roda.size()) ? roda[i] : QString();
    _slots.push_back(id);
    ls->addWidget(new SlotRoda(id));
  }
  ls->addStretch(1);
  lr->addWidget(slotsLinha);
  l->addWidget(new PainelVorane(painelRoda, {.recuo = {14, 12, 14, 12}, .cor = QColor::fromRgba(superficie), .opacidade = 0.92}));

  int possuidos = 0;
  for (const Json& e : emotes)
    if (colecao::verdadeiro(e, "possui")) ++possuidos;
  auto* contador = new TextoVorane(tx.t(QStringLiteral("possui_x_de_y"), {{QStringLiteral("a"), QString::number(possuidos)},
                                                                          {QStringLiteral("b"), QString::number(emotes.size())}}),
                                   tema::tituloEstilo(14, {.cor = QColor::fromRgba(textoApagado)}));
  contador->setObjectName(QStringLiteral("emotes-contador"));
  contador->definirAlinhamento(Qt::AlignRight | Qt::AlignVCenter);
  l->addWidget(contador);

  auto* grade = new GradeCelulas({.tamanhoFixo = QSize(larguraCartao, alturaCartao), .espaco = espaco});
  const QPointer<_AbaEmotes> vivo(this);
  for (const Json& e : emotes) {
    const QString id = textoServidor(e, "id");
    const bool possui = colecao::verdadeiro(e, "possui");
    const bool naDaRoda = naRoda(roda, id);
    const QString nome = nomeEmote(id, tx.idioma());
    // The click keeps copies of the emote and the wheel, since the locals of this build are gone
    // by then. The returned task is dropped on purpose: a QCoro task starts at once and runs on
    // without its handle.
    auto* cartao = new CelulaColecao(nome, QColor::fromRgba(naDaRoda ? acento : borda), [vivo, e, roda, rodaMax] {
      if (vivo) [[maybe_unused]] auto t = vivo->_detalhe(e, roda, rodaMax);
    });
    cartao->setObjectName(QStringLiteral("emote-") + id);
    cartao->adicionar(new EmoteVisual(id, 72, !possui));
    auto* n = new TextoVorane(nome, tema::corpoEstilo(13, {.peso = 700}));
    n->definirMaxLinhas(1);
    n->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    cartao->adicionar(n, 0, {});
    QWidget* status = nullptr;
    // The order of the cases matters. Being on the wheel wins over ownership, and "free" wins over
    // "owned", so a free emote on the wheel shows the wheel label. The price appears when the
    // emote is neither owned nor on the wheel.
    if (naDaRoda || possui) {
      const QString s = naDaRoda ? tx.t(QStringLiteral("cos_na_roda"))
                        : colecao::verdadeiro(e, "gratis") ? tx.t(QStringLiteral("cos_gratis"))
                                                           : tx.t(QStringLiteral("possui"));
      const auto estilo = tema::corpoEstilo(12, {.cor = QColor::fromRgba(naDaRoda ? acento : verde), .peso = 700});
      // The label has 104 - 12 = 92 pixels; its size starts at 12 and may go down to 9 in steps of
      // 0.5, so that longer translations fit on one line.
      auto* t = new TextoVorane(s, tema::estiloQueCabe(estilo, s, larguraCartao - 12, {.minimo = 9, .passo = 0.5}));
      t->definirMaxLinhas(1);
      t->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
      status = t;
    } else {
      status = linhaPreco(tx, precoDe(e), 14);
    }
    status->setObjectName(QStringLiteral("emote-status"));
    cartao->adicionar(status, 0, {});
    cartao->adicionarEspaco(1);
    grade->adicionar(cartao);
  }
  l->addWidget(grade);
  l->addStretch(1);

  auto* area = componentes::rolagemSimples(pagina);
  return area;
}

namespace {

// The detail panel's content of an emote; the wheel and buy actions run on the tab.
std::function<QWidget*(std::function<void(bool)>)> detalheEmote(QPointer<_AbaEmotes> vivo, Jogo* j, QString id, QString nome,
                                                              bool possui, bool naDaRoda, int preco, std::vector<QString> roda,
                                                              int rodaMax, Textos tx) {
  // Captures by value because the panel is built by whoever calls the returned function, when the
  // arguments of detalheEmote may no longer exist.
  return [=](std::function<void(bool)> fechar) -> QWidget* {
        auto* painel = new QWidget;
        painel->setObjectName(QStringLiteral("emote-detalhe"));
        auto* l = new QVBoxLayout(painel);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(12);
        l->addWidget(new CabecalhoPainel(nome));
        auto* corpo = new QHBoxLayout;
        corpo->setSpacing(16);
        auto* fundo = new QWidget;
        auto* lf = new QVBoxLayout(fundo);
        lf->setContentsMargins(8, 8, 8, 8);
        lf->addWidget(new EmoteVisual(id, 112, !possui), 0, Qt::AlignCenter);
        corpo->addWidget(new PainelVorane(fundo, {.recuo = {6, 6, 6, 6}, .cor = QColor::fromRgba(fundoAcervo), .opacidade = 1.0}), 0,
                         Qt::AlignTop);
        auto* como = new TextoVorane(tx.t(QStringLiteral("cos_emote_como")), tema::corpoEstilo(14));
        corpo->addWidget(como, 1, Qt::AlignVCenter);
        l->addLayout(corpo);
        BotaoVorane* botao = nullptr;
        QWidget* contexto = painel;
        // Ownership alone chooses the action: an owned emote gets the wheel button, another one
        // the buy button, even if the wheel happens to list it.
        if (possui) {
          botao = new BotaoVorane(
              {.rotulo = tx.t(naDaRoda ? QStringLiteral("cos_tirar_da_roda") : QStringLiteral("cos_por_na_roda")),
               .aoTocar =
                   [vivo, contexto, id, roda, rodaMax, naDaRoda, fechar, tx] {
                     if (!vivo) return;
                     std::vector<QString> nova = roda;
                     if (naDaRoda) {
                       // Removes each copy of the id, so an emote listed twice leaves the wheel
                       // completely with one tap. The edit is made on a copy, and the captured
                       // wheel stays as the panel was opened with.
                       std::erase(nova, id);
                     } else {
                       // A full wheel is refused before anything is closed or sent: with 6 slots
                       // and 6 emotes the toast appears and the panel stays open, so the player
                       // can read why.
                       if (static_cast<int>(roda.size()) >= rodaMax) {
                         componentes::toast(contexto, tx.t(QStringLiteral("cos_roda_cheia"), {{QStringLiteral("n"), QString::number(rodaMax)}}),
                                            true);
                         return;
                       }
                       nova.push_back(id);
                     }
                     // The panel is told to close before the save starts, which is why _gravarRoda
                     // shows its errors on the tab and not on the panel.
                     fechar(true);
                     [[maybe_unused]] auto t = vivo->_gravarRoda(std::move(nova));
                   },
               .estilo = naDaRoda ? EstiloBotao::secundario : EstiloBotao::ouro});
        } else {
          botao = new BotaoVorane({.rotulo = tx.n(preco),
                                   .aoTocar =
                                       [vivo, contexto, id, nome, preco, fechar] {
                                         if (!vivo) return;
                                         // Here the panel is not closed first. It hands over its
                                         // close function, and _comprar calls that once the
                                         // purchase has succeeded.
                                         [[maybe_unused]] auto t = vivo->_comprar(contexto, id, nome, preco, fechar);
                                       },
                                   .estilo = EstiloBotao::prisma,
                                   .icone = new IconeMoeda(QStringLiteral("prismas"), 18)});
        }
        botao->setObjectName(QStringLiteral("emote-acao"));
        l->addWidget(botao, 0, Qt::AlignRight);
        return painel;
      };
}

}  // namespace

// Works out the whole state of the panel from the emote and the wheel of the page that was tapped,
// before the first suspension. The arguments are taken by value because the coroutine can outlive
// the card that started it.
QCoro::Task<> _AbaEmotes::_detalhe(Json emote, std::vector<QString> roda, int rodaMax) {
  const Textos tx = Textos::de(this);
  const QString id = textoServidor(emote, "id");
  const QString nome = nomeEmote(id, tx.idioma());
  const bool possui = colecao::verdadeiro(emote, "possui");
  const bool naDaRoda = naRoda(roda, id);
  const int preco = precoDe(emote);
  const QPointer<_AbaEmotes> vivo(this);
  Jogo* j = &jogo;
  // The panel's result is not looked at: the wheel and buy actions reload the tab themselves, and
  // closing without an action changes nothing.
  co_await componentes::abrirPainel<bool>(
      this,
      detalheEmote(vivo, j, id, nome, possui, naDaRoda, preco, roda, rodaMax, tx),
      {.largura = 520});
}

// Runs in a fixed order: confirm, post, apply the balance, then close the panel and reload. Each
// suspension can see the tab or the panel destroyed, so both are held through guarded pointers and
// the tab is checked before it is used again.
QCoro::Task<> _AbaEmotes::_comprar(QPointer<QWidget> contexto, QString id, QString nome, int preco, std::function<void(bool)> fechar) {
  const QPointer<_AbaEmotes> vivo(this);
  Jogo& j = jogo;
  const Textos tx = Textos::de(this);
  const QPointer<QWidget> tela(this);
  const Textos::Vars vars{{QStringLiteral("x"), nome}};
  const QString item = tx.t(QStringLiteral("cos_comprar_emote_x"), vars);
  std::function<void()> abrirLoja = [tela, &j] {
    if (tela) [[maybe_unused]] auto t = Nav::loja(tela, j);
  };
  const bool sim = co_await componentes::confirmarGastoPrismas(contexto, std::move(abrirLoja), item, preco, j.prismas());
  // If the player declines, or the tab has gone while the question was open, nothing is sent and
  // no prismas are spent.
  if (!sim || !vivo) co_return;
  try {
    Json corpo = Json::object();
    corpo["emote"] = id.toStdString();
    const Json r = co_await j.api.post(QStringLiteral("/cosmeticos/emote/comprar"), std::move(corpo));
    // The new balance is applied before the check on the tab, so the game's coins are right even
    // if the player left the screen during the request.
    if (r.is_object() && r.contains("moedas")) j.aplicarMoedas(r["moedas"]);
  } catch (const ApiErro&) {
    // The panel stays open with the error on top.
    if (vivo) componentes::mostrarErro(contexto ? contexto.data() : static_cast<QWidget*>(this), std::current_exception());
    co_return;
  }
  Som::festa();
  if (!vivo) co_return;
  if (fechar) fechar(true);
  // The toast is placed on the tab because the panel has just been told to close.
  componentes::toast(this, tx.t(QStringLiteral("cos_emote_comprado")));
  co_await _carregador->recarregar();
}

QCoro::Task<> _AbaEmotes::_gravarRoda(std::vector<QString> roda) {
  const QPointer<_AbaEmotes> vivo(this);
  Jogo& j = jogo;
  // The wheel is passed without moving it, since the list for the server is built from it just
  // below.
  co_await Emotes::gravarRoda(roda);
  Json lista = Json::array();
  for (const QString& id : roda) lista.push_back(id.toStdString());
  try {
    Json corpo = Json::object();
    corpo["roda"] = std::move(lista);
    const Json r = co_await j.api.post(QStringLiteral("/cosmeticos/emotes/equipar"), std::move(corpo));
    // The server's wheel has the last word: if it sends one back that differs from what was asked,
    // that one replaces the wheel stored above. An answer without a list keeps the stored wheel
    // until the reload.
    if (r.is_object())
      if (const auto it = r.find("roda"); it != r.end() && it->is_array()) {
        std::vector<QString> guardada;
        for (const Json& e : leitura::limitar(*it, 64, "colecao.roda")) guardada.push_back(textoServidor(e));
        co_await Emotes::gravarRoda(std::move(guardada));
      }
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
  // The reload stores the server's wheel again, so a refused change is undone locally.
  if (vivo) co_await _carregador->recarregar();
}
