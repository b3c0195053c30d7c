// The balance tab: the document, its parameter editor and the opening of the history.
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/admin_historico_liveops.hpp"
#include "src/telas/admin/balanceamento.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/sob_demanda.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace admin {

// ---- Rules ----

std::optional<int> passosDeslizante(const Json& passo, double minimo, double maximo) {
  // The number of slider steps is the range divided by the step size, rounded: 0 to 10 by 0.5
  // gives 20. A step that cannot be read, or is zero or negative, gives no divisions at all. The
  // result is held between 1 and 1000, so an empty range still has one step.
  const std::optional<double> p = numero(passo);
  if (!p || *p <= 0) return std::nullopt;
  const double q = std::round((maximo - minimo) / *p);
  // std::clamp lets NaN through, and converting NaN to int is undefined, so a quotient that is not
  // finite is settled before the cast.
  if (!std::isfinite(q)) return 1000;
  return static_cast<int>(std::clamp(q, 1.0, 1000.0));
}

// Prepares the number that both the preview and the save send, so the two requests round the same
// value in the same way.
Json valorParaEnvio(double valor, bool inteiro) {
  // JSON has no form for NaN or infinity; such a value goes out as 0.
  if (!std::isfinite(valor)) valor = 0;
  // The bounds are plus and minus 2^53, the range in which a double holds each integer exactly.
  // They also lie well inside std::int64_t, which keeps the cast below defined.
  if (inteiro) {
    // std::round rounds half away from zero: 2.5 → 3, −2.5 → −3.
    const double r = std::clamp(std::round(valor), -9007199254740992.0, 9007199254740992.0);
    // Stored as an integer so that the JSON carries 3 and not 3.0.
    return static_cast<std::int64_t>(r);
  }
  // Four decimals are kept: 1.23456 becomes 12345.6, then 12346, then 1.2346.
  return std::round(valor * 10000.0) / 10000.0;
}

// The JSON type counts as well as the value: 3.0 and "3" are both refused. podeSalvar uses this to
// decide whether a preview can back a save.
bool revisaoInteira(const Json& valor) { return valor.is_number_integer() && inteiro(valor).has_value(); }

std::vector<GrupoBalanceamento> gruposBalanceamento(const Json& documento) {
  // Groups come out in the order in which they first appear, and parameters keep their order
  // inside each group. Parameters of xp, loja and xp give two groups, xp with the first and third
  // and loja with the second.
  std::vector<GrupoBalanceamento> r;
  for (const Json& p : objetos(documento, "parametros")) {
    const Json& g = membro(p, "grupo");
    QString id = g.is_string() ? QString::fromStdString(g.get<std::string>()) : QString();
    // A missing, empty or non-text group falls into "outro", so no parameter is lost from the
    // list.
    if (id.isEmpty()) id = QStringLiteral("outro");
    auto it = std::find_if(r.begin(), r.end(), [&id](const GrupoBalanceamento& x) { return x.id == id; });
    if (it == r.end()) {
      r.push_back({id, {}});
      // push_back may move the vector's storage, so the iterator is taken again from the new last
      // element.
      it = std::prev(r.end());
    }
    it->parametros.push_back(p);
  }
  return r;
}

QString tituloGrupo(const Textos& tx, const QString& id) {
  static const std::array<const char*, 8> conhecidos{"xp", "moeda_free", "moeda_premium", "loja", "tempo", "recompensa", "custo", "outro"};
  // Only ids in the list are translated: "loja" looks up adm_grupo_loja. An id outside it is shown
  // as it came, so a new group in the document still gets a title.
  for (const char* c : conhecidos)
    if (id == QLatin1String(c)) return tx.t(QStringLiteral("adm_grupo_") + id);
  return id;
}

