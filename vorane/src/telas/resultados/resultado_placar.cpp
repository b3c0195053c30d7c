/*
 * Turns a settled match document into the end scoreboard: a fixed header, a body with either two
 * team columns or the rewards, and a footer that follows the chosen tab. `PlacarFim` owns the
 * document and the facts drawn from it, and the columns read them through a reference.
 * `_ColunaTime` builds its `LinhaPlacarFim` rows only when it gets a size, because row height and
 * scrolling depend on it. A tap on a row goes back to the column, which opens an action panel and
 * awaits the chosen action. An honour given here ends in `honrar`, which repaints the button and
 * reports to the owner.
 */
#include "src/telas/resultados/resultado_placar.hpp"
#include "src/widgets/cenario_menu.hpp"

#include "dados/arenas.hpp"
#include "dados/herois.hpp"
#include "dados/itens.hpp"
#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/i18n_central.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/partida/resultado_documento.hpp"
#include "src/partida/tela/remake_partida.hpp"
#include "src/servicos/tarefas.hpp"
#include "src/telas/resultados/resultado_recompensas.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "src/widgets/convite_grupo.hpp"
#include "src/widgets/postal_partida.hpp"
#include "src/widgets/social_partida.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"
#include "ui/kit/texto_que_cabe.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

using resultado::inteiro;
using resultado::texto;
using resultado::verdadeiro;

using tema::cores::acento;
using tema::cores::rosa;
using tema::cores::textoApagado;
using tema::cores::erro;
using tema::cores::textoClaro;
using tema::cores::borda;

QColor qc(QRgb c) { return QColor::fromRgba(c); }
QColor corTime(int time) { return qc(time == 0 ? tema::cores::acento : rosa); }

using tarefas::semEsperar;

// "id" when it is a non-empty text (numbers count as their text), else none.
std::optional<QString> idDe(const Json& linha) {
  const QString id = textoServidor(linha, "id");
  if (id.isEmpty()) return std::nullopt;
  return id;
}

QString heroiDaLinha(const Json& linha) { return texto(linha, "heroi", QStringLiteral("aegis")); }

// A painted box: fill and border, for the empty item slots.
class Caixa final : public QWidget {
public:
  Caixa(double lado, QColor fundo, QColor contorno, QWidget* pai = nullptr) : QWidget(pai), _fundo(fundo), _contorno(contorno) {
    setFixedSize(qRound(lado), qRound(lado));
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), _fundo);
    p.setPen(QPen(_contorno, 1));
    // A 1 px pen is centred on its path. Insetting by half a pixel keeps the whole line inside the
    // widget: at a side of 20 the path runs from 0.5 to 19.5.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }

private:
  QColor _fundo, _contorno;
};

// A small text on a filled plate (level chip, AI tag).
class Etiqueta final : public QWidget {
public:
  Etiqueta(QString texto, QColor frente, QColor fundo, double tamanho, QWidget* pai = nullptr)
      : QWidget(pai), _texto(std::move(texto)), _frente(frente), _fundo(fundo), _estilo(tema::corpoEstilo(tamanho, {.cor = frente, .peso = 800})) {
    // Runs in the constructor body, after the members that `sizeHint` reads are set. A text 20.3
    // px wide gives 21 + 8 = 29 px, which leaves about 4 px on each side of the centred text.
    setFixedSize(sizeHint());
  }
  QSize sizeHint() const override { return {qCeil(tema::larguraTexto(_estilo, _texto)) + 8, qCeil(_estilo.alturaLinha()) + 1}; }
  const QString& texto() const { return _texto; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_fundo);
    p.drawRoundedRect(rect(), 3, 3);
    tema::desenharTexto(p, rect(), _estilo, _texto, Qt::AlignCenter, 1);
  }

private:
  QString _texto;
  QColor _frente, _fundo;
  tema::EstiloTexto _estilo;
};

// Centred text drawn over a painter, scaled down to fit (the seal's and the medal's fallback).
class TextoSobre final : public QWidget {
public:
  // `lados` is kept clear on the left and right before the padding (the painter's side tabs).
  TextoSobre(QWidget* fundo, QString texto, tema::EstiloTexto estilo, double recuo, double lados = 0, QWidget* pai = nullptr)
      : QWidget(pai), _fundo(fundo), _frente(new Frente(this)), _texto(std::move(texto)), _estilo(std::move(estilo)), _recuo(recuo),
        _lados(lados) {
    // `_frente` was created in the initialiser list, so adopting `_fundo` now puts it on top of
    // the text. `raise` restores the order; without it the painter would cover the letters.
    _fundo->setParent(this);
    _frente->raise();
  }

protected:
  void resizeEvent(QResizeEvent*) override {
    _fundo->setGeometry(rect());
    _frente->setGeometry(rect());
  }

private:
  // The text layer, above the painter.
  class Frente final : public QWidget {
  public:
    explicit Frente(TextoSobre* dono) : QWidget(dono), _dono(dono) { setAttribute(Qt::WA_TransparentForMouseEvents); }

  protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      const TextoSobre& d = *_dono;
      const double x = d._lados + d._recuo;
      // The text box shrinks by `_lados + _recuo` at the sides but only by `_recuo` above and
      // below. For the medal (`recuo` 4, `lados` 0) a 40 px square leaves 32 x 32 for the letter,
      // and the text is scaled down when it does not fit.
      const QRectF caixa = QRectF(rect()).adjusted(x, d._recuo, -x, -d._recuo);
      tema::desenharQueCabe(p, caixa, d._estilo, d._texto, Qt::AlignCenter, {.modo = AjusteTexto::escalar, .naAltura = true});
    }

  private:
    TextoSobre* _dono;
  };

  QWidget* _fundo;
  Frente* _frente;
  QString _texto;
  tema::EstiloTexto _estilo;
  double _recuo;
  double _lados;
};

// The art of a seal or a medal, contained and centred, with `reserva` when it is missing.
QWidget* arteOuReserva(const std::optional<QString>& nome, QWidget* reserva) {
  const std::optional<QString> caminho = nome ? ArteFim::selo(*nome) : std::nullopt;
  if (!caminho) return reserva;
  return new ImagemArte({.caminho = *caminho, .reserva = reserva, .ajuste = AjusteArte::conter});
}

QVBoxLayout* colunaSemMargem(QWidget* w, int espaco = 0) {
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(espaco);
  return l;
}

}  // namespace

