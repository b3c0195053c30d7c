// What every tab of the staff console shares: the context a tab is built with, the permission
// rule, the readers of staff documents and of what staff type (whole and real numbers, instants),
// the request id of a write that must not apply twice, the timestamp formats, the reason panels,
// and the small screen pieces (number box, label-value row, text lines, field, column, scroll).
//
//   if (admin::concede(ctx.pode, "suspender")) ...
//   layout->addWidget(new admin::LinhaTexto(tx.t("adm_origem"), origem));
//   const std::optional<QString> motivo = co_await admin::pedirMotivo(this);
//   if (!motivo) co_return;                      // dismissed: nothing is sent
//
// Rights come only from the current answer of GET /admin/eu, handed to each tab in
// `ContextoAdmin::pode`; hiding a control is never the check, the server refuses on its own and
// every refusal is shown with `componentes::mostrarErro`.
#pragma once

#include "base.hpp"
#include "src/l10n/textos.hpp"
#include "ui/kit/tema.hpp"

#include <QColor>
#include <QDateTime>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class BotaoVorane;
class CampoVorane;
class Jogo;
class QVBoxLayout;

namespace admin {

// What a tab's content is built with: the app state, the tab id it was opened as ("conduta"
// and "fotos" share one element, "servidor" and "partidas" another), the "pode" object of the
// identity (an object, possibly empty) and a widget of the console in the display language,
// for texts (`textos()`).
struct ContextoAdmin {
  Jogo& jogo;
  QString aba;
  Json pode = Json::object();
  QPointer<QWidget> contexto;

  Textos textos() const;
  // Whether the flag is granted in `pode`.
  bool concede(std::string_view flag) const;
};

// A permission flag counts only when its value is the boolean true: absent, false, 1 or "true"
// deny it. A `pode` that is not an object grants nothing.
bool concede(const Json& pode, std::string_view flag);

// ---- Reading staff documents ----

// The member `chave` of a map; a null value when `mapa` is not a map or lacks it.
const Json& membro(const Json& mapa, std::string_view chave);
// The object entries of the list `chave` of a map, in order (missing or not a list: none), at
// most `kMaxLista` of them: no console list is longer; the rest is dropped and logged. A list
// inside an entry has a smaller bound, `maximo`.
inline constexpr std::size_t kMaxLista = 1000;
std::vector<Json> objetos(const Json& mapa, std::string_view chave, std::size_t maximo = kMaxLista);
// The member as a map (a missing one or one that is not a map: an empty map).
Json mapa(const Json& mapa, std::string_view chave);
// A finite number (integers and reals); none for anything else.
std::optional<double> numero(const Json& valor);
// A whole number within ±2^53 (an integer, or a real without a fraction); none otherwise.
std::optional<std::int64_t> inteiro(const Json& valor);
// A record id that may go into a request path: a non-empty text; none for anything else
// (numbers, null, objects, ""), and the caller then sends nothing.
std::optional<QString> idTexto(const Json& valor);
// An instant: a text (trimmed) read as ISO 8601, with or without milliseconds; none for
// anything else. A text without a zone is local time.
std::optional<QDateTime> instante(const QString& texto);
std::optional<QDateTime> instante(const Json& valor);
// A value shown as text: texts as they are, numbers as plain decimal digits (a whole number
// without a decimal point, a real as the shortest text that reads back), booleans
// "true"/"false", anything else empty.
QString texto(const Json& valor);
// The label of `valor`: a map gives its entry for `lingua`, else its "pt" entry, else
// `reserva` (as text); a non-empty text is itself; anything else gives `reserva`.
QString rotuloLingua(const Json& valor, const QString& lingua, const QString& reserva);

// A request path followed by a form-encoded query: every name and value percent-encoded, a
// blank as "+" ("+" itself as "%2B"), in the order given, empty values kept.
QString comConsulta(const QString& caminho, const std::vector<std::pair<QString, QString>>& itens);

// ---- Numbers typed by staff ----

// Whole-number text typed by the staff member, trimmed: an optional sign and ASCII digits that
// fit in `int`; none for anything else ("12x", "", "1.5").
std::optional<int> inteiroDigitado(const QString& texto);
// A whole number typed by the staff member: left empty on purpose (only blanks), read, or
// unreadable ("abc", "1O0", "1.5", too large for an integer).
struct NumeroCampo {
  enum Estado { vazio, valor, invalido };
  Estado estado = vazio;
  int numero = 0;
};
NumeroCampo lerNumeroCampo(const QString& texto);
// A real number typed by staff: trimmed, every "," read as ".", the whole text a finite
// number; none for anything else ("", "abc", "1,5,0", "inf").
std::optional<double> realDigitado(const QString& texto);
// The refusal of a number that cannot be read ("adm_numero_invalido" naming the field `rotulo`).
QString recusaNumero(const Textos& tx, const QString& rotulo);

// The request id of a write that must not apply twice: the same id while the body stays the
// same and the server has not accepted it, a new one for another body or after `aceito`.
class IdPedido {
public:
  QString para(const Json& corpo);
  void aceito();

private:
  Json _corpo;
  QString _id;
};

// ---- Format ----

// The parts that are not blank, joined by " · " (a missing field leaves no dangling separator).
QString juntar(const QStringList& partes);

// A timestamp for the console: the value as text read as ISO 8601, in local time as
// "dd/MM HH:mm"; the empty text for null, an empty text or anything that is no timestamp.
QString quando(const Json& valor);

// An amount in cents as units with exactly two decimals and "." ("1990" → "19.90", -5 →
// "-0.05"); a real is rounded to the cent first.
QString centavos(double valor);
// A real number as text, always with a decimal point: 2 → "2.0", 0.25 → "0.25".
QString textoReal(double valor);

// ---- Reasons ----

// The refusal text for a reason (that of "e_motivo_obrigatorio"), or the empty text when the
// reason has at least 4 UTF-16 units once trimmed.
QString motivoVazio(const Textos& tx, const QString& texto);
// True when `texto` trimmed has at least 4 UTF-16 units.
bool motivoAceito(const QString& texto);

// The console's reason panel (460 wide, no length limit): the header and the field labelled
// "motivo_obrigatorio", the button "adm_confirmar". Confirming a short reason shows the refusal
// as an error banner and keeps the panel and its text; otherwise the panel closes with the
// trimmed reason. Dismissed: none, and the caller sends nothing.
QCoro::Task<std::optional<QString>> pedirMotivo(QWidget* contexto);

// The other reason panel (`motivoAdminFoto`, moderation, codes and the player card) follows the
// namespace.

// The text-entry element every reason panel is made of: the panel header, one field, and the
// confirm button on the right, 10 under the field. `maximo` above 0 caps the field (with its
// counter) at that many UTF-16 units, never splitting a character.
class PainelMotivo final : public QWidget {
  Q_OBJECT
public:
  struct Params {
    QString titulo;       // header, and field label unless `rotulo` names one
    QString confirmar;    // the button's label
    int maximo = 0;
    std::function<void(PainelMotivo* painel, const QString& texto)> aoConfirmar;  // the field's text as typed
    QString rotulo;                                  // the field's label (empty: `titulo`)
    QString nome = QStringLiteral("admin-motivo");   // the object names: the panel, "<nome>-campo", "<nome>-confirmar"
    int espacoTitulo = 0;                            // between the header and the field
    // The button works only while the reason is accepted (`motivoAceito`), and only once.
    bool soAceito = false;
    bool focar = true;  // the field takes the focus when the panel opens
  };
  explicit PainelMotivo(Params params, QWidget* pai = nullptr);

