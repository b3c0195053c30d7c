/*
 * Shows the state of the shared Atualizador and offers installation once a version is ready. The
 * panel keeps no update state of its own: on each mudou signal _atualizar reads the current stage
 * and rebuilds the body below a fixed header. abrirAtualizacoes starts a check when one is useful,
 * then opens the panel.
 */
#include "src/widgets/painel_atualizacoes.hpp"

#include "src/l10n/textos.hpp"
#include "src/servicos/atualizador.hpp"
#include "src/servicos/tarefas.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QPointer>
#include <QVBoxLayout>

namespace {

using tarefas::semEsperar;

}  // namespace

PainelAtualizacoes::PainelAtualizacoes(QString idioma, QWidget* pai) : QWidget(pai), _idioma(std::move(idioma)) {
  setObjectName(QStringLiteral("painel-atualizacoes"));
  setMinimumWidth(largura - 32);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(12);
  const Textos tx(_idioma);
  // A layout of its own for the body, so that it can be replaced while the header stays.
  _area = new QVBoxLayout;
  l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("atualizacoes")), icones::iconeDe(Gx::atualizar, tema::cor(tema::cores::acento), 22)));
  l->addLayout(_area);
  // With this as context, the connection ends when the panel is destroyed.
  connect(&Atualizador::i(), &Atualizador::mudou, this, [this] { _atualizar(); });
  // Fills the panel at once from the current stage, without waiting for the next signal. _area
  // must already exist.
  _atualizar();
}

void PainelAtualizacoes::_atualizar() {
  const Atualizador& a = Atualizador::i();
  const Textos tx(_idioma);
  // Stays empty while no version is known; the download and ready texts insert it as "v".
  const QString v = a.versao().value_or(QString());
  const auto texto = [](const QString& t, const char* nome) {
    auto* w = new TextoVorane(t, tema::corpoEstilo(14));
    w->setObjectName(QString::fromLatin1(nome));
    return w;
  };
  if (_corpo) {
    // Hidden at once so that old and new body are not seen together. Deletion is deferred because
    // the change may come from a click on a button inside the old body, which must outlive its own
    // handler.
    _corpo->hide();
    _corpo->deleteLater();
  }
  auto* corpo = new QWidget;
  auto* v2 = new QVBoxLayout(corpo);
  v2->setContentsMargins(0, 0, 0, 0);
  v2->setSpacing(10);
  switch (a.etapa()) {
    // Not yet started and checking look the same to the user, so both show the spinner.
    case EtapaUpdate::inicial:
    case EtapaUpdate::conferindo:
      corpo->setObjectName(QStringLiteral("atualizacoes-carregando"));
      v2->addWidget(new Carregando({.tamanho = 36}), 0, Qt::AlignHCenter);
      break;
    case EtapaUpdate::atualizado:
      corpo->setObjectName(QStringLiteral("atualizacoes-em-dia"));
      v2->addWidget(texto(tx.t(QStringLiteral("versao_em_dia")), "atualizacoes-texto"));
      break;
    case EtapaUpdate::erro:
      corpo->setObjectName(QStringLiteral("atualizacoes-erro"));
      v2->addWidget(texto(tx.t(QStringLiteral("sem_rede_texto")), "atualizacoes-texto"));
      break;
    case EtapaUpdate::baixando:
    case EtapaUpdate::conferindoArquivo: {
      corpo->setObjectName(QStringLiteral("atualizacoes-baixando"));
      v2->addWidget(texto(tx.t(QStringLiteral("baixando_versao"), {{QStringLiteral("v"), v}}), "atualizacoes-texto"));
      // Before any progress is reported the bar stands at 0.
      auto* barra = new BarraProgresso({.valor = a.progresso().value_or(0.0), .cor = tema::cor(tema::cores::acento),
                                        .fundo = tema::cor(tema::cores::borda)});
      barra->setObjectName(QStringLiteral("atualizacoes-barra"));
      v2->addWidget(barra);
      break;
    }
    case EtapaUpdate::pronto: {
      corpo->setObjectName(QStringLiteral("atualizacoes-pronto"));
      v2->addWidget(texto(tx.t(QStringLiteral("versao_pronta"), {{QStringLiteral("v"), v}}), "atualizacoes-texto"));
      // The note is shown only if there is one in the panel's language; otherwise the install
      // button follows the text directly.
      const auto nota = a.notas().find(tx.idioma());
      if (nota != a.notas().end()) {
        auto* n = new TextoVorane(nota->second, tema::corpoEstilo(13, {.cor = tema::cor(tema::cores::textoApagado)}));
        n->setObjectName(QStringLiteral("atualizacoes-nota"));
        v2->addWidget(n);
      }
      // The handler captures nothing from the panel, so it does not depend on the body, which may
      // be rebuilt while the installation runs.
      auto* instalar = new BotaoVorane({.rotulo = tx.t(QStringLiteral("instalar_agora")), .aoTocar = [] {
                                          semEsperar(Atualizador::i().instalar());
                                        },
                                        .larguraTotal = true});
      instalar->setObjectName(QStringLiteral("atualizacoes-instalar"));
      v2->addWidget(instalar);
      break;
    }
  }
  // Remembered so that the next rebuild can remove it.
  _corpo = corpo;
  _area->addWidget(corpo);
}

QCoro::Task<> atualizacoes::abrirAtualizacoes(QWidget* contexto) {
  Atualizador& a = Atualizador::i();
  // A check under way is not started twice, and a version already prepared stays on offer. After
  // an error or an up-to-date result, opening the panel checks again. The check is not awaited, so
  // the panel opens meanwhile.
  if (!a.ocupado() && a.etapa() != EtapaUpdate::pronto) semEsperar(a.verificar());
  const QString idioma = Textos::de(contexto).idioma();
  // The language is copied into the builder, so it does not need contexto when it runs. The
  // callback it receives is ignored, as the panel returns no answer of its own.
  std::function<QWidget*(std::function<void(bool)>)> construtor = [idioma](std::function<void(bool)>) {
    return new PainelAtualizacoes(idioma);
  };
  co_await componentes::abrirPainel<bool>(contexto, std::move(construtor), {.largura = PainelAtualizacoes::largura});
}
