#include "src/chat_social/entrada_chat_social.hpp"

#include "src/api.hpp"
#include "src/chat_slim/src/textos.hpp"
#include "src/chat_slim/telas/painel.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/tarefas.hpp"
#include "src/widgets/aceite_documentos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/navegador.hpp"

#include <QTimer>

namespace {

using tarefas::semEsperar;

Json corpoAceiteRegras() {
  Json c = Json::object();
  c["aceito"] = true;
  return c;
}

QString idDoCanal(const Json& objeto) {
  const auto it = objeto.find("id");
  return it == objeto.end() ? QString() : modelos::_textoDe(&*it);
}

}  // namespace

EntradaChatSocial::EntradaChatSocial(Jogo& jogo_, QWidget* pai) : QWidget(pai), jogo(jogo_) {
  setObjectName(QStringLiteral("entrada-chat-social"));
  setFixedSize(44, 44);
  _toque = new ToqueVorane(icones::iconeDe(Gx::chat, tema::cor(tema::cores::acento), 25),
                           {.aoTocar = [this] { semEsperar(abrir()); }, .rotulo = Textos(jogo.lingua).t(QStringLiteral("chat_social"))}, this);
  _toque->setObjectName(QStringLiteral("entrada-chat-social-toque"));
  connect(&relogio, &QTimer::timeout, this, [this] { semEsperar(_atualizar()); });
}

EntradaChatSocial::~EntradaChatSocial() {
  relogio.stop();
  // An open panel goes with the button; the source it shares is ended either way.
  if (_rotaPainel && _rotaPainel->navegador()) _rotaPainel->navegador()->remover(_rotaPainel);
  if (fonte) fonte->dispose();
}

FonteChatVorane& EntradaChatSocial::_fonte() {
  if (!fonte) fonte = std::make_shared<FonteChatVorane>(jogo);
  return *fonte;
}

void EntradaChatSocial::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!_iniciado) _iniciar();
}

void EntradaChatSocial::resizeEvent(QResizeEvent*) {
  _toque->setGeometry(rect());
  if (_selo) {
    const QSize s = _selo->sizeHint();
    _selo->setGeometry(width() - 1 - s.width(), 1, s.width(), s.height());
  }
}

void EntradaChatSocial::_iniciar() {
  _iniciado = true;
  ativo = CicloDeVida::instancia().primeiroPlano();
  connect(&CicloDeVida::instancia(), &CicloDeVida::mudou, this, [this](EstadoCiclo estado) {
    ativo = estado == EstadoCiclo::retomado;
    if (ativo) semEsperar(_atualizar());
  });
  jogo.relogio().iniciar(relogio, intervalo);
  QTimer::singleShot(0, this, [this] { semEsperar(_atualizar()); });
}

bool EntradaChatSocial::_podeAtualizar() const {
  if (atualizando || abrindo || !ativo) return false;
  const Rota* rota = Rota::de(this);
  return !rota || rota->ehAtual();
}

QCoro::Task<> EntradaChatSocial::_atualizar() {
  if (!_podeAtualizar()) co_return;
  QPointer<EntradaChatSocial> vivo = this;
  _fonte();
  std::shared_ptr<FonteChatVorane> f = fonte;
  atualizando = true;
  try {
    co_await f->atualizar();
  } catch (...) {
    // A failed refresh keeps the badge as it was; the next tick tries again.
  }
  if (!vivo) co_return;
  atualizando = false;
  _reconstruir();
}

void EntradaChatSocial::_reconstruir() {
  const int total = fonte ? fonte->naoLidas() : 0;
  if (_selo && _selo->contagem() == total) return;
  delete _selo;
  _selo = nullptr;
  if (total > 0) {
    _selo = new Selo(total, this);
    _selo->setObjectName(QStringLiteral("entrada-chat-social-selo"));
    _selo->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QSize s = _selo->sizeHint();
    _selo->setGeometry(width() - 1 - s.width(), 1, s.width(), s.height());
    _selo->show();
    _selo->raise();
  }
}

