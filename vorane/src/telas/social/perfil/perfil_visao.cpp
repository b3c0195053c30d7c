// The profile's lenient document reads, the tab strip, the number box, the summary loader of
// the tabs and the overview tab.
#include "src/telas/social/perfil/perfil.hpp"

#include "dados/herois.hpp"
#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/leitura_servidor.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/lobby/lobby_liga.hpp"
#include "src/widgets/rotas.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace perfil {

namespace {

using tema::cores::textoApagado;
using tema::cores::borda;
constexpr std::size_t kMaxRecentes = 10;  // the recent-results panel shows the last ten matches

// A result chip: 20 × 20, the result colour at 25 % with its border and the initial.
class ChipResultado final : public QWidget {
public:
  // The result decides the object name, the colour and, through the caller, the letter. The fixed
  // size also sets the minimum size, which Fluxo relies on to measure the chip.
  ChipResultado(bool vitoria, QString letra, QWidget* pai = nullptr) : QWidget(pai), _vitoria(vitoria), _letra(std::move(letra)) {
    setFixedSize(20, 20);
    setObjectName(vitoria ? QStringLiteral("perfil-chip-vitoria") : QStringLiteral("perfil-chip-derrota"));
  }
  bool vitoria() const { return _vitoria; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor cor = QColor::fromRgba(_vitoria ? tema::cores::acento : tema::cores::rosa);
    p.fillRect(rect(), tema::comOpacidade(cor, 0.25));
    p.setPen(QPen(cor, 1));
    // The half-pixel inset keeps the 1-pixel stroke inside the widget: on a 20 × 20 chip the
    // outline runs from 0.5 to 19.5, where an outline at 20 would lose its right and bottom edges.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    tema::desenharTexto(p, QRectF(rect()), tema::corpoEstilo(12, {.cor = cor, .peso = 700}), _letra, Qt::AlignCenter, 1);
  }

private:
  bool _vitoria;
  QString _letra;
};

// A row that places its children left to right, wrapping when the width runs out.
class Fluxo final : public QWidget {
public:
  explicit Fluxo(int espaco, QWidget* pai = nullptr) : QWidget(pai), _espaco(espaco) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  // Takes ownership through the parent. Adding a child does not resize the row, so the children
  // are placed here and not left to resizeEvent.
  void adicionar(QWidget* w) {
    w->setParent(this);
    _filhos.push_back(w);
    posicionar();
  }
  // Makes the enclosing layout ask for a height that matches the width it gives; without it, a row
  // that wraps would keep the height guessed by sizeHint.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override { return medir(largura, false); }
  // The width of 200 is only a starting assumption; the height is whatever the children need when
  // wrapped at that width.
  QSize sizeHint() const override { return {200, heightForWidth(200)}; }

protected:
  void resizeEvent(QResizeEvent*) override { posicionar(); }

private:
  // Measures and places with the same loop, so the reported height agrees with the real positions.
  // With a gap of 4 and ten 20-pixel chips in a width of 200, the eighth chip ends at 188 and the
  // ninth would end at 212, so it wraps: eight above, two below, height 20 + 4 + 20 = 44.
  int medir(int largura, bool colocar) const {
    int x = 0, y = 0, alturaLinha = 0;
    for (QWidget* w : _filhos) {
      // A widget with neither a layout nor its own sizeHint reports an invalid size; expanding to
      // the minimum size gives such a chip its fixed 20 × 20.
      const QSize s = w->sizeHint().expandedTo(w->minimumSize());
      // The test on x keeps a child wider than the whole row on the line it starts, instead of
      // leaving an empty line above it.
      if (x > 0 && x + s.width() > largura) {
        x = 0;
        y += alturaLinha + _espaco;
        alturaLinha = 0;
      }
      if (colocar) w->setGeometry(x, y, s.width(), s.height());
      x += s.width() + _espaco;
      alturaLinha = std::max(alturaLinha, s.height());
    }
    // The last line has not been added to y yet, so its height is added here; the gap after it is
    // not counted.
    return _filhos.empty() ? 0 : y + alturaLinha;
  }
  void posicionar() { medir(width(), true); }

