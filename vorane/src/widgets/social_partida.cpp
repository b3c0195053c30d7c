/*
 * Builds the dialogs around a finished match: honouring a player, reporting one, and the detail
 * panel with both teams' rows. Each public coroutine hands a panel builder to
 * `componentes::abrirPainel` and waits for it; the honour and report ones then post the choice and
 * show a toast or the error. The detail panel loads its document through `CarregaApi`, and its
 * rows and honour button start the other two flows. An honour that was recorded makes the detail
 * load again. Widgets can vanish during a wait, so the coroutines hold them in `QPointer` and test
 * it before showing anything.
 */
#include "src/widgets/social_partida.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "dados/arenas.hpp"
#include "dados/itens.hpp"
#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/resultado_documento.hpp"
#include "src/servicos/tarefas.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace social_partida {

namespace {

using resultado::inteiro;
using resultado::texto;
using resultado::verdadeiro;

using tarefas::semEsperar;

// Any value other than 0 gives the second team's name, so callers pass 0 or 1.
QString nomeTime(const Textos& tx, int time) { return tx.t(time == 0 ? QStringLiteral("time_aurora") : QStringLiteral("time_umbra")); }

// An empty "heroi" becomes "aegis", so the hero icon is always asked for with a non-empty id.
QString heroiDe(const Json& jogador) {
  const QString h = texto(jogador, "heroi");
  return h.isEmpty() ? QStringLiteral("aegis") : h;
}

// A transparent vertical scroll area around `coluna`.
QScrollArea* rolagem(QWidget* coluna) {
  auto* r = new QScrollArea;
  r->setFrameShape(QFrame::NoFrame);
  // The column follows the viewport's width; with the horizontal bar off, height is the one
  // direction that scrolls.
  r->setWidgetResizable(true);
  r->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  r->setAttribute(Qt::WA_TranslucentBackground);
  r->viewport()->setAutoFillBackground(false);
  r->setStyleSheet(QStringLiteral("background: transparent;"));
  coluna->setAttribute(Qt::WA_TranslucentBackground);
  // The scroll area takes ownership of `coluna` here. Callers give the column its layout and rows
  // before this call, because Qt needs the layout in place when the widget is set.
  r->setWidget(coluna);
  return r;
}

// The colour is the muted text colour; the caller chooses the size and owns the label until it
// goes into a layout.
TextoVorane* textoApagado(const QString& t, double tamanho) {
  auto* w = new TextoVorane(t, tema::corpoEstilo(tamanho, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  return w;
}

// ---- Honour ----

struct EscolhaHonra {
  // The honoured player's slot in the match; together with `tipo` it forms the body of the post in
  // `abrirHonra`.
  int slot;
  QString tipo;
};

// One honour button: the kind's glyph over its label, in the kind's colour.
QWidget* botaoHonra(const Textos& tx, const TipoHonra& tipo, const QString& nome, std::function<void()> aoTocar) {
  const QColor cor = QColor::fromRgba(tipo.cor);
  auto* conteudo = new QWidget;
  // The glyph and the label let the mouse through, so a press on them lands on the `ToqueVorane`
  // around them.
  conteudo->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* l = new QVBoxLayout(conteudo);
  l->setContentsMargins(2, 2, 2, 2);
  l->setSpacing(2);
  l->addWidget(icones::iconeDe(tipo.glifo, cor, 24), 0, Qt::AlignHCenter);
  const QString rotulo = tx.t(QString::fromLatin1(tipo.chave));
  l->addWidget(new TextoVorane(rotulo, tema::corpoEstilo(10.5, {.cor = cor, .peso = 700})), 0, Qt::AlignHCenter);
  // The accessible label joins the verb, the player's name and the kind, since the same kinds
  // repeat on every row and the kind alone would not tell whose button it is.
  auto* b = new ToqueVorane(conteudo, {.aoTocar = std::move(aoTocar),
                                       .rotulo = tx.t(QStringLiteral("honrar")) + u' ' + nome + QStringLiteral(": ") + rotulo,
                                       .tamanhoMinimo = 48});
  b->setObjectName(QStringLiteral("honra-") + QString::fromLatin1(tipo.tipo));
  return b;
}

// `jaDei` picks the mode. Without it each player with a slot gets a row of honour buttons, and a
// tap calls `fechar` with the choice. With it nothing can be chosen: the rows are plain and the
// one honoured earlier is marked. An empty `jogadores` leaves the list bare and changes the text
// under the heading.
QWidget* conteudoHonra(const Textos& tx, const std::vector<Json>& jogadores, std::optional<int> jaDei,
                       std::function<void(EscolhaHonra)> fechar) {
  auto* painel = new QWidget;
  painel->setObjectName(QStringLiteral("painel-honra"));
  auto* l = new QVBoxLayout(painel);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("honrar_titulo"))));
  auto* texto = textoApagado(tx.t(jogadores.empty() ? QStringLiteral("sem_outros_humanos") : QStringLiteral("honrar_texto")), 12.5);
  texto->setObjectName(QStringLiteral("honra-texto"));
  l->addWidget(texto);
  l->addSpacing(6);
  auto* coluna = new QWidget;
  auto* lc = new QVBoxLayout(coluna);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->setSpacing(4);
  for (const Json& j : jogadores) {
    // The label declared above as `texto` hides the function of that name in this scope, hence the
    // qualified call.
    const QString nome = resultado::texto(j, "nome");
    const std::optional<int> slot = inteiro(j, "slot");
    const std::optional<int> time = inteiro(j, "time");
    QWidget* direita = nullptr;
    bool selecionada = false;
    if (!jaDei) {
      // The post identifies the player by slot, so a player without one is listed with no buttons.
      if (slot) {
        direita = new QWidget;
        auto* lb = new QHBoxLayout(direita);
        lb->setContentsMargins(0, 0, 0, 0);
        lb->setSpacing(4);
        for (const TipoHonra& tipo : tiposHonra) {
          // The choice is copied into each button's callback because the tap comes long after this
          // loop has ended.
          const EscolhaHonra escolha{*slot, QString::fromLatin1(tipo.tipo)};
          lb->addWidget(botaoHonra(tx, tipo, nome, [fechar, escolha] { fechar(escolha); }));
        }
      }
    } else if (slot == jaDei) {
      // `jaDei` holds a value in this branch, so a row without a slot never matches. With `jaDei`
      // at 3, the row whose slot is 3 gets the gold glyph and the selected look, and the others
      // stay bare.
      direita = icones::iconeDe(Gx::honra, QColor::fromRgba(tema::cores::ouro), 26);
      direita->setObjectName(QStringLiteral("honra-dada"));
      selecionada = true;
    }
    auto* linha = new LinhaVorane({.titulo = nome,
                                   .subtitulo = time ? nomeTime(tx, *time) : QString(),
                                   .icone = static_cast<QWidget*>(new IconeHeroi({.heroi = heroiDe(j), .tamanho = 38, .lingua = tx.idioma()})),
                                   .direita = direita,
                                   .selecionada = selecionada,
                                   .compacta = true});
    linha->setObjectName(QStringLiteral("honra-linha"));
    lc->addWidget(linha);
  }
  // The stretch takes the spare height, so a short list stays at the top instead of spreading out.
  lc->addStretch(1);
  l->addWidget(rolagem(coluna), 1);
  return painel;
}

