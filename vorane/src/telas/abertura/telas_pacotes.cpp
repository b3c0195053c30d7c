/*
 * Shows the state of one shared content manager, ConteudoBaixavel::instancia(), in three widgets:
 * a full download screen, a settings section for checking and repairing the files, and a small
 * badge. None of them keeps its own download state: each connects to the manager's mudou signal
 * and redraws from what the manager reports at that moment. Taps go the other way, as calls on the
 * manager, whose next mudou brings the result back to the widgets. Since a tap can lead to the
 * tapped button being rebuilt, and a coroutine can outlive its widget, old widgets are deleted
 * later and handlers hold QPointers that they test before use. BarraPacotes and legendaDoConteudo
 * turn the manager's numbers and phase into the bar and the sentence shown with it.
 */
#include "src/telas/abertura/telas_pacotes.hpp"

#include "src/l10n/textos.hpp"
#include "ui/kit/animacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Fase = FaseDoConteudo;

bool umaDe(Fase f, std::initializer_list<Fase> fases) {
  for (Fase x : fases)
    if (x == f) return true;
  return false;
}

// The text of the manager's language.
QString t(const ConteudoBaixavel& c, const char* pt, const char* en, const char* ja) {
  // A language other than "ja" or "en" falls through to Portuguese. The captions below compare the
  // language in the same order and end in the same fallback.
  const QString l = c.lingua();
  if (l == QLatin1String("ja")) return QString::fromUtf8(ja);
  if (l == QLatin1String("en")) return QString::fromUtf8(en);
  return QString::fromUtf8(pt);
}

// The percentage shown: rounded down, within 0..100.
int percentual(double progresso) {
  // Converting NaN or infinity to int is undefined, so such values become 0 before the cast.
  // Rounding down keeps 100 for a download that is really complete: 0.996 gives 99.6 and shows 99,
  // and 1.02 is held at 100.
  if (!std::isfinite(progresso)) return 0;
  return static_cast<int>(std::clamp(std::floor(progresso * 100.0), 0.0, 100.0));
}

// Takes a widget out of its layout and deletes it once the event loop is back (it may be the
// button whose tap is running now).
void descartar(QWidget* w) {
  // Spacers in a layout have no widget, so esvaziar passes null here for them. The widget is
  // hidden before it loses its parent because a parentless widget counts as a window of its own
  // until the deferred delete runs.
  if (!w) return;
  w->hide();
  w->setParent(nullptr);
  w->deleteLater();
}

// takeAt hands the item over to the caller, and deleting a widget's item does not delete the
// widget, so the two are released separately. This suits columns holding widgets and spacings; the
// widgets inside a nested layout would not be reached.
void esvaziar(QVBoxLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    descartar(item->widget());
    delete item;
  }
}

TextoVorane* novoTexto(const QString& chave, const tema::EstiloTexto& estilo, Qt::Alignment alinhamento = Qt::AlignLeft) {
  auto* texto = new TextoVorane(QString(), estilo);
  if (!chave.isEmpty()) texto->setObjectName(chave);
  // Callers pass the horizontal part alone; the top part is added here, so a text that gets more
  // height than it needs stays at the upper edge.
  texto->definirAlinhamento(alinhamento | Qt::AlignTop);
  return texto;
}

tema::EstiloTexto estiloCorpo(double tamanho, int peso, QColor cor) {
  return tema::corpoEstilo(tamanho, {.altura = 1.3, .cor = std::move(cor), .peso = peso});
}

}  // namespace

// ---- Captions ----

