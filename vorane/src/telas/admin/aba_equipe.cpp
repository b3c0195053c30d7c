// The staff tab: GET /admin/equipe as player rows, and (with the "papeis" right) the role
// dialog that grants or removes one role with POST /admin/papeis after a confirmation.
#include "src/estado/leitura_servidor.hpp"
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/admin_x2_equipe.hpp"
#include "src/telas/admin/admin_x2_listas.hpp"

#include "src/estado/jogo.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/rolagem_simples.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>

namespace admin {

// Turns the loaded staff document into rows and runs the dialog that changes one role of one
// player. In the dialog, chips and switch write _papel and _removerLigado and then queue
// atualizar, which pushes that state and _ocupado back into the controls. Sending takes the state
// once, asks, posts, and closes the dialog with true on success; a failure keeps it open with its
// fields for another try. The tab hands its reload function to the dialog's opener.
QString subtituloMembro(const Textos& tx, const Json& m) {
  QStringList papeis;
  const Json& lista = membro(m, "papeis");
  for (const Json& p : leitura::limitar(lista, 64, "admin.equipe.papeis")) papeis << texto(p);
  const std::optional<std::int64_t> acoes = inteiro(membro(m, "acoes7d"));
  // Roles are joined by commas and the three parts by dots, so gm and admin start the line as "gm,
  // admin · ". A missing or unreadable action count shows as 0.
  return QStringList{papeis.join(QStringLiteral(", ")),
                     tx.t(QStringLiteral("adm_acoes7d"), {{QStringLiteral("n"), QString::number(acoes.value_or(0))}}),
                     tx.t(QStringLiteral("adm_visto")) + u' ' + quando(membro(m, "last_seen_at"))}
      .join(QStringLiteral(" · "));
}

const std::array<const char*, 6>& papeisOferecidos() {
  // The order here is the order of the chips. The array is static, so the returned reference stays
  // valid after the call.
  static constexpr std::array<const char*, 6> papeis{"gm", "suporte", "conteudo", "leitura", "financeiro", "admin"};
  return papeis;
}

Json corpoPapel(const QString& jogador, const QString& papel, const QString& motivo, bool remover) {
  Json c = Json::object();
  // Player and reason are typed by hand and lose their outer spaces; the role comes from a chip
  // and is passed on unchanged.
  c["jogador"] = jogador.trimmed().toStdString();
  c["papel"] = papel.toStdString();
  c["motivo"] = motivo.trimmed().toStdString();
  // One request serves both directions: true takes the role away, false grants it.
  c["remover"] = remover;
  return c;
}

PainelPapel::PainelPapel(Jogo& jogo, Textos tx, std::function<void(bool)> fechar, QWidget* pai)
    : QWidget(pai), _jogo(jogo), _tx(tx), _fechar(std::move(fechar)) {
  setObjectName(QStringLiteral("admin-papel"));
  auto* l = coluna(this, 8);
  // The dialog asks for its panel's whole width (less the panel's margins), so that the six chips
  // fit on one line; a narrower window still narrows it.
  l->addSpacerItem(new QSpacerItem(larguraPainelPapel - 32, 0, QSizePolicy::Preferred, QSizePolicy::Fixed));
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("adm_papel_titulo"))));
  _jogador = campo(tx.t(QStringLiteral("adm_id_publico")), QStringLiteral("admin-papel-jogador"));
  l->addWidget(_jogador);
  std::vector<std::pair<QString, QString>> papeis;
  // Each chip gets the same string as id and as label. atualizar reads the label back as the id,
  // so a translated label would break both the selection and the role that is sent.
  for (const char* p : papeisOferecidos()) papeis.emplace_back(QString::fromLatin1(p), QString::fromLatin1(p));
  l->addWidget(linhaDeChips(papeis, QStringLiteral("admin-papel-"), 6, _chips));
  auto* linha = new QHBoxLayout;
  // The label on the switch's middle line, not at the top of the row.
  linha->addWidget(new TextoVorane(tx.t(QStringLiteral("adm_remover_papel")), tema::corpoEstilo(13)), 1, Qt::AlignVCenter);
  // The switch is made without a handler; the atualizar at the end of the constructor supplies it,
  // as it does for the chips.
  _remover = new AlternadorVorane({.valor = false, .rotulo = tx.t(QStringLiteral("adm_remover_papel"))});
  _remover->setObjectName(QStringLiteral("admin-papel-remover"));
  linha->addWidget(_remover);
  l->addLayout(linha);
  _motivo = campo(tx.t(QStringLiteral("motivo_obrigatorio")), QStringLiteral("admin-papel-motivo"));
  l->addWidget(_motivo);
  auto* fim = new QHBoxLayout;
  fim->addStretch(1);
  _confirmar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("adm_confirmar")), .aoTocar = [this] { [[maybe_unused]] auto t = enviar(); }});
  _confirmar->setObjectName(QStringLiteral("admin-papel-confirmar"));
  fim->addWidget(_confirmar);
  l->addLayout(fim);
  atualizar();
}

