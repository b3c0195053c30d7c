/*
 * Runs a content manager against a loopback server whose manifests are signed with a key pair made
 * for the test. Publishing a list registers its blobs, builds and signs the manifest body and
 * hands the envelope to the server, whose handlers read the current state at each request.
 * Starting gives the manager temporary folders, a fixed language and version, and a mobile data
 * flag the test can change. The key pair must exist before a manifest is checked, since its
 * constructor installs the public key in the configuration. Work is paused and awaited before a
 * manager is destroyed, because it uses the server and the clock.
 */
#include "pacotes_ambiente.hpp"

#include "src/config.hpp"
#include "src/pacotes/conteudo_vorane.hpp"

#include "apoio/tarefas.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <sodium.h>

namespace pacotes_teste {

QString sha256(const QByteArray& dados) {
  return QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex());
}

QByteArray bytes(qsizetype tamanho, int semente) {
  QByteArray b(tamanho, Qt::Uninitialized);
  // An xorshift generator. Unsigned arithmetic wraps, and the odd multiplier gives different
  // values of `semente` different starting states, so the same call gives the same bytes on every
  // platform.
  quint32 x = 2463534242u ^ static_cast<quint32>(semente * 2654435761u);
  for (qsizetype i = 0; i < tamanho; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b[i] = static_cast<char>(x & 0xff);
  }
  return b;
}

std::vector<Arquivo> arquivos(int n, qsizetype tamanho, int semente) {
  std::vector<Arquivo> lista;
  // Numbers run from `semente` × 1000, so two lists stay apart while `n` is at most 1000. With
  // seed 0 and 4003 files the names reach f4002, which overlaps seeds 1 to 4.
  for (int i = 0; i < n; ++i)
    lista.push_back({QStringLiteral("assets/art/f%1.webp").arg(semente * 1000 + i), bytes(tamanho, semente * 1000 + i)});
  return lista;
}

// Chaves

Chaves::Chaves() {
  // A negative result is the failure; 1 means the library was already initialised, as happens from
  // the second test on.
  if (sodium_init() < 0) qFatal("libsodium");
  crypto_sign_keypair(_publica, _secreta);
  const bool aceita = Config::sobrescrever(
      Config::Chave::chaveConteudo, QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(_publica), 32).toBase64()));
  if (!aceita) qFatal("chave de teste recusada");
}

// Removes the override, so that the test's key does not outlive the test.
Chaves::~Chaves() { Config::sobrescrever(Config::Chave::chaveConteudo, std::nullopt); }

QString Chaves::envelope(const Json& corpo) const {
  // The signature covers exactly this text, and the envelope carries it as a string rather than as
  // a nested object. The receiver can then check the same bytes without writing the JSON again.
  const std::string texto = corpo.dump();
  unsigned char assinatura[64];
  crypto_sign_detached(assinatura, nullptr, reinterpret_cast<const unsigned char*>(texto.data()), texto.size(), _secreta);
  Json e = Json::object();
  e["corpo"] = texto;
  e["assinatura"] = QByteArray(reinterpret_cast<const char*>(assinatura), 64).toBase64().toStdString();
  return QString::fromStdString(e.dump());
}

Json Chaves::corpo(const Json& versao, const std::vector<Arquivo>& arquivos) {
  Json pacotes = Json::array();
  for (const Arquivo& a : arquivos) {
    // Points into `pacotes`, whose elements may move when it grows. It is therefore looked up
    // again for each file, and taken after the push_back when the package is new.
    Json* pacote = nullptr;
    for (Json& p : pacotes)
      if (p["id"] == a.pacote.toStdString()) pacote = &p;
    if (!pacote) {
      Json p = Json::object();
      p["id"] = a.pacote.toStdString();
      p["obrigatorio"] = a.obrigatorio;
      p["arquivos"] = Json::array();
      pacotes.push_back(std::move(p));
      pacote = &pacotes.back();
    }
    (*pacote)["arquivos"].push_back(Json::array({a.caminho.toStdString(), sha256(a.dados).toStdString(), a.dados.size()}));
  }
  Json c = Json::object();
  c["versao"] = versao;
  c["pacotes"] = std::move(pacotes);
  return c;
}

