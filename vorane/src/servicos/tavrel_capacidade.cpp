/*
 * Loads the device's capability from the secure storage, or makes and stores one when there is
 * none. `carregar` joins the load in progress or starts one, and `_carregar` publishes its result
 * or error through the shared `Carga`.
 */
#include "src/servicos/tavrel_capacidade.hpp"

#include "src/servicos/cofre.hpp"
#include "src/servicos/resultado_pendente.hpp"
#include "tavrel/modelos.hpp"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <sodium.h>

struct TavrelCapacidade::Carga : ResultadoPendente<QString> {};

void TavrelCapacidade::instalar(Cofre& cofre) { _instalado = &cofre; }

Cofre& TavrelCapacidade::_cofre() {
  if (_instalado) return *_instalado;
  static std::unique_ptr<Cofre> doApp = Cofre::doApp();
  return *doApp;
}

QString TavrelCapacidade::nova() {
  static const bool sodium = sodium_init() >= 0;
  QByteArray bytes(32, Qt::Uninitialized);
  if (sodium)
    randombytes_buf(bytes.data(), static_cast<size_t>(bytes.size()));
  else
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  // 32 bytes encode to 44 base64 characters, the last being "="; dropping it leaves the 43 that
  // `forma` requires.
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QCoro::Task<QString> TavrelCapacidade::carregar() {
  std::shared_ptr<Carga> carga = _emCurso;
  if (!carga) {
    carga = std::make_shared<Carga>();
    // Set before the load starts, since `_carregar` runs at once and may finish, and clear this
    // field, before returning.
    _emCurso = carga;
    [[maybe_unused]] auto leitura = _carregar(carga);
  }
  co_return co_await aguardar<QString>(carga);
}

QCoro::Task<> TavrelCapacidade::_carregar(std::shared_ptr<Carga> carga) {
  static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
  try {
    Cofre& cofre = _cofre();
    const std::optional<QString> guardada = co_await cofre.ler(QString::fromLatin1(chave));
    if (guardada) {
      if (!forma.match(*guardada).hasMatch()) throw ErroFormatoTavrel(QStringLiteral("capacidade_invalida"));
      // Cleared before `concluir`, which can resume waiters immediately; one that calls `carregar`
      // again then starts a fresh read. The comparison protects a newer load begun after
      // `_redefinir`.
      if (_emCurso == carga) _emCurso.reset();
      carga->concluir(*guardada);
      co_return;
    }
    const QString valor = nova();
    // Written before it is published, so no caller receives a value whose write failed.
    co_await cofre.gravar(QString::fromLatin1(chave), valor);
    if (_emCurso == carga) _emCurso.reset();
    carga->concluir(valor);
  } catch (...) {
    if (_emCurso == carga) _emCurso.reset();
    carga->falhar(std::current_exception());
  }
}

void TavrelCapacidade::_redefinir() {
  _emCurso.reset();
  _instalado = nullptr;
}
