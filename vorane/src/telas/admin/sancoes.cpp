/*
 * Lets staff apply a penalty to one account, or lift a manual suspension, from a panel. `abrir`
 * fetches the account's current situation and builds the form around the answer. Changes of
 * action, hours or reason go through `_editado`, which drops the prepared request body and
 * refreshes the controls with `_atualizar`. Confirming runs `_aplicar`, which validates, asks,
 * posts to the path that was read and, on success, closes the panel with true, the result `abrir`
 * hands back.
 */
#include "src/telas/admin/sancoes.hpp"

#include "src/estado/jogo.hpp"
#include "src/telas/admin/admin_moldes.hpp"
#include "src/telas/admin/moderacao.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"

#include <QDateTime>
#include <QLineEdit>
#include <QVBoxLayout>

using admin::membro;
using admin::texto;

namespace sancoes {

// These two actions carry an end time, so they show the hours field and send "ate"; "ban" and
// "reset" do neither.
bool temporaria(const QString& acao) { return acao == QLatin1String("mute") || acao == QLatin1String("block"); }

// Accepts whole hours from 1 to 8760 (365 days of 24 hours), both ends included: "8760" passes,
// while "0" and "8761" give none.
std::optional<int> horasValidas(const QString& t) {
  const std::optional<int> h = admin::inteiroDigitado(t);
  if (!h || *h < 1 || *h > 8760) return std::nullopt;
  return h;
}

QCoro::Task<bool> abrir(QWidget* contexto, Jogo& jogo, Json jogador) {
  // The lambdas below copy this pointer, so `jogo` must outlive the panel and its requests.
  Jogo* j = &jogo;
  const QString id = texto(membro(jogador, "public_id"));
  // Without an id there is no account to address, so no panel opens and the caller gets the same
  // false as for a dismissal.
  if (id.isEmpty()) co_return false;
  const QString caminho = Api::rota({QStringLiteral("admin"), QStringLiteral("jogador"), id, QStringLiteral("sancoes")});
  std::function<QWidget*(std::function<void(bool)>)> construir = [j, jogador, caminho](std::function<void(bool)> fechar) -> QWidget* {
    // The form is created only after the GET has answered, because its penalty line and its list
    // of actions depend on that document.
    auto* carregador = new CarregaApi(
        {.carregar = [j, caminho]() -> QCoro::Task<Json> { co_return co_await j->api.get(caminho); },
         .construir = [j, jogador, fechar](QWidget*, const Json& dados, std::function<void()>) -> QWidget* {
           return new SancaoConta205(*j, jogador, dados, fechar);
         }});
    carregador->setObjectName(QStringLiteral("sancao-carregador"));
    carregador->setMinimumHeight(120);
    return carregador;
  };
  const std::optional<bool> r = co_await componentes::abrirPainel<bool>(contexto, std::move(construir), {.largura = 560});
  co_return r.value_or(false);
}

}  // namespace sancoes

using namespace sancoes;

SancaoConta205::SancaoConta205(Jogo& jogo_, Json jogador_, const Json& documento, std::function<void(bool)> fechar, QWidget* pai)
    : QWidget(pai), jogo(jogo_), jogador(std::move(jogador_)), _fechar(std::move(fechar)) {
  setObjectName(QStringLiteral("sancao-conta"));
  const Textos tx(jogo.lingua);
  auto* l = admin::coluna(this, 8);
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("sancao_conta")) + QStringLiteral(" · ") + texto(membro(jogador, "name"))));
  auto* pena = new TextoVorane(moderacao::penaAtual(admin::mapa(documento, "situacao"), tx), tema::corpoEstilo(13, {.peso = 600}));
  pena->setObjectName(QStringLiteral("sancao-pena"));
  l->addWidget(pena);
  std::vector<std::pair<QString, QString>> opcoes;
  for (const char* a : {"mute", "block", "ban"}) opcoes.emplace_back(QString::fromLatin1(a), tx.t(QStringLiteral("sancao_") + QString::fromLatin1(a)));
  // "reset" is offered only when the field is a boolean and true; if it is absent or of another
  // type, the three fixed actions remain.
  const Json& manual = membro(documento, "suspensao_manual");
  if (manual.is_boolean() && manual.get<bool>()) opcoes.emplace_back(QStringLiteral("reset"), tx.t(QStringLiteral("sancao_reset")));
  // The guarded pointer turns a late selector callback into a no-op once this widget is gone.
  const QPointer<SancaoConta205> eu(this);
  _seletor = new SeletorVorane<QString>({.valor = _acao,
                                         .opcoes = opcoes,
                                         .aoMudar = [eu](const QString& a) {
                                           if (eu) eu->escolherAcao(a);
                                         },
                                         .rotulo = tx.t(QStringLiteral("sancao_conta")),
                                         .expandir = true});
  _seletor->setObjectName(QStringLiteral("sancao-acao"));
  l->addWidget(_seletor);
  _horas = admin::campo(tx.t(QStringLiteral("sancao_horas")), QStringLiteral("sancao-horas"), QStringLiteral("24"), Qt::ImhDigitsOnly);
  // From here until the constructor ends the text must not change: `_editado` leads to
  // `_atualizar`, which uses `_motivo` and `_confirmar`, both still to be created.
  connect(_horas->editor(), &QLineEdit::textChanged, this, [this] { _editado(); });
  l->addWidget(_horas);
  _motivo = admin::campo(tx.t(QStringLiteral("motivo_obrigatorio")), QStringLiteral("sancao-motivo"));
  _motivo->definirMaximo(maximoMotivoAdminFoto);
  connect(_motivo->editor(), &QLineEdit::textChanged, this, [this] { _editado(); });
  l->addWidget(_motivo);
  _confirmar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("confirmar")), .estilo = EstiloBotao::perigo});
  _confirmar->setObjectName(QStringLiteral("sancao-confirmar"));
  l->addWidget(_confirmar, 0, Qt::AlignRight);
  _atualizar();
}

