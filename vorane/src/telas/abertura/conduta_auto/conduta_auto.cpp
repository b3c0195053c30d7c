/*
 * Builds two screens: a list of conduct cases with a form to appeal one, and a notice for a banned
 * or suspended account. The list gets its JSON from `/conduta/minha` through a loader that hands
 * it to `lista`; refreshing and appealing are coroutines that talk to the app state or the server
 * and then reload that same loader. The notice makes no request to draw itself and works from the
 * decision its constructor received. Both set up their outer layout once, before the first
 * `montar`, which swaps the content inside it and runs again when the language changes. The free
 * helpers turn loosely typed JSON into text, with a fallback for absent or mistyped values.
 */
#include "src/telas/abertura/conduta_auto/conduta_auto.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "src/api.hpp"
#include "src/config.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/telas/abertura/jogo_limpo/jogo_limpo.hpp"
#include "src/widgets/aceite_documentos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/tema.hpp"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdlib>
#include <utility>

namespace conduta_auto {

// Tries the asked language, then Portuguese, and takes the first entry that is a string. With "en"
// asked and {"en": 5, "pt": "x"} the number is passed over and "x" comes back; with neither usable
// the result is empty.
QString motivoDe(const Json& caso, const QString& lingua) {
  // For a value that is not an object `end()` merely gives `it` something to hold; the next line
  // tests the type again before `it` is dereferenced.
  const auto it = caso.is_object() ? caso.find("motivo") : caso.end();
  if (!caso.is_object() || it == caso.end() || !it->is_object()) return {};
  for (const QString& l : {lingua, QStringLiteral("pt")}) {
    const auto t = it->find(l.toStdString());
    if (t != it->end() && t->is_string()) return QString::fromStdString(t->get<std::string>());
  }
  return {};
}

// Converts an ISO time to the machine's zone and prints it down to the millisecond: 12:00:00Z read
// at UTC-3 ends as 09:00:00.000. A value that is not a string, or does not parse, gives an empty
// text.
QString dataLocal(const Json& valor) {
  if (!valor.is_string()) return {};
  const QDateTime d = QDateTime::fromString(QString::fromStdString(valor.get<std::string>()), Qt::ISODateWithMs);
  if (!d.isValid()) return {};
  return d.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Maps the penalty to a translation key: "aviso" gives "conduta_pena_aviso", while a missing,
// null, empty or non-string penalty gives "conduta_pena_null". A new penalty value from the server
// therefore needs a translation under its own key.
QString chavePena(const Json& caso) {
  const auto it = caso.find("pena");
  const QString pena = it != caso.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
  return QStringLiteral("conduta_pena_") + (pena.isEmpty() ? QStringLiteral("null") : pena);
}

// The environment variable wins unless it is blank after trimming. Otherwise the address is built
// on the host of the configured server, without scheme, port or path, and on the fixed domain when
// the URL yields no host.
QString emailSuporte() {
  const QString definido = qEnvironmentVariable("VORANE_EMAIL_SUPORTE").trimmed();
  if (!definido.isEmpty()) return definido;
  const QString host = QUrl(Config::servidor()).host();
  return QStringLiteral("suporte@") + (host.isEmpty() ? QStringLiteral("vorane.gg") : host);
}

}  // namespace conduta_auto

namespace {

// Strict on purpose of type: 1, "true", null or a missing key all count as false, so the appeal
// button needs a literal JSON true.
bool verdadeiroEm(const Json& mapa, const char* chave) {
  const auto it = mapa.find(chave);
  return it != mapa.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

// ---- Conduct list ----

TelaCondutaAuto::TelaCondutaAuto(Jogo& jogo_, bool bloqueio, QWidget* pai)
    : QWidget(pai), jogo(jogo_), raiz(bloqueio), _tx(jogo_.lingua) {
  setObjectName(QStringLiteral("tela-conduta"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  montar();
}

void TelaCondutaAuto::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // A locale event that leaves the app language as it was is ignored, because a rebuild drops the
  // loaded list and starts over with a new loader. `_tx` has to be replaced before `montar`, which
  // reads its texts from it.
  if (e->type() == QEvent::LocaleChange && _tx.idioma() != jogo.lingua) {
    _tx = Textos(jogo.lingua);
    montar();
  }
}

void TelaCondutaAuto::montar() {
  // Leaving the parent also takes the old screen out of the layout, so it shares no space with the
  // new one while `deleteLater` waits for the event loop to destroy it.
  if (_tela) {
    _tela->hide();
    _tela->setParent(nullptr);
    _tela->deleteLater();
  }
  Api& api = jogo.api;
  const QPointer<TelaCondutaAuto> eu(this);
  // The fetch captures just the API, which belongs to `jogo`, and the build step holds a guarded
  // pointer: if this screen is gone when an answer arrives, an empty widget is returned and no
  // member is touched.
  _carrega = new CarregaApi({.carregar = [&api]() { return api.get(QStringLiteral("/conduta/minha")); },
                             .construir = [eu](QWidget*, const Json& dados, std::function<void()>) -> QWidget* {
                               return eu ? eu->lista(dados) : new QWidget;
                             }});
  _tela = new TelaVorane({.titulo = _tx.t(QStringLiteral("conduta_titulo")), .corpo = _carrega, .semMoedas = true});
  layout()->addWidget(_tela);
}

// Builds the whole scrolling content from one answer. When "casos" is missing or not an array, the
// terms and, if `raiz` is set, the buttons still appear. The widget is returned without a parent,
// so the caller has to take it over.
QWidget* TelaCondutaAuto::lista(const Json& dados) {
  auto* coluna = new QWidget;
  coluna->setObjectName(QStringLiteral("conduta-lista"));
  auto* l = new QVBoxLayout(coluna);
  l->setContentsMargins(20, 16, 20, 20);
  l->setSpacing(12);
  auto* termos = new TextoVorane(_tx.t(QStringLiteral("conduta_termos")), tema::corpoEstilo(13.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  termos->setObjectName(QStringLiteral("conduta-termos"));
  l->addWidget(termos);
  if (raiz) {
    auto* botoes = new QHBoxLayout;
    botoes->setSpacing(10);
    // The task object is dropped at once; a QCoro task starts when called and keeps running after
    // that, so the tap handler need not wait.
    auto* atualizar = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("atualizar")), .aoTocar = [this] { [[maybe_unused]] auto t = _atualizar(); }});
    atualizar->setObjectName(QStringLiteral("conduta-atualizar"));
    botoes->addWidget(atualizar);
    // Captures the app state rather than `this`, so signing out does not reach through a screen
    // that may be closing.
    Jogo* j = &jogo;
    auto* sair = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("sair")), .aoTocar = [j] { [[maybe_unused]] auto t = j->sair(); },
                                  .estilo = EstiloBotao::secundario});
    sair->setObjectName(QStringLiteral("conduta-sair"));
    botoes->addWidget(sair);
    botoes->addStretch(1);
    l->addLayout(botoes);
  }
  const auto casos = dados.find("casos");
  if (casos != dados.end() && casos->is_array()) {
    for (const Json& caso : leitura::limitar(*casos, 500, "conduta.casos")) {
      // The code below looks up keys in each case, so an entry of another type is skipped and the
      // rest of the list is still shown.
      if (!caso.is_object()) continue;
      auto* cartao = new QWidget;
      cartao->setObjectName(QStringLiteral("conduta-caso"));
      auto* c = new QVBoxLayout(cartao);
      c->setContentsMargins(0, 0, 0, 0);
      c->setSpacing(6);
      auto* titulo = new TextoVorane(_tx.t(conduta_auto::chavePena(caso)), tema::tituloEstilo(16));
      titulo->setObjectName(QStringLiteral("caso-titulo"));
      c->addWidget(titulo);
      // Server texts are shown as they came, never as markup.
      auto* motivo = new TextoVorane(conduta_auto::motivoDe(caso, _tx.idioma()), tema::corpoEstilo(13.5));
      motivo->setObjectName(QStringLiteral("caso-motivo"));
      c->addWidget(motivo);
      if (const auto ate = caso.find("ate"); ate != caso.end()) {
        auto* data = new TextoVorane(conduta_auto::dataLocal(*ate), tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
        data->setObjectName(QStringLiteral("caso-ate"));
        c->addWidget(data);
      }
      auto* estado = new TextoVorane(textoServidor(caso, "estado"), tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(tema::cores::acento), .peso = 700}));
      estado->setObjectName(QStringLiteral("caso-estado"));
      c->addWidget(estado);
      if (verdadeiroEm(caso, "pode_recorrer")) {
        // The case is captured by value: the tap comes after this method has returned, when the
        // `dados` reference may no longer be valid.
        auto* recorrer = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("conduta_recurso")),
                                          .aoTocar = [this, caso] { [[maybe_unused]] auto t = _recorrer(caso); },
                                          .estilo = EstiloBotao::secundario});
        recorrer->setObjectName(QStringLiteral("caso-recorrer"));
        c->addWidget(recorrer, 0, Qt::AlignLeft);
      }
      l->addWidget(new PainelVorane(cartao, {.recuo = {14, 12, 14, 12}}));
    }
  }
  // Takes up the spare height, so a short list stays at the top instead of spreading its cards.
  l->addStretch(1);
  auto* rolagem = new QScrollArea;
  rolagem->setWidget(coluna);
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  rolagem->viewport()->setAutoFillBackground(false);
  // Must follow `setWidget`, which turns background filling on for the widget it receives; set
  // earlier, this would be undone and the column would paint over what lies behind.
  coluna->setAutoFillBackground(false);
  return rolagem;
}

