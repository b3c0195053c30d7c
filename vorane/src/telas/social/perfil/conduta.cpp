/*
 * Shows the player's conduct: a band line with shield, bars and text, a badge that carries it on
 * the profile, and a page with the score, the rules and the history. The badge reads the conduct
 * already held in Jogo, and a tap on it calls abrirConduta, which opens the page in a panel. The
 * page asks the server for a fresh document, and PaginaConduta::corpo turns that into widgets in
 * one pass. Badge and page both take a missing band as "exemplar" and draw it through
 * FaixaConduta, so they look alike.
 */
#include "src/telas/social/perfil/conduta.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/social/perfil/perfil.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/tema.hpp"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace perfil {

namespace {

using tema::cores::verde;
using tema::cores::erro;
using tema::cores::textoApagado;
using tema::cores::borda;
using tema::cores::campo;

// The four bars: the first `acesas` in the band colour.
class BarrasConduta final : public QWidget {
public:
  BarrasConduta(int acesas, QColor cor, QWidget* pai = nullptr) : QWidget(pai), _acesas(acesas), _cor(cor) {
    // Each bar takes a step of 9 pixels, 7 of bar and 2 of gap: the last one covers x from 27 to
    // 34 in a width of 36.
    setFixedSize(4 * 9, 12);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
      // With `_acesas` at 2, bars 0 and 1 get the band colour and bars 2 and 3 the border colour.
      p.setBrush(i < _acesas ? _cor : QColor::fromRgba(borda));
      p.drawRoundedRect(QRectF(i * 9, 0, 7, 12), 2, 2);
    }
  }

private:
  int _acesas;
  QColor _cor;
};

}  // namespace

// Maps a band to its number of lit bars and its colour. An unknown name falls to the lowest step,
// one bar in the error colour; a missing name never gets here as such, since the badge and the
// page put "exemplar" in its place first.
Faixa faixaDe(const QString& faixa) {
  if (faixa == QLatin1String("exemplar")) return {4, verde};
  if (faixa == QLatin1String("boa")) return {3, tema::cores::acento};
  if (faixa == QLatin1String("atencao")) return {2, tema::cores::ouro};
  return {1, erro};
}

// `faixa_` is moved away, so `desenho` and `texto` read the member `faixa`. Members are
// initialised in the order of their declaration, so `faixa` must stay declared before those two.
FaixaConduta::FaixaConduta(QString faixa_, std::optional<int> nota_, const QString& lingua, QWidget* pai)
    : QWidget(pai), faixa(std::move(faixa_)), nota(nota_), desenho(faixaDe(faixa)),
      texto(Textos(lingua).t(QStringLiteral("conduta")) + QStringLiteral(": ") + Textos(lingua).t(QStringLiteral("conduta_") + faixa)) {
  setObjectName(QStringLiteral("perfil-faixa-conduta"));
  const QColor cor = QColor::fromRgba(desenho.cor);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(icones::iconeDe(Gx::escudo, cor, 22));
  l->addSpacing(4);
  l->addWidget(new BarrasConduta(desenho.barras, cor), 0, Qt::AlignVCenter);
  l->addSpacing(6);
  auto* t = new TextoVorane(texto, tema::corpoEstilo(12.5, {.cor = cor, .peso = 800}));
  t->definirMaxLinhas(2);
  l->addWidget(t, 1, Qt::AlignVCenter);
  // The score is only in the accessible name, not in the visible text: a `nota` of 87 adds "
  // (87/100)", and without one nothing is added.
  QString rotulo = texto;
  if (nota) rotulo += QStringLiteral(" (") + QString::number(*nota) + QStringLiteral("/100)");
  setAccessibleName(rotulo);
  // Lets taps on the icon, bars and text fall through to the widget around them, such as the
  // badge's ToqueVorane. It must come after the parts are added, because findChildren sees only
  // those already there.
  for (QWidget* w : findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// ---- Badge ----

SeloConduta::SeloConduta(Jogo& jogo, const QString& lingua, QWidget* pai) : QWidget(pai) {
  setObjectName(QStringLiteral("perfil-selo-conduta"));
  const Textos tx(lingua);
  const Json conduta = jogo.conduta();
  // Stays in force when the conduct has no text under "faixa".
  QString banda = QStringLiteral("exemplar");
  if (conduta.is_object() && conduta.contains("faixa") && conduta["faixa"].is_string())
    banda = QString::fromStdString(conduta["faixa"].get<std::string>());
  // A missing score counts as 100 here and is read out as such, while the page leaves an unknown
  // score out of the accessible name.
  const int nota = inteiro(conduta, "nota", 100);
  auto* coluna = new QWidget;
  auto* lc = new QVBoxLayout(coluna);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->setSpacing(2);
  _faixa = new FaixaConduta(banda, nota, lingua);
  lc->addWidget(_faixa, 0, Qt::AlignHCenter);
  // The block text takes a line under the band only when Jogo returns one; `_bloqueio` keeps a
  // copy of what is shown.
  if (const std::optional<QString> b = jogo.textoBloqueio(tx)) {
    _bloqueio = *b;
    auto* t = new TextoVorane(_bloqueio, tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(erro), .peso = 700}));
    t->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    t->setObjectName(QStringLiteral("perfil-bloqueio"));
    lc->addWidget(t);
  }
  Jogo* j = &jogo;
  // The callback keeps a pointer to Jogo, which must therefore outlive the badge. The task is
  // dropped on purpose, as the panel runs on by itself.
  auto* toque = new ToqueVorane(coluna, {.aoTocar = [this, j] { [[maybe_unused]] auto t = abrirConduta(this, *j); },
                                         .rotulo = tx.t(QStringLiteral("conduta")) + u' ' + tx.t(QStringLiteral("conduta_") + banda),
                                         .tamanhoMinimo = 44});
  _toque = toque;
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(toque);
}

