// The running benefits of real-money products: the pass card (days left, today's prisms to
// claim) and the piggy bank (balance towards its ceiling). Compact on the lobby's home page, as a
// button that opens the shop's offers tab; full at the top of the shop, with the claim button.
//
//   new BeneficiosLoja(jogo, estado["loja_beneficios"], std::nullopt, true);        // lobby
//   new BeneficiosLoja(jogo, loja["beneficios"], [this] { return recarregar(); }, false);  // shop
#pragma once

#include "base.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BarraProgresso;
class BotaoVorane;
class Jogo;
class TextoVorane;

class BeneficiosLoja final : public QWidget {
  Q_OBJECT
public:
  using AcaoDepois = std::function<QCoro::Task<>()>;
  static constexpr int larguraCompacta = 210;

  BeneficiosLoja(Jogo& jogo, Json beneficios, std::optional<AcaoDepois> depois, bool compacto, QWidget* pai = nullptr);
  // The lobby's form: no after-claim action.
  BeneficiosLoja(Jogo& jogo, Json beneficios, bool compacto, QWidget* pai = nullptr);
  Jogo& jogo;
  const Json beneficios;
  const bool compacto;

  // What the map says (defaults for missing or mistyped fields).
  int dias() const { return _dias; }
  int saldo() const { return _saldo; }
  int teto() const { return _teto; }
  bool coletavel() const { return _coletavel; }
  bool vazio() const { return _dias == 0 && _saldo == 0; }
  QString resumo() const { return _resumo; }
  QString rotulo() const { return _rotulo; }
  // The filled fraction of the bar (0..1).
  double fracao() const;
  BotaoVorane* botao() const { return _botao; }
  BarraProgresso* barra() const { return _barra; }
  bool coletando() const { return _coletando; }

  // Claims today's card prisms (full form).
  QCoro::Task<> coletar();

  QSize sizeHint() const override;

private:
  void _montar();
  void _atualizarBotao();
  std::optional<AcaoDepois> _depois;
  int _dias = 0;
  int _saldo = 0;
  int _teto = 1;
  bool _coletavel = false;
  QString _diario;
  QString _resumo;
  QString _rotulo;
  bool _coletando = false;
  BotaoVorane* _botao = nullptr;
  BarraProgresso* _barra = nullptr;
};

// The mutable part of the strip is the strip itself.
using _BeneficiosLojaState = BeneficiosLoja;
