// The fixture of the console tests of fair play, mail, store review, staff, audit, orders,
// server and codes: a signed-in staff member, the console opened on one tab through the shell,
// helpers for the panels the tabs open, and the recorded requests' bodies.
#pragma once

#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/tela_admin.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/navegacao/nav.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/impressao.hpp"
#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace x2 {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

class AbaAdmin : public ::testing::Test {
protected:
  AbaAdmin() {
    animacoes::definirDesligadas(true);
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar({{"perfil", {{"id", "j1"}, {"nome", "Eu"}, {"papel_admin", "gm"}}}});
    lingua("pt");
    amb.servidor.responder("GET", "/admin/resumo", Resposta::json(200, {{"contas", 1}}));
  }
  ~AbaAdmin() override {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  void lingua(const char* l) {
    nav.setLocale(I18nCentral::localeDe(l));
    inicio->setLocale(I18nCentral::localeDe(l));
    jogo.lingua = QString::fromLatin1(l);
  }
  TelaAdmin* tela() const { return nav.topo() ? nav.topo()->findChild<TelaAdmin*>() : nullptr; }
  // Opens the console with `pode` and selects the tab `id`; its content.
  QWidget* abrir(const QString& id, const Json& pode) {
    amb.servidor.responder("GET", "/admin/eu", Resposta::json(200, {{"nome", "Ana"}, {"papeis", {"gm"}}, {"pode", pode}}));
    [[maybe_unused]] auto t = Nav::admin(inicio, jogo);
    EXPECT_TRUE(esperarAte([&] { return tela() && tela()->carregador()->dados(); }));
    if (!tela()) return nullptr;
    for (auto* a : tela()->abas())
      if (a->id() == id) {
        apoio::tocar(a);
        break;
      }
    EXPECT_EQ(tela()->abaAtual(), id);
    girar(5ms);
    return tela()->conteudo();
  }
  void fechar() {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(20ms);
  }
  // The loader `nome` of the tab has data (or an error).
  bool carregado(const char* nome) const {
    auto* c = tela() ? tela()->findChild<CarregaApi*>(QString::fromLatin1(nome)) : nullptr;
    return c && (c->dados() || c->erro()) && !qobject_cast<Carregando*>(c->vista());
  }
  // The first button labelled `rotulo` (as given, not upper-cased) on the top route.
  BotaoVorane* botao(const QString& rotulo) const {
    if (!nav.topo()) return nullptr;
    for (auto* b : nav.topo()->findChildren<BotaoVorane*>())
      if (b->params().rotulo == rotulo && b->isVisibleTo(nav.topo())) return b;
    return nullptr;
  }
  // Answers the reason panel on top with `motivo`.
  bool motivo(const QString& motivo) {
    if (!esperarAte([&] { return nav.topo() && nav.topo()->findChild<admin::PainelMotivo*>(); })) return false;
    auto* p = nav.topo()->findChild<admin::PainelMotivo*>();
    p->campo()->editor()->setText(motivo);
    p->confirmar();
    girar(5ms);
    return true;
  }
  // Waits for the confirmation panel with `sim` as its confirm label and answers it.
  bool responder(const QString& sim, bool aceitar, const QString& cancelar = QStringLiteral("Cancelar")) {
    if (!esperarAte([&] { return botao(sim) != nullptr && botao(cancelar) != nullptr; })) return false;
    apoio::tocar(aceitar ? botao(sim) : botao(cancelar));
    girar(5ms);
    return true;
  }
  QString toast() const { return componentes::toastAtual() ? componentes::toastAtual()->accessibleName() : QString(); }
  std::vector<Json> corpos(const char* metodo, const QString& caminho) const {
    std::vector<Json> r;
    for (const auto& p : amb.servidor.pedidosPara(metodo, caminho)) r.push_back(p.json());
    return r;
  }

  apoio::PluginsFalsos plugins;
  apoio::AmbienteJogo amb;
  Jogo& jogo = amb.jogo;
  Navegador nav;
  QWidget* inicio = new QWidget;
};

}  // namespace x2
