// The window management plugin over the host's top-level QWidget. Qt reports moves and resizes
// as they happen, without an "ended" mark, so each move is reported as `movendo` and then
// `movida` (and likewise for resizes); listeners that want the end debounce them.
#pragma once

#include "src/plataforma/janela.hpp"
#include "src/plataforma/ouvintes.hpp"

#include <QObject>
#include <QPointer>
#include <QWidget>

class JanelaQt final : public QObject, public plataforma::Janela {
public:
  explicit JanelaQt(QWidget* janela);
  ~JanelaQt() override;

  QCoro::Task<> garantirInicializada() override;
  QCoro::Task<bool> emTelaCheia() override;
  QCoro::Task<> definirTelaCheia(bool ligada) override;
  QCoro::Task<bool> maximizada() override;
  QCoro::Task<bool> minimizada() override;
  QCoro::Task<> desmaximizar() override;
  QCoro::Task<QRectF> limites() override;
  QCoro::Task<> definirLimites(QRectF limites, bool animar) override;
  QCoro::Task<> definirTamanhoMinimo(QSizeF tamanho) override;
  int ouvir(std::function<void(plataforma::EventoJanela)> f) override { return _ouvintes.adicionar(std::move(f)); }
  void pararDeOuvir(int id) override { _ouvintes.remover(id); }

protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
  QWidget& janela();

  QPointer<QWidget> _janela;
  Qt::WindowStates _estado;
  plataforma::Ouvintes<plataforma::EventoJanela> _ouvintes;
};
