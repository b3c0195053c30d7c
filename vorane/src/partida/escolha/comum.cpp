/*
 * Paints the small shared pieces of hero select and reads room and chat JSON so that a missing or
 * ill-typed field comes back as absent. Each widget's `definir` compares the new values with the
 * held ones and asks for a repaint on a difference; `paintEvent` then hands over to a painter that
 * takes a rectangle or size. Icons get their art from `imagemArte`, which answers null until the
 * picture is decoded and repaints the waiting widgets afterwards. The waiting lists, the grey
 * pictures and their counter are shared by the whole process and have no lock, so they must be
 * used from one thread.
 */
#include "src/partida/escolha/comum.hpp"

#include "dados/chat.hpp"
#include "src/arte/arte.hpp"
#include "src/widgets/icone_papel.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/tema.hpp"

#include <QEasingCurve>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

// ---- VidroPintor ----

QPainterPath VidroPintor::contorno(QSizeF t, double c) {
  // With a 100 × 40 box and c = 8 the points are (0, 0), (92, 0), (100, 8), (100, 40), (8, 40) and
  // (0, 32). At c = 0 the cut corners collapse into a plain rectangle. The cut is not limited
  // here, so c must not exceed either side.
  const double w = t.width();
  const double h = t.height();
  QPainterPath p;
  p.moveTo(0, 0);
  p.lineTo(w - c, 0);
  p.lineTo(w, c);
  p.lineTo(w, h);
  p.lineTo(c, h);
  p.lineTo(0, h - c);
  p.closeSubpath();
  return p;
}

// The bar ends at h − 3 − corte / 2, close to where the bottom-left cut begins. With h = 40 and
// corte = 8 it is 30 high and runs from y 3 to y 33, while the cut starts at y 32.
QRectF VidroPintor::barra(QSizeF t) const { return {0, 3, 3, t.height() - 6 - corte / 2}; }

