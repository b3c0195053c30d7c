// The brands footer at the end of the settings' help section: a heading, a wrapping row of the
// maker's brand logos that open the brands' sites, and a row that invites the player to the
// official community server. It carries its own small text table (pt, en, ja, chosen by the
// language code's part before the first "-" or "_"; English for any other language).
//
//   auto* rodape = new RodapeMarcas(jogo.lingua, [](QString convite) -> QCoro::Task<> { ... });
//
// The brand entries and the invite address are deployment content, kept in one table
// (`RodapeMarcas::marcas`, `RodapeMarcas::conviteComunidade`).
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <span>

class RodapeMarcas final : public QWidget {
  Q_OBJECT
public:
  struct Textos {
    QString titulo;
    QString site;  // "{marca}" is replaced by the brand's name
    QString entrar;
    QString erro;
    QString sobre;
  };
  struct Marca {
    const char* chave;
    const char* nome;
    const char* endereco;  // https
    int alturaLogo;        // 13..32 logical pixels
  };
  using Convite = std::function<QCoro::Task<>(QString convite)>;

  static constexpr int larguraToque = 68;
  static constexpr int alturaToque = 48;
  static constexpr int larguraLogo = 58;

  RodapeMarcas(QString lingua, Convite aoConvidar, QWidget* pai = nullptr);

  // The texts of a language code ("pt-BR", "pt_BR" and "pt" give Portuguese).
  static const Textos& textos(const QString& lingua);
  static QString tituloSobre(const QString& lingua) { return textos(lingua).sobre; }
  static std::span<const Marca> marcas();
  static QString conviteComunidade();
  // The packaged logo of a brand for a surface: "-branco" on a dark one, "-cor" otherwise.
  static QString caminhoLogo(const QString& chave, const QColor& superficie);

  // Opens a brand's site; a refused or failed launch shows the `erro` toast.
  QCoro::Task<> abrirMarca(QString chave);
  QCoro::Task<> convidar();

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QString _lingua;
  Convite _aoConvidar;
};
