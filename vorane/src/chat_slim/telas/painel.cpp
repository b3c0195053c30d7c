#include "src/chat_slim/telas/painel.hpp"

#include "src/chat_slim/src/vigia.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/relogio.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/navegador.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Runs a started task on its own; its failure is dropped.
QCoro::Task<> engolir(QCoro::Task<> t) {
  try {
    co_await std::move(t);
  } catch (...) {
  }
}
void solto(QCoro::Task<> t) { [[maybe_unused]] auto s = engolir(std::move(t)); }

constexpr int maxCaracteres = 160;

QString hex(const QColor& c) { return c.name(QColor::HexRgb); }

// One channel tab: the name on one line, scaled down to fit, and its unread badge.
class AbaChat final : public ControleVorane {
public:
  AbaChat(const CanalChat& canal, bool selecionada, const TemaChatSlim& t, std::function<void()> aoTocar, QWidget* pai = nullptr)
      : ControleVorane(pai), _nome(canal.nome), _selecionada(selecionada), _tema(t), _aoTocar(std::move(aoTocar)) {
    setObjectName(QStringLiteral("chat-slim-tab-") + canal.id);
    setFixedHeight(42);
    _selo = new SeloChatSlim(canal.naoLidas ? canal.naoLidas->valor() : 0, t.perigo, this);
    if (canal.naoLidas) {
      // The badge follows the counter without rebuilding the panel.
      QObject::connect(canal.naoLidas.get(), &NotificadorBase::mudou, _selo,
                       [s = _selo, h = std::weak_ptr(canal.naoLidas), this] {
                         if (auto c = h.lock()) s->definir(c->valor());
                         posicionarSelo();
                       });
    }
    atualizarAtivo();
  }
  bool ativo() const override { return static_cast<bool>(_aoTocar); }
  QString nomeAcessivel() const override { return _nome; }
  void estadoAcessivel(QAccessible::State& e) const override {
    ControleVorane::estadoAcessivel(e);
    e.checkable = true;
    e.checked = _selecionada;
  }
  SeloChatSlim* selo() const { return _selo; }
  bool selecionada() const { return _selecionada; }

protected:
  void acao() override {
    if (_aoTocar) _aoTocar();
  }
  void resizeEvent(QResizeEvent*) override { posicionarSelo(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    p.setPen(QPen(_selecionada ? _tema.acento : _tema.contorno, _selecionada ? 2 : 1));
    p.setBrush(_selecionada ? _tema.abaSelecionada : _tema.fundoAba);
    p.drawRoundedRect(r, _tema.raioBolha, _tema.raioBolha);
    auto e = _tema.estilo({.tamanho = 11, .peso = 800, .cor = _tema.texto});
    const double largura = r.width() - 6;
    const double natural = tema::medirTexto(e, _nome, 1000, 1).width();
    if (natural > largura && natural > 0) {
      // Scaled down to fit on one line.
      e.tamanho = std::max(6.0, e.tamanho * largura / natural);
      e.fonte.setPixelSize(std::max(6, static_cast<int>(std::floor(e.tamanho))));
    }
    tema::desenharTexto(p, r.adjusted(3, 0, -3, 0), e, _nome, Qt::AlignCenter, 1);
  }

private:
  void posicionarSelo() {
    const QSize s = _selo->sizeHint();
    _selo->setGeometry(width() - s.width(), 0, s.width(), s.height());
    _selo->raise();
  }

  QString _nome;
  bool _selecionada;
  const TemaChatSlim& _tema;
  std::function<void()> _aoTocar;
  SeloChatSlim* _selo;
};

// A thin line across.
QWidget* divisor(const QColor& cor) {
  auto* w = new QWidget;
  w->setFixedHeight(1);
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, cor);
  w->setPalette(pal);
  return w;
}

}  // namespace

QSize PainelChatSlim::tamanho(int largura, int altura, int teclado) {
  const double f = altura >= 560 ? 0.66 : 0.68;
  const double c = std::clamp(static_cast<double>(altura - teclado - 12), 120.0, static_cast<double>(std::max(120, altura)));
  const double h = std::clamp(f * altura, std::min(c, 260.0), c);
  return {largura >= 720 ? 540 : largura, static_cast<int>(std::lround(h))};
}

