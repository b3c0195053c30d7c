/*
 * Keeps the last remake vote message and turns it into an overlay: a panel while voting is open, a
 * banner once it has ended, nothing without a message. Messages enter through receberMensagem,
 * which updates the team or hands the vote to _receber; that stores it with its arrival time, sets
 * the timers and calls _mostrar, which discards the old content and builds a new tree. The
 * repeating timer refreshes just the seconds label, the single-shot one clears the vote. Fields
 * must be set before _mostrar runs, because the builders read them.
 */
#include "src/partida/tela/remake_partida.hpp"

#include "src/l10n/textos.hpp"
#include "src/partida/fonte_partida.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace cores = tema::cores;
using namespace std::chrono_literals;

namespace {

using tema::cores::verde;
using tema::cores::erro;

// A whole number from a message: a finite number within [minimo, maximo], truncated; anything
// else (absent, another type, out of range) is none.
std::optional<qint64> inteiroEm(const Json& m, const char* chave, qint64 minimo, qint64 maximo) {
  const auto it = m.find(chave);
  if (it == m.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  // The range is checked before truncation, so with a minimum of 0 the value -0.5 is refused
  // rather than read as 0, while 3.9 passes and becomes 3. A non-finite value must stop here too,
  // since casting it to an integer is undefined.
  if (!std::isfinite(v) || v < static_cast<double>(minimo) || v > static_cast<double>(maximo)) return std::nullopt;
  return static_cast<qint64>(std::trunc(v));
}

// The highest count a vote may report (two teams of five, with room to spare).
constexpr qint64 maxContagem = 100;
constexpr qint64 minInt = std::numeric_limits<int>::min();
constexpr qint64 maxInt = std::numeric_limits<int>::max();

// A figure: the profile glyph in the figure's colour, with the exit mark for a player who left.
class Boneco : public QWidget {
public:
  Boneco(const QColor& cor, bool saiu, const QString& rotulo, QWidget* pai = nullptr) : QWidget(pai) {
    setFixedSize(30, 30);
    setAccessibleName(rotulo);
    setToolTip(rotulo);
    auto* perfil = new IconeVorane({.glifo = Gx::perfil, .tamanho = 28, .cor = cor}, this);
    perfil->setGeometry(1, 1, 28, 28);
    if (saiu) {
      auto* sair = new IconeVorane({.glifo = Gx::sair, .tamanho = 13, .cor = cor}, this);
      sair->setGeometry(17, 17, 13, 13);
    }
  }
};

// A thin line in `cor`, horizontal or vertical.
class Linha : public QWidget {
public:
  Linha(Qt::Orientation o, QColor cor, QWidget* pai = nullptr) : QWidget(pai), _cor(std::move(cor)) {
    if (o == Qt::Horizontal) setFixedHeight(1);
    else setFixedSize(1, 24);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), _cor);
  }

private:
  QColor _cor;
};

}  // namespace

