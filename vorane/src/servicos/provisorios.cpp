#include "src/servicos/provisorios.hpp"

#include "src/telas/provisorias.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"

QCoro::Task<> JanelaDesktop::iniciar(QWidget*) { co_return; }

void Atualizador::verificar() { ++_verificacoes; }

void Atualizador::conferirSeVelho(std::chrono::seconds intervalo) {
  ++_conferencias;
  _ultimoIntervalo = intervalo;
}

std::unique_ptr<LigacaoAcervoPerfil> acervo_orbel::ligacaoAcervoOrbel(Api& api) {
  return std::make_unique<LigacaoAcervoPerfil>(api);
}

std::vector<QString> Emotes::arquivos() {
  std::vector<QString> r;
  for (const char* id : {"oi", "gg", "rir", "choro", "bravo", "coracao", "joinha", "susto", "dormindo", "estrela", "pensando",
                         "vitoria", "pipoca", "desculpa", "fogo", "cristal"})
    r.push_back(QStringLiteral("assets/art/emotes/emote_") + QLatin1String(id) + QStringLiteral(".webp"));
  return r;
}

QCoro::Task<std::optional<FimPartida>> partida::abrirPartidaOnline(QWidget*, Jogo&, PartidaPronta) {
  co_return std::nullopt;
}

bool cenario_menu::animarTransicaoCenario(QWidget*) { return !animacoes::desligadas() && animarGraficos; }

std::unique_ptr<RotaPagina> cenario_menu::rotaCenario(QWidget* contexto, QWidget* tela, bool fullscreenDialog) {
  return componentes::rota(tela, {.animar = animarTransicaoCenario(contexto), .fullscreenDialog = fullscreenDialog});
}

void TavrelVorane::abrir(QWidget* contexto, Jogo&, bool historico) {
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav) return;
  ++_aberturas;
  [[maybe_unused]] auto pagina = nav->empurrar(componentes::rota(new TelaTavrel(historico)));
}

void atualizacoes::abrirAtualizacoes(QWidget* contexto) {
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav) return;
  [[maybe_unused]] auto pagina = nav->empurrar(componentes::rota(new PainelAtualizacoes));
}
