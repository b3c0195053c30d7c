#include "src/telas/salas/grupo.hpp"

#include "src/api.hpp"
#include "src/arte/arte.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/servicos/ciclo_de_vida.hpp"
#include "src/servicos/fila.hpp"
#include "src/telas/salas/jogar_junto.hpp"
#include "src/telas/lobby/modos.hpp"
#include "src/widgets/avatar_jogador.hpp"
#include "src/widgets/cenario_menu.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/moldura.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tema.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

using jogar_junto::mapaDe;
using jogar_junto::mapasDe;
using jogar_junto::semEsperar;

namespace {

constexpr QRgb verdeGrupo = 0xFF58E08F;
using tema::cores::ouro;
using tema::cores::textoApagado;

std::string u8(const QString& s) { return s.toStdString(); }

// The living scenery behind the framed content.
QWidget* cenarioGrupo(QWidget* conteudo) {
  auto* pilha = new QWidget;
  auto* grade = new QGridLayout(pilha);
  grade->setContentsMargins(0, 0, 0, 0);
  QString arte = QStringLiteral("assets/art/telas/fundo_sala.webp");
  grade->addWidget(new CenarioMenu({.arte = arte, .profundidade = 0.84, .animar = true}), 0, 0);
  grade->addWidget(conteudo, 0, 0);
  return pilha;
}

void limpar(QLayout* l) {
  while (QLayoutItem* item = l->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Out of the tree at once (a tapped button may still be running), deleted later.
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    } else if (QLayout* sub = item->layout()) {
      limpar(sub);
    }
    delete item;
  }
}

TextoVorane* textoGrupo(const QString& t, const tema::EstiloTexto& e, const char* nome = nullptr) {
  auto* w = new TextoVorane(t, e);
  if (nome) w->setObjectName(QString::fromLatin1(nome));
  return w;
}

}  // namespace

// ---- Creation and lifecycle ----

TelaGrupo::TelaGrupo(Jogo& jogo_, partida::AbrirPartidaOnline abrirPartida_, QWidget* pai)
    : QWidget(pai), jogo(jogo_), abrirPartida(std::move(abrirPartida_)), _fila(jogo_.fila()) {
  setObjectName(QStringLiteral("TelaGrupo"));
  const Textos tx(jogo.lingua);
  auto* corpo = new QWidget;
  _corpo = new QVBoxLayout(corpo);
  _corpo->setContentsMargins(16, 10, 16, 14);
  _corpo->setSpacing(8);
  _tela = new TelaVorane({.titulo = tx.t(QStringLiteral("grupo_equipe")), .corpo = corpo, .cenario = cenarioGrupo, .semMoedas = true});
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(_tela);

  primeiroPlano = CicloDeVida::instancia().primeiroPlano();
  connect(&CicloDeVida::instancia(), &CicloDeVida::mudou, this, [this](EstadoCiclo e) {
    primeiroPlano = e == EstadoCiclo::retomado;
    if (primeiroPlano) semEsperar(_carregar());
  });
  connect(&_fila, &Fila::mudou, this, &TelaGrupo::_mudouFila);
  _redesenhar();
  semEsperar(_carregar());
  connect(&_pulso, &QTimer::timeout, this, [this] {
    if (primeiroPlano && !partidaAberta) semEsperar(_carregar());
  });
  jogo.relogio().iniciar(_pulso, std::chrono::milliseconds(periodoMs));
}

TelaGrupo::~TelaGrupo() { _pulso.stop(); }

void TelaGrupo::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  _agendarAbertura();
  if (_vetoInstalado) return;
  if (Rota* rota = Rota::de(this)) {
    _vetoInstalado = true;
    const QPointer<TelaGrupo> vivo(this);
    // No way back while searching or while a match from here runs.
    rota->aoPedirFechar(this, [vivo] { return !vivo || (!vivo->procurando() && !vivo->partidaAberta); });
  }
}

void TelaGrupo::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int colunas = width() - 32 >= 620 ? 2 : 1;
  if (colunas != _colunas) _redesenhar();
}

void TelaGrupo::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  _agendarAbertura();
}

// ---- Derived values ----

bool TelaGrupo::modoDeFila(const QString& modo) {
  return !modo.isEmpty() && modo != QLatin1String("treino") && modo != QLatin1String("tatica") && modo != QLatin1String("personalizada");
}

