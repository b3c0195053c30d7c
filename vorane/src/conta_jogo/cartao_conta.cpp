/*
 * Builds the account card and lays out its parts by hand. CartaoConta::definir stores the new
 * parameters and calls construir, which makes the whole content anew and hands it to the panel as
 * one child; only the avatar widget survives from one build to the next. Fileira, Cabecalho and
 * GradeProvedores place their elements with setGeometry instead of a QLayout, and each answers
 * heightForWidth from the same rules that place its elements, so the height an outer layout
 * reserves matches what is drawn. The theme and language come from ContaJogoEscopo, and the copy
 * kept in _ambiente tells event when a rebuild is due.
 */
#include "src/conta_jogo/cartao_conta.hpp"

#include "src/conta_jogo/elementos_conta.hpp"
#include "src/conta_jogo/textos_conta.hpp"
#include "ui/kit/icones.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QColor opaco(QColor c, double opacidade) {
  c.setAlphaF(static_cast<float>(c.alphaF() * opacidade));
  return c;
}

constexpr int espacoGrade = 8;
constexpr int alturaBotao = 44;

// The saved-guest box: `borda` at 6 %.
class CaixaGuardado : public QWidget {
public:
  explicit CaixaGuardado(QColor cor, double raio) : _cor(cor), _raio(raio) { setObjectName(QStringLiteral("conta-convidado-guardado")); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(rect()), _raio, _raio);
    p.fillPath(forma, opaco(_cor, 0.06));
  }

private:
  QColor _cor;
  double _raio;
};

QHBoxLayout* linhaGlifo(Gx g, const QColor& cor, const QString& texto, const tema::EstiloTexto& estilo, QWidget** saida = nullptr) {
  auto* l = new QHBoxLayout;
  l->setSpacing(8);
  l->addWidget(icones::iconeDe(g, cor, 16), 0, Qt::AlignVCenter);
  auto* t = new TextoVorane(texto, estilo);
  if (saida) *saida = t;
  l->addWidget(t, 1);
  return l;
}

}  // namespace

