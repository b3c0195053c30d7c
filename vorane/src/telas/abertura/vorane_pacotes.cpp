/*
 * Connects one ConteudoVorane manager to the rest of the game and supplies the look and behaviour
 * of the package screens. ligarPacotes registers the manager as the shared instance, points the
 * static hooks of Arte and ArtePartida at it and only then starts it, so a change during the start
 * already reaches conteudoMudou. desligarPacotes takes the same hooks off again and retires the
 * manager. The screens fetch the manager from ConteudoBaixavel::instancia(), follow its phase
 * through the mudou signal and get their widgets from estiloVorane. The hooks and linguaDoApp are
 * process-wide, so one wiring is active at a time.
 */
#include "src/telas/abertura/vorane_pacotes.hpp"

#include "src/arte/arte.hpp"
#include "src/config.hpp"
#include "src/l10n/textos.hpp"
#include "src/pacotes/pacote_bundle.hpp"
#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/temas_mapa.hpp"
#include "src/plataforma/conectividade.hpp"
#include "src/plataforma/registro.hpp"
#include "src/servicos/cosmeticos.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/telas/abertura/intro/logo_vorane.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"

#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmapCache>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <array>

namespace vorane_pacotes {

namespace {

// Language fallback for estiloVorane once its widget is gone. ligarPacotes sets it and
// desligarPacotes empties it, so readers must test it before the call.
std::function<QString()> linguaDoApp;

constexpr std::array<const char*, 3> heroisDoPainel{"mirel", "nyra", "aegis"};
constexpr std::array<const char*, 3> dicas{"pac_dica_tela", "dica_1", "dica_4"};

// Remainder that stays in 0..n-1 for negative a as well, where the plain % would give a negative
// index: modulo(-1, 3) is ((-1) + 3) % 3 = 2. n must be greater than zero.
int modulo(int a, int n) { return ((a % n) + n) % n; }

// The animated background of the package screens: the game's art, a hero portrait on the right,
// the logo and a tip that change from one launch to the next.
class FundoRecursos final : public QWidget {
public:
  FundoRecursos() {
    // Created first, so it lies at the bottom of the sibling stack, beneath the portrait, veil,
    // logo and tip.
    _fundo = new FundoArena({.arte = cenaDeRecursos(0).arte, .escurecer = 0.62, .animar = true, .particulas = 18}, this);
    _veu = new QWidget(this);
    _veu->setAttribute(Qt::WA_TransparentForMouseEvents);
    _logo = new LogoVorane(44, QStringLiteral("pt"), this);
    _dica = new TextoVorane(QString(), tema::corpoEstilo(12, {.cor = QColor::fromRgba(tema::cores::textoApagado)}), this);
    _dica->setObjectName(QStringLiteral("pacotes-dica"));
    _dica->definirMaxLinhas(2);
    _dica->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    auto* sombra = new QGraphicsDropShadowEffect(_dica);
    sombra->setBlurRadius(6);
    sombra->setOffset(0, 0);
    sombra->setColor(Qt::black);
    _dica->setGraphicsEffect(sombra);
    // Scene 0 until the stored scene is read.
    mostrar();
    // Without preferences scene 0 simply stays. A missing or non-numeric value also gives 0, while
    // any integer is accepted because cenaDeRecursos wraps it into range.
    if (const Preferencias* prefs = Preferencias::doProcesso()) {
      bool ok = false;
      const int cena = prefs->texto(QStringLiteral("vq_cena_abertura")).value_or(QString()).toInt(&ok);
      _cena = ok ? cena : 0;
      mostrar();
    }
  }

protected:
  void resizeEvent(QResizeEvent*) override { posicionar(); }
  void paintEvent(QPaintEvent*) override {}

private:
  // Translucent layer over the portrait, which keeps the hero from standing out against the
  // darkened background.
  class Veu final : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), tema::cor(tema::cores::fundo, 0xAD / 255.0)); }
  };

  // Applies _cena to the widgets. Needs _fundo, _logo and _dica to exist already, since it stacks
  // against the logo and ends in posicionar.
  void mostrar() {
    const CenaRecursos cena = cenaDeRecursos(_cena);
    _fundo->definir({.arte = cena.arte, .escurecer = 0.62, .animar = true, .particulas = 18});
    // The portrait and its veil are rebuilt only when the hero changes. _heroi starts empty, so
    // the first call takes this branch; a second call for the same hero keeps both widgets.
    if (_heroi != cena.heroi) {
      _heroi = cena.heroi;
      delete _retrato;
      delete _veu;
      _retrato = new RetratoHeroi({.heroi = cena.heroi, .ajuste = AjusteArte::cobrir, .alinhamento = Qt::AlignTop | Qt::AlignHCenter,
                                   .lingua = QStringLiteral("pt")},
                                  this);
      _veu = new Veu(this);
      // New children land on top of their siblings. Each stackUnder places its widget directly
      // below the logo, so doing the portrait first and the veil second gives background,
      // portrait, veil, logo from bottom to top.
      _retrato->stackUnder(_logo);
      _veu->stackUnder(_logo);
      // Qt leaves a child hidden when it is added to a parent that is already visible, so both
      // need an explicit show.
      _retrato->show();
      _veu->show();
    }
    _dica->definirTexto(Textos::de(this).t(cena.dica));
    posicionar();
  }

  // Lays the children out by hand, as there is no layout. It runs on resize and after each scene
  // change, because a new tip can wrap to a different height.
  void posicionar() {
    const QRect r = rect();
    _fundo->setGeometry(r);
    const int lado = static_cast<int>(r.width() * 0.3);
    // QRect::right() is left + width - 1, hence the + 1. For a width of 1000 the side is 300 and
    // the portrait starts at x = 999 + 1 - 300 = 700, flush with the right edge.
    if (_retrato) _retrato->setGeometry(r.right() + 1 - lado, r.top(), lado, r.height());
    if (_veu) _veu->setGeometry(r.right() + 1 - lado, r.top(), lado, r.height());
    const QSize logo = _logo->sizeHint();
    _logo->setGeometry(r.left() + 16, r.top() + 10, logo.width(), logo.height());
    // 16 px of margin on both sides, held at zero when the widget is narrower than 32 px, as it
    // can be before its first real size.
    const int largura = std::max(0, r.width() - 32);
    const int altura = _dica->heightForWidth(largura);
    // Anchored to the bottom with a 6 px gap, so a longer tip grows upwards: with a height of 600
    // and a text of 32 the top is 599 + 1 - 6 - 32 = 562.
    _dica->setGeometry(r.left() + 16, r.bottom() + 1 - 6 - altura, largura, altura);
    _logo->raise();
    _dica->raise();
  }

  int _cena = 0;
  QString _heroi;
  FundoArena* _fundo = nullptr;
  RetratoHeroi* _retrato = nullptr;
  QWidget* _veu = nullptr;
  LogoVorane* _logo = nullptr;
  TextoVorane* _dica = nullptr;
};

