/*
 * Builds one player row from a JSON object: an avatar button, a name over a second line, then the
 * caller's action buttons. Fields are read through `textoDe` and `inteiroDe`, so a missing or
 * oddly typed one turns into an empty text or level 1 instead of failing. The row keeps its own
 * copy of the player, and its accessors read from that copy. With `presenca` on, the second line
 * gains the presence label and colour and the avatar a dot. A tap on the avatar starts the public
 * profile card, while the trailing buttons carry their own callbacks.
 */
#include "src/telas/social/amigos/linha_jogador.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/social/amigos/perfil_publico.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "src/widgets/convite_grupo.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace amigos {

namespace {

using tema::cores::superficie;
using tema::cores::textoApagado;
// Used as the avatar's size, the button's fixed size and the origin for placing the dot; the three
// must stay equal for the dot to sit on the corner.
constexpr int ladoAvatar = 44;

QString texto(const Json& j, const char* chave) { return textoDe(j, chave).value_or(QString()); }

}  // namespace

int nivelDe(const Json& jogador) { return inteiroDe(jogador, "nivel").value_or(1); }

// Absent parts leave no separator behind: level 7 without a country and without `presenca` is just
// the level label and 7.
QString subtituloDe(const Textos& tx, const Json& jogador, bool presenca) {
  QString r = tx.t(QStringLiteral("nv")) + u' ' + tx.n(nivelDe(jogador));
  const QString pais = texto(jogador, "pais");
  if (!pais.isEmpty()) r += QStringLiteral(" · ") + pais;
  if (presenca) r += QStringLiteral(" · ") + convite_grupo::rotuloPresenca(tx, jogador);
  return r;
}

// ---- The small button ----

BotaoMini::BotaoMini(ParamsBotaoMini params, QWidget* pai)
    : IconeToque(params.carregando ? static_cast<QWidget*>(new GiroVorane) : nullptr,
                 {.aoTocar = params.carregando ? std::function<void()>() : params.aoTocar,
                  .rotulo = params.rotulo,
                  .cor = params.cor,
                  .tamanho = 22},
                 pai),
      _mini(std::move(params)) {
  setObjectName(QStringLiteral("botao-mini"));
  // The base was given either a spinner as its child or null, so the glyph is set just for the
  // idle state. A loading button also got an empty callback, which keeps it from acting twice.
  if (!_mini.carregando) definirGlifo(_mini.glifo);
  setToolTip(_mini.rotulo);
}

// ---- The row ----

LinhaJogador::LinhaJogador(Json jogador_, Jogo& jogo, std::vector<QWidget*> acoes, bool presenca_,
                           std::optional<QString> subtitulo, QWidget* pai)
    : QWidget(pai), jogador(std::move(jogador_)), presenca(presenca_), _jogo(jogo), _acoes(std::move(acoes)) {
  setObjectName(QStringLiteral("linha-jogador"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  const Textos tx(jogo.lingua);
  const QString nomeJogador = nome();

  auto* linha = new QHBoxLayout(this);
  // 4 px around the box plus 5 px inside it.
  linha->setContentsMargins(5, 4 + 5, 5, 4 + 5);
  linha->setSpacing(8);

  // The small picture is preferred and the full one is the fallback; when both are absent the
  // avatar receives an empty photo URL.
  QString foto = texto(jogador, "foto_mini_url");
  if (foto.isEmpty()) foto = texto(jogador, "foto_url");
  // No photo headers: a photo path under the game API shows the fallback instead.
  _avatar = new AvatarVorane({.id = id(),
                              .nome = nomeJogador,
                              .avatar = texto(jogador, "avatar"),
                              .moldura = texto(jogador, "moldura"),
                              .fotoUrl = foto,
                              .cabecalhos = {},
                              .base = jogo.api.base,
                              .tamanho = ladoAvatar,
                              .acervo = true});
  // The avatar lies inside the touch control, so it must let mouse events through or it would take
  // the taps itself.
  _avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPointer<LinhaJogador> vivo(this);
  Jogo* j = &jogo;
  const QString idJogador = id();
  // The callback holds a guarded pointer to the row and its own copy of the id, since lists are
  // rebuilt while the screen lives. The task is not awaited: the card runs on by itself.
  _botaoAvatar = new ToqueVorane(_avatar, {.aoTocar = [vivo, j, idJogador] {
                                             if (!vivo) return;
                                             [[maybe_unused]] auto t = abrirPerfilPublico(vivo, *j, idJogador);
                                           },
                                           .rotulo = nomeJogador + QStringLiteral(". ") + tx.t(QStringLiteral("ver_perfil")),
                                           .tamanhoMinimo = ladoAvatar});
  _botaoAvatar->setObjectName(QStringLiteral("linha-jogador-avatar"));
  _botaoAvatar->setFixedSize(ladoAvatar, ladoAvatar);
  if (presenca) {
    _bolinha = convite_grupo::bolinhaPresenca(jogador, _botaoAvatar);
    // The helper's result may be null, in which case the avatar stays without a dot. A 10 px dot
    // would land at 44 - 2 - 10 = 32 on both axes.
    if (_bolinha) {
      _bolinha->setObjectName(QStringLiteral("linha-jogador-presenca"));
      // Over the avatar's bottom-right corner, 2 px in from both edges.
      _bolinha->move(ladoAvatar - 2 - _bolinha->width(), ladoAvatar - 2 - _bolinha->height());
    }
  }
  linha->addWidget(_botaoAvatar, 0, Qt::AlignVCenter);

  auto* bloco = new QVBoxLayout;
  bloco->setContentsMargins(0, 0, 0, 0);
  bloco->setSpacing(1);
  _nome = new TextoVorane(nomeJogador, tema::corpoEstilo(14, {.peso = 800}));
  _nome->setObjectName(QStringLiteral("linha-jogador-nome"));
  _nome->definirMaxLinhas(1);
  // Ignoring the width hint lets a long name shrink to the space left, rather than pushing the
  // action buttons out of the row.
  _nome->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  const QColor cor = presenca ? convite_grupo::corPresenca(jogador) : QColor::fromRgba(textoApagado);
  // A caller's subtitle replaces the computed text but not the colour, which still follows
  // `presenca`.
  _subtitulo = new TextoVorane(subtitulo.value_or(subtituloDe(tx, jogador, presenca)), tema::corpoEstilo(11.5, {.cor = cor}));
  _subtitulo->setObjectName(QStringLiteral("linha-jogador-subtitulo"));
  _subtitulo->definirMaxLinhas(1);
  _subtitulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bloco->addStretch(1);
  bloco->addWidget(_nome);
  bloco->addWidget(_subtitulo);
  bloco->addStretch(1);
  linha->addLayout(bloco, 1);

  // Adding them to the layout makes the row their parent, so they are destroyed with it.
  for (QWidget* acao : _acoes) linha->addWidget(acao, 0, Qt::AlignVCenter);
}

QString LinhaJogador::id() const { return texto(jogador, "id"); }
QString LinhaJogador::nome() const { return texto(jogador, "nome"); }
QString LinhaJogador::subtitulo() const { return _subtitulo->texto(); }
QColor LinhaJogador::corSubtitulo() const { return _subtitulo->estilo().cor; }

void LinhaJogador::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The top and bottom 4 px stay unpainted, so rows stacked with no spacing show 8 px between
  // their boxes.
  p.fillRect(rect().adjusted(0, 4, 0, -4), tema::cor(superficie, 0.85));
}

}  // namespace amigos
