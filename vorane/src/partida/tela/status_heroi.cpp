/*
 * Turns the client state into HUD elements: buffs() matches running buffs against a fixed table,
 * memoria() works out the stored amount against its cap, and build() lays both out as positioned
 * boxes with paint callbacks. Chips flow left to right and wrap; the memory row goes below them.
 * The callbacks can run after build() has returned, so they carry copies of what they draw.
 */
#include "src/partida/tela/status_heroi.hpp"

#include "src/partida/mundo/arte_partida.hpp"
#include "src/partida/tela/hud_leituras.hpp"
#include "ui/kit/icones.hpp"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

struct LinhaBuff {
  const char* id;
  TextoL nome, descricao;
  Gx glifo;
  QRgb cor;
};

// A buff's name must equal an id here to get a chip; the glyph is drawn when the buff's image
// can't be had.
const LinhaBuff kBuffs[] = {
    {"lucidez", {"Lucidez", "Lucidity", "明晰"},
     {"Velocidade de movimento aumentada.", "Increased movement speed.", "移動速度が上昇。"}, Gx::olho, tema::cores::acento},
    {"vigilia", {"Vigília", "Vigil", "守夜"}, {"Regeneração de vida.", "Health regeneration.", "体力再生。"}, Gx::coracao,
     tema::cores::verde},
    {"furia", {"Fúria", "Fury", "激怒"}, {"Ataque físico fortalecido.", "Stronger physical attack.", "物理攻撃が強化。"},
     Gx::fogo, tema::cores::ouro},
    {"fluxo", {"Fluxo", "Flow", "流れ"},
     {"Recarga e regeneração fortalecidas.", "Improved cooldowns and regeneration.", "クールダウンと再生を強化。"},
     Gx::coracao, tema::cores::roxo},
};

QString em(const TextoL& t, const QString& lingua) {
  const std::string_view s = t.em(lingua.toStdString());
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

constexpr double kChipAltura = 22;

}  // namespace

// State and hero are held by reference, so both must outlive this object.
StatusHeroi::StatusHeroi(const EstadoCliente& estado, const HeroiDef& heroi, QString lingua)
    : _estado(estado), _heroi(heroi), _lingua(std::move(lingua)) {}

std::vector<StatusHeroi::Buff> StatusHeroi::buffs() const {
  std::vector<Buff> r;
  std::vector<BuffRestante> restantes;
  try {
    restantes = _estado.buffsRestantes();
  } catch (const std::exception&) {
    return r;  // a "buf" that is not a list shows no chip
  }
  for (const BuffRestante& b : restantes) {
    const auto* linha = std::find_if(std::begin(kBuffs), std::end(kBuffs),
                                     [&](const LinhaBuff& l) { return b.nome == QLatin1String(l.id); });
    if (linha == std::end(kBuffs)) continue;
    const int s = hud::segundosAcima(b.ms);
    const QString texto = QStringLiteral("%1s").arg(s);
    r.push_back({b.nome, s, texto,
                 em(linha->nome, _lingua) + QStringLiteral(": ") + em(linha->descricao, _lingua) + QLatin1Char(' ') + texto,
                 QColor::fromRgba(linha->cor), linha->glifo});
  }
  return r;
}

