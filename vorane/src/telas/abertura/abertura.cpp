/*
 * Shows the opening screen while the app loads, and the panel for a missing connection. The
 * constructor builds the widgets, advances the stored scene counter, puts the optional intro on
 * top and schedules `_carregar`. That coroutine loads the art index, warms the image cache and
 * starts the app state, reporting through `_passoPara`. Timer ticks, steps and language changes
 * alter a few fields and then call `_atualizar`, which redraws from them and ends in
 * `_posicionar`. `TelaSemRede` is independent of this flow and refreshes its texts through
 * `_textos`.
 */
#include "src/telas/abertura/abertura.hpp"

#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/abertura/intro/intro_vorane.hpp"
#include "src/telas/abertura/intro/logo_vorane.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/tema.hpp"

#include "dados/herois.hpp"

#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <climits>
#include <cmath>
#include <memory>

namespace abertura {

// Builds the scene list in a fixed order, general backgrounds before hero splashes, skipping art
// that does not exist and paths already listed. For a repeated path the first entry wins, so a
// general background stays without a hero.
std::vector<Cena> candidatos() {
  std::vector<Cena> lista;
  const auto juntar = [&](const QString& caminho, std::optional<QString> heroi) {
    if (!Arte::existe(caminho)) return;
    for (const Cena& c : lista)
      if (c.arte == caminho) return;
    lista.push_back({caminho, std::move(heroi)});
  };
  juntar(Arte::fundoCarregamento(), std::nullopt);
  juntar(QStringLiteral("assets/art/telas/key_art.webp"), std::nullopt);
  juntar(Arte::fundoLobby(), std::nullopt);
  for (const HeroiDef& h : herois::tabelaHerois) {
    const QString id = QString::fromUtf8(h.id.data(), static_cast<qsizetype>(h.id.size()));
    juntar(QStringLiteral("assets/art/herois/") + id + QStringLiteral("/splash.webp"), id);
  }
  return lista;
}

// Wraps the index into the list, negative values included: with 5 scenes, 7 gives 2 and -1 gives
// 4. The list is rebuilt on each call, so the same index can mean another scene once more art is
// available.
Cena cenaDe(int indice) {
  const std::vector<Cena> lista = candidatos();
  if (lista.empty()) return {Arte::fundoCarregamento(), std::nullopt};
  const int n = static_cast<int>(lista.size());
  return lista[static_cast<std::size_t>(((indice % n) + n) % n)];
}

QString chaveDica(int indice) {
  // The same wrap as for scenes, then shifted because the keys count from 1: index 0 gives
  // `dica_1` and -1 gives the last tip.
  return QStringLiteral("dica_%1").arg(((indice % totalDicas) + totalDicas) % totalDicas + 1);
}

}  // namespace abertura

namespace {

// The tip line: a change cross-fades the old text into the new one.
class DicaCruzada final : public QWidget {
public:
  explicit DicaCruzada(QWidget* pai = nullptr) : QWidget(pai) {
    _a.setStartValue(0.0);
    _a.setEndValue(1.0);
    _a.setDuration(400);
    connect(&_a, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      _mistura = v.toDouble();
      update();
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }
  void definir(const QString& texto) {
    // The screen passes the tip again on each refresh; without this test, a progress step would
    // restart the fade with the same text on both sides.
    if (texto == _atual) return;
    _anterior = _atual;
    _atual = texto;
    updateGeometry();
    // The first text has nothing to fade from and appears at full strength, as do later ones when
    // animations are off.
    if (_anterior.isEmpty() || animacoes::desligadas()) {
      _a.stop();
      _mistura = 1;
      update();
      return;
    }
    _mistura = 0;
    _a.stop();
    _a.start();
  }
  const QString& texto() const { return _atual; }
  bool hasHeightForWidth() const override { return true; }
  // Reserves at least two lines, so switching between one-line and two-line tips does not move the
  // progress bar; a longer tip grows to at most three.
  int heightForWidth(int w) const override {
    const auto e = estilo();
    return static_cast<int>(std::ceil(std::max(tema::medirTexto(e, _atual, w, 3).height(), 2 * e.alturaLinha())));
  }
  QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const auto e = estilo();
    // The opacities add up to 1: with `_mistura` at 0.25 the old text is drawn at 0.75 and the new
    // one at 0.25.
    if (_mistura < 1 && !_anterior.isEmpty()) {
      p.setOpacity(1 - _mistura);
      tema::desenharTexto(p, rect(), e, _anterior, Qt::AlignHCenter | Qt::AlignTop, 3);
    }
    p.setOpacity(_mistura);
    tema::desenharTexto(p, rect(), e, _atual, Qt::AlignHCenter | Qt::AlignTop, 3);
  }

private:
  static tema::EstiloTexto estilo() { return tema::corpoEstilo(14, {.cor = tema::cor(tema::cores::textoApagado)}); }

