// The animated skin preview: a hero in a skin (optionally with a chroma) that walks round all
// eight facings, attacks, casts its ultimate and idles, in an endless 5.9 s cycle, and reports
// the clip it shows. A clip whose atlas is missing shows the idle loop; with no usable atlas at
// all the static portrait shows.
//
//   new PreviaSkinAnimada("aegis", "aegis_eclipse", croma, [this](const QString& clipe) { ... }, pai);
#pragma once

#include "src/servicos/cosmeticos.hpp"

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class ImagemArte;

struct ClipePrevia {
  const char* nome;
  double duracao;
  bool movendo;
};

class PreviaSkinAnimada final : public QWidget {
  Q_OBJECT

public:
  static constexpr ClipePrevia clipes[] = {{"walk", 2.4, true}, {"attack", 0.9, false}, {"ult", 1.4, false}, {"idle", 1.2, false}};
  static constexpr double ciclo = 5.9;

  using Imagens = std::map<QString, std::optional<QImage>>;

  PreviaSkinAnimada(QString heroi, QString skin, std::optional<MatrizCroma> matrizCroma,
                    std::function<void(const QString&)> aoMudarAnimacao, QWidget* pai = nullptr);
  ~PreviaSkinAnimada() override;

  // Another hero or skin: the atlases load again.
  void definir(QString heroi, QString skin);

  // What is drawn at a time: the clip of the cycle, the drawn clip (idle when it stands in),
  // the frame and the row; none when no usable atlas serves.
  struct Quadro {
    QString clipe;
    QString desenhado;
    int quadro = 0;
    int linha = 0;
    bool operator==(const Quadro&) const = default;
  };
  static std::optional<Quadro> escolher(double tempo, const Imagens& imagens);
  // An atlas counts when it is more than 4 px wide (and 5 px high).
  static bool utilizavel(const std::optional<QImage>& img);

  // The art folder of a skin: its cosmetics folder, else the hero's own.
  static QString pastaDaSkin(const QString& heroi, const QString& skin);

  double tempo() const { return _tempo; }
  bool pronto() const { return _pronto; }
  const Imagens& imagens() const { return _imagens; }
  const QString& ultimaAnimacao() const { return _ultimaAnimacao; }
  bool mostraRetrato() const;
  bool tickerAtivo() const { return _ticker.isActive(); }
  // Tests: sets the time (the ticker stops so that it stays).
  void definirTempo(double t);

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  QCoro::Task<> _carregar(QString pasta);
  void _construir();

  QString _heroi, _skin;
  std::optional<MatrizCroma> _croma;
  std::function<void(const QString&)> _aoMudar;
  double _tempo = 0;
  Imagens _imagens;
  bool _pronto = false;
  QString _pasta;
  QString _ultimaAnimacao;
  QTimer _ticker;
  QElapsedTimer _desde;
  ImagemArte* _retrato = nullptr;
  std::shared_ptr<bool> _vivo = std::make_shared<bool>(true);
};
