// The account collection on screen: the scope over the whole app that publishes the collection
// link and the session's generation, and the elements built on it (a player's equipped items
// handed to a builder, the layered portrait, the profile background and the account tab of the
// collection screen).
//
//   auto* escopo = new EscopoAcervoPerfil(jogo.acervo, paginas);        // the root, once
//   escopo->vincular(jogador, api.geracaoSessao());                     // every rebuild
//   LigacaoAcervoPerfil* l = EscopoAcervoPerfil::de(widget);            // nearest scope's link
//   auto* r = new RetratoPerfilAcervo(id, retrato, aro);                // the avatar's layers
//
// Elements find their scope when they are shown or moved to another parent and rebuild when it
// publishes a different link or generation. Items exclusive to another product are never drawn
// (`PerfilAcervo::item` and `SessaoAcervoVorane::itens` leave them out).
#pragma once

#include "src/servicos/acervo_perfil.hpp"
#include "ui/kit/controles.hpp"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <optional>

class BotaoVorane;

// A tappable cell of the collection grids: a dark chamfered plate with a border, its content
// laid out inside (the content takes no taps), announced as a button with `nome`.
class CelulaColecao final : public ControleVorane {
  Q_OBJECT
public:
  CelulaColecao(QString nome, QColor borda, std::function<void()> aoTocar, QWidget* pai = nullptr);
  const QString nome;
  const QColor borda;
  // Adds a content element (it lets taps through to the cell).
  void adicionar(QWidget* w, int esticar = 0, Qt::Alignment alinhamento = Qt::AlignHCenter);
  void adicionarEspaco(int esticar = 1);

  bool ativo() const override { return static_cast<bool>(_aoTocar); }
  QString nomeAcessivel() const override { return nome; }

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;

private:
  std::function<void()> _aoTocar;
};

// A grid of cells that fills its width: with `larguraMaxima` the cells share the width (each at
// most that wide, height = width / `proporcao`); with `tamanhoFixo` they keep that size and wrap.
class GradeCelulas final : public QWidget {
  Q_OBJECT
public:
  struct Params {
    int larguraMaxima = 0;
    double proporcao = 1;
    QSize tamanhoFixo;
    int espaco = 8;
  };
  explicit GradeCelulas(Params params, QWidget* pai = nullptr);
  void adicionar(QWidget* celula);
  const std::vector<QWidget*>& celulas() const { return _celulas; }
  // Columns and cell size for a width.
  int colunas(int largura) const;
  QSize celula(int largura) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int largura) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  void _dispor();
  Params _params;
  std::vector<QWidget*> _celulas;
};

class EscopoAcervoPerfil final : public QWidget {
  Q_OBJECT
public:
  // `filho` fills the scope; `ligacao` may be null (no collection in this run).
  EscopoAcervoPerfil(LigacaoAcervoPerfil* ligacao, QWidget* filho, QWidget* pai = nullptr);

  // Binds the link's session to the player (none when signed out) and the API session
  // generation and gives the session's own generation afterwards (-1 without a link).
  static int _vincular(LigacaoAcervoPerfil* ligacao, std::optional<QString> jogador, int geracaoApi);
  // The root's rebuild: binds and publishes the session's generation.
  void vincular(std::optional<QString> jogador, int geracaoApi);
  // Publishes a link and a generation; `mudou` only when either differs from the last ones.
  void publicar(LigacaoAcervoPerfil* ligacao, int geracao);
  static bool deveNotificar(const LigacaoAcervoPerfil* antes, int geracaoAntes, const LigacaoAcervoPerfil* agora,
                            int geracaoAgora) {
    return antes != agora || geracaoAntes != geracaoAgora;
  }

  // The nearest scope up the parent chain of `w` (null when none), and its link.
  static EscopoAcervoPerfil* escopoDe(const QWidget* w);
  static LigacaoAcervoPerfil* de(const QWidget* w);
  // The link of the nearest scope when its session is bound to a player, else null.
  static LigacaoAcervoPerfil* vinculadaDe(const QWidget* w);

  LigacaoAcervoPerfil* ligacao() const { return _ligacao; }
  int geracao() const { return _geracao; }
  QWidget* filho() const { return _filho; }
  // How many times `mudou` was signalled.
  int publicacoes() const { return _publicacoes; }

signals:
  void mudou();

private:
  LigacaoAcervoPerfil* _ligacao;
  int _geracao;
  QWidget* _filho;
  int _publicacoes = 0;
};

// Follows the nearest scope of a widget: runs `aoMudar` when the widget first finds a scope (or
// another one) and whenever that scope publishes.
class OuvinteEscopoAcervo final : public QObject {
  Q_OBJECT
public:
  OuvinteEscopoAcervo(QWidget* dono, std::function<void()> aoMudar);
  // Looks for the scope again (done on show and on a new parent).
  void procurar();
  EscopoAcervoPerfil* escopo() const { return _escopo; }

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  QWidget* _dono;
  std::function<void()> _aoMudar;
  QPointer<EscopoAcervoPerfil> _escopo;
  QMetaObject::Connection _conexao;
  bool _visto = false;
};

