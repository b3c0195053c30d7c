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

// The accept dialog (once a stand-in here); the lobby includes this.
#include "src/widgets/aceitar_partida.hpp"

namespace convite_grupo {
// Stand-in for inviting a player to the party: records
// "convite_grupo::convidarParaTime:<id>:<nome>:<sala|->", shows nothing.
QCoro::Task<> convidarParaTime(QWidget* contexto, Jogo& jogo, QString id, QString nome, bool abrirSala);
}  // namespace convite_grupo

// ---- Neighbours of the match room ----

namespace convite_grupo {
// Stand-in for the app-wide count of open match rooms (0 at start).
Notificador<int>& salasAbertas();
// Stand-in: "online", "procurando", "em_partida", "ausente" or "offline" from `presenca`, else
// "em_partida" / "online" flags, else "offline".
QString presencaDe(const Json& jogador);
// Stand-in: the colour of `presencaDe`.
QColor corPresenca(const Json& jogador);
// Stand-in: a 10 px dot in the presence colour; null for an offline player.
QWidget* bolinhaPresenca(const Json& jogador);
// Stand-in for accepting a party invitation: leaves a running search (toast), refuses past
// searching, posts "/grupo/responder" (confirming a switch of party on "grupo_ja_membro"),
// re-reads the invitations and toasts the leader's name; with `abrirSala` and no open room,
// opens a room in the invitation's mode. False when refused.
QCoro::Task<bool> aceitarConviteGrupo(QWidget* contexto, Jogo& jogo, Json convite, bool abrirSala = true);
// Stand-in for inviting a friend in a given mode: refuses when another player leads the party,
// creates a party when there is none, posts "/grupo/convidar" and toasts by the presence the
// answer gives; the presence text, or none when refused.
QCoro::Task<std::optional<QString>> convidarParaTime(QWidget* contexto, Jogo& jogo, QString id, QString nome,
                                                     std::optional<QString> modo, bool abrirSala);
}  // namespace convite_grupo

// Stand-in for the lane icon: the lane's art path (only for a plain id) and a painted disc with
// the lane's initial; greyed at half opacity.
class IconeRota final : public QWidget {
  Q_OBJECT
public:
  IconeRota(QString rota, double tamanho, bool apagado = false, QWidget* pai = nullptr);
  const QString rota;
  // "assets/art/ui/rotas/rota_<id>.webp", empty for an id that cannot be part of a path.
  QString caminho() const;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  double _tamanho;
  bool _apagado;
};

namespace rotas {
// Stand-in: the text of "rota_<id>" ("rota_qualquer" for an unusable id).
QString nomeRota(const Textos& textos, const QString& rota);
// Stand-in for the lane picker: records the call and gives `escolhaSimulada`.
QCoro::Task<std::optional<std::pair<QString, QString>>> escolherRotas(QWidget* contexto);
inline std::optional<std::pair<QString, QString>> escolhaSimulada;
}  // namespace rotas

// Stand-in for the preferred lanes: "vq_rotas" on the device, then the server's.
class RotasPreferidas {
public:
  static inline std::pair<QString, QString> atual{QStringLiteral("qualquer"), QStringLiteral("qualquer")};
  static QCoro::Task<> carregar(Jogo& jogo);
  static QCoro::Task<> salvar(Jogo& jogo, QString principal, QString secundaria);
};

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

// ---- Neighbours of the end scoreboard ----

class Textos;

namespace recompensas {
// Stand-in for the reward name: the amount and unit for currencies and experience, the hero's
// name, "skin", "avatar", "moldura", "passe_premium", else the kind itself.
QString nomeRecompensa(const Textos& textos, const Json& recompensa);
}  // namespace recompensas

// Stand-in for the reward icon: a coin for lumens and prisms, the hero icon for a hero, the pass
// glyph for pass rewards, a star otherwise.
class IconeRecompensa final : public QWidget {
  Q_OBJECT
public:
  IconeRecompensa(Json recompensa, double tamanho, QWidget* pai = nullptr);
  const Json recompensa;
  const double tamanho;
};

// The match room (once a stand-in here); the navigation includes this.
#include "src/telas/sala_partida.hpp"