// ServidorDePacotes

ServidorDePacotes::ServidorDePacotes() {
  // Routes with no answer of their own give 404.
  http.padrao = apoio::Resposta::vazia(404);
  // `conexoes` is read when a session is asked for, so a test may change it after construction.
  // The addresses are relative, "blobs/<sha>".
  sessao = [this](const QStringList& shas) {
    Json urls = Json::object();
    for (const QString& s : shas) urls[s.toStdString()] = ("blobs/" + s).toStdString();
    Json r = Json::object();
    r["ticket"] = "t1";
    r["estado"] = "ativo";
    r["urls"] = std::move(urls);
    r["conexoes"] = conexoes;
    return r;
  };
  // Calls whatever `sessao` holds at that moment, which lets a test replace it while the server
  // runs. A body without "shas" gives an empty list.
  http.responderCom("POST", QStringLiteral("/pacotes/sessao"), [this](const apoio::Pedido& p) {
    QStringList shas;
    const Json j = p.json();
    if (j.is_object() && j.contains("shas"))
      for (const Json& s : j["shas"]) shas.push_back(QString::fromStdString(s.get<std::string>()));
    return apoio::Resposta::json(200, sessao(shas));
  });
  http.responder("POST", QStringLiteral("/pacotes/sessao/fim"), apoio::Resposta::json(200, Json::object()));
  http.responderCom("GET", QStringLiteral("/pacotes/manifesto"), [this](const apoio::Pedido& p) {
    if (_envelope.isEmpty()) return apoio::Resposta::vazia(404);
    // An empty tag skips this comparison, so such a manifest is sent in full each time.
    if (!_etag.isEmpty() && p.cabecalho("if-none-match") == _etag) return apoio::Resposta::vazia(304);
    auto r = apoio::Resposta::texto(200, _envelope.toUtf8(), "application/json");
    if (!_etag.isEmpty()) r = std::move(r).com("etag", _etag);
    return r;
  });
}

void ServidorDePacotes::publicar(const QString& envelope, const QByteArray& etag) {
  _envelope = envelope;
  _etag = etag;
}

void ServidorDePacotes::servir(const std::vector<Arquivo>& arquivos) {
  for (const Arquivo& a : arquivos) {
    const QString sha = sha256(a.dados);
    // One route for each distinct content: a file kept from v1 to v2 is registered once.
    if (_blobs.count(sha)) continue;
    _blobs[sha] = a.dados;
    // The handler keeps its own copy of the data, because it outlives the list passed in.
    http.responderCom("GET", QStringLiteral("/pacotes/blobs/") + sha, [this, dados = a.dados](const apoio::Pedido& p) {
      apoio::Resposta r;
      const auto faixa = p.cabecalho("range");
      if (faixa && faixa->startsWith("bytes=")) {
        // Reads an open range: "bytes=1000-" loses its first 6 characters and the final "-", which
        // leaves 1000. For 5000 bytes the answer is then "bytes 1000-4999/5000", and a start of
        // 5000 gives 416.
        const qsizetype inicio = faixa->mid(6).chopped(1).toLongLong();
        if (inicio >= dados.size()) return apoio::Resposta::vazia(416);
        r = apoio::Resposta::texto(206, dados.mid(inicio), "application/octet-stream")
                .com("content-range", "bytes " + QByteArray::number(inicio) + '-' + QByteArray::number(dados.size() - 1) +
                                          '/' + QByteArray::number(dados.size()));
      } else {
        r = apoio::Resposta::texto(200, dados, "application/octet-stream");
      }
      // Both settings are read for each answer, so changing them affects the requests that follow.
      if (segurarBlobs) r = std::move(r).segura(QStringLiteral("blob"));
      if (atrasoBlobs.count() > 0) r = std::move(r).apos(atrasoBlobs);
      return r;
    });
  }
}