// ---- Report ----

QWidget* conteudoDenuncia(const Textos& tx, const QString& nome, bool comPartida, std::function<void(QString)> fechar) {
  // Lists the reasons as rows; tapping one closes the panel with that reason's id, and there is no
  // further confirmation before `denunciarJogador` posts it.
  auto* painel = new QWidget;
  painel->setObjectName(QStringLiteral("painel-denuncia"));
  auto* l = new QVBoxLayout(painel);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("denunciar_x"), {{QStringLiteral("x"), nome}})));
  // The note about the match evidence appears just when the report carries a match id.
  if (comPartida) {
    auto* nota = textoApagado(tx.t(QStringLiteral("denuncia_prova")), 12);
    nota->setObjectName(QStringLiteral("denuncia-prova"));
    l->addWidget(nota);
    l->addSpacing(6);
  }
  auto* coluna = new QWidget;
  auto* lc = new QVBoxLayout(coluna);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->setSpacing(2);
  for (const MotivoDenuncia& m : motivosDenuncia) {
    // Reasons that make sense just inside a match are left out when there is no match to attach,
    // as in a report without `partidaId`.
    if (m.soPartida && !comPartida) continue;
    const QString motivo = QString::fromLatin1(m.motivo);
    auto* linha = new LinhaVorane({.titulo = tx.t(QString::fromLatin1(m.chave)),
                                   .direita = icones::iconeDe(Gx::avancar, QColor::fromRgba(tema::cores::textoApagado), 18),
                                   .aoTocar = [fechar, motivo] { fechar(motivo); },
                                   .compacta = true});
    linha->setObjectName(QStringLiteral("denuncia-") + motivo);
    lc->addWidget(linha);
  }
  lc->addStretch(1);
  l->addWidget(rolagem(coluna), 1);
  return painel;
}

