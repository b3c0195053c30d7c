// The spark and resonance pickers of the loadouts screen: one row per spark, and one per
// resonance and talent. An entry the player does not own yet is shown locked (dimmed icon, the
// unlock note) but can still be chosen; an empty owned list locks nothing.
#include "src/telas/colecao/loadouts.hpp"
#include "src/telas/colecao/loadouts_interno.hpp"

#include "dados/itens.hpp"
#include "src/arte/arte.hpp"
#include "src/l10n/textos.hpp"
#include "src/partida/escolha/comum.hpp"
#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"

#include <QVBoxLayout>

#include <algorithm>

using namespace loadouts_interno;

namespace {

// With {a} owned, b is locked and a is not. An empty list is treated as "ownership unknown" and
// not as "owns nothing".
bool bloqueado(const std::vector<QString>& possuidos, const QString& id) {
  return !possuidos.empty() && std::find(possuidos.begin(), possuidos.end(), id) == possuidos.end();
}

// Builds one row. `valor` is both the row's object name and the value passed to `fechar`, so the
// two cannot drift apart. Each row keeps its own copy of the callback.
LinhaVorane* linhaSeletor(const QString& valor, const QString& titulo, const QString& subtitulo, QWidget* icone,
                   const std::function<void(QString)>& fechar) {
  auto* r = new LinhaVorane({.titulo = titulo, .subtitulo = subtitulo, .icone = icone, .aoTocar = [fechar, valor] { fechar(valor); }});
  r->setObjectName(valor);
  return r;
}

}  // namespace

// A lock changes only the icon, its object name and the subtitle; the row's action is the same
// either way. The rows follow the order of the spark table.
QWidget* TelaLoadouts::_seletorCentelha(const std::vector<QString>& possuidas, const QString& lingua,
                                        std::function<void(QString)> fechar) {
  const Textos tx(lingua);
  auto* lista = new QWidget;
  auto* l = new QVBoxLayout(lista);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(2);
  for (const CentelhaDef& c : itens::tabelaCentelhas) {
    const QString id = qs(c.id);
    const QString nome = escolha::em(c.nome, lingua);
    const bool trancada = bloqueado(possuidas, id);
    auto* icone = new IconeQuadrado(
        {.caminho = Arte::centelha(id), .sigla = primeira(nome), .cor = QColor::fromRgba(tema::cores::acento), .tamanho = 36, .apagado = trancada});
    icone->setObjectName(trancada ? QStringLiteral("icone-apagado") : QStringLiteral("icone"));
    l->addWidget(linhaSeletor(id, nome, trancada ? tx.t(QStringLiteral("lo_bloqueada")) : escolha::em(c.descricao, lingua), icone, fechar));
  }
  auto* painel = new PainelSeletor(tx.t(QStringLiteral("centelha")), lista, 520);
  painel->setObjectName(QStringLiteral("seletor-centelha"));
  return painel;
}

// Lists one row for each pair of resonance and talent, so a single tap chooses both.
QWidget* TelaLoadouts::_seletorRess(const std::vector<QString>& possuidas, const QString& lingua, std::function<void(QString)> fechar) {
  const Textos tx(lingua);
  auto* lista = new QWidget;
  auto* l = new QVBoxLayout(lista);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(2);
  for (const RessonanciaDef& r : itens::tabelaRessonancias) {
    const QString id = qs(r.id);
    const QString nome = escolha::em(r.nome, lingua);
    // Ownership is per resonance, so all rows of its talents are locked or open together.
    const bool trancada = bloqueado(possuidas, id);
    for (const TalentoDef& t : r.talentos) {
      // An entry with an empty id in the talent list is an unused place and gets no row.
      if (t.id.empty()) continue;
      auto* icone = new IconeQuadrado(
          {.caminho = Arte::ressonancia(id), .sigla = primeira(nome), .cor = QColor::fromRgba(tema::cores::roxo), .tamanho = 36, .apagado = trancada});
      icone->setObjectName(trancada ? QStringLiteral("icone-apagado") : QStringLiteral("icone"));
      // The value joins both ids with a bar: resonance "r1" with talent "t2" gives "r1|t2".
      // Whoever receives it has to split it there, so neither id may contain a bar.
      l->addWidget(linhaSeletor(id + u'|' + qs(t.id), nome + QStringLiteral(" · ") + escolha::em(t.nome, lingua),
                         trancada ? tx.t(QStringLiteral("lo_bloqueada")) : escolha::em(t.descricao, lingua), icone, fechar));
    }
  }
  auto* painel = new PainelSeletor(tx.t(QStringLiteral("ressonancia")), lista, 520);
  painel->setObjectName(QStringLiteral("seletor-ress"));
  return painel;
}
