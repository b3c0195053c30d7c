/*
 * Asks for a reason and suspends the caller until the panel closes: the confirm handler passes the
 * trimmed text to `fechar`, and that value becomes the result of `abrirPainel`, which is returned
 * unchanged.
 */
#include "src/telas/admin/motivo_admin_foto.hpp"

#include "src/l10n/textos.hpp"
#include "src/telas/admin/admin_comum.hpp"
#include "ui/kit/componentes.hpp"

QCoro::Task<std::optional<QString>> motivoAdminFoto(QWidget* contexto) {
  const Textos tx = Textos::de(contexto);
  // `fechar` is copied into the confirm handler because it is a parameter of this builder, which
  // has already returned when the button is pressed.
  std::function<QWidget*(std::function<void(QString)>)> construir = [tx](std::function<void(QString)> fechar) -> QWidget* {
    return new admin::PainelMotivo({.titulo = tx.t(QStringLiteral("motivo_obrigatorio")),
                                    .confirmar = tx.t(QStringLiteral("confirmar")),
                                    .maximo = maximoMotivoAdminFoto,
                                    .aoConfirmar = [fechar](admin::PainelMotivo*, const QString& texto) {
                                      // A short reason does nothing: no message, the panel stays.
                                      if (admin::motivoAceito(texto)) fechar(texto.trimmed());
                                    }});
  };
  co_return co_await componentes::abrirPainel<QString>(contexto, std::move(construir));
}
