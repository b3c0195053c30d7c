// Hero select: the screen every online match passes between the room's arrival and the loading
// screen. The match flow hands it the room map, the own slot, the send operation, the moment the
// room map arrived, the pre-game chat and, for matches that may fall back to local training, the
// leave operation. It keeps only local choices (focus, role filter, search, the last tap and the
// marks of what it sent); every rule is worked out again from the room map on each rebuild, and
// every player action becomes one message through the send operation. The next room map is the
// only confirmation.
//
//   auto* tela = new EscolhaTela(sala, meuSlot, enviar, chegadaMs, chat, sairTreino);
//   tela->definir(novaSala, meuSlot, novaChegadaMs, chat);   // on every room message
//
// It rebuilds in place on every new room map, local change and every 250 ms (the countdown and
// the balloons); the grid, the search field, the scroll positions and a running cross-fade
// survive. Once the own hero is settled it shows the loadout phase area instead of the grid.
#pragma once

#include "base.hpp"
#include "dados/herois.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/servicos/relogio.hpp"
#include "src/servicos/som.hpp"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class BotaoIcone;
class BotaoVorane;
class CenarioMenu;
class ColunaTime;
class FaseLoadout;
class GradeHerois;
class ToqueVorane;
enum class EstiloBotao;

// The backdrop: the focused hero's splash (its skin's, else its own, else its portrait) at the
// right, a dark gradient over it and two faint arcs.
class FundoEscolha : public QWidget {
  Q_OBJECT
public:
  static constexpr char caminho[] = "assets/art/telas/fundo_draft.webp";
  explicit FundoEscolha(QWidget* pai = nullptr);
  void definir(const QString& heroi, const std::optional<QString>& skin);
  // The file shown (none: only the gradient and the arcs).
  static std::optional<QString> arquivoDe(const QString& heroi, const std::optional<QString>& skin);
  const std::optional<QString>& arquivo() const { return _arquivo; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  std::optional<QString> _arquivo;
  QImage _anterior;
  QVariantAnimation _fade;
};

class EscolhaTela : public QWidget {
  Q_OBJECT
public:
  using Enviar = std::function<void(const Json& mensagem)>;
  // The clock of the countdown and the 250 ms repaint (none: the match flows' clock,
  // `FluxoPartida::relogioAtual`); `chegadaMs` is on the same time line.
  static inline const Relogio* relogio = nullptr;
  static const Relogio& relogioAtual();

  EscolhaTela(Json sala, int slot, Enviar enviar, qint64 chegadaMs, std::vector<Json> chat,
              std::function<void()> sair = {}, QWidget* pai = nullptr);
  ~EscolhaTela() override;
  // A new room map (the flow calls it on every hello, room and phase message and chat line).
  void definir(Json sala, int slot, qint64 chegadaMs, std::vector<Json> chat);
  // Sends one message through the flow's send operation.
  void enviar(const Json& mensagem) const;
  // The leave operation; false when there is none.
  bool sair() const;

  // What the flow gave (read-only here).
  Json sala;
  int slot;
  qint64 chegadaMs;
  std::vector<Json> chat;
  const bool podeSair;

  // ---- Derived from the room map ----
  std::vector<Json> _roster() const;
  std::optional<Json> _eu() const;
  QString _modoEscolha() const;
  std::optional<Json> _draft() const;
  std::vector<int> _slotsDaVez() const;
  bool _minhaVez() const;
  int _meuTime() const;
  std::vector<QString> _bans() const;
  std::vector<QString> _permitidos() const;
  std::vector<QString> _ressonanciasLiberadas() const;
  int _segundos() const;
  bool _preparo() const;
  bool _indisponivel(const QString& heroi) const;
  EstadoTile _estadoTile(const QString& heroi) const;
  // The hero of the backdrop and the preview.
  QString foco() const;
  bool travado() const;
  std::optional<QString> heroiProprio() const;

  struct Rodape {
    QString rotulo;
    EstiloBotao estilo;
    bool habilitado;
    bool banir;
  };
  Rodape rodape() const;
  struct Topo {
    QString titulo;  // upper case
    std::optional<QString> subtitulo;
    QColor cor;
  };
  Topo topo() const;
  // Slots of the bans row (0: no row).
  int slotsBans() const;
  bool mostraBans() const;
  // Column width for a screen width: clamp(0.18 W, 116, 210).
  static double larguraColuna(double largura);

  // ---- Operations ----
  void _tocarHeroi(const QString& heroi);
  void _confirmar();
  void _aplicarLoadout(const QString& heroi);
  void _falar(const QString& frase);

  // ---- Inspection ----
  const std::optional<QString>& selecionado() const { return _selecionado; }
  std::optional<QString> papel() const;
  const QString& busca() const { return _busca; }
  GradeHerois* grade() const { return _grade; }
  ColunaTime* colunaAliada() const { return _colunaAliada; }
  ColunaTime* colunaRival() const { return _colunaRival; }
  BotaoVorane* botao() const { return _botao; }
  FundoEscolha* fundo() const { return _fundo; }
  CenarioMenu* cenario() const { return _cenario; }
  QWidget* selecao() const { return _selecao; }
  QWidget* preparoVista() const { return _vistaPreparo; }
  FaseLoadout* fase() const { return _fase; }
  // The room's "troca_de": the slots that offered the own player a swap.
  std::vector<int> _trocaDe() const;
  ToqueVorane* skill(int i) const { return _skills[i]; }
  BotaoIcone* voltar() const { return _voltar; }
  int reconstrucoes() const { return _reconstrucoes; }
  void reconstruir();

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  void posicionar();
  void trocarVista(bool preparo);

  Enviar _enviar;
  std::function<void()> _sair;
  std::optional<QString> _selecionado;
  std::optional<Papel> _papel;
  QString _busca;
  std::optional<QString> _sugerido;
  std::optional<QString> _loadoutAplicado;
  QTimer _relogio;
  ContextoSom _somAnterior;
  std::vector<const HeroiDef*> _herois;
  int _reconstrucoes = 0;
  std::optional<bool> _vistaAtual;

  CenarioMenu* _cenario;
  FundoEscolha* _fundo;
  QWidget* _conteudo;
  QWidget* _selecao;
  QWidget* _vistaPreparo;
  FaseLoadout* _fase;
  ColunaTime* _colunaAliada;
  ColunaTime* _colunaRival;
  QWidget* _barraTopo;
  BotaoIcone* _voltar = nullptr;
  GradeHerois* _grade;
  QWidget* _previa;
  ToqueVorane* _skills[4];
  BotaoVorane* _botao;
};
