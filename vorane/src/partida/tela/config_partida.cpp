/*
 * Draws the connection signal, lays out the option chips and builds the settings panel that opens
 * over a match. `abrirConfigPartida` pushes the panel as a popup and waits for the action it
 * closes with, or for none. Inside the panel, `selecionarAba` rebuilds the page of one tab, and
 * each row adds a closure to `_atualizacoes` that re-reads its value. A change then runs through
 * `_mudar`: apply, refresh the rows, set the effects volume, store the controls. Graphics choices
 * and several sound settings are stored by asynchronous tasks, which check that the panel still
 * exists before they touch it.
 */
#include "src/partida/tela/config_partida.hpp"

#include "src/servicos/tarefas.hpp"

#include "src/l10n/textos.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/tela/entrada_desktop.hpp"
#include "src/servicos/som.hpp"
#include "src/servicos/voz_sistema.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace cores = tema::cores;
using namespace std::chrono_literals;

// ---- Connection grade ----

namespace conexao {

// The worse of the two measures decides the grade: 40 ms with 12% loss is `ruim`, and 90 ms
// without loss is `media`. Ping limits are inclusive and loss limits exclusive, so 80 ms is
// already `media` while exactly 2% loss still counts as `boa`. Without a ping the loss is not
// looked at.
Grau grau(std::optional<int> pingMs, double perda) {
  if (!pingMs) return Grau::semDados;
  if (perda > 0.10 || *pingMs >= 150) return Grau::ruim;
  if (perda > 0.02 || *pingMs >= 80) return Grau::media;
  return Grau::boa;
}

// `semDados` leaves the switch by `break` and shares the final return, so a value outside the
// enumeration also gets the muted colour.
QColor cor(Grau g) {
  switch (g) {
    case Grau::boa: return QColor::fromRgba(cores::verde);
    case Grau::media: return QColor::fromRgba(cores::ouro);
    case Grau::ruim: return QColor::fromRgba(cores::erro);
    case Grau::semDados: break;
  }
  return QColor::fromRgba(cores::textoApagado);
}

// The count matches the three bars that `SinalPintor` draws; 0 leaves them all in the faint
// colour.
int barras(Grau g) {
  switch (g) {
    case Grau::boa: return 3;
    case Grau::media: return 2;
    case Grau::ruim: return 1;
    case Grau::semDados: break;
  }
  return 0;
}

}  // namespace conexao

namespace {

// The signal icon's drawing: three bars standing on the bottom edge of a square of side `s`.
struct SinalPintor {
  // An empty value means that no ping has been measured, which is not the same as a ping of 0.
  std::optional<int> pingMs;
  double perda = 0;

  // Bars below `acesas` take the colour of the grade and the rest stay faint, so `media` lights
  // the two shorter ones in gold.
  void pintar(QPainter& p, double s) const {
    const conexao::Grau g = conexao::grau(pingMs, perda);
    const int acesas = conexao::barras(g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
      // For `s` = 16 the bars are 4 wide, start at x 0, 5.8 and 11.6, and are 6.4, 11.2 and 16
      // high. The last one ends at 15.6, just inside the square.
      const double largura = s / 4;
      const double altura = (0.4 + 0.3 * i) * s;
      const QRectF barra(i * 1.45 * s / 4, s - altura, largura, altura);
      p.setBrush(i < acesas ? conexao::cor(g) : tema::cor(cores::textoApagado, 0.35));
      p.drawRoundedRect(barra, 1, 1);
    }
  }
  // Compares ping and loss exactly; `IconeSinalRede::definir` relies on it to skip repaints.
  bool operator==(const SinalPintor&) const = default;
};

}  // namespace

// The widget's side is rounded up to whole pixels, while the drawing keeps the exact size, so a
// fractional size is not clipped.
IconeSinalRede::IconeSinalRede(std::optional<int> pingMs, double perda, double tamanho, QWidget* pai)
    : QWidget(pai), _pingMs(pingMs), _perda(perda), _tamanho(tamanho) {
  const int lado = static_cast<int>(std::ceil(tamanho));
  setFixedSize(lado, lado);
}

// The network tab calls this on every refresh, so equal values return early and cause no repaint.
void IconeSinalRede::definir(std::optional<int> pingMs, double perda) {
  if (SinalPintor{pingMs, perda} == SinalPintor{_pingMs, _perda}) return;
  _pingMs = pingMs;
  _perda = perda;
  update();
}

QSize IconeSinalRede::sizeHint() const {
  const int lado = static_cast<int>(std::ceil(_tamanho));
  return {lado, lado};
}

void IconeSinalRede::paintEvent(QPaintEvent*) {
  QPainter p(this);
  SinalPintor{_pingMs, _perda}.pintar(p, _tamanho);
}

// ---- Option group ----

namespace {

// The chips' text style: title 14, weight 700, spacing 0.45 (line height 1.12).
tema::EstiloTexto estiloChip(const QColor& cor) { return tema::tituloEstilo(14, {.cor = cor}); }

// `heightForWidth` and `dispor` must both use these two values, or the reserved height would not
// match the rows of chips.
constexpr int alturaChip = 44;
constexpr int espacoChips = 6;

}  // namespace

GrupoOpcoesBase::GrupoOpcoesBase(QWidget* pai) : QWidget(pai) {
  // Chips wrap onto more rows when the group is narrow. The height-for-width flag makes a layout
  // ask `heightForWidth` instead of trusting the single-row height of `sizeHint`.
  QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
  politica.setHeightForWidth(true);
  setSizePolicy(politica);
}

// Builds one chip per label, nested as touch control, plate, text. `marcar`, `escalaRotulo` and
// `dispor` walk down this nesting with unchecked casts, so a change to it must be made there too.
void GrupoOpcoesBase::montar(const std::vector<QString>& rotulos, std::function<void(int)> aoTocar) {
  _rotulos.clear();
  // The capitals are kept because `larguraNatural` must measure the text as it is drawn, not as it
  // was passed in.
  for (const QString& r : rotulos) _rotulos.push_back(r.toUpper());
  for (std::size_t i = 0; i < rotulos.size(); ++i) {
    // The label in upper case, centred with 8 of padding on each side, scaled down to fit.
    auto* rotulo = new TextoQueCabe(_rotulos[i], estiloChip(QColor::fromRgba(cores::textoApagado)), {.modo = AjusteTexto::escalar});
    rotulo->definirAlinhamento(Qt::AlignCenter);
    // The text and the plate let the pointer through, so that a tap reaches the touch control
    // around them.
    rotulo->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* placa = new PainelVorane(rotulo, {.recuo = {8, 0, 8, 0}, .chanfro = 8, .opacidade = 0.88});
    placa->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Each chip's closure holds its own copy of the index and of the callback, since both locals
    // are gone by the time of the tap.
    const int indice = static_cast<int>(i);
    auto* chip = new ToqueVorane(placa, {.aoTocar = [aoTocar, indice] { aoTocar(indice); }, .rotulo = rotulos[i], .selecionado = false}, this);
    _chips.push_back(chip);
  }
  // The chips are created unselected, so the stored index is applied once more to style them.
  marcar(_selecionado);
  dispor();
}

// Restyles every chip, not just the two that change. An index that matches no chip, such as -1,
// leaves the whole group unselected.
void GrupoOpcoesBase::marcar(int i) {
  _selecionado = i;
  for (std::size_t k = 0; k < _chips.size(); ++k) {
    ToqueVorane* chip = _chips[k];
    const bool sel = static_cast<int>(k) == i;
    // The parameters are read, changed and written back whole, which keeps the tap callback and
    // the label given in `montar`.
    ParamsToque p = chip->params();
    p.selecionado = sel;
    chip->definir(p);
    auto* placa = static_cast<PainelVorane*>(chip->filho());
    ParamsPainel pp = placa->params();
    pp.cor = QColor::fromRgba(sel ? cores::acentoEscuro : cores::superficie);
    pp.borda = sel ? QColor::fromRgba(cores::acento) : tema::cor(cores::borda, 0.6);
    placa->definir(pp);
    static_cast<TextoQueCabe*>(placa->filho())->definirEstilo(estiloChip(QColor::fromRgba(sel ? cores::branco : cores::textoApagado)));
  }
}

