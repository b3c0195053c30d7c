/*
 * Connects the chat panel to the game API: it loads channels and messages, sends texts and read
 * marks, and runs the questions and requests behind the actions on a message. A refresh replaces
 * the channel list and sets one shared counter per channel, which the tabs built from that list
 * also hold; a fetch drops blocked authors and then runs a refresh itself. Coroutines can resume
 * after the source is gone, so refresh and fetch keep a copy of the _vivo flag, test it before
 * touching a member, and then compare the session number to drop stale answers. Read marks go out
 * as they rise and once more when marcarLidos runs.
 */
#include "src/chat_social/fonte_chat_vorane.hpp"

#include "src/api.hpp"
#include "src/chat_slim/src/textos.hpp"
#include "src/chat_slim/telas/perfil.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/social/amigos/perfil_publico.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "ui/kit/componentes.hpp"

#include <QPointer>


#include <cmath>
#include <limits>

namespace chat_social {

const TemaChatSlim& temaChatVorane() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The colours are read only that once. Designated initialisers must stay in the order in which
  // the struct declares its fields.
  static const TemaChatSlim t{
      .fundoTopo = tema::cor(tema::cores::campo),
      .fundoBase = tema::cor(tema::cores::campo),
      .fundoAba = tema::cor(tema::cores::campo),
      .superficie = tema::cor(tema::cores::fundo),
      .contorno = tema::cor(tema::cores::borda),
      .abaSelecionada = tema::cor(tema::cores::acentoEscuro),
      .contornoMinha = tema::cor(tema::cores::acentoEscuro),
      .acento = tema::cor(tema::cores::acento),
      .texto = tema::cor(tema::cores::textoClaro),
      .textoSuave = tema::cor(tema::cores::textoApagado),
      .bolhaMinha = QColor(0x10, 0x3D, 0x42),
      .bolhaOutro = QColor(0x12, 0x25, 0x36),
      .nome = tema::cor(tema::cores::ouro),
      .perigo = tema::cor(tema::cores::rosa),
      .familia = QStringLiteral("Inter"),
  };
  return t;
}

}  // namespace chat_social