// ---- Match detail ----

// The small dark-blue chip of the "AI" tag.
class ChipIa final : public QWidget {
public:
  explicit ChipIa(QString texto) : _texto(std::move(texto)), _estilo(tema::corpoEstilo(10, {.peso = 700})) {
    setObjectName(QStringLiteral("linha-ia"));
    // The chip never stretches: it is the measured text rounded up, plus 8 pixels across and 2
    // down. A text 11.3 wide gives 12 + 8 = 20 pixels. The style must be set before this line,
    // which the initialiser list ensures.
    setFixedSize(qCeil(tema::larguraTexto(_estilo, _texto)) + 8, qCeil(_estilo.alturaLinha()) + 2);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0xFF1B3A66));
    p.drawRoundedRect(QRectF(rect()), 3, 3);
    tema::desenharTexto(p, QRectF(rect()), _estilo, _texto, Qt::AlignCenter);
  }

private:
  QString _texto;
  tema::EstiloTexto _estilo;
};

// Both the detail request and the honour post get their path here, so the two stay in step:
// "partidas", the match id, then the action.
QString caminhoDe(const QString& partidaId, const QString& acao) { return Api::rota({QStringLiteral("partidas"), partidaId, acao}); }

// The id is taken by value because the coroutine outlives the call that started it, while `jogo`
// is a reference and must outlive the request. A failure is not caught here and reaches whoever
// awaits the task.
QCoro::Task<Json> lerDetalhe(Jogo& jogo, QString partidaId) {
  const QString caminho = caminhoDe(partidaId, QStringLiteral("detalhe"));
  Json dados = co_await jogo.api.get(caminho);
  co_return dados;
}

// The step between the detail's honour button and `abrirHonra`. It is started without being
// awaited, so it owns copies of its arguments, and it watches `contexto`, which may be gone before
// or after the dialog.
QCoro::Task<> honrarDoDetalhe(QPointer<QWidget> contexto, Jogo& jogo, QString partidaId, std::vector<Json> jogadores,
                              std::optional<int> jaDei, std::function<void()> recarregar) {
  if (!contexto) co_return;
  const std::optional<int> slot = co_await abrirHonra(contexto, jogo, partidaId, std::move(jogadores), jaDei);
  // A reload happens just after an honour was recorded; a closed dialog, a failed post or an
  // earlier honour gives no slot and leaves the detail as it is.
  if (slot && contexto && recarregar) recarregar();
}

// A team heading: the team's name and its outcome, upper-cased, in the team colour.
TextoVorane* cabecalhoTime(const Textos& tx, int time, bool venceu) {
  // The name and the outcome are upper-cased separately and joined by the dot; team 0 takes the
  // accent colour and the other team pink.
  const QString t = nomeTime(tx, time).toUpper() + QStringLiteral(" · ") +
                    tx.t(venceu ? QStringLiteral("vitoria") : QStringLiteral("derrota")).toUpper();
  const QColor cor = QColor::fromRgba(time == 0 ? tema::cores::acento : tema::cores::rosa);
  auto* w = new TextoVorane(t, tema::corpoEstilo(14, {.cor = cor, .peso = 700}));
  w->setObjectName(QStringLiteral("detalhe-time-%1").arg(time));
  return w;
}

