// The information pieces of the hero sheet: the left panel (`_PainelFicha`) with its tags,
// rating bars, section buttons, detail box and the three buttons below, and the story and
// guide panels that two of those buttons open.
#include "src/telas/colecao/herois/heroi.hpp"

#include "dados/guias.hpp"
#include "dados/itens.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/telas/colecao/herois/atributos_heroi.hpp"
#include "src/telas/colecao/herois/herois.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "src/widgets/icone_papel.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/esvaziar.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/pintado.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using tema::cores::ouro;
using tema::cores::acento;
using tema::cores::textoClaro;
using tema::cores::textoApagado;

// The length is passed explicitly because a string_view need not end in a zero byte; building from
// the pointer alone could read past the end of an id.
QString qsPaineis(std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); }

QString em(const TextoL& t, const QString& lingua) { return escolha::em(t, lingua); }

// An inline text triple of the panels: "ja", "en", else Portuguese.
QString tri(const QString& lingua, const char* pt, const char* en, const char* ja) {
  // The language code must match exactly: "en-US" is neither "ja" nor "en" and therefore gets the
  // Portuguese text.
  return QString::fromUtf8(lingua == QLatin1String("ja") ? ja : lingua == QLatin1String("en") ? en : pt);
}

// Wraps a content widget so that it scrolls vertically only. The content follows the viewport's
// width, so long texts have to wrap instead of running off to the side. The result has no parent
// yet; the caller must put it into a layout.
QScrollArea* rolagem(QWidget* conteudo) {
  auto* r = new QScrollArea;
  r->setWidgetResizable(true);
  r->setFrameShape(QFrame::NoFrame);
  r->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // QScrollArea turns on background filling for the widget it is given, so the second selector has
  // to reach that inner widget too. Without it an opaque rectangle would cover the panel painted
  // behind.
  r->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
  // From here the scroll area owns the content and deletes it along with itself.
  r->setWidget(conteudo);
  return r;
}

}  // namespace

// A tag: the colour at 14 % behind, its outline at 55 %, the icon and the text in upper case.
class _Etiqueta final : public QWidget {
public:
  _Etiqueta(QWidget* icone, const QString& texto, QColor cor, QWidget* pai = nullptr) : QWidget(pai), _cor(cor) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(7, 3, 8, 3);
    l->setSpacing(4);
    l->addWidget(icone);
    auto* t = new TextoVorane(texto.toUpper(), tema::tituloEstilo(11.5, {.cor = cor, .espaco = 1}));
    t->definirMaxLinhas(1);
    t->setObjectName(QStringLiteral("etiqueta"));
    l->addWidget(t);
    // Maximum lets a tag shrink below its natural width but not grow beyond it, so tags hug their
    // text instead of spreading over the row.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  }

protected:
  // The path is inset by half a pixel because a 1 px pen is centred on it: for a 100 px wide tag
  // the path runs from 0.5 to 99.5, and the outline fills exactly the first and last pixel
  // columns. The fill comes first so that the outline stays on top.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor f = _cor, b = _cor;
    f.setAlphaF(0.14);
    b.setAlphaF(0.55);
    const QPainterPath c = tema::caminhoChanfro(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5);
    p.fillPath(c, f);
    p.setPen(QPen(b, 1));
    p.drawPath(c);
  }

private:
  QColor _cor;
};

