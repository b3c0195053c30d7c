/*
 * Turns the answer of /temporada into a summary panel and a row of league cards that scrolls
 * sideways. The helpers replace missing or mistyped fields with defaults, so _construir can lay
 * out a partial document without checking each value itself. The league id ties the parts
 * together: it finds the prizes for each card, marks the current one and selects colours and
 * texts. The summary and each card also keep a list of the texts they show, in display order.
 */
#include "src/telas/social/temporada.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/lobby/lobby_liga.hpp"
#include "src/widgets/recompensas.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace temporada {

namespace {

using tema::cores::superficie;
using tema::cores::borda;
using tema::cores::textoApagado;

// Drops the fraction towards zero, so 3.9 gives 3 and -3.9 gives -3. Numeric text such as "5"
// gives the default.
int inteiro(const Json& mapa, const char* chave, int padrao) {
  if (!mapa.is_object()) return padrao;
  const auto it = mapa.find(chave);
  if (it == mapa.end() || !it->is_number()) return padrao;
  const double v = std::trunc(it->get<double>());
  // The range must be checked before the cast, because converting a double that doesn't fit in an
  // int is undefined behaviour.
  if (!std::isfinite(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return padrao;
  return static_cast<int>(v);
}

// Falls back to an empty object, so callers can use contains() on the result without testing its
// type.
Json mapa(const Json& documento, const char* chave) {
  if (documento.is_object() && documento.contains(chave) && documento[chave].is_object()) return documento[chave];
  return Json::object();
}

// Adds a centred text to the layout and records it in textos, so the order of the calls is both
// the screen order and the order of the record.
TextoVorane* texto(QVBoxLayout* l, QStringList& textos, const QString& t, tema::EstiloTexto estilo, int linhas = 2) {
  auto* w = new TextoVorane(t, std::move(estilo));
  w->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  w->definirMaxLinhas(linhas);
  l->addWidget(w);
  textos << t;
  return w;
}

}  // namespace

// Indexes the end-of-season prizes by league id. If a league appears twice, the later entry
// replaces the earlier one; an entry without a valid "itens" array is kept with an empty one.
std::map<QString, Json> premiosPorLiga(const Json& documento) {
  std::map<QString, Json> r;
  if (!documento.is_object() || !documento.contains("recompensas_fim") || !documento["recompensas_fim"].is_array()) return r;
  for (const Json& e : leitura::limitar(documento["recompensas_fim"], 200, "temporada.recompensas_fim")) {
    if (!e.is_object()) continue;
    Json itens = e.contains("itens") && e["itens"].is_array() ? e["itens"] : Json::array();
    r[textoServidor(e, "liga")] = std::move(itens);
  }
  return r;
}

// An answer without a league id counts as "brasa", so the summary and the ladder have a league to
// work with.
QString ligaAtual(const Json& documento) {
  const QString id = textoServidor(mapa(documento, "liga"), "id");
  return id.isEmpty() ? QStringLiteral("brasa") : id;
}

// Without a recorded best league, the current one stands in for it.
QString maiorLiga(const Json& documento) {
  const QString id = textoServidor(documento, "maior_liga");
  return id.isEmpty() ? ligaAtual(documento) : id;
}

// No matches gives "0" and avoids a division by zero. Otherwise 2 wins in 3 give 66.67, shown as
// 67, and 1 in 8 gives 12.5, shown as 13. Multiplying as a double keeps large counts from
// overflowing.
QString percentual(int vitorias, int partidas) {
  if (partidas == 0) return QStringLiteral("0");
  const double p = static_cast<double>(vitorias) * 100.0 / partidas;
  return QString::number(static_cast<long long>(std::round(p)));  // std::round: halves away from zero
}

QString textoMaiorLiga(const Textos& tx, const QString& liga) {
  const QString nome = tx.t(QStringLiteral("liga_") + liga);
  const QString modelo = tx.t(QStringLiteral("temporada_maior_liga"));
  // A downloaded text without a place for the name: the league's name follows it.
  if (!Textos::marcadores(modelo).contains(QStringLiteral("x"))) return modelo + QStringLiteral(": ") + nome;
  return tx.t(QStringLiteral("temporada_maior_liga"), {{QStringLiteral("x"), nome}});
}

QColor fundoAtual(const QString& liga) { return tema::misturar(QColor::fromRgba(superficie), corLiga(liga), 0.18); }

// Builds the card from top to bottom: emblem, name, divisions, the mark on the current league,
// then the prizes. liga and atual are set in the initializer list because corFundo() and
// corBorda() read them further down.
CartaoLiga::CartaoLiga(QString liga_, int divisoes, std::optional<int> estrelasPorDiv, Json premios, bool atual_, QWidget* pai)
    : QWidget(pai), liga(std::move(liga_)), atual(atual_) {
  setObjectName(QStringLiteral("temporada-cartao"));
  setFixedWidth(largura);
  const Textos tx = Textos::de(pai);
  auto* coluna = new QWidget;
  // coluna has no parent yet and would otherwise carry the default locale, so it is given the
  // card's.
  coluna->setLocale(locale());
  auto* l = new QVBoxLayout(coluna);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  l->addWidget(new EmblemaLiga({.liga = liga, .tamanho = 56}), 0, Qt::AlignHCenter);
  texto(l, _textos, tx.t(QStringLiteral("liga_") + liga).toUpper(), tema::tituloEstilo(14, {.cor = corLiga(liga)}), 1);
  // Fewer than one division means a league without a ceiling, and a missing "divisoes" arrives
  // here as 0 too. With 3 divisions of 5 stars the text gets d = 3 and e = 5.
  const QString div = divisoes < 1 ? tx.t(QStringLiteral("sem_teto"))
                                   : tx.t(QStringLiteral("divisoes_estrelas"), {{QStringLiteral("d"), QString::number(divisoes)},
                                                                                {QStringLiteral("e"), QString::number(estrelasPorDiv.value_or(0))}});
  texto(l, _textos, div, tema::corpoEstilo(12, {.cor = QColor::fromRgba(tema::cores::textoClaro)}));
  if (atual) texto(l, _textos, tx.t(QStringLiteral("voce_esta_aqui")).toUpper(), tema::tituloEstilo(12, {.cor = QColor::fromRgba(tema::cores::verde)}), 1);
  texto(l, _textos, tx.t(QStringLiteral("premio_fim")), tema::corpoEstilo(12, {.cor = QColor::fromRgba(textoApagado)}));
  if (premios.is_array() && !premios.empty()) {
    auto* lista = new ListaRecompensas(premios, 16, true);
    lista->definirCentrado(true);
    // Counts the chips the list really made, not the entries in the JSON.
    _premios = static_cast<int>(lista->chips().size());
    l->addWidget(lista);
  }
  l->addStretch(1);
  // The column scrolls inside the panel, so a long prize list doesn't force the card to grow
  // taller.
  auto* painel = new PainelVorane(componentes::rolagemSimples(coluna),
                                  {.recuo = {10, 12, 10, 12}, .cor = corFundo(), .borda = corBorda(), .chanfro = 12, .opacidade = 0.95});
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(painel);
}

QColor CartaoLiga::corBorda() const { return atual ? corLiga(liga) : QColor::fromRgba(borda); }
QColor CartaoLiga::corFundo() const { return atual ? fundoAtual(liga) : QColor::fromRgba(superficie); }

}  // namespace temporada

TelaTemporada::TelaTemporada(Jogo& jogo_) : jogo(jogo_) {
  setObjectName(QStringLiteral("tela-temporada"));
  setLocale(I18nCentral::localeDe(jogo.lingua));
  const Textos tx = Textos::de(this);
  Jogo* j = &jogo;
  // The load function captures only the Jogo pointer, while the build function needs the screen
  // itself because it fills _resumo.
  _carregador = new CarregaApi({.carregar = [j]() -> QCoro::Task<Json> { co_return co_await j->api.get(QStringLiteral("/temporada")); },
                                .construir = [this](QWidget*, const Json& dados, std::function<void()>) { return _construir(dados); }});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new TelaVorane({.titulo = tx.t(QStringLiteral("temporada")), .corpo = _carregador, .jogo = &jogo, .semMoedas = true}));
}

