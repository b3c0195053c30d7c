/*
 * Builds the lobby's side column and keeps it in step with the app state while replacing as few
 * widgets as it can. Lobby redraws and the start or end of the queue lead to atualizar, which
 * compares a signature of the state with the last one and calls construir only when it differs.
 * The friend rows are then matched one by one against a cache, and the queue panel is added,
 * refreshed or removed. Invitations have their own signal and are remade by construirConvites.
 * construir has to run before the other steps, since it creates the layouts they fill.
 */
#include "src/telas/lobby/lobby_social.hpp"

#include "src/api.hpp"
#include "src/chat_social/entrada_chat_social.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/fila.hpp"
#include "src/servicos/som.hpp"
#include "src/telas/lobby/lobby_interno.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "src/widgets/convite_grupo.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using lobby_detalhe::semEsperar;

namespace {

using tema::cores::ouro;

// A plain QWidget paints its palette's Window colour only with autoFillBackground on, so both
// settings are needed for the line to show.
QWidget* divisor() {
  auto* d = new QWidget;
  d->setFixedHeight(1);
  d->setAutoFillBackground(true);
  QPalette p = d->palette();
  p.setColor(QPalette::Window, tema::cor(tema::cores::borda, 0x55 / 255.0));
  d->setPalette(p);
  return d;
}

// A reward amount from the state document: a finite number in range, else absent (0).
int valorPremio(const Json& valores, const char* chave) {
  if (!valores.is_object()) return 0;
  const auto it = valores.find(chave);
  if (it == valores.end() || !it->is_number()) return 0;
  const double v = it->get<double>();
  // The range is checked before the cast, because converting a non-finite or too large double to
  // int is undefined. So 12.9 gives 12, while -5 and 3000000000 give 0.
  if (!std::isfinite(v) || v < 0 || v > 2147483647.0) return 0;
  return static_cast<int>(std::floor(v));
}

// Returns a copy, and an empty object when the member is missing or no map, so that calls can be
// nested without checks in between.
Json membroMapa(const Json& m, const char* chave) {
  if (!m.is_object()) return Json::object();
  const auto it = m.find(chave);
  return it != m.end() && it->is_object() ? *it : Json::object();
}

// Prefers the small photo and falls back to the full one when there is none.
QString fotoDe(const Json& j) {
  const QString mini = textoServidor(j, "foto_mini_url");
  return mini.isEmpty() ? textoServidor(j, "foto_url") : mini;
}

// One friend: avatar, name and presence; the invite button for an online friend; a tap
// elsewhere opens the profile.
class LinhaAmigo final : public ToqueVorane {
public:
  // The base starts with no child and no actions; the body is built here and handed over by
  // definirFilho and definir once _id and the texts exist.
  LinhaAmigo(Jogo& jogo, const Json& amigo, const Textos& tx)
      : ToqueVorane(nullptr, {}), _id(textoServidor(amigo, "id")) {
    setObjectName(QStringLiteral("amigo-") + _id);
    const QString nome = textoServidor(amigo, "nome");
    const QString presenca = convite_grupo::presencaDe(amigo);
    auto* corpo = new QWidget;
    auto* l = new QHBoxLayout(corpo);
    l->setContentsMargins(4, 4, 0, 4);
    l->setSpacing(8);
    l->addWidget(new AvatarVorane({.id = _id,
                                   .nome = nome,
                                   .avatar = textoServidor(amigo, "avatar"),
                                   .moldura = textoServidor(amigo, "moldura"),
                                   .fotoUrl = fotoDe(amigo),
                                   .base = jogo.api.base,
                                   .tamanho = 32}));
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    auto* n = new TextoVorane(nome, tema::corpoEstilo(13, {.peso = 700}));
    n->definirMaxLinhas(1);
    textos->addWidget(n);
    _presenca = new TextoVorane(tx.t(QStringLiteral("presenca_") + presenca),
                                tema::corpoEstilo(11, {.cor = convite_grupo::corDoEstado(presenca)}));
    _presenca->definirMaxLinhas(1);
    textos->addWidget(_presenca);
    l->addLayout(textos, 1);
    // For the other presences _convidar stays null, so callers of convidar() have to check it.
    if (presenca == QLatin1String("online")) {
      const QString id = _id;
      _convidar = new IconeToque(Gx::grupo, {.aoTocar = [this, &jogo, id, nome] {
                                               semEsperar(convite_grupo::convidarParaTime(this, jogo, id, nome, true));
                                             },
                                             .rotulo = tx.t(QStringLiteral("convidar_time_x"), {{QStringLiteral("x"), nome}}),
                                             .cor = QColor::fromRgba(ouro),
                                             .tamanho = 18});
      _convidar->setObjectName(QStringLiteral("pc_convidar_") + _id);
      l->addWidget(_convidar);
    }
    definirFilho(corpo);
    // Clearing the alignment lets the body fill the whole row instead of shrinking to its size
    // hint.
    layout()->setAlignment(corpo, Qt::Alignment());
    definir({.aoTocar = [this, &jogo] { semEsperar(Nav::perfilDe(this, jogo, _id)); }, .rotulo = nome, .tamanhoMinimo = 44});
  }
  IconeToque* convidar() const { return _convidar; }
  TextoVorane* presenca() const { return _presenca; }

private:
  // Kept as a member because the profile tap reads it through this long after the constructor has
  // returned.
  QString _id;
  IconeToque* _convidar = nullptr;
  TextoVorane* _presenca = nullptr;
};

}  // namespace

