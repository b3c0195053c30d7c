/*
 * Turns game ids into picture paths and answers whether a picture is there. `carregar` scans one
 * folder into `_assets`, and `existe` looks a path up there and then asks the `baixado` hook. The
 * methods that choose between several pictures go through `existe`, so before `carregar` they find
 * downloaded files only and otherwise end on their last fallback; the rest join the path without a
 * check. Ids pass `seguro` or `idValido` before they enter a path.
 */
#include "src/arte/arte.hpp"

#include "dados/herois.hpp"
#include "ui/kit/tema.hpp"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

namespace {

const QString raizArte = QStringLiteral("assets/art");

// The id itself when it is plain, else a name no asset can have.
QString seguro(const QString& id) { return Arte::idValido(id) ? id : QStringLiteral("-"); }

// A skin ending in "_classica" counts as no skin: its pictures are the hero's own, under
// "herois/".
bool skinPropria(const std::optional<QString>& skin) {
  return skin && !skin->isEmpty() && !skin->endsWith(QLatin1String("_classica"));
}

// Falls back per file: a skin that has "retrato.webp" but no "icone.webp" gives its own portrait
// and the hero's icon. The hero's path is returned unchecked.
QString daSkinOuDoHeroi(const QString& heroi, const std::optional<QString>& skin, const char* arquivo) {
  if (skinPropria(skin) && Arte::idValido(*skin)) {
    const QString daSkin = raizArte + QStringLiteral("/skins/") + *skin + u'/' + QLatin1String(arquivo);
    if (Arte::existe(daSkin)) return daSkin;
  }
  return raizArte + QStringLiteral("/herois/") + seguro(heroi) + u'/' + QLatin1String(arquivo);
}

QString icone(const char* pasta, const QString& id) {
  return raizArte + u'/' + QLatin1String(pasta) + u'/' + seguro(id) + QStringLiteral(".png");
}

}  // namespace

bool Arte::idValido(const QString& id) {
  static const QRegularExpression forma(QStringLiteral("^[a-z0-9_]+$"));
  return forma.match(id).hasMatch();
}

// The keys are relative to the root, in the form the path methods build: with root "/app",
// "/app/assets/art/x.png" is stored as "assets/art/x.png". An empty or absent folder still counts
// as loaded, so later calls return at once until `_esquecer`.
QCoro::Task<> Arte::carregar(QString raiz, QString pasta) {
  if (_carregado) co_return;
  QSet<QString> lidos;
  const QDir dir(raiz.isEmpty() ? tema::raizAssets() : raiz);
  for (QDirIterator it(dir.filePath(pasta), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    lidos.insert(dir.relativeFilePath(it.next()));
  _assets = std::move(lidos);
  _carregado = true;
}

void Arte::_esquecer() {
  _assets.clear();
  _carregado = false;
}

bool Arte::existe(const QString& caminho) { return _assets.contains(caminho) || (baixado && baixado(caminho)); }

QString Arte::retrato(const QString& heroi, const std::optional<QString>& skin) {
  return daSkinOuDoHeroi(heroi, skin, "retrato.webp");
}

QString Arte::icone(const QString& heroi, const std::optional<QString>& skin) {
  return daSkinOuDoHeroi(heroi, skin, "icone.webp");
}

// Unlike `retrato` and `icone`, a skin's splash does not fall back to the hero's when the file is
// absent.
QString Arte::splashHeroi(const QString& heroi, const std::optional<QString>& skin) {
  if (skinPropria(skin)) return raizArte + QStringLiteral("/skins/") + seguro(*skin) + QStringLiteral("/splash.webp");
  return raizArte + QStringLiteral("/herois/") + seguro(heroi) + QStringLiteral("/splash.webp");
}

QString Arte::retratoSkin(const QString& skin, const QString& heroi) {
  if (skin.endsWith(QLatin1String("_classica"))) return raizArte + QStringLiteral("/herois/") + seguro(heroi) + QStringLiteral("/retrato.webp");
  return raizArte + QStringLiteral("/skins/") + seguro(skin) + QStringLiteral("/retrato.webp");
}

// "ponte_caos" shares the folder of "ponte". The first existing name wins; with none, the
// "fundo.webp" path is returned anyway.
QString Arte::arena(const QString& id) {
  const QString pasta = raizArte + QStringLiteral("/arenas/") + seguro(id == QLatin1String("ponte_caos") ? QStringLiteral("ponte") : id) + u'/';
  for (const char* nome : {"fundo.webp", "fundo.png", "chao.webp"})
    if (const QString c = pasta + QLatin1String(nome); existe(c)) return c;
  return pasta + QStringLiteral("fundo.webp");
}

QString Arte::fundoLobby() {
  const QString lobby = raizArte + QStringLiteral("/telas/lobby.webp");
  return existe(lobby) ? lobby : arena(QStringLiteral("vale"));
}

QString Arte::fundoCarregamento() {
  for (const char* nome : {"/telas/carregamento.webp", "/telas/key_art.webp"})
    if (const QString c = raizArte + QLatin1String(nome); existe(c)) return c;
  return arena(QStringLiteral("vale"));
}

QString Arte::logoDe(const QString& lingua) {
  if (lingua == QLatin1String("ja"))
    if (const QString ja = raizArte + QStringLiteral("/telas/logo_vorane_ja.png"); existe(ja)) return ja;
  const QString telas = raizArte + QStringLiteral("/telas/logo_vorane.png");
  if (existe(telas)) return telas;
  if (const QString raiz = raizArte + QStringLiteral("/logo_vorane.png"); existe(raiz)) return raiz;
  return telas;
}

QString Arte::skill(const QString& heroi, const QString& chave) {
  return raizArte + QStringLiteral("/skills/") + seguro(heroi) + u'_' + seguro(chave) + QStringLiteral(".png");
}

// The `::` is needed: inside a member, plain `icone` would find `Arte::icone`.
QString Arte::item(const QString& id) { return ::icone("itens", id); }
QString Arte::ressonancia(const QString& id) { return ::icone("ressonancias", id); }
QString Arte::centelha(const QString& id) { return ::icone("centelhas", id); }
QString Arte::moeda(const QString& id) { return ::icone("moedas", id); }
QString Arte::liga(const QString& id) { return ::icone("ligas", id); }

// `heroiPorId` is reached only for an id that `heroiExiste` confirmed; others get a fixed opaque
// colour.
QColor Arte::corHeroi(const QString& heroi) {
  const std::string id = heroi.toStdString();
  if (idValido(heroi) && herois::heroiExiste(id)) return QColor::fromRgba(herois::heroiPorId(id).cor);
  return QColor::fromRgba(0xFF27E8D2);
}