// Both run inside a chip's or the switch's own action, which `atualizar` replaces: the controls
// are redefined once that action has returned.
void PainelPapel::escolher(const QString& papel) {
  // The choice is stored at once and only the redraw waits, so a send that comes before the redraw
  // already uses the new role.
  _papel = papel;
  // The panel is the receiver of the queued call, so Qt drops the call if the panel is destroyed
  // first.
  QMetaObject::invokeMethod(this, &PainelPapel::atualizar, Qt::QueuedConnection);
}

void PainelPapel::definirRemover(bool remover) {
  _removerLigado = remover;
  QMetaObject::invokeMethod(this, &PainelPapel::atualizar, Qt::QueuedConnection);
}

void PainelPapel::atualizar() {
  for (OpcaoVorane* chip : _chips) {
    const QString id = chip->rotulo();
    // A chip is marked when its label equals _papel, so at most one of the different roles is
    // selected. While busy the chips get an empty action and cannot change the role under a
    // running request.
    chip->definir(id, {.selecionada = id == _papel, .aoTocar = _ocupado ? std::function<void()>() : [this, id] { escolher(id); }});
  }
  // The value is passed again on each redraw, because definir replaces the switch's parameters as
  // a whole.
  _remover->definir({.valor = _removerLigado,
                     .aoMudar = _ocupado ? std::function<void(bool)>() : [this](bool v) { definirRemover(v); },
                     .rotulo = _tx.t(QStringLiteral("adm_remover_papel"))});
  _jogador->editor()->setEnabled(!_ocupado);
  _motivo->editor()->setEnabled(!_ocupado);
  _confirmar->definirCarregando(_ocupado);
}

Json PainelPapel::corpo() const {
  // Reads the fields as they are at the moment of the call, so enviar calls it once and keeps the
  // result.
  return corpoPapel(_jogador->editor()->text(), _papel, _motivo->editor()->text(), _removerLigado);
}

QCoro::Task<> PainelPapel::enviar() {
  if (_ocupado) co_return;
  const QPointer<PainelPapel> vivo(this);
  const Textos tx = Textos::de(this);
  // The body is taken before the question, so what is sent is what stood in the form when the
  // button was pressed.
  Json c = corpo();
  // The question counts as busy: a second press does not ask twice.
  _ocupado = true;
  atualizar();
  const Vars vars{{QStringLiteral("papel"), _papel}, {QStringLiteral("jogador"), _jogador->editor()->text().trimmed()}};
  // Removing a role has its own question and, below, the dialog's danger option; both follow
  // _removerLigado.
  const QString pergunta = tx.t(_removerLigado ? QStringLiteral("adm_papel_tirar_pergunta") : QStringLiteral("adm_papel_dar_pergunta"), vars);
  // Arguments and the task are named before the wait (the compiler destroys braced temporaries
  // of an awaited expression twice).
  const QString titulo = tx.t(QStringLiteral("adm_papel_titulo"));
  QCoro::Task<bool> confirmacao = componentes::confirmar(this, pergunta, titulo, componentes::OpcoesConfirmar{.perigo = _removerLigado});
  const bool sim = co_await std::move(confirmacao);
  // The panel may have been closed while the question was open, so this comes before any use of
  // its members.
  if (!vivo) co_return;
  if (!sim) {
    // A refusal unlocks the form with its entries intact and sends nothing.
    _ocupado = false;
    atualizar();
    co_return;
  }
  // The id is requested while the body still lacks requestId: the right side of the assignment is
  // evaluated before the field is created.
  c["requestId"] = _idPedido.para(c).toStdString();
  // The qualified name is needed because the member enviar hides the namespace function of the
  // same name.
  QCoro::Task<Envio> envio = admin::enviar(this, [this, c] { return _jogo.api.post(QStringLiteral("/admin/papeis"), c); }, Falhas::todas);
  const Envio r = co_await std::move(envio);
  if (!r.vivo) co_return;
  // The flag is cleared for both outcomes, but only the failure path redraws, as success closes
  // the panel.
  _ocupado = false;
  if (!r.falha) {
    // The id source is told before the dialog closes. Closing may lead to the panel's destruction,
    // so no member is touched after _fechar.
    _idPedido.aceito();
    _fechar(true);
    co_return;
  }
  componentes::mostrarErro(this, r.falha);
  // Gives the controls their actions back so that the user can correct the fields and send again.
  atualizar();
}

