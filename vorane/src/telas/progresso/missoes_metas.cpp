// The goal list of the missions and achievements tabs and its rows.
#include "src/telas/progresso/missoes.hpp"

#include "src/estado/leitura_servidor.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/widgets/recompensas.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/rolagem_simples.hpp"
#include "ui/kit/sob_demanda.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace missoes {

namespace {

using tema::cores::ouro;
using tema::cores::acento;
using tema::cores::verde;

constexpr std::size_t kMaxRecompensasMeta = 8;

}  // namespace

// Copies the object entries of the array at chave; a document that is no object, a missing key or
// a value that is no array gives an empty list. The limit is applied to the raw array, so entries
// dropped here for not being objects still count towards maximo.
std::vector<Json> mapas(const Json& documento, const char* chave, std::size_t maximo) {
  std::vector<Json> r;
  if (!documento.is_object()) return r;
  const auto it = documento.find(chave);
  if (it == documento.end() || !it->is_array()) return r;
  for (const Json& x : leitura::limitar(*it, maximo, chave))
    if (x.is_object()) r.push_back(x);
  return r;
}

// Takes a JSON number as a non-negative int, cut towards zero: 3.9 gives 3 and -0.4 gives 0, while
// -1, 3e9 or a text gives padrao. The range is tested before the cast because converting an
// out-of-range double to int is undefined behaviour.
int inteiro(const Json& mapa, const char* chave, int padrao) {
  if (!mapa.is_object()) return padrao;
  const auto it = mapa.find(chave);
  if (it == mapa.end() || !it->is_number()) return padrao;
  const double v = std::trunc(it->get<double>());
  if (!std::isfinite(v) || v < 0 || v > std::numeric_limits<int>::max()) return padrao;
  return static_cast<int>(v);
}

// A target of 0 counts as reached, which also avoids the division by zero. Progress past the
// target is held at 1: 7 of 5 gives 1, not 1.4.
double Objetivo::fracao() const {
  if (meta == 0) return 1;
  return std::clamp(static_cast<double>(feito) / meta, 0.0, 1.0);
}

// An absent target reads as 1 and absent progress as 0, so a goal without numbers is an unfinished
// 0/1. Only a real boolean true marks it as collected.
Objetivo lerObjetivo(const Json& meta) {
  Objetivo o;
  o.meta = inteiro(meta, "meta", 1);
  o.feito = inteiro(meta, "feito", 0);
  o.coletada = meta.is_object() && meta.contains("coletada") && meta["coletada"].is_boolean() && meta["coletada"].get<bool>();
  return o;
}

Gx categoria(const Json& meta) {
  QString acao = textoServidor(meta, "acao");
  if (acao.isEmpty()) acao = textoServidor(meta, "tipo");
  const QString texto = (acao + u' ' + textoServidor(meta, "id")).toLower();
  // Order matters: the first key found anywhere in the text wins. "vencer_partida" gives ranking
  // because vencer comes before partida, and "dano_heroi" gives raio. Keys must be lower case,
  // since the text was lowered.
  static const std::vector<std::pair<const char*, Gx>> regras{
      {"torre", Gx::torre},   {"assist", Gx::grupo},   {"participa", Gx::grupo}, {"abate", Gx::espada},
      {"kill", Gx::espada},   {"dano", Gx::raio},      {"damage", Gx::raio},     {"heroi", Gx::herois},
      {"papel", Gx::herois},  {"vencer", Gx::ranking}, {"mvp", Gx::ranking},     {"jogar", Gx::tocar},
      {"partida", Gx::tocar},
  };
  for (const auto& [chave, gx] : regras)
    if (texto.contains(QLatin1String(chave))) return gx;
  return Gx::missoes;
}

// The fallback icon of categoria doubles as the sign that no rule matched: such a goal is not
// playable, and a rule mapped to Gx::missoes would make its goals unplayable too.
bool jogavel(const Json& meta) {
  const Objetivo o = lerObjetivo(meta);
  return o.feito < o.meta && !o.coletada && categoria(meta) != Gx::missoes;
}

// The order decides: a collected goal shows the check whatever its numbers say, then an open goal
// with a known category gets the go button, and only then is collecting considered. So 2 of 5 with
// the action "abate" gives ir.
Controle controle(const Json& meta) {
  const Objetivo o = lerObjetivo(meta);
  if (o.coletada) return Controle::check;
  if (jogavel(meta)) return Controle::ir;
  if (o.pronta()) return Controle::coletar;
  return Controle::nenhum;
}

// ---- One row ----

