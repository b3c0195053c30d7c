// Test fixture of the content packages: a fake content server on loopback (signed manifest with
// entity tag, queue session, blob downloads with byte ranges), a key pair of the test's own, a
// temporary support folder and a fast clock.
#pragma once

#include "src/pacotes/conteudo_baixavel.hpp"

#include "apoio/relogio_acelerado.hpp"
#include "apoio/servidor_falso.hpp"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <ostream>
#include <vector>

namespace pacotes_teste {

// One file of a test manifest.
struct Arquivo {
  QString caminho;
  QByteArray dados;
  QString pacote = QStringLiteral("base");
  bool obrigatorio = true;
};

QString sha256(const QByteArray& dados);
// Deterministic bytes of a given size (different for every `semente`).
QByteArray bytes(qsizetype tamanho, int semente);
// `n` files of `tamanho` bytes, "assets/art/f<k>.webp" with k = semente × 1000 + i, each with
// bytes of its own.
std::vector<Arquivo> arquivos(int n, qsizetype tamanho, int semente = 0);

// A fresh Ed25519 key pair, installed as the content manifest key for the test's lifetime.
class Chaves {
public:
  Chaves();
  ~Chaves();
  // The envelope of `corpo` signed with this pair.
  QString envelope(const Json& corpo) const;
  // The body of a manifest of `arquivos` grouped by package, in order.
  static Json corpo(const Json& versao, const std::vector<Arquivo>& arquivos);

private:
  unsigned char _publica[32];
  unsigned char _secreta[64];
};

// The content API under "/vorane/api/v1/pacotes/".
class ServidorDePacotes {
public:
  ServidorDePacotes();

  apoio::ServidorFalso http;

  QString base() const { return http.base() + QStringLiteral("/pacotes/"); }

  // GET "manifesto" answers 200 with this envelope and entity tag, or 304 when "if-none-match"
  // carries the tag. An empty tag sends no "etag" header.
  void publicar(const QString& envelope, const QByteArray& etag);
  // Serves the blobs of `arquivos` at "blobs/<sha>", with byte ranges.
  void servir(const std::vector<Arquivo>& arquivos);

  // The answer of POST "sessao" to the SHA-256 it asks for; by default "ativo" with an address
  // for each and `conexoes` parallel downloads.
  std::function<Json(const QStringList& shas)> sessao;
  int conexoes = 3;
  // Blob answers are held under the mark "blob" (released with http.liberar).
  bool segurarBlobs = false;
  // Real time before each blob answer.
  std::chrono::milliseconds atrasoBlobs{0};

  std::vector<apoio::Pedido> pedidosDeBlob(const QString& sha) const;
  std::vector<apoio::Pedido> pedidosDeSessao() const;
  std::vector<apoio::Pedido> pedidosDeManifesto() const;

private:
  std::map<QString, QByteArray> _blobs;
  QString _envelope;
  QByteArray _etag;
};

// Everything a content test needs, with the manager started over it by `iniciar`.
template <typename Conteudo>
struct Ambiente {
  explicit Ambiente(double fator = 20.0) : relogio(fator), base(servidor.base()) {}
  ~Ambiente();

  // Starts the manager (plain clients unless `fabrica` is given).
  void iniciar(FabricaDeCliente fabrica = {});
  // Removes and creates the manager again over the same folder.
  void reiniciar(FabricaDeCliente fabrica = {});
  // Runs the event loop until the manager's work has ended.
  bool esperarOcioso();
  // Serves the blobs of `lista` and publishes their signed manifest (an empty tag sends none).
  void publicar(const Json& versao, const std::vector<Arquivo>& lista, const QByteArray& etag = {});
  // The manager is ready and has no work running.
  bool pronto() const { return conteudo->fase() == FaseDoConteudo::pronto && !conteudo->ocupado(); }

  QString pastaBlobs() const { return pasta.path() + QStringLiteral("/conteudo/blobs"); }
  QByteArray blobNoDisco(const QString& sha) const;
  bool existe(const QString& nomeNaPastaBlobs) const;

  Chaves chaves;
  ServidorDePacotes servidor;
  QTemporaryDir pasta;
  QTemporaryDir embutidos;
  apoio::RelogioAcelerado relogio;
  bool emDadosMoveis = false;
  QString base;  // the content API address given to `iniciar`
  std::unique_ptr<Conteudo> conteudo;
};

}  // namespace pacotes_teste

// Readable phases in test failures.
void PrintTo(FaseDoConteudo fase, std::ostream* saida);
