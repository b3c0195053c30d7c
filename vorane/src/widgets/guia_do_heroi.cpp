/*
 * Builds the whole card in the constructor, from the hero's guide and a chosen language, as one
 * column from top to bottom: lane, skill combo, phases, strengths beside weaknesses, tips and the
 * optional item row. Unknown skills, blank tips and unknown items are left out, and the lists
 * behind the accessors record only what was really added. Nothing is updated later, so another
 * hero or language needs a new card. Object names double as lookup keys: `titulos` finds the
 * headings by theirs.
 */
#include "src/widgets/guia_do_heroi.hpp"
#include "src/l10n/utf8.hpp"

#include "dados/guia_heroi.hpp"
#include "dados/itens.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/escolha/comum.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

// ---- LayoutFluxo ----

LayoutFluxo::LayoutFluxo(int espacoH, int espacoV, bool centrar, QWidget* pai)
    : FluxoVorane({.espacoH = espacoH,
                   .espacoV = espacoV,
                   .alinhamento = Qt::AlignLeft | (centrar ? Qt::AlignVCenter : Qt::AlignTop),
                   .alturaPelaLargura = true,
                   .dicaNumaLinha = false},
                  pai) {}

// ---- GuiaDoHeroi ----

namespace {

using tema::cores::ouro;
using tema::cores::textoClaro;


}  // namespace

