// The shop-events tab: the packs and the JSON editor of one pack.
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/loja_eventos.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/rolagem_simples.hpp"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <array>

namespace admin {

// Lists the shop-event packs and lets an admin edit one of them as JSON text.
// LojaEventos::construir makes a row for each pack, and the row's button opens an EditorPacote on
// a copy of that pack. The editor starts from the text of jsonPacote; on saving, pacoteEditado
// parses it back and salvar puts the whole object, with a reason, to the route of that pack. The
// sku holds this together: the editor keeps the original one and refuses a text that carries
// another.
QString jsonPacote(const Json& pacote) {
  static constexpr std::array<const char*, 9> campos{"sku", "edicao", "ativo", "nome", "inicio", "fim", "art", "limite", "entrega"};
  Json r = Json::object();
  // All nine keys are written, with null for what the pack lacks, so the admin sees every editable
  // field. Other fields of the pack are left out of the text and thus of what is saved.
  for (const char* c : campos) r[c] = membro(pacote, c);
  return QString::fromStdString(r.dump(2));
}

// Falls back to the sku when the name has no entry for the language or an empty one.
QString tituloPacote(const Json& pacote, const QString& lingua) {
  const Json& nome = membro(membro(pacote, "nome"), lingua.toStdString());
  const QString t = nome.is_null() ? QString() : texto(nome);
  return t.isEmpty() ? texto(membro(pacote, "sku")) : t;
}

std::optional<Json> pacoteEditado(const QString& t, const Json& skuOriginal) {
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // line tests.
  const Json lido = Json::parse(t.toStdString(), nullptr, false);
  // Valid JSON that is not an object, such as [1] or 3, is refused too.
  if (lido.is_discarded() || !lido.is_object()) return std::nullopt;
  // The original sku must be a text with content, as salvar builds the route from it. The
  // comparison is between JSON values, so changing "12" to the number 12 is refused. The other
  // fields are not checked here.
  if (!skuOriginal.is_string() || skuOriginal.get<std::string>().empty() || membro(lido, "sku") != skuOriginal) return std::nullopt;
  return lido;
}

// ---- The editor ----

EditorPacote::EditorPacote(Textos tx_, Jogo& jogo, Json pacote, std::function<void()> fechar, QWidget* pai)
    : EditorAdmin(std::move(tx_), jogo, std::move(fechar), pai), _sku(membro(pacote, "sku")) {
  setObjectName(QStringLiteral("admin-pacote-editor"));
  const Textos& tx = _tx;
  auto* l = coluna(this, 8);
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("adm_loja_editar"))));
  l->addWidget(linhaSimples(tx.t(QStringLiteral("adm_loja_config")), 12.5, tema::cores::textoApagado, 500));
  l->addWidget(linhaSimples(tx.t(QStringLiteral("adm_loja_json")), 13, tema::cores::textoApagado, 500));
  _json = new QPlainTextEdit;
  _json->setObjectName(QStringLiteral("admin-pacote-json"));
  _json->setAccessibleName(tx.t(QStringLiteral("adm_loja_json")));
  // Tab moves on to the next field instead of typing a tab, so the keyboard can leave the editor.
  _json->setTabChangesFocus(true);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(13);
  _json->setFont(mono);
  // Room for nine lines plus 18 pixels: a line spacing of 16 gives a height of 162.
  _json->setFixedHeight(QFontMetrics(mono).lineSpacing() * 9 + 18);
  // name() gives the colour as #rrggbb, a form style sheets accept; any transparency is dropped.
  const auto cor = [](QRgb c) { return QColor::fromRgba(c).name(); };
  _json->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; padding: 4px; }"
                                      "QPlainTextEdit:focus { border: 2px solid %4; }")
                           .arg(cor(tema::cores::campo), cor(tema::cores::textoClaro), cor(tema::cores::borda), cor(tema::cores::acento)));
  _json->setPlainText(jsonPacote(pacote));
  l->addWidget(_json);
  _motivo = adicionarMotivo(l, QStringLiteral("admin-pacote-motivo"));
  _botao = adicionarBotao(l, {.rotulo = tx.t(QStringLiteral("lo_salvar"))}, QStringLiteral("admin-pacote-salvar"));
  // Runs last because atualizar needs the text box, the reason field and the button.
  atualizar();
}

