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
  for (int i = 0; i < n; ++i) {
    const int col = i % c, lin = i / c;
    const double x = col * (w + espacoGrade);
    _botoes[static_cast<std::size_t>(i)]->setGeometry(static_cast<int>(std::round(x)), lin * (alturaBotao + espacoGrade),
                                                      static_cast<int>(std::floor(w)), alturaBotao);
  }
}

}  // namespace cartao_conta

int CartaoConta::colunas(double largura, int botoes) {
  if (largura >= 480) return std::clamp(botoes, 1, 4);
  if (largura >= 220) return 2;
  return 1;
}

double CartaoConta::larguraBotao(double largura, int colunas) {
  const int c = std::max(1, colunas);
  return (largura - espacoGrade * (c - 1)) / c;
}

CartaoConta::CartaoConta(ParamsCartaoConta params, QWidget* pai) : PainelVorane(nullptr, {}, pai) {
  setObjectName(QStringLiteral("conta-cartao"));
  setMaximumWidth(560);
  definir(std::move(params));
}

void CartaoConta::definir(ParamsCartaoConta params) {
  if (params.avatar && params.avatar != _avatar) {
    delete _avatar.data();
    _avatar = params.avatar;
  }
  params.avatar = nullptr;
  _params = std::move(params);
  construir();
}

QColor CartaoConta::corBorda() const {
  const TemaConta t = ContaJogoEscopo::de(this).tema;
  return _params.estado.convidado && _params.estado.progressoRelevante ? opaco(t.aviso, 0.55) : t.borda;
}

bool CartaoConta::event(QEvent* e) {
  // The card is built before its owner places it in a scope: build again when the theme or
  // language in force changed.
  if (e->type() == QEvent::ParentChange || e->type() == QEvent::Polish || e->type() == QEvent::Show) {
    if (_ambiente && !(*_ambiente == ContaJogoEscopo::de(this))) construir();
  }
  return PainelVorane::event(e);
}

