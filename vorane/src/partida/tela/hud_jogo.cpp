/*
 * Turns the client state into the match HUD: each pass builds a bottom-up list of painted elements
 * for one layer, then creates, raises or closes the panels that are widgets of their own.
 * `camadas()` decides what is present, and both `atualizar()` and `_paineis()` work from its
 * answer. Paint closures mostly hold values computed while the list was built, whereas closures
 * that act reach the screen through a QPointer and do nothing once it is gone. Panels follow flags
 * on the screen: a tap or a panel's close callback changes the flag and asks for a rebuild, and
 * the next pass opens or closes the widget.
 */
#include "src/partida/tela/hud_jogo.hpp"

#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/mundo/minimapa.hpp"
#include "src/partida/mundo/sentinela_icone.hpp"
#include "src/partida/som_partida.hpp"
#include "src/partida/tela/chat_partida.hpp"
#include "src/partida/tela/config_partida.hpp"
#include "src/partida/tela/fim_partida_tela.hpp"
#include "src/partida/tela/hud_leituras.hpp"
#include "src/partida/tela/jogo_tela.hpp"
#include "src/partida/tela/loja_partida.hpp"
#include "src/partida/tela/momentos_combate.hpp"
#include "src/partida/tela/remake_partida.hpp"
#include "src/partida/tela/status_heroi.hpp"
#include "src/servicos/loadouts.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Runs one part of the HUD's build; a private map of the wrong shape (which the client state
// reports by throwing) leaves that part out instead of ending the screen.
template <typename F>
void parte(F&& f) {
  try {
    // Elements pushed before the throw stay in the list, and only the rest of the part is skipped.
    // Exceptions not derived from std::exception still pass through.
    f();
  } catch (const std::exception&) {
  }
}

// 204 of 255 is 80 % opaque, so the world shows faintly through the boxes that share this fill.
const QColor kFundoCaixa = tema::cor(tema::cores::campo, 204 / 255.0);

// A dark rounded box with a border.
void caixa(QPainter& p, const QRectF& r, const QColor& fundo, const QColor& borda, double largura, double raio) {
  // QPainter centres a stroke on its path, so the rectangle is drawn in by half the border: a 1.2
  // wide border moves it by 0.6 and its outer edge lands on `r`. Without that, half the stroke
  // would fall outside the element's rectangle. A width of 0 means no border, because a QPen of
  // width 0 would still draw a hairline.
  p.setBrush(fundo);
  p.setPen(largura > 0 ? QPen(borda, largura) : QPen(Qt::NoPen));
  p.drawRoundedRect(r.adjusted(largura / 2, largura / 2, -largura / 2, -largura / 2), raio, raio);
}

// The length is passed on explicitly because a string_view need not end in a null byte.
QString textoL(const TextoL& t, const QString& lingua) {
  const std::string_view s = t.em(lingua.toStdString());
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Gives an empty string for a null pointer, a value that is not an object, an absent key or a
// value that is not a string, so callers need only test for empty. The key is looked for before it
// is read because the const `[]` must not be used on an absent key.
QString textoJson(const Json* j, const char* chave) {
  if (!j || !j->is_object() || !j->contains(chave) || !(*j)[chave].is_string()) return {};
  return QString::fromStdString((*j)[chave].get<std::string>());
}

}  // namespace

HudJogo::HudJogo(JogoTela& tela) : QObject(&tela), _tela(tela) {
  setObjectName(QStringLiteral("hud_jogo"));
  // The layer goes inside the world widget when there is one, so that presses it ignores travel on
  // to that parent; without a world the screen itself is the parent.
  _camada = new CamadaHud(tela._mundo ? tela._mundo.data() : &tela);
  _camada->show();
  // Created after the layer with the same parent, so Qt stacks it above the layer. No pointer is
  // kept, since the parent owns it.
  new MolduraAbate(tela.estado, tela._repintar, tela._mundo ? tela._mundo.data() : &tela);
  // The remake vote exists from the start of a played server match until its end.
  if (tela.online && !tela.observador) {
    FontePartida* fonte = &tela.fonte;
    // The closure holds a plain pointer, so the source must outlive the vote widget. This is the
    // one place the widget is created; once `_paineis()` has removed it, it does not come back.
    _remake = new RemakePartida(fonte, [fonte](const Json& m) { fonte->enviar(m); }, tela.estado.time,
                                Relogio::sistema(), &tela);
    _remake->setObjectName(QStringLiteral("remake"));
  }
  // Each HUD tick leads to one full rebuild, and the connection ends by itself when this object is
  // destroyed.
  connect(&tela._tickHud, &NotificadorBase::mudou, this, &HudJogo::atualizar);
  // The screen may not be inside its route yet at this point, so the back guard waits for the show
  // and parent-change events that this filter sees.
  tela.installEventFilter(this);
}

// Deletes no panel itself: the layer and the panels were created with a Qt parent, which owns
// them.
HudJogo::~HudJogo() = default;

LojaPartida* HudJogo::loja() const { return _loja; }
PainelChatPartida* HudJogo::chat() const { return _chat; }

// Hides the panel at once but deletes it only from the event loop, because the request to close
// can start in one of the panel's own callbacks. The caller must set its pointer to null
// afterwards, or the next pass would take the dying panel for a live one.
void HudJogo::_fecharPainel(QWidget* painel) {
  painel->hide();
  painel->deleteLater();
  // The keyboard plays the match again once a panel closes, wherever the focus went meanwhile.
  _tela._focarTeclado();
}

PlacarCompleto* HudJogo::placar() const { return _placar; }
TelaFimPartida* HudJogo::telaFim() const { return _fim; }
RemakePartida* HudJogo::remake() const { return _remake; }

bool HudJogo::eventFilter(QObject* objeto, QEvent* evento) {
  // Only watches: the event is passed on to the base class, whose answer lets it continue to the
  // screen.
  if (objeto == &_tela && (evento->type() == QEvent::Show || evento->type() == QEvent::ParentChange)) _guardaVoltar();
  return QObject::eventFilter(objeto, evento);
}

// The kit's back (Escape, back buttons) never closes the match screen's route: it opens the
// pause menu instead.
void HudJogo::_guardaVoltar() {
  if (_guardaInstalada) return;
  // Climbs from the screen to the nearest route above it. When there is none yet, the flag stays
  // false and the next show or parent change tries again; once one is found, the flag keeps a
  // second handler from being installed.
  for (QWidget* w = _tela.parentWidget(); w; w = w->parentWidget())
    if (auto* rota = qobject_cast<Rota*>(w)) {
      QPointer<JogoTela> tela(&_tela);
      // The answer is false whether or not the screen still exists, which is what refuses the
      // close.
      rota->aoPedirFechar(&_tela, [tela] {
        if (tela) tela->_menu();
        return false;
      });
      _guardaInstalada = true;
      return;
    }
}

double HudJogo::larguraMinimapa(double altura) const {
  // The cap applies before the player's size factor, so a large factor can exceed 196. A height of
  // 500 gives 180, a height of 720 gives 259.2 cut to 196, and with a factor of 1.3 that becomes
  // 254.8.
  return std::min(0.36 * altura, 196.0) * std::clamp(_tela.cfg().emm, 0.8, 1.3);
}

bool HudJogo::_tamanhoValido() const {
  // A width or height of 0 counts as no size; `camadas()` is then empty and `atualizar()` hides
  // everything instead of laying out against an empty rectangle.
  const double w = _tela.width(), h = _tela.height();
  return std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0;
}