  int _espaco;
  std::vector<QWidget*> _filhos;
};

// The returned widget owns the children through its QHBoxLayout. The honours rows cast the layout
// back to that type to add to it, so the layout class must stay the same.
QWidget* linhaH(std::initializer_list<QWidget*> filhos, int espaco = 6) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(espaco);
  for (QWidget* f : filhos) l->addWidget(f);
  return w;
}

}  // namespace

// ---- Reads ----

std::optional<QString> _rotaResumo(const std::optional<QString>& jogador) {
  // No player means the signed-in account, whose route carries no id. A player that is present but
  // empty is a different case and gives no route, so it can't fall back to the own profile by
  // accident.
  if (!jogador) return Api::rota({QStringLiteral("perfil"), QStringLiteral("resumo")});
  if (jogador->isEmpty()) return std::nullopt;
  return Api::rota({QStringLiteral("perfil"), QStringLiteral("resumo")}, consulta({{QStringLiteral("id"), *jogador}}));
}

Api::Consulta consulta(const std::vector<std::pair<QString, QString>>& itens) { return itens; }

// Returns a copy, and an empty object when the key is missing or holds another type, so calls can
// be nested without checks in between.
Json objeto(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return Json::object();
  const auto it = mapa.find(chave);
  return it != mapa.end() && it->is_object() ? *it : Json::object();
}

// The limit applies to the array before the filter, so entries that are not objects use up places
// and the result may be shorter than the maximum. The order of the list is kept.
std::vector<Json> objetos(const Json& mapa, const char* chave, std::size_t maximo) {
  std::vector<Json> r;
  if (!mapa.is_object()) return r;
  const auto it = mapa.find(chave);
  if (it == mapa.end() || !it->is_array()) return r;
  for (const Json& j : leitura::limitar(*it, maximo, chave))
    if (j.is_object()) r.push_back(j);
  return r;
}

// Strings and booleans are not converted: they give the default, as does a number that is not
// finite.
double numero(const Json& mapa, const char* chave, double padrao) {
  if (!mapa.is_object()) return padrao;
  const auto it = mapa.find(chave);
  if (it == mapa.end() || !it->is_number()) return padrao;
  const double v = it->get<double>();
  return std::isfinite(v) ? v : padrao;
}

// NaN stands for a missing value: it fails both comparisons, so a missing key, a wrong type and a
// number out of range all end in the default through one test.
double naoNegativo(const Json& mapa, const char* chave, double padrao, double maximo) {
  const double v = numero(mapa, chave, std::numeric_limits<double>::quiet_NaN());
  return v >= 0 && v <= maximo ? v : padrao;
}

// The range applies to numbers only; a string from the server is shown as it came. With a maximum
// of 100, 73.6 gives "73.6" while 140 or -1 gives the default.
QString contagemTexto(const Json& mapa, const char* chave, double maximo, const QString& padrao) {
  if (!mapa.is_object()) return padrao;
  const auto it = mapa.find(chave);
  if (it == mapa.end()) return padrao;
  if (it->is_string()) return comoTexto(mapa, chave, padrao);
  if (!it->is_number()) return padrao;
  const double v = it->get<double>();
  return v >= 0 && v <= maximo ? comoTexto(mapa, chave, padrao) : padrao;
}

// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. The NaN default tells a
// missing value from a real 0.
int inteiro(const Json& mapa, const char* chave, int padrao) {
  const double v = numero(mapa, chave, std::numeric_limits<double>::quiet_NaN());
  if (!std::isfinite(v)) return padrao;
  const double t = std::trunc(v);
  // The range is checked while the value is still a double, because casting one that does not fit
  // in an int is undefined behaviour.
  if (t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max()) return padrao;
  return static_cast<int>(t);
}

// Strings and numbers become text; null, booleans, arrays and objects give the default.
QString comoTexto(const Json& mapa, const char* chave, const QString& padrao) {
  if (!mapa.is_object()) return padrao;
  const auto it = mapa.find(chave);
  if (it == mapa.end()) return padrao;
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  // Written from the integer itself, not through a double, which would turn 9007199254740993 into
  // 9007199254740992.
  if (it->is_number_integer()) return QString::fromStdString(it->dump());
  if (it->is_number_float()) {
    const double d = it->get<double>();
    if (!std::isfinite(d)) return padrao;
    const QString inteiro = textoServidor(*it);
    if (!inteiro.isEmpty()) return inteiro;
    // The shortest text that reads back as the same number (3.25, 73.6).
    for (int casas = 1; casas <= 17; ++casas) {
      // Adds one significant digit at a time until the text reads back as the same value: 73.6 is
      // tried as 7e+01, then 74, then 73.6, which matches. Seventeen digits are enough for a
      // double.
      const QString t = QString::number(d, 'g', casas);
      if (t.toDouble() == d) return t;
    }
    return QString::number(d, 'g', 17);
  }
  return padrao;
}

