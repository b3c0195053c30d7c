// The shapes of the staff console's forms and lists (admin_moldes.hpp).
#include "src/telas/admin/admin_moldes.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/sob_demanda.hpp"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace admin {

// `pedido` is held by value in the coroutine, so what its closure captures lives until the answer.
// `dono` is only watched, not used: the pointer turns null if it is destroyed during the wait.
QCoro::Task<Envio> enviar(QWidget* dono, std::function<QCoro::Task<Json>()> pedido, Falhas falhas) {
  const QPointer<QWidget> vivo(dono);
  Envio r;
  // The tasks are named before the wait (the compiler mishandles the temporaries of an awaited
  // expression that throws).
  try {
    QCoro::Task<Json> tarefa = pedido();
    r.resposta = co_await std::move(tarefa);
  } catch (const ApiErro&) {
    r.falha = std::current_exception();
  } catch (...) {
    if (falhas == Falhas::daApi) throw;
    r.falha = std::current_exception();
  }
  // Life and failure are told apart: a request that fails after `dono` went yields `vivo` false
  // with `falha` set, so callers look at `vivo` first.
  r.vivo = !vivo.isNull();
  co_return r;
}

// `ocupado` is not tested here, so callers must refuse a second press beforehand. As the flag can
// be a member of `dono`, it is touched after the wait only while `dono` lives.
QCoro::Task<Envio> enviarOcupado(QWidget* dono, bool& ocupado, std::function<void()> atualizar, std::function<QCoro::Task<Json>()> pedido) {
  const QPointer<QWidget> vivo(dono);
  ocupado = true;
  if (atualizar) atualizar();
  Envio r;
  try {
    QCoro::Task<Envio> envio = enviar(dono, std::move(pedido));
    r = co_await std::move(envio);
  } catch (...) {
    // No `Envio` reaches the caller on this path, so the redraw it would have done happens here.
    if (vivo) {
      ocupado = false;
      if (atualizar) atualizar();
    }
    throw;
  }
  if (vivo) ocupado = false;
  co_return r;
}

QCoro::Task<std::optional<Envio>> agirComMotivo(QWidget* dono, bool& ocupado, std::function<void()> atualizar,
                                                std::function<QCoro::Task<std::optional<QString>>()> motivo,
                                                std::function<QCoro::Task<Json>(const QString& motivo)> pedido) {
  const QPointer<QWidget> vivo(dono);
  ocupado = true;
  if (atualizar) atualizar();
  QCoro::Task<std::optional<QString>> painel = motivo();
  const std::optional<QString> m = co_await std::move(painel);
  // With `dono` gone the reference `ocupado` may dangle, so this leaves without writing it.
  if (!vivo) co_return std::nullopt;
  std::optional<Envio> r;
  // A dismissed panel skips the request, leaving `r` empty, and goes straight to clearing the
  // flag.
  if (m) {
    std::function<QCoro::Task<Json>()> comMotivo = [pedido, texto = *m] { return pedido(texto); };
    QCoro::Task<Envio> envio = enviarOcupado(dono, ocupado, atualizar, std::move(comMotivo));
    r = co_await std::move(envio);
    if (!vivo) co_return r;
  }
  // After a write `enviarOcupado` has already cleared the flag but not redrawn; after a dismissal
  // neither was done. Clearing and redrawing here settles both.
  ocupado = false;
  if (atualizar) atualizar();
  co_return r;
}

// ---- The editor shell ----

EditorAdmin::EditorAdmin(Textos tx, Jogo& jogo, std::function<void()> fechar, QWidget* pai)
    : QWidget(pai), _tx(std::move(tx)), _jogo(jogo), _fechar(std::move(fechar)) {}

CampoVorane* EditorAdmin::adicionarMotivo(QVBoxLayout* l, const QString& nome, bool redesenhar) {
  CampoVorane* c = campo(_tx.t(QStringLiteral("motivo_obrigatorio")), nome);
  if (redesenhar) connect(c->editor(), &QLineEdit::textChanged, this, [this] { atualizar(); });
  l->addWidget(c);
  return c;
}

BotaoVorane* EditorAdmin::adicionarBotao(QVBoxLayout* l, ParamsBotao params, const QString& nome) {
  auto* b = new BotaoVorane(std::move(params));
  b->setObjectName(nome);
  l->addWidget(b, 0, Qt::AlignRight);
  return b;
}

void EditorAdmin::definirBotao(BotaoVorane* b, std::function<void()> aoTocar) const {
  // Starting from the current parameters keeps the label and style; the action is replaced each
  // time, so every redraw must pass it again.
  ParamsBotao p = b->params();
  p.carregando = _ocupado;
  p.aoTocar = std::move(aoTocar);
  b->definir(std::move(p));
}

QCoro::Task<Envio> EditorAdmin::enviar(std::function<QCoro::Task<Json>()> pedido) {
  return enviarOcupado(this, _ocupado, [this] { atualizar(); }, std::move(pedido));
}

QCoro::Task<> EditorAdmin::enviarEFechar(std::function<QCoro::Task<Json>()> pedido) {
  QCoro::Task<Envio> envio = enviar(std::move(pedido));
  const Envio r = co_await std::move(envio);
  // `falhou` and `concluir` use the form, so a form destroyed during the wait stops here.
  if (!r.vivo) co_return;
  if (r.falha)
    falhou(r.falha);
  else
    concluir();
}

void EditorAdmin::falhou(std::exception_ptr falha) {
  // `enviarOcupado` cleared the flag without redrawing, so this is what takes the buttons out of
  // loading.
  atualizar();
  componentes::mostrarErro(this, falha);
}