// Lists the layers present now, from the bottom up. The callers here only ask whether a layer is
// in the list; the actual stacking comes from the order in which they push elements and raise
// widgets, so a new layer needs its place in both.
std::vector<CamadaJogo> HudJogo::camadas() const {
  std::vector<CamadaJogo> r;
  if (!_tamanhoValido()) return r;
  const JogoTela& t = _tela;
  EstadoCliente& e = t.estado;
  r.push_back(CamadaJogo::mundo);
  if (t._ultK() > 0) r.push_back(CamadaJogo::molduraUlt);
  // Starts at 0 outside the guarded part, so a state that throws counts as alive and the death
  // vignette is left out.
  int morto = 0;
  parte([&] { morto = e.mortoMs(); });
  if (morto > 0 && !t.observador) r.push_back(CamadaJogo::vinheta);
  if (!t.observador) r.push_back(CamadaJogo::controles);
  // May be null when there is no unit of the player's own, hence the test before its health is
  // read: the tactics row needs a living hero.
  const UnidadeR* eu = e.ultimoMeu();
  if (!t.observador && e.taticas() && eu && eu->vida > 0) r.push_back(CamadaJogo::taticas);
  r.push_back(CamadaJogo::topo);
  r.push_back(CamadaJogo::avisos);
  if (!e.faixas.empty()) r.push_back(CamadaJogo::faixas);
  r.push_back(CamadaJogo::molduraAbate);
  if (t._lojaAberta) r.push_back(CamadaJogo::loja);
  if (t._chatAberto) r.push_back(CamadaJogo::chat);
  if (t._placarAberto) r.push_back(CamadaJogo::placar);
  // The vote and the end screen exclude each other through `e.fim`, and an observer gets neither.
  if (t.online && !t.observador && !e.fim) r.push_back(CamadaJogo::remake);
  if (e.fim && !t.observador) r.push_back(CamadaJogo::fim);
  if (t.overlay) r.push_back(CamadaJogo::overlay);
  return r;
}

void HudJogo::atualizar() {
  if (!_camada) return;
  // Counts every pass that has a layer, including those that end early because the screen has no
  // size.
  ++_atualizacoes;
  EstadoCliente& e = _tela.estado;
  // The platform's disable-animations switch, read on every build.
  e.movimentoReduzido = animacoes::desligadas();
  // The panels are hidden here, not closed, so what they hold survives until the screen has a size
  // again and `_paineis()` shows them.
  if (!_tamanhoValido()) {
    _camada->hide();
    if (_loja) _loja->hide();
    if (_chat) _chat->hide();
    if (_placar) _placar->hide();
    if (_fim) _fim->hide();
    if (_remake) _remake->hide();
    return;
  }
  const std::vector<CamadaJogo> presentes = camadas();
  auto tem = [&](CamadaJogo c) { return std::find(presentes.begin(), presentes.end(), c) != presentes.end(); };
  const TP& tp = e.tp;
  const QSizeF t(_tela.width(), _tela.height());
  const QMarginsF seguro;  // the desktop window has no system insets
  // Push order is paint order: a later element covers an earlier one and is also the first to be
  // offered a press.
  std::vector<ElementoHud> l;
  if (tem(CamadaJogo::molduraUlt)) parte([&] { _tela._molduraUlt(l, t); });
  if (tem(CamadaJogo::vinheta)) l.push_back(VinhetaMorte::elemento(t));
  if (tem(CamadaJogo::controles)) parte([&] { _tela._hudDesktop(l, t, seguro, tp); });
  // Must come after the desktop controls, because the tactics row looks for the `hud_desktop`
  // element in the list to place itself above it.
  if (tem(CamadaJogo::taticas)) parte([&] { _hudTaticas(l, t, seguro, tp); });
  _topo(l, t, seguro, tp);
  // 7 notices, 8 kill banners; 9 the kill frame is its own widget over this layer.
  parte([&] {
    for (ElementoHud& a : _tela._avisos(t, seguro, tp)) l.push_back(std::move(a));
  });
  if (tem(CamadaJogo::faixas))
    for (ElementoHud& f : FaixasAbate::elementos(e, tp, t, seguro)) l.push_back(std::move(f));
  _camada->setGeometry(QRect(QPoint(0, 0), _tela.size()));
  _camada->definir(std::move(l));
  _camada->show();
  // Comes last, so that the panels are raised after the layer has been shown.
  _paineis();
}

void HudJogo::posicionar() {
  if (_camada) _camada->setGeometry(QRect(QPoint(0, 0), _tela.size()));
  // Resizes the full-screen panels directly, as `atualizar()` returns early when the screen has no
  // size. The casts give both pointers one common type for the list.
  for (QWidget* w : {static_cast<QWidget*>(_placar.data()), static_cast<QWidget*>(_fim.data())})
    if (w) w->setGeometry(_tela.rect());
  atualizar();
}

// Brings each panel in line with its flag: created the first time it is wanted, then resized,
// shown and raised on each pass, and closed when it is no longer wanted. The last one raised ends
// on top, so the order of the blocks is the stacking order: shop, chat, scoreboard, vote, end
// screen, overlay.
void HudJogo::_paineis() {
  const std::vector<CamadaJogo> presentes = camadas();
  auto tem = [&](CamadaJogo c) { return std::find(presentes.begin(), presentes.end(), c) != presentes.end(); };
  JogoTela& t = _tela;
  // 10 shop.
  if (tem(CamadaJogo::loja)) {
    if (!_loja) {
      // The callbacks belong to the panel but act on the screen, so each one tests this guarded
      // pointer before it uses the screen.
      QPointer<JogoTela> tela(&t);
      _loja = new LojaPartida(t.estado, t._definicao(), [tela](QString id) {
        // Buying and selling only send a message from here; neither the gold nor the items are
        // changed on the spot.
        if (tela) tela->_enviar({{"t", "comprar"}, {"item", id.toStdString()}});
      }, [tela](int slot) {
        if (tela) tela->_enviar({{"t", "vender"}, {"slot", slot}});
      }, [tela] {
        if (!tela) return;
        // The callback does not close the panel itself. It clears the flag and asks for a rebuild,
        // and the pass that finds the flag false takes the closing branch below.
        tela->_lojaAberta = false;
        tela->_reconstruir();
      }, &t);
    }
    _loja->setGeometry(t.rect());
    _loja->show();
    _loja->raise();
  } else if (_loja) {
    _fecharPainel(_loja);
    _loja = nullptr;
  }
  // 11 chat.
  if (tem(CamadaJogo::chat)) {
    if (!_chat) {
      QPointer<JogoTela> tela(&t);
      _chat = new PainelChatPartida(t.estado, t.estado.tp, [tela](const Json& m) {
        if (tela) tela->_enviar(m);
      }, [tela] {
        if (!tela) return;
        tela->_chatAberto = false;
        tela->_reconstruir();
      }, [tela](const QString& tipo) {
        if (tela) tela->_sinal(tipo);
      }, [tela] {
        if (tela) tela->_gravarPrefsChat();
      }, &t);
      _chat->setGeometry(t.rect());
      _chat->show();
      // The focus is given only when the panel is created. Doing it on each pass would pull the
      // keyboard back to the editor on every HUD tick.
      if (QLineEdit* ed = _chat->editor()) ed->setFocus();
    }
    _chat->setGeometry(t.rect());
    _chat->show();
    _chat->raise();
  } else if (_chat) {
    _fecharPainel(_chat);
    _chat = nullptr;
  }
  // 12 scoreboard.
  if (tem(CamadaJogo::placar)) {
    if (!_placar) {
      QPointer<JogoTela> tela(&t);
      _placar = new PlacarCompleto(t.estado, [tela] {
        if (!tela) return;
        tela->_placarAberto = false;
        tela->_reconstruir();
      }, &t);
    }
    _placar->setGeometry(t.rect());
    _placar->show();
    _placar->raise();
    // The scoreboard is told to refresh on each pass, since it stays open across many ticks.
    _placar->atualizar();
  } else if (_placar) {
    _fecharPainel(_placar);
    _placar = nullptr;
  }
  // 13 remake vote.
  if (_remake) {
    if (tem(CamadaJogo::remake)) {
      _remake->show();
      _remake->raise();
    } else {
      // Reached when the match has ended. The widget is removed for good, as nothing in
      // `_paineis()` creates it again.
      _remake->hide();
      _remake->deleteLater();
      _remake = nullptr;
    }
  }
  // 14 end screen.
  if (tem(CamadaJogo::fim)) {
    // Unlike the shop, the chat and the scoreboard, the end screen has no closing branch: once
    // created it stays until its callback closes the route with the chosen result.
    if (!_fim) {
      QPointer<JogoTela> tela(&t);
      _fim = new TelaFimPartida(t.estado, [tela](FimPartida f) {
        if (!tela) return;
        if (Navegador* nav = Navegador::de(tela)) nav->fechar(f);
      }, t.partidaId, t.online, &t);
      _fim->setGeometry(t.rect());
      _fim->show();
    }
    _fim->setGeometry(t.rect());
    _fim->raise();
    _fim->atualizar(t._qualidade);
  }
  // 15 the opener's overlay stays on top.
  if (t.overlay) t.overlay->raise();
}

