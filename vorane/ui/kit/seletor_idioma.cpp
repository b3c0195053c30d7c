#include "ui/kit/seletor_idioma.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"

namespace {
// The choice runs on its own; a failure to store it leaves the language as it was.
QCoro::Task<> trocar(Jogo& jogo, QString codigo) {
  try {
    co_await jogo.trocarLingua(std::move(codigo));
  } catch (...) {
  }
}
}  // namespace

SeletorIdioma::SeletorIdioma(Jogo& jogo, QWidget* pai) : SeletorVorane<QString>({.opcoes = {{QStringLiteral("auto"), QString()}}}, pai), _jogo(jogo) {
  connect(&_jogo.i18n, &I18nCentral::mudou, this, [this] { reconstruir(); });
  reconstruir();
}

std::vector<std::pair<QString, QString>> SeletorIdioma::opcoes(const Jogo& jogo) {
  const Textos tx(jogo.i18n.idioma());
  std::vector<std::pair<QString, QString>> lista{{QStringLiteral("auto"), tx.t(QStringLiteral("idioma_aparelho"))}};
  for (const auto& idioma : jogo.i18n.disponiveis()) lista.emplace_back(idioma.codigo, idioma.nome);
  return lista;
}

void SeletorIdioma::reconstruir() {
  const Textos tx(_jogo.i18n.idioma());
  Jogo* jogo = &_jogo;
  definir({.valor = _jogo.i18n.escolhido().value_or(QStringLiteral("auto")),
           .opcoes = opcoes(_jogo),
           .aoMudar = [jogo](const QString& codigo) { [[maybe_unused]] auto t = trocar(*jogo, codigo); },
           .rotulo = tx.t(QStringLiteral("idioma")),
           .expandir = false,
           .compacto = true,
           .ancorado = false});
}