void CartaoConta::construir() {
  const ContaJogoEscopo::Ambiente ambiente = ContaJogoEscopo::de(this);
  _ambiente = ambiente;
  const TemaConta& t = ambiente.tema;
  const auto tx = [&](const QString& k, const TextosConta::Vars& v = {}) { return TextosConta::t(k, ambiente.idioma, v); };
  const EstadoConta& estado = _params.estado;
  const bool ocupado = _params.ocupado.has_value();
  const auto seLivre = [ocupado](const std::function<void()>& f) { return ocupado ? std::function<void()>() : f; };

  // Keep the owner's avatar across rebuilds.
  if (_avatar) _avatar->setParent(nullptr);

  PainelVorane::definir(ParamsPainel{.recuo = {16, 16, 16, 16}, .cor = t.superficie, .borda = corBorda(), .chanfro = t.raio, .opacidade = 1.0});
  setAccessibleName(tx(estado.convidado ? QStringLiteral("jogando_convidado") : QStringLiteral("conta_vinculada")));

  auto* corpo = new QWidget;
  auto* c = new QVBoxLayout(corpo);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(12);

  // Header.
  auto* cabeca = new QHBoxLayout;
  cabeca->setSpacing(12);
  if (_avatar) cabeca->addWidget(_avatar, 0, Qt::AlignTop);
  auto* nomes = new QVBoxLayout;
  nomes->setSpacing(4);
  auto* nome = new TextoVorane(estado.resumo.nome, t.estilo(16, t.texto, 800));
  nome->definirMaxLinhas(1);
  nomes->addWidget(nome);
  auto* chips = new QHBoxLayout;
  chips->setSpacing(8);
  if (estado.convidado) {
    chips->addWidget(new ChipConta(tx(QStringLiteral("convidado")), std::nullopt, t.aviso));
  } else {
    std::optional<QString> primeiro;
    if (!estado.resumo.provedores.empty()) primeiro = estado.resumo.provedores.front();
    chips->addWidget(new ChipConta(tx(QStringLiteral("conta_vinculada")), primeiro, t.destaque));
  }
  if (estado.resumo.nivel)
    chips->addWidget(new TextoVorane(tx(QStringLiteral("nivel"), {{QStringLiteral("nivel"), QString::number(*estado.resumo.nivel)}}),
                                     t.estilo(12, t.suave, 600)));
  chips->addStretch(1);
  nomes->addLayout(chips);
  cabeca->addLayout(nomes, 1);
  c->addLayout(cabeca);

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
    std::vector<QString> ids = _params.provedores;
    ids.push_back(QStringLiteral("email"));
    for (const QString& id : ids) {
      const bool email = id == QLatin1String("email");
      const QString visivel = email ? tx(QStringLiteral("email")) : nomeProvedor(id);
      std::function<void()> toque;
      if (!ocupado && _params.vincular) toque = [f = _params.vincular, id] { f(id); };
      grade->adicionar(new BotaoProvedor({.metodo = id,
                                          .rotulo = visivel,
                                          .rotuloAcessivel = tx(QStringLiteral("salvar_com"), {{QStringLiteral("p"), nomeProvedor(id)}}),
                                          .aoTocar = toque,
                                          .ocupado = !email && _params.ocupado == id}));
    }
    c->addWidget(grade);
    auto* acoes = new QHBoxLayout;
    acoes->addStretch(1);
    acoes->addWidget(new BotaoConta({.rotulo = tx(QStringLiteral("ja_tenho_conta")),
                                     .aoTocar = seLivre(_params.jaTenhoConta),
                                     .glifo = Gx::avancar,
                                     .tipo = TipoBotaoConta::texto,
                                     .chave = QStringLiteral("conta-ja-tenho")}));
    acoes->addWidget(new BotaoConta({.rotulo = tx(QStringLiteral("sair")),
                                     .aoTocar = seLivre(_params.sair),
                                     .glifo = Gx::sair,
                                     .tipo = TipoBotaoConta::texto,
                                     .chave = QStringLiteral("conta-sair")}));
    acoes->addStretch(1);
    c->addLayout(acoes);
  } else {
    for (std::size_t i = 0; i < estado.resumo.provedores.size(); ++i) {
      const QString& id = estado.resumo.provedores[i];
      QString linha = tx(QStringLiteral("entra_com"),
                         {{QStringLiteral("p"), id == QLatin1String("email") ? tx(QStringLiteral("email")) : nomeProvedor(id)}});
      if (i == 0 && estado.resumo.emailMascarado) linha += QStringLiteral(" · ") + *estado.resumo.emailMascarado;
      auto* l = new QHBoxLayout;
      l->setSpacing(8);
      l->addWidget(new MarcaProvedor(id, 16), 0, Qt::AlignVCenter);
      auto* texto = new TextoVorane(linha, t.estilo(13, t.texto, 600));
      texto->setObjectName(QStringLiteral("conta-metodo"));
      l->addWidget(texto, 1);
      c->addLayout(l);
    }
    auto* acoes = new QHBoxLayout;
    acoes->setSpacing(8);
    acoes->addWidget(new BotaoConta({.rotulo = tx(QStringLiteral("trocar_conta")),
                                     .aoTocar = seLivre(_params.trocar),
                                     .glifo = Gx::trocar,
                                     .tipo = TipoBotaoConta::secundario,
                                     .larguraTotal = true,
                                     .chave = QStringLiteral("conta-trocar")}));
    acoes->addWidget(new BotaoConta({.rotulo = tx(QStringLiteral("sair")),
                                     .aoTocar = seLivre(_params.sair),
                                     .glifo = Gx::sair,
                                     .tipo = TipoBotaoConta::perigo,
                                     .larguraTotal = true,
                                     .chave = QStringLiteral("conta-sair")}));
    c->addLayout(acoes);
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
  definirFilho(corpo);
}