PainelChatSlim::PainelChatSlim(ParamsPainelChat params, QWidget* pai)
    : QWidget(pai), _p(std::move(params)), _vivo(this), _lido(_p.lido) {
  setObjectName(QStringLiteral("chat-slim-painel"));
  setAttribute(Qt::WA_StyledBackground, false);
  const TemaChatSlim& t = *_p.tema;
  const TextosChatSlim& tx = *_p.textos;
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(8, 0, 8, 8);
  raiz->setSpacing(0);

  // Header: the collapse control.
  auto* recolherIcone = icones::iconeDe(t.iconeRecolher, t.acento, 22);
  auto* recolher = new ToqueVorane(recolherIcone, {.aoTocar = [this] { this->recolher(); },
                                                   .rotulo = tx.titulo + QStringLiteral(" · ") + tx.recolher,
                                                   .tamanhoMinimo = 30});
  recolher->setObjectName(QStringLiteral("chat-slim-recolher"));
  recolher->setFixedHeight(30);
  raiz->addWidget(recolher, 0, Qt::AlignHCenter);

  auto* linha = new QHBoxLayout;
  linha->setSpacing(8);
  linha->setContentsMargins(0, 0, 0, 0);
  auto* faixa = new QWidget;
  faixa->setObjectName(QStringLiteral("chat-slim-abas"));
  faixa->setFixedWidth(58);
  faixa->setAttribute(Qt::WA_StyledBackground, true);
  faixa->setStyleSheet(QStringLiteral("#chat-slim-abas { background: %1; border: 1px solid %2; border-radius: %3px; }")
                           .arg(hex(t.superficie), hex(t.contorno))
                           .arg(static_cast<int>(t.raioPainel)));
  _colunaAbas = new QVBoxLayout(faixa);
  _colunaAbas->setContentsMargins(4, 4, 4, 4);
  _colunaAbas->setSpacing(2);
  linha->addWidget(faixa);
  _corpo = new QVBoxLayout;
  _corpo->setContentsMargins(0, 0, 0, 0);
  _corpo->setSpacing(0);
  linha->addLayout(_corpo, 1);
  raiz->addLayout(linha, 1);

  // Opening.
  _aba = _p.canais.empty() ? QString() : _p.canais.front()->id;
  connect(&CicloDeVida::instancia(), &CicloDeVida::mudou, this, [this](EstadoCiclo e) { _aoCiclo(e == EstadoCiclo::retomado); });
  if (_p.lido) connect(_p.lido, &LidoDoChat::mudou, this, [this] { _aoMudarLido(); });
  connect(&relogio, &QTimer::timeout, this, [this] {
    if (!enviando && CicloDeVida::instancia().primeiroPlano()) solto(_buscar(_aba, true));
  });
  _montarAbas();
  _montarConteudo({});
  if (!_aba.isEmpty()) solto(_abrirCanal(_aba));
  if (CicloDeVida::instancia().primeiroPlano()) _ligarRelogio();
}

PainelChatSlim::~PainelChatSlim() { relogio.stop(); }

const CanalChat& PainelChatSlim::_canal() const {
  for (const auto& c : _p.canais)
    if (c->id == _aba) return *c;
  return *_p.canais.front();
}

void PainelChatSlim::_ligarRelogio() {
  relogio.stop();
  const Relogio& r = _p.relogio ? *_p.relogio : Relogio::sistema();
  r.iniciar(relogio, _p.intervalo);
}

void PainelChatSlim::_aoCiclo(bool primeiroPlano) {
  if (primeiroPlano) {
    _ligarRelogio();
    solto(_buscar(_aba, true));
  } else {
    relogio.stop();
  }
}

void PainelChatSlim::_aoMudarLido() {
  // Marks and counters follow every change of a read mark.
  update();
}

QCoro::Task<> PainelChatSlim::_abrirCanal(QString canal) {
  QPointer<PainelChatSlim> vivo = this;
  LidoDoChat* lido = _p.lido;
  QPointer<LidoDoChat> lidoVivo = lido;
  if (lido) co_await lido->carregar(canal);
  if (!vivo) co_return;
  if (!marcaInicial.contains(canal)) marcaInicial.insert(canal, lidoVivo ? lidoVivo->vistoAte(canal) : 0);
  co_await _buscar(canal, falas.contains(canal));
}