// The clock is held by reference and must outlive the widget. No vote is kept yet, so the closing
// _mostrar just hides the element at zero size.
RemakePartida::RemakePartida(FontePartida* mensagens, Enviar enviar, int time, const Relogio& relogio, QWidget* pai)
    : QWidget(pai), _enviar(std::move(enviar)), _meuTime(time), _relogio(relogio), _recebidoMs(relogio.agoraMs()) {
  AcessoVorane::instalar();
  setObjectName(QStringLiteral("remake"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  _esconder.setSingleShot(true);
  connect(&_repintar, &QTimer::timeout, this, [this] { _atualizarContagem(); });
  connect(&_esconder, &QTimer::timeout, this, [this] { _limpar(); });
  _ouvir(mensagens);
  _mostrar();
}

RemakePartida::~RemakePartida() {
  // Cut here, while the members still exist: the QObject base would drop the connection only after
  // they are destroyed.
  if (_ligacao) disconnect(_ligacao);
}

void RemakePartida::definir(FontePartida* mensagens, Enviar enviar, int time) {
  _enviar = std::move(enviar);
  _meuTime = time;
  // The same source keeps its one connection; connecting again would deliver each message twice.
  // The redraw below matters because the approved banner's wording depends on the team.
  if (mensagens != _fonte.data()) _ouvir(mensagens);
  if (_voto) _mostrar();
}

void RemakePartida::_ouvir(FontePartida* fonte) {
  if (_ligacao) disconnect(_ligacao);
  _ligacao = {};
  _fonte = fonte;
  if (fonte) _ligacao = connect(fonte, &FontePartida::mensagens, this, &RemakePartida::receberMensagem);
}

void RemakePartida::receberMensagem(const Json& m) {
  if (!m.is_object()) return;
  const auto t = m.find("t");
  if (t == m.end() || !t->is_string()) return;
  const std::string& tipo = t->get_ref<const std::string&>();
  if (tipo == "ola") {
    const auto it = m.find("time");
    if (it != m.end() && it->is_number()) {
      const double v = it->get<double>();
      // Here a fraction is refused, not truncated: 2.0 sets team 2, while 2.5 leaves the team as
      // it was. The range check keeps the cast to int defined. Nothing is redrawn, so a banner
      // already on screen keeps its wording until the next rebuild.
      if (std::isfinite(v) && v == std::trunc(v) && v >= static_cast<double>(minInt) && v <= static_cast<double>(maxInt))
        _meuTime = static_cast<int>(v);
    }
  } else if (tipo == "remake") {
    _receber(m);
  }
}

void RemakePartida::_receber(const Json& m) {
  // Both timers stop first, so the time left over from an earlier banner can't clear a vote that
  // has just opened.
  _esconder.stop();
  _repintar.stop();
  const auto e = m.find("estado");
  // A missing or non-text state becomes empty and is handled as an ended vote: the refused banner,
  // gone after 4 s.
  const std::string estado = e != m.end() && e->is_string() ? e->get<std::string>() : std::string();
  _voto = m;
  _recebidoMs = _relogio.agoraMs();
  if (estado == "aberta") {
    const auto mv = m.find("meu_voto");
    // An open message without "meu_voto" leaves the local choice alone, so an update sent before
    // the vote was counted doesn't bring the buttons back.
    if (mv != m.end() && mv->is_string()) _meuVoto = QString::fromStdString(mv->get<std::string>());
  } else {
    _meuVoto.reset();
  }
  // An open vote refreshes its seconds twice per second; an approved one starts no timer and stays
  // until another message replaces it.
  if (estado == "aberta") _relogio.iniciar(_repintar, 500ms);
  else if (estado != "aprovada") _relogio.iniciar(_esconder, 4000ms);
  _mostrar();
}

void RemakePartida::_votar(bool sim) {
  // The choice is stored and drawn before sending: the buttons are gone by then, and a reply
  // delivered during the call isn't overwritten by this older state.
  _meuVoto = sim ? QStringLiteral("sim") : QStringLiteral("nao");
  _mostrar();
  // A copy, because the callback could lead to definir, which would replace _enviar while it is
  // running.
  const auto enviar = _enviar;
  if (enviar) enviar(Json{{"t", "remake"}, {"voto", _meuVoto->toStdString()}});
}

void RemakePartida::_limpar() {
  _repintar.stop();
  _voto.reset();
  _mostrar();
}

RemakePartida::Vista RemakePartida::vista() const {
  if (!_voto) return Vista::nada;
  const auto e = _voto->find("estado");
  return e != _voto->end() && e->is_string() && e->get<std::string>() == "aberta" ? Vista::aberta : Vista::banner;
}

RemakePartida::Numeros RemakePartida::_numeros() const {
  Numeros n;
  if (!_voto) return n;
  const Json& m = *_voto;
  // Out of range means the default, not the nearest bound: 250 yes votes read as 0, not 100.
  n.sim = static_cast<int>(inteiroEm(m, "sim", 0, maxContagem).value_or(0));
  n.nao = static_cast<int>(inteiroEm(m, "nao", 0, maxContagem).value_or(0));
  // Below 1 counts as 1, so the bar never divides by zero.
  n.precisa = std::max(1, static_cast<int>(inteiroEm(m, "precisa", minInt, maxContagem).value_or(1)));
  n.eleitores = static_cast<int>(inteiroEm(m, "eleitores", 0, maxContagem).value_or(1));
  const auto a = m.find("ausentes");
  n.ausentes = a != m.end() && a->is_array() ? static_cast<int>(std::min<std::size_t>(a->size(), maxContagem)) : 0;
  n.ateMs = inteiroEm(m, "ate_ms", minInt, maxInt).value_or(0);
  return n;
}

int RemakePartida::restanteS() const {
  const qint64 passou = _relogio.agoraMs() - _recebidoMs;
  // Rounding up keeps 0 for when the time has run out: 30000 ms with 1200 passed leaves 28.8 and
  // shows 29. The clamp comes before the cast, so late or huge values end at 0 or 999.
  const double s = std::ceil(static_cast<double>(_numeros().ateMs - passou) / 1000.0);
  return static_cast<int>(std::clamp(s, 0.0, 999.0));
}

// ---- What is shown ----

void RemakePartida::_mostrar() {
  // Hiding takes the old content out of the layout's sums at once, as a layout skips hidden
  // widgets. It stays a child until the deferred deletion and would otherwise add to the height
  // measured in _posicionar.
  if (_conteudo) {
    // Later: the vote buttons rebuild this from inside their own tap.
    _conteudo->hide();
    _conteudo->deleteLater();
    _conteudo = nullptr;
  }
  // The label belonged to the old content, so the pointer is dropped before a timer tick can write
  // to it.
  _segundos = nullptr;
  switch (vista()) {
    case Vista::nada:
      _anuncio.clear();
      hide();
      resize(0, 0);
      return;
    case Vista::aberta: _conteudo = _painelAberto(); break;
    case Vista::banner: _conteudo = _banner(); break;
  }
  layout()->addWidget(_conteudo);
  show();
  raise();
  _posicionar();
}

QWidget* RemakePartida::_painelAberto() {
  const Textos tx = Textos::de(this);
  const Numeros n = _numeros();
  const QColor ouro = QColor::fromRgba(cores::ouro);

  auto* coluna = new QWidget;
  auto* v = new QVBoxLayout(coluna);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(8);

  // 1. Art and title.
  auto* topo = new QHBoxLayout;
  topo->setSpacing(10);
  auto* reserva = new QWidget;
  auto* rl = new QHBoxLayout(reserva);
  rl->setContentsMargins(4, 4, 4, 4);
  rl->addWidget(new IconeVorane({.glifo = Gx::atualizar, .tamanho = 26, .cor = ouro}));
  auto* arte = new ImagemArte({.caminho = QStringLiteral("assets/art/ui/fim/remake.webp"),
                               .reserva = reserva,
                               .ajuste = AjusteArte::conter,
                               .largura = 34,
                               .altura = 34});
  arte->setFixedSize(34, 34);
  topo->addWidget(arte, 0, Qt::AlignVCenter);
  const QString titulo = tx.t(QStringLiteral("rm_titulo"));
  auto* tTitulo = new TextoVorane(titulo.toUpper(), tema::tituloEstilo(15, {.cor = ouro, .espaco = 1.0}));
  tTitulo->setObjectName(QStringLiteral("rm_titulo"));
  topo->addWidget(tTitulo, 1, Qt::AlignVCenter);
  v->addLayout(topo);

  // 2. Divider.
  v->addWidget(new Linha(Qt::Horizontal, tema::cor(cores::ouro, 0.5)));

  // 3. What the vote means.
  auto* texto = new TextoVorane(n.ausentes < 2 ? tx.t(QStringLiteral("rm_texto"))
                                               : tx.t(QStringLiteral("rm_texto_n"), {{QStringLiteral("n"), QString::number(n.ausentes)}}),
                                tema::corpoEstilo(13));
  texto->setObjectName(QStringLiteral("rm_texto"));
  v->addWidget(texto);

  // 4. The figures.
  auto* figuras = new QWidget;
  figuras->setObjectName(QStringLiteral("rm_figuras"));
  auto* fl = new QHBoxLayout(figuras);
  fl->setContentsMargins(0, 0, 0, 0);
  fl->setSpacing(2);
  auto boneco = [&](const char* nome, QRgb cor, double opacidade, bool saiu, const char* chave) {
    auto* b = new Boneco(tema::cor(cor, opacidade), saiu, tx.t(QLatin1String(chave)));
    b->setObjectName(QLatin1String(nome));
    fl->addWidget(b);
  };
  for (int i = 0; i < n.sim; ++i) boneco("boneco:sim", verde, 1, false, "rm_voto_sim");
  for (int i = 0; i < n.nao; ++i) boneco("boneco:nao", erro, 1, false, "rm_voto_nao");
  // Voters still to decide: 5 voters with 2 yes and 1 no give 2 faint figures. More votes than
  // voters gives 0, and at most 10 are drawn even if the message reports 100 voters.
  const int faltam = std::clamp(n.eleitores - n.sim - n.nao, 0, 10);
  for (int i = 0; i < faltam; ++i) boneco("boneco:falta", cores::textoApagado, 0.45, false, "rm_voto_falta");
  if (n.ausentes > 0) {
    auto* sep = new Linha(Qt::Vertical, tema::cor(cores::borda));
    sep->setObjectName(QStringLiteral("rm_separador"));
    fl->addSpacing(4);
    fl->addWidget(sep, 0, Qt::AlignVCenter);
    fl->addSpacing(4);
    for (int i = 0; i < n.ausentes; ++i) boneco("boneco:saiu", cores::rosa, 1, true, "rm_saiu");
  }
  fl->addStretch(1);
  v->addWidget(figuras);

  // 5. Progress and countdown.
  auto* progresso = new QHBoxLayout;
  progresso->setSpacing(10);
  // The share of the votes needed: 3 of 4 fills 0.75, and 5 of 4 stops at 1. The cast avoids an
  // integer division, which would give 0 until the goal is met.
  auto* barra = new BarraProgresso({.valor = std::clamp(static_cast<double>(n.sim) / n.precisa, 0.0, 1.0),
                                    .cor = ouro,
                                    .fundo = tema::cor(cores::borda, 0.8),
                                    .altura = 6});
  barra->setObjectName(QStringLiteral("rm_barra"));
  barra->setProperty("fracao", std::clamp(static_cast<double>(n.sim) / n.precisa, 0.0, 1.0));
  progresso->addWidget(barra, 1, Qt::AlignVCenter);
  _segundos = new TextoVorane(QString(), tema::tituloEstilo(13, {.cor = ouro}));
  _segundos->setObjectName(QStringLiteral("rm_segundos"));
  _segundos->definirMaxLinhas(1);
  progresso->addWidget(_segundos, 0, Qt::AlignVCenter);
  v->addLayout(progresso);
  _atualizarContagem();

  // 6. The count.
  auto* votos = new TextoVorane(tx.t(QStringLiteral("rm_votos"), {{QStringLiteral("s"), QString::number(n.sim)},
                                                                 {QStringLiteral("p"), QString::number(n.precisa)}}),
                                tema::corpoEstilo(12, {.cor = QColor::fromRgba(cores::textoApagado)}));
  votos->setObjectName(QStringLiteral("rm_votos"));
  v->addWidget(votos);

  // 7. The buttons, or the wait.
  const auto pv = _voto->find("posso_votar");
  const bool podeVotar = pv != _voto->end() && pv->is_boolean() && pv->get<bool>();
  // Both conditions count: after a tap the kept message still says "posso_votar", and it is
  // _meuVoto that swaps the buttons for the waiting text.
  if (podeVotar && !_meuVoto) {
    auto* botoes = new QHBoxLayout;
    botoes->setSpacing(10);
    auto* nao = new BotaoVorane({.rotulo = tx.t(QStringLiteral("rm_nao")), .aoTocar = [this] { _votar(false); }, .estilo = EstiloBotao::secundario});
    nao->setObjectName(QStringLiteral("rm_nao"));
    auto* sim = new BotaoVorane({.rotulo = tx.t(QStringLiteral("rm_sim")), .aoTocar = [this] { _votar(true); }, .estilo = EstiloBotao::ouro});
    sim->setObjectName(QStringLiteral("rm_sim"));
    botoes->addWidget(nao, 1);
    botoes->addWidget(sim, 1);
    v->addLayout(botoes);
  } else {
    auto* espera = new TextoVorane(tx.t(QStringLiteral("rm_aguardando")), tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(cores::textoApagado)}));
    espera->setObjectName(QStringLiteral("rm_aguardando"));
    espera->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    v->addWidget(espera);
  }

  _anunciar(titulo);
  return new PainelVorane(coluna, {.recuo = {16, 12, 16, 14}, .borda = ouro, .chanfro = 12, .opacidade = 0.95});
}

