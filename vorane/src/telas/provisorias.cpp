#include "src/telas/provisorias.hpp"

#include "src/estado/texto_servidor.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/fila.hpp"
#include "src/servicos/som.hpp"

#include "src/servicos/acervo_perfil.hpp"

#include "src/arte/arte.hpp"
#include "src/arte/arte_elementos.hpp"
#include "src/partida/arte_partida.hpp"
#include "src/partida/estado_cliente.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/remake_partida.hpp"
#include "src/telas/lobby_interno.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QMouseEvent>
#include <QRegularExpression>
#include <QPointer>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>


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

TelaEntrada::TelaEntrada(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Entrar")), jogo(jogo_) {}

// ---- Destinations ----

TelaTemporada::TelaTemporada(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Temporada")), jogo(jogo_) {}

TelaLoja::TelaLoja(Jogo& jogo_, QString aba_) : TelaProvisoria(QStringLiteral("Loja")), jogo(jogo_), aba(std::move(aba_)) {}

TelaColecao::TelaColecao(Jogo& jogo_, int aba_) : TelaProvisoria(QStringLiteral("Coleção")), jogo(jogo_), aba(aba_) {}

TelaPerfil::TelaPerfil(Jogo& jogo_, int aba_, std::optional<QString> jogador_)
    : TelaProvisoria(QStringLiteral("Perfil")), jogo(jogo_), aba(aba_), jogador(std::move(jogador_)) {}


TelaEspectador::TelaEspectador(PartidaPronta pronta_) : TelaProvisoria(QStringLiteral("Espectador")), pronta(std::move(pronta_)) {}

TelaReplay::TelaReplay(Jogo& jogo_, QString partidaId_)
    : TelaProvisoria(QStringLiteral("Replay")), jogo(jogo_), partidaId(std::move(partidaId_)) {}

TelaRanking::TelaRanking(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Ranking")), jogo(jogo_) {}
TelaClubes::TelaClubes(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Clubes")), jogo(jogo_) {}
TelaCronicas::TelaCronicas(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Crônicas")), jogo(jogo_) {}
TelaWiki::TelaWiki(Jogo& jogo_, QString secao_) : TelaProvisoria(QStringLiteral("Wiki")), jogo(jogo_), secao(std::move(secao_)) {}
TelaLoadouts::TelaLoadouts(Jogo& jogo_, std::optional<QString> heroi_)
    : TelaProvisoria(QStringLiteral("Loadouts")), jogo(jogo_), heroi(std::move(heroi_)) {}
TelaPasse::TelaPasse(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Passe")), jogo(jogo_) {}
TelaMissoes::TelaMissoes(Jogo& jogo_, int aba_) : TelaProvisoria(QStringLiteral("Missões")), jogo(jogo_), aba(aba_) {}
TelaCorreio::TelaCorreio(Jogo& jogo_, std::optional<int> mailId_)
    : TelaProvisoria(QStringLiteral("Correio")), jogo(jogo_), mailId(mailId_) {}
TelaAmigos::TelaAmigos(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Amigos")), jogo(jogo_) {}
TelaResgatarCodigo::TelaResgatarCodigo(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Resgatar código")), jogo(jogo_) {}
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

int EscopoAcervoPerfil::_vincular(LigacaoAcervoPerfil* ligacao, std::optional<QString> jogador, int geracao) {
  if (!ligacao) return -1;
  ligacao->sessao().vincular(std::move(jogador), geracao);
  return ligacao->sessao().geracao();
}

void EscopoAcervoPerfil::vincular(std::optional<QString> jogador, int geracao) {
  if (jogador == _jogador && geracao == _geracao) return;
  _jogador = jogador;
  _geracao = geracao;
  const int geracaoSessao = _vincular(_ligacao, std::move(jogador), geracao);
  if (geracaoSessao == _geracaoSessao && _ligacao) return;
  _geracaoSessao = geracaoSessao;
  ++_publicacoes;
}

RetratoPerfilAcervo::RetratoPerfilAcervo(QString jogador_, QWidget* retrato, QWidget* moldura, QWidget* pai)
    : QWidget(pai), jogador(std::move(jogador_)), _retrato(retrato), _moldura(moldura) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (_retrato) _retrato->setParent(this);
  if (_moldura) {
    _moldura->setParent(this);
    _moldura->raise();
  }
}

void RetratoPerfilAcervo::resizeEvent(QResizeEvent*) {
  for (QWidget* w : {_retrato, _moldura})
    if (w) w->move((width() - w->width()) / 2, (height() - w->height()) / 2);
}

TavrelCaptura::TavrelCaptura(QWidget* filho) : CamadaUnica(filho) { setObjectName(QStringLiteral("tavrel:captura")); }

QCoro::Task<> jogo_limpo::avisoJogoLimpoSePreciso(QWidget* contexto, Jogo&) {
  const QString nome = QStringLiteral("jogo_limpo::avisoJogoLimpoSePreciso");
  co_await provisorios::mostrarSePendente(contexto, nome);
}

QCoro::Task<> jogo_limpo::justificativaSePendente(QWidget* contexto, Jogo&) {
  const QString nome = QStringLiteral("jogo_limpo::justificativaSePendente");
  co_await provisorios::mostrarSePendente(contexto, nome);
}

QCoro::Task<> jogo_limpo::nomeObrigatorioSePreciso(QWidget* contexto, Jogo&) {
  const QString nome = QStringLiteral("jogo_limpo::nomeObrigatorioSePreciso");
  co_await provisorios::mostrarSePendente(contexto, nome);
}

QCoro::Task<bool> jogo_limpo::conviteLigarContaSePreciso(QWidget* contexto, Jogo&) {
  const QString nome = QStringLiteral("jogo_limpo::conviteLigarContaSePreciso");
  const bool mostrado = co_await provisorios::mostrarSePendente(contexto, nome);
  co_return mostrado;
}

QCoro::Task<bool> guia::rodarGuia(QWidget* contexto, Jogo&, AcaoGuia, std::map<AlvoGuia, QString>, bool doZero) {
  const QString nome = doZero ? QStringLiteral("guia::rodarGuia:zero") : QStringLiteral("guia::rodarGuia");
  co_await provisorios::mostrarSePendente(contexto, nome);
  co_return true;
}

Notificador<int>& guia::pedidoReverGuia() {
  static Notificador<int> pedido{0};
  return pedido;
}

void guia::pedirReverTutorial(QWidget* contexto) {
  if (Navegador* nav = contexto ? Navegador::de(contexto) : nullptr) nav->fecharAte([](const Rota&) { return false; });
  pedidoReverGuia().definir(pedidoReverGuia().valor() + 1);
}

void comunidade_kelmora::abrirComunidadeKelmora(QWidget* contexto, Jogo&) {
  provisorios::chamadas().append(QStringLiteral("comunidade_kelmora::abrirComunidadeKelmora"));
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav) return;
  [[maybe_unused]] auto pagina = nav->empurrar(componentes::rota(new TelaProvisoria(QStringLiteral("Kelmora"))));
}

TelaArenaTatica::TelaArenaTatica(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Arena Tática")), jogo(jogo_) {}

MarcaZelvancia::MarcaZelvancia(double tamanho, bool mostrarNome, QWidget* pai)
    : QWidget(pai), _tamanho(tamanho), _mostrarNome(mostrarNome) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize MarcaZelvancia::sizeHint() const {
  const double nome = _mostrarNome ? tema::larguraTexto(tema::tituloEstilo(_tamanho * 0.5, {.espaco = 2}), QStringLiteral("ZELVÂNCIA")) + 14 : 0;
  return {static_cast<int>(_tamanho + nome), static_cast<int>(_tamanho)};
}

void MarcaZelvancia::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = std::min<double>(_tamanho, height());
  const QPointF c(s / 2, height() / 2.0);
  QPolygonF losango({{c.x(), c.y() - s / 2}, {c.x() + s / 2.6, c.y()}, {c.x(), c.y() + s / 2}, {c.x() - s / 2.6, c.y()}});
  p.setPen(QPen(QColor::fromRgba(tema::cores::ouro), 2));
  p.setBrush(tema::cor(tema::cores::ouro, 0.25));
  p.drawPolygon(losango);
  if (!_mostrarNome) return;
  tema::desenharTexto(p, QRectF(s + 8, 0, width() - s - 8, height()), tema::tituloEstilo(_tamanho * 0.5, {.cor = QColor::fromRgba(tema::cores::ouro), .espaco = 2}),
                      QStringLiteral("ZELVÂNCIA"), Qt::AlignLeft | Qt::AlignVCenter, 1);
}

EntradaChatSocial::EntradaChatSocial(Jogo& jogo_, QWidget* pai) : QWidget(pai), jogo(jogo_) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EntradaChatSocial::paintEvent(QPaintEvent*) {
  QPainter p(this);
  icones::desenhar(p, Gx::chat, QRectF(8, 8, 20, 20), QColor::fromRgba(tema::cores::textoApagado));
}

BeneficiosLoja::BeneficiosLoja(Jogo& jogo_, Json beneficios_, bool compacto_, QWidget* pai)
    : QWidget(pai), jogo(jogo_), beneficios(std::move(beneficios_)), compacto(compacto_) {}

DirigivelOferta::DirigivelOferta(Jogo& jogo_, bool grande_, QWidget* pai) : QWidget(pai), jogo(jogo_), grande(grande_) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

TarjaAtualizacao::TarjaAtualizacao(QWidget* pai) : QWidget(pai) {}

FaixaMigrarParaPlay::FaixaMigrarParaPlay(Jogo& jogo_, bool compacta_, QWidget* pai) : QWidget(pai), jogo(jogo_), compacta(compacta_) {}

namespace recompensas {

QString nomeRecompensa(const Textos& tx, const Json& r) {
  const auto texto = [&r](const char* chave) {
    const auto it = r.find(chave);
    return it != r.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
  };
  double qtd = 1;
  if (const auto it = r.find("qtd"); it != r.end() && it->is_number() && std::isfinite(it->get<double>())) qtd = it->get<double>();
  const QString tipo = texto("tipo");
  static const std::map<QString, QString> unidades{{QStringLiteral("lumens"), QStringLiteral("m_lumens")},
                                                   {QStringLiteral("prismas"), QStringLiteral("m_prismas")},
                                                   {QStringLiteral("xp_conta"), QStringLiteral("xp_conta")},
                                                   {QStringLiteral("xp_passe"), QStringLiteral("xp_passe")}};
  if (const auto u = unidades.find(tipo); u != unidades.end()) return tx.n(qtd) + u' ' + tx.t(u->second);
  if (tipo == QLatin1String("heroi")) {
    const std::string id = texto("id").toStdString();
    return herois::heroiExiste(id) ? QString::fromUtf8(herois::heroiPorId(id).nome.em(tx.idioma().toStdString()))
                                   : tx.t(QStringLiteral("heroi"));
  }
  if (tipo == QLatin1String("skin") || tipo == QLatin1String("avatar") || tipo == QLatin1String("moldura")) return tx.t(tipo);
  if (tipo == QLatin1String("passe")) return tx.t(QStringLiteral("passe_premium"));
  return tipo;
}

}  // namespace recompensas

IconeRecompensa::IconeRecompensa(Json recompensa_, double tamanho_, QWidget* pai)
    : QWidget(pai), recompensa(std::move(recompensa_)), tamanho(tamanho_) {
  setFixedSize(qRound(tamanho), qRound(tamanho));
  const auto it = recompensa.find("tipo");
  const QString tipo = it != recompensa.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  QWidget* filho = nullptr;
  if (tipo == QLatin1String("lumens") || tipo == QLatin1String("prismas")) {
    filho = new IconeMoeda(tipo, tamanho);
  } else if (tipo == QLatin1String("heroi")) {
    const auto id = recompensa.find("id");
    const QString heroi = id != recompensa.end() && id->is_string() ? QString::fromStdString(id->get<std::string>()) : QString();
    filho = new IconeHeroi({.heroi = heroi, .tamanho = tamanho});
  } else {
    filho = icones::iconeDe(tipo == QLatin1String("xp_passe") || tipo == QLatin1String("passe") ? Gx::passe : Gx::estrela,
                            QColor::fromRgba(tema::cores::ouro), tamanho);
  }
  l->addWidget(filho);
}


// ---- Sections of the settings screen built by later work ----

// Stand-ins for the settings' account, protections and help sections: the section's name.
namespace {
QWidget* secaoProvisoria(const QString& titulo) {
  auto* w = new TextoVorane(titulo, tema::tituloEstilo(18));
  w->setObjectName(QStringLiteral("cfg-secao-provisoria"));
  w->definirAlinhamento(Qt::AlignCenter);
  return w;
}
}  // namespace

QWidget* TelaConfiguracoes::_secaoConta(const Textos& tx, const Json&) { return secaoProvisoria(tx.t(QStringLiteral("conta"))); }
QWidget* TelaConfiguracoes::_secaoProtecoes(const Textos& tx, const Json&) { return secaoProvisoria(tx.t(QStringLiteral("protecoes"))); }
QWidget* TelaConfiguracoes::_secaoAjuda(const Textos& tx) { return secaoProvisoria(tx.t(QStringLiteral("ajuda"))); }