QCoro::Task<> PainelChatSlim::_buscar(QString canal, bool quieto) {
  if (buscando.contains(canal) || !_p.fonte) co_return;
  QPointer<PainelChatSlim> vivo = this;
  buscando.insert(canal);
  if (!quieto) {
    erros.remove(canal);
    _atualizarConteudo();
  }
  const std::int64_t depois = buscadoAte.value(canal, 0);
  FonteChatSlim* fonte = _p.fonte;
  std::optional<ErroChatSlim> falha;
  try {
    ListaFalas novas = co_await fonte->buscar(canal, depois);
    if (!vivo) co_return;
    std::int64_t maior = depois;
    for (const auto& f : novas)
      if (f) maior = std::max(maior, f->id);
    buscadoAte.insert(canal, maior);
    // Merged into the list as it is now (a send may have added to it during the fetch).
    ListaFalas juntas = vigia::_juntar(falas.value(canal), novas);
    std::erase_if(juntas, [this](const FalaRef& f) { return ocultos.contains(f->autor.id); });
    falas.insert(canal, std::move(juntas));
    erros.remove(canal);
    buscando.remove(canal);
    _atualizarConteudo();
    _marcarLido();
    co_return;
  } catch (const ErroChatSlim& e) {
    falha = e;
  } catch (...) {
    falha = ErroChatSlim(QStringLiteral("sem_rede"), _p.textos->semConexao);
  }
  if (!vivo) co_return;
  if (!falas.contains(canal)) erros.insert(canal, falha->texto);
  buscando.remove(canal);
  _atualizarConteudo();
}

void PainelChatSlim::_marcarLido() {
  if (!_lido) return;
  const CanalChat& c = _canal();
  const auto it = falas.constFind(c.id);
  if (it == falas.cend() || it->empty()) return;
  // Only as far as a fetch has brought: a message sent since is not proof that the ones before
  // it were seen.
  const std::int64_t ate = std::min(it->back()->id, buscadoAte.value(c.id, 0));
  if (ate > 0) _lido->marcar(c.id, ate);
}

QCoro::Task<> PainelChatSlim::_enviar(bool aceitouAgora) {
  if (!_campo || !_p.fonte) co_return;
  const QString texto = _campo->toPlainText().trimmed();
  const QString canal = _aba;
  if (texto.isEmpty() || enviando) co_return;
  QPointer<PainelChatSlim> vivo = this;
  enviando = true;
  _atualizarBarra();
  FonteChatSlim* fonte = _p.fonte;
  std::optional<ErroChatSlim> falha;
  try {
    FalaRef fala = co_await fonte->enviar(canal, texto);
    if (!vivo) co_return;
    if (_aba == canal && _campo) _campo->clear();
    rascunhos.remove(canal);
    // Shown at once; the fetch cursor stays where the last fetch left it.
    if (fala) falas.insert(canal, vigia::_juntar(falas.value(canal), ListaFalas{fala}));
    enviando = false;
    _atualizarBarra();
    _atualizarConteudo();
    _marcarLido();
    co_return;
  } catch (const ErroChatSlim& e) {
    falha = e;
  } catch (...) {
    falha = ErroChatSlim(QStringLiteral("sem_rede"), _p.textos->semConexao);
  }
  if (!vivo) co_return;
  enviando = false;
  _atualizarBarra();
  if (falha->codigo == QLatin1String("regras_comunidade") && !aceitouAgora) {
    if (_campo) _campo->clearFocus();
    if (!_p.aoAceitarRegras) co_return;
    auto aceitar = _p.aoAceitarRegras;
    const bool aceitou = co_await aceitar(this);
    if (aceitou && vivo) co_await _enviar(true);
    co_return;
  }
  _avisar(*falha);
}

void PainelChatSlim::_avisar(const ErroChatSlim& erro) {
  if (_p.aoErro) _p.aoErro(this, erro);
}

QCoro::Task<> PainelChatSlim::_tocar(AcaoFalaChat acao, FalaRef fala) {
  if (!acao || !fala || ocupado) co_return;
  QPointer<PainelChatSlim> vivo = this;
  ocupado = true;
  if (_campo) _campo->clearFocus();
  bool bloqueou = false;
  try {
    bloqueou = co_await acao(this, fala);
  } catch (...) {
    if (vivo) ocupado = false;
    throw;
  }
  if (!vivo) co_return;
  ocupado = false;
  if (!bloqueou) co_return;
  const QString autor = fala->autor.id;
  ocultos.insert(autor);
  for (auto it = falas.begin(); it != falas.end(); ++it)
    std::erase_if(*it, [&](const FalaRef& f) { return f->autor.id == autor; });
  _atualizarConteudo();
}