// ---- Friend request and play together ----

namespace {
QString textoPedidoEnviado(const QWidget* contexto, const QString& nome) {
  return Textos::de(contexto).t(QStringLiteral("fm_amigo_enviado"), {{QStringLiteral("x"), nome}});
}
QString caminhoJogador(const QString& id) { return Api::rota({QStringLiteral("jogadores"), id}); }
bool saoAmigos(const Json& jogador) { return texto(jogador, "amizade") == QLatin1String("amigos"); }
}  // namespace

namespace resultado {

// The strings come by value because a reference could dangle while the request is pending. The
// request is not tied to `contexto`; only the toast or the error needs it alive and visible.
// Failures other than `ApiErro` pass on to the awaiting caller.
QCoro::Task<> adicionarAmigoDoPlacar(QWidget* contexto, Jogo& jogo, QString id, QString nome) {
  const QPointer<QWidget> vivo(contexto);
  try {
    Json corpo = Json::object();
    corpo["id"] = id.toStdString();
    co_await jogo.api.post(QString::fromLatin1("/amigos/adicionar"), std::move(corpo));
    if (vivo && vivo->isVisible()) componentes::toast(vivo, textoPedidoEnviado(vivo, nome));
  } catch (const ApiErro&) {
    if (vivo && vivo->isVisible()) componentes::mostrarErro(vivo, std::current_exception());
  }
}

// The friendship is looked up at the moment of the tap. Only "amigos" leads to the group
// invitation; any other value sends a friend request instead, so one tap never does both.
QCoro::Task<> jogarJuntosDoPlacar(QWidget* contexto, Jogo& jogo, QString id, QString nome) {
  const QPointer<QWidget> vivo(contexto);
  Json jogador;
  try {
    const Json resposta = co_await jogo.api.get(caminhoJogador(id));
    jogador = mapa(resposta, "jogador");
  } catch (const ApiErro&) {
    if (vivo && vivo->isVisible()) componentes::mostrarErro(vivo, std::current_exception());
    co_return;
  }
  if (!vivo || !vivo->isVisible()) co_return;
  if (!saoAmigos(jogador)) {
    co_await adicionarAmigoDoPlacar(vivo, jogo, id, nome);
    co_return;
  }
  co_await convite_grupo::convidarParaTime(vivo, jogo, id, nome, true);
}

}  // namespace resultado

// ---- Seal and medal ----

_Octogono::_Octogono(QColor acento, QColor preenchimento, QWidget* pai) : QWidget(pai), _acento(acento), _preenchimento(preenchimento) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QPainterPath _Octogono::caminho(const QSizeF& s) {
  const double w = s.width(), h = s.height(), a = 0.28 * w;
  QPainterPath c;
  c.moveTo(a, 0);
  c.lineTo(w - a, 0);
  c.lineTo(w, a);
  c.lineTo(w, h - a);
  c.lineTo(w - a, h);
  c.lineTo(a, h);
  c.lineTo(0, h - a);
  c.lineTo(0, a);
  c.closeSubpath();
  return c;
}

void _Octogono::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The side tabs stick out by kAba; the octagon is drawn inset so that they stay visible.
  p.translate(kAba, 0);
  const QSizeF s(width() - 2 * kAba, height());
  const QPainterPath c = caminho(s);
  p.fillPath(c, tema::comOpacidade(_preenchimento, 0.92));
  p.fillPath(c, tema::comOpacidade(_acento, 0.18));
  p.strokePath(c, QPen(_acento, kTraco));
  const QColor aba = tema::comOpacidade(_acento, 0.8);
  // The x axis was moved by `kAba`, so -kAba is the widget's left edge. 0.42 + 0.16 / 2 = 0.5
  // centres each tab vertically: at a height of 40 it spans 16.8 to 23.2.
  p.fillRect(QRectF(-kAba, 0.42 * s.height(), kAba, 0.16 * s.height()), aba);
  p.fillRect(QRectF(s.width(), 0.42 * s.height(), kAba, 0.16 * s.height()), aba);
}

_Medalha::_Medalha(QColor cor_, QWidget* pai) : QWidget(pai), _cor(cor_) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void _Medalha::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The shorter side sets the size, so the medal stays round in any box. At 40 px the disc has
  // radius 19, the 2 px ring runs at 18.5 and thus covers 17.5 to 19.5, and the thin inner ring
  // sits at 15.
  const double s = std::min(width(), height());
  const QPointF c = QRectF(rect()).center();
  p.setPen(Qt::NoPen);
  p.setBrush(tema::comOpacidade(qc(tema::cores::fundo), 0.9));
  p.drawEllipse(c, s / 2 - 1, s / 2 - 1);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(_cor, 2));
  p.drawEllipse(c, s / 2 - 1.5, s / 2 - 1.5);
  p.setPen(QPen(tema::comOpacidade(_cor, 0.45), 1));
  p.drawEllipse(c, s / 2 - 5, s / 2 - 5);
}

// Every type but "mvp" is drawn as the second seal. `_mvp` is set in the initialiser list because
// `textoCurto` and `cor`, called below, already depend on it. The grade is not drawn; it appears
// only in the tooltip and the accessible name.
SeloFim::SeloFim(QString tipo, std::optional<QString> nota, QWidget* pai) : QWidget(pai), _mvp(tipo == QLatin1String("mvp")) {
  setObjectName(QStringLiteral("selo-fim"));
  const Textos tx = Textos::de(this);
  _rotulo = textoCurto() + QStringLiteral(" — ") + tx.t(_mvp ? QStringLiteral("fm_mvp_rotulo") : QStringLiteral("fm_svp_rotulo"));
  if (nota) _rotulo += QStringLiteral(" · ") + tx.t(QStringLiteral("fm_nota_x"), {{QStringLiteral("n"), *nota}});
  setToolTip(_rotulo);
  setAccessibleName(_rotulo);
  // The padding counts from inside the octagon's border, past its side tabs.
  auto* reserva = new TextoSobre(new _Octogono(cor()), textoCurto(), tema::tituloEstilo(13, {.cor = cor(), .espaco = 0.5}), 3,
                                 _Octogono::kAba + _Octogono::kTraco);
  colunaSemMargem(this)->addWidget(arteOuReserva(_mvp ? QStringLiteral("selo_mvp_ouro") : QStringLiteral("selo_svp_prata"), reserva));
}

