// The kit's small controls. None of them changes its own value: each reports the new value
// through its callback and the screen sets it back with `definir` (the screen "rebuilds" it).
// Every tap plays the tap sound (`Som::toque`) before the action; without an action a control
// stays on screen and ignores taps.
//
//   auto* sw = new AlternadorVorane({.valor = somLigado, .aoMudar = [&](bool v) { ...; sw->definirValor(v); }});
//   auto* fechar = new IconeToque(Gx::fechar, {.aoTocar = [this] { close(); }, .rotulo = tx.t("fechar")});
//   auto* linha = new LinhaVorane({.titulo = "Som", .icone = Gx::som, .direita = sw});
//   auto* lingua = new SeletorVorane<QString>({.valor = "pt", .opcoes = {{"pt", "Português"}, {"en", "English"}},
//                                              .aoMudar = [](const QString& l) { ... }, .rotulo = "Idioma"});
//
// Desktop use: Tab moves the focus through the active controls (a keyboard focus shows an
// accent ring), Space or Enter activates, the arrow keys move sliders.
#pragma once

#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QAccessible>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// ---- Accessibility and taps shared by the kit's controls ----

// What a kit element tells assistive technology: its role, name and states.
class AcessoVorane {
public:
  virtual ~AcessoVorane() = default;
  virtual QAccessible::Role papelAcessivel() const = 0;
  virtual QString nomeAcessivel() const = 0;
  virtual void estadoAcessivel(QAccessible::State& estado) const = 0;
  // The accessibility "press" action (false: the element has none).
  virtual bool acionarAcessivel() { return false; }

  // Makes Qt ask kit elements for their accessibility node (done by every kit element).
  static void instalar();
};

// Base of the kit's tappable controls: press and release, keyboard activation and focus, the
// tap sound and the accessibility node of a button.
class ControleVorane : public QWidget, public AcessoVorane {
  Q_OBJECT
public:
  explicit ControleVorane(QWidget* pai = nullptr);

  // Whether taps do something (an action is set and the control is not busy).
  virtual bool ativo() const = 0;
  // A tap: when active, plays the tap sound (unless `comSom` says otherwise) and then runs the action.
  void tocar();

  bool pressionado() const { return _pressionado; }
  // Focused by the keyboard (Tab), which shows the focus ring.
  bool focoDeTeclado() const { return _focoTeclado && hasFocus(); }

  QAccessible::Role papelAcessivel() const override { return QAccessible::Button; }
  QString nomeAcessivel() const override { return accessibleName(); }
  void estadoAcessivel(QAccessible::State& estado) const override;
  bool acionarAcessivel() override;

protected:
  // What a tap does after the sound.
  virtual void acao() = 0;
  // Whether a tap plays the tap sound (controls that stay silent say no).
  virtual bool comSom() const { return true; }
  virtual void pressionadoMudou() {}
  // To be called whenever `ativo()` may have changed: focus policy and cursor follow it.
  void atualizarAtivo();
  // The accent focus ring along `forma`.
  void desenharFoco(QPainter& p, const QPainterPath& forma) const;

  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

  bool sobre() const { return _sobre; }
  void definirPressionado(bool p);

private:
  bool _pressionado = false;
  bool _focoTeclado = false;
  bool _sobre = false;
};

// An animation of 0..1 that jumps when motion is off.
class AnimacaoEstado : public QObject {
  Q_OBJECT
public:
  AnimacaoEstado(int duracaoMs, QEasingCurve curva, QObject* pai, std::function<void()> aoMudar);

  // Goes to `alvo` (0..1) from the current value.
  void ir(double alvo);
  // Jumps to `valor` at once.
  void pular(double valor);
  double valor() const { return _valor; }
  // The value through the easing curve.
  double suavizado() const { return _curva.valueForProgress(_valor); }

private:
  QVariantAnimation _anim;
  QEasingCurve _curva;
  double _valor = 0;
  int _duracaoMs;
  std::function<void()> _aoMudar;
};