// Locks both inputs while a request runs, so the text on screen stays the one that was sent.
void EditorPacote::atualizar() {
  _json->setReadOnly(_ocupado);
  _motivo->editor()->setReadOnly(_ocupado);
  definirBotao(_botao, [this] { [[maybe_unused]] auto t = salvar(); });
}

QCoro::Task<> EditorPacote::salvar() {
  if (_ocupado) co_return;
  const std::optional<Json> evento = pacoteEditado(_json->toPlainText(), _sku);
  // A refused text stays in the editor, so the admin can correct it and save again.
  if (!evento) {
    componentes::toast(this, _tx.erro(QStringLiteral("evento_invalido")), true);
    co_return;
  }
  Json corpo = Json::object();
  corpo["evento"] = *evento;
  corpo["motivo"] = _motivo->editor()->text().trimmed().toStdString();
  // The route uses the stored sku; pacoteEditado has already made sure that the one in the body is
  // equal.
  const QString caminho = Api::rota({QStringLiteral("admin"), QStringLiteral("loja"), QStringLiteral("eventos"), texto(_sku)});
  QCoro::Task<> envio = enviarEFechar([this, caminho, corpo] { return _jogo.api.put(caminho, corpo); });
  co_await std::move(envio);
}

QCoro::Task<> EditorPacote::editar(QWidget* contexto, Jogo& jogo, Json pacote, std::function<void()> recarregar) {
  const Textos tx = Textos::de(contexto);
  // The builder holds its own copy of the pack, but jogo only by reference, so jogo must outlive
  // the editor.
  ConstrutorEditor construir = [tx, &jogo, pacote](std::function<void(bool)> fechar) -> QWidget* {
    return new EditorPacote(tx, jogo, pacote, [fechar] { fechar(true); });
  };
  QCoro::Task<bool> editor = abrirEditor(contexto, 640, std::move(construir), {}, std::move(recarregar));
  co_await std::move(editor);
}

// ---- The tab ----

LojaEventos::LojaEventos(Jogo& jogo, QWidget* pai) : QWidget(pai), _jogo(jogo) {
  _carregador = abaCarregada(this, QStringLiteral("admin-loja-eventos"), jogo, QStringLiteral("/admin/loja/eventos"), &LojaEventos::construir);
}

QWidget* LojaEventos::construir(QWidget* contexto, const Json& doc, std::function<void()> recarregar) {
  const Textos tx = Textos::de(contexto);
  auto* conteudo = new QWidget;
  conteudo->setObjectName(QStringLiteral("admin-loja-eventos-conteudo"));
  auto* l = coluna(conteudo, 8, {4, 4, 12, 12});
  l->addWidget(linhaSimples(tx.t(QStringLiteral("adm_loja_config")), 12.5, tema::cores::textoApagado, 500));
  Jogo* j = &_jogo;
  // The rows follow a batch per turn of the event loop.
  linhasEmLotes(l, objetos(doc, "eventos"), [this, tx, j, recarregar](const Json& p) -> QWidget* {
    auto* item = new QWidget;
    auto* li = new QHBoxLayout(item);
    li->setContentsMargins(0, 0, 0, 0);
    li->setSpacing(10);
    li->addWidget(linhaSimples(tituloPacote(p, tx.idioma()), 14, tema::cores::textoClaro, 700), 1, Qt::AlignVCenter);
    auto* b = new BotaoVorane({.rotulo = tx.t(QStringLiteral("adm_loja_editar")),
                               .aoTocar = [vivo = QPointer<QWidget>(this), j, p, recarregar] {
                                 if (vivo) {
                                   [[maybe_unused]] auto t = EditorPacote::editar(vivo, *j, p, recarregar);
                                 }
                               },
                               .estilo = EstiloBotao::secundario});
    b->setObjectName(QStringLiteral("admin-pacote-editar"));
    li->addWidget(b);
    return new PainelVorane(item);
  });
  l->addStretch(1);
  return componentes::rolagemSimples(conteudo);
}

QWidget* abaLojaEventos(const ContextoAdmin& ctx) { return new LojaEventos(ctx.jogo); }

}  // namespace admin

// The classes of loja_eventos.hpp are declared apart from this file's name, so their meta-objects are built here.
#include "moc_loja_eventos.cpp"