namespace {

// Bodies are built outside the coroutines (g++ 12 mishandles list-initialised JSON temporaries
// inside them).
Json corpoLido(const QString& canal, std::int64_t ate) {
  Json c = Json::object();
  // toStdString gives UTF-8, the encoding Json strings must have; the other bodies rely on it too.
  // For channel "servidor" read up to 57 the body is {"ate":57,"canal":"servidor"}.
  c["canal"] = canal.toStdString();
  c["ate"] = ate;
  return c;
}

Json corpoMensagem(const QString& canal, const QString& texto) {
  Json c = Json::object();
  c["canal"] = canal.toStdString();
  c["texto"] = texto.toStdString();
  return c;
}

Json corpoCanal(const QString& canal) {
  Json c = Json::object();
  c["canal"] = canal.toStdString();
  return c;
}

Json corpoId(const QString& id) {
  // Shared by the friend request and the block request, which both name the other player by id
  // alone.
  Json c = Json::object();
  c["id"] = id.toStdString();
  return c;
}

Json corpoDenuncia(const QString& canal, std::int64_t mensagem) {
  Json c = Json::object();
  c["canal"] = canal.toStdString();
  c["mensagem"] = mensagem;
  return c;
}

Json corpoRegras() {
  Json c = Json::object();
  c["aceito"] = true;
  return c;
}

// An unread count: a number within 0..int max, truncated; anything else counts as 0.
int contagem(const Json& canal) {
  const auto it = canal.find("nao_lidas");
  if (it == canal.end() || !it->is_number()) return 0;
  // Truncating comes before the range check: 3.9 counts as 3, and -0.5 becomes zero and passes as
  // 0, while -1 is refused. The checks must precede the cast, because converting a NaN or an
  // out-of-range double to int is undefined behaviour.
  const double d = std::trunc(it->get<double>());
  if (!std::isfinite(d) || d < 0 || d > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(d);
}

// Gives an empty string when the object has no "id", so callers need no check for a missing key.
QString idDe(const Json& objeto) {
  const auto it = objeto.find("id");
  return it == objeto.end() ? QString() : modelos::_textoDe(&*it);
}

}  // namespace

FonteChatVorane::FonteChatVorane(Jogo& jogo_, QObject* pai) : QObject(pai), jogo(jogo_) {
  // The signal starts _leu each time a read mark changes; dispose cuts this connection again.
  connect(&lido, &LidoDoChat::mudou, this, &FonteChatVorane::_leu);
}

// The flag is cleared first: suspended coroutines own a copy of the shared pointer, and it is the
// one thing they can still read once the members are destroyed.
FonteChatVorane::~FonteChatVorane() {
  *_vivo = false;
  dispose();
}

// Reads members, so after an await a caller must test its own copy of _vivo before calling this.
// The order in "!*vivo || !_vale(geracao)" matters for that reason.
bool FonteChatVorane::_vale(int geracao) const { return !encerrada && jogo.api.geracaoSessao() == geracao; }

QCoro::Task<Json> FonteChatVorane::_pedir(QCoro::Task<Json> chamada) {
  // Copied before the await, so the catch block can build its text without reading the source,
  // which may have been destroyed while the request ran.
  const QString lingua = jogo.lingua;
  try {
    co_return co_await std::move(chamada);
  } catch (const ApiErro& e) {
    // The server's own text wins if the body is an object with a string under "texto"; otherwise
    // the text is looked up by error code. The type is checked first because get<std::string>
    // throws on any other type. Exceptions other than ApiErro pass through unchanged.
    const auto texto = e.corpo.is_object() ? e.corpo.find("texto") : e.corpo.end();
    const QString mostrado = texto != e.corpo.end() && texto->is_string() ? QString::fromStdString(texto->get<std::string>())
                                                                          : Textos(lingua).erro(e.codigo);
    throw ErroChatSlim(e.codigo, mostrado);
  }
}

QCoro::Task<> FonteChatVorane::atualizar() {
  if (encerrada || jogo.convidado() || jogo.socialBloqueado() || !jogo.estado || !jogo.api.token()) co_return;
  // The session number is taken before the request and compared after it: if it was 4 at the start
  // and is 5 when the answer comes, the answer belongs to an earlier session and is dropped.
  const int geracao = jogo.api.geracaoSessao();
  const auto vivo = _vivo;
  Api* api = &jogo.api;
  Json r;
  try {
    auto chamada = api->get(QStringLiteral("/chat-social/canais"));
    r = co_await _pedir(std::move(chamada));
  } catch (...) {
    // A failure that belongs to a disposed source or an old session ends quietly; only a failure
    // that still concerns the current session reaches the caller.
    if (!*vivo || !_vale(geracao)) co_return;
    throw;
  }
  if (!*vivo || !_vale(geracao)) co_return;
  // The old list is cleared only after the answer has arrived and passed the check, so a failed
  // request leaves channels and counters as they were. Entries that are not objects are skipped,
  // which lets the later find calls on each channel work on objects.
  canais.clear();
  if (const auto it = r.find("canais"); it != r.end() && it->is_array())
    for (const auto& c : *it)
      if (c.is_object()) canais.push_back(c);
  // Zeroing every counter first covers channels missing from the new list, which would otherwise
  // keep their last count. If "a" had 3 and "b" had 2 and the answer lists only "b" with 5, "a"
  // ends at 0 and "b" at 5.
  for (auto& [id, holder] : _contadores) holder->definir(0);
  for (const auto& c : canais) contador(idDe(c))->definir(contagem(c));
}

// Fetches the messages of one channel after the given id, filters them and refreshes the counters
// before returning. A disposed source or a changed session gives an empty list instead of an
// error.
QCoro::Task<ListaFalas> FonteChatVorane::buscar(QString canal, std::int64_t depois) {
  if (encerrada) co_return ListaFalas{};
  const int geracao = jogo.api.geracaoSessao();
  const auto vivo = _vivo;
  const QString caminho = Api::rota({QStringLiteral("chat-social"), QStringLiteral("mensagens")},
                                    {{QStringLiteral("canal"), canal}, {QStringLiteral("depois"), QString::number(depois)}});
  Api* api = &jogo.api;
  Json r;
  try {
    auto chamada = api->get(caminho);
    r = co_await _pedir(std::move(chamada));
  } catch (...) {
    if (!*vivo || !_vale(geracao)) co_return ListaFalas{};
    throw;
  }
  if (!*vivo || !_vale(geracao)) co_return ListaFalas{};
  ListaFalas falas;
  if (const auto it = r.find("falas"); it != r.end() && it->is_array()) {
    for (const auto& item : *it) {
      if (!item.is_object()) continue;
      // The author object is stored before the block filter and replaces the earlier one for that
      // id. retrato later takes the avatar and frame from it, since it receives only an AutorChat.
      if (const auto a = item.find("autor"); a != item.end() && a->is_object()) autores.insert(idDe(*a), *a);
      auto fala = FalaChat::doJson(item, canal);
      if (!bloqueados.contains(fala->autor.id)) falas.push_back(std::move(fala));
    }
  }
  // The messages wait in a local list during this second request. The source can be disposed or
  // the session can change meanwhile, so the same check is repeated below.
  co_await atualizar();
  if (!*vivo || !_vale(geracao)) co_return ListaFalas{};
  // Authors blocked while the refresh ran leave too.
  ListaFalas resultado;
  for (auto& f : falas)
    if (!bloqueados.contains(f->autor.id)) resultado.push_back(std::move(f));
  co_return resultado;
}

QCoro::Task<FalaRef> FonteChatVorane::enviar(QString canal, QString texto) {
  // toUcs4 counts code points, not UTF-16 units: an emoji outside the basic plane counts as 1
  // here, though QString::size would say 2. A text of 160 passes and one of 161 is refused before
  // any request.
  if (texto.toUcs4().size() > maxCaracteres)
    throw ErroChatSlim(QStringLiteral("chat_texto_invalido"), Textos(jogo.lingua).erro(QStringLiteral("chat_texto_invalido")));
  const Json corpo = corpoMensagem(canal, texto);
  Api* api = &jogo.api;
  auto chamada = api->post(QStringLiteral("/chat-social/mensagens"), corpo);
  const Json r = co_await _pedir(std::move(chamada));
  const auto it = r.find("fala");
  // An answer without a message object cannot be turned into a FalaRef, so it is raised as an
  // error rather than returned as null.
  if (it == r.end() || !it->is_object()) throw std::runtime_error("chat send answer without a message");
  co_return FalaChat::doJson(*it, canal);
}

// Empty when there is no game state or no token, so a caller can tell "not signed in" from an id.
std::optional<QString> FonteChatVorane::meuId() const {
  if (!jogo.estado || !jogo.api.token()) return std::nullopt;
  return idDe(jogo.perfil());
}

QCoro::Task<> FonteChatVorane::_postarLido(QString canal, std::int64_t ate) {
  const Json corpo = corpoLido(canal, ate);
  try {
    // Failures are swallowed because _leu starts this without awaiting it, so nobody could handle
    // them. marcarLidos posts the mark again without consulting enviados, which gives a lost one
    // another try.
    co_await jogo.api.post(QStringLiteral("/chat-social/lido"), corpo);
  } catch (...) {
  }
}

// The signal does not tell this method which channel changed, so it compares the mark of each
// listed channel with the highest one already sent. With 40 sent and a mark of 42, it posts 42; a
// second signal at 42 posts nothing. A channel absent from the last refresh is not considered.
void FonteChatVorane::_leu() {
  if (encerrada) return;
  for (const auto& c : canais) {
    const QString id = idDe(c);
    const std::int64_t marca = lido.vistoAte(id);
    if (enviados.value(id, 0) >= marca) continue;
    // Recorded before the request starts, so another signal during the request does not post the
    // same mark twice.
    enviados.insert(id, marca);
    contador(id)->definir(0);
    // The task is dropped on purpose: a QCoro coroutine keeps running after its Task object is
    // destroyed.
    [[maybe_unused]] auto envio = _postarLido(id, marca);
  }
}

QCoro::Task<> FonteChatVorane::marcarLidos() {
  const auto vivo = _vivo;
  // A copy, because a refresh running during one of the awaits below clears and refills canais,
  // which would invalidate the loop's iterators.
  const std::vector<Json> lista = canais;
  Api* api = &jogo.api;
  for (const auto& c : lista) {
    // Tested on every round, since each await in the loop may outlive the source and the next
    // lines read its marks.
    if (!*vivo) co_return;
    const QString id = idDe(c);
    const std::int64_t marca = lido.vistoAte(id);
    // A mark of 0 or less has nothing to report, so the channel is skipped.
    if (marca <= 0) continue;
    const Json corpo = corpoLido(id, marca);
    co_await api->post(QStringLiteral("/chat-social/lido"), corpo);
  }
  if (!*vivo || encerrada) co_return;
  co_await atualizar();
}

QCoro::Task<bool> FonteChatVorane::aceitarRegras() {
  const Json corpo = corpoRegras();
  Api* api = &jogo.api;
  auto chamada = api->post(QStringLiteral("/chat-social/regras"), corpo);
  // A refused request throws ErroChatSlim from here, so the method either returns true or throws.
  co_await _pedir(std::move(chamada));
  co_return true;
}

// Sends the withdrawal without asking, and errors arrive as ErroChatSlim. retirarFala is the
// variant that asks first and shows the error itself.
QCoro::Task<bool> FonteChatVorane::retirar(FalaRef fala) {
  if (!fala) co_return false;
  const QString caminho = Api::rota(
      {QStringLiteral("chat-social"), QStringLiteral("mensagens"), QString::number(fala->id), QStringLiteral("retirar")});
  const Json corpo = corpoCanal(fala->canal);
  Api* api = &jogo.api;
  auto chamada = api->post(caminho, corpo);
  co_await _pedir(std::move(chamada));
  co_return true;
}

int FonteChatVorane::naoLidas() const {
  // Added up in a wider type and capped: two counters at 2147483647 make 4294967294, which an int
  // cannot hold, so 2147483647 is returned.
  long long soma = 0;
  for (const auto& [id, holder] : _contadores) soma += holder->valor();
  return static_cast<int>(std::min<long long>(soma, std::numeric_limits<int>::max()));
}

std::shared_ptr<Notificador<int>> FonteChatVorane::contador(const QString& canal) {
  // operator[] inserts a null pointer for a new channel, which the next line fills. Later calls
  // return the same object, so the tabs see each change made by a refresh or by _leu.
  auto& h = _contadores[canal];
  if (!h) h = std::make_shared<Notificador<int>>(0);
  return h;
}

std::vector<CanalRef> FonteChatVorane::canaisChat() {
  std::vector<CanalRef> r;
  for (const auto& c : canais) {
    auto canal = std::make_shared<CanalChat>();
    canal->id = idDe(c);
    const auto nome = c.find("nome");
    canal->nome = nome != c.end() && nome->is_string() ? QString::fromStdString(nome->get<std::string>()) : canal->id;
    const auto so = c.find("somente_leitura");
    // Only an explicit boolean true closes the channel for writing; a missing or non-boolean
    // "somente_leitura" leaves it open.
    canal->podeEscrever = !(so != c.end() && so->is_boolean() && so->get<bool>());
    canal->naoLidas = contador(canal->id);
    r.push_back(std::move(canal));
  }
  return r;
}

QWidget* FonteChatVorane::retrato(QWidget* contexto, const AutorChat& autor, double tamanho) const {
  // An author not met in a fetch gives an empty object, so avatar and frame become empty strings;
  // the name and the photo address come from the message's author either way.
  const Json info = autores.value(autor.id, Json::object());
  const auto texto = [&](const char* chave) {
    const auto it = info.find(chave);
    return it != info.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
  };
  return new AvatarVorane({.id = autor.id,
                           .nome = autor.nome,
                           .avatar = texto("avatar"),
                           .moldura = texto("moldura"),
                           .fotoUrl = autor.fotoUrl.value_or(QString()),
                           .cabecalhos = jogo.api.cabecalhosFoto(),
                           .base = jogo.api.base,
                           .tamanho = tamanho,
                           .acervo = true},
                          contexto);
}

void FonteChatVorane::dispose() {
  // Makes a second call harmless: the destructor calls dispose again after an explicit one.
  if (encerrada) return;
  encerrada = true;
  disconnect(&lido, &LidoDoChat::mudou, this, &FonteChatVorane::_leu);
  // The tabs may still hold their counters; the source lets go of its own.
  _contadores.clear();
}

QCoro::Task<> FonteChatVorane::denunciarFala(QWidget* contexto, FalaRef fala) {
  if (!fala) co_return;
  // Here vivo watches the widget, not the source: the question or the request may outlast the
  // panel, and then neither the error nor the toast is shown.
  QPointer<QWidget> vivo = contexto;
  const Textos tx(jogo.lingua);
  // Arguments are named before the await (g++ 12 mishandles braced temporaries inside it).
  const QString texto = tx.t(QStringLiteral("chat_denuncia_confirmar"));
  const QString titulo = tx.t(QStringLiteral("denunciar"));
  componentes::OpcoesConfirmar opcoes;
  opcoes.sim = titulo;
  const bool sim = co_await componentes::confirmar(contexto, texto, titulo, opcoes);
  if (!sim) co_return;
  const Json corpo = corpoDenuncia(fala->canal, fala->id);
  Api* api = &jogo.api;
  try {
    co_await api->post(QStringLiteral("/chat-social/denunciar"), corpo);
  } catch (const ApiErro&) {
    // current_exception has a value only while the exception is being handled, so this call must
    // stay inside the catch block.
    if (vivo) componentes::mostrarErro(vivo, std::current_exception());
    co_return;
  }
  if (vivo) componentes::toast(vivo, tx.t(QStringLiteral("denuncia_enviada")));
}

QCoro::Task<bool> FonteChatVorane::bloquearComConfirmacao(QWidget* contexto, FalaRef fala) {
  if (!fala) co_return false;
  const auto vivo = _vivo;
  const Textos tx(jogo.lingua);
  Textos::Vars vars;
  // Fills the "x" placeholder of the question with the author's name.
  vars.emplace_back(QStringLiteral("x"), fala->autor.nome);
  const QString pergunta = tx.t(QStringLiteral("bloquear_texto"), vars);
  const QString titulo = tx.t(QStringLiteral("bloquear"));
  componentes::OpcoesConfirmar opcoes;
  opcoes.perigo = true;
  opcoes.sim = titulo;
  const bool sim = co_await componentes::confirmar(contexto, pergunta, titulo, opcoes);
  if (!sim || !*vivo) co_return false;
  const Json corpo = corpoId(fala->autor.id);
  Api* api = &jogo.api;
  co_await api->post(QStringLiteral("/amigos/bloquear"), corpo);
  if (!*vivo) co_return false;
  // Reached only after the server accepted the block; a failed post throws before this line and
  // leaves the local set unchanged.
  bloquearAutor(fala->autor.id);
  co_return true;
}

QCoro::Task<bool> FonteChatVorane::acoes(QWidget* contexto, FalaRef fala) {
  if (!fala) co_return false;
  QPointer<QWidget> vivo = contexto;
  const QString autor = fala->autor.id;
  Api* api = &jogo.api;
  AcoesDoJogadorSlim a;
  a.amizade = AmizadeSlim::nenhuma;
  // Captures the Api pointer and the id by value, so the friend request does not go through the
  // source.
  a.adicionarAmigo = [api, autor]() -> QCoro::Task<bool> {
    const Json corpo = corpoId(autor);
    co_await api->post(QStringLiteral("/amigos/adicionar"), corpo);
    co_return true;
  };
  a.denunciarFala = [this, contexto, fala]() { return denunciarFala(contexto, fala); };
  a.denunciarJogador = a.denunciarFala;  // reporting the player reports this message
  a.bloquear = [this, contexto, fala]() { return bloquearComConfirmacao(contexto, fala); };
  std::function<QCoro::Task<bool>()> abrirPerfil = [this, contexto, fala]() { return perfil(contexto, fala); };
  const TextosChatSlim& textos = TextosChatSlim::de(jogo.lingua);
  try {
    // The result is true only when the sheet reports a block. An ApiErro that comes out of it is
    // shown while the widget lives and then counts as "not blocked".
    const bool bloqueou = co_await perfil::acoesRapidasDaFala(contexto, std::move(a), fala, chat_social::temaChatVorane(), textos,
                                                              std::move(abrirPerfil));
    co_return bloqueou;
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(vivo, std::current_exception());
  }
  co_return false;
}

QCoro::Task<bool> FonteChatVorane::perfil(QWidget* contexto, FalaRef fala) {
  if (!fala) co_return false;
  const auto vivo = _vivo;
  const QString autor = fala->autor.id;
  QPointer<QWidget> ctx = contexto;
  // The card expects a plain callback, but reporting is a coroutine. The inner lambda takes the
  // task as a parameter, so its frame owns it after the callback has returned, and it swallows
  // errors that no caller is left to receive. Source and widget are tested first because the
  // callback may fire after either is gone.
  std::function<void()> denunciar = [this, ctx, fala, vivo] {
    if (!*vivo || !ctx) return;
    [[maybe_unused]] auto t = [](QCoro::Task<> t) -> QCoro::Task<> {
      try {
        co_await std::move(t);
      } catch (...) {
      }
    }(denunciarFala(ctx, fala));
  };
  const bool bloqueou = co_await amigos::abrirPerfilPublico(contexto, jogo, autor, std::move(denunciar));
  if (!*vivo) co_return false;
  // Only the local set changes here; this method posts no block request of its own.
  if (bloqueou) bloquearAutor(autor);
  co_return bloqueou;
}

QCoro::Task<bool> FonteChatVorane::retirarFala(QWidget* contexto, FalaRef fala) {
  if (!fala) co_return false;
  QPointer<QWidget> vivo = contexto;
  Api* api = &jogo.api;
  // Read before the question opens, so that the comparison after the answer spans the whole time
  // the dialog was up.
  const int geracao = api->geracaoSessao();
  const Textos tx(jogo.lingua);
  const QString texto = tx.t(QStringLiteral("chat_retirar_confirmar"));
  const QString titulo = tx.t(QStringLiteral("chat_retirar_mensagem"));
  componentes::OpcoesConfirmar opcoes;
  opcoes.perigo = true;
  opcoes.sim = titulo;
  const bool sim = co_await componentes::confirmar(contexto, texto, titulo, opcoes);
  // Another sign-in or a sign-out while the question was open: the message is not the
  // current player's to withdraw any more.
  if (!sim || api->geracaoSessao() != geracao) co_return false;
  // Message 57 gives the segments chat-social, mensagens, 57 and retirar; the channel travels in
  // the body.
  const QString caminho = Api::rota(
      {QStringLiteral("chat-social"), QStringLiteral("mensagens"), QString::number(fala->id), QStringLiteral("retirar")});
  const Json corpo = corpoCanal(fala->canal);
  try {
    // Posted directly rather than through _pedir, so the failure arrives as the ApiErro caught
    // below.
    co_await api->post(caminho, corpo);
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(vivo, std::current_exception());
    co_return false;
  }
  co_return true;
}
