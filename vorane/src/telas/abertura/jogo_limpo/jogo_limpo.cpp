/*
 * Runs the fair-play notice, the written justification and the invitation to link a guest account,
 * and holds the name helpers and the multi-line field. The three functions ending in SePreciso or
 * SePendente first give way to the desvio hook when it is set, then test their conditions, among
 * them that the context is still shown, and then open a panel and wait for it. The notice and the
 * invitation leave a mark in the preferences that keeps them from opening again. The panels get a
 * closing callback; the justification panel also posts to the server and swaps its form for a
 * confirmation.
 */
#include "src/telas/abertura/jogo_limpo/jogo_limpo.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/telas/abertura/entrada/codigos_email.hpp"
#include "src/telas/abertura/entrada/paineis_comuns.hpp"
#include "src/widgets/aceite_documentos.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/rolagem.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

// The version is part of the key, so a new version asks again: "2.1" gives "jogo_limpo_aviso_2.1",
// and an empty version gives the ending "0".
QString AvisoJogoLimpo::chave(const QString& versao) {
  return QStringLiteral("jogo_limpo_aviso_") + (versao.isEmpty() ? QStringLiteral("0") : versao);
}

namespace jogo_limpo {

namespace {

// The rows as tall as they want: they scroll only when the panel is too short for them.
QScrollArea* rolar(QWidget* conteudo) { return new RolagemVorane(conteudo); }

QWidget* cabecalho(const QString& titulo, Gx glifo, QRgb cor = tema::cores::acento) {
  return new CabecalhoPainel(titulo, icones::iconeDe(glifo, QColor::fromRgba(cor), 22));
}

}  // namespace

// Counts code points, not UTF-16 units: an emoji outside the basic plane is 1 here and 2 in
// QString::size().
int pontosDeCodigo(const QString& texto) { return static_cast<int>(texto.toUcs4().size()); }

QString normalizarNome(const QString& nome) { return nome.simplified(); }

QString cortarPontos(const QString& texto, int maximo) {
  const QList<uint> pontos = texto.toUcs4();
  if (pontos.size() <= maximo) return texto;
  // uint and char32_t have the same 32-bit size, hence the cast. With maximo 3, four such emoji
  // keep three, 6 UTF-16 units. maximo must not be negative, as fromUcs4 would then search for a
  // terminating zero.
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(pontos.constData()), maximo);
}

// ---- Fair-play notice ----

QCoro::Task<> avisoJogoLimpoSePreciso(QWidget* contexto, Jogo& jogo) {
  if (desvio) {
    QCoro::Task<bool> desviado = desvio(contexto, QStringLiteral("jogo_limpo::avisoJogoLimpoSePreciso"));
    co_await std::move(desviado);
    co_return;
  }
  const QPointer<QWidget> vivo(contexto);
  // The stored key carries one more prefix than chave returns, as in "vq_jogo_limpo_aviso_2.1";
  // code that looks the mark up must add it too.
  const QString chave = QStringLiteral("vq_") + AvisoJogoLimpo::chave(jogo.api.appVersao);
  Preferencias& prefs = jogo.preferencias();
  // A failed read shows the notice (better twice than never).
  if (prefs.logico(chave) == true) co_return;
  if (!aceite_documentos::aindaMostrado(vivo)) co_return;
  const Textos tx = Textos::de(contexto);
  std::function<QWidget*(std::function<void(bool)>)> construtor = [tx](std::function<void(bool)> fechar) {
    return new _CartaoJogoLimpo(tx, [fechar] { fechar(true); });
  };
  QCoro::Task<std::optional<bool>> painel = componentes::abrirPainel<bool>(contexto, std::move(construtor), {.largura = larguraAviso});
  co_await std::move(painel);
  // A notice torn down with its screen (sign-out, shutdown) counts as not shown.
  if (vivo) prefs.gravar(chave, QStringLiteral("true"));
}

// ---- Justification ----