std::vector<std::pair<QString, QString>> linhasRitmo200(const Textos& tx) {
  const auto t = [&tx](const char* k) { return tx.t(QString::fromLatin1(k)); };
  // The values are fixed text and do not follow the loaded document; only the labels and the inner
  // words pass through the translation.
  return {
      {t("adm_r200_tempo"), QStringLiteral("18 min")},
      {t("adm_r200_rendicao"), QStringLiteral("8 min")},
      {t("adm_r200_torre"), QStringLiteral("× 0.42  ·  ") + t("adm_r200_alcance") + QStringLiteral(" 600")},
      {t("adm_r200_nucleo"), QStringLiteral("× 0.48")},
      {t("adm_r200_ouro_xp"), QStringLiteral("× 1.2 / × 1.3")},
      {t("adm_r200_vida_heroi"), QStringLiteral("× 0.92")},
      {t("adm_r200_ecos"), QStringLiteral("× 1.8  ·  ") + t("adm_r200_rota_aberta") + QStringLiteral(" × 1.7")},
      {t("adm_r200_renascer"), QStringLiteral("+2.0 s/min > 8 min")},
      {t("adm_r200_visao"), QStringLiteral("820 / 600 / 950")},
      {t("adm_r200_ult"), QStringLiteral("5 · 9 · 13")},
  };
}

namespace {

QString rotuloParametro(const Json& p, const Textos& tx) {
  const Json& chave = membro(p, "chave");
  // The key is handed over as the fallback text for a parameter without a usable label.
  return rotuloLingua(membro(p, "rotulo"), tx.idioma(), texto(chave));
}

double realOu(const Json& v, double padrao) { return numero(v).value_or(padrao); }

}  // namespace

// ---- Editor ----

EditorBalanceamento::EditorBalanceamento(Textos tx_, Jogo& jogo, Params params, QWidget* pai)
    : EditorAdmin(std::move(tx_), jogo, params.fechar, pai), _p(std::move(params)) {
  // The base class reads params.fechar before params is moved into _p, because C++ initialises
  // bases before members.
  setObjectName(QStringLiteral("admin-bal-editor"));
  const Textos& tx = _tx;
  const Json& p = _p.parametro;
  _chave = texto(membro(p, "chave"));
  _min = realOu(membro(p, "min"), 0);
  // std::clamp needs its lower bound not to exceed the upper one. A missing maximum, or one below
  // the minimum, therefore shrinks the range to the minimum: 5 and 3 become 5 and 5.
  _max = std::max(_min, realOu(membro(p, "max"), _min));
  // Any other type, or none, is handled as a real number.
  _inteiro = membro(p, "tipo") == Json("int");
  const Json& atual = membro(p, "atual");
  // "atual" comes first and "valor" stands in when it is null; an unreadable number starts at the
  // minimum. With a range of 0 to 10, a current value of 12 starts the slider at 10.
  _valor = std::clamp(realOu(atual.is_null() ? membro(p, "valor") : atual, _min), _min, _max);

  auto* l = coluna(this, 8);
  l->addWidget(new CabecalhoPainel(rotuloParametro(p, tx)));
  const QString descricao = rotuloLingua(membro(p, "descricao"), tx.idioma(), QString());
  if (!descricao.isEmpty()) l->addWidget(linhaSimples(descricao, 13, tema::cores::textoClaro, 500));
  // The line shows "atual" as the document gives it, not the clamped _valor, so a current value
  // outside the range stays visible.
  l->addWidget(new LinhaTexto(tx.t(QStringLiteral("adm_atual")),
                              texto(atual) + QStringLiteral("  ·  ") + tx.t(QStringLiteral("adm_padrao")) + u' ' + texto(membro(p, "padrao")) +
                                  QStringLiteral("  ·  ") + tx.t(QStringLiteral("adm_faixa")) + u' ' + textoReal(_min) + QStringLiteral(" – ") +
                                  textoReal(_max)));
  auto* linha = new QHBoxLayout;
  linha->setSpacing(10);
  // The slider starts without a change handler; the first atualizar installs it if editing is
  // allowed.
  _deslizante = new DeslizanteVorane({.valor = _valor, .minimo = _min, .maximo = _max, .divisoes = passosDeslizante(membro(p, "passo"), _min, _max)});
  _deslizante->setObjectName(QStringLiteral("admin-bal-deslizante"));
  linha->addWidget(_deslizante, 1);
  _mostrado = new TextoVorane(QString(), tema::corpoEstilo(14, {.cor = QColor::fromRgba(tema::cores::acento), .peso = 700}));
  _mostrado->setObjectName(QStringLiteral("admin-bal-valor"));
  _mostrado->setMinimumWidth(70);
  linha->addWidget(_mostrado, 0, Qt::AlignVCenter);
  l->addLayout(linha);
  _botaoPrevia = new BotaoVorane({.rotulo = tx.t(QStringLiteral("adm_previa")), .estilo = EstiloBotao::secundario});
  _botaoPrevia->setObjectName(QStringLiteral("admin-bal-previa"));
  l->addWidget(_botaoPrevia, 0, Qt::AlignLeft);
  _areaPrevia = new QWidget;
  _areaPrevia->setObjectName(QStringLiteral("admin-bal-area-previa"));
  coluna(_areaPrevia, 2);
  l->addWidget(_areaPrevia);
  // Without the edit right there is no reason field and no save button. podeSalvar and atualizar
  // test these pointers before using them.
  if (_p.podeEditar) {
    _motivo = adicionarMotivo(l, QStringLiteral("admin-bal-motivo"), true);
    _botaoSalvar = adicionarBotao(l, {.rotulo = tx.t(QStringLiteral("adm_salvar_central"))}, QStringLiteral("admin-bal-salvar"));
  } else {
    l->addWidget(linhaSimples(tx.t(QStringLiteral("adm_so_leitura")), 13, tema::cores::ouro, 500));
  }
  // montarPrevia comes first because it may create or drop the confirm button, which atualizar
  // then wires up.
  montarPrevia();
  atualizar();
}