QColor SeloFim::cor() const { return QColor::fromRgba(_mvp ? tema::cores::ouro : 0xFFCFD8E3); }
QString SeloFim::textoCurto() const { return Textos::de(this).t(_mvp ? QStringLiteral("fm_mvp") : QStringLiteral("fm_svp")); }

QColor MedalhaNota::corDe(const QString& letra) {
  if (letra == QLatin1String("S")) return qc(tema::cores::ouro);
  if (letra == QLatin1String("A")) return qc(tema::cores::acento);
  if (letra == QLatin1String("B")) return qc(tema::cores::ciano);
  return qc(textoApagado);
}

MedalhaNota::MedalhaNota(QString letra, QWidget* pai) : QWidget(pai), _letra(std::move(letra)) {
  setObjectName(QStringLiteral("medalha-nota"));
  const QColor c = corDe(_letra);
  setAccessibleName(Textos::de(this).t(QStringLiteral("fm_nota_x"), {{QStringLiteral("n"), _letra}}));
  auto* reserva = new TextoSobre(new _Medalha(c), _letra, tema::tituloEstilo(18, {.cor = c}), 4);
  colunaSemMargem(this)->addWidget(arteOuReserva(ArteFim::nota(_letra), reserva));
}

// ---- Player row ----

LinhaPlacarFim::Medidas LinhaPlacarFim::medidas(double w) {
  // Example widths: 500 gives a portrait of 50 capped to 48, items of (150 - 15) / 6 = 22.5 and
  // the large texts. 400 gives 40 and 17.5 with the small texts. At 280 the portrait is raised to
  // 34 and `estreita` drops the item cells altogether.
  return {.retrato = std::clamp(0.1 * w, 34.0, 48.0),
          .item = std::clamp((0.3 * w - 15) / 6, 14.0, 24.0),
          .larga = w > 430,
          .estreita = w < 300};
}