QCoro::Task<> justificativaSePendente(QWidget* contexto, Jogo& jogo) {
  if (desvio) {
    QCoro::Task<bool> desviado = desvio(contexto, QStringLiteral("jogo_limpo::justificativaSePendente"));
    co_await std::move(desviado);
    co_return;
  }
  // The number goes to the server with the player's text; no value means nothing to answer and no
  // panel.
  const std::optional<int> ocorrencia = jogo.justificativaPendente();
  if (!ocorrencia || !aceite_documentos::aindaMostrado(contexto)) co_return;
  QCoro::Task<> justificativa = abrirJustificativa(contexto, jogo, *ocorrencia);
  co_await std::move(justificativa);
}

// Opens the panel without asking whether something is pending; that test belongs to the caller.
// The builder holds jogo by reference, so jogo has to outlive the panel.
QCoro::Task<> abrirJustificativa(QWidget* contexto, Jogo& jogo, int ocorrencia) {
  const Textos tx = Textos::de(contexto);
  std::function<QWidget*(std::function<void(bool)>)> construtor = [tx, &jogo, ocorrencia](std::function<void(bool)> fechar) {
    return new PainelJustificativa(tx, jogo, ocorrencia, [fechar] { fechar(true); });
  };
  QCoro::Task<std::optional<bool>> painel =
      componentes::abrirPainel<bool>(contexto, std::move(construtor), {.largura = larguraJustificativa});
  co_await std::move(painel);
}

// ---- Link invitation ----

QCoro::Task<bool> conviteLigarContaSePreciso(QWidget* contexto, Jogo& jogo) {
  if (desvio) {
    QCoro::Task<bool> desviado = desvio(contexto, QStringLiteral("jogo_limpo::conviteLigarContaSePreciso"));
    const bool r = co_await std::move(desviado);
    co_return r;
  }
  // False means the invitation was not opened: the account is no guest, there is no bonus, the
  // context has gone from the screen, or it was offered before.
  if (!jogo.convidado() || jogo.bonusLigarConta() <= 0 || !aceite_documentos::aindaMostrado(contexto)) co_return false;
  if (jogo.preferencias().logico(QString::fromLatin1(chaveConvite)) == true) co_return false;
  QCoro::Task<bool> convite = abrirConviteLigarConta(contexto, jogo);
  co_await std::move(convite);
  // True says the invitation was opened, whatever the player chose; the choice itself is dropped
  // here.
  co_return true;
}

QCoro::Task<bool> abrirConviteLigarConta(QWidget* contexto, Jogo& jogo) {
  const QPointer<QWidget> vivo(contexto);
  const Textos tx = Textos::de(contexto);
  const int bonus = jogo.bonusLigarConta();
  int nivelMax = 0;
  if (const std::optional<Json> limite = jogo.convidadoLimite()) {
    const auto it = limite->find("nivel_max");
    if (it != limite->end() && it->is_number()) {
      const double v = it->get<double>();
      // The range test comes before the cast, since a double that does not fit an int has no
      // defined conversion. 30.0 gives 30; 0.5 passes the test but is cut to 0, which counts as no
      // limit below.
      if (std::isfinite(v) && v > 0 && v < 1e9) nivelMax = static_cast<int>(v);
    }
  }
  std::function<QWidget*(std::function<void(bool)>)> construtor = [tx, bonus, nivelMax](std::function<void(bool)> fechar) {
    auto* coluna = new QWidget;
    coluna->setObjectName(QStringLiteral("painel-convite-ligar"));
    auto* l = new QVBoxLayout(coluna);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    auto* titulo = new CabecalhoPainel(tx.t(QStringLiteral("jl_ligar_titulo"), {{QStringLiteral("n"), tx.n(bonus)}}),
                                       new IconeMoeda(QStringLiteral("prismas"), 22));
    titulo->setObjectName(QStringLiteral("convite-titulo"));
    l->addWidget(titulo);
    QString corpo = tx.t(QStringLiteral("jl_ligar_texto"));
    if (nivelMax > 0) corpo += u' ' + tx.t(QStringLiteral("jl_ligar_android"), {{QStringLiteral("nivel"), QString::number(nivelMax)}});
    auto* texto = new TextoVorane(corpo, tema::corpoEstilo(14));
    texto->setObjectName(QStringLiteral("convite-texto"));
    l->addWidget(texto);
    auto* linha = new QHBoxLayout;
    linha->setSpacing(10);
    linha->addStretch(1);
    auto* depois = new BotaoVorane({.rotulo = tx.t(QStringLiteral("jl_ligar_depois")), .aoTocar = [fechar] { fechar(false); },
                                    .estilo = EstiloBotao::secundario});
    depois->setObjectName(QStringLiteral("convite-depois"));
    linha->addWidget(depois);
    auto* agora = new BotaoVorane({.rotulo = tx.t(QStringLiteral("jl_ligar_agora")), .aoTocar = [fechar] { fechar(true); },
                                   .estilo = EstiloBotao::prisma});
    agora->setObjectName(QStringLiteral("convite-agora"));
    linha->addWidget(agora);
    l->addLayout(linha);
    return coluna;
  };
  QCoro::Task<std::optional<bool>> painel = componentes::abrirPainel<bool>(contexto, std::move(construtor), {.largura = larguraConvite});
  const std::optional<bool> escolha = co_await std::move(painel);
  // Stored however the panel closed, so the invitation is offered only once (unless its
  // screen was torn down under it).
  if (!vivo) co_return false;
  jogo.preferencias().gravar(QString::fromLatin1(chaveConvite), QStringLiteral("true"));
  // A panel dismissed without a button holds no value and counts as no.
  const bool ligar = escolha.value_or(false);
  if (ligar && aceite_documentos::aindaMostrado(vivo)) {
    QCoro::Task<> perfil = Nav::perfil(vivo, jogo);
    co_await std::move(perfil);
  }
  // Reports the choice even when the context was no longer shown and the profile stayed closed.
  co_return ligar;
}

}  // namespace jogo_limpo