// Only a JSON true counts; 1, "true" or a missing key gives false. In the rename flow a missing
// nomeTrocaGratis therefore means the change is not free.
bool verdadeiro(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return false;
  const auto it = mapa.find(chave);
  return it != mapa.end() && it->is_boolean() && it->get<bool>();
}

// Gives a whole percentage from 0 to 100: 7 wins in 12 matches is 58.33, shown as 58. The negated
// comparison rejects NaN along with zero and negative counts, so the division is never by zero,
// and more wins than matches gives 0.
int taxaVitoria(double vitorias, double partidas) {
  if (!(partidas > 0) || !std::isfinite(vitorias) || !std::isfinite(partidas) || vitorias < 0 || vitorias > partidas) return 0;
  const double r = std::round(vitorias * 100.0 / partidas);
  // Very large finite counts can still overflow to infinity when multiplied by 100; this catches
  // that before the cast.
  if (!std::isfinite(r) || r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min()) return 0;
  return static_cast<int>(r);
}

QString nomeHeroi(const QString& id, const QString& lingua) {
  const std::string s = id.toStdString();
  // An id that the hero table does not know is returned unchanged, so the caller still has
  // something to show, and heroiPorId is only asked for heroes that exist.
  if (!herois::heroiExiste(s)) return id;
  const std::string l = lingua.toStdString();
  const std::string_view nome = herois::heroiPorId(s).nome.em(l);
  // A string_view need not end in a null character, so the length is passed along; the QString
  // holds its own copy.
  return QString::fromUtf8(nome.data(), static_cast<qsizetype>(nome.size()));
}

// ---- Tab strip and number box ----

AbasPerfil::AbasPerfil(int atual, std::function<void(int)> aoEscolher, bool conquistas, const QString& lingua, QWidget* pai) : QWidget(pai) {
  setObjectName(QStringLiteral("perfil-abas"));
  const Textos tx(lingua);
  std::vector<QString> rotulos{tx.t(QStringLiteral("perfil_visao")), tx.t(QStringLiteral("perfil_historico")),
                               tx.t(QStringLiteral("perfil_mais_jogados")), tx.t(QStringLiteral("perfil_estatisticas"))};
  // The achievements tab is added last, so the indices of the other four are the same whether it
  // is present or not.
  if (conquistas) rotulos.push_back(tx.t(QStringLiteral("perfil_conquistas")));
  _abas = new Abas({.rotulos = std::move(rotulos), .atual = atual, .aoEscolher = std::move(aoEscolher)}, this);
  _larguraNatural = _abas->larguraNatural() + 2;
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool AbasPerfil::event(QEvent* e) {
  // The strip grows by its scroll bar while it scrolls: the column lays out again.
  if (e->type() == QEvent::LayoutRequest) updateGeometry();
  return QWidget::event(e);
}

// Asks for the full natural width, while the height follows the strip, which changes when its
// scroll bar appears.
QSize AbasPerfil::sizeHint() const { return {_larguraNatural, _abas->sizeHint().height()}; }

// A minimum width of 0 lets the column make the strip narrower than its labels, instead of the
// labels forcing the page wider.
QSize AbasPerfil::minimumSizeHint() const { return {0, _abas->minimumSizeHint().height()}; }

void AbasPerfil::resizeEvent(QResizeEvent*) {
  // Centred at its natural width when that fits, else the whole width (and the strip scrolls).
  const int w = std::min(_larguraNatural, width());
  // With a natural width of 400, a 600-pixel widget places the strip at x = 100; a 300-pixel one
  // gives it all 300 from x = 0.
  _abas->setGeometry((width() - w) / 2, 0, w, height());
}

// The parameters are moved into the members, so the body must read rotulo and valor and not the
// emptied parameters.
Numero::Numero(QString rotulo_, QString valor_, QWidget* pai) : QWidget(pai), rotulo(std::move(rotulo_)), valor(std::move(valor_)) {
  setObjectName(QStringLiteral("perfil-numero"));
  setFixedWidth(78);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(1);
  auto* v = new TextoVorane(valor, tema::tituloEstilo(16));
  v->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  v->definirMaxLinhas(1);
  auto* r = new TextoVorane(rotulo, tema::corpoEstilo(9.5, {.cor = QColor::fromRgba(textoApagado)}));
  r->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  r->definirMaxLinhas(2);
  l->addWidget(v);
  l->addWidget(r);
  // Joins both texts so that assistive technology reads the number together with its label.
  setAccessibleName(rotulo + QStringLiteral(": ") + valor);
}

// ---- The summary loader of a tab ----

AbaResumo::AbaResumo(Jogo& jogo, std::optional<QString> jogador, std::optional<Json> resumo, Corpo corpo, QWidget* pai) : QWidget(pai) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  // A summary already at hand is built at once, with no request and no loader; otherwise the
  // loader fetches it and calls the same corpo with the answer.
  if (resumo) {
    l->addWidget(corpo(*resumo));
    return;
  }
  // The loader's callback keeps this pointer, so the game must outlive the tab.
  Jogo* j = &jogo;
  const std::optional<QString> rota = _rotaResumo(jogador);
  // The captures of a coroutine lambda live in the closure and not in the coroutine frame, so the
  // closure must stay alive until the task ends. The exception thrown for an absent route surfaces
  // where the task is awaited, like that of a failed request.
  _carregador = new CarregaApi({.carregar = [j, rota]() -> QCoro::Task<Json> {
                                  // An empty id asks for nothing: it is no player.
                                  if (!rota) throw ApiErro(QStringLiteral("jogador_invalido"), 400);
                                  co_return co_await j->api.get(*rota);
                                },
                                .construir = [corpo](QWidget*, const Json& dados, std::function<void()>) { return corpo(dados); }});
  l->addWidget(_carregador);
}

