// The match room: the screen every queued match starts from. It shows the party as banners,
// the mode, the friends and the party invitations, the party chat and the lane choice, and
// starts the search: alone through the queue (`Fila::entrar`), as the party leader by asking the
// server to queue the party and following that queue, as a member by marking ready. While the
// queue runs the room shows the search; the accept state opens the accept dialog; a ready match
// sends the player back to the lobby, which opens it. For the bot mode "ia" alone, a queue
// service that is unavailable starts a local training match instead.
//
//   co_await Nav::salaPartida(this, jogo, "classica");   // pushes TelaSalaPartida(jogo, "classica", true)
//
// Party refreshes (`GET /grupo`) run on open, every 4 s in the foreground and after every party
// action; only the newest answer is applied, and an answer to a refresh sent before the last
// party or queue action is dropped, so a search just cancelled is never resumed by it.
#pragma once

#include "base.hpp"
#include "src/partida/registros.hpp"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BotaoIcone;
class BotaoVorane;
class CenarioMenu;
class Fila;
class IconeToque;
class Jogo;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class Textos;
class TextoVorane;

namespace sala_partida {

// What one banner slot beside the own banner holds.
enum class Vaga { membro, aguardando, livre };

// The banner row laid out in a space of `largura` x `altura`.
struct LayoutEstandartes {
  bool solo = false;       // the large own banner of training and of "ia" alone
  int n = 0;               // slots beside the own banner
  double larguraMeu = 0;   // own banner
  double alturaMeu = 0;
  double larguraOutro = 0; // every other banner
  double alturaOutro = 0;
  std::vector<Vaga> vagas; // slot kinds in order; the first n / 2 go left of the own banner
  int aEsquerda = 0;
};

// `outros`: party members other than the player; `pendentes`: invited, not yet answered.
LayoutEstandartes layoutEstandartes(double largura, double altura, const QString& modo, bool iaSolo, int porTime, int outros,
                                    int pendentes);

// The outline of a banner cloth: a pennant with a pointed bottom.
struct PanoPintor {
  QColor cor;
  bool vazio = false;
  void pintar(QPainter& p, double largura, double altura) const;
  bool repintar(const PanoPintor& anterior) const { return anterior.cor != cor || anterior.vazio != vazio; }
};

// "Seen <x> ago" for a friend's last-seen date-time text, measured at `agora`; the offline
// text when it is absent or not a date-time. A date in the future reads as 0 minutes.
QString visto(const Textos& textos, const Json& valor, const QDateTime& agora);

// The first `maximo` code points of `texto` (never half a surrogate pair).
QString cortarPontos(const QString& texto, int maximo);

}  // namespace sala_partida

class TelaSalaPartida final : public QWidget {
  Q_OBJECT

public:
  // How the room opens a local training match (the real opener by default).
  using AbrirTreino = std::function<QCoro::Task<std::optional<FimPartida>>(QWidget* contexto, TreinoConfig config)>;

  TelaSalaPartida(Jogo& jogo, QString modo, bool navegacao);
  TelaSalaPartida(Jogo& jogo, QString modo, bool navegacao, AbrirTreino abrirTreino, QWidget* pai = nullptr);
  ~TelaSalaPartida() override;

  Jogo& jogo;
  const QString modo;
  const bool navegacao;

  static constexpr std::chrono::milliseconds periodoGrupo{4000};
  static constexpr std::chrono::milliseconds periodoBusca{1000};
  static constexpr int maxChat = 120;

  // ---- State ----
  QString _modo;
  std::optional<Json> _grupo;  // the party, none without one
  std::vector<Json> _convites;
  std::vector<Json> _amigos;  // sorted by `_ordem`
  bool _amigosCarregados = false;
  std::optional<QString> _codigo;
  bool _ocupado = false;
  bool _primeiroPlano = true;
  bool _saiuParaPartida = false;
  QTimer _timerGrupo;
  std::unique_ptr<QTimer> _timerBusca;
  int _chatVisto = 0;
  int _tiques = 0;

  // ---- Derived values ----
  Fila& fila() const;
  bool _social() const;
  bool _lider() const;
  std::vector<Json> _membros() const;
  std::vector<Json> _pendentes() const;
  std::vector<Json> _chat() const;
  int _porTime() const;
  bool _iaSolo() const;
  // In a party of two or more.
  bool emGrupo() const { return _grupo && _membros().size() > 1; }
  QString meuId() const;
  // The own entry among the members (an empty map when absent).
  Json meuMembro() const;
  int chatNaoLido() const;