QString legendaDoConteudo(const ConteudoBaixavel& c) {
  // The sizes and sentences take the manager's language, so a caption does not mix two languages
  // even when the widget showing it has another locale.
  const QString l = c.lingua();
  const QString feitos = tamanhoLegivel(c.bytesFeitos(), l);
  const QString total = tamanhoLegivel(c.bytesTotal(), l);
  const QString falta = tamanhoLegivel(c.tamanhoQueFalta(), l);
  // There is no default branch, so a compiler with switch warnings on points out a phase added to
  // the enum without a caption. The empty string after the switch covers a value outside the enum.
  switch (c.fase()) {
    case Fase::iniciando:
    case Fase::procurando: return t(c, "Procurando atualizações…", "Checking for updates…", "更新を確認中…");
    case Fase::naFila: {
      // The place and the waiting time are optional independently of each other. Without a place
      // the sentence shows "…" in its stead, and without a time the bracketed part disappears:
      // place 3 and no estimate ends in "position 3.".
      const QString pos = c.lugarNaFila() ? QString::number(*c.lugarNaFila()) : QStringLiteral("…");
      const std::optional<QString> espera =
          c.esperaNaFila() ? std::optional<QString>(tempoLegivel(*c.esperaNaFila(), l)) : std::nullopt;
      if (l == QLatin1String("ja"))
        return QStringLiteral("ダウンロードが混み合っています。順番待ち：") + pos + QStringLiteral("番目") +
               (espera ? QStringLiteral("（約") + *espera + QStringLiteral("）") : QString());
      const QString inicio = l == QLatin1String("en") ? QStringLiteral("Lots of players downloading right now. You are in line: position ")
                                                      : QStringLiteral("Muita gente baixando agora. Você está na fila: posição ");
      return inicio + pos + (espera ? QStringLiteral(" (≈ ") + *espera + u')' : QString()) + u'.';
    }
    case Fase::baixando: {
      // The speed and the remaining time are added separately, each with its own separator, so a
      // stalled download with speed 0 shows just the done and total sizes, plus the time if the
      // manager still gives one. The speed is rounded to whole bytes before it is formatted.
      const std::optional<QString> vel =
          c.velocidade() > 0 ? std::optional<QString>(tamanhoLegivel(std::llround(c.velocidade()), l)) : std::nullopt;
      const std::optional<qint64> seg = c.segundosRestantes();
      const std::optional<QString> resta = seg ? std::optional<QString>(tempoLegivel(*seg, l)) : std::nullopt;
      if (l == QLatin1String("ja"))
        return feitos + QStringLiteral(" / ") + total + (vel ? QStringLiteral("・") + *vel + QStringLiteral("/s") : QString()) +
               (resta ? QStringLiteral("・残り") + *resta : QString());
      if (l == QLatin1String("en"))
        return feitos + QStringLiteral(" of ") + total + (vel ? QStringLiteral(" · ") + *vel + QStringLiteral("/s") : QString()) +
               (resta ? QStringLiteral(" · ") + *resta + QStringLiteral(" left") : QString());
      return feitos + QStringLiteral(" de ") + total + (vel ? QStringLiteral(" · ") + *vel + QStringLiteral("/s") : QString()) +
             (resta ? QStringLiteral(" · faltam ") + *resta : QString());
    }
    case Fase::pausado:
      if (l == QLatin1String("ja")) return QStringLiteral("一時停止中：") + feitos + QStringLiteral(" / ") + total;
      if (l == QLatin1String("en")) return QStringLiteral("Paused at ") + feitos + QStringLiteral(" of ") + total + u'.';
      return QStringLiteral("Pausado em ") + feitos + QStringLiteral(" de ") + total + u'.';
    case Fase::pendente:
      if (l == QLatin1String("ja")) return QStringLiteral("残りのリソース：") + falta;
      if (l == QLatin1String("en")) return falta + QStringLiteral(" of resources left.");
      return QStringLiteral("Faltam ") + falta + QStringLiteral(" de recursos.");
    case Fase::aguardandoWifi:
      if (l == QLatin1String("ja")) return QStringLiteral("モバイルデータ通信中です（4G/5G）。今すぐ") + falta + QStringLiteral("をダウンロードしますか？");
      if (l == QLatin1String("en"))
        return QStringLiteral("You are on mobile data (4G/5G). Download ") + falta + QStringLiteral(" now or wait for Wi-Fi?");
      return QStringLiteral("Você está nos dados móveis (4G/5G). Baixar ") + falta + QStringLiteral(" agora ou esperar o Wi-Fi?");
    case Fase::conferindo: return t(c, "Conferindo os arquivos…", "Checking files…", "ファイルを確認中…");
    case Fase::semRede:
      return t(c, "Sem conexão com o servidor. Vamos tentar de novo sozinhos.",
               "No connection to the server. We will try again automatically.", "サーバーに接続できません。自動で再試行します。");
    case Fase::embutido:
      return t(c, "Jogando com o pacote inicial. O resto chega quando houver internet.",
               "Playing with the starter pack. The rest arrives once you are online.", "スターターパックでプレイ中。残りはオンライン時に届きます。");
    case Fase::pronto: return t(c, "Tudo pronto!", "All set!", "準備完了！");
  }
  return {};
}

// ---- Progress bar ----

