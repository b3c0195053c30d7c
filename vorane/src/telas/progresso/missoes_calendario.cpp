// The daily calendar tab: its header, the grid of day squares with today's pulse, and the streak.
#include "src/telas/progresso/missoes.hpp"

#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/widgets/recompensas.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace missoes {

namespace {

using tema::cores::ouro;
using tema::cores::acento;
using tema::cores::verde;
using tema::cores::borda;
using tema::cores::textoApagado;
using tema::cores::bronze;
using tema::cores::erro;

// Strict on purpose of type: a missing field, the number 1 or the string "true" all count as
// false.
bool verdadeiro(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return false;
  const auto it = mapa.find(chave);
  return it != mapa.end() && it->is_boolean() && it->get<bool>();
}

// Holds just the entries that are maps, so its size matches the number of icons built from it.
Json lista(const Json& mapa, const char* chave) {
  Json r = Json::array();
  for (const Json& x : mapas(mapa, chave)) r.push_back(x);
  return r;
}

// Made without a parent; the layout or panel that receives the label gives it one.
QWidget* rotulo(const QString& texto, tema::EstiloTexto estilo, int linhas = 1) {
  auto* t = new TextoVorane(texto, std::move(estilo));
  t->definirMaxLinhas(linhas);
  return t;
}

}  // namespace

// "2031-03" has 7 characters and yields 3; "2031-13" and "2031-3" both yield 1. The result is
// always 1..12, which the month's text key in Calendario relies on.
int mesDe(const Json& documento) {
  const QString mes = textoServidor(documento, "mes");
  if (mes.size() < 7) return 1;
  bool ok = false;
  const int m = mes.mid(5, 2).toInt(&ok);
  return ok && m >= 1 && m <= 12 ? m : 1;
}

// 30 squares give 39 / 10 = 3 rows and 31 give 4. No squares still give 1, which keeps the
// division by _linhas valid, and 45 are held at 4, so _arranjarGrade hides those past the
// fortieth.
int linhasGrade(int casas) { return std::clamp((casas + 9) / 10, 1, 4); }

// An amount of 100 followed by 50 pass XP reads "100 + XP 50". Entries that are not maps are
// skipped, and anything but a list gives an empty string.
QString linhaQuantidades(const QString& lingua, const Json& premios) {
  const Textos tx(lingua);
  QStringList partes;
  if (premios.is_array())
    for (const Json& r : premios) {
      if (!r.is_object()) continue;
      const QString n = tx.n(recompensas::qtdDe(r));
      partes << (recompensas::tipoDe(r) == QLatin1String("xp_passe") ? QStringLiteral("XP ") + n : n);
    }
  return partes.join(QStringLiteral(" + "));
}

// On a track 300 wide, day 7 gives 70 - 46 = 24, day 3 gives 30 - 46 and is held at 0, and day 30
// gives 254, which puts the box flush with the right end.
double xMarco(double dias, double largura) { return std::max(0.0, dias / 30.0 * largura - 46); }

// ---- Day square ----

namespace {

// The pulsing plate behind a day's content: the only part that repaints with the pulse.
class PlacaCasa final : public QWidget {
public:
  // Mouse events pass through to the Casa, which handles the tap. The Casa is also the parent, so
  // the pointer stays valid for as long as the plate exists.
  explicit PlacaCasa(Casa* casa) : QWidget(casa), _casa(casa) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = _casa->escala();
    // The 3 px margin leaves room for the pulse. A square 60 wide has a 54 wide plate, which at
    // scale 1.05 grows by 1.35 px on each side.
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    // Moving the centre to the origin and back makes the plate grow around its middle instead of
    // its top-left corner.
    p.translate(r.center());
    p.scale(s, s);
    p.translate(-r.center());
    p.setOpacity(_casa->opacidadeFundo());
    tema::pintarPainel(p, r, _casa->corFundo(), _casa->corBorda(), 7);
    // The day number in the top-left corner, over the plate.
    p.setOpacity(1.0);
    tema::desenharTexto(p, QRectF(r.left() + 6, r.top() + 2, 30, 16), tema::tituloEstilo(12, {.cor = _casa->corNumero(), .espaco = 0}),
                        QString::number(_casa->numero()), Qt::AlignLeft | Qt::AlignTop, 1);
  }

private:
  Casa* _casa;
};

}  // namespace

