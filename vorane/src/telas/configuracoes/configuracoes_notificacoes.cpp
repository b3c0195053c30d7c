// The notifications section of the settings screen: the master switch and five categories, kept
// by the server in the account document. A switch follows the document: it moves once the
// reload after a change brings the server's new value.
#include "src/telas/configuracoes/configuracoes.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/push.hpp"
#include "src/servicos/tarefas.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

namespace {

using tarefas::semEsperar;

// A member that is a map, else an empty map (absent or of another type).
Json mapaEm(const Json& m, const char* chave) {
  if (!m.is_object()) return Json::object();
  const auto it = m.find(chave);
  return it != m.end() && it->is_object() ? *it : Json::object();
}

// On unless the stored value is exactly false (absent or of another type counts as on).
bool ligado(const Json& m, const char* chave) {
  const auto it = m.find(chave);
  return !(it != m.end() && it->is_boolean() && !it->get<bool>());
}

}  // namespace

QWidget* TelaConfiguracoes::_secaoNotificacoes(const Textos& tx, const Json& conta) {
  const QPointer<TelaConfiguracoes> vivo(this);
  const Json prefs = mapaEm(conta, "prefs");
  const Json categorias = mapaEm(prefs, "push_categorias");
  const auto faixa = conta.is_object() ? conta.find("faixaEtaria") : conta.end();
  const bool menor = conta.is_object() && faixa != conta.end() && faixa->is_string() && faixa->get<std::string>() == "menor";
  const auto salvar = [vivo](Json corpo) {
    if (vivo) semEsperar(vivo->_salvarNotificacao(std::move(corpo)));
  };
  std::vector<QWidget*> linhas;

  auto* mestre = _chave(tx.t(QStringLiteral("notificacoes")), ligado(prefs, "notificacoes"), [salvar](bool v) {
    salvar({{"notificacoes", v}});
  }, {.icone = Gx::sino, .sub = tx.t(QStringLiteral("notificacoes_explica"))});
  mestre->setObjectName(QStringLiteral("cfg-push-mestre"));
  linhas.push_back(mestre);

  for (const char* categoria : categoriasPush()) {
    const QString titulo = tx.t(QStringLiteral("push_") + QString::fromLatin1(categoria));
    const QString nome = QStringLiteral("cfg-push-") + QString::fromLatin1(categoria);
    if (menor && std::string_view(categoria) == "eventos_ofertas") {
      auto* escudo = icones::iconeDe(Gx::escudo, tema::cor(tema::cores::textoApagado), 22);
      auto* fixa = _linha(titulo, {.sub = tx.t(QStringLiteral("push_menor")), .direita = escudo});
      fixa->setObjectName(nome);
      linhas.push_back(fixa);
      continue;
    }
    const std::string c = categoria;
    auto* linha = _chave(titulo, ligado(categorias, categoria), [salvar, c](bool v) {
      salvar({{"push_categorias", {{c, v}}}});
    });
    linha->setObjectName(nome);
    linhas.push_back(linha);
  }
  return _lista(linhas);
}

QCoro::Task<> TelaConfiguracoes::_salvarNotificacao(Json corpo) {
  const QPointer<TelaConfiguracoes> vivo(this);
  Jogo& j = jogo;
  try {
    co_await j.api.post(QStringLiteral("/conta/prefs"), corpo);
    co_await Push::sincronizarPreferencias(j.api);
    const auto it = corpo.find("notificacoes");
    if (it != corpo.end() && it->is_boolean() && it->get<bool>()) co_await Push::ligar(j.api, j.tutorialVisto);
    if (!vivo) co_return;
    co_await _carregar();
  } catch (...) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
}