// Layers go from back to front: dark fill, sheen, active tint, outline, accent bar. The drawing
// starts at (0, 0), so a caller that wants the plate elsewhere translates the painter first.
void VidroPintor::paint(QPainter& p, QSizeF t) const {
  const QPainterPath forma = contorno(t, corte);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QColor fundo = tema::cor(tema::cores::cartao);
  // `opacidade` is a free number in the struct, and setAlphaF accepts 0 to 1, hence the clamp.
  fundo.setAlphaF(std::clamp(opacidade, 0.0, 1.0));
  p.fillPath(forma, fundo);
  // This inner save keeps the clip to the sheen and the tint. The outline's pen is centred on the
  // path, so with the clip still set its outer half would be cut off.
  p.save();
  p.setClipPath(forma);
  // The alpha is rounded to a whole 8-bit step first: 0.04 × 255 = 10.2 becomes 10 / 255.
  p.fillRect(QRectF(0, 0, t.width(), 0.42 * t.height()), tema::cor(tema::cores::branco, qRound(0.04 * 255) / 255.0));
  if (ativo) {
    QColor tinta = cor;
    tinta.setAlphaF(0.14);
    p.fillRect(QRectF(QPointF(0, 0), t), tinta);
  }
  p.restore();
  QColor linha = cor;
  linha.setAlphaF(ativo ? 0.9 : 0.4);
  p.setPen(QPen(linha, ativo ? 1.6 : 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawPath(forma);
  // Drawn last, so the solid bar lies over the thinner, partly transparent outline on the left
  // edge.
  if (faixa) p.fillRect(barra(t), cor);
  p.restore();
}

PlacaVidro::PlacaVidro(VidroPintor pintor, QWidget* pai) : QWidget(pai), _pintor(std::move(pintor)) {}

void PlacaVidro::definir(const VidroPintor& pintor) {
  // An equal painter is neither copied nor repainted, so this can be called again and again with
  // the same values at little cost.
  if (!pintor.deveRepintar(_pintor)) return;
  _pintor = pintor;
  update();
}

void PlacaVidro::paintEvent(QPaintEvent*) {
  ++_pinturas;
  QPainter p(this);
  _pintor.paint(p, size());
}

// ---- IconeTile ----

namespace {

int g_cinzas = 0;

// Pictures asked for, so each is decoded once and its askers repainted when it arrives.
QHash<QString, QList<QPointer<QWidget>>>& pedidos() {
  // Maps an art path to the widgets waiting for it. QPointer turns null when its widget is
  // deleted, so a widget may go away while its picture is still loading.
  static QHash<QString, QList<QPointer<QWidget>>> p;
  return p;
}

// The path is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first suspension.
QCoro::Task<> carregarArte(QString caminho) {
  co_await ImagemArte::precarregar(caminho);
  // `take` removes the entry before the repaints, which closes this request. A later call that
  // still finds the cache empty can then start a new load.
  const auto quem = pedidos().take(caminho);
  for (const auto& w : quem)
    if (w) w->update();
}

}  // namespace

// Meant to be called from paint code: it returns at once with the picture or null, and the repaint
// that follows the load calls it again. A null result tells the caller to draw its fallback.
QImage escolha::imagemArte(const QString& caminho, QWidget* pedinte) {
  // Art that does not exist is answered before a request is recorded, so no load starts and no
  // widget waits for it.
  if (!Arte::existe(caminho)) return {};
  QImage img = ImagemArte::emCache(caminho);
  // Two cases share the null answer. A null picture has not been decoded and is requested below;
  // one under 5 px on a side is already decoded, so loading it again would not help.
  if (img.isNull() || img.width() < 5 || img.height() < 5) {
    if (img.isNull()) {
      // Must be read before `pedidos()[caminho]`, which inserts the entry. Read after it, `novo`
      // would be false for the first asker too and no load would start.
      const bool novo = !pedidos().contains(caminho);
      auto& lista = pedidos()[caminho];
      if (pedinte && !lista.contains(pedinte)) lista.append(pedinte);
      // A QCoro task runs at once up to its first suspension, so the asker is listed beforehand.
      // If the load finished right there, `take` would remove the entry, which is why `lista` is
      // not used after this line.
      if (novo) [[maybe_unused]] auto t = carregarArte(caminho);
    }
    return {};
  }
  return img;
}

namespace {

// Grey forms by picture and size.
QHash<QString, QImage>& cinzas() {
  static QHash<QString, QImage> c;
  return c;
}

}  // namespace

IconeTile::IconeTile(QString heroi, std::optional<QString> skin, bool cinza, QWidget* pai)
    : QWidget(pai), _heroi(std::move(heroi)), _skin(std::move(skin)), _cinza(cinza) {
  // Clicks pass through to the widget underneath, so the icon can sit on a tappable tile.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconeTile::definir(QString heroi, std::optional<QString> skin, bool cinza) {
  if (heroi == _heroi && skin == _skin && cinza == _cinza) return;
  _heroi = std::move(heroi);
  _skin = std::move(skin);
  _cinza = cinza;
  update();
}

QColor IconeTile::cor(const QString& heroi) {
  const std::string id = heroi.toStdString();
  if (!herois::heroiExiste(id)) return QColor::fromRgba(tema::cores::borda);
  return QColor::fromRgba(herois::heroiPorId(id).cor);
}

QString IconeTile::inicial(const QString& heroi) {
  const std::string id = heroi.toStdString();
  if (!herois::heroiExiste(id)) return QStringLiteral("?");
  const QString nome = QString::fromUtf8(herois::heroiPorId(id).nome.pt);
  // A hero with an empty name gets the same "?" as an unknown id, so the fallback box has a letter
  // in both cases.
  return nome.isEmpty() ? QStringLiteral("?") : nome.left(1);
}

// The weights add up to 0.9, so greys come out slightly darker than the source. A pixel (200, 100,
// 50) gives 60 + 50 + 5 = 115 in the three channels.
QImage IconeTile::cinzaDe(const QImage& origem) {
  // ARGB32 has one QRgb per pixel with colours not multiplied by alpha, which the cast and `qRgba`
  // below rely on. `scanLine` detaches shared data, so the picture passed in keeps its colours.
  QImage img = origem.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = linha[x];
      const int v = std::clamp(qRound(0.3 * qRed(c) + 0.5 * qGreen(c) + 0.1 * qBlue(c)), 0, 255);
      linha[x] = qRgba(v, v, v, qAlpha(c));
    }
  }
  return img;
}

