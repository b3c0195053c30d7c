// Stand-ins for the screens and page layers of later work that the root element and the
// navigation open. Each has the constructor of the real screen, keeps its arguments for the
// code that opens it, and shows only its title; the work that builds the real screen deletes
// its stand-in here. One line above each says what it stands for.
#pragma once

#include "dados/herois.hpp"
#include "src/estado/jogo.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/partida/fonte_partida.hpp"
#include "src/partida/registros.hpp"
#include "src/servicos/provisorios.hpp"
#include "src/arte/arte_elementos.hpp"

#include <QString>
#include <QWidget>

#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// A placeholder screen: its title on the kit's background.
class TelaProvisoria : public QWidget {
  Q_OBJECT

public:
  explicit TelaProvisoria(QString titulo, QWidget* pai = nullptr);
  const QString& titulo() const { return _titulo; }

protected:
  void paintEvent(QPaintEvent* evento) override;

private:
  QString _titulo;
};

// ---- Homes of the root ----

// Stand-in for the automatic-conduct block screen.
class TelaCondutaAuto final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaCondutaAuto(Jogo& jogo, bool raiz);
  Jogo& jogo;
  const bool raiz;
};

// Stand-in for the blocked-account screen.
class TelaContaBloqueada final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaContaBloqueada(Jogo& jogo, RespostaJogoLimpo decisao);
  Jogo& jogo;
  const RespostaJogoLimpo decisao;
};

// Stand-in for the sign-in screen.
class TelaEntrada final : public TelaProvisoria {
  Q_OBJECT
public:
  explicit TelaEntrada(Jogo& jogo);
  Jogo& jogo;
};

// ---- Destinations of the navigation ----

// Stand-in for the season screen.
class TelaTemporada final : public TelaProvisoria {
  Q_OBJECT
public:
  explicit TelaTemporada(Jogo& jogo);
  Jogo& jogo;
};

// Stand-in for the shop.
class TelaLoja final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaLoja(Jogo& jogo, QString aba);
  Jogo& jogo;
  const QString aba;
};

// Stand-in for the collection.
class TelaColecao final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaColecao(Jogo& jogo, int aba);
  Jogo& jogo;
  const int aba;
};

// Stand-in for the profile.
class TelaPerfil final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaPerfil(Jogo& jogo, int aba, std::optional<QString> jogador);
  Jogo& jogo;
  const int aba;
  const std::optional<QString> jogador;
};

// Stand-in for the pre-match room.
class TelaSalaPartida final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaSalaPartida(Jogo& jogo, QString modo, bool navegacao);
  Jogo& jogo;
  const QString modo;
  const bool navegacao;
};

// Stand-in for the end scoreboard: the outcome's word ("Victory", "Defeat" or the remake text)
// over a transparent background. Keeps the honour already given; `honrar` stands for an honour
// given from the scoreboard (reported through `aoHonrar`), `voltar` for its back control.
class PlacarFim final : public QWidget {
  Q_OBJECT
public:
  PlacarFim(Json resultado, Jogo& jogo, QString partidaId, QWidget* pai = nullptr);
  void definirHonraDada(std::optional<int> slot) { honraDada = slot; }
  void honrar(int slot);
  void voltar();
  QString textoDesfecho() const;
  const Json resultado;
  Jogo& jogo;
  const QString partidaId;
  std::optional<int> honraDada;
  std::function<void(int)> aoHonrar;
  std::function<void()> aoVoltar;

protected:
  void paintEvent(QPaintEvent*) override;
};

// Stand-in for the spectator screen.
class TelaEspectador final : public TelaProvisoria {
  Q_OBJECT
public:
  explicit TelaEspectador(PartidaPronta pronta);
  const PartidaPronta pronta;
};

// Stand-in for the replay screen.
class TelaReplay final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaReplay(Jogo& jogo, QString partidaId);
  Jogo& jogo;
  const QString partidaId;
};

// Stand-in for the custom rooms.
class TelaSala final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaSala(Jogo& jogo, partida::AbrirPartidaOnline abrirPartida);
  Jogo& jogo;
  const partida::AbrirPartidaOnline abrirPartida;
};