// The row is laid out once for `largura`: font sizes, portrait size and the presence of the items
// do not change afterwards, and the column builds new rows when its own size changes. A seal takes
// the place of the medal, and an empty `aoTocar` leaves the row without a tap target.
LinhaPlacarFim::LinhaPlacarFim(Json linha, double largura, std::optional<QString> selo, bool propria, std::function<void()> aoTocar,
                               bool refeita, QWidget* pai)
    : QWidget(pai), _linha(std::move(linha)), _m(medidas(largura)), _propria(propria) {
  setObjectName(QStringLiteral("linha-placar-fim"));
  const Textos tx = Textos::de(this);
  const bool larga = _m.larga;
  // The type is tested before `get`, which throws on anything but a string. A remake shows no
  // grade even if the row has one.
  const std::optional<QString> nota =
      !refeita && _linha.is_object() && _linha.contains("nota_letra") && _linha["nota_letra"].is_string()
          ? std::optional<QString>(QString::fromStdString(_linha["nota_letra"].get<std::string>()))
          : std::nullopt;
  const bool saiu = verdadeiro(_linha, "abandonou");

  auto* faixa = new QWidget;
  auto* l = new QHBoxLayout(faixa);
  // The player's own row starts 3 px further right, clear of the gold bar of that width drawn in
  // `paintEvent`.
  l->setContentsMargins(5 + (_propria ? 3 : 0), 3, 5, 3);
  l->setSpacing(0);

  // Portrait with the level chip on its bottom edge.
  const int lado = qRound(_m.retrato + 4);
  auto* retrato = new QWidget;
  retrato->setFixedSize(lado, lado + 2);
  auto* icone = new IconeHeroi({.heroi = heroiDaLinha(_linha), .tamanho = _m.retrato, .lingua = tx.idioma(), .cinza = saiu}, retrato);
  icone->setGeometry(2, 2, qRound(_m.retrato), qRound(_m.retrato));
  if (const std::optional<int> nivel = inteiro(_linha, "nivel", 1, resultado::kMaxNivel)) {
    auto* chip = new Etiqueta(QString::number(*nivel), qc(textoClaro), qc(tema::cores::fundo), 9, retrato);
    chip->setAccessibleName(tx.t(QStringLiteral("fm_nivel_x"), {{QStringLiteral("n"), QString::number(*nivel)}}));
    // For a 40 px portrait `lado` is 44 and the box 44 x 46. The chip is centred and ends at the
    // bottom of the box, overlapping the icon, which ends at 42; created later, it lies above the
    // icon.
    chip->move((lado - chip->width()) / 2, lado + 2 - chip->height());
    _nivel = chip;
  }
  l->addWidget(retrato);
  l->addSpacing(5);

  // Name line and K/D/A.
  auto* meio = new QWidget;
  auto* lm = colunaSemMargem(meio, 1);
  auto* primeira = new QHBoxLayout;
  primeira->setSpacing(4);
  if (const QString foto = texto(_linha, "foto_mini_url"); !foto.isEmpty()) {
    _avatar = new AvatarVorane({.id = textoServidor(_linha, "id"), .nome = texto(_linha, "nome"), .fotoUrl = foto, .tamanho = 24});
    primeira->addWidget(_avatar);
  }
  const QRgb corNome = _propria ? tema::cores::ouro : textoClaro;
  _nome = new TextoVorane(texto(_linha, "nome"), tema::corpoEstilo(larga ? 13 : 11.5, {.cor = qc(corNome), .peso = 800}));
  _nome->setObjectName(QStringLiteral("linha-nome"));
  _nome->definirMaxLinhas(1);
  // An ignored width hint lets the name take just the space left over; otherwise a long name would
  // widen the row and push the figures out.
  _nome->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  primeira->addWidget(_nome, 1);
  if (verdadeiro(_linha, "bot")) {
    _ia = new Etiqueta(tx.t(QStringLiteral("selo_ia")), qc(textoClaro), qc(borda), 9.5);
    primeira->addWidget(_ia);
  }
  if (saiu) {
    _saiu = icones::iconeDe(Gx::sair, qc(erro), 12);
    _saiu->setAccessibleName(tx.t(QStringLiteral("abandonou")));
    primeira->addWidget(_saiu);
  }
  // Name line and K/D/A stay together, centred on the row, whatever the first line holds.
  lm->insertStretch(0, 1);
  lm->addLayout(primeira);
  const QString k = QString::number(resultado::contagem(_linha, "k", 0)), d = QString::number(resultado::contagem(_linha, "d", 0)),
                a = QString::number(resultado::contagem(_linha, "a", 0));
  _kda = new TextoVorane(k + QStringLiteral(" / ") + d + QStringLiteral(" / ") + a, tema::tituloEstilo(larga ? 15 : 13));
  _kda->setObjectName(QStringLiteral("linha-kda"));
  _kda->setAccessibleName(tx.t(QStringLiteral("kda_x"), {{QStringLiteral("k"), k}, {QStringLiteral("d"), d}, {QStringLiteral("a"), a}}));
  lm->addWidget(_kda);
  lm->addStretch(1);
  l->addWidget(meio, 1);

  // Six item cells.
  if (!_m.estreita) {
    l->addSpacing(3);
    std::vector<QString> ids;
    if (const auto it = _linha.find("itens"); _linha.is_object() && it != _linha.end() && it->is_array())
      for (const Json& v : *it) ids.push_back(textoServidor(v));
    const std::string lingua = tx.idioma().toStdString();
    // There are six cells whatever the list holds. Ids keep their position, so an empty or unknown
    // id in second place leaves the second cell empty and the third item stays third; entries
    // after the sixth are not shown.
    for (size_t i = 0; i < 6; ++i) {
      QWidget* celula = nullptr;
      const ItemDef* item = i < ids.size() && !ids[i].isEmpty() ? itens::itemPorId(ids[i].toStdString()) : nullptr;
      if (item) {
        const QString nome = QString::fromUtf8(item->nome.em(lingua));
        celula = new IconeQuadrado({.caminho = Arte::item(ids[i]), .sigla = nome.left(1), .cor = qc(acento), .tamanho = _m.item});
        celula->setObjectName(QStringLiteral("item-icone"));
      } else {
        celula = new Caixa(_m.item, tema::comOpacidade(qc(tema::cores::fundo), 0.7), tema::comOpacidade(qc(borda), 0.7));
        celula->setObjectName(QStringLiteral("item-vazio"));
      }
      _itens.push_back(celula);
      l->addWidget(celula);
      l->addSpacing(2);
    }
  }

  // Gold and damage.
  l->addSpacing(4);
  auto* ouroW = new QWidget;
  ouroW->setFixedWidth(larga ? 58 : 46);
  auto* lo = colunaSemMargem(ouroW);
  auto* linhaOuro = new QHBoxLayout;
  linhaOuro->setSpacing(2);
  linhaOuro->addStretch(1);
  // The glyph on the number's line: both centred on the row.
  linhaOuro->addWidget(icones::iconeDe(Gx::circulo, qc(tema::cores::ouro), 8), 0, Qt::AlignVCenter);
  const QString ouroN = tx.n(resultado::real(_linha, "ouro", 0, 0, INT_MAX));
  _ouro = new TextoVorane(ouroN, tema::corpoEstilo(larga ? 13 : 11.5, {.cor = qc(tema::cores::ouro), .peso = 700}));
  _ouro->definirMaxLinhas(1);
  _ouro->setAccessibleName(tx.t(QStringLiteral("fm_ouro_x"), {{QStringLiteral("n"), ouroN}}));
  linhaOuro->addWidget(_ouro, 0, Qt::AlignVCenter);
  lo->addLayout(linhaOuro);
  // The default -1 lies outside the accepted range and marks a row without damage data, so a real
  // 0 is still shown while a missing value gets no line. Gold makes no such distinction and falls
  // back to 0.
  if (const double dano = resultado::real(_linha, "dano_herois", -1, 0, INT_MAX); dano >= 0) {
    const QString danoN = tx.n(dano);
    _dano = new TextoVorane(danoN, tema::corpoEstilo(larga ? 11 : 10, {.cor = qc(textoApagado)}));
    _dano->definirAlinhamento(Qt::AlignRight);
    _dano->definirMaxLinhas(1);
    _dano->setAccessibleName(tx.t(QStringLiteral("fm_dano_x"), {{QStringLiteral("n"), danoN}}));
    lo->addWidget(_dano);
  }
  l->addWidget(ouroW);

  // Seal, else medal.
  l->addSpacing(4);
  const int quadro = larga ? 40 : 32;
  // The box is added even with neither seal nor medal: its fixed 40 or 32 px keep the gold column
  // aligned from row to row.
  auto* caixa = new QWidget(this);
  caixa->setFixedSize(quadro, quadro);
  auto* lc = colunaSemMargem(caixa);
  if (selo) {
    _selo = new SeloFim(*selo, nota, caixa);
    lc->addWidget(_selo);
  } else if (nota) {
    _medalha = new MedalhaNota(*nota, caixa);
    lc->addWidget(_medalha);
  }
  l->addWidget(caixa);

  colunaSemMargem(this)->addWidget(faixa);
  // The tap target covers the whole band (a wrapped child would only get its own size).
  if (aoTocar) {
    _toque = new ToqueVorane(nullptr, {.aoTocar = std::move(aoTocar), .rotulo = texto(_linha, "nome"), .tamanhoMinimo = 44}, this);
    _toque->setObjectName(QStringLiteral("linha-toque"));
    _toque->raise();
  }
}

void LinhaPlacarFim::resizeEvent(QResizeEvent*) {
  // The tap target is not in the layout, so nothing else would resize it.
  if (_toque) _toque->setGeometry(rect());
}

void LinhaPlacarFim::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (_propria) {
    p.fillRect(rect(), tema::comOpacidade(qc(tema::cores::ouro), 0.1));
    p.fillRect(QRect(0, 0, 3, height()), qc(tema::cores::ouro));
  } else {
    p.fillRect(rect(), tema::comOpacidade(qc(tema::cores::campo), 0.82));
  }
}

// ---- Team column ----

double _ColunaTime::alturaLinha(double altura, int n) {
  // The 2 px gaps match the column's layout spacing. 300 px for 5 rows give (300 - 8) / 5 = 58.4;
  // 200 px give 38.4, raised to 44; a single row would get 300 and is cut to 76. `n` is at least
  // 1, so an empty team divides by 1, not by 0.
  n = std::max(1, n);
  return std::clamp((altura - 2.0 * (n - 1)) / n, 44.0, 76.0);
}

// Scrolling starts only when the 44 px minimum has made the rows too tall: 5 rows in 200 px need
// 220, more than 201. One pixel of excess is tolerated.
bool _ColunaTime::rola(double altura, int n) { return std::max(1, n) * alturaLinha(altura, n) > altura + 1; }