std::vector<CanalRef> EntradaChatSocial::_abas() {
  const Textos tx(jogo.lingua);
  std::vector<CanalRef> r;
  for (const auto& c : _fonte().canais) {
    auto canal = std::make_shared<CanalChat>();
    canal->id = idDoCanal(c);
    const auto nome = c.find("nome");
    canal->nome = nome != c.end() && nome->is_string() ? QString::fromStdString(nome->get<std::string>())
                                                       : tx.t(QStringLiteral("chat_") + canal->id);
    const auto so = c.find("somente_leitura");
    canal->podeEscrever = !(so != c.end() && so->is_boolean() && so->get<bool>());
    canal->naoLidas = fonte->contador(canal->id);
    r.push_back(std::move(canal));
  }
  return r;
}

QCoro::Task<> EntradaChatSocial::abrir() {
  if (abrindo) co_return;
  const Textos tx(jogo.lingua);
  if (jogo.convidado() || jogo.socialBloqueado()) {
    componentes::toast(this, tx.erro(jogo.convidado() ? QStringLiteral("precisa_vincular") : QStringLiteral("precisa_responsavel")));
    co_return;
  }
  QPointer<EntradaChatSocial> vivo = this;
  abrindo = true;
  _fonte();
  std::shared_ptr<FonteChatVorane> f = fonte;
  Jogo* j = &jogo;
  try {
    co_await f->atualizar();
    if (vivo && !f->canais.empty()) {
      const bool traduzir = j->preferencias().logico(QStringLiteral("vq_chat_traduzir")).value_or(true);
      std::vector<CanalRef> abas = _abas();
      ParamsPainelChat p;
      p.fonte = f.get();
      p.canais = std::move(abas);
      p.tema = &chat_social::temaChatVorane();
      p.textos = &TextosChatSlim::de(j->lingua);
      p.lido = &f->lido;
      FonteChatVorane* fv = f.get();
      p.aoAbrirPerfil = [fv](QWidget* ctx, FalaRef fala) { return fv->perfil(ctx, std::move(fala)); };
      p.aoAcoes = [fv](QWidget* ctx, FalaRef fala) { return fv->acoes(ctx, std::move(fala)); };
      p.aoRetirar = [fv](QWidget* ctx, FalaRef fala) { return fv->retirarFala(ctx, std::move(fala)); };
      p.retrato = [fv](QWidget* ctx, const AutorChat& autor, double tamanho) { return fv->retrato(ctx, autor, tamanho); };
      p.aoAceitarRegras = [j](QWidget* ctx) -> QCoro::Task<bool> {
        const Textos t(j->lingua);
        QPointer<QWidget> vivoCtx = ctx;
        // Arguments are named before the await (g++ 12 mishandles braced temporaries inside it).
        const QString texto = t.t(QStringLiteral("chat_regras_texto"));
        const QString titulo = t.t(QStringLiteral("chat_regras_titulo"));
        componentes::OpcoesConfirmar opcoes;
        opcoes.sim = t.t(QStringLiteral("chat_aceitar"));
        const bool sim = co_await componentes::confirmar(ctx, texto, titulo, opcoes);
        if (!sim) co_return false;
        const Json corpo = corpoAceiteRegras();
        try {
          co_await j->api.post(QStringLiteral("/chat-social/regras"), corpo);
        } catch (const ApiErro&) {
          if (vivoCtx) componentes::mostrarErro(vivoCtx, std::current_exception());
          co_return false;
        }
        co_return true;
      };
      p.aoErro = [j](QWidget* ctx, const ErroChatSlim& erro) {
        if (erro.codigo == QLatin1String("acceptance_required")) {
          semEsperar(aceite_documentos::abrirAceiteDocumentos(ctx, j->api));
          return;
        }
        componentes::toast(ctx, erro.texto, true);
      };
      p.traduzir = traduzir;
      p.relogio = &j->relogio();
      p.manter = f;
      co_await painel::abrirPainelChatSlim(this, std::move(p), &_rotaPainel);
      if (vivo) co_await f->marcarLidos();
    }
  } catch (const ErroChatSlim& e) {
    if (vivo) componentes::toast(vivo, e.texto, true);
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(vivo, std::current_exception());
  } catch (...) {
    if (vivo) abrindo = false;
    throw;
  }
  if (!vivo) co_return;
  abrindo = false;
  _reconstruir();
}
