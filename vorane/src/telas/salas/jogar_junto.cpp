#include "src/telas/salas/jogar_junto.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "src/estado/jogo.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/fila.hpp"
#include "src/servicos/som.hpp"
#include "ui/kit/navegador.hpp"

std::vector<Json> jogar_junto::mapasDe(const Json& mapa, const char* chave) {
  std::vector<Json> r;
  if (!mapa.is_object()) return r;
  const auto it = mapa.find(chave);
  if (it == mapa.end() || !it->is_array()) return r;
  for (const Json& e : leitura::limitar(*it, 500, "grupo.lista"))
    if (e.is_object()) r.push_back(e);
  return r;
}

Json jogar_junto::mapaDe(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return Json();
  const auto it = mapa.find(chave);
  return it != mapa.end() && it->is_object() ? *it : Json();
}

bool jogar_junto::noTopo(const QWidget* tela) {
  const Rota* rota = Rota::de(tela);
  return !rota || rota->ehAtual();
}

QCoro::Task<> jogar_junto::jogarPartida(QPointer<QWidget> tela, Jogo& jogo, partida::AbrirPartidaOnline abrir, PartidaPronta pronta) {
  Fila& fila = jogo.fila();
  Som::achou();
  co_await Som::pausarMusica();
  if (!tela) co_return;
  jogo.entrouEmPartida();
  std::optional<FimPartida> fim;
  try {
    QWidget* contexto = tela.data();
    if (abrir) fim = co_await abrir(contexto, pronta, false);
  } catch (...) {
    jogo.saiuDaPartida();
    throw;
  }
  jogo.saiuDaPartida();
  if (!fim || !fim->venceu) fila.descartarLocal();
  else fila.concluir(pronta.id);
  if (tela && (!fim || fim->online)) {
    const QString id = fim && !fim->partidaId.isEmpty() ? fim->partidaId : pronta.id;
    co_await Nav::resultado(tela, jogo, id);
  }
}

void jogar_junto::limparAposPartida(QPointer<QWidget> tela, Jogo& jogo) {
  jogo.fila().descartarLocal();
  semEsperar(Som::atualizarMusica(true, true));
  if (tela) semEsperar(jogo.atualizar());
}