Meta::Meta(Json meta_, AcaoColetar coletar, AcaoIr ir, QWidget* pai)
    : QWidget(pai), meta(std::move(meta_)), _coletar(std::move(coletar)), _ir(std::move(ir)), _controle(missoes::controle(meta)) {
  // Members are initialised in the order they are declared, and the control is computed from the
  // member meta after the parameter was moved into it, so meta has to be declared before
  // _controle.
  setObjectName(QStringLiteral("missoes-meta"));
  const Textos tx = Textos::de(pai);
  const Objetivo o = lerObjetivo(meta);
  auto* linha = new QWidget;
  auto* l = new QHBoxLayout(linha);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(12);
  l->addWidget(icones::iconeDe(glifo(), corIcone(), 28), 0, Qt::AlignVCenter);

  auto* meio = new QVBoxLayout;
  meio->setSpacing(5);
  auto* titulo = new TextoVorane(textoServidor(meta, "titulo"), tema::corpoEstilo(15, {.peso = 800}));
  titulo->definirMaxLinhas(2);
  meio->addWidget(titulo);
  auto* progresso = new QHBoxLayout;
  progresso->setSpacing(10);
  _barra = new BarraProgresso({.valor = o.fracao(), .cor = corBarra(), .fundo = tema::cor(tema::cores::campo), .altura = 6});
  progresso->addWidget(_barra, 1, Qt::AlignVCenter);
  // The legend shows the raw numbers while the bar is clamped, so 7 of 5 reads "7/5" beside a full
  // bar.
  _legenda = tx.n(o.feito) + u'/' + tx.n(o.meta);
  progresso->addWidget(new TextoVorane(_legenda, tema::corpoEstilo(12.5, {.cor = QColor::fromRgba(tema::cores::textoApagado)})), 0,
                       Qt::AlignVCenter);
  meio->addLayout(progresso);
  l->addLayout(meio, 1);

  // The rewards, flowing from the right edge of a 112-wide box.
  auto* caixa = new QWidget;
  caixa->setFixedWidth(112);
  auto* lr = new QHBoxLayout(caixa);
  lr->setContentsMargins(0, 0, 0, 0);
  lr->setSpacing(8);
  lr->addStretch(1);
  // A goal gives a few rewards (the box shows two or three): a longer list is no real document.
  for (const Json& r : mapas(meta, "recompensa", kMaxRecompensasMeta)) {
    auto* chip = new QWidget;
    auto* lc = new QHBoxLayout(chip);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(3);
    lc->addWidget(new IconeRecompensa(r, 18));
    const QString qtd = tx.n(recompensas::qtdDe(r));
    auto* texto = new TextoVorane(qtd, tema::corpoEstilo(13, {.cor = QColor::fromRgba(ouro), .peso = 800}));
    texto->definirMaxLinhas(1);
    lc->addWidget(texto);
    const QString nome = recompensas::nomeRecompensa(tx, r);
    chip->setAccessibleName(nome);
    chip->setToolTip(nome);
    lr->addWidget(chip);
    _quantidades << qtd;
    _nomes << nome;
  }
  l->addWidget(caixa, 0, Qt::AlignVCenter);

  switch (_controle) {
    case Controle::check: {
      QWidget* check = icones::iconeDe(Gx::check, QColor::fromRgba(verde), 20);
      check->setAccessibleName(tx.t(QStringLiteral("coletada")));
      check->setObjectName(QStringLiteral("missoes-meta-check"));
      l->addWidget(check, 0, Qt::AlignVCenter);
      break;
    }
    case Controle::ir:
      // QCoro tasks start at the call, and dropping the handle does not stop them, so the handler
      // can return at once.
      _botao = new BotaoVorane({.rotulo = tx.t(QStringLiteral("missao_ir")),
                                .aoTocar = [this] { if (_ir) [[maybe_unused]] auto t = _ir(); },
                                .estilo = EstiloBotao::secundario});
      break;
    case Controle::coletar:
      _botao = new BotaoVorane({.rotulo = tx.t(QStringLiteral("coletar")),
                                .aoTocar = [this] { [[maybe_unused]] auto t = pressionarColetar(); },
                                .estilo = EstiloBotao::ouro});
      break;
    case Controle::nenhum:
      break;
  }
  if (_botao) {
    _botao->setObjectName(QStringLiteral("missoes-meta-botao"));
    l->addWidget(_botao, 0, Qt::AlignVCenter);
  }
  auto* painel = new PainelVorane(linha, {.recuo = {14, 10, 14, 10}, .cor = corFundo(), .borda = corBorda(), .chanfro = 12, .opacidade = 0.92});
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->addWidget(painel);
}

Gx Meta::glifo() const { return lerObjetivo(meta).coletada ? Gx::check : categoria(meta); }

QColor Meta::corIcone() const {
  const Objetivo o = lerObjetivo(meta);
  return QColor::fromRgba(o.coletada ? verde : (o.pronta() ? ouro : acento));
}

QColor Meta::corBarra() const {
  const Objetivo o = lerObjetivo(meta);
  return QColor::fromRgba(o.coletada || o.pronta() ? ouro : acento);
}