// Turns the loaded document into the panel: heading, info line, the two teams with the viewer's
// first, and the honour button for a viewer who played. `CarregaApi` calls it with the document
// and with `recarregar`, which goes on to the honour flow.
QWidget* conteudoDetalhe(QWidget* contexto, Jogo& jogo, const QString& partidaId, const Json& dados, std::function<void()> recarregar) {
  const Textos tx = Textos::de(contexto);
  const Json partida = resultado::mapa(dados, "partida");
  // A match has ten players: rows past a bound no real match reaches are dropped.
  std::vector<Json> jogadores;
  for (const Json& j : leitura::limitar(leitura::membro(dados, "jogadores"), 64, "detalhe.jogadores"))
    if (j.is_object()) jogadores.push_back(j);
  // Absent when the viewer did not play this match. That takes away the honour button and the
  // report flags, and the first team leads.
  const std::optional<int> eu = inteiro(partida, "eu_slot");
  const std::optional<int> vencedor = inteiro(partida, "vencedor");

  // Must stay 0 or 1, as the other team is computed as 1 - `meuTime`.
  int meuTime = 0;
  if (eu)
    for (const Json& j : jogadores)
      if (inteiro(j, "slot") == eu) {
        // Only 0 and 1 are teams: any other "time" is absent and the first team leads.
        meuTime = leitura::indice(j, "time", 2).value_or(0);
        break;
      }
  // Those who can be honoured: neither bots nor the viewer. The list may be empty, and the honour
  // panel then says so.
  std::vector<Json> humanos;
  for (const Json& j : jogadores)
    if (!verdadeiro(j, "bot") && !verdadeiro(j, "eu")) humanos.push_back(j);

  auto* painel = new QWidget;
  painel->setObjectName(QStringLiteral("painel-detalhe"));
  auto* l = new QVBoxLayout(painel);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("detalhes_partida"))));
  const std::string lingua = tx.idioma().toStdString();
  const QString modo = texto(partida, "modo");
  const QString arena = texto(partida, "arena");
  // Mode, arena and duration, joined by dots; a duration that cannot be read counts as 0 seconds.
  const QString linhaInfo = QString::fromUtf8(arenas::modoPorId(modo.toStdString()).nome.em(lingua)) + QStringLiteral(" · ") +
                            QString::fromUtf8(arenas::arenaPorId(arena.toStdString()).nome.em(lingua)) + QStringLiteral(" · ") +
                            Textos::duracao(leitura::real(partida, "duracao_s", 0, 86'400).value_or(0));
  auto* info = textoApagado(linhaInfo, 12.5);
  info->setObjectName(QStringLiteral("detalhe-info"));
  l->addWidget(info);
  l->addSpacing(6);

  auto* coluna = new QWidget;
  auto* lc = new QVBoxLayout(coluna);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->setSpacing(3);
  // With the viewer in team 1 the order is 1, then 0. Rows keep the document's order inside a
  // team, and a player whose "time" is neither 0 nor 1 appears under no heading.
  for (const int time : {meuTime, 1 - meuTime}) {
    lc->addSpacing(4);
    lc->addWidget(cabecalhoTime(tx, time, vencedor == time));
    for (const Json& j : jogadores)
      if (inteiro(j, "time") == time) lc->addWidget(new LinhaPlacar(j, tx, jogo, partidaId, eu.has_value()));
  }
  lc->addStretch(1);
  l->addWidget(rolagem(coluna), 1);

  if (eu) {
    // The slot this viewer honoured earlier in the match, if the document has one; the honour
    // panel then opens just to show it.
    std::optional<int> jaDei = inteiro(resultado::mapa(resultado::mapa(dados, "honra"), "dei"), "slot");
    // The tap may come when `contexto` no longer exists, so the callback keeps a guarded pointer
    // and its own copies of the rest; `jogo` alone is held by reference.
    const QPointer<QWidget> ctx(contexto);
    auto* honrar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("honrar")),
                                    .aoTocar = [ctx, &jogo, partidaId, humanos, jaDei, recarregar] {
                                      semEsperar(honrarDoDetalhe(ctx, jogo, partidaId, humanos, jaDei, recarregar));
                                    },
                                    .estilo = EstiloBotao::ouro,
                                    .icone = icones::iconeDe(Gx::honra, QColor::fromRgba(tema::cores::sobreOuro), 18)});
    honrar->setObjectName(QStringLiteral("detalhe-honrar"));
    l->addSpacing(8);
    l->addWidget(honrar, 0, Qt::AlignRight);
  }
  return painel;
}

}  // namespace

