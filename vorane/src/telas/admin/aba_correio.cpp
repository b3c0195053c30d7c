// The mail tab (announcement to all, update gift).
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/admin_moldes.hpp"
#include "src/telas/admin/admin_x2_correio.hpp"

#include "src/estado/jogo.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/rolagem_simples.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace admin {

// Builds and sends two kinds of mail: an announcement in three languages with an optional reward,
// and an update gift that can be rehearsed first. Each press runs a coroutine that copies the
// fields into a JSON body, asks for confirmation where the send is real, posts and reports the
// outcome. Both kinds share _ocupado, so one blocks the other until it ends, and atualizar must
// follow each change of that flag. Each kind keeps its own request id source, which is told of a
// success once the server accepts.
Json corpoComunicado(const QString& motivo, const std::array<QString, 3>& titulos, const std::array<QString, 3>& textos, int lumens) {
  Json c = Json::object();
  c["para"] = "todos";
  c["motivo"] = motivo.trimmed().toStdString();
  Json t = Json::object();
  Json x = Json::object();
  // Titles and texts are matched to the languages by position, so both arrays must follow the
  // order of Correio::linguas.
  for (std::size_t i = 0; i < Correio::linguas.size(); ++i) {
    t[Correio::linguas[i]] = titulos[i].trimmed().toStdString();
    x[Correio::linguas[i]] = textos[i].trimmed().toStdString();
  }
  c["titulo"] = std::move(t);
  c["texto"] = std::move(x);
  // Zero leaves the reward field out altogether, while 50 gives a list with one entry of type
  // lumens and quantity 50.
  if (lumens > 0) c["recompensa"] = Json::array({Json{{"tipo", "lumens"}, {"qtd", lumens}}});
  return c;
}

namespace {
// Texts with placeholders, built outside the coroutines (GCC mishandles string literals in
// braced initialisers there).
QString perguntaPresente(const Textos& tx, const QString& versao) {
  return tx.t(QStringLiteral("adm_presente_pergunta"), {{QStringLiteral("v"), versao}});
}
QString resultadoPresente(const Textos& tx, const Json& r) {
  return tx.t(QStringLiteral("adm_presente_res"), {{QStringLiteral("v"), admin::texto(membro(r, "versao"))},
                                                   {QStringLiteral("p"), admin::texto(membro(r, "prismas"))},
                                                   {QStringLiteral("c"), admin::texto(membro(r, "contas"))},
                                                   {QStringLiteral("e"), admin::texto(membro(r, "enviados"))}});
}
Json corpoPresente(const QString& versao, bool executar) {
  // The same body serves the rehearsal and the real run; "executar" alone tells them apart.
  Json c = Json::object();
  c["versao"] = versao.toStdString();
  c["executar"] = executar;
  return c;
}
componentes::OpcoesConfirmar opcoesSim(const QString& sim) {
  componentes::OpcoesConfirmar o;
  o.sim = sim;
  return o;
}
}  // namespace

