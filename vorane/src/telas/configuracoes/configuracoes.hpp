// The settings screen: eight sections chosen from a list of tabs, and the sign-out button. Every
// control hands its value to its owner the moment it changes (sound service, system voice, app
// state, controls settings, graphics preferences, desktop window or the account endpoints);
// nothing is saved on leaving the screen.
//
//   co_await Nav::configuracoes(this, jogo, 4);   // pushes TelaConfiguracoes(4, jogo)
//
// One class, one file per group of sections: configuracoes.cpp (frame, opening loads, the
// shared rows, sign-out), configuracoes_basico.cpp (basics and controls), configuracoes_graficos.cpp,
// configuracoes_som.cpp and configuracoes_notificacoes.cpp. The account, protections and help
// sections are built by `_secaoConta`, `_secaoProtecoes` and `_secaoAjuda`, each in a file of its
// own beside these.
//
// Rebuilding: the screen never changes a control while that control's own callback runs. A
// change asks for a rebuild (`_reconstruir`), which runs once from the event loop and replaces
// the section's content (keeping its scroll position and the focused control); while one of its
// sliders is being dragged the rebuild waits for the end of the drag, and the slider shows its
// new value itself meanwhile.
#pragma once

#include "base.hpp"
#include "src/partida/config_controles.hpp"
#include "src/servicos/preferencias_graficos.hpp"
#include "ui/kit/controles.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BotaoVorane;
class FluxoContaJogo;
class Jogo;
class QBoxLayout;
class QScrollArea;
class QVBoxLayout;
class Textos;
class TelaVorane;

// One tab of the settings: the label upper-cased, at least 44 high; the selected one has an
// accent bar on its left edge and a brighter background and text.
class AbaConfiguracoes final : public ControleVorane {
  Q_OBJECT
public:
  AbaConfiguracoes(QString rotulo, std::function<void()> aoTocar, QWidget* pai = nullptr);
  void definirSelecionada(bool selecionada);
  bool selecionada() const { return _selecionada; }
  const QString& rotulo() const { return _rotulo; }

  bool ativo() const override { return static_cast<bool>(_aoTocar); }
  void estadoAcessivel(QAccessible::State& estado) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;

private:
  QString _rotulo;
  std::function<void()> _aoTocar;
  bool _selecionada = false;
};

// The settings row: icon, bold title with the muted `sub` line, and the right element (a forward
// arrow when the row is tappable without one). Its accessibility label is "title. sub".
class LinhaConfiguracoes final : public LinhaVorane {
  Q_OBJECT
public:
  explicit LinhaConfiguracoes(ParamsLinha params, QWidget* pai = nullptr);
  QString nomeAcessivel() const override { return _nome; }
  // The toggle on its right, for rows made by `_chave`.
  AlternadorVorane* alternador() const { return _alternador; }
  void definirAlternador(AlternadorVorane* a) { _alternador = a; }

private:
  QString _nome;
  AlternadorVorane* _alternador = nullptr;
};

// The named parts of a settings row (`TelaConfiguracoes::_linha`, `_chave`).
struct OpcoesLinhaConfiguracoes {
  IconeLinha icone;
  QString sub;
  QWidget* direita = nullptr;
  std::function<void()> aoTocar;
};
struct OpcoesChaveConfiguracoes {
  IconeLinha icone;
  QString sub;
};

class TelaConfiguracoes final : public QWidget {
  Q_OBJECT
public:
  TelaConfiguracoes(int secao, Jogo& jogo, QWidget* pai = nullptr);
  ~TelaConfiguracoes() override;

  const int secao;
  Jogo& jogo;

  static constexpr int numeroSecoes = 8;
  static constexpr int secaoConta = 4;
  static constexpr int secaoProtecoes = 5;
  static constexpr int secaoNotificacoes = 7;
  // The width from which the tabs stand in a column on the left.
  static constexpr int larguraColuna = 600;
  static constexpr char chaveTraduzirChat[] = "vq_chat_traduzir";
  static constexpr char chaveSilenciarChat[] = "vq_chat_silenciar_todos";
  // The label keys of the sections, in tab order.
  static const std::array<const char*, numeroSecoes>& chavesSecoes();
  // The notification categories, in the order shown ("push_" + category is the title key).
  static const std::array<const char*, 5>& categoriasPush();
  // Whether the section needs the account document before it can be built.
  static bool precisaConta(int indice);

  // ---- State ----
  int _secao;
  std::optional<Json> _conta;       // the last `GET /conta` document
  std::optional<Json> _jogosV1;     // the last `GET /conta/jogos-v1` document
  std::optional<ConfigControles> _controles;
  std::optional<Json> _servidores;  // the last `GET /servidores` document
  std::exception_ptr _erro;         // the failure of the last `GET /conta`
  QString _versao;                  // "1.4.0 (1040)"; empty when unknown
  std::unique_ptr<FluxoContaJogo> _fluxoConta;  // made on first use
  bool _ocupado = false;            // a link or sign-out flow is running
  QString _resolucao;               // stored window size; empty: resizable
  PreferenciasGraficos _prefsGraficos;
  std::optional<EscolhaGraficos> _graficos;
  int _packHd = 0;
  int _geracaoGraficos = 0;
  std::optional<GraphicsOptions> _customPendente;
  bool _traduzirChat = true;
  bool _silenciarChat = false;