// The switch row of the package screens.
QWidget* linhaAlternador(bool valor, std::function<void(bool)> aoMudar, QString titulo, std::optional<QString> subtitulo) {
  // Has no parent here; the caller that receives the row has to place it in a layout or give it an
  // owner.
  auto* linha = new QWidget;
  linha->setObjectName(QStringLiteral("pacotes-dados-moveis"));
  auto* h = new QHBoxLayout(linha);
  h->setContentsMargins(0, 0, 0, 0);
  auto* textos = new QVBoxLayout;
  textos->setSpacing(2);
  textos->addWidget(new TextoVorane(titulo, tema::corpoEstilo(14, {.peso = 700})));
  if (subtitulo)
    textos->addWidget(new TextoVorane(*subtitulo, tema::corpoEstilo(12, {.cor = tema::cor(tema::cores::textoApagado)})));
  h->addLayout(textos, 1);
  // titulo is moved only here, after the visible label has used it; moving it earlier would leave
  // that label empty.
  h->addWidget(new AlternadorVorane({.valor = valor, .aoMudar = std::move(aoMudar), .rotulo = std::move(titulo)}));
  return linha;
}

}  // namespace

QString enderecoConteudo() { return Config::baseApi() + QStringLiteral("/pacotes/"); }


void ligarArteAosPacotes(ConteudoVorane& c) {
  // The hooks outlive the manager, so they hold a QPointer and answer false once it is destroyed.
  const QPointer<ConteudoVorane> p(&c);
  Arte::baixado = [p](const QString& caminho) { return p && p->baixado(caminho); };
  Arte::doPacote = [p](const QString& caminho) { return p && p->ehDoPacote(caminho); };
  Arte::mudancas = &c;
  // Match art reads through the same PacoteBundle that conteudoMudou clears, so a cleared cache is
  // enough for it to see new files.
  ArtePartida::ler = [](QString caminho) { return PacoteBundle::instancia().load(std::move(caminho)); };
  ArtePartida::faltando = [p](const QString& caminho) { return p && p->faltando(caminho); };
}