// ---- The card painter ----

CartaoPintor::CartaoPintor(QColor cor, QWidget* pai) : QWidget(pai), _cor(cor) {
  // The card is only a backdrop, so mouse events pass through it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CartaoPintor::definirCor(QColor cor) {
  if (cor == _cor) return;
  _cor = cor;
  update();
}

// Cuts the top right and bottom left corners. For 200 x 44 the path runs (0,0), (192,0), (200,8),
// (200,44), (8,44), (0,36).
QPainterPath CartaoPintor::contorno(const QSizeF& t) {
  const double w = t.width(), h = t.height();
  QPainterPath c;
  c.moveTo(0, 0);
  c.lineTo(w - 8, 0);
  c.lineTo(w, 8);
  c.lineTo(w, h);
  c.lineTo(8, h);
  c.lineTo(0, h - 8);
  c.closeSubpath();
  return c;
}

void CartaoPintor::paintEvent(QPaintEvent*) {
  ++_pinturas;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath c = contorno(size());
  p.fillPath(c, tema::cor(tema::cores::cartao, 0xBB / 255.0));
  p.save();
  // The clip holds the accent strip inside the cut outline; restore() then drops it, so the border
  // drawn afterwards is not trimmed along the diagonals.
  p.setClipPath(c);
  QColor faixa = _cor;
  faixa.setAlphaF(0.14);
  p.fillRect(QRectF(0, 0, 0.35 * width(), height()), faixa);
  p.restore();
  QColor borda = QColor::fromRgba(ouro);
  borda.setAlphaF(0.35);
  p.setPen(QPen(borda, 1));
  p.drawPath(c);
  // The bar ends where the cut corner begins: at height 44 it is 32 tall, from 4 to 36. Below a
  // height of 12 the max keeps it from turning negative.
  p.fillRect(QRectF(0, 4, 3, std::max(0, height() - 12)), _cor);
}

// ---- The level reward ----

std::optional<RecompensaNivel::Valores> RecompensaNivel::valores(const Jogo& jogo) {
  const Json doc = jogo.estado.value_or(Json::object());
  // A missing document, evento or valores ends up as an empty map here, which reads as amounts of
  // 0 and so as no card.
  const Json valores = membroMapa(membroMapa(doc, "evento"), "valores");
  Valores v;
  v.nivel = jogo.nivel() + 1;
  v.lumens = valorPremio(valores, "nivel_premio_lumens");
  // At level 19 the next level is 20 and the prismas are read; at level 20 the next is 21 and they
  // stay 0.
  v.prismas = v.nivel % 10 == 0 ? valorPremio(valores, "nivel_premio_prismas_10") : 0;
  if (v.lumens < 1 && v.prismas < 1) return std::nullopt;
  return v;
}

