/*
 * Builds the staff buttons of a player card and runs the requests behind them. A button exists
 * only when the rights grant it, and its press starts a coroutine that holds a QPointer, since the
 * card may be destroyed during a wait. Photo removal and the confirmed recalculation share
 * `_agir`, which asks the reason, posts and reloads. The currency panel posts for itself, because
 * its body and request id must survive a failed attempt, and then has the card reload.
 * Recalculating takes two posts to one path: an empty body fetches the preview, then its
 * `conferencia` goes back with `aplicar`.
 */
#include "src/telas/admin/ficha_admin_foto.hpp"

#include "src/estado/jogo.hpp"
#include "src/telas/admin/admin_moldes.hpp"
#include "src/telas/admin/sancoes.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using admin::membro;
using admin::texto;

// Anything but an object becomes an empty one, so the lookups below find no fields or rights
// instead of meeting another type. Both documents are const: this widget keeps showing the player
// it was built with, and newer data has to come through `aoMudar`.
FichaAdminFoto205::FichaAdminFoto205(Jogo& jogo_, Json jogador_, Json pode_, AoMudar aoMudar, QWidget* pai)
    : QWidget(pai), jogo(jogo_), jogador(jogador_.is_object() ? std::move(jogador_) : Json::object()),
      pode(pode_.is_object() ? std::move(pode_) : Json::object()), _aoMudar(std::move(aoMudar)) {
  setObjectName(QStringLiteral("ficha-admin-foto"));
  const Textos tx(jogo.lingua);
  auto* l = admin::coluna(this, 8);
  QString foto = texto(membro(jogador, "foto_mini_url"));
  if (foto.isEmpty()) foto = texto(membro(jogador, "foto_url"));
  l->addWidget(new AvatarVorane({.id = texto(membro(jogador, "public_id")),
                                 .nome = texto(membro(jogador, "name")),
                                 .avatar = texto(membro(jogador, "avatar")),
                                 .moldura = texto(membro(jogador, "moldura")),
                                 .fotoUrl = foto,
                                 .cabecalhos = jogo.api.cabecalhosFoto(),
                                 .base = jogo.api.base,
                                 .tamanho = 56}),
               0, Qt::AlignLeft);
  auto* linha = new QWidget;
  auto* fluxo = new LayoutFluxo(8, 6, false, linha);
  // The handlers hold the card weakly and start their coroutine with the task discarded: it runs
  // on by itself, so each coroutine has to check the card again after its waits.
  const QPointer<FichaAdminFoto205> eu(this);
  const auto botao = [&](const char* nome, const char* chave, EstiloBotao estilo, std::function<void()> f) {
    auto* b = new BotaoVorane({.rotulo = tx.t(QString::fromLatin1(chave)), .aoTocar = std::move(f), .estilo = estilo});
    b->setObjectName(QString::fromLatin1(nome));
    fluxo->addWidget(b);
  };
  // Only the key counts here: a `foto_ref` that is null still brings the button.
  if (admin::concede(pode, "fotos_reverter") && jogador.contains("foto_ref"))
    botao("ficha-foto-remover", "foto_remover", EstiloBotao::primario, [eu] {
      if (eu) (void)eu->_removerFoto();
    });
  if (admin::concede(pode, "moedas"))
    botao("ficha-moedas", "admin_moedas", EstiloBotao::primario, [eu] {
      if (eu) (void)eu->_moedas();
    });
  if (admin::concede(pode, "moedas_recalcular"))
    botao("ficha-recalcular", "admin_recalcular", EstiloBotao::primario, [eu] {
      if (eu) (void)eu->_recalcular();
    });
  if (admin::concede(pode, "liveops_sancoes"))
    botao("ficha-sancoes", "sancao_conta", EstiloBotao::secundario, [eu] {
      if (eu) (void)eu->_sancoes();
    });
  l->addWidget(linha);
}

FichaAdminFoto205::~FichaAdminFoto205() = default;

std::vector<BotaoVorane*> FichaAdminFoto205::botoes() const {
  std::vector<BotaoVorane*> r;
  for (BotaoVorane* b : findChildren<BotaoVorane*>())
    if (b->objectName().startsWith(QLatin1String("ficha-"))) r.push_back(b);
  return r;
}

