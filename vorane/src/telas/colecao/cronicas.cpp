/*
 * Shows the story chapters as a horizontally scrolling row of cards and records a chapter's first
 * reading on the server. The built-in chapter list fixes which cards exist and their order; the
 * reply to GET /historia, turned into a map by id, supplies just their states. The loader fetches
 * that reply and hands it to _construir, and a tap on an unlocked card starts _ler, which plays
 * the scene, posts the completion, celebrates the rewards and then reloads, so the cards are
 * rebuilt from the new states. _ocupado keeps a second reading from starting while one is running.
 */
#include "src/telas/colecao/cronicas.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/telas/colecao/dialogo.hpp"
#include "src/widgets/festa.hpp"
#include "src/widgets/recompensas.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/tema.hpp"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

using tema::cores::ouro;
constexpr QRgb kVerde = 0xFF5BE38A;
// Chamfer as a share of the shorter side, handed to both the clip and the outline so that the two
// follow the same edge. A shorter side of 230 gives the outline a cut of 230 × 0.08 = 18.4.
constexpr double kCorte = 0.08;

// A plain fill of one colour (the tints over the arena art).
class _Tinta final : public QWidget {
public:
  explicit _Tinta(QColor cor, QWidget* pai = nullptr) : QWidget(pai), _cor(std::move(cor)) {
    // The fill lies over other content, so clicks have to pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), _cor);
  }

private:
  QColor _cor;
};

// The shade from transparent to near-black over the lower part of the card.
class _Sombra final : public QWidget {
public:
  _Sombra() { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, tema::cor(tema::cores::preto, 0));
    // Holding alpha 0 up to 0.4 keeps the upper part clear; the darkening starts there and reaches
    // 240/255 at the bottom edge, behind the footer text.
    g.setColorAt(0.4, tema::cor(tema::cores::preto, 0));
    g.setColorAt(1, tema::cor(tema::cores::quasePreto, 240 / 255.0));
    p.fillRect(rect(), g);
  }
};

// The card's outline along its chamfer.
class _Borda final : public QWidget {
public:
  _Borda(QColor cor, double largura) : _cor(std::move(cor)), _largura(largura) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so the path is inset by half the width. With 2.4 the inset
    // is 1.2 and the outer half of the line stays inside the widget.
    const double m = _largura / 2;
    const QRectF r = QRectF(rect()).adjusted(m, m, -m, -m);
    p.setPen(QPen(_cor, _largura));
    p.drawPath(tema::caminhoChanfro(r, kCorte * std::min(width(), height())));
  }

private:
  QColor _cor;
  double _largura;
};

// A reward amount: a number from outside, shown only when it is a finite number.
double quantidade(const Json& recompensa) {
  if (!recompensa.is_object() || !recompensa.contains("qtd")) return 0;
  const Json& q = recompensa["qtd"];
  if (!q.is_number()) return 0;
  const double v = q.get<double>();
  // The upper bound is exclusive: 250 stays 250, while -5 and 1e12 become 0, the same result as a
  // missing or non-numeric amount.
  return std::isfinite(v) && v >= 0 && v < 1e12 ? v : 0;  // an amount is never negative
}

}  // namespace

// ---- Card ----