// No rows are made here, as the final size is still unknown; the first `resizeEvent` does it. The
// heading text is fixed for the column's life.
_ColunaTime::_ColunaTime(PlacarFim& placar, int time, std::vector<Json> linhas, QWidget* pai)
    : QWidget(pai), _placar(placar), _time(time), _linhas(std::move(linhas)) {
  setObjectName(QStringLiteral("coluna-time"));
  const Json& r = _placar.resultado;
  // The winner comes from the document's team index when there is one; otherwise it is derived
  // from the player's result. After a loss with `meuTime` 0, column 0 compares false with true and
  // has lost, while column 1 compares false with false and has won. In a remake neither side has
  // won.
  if (_placar.refeita()) _venceu = false;
  else if (const std::optional<int> v = resultado::indiceTime(r, "vencedor")) _venceu = *v == _time;
  else _venceu = _placar.venceu() == (_time == _placar.meuTime());
  const Textos tx = Textos::de(this);
  _cabecalho = tx.t(_time == 0 ? QStringLiteral("time_aurora") : QStringLiteral("time_umbra")).toUpper();
  if (!_placar.refeita())
    _cabecalho += QStringLiteral(" · ") + tx.t(_venceu ? QStringLiteral("vitoria") : QStringLiteral("derrota")).toUpper();
  setMinimumHeight(80);
}

void _ColunaTime::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const auto estilo = tema::tituloEstilo(12.5, {.cor = corTime(_time)});
  const double w = tema::larguraTexto(estilo, _cabecalho);
  tema::desenharTexto(p, QRectF(0, 0, w + 2, 20), estilo, _cabecalho, Qt::AlignLeft | Qt::AlignVCenter, 1);
  p.fillRect(QRectF(w + 10, 9, std::max(0.0, width() - w - 10), 2), tema::comOpacidade(corTime(_time), 0.7));
}

void _ColunaTime::resizeEvent(QResizeEvent*) {
  // Rows are remade only for a size not yet built, so a repeated event for the same size keeps
  // them, along with the scroll position.
  if (_montadoPara != size()) _montar();
}

// Replaces the whole list. `_linhasW` is cleared with it, because its pointers belong to the list
// on its way out. The height is worked out before the width, since only a scrolling list gives up
// 10 px: a 420 px column then hands its rows 410.
void _ColunaTime::_montar() {
  _montadoPara = size();
  if (_lista) _lista->deleteLater();
  _linhasW.clear();
  const Json& r = _placar.resultado;
  const double altura = std::max(0, height() - 26);
  const int n = static_cast<int>(_linhas.size());
  const double h = alturaLinha(altura, n);
  _rolando = rola(altura, n);
  const std::optional<int> euSlot = inteiro(r, "eu_slot");
  auto* coluna = new QWidget(this);
  auto* lc = colunaSemMargem(coluna, 2);
  const QPointer<_ColunaTime> vivo(this);
  const int largura = std::max(1, width() - (_rolando ? 10 : 0));
  for (const Json& linha : _linhas) {
    std::optional<QString> selo;
    // The row's own `selo` wins. Without it a plain `mvp` flag is read by side: on the winning
    // team it becomes "mvp", on the losing team "svp". A remake hands out neither.
    if (!_placar.refeita()) {
      if (const auto s = linha.find("selo"); s != linha.end() && s->is_string()) selo = QString::fromStdString(s->get<std::string>());
      else if (verdadeiro(linha, "mvp")) selo = _venceu ? QStringLiteral("mvp") : QStringLiteral("svp");
    }
    const std::optional<int> slot = inteiro(linha, "slot");
    const bool propria = slot && euSlot && *slot == *euSlot;
    std::function<void()> toque;
    // Bots and the player's own row get no callback, and so no tap target. `linha` is copied into
    // the lambda, which therefore does not depend on the loop variable.
    if (verdadeiro(linha, "humano") && !resultado::mesmoSlot(slot, euSlot))
      toque = [vivo, linha] {
        if (vivo) semEsperar(vivo->_acoesJogador(vivo, linha));
      };
    auto* w = new LinhaPlacarFim(linha, largura, selo, propria, std::move(toque), _placar.refeita(), coluna);
    w->setFixedHeight(qRound(h));
    _linhasW.push_back(w);
    lc->addWidget(w);
  }
  lc->addStretch(1);
  if (_rolando) {
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(coluna);
    _lista = area;
  } else {
    coluna->setParent(this);
    _lista = coluna;
  }
  _lista->setGeometry(0, 26, width(), qRound(altura));
  // A child created after its parent became visible stays hidden until it is shown explicitly.
  _lista->show();
}

// A tab change or the closing of the screen can delete the column while the panel is open.
// Everything needed later is therefore copied, or taken as a reference to `jogo`, beforehand, and
// neither `this` nor `_placar` is used after the panel's wait; the scoreboard is reached only
// through the guarded `placar`.
QCoro::Task<> _ColunaTime::_acoesJogador(QWidget* contexto, Json linha) {
  const QPointer<QWidget> ctx(contexto);
  const QPointer<PlacarFim> placar(&_placar);
  Jogo& jogo = _placar.jogo;
  const Textos tx = Textos::de(contexto);
  const std::optional<QString> id = idDe(linha);
  const QString nome = texto(linha, "nome");
  const std::optional<int> slot = inteiro(linha, "slot");
  const bool refeita = _placar.refeita();
  const bool jogarJuntos = id && *id != textoServidor(jogo.perfil(), "id") && !jogo.convidado() && !jogo.socialBloqueado();
  enum Acao { perfil, juntos, amigo, honra, denuncia };
  // The lambda captures by reference; those locals live in the coroutine frame, which stays in
  // place while the panel is awaited below. The tap handlers copy `fechar` and the action instead,
  // since they run after the builder has returned.
  std::function<QWidget*(std::function<void(int)>)> construtor = [&](std::function<void(int)> fechar) -> QWidget* {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("acoes-jogador"));
    auto* l = colunaSemMargem(w, 4);
    l->addWidget(new CabecalhoPainel(nome));
    const auto linhaAcao = [&](Acao a, const char* chave, Gx g, QRgb c) {
      auto* row = new LinhaVorane({.titulo = tx.t(QString::fromLatin1(chave)), .icone = icones::iconeDe(g, qc(c), 22),
                                   .aoTocar = [fechar, a] { fechar(a); }, .compacta = true});
      row->setObjectName(QStringLiteral("acao-") + QString::fromLatin1(chave));
      l->addWidget(row);
    };
    if (id) linhaAcao(perfil, "ver_perfil", Gx::perfil, tema::cores::acento);
    if (jogarJuntos) linhaAcao(juntos, "resultado_jogar_juntos", Gx::grupo, tema::cores::ouro);
    if (id) linhaAcao(amigo, "fm_add_amigo", Gx::amigos, tema::cores::acento);
    if (!refeita) linhaAcao(honra, "honrar", Gx::honra, tema::cores::ouro);
    linhaAcao(denuncia, "denunciar", Gx::bandeira, erro);
    return w;
  };
  const std::optional<int> escolha = co_await componentes::abrirPainel<int>(contexto, std::move(construtor), {.largura = 420});
  if (!escolha || !ctx) co_return;
  // The three cases that dereference `id` have rows only when it is set, so they cannot be chosen
  // without it. A new action that uses `*id` needs the same guard in the builder.
  switch (*escolha) {
    case perfil: co_await Nav::perfilDe(ctx, jogo, *id); break;
    case juntos: co_await resultado::jogarJuntosDoPlacar(ctx, jogo, *id, nome); break;
    case amigo: co_await resultado::adicionarAmigoDoPlacar(ctx, jogo, *id, nome); break;
    case honra:
      if (placar) co_await placar->_honrar(ctx);
      break;
    case denuncia:
      // The slot goes only when the row has one; the server needs the match and the reason.
      if (placar) co_await social_partida::denunciarJogador(ctx, jogo, nome, placar->partidaId, std::nullopt, slot);
      break;
    default: break;
  }
}