// ---- Top bar ----

void HudJogo::_topo(std::vector<ElementoHud>& l, QSizeF t, QMarginsF seguro, const TP& tp) {
  JogoTela& tela = _tela;
  EstadoCliente& e = tela.estado;
  const double W = larguraMinimapa(t.height());
  // Keeps the arena's proportions: a map 200 wide for an arena twice as wide as high is 100 high.
  // An arena width of 0 gives a square instead of a division by zero.
  const double H = e.arena.largura > 0 ? W * e.arena.altura / e.arena.largura : W;
  const double esq = seguro.left(), topo = seguro.top(), dir = t.width() - seguro.right();

  // Minimap.
  {
    ElementoHud m;
    m.chave = QStringLiteral("minimapa");
    m.ret = QRectF(esq + 8, topo + 6, W, H);
    // The painter gets the visible part of the world, which is the screen size divided by the
    // scale: 1280 pixels at scale 2 show 640 world units. A scale of 0 or less is replaced by 1 to
    // keep the division valid.
    const double escala = tela._escala > 0 ? tela._escala : 1;
    MinimapaPintor pintor{e, tela._camX, tela._camY, t.width() / escala, t.height() / escala};
    m.pintar = [pintor](QPainter& p, const QRectF& r) {
      // The map is clipped and drawn 2 inside the element, hence the size less 4, so that its
      // square corners do not stick out past the rounded border painted afterwards.
      QPainterPath forma;
      forma.addRoundedRect(r.adjusted(2, 2, -2, -2), 8, 8);
      p.save();
      p.setClipPath(forma);
      p.translate(r.topLeft() + QPointF(2, 2));
      pintor.pintar(p, r.size() - QSizeF(4, 4));
      p.restore();
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(QColor(0x8F, 0xC8, 0xFF, 180), 1.2));
      p.drawRoundedRect(r.adjusted(0.6, 0.6, -0.6, -0.6), 9, 9);
    };
    QPointer<JogoTela> pt(&tela);
    // The map's size is captured with the tap, so a press is converted against the same rectangle
    // that was laid out in this pass.
    m.toque = [pt, W, H](QPointF p) {
      if (pt) pt->_olharMapa(p, W, H);
    };
    // A drag repeats the tap's action with the new position, so the view follows the pointer until
    // the release clears the flag.
    m.arrasto = m.toque;
    m.soltar = [pt] {
      if (pt) pt->_olhandoMapa = false;
    };
    // The secondary button walks the hero to that map point; the world beneath gets nothing.
    m.toqueSecundario = [pt, W, H](QPointF p) {
      if (pt) pt->_moverPeloMapa(p, W, H);
    };
    l.push_back(std::move(m));
  }
  // Recentre button.
  if (tela._cameraLivre) {
    QPointer<JogoTela> pt(&tela);
    // With radius 22 the circle starts at esq + W + 16, 8 to the right of the map, and its bottom
    // is at topo + H + 6, level with the map's bottom. The tap square is slightly larger, 48 a
    // side.
    ElementoHud b = hud::botaoRedondo(QStringLiteral("camera_centralizar"), QPointF(esq + W + 16 + 22, topo + H - 38 + 22),
                                      Gx::mira, tema::cor(tema::cores::textoClaro), tp.centralizarCamera(), [pt] {
                                        if (pt) pt->_centralizarCamera();
                                      },
                                      22, 1);
    l.push_back(std::move(b));
  }
  parte([&] { _aliados(l, QPointF(esq + W + 20, topo + 6)); });
  // The gold row starts 14 below the map and is 44 high, so it ends at topo + H + 64 and leaves 12
  // before the status block at + 76. Each block is guarded separately, so one that throws does not
  // take the others with it.
  parte([&] { _ouroEItens(l, QPointF(esq + 8, topo + H + 20), tp); });
  parte([&] {
    for (ElementoHud& s : StatusHeroi(e, tela._definicao(), tp.lingua()).build(QPointF(esq + 8, topo + H + 76), W))
      l.push_back(std::move(s));
  });

  // Score box.
  {
    const auto [meu, outro] = hud::pontos(e);
    const std::optional<int> meta = hud::metaCaptura(e);
    const QString a = QString::number(meu), b = QString::number(outro), rel = hud::relogio(e.tempoPartidaS());
    // Any language other than English and Japanese gets the Portuguese word.
    const QString linhaMeta =
        meta ? (tp.lingua() == u"en" ? QStringLiteral("Goal") : tp.lingua() == u"ja" ? QStringLiteral("目標") : QStringLiteral("Meta")) +
                   QLatin1Char(' ') + QString::number(*meta)
             : QString();
    // Measured with the same size and weight that the paint routine uses; changing one without the
    // other would make the text overflow or sit off its place.
    const double wa = hud::larguraTexto(a, 22, 800), wb = hud::larguraTexto(b, 22, 800);
    const double wr = std::max(hud::larguraTexto(rel, 13, 700), meta ? hud::larguraTexto(linhaMeta, 11, 700) : 0.0);
    // Padding, own score, gap, sword, gap, other score, gap, clock column, padding. With scores 12
    // wide and a clock column of 36 this gives 12 + 12 + 6 + 18 + 6 + 12 + 12 + 36 + 12 = 126. The
    // paint routine walks through the same steps, so both must change together.
    const double w = 12 + wa + 6 + 18 + 6 + wb + 12 + wr + 12;
    ElementoHud s;
    s.chave = QStringLiteral("hud_placar");
    // 30 high, so that the death banner, which starts 34 below the top, lies clear of it.
    s.ret = QRectF(t.width() / 2 - w / 2, topo + 4, w, 30);
    s.nome = tp.placar();
    const int time = e.time;
    // Must name everything the picture depends on, or an old picture would stay on screen. The
    // player's side is included because it decides the two score colours, and the separator keeps
    // scores 1 and 12 apart from 11 and 2.
    s.assinatura = QStringList{QStringLiteral("placar"), a, b, rel, linhaMeta, QString::number(time)}.join(QChar(0x1F));
    s.pintar = [=](QPainter& p, const QRectF& r) {
      caixa(p, r, kFundoCaixa, tema::cor(tema::cores::borda), 1, 10);
      double x = r.left() + 12;
      hud::pintarTexto(p, QRectF(x, r.top(), wa, r.height()), a, 22, 800, hud::corTime(time));
      x += wa + 6;
      icones::desenharEm(p, Gx::espada, QPointF(x + 9, r.center().y()), 18, tema::cor(tema::cores::textoApagado));
      x += 18 + 6;
      hud::pintarTexto(p, QRectF(x, r.top(), wb, r.height()), b, 22, 800, hud::corTime(1 - time));
      x += wb + 12;
      if (meta) {
        hud::pintarTexto(p, QRectF(x, r.top() + 1, wr, 15), rel, 13, 700, tema::cor(tema::cores::textoClaro));
        hud::pintarTexto(p, QRectF(x, r.top() + 15, wr, 14), linhaMeta, 11, 700, QColor::fromRgba(tema::cores::roxo));
      } else {
        hud::pintarTexto(p, QRectF(x, r.top(), wr, r.height()), rel, 13, 700, tema::cor(tema::cores::textoClaro));
      }
    };
    QPointer<JogoTela> pt(&tela);
    s.toque = [pt](QPointF) {
      if (!pt) return;
      pt->_placarAberto = true;
      pt->_reconstruir();
    };
    l.push_back(std::move(s));
  }
  // Centred on the screen and at most 220 wide: a 600 wide window gives 204, and the cap applies
  // from about 647.
  parte([&] { _painelAlvo(l, t.width() / 2, topo + 124, std::min(0.34 * t.width(), 220.0), tp); });

  // Statistics and buttons row, laid out from the right edge.
  {
    // `x` is the left edge of what has been placed so far and moves left with each piece. A piece
    // that is absent takes no room, so the next one closes up to its neighbour.
    double x = dir - 8;
    const double y = topo + 4;
    QPointer<JogoTela> pt(&tela);
    const double op = std::clamp(tela.cfg().op, 0.4, 1.0);
    ElementoHud menu = hud::botaoRedondo(QStringLiteral("hud_menu"), QPointF(x - 24, y + 24), Gx::configuracoes,
                                         tema::cor(tema::cores::textoApagado), tp.menuPausa(), [pt] {
                                           if (pt) pt->_menu();
                                         },
                                         16, op);
    // The step is 48 although the circle is only 32 wide, because `botaoRedondo` makes the tap
    // square at least 48; a smaller step would overlap the tap areas.
    x -= 48;
    ElementoHud placar = hud::botaoRedondo(QStringLiteral("hud_placar_botao"), QPointF(x - 24, y + 24), Gx::ranking,
                                           tema::cor(tema::cores::textoApagado), tp.placar(), [pt] {
                                             if (!pt) return;
                                             pt->_placarAberto = true;
                                             pt->_reconstruir();
                                           },
                                           16, op);
    x -= 48;
    std::optional<ElementoHud> treino;
    if (tela.laboratorio && !tela.observador && !e.fim) {
      treino = tela._menuTreino(tp, QPointF(x - 24, y + 24), op);
      x -= 48;
    }
    // Gathers the readings in placement order, from right to left, for reversal at the end.
    std::vector<ElementoHud> linha;
    const double alturaLinha = 48;
    if (tela.cfg().mp && tela.online) {
      const std::optional<int> ping = e.rede.pingMs;
      const double perda = e.perda();
      const QString texto = hud::textoPing(ping);
      const QColor cor = hud::corPing(ping, perda);
      const double w = 13 + 4 + hud::larguraTexto(texto, 12, 700) + 6;
      x -= w;
      ElementoHud el;
      el.chave = QStringLiteral("hud_ping");
      el.ret = QRectF(x, y, w, alturaLinha);
      el.dica = texto;
      el.pintar = [ping, perda, texto, cor](QPainter& p, const QRectF& r) {
        IconeSinalRede icone(ping, perda, 13);
        // The icon is a widget created just for this paint and not placed in any layout, so it has
        // to be given its size before it can be rendered.
        icone.resize(icone.sizeHint());
        p.save();
        // Half of the icon's 13, which centres it on the row.
        p.translate(r.left(), r.center().y() - 6.5);
        // With DrawChildren alone, QWidget::render leaves out the window background, so no opaque
        // square is painted behind the icon.
        icone.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        p.restore();
        hud::pintarTexto(p, QRectF(r.left() + 17, r.top(), r.width() - 17, r.height()), texto, 12, 700, cor);
      };
      linha.push_back(std::move(el));
      x -= 6;
    }
    if (tela.cfg().fps) {
      // A rate that is not finite is shown as 0, because std::lround has no defined result for it.
      const QString texto = QStringLiteral("FPS %1").arg(std::lround(std::isfinite(tela._fpsMedido) ? tela._fpsMedido : 0));
      const QColor cor = hud::corFps(tela._fpsMedido, tela._fpsAlvo());
      const double w = hud::larguraTexto(texto, 12, 700) + 4;
      x -= w;
      ElementoHud el;
      el.chave = QStringLiteral("hud_fps");
      el.ret = QRectF(x, y, w, alturaLinha);
      el.dica = texto;
      el.pintar = [texto, cor](QPainter& p, const QRectF& r) { hud::pintarTexto(p, r, texto, 12, 700, cor); };
      linha.push_back(std::move(el));
      x -= 6;
    }
    {
      const auto k = hud::kdaSeguro(e);
      const QString kda = QStringLiteral("%1/%2/%3").arg(k[0]).arg(k[1]).arg(k[2]);
      const QString cs = QString::number(hud::creepScore(e));
      const double wk = hud::larguraTexto(kda, 13, 700), wc = hud::larguraTexto(cs, 13, 700);
      // Padding 8, icon 14, gap 4, score, gap 10, icon 14, gap 4, count, padding 8. With texts 40
      // and 16 wide the box is 118 wide. The paint routine's steps of 18 are an icon plus its gap.
      const double w = 8 + 14 + 4 + wk + 10 + 14 + 4 + wc + 8;
      x -= w;
      ElementoHud el;
      el.chave = QStringLiteral("hud_stats");
      el.ret = QRectF(x, y + 6, w, 36);
      el.dica = kda + QStringLiteral(" · ") + cs;
      el.assinatura = QStringLiteral("stats ") + el.dica;
      el.pintar = [=](QPainter& p, const QRectF& r) {
        caixa(p, r, kFundoCaixa, tema::cor(tema::cores::borda), 1, 8);
        double cx = r.left() + 8;
        icones::desenharEm(p, Gx::espada, QPointF(cx + 7, r.center().y()), 14, tema::cor(tema::cores::textoApagado));
        cx += 18;
        hud::pintarTexto(p, QRectF(cx, r.top(), wk, r.height()), kda, 13, 700, tema::cor(tema::cores::textoClaro));
        cx += wk + 10;
        icones::desenharEm(p, Gx::tropa, QPointF(cx + 7, r.center().y()), 14, tema::cor(tema::cores::textoApagado));
        cx += 18;
        hud::pintarTexto(p, QRectF(cx, r.top(), wc, r.height()), cs, 13, 700, tema::cor(tema::cores::textoClaro));
      };
      linha.push_back(std::move(el));
    }
    // Reversed, the list runs from left to right as on screen: statistics, frame rate, ping, then
    // training, scoreboard and menu.
    for (auto it = linha.rbegin(); it != linha.rend(); ++it) l.push_back(std::move(*it));
    if (treino) l.push_back(std::move(*treino));
    l.push_back(std::move(placar));
    l.push_back(std::move(menu));
  }

  // Objective tracker and kill feed; the feed starts 6 below a chip taller than its 40.
  const bool comObjetivo = hud::objetivoSeguido(e).has_value();
  // Without a tracker the feed starts right under the 48 high button row. With one it starts at
  // 96: the chip's offset of 50, its minimum height of 40 and a gap of 6.
  double y = topo + (comObjetivo ? 96 : 52);
  if (comObjetivo)
    parte([&] {
      // `_objetivo` may add nothing, so the last element's key is checked before its bottom edge
      // is used. A chip with all three text lines is 58 high, which moves the feed to 50 + 58 + 6
      // = 114. If the part throws, the feed keeps the 96.
      _objetivo(l, dir - 8, topo + 50, tp);
      if (!l.empty() && l.back().chave == u"hud_objetivo") y = std::max(y, l.back().ret.bottom() + 6);
    });
  int i = 0;
  for (const ItemFeed& f : e.feed) {
    // The key is the row's position and not the kill's identity, so the same kill changes key when
    // the feed shifts.
    _linhaFeed(l, f, i++, dir - 8, y);
    y += 34 + 4;
  }
}

