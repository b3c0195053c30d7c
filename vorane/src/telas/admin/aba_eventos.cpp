// The boost-events tab: the list, the end of one event and the start form.
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/eventos.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/rolagem_simples.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace admin {

// Shows the boost events loaded from /admin/eventos, lets an admin end one after giving a reason,
// and opens a form that starts a new one. The loaded document drives all of it: its limits and
// effect list shape the form, and its pode_encerrar flag together with an event's estado decides
// whether a row gets an end button. Eventos::construir turns the document into widgets and passes
// the reload callback on to both actions. In the form, ler turns the fields into a body or a
// refusal text and ligar posts that body. Each class checks _ocupado before it starts a request.
LimitesEventos limitesEventos(const Json& doc) {
  LimitesEventos r;
  const Json limites = mapa(doc, "limites");
  const std::optional<std::int64_t> h = inteiro(membro(limites, "horas_max"));
  // The range is checked on the 64-bit value before it is narrowed to int. A value outside 1 to
  // 100000, such as 0 or 200000, is ignored and the default of LimitesEventos stays.
  if (h && *h >= 1 && *h <= 100000) r.horasMax = static_cast<int>(*h);
  const Json& m = membro(limites, "mult_max");
  // The number and its text are set together: ler compares with the number, while the form prints
  // the text the document gave. Without a numeric mult_max neither is touched.
  if (const std::optional<double> v = numero(m)) {
    r.multMax = v;
    r.multMaxTexto = texto(m);
  }
  return r;
}

LinhasEvento linhasEvento(const Json& e, const QString& lingua) {
  LinhasEvento r;
  r.titulo = juntar({rotuloLingua(membro(e, "titulo"), lingua, u'#' + texto(membro(e, "id"))), texto(membro(e, "estado"))});
  // The _brt field wins; the plain field is used when the first gives no text.
  const auto hora = [&e](const char* brt, const char* simples) {
    const QString t = texto(membro(e, brt));
    return t.isEmpty() ? texto(membro(e, simples)) : t;
  };
  const QString inicio = hora("inicio_brt", "inicio"), fim = hora("fim_brt", "fim");
  // With one end missing, inicio + fim is simply the other end, so no arrow is left hanging:
  // "10:00" and "12:00" give "10:00 → 12:00", while "10:00" and an empty end give "10:00".
  r.periodo = juntar({inicio.isEmpty() || fim.isEmpty() ? inicio + fim : inicio + QStringLiteral(" → ") + fim, texto(membro(e, "criado_por"))});
  QStringList efeitos;
  const Json& ef = membro(e, "efeitos");
  // The object check must come before the loop, because key() on an iterator throws for any JSON
  // value that is not an object.
  if (ef.is_object())
    for (auto it = ef.begin(); it != ef.end() && efeitos.size() < 64; ++it) {  // no event has more effects
      // An effect may be a bare value or an object holding it under valor, so {"x": 2} and {"x":
      // {"valor": 2}} read the same.
      const Json& v = it.value().is_object() ? membro(it.value(), "valor") : it.value();
      efeitos << QString::fromStdString(it.key()) + u' ' + texto(v);
    }
  r.efeitos = efeitos.join(QStringLiteral(", "));
  return r;
}

// The flag must be the JSON boolean true; a missing flag, 1 or "true" all count as no. Even with
// it, states other than ativo and agendado cannot be ended.
bool encerravel(const Json& doc, const Json& e) {
  const Json& estado = membro(e, "estado");
  return membro(doc, "pode_encerrar") == Json(true) && (estado == Json("ativo") || estado == Json("agendado"));
}

// ---- The start form ----

FormEvento::FormEvento(Textos tx_, Jogo& jogo, Json documento, std::function<void()> fechar, QWidget* pai)
    : EditorAdmin(std::move(tx_), jogo, std::move(fechar), pai), _doc(std::move(documento)), _limites(limitesEventos(_doc)) {
  // _limites is computed from _doc, since documento has been moved away by then. The class must
  // therefore keep _doc declared before _limites.
  setObjectName(QStringLiteral("admin-evento-form"));
  const Textos& tx = _tx;
  const std::vector<Json> efeitos = objetos(_doc, "efeitos");
  // The first effect starts selected. _novo does not open the form for an empty list, so ler has a
  // key to write.
  if (!efeitos.empty()) _efeito = texto(membro(efeitos.front(), "chave"));
  auto* l = coluna(this, 10);
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("adm_evento_novo"))));
  _titulo = campo(tx.t(QStringLiteral("titulo")), QStringLiteral("admin-evento-titulo"));
  l->addWidget(_titulo);
  std::vector<std::pair<QString, QString>> opcoes;
  for (const Json& e : efeitos) {
    const QString chave = texto(membro(e, "chave"));
    opcoes.emplace_back(chave, rotuloLingua(membro(e, "rotulo"), tx.idioma(), chave));
  }
  l->addWidget(linhaDeChips(opcoes, QStringLiteral("admin-evento-efeito-"), 8, _opcoes));
  auto* linha = new QHBoxLayout;
  linha->setSpacing(10);
  _valor = campo(tx.t(QStringLiteral("adm_valor")), QStringLiteral("admin-evento-valor"), QStringLiteral("1.5"), Qt::ImhFormattedNumbersOnly);
  linha->addWidget(_valor, 1);
  // The sample number of hours stays within the limit: 24 for a limit of 72, but 6 for a limit of
  // 6.
  _horas = campo(tx.t(QStringLiteral("adm_horas"), {{QStringLiteral("n"), QString::number(_limites.horasMax)}}), QStringLiteral("admin-evento-horas"),
                 QString::number(std::min(_limites.horasMax, 24)), Qt::ImhDigitsOnly);
  linha->addWidget(_horas, 1);
  l->addLayout(linha);
  // The ceiling is announced only when the document has one, which is also the only case in which
  // ler enforces it.
  if (_limites.multMax) {
    auto* teto = linhaSimples(tx.t(QStringLiteral("adm_teto_gm"), {{QStringLiteral("m"), _limites.multMaxTexto}, {QStringLiteral("h"), QString::number(_limites.horasMax)}}),
                              12.5, tema::cores::ouro, 500);
    teto->setObjectName(QStringLiteral("admin-evento-teto"));
    l->addWidget(teto);
  }
  _motivo = adicionarMotivo(l, QStringLiteral("admin-evento-motivo"));
  _botao = adicionarBotao(l, {.rotulo = tx.t(QStringLiteral("adm_ligar_agora")), .estilo = EstiloBotao::ouro}, QStringLiteral("admin-evento-ligar"));
  // This comes last because atualizar uses the chips, the four fields and the button, which must
  // all exist by then.
  atualizar();
}