QWidget* RemakePartida::_banner() {
  const Textos tx = Textos::de(this);
  const auto e = _voto->find("estado");
  const std::string estado = e != _voto->end() && e->is_string() ? e->get<std::string>() : std::string();
  QString chave;
  QRgb cor;
  if (estado == "aprovada") {
    const auto t = inteiroEm(*_voto, "time", minInt, maxInt);
    // A message without a usable team also gets the other team's wording.
    chave = t && *t == _meuTime ? QStringLiteral("rm_aprovada") : QStringLiteral("rm_aprovada_outro");
    cor = cores::ouro;
  } else if (estado == "cancelada") {
    chave = QStringLiteral("rm_cancelada");
    cor = cores::acento;
  } else {
    chave = QStringLiteral("rm_recusada");
    cor = cores::textoApagado;
  }
  const QString texto = tx.t(chave);
  auto* t = new TextoVorane(texto, tema::tituloEstilo(14, {.cor = QColor::fromRgba(cor)}));
  t->setObjectName(chave);
  t->definirAlinhamento(Qt::AlignCenter);
  _anunciar(texto);
  return new PainelVorane(t, {.recuo = {18, 12, 18, 12}, .borda = tema::cor(cor, 0.8), .chanfro = 10, .opacidade = 0.95});
}

