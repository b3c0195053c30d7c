// The live-ops agenda tab: the events, the end panel and the event editor (admin_agenda_j11.hpp).
#include "src/telas/admin/admin_agenda_j11.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/rolagem_simples.hpp"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

using admin::membro;
using admin::objetos;

namespace agenda {

namespace {

// The position here is also the index into _titulos and _textos, and the codes are the keys of the
// titulo and texto objects that are sent. The loops over these arrays count to 3 by hand, so a
// fourth language means changing them too.
const std::array<const char*, 3> linguas{"pt", "en", "ja"};

// dataLocal fills the fields with this form and dataIso compares against it, so both must keep
// using the same one. It stops at the minute: seconds are not shown.
QString formaLocal(const QDateTime& d) { return d.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

// The definitions of a list of the agenda: objects with a text "chave".
std::vector<Json> definicoes(const Json& agenda, const char* lista) {
  // Entries without a text "chave" are dropped here, which is what lets chaveDe read the key
  // without a check.
  std::vector<Json> r;
  for (const Json& d : objetos(agenda, lista))
    if (membro(d, "chave").is_string()) r.push_back(d);
  return r;
}

// Needs an entry that passed through definicoes: get<std::string>() throws when the key is not a
// string.
QString chaveDe(const Json& d) { return QString::fromStdString(membro(d, "chave").get<std::string>()); }

}  // namespace

// Looks for the language first and then for "pt"; a value that is no object serves for every
// language. With {"pt": "Festa"} both "pt" and "ja" give "Festa". Only a null or absent entry
// falls back: an empty string stored under "ja" is used as it stands.
QString localizado(const Json& valor, const QString& lingua) {
  if (valor.is_object()) {
    const Json& v = membro(valor, lingua.toStdString());
    const Json& r = v.is_null() ? membro(valor, "pt") : v;
    return r.is_null() ? QString() : admin::texto(r);
  }
  return admin::texto(valor);
}

// Empty when the value cannot be read as an instant, so a field filled from it starts blank.
QString dataLocal(const Json& valor) {
  const std::optional<QDateTime> d = admin::instante(valor);
  return d ? formaLocal(*d) : QString();
}

// Turns the local time typed in a field into UTC text, or gives nullopt when it is not a real time
// in the expected form. On a machine three hours behind UTC, "2025-03-10 14:30" becomes
// "2025-03-10T17:30:00.000Z".
std::optional<QString> dataIso(const QString& campo, const Json& armazenado) {
  const QString t = campo.trimmed();
  // An untouched field gives back the stored text exactly. Converting it again would lose what the
  // field does not show: a stored time ending in 14:30:42 would return as 14:30:00 and move the
  // event.
  if (armazenado.is_string() && t == dataLocal(armazenado)) return QString::fromStdString(armazenado.get<std::string>());
  // Besides refusing other forms, the pattern fixes each digit's position, and the mid() offsets
  // below rely on that. It is static so that it is built only once.
  static const QRegularExpression forma(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$"));
  if (!forma.match(t).hasMatch()) return std::nullopt;
  const QDate dia(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
  const QTime hora(t.mid(11, 2).toInt(), t.mid(14, 2).toInt());
  // The pattern accepts any digits, so "2025-02-30 10:00" and "2025-02-10 25:00" get this far and
  // are stopped here.
  if (!dia.isValid() || !hora.isValid()) return std::nullopt;
  const QDateTime local(dia, hora, Qt::LocalTime);
  // A local time skipped by a clock change reads as another time: written back it differs.
  if (!local.isValid() || formaLocal(local) != t) return std::nullopt;
  return local.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:00.000'Z'"));
}

}  // namespace agenda

using namespace admin;

namespace {

// A part of the editor that its chip opens: the chip `rotulo` named `nome` on the left of `l`,
// the part's widget under it; the column of the part, its rows 6 apart.
QVBoxLayout* secaoComChip(QVBoxLayout* l, const QString& rotulo, const QString& nome, OpcaoVorane*& chip, QWidget*& secao) {
  // Builds the chip and its part without any behaviour; _EditorAgenda::atualizar() gives the chip
  // its tap action and shows or hides the part. Both pointers are written through the references,
  // so they land in the caller's fields.
  chip = new OpcaoVorane(rotulo);
  chip->setObjectName(nome);
  l->addWidget(chip, 0, Qt::AlignLeft);
  secao = new QWidget;
  l->addWidget(secao);
  return coluna(secao, 6);
}

// Decides which rows of the tab get the edit and end buttons. A missing estado equals neither text
// and so counts as not editable.
bool editavel(const Json& e) {
  const Json& estado = membro(e, "estado");
  return estado == Json("ativo") || estado == Json("agendado");
}

}  // namespace

// ---- End panel ----

_EncerrarAgenda::_EncerrarAgenda(Textos tx_, Jogo& jogo, Json evento, std::function<void()> fechar, QWidget* pai)
    : EditorAdmin(std::move(tx_), jogo, std::move(fechar), pai), _evento(std::move(evento)) {
  setObjectName(QStringLiteral("agenda-encerrar"));
  const Textos& tx = _tx;
  auto* l = coluna(this, 10);
  l->addWidget(new CabecalhoPainel(agenda::localizado(membro(_evento, "titulo"), tx.idioma())));
  l->addWidget(linhaSimples(tx.t(QStringLiteral("agenda_encerrar_confirmar")), 13, tema::cores::textoClaro, 500));
  _motivo = adicionarMotivo(l, QStringLiteral("agenda-encerrar-motivo"), true);
  _botao = adicionarBotao(l, {.rotulo = tx.t(QStringLiteral("adm_encerrar")), .estilo = EstiloBotao::perigo}, QStringLiteral("agenda-encerrar-botao"));
  // Has to come last, since it uses both _motivo and _botao.
  atualizar();
}

void _EncerrarAgenda::atualizar() {
  _motivo->editor()->setEnabled(!_ocupado);
  // An empty function leaves the button with no action until the reason is accepted. The returned
  // task is dropped on purpose: a QCoro task starts at once and runs on without its handle.
  definirBotao(_botao, motivoAceito(_motivo->editor()->text()) ? std::function<void()>([this] { [[maybe_unused]] auto t = _encerrar(); })
                                                               : std::function<void()>());
}

QCoro::Task<> _EncerrarAgenda::_encerrar() {
  // Tests the reason again at the moment of sending, so the request does not depend on the button
  // having been redrawn after the last keystroke.
  if (_ocupado || !motivoAceito(_motivo->editor()->text())) co_return;
  Json corpo = Json::object();
  corpo["acao"] = "encerrar";
  corpo["id"] = membro(_evento, "id");
  corpo["motivo"] = _motivo->editor()->text().trimmed().toStdString();
  // The closure holds its own copy of the body, independent of this coroutine's local variable.
  QCoro::Task<> envio = enviarEFechar([this, corpo] { return _jogo.api.post(QStringLiteral("/admin/liveops/agenda"), corpo); });
  co_await std::move(envio);
}

// ---- Event editor ----

_EditorAgenda::_EditorAgenda(Textos tx_, Jogo& jogo, Json agenda, Json evento, std::function<void()> fechar, QWidget* pai)
    : EditorAdmin(std::move(tx_), jogo, std::move(fechar), pai), _agenda(std::move(agenda)),
      _ev(evento.is_object() ? std::move(evento) : Json::object()) {
  // Fills the form from _ev, which is always an object here: an empty one stands for a new event
  // and takes the defaults below. The fields come first, then the change signals, then one
  // atualizar() that sets everything depending on state.
  setObjectName(QStringLiteral("agenda-editor"));
  const Textos& tx = _tx;
  _lingua = tx.idioma();
  // The stored texts are kept beside the fields because dataIso needs them to recognise a date
  // nobody changed.
  _originalInicio = membro(_ev, "inicio");
  _originalFim = membro(_ev, "fim");
  // These two lists drive both the fields built below and the reading in _evento(), which looks
  // each key up with at(). A definition without its field would make at() throw, so both loops
  // must cover the same entries.
  _efeitos = agenda::definicoes(_agenda, "efeitos");
  _recursos = agenda::definicoes(_agenda, "recursos_presente");
  const Json segmento = mapa(_ev, "segmento");
  const QString tipo = admin::texto(membro(segmento, "tipo"));
  _segmento = tipo.isEmpty() ? QStringLiteral("todos") : tipo;

  auto* externo = coluna(this, 10);
  externo->addWidget(new CabecalhoPainel(tx.t(QString::fromLatin1(_ev.empty() ? "adm_evento_novo" : "agenda_editar"))));
  auto* form = new QWidget;
  auto* l = coluna(form, 8, {0, 0, 10, 0});
  // Hooks a field so that any edit discards the validated event. The reason field is not passed to
  // it: the reason travels beside the event and not inside it, so typing one leaves the validation
  // standing.
  const auto ligar = [this](CampoVorane* c) { connect(c->editor(), &QLineEdit::textChanged, this, [this] { _alterou(); }); };

  const QString ponto = QStringLiteral(" · ");
  for (std::size_t i = 0; i < 3; ++i) {
    const QString codigo = QString::fromLatin1(agenda::linguas[i]);
    _titulos[i] = campo(tx.t(QStringLiteral("titulo")) + ponto + codigo.toUpper(), QStringLiteral("agenda-titulo-") + codigo,
                        agenda::localizado(membro(_ev, "titulo"), codigo));
    _textos[i] = campo(tx.t(QStringLiteral("adm_texto")) + ponto + codigo.toUpper(), QStringLiteral("agenda-texto-") + codigo,
                       agenda::localizado(membro(_ev, "texto"), codigo));
    l->addWidget(_titulos[i]);
    l->addWidget(_textos[i]);
  }
  const QDateTime agora = QDateTime::currentDateTime();
  const QString inicio = agenda::dataLocal(_originalInicio);
  const QString fim = agenda::dataLocal(_originalFim);
  // The test is on the stored value and not on the text: a stored date that cannot be read leaves
  // the field blank instead of being replaced by a default. For a new event the defaults are now
  // plus 600 s and now plus 86400 s, a span of 23 h 50 min.
  const bool temInicio = !_originalInicio.is_null(), temFim = !_originalFim.is_null();
  _inicio = campo(tx.t(QStringLiteral("agenda_inicio")), QStringLiteral("agenda-inicio"),
                  temInicio ? inicio : agora.addSecs(600).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
  _inicio->editor()->setPlaceholderText(QStringLiteral("YYYY-MM-DD HH:mm"));
  // Read-only is separate from enabled, so the setEnabled(true) in atualizar() does not unlock the
  // start of an active event. Its text stays as filled in, and dataIso then returns the stored
  // start unchanged.
  _inicio->editor()->setReadOnly(membro(_ev, "estado") == Json("ativo"));
  _fim = campo(tx.t(QStringLiteral("agenda_fim")), QStringLiteral("agenda-fim"),
               temFim ? fim : agora.addSecs(86400).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
  _fim->editor()->setPlaceholderText(QStringLiteral("YYYY-MM-DD HH:mm"));
  _imagem = campo(tx.t(QStringLiteral("agenda_imagem")), QStringLiteral("agenda-imagem"), admin::texto(membro(_ev, "imagem")),
                  Qt::ImhUrlCharactersOnly);
  for (CampoVorane* c : {_inicio, _fim, _imagem}) l->addWidget(c);

  l->addWidget(new TituloSecao(tx.t(QStringLiteral("agenda_publico"))));
  std::vector<std::pair<QString, QString>> opcoes;
  for (const QString& k : opcoesSegmento()) opcoes.emplace_back(k, tx.t(QStringLiteral("agenda_") + k));
  _seletorSegmento = new SeletorVorane<QString>({.valor = _segmento, .opcoes = opcoes, .rotulo = tx.t(QStringLiteral("agenda_publico"))});
  _seletorSegmento->setObjectName(QStringLiteral("agenda-segmento"));
  l->addWidget(_seletorSegmento, 0, Qt::AlignLeft);
  QString segValor;
  // One text field serves every kind of audience: a number of days for "novatos", otherwise a list
  // joined with commas that _evento() splits again. ["BR", "PT"] is shown as "BR, PT".
  if (_segmento == QLatin1String("novatos")) {
    const Json& dias = membro(segmento, "dias");
    segValor = dias.is_null() ? QStringLiteral("7") : admin::texto(dias);
  } else {
    const Json& ids = membro(segmento, "ids");
    const Json& lista = ids.is_array() ? ids : membro(segmento, "valores");
    QStringList partes;
    for (const Json& x : leitura::limitar(lista, admin::kMaxLista, "admin.agenda.segmento")) partes << admin::texto(x);
    segValor = partes.join(QStringLiteral(", "));
  }
  // Has no label yet because the caption depends on the chosen audience; atualizar() sets it.
  _segValor = campo(QString(), QStringLiteral("agenda-seg-valor"), segValor);
  l->addWidget(_segValor);

  const Json origEfeitos = mapa(_ev, "efeitos");
  if (!_efeitos.empty()) {
    auto* le = secaoComChip(l, tx.t(QStringLiteral("agenda_efeitos")), QStringLiteral("agenda-chip-efeitos"), _chipEfeitos, _secaoEfeitos);
    for (const Json& d : _efeitos) {
      const QString k = agenda::chaveDe(d);
      const Json& orig = membro(origEfeitos, k.toStdString());
      const Json& op = membro(orig, "op");
      // A stored operation wins. Without one, an effect whose tipo is "pct" starts as "soma" and
      // any other as "mult".
      _efeitoOperacao[k] = op.is_null() ? QString::fromLatin1(membro(d, "tipo") == Json("pct") ? "soma" : "mult") : admin::texto(op);
      auto* linha = new QHBoxLayout;
      linha->setSpacing(8);
      auto* c = campo(agenda::localizado(membro(d, "rotulo"), _lingua), QStringLiteral("agenda-efeito-") + k, admin::texto(membro(orig, "valor")),
                      Qt::ImhFormattedNumbersOnly);
      _camposEfeito[k] = c;
      linha->addWidget(c, 1);
      auto* s = new SeletorVorane<QString>({.valor = _efeitoOperacao[k],
                                            .opcoes = {{QStringLiteral("mult"), tx.t(QStringLiteral("agenda_op_mult"))},
                                                       {QStringLiteral("soma"), tx.t(QStringLiteral("agenda_op_soma"))},
                                                       {QStringLiteral("valor"), tx.t(QStringLiteral("agenda_op_valor"))}}});
      s->setObjectName(QStringLiteral("agenda-op-") + k);
      // The selector has no change handler yet; atualizar() finds it through this map and installs
      // one.
      _seletoresOp[k] = s;
      linha->addWidget(s);
      le->addLayout(linha);
    }
  }

  const Json presenteOriginal = mapa(_ev, "presente");
  if (!_recursos.empty()) {
    auto* lp = secaoComChip(l, tx.t(QStringLiteral("agenda_presente")), QStringLiteral("agenda-chip-presente"), _chipPresente, _secaoPresente);
    for (const Json& d : _recursos) {
      const QString k = agenda::chaveDe(d);
      QString qtd;
      // The first item for the resource gives the amount. With no match the field stays empty,
      // which _evento() reads as leaving the resource out.
      for (const Json& item : objetos(presenteOriginal, "itens"))
        if (membro(item, "recurso") == Json(k.toStdString())) {
          qtd = admin::texto(membro(item, "qtd"));
          break;
        }
      auto* c = campo(agenda::localizado(membro(d, "rotulo"), _lingua) + QStringLiteral(" (0") + QChar(0x2013) + admin::texto(membro(d, "max")) + u')',
                      QStringLiteral("agenda-presente-") + k, qtd, Qt::ImhDigitsOnly);
      _camposPresente[k] = c;
      lp->addWidget(c);
    }
  }

  _motivo = adicionarMotivo(l, QStringLiteral("agenda-motivo"), true);

  _painelValidado = new QWidget;
  _painelValidado->setObjectName(QStringLiteral("agenda-validada"));
  auto* lv = coluna(_painelValidado, 0);
  _textoValidado = linhaSimples(QString(), 13, corVerde, 700);
  auto* pv = new PainelVorane(_textoValidado, {.borda = QColor::fromRgba(corVerde)});
  lv->addWidget(pv);
  l->addWidget(_painelValidado);
  l->addStretch(1);
  auto* rol = componentes::rolagemSimples(form);
  rol->setMinimumHeight(440);
  externo->addWidget(rol, 1);

  auto* botoes = new QHBoxLayout;
  botoes->setSpacing(10);
  botoes->addStretch(1);
  _previa = new BotaoVorane({.rotulo = tx.t(QStringLiteral("adm_previa")), .estilo = EstiloBotao::secundario});
  _previa->setObjectName(QStringLiteral("agenda-previa"));
  botoes->addWidget(_previa);
  _aplicar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("agenda_aplicar")), .estilo = EstiloBotao::ouro});
  _aplicar->setObjectName(QStringLiteral("agenda-aplicar"));
  botoes->addWidget(_aplicar);
  externo->addLayout(botoes);

  // Connected only now that every widget exists: a change signal leads through _alterou() to
  // atualizar(), which uses nearly all of them.
  for (std::size_t i = 0; i < 3; ++i) {
    ligar(_titulos[i]);
    ligar(_textos[i]);
  }
  for (CampoVorane* c : {_inicio, _fim, _imagem, _segValor}) ligar(c);
  for (auto& [k, c] : _camposEfeito) ligar(c);
  for (auto& [k, c] : _camposPresente) ligar(c);
  atualizar();
}

std::vector<QString> _EditorAgenda::opcoesSegmento() const {
  std::vector<QString> r;
  const Json& lista = membro(_agenda, "segmentos");
  if (lista.is_array()) {
    for (const Json& s : leitura::limitar(lista, admin::kMaxLista, "admin.agenda.segmentos"))
      if (s.is_string()) {
        const QString k = QString::fromStdString(s.get<std::string>());
        if (std::find(r.begin(), r.end(), k) == r.end()) r.push_back(k);
      }
  } else {
    r.push_back(QStringLiteral("todos"));
  }
  if (std::find(r.begin(), r.end(), _segmento) == r.end()) r.push_back(_segmento);
  return r;
}

// Gives nullptr for a key that has no effect field, so callers must test the result.
CampoVorane* _EditorAgenda::efeito(const QString& chave) const {
  const auto it = _camposEfeito.find(chave);
  return it == _camposEfeito.end() ? nullptr : it->second;
}

// Like efeito(), nullptr when the resource has no field.
CampoVorane* _EditorAgenda::presente(const QString& chave) const {
  const auto it = _camposPresente.find(chave);
  return it == _camposPresente.end() ? nullptr : it->second;
}

// A validated event describes the form as it was when previewed. Dropping it on each change
// withdraws the apply action until a new preview succeeds.
void _EditorAgenda::_alterou() {
  _validado.reset();
  atualizar();
}

void _EditorAgenda::escolherSegmento(const QString& tipo) {
  if (_ocupado || tipo == _segmento) return;
  // Set before the text, because setText can emit textChanged and so run atualizar() at once,
  // which already reads the new audience.
  _segmento = tipo;
  _segValor->editor()->setText(tipo == QLatin1String("novatos") ? QStringLiteral("7") : QString());
  _alterou();
}

void _EditorAgenda::escolherOperacao(const QString& efeito, const QString& op) {
  // An unknown key is ignored here; the assignment below would otherwise add an entry for an
  // effect that has no field.
  if (_ocupado || !_efeitoOperacao.contains(efeito)) return;
  _efeitoOperacao[efeito] = op;
  _alterou();
}

void _EditorAgenda::alternarEfeitos() {
  // Only visibility changes, so the validated event is kept. Values in a closed part still count,
  // since _evento() reads the fields whether they are shown or not.
  _efeitosAbertos = !_efeitosAbertos;
  atualizar();
}

void _EditorAgenda::alternarPresente() {
  _presenteAberto = !_presenteAberto;
  atualizar();
}

// Brings every widget into line with the state: busy or not, audience, open parts, validated
// event. It changes none of that state, so it can run after any change, and whatever alters the
// state must call it.
void _EditorAgenda::atualizar() {
  const Textos& tx = _tx;
  const bool livre = !_ocupado;
  for (std::size_t i = 0; i < 3; ++i) {
    _titulos[i]->editor()->setEnabled(livre);
    _textos[i]->editor()->setEnabled(livre);
  }
  for (CampoVorane* c : {_inicio, _fim, _imagem, _segValor, _motivo}) c->editor()->setEnabled(livre);
  for (auto& [k, c] : _camposEfeito) c->editor()->setEnabled(livre);
  for (auto& [k, c] : _camposPresente) c->editor()->setEnabled(livre);

  {
    // Starts from the selector's present parameters so that its options and label survive; only
    // the value and the handler change. While a request is running the handler is empty.
    ParamsSeletor<QString> p = _seletorSegmento->params();
    p.valor = _segmento;
    p.aoMudar = livre ? std::function<void(const QString&)>([this](const QString& k) { escolherSegmento(k); }) : std::function<void(const QString&)>();
    _seletorSegmento->definir(std::move(p));
  }
  // Only these audiences carry a value. For any other the field is hidden and _evento() sends the
  // tipo alone, even if text is left in it.
  const bool comValor = _segmento == QLatin1String("contas") || _segmento == QLatin1String("plataforma") || _segmento == QLatin1String("pais") ||
                        _segmento == QLatin1String("novatos");
  _segValor->setVisible(comValor);
  // Every caption key but one is built from the audience: "pais" gives "agenda_pais_ids", while
  // "novatos" uses "agenda_novatos_dias".
  if (comValor)
    _segValor->definirDecoracao(controles::campoVorane(
        tx.t(_segmento == QLatin1String("novatos") ? QStringLiteral("agenda_novatos_dias") : QStringLiteral("agenda_") + _segmento + QStringLiteral("_ids"))));

  // The chip and its part are built only when the agenda defines effects, hence the test; the gift
  // part below works the same way.
  if (_chipEfeitos) {
    _chipEfeitos->definir(_chipEfeitos->rotulo(), {.selecionada = _efeitosAbertos, .aoTocar = [this] { alternarEfeitos(); }});
    _secaoEfeitos->setVisible(_efeitosAbertos);
    for (auto& [k, s] : _seletoresOp) {
      ParamsSeletor<QString> p = s->params();
      p.valor = _efeitoOperacao[k];
      // The handler outlives this loop, so it gets its own copy of the key.
      const QString chave = k;
      p.aoMudar = livre ? std::function<void(const QString&)>([this, chave](const QString& op) { escolherOperacao(chave, op); })
                        : std::function<void(const QString&)>();
      s->definir(std::move(p));
      // An effect without a value is not sent, so its operation is offered only once something is
      // typed.
      s->setVisible(!_camposEfeito[k]->editor()->text().trimmed().isEmpty());
    }
  }
  if (_chipPresente) {
    _chipPresente->definir(_chipPresente->rotulo(), {.selecionada = _presenteAberto, .aoTocar = [this] { alternarPresente(); }});
    _secaoPresente->setVisible(_presenteAberto);
  }

  _painelValidado->setVisible(_validado.has_value());
  // Shows the title and dates from the server's answer rather than from the form, so what is read
  // here is what apply will send.
  if (_validado)
    _textoValidado->definirTexto(tx.t(QStringLiteral("agenda_validada")) + u'\n' + agenda::localizado(membro(*_validado, "titulo"), _lingua) +
                                 QStringLiteral(" · ") + agenda::dataLocal(membro(*_validado, "inicio")) + QStringLiteral(" – ") +
                                 agenda::dataLocal(membro(*_validado, "fim")));

  definirBotao(_previa, [this] { [[maybe_unused]] auto t = _enviar(false); });
  // Apply needs both a validated event and an accepted reason. Preview above asks for neither.
  definirBotao(_aplicar, (_validado && motivoAceito(_motivo->editor()->text())) ? std::function<void()>([this] { [[maybe_unused]] auto t = _enviar(true); })
                                                                                 : std::function<void()>());
}

// Reads the form into the document to preview, or gives nullopt at the first entry that does not
// hold up. It changes nothing, and the caller shows one general message whatever the cause.
std::optional<Json> _EditorAgenda::_evento() const {
  const std::optional<QString> inicio = agenda::dataIso(_inicio->editor()->text(), _originalInicio);
  const std::optional<QString> fim = agenda::dataIso(_fim->editor()->text(), _originalFim);
  if (!inicio || !fim) return std::nullopt;
  // Compares instants and not texts, since one date may be the stored text and the other freshly
  // converted. Equal times are refused as well: the end must come after the start.
  const std::optional<QDateTime> di = admin::instante(*inicio);
  const std::optional<QDateTime> df = admin::instante(*fim);
  if (!di || !df || !(*di < *df)) return std::nullopt;

  Json titulo = Json::object(), texto = Json::object();
  for (std::size_t i = 0; i < 3; ++i) {
    const QString t = _titulos[i]->editor()->text().trimmed();
    const QString m = _textos[i]->editor()->text().trimmed();
    // Title and text are required in all three languages; one blank among the six refuses the
    // whole event.
    if (t.isEmpty() || m.isEmpty()) return std::nullopt;
    titulo[agenda::linguas[i]] = t.toStdString();
    texto[agenda::linguas[i]] = m.toStdString();
  }

  Json efeitos = Json::object();
  for (const Json& d : _efeitos) {
    const QString k = agenda::chaveDe(d);
    const QString t = _camposEfeito.at(k)->editor()->text().trimmed();
    // Blank means the effect is not part of the event, while text that is no number refuses the
    // document.
    if (t.isEmpty()) continue;
    const std::optional<double> v = realDigitado(t);
    if (!v) return std::nullopt;
    efeitos[k.toStdString()] = Json{{"op", _efeitoOperacao.at(k).toStdString()}, {"valor", *v}};
  }

  Json itens = Json::array();
  for (const Json& d : _recursos) {
    const QString k = agenda::chaveDe(d);
    const QString t = _camposPresente.at(k)->editor()->text().trimmed();
    if (t.isEmpty()) continue;
    const std::optional<int> q = inteiroDigitado(t);
    if (!q || *q < 0) return std::nullopt;
    // Zero and blank both leave the resource out and a negative amount refuses the event. Typing
    // "5" adds {"recurso": key, "qtd": 5}.
    if (*q > 0) itens.push_back(Json{{"recurso", k.toStdString()}, {"qtd", *q}});
  }

  Json segmento{{"tipo", _segmento.toStdString()}};
  const QString valor = _segValor->editor()->text();
  Json partes = Json::array();
  // Blank pieces are skipped, so "BR, ,PT" gives ["BR", "PT"] and an empty field gives an empty
  // list.
  for (const QString& p : valor.split(u','))
    if (!p.trimmed().isEmpty()) partes.push_back(p.trimmed().toStdString());
  if (_segmento == QLatin1String("novatos")) {
    const std::optional<int> dias = inteiroDigitado(valor);
    // Unlike the amounts above, days that do not read as an integer do not stop the document: the
    // key is sent as null.
    segmento["dias"] = dias ? Json(*dias) : Json();
  } else if (_segmento == QLatin1String("contas")) {
    segmento["ids"] = partes;
  } else if (_segmento == QLatin1String("plataforma") || _segmento == QLatin1String("pais")) {
    segmento["valores"] = partes;
  }

  Json ev{{"titulo", titulo}, {"texto", texto}, {"inicio", inicio->toStdString()}, {"fim", fim->toStdString()}, {"efeitos", efeitos}, {"segmento", segmento}};
  const QString imagem = _imagem->editor()->text().trimmed();
  if (!imagem.isEmpty()) ev["imagem"] = imagem.toStdString();
  // The form has no field for tema, so it is carried over from the stored event; otherwise an edit
  // would drop it.
  const Json& tema = membro(_ev, "tema");
  if (!tema.is_null()) ev["tema"] = tema;
  // The gift is written only if it has items. It keeps the title and text it already had and
  // borrows those of the event when it had none.
  if (!itens.empty()) {
    const Json presenteOriginal = mapa(_ev, "presente");
    const Json& pt = membro(presenteOriginal, "titulo");
    const Json& pm = membro(presenteOriginal, "texto");
    ev["presente"] = Json{{"itens", itens}, {"titulo", pt.is_null() ? titulo : pt}, {"texto", pm.is_null() ? texto : pm}};
  }
  return ev;
}

// Sends in two steps. With aplicar false the form goes out as "previa" and the event in the answer
// becomes _validado; with aplicar true that stored event goes out with the reason. The form is not
// read again for the second step, so what is applied is what was previewed.
QCoro::Task<> _EditorAgenda::_enviar(bool aplicar) {
  if (_ocupado) co_return;
  const std::optional<Json> documento = aplicar ? _validado : _evento();
  if (!documento) {
    componentes::toast(this, _tx.t(QStringLiteral("agenda_dados_invalidos")));
    co_return;
  }
  if (aplicar && !motivoAceito(_motivo->editor()->text())) co_return;
  Json corpo = Json::object();
  const bool temId = _ev.contains("id");
  // The id decides between the two real actions: an event that has one is edited, and one without
  // is created.
  corpo["acao"] = !aplicar ? "previa" : (temId ? "editar" : "criar");
  if (temId) corpo["id"] = _ev["id"];
  corpo["evento"] = *documento;
  if (aplicar) corpo["motivo"] = _motivo->editor()->text().trimmed().toStdString();
  QCoro::Task<Envio> envio = enviar([this, corpo] { return _jogo.api.post(QStringLiteral("/admin/liveops/agenda"), corpo); });
  const Envio r = co_await std::move(envio);
  // Must stay the first test after the wait: when vivo is false the coroutine ends without
  // touching any member.
  if (!r.vivo) co_return;
  if (r.falha) {
    falhou(r.falha);  // the form and the validated event stay as they were
    co_return;
  }
  if (aplicar) {
    concluir();
    co_return;
  }
  // Only an object counts as a validated event; any other answer clears the earlier one, so apply
  // stays without an action.
  const Json& ev = membro(r.resposta, "evento");
  if (ev.is_object())
    _validado = ev;
  else
    _validado.reset();
  atualizar();
}

// ---- The tab ----

AdminAgendaJ11::AdminAgendaJ11(Jogo& jogo, QWidget* pai) : QWidget(pai), _jogo(jogo) {
  // construir is handed over as a member pointer and turns the loaded agenda into the tab's
  // content.
  _carregador = abaCarregada(this, QStringLiteral("agenda-liveops"), jogo, QStringLiteral("/admin/liveops/agenda"), &AdminAgendaJ11::construir);
}

// The parameters are taken by value because the coroutine goes on after its caller has returned,
// and references could dangle by then. The new-event button passes no event, which the editor
// treats as creation.
QCoro::Task<> AdminAgendaJ11::_editar(Json agenda, std::function<void()> recarregar, Json evento) {
  Jogo* j = &_jogo;
  const Textos tx = Textos::de(this);
  ConstrutorEditor construir = [tx, j, agenda, evento](std::function<void(bool)> fechar) -> QWidget* {
    // The editor's close callback takes no argument, while the dialog's takes a bool; this adapter
    // always reports true.
    return new _EditorAgenda(tx, *j, agenda, evento, [fechar] { fechar(true); });
  };
  QCoro::Task<bool> editor = abrirEditor(this, 680, std::move(construir), QStringLiteral("agenda_feito"), std::move(recarregar));
  co_await std::move(editor);
}

QCoro::Task<> AdminAgendaJ11::_encerrar(Json evento, std::function<void()> recarregar) {
  Jogo* j = &_jogo;
  const Textos tx = Textos::de(this);
  // Only the event is needed here, unlike the editor, which also takes the agenda for its
  // definitions.
  ConstrutorEditor construir = [tx, j, evento](std::function<void(bool)> fechar) -> QWidget* {
    return new _EncerrarAgenda(tx, *j, evento, [fechar] { fechar(true); });
  };
  QCoro::Task<bool> editor = abrirEditor(this, 500, std::move(construir), QStringLiteral("agenda_feito"), std::move(recarregar));
  co_await std::move(editor);
}

QWidget* AdminAgendaJ11::construir(QWidget* contexto, const Json& doc, std::function<void()> recarregar) {
  const Textos tx = Textos::de(contexto);
  // Only a JSON true grants editing; a missing key, a number or a text leaves the tab read-only.
  const bool podeEditar = membro(doc, "pode_editar") == Json(true);
  auto* conteudo = new QWidget;
  conteudo->setObjectName(QStringLiteral("agenda-conteudo"));
  auto* l = coluna(conteudo, 8, {4, 4, 12, 12});
  if (podeEditar) {
    auto* novo = new BotaoVorane({.rotulo = tx.t(QStringLiteral("adm_evento_novo")),
                                  .aoTocar = [this, doc, recarregar] { [[maybe_unused]] auto t = _editar(doc, recarregar); },
                                  .estilo = EstiloBotao::ouro});
    novo->setObjectName(QStringLiteral("agenda-novo"));
    l->addWidget(novo, 0, Qt::AlignRight);
  } else {
    auto* so = linhaSimples(tx.t(QStringLiteral("agenda_so_leitura")), 13, tema::cores::textoApagado, 500);
    so->setObjectName(QStringLiteral("agenda-so-leitura"));
    l->addWidget(so);
  }
  l->addSpacing(4);
  const std::vector<Json> eventos = objetos(doc, "eventos");
  if (eventos.empty()) {
    auto* vazio = new EstadoVazio(tx.t(QStringLiteral("adm_sem_eventos")), Gx::calendario);
    vazio->setObjectName(QStringLiteral("agenda-vazia"));
    l->addWidget(vazio);
  }
  // The panels follow a batch per turn of the event loop, and their edit buttons share the one
  // document.
  auto documento = std::make_shared<const Json>(doc);
  // Everything is captured by value, since rows are still being built after construir has
  // returned. Each button also keeps a copy of its own event.
  linhasEmLotes(l, eventos, [this, tx, podeEditar, documento, recarregar](const Json& e) -> QWidget* {
    auto* item = new QWidget;
    auto* li = coluna(item, 3);
    li->addWidget(linhaSimples(agenda::localizado(membro(e, "titulo"), tx.idioma()), 14.5, tema::cores::acento, 700));
    li->addWidget(linhaSimples(agenda::dataLocal(membro(e, "inicio")) + QStringLiteral(" – ") + agenda::dataLocal(membro(e, "fim")), 12.5,
                               tema::cores::textoApagado, 500));
    li->addWidget(linhaSimples(tx.t(QStringLiteral("agenda_estado_") + admin::texto(membro(e, "estado"))), 12.5, tema::cores::textoClaro, 500));
    li->addWidget(linhaSimples(agenda::localizado(membro(e, "texto"), tx.idioma()), 13, tema::cores::textoClaro, 500));
    // Both conditions are needed: the right to edit comes from the document, the state from the
    // single event.
    if (podeEditar && editavel(e)) {
      auto* botoes = new QHBoxLayout;
      botoes->setSpacing(8);
      botoes->addStretch(1);
      auto* ed = new BotaoVorane({.rotulo = tx.t(QStringLiteral("agenda_editar")),
                                  .aoTocar = [this, documento, recarregar, e] { [[maybe_unused]] auto t = _editar(*documento, recarregar, e); },
                                  .estilo = EstiloBotao::secundario});
      ed->setObjectName(QStringLiteral("agenda-editar"));
      botoes->addWidget(ed);
      auto* fim = new BotaoVorane({.rotulo = tx.t(QStringLiteral("adm_encerrar")),
                                   .aoTocar = [this, recarregar, e] { [[maybe_unused]] auto t = _encerrar(e, recarregar); },
                                   .estilo = EstiloBotao::perigo});
      fim->setObjectName(QStringLiteral("agenda-encerrar"));
      botoes->addWidget(fim);
      li->addLayout(botoes);
    }
    return painelEvento(item, e, QStringLiteral("agenda-evento"));
  });
  l->addStretch(1);
  return componentes::rolagemSimples(conteudo);
}
