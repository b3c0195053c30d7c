/*
 * Builds the sheet that compares the account on this device with the one being signed in to, and
 * reports which of them the player keeps. `mostrarPreviaConta` opens the sheet and awaits its
 * answer; the sheet makes two cards from the two summaries and gives them to a pair widget, which
 * sets them side by side or stacked according to its width. The answer travels back through the
 * `fechar` callback given to the sheet. When the local account is a guest, the main button needs
 * two taps, the first of which reveals a notice and renames the button.
 */
#include "src/conta_jogo/folha_previa.hpp"

#include "src/conta_jogo/elementos_conta.hpp"
#include "src/conta_jogo/textos_conta.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/icones.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QVBoxLayout>

// Day and month are padded to two digits, and the order depends on the language prefix, so "pt"
// and "pt_BR" behave alike. 5 March 2024 gives "05/03/2024" for these and "2024/03/05" for other
// languages. The date is taken as `data` holds it, without a time zone conversion.
QString dataCurta(const QDateTime& data, const QString& idioma) {
  const QDate d = data.date();
  const QString dia = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
  const QString mes = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
  const QString ano = QString::number(d.year());
  if (idioma.startsWith(QLatin1String("pt"))) return dia + u'/' + mes + u'/' + ano;
  return ano + u'/' + mes + u'/' + dia;
}