// One of the three buttons under the panel: glyph and label centred, the label shrunk to fit one line.
class _BotaoFicha final : public QWidget {
public:
  // Nests the row of glyph and label in a painted panel, and that panel in the touch widget, which
  // fills this widget. The upper-case label is kept in `_rotulo` because `resizeEvent` measures it
  // again at each new width; the touch widget gets the label in its original case.
  _BotaoFicha(Gx glifo, QColor cor, const QString& rotulo, std::function<void()> aoTocar, QWidget* pai = nullptr)
      : QWidget(pai), _rotulo(rotulo.toUpper()) {
    auto* conteudo = new QWidget;
    auto* l = new QHBoxLayout(conteudo);
    l->setContentsMargins(margem, 0, margem, 0);
    l->setSpacing(espaco);
    // This stretch and its twin after the label share the spare width equally, which keeps glyph
    // and label centred as a pair.
    l->addStretch(1);
    l->addWidget(new IconeVorane({.glifo = glifo, .tamanho = glifoLado, .cor = cor}), 0, Qt::AlignVCenter);
    _texto = new TextoVorane(_rotulo, estilo(tamanhoRotulo));
    _texto->definirMaxLinhas(1);
    l->addWidget(_texto, 0, Qt::AlignVCenter);
    l->addStretch(1);
    QColor borda = cor;
    borda.setAlphaF(0.6);
    auto* painel = new PainelVorane(conteudo, {.recuo = {0, 0, 0, 0},
                                               .cor = QColor::fromRgba(tema::cores::superficie),
                                               .borda = borda,
                                               .chanfro = 7,
                                               .opacidade = 0.8});
    _toque = new ToqueVorane(painel, {.aoTocar = std::move(aoTocar), .rotulo = rotulo});
    // An empty alignment makes the layout stretch the panel over its whole cell. With an alignment
    // set, the panel would stay at its preferred size and the three buttons would differ in width.
    _toque->layout()->setAlignment(painel, {});
    auto* r = new QVBoxLayout(this);
    r->setContentsMargins(0, 0, 0, 0);
    r->addWidget(_toque);
  }
  ToqueVorane* toque() const { return _toque; }
  double tamanhoDoRotulo() const { return _texto->estilo().tamanho; }

protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // The label keeps its size while it fits; in a narrower button it is made smaller (never
    // cut) so the whole word stays on one line.
    const double livre = width() - 2 * margem - glifoLado - espaco - 4;
    // The measure starts from the full 12.5 style, not from the current one, so a label that was
    // shrunk grows back when the button widens. The free width is the button's width minus 37 (12
    // margins, 16 glyph, 5 gap, 4 reserve): a 120 px button leaves 83 px for the text.
    const tema::EstiloTexto base = estilo(tamanhoRotulo);
    // Before there is any room for text, at 37 px or less, nothing can be fitted and the base
    // style is used. Otherwise the size is not asked to go below 7.
    const tema::EstiloTexto cabe = livre > 0 ? tema::estiloQueCabe(base, _rotulo, livre, {.minimo = tamanhoMinimo}) : base;
    // The label is restyled only on a real change of size, so most small resizes do not set off
    // another layout pass.
    if (std::abs(cabe.tamanho - _texto->estilo().tamanho) > 0.01) _texto->definirEstilo(cabe);
  }

private:
  static constexpr int margem = 6, espaco = 5, glifoLado = 16;
  static constexpr double tamanhoRotulo = 12.5, tamanhoMinimo = 7;
  static tema::EstiloTexto estilo(double tamanho) { return tema::tituloEstilo(tamanho, {.espaco = 1}); }

  QString _rotulo;
  TextoVorane* _texto;
  ToqueVorane* _toque;
};

// ---- _PainelFicha ----

std::vector<_PainelFicha::Secao> _PainelFicha::secoes(const HeroiDef& d, const QString& lingua) {
  const Textos tx(lingua);
  // The order here is the order of the buttons on screen. The key of each entry is also what
  // `_params.secao` is compared with, the ending of the skill's icon file and the ending of the
  // button's object name, so renaming one affects all three. The passive has no cooldown and
  // carries nullopt.
  return {{QStringLiteral("passiva"), d.passiva.nome, d.passiva.descricao, tx.t(QStringLiteral("passiva")), std::nullopt},
          {QStringLiteral("s1"), d.s1.nome, d.s1.descricao, tx.t(QStringLiteral("habilidade_1")), d.s1.recarga},
          {QStringLiteral("s2"), d.s2.nome, d.s2.descricao, tx.t(QStringLiteral("habilidade_2")), d.s2.recarga},
          {QStringLiteral("s3"), d.s3.nome, d.s3.descricao, tx.t(QStringLiteral("es_hab3")), d.s3.recarga},
          {QStringLiteral("ult"), d.ult.nome, d.ult.descricao, tx.t(QStringLiteral("suprema")), d.ult.recarga}};
}

// Formats a cooldown as briefly as it can: 8.0 gives "8", 7.5 gives "7.5", and NaN or infinity
// gives "0".
QString _PainelFicha::segundos(double s) {
  if (!std::isfinite(s)) return QStringLiteral("0");
  // The bound keeps the value well inside the range of long long, where the cast is defined. A
  // whole number of 1e12 or more falls through to the one-decimal form.
  if (s == std::floor(s) && std::abs(s) < 1e12) return QString::number(static_cast<long long>(s));
  return QString::number(s, 'f', 1);  // always a point, whatever the language
}

