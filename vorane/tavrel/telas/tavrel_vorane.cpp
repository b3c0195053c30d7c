#include "tavrel/telas/tavrel_vorane.hpp"

#include "dados/herois.hpp"
#include "src/api.hpp"
#include "src/config.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/servicos/tarefas.hpp"
#include "src/servicos/tavrel_capacidade.hpp"
#include "tavrel/api.hpp"
#include "tavrel/telas/chat.hpp"
#include "tavrel/telas/tavrel_midia.hpp"
#include "ui/kit/componentes.hpp"

#include <QPointer>
#include <QRegularExpression>
#include <QWidget>


namespace {

// The profile id as text (a number counts as its digits).
QString idPerfil(const Jogo& jogo) {
  const Json perfil = jogo.perfil();
  if (!perfil.is_object()) return {};
  auto it = perfil.find("id");
  return it == perfil.end() ? QString() : textoServidor(*it);
}

using tarefas::engolir;

}  // namespace

TavrelIdiomas& TavrelVorane::_idiomas() {
  static auto* idiomas = new TavrelIdiomas(&TavrelVorane::baseIntake);  // lives for the whole run
  return *idiomas;
}

QString TavrelVorane::baseIntake() {
  if (_baseSobrescrita) return *_baseSobrescrita;
  const QString ambiente = qEnvironmentVariable("VORANE_TAVREL");
  if (!ambiente.isEmpty() && Config::enderecoAceito(ambiente)) return ambiente;
  return QString::fromLatin1(intakePadrao);
}

bool TavrelVorane::sobrescreverBaseIntake(std::optional<QString> endereco) {
  if (endereco && !Config::enderecoAceito(*endereco)) return false;
  _baseSobrescrita = std::move(endereco);
  return true;
}

QCoro::Task<> TavrelVorane::abrir(QWidget* contexto, Jogo& jogo, bool historico) {
  // 1. One opening at a time.
  if (_aberto) co_return;
  _aberto = true;
  QPointer<QWidget> tela(contexto);
  Api& api = jogo.api;

  // 2, 3. The snapshot and the guard over it.
  const std::optional<QString> token = api.token();
  const int geracao = api.geracaoSessao();
  const QString perfil = idPerfil(jogo);
  const bool convidado = jogo.convidado();
  const bool logado = jogo.logado();
  const QString lingua = api.lingua;
  QPointer<Jogo> vivo(&jogo);
  const std::function<bool()> conferir = [vivo, &api, token, geracao, perfil, convidado] {
    return vivo && api.geracaoSessao() == geracao && api.token() == token && idPerfil(*vivo) == perfil && vivo->convidado() == convidado;
  };
  auto guarda = std::make_unique<TavrelSessao>(conferir);
  guarda->seguir(&jogo, &Jogo::mudou);
  guarda->seguir(&api, &Api::geracaoSessaoMudou);

  TavrelIdiomas& idiomas = _idiomas();
  std::optional<QCoro::Task<>> refresco;
  try {
    // 4. The cached texts now, their refresh in the background.
    co_await idiomas.carregarCache(lingua);
    refresco.emplace(engolir(idiomas.atualizar(lingua)));

    // 5. Without an account the device capability identifies the reports.
    std::optional<QString> capacidade;
    if (convidado || !token) {
      static const QRegularExpression forma(QStringLiteral("^(?:[a-f0-9]{64}|[A-Za-z0-9_-]{43})$"));
      const QString valor = co_await TavrelCapacidade::carregar();
      if (!forma.match(valor).hasMatch()) throw TavrelFalha(QStringLiteral("erro"));
      capacidade = valor;
    }

    // 6. Nothing more when the screen went away or the session changed.
    if (tela && guarda->valida()) {
      // 7. The account only for a signed-in, non-guest player with a token.
      std::optional<TavrelConta> conta;
      if (logado && !convidado && token) {
        conta = TavrelConta{api.base,
                            *token,
                            conferir,
                            {{QStringLiteral("x-device-id"), api.idAparelho},
                             {QStringLiteral("x-session-protocol"), QStringLiteral("1")},
                             {QStringLiteral("x-lingua"), lingua},
                             {QStringLiteral("x-app-versao"), api.appVersao},
                             {QStringLiteral("x-canal"), QStringLiteral("desktop")},
                             {QStringLiteral("x-device-platform"), QStringLiteral("windows")}}};
      }
      // 8. Not a moment for a store-review prompt.
      jogo.momentoRuim();
      // 9. The client, the environment and the chat.
      TavrelApi cliente{QString::fromLatin1(produto), std::move(conta), guarda.get(), std::move(capacidade), baseIntake()};
      TavrelAmbiente ambiente{api.appVersao, QStringLiteral("windows"), QStringLiteral("windows"), lingua};
      TavrelSessao* g = guarda.get();
      TavrelRelatos::Anexar anexar = [lingua, g](QWidget* ctx) { return TavrelMidia::escolher(ctx, lingua, *g); };
      TavrelRelatos::Texto texto = [&idiomas, lingua](const QString& chave) { return idiomas.texto(chave, lingua); };
      co_await TavrelRelatos::abrir(tela, std::move(ambiente), std::move(anexar), std::move(cliente), historico, *guarda, std::move(texto));
    }
  } catch (...) {
    // 10. One error banner, only while the screen is shown and the session is the same.
    if (tela && tela->isVisible() && guarda->valida()) componentes::toast(tela, idiomas.texto(QStringLiteral("erro"), lingua), true);
  }

  // 11. In every case.
  guarda->dispose();
  _aberto = false;
  if (refresco) co_await std::move(*refresco);
}
