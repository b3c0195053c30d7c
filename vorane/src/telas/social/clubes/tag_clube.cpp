/*
 * Loads one player's club label and paints it. Session and profile changes both lead to
 * _verificar, which compares a key of player and session with the last one and, if it differs,
 * empties the label and starts a numbered request. _pedir stores its answer only if its number is
 * still the newest, and _definirTexto then updates the size and the painting.
 */
#include "src/telas/social/clubes/tag_clube.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "ui/kit/tema.hpp"

#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

using tema::cores::acento;

// Shared by sizeHint and paintEvent, so the width measured is that of the text drawn.
tema::EstiloTexto estiloTag() { return tema::corpoEstilo(12, {.cor = QColor::fromRgba(acento), .peso = 700}); }

}  // namespace

TagClube::TagClube(Jogo& jogo_, std::optional<QString> jogador_, QWidget* pai)
    : QWidget(pai), jogo(jogo_), jogador(std::move(jogador_)) {
  setObjectName(QStringLiteral("tag-clube"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // A new session or another signed-in player makes the shown answer someone else's.
  connect(&jogo.api, &Api::geracaoSessaoMudou, this, [this] { _verificar(); });
  connect(&jogo, &Jogo::mudou, this, [this] { _verificar(); });
  _verificar();
}

QString TagClube::caminho() const {
  if (!jogador) return QStringLiteral("/clubes/perfil");
  return Api::rota({QStringLiteral("clubes"), QStringLiteral("perfil")}, {{QStringLiteral("id"), *jogador}});
}

QString TagClube::textoDe(const Json& documento) {
  if (!documento.is_object()) return {};
  const auto it = documento.find("clube");
  if (it == documento.end() || !it->is_object()) return {};
  return QStringLiteral("[") + textoServidor(*it, "tag") + QStringLiteral("] ") + textoServidor(*it, "nome");
}

QString TagClube::_chaveAtual() const {
  // Another player's tag depends only on the session; the own one also on who is signed in.
  const QString quem = jogador ? QString() : textoServidor(jogo.perfil(), "id");
  // With session 3, the signed-in player 7 gives "7|3" and another player's label gives "|3". The
  // bar is there in both cases, so the first key differs from the empty _chave and the
  // constructor's check sends a request.
  return quem + u'|' + QString::number(jogo.api.geracaoSessao());
}

void TagClube::_verificar() {
  const QString chave = _chaveAtual();
  if (chave == _chave) return;
  _chave = chave;
  _definirTexto(QString());
  [[maybe_unused]] auto t = _pedir(++_pedido);
}

QCoro::Task<> TagClube::_pedir(std::uint64_t pedido) {
  const QPointer<TagClube> vivo(this);
  Api& api = jogo.api;
  _carregando = true;
  QString texto;
  try {
    QCoro::Task<Json> leitura = api.get(caminho());
    texto = textoDe(co_await std::move(leitura));
  } catch (...) {
    // Any failure shows nothing.
  }
  // If request 2 starts while 1 is waiting, the answer to 1 finds _pedido at 2 and leaves both the
  // text and _carregando to request 2. The vivo test comes first because _pedido is a member.
  if (!vivo || pedido != _pedido) co_return;
  _carregando = false;
  _definirTexto(texto);
}

void TagClube::_definirTexto(const QString& texto) {
  if (texto == _texto) return;
  _texto = texto;
  setAccessibleName(_texto);
  setToolTip(_texto);
  updateGeometry();
  update();
}

QSize TagClube::sizeHint() const {
  if (_texto.isEmpty()) return {0, 0};
  const tema::EstiloTexto e = estiloTag();
  return {static_cast<int>(std::ceil(tema::larguraTexto(e, _texto))) + 1, static_cast<int>(std::ceil(e.alturaLinha()))};
}

QSize TagClube::minimumSizeHint() const {
  if (_texto.isEmpty()) return {0, 0};
  // Zero width lets a layout squeeze the label, which is then cut with an ellipsis.
  return {0, sizeHint().height()};
}

void TagClube::paintEvent(QPaintEvent*) {
  if (_texto.isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Plain text, one line, cut at the end with an ellipsis.
  tema::desenharTexto(p, QRectF(rect()), estiloTag(), _texto, Qt::AlignLeft | Qt::AlignVCenter, 1);
}