BarraPacotes::BarraPacotes(QColor cor, QColor trilho, QWidget* pai) : QWidget(pai), _cor(std::move(cor)), _trilho(std::move(trilho)) {
  setFixedHeight(18);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(tPacote(QStringLiteral("Progresso do download"), QStringLiteral("Download progress"),
                            QStringLiteral("ダウンロードの進行状況")));
  _transicao.setDuration(duracaoMs);
  _transicao.setEasingCurve(QEasingCurve::OutCubic);
  // _valor is the target and _desenhado is what gets painted. The transition writes _desenhado
  // alone, so the accessible text can name the target while the fill is still moving towards it.
  connect(&_transicao, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    _desenhado = v.toDouble();
    update();
  });
  _vaivem.setStartValue(0.0);
  _vaivem.setEndValue(1.0);
  _vaivem.setDuration(1200);
  // A loop count of -1 runs until stop() is called. This animation changes no field: it just asks
  // for repaints, and paintEvent reads its current value as the position of the moving block.
  _vaivem.setLoopCount(-1);
  connect(&_vaivem, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

QString BarraPacotes::valorAcessivel() const {
  // Reports the target, not the animated position, rounded to the nearest whole percent: 0.426 is
  // read out as "43%".
  const double v = std::isfinite(_valor) ? std::clamp(_valor, 0.0, 1.0) : 0.0;
  return QString::number(std::lround(v * 100.0)) + u'%';
}

// Takes a new target in 0..1 and whether the amount is unknown. The first value is drawn at once,
// so a bar opened at 0.7 does not run up from zero; later ones glide unless animations are
// switched off. Calling it again with the same value leaves a running transition alone.
void BarraPacotes::definir(double valor, bool indeterminado) {
  if (!std::isfinite(valor)) valor = 0;
  valor = std::clamp(valor, 0.0, 1.0);
  _indeterminado = indeterminado;
  setAccessibleDescription(QString());
  if (valor != _valor || _primeira) {
    // The painted position is read before the transition is touched, so a new target continues
    // from where the fill is. If 0.2 to 0.5 has reached 0.35 when 0.6 arrives, the next run goes
    // from 0.35 to 0.6 without a jump.
    const double de = _desenhado;
    _valor = valor;
    if (_primeira || animacoes::desligadas()) {
      _transicao.stop();
      _desenhado = valor;
    } else {
      _transicao.stop();
      _transicao.setStartValue(de);
      _transicao.setEndValue(valor);
      _transicao.start();
    }
    _primeira = false;
  }
  setAccessibleDescription(valorAcessivel());
  // The parameter hides the method of the same name, hence this->. The endless animation has to be
  // stopped as soon as the amount is known or animations are off, otherwise it would go on asking
  // for repaints.
  const bool mover = this->indeterminado() && !animacoes::desligadas();
  if (mover && _vaivem.state() != QAbstractAnimation::Running) _vaivem.start();
  if (!mover) _vaivem.stop();
  update();
}

void BarraPacotes::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect());
  // The radius is at most half the height, so at the fixed height of 18 it is 9 and the ends are
  // half circles.
  const double raio = std::min(10.0, r.height() / 2);
  p.setPen(Qt::NoPen);
  p.setBrush(_trilho);
  p.drawRoundedRect(r, raio, raio);
  QRectF cheio = r;
  if (indeterminado()) {
    const double largura = r.width() * 0.3;
    const double fase = _vaivem.currentValue().isValid() ? _vaivem.currentValue().toDouble() : 0.0;
    // The block is 30% of the width and travels from just outside the left edge to just outside
    // the right one. With a width of 200 it is 60 wide and starts at -60 for phase 0, at 70 for
    // 0.5 and at 200 for 1. Both ends of the path lie outside the track, so the loop restarts
    // without a visible jump.
    cheio = QRectF(r.left() - largura + (r.width() + largura) * fase, r.top(), largura, r.height()).intersected(r);
  } else {
    cheio.setWidth(r.width() * std::clamp(_desenhado, 0.0, 1.0));
  }
  // Nothing is left to fill at zero progress, or while the moving block is completely outside the
  // track.
  if (cheio.width() <= 0) return;
  QPainterPath trilho;
  trilho.addRoundedRect(r, raio, raio);
  // Qt reduces the corner radius of a rectangle narrower than its corners, so a fill of a few
  // pixels would stick out of the track's round end. Clipping to the track's shape cuts it off.
  p.setClipPath(trilho);
  p.setBrush(_cor);
  p.drawRoundedRect(cheio, raio, raio);
}

// ---- Downloading screen ----

TelaBaixandoRecursos::TelaBaixandoRecursos(EstiloDosPacotes estilo, std::function<void()> aoContinuar, QWidget* pai)
    : QWidget(pai), _estilo(std::move(estilo)), _aoContinuar(std::move(aoContinuar)), _conteudo(&ConteudoBaixavel::instancia()) {
  // The background is optional, and the factory itself may return null. It stays outside the
  // layout and below the other children, so resizeEvent has to size it.
  if (_estilo.fundo) {
    _fundo = _estilo.fundo(this);
    if (_fundo) {
      _fundo->setParent(this);
      _fundo->lower();
    }
  }

  // The panel's column.
  auto* coluna = new QWidget;
  auto* col = new QVBoxLayout(coluna);
  col->setContentsMargins(16, 14, 16, 16);
  col->setSpacing(0);
  _titulo = novoTexto(QStringLiteral("pacotes-titulo"), _estilo.titulo, Qt::AlignHCenter);
  col->addWidget(_titulo);
  col->addSpacing(12);
  _barra = new BarraPacotes(_estilo.destaque, _estilo.trilho);
  _barra->setObjectName(QStringLiteral("pacotes-barra"));
  col->addWidget(_barra);
  col->addSpacing(8);
  auto* linha = new QHBoxLayout;
  linha->setContentsMargins(0, 0, 0, 0);
  _percentual = novoTexto(QStringLiteral("pacotes-percentual"), estiloCorpo(14, 900, _estilo.texto));
  _contador = novoTexto(QStringLiteral("pacotes-arquivos"), estiloCorpo(12, 500, _estilo.suave), Qt::AlignRight);
  linha->addWidget(_percentual, 1);
  linha->addWidget(_contador, 1);
  col->addLayout(linha);
  col->addSpacing(10);
  _legenda = novoTexto(QStringLiteral("pacotes-legenda"), estiloCorpo(14, 700, _estilo.texto), Qt::AlignHCenter);
  col->addWidget(_legenda);
  col->addSpacing(14);
  _botoes = new QVBoxLayout;
  _botoes->setContentsMargins(0, 0, 0, 0);
  _botoes->setSpacing(8);
  col->addLayout(_botoes);

  // Without a panel factory the bare column is used. The width limit goes on whichever of the two
  // ends up in the layout.
  QWidget* painel = _estilo.painel ? _estilo.painel(this, coluna) : coluna;
  painel->setMaximumWidth(440);

  // Centred and scrollable, 16 around.
  auto* rolagem = new QScrollArea(this);
  rolagem->setObjectName(QStringLiteral("pacotes-rolagem"));
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setWidgetResizable(true);
  rolagem->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  rolagem->viewport()->setAutoFillBackground(false);
  auto* centro = new QWidget;
  auto* v = new QVBoxLayout(centro);
  v->setContentsMargins(16, 16, 16, 16);
  v->addStretch(1);
  auto* h = new QHBoxLayout;
  h->addStretch(1);
  // With 100 against 1 on either side, the panel takes nearly all the width on a narrow screen. On
  // a wide one it stops at its maximum of 440 and the side stretches share the rest: of 968
  // available, 264 stay free on either side.
  h->addWidget(painel, 100);
  h->addStretch(1);
  v->addLayout(h);
  v->addStretch(1);
  rolagem->setWidget(centro);
  centro->setAutoFillBackground(false);  // after setWidget, which turns it on
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(rolagem);

  if (_conteudo) {
    // Connected before procurar() is called, because a QCoro coroutine runs at once up to its
    // first suspension and may already change the phase there. The labels and the button column
    // exist by now, which _mudou relies on.
    connect(_conteudo, &ConteudoBaixavel::mudou, this, &TelaBaixandoRecursos::_mudou);
    // Every opening checks the manifest, unless a run is under way or paused.
    if (!umaDe(_conteudo->fase(), {Fase::baixando, Fase::naFila, Fase::conferindo, Fase::pausado})) {
      // The task is dropped at the end of this block; a QCoro coroutine goes on running without
      // it, and its outcome is seen through mudou.
      [[maybe_unused]] auto procura = _conteudo->procurar();
    }
  }
  // Draws the current state even if no signal has arrived yet. Moving on after the ready phase is
  // left to _mudou, so it depends on a signal.
  _construir();
}

