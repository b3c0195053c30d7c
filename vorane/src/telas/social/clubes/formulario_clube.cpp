/*
 * Builds the form that creates, edits or dissolves a club, and supplies the TelaClubes members
 * that open it as a panel and list the clubs for staff. Field texts and the chosen emblem are read
 * only when a request body is built, and the request goes out through the screen's _acao or
 * _confirmar. The buttons have a callback only while neither the screen's busy flag nor the form's
 * own _enviando is set. When the answer comes, a form that still exists either closes its panel or
 * enables its buttons again.
 */
#include "src/telas/social/clubes/formulario_clube.hpp"

#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/social/amigos/perfil_publico.hpp"
#include "src/telas/social/clubes/emblema_clube.hpp"
#include "src/telas/social/clubes/tela_clubes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/tema.hpp"

#include <QGridLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace clubes {

namespace {

// A field of at most `maximo` characters; a cut never leaves half a surrogate pair behind.
CampoVorane* campo(const QString& rotulo, int maximo, const QString& texto, const QString& nomeObjeto) {
  auto* c = new CampoVorane(controles::campoVorane(rotulo));
  c->setObjectName(nomeObjeto);
  c->definirMaximo(maximo);
  QLineEdit* e = c->editor();
  e->setText(texto);
  QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& t) {
    // Lengths count UTF-16 units: with a limit of 4, three letters and an emoji (5 units) are cut
    // to 4 and end in half a pair, which this drops, leaving 3. The setText runs this handler once
    // more, where the shorter text no longer reaches the limit.
    if (!t.isEmpty() && t.size() >= e->maxLength() && t.back().isHighSurrogate()) e->setText(t.chopped(1));
  });
  return c;
}

}  // namespace

// The base is initialised before the member, so it only reads emblema_ and the member moves it
// afterwards. From then on the body has to use the member, not the parameter.
CaixaEmblema::CaixaEmblema(QString emblema_, QString rotulo, std::function<void()> aoTocar, QWidget* pai)
    : ToqueVorane(new EmblemaClube(emblema_, 40), {.aoTocar = std::move(aoTocar), .rotulo = std::move(rotulo), .tamanhoMinimo = 48}, pai),
      emblema(std::move(emblema_)) {
  setFixedSize(48, 48);
  setObjectName(QStringLiteral("clubes-emblema-") + emblema);
}

void CaixaEmblema::definirEscolhida(bool escolhida) {
  if (_escolhida == escolhida) return;
  _escolhida = escolhida;
  update();
}

void CaixaEmblema::paintEvent(QPaintEvent* e) {
  ToqueVorane::paintEvent(e);
  if (!_escolhida) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor::fromRgba(tema::cores::ouro), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
}

FormClube::FormClube(TelaClubes& tela, std::optional<Json> admin, std::function<void()> fechar, QWidget* pai)
    : QWidget(pai), _tela(tela), _admin(std::move(admin)), _fechar(std::move(fechar)) {
  setObjectName(QStringLiteral("clubes-form"));
  setLocale(tela.locale());
  const Textos tx = Textos::de(&tela);
  auto* c = new QVBoxLayout(this);
  c->setContentsMargins(18, 14, 18, 18);
  c->setSpacing(10);
  c->addWidget(new CabecalhoPainel(tx.t(_admin ? QStringLiteral("clube_admin") : QStringLiteral("clube_criar"))));

  const Json clube = _admin.value_or(Json::object());
  _nome = campo(tx.t(QStringLiteral("clube_nome")), maxNome, textoServidor(clube, "nome"), QStringLiteral("clubes-form-nome"));
  c->addWidget(_nome);
  _tag = campo(tx.t(QStringLiteral("clube_tag")), maxTag, textoServidor(clube, "tag"), QStringLiteral("clubes-form-tag"));
  c->addWidget(_tag);

  auto* grade = new QWidget;
  grade->setObjectName(QStringLiteral("clubes-form-emblemas"));
  auto* g = new QGridLayout(grade);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(6);
  int n = 0;
  for (const QString& id : emblemasArte()) {
    auto* caixa = new CaixaEmblema(id, tx.t(QStringLiteral("clube_emblema_n"), {{QStringLiteral("n"), QString::number(n + 1)}}),
                                   [this, id] { escolher(id); });
    // Eight boxes to a row: the tenth emblem has n = 9 and lands in row 1, column 1, while its
    // label counts from one and says 10.
    g->addWidget(caixa, n / 8, n % 8);
    _caixas.push_back(caixa);
    ++n;
  }
  g->setColumnStretch(8, 1);
  c->addWidget(grade);
  const QString escolhido = textoServidor(clube, "emblema");
  // Has to come after the loop, because escolher marks the boxes already in _caixas. A new club,
  // or one without an emblem, starts with the first of the list, which must not be empty.
  escolher(escolhido.isEmpty() ? emblemasArte().front() : escolhido);

  if (_admin) {
    _motivo = campo(tx.t(QStringLiteral("clube_motivo")), maxMotivo, QString(), QStringLiteral("clubes-form-motivo"));
    c->addWidget(_motivo);
  }
  _confirmar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("confirmar")), .larguraTotal = true});
  _confirmar->setObjectName(QStringLiteral("clubes-form-confirmar"));
  c->addWidget(_confirmar);
  if (_admin) {
    _dissolver = new BotaoVorane({.rotulo = tx.t(QStringLiteral("clube_dissolver")), .estilo = EstiloBotao::secundario, .larguraTotal = true});
    _dissolver->setObjectName(QStringLiteral("clubes-form-dissolver"));
    c->addWidget(_dissolver);
  }
  connect(&tela, &TelaClubes::ocupadoMudou, this, [this] { _atualizarBotoes(); });
  _atualizarBotoes();
}

