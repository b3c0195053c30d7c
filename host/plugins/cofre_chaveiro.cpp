#include "plugins/cofre_chaveiro.hpp"

#include <QDebug>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace {

// Runs one keychain job to its end. The job is owned here, not auto-deleted, so its result can
// be read after the finished signal.
QCoro::Task<QKeychain::Error> executar(QKeychain::Job& job) {
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  auto fim = qCoro(&job, &QKeychain::Job::finished);  // listening before the job can end
  job.start();
  co_await std::move(fim);
  co_return job.error();
}

void avisar(const char* operacao, const QString& chave, const QKeychain::Job& job) {
  // The key and the error text only: never the value.
  qWarning().noquote() << "cofre:" << operacao << chave << "falhou:" << job.errorString();
}

}  // namespace

CofreChaveiro::CofreChaveiro(QString servico) : _servico(std::move(servico)) {}

QCoro::Task<std::optional<QString>> CofreChaveiro::ler(QString chave) {
  QKeychain::ReadPasswordJob job(_servico);
  job.setKey(chave);
  const auto erro = co_await executar(job);
  if (erro == QKeychain::NoError) co_return job.textData();
  if (erro != QKeychain::EntryNotFound) avisar("ler", chave, job);
  co_return std::nullopt;
}

QCoro::Task<bool> CofreChaveiro::gravar(QString chave, QString valor) {
  QKeychain::WritePasswordJob job(_servico);
  job.setKey(chave);
  job.setTextData(valor);
  const auto erro = co_await executar(job);
  if (erro != QKeychain::NoError) avisar("gravar", chave, job);
  co_return erro == QKeychain::NoError;
}

QCoro::Task<bool> CofreChaveiro::apagar(QString chave) {
  QKeychain::DeletePasswordJob job(_servico);
  job.setKey(chave);
  const auto erro = co_await executar(job);
  if (erro != QKeychain::NoError && erro != QKeychain::EntryNotFound) {
    avisar("apagar", chave, job);
    co_return false;
  }
  co_return true;
}