_CartaoCapitulo::_CartaoCapitulo(const Capitulo& capitulo_, Json estado_, std::function<void()> aoTocar, QWidget* pai)
    : ControleVorane(pai), capitulo(capitulo_), estado(std::move(estado_)), _aoTocar(std::move(aoTocar)) {
  setObjectName(QStringLiteral("cronica-") + capitulo.id);
  setFixedWidth(largura);
  const QString e = textoServidor(estado, "estado");
  // A state that is neither of the two named ones counts as read. Chapters absent from the reply
  // don't end up there, because _construir gives them an explicit "bloqueado".
  _situacao = e == QLatin1String("bloqueado") ? Situacao::bloqueado
              : e == QLatin1String("disponivel") ? Situacao::disponivel
                                                  : Situacao::lido;
  const auto& todos = capitulos::todos();
  for (std::size_t i = 0; i < todos.size(); ++i)
    if (&todos[i] == &capitulo || todos[i].id == capitulo.id) {
      // Numbers are list positions counted from 1, so the entry at index 2 is chapter 3. A chapter
      // that is not in the list keeps the default 0.
      _numero = static_cast<int>(i) + 1;
      break;
    }
  // The first line's speaker is the fallback; the loop below replaces it with the first speaker
  // who is not the narrator, if there is one. A chapter without lines leaves the name empty.
  _falante = capitulo.falas.empty() ? QString() : capitulo.falas.front().falante;
  for (const Fala& f : capitulo.falas)
    if (!f.narrador) {
      _falante = f.falante;
      break;
    }
  const bool bloqueado = _situacao == Situacao::bloqueado;
  // The parent is preferred for the text lookup because it already carries the screen's language
  // when the card is being built.
  const Textos tx = Textos::de(pai ? pai : this);

  auto* conteudo = new QWidget;
  // Everything but the outline goes inside the clipped content. The outline is a direct child of
  // the card, laid over the clip's edge.
  _recorte = new RecorteChanfro(kCorte, conteudo, this);
  _recorte->setAttribute(Qt::WA_TransparentForMouseEvents);
  _arte = new ImagemArte({.caminho = Arte::arena(capitulo.arena), .reserva = new _Tinta(QColor::fromRgba(tema::cores::campo)), .ajuste = AjusteArte::cobrir},
                         conteudo);
  const QColor tinta =
      bloqueado ? tema::cor(tema::cores::fundoProfundo, 0xCC / 255.0) : tema::cor(tema::cores::preto, 0x33 / 255.0);
  _tinta = new _Tinta(tinta, conteudo);
  _retrato = new ImagemArte({.caminho = Arte::retrato(_falante), .ajuste = AjusteArte::conter, .alinhamento = Qt::AlignBottom | Qt::AlignRight},
                            conteudo);
  if (bloqueado) {
    // A locked chapter still shows its portrait, but at a quarter of its opacity and over the
    // darker tint chosen above.
    auto* opacidade = new QGraphicsOpacityEffect(_retrato);
    opacidade->setOpacity(0.25);
    _retrato->setGraphicsEffect(opacidade);
  }
  _sombra = new _Sombra;
  _sombra->setParent(conteudo);

  _rodape = new QWidget(conteudo);
  _rodape->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* coluna = new QVBoxLayout(_rodape);
  coluna->setContentsMargins(0, 0, 0, 0);
  coluna->setSpacing(4);
  coluna->addWidget(new TextoVorane(tx.t(QStringLiteral("cron_capitulo"), {{QStringLiteral("n"), QString::number(_numero)}}).toUpper(),
                                    tema::tituloEstilo(12, {.cor = QColor::fromRgba(tema::cores::acento)})));
  auto* tituloTexto = new TextoVorane(capitulo.titulo.em(tx.idioma()), tema::tituloEstilo(18));
  tituloTexto->definirMaxLinhas(2);
  coluna->addWidget(tituloTexto);
  auto* status = new QHBoxLayout;
  status->setContentsMargins(0, 2, 0, 0);
  status->setSpacing(4);
  const auto texto = [&](const QString& t, QRgb cor) {
    // The plain string is recorded next to the widget, so textosStatus reports the row in the
    // order it was built.
    _textosStatus.append(t);
    auto* w = new TextoVorane(t, tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(cor), .peso = 700}));
    w->definirMaxLinhas(1);
    status->addWidget(w);
  };
  switch (_situacao) {
    case Situacao::bloqueado:
      status->addWidget(new IconeVorane({.glifo = Gx::cadeado, .tamanho = 14, .cor = QColor::fromRgba(tema::cores::textoApagado)}));
      texto(tx.t(QStringLiteral("cron_nivel"), {{QStringLiteral("n"), textoServidor(estado, "nivel")}}), tema::cores::textoApagado);
      break;
    case Situacao::disponivel: {
      texto(tx.t(QStringLiteral("cron_novo")), ouro);
      // A reward field that is missing or not an array becomes an empty array, so the loop needs
      // no check of its own.
      const Json lista = estado.is_object() && estado.contains("recompensa") && estado["recompensa"].is_array() ? estado["recompensa"]
                                                                                                                : Json::array();
      for (const Json& r : leitura::limitar(lista, 64, "cronicas.recompensa")) {
        if (!r.is_object()) continue;
        status->addSpacing(4);
        status->addWidget(new IconeRecompensa(r, 18));
        // An entry with an unusable amount still gets its icon, followed by 0.
        texto(QStringLiteral(" ") + tx.n(quantidade(r)) + QStringLiteral("  "), tema::cores::textoClaro);
      }
      break;
    }
    case Situacao::lido:
      status->addWidget(new IconeVorane({.glifo = Gx::check, .tamanho = 14, .cor = QColor::fromRgba(kVerde)}));
      texto(tx.t(QStringLiteral("cron_reler")), kVerde);
      break;
  }
  status->addStretch(1);
  coluna->addLayout(status);

  const bool disponivel = _situacao == Situacao::disponivel;
  _borda = new _Borda(disponivel ? QColor::fromRgba(ouro) : QColor::fromRgba(tema::cores::borda), disponivel ? 2.4 : 1.2);
  _borda->setParent(this);
}

