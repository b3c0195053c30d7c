// The look check of a rendered state: `salvarTela` runs it on every picture it saves and fails
// the test with the widget and the rule broken. The rules:
//   1 controle   no visible control in the platform's style where the kit has one (scroll bars
//                with arrow buttons or a light track, raw combo boxes and check boxes, line
//                edits outside the kit's field, menus and tool tips without the kit's style);
//   2 fundo      no opaque area the theme does not draw: a visible widget that fills its
//                background from the default palette;
//   3 corte      no text cut: a painted run whose ink leaves its element's rectangle or is
//                clipped by a parent (scrolling aside), or a text the toolkit elided itself;
//   4 sobreposicao  no two visible texts overlapping;
//   5 chave      no text key shown: a displayed word that is a key of the text tables, or a
//                word of a key family the client builds keys from ("liga_" + an id).
// Painted texts are found by rendering the widget once more into a device that records every
// text run (its string, font, position and clip) and the widget that painted it.
//
// A state that breaks a rule on purpose says so while it is saved:
//   apoio::Dispensa d(apoio::Regra::corte, "the ticker scrolls the headline through its box");
//   apoio::salvarTela(tela, "noticias", "letreiro");
//
// VORANE_CONFERIR=relatar only reports (build/<preset>/telas/_conferencia/<picture>.txt and
// the test's output) without failing; =nao skips the check.
#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <span>
#include <string_view>
#include <vector>

class QWidget;

namespace apoio {

enum class Regra { controle = 1, fundo = 2, corte = 3, sobreposicao = 4, chave = 5 };

// The key families of rule 5: a family's start, to which the client glues an id.
std::span<const std::string_view> familiasChave();

struct Achado {
  Regra regra;
  QString elemento;  // the widget: class, name and place in the picture
  QString detalhe;
};

// The rule's name as the reports write it ("corte").
QString nomeRegra(Regra regra);

// Every fault of the state `raiz` shows now.
std::vector<Achado> conferir(QWidget& raiz);

// The texts `raiz` shows now, as painted runs in paint order (a line can take several runs: one
// per font), without those hidden by a parent or under a plate painted later.
QStringList textosMostrados(QWidget& raiz);

// For a test that asserts the check itself: success when `raiz` breaks no rule at all (waivers
// included), else the findings.
::testing::AssertionResult semDefeitos(QWidget& raiz);

// Runs the check on `raiz` (the picture `nome`): reports every finding and fails the current
// test for those of rules that fail and are not waived.
void conferirEstado(QWidget& raiz, const QString& nome);

// While it lives, `regra` is waived for the states saved (the reason goes in the report).
class Dispensa {
public:
  Dispensa(Regra regra, const char* motivo);
  ~Dispensa();
  Dispensa(const Dispensa&) = delete;
  Dispensa& operator=(const Dispensa&) = delete;

private:
  Regra _regra;
};

// The rules waived now (for tests of the check itself).
bool dispensada(Regra regra);

}  // namespace apoio
