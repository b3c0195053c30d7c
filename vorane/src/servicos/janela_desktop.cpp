/*
 * Fits the desktop window into a display's work area and remembers the chosen size and full-screen
 * mode. Free functions turn monitors and bounds into a minimum size and, where a move is needed,
 * new bounds; a single `JanelaDesktop` feeds them from the plugins and sends the result back. The
 * first set-up, debounced events and a chosen size all end in the member `_reajustar`, while full
 * screen goes straight to the window plugin. Since the set-up can be deleted while a coroutine
 * waits, `iniciar` and `_reajustar` compare `_instancia` with their own object before they touch
 * members again.
 */
#include "src/servicos/janela_desktop.hpp"

#include "src/plataforma/registro.hpp"
#include "src/servicos/preferencias.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QLineF>

#include <algorithm>
#include <cmath>

namespace janela_desktop {

namespace {
// Absorbs the last bits of floating-point noise before rounding inwards.
constexpr double folga = 1e-6;
}  // namespace

std::optional<QRectF> areaDeTrabalho(const plataforma::Monitor& m, double razaoPixels) {
  if (!m.posicaoVisivel) return std::nullopt;
  const QSizeF tamanho = m.tamanhoVisivel.value_or(m.tamanho);
  if (tamanho.width() <= 0 || tamanho.height() <= 0) return std::nullopt;
  const double razao = razaoPixels > 0 ? razaoPixels : 1.0;
  // With scale 1.5 and pixel ratio 1 the factor is 1.5, so a visible x of 100 becomes 150; equal
  // scale and ratio cancel out.
  const double fator = m.escala.value_or(1.0) / razao;
  // Left and top round up, right and bottom down, so the result never sticks out of the real area:
  // 100.4 becomes 101 and 1999.6 becomes 1999. Without `folga`, 100.0000000001 would also jump to
  // 101.
  const double esquerda = std::ceil(m.posicaoVisivel->x() * fator - folga);
  const double topo = std::ceil(m.posicaoVisivel->y() * fator - folga);
  const double direita = std::floor((m.posicaoVisivel->x() + tamanho.width()) * fator + folga);
  const double base = std::floor((m.posicaoVisivel->y() + tamanho.height()) * fator + folga);
  // Inward rounding can use up a tiny area: from 0.2 to 0.9 the left edge becomes 1 and the right
  // edge 0.
  if (direita <= esquerda || base <= topo) return std::nullopt;
  return QRectF(esquerda, topo, direita - esquerda, base - topo);
}

std::optional<QRectF> areaParaJanela(const std::vector<plataforma::Monitor>& monitores,
                                     const std::optional<plataforma::Monitor>& principal, const QRectF& janela,
                                     double razaoPixels) {
  std::optional<QRectF> melhor;
  double maior = 0;
  for (const auto& m : monitores) {
    const auto area = areaDeTrabalho(m, razaoPixels);
    if (!area) continue;
    // The overlap runs from the larger left edge to the smaller right edge and is negative when
    // the two are apart. A window over 1500..2780 shares 420 with a display over 0..1920 and 860
    // with one over 1920..3840, so at equal heights the second wins.
    const double largura = std::min(area->x() + area->width(), janela.x() + janela.width()) - std::max(area->x(), janela.x());
    const double altura = std::min(area->y() + area->height(), janela.y() + janela.height()) - std::max(area->y(), janela.y());
    if (largura <= 0 || altura <= 0) continue;
    if (!melhor || largura * altura > maior) {
      melhor = area;
      maior = largura * altura;
    }
  }
  if (melhor) return melhor;
  if (principal) return areaDeTrabalho(*principal, razaoPixels);
  return std::nullopt;
}

Ajuste ajustar(const QRectF& atual, std::optional<QSizeF> alvo, const std::optional<QRectF>& area) {
  Ajuste r;
  // Capping the minimum at the area keeps the two limits below from contradicting each other: an
  // area of 1280x680 gives a minimum of 1280x680.
  r.minimo = area ? QSizeF(std::min(minimoPadrao.width(), area->width()), std::min(minimoPadrao.height(), area->height()))
                  : minimoPadrao;
  const QSizeF desejado = alvo.value_or(atual.size());
  double largura = std::max(desejado.width(), r.minimo.width());
  double altura = std::max(desejado.height(), r.minimo.height());
  double esquerda = atual.x();
  double topo = atual.y();
  if (area) {
    largura = std::min(largura, area->width());
    altura = std::min(altura, area->height());
    // `std::clamp` needs low <= high, which holds because the size was capped to the area just
    // before. With x 1500, width 1280 and an area over 0..1920 the upper bound is 640, so the
    // window moves to 640.
    esquerda = std::clamp(esquerda, area->x(), area->x() + area->width() - largura);
    topo = std::clamp(topo, area->y(), area->y() + area->height() - altura);
  }
  const QRectF novo(esquerda, topo, largura, altura);
  // Ignoring differences under one unit also ends the loop in which a re-fit's own move event
  // schedules another re-fit.
  const bool perto = QLineF(novo.topLeft(), atual.topLeft()).length() < 1 &&
                     QLineF(novo.bottomRight(), atual.bottomRight()).length() < 1;
  if (!perto) r.limites = novo;
  return r;
}

}  // namespace janela_desktop

