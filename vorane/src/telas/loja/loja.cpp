/*
 * Builds the shop screen and turns the loosely typed JSON of the catalogue into amounts, ids,
 * names, card widths and card orders. The constructor puts a loader for /loja inside the screen's
 * frame; when the document arrives, _construir stores it in _documento and _preencher draws the
 * tab strip, the notices and the body of the current tab from it. Choosing a tab changes _aba and
 * queues another _preencher over the stored document, without a new request. The screen may be
 * closed while a coroutine waits, so _verArenaTatica and _pedirResponsavel check a QPointer to it
 * after each wait before they touch it.
 */
#include "src/telas/loja/loja.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/leitura_servidor.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/loja/vitrines.hpp"
#include "src/telas/tatica/arena_tatica.hpp"
#include "src/widgets/beneficios_loja.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/tema.hpp"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr QRgb avisoBorda = 0xFFFFB454;
constexpr QRgb avisoFundo = 0xFF2B1F0C;
// The position of a name is its tab index. The tab labels and the switch in _preencher follow the
// same order, and indiceAba and escolherAba rely on there being four, so a new or moved tab must
// change all of them together.
constexpr const char* nomesAbas[] = {"prismas", "ofertas", "herois", "skins"};

// The pointer leads into the map itself, so it holds only while that document is alive and
// unchanged. Null covers both a missing key and a value that is not a map, which lets callers
// chain lookups without checking types first.
const Json* membro(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nullptr : &*it;
}

// Only a JSON true counts: 1, "true" or a missing key give false.
bool verdadeiro(const Json& mapa, const char* chave) {
  const Json* v = membro(mapa, chave);
  return v && v->is_boolean() && v->get<bool>();
}

// The maps of a list of the shop document, of its first 500 entries (more than any catalogue holds;
// the rest are dropped and logged).
std::vector<Json> mapasDe(const Json& mapa, const char* chave) {
  // Entries that are not maps are skipped, so one malformed entry does not cost the others. The
  // maps are copied, so the result does not depend on the document staying alive.
  std::vector<Json> r;
  const Json* v = membro(mapa, chave);
  if (!v || !v->is_array()) return r;
  for (const Json& e : leitura::limitar(*v, 500, chave))
    if (e.is_object()) r.push_back(e);
  return r;
}

}  // namespace

// ---- Helpers of the shop ----

namespace loja {

std::optional<qint64> inteiro(const Json& valor) {
  // Up to this size a double holds every integer exactly, so the integer and the float branches
  // accept the same range.
  constexpr double limite = 9007199254740992.0;  // 2^53
  if (valor.is_number_integer()) {
    if (valor.is_number_unsigned()) {
      // Checked while still unsigned: a value past the signed range, such as 2^64 − 1, would turn
      // into −1 if it were cast first.
      const auto u = valor.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(limite)) return std::nullopt;
      return static_cast<qint64>(u);
    }
    const auto i = valor.get<std::int64_t>();
    if (i > static_cast<qint64>(limite) || i < -static_cast<qint64>(limite)) return std::nullopt;
    return i;
  }
  if (valor.is_number_float()) {
    const double d = valor.get<double>();
    // The range test has to come before the cast, because converting a NaN or an out-of-range
    // double to an integer is undefined. Truncation goes towards zero: 12.9 gives 12 and −0.5
    // gives 0.
    if (!std::isfinite(d) || std::abs(d) > limite) return std::nullopt;
    return static_cast<qint64>(std::trunc(d));
  }
  return std::nullopt;
}

std::optional<qint64> quantia(const Json& valor) {
  const std::optional<qint64> n = inteiro(valor);
  // The upper bound lets callers narrow the result to int without loss. The sign is tested after
  // truncation, so −0.5 passes as 0 while −1 is refused.
  if (!n || *n < 0 || *n > std::numeric_limits<int>::max()) return std::nullopt;
  return n;
}

