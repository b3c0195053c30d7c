/*
 * Decides which game modes are shown, whether each is open and what happens when one is confirmed,
 * for a full selection screen and a smaller change-mode sheet. Both fetch the server's "/modos"
 * document, read it with `DocModos::ler` and pass its entries to `infoModo`, which gives the facts
 * that cards, banner and confirmation share. In the screen, `redesenhar` is the one way from state
 * to widgets: tab, selection, server data and size are changed first and then it is called. A
 * confirmed mode is either returned to the caller or followed by `seguirComModo`.
 */
#include "src/telas/lobby/selecionar_modo.hpp"
#include "src/widgets/cenario_menu.hpp"

#include "dados/arenas.hpp"
#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/som.hpp"
#include "src/telas/lobby/lobby_liga.hpp"
#include "src/telas/lobby/modos.hpp"
#include "src/telas/tatica/arena_tatica.hpp"
#include "src/widgets/circulo_modo.hpp"
#include "src/widgets/marca_zelvancia.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

using tema::cores::ouro;
using tema::cores::acento;
using tema::cores::textoApagado;
using tema::cores::textoClaro;
using tema::cores::fundoProfundo;

// Gives a pointer into `mapa` itself, valid only while that document lives, or null when it is not
// an object or lacks the key. Callers therefore keep the document in a local variable.
const Json* membroModo(const Json& mapa, const char* chave) {
  if (!mapa.is_object()) return nullptr;
  const auto it = mapa.find(chave);
  return it == mapa.end() ? nullptr : &*it;
}

// Only a real JSON `true` counts; a missing member, null, 1 or the text "true" all read as false,
// so a malformed flag leaves a mode closed.
bool verdadeiroModo(const Json* v) { return v && v->is_boolean() && v->get<bool>(); }

QString deVistaSelecao(std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); }

const ModoDef& definicao(const QString& modo) {
  // The byte array needs a name because the string_view below only borrows its bytes for the
  // lookup.
  const QByteArray id = modo.toUtf8();
  return arenas::modoPorId(std::string_view(id.constData(), static_cast<size_t>(id.size())));
}

// The account can play against the AI: the state document, a session token and no guest.
bool contaUsavel(const Jogo& jogo) { return jogo.estado.has_value() && jogo.api.token().has_value() && !jogo.convidado(); }

// A level or hero count from the server as text: a whole number within 0..9999, else none.
std::optional<QString> numeroTexto(const Json* v) {
  if (!v || v->is_null()) return std::nullopt;
  const std::optional<int> n = modos::inteiroDe(*v);
  // Out-of-range values give none, which lets callers fall back: 12.9 becomes "12", while 10000
  // and −3 give none.
  if (!n || *n < 0 || *n > 9999) return std::nullopt;
  return QString::number(*n);
}

QString tatica(const QString& lingua) { return modos::local(lingua, "Arena Tática", "Tactical Arena", "戦術アリーナ"); }

// The arena picture of a card: the mode's arena, "ponte" for the tactical arena.
QString arenaDoCard(const QString& modo) {
  // "tatica" gets its picture by name here, before the lookup in the mode definitions.
  if (modo == QLatin1String("tatica")) return QStringLiteral("ponte");
  return deVistaSelecao(definicao(modo).arena);
}

void tocarSom() { Som::toque(); }

}  // namespace

// ---- The server's mode list ----

void DocModos::ler(const Json& documento) {
  // Fields are filled in order, and an exception leaves those already read in place. Callers
  // choose what that means: the sheet throws the whole document away, the screen keeps the part
  // that was read.
  if (!documento.is_object()) throw std::runtime_error("modos: not a map");
  if (const Json* lista = membroModo(documento, "modos"); lista && !lista->is_null()) {
    if (!lista->is_array()) throw std::runtime_error("modos: not a list");
    std::map<QString, Json> lidos;
    for (const Json& item : *lista) {
      if (!item.is_object()) continue;
      // Entries that are not objects are skipped, and when an id comes twice the later entry
      // replaces the earlier one.
      lidos[textoServidor(item, "id")] = item;
    }
    // The map is replaced as a whole after the loop; a missing or null list leaves it as it was.
    modos = std::move(lidos);
  }
  if (const Json* servidores = membroModo(documento, "servidores"); servidores && !servidores->is_null()) {
    if (!servidores->is_object()) throw std::runtime_error("servidores: not a map");
    // A "servidores" object without a true "lotado" means not full.
    lotado = verdadeiroModo(membroModo(*servidores, "lotado"));
  }
  arenaTatica = verdadeiroModo(membroModo(documento, "arena_tatica"));
}

// ---- Mode facts ----