QCoro::Task<> PainelChatSlim::_retirar(FalaRef fala) {
  if (!_p.aoRetirar || !fala || ocupado) co_return;
  QPointer<PainelChatSlim> vivo = this;
  ocupado = true;
  if (_campo) _campo->clearFocus();
  const QString canal = _aba;
  bool retirou = false;
  try {
    auto retirar = _p.aoRetirar;
    retirou = co_await retirar(this, fala);
  } catch (...) {
    if (vivo) ocupado = false;
    throw;
  }
  if (!vivo) co_return;
  ocupado = false;
  if (retirou) co_await _buscar(canal, true);
}

void PainelChatSlim::_trocarAba(const QString& canal) {
  if (canal == _aba) return;
  if (_campo) rascunhos.insert(_aba, _campo->toPlainText());
  const QString rascunho = rascunhos.take(canal);
  _aba = canal;
  _montarAbas();
  _montarConteudo(rascunho);
  solto(_abrirCanal(canal));
}

void PainelChatSlim::recolher() {
  Rota* rota = Rota::de(this);
  if (rota && rota->ehAtual() && rota->navegador()) rota->navegador()->fechar();
}

void PainelChatSlim::_montarAbas() {
  for (QWidget* w : _abas) w->deleteLater();
  _abas.clear();
  while (QLayoutItem* item = _colunaAbas->takeAt(0)) delete item;
  for (const auto& c : _p.canais) {
    auto* aba = new AbaChat(*c, c->id == _aba, *_p.tema, [this, id = c->id] { _trocarAba(id); });
    _colunaAbas->addWidget(aba);
    _abas.push_back(aba);
  }
  _colunaAbas->addStretch(1);
}

void PainelChatSlim::_montarConteudo(const QString& textoCampo) {
  // A new content for the selected tab: the message list starts fresh (at the end, no pill).
  if (_conteudo) {
    _corpo->removeWidget(_conteudo);
    _conteudo->hide();
    _conteudo->deleteLater();
  }
  if (_barra) {
    _corpo->removeWidget(_barra);
    _barra->hide();
    _barra->deleteLater();
  }
  _conteudo = nullptr;
  _conversa = nullptr;
  _barra = nullptr;
  _campo = nullptr;
  _enviar_ = nullptr;
  _rotuloEnviar = nullptr;
  _estadoConteudo.clear();
  _atualizarConteudo();

  const TemaChatSlim& t = *_p.tema;
  const TextosChatSlim& tx = *_p.textos;
  _barra = new QWidget;
  auto* coluna = new QVBoxLayout(_barra);
  coluna->setContentsMargins(0, 0, 0, 0);
  coluna->setSpacing(6);
  coluna->addWidget(divisor(t.contorno));
  if (_canal().podeEscrever) {
    _barra->setObjectName(QStringLiteral("chat-slim-barra-escrever"));
    auto* linha = new QHBoxLayout;
    linha->setSpacing(6);
    _campo = new QPlainTextEdit;
    _campo->setObjectName(QStringLiteral("chat-slim-campo"));
    _campo->setPlaceholderText(tx.escreva);
    _campo->setTabChangesFocus(true);
    _campo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    _campo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _campo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _campo->setFont(t.estilo({.tamanho = 14, .peso = 500}).fonte);
    _campo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                                         " padding: 2px 4px; selection-background-color: %4; }"
                                         "QPlainTextEdit:focus { border: 1px solid %5; }")
                              .arg(hex(t.superficie), hex(t.texto), hex(t.contorno), hex(t.abaSelecionada), hex(t.acento)));
    QPalette pal = _campo->palette();
    pal.setColor(QPalette::PlaceholderText, t.textoSuave);
    pal.setColor(QPalette::Text, t.texto);
    _campo->setPalette(pal);
    _campo->installEventFilter(this);
    _campo->setPlainText(textoCampo);
    QTextCursor fim = _campo->textCursor();
    fim.movePosition(QTextCursor::End);
    _campo->setTextCursor(fim);
    connect(_campo, &QPlainTextEdit::textChanged, this, [this] { _ajustarCampo(); });
    linha->addWidget(_campo, 1);
    _rotuloEnviar = new TextoVorane(tx.enviar, t.estilo({.tamanho = 13, .peso = 800, .cor = t.acento}));
    _rotuloEnviar->definirMaxLinhas(1);
    _enviar_ = new ToqueVorane(_rotuloEnviar, {.aoTocar = [this] { solto(_enviar()); }, .rotulo = tx.enviar, .tamanhoMinimo = 36});
    _enviar_->setObjectName(QStringLiteral("chat-slim-enviar"));
    _enviar_->setMinimumWidth(static_cast<int>(t.larguraMinEnviar));
    // The label keeps clear of the button's border.
    _enviar_->layout()->setContentsMargins(12, 0, 12, 0);
    _enviar_->setAttribute(Qt::WA_StyledBackground, true);
    _enviar_->setStyleSheet(QStringLiteral("#chat-slim-enviar { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                .arg(hex(t.superficie), hex(t.contorno)));
    linha->addWidget(_enviar_, 0, Qt::AlignBottom);
    coluna->addLayout(linha);
    _ajustarCampo();
    _atualizarBarra();
  } else {
    _barra->setObjectName(QStringLiteral("chat-slim-somente-leitura"));
    auto* so = new TextoVorane(tx.somenteLeitura, t.estilo({.tamanho = 12.5, .peso = 700, .cor = t.textoSuave}));
    so->definirAlinhamento(Qt::AlignHCenter | Qt::AlignVCenter);
    so->setMinimumHeight(32);
    coluna->addWidget(so);
  }
  _corpo->addWidget(_barra);
}

