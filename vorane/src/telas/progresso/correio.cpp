/*
 * Shows the player's mailbox as two columns, a tabbed list of letters beside the open letter, and
 * lets gifts be claimed singly or all together. The loader fetches the document, _construir keeps
 * it in _documento, and _preencher draws both columns from it together with _aba, _selecionada and
 * _ocupado. The functions in the correio namespace read the server's JSON defensively and decide
 * which tab, colours and buttons a letter gets. Reading or claiming posts to the server, then
 * reloads the list and refreshes the game state. These actions are coroutines that may resume
 * after the screen has closed, so they check a QPointer before touching it again.
 */
#include "src/telas/progresso/correio.hpp"

#include "src/estado/leitura_servidor.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/som.hpp"
#include "src/widgets/festa.hpp"
#include "src/widgets/recompensas.hpp"
#include "ui/kit/acao_ocupada.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/tema.hpp"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace correio {

namespace {

using tema::cores::rosa;
using tema::cores::ouro;
using tema::cores::borda;
using tema::cores::textoApagado;
using tema::cores::acento;
using tema::cores::superficie;
using tema::cores::selecao;
using tema::cores::verde;

// Strict on purpose: a missing key, the number 1 or the text "true" all count as false, so a flag
// holds solely when the server sends a real boolean true.
bool verdadeiro(const Json& carta, const char* chave) {
  if (!carta.is_object()) return false;
  const auto it = carta.find(chave);
  return it != carta.end() && it->is_boolean() && it->get<bool>();
}

// Pads with a zero to two digits: 7 becomes "07", 12 stays "12".
QString duas(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

}  // namespace

// Turns a server timestamp into a short local date and time. 5 March, 14:07 local time, reads
// "03/05 14:07" in English, "3/5 14:07" in Japanese and "05/03 14:07" in other languages. Missing
// or unreadable text gives an empty string, which callers take as "no date".
QString dataCurta(const Textos& tx, const Json& valor) {
  const QString texto = textoServidor(valor);
  if (texto.isEmpty()) return {};
  QDateTime d = QDateTime::fromString(texto, Qt::ISODateWithMs);
  if (!d.isValid()) d = QDateTime::fromString(texto, Qt::ISODate);
  if (!d.isValid()) return {};
  // Convert before taking the date and the hour apart: the shift to local time can move the letter
  // to another day.
  d = d.toLocalTime();
  const QDate dia = d.date();
  const QTime hora = d.time();
  const QString h = duas(hora.hour()) + u':' + duas(hora.minute());
  if (tx.idioma() == QLatin1String("en")) return duas(dia.month()) + u'/' + duas(dia.day()) + u' ' + h;
  if (tx.idioma() == QLatin1String("ja")) return QString::number(dia.month()) + u'/' + QString::number(dia.day()) + u' ' + h;
  return duas(dia.day()) + u'/' + duas(dia.month()) + u' ' + h;
}

// Several types share an icon, and a type the table doesn't list falls back to the mail icon, so a
// letter with an unknown type still draws.
Gx iconeCarta(const QString& tipo) {
  static const std::map<QString, Gx> tabela{
      {QStringLiteral("presente"), Gx::presente}, {QStringLiteral("evento"), Gx::presente},
      {QStringLiteral("amigos"), Gx::grupo},      {QStringLiteral("nivel"), Gx::passe},
      {QStringLiteral("passe"), Gx::passe},       {QStringLiteral("missao"), Gx::missoes},
      {QStringLiteral("conquista"), Gx::missoes}, {QStringLiteral("colecao"), Gx::colecao},
      {QStringLiteral("diario"), Gx::calendario}, {QStringLiteral("compra"), Gx::loja},
      {QStringLiteral("loja"), Gx::loja},
  };
  const auto it = tabela.find(tipo);
  return it == tabela.end() ? Gx::correio : it->second;
}

// Accepts whole numbers that fit an int, even when sent as floats: 12.0 gives 12, while 12.5,
// 3000000000 and the text "12" give nothing. A letter without an id can't be opened, marked as
// read or claimed.
std::optional<int> idCarta(const Json& carta) {
  if (!carta.is_object()) return std::nullopt;
  const auto it = carta.find("id");
  if (it == carta.end()) return std::nullopt;
  if (it->is_number_integer()) {
    // Unsigned values are compared as unsigned first. Read as int64, 2^64-1 would turn into -1 and
    // slip through the range check below.
    if (it->is_number_unsigned()) {
      const auto v = it->get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
      return static_cast<int>(v);
    }
    const auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
  }
  if (it->is_number_float()) {
    const double v = it->get<double>();
    // The range has to be checked before the cast, because converting an infinite or out-of-range
    // double to int is undefined behaviour.
    if (!std::isfinite(v) || v != std::trunc(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      return std::nullopt;
    return static_cast<int>(v);
  }
  return std::nullopt;
}

// State is matched by exact text, so a letter in some other state is neither new nor claimed.
bool nova(const Json& carta) { return textoServidor(carta, "estado") == QLatin1String("nova"); }
bool resgatada(const Json& carta) { return textoServidor(carta, "estado") == QLatin1String("resgatada"); }

// An empty array counts as a gift here. Code that needs something to show must also check that
// presente() isn't empty, as the open letter does.
bool temPresente(const Json& carta) {
  if (!carta.is_object()) return false;
  const auto it = carta.find("presente");
  return it != carta.end() && it->is_array();
}

Json presente(const Json& carta) {
  Json r = Json::array();
  // This check also protects the lookup below: operator[] on a const Json must not be used with a
  // key that is absent.
  if (!temPresente(carta)) return r;
  for (const Json& p : leitura::limitar(carta["presente"], kMaxPresente, "correio.presente")) r.push_back(p);
  return r;
}

// Decides the tab: true puts a letter in the history, false leaves it in the inbox. A claimed
// letter without a gift therefore stays in the inbox unless it is flagged as a receipt.
bool feita(const Json& carta) { return verdadeiro(carta, "comprovante") || (resgatada(carta) && temPresente(carta)); }

// Counted for the claim-all button. Unlike presenteAberto, it leaves out expired letters.
bool pendente(const Json& carta) { return temPresente(carta) && !resgatada(carta) && !verdadeiro(carta, "expirada"); }

// Ignores expiry, so an unclaimed gift keeps its gold colouring in the list even once the letter
// has expired.
bool presenteAberto(const Json& carta) { return temPresente(carta) && !resgatada(carta); }

// Returns objects alone, so the code that draws letters needn't handle stray values in the array.
// A malformed document gives an empty list.
std::vector<Json> cartas(const Json& documento) {
  std::vector<Json> r;
  if (!documento.is_object()) return r;
  const auto it = documento.find("cartas");
  if (it == documento.end() || !it->is_array()) return r;
  for (const Json& c : leitura::limitar(*it, kMaxCartas, "correio.cartas"))
    if (c.is_object()) r.push_back(c);
  return r;
}

// Drops the fraction and treats unusable counts as none: 3.7 gives 3, while -2, an infinite value
// or one past the int range gives 0.
int naoLidas(const Json& documento) {
  if (!documento.is_object()) return 0;
  const auto it = documento.find("naoLidas");
  if (it == documento.end() || !it->is_number()) return 0;
  const double v = std::trunc(it->get<double>());
  if (!std::isfinite(v) || v < 0 || v > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(v);
}

// Merges rewards of the same type by adding their amounts. Two entries of 50 and 30 of one type,
// with an entry carrying an id between them, come out as a single 80 followed by the id entry.
Json somar(const Json& recompensas) {
  // The map sorts its keys by name, so this list is what preserves the order in which types first
  // appeared.
  std::vector<QString> ordem;
  std::map<QString, long long> totais;
  Json outras = Json::array();
  if (recompensas.is_array()) {
    for (const Json& r : recompensas) {
      if (!r.is_object()) continue;
      const auto qtd = r.find("qtd");
      // An entry with an id names a particular thing, and adding it to a total would lose that id.
      // It is passed through unchanged, like entries without a finite amount.
      const bool somavel = !r.contains("id") && qtd != r.end() && qtd->is_number() && std::isfinite(qtd->get<double>());
      if (!somavel) {
        outras.push_back(r);
        continue;
      }
      // The parameter shares its name with the namespace. This still compiles because a name
      // before :: is looked up without considering variables.
      const QString tipo = recompensas::tipoDe(r);
      // Must come before the addition, since totais[tipo] creates the key and the type would no
      // longer look new.
      if (!totais.contains(tipo)) ordem.push_back(tipo);
      totais[tipo] += recompensas::qtdDe(r);
    }
  }
  Json r = Json::array();
  for (const QString& tipo : ordem) {
    // Sums run in long long and are cut to the int range at the end, so many large amounts can't
    // wrap an int.
    const long long total = std::clamp<long long>(totais[tipo], std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    r.push_back({{"tipo", tipo.toStdString()}, {"qtd", total}});
  }
  for (const Json& o : outras) r.push_back(o);
  return r;
}

// ---- One row ----

ItemCarta::ItemCarta(Json carta_, bool selecionada_, std::function<void()> aoTocar, QWidget* pai)
    : ControleVorane(pai), carta(std::move(carta_)), selecionada(selecionada_), _aoTocar(std::move(aoTocar)) {
  setObjectName(QStringLiteral("item-carta"));
  // The fixed vertical policy holds a row at the 56 pixels of sizeHint, while its width follows
  // the list.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  atualizarAtivo();
}

// Puts into words what the painting shows by dot and colour: the title, then whether the letter is
// new and whether its gift is still unclaimed.
QString ItemCarta::nomeAcessivel() const {
  const Textos tx = Textos::de(this);
  QString r = textoServidor(carta, "titulo");
  if (nova(carta)) r += QStringLiteral(", ") + tx.t(QStringLiteral("nova"));
  if (presenteAberto(carta)) r += QStringLiteral(", ") + tx.t(QStringLiteral("com_presente"));
  return r;
}

// The base fills in the common state first; selection is then added on top, as the highlight is
// otherwise purely visual.
void ItemCarta::estadoAcessivel(QAccessible::State& estado) const {
  ControleVorane::estadoAcessivel(estado);
  estado.selectable = true;
  estado.selected = selecionada;
}

// Being new wins over having a gift. A new letter with an unclaimed gift has a pink bar, and its
// gold glyph is what still tells of the gift.
QColor ItemCarta::corBarra() const {
  if (nova(carta)) return QColor::fromRgba(rosa);
  if (presenteAberto(carta)) return QColor::fromRgba(ouro);
  return QColor::fromRgba(borda);
}

QString ItemCarta::data() const {
  // In the language of the row's locale as it is now (a row is made before it is placed).
  return dataCurta(Textos::de(this), carta.is_object() && carta.contains("criadaEm") ? carta["criadaEm"] : Json());
}

QColor ItemCarta::corGlifo() const { return QColor::fromRgba(presenteAberto(carta) ? ouro : textoApagado); }

QSize ItemCarta::sizeHint() const { return {240, 56}; }
QSize ItemCarta::minimumSizeHint() const { return {120, 52}; }

// The callback is empty for a letter without a usable id, and pressing such a row does nothing.
void ItemCarta::acao() {
  if (_aoTocar) _aoTocar();
}

void ItemCarta::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  p.fillRect(r, selecionada ? QColor::fromRgba(selecao) : tema::cor(superficie, 0.85));
  p.fillRect(QRectF(0, 0, 3, r.height()), corBarra());
  const double lado = 24;
  icones::desenhar(p, iconeCarta(textoServidor(carta, "icone")), QRectF(14, (r.height() - lado) / 2, lado, lado), corGlifo());
  // Text starts at 14 + 24 + 10 = 48. In a row 240 wide that leaves 166 for a new letter, which
  // reserves 26 at the right for its dot, and 182 for others.
  const double x = 14 + lado + 10;
  const double direita = nova(carta) ? 26 : 10;
  const auto titulo = tema::corpoEstilo(14, {.peso = nova(carta) ? 800 : 500});
  const auto data = tema::corpoEstilo(12, {.cor = QColor::fromRgba(textoApagado)});
  // The local text style named data hides the method of the same name, hence this->.
  const QString quando = this->data();
  // A letter without a date counts the title line alone, so the title is centred by itself rather
  // than sitting above a gap.
  const double altura = titulo.alturaLinha() + (quando.isEmpty() ? 0 : data.alturaLinha());
  const double y = (r.height() - altura) / 2;
  tema::desenharTexto(p, QRectF(x, y, r.width() - x - direita, titulo.alturaLinha()), titulo, textoServidor(carta, "titulo"),
                      Qt::AlignLeft | Qt::AlignTop, 1);
  if (!quando.isEmpty())
    tema::desenharTexto(p, QRectF(x, y + titulo.alturaLinha(), r.width() - x - direita, data.alturaLinha()), data, quando,
                        Qt::AlignLeft | Qt::AlignTop, 1);
  if (nova(carta)) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(rosa));
    // Centred 14 from the right edge with radius 4.5, the dot reaches 18.5 inwards and stays clear
    // of the text, which ends at 26.
    p.drawEllipse(QPointF(r.width() - 14, r.height() / 2), 4.5, 4.5);
  }
  if (focoDeTeclado()) {
    QPainterPath forma;
    // Pulled in by one pixel so that the outline isn't cut off at the widget's edge.
    forma.addRect(r.adjusted(1, 1, -1, -1));
    desenharFoco(p, forma);
  }
}

// ---- The open letter ----

Carta::Carta(Json carta_, bool ocupado, std::function<void()> aoResgatar, std::function<void(const QString&)> aoLink, QWidget* pai)
    : QWidget(pai), carta(std::move(carta_)) {
  setObjectName(QStringLiteral("carta-aberta"));
  // Texts are fetched during construction, so the parent passed in must already carry the right
  // locale.
  const Textos tx = Textos::de(this);
  auto* coluna = new QWidget;
  auto* l = new QVBoxLayout(coluna);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(8);

  auto* cabeca = new QHBoxLayout;
  cabeca->setSpacing(10);
  cabeca->addWidget(icones::iconeDe(iconeCarta(textoServidor(carta, "icone")), QColor::fromRgba(acento), 28), 0, Qt::AlignTop);
  const QString titulo = textoServidor(carta, "titulo");
  cabeca->addWidget(new TextoVorane(titulo, tema::tituloEstilo(22)), 1);
  l->addLayout(cabeca);
  // _textos gathers the letter's strings in layout order as they are added; the gift heading and
  // the reward list are not put in it.
  _textos << titulo;

  const QString data = dataCurta(tx, carta.contains("criadaEm") ? carta["criadaEm"] : Json());
  auto* textoData = new TextoVorane(data, tema::corpoEstilo(12, {.cor = QColor::fromRgba(textoApagado)}));
  textoData->setObjectName(QStringLiteral("carta-data"));
  l->addWidget(textoData);
  _textos << data;

  const QString corpo = textoServidor(carta, "texto");
  auto* texto = new TextoVorane(corpo, tema::corpoEstilo(14));
  auto* areaTexto = componentes::rolagemSimples(texto);
  // The body takes all spare height and scrolls, which keeps the heading, gift and buttons in view
  // for a long letter.
  l->addWidget(areaTexto, 1);
  _textos << corpo;

  const Json gift = presente(carta);
  if (!gift.empty()) {
    l->addWidget(new TituloSecao(tx.t(QStringLiteral("presente"))));
    l->addWidget(new ListaRecompensas(gift, 24, false));
  }

  auto* baixo = new QHBoxLayout;
  baixo->setSpacing(10);
  const bool reclamada = resgatada(carta);
  const QString validade = dataCurta(tx, carta.contains("expiraEm") ? carta["expiraEm"] : Json());
  // The deadline disappears once the letter is claimed. Without it, a stretch takes its place and
  // keeps the buttons at the right.
  if (!reclamada && !validade.isEmpty()) {
    const QString t = tx.t(QStringLiteral("vale_ate"), {{QStringLiteral("d"), validade}});
    auto* vale = new TextoVorane(t, tema::corpoEstilo(13, {.cor = QColor::fromRgba(ouro), .peso = 700}));
    vale->setObjectName(QStringLiteral("carta-validade"));
    baixo->addWidget(vale, 1, Qt::AlignVCenter);
    _textos << t;
  } else {
    baixo->addStretch(1);
  }
  // "amigos" is the one link value handled; a letter with another value gets no link button.
  if (textoServidor(carta, "link") == QLatin1String("amigos")) {
    auto* amigos = new BotaoVorane({.rotulo = tx.t(QStringLiteral("ver_amigos")),
                                    .aoTocar = [aoLink] { if (aoLink) aoLink(QStringLiteral("amigos")); },
                                    .estilo = EstiloBotao::secundario});
    amigos->setObjectName(QStringLiteral("carta-amigos"));
    baixo->addWidget(amigos);
    _textos << tx.t(QStringLiteral("ver_amigos"));
  }
  // Needs an actual reward to claim, so an empty gift array shows no button. The busy state is
  // fixed at construction, and a change in it shows after the letter is rebuilt.
  if (!gift.empty() && !reclamada && !verdadeiro(carta, "expirada")) {
    auto* resgatar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("resgatar")),
                                      .aoTocar = aoResgatar,
                                      .estilo = EstiloBotao::ouro,
                                      .carregando = ocupado});
    resgatar->setObjectName(QStringLiteral("carta-resgatar"));
    baixo->addWidget(resgatar);
    _textos << tx.t(QStringLiteral("resgatar"));
  }
  if (reclamada && !gift.empty()) {
    // A receipt says the reward was already collected on its own screen; other claimed letters say
    // they were claimed here.
    const QString t = tx.t(verdadeiro(carta, "comprovante") ? QStringLiteral("coletado_na_tela") : QStringLiteral("resgatada")).toUpper();
    auto* marca = new TextoVorane(t, tema::tituloEstilo(14, {.cor = QColor::fromRgba(verde)}));
    marca->setObjectName(QStringLiteral("carta-marca"));
    baixo->addWidget(marca, 0, Qt::AlignVCenter);
    _textos << t;
  }
  l->addLayout(baixo);

  auto* painel = new PainelVorane(coluna, {.recuo = {16, 14, 16, 14},
                                           .cor = QColor::fromRgba(superficie),
                                           .borda = QColor::fromRgba(borda),
                                           .chanfro = 12,
                                           .opacidade = 1.0});
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(painel);
}

}  // namespace correio