QString FichaAdminFoto205::caminho(const char* fim) const {
  const QString id = texto(membro(jogador, "public_id"));
  QString r = Api::rota({QStringLiteral("admin"), QStringLiteral("jogador"), id});
  // `fim` is appended without encoding and without empty pieces, so it has to be a literal of
  // plain segments: for the id "abc", "foto/remover" gives "/admin/jogador/abc/foto/remover".
  for (const QString& parte : QString::fromLatin1(fim).split(u'/', Qt::SkipEmptyParts)) r += u'/' + parte;
  return r;
}

QCoro::Task<bool> FichaAdminFoto205::_agir(QString destino, Json corpo) {
  const QPointer<FichaAdminFoto205> eu(this);
  const std::optional<QString> motivo = co_await motivoAdminFoto(this);
  // The card may have gone while the dialog was open, so `eu` is tested before the first member is
  // read.
  if (!motivo || !eu) co_return false;
  // A player without an id has no path to write to.
  if (texto(membro(eu->jogador, "public_id")).isEmpty()) co_return false;
  Json envio = corpo.is_object() ? corpo : Json::object();
  envio["motivo"] = motivo->toStdString();
  Jogo& j = eu->jogo;
  QCoro::Task<admin::Envio> pedido = admin::enviar(eu, [&j, destino, envio] { return j.api.post(destino, envio); });
  const admin::Envio r = co_await std::move(pedido);
  if (r.falha) {
    if (r.vivo) componentes::mostrarErro(eu, r.falha);
    co_return false;
  }
  // Accepted, but the card is gone: still a success for the caller, with nothing left to reload.
  if (!r.vivo) co_return true;
  // Called through a copy: the reload may destroy the card, and `_aoMudar` with it, while the
  // callback is still running.
  const AoMudar aoMudar = eu->_aoMudar;
  if (aoMudar) co_await aoMudar();
  co_return true;
}

QCoro::Task<> FichaAdminFoto205::recarregar() {
  const AoMudar aoMudar = _aoMudar;
  if (aoMudar) co_await aoMudar();
}

// Two questions come in a row, this confirmation and then the reason asked by `_agir`; declining
// either sends nothing.
QCoro::Task<> FichaAdminFoto205::_removerFoto() {
  // The photo cannot come back: asked first.
  const Textos tx(jogo.lingua);
  const QString pergunta = tx.t(QStringLiteral("admin_foto_remover_confirmar"), {{QStringLiteral("jogador"), texto(membro(jogador, "name"))}});
  const QString titulo = tx.t(QStringLiteral("foto_remover"));
  const QPointer<FichaAdminFoto205> eu(this);
  // The task is named before the wait (the compiler destroys braced temporaries of an awaited
  // expression twice).
  QCoro::Task<bool> confirmacao = componentes::confirmar(this, pergunta, titulo, componentes::OpcoesConfirmar{.perigo = true});
  const bool sim = co_await std::move(confirmacao);
  if (!sim || !eu) co_return;
  const QString destino = eu->caminho("foto/remover");
  co_await eu->_agir(destino, Json::object());
}

QCoro::Task<> FichaAdminFoto205::_moedas() {
  const QPointer<FichaAdminFoto205> eu(this);
  std::function<QWidget*(std::function<void(bool)>)> construir = [eu](std::function<void(bool)> fechar) -> QWidget* {
    return new PainelMoedas(eu, std::move(fechar));
  };
  co_await componentes::abrirPainel<bool>(this, std::move(construir));
}