QCoro::Task<> EditorBalanceamento::editar(QWidget* contexto, Jogo& jogo, Json parametro, bool podeEditar, bool contrato,
                                          std::function<void()> recarregar) {
  const Textos tx = Textos::de(contexto);
  ConstrutorEditor construir = [tx, &jogo, parametro, podeEditar, contrato](std::function<void(bool)> fechar) -> QWidget* {
    // The editor closes through a callback without arguments; this adapter turns that into a close
    // with the result true. The Jogo is held by reference and must outlive the dialog, while the
    // other values are copied.
    return new EditorBalanceamento(tx, jogo, {.parametro = parametro, .podeEditar = podeEditar, .contrato = contrato, .fechar = [fechar] { fechar(true); }});
  };
  QCoro::Task<bool> editor = abrirEditor(contexto, 600, std::move(construir), QStringLiteral("adm_salvo_central"), std::move(recarregar));
  co_await std::move(editor);
}

void EditorBalanceamento::escolher(double valor) {
  // A preview describes one value only. Choosing another drops it together with its confirmation,
  // so under the contract the save stays blocked until a new preview arrives.
  _valor = std::clamp(valor, _min, _max);
  _previa.reset();
  _confirmado = false;
  montarPrevia();
  atualizar();
}

void EditorBalanceamento::confirmar() {
  // A confirmation needs a preview to refer to. The area is then rebuilt so that the button shows
  // its confirmed label.
  if (_ocupado || !_previa) return;
  _confirmado = true;
  montarPrevia();
  atualizar();
}

bool EditorBalanceamento::podeSalvar() const {
  // The edit right, an idle form and an accepted reason are needed in both modes. Without the
  // contract that is enough; with it, a preview carrying an integer revision is needed too.
  if (!_p.podeEditar || _ocupado || !_motivo || !motivoAceito(_motivo->editor()->text())) return false;
  if (!_p.contrato) return true;
  if (!_previa || !revisaoInteira(membro(*_previa, "revisao"))) return false;
  // A confirmation is required only if the preview asks for it with a JSON true: true with
  // _confirmado still false blocks the save, while false or a missing field lets it pass.
  return membro(*_previa, "confirmacao") != Json(true) || _confirmado;
}