// The key texts are also what `resolucao` stores, so changing one makes a saved choice unknown at
// the next start.
const std::vector<std::pair<QString, QSizeF>>& JanelaDesktop::tamanhos() {
  static const std::vector<std::pair<QString, QSizeF>> lista{
      {QStringLiteral("1280\u00D7720"), QSizeF(1280, 720)},   {QStringLiteral("1600\u00D7900"), QSizeF(1600, 900)},
      {QStringLiteral("1920\u00D71080"), QSizeF(1920, 1080)}, {QStringLiteral("1680\u00D7720"), QSizeF(1680, 720)},
      {QStringLiteral("2560\u00D71080"), QSizeF(2560, 1080)},
  };
  return lista;
}

namespace {

// Keys must match exactly; none makes `_reajustar` keep the current size as the wish.
std::optional<QSizeF> tamanhoDaChave(const QString& chave) {
  for (const auto& [k, tamanho] : JanelaDesktop::tamanhos())
    if (k == chave) return tamanho;
  return std::nullopt;
}

template <typename T>
void semEsperarJanela(QCoro::Task<T> tarefa) {
  // The task is a parameter, not a capture: parameters move into the coroutine frame, while
  // captures would die with the temporary lambda at the first suspension.
  [](QCoro::Task<T> t) -> QCoro::Task<> {
    try {
      co_await std::move(t);
    } catch (const std::exception& e) {
      qDebug().noquote() << "janela:" << e.what();
    }
  }(std::move(tarefa));
}

}  // namespace

JanelaDesktop::JanelaDesktop(QWidget* janela, std::shared_ptr<plataforma::Janela> plugin,
                             std::shared_ptr<plataforma::Tela> tela, const Relogio& relogio)
    : _janela(janela), _plugin(std::move(plugin)), _tela(std::move(tela)), _relogio(relogio) {
  _timer.setSingleShot(true);
  connect(&_timer, &QTimer::timeout, this, [] { semEsperarJanela(reajustar()); });
}

JanelaDesktop::~JanelaDesktop() {
  // The application object may already be gone when the service is destroyed.
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
  // The listeners hold a raw pointer to this object, so they must go with it; -1 means `iniciar`
  // ended before registering one.
  if (_ouvinteJanela >= 0) _plugin->pararDeOuvir(_ouvinteJanela);
  if (_tela && _ouvinteTela >= 0) _tela->pararDeOuvir(_ouvinteTela);
}

void JanelaDesktop::encerrar() {
  delete _instancia;
  // Suspended coroutines recognise by this pointer that their set-up has ended.
  _instancia = nullptr;
}

QCoro::Task<> JanelaDesktop::iniciar(QWidget* janela, const Relogio& relogio) {
  encerrar();
  plataforma::Registro* registro = plataforma::registro();
  auto plugin = registro ? registro->compartilhado<plataforma::Janela>() : nullptr;
  if (!plugin) co_return;
  auto* eu = new JanelaDesktop(janela, plugin, registro->compartilhado<plataforma::Tela>(), relogio);
  // Set before the first wait, so that an `encerrar` or a second `iniciar` during it is noticed
  // below.
  _instancia = eu;

  // 1, 2. The window manager, then F11 for the whole app.
  co_await plugin->garantirInicializada();
  // `eu` may be deleted by now; only its address is compared.
  if (_instancia != eu) co_return;
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(eu);

  // 3. The saved size (a missing, empty or unknown key re-fits the current bounds).
  Preferencias* prefs = Preferencias::doProcesso();
  const QString chave = prefs ? prefs->texto(QString::fromLatin1(chaveResolucao)).value_or(QString()) : QString();
  // The listeners are registered after this first fit, so events raised during it schedule
  // nothing.
  co_await eu->_reajustar(tamanhoDaChave(chave));
  if (_instancia != eu) co_return;

  // 4. Listeners of the window and the displays.
  eu->_ouvinteJanela = plugin->ouvir([eu](plataforma::EventoJanela e) {
    using E = plataforma::EventoJanela;
    if (e == E::desmaximizada || e == E::saiuTelaCheia || e == E::movida || e == E::redimensionada) eu->_agendar();
  });
  if (eu->_tela)
    eu->_ouvinteTela = eu->_tela->ouvir([eu](const plataforma::EventoTela& e) {
      if (!e.tipo.isEmpty()) eu->_agendar();
    });

  // 5. Full screen as the player left it (not stored again).
  if (prefs && prefs->logico(QString::fromLatin1(chaveTelaCheia)).value_or(false)) co_await plugin->definirTelaCheia(true);
}