// Stand-in for the party screen.
class TelaGrupo final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaGrupo(Jogo& jogo, partida::AbrirPartidaOnline abrirPartida);
  Jogo& jogo;
  const partida::AbrirPartidaOnline abrirPartida;
};

// Stand-in for the rankings.
class TelaRanking final : public TelaProvisoria {
  Q_OBJECT
public:
  explicit TelaRanking(Jogo& jogo);
  Jogo& jogo;
};

// Stand-in for the clubs.
class TelaClubes final : public TelaProvisoria {
  Q_OBJECT
public:
  explicit TelaClubes(Jogo& jogo);
  Jogo& jogo;
};

// Stand-in for the lore chronicles.
class TelaCronicas final : public TelaProvisoria {
  Q_OBJECT
public:
  explicit TelaCronicas(Jogo& jogo);
  Jogo& jogo;
};

// Stand-in for the knowledge base.
class TelaWiki final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaWiki(Jogo& jogo, QString secao);
  Jogo& jogo;
  const QString secao;
};

// Stand-in for the hero list.
class TelaHerois final : public TelaProvisoria {
  Q_OBJECT
public:
  explicit TelaHerois(Jogo& jogo);
  Jogo& jogo;
};

// Stand-in for the hero sheet.
class TelaHeroi final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaHeroi(Jogo& jogo, QString heroi);
  Jogo& jogo;
  const QString heroi;
};

// Stand-in for the loadouts editor.
class TelaLoadouts final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaLoadouts(Jogo& jogo, std::optional<QString> heroi);
  Jogo& jogo;
  const std::optional<QString> heroi;
};

// Stand-in for the battle pass.
class TelaPasse final : public TelaProvisoria {
  Q_OBJECT
public:
  explicit TelaPasse(Jogo& jogo);
  Jogo& jogo;
};

// Stand-in for the missions.
class TelaMissoes final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaMissoes(Jogo& jogo, int aba);
  Jogo& jogo;
  const int aba;
};

// Stand-in for the mail.
class TelaCorreio final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaCorreio(Jogo& jogo, std::optional<int> mailId);
  Jogo& jogo;
  const std::optional<int> mailId;
};

// Stand-in for the friends screen.
class TelaAmigos final : public TelaProvisoria {
  Q_OBJECT
public:
  explicit TelaAmigos(Jogo& jogo);
  Jogo& jogo;
};

// Stand-in for the settings.
class TelaConfiguracoes final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaConfiguracoes(int secao, Jogo& jogo);
  const int secao;
  Jogo& jogo;
};

// Stand-in for the redeem-code screen.
class TelaResgatarCodigo final : public TelaProvisoria {
  Q_OBJECT
public:
  explicit TelaResgatarCodigo(Jogo& jogo);
  Jogo& jogo;
};

// Stand-in for the news.
class TelaNovidades final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaNovidades();
};

// Stand-in for the staff console.
class TelaAdmin final : public TelaProvisoria {
  Q_OBJECT
public:
  TelaAdmin(Jogo& jogo, QString aba);
  Jogo& jogo;
  const QString aba;
};

// Stand-in for the reports assistant.
class TelaTavrel final : public TelaProvisoria {
  Q_OBJECT
public:
  explicit TelaTavrel(bool historico);
  const bool historico;
};

// Stand-in for the updates panel.
class PainelAtualizacoes final : public TelaProvisoria {
  Q_OBJECT
public:
  PainelAtualizacoes();
};

// Stand-in for the hero's speaker medallion (drawn from the hero's expression sheet once the
// knowledge screens land): the hero's portrait circle, its initial on its colour, ringed in `cor`.
class MedalhaoFala final : public QWidget {
  Q_OBJECT
public:
  MedalhaoFala(QString heroi, int expressao, QColor cor, QWidget* pai = nullptr);
  const QString heroi;
  const int expressao;
  const QColor cor;

protected:
  void paintEvent(QPaintEvent*) override;
};

// ---- Layers around every page ----

// One child that fills the layer.
class CamadaUnica : public QWidget {
  Q_OBJECT
public:
  explicit CamadaUnica(QWidget* filho, QWidget* pai = nullptr);
  QWidget* filho() const { return _filho; }

private:
  QWidget* _filho;
};