// ---- Scoreboard ----

PlacarFim::PlacarFim(Json resultado_, Jogo& jogo_, QString partidaId_, QWidget* pai)
    : QWidget(pai), resultado(std::move(resultado_)), jogo(jogo_), partidaId(std::move(partidaId_)) {
  setObjectName(QStringLiteral("placar-fim"));
  // Made before it joins the results screen: its texts follow the app's language.
  if (!pai) setLocale(I18nCentral::localeDe(jogo.lingua));
  const Textos tx = Textos::de(this);
  // These facts are gathered before the child widgets exist, because the header and the columns
  // read them while being built.
  _meuTime = resultado::_meuTime(resultado);
  _humanos = resultado::humanosDoResultado(resultado);
  if (const Json dada = resultado::mapa(resultado, "honra_dada"); !dada.empty()) honraDada = inteiro(dada, "slot");
  if (const auto p = resultado::placar(resultado)) {
    _abates = *p;
  } else {
    // Without team totals the kills of each row are added up: 3, 5 and 2 add 10. The sum is done
    // in 64 bits and capped, so absurd counts stop at INT_MAX instead of overflowing. A missing
    // team keeps its starting value.
    const auto times = resultado::times(resultado);
    for (int t = 0; t < 2; ++t)
      if (static_cast<size_t>(t) < times.size())
        for (const Json& linha : times[t]) _abates[t] = static_cast<int>(std::min<std::int64_t>(INT_MAX, std::int64_t{_abates[t]} + resultado::contagem(linha, "k", 0)));
  }

  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);

  // Header.
  auto* cab = new QWidget;
  cab->setFixedHeight(46);
  auto* lh = new QHBoxLayout(cab);
  lh->setContentsMargins(0, 0, 0, 0);
  lh->setSpacing(0);
  const QPointer<PlacarFim> vivo(this);
  lh->addWidget(new IconeToque(Gx::voltar, {.aoTocar = [vivo] { if (vivo) vivo->voltar(); }, .rotulo = tx.t(QStringLiteral("voltar_lobby")), .cor = qc(textoClaro)}));
  auto* modoArena = new QWidget;
  auto* lma = colunaSemMargem(modoArena);
  const std::string lingua = tx.idioma().toStdString();
  const QString nomeModo = QString::fromUtf8(arenas::modoPorId(texto(resultado, "modo").toStdString()).nome.em(lingua));
  const QString nomeArena = QString::fromUtf8(arenas::arenaPorId(texto(resultado, "arena", QStringLiteral("vale")).toStdString()).nome.em(lingua));
  auto* modo = new TextoVorane(nomeModo.toUpper(), tema::tituloEstilo(14));
  modo->setObjectName(QStringLiteral("placar-modo"));
  modo->definirMaxLinhas(1);
  lma->addWidget(modo);
  auto* arena = new TextoVorane(nomeArena + QStringLiteral(" · ") + Textos::duracao(resultado::real(resultado, "duracao_s", 0, 0, resultado::kMaxDuracaoS)),
                                tema::corpoEstilo(11, {.cor = qc(textoApagado)}));
  arena->setObjectName(QStringLiteral("placar-arena"));
  arena->definirMaxLinhas(1);
  lma->addWidget(arena);
  lh->addWidget(modoArena, 3);

  auto* placarW = new QWidget;
  auto* lp = new QHBoxLayout(placarW);
  lp->setContentsMargins(0, 0, 0, 0);
  lp->setSpacing(10);
  lp->addStretch(1);
  // The player's team is shown on the left whichever side it had: with `_meuTime` 1 the left
  // number is `_abates[1]` and the right one `_abates[0]`. The value must be 0 or 1, as it indexes
  // the pair.
  const int outro = 1 - _meuTime;
  _numEsq = new TextoVorane(QString::number(_abates[_meuTime]), tema::tituloEstilo(28, {.cor = corTime(_meuTime)}));
  _numEsq->setObjectName(QStringLiteral("placar-meu"));
  _numDir = new TextoVorane(QString::number(_abates[outro]), tema::tituloEstilo(28, {.cor = corTime(outro)}));
  _numDir->setObjectName(QStringLiteral("placar-outro"));
  _faixa = new _Faixa(textoDesfecho(), corDesfecho());
  _faixa->setAccessibleDescription(QStringLiteral("heading live"));
  auto* vidro = new SuperficieCenario(_faixa, {.cor = corDesfecho(), .raio = 12, .pulsar = true});
  lp->addWidget(_numEsq);
  lp->addWidget(vidro, 0);
  lp->addWidget(_numDir);
  lp->addStretch(1);
  lh->addWidget(placarW, 4);
  lh->addSpacing(6);

  _icCompartilhar = new IconeToque(Gx::correio, {.aoTocar = [vivo] { if (vivo) semEsperar(vivo->_compartilhar(vivo)); },
                                                 .rotulo = tx.t(QStringLiteral("fm_compartilhar")), .cor = qc(acento), .tamanho = 22});
  lh->addWidget(_icCompartilhar);
  // Honour needs humans in the result and a match that was not remade, while the friend button
  // below stays in a remake. `_pintarHonra` runs right away because the document may already hold
  // an honour.
  if (!_humanos.empty() && !refeita()) {
    _icHonra = new IconeToque(Gx::honra, {.aoTocar = [vivo] { if (vivo) semEsperar(vivo->_honrar(vivo)); },
                                          .rotulo = tx.t(QStringLiteral("honrar")), .cor = qc(tema::cores::ouro), .tamanho = 22});
    lh->addWidget(_icHonra);
    _pintarHonra();
  }
  if (!_humanos.empty()) {
    _icAmigo = new IconeToque(Gx::amigos, {.aoTocar = [vivo] { if (vivo) semEsperar(vivo->_escolherAmigo(vivo)); },
                                           .rotulo = tx.t(QStringLiteral("fm_add_amigo")), .cor = qc(acento), .tamanho = 22});
    lh->addWidget(_icAmigo);
  }
  if (verdadeiro(resultado, "replay")) {
    _icReplay = new IconeToque(Gx::replay, {.aoTocar = [vivo] { if (vivo) semEsperar(Nav::replay(vivo, vivo->jogo, vivo->partidaId)); },
                                            .rotulo = tx.t(QStringLiteral("replay_titulo")), .cor = qc(acento), .tamanho = 22});
    lh->addWidget(_icReplay);
  }
  l->addWidget(cab);

  if (refeita()) {
    const bool saiu = abandonou();
    _aviso = new TextoVorane(tx.t(saiu ? QStringLiteral("fm_refeita_saiu") : QStringLiteral("fm_refeita_x")),
                             tema::corpoEstilo(12, {.cor = qc(saiu ? erro : textoApagado), .peso = 700}));
    _aviso->setObjectName(QStringLiteral("placar-aviso"));
    _aviso->definirAlinhamento(Qt::AlignHCenter);
    l->addSpacing(4);
    l->addWidget(_aviso);
  }
  l->addSpacing(6);
  // `_corpo` and `_rodape` stay for the life of the scoreboard and only their contents change.
  // Their layout types matter: `_montarCorpo` and `_montarRodape` cast them back with
  // `static_cast`.
  _corpo = new QWidget;
  colunaSemMargem(_corpo);
  l->addWidget(_corpo, 1);
  l->addSpacing(6);
  _rodape = new QWidget;
  auto* lr = new QHBoxLayout(_rodape);
  lr->setContentsMargins(0, 0, 0, 0);
  lr->setSpacing(0);
  l->addWidget(_rodape);

  // The ribbon's entry: 220 ms with a slight overshoot, at once when the scenery stands still.
  _entrada.setStartValue(0.0);
  _entrada.setEndValue(1.0);
  _entrada.setDuration(220);
  _entrada.setEasingCurve(QEasingCurve::OutBack);
  // OutBack passes 1 before it settles, so `definirEntrada` also receives values slightly above 1.
  // The ribbon is set to 0 right after this, and so waits at the start until `showEvent`.
  connect(&_entrada, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { _faixa->definirEntrada(v.toDouble()); });
  _faixa->definirEntrada(0);

  _montarCorpo();
  _montarRodape();
}