namespace cartao_conta {

void GradeProvedores::adicionar(QWidget* botao) {
  botao->setParent(this);
  _botoes.push_back(botao);
  updateGeometry();
}

// Counts rows by rounding up: five buttons at 480 wide give 4 columns, (5 + 4 - 1) / 4 = 2 rows
// and 2 × 44 + 8 = 96. The width must pass through the same colunas call as in resizeEvent, or the
// reserved height and the real rows would differ.
int GradeProvedores::heightForWidth(int largura) const {
  const int n = static_cast<int>(_botoes.size());
  if (n == 0) return 0;
  const int c = CartaoConta::colunas(largura, n);
  const int linhas = (n + c - 1) / c;
  return linhas * alturaBotao + (linhas - 1) * espacoGrade;
}

void GradeProvedores::resizeEvent(QResizeEvent*) {
  const int n = static_cast<int>(_botoes.size());
  if (n == 0) return;
  const int c = CartaoConta::colunas(width(), n);
  const double w = CartaoConta::larguraBotao(width(), c);
  // x is rounded and the width is rounded down, which keeps the last button inside the grid: two
  // columns in 301 give w = 146.5, so the second starts at 155, is 146 wide and ends exactly at
  // 301.
  for (int i = 0; i < n; ++i) {
    const int col = i % c, lin = i / c;
    const double x = col * (w + espacoGrade);
    _botoes[static_cast<std::size_t>(i)]->setGeometry(static_cast<int>(std::round(x)), lin * (alturaBotao + espacoGrade),
                                                      static_cast<int>(std::floor(w)), alturaBotao);
  }
}

namespace {

// The size an element asks for: its hint, or its fixed size when it gives none.
QSize tamanhoDe(const QWidget* w) { return w->sizeHint().expandedTo(w->minimumSize()); }
// At least 1, since a plain QWidget without a layout hints -1 and linhas adds these widths up.
int larguraNatural(const QWidget* w) { return std::max(1, tamanhoDe(w).width()); }
// Asks for the height at the width really given, because wrapped text grows taller as it gets
// narrower.
int alturaEm(const QWidget* w, int largura) {
  return w->hasHeightForWidth() ? w->heightForWidth(largura) : tamanhoDe(w).height();
}

}  // namespace

Fileira::Fileira(Arranjo arranjo, int espaco, int espacoLinhas, QWidget* pai)
    : QWidget(pai), _arranjo(arranjo), _espaco(espaco), _espacoLinhas(espacoLinhas) {
  QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
  politica.setHeightForWidth(true);
  setSizePolicy(politica);
}

// The row becomes the Qt parent and keeps a bare pointer, so an element must not be deleted while
// the row is still in use.
void Fileira::adicionar(QWidget* elemento) {
  elemento->setParent(this);
  _elementos.push_back(elemento);
  updateGeometry();
}

int Fileira::maiorNatural() const {
  int maior = 0;
  for (const QWidget* e : _elementos) maior = std::max(maior, larguraNatural(e));
  return maior;
}

// Fills lines greedily in the order of adding. With natural widths 100 and 150 and a gap of 8,
// `repartir` needs 2 × 150 + 8 = 308 for one line, while the other arrangements need only 100 + 8
// + 150 = 258. An element that fits nowhere still opens a line, so no line is ever empty and
// dispor can divide by its length.
std::vector<std::vector<int>> Fileira::linhas(int largura) const {
  std::vector<std::vector<int>> r;
  int soma = 0, maior = 0;
  for (int i = 0; i < static_cast<int>(_elementos.size()); ++i) {
    const int natural = larguraNatural(_elementos[static_cast<std::size_t>(i)]);
    bool cabe = false;
    if (!r.empty()) {
      const int n = static_cast<int>(r.back().size());
      cabe = _arranjo == Arranjo::repartir ? (n + 1) * std::max(maior, natural) + n * _espaco <= largura
                                           : soma + _espaco + natural <= largura;
    }
    if (cabe) {
      r.back().push_back(i);
      soma += _espaco + natural;
      maior = std::max(maior, natural);
    } else {
      r.push_back({i});
      soma = maior = natural;
    }
  }
  return r;
}

// Does measuring and placing in one pass: heightForWidth passes null and uses only the returned
// height, resizeEvent passes a vector and gets the rectangles too. A change to the line or height
// rules therefore reaches both.
int Fileira::dispor(int largura, std::vector<QRect>* caixas) const {
  if (caixas) caixas->assign(_elementos.size(), QRect());
  largura = std::max(1, largura);
  int y = 0;
  const auto lns = linhas(largura);
  for (std::size_t li = 0; li < lns.size(); ++li) {
    const std::vector<int>& linha = lns[li];
    const int n = static_cast<int>(linha.size());
    std::vector<int> larguras;
    int total = _espaco * (n - 1);
    for (int k = 0; k < n; ++k) {
      const QWidget* e = _elementos[static_cast<std::size_t>(linha[static_cast<std::size_t>(k)])];
      int w = std::min(larguraNatural(e), largura);
      if (_arranjo == Arranjo::repartir) {
        // Shared equally; the last one takes what rounding leaves.
        const int parte = (largura - _espaco * (n - 1)) / n;
        // At 301 wide with a gap of 8, two elements share 293: the first gets 146 and the last
        // 147. An element alone on its line gets the full width.
        w = k + 1 < n ? parte : largura - _espaco * (n - 1) - parte * (n - 1);
      }
      larguras.push_back(w);
      total += w;
    }
    int altura = 0;
    std::vector<int> alturas;
    for (int k = 0; k < n; ++k) {
      const int h = alturaEm(_elementos[static_cast<std::size_t>(linha[static_cast<std::size_t>(k)])], larguras[static_cast<std::size_t>(k)]);
      alturas.push_back(h);
      altura = std::max(altura, h);
    }
    int x = _arranjo == Arranjo::centro ? std::max(0, (largura - total) / 2) : 0;
    for (int k = 0; k < n; ++k) {
      const auto kk = static_cast<std::size_t>(k);
      if (caixas) (*caixas)[static_cast<std::size_t>(linha[kk])] = QRect(x, y + (altura - alturas[kk]) / 2, larguras[kk], alturas[kk]);
      x += larguras[kk] + _espaco;
    }
    y += altura;
    if (li + 1 < lns.size()) y += _espacoLinhas;
  }
  return y;
}

int Fileira::heightForWidth(int largura) const { return dispor(largura, nullptr); }

QSize Fileira::sizeHint() const {
  const int n = static_cast<int>(_elementos.size());
  int w = 0;
  if (_arranjo == Arranjo::repartir) {
    // The narrowest width at which linhas keeps all elements on one line, by the same formula it
    // tests with.
    w = n * maiorNatural() + std::max(0, n - 1) * _espaco;
  } else {
    for (const QWidget* e : _elementos) w += larguraNatural(e);
    w += std::max(0, n - 1) * _espaco;
  }
  return {w, heightForWidth(w)};
}

QSize Fileira::minimumSizeHint() const {
  int w = 0;
  for (const QWidget* e : _elementos) w = std::max(w, e->minimumSizeHint().width());
  // As the header's: the height at the natural width.
  return {w, sizeHint().height()};
}

bool Fileira::event(QEvent* e) {
  // An element's size hint changed (a new font or text): place them again.
  if (e->type() == QEvent::LayoutRequest) {
    updateGeometry();
    // A changed hint need not change this row's own size, so no resize event can be counted on;
    // the handler is called directly and does not use its argument.
    resizeEvent(nullptr);
  }
  return QWidget::event(e);
}

void Fileira::resizeEvent(QResizeEvent*) {
  std::vector<QRect> caixas;
  dispor(width(), &caixas);
  for (std::size_t i = 0; i < _elementos.size(); ++i) _elementos[i]->setGeometry(caixas[i]);
}

// The avatar and the name may be null, but the chips are read without a test elsewhere and must be
// given. Qt hides a widget whose parent changes, so each one is shown again; this matters for the
// avatar, which moves to a new header on every rebuild.
Cabecalho::Cabecalho(QWidget* avatar, QWidget* nome, Fileira* chips, QWidget* pai)
    : QWidget(pai), _avatar(avatar), _nome(nome), _chips(chips) {
  QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
  politica.setHeightForWidth(true);
  setSizePolicy(politica);
  for (QWidget* w : {avatar, nome, static_cast<QWidget*>(chips)}) {
    if (!w) continue;
    w->setParent(this);
    w->show();
  }
}

namespace {
constexpr int espacoAvatar = 12;
}  // namespace

// Tests the widest chip alone, not the whole row, since the chips can still wrap beside the
// avatar. With an avatar of 56 in 200, 200 - 56 - 12 = 132 is left, so a chip of 140 sends them
// below.
bool Cabecalho::chipsAbaixo(int largura) const {
  if (!_avatar) return false;
  return _chips->maiorNatural() > largura - tamanhoDe(_avatar).width() - espacoAvatar;
}

// Returns the header's height at `largura` and moves the widgets only when `aplicar` is true, so
// heightForWidth can call it without side effects.
int Cabecalho::dispor(int largura, bool aplicar) const {
  largura = std::max(1, largura);
  const QSize avatar = _avatar ? tamanhoDe(_avatar) : QSize(0, 0);
  const int xa = _avatar ? avatar.width() + espacoAvatar : 0;
  const int lado = std::max(1, largura - xa);
  // Without a name (its owner shows it) the chips sit beside the avatar, centred on it.
  const int alturaNome = _nome ? alturaEm(_nome, lado) : 0;
  const int vao = _nome ? 4 : 0;
  if (!chipsAbaixo(largura)) {
    const int alturaChips = _chips->heightForWidth(lado);
    const int texto = alturaNome + vao + alturaChips;
    // A 56 avatar beside 22 tall chips and no name puts them at 17. With a name the text starts at
    // the top, even if it is shorter than the avatar.
    const int topo = _nome ? 0 : std::max(0, (avatar.height() - texto) / 2);
    if (aplicar) {
      if (_avatar) _avatar->setGeometry(0, 0, avatar.width(), avatar.height());
      if (_nome) _nome->setGeometry(xa, topo, lado, alturaNome);
      _chips->setGeometry(xa, topo + alturaNome + vao, lado, alturaChips);
    }
    return std::max(avatar.height(), texto);
  }
  // The chips go under the taller of avatar and name, and the shorter one is centred against it:
  // an avatar of 56 with a name of 40 puts the name at 8 and the chips at 64.
  const int topo = std::max(avatar.height(), alturaNome);
  const int alturaChips = _chips->heightForWidth(largura);
  if (aplicar) {
    // chipsAbaixo is false without an avatar, so the pointer is set on this path.
    _avatar->setGeometry(0, (topo - avatar.height()) / 2, avatar.width(), avatar.height());
    if (_nome) _nome->setGeometry(xa, (topo - alturaNome) / 2, lado, alturaNome);
    _chips->setGeometry(0, topo + 8, largura, alturaChips);
  }
  return topo + 8 + alturaChips;
}

int Cabecalho::heightForWidth(int largura) const { return dispor(largura, false); }

QSize Cabecalho::sizeHint() const {
  const int xa = _avatar ? tamanhoDe(_avatar).width() + espacoAvatar : 0;
  const int w = xa + std::max(_nome ? larguraNatural(_nome) : 0, _chips->sizeHint().width());
  return {w, heightForWidth(w)};
}

// The least height is the one at the natural width: a narrower header is given its height for
// that width, so an enclosing layout must not hold every width to the tallest one.
QSize Cabecalho::minimumSizeHint() const {
  const int w = (_avatar ? tamanhoDe(_avatar).width() + espacoAvatar : 0) + 24;
  return {w, sizeHint().height()};
}

bool Cabecalho::event(QEvent* e) {
  if (e->type() == QEvent::LayoutRequest) {
    updateGeometry();
    dispor(width(), true);
  }
  return QWidget::event(e);
}

void Cabecalho::resizeEvent(QResizeEvent*) { dispor(width(), true); }

}  // namespace cartao_conta