std::optional<StatusHeroi::Memoria> StatusHeroi::memoria() const {
  double quantia = 0;
  if (_estado.eu.is_object() && _estado.eu.contains("memoria") && _estado.eu["memoria"].is_number()) {
    quantia = _estado.eu["memoria"].get<double>();
    if (!std::isfinite(quantia)) quantia = 0;
  }
  int ms = 0;
  try {
    ms = _estado.memoriaMs();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const UnidadeR* eu = _estado.ultimoMeu();
  const double vidaMax = eu ? eu->vidaMax : 1;
  // The cap is a share of maximum life: with 2000 life and valor2 at 0.3 it is 600, so 150 stored
  // fills 0.25.
  const double teto = vidaMax * _heroi.passiva.valor2;
  // Written as !(teto > 0) so that a NaN cap is refused as well as zero or less.
  if (ms <= 0 || quantia <= 0 || !(teto > 0)) return std::nullopt;
  // Capped at 1e9 before rounding, as a larger amount might not fit an int.
  const int q = static_cast<int>(std::lround(std::min(quantia, 1e9)));
  const QString dica = em(_heroi.passiva.nome, _lingua) + QStringLiteral(": %1 · %2s\n").arg(q).arg(hud::segundosAcima(ms)) +
                       em(_heroi.passiva.descricao, _lingua);
  return Memoria{std::clamp(quantia / teto, 0.0, 1.0), q, dica};
}

std::vector<ElementoHud> StatusHeroi::build(QPointF origem, double largura) const {
  std::vector<ElementoHud> r;
  double x = origem.x(), y = origem.y();
  bool algum = false;
  for (const Buff& b : buffs()) {
    // Icon 18, gap 2, then the text; of the last 8, 3 lie left of the icon and 5 right of the
    // text.
    const double w = 18 + 2 + hud::larguraTexto(b.texto, 10, 700) + 8;
    // A chip that is first in its row stays there even if too wide, so no empty row is made. With
    // largura 100 and 48 px chips, the first two start at 0 and 52, and the third wraps 24 px
    // down.
    if (x > origem.x() && x + w > origem.x() + largura) {
      x = origem.x();
      y += kChipAltura + 2;
    }
    ElementoHud e;
    e.chave = QStringLiteral("buff_") + b.id;
    e.ret = QRectF(x, y, w, kChipAltura);
    e.dica = b.dica;
    const QString caminho = hud::idSeguro(b.id) ? QStringLiteral("assets/art/buffs/%1.png").arg(b.id) : QString();
    e.pintar = [b, caminho](QPainter& p, const QRectF& c) {
      p.setPen(Qt::NoPen);
      p.setBrush(tema::cor(tema::cores::preto, 166 / 255.0));
      p.drawRoundedRect(c, 4, 4);
      const QRectF icone(c.left() + 3, c.top() + 2, 18, 18);
      if (std::optional<QImage> img = caminho.isEmpty() ? std::nullopt : ArtePartida::img(caminho))
        p.drawImage(icone, *img);
      else
        icones::desenhar(p, b.glifo, icone, b.cor);
      hud::pintarTexto(p, QRectF(icone.right() + 2, c.top(), c.right() - icone.right() - 2, c.height()), b.texto, 10, 700,
                       b.cor);
    };
    r.push_back(std::move(e));
    x += w + 4;
    algum = true;
  }
  if (std::optional<Memoria> m = memoria()) {
    // The flag tells no chips from a single row, as y is the same in both: from y = 100 one row
    // puts the bar at 125, none at 100.
    const double topo = algum ? y + kChipAltura + 3 : origem.y();
    ElementoHud e;
    e.chave = QStringLiteral("memoria");
    e.ret = QRectF(origem.x(), topo, largura, 14);
    e.dica = m->dica;
    e.pintar = [m = *m](QPainter& p, const QRectF& c) {
      const QColor ouro = QColor::fromRgba(tema::cores::ouro);
      icones::desenhar(p, Gx::estrela, QRectF(c.left(), c.top() + 1, 12, 12), ouro);
      const QString q = QString::number(m.quantia);
      const double wq = hud::larguraTexto(q, 11, 700);
      // The bar takes what the 12 px star, two 3 px gaps and the number leave: a 120 px row with a
      // 20 px number gives 82.
      const QRectF barra(c.left() + 15, c.center().y() - 2, std::max(0.0, c.width() - 15 - 3 - wq), 4);
      p.setPen(Qt::NoPen);
      p.setBrush(tema::cor(tema::cores::preto, 138 / 255.0));
      p.drawRoundedRect(barra, 2, 2);
      p.setBrush(ouro);
      p.drawRoundedRect(QRectF(barra.topLeft(), QSizeF(barra.width() * m.fracao, barra.height())), 2, 2);
      hud::pintarTexto(p, QRectF(barra.right() + 3, c.top(), wq + 2, c.height()), q, 11, 700, ouro);
    };
    r.push_back(std::move(e));
  }
  return r;
}