Json TelaGrupo::grupo() const { return dados ? mapaDe(*dados, "grupo") : Json(); }
std::vector<Json> TelaGrupo::membros() const { return mapasDe(grupo(), "membros"); }
std::vector<Json> TelaGrupo::convites() const { return dados ? mapasDe(*dados, "convites") : std::vector<Json>{}; }
QString TelaGrupo::meuId() const { return textoServidor(jogo.perfil(), "id"); }

Json TelaGrupo::meuMembro() const {
  const QString eu = meuId();
  if (eu.isEmpty()) return Json();
  for (const Json& m : membros())
    if (textoServidor(m, "id") == eu) return m;
  return Json();
}

bool TelaGrupo::lider() const {
  const Json g = grupo();
  const QString eu = meuId();
  return g.is_object() && !eu.isEmpty() && textoServidor(g, "lider") == eu;
}

bool TelaGrupo::procurando() const { return _fila.estado != EstadoFila::parada && !partidaAberta; }

TelaGrupo::Estado TelaGrupo::estado() const {
  if (partidaAberta) return Estado::emPartida;
  if (procurando()) return Estado::procurando;
  if (grupo().is_object()) return lider() ? Estado::lider : Estado::membro;
  if (!dados && !erro) return Estado::carregando;
  return Estado::semGrupo;
}

// ---- Server work ----

QCoro::Task<> TelaGrupo::_carregar() {
  if (carregando) _lerDeNovo = true;
  if (carregando || ocupado) co_return;
  const QPointer<TelaGrupo> vivo(this);
  carregando = true;
  _lerDeNovo = false;
  const int geracao = _geracaoAcoes;
  Api& api = jogo.api;
  try {
    const QString caminho = QStringLiteral("/grupo");
    const Json r = co_await api.get(caminho);
    if (!vivo) co_return;
    carregando = false;
    if (geracao != _geracaoAcoes || _lerDeNovo) {
      co_await _carregar();
      co_return;
    }
    dados = r.is_object() ? r : Json::object();
    erro.reset();
    // Follow the party's queue.
    const Json fila = mapaDe(*dados, "fila");
    if (fila.is_object() && textoServidor(fila, "estado") != QLatin1String("nenhuma") && _fila.estado == EstadoFila::parada && !partidaAberta) {
      QString modo = textoServidor(fila, "modo");
      if (modo.isEmpty()) modo = textoServidor(grupo(), "modo");
      if (modo.isEmpty()) modo = QStringLiteral("classica");
      _fila.acompanhar(modo);
    }
    _redesenhar();
  } catch (const ApiErro& e) {
    if (!vivo) co_return;
    carregando = false;
    erro = e.codigo;
    _redesenhar();
  } catch (...) {
    if (vivo) carregando = false;
    throw;
  }
}

QCoro::Task<> TelaGrupo::_acao(QString acao, Json corpo) {
  if (ocupado || partidaAberta) co_return;
  const QPointer<TelaGrupo> vivo(this);
  ocupado = true;
  ++_geracaoAcoes;
  _redesenhar();
  Api& api = jogo.api;
  try {
    const QString caminho = QStringLiteral("/grupo/") + acao;
  const Json envio = corpo.is_object() ? corpo : Json::object();
  co_await api.post(caminho, envio);
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(vivo, std::current_exception());
  } catch (...) {
    if (vivo) componentes::mostrarErro(vivo, std::current_exception());
  }
  if (!vivo) co_return;
  ocupado = false;
  ++_geracaoAcoes;  // reads sent while the action ran are stale too
  _redesenhar();
  co_await _carregar();
}

