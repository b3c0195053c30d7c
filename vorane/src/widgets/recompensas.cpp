/*
 * Reads loosely typed reward records and turns them into names, icons and wrapped rows of chips.
 * The naming and the icon each branch on the record's kind, and an unknown kind ends as its raw
 * text and a star. Sizes travel upwards: a chip's icon and measured label give its size hint, and
 * one routine of the list uses those hints both to compute a height for a width and to place the
 * chips. A language change renames a chip, drops its cached measurement and makes the list lay out
 * again.
 */
#include "src/widgets/recompensas.hpp"

#include "dados/herois.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/tela/emotes_partida.hpp"
#include "src/servicos/cosmeticos.hpp"
#include "src/servicos/cosmeticos_dados.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace recompensas {

namespace {

using tema::cores::ouro;

// The length is passed along, so the view needs no terminating zero.
QString u8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The built-in name of one of the skins whose names ship with the packaged cosmetics.
const cosmeticos_dados::SkinTabela* skinComNome(const QString& id) {
  // Only the first `skinsComNomeEmbutido` rows are searched, and the minimum keeps the loop inside
  // a shorter table. A skin outside them gives null, which `nomeRecompensa` turns into the generic
  // word.
  const auto tabela = cosmeticos_dados::skins();
  const std::size_t n = std::min(tabela.size(), cosmeticos_dados::skinsComNomeEmbutido);
  for (std::size_t i = 0; i < n; ++i)
    if (id == QLatin1String(tabela[i].id)) return &tabela[i];
  return nullptr;
}

}  // namespace

QString tipoDe(const Json& recompensa) { return textoServidor(recompensa, "tipo"); }
QString idDe(const Json& recompensa) { return textoServidor(recompensa, "id"); }

int qtdDe(const Json& recompensa) {
  if (!recompensa.is_object()) return 1;
  const auto it = recompensa.find("qtd");
  if (it == recompensa.end() || !it->is_number()) return 1;
  // Truncation comes before the range check: 2.9 gives 2 and -0.5 becomes 0 and passes, while -1.5
  // becomes -1 and so counts as 1.
  const double v = std::trunc(it->get<double>());
  // An amount is never negative; outside 0 .. 2^31-1 it counts as absent.
  if (!std::isfinite(v) || v < 0 || v > std::numeric_limits<int>::max()) return 1;
  return static_cast<int>(v);
}

QString heroiDaSkin(const QString& skin) {
  // Only the first underscore cuts: "aegis_eclipse" gives "aegis", and "a_b_c" gives "a".
  const qsizetype i = skin.indexOf(u'_');
  return i < 0 ? skin : skin.left(i);
}

QString nomeAvatar(const QString& id) {
  // Both prefixes are three characters long, hence the shared cut: "av_lua" and "fr_lua" both give
  // "lua".
  if (id.startsWith(QLatin1String("av_")) || id.startsWith(QLatin1String("fr_"))) return id.mid(3);
  return id;
}

QString nomeRecompensa(const Textos& tx, const Json& r) {
  const QString tipo = tipoDe(r);
  const QString id = idDe(r);
  const auto quantia = [&](const char* chave) { return tx.n(qtdDe(r)) + u' ' + tx.t(QLatin1String(chave)); };
  const std::string lingua = tx.idioma().toStdString();
  if (tipo == QLatin1String("lumens")) return quantia("m_lumens");
  if (tipo == QLatin1String("prismas")) return quantia("m_prismas");
  if (tipo == QLatin1String("xp_conta")) return quantia("xp_conta");
  if (tipo == QLatin1String("xp_passe")) return quantia("xp_passe");
  if (tipo == QLatin1String("heroi")) {
    const std::string heroi = id.toStdString();
    // The lookup runs only for an id known to exist; any other id reads as the translated word for
    // a hero.
    return herois::heroiExiste(heroi) ? u8(herois::heroiPorId(heroi).nome.em(lingua)) : tx.t(QStringLiteral("heroi"));
  }
  if (tipo == QLatin1String("skin")) {
    const auto* s = skinComNome(id);
    return s ? u8(s->nome.em(lingua)) : tx.t(QStringLiteral("skin"));
  }
  if (tipo == QLatin1String("avatar")) return tx.t(QStringLiteral("avatar"));
  if (tipo == QLatin1String("moldura")) return tx.t(QStringLiteral("moldura"));
  if (tipo == QLatin1String("passe")) return tx.t(QStringLiteral("passe_premium"));
  if (tipo == QLatin1String("emote")) {
    const EmoteDados* e = Cosmeticos::emotes().buscar(id);
    return e ? Cosmeticos::nomeEm(e->nomes, tx.idioma(), id) : id;
  }
  return tipo;
}

}  // namespace recompensas

// ---- The icon ----

