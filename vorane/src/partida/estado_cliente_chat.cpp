// The in-match chat as received: messages, their translations, refusals of the player's own
// messages, the inactivity warning and the player's muting choices.
#include "src/partida/estado_cliente_partes.hpp"

#include "dados/chat.hpp"
#include "src/partida/leitura_partida.hpp"

namespace {

constexpr std::size_t kMaxChat = 60;
constexpr double kAvisoBarrado = 3.5;
constexpr double kAvisoAfk = 11;

// A text value of the message, or none when absent or null.
std::optional<QString> textoOpcional(const Json& m, const char* chave) {
  const auto it = m.find(chave);
  if (it == m.end() || it->is_null()) return std::nullopt;
  return leitura::texto(*it);
}

QString textoOu(const Json& m, const char* chave, QString padrao = {}) {
  return textoOpcional(m, chave).value_or(std::move(padrao));
}

}  // namespace

QString MensagemChat::textoPara(const QString& lingua, bool traduzir) const {
  if (frase) {
    const FraseRapida* f = chat::fraseRapida(frase->toStdString());
    if (!f) return {};
    const std::string_view t = f->texto.em(lingua.toStdString());
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
  }
  if (traduzidaPara(lingua, traduzir)) return traducoes->at(lingua);
  return txt.value_or(QString());
}

// A translation is shown only when it can be told apart from the text as written: a source
// language that is known (not empty) and another than the display language.
bool MensagemChat::traduzidaPara(const QString& lingua, bool traduzir) const {
  return !frase && traduzir && !mostrarOriginal && traducoes && traducoes->contains(lingua) && idioma &&
         !idioma->isEmpty() && *idioma != lingua;
}

void PartesEstadoCliente::_chatRecebido(const Json& m) {
  const QString t = leitura::texto(m.value("t", Json()));
  const double agora = _agora();
  if (t == u"chat") {
    const auto slot = m.find("slot");
    if (slot == m.end()) throw ErroDadosPartida("chat without \"slot\"");
    MensagemChat msg;
    msg.slot = leitura::inteiro(*slot);
    msg.id = textoOu(m, "id");
    msg.nome = textoOu(m, "nome");
    msg.canal = m.value("canal", Json()) == "todos" ? QStringLiteral("todos") : QStringLiteral("time");
    msg.time = m.contains("time") ? leitura::inteiro(m["time"]) : 0;
    msg.hora = agora;
    msg.txt = textoOpcional(m, "txt");
    msg.frase = textoOpcional(m, "frase");
    chat.push_back(std::move(msg));
    while (chat.size() > kMaxChat) chat.erase(chat.begin());
    if (chat.back().slot != _slotProprio() && aoSom) aoSom(QStringLiteral("chat"));
  } else if (t == u"chat_tr") {
    const QString id = textoOu(m, "id");
    for (auto it = chat.rbegin(); it != chat.rend(); ++it) {
      if (it->id != id) continue;
      it->idioma = textoOu(m, "idioma");
      const auto tr = m.find("traducoes");
      if (tr != m.end() && tr->is_object()) {
        std::map<QString, QString> traducoes;
        for (const auto& [lingua, texto] : tr->items()) traducoes[QString::fromStdString(lingua)] = leitura::texto(texto);
        it->traducoes = std::move(traducoes);
      }
      break;
    }
  } else if (t == u"chat_barrado") {
    chatBarradoMotivo = textoOu(m, "motivo");
    chatBarradoAte = agora + kAvisoBarrado;
  } else if (t == u"aviso_afk") {
    paradoS = m.contains("parado_s") ? leitura::inteiro(m["parado_s"]) : 0;
    afk = m.value("afk", Json()) == true;
    avisoAfkAte = paradoS != 0 ? agora + kAvisoAfk : -1;
  }
  _notificar();
}

std::vector<MensagemChat> PartesEstadoCliente::chatVisivel() const {
  const int meu = _slotProprio();
  std::vector<MensagemChat> r;
  for (const MensagemChat& m : chat)
    if (m.slot == meu || (!silenciarTodos && !silenciados.contains(m.slot))) r.push_back(m);
  return r;
}
