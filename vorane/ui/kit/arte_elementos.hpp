// The screen elements that show menu art from game ids (a hero, a league, a currency, a rarity):
// each finds its asset through `Arte` and shows it when it exists, packaged or downloaded, and
// otherwise paints a fallback of the same size that still tells the thing apart.
//
//   auto* retrato = new RetratoHeroi({.heroi = "aegis", .skin = skinId, .lingua = "pt"});
//   auto* icone = new IconeHeroi({.heroi = "vex", .tamanho = 56, .cinza = !possui});
//   auto* moeda = new IconeMoeda("prismas", 28);
//   auto* liga = new EmblemaLiga({.liga = "ambar", .tamanho = 64, .rotulo = "Âmbar"});
//   auto* moldura = new MolduraRaridade({.raridade = "epica", .filho = icone, .tamanho = 72});
//
// Art that belongs to the downloadable content can arrive later: those elements listen to
// `Arte::mudancas` and turn their fallback into the image without leaving the screen.
#pragma once

#include "ui/kit/controles.hpp"

#include <QByteArray>
#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <optional>

// The colour of a league tier (grey for an unknown league).
QColor corLiga(const QString& liga);
// The colour of a rarity; the feminine forms ("rara", "epica"...) count as the masculine ones.
QColor corRaridade(const QString& raridade);

namespace arte {

// The league tiers, lowest first.
inline constexpr std::array<const char*, 7> ordemLigas{"brasa", "cobalto", "ambar", "prisma", "solar", "astral", "zelvante"};

// "rara", "epica", "lendaria", "mitica" → "raro", "epico", "lendario", "mitico"; others unchanged.
QString normalizarRaridade(const QString& raridade);
// "prismas" and "prisma" → "prisma"; "ouro" → "ouro"; anything else → "lumen".
QString normalizarMoeda(const QString& moeda);

// A 4×5 colour matrix in row order (R, G, B, A rows; R, G, B, A weights and an offset in 0..255).
using MatrizCor = std::array<double, 20>;
// Applies the matrix to every pixel (on straight, not premultiplied, colour) and clamps.
void aplicarMatriz(QImage& imagem, const MatrizCor& m);
// Grey at 70 % opacity: each of red, green and blue becomes 0.33 × their sum.
MatrizCor matrizCinza();

// A graphics effect that draws its widget through a colour matrix.
class EfeitoMatriz : public QGraphicsEffect {
public:
  explicit EfeitoMatriz(const MatrizCor& m, QObject* pai = nullptr) : QGraphicsEffect(pai), _m(m) {}

protected:
  void draw(QPainter* p) override;

private:
  MatrizCor _m;
};

}  // namespace arte

// A painted element that draws again only when its size changes (its inputs are fixed).
class PinturaArte : public QWidget {
  Q_OBJECT
public:
  explicit PinturaArte(QWidget* pai = nullptr);

protected:
  virtual void pintar(QPainter& p, QSizeF tamanho) const = 0;
  void paintEvent(QPaintEvent*) override;

private:
  QImage _cache;
};

enum class AjusteArte { cobrir, conter };

struct ParamsImagemArte {
  QString caminho;                   // asset path ("assets/art/...")
  QWidget* reserva = nullptr;        // shown instead (owned by the element)
  AjusteArte ajuste = AjusteArte::cobrir;
  Qt::Alignment alinhamento = Qt::AlignCenter;
  std::optional<double> largura;     // a box of this width, else the space given
  std::optional<double> altura;
  std::optional<QString> rotulo;     // an image node with this name; none: not in accessibility
};

// An art asset: the image of `caminho` when `Arte::existe` says it exists (read through the app's
// asset bundle), else `reserva`; `reserva` also when the file fails to load or decode. The
// previous image stays while a new one loads. A path of the downloadable content is built again
// on every notification of `Arte::mudancas`.
class ImagemArte : public QWidget, public AcessoVorane {
  Q_OBJECT
public:
  explicit ImagemArte(ParamsImagemArte params, QWidget* pai = nullptr);

  const QString& caminho() const { return _params.caminho; }
  QWidget* reserva() const { return _params.reserva; }
  // The image shown (null while the fallback or nothing is shown).
  const QImage& imagem() const { return _imagem; }
  bool mostraReserva() const { return _mostraReserva; }
  bool carregando() const { return _carregando; }
  // Listens to `Arte::mudancas`.
  bool ouvindo() const { return _ouvindo; }

  QSize sizeHint() const override;
  QAccessible::Role papelAcessivel() const override;
  QString nomeAcessivel() const override { return _params.rotulo.value_or(QString()); }
  void estadoAcessivel(QAccessible::State& estado) const override;