int IconeTile::cinzasFeitos() { return g_cinzas; }

// Colour icons are drawn straight into the box on each call. Grey ones are rendered once into an
// off-screen picture, filtered, cached and copied from there.
void IconeTile::pintar(QPainter& p, const QRectF& caixa, const QString& heroi, const std::optional<QString>& skin,
                       bool cinza, QWidget* pedinte) {
  const QString caminho = Arte::icone(heroi, skin);
  const QImage img = escolha::imagemArte(caminho, pedinte);
  // Rounded to whole pixels and at least 1 × 1, because a QImage with an empty side is null and
  // cannot be painted on.
  const QSize lado = caixa.size().toSize().expandedTo(QSize(1, 1));
  // A 22 × 22 icon gets the key "path|22x22", or "path|22x22|r" while its fallback is drawn.
  // Without the suffix, a grey letter made before the art arrived would stay in the cache and hide
  // the picture.
  const QString chave = caminho + QLatin1Char('|') + QString::number(lado.width()) + QLatin1Char('x') +
                        QString::number(lado.height()) + (img.isNull() ? QStringLiteral("|r") : QString());
  auto desenhar = [&](QPainter& q, const QRectF& r) {
    if (!img.isNull()) {
      // Expanding covers the square and the clip trims the overflow: 100 × 50 art in a 22 × 22 box
      // becomes 44 × 22, starts at x −11 and loses 11 px on both sides.
      const QImage coberta = img.scaled(r.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
      const QPointF origem((r.width() - coberta.width()) / 2, (r.height() - coberta.height()) / 2);
      q.save();
      q.setClipRect(r);
      q.drawImage(r.topLeft() + origem, coberta);
      q.restore();
      return;
    }
    QColor fundo = cor(heroi);
    fundo.setAlphaF(0.35);
    q.fillRect(r, fundo);
    const auto estilo = tema::tituloEstilo(20, {.cor = QColor::fromRgba(tema::cores::textoClaro)});
    QFont f = estilo.fonte;
    // The letter takes half the box height, held between 6 and 20 px: a 22 px box gives 11, a 52
    // px box gives 20 and an 8 px box gives 6.
    f.setPixelSize(std::max(6, static_cast<int>(std::min(20.0, r.height() * 0.5))));
    q.setFont(f);
    q.setPen(estilo.cor);
    q.drawText(r, Qt::AlignCenter, inicial(heroi));
  };
  if (!cinza) {
    desenhar(p, caixa);
    return;
  }
  auto& cache = cinzas();
  auto it = cache.find(chave);
  if (it == cache.end()) {
    QImage base(lado, QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::transparent);
    {
      // The inner block destroys the painter before `base` is read, since a picture should not be
      // converted while it is still being painted on.
      QPainter q(&base);
      q.setRenderHint(QPainter::Antialiasing);
      desenhar(q, QRectF(QPointF(0, 0), QSizeF(lado)));
    }
    ++g_cinzas;
    it = cache.insert(chave, cinzaDe(base));
  }
  p.drawImage(caixa, *it);
}

void IconeTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  pintar(p, QRectF(rect()), _heroi, _skin, _cinza, this);
}

// ---- IconePapelSelo ----

IconePapelSelo::IconePapelSelo(Papel papel, double tamanho, QWidget* pai) : QWidget(pai), _papel(papel), _tamanho(tamanho) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The size is rounded up to whole pixels, so a badge of 12.5 takes 13 × 13.
  setFixedSize(sizeHint());
}

void IconePapelSelo::definir(Papel papel) {
  if (papel == _papel) return;
  _papel = papel;
  update();
}