// ---- Conduct page ----

QString chaveEvento(const QString& tipo) {
  // All types with this beginning share one title: "denuncia_x" gives "cd_denuncia", while "afk"
  // gives "cd_afk".
  if (tipo.startsWith(QLatin1String("denuncia"))) return QStringLiteral("cd_denuncia");
  return QStringLiteral("cd_") + tipo;
}

// Returns the text of a score change and whether it takes the good colour. A delta of 5 gives "+5"
// and true, -3 gives "-3" and false, and 0 or a missing delta gives "0" and true, so no change is
// drawn in green.
DeltaConduta deltaConduta(const Json& evento) {
  const double d = numero(evento, "delta", 0);
  const QString texto = comoTexto(evento, "delta");
  // A delta that is not a number shows 0.
  const QString mostrado = (evento.is_object() && evento.contains("delta") && evento["delta"].is_number() && std::isfinite(d)) ? texto : QStringLiteral("0");
  if (d > 0) return {QStringLiteral("+") + mostrado, true};
  return {mostrado, d >= 0};
}

// Builds the whole content from one document and returns it inside a scroll area. It uses no page
// object, only its arguments, so the loader can call it whenever the data arrives.
QWidget* PaginaConduta::corpo(const Json& documento, const QString& lingua) {
  const Textos tx(lingua);
  auto* conteudo = new QWidget;
  conteudo->setObjectName(QStringLiteral("conduta-corpo"));
  auto* l = new QVBoxLayout(conteudo);
  l->setContentsMargins(0, 0, 4, 0);
  l->setSpacing(0);

  QString faixa = QStringLiteral("exemplar");
  if (documento.is_object() && documento.contains("faixa") && documento["faixa"].is_string())
    faixa = QString::fromStdString(documento["faixa"].get<std::string>());
  // Decides for the bar, the label and the accessible name together whether there is a score: it
  // must be a number and finite.
  const bool temNota = documento.is_object() && documento.contains("nota") && documento["nota"].is_number() &&
                       std::isfinite(numero(documento, "nota", std::numeric_limits<double>::quiet_NaN()));
  const double nota = temNota ? numero(documento, "nota", 100) : 100;
  // Without a score the bar and the label show 100, but this stays empty so that the accessible
  // name states no number.
  std::optional<int> notaInteira;
  if (temNota) {
    // The smallest int serves as a mark for "no value": if inteiro returns its default, the
    // optional stays empty.
    const int n = inteiro(documento, "nota", std::numeric_limits<int>::min());
    if (n != std::numeric_limits<int>::min()) notaInteira = n;
  }
  const QString notaTexto = temNota ? comoTexto(documento, "nota") : QStringLiteral("100");

  auto* linha = new QWidget;
  auto* ll = new QHBoxLayout(linha);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->addWidget(new FaixaConduta(faixa, notaInteira, lingua));
  ll->addStretch(1);
  auto* notaRotulo = new TextoVorane(tx.t(QStringLiteral("conduta_nota_x"), {{QStringLiteral("n"), notaTexto}}),
                                     tema::corpoEstilo(15, {.cor = QColor::fromRgba(tema::cores::ouro), .peso = 700}));
  notaRotulo->setObjectName(QStringLiteral("conduta-nota"));
  ll->addWidget(notaRotulo, 0, Qt::AlignVCenter);
  l->addWidget(linha);
  l->addSpacing(4);
  // The bar takes a share from 0 to 1: a score of 87 gives 0.87, while 130 is held at 1 and -5 at
  // 0.
  auto* barra = new BarraProgresso({.valor = std::clamp(nota / 100.0, 0.0, 1.0), .cor = QColor::fromRgba(tema::cores::acento),
                                    .fundo = QColor::fromRgba(borda), .altura = 8});
  barra->setObjectName(QStringLiteral("conduta-barra"));
  l->addWidget(barra);
  l->addSpacing(6);
  const Json regras = objeto(documento, "regras");
  // The number in the explanation comes from the server's "regras" object; "60" is the text used
  // when it is not there.
  auto* explica = new TextoVorane(tx.t(QStringLiteral("conduta_explica"), {{QStringLiteral("n"), comoTexto(regras, "nota_ranqueada", QStringLiteral("60"))}}),
                                  tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(textoApagado)}));
  l->addWidget(explica);
  l->addSpacing(8);
  l->addWidget(new TituloSecao(tx.t(QStringLiteral("conduta_regras"))));
  // A fixed list in display order; the document has no influence on which rules are shown.
  for (const char* chave : {"conduta_regra_1", "conduta_regra_2", "conduta_regra_4", "conduta_regra_6", "conduta_regra_afk"}) {
    auto* regra = new TextoVorane(QStringLiteral("• ") + tx.t(QString::fromLatin1(chave)), tema::corpoEstilo(12.5));
    regra->setObjectName(QStringLiteral("conduta-regra"));
    l->addWidget(regra);
    l->addSpacing(3);
  }
  l->addSpacing(8);
  l->addWidget(new TituloSecao(tx.t(QStringLiteral("conduta_historico"))));
  const std::vector<Json> eventos = objetos(documento, "eventos");
  if (eventos.empty()) {
    auto* vazio = new TextoVorane(tx.t(QStringLiteral("sem_registros")), tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(textoApagado)}));
    vazio->setObjectName(QStringLiteral("conduta-sem-registros"));
    l->addWidget(vazio);
  }
  // One row per event, in the order of the document; nothing is sorted here.
  for (const Json& e : eventos) {
    auto* faixaEvento = new QWidget;
    faixaEvento->setObjectName(QStringLiteral("conduta-evento"));
    // Auto fill paints with the palette's Window colour, so the flag and the colour below are
    // needed together.
    faixaEvento->setAutoFillBackground(true);
    QPalette pal = faixaEvento->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(campo));
    faixaEvento->setPalette(pal);
    auto* le = new QHBoxLayout(faixaEvento);
    le->setContentsMargins(8, 5, 8, 5);
    le->setSpacing(0);
    // An event without a type gets the empty text here, and its title key is then just "cd_".
    const QString tipo = comoTexto(e, "tipo", QString());
    auto* titulo = new TextoVorane(tx.t(chaveEvento(tipo)), tema::corpoEstilo(13, {.peso = 700}));
    titulo->setObjectName(QStringLiteral("conduta-evento-titulo"));
    le->addWidget(titulo, 1);
    // The key is tested before it is read; an event without "created_at" passes a null value on to
    // dataCurta.
    auto* data = new TextoVorane(dataCurta(e.is_object() && e.contains("created_at") ? e["created_at"] : Json()),
                                 tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(textoApagado)}));
    data->setObjectName(QStringLiteral("conduta-evento-data"));
    le->addWidget(data, 0, Qt::AlignVCenter);
    le->addSpacing(10);
    const DeltaConduta d = deltaConduta(e);
    auto* delta = new TextoVorane(d.texto, tema::corpoEstilo(14, {.cor = QColor::fromRgba(d.positivo ? verde : erro), .peso = 700}));
    delta->setObjectName(QStringLiteral("conduta-evento-delta"));
    delta->definirAlinhamento(Qt::AlignRight | Qt::AlignVCenter);
    // One width for all rows keeps the dates and deltas in straight columns, whatever the length
    // of the number.
    delta->setFixedWidth(40);
    le->addWidget(delta, 0, Qt::AlignVCenter);
    l->addWidget(faixaEvento);
    l->addSpacing(3);
  }
  // Takes up the spare height, so a short history stays at the top instead of spreading out.
  l->addStretch(1);
  return componentes::rolagemSimples(conteudo);
}