void EditorBalanceamento::atualizar() {
  // Integers are rounded by std::round, as in valorParaEnvio, so the number shown is the one sent:
  // 2.5 shows 3. Reals show two decimals although four are sent.
  _mostrado->definirTexto(_inteiro ? QString::number(std::round(_valor), 'f', 0) : QString::number(_valor, 'f', 2));
  // The slider is redefined only when it is enabled or disabled, never from inside its own
  // change handler; a value set from elsewhere only moves the thumb.
  const bool deslizavel = _p.podeEditar && !_ocupado;
  // _deslizanteDefinido forces the first definition even when the slider already reports the
  // wanted state; otherwise it might never receive its handler.
  if (!_deslizanteDefinido || deslizavel != _deslizante->ativo()) {
    _deslizanteDefinido = true;
    ParamsDeslizante d = _deslizante->params();
    d.valor = _valor;
    d.aoMudar = deslizavel ? std::function<void(double)>([this](double v) { escolher(v); }) : std::function<void(double)>();
    _deslizante->definir(std::move(d));
  } else if (_deslizante->params().valor != _valor) {
    _deslizante->definirValor(_valor);
  }
  // The returned task is dropped on purpose: a QCoro coroutine starts at once and runs on without
  // it. A press while busy ends at the check inside previsualizar.
  definirBotao(_botaoPrevia, [this] { [[maybe_unused]] auto t = previsualizar(); });
  if (_botaoSalvar)
    definirBotao(_botaoSalvar, podeSalvar() ? std::function<void()>([this] { [[maybe_unused]] auto t = salvar(); }) : std::function<void()>());
  // This button exists only while a preview asks for confirmation. Once confirmed, or during a
  // request, it has no action.
  if (_botaoConfirmar) {
    ParamsBotao c = _botaoConfirmar->params();
    c.aoTocar = (!_ocupado && !_confirmado) ? std::function<void()>([this] { confirmar(); }) : std::function<void()>();
    _botaoConfirmar->definir(std::move(c));
  }
  if (_motivo) _motivo->editor()->setEnabled(!_ocupado);
}