// Stand-in for the account-collection scope: binds the link's session to the player and the
// API session generation and publishes nothing.
class EscopoAcervoPerfil final : public CamadaUnica {
  Q_OBJECT
public:
  EscopoAcervoPerfil(LigacaoAcervoPerfil* ligacao, QWidget* filho);
  // Binds the link's session and gives the session's own generation afterwards (-1 without a
  // link); republishes (counts) only when that generation changed.
  static int _vincular(LigacaoAcervoPerfil* ligacao, std::optional<QString> jogador, int geracao);
  void vincular(std::optional<QString> jogador, int geracao);
  int publicacoes() const { return _publicacoes; }

private:
  LigacaoAcervoPerfil* _ligacao;
  std::optional<QString> _jogador;
  int _geracao = -1;
  int _geracaoSessao = -1;
  int _publicacoes = 0;
};

// Stand-in for the account-collection portrait: stacks the frame centred over the portrait and
// draws no collection item.
class RetratoPerfilAcervo final : public QWidget {
  Q_OBJECT
public:
  RetratoPerfilAcervo(QString jogador, QWidget* retrato, QWidget* moldura, QWidget* pai = nullptr);
  const QString jogador;
  QWidget* retrato() const { return _retrato; }
  QWidget* moldura() const { return _moldura; }

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  QWidget* _retrato;
  QWidget* _moldura;
};

// Stand-in for the reports assistant's screenshot boundary.
class TavrelCaptura final : public CamadaUnica {
  Q_OBJECT
public:
  explicit TavrelCaptura(QWidget* filho);
};

// Stand-in for the party-invitation card: keeps how to reach the topmost page, shows nothing.
class CartaoConviteGrupo final : public QWidget {
  Q_OBJECT
public:
  CartaoConviteGrupo(Jogo& jogo, std::function<QWidget*()> contextoDoTopo, QWidget* pai = nullptr);
  QWidget* contextoDoTopo() const { return _contextoDoTopo ? _contextoDoTopo() : nullptr; }
  QSize sizeHint() const override { return {320, 0}; }
  Jogo& jogo;

private:
  std::function<QWidget*()> _contextoDoTopo;
};

// ---- Neighbours of the lobby ----

class BotaoVorane;
class Fila;
class FundoArena;
class LobbyState;
class TextoVorane;

namespace jogo_limpo {
// Stand-ins for the fair-play notices: each records its call and shows its placeholder page
// only while it is pending (`provisorios::pendentes`).
QCoro::Task<> avisoJogoLimpoSePreciso(QWidget* contexto, Jogo& jogo);
QCoro::Task<> justificativaSePendente(QWidget* contexto, Jogo& jogo);
QCoro::Task<> nomeObrigatorioSePreciso(QWidget* contexto, Jogo& jogo);
// True when the invitation was shown now.
QCoro::Task<bool> conviteLigarContaSePreciso(QWidget* contexto, Jogo& jogo);
}  // namespace jogo_limpo

// The lobby guide's targets, in order.
enum class AlvoGuia { herois, preparar, missoes, jogar };

namespace guia {
using AcaoGuia = std::function<QCoro::Task<>(AlvoGuia alvo)>;
// Stand-in for the spotlight guide: records "guia::rodarGuia" (and ":zero" with doZero), shows
// its placeholder while pending; true (the last step was reached).
QCoro::Task<bool> rodarGuia(QWidget* contexto, Jogo& jogo, AcaoGuia acao, std::map<AlvoGuia, QString> chaves, bool doZero);
// Stand-in for the replay-guide request counter the lobby watches.
Notificador<int>& pedidoReverGuia();
// Stand-in: closes every page above the context's first one and moves `pedidoReverGuia` on.
void pedirReverTutorial(QWidget* contexto);
}  // namespace guia

namespace aceitar_partida {
// Stand-in for the accept dialog: records each call, shows nothing.
QCoro::Task<> mostrarAceitarPartida(QWidget* contexto, Fila& fila);
}  // namespace aceitar_partida