void PainelChatSlim::_atualizarConteudo() {
  const CanalChat& c = _canal();
  const TemaChatSlim& t = *_p.tema;
  const TextosChatSlim& tx = *_p.textos;
  const auto lista = falas.constFind(c.id);
  QString estado;
  if (lista == falas.cend() && erros.contains(c.id)) estado = QStringLiteral("erro");
  else if (lista != falas.cend() && lista->empty()) estado = QStringLiteral("vazio");
  else if (lista != falas.cend()) estado = QStringLiteral("lista");
  else estado = QStringLiteral("carregando");
  if (estado == _estadoConteudo && _conteudo) {
    if (estado == QLatin1String("lista") && _conversa && _conversa->falas() != *lista) _conversa->atualizar(*lista);
    return;
  }
  if (_conteudo) {
    _corpo->removeWidget(_conteudo);
    _conteudo->hide();
    _conteudo->deleteLater();
  }
  _conversa = nullptr;
  _estadoConteudo = estado;
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("chat-slim-aba-") + c.id);
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 4);
  if (estado == QLatin1String("erro")) {
    l->addStretch(1);
    l->addWidget(icones::iconeDe(Gx::servidor, t.textoSuave, 32), 0, Qt::AlignHCenter);
    auto* texto = new TextoVorane(erros.value(c.id), t.estilo({.tamanho = 13, .peso = 600, .cor = t.textoSuave}));
    texto->setObjectName(QStringLiteral("chat-slim-erro"));
    texto->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    l->addWidget(texto);
    auto* link = new LinkVorane(tx.tentarDeNovo, {.aoTocar = [this, id = c.id] { solto(_buscar(id, false)); }, .cor = t.nome});
    link->setObjectName(QStringLiteral("chat-slim-tentar"));
    l->addWidget(link, 0, Qt::AlignHCenter);
    l->addStretch(1);
  } else if (estado == QLatin1String("vazio")) {
    l->addStretch(1);
    auto* texto = new TextoVorane(tx.vazio, t.estilo({.tamanho = 13, .peso = 600, .cor = t.textoSuave}));
    texto->setObjectName(QStringLiteral("chat-slim-vazio"));
    texto->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    l->addWidget(texto);
    l->addStretch(1);
  } else if (estado == QLatin1String("lista")) {
    l->setContentsMargins(0, 0, 0, 0);
    const double largura = window() ? window()->width() : width();
    _conversa = new ConversaSlim({.falas = *lista,
                                  .meuId = _p.fonte ? _p.fonte->meuId() : std::nullopt,
                                  .tema = &t,
                                  .textos = &tx,
                                  .marcaLida = marcaInicial.contains(c.id) ? std::optional(marcaInicial.value(c.id)) : std::nullopt,
                                  .aoTocarAutor = [this](FalaRef f) { solto(_tocar(_p.aoAbrirPerfil, std::move(f))); },
                                  .aoSegurar = [this](FalaRef f) { solto(_tocar(_p.aoAcoes, std::move(f))); },
                                  .aoRetirar = [this](FalaRef f) { solto(_retirar(std::move(f))); },
                                  .retrato = _p.retrato,
                                  .traduzir = _p.traduzir,
                                  .aoAtualizar = [this, id = c.id] { solto(_buscar(id, true)); },
                                  .larguraTela = largura},
                                 w);
    l->addWidget(_conversa, 1);
  } else {
    l->addStretch(1);
    l->addWidget(new Carregando({.tamanho = 24}), 0, Qt::AlignHCenter);
    l->addStretch(1);
  }
  _conteudo = w;
  _corpo->insertWidget(0, w, 1);
}