bool JanelaDesktop::eventFilter(QObject* alvo, QEvent* evento) {
  // The type test must come first, as the cast holds only for key events.
  if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F11) {
    semEsperarJanela(alternarTelaCheia());
    return true;
  }
  return QObject::eventFilter(alvo, evento);
}

void JanelaDesktop::_agendar() {
  // Each event restarts the wait: events at 0, 100 and 200 ms give one re-fit at 360 ms.
  _timer.stop();
  _relogio.iniciar(_timer, espera);
}

QCoro::Task<> JanelaDesktop::reajustar(std::optional<QSizeF> alvo) {
  if (_instancia) co_await _instancia->_reajustar(alvo);
}

QCoro::Task<> JanelaDesktop::_reajustar(std::optional<QSizeF> alvo) {
  // Keep the plugins alive for this run even if the set-up is replaced meanwhile.
  const auto plugin = _plugin;
  const auto tela = _tela;
  // In these states the bounds are left alone; leaving full screen or the maximised state raises
  // an event that schedules a new re-fit.
  if (co_await plugin->emTelaCheia() || co_await plugin->maximizada() || co_await plugin->minimizada()) co_return;

  std::vector<plataforma::Monitor> monitores;
  if (tela) {
    try {
      monitores = co_await tela->todas();
    } catch (const std::exception&) {
      monitores.clear();  // a failure counts as no displays
    }
  }
  const QRectF atual = co_await plugin->limites();
  if (_instancia != this) co_return;
  // `_janela` turns null by itself when the widget is destroyed.
  const double razao = _janela ? _janela->devicePixelRatioF() : 1.0;

  std::optional<QRectF> area;
  if (!monitores.empty()) {
    std::optional<plataforma::Monitor> principal;
    try {
      principal = co_await tela->principal();
    } catch (const std::exception&) {
      principal.reset();
    }
    if (_instancia != this) co_return;
    area = janela_desktop::areaParaJanela(monitores, principal, atual, razao);
  }

  // Without an area the position stays and only the minimum size is enforced.
  const auto ajuste = janela_desktop::ajustar(atual, alvo, area);
  // The minimum goes out first, so bounds below the former minimum follow the lowered one.
  co_await plugin->definirTamanhoMinimo(ajuste.minimo);
  if (ajuste.limites) co_await plugin->definirLimites(*ajuste.limites, false);
}

QCoro::Task<> JanelaDesktop::telaCheia(bool ligada) {
  if (!_instancia) co_return;
  const auto plugin = _instancia->_plugin;
  co_await plugin->definirTelaCheia(ligada);
  // Reached only when the plugin call did not throw, so a failed switch is not remembered.
  if (Preferencias* prefs = Preferencias::doProcesso()) prefs->gravarLogico(QString::fromLatin1(chaveTelaCheia), ligada);
}

QCoro::Task<> JanelaDesktop::alternarTelaCheia() {
  if (!_instancia) co_return;
  const auto plugin = _instancia->_plugin;
  // The window is asked rather than the preference, which does not follow changes made outside
  // this service.
  const bool agora = co_await plugin->emTelaCheia();
  co_await telaCheia(!agora);
}

QCoro::Task<> JanelaDesktop::resolucao(QString chave) {
  Preferencias* prefs = Preferencias::doProcesso();
  if (chave.isEmpty()) {
    if (prefs) prefs->gravar(QString::fromLatin1(chaveResolucao), QString());
    co_return;
  }
  const auto tamanho = tamanhoDaChave(chave);
  // An unknown key is neither applied nor stored.
  if (!tamanho || !_instancia) co_return;
  const auto plugin = _instancia->_plugin;
  // Full screen and the maximised state must end first, because `_reajustar` gives up in both;
  // this call also stores full screen as off.
  co_await telaCheia(false);
  if (co_await plugin->maximizada()) co_await plugin->desmaximizar();
  co_await reajustar(tamanho);
  // Stored last, so a resize that throws leaves the earlier choice in place.
  if (prefs) prefs->gravar(QString::fromLatin1(chaveResolucao), chave);
}