// ---- Multi-line field ----

CampoTextoLongo::CampoTextoLongo(QString dica, int maximo, int linhasMin, int linhasMax, QWidget* pai)
    : QWidget(pai), _maximo(maximo) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(4);
  _editor = new QPlainTextEdit;
  _editor->setPlaceholderText(dica);
  _editor->setAccessibleName(dica);
  // Tab moves on to the next control instead of typing a tab, so the keyboard can leave the field.
  _editor->setTabChangesFocus(true);
  _editor->setFont(tema::corpoEstilo(14).fonte);
  // Measured after setFont, as the heights depend on that font. The 18 is room beyond the lines:
  // with a spacing of 20, two to four lines give 58 to 98 pixels.
  const int linha = QFontMetrics(_editor->font()).lineSpacing();
  _editor->setMinimumHeight(linha * linhasMin + 18);
  _editor->setMaximumHeight(linha * linhasMax + 18);
  _editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; padding: 4px; }"
                                        "QPlainTextEdit:focus { border: 2px solid %4; }")
                             .arg(tema::corFolha(tema::cores::campo), tema::corFolha(tema::cores::textoClaro),
                                  tema::corFolha(tema::cores::borda), tema::corFolha(tema::cores::acento)));
  l->addWidget(_editor);
  _erro = entrada::textoVivo(tema::cores::erro);
  _erro->setObjectName(QStringLiteral("campo-erro"));
  l->addWidget(_erro);
  // The limit counts UTF-16 units and never keeps half a surrogate pair.
  connect(_editor, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = _editor->toPlainText();
    if (t.size() <= _maximo) return;
    // With a limit of 10 and a surrogate pair at units 10 and 11, the cut leaves half the pair at
    // the end, so that half goes too and 9 units remain.
    QString cortado = t.left(_maximo);
    if (!cortado.isEmpty() && cortado.back().isHighSurrogate()) cortado.chop(1);
    // The blocker keeps setPlainText from calling this handler again. The new text puts the cursor
    // at the start, so it is moved to the end for further typing.
    const QSignalBlocker bloqueio(_editor);
    _editor->setPlainText(cortado);
    _editor->moveCursor(QTextCursor::End);
  });
}

QString CampoTextoLongo::texto() const { return _editor->toPlainText(); }
// Raises textChanged, so a text set from code is cut to the limit as well.
void CampoTextoLongo::definirTexto(const QString& texto) { _editor->setPlainText(texto); }
void CampoTextoLongo::definirErro(const QString& erro) { entrada::definirTextoVivo(_erro, erro); }
QString CampoTextoLongo::erro() const { return _erro->texto(); }

