/*
 * Builds the bottom sheets that ask for a sign-in method or for an e-mail and password, on a
 * shared frame that paints its own background and scrolls one column of widgets. A coroutine hands
 * abrirFolha a builder, the builder makes the sheet with a closing callback, and a tap or an
 * accepted form passes the answer to that callback, which ends the wait. Each sheet fills the
 * column in its constructor, because the frame takes its height from the column. Content that
 * changes height later has to be followed by tamanhoMudou.
 */
#include "src/conta_jogo/folhas_conta.hpp"

#include "src/conta_jogo/elementos_conta.hpp"
#include "src/conta_jogo/textos_conta.hpp"
#include "ui/kit/controles.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace folhas_conta {

// ---- Frame ----

MolduraFolha::MolduraFolha(const ContaJogoEscopo::Ambiente& ambiente, QWidget* pai)
    : QWidget(pai), _ambiente(ambiente), _rolagem(new QScrollArea(this)), _conteudo(new QWidget), _coluna(new QVBoxLayout(_conteudo)) {
  // No layout of its own: the owner asks the frame (not a layout) for its height for a width.
  _rolagem->setFrameShape(QFrame::NoFrame);
  _rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The content follows the viewport's width, so texts wrap to the sheet instead of keeping their
  // own preferred width and being cut off at the side.
  _rolagem->setWidgetResizable(true);
  // The scroll area takes ownership of the content here and turns its background filling on, so
  // the loop that makes it transparent has to come after this call.
  _rolagem->setWidget(_conteudo);
  // The frame paints the sheet; the scrolling parts stay transparent over it.
  for (QWidget* w : {static_cast<QWidget*>(_rolagem), _rolagem->viewport(), _conteudo}) {
    w->setAutoFillBackground(false);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::transparent);
    p.setColor(QPalette::Base, Qt::transparent);
    w->setPalette(p);
  }
  _coluna->setContentsMargins(20, 16, 20, 20);
  _coluna->setSpacing(12);
}

QString MolduraFolha::tx(const QString& chave, const std::vector<std::pair<QString, QString>>& vars) const {
  return TextosConta::t(chave, _ambiente.idioma, vars);
}

// The column is asked directly, since a scroll area's own hint does not tell how tall its content
// gets at a given width. The total variants include the margins. The 2 extra pixels keep the frame
// slightly taller than the column: a column of 300 gives 302.
int MolduraFolha::heightForWidth(int largura) const {
  const int h = _coluna->hasHeightForWidth() ? _coluna->totalHeightForWidth(largura) : _coluna->totalSizeHint().height();
  return h + 2;
}

// The height is measured at the width that is returned, not at the column's own hint: a column
// that wants 280 gives 320 wide and the height for 320.
QSize MolduraFolha::sizeHint() const {
  const QSize s = _coluna->totalSizeHint();
  return {std::max(s.width(), 320), heightForWidth(std::max(s.width(), 320))};
}

void MolduraFolha::resizeEvent(QResizeEvent*) {
  // A column that fits the whole width never scrolls: a scroll bar left from a smaller size would
  // narrow it, wrap it once more and so keep itself.
  _rolagem->setVerticalScrollBarPolicy(heightForWidth(width()) <= height() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  // Placed after the policy is set, so the content is laid out at a width that already counts the
  // scroll bar or its absence.
  _rolagem->setGeometry(rect());
}

void MolduraFolha::tamanhoMudou() {
  // The layout caches its heights, so without this heightForWidth could still answer with the size
  // from before the change.
  _coluna->invalidate();
  // Up to the route's content, whose change of size hint makes the route place it again.
  for (QWidget* w = this; w && !qobject_cast<Rota*>(w->parentWidget()); w = w->parentWidget()) w->updateGeometry();
}

void MolduraFolha::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const TemaConta& t = _ambiente.tema;
  const double raio = t.raio + 8;
  const QRectF r = rect();
  QPainterPath forma;
  forma.moveTo(r.left(), r.bottom() + 1);
  forma.lineTo(r.left(), r.top() + raio);
  // Angles run counterclockwise from three o'clock, so a sweep of -90 from 180 goes clockwise from
  // the left edge up to the top. The box is twice the radius wide: with a theme radius of 12, raio
  // is 20 and the box is 40 by 40.
  forma.arcTo(QRectF(r.left(), r.top(), 2 * raio, 2 * raio), 180, -90);
  forma.lineTo(r.right() + 1 - raio, r.top());
  forma.arcTo(QRectF(r.right() + 1 - 2 * raio, r.top(), 2 * raio, 2 * raio), 90, -90);
  forma.lineTo(r.right() + 1, r.bottom() + 1);
  forma.closeSubpath();
  p.fillPath(forma, t.superficie);
}

