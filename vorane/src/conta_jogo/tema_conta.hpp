// The account package's look and language: the theme `TemaConta` and the scope
// `ContaJogoEscopo` that hands theme and language down to every element and sheet below it.
//
//   auto* escopo = new ContaJogoEscopo(TemaConta::app(), jogo.lingua, new CartaoConta(...));
//   const auto [tema, idioma] = ContaJogoEscopo::de(this);    // inside an element
//
// Outside any scope the package uses `_temaPadrao` (the light theme until the program start
// sets the app's) and the language of the locale set on the widget or one of its parents, else
// `_idiomaPadrao` ("pt" until the program start sets the app's language).
#pragma once

#include "ui/kit/tema.hpp"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

struct TemaConta {
  QColor superficie;
  QColor borda;
  QColor texto;
  QColor suave;
  QColor destaque;
  QColor fundo;
  QColor aviso;
  QColor erro;
  double raio = 12;
  double alturaControle = 44;
  std::optional<QString> fonte;  // none: the platform's default family

  // The package's own light theme.
  static TemaConta padrao();
  // The app's dark theme.
  static TemaConta app();

  // The package's text style: colour `cor` (else `texto`), size `tamanho`, weight `peso` (600
  // when not given), line height 1.25, family `fonte`.
  tema::EstiloTexto estilo(double tamanho, std::optional<QColor> cor = std::nullopt, std::optional<int> peso = std::nullopt) const;

  bool operator==(const TemaConta&) const = default;
};

class ContaJogoEscopo : public QWidget {
  Q_OBJECT
public:
  struct Ambiente {
    TemaConta tema;
    QString idioma;
    bool operator==(const Ambiente&) const = default;
  };

  // Takes `filho` over and lays it out over the whole scope.
  ContaJogoEscopo(TemaConta tema, QString idioma, QWidget* filho, QWidget* pai = nullptr);

  const TemaConta& tema() const { return _tema; }
  const QString& idioma() const { return _idioma; }
  QWidget* filho() const { return _filho; }
  // New theme or language; every widget below repaints (and `mudou` is sent) when either changed.
  void definir(TemaConta tema, QString idioma);

  // The theme and language in force at `contexto`: those of the nearest scope along its parent
  // chain, else the defaults.
  static Ambiente de(const QWidget* contexto);

  // Class-wide defaults; the program start sets the app's.
  static inline TemaConta _temaPadrao = TemaConta::padrao();
  static inline std::function<QString()> _idiomaPadrao;

signals:
  void mudou();

private:
  TemaConta _tema;
  QString _idioma;
  QPointer<QWidget> _filho;
};