  CampoVorane* campo() const { return _campo; }
  QString texto() const;
  // Runs the confirm action with the field's text (what the button does).
  void confirmar();

private:
  void atualizar();

  Params _params;
  CampoVorane* _campo;
  BotaoVorane* _botao;
  bool _confirmado = false;
};

// ---- Shared elements ----

// The border of a running event and the colour of a validated preview.
inline constexpr QRgb corVerde = 0xFF4CD97B;

// The number box: a panel 150 wide with the value (title style 22, accent) over the label
// (11.5, muted, at most 2 lines).
class Numero final : public QWidget {
  Q_OBJECT
public:
  Numero(QString rotulo, QString valor, QWidget* pai = nullptr);
  const QString& rotulo() const { return _rotulo; }
  const QString& valor() const { return _valor; }

private:
  QString _rotulo;
  QString _valor;
};

// The label-value row: the label and two blanks (12, muted), then the value (13, bold, `cor`,
// light text by default); 4 of space below. Both are plain text; the value wraps.
class LinhaTexto final : public QWidget {
  Q_OBJECT
public:
  LinhaTexto(QString rotulo, QString valor, QColor cor = QColor::fromRgba(tema::cores::textoClaro), QWidget* pai = nullptr);
  const QString& rotulo() const { return _rotulo; }
  const QString& valor() const { return _valor; }
  const QColor& cor() const { return _cor; }
  // Label and value as one text, as read out.
  QString textoCompleto() const { return _rotulo + QStringLiteral("  ") + _valor; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  double larguraRotulo() const;
  QString _rotulo;
  QString _valor;
  QColor _cor;
};

// A plain text line (wrapping) in the body style of `tamanho`, `cor` and `peso`.
TextoVorane* linhaSimples(const QString& texto, double tamanho, QRgb cor = tema::cores::textoClaro, int peso = 400);
// A note in the warning colour (gold).
QWidget* aviso(const QString& texto);

// A vertical column of `dono`, `espaco` between its items, with `margens` (none by default).
QVBoxLayout* coluna(QWidget* dono, int espaco = 10, const QMargins& margens = {});

// A kit text field labelled `rotulo`, named `nome`, starting with `texto`; `dicas` tell the
// input method what it holds (digits, a number, an address).
CampoVorane* campo(const QString& rotulo, const QString& nome, const QString& texto = {}, Qt::InputMethodHints dicas = Qt::ImhNone);

}  // namespace admin

// The field's limit of the moderation, codes and player-card reason, in UTF-16 units.
inline constexpr int maximoMotivoAdminFoto = 300;
// The reason panel of the moderation, redeem-code and player-card actions: the kit's panel
// (default width, dismissible) with the header and the field "motivo_obrigatorio", limited to
// 300 characters with its counter, and the button "confirmar". Confirming closes the panel with
// the trimmed text only when it has at least 4 characters; a shorter one does nothing (no
// message, the panel stays). Dismissed: none, and the caller sends nothing.
//
//   const std::optional<QString> motivo = co_await motivoAdminFoto(this);
QCoro::Task<std::optional<QString>> motivoAdminFoto(QWidget* contexto);