QSize IconePapelSelo::sizeHint() const {
  const int l = static_cast<int>(std::ceil(_tamanho));
  return {l, l};
}

// The proportions follow the box width. At 12 px the corner cut is 2.64 and the icon 7.92, leaving
// a margin of 2.04; the translation is needed because the plate draws from (0, 0).
void IconePapelSelo::pintar(QPainter& p, const QRectF& caixa, Papel papel) {
  const QColor cor = escolha::corPapel(papel);
  p.save();
  p.translate(caixa.topLeft());
  VidroPintor{.cor = cor, .corte = caixa.width() * 0.22, .opacidade = 0.72}.paint(p, caixa.size());
  const double icone = caixa.width() * 0.66;
  IconePapel::pintar(p, papel, QRectF((caixa.width() - icone) / 2, (caixa.height() - icone) / 2, icone, icone), cor);
  p.restore();
}

void IconePapelSelo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  pintar(p, QRectF(rect()), _papel);
}

// ---- BalaoFala ----

namespace {
// Used for both measuring and drawing; with two different styles the wrapped text would no longer
// match the size from `sizeHint`.
tema::EstiloTexto estiloBalao() {
  return tema::corpoEstilo(12, {.altura = 1.15, .cor = QColor::fromRgba(tema::cores::textoClaro), .peso = 700});
}
}  // namespace

BalaoFala::BalaoFala(QWidget* pai) : QWidget(pai) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  _entrada.setStartValue(0.85);
  _entrada.setEndValue(1.0);
  _entrada.setDuration(180);
  // OutBack runs a little past the end value before settling, so the scale rises above 1 for a
  // moment near the end of the 180 ms.
  _entrada.setEasingCurve(QEasingCurve::OutBack);
  connect(&_entrada, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void BalaoFala::definir(const QString& texto, double larguraMax) {
  if (texto == _texto && larguraMax == _larguraMax) return;
  _texto = texto;
  _larguraMax = larguraMax;
  // The balloon sizes itself from its text and maximum width; the owner only has to place it.
  resize(sizeHint());
  update();
}

double BalaoFala::escala() const {
  // Without a running animation the scale is 1, so a balloon shown with animations off is painted
  // at full size.
  return _entrada.state() == QAbstractAnimation::Running ? _entrada.currentValue().toDouble() : 1.0;
}

QSize BalaoFala::sizeHint() const {
  // The 24 px are 14 on the left, tail included, and 10 on the right, as in `paintEvent`; the 12
  // px of height are 6 above and below. A maximum of 120 leaves 96 for text, and the floor of 1
  // keeps the wrapping width positive.
  const double interno = std::max(1.0, _larguraMax - 24);
  const QSizeF t = tema::medirTexto(estiloBalao(), _texto, interno, 2);
  return QSize(static_cast<int>(std::ceil(std::min(_larguraMax, t.width() + 24))), static_cast<int>(std::ceil(t.height() + 12)));
}

// The body starts at x 7 and the tail points to (0, h / 2). At h = 40 the tail spans y 15 to 25
// and the bottom-left cut starts at y 34. The tail's lower end reaches the cut at h = 22, so lower
// boxes would make the two cross.
QPainterPath BalaoFala::contorno(QSizeF t) {
  const double w = t.width();
  const double h = t.height();
  QPainterPath p;
  p.moveTo(7, 0);
  p.lineTo(w - 6, 0);
  p.lineTo(w, 6);
  p.lineTo(w, h);
  p.lineTo(13, h);
  p.lineTo(7, h - 6);
  p.lineTo(7, h / 2 + 5);
  p.lineTo(0, h / 2);
  p.lineTo(7, h / 2 - 5);
  p.closeSubpath();
  return p;
}

void BalaoFala::showEvent(QShowEvent*) {
  if (_entrou) return;
  // Set even when animations are off, so switching them on later does not replay the entrance.
  _entrou = true;
  if (!animacoes::desligadas()) _entrada.start();
}

void BalaoFala::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double e = escala();
  // Moving the origin to the middle of the left edge makes the balloon grow out of the tip of its
  // tail, which stays in place at any scale.
  p.translate(0, height() / 2.0);
  p.scale(e, e);
  p.translate(0, -height() / 2.0);
  const QPainterPath forma = contorno(size());
  p.fillPath(forma, QColor::fromRgba(0xF0283C52));
  QColor borda = QColor::fromRgba(tema::cores::acento);
  borda.setAlphaF(0.55);
  p.setPen(QPen(borda, 1));
  p.drawPath(forma);
  tema::desenharTexto(p, QRectF(14, 6, width() - 24, height() - 12), estiloBalao(), _texto,
                      Qt::AlignLeft | Qt::AlignVCenter, 2);
}