void PainelChatSlim::_atualizarBarra() {
  if (!_enviar_ || !_rotuloEnviar) return;
  const TemaChatSlim& t = *_p.tema;
  QColor cor = t.acento;
  if (enviando) cor.setAlphaF(0.5);
  auto e = _rotuloEnviar->estilo();
  e.cor = cor;
  _rotuloEnviar->definirEstilo(e);
  _rotuloEnviar->definirTexto(enviando ? QStringLiteral("…") : _p.textos->enviar);
  ParamsToque pt = _enviar_->params();
  pt.aoTocar = enviando ? std::function<void()>{} : std::function<void()>([this] { solto(_enviar()); });
  _enviar_->definir(pt);
}

void PainelChatSlim::_ajustarCampo() {
  if (!_campo) return;
  // At most 160 characters: whatever goes past is cut off as it is typed or pasted.
  const QString texto = _campo->toPlainText();
  const auto pontos = texto.toUcs4();
  if (pontos.size() > maxCaracteres) {
    const QString cortado = QString::fromUcs4(reinterpret_cast<const char32_t*>(pontos.constData()), maxCaracteres);
    const QSignalBlocker b(_campo);
    _campo->setPlainText(cortado);
    QTextCursor c = _campo->textCursor();
    c.movePosition(QTextCursor::End);
    _campo->setTextCursor(c);
  }
  // One to three lines high.
  const QFontMetricsF m(_campo->font());
  int linhas = 0;
  for (QTextBlock b = _campo->document()->begin(); b.isValid(); b = b.next())
    linhas += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
  linhas = std::clamp(linhas, 1, 3);
  _campo->setFixedHeight(static_cast<int>(std::ceil(m.lineSpacing() * linhas)) + 14);
}

bool PainelChatSlim::eventFilter(QObject* alvo, QEvent* e) {
  if (alvo == _campo && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ShiftModifier)) {
      solto(_enviar());
      return true;
    }
  }
  return QWidget::eventFilter(alvo, e);
}

void PainelChatSlim::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const TemaChatSlim& t = *_p.tema;
  const QRectF r(rect());
  const double raio = t.raioPainel;
  QPainterPath caminho;
  caminho.moveTo(r.left(), r.bottom());
  caminho.lineTo(r.left(), r.top() + raio);
  caminho.quadTo(r.left(), r.top(), r.left() + raio, r.top());
  caminho.lineTo(r.right() - raio, r.top());
  caminho.quadTo(r.right(), r.top(), r.right(), r.top() + raio);
  caminho.lineTo(r.right(), r.bottom());
  caminho.closeSubpath();
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, t.fundoTopo);
  g.setColorAt(1, t.fundoBase);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(caminho);
}

namespace painel {

QCoro::Task<> abrirPainelChatSlim(QWidget* contexto, ParamsPainelChat params, QPointer<Rota>* rotaAberta) {
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav || params.canais.empty() || !params.tema || !params.textos) co_return;
  auto* painel = new PainelChatSlim(std::move(params));
  OpcoesPopup opcoes;
  opcoes.nome = QStringLiteral("chat-slim");
  opcoes.barreira = tema::cor(tema::cores::preto, 0x99 / 255.0);
  opcoes.dispensavel = true;
  opcoes.posicionar = [](const Rota& rota, const QWidget&) {
    const QSize s = PainelChatSlim::tamanho(rota.width(), rota.height());
    return QRect((rota.width() - s.width()) / 2, rota.height() - s.height(), s.width(), s.height());
  };
  auto rota = std::make_unique<RotaPopup>(painel, std::move(opcoes));
  if (rotaAberta) *rotaAberta = rota.get();
  co_await nav->empurrar(std::move(rota));
}

}  // namespace painel