// ---- ToqueVorane and the controls built on it ----

struct ParamsToque {
  std::function<void()> aoTocar;       // none disables
  QString rotulo;                      // accessibility label
  QString dica;                        // tooltip (none when empty)
  std::optional<bool> selecionado;     // selected state reported to accessibility
  double tamanhoMinimo = 44;
};

// The tap target under every small control: the content centred in a box of at least
// `tamanhoMinimo` by `tamanhoMinimo`, the whole box taking taps.
class ToqueVorane : public ControleVorane {
  Q_OBJECT
public:
  explicit ToqueVorane(QWidget* filho = nullptr, ParamsToque params = {}, QWidget* pai = nullptr);

  void definir(ParamsToque params);
  const ParamsToque& params() const { return _params; }
  // Replaces the content (the previous one is deleted).
  void definirFilho(QWidget* filho);
  QWidget* filho() const { return _filho; }

  bool ativo() const override { return static_cast<bool>(_params.aoTocar); }
  QString nomeAcessivel() const override { return _params.rotulo; }
  void estadoAcessivel(QAccessible::State& estado) const override;

  QSize minimumSizeHint() const override;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;
  // The shape along which the focus ring is drawn.
  virtual QPainterPath formaFoco() const;

private:
  ParamsToque _params;
  QWidget* _filho = nullptr;
};

struct ParamsLink {
  std::function<void()> aoTocar;
  QColor cor = QColor::fromRgba(tema::cores::acento);  // while enabled
  double tamanho = 13.5;
  int peso = 700;
};

// A text link: the text in the body style, accent while enabled and muted without an action.
class LinkVorane : public ToqueVorane {
  Q_OBJECT
public:
  LinkVorane(QString texto, ParamsLink params = {}, QWidget* pai = nullptr);

  void definir(QString texto, ParamsLink params);
  const QString& texto() const { return _texto; }
  // The text colour as painted.
  QColor corTexto() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  tema::EstiloTexto estilo() const;

  QString _texto;
  ParamsLink _link;
};

struct ParamsIconeToque {
  std::function<void()> aoTocar;
  QString rotulo;  // tooltip and accessibility label
  QColor cor = QColor::fromRgba(tema::cores::textoClaro);
  double tamanho = 22;
};

// An icon button: a glyph (or any element, shown unchanged) in a tap target of at least 48.
// Without an action the glyph is muted at half opacity.
class IconeToque : public ToqueVorane {
  Q_OBJECT
public:
  IconeToque(Gx glifo, ParamsIconeToque params = {}, QWidget* pai = nullptr);
  IconeToque(QWidget* elemento, ParamsIconeToque params = {}, QWidget* pai = nullptr);

  void definir(ParamsIconeToque params);
  void definirGlifo(Gx glifo);
  const ParamsIconeToque& paramsIcone() const { return _icone; }
  std::optional<Gx> glifo() const { return _glifo; }
  // The glyph's colour and opacity as painted.
  QColor corGlifo() const;
  double opacidadeGlifo() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void aplicar();

  std::optional<Gx> _glifo;
  ParamsIconeToque _icone;
};

struct ParamsOpcao {
  bool selecionada = false;
  std::function<void()> aoTocar;
};

// An option chip: the label on a small chamfered plate, teal when selected.
class OpcaoVorane : public ToqueVorane {
  Q_OBJECT
public:
  OpcaoVorane(QString rotulo, ParamsOpcao params = {}, QWidget* pai = nullptr);