// `_ocupado` turns away a second tap while the review runs. It is cleared before the list reloads,
// so it does not cover that last step.
QCoro::Task<> TelaCondutaAuto::_atualizar() {
  if (_ocupado) co_return;
  _ocupado = true;
  const QPointer<TelaCondutaAuto> vivo(this);
  Jogo& j = jogo;
  std::exception_ptr falha;
  try {
    QCoro::Task<> revisao = j.reverConduta();
    co_await std::move(revisao);
  } catch (...) {
    // The error is kept rather than shown here, so that success and failure share the check that
    // the screen still exists and the release of the flag.
    falha = std::current_exception();
  }
  // The screen may have been destroyed during the wait; from then on even `_ocupado` is out of
  // reach.
  if (!vivo) co_return;
  _ocupado = false;
  if (falha) {
    componentes::mostrarErro(this, falha);
    co_return;
  }
  if (_carrega) {
    QCoro::Task<> recarga = _carrega->recarregar();
    co_await std::move(recarga);
  }
}

// Opens the appeal panel, waits for its text, posts it, reloads the list and then has the app
// state review the conduct. An exception from the post skips both later steps.
QCoro::Task<> TelaCondutaAuto::_recorrer(Json casoRecebido) {
  // Moved out of the parameter before the first wait (see the sign-in screen's runner).
  const Json caso = std::exchange(casoRecebido, Json());
  const QPointer<TelaCondutaAuto> vivo(this);
  // The panel builder gets its own copy of the texts and so does not depend on this screen's
  // `_tx`, which a language change replaces.
  const Textos tx = _tx;
  std::function<QWidget*(std::function<void(QString)>)> construtor = [tx](std::function<void(QString)> fechar) {
    auto* coluna = new QWidget;
    coluna->setObjectName(QStringLiteral("painel-recurso"));
    auto* l = new QVBoxLayout(coluna);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("conduta_recurso"))));
    auto* campo = new CampoTextoLongo(tx.t(QStringLiteral("conduta_explicacao")), conduta_auto::maximoRecurso, 3, 3);
    campo->setObjectName(QStringLiteral("recurso-campo"));
    l->addWidget(campo);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    // Closing with the trimmed text makes it the panel's result, so spaces at either end do not
    // count towards the minimum length tested below.
    auto* enviar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("enviar")), .aoTocar = [campo, fechar] { fechar(campo->texto().trimmed()); }});
    enviar->setObjectName(QStringLiteral("recurso-enviar"));
    linha->addWidget(enviar);
    l->addLayout(linha);
    return coluna;
  };
  QCoro::Task<std::optional<QString>> painel = componentes::abrirPainel<QString>(this, std::move(construtor));
  const std::optional<QString> texto = co_await std::move(painel);
  // Nothing is sent when the screen is gone, the panel closed without a text, or the text is too
  // short.
  if (!vivo || !texto || texto->size() < conduta_auto::minimoRecurso) co_return;
  // Taken while the screen is known to exist, so the steps after later waits can use the app state
  // without going through `this`.
  Jogo& j = jogo;
  try {
    const auto id = caso.find("id");
    // The id goes back in whatever JSON type the server gave it, or as null when the case has
    // none.
    const Json corpo{{"caso", id != caso.end() ? *id : Json()}, {"texto", texto->toStdString()}};
    QCoro::Task<Json> envio = j.api.post(QStringLiteral("/conduta/recurso"), corpo);
    co_await std::move(envio);
    // The reload needs the screen, which may have closed during the post; the review after it
    // belongs to the app state and runs either way.
    if (vivo && vivo->_carrega) {
      QCoro::Task<> recarga = vivo->_carrega->recarregar();
      co_await std::move(recarga);
    }
    QCoro::Task<> revisao = j.reverConduta();
    co_await std::move(revisao);
  } catch (...) {
    // An error is shown only if the screen both exists and still passes `aindaMostrado`; otherwise
    // it is dropped.
    if (vivo && aceite_documentos::aindaMostrado(vivo)) componentes::mostrarErro(vivo, std::current_exception());
  }
}