QCoro::Task<> FichaAdminFoto205::_recalcular() {
  const QPointer<FichaAdminFoto205> eu(this);
  Jogo& j = jogo;
  const QString destino = caminho("recalcular");
  // The preview is sent without a reason; only the confirmation below asks for one, through
  // `_agir`.
  QCoro::Task<admin::Envio> pedido = admin::enviar(this, [&j, destino] { return j.api.post(destino, Json::object()); });
  const admin::Envio r = co_await std::move(pedido);
  if (r.falha) {
    if (r.vivo) componentes::mostrarErro(eu, r.falha);
    co_return;
  }
  // The answer may come after the staff member has left the card; no panel is then opened.
  if (!eu || !eu->isVisible()) co_return;
  const Json& resposta = r.resposta;
  const Textos tx(j.lingua);
  const Json previa = admin::mapa(resposta, "previa");
  const Json conferencia = membro(resposta, "conferencia");
  // Captures `previa` by reference, and `construir` carries a copy of this lambda. That holds
  // because this coroutine waits for the panel to close, which keeps its locals alive. A missing
  // entry reads "-": `atual` 120 and `livro` 150 without `diferenca` show as "120 → 150 (-)".
  const auto valor = [&previa](const char* mapa, const char* moeda) {
    const Json& m = membro(previa, mapa);
    return m.is_object() && m.contains(moeda) ? texto(m[moeda]) : QStringLiteral("-");
  };
  std::function<QWidget*(std::function<void(bool)>)> construir = [eu, tx, valor, conferencia](std::function<void(bool)> fechar) -> QWidget* {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("ficha-previa"));
    auto* l = admin::coluna(w, 8);
    l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("admin_recalcular"))));
    for (const char* moeda : {"lumens", "prismas"}) {
      const QString rotulo = tx.t(QStringLiteral("m_") + QString::fromLatin1(moeda));
      auto* t = new TextoVorane(rotulo + QStringLiteral(": ") + valor("atual", moeda) + QStringLiteral(" → ") + valor("livro", moeda) +
                                    QStringLiteral(" (") + valor("diferenca", moeda) + QStringLiteral(")"),
                                tema::corpoEstilo(14, {.peso = 600}));
      t->setObjectName(QStringLiteral("ficha-previa-") + QString::fromLatin1(moeda));
      l->addWidget(t);
    }
    // Shared, so that every copy of the handler sees the same flag. It is never cleared: one
    // preview can be confirmed once, and the panel closes afterwards.
    auto ocupado = std::make_shared<bool>(false);
    auto* b = new BotaoVorane({.rotulo = tx.t(QStringLiteral("confirmar")), .aoTocar = [eu, fechar, conferencia, ocupado] {
                                 if (!eu || *ocupado) return;
                                 *ocupado = true;
                                 // The values are passed as parameters because a coroutine keeps
                                 // its parameters in its own frame, while captures would die with
                                 // this temporary lambda.
                                 [](QPointer<FichaAdminFoto205> f, Json conf, std::function<void(bool)> fim) -> QCoro::Task<> {
                                   Json corpo = Json::object();
                                   corpo["aplicar"] = true;
                                   corpo["conferencia"] = conf;
                                   if (f) co_await f->_agir(f->caminho("recalcular"), std::move(corpo));
                                   // Whatever the outcome: a new attempt needs a new preview.
                                   fim(false);
                                 }(eu, conferencia, fechar);
                               }});
    b->setObjectName(QStringLiteral("ficha-previa-confirmar"));
    l->addWidget(b, 0, Qt::AlignRight);
    return w;
  };
  co_await componentes::abrirPainel<bool>(eu, std::move(construir));
}

QCoro::Task<> FichaAdminFoto205::_sancoes() {
  const QPointer<FichaAdminFoto205> eu(this);
  const bool aplicada = co_await sancoes::abrir(this, jogo, jogador);
  if (!aplicada || !eu || !eu->isVisible()) co_return;
  const AoMudar aoMudar = eu->_aoMudar;
  if (aoMudar) co_await aoMudar();
}

// ---- The currency panel ----

PainelMoedas::PainelMoedas(FichaAdminFoto205* ficha, std::function<void(bool)> fechar, QWidget* pai)
    : QWidget(pai), _ficha(ficha), _fechar(std::move(fechar)) {
  setObjectName(QStringLiteral("painel-moedas"));
  // A card already gone leaves Portuguese texts and no rights, so only lumens is offered and there
  // is no remove switch; `confirmar` then does nothing.
  const Textos tx(ficha ? ficha->jogo.lingua : QStringLiteral("pt"));
  const Json pode = ficha ? ficha->pode : Json::object();
  auto* l = admin::coluna(this, 8);
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("admin_moedas"))));
  std::vector<std::pair<QString, QString>> opcoes{{QStringLiteral("lumens"), tx.t(QStringLiteral("m_lumens"))}};
  if (admin::concede(pode, "presente_bonus")) opcoes.emplace_back(QStringLiteral("prismas"), tx.t(QStringLiteral("m_prismas")));
  const QPointer<PainelMoedas> eu(this);
  _seletor = new SeletorVorane<QString>({.valor = _moeda,
                                         .opcoes = opcoes,
                                         .aoMudar = [eu](const QString& m) {
                                           if (eu) eu->escolherMoeda(m);
                                         },
                                         .rotulo = tx.t(QStringLiteral("admin_moedas")),
                                         .expandir = true});
  _seletor->setObjectName(QStringLiteral("moedas-moeda"));
  l->addWidget(_seletor);
  // Without this right `_remover` stays null, and `definirRemover` ignores calls.
  if (admin::concede(pode, "moedas_remover")) {
    auto* linha = new QHBoxLayout;
    linha->addWidget(new TextoVorane(tx.t(QStringLiteral("admin_moedas_remover")), tema::corpoEstilo(14)), 1, Qt::AlignVCenter);
    _remover = new AlternadorVorane({.valor = false,
                                     .aoMudar = [eu](bool v) {
                                       if (eu) eu->definirRemover(v);
                                     },
                                     .rotulo = tx.t(QStringLiteral("admin_moedas_remover"))});
    _remover->setObjectName(QStringLiteral("moedas-remover"));
    linha->addWidget(_remover);
    l->addLayout(linha);
  }
  // The digits flag is only a hint to input methods and does not filter typed text, which is why
  // `confirmar` parses it and checks the range.
  _quantidade = admin::campo(tx.t(QStringLiteral("quantidade")), QStringLiteral("moedas-quantidade"), {}, Qt::ImhDigitsOnly);
  connect(_quantidade->editor(), &QLineEdit::textChanged, this, [this] { _editado(); });
  l->addWidget(_quantidade);
  _confirmar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("confirmar")), .aoTocar = [eu] {
                                  if (eu) (void)eu->confirmar();
                                }});
  _confirmar->setObjectName(QStringLiteral("moedas-confirmar"));
  l->addWidget(_confirmar, 0, Qt::AlignRight);
}