InfoModo selecionar_modo::infoModo(const Jogo& jogo, const Textos& textos, const QString& modo,
                                   const std::map<QString, Json>& modos) {
  const QString& lingua = textos.idioma();
  const auto it = modos.find(modo);
  const Json entrada = it == modos.end() ? Json::object() : it->second;
  // Local copies on purpose: `ranqueada` points into `requisitos` and `nivelMin` into `entrada`,
  // so both must live until the end of the function.
  const Json requisitos = jogo.requisitos();
  const Json* ranqueada = membroModo(requisitos, "ranqueada");
  const Json* nivelMin = membroModo(entrada, "nivel_min");
  // The level comes from the mode's own "nivel_min", then from the ranked requirements, then from
  // the fixed "6". With no usable "nivel_min" and a ranked level of 8, the text says 8.
  QString nivel = numeroTexto(nivelMin)
                      .value_or(ranqueada && ranqueada->is_object() ? numeroTexto(membroModo(*ranqueada, "nivel")).value_or("6")
                                                                    : QStringLiteral("6"));
  const QString herois = ranqueada && ranqueada->is_object() ? numeroTexto(membroModo(*ranqueada, "herois")).value_or("6")
                                                             : QStringLiteral("6");
  const Textos::Vars vars{{QStringLiteral("nivel"), nivel}, {QStringLiteral("herois"), herois}};

  InfoModo info;
  info.id = modo;
  // The cases from here to "personalizada" return before the server's "aberto" is read. "tatica"
  // can be open without a check because `modosDaAba` lists it only when the server has switched it
  // on.
  if (modo == QLatin1String("tatica")) {
    info.aberto = true;
    info.linha = info.requisito = tatica(lingua) + QStringLiteral(" · AT · 8");
    info.descricao = modos::local(lingua, "Monte seu time no tabuleiro, compre e evolua campeões. Oito jogadores, o último de pé vence.",
                                  "Build your team on the board, buy and upgrade champions. Eight players, last one standing wins.",
                                  "盤上でチームを編成し、チャンピオンを購入・強化。8人で最後まで残った人が勝利。");
    return info;
  }
  // `linha` and `requisito` are not set for practice, and `redesenhar` hides the banner's second
  // line when it is empty.
  if (modo == QLatin1String("treino")) {
    info.aberto = true;
    info.descricao = modos::local(lingua, "Pratique no seu ritmo. Escolha a arena e treine com bots ou bonecos.",
                                  "Practice at your pace. Choose an arena and train with bots or dummies.",
                                  "アリーナを選び、ボットやダミーで自分のペースで練習できます。");
    return info;
  }
  const ModoDef& def = definicao(modo);
  // An account that cannot be used closes this mode whatever the server says. With a usable one
  // the code falls through, and the server's entry decides below.
  if (modo == QLatin1String("ia") && !contaUsavel(jogo)) {
    info.aberto = false;
    info.linha = info.requisito = textos.t(QStringLiteral("treino_exige_conta"));
    info.descricao = modos::local(lingua, def.descricao);
    return info;
  }
  if (modo == QLatin1String("personalizada")) {
    // Open or closed depends on the account alone here; the same requirement text is shown in both
    // cases.
    info.aberto = !jogo.convidado() && !jogo.socialBloqueado();
    info.linha = info.requisito = textos.t(QStringLiteral("modo200_personalizada_req"));
    info.descricao = textos.t(QStringLiteral("modo200_personalizada_desc"));
    return info;
  }
  // From here the server decides. A mode without an entry reads as not open, and its reason
  // becomes "fechado", which picks the text "modo_motivo_fechado" below.
  info.aberto = verdadeiroModo(membroModo(entrada, "aberto"));
  const Json* motivoJson = membroModo(entrada, "motivo");
  const QString motivo = !motivoJson || motivoJson->is_null() ? QStringLiteral("fechado") : textoServidor(*motivoJson);
  QStringList partes{modos::formatoModo(modo), textos.t(QStringLiteral("escolha200_") + deVistaSelecao(def.escolha))};
  if (modo == QLatin1String("ranqueada")) {
    partes << textos.t(QStringLiteral("modo200_req_ranqueada"), vars);
  } else if (const std::optional<int> n = nivelMin ? modos::inteiroDe(*nivelMin) : std::nullopt; n && *n > 1 && *n <= 9999) {
    // A minimum of 1 shuts nobody out and is not mentioned. For 2 to 9999 the "nivel" in `vars` is
    // this same number, since `numeroTexto` accepts that range.
    partes << textos.t(QStringLiteral("modo200_req_nivel"), vars);
  }
  if (modo == QLatin1String("ia")) partes << textos.t(QStringLiteral("modo200_recompensa_reduzida"));
  // An open mode lists its facts, so "gelo" starts with "3v3 · "; a closed one shows the reason
  // instead. The reason's text can use both the level and the hero count.
  info.linha = info.aberto ? partes.join(QStringLiteral(" · ")) : textos.t(QStringLiteral("modo_motivo_") + motivo, vars);
  info.descricao = modos::local(lingua, def.descricao);
  if (modo == QLatin1String("evento")) {
    if (const Json* regras = membroModo(entrada, "regras"); regras && regras->is_object()) {
      const QString texto = modos::regrasEvento(Balanceamento::deJson(*regras), lingua);
      // When no multiplier differs from 1 the summary is empty, and the description from the game
      // data stays.
      if (!texto.isEmpty()) info.descricao = texto;
    }
  }
  // A mode closed for its level gets the short level text, which also fits the caption of the
  // change-mode sheet; in other cases both texts are the same.
  info.requisito = !info.aberto && motivo == QLatin1String("nivel") ? textos.t(QStringLiteral("modo200_req_nivel"), vars) : info.linha;
  return info;
}

const std::vector<QString>& selecionar_modo::modosFixosDaAba(int aba) {
  // The order inside a tab is the order of the cards. The lists are static, so the returned
  // reference stays valid, and an index outside 0 to 3 gives the nearest tab.
  static const std::vector<QString> abas[4] = {
      {QStringLiteral("ranqueada")},
      {QStringLiteral("classica"), QStringLiteral("alternada"), QStringLiteral("caos"), QStringLiteral("ponte"),
       QStringLiteral("gelo"), QStringLiteral("captura"), QStringLiteral("evento")},
      {QStringLiteral("ia"), QStringLiteral("treino")},
      {QStringLiteral("personalizada")},
  };
  return abas[std::clamp(aba, 0, 3)];
}

int selecionar_modo::abaDoModo(const QString& modo) {
  for (int aba = 0; aba < 4; ++aba) {
    const auto& lista = modosFixosDaAba(aba);
    if (std::find(lista.begin(), lista.end(), modo) != lista.end()) return aba;
  }
  // "ponte_caos" and "tatica" are in no fixed list and end here, which is also the tab where
  // `modosDaAba` adds them. An unknown id lands there too.
  return 1;
}

QCoro::Task<> selecionar_modo::seguirComModo(QWidget* contexto, Jogo& jogo, QString modo) {
  // `contexto` can be destroyed while the mode is being saved, so it is watched from before the
  // first wait. `jogo` is a plain reference and must outlive the whole call.
  const QPointer<QWidget> vivo(contexto);
  tocarSom();
  if (modo == QLatin1String("ia") && !contaUsavel(jogo)) {
    componentes::toast(contexto, Textos(jogo.lingua).t(QStringLiteral("treino_exige_conta")), true);
    co_return;
  }
  // Practice and custom games open their own screens and return before `escolherModo`, so the
  // account's chosen mode stays what it was.
  if (modo == QLatin1String("treino")) {
    co_await Nav::treino(contexto, jogo);
    co_return;
  }
  if (modo == QLatin1String("personalizada")) {
    co_await Nav::sala(contexto, jogo);
    co_return;
  }
  // The choice is finished before the room opens, and the room is skipped if the widget that asked
  // for it has gone in the meantime.
  co_await jogo.escolherModo(modo);
  if (!vivo) co_return;
  co_await Nav::salaPartida(vivo, jogo, modo, true);
}

// ---- The change-mode sheet ----