std::vector<apoio::Pedido> ServidorDePacotes::pedidosDeBlob(const QString& sha) const {
  return http.pedidosPara("GET", QStringLiteral("/pacotes/blobs/") + sha);
}
std::vector<apoio::Pedido> ServidorDePacotes::pedidosDeSessao() const {
  return http.pedidosPara("POST", QStringLiteral("/pacotes/sessao"));
}
std::vector<apoio::Pedido> ServidorDePacotes::pedidosDeManifesto() const {
  return http.pedidosPara("GET", QStringLiteral("/pacotes/manifesto"));
}

// Ambiente

template <typename Conteudo>
Ambiente<Conteudo>::~Ambiente() {
  if (conteudo) {
    // The test's listeners may capture locals that are gone by now.
    QObject::disconnect(conteudo.get(), nullptr, nullptr, nullptr);
    // Pausing first lets the running work end; destroying the manager in the middle of it would
    // leave tasks with references to members that are going away.
    conteudo->pausar();
    esperarOcioso();
  }
}

template <typename Conteudo>
bool Ambiente<Conteudo>::esperarOcioso() {
  // A manager not yet created counts as idle. False means it was still busy after 10 seconds.
  return apoio::esperarAte([this] { return !conteudo || !conteudo->ocupado(); }, std::chrono::seconds{10});
}

template <typename Conteudo>
void Ambiente<Conteudo>::publicar(const Json& versao, const std::vector<Arquivo>& lista, const QByteArray& etag) {
  // Blobs come first, so that they can be fetched as soon as the manifest is seen.
  servidor.servir(lista);
  servidor.publicar(chaves.envelope(Chaves::corpo(versao, lista)), etag);
}

template <typename Conteudo>
void Ambiente<Conteudo>::iniciar(FabricaDeCliente fabrica) {
  if (!conteudo) conteudo = std::make_unique<Conteudo>(relogio);
  PlataformaDoConteudo plataforma;
  const QString suporte = pasta.path();
  plataforma.pastaDeSuporte = [suporte]() -> QCoro::Task<QString> { co_return suporte; };
  // Reads the member when asked, so a test can switch to mobile data after the start.
  plataforma.consultarDadosMoveis = [this]() -> QCoro::Task<bool> { co_return emDadosMoveis; };
  plataforma.raizEmbutida = embutidos.path();
  // Decided at compile time, so `fabricaDeClientes` is required of ConteudoVorane alone.
  if constexpr (std::is_same_v<Conteudo, ConteudoVorane>)
    if (!fabrica) fabrica = conteudo->fabricaDeClientes();
  apoio::executar(conteudo->iniciar(base, std::move(fabrica), [] { return QStringLiteral("pt"); },
                                    [] { return QStringLiteral("2.0.5"); }, std::move(plataforma)));
}

template <typename Conteudo>
void Ambiente<Conteudo>::reiniciar(FabricaDeCliente fabrica) {
  if (conteudo) {
    // The old manager must stop using the folder before the new one reads it.
    conteudo->pausar();
    esperarOcioso();
  }
  conteudo.reset();
  iniciar(std::move(fabrica));
}

template <typename Conteudo>
QByteArray Ambiente<Conteudo>::blobNoDisco(const QString& sha) const {
  QFile f(pastaBlobs() + u'/' + sha);
  // A missing file and an empty one both give an empty array; `existe` tells them apart.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

template <typename Conteudo>
bool Ambiente<Conteudo>::existe(const QString& nome) const {
  return QFile::exists(pastaBlobs() + u'/' + nome);
}

// The member templates are defined in this source file, so a further manager type needs its own
// line here to link.
template struct Ambiente<ConteudoBaixavel>;
template struct Ambiente<ConteudoVorane>;

}  // namespace pacotes_teste

void PrintTo(FaseDoConteudo fase, std::ostream* saida) {
  // Indexed by the value of the phase: the names must keep the order of the enumeration, and a new
  // phase needs its name at the same position.
  static constexpr const char* nomes[] = {"iniciando", "embutido", "procurando", "aguardandoWifi",
                                          "naFila",    "baixando", "pausado",    "conferindo",
                                          "pendente",  "pronto",   "semRede"};
  *saida << nomes[static_cast<int>(fase)];
}