// Lets a widget take spare height while leaving its horizontal policy alone, and marks it with the
// "expandido" property. It returns the same widget so that the call can sit inside an addWidget.
QWidget* _PainelFicha::_talvezExpandido(bool expandir, QWidget* w) {
  if (expandir) {
    w->setSizePolicy(w->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    w->setProperty("expandido", true);
  }
  return w;
}

// The root layout is created once and outlives each rebuild; `_montar` only empties and refills
// it.
_PainelFicha::_PainelFicha(Params params, QWidget* pai) : QWidget(pai), _params(std::move(params)) {
  new QVBoxLayout(this);
  layout()->setContentsMargins(0, 0, 0, 0);
  // No layout has sized the widget yet, so this height is provisional. `resizeEvent` chooses again
  // once the real height is known.
  _compacto = height() < 330;
  _montar();
}

// Rebuilds only when the height crosses the limit: 329 px is compact, 330 px is not. Resizes on
// the same side leave the existing widgets, and with them the scroll position, untouched.
void _PainelFicha::resizeEvent(QResizeEvent*) {
  const bool compacto = height() < 330;
  if (compacto != _compacto || !_montado) {
    _compacto = compacto;
    _montar();
  }
}

// Builds the whole content anew from `_params`. Pointers to inner widgets taken before a call must
// not be used after it; look them up again through `detalhe` or `botoesSecao`.
void _PainelFicha::_montar() {
  _montado = true;
  // The cast holds because the constructor installs a QVBoxLayout; changing the layout type there
  // means changing it here.
  auto* raiz = static_cast<QVBoxLayout*>(layout());
  componentes::esvaziar(raiz);
  // Without a hero the panel stays empty. It still counts as built, so later resizes do not retry
  // until the height crosses the compact limit.
  if (!_params.def) return;
  const HeroiDef& d = *_params.def;
  const QString lingua = _params.lingua;
  const Textos tx(lingua);
  const QString id = qsPaineis(d.id);
  const QColor corHeroi = QColor::fromRgba(d.cor);

  auto* coluna = new QWidget;
  coluna->setObjectName(QStringLiteral("coluna"));
  auto* c = new QVBoxLayout(coluna);
  // The compact column scrolls: its content keeps clear of the scroll bar at its right edge.
  c->setContentsMargins(0, 0, _compacto ? 10 : 0, 0);
  c->setSpacing(8);

  // 1, 2: name and title.
  auto* nome = new TextoVorane(em(d.nome, lingua).toUpper(), tema::tituloEstilo(30));
  nome->setObjectName(QStringLiteral("nome"));
  nome->definirMaxLinhas(1);
  // The effect belongs to the label once it is set, and goes away with it at the next rebuild.
  auto* sombra = new QGraphicsDropShadowEffect(nome);
  sombra->setBlurRadius(14);
  sombra->setOffset(0, 2);
  sombra->setColor(tema::cor(tema::cores::preto, 150 / 255.0));
  nome->setGraphicsEffect(sombra);
  c->addWidget(nome);
  auto* titulo = new TextoVorane(em(d.titulo, lingua).toUpper(), tema::tituloEstilo(13, {.cor = QColor::fromRgba(ouro), .espaco = 1}));
  titulo->setObjectName(QStringLiteral("titulo"));
  titulo->definirMaxLinhas(1);
  c->addWidget(titulo);

  // 3: tags.
  auto* tags = new QWidget;
  tags->setObjectName(QStringLiteral("etiquetas"));
  auto* ft = new LayoutFluxo(8, 4, true, tags);
  const QColor corPapel = icone_papel::corDoPapel(d.papel);
  ft->addWidget(new _Etiqueta(new IconePapel(d.papel, 15, corPapel), escolha::nomePapel(d.papel, lingua), corPapel));
  ft->addWidget(new _Etiqueta(new IconeVorane({.glifo = Gx::mira, .tamanho = 14, .cor = QColor::fromRgba(acento)}),
                              tx.t(QStringLiteral("fi_rota_") + qsPaineis(d.rota)), QColor::fromRgba(acento)));
  // The entry is searched only when it is an object, and the condition tests that again before it
  // looks at the iterator. A mastery that is absent, not an object or empty gives no tag at all,
  // rather than a tag with zeros.
  if (const auto m = _params.entrada.is_object() ? _params.entrada.find("maestria") : _params.entrada.end();
      _params.entrada.is_object() && m != _params.entrada.end() && m->is_object() && !m->empty()) {
    const herois::Maestria maestria = herois::maestriaDaFicha(*m);
    auto* icone = new IconeVorane({.glifo = Gx::estrela, .tamanho = 14, .cor = QColor::fromRgba(ouro)});
    auto* tag = new _Etiqueta(icone,
                              tx.t(QStringLiteral("maestria_x"),
                                   {{QStringLiteral("n"), QString::number(maestria.nivel)}, {QStringLiteral("p"), tx.n(maestria.pontos)}}),
                              QColor::fromRgba(ouro));
    tag->setObjectName(QStringLiteral("maestria"));
    ft->addWidget(tag);
  }
  c->addWidget(tags);

  // 4: the rating bars.
  const AtributosHeroi a = AtributosHeroi::de(d);
  // Builds one labelled bar and returns it without a parent; the row it is added to places it. The
  // lambda captures by reference and is therefore usable only while `_montar` is running.
  const auto barra = [&](const QString& chave, QRgb cor, double nota) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    const QString rotulo = tx.t(chave);
    auto* t = new TextoVorane(rotulo, tema::corpoEstilo(11, {.cor = QColor::fromRgba(textoApagado), .peso = 700}));
    t->definirMaxLinhas(1);
    l->addWidget(t);
    const int n = AtributosHeroi::segmentos(nota);
    // The count and the colour are captured by value because painting happens long after `_montar`
    // has returned.
    auto* seg = new PintadoVorane([n, cor](QPainter& p, QSizeF s) {
      // Ten segments share the width left by nine gaps of 2 px. At 218 px each is (218 - 18) / 10
      // = 20 px wide, they start at 0, 22, 44 and so on, and the last ends at 218. With n = 7 the
      // segments 0 to 6 get the colour and the last three the faded border tone.
      const double w = (s.width() - 9 * 2) / 10;
      QColor apagado = QColor::fromRgba(tema::cores::borda);
      apagado.setAlphaF(0.5);
      for (int i = 0; i < 10; ++i) p.fillRect(QRectF(i * (w + 2), 0, w, 6), i < n ? QColor::fromRgba(cor) : apagado);
    });
    seg->setFixedHeight(6);
    seg->setObjectName(QStringLiteral("segmentos"));
    // `segmentos` reads the count back from this property, since the painted bar holds no other
    // readable value.
    seg->setProperty("segmentos", n);
    // The bar is only painted, so its value is given to assistive tools as text, such as the label
    // followed by "7/10".
    seg->setAccessibleName(rotulo + u' ' + QString::number(n) + QStringLiteral("/10"));
    l->addWidget(seg);
    return w;
  };
  auto* linha1 = new QHBoxLayout;
  linha1->setSpacing(12);
  linha1->addWidget(barra(QStringLiteral("fi_dano"), tema::cores::erro, a.dano), 1);
  linha1->addWidget(barra(QStringLiteral("fi_resistencia"), ouro, a.resistencia), 1);
  c->addLayout(linha1);
  auto* linha2 = new QHBoxLayout;
  linha2->setSpacing(12);
  linha2->addWidget(barra(QStringLiteral("fi_utilidade"), acento, a.utilidade), 1);
  linha2->addWidget(barra(QStringLiteral("dificuldade"), tema::cores::roxo, a.dificuldade), 1);
  c->addLayout(linha2);

  // 5: section buttons.
  const auto todas = secoes(d, lingua);
  // Points into `todas`, which must therefore stay alive and unchanged until the detail box is
  // built. It stays null when no section is chosen or when the chosen key matches none of them.
  const Secao* aberta = nullptr;
  for (const Secao& s : todas)
    if (_params.secao && s.chave == *_params.secao) {
      aberta = &s;
      break;
    }
  auto* botoes = new QWidget;
  botoes->setObjectName(QStringLiteral("secoes"));
  auto* fb = new LayoutFluxo(5, 5, false, botoes);
  for (const Secao& s : todas) {
    // The comparison is by address, so the loop has to go over `todas` by reference; with copies
    // no button would ever be shown as selected.
    const bool sel = aberta == &s;
    auto* caixa = new QWidget;
    caixa->setFixedSize(42, 42);
    // The file name joins hero id and section key: the first ability of a hero with id "abc" is
    // looked up as abc_s1.png.
    auto* icone = new IconeQuadrado({.caminho = QStringLiteral("assets/art/skills/") + id + u'_' + s.chave + QStringLiteral(".png"),
                                     .sigla = s.rotulo.left(1),
                                     .cor = corHeroi,
                                     .tamanho = 42},
                                    caixa);
    // The icon takes no mouse events itself; a press belongs to the touch widget that wraps the
    // box.
    icone->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The box has no layout, so icon and frame are both placed by hand over its full 42 px. The
    // frame is created second and therefore lies above the icon.
    icone->setGeometry(0, 0, 42, 42);
    auto* moldura = new PintadoVorane(
        [sel](QPainter& p, QSizeF sz) {
          p.setPen(QPen(QColor::fromRgba(sel ? ouro : tema::cores::borda), sel ? 2 : 1));
          // The 1 px inset leaves room for the selected frame: its 2 px pen is centred on the path
          // and covers pixels 0 to 2, so nothing is cut off at the edge of the box.
          p.drawPath(tema::caminhoChanfro(QRectF(QPointF(1, 1), sz - QSizeF(2, 2)), 7));
        },
        caixa);
    moldura->setGeometry(0, 0, 42, 42);
    // The callback and the key are copied because the button outlives this loop and `todas`. A
    // missing callback is accepted, and the press then does nothing.
    const auto alternar = _params.alternar;
    const QString chave = s.chave;
    auto* toque = new ToqueVorane(caixa, {.aoTocar = [alternar, chave] { if (alternar) alternar(chave); },
                                          .rotulo = s.rotulo + QStringLiteral(": ") + em(s.nome, lingua),
                                          .selecionado = sel});
    // `botoesSecao` finds the buttons by this name.
    toque->setObjectName(QStringLiteral("secao-") + s.chave);
    fb->addWidget(toque);
  }
  c->addWidget(botoes);

  // 6: the detail box.
  if (!aberta) {
    // In the tall layout an empty widget takes the stretch that the detail box would have, so the
    // rows above do not spread out while nothing is open. The compact column has its own stretch
    // at the end and needs no filler.
    if (!_compacto) {
      auto* vazio = new QWidget;
      vazio->setObjectName(QStringLiteral("vazio"));
      c->addWidget(_talvezExpandido(true, vazio), 1);
    }
  } else {
    auto* conteudo = new QWidget;
    auto* cc = new QVBoxLayout(conteudo);
    cc->setContentsMargins(0, 0, 0, 0);
    cc->setSpacing(6);
    auto* cab = new QWidget;
    auto* fc = new LayoutFluxo(8, 2, true, cab);
    auto* tn = new TextoVorane(em(aberta->nome, lingua), tema::tituloEstilo(15.5, {.cor = QColor::fromRgba(ouro)}));
    tn->setObjectName(QStringLiteral("nome-secao"));
    fc->addWidget(tn);
    auto* tr = new TextoVorane(aberta->rotulo.toUpper(), tema::tituloEstilo(11, {.cor = QColor::fromRgba(acento), .espaco = 1}));
    fc->addWidget(tr);
    // Tests whether a cooldown exists, not whether it is above zero: an ability with 0 still shows
    // its line, while the passive shows none.
    if (aberta->recarga) {
      auto* rc = new TextoVorane(tx.t(QStringLiteral("recarga_x"), {{QStringLiteral("s"), segundos(*aberta->recarga)}}),
                                 tema::corpoEstilo(11.5, {.cor = QColor::fromRgba(textoApagado)}));
      rc->setObjectName(QStringLiteral("recarga"));
      fc->addWidget(rc);
    }
    cc->addWidget(cab);
    auto* desc = new TextoVorane(em(aberta->descricao, lingua), tema::corpoEstilo(12.5, {.altura = 1.35, .cor = QColor::fromRgba(textoClaro)}));
    desc->setObjectName(QStringLiteral("descricao"));
    cc->addWidget(desc);
    // Keeps the texts at the top when the box is taller than they are.
    cc->addStretch(1);
    // Only one level scrolls at a time. In the compact form the whole column scrolls, so the box
    // shows its text in full; in the tall form the column is fixed and the text scrolls inside the
    // box.
    QWidget* dentro = _compacto ? conteudo : static_cast<QWidget*>(rolagem(conteudo));
    auto* caixa = new PainelVorane(dentro, {.recuo = {12, 10, 12, 10},
                                            .cor = QColor::fromRgba(tema::cores::superficie),
                                            .borda = QColor::fromRgba(tema::cores::borda),
                                            .chanfro = 12,
                                            .opacidade = 0.78});
    // `detalhe` looks the box up by this name.
    caixa->setObjectName(QStringLiteral("detalhe"));
    if (_compacto) c->addWidget(caixa);
    else c->addWidget(_talvezExpandido(true, caixa), 1);
  }

  // 7: the compact column scrolls as a whole.
  if (_compacto) {
    // Takes up the height left when the column is shorter than its viewport, so the rows are not
    // pulled apart.
    c->addStretch(0);
    raiz->addWidget(rolagem(coluna), 1);
  } else {
    raiz->addWidget(coluna, 1);
  }

  // 8: the three buttons.
  raiz->addSpacing(6);
  auto* linha = new QWidget;
  linha->setFixedHeight(44);
  auto* lb = new QHBoxLayout(linha);
  lb->setContentsMargins(0, 0, 0, 0);
  lb->setSpacing(5);
  // Equal stretch gives each button a third of the width left by the two gaps: in a 310 px panel
  // (310 - 10) / 3 = 100 px, of which 63 px remain for the label.
  lb->addWidget(new _BotaoFicha(Gx::preparar, QColor::fromRgba(acento), tx.t(QStringLiteral("lo_titulo")), _params.loadouts), 1);
  lb->addWidget(new _BotaoFicha(Gx::guia, tema::cor(tema::cores::ciano), tx.t(QStringLiteral("fi_guia")), _params.guia), 1);
  lb->addWidget(new _BotaoFicha(Gx::info, QColor::fromRgba(ouro), tx.t(QStringLiteral("historia")), _params.historia), 1);
  raiz->addWidget(linha);
}