OpcaoModo::OpcaoModo(ParamsOpcaoModo params, const Textos& textos, QWidget* pai) : QWidget(pai), _params(std::move(params)) {
  _nome = circulo_modo::nomeNoCirculo(textos, _params.modo);
  auto* coluna = new QWidget;
  coluna->setFixedWidth(120);
  auto* l = new QVBoxLayout(coluna);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  _circulo = new CirculoModo({.modo = _params.modo,
                              .tamanho = _params.tamanho,
                              .selecionado = _params.selecionado,
                              .bloqueado = _params.bloqueado,
                              .emblema = _params.emblema});
  // Room for the selected size in every option, so that the names stay on one line.
  auto* lugar = new QWidget;
  // Rounded up so that the enlarged circle is not cut: a size of 92 needs 97.52 and gets 98.
  // `centro` keeps the circle in the middle while it grows.
  const int ladoLugar = static_cast<int>(std::ceil(_params.tamanho * 1.06));
  lugar->setFixedSize(ladoLugar, ladoLugar);
  auto* centro = new QGridLayout(lugar);
  centro->setContentsMargins(0, 0, 0, 0);
  centro->addWidget(_circulo, 0, 0, Qt::AlignCenter);
  l->addWidget(lugar, 0, Qt::AlignHCenter);
  l->addSpacing(static_cast<int>(std::round(0.1 * _params.tamanho)));
  auto* nome = new TextoVorane(_nome.toUpper(), tema::tituloEstilo(13, {.cor = QColor::fromRgba(_params.selecionado ? ouro : textoClaro), .espaco = 1.4}));
  nome->definirMaxLinhas(2);
  nome->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  l->addWidget(nome);
  auto* legenda = new TextoVorane(_params.legenda, tema::corpoEstilo(11, {.cor = QColor::fromRgba(_params.bloqueado ? ouro : textoApagado), .peso = 700}));
  legenda->definirMaxLinhas(1);
  legenda->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  l->addWidget(legenda);
  // The tap target wraps the whole column, so a tap on the name or the caption counts as well. Its
  // spoken label joins both texts.
  _toque = new ToqueVorane(coluna, {.aoTocar = _params.aoTocar,
                                    .rotulo = _nome + QStringLiteral(". ") + _params.legenda,
                                    .selecionado = _params.selecionado});
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(_toque);
  // The selected option stands out at 1.06, growing over 160 ms (at once with animations off).
  _escala = _params.selecionado ? 1.06 : 1.0;
  // The 1.06 here is the same factor that sized `lugar` above; a larger one would need more room
  // there.
  if (_params.selecionado && !animacoes::desligadas()) {
    auto* anim = new QVariantAnimation(this);
    anim->setDuration(160);
    anim->setStartValue(1.0);
    anim->setEndValue(1.06);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      _escala = v.toDouble();
      _circulo->definirEscala(_escala);
    });
    // The animation deletes itself when it ends, so no pointer to it is kept. Its parent and
    // receiver is this option, which ends it if the sheet closes earlier.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
  } else {
    _circulo->definirEscala(_escala);
  }
}

QCoro::Task<std::optional<QString>> selecionar_modo::abrirTrocarModo(QWidget* contexto, Jogo& jogo, QString modoAtual) {
  const QPointer<QWidget> vivo(contexto);
  DocModos doc;
  try {
    const Json resposta = co_await jogo.api.get(QStringLiteral("/modos"));
    // Read into a second document first: a failure halfway leaves `doc` empty instead of half
    // filled, and modes that depend on the server then show as closed.
    DocModos lido;
    lido.ler(resposta);
    doc = std::move(lido);
  } catch (...) {
    doc = DocModos{};
  }
  // Without the widget that asked there is nothing to open the sheet over, so the answer is the
  // same as for no choice.
  if (!vivo) co_return std::nullopt;
  // Practice, custom games, "ponte_caos" and "tatica" are not offered in this sheet. The event
  // joins only while the server has it open, and "ia" comes last.
  std::vector<QString> opcoes{"ranqueada", "classica", "alternada", "caos", "ponte", "gelo", "captura"};
  if (const auto it = doc.modos.find(QStringLiteral("evento")); it != doc.modos.end() && verdadeiroModo(membroModo(it->second, "aberto")))
    opcoes.push_back(QStringLiteral("evento"));
  opcoes.push_back(QStringLiteral("ia"));
  const Textos textos(jogo.lingua);
  // The builder captures by value, and capturing the reference `jogo` that way would copy the
  // whole object. The pointer keeps it working on the caller's one.
  Jogo* j = &jogo;
  // Named before the await: the sheet's builder must outlive the suspended expression.
  std::function<QWidget*(std::function<void(QString)>)> construtor = [=](std::function<void(QString)> fechar) -> QWidget* {
        auto* painel = new QWidget;
        painel->setObjectName(QStringLiteral("trocar_modo"));
        auto* l = new QVBoxLayout(painel);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new CabecalhoPainel(textos.t(QStringLiteral("modo200_trocar"))));
        auto* linha = new QWidget;
        auto* h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        for (const QString& id : opcoes) {
          const InfoModo info = selecionar_modo::infoModo(*j, textos, id, doc.modos);
          QWidget* emblema = nullptr;
          if (id == QLatin1String("ranqueada")) {
            QString liga = textoServidor(j->liga(), "id");
            // Without a league id from the server, the emblem of "brasa" is used.
            if (liga.isEmpty()) liga = QStringLiteral("brasa");
            emblema = new EmblemaLiga({.liga = liga, .tamanho = 58});
          }
          QWidget* ancora = painel;
          // An open mode closes the sheet with its id as the result. A closed one shows its reason
          // and leaves the sheet open, so another can be picked.
          auto toque = [fechar, info, ancora] {
            if (info.aberto) fechar(info.id);
            else componentes::toast(ancora, info.linha, true);
          };
          // The caption is the team size of an open mode or the requirement of a closed one, so
          // the player sees the condition before tapping.
          auto* opcao = new OpcaoModo({.modo = id,
                                       .tamanho = 92,
                                       .aoTocar = toque,
                                       .selecionado = id == modoAtual,
                                       .bloqueado = !info.aberto,
                                       .legenda = info.aberto ? modos::formatoModo(id) : info.requisito,
                                       .emblema = emblema},
                                      textos);
          opcao->setObjectName(QStringLiteral("trocar_") + id);
          opcao->setContentsMargins(4, 0, 4, 0);
          // This is the fixed column of 120 from `OpcaoModo` plus the margins of 4 on each side;
          // the numbers have to change together.
          opcao->setFixedWidth(120 + 8);
          h->addWidget(opcao, 0, Qt::AlignTop);
        }
        h->addStretch(1);
        auto* rolagem = new QScrollArea;
        rolagem->setWidget(linha);
        rolagem->setWidgetResizable(true);
        rolagem->setFrameShape(QFrame::NoFrame);
        rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        rolagem->setStyleSheet(QStringLiteral("background: transparent"));
        // The vertical bar is switched off, so room for the horizontal bar is added to the height;
        // otherwise it would cover the captions.
        rolagem->setMinimumHeight(linha->sizeHint().height() + rolagem->horizontalScrollBar()->sizeHint().height() + 6);
        // Eight options of 128 make 1024, which is held at 860 and scrolls sideways inside the
        // panel of 900.
        rolagem->setMinimumWidth(std::min(linha->sizeHint().width(), 860));
        l->addWidget(rolagem);
        return painel;
  };
  const componentes::OpcoesAbrirPainel opcoesPainel{.fechavel = true, .largura = 900};
  const std::optional<QString> escolhido = co_await componentes::abrirPainel<QString>(vivo, std::move(construtor), opcoesPainel);
  co_return escolhido;
}