QCoro::Task<> TelaGrupo::_convidar() {
  const QPointer<TelaGrupo> vivo(this);
  Jogo& j = jogo;
  QStringList ids;
  for (const Json& m : membros()) ids << textoServidor(m, "id");
  const QString lingua = jogo.lingua;
  std::function<QWidget*(std::function<void(QString)>)> construtor = [&j, ids, lingua](std::function<void(QString)> fechar) -> QWidget* {
    auto* painel = new QWidget;
    painel->setObjectName(QStringLiteral("grupo-painel-convidar"));
    auto* v = new QVBoxLayout(painel);
    v->setContentsMargins(16, 12, 16, 16);
    const Textos tx(lingua);
    v->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("grupo_convidar"))));
    Api& api = j.api;
    auto* carrega = new CarregaApi({.carregar = [&api]() -> QCoro::Task<Json> { const QString caminho = QStringLiteral("/amigos");
      co_return co_await api.get(caminho); },
                                    .construir = [ids, lingua, fechar](QWidget*, const Json& d, std::function<void()>) -> QWidget* {
                                      const Textos tx(lingua);
                                      std::vector<Json> amigos;
                                      for (const Json& a : mapasDe(d, "amigos"))
                                        if (!ids.contains(textoServidor(a, "id"))) amigos.push_back(a);
                                      if (amigos.empty()) return new EstadoVazio(tx.t(QStringLiteral("sem_amigos")), Gx::amigos);
                                      auto* lista = new QWidget;
                                      auto* lv = new QVBoxLayout(lista);
                                      lv->setContentsMargins(0, 0, 0, 0);
                                      for (const Json& a : amigos) {
                                        const QString id = textoServidor(a, "id"), nome = textoServidor(a, "nome");
                                        auto* linha = new QWidget;
                                        auto* h = new QHBoxLayout(linha);
                                        h->setContentsMargins(4, 4, 4, 4);
                                        h->addWidget(new AvatarVorane({.id = id, .nome = nome, .avatar = textoServidor(a, "avatar"), .tamanho = 32}));
                                        h->addWidget(textoGrupo(nome, tema::corpoEstilo(14)), 1);
                                        h->addWidget(icones::iconeDe(Gx::amigos, QColor::fromRgba(textoApagado), 18));
                                        auto* toque = new ToqueVorane(linha, {.aoTocar = [fechar, id] { fechar(id); }, .rotulo = nome});
                                        toque->setObjectName(QStringLiteral("grupo-amigo-") + id);
                                        lv->addWidget(toque);
                                      }
                                      lv->addStretch(1);
                                      auto* rolagem = new QScrollArea;
                                      rolagem->setFrameShape(QFrame::NoFrame);
                                      rolagem->setWidgetResizable(true);
                                      rolagem->setWidget(lista);
                                      const QWidget* janela = QApplication::activeWindow();
                                      rolagem->setFixedHeight(static_cast<int>(0.55 * (janela ? janela->height() : 720)));
                                      return rolagem;
                                    }});
    v->addWidget(carrega);
    return painel;
  };
  const componentes::OpcoesAbrirPainel opcoes{.largura = 480};
  const std::optional<QString> id = co_await componentes::abrirPainel<QString>(this, construtor, opcoes);
  if (!id || !vivo) co_return;
  // (Arguments of an awaited call are named locals: g++ 12 mishandles temporaries there.)
  const QString acao = QStringLiteral("convidar");
  const Json corpo = {{"id", u8(*id)}};
  co_await _acao(acao, corpo);
}

QCoro::Task<> TelaGrupo::_modo() {
  const QPointer<TelaGrupo> vivo(this);
  const std::optional<QString> modo = co_await Nav::escolherModo(this, jogo);
  // Only a mode the party can queue for is sent.
  if (!modo || !vivo || !modoDeFila(*modo)) co_return;
  const QString acao = QStringLiteral("modo");
  const Json corpo = {{"modo", u8(*modo)}};
  co_await _acao(acao, corpo);
}

// ---- Queue ----

void TelaGrupo::_mudouFila() {
  _redesenhar();
  if (_fila.estado == EstadoFila::pronta && _fila.partidaPronta && !partidaAberta && primeiroPlano && jogar_junto::noTopo(this))
    semEsperar(_partida(*_fila.partidaPronta));
}

void TelaGrupo::_agendarAbertura() {
  if (_aberturaAgendada || partidaAberta || !primeiroPlano || _fila.estado != EstadoFila::pronta || !jogar_junto::noTopo(this)) return;
  _aberturaAgendada = true;
  QTimer::singleShot(0, this, [this] {
    _aberturaAgendada = false;
    _mudouFila();
  });
}

