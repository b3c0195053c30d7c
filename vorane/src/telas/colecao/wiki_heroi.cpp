// The wiki's hero page: who the hero is, the story, the passive and the four skills with their
// animations, the generated guide card and the button to the hero's own sheet.
#include "src/telas/colecao/wiki.hpp"

#include "dados/guias.hpp"
#include "src/arte/arte.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/widgets/animacao_skill.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using tema::cores::ouro;
using tema::cores::textoApagado;
using tema::cores::textoClaro;
using tema::cores::campo;
using tema::cores::borda;

QColor corWikiHeroi(QRgb argb, double opacidade = 1.0) { return tema::cor(argb, opacidade); }
// Passes the length explicitly, since a `string_view` need not end in a zero byte.
QString qsHeroi(std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); }

// A painted plate behind its content.
class Placa final : public QWidget {
public:
  Placa(QColor fundo, std::optional<QColor> contorno) : _fundo(std::move(fundo)), _contorno(std::move(contorno)) {}

protected:
  // Paints the fill first and the outline over it. With no outline, as on the skill cards, only
  // the fill is drawn.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), _fundo);
    if (_contorno) {
      p.setPen(QPen(*_contorno, 1));
      // A 1 px pen is centred on its path, so the rectangle is drawn half a pixel inside: on a 100
      // x 50 plate it runs from 0.5 to 99.5 and from 0.5 to 49.5. On the bare edge, half of the
      // stroke would fall outside the widget and be clipped.
      p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
  }

private:
  QColor _fundo;
  std::optional<QColor> _contorno;
};

// The animation's box: one node for assistive technology, named after the skill.
class CaixaAnimacao final : public QWidget, public AcessoVorane {
public:
  CaixaAnimacao(QWidget* filho, QString rotulo) : _rotulo(std::move(rotulo)) {
    AcessoVorane::instalar();
    auto* placa = new Placa(corWikiHeroi(tema::cores::fundo), corWikiHeroi(borda));
    auto* l = new QVBoxLayout(placa);
    // The 1 px margin keeps the child off the plate's outline. Children paint over their parent,
    // so without it the animation would cover the line.
    l->setContentsMargins(1, 1, 1, 1);
    l->addWidget(filho);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(placa);
    setAccessibleName(_rotulo);
  }
  QAccessible::Role papelAcessivel() const override { return QAccessible::Animation; }
  QString nomeAcessivel() const override { return _rotulo; }
  // Adds no state flags: the box is announced by role and name alone.
  void estadoAcessivel(QAccessible::State&) const override {}

private:
  QString _rotulo;
};

TextoVorane* textoHeroi(const QString& t, const tema::EstiloTexto& e) { return new TextoVorane(t, e); }

}  // namespace