// ---- The selection screen's elements ----

namespace {

// The dark veil over the scenery.
class Veu final : public QWidget {
public:
  explicit Veu(QWidget* pai) : QWidget(pai) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), tema::cor(fundoProfundo, 0x9E / 255.0)); }
};

// The painted face of a mode card: the arena picture, the tint gradient, the bottom strip with
// the name and the line, the padlock of a closed mode.
class FaceCard final : public QWidget {
public:
  FaceCard(InfoModo info, QString nome, QString linhaLiga, bool selecionado, QSize tamanho, QWidget* pai = nullptr)
      : QWidget(pai), _info(std::move(info)), _nome(std::move(nome)), _liga(std::move(linhaLiga)), _selecionado(selecionado) {
    setFixedSize(tamanho);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* fundo = new QWidget;
    fundo->setAttribute(Qt::WA_TransparentForMouseEvents);
    fundo->setAutoFillBackground(true);
    QPalette pal = fundo->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(tema::cores::campo));
    fundo->setPalette(pal);
    // The picture is chosen from the mode id once, here. A card therefore stays with its mode for
    // life, and `definir` is not meant to switch it to another.
    _imagem = new ImagemArte({.caminho = Arte::arena(arenaDoCard(_info.id)), .reserva = fundo, .ajuste = AjusteArte::cobrir}, this);
    _imagem->setGeometry(rect());
    _imagem->lower();
    // The painting is done in a separate child because children are drawn over their parent: drawn
    // by the card itself, the text would lie under the arena picture. It is made after the picture
    // and so stays above it.
    _sobre = new Sobre(this);
    _sobre->setGeometry(rect());
  }
  const QString& nome() const { return _nome; }
  // New facts for the same mode: repaints the overlay only.
  void definir(InfoModo info, QString nome, QString linhaLiga, bool selecionado) {
    _info = std::move(info);
    _nome = std::move(nome);
    _liga = std::move(linhaLiga);
    _selecionado = selecionado;
    _sobre->update();
  }

private:
  class Sobre final : public QWidget {
  public:
    explicit Sobre(FaceCard* card) : QWidget(card), _card(card) { setAttribute(Qt::WA_TransparentForMouseEvents); }

  protected:
    void paintEvent(QPaintEvent*) override { _card->pintar(*this); }

  private:
    FaceCard* _card;
  };

  void pintar(QWidget& alvo) {
    QPainter p(&alvo);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = alvo.rect();
    QColor tinta = QColor::fromRgba(fundoProfundo);
    // A closed mode gets a much stronger tint, 120 against 22 of 255, which dims its picture.
    tinta.setAlpha(_info.aberto ? 22 : 120);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, Qt::transparent);
    g.setColorAt(0.18, tinta);
    g.setColorAt(1, QColor::fromRgba(fundoProfundo));
    p.fillRect(r, g);
    // An open card shows the league line when there is one, else the description; a closed card
    // shows what is required.
    const QString linha = _info.aberto ? (_liga.isEmpty() ? _info.descricao : _liga) : _info.requisito;
    const double largura = r.width() - 24;
    const tema::EstiloTexto estiloNome = tema::tituloEstilo(17, {.cor = QColor::fromRgba(_selecionado ? ouro : textoClaro)});
    const tema::EstiloTexto estiloLinha = tema::corpoEstilo(14, {.cor = QColor::fromRgba(textoApagado)});
    // Measured with the same style, width and line limit as the drawing below, so the strip fits
    // the text. Changing one side alone would cut the text or leave a gap.
    const QSizeF tNome = tema::medirTexto(estiloNome, _nome.toUpper(), largura, 2);
    const QSizeF tLinha = tema::medirTexto(estiloLinha, linha, largura, 3);
    // The 20 is 10 above and 10 below, the 2 is the gap between the texts. A name of 22 and a line
    // of 40 give 84: the line starts at 34, ends at 74 and leaves 10.
    const double alturaFaixa = tNome.height() + 2 + tLinha.height() + 20;
    const QRectF faixa(r.left(), r.bottom() - alturaFaixa, r.width(), alturaFaixa);
    p.fillRect(faixa, tema::cor(fundoProfundo, 0xEE / 255.0));
    tema::desenharTexto(p, QRectF(faixa.left() + 12, faixa.top() + 10, largura, tNome.height()), estiloNome, _nome.toUpper(),
                        Qt::AlignLeft | Qt::AlignTop, 2);
    tema::desenharTexto(p, QRectF(faixa.left() + 12, faixa.top() + 12 + tNome.height(), largura, tLinha.height()), estiloLinha,
                        linha, Qt::AlignLeft | Qt::AlignTop, 3);
    if (!_info.aberto) icones::desenhar(p, Gx::cadeado, QRectF(r.right() - 8 - 16, r.top() + 8, 16, 16), QColor::fromRgba(ouro));
  }

  InfoModo _info;
  QString _nome;
  QString _liga;
  bool _selecionado;
  ImagemArte* _imagem;
  QWidget* _sobre;
};

// A mode card: the kit panel (gold border when selected) around the scenery's glass surface and
// the tap target with the painted face.
class CardModo final : public PainelVorane {
public:
  CardModo(const QString& id, QSize tamanho, std::function<void()> aoTocar)
      : PainelVorane(nullptr, {.recuo = {0, 0, 0, 0}, .cor = tema::cor(tema::cores::superficie), .chanfro = 12,
                               .opacidade = 0.88}) {
    // The face starts with just the id, enough for its picture; `atualizar` brings the name, the
    // state and the selection.
    _face = new FaceCard(InfoModo{.id = id}, QString(), QString(), false, QSize(tamanho.width() - 4, tamanho.height() - 4));
    _toque = new ToqueVorane(_face, {.aoTocar = aoTocar});
    _superficie = new SuperficieCenario(_toque, {.cor = QColor::fromRgba(acento), .raio = 12, .pulsar = true});
    definirFilho(_superficie);
    setObjectName(QStringLiteral("modo_") + id);
    setFixedSize(tamanho);
    // Moved last, because the tap target above still needs its copy of the handler.
    _aoTocar = std::move(aoTocar);
  }
  void atualizar(const InfoModo& info, const QString& nome, const QString& liga, bool selecionado) {
    // Starts from the current parameters and changes the border alone, so the fill, the cut
    // corners and the opacity set in the constructor are kept.
    ParamsPainel p = params();
    p.borda = QColor::fromRgba(selecionado ? ouro : tema::cores::borda);
    definir(p);
    _superficie->definir({.cor = QColor::fromRgba(selecionado ? ouro : acento), .raio = 12, .pulsar = true});
    // A whole parameter set is passed, so the stored handler has to go with it or the card would
    // stop reacting to taps.
    _toque->definir({.aoTocar = _aoTocar, .rotulo = nome.toUpper(), .selecionado = selecionado});
    _face->definir(info, nome, liga, selecionado);
  }

private:
  FaceCard* _face;
  ToqueVorane* _toque;
  SuperficieCenario* _superficie;
  std::function<void()> _aoTocar;
};

