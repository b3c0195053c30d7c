#include "ui/kit/seletor_idioma.hpp"

#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"

#include <QEvent>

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

namespace {
// Whether the widget or one of its ancestors was given a language of its own.
bool comLinguaPropria(const QWidget* w) {
  for (; w; w = w->parentWidget())
    if (w->testAttribute(Qt::WA_SetLocale)) return true;
  return false;
}
}  // namespace

void SeletorIdioma::changeEvent(QEvent* e) {
  SeletorVorane<QString>::changeEvent(e);
  if (e->type() == QEvent::LocaleChange && comLinguaPropria(this)) reconstruir();
}

void SeletorIdioma::reconstruir() {
  // Its texts in the language of the screen it is on, the app's language where no screen gave one.
  const Textos tx = comLinguaPropria(this) ? Textos::de(this) : Textos(_jogo.i18n.idioma());
  Jogo* jogo = &_jogo;
  std::vector<std::pair<QString, QString>> lista = opcoes(_jogo);
  lista.front().second = tx.t(QStringLiteral("idioma_aparelho"));
  definir({.valor = _jogo.i18n.escolhido().value_or(QStringLiteral("auto")),
           .opcoes = lista,
           .aoMudar = [jogo](const QString& codigo) { [[maybe_unused]] auto t = trocar(*jogo, codigo); },
           .rotulo = tx.t(QStringLiteral("idioma")),
           .expandir = false,
           .compacto = true,
           .ancorado = false});
}