// Siblings stack in order of creation: plate, content, then mark on top. The opacity effect sits
// on _conteudo, so it fades icons and amounts together while the mark, a child of the square
// itself, keeps its full colour.
Casa::Casa(Json dia_, QVariantAnimation* pulso, std::function<void()> tocar, QWidget* pai)
    : ControleVorane(pai), dia(std::move(dia_)), _tocar(std::move(tocar)), _pulso(pulso) {
  setObjectName(QStringLiteral("missoes-casa"));
  _placa = new PlacaCasa(this);
  _conteudo = new QWidget(this);
  _conteudo->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* efeito = new QGraphicsOpacityEffect(_conteudo);
  efeito->setOpacity(opacidadeConteudo());
  _conteudo->setGraphicsEffect(efeito);
  const double lado = tamanhoIcone();
  // The icons start at their base size; _arranjar makes them again when the square turns out too
  // small for them.
  for (const Json& r : lista(dia, "recompensa")) _icones.push_back(new IconeRecompensa(r, lado, _conteudo));
  _linha = new TextoVorane(textoQuantidades(), tema::corpoEstilo(12, {.cor = corLinha(), .peso = 800}), _conteudo);
  _linha->definirMaxLinhas(1);
  _linha->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  if (recebido()) _marca = icones::iconeDe(Gx::check, QColor::fromRgba(verde), 16, this);
  else if (perdido()) _marca = icones::iconeDe(Gx::fechar, QColor::fromRgba(erro), 12, this);
  if (_marca) _marca->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Only today's unclaimed square follows the pulse. With the plate as context, the connection
  // ends when the plate is destroyed.
  if (pulsa() && _pulso) connect(_pulso, &QVariantAnimation::valueChanged, _placa, [this] { _placa->update(); });
  atualizarAtivo();
}

int Casa::numero() const { return inteiro(dia, "dia", 0); }
bool Casa::hoje() const { return textoServidor(dia, "estado") == QLatin1String("hoje"); }
bool Casa::recebido() const { return textoServidor(dia, "estado") == QLatin1String("recebido"); }
bool Casa::perdido() const { return textoServidor(dia, "estado") == QLatin1String("perdido"); }
bool Casa::destaque() const { return verdadeiro(dia, "destaque"); }

// Today wins over a highlight. Day 30 gets its gold border just when it is highlighted, whereas
// corFundo gives it the gold background either way.
QColor Casa::corBorda() const {
  if (hoje()) return QColor::fromRgba(acento);
  if (destaque()) return QColor::fromRgba(numero() == 30 ? ouro : tema::cores::roxo);
  return QColor::fromRgba(borda);
}

QColor Casa::corFundo() const {
  if (hoje()) return QColor::fromRgba(tema::cores::fundoAcento);
  if (numero() == 30) return QColor::fromRgba(tema::cores::fundoOuro);
  return QColor::fromRgba(tema::cores::superficie);
}

double Casa::opacidadeFundo() const { return perdido() ? 0.55 : 0.9; }
QColor Casa::corNumero() const { return QColor::fromRgba(hoje() ? acento : (perdido() ? textoApagado : tema::cores::textoClaro)); }
double Casa::opacidadeConteudo() const { return recebido() ? 0.35 : (perdido() ? 0.3 : 1.0); }

// A lone reward gets a larger icon, 28 if highlighted and 24 if not. Several rewards, or none, use
// 20.
double Casa::tamanhoIcone() const {
  const std::size_t n = lista(dia, "recompensa").size();
  if (n == 1) return destaque() ? 28 : 24;
  return 20;
}

QString Casa::textoQuantidades() const { return linhaQuantidades(Textos::de(parentWidget()).idioma(), lista(dia, "recompensa")); }

// One reward in "prismas" is enough to colour the whole amounts line.
QColor Casa::corLinha() const {
  const Json r = lista(dia, "recompensa");
  const bool prismas = std::any_of(r.begin(), r.end(), [](const Json& x) { return recompensas::tipoDe(x) == QLatin1String("prismas"); });
  return QColor::fromRgba(prismas ? tema::cores::roxoClaro : tema::cores::cianoClaro);
}