// The caches go first and the reloads come last; in the other order cosmetics and map themes could
// be rebuilt from stale entries. The two reloads are not awaited, so their data may still be
// loading when this returns.
void conteudoMudou() {
  QPixmapCache::clear();
  ImagemArte::esquecerImagens();
  PacoteBundle::instancia().limpar();
  ArtePartida::esquecerFaltantes();
  [[maybe_unused]] auto cosmeticos = Cosmeticos::carregar({.recarregar = true});
  [[maybe_unused]] auto temas = TemasMapa::carregar({.recarregar = true});
}

QCoro::Task<bool> emDadosMoveis() {
  plataforma::Conectividade* conectividade = plataforma::obter<plataforma::Conectividade>();
  // Counts as not mobile, so a platform without the plugin is treated like an unmetered one.
  if (!conectividade) co_return false;
  std::vector<plataforma::TipoConexao> tipos;
  try {
    tipos = co_await conectividade->verificar();
  } catch (...) {
    tipos.clear();
  }
  bool movel = false, outra = false;
  for (plataforma::TipoConexao t : tipos) {
    movel = movel || t == plataforma::TipoConexao::movel;
    outra = outra || t == plataforma::TipoConexao::wifi || t == plataforma::TipoConexao::ethernet;
  }
  // {movel} gives true, {movel, wifi} gives false and an empty list, also the result of a failed
  // query, gives false. Other connection types affect neither flag.
  co_return movel && !outra;
}

QCoro::Task<> ligarPacotes(std::function<QString()> lingua, std::function<QString()> versaoApp, OpcoesPacotes opcoes) {
  // Must come before the new manager is registered, since it clears the global hooks and
  // linguaDoApp.
  desligarPacotes();
  // Has no QObject parent; desligarPacotes is what schedules its deletion.
  auto* c = new ConteudoVorane(opcoes.relogio ? *opcoes.relogio : Relogio::sistema());
  definirConteudo(c);
  // Copied, because lingua itself is moved into iniciar below.
  linguaDoApp = lingua;
  ConteudoBaixavel::definirInstancia(c);
  c->aoMudar = &conteudoMudou;
  ligarArteAosPacotes(*c);

  PlataformaDoConteudo plataforma;
  plataforma.consultarDadosMoveis = &emDadosMoveis;
  plataforma.pastaDeSuporte = std::move(opcoes.pastaDeSuporte);
  plataforma.raizEmbutida = opcoes.raizEmbutida;
  const QString base = opcoes.base.isEmpty() ? enderecoConteudo() : opcoes.base;
  FabricaDeCliente fabrica = c->fabricaDeClientes();
  // The start suspends, and meanwhile desligarPacotes or a second ligarPacotes may retire this
  // manager.
  const QPointer<ConteudoVorane> vivo(c);
  try {
    co_await c->iniciar(base, std::move(fabrica), std::move(lingua), std::move(versaoApp), std::move(plataforma));
  } catch (const std::exception& e) {
    // A failed start is logged and not passed on: the wiring stays in place, and the reloads and
    // the manifest check below still run.
    qWarning("pacotes: início do conteúdo falhou: %s", e.what());
  }
  // Stops when the manager is gone or is no longer the current one, so an overtaken start doesn't
  // launch work for the wiring that replaced it.
  if (!vivo || conteudo() != vivo) co_return;
  [[maybe_unused]] auto cosmeticos = Cosmeticos::carregar({.recarregar = true});
  [[maybe_unused]] auto temas = TemasMapa::carregar({.recarregar = true});
  [[maybe_unused]] auto procura = vivo->procurar();
}

void desligarPacotes() {
  linguaDoApp = {};
  ConteudoVorane* c = conteudo();
  if (!c) return;
  // Cleared before anything else is taken apart, so a ligarPacotes still suspended in iniciar sees
  // another current manager and stops.
  definirConteudo(nullptr);
  c->aoMudar = {};
  c->definirLingua({});
  // Compared first, so an instance that someone else registered in the meantime is left alone.
  if (&ConteudoBaixavel::instancia() == c) ConteudoBaixavel::definirInstancia(nullptr);
  Arte::baixado = [](const QString&) { return false; };
  Arte::doPacote = [](const QString&) { return false; };
  if (Arte::mudancas == c) Arte::mudancas = nullptr;
  ArtePartida::ler = {};
  ArtePartida::faltando = [](const QString&) { return false; };
  // Every client closes and nothing new starts; the manager goes once its work has ended.
  [[maybe_unused]] auto suspensao = c->suspenderParaPartida();
  if (!c->ocupado()) {
    c->deleteLater();
    return;
  }
  // Polls every 10 ms until the work has ended, because deleting a busy manager would pull it from
  // under its running tasks. The timer is a child of the manager and goes with it.
  auto* vigia = new QTimer(c);
  QObject::connect(vigia, &QTimer::timeout, c, [c, vigia] {
    if (c->ocupado()) return;
    vigia->stop();
    c->deleteLater();
  });
  vigia->start(10);
}