// The selected tab's mark: a gold triangle pointing down from the tab's top edge.
void pintarMarcaAba(QPainter& p, QPointF topoCentro) {
  // The base lies 1 above the bar's edge, so no gap shows between the mark and the edge.
  const QPointF pontos[] = {{topoCentro.x() - 9, topoCentro.y() - 1}, {topoCentro.x() + 9, topoCentro.y() - 1},
                            {topoCentro.x(), topoCentro.y() + 7}};
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(ouro));
  p.drawPolygon(pontos, 3);
}

// The tab bar: four equal tabs with separators and the mark over the selected one.
class AbasModos final : public QWidget {
public:
  AbasModos(QWidget* pai) : QWidget(pai) { setFixedHeight(50); }
  int atual = 0;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), tema::cor(tema::cores::fundo, 0xE6 / 255.0));
    p.fillRect(QRectF(0, 0, width(), 1), tema::cor(ouro, 0x99 / 255.0));
    // Kept as a fraction so that separators and mark do not drift on widths not divisible by four.
    // At 1280 a tab is 320 wide, and the mark of tab 1 stands at 480.
    const double w = width() / 4.0;
    for (int i = 1; i < 4; ++i) p.fillRect(QRectF(i * w, (height() - 22) / 2.0, 1, 22), QColor::fromRgba(tema::cores::borda));
    pintarMarcaAba(p, QPointF((atual + 0.5) * w, 0));
  }
};

}  // namespace

// ---- TelaSelecionarModo ----

TelaSelecionarModo::TelaSelecionarModo(Jogo& jogo_, bool soEscolher_, QWidget* pai)
    : QWidget(pai), jogo(jogo_), soEscolher(soEscolher_) {
  // The screen opens on the tab of the account's current mode, which `selecionadoAtual` then
  // highlights there.
  _aba = selecionar_modo::abaDoModo(jogo.modo);
  QString arte = QStringLiteral("assets/art/telas/fundo_modos.webp");
  // Each background is used only if the one before it does not exist; the last is the "vale" arena
  // picture, which is not checked.
  if (!Arte::existe(arte)) arte = QStringLiteral("assets/art/telas/lobby.webp");
  if (!Arte::existe(arte)) arte = Arte::arena(QStringLiteral("vale"));
  _cenario = new CenarioMenu({.arte = arte, .profundidade = 0.92, .animar = true}, this);
  _veu = new Veu(this);

  const Textos tx(jogo.lingua);
  _cabecalho = new QWidget(this);
  auto* h = new QHBoxLayout(_cabecalho);
  h->setContentsMargins(8, 2, 8, 2);
  h->setSpacing(8);
  // The handlers below hold this guarded pointer instead of `this`, so a tap delivered after the
  // screen is gone does nothing.
  QPointer<TelaSelecionarModo> eu(this);
  h->addWidget(new IconeToque(Gx::voltar, {.aoTocar = [eu] { if (eu) if (Navegador* n = Navegador::de(eu)) n->talvezFechar(); },
                                           .rotulo = tx.t(QStringLiteral("voltar")),
                                           .cor = QColor::fromRgba(acento),
                                           .tamanho = 28}));
  auto* marca = new MarcaZelvancia(28, false);
  marca->setAccessibleName(QString());
  h->addWidget(marca);
  auto* titulo = new TextoVorane(tx.t(QStringLiteral("modo200_titulo")).toUpper(), tema::tituloEstilo(22, {.espaco = 2}));
  titulo->definirMaxLinhas(1);
  titulo->definirAlinhamento(Qt::AlignLeft | Qt::AlignVCenter);
  h->addWidget(titulo, 1, Qt::AlignVCenter);
  Jogo* j = &jogo;
  // The handler's task is passed as a parameter into a small coroutine, which keeps it in its own
  // frame until the opened screen is done. The badge count is read once, when the button is made.
  auto botao = [&](Gx g, const char* rotulo, QRgb cor, const char* selo, std::function<QCoro::Task<>(QWidget*)> abrir) {
    auto* b = new BotaoIcone({.icone = g,
                              .cor = QColor::fromRgba(cor),
                              .rotulo = tx.t(QString::fromLatin1(rotulo)),
                              .aoTocar = [eu, abrir] { if (eu) [](QCoro::Task<> t) -> QCoro::Task<> { co_await std::move(t); }(abrir(eu)); },
                              .contagem = jogo.badge(QString::fromLatin1(selo)),
                              .tamanho = 48});
    b->setObjectName(QString::fromLatin1(rotulo));
    h->addWidget(b);
  };
  botao(Gx::missoes, "missoes", ouro, "missoes", [j](QWidget* c) { return Nav::missoes(c, *j); });
  botao(Gx::correio, "correio", tema::cores::azul, "correio", [j](QWidget* c) { return Nav::correio(c, *j); });
  botao(Gx::amigos, "amigos", acento, "amigos", [j](QWidget* c) { return Nav::amigos(c, *j); });

  _linhaLotado = new TextoVorane(tx.t(QStringLiteral("servidores_cheios_modos")),
                                 tema::corpoEstilo(14, {.cor = QColor::fromRgba(ouro), .peso = 700}), this);
  _linhaLotado->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
  _linhaLotado->hide();

  _carregando = new Carregando({.tamanho = 40}, this);

  _faixa = new QScrollArea(this);
  _faixa->setFrameShape(QFrame::NoFrame);
  _faixa->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _faixa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _faixa->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  _faixa->hide();
  // Both signals are needed: the position changes while scrolling, but a rebuilt or resized strip
  // can change the range without moving the position.
  connect(_faixa->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { _atualizarSetas(); });
  connect(_faixa->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { _atualizarSetas(); });
  _anterior = new IconeToque(Gx::voltar, {.aoTocar = [eu] { if (eu) eu->rolar(-eu->passo()); }, .rotulo = tx.t(QStringLiteral("anterior"))}, this);
  _anterior->setObjectName(QStringLiteral("modos-anterior"));
  _proximo = new IconeToque(Gx::avancar, {.aoTocar = [eu] { if (eu) eu->rolar(eu->passo()); }, .rotulo = tx.t(QStringLiteral("proxima"))}, this);
  _proximo->setObjectName(QStringLiteral("modos-proximo"));
  _anterior->hide();
  _proximo->hide();

  _banner = new PainelVorane(nullptr, {.recuo = {14, 10, 10, 10}, .cor = QColor::fromRgba(tema::cores::campo), .chanfro = 12, .opacidade = 0.88}, this);
  auto* conteudoBanner = new QWidget;
  auto* hb = new QHBoxLayout(conteudoBanner);
  hb->setContentsMargins(0, 0, 0, 0);
  hb->setSpacing(8);
  auto* textos = new QVBoxLayout;
  _bannerDescricao = new TextoVorane(QString(), tema::corpoEstilo(14));
  _bannerDescricao->definirMaxLinhas(2);
  _bannerLinha = new TextoVorane(QString(), tema::corpoEstilo(14, {.peso = 600}));
  _bannerLinha->definirMaxLinhas(1);
  textos->addWidget(_bannerDescricao);
  textos->addWidget(_bannerLinha);
  hb->addLayout(textos, 1);
  // When the screen is used just to choose, the button says so; `_confirmarTask` then returns the
  // id instead of going on to a game.
  _confirmar = new BotaoVorane({.rotulo = tx.t(soEscolher ? QStringLiteral("modo200_escolher") : QStringLiteral("modo200_confirmar")),
                                .aoTocar = [eu] { if (eu) eu->confirmarSelecionado(); },
                                .estilo = EstiloBotao::ouro});
  _confirmar->setObjectName(QStringLiteral("confirmar_modo"));
  hb->addWidget(_confirmar, 0, Qt::AlignVCenter);
  static_cast<PainelVorane*>(_banner)->definirFilho(conteudoBanner);
  _banner->hide();

  _abas = new AbasModos(this);
  auto* ha = new QHBoxLayout(_abas);
  ha->setContentsMargins(0, 1, 0, 0);
  ha->setSpacing(0);
  const char* rotulos[] = {"ranqueada", "modo200_aba_normal", "modo200_aba_treino", "modo200_aba_personalizado"};
  for (int i = 0; i < 4; ++i) {
    auto* conteudo = new QWidget;
    auto* hc = new QHBoxLayout(conteudo);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->setSpacing(6);
    if (i == 0) {
      QString liga = textoServidor(jogo.liga(), "id");
      if (liga.isEmpty()) liga = QStringLiteral("brasa");
      hc->addWidget(new EmblemaLiga({.liga = liga, .tamanho = 22}));
    }
    auto* rotulo = new TextoVorane(tx.t(QString::fromLatin1(rotulos[i])), tema::corpoEstilo(14, {.peso = 600}));
    rotulo->definirMaxLinhas(1);
    // `redesenhar` finds the label by this name to recolour it, so the name has to be the same in
    // both places.
    rotulo->setObjectName(QStringLiteral("rotulo"));
    hc->addWidget(rotulo);
    auto* t = new ToqueVorane(conteudo, {.aoTocar = [eu, i] { if (eu) eu->escolherAba(i); }, .rotulo = rotulo->texto()});
    ha->addWidget(t, 1);
    _botoesAba.push_back(t);
  }

  // One animation serves both arrows; `rolar` gives it new ends on each tap, and this handler
  // turns its value into a whole scroll position.
  _animacao = new QVariantAnimation(this);
  _animacao->setDuration(180);
  _animacao->setEasingCurve(QEasingCurve::OutCubic);
  connect(_animacao, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { _faixa->horizontalScrollBar()->setValue(static_cast<int>(std::lround(v.toDouble()))); });

  // Gives the layout real measures before anything has sized the screen, so `redesenhar` can work
  // out a card size right away.
  resize(1280, 720);
  redesenhar();
  // Started last because a coroutine runs at once up to its first wait, and applying the answer
  // touches every widget made above. The lambda has no captures: they would be gone after the
  // wait, while a parameter lives in the coroutine.
  [](QPointer<TelaSelecionarModo> tela) -> QCoro::Task<> {
    if (tela) co_await tela->_carregar();
  }(this);
}