// ---- The screen ----

TelaCorreio::TelaCorreio(Jogo& jogo_, std::optional<int> mailId_) : jogo(jogo_), mailId(mailId_), _selecionada(mailId_) {
  setObjectName(QStringLiteral("tela-correio"));
  // Set before any text is fetched, because Textos::de reads the language from the widget's
  // locale.
  setLocale(I18nCentral::localeDe(jogo.lingua));
  const Textos tx = Textos::de(this);
  Jogo* j = &jogo;
  // Captures the game rather than the screen, so the request itself uses no member of this widget.
  _carregador = new CarregaApi({.carregar = [j]() -> QCoro::Task<Json> { co_return co_await j->api.get(QStringLiteral("/correio")); },
                                .construir = [this](QWidget*, const Json& dados, std::function<void()>) { return _construir(dados); }});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new TelaVorane({.titulo = tx.t(QStringLiteral("correio")),
                               .corpo = _carregador,
                               .jogo = &jogo,
                               .aoTocarMoeda = [this, j] { [[maybe_unused]] auto t = Nav::loja(this, *j); }}));
  connect(&jogo, &Jogo::mudou, this, &TelaCorreio::_jogoMudou);
}

TelaCorreio::~TelaCorreio() = default;

// Takes 40% of the width within limits: a screen 500 wide gives 240 instead of 200, 800 gives 320,
// and 1000 gives 380 instead of 400.
int TelaCorreio::_larguraEsquerda() const { return std::clamp(static_cast<int>(0.4 * width()), 240, 380); }