void EditorBalanceamento::montarPrevia() {
  // The cast relies on the constructor having given the area its column layout.
  auto* l = static_cast<QVBoxLayout*>(_areaPrevia->layout());
  // takeAt hands over the layout item, which must be deleted here. The widget itself goes through
  // deleteLater because confirmar reaches this code from the confirm button's own action, and that
  // button must survive until the action returns.
  while (QLayoutItem* item = l->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  // The old button is on its way to deletion; a pointer left behind would be used by the next
  // atualizar.
  _botaoConfirmar = nullptr;
  _areaPrevia->setVisible(_previa.has_value());
  if (!_previa) return;
  const Textos& tx = _tx;
  const QColor acento = QColor::fromRgba(tema::cores::acento);
  const Json& variacao = membro(*_previa, "variacao_pct");
  if (!variacao.is_null()) l->addWidget(new LinhaTexto(tx.t(QStringLiteral("adm_variacao")), texto(variacao) + u'%', acento));
  for (const Json& e : objetos(*_previa, "exemplos"))
    l->addWidget(new LinhaTexto(rotuloLingua(membro(e, "rotulo"), tx.idioma(), QString()),
                                texto(membro(e, "de")) + QStringLiteral(" → ") + texto(membro(e, "para")), acento));
  // Only a JSON true asks for confirmation, the same test as in podeSalvar, so the button appears
  // exactly where an editor needs it to unlock the save.
  if (_p.podeEditar && membro(*_previa, "confirmacao") == Json(true)) {
    l->addWidget(linhaSimples(tx.t(QStringLiteral("adm_liveops_faixa_segura")), 13, tema::cores::ouro, 500));
    _botaoConfirmar = new BotaoVorane({.rotulo = tx.t(QString::fromLatin1(_confirmado ? "adm_liveops_confirmado" : "adm_confirmar")),
                                       .estilo = EstiloBotao::ouro});
    _botaoConfirmar->setObjectName(QStringLiteral("admin-bal-confirmar"));
    l->addWidget(_botaoConfirmar, 0, Qt::AlignLeft);
  }
}

QCoro::Task<> EditorBalanceamento::previsualizar() {
  if (_ocupado) co_return;
  // The body is built before the request and copied into the lambda, so it holds the value chosen
  // at the press.
  Json corpo{{"chave", _chave.toStdString()}, {"valor", valorParaEnvio(_valor, _inteiro)}};
  if (_p.contrato) corpo["contrato"] = 1;
  QCoro::Task<Envio> envio = enviar([this, corpo] { return _jogo.api.post(QStringLiteral("/admin/balanceamento/previa"), corpo); });
  const Envio r = co_await std::move(envio);
  // This check comes before any member is touched, since the editor may have been closed during
  // the wait.
  if (!r.vivo) co_return;
  if (r.falha) {
    falhou(r.falha);  // a failed preview keeps the previous one
    co_return;
  }
  _previa = r.resposta;
  // A confirmation given for the earlier preview does not carry over to this one.
  _confirmado = false;
  montarPrevia();
  atualizar();
}

QCoro::Task<> EditorBalanceamento::salvar() {
  // The rule is checked again at the press. It also guarantees that _motivo exists and, under the
  // contract, that _previa holds a value, both of which are dereferenced below.
  if (!podeSalvar()) co_return;
  Json corpo{{"chave", _chave.toStdString()}, {"valor", valorParaEnvio(_valor, _inteiro)}, {"motivo", _motivo->editor()->text().trimmed().toStdString()}};
  if (_p.contrato) {
    corpo["contrato"] = 1;
    // The revision is sent back just as the preview gave it, which ties the save to the state that
    // was previewed.
    corpo["revisao"] = membro(*_previa, "revisao");
    corpo["confirmo"] = _confirmado;
  }
  QCoro::Task<Envio> envio = enviar([this, corpo] { return _jogo.api.post(QStringLiteral("/admin/balanceamento"), corpo); });
  const Envio r = co_await std::move(envio);
  if (!r.vivo) co_return;
  if (!r.falha) {
    concluir();
    co_return;
  }
  // A stale revision is answered by a new preview: the old one is dropped.
  _previa.reset();
  _confirmado = false;
  montarPrevia();
  falhou(r.falha);
}

// ---- The tab ----

Balanceamento::Balanceamento(Jogo& jogo, QWidget* pai) : QWidget(pai), _jogo(jogo) {
  // The loader gets the path and the member function that turns the loaded document into the tab's
  // content.
  _carregador = abaCarregada(this, QStringLiteral("admin-balanceamento"), jogo, QStringLiteral("/admin/balanceamento"), &Balanceamento::construir);
}

QCoro::Task<> Balanceamento::abrirHistorico(const Json& documento, std::function<void()> recarregar) {
  const Textos tx = Textos::de(this);
  std::map<QString, QString> rotulos;
  // The history receives a map from key to translated label. If a key occurs twice, the later
  // label wins. The document is a reference, so it is read in full before the first wait.
  for (const Json& p : objetos(documento, "parametros")) rotulos[texto(membro(p, "chave"))] = rotuloParametro(p, tx);
  // The tab may be destroyed while the history is open; the guarded pointer tells afterwards.
  const QPointer<Balanceamento> vivo(this);
  Api* api = &_jogo.api;
  std::function<QWidget*(std::function<void(bool)>)> construir = [tx, api, rotulos](std::function<void(bool)>) -> QWidget* {
    return new AdminHistoricoLiveOps(tx, *api, rotulos);
  };
  co_await componentes::abrirPainel<bool>(this, std::move(construir), {.largura = AdminHistoricoLiveOps::largura});
  // The reload does not depend on the panel's result, so closing the history in any way refreshes
  // the tab.
  if (vivo && recarregar) recarregar();
}

QWidget* Balanceamento::construir(QWidget* contexto, const Json& doc, std::function<void()> recarregar) {
  const Textos tx = Textos::de(contexto);
  // Anything but a JSON true, a missing field included, means read only.
  const bool podeEditar = membro(doc, "pode_editar") == Json(true);
  const std::optional<double> c = numero(membro(doc, "contrato"));
  // Only contract 1 switches on the revision line, the history and the preview-bound save. Other
  // values leave the simpler save, which needs no preview.
  const bool contrato = c && *c == 1;
  auto* conteudo = new QWidget;
  conteudo->setObjectName(QStringLiteral("admin-bal-conteudo"));
  auto* l = coluna(conteudo, 6, {4, 4, 12, 12});
  auto* x = linhaSimples(tx.t(QString::fromLatin1(podeEditar ? "adm_bal_x" : "adm_so_leitura")), 13, podeEditar ? tema::cores::textoApagado : tema::cores::ouro, 500);
  x->setObjectName(QStringLiteral("admin-bal-nota"));
  l->addWidget(x);
  if (contrato) l->addWidget(new LinhaTexto(tx.t(QStringLiteral("adm_liveops_revisao")), texto(membro(doc, "revisao"))));
  if (contrato && podeEditar) {
    auto* h = new BotaoVorane({.rotulo = tx.t(QStringLiteral("adm_liveops_historico")),
                               .aoTocar = [this, doc, recarregar] { [[maybe_unused]] auto t = abrirHistorico(doc, recarregar); },
                               .estilo = EstiloBotao::secundario});
    h->setObjectName(QStringLiteral("admin-bal-historico"));
    l->addWidget(h, 0, Qt::AlignLeft);
  }
  const Json& aviso = membro(doc, "aviso");
  if (aviso.is_string() && !aviso.get<std::string>().empty()) l->addWidget(linhaSimples(texto(aviso), 13, tema::cores::erro, 500));

  l->addSpacing(6);
  l->addWidget(new TituloSecao(tx.t(QStringLiteral("adm_ritmo200"))));
  l->addWidget(linhaSimples(tx.t(QStringLiteral("adm_ritmo200_sub")), 12.5, tema::cores::textoApagado, 500));
  auto* ritmo = new QWidget;
  ritmo->setObjectName(QStringLiteral("admin-bal-ritmo200"));
  auto* lr = coluna(ritmo, 0);
  for (const auto& [rotulo, valor] : linhasRitmo200(tx)) lr->addWidget(new LinhaTexto(rotulo, valor));
  l->addWidget(new PainelVorane(ritmo));

  // The row builder below copies this pointer, so the rows do not have to capture the tab itself.
  Jogo* j = &_jogo;
  // The groups' titles and their parameters (up to a thousand) as one sequence of rows, made a
  // batch per turn of the event loop; a title keeps the gap of 6 above it.
  struct Item {
    QString grupo;  // a group's title, or none for a parameter
    Json parametro;
  };
  // Rows are still being made after this function has returned, so the list is shared with the
  // builder and lives as long as it does.
  auto itens = std::make_shared<std::vector<Item>>();
  for (const GrupoBalanceamento& g : gruposBalanceamento(doc)) {
    // A title goes in just before its parameters: a group of two parameters gives three rows.
    itens->push_back({tituloGrupo(tx, g.id), Json()});
    for (const Json& p : g.parametros) itens->push_back({QString(), p});
  }
  const int espaco = l->spacing();
  emLotes(l, static_cast<int>(itens->size()), [tx, itens, espaco, conteudo, j, podeEditar, contrato, recarregar](int i) -> QWidget* {
    const Item& item = (*itens)[static_cast<std::size_t>(i)];
    // A null string marks a parameter, so the test is isNull and not isEmpty.
    if (!item.grupo.isNull()) {
      auto* caixa = new QWidget;
      auto* lc = new QVBoxLayout(caixa);
      // The layout's spacing is added to the 6 inside the title's own box; with a spacing of 6 the
      // margin is 12.
      lc->setContentsMargins(0, 6 + espaco, 0, 0);
      auto* titulo = new TituloSecao(item.grupo);
      titulo->setObjectName(QStringLiteral("admin-bal-grupo"));
      lc->addWidget(titulo);
      return caixa;
    }
    const Json& p = item.parametro;
    auto* direita = new QWidget;
    auto* ld = new QHBoxLayout(direita);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->setSpacing(6);
    const Json& atual = membro(p, "atual");
    // The JSON values are compared directly, and numbers compare by value, so 1 and 1.0 count as
    // equal. A parameter away from its default is drawn in gold.
    const bool difere = atual != membro(p, "padrao");
    ld->addWidget(new TextoVorane(texto(atual), tema::corpoEstilo(14, {.cor = QColor::fromRgba(difere ? tema::cores::ouro : tema::cores::textoClaro), .peso = 700})));
    ld->addWidget(icones::iconeDe(Gx::avancar, QColor::fromRgba(tema::cores::textoApagado), 18));
    auto* linha = new LinhaVorane({.titulo = rotuloParametro(p, tx),
                                   .subtitulo = texto(membro(p, "min")) + QChar(0x2013) + texto(membro(p, "max")),
                                   .direita = direita,
                                   .aoTocar = [contexto = QPointer<QWidget>(conteudo), j, p, podeEditar, contrato, recarregar] {
                                     if (!contexto) return;
                                     [[maybe_unused]] auto t = EditorBalanceamento::editar(contexto, *j, p, podeEditar, contrato, recarregar);
                                   },
                                   .compacta = true});
    linha->setObjectName(QStringLiteral("admin-bal-param-") + texto(membro(p, "chave")));
    return linha;
  });
  l->addStretch(1);
  return componentes::rolagemSimples(conteudo);
}

QWidget* abaBalanceamento(const ContextoAdmin& ctx) { return new Balanceamento(ctx.jogo); }

}  // namespace admin

// The classes of balanceamento.hpp are declared apart from this file's name, so their meta-objects are built here.
#include "moc_balanceamento.cpp"