IconeRecompensa::IconeRecompensa(Json recompensa_, double tamanho_, QWidget* pai)
    : QWidget(pai), recompensa(std::move(recompensa_)),
      tamanho(std::isfinite(tamanho_) ? std::clamp(tamanho_, 0.0, 1024.0) : 0.0) {
  // `tamanho` is the limited member, not the argument: a size that is not finite became 0 and the
  // rest were held to 0 .. 1024, so rounding stays in range. With 30.4 the widget is 30 pixels
  // wide while its content still gets 30.4.
  setFixedSize(qRound(tamanho), qRound(tamanho));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const QString tipo = recompensas::tipoDe(recompensa);
  const QString id = recompensas::idDe(recompensa);
  const auto glifo = [this](Gx g, QRgb cor) {
    return new IconeVorane({.glifo = g, .tamanho = tamanho, .cor = QColor::fromRgba(cor)});
  };
  // Ids reach asset paths only through the art lookup, which refuses anything but plain ids.
  if (tipo == QLatin1String("lumens") || tipo == QLatin1String("prismas")) {
    _forma = Forma::moeda;
    _conteudo = new IconeMoeda(tipo, tamanho);
  } else if (tipo == QLatin1String("heroi")) {
    _forma = Forma::heroi;
    _conteudo = new IconeHeroi({.heroi = id, .tamanho = tamanho});
  } else if (tipo == QLatin1String("skin")) {
    _forma = Forma::skin;
    _conteudo = new IconeHeroi({.heroi = recompensas::heroiDaSkin(id), .skin = id, .tamanho = tamanho});
  } else if (tipo == QLatin1String("avatar") || tipo == QLatin1String("moldura")) {
    _forma = Forma::avatar;
    const bool avatar = tipo == QLatin1String("avatar");
    // Exactly one of the two art ids is filled: an avatar record leaves the frame empty, a frame
    // record the avatar.
    _conteudo = new AvatarVorane({.id = id,
                                  .nome = recompensas::nomeAvatar(id),
                                  .avatar = avatar ? id : QString(),
                                  .moldura = avatar ? QString() : id,
                                  .tamanho = tamanho,
                                  .acervo = true});
  } else if (tipo == QLatin1String("emote")) {
    _forma = Forma::emote;
    _conteudo = new EmoteVisual(id, tamanho, false);
  } else if (tipo == QLatin1String("xp_passe") || tipo == QLatin1String("passe")) {
    _forma = Forma::passe;
    _conteudo = glifo(Gx::passe, recompensas::ouro);
  } else {
    // Account experience lands here too, as does a record whose kind is missing or unknown.
    _forma = Forma::estrela;
    _conteudo = glifo(Gx::estrela, tema::cores::acento);
  }
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(_conteudo, 0, Qt::AlignCenter);
}

// ---- One chip ----

namespace {
using tema::cores::campo;
constexpr double raioChip = 6;

// The chip's label: bold, in the light text colour (the font of `ChipRecompensa::fonte`).
tema::EstiloTexto estiloRotuloChip(double tamanho) { return tema::corpoEstilo(tamanho, {.peso = 700}); }
}  // namespace

ChipRecompensa::ChipRecompensa(Json recompensa, double tamanhoIcone, bool compacto, QWidget* pai)
    : QWidget(pai), _recompensa(std::move(recompensa)), _compacto(compacto) {
  setObjectName(QStringLiteral("chip-recompensa"));
  // The icon is built from the member because the argument has already been moved from. It must
  // exist before any size hint is asked for, since the hints read its size.
  _icone = new IconeRecompensa(_recompensa, tamanhoIcone, this);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  _nomear();
}

void ChipRecompensa::_nomear() {
  _rotulo = recompensas::nomeRecompensa(Textos::de(this), _recompensa);
  // A blank measurement has scale 0, which `_medida` takes as out of date, so the new label is
  // measured at the next request. `updateGeometry` then tells the parent that the size hint may
  // differ.
  _medidaRotulo = {};
  setAccessibleName(_rotulo);
  updateGeometry();
  update();
}

void ChipRecompensa::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::LocaleChange) _nomear();
}

double ChipRecompensa::tamanhoTexto() const { return _compacto ? 12 : 13; }

QFont ChipRecompensa::fonte() const { return tema::fonte(tamanhoTexto(), 700); }

const ChipRecompensa::Medida& ChipRecompensa::_medida() const {
  if (_medidaRotulo.escala != tema::escalaTexto()) {
    const QFontMetricsF fm(fonte());
    _medidaRotulo = {tema::escalaTexto(), fm.horizontalAdvance(_rotulo), fm.height()};
  }
  return _medidaRotulo;
}

QSize ChipRecompensa::sizeHint() const {
  const Medida& m = _medida();
  // A wide chip with a 24-pixel icon and a label 80.3 wide gives 16 + 24 + 5 + 81 + 1 = 127. The
  // last pixel is slack, so that rounding does not cut a label that should fit.
  const double w = recuoH() * 2 + _icone->width() + espacoIcone + std::ceil(m.largura) + 1;
  const double h = recuoV * 2 + std::max<double>(_icone->height(), std::ceil(m.altura));
  return {static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))};
}

QSize ChipRecompensa::minimumSizeHint() const {
  const QSize s = sizeHint();
  // Leaves 12 pixels for the label; the height stays that of the full hint.
  return {recuoH() * 2 + _icone->width() + espacoIcone + 12, s.height()};
}

