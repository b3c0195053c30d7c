#include "src/telas/provisorias.hpp"

#include "src/arte/arte.hpp"
#include "src/arte/arte_elementos.hpp"
#include "src/partida/estado_cliente.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Runs the app state's start on its own; the opening stand-in only needs it to end (it always
// ends its loading state, and reports its own failures).
QCoro::Task<> iniciarSemEsperar(Jogo& jogo) {
  // The packaged asset list first: the art lookup needs it from the first screen on.
  co_await Arte::carregar();
  try {
    co_await jogo.iniciar();
  } catch (...) {
  }
}

}  // namespace

TelaProvisoria::TelaProvisoria(QString titulo, QWidget* pai) : QWidget(pai), _titulo(std::move(titulo)) {
  setFocusPolicy(Qt::StrongFocus);
}

void TelaProvisoria::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(tema::cores::fundo));
  tema::desenharTexto(p, QRectF(rect()), tema::tituloEstilo(22), _titulo, Qt::AlignCenter);
}

// ---- Homes of the root ----

Abertura::Abertura(Jogo& jogo_, bool raiz_) : TelaProvisoria(QStringLiteral("Abertura")), jogo(jogo_), raiz(raiz_) {
  // After the frame: the root finishes placing this screen before the app state moves on.
  QTimer::singleShot(0, this, [this] { [[maybe_unused]] auto inicio = iniciarSemEsperar(jogo); });
}

TelaCondutaAuto::TelaCondutaAuto(Jogo& jogo_, bool raiz_)
    : TelaProvisoria(QStringLiteral("Conduta")), jogo(jogo_), raiz(raiz_) {}

TelaContaBloqueada::TelaContaBloqueada(Jogo& jogo_, RespostaJogoLimpo decisao_)
    : TelaProvisoria(QStringLiteral("Conta bloqueada")), jogo(jogo_), decisao(std::move(decisao_)) {}