// Returns the rectangles, in the layer's coordinates, of the listed elements as of the last build;
// an element that was not built adds nothing. The keys must match those given where the elements
// are built, so renaming one there silently drops its area here.
std::vector<QRectF> HudJogo::areasSobreOMundo() const {
  std::vector<QRectF> r;
  if (!_camada) return r;
  static const QStringList chaves = {QStringLiteral("minimapa"),         QStringLiteral("hud_placar"),
                                     QStringLiteral("hud_stats"),        QStringLiteral("hud_fps"),
                                     QStringLiteral("hud_ping"),         QStringLiteral("ferramentas_treino"),
                                     QStringLiteral("hud_placar_botao"), QStringLiteral("hud_menu"),
                                     QStringLiteral("hud_objetivo")};
  for (const ElementoHud& el : _camada->elementos())
    if (chaves.contains(el.chave)) r.push_back(el.ret);
  return r;
}

void HudJogo::_linhaFeed(std::vector<ElementoHud>& l, const ItemFeed& f, int i, double direita, double y) {
  EstadoCliente& e = _tela.estado;
  // Any value other than 1 counts as side 0, so both colours are defined, and the victim gets the
  // opposite side's colour.
  const int timeM = f.timeMatador == 1 ? 1 : 0;
  const QColor corM = hud::corTime(timeM), corV = hud::corTime(1 - timeM);
  // A negative slot means no player made the kill and is not looked up. The row then shows a
  // shield, as it also does when the player or the hero's name is not found.
  const Json* jm = f.matador >= 0 ? e.jogadorDoSlot(f.matador) : nullptr;
  const QString heroiM = textoJson(jm, "heroi");
  const bool escudo = f.matador < 0 || !jm || heroiM.isEmpty();
  const QString heroiV = textoJson(e.jogadorDoSlot(f.vitima), "heroi");
  const QString mais = f.assistencias >= 1 ? QStringLiteral("+%1").arg(f.assistencias) : QString();
  const double wMais = mais.isEmpty() ? 0 : hud::larguraTexto(mais, 12, 700) + 4;
  // The fixed parts add up to 95: strip 3, two portraits of 30, the cross 16 and four gaps of 4.
  // `wMais` already contains its own trailing gap and is 0 when nobody assisted.
  const double w = 3 + 4 + 30 + 4 + 16 + 4 + wMais + 30 + 4;
  ElementoHud el;
  el.chave = QStringLiteral("feed_%1").arg(i);
  el.ret = QRectF(direita - w, y, w, 34);
  // The row carries no signature, so it is painted anew with each change of the layer and a
  // portrait appears as soon as its image is there. It has no tap either, so presses go through to
  // the world.
  el.pintar = [=](QPainter& p, const QRectF& r) {
    p.fillRect(r, tema::cor(tema::cores::preto, 153 / 255.0));
    p.fillRect(QRectF(r.left(), r.top(), 3, r.height()), corM);
    double x = r.left() + 7;
    const QRectF rm(x, r.top() + 2, 30, 30);
    if (escudo) {
      p.fillRect(rm, tema::cor(tema::cores::painelEscuro));
      icones::desenharEm(p, Gx::escudo, rm.center(), 18, tema::cor(tema::cores::branco, 138 / 255.0));
    } else {
      hud::pintarImg(p, rm, hud::caminhoHeroi(heroiM), Gx::perfil);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(corM, 2));
    p.drawRect(rm.adjusted(1, 1, -1, -1));
    x += 30 + 4;
    icones::desenharEm(p, Gx::fechar, QPointF(x + 8, r.center().y()), 16, corM);
    x += 16 + 4;
    if (!mais.isEmpty()) {
      hud::pintarTexto(p, QRectF(x, r.top(), wMais, r.height()), mais, 12, 700, tema::cor(tema::cores::textoApagado));
      x += wMais;
    }
    const QRectF rv(x, r.top() + 2, 30, 30);
    hud::pintarImg(p, rv, hud::caminhoHeroi(heroiV), Gx::perfil);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(corV, 2));
    p.drawRect(rv.adjusted(1, 1, -1, -1));
  };
  l.push_back(std::move(el));
}

