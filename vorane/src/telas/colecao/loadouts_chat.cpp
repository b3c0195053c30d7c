// The quick-chat tab of the loadouts screen: the match phrases as chips; tapping one adds it to
// the end of the wheel (up to the limit) or takes it out. The screen rebuilds the tab on every
// notification of the service, so each instance shows one state.
#include "src/telas/colecao/loadouts.hpp"
#include "src/telas/colecao/loadouts_interno.hpp"

#include "dados/chat.hpp"
#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/escolha/comum.hpp"
#include "src/widgets/guia_do_heroi.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace loadouts_interno;

// The tab reads the service once and never refreshes itself: a tap shows up only when the screen
// replaces this widget with a new one. An empty list of chosen phrases is a valid state, and it
// changes both the header and the link below.
_AbaChat::_AbaChat(Jogo& jogo_, QWidget* pai) : QWidget(pai), jogo(jogo_) {
  setObjectName(QStringLiteral("aba-chat"));
  const QString lingua = jogo.lingua;
  const Textos tx(lingua);
  const Loadouts& lo = Loadouts::i();
  const std::vector<QString>& escolhidas = lo.frasesRapidas;
  const int n = static_cast<int>(escolhidas.size());
  // The tap callbacks hold a guarded pointer, so one that runs after the tab has been replaced
  // does nothing.
  QPointer<_AbaChat> eu(this);

  auto* lista = new QWidget;
  auto* l = new QVBoxLayout(lista);
  l->setContentsMargins(12, 10, 12, 10);
  l->setSpacing(12);
  auto* cab = new QHBoxLayout;
  cab->setSpacing(10);
  cab->addWidget(TelaLoadouts::_iconeSecao(QStringLiteral("chat"), Gx::chat), 0, Qt::AlignVCenter);
  // With three phrases chosen and a limit of six, `a` would be "3" and `b` "6"; the values are
  // used only by the counting text, not by the default one.
  Textos::Vars v;
  v.emplace_back(QStringLiteral("a"), tx.n(n));
  v.emplace_back(QStringLiteral("b"), tx.n(lo.limiteChat));
  auto* texto = new TextoVorane(n > 0 ? tx.t(QStringLiteral("lo_chat_conta"), v) : tx.t(QStringLiteral("lo_chat_padrao")),
                                tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::textoApagado)}));
  texto->setObjectName(QStringLiteral("cabecalho-chat"));
  cab->addWidget(texto, 1, Qt::AlignVCenter);
  if (n > 0) {
    // Sending an empty list leads back to the state without a link. The returned task is dropped
    // on purpose, as a QCoro task keeps running without its handle.
    auto* link = new LinkVorane(tx.t(QStringLiteral("lo_chat_restaurar")), {.aoTocar = [eu] {
                                                                               if (eu) [[maybe_unused]] auto t = eu->mudar({});
                                                                             },
                                                                             .cor = QColor::fromRgba(tema::cores::acento),
                                                                             .tamanho = 13.5,
                                                                             .peso = 700});
    link->setObjectName(QStringLiteral("restaurar"));
    cab->addWidget(link, 0, Qt::AlignVCenter);
  }
  l->addLayout(cab);

  auto* chips = new QWidget;
  auto* fluxo = new LayoutFluxo(8, 8, false, chips);
  for (const FraseRapida& f : chat::frasesDaPartida()) {
    const QString id = qs(f.id);
    // The chips keep the order of the phrase table; the order of the wheel lives only in
    // `escolhidas`, so a chosen chip does not move.
    const bool escolhida = std::find(escolhidas.begin(), escolhidas.end(), id) != escolhidas.end();
    const QString frase = escolha::em(f.texto, lingua);
    auto* dentro = new QWidget;
    auto* ld = new QHBoxLayout(dentro);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->setSpacing(6);
    ld->addWidget(new IconeVorane({.glifo = escolhida ? Gx::check : Gx::chat,
                                   .tamanho = 15,
                                   .cor = QColor::fromRgba(escolhida ? tema::cores::acento : tema::cores::textoApagado)}),
                  0, Qt::AlignVCenter);
    ld->addWidget(new TextoVorane(frase, tema::corpoEstilo(13.5, {.peso = escolhida ? 800 : 600})), 0, Qt::AlignVCenter);
    auto* placa = new PainelVorane(dentro, {.recuo = {10, 7, 12, 7},
                                            .cor = QColor::fromRgba(escolhida ? 0xFF123A3A : tema::cores::superficie),
                                            .borda = QColor::fromRgba(escolhida ? tema::cores::acento : tema::cores::borda),
                                            .chanfro = 7,
                                            .opacidade = 0.88});
    // The plate lets mouse events through, so that the press reaches the tap target around it.
    placa->setAttribute(Qt::WA_TransparentForMouseEvents);
    ToqueVorane* chip = toqueCheio(placa, {.aoTocar = [eu, id] {
                                             if (eu) eu->_tocar(id);
                                           },
                                           .rotulo = frase,
                                           .selecionado = escolhida});
    chip->setObjectName(QStringLiteral("frase-") + id);
    fluxo->addWidget(chip);
  }
  l->addWidget(chips);
  l->addStretch(1);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(rolagemVertical(lista));
}