  void definir(QString rotulo, ParamsOpcao params);
  const QString& rotulo() const { return _rotulo; }
  bool selecionada() const { return _opcao.selecionada; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;
  QPainterPath formaFoco() const override;

private:
  QRectF placa() const;
  tema::EstiloTexto estilo() const;

  QString _rotulo;
  ParamsOpcao _opcao;
};

// ---- The selector and the choice dialogs it opens ----

namespace controles {

// A chosen value; a dismissed choice is no `Escolha` at all, so that choosing an empty value
// differs from closing without a choice.
template <typename T>
struct Escolha {
  T valor;
};

namespace detalhe {
// The two choice dialogs by index (ui/kit/dialogos.cpp): one entry per label, those of
// `marcados` shown as the current value; each gives the index chosen, or none when dismissed.
// The panel is 420 wide, with a header only when `titulo` is given.
QCoro::Task<std::optional<int>> escolherIndicePainel(QWidget* contexto, std::vector<QString> rotulos,
                                                     std::vector<bool> marcados, std::optional<QString> titulo);
// The pop-up menu just under `contexto` and as wide.
QCoro::Task<std::optional<int>> escolherIndiceAncorado(QWidget* contexto, std::vector<QString> rotulos,
                                                       std::vector<bool> marcados);
}  // namespace detalhe

// A choice from a list in a panel titled `titulo` (no header without one): one row per option,
// those equal to `atual` marked with the check glyph and the selected look.
template <typename T>
QCoro::Task<std::optional<Escolha<T>>> escolherOpcao(QWidget* contexto, T atual, std::vector<std::pair<T, QString>> opcoes,
                                                    std::optional<QString> titulo) {
  std::vector<QString> rotulos;
  std::vector<bool> marcados;
  for (const auto& [valor, rotulo] : opcoes) {
    rotulos.push_back(rotulo);
    marcados.push_back(valor == atual);
  }
  const std::optional<int> i = co_await detalhe::escolherIndicePainel(contexto, rotulos, marcados, titulo);
  if (!i || *i < 0 || *i >= static_cast<int>(opcoes.size())) co_return std::nullopt;
  Escolha<T> escolha{opcoes[static_cast<std::size_t>(*i)].first};
  co_return escolha;
}

// A choice from a pop-up menu just under the element `contexto` (which must be on screen) and as
// wide; the options equal to `atual` are shown in the accent colour.
template <typename T>
QCoro::Task<std::optional<Escolha<T>>> escolherOpcaoAncorada(QWidget* contexto, std::vector<std::pair<T, QString>> opcoes,
                                                            std::optional<T> atual) {
  std::vector<QString> rotulos;
  std::vector<bool> marcados;
  for (const auto& [valor, rotulo] : opcoes) {
    rotulos.push_back(rotulo);
    marcados.push_back(atual.has_value() && valor == *atual);
  }
  const std::optional<int> i = co_await detalhe::escolherIndiceAncorado(contexto, rotulos, marcados);
  if (!i || *i < 0 || *i >= static_cast<int>(opcoes.size())) co_return std::nullopt;
  Escolha<T> escolha{opcoes[static_cast<std::size_t>(*i)].first};
  co_return escolha;
}

}  // namespace controles

// The part of the selector that does not depend on the value type: the look and the tap.
class SeletorVoraneBase : public ToqueVorane {
  Q_OBJECT
public:
  explicit SeletorVoraneBase(QWidget* pai = nullptr);

  // The label shown (that of the current value, else of the first option).
  const QString& rotuloAtual() const { return _rotuloAtual; }

  QSize sizeHint() const override;

protected:
  struct Aparencia {
    QString rotuloAtual;
    QString rotulo;  // the setting's name: prefix of the accessibility label
    bool ativo = false;
    bool expandir = false;
    bool compacto = false;
  };
  void aparentar(Aparencia a);
  virtual QCoro::Task<> abrir() = 0;
  // The option `delta` places after (or before) the current one, chosen from the keyboard.
  virtual void passo(int delta) = 0;

  // Up and Down (or Left and Right) choose the neighbouring option; Space, Enter, F4 and
  // Alt+Down open the list.
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  QPainterPath formaFoco() const override;

private:
  QRectF placa() const;
  QSizeF tamanhoConteudo() const;
  tema::EstiloTexto estilo() const;