// ---- Gold, quick items, allies and tactics ----

void HudJogo::_ouroEItens(std::vector<ElementoHud>& l, QPointF origem, const TP& tp) {
  JogoTela& tela = _tela;
  EstadoCliente& e = tela.estado;
  const std::vector<QString> lista =
      hud::listaRapida(e, hud::proximoItem(e, Loadouts::i().itensDaLoja(tela._definicao())));
  const int ouro = e.ouro();
  const bool aqui = e.lojaAqui();
  bool algumAcessivel = false;
  // An id with no item definition is skipped. One affordable item is enough to highlight the box,
  // and only while the hero is where the shop can be used.
  for (const QString& id : lista)
    if (const ItemDef* d = itens::itemPorId(id.toStdString()); d && ouro >= e.precoCompra(*d)) algumAcessivel = true;
  ElementoHud g;
  g.chave = QStringLiteral("hud_ouro");
  g.ret = QRectF(origem, QSizeF(48, 44));
  g.nome = tp.loja();
  g.dica = tp.loja();
  const bool cheio = aqui && algumAcessivel;
  {
    // The image's cache key is part of the signature, so the picture painted with the substitute
    // glyph is replaced once the coin image arrives and the key is no longer 0.
    const std::optional<QImage> moeda = ArtePartida::img(QStringLiteral("assets/art/moedas/ouro.png"));
    g.assinatura = QStringLiteral("ouro %1 %2 %3").arg(ouro).arg(cheio ? 1 : 0).arg(moeda ? moeda->cacheKey() : 0);
  }
  g.pintar = [ouro, cheio](QPainter& p, const QRectF& r) {
    caixa(p, r, kFundoCaixa, cheio ? tema::cor(tema::cores::ouro) : tema::cor(tema::cores::ouro, 0.5), cheio ? 2 : 1.2, 8);
    const QRectF moeda(r.center().x() - 7.5, r.top() + 6, 15, 15);
    if (std::optional<QImage> img = ArtePartida::img(QStringLiteral("assets/art/moedas/ouro.png"))) p.drawImage(moeda, *img);
    else icones::desenhar(p, Gx::loja, moeda, tema::cor(tema::cores::ouro));
    const QString t = QString::number(ouro);
    // Shrinks the font so that large amounts fit the 42 between the paddings: text measuring 56 at
    // size 12 is drawn at 12 × 42 / 56 = 9. Short text stays at 12, and the lower bound of 1 keeps
    // the divisor from being 0.
    const double tam = std::min(12.0, 12.0 * (r.width() - 6) / std::max(1.0, hud::larguraTexto(t, 12, 800)));
    hud::pintarTexto(p, QRectF(r.left() + 3, r.top() + 22, r.width() - 6, 18), t, tam, 800, tema::cor(tema::cores::ouro),
                     Qt::AlignCenter);
  };
  QPointer<JogoTela> pt(&tela);
  g.toque = [pt](QPointF) {
    if (pt) pt->_abrirLoja();
  };
  l.push_back(std::move(g));
  // The first item is 56 from the row's origin, the box's 48 plus a gap of 8, and the next ones
  // follow every 52.
  double x = origem.x() + 48;
  for (const QString& id : lista) {
    x += 8;
    l.push_back(_itemRapido(id, QPointF(x, origem.y()), tp));
    x += 44;
  }
}