std::optional<qint64> idPedido(const Json& valor) {
  constexpr qint64 maximo = 9007199254740991;  // 2^53 − 1
  if (valor.is_number_integer()) {
    const std::optional<qint64> n = inteiro(valor);
    if (n && *n >= 0 && *n <= maximo) return n;
    return std::nullopt;
  }
  // Unlike inteiro, a fraction is refused and not truncated, since 12.5 cut to 12 would name
  // another order. 12.0 is accepted as 12.
  if (valor.is_number_float()) {
    const double d = valor.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d) || d < 0 || d > static_cast<double>(maximo)) return std::nullopt;
    return static_cast<qint64>(d);
  }
  return std::nullopt;
}

// Works on integers alone, so no rounding enters the price. The sign is taken off first because /
// and % would otherwise both carry it: 1990 gives "R$ 19,90", 5 gives "R$ 0,05" and −250 gives "R$
// -2,50".
QString reais(qint64 centavos) {
  const bool negativo = centavos < 0;
  const qint64 a = negativo ? -centavos : centavos;
  return QStringLiteral("R$ ") + (negativo ? QStringLiteral("-") : QString()) + QString::number(a / 100) + u',' +
         QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString textoTri(const Json& valor, const QString& lingua) {
  if (valor.is_object()) {
    const std::string l = lingua.toStdString();
    // A null entry counts as missing and falls through to "pt". Any other entry is final, even
    // when its text turns out empty.
    if (const auto it = valor.find(l); it != valor.end() && !it->is_null()) return textoServidor(*it);
    if (const auto it = valor.find("pt"); it != valor.end()) return textoServidor(*it);
    return {};
  }
  return textoServidor(valor);
}

std::pair<int, QString> nomeNaLoja(const Json& produto, const QString& lingua) {
  const Json* t = membro(produto, "titulo");
  return {0, t ? textoTri(*t, lingua) : QString()};
}

// Units below the smallest one shown are cut off, not rounded. 5400 seconds give 0 days, so hours
// 1 and minutes 30; 90000 seconds give 1 day and 1 hour, and the day form leaves the minutes out.
QString tempoRestante(const Textos& tx, qint64 segundos) {
  const qint64 s = std::max<qint64>(0, segundos);
  const qint64 d = s / 86400;
  const qint64 h = (s % 86400) / 3600;
  if (d == 0)
    return tx.t(QStringLiteral("tempo_hm"), {{QStringLiteral("h"), QString::number(h)}, {QStringLiteral("m"), QString::number((s % 3600) / 60)}});
  return tx.t(QStringLiteral("tempo_dh"), {{QStringLiteral("d"), QString::number(d)}, {QStringLiteral("h"), QString::number(h)}});
}

std::optional<qint64> segundosAte(const Json& valor, qint64 agoraMs) {
  if (!valor.is_string()) return std::nullopt;
  const QString texto = QString::fromStdString(valor.get<std::string>()).trimmed();
  // A date-time without an offset is read by Qt as local time, so the countdown is exact across
  // time zones only when the text carries "Z" or an offset.
  QDateTime d = QDateTime::fromString(texto, Qt::ISODateWithMs);
  if (!d.isValid()) d = QDateTime::fromString(texto, Qt::ISODate);
  if (!d.isValid()) return std::nullopt;
  // A moment already past gives a negative number, which tempoRestante shows as zero. The division
  // drops the fraction: 1999 ms ahead is 1 second.
  return (d.toMSecsSinceEpoch() - agoraMs) / 1000;
}

bool destacado(const Json& produto) {
  if (verdadeiro(produto, "destaque")) return true;
  // The mere presence of a non-null "selo" highlights the product; its content is not looked at.
  if (const Json* s = membro(produto, "selo"); s && !s->is_null()) return true;
  const QString tipo = textoServidor(produto, "tipo");
  return tipo == QLatin1String("pacote") || tipo == QLatin1String("cartao") || tipo == QLatin1String("cofrinho") ||
         tipo == QLatin1String("evento");
}

int larguraCartao(const Json& produto, int numero, int larguraDisponivel) {
  if (textoServidor(produto, "tipo") != QLatin1String("prismas")) return 250;
  const int n = std::max(1, numero);
  // The row loses 24 for its margins and 10 for each gap between cards. Four packs in 700 give
  // (700 − 24 − 30) / 4 = 161.5, cut to 161. Six in 800 give 121, which is raised to 148, so the
  // row then becomes wider than the space available.
  const double w = (larguraDisponivel - 24.0 - 10.0 * (n - 1)) / n;
  return static_cast<int>(std::clamp(w, 148.0, 180.0));
}

// With offers 0 (other), 1 (daily) and 2 (daily, featured) and two products, the sort gives 2, 0,
// 1 and the result is offer 2, offer 1, product 0, product 1, offer 0.
std::vector<std::pair<bool, int>> ordemOfertas(const std::vector<Json>& ofertas, int produtos) {
  std::vector<int> ordem(ofertas.size());
  for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = static_cast<int>(i);
  // The sort must be stable: offers that are equally featured keep the order in which the document
  // lists them.
  std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
    return verdadeiro(ofertas[a], "destaque") && !verdadeiro(ofertas[b], "destaque");
  });
  std::vector<std::pair<bool, int>> r;
  for (int i : ordem)
    if (textoServidor(ofertas[i], "tipo") == QLatin1String("diaria")) r.push_back({true, i});
  for (int i = 0; i < produtos; ++i) r.push_back({false, i});
  for (int i : ordem)
    if (textoServidor(ofertas[i], "tipo") != QLatin1String("diaria")) r.push_back({true, i});
  return r;
}

}  // namespace loja

