#include "apoio/telas.hpp"

#include "apoio/conferencia_visual.hpp"

#include "ui/kit/arte_elementos.hpp"
#include "ui/kit/navegador.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace apoio {

QString pastaTelas() {
  // The test program lives in build/<preset>/vorane/.
  const QString pasta = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../telas"));
  QDir().mkpath(pasta);
  return pasta;
}

namespace {

// A shown picture whose file is still being read: the player sees it a moment later.
bool imagemCarregando(const QWidget& w) {
  for (const ImagemArte* img : w.findChildren<ImagemArte*>())
    if (img->carregando() && img->isVisibleTo(&w)) return true;
  return false;
}

// Routes still entering or leaving are brought to the end of their transition: a player looks
// at a dialog or a menu once it has come in, never at one caught half faded in (a test that
// pictures a state right after opening it would otherwise save a see-through panel).
void concluirTransicoes(QWidget& w) {
  QWidget* janela = w.window();
  // Ending one transition may start another (a route that replaced one takes its place).
  for (int volta = 0; volta < 4; ++volta) {
    QList<QPointer<QVariantAnimation>> emCurso;
    for (const Rota* rota : janela->findChildren<Rota*>())
      for (QVariantAnimation* a : rota->findChildren<QVariantAnimation*>(Qt::FindDirectChildrenOnly))
        if (a->state() == QAbstractAnimation::Running && a->totalDuration() > 0) emCurso << a;
    if (emCurso.isEmpty()) return;
    for (const QPointer<QVariantAnimation>& a : emCurso)
      if (a && a->state() == QAbstractAnimation::Running) a->setCurrentTime(a->totalDuration());
  }
}

}  // namespace

QImage salvarTela(QWidget& w, const QString& tela, const QString& estado, const QString& lingua) {
  // Pictures being read are waited for (briefly), so the state is the one a player looks at.
  const QDeadlineTimer prazo(2000);
  while (imagemCarregando(w) && !prazo.hasExpired()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  concluirTransicoes(w);
  // The layouts asked for by the last changes run first, as they do before the app paints.
  for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QImage imagem = w.grab().toImage();
  QString nome = tela + QLatin1Char('_') + estado;
  if (!lingua.isEmpty()) nome += QLatin1Char('_') + lingua;
  imagem.save(pastaTelas() + QLatin1Char('/') + nome + QStringLiteral(".png"));
  conferirEstado(w, nome);
  return imagem;
}

}  // namespace apoio