// ---- Notice card ----

_CartaoJogoLimpo::_CartaoJogoLimpo(Textos tx, std::function<void()> fechar, QWidget* pai) : QWidget(pai), _tx(std::move(tx)) {
  setObjectName(QStringLiteral("cartao-jogo-limpo"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(12);
  l->addWidget(jogo_limpo::cabecalho(_tx.t(QStringLiteral("jl_cartao_titulo")), Gx::escudo));
  auto* conteudo = new QWidget;
  auto* c = new QVBoxLayout(conteudo);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(10);
  const std::pair<Gx, const char*> linhas[] = {
      {Gx::servidor, "jl_cartao_servidor"}, {Gx::escudo, "jl_cartao_conduta"}, {Gx::olho, "jl_cartao_revisao"}};
  for (const auto& [glifo, chave] : linhas) {
    auto* linha = new QHBoxLayout;
    linha->setSpacing(10);
    linha->addWidget(icones::iconeDe(glifo, QColor::fromRgba(tema::cores::acento), 22), 0, Qt::AlignTop);
    auto* texto = new TextoVorane(_tx.t(QString::fromLatin1(chave)), tema::corpoEstilo(14.5, {.peso = 700}));
    texto->setObjectName(QString::fromLatin1(chave));
    linha->addWidget(texto, 1);
    c->addLayout(linha);
  }
  _regra = new TextoVorane(_tx.t(QStringLiteral("jl_aviso_texto")), tema::corpoEstilo(13.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  _regra->setObjectName(QStringLiteral("jl_aviso_texto"));
  c->addWidget(_regra);
  c->addStretch(1);
  // The rows alone take the spare height and scroll, so the footer with the button stays in view
  // on a short panel.
  l->addWidget(jogo_limpo::rolar(conteudo), 1);
  auto* rodape = new QHBoxLayout;
  _alternar = new LinkVorane(QString());
  _alternar->setObjectName(QStringLiteral("jl-alternar-regra"));
  rodape->addWidget(_alternar);
  rodape->addStretch(1);
  _ok = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("jl_aviso_ok")), .aoTocar = std::move(fechar)});
  _ok->setObjectName(QStringLiteral("jl-aviso-ok"));
  rodape->addWidget(_ok);
  l->addLayout(rodape);
  atualizar();
}

// Visibility and label both derive from _expandido. The link's action flips it and comes back
// here, so the two cannot drift apart.
void _CartaoJogoLimpo::atualizar() {
  _regra->setVisible(_expandido);
  _alternar->definir(_tx.t(QString::fromLatin1(_expandido ? "jl_cartao_recolher" : "jl_cartao_regra")), {.aoTocar = [this] {
                       _expandido = !_expandido;
                       atualizar();
                     }});
}

// ---- Justification panel ----

PainelJustificativa::PainelJustificativa(Textos tx, Jogo& jogo, int ocorrencia, std::function<void()> fechar, QWidget* pai)
    : QWidget(pai), _tx(std::move(tx)), _jogo(jogo), _ocorrencia(ocorrencia), _fechar(std::move(fechar)) {
  setObjectName(QStringLiteral("painel-justificativa"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(12);
  l->addWidget(jogo_limpo::cabecalho(_tx.t(QStringLiteral("jl_just_titulo")), Gx::escudo));
  auto* texto = new TextoVorane(_tx.t(QStringLiteral("jl_just_texto")), tema::corpoEstilo(13.5));
  l->addWidget(texto);
  // _corpo holds the part that changes: the form sits in one widget so formaEnviada can take it
  // out whole and put the confirmation in its place.
  _corpo = new QVBoxLayout;
  _corpo->setContentsMargins(0, 0, 0, 0);
  _corpo->setSpacing(10);
  l->addLayout(_corpo);
  _formulario = new QWidget;
  auto* f = new QVBoxLayout(_formulario);
  f->setContentsMargins(0, 0, 0, 0);
  f->setSpacing(10);
  _campo = new CampoTextoLongo(_tx.t(QStringLiteral("jl_just_dica")), jogo_limpo::maximoTextoLongo, 2, 4);
  _campo->setObjectName(QStringLiteral("jl-just-campo"));
  f->addWidget(_campo);
  auto* linha = new QHBoxLayout;
  linha->setSpacing(10);
  linha->addStretch(1);
  auto* depois = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("jl_just_depois")), .aoTocar = [this] { _fechar(); },
                                  .estilo = EstiloBotao::secundario});
  depois->setObjectName(QStringLiteral("jl-just-depois"));
  linha->addWidget(depois);
  _enviar = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("jl_just_enviar"))});
  _enviar->setObjectName(QStringLiteral("jl-just-enviar"));
  linha->addWidget(_enviar);
  f->addLayout(linha);
  _corpo->addWidget(_formulario);
  atualizar();
}

