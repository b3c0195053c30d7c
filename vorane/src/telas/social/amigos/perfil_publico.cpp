/*
 * Shows another player's public card in a panel and runs the social actions started from it.
 * `abrirPerfilPublico` opens the panel and waits for its closing code; the card loads the player's
 * document and builds its content when that arrives. Actions that need the card gone, such as the
 * team invitation, close it with a code and continue in the opener, while adding and blocking run
 * inside the card under one busy flag. Since widgets can be destroyed during any wait, coroutines
 * hold guarded pointers and check them before touching a widget again. The lenient JSON readers
 * here also serve the player rows.
 */
#include "src/telas/social/amigos/perfil_publico.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "src/widgets/convite_grupo.hpp"
#include "src/widgets/social_partida.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace amigos {

namespace {

QString textoPerfil(const Json& j, const char* chave) { return textoDe(j, chave).value_or(QString()); }

// The action buttons: right-aligned rows that wrap to the width.
class LinhaAcoes : public QWidget {
public:
  static constexpr int espaco = 8;
  explicit LinhaAcoes(QWidget* pai = nullptr) : QWidget(pai) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  // Takes the widget as a child but leaves its position to `dispor`, which runs on the next
  // resize.
  void adicionar(QWidget* w) {
    w->setParent(this);
    _itens.push_back(w);
    updateGeometry();
  }
  bool hasHeightForWidth() const override { return true; }
  // Measures with the same routine that places the buttons, so the height promised to the layout
  // matches the wrapping actually done.
  int heightForWidth(int largura) const override { return dispor(largura, false); }
  QSize sizeHint() const override {
    int w = 0;
    // Each width carries one trailing gap, taken off again in the returned width. The height is
    // asked for the width that still includes it, which is enough for a single row.
    for (QWidget* i : _itens) w += i->sizeHint().width() + espaco;
    return {std::max(0, w - espaco), heightForWidth(std::max(1, w))};
  }

protected:
  void resizeEvent(QResizeEvent*) override { dispor(width(), true); }

private:
  int dispor(int largura, bool mover) const {
    std::vector<std::vector<QWidget*>> linhas(1);
    int usado = 0;
    for (QWidget* i : _itens) {
      const int w = i->sizeHint().width();
      // A button wider than the whole space still gets a row, because an empty row accepts any
      // width. With widths 100, 120 and 90 in 240, the second fits (100 + 8 + 120 = 228) and the
      // third wraps (228 + 8 + 90 = 326).
      if (!linhas.back().empty() && usado + espaco + w > largura) {
        linhas.emplace_back();
        usado = 0;
      }
      usado += (linhas.back().empty() ? 0 : espaco) + w;
      linhas.back().push_back(i);
    }
    int y = 0;
    for (const auto& linha : linhas) {
      int total = 0, alto = 0;
      for (QWidget* i : linha) {
        total += i->sizeHint().width() + espaco;
        alto = std::max(alto, i->sizeHint().height());
      }
      // Right alignment: the 228 px row above starts at 240 - 228 = 12 and the 90 px one at 150.
      // Two rows 40 px high return 40 + 8 + 40 = 88, and no buttons at all return 0.
      int x = largura - std::max(0, total - espaco);
      for (QWidget* i : linha) {
        if (mover) i->setGeometry(x, y, i->sizeHint().width(), i->sizeHint().height());
        x += i->sizeHint().width() + espaco;
      }
      y += alto + espaco;
    }
    return std::max(0, y - espaco);
  }
  std::vector<QWidget*> _itens;
};

Json corpoComId(const QString& id) { return Json{{"id", id.toStdString()}}; }

QString textoBloquear(const Textos& tx, const QString& nome) {
  return tx.t(QStringLiteral("bloquear_texto"), {{QStringLiteral("x"), nome}});
}

}  // namespace

