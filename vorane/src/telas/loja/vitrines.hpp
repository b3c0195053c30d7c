// The shop's hero and skin showcases: what the server chose to feature, in its order. Neither
// sells anything itself: a hero tile opens the hero sheet, a skin card the skin showcase panel.
//
//   auto* herois = new _VitrineHerois(jogo, loja["herois_vitrine"] entries);
//   auto* skins = new _VitrineSkins(jogo, loja["skins_vitrine"] entries);
#pragma once

#include "base.hpp"
#include "ui/kit/controles.hpp"

#include <QWidget>

#include <vector>

class Jogo;
class QScrollArea;
class FileiraSobDemanda;
class SobDemanda;

// One featured hero: icon (grey when owned), name, "owned" or both prices; one button.
class _BlocoHeroi final : public ControleVorane {
  Q_OBJECT
public:
  _BlocoHeroi(Jogo& jogo, Json entrada, QWidget* pai = nullptr);
  Jogo& jogo;
  const Json entrada;
  const QString id;
  const bool possui;
  const int lumens;
  const int prismas;

  QString nome() const;
  bool ativo() const override { return true; }
  QString nomeAcessivel() const override { return nome(); }

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* e) override;

private:
  void _textos();
};

// The heroes tab: a vertically scrolling grid of 76-high tiles at most 260 wide.
class _VitrineHerois final : public QWidget {
  Q_OBJECT
public:
  static constexpr int margem = 12, espaco = 8, alturaBloco = 76, larguraMaxima = 260;

  _VitrineHerois(Jogo& jogo, std::vector<Json> entradas, QWidget* pai = nullptr);
  Jogo& jogo;
  const std::vector<Json> entradas;

  // Every tile in order; tiles still out of view are made now.
  std::vector<_BlocoHeroi*> blocos() const;
  // Columns for a content width.
  static int colunas(int largura);

protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void changeEvent(QEvent* e) override;

private:
  void _dispor();
  QScrollArea* _rolagem = nullptr;
  SobDemanda* _grade = nullptr;
};

class CartaoSkin;

// The skins tab: a horizontally scrolling row of 150-wide skin cards.
class _VitrineSkins final : public QWidget {
  Q_OBJECT
public:
  _VitrineSkins(Jogo& jogo, std::vector<Json> entradas, QWidget* pai = nullptr);
  Jogo& jogo;
  const std::vector<Json> entradas;

  // Every card in order; cards still out of view are made now.
  std::vector<CartaoSkin*> cartoes() const;

protected:
  void changeEvent(QEvent* e) override;

private:
  FileiraSobDemanda* _fila = nullptr;
};
