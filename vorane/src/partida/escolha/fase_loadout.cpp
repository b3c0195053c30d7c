/*
 * Draws the phase in which a player whose hero is settled prepares spark, resonance and item set,
 * beside the standing figures of the team. definir() stores a fresh parameter block and calls
 * reconstruir(), which works everything out again from that block, the saved sets in Loadouts and
 * a few local marks such as _pronto, _ress and _dicaAberta. Taps turn into messages through
 * enviar(). The pickers are coroutines: they wait for a panel to close, check that the phase still
 * exists, and then send and in part save the choice. Signature strings let frequent rebuilds keep
 * widgets whose content did not change.
 */
#include "src/partida/escolha/fase_loadout.hpp"
#include "src/l10n/utf8.hpp"
#include "src/widgets/imagem_esfumada.hpp"

#include "dados/itens.hpp"
#include "dados/taticas.hpp"
#include "src/arte/arte.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/escolha/coluna_time.hpp"
#include "src/partida/textos_partida.hpp"
#include "src/servicos/cosmeticos.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using tema::cores::acento;
using tema::cores::borda;
using tema::cores::erro;
using tema::cores::fundo;
using tema::cores::ouro;
using tema::cores::textoApagado;
using tema::cores::textoClaro;

// The fallback letter for icons: "escudo" gives "E", and an empty name gives "?" so that the
// square is not left blank.
QString inicial(const QString& nome) { return nome.isEmpty() ? QStringLiteral("?") : nome.left(1).toUpper(); }
using escolha::contem;
QColor cor(QRgb c) { return QColor::fromRgba(c); }

// Fixed texts of the phase.
constexpr TextoL txTrocar{"Trocar com aliado", "Swap with ally", "味方と交換"};
constexpr TextoL txAceitarTroca{"Aceitar troca", "Accept swap", "交換を承認"};
constexpr TextoL txQuarta{"4ª ação", "4th action", "第4アクション"};

// A non-empty text field.
std::optional<QString> textoCheio(const Json& m, const char* chave) {
  // An empty string is turned into no value, so callers have a single "absent" case and can fall
  // through to their next source.
  auto v = escolha::textoOpc(m, chave);
  if (v && v->isEmpty()) return std::nullopt;
  return v;
}

// The clock: the time in a rounded box with a coloured border.
class RelogioFase final : public QWidget {
public:
  explicit RelogioFase(QWidget* pai) : QWidget(pai) { setFixedSize(76, 36); }
  void definir(QString texto, QColor c) {
    // Rebuilds call this with the same values again and again; leaving early spares a repaint when
    // neither text nor colour changed.
    if (texto == _texto && c == _cor) return;
    _texto = std::move(texto);
    _cor = c;
    update();
  }
  const QString& texto() const { return _texto; }
  QColor corAtual() const { return _cor; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor f = cor(fundo);
    f.setAlphaF(0.6);
    p.setBrush(f);
    p.setPen(QPen(_cor, 1.5));
    // The inset of 1 keeps the 1.5 wide stroke inside the widget, as half of it (0.75) falls
    // outside the rectangle.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    tema::desenharTexto(p, QRectF(rect()), tema::tituloEstilo(20, {.cor = _cor}), _texto, Qt::AlignCenter, 1);
  }

private:
  QString _texto;
  QColor _cor;
};

// The dark square of a kit entry, gold and 2 wide while its tip is open.
class CaixaSkill final : public QWidget {
public:
  // Takes over the icon as a child and centres it: 3 + 38 + 3 fills the 44 wide box.
  CaixaSkill(QWidget* icone, bool aberta) : _aberta(aberta) {
    setFixedSize(44, 44);
    icone->setParent(this);
    icone->setGeometry(3, 3, 38, 38);
    // The box lies inside a tap widget. Letting mouse events through, for itself and the icon,
    // makes the tap reach that widget.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(cor(tema::cores::campo));
    p.setPen(QPen(cor(_aberta ? ouro : borda), _aberta ? 2 : 1));
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }

private:
  bool _aberta;
};