  QString _atual, _anterior;
  double _mistura = 1;
  QVariantAnimation _a;
};

// The dark base behind the arena background.
class Base final : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(tema::cores::fundo));
  }
};

// Returns a new effect per call, because a widget takes ownership of its effect and one effect
// cannot serve two widgets.
QGraphicsDropShadowEffect* sombra() {
  auto* s = new QGraphicsDropShadowEffect;
  s->setBlurRadius(10);
  s->setOffset(0, 2);
  s->setColor(tema::cor(tema::cores::preto, 200 / 255.0));
  return s;
}

// Counter and flag come as shared pointers because this decoding may still be running after
// `aquecer` has returned at its time limit.
QCoro::Task<> umaImagem(QString caminho, std::shared_ptr<Notificador<bool>> fim, std::shared_ptr<int> pendentes) {
  bool ok = false;
  try {
    ok = co_await ImagemArte::precarregar(caminho);
  } catch (...) {
  }
  // A decoding error ends the wait, as does the last image.
  if (--*pendentes == 0 || !ok) fim->definir(true);
}

// Decodes the images together into the cache; at most `limite`.
QCoro::Task<> aquecer(std::vector<QString> caminhos, const Relogio& relogio, std::chrono::milliseconds limite) {
  if (caminhos.empty()) co_return;
  auto fim = std::make_shared<Notificador<bool>>(false);
  auto pendentes = std::make_shared<int>(static_cast<int>(caminhos.size()));
  QTimer prazo;
  prazo.setSingleShot(true);
  // The deadline raises the same flag as the images, so the wait below has a single signal to
  // follow whichever comes first.
  QObject::connect(&prazo, &QTimer::timeout, fim.get(), [f = fim.get()] { f->definir(true); });
  relogio.iniciar(prazo, limite);
  for (const QString& c : caminhos) [[maybe_unused]] auto t = umaImagem(c, fim, pendentes);
  // The tasks start as they are called and may have finished by now; waiting without this test
  // would miss a signal that has already been sent.
  if (!fim->valor()) co_await qCoro(fim.get(), &NotificadorBase::mudou);
}

}  // namespace

// ---- The screen ----

Abertura::Abertura(Jogo& jogo_, bool raiz_)
    : jogo(jogo_), raiz(raiz_), _intro(raiz_), _indiceCena(static_cast<int>(QDateTime::currentSecsSinceEpoch() % INT_MAX)),
      _lingua(jogo_.lingua) {
  setObjectName(QStringLiteral("abertura"));
  // Comes first because the refresh and layout calls further down use the widgets it creates.
  _construir();
  // 1. The tips.
  connect(&_timerDica, &QTimer::timeout, this, [this] {
    ++_indiceDica;
    _atualizar();
  });
  jogo.relogio().iniciar(_timerDica, abertura::periodoDica);
  // 2. The intro flag of the app state, without notifying: the root is building this screen.
  if (_intro) jogo.introAtiva = true;
  // 4. The scene counter (the store answers at once).
  _proximaCena();
  // Created after the scene counter has moved on, so the intro gets the index this screen shows.
  if (_intro) {
    _introVorane = new IntroVorane([eu = QPointer<Abertura>(this), j = &jogo] {
      // The screen may be gone when the intro ends, hence the guarded pointer. The app state is
      // told in either case, and last, so nothing here touches the screen after `fimDaIntro` has
      // let others react.
      if (eu) eu->_introAcabou();
      j->fimDaIntro();
    }, abertura::duracaoIntroMs, _indiceCena, jogo.lingua, this);
  }
  connect(&jogo, &Jogo::mudou, this, [this] { _seguirLingua(); });
  // 3. After the first frame: the loading sequence.
  QTimer::singleShot(0, this, [this] { [[maybe_unused]] auto t = _carregar(); });
  _atualizar();
  _posicionar();
}