  Aparencia _a;
  QString _rotuloAtual;
};

template <typename T>
struct ParamsSeletor {
  T valor{};
  std::vector<std::pair<T, QString>> opcoes;  // never empty
  std::function<void(const T&)> aoMudar;     // none: cannot be opened
  QString rotulo;                            // the setting's name (not drawn)
  bool expandir = false;
  bool compacto = false;
  bool ancorado = false;  // an anchored pop-up menu instead of the choice panel
};

// A drop-down selector: shows the current choice and opens the list of options; a different
// chosen value goes to `aoMudar`.
template <typename T>
class SeletorVorane : public SeletorVoraneBase {
public:
  explicit SeletorVorane(ParamsSeletor<T> params, QWidget* pai = nullptr) : SeletorVoraneBase(pai) {
    definir(std::move(params));
  }

  void definir(ParamsSeletor<T> params) {
    _params = std::move(params);
    aparentar({.rotuloAtual = rotuloDe(_params.valor, _params.opcoes),
               .rotulo = _params.rotulo,
               .ativo = static_cast<bool>(_params.aoMudar),
               .expandir = _params.expandir,
               .compacto = _params.compacto});
  }
  void definirValor(T valor) {
    ParamsSeletor<T> p = _params;
    p.valor = std::move(valor);
    definir(std::move(p));
  }
  const ParamsSeletor<T>& params() const { return _params; }

  // The label of the first option equal to `valor`, else that of the first option.
  static QString rotuloDe(const T& valor, const std::vector<std::pair<T, QString>>& opcoes) {
    for (const auto& [v, r] : opcoes)
      if (v == valor) return r;
    return opcoes.empty() ? QString() : opcoes.front().second;
  }

protected:
  QCoro::Task<> abrir() override {
    QPointer<SeletorVoraneBase> vivo(this);
    // The answer is compared with the value this selector had when it opened.
    const T valorAoAbrir = _params.valor;
    const auto aoMudar = _params.aoMudar;
    const auto opcoes = _params.opcoes;
    std::optional<controles::Escolha<T>> escolha;
    if (_params.ancorado) {
      const std::optional<T> atual = valorAoAbrir;
      escolha = co_await controles::escolherOpcaoAncorada<T>(this, opcoes, atual);
    } else {
      std::optional<QString> titulo;
      if (!_params.rotulo.isEmpty()) titulo = _params.rotulo;
      escolha = co_await controles::escolherOpcao<T>(this, valorAoAbrir, opcoes, titulo);
    }
    if (!vivo || !escolha || escolha->valor == valorAoAbrir || !aoMudar) co_return;
    aoMudar(escolha->valor);
  }

  void passo(int delta) override {
    const auto& opcoes = _params.opcoes;
    if (!_params.aoMudar || opcoes.empty()) return;
    int atual = -1;
    for (std::size_t i = 0; i < opcoes.size() && atual < 0; ++i)
      if (opcoes[i].first == _params.valor) atual = static_cast<int>(i);
    const int n = static_cast<int>(opcoes.size());
    const int novo = atual < 0 ? 0 : std::clamp(atual + delta, 0, n - 1);
    if (opcoes[static_cast<std::size_t>(novo)].first == _params.valor) return;
    const auto aoMudar = _params.aoMudar;
    aoMudar(opcoes[static_cast<std::size_t>(novo)].first);
  }

private:
  ParamsSeletor<T> _params;
};

// ---- Switch, check box and slider ----

struct ParamsAlternador {
  bool valor = false;
  std::function<void(bool)> aoMudar;  // none: looks the same, ignores taps
  QString rotulo;                     // accessibility label
};

// A switch: a bevelled track of 52 by 26 with a thumb, teal with a glow when on.
class AlternadorVorane : public ControleVorane {
  Q_OBJECT
public:
  explicit AlternadorVorane(ParamsAlternador params = {}, QWidget* pai = nullptr);

  void definir(ParamsAlternador params);
  void definirValor(bool valor);
  const ParamsAlternador& params() const { return _params; }
  // 0 off .. 1 on, as drawn now (moves during the 160 ms change).
  double posicao() const { return _transicao.valor(); }