RecompensaNivel::RecompensaNivel(Jogo& jogo_, Valores valores, QWidget* pai) : QWidget(pai), jogo(jogo_), v(valores) {
  setObjectName(QStringLiteral("recompensa-nivel"));
  const Textos tx(jogo.lingua);
  // The card is a child outside the layout: resizeEvent gives it its size, and lower() below keeps
  // it behind the tap area.
  auto* fundo = new CartaoPintor(QColor::fromRgba(ouro), this);
  auto* corpo = new QWidget;
  auto* l = new QHBoxLayout(corpo);
  l->setContentsMargins(12, 6, 10, 6);
  auto* col = new QVBoxLayout;
  col->setSpacing(2);
  auto* rot = new TextoVorane(tx.t(QStringLiteral("lb_recompensa_nivel"), {{QStringLiteral("n"), tx.n(v.nivel)}}),
                              tema::corpoEstilo(11, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  rot->definirMaxLinhas(1);
  col->addWidget(rot);
  auto* valoresL = new QHBoxLayout;
  valoresL->setSpacing(4);
  if (v.lumens > 0) {
    valoresL->addWidget(new IconeMoeda(QStringLiteral("lumens"), 16));
    valoresL->addWidget(new TextoVorane(tx.n(v.lumens), tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::ciano), .peso = 700})));
  }
  if (v.prismas > 0) {
    valoresL->addWidget(new IconeMoeda(QStringLiteral("prismas"), 16));
    valoresL->addWidget(new TextoVorane(tx.n(v.prismas), tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::roxo), .peso = 700})));
  }
  valoresL->addStretch(1);
  col->addLayout(valoresL);
  l->addLayout(col, 1);
  l->addWidget(icones::iconeDe(Gx::presente, QColor::fromRgba(ouro), 20));
  // rotuloAcessivel can be called this early because it needs only jogo and v, both set before the
  // constructor's body.
  auto* toque = new ToqueVorane(corpo, {.aoTocar = [this] { semEsperar(Nav::perfil(this, jogo)); }, .rotulo = rotuloAcessivel()});
  toque->setObjectName(QStringLiteral("recompensa-nivel-toque"));
  toque->layout()->setAlignment(corpo, Qt::Alignment());
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(toque);
  fundo->lower();
  setMinimumHeight(44);
  _toque = toque;
  _fundo = fundo;
}

// No layout manages the card, so without this it would keep its initial size.
void RecompensaNivel::resizeEvent(QResizeEvent*) { _fundo->setGeometry(rect()); }

// Speaks the same amounts the card shows and leaves out one that is 0.
QString RecompensaNivel::rotuloAcessivel() const {
  const Textos tx(jogo.lingua);
  const QString rotulo = tx.t(QStringLiteral("lb_recompensa_nivel"), {{QStringLiteral("n"), tx.n(v.nivel)}});
  const QString l = v.lumens >= 1 ? tx.n(v.lumens) + QStringLiteral(" Lumens") : QString();
  const QString p = v.prismas >= 1 ? tx.n(v.prismas) + QStringLiteral(" Prismas") : QString();
  return rotulo + QStringLiteral(": ") + l + QLatin1Char(' ') + p;
}

// Forwards to the inner tap area, so a call from code takes the same path as a real tap.
void RecompensaNivel::tocar() { _toque->tocar(); }

// ---- The column ----

SocialPc::SocialPc(LobbyState& lobby_, QWidget* pai) : QWidget(pai), lobby(lobby_) {
  setObjectName(QStringLiteral("lobby-social"));
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(10, 10, 8, 8);
  _layout->setSpacing(0);
  // Compares being queued with having a panel, so only entering or leaving the queue updates the
  // column; other queue changes are ignored here.
  connect(&lobby.jogo.fila(), &Fila::mudou, this, [this] {
    const bool naFila = lobby.jogo.fila().estado != EstadoFila::parada;
    if (naFila != (_painel != nullptr)) atualizar();
  });
  connect(&lobby, &LobbyState::redesenhado, this, &SocialPc::atualizar);
  // Invitations are not part of the signature in atualizar, so their changes have to reach
  // construirConvites directly.
  connect(&lobby.jogo.convitesGrupo, &NotificadorBase::mudou, this, &SocialPc::construirConvites);
  atualizar();
}