QStringList _CartaoCapitulo::textosStatus() const { return _textosStatus; }

QString _CartaoCapitulo::textoBloqueado() const {
  // Uses the same level field as the card's status row, so the toast and the label agree.
  return Textos::de(this).t(QStringLiteral("cron_bloqueado"), {{QStringLiteral("n"), textoServidor(estado, "nivel")}});
}

QAccessible::Role _CartaoCapitulo::papelAcessivel() const {
  // A locked card is announced as plain text because there is nothing to open, although it still
  // reacts to a tap.
  return _situacao == Situacao::bloqueado ? QAccessible::StaticText : QAccessible::Button;
}

QString _CartaoCapitulo::nomeAcessivel() const {
  const Textos tx = Textos::de(this);
  // Joins number and title with a colon, and keeps the chapter label in its normal case where the
  // card shows it in capitals.
  return tx.t(QStringLiteral("cron_capitulo"), {{QStringLiteral("n"), QString::number(_numero)}}) + QStringLiteral(": ") +
         capitulo.titulo.em(tx.idioma());
}

void _CartaoCapitulo::acao() {
  // Locked cards stop here, so the callback, and with it _ler, is not reached for them.
  if (_situacao == Situacao::bloqueado) {
    componentes::toast(this, textoBloqueado());
    return;
  }
  if (_aoTocar) _aoTocar();
}

void _CartaoCapitulo::resizeEvent(QResizeEvent*) {
  const int W = width(), H = height();
  _recorte->setGeometry(rect());
  _arte->setGeometry(0, 0, W, H);
  _tinta->setGeometry(0, 0, W, H);
  // The portrait box is 20 wider than the card and starts 30 below its top. Aligned bottom right,
  // the picture runs past the right edge, where the clip cuts it.
  _retrato->setGeometry(0, 30, W + 20, std::max(0, H - 30));
  // The shade covers the lower two thirds: at H = 300 it starts at 100 and is 200 high.
  _sombra->setGeometry(0, H / 3, W, H - H / 3);
  // The title may wrap, so the footer's height depends on its width: 230 - 24 = 206 for a standard
  // card. A layout that reports no height for a width falls back to the size hint.
  const int altura = _rodape->layout()->heightForWidth(W - 24) > 0 ? _rodape->layout()->heightForWidth(W - 24)
                                                                     : _rodape->sizeHint().height();
  _rodape->setGeometry(12, H - 12 - altura, W - 24, altura);
  _borda->setGeometry(rect());
  _borda->raise();
}

// ---- Screen ----

std::map<QString, Json> TelaCronicas::estadosPorId(const Json& resposta) {
  std::map<QString, Json> mapa;
  // A reply of the wrong shape gives an empty map, and _construir then shows every chapter as
  // locked instead of failing.
  if (!resposta.is_object() || !resposta.contains("capitulos") || !resposta["capitulos"].is_array()) return mapa;
  for (const Json& e : leitura::limitar(resposta["capitulos"], 1000, "cronicas.capitulos")) {
    if (!e.is_object()) continue;
    mapa[textoServidor(e, "id")] = e;
  }
  return mapa;
}

TelaCronicas::TelaCronicas(Jogo& jogo_) : jogo(jogo_) {
  setObjectName(QStringLiteral("tela-cronicas"));
  // The locale is set before the first text lookup, which reads the language through this widget.
  setLocale(I18nCentral::localeDe(jogo.lingua));
  const Textos tx = Textos::de(this);
  Jogo* j = &jogo;
  // The load lambda captures the game and not the screen. It is no coroutine itself and just hands
  // on the task from api.get, so no suspended frame depends on its captures.
  _carregador = new CarregaApi({.carregar = [j]() -> QCoro::Task<Json> { return j->api.get(QStringLiteral("/historia")); },
                                .construir = [this](QWidget*, const Json& dados, std::function<void()>) { return _construir(dados); }});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new TelaVorane({.titulo = tx.t(QStringLiteral("cronicas")),
                               .corpo = _carregador,
                               .jogo = &jogo,
                               .aoTocarMoeda = [this, j] { [[maybe_unused]] auto t = Nav::loja(this, *j); }}));
}

TelaCronicas::~TelaCronicas() = default;