// The grid passes its own width, which is the card's less its padding: a card of 512 leaves 480
// and gets up to four columns, one of 511 gets two.
int CartaoConta::colunas(double largura, int botoes) {
  if (largura >= 480) return std::clamp(botoes, 1, 4);
  if (largura >= 220) return 2;
  return 1;
}

double CartaoConta::larguraBotao(double largura, int colunas) {
  const int c = std::max(1, colunas);
  return (largura - espacoGrade * (c - 1)) / c;
}

// The base starts without a child; the call to definir fills the card, so it is already built,
// with the scope that applies at that time, before the owner places it.
CartaoConta::CartaoConta(ParamsCartaoConta params, QWidget* pai) : PainelVorane(nullptr, {}, pai) {
  setObjectName(QStringLiteral("conta-cartao"));
  setMaximumWidth(560);
  definir(std::move(params));
}

// Ownership of the avatar passes to the card here. A new one replaces and deletes the old, the
// same pointer again changes nothing, and null keeps the current one, so an owner can update the
// state without making the avatar again.
void CartaoConta::definir(ParamsCartaoConta params) {
  if (params.avatar && params.avatar != _avatar) {
    delete _avatar.data();
    _avatar = params.avatar;
  }
  // Cleared so that the stored parameters do not hold a second, untracked pointer beside _avatar.
  params.avatar = nullptr;
  _params = std::move(params);
  construir();
}