// Returns the open detail box, or null when no section is open. isHidden looks at the box's own
// state, so the box is also found while a surrounding window is not on screen.
QWidget* _PainelFicha::detalhe() const {
  auto* d = findChild<QWidget*>(QStringLiteral("detalhe"));
  return d && !d->isHidden() && d->parent() ? d : nullptr;
}

std::vector<int> _PainelFicha::segmentos() const {
  std::vector<int> r;
  for (const QWidget* w : findChildren<QWidget*>(QStringLiteral("segmentos"))) r.push_back(w->property("segmentos").toInt());
  return r;
}

// Gathers the labels of the whole subtree, so the tags, the bars and the three buttons below are
// included, in the case in which they were set.
std::vector<QString> _PainelFicha::textos() const {
  std::vector<QString> r;
  for (const TextoVorane* t : findChildren<TextoVorane*>()) r.push_back(t->texto());
  return r;
}

std::vector<ToqueVorane*> _PainelFicha::botoesSecao() const {
  std::vector<ToqueVorane*> r;
  // Walks the section list instead of the widget tree, so the result follows the order of
  // `secoes`. A section without a button is left out, which makes the result shorter, not padded
  // with nulls.
  for (const Secao& s : secoes(*_params.def, _params.lingua))
    if (auto* t = findChild<ToqueVorane*>(QStringLiteral("secao-") + s.chave)) r.push_back(t);
  return r;
}