// ---- The screen ----

TelaLoja::TelaLoja(Jogo& jogo_, QString aba_) : jogo(jogo_), aba(std::move(aba_)) {
  setObjectName(QStringLiteral("tela-loja"));
  setLocale(I18nCentral::localeDe(jogo.lingua));
  const Textos tx(jogo.lingua);
  Jogo* j = &jogo;
  // The loader fetches through the app state and hands the document to _construir. The reload
  // callback it offers is ignored here, because the screen reloads through _recarregarCatalogo.
  _carregador = new CarregaApi({.carregar = [j]() -> QCoro::Task<Json> { co_return co_await j->api.get(QStringLiteral("/loja")); },
                                .construir = [this](QWidget*, const Json& dados, std::function<void()>) { return _construir(dados); }});
  _carregador->setObjectName(QStringLiteral("loja-carregador"));
  _botaoAT = new BotaoVorane({.rotulo = QStringLiteral("AT"),
                              .aoTocar = [this, j] { [[maybe_unused]] auto t = arena_tatica::abrirLojaTatica(this, *j); },
                              .estilo = EstiloBotao::primario,
                              .maiusculas = false});
  _botaoAT->setObjectName(QStringLiteral("loja-at"));
  // Hidden until _verArenaTatica learns that the tactical arena is open.
  _botaoAT->hide();
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  _moldura = new TelaVorane({.titulo = tx.t(QStringLiteral("loja")), .corpo = _carregador, .jogo = &jogo, .acoes = {_botaoAT}});
  l->addWidget(_moldura);
  // A QCoro task starts at once and keeps running after its Task object is dropped. It comes last
  // because it shows _botaoAT, which must exist by then.
  [[maybe_unused]] auto t = _verArenaTatica();
}

TelaLoja::~TelaLoja() = default;

int TelaLoja::indiceAba(const QString& nome) {
  const QString n = nome == QLatin1String("passe") ? QStringLiteral("ofertas") : nome;
  for (int i = 0; i < 4; ++i)
    if (n == QLatin1String(nomesAbas[i])) return i;
  return 0;
}

// The name given to the constructor counts only until _aba is set, by a choice or by the first
// _preencher.
int TelaLoja::abaAtual() const { return _aba.value_or(indiceAba(aba)); }

void TelaLoja::escolherAba(int indice) {
  // Set at once, so abaAtual already answers with the new tab before the rebuild runs. A choice
  // made before the catalogue arrives is kept too, and the first fill uses it.
  _aba = std::clamp(indice, 0, 3);
  _reconstruir();
}

// A changed generation means the session is no longer the one that sent the request, so its answer
// must not alter the screen.
bool TelaLoja::_vivo(int geracao) const { return jogo.api.geracaoSessao() == geracao; }

