// The shop-events tab: the packs and the JSON editor of one pack.
#include "src/telas/admin/admin_abas.hpp"
#include "src/telas/admin/admin_comum.hpp"
#include "src/telas/admin/loja_eventos.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/sob_demanda.hpp"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <array>
#include <exception>
#include <memory>

namespace admin {

QString jsonPacote(const Json& pacote) {
  static constexpr std::array<const char*, 9> campos{"sku", "edicao", "ativo", "nome", "inicio", "fim", "art", "limite", "entrega"};
  Json r = Json::object();
  for (const char* c : campos) r[c] = membro(pacote, c);
  return QString::fromStdString(r.dump(2));
}

QString tituloPacote(const Json& pacote, const QString& lingua) {
  const Json& nome = membro(membro(pacote, "nome"), lingua.toStdString());
  const QString t = nome.is_null() ? QString() : texto(nome);
  return t.isEmpty() ? texto(membro(pacote, "sku")) : t;
}

std::optional<Json> pacoteEditado(const QString& t, const Json& skuOriginal) {
  const Json lido = Json::parse(t.toStdString(), nullptr, false);
  if (lido.is_discarded() || !lido.is_object()) return std::nullopt;
  if (!skuOriginal.is_string() || skuOriginal.get<std::string>().empty() || membro(lido, "sku") != skuOriginal) return std::nullopt;
  return lido;
}

// ---- The editor ----

EditorPacote::EditorPacote(Textos tx_, Jogo& jogo, Json pacote, std::function<void()> fechar, QWidget* pai)
    : QWidget(pai), _tx(std::move(tx_)), _jogo(jogo), _sku(membro(pacote, "sku")), _fechar(std::move(fechar)) {
  setObjectName(QStringLiteral("admin-pacote-editor"));
  const Textos& tx = _tx;
  auto* l = coluna(this, 8);
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("adm_loja_editar"))));
  l->addWidget(new TextoVorane(tx.t(QStringLiteral("adm_loja_config")), tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)})));
  l->addWidget(new TextoVorane(tx.t(QStringLiteral("adm_loja_json")), tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::textoApagado)})));
  _json = new QPlainTextEdit;
  _json->setObjectName(QStringLiteral("admin-pacote-json"));
  _json->setAccessibleName(tx.t(QStringLiteral("adm_loja_json")));
  _json->setTabChangesFocus(true);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(13);
  _json->setFont(mono);
  _json->setFixedHeight(QFontMetrics(mono).lineSpacing() * 9 + 18);
  const auto cor = [](QRgb c) { return QColor::fromRgba(c).name(); };
  _json->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; padding: 4px; }"
                                      "QPlainTextEdit:focus { border: 2px solid %4; }")
                           .arg(cor(tema::cores::campo), cor(tema::cores::textoClaro), cor(tema::cores::borda), cor(tema::cores::acento)));
  _json->setPlainText(jsonPacote(pacote));
  l->addWidget(_json);
  _motivo = campo(tx.t(QStringLiteral("motivo_obrigatorio")), QStringLiteral("admin-pacote-motivo"));
  l->addWidget(_motivo);
  _botao = new BotaoVorane({.rotulo = tx.t(QStringLiteral("lo_salvar"))});
  _botao->setObjectName(QStringLiteral("admin-pacote-salvar"));
  l->addWidget(_botao, 0, Qt::AlignRight);
  atualizar();
}

void EditorPacote::atualizar() {
  _json->setReadOnly(_ocupado);
  _motivo->editor()->setReadOnly(_ocupado);
  ParamsBotao b = _botao->params();
  b.carregando = _ocupado;
  b.aoTocar = [this] { [[maybe_unused]] auto t = salvar(); };
  _botao->definir(std::move(b));
}