// ---- Blocked account ----

TelaContaBloqueada::TelaContaBloqueada(Jogo& jogo_, RespostaJogoLimpo resposta, QWidget* pai)
    : QWidget(pai), jogo(jogo_), decisao(std::move(resposta)) {
  setObjectName(QStringLiteral("tela-conta-bloqueada"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  montar();
}

void TelaContaBloqueada::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // No language comparison as in the list: this rebuild loads nothing, and `montar` reads the
  // current language itself.
  if (e->type() == QEvent::LocaleChange) montar();
}

// An empty result tells `montar` to leave the line out: for a ban, even if a date came with it,
// and for a missing or invalid date. Otherwise an end at 15:30Z read at UTC-3 gives the long local
// date, " · " and "12:30".
QString TelaContaBloqueada::textoAte(const Textos& tx, const RespostaJogoLimpo& resposta) {
  if (resposta.acao == QLatin1String("banida") || !resposta.suspensoAte || !resposta.suspensoAte->isValid()) return {};
  const QDateTime local = resposta.suspensoAte->toLocalTime();
  // The locale follows the app's language, not the system's, so the month name matches the
  // sentence around it.
  const QLocale idioma = I18nCentral::localeDe(tx.idioma());
  const QString data = idioma.toString(local.date(), QLocale::LongFormat) + QStringLiteral(" · ") + local.time().toString(QStringLiteral("HH:mm"));
  return tx.t(QStringLiteral("jl_bloq_ate"), {{QStringLiteral("data"), data}});
}

void TelaContaBloqueada::montar() {
  const Textos tx(jogo.lingua);
  if (_conteudo) {
    _conteudo->hide();
    _conteudo->setParent(nullptr);
    _conteudo->deleteLater();
  }
  auto* fundo = new FundoArena;
  _conteudo = fundo;
  auto* centro = new QVBoxLayout(fundo);
  centro->setContentsMargins(24, 24, 24, 24);
  centro->addStretch(1);
  // Every action other than "banida" gets the suspension title and text.
  const bool banida = decisao.acao == QLatin1String("banida");
  const QColor vermelho = QColor::fromRgba(tema::cores::erro);
  auto* cartao = new QWidget;
  auto* c = new QVBoxLayout(cartao);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(12);
  c->addWidget(icones::iconeDe(Gx::escudo, vermelho, 56), 0, Qt::AlignHCenter);
  auto* titulo = new TextoVorane(tx.t(QString::fromLatin1(banida ? "jl_bloq_banida" : "jl_bloq_suspensa")).toUpper(),
                                 tema::tituloEstilo(22, {.cor = vermelho}));
  titulo->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  titulo->setObjectName(QStringLiteral("bloq-titulo"));
  c->addWidget(titulo);
  auto* texto = new TextoVorane(tx.t(QString::fromLatin1(banida ? "jl_bloq_texto_banida" : "jl_bloq_texto_suspensa")), tema::corpoEstilo(14.5));
  texto->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  texto->setObjectName(QStringLiteral("bloq-texto"));
  c->addWidget(texto);
  const QString ate = textoAte(tx, decisao);
  if (!ate.isEmpty()) {
    auto* linhaAte = new TextoVorane(ate, tema::corpoEstilo(14, {.cor = QColor::fromRgba(tema::cores::ouro), .peso = 700}));
    linhaAte->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    linhaAte->setObjectName(QStringLiteral("bloq-ate"));
    c->addWidget(linhaAte);
  }
  auto* suporte = new TextoVorane(tx.t(QStringLiteral("jl_bloq_suporte")) + u'\n' + conduta_auto::emailSuporte(),
                                  tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  suporte->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  suporte->setObjectName(QStringLiteral("bloq-suporte"));
  c->addWidget(suporte);
  Jogo* j = &jogo;
  auto* sair = new BotaoVorane({.rotulo = tx.t(QStringLiteral("jl_bloq_sair")), .aoTocar = [j] { [[maybe_unused]] auto t = j->sair(); },
                                .estilo = EstiloBotao::perigo});
  sair->setObjectName(QStringLiteral("bloq-sair"));
  c->addWidget(sair, 0, Qt::AlignHCenter);
  auto* painel = new PainelVorane(cartao, {.recuo = {24, 22, 24, 22}, .borda = vermelho, .opacidade = 0.95});
  painel->setMaximumWidth(conduta_auto::larguraCartao);
  // Centred between stretches rather than by alignment, so that the column asks the card's height
  // for the card's own width (an aligned item is measured at the column's width).
  auto* fila = new QHBoxLayout;
  fila->addStretch(1);
  fila->addWidget(painel);
  fila->addStretch(1);
  centro->addLayout(fila);
  centro->addStretch(1);
  // The backdrop was created without a parent; adding it to the layout makes this screen its
  // owner.
  layout()->addWidget(fundo);
}