QCoro::Task<> TelaLoja::_verArenaTatica() {
  const QPointer<TelaLoja> vivo(this);
  Api& api = jogo.api;
  const int geracao = api.geracaoSessao();
  try {
    const Json r = co_await api.get(QStringLiteral("/arena-tatica/disponivel"));
    // The pointer is tested first because _vivo reads a member of the screen, which may be gone
    // after the wait.
    if (!vivo || !_vivo(geracao) || !verdadeiro(r, "aberto")) co_return;
    _arenaTatica = true;
    _botaoAT->show();
  } catch (...) {
    // Without an answer the tactical arena's shop stays hidden.
  }
}

QCoro::Task<> TelaLoja::_recarregarCatalogo() {
  if (_carregador) co_await _carregador->recarregar();
}

QWidget* TelaLoja::_construir(const Json& documento) {
  // Kept as a copy so that a tab change can redraw without fetching again.
  _documento = documento;
  auto* corpo = new QWidget;
  corpo->setObjectName(QStringLiteral("loja-corpo"));
  auto* l = new QVBoxLayout(corpo);
  l->setContentsMargins(0, 8, 0, 0);
  l->setSpacing(8);
  // Must be set before _preencher, which returns early without a body and casts this body's layout
  // to QVBoxLayout.
  _corpo = corpo;
  _preencher();
  return corpo;
}

void TelaLoja::_reconstruir() {
  // Tabs are chosen from inside the tapped tab's own event: the rebuild waits for it to end.
  if (_reconstruirPendente) return;
  // Several requests before the timer fires become one rebuild, and the last tab chosen wins
  // because _preencher reads _aba when it runs. The timer is bound to the screen, so it does not
  // fire once the screen is destroyed.
  _reconstruirPendente = true;
  QTimer::singleShot(0, this, [this] {
    _reconstruirPendente = false;
    _preencher();
  });
}