// ---- _Build ----

TextoL _Build::conselho(Papel papel) {
  // The texts of each role stand in the order Portuguese, English, Japanese. There is no default
  // case, so a compiler can warn when a new role is added without advice; a value outside the
  // listed ones gets an empty text.
  switch (papel) {
    case Papel::guardiao:
      return {"Proteja o caminho dos aliados. Entre primeiro apenas quando o time puder acompanhar; guarde o controle para interromper o inimigo que ameaça seu Atirador. Nas torres, deixe os Ecos absorverem os ataques. Na Captura, mantenha presença no santuário e recue para curar quando necessário.",
              "Protect your allies’ path. Engage only when the team can follow; save control for the enemy threatening your Marksman. Let Echoes absorb tower shots. In Capture, hold a shrine and retreat to heal when needed.",
              "味方の進路を守ろう。味方が続ける時だけ先に入り、シューターを脅かす敵に制御スキルを使う。タワー攻撃はエコーに受けさせる。占領戦では聖域を守り、必要なら回復に戻ろう。"};
    case Papel::vanguarda:
      return {"Dispute as rotas e pressione estruturas com apoio dos Ecos. Troque golpes em janelas curtas; depois recue até suas habilidades voltarem. Equilibre ataque e defesa nos itens. Se o time derrotar vários inimigos, transforme a vantagem em torre ou objetivo, em vez de perseguir até a fonte.",
              "Contest lanes and pressure structures with Echoes. Trade in short windows, then retreat until abilities recover. Balance offense and defense in your items. Turn won fights into a tower or objective instead of chasing into the fountain.",
              "レーンを争い、エコーと建造物を押そう。短く攻撃を交換してからスキル回復を待つ。装備は攻撃と防御の両方を選ぶ。戦いで勝ったら泉まで追わず、タワーや目標につなげよう。"};
    case Papel::duelista:
      return {"Use trilhas e arbustos para escolher o momento de entrar. Ataque um alvo exposto e preserve uma saída: avançar sem visão costuma entregar seu ouro. A Ceifa ajuda contra feras; a selva é espaço de decisão, não só uma sequência de monstros. Depois do abate, ajude o time a concluir o objetivo.",
              "Use paths and bushes to choose your entry. Attack an exposed target while keeping an escape: dashing without vision often gives away your gold. Reap helps against beasts. After a takedown, help secure the objective.",
              "小道と茂みで入るタイミングを選ぶ。逃げ道を残して孤立した敵を狙おう。視界なしの突進は危険。リープは野獣に有効だ。撃破後は味方と目標を確保しよう。"};
    case Papel::arcanista:
      return {"Fique atrás da linha de frente e mire onde o inimigo estará. Projéteis podem errar; áreas com aviso servem para fechar caminhos. Limpe os Ecos antes de sair da rota e leve seu controle ao Sentinela ou ao Colosso. Na Captura, suas zonas afastam adversários e ajudam a impedir contestação.",
              "Stay behind the frontline and aim where enemies will move. Projectiles can miss; telegraphed areas close routes. Clear Echoes before leaving your lane and bring control to objectives. Your zones can deny access to Capture shrines.",
              "前線の後ろから敵の移動先を狙おう。弾は外れるが、予告付き範囲は道を塞げる。レーンを離れる前にエコーを倒し、目標戦に制御を持ち込もう。占領戦ではゾーンで聖域への進入を防げる。"};
    case Papel::atirador:
      return {"Mantenha distância e ataque enquanto se reposiciona. Ouro vira equipamento, mas equipamento não substitui uma posição segura. Evite atravessar a selva sozinho quando o inimigo sumiu do mapa. Contra torres, avance atrás dos Ecos. Sua prioridade é permanecer vivo para continuar causando dano.",
              "Keep distance and attack while repositioning. Gold buys equipment, but equipment cannot replace safe positioning. Avoid crossing the jungle alone when enemies disappear. Approach towers behind Echoes. Stay alive to keep dealing damage.",
              "距離を保ち、位置を変えながら攻撃する。装備があっても安全な位置は必要だ。敵が見えない時は一人でジャングルを横切らない。タワーにはエコーの後ろから進もう。生き残って攻撃を続けることが大切。"};
    case Papel::tecela:
      return {"Observe quem precisa de proteção e acompanhe seu time entre as rotas. Use cura e escudo antes que a luta fique irreversível; não desperdice tudo com vida cheia. Itens de apoio ajudam o grupo. Em santuários disputados, sobreviver e manter um aliado vivo pode valer mais do que buscar um abate.",
              "Watch who needs protection and rotate with the team. Heal and shield before a fight becomes irreversible; avoid spending everything at full health. Support items help the group. In contested shrines, keeping an ally alive can matter more than a takedown.",
              "守るべき味方を見て一緒に移動しよう。手遅れになる前に回復やシールドを使い、体力満タンで全部使わない。支援装備は全体を助ける。争奪中の聖域では撃破より味方を生かす方が重要なこともある。"};
  }
  return {};
}