namespace {

// The text is returned without a parent; adding it to the column gives it one, and with it an
// owner.
TextoVorane* texto(const QString& s, const tema::EstiloTexto& estilo, Qt::Alignment alinhamento = Qt::AlignHCenter | Qt::AlignTop) {
  auto* t = new TextoVorane(s, estilo);
  t->definirAlinhamento(alinhamento);
  return t;
}

// A line, the word, a line.
class Separador : public QWidget {
public:
  Separador(QString palavra, const TemaConta& tema) : _palavra(std::move(palavra)), _tema(tema) {
    setObjectName(QStringLiteral("entrar-separador"));
    setFixedHeight(24);
    // The word is painted and not held by a child label, so assistive tools can only learn it from
    // this name.
    setAccessibleName(_palavra);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const tema::EstiloTexto e = _tema.estilo(12, _tema.suave, 600);
    // The 20 extra pixels leave a gap of 10 on each side of the word. At a width of 300 and a word
    // 40 wide, w is 60 and the lines run from 0 to 120 and from 180 to 300.
    const double w = tema::larguraTexto(e, _palavra) + 20;
    const double meio = height() / 2.0;
    p.setPen(QPen(_tema.borda, 1));
    p.drawLine(QPointF(0, meio), QPointF((width() - w) / 2, meio));
    p.drawLine(QPointF((width() + w) / 2, meio), QPointF(width(), meio));
    tema::desenharTexto(p, QRectF((width() - w) / 2, 0, w, height()), e, _palavra, Qt::AlignCenter, 1);
  }

private:
  QString _palavra;
  TemaConta _tema;
};

DecoracaoCampo decoracao(const TemaConta& t, const QString& rotulo) {
  DecoracaoCampo d = controles::campoVorane(rotulo);
  d.estiloRotulo = t.estilo(14, t.suave, 500);
  d.fundo = t.superficie;
  d.borda = t.borda;
  d.bordaFoco = t.destaque;
  return d;
}

}  // namespace

// ---- Sign-in sheet ----

FolhaEntrar::FolhaEntrar(const ContaJogoEscopo::Ambiente& ambiente, std::vector<QString> provedores,
                         std::function<void(PedidoEntrada)> fechar, QWidget* pai)
    : MolduraFolha(ambiente, pai), _provedores(std::move(provedores)), _fechar(std::move(fechar)) {
  setObjectName(QStringLiteral("conta-folha-entrar"));
  const TemaConta& t = ambiente.tema;
  QVBoxLayout* c = coluna();
  c->addWidget(texto(tx(QStringLiteral("entrar_titulo")), t.estilo(18, std::nullopt, 800)));
  c->addWidget(texto(tx(QStringLiteral("entrar_txt")), t.estilo(13, t.suave, 500)));
  for (const QString& id : _provedores) {
    // The lambda keeps its own copy of id, because the loop variable is gone by the time the
    // button is tapped.
    c->addWidget(new BotaoProvedor({.metodo = id,
                                    .rotulo = tx(QStringLiteral("entrar_com"), {{QStringLiteral("p"), nomeProvedor(id)}}),
                                    .aoTocar = [this, id] {
                                      if (_fechar) _fechar(PedidoEntrada{.metodo = id});
                                    }}));
  }
  c->addWidget(new Separador(tx(QStringLiteral("email")), t));
  _email = new CampoVorane(decoracao(t, tx(QStringLiteral("email"))));
  _email->setObjectName(QStringLiteral("entrar-email"));
  // These are requests to an on-screen keyboard and do not validate anything; verConta checks the
  // text itself.
  _email->editor()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
  _email->editor()->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(t.texto.name()));
  c->addWidget(_email);
  _senha = new CampoVorane(decoracao(t, tx(QStringLiteral("senha"))));
  _senha->setObjectName(QStringLiteral("entrar-senha"));
  _senha->editor()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
  _senha->editor()->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(t.texto.name()));
  _alternar = new IconeToque(Gx::olho, {.aoTocar = [this] {
                                          _senhaVisivel = !_senhaVisivel;
                                          aplicarSenha();
                                        },
                                        .cor = t.suave,
                                        .tamanho = 18});
  _senha->definirFim(_alternar);
  c->addWidget(_senha);
  // Needs both the field and the toggle to exist, as it changes the two together. It sets the
  // starting state: password hidden, with a label offering to show it.
  aplicarSenha();
  c->addWidget(new BotaoConta({.rotulo = tx(QStringLiteral("ver_conta")),
                               .aoTocar = [this] { verConta(); },
                               .glifo = Gx::olho,
                               .tipo = TipoBotaoConta::primario,
                               .larguraTotal = true,
                               .chave = QStringLiteral("entrar-ver-conta")}));
  // Return in the password field takes the same path as the button, so both pass the same check.
  connect(_senha->editor(), &QLineEdit::returnPressed, this, &FolhaEntrar::verConta);
}

