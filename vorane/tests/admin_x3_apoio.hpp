// The staff console opened on one live-ops tab against the fake server: the fixture of the
// balance, events, shop-events and agenda tests.
#pragma once

#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/tela_admin.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/navegacao/nav.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

#include "apoio/ambiente_jogo.hpp"
#include "apoio/kit.hpp"
#include "apoio/plugins_falsos.hpp"
#include "apoio/tarefas.hpp"
#include "apoio/telas.hpp"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <ctime>

namespace x3 {

using apoio::Resposta;
using apoio::esperarAte;
using apoio::executar;
using apoio::girar;
using namespace std::chrono_literals;

class ConsoleX3 : public ::testing::Test {
protected:
  ConsoleX3() {
    animacoes::definirDesligadas(true);
    nav.resize(1280, 720);
    [[maybe_unused]] auto home = nav.empurrar(std::make_unique<RotaPagina>(inicio, OpcoesPagina{.transicao = Transicao::nenhuma()}));
    nav.show();
    amb.logar({{"perfil", {{"id", "j1"}, {"nome", "Eu"}, {"papel_admin", "gm"}}}});
    lingua("pt");
  }
  ~ConsoleX3() override {
    nav.fecharAte([this](const Rota& r) { return r.conteudo() == inicio; });
    girar(30ms);
    animacoes::definirDesligadas(std::nullopt);
  }
  void lingua(const char* l) {
    nav.setLocale(I18nCentral::localeDe(l));
    inicio->setLocale(I18nCentral::localeDe(l));
    jogo.lingua = QString::fromLatin1(l);
  }
  TelaAdmin* tela() const {
    const auto todas = nav.findChildren<TelaAdmin*>();
    return todas.isEmpty() ? nullptr : todas.back();  // the newest console
  }
  // Opens the console granted `flag` and selects the tab `aba`.
  TelaAdmin* abrir(const char* flag, const QString& aba) {
    amb.servidor.responder("GET", "/admin/eu", Resposta::json(200, {{"nome", "Ana"}, {"papeis", {"admin"}}, {"pode", {{flag, true}}}}));
    amb.servidor.responder("GET", "/admin/resumo", Resposta::json(200, Json::object()));
    [[maybe_unused]] auto t = Nav::admin(inicio, jogo);
    EXPECT_TRUE(esperarAte([&] { return tela() && tela()->carregador()->dados(); }));
    tela()->escolher(aba);
    girar(5ms);
    return tela();
  }
  // The first widget of type T named `nome` on the top route.
  template <typename T>
  T* achar(const QString& nome = {}) const {
    return nav.topo() ? nav.topo()->findChild<T*>(nome) : nullptr;
  }
  template <typename T>
  T* esperar(const QString& nome = {}) const {
    T* r = nullptr;
    esperarAte([&] { return (r = achar<T>(nome)) != nullptr && r->isVisible(); });
    return r;
  }
  void digitar(QLineEdit* e, const QString& t) { e->setText(t); }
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

// A fixed time zone while it lives (POSIX form, so no zone files are needed).
class FusoFixo {
public:
  explicit FusoFixo(const char* tz) : _antes(qgetenv("TZ")) {
    qputenv("TZ", tz);
    tzset();
  }
  ~FusoFixo() {
    if (_antes.isEmpty())
      qunsetenv("TZ");
    else
      qputenv("TZ", _antes);
    tzset();
  }

private:
  QByteArray _antes;
};

}  // namespace x3