ElementoHud HudJogo::_itemRapido(const QString& id, QPointF origem, const TP& tp) {
  JogoTela& tela = _tela;
  EstadoCliente& e = tela.estado;
  const ItemDef* d = itens::itemPorId(id.toStdString());
  // An unknown id gets price 0, but `acessivel` also requires a definition, so it is shown dimmed
  // and cannot be tapped.
  const int preco = d ? e.precoCompra(*d) : 0;
  const bool acessivel = d && e.ouro() >= preco;
  const bool compravel = acessivel && e.lojaAqui();
  ElementoHud el;
  el.chave = QStringLiteral("rapido_") + id;
  el.ret = QRectF(origem, QSizeF(44, 44));
  el.nome = d ? textoL(d->nome, tp.lingua()) : id;
  el.dica = el.nome;
  // Three states share this scale: can be bought now, affordable but away from the shop, and too
  // expensive. Border, badge and tap below follow the same three.
  el.opacidade = compravel ? 1 : acessivel ? 0.85 : 0.55;
  const QString caminho = hud::caminhoItem(id);
  {
    const std::optional<QImage> arte = caminho.isEmpty() ? std::nullopt : ArtePartida::img(caminho);
    // The state is written as 2, 1 or 0 because it decides border and badge. The opacity is not
    // needed here, since the layer compares it separately.
    el.assinatura = QStringList{QStringLiteral("rapido"), caminho, QString::number(arte ? arte->cacheKey() : 0),
                                QString::number(preco), QString::number(compravel ? 2 : acessivel ? 1 : 0)}
                        .join(QChar(0x1F));
  }
  el.pintar = [=](QPainter& p, const QRectF& r) {
    hud::pintarImg(p, r, caminho, Gx::loja, 6);
    p.fillRect(QRectF(r.left(), r.bottom() - 13, r.width(), 13), tema::cor(tema::cores::preto, 190 / 255.0));
    hud::pintarTexto(p, QRectF(r.left(), r.bottom() - 13, r.width(), 13), QString::number(preco), 10, 800,
                     tema::cor(tema::cores::ouro), Qt::AlignCenter);
    const QColor borda = compravel   ? tema::cor(tema::cores::ouro)
                         : acessivel ? tema::cor(tema::cores::ouro, 0.55)
                                     : QColor(0x7F, 0xC8, 0xFF, 84);
    p.setBrush(Qt::NoBrush);
    const double lb = compravel ? 2 : 1.2;
    p.setPen(QPen(borda, lb));
    p.drawRoundedRect(r.adjusted(lb / 2, lb / 2, -lb / 2, -lb / 2), 6, 6);
    // The small shop badge marks an item that the gold covers but that cannot be bought from where
    // the hero stands.
    if (acessivel && !compravel) {
      const QPointF c(r.right() - 7, r.top() + 7);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::black);
      p.drawEllipse(c, 7, 7);
      icones::desenharEm(p, Gx::loja, c, 10, tema::cor(tema::cores::ouro));
    }
  };
  // An item that is too expensive gets no tap, so a press on it goes to the world beneath.
  if (acessivel) {
    QPointer<JogoTela> pt(&tela);
    const std::string idS = id.toStdString();
    el.toque = [pt, idS, compravel](QPointF) {
      if (!pt) return;
      // The choice was fixed when the element was built; the next tick builds a new closure with
      // the current answer.
      if (compravel) {
        if (pt->cfg().vb) pt->_vibrar();
        pt->_enviar({{"t", "comprar"}, {"item", idS}});
        SomPartida::tocar(QStringLiteral("ouro"));
      } else {
        // Sets how long the shop notice lasts, 2.5 on from the client's clock, and rebuilds at
        // once so that it shows without waiting for the next tick.
        pt->_avisoLojaAte = pt->estado.relogio + 2.5;
        pt->_reconstruir();
      }
    };
  }
  return el;
}

void HudJogo::_aliados(std::vector<ElementoHud>& l, QPointF origem) {
  EstadoCliente& e = _tela.estado;
  double x = origem.x();
  int i = 0;
  const QColor borda = tema::comOpacidade(hud::corTime(e.time), 0.8);
  for (const hud::Aliado& a : hud::aliados(e)) {
    ElementoHud el;
    el.chave = QStringLiteral("aliado_%1").arg(i++);
    el.ret = QRectF(x, origem.y(), 30, 36);
    const QString caminho = hud::caminhoHeroi(a.heroi);
    const std::optional<QImage> arte = caminho.isEmpty() ? std::nullopt : ArtePartida::img(caminho);
    // Seventeen significant digits tell any two different doubles apart, so even the smallest
    // change in health repaints the bar. The border colour is included because it depends on the
    // player's side.
    el.assinatura = QStringLiteral("aliado %1 %2 %3 %4 %5")
                        .arg(caminho)
                        .arg(arte ? arte->cacheKey() : 0)
                        .arg(a.vivo ? 1 : 0)
                        .arg(a.vida, 0, 'g', 17)
                        .arg(borda.rgba(), 0, 16);
    el.pintar = [a, caminho, borda](QPainter& p, const QRectF& r) {
      const QRectF c(r.left(), r.top(), 30, 30);
      // A radius of 15, half the side, makes the portrait a circle.
      hud::pintarImg(p, c, caminho, Gx::perfil, 15);
      if (!a.vivo) {
        p.setPen(Qt::NoPen);
        p.setBrush(tema::cor(tema::cores::preto, 204 / 255.0));
        p.drawEllipse(c);
      }
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(borda, 1.5));
      p.drawEllipse(c.adjusted(0.75, 0.75, -0.75, -0.75));
      const QRectF barra(r.left() + 1, c.bottom() + 2, 28, 4);
      p.fillRect(barra, QColor(0x10, 0x1A, 0x24));
      // Health is used as a fraction: 0.5 fills 14 of the bar's 28.
      p.fillRect(QRectF(barra.topLeft(), QSizeF(28 * a.vida, 4)), QColor(0x3F, 0xD2, 0x7A));
    };
    l.push_back(std::move(el));
    x += 30 + 5;
  }
}