  // Where the bytes of an asset come from: the app's asset bundle (tests give their own).
  static std::function<QCoro::Task<QByteArray>(QString)> lerAsset;
  // Drops the decoded images kept for the whole app (run when the downloaded content changes).
  static void esquecerImagens();
  // Decodes the art of `caminho` into the images kept for the whole app (image-cache warming);
  // true when it is there afterwards. A missing or undecodable file gives false.
  static QCoro::Task<bool> precarregar(QString caminho);
  // The decoded image of `caminho` when it is kept already (a null image otherwise).
  static QImage emCache(const QString& caminho);

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private slots:
  void construir();

private:
  QCoro::Task<> _carregar(QString caminho, int geracao);
  void _mostrar(bool reserva);

  ParamsImagemArte _params;
  QImage _imagem;
  bool _mostraReserva = false;
  bool _carregando = false;
  bool _ouvindo = false;
  int _geracao = 0;
};

struct ParamsRetratoHeroi {
  QString heroi;
  std::optional<QString> skin;
  AjusteArte ajuste = AjusteArte::cobrir;
  Qt::Alignment alinhamento = Qt::AlignTop | Qt::AlignHCenter;
  QString lingua = QStringLiteral("pt");
};

// The hero's portrait (its skin's when that art exists); fills the space it is given.
class RetratoHeroi : public ImagemArte {
  Q_OBJECT
public:
  explicit RetratoHeroi(const ParamsRetratoHeroi& params, QWidget* pai = nullptr);
};

// The hero fallback: the hero's colour in a radial glow and the first letter of its name.
class ReservaHeroi : public PinturaArte {
  Q_OBJECT
public:
  explicit ReservaHeroi(QString heroi, QString lingua = QStringLiteral("pt"), QWidget* pai = nullptr);

  // The letter drawn ("?" for an empty name) and its size for the current size.
  const QString& inicial() const { return _inicial; }
  QColor cor() const { return _cor; }
  double tamanhoLetra() const;
  // The side the drawing is made for: the smaller of width and height.
  double lado() const;

  // Without limits it is 120 × 120.
  QSize sizeHint() const override { return {120, 120}; }

protected:
  void pintar(QPainter& p, QSizeF tamanho) const override;

private:
  QColor _cor;
  QString _inicial;
};

struct ParamsIconeHeroi {
  QString heroi;
  std::optional<QString> skin;
  double tamanho = 48;
  QString lingua = QStringLiteral("pt");
  bool cinza = false;  // greyed out at 70 % opacity
};

// The hero's square icon, chamfered.
class IconeHeroi : public QWidget {
  Q_OBJECT
public:
  explicit IconeHeroi(const ParamsIconeHeroi& params, QWidget* pai = nullptr);
  ImagemArte* imagem() const { return _imagem; }

private:
  ImagemArte* _imagem;
};

struct ParamsIconeQuadrado {
  QString caminho;
  QString sigla;  // short text of the fallback
  QColor cor = QColor::fromRgba(tema::cores::acento);
  double tamanho = 48;
  bool apagado = false;  // drawn at 45 % opacity
};

// A square icon of any art (items, skills, resonances), chamfered; the fallback is a hexagon in
// `cor` behind `sigla`.
class IconeQuadrado : public QWidget {
  Q_OBJECT
public:
  explicit IconeQuadrado(const ParamsIconeQuadrado& params, QWidget* pai = nullptr);
  ImagemArte* imagem() const { return _imagem; }

private:
  ImagemArte* _imagem;
};

// The icon of a currency: the art of "prisma", "ouro" or "lumen", else a painted gem.
class IconeMoeda : public ImagemArte {
  Q_OBJECT
public:
  explicit IconeMoeda(const QString& moeda, double tamanho = 20, QWidget* pai = nullptr);
  const QString& moeda() const { return _moeda; }  // normalised

private:
  QString _moeda;
};

struct ParamsEmblemaLiga {
  QString liga;
  double tamanho = 48;
  std::optional<QString> rotulo;
};

// A league's emblem; the fallback is a star with one point more per tier.
class EmblemaLiga : public ImagemArte {
  Q_OBJECT
public:
  explicit EmblemaLiga(const ParamsEmblemaLiga& params, QWidget* pai = nullptr);
};

struct ParamsMolduraRaridade {
  QString raridade;
  QWidget* filho = nullptr;  // framed, clipped to an oval (owned)
  double tamanho = 64;
  bool apagada = false;      // the frame at 40 % opacity
};

// A rarity frame around an element: a shape per rarity in its colour.
class MolduraRaridade : public QWidget {
  Q_OBJECT
public:
  explicit MolduraRaridade(const ParamsMolduraRaridade& params, QWidget* pai = nullptr);
  const QString& raridade() const { return _raridade; }  // normalised

private:
  QString _raridade;
};
