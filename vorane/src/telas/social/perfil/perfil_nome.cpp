// The rename flow of the own profile: the terms from GET /conta, the name panel, the prism
// confirmation and POST /perfil/nome.
#include "src/telas/social/perfil/perfil.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/dialogos.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace perfil {

// The request id of a rename whose answer never arrived, kept so that trying the same name
// again lets the server recognise the repeated request instead of charging twice. It belongs to
// one game and one session: another account, or a new sign-in, starts with a fresh id.
struct RenomeacaoPendente {
  QPointer<Jogo> jogo;
  int geracao = 0;
  QString nome;
  QString requestId;
  bool serve(const Jogo* j, const QString& n) const { return jogo == j && geracao == j->api.geracaoSessao() && nome == n; }
};
static std::optional<RenomeacaoPendente>& renomeacaoPendente() {
  static std::optional<RenomeacaoPendente> p;
  return p;
}

// The name panel's content: header, cost line, the field (at most 20) and the confirm button.
QWidget* painelNome(const Textos& tx, bool gratis, int preco, const QString& atual, std::function<void(QString)> fechar) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("perfil-painel-nome"));
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("trocar_nome"))));
  l->addSpacing(6);
  auto* custo = new TextoVorane(gratis ? tx.t(QStringLiteral("trocar_nome_gratis"))
                                       : tx.t(QStringLiteral("trocar_nome_preco"), {{QStringLiteral("n"), tx.n(preco)}}),
                                tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  custo->setObjectName(QStringLiteral("perfil-nome-custo"));
  l->addWidget(custo);
  l->addSpacing(8);
  auto* campo = new CampoVorane(controles::campoVorane(tx.t(QStringLiteral("nome_jogador"))));
  campo->setObjectName(QStringLiteral("perfil-nome-campo"));
  campo->definirMaximo(20);
  campo->editor()->setText(atual.left(20));
  l->addWidget(campo);
  l->addSpacing(10);
  const auto confirmar = [campo, fechar] { fechar(campo->editor()->text().trimmed()); };
  auto* botao = new BotaoVorane({.rotulo = tx.t(QStringLiteral("confirmar")), .aoTocar = confirmar});
  botao->setObjectName(QStringLiteral("perfil-nome-confirmar"));
  QObject::connect(campo->editor(), &QLineEdit::returnPressed, botao, confirmar);
  auto* linha = new QHBoxLayout;
  linha->addStretch(1);
  linha->addWidget(botao);
  l->addLayout(linha);
  QTimer::singleShot(0, campo->editor(), [e = campo->editor()] { e->setFocus(Qt::OtherFocusReason); });
  return w;
}

}  // namespace perfil

QCoro::Task<> TelaPerfil::_trocarNome() {
  QPointer<TelaPerfil> vivo(this);
  Jogo* j = &jogo;
  const Textos tx(_lingua);
  Json conta;
  try {
    const QString rotaConta = QStringLiteral("/conta");
    conta = co_await j->api.get(rotaConta);
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
    co_return;
  }
  if (!vivo) co_return;
  const bool gratis = perfil::verdadeiro(conta, "nomeTrocaGratis");
  const int preco = perfil::inteiro(conta, "nomeTrocaPrismas", 0);
  const QString atual = textoServidor(j->perfil(), "nome");
  std::function<QWidget*(std::function<void(QString)>)> construtor = [tx, gratis, preco, atual](std::function<void(QString)> fechar) {
    return perfil::painelNome(tx, gratis, preco, atual, std::move(fechar));
  };
  const componentes::OpcoesAbrirPainel opcoes{.largura = 460};
  const std::optional<QString> nome = co_await componentes::abrirPainel<QString>(this, construtor, opcoes);
  if (!nome || nome->isEmpty() || !vivo) co_return;
  if (!gratis && preco >= 1) {
    QPointer<TelaPerfil> tela(this);
    std::function<void()> abrirLoja = [tela, j] {
      if (tela) {
        [[maybe_unused]] auto t = Nav::loja(tela, *j);
      }
    };
    const QString titulo = tx.t(QStringLiteral("trocar_nome"));
    const int saldo = j->prismas();
    const bool ok = co_await componentes::confirmarGastoPrismas(this, abrirLoja, titulo, preco, saldo);
    if (!ok || !vivo) co_return;
  }
  auto& pendente = perfil::renomeacaoPendente();
  if (!pendente || !pendente->serve(j, *nome))
    pendente = perfil::RenomeacaoPendente{j, j->api.geracaoSessao(), *nome, Api::novoRequestId()};
  const QString requestId = pendente->requestId;
  try {
    const QString rotaNome = QStringLiteral("/perfil/nome");
    const Json corpo{{"nome", nome->toStdString()}, {"requestId", requestId.toStdString()}};
    const Json resposta = co_await j->api.post(rotaNome, corpo);
    if (pendente && pendente->requestId == requestId) pendente.reset();
    if (resposta.is_object() && resposta.contains("moedas")) j->aplicarMoedas(resposta["moedas"]);
    co_await j->atualizar();
    if (vivo) componentes::toast(this, tx.t(QStringLiteral("nome_trocado")));
  } catch (const ApiErro& e) {
    // The server answered: the request is settled and a retry is a new one. Without an answer
    // the id stays for another try of the same name.
    if (e.status != 0 && pendente && pendente->requestId == requestId) pendente.reset();
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
}