// All chips share the width of the widest label plus 28. That leaves room beyond the 16 of side
// padding the plate takes.
double GrupoOpcoesBase::larguraNatural() const {
  double w = 0;
  const tema::EstiloTexto estilo = estiloChip(Qt::white);
  for (const QString& r : _rotulos) w = std::max(w, tema::larguraTexto(estilo, r));
  return std::ceil(w) + 28;
}

// In a group narrower than one natural chip, the chip shrinks to the group's width and its label
// is scaled down. A width of 0 means there is no layout yet, so the natural width stands.
double GrupoOpcoesBase::larguraChip() const {
  const double natural = larguraNatural();
  return width() > 0 ? std::min(natural, static_cast<double>(width())) : natural;
}

// The scale the label is drawn at, read from the text inside the plate; an index out of range
// gives 1, as for an unscaled label.
double GrupoOpcoesBase::escalaRotulo(int i) const {
  if (i < 0 || i >= static_cast<int>(_chips.size())) return 1;
  return static_cast<TextoQueCabe*>(static_cast<PainelVorane*>(_chips[static_cast<std::size_t>(i)]->filho())->filho())->escala();
}

QString GrupoOpcoesBase::textoChip(int i) const {
  return i >= 0 && i < static_cast<int>(_rotulos.size()) ? _rotulos[static_cast<std::size_t>(i)] : QString();
}

// The hint assumes a single row: four chips of 100 ask for 4 × 100 + 3 × 6 = 418. An empty group
// asks for no width but still for one row's height.
QSize GrupoOpcoesBase::sizeHint() const {
  const int n = static_cast<int>(_chips.size());
  const int w = static_cast<int>(std::ceil(larguraNatural()));
  return {n > 0 ? n * w + (n - 1) * espacoChips : 0, alturaChip};
}

// The minimum is capped at 120, so one long label cannot force the whole row wide; below its
// natural width the label scales.
QSize GrupoOpcoesBase::minimumSizeHint() const { return {std::min(static_cast<int>(std::ceil(larguraNatural())), 120), alturaChip}; }

// Must reach the same number of rows as `dispor`. With four chips of 100 and a width of 320, (320
// + 6) / (100 + 6) gives 3 per row, hence 2 rows and 2 × 44 + 6 = 94.
int GrupoOpcoesBase::heightForWidth(int largura) const {
  const int n = static_cast<int>(_chips.size());
  if (n == 0) return 0;
  // Raising the width to at least 1 keeps the divisor below positive when a layout asks about a
  // zero or negative width.
  const double w = std::min(larguraNatural(), static_cast<double>(std::max(largura, 1)));
  // Chips per run: as many as fit with the spacing, at least one.
  const int porLinha = std::max(1, static_cast<int>((largura + espacoChips) / (w + espacoChips)));
  // Integer division rounded up, so a last row that is only partly filled still counts.
  const int linhas = (n + porLinha - 1) / porLinha;
  return linhas * alturaChip + (linhas - 1) * espacoChips;
}

// Places the chips from left to right and starts a new row when the next would pass the right
// edge. With chips of 100 in a width of 320 the first three start at 0, 106 and 212, and the
// fourth goes to x 0, y 50.
void GrupoOpcoesBase::dispor() {
  const int w = std::max(1, static_cast<int>(std::floor(larguraChip())));
  int x = 0, y = 0;
  const int limite = std::max(width(), w);
  for (ToqueVorane* chip : _chips) {
    // The test on `x` keeps the first chip of a row in place, so no row is ever left empty.
    if (x > 0 && x + w > limite) {
      x = 0;
      y += alturaChip + espacoChips;
    }
    chip->setGeometry(x, y, w, alturaChip);
    // The plate does not follow the chip's geometry by itself here, so both get the same size.
    chip->filho()->setFixedSize(w, alturaChip);
    x += w + espacoChips;
  }
}

void GrupoOpcoesBase::resizeEvent(QResizeEvent*) { dispor(); }

void GrupoOpcoesBase::changeEvent(QEvent* e) {
  // A new font or style can change the measured label widths, so the parent layout has to ask for
  // the size again before the chips are placed.
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
    updateGeometry();
    dispor();
  }
  QWidget::changeEvent(e);
}

// ---- Small elements of the panel ----

namespace {

// A 1-pixel line in the border colour.
class Divisor : public QWidget {
public:
  // Only the thickness is fixed; the layout stretches the line along its other direction.
  explicit Divisor(Qt::Orientation o, QWidget* pai = nullptr) : QWidget(pai) {
    if (o == Qt::Horizontal) setFixedHeight(1);
    else setFixedWidth(1);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(cores::borda));
  }
};

// A key cap: at least 64 wide, dark fill, accent border at half opacity, corners of 5, the key
// in accent text 13, centred.
class CapaTecla : public QWidget {
public:
  explicit CapaTecla(QString texto, QWidget* pai = nullptr) : QWidget(pai), _texto(std::move(texto)) {
    // The fixed policy keeps the cap at its hint, so the action text beside it takes the remaining
    // width.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  const QString& texto() const { return _texto; }
  QSize sizeHint() const override {
    // Ten of room on each side of the text: a label 30 wide stays at the minimum of 64, and one 70
    // wide gives 90.
    const double w = tema::larguraTexto(estilo(), _texto) + 20;
    return {std::max(64, static_cast<int>(std::ceil(w))), 30};
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tema::cor(cores::acento, 0.5), 1));
    p.setBrush(QColor::fromRgba(cores::campo));
    // The half-pixel inset puts the 1-pixel border on pixel centres, which keeps its straight
    // edges sharp and inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    tema::desenharTexto(p, QRectF(rect()), estilo(), _texto, Qt::AlignCenter, 1);
  }

private:
  tema::EstiloTexto estilo() const { return tema::corpoEstilo(13, {.cor = QColor::fromRgba(cores::acento), .peso = 700}); }
  QString _texto;
};

}  // namespace

// A tab of the panel's left column: glyph and label, the selected one with an accent bar on its
// left edge over an accent fill.
class ToqueAba : public ControleVorane {
public:
  // The icon and the text must both exist before `definirSelecionada` runs at the end, since it
  // writes to each of them.
  ToqueAba(Gx glifo, QString rotulo, std::function<void()> aoTocar, QWidget* pai = nullptr)
      : ControleVorane(pai), _aoTocar(std::move(aoTocar)) {
    setFixedHeight(44);
    setAccessibleName(rotulo);
    auto* linha = new QHBoxLayout(this);
    // The label as written (not in capitals) with tight margins, so that the longest fits the
    // 150-wide column in every language; the ellipsis stays for a longer one.
    linha->setContentsMargins(12, 0, 4, 0);
    linha->setSpacing(6);
    _icone = new IconeVorane({.glifo = glifo, .tamanho = 16});
    // Children that took the pointer would leave dead spots in the tab, so both let it through.
    _icone->setAttribute(Qt::WA_TransparentForMouseEvents);
    // 150 − 12 − 16 − 6 − 4 = 112 for the label: a longer one is set a point smaller first.
    _texto = new TextoQueCabe(rotulo, estilo(false), {.minimo = 11.5, .passo = 1});
    _texto->setAttribute(Qt::WA_TransparentForMouseEvents);
    linha->addWidget(_icone, 0, Qt::AlignVCenter);
    linha->addWidget(_texto, 1, Qt::AlignVCenter);
    atualizarAtivo();
    definirSelecionada(false);
  }