QCoro::Task<> TelaGrupo::_partida(PartidaPronta pronta) {
  if (partidaAberta) co_return;
  partidaAberta = true;
  const QPointer<TelaGrupo> vivo(this);
  Jogo& j = jogo;
  std::exception_ptr falha;
  try {
    const QPointer<QWidget> eu(this);
    const partida::AbrirPartidaOnline abrir = abrirPartida;
    co_await jogar_junto::jogarPartida(eu, j, abrir, pronta);
  } catch (...) {
    falha = std::current_exception();
  }
  if (vivo) partidaAberta = false;
  jogar_junto::limparAposPartida(QPointer<QWidget>(vivo.data()), j);
  if (vivo) {
    _redesenhar();
    semEsperar(_carregar());
  }
  if (falha) std::rethrow_exception(falha);
}

// ---- Drawing ----

void TelaGrupo::_redesenhar() {
  const Textos tx(jogo.lingua);
  limpar(_corpo);
  _colunas = width() - 32 >= 620 ? 2 : 1;
  _corpo->addWidget(textoGrupo(tx.t(QStringLiteral("grupo_descricao")), tema::corpoEstilo(14, {.cor = QColor::fromRgba(textoApagado)})));
  if (erro) _corpo->addWidget(textoGrupo(tx.erro(*erro), tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::erro)}), "grupo-erro"));
  if (!dados && !erro) {
    auto* giro = new Carregando({.tamanho = 40});
    giro->setObjectName(QStringLiteral("grupo-carregando"));
    _corpo->addWidget(giro, 1, Qt::AlignCenter);
  } else {
    auto* rolagem = new QScrollArea;
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->viewport()->setAutoFillBackground(false);
    rolagem->setStyleSheet(QStringLiteral("background: transparent"));
    rolagem->setWidget(_lista());
    _corpo->addWidget(rolagem, 1);
  }
  if (_fila.erro) _corpo->addWidget(textoGrupo(tx.erro(*_fila.erro), tema::corpoEstilo(13, {.cor = QColor::fromRgba(tema::cores::erro)}), "grupo-erro-fila"));
  _corpo->addWidget(_rodape());
  _agendarAbertura();
  emit redesenhado();
}