// Fills a content widget from top to bottom and wraps it in a scroll area only at the end. The
// language is fixed at construction; a change of language needs a new widget.
_Build::_Build(const HeroiDef& d, const QString& lingua, QWidget* pai) : QWidget(pai) {
  const Textos tx(lingua);
  auto* conteudo = new QWidget;
  auto* c = new QVBoxLayout(conteudo);
  c->setContentsMargins(16, 8, 16, 16);
  c->setSpacing(0);
  c->addWidget(new TextoVorane(tri(lingua, "Como jogar este papel", "How to play this role", "このロールの戦い方"),
                               tema::tituloEstilo(17, {.cor = QColor::fromRgba(ouro)})));
  c->addSpacing(6);
  auto* conselhoTxt = new TextoVorane(em(conselho(d.papel), lingua), tema::corpoEstilo(13, {.altura = 1.5}));
  conselhoTxt->setObjectName(QStringLiteral("conselho"));
  c->addWidget(conselhoTxt);
  c->addSpacing(8);
  c->addWidget(new GuiaDoHeroi(d, false, lingua));
  c->addSpacing(12);
  c->addWidget(new TextoVorane(tx.t(QStringLiteral("build_explica")), tema::corpoEstilo(12.5, {.cor = tema::cor(textoApagado)})));
  c->addSpacing(8);
  auto* grade = new QWidget;
  grade->setObjectName(QStringLiteral("itens"));
  auto* fg = new LayoutFluxo(8, 8, false, grade);
  for (std::string_view iid : d.itensSugeridos) {
    const ItemDef* item = itens::itemPorId(iid);
    if (!item) continue;  // no gap for an unknown item
    const QString nome = em(item->nome, lingua);
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("item-") + qsPaineis(iid));
    // Equal widths make the item cards line up in columns from row to row.
    w->setFixedWidth(150);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(new IconeQuadrado({.caminho = Arte::item(qsPaineis(iid)), .sigla = nome.left(1), .cor = QColor::fromRgba(ouro), .tamanho = 40}));
    auto* t = new TextoVorane(nome, tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(textoClaro), .peso = 700}));
    t->definirMaxLinhas(2);
    l->addWidget(t, 1);
    fg->addWidget(w);
    // Recorded only after the card is added, so `_itens` matches the cards shown, in the same
    // order and without the skipped ids.
    _itens.push_back(qsPaineis(iid));
  }
  c->addWidget(grade);
  c->addSpacing(10);
  c->addWidget(new TituloSecao(tx.t(QStringLiteral("recomendado"))));
  // Adds one recommendation row, an icon beside "label: name — description". The key serves both
  // as the translation key of the label and as the object name of the text. The icon is aligned to
  // the top because the description may wrap over several lines.
  const auto linhaDe = [&](const QString& caminho, const TextoL& nome, const TextoL& desc, QRgb cor, const QString& chave) {
    auto* l = new QHBoxLayout;
    l->setSpacing(8);
    const QString n = em(nome, lingua);
    l->addWidget(new IconeQuadrado({.caminho = caminho, .sigla = n.left(1), .cor = QColor::fromRgba(cor), .tamanho = 40}), 0, Qt::AlignTop);
    auto* t = new TextoVorane(tx.t(chave) + QStringLiteral(": ") + n + QStringLiteral(" — ") + em(desc, lingua), tema::corpoEstilo(13));
    t->setObjectName(chave);
    l->addWidget(t, 1);
    c->addLayout(l);
  };
  // Unlike the items above, this lookup is bound to a reference and has no missing case, so
  // `d.centelha` has to name an existing definition. The same holds for `d.ressonancia` below.
  const CentelhaDef& ce = itens::centelhaPorId(d.centelha);
  linhaDe(Arte::centelha(qsPaineis(ce.id)), ce.nome, ce.descricao, acento, QStringLiteral("centelha"));
  c->addSpacing(6);
  const RessonanciaDef& re = itens::ressonanciaPorId(d.ressonancia);
  linhaDe(Arte::ressonancia(qsPaineis(re.id)), re.nome, re.descricao, tema::cores::roxo, QStringLiteral("ressonancia"));
  c->addStretch(1);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(rolagem(conteudo));
}

