// The screens of the content packages: the downloading screen, the game-files section of the
// settings and the resources badge. They show the shared content manager
// (`ConteudoBaixavel::instancia`), listen to it and call its operations; they hold no download
// logic. Their look comes from an `EstiloDosPacotes` given by the caller; the texts of the
// downloading screen and of the section follow the manager's language (`tPacote`), the badge's
// come from `Textos`.
//
// Every element keeps its parts under the keys of the screens ("pacotes-legenda",
// "pacotes-pausar", "selo-recursos"...) as object names.
#pragma once

#include "src/pacotes/conteudo_baixavel.hpp"
#include "ui/kit/tema.hpp"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QVBoxLayout;
class TextoVorane;
class PainelVorane;
class BarraProgresso;
class IconeVorane;

struct OpcoesBotaoPacote {
  QString key;             // object name of the button
  bool principal = false;  // the main action
};

// The look of the package screens; every member is set.
struct EstiloDosPacotes {
  std::function<QWidget*(QWidget* contexto)> fundo;
  std::function<QWidget*(QWidget* contexto, QWidget* conteudo)> painel;
  // A full-width button; no action: disabled.
  std::function<QWidget*(QWidget* contexto, QString rotulo, std::function<void()> acao, OpcoesBotaoPacote opcoes)> botao;
  std::function<QWidget*(QWidget* contexto, bool valor, std::function<void(bool)> aoMudar, QString titulo,
                         std::optional<QString> subtitulo)>
      alternador;
  // True when confirmed.
  std::function<QCoro::Task<bool>(QWidget* contexto, QString titulo, QString texto, QString sim)> confirmar;
  QColor texto, suave, destaque, trilho, alerta;
  tema::EstiloTexto titulo;
};

// The caption of the manager's current phase, in its language.
QString legendaDoConteudo(const ConteudoBaixavel& conteudo);

// The progress bar of the downloading screen: 18 high, rounded, animated from the previous value
// over 260 ms; indeterminate (a moving bar) when asked and the value is 0 or less.
class BarraPacotes : public QWidget {
  Q_OBJECT
public:
  static constexpr int duracaoMs = 260;
  BarraPacotes(QColor cor, QColor trilho, QWidget* pai = nullptr);
  void definir(double valor, bool indeterminado);
  double valor() const { return _valor; }
  double desenhado() const { return _desenhado; }
  bool indeterminado() const { return _indeterminado && _valor <= 0; }
  // The value read by accessibility: the percentage rounded to the nearest integer.
  QString valorAcessivel() const;
  QSize sizeHint() const override { return {240, 18}; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QColor _cor, _trilho;
  double _valor = 0;
  double _desenhado = 0;
  bool _indeterminado = false;
  bool _primeira = true;
  QVariantAnimation _transicao;
  QVariantAnimation _vaivem;
};

// The downloading screen: title, bar, percentage, files verified, the phase's caption and the
// phase's buttons. It never closes itself: `aoContinuar` runs from "Jogar enquanto baixa",
// "Esperar o Wi-Fi" and once, 700 ms after the content becomes ready.
class TelaBaixandoRecursos : public QWidget {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds esperaPronto{700};
  TelaBaixandoRecursos(EstiloDosPacotes estilo, std::function<void()> aoContinuar, QWidget* pai = nullptr);
  ~TelaBaixandoRecursos() override;

  BarraPacotes* barra() const { return _barra; }

protected:
  void resizeEvent(QResizeEvent*) override;
  void changeEvent(QEvent* e) override;

private:
  void _mudou();
  void _construir();

  EstiloDosPacotes _estilo;
  TextoVorane* _titulo = nullptr;
  std::function<void()> _aoContinuar;
  QPointer<ConteudoBaixavel> _conteudo;
  bool _prontoVisto = false;
  QWidget* _fundo = nullptr;
  BarraPacotes* _barra = nullptr;
  TextoVorane* _percentual = nullptr;
  TextoVorane* _contador = nullptr;
  TextoVorane* _legenda = nullptr;
  QVBoxLayout* _botoes = nullptr;
  std::optional<FaseDoConteudo> _faseDosBotoes;
};

// The game-files section of the settings: space used, content version, verify, repair, clear and
// download again, and the consent to mobile data. `aoAbrirProgresso` opens the downloading page
// over the given element.
class SecaoArquivosDoJogo : public QWidget {
  Q_OBJECT
public:
  SecaoArquivosDoJogo(EstiloDosPacotes estilo, std::function<void(QWidget*)> aoAbrirProgresso, QWidget* pai = nullptr);
  ~SecaoArquivosDoJogo() override;

  const std::optional<RelatorioDeArquivos>& relatorio() const { return _relatorio; }
  bool conferindo() const { return _conferindo; }

protected:
  void changeEvent(QEvent* e) override;

private:
  void _mudou();
  void _medir();
  void _construir();
  bool _ocupada() const;
  static QCoro::Task<> _verificar(QPointer<SecaoArquivosDoJogo> secao);
  void _reparar();
  static QCoro::Task<> _limpar(QPointer<SecaoArquivosDoJogo> secao);

  EstiloDosPacotes _estilo;
  std::function<void(QWidget*)> _aoAbrirProgresso;
  QPointer<ConteudoBaixavel> _conteudo;
  std::optional<qint64> _espaco;
  std::optional<RelatorioDeArquivos> _relatorio;
  bool _conferindo = false;
  std::optional<FaseDoConteudo> _faseVista;
  QVBoxLayout* _coluna = nullptr;
};

// The resources badge: shown while content is missing and the phase is downloading, queued,
// waiting for Wi-Fi or paused; a tap anywhere on it runs `aoTocar`.
class SeloDeRecursos : public QWidget {
  Q_OBJECT
public:
  explicit SeloDeRecursos(std::function<void()> aoTocar, QWidget* pai = nullptr);
  ~SeloDeRecursos() override;

  // Something is shown (else the element is empty).
  bool mostrando() const { return _mostrando; }
  QString texto() const;
  QColor cor() const { return _cor; }
  void tocar();
  QSize sizeHint() const override;

signals:
  // The badge appeared, disappeared or changed its size.
  void mudouTamanho();

protected:
  void mouseReleaseEvent(QMouseEvent* evento) override;

private:
  void _mudou();

  std::function<void()> _aoTocar;
  QPointer<ConteudoBaixavel> _conteudo;
  bool _mostrando = false;
  QColor _cor;
  PainelVorane* _painel = nullptr;
  IconeVorane* _icone = nullptr;
  TextoVorane* _texto = nullptr;
  BarraProgresso* _progresso = nullptr;
};