Correio::Correio(Jogo& jogo, const Json& pode, const Textos& tx, QWidget* pai) : QWidget(pai), _jogo(jogo) {
  setObjectName(QStringLiteral("admin-correio"));
  auto* corpo = new QWidget;
  auto* l = coluna(corpo, 8, {4, 4, 4, 4});
  // Each part is built only if its right is granted. The widgets of a part left out are never
  // assigned, and the methods below test for that before using them.
  if (concede(pode, "comunicado")) {
    l->addWidget(new TituloSecao(tx.t(QStringLiteral("adm_comunicado"))));
    l->addWidget(linhaSimples(tx.t(QStringLiteral("adm_comunicado_x")), 12, tema::cores::textoApagado));
    for (std::size_t i = 0; i < linguas.size(); ++i) {
      const QString lingua = QString::fromLatin1(linguas[i]);
      auto* linha = new QHBoxLayout;
      linha->setSpacing(8);
      auto* codigo = new TextoVorane(lingua.toUpper(), tema::tituloEstilo(14, {.cor = QColor::fromRgba(tema::cores::acento)}));
      codigo->setFixedWidth(30);
      linha->addWidget(codigo);
      // The index i ties a row to its language; comunicado reads the fields back with the same
      // index.
      _titulos[i] = campo(tx.t(QStringLiteral("titulo")), QStringLiteral("admin-correio-titulo-") + lingua);
      _textos[i] = campo(tx.t(QStringLiteral("adm_texto")), QStringLiteral("admin-correio-texto-") + lingua);
      linha->addWidget(_titulos[i], 2);
      linha->addWidget(_textos[i], 3);
      l->addLayout(linha);
    }
    auto* linha = new QHBoxLayout;
    linha->setSpacing(8);
    // ImhDigitsOnly is only a hint to input methods and does not filter what is typed or pasted,
    // so comunicado still has to check the text.
    _lumens = campo(tx.t(QStringLiteral("m_lumens")), QStringLiteral("admin-correio-lumens"), QStringLiteral("0"), Qt::ImhDigitsOnly);
    _lumens->setFixedWidth(140);
    linha->addWidget(_lumens);
    _motivo = campo(tx.t(QStringLiteral("motivo_obrigatorio")), QStringLiteral("admin-correio-motivo"));
    linha->addWidget(_motivo, 1);
    _enviarTodos = new BotaoVorane({.rotulo = tx.t(QStringLiteral("adm_enviar_todos")), .aoTocar = [this] { [[maybe_unused]] auto t = comunicado(); }});
    _enviarTodos->setObjectName(QStringLiteral("admin-correio-enviar"));
    linha->addWidget(_enviarTodos);
    l->addLayout(linha);
  }
  if (concede(pode, "presente_update")) {
    l->addSpacing(12);
    l->addWidget(new TituloSecao(tx.t(QStringLiteral("adm_presente_update"))));
    l->addWidget(linhaSimples(tx.t(QStringLiteral("adm_presente_update_x")), 12, tema::cores::textoApagado));
    auto* linha = new QHBoxLayout;
    linha->setSpacing(8);
    _versao = campo(tx.t(QStringLiteral("adm_versao")), QStringLiteral("admin-correio-versao"));
    _versao->setFixedWidth(140);
    linha->addWidget(_versao);
    // The rehearsal and the real run share one coroutine; the argument decides whether a question
    // is asked first.
    _ensaio = new BotaoVorane({.rotulo = tx.t(QStringLiteral("adm_ensaio")), .aoTocar = [this] { [[maybe_unused]] auto t = presente(false); },
                               .estilo = EstiloBotao::secundario});
    _ensaio->setObjectName(QStringLiteral("admin-correio-ensaio"));
    linha->addWidget(_ensaio);
    _enviarPresente = new BotaoVorane({.rotulo = tx.t(QStringLiteral("adm_enviar_presente")), .aoTocar = [this] { [[maybe_unused]] auto t = presente(true); },
                                       .estilo = EstiloBotao::ouro});
    _enviarPresente->setObjectName(QStringLiteral("admin-correio-presente"));
    linha->addWidget(_enviarPresente);
    linha->addStretch(1);
    l->addLayout(linha);
    _linhaResultado = new TextoVorane({}, tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::verde)}));
    _linhaResultado->setObjectName(QStringLiteral("admin-correio-resultado"));
    // The line stays hidden until a run has given a result, so it takes no room in the layout
    // before that.
    _linhaResultado->hide();
    l->addWidget(_linhaResultado);
  }
  l->addStretch(1);
  auto* fora = new QVBoxLayout(this);
  fora->setContentsMargins(0, 0, 0, 0);
  fora->addWidget(componentes::rolagemSimples(corpo));
}

void Correio::atualizar() {
  // All the buttons show the busy state together, whichever send is running. A button of a part
  // that was not built is skipped.
  for (BotaoVorane* b : {_enviarTodos, _ensaio, _enviarPresente})
    if (b) b->definirCarregando(_ocupado);
  if (_linhaResultado) {
    // _resultado holds a text only after a successful run; without one the line is emptied and
    // hidden.
    static_cast<TextoVorane*>(_linhaResultado)->definirTexto(_resultado.value_or(QString()));
    _linhaResultado->setVisible(_resultado.has_value());
  }
}