TelaBaixandoRecursos::~TelaBaixandoRecursos() {
  // QObject would cut the connection too, but only after this class's members are gone. Cutting it
  // here keeps a late mudou from reaching _construir with destroyed fields.
  if (_conteudo) disconnect(_conteudo, nullptr, this, nullptr);
}

void TelaBaixandoRecursos::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (_fundo) _fundo->setGeometry(rect());
}

void TelaBaixandoRecursos::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The texts follow the language of the screen once it is placed.
  if (e->type() == QEvent::LocaleChange) {
    // Forgets which phase the buttons were built for. Otherwise _construir would return early for
    // the unchanged phase and leave them in the old language.
    _faseDosBotoes.reset();
    _construir();
  }
}

void TelaBaixandoRecursos::_mudou() {
  if (!_conteudo) return;
  // mudou can arrive several times during the ready phase; the flag makes sure the continuation is
  // scheduled once. The delay leaves the ready caption readable before the screen moves on, and
  // the weak pointer covers a screen closed in the meantime.
  if (_conteudo->fase() == Fase::pronto && !_prontoVisto) {
    _prontoVisto = true;
    const QPointer<TelaBaixandoRecursos> eu(this);
    _conteudo->relogio().depois(esperaPronto, this, [eu] {
      if (eu && eu->_aoContinuar) eu->_aoContinuar();
    });
  }
  _construir();
}