QRectF ChipRecompensa::caixaRotulo() const {
  const double x = recuoH() + _icone->width() + espacoIcone;
  return {x, 0, std::max(0.0, width() - x - recuoH()), static_cast<double>(height())};
}

QString ChipRecompensa::rotuloMostrado() const {
  // Must use the same style, width and single line as `paintEvent`, or the reported text would
  // differ from the painted one.
  const std::vector<QString> linhas = tema::diagramar(estiloRotuloChip(tamanhoTexto()), _rotulo, caixaRotulo().width(), 1);
  return linhas.empty() ? QString() : linhas.front();
}

void ChipRecompensa::resizeEvent(QResizeEvent*) {
  // No layout manages the icon, so it is placed by hand whenever the chip's size changes.
  _icone->move(recuoH(), (height() - _icone->height()) / 2);
}

void ChipRecompensa::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset centres the 1-pixel border on whole pixels and keeps it inside the
  // widget.
  const QRectF caixa = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(QColor::fromRgba(tema::cores::borda), 1));
  p.setBrush(tema::cor(campo, 0.9));
  p.drawRoundedRect(caixa, raioChip, raioChip);
  tema::desenharTexto(p, caixaRotulo(), estiloRotuloChip(tamanhoTexto()), _rotulo, Qt::AlignLeft | Qt::AlignVCenter, 1);
}

// ---- The list ----

ListaRecompensas::ListaRecompensas(Json recompensas_, double tamanhoIcone, bool compacto, QWidget* pai) : QWidget(pai) {
  setObjectName(QStringLiteral("lista-recompensas"));
  if (recompensas_.is_array()) {
    // Each chip is a child of the list, which so owns it; `_chips` only keeps the order.
    for (const Json& r : recompensas_)
      if (r.is_object()) _chips.push_back(new ChipRecompensa(r, tamanhoIcone, compacto, this));
  }
  QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
  politica.setHeightForWidth(true);
  setSizePolicy(politica);
}

void ListaRecompensas::definirCentrado(bool centrado) {
  _centrado = centrado;
  // Centring leaves the list's own size alone, so no resize event would come to move the chips.
  _arranjar(width(), true);
}

int ListaRecompensas::_arranjar(int largura, bool aplicar) const {
  // At least 1, so a zero or negative width still gives chips a valid size.
  const int limite = std::max(1, largura);
  struct Posto {
    ChipRecompensa* chip;
    int largura;
  };
  std::vector<std::vector<Posto>> linhas;
  std::vector<int> alturas;
  int x = 0;
  for (ChipRecompensa* c : _chips) {
    const int w = std::min(c->sizeHint().width(), limite);
    // The gap counts only between chips. With a limit of 200, chips of 90, 100 and 50 give 90 + 6
    // + 100 = 196 on the first line; 196 + 6 + 50 = 252 sends the third to the next. A chip wider
    // than the limit was cut to it above, so it fits on a line of its own.
    if (linhas.empty() || (x > 0 && x + espaco + w > limite)) {
      linhas.emplace_back();
      alturas.push_back(0);
      x = 0;
    } else if (x > 0) {
      x += espaco;
    }
    linhas.back().push_back({c, w});
    alturas.back() = std::max(alturas.back(), c->sizeHint().height());
    x += w;
  }
  int y = 0;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) y += espaco;
    int total = 0;
    for (const Posto& p : linhas[i]) total += p.largura;
    total += espaco * static_cast<int>(linhas[i].size() - 1);
    int xi = _centrado ? std::max(0, (limite - total) / 2) : 0;
    for (const Posto& p : linhas[i]) {
      // Lower chips are centred in the height of their line.
      if (aplicar) p.chip->setGeometry(xi, y + (alturas[i] - p.chip->sizeHint().height()) / 2, p.largura, p.chip->sizeHint().height());
      xi += p.largura + espaco;
    }
    y += alturas[i];
  }
  return y;
}

// The preferred size puts all chips on one line; narrower widths are answered by `heightForWidth`.
QSize ListaRecompensas::sizeHint() const {
  int w = 0, h = 0;
  for (ChipRecompensa* c : _chips) {
    if (w > 0) w += espaco;
    w += c->sizeHint().width();
    h = std::max(h, c->sizeHint().height());
  }
  return {w, h};
}

QSize ListaRecompensas::minimumSizeHint() const {
  int w = 0;
  for (ChipRecompensa* c : _chips) w = std::max(w, c->minimumSizeHint().width());
  // One long label may not force the list wider than 120, since chips can shrink and cut their
  // text.
  return {std::min(w, 120), 0};
}

int ListaRecompensas::heightForWidth(int largura) const { return _arranjar(largura, false); }

void ListaRecompensas::resizeEvent(QResizeEvent*) { _arranjar(width(), true); }

bool ListaRecompensas::event(QEvent* e) {
  // A chip that changed its size (renamed in a new language) asks its parent to lay out again.
  if (e->type() == QEvent::LayoutRequest) {
    // The list may keep its own size here, so waiting for a resize event would leave the chips at
    // their old places.
    _arranjar(width(), true);
    updateGeometry();
  }
  return QWidget::event(e);
}