// The shared animation runs evenly from 0 to 1 and back, and the easing is applied here. A value
// of 0.25 eases to 0.0625 and gives about 1.003, 0.5 gives 1.025 and 1 gives 1.05.
double Casa::escala() const {
  if (!pulsa() || !_pulso) return 1.0;
  const double t = _pulso->currentValue().toDouble();
  return 1.0 + 0.05 * QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(std::clamp(t, 0.0, 1.0));
}

// A square without a tap action is announced as plain text, so it does not pass for a button.
QAccessible::Role Casa::papelAcessivel() const { return ativo() ? QAccessible::Button : QAccessible::StaticText; }

QString Casa::nomeAcessivel() const {
  const Textos tx = Textos::de(this);
  QStringList nomes;
  for (const Json& r : lista(dia, "recompensa")) nomes << recompensas::nomeRecompensa(tx, r);
  QString r = tx.t(QStringLiteral("dia_x"), {{QStringLiteral("n"), QString::number(numero())}}) + QStringLiteral(": ") +
              nomes.join(QStringLiteral(", ")) + QStringLiteral(" — ");
  if (recebido()) r += tx.t(QStringLiteral("coletada"));
  else if (perdido()) r += tx.t(QStringLiteral("cal_perdido"));
  else if (hoje()) r += tx.t(QStringLiteral("cal_hoje"));
  return r;
}

void Casa::acao() {
  if (_tocar) _tocar();
}

// The content is arranged here because the fit depends on the size of the square, which the
// constructor does not know yet.
void Casa::resizeEvent(QResizeEvent* e) {
  ControleVorane::resizeEvent(e);
  _placa->setGeometry(rect());
  _arranjar();
}

// The content centred below the day number, scaled down (never up) to fit: the icons are made
// again at the fitting size.
void Casa::_arranjar() {
  // The larger top inset leaves space for the day number that the plate paints.
  const QRectF livre = QRectF(rect()).adjusted(6, 18, -6, -4);
  _conteudo->setGeometry(livre.toRect());
  const double ladoBase = tamanhoIcone();
  const int n = static_cast<int>(_icones.size());
  const double espaco = 3;
  const double larguraIcones = n * ladoBase + std::max(0, n - 1) * espaco;
  const auto estilo = tema::corpoEstilo(12, {.peso = 800});
  const double larguraLinha = tema::larguraTexto(estilo, _linha->texto());
  const double alturaBase = ladoBase + 2 + estilo.alturaLinha();
  // The tighter of width and height decides. With 38 px free and two icons of 20 and a gap of 3,
  // the scale is 38 / 43 = 0.88, if the text and the height fit. The 1.0 inside the max avoids a
  // division by zero when there are neither icons nor text.
  const double s = std::min({1.0, livre.width() / std::max({larguraIcones, larguraLinha, 1.0}), livre.height() / alturaBase});
  // Rounded down to whole pixels, so the 20 px icon above becomes 17, and kept at 6 or more.
  const double lado = std::max(6.0, std::floor(ladoBase * s));
  // Icons are replaced only when the fitted size really differs, which spares a rebuild on most
  // small resizes. The cast holds because _icones receives nothing but IconeRecompensa.
  if (n > 0 && std::abs(static_cast<IconeRecompensa*>(_icones[0])->tamanho - lado) > 0.5) {
    const Json premios = lista(dia, "recompensa");
    // Deleted at once, not later, so old and new icons do not overlap.
    for (QWidget* w : _icones) delete w;
    _icones.clear();
    for (const Json& r : premios) {
      auto* icone = new IconeRecompensa(r, lado, _conteudo);
      // A child added to a parent that is already visible stays hidden until it is shown
      // explicitly.
      icone->show();
      _icones.push_back(icone);
    }
  }
  const double largura = n * lado + std::max(0, n - 1) * espaco;
  // The text shrinks along with the icons but stops at 0.6, a size of 7.2, to remain readable.
  const double alturaTexto = estilo.alturaLinha() * std::max(0.6, s);
  // Centres icon, 2 px gap and text as one block; when the block is taller than the space it
  // starts at the top.
  const double y0 = std::max(0.0, (livre.height() - (lado + 2 + alturaTexto)) / 2);
  double x = (livre.width() - largura) / 2;
  for (QWidget* w : _icones) {
    w->setGeometry(static_cast<int>(std::round(x)), static_cast<int>(std::round(y0)), static_cast<int>(lado), static_cast<int>(lado));
    x += lado + espaco;
  }
  // The style is replaced as a whole, so the colour has to be given again with the new size.
  _linha->definirEstilo(tema::corpoEstilo(12 * std::max(0.6, s), {.cor = corLinha(), .peso = 800}));
  _linha->setGeometry(0, static_cast<int>(std::round(y0 + lado + 2)), static_cast<int>(livre.width()), static_cast<int>(std::ceil(alturaTexto)) + 2);
  if (_marca) {
    const QSize m = _marca->sizeHint();
    _marca->setGeometry(width() - 6 - m.width(), 6, m.width(), m.height());
  }
}