  // Updates the icon, the label and the painted background together. It does not notify anyone:
  // the panel's `selecionarAba` decides which tab is selected and calls this on all of them.
  void definirSelecionada(bool s) {
    _selecionada = s;
    ParamsIcone pi = _icone->params();
    pi.cor = QColor::fromRgba(s ? cores::acento : cores::textoApagado);
    _icone->definir(pi);
    _texto->definirEstilo(estilo(s));
    update();
  }
  bool selecionada() const { return _selecionada; }
  bool ativo() const override { return true; }
  // Adds the selected state to what the base class reports, so that assistive tools can tell which
  // tab is open.
  void estadoAcessivel(QAccessible::State& estado) const override {
    ControleVorane::estadoAcessivel(estado);
    estado.selectable = true;
    estado.selected = _selecionada;
  }
  QAccessible::Role papelAcessivel() const override { return QAccessible::PageTab; }

protected:
  void acao() override {
    // Runs a copy of the callback, so the function being executed stays alive even if the call
    // replaces or destroys this tab.
    const auto f = _aoTocar;
    if (f) f();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (_selecionada) {
      // The accent bar is painted over the translucent fill, and the keyboard focus outline comes
      // last so that neither covers it.
      p.fillRect(rect(), tema::cor(cores::acento, 0.14));
      p.fillRect(QRect(0, 0, 3, height()), QColor::fromRgba(cores::acento));
    }
    if (focoDeTeclado()) desenharFoco(p, tema::caminhoChanfro(QRectF(rect()).adjusted(1, 1, -1, -1), 6));
  }

private:
  tema::EstiloTexto estilo(bool selecionada) const {
    return tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(selecionada ? cores::branco : cores::textoApagado), .peso = 800});
  }
  std::function<void()> _aoTocar;
  IconeVorane* _icone;
  TextoQueCabe* _texto;
  bool _selecionada = false;
};

// ---- Texts of the controls tab ----

namespace {

// The three texts are UTF-8 and must all be present, because `em` converts the chosen one without
// a null check of its own.
struct Triplo {
  const char* pt;
  const char* en;
  const char* ja;
};

// Any language other than "ja" and "en" falls back to Portuguese.
QString em(const QString& idioma, const Triplo& t) {
  if (idioma == QLatin1String("ja")) return QString::fromUtf8(t.ja);
  if (idioma == QLatin1String("en")) return QString::fromUtf8(t.en);
  return QString::fromUtf8(t.pt);
}

// Each row pairs a gesture with its effect, and `_abaControles` lists them in this order.
constexpr Triplo kMouse[][2] = {
    {{"Botão direito", "Right click", "右クリック"}, {"Mover / atacar o alvo", "Move / attack target", "移動／ターゲット攻撃"}},
    {{"Roda", "Wheel", "ホイール"}, {"Zoom da câmera", "Camera zoom", "カメラズーム"}},
    {{"Botão do meio (arrastar)", "Middle button (drag)", "中ボタン（ドラッグ）"}, {"Arrastar a câmera", "Drag the camera", "カメラをドラッグ"}},
    {{"Borda da tela", "Screen edge", "画面の端"}, {"Deslizar a câmera", "Pan the camera", "カメラを移動"}},
};

// The `id` is the key that `textoAcao` looks up; it has to equal the action id used in
// `teclasPartida`, or the raw id is shown.
struct AcaoTexto {
  const char* id;
  Triplo texto;
};
constexpr AcaoTexto kAcoes[] = {
    {"s1", {"Habilidade 1", "Ability 1", "スキル1"}},
    {"s2", {"Habilidade 2", "Ability 2", "スキル2"}},
    {"s3", {"Habilidade 3", "Ability 3", "スキル3"}},
    {"ult", {"Suprema", "Ultimate", "アルティメット"}},
    {"spell", {"Centelha", "Spark", "スパーク"}},
    {"vigia", {"Sentinela de visão", "Vision ward", "視界ワード"}},
    {"frasco", {"Frasco", "Flask", "フラスコ"}},
    {"ativo1", {"Item ativo 1", "Active item 1", "アクティブ1"}},
    {"ativo2", {"Item ativo 2", "Active item 2", "アクティブ2"}},
    {"atk", {"Ataque com movimento", "Attack move", "攻撃移動"}},
    {"retorno", {"Voltar à base", "Recall", "リコール"}},
    {"loja", {"Loja", "Shop", "ショップ"}},
    {"camera", {"Centralizar câmera", "Center camera", "カメラ中央"}},
    {"placar", {"Placar", "Scoreboard", "スコアボード"}},
    {"chat", {"Chat", "Chat", "チャット"}},
    {"menu", {"Menu / fechar", "Menu / close", "メニュー／閉じる"}},
};

// Kept apart from `kAcoes` because it describes a key combination and not one entry of
// `teclasPartida`.
constexpr Triplo kEvoluir{"Evoluir habilidade (o sinal + sobre ela)", "Level up ability (the + over it)", "スキル強化（スキル上の＋）"};

// The light text colour, the muted one.
QColor claro() { return QColor::fromRgba(cores::textoClaro); }
QColor apagado() { return QColor::fromRgba(cores::textoApagado); }

using tarefas::engolir;

// The footer row of the match actions. When the buttons do not fit at their natural widths,
// every label is shrunk by the same factor (a shrunk label next to a full-size one reads as a
// different kind of button), and the restore link keeps a clear gap before the first one.
class RodapeAcoes : public QWidget {
public:
  // `kEspaco` follows every button, the last one included, which is why `dispor` subtracts it once
  // per button.
  static constexpr int kFolgaLink = 16, kEspaco = 8;

  // The stretch after the link takes up the spare width and pushes the buttons to the right edge.
  explicit RodapeAcoes(QWidget* link) : _link(link) {
    _linha = new QHBoxLayout(this);
    _linha->setContentsMargins(0, 0, 0, 0);
    _linha->setSpacing(0);
    _linha->addWidget(link);
    _linha->addSpacing(kFolgaLink);
    _linha->addStretch(1);
  }

  void adicionar(BotaoVorane* b) {
    _botoes.push_back(b);
    _linha->addWidget(b);
    _linha->addSpacing(kEspaco);
    // Each new button changes the share of width that all the others must give up, so the whole
    // row is computed again.
    dispor();
  }

protected:
  void resizeEvent(QResizeEvent* e) override {
    dispor();
    QWidget::resizeEvent(e);
  }

private:
  static double larguraRotulo(const BotaoVorane* b) { return tema::larguraTexto(b->estiloRotulo(), b->textoRotulo()); }

  // Finds one shrink factor for all labels and leaves each button's own padding alone. For natural
  // widths 100 and 120 with labels 60 and 80, and 208 of free width, the cut is (220 - 208) / 140,
  // about 0.086. The buttons become 94 and 113, which fit.
  void dispor() {
    double natural = 0, rotulos = 0;
    for (const BotaoVorane* b : _botoes) {
      natural += b->sizeHint().width();
      rotulos += larguraRotulo(b);
    }
    // Counts the link by its minimum width, so the link needs a fixed width set beforehand; with
    // none set it would count as 0 and the buttons would claim its room.
    const double livre = width() - _link->minimumWidth() - kFolgaLink - kEspaco * static_cast<double>(_botoes.size());
    // The share of every label's width given up so that the buttons fit.
    const double corte = rotulos > 0 && width() > 0 ? std::clamp((natural - livre) / rotulos, 0.0, 0.95) : 0.0;
    for (BotaoVorane* b : _botoes) {
      // Rounding down keeps the sum of the buttons within the free width. The upper limit of 0.95
      // on the cut leaves every label at least a twentieth of its width.
      const int w = static_cast<int>(std::floor(b->sizeHint().width() - corte * larguraRotulo(b)));
      // A small minimum: the row may still shrink with the window, and lays out again then.
      b->setMinimumWidth(std::min(w, 48));
      b->setMaximumWidth(w);
    }
  }

  QWidget* _link;
  QHBoxLayout* _linha;
  std::vector<BotaoVorane*> _botoes;
};

}  // namespace

// Keys without a name of their own here use Qt's portable text, which does not vary with the
// system language, in capitals: Tab becomes "TAB". Both Enter keys share one label.
QString PainelConfigPartida::rotuloTecla(int tecla, const QString& idioma) {
  (void)idioma;
  switch (tecla) {
    case Qt::Key_Space: return QStringLiteral("Espaço");
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("Enter");
    case Qt::Key_Escape: return QStringLiteral("Esc");
    default: break;
  }
  return QKeySequence(tecla).toString(QKeySequence::PortableText).toUpper();
}

// An id without an entry is returned as it came, so a newly added action shows its id instead of
// an empty row.
QString PainelConfigPartida::textoAcao(const QString& acao, const QString& idioma) {
  for (const AcaoTexto& a : kAcoes)
    if (acao == QLatin1String(a.id)) return em(idioma, a.texto);
  return acao;
}

// ---- The panel ----