void PlacarFim::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The entry plays once; hiding and showing the scoreboard again does not repeat it.
  if (_entrou) return;
  _entrou = true;
  if (CenarioMenu::animado(this)) {
    _entrada.start();
  } else {
    _faixa->definirEntrada(1);
  }
}

bool PlacarFim::refeita() const { return verdadeiro(resultado, "refeita"); }
bool PlacarFim::venceu() const { return verdadeiro(resultado, "vitoria"); }
bool PlacarFim::abandonou() const { return verdadeiro(resultado, "abandonou"); }

// A remake hides the outcome, and leaving hides win or loss: with `vitoria` and `abandonou` both
// true the ribbon says `abandonou`. `corDesfecho` has no case for leaving and takes the colour
// from `venceu`.
QString PlacarFim::textoDesfecho() const {
  if (refeita()) return textoFimRefeita(this);
  const Textos tx = Textos::de(this);
  if (abandonou()) return tx.t(QStringLiteral("abandonou")).toUpper();
  return tx.t(venceu() ? QStringLiteral("vitoria") : QStringLiteral("derrota")).toUpper();
}

QColor PlacarFim::corDesfecho() const {
  if (refeita()) return qc(tema::cores::ouro);
  return qc(venceu() ? tema::cores::acento : rosa);
}

// Silent setter for a slot that is already known to the owner. It must not call `aoHonrar`, whose
// handler in the results screen calls this method again.
void PlacarFim::definirHonraDada(std::optional<int> slot) {
  honraDada = slot;
  _pintarHonra();
}

void PlacarFim::honrar(int slot) {
  definirHonraDada(slot);
  if (aoHonrar) aoHonrar(slot);
}

void PlacarFim::voltar() {
  if (aoVoltar) aoVoltar();
}

void PlacarFim::_pintarHonra() {
  if (!_icHonra) return;
  const QRgb corHonra = honraDada ? textoApagado : tema::cores::ouro;
  // Both states pass a full set of parameters, the tap included, so the button can still open the
  // prompt after an honour; only the colour fades.
  ParamsIconeToque p{.rotulo = Textos::de(this).t(QStringLiteral("honrar")), .cor = qc(corHonra), .tamanho = 22};
  const QPointer<PlacarFim> vivo(this);
  p.aoTocar = [vivo] {
    if (vivo) semEsperar(vivo->_honrar(vivo));
  };
  _icHonra->definir(std::move(p));
}

void PlacarFim::escolherAba(int aba) {
  // Choosing the open tab again keeps its widgets. Otherwise body and footer are both rebuilt,
  // because the rewards badge depends on the tab too.
  if (aba == _aba) return;
  _aba = aba;
  _montarCorpo();
  _montarRodape();
}