// ---- The story panel ----

namespace heroi_paineis {

// Returns a scroll area without a parent; the caller has to add it to a layout, as
// `_painelHistoria` does.
QWidget* historia(const HeroiDef& d, const QString& lingua) {
  auto* conteudo = new QWidget;
  auto* c = new QVBoxLayout(conteudo);
  c->setContentsMargins(16, 8, 16, 16);
  c->setSpacing(0);
  auto* bio = new TextoVorane(QString::fromStdString(guias::biografia(d, lingua.toStdString())), tema::corpoEstilo(15, {.altura = 1.5}));
  bio->setObjectName(QStringLiteral("biografia"));
  c->addWidget(bio);
  c->addSpacing(14);
  c->addWidget(new TextoVorane(tri(lingua, "Voz da Zelvância", "Voice of the Zelvance", "ゼルヴァンスの声"),
                               tema::tituloEstilo(16, {.cor = QColor::fromRgba(ouro)})));
  c->addSpacing(6);
  const auto linha = escolha::linhaDoHeroi(d.id);
  // A hero without a line still gets the heading and an empty label named "fala", so a lookup by
  // that name succeeds either way.
  auto* fala = new TextoVorane(linha ? em(*linha, lingua) : QString(), tema::corpoEstilo(14, {.altura = 1.5}));
  fala->setObjectName(QStringLiteral("fala"));
  c->addWidget(fala);
  c->addStretch(1);
  return rolagem(conteudo);
}

}  // namespace heroi_paineis