// Works out the presence rank once per friend, before the map is moved away, and drops entries
// that are not objects.
std::vector<Json> SocialPc::ordenar(std::vector<Json> amigos) {
  std::vector<std::pair<int, Json>> com;
  com.reserve(amigos.size());
  for (Json& a : amigos) {
    if (!a.is_object()) continue;
    const int r = convite_grupo::rankPresenca(convite_grupo::presencaDe(a));
    com.emplace_back(r, std::move(a));
  }
  // Only the ranks are compared and the sort is stable: friends A, B, C, D with ranks 2, 0, 2, 1
  // come out as B, D, A, C.
  std::stable_sort(com.begin(), com.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<Json> r;
  r.reserve(com.size());
  for (auto& [_, a] : com) r.push_back(std::move(a));
  return r;
}

// Cheap to call often: with an unchanged signature and unchanged friends no widget of the upper
// part and no friend row is made again.
void SocialPc::atualizar() {
  Jogo& jogo = lobby.jogo;
  // The part above the friends is rebuilt only when what it shows changed.
  const Json doc = jogo.estado.value_or(Json::object());
  // The signature has to hold whatever construir reads from the state. A value shown there but
  // left out here would stay stale on screen until something else changed.
  Json chave = Json::array();
  chave.push_back(jogo.perfil());
  chave.push_back(jogo.nivel());
  chave.push_back(jogo.lingua.toStdString());
  for (const char* b : {"correio", "missoes", "diario", "amigos"}) chave.push_back(jogo.badge(QString::fromLatin1(b)));
  chave.push_back(membroMapa(membroMapa(doc, "evento"), "valores"));
  chave.push_back(jogo.convidado());
  chave.push_back(jogo.socialBloqueado());
  // The guide key becomes the missions button's object name, so a change of it also calls for a
  // rebuild.
  const auto guia = lobby.chavesGuia.find(AlvoGuia::missoes);
  chave.push_back(guia != lobby.chavesGuia.end() ? guia->second.toStdString() : std::string());
  const QString assinatura = QString::fromStdString(chave.dump());
  if (!_conteudo || assinatura != _assinatura) {
    _assinatura = assinatura;
    construir();
  }
  // Has to follow construir, which creates _vazio and _listaAmigos and empties the row cache.
  atualizarAmigos();
  const bool naFila = jogo.fila().estado != EstadoFila::parada;
  // A rebuild takes the old panel away with the old content and sets _painel to null, so while
  // queued this branch puts a new one into the new content.
  if (naFila && !_painel) {
    _painel = new PainelProcurando(jogo.fila(), jogo);
    static_cast<QVBoxLayout*>(_conteudo->layout())->addWidget(_painel);
  } else if (!naFila && _painel) {
    delete _painel;
    _painel = nullptr;
  } else if (auto* p = qobject_cast<PainelProcurando*>(_painel)) {
    p->atualizar();
  }
}

// Replaces the whole content. The pointers into the old one are dropped first, since those widgets
// die with it and must be neither reused nor deleted a second time.
void SocialPc::construir() {
  Jogo& jogo = lobby.jogo;
  const Textos tx(jogo.lingua);
  if (_conteudo) {
    // Hidden at once but destroyed only when control returns to the event loop, so a button whose
    // handler led here is not deleted during its own call.
    _conteudo->hide();
    _conteudo->deleteLater();
  }
  _painel = nullptr;
  _convites.clear();
  _linhas.clear();
  _cacheLinhas.clear();
  // A key atualizarAmigos never produces, so its next run sees a change and sets the text and
  // visibility of the new _vazio, even when there are friends to show.
  _chaveVazia = QStringLiteral("-");
  _recompensa = nullptr;
  _listaConvites = nullptr;

  _conteudo = new QWidget(this);
  auto* col = new QVBoxLayout(_conteudo);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);

  // Profile header.
  const Json perfil = jogo.perfil();
  auto* cab = new QHBoxLayout;
  cab->setSpacing(10);
  cab->addWidget(new AvatarVorane({.id = textoServidor(perfil, "id"),
                                   .nome = textoServidor(perfil, "nome"),
                                   .avatar = textoServidor(perfil, "avatar"),
                                   .moldura = textoServidor(perfil, "moldura"),
                                   .fotoUrl = fotoDe(perfil),
                                   .cabecalhos = jogo.api.cabecalhosFoto(),
                                   .base = jogo.api.base,
                                   .tamanho = 42}));
  auto* quem = new QVBoxLayout;
  quem->setSpacing(0);
  auto* nome = new TextoVorane(textoServidor(perfil, "nome"), tema::corpoEstilo(14, {.peso = 700}));
  nome->definirMaxLinhas(1);
  quem->addWidget(nome);
  quem->addWidget(new TextoVorane(tx.t(QStringLiteral("nv")) + QLatin1Char(' ') + tx.n(jogo.nivel()),
                                  tema::corpoEstilo(12, {.cor = QColor::fromRgba(ouro), .peso = 700})));
  cab->addLayout(quem, 1);
  col->addLayout(cab);

  // Mail, missions, chat.
  auto* botoes = new QHBoxLayout;
  botoes->setSpacing(6);
  botoes->addStretch(1);
  _correio = new ComandoHome({.rotulo = tx.t(QStringLiteral("correio")), .icone = Gx::correio,
                              .aoTocar = [this, &jogo] { semEsperar(Nav::correio(this, jogo)); }, .compacto = true,
                              .contagem = jogo.badge(QStringLiteral("correio"))});
  _correio->setObjectName(QStringLiteral("social-correio"));
  // The count adds two badges: 2 for missoes and 1 for diario give 3.
  _missoes = new ComandoHome({.rotulo = tx.t(QStringLiteral("missoes")), .icone = Gx::missoes,
                              .aoTocar = [this, &jogo] { semEsperar(Nav::missoes(this, jogo)); }, .compacto = true,
                              .contagem = jogo.badge(QStringLiteral("missoes")) + jogo.badge(QStringLiteral("diario"))});
  _missoes->setObjectName(lobby.chavesGuia.count(AlvoGuia::missoes) ? lobby.chavesGuia.at(AlvoGuia::missoes)
                                                                     : QStringLiteral("social-missoes"));
  botoes->addWidget(_correio);
  botoes->addWidget(_missoes);
  auto* chat = new EntradaChatSocial(jogo);
  chat->setObjectName(QStringLiteral("entrada-chat-social"));
  botoes->addWidget(chat);
  botoes->addStretch(1);
  col->addLayout(botoes);
  col->addWidget(divisor());

  // The list.
  auto* lista = new QWidget;
  auto* ll = new QVBoxLayout(lista);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(6);
  if (const auto v = RecompensaNivel::valores(jogo)) {
    _recompensa = new RecompensaNivel(jogo, *v);
    ll->addWidget(_recompensa, 0, Qt::AlignLeft);
  }
  auto* grupo = new ComandoHome({.rotulo = tx.t(QStringLiteral("lobby_grupo")), .icone = Gx::grupo,
                                 .aoTocar = [this, &jogo] { semEsperar(Nav::grupo(this, jogo)); }});
  grupo->setObjectName(QStringLiteral("social-grupo"));
  ll->addWidget(grupo, 0, Qt::AlignLeft);
  // A nested layout reserves the place between the party button and the divider, so
  // construirConvites can add and remove buttons without touching their neighbours.
  _listaConvites = new QVBoxLayout;
  _listaConvites->setSpacing(4);
  ll->addLayout(_listaConvites);
  ll->addWidget(divisor());
  auto* amigos = new ComandoHome({.rotulo = tx.t(QStringLiteral("amigos")), .icone = Gx::amigos,
                                  .aoTocar = [this, &jogo] { semEsperar(Nav::amigos(this, jogo)); },
                                  .contagem = jogo.badge(QStringLiteral("amigos"))});
  amigos->setObjectName(QStringLiteral("social-amigos"));
  ll->addWidget(amigos, 0, Qt::AlignLeft);
  // Starts empty; atualizarAmigos gives it its text and visibility.
  _vazio = new TextoVorane(QString(), tema::corpoEstilo(12, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  _vazio->setObjectName(QStringLiteral("social-vazio"));
  ll->addWidget(_vazio);
  _listaAmigos = new QVBoxLayout;
  _listaAmigos->setSpacing(6);
  ll->addLayout(_listaAmigos);
  // Takes up the spare height, so short lists stay at the top.
  ll->addStretch(1);
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBar(new lobby_detalhe::BarraRolagemGuardada(Qt::Vertical));
  area->viewport()->setAutoFillBackground(false);
  area->setWidget(lista);
  // Has to come after setWidget, because QScrollArea turns autoFillBackground on for the widget it
  // is given.
  lista->setAutoFillBackground(false);
  col->addWidget(area, 1);

  _layout->addWidget(_conteudo);
  // The new list starts empty and the invitation signal comes only with a change, so the pending
  // ones are added here.
  construirConvites();
  // A child made under a parent already on screen stays hidden until it is shown.
  _conteudo->show();
}

// Matches the sorted friends with the cached rows by id, reuses what is unchanged, deletes the
// rest and then puts the rows in order.
void SocialPc::atualizarAmigos() {
  Jogo& jogo = lobby.jogo;
  std::vector<Json> visiveis = ordenar(lobby._amigosVisiveis());
  QString vazia;
  // With no friends to show, a social block takes precedence over being a guest, and that over a
  // plain empty list.
  if (visiveis.empty()) {
    if (jogo.socialBloqueado()) vazia = QStringLiteral("social_bloqueado");
    else if (jogo.convidado()) vazia = QStringLiteral("amigos_convidado");
    else vazia = QStringLiteral("sem_amigos");
  }
  // Comparing the key is enough: a change of language alters the signature, and construir then
  // resets the key.
  if (vazia != _chaveVazia) {
    _chaveVazia = vazia;
    _vazio->definirTexto(vazia.isEmpty() ? QString() : Textos(jogo.lingua).t(vazia));
    _vazio->setVisible(!vazia.isEmpty());
    _vazio->updateGeometry();
  }
  // Rows whose friend did not change are kept; the others are made again.
  const Textos tx(jogo.lingua);
  // The old cache moves to antes, and reused rows are taken out of it. What is left at the end
  // belongs to friends who are gone or changed.
  std::map<QString, std::pair<Json, QWidget*>> antes = std::move(_cacheLinhas);
  _cacheLinhas.clear();
  std::vector<QWidget*> ordem;
  ordem.reserve(visiveis.size());
  for (Json& a : visiveis) {
    const QString id = textoServidor(a, "id");
    // The list is already sorted, so of repeated ids the one with the lowest presence rank is
    // kept.
    if (_cacheLinhas.count(id)) continue;  // a repeated friend is shown once
    QWidget* linha = nullptr;
    // Compares the whole friend map, so a change in any field makes a new row and leaves the old
    // one in antes.
    if (auto it = antes.find(id); it != antes.end() && it->second.first == a) {
      linha = it->second.second;
      antes.erase(it);
    } else {
      linha = new LinhaAmigo(jogo, a, tx);
    }
    // The map is moved only now, after the comparison and the new row have read it.
    _cacheLinhas.emplace(id, std::pair(std::move(a), linha));
    ordem.push_back(linha);
  }
  // Deleted only after the new rows exist, so a new row cannot reuse an old row's address and the
  // pointer comparison below can be relied on.
  for (auto& [id, par] : antes) {
    _listaAmigos->removeWidget(par.second);
    delete par.second;
  }
  if (ordem != _linhas) {
    // Only rows out of place are moved: the rows kept keep their measured sizes, so laying the
    // list out again does not measure every row again.
    for (int i = 0; i < static_cast<int>(ordem.size()); ++i) {
      QWidget* w = ordem[static_cast<std::size_t>(i)];
      QLayoutItem* item = _listaAmigos->itemAt(i);
      if (item && item->widget() == w) continue;
      _listaAmigos->removeWidget(w);
      _listaAmigos->insertWidget(i, w);
      w->show();
    }
    _linhas = std::move(ordem);
  }
}

void SocialPc::construirConvites() {
  // The list exists only once construir has made it.
  if (!_listaConvites) return;
  for (ComandoHome* c : _convites) delete c;
  _convites.clear();
  Jogo& jogo = lobby.jogo;
  // The old buttons are already gone at this point, so becoming a guest or being blocked leaves
  // the list empty.
  if (jogo.convidado() || jogo.socialBloqueado()) return;
  const Textos tx(jogo.lingua);
  for (const Json& c : jogo.convitesGrupo.valor()) {
    if (!c.is_object()) continue;
    auto* b = new ComandoHome({.rotulo = tx.t(QStringLiteral("grupo_convite_de"), {{QStringLiteral("nome"), convite_grupo::nomeLider(c)}}),
                               .icone = Gx::sino,
                               .aoTocar = [this, &jogo] { semEsperar(Nav::grupoLista(this, jogo)); }});
    b->setObjectName(QStringLiteral("social-convite"));
    _convites.push_back(b);
    _listaConvites->addWidget(b, 0, Qt::AlignLeft);
    // Needed when an invitation arrives while the column is on screen, as a new button would
    // otherwise start hidden.
    b->show();
  }
}

void SocialPc::paintEvent(QPaintEvent*) {
  QPainter p(this);
  _fundo.desenhar(p, *this, QString(), [](QPainter& q, QSize s) {
    QLinearGradient g(0, 0, 0, s.height());
    g.setColorAt(0, tema::cor(tema::cores::campo, 0xE6 / 255.0));
    g.setColorAt(1, tema::cor(tema::cores::fundo, 0xF0 / 255.0));
    q.fillRect(QRect(QPoint(0, 0), s), g);
    q.fillRect(QRectF(0, 0, 1, s.height()), tema::cor(tema::cores::borda, 0x66 / 255.0));
  });
}