// Works on a copy of the service's list, so nothing changes until `mudar` hands the new list over.
// Tapping b in {a, b, c} gives {a, c}; tapping it again gives {a, c, b}, because a phrase that
// returns goes to the end. Removal is tested before the limit, so a full wheel can still be
// reduced.
void _AbaChat::_tocar(const QString& id) {
  const Loadouts& lo = Loadouts::i();
  std::vector<QString> frases = lo.frasesRapidas;
  if (auto it = std::find(frases.begin(), frases.end(), id); it != frases.end()) {
    frases.erase(it);
  } else if (static_cast<int>(frases.size()) < lo.limiteChat) {
    frases.push_back(id);
  } else {
    // The wheel is full and the phrase is not in it: the toast names the limit and nothing is
    // saved.
    const Textos tx(jogo.lingua);
    Textos::Vars v;
    v.emplace_back(QStringLiteral("n"), tx.n(lo.limiteChat));
    componentes::toast(this, tx.t(QStringLiteral("lo_chat_cheio"), v), true);
    return;
  }
  [[maybe_unused]] auto t = mudar(std::move(frases));
}

// The tab is rebuilt while the save runs: the answer is reported on the screen around it.
QCoro::Task<> _AbaChat::mudar(std::vector<QString> frasesRecebidas) {
  // The list lives in the coroutine frame, so it stays valid until the save ends even when the tab
  // is gone by then.
  const std::vector<QString> frases = std::exchange(frasesRecebidas, {});
  // Finds the enclosing screen by walking up the parents; when the tab stands alone, the tab
  // itself anchors the toast.
  QWidget* ancora = this;
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (qobject_cast<TelaLoadouts*>(w)) {
      ancora = w;
      break;
    }
  QPointer<QWidget> contexto(ancora);
  // The language and the API pointer are read before the wait, because `this` may be deleted once
  // the coroutine resumes. No member is touched after `co_await`.
  const QString lingua = jogo.lingua;
  Api* api = &jogo.api;
  // Stays empty on success, without a network and on unexpected exceptions, so only a refusal
  // leads to a toast.
  std::optional<QString> codigo;
  try {
    QCoro::Task<> envio = Loadouts::i().salvarChat(*api, frases);
    co_await std::move(envio);
  } catch (const ApiErro& e) {
    // No answer at all is not a refusal: the list stays pending on the device.
    if (!(e.status == 0 && e.codigo == QLatin1String("sem_rede"))) codigo = e.codigo;
  } catch (...) {
  }
  if (codigo && contexto) componentes::toast(contexto, Textos(lingua).erro(*codigo), true);
}

// Null when no chip carries that id.
ToqueVorane* _AbaChat::chip(const QString& id) const { return findChild<ToqueVorane*>(QStringLiteral("frase-") + id); }

QString _AbaChat::cabecalho() const {
  auto* t = findChild<TextoVorane*>(QStringLiteral("cabecalho-chat"));
  return t ? t->texto() : QString();
}

// Null while no phrase is chosen, since the constructor then builds no link.
QWidget* _AbaChat::link() const { return findChild<QWidget*>(QStringLiteral("restaurar")); }