QWidget* TelaGrupo::_lista() {
  const Textos tx(jogo.lingua);
  const QPointer<TelaGrupo> vivo(this);
  auto* lista = new QWidget;
  lista->setObjectName(QStringLiteral("grupo-lista"));
  auto* v = new QVBoxLayout(lista);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(6);
  const Json g = grupo();
  const bool emGrupo = g.is_object();
  const bool souLider = lider();
  const bool busca = procurando();
  if (emGrupo) {
    const std::vector<Json> ms = membros();
    QString modo = textoServidor(g, "modo");
    auto* cab = new QWidget;
    auto* ch = new QHBoxLayout(cab);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->addWidget(textoGrupo(modos::nomeModo(modo, jogo.lingua) + QStringLiteral(" · ") + QString::number(ms.size()), tema::tituloEstilo(16), "grupo-cabecalho"), 1);
    if (souLider && !busca && !partidaAberta) {
      auto* b = new BotaoVorane({.rotulo = tx.t(QStringLiteral("modo")),
                                 .aoTocar = ocupado ? std::function<void()>() : [vivo] { if (vivo) semEsperar(vivo->_modo()); },
                                 .estilo = EstiloBotao::secundario});
      b->setObjectName(QStringLiteral("grupo-modo"));
      ch->addWidget(b);
    }
    v->addWidget(cab);
    auto* grade = new QWidget;
    auto* gl = new QGridLayout(grade);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->setHorizontalSpacing(8);
    gl->setVerticalSpacing(6);
    const QString idLider = textoServidor(g, "lider");
    int i = 0;
    for (const Json& m : ms) {
      const QString id = textoServidor(m, "id"), nome = textoServidor(m, "nome");
      QString foto = textoServidor(m, "foto_mini_url");
      if (foto.isEmpty()) foto = textoServidor(m, "foto_url");
      auto* linha = new QWidget;
      linha->setObjectName(QStringLiteral("grupo-membro"));
      auto* h = new QHBoxLayout(linha);
      h->setContentsMargins(8, 6, 8, 6);
      h->addWidget(new AvatarVorane({.id = id, .nome = nome, .avatar = textoServidor(m, "avatar"), .moldura = textoServidor(m, "moldura"), .fotoUrl = foto,
                                     .tamanho = 32}));
      auto* nomes = new QVBoxLayout;
      nomes->setSpacing(0);
      nomes->addWidget(textoGrupo(nome, tema::corpoEstilo(14)));
      const bool online = m.contains("online") && m["online"].is_boolean() && m["online"].get<bool>();
      nomes->addWidget(textoGrupo(tx.t(online ? QStringLiteral("grupo_online") : QStringLiteral("grupo_offline")), tema::corpoEstilo(11, {.cor = QColor::fromRgba(textoApagado)})));
      h->addLayout(nomes, 1);
      if (!idLider.isEmpty() && id == idLider) {
        QWidget* estrela = icones::iconeDe(Gx::estrela, QColor::fromRgba(ouro), 18);
        estrela->setObjectName(QStringLiteral("grupo-lider"));
        estrela->setToolTip(tx.t(QStringLiteral("grupo_lider")));
        h->addWidget(estrela);
      }
      const bool pronto = m.contains("pronto") && m["pronto"].is_boolean() && m["pronto"].get<bool>();
      QWidget* marca = icones::iconeDe(pronto ? Gx::check : Gx::circulo, QColor::fromRgba(pronto ? verdeGrupo : textoApagado), 18);
      marca->setObjectName(pronto ? QStringLiteral("grupo-pronto-sim") : QStringLiteral("grupo-pronto-nao"));
      marca->setToolTip(tx.t(pronto ? QStringLiteral("pronto") : QStringLiteral("grupo_nao_pronto")));
      h->addWidget(marca);
      auto* placa = new PainelVorane(linha, {.recuo = {0, 0, 0, 0}, .chanfro = 8, .opacidade = 0.7});
      if (_colunas == 2) gl->addWidget(placa, i / 2, i % 2);
      else gl->addWidget(placa, i, 0);
      ++i;
    }
    v->addWidget(grade);
  }
  for (const Json& c : convites()) {
    const QString id = textoServidor(c, "id");
    QString modo = textoServidor(c, "modo");
    if (modo.isEmpty()) modo = QStringLiteral("classica");
    auto* linha = new QWidget;
    linha->setObjectName(QStringLiteral("grupo-convite"));
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(8, 6, 8, 6);
    auto* nomes = new QVBoxLayout;
    nomes->setSpacing(0);
    nomes->addWidget(textoGrupo(tx.t(QStringLiteral("grupo_convite_de"), {{QStringLiteral("nome"), textoServidor(mapaDe(c, "lider"), "nome")}}), tema::corpoEstilo(14)));
    nomes->addWidget(textoGrupo(modos::nomeModo(modo, jogo.lingua), tema::corpoEstilo(11, {.cor = QColor::fromRgba(textoApagado)})));
    h->addLayout(nomes, 1);
    const bool podeAceitar = !ocupado && !emGrupo && !busca && !partidaAberta;
    auto* aceitar = new IconeToque(Gx::check, {.aoTocar = podeAceitar ? std::function<void()>([vivo, id] {
                                                 if (vivo) semEsperar(vivo->_acao(QStringLiteral("responder"), {{"id", u8(id)}, {"aceitar", true}}));
                                               })
                                                                      : std::function<void()>(),
                                               .rotulo = tx.t(QStringLiteral("aceitar")),
                                               .cor = QColor::fromRgba(verdeGrupo)});
    aceitar->setObjectName(QStringLiteral("grupo-convite-aceitar"));
    auto* recusar = new IconeToque(Gx::fechar, {.aoTocar = !ocupado ? std::function<void()>([vivo, id] {
                                                  if (vivo) semEsperar(vivo->_acao(QStringLiteral("responder"), {{"id", u8(id)}, {"aceitar", false}}));
                                                })
                                                                   : std::function<void()>(),
                                                .rotulo = tx.t(QStringLiteral("recusar"))});
    recusar->setObjectName(QStringLiteral("grupo-convite-recusar"));
    h->addWidget(aceitar);
    h->addWidget(recusar);
    v->addWidget(new PainelVorane(linha, {.recuo = {0, 0, 0, 0}, .chanfro = 8, .opacidade = 0.7}));
  }
  v->addStretch(1);
  return lista;
}

