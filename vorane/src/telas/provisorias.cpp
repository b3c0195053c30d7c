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

// ---- Destinations ----

TelaTemporada::TelaTemporada(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Temporada")), jogo(jogo_) {}

TelaLoja::TelaLoja(Jogo& jogo_, QString aba_) : TelaProvisoria(QStringLiteral("Loja")), jogo(jogo_), aba(std::move(aba_)) {}

TelaColecao::TelaColecao(Jogo& jogo_, int aba_) : TelaProvisoria(QStringLiteral("Coleção")), jogo(jogo_), aba(aba_) {}

TelaPerfil::TelaPerfil(Jogo& jogo_, int aba_, std::optional<QString> jogador_)
    : TelaProvisoria(QStringLiteral("Perfil")), jogo(jogo_), aba(aba_), jogador(std::move(jogador_)) {}


TelaRanking::TelaRanking(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Ranking")), jogo(jogo_) {}
TelaClubes::TelaClubes(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Clubes")), jogo(jogo_) {}
TelaWiki::TelaWiki(Jogo& jogo_, QString secao_) : TelaProvisoria(QStringLiteral("Wiki")), jogo(jogo_), secao(std::move(secao_)) {}
TelaHerois::TelaHerois(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Heróis")), jogo(jogo_) {}
TelaHeroi::TelaHeroi(Jogo& jogo_, QString heroi_) : TelaProvisoria(QStringLiteral("Herói")), jogo(jogo_), heroi(std::move(heroi_)) {}
TelaLoadouts::TelaLoadouts(Jogo& jogo_, std::optional<QString> heroi_)
    : TelaProvisoria(QStringLiteral("Loadouts")), jogo(jogo_), heroi(std::move(heroi_)) {}
TelaPasse::TelaPasse(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Passe")), jogo(jogo_) {}
TelaMissoes::TelaMissoes(Jogo& jogo_, int aba_) : TelaProvisoria(QStringLiteral("Missões")), jogo(jogo_), aba(aba_) {}
TelaAmigos::TelaAmigos(Jogo& jogo_) : TelaProvisoria(QStringLiteral("Amigos")), jogo(jogo_) {}
TelaAdmin::TelaAdmin(Jogo& jogo_, QString aba_) : TelaProvisoria(QStringLiteral("Admin")), jogo(jogo_), aba(std::move(aba_)) {}
TelaTavrel::TelaTavrel(bool historico_) : TelaProvisoria(QStringLiteral("Relatos")), historico(historico_) {}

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

void comunidade_kelmora::abrirComunidadeKelmora(QWidget* contexto, Jogo&, std::optional<QString> conviteOficial) {
  provisorios::chamadas().append(QStringLiteral("comunidade_kelmora::abrirComunidadeKelmora") +
                                 (conviteOficial ? QStringLiteral(":") + *conviteOficial : QString()));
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


FaixaMigrarParaPlay::FaixaMigrarParaPlay(Jogo& jogo_, bool compacta_, QWidget* pai) : QWidget(pai), jogo(jogo_), compacta(compacta_) {}

IconePapel::IconePapel(std::optional<Papel> papel_, double tamanho_, QColor cor_, QWidget* pai)
    : QWidget(pai), papel(papel_), tamanho(tamanho_), cor(std::move(cor_)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize IconePapel::sizeHint() const {
  const int l = static_cast<int>(std::ceil(tamanho));
  return {l, l};
}

void IconePapel::pintar(QPainter& p, std::optional<Papel> papel, const QRectF& caixa, const QColor& cor) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c = caixa.center();
  const double r = std::min(caixa.width(), caixa.height()) / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(cor);
  QPainterPath forma;
  switch (papel ? static_cast<int>(*papel) : -1) {
    case 0:  // guardian: a shield
      forma.moveTo(c.x() - r * 0.8, c.y() - r * 0.8);
      forma.lineTo(c.x() + r * 0.8, c.y() - r * 0.8);
      forma.lineTo(c.x() + r * 0.8, c.y());
      forma.lineTo(c.x(), c.y() + r);
      forma.lineTo(c.x() - r * 0.8, c.y());
      break;
    case 1:  // vanguard: a square
      forma.addRect(QRectF(c.x() - r * 0.75, c.y() - r * 0.75, r * 1.5, r * 1.5));
      break;
    case 2:  // duelist: a blade
      forma.moveTo(c.x(), c.y() - r);
      forma.lineTo(c.x() + r * 0.35, c.y() + r);
      forma.lineTo(c.x() - r * 0.35, c.y() + r);
      break;
    case 3:  // arcanist: a star of four points
      for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4 - M_PI / 2;
        const double raio = i % 2 ? r * 0.35 : r;
        const QPointF q(c.x() + raio * std::cos(a), c.y() + raio * std::sin(a));
        if (i == 0) forma.moveTo(q);
        else forma.lineTo(q);
      }
      break;
    case 4:  // marksman: a ring
      forma.addEllipse(c, r * 0.9, r * 0.9);
      forma.addEllipse(c, r * 0.45, r * 0.45);
      break;
    case 5:  // weaver: a leaf
      forma.moveTo(c.x(), c.y() - r);
      forma.quadTo(c.x() + r, c.y(), c.x(), c.y() + r);
      forma.quadTo(c.x() - r, c.y(), c.x(), c.y() - r);
      break;
    default:  // every role: four dots
      for (const auto& d : {QPointF(0, -0.55), QPointF(0.55, 0), QPointF(0, 0.55), QPointF(-0.55, 0)})
        forma.addEllipse(QPointF(c.x() + d.x() * r, c.y() + d.y() * r), r * 0.3, r * 0.3);
  }
  forma.closeSubpath();
  forma.setFillRule(Qt::OddEvenFill);
  p.drawPath(forma);
  p.restore();
}

void IconePapel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  pintar(p, papel, QRectF(rect()), cor);
}