// Brings the widgets in line with _efeito and _ocupado. It holds no state of its own, so it can be
// run again after any change to either.
void FormEvento::atualizar() {
  for (OpcaoVorane* o : _opcoes) {
    const QString chave = o->property("chave").toString();
    o->definir(o->rotulo(), {.selecionada = chave == _efeito, .aoTocar = [this, chave] {
                               // A tap during a request is dropped, so the selected chip keeps
                               // matching the body being sent.
                               if (_ocupado) return;
                               _efeito = chave;
                               // This call hands the tapped chip a new handler too, so code that
                               // reads the captured chave belongs before it.
                               atualizar();
                             }});
  }
  for (CampoVorane* c : {_titulo, _valor, _horas, _motivo}) c->editor()->setReadOnly(_ocupado);
  // QCoro tasks start at once and go on when the task object is dropped, so the handler need not
  // wait for ligar.
  definirBotao(_botao, [this] { [[maybe_unused]] auto t = ligar(); });
}

// Returns either a body or a refusal text, and the first failed check wins. With a limit of 48
// hours, an empty field or 0 gives the invalid-term text and 60 gives the over-the-limit text.
FormEvento::Leitura FormEvento::ler() const {
  const Textos& tx = _tx;
  const std::optional<int> horas = inteiroDigitado(_horas->editor()->text());
  if (!horas || *horas < 1) return {std::nullopt, tx.t(QStringLiteral("e_prazo_invalido"))};
  if (*horas > _limites.horasMax) return {std::nullopt, tx.t(QStringLiteral("e_acima_do_limite_do_papel"))};
  const std::optional<double> valor = realDigitado(_valor->editor()->text());
  if (!valor) return {std::nullopt, tx.t(QStringLiteral("adm_valor"))};
  // The ceiling itself is allowed: with a ceiling of 3, 3 passes and 3.5 is refused.
  if (_limites.multMax && *valor > *_limites.multMax) return {std::nullopt, tx.t(QStringLiteral("e_acima_do_limite_do_papel"))};
  Json efeitos = Json::object();
  // The form starts an event with exactly one effect, keyed by the selected chip.
  efeitos[_efeito.toStdString()] = *valor;
  return {Json{{"titulo", _titulo->editor()->text().trimmed().toStdString()},
               {"horas", *horas},
               {"motivo", _motivo->editor()->text().trimmed().toStdString()},
               {"efeitos", efeitos}},
          {}};
}