Abertura::~Abertura() { _timerDica.stop(); }

// Advances the scene by one on each opening: without a stored value -1 + 1 gives 0, and a stored 4
// gives 5. If the store fails or holds an unusable value, the clock-based index from the
// constructor remains, so the screen still has a scene.
void Abertura::_proximaCena() {
  Preferencias& prefs = jogo.preferencias();
  try {
    qint64 anterior = -1;
    if (prefs.contem(QString::fromLatin1(abertura::chaveCena))) {
      const std::optional<qint64> lido = prefs.inteiro(QString::fromLatin1(abertura::chaveCena));
      // A value of another type, or one no counter reaches, is a failure of the store.
      if (!lido || *lido < -1 || *lido >= INT_MAX) return;
      anterior = *lido;
    }
    const int n = static_cast<int>(anterior + 1);
    // Written before the members change, so a write that throws leaves the fallback index
    // untouched.
    prefs.gravarInteiro(QString::fromLatin1(abertura::chaveCena), n);
    _indiceCena = n;
    _indiceDica = n;
  } catch (const std::exception& e) {
    qDebug() << "Abertura: scene counter:" << e.what();
  }
}

QCoro::Task<> Abertura::_carregar() {
  // The screen can be destroyed during an await, so this pointer is tested after the waits before
  // a member is used again.
  const QPointer<Abertura> vivo(this);
  Jogo& j = jogo;
  co_await Arte::carregar();
  if (!vivo) co_return;
  _passoPara(QStringLiteral("carregando_imagens"), 0.25);
  std::vector<QString> caminhos;
  // Missing images are left out, since one failed decode would end the wait for the whole set.
  for (const QString& c : {Arte::fundoLobby(), Arte::logo(), Arte::fundoCarregamento()})
    if (Arte::existe(c)) caminhos.push_back(c);
  co_await aquecer(std::move(caminhos), j.relogio(), abertura::limiteImagens);
  if (!vivo) co_return;
  _passoPara(QStringLiteral("conectando"), 0.55);
  try {
    // The start reads the language before anything else: the screen follows it at once, not
    // only when the whole start has ended (that may wait for the server).
    QCoro::Task<> inicio = j.iniciar();
    _seguirLingua();
    // A failure is only logged: the steps still reach "pronto" and 100 %, so the bar does not stay
    // stuck at 55 %.
    co_await std::move(inicio);
  } catch (const std::exception& e) {
    // The app state has ended its loading already; the screen moves on with it.
    qWarning("Abertura: the start of the app state failed: %s", e.what());
  } catch (...) {
    qWarning("Abertura: the start of the app state failed");
  }
  if (!vivo) co_return;
  _passoPara(QStringLiteral("pronto"), 1.0);
}

void Abertura::_passoPara(const QString& chave, double progresso) {
  // Kept as a text key rather than translated text, so a change of language can show the current
  // step again in the new one.
  _passo = chave;
  _progresso = progresso;
  _atualizar();
}

void Abertura::_seguirLingua() {
  // The app state signals many kinds of change; only a different language is worth a refresh here.
  if (jogo.lingua == _lingua) return;
  _lingua = jogo.lingua;
  if (_introVorane) _introVorane->definirLingua(_lingua);
  _atualizar();
}

void Abertura::_introAcabou() {
  _intro = false;
  if (_introVorane) {
    // Hidden at once but deleted later, because this runs inside the intro's own callback and
    // deleting it directly would destroy the object that is still executing.
    _introVorane->hide();
    _introVorane->deleteLater();
    _introVorane = nullptr;
  }
}