void TelaCorreio::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // There is no left column until the first document has been built; _preencher gives a new column
  // its width itself.
  if (_esquerda) _esquerda->setFixedWidth(_larguraEsquerda());
}

QWidget* TelaCorreio::_construir(const Json& documento) {
  _documento = documento;
  auto* corpo = new CorpoListas(QStringLiteral("correio-corpo"));
  // Built before the loader places it: the open letter reads its language from here.
  corpo->setLocale(locale());
  _corpo = corpo;
  _preencher();
  return corpo;
}

// Redraws both columns from the stored document without a request, so changes of tab, selection or
// busy state show at once. Does nothing before the first load.
void TelaCorreio::_preencher() {
  if (!_corpo) return;
  const Textos tx = Textos::de(this);
  QHBoxLayout* l = _corpo->colunas();
  // Has to be read from the old list before esvaziar clears the columns.
  const int rolado = _rolagem ? _rolagem->verticalScrollBar()->value() : 0;
  _corpo->esvaziar();
  const std::vector<Json> todas = correio::cartas(_documento);
  std::vector<Json> daAba;
  int pendentes = 0;
  for (const Json& c : todas) {
    // On the inbox tab this keeps letters for which feita is false, on the history tab those for
    // which it is true, so a letter falls in exactly one tab.
    if (correio::feita(c) == (_aba == 1)) daAba.push_back(c);
    // Counted over all letters, not just those of the current tab.
    if (correio::pendente(c)) ++pendentes;
  }

  // Left column: tabs, the letters of the tab, the claim-all button.
  auto* esquerda = new QWidget(_corpo);
  esquerda->setObjectName(QStringLiteral("correio-lista"));
  esquerda->setFixedWidth(_larguraEsquerda());
  auto* le = new QVBoxLayout(esquerda);
  le->setContentsMargins(0, 0, 0, 0);
  le->setSpacing(8);
  le->addWidget(new Abas({.rotulos = {tx.t(QStringLiteral("caixa")), tx.t(QStringLiteral("historico"))},
                          .atual = _aba,
                          .aoEscolher = [this](int i) { escolherAba(i); },
                          .selos = {{0, correio::naoLidas(_documento)}}}));
  if (daAba.empty()) {
    le->addWidget(new EstadoVazio(tx.t(_aba == 0 ? QStringLiteral("correio_vazio") : QStringLiteral("historico_correio_vazio")),
                                  Gx::correio),
                  1);
    // Cleared so that the next rebuild starts from 0 instead of asking a list that is gone for its
    // position.
    _rolagem = nullptr;
  } else {
    auto* lista = new QWidget;
    auto* ll = new QVBoxLayout(lista);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(6);
    for (const Json& c : daAba) {
      const std::optional<int> id = correio::idCarta(c);
      std::function<void()> abrir;
      // The letter is captured by copy because daAba ends with this method, while the row's
      // callback lives on.
      if (id) abrir = [this, c] { [[maybe_unused]] auto t = _ler(c); };
      // The id is tested first because two empty optionals compare equal: with nothing selected, a
      // row without an id would otherwise be highlighted.
      ll->addWidget(new correio::ItemCarta(c, id && id == _selecionada, std::move(abrir), lista));
    }
    ll->addStretch(1);
    auto* area = componentes::rolagemSimples(lista);
    area->setObjectName(QStringLiteral("correio-rolagem"));
    le->addWidget(area, 1);
    _rolagem = area;
    area->verticalScrollBar()->setValue(rolado);
  }
  if (_aba == 0 && pendentes > 0) {
    auto* tudo = new BotaoVorane({.rotulo = tx.t(QStringLiteral("resgatar_tudo_x"), {{QStringLiteral("n"), QString::number(pendentes)}}),
                                  .aoTocar = [this] { [[maybe_unused]] auto t = _resgatarTudo(); },
                                  .estilo = EstiloBotao::ouro,
                                  .larguraTotal = true,
                                  .carregando = _ocupado});
    tudo->setObjectName(QStringLiteral("correio-resgatar-tudo"));
    le->addWidget(tudo);
  }
  _esquerda = esquerda;
  l->addWidget(esquerda);

  // Right column: the selected letter, looked up among all letters.
  const Json* aberta = nullptr;
  // With no selection the search is skipped, as an empty _selecionada would match the first letter
  // that lacks an id.
  if (_selecionada)
    for (const Json& c : todas)
      if (correio::idCarta(c) == _selecionada) {
        aberta = &c;
        break;
      }
  QWidget* direita = nullptr;
  _aberta = nullptr;
  if (aberta) {
    // Copied because aberta points into todas, a local, and the claim callback needs the letter
    // later.
    const Json carta = *aberta;
    Jogo* j = &jogo;
    direita = new correio::Carta(
        carta, _ocupado, [this, carta] { [[maybe_unused]] auto t = _resgatar(carta); },
        [this, j](const QString& link) {
          if (link == QLatin1String("amigos")) {
            [[maybe_unused]] auto t = Nav::amigos(this, *j);
          }
        },
        _corpo);
    _aberta = static_cast<correio::Carta*>(direita);
  } else {
    direita = new EstadoVazio(tx.t(QStringLiteral("escolha_carta")), Gx::correio, nullptr, _corpo);
    direita->setObjectName(QStringLiteral("correio-escolha"));
  }
  l->addWidget(direita, 1);
}

