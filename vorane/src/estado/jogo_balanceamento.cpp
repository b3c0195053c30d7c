// The training balance: local training matches run the engine with the server's balance
// settings, so the app state keeps the last one it received, refreshes it every 180 s in the
// foreground ("/evento-atual" signed in, "/balanceamento-partida" signed out) and stores it in
// "vq_balanceamento_treino" for the next start. A balance only moves forward in revision. The
// signed-in refresh also brings the live-event block and the mail badge of the document up to
// date.
#include "src/estado/jogo.hpp"

#include "src/estado/jogo_chaves.hpp"

#include <QDateTime>
#include <QPointer>

namespace {

using namespace std::chrono_literals;

// The members of an "/evento-atual" answer copied into the document's "evento".
constexpr const char* chavesDoEvento[] = {"agora", "eventos", "proximos", "multiplicadores", "valores", "fonte"};

const Json* membroDoObjeto(const Json& m, const char* chave) {
  if (!m.is_object()) return nullptr;
  const auto it = m.find(chave);
  return it == m.end() ? nullptr : &*it;
}

// A date-time from its text; invalid for anything else.
QDateTime dataDe(const Json* v) {
  if (!v || !v->is_string()) return {};
  return QDateTime::fromString(QString::fromStdString(v->get<std::string>()), Qt::ISODateWithMs);
}

// The document with the answer's event block and, when the answer has a whole mail count, the
// mail badge.
Json comEvento(const Json& estado, const Json& resposta) {
  Json novo = estado;
  Json evento = Json::object();
  for (const char* chave : chavesDoEvento) {
    const Json* v = membroDoObjeto(resposta, chave);
    evento[chave] = v ? *v : Json();
  }
  novo["evento"] = std::move(evento);
  const Json* correio = membroDoObjeto(resposta, "correio_nao_lidas");
  if (correio && correio->is_number_integer()) {
    const Json* antigos = membroDoObjeto(estado, "badges");
    Json badges = antigos && antigos->is_object() ? *antigos : Json::object();
    badges["correio"] = *correio;
    novo["badges"] = std::move(badges);
  }
  return novo;
}

}  // namespace

QCoro::Task<> Jogo::atualizarBalanceamento() {
  // Two refreshes started together send one request.
  if (atualizandoBalanceamento) co_return;
  atualizandoBalanceamento = true;
  const QPointer<Jogo> vivo(this);
  const bool comSessao = logado();
  const int g = api.geracaoSessao();
  std::exception_ptr falha;
  try {
    const QString caminho = comSessao ? QStringLiteral("/evento-atual") : QStringLiteral("/balanceamento-partida");
    const Json resposta = co_await api.get(caminho, prazoBalanceamento);
    if (!vivo) co_return;
    if (api.geracaoSessao() == g) {
      const Json* recebido = membroDoObjeto(resposta, comSessao ? "balanceamento_partida" : "balanceamento");
      const Json balanco = recebido ? *recebido : Json();
      const bool mudouBalanco = co_await _guardarBalanceamento(balanco);
      if (!vivo) co_return;
      if (api.geracaoSessao() == g) {
        bool notificar = mudouBalanco;
        if (comSessao && estado) {
          // An answer older than the event block already held leaves it alone.
          const QDateTime agora = dataDe(membroDoObjeto(resposta, "agora"));
          const Json* eventoAtual = membroDoObjeto(*estado, "evento");
          const QDateTime guardado = eventoAtual ? dataDe(membroDoObjeto(*eventoAtual, "agora")) : QDateTime();
          if (agora.isValid() && !(guardado.isValid() && agora < guardado)) {
            estado = comEvento(*estado, resposta);
            notificar = true;
          }
        }
        if (notificar) emit mudou();
      }
    }
  } catch (const ApiErro&) {
    // No network, a time-out or a refusal: the next tick or the return to the foreground tries
    // again.
  } catch (...) {
    falha = std::current_exception();
  }
  if (vivo) atualizandoBalanceamento = false;
  if (falha) std::rethrow_exception(falha);
}

QCoro::Task<bool> Jogo::_guardarBalanceamento(Json valor) {
  if (!valor.is_object()) co_return false;
  Balanceamento novo = Balanceamento::deJson(valor);
  // An older balance never replaces a newer one; without a revision it counts as the oldest.
  if (balanceamento.revisao && novo.revisao.value_or(-1) < *balanceamento.revisao) co_return false;
  const std::string texto = novo.paraJson().dump();
  if (texto == balanceamento.paraJson().dump()) co_return false;
  balanceamento = std::move(novo);
  try {
    _preferencias.gravar(jogo_chaves::balanceamento, QString::fromStdString(texto));
  } catch (...) {
    // The balance holds for this run; the next start falls back to the one stored before.
  }
  co_return true;
}