QCoro::Task<> TelaHeroi::_painelHistoria() {
  // The builder refers to this same definition, not to a copy, so the definition has to stay valid
  // until the panel has been built.
  const HeroiDef& d = h();
  // A copy, so that the title and the content use one language even if the game's language changes
  // while the panel is open.
  const QString lingua = jogo.lingua;
  const QString titulo = Textos(lingua).t(QStringLiteral("historia")) + QStringLiteral(" · ") + em(d.nome, lingua);
  // The builder and the task are named values (see `_fazer`).
  std::function<QWidget*(std::function<void(int)>)> construir = [&d, lingua, titulo](std::function<void(int)>) -> QWidget* {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("painel-historia"));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    // The heading stands outside the scroll area and stays in view while the story scrolls.
    l->addWidget(new CabecalhoPainel(titulo));
    l->addWidget(heroi_paineis::historia(d, lingua), 1);
    w->setMinimumHeight(420);
    return w;
  };
  QCoro::Task<std::optional<int>> painel = componentes::abrirPainel<int>(this, std::move(construir), {.largura = 640});
  // Suspends until the panel's task finishes. The builder ignores the callback it is given and the
  // optional int is dropped: this panel only informs and returns no choice.
  co_await std::move(painel);
}

// Follows the same path as `_painelHistoria`, in a wider and taller panel with `_Build` as its
// content.
QCoro::Task<> TelaHeroi::_painelGuia() {
  const HeroiDef& d = h();
  const QString lingua = jogo.lingua;
  const QString titulo = Textos(lingua).t(QStringLiteral("build")) + QStringLiteral(" · ") + em(d.nome, lingua);
  // The builder and the task are named values (see `_fazer`).
  std::function<QWidget*(std::function<void(int)>)> construir = [&d, lingua, titulo](std::function<void(int)>) -> QWidget* {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("painel-guia"));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new CabecalhoPainel(titulo));
    // `_Build` brings its own scroll area, so it is added directly and must not be wrapped in
    // another.
    l->addWidget(new _Build(d, lingua), 1);
    w->setMinimumHeight(520);
    return w;
  };
  QCoro::Task<std::optional<int>> painel = componentes::abrirPainel<int>(this, std::move(construir), {.largura = 720});
  co_await std::move(painel);
}