namespace folha_previa {

namespace {

// Mixes `cor` into `fundo` channel by channel and keeps the alpha of `fundo`, so a tint over an
// opaque surface stays opaque. With opacity 0.10, an opaque colour channel of 1.0 over 0.2 gives
// 0.1 + 0.18 = 0.28.
QColor sobre(QColor cor, double opacidade, const QColor& fundo) {
  const double a = opacidade * cor.alphaF();
  return QColor::fromRgbF(static_cast<float>(cor.redF() * a + fundo.redF() * (1 - a)),
                          static_cast<float>(cor.greenF() * a + fundo.greenF() * (1 - a)),
                          static_cast<float>(cor.blueF() * a + fundo.blueF() * (1 - a)), fundo.alphaF());
}

QColor opaco(QColor c, double opacidade) {
  c.setAlphaF(static_cast<float>(c.alphaF() * opacidade));
  return c;
}

TextoVorane* linhaUnica(const QString& s, const tema::EstiloTexto& e, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* t = new TextoVorane(s, e);
  t->definirMaxLinhas(1);
  t->definirAlinhamento(a);
  // Ignored makes the layout disregard the text's own width, so a long name or label cannot widen
  // the card; the line takes whatever width is left.
  t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return t;
}

// The guest notice: a box in the warning colour with the collection glyph and its text.
class Aviso : public QWidget {
public:
  Aviso(const TemaConta& t, const QString& texto) : _tema(t) {
    setObjectName(QStringLiteral("previa-aviso-guardado"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(10);
    l->addWidget(icones::iconeDe(Gx::colecao, t.aviso, 18), 0, Qt::AlignTop);
    auto* txt = new TextoVorane(texto, t.estilo(12.5, t.texto, 500));
    l->addWidget(txt, 1);
  }
  // The text wraps, so the height depends on the width. `tocouPrincipal` also uses this answer as
  // the end value of the opening animation.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return layout()->totalHeightForWidth(w); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    // The half pixel inset keeps the 1 pixel border, which is drawn centred on the path, inside
    // the widget instead of being cut at its edges.
    forma.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _tema.raio, _tema.raio);
    p.fillPath(forma, opaco(_tema.aviso, 0.10));
    p.setPen(QPen(opaco(_tema.aviso, 0.35), 1));
    p.drawPath(forma);
  }

private:
  TemaConta _tema;
};

}  // namespace

// ---- Card ----

CartaoPrevia::CartaoPrevia(const ContaJogoEscopo::Ambiente& ambiente, QString chave, QString titulo, const ResumoConta& resumo,
                           bool destacado, Gx glifo, std::optional<QString> metodo, QWidget* avatar, QWidget* pai)
    : PainelVorane(nullptr, {}, pai) {
  const TemaConta& t = ambiente.tema;
  const auto tx = [&](const QString& k, const TextosConta::Vars& v = {}) { return TextosConta::t(k, ambiente.idioma, v); };
  setObjectName(chave);
  // The highlighted card differs only in colour: a 9% accent tint and a 60% accent border, against
  // a 10% tint of the border colour and the plain border.
  PainelVorane::definir(ParamsPainel{.recuo = {12, 12, 12, 12},
                       .cor = destacado ? sobre(t.destaque, 0.09, t.superficie) : sobre(t.borda, 0.10, t.superficie),
                       .borda = destacado ? opaco(t.destaque, 0.60) : t.borda,
                       .chanfro = t.raio,
                       .opacidade = 1.0});
  auto* corpo = new QWidget;
  auto* c = new QVBoxLayout(corpo);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(8);

  auto* cabeca = new QHBoxLayout;
  cabeca->setSpacing(6);
  // A sign-in method takes precedence over `glifo`, which is then not drawn.
  if (metodo) cabeca->addWidget(new MarcaProvedor(*metodo, 13));
  else cabeca->addWidget(icones::iconeDe(glifo, t.suave, 13));
  cabeca->addWidget(linhaUnica(titulo, t.estilo(12, t.suave, 700)), 1);
  c->addLayout(cabeca);

  auto* quem = new QHBoxLayout;
  quem->setSpacing(10);
  // The avatar builder may return null; the names then take the whole row.
  if (avatar) quem->addWidget(avatar, 0, Qt::AlignVCenter);
  auto* nomes = new QVBoxLayout;
  nomes->setSpacing(2);
  nomes->addWidget(linhaUnica(resumo.nome, t.estilo(15, t.texto, 800)));
  if (resumo.nivel)
    nomes->addWidget(linhaUnica(tx(QStringLiteral("nivel"), {{QStringLiteral("nivel"), QString::number(*resumo.nivel)}}),
                                t.estilo(12, t.suave, 600)));
  quem->addLayout(nomes, 1);
  c->addLayout(quem);

  // Shows at most the first three progress rows, in the order received, and `_linhas` keeps copies
  // of exactly those shown. Five rows give three lines; an empty list gives none.
  for (std::size_t i = 0; i < resumo.resumo.size() && i < 3; ++i) {
    const LinhaProgresso& l = resumo.resumo[i];
    _linhas.push_back(l);
    auto* linha = new QHBoxLayout;
    linha->addWidget(linhaUnica(l.rotulo, t.estilo(12, t.suave, 500)), 1);
    auto* valor = new TextoVorane(l.valor, t.estilo(12, t.texto, 800));
    valor->setObjectName(QStringLiteral("previa-valor"));
    valor->definirMaxLinhas(1);
    linha->addWidget(valor, 0);
    c->addLayout(linha);
  }
  if (resumo.emailMascarado) c->addWidget(linhaUnica(*resumo.emailMascarado, t.estilo(12, t.suave, 500)));
  // A guest's creation date is left out even when it is known; the guest chip below appears
  // instead.
  if (resumo.criadaEm && !resumo.convidado) {
    auto* desde = linhaUnica(tx(QStringLiteral("desde"), {{QStringLiteral("d"), dataCurta(*resumo.criadaEm, ambiente.idioma)}}),
                             t.estilo(12, t.suave, 500));
    desde->setObjectName(QStringLiteral("previa-desde"));
    c->addWidget(desde);
  }
  if (resumo.convidado) {
    auto* chip = new ChipConta(tx(QStringLiteral("convidado")), std::nullopt, t.aviso);
    chip->setObjectName(QStringLiteral("previa-chip-convidado"));
    c->addWidget(chip, 0, Qt::AlignLeft);
  }
  // Side by side, both cards get the same height. The stretch collects the spare space of the
  // shorter one at the bottom, so its rows stay together at the top.
  c->addStretch(1);
  definirFilho(corpo);
}

// ---- Pair of cards ----

namespace {
constexpr int ladoSeta = 20;
constexpr int espaco = 10;
}  // namespace

ParCartoes::ParCartoes(QWidget* local, QWidget* conta, QWidget* seta, QWidget* pai)
    : QWidget(pai), _local(local), _conta(conta), _seta(seta) {
  // The pair becomes the Qt parent of all three widgets and so owns them. No layout manages them;
  // `posicionar` sets their geometry by hand.
  for (QWidget* w : {_local, _conta, _seta}) w->setParent(this);
  QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Without this flag the parent layout would not ask for `heightForWidth`, and the stacked
  // arrangement would not get the height it needs.
  politica.setHeightForWidth(true);
  setSizePolicy(politica);
}

void ParCartoes::definirLarguraLado(int largura) {
  if (largura == _larguraLado) return;
  _larguraLado = largura;
  // Both calls are needed: the parent layout must ask for the height again, and the children must
  // move even if the pair keeps its size and gets no resize event.
  updateGeometry();
  posicionar();
}

// Must use the same rule and arithmetic as `posicionar`, or the height reserved will not match the
// cards. Side by side the taller card decides; stacked, the two heights and one gap add up, so 150
// and 170 need 330.
int ParCartoes::heightForWidth(int largura) const {
  const auto altura = [](QWidget* w, int l) { return w->hasHeightForWidth() ? w->heightForWidth(l) : w->sizeHint().height(); };
  if (ladoEm(largura)) {
    // The arrow and a gap on each side of it come off before halving: 300 gives (300 - 20 - 20) /
    // 2 = 130 per card. The lower bound avoids a negative width on a very narrow pair.
    const int cw = std::max(0, (largura - ladoSeta - 2 * espaco) / 2);
    return std::max(altura(_local, cw), altura(_conta, cw));
  }
  return altura(_local, largura) + espaco + altura(_conta, largura);
}

QSize ParCartoes::sizeHint() const { return {320, heightForWidth(320)}; }

void ParCartoes::resizeEvent(QResizeEvent*) { posicionar(); }

void ParCartoes::posicionar() {
  const auto altura = [](QWidget* w, int l) { return w->hasHeightForWidth() ? w->heightForWidth(l) : w->sizeHint().height(); };
  const int w = width();
  if (ladoEm(w)) {
    const int cw = std::max(0, (w - ladoSeta - 2 * espaco) / 2);
    // Both cards fill the pair's height, but never get less than the taller one needs.
    const int h = std::max(height(), std::max(altura(_local, cw), altura(_conta, cw)));
    _local->setGeometry(0, 0, cw, h);
    _seta->setGeometry(cw + espaco, (h - ladoSeta) / 2, ladoSeta, ladoSeta);
    // Placed from the right edge, so an odd pixel lost in the halving widens the gap instead of
    // leaving a strip. At 301 the cards are 130 wide and this one starts at 171.
    _conta->setGeometry(w - cw, 0, cw, h);
    _seta->show();
  } else {
    const int h1 = altura(_local, w);
    _local->setGeometry(0, 0, w, h1);
    _conta->setGeometry(0, h1 + espaco, w, altura(_conta, w));
    _seta->hide();
  }
}

// ---- Sheet ----

FolhaPreviaConta::FolhaPreviaConta(const ContaJogoEscopo::Ambiente& ambiente, ConstrutorAvatar avatar, ResumoConta conta,
                                   ResumoConta local, QString metodo, std::function<void(EscolhaPrevia)> fechar, QWidget* pai)
    : MolduraFolha(ambiente, pai), _conta(std::move(conta)), _local(std::move(local)), _fechar(std::move(fechar)) {
  setObjectName(QStringLiteral("conta-folha-previa"));
  const TemaConta& t = ambiente.tema;
  QVBoxLayout* c = coluna();
  c->setContentsMargins(20, 10, 20, 20);

  auto* alca = new QWidget;
  alca->setFixedSize(40, 4);
  alca->setObjectName(QStringLiteral("previa-alca"));
  alca->setAutoFillBackground(true);
  QPalette pal = alca->palette();
  pal.setColor(QPalette::Window, t.borda);
  alca->setPalette(pal);
  c->addWidget(alca, 0, Qt::AlignHCenter);

  auto* titulo = new TextoVorane(tx(QStringLiteral("previa_titulo")), t.estilo(18, std::nullopt, 800));
  titulo->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  c->addWidget(titulo);
  auto* escolha = new TextoVorane(tx(QStringLiteral("escolha_txt")), t.estilo(13, t.suave, 500));
  escolha->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  c->addWidget(escolha);

  // An empty `avatar` falls back to the package's own avatar, which takes the name when the
  // summary has no initial.
  const ConstrutorAvatar fazerAvatar = avatar ? avatar : [](const ResumoConta& r) -> QWidget* {
    return new AvatarConta(r.fotoUrl, r.inicial.value_or(r.nome), r.cor, 36);
  };
  const QString tituloConta = tx(QStringLiteral("conta_de"), {{QStringLiteral("p"), metodo == QLatin1String("email")
                                                                                     ? tx(QStringLiteral("email"))
                                                                                     : nomeProvedor(metodo)}});
  // The cards read the members `_local` and `_conta`, because the constructor's parameters were
  // already moved from.
  auto* cartaoLocal = new CartaoPrevia(ambiente, QStringLiteral("previa-local"), tx(QStringLiteral("neste_aparelho")), _local,
                                       false, Gx::servidor, std::nullopt, fazerAvatar(_local));
  auto* cartaoConta = new CartaoPrevia(ambiente, QStringLiteral("previa-conta"), tituloConta, _conta, true, Gx::servidor,
                                       metodo, fazerAvatar(_conta));
  _par = new ParCartoes(cartaoLocal, cartaoConta, icones::iconeDe(Gx::avancar, t.suave, ladoSeta));
  // Side by side on a sheet at least 340 wide: the height asked for a width follows the same rule.
  const QMargins margens = c->contentsMargins();
  // The pair compares its own width, not the sheet's, so the side margins come off: 340 - 20 - 20
  // = 300.
  _par->definirLarguraLado(340 - margens.left() - margens.right());
  c->addWidget(_par);

  _aviso = new Aviso(t, tx(QStringLiteral("convidado_guardado_txt")));
  // Zero height is the start of the opening animation; `tocouPrincipal` shows the notice and lets
  // it grow.
  _aviso->setMaximumHeight(0);
  _aviso->hide();
  c->addWidget(_aviso);

  _principal = new BotaoConta({.rotulo = tx(QStringLiteral("usar_conta")),
                               .aoTocar = [this] { tocouPrincipal(); },
                               .glifo = Gx::avancar,
                               .tipo = TipoBotaoConta::primario,
                               .larguraTotal = true,
                               .chave = QStringLiteral("previa-usar-conta")});
  c->addWidget(_principal);
  c->addWidget(new BotaoConta({.rotulo = tx(QStringLiteral("ficar_aqui")),
                               .aoTocar =
                                   [this] {
                                     if (_fechar) _fechar(EscolhaPrevia::ficarAqui);
                                   },
                               .glifo = Gx::servidor,
                               .tipo = TipoBotaoConta::secundario,
                               .larguraTotal = true,
                               .chave = QStringLiteral("previa-ficar")}));

  // The sheet grows over 180 ms when the notice appears.
  _crescer = new QVariantAnimation(this);
  _crescer->setDuration(180);
  _crescer->setEasingCurve(QEasingCurve::OutCubic);
  connect(_crescer, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    _aviso->setMaximumHeight(v.toInt());
    tamanhoMudou();
  });
  connect(_crescer, &QVariantAnimation::finished, this, [this] {
    // Lifts the cap left by the last frame, so the notice can grow taller if a narrower sheet
    // wraps its text onto more lines.
    _aviso->setMaximumHeight(QWIDGETSIZE_MAX);
    tamanhoMudou();
  });
}



