// The redeem-codes tab: `AdminCodigos205` (admin_codigos.hpp) with whether
// "codigos_criar" is granted.
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/admin_codigos.hpp"

QWidget* admin::abaCodigos(const ContextoAdmin& ctx) { return new AdminCodigos205(ctx.jogo, ctx.concede("codigos_criar"), ctx.textos()); }