int CartaoConta::recuoPara(int largura) { return largura < 300 ? 12 : 16; }

int CartaoConta::heightForWidth(int largura) const {
  // The padding that width will get, not the current one.
  const int r = recuoPara(largura);
  const QWidget* f = filho();
  if (!f) return 2 * r;
  return (f->hasHeightForWidth() ? f->heightForWidth(largura - 2 * r) : f->sizeHint().height()) + 2 * r;
}

void CartaoConta::resizeEvent(QResizeEvent* e) {
  const int r = recuoPara(width());
  // Touches the panel only when the padding changes, that is when the width crosses 300. The calls
  // name PainelVorane because this class has its own params and definir, and its definir would
  // rebuild the content.
  if (PainelVorane::params().recuo.left() != r) {
    ParamsPainel p = PainelVorane::params();
    p.recuo = QMargins(r, r, r, r);
    PainelVorane::definir(p);
  }
  PainelVorane::resizeEvent(e);
}

QColor CartaoConta::corBorda() const {
  const TemaConta t = ContaJogoEscopo::de(this).tema;
  return _params.estado.convidado && _params.estado.progressoRelevante ? opaco(t.aviso, 0.55) : t.borda;
}

bool CartaoConta::event(QEvent* e) {
  // The card is built before its owner places it in a scope: build again when the theme or
  // language in force changed.
  if (e->type() == QEvent::ParentChange || e->type() == QEvent::Polish || e->type() == QEvent::Show) {
    // _ambiente is empty until the first construir, and the comparison keeps an ordinary show in
    // an unchanged scope from rebuilding the card.
    if (_ambiente && !(*_ambiente == ContaJogoEscopo::de(this))) construir();
  }
  return PainelVorane::event(e);
}