PainelConfigPartida::PainelConfigPartida(Params params, QWidget* pai) : QWidget(pai), _p(std::move(params)), _tx(_p.idioma) {
  // Strong focus lets the panel itself hold the keyboard focus, which `keyPressEvent` needs to
  // receive Esc.
  setFocusPolicy(Qt::StrongFocus);
  setObjectName(QStringLiteral("cp_painel"));

  // Built without a parent; the plate made near the end wraps it, and the outer layout then places
  // that plate in the panel.
  auto* conteudo = new QWidget;
  auto* v = new QVBoxLayout(conteudo);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  // Header: glyph, title, close.
  auto* cabecalho = new QWidget;
  cabecalho->setFixedHeight(44);
  auto* h = new QHBoxLayout(cabecalho);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(10);
  h->addWidget(new IconeVorane({.glifo = Gx::configuracoes, .tamanho = 18, .cor = QColor::fromRgba(cores::acento)}), 0, Qt::AlignVCenter);
  auto* titulo = new TextoVorane(_tx.t(QStringLiteral("cp_titulo")).toUpper(),
                                 tema::tituloEstilo(15, {.cor = QColor::fromRgba(cores::acento), .espaco = 1.5}));
  titulo->setObjectName(QStringLiteral("cp_titulo"));
  titulo->definirMaxLinhas(1);
  h->addWidget(titulo, 1, Qt::AlignVCenter);
  // An empty action means just close. "Continue" in the footer does the same, while the other
  // footer buttons pass the action to carry out.
  auto* fechar = new IconeToque(Gx::fechar, {.aoTocar = [this] { _p.fechar(std::nullopt); }, .rotulo = _tx.t(QStringLiteral("fechar")), .tamanho = 18});
  fechar->setObjectName(QStringLiteral("cp_fechar"));
  h->addWidget(fechar, 0, Qt::AlignVCenter);
  v->addWidget(cabecalho);
  v->addWidget(new Divisor(Qt::Horizontal));

  // Body: the tabs, a divider, the rows of the selected tab.
  auto* corpo = new QHBoxLayout;
  corpo->setContentsMargins(0, 0, 0, 0);
  corpo->setSpacing(0);
  auto* colunaAbas = new QWidget;
  colunaAbas->setFixedWidth(150);
  auto* va = new QVBoxLayout(colunaAbas);
  va->setContentsMargins(0, 4, 0, 4);
  va->setSpacing(0);
  struct DefAba {
    Gx glifo;
    const char* rotulo;
  };
  // The position here is the tab's number. It must agree with the switch in `_montarAba`, and with
  // the checks for 1 (graphics) and 5 (network) elsewhere in the panel.
  const DefAba abas[] = {{Gx::mira, "cp_aba_controles"},  {Gx::raio, "cp_aba_graficos"},    {Gx::som, "cp_aba_som"},
                         {Gx::olho, "cp_aba_interface"}, {Gx::chat, "cp_aba_comunicacao"}, {Gx::servidor, "cp_aba_rede"}};
  for (int i = 0; i < 6; ++i) {
    auto* aba = new ToqueAba(abas[i].glifo, _tx.t(QLatin1String(abas[i].rotulo)), [this, i] { selecionarAba(i); });
    aba->setObjectName(QStringLiteral("cp_aba_%1").arg(i));
    _abas.push_back(aba);
    va->addWidget(aba);
  }
  va->addStretch(1);
  corpo->addWidget(colunaAbas);
  corpo->addWidget(new Divisor(Qt::Vertical));
  _rolagem = new QScrollArea;
  _rolagem->setFrameShape(QFrame::NoFrame);
  // The page follows the width of the scroll area, so rows wrap or shrink and scrolling stays
  // vertical.
  _rolagem->setWidgetResizable(true);
  _rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _rolagem->viewport()->setAutoFillBackground(false);
  _rolagem->setAutoFillBackground(false);
  _rolagem->setStyleSheet(QStringLiteral(
      "QScrollArea { background: transparent; }"
      "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
      "QScrollBar::handle:vertical { background: %1; min-height: 28px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
                              .arg(tema::corFolha(cores::borda)));
  corpo->addWidget(_rolagem, 1);
  v->addLayout(corpo, 1);

  // Footer: restore link, then the match actions.
  v->addWidget(new Divisor(Qt::Horizontal));
  v->addSpacing(6);
  // The returned task is dropped on purpose: a QCoro coroutine runs on without its task object,
  // and `_restaurar` checks for itself whether the panel is still there.
  auto* restaurar = new LinkVorane(_tx.t(QStringLiteral("cp_restaurar")), {.aoTocar = [this] {
                                     [[maybe_unused]] auto t = _restaurar(this);
                                   }});
  restaurar->setObjectName(QStringLiteral("cp_restaurar"));
  // A little wider than its hint, so the text is never cut by a rounded pixel.
  restaurar->setFixedWidth(restaurar->sizeHint().width() + 4);
  auto* rodape = new RodapeAcoes(restaurar);
  rodape->setObjectName(QStringLiteral("cp_rodape"));
  // Adds the button to the footer and returns it, so that each call can give it an object name.
  auto botao = [&](const char* chave, EstiloBotao estilo, std::optional<AcaoPartida> acao) {
    auto* b = new BotaoVorane({.rotulo = _tx.t(QLatin1String(chave)), .aoTocar = [this, acao] { _p.fechar(acao); }, .estilo = estilo});
    rodape->adicionar(b);
    return b;
  };
  // The conditions are read once, while the panel is built. The footer has no entry in
  // `_atualizacoes`, so a later change of these flags does not add or remove a button.
  if (_p.podeRender) botao("pt_render", EstiloBotao::secundario, AcaoPartida::render)->setObjectName(QStringLiteral("cp_render"));
  if (_p.estado.pilotoAuto) botao("pt_piloto", EstiloBotao::secundario, AcaoPartida::piloto)->setObjectName(QStringLiteral("cp_piloto"));
  botao("pt_abandonar", EstiloBotao::perigo, AcaoPartida::abandonar)->setObjectName(QStringLiteral("cp_abandonar"));
  botao("cp_continuar", EstiloBotao::ouro, std::nullopt)->setObjectName(QStringLiteral("cp_continuar"));
  v->addWidget(rodape);

  auto* placa = new PainelVorane(conteudo, {.recuo = {14, 0, 14, 10},
                                            .cor = QColor::fromRgba(cores::superficie),
                                            .borda = tema::cor(cores::acento, 0.6),
                                            .chanfro = 12,
                                            .opacidade = 0.97});
  auto* fora = new QVBoxLayout(this);
  fora->setContentsMargins(0, 0, 0, 0);
  fora->addWidget(placa);

  QObject::connect(&_timerRede, &QTimer::timeout, this, [this] {
    // The layer may be leaving: the refresh ends with the panel.
    if (!aberto()) _timerRede.stop();
    else if (_aba == 5) _atualizar();
  });
  // Needs the tab list and the scroll area from above, because it marks the tabs and builds the
  // first page.
  selecionarAba(0);
  // Loads the graphics choice in the background; its rows appear in the graphics tab once the
  // choice arrives.
  [[maybe_unused]] auto carga = _carregarGraficos(this);
}

PainelConfigPartida::~PainelConfigPartida() = default;

// A panel that sits in no route counts as open. This also covers the time inside the constructor,
// before the popup route exists.
bool PainelConfigPartida::aberto() const {
  const Rota* r = Rota::de(this);
  return !r || r->ativa();
}

// Out-of-range numbers are clamped to the first or last tab. Selecting the current tab again still
// rebuilds its page.
void PainelConfigPartida::selecionarAba(int aba) {
  _aba = std::clamp(aba, 0, 5);
  for (std::size_t i = 0; i < _abas.size(); ++i) _abas[i]->definirSelecionada(static_cast<int>(i) == _aba);
  // Only the network tab shows values that change by themselves, so the refresh each second runs
  // just while that tab is selected.
  if (_aba == 5) _p.relogio.iniciar(_timerRede, 1000ms);
  else _timerRede.stop();
  _montarAba();
}

// Esc is accepted even when nothing closes, so it does not travel on to the widgets behind; every
// other key is ignored and passed up.
void PainelConfigPartida::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Like the back action: a close by request, with no result.
    if (Navegador* nav = Navegador::de(this)) {
      // When another route lies on top, such as the restore question, this one is not the current
      // one and stays open.
      if (Rota* r = Rota::de(this); r && r->ehAtual()) nav->talvezFechar();
    }
    e->accept();
    return;
  }
  e->ignore();
}

