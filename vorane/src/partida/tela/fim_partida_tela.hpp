// The two full-screen panels of the match screen built from the match's messages: the end
// screen (victory, defeat or remade, with its one CONTINUAR button) and the full scoreboard (two
// team columns from the newest "placar"). Both are widgets made when they open and updated in
// place on each HUD tick.
//
//   auto* fim = new TelaFimPartida(estado, [this](FimPartida f) { nav->fechar(f); }, partidaId, online, this);
//   fim->atualizar(qualidade);   // every HUD tick
#pragma once

#include "src/partida/estado_cliente.hpp"
#include "src/partida/registros.hpp"
#include "ui/kit/componentes.hpp"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

class QPainter;

// The end screen's background: a radial glow, three breathing rings and a circle of diamonds
// in the outcome colour, at animation time t; `veu` is the alpha of the black veil the end
// screen lays over it (0: none).
struct FinalPartidaPintor {
  double t = 0;
  QColor cor;
  bool vitoria = false;
  double veu = 0;
  void pintar(QPainter& p, const QSizeF& tamanho) const;
  bool operator==(const FinalPartidaPintor&) const = default;
};

class TelaFimPartida final : public QWidget {
  Q_OBJECT
public:
  TelaFimPartida(EstadoCliente& estado, std::function<void(FimPartida)> continuar, QString partidaId, bool online,
                 QWidget* pai = nullptr);

  // Reads the end map again; `qualidade` 0 keeps the background still.
  void atualizar(int qualidade);

  bool refeita() const { return _refeita; }
  bool vitoria() const { return _vitoria; }
  QString titulo() const { return _titulo; }
  QColor corResultado() const { return _pintor.cor; }
  EstiloBotao estiloBotao() const;
  bool colunaHeroi() const;
  BotaoVorane* botao() const { return _botao; }
  const FinalPartidaPintor& pintor() const { return _pintor; }

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  void _posicionar();
  double _progresso(double duracaoMs) const;

  EstadoCliente& _estado;
  std::function<void(FimPartida)> _continuar;
  QString _partidaId;
  bool _online;
  bool _animar;
  bool _refeita = false, _vitoria = false;
  QString _titulo;
  FinalPartidaPintor _pintor;
  BotaoVorane* _botao = nullptr;
  QWidget* _coluna = nullptr;   // the hero portrait column (victory on wide screens)
  QElapsedTimer _entrada;
  QImage _tituloImg;                    // the glowing title, kept per text and colour
  std::pair<QString, QRgb> _tituloChave;
};

class PlacarCompleto final : public QWidget {
  Q_OBJECT
public:
  PlacarCompleto(EstadoCliente& estado, std::function<void()> fechar, QWidget* pai = nullptr);
  // Repaints from the newest "placar".
  void atualizar();
  // The rows shown in the column of team `time`: name text and item ids.
  struct Linha {
    QString nome, heroi, nivel, kda;
    std::vector<QString> itens;
    bool meu = false, vivo = true;
  };
  std::vector<Linha> linhas(int time) const;

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

private:
  void _pintarTabela(QPainter& p);

  EstadoCliente& _estado;
  std::function<void()> _fechar;
  QImage _cache;
};