void Casa::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (focoDeTeclado()) desenharFoco(p, tema::caminhoChanfro(QRectF(rect()).adjusted(3, 3, -3, -3), 7));
}

// ---- Streak ----

MarcoSequencia::MarcoSequencia(Json marco_, QWidget* pai) : QWidget(pai), marco(std::move(marco_)) {
  setObjectName(QStringLiteral("missoes-marco"));
  const Textos tx = Textos::de(pai);
  const Json premios = lista(marco, "recompensa");
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(3, 0, 2, 0);
  l->setSpacing(1);
  const QRgb cor = feito() ? ouro : textoApagado;
  auto* texto = new TextoVorane(dias() ? QString::number(*dias()) : QString(), tema::tituloEstilo(9.5, {.cor = QColor::fromRgba(cor), .espaco = 0}));
  texto->definirMaxLinhas(1);
  // The width is rounded up and fixed so that the layout cannot squeeze the number when icons
  // follow it.
  texto->setFixedWidth(static_cast<int>(std::ceil(tema::larguraTexto(texto->estilo(), texto->texto()))) + 1);
  l->addWidget(texto, 0, Qt::AlignVCenter);
  for (const Json& r : premios) {
    // The box has a fixed width, so further rewards are left out.
    if (_icones == 2) break;
    l->addWidget(new IconeRecompensa(r, 13), 0, Qt::AlignVCenter);
    ++_icones;
  }
  l->addStretch(1);
  // These sizes are tied to others: xMarco subtracts the same 46, and TrilhaSequencia fixes its
  // height at the same 22. Change them together.
  setFixedSize(46, 22);
  if (dias()) setToolTip(tx.t(QStringLiteral("seq_marco"), {{QStringLiteral("n"), QString::number(*dias())}}));
}

std::optional<int> MarcoSequencia::dias() const {
  // inteiro does not return negative numbers read from the document, so the lowest int can only be
  // the default and marks a missing value. Day 0 remains a real value.
  const int v = inteiro(marco, "dias", std::numeric_limits<int>::min());
  if (v == std::numeric_limits<int>::min()) return std::nullopt;
  return v;
}

bool MarcoSequencia::feito() const { return verdadeiro(marco, "feito"); }

void MarcoSequencia::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  tema::pintarPainel(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), tema::cor(feito() ? 0xFF3A2C0E : tema::cores::superficie),
                     QColor::fromRgba(feito() ? ouro : borda), 4);
}

namespace {

// The 30-day track: the background bar, the bronze-to-gold progress and the milestone boxes.
class TrilhaSequencia final : public QWidget {
public:
  // Despite its name, the marcos parameter is the whole streak map; the list is taken from its
  // "marcos" field.
  TrilhaSequencia(double progresso, const Json& marcos, QWidget* pai) : QWidget(pai), _progresso(progresso) {
    setObjectName(QStringLiteral("missoes-seq-trilha"));
    setFixedHeight(22);
    setMinimumWidth(60);
    for (const Json& m : mapas(marcos, "marcos")) {
      auto* marco = new MarcoSequencia(m, this);
      // A milestone without "dias" has no place on the track.
      if (!marco->dias()) {
        // Dropping these boxes here is what lets resizeEvent dereference dias() without a check.
        delete marco;
        continue;
      }
      _marcos.push_back(marco);
    }
  }
  const std::vector<MarcoSequencia*>& marcos() const { return _marcos; }

protected:
  // A box's place depends on the track's width, so the boxes are placed again on every resize.
  void resizeEvent(QResizeEvent*) override {
    for (MarcoSequencia* m : _marcos) m->move(static_cast<int>(std::round(xMarco(*m->dias(), width()))), 0);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRectF fundo(0, (height() - 6) / 2.0, width(), 6);
    p.fillRect(fundo, QColor::fromRgba(tema::cores::campo));
    // The gradient spans the filled part, so its right end is gold at any progress. The minimum of
    // 1 keeps the gradient from having zero length when there is no progress.
    QLinearGradient g(0, 0, std::max(1.0, width() * _progresso), 0);
    g.setColorAt(0, QColor::fromRgba(bronze));
    g.setColorAt(1, QColor::fromRgba(ouro));
    p.fillRect(QRectF(fundo.left(), fundo.top(), width() * _progresso, 6), g);
  }

private:
  double _progresso;
  std::vector<MarcoSequencia*> _marcos;
};

}  // namespace