// ---- Overview ----

VisaoGeral::VisaoGeral(Jogo& jogo, std::optional<QString> jogador, std::optional<Json> resumo, QWidget* pai)
    : AbaResumo(jogo, jogador, std::move(resumo), [&jogo, jogador](const Json& r) { return corpo(jogo, jogador, r); }, pai) {
  // When the summary was passed in, the body was already built inside the base constructor. That
  // works because corpo uses only its arguments and no member of this object.
  setObjectName(QStringLiteral("perfil-visao"));
}

// No league gives a card with the plain border colour, the "sem_ranqueada" text in the muted
// colour and no stars.
QWidget* VisaoGeral::cartaoLiga(const QString& titulo, const std::optional<Json>& liga, const QString& lingua) {
  const Textos tx(lingua);
  const QString id = liga ? textoServidor(*liga, "id") : QString();
  const QColor cor = liga ? corLiga(id) : QColor::fromRgba(borda);
  auto* conteudo = new QWidget;
  auto* l = new QHBoxLayout(conteudo);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(8);
  // The emblem needs some league to draw, so "brasa" stands in when there is no league or the
  // league has no id.
  auto* emblema = new EmblemaLiga({.liga = liga && !id.isEmpty() ? id : QStringLiteral("brasa"), .tamanho = 32});
  emblema->setFixedSize(32, 32);
  l->addWidget(emblema);
  auto* col = new QVBoxLayout;
  col->setSpacing(1);
  col->addWidget(new TextoVorane(titulo, tema::corpoEstilo(9.5, {.cor = QColor::fromRgba(textoApagado)})));
  auto* nome = new TextoVorane(liga ? lobby::textoLiga(tx, *liga) : tx.t(QStringLiteral("sem_ranqueada")),
                               tema::corpoEstilo(12.5, {.cor = liga ? cor : QColor::fromRgba(textoApagado), .peso = 700}));
  nome->definirMaxLinhas(1);
  nome->setObjectName(QStringLiteral("perfil-liga-nome"));
  col->addWidget(nome);
  if (liga) col->addWidget(new Estrelas(*liga, 11), 0, Qt::AlignLeft);
  l->addLayout(col, 1);
  auto* painel = new PainelVorane(conteudo, {.recuo = {10, 8, 10, 8}, .borda = cor});
  painel->setObjectName(QStringLiteral("perfil-cartao-liga"));
  return painel;
}