QString Abertura::textoDica() const { return Textos(jogo.lingua).t(abertura::chaveDica(_indiceDica)); }
QString Abertura::textoPasso() const { return Textos(jogo.lingua).t(_passo); }
// Rounds to the nearest whole number, so a product such as 0.55 * 100, which is not exact in
// binary, still reads "55%".
QString Abertura::textoPercentual() const { return QString::number(std::lround(_progresso * 100)) + QLatin1Char('%'); }

void Abertura::_construir() {
  // Creation order is stacking order among siblings: background, hero name, central column, and
  // then the version label on top. The intro is raised above them in `_posicionar`.
  _camadaFundo = new Base(this);
  _heroi = new QWidget(this);
  _heroi->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* lh = new QVBoxLayout(_heroi);
  lh->setContentsMargins(0, 0, 0, 0);
  lh->setSpacing(2);
  _nomeHeroi = new TextoVorane(QString(), tema::tituloEstilo(30));
  _nomeHeroi->setGraphicsEffect(sombra());
  _tituloHeroi = new TextoVorane(QString(), tema::corpoEstilo(15));
  _tituloHeroi->setGraphicsEffect(sombra());
  lh->addWidget(_nomeHeroi);
  lh->addWidget(_tituloHeroi);

  _coluna = new QWidget(this);
  _layoutColuna = new QVBoxLayout(_coluna);
  _layoutColuna->setContentsMargins(24, 0, 24, 0);
  _layoutColuna->setSpacing(0);
  // The three stretches share the free height as 3, 4 and 1 parts: with 400 px to spare, 150 go
  // above the logo, 200 below it and 50 under the progress block.
  _layoutColuna->addStretch(3);
  // A provisional size; `_posicionar` replaces the logo when the window calls for another height.
  _logo = new LogoVorane(120, jogo.lingua);
  _layoutColuna->addWidget(_logo, 0, Qt::AlignHCenter);
  _layoutColuna->addStretch(4);
  auto* bloco = new QWidget;
  bloco->setMaximumWidth(620);
  bloco->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* lb = new QVBoxLayout(bloco);
  lb->setContentsMargins(0, 0, 0, 0);
  lb->setSpacing(10);
  auto* linha = new QHBoxLayout;
  linha->setContentsMargins(0, 0, 0, 0);
  _textoPasso = new TextoVorane(QString(), tema::corpoEstilo(15));
  _percentual = new TextoVorane(QString(), tema::tituloEstilo(15, {.cor = tema::cor(tema::cores::acento)}));
  linha->addWidget(_textoPasso, 1);
  linha->addWidget(_percentual, 0, Qt::AlignRight | Qt::AlignTop);
  lb->addLayout(linha);
  _barra = new BarraProgresso({.valor = 0, .cor = tema::cor(tema::cores::acento), .fundo = tema::cor(tema::cores::painelEscuro, 0.8), .altura = 10});
  lb->addWidget(_barra);
  _dica = new DicaCruzada;
  lb->addWidget(_dica);
  _layoutColuna->addWidget(bloco, 0, Qt::AlignHCenter);
  _layoutColuna->setAlignment(bloco, Qt::AlignHCenter);
  _layoutColuna->addStretch(1);
  bloco->setMinimumWidth(0);

  _versao = new TextoVorane(QString(), tema::corpoEstilo(11, {.cor = tema::cor(tema::cores::textoApagado, 0.7)}), this);
  _versao->setAttribute(Qt::WA_TransparentForMouseEvents);

  _animBarra.setDuration(400);
  connect(&_animBarra, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { _barra->definirValor(v.toDouble()); });
}