EstiloDosPacotes estiloVorane(QWidget* contexto) {
  const QPointer<QWidget> ctx(contexto);
  // Changes the shared manager, not just the returned style: the latest call decides the language
  // source. While the widget lives its language is used, then linguaDoApp, then "pt". linguaDoApp
  // is read at each call, so a later wiring is picked up.
  ConteudoBaixavel::instancia().definirLingua([ctx] {
    if (ctx) return Textos::de(ctx.data()).idioma();
    return linguaDoApp ? linguaDoApp() : QStringLiteral("pt");
  });
  EstiloDosPacotes e;
  e.fundo = [](QWidget*) -> QWidget* { return new FundoRecursos; };
  e.painel = [](QWidget*, QWidget* conteudo) -> QWidget* {
    return new PainelVorane(conteudo, {.recuo = QMargins(0, 0, 0, 0),
                                       .cor = QColor::fromRgba(tema::cores::superficie),
                                       .borda = tema::cor(tema::cores::acento, 0.55),
                                       .chanfro = 12,
                                       .opacidade = 0.94});
  };
  e.botao = [](QWidget*, QString rotulo, std::function<void()> acao, OpcoesBotaoPacote opcoes) -> QWidget* {
    auto* b = new BotaoVorane({.rotulo = std::move(rotulo),
                               .aoTocar = std::move(acao),
                               .estilo = opcoes.principal ? EstiloBotao::primario : EstiloBotao::secundario,
                               .larguraTotal = true,
                               .maiusculas = true});
    if (!opcoes.key.isEmpty()) b->setObjectName(opcoes.key);
    return b;
  };
  e.alternador = [](QWidget*, bool valor, std::function<void(bool)> aoMudar, QString titulo, std::optional<QString> subtitulo) {
    return linhaAlternador(valor, std::move(aoMudar), std::move(titulo), std::move(subtitulo));
  };
  e.confirmar = [](QWidget* contexto, QString titulo, QString texto, QString sim) -> QCoro::Task<bool> {
    componentes::OpcoesConfirmar opcoes{.perigo = true, .sim = sim};
    // The text goes before the title here, the reverse of this callback's own parameter order.
    const bool sim_ = co_await componentes::confirmar(contexto, texto, titulo, opcoes);
    co_return sim_;
  };
  e.texto = QColor::fromRgba(tema::cores::textoClaro);
  e.suave = QColor::fromRgba(tema::cores::textoApagado);
  e.destaque = QColor::fromRgba(tema::cores::acento);
  e.trilho = QColor::fromRgba(tema::cores::campo);
  e.alerta = QColor::fromRgba(tema::cores::ouro);
  e.titulo = tema::tituloEstilo(22, {.cor = QColor::fromRgba(tema::cores::acento), .espaco = 1.6});
  return e;
}

bool precisaTelaDeRecursos() {
  const ConteudoBaixavel& c = ConteudoBaixavel::instancia();
  const FaseDoConteudo f = c.fase();
  // Gives false while the phase is still iniciando, so a caller that wants a settled answer should
  // ask after ligarPacotes has completed.
  return c.precisaBaixar() && f != FaseDoConteudo::iniciando && f != FaseDoConteudo::embutido && f != FaseDoConteudo::pronto;
}

QCoro::Task<> abrirBaixandoRecursos(QWidget* contexto) {
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav) co_return;
  const QPointer<Navegador> pn(nav);
  auto* tela = new TelaRecursosVorane(
      [pn] {
        // podeFechar is asked first, so the last remaining route is not closed when the screen
        // finishes.
        if (pn && pn->podeFechar()) pn->fechar();
      },
      false);
  std::unique_ptr<Rota> rota = componentes::rota(tela);
  co_await nav->empurrar(std::move(rota));
}