QWidget* TelaCronicas::_construir(const Json& dados) {
  const std::map<QString, Json> estados = estadosPorId(dados);
  auto* linha = new QWidget;
  linha->setObjectName(QStringLiteral("cronicas-linha"));
  auto* h = new QHBoxLayout(linha);
  // The loop adds a gap of 12 after each card, the last one included. The right margin is reduced
  // by that gap, so 2 + 12 matches the 14 on the left.
  h->setContentsMargins(14, 14, 14 - 12, 14);
  h->setSpacing(0);
  for (const Capitulo& c : capitulos::todos()) {
    const auto it = estados.find(c.id);
    // Two defaults for an absent chapter: the card sees "bloqueado", while the reading callback
    // would get an empty object, which _ler does not treat as available.
    const Json estadoCartao = it != estados.end() ? it->second : Json{{"estado", "bloqueado"}};
    const Json estadoLer = it != estados.end() ? it->second : Json::object();
    const Capitulo* cap = &c;
    // The screen is passed as parent for the card's text lookup during construction. The card is
    // then detached, and addWidget makes it a direct child of the row, which is where cartoes
    // looks.
    auto* cartao = new _CartaoCapitulo(c, estadoCartao, [this, cap, estadoLer] {
      [[maybe_unused]] auto t = _ler(this, *cap, estadoLer);
    }, this);
    cartao->setParent(nullptr);
    h->addWidget(cartao);
    h->addSpacing(12);
  }
  auto* rolagem = new QScrollArea;
  rolagem->setObjectName(QStringLiteral("cronicas-rolagem"));
  rolagem->setFrameShape(QFrame::NoFrame);
  // Lets the row fill the viewport's height while the fixed card widths force sideways scrolling:
  // five cards need 14 + 5 × 242 + 2 = 1226.
  rolagem->setWidgetResizable(true);
  rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rolagem->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  rolagem->setWidget(linha);
  // A guarded pointer: when a reload destroys this row it turns null, and cartoes returns an empty
  // list.
  _linha = linha;
  return rolagem;
}

std::vector<_CartaoCapitulo*> TelaCronicas::cartoes() const {
  std::vector<_CartaoCapitulo*> v;
  if (!_linha) return v;
  for (auto* c : _linha->findChildren<_CartaoCapitulo*>(Qt::FindDirectChildrenOnly)) v.push_back(c);
  std::sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->numero() < b->numero(); });
  return v;
}

// The parameters are emptied into locals before the first wait and only named tasks are awaited:
// this compiler destroys the parameters and the temporaries of an awaited call expression twice
// when the awaited task ends in an exception (a refused completion does).
QCoro::Task<> TelaCronicas::_ler(QWidget* contexto, const Capitulo& capitulo, Json estadoRecebido) {
  const Json estado = std::exchange(estadoRecebido, Json());
  if (_ocupado) co_return;
  _ocupado = true;
  // The screen can be destroyed during any of the waits below, so members are touched after a wait
  // only once this pointer has been tested. The game and the texts are held in locals for the same
  // reason.
  const QPointer<TelaCronicas> vivo(this);
  Jogo& j = jogo;
  const Textos tx = Textos::de(this);
  QCoro::Task<bool> cena = dialogo::abrirCena(contexto, capitulo.falas, capitulo.arena, capitulo.titulo.em(tx.idioma()));
  const bool lida = co_await std::move(cena);
  if (!vivo) co_return;
  // Reports to the server only a scene that ended with true and whose chapter was still available.
  // Rereading a finished chapter just releases the flag.
  if (!lida || textoServidor(estado, "estado") != QLatin1String("disponivel")) {
    _ocupado = false;
    co_return;
  }
  try {
    const QString caminho = QStringLiteral("/historia/") + capitulo.id + QStringLiteral("/concluir");
    auto pedido = j.api.post(caminho, Json::object());
    const Json r = co_await std::move(pedido);
    // The currencies belong to the game, so they are applied even when the screen has gone in the
    // meantime.
    if (r.is_object() && r.contains("moedas")) j.aplicarMoedas(r["moedas"]);
    if (vivo && r.is_object() && r.contains("recompensas") && r["recompensas"].is_array() && !r["recompensas"].empty()) {
      const Json recompensas = r["recompensas"];
      const QString titulo = tx.t(QStringLiteral("cron_concluido"));
      auto celebrar = festa::mostrarFesta(this, recompensas, titulo);
      co_await std::move(celebrar);
    }
    // Tested again because the celebration above was another wait. The reload fetches the states
    // anew, so the card just read leaves its available state if the server says so.
    if (vivo) {
      QCoro::Task<> recarregar = _carregador->recarregar();
      co_await std::move(recarregar);
    }
    // Runs without the screen too, since it refreshes the game and not this widget.
    QCoro::Task<> atualizar = j.atualizar();
    co_await std::move(atualizar);
  } catch (const ApiErro&) {
    // An API error ends here, after being shown, and control goes on to release the flag below.
    // Other exceptions release it in their own handler and travel on.
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  } catch (...) {
    if (vivo) _ocupado = false;
    throw;
  }
  if (vivo) _ocupado = false;
}
