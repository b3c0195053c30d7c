#include "src/api.hpp"
#include "src/l10n/textos.hpp"
#include "ui/kit/componentes.hpp"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>

namespace {
std::exception_ptr falha(QString codigo, int status, Json corpo = Json::object()) {
  return std::make_exception_ptr(ApiErro(std::move(codigo), status, std::move(corpo)));
}
}  // namespace

TEST(KitComponentes, MensagemDeErroSegueAsRegrasEmOrdem) {
  const Textos tx = Textos::de(QLocale(QStringLiteral("pt_BR")));
  EXPECT_EQ(componentes::textoErro(tx, falha("x", 403, {{"conduta_auto", Json::object()}, {"mensagem", "<b>Pare</b>"}})),
            QStringLiteral("<b>Pare</b>"));
  EXPECT_EQ(componentes::textoErro(tx, falha("x", 403, {{"conduta_auto", Json::object()}})), tx.erro("x"));
  EXPECT_EQ(componentes::textoErro(tx, falha("codigo_que_nao_existe", 400)), tx.erro("generico"));
  EXPECT_EQ(componentes::textoErro(tx, std::make_exception_ptr(std::runtime_error("?"))), tx.erro("generico"));
  EXPECT_EQ(componentes::textoErro(tx, falha("grupo_nao_pronto", 409, {{"nome", ""}})), tx.erro("grupo_nao_pronto"));
}

TEST(KitComponentes, SeloEBarraLimitamSeusValores) {
  EXPECT_EQ(Selo::texto(100), QStringLiteral("99+"));
  EXPECT_EQ(Selo::texto(99), QStringLiteral("99"));
  EXPECT_EQ(Selo::texto(0), QString());
  EXPECT_EQ(BarraProgresso::fracao(1.7), 1.0);
  EXPECT_EQ(BarraProgresso::fracao(std::nan("")), 0.0);
}