// If the local account is not a guest, the first tap answers `usarConta`. For a guest, the first
// tap only sets `_confirmando`, reveals the notice and changes the button; the next tap answers,
// even while the animation is still running.
void FolhaPreviaConta::tocouPrincipal() {
  if (!_local.convidado || _confirmando) {
    if (_fechar) _fechar(EscolhaPrevia::usarConta);
    return;
  }
  _confirmando = true;
  // Starts from the button's current parameters, so its action, glyph and width are kept and only
  // the label and key change.
  ParamsBotaoConta p = _principal->params();
  p.rotulo = tx(QStringLiteral("confirmar_troca"));
  p.chave = QStringLiteral("previa-confirmar");
  _principal->definir(p);
  _aviso->show();
  // The 40 is the sheet's left and right margins: a 400 wide sheet measures the notice at 360. The
  // minimum of 1 covers a sheet that has no usable width yet.
  const int alvo = _aviso->heightForWidth(std::max(1, width() - 40));
  if (animacoes::desligadas()) {
    _aviso->setMaximumHeight(QWIDGETSIZE_MAX);
    tamanhoMudou();
  } else {
    _crescer->setStartValue(0);
    _crescer->setEndValue(alvo);
    _crescer->start();
  }
}

}  // namespace folha_previa

QCoro::Task<std::optional<EscolhaPrevia>> mostrarPreviaConta(QWidget* contexto, ConstrutorAvatar avatar, ResumoConta conta,
                                                             ResumoConta local, QString metodo) {
  // The builder holds its own copies of the summaries and passes copies on, so each call can build
  // a complete sheet. It stays in the coroutine's frame while the answer is awaited.
  std::function<QWidget*(const ContaJogoEscopo::Ambiente&, std::function<void(EscolhaPrevia)>)> construir =
      [avatar, conta, local, metodo](const ContaJogoEscopo::Ambiente& a, std::function<void(EscolhaPrevia)> fechar) -> QWidget* {
    return new folha_previa::FolhaPreviaConta(a, avatar, conta, local, metodo, std::move(fechar));
  };
  const QString nome = QStringLiteral("conta:previa");
  // An empty result is passed on unchanged, so callers must handle it apart from the two choices.
  std::optional<EscolhaPrevia> r = co_await folhas_conta::abrirFolha<EscolhaPrevia>(contexto, nome, 620, construir);
  co_return r;
}