// Refreshes the texts and the bar on each call, which is cheap and may happen often during a
// download, but replaces the buttons only when the phase differs from the one they were built for.
// It can be called at any time after the constructor has created the labels.
void TelaBaixandoRecursos::_construir() {
  if (!_conteudo) return;
  ConteudoBaixavel& c = *_conteudo;
  const Fase f = c.fase();
  _titulo->definirTexto(tPacote(QStringLiteral("Baixando recursos"), QStringLiteral("Downloading resources"),
                                QStringLiteral("リソースをダウンロード中")));
  _barra->setAccessibleName(tPacote(QStringLiteral("Progresso do download"), QStringLiteral("Download progress"),
                                    QStringLiteral("ダウンロードの進行状況")));
  // In these phases no amount can be told, so the bar shows the moving block. The percentage
  // beside it still comes from the manager's progress.
  _barra->definir(c.progresso(), umaDe(f, {Fase::procurando, Fase::naFila, Fase::conferindo}));
  _percentual->definirTexto(QString::number(percentual(c.progresso())) + u'%');
  QString contador;
  if (c.blobsTotal() > 0) {
    const QString feitos = QString::number(c.blobsFeitos());
    const QString total = QString::number(c.blobsTotal());
    contador = tPacote(feitos + u'/' + total + QStringLiteral(" arquivos conferidos"), feitos + u'/' + total + QStringLiteral(" files verified"),
                       QStringLiteral("確認済み ") + feitos + u'/' + total);
  }
  _contador->definirTexto(contador);
  _contador->setVisible(!contador.isEmpty());
  _legenda->definirTexto(legendaDoConteudo(c));
  _legenda->definirEstilo(estiloCorpo(14, 700, umaDe(f, {Fase::aguardandoWifi, Fase::semRede}) ? _estilo.alerta : _estilo.texto));

  // The buttons change only with the phase (a button is never rebuilt under a press).
  if (_faseDosBotoes == f) return;
  _faseDosBotoes = f;
  esvaziar(_botoes);
  if (!_estilo.botao) return;
  // The button handlers outlive this call, so they capture weak pointers to the manager and the
  // screen by value, not the local reference c.
  const QPointer<ConteudoBaixavel> conteudo = _conteudo;
  const QPointer<TelaBaixandoRecursos> eu(this);
  const auto continuar = [eu] {
    if (eu && eu->_aoContinuar) eu->_aoContinuar();
  };
  const auto retomar = [conteudo] {
    if (conteudo) [[maybe_unused]] auto r = conteudo->retomar();
  };
  // Captures by reference, which is fine because it is called only inside the switch below. The
  // button itself receives a copy of continuar, which holds its own weak pointer.
  const auto jogar = [&] {
    _botoes->addWidget(_estilo.botao(this, tPacote(QStringLiteral("Jogar enquanto baixa"), QStringLiteral("Play while downloading"),
                                                   QStringLiteral("ダウンロード中に遊ぶ")),
                                     continuar, {.key = QStringLiteral("pacotes-jogar")}));
  };
  switch (f) {
    case Fase::aguardandoWifi:
      _botoes->addWidget(_estilo.botao(
          this, tPacote(QStringLiteral("Baixar agora"), QStringLiteral("Download now"), QStringLiteral("今すぐダウンロード")),
          [conteudo] {
            // Mobile data is accepted through the argument of this call; the stored preference,
            // which the switch in the game-files section sets, is not touched from here.
            if (conteudo) [[maybe_unused]] auto b = conteudo->baixar({.aceitarDadosMoveis = true});
          },
          {.key = QStringLiteral("pacotes-baixar-movel"), .principal = true}));
      // Waiting tells the manager nothing: it just leaves the screen, like the play button.
      _botoes->addWidget(_estilo.botao(this, tPacote(QStringLiteral("Esperar o Wi-Fi"), QStringLiteral("Wait for Wi-Fi"), QStringLiteral("Wi-Fiを待つ")),
                                       continuar, {.key = QStringLiteral("pacotes-esperar-wifi")}));
      break;
    case Fase::baixando:
    case Fase::naFila:
      _botoes->addWidget(_estilo.botao(this, tPacote(QStringLiteral("Pausar"), QStringLiteral("Pause"), QStringLiteral("一時停止")),
                                       [conteudo] {
                                         if (conteudo) conteudo->pausar();
                                       },
                                       {.key = QStringLiteral("pacotes-pausar")}));
      jogar();
      break;
    case Fase::pausado:
    case Fase::pendente:
      _botoes->addWidget(_estilo.botao(this, tPacote(QStringLiteral("Retomar"), QStringLiteral("Resume"), QStringLiteral("再開")), retomar,
                                       {.key = QStringLiteral("pacotes-retomar"), .principal = true}));
      jogar();
      break;
    case Fase::semRede:
      _botoes->addWidget(_estilo.botao(this, tPacote(QStringLiteral("Tentar agora"), QStringLiteral("Try now"), QStringLiteral("今すぐ再試行")),
                                       retomar, {.key = QStringLiteral("pacotes-retomar"), .principal = true}));
      jogar();
      break;
    case Fase::iniciando:
    case Fase::embutido:
    case Fase::procurando:
    case Fase::conferindo: jogar(); break;
    // No button is needed here, since _mudou leaves the screen by itself after the delay.
    case Fase::pronto: break;
  }
}

// ---- Game-files section ----

SecaoArquivosDoJogo::SecaoArquivosDoJogo(EstiloDosPacotes estilo, std::function<void(QWidget*)> aoAbrirProgresso, QWidget* pai)
    : QWidget(pai), _estilo(std::move(estilo)), _aoAbrirProgresso(std::move(aoAbrirProgresso)), _conteudo(&ConteudoBaixavel::instancia()) {
  _coluna = new QVBoxLayout(this);
  _coluna->setContentsMargins(0, 0, 0, 0);
  _coluna->setSpacing(0);
  connect(_conteudo, &ConteudoBaixavel::mudou, this, &SecaoArquivosDoJogo::_mudou);
  // The phase seen at opening is stored before any signal, so a section opened when everything is
  // ready measures once here and not again at the next mudou.
  _faseVista = _conteudo->fase();
  _medir();
}

SecaoArquivosDoJogo::~SecaoArquivosDoJogo() {
  if (_conteudo) disconnect(_conteudo, nullptr, this, nullptr);
}

void SecaoArquivosDoJogo::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::LocaleChange) _construir();
}

void SecaoArquivosDoJogo::_mudou() {
  if (!_conteudo) return;
  const Fase f = _conteudo->fase();
  // The occupied space is measured again when the phase arrives at ready, not at each signal
  // during it: downloading to ready measures, ready to ready just redraws.
  const bool medir = f != _faseVista && f == Fase::pronto;
  _faseVista = f;
  if (medir) _medir();
  else _construir();
}

void SecaoArquivosDoJogo::_medir() {
  // The measured size is kept in _espaco and reused by the redraws in between. It is refreshed on
  // opening, on reaching the ready phase, after a file check and after clearing.
  if (_conteudo) _espaco = _conteudo->espacoOcupado();
  _construir();
}

bool SecaoArquivosDoJogo::_ocupada() const {
  // _conferindo covers a check started from this section whatever phase the manager reports; the
  // phases cover work started elsewhere, such as on the download screen.
  return _conferindo || (_conteudo && umaDe(_conteudo->fase(), {Fase::baixando, Fase::naFila, Fase::conferindo}));
}