TelaSelecionarModo::~TelaSelecionarModo() = default;

QCoro::Task<> TelaSelecionarModo::_carregar() {
  const QPointer<TelaSelecionarModo> eu(this);
  Api& api = jogo.api;
  Json resposta;
  try {
    resposta = co_await api.get(QStringLiteral("/modos"));
  } catch (...) {
    resposta = Json();  // no server data: every server-governed mode shows closed
  }
  // The screen may have been closed during the request; no member is touched before this check.
  if (!eu) co_return;
  aplicarModos(resposta);
}

void TelaSelecionarModo::aplicarModos(const Json& documento) {
  DocModos doc;
  try {
    doc.ler(documento);
  } catch (...) {
    // Whatever was read before the failing part stays.
  }
  // An empty document fails at the first check and leaves the defaults: no entries, not full, no
  // tactical arena.
  _modos = std::move(doc.modos);
  _lotado = doc.lotado;
  _arenaTatica = doc.arenaTatica;
  // Set after a failure too, so the spinner gives way to cards, most of them closed, instead of
  // turning forever.
  _carregado = true;
  redesenhar();
}

std::vector<QString> TelaSelecionarModo::modosDaAba(int aba) const {
  std::vector<QString> lista;
  for (const QString& m : selecionar_modo::modosFixosDaAba(aba)) {
    if (aba == 1 && m == QLatin1String("evento")) {
      const auto it = _modos.find(m);
      // The event is left out entirely while closed, unlike the other fixed modes, which stay
      // visible with their reason.
      if (it == _modos.end() || !verdadeiroModo(membroModo(it->second, "aberto"))) continue;
    }
    lista.push_back(m);
  }
  if (aba == 1) {
    // One entry in the server's list is enough to show "ponte_caos", open or not, while "tatica"
    // depends on its own flag.
    if (_modos.count(QStringLiteral("ponte_caos"))) lista.push_back(QStringLiteral("ponte_caos"));
    if (_arenaTatica) lista.push_back(QStringLiteral("tatica"));
  }
  return lista;
}

// Worked out anew at each call instead of stored, so the result is a mode of the current tab even
// after the server's list has changed. A tapped card wins, then the account's mode, then the first
// card.
QString TelaSelecionarModo::selecionadoAtual() const {
  const std::vector<QString> lista = modosDaAba(_aba);
  auto contem = [&](const QString& m) { return std::find(lista.begin(), lista.end(), m) != lista.end(); };
  if (_selecionado && contem(*_selecionado)) return *_selecionado;
  if (contem(jogo.modo)) return jogo.modo;
  return lista.empty() ? QString() : lista.front();
}

