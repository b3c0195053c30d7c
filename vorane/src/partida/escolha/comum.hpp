// Pieces shared by hero select, its loadout phase and the loading screen: the glass panel
// painter, the hero icon with its fallback and grey form, art pictures asked for by a widget, the role badge, the speech balloon,
// the chat helpers of the pre-game chat and the table of hero lines.
//
//   VidroPintor{.cor = ouro, .corte = 8, .opacidade = 0.66, .faixa = true}.paint(p, tamanho);
//   IconeTile::pintar(p, caixa, "aegis", std::nullopt, true);    // grey, from the art or the fallback
//   if (auto m = escolha::falaRecente(chat, 3, agoraMs)) balao->definir(escolha::textoDaFala(*m, "en"), 120);
#pragma once

#include <algorithm>

#include "base.hpp"
#include "dados/herois.hpp"
#include "src/partida/leitura_partida.hpp"
#include "ui/kit/tema.hpp"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QSizeF>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>
#include <string_view>
#include <vector>

class QPainter;

// The UTF-8 text `v` (names and ids of the game tables) as a QString.
inline QString deTexto(std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); }

// The state of one hero in the hero grid.
enum class EstadoTile { livre, escolhido, banido, bloqueado };

// The glass plate of hero select: a dark panel with its top-right and bottom-left corners cut
// by `corte`, a faint top sheen, an outline in `cor` and an optional accent bar on its left.
struct VidroPintor {
  QColor cor;
  double corte = 0;
  double opacidade = 0.7;
  bool faixa = false;
  bool ativo = false;

  bool operator==(const VidroPintor&) const = default;
  // A new painter repaints only when one of its fields changed.
  bool deveRepintar(const VidroPintor& anterior) const { return !(*this == anterior); }

  // The outline (0, 0) → (w − c, 0) → (w, c) → (w, h) → (c, h) → (0, h − c).
  static QPainterPath contorno(QSizeF tamanho, double corte);
  // The accent bar: 3 wide from y 3, h − 6 − c / 2 high.
  QRectF barra(QSizeF tamanho) const;
  void paint(QPainter& p, QSizeF tamanho) const;
};

// A widget that paints one glass plate under its children.
class PlacaVidro : public QWidget {
  Q_OBJECT
public:
  explicit PlacaVidro(VidroPintor pintor = {}, QWidget* pai = nullptr);
  void definir(const VidroPintor& pintor);
  const VidroPintor& pintor() const { return _pintor; }
  int pinturas() const { return _pinturas; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  VidroPintor _pintor;
  int _pinturas = 0;
};

// The hero icon of hero select: the skin's icon art covering the square, else a box of the
// hero's colour at 35 % with the first letter of its Portuguese name ("?" and slate for a hero
// the game data lacks); `cinza` passes it through a grey filter. The grey form of each picture
// is made once and kept.
class IconeTile : public QWidget {
  Q_OBJECT
public:
  IconeTile(QString heroi, std::optional<QString> skin, bool cinza, QWidget* pai = nullptr);
  void definir(QString heroi, std::optional<QString> skin, bool cinza);

  // The same drawing into `caixa`; `pedinte` (when given) is repainted once art that is not
  // decoded yet arrives.
  static void pintar(QPainter& p, const QRectF& caixa, const QString& heroi, const std::optional<QString>& skin,
                     bool cinza, QWidget* pedinte = nullptr);
  // The colour of the icon: the hero's, or slate for an unknown hero.
  static QColor cor(const QString& heroi);
  // The fallback's letter.
  static QString inicial(const QString& heroi);
  // The grey form: red, green and blue each become 0.3 R + 0.5 G + 0.1 B; alpha is kept.
  static QImage cinzaDe(const QImage& imagem);
  // How many grey forms were made (each picture once per size).
  static int cinzasFeitos();

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QString _heroi;
  std::optional<QString> _skin;
  bool _cinza;
};

// The role badge: a 12 × 12 glass plate in the role colour with the role icon on it.
class IconePapelSelo : public QWidget {
  Q_OBJECT
public:
  explicit IconePapelSelo(Papel papel, double tamanho = 12, QWidget* pai = nullptr);
  void definir(Papel papel);
  static void pintar(QPainter& p, const QRectF& caixa, Papel papel);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  Papel _papel;
  double _tamanho;
};

// A speech balloon: at most two lines of bold 12 px text in a plate with a tail pointing left,
// scaling in from 0.85 the first time it shows a text (later texts do not replay it).
class BalaoFala : public QWidget {
  Q_OBJECT
public:
  explicit BalaoFala(QWidget* pai = nullptr);
  void definir(const QString& texto, double larguraMax);
  const QString& texto() const { return _texto; }
  double escala() const;
  QSize sizeHint() const override;
  // The outline of the balloon for a box w × h.
  static QPainterPath contorno(QSizeF tamanho);

protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;

private:
  QString _texto;
  double _larguraMax = 200;
  QVariantAnimation _entrada;
  bool _entrou = false;
};

namespace escolha {

// Whether a list of ids holds an id.
inline bool contem(const std::vector<QString>& l, const QString& v) { return std::find(l.begin(), l.end(), v) != l.end(); }

// Team 0 teal, team 1 pink.
inline QColor corDoTime(int time) { return QColor::fromRgba(time == 1 ? tema::cores::rosa : tema::cores::acento); }

// Reading room values: a field of the wrong type counts as absent.
QString texto(const Json& m, const char* chave);
std::optional<QString> textoOpc(const Json& m, const char* chave);
std::optional<int> inteiro(const Json& m, const char* chave);
bool verdadeiro(const Json& m, const char* chave);
// A hero, skin, spark or league id from outside, when it may enter an art path.
std::optional<QString> idSeguro(const Json& m, const char* chave);

// The message `slot` said in the last 4.5 s (`agoraMs` in epoch ms), or none; only the slot's
// newest message counts.
std::optional<Json> falaRecente(const std::vector<Json>& chat, int slot, qint64 agoraMs);
// The text of a chat message: its quick phrase in the language (empty for an unknown id), else
// its typed text, else empty.
QString textoDaFala(const Json& mensagem, const QString& lingua);

// The decoded art picture of `caminho` from the art cache; null while it is missing, not decoded
// yet or the bundle's stand-in under 5 px. One load starts for a picture not decoded yet, and
// every `pedinte` (when given) that asked for it meanwhile is repainted when it arrives.
QImage imagemArte(const QString& caminho, QWidget* pedinte);

// The line of a hero (shown by the loading screen and the hero sheet), or none.
std::optional<TextoL> linhaDoHeroi(std::string_view heroi);
// The ids of the table, in its order.
std::vector<std::string_view> heroisComLinha();

// A text in a language ("ja", "en", else Portuguese) as a QString.
QString em(const TextoL& t, const QString& lingua);
// The name of a role in the language.
QString nomePapel(Papel papel, const QString& lingua);
QColor corPapel(Papel papel);

}  // namespace escolha
