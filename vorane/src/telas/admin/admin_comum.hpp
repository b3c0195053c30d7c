// What every tab of the staff console shares: the context a tab is built with, the permission
// rule, the readers of staff documents, the number box, the label-value row, the timestamp
// format and the two reason panels.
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

class CampoVorane;
class Jogo;
class TextoVorane;

namespace admin {
class PainelMotivo;
}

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
// Whole-number text typed by the staff member, trimmed: an optional sign and ASCII digits that
// fit in `int`; none for anything else ("12x", "", "1.5").
std::optional<int> inteiroDigitado(const QString& texto);
// An amount in cents as units with exactly two decimals and "." ("1990" → "19.90", -5 →
// "-0.05"); a real is rounded to the cent first.
QString centavos(double valor);
// A value shown as text: texts as they are, numbers as plain decimal digits (a whole number
// without a decimal point, a real as the shortest text that reads back), booleans
// "true"/"false", anything else empty.
QString texto(const Json& valor);

// A request path followed by a form-encoded query: every name and value percent-encoded, a
// blank as "+" ("+" itself as "%2B"), in the order given, empty values kept.
QString comConsulta(const QString& caminho, const std::vector<std::pair<QString, QString>>& itens);

// ---- Format ----

// The parts that are not blank, joined by " · " (a missing field leaves no dangling separator).
QString juntar(const QStringList& partes);

// A timestamp for the console: the value as text read as ISO 8601, in local time as
// "dd/MM HH:mm"; the empty text for null, an empty text or anything that is no timestamp.
QString quando(const Json& valor);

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

// The text-entry element both reason panels are made of: the panel header, one field with the
// same label, and the confirm button on the right. `maximo` above 0 caps the field (with its
// counter) at that many UTF-16 units, never splitting a character.
class PainelMotivo final : public QWidget {
  Q_OBJECT
public:
  struct Params {
    QString titulo;       // header and field label
    QString confirmar;    // the button's label
    int maximo = 0;
    std::function<void(PainelMotivo* painel, const QString& texto)> aoConfirmar;  // the field's text as typed
  };
  explicit PainelMotivo(Params params, QWidget* pai = nullptr);

  CampoVorane* campo() const { return _campo; }
  QString texto() const;
  // Runs the confirm action with the field's text (what the button does).
  void confirmar();

private:
  Params _params;
  CampoVorane* _campo;
};

// ---- Shared elements ----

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

// A scroll view without frame or background around `conteudo`, vertical only.
QWidget* rolagem(QWidget* conteudo);

}  // namespace admin

// The reason panel of the moderation, codes and player-card actions; see admin_foto.
#include "src/telas/admin/motivo_admin_foto.hpp"