  bool ativo() const override { return static_cast<bool>(_params.aoMudar); }
  QAccessible::Role papelAcessivel() const override { return QAccessible::CheckBox; }
  QString nomeAcessivel() const override { return _params.rotulo; }
  void estadoAcessivel(QAccessible::State& estado) const override;

  QSize sizeHint() const override { return {60, 44}; }

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;

private:
  ParamsAlternador _params;
  AnimacaoEstado _transicao;
};

struct ParamsMarcador {
  bool valor = false;
  std::function<void(bool)> aoMudar;
};

// A check box: a 24 by 24 bevelled box in a 44 by 44 touch square, then the label element; a
// tap anywhere on the row toggles.
class MarcadorVorane : public ControleVorane {
  Q_OBJECT
public:
  MarcadorVorane(QWidget* rotulo, ParamsMarcador params = {}, QWidget* pai = nullptr);

  void definir(ParamsMarcador params);
  void definirValor(bool valor);
  const ParamsMarcador& params() const { return _params; }
  QWidget* rotulo() const { return _rotulo; }
  double posicao() const { return _transicao.valor(); }

  bool ativo() const override { return static_cast<bool>(_params.aoMudar); }
  QAccessible::Role papelAcessivel() const override { return QAccessible::CheckBox; }
  QString nomeAcessivel() const override;
  void estadoAcessivel(QAccessible::State& estado) const override;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;

private:
  ParamsMarcador _params;
  QWidget* _rotulo;
  AnimacaoEstado _transicao;
};

struct ParamsDeslizante {
  double valor = 0;
  double minimo = 0;
  double maximo = 1;  // never below `minimo`
  std::function<void(double)> aoMudar;      // every change; none disables
  std::function<void(double)> aoFinalizar;  // when a drag (or a key press) ends
  std::optional<int> divisoes;              // discrete steps
  QString rotulo;                           // text of the value indicator shown while dragging
};

// A slider: a 5-high track, accent up to the value, with a chamfered white thumb.
class DeslizanteVorane : public ControleVorane {
  Q_OBJECT
public:
  explicit DeslizanteVorane(ParamsDeslizante params = {}, QWidget* pai = nullptr);
  ~DeslizanteVorane() override;

  void definir(ParamsDeslizante params);
  void definirValor(double valor);
  const ParamsDeslizante& params() const { return _params; }
  // `valor` kept within the range (where the thumb sits).
  double valorMostrado() const;
  // The thumb's centre in widget coordinates.
  QPointF centroPolegar() const;
  bool arrastando() const { return _arrastando; }

  bool ativo() const override { return static_cast<bool>(_params.aoMudar); }
  QAccessible::Role papelAcessivel() const override { return QAccessible::Slider; }
  QString nomeAcessivel() const override { return _params.rotulo; }
  void estadoAcessivel(QAccessible::State& estado) const override;

  QSize sizeHint() const override { return {200, 44}; }
  QSize minimumSizeHint() const override { return {80, 44}; }

protected:
  void acao() override {}
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void hideEvent(QHideEvent* e) override;

private:
  double valorEm(double x) const;
  double ajustar(double v) const;
  void reportar(double v);
  void mostrarIndicador(bool mostrar);
  double inicioTrilho() const;
  double fimTrilho() const;

  ParamsDeslizante _params;
  bool _arrastando = false;
  std::optional<double> _ultimo;  // the last value reported during this drag
  QPointer<QWidget> _indicador;
};

// The slider's thumb: an 18 by 18 octagon (corners cut by 3.5) with a shadow 1.5 below, white
// with an accent outline of width 2, centred on `centro`.
void pintarPolegarChanfrado(QPainter& p, const QPointF& centro);

// ---- The list row ----

// A leading glyph or element of a row.
using IconeLinha = std::variant<std::monostate, Gx, QWidget*>;

struct ParamsLinha {
  QString titulo;
  QString subtitulo;  // no second line when empty
  IconeLinha icone;
  QWidget* direita = nullptr;  // trailing element (taken over by the row)
  std::function<void()> aoTocar;
  bool selecionada = false;
  bool compacta = false;
};

// A list row: leading glyph, title with an optional subtitle, trailing element.
class LinhaVorane : public ControleVorane {
  Q_OBJECT
public:
  explicit LinhaVorane(ParamsLinha params, QWidget* pai = nullptr);