void PainelConfigPartida::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Takes the keyboard focus only if no child already has it, so that Esc works as soon as the
  // panel appears.
  if (!focusWidget() || focusWidget() == this) setFocus(Qt::OtherFocusReason);
}

// Can be null, so every caller tests it; without a store, changes still apply but are not written.
Preferencias* PainelConfigPartida::_loja() const { return Preferencias::doProcesso(); }

// Created on first use and then kept, so loading and saving start from the same object.
PreferenciasGraficos& PainelConfigPartida::_graficos() {
  if (!_prefsGraficos) _prefsGraficos.emplace(PreferenciasGraficos::local());
  return *_prefsGraficos;
}

// Starts a task nobody waits for. The rows are refreshed when it ends, because the values they
// show may have changed by then.
void PainelConfigPartida::_semEsperar(QCoro::Task<> tarefa) { [[maybe_unused]] auto t = _depois(this, std::move(tarefa)); }

// Holds the panel through a `QPointer` taken by value, since the panel can be destroyed while the
// task is pending; the refresh is skipped in that case.
QCoro::Task<> PainelConfigPartida::_depois(QPointer<PainelConfigPartida> vivo, QCoro::Task<> tarefa) {
  // Temporaries stay out of co_await expressions (the compiler may destroy them twice).
  QCoro::Task<> espera = engolir(std::move(tarefa));
  co_await std::move(espera);
  if (vivo) vivo->_atualizar();
}

// ---- Rows ----

QWidget* PainelConfigPartida::_linha(const QString& rotulo, QWidget* controle, const QString& sub) {
  // `rotulo` and `sub` are text keys, not finished texts; the key also forms the row's object
  // name. The row goes into `_coluna`, so this may only be called while `_montarAba` builds a
  // page.
  auto* linha = new QWidget;
  linha->setObjectName(QStringLiteral("linha:") + rotulo);
  auto* h = new QHBoxLayout(linha);
  h->setContentsMargins(0, 6, 0, 6);
  h->setSpacing(0);
  auto* textos = new QVBoxLayout;
  textos->setContentsMargins(0, 0, 0, 0);
  textos->setSpacing(2);
  // This stretch and the one after the texts centre them vertically against a taller control.
  textos->addStretch(1);
  textos->addWidget(new TextoVorane(_tx.t(rotulo), tema::corpoEstilo(13, {.peso = 700})));
  if (!sub.isEmpty()) {
    auto* s = new TextoVorane(_tx.t(sub), tema::corpoEstilo(10.5, {.cor = apagado()}));
    s->definirMaxLinhas(2);
    textos->addWidget(s);
  }
  textos->addStretch(1);
  h->addLayout(textos, 1);
  h->addSpacing(10);
  // A row without a control shows its texts alone.
  if (controle) h->addWidget(controle, 0, Qt::AlignVCenter | Qt::AlignRight);
  _coluna->addWidget(linha);
  return linha;
}

void PainelConfigPartida::_chave(const QString& rotulo, std::function<bool()> valor, std::function<void(bool)> aoMudar,
                                 const QString& sub) {
  // The switch does not own its value: a tap runs `aoMudar` inside `_mudar`, and the refresh then
  // reads `valor` again. If the change did not take effect, the switch goes back to the real
  // value.
  auto* sw = new AlternadorVorane({.valor = valor(), .aoMudar = [this, aoMudar](bool v) { _mudar([&] { aoMudar(v); }); }, .rotulo = _tx.t(rotulo)});
  sw->setObjectName(rotulo);
  _linha(rotulo, sw, sub);
  // Holds a raw pointer to the switch. That is valid because `_montarAba` empties the list before
  // it discards the page's widgets.
  _atualizacoes.push_back([sw, valor] { sw->definirValor(valor()); });
}

// Works like `_chave` for a choice among several values: the group shows what `valor` returns, and
// each pick goes through `_mudar`.
template <typename T>
void PainelConfigPartida::_opcoes(const QString& rotulo, std::function<T()> valor, std::vector<std::pair<T, QString>> opcoes,
                                  std::function<void(const T&)> aoMudar, const QString& sub) {
  auto* grupo = new GrupoOpcoes<T>(std::move(opcoes), valor(), [this, aoMudar](const T& v) { _mudar([&] { aoMudar(v); }); });
  grupo->setObjectName(rotulo);
  _linha(rotulo, grupo, sub);
  _atualizacoes.push_back([grupo, valor] { grupo->definirValor(valor()); });
}

// Moving the handle applies the value and refreshes the rows without writing the controls on each
// step. Releasing it calls `aoSoltar` when one is given, and otherwise stores the controls.
void PainelConfigPartida::_deslizante(const QString& rotulo, std::function<void(double)> aoMudar, std::function<double()> valor,
                                      double min, double max, std::function<void()> aoSoltar) {
  auto* caixa = new QWidget;
  caixa->setFixedWidth(230);
  auto* h = new QHBoxLayout(caixa);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  // Keeps the slider inside its range whatever the setting holds; a NaN or infinite value puts it
  // at the minimum.
  auto limitado = [valor, min, max] {
    const double v = valor();
    return std::isfinite(v) ? std::clamp(v, min, max) : min;
  };
  auto* deslizante = new DeslizanteVorane({.valor = limitado(),
                                           .minimo = min,
                                           .maximo = max,
                                           .aoMudar =
                                               [this, aoMudar](double v) {
                                                 aoMudar(v);
                                                 _atualizar();
                                               },
                                           .aoFinalizar =
                                               [this, aoSoltar](double) {
                                                 // With no `aoSoltar`, `_mudar` gets an empty
                                                 // function: nothing is applied again, but the
                                                 // controls are stored.
                                                 if (aoSoltar) aoSoltar();
                                                 else _mudar({});
                                               },
                                           .rotulo = _tx.t(rotulo)});
  deslizante->setObjectName(rotulo);
  auto* pct = new TextoVorane(QString(), tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(cores::acento), .peso = 700}));
  pct->setObjectName(rotulo + QStringLiteral(":pct"));
  pct->setFixedWidth(40);
  pct->definirAlinhamento(Qt::AlignRight | Qt::AlignVCenter);
  pct->definirMaxLinhas(1);
  h->addWidget(deslizante, 1);
  h->addWidget(pct, 0, Qt::AlignVCenter);
  _linha(rotulo, caixa);
  // The percentage comes from the setting itself and not from the slider's clamped position, so
  // 1.15 reads "115%". A value that is not finite reads "0%".
  auto atualizar = [deslizante, pct, valor, limitado] {
    deslizante->definirValor(limitado());
    const double v = valor();
    pct->definirTexto(QString::number(std::isfinite(v) ? std::lround(v * 100) : 0) + QLatin1Char('%'));
  };
  // The percentage label was created empty and gets its first text here.
  atualizar();
  _atualizacoes.push_back(atualizar);
}

// Takes a finished text, unlike `_linha`, which takes a key.
void PainelConfigPartida::_secao(const QString& titulo) {
  auto* t = new TextoVorane(titulo.toUpper(), tema::tituloEstilo(10.5, {.cor = apagado(), .espaco = 1.2}));
  t->setContentsMargins(0, 10, 0, 2);
  _coluna->addSpacing(10);
  _coluna->addWidget(t);
  _coluna->addSpacing(2);
}

// Shows fixed texts, so it registers nothing in `_atualizacoes`.
void PainelConfigPartida::_linhaTecla(const QString& tecla, const QString& acao) {
  auto* linha = new QWidget;
  linha->setObjectName(QStringLiteral("tecla:") + tecla);
  auto* h = new QHBoxLayout(linha);
  h->setContentsMargins(0, 3, 0, 3);
  h->setSpacing(0);
  h->addWidget(new CapaTecla(tecla), 0, Qt::AlignVCenter);
  h->addSpacing(12);
  auto* t = new TextoVorane(acao, tema::corpoEstilo(14));
  t->setObjectName(QStringLiteral("acao"));
  h->addWidget(t, 1, Qt::AlignVCenter);
  _coluna->addWidget(linha);
}

