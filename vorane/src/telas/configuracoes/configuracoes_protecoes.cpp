// The protections section of the settings screen: the monthly spending limit (kept by the
// server; the screen offers the allowed values and sends the choice), the guardian's approvals
// of a minor and the fixed "nothing random for money" row.
#include "src/telas/configuracoes/configuracoes.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/tarefas.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

using tarefas::semEsperar;

// Strict reading: a stored true gives true, while an absent key, null, text or the number 1 gives
// false. An approval that is missing from the document is therefore shown as blocked.
bool verdadeiro(const Json& m, const char* chave) {
  if (!m.is_object()) return false;
  const auto it = m.find(chave);
  return it != m.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

namespace protecoes {

// The limit values offered, in centavos.
const std::array<int, 6>& valoresLimite() {
  // Kept in ascending order, which is also the order of the rows in the panel. Because 0 is in the
  // list and limiteAtual never returns less than 0, a minor is offered at least the "no purchases"
  // row.
  static const std::array<int, 6> valores = {0, 2000, 5000, 10000, 20000, 50000};
  return valores;
}

// The current limit of the account document in centavos: a finite number from 0 to a million
// reais, taken as a whole number; anything else (absent, text, negative, huge) counts as 0.
int limiteAtual(const Json& conta) {
  if (!conta.is_object()) return 0;
  const auto it = conta.find("limiteMensalCentavos");
  if (it == conta.end() || !it->is_number()) return 0;
  const double v = it->get<double>();
  // The range test has to come before the cast, since converting NaN or a double outside the range
  // of int is undefined behaviour. The upper bound, 100,000,000, fits in an int.
  if (!std::isfinite(v) || v < 0 || v > 100'000'000.0) return 0;
  // Fractions are dropped, so 4999.9 becomes 4999.
  return static_cast<int>(std::floor(v));
}

// "No purchases" for 0, else "R$ " and the whole number of reais.
QString rotuloLimite(const Textos& tx, int centavos) {
  if (centavos == 0) return tx.t(QStringLiteral("sem_compras"));
  // Rounds to the nearest real, halves upward: 2000 gives "R$ 20" and a stored 2050 gives 20.5,
  // shown as "R$ 21".
  return QStringLiteral("R$ ") + QString::number(std::llround(centavos / 100.0));
}

// The values offered to an account: a minor only those not above the current limit.
std::vector<int> valoresOferecidos(const Json& conta) {
  // value() yields null when the key is absent, so the string test fails and the && stops there.
  // The const operator[] that follows needs the key to exist, which is why this order matters.
  const bool menor = conta.is_object() && conta.value("faixaEtaria", Json()).is_string() &&
                     conta["faixaEtaria"].get<std::string>() == "menor";
  // A minor at 5000 is offered 0, 2000 and 5000; at a stored 3000, which is not in the list, just
  // 0 and 2000. An account not marked "menor" gets the full list whatever its current limit.
  const int atual = limiteAtual(conta);
  std::vector<int> r;
  for (int v : valoresLimite())
    if (!menor || v <= atual) r.push_back(v);
  return r;
}

}  // namespace protecoes

// Builds the rows from the given account document without calling the server. The limit row opens
// _limite; the approval rows have no tap handler and just show what the document says.
QWidget* TelaConfiguracoes::_secaoProtecoes(const Textos& tx, const Json& conta) {
  const QPointer<TelaConfiguracoes> vivo(this);
  const bool menor = conta.is_object() && conta.value("faixaEtaria", Json()).is_string() &&
                     conta["faixaEtaria"].get<std::string>() == "menor";
  std::vector<QWidget*> linhas;
  auto* explica = new TextoVorane(tx.t(QStringLiteral("protecoes_explica")), tema::corpoEstilo(13.5, {.cor = tema::cor(tema::cores::textoApagado)}));
  explica->setObjectName(QStringLiteral("cfg-protecoes-explica"));
  linhas.push_back(explica);

  // The tap happens after this function has returned, when the reference conta may no longer be
  // valid, so the handler keeps its own copy of the document.
  const Json copia = conta;
  auto* limite = _linha(tx.t(QStringLiteral("limite_mensal")), {.icone = Gx::loja,
                                                               .sub = protecoes::rotuloLimite(tx, protecoes::limiteAtual(conta)),
                                                               .aoTocar = [vivo, copia] {
                                                                 if (vivo) semEsperar(vivo->_limite(copia));
                                                               }});
  limite->setObjectName(QStringLiteral("cfg-limite"));
  linhas.push_back(limite);

  // These rows exist for a minor account only. Each approval picks one of two texts through
  // verdadeiro, so anything but a stored true gives the blocked text.
  if (menor) {
    auto* compras = _linha(tx.t(verdadeiro(conta, "comprasLiberadas") ? QStringLiteral("compras_aprovadas") : QStringLiteral("compras_bloqueadas")),
                           {.icone = Gx::escudo});
    compras->setObjectName(QStringLiteral("cfg-compras"));
    linhas.push_back(compras);
    auto* social = _linha(tx.t(verdadeiro(conta, "socialLiberado") ? QStringLiteral("social_liberado") : QStringLiteral("social_bloqueado")),
                          {.icone = Gx::amigos});
    social->setObjectName(QStringLiteral("cfg-social"));
    linhas.push_back(social);
    // The guardian row is left out unless the address is stored as text. contains() must come
    // first because the const operator[] may not be used on an absent key.
    if (conta.contains("responsavelEmail") && conta["responsavelEmail"].is_string()) {
      const QString e = QString::fromStdString(conta["responsavelEmail"].get<std::string>());
      auto* resp = _linha(tx.t(QStringLiteral("responsavel_x"), {{QStringLiteral("e"), e}}), {.icone = Gx::perfil});
      resp->setObjectName(QStringLiteral("cfg-responsavel"));
      linhas.push_back(resp);
    }
  }

  auto* aleatorio = _linha(tx.t(QStringLiteral("sem_aleatorio_pago")), {.icone = Gx::info, .sub = tx.t(QStringLiteral("sem_aleatorio_explica"))});
  aleatorio->setObjectName(QStringLiteral("cfg-sem-aleatorio"));
  linhas.push_back(aleatorio);
  return _lista(linhas);
}

// Takes the document by value so that the coroutine owns it while suspended. It waits for a choice
// in the panel, posts it and then reloads; the limit row is not changed here directly, so its new
// text comes from the reloaded document.
QCoro::Task<> TelaConfiguracoes::_limite(Json conta) {
  const QPointer<TelaConfiguracoes> vivo(this);
  Jogo& j = jogo;
  const Textos tx(j.lingua);
  const int atual = protecoes::limiteAtual(conta);
  const std::vector<int> valores = protecoes::valoresOferecidos(conta);
  // Everything is captured by value because the panel calls this builder on its own, apart from
  // this function's local variables.
  std::function<QWidget*(std::function<void(int)>)> construtor = [tx, atual, valores](std::function<void(int)> fechar) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("painel-limite"));
    // 388, that is 32 less than the width of 420 asked for when the panel is opened below; change
    // the two together.
    w->setMinimumWidth(420 - 32);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("limite_mensal"))));
    l->addWidget(new TextoVorane(tx.t(QStringLiteral("limite_explica")), tema::corpoEstilo(13.5, {.cor = tema::cor(tema::cores::textoApagado)})));
    for (int v : valores) {
      // Marks the row equal to the current limit. A stored value outside the list, such as 3000,
      // leaves every row unmarked.
      const bool marcada = v == atual;
      QWidget* marca = marcada ? icones::iconeDe(Gx::check, tema::cor(tema::cores::acento), 20) : nullptr;
      // A tap closes the panel with the row's amount in centavos, which becomes escolha below.
      // Tapping the row already marked sends the same value again.
      auto* linha = new LinhaVorane({.titulo = protecoes::rotuloLimite(tx, v), .direita = marca, .aoTocar = [fechar, v] { fechar(v); },
                                     .selecionada = marcada});
      linha->setObjectName(QStringLiteral("limite-%1").arg(v));
      l->addWidget(linha);
    }
    return w;
  };
  const std::optional<int> escolha = co_await componentes::abrirPainel<int>(this, std::move(construtor), {.largura = 420});
  // The test is on the optional, not on the amount: 0 is a real choice ("no purchases") and must
  // be sent. The screen may also have been destroyed while the panel was open, so vivo is checked
  // before anything else is used.
  if (!escolha || !vivo) co_return;
  Json corpo = Json::object();
  corpo["limiteCentavos"] = *escolha;
  try {
    co_await j.api.post(QStringLiteral("/conta/limite"), corpo);
    // Checked again because the screen can go away during the request. The new limit is already
    // sent by then, and just the reload is skipped.
    if (vivo) co_await _carregar();
  } catch (...) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
}
