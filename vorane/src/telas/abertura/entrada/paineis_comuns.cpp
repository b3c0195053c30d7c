/*
 * Builds the fields and the announced text line that the sign-in panels share, and turns a caught
 * exception into the text shown for it.
 */
#include "src/telas/abertura/entrada/paineis_comuns.hpp"

#include "src/api.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/tema.hpp"

#include <QAccessible>
#include <QLineEdit>

namespace entrada {

CampoVorane* campoEmail(const Textos& tx, const QString& inicial) {
  auto* campo = new CampoVorane(controles::campoVorane(tx.t(QStringLiteral("email"))));
  // The hints only steer the input method; nothing here checks the address.
  campo->editor()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
  campo->editor()->setText(inicial);
  campo->setObjectName(QStringLiteral("campo-email"));
  return campo;
}

CampoVorane* campoCodigo(const Textos& tx) {
  auto* campo = new CampoVorane(controles::campoVorane(tx.t(QStringLiteral("codigo_email"))));
  campo->definirMaximo(6);
  campo->editor()->setInputMethodHints(Qt::ImhDigitsOnly);
  campo->setObjectName(QStringLiteral("campo-codigo"));
  return campo;
}

// With a limit of 20 and 19 letters typed, pasting an emoji of two units leaves 20 units ending in
// half a pair; the handler cuts that back to 19.
void limitarCaracteres(QLineEdit* editor, int maximo) {
  editor->setMaxLength(maximo);
  // The editor counts UTF-16 units: a cut that left a lone high surrogate at the end drops it.
  QObject::connect(editor, &QLineEdit::textChanged, editor, [editor, maximo](const QString& t) {
    if (t.size() >= maximo && !t.isEmpty() && t.back().isHighSurrogate()) {
      QString cortado = t;
      cortado.chop(1);
      // Emits `textChanged` again, but the text is now shorter than `maximo`, so the handler stops
      // there.
      editor->setText(cortado);
    }
  });
}

TextoVorane* textoVivo(QRgb cor) {
  auto* t = new TextoVorane(QString(), tema::corpoEstilo(13, {.cor = QColor::fromRgba(cor), .peso = 600}));
  t->setProperty("regiaoViva", true);
  t->setVisible(false);
  return t;
}

void definirTextoVivo(TextoVorane* texto, const QString& valor) {
  if (!texto) return;
  // Compared before the text is replaced, so that setting the same value again raises no new
  // alert.
  const bool mudou = texto->texto() != valor;
  texto->definirTexto(valor);
  texto->setAccessibleName(valor);
  texto->setVisible(!valor.isEmpty());
  if (mudou && !valor.isEmpty()) {
    QAccessibleEvent aviso(texto, QAccessible::Alert);
    QAccessible::updateAccessibility(&aviso);
  }
}

QString mensagemFalha(const Textos& tx, std::exception_ptr erro) {
  try {
    // Rethrowing is the only way to learn the exception's type. A null pointer must not be
    // rethrown; it falls through to the generic text.
    if (erro) std::rethrow_exception(erro);
  } catch (const ApiErro& e) {
    return tx.erro(e.codigo);
  } catch (...) {
  }
  return tx.erro(QStringLiteral("erro"));
}

}  // namespace entrada