// Values outside the two tabs are pulled in: 5 becomes 1, -2 becomes 0. The selection is left
// alone, so the open letter stays open across tabs.
void TelaCorreio::escolherAba(int aba) {
  _aba = std::clamp(aba, 0, 1);
  _reconstruir();
}

void TelaCorreio::_recarregar() {
  if (_carregador) {
    [[maybe_unused]] auto t = _carregador->recarregar();
  }
}

// Reloads when the mail badge changes while the screen is open. The value -1 means none has been
// seen yet, so the first signal just records it: readings of 3, 3, 4 cause one reload, at the 4.
void TelaCorreio::_jogoMudou() {
  const int atual = jogo.badge(QStringLiteral("correio"));
  if (_ultimoBadge != -1 && _ultimoBadge != atual) _recarregar();
  _ultimoBadge = atual;
}

// Takes the letter by value, since the rebuild below replaces the row that started this call and
// the coroutine needs the letter after its wait.
QCoro::Task<> TelaCorreio::_ler(Json carta) {
  const std::optional<int> id = correio::idCarta(carta);
  if (!id) co_return;
  _selecionada = id;
  // Opens the letter before contacting the server, so the player doesn't wait for the request.
  // Letters that aren't new stop right after this.
  _reconstruir();
  if (!correio::nova(carta)) co_return;
  const QPointer<TelaCorreio> vivo(this);
  // Bound before the wait, so that later calls on the game needn't go through this.
  Jogo& j = jogo;
  try {
    const QString caminho = QStringLiteral("/correio/%1/ler").arg(*id);
    const Json corpo = Json::object();
    co_await j.api.post(caminho, corpo);
    if (!vivo) co_return;
    _recarregar();
    co_await j.atualizar();
  } catch (...) {
    // Marking a letter as read never reports a failure.
  }
}