std::optional<int> inteiroDe(const Json& objeto, const char* chave) {
  if (!objeto.is_object()) return std::nullopt;
  const auto it = objeto.find(chave);
  if (it == objeto.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  // The range is tested before the cast because converting a double that does not fit an int is
  // undefined behaviour. So 7.9 gives 7, while -0.5 is absent rather than 0.
  if (!std::isfinite(v) || v < 0 || v > 2147483647.0) return std::nullopt;
  return static_cast<int>(std::floor(v));
}

std::optional<QString> textoDe(const Json& objeto, const char* chave) {
  if (!objeto.is_object()) return std::nullopt;
  const auto it = objeto.find(chave);
  if (it == objeto.end()) return std::nullopt;
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  // Whole numbers are written out digit by digit from the JSON value, so 42 reads as "42"; 4.5,
  // booleans and null are absent.
  if (it->is_number_integer()) return QString::fromStdString(it->dump());
  return std::nullopt;
}

QCoro::Task<bool> abrirPerfilPublico(QWidget* contexto, Jogo& jogo, QString id, std::function<void()> denunciarFala) {
  if (id.isEmpty() || id == textoPerfil(jogo.perfil(), "id")) co_return false;
  QPointer<QWidget> ctx(contexto);
  // Shared with the closing callback because the card, which learns the name from its document, is
  // gone by the time the invitation needs it.
  auto nome = std::make_shared<QString>();
  std::function<QWidget*(std::function<void(int)>)> construtor = [&jogo, id, denunciarFala, nome](std::function<void(int)> fechar) -> QWidget* {
    return new CartaoPerfilPublico(jogo, id, denunciarFala, [fechar, nome](int codigo, const QString& n) {
      *nome = n;
      fechar(codigo);
    });
  };
  componentes::OpcoesAbrirPainel opcoes;
  opcoes.largura = 520;
  std::optional<int> r = co_await componentes::abrirPainel<int>(contexto, std::move(construtor), opcoes);
  // The invitation runs once the card has closed.
  if (r && *r == 2 && ctx) {
    // `ctx` is checked again since the context may have been destroyed while the panel was open;
    // without it there is nowhere to show the invitation, so it is skipped.
    QWidget* alvo = ctx.data();
    const QString quem = *nome;
    co_await convite_grupo::convidarParaTime(alvo, jogo, id, quem, true);
  }
  // A dismissed panel gives no code and counts as not blocked, as does the invitation's code 2.
  co_return r && *r == 1;
}

QCoro::Task<bool> _bloquear(QWidget* contexto, Jogo& jogo, QString id, QString nome) {
  QPointer<QWidget> ctx(contexto);
  // Texts are taken before the first wait, while the context certainly exists; the toast after the
  // request uses this copy.
  const Textos tx = Textos::de(contexto);
  const QString pergunta = textoBloquear(tx, nome);
  const QString titulo = tx.t(QString::fromLatin1("bloquear"));
  componentes::OpcoesConfirmar opcoes;
  opcoes.perigo = true;
  opcoes.sim = titulo;
  const bool sim = co_await componentes::confirmar(contexto, pergunta, titulo, opcoes);
  if (!sim) co_return false;
  // Once confirmed, the request is sent even if the context has gone meanwhile. Its loss just
  // silences the toast or the error, and the result still tells whether the block succeeded.
  try {
    const QString caminho = QString::fromLatin1("/amigos/bloquear");
    const Json corpo = corpoComId(id);
    co_await jogo.api.post(caminho, corpo);
  } catch (...) {
    if (ctx) componentes::mostrarErro(ctx, std::current_exception());
    co_return false;
  }
  if (ctx) componentes::toast(ctx, tx.t(QString::fromLatin1("bloqueado")));
  co_return true;
}

QCoro::Task<> denunciar(QWidget* contexto, Jogo& jogo, QString id, QString nome) {
  const std::optional<QString> semPartida;
  co_await social_partida::denunciarJogador(contexto, jogo, std::move(nome), semPartida, std::move(id));
}

CartaoPerfilPublico::CartaoPerfilPublico(Jogo& jogo, QString id, std::function<void()> denunciarFala,
                                         std::function<void(int, const QString&)> fechar, QWidget* pai)
    : QWidget(pai), _jogo(jogo), _id(std::move(id)), _denunciarFala(std::move(denunciarFala)), _fechar(std::move(fechar)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Api& api = _jogo.api;
  const QString caminho = Api::rota({QStringLiteral("jogadores"), _id});
  // The path is captured by value because the loader may call this again after the constructor has
  // returned. `Api` is held by reference, so the game object must outlive the card.
  _carregador = new CarregaApi({.carregar = [&api, caminho]() { return api.get(caminho); },
                                .construir = [this](QWidget*, const Json& dados, std::function<void()>) {
                                  return _construir(dados);
                                }});
  layout->addWidget(_carregador);
}

QWidget* CartaoPerfilPublico::_construir(const Json& dados) {
  const Textos tx = Textos::de(this);
  // A document without a "jogador" object still builds a card: empty name, level 1, zero
  // statistics and the actions that do not depend on friendship.
  Json j = dados.is_object() && dados.contains("jogador") && dados["jogador"].is_object() ? dados["jogador"] : Json::object();
  _nome = textoPerfil(j, "nome");
  // A reload builds new buttons, so the list must not keep those of the previous content.
  _botoes.clear();

  auto* raiz = new QWidget;
  auto* col = new QVBoxLayout(raiz);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(14);
  col->addWidget(new CabecalhoPainel(_nome));

  auto* linha = new QHBoxLayout;
  linha->setSpacing(14);
  QString foto = textoPerfil(j, "foto_mini_url");
  if (foto.isEmpty()) foto = textoPerfil(j, "foto_url");
  linha->addWidget(new AvatarVorane({.id = _id,
                                     .nome = _nome,
                                     .avatar = textoPerfil(j, "avatar"),
                                     .moldura = textoPerfil(j, "moldura"),
                                     .fotoUrl = foto,
                                     .cabecalhos = _jogo.api.cabecalhosFoto(),
                                     .base = _jogo.api.base,
                                     .tamanho = 72,
                                     .acervo = true}),
                   0, Qt::AlignTop);
  auto* info = new QVBoxLayout;
  info->setSpacing(4);
  QString nivel = tx.t(QStringLiteral("nivel")) + QLatin1Char(' ') + tx.n(inteiroDe(j, "nivel").value_or(1));
  const QString pais = textoPerfil(j, "pais");
  if (!pais.isEmpty()) nivel += QStringLiteral(" · ") + pais;
  auto* linhaNivel = new TextoVorane(nivel, tema::corpoEstilo(15, {.cor = tema::cor(tema::cores::ouro), .peso = 700}));
  linhaNivel->setObjectName(QStringLiteral("perfil:nivel"));
  info->addWidget(linhaNivel);
  auto* stats = new TextoVorane(tx.t(QStringLiteral("perfil_publico_stats"),
                                     {{QStringLiteral("p"), tx.n(inteiroDe(j, "partidas").value_or(0))},
                                      {QStringLiteral("v"), tx.n(inteiroDe(j, "vitorias").value_or(0))},
                                      {QStringLiteral("m"), tx.n(inteiroDe(j, "mvps").value_or(0))}}),
                                tema::corpoEstilo(13, {.cor = tema::cor(tema::cores::textoApagado)}));
  stats->setObjectName(QStringLiteral("perfil:stats"));
  info->addWidget(stats);
  info->addStretch(1);
  linha->addLayout(info, 1);
  col->addLayout(linha);

  auto* acoes = new LinhaAcoes;
  QPointer<CartaoPerfilPublico> vivo(this);
  // The button is created first and given its callback afterwards, because the callback passes
  // that same button on to the action. Each tap checks that the card lives and is not busy, so a
  // second action cannot start while adding or blocking runs.
  auto botao = [&](const char* chave, EstiloBotao estilo, std::optional<Gx> glifo, std::function<void(BotaoVorane*)> f) {
    auto* b = new BotaoVorane({.rotulo = tx.t(QLatin1String(chave)), .estilo = estilo});
    b->setObjectName(QStringLiteral("perfil:") + QLatin1String(chave));
    ParamsBotao p = b->params();
    if (glifo) p.icone = icones::iconeDe(*glifo, QColor::fromRgba(tema::cores::textoClaro), 18);
    p.aoTocar = [vivo, b, f] {
      if (vivo && !vivo->_ocupado) f(b);
    };
    b->definir(std::move(p));
    acoes->adicionar(b);
    _botoes.emplace_back(b);
  };
  // Present just when the card was opened with something to report; running it leaves the card
  // open.
  if (_denunciarFala)
    botao("chat_denunciar_fala", EstiloBotao::secundario, std::nullopt, [this](BotaoVorane*) { _denunciarFala(); });
  botao("perfil", EstiloBotao::secundario, Gx::perfil, [this](BotaoVorane*) {
    [[maybe_unused]] auto t = Nav::perfilDe(this, _jogo, _id);
  });
  botao("denunciar", EstiloBotao::secundario, std::nullopt, [this](BotaoVorane*) {
    [[maybe_unused]] auto t = denunciar(this, _jogo, _id, _nome);
  });
  botao("bloquear", EstiloBotao::secundario, std::nullopt, [this](BotaoVorane* b) {
    [[maybe_unused]] auto t = _bloquearDoCartao(b);
  });
  // Guests and socially blocked accounts get neither button. Otherwise a friend can be invited to
  // the team, and anyone else can be added.
  if (!_jogo.convidado() && !_jogo.socialBloqueado()) {
    if (textoPerfil(j, "amizade") == QLatin1String("amigos")) {
      botao("convidar_time", EstiloBotao::ouro, Gx::grupo, [this](BotaoVorane*) {
        _fechar(2, _nome);
      });
    } else {
      botao("adicionar", EstiloBotao::primario, Gx::amigos, [this](BotaoVorane* b) {
        [[maybe_unused]] auto t = _adicionar(b);
      });
    }
  }
  col->addWidget(acoes);
  return raiz;
}

// Sets the busy flag for the whole request and clears it on success and on failure alike. The
// guarded button covers a content rebuild that removes it while the card stays.
QCoro::Task<> CartaoPerfilPublico::_adicionar(QPointer<BotaoVorane> botao) {
  QPointer<CartaoPerfilPublico> vivo(this);
  _ocupado = true;
  if (botao) botao->definirCarregando(true);
  const Textos tx = Textos::de(this);
  try {
    const QString caminho = QString::fromLatin1("/amigos/adicionar");
    const Json corpo = corpoComId(_id);
    const Json r = co_await _jogo.api.post(caminho, corpo);
    if (!vivo) co_return;
    // The answer's status picks the message: "amigos" means the two are friends already, anything
    // else is reported as a request sent.
    componentes::toast(this, tx.t(textoPerfil(r, "status") == QLatin1String("amigos") ? QString::fromLatin1("agora_amigos")
                                                                                  : QString::fromLatin1("pedido_enviado")));
  } catch (...) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  }
  if (!vivo) co_return;
  _ocupado = false;
  if (botao) botao->definirCarregando(false);
}

QCoro::Task<> CartaoPerfilPublico::_bloquearDoCartao(QPointer<BotaoVorane> botao) {
  QPointer<CartaoPerfilPublico> vivo(this);
  _ocupado = true;
  if (botao) botao->definirCarregando(true);
  // `_bloquear` shows its own errors and returns false for them and for a refused question, so no
  // exception handling is needed here.
  const bool bloqueou = co_await _bloquear(this, _jogo, _id, _nome);
  if (!vivo) co_return;
  _ocupado = false;
  if (botao) botao->definirCarregando(false);
  // Closing comes last, after the flag and the button are restored, so nothing touches the card
  // once it has been told to close. Code 1 is what makes `abrirPerfilPublico` return true.
  if (bloqueou) _fechar(1, _nome);
}

}  // namespace amigos