QColor Meta::corFundo() const { return QColor::fromRgba(lerObjetivo(meta).pronta() ? 0xFF302B20 : tema::cores::superficie); }
QColor Meta::corBorda() const { return QColor::fromRgba(lerObjetivo(meta).pronta() ? ouro : tema::cores::borda); }
double Meta::valorBarra() const { return _barra ? _barra->valor() : 0; }

void Meta::_definirOcupado(bool ocupado) {
  _ocupado = ocupado;
  if (_botao && _controle == Controle::coletar) _botao->definirCarregando(ocupado);
}

// Runs one collect at a time: a press while busy, or with no callback, ends at once. The busy
// state is cleared on success and on failure, and a failure goes on to whoever awaits the task.
QCoro::Task<> Meta::pressionarColetar() {
  if (_ocupado || !_coletar) co_return;
  // A global position taken before the wait, 100 px in from the right edge at half height: a 600
  // by 60 row gives its local point (500, 30).
  const QPointF origem = QPointF(mapToGlobal(QPoint(width() - 100, height() / 2)));
  const QPointer<Meta> viva(this);
  // The callback may be a coroutine lambda, whose captures live in the function object. This copy
  // sits in the coroutine frame, so they outlive the row if it is deleted during the wait.
  AcaoColetar acao = _coletar;
  _definirOcupado(true);
  try {
    co_await acao(origem);
  } catch (...) {
    if (viva) viva->_definirOcupado(false);
    throw;
  }
  if (viva) _definirOcupado(false);
}

// ---- The list ----

ListaMetas::ListaMetas(std::vector<Secao> secoes, ColetarMeta coletar, QString vazio, AcaoIr ir, QWidget* pai)
    : QWidget(pai), _secoes(std::move(secoes)), _coletar(std::move(coletar)), _ir(std::move(ir)) {
  setObjectName(QStringLiteral("missoes-lista"));
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  // Also true with no sections at all; a section with a title but no goals counts as empty. The
  // early return then leaves the list without a column or steps.
  _vazia = std::all_of(_secoes.begin(), _secoes.end(), [](const Secao& s) { return s.metas.empty(); });
  if (_vazia) {
    auto* estado = new EstadoVazio(vazio, Gx::missoes);
    estado->setObjectName(QStringLiteral("missoes-vazio"));
    raiz->addWidget(estado);
    return;
  }
  auto* coluna = new QWidget;
  _coluna = coluna;
  coluna->setLocale(locale());
  auto* l = new QVBoxLayout(coluna);
  l->setContentsMargins(0, 0, 8, 0);
  l->setSpacing(8);
  // Each section is its title (when it has one), its goals, then a gap of 10.
  for (std::size_t i = 0; i < _secoes.size(); ++i) {
    if (_secoes[i].titulo) _passos.push_back({i, Passo::titulo});
    for (std::size_t k = 0; k < _secoes[i].metas.size(); ++k) _passos.push_back({i, k});
    _passos.push_back({i, Passo::espaco});
  }
  // Steps run from inside this constructor find _montagem still unset and are appended. Later ones
  // go in front of the last item, so the stretch has to be added right after this line.
  _montagem = new MontagemEmLotes(static_cast<int>(_passos.size()), [this](int i) { _montar(_passos[static_cast<std::size_t>(i)]); }, l,
                                  static_cast<int>(kMetasDeUmaVez));
  l->addStretch(1);
  auto* area = componentes::rolagemSimples(coluna);
  area->setObjectName(QStringLiteral("missoes-rolagem"));
  raiz->addWidget(area);
}

bool ListaMetas::completa() const { return !_montagem || _montagem->completa(); }

void ListaMetas::_montar(const Passo& passo) {
  auto* l = static_cast<QVBoxLayout*>(_coluna->layout());
  // Rows go in order before the closing stretch, once there is one.
  const int onde = _montagem ? l->count() - 1 : l->count();
  const Secao& s = _secoes[passo.secao];
  // titulo and espaco are marker values in the goal index, so they must be ruled out before it is
  // used on s.metas.
  if (passo.meta == Passo::titulo) {
    l->insertWidget(onde, new TituloSecao(*s.titulo));
    _titulos << *s.titulo;
  } else if (passo.meta == Passo::espaco) {
    l->insertSpacing(onde, 10);
  } else {
    const Json& m = s.metas[passo.meta];
    // The lambda owns copies of the goal and the callback, so it does not depend on the list while
    // a collect is running.
    AcaoColetar daLinha = [coletar = _coletar, m](QPointF origem) -> QCoro::Task<> {
      if (coletar) co_await coletar(m, origem);
    };
    auto* linha = new Meta(m, std::move(daLinha), _ir, _coluna);
    l->insertWidget(onde, linha);
    _metas.push_back(linha);
  }
}

}  // namespace missoes