PaginaConduta::PaginaConduta(Jogo& jogo, const QString& lingua, QWidget* pai) : QWidget(pai) {
  setObjectName(QStringLiteral("pagina-conduta"));
  setLocale(I18nCentral::localeDe(lingua));
  const Textos tx(lingua);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  // The header stays above the loader, so the page can be closed while it loads.
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("conduta"))));
  // The loader's callbacks hold this pointer and a copy of `lingua`, not the page, so Jogo must
  // live as long as a load can run.
  Jogo* j = &jogo;
  // `rota` is a local of the coroutine, so the path lasts until the request has finished.
  _carregador = new CarregaApi({.carregar = [j]() -> QCoro::Task<Json> { const QString rota = QStringLiteral("/conduta");
                                  co_return co_await j->api.get(rota); },
                                .construir = [lingua](QWidget*, const Json& dados, std::function<void()>) { return corpo(dados, lingua); }});
  l->addWidget(_carregador, 1);
}

// Opens the page as a panel and finishes when the panel call does; its int result is not used. A
// null `contexto` does nothing.
QCoro::Task<> abrirConduta(QWidget* contexto, Jogo& jogo) {
  if (!contexto) co_return;
  // The height is measured on the navigator around `contexto` if there is one, otherwise on its
  // window.
  const QWidget* janela = Navegador::de(contexto) ? static_cast<const QWidget*>(Navegador::de(contexto)) : contexto->window();
  // Three quarters of the height, but at least 200: 800 gives 600, while 240 would give 180 and is
  // raised to 200.
  const int altura = std::max(200, static_cast<int>(janela->height() * 0.75));
  const QString lingua = jogo.lingua;
  Jogo* j = &jogo;
  // The builder holds copies and ignores the callback it is handed, as the page returns no result
  // through it.
  std::function<QWidget*(std::function<void(int)>)> construtor = [j, lingua, altura](std::function<void(int)>) -> QWidget* {
    auto* pagina = new PaginaConduta(*j, lingua);
    pagina->setFixedHeight(altura);
    return pagina;
  };
  const componentes::OpcoesAbrirPainel opcoes{.largura = 620};
  co_await componentes::abrirPainel<int>(contexto, construtor, opcoes);
}