namespace convite_grupo {
// Stand-in for inviting a player to the party: records
// "convite_grupo::convidarParaTime:<id>:<nome>:<sala|->", shows nothing.
QCoro::Task<> convidarParaTime(QWidget* contexto, Jogo& jogo, QString id, QString nome, bool abrirSala);
}  // namespace convite_grupo

namespace comunidade_kelmora {
// Stand-in for the community panel: records the call and opens a placeholder page.
void abrirComunidadeKelmora(QWidget* contexto, Jogo& jogo);
}  // namespace comunidade_kelmora

// Stand-in for the tactical arena screen.
class TelaArenaTatica final : public TelaProvisoria {
  Q_OBJECT
public:
  explicit TelaArenaTatica(Jogo& jogo);
  Jogo& jogo;
};

// Stand-in for the game's title mark: the name in the title style (with `mostrarNome`) beside
// a gold diamond.
class MarcaZelvancia final : public QWidget {
  Q_OBJECT
public:
  explicit MarcaZelvancia(double tamanho, bool mostrarNome = true, QWidget* pai = nullptr);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  double _tamanho;
  bool _mostrarNome;
};

// Stand-in for the lobby's home page: empty, so the scenery shows through.
class InicioPc final : public QWidget {
  Q_OBJECT
public:
  explicit InicioPc(LobbyState& lobby, QWidget* pai = nullptr);
  LobbyState& lobby;
};

// Stand-in for the lobby's social column: only the queue status panel, while queued.
class SocialPc final : public QWidget {
  Q_OBJECT
public:
  explicit SocialPc(LobbyState& lobby, QWidget* pai = nullptr);
  LobbyState& lobby;
  // The queue status panel (null while not queued).
  QWidget* painelProcurando() const { return _painel; }

private:
  void atualizar();
  QWidget* _painel = nullptr;
};

// ---- Match ----

class EstadoCliente;
class NotificadorBase;

// Stand-in for the world painter of a match frame: the arena floor with its walls and one disc
// per unit in its team's colour (the own hero ringed in gold), at the camera it is given.
// `atualizar` runs before each paint to set the camera; it repaints on every `repintar` change.
class MundoPintor final : public QWidget {
  Q_OBJECT
public:
  MundoPintor(EstadoCliente& estado, std::function<void(MundoPintor&)> atualizar, const NotificadorBase& repintar,
              QWidget* pai = nullptr);
  double camX = 0, camY = 0, escala = 1;
  int qualidade = 1;
  std::optional<QRectF> areaFaixas;  // screen area of the kill banners (none without banners)
  int pinturas = 0;

protected:
  void paintEvent(QPaintEvent* evento) override;

private:
  EstadoCliente& _estado;
  std::function<void(MundoPintor&)> _atualizar;
  QImage _chao;  // one pixel per walk-grid cell
};

// ---- Neighbours of hero select ----

// Stand-in for the role icon of the hero collection: a painted glyph per role (a diamond
// of four dots for all roles) in `cor`, in a square of `tamanho`.
class IconePapel final : public QWidget {
  Q_OBJECT
public:
  IconePapel(std::optional<Papel> papel, double tamanho, QColor cor, QWidget* pai = nullptr);
  // The same drawing into `caixa` of a painter.
  static void pintar(QPainter& p, std::optional<Papel> papel, const QRectF& caixa, const QColor& cor);
  QSize sizeHint() const override;
  const std::optional<Papel> papel;
  const double tamanho;
  const QColor cor;

protected:
  void paintEvent(QPaintEvent*) override;
};

// ---- Neighbours of the match HUD ----

// Stand-in for the minimap painter: the arena as a dark box, one dot per unit of the newest
// snapshot in its team's colour and the rectangle the camera sees.
struct MinimapaPintor {
  const EstadoCliente& estado;
  double camX = 0, camY = 0;
  double larguraVista = 0, alturaVista = 0;
  void pintar(QPainter& p, const QSizeF& tamanho) const;
};

// Stand-in for the sentinel kind symbol: a diamond in the kind's colour (4: the elder).
void pintarTipoSentinela(QPainter& p, int tipo, const QRectF& caixa);