Sequencia::Sequencia(Json sequencia_, QWidget* pai) : QWidget(pai), sequencia(std::move(sequencia_)) {
  setObjectName(QStringLiteral("missoes-sequencia"));
  const Textos tx = Textos::de(pai);
  auto* linhaW = new QWidget;
  // The row has no parent yet, so it takes the language by hand. The milestone boxes inherit it
  // through the track and use it for their tooltips.
  linhaW->setLocale(pai ? pai->locale() : locale());
  auto* l = new QHBoxLayout(linhaW);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  l->addWidget(icones::iconeDe(Gx::fogo, QColor::fromRgba(ouro), 22), 0, Qt::AlignVCenter);
  const QString dias = QString::number(inteiro(sequencia, "dias", 0));
  l->addWidget(rotulo(tx.t(QStringLiteral("seq_dias"), {{QStringLiteral("n"), dias}}),
                      tema::tituloEstilo(14, {.cor = QColor::fromRgba(ouro)})),
               0, Qt::AlignVCenter);
  _trilha = new TrilhaSequencia(progresso(), sequencia, linhaW);
  // The stretch gives the track the width that the other items leave over.
  l->addWidget(_trilha, 1, Qt::AlignVCenter);
  auto* explica = rotulo(tx.t(QStringLiteral("seq_explica")), tema::corpoEstilo(12, {.cor = QColor::fromRgba(textoApagado)}), 2);
  explica->setMaximumWidth(220);
  l->addWidget(explica, 0, Qt::AlignVCenter);
  auto* painel = new PainelVorane(linhaW, {.recuo = {12, 8, 12, 8}, .cor = tema::cor(tema::cores::superficie),
                                           .borda = tema::cor(bronze), .chanfro = 10, .opacidade = 0.92});
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(painel);
}

// A position of 12 fills 0.4 of the bar and anything past 30 fills it whole. This is a separate
// field from the "dias" shown in the label, so the two numbers may differ.
double Sequencia::progresso() const { return std::clamp(inteiro(sequencia, "posicao_ciclo", 0) / 30.0, 0.0, 1.0); }

std::vector<QWidget*> Sequencia::marcos() const {
  std::vector<QWidget*> r;
  // The cast holds because the constructor is the one place that sets _trilha.
  for (auto* m : static_cast<TrilhaSequencia*>(_trilha)->marcos()) r.push_back(m);
  return r;
}

// ---- Calendar ----

