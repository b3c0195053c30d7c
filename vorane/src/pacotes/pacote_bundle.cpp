/*
 * Answers asset requests by trying several sources in turn and throwing when none has the key.
 * Each load first checks the key, then asks the content manager for a downloaded copy, and after
 * that falls back to the packaged folder and the substitute. Text loads go through `load` and add
 * a cache on top.
 */
#include "src/pacotes/pacote_bundle.hpp"

#include "ui/kit/tema.hpp"

#include <QDir>
#include <QFile>

PacoteBundle::PacoteBundle(QString raiz, std::function<ConteudoBaixavel&()> conteudo)
    : _raiz(raiz.isEmpty() ? tema::raizAssets() : std::move(raiz)), _conteudo(std::move(conteudo)) {}

PacoteBundle& PacoteBundle::instancia() {
  static PacoteBundle bundle;
  return bundle;
}

// Parts are compared whole: "a//b", "a/" and "a/../b" fail, while "a..b" passes. A leading ":" is
// refused because Qt reads such a path as an embedded resource.
bool PacoteBundle::chaveValida(const QString& chave) {
  if (chave.isEmpty() || chave.startsWith(u'/') || chave.startsWith(u':') || chave.contains(u'\\') ||
      chave.contains(u'\0'))
    return false;
  for (const QStringView parte : QStringView(chave).split(u'/'))
    if (parte.isEmpty() || parte == u"." || parte == u"..") return false;
  return true;
}

std::optional<QByteArray> PacoteBundle::_lerRaiz(const QString& chave) const {
  QFile f(QDir(_raiz).filePath(chave));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  // An empty file gives an empty array, which still counts as found and ends the search.
  return f.readAll();
}

// The key is taken by value because the coroutine uses it again after suspending.
QCoro::Task<QByteArray> PacoteBundle::load(QString chave) {
  if (!chaveValida(chave)) throw ErroDeAsset(chave);
  ConteudoBaixavel& conteudo = _conteudo();
  if (std::optional<QByteArray> baixado = co_await conteudo.lerBaixado(chave)) co_return std::move(*baixado);
  if (std::optional<QByteArray> embutido = _lerRaiz(chave)) co_return std::move(*embutido);
  if (std::optional<QByteArray> subst = conteudo.substituto(chave)) co_return std::move(*subst);
  throw ErroDeAsset(chave);
}

QCoro::Task<QByteArray> PacoteBundle::loadBuffer(QString chave) {
  if (!chaveValida(chave)) throw ErroDeAsset(chave);
  ConteudoBaixavel& conteudo = _conteudo();
  if (std::optional<QByteArray> baixado = co_await conteudo.lerBaixado(chave)) co_return std::move(*baixado);
  // For a key of the package that is not built in, the substitute comes before the disk; if there
  // is none, the search goes on as in `load`.
  if (!conteudo.embutido(chave) && conteudo.ehDoPacote(chave))
    if (std::optional<QByteArray> subst = conteudo.substituto(chave)) co_return std::move(*subst);
  if (std::optional<QByteArray> embutido = _lerRaiz(chave)) co_return std::move(*embutido);
  if (std::optional<QByteArray> subst = conteudo.substituto(chave)) co_return std::move(*subst);
  throw ErroDeAsset(chave);
}

QCoro::Task<QString> PacoteBundle::loadString(QString chave) {
  if (const auto it = _textos.constFind(chave); it != _textos.constEnd()) co_return *it;
  const QByteArray bytes = co_await load(chave);
  QString texto = QString::fromUtf8(bytes);
  // Reached only when `load` succeeded, so a failure is not remembered and the next call tries
  // again.
  _textos.insert(chave, texto);
  co_return texto;
}
