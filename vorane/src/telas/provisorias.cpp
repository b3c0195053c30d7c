#include "src/telas/provisorias.hpp"

#include "src/arte/arte.hpp"
#include "src/arte/arte_elementos.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/abertura/abertura.hpp"
#include "src/telas/intro/logo_vorane.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>


TelaProvisoria::TelaProvisoria(QString titulo, QWidget* pai) : QWidget(pai), _titulo(std::move(titulo)) {
  setFocusPolicy(Qt::StrongFocus);
}

void TelaProvisoria::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgba(tema::cores::fundo));
  tema::desenharTexto(p, QRectF(rect()), tema::tituloEstilo(22), _titulo, Qt::AlignCenter);
}

// ---- Homes of the root ----

TelaCondutaAuto::TelaCondutaAuto(Jogo& jogo_, bool raiz_)
    : TelaProvisoria(QStringLiteral("Conduta")), jogo(jogo_), raiz(raiz_) {}

TelaContaBloqueada::TelaContaBloqueada(Jogo& jogo_, RespostaJogoLimpo decisao_)
    : TelaProvisoria(QStringLiteral("Conta bloqueada")), jogo(jogo_), decisao(std::move(decisao_)) {}

LobbyOffline::LobbyOffline(Jogo& jogo_) : TelaProvisoria(QString()), jogo(jogo_) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 40, 24, 40);
  layout->setSpacing(28);
  layout->addWidget(new LogoVorane(70, jogo.lingua), 0, Qt::AlignHCenter);
  _semRede = new TelaSemRede([this] { [[maybe_unused]] auto t = _tentar(); },
                             [this] { [[maybe_unused]] auto t = Nav::tutorial(this, jogo); });
  _semRede->setMaximumWidth(520);
  layout->addStretch(1);
  layout->addWidget(_semRede, 0, Qt::AlignHCenter);
  layout->addStretch(2);
}

QCoro::Task<> LobbyOffline::_tentar() {
  const QPointer<LobbyOffline> vivo(this);
  _semRede->definirOcupado(true);
  bool ok = false;
  try {
    ok = co_await jogo.tentarDeNovo();
  } catch (...) {
  }
  if (!vivo) co_return;
  _semRede->definirOcupado(false);
  if (!ok) componentes::toast(this, Textos::de(this).t(QStringLiteral("sem_rede_texto")), true);
}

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

MedalhaoFala::MedalhaoFala(QString heroi_, int expressao_, QColor cor_, QWidget* pai)
    : QWidget(pai), heroi(std::move(heroi_)), expressao(std::clamp(expressao_, 0, 5)), cor(std::move(cor_)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MedalhaoFala::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double lado = std::min(width(), height());
  const QRectF r((width() - lado) / 2 + 1.5, (height() - lado) / 2 + 1.5, lado - 3, lado - 3);
  QRadialGradient fundo(r.center(), r.width() / 2);
  const QColor corHeroi = Arte::corHeroi(heroi);
  fundo.setColorAt(0, tema::misturar(corHeroi, Qt::white, 0.25));
  fundo.setColorAt(1, tema::misturar(corHeroi, QColor::fromRgba(tema::cores::fundo), 0.55));
  p.setPen(QPen(cor, 2));
  p.setBrush(fundo);
  p.drawEllipse(r);
  const QString inicial = heroi.left(1).toUpper();
  tema::desenharTexto(p, r, tema::tituloEstilo(lado * 0.42), inicial, Qt::AlignCenter, 1);
}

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

TavrelCaptura::TavrelCaptura(QWidget* filho) : CamadaUnica(filho) { setObjectName(QStringLiteral("tavrel:captura")); }

CartaoConviteGrupo::CartaoConviteGrupo(Jogo& jogo_, std::function<QWidget*()> contextoDoTopo, QWidget* pai)
    : QWidget(pai), jogo(jogo_), _contextoDoTopo(std::move(contextoDoTopo)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}