// Gives the honoured slot after the server accepted the post. The result is none when the panel
// was closed without a choice, when `jaDei` was set, or when the post failed.
QCoro::Task<std::optional<int>> abrirHonra(QWidget* contexto, Jogo& jogo, QString partidaId, std::vector<Json> jogadores,
                                          std::optional<int> jaDei) {
  const QPointer<QWidget> vivo(contexto);
  const Textos tx = Textos::de(contexto);
  // Capturing by reference works because the arguments and `tx` live in this coroutine's frame,
  // which stays alive while the panel is awaited.
  std::function<QWidget*(std::function<void(EscolhaHonra)>)> construtor = [&](std::function<void(EscolhaHonra)> fechar) {
    return conteudoHonra(tx, jogadores, jaDei, std::move(fechar));
  };
  const std::optional<EscolhaHonra> escolha = co_await componentes::abrirPainel<EscolhaHonra>(contexto, std::move(construtor), {.largura = 560});
  // Even if a choice came back, an honour already given stops here and is not posted again.
  if (!escolha || jaDei) co_return std::nullopt;
  // The choice carries just the slot, so the name for the toast is looked up again; it stays empty
  // if no player has that slot.
  QString nome;
  for (const Json& j : jogadores)
    if (inteiro(j, "slot") == escolha->slot) {
      nome = texto(j, "nome");
      break;
    }
  try {
    Json corpo = Json::object();
    corpo["slot"] = escolha->slot;
    corpo["tipo"] = escolha->tipo.toStdString();
    const QString caminho = caminhoDe(partidaId, QStringLiteral("honrar"));
    co_await jogo.api.post(caminho, std::move(corpo));
  } catch (const ApiErro&) {
    // The error must be captured inside this handler, while it is the current exception. Errors
    // other than `ApiErro` pass on to the caller.
    if (vivo) componentes::mostrarErro(vivo, std::current_exception());
    co_return std::nullopt;
  }
  if (vivo) componentes::toast(vivo, tx.t(QStringLiteral("honra_dada_x"), {{QStringLiteral("x"), nome}}));
  // The slot is returned even when the calling widget is gone, since the honour was recorded;
  // `vivo` decides just about the toast.
  co_return escolha->slot;
}

// Asks for a reason, then posts the report. The player is identified by whichever of `id`,
// `partidaId` and `slot` the caller has: a row of the match detail passes the match and the slot,
// with no id.
QCoro::Task<> denunciarJogador(QWidget* contexto, Jogo& jogo, QString nome, std::optional<QString> partidaId,
                               std::optional<QString> id, std::optional<int> slot) {
  const QPointer<QWidget> vivo(contexto);
  const Textos tx = Textos::de(contexto);
  const bool comPartida = partidaId.has_value();
  std::function<QWidget*(std::function<void(QString)>)> construtor = [&](std::function<void(QString)> fechar) {
    return conteudoDenuncia(tx, nome, comPartida, std::move(fechar));
  };
  const std::optional<QString> motivo = co_await componentes::abrirPainel<QString>(contexto, std::move(construtor), {.largura = 480});
  if (!motivo) co_return;
  Json corpo = Json::object();
  // Absent values are left out of the body rather than sent as empty fields.
  if (id) corpo["id"] = id->toStdString();
  if (partidaId) corpo["partida"] = partidaId->toStdString();
  if (slot) corpo["slot"] = *slot;
  corpo["motivo"] = motivo->toStdString();
  Json resposta;
  try {
    resposta = co_await jogo.api.post(QStringLiteral("/denunciar"), std::move(corpo));
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(vivo, std::current_exception());
    co_return;
  }
  if (!vivo) co_return;
  // The order decides when several flags are set: an answer with both "repetida" and "automatica"
  // true shows the repeated-report text.
  const char* chave = verdadeiro(resposta, "repetida")     ? "denuncia_repetida"
                      : verdadeiro(resposta, "automatica") ? "denuncia_confirmada"
                                                           : "denuncia_enviada";
  componentes::toast(vivo, tx.t(QString::fromLatin1(chave)));
}

QCoro::Task<> abrirDetalhePartida(QWidget* contexto, Jogo& jogo, QString partidaId) {
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  // The height is fixed before loading at 78% of the navigator, so the panel does not jump when
  // the content arrives. A navigator 900 high gives 702; without one, 720 gives 561.6, rounded to
  // 562.
  const int altura = qRound(0.78 * (nav ? nav->height() : 720));
  const QLocale local = contexto ? contexto->locale() : QLocale();
  // The closing callback is ignored because this panel has no result to give; `int` merely fills
  // the template argument.
  std::function<QWidget*(std::function<void(int)>)> construtor = [&](std::function<void(int)>) -> QWidget* {
    // The loader is made inside a holder that already speaks the caller's language, so the
    // language it starts with is not a change that loads again.
    auto* caixa = new QWidget;
    caixa->setLocale(local);
    caixa->setFixedHeight(altura);
    caixa->setMinimumWidth(600);
    auto* l = new QVBoxLayout(caixa);
    l->setContentsMargins(0, 0, 0, 0);
    // Both callbacks copy the id, as the loader runs them after this builder has returned and
    // again on a reload.
    auto* carrega = new CarregaApi({.carregar = [&jogo, partidaId] { return lerDetalhe(jogo, partidaId); },
                                    .construir = [&jogo, partidaId](QWidget* ctx, const Json& dados, std::function<void()> recarregar) {
                                      return conteudoDetalhe(ctx, jogo, partidaId, dados, std::move(recarregar));
                                    }},
                                   caixa);
    carrega->setObjectName(QStringLiteral("detalhe-carrega"));
    l->addWidget(carrega);
    return caixa;
  };
  co_await componentes::abrirPainel<int>(contexto, std::move(construtor), {.largura = 860});
}