  // ---- Operations ----
  QCoro::Task<> _carregarGrupo();
  QCoro::Task<> _carregarAmigos();
  static int _ordem(const Json& amigo);
  QCoro::Task<bool> _acaoGrupo(QString acao, Json corpo = Json::object());
  QCoro::Task<> _trocarModo();
  void _filaMudou();
  QCoro::Task<> _procurar();
  QCoro::Task<> _treinarLocal(int dificuldade);
  QCoro::Task<> _aceitar(Json convite);
  QCoro::Task<> _convidar(QString id);
  QCoro::Task<> _rotas();
  QCoro::Task<> _cancelar();
  QCoro::Task<> _abrirConvidar();
  QCoro::Task<> _painelCodigo();
  QCoro::Task<> _abrirChat();
  // Sends one chat message typed in `campo` (nothing for a blank one).
  QCoro::Task<> _enviarChat(QPointer<QLineEdit> campo, std::function<void()> depois);
  // Sends a friend request with the code typed in `campo`; true when it was accepted.
  QCoro::Task<bool> _adicionarAmigo(QPointer<QLineEdit> campo);

  // ---- Views (for the tests and the screen pictures) ----
  void atualizar();  // the whole screen from the state
  // One step of the 1 s search repaint: the search panel's labels, updated in place.
  void tiqueBusca();
  QWidget* estandartes() const { return _estandartes; }
  QWidget* areaProcurar() const { return _area; }
  QWidget* rodape() const { return _rodape; }
  QWidget* painelAmigos() const { return _painelAmigos; }
  BotaoVorane* botaoProcurar() const { return _procurarBtn; }
  BotaoVorane* botaoTreino() const { return _treinoBtn; }
  IconeToque* botaoCancelar() const { return _cancelarBtn; }
  IconeToque* voltar() const { return _voltar; }
  BotaoIcone* botaoChat() const { return _chatBtn; }
  TextoVorane* estadoBusca() const { return _estadoBusca; }
  TextoVorane* tempoBusca() const { return _tempoBusca; }
  TextoVorane* infoRodape() const { return _info; }
  QWidget* faixaModo() const { return _faixa; }
  QWidget* buscaPainel() const { return _buscaPainel; }
  int repinturasBusca() const { return _repinturasBusca; }

protected:
  void showEvent(QShowEvent*) override;
  void resizeEvent(QResizeEvent*) override;

private:
  void _construir();
  void _atualizarBusca();
  void _atualizarAmigos();
  void _atualizarRodape();
  void _atualizarFaixa();
  void _tiqueGrupo();
  bool _rotaAtual() const;
  // Marks a party or queue action: refreshes sent before it are not applied.
  void _marcarAcao() { _marcoAcao = _seqGrupo; }

  AbrirTreino _abrirTreino;
  int _seqGrupo = 0;
  int _seqAplicado = 0;
  int _marcoAcao = 0;
  bool _contou = false;
  bool _vetoInstalado = false;
  int _repinturasBusca = 0;
  QString _assinaturaAmigos;
  QString _assinaturaEstandartes;
  QString _assinaturaFaixa;

  CenarioMenu* _cenario = nullptr;
  QWidget* _veu = nullptr;
  QWidget* _conteudo = nullptr;
  IconeToque* _voltar = nullptr;
  QWidget* _faixa = nullptr;
  QWidget* _estandartes = nullptr;
  QWidget* _rodape = nullptr;
  QWidget* _lateral = nullptr;
  QWidget* _painelAmigos = nullptr;
  QVBoxLayout* _listaAmigos = nullptr;
  TextoVorane* _tituloAmigos = nullptr;
  QWidget* _codigoBtn = nullptr;
  QWidget* _area = nullptr;
  QWidget* _areaParada = nullptr;
  BotaoVorane* _treinoBtn = nullptr;
  QWidget* _dificuldade = nullptr;
  BotaoVorane* _procurarBtn = nullptr;
  QWidget* _buscaPainel = nullptr;
  TextoVorane* _estadoBusca = nullptr;
  TextoVorane* _tempoBusca = nullptr;
  IconeToque* _cancelarBtn = nullptr;
  BotaoIcone* _chatBtn = nullptr;
  int _chatContagem = -1;
  IconeToque* _rotasBtn = nullptr;
  TextoVorane* _info = nullptr;
  QWidget* _cartaoTreino = nullptr;
};