  // ---- Work ----
  // Reloads the account document, the server list and (not for guests) the games-account
  // document, one after the other. Of overlapping reloads only the newest applies its account
  // document.
  QCoro::Task<> _carregar();
  // The sign-out flow; nothing while a link or sign-out flow runs.
  QCoro::Task<> _sair();
  // Shows another section (the choice is not stored).
  void escolherSecao(int indice);
  // Stores a new graphics choice; a failed store rolls the screen back (with a toast) unless a
  // later save started meanwhile.
  QCoro::Task<> _salvarGraficos(EscolhaGraficos escolha);
  // Sends one change of the notification preferences, then reloads the account.
  QCoro::Task<> _salvarNotificacao(Json corpo);
  // The account flow of this screen (made on first use).
  FluxoContaJogo& fluxoConta();
  // Account section: links "email" or a provider through the account flow (one flow at a time,
  // shared with sign-out), unlinks a provider, links the staff account, opens the deletion panel.
  QCoro::Task<> _vincular(QString metodo);
  QCoro::Task<> _desvincular(QString provedor);
  QCoro::Task<> _vincularCore();
  QCoro::Task<> _excluir(Json conta);
  // Protections section: the monthly limit chooser, then the choice sent to the server.
  QCoro::Task<> _limite(Json conta);
  // Help section: hands an address to the URL launcher; its answer is ignored.
  void _abrirUrl(const QString& url);

  // ---- Rows shared by the sections ----
  using OpcoesLinha = OpcoesLinhaConfiguracoes;
  LinhaConfiguracoes* _linha(const QString& titulo, OpcoesLinha opcoes = {});
  using OpcoesChave = OpcoesChaveConfiguracoes;
  // A row with a toggle on the right; flipping the toggle or tapping the row calls `aoMudar`
  // with the negated value.
  LinhaConfiguracoes* _chave(const QString& titulo, bool valor, std::function<void(bool)> aoMudar, OpcoesChave opcoes = {});

  // ---- What is shown (for tests) ----
  bool larga() const { return _larga; }
  TelaVorane* moldura() const { return _tela; }
  const std::vector<AbaConfiguracoes*>& abas() const { return _abas; }
  BotaoVorane* botaoSair() const { return _botaoSair; }
  QWidget* faixaAbas() const { return _faixaAbas; }
  // The content of the section shown now.
  QWidget* conteudo() const { return _conteudo; }
  // Asks for one rebuild from the event loop.
  void _reconstruir();
  // Rebuilds now (unless a slider of the section is being dragged).
  void _reconstruirAgora();

protected:
  void resizeEvent(QResizeEvent* e) override;

private:
  void _abrir();
  void _montarMoldura();
  QWidget* _construirSecao(const Textos& tx);
  // A vertical scrolling list around `linhas` (taken over).
  QWidget* _lista(const std::vector<QWidget*>& linhas);

  // Sections (one file each group).
  QWidget* _secaoBasico(const Textos& tx);
  QWidget* _secaoControles(const Textos& tx);
  QWidget* _secaoGraficos(const Textos& tx);
  QWidget* _secaoSom(const Textos& tx);
  QWidget* _secaoConta(const Textos& tx, const Json& conta);
  QWidget* _secaoProtecoes(const Textos& tx, const Json& conta);
  QWidget* _secaoAjuda(const Textos& tx);
  QWidget* _secaoNotificacoes(const Textos& tx, const Json& conta);

  // A slider that applies every movement through `aoMudar` and shows it at once; the end of a
  // drag runs `aoFinalizar` and rebuilds.
  DeslizanteVorane* _deslizante(const QString& nome, double valor, double minimo, std::optional<int> divisoes, int largura,
                                std::function<void(double)> aoMudar, std::function<void(double)> aoFinalizar);

  TelaVorane* _tela = nullptr;
  QWidget* _corpo = nullptr;
  QWidget* _faixaAbas = nullptr;
  QVBoxLayout* _areaSecao = nullptr;
  QWidget* _conteudo = nullptr;
  std::vector<AbaConfiguracoes*> _abas;
  BotaoVorane* _botaoSair = nullptr;
  bool _larga = false;
  bool _montada = false;
  QString _lingua;
  bool _reconstrucaoPedida = false;
  int _pedidoConta = 0;            // number of the newest `GET /conta`
  bool _traduzirMudado = false;    // the player changed a chat toggle before the stored value was read
  bool _silenciarMudado = false;
};