CenaRecursos cenaDeRecursos(int cena) {
  QStringList candidatas;
  // Missing images and repeats are dropped, since the loading and lobby art may be the same path.
  // If none is left, the loading art is used without an existence check.
  for (const QString& c : {Arte::fundoCarregamento(), QStringLiteral("assets/art/telas/key_art.webp"), Arte::fundoLobby()})
    if (Arte::existe(c) && !candidatas.contains(c)) candidatas.push_back(c);
  CenaRecursos r;
  // Image, hero and tip wrap separately. Scene 4 gives index 1 for the hero and tip ("nyra",
  // "dica_1"); with two images left it takes image 0, with three image 1.
  r.arte = candidatas.isEmpty() ? Arte::fundoCarregamento() : candidatas[modulo(cena, static_cast<int>(candidatas.size()))];
  r.heroi = QString::fromLatin1(heroisDoPainel[modulo(cena, 3)]);
  r.dica = QString::fromLatin1(dicas[modulo(cena, 3)]);
  return r;
}

}  // namespace vorane_pacotes

// ---- Resources screen ----

TelaRecursosVorane::TelaRecursosVorane(std::function<void()> aoContinuar, bool continuarSozinho_, QWidget* pai)
    : QWidget(pai), continuarSozinho(continuarSozinho_), _aoContinuar(std::move(aoContinuar)), _conteudo(&ConteudoBaixavel::instancia()) {
  setFocusPolicy(Qt::StrongFocus);
  _espera.setSingleShot(true);
  // The phase is checked again when the time is up: the player moves on only if the download is
  // still under way. A vanished manager counts as iniciando and does nothing.
  connect(&_espera, &QTimer::timeout, this, [this] {
    using F = FaseDoConteudo;
    const F f = _conteudo ? _conteudo->fase() : F::iniciando;
    if (f == F::baixando || f == F::naFila || f == F::conferindo) _continuar();
  });
  const QPointer<TelaRecursosVorane> eu(this);
  _baixando = new TelaBaixandoRecursos(vorane_pacotes::estiloVorane(this), [eu] {
    if (eu) eu->_continuar();
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_baixando);
  connect(_conteudo, &ConteudoBaixavel::mudou, this, &TelaRecursosVorane::_mudou);
  // The first check waits for the event loop, so aoContinuar can't run inside the constructor,
  // before the caller has placed the screen. The call is dropped if the screen is destroyed first.
  QTimer::singleShot(0, this, [this] { _mudou(); });
}

TelaRecursosVorane::~TelaRecursosVorane() {
  _espera.stop();
  // Cuts the signal before the members are destroyed; QObject's own disconnect would come only
  // after them.
  if (_conteudo) disconnect(_conteudo, nullptr, this, nullptr);
}

void TelaRecursosVorane::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), QColor::fromRgba(tema::cores::fundo)); }

void TelaRecursosVorane::_mudou() {
  using F = FaseDoConteudo;
  if (_continuou || !_conteudo) return;
  const F f = _conteudo->fase();
  // Tested before continuarSozinho, so the on-demand page also finishes by itself when only
  // packaged assets are in use.
  if (f == F::embutido) return _continuar();
  if (!continuarSozinho) return;
  // iniciando is excluded because the need for a download isn't settled until the start has ended.
  if (!_conteudo->precisaBaixar() && f != F::iniciando) return _continuar();
  // A phase such as a failure or a pause cancels the countdown, so the player stays here to act on
  // it.
  if (f != F::baixando && f != F::naFila && f != F::conferindo) {
    _espera.stop();
    return;
  }
  // Repeated signals don't restart the countdown. If it starts at 0 s, signals at 1 s and 2 s are
  // ignored and it fires at 2.5 s; after a cancel, the next active phase begins a full 2.5 s.
  if (_espera.isActive()) return;
  // Started through the manager's clock, so a clock given in OpcoesPacotes governs this wait too.
  _conteudo->relogio().iniciar(_espera, esperaContinuar);
}

void TelaRecursosVorane::_continuar() {
  if (_continuou) return;
  // Set before the callback, which may re-enter or remove this screen. For the same reason no
  // member is touched after the callback.
  _continuou = true;
  _espera.stop();
  if (_aoContinuar) _aoContinuar();
}

// ---- Game-files section ----

SecaoArquivosVorane::SecaoArquivosVorane(QWidget* pai) : QWidget(pai) {
  setObjectName(QStringLiteral("cfg-arquivos"));
  _secao = new SecaoArquivosDoJogo(vorane_pacotes::estiloVorane(this), [](QWidget* contexto) {
    // Not awaited: the section has nothing to do when the page closes.
    [[maybe_unused]] auto pagina = vorane_pacotes::abrirBaixandoRecursos(contexto);
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_secao);
}