QCoro::Task<> FormEvento::ligar() {
  if (_ocupado) co_return;
  const Leitura leitura = ler();
  if (!leitura.corpo) {
    componentes::toast(this, leitura.recusa, true);
    co_return;
  }
  // The same body retried keeps its request id, so a start the server took once is not taken
  // twice; a changed body is a new request.
  Json corpo = *leitura.corpo;
  // The id is derived from the body without requestId; passing corpo after this line would make
  // the id part of its own input.
  corpo["requestId"] = _idPedido.para(*leitura.corpo).toStdString();
  QCoro::Task<Envio> envio = enviar([this, corpo] { return _jogo.api.post(QStringLiteral("/admin/eventos"), corpo); });
  const Envio r = co_await std::move(envio);
  // After the wait the form may be gone, so this check comes before any member is touched.
  if (!r.vivo) co_return;
  if (r.falha) {
    falhou(r.falha);
    co_return;
  }
  // The id is released only after a success. A failure returns earlier and keeps it for the retry.
  _idPedido.aceito();
  concluir();
}

QCoro::Task<> FormEvento::_novo(QWidget* contexto, Jogo& jogo, Json documento, std::function<void()> recarregar) {
  if (objetos(documento, "efeitos").empty()) co_return;
  const Textos tx = Textos::de(contexto);
  // The builder owns copies of the texts and the document, but holds jogo by reference, so jogo
  // must outlive the editor.
  ConstrutorEditor construir = [tx, &jogo, documento](std::function<void(bool)> fechar) -> QWidget* {
    return new FormEvento(tx, jogo, documento, [fechar] { fechar(true); });
  };
  QCoro::Task<bool> editor = abrirEditor(contexto, 560, std::move(construir), {}, std::move(recarregar));
  co_await std::move(editor);
}

// ---- The tab ----

Eventos::Eventos(Jogo& jogo, QWidget* pai) : QWidget(pai), _jogo(jogo) {
  _carregador = abaCarregada(this, QStringLiteral("admin-eventos"), jogo, QStringLiteral("/admin/eventos"), &Eventos::construir);
}

void Eventos::atualizarBotoes() {
  // The buttons are looked up by name on each call because a reload replaces the rows. They all
  // share this name, so ending one event locks every end button.
  for (BotaoVorane* b : findChildren<BotaoVorane*>(QStringLiteral("admin-evento-encerrar"))) b->definirCarregando(_ocupado);
}