QCoro::Task<> Correio::comunicado() {
  // The amount field stands for the whole announcement part: if it exists, so do the titles, texts
  // and reason read below.
  if (_ocupado || !_lumens) co_return;
  const Textos tx = Textos::de(this);
  const NumeroCampo n = lerNumeroCampo(_lumens->editor()->text());
  // An unreadable or negative amount is refused here rather than sent as no reward.
  if (n.estado == NumeroCampo::invalido || n.numero < 0) {
    componentes::toast(this, recusaNumero(tx, tx.t(QStringLiteral("m_lumens"))), true);
    co_return;
  }
  // After the refusal above, a state other than valor counts as 0 and so means no reward.
  const int lumens = n.estado == NumeroCampo::valor ? n.numero : 0;
  std::array<QString, 3> titulos;
  std::array<QString, 3> textos;
  for (std::size_t i = 0; i < linguas.size(); ++i) {
    titulos[i] = _titulos[i]->editor()->text();
    textos[i] = _textos[i]->editor()->text();
  }
  // The body is complete before the question appears, so later changes to the fields cannot alter
  // what was confirmed.
  Json corpo = corpoComunicado(_motivo->editor()->text(), titulos, textos, lumens);
  // The tab can be destroyed during either wait; this guarded pointer is checked before members
  // are used again.
  const QPointer<Correio> vivo(this);
  // From here on the form is busy: the question and the request count as one send.
  _ocupado = true;
  atualizar();
  const QString recompensa = lumens > 0 ? tx.t(QStringLiteral("adm_comunicado_recompensa"), {{QStringLiteral("n"), tx.n(lumens)}})
                                        : tx.t(QStringLiteral("adm_comunicado_sem_recompensa"));
  // The question shows the titles trimmed, just as they are sent. Positions 0, 1 and 2 are read
  // here as pt, en and ja, so this must agree with the order of the languages.
  const QString pergunta = tx.t(QStringLiteral("adm_comunicado_pergunta"), {{QStringLiteral("pt"), titulos[0].trimmed()},
                                                                           {QStringLiteral("en"), titulos[1].trimmed()},
                                                                           {QStringLiteral("ja"), titulos[2].trimmed()},
                                                                           {QStringLiteral("recompensa"), recompensa}});
  // Arguments and the task are named before the wait (the compiler destroys braced temporaries
  // of an awaited expression twice).
  const QString titulo = tx.t(QStringLiteral("adm_comunicado"));
  componentes::OpcoesConfirmar opcoes{.sim = tx.t(QStringLiteral("adm_enviar_todos"))};
  QCoro::Task<bool> pergunta_ = componentes::confirmar(this, pergunta, titulo, std::move(opcoes));
  const bool sim = co_await std::move(pergunta_);
  if (!vivo) co_return;
  if (sim) {
    // The right side of an assignment is evaluated first, so the id is obtained from a body that
    // does not yet hold requestId. An id inside its own input would change that input on each
    // send.
    corpo["requestId"] = _idComunicado.para(corpo).toStdString();
    // The lambda owns a copy of the body, so the request does not depend on this coroutine's local
    // variable.
    QCoro::Task<Envio> envio = enviar(this, [this, corpo] { return _jogo.api.post(QStringLiteral("/admin/correio"), corpo); }, Falhas::todas);
    const Envio r = co_await std::move(envio);
    if (!r.vivo) co_return;
    if (r.falha) {
      componentes::mostrarErro(this, r.falha);
    } else {
      // Only an accepted send is reported to the id source; after a failure it is left as it was.
      _idComunicado.aceito();
      componentes::toast(this, tx.t(QStringLiteral("adm_comunicado_ok")));
    }
  }
  if (!vivo) co_return;
  // A refused question, a failed request and a successful one all end here, so the form never
  // stays locked while it is alive.
  _ocupado = false;
  atualizar();
}

QCoro::Task<> Correio::presente(bool executar) {
  // The version field exists only if the gift part was built.
  if (_ocupado || !_versao) co_return;
  const Textos tx = Textos::de(this);
  const QString versao = _versao->editor()->text().trimmed();
  Json corpo = corpoPresente(versao, executar);
  const QPointer<Correio> vivo(this);
  _ocupado = true;
  atualizar();
  // A rehearsal goes straight to the request; only the real run can turn this to false.
  bool seguir = true;
  if (executar) {
    // The real run reaches every real account: asked first.
    const QString pergunta = perguntaPresente(tx, versao);
    const QString titulo = tx.t(QStringLiteral("adm_presente_update"));
    componentes::OpcoesConfirmar opcoes = opcoesSim(tx.t(QStringLiteral("adm_enviar_presente")));
    QCoro::Task<bool> confirmacao = componentes::confirmar(this, pergunta, titulo, std::move(opcoes));
    seguir = co_await std::move(confirmacao);
    if (!vivo) co_return;
    // Only the real run carries a request id. A rehearsal is sent without one, and so it does not
    // report to _idPresente below either.
    if (seguir) corpo["requestId"] = _idPresente.para(corpo).toStdString();
  }
  if (seguir) {
    QCoro::Task<Envio> envio = enviar(this, [this, corpo] { return _jogo.api.post(QStringLiteral("/admin/presente-update"), corpo); }, Falhas::todas);
    const Envio r = co_await std::move(envio);
    if (!r.vivo) co_return;
    if (r.falha) {
      componentes::mostrarErro(this, r.falha);
    } else {
      if (executar) _idPresente.aceito();
      // The counts come from the server's answer, for rehearsals as well as real runs. After a
      // refusal or a failure the earlier result stays on screen.
      _resultado = resultadoPresente(tx, r.resposta);
    }
  }
  if (!vivo) co_return;
  _ocupado = false;
  // This both frees the buttons and shows the new result line.
  atualizar();
}

QWidget* abaCorreio(const ContextoAdmin& ctx) { return new Correio(ctx.jogo, ctx.pode, ctx.textos()); }

}  // namespace admin

// The classes of admin_x2_correio.hpp are declared apart from this file's name, so their meta-objects are built here.
#include "moc_admin_x2_correio.cpp"