  // New contents; elements no longer named are deleted.
  void definir(ParamsLinha params);
  const ParamsLinha& params() const { return _params; }
  // The lines of title and subtitle as laid out at the current width.
  std::vector<QString> linhasTitulo() const;
  std::vector<QString> linhasSubtitulo() const;

  bool ativo() const override { return static_cast<bool>(_params.aoTocar); }
  QAccessible::Role papelAcessivel() const override;
  QString nomeAcessivel() const override { return _params.titulo; }
  void estadoAcessivel(QAccessible::State& estado) const override;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void pressionadoMudou() override;

private:
  struct Geometria {
    QRectF inicio, texto, fim;
    double altura = 0;
  };
  Geometria geometria(double largura) const;
  tema::EstiloTexto estiloTitulo() const;
  tema::EstiloTexto estiloSubtitulo() const;
  double larguraInicio() const;
  void posicionar();

  ParamsLinha _params;
  AnimacaoEstado _onda;  // the ink ripple after a press
  QPointF _pontoOnda;
};

// ---- Text fields ----

// The look of the kit's text fields.
struct DecoracaoCampo {
  QString rotulo;
  tema::EstiloTexto estiloRotulo;
  tema::EstiloTexto estiloContador;
  QColor fundo;
  QColor borda;
  double larguraBorda = 1;
  QColor bordaFoco;
  double larguraBordaFoco = 2;
};

namespace controles {
// The decoration of the kit's text fields: the label `rotulo` (body 14, muted), the character
// counter (body 11, muted), filled `campo`, square corners, a `borda` border of width 1, the
// accent at width 2 when focused.
DecoracaoCampo campoVorane(const QString& rotulo);
}  // namespace controles

// A text field with the kit's decoration: the label sits in the field while it is empty and
// unfocused and above the text otherwise; a counter shows under it when a maximum length is set
// (`definirMaximo`). The field's text lives in its editor (`editor()`), which the caller reads.
class CampoVorane : public QWidget {
  Q_OBJECT
public:
  explicit CampoVorane(DecoracaoCampo decoracao, QWidget* pai = nullptr);

  QLineEdit* editor() const { return _editor; }
  // The maximum length of the text; with one the counter shows under the field.
  void definirMaximo(int maximo);
  void definirDecoracao(DecoracaoCampo decoracao);
  const DecoracaoCampo& decoracao() const { return _decoracao; }
  // An element at the end of the field (taken over; the previous one is deleted).
  void definirFim(QWidget* fim);
  QWidget* fim() const { return _fim; }
  bool focado() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* alvo, QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  // Places the editor and the end element after a change of size or contents.
  void posicionar();

private:
  bool comContador() const;
  QRectF caixa() const;

  DecoracaoCampo _decoracao;
  QLineEdit* _editor;
  QWidget* _fim = nullptr;
};

struct ParamsCampoSenha {
  QString rotulo;
  // Autofill hints ("password" at sign-in, "newPassword" at account creation), kept as the
  // editor's property "dicasPreenchimento" for the platform layer.
  QStringList dicasPreenchimento;
};

// A password field: hidden as "•" until the eye glyph is tapped; then shown, with the close
// glyph to hide it again.
class CampoSenhaVorane : public CampoVorane {
  Q_OBJECT
public:
  explicit CampoSenhaVorane(ParamsCampoSenha params, QWidget* pai = nullptr);

  bool visivel() const { return _visivel; }
  IconeToque* alternar() const { return _alternar; }

private:
  void aplicar();

  bool _visivel = false;
  IconeToque* _alternar;
};