// The change comes first, so that the refresh, the volume and the stored controls all see the new
// values. An empty `mudanca` just refreshes and stores.
void PainelConfigPartida::_mudar(const std::function<void()>& mudanca) {
  if (mudanca) mudanca();
  _atualizar();
  // Applied after every change because restoring the defaults can also alter `vf`, without its
  // slider being touched.
  Som::volumeEfeitos(_p.controles.vf);
  if (Preferencias* loja = _loja()) _p.controles.salvar(*loja);
}

// An empty argument means leave that preference as it is, so each row passes only the value it
// changed.
void PainelConfigPartida::_prefsSom(std::optional<bool> som, std::optional<bool> musica, std::optional<double> volume) {
  try {
    if (Som::aplicarPrefs) {
      // When `Som` has its own handler it takes over completely and the store below is not
      // written. The copy keeps the handler alive should it be replaced during the call.
      const auto aplicar = Som::aplicarPrefs;
      aplicar(som, musica, volume);
      return;
    }
    Preferencias* loja = _loja();
    if (!loja) return;
    if (som) loja->gravarLogico(QStringLiteral("vq_som"), *som);
    if (musica) loja->gravarLogico(QStringLiteral("vq_musica"), *musica);
    if (volume) loja->gravarReal(QStringLiteral("vq_volume"), *volume);
  } catch (...) {
    // Sound preferences are best effort: a failed write is not reported.
  }
}

void PainelConfigPartida::_atualizar() {
  // Runs over a copy, so a refresh that led to a rebuild of the page would not invalidate the list
  // being walked.
  const auto atualizacoes = _atualizacoes;
  for (const auto& f : atualizacoes) f();
}

// ---- Graphics ----

void PainelConfigPartida::_salvarGraficos(EscolhaGraficos nova) {
  // Shows the new choice at once and saves it afterwards: `_escolha` and the frame limit change
  // before the write has finished, and `_aguardarGraficos` takes the choice back if the write
  // fails.
  const GraphicsDevice aparelho = aparelhoGraficos({.desktop = true, .vista = this});
  _escolha = nova;
  _p.controles.fd = nova.limite(aparelho);
  _atualizar();
  [[maybe_unused]] auto t = _aguardarGraficos(this, _graficos(), std::move(nova));
}

// Everything is taken by value, because the coroutine can outlive both the caller's variables and
// the panel. A successful save needs no further step, as the choice is already on screen.
QCoro::Task<> PainelConfigPartida::_aguardarGraficos(QPointer<PainelConfigPartida> vivo, PreferenciasGraficos prefs, EscolhaGraficos nova) {
  try {
    QCoro::Task<> salvar = prefs.salvar(nova);
    co_await std::move(salvar);
  } catch (...) {
    // Only while the panel is open and still shows this choice.
    if (!vivo || !vivo->aberto() || !vivo->_escolha || !(*vivo->_escolha == nova)) co_return;
    // A newer choice made during the save is left alone by the check above; otherwise the panel
    // goes back to what the preferences hold and reports the error.
    vivo->_escolha = prefs.atual();
    vivo->_atualizar();
    componentes::toast(vivo, vivo->_tx.t(QStringLiteral("graf_erro")), true);
  }
}

// The panel is used without a check before the first wait, since the constructor that calls this
// is still running. After the wait it may be gone or closing, so both are tested.
QCoro::Task<> PainelConfigPartida::_carregarGraficos(QPointer<PainelConfigPartida> vivo) {
  PreferenciasGraficos prefs = vivo->_graficos();
  EscolhaGraficos e;
  try {
    QCoro::Task<EscolhaGraficos> carga = prefs.carregar();
    e = co_await std::move(carga);
  } catch (...) {
    co_return;  // a choice that never loads leaves the graphics tab without its first rows
  }
  if (!vivo || !vivo->aberto()) co_return;
  vivo->_escolha = e;
  // A page built without a choice lacks the first two rows, and a refresh cannot add them, so the
  // open graphics page is built anew. Other tabs need nothing, as the page is built when it is
  // selected.
  if (vivo->_aba == 1) vivo->_montarAba();
}

// Asks first and restores only on yes. The panel can close while the question is open, so it is
// checked again before anything is changed.
QCoro::Task<> PainelConfigPartida::_restaurar(QPointer<PainelConfigPartida> vivo) {
  const Textos tx = vivo->_tx;
  const QString pergunta = tx.t(QStringLiteral("cp_restaurar_pergunta"));
  const QString titulo = tx.t(QStringLiteral("cp_restaurar"));
  QCoro::Task<bool> confirmacao = componentes::confirmar(vivo, pergunta, titulo, {.sim = titulo});
  const bool sim = co_await std::move(confirmacao);
  if (!sim || !vivo || !vivo->aberto()) co_return;
  ConfigControles& c = vivo->_p.controles;
  // Going through `_mudar` refreshes the visible rows and stores the restored controls in one
  // step.
  vivo->_mudar([&c] { c.restaurar(); });
}

// ---- Tabs ----

void PainelConfigPartida::_montarAba() {
  // Emptied before the old page goes, because these closures hold raw pointers to its widgets.
  _atualizacoes.clear();
  // `takeWidget` hands the old page back to the caller, who must delete it. It is hidden at once
  // and deleted from the event loop, so a control still handling an event is not destroyed under
  // itself.
  if (QWidget* antigo = _rolagem->takeWidget()) {
    antigo->hide();
    antigo->deleteLater();
  }
  _corpo = new QWidget;
  _corpo->setObjectName(QStringLiteral("cp_corpo_%1").arg(_aba));
  _corpo->setAutoFillBackground(false);
  // The row helpers append to `_coluna`, so it must point to the new page before any tab function
  // runs.
  _coluna = new QVBoxLayout(_corpo);
  _coluna->setContentsMargins(14, 6, 10, 10);
  _coluna->setSpacing(0);
  switch (_aba) {
    case 0: _abaControles(); break;
    case 1: _abaGraficos(); break;
    case 2: _abaSom(); break;
    case 3: _abaInterface(); break;
    case 4: _abaComunicacao(); break;
    default: _abaRede(); break;
  }
  // Keeps the rows at the top when the page is shorter than the scroll area.
  _coluna->addStretch(1);
  _rolagem->setWidget(_corpo);
  // `QScrollArea::setWidget` turns the background fill on, so it has to be switched off again
  // after that call.
  _corpo->setAutoFillBackground(false);
  _atualizar();
}

void PainelConfigPartida::_abaControles() {
  const QString idioma = _tx.idioma();
  // A reference to the object in `_p`, not a copy. The closures below capture it and run long
  // after this function has returned, and they still reach that object.
  ConfigControles& c = _p.controles;
  _secao(em(idioma, {"Mouse", "Mouse", "マウス"}));
  for (const auto& [tecla, acao] : kMouse) _linhaTecla(em(idioma, tecla), em(idioma, acao));
  _secao(em(idioma, {"Teclado", "Keyboard", "キーボード"}));
  // The rows follow the key table the match uses, so a key changed there shows up here without an
  // edit.
  for (const TeclaPartida& t : teclasPartida) _linhaTecla(rotuloTecla(t.tecla, idioma), textoAcao(QLatin1String(t.acao), idioma));
  // Control with a skill key levels that skill up, as the "+" over its slot does.
  _linhaTecla(QStringLiteral("Ctrl + Q W E R"), em(idioma, kEvoluir));
  _secao(_tx.t(QStringLiteral("cp_prioridade")));
  // The two choices map straight to the flag: true puts the first option's rule in force, false
  // the second's.
  _opcoes<bool>(QStringLiteral("cp_prioridade"), [&c] { return c.am; },
                {{true, _tx.t(QStringLiteral("cp_prio_vida"))}, {false, _tx.t(QStringLiteral("cp_prio_perto"))}},
                [&c](const bool& v) { c.am = v; });
  _chave(QStringLiteral("cp_auto_evoluir"), [&c] { return c.ae; }, [&c](bool v) { c.ae = v; });
}