void EditorAdmin::concluir() {
  if (_fechar) _fechar();
}

QCoro::Task<bool> abrirEditor(QWidget* contexto, int largura, ConstrutorEditor construir, QString feito, std::function<void()> depois) {
  const QPointer<QWidget> vivo(contexto);
  componentes::OpcoesAbrirPainel opcoes;
  opcoes.largura = largura;
  QCoro::Task<std::optional<bool>> painel = componentes::abrirPainel<bool>(contexto, std::move(construir), opcoes);
  const std::optional<bool> fechado = co_await std::move(painel);
  // A dismissed panel, `fechar(false)` and a `contexto` destroyed meanwhile, even with the work
  // done, all end as false, with neither the toast nor `depois`.
  if (!fechado || !*fechado || !vivo) co_return false;
  if (!feito.isEmpty()) componentes::toast(vivo, Textos::de(vivo.data()).t(feito));
  if (depois) depois();
  co_return true;
}

// ---- Tabs and lists ----

CarregaApi* carregador(Jogo& jogo, const QString& caminho, ConstrutorAba construir) {
  // The loader can repeat the request long after this returns: `caminho` is copied, and `jogo`
  // must outlive the loader.
  Jogo* j = &jogo;
  return new CarregaApi({.carregar = [j, caminho]() -> QCoro::Task<Json> { co_return co_await j->api.get(caminho); }, .construir = std::move(construir)});
}

CarregaApi* abaCarregada(QWidget* aba, const QString& nome, Jogo& jogo, const QString& caminho, ConstrutorAba construir) {
  aba->setObjectName(nome);
  auto* l = coluna(aba, 0);
  CarregaApi* c = carregador(jogo, caminho, std::move(construir));
  l->addWidget(c);
  return c;
}

CarregaApi* listaSimples(Jogo& jogo, ParamsListaSimples p) {
  // Both are copied out before `p` is moved into the closure below, which would leave its strings
  // unspecified.
  const QString nome = p.nome;
  const QString caminho = p.caminho;
  CarregaApi* c = carregador(jogo, caminho, [p = std::move(p)](QWidget* contexto, const Json& doc, std::function<void()>) -> QWidget* {
    const Textos tx = Textos::de(contexto);
    std::vector<Json> itens = objetos(doc, p.lista);
    if (itens.empty()) return new EstadoVazio(tx.t(p.vazio), p.glifo);
    auto* lista = new QWidget;
    lista->setObjectName(p.nome);
    auto* l = coluna(lista, 2, {4, 4, 4, 4});
    const Json& completa = membro(doc, p.completa);
    // A flag that is no boolean counts as incomplete: 1 still shows the note, true hides it.
    // Testing the type first keeps `get<bool>` from throwing.
    if (!(completa.is_boolean() && completa.get<bool>())) l->addWidget(aviso(tx.t(p.nota)));
    linhasEmLotes(l, std::move(itens), [tx, glifo = p.glifo, linha = p.linha](const Json& item) -> QWidget* {
      const TextosLinha t = linha(tx, item);
      return new LinhaVorane({.titulo = t.titulo, .subtitulo = t.subtitulo, .icone = glifo, .compacta = true});
    });
    l->addStretch(1);
    return componentes::rolagemSimples(lista);
  });
  c->setObjectName(nome + QStringLiteral("-carregador"));
  return c;
}

QWidget* gradeNumeros(const std::vector<std::pair<QString, QString>>& numeros, const QString& nome, int margem) {
  auto* grade = new QWidget;
  grade->setObjectName(nome);
  auto* fluxo = new LayoutFluxo(12, 10, false, grade);
  fluxo->setContentsMargins(margem, margem, margem, margem);
  for (const auto& [rotulo, valor] : numeros) fluxo->addWidget(new Numero(rotulo, valor));
  return grade;
}

QWidget* linhaDeChips(const std::vector<std::pair<QString, QString>>& opcoes, const QString& nome, int espaco, std::vector<OpcaoVorane*>& chips) {
  auto* linha = new QWidget;
  auto* fluxo = new LayoutFluxo(espaco, espaco, false, linha);
  fluxo->setContentsMargins(0, 0, 0, 0);
  for (const auto& [chave, rotulo] : opcoes) {
    auto* o = new OpcaoVorane(rotulo);
    o->setObjectName(nome + chave);
    o->setProperty("chave", chave);
    // Chips are appended without clearing, so one vector can gather several rows; the pointers
    // stay owned by the row's widgets.
    chips.push_back(o);
    fluxo->addWidget(o);
  }
  return linha;
}

PainelVorane* painelEvento(QWidget* item, const Json& evento, const QString& nome) {
  ParamsPainel pp;
  if (membro(evento, "estado") == Json("ativo")) pp.borda = QColor::fromRgba(corVerde);
  auto* painel = new PainelVorane(item, pp);
  painel->setObjectName(nome);
  return painel;
}

void linhasEmLotes(QBoxLayout* caixa, std::vector<Json> itens, std::function<QWidget*(const Json& item)> linha) {
  // Later batches run after this returns, so the copies of the closure share ownership of the
  // list. `linha` gets a reference into it: a row that needs the entry afterwards must copy it, as
  // the undo button does.
  auto lidos = std::make_shared<const std::vector<Json>>(std::move(itens));
  ::emLotes(caixa, static_cast<int>(lidos->size()), [lidos, linha = std::move(linha)](int i) { return linha((*lidos)[static_cast<std::size_t>(i)]); });
}

}  // namespace admin