// Reads everything from _params and the scope and never patches old widgets. The avatar is
// detached first, because it is a child of the old header and would be destroyed along with it;
// the new header adopts it again. The body is filled without a parent and goes to the panel in the
// last step.
void CartaoConta::construir() {
  const ContaJogoEscopo::Ambiente ambiente = ContaJogoEscopo::de(this);
  _ambiente = ambiente;
  const TemaConta& t = ambiente.tema;
  const auto tx = [&](const QString& k, const TextosConta::Vars& v = {}) { return TextosConta::t(k, ambiente.idioma, v); };
  const EstadoConta& estado = _params.estado;
  const bool ocupado = _params.ocupado.has_value();
  // While an operation runs, the buttons get an empty function, which their acao ignores.
  const auto seLivre = [ocupado](const std::function<void()>& f) { return ocupado ? std::function<void()>() : f; };

  // Keep the owner's avatar across rebuilds.
  if (_avatar) _avatar->setParent(nullptr);

  const int recuo = recuoPara(width());
  PainelVorane::definir(ParamsPainel{.recuo = {recuo, recuo, recuo, recuo}, .cor = t.superficie, .borda = corBorda(), .chanfro = t.raio, .opacidade = 1.0});
  setAccessibleName(tx(estado.convidado ? QStringLiteral("jogando_convidado") : QStringLiteral("conta_vinculada")));

  auto* corpo = new QWidget;
  auto* c = new QVBoxLayout(corpo);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(12);

  // Header.
  TextoVorane* nome = nullptr;
  if (_params.identidade) {
    nome = new TextoVorane(estado.resumo.nome, t.estilo(16, t.texto, 800));
    nome->setObjectName(QStringLiteral("conta-nome"));
    nome->definirMaxLinhas(2);
  }
  auto* chips = new cartao_conta::Fileira(cartao_conta::Fileira::Arranjo::esquerda, 8, 4);
  if (estado.convidado) {
    chips->adicionar(new ChipConta(tx(QStringLiteral("convidado")), std::nullopt, t.aviso));
  } else {
    std::optional<QString> primeiro;
    // The first method gives the chip its mark; with no methods the chip draws the profile glyph.
    if (!estado.resumo.provedores.empty()) primeiro = estado.resumo.provedores.front();
    chips->adicionar(new ChipConta(tx(QStringLiteral("conta_vinculada")), primeiro, t.destaque));
  }
  if (estado.resumo.nivel && _params.identidade) {
    auto* nivel = new TextoVorane(tx(QStringLiteral("nivel"), {{QStringLiteral("nivel"), QString::number(*estado.resumo.nivel)}}),
                                  t.estilo(12, t.suave, 600));
    nivel->setObjectName(QStringLiteral("conta-nivel"));
    chips->adicionar(nivel);
  }
  auto* cabeca = new cartao_conta::Cabecalho(_avatar, nome, chips);
  cabeca->setObjectName(QStringLiteral("conta-cabecalho"));
  c->addWidget(cabeca);

  if (estado.convidado) {
    c->addLayout(linhaGlifo(Gx::servidor, t.suave, tx(QStringLiteral("so_neste_aparelho")), t.estilo(12.5, t.suave, 600)));
    auto* vincule = new TextoVorane(tx(QStringLiteral("vincule_txt")),
                                    t.estilo(13.5, estado.progressoRelevante ? t.aviso : t.texto, 500));
    vincule->setObjectName(QStringLiteral("conta-vincule-txt"));
    c->addWidget(vincule);
    c->addLayout(linhaGlifo(Gx::cadeado, t.destaque, tx(QStringLiteral("vincular_conta")), t.estilo(13.5, t.destaque, 700)));
    auto* grade = new cartao_conta::GradeProvedores;
    grade->setObjectName(QStringLiteral("conta-grade"));
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    grade->setSizePolicy(politica);
    // A copy, since adding "email" to _params itself would add one more at every rebuild.
    std::vector<QString> ids = _params.provedores;
    ids.push_back(QStringLiteral("email"));
    for (const QString& id : ids) {
      const bool email = id == QLatin1String("email");
      const QString visivel = email ? tx(QStringLiteral("email")) : nomeProvedor(id);
      std::function<void()> toque;
      // Captures copies of the action and the id, as the list is gone when the button is tapped.
      // Stays empty while an operation runs or when the owner gave no action.
      if (!ocupado && _params.vincular) toque = [f = _params.vincular, id] { f(id); };
      // Only the provider being linked shows the spinner. With _params.ocupado at "google" the
      // other buttons are merely inert, and "email" never spins.
      grade->adicionar(new BotaoProvedor({.metodo = id,
                                          .rotulo = visivel,
                                          .rotuloAcessivel = tx(QStringLiteral("salvar_com"), {{QStringLiteral("p"), nomeProvedor(id)}}),
                                          .aoTocar = toque,
                                          .ocupado = !email && _params.ocupado == id}));
    }
    c->addWidget(grade);
    // Side by side and centred while both fit, else one under the other.
    auto* acoes = new cartao_conta::Fileira(cartao_conta::Fileira::Arranjo::centro, 8, 0);
    acoes->setObjectName(QStringLiteral("conta-acoes"));
    acoes->adicionar(new BotaoConta({.rotulo = tx(QStringLiteral("ja_tenho_conta")),
                                     .aoTocar = seLivre(_params.jaTenhoConta),
                                     .glifo = Gx::avancar,
                                     .tipo = TipoBotaoConta::texto,
                                     .chave = QStringLiteral("conta-ja-tenho")}));
    acoes->adicionar(new BotaoConta({.rotulo = tx(QStringLiteral("sair")),
                                     .aoTocar = seLivre(_params.sair),
                                     .glifo = Gx::sair,
                                     .tipo = TipoBotaoConta::texto,
                                     .chave = QStringLiteral("conta-sair")}));
    c->addWidget(acoes);
  } else {
    for (std::size_t i = 0; i < estado.resumo.provedores.size(); ++i) {
      const QString& id = estado.resumo.provedores[i];
      QString linha = tx(QStringLiteral("entra_com"),
                         {{QStringLiteral("p"), id == QLatin1String("email") ? tx(QStringLiteral("email")) : nomeProvedor(id)}});
      // The account summary holds one masked address, so it is added to the first method's line
      // alone.
      if (i == 0 && estado.resumo.emailMascarado) linha += QStringLiteral(" · ") + *estado.resumo.emailMascarado;
      auto* l = new QHBoxLayout;
      l->setSpacing(8);
      l->addWidget(new MarcaProvedor(id, 16), 0, Qt::AlignVCenter);
      auto* texto = new TextoVorane(linha, t.estilo(13, t.texto, 600));
      texto->setObjectName(QStringLiteral("conta-metodo"));
      l->addWidget(texto, 1);
      c->addLayout(l);
    }
    // The two share the row while each fits at half of it, else each takes a row of its own.
    auto* acoes = new cartao_conta::Fileira(cartao_conta::Fileira::Arranjo::repartir, 8, 8);
    acoes->setObjectName(QStringLiteral("conta-acoes"));
    acoes->adicionar(new BotaoConta({.rotulo = tx(QStringLiteral("trocar_conta")),
                                     .aoTocar = seLivre(_params.trocar),
                                     .glifo = Gx::trocar,
                                     .tipo = TipoBotaoConta::secundario,
                                     .larguraTotal = true,
                                     .chave = QStringLiteral("conta-trocar")}));
    acoes->adicionar(new BotaoConta({.rotulo = tx(QStringLiteral("sair")),
                                     .aoTocar = seLivre(_params.sair),
                                     .glifo = Gx::sair,
                                     .tipo = TipoBotaoConta::perigo,
                                     .larguraTotal = true,
                                     .chave = QStringLiteral("conta-sair")}));
    c->addWidget(acoes);
  }

  if (_params.convidadoGuardado) {
    const ResumoConta& g = *_params.convidadoGuardado;
    auto* caixa = new CaixaGuardado(t.borda, t.raio);
    auto* l = new QVBoxLayout(caixa);
    l->setContentsMargins(12, 10, 12, 6);
    l->setSpacing(4);
    QString texto = tx(QStringLiteral("convidado_guardado"));
    if (g.nivel) texto += QStringLiteral(" · ") + tx(QStringLiteral("nivel"), {{QStringLiteral("nivel"), QString::number(*g.nivel)}});
    l->addLayout(linhaGlifo(Gx::colecao, t.suave, texto, t.estilo(13, t.texto, 600)));
    l->addWidget(new BotaoConta({.rotulo = tx(QStringLiteral("voltar_convidado")),
                                 .aoTocar = seLivre(_params.voltar),
                                 .tipo = TipoBotaoConta::texto,
                                 .chave = QStringLiteral("conta-voltar-convidado")}),
                 0, Qt::AlignLeft);
    c->addWidget(caixa);
  }
  // Comes last, once the body holds all its rows, so the panel receives it complete.
  definirFilho(corpo);
}