// Empties the column and builds it again from the manager's state, the last measured size and the
// last report. The widgets here live until the next change, so no pointer to one of them may be
// kept between calls.
void SecaoArquivosDoJogo::_construir() {
  if (!_conteudo) return;
  ConteudoBaixavel& c = *_conteudo;
  const QString l = c.lingua();
  esvaziar(_coluna);
  const QColor claro = QColor::fromRgba(tema::cores::textoClaro);
  const auto texto = [&](const QString& chave, const QString& valor, int peso, QColor cor) {
    auto* w = novoTexto(chave, estiloCorpo(13, peso, std::move(cor)));
    w->definirTexto(valor);
    _coluna->addWidget(w);
  };

  const QString espaco = tamanhoLegivel(_espaco.value_or(0), l);
  const std::optional<QString> versao = c.atual() ? std::optional<QString>(c.atual()->versao()) : std::nullopt;
  QString linha;
  if (l == QLatin1String("ja")) linha = QStringLiteral("ゲームファイル：この端末に") + espaco + (versao ? QStringLiteral("・コンテンツ ") + *versao : QString());
  else if (l == QLatin1String("en"))
    linha = QStringLiteral("Game files: ") + espaco + QStringLiteral(" on this device") + (versao ? QStringLiteral(" · content ") + *versao : QString()) + u'.';
  else
    linha = QStringLiteral("Arquivos do jogo: ") + espaco + QStringLiteral(" neste aparelho") + (versao ? QStringLiteral(" · conteúdo ") + *versao : QString()) + u'.';
  texto(QStringLiteral("pacotes-espaco"), linha, 700, claro);

  const Fase f = c.fase();
  // The caption is left out in the ready phase, where the space line is enough. Being offline or
  // on the starter pack is shown in gold, the other phases in the muted colour.
  if (f != Fase::pronto) {
    _coluna->addSpacing(4);
    texto(QStringLiteral("pacotes-legenda"), legendaDoConteudo(c), 700,
          QColor::fromRgba(umaDe(f, {Fase::semRede, Fase::embutido}) ? tema::cores::ouro : tema::cores::textoApagado));
  }
  // Without a report this is 0 as well, so the code below also tests _relatorio to tell "no
  // problems" from "not checked yet".
  const int problemas = _relatorio ? _relatorio->comProblema() : 0;
  if (_relatorio) {
    _coluna->addSpacing(6);
    const QString ok = QString::number(_relatorio->ok);
    const QString p = QString::number(problemas);
    texto(QStringLiteral("pacotes-relatorio"),
          tPacote(ok + QStringLiteral(" arquivos ok · ") + p + QStringLiteral(" com problema"),
                  ok + QStringLiteral(" files ok · ") + p + QStringLiteral(" with problems"),
                  QStringLiteral("正常 ") + ok + QStringLiteral("・問題あり ") + p),
          900, problemas < 1 ? claro : QColor::fromRgba(tema::cores::ouro));
  }
  if (!_estilo.botao) return;
  const bool ocupada = _ocupada();
  const QPointer<SecaoArquivosDoJogo> eu(this);
  _coluna->addSpacing(10);
  _coluna->addWidget(_estilo.botao(
      this,
      _conferindo ? tPacote(QStringLiteral("Conferindo…"), QStringLiteral("Checking…"), QStringLiteral("確認中…"))
                  : tPacote(QStringLiteral("Verificar arquivos"), QStringLiteral("Verify files"), QStringLiteral("ファイルを確認")),
      ocupada ? std::function<void()>() : [eu] { [[maybe_unused]] auto v = _verificar(eu); },
      {.key = QStringLiteral("pacotes-verificar")}));
  _coluna->addSpacing(8);
  // Repair is offered before any check has been made. After a check without problems it is
  // withdrawn, unless the manager still has something to download: 0 problems with files missing
  // keeps it active, and 2 problems also make it the main button.
  const bool semReparo = ocupada || (_relatorio && problemas < 1 && !c.precisaBaixar());
  _coluna->addWidget(_estilo.botao(this, tPacote(QStringLiteral("Reparar"), QStringLiteral("Repair"), QStringLiteral("修復")),
                                   semReparo ? std::function<void()>() : [eu] {
                                     if (eu) eu->_reparar();
                                   },
                                   {.key = QStringLiteral("pacotes-reparar"), .principal = _relatorio && problemas >= 1}));
  _coluna->addSpacing(8);
  _coluna->addWidget(_estilo.botao(this,
                                   tPacote(QStringLiteral("Limpar cache e baixar tudo de novo"), QStringLiteral("Clear cache and download everything"),
                                           QStringLiteral("キャッシュを消して全部再ダウンロード")),
                                   ocupada ? std::function<void()>() : [eu] { [[maybe_unused]] auto l = _limpar(eu); },
                                   {.key = QStringLiteral("pacotes-limpar")}));
  if (_estilo.alternador) {
    _coluna->addSpacing(6);
    const QPointer<ConteudoBaixavel> conteudo = _conteudo;
    _coluna->addWidget(_estilo.alternador(
        this, c.dadosMoveisPermitidos(),
        [conteudo](bool valor) {
          if (conteudo) [[maybe_unused]] auto d = conteudo->definirDadosMoveis(valor);
        },
        tPacote(QStringLiteral("Baixar também nos dados móveis"), QStringLiteral("Also download on mobile data"),
                QStringLiteral("モバイルデータでもダウンロード")),
        tPacote(QStringLiteral("Desligado: os recursos esperam o Wi-Fi (ou você confirma na hora)."),
                QStringLiteral("Off: resources wait for Wi-Fi (or you confirm at the time)."),
                QStringLiteral("オフ：Wi-Fiを待ちます（その場で確認も可）。"))));
  }
}