void PainelMoedas::escolherMoeda(const QString& moeda) {
  // Choosing the current currency again returns early, so a pending body and its request id
  // survive.
  if (_ocupado || moeda == _moeda) return;
  _moeda = moeda;
  _seletor->definirValor(moeda);
  _editado();
}

void PainelMoedas::definirRemover(bool remover) {
  if (_ocupado || !_remover) return;
  _removendo = remover;
  _remover->definirValor(remover);
  _editado();
}

// Changed input makes a different request, so it must not reuse the old id. After a lost answer
// for 50, confirming again sends the same `requestId`; typing 60 first drops the body, and the
// next confirmation draws a new one.
void PainelMoedas::_editado() { _corpoPendente.reset(); }

QCoro::Task<> PainelMoedas::confirmar() {
  if (_ocupado || !_ficha) co_return;
  const std::optional<int> quantidade = admin::inteiroDigitado(_quantidade->editor()->text());
  // Not above 0 (or unreadable): nothing happens and the panel stays.
  if (!quantidade || *quantidade <= 0) co_return;
  if (!_corpoPendente) {
    Json corpo = Json::object();
    corpo["moeda"] = _moeda.toStdString();
    // The quantity is above 0 here, so the negation cannot overflow; 50 becomes -50 with the
    // remove switch on.
    corpo["delta"] = _removendo ? -*quantidade : *quantidade;
    corpo["requestId"] = Api::novoRequestId().toStdString();
    _corpoPendente = std::move(corpo);
  }
  const QPointer<PainelMoedas> eu(this);
  const QPointer<FichaAdminFoto205> ficha = _ficha;
  // Set before the reason is asked, so a second press cannot open another dialog or send twice.
  _ocupado = true;
  _confirmar->definirCarregando(true);
  const QString destino = ficha->caminho("moedas");
  // A copy, because editing the amount during the waits resets `_corpoPendente`.
  const Json corpo = *_corpoPendente;
  const std::optional<QString> motivo = co_await motivoAdminFoto(this);
  if (!eu) co_return;
  if (!motivo || !ficha) {
    // A dismissed reason closes the currency panel too, with nothing sent.
    eu->_ocupado = false;
    eu->_fechar(false);
    co_return;
  }
  Json envio = corpo;
  // The reason goes only into the copy being sent: a retry asks for it again, under the same
  // `requestId`.
  envio["motivo"] = motivo->toStdString();
  Jogo& j = ficha->jogo;
  QCoro::Task<admin::Envio> pedido = admin::enviar(eu, [&j, destino, envio] { return j.api.post(destino, envio); });
  const admin::Envio r = co_await std::move(pedido);
  if (r.falha) {
    // Kept open with the same body and id: confirming again repeats the same request.
    if (r.vivo) {
      componentes::mostrarErro(eu, r.falha);
      eu->_ocupado = false;
      eu->_confirmar->definirCarregando(false);
    }
    co_return;
  }
  if (eu) {
    eu->_corpoPendente.reset();
    eu->_ocupado = false;
    eu->_fechar(true);
  }
  // Panel and card can go separately, so an accepted write reloads the card even when the panel is
  // already gone.
  if (ficha) co_await ficha->recarregar();
}