QCoro::Task<> EditorPacote::salvar() {
  if (_ocupado) co_return;
  const std::optional<Json> evento = pacoteEditado(_json->toPlainText(), _sku);
  if (!evento) {
    componentes::toast(this, _tx.erro(QStringLiteral("evento_invalido")), true);
    co_return;
  }
  _ocupado = true;
  atualizar();
  const QPointer<EditorPacote> vivo(this);
  std::exception_ptr falha;
  Json corpo = Json::object();
  corpo["evento"] = *evento;
  corpo["motivo"] = _motivo->editor()->text().trimmed().toStdString();
  const QString caminho = Api::rota({QStringLiteral("admin"), QStringLiteral("loja"), QStringLiteral("eventos"), texto(_sku)});
  try {
    co_await _jogo.api.put(caminho, corpo);
  } catch (const ApiErro&) {
    falha = std::current_exception();
  } catch (...) {
    if (vivo) {
      _ocupado = false;
      atualizar();
    }
    throw;
  }
  if (!vivo) co_return;
  _ocupado = false;
  if (!falha) {
    if (_fechar) _fechar();
    co_return;
  }
  atualizar();
  componentes::mostrarErro(this, falha);
}

QCoro::Task<> EditorPacote::editar(QWidget* contexto, Jogo& jogo, Json pacote, std::function<void()> recarregar) {
  const QPointer<QWidget> vivo(contexto);
  const Textos tx = Textos::de(contexto);
  std::function<QWidget*(std::function<void(bool)>)> construir = [tx, &jogo, pacote](std::function<void(bool)> fechar) -> QWidget* {
    return new EditorPacote(tx, jogo, pacote, [fechar] { fechar(true); });
  };
  const std::optional<bool> salvo = co_await componentes::abrirPainel<bool>(contexto, std::move(construir), {.largura = 640});
  if (salvo && *salvo && vivo && recarregar) recarregar();
}

// ---- The tab ----

LojaEventos::LojaEventos(Jogo& jogo, QWidget* pai) : QWidget(pai), _jogo(jogo) {
  setObjectName(QStringLiteral("admin-loja-eventos"));
  auto* l = coluna(this, 0);
  Jogo* j = &jogo;
  _carregador = new CarregaApi(
      {.carregar = [j]() -> QCoro::Task<Json> { co_return co_await j->api.get(QStringLiteral("/admin/loja/eventos")); },
       .construir = [this](QWidget* contexto, const Json& dados, std::function<void()> recarregar) {
         return construir(contexto, dados, std::move(recarregar));
       }});
  l->addWidget(_carregador);
}

QWidget* LojaEventos::construir(QWidget* contexto, const Json& doc, std::function<void()> recarregar) {
  const Textos tx = Textos::de(contexto);
  auto* conteudo = new QWidget;
  conteudo->setObjectName(QStringLiteral("admin-loja-eventos-conteudo"));
  auto* l = coluna(conteudo, 8);
  l->setContentsMargins(4, 4, 12, 12);
  l->addWidget(new TextoVorane(tx.t(QStringLiteral("adm_loja_config")), tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)})));
  Jogo* j = &_jogo;
  // Up to a thousand packs: the rows follow a batch per turn of the event loop.
  auto pacotes = std::make_shared<const std::vector<Json>>(objetos(doc, "eventos"));
  emLotes(l, static_cast<int>(pacotes->size()), [this, tx, j, pacotes, recarregar](int i) -> QWidget* {
    const Json& p = (*pacotes)[static_cast<std::size_t>(i)];
    auto* item = new QWidget;
    auto* li = new QHBoxLayout(item);
    li->setContentsMargins(0, 0, 0, 0);
    li->setSpacing(10);
    li->addWidget(new TextoVorane(tituloPacote(p, tx.idioma()), tema::corpoEstilo(14, {.peso = 700})), 1, Qt::AlignVCenter);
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
  return rolagem(conteudo);
}

QWidget* abaLojaEventos(const ContextoAdmin& ctx) { return new LojaEventos(ctx.jogo); }

}  // namespace admin

// The classes of loja_eventos.hpp are declared apart from this file's name, so their meta-objects are built here.
#include "moc_loja_eventos.cpp"