// The equipped items of one player handed to a builder: (none, none) without a link or with a
// session bound to nobody; otherwise (none, link) while loading or after a failure and
// (profile, link) once loaded. A new generation or another player starts a new load; an older
// answer is dropped.
class VisualPerfilAcervo : public QWidget {
  Q_OBJECT
public:
  using Construtor = std::function<QWidget*(const std::optional<PerfilAcervo>& perfil, LigacaoAcervoPerfil* ligacao)>;

  VisualPerfilAcervo(QString jogadorId, Construtor construtor, QWidget* pai = nullptr);
  const QString jogadorId;

  // What was built last (the builder's element).
  QWidget* conteudo() const { return _conteudo; }
  const std::optional<PerfilAcervo>& perfil() const { return _perfil; }
  // Loads started so far.
  int cargas() const { return _cargas; }

protected:
  // Derived elements set their builder once their own members exist.
  void definirConstrutor(Construtor construtor);

private:
  struct Chave {
    SessaoAcervoVorane* sessao = nullptr;
    int geracao = -1;
    bool operator==(const Chave&) const = default;
  };
  void _dependencias();
  void _construir(LigacaoAcervoPerfil* ligacao);
  static QCoro::Task<> _carregar(QPointer<VisualPerfilAcervo> vivo, LigacaoAcervoPerfil* ligacao, Chave chave,
                                 QString jogador);

  Construtor _construtor;
  std::optional<Chave> _chave;
  bool _construido = false;
  std::optional<PerfilAcervo> _perfil;
  QWidget* _conteudo = nullptr;
  OuvinteEscopoAcervo* _ouvinte;
  int _cargas = 0;
};

// A player's portrait in four square layers, bottom to top: the account background, the account
// avatar (else `avatarReserva`), the account frame (else `molduraReserva`) and the account
// effect. Only the avatar layer takes the mouse.
class RetratoPerfilAcervo final : public VisualPerfilAcervo {
  Q_OBJECT
public:
  RetratoPerfilAcervo(QString jogadorId, QWidget* avatarReserva, QWidget* molduraReserva, QWidget* pai = nullptr);
  const QString jogador;
  QWidget* retrato() const { return _avatarReserva; }
  QWidget* moldura() const { return _molduraReserva; }
  // The layers as last built (null where there is none).
  const std::array<QWidget*, 4>& camadas() const { return _camadas; }

private:
  QWidget* _montar(const std::optional<PerfilAcervo>& perfil, LigacaoAcervoPerfil* ligacao);
  QPointer<QWidget> _avatarReserva;
  QPointer<QWidget> _molduraReserva;
  std::array<QWidget*, 4> _camadas{};
};

// A profile background: `filho` alone without an equipped background; with one, the background
// under a veil of `fundoAcervo` at 0xB8 of opacity with `filho` on top.
class FundoPerfilAcervo final : public VisualPerfilAcervo {
  Q_OBJECT
public:
  static constexpr QRgb veu = tema::comAlfa(tema::cores::fundoAcervo, 0xB8);
  FundoPerfilAcervo(QString jogadorId, QWidget* filho, QWidget* pai = nullptr);
  QWidget* filho() const { return _filho; }
  // The background layer (null without one).
  QWidget* fundo() const { return _fundo; }

private:
  QWidget* _montar(const std::optional<PerfilAcervo>& perfil, LigacaoAcervoPerfil* ligacao);
  QPointer<QWidget> _filho;
  QWidget* _fundo = nullptr;
};

// The account tab of the collection screen: the account's items in a grid, their detail and
// equipping.
class ColecaoPerfilAcervo final : public QWidget {
  Q_OBJECT
public:
  using AoMudar = std::function<QCoro::Task<>()>;
  enum class Estado { vazio, carregando, falhou, carregado };

  static constexpr int larguraMaxima = 150, espaco = 8;
  static constexpr double proporcao = 0.85;

  explicit ColecaoPerfilAcervo(AoMudar aoMudar, QWidget* pai = nullptr);
  ~ColecaoPerfilAcervo() override;

  Estado estado() const { return _estado; }
  bool ocupado() const { return _ocupado; }
  int cargas() const { return _cargas; }
  BotaoVorane* atualizar() const { return _atualizar; }
  // The item cells, in order.
  std::vector<QWidget*> celulas() const;

  // Restarts the load (`renovar` drops the session's cache first).
  void carregar(bool renovar);
  // Opens the detail of an item and equips it when the player chooses to.
  QCoro::Task<> _detalhe(ItemPerfilAcervo item);
  // Equips `item` when the session generation is still `geracao`.
  QCoro::Task<> _equipar(ItemPerfilAcervo item, int geracao);

private:
  void _dependencias();
  void _construir();
  static QCoro::Task<> _esperar(QPointer<ColecaoPerfilAcervo> vivo, LigacaoAcervoPerfil* ligacao, bool renovar,
                                std::uint64_t pedido);

  AoMudar _aoMudar;
  OuvinteEscopoAcervo* _ouvinte;
  LigacaoAcervoPerfil* _ligacaoVista = nullptr;
  int _geracaoVista = -1;
  bool _vista = false;
  std::uint64_t _pedido = 0;
  Estado _estado = Estado::vazio;
  bool _ocupado = false;
  int _cargas = 0;
  QWidget* _corpo = nullptr;
  BotaoVorane* _atualizar = nullptr;
  std::shared_ptr<bool> _vivo = std::make_shared<bool>(true);
};