Calendario::Calendario(Json documento_, std::function<QCoro::Task<>()> coletar, QWidget* pai)
    : QWidget(pai), documento(std::move(documento_)), _acao(std::move(coletar)) {
  setObjectName(QStringLiteral("missoes-calendario"));
  const Textos tx = Textos::de(pai);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(10);
  // Only an explicit false switches the calendar off; a missing or mistyped field leaves it on.
  // The early return leaves _pulso, _grade and _botao null, which is why the destructor and
  // _arranjarGrade test them.
  if (documento.is_object() && documento.contains("ligado") && documento["ligado"].is_boolean() && !documento["ligado"].get<bool>()) {
    auto* vazio = new EstadoVazio(tx.t(QStringLiteral("diario_desligado")), Gx::calendario);
    vazio->setObjectName(QStringLiteral("missoes-calendario-desligado"));
    raiz->addWidget(vazio);
    return;
  }
  // One animation serves every square that the grid builds, so a rebuilt square joins the running
  // pulse instead of restarting it.
  _pulso = new QVariantAnimation(this);
  _pulso->setStartValue(0.0);
  _pulso->setKeyValueAt(0.5, 1.0);
  _pulso->setEndValue(0.0);
  _pulso->setDuration(2 * 1400);  // 1400 ms each way
  _pulso->setLoopCount(-1);
  // With animations off the value reads 0, so escala gives 1 and today's square stands still.
  if (!animacoes::desligadas()) _pulso->start();

  // Header: title and subtitle, progress, day-31 bonus, claim button.
  auto* cabeca = new QHBoxLayout;
  cabeca->setSpacing(12);
  auto* titulos = new QVBoxLayout;
  titulos->setSpacing(2);
  const QString mes = tx.t(QStringLiteral("mes_%1").arg(mesDe(documento)));
  const QString titulo = tx.t(QStringLiteral("cal_titulo"), {{QStringLiteral("mes"), mes}}).toUpper();
  titulos->addWidget(rotulo(titulo, tema::tituloEstilo(18)));
  const bool junta = verdadeiro(documento, "junta_restantes");
  const QString sub = tx.t(junta ? QStringLiteral("cal_junta") : QStringLiteral("cal_explica_curta"));
  titulos->addWidget(rotulo(sub, tema::corpoEstilo(13, {.cor = QColor::fromRgba(junta ? acento : textoApagado)}), 2));
  cabeca->addLayout(titulos, 1);
  const std::vector<Json> dias = mapas(documento, "casas");
  // Counts over the squares that were read, so 12 received out of 31 squares give n = 12 and t =
  // 31.
  const auto recebidos = std::count_if(dias.begin(), dias.end(), [](const Json& d) { return textoServidor(d, "estado") == QLatin1String("recebido"); });
  const QString progresso = tx.t(QStringLiteral("cal_progresso"),
                                 {{QStringLiteral("n"), QString::number(recebidos)}, {QStringLiteral("t"), QString::number(dias.size())}});
  auto* chip = new PainelVorane(rotulo(progresso, tema::corpoEstilo(13, {.peso = 700})),
                                {.recuo = {10, 5, 10, 5}, .cor = QColor::fromRgba(tema::cores::campo), .borda = QColor::fromRgba(borda), .chanfro = 6});
  cabeca->addWidget(chip, 0, Qt::AlignVCenter);
  _textos << titulo << sub << progresso;
  if (documento.is_object() && documento.contains("bonus31") && documento["bonus31"].is_object()) {
    const Json& bonus = documento["bonus31"];
    auto* b = new QWidget;
    b->setObjectName(QStringLiteral("missoes-bonus31"));
    auto* lb = new QHBoxLayout(b);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(4);
    lb->addWidget(rotulo(QStringLiteral("31"), tema::tituloEstilo(14, {.cor = QColor::fromRgba(ouro)})), 0, Qt::AlignVCenter);
    for (const Json& r : mapas(bonus, "recompensa")) lb->addWidget(new IconeRecompensa(r, 20), 0, Qt::AlignVCenter);
    // A bonus already received stays visible but faded.
    if (textoServidor(bonus, "estado") == QLatin1String("recebido")) {
      auto* efeito = new QGraphicsOpacityEffect(b);
      efeito->setOpacity(0.4);
      b->setGraphicsEffect(efeito);
    }
    b->setToolTip(tx.t(QStringLiteral("cal_bonus31")));
    cabeca->addWidget(b, 0, Qt::AlignVCenter);
  }
  const bool coletadoHoje = verdadeiro(documento, "coletado_hoje");
  // A missing day gives 1, and 0 is raised to 1.
  const int hoje = std::max(1, inteiro(documento, "hoje", 1));
  // After today's claim the button gets an empty callback along with its new label, so there is
  // nothing to run on a press.
  _botao = new BotaoVorane({.rotulo = coletadoHoje ? tx.t(QStringLiteral("volte_amanha"))
                                                   : tx.t(QStringLiteral("coletar_dia"), {{QStringLiteral("n"), QString::number(hoje)}}),
                            .aoTocar = coletadoHoje ? std::function<void()>() : [this] { [[maybe_unused]] auto t = _coletar(); },
                            .estilo = EstiloBotao::ouro});
  _botao->setObjectName(QStringLiteral("missoes-calendario-coletar"));
  cabeca->addWidget(_botao, 0, Qt::AlignVCenter);
  raiz->addLayout(cabeca);

  if (documento.is_object() && documento.contains("sequencia") && documento["sequencia"].is_object()) {
    _sequencia = new Sequencia(documento["sequencia"], this);
    raiz->addWidget(_sequencia);
  }
  _grade = new QWidget(this);
  _grade->setObjectName(QStringLiteral("missoes-grade"));
  raiz->addWidget(_grade, 1);
  // Comes last because the squares need both _pulso and _grade. Their lasting geometry comes with
  // the first resize.
  _montarGrade();
}