ElementoHud HudJogo::_botaoTatico(const QString& k, const QString& nome, const QString& texto,
                                  std::function<void()> aoTocar, QColor cor) {
  ElementoHud el;
  el.chave = QStringLiteral("tatica_") + k;
  // At least 44 wide to stay easy to hit; a text measuring 40 gives 56. The rectangle starts at
  // the origin, and the caller moves it once the whole row's width is known.
  const double w = std::max(44.0, hud::larguraTexto(texto, 12, 800) + 16);
  el.ret = QRectF(0, 0, w, 44);
  el.nome = nome;
  el.dica = nome;
  el.pintar = [texto, cor](QPainter& p, const QRectF& r) {
    caixa(p, r, tema::cor(tema::cores::caixaHud, 240 / 255.0), cor, 1, 8);
    hud::pintarTexto(p, r, texto, 12, 800, cor, Qt::AlignCenter);
  };
  // With an empty function the element gets no tap at all. Wrapping it regardless would take the
  // press and then call an empty std::function, which throws.
  if (aoTocar) el.toque = [aoTocar = std::move(aoTocar)](QPointF) { aoTocar(); };
  return el;
}

void HudJogo::_hudTaticas(std::vector<ElementoHud>& l, QSizeF t, QMarginsF seguro, const TP& tp) {
  JogoTela& tela = _tela;
  EstadoCliente& e = tela.estado;
  QPointer<JogoTela> pt(&tela);
  std::vector<ElementoHud> linha;
  if (const std::optional<Frasco> f = e.frasco()) {
    const int ms = e.frascoMs();
    std::function<void()> toque;
    // Only a flask with no time left can be used; otherwise the button shows the text for the
    // remaining time and takes no tap.
    if (ms == 0)
      toque = [pt] {
        if (pt) pt->_enviar({{"t", "frasco"}});
      };
    linha.push_back(_botaoTatico(QStringLiteral("frasco"), textoL(f->nome(), tp.lingua()), hud::textoFrasco(ms),
                                 std::move(toque), QColor::fromRgba(tema::cores::acento)));
  }
  if (e.beneficioTatico())
    for (BeneficioTatico b : BeneficioTatico::valores()) {
      const std::string k(b.id());
      const QString nome = textoL(b.nome(), tp.lingua());
      linha.push_back(_botaoTatico(QString::fromStdString(k), nome, nome, [pt, k] {
        if (pt) pt->_enviar({{"t", "beneficio"}, {"k", k}});
      }, tema::cor(tema::cores::ouro)));
    }
  if (linha.empty()) return;
  // Starts at -4 because the loop adds a gap after each button, the last one included: widths of
  // 44 and 60 give -4 + 48 + 64 = 108, which is 44 + 4 + 60.
  double total = -4;
  for (const ElementoHud& b : linha) total += b.ret.width() + 4;
  const double esq = seguro.left() + 8, dir = t.width() - seguro.right() - 8;
  double x = esq + (dir - esq - total) / 2;
  // Above the action bar: 88 from the bottom, or higher when the bar (with its health line and
  // level-up row) is taller than that.
  double base = t.height() - seguro.bottom() - 88;
  for (const ElementoHud& b : l)
    if (b.chave == u"hud_desktop") base = std::min(base, b.ret.top() - 6);
  for (ElementoHud& b : linha) {
    b.ret.moveTo(x, base - 44);
    x += b.ret.width() + 4;
    l.push_back(std::move(b));
  }
}

// ---- Objective tracker ----

void HudJogo::_olharObjetivo(double x, double y) {
  JogoTela& tela = _tela;
  // Uses the same flag as a press on the minimap, but no release will clear it here, so a timer
  // does after two seconds. The screen is the timer's context, so the call is dropped if the
  // screen is destroyed first.
  tela._olhandoMapa = true;
  tela._camX = x;
  tela._camY = y;
  QPointer<JogoTela> pt(&tela);
  QTimer::singleShot(2000, &tela, [pt] {
    if (pt) pt->_olhandoMapa = false;
  });
}

void HudJogo::_objetivo(std::vector<ElementoHud>& l, double direita, double y, const TP&) {
  EstadoCliente& e = _tela.estado;
  const std::optional<ObjetivoMapa> o = hud::objetivoSeguido(e);
  if (!o) return;
  const hud::LinhasObjetivo t = hud::linhasObjetivo(e, *o);
  // The sentinel's own icon needs both the rule set and the objective's name to match; otherwise
  // the chip falls back to a glyph from the kit.
  const bool sentinelaR205 = t.r205 && o->nome == u"sentinela";
  const int tipo = e.tipoSentinelaAtual();
  const QColor cor = QColor::fromRgba(o->vivo ? tema::cores::ouro : tema::cores::acento);
  double wTexto = hud::larguraTexto(t.status, 12, 800);
  if (t.proxima) wTexto = std::max(wTexto, hud::larguraTexto(*t.proxima, 10, 600));
  const QString ancia = t.anciaS ? QStringLiteral("%1s").arg(*t.anciaS) : QString();
  // Padding, icon, gap and right margin add 46 to the widest of the first two lines, so a text of
  // 100 gives a chip of 146. Longer texts stop at 260.
  const double w = std::min(260.0, 10 + 18 + 6 + wTexto + 12);
  // The text column: the status line, the next type, the elder row while its timer runs (an
  // empty row takes no height); the icon and the column are centred on the chip's height.
  const double coluna = 16.0 + (t.proxima ? 14 : 0) + (t.anciaS ? 14 : 0);
  // One line gives 8 + 16 + 6 = 30, raised to 40; two lines give 44 and three give 58. `_topo`
  // reads this height to place the feed.
  const double h = std::max(40.0, 8 + coluna + 6);
  ElementoHud el;
  el.chave = QStringLiteral("hud_objetivo");
  el.ret = QRectF(direita - w, y, w, h);
  el.nome = t.rotulo;
  {
    // The sentinel icons' art, as their painter finds it now.
    const auto arte = [](int k) {
      const std::optional<QImage> i = ArtePartida::img(sentinela::caminhoIcone(k));
      return QString::number(i ? i->cacheKey() : 0);
    };
    // Joins whatever the painter uses, the art's cache keys included, so that a late image
    // repaints the chip. The "p" before the next type keeps an empty text apart from none, and the
    // type is written as -1 when its icon is not drawn.
    el.assinatura = QStringList{QStringLiteral("objetivo"), t.status, t.proxima ? QStringLiteral("p") + *t.proxima : QString(),
                                ancia, QString::number(cor.rgba(), 16), QString::number(sentinelaR205 ? tipo : -1),
                                o->nome == u"colosso" ? QStringLiteral("c") : QStringLiteral("o"),
                                sentinelaR205 ? arte(tipo) : QString(), t.anciaS ? arte(4) : QString()}
                        .join(QChar(0x1F));
  }
  el.pintar = [=](QPainter& p, const QRectF& r) {
    caixa(p, r, tema::cor(tema::cores::campo, 204 / 255.0), tema::comOpacidade(cor, 0.7), 1.4, 14);
    const QRectF icone(r.left() + 10, r.center().y() - 9, 18, 18);
    if (sentinelaR205) IconeSentinela::pintar(p, icone, tipo);
    else icones::desenhar(p, o->nome == u"colosso" ? Gx::escudo : Gx::olho, icone, cor);
    const double x = icone.right() + 6, wt = r.right() - 8 - x;
    double ty = r.top() + (r.height() - coluna) / 2;
    hud::pintarTexto(p, QRectF(x, ty, wt, 16), t.status, 12, 800, tema::cor(tema::cores::textoClaro));
    ty += 16;
    if (t.proxima) {
      hud::pintarTexto(p, QRectF(x, ty, wt, 14), *t.proxima, 10, 600, tema::cor(tema::cores::textoApagado));
      ty += 14;
    }
    if (t.anciaS) {
      IconeSentinela::pintar(p, QRectF(x, ty + 1, 12, 12), 4);
      hud::pintarTexto(p, QRectF(x + 15, ty, wt - 15, 14), ancia, 10, 700, tema::cor(tema::cores::ouro));
    }
  };
  // Only the coordinates are captured, so a later tap looks at the place the objective had when
  // this element was built.
  const double ox = o->x, oy = o->y;
  QPointer<HudJogo> eu(this);
  el.toque = [eu, ox, oy](QPointF) {
    if (eu) eu->_olharObjetivo(ox, oy);
  };
  l.push_back(std::move(el));
}

