// What the news and guide tests share: a stopped clock, news entries, a packaged copy, the
// news service over a fake game server.
#pragma once

#include "src/config.hpp"
#include "src/servicos/novidades.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/relogio.hpp"

#include "apoio/servidor_falso.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

class RelogioParadoNovidadesGuia final : public Relogio {
public:
  // Milliseconds, moved by hand: a test that needs time to pass adds to this field, since nothing
  // else advances it.
  qint64 agora = 1'700'000'000'000;
  qint64 agoraMs() const override { return agora; }
  std::chrono::milliseconds real(std::chrono::milliseconds d) const override { return d; }
};

// The version doubles as the title and only Portuguese texts exist, so an entry can be recognised
// by its version alone.
Json entradaNovidadesGuia(const char* versao) { return {{"versao", versao}, {"textos", {{"pt", {{"titulo", versao}}}}}}; }

std::function<QCoro::Task<QByteArray>(QString)> assetCom(std::optional<Json> doc, int* leituras = nullptr) {
  return [doc, leituras](QString) -> QCoro::Task<QByteArray> {
    // Counted before the throw below, so a failed read counts as well.
    if (leituras) ++*leituras;
    if (!doc) throw std::runtime_error("sem asset");
    co_return QByteArray::fromStdString(doc->dump());
  };
}

class NovidadesTeste : public ::testing::Test {
protected:
  void SetUp() override {
    Config::sobrescrever(Config::Chave::servidor, servidor.origem());
    // The service's state is static: what an earlier test left is cleared before this test's store
    // and clock go in.
    Novidades::_redefinir();
    Novidades::instalar(preferencias, relogio);
    Novidades::lerAsset = assetCom(Json{{"versoes", {entradaNovidadesGuia("1.0.0")}}});
    // Reads the field at each call, so a test can change instalada midway. The closure points into
    // the fixture, which is why TearDown has to drop it.
    Novidades::versaoInstalada = [this] { return instalada; };
  }
  void TearDown() override {
    Config::limparSobrescritas();
    Novidades::_redefinir();
    Novidades::lerAsset = {};
    Novidades::versaoInstalada = {};
  }

  apoio::ServidorFalso servidor{QString()};
  PreferenciasMemoria preferencias;
  RelogioParadoNovidadesGuia relogio;
  QString instalada = QStringLiteral("1.4.1");
};

}  // namespace