Calendario::~Calendario() {
  // Stopped before the child widgets are destroyed, so no further tick reaches a square during
  // teardown.
  if (_pulso) _pulso->stop();
}

// A grid lower than 150 px gets tighter gaps, which leaves more height for the squares.
int Calendario::espacoLinhas() const { return !_grade || _grade->height() >= 150 ? 5 : 3; }

// Deletes the squares directly, so it must not run inside a square's own event. _coletar therefore
// goes through a zero timer, and the constructor calls it when there are no squares yet.
void Calendario::_montarGrade() {
  for (Casa* c : _casas) delete c;
  _casas.clear();
  const std::vector<Json> dias = mapas(documento, "casas");
  _linhas = linhasGrade(static_cast<int>(dias.size()));
  // Today's square gets its tap action only while the gift is unclaimed and no claim is running.
  // The other squares are built without one.
  const bool podeTocar = !verdadeiro(documento, "coletado_hoje") && !_ocupado;
  for (const Json& d : dias) {
    std::function<void()> tocar;
    if (podeTocar && textoServidor(d, "estado") == QLatin1String("hoje")) tocar = [this] { [[maybe_unused]] auto t = _coletar(); };
    auto* c = new Casa(d, _pulso, std::move(tocar), _grade);
    c->show();
    _casas.push_back(c);
  }
  _arranjarGrade();
}

void Calendario::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  _arranjarGrade();
}

void Calendario::_arranjarGrade() {
  if (!_grade) return;
  const double w = _grade->width();
  const double h = _grade->height();
  const double gapL = espacoLinhas();
  // Ten columns have nine gaps of 5, hence 45. A grid of 845 by 315 with four rows gives squares
  // of 80 by 75, and index 23 lands in column 3, row 2, at x = 255 and y = 160.
  const double cw = std::max(0.0, (w - 45) / 10);
  const double ch = std::max(0.0, (h - (_linhas - 1) * gapL) / _linhas);
  for (std::size_t i = 0; i < _casas.size(); ++i) {
    const int col = static_cast<int>(i % 10);
    const int lin = static_cast<int>(i / 10);
    if (lin >= _linhas) {
      _casas[i]->hide();
      continue;
    }
    // Positions are rounded but sizes are rounded down, so neighbouring squares do not run into
    // each other.
    _casas[i]->setGeometry(static_cast<int>(std::round(col * (cw + 5))), static_cast<int>(std::round(lin * (ch + gapL))),
                           static_cast<int>(std::floor(cw)), static_cast<int>(std::floor(ch)));
  }
}

// Both the button and today's square start a claim here, and _ocupado turns a second one away
// while the first runs.
QCoro::Task<> Calendario::_coletar() {
  if (_ocupado || !_acao) co_return;
  const QPointer<Calendario> vivo(this);
  // Copied into the coroutine because the reload inside the action may destroy this calendar, and
  // _acao with it, while the action is still running.
  auto acao = _acao;
  _ocupado = true;
  if (_botao) _botao->definirCarregando(true);
  // While the claim runs today's square takes no taps (rebuilt once the tap's event has ended).
  QTimer::singleShot(0, this, [this] { _montarGrade(); });
  try {
    co_await acao();
  } catch (...) {
    // The busy state is undone if the calendar still exists, and the exception then goes on to the
    // caller.
    if (vivo) {
      vivo->_ocupado = false;
      if (vivo->_botao) vivo->_botao->definirCarregando(false);
      QTimer::singleShot(0, vivo, [vivo] { if (vivo) vivo->_montarGrade(); });
    }
    throw;
  }
  // After this check the members can be used again; a calendar replaced during the reload stops
  // here.
  if (!vivo) co_return;
  _ocupado = false;
  if (_botao) _botao->definirCarregando(false);
  // The document held here has not changed, so after a refused claim the rebuild makes today's
  // square tappable again.
  QTimer::singleShot(0, this, [this] { _montarGrade(); });
}

}  // namespace missoes