QWidget* TelaGrupo::_rodape() {
  const Textos tx(jogo.lingua);
  const QPointer<TelaGrupo> vivo(this);
  auto* rodape = new QWidget;
  rodape->setObjectName(QStringLiteral("grupo-rodape"));
  auto* h = new QHBoxLayout(rodape);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(10);
  if (procurando()) {
    auto* faixa = new QWidget;
    auto* fh = new QHBoxLayout(faixa);
    fh->setContentsMargins(14, 8, 10, 8);
    fh->addWidget(textoGrupo(tx.t(QStringLiteral("grupo_busca"), {{QStringLiteral("n"), QString::number(_fila.encontrados)}, {QStringLiteral("total"), QString::number(_fila.precisa)}}),
                        tema::tituloEstilo(14), "grupo-busca"), 1, Qt::AlignVCenter);
    fh->addWidget(textoGrupo(Textos::duracao(_fila.esperaS()), tema::corpoEstilo(14, {.cor = QColor::fromRgba(textoApagado)}), "grupo-espera"), 0,
                  Qt::AlignVCenter);
    auto* cancelar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("cancelar")),
                                      .aoTocar = [vivo] {
                                        if (!vivo) return;
                                        semEsperar([](QPointer<TelaGrupo> v) -> QCoro::Task<> {
                                          if (!v) co_return;
                                          ++v->_geracaoAcoes;
                                          Fila& f = v->jogo.fila();
                                          co_await f.sair();
                                          if (!v) co_return;
                                          ++v->_geracaoAcoes;  // reads sent while leaving are stale too
                                          co_await v->_carregar();
                                        }(vivo));
                                      },
                                      .estilo = EstiloBotao::secundario});
    cancelar->setObjectName(QStringLiteral("grupo-cancelar"));
    fh->addWidget(cancelar);
    h->addWidget(new SuperficieCenario(faixa, {.cor = QColor(0x0F, 0x21, 0x33, 200)}), 1);
    return rodape;
  }
  auto botao = [&](const char* nome, const QString& rotulo, EstiloBotao estilo, std::function<void()> f) {
    auto* b = new BotaoVorane({.rotulo = rotulo, .aoTocar = ocupado ? std::function<void()>() : std::move(f), .estilo = estilo});
    b->setObjectName(QString::fromLatin1(nome));
    h->addWidget(b);
  };
  auto acao = [vivo](const char* a, Json corpo = Json::object()) {
    return [vivo, a = QString::fromLatin1(a), corpo] { if (vivo) semEsperar(vivo->_acao(a, corpo)); };
  };
  const bool emGrupo = grupo().is_object();
  if (!emGrupo) {
    if (!jogo.convidado() && !jogo.socialBloqueado()) botao("grupo-criar", tx.t(QStringLiteral("grupo_criar")), EstiloBotao::primario, acao("criar"));
  } else if (!partidaAberta) {
    const bool souLider = lider();
    if (souLider) botao("grupo-convidar", tx.t(QStringLiteral("grupo_convidar")), EstiloBotao::secundario, [vivo] { if (vivo) semEsperar(vivo->_convidar()); });
    const Json eu = meuMembro();
    const bool pronto = eu.is_object() && eu.contains("pronto") && eu["pronto"].is_boolean() && eu["pronto"].get<bool>();
    botao("grupo-pronto", tx.t(pronto ? QStringLiteral("grupo_desmarcar") : QStringLiteral("pronto")), EstiloBotao::secundario,
          acao("pronto", {{"pronto", !pronto}}));
    if (souLider) botao("grupo-jogar", tx.t(QStringLiteral("jogar")), EstiloBotao::primario, acao("jogar"));
    botao("grupo-sair", tx.t(QStringLiteral("grupo_sair")), EstiloBotao::secundario, acao("sair"));
  }
  if (erro) {
    auto* b = new BotaoVorane({.rotulo = tx.t(QStringLiteral("tentar_de_novo")), .aoTocar = [vivo] { if (vivo) semEsperar(vivo->_carregar()); },
                               .estilo = EstiloBotao::secundario});
    b->setObjectName(QStringLiteral("grupo-tentar"));
    h->addWidget(b);
  }
  h->addStretch(1);
  return rodape;
}