void FolhaEntrar::aplicarSenha() {
  _senha->editor()->setEchoMode(_senhaVisivel ? QLineEdit::Normal : QLineEdit::Password);
  _alternar->definirGlifo(_senhaVisivel ? Gx::cadeado : Gx::olho);
  // Changes only the label in a copy of the current parameters, so the tap handler given at
  // construction stays in place. The label names what the next tap does: hide while the password
  // is visible, show while it is hidden.
  ParamsIconeToque p = _alternar->paramsIcone();
  p.rotulo = tx(_senhaVisivel ? QStringLiteral("ocultar_senha") : QStringLiteral("mostrar_senha"));
  _alternar->definir(p);
}

void FolhaEntrar::verConta() {
  const QString email = _email->editor()->text().trimmed();
  // Left untrimmed, because spaces at either end can be part of a password.
  const QString senha = _senha->editor()->text();
  // A rough check only: "a@" with any password passes, while an empty password or an e-mail
  // without "@" leaves the sheet open and reports nothing.
  if (!email.contains(u'@') || senha.isEmpty()) return;
  if (_fechar) _fechar(PedidoEntrada{.metodo = QStringLiteral("email"), .email = email, .senha = senha});
}

// ---- Provider chooser ----

FolhaEscolherProvedor::FolhaEscolherProvedor(const ContaJogoEscopo::Ambiente& ambiente, std::vector<QString> provedores,
                                             std::function<void(QString)> fechar, QWidget* pai)
    : MolduraFolha(ambiente, pai) {
  setObjectName(QStringLiteral("conta-folha-provedor"));
  QVBoxLayout* c = coluna();
  c->addWidget(texto(tx(QStringLiteral("vincular_conta")), ambiente.tema.estilo(18, std::nullopt, 800)));
  // Appended to the by-value parameter, so the caller's list does not change. A list that already
  // holds "email" would show that button twice.
  provedores.push_back(QStringLiteral("email"));
  for (const QString& id : provedores) {
    const QString rotulo = id == QLatin1String("email")
                               ? tx(QStringLiteral("email"))
                               : tx(QStringLiteral("salvar_com"), {{QStringLiteral("p"), nomeProvedor(id)}});
    // Each button copies fechar and id, since both end with the constructor while the taps come
    // later.
    c->addWidget(new BotaoProvedor({.metodo = id, .rotulo = rotulo, .aoTocar = [fechar, id] {
                                      if (fechar) fechar(id);
                                    }}));
  }
}

// A null contexto or one without a navigator gives none, just as a dismissal does, so the caller
// cannot tell these apart.
QCoro::Task<std::optional<QString>> escolherProvedor(QWidget* contexto, std::vector<QString> provedores) {
  std::function<QWidget*(const ContaJogoEscopo::Ambiente&, std::function<void(QString)>)> construir =
      [provedores](const ContaJogoEscopo::Ambiente& a, std::function<void(QString)> fechar) -> QWidget* {
    return new FolhaEscolherProvedor(a, provedores, std::move(fechar));
  };
  const QString nome = QStringLiteral("conta:escolher-provedor");
  std::optional<QString> r = co_await abrirFolha<QString>(contexto, nome, 480, construir);
  co_return r;
}

}  // namespace folhas_conta

// The parameters are taken by value so that they live in the coroutine while the sheet is open.
// The builder runs inside abrirFolha, once the theme and language at contexto are known.
QCoro::Task<std::optional<PedidoEntrada>> mostrarEntrarConta(QWidget* contexto, std::vector<QString> provedores) {
  std::function<QWidget*(const ContaJogoEscopo::Ambiente&, std::function<void(PedidoEntrada)>)> construir =
      [provedores](const ContaJogoEscopo::Ambiente& a, std::function<void(PedidoEntrada)> fechar) -> QWidget* {
    return new folhas_conta::FolhaEntrar(a, provedores, std::move(fechar));
  };
  const QString nome = QStringLiteral("conta:entrar");
  std::optional<PedidoEntrada> r = co_await folhas_conta::abrirFolha<PedidoEntrada>(contexto, nome, 480, construir);
  co_return r;
}