QWidget* TelaSelecionarModo::card(const QString& modo) const {
  const auto it = _cards.find(modo);
  return it == _cards.end() ? nullptr : it->second;
}

std::vector<QString> TelaSelecionarModo::cardsMostrados() const { return _ordemCards; }

QWidget* TelaSelecionarModo::abaBotao(int i) const { return i >= 0 && i < 4 ? _botoesAba[static_cast<size_t>(i)] : nullptr; }

void TelaSelecionarModo::escolherAba(int aba) {
  _aba = std::clamp(aba, 0, 3);
  // The earlier tap belongs to the old tab; clearing it lets the account's mode, or the first
  // card, be highlighted in the new one.
  _selecionado.reset();
  redesenhar();
}

void TelaSelecionarModo::tocarModo(const QString& modo) {
  const InfoModo info = selecionar_modo::infoModo(jogo, Textos(jogo.lingua), modo, _modos);
  if (modo != QLatin1String("treino") || soEscolher) {
    // The comparison is with an explicit tap, not with the highlighted card. On a card highlighted
    // by default the first tap thus selects it, and the second confirms. Practice skips this step
    // and goes straight on, unless the screen is used just to choose.
    if (_selecionado != modo) {
      tocarSom();
      _selecionado = modo;
      redesenhar();
      return;
    }
  }
  _confirmar_(info);
}

void TelaSelecionarModo::confirmarSelecionado() {
  const QString modo = selecionadoAtual();
  if (modo.isEmpty()) return;
  // The facts are built afresh, so confirming goes by the present state of the account and not by
  // what the banner showed.
  _confirmar_(selecionar_modo::infoModo(jogo, Textos(jogo.lingua), modo, _modos));
}

void TelaSelecionarModo::_confirmar_(const InfoModo& info) {
  // `info` is a reference to the caller's object, which is gone once the coroutine waits, so it is
  // taken by value. The screen is handed over as a guarded pointer.
  [](QPointer<TelaSelecionarModo> eu, InfoModo i) -> QCoro::Task<> {
    if (eu) co_await eu->_confirmarTask(std::move(i));
  }(this, info);
}

QCoro::Task<> TelaSelecionarModo::_confirmarTask(InfoModo info) {
  // Checked before the other cases, so a closed mode can be neither returned to a caller nor
  // entered; the player sees its reason.
  if (!info.aberto) {
    componentes::toast(this, info.linha, true);
    co_return;
  }
  if (soEscolher) {
    // The mode id is the result of this screen for whoever pushed it; the account's mode is not
    // changed here.
    if (Navegador* nav = Navegador::de(this)) nav->fechar(info.id);
    co_return;
  }
  // The tactical arena has its own screen and does not pass through `seguirComModo`, so it is not
  // saved as the account's mode.
  if (info.id == QLatin1String("tatica")) {
    tocarSom();
    Navegador* nav = Navegador::de(this);
    if (!nav) co_return;
    co_await nav->empurrar<std::any>(componentes::rota(new TelaArenaTatica(jogo)));
    co_return;
  }
  if (info.id == QLatin1String("personalizada") && jogo.convidado()) {
    componentes::toast(this, Textos(jogo.lingua).t(QStringLiteral("modo_motivo_precisa_vincular")), true);
    co_return;
  }
  co_await selecionar_modo::seguirComModo(this, jogo, info.id);
}

void TelaSelecionarModo::rolar(double delta) {
  QScrollBar* barra = _faixa->horizontalScrollBar();
  // The target stays within the bar's range: from 300 with a maximum of 400, a step of 295 stops
  // at 400 and not at 595.
  const double alvo = std::clamp(barra->value() + delta, 0.0, static_cast<double>(barra->maximum()));
  // A running scroll is stopped before the new ends are set, so a quick second tap starts from
  // where the strip is now.
  _animacao->stop();
  if (animacoes::desligadas()) {
    barra->setValue(static_cast<int>(std::lround(alvo)));
    return;
  }
  _animacao->setStartValue(static_cast<double>(barra->value()));
  _animacao->setEndValue(alvo);
  _animacao->start();
}

void TelaSelecionarModo::redesenhar() {
  const Textos tx(jogo.lingua);
  _linhaLotado->setVisible(_lotado);
  _carregando->setVisible(!_carregado);
  _faixa->setVisible(_carregado);
  _banner->setVisible(_carregado);
  static_cast<AbasModos*>(_abas)->atual = _aba;
  for (int i = 0; i < 4; ++i) {
    auto* t = static_cast<ToqueVorane*>(_botoesAba[static_cast<size_t>(i)]);
    // The present parameters are read and one field is changed, which keeps the tap handler and
    // the label of the tab.
    ParamsToque p = t->params();
    p.selecionado = i == _aba;
    t->definir(p);
    if (auto* rotulo = t->findChild<TextoVorane*>(QStringLiteral("rotulo")))
      rotulo->definirEstilo(tema::corpoEstilo(14, {.cor = QColor::fromRgba(i == _aba ? ouro : textoApagado), .peso = 600}));
  }
  _abas->update();
  if (_carregado) {
    const QString atual = selecionadoAtual();
    const InfoModo info = selecionar_modo::infoModo(jogo, tx, atual, _modos);
    // The banner's texts are set before `_posicionar`, which asks the banner for its height.
    _bannerDescricao->definirTexto(info.descricao);
    _bannerLinha->definirTexto(info.linha);
    _bannerLinha->setVisible(!info.linha.isEmpty());
    _bannerLinha->definirEstilo(tema::corpoEstilo(14, {.cor = QColor::fromRgba(info.aberto ? textoApagado : ouro), .peso = 600}));
    auto* banner = static_cast<PainelVorane*>(_banner);
    ParamsPainel pb = banner->params();
    pb.borda = info.aberto ? tema::cor(acento, 0.5) : tema::cor(ouro, 0.6);
    banner->definir(pb);
    ParamsBotao pbot = _confirmar->params();
    // A closed mode puts a padlock on the button but leaves it working, because a tap then tells
    // the reason.
    pbot.icone = info.aberto ? nullptr : icones::iconeDe(Gx::cadeado, QColor::fromRgba(tema::cores::sobreOuro), 16);
    _confirmar->definir(pbot);
  }
  // The order matters: this sets `_tamanhoCard`, and `_construirFaixa` makes its cards with that
  // size.
  _posicionar();
  if (_carregado) _construirFaixa();
}