// Static, with the section passed as a QPointer by value: the copy lives in the coroutine's frame
// and turns null if the section is closed during the check. A member coroutine would be left with
// a dangling this.
QCoro::Task<> SecaoArquivosDoJogo::_verificar(QPointer<SecaoArquivosDoJogo> secao) {
  if (!secao || !secao->_conteudo) co_return;
  secao->_conferindo = true;
  // Redrawn before the wait, so the button reads "Conferindo…" and the actions are disarmed while
  // the check runs.
  secao->_construir();
  QPointer<ConteudoBaixavel> conteudo = secao->_conteudo;
  RelatorioDeArquivos relatorio = co_await conteudo->verificarArquivos();
  if (!secao) co_return;
  secao->_relatorio = std::move(relatorio);
  // Cleared before _medir, because the redraw inside it reads the flag to decide whether the
  // buttons work again.
  secao->_conferindo = false;
  secao->_medir();
}

void SecaoArquivosDoJogo::_reparar() {
  if (!_conteudo) return;
  [[maybe_unused]] auto reparo = _conteudo->reparar();
  if (_aoAbrirProgresso) _aoAbrirProgresso(this);
  // The report describes the files as they were before the repair. Dropping it removes its line
  // and returns the repair button to its ordinary look until the next check.
  _relatorio.reset();
  _construir();
}

QCoro::Task<> SecaoArquivosDoJogo::_limpar(QPointer<SecaoArquivosDoJogo> secao) {
  // Without a confirmation dialog in the style nothing is deleted, since the question cannot be
  // asked.
  if (!secao || !secao->_conteudo || !secao->_estilo.confirmar) co_return;
  ConteudoBaixavel& c = *secao->_conteudo;
  const QString l = c.lingua();
  // With a current version known, its full size is announced, because everything is fetched again.
  // Otherwise the amount still missing is the best figure at hand.
  const QString tamanho = tamanhoLegivel(c.atual() ? c.atual()->tamanho() : c.tamanhoQueFalta(), l);
  const QString espaco = tamanhoLegivel(secao->_espaco.value_or(0), l);
  const QString titulo = tPacote(QStringLiteral("Limpar e baixar tudo de novo?"), QStringLiteral("Clear and download everything again?"),
                                 QStringLiteral("キャッシュを消して再ダウンロード？"));
  const QString texto = tPacote(
      QStringLiteral("Apaga ") + espaco + QStringLiteral(" de arquivos do jogo deste aparelho e baixa de novo ") + tamanho +
          QStringLiteral(". Sua conta, seu progresso e suas compras não mudam."),
      QStringLiteral("Deletes ") + espaco + QStringLiteral(" of game files from this device and downloads ") + tamanho +
          QStringLiteral(" again. Your account, progress and purchases stay the same."),
      QStringLiteral("この端末のゲームファイル") + espaco + QStringLiteral("を削除し、") + tamanho +
          QStringLiteral("を再ダウンロードします。アカウント・進行状況・購入はそのままです。"));
  const QString sim = tPacote(QStringLiteral("Limpar e baixar"), QStringLiteral("Clear and download"), QStringLiteral("削除して再ダウンロード"));
  QWidget* contexto = secao.data();
  const bool confirmado = co_await secao->_estilo.confirmar(contexto, titulo, texto, sim);
  // The dialog can stay open for long, so besides the answer both objects are tested again. The
  // reference c from before the wait is not used past this point.
  if (!confirmado || !secao || !secao->_conteudo) co_return;
  QPointer<ConteudoBaixavel> conteudo = secao->_conteudo;
  // Runs beside this coroutine, so the progress view can open without waiting for the download to
  // end. The lambda captures nothing and takes its pointers as parameters: parameters are copied
  // into the coroutine's frame, while captures would stay in the temporary closure and die with
  // this statement.
  [[maybe_unused]] auto limpeza = [](QPointer<SecaoArquivosDoJogo> s, QPointer<ConteudoBaixavel> c) -> QCoro::Task<> {
    co_await c->limparEBaixarTudo();
    if (s) s->_medir();
  }(secao, conteudo);
  if (secao->_aoAbrirProgresso) secao->_aoAbrirProgresso(secao.data());
  // Opening the progress view runs foreign code that may close the section, so it is tested before
  // its fields are touched.
  if (!secao) co_return;
  secao->_relatorio.reset();
  secao->_construir();
}

// ---- Badge ----