QWidget* VisaoGeral::corpo(Jogo& jogo, const std::optional<QString>& jogador, const Json& resumo) {
  const QString lingua = jogo.lingua;
  const Textos tx(lingua);
  auto* conteudo = new QWidget;
  conteudo->setObjectName(QStringLiteral("perfil-visao-corpo"));
  auto* l = new QVBoxLayout(conteudo);
  l->setContentsMargins(0, 0, 6, 0);
  l->setSpacing(8);

  // Unlike objeto, this tells a missing league from an empty object: cartaoLiga shows the unranked
  // text only for nullopt.
  const auto ligaDe = [&resumo](const char* chave) -> std::optional<Json> {
    if (!resumo.is_object()) return std::nullopt;
    const auto it = resumo.find(chave);
    if (it == resumo.end() || !it->is_object()) return std::nullopt;
    return *it;
  };
  auto* ligas = new QWidget;
  auto* ll = new QHBoxLayout(ligas);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(8);
  ll->addWidget(cartaoLiga(tx.t(QStringLiteral("liga_atual")), ligaDe("liga"), lingua), 1);
  ll->addWidget(cartaoLiga(tx.t(QStringLiteral("maior_liga")), ligaDe("maior_liga"), lingua), 1);
  l->addWidget(ligas);

  l->addWidget(new PainelRotasPerfil(jogo, jogador));

  // Recent results, win rate, KDA and MVPs.
  const Json est = objeto(resumo, "estatisticas");
  auto* recentes = new QWidget;
  auto* lr = new QHBoxLayout(recentes);
  lr->setContentsMargins(0, 0, 0, 0);
  lr->setSpacing(8);
  auto* esquerda = new QVBoxLayout;
  esquerda->setSpacing(6);
  esquerda->addWidget(new TextoVorane(tx.t(QStringLiteral("ultimas_10")), tema::corpoEstilo(12, {.cor = QColor::fromRgba(textoApagado), .peso = 700})));
  auto* chips = new Fluxo(4);
  chips->setObjectName(QStringLiteral("perfil-chips"));
  // The first letter of each translated word labels the chips, so it changes with the language.
  const QString v = tx.t(QStringLiteral("vitoria")).left(1);
  const QString d = tx.t(QStringLiteral("derrota")).left(1);
  // The last ten matches: a longer list shows its first ten.
  if (est.contains("recentes"))
    for (const Json& r : leitura::limitar(est["recentes"], kMaxRecentes, "perfil.recentes")) {
      // An entry that is not a boolean is drawn as a defeat and still takes a place in the row.
      const bool vitoria = r.is_boolean() && r.get<bool>();
      chips->adicionar(new ChipResultado(vitoria, vitoria ? v : d));
    }
  esquerda->addWidget(chips);
  esquerda->addStretch(1);
  lr->addLayout(esquerda, 1);
  // The percent sign is added outside contagemTexto, so it also follows the default text when the
  // rate is missing or above 100.
  lr->addWidget(new Numero(tx.t(QStringLiteral("est_taxa")), contagemTexto(est, "taxa_vitoria", 100) + u'%'));
  lr->addWidget(new Numero(tx.t(QStringLiteral("est_kda")), contagemTexto(est, "kda")));
  lr->addWidget(new Numero(tx.t(QStringLiteral("est_mvps")), contagemTexto(est, "mvps")));
  auto* painelRecentes = new PainelVorane(recentes, {.recuo = {12, 10, 12, 10}});
  painelRecentes->setObjectName(QStringLiteral("perfil-recentes"));
  l->addWidget(painelRecentes);

  // Most played (first three) and honours.
  auto* baixo = new QWidget;
  auto* lb = new QHBoxLayout(baixo);
  lb->setContentsMargins(0, 0, 0, 0);
  lb->setSpacing(8);
  auto* mais = new QWidget;
  mais->setObjectName(QStringLiteral("perfil-visao-mais-jogados"));
  auto* lm = new QVBoxLayout(mais);
  lm->setContentsMargins(0, 0, 0, 0);
  lm->setSpacing(6);
  lm->addWidget(new TituloSecao(tx.t(QStringLiteral("perfil_mais_jogados"))));
  // Entries that are not objects are dropped here, before the first three are taken, so a
  // malformed entry does not cost a visible place.
  const std::vector<Json> lista = objetos(resumo, "mais_jogados");
  if (lista.empty())
    lm->addWidget(new TextoVorane(tx.t(QStringLiteral("estatisticas_vazio")), tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(textoApagado)})));
  for (std::size_t i = 0; i < lista.size() && i < 3; ++i) {
    const Json& h = lista[i];
    const QString id = comoTexto(h, "heroi", QString());
    auto* icone = new IconeHeroi({.heroi = id, .tamanho = 34, .lingua = lingua});
    icone->setFixedSize(34, 34);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    auto* nome = new TextoVorane(nomeHeroi(id, lingua), tema::corpoEstilo(13, {.peso = 700}));
    nome->setObjectName(QStringLiteral("perfil-mais-jogado-nome"));
    nome->definirMaxLinhas(1);
    textos->addWidget(nome);
    // The rate is worked out from the two counts instead of read from the summary: 12 matches, 7
    // wins and a KDA of 3.25 give "12 · 58% · 3.25".
    const QString linha = contagemTexto(h, "partidas") + QStringLiteral(" · ") +
                          QString::number(taxaVitoria(numero(h, "vitorias"), numero(h, "partidas"))) + QStringLiteral("% · ") +
                          contagemTexto(h, "kda");
    textos->addWidget(new TextoVorane(linha, tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(textoApagado)})));
    auto* w = new QWidget;
    auto* lw = new QHBoxLayout(w);
    lw->setContentsMargins(0, 0, 0, 0);
    lw->setSpacing(8);
    lw->addWidget(icone);
    lw->addLayout(textos, 1);
    lm->addWidget(w);
  }
  lm->addStretch(1);
  // The factors 3 and 2 share the width of the row with the honours panel, and the top alignment
  // lets each panel keep its own height.
  lb->addWidget(new PainelVorane(mais), 3, Qt::AlignTop);

  auto* honras = new QWidget;
  honras->setObjectName(QStringLiteral("perfil-honras"));
  auto* lh = new QVBoxLayout(honras);
  lh->setContentsMargins(0, 0, 0, 0);
  lh->setSpacing(6);
  lh->addWidget(new TituloSecao(tx.t(QStringLiteral("honras_titulo"))));
  // If either level is missing the result is an empty object, and the three rows still appear with
  // the default count.
  const Json porTipo = objeto(objeto(resumo, "honras"), "por_tipo");
  struct Honra {
    const char* tipo;
    Gx glifo;
    QRgb cor;
  };
  // Each tipo serves as the key in por_tipo, the ending of the "honra_" text key and the ending of
  // the object name, so renaming one affects all three.
  for (const Honra& h : {Honra{"craque", Gx::estrela, tema::cores::ouro}, Honra{"parceiro", Gx::escudo, tema::cores::acento},
                         Honra{"gentil", Gx::coracao, tema::cores::rosa}}) {
    const QColor cor = QColor::fromRgba(h.cor);
    auto* rotulo = new TextoVorane(tx.t(QStringLiteral("honra_") + QLatin1String(h.tipo)), tema::corpoEstilo(13));
    auto* conta = new TextoVorane(contagemTexto(porTipo, h.tipo), tema::corpoEstilo(14, {.cor = cor, .peso = 800}));
    conta->setObjectName(QStringLiteral("perfil-honra-") + QLatin1String(h.tipo));
    auto* w = linhaH({icones::iconeDe(h.glifo, cor, 20), rotulo}, 8);
    // The cast relies on linhaH having installed a QHBoxLayout. The stretch goes in before the
    // count, which pushes the count to the right edge.
    static_cast<QHBoxLayout*>(w->layout())->addStretch(1);
    w->layout()->addWidget(conta);
    lh->addWidget(w);
  }
  lh->addStretch(1);
  lb->addWidget(new PainelVorane(honras), 2, Qt::AlignTop);
  l->addWidget(baixo);
  l->addStretch(1);
  return componentes::rolagemSimples(conteudo);
}

}  // namespace perfil
