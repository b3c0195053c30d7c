// The opening screen, the root's home while the app state starts or the intro plays: it reads
// the packaged asset list, warms the image cache with the first art (at most 6 s), then awaits
// `Jogo::iniciar`, showing the step, the percentage and the bar; behind it one scene chosen anew
// at every launch (a background or a hero splash), the logo, a tip every 4 s and the version;
// over it the intro once the studio vignette has ended.
//
// Also here: `TelaSemRede`, the offline lobby's no-connection panel.
#pragma once

#include "src/estado/notificador.hpp"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class BarraProgresso;
class BotaoVorane;
class FundoArena;
class IntroVorane;
class Jogo;
class LogoVorane;
class QVBoxLayout;
class TextoVorane;

namespace abertura {

inline constexpr char chaveCena[] = "vq_cena_abertura";
inline constexpr std::chrono::seconds periodoDica{4};
inline constexpr std::chrono::seconds limiteImagens{6};
inline constexpr int duracaoIntroMs = 3400;
inline constexpr int totalDicas = 12;

struct Cena {
  QString arte;
  std::optional<QString> heroi;
  bool operator==(const Cena&) const = default;
};

// The candidates without duplicates: the loading background, the key art and the lobby
// background when they exist, then each hero's splash that exists, in table order.
std::vector<Cena> candidatos();
// The candidate at `indice` modulo their number (never negative); the loading background
// without a hero when there is none.
Cena cenaDe(int indice);
// The tip key of the tip index: "dica_<k + 1>", k = index modulo 12 (never negative).
QString chaveDica(int indice);

}  // namespace abertura

class Abertura final : public QWidget {
  Q_OBJECT
public:
  // `raiz` is the intro flag: the root always sets it.
  Abertura(Jogo& jogo, bool raiz);
  ~Abertura() override;

  Jogo& jogo;
  const bool raiz;

  // State, for tests.
  double progresso() const { return _progresso; }
  const QString& passo() const { return _passo; }
  int indiceDica() const { return _indiceDica; }
  int indiceCena() const { return _indiceCena; }
  bool intro() const { return _intro; }
  abertura::Cena cenaAtual() const { return abertura::cenaDe(_indiceCena); }
  QString textoDica() const;
  QString textoPasso() const;
  QString textoPercentual() const;
  FundoArena* fundo() const { return _fundo; }
  TextoVorane* rotuloHeroi() const { return _nomeHeroi; }
  TextoVorane* rotuloVersao() const { return _versao; }
  BarraProgresso* barra() const { return _barra; }
  IntroVorane* introVorane() const { return _introVorane; }
  LogoVorane* logo() const { return _logo; }
  // For pictures of each step: the step shown without the sequence.
  void _definirPasso(const QString& chave, double progresso) { _passoPara(chave, progresso); }

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  QCoro::Task<> _carregar();
  void _proximaCena();
  void _passoPara(const QString& chave, double progresso);
  void _introAcabou();
  void _construir();
  void _atualizar();
  void _posicionar();
  // The language of the app state, once the start has read it: the logo, the intro and the
  // texts follow it, so the title reads one way from the first frame the player sees.
  void _seguirLingua();

  // Data model.
  double _progresso = 0;
  QString _passo = QStringLiteral("carregando_arte");
  int _indiceDica = 0;
  QTimer _timerDica;
  bool _intro;
  int _indiceCena;

  // The elements.
  QWidget* _camadaFundo = nullptr;
  FundoArena* _fundo = nullptr;
  QString _arteFundo;
  QWidget* _heroi = nullptr;
  TextoVorane* _nomeHeroi = nullptr;
  TextoVorane* _tituloHeroi = nullptr;
  QWidget* _coluna = nullptr;
  QVBoxLayout* _layoutColuna = nullptr;
  LogoVorane* _logo = nullptr;
  TextoVorane* _textoPasso = nullptr;
  TextoVorane* _percentual = nullptr;
  BarraProgresso* _barra = nullptr;
  QVariantAnimation _animBarra;
  QWidget* _dica = nullptr;
  TextoVorane* _versao = nullptr;
  IntroVorane* _introVorane = nullptr;
  QString _lingua;
};

// The no-connection panel of the offline lobby: the server glyph, "sem_rede_titulo", the hint
// that the tutorial works offline, and the buttons "tentar_de_novo" (busy spinner while the
// caller's retry runs; no second retry meanwhile) and "como_jogar".
class TelaSemRede final : public QWidget {
  Q_OBJECT
public:
  TelaSemRede(std::function<void()> tentarDeNovo, std::function<void()> comoJogar, bool ocupado = false,
              QWidget* pai = nullptr);

  // The caller's retry started or ended.
  void definirOcupado(bool ocupado);
  bool ocupado() const { return _ocupado; }
  BotaoVorane* tentar() const { return _tentar; }
  BotaoVorane* comoJogar() const { return _comoJogar; }

protected:
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

private:
  void _textos();

  std::function<void()> _aoTentar;
  std::function<void()> _aoComoJogar;
  bool _ocupado;
  TextoVorane* _titulo = nullptr;
  TextoVorane* _texto = nullptr;
  BotaoVorane* _tentar = nullptr;
  BotaoVorane* _comoJogar = nullptr;
};
