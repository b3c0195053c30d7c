#include "src/chat_slim/telas/perfil.hpp"

#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The sheet's plate: the panel colour with rounded top corners; its content scrolls when it is
// taller than the sheet may be.
class Folha final : public QWidget {
public:
  Folha(const TemaChatSlim& t, QWidget* conteudo) : _tema(t) {
    setObjectName(QStringLiteral("chat-slim-acoes"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    _rolagem = new QScrollArea(this);
    _rolagem->setWidgetResizable(true);
    _rolagem->setFrameShape(QFrame::NoFrame);
    _rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _rolagem->setAutoFillBackground(false);
    _rolagem->viewport()->setAutoFillBackground(false);
    _rolagem->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget { background: transparent; border: none; }"));
    conteudo->setAutoFillBackground(false);
    _rolagem->setWidget(conteudo);
    l->addWidget(_rolagem);
  }
  QSize sizeHint() const override {
    const QSize s = _rolagem->widget()->sizeHint();
    return {std::max(s.width(), 420), s.height() + 2};
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QPainterPath c;
    c.moveTo(r.bottomLeft());
    c.lineTo(r.left(), r.top() + 14);
    c.quadTo(r.topLeft(), QPointF(r.left() + 14, r.top()));
    c.lineTo(r.right() - 14, r.top());
    c.quadTo(r.topRight(), QPointF(r.right(), r.top() + 14));
    c.lineTo(r.bottomRight());
    c.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(_tema.fundoTopo);
    p.drawPath(c);
  }

private:
  const TemaChatSlim& _tema;
  QScrollArea* _rolagem;
};

}  // namespace

namespace perfil {

QWidget* linha(const QString& valor, Gx icone, const QString& rotulo, bool perigo, const TemaChatSlim& t,
               std::function<void(QString)> fechar) {
  auto* l = new LinhaVorane({.titulo = rotulo,
                             .icone = icones::iconeDe(icone, perigo ? t.perigo : t.texto, 24),
                             .aoTocar = [fechar = std::move(fechar), valor] { fechar(valor); },
                             .compacta = true});
  l->setObjectName(QStringLiteral("chat-slim-acao-") + valor);
  return l;
}

QCoro::Task<bool> acoesRapidasDaFala(QWidget* contexto, AcoesDoJogadorSlim acoes, FalaRef fala, const TemaChatSlim& t,
                                     const TextosChatSlim& tx, std::function<QCoro::Task<bool>()> abrirPerfil) {
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav || !fala) co_return false;
  QPointer<QWidget> vivo = contexto;
  auto alvo = std::make_shared<QPointer<Rota>>();
  const auto fechar = [alvo](QString valor) {
    if (*alvo && (*alvo)->ehAtual() && (*alvo)->navegador()) (*alvo)->navegador()->fechar(std::move(valor));
  };
  auto* conteudo = new QWidget;
  auto* col = new QVBoxLayout(conteudo);
  col->setContentsMargins(16, 14, 16, 12);
  col->setSpacing(4);
  auto* nome = new TextoVorane(fala->autor.nome, t.estilo({.tamanho = 16, .peso = 900, .cor = t.nome}));
  nome->definirMaxLinhas(1);
  nome->setObjectName(QStringLiteral("chat-slim-acoes-nome"));
  col->addWidget(nome);
  // Always the original text, also when the list shows a translation.
  auto* texto = new TextoVorane(QStringLiteral("“") + fala->texto + QStringLiteral("”"),
                                t.estilo({.tamanho = 13, .peso = 500, .cor = t.textoSuave}));
  texto->definirMaxLinhas(2);
  texto->setObjectName(QStringLiteral("chat-slim-acoes-texto"));
  col->addWidget(texto);
  col->addSpacing(6);
  col->addWidget(linha(QStringLiteral("perfil"), Gx::perfil, tx.verPerfil, false, t, fechar));
  if (acoes.adicionarAmigo) col->addWidget(linha(QStringLiteral("amigo"), Gx::amigos, tx.adicionarAmigo, false, t, fechar));
  if (acoes.denunciarFala) col->addWidget(linha(QStringLiteral("fala"), Gx::bandeira, tx.denunciarMensagem, true, t, fechar));
  if (acoes.denunciarJogador)
    col->addWidget(linha(QStringLiteral("denunciar"), Gx::bandeira, tx.denunciarJogador, true, t, fechar));
  if (acoes.bloquear) col->addWidget(linha(QStringLiteral("bloquear"), Gx::cadeado, tx.bloquear, true, t, fechar));

  OpcoesPopup opcoes;
  opcoes.nome = QStringLiteral("chat-slim-acoes");
  opcoes.barreira = tema::cor(tema::cores::preto, 0x99 / 255.0);
  opcoes.posicionar = posicoes::inferior(560, 0.8);
  auto rota = std::make_unique<RotaPopup>(new Folha(t, conteudo), std::move(opcoes));
  *alvo = rota.get();
  const std::optional<QString> escolha = co_await nav->empurrar<QString>(std::move(rota));
  if (!escolha || !vivo) co_return false;
  if (*escolha == QLatin1String("perfil")) {
    if (!abrirPerfil) co_return false;
    co_return co_await abrirPerfil();
  }
  if (*escolha == QLatin1String("amigo")) {
    if (acoes.adicionarAmigo) co_await acoes.adicionarAmigo();
    co_return false;
  }
  if (*escolha == QLatin1String("fala")) {
    if (acoes.denunciarFala) co_await acoes.denunciarFala();
    co_return false;
  }
  if (*escolha == QLatin1String("denunciar")) {
    if (acoes.denunciarJogador) co_await acoes.denunciarJogador();
    co_return false;
  }
  if (*escolha == QLatin1String("bloquear")) {
    if (!acoes.bloquear) co_return false;
    co_return co_await acoes.bloquear();
  }
  co_return false;
}

}  // namespace perfil