// ---- Reading room values ----

namespace escolha {

QString texto(const Json& m, const char* chave) { return textoOpc(m, chave).value_or(QString()); }

// A non-object, a missing key and a value that is not a string give the same empty answer, so
// callers can pass room data unchecked.
std::optional<QString> textoOpc(const Json& m, const char* chave) {
  if (!m.is_object()) return std::nullopt;
  const auto it = m.find(chave);
  if (it == m.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

std::optional<int> inteiro(const Json& m, const char* chave) {
  if (!m.is_object()) return std::nullopt;
  const auto it = m.find(chave);
  if (it == m.end() || !it->is_number()) return std::nullopt;
  // `leitura::inteiro` can reject a number by throwing. Turning that into an absent value keeps
  // one bad field from breaking off a whole rebuild of the screen.
  try {
    return leitura::inteiro(*it);
  } catch (const ErroDadosPartida&) {
    return std::nullopt;
  }
}

bool verdadeiro(const Json& m, const char* chave) {
  if (!m.is_object()) return false;
  const auto it = m.find(chave);
  // A JSON boolean is required: 1 or "true" counts as false.
  return it != m.end() && it->is_boolean() && it->get<bool>();
}

std::optional<QString> idSeguro(const Json& m, const char* chave) {
  auto v = textoOpc(m, chave);
  if (!v || !Arte::idValido(*v)) return std::nullopt;
  return v;
}

std::optional<Json> falaRecente(const std::vector<Json>& chat, int slot, qint64 agoraMs) {
  for (auto it = chat.rbegin(); it != chat.rend(); ++it) {
    // A message without a readable slot yields an empty optional, which equals no slot number and
    // is skipped.
    if (inteiro(*it, "slot") != slot) continue;
    double em = 0;
    if (it->is_object()) {
      const auto e = it->find("em");
      if (e != it->end() && e->is_number() && std::isfinite(e->get<double>())) em = e->get<double>();
    }
    // At agoraMs 10000 a message from 5500 is 4500 old and still shown, while one from 5499 is
    // not. The search stops here, because older messages of the slot cannot be more recent. A
    // message without a usable time counts as sent at 0.
    if (static_cast<double>(agoraMs) - em > 4500) return std::nullopt;
    return *it;
  }
  return std::nullopt;
}

QString textoDaFala(const Json& mensagem, const QString& lingua) {
  // A `frase` field decides alone: with an unknown id the result is empty and `txt` is not
  // consulted.
  if (auto frase = textoOpc(mensagem, "frase")) {
    const auto* f = chat::fraseRapida(frase->toStdString());
    return f ? em(f->texto, lingua) : QString();
  }
  return texto(mensagem, "txt");
}

QString em(const TextoL& t, const QString& lingua) {
  const auto v = t.em(lingua.toStdString());
  return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}

namespace {
// Both role tables are indexed by the numeric value of `Papel`, so their order must follow the
// enum. A new role needs an entry in each, in the same position.
constexpr std::array<TextoL, 6> nomesPapeis{{
    {"Guardião", "Guardian", "ガーディアン"},
    {"Vanguarda", "Vanguard", "ヴァンガード"},
    {"Duelista", "Duelist", "デュエリスト"},
    {"Arcanista", "Arcanist", "アルカニスト"},
    {"Atirador", "Marksman", "シューター"},
    {"Tecelão", "Weaver", "ウィーヴァー"},
}};
constexpr std::array<QRgb, 6> coresPapeis{tema::cores::ouro, 0xFFFF8A4C, 0xFFFF5D7A,
                                          tema::cores::roxo, tema::cores::ciano, tema::cores::verde};

struct LinhaHeroi {
  std::string_view id;
  TextoL linha;
};

// One line of each hero, in the order of the hero sheet.
constexpr std::array<LinhaHeroi, 50> linhasHerois{{
    {"kaurvek", {"A tempestade não pede licença.", "The storm asks no permission.", "嵐は許しを請わない。"}},
    {"nualis", {"A maré sempre volta.", "The tide always returns.", "潮は必ず戻る。"}},
    {"aegis", {"Enquanto houver luz, haverá caminho.", "Where light remains, a path remains.", "光がある限り、道はある。"}},
    {"mirel", {"Um reflexo também sabe ferir.", "A reflection can cut too.", "映る影も傷つける。"}},
    {"torvak", {"Até a pedra guarda um coração.", "Even stone holds a heart.", "石にも、心がある。"}},
    {"vex", {"Regras? Eu prefiro atalhos.", "Rules? I prefer shortcuts.", "ルール？近道のほうが好きだ。"}},
    {"kiro", {"Um passo, um corte, uma vitória.", "One step, one cut, one victory.", "一歩、一閃、一勝。"}},
    {"nyra", {"A noite me ensinou a esperar.", "The night taught me to wait.", "夜が待つことを教えてくれた。"}},
    {"oryn", {"Cada raiz lembra de onde veio.", "Every root remembers where it came from.", "根はみな、故郷を覚えている。"}},
    {"bront", {"Objetivo reconhecido. Proteger o amanhã.", "Objective recognized. Protect tomorrow.", "目標を認識。明日を守る。"}},
    {"ishka", {"Minhas flechas não erram duas vezes.", "My arrows never miss twice.", "私の矢は二度外さない。"}},
    {"sylwen", {"A floresta canta para quem escuta.", "The forest sings to those who listen.", "森は耳を傾ける者に歌う。"}},
    {"velrion", {"A honra é o meu escudo.", "Honour is my shield.", "誇りこそ我が盾。"}},
    {"drazhen", {"O fogo lembra de tudo.", "Fire remembers everything.", "炎はすべてを覚えている。"}},
    {"vaelka", {"O gelo não perdoa pressa.", "Ice forgives no haste.", "氷は焦りを許さない。"}},
    {"omirra", {"Vejo o fim antes do começo.", "I see the end before the start.", "始まりの前に終わりが見える。"}},
    {"thalvek", {"Mais um passo e a muralha cai.", "One more step and the wall falls.", "あと一歩で壁は崩れる。"}},
    {"eiruna", {"O vento leva, o vento traz.", "The wind takes, the wind returns.", "風は奪い、風は運ぶ。"}},
    {"ulmara", {"As estrelas já escolheram.", "The stars have already chosen.", "星はもう選んでいる。"}},
    {"razehn", {"Velocidade é a minha resposta.", "Speed is my answer.", "速さこそ我が答え。"}},
    {"sivren", {"Silêncio é a lâmina mais afiada.", "Silence is the sharpest blade.", "沈黙こそ最も鋭い刃。"}},
    {"talyss", {"Toda ferida pode florescer.", "Every wound can bloom.", "どんな傷も花開く。"}},
    {"korvash", {"Eu quebro o que não se curva.", "I break what will not bend.", "曲がらぬものは砕く。"}},
    {"sahiri", {"A areia guarda segredos antigos.", "The sand keeps old secrets.", "砂は古い秘密を抱く。"}},
    {"arvossa", {"Cresço onde ninguém ousa.", "I grow where no one dares.", "誰も挑まぬ場所で育つ。"}},
    {"orvanel", {"O conhecimento é uma chama.", "Knowledge is a flame.", "知識は炎だ。"}},
    {"brannoc", {"Firme como a montanha.", "Steady as the mountain.", "山のように揺るがず。"}},
    {"ysolde", {"Minha canção é uma promessa.", "My song is a promise.", "私の歌は約束。"}},
    {"garrum", {"Quem quer levar o primeiro golpe?", "Who wants the first hit?", "最初の一撃を受けたいのは誰だ？"}},
    {"kethra", {"As sombras me obedecem.", "The shadows obey me.", "影は私に従う。"}},
    {"domrik", {"A forja nunca dorme.", "The forge never sleeps.", "鍛冶場は眠らない。"}},
    {"vorrak", {"Território. Meu.", "Territory. Mine.", "縄張り。俺の。"}},
    {"maelis", {"A lua cuida dos seus.", "The moon looks after its own.", "月は己の者を守る。"}},
    {"zhaal", {"O vazio tem fome.", "The void is hungry.", "虚無は飢えている。"}},
    {"nirae", {"Uma faísca basta.", "One spark is enough.", "火花ひとつで十分。"}},
    {"ravik", {"Nenhum alvo escapa ao corvo.", "No target escapes the raven.", "鴉から逃れる標的はない。"}},
    {"seiran", {"A calma vence a fúria.", "Calm defeats fury.", "静けさは怒りに勝る。"}},
    {"dravia", {"Asas abertas, coração em chamas.", "Wings spread, heart ablaze.", "翼を広げ、心は燃える。"}},
    {"quillon", {"Cada engrenagem tem seu tempo.", "Every gear has its moment.", "歯車にはそれぞれの時がある。"}},
    {"astrel", {"Sigo a estrela que ninguém vê.", "I follow the star no one sees.", "誰も見ない星を追う。"}},
    {"fenwyn", {"O pântano não esquece visitas.", "The marsh forgets no visitor.", "沼は訪れた者を忘れない。"}},
    {"tharos", {"O trovão anuncia minha chegada.", "Thunder announces my arrival.", "雷鳴が我が到来を告げる。"}},
    {"selka", {"Rápida como a corrente.", "Swift as the current.", "流れのように速く。"}},
    {"ovelia", {"Um sorriso também é escudo.", "A smile is a shield too.", "笑顔もまた盾になる。"}},
    {"darrow", {"A estrada me chamou de novo.", "The road called me again.", "また道に呼ばれた。"}},
    {"yrsa", {"O inverno é paciente.", "Winter is patient.", "冬は辛抱強い。"}},
    {"tobin", {"Pequeno, mas nunca sozinho.", "Small, but never alone.", "小さくても、ひとりじゃない。"}},
    {"zephine", {"A brisa sabe o caminho.", "The breeze knows the way.", "そよ風は道を知っている。"}},
    {"elowen", {"Toda luz começa pequena.", "Every light starts small.", "どんな光も小さく始まる。"}},
    {"harun", {"O deserto forja os fortes.", "The desert forges the strong.", "砂漠は強者を鍛える。"}},
}};
}  // namespace

// A linear search by exact id. A hero missing from the table gives none, so callers need a way to
// show no line.
std::optional<TextoL> linhaDoHeroi(std::string_view heroi) {
  for (const auto& l : linhasHerois)
    if (l.id == heroi) return l.linha;
  return std::nullopt;
}

// The views point at string literals, so they stay valid after the returned vector is copied or
// moved.
std::vector<std::string_view> heroisComLinha() {
  std::vector<std::string_view> ids;
  for (const auto& l : linhasHerois) ids.push_back(l.id);
  return ids;
}

// The index is not checked: `papel` must be one of the six values covered by the table.
QString nomePapel(Papel papel, const QString& lingua) { return em(nomesPapeis[static_cast<std::size_t>(papel)], lingua); }

QColor corPapel(Papel papel) { return QColor::fromRgba(coresPapeis[static_cast<std::size_t>(papel)]); }

}  // namespace escolha