void PainelConfigPartida::_abaGraficos() {
  ConfigControles& c = _p.controles;
  // Until the choice has loaded, the quality and frame-rate rows are left out, while the rows
  // stored in the controls are there from the start.
  if (_escolha) {
    std::vector<std::pair<GraphicsPreset, QString>> perfis;
    for (GraphicsPreset p : {GraphicsPreset::automatic, GraphicsPreset::low, GraphicsPreset::medium, GraphicsPreset::high,
                             GraphicsPreset::ultra, GraphicsPreset::custom})
      perfis.emplace_back(p, _tx.perfilGrafico(p));
    auto* seletor = new SeletorVorane<GraphicsPreset>({.valor = _escolha->preset,
                                                       .opcoes = perfis,
                                                       .aoMudar =
                                                           [this](const GraphicsPreset& p) {
                                                             // `alterar` gives a changed copy of the current
                                                             // choice, so the frame-rate setting is passed along
                                                             // with the new profile.
                                                             if (_escolha) _salvarGraficos(_escolha->alterar({.preset = p}));
                                                           },
                                                       .rotulo = _tx.t(QStringLiteral("cp_qualidade")),
                                                       .compacto = true,
                                                       .ancorado = true});
    seletor->setObjectName(QStringLiteral("cp_qualidade"));
    _linha(QStringLiteral("cp_qualidade"), seletor, QStringLiteral("cp_q_vale"));
    // The selector is built directly and not through `_opcoes`, so it registers its own refresh;
    // this is also what puts it back after a failed save.
    _atualizacoes.push_back([this, seletor] {
      if (_escolha) seletor->definirValor(_escolha->preset);
    });
    _opcoes<int>(
        QStringLiteral("graf_fps"),
        [this] { return _escolha ? _escolha->limite(aparelhoGraficos({.desktop = true, .vista = this})) : 60; },
        {{60, QStringLiteral("60")}, {120, QStringLiteral("120")}, {144, QStringLiteral("144")}, {0, _tx.t(QStringLiteral("graf_tela"))}},
        [this](const int& fps) {
          if (_escolha) _salvarGraficos(_escolha->alterar({.fps = fps}));
        },
        QStringLiteral("graf_fps_sub"));
  }
  _opcoes<int>(QStringLiteral("cp_efeitos"), [&c] { return c.ef; },
               {{0, _tx.t(QStringLiteral("cp_q_baixo"))}, {1, _tx.t(QStringLiteral("cp_q_medio"))}, {2, _tx.t(QStringLiteral("cp_q_alto"))}},
               [&c](const int& v) { c.ef = v; });
  _chave(QStringLiteral("cp_tremor"), [&c] { return c.tr; }, [&c](bool v) { c.tr = v; });
  _chave(QStringLiteral("cp_numeros"), [&c] { return c.nd; }, [&c](bool v) { c.nd = v; });
}

void PainelConfigPartida::_abaSom() {
  ConfigControles& c = _p.controles;
  // The setter runs as a task, so the row is refreshed twice: right after the tap, and again when
  // the task ends and `Som::mudo()` has its final value.
  _chave(QStringLiteral("audio_mudo"), [] { return Som::mudo(); }, [this](bool v) { _semEsperar(Som::definirMudo(v)); });
  _chave(QStringLiteral("voz_sistema"), [] { return VozSistema::habilitada(); },
         [this](bool v) { _semEsperar(VozSistema::definirHabilitada(v)); }, QStringLiteral("voz_sistema_explica"));
  // The volume follows the handle while it moves, and is saved once, on release.
  _deslizante(QStringLiteral("volume_voz"), [](double v) { VozSistema::ajustarVolume(v); }, [] { return VozSistema::volume(); }, 0, 1,
              [this] { _semEsperar(VozSistema::salvarVolume()); });
  _deslizante(
      QStringLiteral("volume_ambiente"),
      [this](double v) {
        // Stored before `atualizarMusica` is called, so that the music is updated from the new
        // volume.
        Som::volumeAmbiente = std::clamp(v, 0.0, 1.0);
        _semEsperar(Som::atualizarMusica());
      },
      [] { return Som::volumeAmbiente; }, 0, 1, [this] { _semEsperar(Som::salvarVolumeAmbiente()); });
  _chave(QStringLiteral("cp_som_efeitos"), [] { return Som::som(); },
         [this](bool v) {
           // The switch takes effect first; `_prefsSom` then records this preference alone.
           Som::som(v);
           _prefsSom(v, std::nullopt, std::nullopt);
         });
  _deslizante(
      QStringLiteral("cp_vol_efeitos"),
      [&c](double v) {
        // This volume belongs to the controls. With no release function given, `_deslizante`
        // stores it through `_mudar` when the handle is let go.
        c.vf = std::clamp(v, 0.0, 1.0);
        Som::volumeEfeitos(c.vf);
      },
      [&c] { return c.vf; }, 0, 1);
  _chave(QStringLiteral("cp_musica"), [] { return Som::musicaLigada; },
         [this](bool v) {
           // The flag is set before the music is updated, because the update has to see the new
           // state.
           Som::musicaLigada = v;
           _prefsSom(std::nullopt, v, std::nullopt);
           _semEsperar(Som::atualizarMusica());
         });
  _deslizante(
      QStringLiteral("cp_vol_musica"),
      [this](double v) {
        // Unlike the voice and ambient sliders, this one passes its preference on at each move, so
        // no release function is needed for it.
        Som::volumeMusica = std::clamp(v, 0.0, 1.0);
        _semEsperar(Som::volume(Som::volumeMusica));
        _prefsSom(std::nullopt, std::nullopt, Som::volumeMusica);
      },
      [] { return Som::volumeMusica; }, 0, 1);
}

void PainelConfigPartida::_abaInterface() {
  ConfigControles& c = _p.controles;
  // The range is repeated in the setter, so the stored scale stays between 0.8 and 1.3, shown as
  // 80% to 130%.
  _deslizante(QStringLiteral("cp_minimapa"), [&c](double v) { c.emm = std::clamp(v, 0.8, 1.3); }, [&c] { return c.emm; }, 0.8, 1.3);
  _opcoes<int>(QStringLiteral("cp_nomes"), [&c] { return c.nc; },
               {{0, _tx.t(QStringLiteral("cp_nome_jogador"))}, {1, _tx.t(QStringLiteral("cp_nome_heroi"))}, {2, _tx.t(QStringLiteral("cp_nome_ambos"))}},
               [&c](const int& v) { c.nc = v; });
  _chave(QStringLiteral("cp_barras_tropas"), [&c] { return c.bt; }, [&c](bool v) { c.bt = v; }, QStringLiteral("cp_barras_tropas_sub"));
  _chave(QStringLiteral("cp_mostrar_fps"), [&c] { return c.fps; }, [&c](bool v) { c.fps = v; });
  _chave(QStringLiteral("cp_mostrar_ping"), [&c] { return c.mp; }, [&c](bool v) { c.mp = v; });
}

void PainelConfigPartida::_abaComunicacao() {
  ConfigControles& c = _p.controles;
  EstadoCliente& e = _p.estado;
  _chave(QStringLiteral("cp_traduzir"), [&e] { return e.traduzirChat; },
         [this, &e](bool v) {
           // Lives in the client state and not in the controls, so `_mudar` does not store it and
           // it is written here under its own key. Without a store it still applies in memory.
           e.traduzirChat = v;
           if (Preferencias* loja = _loja()) loja->gravarLogico(QStringLiteral("vq_chat_traduzir"), v);
         });
  _chave(QStringLiteral("cp_silenciar_todos"), [&e] { return e.silenciarTodos; },
         [this, &e](bool v) {
           e.silenciarTodos = v;
           if (Preferencias* loja = _loja()) loja->gravarLogico(QStringLiteral("vq_chat_silenciar_todos"), v);
         });
  _chave(QStringLiteral("cp_sinais"), [&c] { return c.sa; }, [&c](bool v) { c.sa = v; });
  _chave(QStringLiteral("cp_emotes"), [&c] { return c.me; }, [&c](bool v) { c.me = v; });
}

