// The live-ops agenda tab: its screen lives in admin_agenda_j11.
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/admin_agenda_j11.hpp"

QWidget* admin::abaAgendaLiveops(const ContextoAdmin& ctx) { return new AdminAgendaJ11(ctx.jogo); }
