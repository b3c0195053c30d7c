/*
 * Builds the two account themes and hands theme and language down the widget tree. A scope holds
 * one pair, and `de` finds it by walking up the parents on each call, so a changed scope only has
 * to repaint its descendants and send a signal. Text styles start from the kit's font and swap its
 * leading family.
 */
#include "src/conta_jogo/tema_conta.hpp"

#include "ui/kit/tema.hpp"

#include <QLocale>
#include <QVBoxLayout>

TemaConta TemaConta::padrao() {
  return {.superficie = QColor::fromRgba(0xFFFFFBF2),
          .borda = tema::cor(tema::cores::preto, 0x1F / 255.0),
          .texto = QColor::fromRgba(0xFF2B2420),
          .suave = QColor::fromRgba(0xFF7A6E66),
          .destaque = QColor::fromRgba(0xFF2F7D4F),
          .fundo = QColor::fromRgba(tema::cores::branco),
          .aviso = QColor::fromRgba(0xFFB86E00),
          .erro = QColor::fromRgba(0xFFB3261E),
          .raio = 12,
          .alturaControle = 44,
          .fonte = std::nullopt};
}

TemaConta TemaConta::app() {
  return {.superficie = QColor::fromRgba(tema::cores::superficie),
          .borda = QColor::fromRgba(tema::cores::borda),
          .texto = QColor::fromRgba(tema::cores::textoClaro),
          .suave = QColor::fromRgba(tema::cores::textoApagado),
          .destaque = QColor::fromRgba(tema::cores::acento),
          .fundo = QColor::fromRgba(tema::cores::fundo),
          .aviso = QColor::fromRgba(tema::cores::ouro),
          .erro = QColor::fromRgba(tema::cores::erro),
          .raio = 8,
          .alturaControle = 44,
          .fonte = QStringLiteral("Inter")};
}

tema::EstiloTexto TemaConta::estilo(double tamanho, std::optional<QColor> cor, std::optional<int> peso) const {
  tema::EstiloTexto e;
  e.fonte = tema::fonte(tamanho, peso.value_or(600));
  // The kit's Japanese family stays as the fallback so that every language draws.
  QStringList familias = e.fonte.families();
  if (fonte) {
    // Removed first so that the family is not listed twice when the kit's list already holds it.
    familias.removeAll(*fonte);
    familias.prepend(*fonte);
  } else if (!familias.isEmpty()) {
    // The platform's default family takes the place of the kit's first one: [A, B] becomes
    // [default, B].
    familias.removeFirst();
    familias.prepend(QFont().defaultFamily());
  }
  e.fonte.setFamilies(familias);
  e.cor = cor.value_or(texto);
  e.tamanho = tamanho;
  e.altura = 1.25;
  return e;
}

ContaJogoEscopo::ContaJogoEscopo(TemaConta tema, QString idioma, QWidget* filho, QWidget* pai)
    : QWidget(pai), _tema(std::move(tema)), _idioma(std::move(idioma)), _filho(filho) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The layout makes the scope the parent of `filho`, which is then destroyed with it; a null
  // `filho` leaves the scope empty.
  if (filho) layout->addWidget(filho);
}

void ContaJogoEscopo::definir(TemaConta tema, QString idioma) {
  if (tema == _tema && idioma == _idioma) return;
  _tema = std::move(tema);
  _idioma = std::move(idioma);
  // The search is recursive, and the new values are already stored when the repaints run. update()
  // recalculates no sizes, so a widget whose size depends on the theme has to react to `mudou`.
  for (QWidget* w : findChildren<QWidget*>()) w->update();
  update();
  emit mudou();
}

ContaJogoEscopo::Ambiente ContaJogoEscopo::de(const QWidget* contexto) {
  // The walk begins at `contexto` itself, so a scope passed in answers with its own pair, and the
  // innermost of nested scopes wins. A null `contexto` skips both loops and gets the defaults.
  for (const QWidget* w = contexto; w; w = w->parentWidget())
    if (const auto* e = qobject_cast<const ContaJogoEscopo*>(w)) return {e->_tema, e->_idioma};
  // No scope: the locale set on the widget or a parent, else the default language.
  for (const QWidget* w = contexto; w; w = w->parentWidget())
    if (w->testAttribute(Qt::WA_SetLocale)) return {_temaPadrao, w->locale().bcp47Name()};
  // The default language is a function asked on each lookup, so a later change is picked up. Until
  // one is set it is empty, and calling it would throw.
  return {_temaPadrao, _idiomaPadrao ? _idiomaPadrao() : QStringLiteral("pt")};
}
