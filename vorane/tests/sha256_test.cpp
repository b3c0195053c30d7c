// The SHA-256 helper: known digests in one piece and fed in pieces, files read in chunks (empty,
// larger than one chunk, a prefix, missing, a folder, shorter than the prefix asked), and the
// parallel check of a folder of blobs with damaged, missing and good files, in the order given.
#include "src/pacotes/sha256.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray referenciaSha256(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex(); }

QByteArray bytesDeSha256(qsizetype n, char semente) {
  QByteArray b(n, Qt::Uninitialized);
  for (qsizetype i = 0; i < n; ++i) b[i] = static_cast<char>(semente + i * 31 + (i >> 9));
  return b;
}

void gravarSha256(const QString& caminho, const QByteArray& dados) {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(dados), dados.size());
}

TEST(Sha256, DigestosConhecidosInteirosEEmPedacos) {
  EXPECT_EQ(sha256::hexDe({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256::hexDe("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const QByteArray grande = bytesDeSha256(3 * sha256::tamanhoDoBloco + 17, 'a');
  sha256::Resumo r;
  for (qsizetype i = 0; i < grande.size(); i += 1000) r.adicionar(QByteArrayView(grande).sliced(i, std::min<qsizetype>(1000, grande.size() - i)));
  EXPECT_EQ(r.hex(), referenciaSha256(grande));
}

TEST(Sha256, ArquivosLidosEmBlocos) {
  QTemporaryDir tmp;
  const QDir dir(tmp.path());
  const QByteArray grande = bytesDeSha256(2 * sha256::tamanhoDoBloco + 5, 'x');
  gravarSha256(dir.filePath("grande"), grande);
  gravarSha256(dir.filePath("vazio"), {});

  EXPECT_EQ(sha256::hexDoArquivo(dir.filePath("grande")), referenciaSha256(grande));
  EXPECT_EQ(sha256::hexDoArquivo(dir.filePath("vazio")), referenciaSha256({}));
  EXPECT_EQ(sha256::hexDoArquivo(dir.filePath("nao_existe")), std::nullopt);
  EXPECT_EQ(sha256::hexDoArquivo(tmp.path()), std::nullopt);

  // A prefix, across a chunk boundary; a prefix longer than the file is a failure.
  const qint64 prefixo = sha256::tamanhoDoBloco + 3;
  sha256::Resumo r;
  ASSERT_TRUE(r.adicionarArquivo(dir.filePath("grande"), prefixo));
  EXPECT_EQ(r.hex(), referenciaSha256(grande.left(prefixo)));
  sha256::Resumo curto;
  EXPECT_FALSE(curto.adicionarArquivo(dir.filePath("grande"), grande.size() + 1));
}

TEST(Sha256, ConferenciaDaPastaEmParaleloNaOrdemDada) {
  QTemporaryDir tmp;
  const QDir dir(tmp.path());
  QStringList nomes;
  QStringList esperados;
  for (int i = 0; i < 40; ++i) {
    const QByteArray dados = bytesDeSha256((i % 5) * 70'000 + i, static_cast<char>(i));
    const QString nome = QString::fromLatin1(referenciaSha256(dados));
    nomes.push_back(nome);
    if (i % 7 == 3) {
      // Damaged: one byte changed, the size kept.
      QByteArray ruim = dados;
      ruim[ruim.size() / 2] = static_cast<char>(ruim[ruim.size() / 2] ^ 1);
      gravarSha256(dir.filePath(nome), ruim);
      esperados.push_back(nome);
    } else if (i % 11 == 5) {
      esperados.push_back(nome);  // never written
    } else {
      gravarSha256(dir.filePath(nome), dados);
    }
  }
  // A name in capitals does not match the lower-case digest.
  nomes.push_back(nomes[0].toUpper());
  esperados.push_back(nomes.back());
  EXPECT_EQ(sha256::ruins(tmp.path(), nomes), esperados);
  EXPECT_TRUE(sha256::ruins(tmp.path(), {}).isEmpty());
  EXPECT_EQ(sha256::ruins(tmp.path(), {nomes[3]}), QStringList{nomes[3]});
}

}  // namespace