LobbyOffline::LobbyOffline(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Lobby offline")), jogo(jogo_) {}

TelaEntrada::TelaEntrada(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Entrar")), jogo(jogo_) {}

Lobby::Lobby(Jogo& jogo_, partida::AbrirPartidaOnline abrirPartida_, bool raiz_, bool desktop_)
    : TelaProvisoria(QStringLiteral("Lobby")), jogo(jogo_), abrirPartida(std::move(abrirPartida_)), raiz(raiz_), desktop(desktop_) {}

// ---- Destinations ----

TelaTemporada::TelaTemporada(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Temporada")), jogo(jogo_) {}

TelaLoja::TelaLoja(Jogo& jogo_, QString aba_) : TelaProvisoria(QStringLiteral("Loja")), jogo(jogo_), aba(std::move(aba_)) {}

TelaColecao::TelaColecao(Jogo& jogo_, int aba_) : TelaProvisoria(QStringLiteral("Coleção")), jogo(jogo_), aba(aba_) {}

TelaPerfil::TelaPerfil(Jogo& jogo_, int aba_, std::optional<QString> jogador_)
    : TelaProvisoria(QStringLiteral("Perfil")), jogo(jogo_), aba(aba_), jogador(std::move(jogador_)) {}

TelaSalaPartida::TelaSalaPartida(Jogo& jogo_, QString modo_, bool navegacao_)
    : TelaProvisoria(QStringLiteral("Sala")), jogo(jogo_), modo(std::move(modo_)), navegacao(navegacao_) {}

TelaSelecionarModo::TelaSelecionarModo(Jogo& jogo_, bool escolhendo_)
    : TelaProvisoria(QStringLiteral("Modos")), jogo(jogo_), escolhendo(escolhendo_) {}

void TelaSelecionarModo::escolher(const QString& modo) {
  if (Navegador* nav = Navegador::de(this)) nav->fechar(modo);
}

TelaResultado::TelaResultado(Jogo& jogo_, QString partidaId_)
    : TelaProvisoria(QStringLiteral("Resultado")), jogo(jogo_), partidaId(std::move(partidaId_)) {}

void TelaResultado::concluir(std::optional<QString> desfecho) {
  jogo.ultimoResultado = std::move(desfecho);
  if (Navegador* nav = Navegador::de(this)) nav->fechar();
}

TelaEspectador::TelaEspectador(PartidaPronta pronta_) : TelaProvisoria(QStringLiteral("Espectador")), pronta(std::move(pronta_)) {}

TelaReplay::TelaReplay(Jogo& jogo_, QString partidaId_)
    : TelaProvisoria(QStringLiteral("Replay")), jogo(jogo_), partidaId(std::move(partidaId_)) {}

TelaSala::TelaSala(Jogo& jogo_, partida::AbrirPartidaOnline abrirPartida_)
    : TelaProvisoria(QStringLiteral("Salas")), jogo(jogo_), abrirPartida(std::move(abrirPartida_)) {}

TelaGrupo::TelaGrupo(Jogo& jogo_, partida::AbrirPartidaOnline abrirPartida_)
    : TelaProvisoria(QStringLiteral("Grupo")), jogo(jogo_), abrirPartida(std::move(abrirPartida_)) {}

TelaTreino::TelaTreino(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Treino")), jogo(jogo_) {}
TelaRanking::TelaRanking(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Ranking")), jogo(jogo_) {}
TelaClubes::TelaClubes(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Clubes")), jogo(jogo_) {}
TelaCronicas::TelaCronicas(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Crônicas")), jogo(jogo_) {}
TelaWiki::TelaWiki(Jogo& jogo_, QString secao_) : TelaProvisoria(QStringLiteral("Wiki")), jogo(jogo_), secao(std::move(secao_)) {}
TelaTutorial::TelaTutorial(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Tutorial")), jogo(jogo_) {}
TelaHerois::TelaHerois(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Heróis")), jogo(jogo_) {}
TelaHeroi::TelaHeroi(Jogo& jogo_, QString heroi_) : TelaProvisoria(QStringLiteral("Herói")), jogo(jogo_), heroi(std::move(heroi_)) {}
TelaPreparo::TelaPreparo(Jogo& jogo_, QString heroi_)
    : TelaProvisoria(QStringLiteral("Preparo")), jogo(jogo_), heroi(std::move(heroi_)) {}
TelaLoadouts::TelaLoadouts(Jogo& jogo_, std::optional<QString> heroi_)
    : TelaProvisoria(QStringLiteral("Loadouts")), jogo(jogo_), heroi(std::move(heroi_)) {}
TelaPasse::TelaPasse(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Passe")), jogo(jogo_) {}
TelaMissoes::TelaMissoes(Jogo& jogo_, int aba_) : TelaProvisoria(QStringLiteral("Missões")), jogo(jogo_), aba(aba_) {}
TelaCorreio::TelaCorreio(Jogo& jogo_, std::optional<int> mailId_)
    : TelaProvisoria(QStringLiteral("Correio")), jogo(jogo_), mailId(mailId_) {}
TelaAmigos::TelaAmigos(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Amigos")), jogo(jogo_) {}
TelaConfiguracoes::TelaConfiguracoes(int secao_, Jogo& jogo_)
    : TelaProvisoria(QStringLiteral("Configurações")), secao(secao_), jogo(jogo_) {}
TelaResgatarCodigo::TelaResgatarCodigo(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Resgatar código")), jogo(jogo_) {}
TelaNovidades::TelaNovidades() : TelaProvisoria(QStringLiteral("Novidades")) {}
TelaAdmin::TelaAdmin(Jogo& jogo_, QString aba_) : TelaProvisoria(QStringLiteral("Admin")), jogo(jogo_), aba(std::move(aba_)) {}
TelaTavrel::TelaTavrel(bool historico_) : TelaProvisoria(QStringLiteral("Relatos")), historico(historico_) {}
PainelAtualizacoes::PainelAtualizacoes() : TelaProvisoria(QStringLiteral("Atualizações")) {}

LogoVorane::LogoVorane(double altura, QString lingua, QWidget* pai) : QWidget(pai), _altura(altura) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* nome = new TextoVorane(QStringLiteral("VORANE"), tema::tituloEstilo(_altura * 0.5, {.espaco = 2}));
  layout->addWidget(new ImagemArte({.caminho = Arte::logoDe(lingua), .reserva = nome, .ajuste = AjusteArte::conter,
                                    .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .altura = _altura}));
}

QSize LogoVorane::sizeHint() const { return {static_cast<int>(_altura * 3.6), static_cast<int>(_altura)}; }

// ---- Layers ----

CamadaUnica::CamadaUnica(QWidget* filho, QWidget* pai) : QWidget(pai), _filho(filho ? filho : new QWidget) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(_filho);
}

EscopoAcervoPerfil::EscopoAcervoPerfil(LigacaoAcervoPerfil* ligacao, QWidget* filho) : CamadaUnica(filho), _ligacao(ligacao) {}

void EscopoAcervoPerfil::_vincular(LigacaoAcervoPerfil* ligacao, std::optional<QString> jogador, int geracao) {
  if (!ligacao) return;
  ligacao->jogador = std::move(jogador);
  ligacao->geracao = geracao;
}

void EscopoAcervoPerfil::vincular(std::optional<QString> jogador, int geracao) {
  if (jogador == _jogador && geracao == _geracao) return;
  _jogador = jogador;
  _geracao = geracao;
  _vincular(_ligacao, std::move(jogador), geracao);
  ++_publicacoes;
}

VinhetaDaCasa* VinhetaDaCasa::porCima(QWidget* filho) { return new VinhetaDaCasa(filho); }

TavrelCaptura::TavrelCaptura(QWidget* filho) : CamadaUnica(filho) { setObjectName(QStringLiteral("tavrel:captura")); }

CartaoConviteGrupo::CartaoConviteGrupo(Jogo& jogo_, std::function<QWidget*()> contextoDoTopo, QWidget* pai)
    : QWidget(pai), jogo(jogo_), _contextoDoTopo(std::move(contextoDoTopo)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

MundoPintor::MundoPintor(EstadoCliente& estado, std::function<void(MundoPintor&)> atualizar,
                         const NotificadorBase& repintar, QWidget* pai)
    : QWidget(pai), _estado(estado), _atualizar(std::move(atualizar)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&repintar, &NotificadorBase::mudou, this, qOverload<>(&QWidget::update));
  const Mapa& mapa = estado.mapa;
  const int colunas = std::max(1, static_cast<int>(std::ceil(mapa.arena.largura / Mapa::kCelula)));
  const int linhas = std::max(1, static_cast<int>(std::ceil(mapa.arena.altura / Mapa::kCelula)));
  _chao = QImage(colunas, linhas, QImage::Format_ARGB32_Premultiplied);
  for (int l = 0; l < linhas; ++l)
    for (int c = 0; c < colunas; ++c) {
      const bool livre = mapa.andavel((c + 0.5) * Mapa::kCelula, (l + 0.5) * Mapa::kCelula);
      _chao.setPixel(c, l, livre ? qRgb(0x1E, 0x3A, 0x34) : qRgb(0x0B, 0x12, 0x1A));
    }
}

void MundoPintor::paintEvent(QPaintEvent*) {
  if (_atualizar) _atualizar(*this);
  ++pinturas;
  QPainter p(this);
  p.fillRect(rect(), QColor(0x05, 0x08, 0x0D));
  p.setRenderHint(QPainter::Antialiasing);
  // World -> screen: the camera centre at the middle of the widget.
  p.translate(width() / 2.0, height() / 2.0);
  p.scale(escala, escala);
  p.translate(-camX, -camY);
  p.drawImage(QRectF(0, 0, _estado.arena.largura, _estado.arena.altura), _chao);
  const std::optional<int> meu = _estado.meuId;
  for (const UnidadeR& u : _estado.unidadesAgora()) {
    const QColor cor = u.time == 0 ? QColor(0x27, 0xE8, 0xD2) : QColor(0xFF, 0x4F, 0xA3);
    const double r = u.heroi() ? 28 : u.tipo == 9 ? 60 : 16;
    p.setPen(meu && u.id == *meu ? QPen(QColor(0xFF, 0xC6, 0x5C), 6) : Qt::NoPen);
    p.setBrush(u.vida > 0 ? cor : cor.darker(250));
    p.drawEllipse(QPointF(u.x, u.y), r, r);
  }
}