QCoro::Task<> Eventos::encerrar(Json evento, std::function<void()> recarregar) {
  const QString id = texto(membro(evento, "id"));
  // An event without an id is left alone, as the id is a segment of the route: id 7 gives admin,
  // eventos, 7, encerrar.
  if (_ocupado || id.isEmpty()) co_return;
  const QString caminho = Api::rota({QStringLiteral("admin"), QStringLiteral("eventos"), id, QStringLiteral("encerrar")});
  QCoro::Task<std::optional<Envio>> acao = agirComMotivo(
      this, _ocupado, [this] { atualizarBotoes(); }, [this] { return pedirMotivo(this); },
      [this, caminho](const QString& motivo) {
        Json corpo = Json::object();
        corpo["motivo"] = motivo.toStdString();
        return _jogo.api.post(caminho, corpo);
      });
  const std::optional<Envio> r = co_await std::move(acao);
  // No result, or a tab that is gone, ends here without a message.
  if (!r || !r->vivo) co_return;
  if (r->falha)
    componentes::mostrarErro(this, r->falha);
  else if (recarregar)
    recarregar();
}

QWidget* Eventos::construir(QWidget* contexto, const Json& doc, std::function<void()> recarregar) {
  const Textos tx = Textos::de(contexto);
  auto* conteudo = new QWidget;
  conteudo->setObjectName(QStringLiteral("admin-eventos-conteudo"));
  auto* l = coluna(conteudo, 8, {4, 4, 12, 12});
  auto* topo = new QHBoxLayout;
  topo->setSpacing(10);
  topo->addWidget(linhaSimples(tx.t(QStringLiteral("adm_eventos_x")), 12.5, tema::cores::textoApagado, 500), 1);
  Jogo* j = &_jogo;
  auto* novo = new BotaoVorane({.rotulo = tx.t(QStringLiteral("adm_evento_novo")),
                                .aoTocar = [contexto = QPointer<QWidget>(this), j, doc, recarregar] {
                                  if (contexto) {
                                    [[maybe_unused]] auto t = FormEvento::_novo(contexto, *j, doc, recarregar);
                                  }
                                },
                                .estilo = EstiloBotao::ouro});
  novo->setObjectName(QStringLiteral("admin-evento-novo"));
  topo->addWidget(novo, 0, Qt::AlignTop);
  l->addLayout(topo);
  const std::vector<Json> eventos = objetos(doc, "eventos");
  if (eventos.empty()) {
    auto* vazio = new EstadoVazio(tx.t(QStringLiteral("adm_sem_eventos")), Gx::calendario);
    vazio->setObjectName(QStringLiteral("admin-eventos-vazio"));
    l->addWidget(vazio);
  }
  // The panels follow a batch per turn of the event loop.
  auto documento = std::make_shared<const Json>(doc);
  // Later batches run after construir has returned, when doc may no longer be valid; they share
  // the one copy in documento.
  linhasEmLotes(l, eventos, [this, tx, documento, recarregar](const Json& e) -> QWidget* {
    const LinhasEvento ls = linhasEvento(e, tx.idioma());
    auto* item = new QWidget;
    auto* li = coluna(item, 3);
    li->addWidget(linhaSimples(ls.titulo, 14, tema::cores::textoClaro, 700));
    li->addWidget(linhaSimples(ls.periodo, 12, tema::cores::textoApagado, 500));
    li->addWidget(linhaSimples(ls.efeitos, 12.5, tema::cores::acento, 500));
    if (encerravel(*documento, e)) {
      auto* b = new BotaoVorane({.rotulo = tx.t(QStringLiteral("adm_encerrar")),
                                 .aoTocar = [this, e, recarregar] { [[maybe_unused]] auto t = encerrar(e, recarregar); },
                                 .estilo = EstiloBotao::perigo,
                                 .carregando = _ocupado});
      b->setObjectName(QStringLiteral("admin-evento-encerrar"));
      li->addWidget(b, 0, Qt::AlignRight);
    }
    return painelEvento(item, e, QStringLiteral("admin-evento-") + texto(membro(e, "id")));
  });
  l->addStretch(1);
  return componentes::rolagemSimples(conteudo);
}

QWidget* abaEventos(const ContextoAdmin& ctx) { return new Eventos(ctx.jogo); }

}  // namespace admin

// The classes of eventos.hpp are declared apart from this file's name, so their meta-objects are built here.
#include "moc_eventos.cpp"