// Claims one letter's gift. _ocupado and the rebuild callback go to acaoOcupada, and _preencher
// passes the flag on to the claim buttons as their loading state.
QCoro::Task<> TelaCorreio::_resgatar(Json carta) {
  const std::optional<int> id = correio::idCarta(carta);
  if (!id) co_return;
  QCoro::Task<> acao = componentes::acaoOcupada(this, _ocupado, [this] { _reconstruir(); }, [this, carta, id]() -> QCoro::Task<> {
    const QPointer<TelaCorreio> vivo(this);
    Jogo& j = jogo;
    const Textos tx = Textos::de(this);
    const QString caminho = QStringLiteral("/correio/%1/resgatar").arg(*id);
    const Json corpo = Json::object();
    const Json r = co_await j.api.post(caminho, corpo);
    const QString status = textoServidor(r, "status");
    // Expired and already claimed are answers, not exceptions: they show a message and skip the
    // sound, the coins and the celebration. Any other status is treated as a successful claim.
    if (status == QLatin1String("expired")) {
      if (vivo) componentes::toast(this, tx.erro(QStringLiteral("carta_expirada")), true);
    } else if (status == QLatin1String("already_claimed")) {
      if (vivo) componentes::toast(this, tx.t(QStringLiteral("ja_resgatada")));
    } else {
      Som::moeda();
      // Keeps "absent" apart from a value, and checks for the key before the const lookup, which
      // requires it to exist.
      const auto membro = [&r](const char* chave) -> std::optional<Json> {
        if (!r.is_object() || !r.contains(chave)) return std::nullopt;
        return r[chave];
      };
      // The balance belongs to the game rather than the screen, so it is applied even when the
      // player has left in the meantime.
      if (const auto depois = membro("depois")) j.aplicarMoedas(*depois);
      if (vivo) {
        Json recompensas = Json::array();
        // Prefers what the server says was credited; without such a list, the gift written in the
        // letter is shown instead.
        if (const auto entrou = membro("entrou"); entrou && entrou->is_array()) recompensas = *entrou;
        else if (correio::temPresente(carta)) recompensas = correio::presente(carta);
        festa::Saldos saldos{membro("antes"), membro("depois")};
        co_await festa::mostrarFesta(this, recompensas, tx.t(QStringLiteral("voce_recebeu")), std::move(saldos));
      }
    }
    // Checked again because the screen may have closed during the celebration. The reload also
    // follows the expired and already claimed answers, so the list catches up with the server.
    if (vivo) _recarregar();
    co_await j.atualizar();
  });
  co_await std::move(acao);
}