void TelaLoja::_preencher() {
  if (!_corpo) return;
  auto* l = static_cast<QVBoxLayout*>(_corpo->layout());
  // takeAt hands over the layout item but not its widget, so both are released here. The widget is
  // hidden first because deleteLater leaves it alive until control returns to the event loop.
  while (QLayoutItem* item = l->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const Textos tx(jogo.lingua);
  const QString lingua = jogo.lingua;
  const Json& doc = _documento;
  const int atual = abaAtual();
  _aba = atual;

  // Step 1: the document's parts.
  const std::vector<Json> produtos = mapasDe(doc, "produtos");
  std::vector<QString> metodos;
  if (const Json* m = membro(doc, "metodos"); m && m->is_array())
    for (const Json& e : *m) metodos.push_back(e.is_string() ? QString::fromStdString(e.get<std::string>()) : textoServidor(e));
  const Json* protecoes = membro(doc, "protecoes");
  const Json* liberadasJ = protecoes ? membro(*protecoes, "comprasLiberadas") : nullptr;
  // Purchases are blocked only by an explicit false. A missing "protecoes" or a value of another
  // type leaves them open.
  const bool liberadas = !(liberadasJ && liberadasJ->is_boolean() && !liberadasJ->get<bool>());
  const Json* benJ = membro(doc, "beneficios");
  const Json beneficios = benJ && benJ->is_object() ? *benJ : Json::object();

  // Step 2: the three product lists.
  std::vector<Json> primeira, ofertas, prismas, outras;
  for (const Json& p : produtos) {
    const Json* bonus = membro(p, "bonus_primeira");
    const bool bonusPositivo = bonus && bonus->is_number() && std::isfinite(bonus->get<double>()) && bonus->get<double>() > 0;
    // A product listed for the ribbon also stays in the list of its own kind below, so it appears
    // both in the ribbon and as a card.
    if (verdadeiro(p, "primeira_compra") && bonusPositivo) primeira.push_back(p);
    const QString tipo = textoServidor(p, "tipo");
    if (tipo == QLatin1String("prismas")) prismas.push_back(p);
    else if (tipo == QLatin1String("cartao") || tipo == QLatin1String("cofrinho")) ofertas.push_back(p);
    else outras.push_back(p);
  }
  // Cards and piggy banks come first, then everything that is not a prism pack. A product of an
  // unknown kind therefore lands in the offers tab and is not lost.
  ofertas.insert(ofertas.end(), outras.begin(), outras.end());

  // Step 3: the tab strip.
  auto* abas = new Abas({.rotulos = {tx.t(QStringLiteral("m_prismas")), tx.t(QStringLiteral("ofertas")), tx.t(QStringLiteral("herois")),
                                     tx.t(QStringLiteral("skins"))},
                         .atual = atual,
                         .aoEscolher = [this](int i) { escolherAba(i); }});
  abas->setObjectName(QStringLiteral("loja-abas"));
  auto* linhaAbas = new QHBoxLayout;
  linhaAbas->setContentsMargins(12, 0, 12, 0);
  linhaAbas->addWidget(abas);
  // Rows are wrapped in a widget before they join the body, because the clearing loop above
  // deletes widgets only; widgets of a bare nested layout would stay behind on the body.
  auto* blocoAbas = new QWidget;
  blocoAbas->setLayout(linhaAbas);
  l->addWidget(blocoAbas);

  const bool deProdutos = atual == 0 || atual == 1;
  // Step 4: the guardian notice.
  if (deProdutos && !liberadas) {
    auto* conteudo = new QWidget;
    auto* h = new QHBoxLayout(conteudo);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    h->addWidget(icones::iconeDe(Gx::escudo, QColor::fromRgba(avisoBorda), 22), 0, Qt::AlignVCenter);
    auto* texto = new TextoVorane(tx.t(QStringLiteral("compras_bloqueadas")), tema::corpoEstilo(13));
    texto->setObjectName(QStringLiteral("loja-aviso-texto"));
    h->addWidget(texto, 1, Qt::AlignVCenter);
    auto* pedir = new BotaoVorane({.rotulo = tx.t(QStringLiteral("pedir_responsavel")),
                                   .aoTocar = [this] { [[maybe_unused]] auto t = _pedirResponsavel(); },
                                   .estilo = EstiloBotao::secundario});
    pedir->setObjectName(QStringLiteral("loja-pedir-responsavel"));
    h->addWidget(pedir, 0, Qt::AlignVCenter);
    auto* aviso = new PainelVorane(conteudo, {.recuo = {12, 8, 12, 8},
                                              .cor = QColor::fromRgba(avisoFundo),
                                              .borda = QColor::fromRgba(avisoBorda),
                                              .chanfro = 10,
                                              .opacidade = 0.95});
    aviso->setObjectName(QStringLiteral("loja-aviso"));
    auto* margem = new QWidget;
    auto* ml = new QHBoxLayout(margem);
    ml->setContentsMargins(12, 0, 12, 0);
    ml->addWidget(aviso);
    l->addWidget(margem);
  }
  // Step 5: the benefits strip.
  if (deProdutos) {
    QPointer<TelaLoja> eu(this);
    // Whether there is anything to show is known only once the strip exists. An empty one never
    // joins the layout, so nothing else would delete it.
    auto* ben = new BeneficiosLoja(jogo, beneficios,
                                   BeneficiosLoja::AcaoDepois([eu]() -> QCoro::Task<> {
                                     if (eu) co_await eu->_recarregarCatalogo();
                                   }),
                                   false);
    if (!ben->vazio()) l->addWidget(ben);
    else ben->deleteLater();
  }
  // Step 6: the first-purchase ribbon.
  if (atual == 0 && !primeira.empty()) {
    auto* fita = new _FitaPrimeiraCompra(primeira, lingua);
    auto* margem = new QWidget;
    auto* ml = new QHBoxLayout(margem);
    ml->setContentsMargins(12, 0, 12, 0);
    ml->addWidget(fita);
    // The stretch takes the spare width, so the ribbon is not pulled across the whole row.
    ml->addStretch(1);
    l->addWidget(margem);
  }
  // Step 7: the tab body.
  _CartaoProduto::Campos campos{
      .preco = [](const Json& p) -> std::optional<QString> {
        const Json* v = membro(p, "preco_ref_brl");
        if (!v) return std::nullopt;
        // A price that is no amount (negative, past the integers) is no price: nothing to buy.
        const std::optional<qint64> c = loja::quantia(*v);
        if (!c) return std::nullopt;
        return loja::reais(*c);
      },
      .nome = [lingua](const Json& p) { return loja::nomeNaLoja(p, lingua); },
      .indisponivel = tx.t(QStringLiteral("indisponivel")),
      .liberadas = liberadas,
      .comprar = [eu = QPointer<TelaLoja>(this), metodos](Json produto) -> QCoro::Task<> {
        if (eu) co_await eu->_comprar(std::move(produto), metodos);
      },
      .lingua = lingua,
      .relogio = &jogo.relogio()};
  QWidget* corpoAba = nullptr;
  // The index is within 0..3, since indiceAba and escolherAba give nothing else; the default
  // branch is the skins tab.
  switch (atual) {
    case 0:
      corpoAba = new _Produtos(prismas, campos);
      break;
    case 1:
      corpoAba = new _AbaOfertas(jogo, {.produtos = ofertas, .produto = campos, .mostrarPrismas = [eu = QPointer<TelaLoja>(this)] {
                                           if (eu) eu->escolherAba(0);
                                         }});
      break;
    case 2:
      corpoAba = new _VitrineHerois(jogo, mapasDe(doc, "herois_vitrine"));
      break;
    default:
      corpoAba = new _VitrineSkins(jogo, mapasDe(doc, "skins_vitrine"));
      break;
  }
  corpoAba->setObjectName(QStringLiteral("loja-aba-%1").arg(QLatin1String(nomesAbas[atual])));
  // The stretch factor gives the tab body all the height the rows above leave over.
  l->addWidget(corpoAba, 1);
}

QCoro::Task<> TelaLoja::_pedirResponsavel() {
  const QPointer<TelaLoja> vivo(this);
  Jogo& j = jogo;
  const int geracao = j.api.geracaoSessao();
  const Textos tx(j.lingua);
  // Shared with the panel so that the typed address outlives the panel's widgets, which may be
  // gone when the wait below ends.
  auto email = std::make_shared<QString>();
  const std::function<QWidget*(std::function<void(bool)>)> construtor = [tx, email](std::function<void(bool)> fechar) -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("painel-responsavel"));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(18, 14, 18, 16);
        l->setSpacing(12);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("pedir_responsavel"))));
        auto* explica = new TextoVorane(tx.t(QStringLiteral("responsavel_explica")), tema::corpoEstilo(14));
        l->addWidget(explica);
        auto* campo = new CampoVorane(controles::campoVorane(tx.t(QStringLiteral("email_responsavel"))));
        campo->setObjectName(QStringLiteral("responsavel-email"));
        campo->editor()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        l->addWidget(campo);
        QPointer<CampoVorane> c(campo);
        auto* enviar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("enviar_pedido")), .aoTocar = [c, email, fechar] {
                                          // The text is copied before fechar, because closing the
                                          // panel ends the wait and the code after it reads this
                                          // value.
                                          if (c) *email = c->editor()->text();
                                          fechar(true);
                                        }});
        enviar->setObjectName(QStringLiteral("responsavel-enviar"));
        auto* linha = new QHBoxLayout;
        linha->addStretch(1);
        linha->addWidget(enviar);
        l->addLayout(linha);
        return w;
      };
  const std::optional<bool> sim = co_await componentes::abrirPainel<bool>(this, construtor, {.largura = 480});
  // A panel dismissed without the button gives no value and counts as a refusal, so nothing is
  // sent. The same happens when the screen closed while the panel was open.
  if (!sim.value_or(false) || !vivo) co_return;
  try {
    Json corpo = Json::object();
    corpo["email"] = email->trimmed().toStdString();
    co_await j.api.post(QStringLiteral("/conta/responsavel"), std::move(corpo));
    // The confirmation needs both the screen and the session that sent the request. The error
    // below needs only the screen to show itself on.
    if (vivo && _vivo(geracao)) componentes::toast(this, tx.t(QStringLiteral("pedido_responsavel_enviado")));
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
}