void RemakePartida::_atualizarContagem() {
  if (!_segundos) return;
  _segundos->definirTexto(Textos::de(this).t(QStringLiteral("rm_segundos"), {{QStringLiteral("s"), QString::number(restanteS())}}));
}

void RemakePartida::_anunciar(const QString& texto) {
  // The name is set before the event goes out, because a screen reader may answer the alert by
  // asking nomeAcessivel for it.
  _anuncio = texto;
  setAccessibleName(texto);
  if (QAccessible::isActive()) {
    QAccessibleEvent aviso(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&aviso);
  }
}

// ---- Placement over the match view ----

bool RemakePartida::eventFilter(QObject* alvo, QEvent* e) {
  // Follows the parent's size but passes the event on, since a filter that returned true would
  // keep the parent from handling its own resize.
  if (alvo == _paiObservado && e->type() == QEvent::Resize) _posicionar();
  return QWidget::eventFilter(alvo, e);
}

void RemakePartida::_posicionar() {
  QWidget* pai = parentWidget();
  if (pai != _paiObservado) {
    if (_paiObservado) _paiObservado->removeEventFilter(this);
    _paiObservado = pai;
    if (pai) pai->installEventFilter(this);
  }
  if (!_conteudo) return;
  const QSize area = pai ? pai->size() : QSize(470 + 32, 720);
  // Leaves 16 px on each side: a 400 px view gives 368 px starting at x = 16, and a view under 32
  // px gives 0.
  const int w = std::max(0, std::min(470, area.width() - 32));
  QLayout* l = layout();
  // Activated first so that the hints count the new content; the height then follows from the
  // width, as narrower text wraps onto more lines.
  l->activate();
  const int h = l->hasHeightForWidth() ? l->totalHeightForWidth(w) : l->totalSizeHint().height();
  // At 35 % (open) or 55 % (banner) of the way from the centre to the top.
  const double a = vista() == Vista::aberta ? -0.35 : -0.55;
  // With a at 0 the overlay would be centred, and with -1 it would touch the top. In a 720 px view
  // a 200 px panel lands at 520 * 0.65 / 2 = 169, a banner of that height at 117. An overlay
  // taller than the view starts at 0.
  const int y = static_cast<int>(std::round((area.height() - h) * (1 + a) / 2));
  setGeometry((area.width() - w) / 2, std::max(0, y), w, h);
}

// ---- End helpers ----

bool partidaRefeita(const std::optional<Json>& fim) {
  // The types are tested before the text is read, so a malformed end message gives false instead
  // of throwing.
  if (!fim || !fim->is_object()) return false;
  const auto it = fim->find("fim");
  return it != fim->end() && it->is_string() && it->get<std::string>() == "refeita";
}

QString textoFimRefeita(const QWidget* contexto) { return Textos::de(contexto).t(QStringLiteral("fm_refeita")).toUpper(); }