void PainelJustificativa::atualizar() {
  // After a successful send _enviar is null, so this must return before reading it.
  if (_enviado) return;
  ParamsBotao p = _enviar->params();
  p.carregando = _ocupado;
  p.aoTocar = _ocupado ? std::function<void()>() : std::function<void()>([this] { [[maybe_unused]] auto t = _enviarTexto(); });
  _enviar->definir(std::move(p));
}

// Checks the length first, then sends. A server error is shown under the field and the button
// works again; success goes on to formaEnviada. _ocupado stops a second send while one is out,
// _enviado stops it afterwards.
QCoro::Task<> PainelJustificativa::_enviarTexto() {
  if (_ocupado || _enviado) co_return;
  // Blanks at both ends count neither towards the minimum nor in what is sent. The minimum is in
  // code points, while the field's maximum is in UTF-16 units.
  const QString texto = _campo->texto().trimmed();
  if (jogo_limpo::pontosDeCodigo(texto) < jogo_limpo::minimoJustificativa) {
    _campo->definirErro(_tx.t(QStringLiteral("jl_just_curta")));
    co_return;
  }
  _campo->definirErro(QString());
  _ocupado = true;
  atualizar();
  // The panel may be destroyed during the request. jogo and tx are locals so that the catch block
  // can build its message without a member, before vivo is tested.
  const QPointer<PainelJustificativa> vivo(this);
  Jogo& jogo = _jogo;
  const Textos tx = _tx;
  std::optional<QString> erro;
  try {
    const Json corpo{{"ocorrencia", _ocorrencia}, {"texto", texto.toStdString()}};
    QCoro::Task<Json> envio = jogo.api.post(QStringLiteral("/jogo-limpo/justificativa"), corpo);
    co_await std::move(envio);
  } catch (const ApiErro& e) {
    erro = tx.erro(e.codigo);
  }
  if (!vivo) co_return;
  _ocupado = false;
  if (erro) {
    // The text stays in the field for another try.
    _campo->definirErro(*erro);
    atualizar();
    co_return;
  }
  formaEnviada();
  // The reload runs in the background; its failure changes nothing here.
  entrada::recarregarEstadoEmSegundoPlano(jogo);
}

void PainelJustificativa::formaEnviada() {
  // Set first, so that atualizar and _enviarTexto turn back before touching the form's pointers.
  _enviado = true;
  _formulario->hide();
  _formulario->setParent(nullptr);
  // Deletion waits for the event loop, in case a handler of the form is still running. The field
  // and button die with the form, hence the null pointers below.
  _formulario->deleteLater();
  _campo = nullptr;
  _enviar = nullptr;
  auto* enviado = new TextoVorane(_tx.t(QStringLiteral("jl_just_enviado")), tema::corpoEstilo(14, {.cor = QColor::fromRgba(tema::cores::acento), .peso = 700}));
  enviado->setObjectName(QStringLiteral("jl-just-enviado"));
  _corpo->addWidget(enviado);
  auto* linha = new QHBoxLayout;
  linha->addStretch(1);
  auto* fechar = new BotaoVorane({.rotulo = _tx.t(QStringLiteral("fechar")), .aoTocar = [this] { _fechar(); }});
  fechar->setObjectName(QStringLiteral("jl-just-fechar"));
  linha->addWidget(fechar);
  _corpo->addLayout(linha);
}