// An id that matches none of the boxes leaves them all unmarked but is still kept in _emblema and
// sent as it is.
void FormClube::escolher(const QString& emblema) {
  _emblema = emblema;
  for (CaixaEmblema* c : _caixas) c->definirEscolhida(c->emblema == emblema);
}

Json FormClube::corpoConfirmar() const {
  Json corpo{{"nome", _nome->editor()->text().trimmed().toStdString()},
             {"tag", _tag->editor()->text().trimmed().toStdString()},
             {"emblema", _emblema.toStdString()}};
  if (_admin) {
    const auto it = _admin->find("id");
    corpo["clube"] = it != _admin->end() ? *it : Json(nullptr);
    corpo["motivo"] = _motivo->editor()->text().trimmed().toStdString();
  }
  return corpo;
}

Json FormClube::corpoDissolver() const {
  Json clube = nullptr;
  if (_admin && _admin->contains("id")) clube = (*_admin)["id"];
  // Also valid in create mode, where there is no reason field: the club is then null and the
  // reason empty. The path is the one used for editing, so the dissolver flag is what tells the
  // two requests apart.
  return Json{{"clube", clube}, {"motivo", _motivo ? _motivo->editor()->text().trimmed().toStdString() : std::string()}, {"dissolver", true}};
}

void FormClube::_atualizarBotoes() {
  const bool livre = !_tela.ocupado() && !_enviando;
  ParamsBotao p = _confirmar->params();
  p.aoTocar = livre ? std::function<void()>([this] { [[maybe_unused]] auto t = _enviarConfirmar(); }) : std::function<void()>();
  // _enviando alone is not enough: while the dissolve question is open it is set but the screen is
  // not busy yet, so both buttons are disabled without a loading sign. Once the player agrees,
  // _acao marks the screen busy and its signal brings this method back to turn the sign on.
  p.carregando = _enviando && _tela.ocupado();
  _confirmar->definir(std::move(p));
  if (_dissolver) {
    ParamsBotao d = _dissolver->params();
    d.aoTocar = livre ? std::function<void()>([this] { [[maybe_unused]] auto t = _enviarDissolver(); }) : std::function<void()>();
    _dissolver->definir(std::move(d));
  }
}

QCoro::Task<> FormClube::_enviarConfirmar() {
  if (_enviando || _tela.ocupado()) co_return;
  // Set before _acao starts, since that call changes the screen's busy flag and so runs
  // _atualizarBotoes, which needs to know that this form is the sender.
  _enviando = true;
  _atualizarBotoes();
  const QPointer<FormClube> vivo(this);
  const QString caminho = _admin ? QStringLiteral("/admin/clubes/alterar") : QStringLiteral("/clubes/criar");
  QCoro::Task<bool> acao = _tela._acao(caminho, corpoConfirmar());
  const bool aceito = co_await std::move(acao);
  if (!vivo) co_return;
  _enviando = false;
  // Refused: the panel stays with what was typed.
  if (aceito && _fechar) _fechar();
  else _atualizarBotoes();
}

QCoro::Task<> FormClube::_enviarDissolver() {
  if (_enviando || _tela.ocupado() || !_admin) co_return;
  _enviando = true;
  _atualizarBotoes();
  const QPointer<FormClube> vivo(this);
  const Textos tx = Textos::de(&_tela);
  // The body is built before the question appears, so it holds the reason as typed when the button
  // was pressed. A declined question and a refused request both come back as false, and either way
  // the form stays open.
  QCoro::Task<bool> acao = _tela._confirmar(tx.t(QStringLiteral("clube_dissolver")), QStringLiteral("/admin/clubes/alterar"), corpoDissolver(), true);
  const bool aceito = co_await std::move(acao);
  if (!vivo) co_return;
  _enviando = false;
  if (aceito && _fechar) _fechar();
  else _atualizarBotoes();
}

}  // namespace clubes

// ---- The screen's form and staff tab ----

QCoro::Task<> TelaClubes::_form(std::optional<Json> admin) {
  if (_ocupado) co_return;
  // The builder copies the club map into the form, so a reload of the staff list leaves an open
  // form alone. The value passed to fechar is not used; it only ends the wait.
  QCoro::Task<std::optional<bool>> painel = componentes::abrirPainel<bool>(
      this, [this, admin](std::function<void(bool)> fechar) -> QWidget* { return new clubes::FormClube(*this, admin, [fechar] { fechar(true); }); },
      {.largura = 560});
  // The form's fields belong to the panel and go with it.
  co_await std::move(painel);
}

QWidget* TelaClubes::_administracao() {
  const Textos tx = Textos::de(this);
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("clubes-administracao"));
  auto* c = new QVBoxLayout(w);
  c->setContentsMargins(0, 0, 8, 0);
  c->setSpacing(4);
  for (const Json& clube : _staffClubes) {
    std::function<void()> abrir;
    // Without the edit right the row keeps an empty callback and is only shown. The club is copied
    // because _carregar replaces _staffClubes.
    if (_staffEditar) abrir = [this, clube] { [[maybe_unused]] auto t = _form(clube); };
    auto* linha = new LinhaVorane({.titulo = QStringLiteral("[") + textoServidor(clube, "tag") + QStringLiteral("] ") + textoServidor(clube, "nome"),
                                   .subtitulo = tx.t(QStringLiteral("clube_tamanho"),
                                                     {{QStringLiteral("n"), tx.n(amigos::inteiroDe(clube, "tamanho").value_or(0))}}),
                                   .aoTocar = std::move(abrir)});
    linha->setObjectName(QStringLiteral("clubes-staff-linha"));
    linha->setProperty("clube", textoServidor(clube, "id"));
    c->addWidget(linha);
  }
  c->addStretch(1);
  return w;
}