// Brings the widgets in line with the current fields. It runs on each tip, step and language
// change, so the costly or animated parts below act only when their value really differs.
void Abertura::_atualizar() {
  const Textos tx(jogo.lingua);
  // The scene: a new background for a new path.
  const abertura::Cena cena = cenaAtual();
  const QString arte = Arte::existe(cena.arte) ? cena.arte : Arte::fundoCarregamento();
  // Rebuilding only for a new path keeps the animated background from starting over with each tip.
  if (!_fundo || arte != _arteFundo) {
    delete _fundo;
    _arteFundo = arte;
    _fundo = new FundoArena({.arte = arte, .escurecer = 0.45, .animar = true, .particulas = 12}, _camadaFundo);
    _fundo->setGeometry(_camadaFundo->rect());
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    _fundo->show();
  }
  if (cena.heroi) {
    const HeroiDef& h = herois::heroiPorId(cena.heroi->toStdString());
    const std::string lingua = jogo.lingua.toStdString();
    const auto texto = [&](const TextoL& t) {
      const std::string_view v = t.em(lingua);
      return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
    };
    _nomeHeroi->definirEstilo(tema::tituloEstilo(30, {.cor = Arte::corHeroi(*cena.heroi)}));
    _nomeHeroi->definirTexto(texto(h.nome).toUpper());
    _tituloHeroi->definirTexto(texto(h.titulo));
    _heroi->show();
  } else {
    _heroi->hide();
  }
  _textoPasso->definirTexto(tx.t(_passo));
  _percentual->definirTexto(textoPercentual());
  _barra->setAccessibleName(tx.t(QStringLiteral("carregando")));
  _barra->setAccessibleDescription(textoPercentual());
  // Starts an animation only if the bar is not at the target and none is already heading there.
  // With the bar at 0.4 on its way to 0.55, a new tip leaves it alone, while a step to 1.0
  // restarts it from 0.4.
  if (_barra->valor() != _progresso && (_animBarra.state() != QAbstractAnimation::Running || _animBarra.endValue().toDouble() != _progresso)) {
    if (animacoes::desligadas()) {
      _barra->definirValor(_progresso);
    } else {
      _animBarra.stop();
      // Begins from the value on screen, so an interrupted animation goes on without a jump.
      _animBarra.setStartValue(_barra->valor());
      _animBarra.setEndValue(_progresso);
      _animBarra.start();
    }
  }
  // The cast holds because `_construir` puts a `DicaCruzada` in this member.
  static_cast<DicaCruzada*>(_dica)->definir(textoDica());
  const QString versao = jogo.api.appVersao;
  _versao->setVisible(!versao.isEmpty());
  _versao->definirTexto(versao.isEmpty() ? QString() : QStringLiteral("v") + versao);
  _posicionar();
}

