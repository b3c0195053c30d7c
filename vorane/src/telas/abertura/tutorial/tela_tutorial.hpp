// The how-to-play pages: seven illustrated pages (goal, controls, lanes and Echoes, towers,
// jungle, items, recall), each introduced by one of two guides, with page dots, "skip", "back"
// and "next"; the last page offers the training setup to a signed-in player with a full
// account. `DiagramaControles` is the static drawing of the in-match touch controls.
//
//   co_await Nav::tutorial(this, jogo);
#pragma once

#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <array>
#include <vector>

class BotaoVorane;
class Jogo;
class QHBoxLayout;

namespace tutorial {

inline constexpr std::array<const char*, 7> paginas{"objetivo", "controles", "rotas", "torres", "selva", "itens", "retorno"};
inline constexpr int totalPaginas = static_cast<int>(paginas.size());
inline constexpr int duracaoPassagemMs = 250;
inline constexpr std::array<const char*, 6> itens{"lamina_fendida", "tomo_veu", "couraca_solar", "arco_vendaval", "talisma_elo", "passos_eter"};

// The guide of a page: "mirel" (expression 0) on even pages, "nyra" (expression 1) on odd ones.
struct Guia {
  const char* heroi;
  int expressao;
};
Guia guiaDaPagina(int pagina);

// The illustration of a page id (a new element).
QWidget* imagem(const QString& id);

}  // namespace tutorial

// The touch controls: joystick, attack button, three skills on an arc and the Spark.
class DiagramaControles final : public QWidget {
  Q_OBJECT
public:
  DiagramaControles(double escalaBotoes = 1, double escalaJoystick = 1, double opacidade = 1, QWidget* pai = nullptr);

  double opacidade() const { return _opacidade; }

  struct Circulo {
    QPointF centro;
    double diametro;
  };
  struct Geometria {
    Circulo joystick, pino, ataque;
    std::array<Circulo, 3> skills;
    Circulo centelha;
  };
  // Where everything goes in a box of `tamanho`.
  Geometria geometria(QSizeF tamanho) const;
  static void pintar(QPainter& p, QSizeF tamanho, double escalaBotoes, double escalaJoystick, double opacidade);

  QSize sizeHint() const override { return {480, 240}; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  double _botoes, _joystick, _opacidade;
};

class TelaTutorial final : public QWidget {
  Q_OBJECT
public:
  explicit TelaTutorial(Jogo& jogo, QWidget* pai = nullptr);

  Jogo& jogo;

  int pagina() const { return _pagina; }
  // Moves to `pagina` (250 ms ease-out; at once with animations off); a swipe does the same.
  void irPara(int pagina);
  // The bottom bar's buttons now shown (null when the page has none).
  BotaoVorane* botaoPular() const { return _pular; }
  BotaoVorane* botaoAnterior() const { return _anterior; }
  BotaoVorane* botaoProxima() const { return _proxima; }
  BotaoVorane* botaoFinal() const { return _final; }
  QWidget* pontos() const { return _pontos; }
  QWidget* paginaWidget(int i) const { return _paginas.at(static_cast<std::size_t>(i)); }
  // Whether the last page opens the training setup.
  bool podeTreinar() const;

protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
  QWidget* _montarPagina(int i);
  void _barra();
  void _posicionarFaixa(double x);
  void _ultimoBotao();

  int _pagina = 0;
  QWidget* _visor = nullptr;
  QWidget* _faixa = nullptr;
  std::vector<QWidget*> _paginas;
  QVariantAnimation _passagem;
  double _deslocamento = 0;  // in pages
  bool _arrastando = false;
  double _inicioArraste = 0;
  double _deslocamentoInicial = 0;
  QWidget* _pontos = nullptr;
  QHBoxLayout* _linhaBarra = nullptr;
  BotaoVorane* _pular = nullptr;
  BotaoVorane* _anterior = nullptr;
  BotaoVorane* _proxima = nullptr;
  BotaoVorane* _final = nullptr;
};