// ---- Target panel ----

void HudJogo::_painelAlvo(std::vector<ElementoHud>& l, double centroX, double y, double largura, const TP& tp) {
  JogoTela& tela = _tela;
  EstadoCliente& e = tela.estado;
  const std::optional<hud::AlvoPainel> a = hud::alvoDoPainel(e, tela._alvoValido(tela._alvoSelecionado));
  if (!a) return;
  // A copy, because the paint closure keeps it and may run after the state has moved on.
  const UnidadeR u = a->unidade;
  // Sides 0 and 1 are drawn in red, and a unit of any other side in orange.
  const bool inimigo = u.time == 0 || u.time == 1;
  const QColor tom = inimigo ? tema::cor(tema::cores::vermelhoInimigo) : QColor(0xFF, 0xA9, 0x4D);
  const QColor corBarra = inimigo ? QColor(0xE0, 0x41, 0x4F) : QColor(0xE0, 0x8A, 0x2E);
  const bool travado = a->travado;
  const QString titulo = hud::tituloAlvo(e, u);
  QString retrato;
  Gx reserva = Gx::mira;
  if (u.heroi()) {
    QString h = textoJson(e.jogadorDoSlot(u.slot()), "heroi");
    if (h.isEmpty()) {
      // Used when the player's data names no hero: the unit's own index picks one from the table,
      // clamped so that a value outside the table cannot read past its ends.
      const int idx = std::clamp(u.heroiIdx(), 0, static_cast<int>(herois::tabelaHerois.size()) - 1);
      const std::string_view id = herois::tabelaHerois[static_cast<std::size_t>(idx)].id;
      h = QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size()));
    }
    retrato = hud::caminhoHeroi(h);
    reserva = Gx::perfil;
  } else {
    // The variant is passed as -1 only for type 8 when the 205 rules are off; in the other cases
    // it is read from the unit.
    const int variante = u.tipo != 8 || e.regras205() ? u._extra(0, 0) : -1;
    retrato = ArtePartida::unidade(u.tipo, u.time, variante);
    reserva = u.tipo == 4 || u.tipo == 5 ? Gx::torre : Gx::mira;
  }
  ElementoHud el;
  el.chave = QStringLiteral("hud_alvo");
  el.ret = QRectF(centroX - largura / 2, y, largura, 48);
  el.nome = tp.soltarAlvo();
  el.dica = titulo;
  // The divisor is at least 1, so a maximum of 0 causes no division by zero, and the clamp keeps
  // the bar within its track: 750 of 1000 gives 0.75, while 1200 of 1000 gives 1.
  const double fracao = std::clamp(static_cast<double>(u.vida) / std::max(1, u.vidaMax), 0.0, 1.0);
  const QString vida = QStringLiteral("%1/%2").arg(u.vida).arg(u.vidaMax);
  const double tamTitulo = u.heroi() ? 12 : 11;
  el.pintar = [=](QPainter& p, const QRectF& r) {
    caixa(p, r, QColor(0x12, 0x06, 0x0A, 204), travado ? tom : tema::comOpacidade(tom, 0.6), travado ? 1.6 : 1.0, 16);
    const QRectF c(r.left() + 10, r.center().y() - 13, 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1A, 0x0A, 0x0E));
    p.drawEllipse(c);
    if (u.heroi()) {
      hud::pintarImg(p, c, retrato, reserva, 13);
    } else if (std::optional<QImage> img = retrato.isEmpty() ? std::nullopt : ArtePartida::img(retrato)) {
      // Fits the image inside the circle's box without distorting it, then centres it, so a tall
      // image leaves room at its sides.
      const QSizeF s = img->size().scaled(c.size().toSize(), Qt::KeepAspectRatio);
      p.drawImage(QRectF(c.center() - QPointF(s.width() / 2, s.height() / 2), s), *img);
    } else {
      icones::desenharEm(p, reserva, c.center(), 16, tom);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(tom, 1.4));
    p.drawEllipse(c.adjusted(0.7, 0.7, -0.7, -0.7));
    // A locked target keeps 28 free on the right for the lock mark, against 10 otherwise, so the
    // title and the bar end before it.
    const double x = c.right() + 8, fim = r.right() - (travado ? 28 : 10);
    hud::pintarTexto(p, QRectF(x, r.top() + 5, fim - x, 16), titulo, tamTitulo, 700, tema::cor(tema::cores::textoApagado));
    const QRectF barra(x, r.top() + 5 + 16 + 3, std::max(0.0, fim - x), 14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x24, 0x10, 0x14));
    p.drawRoundedRect(barra, 4, 4);
    p.setBrush(corBarra);
    p.drawRoundedRect(QRectF(barra.topLeft(), QSizeF(barra.width() * fracao, barra.height())), 4, 4);
    // Shrinks the numbers to fit a narrow bar: text of 56 plus 4 of margin in a bar of 30 is drawn
    // at 10 × 30 / 60 = 5.
    const double tam = std::min(10.0, 10.0 * barra.width() / std::max(1.0, hud::larguraTexto(vida, 10, 700) + 4));
    hud::pintarTexto(p, barra, vida, tam, 700, Qt::white, Qt::AlignCenter);
    if (travado) icones::desenharEm(p, Gx::mira, QPointF(r.right() - 17, r.center().y()), 14, tom);
  };
  QPointer<JogoTela> pt(&tela);
  // Tapping the panel drops the selection, and the rebuild decides again whether a target is left
  // to show.
  el.toque = [pt](QPointF) {
    if (!pt) return;
    pt->_alvoSelecionado.reset();
    pt->_reconstruir();
  };
  l.push_back(std::move(el));
}