void PlacarFim::_montarCorpo() {
  auto* l = static_cast<QVBoxLayout*>(_corpo->layout());
  // `takeAt` hands over the layout item but does not delete its widget, so each is disposed of
  // separately: the item at once, the widget through `deleteLater` after being hidden. `_colunas`
  // and `_recompensasW` are reset below, as they would otherwise refer to the removed widgets.
  while (QLayoutItem* item = l->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  _colunas.clear();
  _recompensasW = nullptr;
  if (_aba == 1) {
    _recompensasW = new _Recompensas(resultado, jogo, _corpo);
    l->addWidget(_recompensasW);
    return;
  }
  auto* linha = new QWidget(_corpo);
  auto* lh = new QHBoxLayout(linha);
  lh->setContentsMargins(0, 0, 0, 0);
  lh->setSpacing(8);
  const auto times = resultado::times(resultado);
  for (const int t : {_meuTime, 1 - _meuTime}) {
    std::vector<Json> linhas = static_cast<size_t>(t) < times.size() ? times[t] : std::vector<Json>{};
    auto* c = new _ColunaTime(*this, t, std::move(linhas), linha);
    _colunas.push_back(c);
    lh->addWidget(c, 1);
  }
  l->addWidget(linha);
}

void PlacarFim::_montarRodape() {
  auto* l = static_cast<QHBoxLayout*>(_rodape->layout());
  while (QLayoutItem* item = l->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const Textos tx = Textos::de(this);
  const QPointer<PlacarFim> vivo(this);
  ParamsAbas pa{.rotulos = {tx.t(QStringLiteral("fm_aba_placar")), tx.t(QStringLiteral("fm_aba_recompensas"))},
                .atual = _aba,
                .aoEscolher = [vivo](int i) {
                  // The tabs are rebuilt by the choice, so it runs after the tap ends.
                  QMetaObject::invokeMethod(
                      vivo, [vivo, i] { if (vivo) vivo->escolherAba(i); }, Qt::QueuedConnection);
                }};
  const int nRecompensas = resultado.is_object() && resultado.contains("recompensas") && resultado["recompensas"].is_array()
                               ? static_cast<int>(resultado["recompensas"].size())
                               : 0;
  // Index 1 is the rewards tab. Its badge counts the rewards while the scoreboard tab is open and
  // goes away once the rewards are shown.
  if (_aba == 0 && nRecompensas > 0) pa.selos[1] = nRecompensas;
  _abas = new Abas(std::move(pa));
  l->addWidget(_abas);
  _maestria = nullptr;
  // For a non-object `end()` is only a placeholder of the right type; `is_object` is tested again
  // before the iterator is used. The mastery block needs the player's own entry with a known hero
  // and stays out of a remake.
  const auto eu = resultado.is_object() ? resultado.find("eu") : resultado.end();
  if (!refeita() && resultado.is_object() && eu != resultado.end() && eu->is_object() &&
      herois::heroiExiste(texto(*eu, "heroi").toStdString())) {
    l->addSpacing(8);
    _maestria = new _Maestria(resultado, _rodape);
    l->addWidget(_maestria);
  }
  l->addStretch(1);
  l->addWidget(new BotaoVorane({.rotulo = tx.t(QStringLiteral("voltar_lobby")), .aoTocar = [vivo] { if (vivo) vivo->voltar(); },
                                .estilo = EstiloBotao::ouro}));
}

// The current `honraDada` goes along with the humans, so the prompt is told of an earlier honour.
// An empty slot in return leaves the scoreboard as it is.
QCoro::Task<> PlacarFim::_honrar(QWidget* contexto) {
  const QPointer<PlacarFim> vivo(this);
  const std::optional<int> slot = co_await social_partida::abrirHonra(contexto, jogo, partidaId, _humanos, honraDada);
  if (slot && vivo) vivo->honrar(*slot);
}

QCoro::Task<> PlacarFim::_escolherAmigo(QWidget* contexto) {
  const QPointer<PlacarFim> vivo(this);
  const QPointer<QWidget> ctx(contexto);
  Jogo& j = jogo;
  const Textos tx = Textos::de(contexto);
  std::vector<Json> candidatos;
  // A friend request needs an id, so players without one are left out. Filtering them first also
  // makes `*idDe(c)` at the end valid for every index the panel can return.
  for (const Json& h : _humanos)
    if (idDe(h)) candidatos.push_back(h);
  std::function<QWidget*(std::function<void(int)>)> construtor = [&](std::function<void(int)> fechar) -> QWidget* {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("escolher-amigo"));
    auto* l = colunaSemMargem(w, 4);
    l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("fm_amigo_escolher"))));
    if (candidatos.empty()) {
      auto* t = new TextoVorane(tx.t(QStringLiteral("fm_amigo_ninguem")), tema::corpoEstilo(13, {.cor = qc(textoApagado)}));
      t->setObjectName(QStringLiteral("amigo-ninguem"));
      l->addWidget(t);
    }
    auto* lista = new QWidget;
    auto* ll = colunaSemMargem(lista, 2);
    for (size_t i = 0; i < candidatos.size(); ++i) {
      auto* row = new LinhaVorane({.titulo = texto(candidatos[i], "nome"),
                                   .icone = new IconeHeroi({.heroi = heroiDaLinha(candidatos[i]), .tamanho = 38, .lingua = tx.idioma()}),
                                   .direita = icones::iconeDe(Gx::mais, qc(tema::cores::acento), 20),
                                   .aoTocar = [fechar, i] { fechar(static_cast<int>(i)); },
                                   .compacta = true});
      row->setObjectName(QStringLiteral("amigo-candidato"));
      ll->addWidget(row);
    }
    ll->addStretch(1);
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(lista);
    l->addWidget(area, 1);
    return w;
  };
  const std::optional<int> escolha = co_await componentes::abrirPainel<int>(contexto, std::move(construtor), {.largura = 480});
  if (!escolha || !ctx || *escolha < 0 || static_cast<size_t>(*escolha) >= candidatos.size()) co_return;
  const Json& c = candidatos[static_cast<size_t>(*escolha)];
  co_await resultado::adicionarAmigoDoPlacar(ctx, j, *idDe(c), texto(c, "nome"));
}

// Not a coroutine: the card's data is taken from the document at the call, before the dialog
// opens, and the task of `abrirPostal` is handed to the caller.
QCoro::Task<> PlacarFim::_compartilhar(QWidget* contexto) { return postal_partida::abrirPostal(contexto, DadosPostal::daPartida(jogo, resultado)); }
