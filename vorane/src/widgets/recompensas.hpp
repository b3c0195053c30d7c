// Reward records as the player sees them. Every grant and offer of the server is a list of maps
// {"tipo", "id", "qtd"}; this file names one (`recompensas::nomeRecompensa`), draws its icon
// (`IconeRecompensa`) and lays a list of them out as labelled chips (`ListaRecompensas`).
//
//   const QString nome = recompensas::nomeRecompensa(Textos::de(this), {{"tipo", "lumens"}, {"qtd", 1500}});
//   layout->addWidget(new IconeRecompensa(recompensa, 30));
//   layout->addWidget(new ListaRecompensas(documento["presente"], 24, false));
//
// None of them fails on a missing or mistyped field: a missing "id" is the empty id, a "qtd" that
// is absent, not a number, not finite or outside the integers counts as 1.
#pragma once

#include "base.hpp"

#include <QString>
#include <QWidget>

#include <vector>

class Textos;

namespace recompensas {

// The kind ("tipo") and the id ("id") of a record as text (empty when absent or mistyped).
QString tipoDe(const Json& recompensa);
QString idDe(const Json& recompensa);
// The amount: "qtd" truncated to an integer; 1 when absent, not finite, negative or above 2^31-1.
int qtdDe(const Json& recompensa);
// The hero of a skin id: the part before the first "_" (the whole id without one).
QString heroiDaSkin(const QString& skin);
// The avatar element's name for an avatar or frame id: without a leading "av_" or "fr_".
QString nomeAvatar(const QString& id);

// The text the player reads for one record in the language of `textos`.
QString nomeRecompensa(const Textos& textos, const Json& recompensa);

}  // namespace recompensas

// The icon of one reward in a square of `tamanho`: the currency coin, the hero icon (in the skin
// for a skin), the player avatar with the avatar or frame, the emote, the gold pass glyph for pass
// rewards, else the teal star.
class IconeRecompensa final : public QWidget {
  Q_OBJECT
public:
  // What the icon shows.
  enum class Forma { moeda, heroi, skin, avatar, emote, passe, estrela };

  IconeRecompensa(Json recompensa, double tamanho, QWidget* pai = nullptr);
  const Json recompensa;
  const double tamanho;
  Forma forma() const { return _forma; }
  // The element drawn (an `IconeMoeda`, `IconeHeroi`, `AvatarVorane`, `EmoteVisual` or `IconeVorane`).
  QWidget* conteudo() const { return _conteudo; }

private:
  Forma _forma = Forma::estrela;
  QWidget* _conteudo = nullptr;
};

// One chip of the list: the icon, a 5-pixel gap and the bold one-line label, cut with "…" when
// the chip is given less than it needs; dark fill, thin border, rounded corners.
class ChipRecompensa final : public QWidget {
  Q_OBJECT
public:
  // The label is the record's name in the language of the chip's locale, named again whenever
  // that locale changes (a chip made before it is placed follows its new parent).
  ChipRecompensa(Json recompensa, double tamanhoIcone, bool compacto, QWidget* pai = nullptr);
  const QString& rotulo() const { return _rotulo; }
  IconeRecompensa* icone() const { return _icone; }
  double tamanhoTexto() const;
  int recuoH() const { return _compacto ? 5 : 8; }
  static constexpr int recuoV = 3;
  static constexpr int espacoIcone = 5;
  // The label as painted in the current width.
  QString rotuloMostrado() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void changeEvent(QEvent*) override;

private:
  QFont fonte() const;
  // Where the label is drawn, right of the icon.
  QRectF caixaRotulo() const;
  void _nomear();
  // The label's advance and the font's height, measured once per label and text scale (size
  // hints are asked for many times per layout pass).
  struct Medida {
    double escala = 0;
    double largura = 0;
    double altura = 0;
  };
  const Medida& _medida() const;
  Json _recompensa;
  QString _rotulo;
  mutable Medida _medidaRotulo;
  bool _compacto;
  IconeRecompensa* _icone;
};

// The rewards of a list (its entries that are maps, in order) as chips flowing left to right and
// wrapping onto further lines, 6 apart both ways. A list that is not a list shows nothing.
class ListaRecompensas final : public QWidget {
  Q_OBJECT
public:
  static constexpr int espaco = 6;

  ListaRecompensas(Json recompensas, double tamanhoIcone, bool compacto, QWidget* pai = nullptr);
  const std::vector<ChipRecompensa*>& chips() const { return _chips; }
  // Lines centred instead of starting at the left edge.
  void definirCentrado(bool centrado);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override;

protected:
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent*) override;

private:
  // Places the chips within `largura` (only computes when `aplicar` is false); gives the height.
  int _arranjar(int largura, bool aplicar) const;
  std::vector<ChipRecompensa*> _chips;
  bool _centrado = false;
};
