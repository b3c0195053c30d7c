// The skin showcase: a modal panel with one skin of one hero, its animated preview, the chroma
// swatches to try on it and the action that buys or applies the skin or the selected chroma with
// prismas; and `CartaoSkin`, the skin card that the shop and the collection tap to open it.
//
//   co_await vitrine_skin::abrirVitrineSkin(this, jogo, "aegis", "aegis_eclipse");
//   auto* cartao = new CartaoSkin("aegis_eclipse", "aegis", "epica", false, true, 1200, [] { ... });
//
// What is owned and applied, and every price, comes from `GET /cosmeticos`; names, colours,
// collections and the chromas of a skin come from the packaged cosmetics catalogue. Requests carry
// only ids; balances change only from the answer's "moedas". After a purchase succeeded, the
// equip call, the app state's refresh and the panel's reload always run; a failing equip call is
// shown on its own.
#pragma once

#include "base.hpp"
#include "src/servicos/cosmeticos.hpp"
#include "ui/kit/controles.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class Jogo;
class Textos;
class PreviaSkinAnimada;
class TextoVorane;
class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class QScrollArea;

namespace vitrine_skin {

// Opens the showcase panel (760 wide) for `skin` of `heroi`; completes when the panel closes.
// The panel's "view champion" link closes it and then opens the hero sheet.
QCoro::Task<> abrirVitrineSkin(QWidget* contexto, Jogo& jogo, QString heroi, QString skin);

// The rarity label: the text of "r_" + the masculine form ("rara" → "r_raro").
QString rotuloRaridade(const Textos& tx, const QString& raridade);

// The panel's preview caption for an animation name ("attack", "ult", else walking).
QString legendaPrevia(const Textos& tx, const QString& animacao);

}  // namespace vitrine_skin

// One chroma swatch: a 40-px circle in a 44-px tap target; gold ring when selected, a lock when
// the chroma is not owned.
class AmostraCroma final : public ControleVorane {
  Q_OBJECT
public:
  AmostraCroma(QColor cor, QString nome, bool selecionada, bool trancada, std::function<void()> aoTocar, QWidget* pai = nullptr);
  const QColor cor;
  const QString nome;
  const bool selecionada;
  const bool trancada;

  bool ativo() const override { return static_cast<bool>(_aoTocar); }
  QString nomeAcessivel() const override { return nome; }
  void estadoAcessivel(QAccessible::State& estado) const override;
  QSize sizeHint() const override { return {44, 44}; }

protected:
  void acao() override { if (_aoTocar) _aoTocar(); }
  void paintEvent(QPaintEvent*) override;

private:
  std::function<void()> _aoTocar;
};

// The skin card: the hero's portrait in the skin, a dark band with the rarity, the name and the
// owned text or price, a rarity frame and a play glyph; chamfered. The whole card is one button.
class CartaoSkin final : public ControleVorane {
  Q_OBJECT
public:
  CartaoSkin(QString skin, QString heroi, QString raridade, bool possui, bool precisaHeroi, std::optional<int> preco,
             std::function<void()> aoTocar, QWidget* pai = nullptr);

  const QString skin;
  const QString heroi;
  const QString raridade;
  const bool possui;
  const bool precisaHeroi;
  const std::optional<int> preco;

  // The texts painted over the band: the rarity label, the name and the status line.
  QString textoRaridade() const;
  QString nome() const;
  QString textoEstado() const;
  // True when the price and the hero note do not fit on one line: the note then takes a line
  // of its own under the price and the texts move up by one line.
  bool notaEmLinhaPropria() const;

  bool ativo() const override { return static_cast<bool>(_aoTocar); }
  QString nomeAcessivel() const override { return nome(); }
  QSize sizeHint() const override { return {150, 220}; }

protected:
  void acao() override { if (_aoTocar) _aoTocar(); }
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  std::function<void()> _aoTocar;
  QWidget* _retrato = nullptr;
};

class _PainelSkin final : public QWidget {
  Q_OBJECT
public:
  // `aoVerCampeao` closes the panel and opens the hero sheet.
  _PainelSkin(Jogo& jogo, QString skin, QString heroi, std::function<void()> aoVerCampeao, QWidget* pai = nullptr);
  ~_PainelSkin() override;

  Jogo& jogo;
  const QString skin;
  const QString heroi;

  // State.
  const std::optional<Json>& entrada() const { return _entrada; }
  bool falhou() const { return _falhou; }
  bool ocupado() const { return _ocupado; }
  const std::optional<QString>& selecionada() const { return _selecionada; }
  const QString& animacao() const { return _animacao; }
  bool largo() const { return _largo; }

  // Pieces, for the layout and for tests.
  QWidget* previa() const { return _caixaPrevia; }
  PreviaSkinAnimada* previaSkin() const { return _previa; }
  QWidget* detalhes() const { return _detalhes; }
  QWidget* areaAcao() const { return _areaAcao; }
  TextoVorane* legenda() const { return _legenda; }
  QString dica() const;
  QString nomeSelecionada() const;

  void selecionar(std::optional<QString> croma);

  // As wide as the panel allows; the content scrolls when the height is short.
  QSize sizeHint() const override { return {760, 540}; }

  QCoro::Task<> _carregar();
  QCoro::Task<> _usarCroma(std::optional<QString> croma);
  QCoro::Task<> _comprarCroma(CromaDados croma, int preco);
  QCoro::Task<> _comprarSkin(int preco);
  // Runs `acao` under the busy flag (the caller keeps `acao` alive until the task ends).
  QCoro::Task<> _fazer(const std::function<QCoro::Task<>()>& acao);

protected:
  void resizeEvent(QResizeEvent*) override;
  void changeEvent(QEvent* e) override;

private:
  QCoro::Task<> _passoUsar(Json corpo);
  QCoro::Task<> _passoComprar(QString caminhoCompra, Json compra, QString caminhoEquipar, Json equipar, bool atualizarJogo, QString chaveToast);
  QString _raridade() const;
  std::map<QString, Json> _cromasServidor() const;
  void _construir();
  void _construirPrevia();
  void _construirDetalhes();
  void _dispor();

  std::optional<Json> _entrada;
  bool _falhou = false;
  bool _ocupado = false;
  std::optional<QString> _selecionada;
  QString _animacao = QStringLiteral("walk");
  bool _largo = true;
  std::function<void()> _aoVerCampeao;

  QScrollArea* _rolagem = nullptr;
  QWidget* _conteudo = nullptr;
  QBoxLayout* _disposicao = nullptr;
  QWidget* _caixaPrevia = nullptr;
  PreviaSkinAnimada* _previa = nullptr;
  std::optional<QString> _cromaPrevia;  // the chroma the preview was made with
  bool _previaFeita = false;
  TextoVorane* _legenda = nullptr;
  QWidget* _detalhes = nullptr;
  QWidget* _areaAcao = nullptr;
  std::shared_ptr<bool> _vivo = std::make_shared<bool>(true);
};