void Abertura::_posicionar() {
  const QRect r = rect();
  _camadaFundo->setGeometry(r);
  if (_fundo) _fundo->setGeometry(_camadaFundo->rect());
  // About a third of the window height within limits: 400 px gives 136, 720 px would give 244.8
  // and is held at 180, and 150 px is raised to 70.
  const double alturaLogo = std::clamp(0.34 * r.height(), 70.0, 180.0);
  // The logo is rebuilt for a new size or language; the half-pixel tolerance avoids doing so for
  // changes nobody would see.
  if (std::abs(_logo->altura() - alturaLogo) > 0.5 || _logo->lingua() != jogo.lingua) {
    auto* novo = new LogoVorane(alturaLogo, jogo.lingua);
    delete _layoutColuna->replaceWidget(_logo, novo);  // the layout gives up the old item
    // `replaceWidget` hands back only the layout item, so the old logo widget has to be deleted
    // separately.
    delete _logo;
    _logo = novo;
  }
  // The width is capped at the window's, so a wide logo cannot push the column beyond a narrow
  // screen.
  _logo->setFixedSize(std::min(r.width(), _logo->sizeHint().width()), static_cast<int>(std::ceil(alturaLogo)));
  _coluna->setGeometry(r);
  for (QWidget* b : _coluna->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (b->maximumWidth() == 620) b->setFixedWidth(std::min(620, std::max(0, r.width() - 48)));
  _heroi->setGeometry(24, 20, std::min(r.width() - 48, 520), _heroi->sizeHint().height());
  const QSize v = _versao->sizeHint();
  // Anchored to the bottom right corner by the label's own size, which is why `_atualizar` sets
  // the version text before calling here.
  _versao->setGeometry(r.width() - v.width() - 14, r.height() - v.height() - 10, v.width(), v.height());
  if (_introVorane) {
    _introVorane->setGeometry(r);
    // Raised on each pass, so the intro keeps covering widgets that were created after it.
    _introVorane->raise();
  }
}

void Abertura::resizeEvent(QResizeEvent*) { _posicionar(); }

// ---- No connection ----

TelaSemRede::TelaSemRede(std::function<void()> tentarDeNovo, std::function<void()> comoJogar, bool ocupado, QWidget* pai)
    : QWidget(pai), _aoTentar(std::move(tentarDeNovo)), _aoComoJogar(std::move(comoJogar)), _ocupado(ocupado) {
  setObjectName(QStringLiteral("tela-sem-rede"));
  auto* coluna = new QWidget;
  auto* l = new QVBoxLayout(coluna);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  l->addWidget(icones::iconeDe(Gx::servidor, tema::cor(tema::cores::ouro), 40), 0, Qt::AlignHCenter);
  _titulo = new TextoVorane(QString(), tema::tituloEstilo(20));
  _titulo->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  l->addWidget(_titulo);
  _texto = new TextoVorane(QString(), tema::corpoEstilo(14, {.cor = tema::cor(tema::cores::textoApagado)}));
  _texto->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  l->addWidget(_texto);
  auto* botoes = new QHBoxLayout;
  botoes->setSpacing(10);
  botoes->addStretch(1);
  // The labels are provisional keys; `_textos` at the end of the constructor sets the translated
  // ones together with the callbacks.
  _tentar = new BotaoVorane({.rotulo = QStringLiteral("tentar_de_novo"), .estilo = EstiloBotao::secundario});
  _tentar->setObjectName(QStringLiteral("sem-rede-tentar"));
  _comoJogar = new BotaoVorane({.rotulo = QStringLiteral("como_jogar"), .estilo = EstiloBotao::ouro});
  _comoJogar->setObjectName(QStringLiteral("sem-rede-como-jogar"));
  botoes->addWidget(_tentar);
  botoes->addWidget(_comoJogar);
  botoes->addStretch(1);
  l->addLayout(botoes);
  auto* painel = new PainelVorane(coluna, {.recuo = {22, 20, 22, 20}});
  auto* fora = new QVBoxLayout(this);
  fora->setContentsMargins(0, 0, 0, 0);
  fora->addWidget(painel);
  _textos();
}

// Translates the labels and defines both buttons anew, including the callbacks and the current
// busy state, so it can be called again at any moment without losing either.
void TelaSemRede::_textos() {
  const Textos tx = Textos::de(this);
  _titulo->definirTexto(tx.t(QStringLiteral("sem_rede_titulo")).toUpper());
  _texto->definirTexto(tx.t(QStringLiteral("sem_rede_treino")));
  _tentar->definir({.rotulo = tx.t(QStringLiteral("tentar_de_novo")),
                    .aoTocar = [this] {
                      // Tests the busy flag at the moment of the tap, so a second tap during a
                      // running attempt does not start another.
                      if (!_ocupado && _aoTentar) _aoTentar();
                    },
                    .estilo = EstiloBotao::secundario,
                    .carregando = _ocupado});
  _comoJogar->definir({.rotulo = tx.t(QStringLiteral("como_jogar")),
                       .aoTocar = [this] {
                         if (_aoComoJogar) _aoComoJogar();
                       },
                       .estilo = EstiloBotao::ouro});
}

void TelaSemRede::definirOcupado(bool ocupado) {
  if (ocupado == _ocupado) return;
  _ocupado = ocupado;
  // Changes only the loading look; labels and callbacks stay as `_textos` left them.
  _tentar->definirCarregando(ocupado);
}

void TelaSemRede::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The texts are looked up through this widget, so a change of its locale needs a new lookup.
  if (e->type() == QEvent::LocaleChange) _textos();
}

void TelaSemRede::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The constructor may have run before the widget had its final place, so the texts are looked up
  // again when it appears.
  _textos();
}
