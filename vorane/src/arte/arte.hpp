// Asset paths of the menu art, from game ids, and whether an asset exists (packaged with the app
// or downloaded as content). Every path function gives a path even when the art is missing; the
// element that shows it draws its painted fallback.
//
// Ids come from the server, files and other players: an id that is not plain lower-case letters,
// digits and "_" is never joined into a path; it gives a path that cannot exist.
#pragma once

#include <QColor>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Arte {
public:
  Arte() = delete;

  // Reads the packaged asset list (every file under "assets/" of the packaged root; empty: the
  // app's, `tema::raizAssets`) once per run. `pasta` narrows it to one folder of the root (the
  // tests know the packaged pictures without the sounds, so no test plays music by chance).
  static QCoro::Task<> carregar(QString raiz = {}, QString pasta = QStringLiteral("assets"));
  // For tests: forgets the packaged list.
  static void _esquecer();

  // The path is packaged, or a downloaded file serves it.
  static bool existe(const QString& caminho);

  static QString retrato(const QString& heroi, const std::optional<QString>& skin = std::nullopt);
  static QString icone(const QString& heroi, const std::optional<QString>& skin = std::nullopt);
  static QString splashHeroi(const QString& heroi, const std::optional<QString>& skin = std::nullopt);
  static QString retratoSkin(const QString& skin, const QString& heroi);
  static QString arena(const QString& id);
  static QString fundoLobby();
  static QString fundoCarregamento();
  static QString logoDe(const QString& lingua);
  static QString logo() { return logoDe(QStringLiteral("pt")); }
  static QString skill(const QString& heroi, const QString& chave);
  static QString item(const QString& id);
  static QString ressonancia(const QString& id);
  static QString centelha(const QString& id);
  static QString moeda(const QString& id);
  static QString liga(const QString& id);
  static QColor corHeroi(const QString& heroi);

  // A plain id ("^[a-z0-9_]+$").
  static bool idValido(const QString& id);

  // Hooks bound by the content wiring: a downloaded file serves the path; the path belongs to the
  // downloadable content; notified when the downloaded content changes. `mudancas` is a change
  // notifier, an object with the signal `mudou()` (the content manager); art elements connect to
  // that signal by name, so any such notifier serves.
  static inline std::function<bool(const QString&)> baixado = [](const QString&) { return false; };
  static inline std::function<bool(const QString&)> doPacote = [](const QString&) { return false; };
  static inline QObject* mudancas = nullptr;

private:
  static inline QSet<QString> _assets;
  static inline bool _carregado = false;
};