// Builds the page without a parent and hands it to `_conteudo`, which passes it on in
// `Conteudo::pagina`; whoever receives it must place or delete it. The labels made here are
// resolved to `lingua` during the call, so another language needs a new page.
QWidget* TelaWiki::_campeao(const Textos& tx, const QString& lingua, const HeroiDef& h) {
  // Holds `lingua` by reference, which is fine only while this call runs; the button's handler
  // below must not capture it.
  const auto em = [&lingua](const TextoL& t) { return escolha::em(t, lingua); };
  const QString id = qsHeroi(h.id);
  auto* pagina = new QWidget;
  pagina->setObjectName(QStringLiteral("wiki-heroi-") + id);
  auto* v = new QVBoxLayout(pagina);
  v->setContentsMargins(4, 4, 4, 12);
  v->setSpacing(6);

  // Header: portrait, then name, title, role and difficulty.
  auto* cabeca = new QWidget;
  auto* hc = new QHBoxLayout(cabeca);
  hc->setContentsMargins(0, 0, 0, 0);
  hc->setSpacing(12);
  auto* retrato = new ImagemArte({.caminho = Arte::retrato(id), .ajuste = AjusteArte::conter, .largura = 110, .altura = 150});
  retrato->setFixedSize(110, 150);
  hc->addWidget(retrato, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(2);
  auto* nome = _titulo(em(h.nome), QColor::fromRgba(h.cor));
  nome->setObjectName(QStringLiteral("wiki-heroi-nome"));
  col->addWidget(nome);
  col->addWidget(textoHeroi(em(h.titulo), tema::corpoEstilo(13.5, {.cor = corWikiHeroi(textoApagado)})));
  col->addSpacing(6);
  col->addWidget(textoHeroi(tx.t(QStringLiteral("cn_funcao")) + QStringLiteral(": ") + escolha::nomePapel(h.papel, lingua),
                       tema::tituloEstilo(13.5, {.cor = corWikiHeroi(ouro)})));
  // Filled marks are not capped at three, while empty ones only complete the row up to three.
  // Difficulty 2 gives ◆◆◇, 0 gives ◇◇◇, -1 also gives ◇◇◇ because both counts are clamped, and 5
  // gives five filled marks and no empty one.
  const int cheios = std::max(0, h.dificuldade);
  const int vazios = std::clamp(3 - h.dificuldade, 0, 3);
  auto* dificuldade = textoHeroi(tx.t(QStringLiteral("wk_dificuldade")) + QLatin1Char(' ') + QString(QStringLiteral("◆")).repeated(cheios) +
                                QString(QStringLiteral("◇")).repeated(vazios),
                            tema::tituloEstilo(13, {.cor = corWikiHeroi(ouro)}));
  dificuldade->setObjectName(QStringLiteral("wiki-heroi-dificuldade"));
  col->addWidget(dificuldade);
  col->addStretch(1);
  hc->addLayout(col, 1);
  v->addWidget(cabeca);

  v->addSpacing(4);
  v->addWidget(_sub(tx.t(QStringLiteral("cn_historia"))));
  // Text crosses this call as UTF-8 in both directions: `toStdString` encodes the language and
  // `fromStdString` decodes the story.
  v->addWidget(_par(QString::fromStdString(guias::biografia(h, lingua.toStdString()))));
  v->addSpacing(4);
  v->addWidget(_sub(tx.t(QStringLiteral("cn_habilidades"))));
  v->addWidget(textoHeroi(tx.t(QStringLiteral("wk_passiva")) + QStringLiteral(" — ") + em(h.passiva.nome),
                     tema::tituloEstilo(14, {.cor = corWikiHeroi(textoClaro)})));
  v->addWidget(_par(em(h.passiva.descricao)));

  // The skill cards, in the order S1, S2, S3, ULT (the definition keeps the ultimate third).
  const std::array<std::tuple<const char*, const char*, const SkillDef*>, 4> skills{
      {{"S1", "s1", &h.s1}, {"S2", "s2", &h.s2}, {"S3", "s3", &h.s3}, {"ULT", "ult", &h.ult}}};
  // The second value of a row is the skill's key: it completes the card's object name and picks
  // both the animation and the icon, so it must stay in step with the skill pointer beside it. The
  // pointers refer into `h` and are used only inside this loop.
  for (const auto& [rotulo, chave, skill] : skills) {
    const QString k = QString::fromLatin1(chave);
    const QString nomeSkill = em(skill->nome);
    auto* cartao = new Placa(corWikiHeroi(campo, 0.7), std::nullopt);
    cartao->setObjectName(QStringLiteral("wiki-skill-") + k);
    auto* linha = new QHBoxLayout(cartao);
    linha->setContentsMargins(8, 8, 8, 8);
    linha->setSpacing(10);
    auto* anim = new AnimacaoSkill(id, k, 96, 2);
    linha->addWidget(new CaixaAnimacao(anim, tx.t(QStringLiteral("cn_ver_animacao")) + QStringLiteral(": ") + nomeSkill), 0, Qt::AlignTop);
    auto* info = new QVBoxLayout;
    info->setSpacing(0);
    auto* topo = new QHBoxLayout;
    topo->setSpacing(6);
    auto* icone = new ImagemArte({.caminho = Arte::skill(id, k), .ajuste = AjusteArte::cobrir, .largura = 28, .altura = 28});
    icone->setFixedSize(28, 28);
    topo->addWidget(icone);
    topo->addWidget(textoHeroi(QString::fromLatin1(rotulo) + QStringLiteral(" — ") + nomeSkill, tema::corpoEstilo(14.5, {.cor = corWikiHeroi(ouro), .peso = 700})), 1);
    info->addLayout(topo);
    info->addSpacing(2);
    // Rounded to whole seconds for display only: 7.5 shows as 8 and 0.4 as 0.
    info->addWidget(textoHeroi(tx.t(QStringLiteral("wk_recarga")) + QLatin1Char(' ') + QString::number(std::lround(skill->recarga)) + QStringLiteral(" s"),
                          tema::corpoEstilo(12, {.cor = corWikiHeroi(textoApagado)})));
    info->addSpacing(2);
    info->addWidget(textoHeroi(em(skill->descricao), tema::corpoEstilo(13.5, {.altura = 1.4, .cor = corWikiHeroi(textoClaro)})));
    // Takes the spare height when the animation is taller than the text, so the lines stay at the
    // top of the card.
    info->addStretch(1);
    linha->addLayout(info, 1);
    v->addWidget(cartao);
    v->addSpacing(2);
  }

  v->addWidget(_sub(tx.t(QStringLiteral("cn_dicas"))));
  v->addWidget(new GuiaDoHeroi(h, true, lingua));
  v->addSpacing(2);
  // The button's handler can run long after this call, so it holds a guarded pointer to the
  // screen, a pointer to the game and its own copy of the hero id, and nothing that refers to `h`
  // or `tx`.
  QPointer<TelaWiki> eu(this);
  Jogo* j = &jogo;
  v->addWidget(new BotaoVorane({.rotulo = tx.t(QStringLiteral("wk_ver_heroi")),
                                .aoTocar = [eu, j, id] {
                                  // `eu` turns null once the screen is destroyed, and `j` is
                                  // followed only after that check. The navigation is started here
                                  // and not awaited, so the handler returns without its outcome.
                                  if (eu) [[maybe_unused]] auto tarefa = Nav::heroi(eu, *j, id);
                                },
                                .estilo = EstiloBotao::secundario}),
               0, Qt::AlignRight);
  // Absorbs leftover height; without it a tall viewport would spread the rows apart.
  v->addStretch(1);
  return pagina;
}
