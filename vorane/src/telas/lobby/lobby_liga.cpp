/*
 * Turns a league map from the server into a text label and a row of painted stars, reading missing
 * or malformed fields as defaults. textoLiga works from the map alone and keeps no state. Estrelas
 * reads the map once, in its constructor, and keeps the resulting counts, shield flag and count
 * text. sizeHint and paintEvent both work from those fields, so their spacing has to change
 * together, and a different league needs a new Estrelas.
 */
#include "src/telas/lobby/lobby_liga.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/telas/lobby/modos.hpp"
#include "ui/kit/glifos.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QPainter>

#include <algorithm>

namespace {

// More division stars than this is not a league the game has: read as no division stars.
constexpr int maxEstrelasDivisao = 20;

// Gives a pointer into mapa, not a copy, so the map has to outlive its use. A non-object and a
// missing key both give null.
const Json* membroLiga(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nullptr : &*it;
}

// The leagues the game has; any other id from the server is read as absent.
bool ligaConhecida(const QString& id) {
  static const char* const ligas[] = {"brasa", "cobalto", "ambar", "prisma", "solar", "astral", "zelvante"};
  return std::any_of(std::begin(ligas), std::end(ligas), [&](const char* l) { return id == QLatin1String(l); });
}

}  // namespace

QString lobby::textoLiga(const Textos& textos, const Json& liga) {
  QString id = textoServidor(liga, "id");
  // An unknown id falls back to brasa, so the text key built next comes from the known list.
  if (!ligaConhecida(id)) id = QStringLiteral("brasa");
  const QString nome = textos.t(QStringLiteral("liga_") + id);
  if (id == QLatin1String("zelvante")) {
    const Json* pontos = membroLiga(liga, "pontos");
    // Points are never negative; a value past the exact range of a double is no number either.
    const double valor = pontos ? leitura::real(*pontos, 0, 9007199254740992.0).value_or(0.0) : 0.0;
    return nome + QStringLiteral(" · ") + textos.n(valor);
  }
  const Json* divisao = membroLiga(liga, "divisao");
  if (!divisao || divisao->is_null()) return nome;
  // The clamp keeps d - 1 inside the three numerals: 0 gives I, 7 gives III, and a value that is
  // no integer counts as 1.
  const int d = std::clamp(modos::inteiroDe(*divisao).value_or(1), 1, 3);
  static const char* const romanos[] = {"I", "II", "III"};
  return nome + QLatin1Char(' ') + QLatin1String(romanos[d - 1]);
}

Estrelas::Estrelas(Json liga, double tamanho, QWidget* pai) : QWidget(pai), _tamanho(tamanho) {
  const Json* porDiv = membroLiga(liga, "por_div");
  const Json* ganhas = membroLiga(liga, "estrelas_div");
  const std::optional<int> n = porDiv ? modos::inteiroDe(*porDiv) : std::nullopt;
  const int k = ganhas ? std::max(0, modos::inteiroDe(*ganhas).value_or(0)) : 0;  // a count: never negative
  // With por_div 5 and estrelas_div 7 the row has five stars, all gold; por_div 0, 21 or absent
  // takes the other branch.
  if (n && *n > 0 && *n <= maxEstrelasDivisao) {
    _total = *n;
    _douradas = std::clamp(k, 0, *n);
    const Json* protegida = membroLiga(liga, "protegida");
    _escudo = protegida && protegida->is_boolean() && protegida->get<bool>();
  } else {
    _total = 1;
    _douradas = 1;
    // One star stands for the whole count: estrelas_div 37 gives ×37, a missing one ×0.
    _contagem = QStringLiteral(" ×") + QString::number(k);
  }
  setAttribute(Qt::WA_TranslucentBackground);
}

QSize Estrelas::sizeHint() const {
  double largura = _total * _tamanho;
  // The same gap of 4 as in paintEvent: five stars of 20 with the shield need 100 + 24 = 124.
  if (_escudo) largura += 4 + _tamanho;
  if (!_contagem.isEmpty()) largura += tema::larguraTexto(tema::tituloEstilo(_tamanho), _contagem) + 1;
  return {static_cast<int>(std::ceil(largura)), static_cast<int>(std::ceil(_tamanho * 1.15))};
}

void Estrelas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double y = (height() - _tamanho) / 2;
  double x = 0;
  for (int i = 0; i < _total; ++i) {
    const QColor cor = i < _douradas ? tema::cor(tema::cores::ouro) : tema::cor(tema::cores::textoApagado, 0.35);
    icones::desenhar(p, Gx::estrela, QRectF(x, y, _tamanho, _tamanho), cor);
    x += _tamanho;
  }
  if (_escudo) {
    x += 4;
    icones::desenhar(p, Gx::escudo, QRectF(x, y, _tamanho, _tamanho), tema::cor(tema::cores::acento));
  }
  if (!_contagem.isEmpty()) {
    const tema::EstiloTexto estilo = tema::tituloEstilo(_tamanho, {.cor = tema::cor(tema::cores::ouro)});
    tema::desenharTexto(p, QRectF(x, 0, width() - x, height()), estilo, _contagem, Qt::AlignLeft | Qt::AlignVCenter, 1);
  }
}