// Claims everything in one request and follows the same order as a single claim: coins,
// celebration, reload, refresh.
QCoro::Task<> TelaCorreio::_resgatarTudo() {
  QCoro::Task<> acao = componentes::acaoOcupada(this, _ocupado, [this] { _reconstruir(); }, [this]() -> QCoro::Task<> {
    const QPointer<TelaCorreio> vivo(this);
    Jogo& j = jogo;
    const Textos tx = Textos::de(this);
    const Json r = co_await j.api.post(QStringLiteral("/correio/resgatar-tudo"), Json::object());
    const auto membro = [&r](const char* chave) -> std::optional<Json> {
      if (!r.is_object() || !r.contains(chave)) return std::nullopt;
      return r[chave];
    };
    if (const auto depois = membro("depois")) j.aplicarMoedas(*depois);
    if (vivo) {
      // A count of letters: a number below 0 or past 2^31-1 is absent.
      QString n = QStringLiteral("0");
      // A value that isn't a number goes straight to textoServidor, while a number must first pass
      // contagem; if it fails, the title keeps "0".
      if (r.is_object() && r.contains("cartas"))
        if (const Json& c = r.at("cartas"); !c.is_number() || leitura::contagem(c)) n = textoServidor(r, "cartas");
      const Textos::Vars vars{{QStringLiteral("n"), n}};
      const QString titulo = tx.t(QStringLiteral("resgatou_x_cartas"), vars);
      // Several letters often give the same type, so the rewards are merged: three gifts of 50
      // appear as one of 150. A reply without the list celebrates with an empty one.
      Json somadas = correio::somar(membro("entrou").value_or(Json::array()));
      festa::Saldos saldos{membro("antes"), membro("depois")};
      co_await festa::mostrarFesta(this, std::move(somadas), titulo, std::move(saldos));
    }
    if (vivo) _recarregar();
    co_await j.atualizar();
  });
  co_await std::move(acao);
}

// Rows in the order seen on screen. They share one parent, so their y values can be compared,
// which has meaning once the layout has placed them. Empty before the first build.
std::vector<correio::ItemCarta*> TelaCorreio::itens() const {
  std::vector<correio::ItemCarta*> r;
  if (!_esquerda) return r;
  for (auto* i : _esquerda->findChildren<correio::ItemCarta*>()) r.push_back(i);
  std::sort(r.begin(), r.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
  return r;
}

// Null while no letter is open, including when the selected id isn't in the current document.
correio::Carta* TelaCorreio::aberta() const { return _aberta; }

// Null before the first build, on the history tab and when nothing is left to claim, because
// _preencher creates the button just for an inbox with pending gifts.
QWidget* TelaCorreio::resgatarTudo() const {
  return _esquerda ? _esquerda->findChild<QWidget*>(QStringLiteral("correio-resgatar-tudo")) : nullptr;
}