QCoro::Task<> darPapel(QWidget* contexto, Jogo& jogo, std::function<void()> recarregar) {
  const Textos tx = Textos::de(contexto);
  // The builder keeps a reference to the Jogo, which must outlive the dialog; the texts are
  // copied.
  ConstrutorEditor construir = [&jogo, tx](std::function<void(bool)> fechar) -> QWidget* { return new PainelPapel(jogo, tx, std::move(fechar)); };
  QCoro::Task<bool> editor = abrirEditor(contexto, larguraPainelPapel, std::move(construir), {}, std::move(recarregar));
  co_await std::move(editor);
}

QWidget* abaEquipe(const ContextoAdmin& ctx) {
  // The builder runs once the document has arrived, after this function has returned. It therefore
  // copies a pointer to the Jogo and the right, and not the context object.
  Jogo* j = &ctx.jogo;
  const bool podePapeis = ctx.concede("papeis");
  CarregaApi* c = carregador(ctx.jogo, QStringLiteral("/admin/equipe"), [j, podePapeis](QWidget* contexto, const Json& doc, std::function<void()> recarregar) -> QWidget* {
         const Textos tx = Textos::de(contexto);
         auto* corpo = new QWidget;
         corpo->setObjectName(QStringLiteral("admin-equipe"));
         auto* l = coluna(corpo, 4, {4, 4, 4, 4});
         auto* topo = new QHBoxLayout;
         topo->addWidget(linhaSimples(tx.t(QStringLiteral("adm_equipe_x")), 12.5, tema::cores::textoApagado), 1);
         if (podePapeis) {
           // The button's action may outlive the widget it was built for; the guarded pointer
           // makes a late press do nothing.
           const QPointer<QWidget> alvo(contexto);
           auto* botao = new BotaoVorane({.rotulo = tx.t(QStringLiteral("adm_papel_titulo")),
                                          .aoTocar = [j, alvo, recarregar] {
                                            if (!alvo) return;
                                            [[maybe_unused]] auto t = darPapel(alvo, *j, recarregar);
                                          },
                                          .estilo = EstiloBotao::secundario});
           botao->setObjectName(QStringLiteral("admin-equipe-papel"));
           topo->addWidget(botao);
         }
         l->addLayout(topo);
         // The rows follow a batch per turn of the event loop.
         linhasEmLotes(l, objetos(doc, "equipe"), [j, tx](const Json& m) -> QWidget* {
           const QString nome = texto(membro(m, "name"));
           auto* avatar = new AvatarVorane({.id = texto(membro(m, "public_id")),
                                            .nome = nome,
                                            .avatar = texto(membro(m, "avatar")),
                                            .moldura = texto(membro(m, "moldura")),
                                            .fotoUrl = texto(membro(m, "foto_mini_url")),
                                            .cabecalhos = j->api.cabecalhosFoto(),
                                            .base = j->api.base,
                                            .tamanho = 32});
           auto* linha = new LinhaVorane({.titulo = nome, .subtitulo = subtituloMembro(tx, m), .icone = static_cast<QWidget*>(avatar)});
           linha->setObjectName(QStringLiteral("admin-membro"));
           return linha;
         });
         l->addStretch(1);
         return componentes::rolagemSimples(corpo);
       });
  c->setObjectName(QStringLiteral("admin-equipe-carregador"));
  return c;
}

}  // namespace admin

// The classes of admin_x2_equipe.hpp are declared apart from this file's name, so their meta-objects are built here.
#include "moc_admin_x2_equipe.cpp"
