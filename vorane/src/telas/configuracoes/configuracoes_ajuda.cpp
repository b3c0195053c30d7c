// The help section of the settings screen: entries that lead elsewhere (community, how to
// play, the guided tour, the wiki, news, the update check, support, the legal pages), the app
// version with its distribution channel, and the brands footer. It needs no account data.
#include "src/telas/configuracoes/configuracoes.hpp"

#include "src/config.hpp"
#include "src/estado/jogo.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/plataforma/registro.hpp"
#include "src/plataforma/url.hpp"
#include "src/servicos/tarefas.hpp"
#include "src/telas/colecao/guia/guia.hpp"
#include "src/widgets/comunidade_kelmora.hpp"
#include "src/widgets/painel_atualizacoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/tema.hpp"
#include "zorq_marcas/rodape_marcas.hpp"

#include <QUrl>

namespace {

using tarefas::semEsperar;

// A page on the game server's host: https, that host, `caminho`.
QString paginaDoServidor(const QString& caminho) {
  QUrl u;
  u.setScheme(QStringLiteral("https"));
  u.setHost(QUrl(Config::servidor()).host());
  u.setPath(caminho);
  return u.toString();
}

}  // namespace

QWidget* TelaConfiguracoes::_secaoAjuda(const Textos& tx) {
  const QPointer<TelaConfiguracoes> vivo(this);
  std::vector<QWidget*> linhas;
  const auto linha = [&](const char* nome, const char* chave, Gx icone, std::function<void()> aoTocar, QString sub = {}) {
    auto* l = _linha(tx.t(QString::fromLatin1(chave)), {.icone = icone, .sub = std::move(sub), .aoTocar = std::move(aoTocar)});
    l->setObjectName(QString::fromLatin1(nome));
    linhas.push_back(l);
  };
  linha("cfg-ajuda-comunidade", "kelmora_comunidade", Gx::grupo, [vivo] {
    if (vivo) comunidade_kelmora::abrirComunidadeKelmora(vivo, vivo->jogo);
  });
  linha("cfg-ajuda-como-jogar", "como_jogar", Gx::guia, [vivo] {
    if (vivo) semEsperar(Nav::tutorial(vivo, vivo->jogo));
  });
  linha("cfg-ajuda-rever-tutorial", "rever_tutorial", Gx::replay, [vivo] {
    if (vivo) guia::pedirReverTutorial(vivo);
  });
  linha("cfg-ajuda-conheca", "cn_titulo", Gx::herois, [vivo] {
    if (vivo) semEsperar(Nav::conheca(vivo, vivo->jogo));
  });
  linha("cfg-ajuda-novidades", "novidades", Gx::novidades, [vivo] {
    if (vivo) semEsperar(Nav::novidades(vivo));
  });
  // The store-review entry would stand here; the desktop channel offers no rating, so it takes
  // no space.
  linha("cfg-ajuda-atualizacoes", "procurar_atualizacao", Gx::atualizar, [vivo] {
    if (vivo) semEsperar(atualizacoes::abrirAtualizacoes(vivo));
  });
  linha("cfg-ajuda-suporte", "suporte", Gx::suporte, [vivo] {
    if (vivo) Nav::relatos(vivo, vivo->jogo, false);
  }, QStringLiteral("Tavrel"));
  linha("cfg-ajuda-termos", "termos", Gx::info, [vivo] {
    if (vivo) vivo->_abrirUrl(paginaDoServidor(QStringLiteral("/vorane/termos")));
  });
  linha("cfg-ajuda-privacidade", "privacidade", Gx::cadeado, [vivo] {
    if (vivo) vivo->_abrirUrl(paginaDoServidor(QStringLiteral("/vorane/privacidade")));
  });
  auto* versao = _linha(tx.t(QStringLiteral("versao")), {.icone = Gx::info,
                                                         .sub = (_versao.isEmpty() ? QString() : _versao + QStringLiteral(" · ")) + tx.t(QStringLiteral("canal_desktop"))});
  versao->setObjectName(QStringLiteral("cfg-ajuda-versao"));
  linhas.push_back(versao);

  auto* sobre = new TituloSecao(RodapeMarcas::tituloSobre(jogo.lingua));
  sobre->setObjectName(QStringLiteral("cfg-ajuda-sobre"));
  linhas.push_back(sobre);
  auto* rodape = new RodapeMarcas(jogo.lingua, [vivo](QString convite) -> QCoro::Task<> {
    if (vivo) comunidade_kelmora::abrirComunidadeKelmora(vivo, vivo->jogo, convite);
    co_return;
  });
  linhas.push_back(rodape);
  return _lista(linhas);
}

void TelaConfiguracoes::_abrirUrl(const QString& url) {
  auto* lancador = plataforma::obter<plataforma::LancadorUrl>();
  if (!lancador) return;
  semEsperar(lancador->abrirNoNavegador(QUrl(url)));
}
