// The assistant's downloadable language files. A list signed with Ed25519 names, per language,
// the file's address, SHA-256 and version; only files under that list, on the intake service's
// origin below "/i18n/v1/tavrel-relatos/", are fetched and accepted. Accepted files are kept in
// the preferences ("tavrel:i18n:lista", "tavrel:i18n:sig", "tavrel:i18n:<language>") so the next
// opening has them before the network answers; the cache is used only while its list verifies.
#pragma once

#include "base.hpp"
#include "src/estado/notificador.hpp"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Preferencias;
class Relogio;

class TavrelIdiomas {
public:
  // Build value of the list's public key (32 bytes, standard base64).
  static constexpr char chavePadrao[] = "twibSZ/1D99dGBsOOVbl7q/5/VOR+K+i+eyeuzs2aQ8=";
  static constexpr std::chrono::seconds prazo{8};
  static constexpr char prefixo[] = "/i18n/v1/tavrel-relatos/";

  // `origem` gives the intake service's origin at each refresh; `preferencias` none: the app's
  // store of the process; `relogio` none: the machine's clock.
  explicit TavrelIdiomas(std::function<QString()> origem = {}, Preferencias* preferencias = nullptr, const Relogio* relogio = nullptr);
  ~TavrelIdiomas();

  // The key in force: the run-time override, else the build value.
  static QString chavePublica();
  // Overrides the key (none removes the override); false, and nothing changes, for a value that
  // is not 32 bytes of base64.
  static bool sobrescreverChave(std::optional<QString> chave);

  // Loads the cached list and file of a language; never fails.
  QCoro::Task<> carregarCache(QString lingua);
  // Refreshes from the network; a refresh already running is shared; never fails.
  QCoro::Task<> atualizar(QString lingua);
  // The panel's text of `chave` in `lingua`: the accepted file's, else the built-in one. The
  // consent text comes from a file only from version 3 on.
  QString texto(const QString& chave, const QString& lingua) const;
  int versao(const QString& lingua) const { return _versoes.value(lingua, 0); }

  // Steps (public for tests and the fuzz target).
  bool _assinada(const QByteArray& lista, const QString& assinatura) const;
  static std::optional<Json> _idioma(const QByteArray& lista, const QString& lingua);
  bool _aceitar(const QByteArray& arquivo, const Json& entrada, const QString& lingua);
  // The file's address from the entry's "url", none when it leaves the origin or the prefix.
  static std::optional<QUrl> _endereco(const QString& origem, const QString& url);

private:
  QCoro::Task<> _atualizar(QString lingua);
  Preferencias* _prefs() const;

  std::function<QString()> _origem;
  Preferencias* _preferencias;
  const Relogio* _relogio;
  QHash<QString, QHash<QString, QString>> _textos;
  QHash<QString, int> _versoes;
  bool _emCurso = false;
  std::unique_ptr<NotificadorBase> _fim;  // emits when the refresh in flight ends
  static inline std::optional<QString> _chaveSobrescrita;
};