// Keeps `d` by reference, so the hero definition must outlive the card.
GuiaDoHeroi::GuiaDoHeroi(const HeroiDef& d, bool build, const QString& lingua, QWidget* pai)
    : QWidget(pai), def(d), mostrarBuild(build) {
  const Textos tx(lingua);
  const std::string lg = lingua.toStdString();
  const GuiaHeroi& g = guia_heroi::guiaDoHeroi(def);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  const auto titulo = [&](const QString& chave) {
    col->addSpacing(4);
    auto* t = new TextoVorane(tx.t(chave).toUpper(), tema::tituloEstilo(14, {.cor = QColor::fromRgba(ouro)}));
    // `titulos` finds headings by this name, so a heading without it would be missing from its
    // result.
    t->setObjectName(QStringLiteral("titulo"));
    col->addWidget(t);
  };
  // Returns a pointer into `def`, or null for a key other than the four handled here.
  const auto skillDe = [&](std::string_view k) -> const SkillDef* {
    if (k == "s1") return &def.s1;
    if (k == "s2") return &def.s2;
    if (k == "s3") return &def.s3;
    if (k == "ult") return &def.ult;
    return nullptr;
  };

  titulo(QStringLiteral("guia_como_jogar"));
  auto* rota = new TextoVorane(tx.t(QStringLiteral("guia_rota")) + QStringLiteral(": ") + qs(g.rota.em(lg)),
                               tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::acento), .peso = 700}));
  rota->setObjectName(QStringLiteral("rota"));
  col->addWidget(rota);

  auto* combo = new QWidget;
  combo->setObjectName(QStringLiteral("combo"));
  auto* fluxo = new LayoutFluxo(4, 4, true, combo);
  fluxo->addWidget(new TextoVorane(tx.t(QStringLiteral("guia_combo")) + QStringLiteral(": "), tema::corpoEstilo(13, {.peso = 700})));
  for (std::size_t i = 0; i < g.combo.size(); ++i) {
    const SkillDef* s = skillDe(g.combo[i]);
    if (!s || s->id.empty()) continue;  // a key without a skill of the hero
    // Tests the chips already shown and not `i`, so a skipped first key leaves no arrow at the
    // front. For the keys s1, x, ult it gives two chips and one arrow; with chips present, the
    // arrows stay one fewer than the chips.
    if (!_combo.empty()) {
      fluxo->addWidget(new IconeVorane({.glifo = Gx::avancar, .tamanho = 14, .cor = QColor::fromRgba(tema::cores::textoApagado)}));
      ++_setas;
    }
    const QString chave = qs(g.combo[i]);
    const QString nome = escolha::em(s->nome, lingua);
    auto* chip = new QWidget;
    chip->setObjectName(QStringLiteral("chip-") + chave);
    chip->setAccessibleName(nome);
    auto* lc = new QHBoxLayout(chip);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(3);
    // Hero "aegis" with key s1 gives assets/art/skills/aegis_s1.png.
    lc->addWidget(new ImagemArte({.caminho = QStringLiteral("assets/art/skills/") + qs(def.id) + u'_' + chave + QStringLiteral(".png"),
                                  .ajuste = AjusteArte::cobrir,
                                  .largura = 28,
                                  .altura = 28}));
    auto* tn = new TextoVorane(nome, tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(textoClaro)}));
    tn->definirMaxLinhas(2);
    lc->addWidget(tn);
    fluxo->addWidget(chip);
    _combo.push_back(chave);
  }
  col->addWidget(combo);

  for (const TextoGuia& f : g.fases) {
    auto* t = new TextoVorane(qs(f.em(lg)), tema::corpoEstilo(13, {.altura = 1.4, .cor = QColor::fromRgba(textoClaro)}));
    t->setObjectName(QStringLiteral("fase"));
    col->addWidget(t);
  }

  auto* lados = new QHBoxLayout;
  lados->setSpacing(10);
  // Both calls add a column of stretch 1 to `lados`, so strengths and weaknesses share the width
  // evenly.
  const auto coluna = [&](const QString& chave, const std::vector<TextoGuia>& pontos, Gx glifo, QRgb cor) {
    auto* c = new QVBoxLayout;
    c->setSpacing(4);
    auto* t = new TextoVorane(tx.t(chave).toUpper(), tema::tituloEstilo(14, {.cor = QColor::fromRgba(ouro)}));
    t->setObjectName(QStringLiteral("titulo"));
    c->addSpacing(4);
    c->addWidget(t);
    for (const TextoGuia& p : pontos) {
      auto* linha = new QHBoxLayout;
      linha->setSpacing(6);
      linha->addWidget(new IconeVorane({.glifo = glifo, .tamanho = 15, .cor = QColor::fromRgba(cor)}), 0, Qt::AlignTop);
      linha->addWidget(new TextoVorane(qs(p.em(lg)), tema::corpoEstilo(13)), 1);
      c->addLayout(linha);
    }
    // Takes up the spare height, so the shorter column keeps its points at the top instead of
    // spreading them out.
    c->addStretch(1);
    lados->addLayout(c, 1);
  };
  coluna(QStringLiteral("guia_fortes"), g.fortes, Gx::check, tema::cores::verde);
  coluna(QStringLiteral("guia_fracos"), g.fracos, Gx::fechar, tema::cores::erro);
  // Joining `col` gives the two columns' widgets this card as parent. Doing it before the tips and
  // build headings are made keeps `titulos` in screen order.
  col->addLayout(lados);

  // Gathers the tips first because the heading must be left out when none remains. A tip with text
  // in just one of the three languages still counts.
  std::vector<const TextoGuia*> dicas;
  for (const TextoGuia& d : g.dicas)
    if (!d.pt.empty() || !d.en.empty() || !d.ja.empty()) dicas.push_back(&d);
  if (!dicas.empty()) {
    titulo(QStringLiteral("cp_dicas"));
    for (const TextoGuia* d : dicas) {
      auto* linha = new QHBoxLayout;
      linha->setSpacing(6);
      linha->addWidget(new IconeVorane({.glifo = Gx::avancar, .tamanho = 14, .cor = QColor::fromRgba(tema::cores::acento)}), 0, Qt::AlignTop);
      linha->addWidget(new TextoVorane(qs(d->em(lg)), tema::corpoEstilo(13, {.altura = 1.35, .cor = QColor::fromRgba(textoClaro)})), 1);
      col->addLayout(linha);
    }
  }

  if (mostrarBuild) {
    titulo(QStringLiteral("guia_build"));
    auto* itens = new QWidget;
    itens->setObjectName(QStringLiteral("build"));
    auto* fi = new LayoutFluxo(6, 6, false, itens);
    for (std::string_view iid : def.itensSugeridos) {
      const ItemDef* item = itens::itemPorId(iid);
      // An id without an item definition gets neither an icon nor an entry in `_itens`, so
      // `itens()` can be shorter than `itensSugeridos`.
      if (!item) continue;
      const QString nome = escolha::em(item->nome, lingua);
      auto* icone = new IconeQuadrado({.caminho = QStringLiteral("assets/art/itens/") + qs(iid) + QStringLiteral(".png"),
                                       .sigla = nome.left(1),
                                       .cor = QColor::fromRgba(ouro),
                                       .tamanho = 38});
      icone->setToolTip(nome);
      icone->setObjectName(QStringLiteral("item-") + qs(iid));
      fi->addWidget(icone);
      _itens.push_back(qs(iid));
    }
    col->addWidget(itens);
    auto* nota = new TextoVorane(tx.t(QStringLiteral("guia_build_loja")), tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
    nota->setObjectName(QStringLiteral("nota-build"));
    col->addWidget(nota);
  }
}

std::vector<QString> GuiaDoHeroi::titulos() const {
  std::vector<QString> r;
  // The search walks the card's children in the order they were parented to it, which is why the
  // constructor's order of adding headings matters.
  for (const TextoVorane* t : findChildren<TextoVorane*>(QStringLiteral("titulo"))) r.push_back(t->texto());
  return r;
}
