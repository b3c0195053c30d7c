// The small elements every account sheet and card is made of. Each takes its colours, corner
// radius and font from the nearest `ContaJogoEscopo`.
//
//   new BotaoConta({.rotulo = tx("ver_conta"), .aoTocar = ..., .glifo = Gx::olho, .larguraTotal = true,
//                   .chave = "entrar-ver-conta"});
//   new BotaoProvedor({.metodo = "google", .rotulo = "Entrar com Google", .aoTocar = ...});
#pragma once

#include "ui/kit/controles.hpp"
#include "ui/kit/glifos.hpp"
#include "ui/kit/tema.hpp"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class Carregando;
class QNetworkReply;
class QPainter;

namespace elementos_conta {

// A label fitted to a width and height: the style it is drawn in, its lines and the widest line.
struct RotuloAjustado {
  tema::EstiloTexto estilo;
  std::vector<QString> linhas;
  double largura = 0;
};
// Fits `texto` to `largura` × `altura`: one line at its size; else one line shrunk to no less
// than 80 %; else two or three lines, broken where text may break, at the largest size down to
// 60 % whose lines fit both ways; else one line at 60 % cut with an ellipsis.
RotuloAjustado ajustarRotulo(const tema::EstiloTexto& estilo, const QString& texto, double largura, double altura);

}  // namespace elementos_conta

enum class TipoBotaoConta { primario, secundario, texto, perigo };

struct ParamsBotaoConta {
  QString rotulo;
  std::function<void()> aoTocar;  // none: inert
  std::optional<Gx> glifo;
  TipoBotaoConta tipo = TipoBotaoConta::primario;
  bool larguraTotal = false;
  QString chave;  // element key (object name)
};

// The account button: a rounded rectangle 44 high in the colours of its kind, the glyph at 16
// and the label (weight 700), which shrinks to fit and, in a narrow button, wraps onto more
// lines within the 44.
class BotaoConta : public ControleVorane {
  Q_OBJECT
public:
  explicit BotaoConta(ParamsBotaoConta params, QWidget* pai = nullptr);

  const ParamsBotaoConta& params() const { return _params; }
  void definir(ParamsBotaoConta params);
  bool ativo() const override { return static_cast<bool>(_params.aoTocar); }
  QString nomeAcessivel() const override { return _params.rotulo; }

  struct Cores {
    QColor fundo;
    QColor conteudo;
    QColor borda;
  };
  // The colours of `tipo` under the theme in force here.
  Cores cores() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // The label as drawn at the current size.
  elementos_conta::RotuloAjustado rotuloAjustado() const;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;

private:
  ParamsBotaoConta _params;
};

struct ParamsBotaoProvedor {
  QString metodo;
  QString rotulo;
  std::optional<QString> rotuloAcessivel;  // the visible label when none
  std::function<void()> aoTocar;
  bool ocupado = false;
};

// The sign-in method button ("conta-provedor-<id>"): dark for "apple", white with a light grey
// border for the others; the method's mark at 18, or the kit spinner at 16 while busy.
class BotaoProvedor : public ControleVorane {
  Q_OBJECT
public:
  explicit BotaoProvedor(ParamsBotaoProvedor params, QWidget* pai = nullptr);

  const ParamsBotaoProvedor& params() const { return _params; }
  void definirOcupado(bool ocupado);
  bool ativo() const override { return _params.aoTocar && !_params.ocupado; }
  QString nomeAcessivel() const override { return _params.rotuloAcessivel.value_or(_params.rotulo); }
  // The spinner while busy, else null.
  Carregando* giro() const { return _giro; }
  // The label as drawn at the current size.
  elementos_conta::RotuloAjustado rotuloAjustado() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  void posicionarGiro();

  ParamsBotaoProvedor _params;
  Carregando* _giro = nullptr;
};

namespace marca_provedor {
// Paints the four-colour G in `area` (its shorter side).
void pintarG(QPainter& p, const QRectF& area);
}  // namespace marca_provedor

// The mark of a sign-in method in a square of `tamanho`: the painted G for "google", the kit's
// glyphs for "apple" (white unless told) and "facebook" (its blue unless told), the envelope in
// the theme's `suave` for e-mail and every other id.
class MarcaProvedor : public QWidget {
  Q_OBJECT
public:
  MarcaProvedor(QString metodo, double tamanho, std::optional<QColor> cor = std::nullopt, QWidget* pai = nullptr);

  const QString& metodo() const { return _metodo; }
  // The glyph drawn (none for the painted G).
  std::optional<Gx> glifo() const;
  QColor corGlifo() const;
  QSize sizeHint() const override;

  // Paints the mark of `metodo` in `caixa` (as the element does) for other painted elements.
  static void pintar(QPainter& p, const QRectF& caixa, const QString& metodo, std::optional<QColor> cor, const QColor& suave);

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QString _metodo;
  double _tamanho;
  std::optional<QColor> _cor;
};

// A pill label: the colour at 10 % fill and 30 % border, the method's mark (or the profile
// glyph) at 12 and the label (11, weight 700) in the colour.
class ChipConta : public QWidget {
  Q_OBJECT
public:
  ChipConta(QString rotulo, std::optional<QString> metodo, QColor cor, QWidget* pai = nullptr);

  const QString& rotulo() const { return _rotulo; }
  const QColor& cor() const { return _cor; }
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QString _rotulo;
  std::optional<QString> _metodo;
  QColor _cor;
};

// The initial avatar: the photo when its address begins with "http" and it loads (fetched
// without credentials, cookies or redirects), else the first character of the name in white on
// the colour `cor` (or the theme's accent).
class AvatarConta : public QWidget {
  Q_OBJECT
public:
  AvatarConta(std::optional<QString> fotoUrl, QString nome, std::optional<QString> cor, double tamanho = 40,
              QWidget* pai = nullptr);
  ~AvatarConta() override;

  // The colour of "#rrggbb" or "rrggbb" (the first "#" removed, then exactly six hexadecimal
  // digits), fully opaque; none otherwise.
  static std::optional<QColor> _cor(const QString& texto);
  // The first user-perceived character of `nome` (empty for an empty name).
  static QString inicialDe(const QString& nome);

  bool comFoto() const { return !_foto.isNull(); }
  QString inicial() const { return inicialDe(_nome); }
  // The disc colour as painted without a photo.
  QColor corDisco() const;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void baixar(const QString& url);

  QString _nome;
  std::optional<QString> _corTexto;
  double _tamanho;
  QImage _foto;
  QPointer<QNetworkReply> _resposta;
};