SeloDeRecursos::SeloDeRecursos(std::function<void()> aoTocar, QWidget* pai)
    : QWidget(pai), _aoTocar(std::move(aoTocar)), _conteudo(&ConteudoBaixavel::instancia()) {
  setObjectName(QStringLiteral("selo-recursos"));
  setAccessibleName(QString());
  auto* fora = new QHBoxLayout(this);
  fora->setContentsMargins(0, 0, 0, 0);
  auto* dentro = new QWidget;
  auto* col = new QVBoxLayout(dentro);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  auto* linha = new QHBoxLayout;
  linha->setContentsMargins(0, 0, 0, 0);
  linha->setSpacing(6);
  _icone = new IconeVorane({.glifo = Gx::baixo, .tamanho = 16});
  _texto = new TextoVorane(QString(), tema::tituloEstilo(13, {.espaco = 0.6}));
  _texto->setObjectName(QStringLiteral("selo-texto"));
  linha->addWidget(_icone);
  linha->addWidget(_texto);
  col->addLayout(linha);
  col->addWidget(new QWidget);  // the bar's place
  _painel = new PainelVorane(dentro, {.recuo = QMargins(10, 5, 12, 6),
                                      .cor = tema::cor(tema::cores::superficie),
                                      .chanfro = 8,
                                      .opacidade = 0.92});
  fora->addWidget(_painel, 0, Qt::AlignCenter);
  // The children let mouse events through, so a release anywhere on the badge reaches
  // mouseReleaseEvent here. The progress bar is created later and needs the same attribute set in
  // _mudou.
  for (QWidget* w : findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(_conteudo, &ConteudoBaixavel::mudou, this, &SeloDeRecursos::_mudou);
  _mudou();
}

SeloDeRecursos::~SeloDeRecursos() {
  if (_conteudo) disconnect(_conteudo, nullptr, this, nullptr);
}

// The label keeps its last text while the badge is hidden, so an empty string is returned then.
QString SeloDeRecursos::texto() const { return _mostrando ? _texto->texto() : QString(); }

void SeloDeRecursos::_mudou() {
  if (!_conteudo) return;
  const ConteudoBaixavel& c = *_conteudo;
  const Fase f = c.fase();
  const bool antes = _mostrando;
  // Both conditions are needed: something must be missing, and the phase must be one of these
  // four. With no connection or with a run still pending the badge stays hidden although bytes are
  // missing.
  _mostrando = c.tamanhoQueFalta() > 0 && umaDe(f, {Fase::baixando, Fase::naFila, Fase::aguardandoWifi, Fase::pausado});
  _painel->setVisible(_mostrando);
  setAccessibleName(QString());
  if (_mostrando) {
    const Textos tx = Textos::de(this);
    QString texto;
    switch (f) {
      case Fase::naFila:
        texto = tx.t(QStringLiteral("pac_selo_fila"),
                     {{QStringLiteral("n"), c.lugarNaFila() ? QString::number(*c.lugarNaFila()) : QStringLiteral("…")}});
        break;
      case Fase::aguardandoWifi: texto = tx.t(QStringLiteral("pac_selo_wifi")); break;
      case Fase::pausado: texto = tx.t(QStringLiteral("pac_selo_pausado")); break;
      // The default stands for downloading, the only phase left of the four that make the badge
      // visible.
      default: texto = tx.t(QStringLiteral("pac_selo_baixando"), {{QStringLiteral("p"), QString::number(percentual(c.progresso()))}});
    }
    _cor = QColor::fromRgba(umaDe(f, {Fase::baixando, Fase::naFila}) ? tema::cores::acento : tema::cores::ouro);
    _texto->definirTexto(texto);
    _icone->definir({.glifo = Gx::baixo, .tamanho = 16, .cor = _cor});
    // The current parameters are read and written back with just the border changed, so the
    // margins, the cut corner and the opacity from the constructor are kept.
    ParamsPainel p = _painel->params();
    p.borda = tema::comOpacidade(_cor, 0.8);
    _painel->definir(p);
    // The bar is made again with the new value (the kit's bar takes its values once).
    auto* col = static_cast<QVBoxLayout*>(_painel->filho()->layout());
    QLayoutItem* antigo = col->takeAt(1);
    if (antigo) {
      descartar(antigo->widget());
      delete antigo;
    }
    _progresso = new BarraProgresso({.valor = c.progresso(), .cor = _cor, .fundo = tema::cor(tema::cores::campo), .altura = 4});
    _progresso->setFixedWidth(112);
    _progresso->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->insertWidget(1, _progresso);
    setAccessibleName(texto + QStringLiteral(". ") + tx.t(QStringLiteral("pac_selo_dica")));
  }
  // Signals while visible, since the text width may change, and once more on hiding; staying
  // hidden is silent. The call from the constructor comes before anyone can be connected, so an
  // owner has to read the size itself the first time.
  if (antes != _mostrando || _mostrando) {
    updateGeometry();
    emit mudouTamanho();
  }
}

QSize SeloDeRecursos::sizeHint() const {
  // Hidden, the badge asks for no room. Visible, it is at least 44 high with the panel centred in
  // it: a panel 30 high still gets a 44 high tap area.
  if (!_mostrando) return {0, 0};
  const QSize s = _painel->sizeHint();
  return {s.width(), std::max(44, s.height())};
}

void SeloDeRecursos::tocar() {
  if (_aoTocar) _aoTocar();
}

void SeloDeRecursos::mouseReleaseEvent(QMouseEvent* evento) {
  // The release has to happen inside the badge, so sliding off before letting go cancels the tap.
  if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint())) tocar();
}