// An empty item square with a slate border.
class QuadradoVazio final : public QWidget {
public:
  QuadradoVazio() { setFixedSize(17, 17); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(cor(borda), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1 wide pen on pixel centres, from 0.5 to 16.5 in a 17 wide
    // square, so the border is neither cut off nor blurred.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
};

// Returns a label without a parent; the caller must put it in a layout or set a parent, which then
// owns it.
TextoVorane* textoLinha(const QString& t, const tema::EstiloTexto& e, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* w = new TextoVorane(t, e);
  w->definirMaxLinhas(1);
  w->definirAlinhamento(a);
  return w;
}

// One selector of the loadout panel: caption, icon, name in a 66 wide column.
ToqueVorane* seletor(std::function<void()> acao, QWidget* icone, const QString& nome, const QString& acessivel,
                     const QString& legenda) {
  // The column is built without a parent and handed to the returned ToqueVorane as its content. It
  // ignores the mouse, so a tap on the caption, icon or name counts as a tap on the whole
  // selector. The accessible text serves as both label and tooltip.
  auto* col = new QWidget;
  col->setFixedWidth(66);
  auto* l = new QVBoxLayout(col);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(3);
  l->addWidget(textoLinha(legenda.toUpper(), tema::corpoEstilo(9, {.cor = cor(textoApagado), .peso = 700}), Qt::AlignHCenter | Qt::AlignTop));
  l->addWidget(icone, 0, Qt::AlignHCenter);
  l->addWidget(textoLinha(nome, tema::corpoEstilo(11, {.cor = cor(textoClaro), .peso = 700}), Qt::AlignHCenter | Qt::AlignTop));
  col->setAttribute(Qt::WA_TransparentForMouseEvents);
  return new ToqueVorane(col, {.aoTocar = std::move(acao), .rotulo = acessivel, .dica = acessivel});
}

}  // namespace

// ---- EmPe ----

EmPe::EmPe(QWidget* pai) : QWidget(pai) {
  // The plate and the balloon are created once and updated by definir(). The figure and the spark
  // icon are not made here, because they depend on the player's data and are replaced when it
  // changes.
  _placa = new PlacaVidro({}, this);
  auto* l = new QHBoxLayout(_placa);
  l->setContentsMargins(8, 4, 8, 4);
  l->setSpacing(6);
  auto* linhas = new QWidget;
  auto* v = new QVBoxLayout(linhas);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  _nome = textoLinha(QString(), tema::tituloEstilo(13));
  _sub = textoLinha(QString(), tema::corpoEstilo(10, {.cor = cor(textoApagado)}));
  v->addWidget(_nome);
  v->addWidget(_sub);
  l->addWidget(linhas, 1);
  _balao = new BalaoFala(this);
  _balao->setAttribute(Qt::WA_TransparentForMouseEvents);
  _balao->hide();
}

// Runs on every rebuild of the phase. Texts and styles are set each time, while the figure and the
// spark icon are recreated only on a change of hero, skin or spark, so a countdown step does not
// load the picture again.
void EmPe::definir(const Json& jogador, bool destaque, std::optional<Json> fala, const QString& lingua) {
  const Textos tx = Textos::de(this);
  const auto heroi = escolha::idSeguro(jogador, "heroi");
  const auto heroiTexto = textoCheio(jogador, "heroi");
  const auto skin = escolha::idSeguro(jogador, "skin");
  // Identifies the figure by hero and skin: "aegis" without a skin gives "empeaegis". Without a
  // hero the key is empty and no figure is made.
  const QString chave = heroiTexto ? QStringLiteral("empe") + *heroiTexto + skin.value_or(QString()) : QString();
  _destaque = destaque;
  // With no hero _figura stays null, so this branch is entered on every call; that costs nothing,
  // as deleting a null pointer does nothing.
  if (chave != _chave || !_figura) {
    _chave = chave;
    delete _figura;
    _figura = nullptr;
    if (heroiTexto) {
      // A hero text that idSeguro() does not accept leaves id empty. The figure is still created,
      // but with an empty picture path, so no path is built from that text.
      const QString id = heroi.value_or(QString());
      _figura = new ImagemEsfumada({.caminho = id.isEmpty() ? QString() : Arte::retrato(id, skin),
                                    .reserva = new ReservaHeroi(id, lingua),
                                    .alinhamento = Qt::AlignTop | Qt::AlignHCenter,
                                    .esmaecerBaixo = {0.68, 0.98}},
                                   this);
      _figura->setObjectName(_chave);
      // The new figure would otherwise lie above the plate and the balloon, which are older
      // children. The explicit show() is needed because a child added to a visible parent stays
      // hidden.
      _figura->lower();
      _figura->show();
    }
  }
  // Name plate.
  _placa->definir({.cor = cor(destaque ? ouro : borda), .corte = 6, .opacidade = 0.8, .faixa = destaque});
  const auto spell = escolha::idSeguro(jogador, "spell");
  // The second test catches an icon that is missing although a spark is set, or the reverse, even
  // if the stored id is equal.
  if (spell != _centelha || !!_iconeCentelha != spell.has_value()) {
    _centelha = spell;
    delete _iconeCentelha;
    _iconeCentelha = nullptr;
    if (spell) {
      const CentelhaDef& c = itens::centelhaPorId(spell->toStdString());
      const QString nome = escolha::em(c.nome, lingua);
      _iconeCentelha = new IconeQuadrado({.caminho = Arte::centelha(qs(c.id)), .sigla = inicial(nome), .tamanho = 20});
      _iconeCentelha->setFixedSize(20, 20);
      // Position 0 puts the icon to the left of the text lines. The cast holds because the
      // constructor gave the plate a QHBoxLayout.
      static_cast<QHBoxLayout*>(_placa->layout())->insertWidget(0, _iconeCentelha);
    }
  }
  const QString nomeHeroi = heroiTexto ? escolha::em(herois::heroiPorId(heroiTexto->toStdString()).nome, lingua)
                                       : tx.t(QStringLiteral("es_selecionando"));
  _nome->definirTexto(nomeHeroi);
  _nome->definirEstilo(destaque ? tema::tituloEstilo(15, {.cor = cor(ouro)}) : tema::tituloEstilo(13, {.cor = cor(textoClaro)}));
  QString sub = escolha::texto(jogador, "nome");
  // Only the highlighted player's second line may show the skin instead of the player name. A skin
  // name that is empty or equal to the id is taken as no name, and the player name stays.
  if (destaque && skin) {
    const QString n = Cosmeticos::nomeSkin(*skin, lingua);
    if (!n.isEmpty() && n != *skin) sub = n;
  }
  _sub->definirTexto(sub);
  if (fala) {
    _balao->definir(escolha::textoDaFala(*fala, lingua), 150);
    _balao->show();
    _balao->raise();
  } else {
    _balao->hide();
  }
  // Comes after the texts and the balloon, since the plate's height depends on the highlight and
  // the balloon's size on its phrase.
  posicionar();
  update();
}

QString EmPe::linhaNome() const { return _nome->texto(); }
QString EmPe::linhaSub() const { return _sub->texto(); }

void EmPe::paintEvent(QPaintEvent*) {
  // With a figure there is nothing to paint. Otherwise a "?" is drawn at a quarter of the height,
  // held between 24 and 96: a height of 200 gives 50, and 400 gives 96.
  if (_figura) return;
  QPainter p(this);
  tema::desenharTexto(p, QRectF(rect()).adjusted(0, 0, 0, -30), tema::tituloEstilo(std::clamp(height() * 0.25, 24.0, 96.0), {.cor = cor(borda)}),
                      QStringLiteral("?"), Qt::AlignCenter, 1);
}

void EmPe::resizeEvent(QResizeEvent*) { posicionar(); }

void EmPe::posicionar() {
  // The others start 18 pixels lower than the highlighted player, who therefore stands taller. The
  // lowest 30 pixels are left to the plate.
  if (_figura) _figura->setGeometry(rect().adjusted(0, _destaque ? 0 : 18, 0, -30));
  // The plate takes 92 % of the width, at least 90, but stays 4 narrower than the widget. Width
  // 200 gives 184; width 80 first gives 90 and is then cut to 76.
  const int wp = std::min(width() - 4, std::max(90, static_cast<int>(width() * 0.92)));
  const int hp = _destaque ? 42 : 38;
  _placa->setGeometry((width() - wp) / 2, height() - hp - 2, wp, hp);
  const QSize b = _balao->sizeHint();
  // The balloon keeps its natural size up to the width less 8. The inner max() avoids a negative
  // width while the widget is still tiny.
  _balao->setGeometry(4, 12, std::min(b.width(), std::max(0, width() - 8)), b.height());
}

// ---- FaseLoadout: pure rules ----

std::vector<Json> FaseLoadout::formacao(const std::vector<Json>& equipe, int slot) {
  // Puts the own player in the middle and keeps the others in their given order. With slots 0 to 4
  // and own slot 0 the result is 1, 2, 0, 3, 4; with three others the split is one before and two
  // after.
  std::optional<Json> eu;
  std::vector<Json> outros;
  for (const auto& m : equipe) {
    // Only the first match becomes the own player; a second entry with the same slot stays among
    // the others, so nobody is dropped. If the own slot is not found, the result is the team
    // unchanged.
    if (!eu && escolha::inteiro(m, "slot") == slot) eu = m;
    else outros.push_back(m);
  }
  std::vector<Json> r;
  const std::size_t metade = outros.size() / 2;
  r.insert(r.end(), outros.begin(), outros.begin() + static_cast<std::ptrdiff_t>(metade));
  if (eu) r.push_back(*eu);
  r.insert(r.end(), outros.begin() + static_cast<std::ptrdiff_t>(metade), outros.end());
  return r;
}

double FaseLoadout::larguraFormacao(int membros, double largura, double altura) {
  // Three or more figures share the full width. Fewer get 0.7 of the height each, so they do not
  // stretch: two at height 200 take 280 of 800, and a single one is lifted from 140 to 150. The
  // lower limit is itself cut to the available width, because std::clamp needs its lower bound not
  // to exceed the upper one.
  if (membros >= 3) return largura;
  return std::clamp(0.7 * altura * membros, std::min(150.0, largura), largura);
}

QString FaseLoadout::textoRelogio(int segundos) {
  // Negative time shows as 00:00 and the top is 999 seconds, which is 16:39. As an ordinary case,
  // 75 gives 01:15.
  const int s = std::clamp(segundos, 0, 999);
  return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString FaseLoadout::textoRecarga(double s) {
  // Must come before the whole-number test: infinity equals its own floor and would reach the
  // integer cast, which is undefined for it. Finite values print as "8" or "7.5".
  if (!std::isfinite(s)) return QStringLiteral("0");
  if (s == std::floor(s)) return QString::number(static_cast<qint64>(s));
  return QString::number(s, 'f', 1);
}

std::vector<FaseLoadout::EntradaKit> FaseLoadout::kit(const HeroiDef& h) {
  // The order and the count of five matter: reconstruir() uses the position here as an index into
  // _skills, which the constructor fills with five buttons. The key also names the picture and
  // marks the open tip. The passive has no recharge value, so its tip leaves that part out.
  return {{QStringLiteral("passiva"), h.passiva.nome, h.passiva.descricao, QStringLiteral("passiva"), std::nullopt},
          {QStringLiteral("s1"), h.s1.nome, h.s1.descricao, QStringLiteral("habilidade_1"), h.s1.recarga},
          {QStringLiteral("s2"), h.s2.nome, h.s2.descricao, QStringLiteral("habilidade_2"), h.s2.recarga},
          {QStringLiteral("s3"), h.s3.nome, h.s3.descricao, QStringLiteral("es_hab3"), h.s3.recarga},
          {QStringLiteral("ult"), h.ult.nome, h.ult.descricao, QStringLiteral("suprema"), h.ult.recarga}};
}

QString FaseLoadout::descricao(const ConjuntoLoadout& c, const QString& lingua) {
  QStringList nomes;
  for (const QString& id : c.itens) {
    // Counts the names found, not the ids read. An id without an item is skipped, so of four ids
    // with an unknown second one the first, third and fourth are named.
    if (nomes.size() == 3) break;
    if (const ItemDef* i = itens::itemPorId(id.toStdString())) nomes << escolha::em(i->nome, lingua);
  }
  return nomes.join(QStringLiteral(" · "));
}

// ---- FaseLoadout: derived values ----

std::optional<Json> FaseLoadout::_eu() const {
  // Returns a copy of the first member in the own slot, or nothing. A member without a slot yields
  // an empty optional, which never equals a number.
  for (const auto& m : _p.equipe)
    if (escolha::inteiro(m, "slot") == _p.slot) return m;
  return std::nullopt;
}

std::optional<QString> FaseLoadout::_meuHeroi() const {
  const auto eu = _eu();
  return eu ? escolha::textoOpc(*eu, "heroi") : std::nullopt;
}

const HeroiDef& FaseLoadout::heroi() const {
  const auto h = _meuHeroi();
  // Falls back to "aegis" when the own member or its hero is missing, so the rebuild has a
  // definition to draw. Code that must know the real hero, as the spark and set pickers and
  // _gravar() do, asks _meuHeroi() instead.
  return herois::heroiPorId(h ? h->toStdString() : std::string("aegis"));
}

bool FaseLoadout::podeRerrolar() const {
  // Being ready closes rerolling first. After that a given count decides, and every value other
  // than 0 allows it; without a count the local mark _rerrolou allows a single reroll.
  if (_pronto) return false;
  if (_p.trocasRestantes) return *_p.trocasRestantes != 0;
  return !_rerrolou;
}

QString FaseLoadout::rotuloRerrolar() const {
  QString r = TP(linguaDe(this)).rerrolar();
  if (_p.trocasRestantes) r += QStringLiteral(" · ") + QString::number(*_p.trocasRestantes);
  return r;
}

bool FaseLoadout::mostraTroca() const {
  // The swap button needs a swap count in the parameters, whatever its value, and an own player
  // who has not pressed ready. The subtraction below cannot wrap around, because a found own
  // member means the team has at least one entry.
  if (!_p.trocasRestantes || _pronto) return false;
  const auto eu = _eu();
  const std::size_t outros = _p.equipe.size() - (eu ? 1 : 0);
  return outros >= 1;
}

bool FaseLoadout::prontoMostrado() const {
  const auto eu = _eu();
  // The local mark switches the button at the tap, without waiting for the room; the room's flag
  // covers a phase that has no local mark.
  return _pronto || (eu && escolha::verdadeiro(*eu, "pronto"));
}

ConjuntoLoadout FaseLoadout::conjuntoEmUso() const { return Loadouts::i().emUso(heroi()); }

QString FaseLoadout::centelhaMostrada() const {
  // Sources in order: the spark the room reports for the own player, then the set in use, then the
  // hero's default. There is no local mark here, so a new spark does not take precedence over the
  // room's value.
  const auto eu = _eu();
  if (eu)
    if (auto s = textoCheio(*eu, "spell")) return *s;
  const auto c = conjuntoEmUso();
  if (c.centelha) return *c.centelha;
  return qs(heroi().centelha);
}

std::optional<QString> FaseLoadout::quartaMostrada() const {
  // Without tactics there is no fourth action, and montarPainel() then shows the spark. Otherwise
  // the room's value comes before the set's, and taticas::quartaAcao() settles the result, also
  // when neither exists.
  if (!_p.taticas) return std::nullopt;
  const auto eu = _eu();
  std::optional<QString> q = eu ? escolha::textoOpc(*eu, "quarta") : std::nullopt;
  if (!q) q = conjuntoEmUso().quarta;
  // The string needs a name of its own: the string_view passed below points into it and would
  // dangle if it were a temporary.
  const std::string b = q ? q->toStdString() : std::string();
  return qs(taticas::quartaAcao(q ? std::optional<std::string_view>(b) : std::nullopt, true));
}

QString FaseLoadout::ressMostrada() const {
  // The local choice comes first here, so a picked resonance shows before the room confirms it.
  // Next come the room's value, the set's if it is among the unlocked ones, and the hero's
  // default.
  if (_ress) return *_ress;
  const auto eu = _eu();
  if (eu)
    if (auto r = escolha::textoOpc(*eu, "ress")) return *r;
  const auto c = conjuntoEmUso();
  if (c.ress && contem(_p.ressonanciasLiberadas, *c.ress)) return *c.ress;
  return qs(heroi().ressonancia);
}

QString FaseLoadout::talentoMostrado() const {
  // Looks for a talent in the local choice, the room and the set, then accepts it only if it
  // belongs to the resonance shown. A talent left over from another resonance therefore falls back
  // to the first one.
  const RessonanciaDef& r = itens::ressonanciaPorId(ressMostrada().toStdString());
  std::optional<QString> t = _talento;
  const auto eu = _eu();
  if (!t && eu) t = escolha::textoOpc(*eu, "talento");
  if (!t) {
    const auto c = conjuntoEmUso();
    // The set's talent counts only when the set's resonance is the one shown; talents belong to
    // one resonance and mean nothing under another.
    if (c.ress && *c.ress == ressMostrada()) t = c.talento;
  }
  for (const TalentoDef& d : r.talentos)
    if (t && qs(d.id) == *t) return *t;
  // Relies on each resonance in the table having at least one talent.
  return qs(r.talentos[0].id);
}

QString FaseLoadout::nomeConjunto() const {
  const Textos tx = Textos::de(this);
  const QString id = qs(heroi().id);
  const auto ativo = Loadouts::i().ativo(id);
  if (!ativo) return tx.t(QStringLiteral("recomendado"));
  if (!ativo->nome.isEmpty()) return ativo->nome;
  // An unnamed set is called by its place counted from 1, so the third one gets the number 3. The
  // picker numbers its rows the same way, and both labels agree.
  int n = 1;
  const auto it = Loadouts::i().herois.find(id);
  if (it != Loadouts::i().herois.end())
    for (std::size_t i = 0; i < it->second.conjuntos.size(); ++i)
      if (it->second.conjuntos[i].id == ativo->id) n = static_cast<int>(i) + 1;
  return tx.t(QStringLiteral("lo_conjunto_n"), {{"n", QString::number(n)}});
}

std::vector<std::optional<QString>> FaseLoadout::quadradosItens() const {
  const auto c = conjuntoEmUso();
  std::vector<std::optional<QString>> r;
  // Gives exactly six entries, whatever the set's length, and keeps positions: an unknown id
  // leaves a gap in its place instead of moving later items up. Since only known ids pass,
  // montarPainel() can use the item pointer without a null test.
  for (std::size_t i = 0; i < 6; ++i) {
    if (i < c.itens.size() && itens::itemPorId(c.itens[i].toStdString())) r.push_back(c.itens[i]);
    else r.push_back(std::nullopt);
  }
  return r;
}

// The clock is red from 5 seconds down; at 6 it is still gold.
QColor FaseLoadout::corRelogio() const { return cor(_p.segundos < 6 ? erro : ouro); }

// The bottom strip takes 29 % of the height within 100 to 124: a height of 400 gives 116, 300 is
// lifted to 100 and 500 is cut to 124.
double FaseLoadout::alturaFaixa() const { return std::clamp(0.29 * height(), 100.0, 124.0); }

// ---- FaseLoadout: building ----

FaseLoadout::FaseLoadout(QWidget* pai) : QWidget(pai) {
  setObjectName(QStringLiteral("fase-loadout"));
  // Callbacks hold this guarded pointer instead of a bare one. It becomes null when the phase is
  // destroyed, so a late tap finds nothing to act on.
  QPointer<FaseLoadout> eu(this);
  _topo = new QWidget(this);
  auto* barra = new QHBoxLayout(_topo);
  barra->setContentsMargins(0, 0, 0, 0);
  barra->setSpacing(8);
  auto* bloco = new QWidget;
  auto* b = new QVBoxLayout(bloco);
  b->setContentsMargins(0, 0, 0, 0);
  b->setSpacing(0);
  _titulo = textoLinha(QString(), tema::tituloEstilo(18, {.cor = cor(textoClaro)}));
  _nomeHeroi = textoLinha(QString(), tema::tituloEstilo(14, {.cor = cor(acento)}));
  b->addWidget(_titulo);
  b->addWidget(_nomeHeroi);
  barra->addWidget(bloco, 1);
  _relogio = new RelogioFase(nullptr);
  _relogio->setObjectName(QStringLiteral("relogio-loadout"));
  barra->addWidget(_relogio);
  _frases = new IconeToque(Gx::chat, {.aoTocar = [eu] {
                                        if (eu) [[maybe_unused]] auto t = abrirFrasesEscolha(eu, eu->_p.falar);
                                      },
                                      .cor = cor(acento)});
  barra->addWidget(_frases);
  _rerrolarBotao = new BotaoVorane({.rotulo = QString(), .estilo = EstiloBotao::secundario});
  _rerrolarBotao->setObjectName(QStringLiteral("rerrolar"));
  barra->addWidget(_rerrolarBotao);
  _troca = new IconeToque(Gx::trocar, {});
  _troca->setObjectName(QStringLiteral("trocar-aliado"));
  barra->addWidget(_troca);
  _prontoBotao = new BotaoVorane({.rotulo = QString(), .estilo = EstiloBotao::ouro});
  _prontoBotao->setObjectName(QStringLiteral("pronto_loadout"));
  _prontoBotao->setMinimumWidth(130);
  barra->addWidget(_prontoBotao);

  _formacao = new QWidget(this);
  _formacao->setObjectName(QStringLiteral("formacao-loadout"));

  _faixa = new QWidget(this);
  _habilidades = textoLinha(QString(), tema::corpoEstilo(10, {.cor = cor(textoApagado), .peso = 700}));
  _habilidades->setParent(_faixa);
  // One button for each entry of kit(), created empty; reconstruir() fills them by index, so this
  // number and the kit's length must change together.
  for (int i = 0; i < 5; ++i) {
    auto* t = new ToqueVorane(nullptr, {}, _faixa);
    _skills.push_back(t);
  }
  _painel = new PlacaVidro({.cor = cor(acento), .corte = 8, .opacidade = 0.78}, _faixa);
  _painel->setObjectName(QStringLiteral("painel-loadout"));
  // The layout is installed empty now because montarPainel() fetches it back with a cast. The tip
  // below is prepared for montarDica() in the same way.
  new QHBoxLayout(_painel);

  _dica = new PlacaVidro({.cor = cor(ouro), .corte = 10, .opacidade = 0.9}, this);
  _dica->setObjectName(QStringLiteral("dica-loadout"));
  new QVBoxLayout(_dica);
  _dica->hide();

  // Changes in the saved sets reach the screen through this signal. Naming this as the receiver
  // ends the connection with the phase, which is why the lambda may hold a bare pointer.
  connect(&Loadouts::i(), &NotificadorBase::mudou, this, [this] { reconstruir(); });
}

FaseLoadout::~FaseLoadout() = default;

void FaseLoadout::definir(ParamsFaseLoadout params) {
  // Must be read before the parameters are replaced, as the next test compares the old state with
  // the new one.
  const bool tinhaVoltar = static_cast<bool>(_p.voltar);
  _p = std::move(params);
  // The button is rebuilt only when a back operation appears or disappears. Swapping one operation
  // for another needs no new button, because the callback reads _p.voltar at the moment of the
  // tap.
  if (static_cast<bool>(_p.voltar) != tinhaVoltar || (_p.voltar && !_voltar)) {
    delete _voltar;
    _voltar = nullptr;
    if (_p.voltar) {
      QPointer<FaseLoadout> eu(this);
      _voltar = new BotaoIcone({.icone = Gx::voltar,
                                .cor = cor(textoClaro),
                                .rotulo = TP(linguaDe(this)).voltar(),
                                .aoTocar = [eu] {
                                  if (!eu || !eu->_p.voltar) return;
                                  // The call goes through a local copy: if the phase is destroyed
                                  // while it runs, the function stored in _p goes with it, but the
                                  // one being executed lives on.
                                  const auto f = eu->_p.voltar;  // may delete this phase
                                  f();
                                },
                                .tamanho = 48});
      static_cast<QHBoxLayout*>(_topo->layout())->insertWidget(0, _voltar);
    }
  }
  reconstruir();
}

void FaseLoadout::enviar(const Json& m) const {
  // Without a send operation the message is dropped silently.
  if (_p.enviar) _p.enviar(m);
}

// Brings all parts up to date in place. The top bar is set each time, the figures are reused, and
// the kit, tip and panel are rebuilt only if their signature changed. posicionar() comes last
// because the sizes depend on the new content.
void FaseLoadout::reconstruir() {
  const Textos tx = Textos::de(this);
  const QString lingua = linguaDe(this);
  const HeroiDef& h = heroi();
  QPointer<FaseLoadout> eu(this);
  // Top bar.
  _titulo->definirTexto(tx.t(QStringLiteral("es_prepare")).toUpper());
  _nomeHeroi->definirTexto(escolha::em(h.nome, lingua));
  static_cast<RelogioFase*>(_relogio)->definir(textoRelogio(_p.segundos), corRelogio());
  // The clock paints its own text, so the accessible name carries the time separately, as plain
  // seconds: 75 rather than "01:15".
  _relogio->setAccessibleName(tx.t(QStringLiteral("es_prepare")) + QStringLiteral(": ") + QString::number(_p.segundos));
  _frases->definir({.aoTocar = [eu] {
                      if (eu) [[maybe_unused]] auto t = abrirFrasesEscolha(eu, eu->_p.falar);
                    },
                    .rotulo = tx.t(QStringLiteral("es_frases")),
                    .cor = cor(acento)});
  _rerrolarBotao->setVisible(_p.aleatoria);
  // With no reroll left the button receives an empty operation. _rerrolar() tests the same
  // condition again, in case the state changed between rebuild and tap.
  _rerrolarBotao->definir({.rotulo = rotuloRerrolar(),
                           .aoTocar = podeRerrolar() ? std::function<void()>([eu] { if (eu) eu->_rerrolar(); }) : std::function<void()>(),
                           .estilo = EstiloBotao::secundario});
  _troca->setVisible(mostraTroca());
  // The icon turns gold while at least one ally's offer is waiting. The task returned by
  // _abrirTroca() is not awaited; the dialog goes on by itself after the tap handler returns.
  _troca->definir({.aoTocar = [eu] { if (eu) [[maybe_unused]] auto t = eu->_abrirTroca(); },
                   .rotulo = escolha::em(txTrocar, lingua),
                   .cor = cor(_p.trocaDe.empty() ? acento : ouro)});
  const bool pronto = prontoMostrado();
  _prontoBotao->definir({.rotulo = tx.t(pronto ? QStringLiteral("es_pronto_ok") : QStringLiteral("pronto")),
                         .aoTocar = pronto ? std::function<void()>() : std::function<void()>([eu] { if (eu) eu->_marcarPronto(); }),
                         .estilo = EstiloBotao::ouro});

  // Formation.
  const auto ordem = formacao(_p.equipe, _p.slot);
  // Figures are reused by position, and only the difference in number is created or deleted. A
  // figure may thus receive another player, which EmPe::definir() notices through its key.
  while (_membros.size() > ordem.size()) {
    delete _membros.back();
    _membros.pop_back();
  }
  while (_membros.size() < ordem.size()) {
    auto* m = new EmPe(_formacao);
    m->show();
    _membros.push_back(m);
  }
  for (std::size_t i = 0; i < ordem.size(); ++i) {
    const int s = escolha::inteiro(ordem[i], "slot").value_or(-1);
    // Compares the optional itself, not the -1 substitute from the line above, so a member without
    // a slot is never taken for the own player.
    const bool destaque = escolha::inteiro(ordem[i], "slot") == _p.slot;
    // The own player gets no balloon; the others show their recent phrase, if
    // escolha::falaRecente() finds one for this slot and time.
    _membros[i]->definir(ordem[i], destaque, destaque ? std::nullopt : escolha::falaRecente(_p.falas, s, _p.agoraMs), lingua);
  }

  // Skills row.
  _habilidades->definirTexto(tx.t(QStringLiteral("habilidades")).toUpper());
  const auto k = kit(h);
  const QString hid = qs(h.id);
  // Holds hero, open tip and language, which together decide what the five buttons show. The open
  // tip belongs here because it moves the gold border: opening s1 on aegis changes "aegis||" to
  // "aegis|s1|" before the language.
  QString assinatura = hid + QLatin1Char('|') + _dicaAberta.value_or(QString()) + QLatin1Char('|') + lingua;
  if (assinatura != _assinaturaKit) {
    _assinaturaKit = assinatura;
    for (std::size_t i = 0; i < k.size(); ++i) {
      const auto& e = k[i];
      const QString rotulo = tx.t(e.rotulo);
      const QString nome = escolha::em(e.nome, lingua);
      auto* icone = new IconeQuadrado({.caminho = Arte::skill(hid, e.chave), .sigla = inicial(rotulo),
                                       .cor = QColor::fromRgba(h.cor), .tamanho = 38});
      _skills[i]->definirFilho(new CaixaSkill(icone, _dicaAberta == e.chave));
      _skills[i]->filho()->show();
      _skills[i]->setObjectName(QStringLiteral("kit-") + e.chave);
      // The key is copied for the callback, because the kit list it comes from is a local that is
      // gone by the time of the tap.
      const QString chave = e.chave;
      _skills[i]->definir({.aoTocar = [eu, chave] { if (eu) eu->_tocarSkill(chave); },
                           .rotulo = rotulo + QStringLiteral(": ") + nome,
                           .selecionado = _dicaAberta == e.chave});
    }
  }
  montarDica();
  montarPainel();
  posicionar();
}

void FaseLoadout::montarDica() {
  const Textos tx = Textos::de(this);
  const QString lingua = linguaDe(this);
  const HeroiDef& h = heroi();
  std::optional<EntradaKit> e;
  // An open key is looked up in the current hero's kit, so the tip follows a hero change and shows
  // the new hero's entry under the same key.
  for (const auto& k : kit(h))
    if (_dicaAberta == k.chave) e = k;
  // With the tip closed the signature is empty. A language change alters it too, so an open tip is
  // translated at once.
  const QString assinatura = e ? qs(h.id) + e->chave + lingua : QString();
  if (assinatura == _assinaturaDica) return;
  _assinaturaDica = assinatura;
  auto* l = static_cast<QVBoxLayout*>(_dica->layout());
  // takeAt() only releases the layout item and leaves its widget alive, so both are deleted here.
  while (QLayoutItem* item = l->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // The label it pointed to has just been deleted. Clearing it before the early return leaves no
  // dangling pointer when the tip is closed.
  _dicaRotulo = nullptr;
  if (!e) {
    _dica->hide();
    return;
  }
  l->setContentsMargins(12, 8, 10, 10);
  l->setSpacing(3);
  auto* cab = new QWidget;
  auto* c = new QHBoxLayout(cab);
  c->setContentsMargins(0, 0, 0, 0);
  c->addWidget(textoLinha(escolha::em(h.nome, lingua).toUpper(), tema::tituloEstilo(12, {.cor = cor(textoApagado)})), 1);
  QPointer<FaseLoadout> eu(this);
  auto* fechar = new IconeToque(Gx::fechar, {.aoTocar = [eu] {
                                               if (!eu) return;
                                               eu->_dicaAberta.reset();
                                               eu->reconstruir();
                                             },
                                             .rotulo = tx.t(QStringLiteral("fechar"))});
  fechar->setObjectName(QStringLiteral("fechar-dica"));
  c->addWidget(fechar);
  l->addWidget(cab);
  l->addWidget(textoLinha(escolha::em(e->nome, lingua), tema::tituloEstilo(16, {.cor = cor(ouro)})));
  QString rotulo = tx.t(e->rotulo).toUpper();
  if (e->recarga) rotulo += QStringLiteral(" · ") + tx.t(QStringLiteral("recarga_x"), {{"s", textoRecarga(*e->recarga)}});
  _dicaRotulo = textoLinha(rotulo, tema::corpoEstilo(11, {.cor = cor(textoApagado), .peso = 700}));
  _dicaRotulo->setObjectName(QStringLiteral("dica-rotulo"));
  l->addWidget(_dicaRotulo);
  auto* texto = new TextoVorane(escolha::em(e->texto, lingua), tema::corpoEstilo(12.5, {.cor = cor(textoClaro)}));
  texto->definirMaxLinhas(5);
  l->addWidget(texto);
  _dica->show();
  // The tip lies over the formation, so it has to be above the figures in the stacking order.
  _dica->raise();
}

void FaseLoadout::montarPainel() {
  const Textos tx = Textos::de(this);
  const QString lingua = linguaDe(this);
  const HeroiDef& h = heroi();
  const QString hid = qs(h.id);
  const auto quarta = quartaMostrada();
  // An empty optional compares unequal, so this is false without tactics and the selector shows
  // the spark.
  const bool s3 = quarta == QLatin1String("s3");
  const CentelhaDef& c = itens::centelhaPorId(centelhaMostrada().toStdString());
  const RessonanciaDef& r = itens::ressonanciaPorId(ressMostrada().toStdString());
  const QString talento = talentoMostrado();
  const QString nomeSet = nomeConjunto();
  const auto quadrados = quadradosItens();
  // Lists what the panel displays. Anything new drawn below from changing data must be added here
  // too, or the panel would keep showing the old value. The items follow with separators, so an
  // empty square counts and the same item in another place gives another signature.
  QString assinatura = lingua + hid + nomeSet + qs(c.id) + (s3 ? "s3" : "") + (_p.taticas ? "t" : "") + qs(r.id) + talento;
  for (const auto& q : quadrados) assinatura += QLatin1Char('|') + q.value_or(QString());
  if (assinatura == _assinaturaPainel) return;
  _assinaturaPainel = assinatura;
  auto* l = static_cast<QHBoxLayout*>(_painel->layout());
  // Removes the old selectors; _conjunto, _selCentelha and _selRess are stale from here until they
  // are assigned again below.
  while (QLayoutItem* item = l->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  l->setContentsMargins(10, 6, 10, 6);
  l->setSpacing(6);
  QPointer<FaseLoadout> eu(this);

  // The set button.
  auto* col = new QWidget;
  col->setFixedWidth(112);
  col->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* v = new QVBoxLayout(col);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(3);
  v->addWidget(textoLinha(tx.t(QStringLiteral("es_conjunto")).toUpper(), tema::corpoEstilo(9, {.cor = cor(textoApagado), .peso = 700})));
  auto* linhaNome = new QWidget;
  auto* ln = new QHBoxLayout(linhaNome);
  ln->setContentsMargins(0, 0, 0, 0);
  ln->setSpacing(2);
  auto* nome = textoLinha(nomeSet, tema::corpoEstilo(12, {.cor = cor(textoClaro), .peso = 700}));
  nome->setObjectName(QStringLiteral("nome-conjunto"));
  ln->addWidget(nome, 1);
  ln->addWidget(new IconeVorane({.glifo = Gx::baixo, .tamanho = 12, .cor = cor(acento)}));
  v->addWidget(linhaNome);
  auto* linhaItens = new QWidget;
  auto* li = new QHBoxLayout(linhaItens);
  li->setContentsMargins(0, 0, 0, 0);
  li->setSpacing(1);
  for (const auto& q : quadrados) {
    if (q) {
      // The pointer is used without a test because quadradosItens() lets through only ids that
      // have an item.
      const ItemDef* item = itens::itemPorId(q->toStdString());
      auto* ic = new IconeQuadrado({.caminho = Arte::item(*q), .sigla = inicial(escolha::em(item->nome, lingua)),
                                    .cor = cor(ouro), .tamanho = 17});
      ic->setFixedSize(17, 17);
      li->addWidget(ic);
    } else {
      li->addWidget(new QuadradoVazio);
    }
  }
  li->addStretch(1);
  v->addWidget(linhaItens);
  _conjunto = new ToqueVorane(col, {.aoTocar = [eu] { if (eu) [[maybe_unused]] auto t = eu->_escolherConjunto(); },
                                    .rotulo = tx.t(QStringLiteral("es_conjunto")) + QStringLiteral(": ") + nomeSet});
  _conjunto->setObjectName(QStringLiteral("seletor-conjunto"));
  l->addWidget(_conjunto);
  l->addSpacing(6);

  // Spark (or fourth action).
  const QString legenda = _p.taticas ? escolha::em(txQuarta, lingua) : tx.t(QStringLiteral("centelha"));
  const QString nomeC = s3 ? escolha::em(h.s3.nome, lingua) : escolha::em(c.nome, lingua);
  auto* iconeC = new IconeQuadrado({.caminho = s3 ? Arte::skill(hid, QStringLiteral("s3")) : Arte::centelha(qs(c.id)),
                                    .sigla = inicial(nomeC), .cor = cor(acento), .tamanho = 38});
  iconeC->setFixedSize(38, 38);
  _selCentelha = seletor([eu] { if (eu) [[maybe_unused]] auto t = eu->_escolherCentelha(); }, iconeC, nomeC,
                         legenda + QStringLiteral(": ") + nomeC, legenda);
  _selCentelha->setObjectName(QStringLiteral("seletor-centelha"));
  l->addWidget(_selCentelha);

  // Resonance.
  const QString nomeR = escolha::em(r.nome, lingua);
  QString nomeT;
  // talentoMostrado() returned an id from this same list, so a name is found. It appears only in
  // the accessible text, not under the icon.
  for (const TalentoDef& t : r.talentos)
    if (qs(t.id) == talento) nomeT = escolha::em(t.nome, lingua);
  auto* iconeR = new IconeQuadrado({.caminho = Arte::ressonancia(qs(r.id)), .sigla = inicial(nomeR), .cor = cor(tema::cores::roxo), .tamanho = 38});
  iconeR->setFixedSize(38, 38);
  const QString legendaR = tx.t(QStringLiteral("ressonancia"));
  _selRess = seletor([eu] { if (eu) [[maybe_unused]] auto t = eu->_escolherRessonancia(); }, iconeR, nomeR,
                     legendaR + QStringLiteral(": ") + nomeR + QStringLiteral(" · ") + nomeT, legendaR);
  _selRess->setObjectName(QStringLiteral("seletor-ressonancia"));
  l->addWidget(_selRess);
  // Shown now rather than on the next event, so that the panel is measured with its content.
  for (QWidget* w : _painel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->show();
}

void FaseLoadout::resizeEvent(QResizeEvent*) { posicionar(); }

void FaseLoadout::posicionar() {
  const int W = width(), H = height();
  _topo->setGeometry(0, 0, W, 52);
  // The formation gets what the top bar and the strip leave over. At a height of 400 the strip
  // takes 116 and the formation 400 - 116 - 56 - 4 = 224; a very low window gives 0 instead of a
  // negative height.
  const int faixa = static_cast<int>(alturaFaixa());
  const int yForm = 56;
  const int hForm = std::max(0, H - faixa - yForm - 4);
  _formacao->setGeometry(0, yForm, W, hForm);
  const int n = static_cast<int>(_membros.size());
  if (n > 0) {
    const double larg = larguraFormacao(n, W, hForm);
    double total = 0;
    // The highlighted player weighs 14 and the others 10. Five figures make 54 parts, so in a
    // width of 1080 the own one gets 280 and the others 200 each.
    for (auto* m : _membros) total += m->destaque() ? 14 : 10;
    double x = (W - larg) / 2;
    for (auto* m : _membros) {
      const double w = larg * (m->destaque() ? 14 : 10) / total;
      // The position is added up in fractions, so rounding errors do not build up along the row.
      // toAlignedRect() rounds outwards: neighbours may overlap by a pixel but leave no gap.
      m->setGeometry(QRectF(x, 0, w, hForm).toAlignedRect());
      x += w;
    }
  }
  _faixa->setGeometry(0, H - faixa, W, faixa);
  _habilidades->setGeometry(4, faixa - 44 - 22, 240, 16);
  // A step of 48 is a 44 wide button plus a gap of 4. The fifth button ends at 4 + 4 * 48 + 44 =
  // 240, which is why the panel below may take at most the width less 260.
  for (std::size_t i = 0; i < _skills.size(); ++i) _skills[i]->setGeometry(4 + static_cast<int>(i) * 48, faixa - 48, 44, 44);
  const QSize sp = _painel->sizeHint();
  const int wp = std::min(sp.width(), std::max(0, W - 260));
  const int hp = std::min(sp.height(), faixa);
  _painel->setGeometry(W - wp, faixa - hp, wp, hp);
  // isVisible() is also false while the phase itself is hidden, so a filled layout counts as well;
  // the tip then has its place before the phase appears.
  if (_dica->isVisible() || !_dica->layout()->isEmpty()) {
    const int wd = static_cast<int>(std::clamp(0.42 * W, 240.0, 400.0));
    // The text wraps, so the height depends on the chosen width. heightForWidth() gives -1 when
    // nothing in the layout wraps, and the size hint then takes over.
    const int hd = std::max(_dica->layout()->heightForWidth(wd), _dica->sizeHint().height());
    _dica->setGeometry(10, H - faixa - 2 - hd, wd, hd);
  }
}

// ---- FaseLoadout: actions ----

void FaseLoadout::_tocarSkill(const QString& chave) {
  // A second tap on the same skill closes the tip; a tap on another one moves it there.
  if (_dicaAberta == chave) _dicaAberta.reset();
  else _dicaAberta = chave;
  reconstruir();
}

void FaseLoadout::_rerrolar() {
  if (!podeRerrolar()) return;
  // The local mark is needed only without a count. With one, the button changes when the next
  // parameters bring the new number.
  if (!_p.trocasRestantes) _rerrolou = true;
  enviar({{"t", "rerrolar"}});
  reconstruir();
}

void FaseLoadout::_marcarPronto() {
  if (prontoMostrado()) return;
  // Set before sending, so a further tap stops at the test above. The mark also ends rerolling and
  // swapping, and makes _escolherCentelha() discard an answer that arrives later.
  _pronto = true;
  enviar({{"t", "pronto_loadout"}});
  reconstruir();
}

QCoro::Task<> FaseLoadout::_abrirTroca() {
  QPointer<FaseLoadout> eu(this);
  const QString lingua = linguaDe(this);
  const auto meu = _eu();
  // A copy of the team as it is now. New parameters may arrive while the panel is open, and the
  // index that comes back must still mean the row the player saw.
  std::vector<Json> outros;
  for (const auto& m : _p.equipe)
    if (!(meu && escolha::inteiro(m, "slot") == _p.slot)) outros.push_back(m);
  const std::vector<int> trocaDe = _p.trocaDe;
  // The builder is a named value: a temporary inside the awaited call is destroyed twice by
  // some compilers' coroutine code.
  std::function<QWidget*(std::function<void(int)>)> construir = [outros, trocaDe, lingua](std::function<void(int)> fechar) {
    auto* painel = new QWidget;
    auto* l = new QVBoxLayout(painel);
    l->setContentsMargins(16, 12, 16, 16);
    l->setSpacing(8);
    painel->setMinimumWidth(380);
    l->addWidget(new CabecalhoPainel(escolha::em(txTrocar, lingua)));
    for (std::size_t i = 0; i < outros.size(); ++i) {
      const Json& m = outros[i];
      const auto h = escolha::textoOpc(m, "heroi");
      // A missing or unknown hero is shown under the name of "aegis", so the ally can still be
      // picked.
      const HeroiDef& def = herois::heroiPorId(h && herois::heroiExiste(h->toStdString()) ? h->toStdString() : "aegis");
      const auto s = escolha::inteiro(m, "slot");
      // An ally whose slot is in the offers gets a gold button with the accept text. The message
      // sent is the same either way; only the look differs.
      const bool oferta = s && std::find(trocaDe.begin(), trocaDe.end(), *s) != trocaDe.end();
      auto* b = new BotaoVorane({.rotulo = escolha::texto(m, "nome") + QStringLiteral(" · ") + escolha::em(def.nome, lingua),
                                 .aoTocar = [fechar, i] { fechar(static_cast<int>(i)); },
                                 .estilo = oferta ? EstiloBotao::ouro : EstiloBotao::secundario,
                                 .larguraTotal = true,
                                 .sub = oferta ? escolha::em(txAceitarTroca, lingua) : QString()});
      b->setObjectName(QStringLiteral("troca-") + QString::number(s.value_or(-1)));
      l->addWidget(b);
    }
    return painel;
  };
  const auto escolhido = co_await componentes::abrirPainel<int>(this, std::move(construir));
  // Ends when the phase is gone, the panel was closed without a choice or the index is out of
  // range.
  if (!eu || !escolhido || *escolhido < 0 || *escolhido >= static_cast<int>(outros.size())) co_return;
  const Json& m = outros[static_cast<std::size_t>(*escolhido)];
  eu->enviar({{"t", "trocar_aliado"}, {"slot", m.contains("slot") ? m["slot"] : Json(nullptr)}});
}

// Title and options are taken by value, as they must outlast the caller's statement while the
// panel is open. The value of the tapped row comes back; an empty result makes the callers stop
// without a change.
QCoro::Task<std::optional<QString>> FaseLoadout::_lista(QWidget* contexto, QString titulo, std::vector<Opcao> opcoes) {
  std::function<QWidget*(std::function<void(QString)>)> construir = [titulo, opcoes](std::function<void(QString)> fechar) {
        auto* painel = new QWidget;
        auto* l = new QVBoxLayout(painel);
        l->setContentsMargins(12, 10, 12, 12);
        l->setSpacing(6);
        l->addWidget(new CabecalhoPainel(titulo));
        auto* rolagem = new QScrollArea;
        rolagem->setFrameShape(QFrame::NoFrame);
        rolagem->setWidgetResizable(true);
        rolagem->viewport()->setAutoFillBackground(false);
        auto* lista = new QWidget;
        auto* v = new QVBoxLayout(lista);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        int alto = 0;
        for (const Opcao& o : opcoes) {
          auto* icone = new IconeQuadrado({.caminho = o.imagem, .sigla = inicial(o.titulo), .cor = QColor::fromRgba(acento), .tamanho = 36});
          icone->setFixedSize(36, 36);
          auto* linha = new LinhaVorane({.titulo = o.titulo, .subtitulo = o.subtitulo, .icone = icone,
                                         .aoTocar = [fechar, valor = o.valor] { fechar(valor); }});
          linha->setObjectName(QStringLiteral("opcao-") + o.valor);
          v->addWidget(linha);
          // Adds up the row heights at the panel's width of 440, plus the spacing of 2. Three rows
          // of 60 give 186 and need no scrolling; ten give 620, are capped at 460 below, and the
          // rest scrolls.
          alto += linha->heightForWidth(440) + 2;
        }
        rolagem->setWidget(lista);
        lista->setAutoFillBackground(false);  // the scroll area turned it on
        rolagem->setMinimumHeight(std::min(alto, 460));
        painel->setMinimumWidth(440);
        l->addWidget(rolagem, 1);
        return painel;
  };
  const componentes::OpcoesAbrirPainel opcoesPainel{.largura = 480};
  std::optional<QString> v = co_await componentes::abrirPainel<QString>(contexto, std::move(construir), opcoesPainel);
  co_return v;
}

QCoro::Task<> FaseLoadout::_escolherCentelha() {
  QPointer<FaseLoadout> eu(this);
  const Textos tx = Textos::de(this);
  const QString lingua = linguaDe(this);
  const HeroiDef& h = heroi();
  const QString hid = qs(h.id);
  // Remembers for whom the list was opened. The hero can change while the panel is open, and a
  // spark picked for the old one must not be applied to the new one.
  const auto heroiAberto = _meuHeroi();
  // The mode is kept from the moment of opening, so the answer is read in the same way as the list
  // was built.
  const bool taticas = _p.taticas;
  const QString legenda = taticas ? escolha::em(txQuarta, lingua) : tx.t(QStringLiteral("centelha"));
  std::vector<Opcao> opcoes;
  if (taticas)
    opcoes.push_back({QStringLiteral("s3"), escolha::em(h.s3.nome, lingua), escolha::em(h.s3.descricao, lingua),
                      Arte::skill(hid, QStringLiteral("s3"))});
  for (const CentelhaDef& c : itens::tabelaCentelhas)
    opcoes.push_back({qs(c.id), escolha::em(c.nome, lingua), escolha::em(c.descricao, lingua), Arte::centelha(qs(c.id))});
  std::optional<QString> v = co_await _lista(this, legenda, std::move(opcoes));
  // The answer is dropped if the phase is gone or off screen, or if the player became ready in the
  // meantime.
  if (!v || !eu || !eu->_mostrada || eu->_pronto) co_return;
  if (eu->_meuHeroi() != heroiAberto) co_return;
  const bool s3 = *v == QLatin1String("s3");
  // "s3" is a skill, not a spark, so no spell message goes out for it. With tactics, a spark sends
  // its id and then "quarta" with "spell", while the third skill sends only "quarta" with "s3".
  if (!s3) eu->enviar({{"t", "spell"}, {"id", v->toStdString()}});
  std::optional<QString> quarta;
  if (eu && taticas) {
    quarta = s3 ? QStringLiteral("s3") : QStringLiteral("spell");
    eu->enviar({{"t", "quarta"}, {"k", quarta->toStdString()}});
  }
  // Passes on only what was chosen here: no spark id when the third skill was picked, no fourth
  // action outside tactics and no resonance at all.
  if (eu) eu->_gravar(s3 ? std::nullopt : v, quarta, std::nullopt, std::nullopt);
}

QCoro::Task<> FaseLoadout::_escolherRessonancia() {
  QPointer<FaseLoadout> eu(this);
  const Textos tx = Textos::de(this);
  const QString lingua = linguaDe(this);
  std::vector<Opcao> opcoes;
  for (const RessonanciaDef& r : itens::tabelaRessonancias) {
    // Locked resonances are left out. Each unlocked one gives a row per talent, with both ids
    // joined as "resonance|talent", so one tap decides both.
    if (!contem(_p.ressonanciasLiberadas, qs(r.id))) continue;
    for (const TalentoDef& t : r.talentos)
      opcoes.push_back({qs(r.id) + QLatin1Char('|') + qs(t.id),
                        escolha::em(r.nome, lingua) + QStringLiteral(" · ") + escolha::em(t.nome, lingua),
                        escolha::em(r.descricao, lingua) + QLatin1Char(' ') + escolha::em(t.descricao, lingua),
                        Arte::ressonancia(qs(r.id))});
  }
  const QString titulo = tx.t(QStringLiteral("ressonancia"));
  std::optional<QString> v = co_await _lista(this, titulo, std::move(opcoes));
  if (!v || !eu || !eu->_mostrada) co_return;
  const auto partes = v->split(QLatin1Char('|'));
  // The joined value must split into exactly two ids; anything else is ignored rather than half
  // applied.
  if (partes.size() != 2) co_return;
  // The local choice is set and drawn before the message goes out, since ressMostrada() and
  // talentoMostrado() put it ahead of the room's values.
  eu->_ress = partes[0];
  eu->_talento = partes[1];
  eu->reconstruir();
  eu->enviar({{"t", "ress"}, {"id", partes[0].toStdString()}, {"talento", partes[1].toStdString()}});
  if (eu) eu->_gravar(std::nullopt, std::nullopt, partes[0], partes[1]);
}

QCoro::Task<> FaseLoadout::_escolherConjunto() {
  QPointer<FaseLoadout> eu(this);
  const Textos tx = Textos::de(this);
  const QString lingua = linguaDe(this);
  const HeroiDef& h = heroi();
  const QString hid = qs(h.id);
  const auto heroiAberto = _meuHeroi();
  std::vector<ConjuntoLoadout> conjuntos;
  if (auto it = Loadouts::i().herois.find(hid); it != Loadouts::i().herois.end()) conjuntos = it->second.conjuntos;
  const auto ativo = Loadouts::i().ativo(hid);
  const ConjuntoLoadout rec = ConjuntoLoadout::recomendado(h);
  // Capturing by reference works because these locals live in the coroutine's frame, which stays
  // alive while the panel is awaited. The row callbacks outlive the builder call and therefore
  // copy what they need.
  std::function<QWidget*(std::function<void(QString)>)> construir = [&](std::function<void(QString)> fechar) {
        auto* painel = new QWidget;
        auto* l = new QVBoxLayout(painel);
        l->setContentsMargins(12, 10, 12, 12);
        l->setSpacing(4);
        painel->setMinimumWidth(420);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("es_conjunto"))));
        auto* recomendado = new LinhaVorane({.titulo = tx.t(QStringLiteral("recomendado")),
                                             .subtitulo = descricao(rec, lingua),
                                             .icone = Gx::estrela,
                                             .aoTocar = [fechar] { fechar(QString()); },
                                             .selecionada = !ativo});
        recomendado->setObjectName(QStringLiteral("conjunto-recomendado"));
        l->addWidget(recomendado);
        for (std::size_t i = 0; i < conjuntos.size(); ++i) {
          const auto& s = conjuntos[i];
          auto* linha = new LinhaVorane(
              {.titulo = s.nome.isEmpty() ? tx.t(QStringLiteral("lo_conjunto_n"), {{"n", QString::number(i + 1)}}) : s.nome,
               .subtitulo = descricao(s, lingua),
               .icone = Gx::preparar,
               .aoTocar = [fechar, id = s.id] { fechar(id); },
               .selecionada = ativo && ativo->id == s.id});
          linha->setObjectName(QStringLiteral("conjunto-") + QString::number(i));
          l->addWidget(linha);
        }
        if (conjuntos.empty()) {
          auto* dica =
              new TextoVorane(tx.t(QStringLiteral("es_dica_loadouts")), tema::corpoEstilo(12, {.cor = cor(textoApagado)}));
          dica->setObjectName(QStringLiteral("dica-loadouts"));
          l->addWidget(dica);
        }
        return painel;
  };
  const componentes::OpcoesAbrirPainel opcoesPainel{.largura = 460};
  const auto c = co_await componentes::abrirPainel<QString>(this, std::move(construir), opcoesPainel);
  if (!c) co_return;
  // Two kinds of "nothing" are told apart: no value means the panel was dismissed and has ended
  // the coroutine above, while an empty id is the recommended row.
  const std::optional<QString> id = c->isEmpty() ? std::nullopt : c;
  // Works on locals alone, as the phase may have been deleted during the wait.
  Loadouts::i().escolher(hid, id.value_or(QString()));
  // A choice that comes back after the phase left the screen, or for another hero, only makes
  // the set active: sending its spark and fourth action then would reach the loading screen or
  // the match.
  if (!eu || !eu->_mostrada) co_return;
  if (eu->_meuHeroi() != heroiAberto) co_return;
  // A saved set is read again as it stands now, not from the copy made at opening. The recommended
  // one has no saved entry, so the prepared rec is used.
  const std::optional<ConjuntoLoadout> aplicar = id ? Loadouts::i().ativo(hid) : std::optional<ConjuntoLoadout>(rec);
  if (!aplicar) co_return;
  // Parts the set does not define are not sent, so a set without a spark leaves the current one in
  // place. With tactics the fourth action is always sent, as taticas::quartaAcao() settles a
  // missing one.
  if (aplicar->centelha) eu->enviar({{"t", "spell"}, {"id", aplicar->centelha->toStdString()}});
  if (eu && eu->_p.taticas) {
    const std::string q = aplicar->quarta ? aplicar->quarta->toStdString() : std::string();
    eu->enviar({{"t", "quarta"},
                {"k", std::string(taticas::quartaAcao(aplicar->quarta ? std::optional<std::string_view>(q) : std::nullopt, true))}});
  }
  // A saved set can name a resonance that is not unlocked in this match; it is then left out and
  // the rest of the set still applies.
  if (eu && aplicar->ress && contem(eu->_p.ressonanciasLiberadas, *aplicar->ress)) {
    eu->_ress = aplicar->ress;
    eu->_talento = aplicar->talento;
    Json m = {{"t", "ress"}, {"id", aplicar->ress->toStdString()}};
    // A missing talent is sent as an explicit null, so the message has the same fields in both
    // cases.
    m["talento"] = aplicar->talento ? Json(aplicar->talento->toStdString()) : Json(nullptr);
    eu->enviar(m);
    if (eu) eu->reconstruir();
  }
}

void FaseLoadout::_gravar(std::optional<QString> centelha, std::optional<QString> quarta, std::optional<QString> ress,
                          std::optional<QString> talento) {
  const auto h = _meuHeroi();
  // Only a hero of the game data gets a saved set: an unknown id from the room is not stored.
  if (!h || !herois::heroiExiste(h->toStdString())) return;
  // The phase may disappear while the set is being saved, so the guard is tested before the toast
  // touches this.
  QPointer<FaseLoadout> vivo(this);
  const bool ok = Loadouts::i().gravarNoAtivo(herois::heroiPorId(h->toStdString()), std::move(centelha), std::move(quarta),
                                              std::move(ress), std::move(talento));
  if (!vivo || !_mostrada) return;
  const Textos tx = Textos::de(this);
  // The saving call's result picks the text, so the player learns whether the choice was stored;
  // it has already been sent to the match either way.
  componentes::toast(this, tx.t(ok ? QStringLiteral("es_build_salva") : QStringLiteral("es_build_cheia")));
}
