// The language manager: decides the display language and gives texts in it.
//
// Portuguese, English and Japanese are built in. Further languages come from the language
// service: a list signed with Ed25519 names the languages on offer, and each pack (a JSON
// document of texts) is checked against its list entry (SHA-256, product, language, version,
// placeholders) before use. The accepted list and packs are kept in the preferences, so the
// next start uses them without the network.
//
//   I18nCentral central(I18nCentral::textosEmbutidos(), preferencias);
//   co_await central.iniciar();        // stored choice, list and pack; no network
//   Textos::registrarCentral(&central);
//   central.atualizar();               // refresh the list in the background, then follow
//
// Listeners connect to `mudou`, emitted whenever the display language is (re)applied.
#pragma once

#include "base.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/relogio.hpp"

#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class I18nCentral : public QObject {
  Q_OBJECT

public:
  // Key to text, for one language.
  using MapaTextos = QHash<QString, QString>;
  // Language code to its texts.
  using Embutidos = std::map<QString, MapaTextos>;

  // A language the player may choose.
  struct Idioma {
    QString codigo;
    QString nome;  // the language's own name
    bool operator==(const Idioma&) const = default;
  };

  static constexpr std::chrono::milliseconds prazoLista{std::chrono::seconds{8}};
  static constexpr std::chrono::milliseconds prazoPacote{std::chrono::seconds{12}};

  // `embutidos`: the built-in languages ("pt", "en", "ja"). The list key comes from
  // `Config::chaveListaLinguas()` and the service's origin from `Config::servicoLinguas()`.
  // The store and the clock must outlive the manager; time limits are measured on `relogio`.
  I18nCentral(Embutidos embutidos, Preferencias& preferencias, const Relogio& relogio = Relogio::sistema(),
              QObject* pai = nullptr);
  ~I18nCentral() override;

  // The built-in languages of the app: for "pt", "en" and "ja", every key of `Textos::tabela`
  // with its text in that language.
  static Embutidos textosEmbutidos();

  const QString produto = QStringLiteral("vorane");
  // The Ed25519 public key (32 bytes) that the language list must be signed with; empty when
  // the setting does not hold one, and then no list is accepted.
  QByteArray chave;
  QNetworkAccessManager http;
  // The device's current locale.
  std::function<QLocale()> localAparelho = [] { return QLocale::system(); };
  // The language service's origin; the list and packs live under its "/i18n/v1".
  QString servico;

  const Embutidos& embutidos() const { return _embutidos; }
  // Accepted downloaded packs by language.
  const std::map<QString, MapaTextos>& pacotes() const { return _pacotes; }
  // The entries of the last accepted list, as they came.
  const std::vector<Json>& lista() const { return _lista; }
  // The player's choice; none follows the device.
  const std::optional<QString>& escolhido() const { return _escolhido; }
  // The display language; "en" until the start resolves it.
  const QString& idioma() const { return _idioma; }
  bool iniciado() const { return _iniciado; }

  // Reads the stored choice, list and pack of the wanted language, then sets the display
  // language and notifies. Only the first call does anything.
  QCoro::Task<> iniciar();
  // Fetches the signed list (8 s), stores it when accepted, then follows the wanted language.
  // Never fails.
  QCoro::Task<> atualizar();
  // The player's choice: a code (normalised) that `disponiveis` lists, or none to follow the
  // device. Any other code changes nothing. Stores "vq_lingua" and follows.
  QCoro::Task<> escolher(std::optional<QString> codigo);
  // Brings the display language up to the wanted one, downloading its pack when needed, and
  // notifies. A call overtaken by a later one applies nothing.
  QCoro::Task<> seguirAparelho();

  // The text of `chave` in `idioma`, then in English, then in Portuguese: the first non-empty
  // text of the built-in map of each language, or of its pack when it is not built in. None
  // gives the key itself.
  QString texto(const QString& chave, const QString& idioma) const;
  // Portuguese, English, Japanese, then each complete language of the list that is not built
  // in, in list order (whether its pack is downloaded or not).
  std::vector<Idioma> disponiveis() const;

  // A language tag reduced to the app's code: lower case, "_" as "-"; every Chinese tag is
  // "zh-Hans", "fil..."/"tl..." is "tl", any other the part before the first "-".
  static QString normalizar(QStringView codigo);
  // The platform locale of an app code: "zh-Hans" is Chinese in the simplified script, "tl" is
  // Filipino, any other code that language alone.
  static QLocale localeDe(const QString& codigo);

  // Stored preferences.
  static QString chaveLingua() { return QStringLiteral("vq_lingua"); }
  QString chaveLista() const { return QStringLiteral("i18n:") + produto + QStringLiteral(":lista"); }
  QString chaveAssinatura() const { return chaveLista() + QStringLiteral(":sig"); }
  QString chavePacote(const QString& codigo) const { return QStringLiteral("i18n:") + produto + QStringLiteral(":pac:") + codigo; }

  // The checks of a downloaded (or stored) list with its signature and of a language pack
  // against its list entry: true when accepted and taken; a refused one changes nothing.
  bool _aceitarLista(const QByteArray& bytes, const QString& assinatura);
  bool _aceitarPacote(const QString& idioma, const QByteArray& bytes, const Json& entrada);

signals:
  void mudou();

private:
  QString _desejado() const;
  QString _resolver() const;
  // The entry of the list with this code and "status" "completo"; none without one.
  std::optional<Json> _entradaCompleta(const QString& codigo) const;
  bool _listado(const QString& codigo) const;
  // The address of a pack from its entry's "url": resolved against the service's "/i18n/v1/";
  // none unless it stays on the service's origin and under "/i18n/v1/<produto>/".
  std::optional<QUrl> _enderecoPacote(const Json& url) const;
  QCoro::Task<> _baixar(QString idioma);

  Embutidos _embutidos;
  Preferencias& _preferencias;
  const Relogio& _relogio;
  std::map<QString, MapaTextos> _pacotes;
  std::vector<Json> _lista;
  std::optional<QString> _escolhido;
  QString _idioma = QStringLiteral("en");
  bool _iniciado = false;
  int _seguindo = 0;
};