// ---- One row of the detail panel ----

LinhaPlacar::LinhaPlacar(Json jogador, const Textos& tx, Jogo& jogo, QString partidaId, bool denunciar, QWidget* pai)
    : QWidget(pai), _jogador(std::move(jogador)), _jogo(jogo), _partidaId(std::move(partidaId)) {
  setObjectName(QStringLiteral("linha-placar"));
  // Kept as a member because `paintEvent` needs it later. The values are read from `_jogador`,
  // since the parameter has already been moved from.
  _propria = verdadeiro(_jogador, "eu");
  const bool bot = verdadeiro(_jogador, "bot");
  const std::string lingua = tx.idioma().toStdString();
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(8, 4, 8, 4);
  l->setSpacing(0);
  l->addWidget(new IconeHeroi({.heroi = heroiDe(_jogador), .tamanho = 36, .lingua = tx.idioma()}));
  l->addSpacing(6);

  auto* coluna = new QWidget;
  // A fixed width makes the item slots start at the same place in every row, however long the name
  // is.
  coluna->setFixedWidth(150);
  auto* lc = new QVBoxLayout(coluna);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->setSpacing(1);
  auto* primeira = new QHBoxLayout;
  primeira->setSpacing(4);
  _nome = new TextoVorane(texto(_jogador, "nome"), tema::corpoEstilo(13, {.peso = 800}));
  _nome->definirMaxLinhas(1);
  _nome->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  primeira->addWidget(_nome);
  if (bot) {
    primeira->addWidget(new ChipIa(tx.t(QStringLiteral("selo_ia"))));
  }
  if (verdadeiro(_jogador, "mvp")) {
    auto* mvp = new TextoVorane(QStringLiteral("MVP"), tema::corpoEstilo(11, {.cor = QColor::fromRgba(tema::cores::ouro), .peso = 800}));
    mvp->setObjectName(QStringLiteral("linha-mvp"));
    primeira->addWidget(mvp);
  }
  primeira->addStretch(1);
  // Name and values stay together, centred on the row.
  lc->addStretch(1);
  lc->addLayout(primeira);
  // Kills, deaths and assists, then the gold: 7, 2 and 9 read as "7/2/9 · " followed by the
  // localized number, with missing gold as 0.
  const QString kda = textoServidor(_jogador, "k") + u'/' + textoServidor(_jogador, "d") + u'/' + textoServidor(_jogador, "a") +
                      QStringLiteral(" · ") + tx.n(resultado::real(_jogador, "ouro", 0));
  _linha = new TextoVorane(kda, tema::tituloEstilo(12.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  lc->addWidget(_linha);
  lc->addStretch(1);
  l->addWidget(coluna);
  l->addSpacing(6);

  // Six item slots.
  std::vector<QString> ids;
  // An entry that is not a text is kept as an empty id so the ones after it hold their places: a
  // text, a null and a text fill slots 0 and 2 and leave slot 1 empty.
  if (const auto it = _jogador.find("itens"); it != _jogador.end() && it->is_array())
    for (const Json& v : leitura::limitar(*it, 6, "detalhe.itens")) ids.push_back(v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString());
  auto* itens = new QHBoxLayout;
  itens->setSpacing(3);
  // Always six widgets, so rows with fewer items keep the same width. An index past the list and
  // an id that the item table does not know both give an empty box.
  for (size_t i = 0; i < 6; ++i) {
    QWidget* slot = nullptr;
    const ItemDef* item = i < ids.size() ? itens::itemPorId(ids[i].toStdString()) : nullptr;
    if (item) {
      const QString nome = QString::fromUtf8(item->nome.em(lingua));
      // The first letter of the localized name goes along as the short mark of the icon.
      slot = new IconeQuadrado({.caminho = Arte::item(ids[i]), .sigla = nome.left(1), .cor = QColor::fromRgba(tema::cores::acento), .tamanho = 26});
      slot->setObjectName(QStringLiteral("item-icone"));
    } else {
      slot = new QWidget;
      slot->setObjectName(QStringLiteral("item-vazio"));
      slot->setFixedSize(26, 26);
      // The box needs its own sheet, which takes precedence over the transparent background that
      // the surrounding scroll area's sheet passes down.
      slot->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2;")
                              .arg(tema::corFolha(tema::cores::campo), tema::corFolha(tema::cores::borda)));
    }
    _slots.push_back(slot);
    itens->addWidget(slot);
  }
  itens->addStretch(1);
  l->addLayout(itens, 1);

  auto* dano = new TextoVorane(tx.t(QStringLiteral("dano")) + u' ' + tx.n(leitura::real(_jogador, "dano_herois", 0, 1e12).value_or(0)),
                               tema::corpoEstilo(11, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  dano->setObjectName(QStringLiteral("linha-dano"));
  // The fixed width and right alignment make the damage values end on the same line in each row.
  dano->setFixedWidth(86);
  dano->definirAlinhamento(Qt::AlignRight | Qt::AlignVCenter);
  l->addWidget(dano);

  // The honour glyph and the flag keep their places in every row, shown or not, so that the
  // damage column lines up from row to row.
  const auto lugarVazio = [l](QSize tamanho) {
    auto* vazio = new QWidget;
    vazio->setFixedSize(tamanho);
    l->addWidget(vazio);
  };
  // A missing count reads as 0 and leaves an empty place of the glyph's size.
  const int honras = resultado::inteiro(_jogador, "honras", 0);
  l->addSpacing(6);
  if (honras > 0) {
    _honras = icones::iconeDe(Gx::honra, QColor::fromRgba(tema::cores::ouro), 18);
    _honras->setObjectName(QStringLiteral("linha-honras"));
    _honras->setAccessibleName(tx.t(QStringLiteral("honras_x"), {{QStringLiteral("n"), tx.n(honras)}}));
    l->addWidget(_honras);
  } else {
    lugarVazio(QSize(18, 18));
  }
  // Bots and the viewer's own row cannot be reported but keep the flag's room. With `denunciar`
  // false no room is kept at all, which still lines up because the detail passes the same value to
  // each row.
  if (denunciar && (bot || _propria)) {
    // Built just to be measured and never shown; its size of 18 must match the real flag's below.
    const IconeToque medida(Gx::bandeira, {.tamanho = 18});
    lugarVazio(medida.sizeHint());
  } else if (denunciar) {
    // The tap may outlast the row, for example across a reload, so the callback checks the guarded
    // pointer before it reads the row's members.
    const QPointer<LinhaPlacar> vivo(this);
    const std::optional<int> slot = inteiro(_jogador, "slot");
    const QString nome = texto(_jogador, "nome");
    auto* b = new IconeToque(Gx::bandeira, {.aoTocar = [vivo, nome, slot] {
                                              if (vivo)
                                                semEsperar(denunciarJogador(vivo, vivo->_jogo, nome, vivo->_partidaId, std::nullopt, slot));
                                            },
                                            .rotulo = tx.t(QStringLiteral("denunciar")),
                                            .cor = QColor::fromRgba(tema::cores::textoApagado),
                                            .tamanho = 18});
    b->setObjectName(QStringLiteral("linha-denunciar"));
    _bandeira = b;
    l->addWidget(b);
  }
}

QString LinhaPlacar::textoNome() const { return _nome->texto(); }
QString LinhaPlacar::textoLinha() const { return _linha->texto(); }

// The viewer's own row gets a 12% accent tint with a 3-pixel gold strip at the left edge; other
// rows get the field colour at 0xCC / 255 = 0.8 opacity.
void LinhaPlacar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (_propria) {
    p.fillRect(rect(), tema::cor(tema::cores::acento, 0.12));
    p.fillRect(QRect(0, 0, 3, height()), QColor::fromRgba(tema::cores::ouro));
  } else {
    p.fillRect(rect(), tema::cor(tema::cores::campo, 0xCC / 255.0));
  }
}

}  // namespace social_partida