SancaoConta205::~SancaoConta205() = default;

// Choosing the current action again returns early and so keeps a pending body. `_acao` is set
// before the selector is updated, so a callback repeating the same value would stop at this guard.
void SancaoConta205::escolherAcao(const QString& acao) {
  if (_ocupado || acao == _acao) return;
  _acao = acao;
  _seletor->definirValor(acao);
  _editado();
}

// A body built from the old input must not be sent after an edit. Dropping it makes the next
// confirmation build another, with a new "requestId".
void SancaoConta205::_editado() {
  _corpoPendente.reset();
  _atualizar();
}

void SancaoConta205::_atualizar() {
  const Textos tx(jogo.lingua);
  _horas->setVisible(temporaria(_acao));
  _horas->setEnabled(!_ocupado);
  _motivo->setEnabled(!_ocupado);
  // The selector's own parameters are read back and only the callback is replaced, so its options
  // and label survive. While a post is running the callback is empty.
  auto p = _seletor->params();
  const QPointer<SancaoConta205> eu(this);
  p.aoMudar = _ocupado ? std::function<void(const QString&)>() : [eu](const QString& a) {
    if (eu) eu->escolherAcao(a);
  };
  _seletor->definir(p);
  // Only the reason decides whether the button works; the hours are checked on confirming, where a
  // wrong value gets a message.
  const bool pode = admin::motivoAceito(_motivo->editor()->text());
  _confirmar->definir({.rotulo = tx.t(QStringLiteral("confirmar")),
                       .aoTocar = pode ? std::function<void()>([eu] {
                         if (eu) (void)eu->_aplicar();
                       })
                                       : std::function<void()>(),
                       .estilo = EstiloBotao::perigo,
                       .carregando = _ocupado});
}

QCoro::Task<> SancaoConta205::_aplicar() {
  if (_ocupado || !admin::motivoAceito(_motivo->editor()->text())) co_return;
  const Textos tx(jogo.lingua);
  const bool tempo = temporaria(_acao);
  const std::optional<int> horas = horasValidas(_horas->editor()->text());
  if (tempo && !horas) {
    componentes::toast(this, tx.t(QStringLiteral("sancao_horas_invalidas")));
    co_return;
  }
  const QString nome = texto(membro(jogador, "name"));
  const QString pergunta = tempo ? tx.t(QStringLiteral("sancao_confirmar_tempo"), {{QStringLiteral("jogador"), nome}, {QStringLiteral("horas"), QString::number(*horas)}})
                                 : tx.t(QStringLiteral("sancao_confirmar_") + _acao, {{QStringLiteral("jogador"), nome}});
  const QPointer<SancaoConta205> eu(this);
  const QString titulo = tx.t(QStringLiteral("sancao_") + _acao);
  const bool sim = co_await componentes::confirmar(this, pergunta, titulo, {.perigo = true});
  // The form may have been destroyed, or another confirmation may have started posting, while the
  // question was open, so both are checked again before any member is used.
  if (!sim || !eu || eu->_ocupado) co_return;
  if (!eu->_corpoPendente) {
    Json corpo = Json::object();
    corpo["acao"] = eu->_acao.toStdString();
    corpo["motivo"] = eu->_motivo->editor()->text().trimmed().toStdString();
    corpo["confirmo"] = true;
    corpo["requestId"] = Api::novoRequestId().toStdString();
    // The end is fixed when the body is built: 24 hours adds 86400 seconds to the current UTC
    // time. Repeating a kept body sends that same end, not a later one.
    if (tempo)
      corpo["ate"] = QDateTime::currentDateTimeUtc().addSecs(qint64{*horas} * 3600).toString(Qt::ISODate).toStdString();
    eu->_corpoPendente = std::move(corpo);
  }
  const Json corpo = *eu->_corpoPendente;
  const QString id = texto(membro(eu->jogador, "public_id"));
  Jogo& j = eu->jogo;
  // Set before the refresh, which reads it to disable the fields and show the button as loading.
  // With the inputs locked, the pending body stays unchanged during the post.
  eu->_ocupado = true;
  eu->_atualizar();
  const QString destino = Api::rota({QStringLiteral("admin"), QStringLiteral("jogador"), id, QStringLiteral("sancoes")});
  QCoro::Task<admin::Envio> envio = admin::enviar(eu, [&j, destino, corpo] { return j.api.post(destino, corpo); });
  const admin::Envio r = co_await std::move(envio);
  // Leaves before `eu` is used again, since the form may have gone during the request.
  if (!r.vivo) co_return;
  eu->_ocupado = false;
  if (r.falha) {
    // The kept body stays: confirming again without an edit repeats the same request.
    componentes::mostrarErro(eu, r.falha);
    eu->_atualizar();
    co_return;
  }
  if (eu->_fechar) eu->_fechar(true);
}