QWidget* TelaTemporada::_construir(const Json& documento) {
  const Textos tx = Textos::de(this);
  // Each build starts the record afresh, or a second one would append its texts to those of the
  // first.
  _resumo.clear();
  const auto premios = temporada::premiosPorLiga(documento);
  const QString atual = temporada::ligaAtual(documento);
  const QString maior = temporada::maiorLiga(documento);
  const Json season = temporada::mapa(documento, "temporada");
  const Json liga = temporada::mapa(documento, "liga");
  auto* corpo = new QWidget;
  corpo->setObjectName(QStringLiteral("temporada-corpo"));
  corpo->setLocale(locale());
  auto* l = new QHBoxLayout(corpo);
  l->setContentsMargins(16, 12, 16, 12);
  l->setSpacing(16);

  // Summary.
  auto* resumo = new QWidget;
  resumo->setLocale(locale());
  auto* lr = new QVBoxLayout(resumo);
  lr->setContentsMargins(0, 0, 0, 0);
  lr->setSpacing(8);
  temporada::texto(lr, _resumo, textoServidor(season, "nome"), tema::tituloEstilo(16, {.cor = tema::cor(tema::cores::acento)}));
  const QString rotuloLiga = lobby::textoLiga(tx, liga);
  lr->addWidget(new EmblemaLiga({.liga = atual, .tamanho = 96, .rotulo = rotuloLiga}), 0, Qt::AlignHCenter);
  temporada::texto(lr, _resumo, rotuloLiga.toUpper(), tema::tituloEstilo(18, {.cor = corLiga(atual)}), 1);
  lr->addWidget(new Estrelas(liga, 20), 0, Qt::AlignHCenter);
  // A missing key and an empty text both end up as "-": the first here, the second where the text
  // is filled in below.
  const QString dias = season.contains("dias_restantes") ? textoServidor(season, "dias_restantes") : QStringLiteral("-");
  temporada::texto(lr, _resumo, tx.t(QStringLiteral("dias_restantes"), {{QStringLiteral("n"), dias.isEmpty() ? QStringLiteral("-") : dias}}),
                   tema::corpoEstilo(14, {.cor = QColor::fromRgba(tema::cores::ouro), .peso = 700}));
  // Counts: a negative one reads as none (0).
  const int partidas = std::max(0, temporada::inteiro(documento, "partidas", 0));
  // Clamping before percentual() keeps a negative count out of the division and the result.
  const int vitorias = std::max(0, temporada::inteiro(documento, "vitorias", 0));
  temporada::texto(lr, _resumo,
                   tx.t(QStringLiteral("ranqueada_resumo"), {{QStringLiteral("p"), QString::number(partidas)},
                                                             {QStringLiteral("v"), QString::number(vitorias)},
                                                             {QStringLiteral("pct"), temporada::percentual(vitorias, partidas)}}),
                   tema::corpoEstilo(13));
  temporada::texto(lr, _resumo, temporada::textoMaiorLiga(tx, maior), tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  lr->addStretch(1);
  auto* painel = new PainelVorane(componentes::rolagemSimples(resumo), {.recuo = {14, 14, 14, 14}, .cor = QColor::fromRgba(tema::cores::superficie),
                                                                        .borda = tema::cor(tema::cores::borda), .chanfro = 12,
                                                                        .opacidade = 0.95});
  painel->setObjectName(QStringLiteral("temporada-resumo"));
  // The summary keeps a fixed width, and the ladder beside it takes the rest through its stretch
  // factor.
  painel->setFixedWidth(250);
  l->addWidget(painel);

  // Ladder.
  auto* direita = new QVBoxLayout;
  direita->setSpacing(10);
  direita->addWidget(new TituloSecao(tx.t(QStringLiteral("ligas_e_premios"))));
  auto* fila = new QWidget;
  fila->setObjectName(QStringLiteral("temporada-escada"));
  // Set before the cards are created, because each card takes its texts and its locale from this
  // parent.
  fila->setLocale(locale());
  auto* lf = new QHBoxLayout(fila);
  lf->setContentsMargins(0, 0, 0, 0);
  lf->setSpacing(10);
  // Without a valid "faixas" array the ladder stays empty, while its title and the rules below
  // still appear.
  if (documento.is_object() && documento.contains("faixas") && documento["faixas"].is_array())
    for (const Json& f : leitura::limitar(documento["faixas"], 200, "temporada.faixas")) {
      if (!f.is_object()) continue;
      const QString id = textoServidor(f, "liga");
      const int divisoes = temporada::inteiro(f, "divisoes", 0);
      std::optional<int> estrelas;
      if (f.contains("estrelas_por_div") && f["estrelas_por_div"].is_number()) {
        // The smallest int serves as a marker for a number that doesn't fit, which leaves estrelas
        // empty instead of storing a false count.
        const int e = temporada::inteiro(f, "estrelas_por_div", std::numeric_limits<int>::min());
        if (e != std::numeric_limits<int>::min()) estrelas = e;
      }
      // A league without a prize entry gets an empty array, and its card then shows the prize
      // heading with no list under it.
      const auto it = premios.find(id);
      lf->addWidget(new temporada::CartaoLiga(id, divisoes, estrelas, it == premios.end() ? Json::array() : it->second, id == atual, fila));
    }
  // Keeps the cards together on the left when they don't fill the width.
  lf->addStretch(1);
  auto* area = componentes::rolagemSimples(fila, Qt::Horizontal);
  area->setObjectName(QStringLiteral("temporada-rolagem"));
  direita->addWidget(area, 1);
  auto* regras = new TextoVorane(tx.t(QStringLiteral("regras_estrela")), tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  regras->setObjectName(QStringLiteral("temporada-regras"));
  direita->addWidget(regras);
  l->addLayout(direita, 1);
  return corpo;
}