// Builds rows that start empty or neutral and are filled by the refresh at the end of
// `_montarAba`, then once a second by `_timerRede`.
void PainelConfigPartida::_abaRede() {
  const bool online = _p.online;
  EstadoCliente& e = _p.estado;
  // A local match reports no ping, whatever the client state still holds. `online` is copied into
  // the closure, as it is a local variable.
  auto ping = [&e, online]() -> std::optional<int> { return online ? e.rede.pingMs : std::nullopt; };
  // Makes an empty value label, right-aligned on one line; `nome` is only its object name, used to
  // find it.
  auto valor = [](const QString& nome, double tamanho) {
    auto* t = new TextoVorane(QString(), tema::tituloEstilo(tamanho));
    t->setObjectName(nome);
    t->definirMaxLinhas(1);
    t->definirAlinhamento(Qt::AlignRight | Qt::AlignVCenter);
    return t;
  };
  // Changes the colour in a copy of the label's current style, which keeps the size chosen in
  // `valor`.
  auto colorir = [](TextoVorane* t, const QString& texto, const QColor& cor) {
    tema::EstiloTexto s = t->estilo();
    s.cor = cor;
    t->definirEstilo(s);
    t->definirTexto(texto);
  };

  // 1. The connection: icon and status.
  auto* caixa = new QWidget;
  auto* h = new QHBoxLayout(caixa);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(6);
  auto* icone = new IconeSinalRede(std::nullopt, 0, 16);
  auto* estado = valor(QStringLiteral("cp_conexao"), 15);
  h->addWidget(icone, 0, Qt::AlignVCenter);
  h->addWidget(estado, 0, Qt::AlignVCenter);
  _linha(QStringLiteral("cp_conexao"), caixa);
  // The order of the tests matters: a local match is named first, and a missing ping gives a dash
  // before any grade is put into words. The icon and the text use the same grade, so they cannot
  // disagree.
  _atualizacoes.push_back([this, icone, estado, ping, colorir, online, &e] {
    const std::optional<int> p = ping();
    const double l = e.rede.perda();
    icone->definir(p, l);
    const conexao::Grau g = conexao::grau(p, l);
    QString texto;
    if (!online) texto = _tx.t(QStringLiteral("cp_conexao_local"));
    else if (!p) texto = QStringLiteral("—");
    else if (g == conexao::Grau::boa) texto = _tx.t(QStringLiteral("cp_conexao_boa"));
    else if (g == conexao::Grau::media) texto = _tx.t(QStringLiteral("cp_conexao_media"));
    else texto = _tx.t(QStringLiteral("cp_conexao_ruim"));
    colorir(estado, texto, online ? conexao::cor(g) : apagado());
  });

  // 2. Ping, loss and server, only against the server.
  if (online) {
    auto* tPing = valor(QStringLiteral("cp_ping"), 14);
    _linha(QStringLiteral("cp_ping"), tPing);
    auto* tPerda = valor(QStringLiteral("cp_perda"), 14);
    _linha(QStringLiteral("cp_perda"), tPerda);
    _atualizacoes.push_back([tPing, tPerda, ping, colorir, &e] {
      const std::optional<int> p = ping();
      const double l = e.rede.perda();
      // The ping's colour comes from the full grade, so a low ping turns red when the loss is
      // above 10%.
      colorir(tPing, p ? QString::number(*p) + QStringLiteral(" ms") : QStringLiteral("—"), conexao::cor(conexao::grau(p, l)));
      // Loss is a fraction: 0.034 reads "3%" in gold. The colour looks at the exact value, so
      // 0.021 reads "2%" and is gold as well.
      colorir(tPerda, QString::number(std::lround(l * 100)) + QLatin1Char('%'),
              conexao::cor(l > 0.02 ? conexao::Grau::media : conexao::Grau::boa));
    });
    // The server name is set once and not refreshed; an empty name leaves the row out.
    if (!_p.servidor.isEmpty()) {
      auto* tServidor = valor(QStringLiteral("cp_servidor"), 14);
      colorir(tServidor, _p.servidor, claro());
      _linha(QStringLiteral("cp_servidor"), tServidor);
    }
  }

  // 3. The frame rate, coloured on the unrounded value.
  auto* tFps = valor(QStringLiteral("cp_fps_agora"), 14);
  _linha(QStringLiteral("cp_fps_agora"), tFps);
  _atualizacoes.push_back([this, tFps, colorir] {
    // A missing frame-rate source and a value that is not finite both read as 0, which also keeps
    // `lround` away from values it cannot convert.
    double f = _p.fpsAtual ? _p.fpsAtual() : 0;
    if (!std::isfinite(f)) f = 0;
    // The expected rate depends on `fa`: 27 is enough when it is 30, otherwise 50. A rate of 49.6
    // reads "50 FPS" but is gold, since the comparison uses the exact value.
    const double minimo = _p.controles.fa == 30 ? 27 : 50;
    colorir(tFps, QString::number(std::lround(f)) + QStringLiteral(" FPS"),
            conexao::cor(f >= minimo ? conexao::Grau::boa : conexao::Grau::media));
  });

  // 4. The hint.
  _coluna->addSpacing(8);
  auto* dica = new TextoVorane(_tx.t(QStringLiteral("cp_rede_dica")), tema::corpoEstilo(11, {.cor = apagado()}));
  dica->setObjectName(QStringLiteral("cp_rede_dica"));
  _coluna->addWidget(dica);
}

// ---- Opening ----

QCoro::Task<std::optional<AcaoPartida>> abrirConfigPartida(QWidget* contexto, ConfigControles& controles, EstadoCliente& estado,
                                                           std::function<double()> fpsAtual, bool online, bool podeRender,
                                                           QString servidor, const Relogio& relogio) {
  // Without a context or a navigator nothing opens and the result is empty, just as when the
  // player closes the panel without an action. The references passed in must stay valid until the
  // returned task ends, because the open panel works on them.
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav) co_return std::nullopt;
  const Textos tx = Textos::de(contexto);
  // The panel needs its close function before the route around it exists. The shared pointer
  // breaks this circle: it is empty now and is filled once the route has been made.
  auto alvo = std::make_shared<QPointer<Rota>>();
  auto fechar = [alvo](std::optional<AcaoPartida> acao) {
    const QPointer<Rota> rota = *alvo;
    // Does nothing if the route is gone, no longer active or not on top, so a repeated press
    // cannot close a different route.
    if (!rota || !rota->ativa() || !rota->ehAtual()) return;
    Navegador* n = rota->navegador();
    if (!n) return;
    // The action becomes the result of the awaited task; closing without one leaves that result
    // empty.
    if (acao) n->fechar(*acao);
    else n->fechar();
  };
  // The panel gets the clock from the caller too, so its refresh timer runs on that same clock.
  auto* painel = new PainelConfigPartida({.controles = controles,
                                          .estado = estado,
                                          .fpsAtual = std::move(fpsAtual),
                                          .online = online,
                                          .podeRender = podeRender,
                                          .servidor = std::move(servidor),
                                          .relogio = relogio,
                                          .idioma = tx.idioma(),
                                          .fechar = fechar});
  Transicao esmaecer;
  esmaecer.entrada = 160ms;
  esmaecer.saida = 160ms;
  esmaecer.esmaecer = true;
  // Inside the area, 24 from the sides and 14 from the top and bottom, at most 900 × 440, centred.
  Posicionar caixa = [](const Rota& rota, const QWidget&) {
    // In a window of 1280 × 720 the area is 1232 × 692, and the panel takes 900 × 440 at (190,
    // 140). At 700 × 360 it fills the whole area of 652 × 332. A window smaller than the margins
    // gives a size of 0 instead of a negative one.
    const QRect area = rota.rect().adjusted(24, 14, -24, -14);
    const int w = std::max(0, std::min(900, area.width()));
    const int h = std::max(0, std::min(440, area.height()));
    return QRect(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
  };
  // The barrier's opacity is rounded to a whole step of 255: 0.55 becomes 140 / 255.
  auto rota = std::make_unique<RotaPopup>(painel, OpcoesPopup{.nome = QStringLiteral("config_partida"),
                                                              .barreira = tema::cor(cores::preto, qRound(255 * 0.55) / 255.0),
                                                              .dispensavel = true,
                                                              .rotuloBarreira = tx.t(QStringLiteral("fechar")),
                                                              .transicao = esmaecer,
                                                              .posicionar = caixa});
  *alvo = rota.get();
  // The route is moved to the navigator here, which is why `alvo` had to take its address first.
  // `alvo` is a `QPointer`, so it turns null by itself when the route is destroyed.
  QCoro::Task<std::optional<AcaoPartida>> espera = nav->empurrar<AcaoPartida>(std::move(rota));
  std::optional<AcaoPartida> acao = co_await std::move(espera);
  co_return acao;
}