// Turns a server time into day/month/year and hour:minute in the device's time zone. With the
// device three hours behind UTC, "2024-05-03T23:30:00Z" becomes "03/05/24 20:30". Empty or
// unreadable input gives an empty text, so the row simply shows no date.
QString dataCurta(const Json& valor) {
  const QString texto = valor.is_string() ? QString::fromStdString(valor.get<std::string>()) : textoServidor(valor);
  if (texto.isEmpty()) return {};
  // The form with milliseconds is tried first, then the plain ISO form.
  QDateTime d = QDateTime::fromString(texto, Qt::ISODateWithMs);
  if (!d.isValid()) d = QDateTime::fromString(texto, Qt::ISODate);
  if (!d.isValid()) return {};
  // Converted before the date is taken apart, because the local day can differ from the one in the
  // text.
  const QDateTime local = d.toLocalTime();
  const QDate dia = local.date();
  const QTime hora = local.time();
  const auto dois = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  // Adding 100 and taking the remainder again keeps the year's part between 0 and 99, since %
  // keeps the sign in C++: 2024 gives 24 and -5 gives 95.
  return dois(dia.day()) + u'/' + dois(dia.month()) + u'/' + QString::number(((dia.year() % 100) + 100) % 100) + u' ' + dois(hora.hour()) +
         u':' + dois(hora.minute());
}

}  // namespace perfil