void TelaSelecionarModo::_construirFaixa() {
  const Textos tx(jogo.lingua);
  const std::vector<QString> lista = modosDaAba(_aba);
  const QString atual = selecionadoAtual();
  QPointer<TelaSelecionarModo> eu(this);
  // The same cards at the same size are kept (and only told their new facts); a new tab, a new
  // list or a new size builds the strip again, at offset 0.
  const bool novaFaixa = lista != _ordemCards || _faixaAba != _aba || _faixaTamanho != _tamanhoCard || !_faixa->widget();
  if (novaFaixa) {
    auto* conteudo = new QWidget;
    auto* h = new QHBoxLayout(conteudo);
    h->setContentsMargins(12, 0, 12, 0);
    h->setSpacing(0);
    // The old cards still exist at this point but are deleted with their content below, so no
    // pointer to them may stay in the map.
    _cards.clear();
    _ordemCards.clear();
    // The 24 is the left and right margin of 12 each, and `passo()` is the share of one card.
    // `_atualizarSetas` uses the same sum to decide on the arrows, so both must change together.
    const int larguraFaixa = static_cast<int>(lista.size()) * passo() + 24;
    // When the cards do not fill the strip, a stretch on each side centres them.
    const bool centrar = larguraFaixa < _faixa->width();
    if (centrar) h->addStretch(1);
    for (const QString& id : lista) {
      auto* card = new CardModo(id, _tamanhoCard, [eu, id] { if (eu) eu->tocarModo(id); });
      h->addSpacing(5);
      h->addWidget(card, 0, Qt::AlignVCenter);
      h->addSpacing(5);
      _cards[id] = card;
      _ordemCards.push_back(id);
    }
    if (centrar) h->addStretch(1);
    // `takeWidget` gives the ownership of the old content back, so it must be deleted here by
    // hand; its cards go with it.
    QWidget* antigo = _faixa->takeWidget();
    _faixa->setWidgetResizable(false);
    // The area does not resize its content, so the size is set by hand: at least as large as the
    // strip, which leaves room to centre the cards.
    conteudo->resize(std::max(larguraFaixa, _faixa->width()), std::max(_tamanhoCard.height(), _faixa->height()));
    _faixa->setWidget(conteudo);
    delete antigo;
    _faixa->horizontalScrollBar()->setValue(0);
    // Tab and size are remembered as what this strip was built for; the next call compares them
    // and keeps the cards, and with them the scroll position, when nothing differs.
    _faixaAba = _aba;
    _faixaTamanho = _tamanhoCard;
  }
  for (const QString& id : lista) {
    const InfoModo info = selecionar_modo::infoModo(jogo, tx, id, _modos);
    const QString nome = id == QLatin1String("treino") ? tx.t(QStringLiteral("treino_contra_ia")) : circulo_modo::nomeNoCirculo(tx, id);
    // An open ranked mode shows the player's league in place of its description; for the others
    // the text is empty and the card falls back to the description.
    const QString liga = id == QLatin1String("ranqueada") && info.aberto ? lobby::textoLiga(tx, jogo.liga()) : QString();
    static_cast<CardModo*>(_cards[id])->atualizar(info, nome, liga, id == atual);
  }
  _atualizarSetas();
}

void TelaSelecionarModo::_posicionar() {
  const int w = width();
  const int hgt = height();
  _cenario->setGeometry(rect());
  _veu->setGeometry(rect());
  int y = 0;
  _cabecalho->setGeometry(0, y, w, 52);
  y += 52;
  if (_lotado) {
    // The notice can wrap, so its height depends on the width left inside the margins of 16, and
    // everything below moves down by it.
    const int alt = _linhaLotado->heightForWidth(w - 32);
    _linhaLotado->setGeometry(16, y, w - 32, alt);
    y += alt + 4;
  }
  const int alturaAbas = 50;
  _abas->setGeometry(0, hgt - alturaAbas, w, alturaAbas);
  int fundo = hgt - alturaAbas;
  if (_carregado) {
    const int alturaBanner = std::max(64, _banner->sizeHint().height());
    _banner->setGeometry(12, fundo - alturaBanner - 8, w - 24, alturaBanner);
    // The 16 is the gap of 8 under the banner and another 8 above it.
    fundo -= alturaBanner + 16;
  }
  const int largura = w;
  const int altura = std::max(0, fundo - y);
  // In a window of 640 by 360 with a banner of 64 and no notice, 178 is left between header and
  // banner: cards become 198 by 166. At 1280 by 720 both limits apply and give 285 by 245. The
  // lower limits can make a card taller than a very low strip.
  _tamanhoCard = QSize(static_cast<int>(std::clamp(0.31 * largura, 158.0, 285.0)), static_cast<int>(std::clamp(altura - 12.0, 98.0, 245.0)));
  _carregando->setGeometry((w - 40) / 2, y + (altura - 40) / 2, 40, 40);
  _faixa->setGeometry(0, y, w, altura);
  _anterior->setGeometry(4, y + altura / 2 - 24, 48, 48);
  _proximo->setGeometry(w - 52, y + altura / 2 - 24, 48, 48);
  // The arrows lie over the ends of the strip and must stay above it to be seen and tapped.
  _anterior->raise();
  _proximo->raise();
}

void TelaSelecionarModo::_atualizarSetas() {
  const int n = static_cast<int>(_ordemCards.size());
  const int s = passo();
  // Overflow is worked out from the number of cards, not from the scroll bar, whose range may not
  // be settled right after the strip is built.
  const bool transborda = _carregado && n * s + 24 > _faixa->width();
  _anterior->setVisible(transborda);
  _proximo->setVisible(transborda);
  if (!transborda) return;
  QScrollBar* barra = _faixa->horizontalScrollBar();
  const double offset = barra->value();
  const double maximo = barra->maximum();
  ParamsIconeToque pa = _anterior->paramsIcone();
  QPointer<TelaSelecionarModo> eu(this);
  // An empty handler leaves the arrow in place but without an action. At offset 0 this holds for
  // the left one; half a pixel is the tolerance.
  pa.aoTocar = offset > 0.5 ? std::function<void()>([eu] { if (eu) eu->rolar(-eu->passo()); }) : std::function<void()>();
  _anterior->definir(pa);
  ParamsIconeToque pp = _proximo->paramsIcone();
  // A maximum of 0 is not taken as the end: the cards overflow at this point, so the range has not
  // been worked out yet and the right arrow keeps its action.
  const bool fim = maximo != 0 && maximo - offset <= 0.5;
  pp.aoTocar = fim ? std::function<void()>() : std::function<void()>([eu] { if (eu) eu->rolar(eu->passo()); });
  _proximo->definir(pp);
}

void TelaSelecionarModo::resizeEvent(QResizeEvent*) {
  // Before the first `_posicionar` there is no card size, and the widgets may not exist yet. Later
  // a new size goes through the full redraw, since it can change the card size and so the strip.
  if (_tamanhoCard.isEmpty()) return;
  redesenhar();
}

// The scroll range may settle only when the screen is shown, so the arrows are checked once more.
void TelaSelecionarModo::showEvent(QShowEvent*) { _atualizarSetas(); }
