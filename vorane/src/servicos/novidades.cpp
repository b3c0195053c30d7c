/*
 * Release notes come from the first source that yields them, tried in the order server, stored
 * copy, packaged asset, and the winner stays in the static `_memo` that later calls copy from.
 * `_versoes` checks and filters the documents of all three sources, so they obey the same rules.
 * The notice reads the last seen version from the store, records the installed one, then loads the
 * list and hands the entries between the two to `mostrarAviso`. A store or clock passed to
 * `instalar` has to be set before these calls to take effect.
 */
#include "src/servicos/novidades.hpp"
#include "src/estado/leitura_servidor.hpp"

#include "src/config.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/pacotes/pacote_bundle.hpp"
#include "src/servicos/preferencias.hpp"
#include "src/servicos/relogio.hpp"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcoronetworkreply.h>

#include <memory>
#include <stdexcept>

namespace {

// With exceptions switched off, malformed bytes give a discarded value, which callers must test
// before using it.
Json decodificarNovidades(const QByteArray& bytes) { return Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false); }

// One part of a version: an integer, else 0.
qint64 parte(const QStringList& partes, int i) {
  // A short version is padded with zeros, so "1.2" compares equal to "1.2.0".
  if (i >= partes.size()) return 0;
  bool ok = false;
  const qint64 n = partes[i].toLongLong(&ok);
  // The whole part must be a number: "3-beta" fails to convert and counts as 0.
  return ok ? n : 0;
}

QString textoVersao(const Json& entrada) {
  auto it = entrada.find("versao");
  return it == entrada.end() ? QString() : textoServidor(*it);
}

}  // namespace

// Only the addresses are kept, so both objects must outlive their use here or be dropped through
// `_redefinir`.
void Novidades::instalar(Preferencias& preferencias, const Relogio& relogio) {
  _preferencias = &preferencias;
  _relogio = &relogio;
}

Preferencias& Novidades::_prefs() {
  if (_preferencias) return *_preferencias;
  if (Preferencias* doProcesso = Preferencias::doProcesso()) return *doProcesso;
  static PreferenciasMemoria memoria;
  return memoria;
}

QString Novidades::enderecoRemoto() { return Config::servidor() + QString::fromLatin1(caminhoRemoto); }

std::vector<Json> Novidades::_versoes(const Json& doc) {
  std::vector<Json> r;
  if (!doc.is_object()) return r;
  auto it = doc.find("versoes");
  if (it == doc.end()) return r;
  // The throw lets callers treat a malformed list as a failed source, whereas a missing "versoes"
  // is just an empty list.
  if (!it->is_array()) throw std::invalid_argument("novidades: versoes");
  for (const Json& e : leitura::limitar(*it, 500, "novidades.versoes"))
    if (e.is_object()) r.push_back(e);
  return r;
}

QCoro::Task<std::optional<std::vector<Json>>> Novidades::_remoto() {
  static QNetworkAccessManager* rede = new QNetworkAccessManager;  // lives for the whole run
  const QUrl url(enderecoRemoto());
  if (!url.isValid() || !Config::enderecoAceito(url.toString())) co_return std::nullopt;
  QNetworkRequest pedido(url);
  pedido.setRawHeader("accept", "application/json");
  // The coroutine can resume from inside the reply's finished signal, so the reply is released
  // through the event loop instead of being deleted while it is still emitting.
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(rede->get(pedido), [](QNetworkReply* r) { r->deleteLater(); });
  QNetworkReply* r = reply.get();
  QTimer limite;
  limite.setSingleShot(true);
  // `abort` emits finished at once, which could resume the coroutine and destroy `limite` inside
  // its own timeout signal; queuing the call lets that signal return first.
  QObject::connect(&limite, &QTimer::timeout, r, [r] { QMetaObject::invokeMethod(r, &QNetworkReply::abort, Qt::QueuedConnection); });
  (_relogio ? *_relogio : Relogio::sistema()).iniciar(limite, prazo);
  co_await qCoro(r).waitForFinished();
  limite.stop();
  // A reply aborted by the time limit also ends the wait and leaves here through its error.
  if (r->error() != QNetworkReply::NoError || r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
    co_return std::nullopt;
  const Json doc = decodificarNovidades(r->readAll());
  if (doc.is_discarded()) co_return std::nullopt;
  try {
    co_return _versoes(doc);
  } catch (...) {
    co_return std::nullopt;
  }
}

// Dereferences `_memo` unchecked, so callers must have filled it first.
std::vector<Json> Novidades::_copiaMemo() { return *_memo; }

QCoro::Task<std::vector<Json>> Novidades::carregar() {
  if (_memo) co_return _copiaMemo();

  // The game server's document, stored only when it lists something.
  if (auto remoto = co_await _remoto(); remoto && !remoto->empty()) {
    // Rebuilt from the filtered entries in the shape `_versoes` expects, so the stored copy can be
    // read back by the same code.
    Json doc = {{"versoes", Json::array()}};
    for (const Json& e : *remoto) doc["versoes"].push_back(e);
    // A failed write costs only the offline copy; the fetched list is still returned.
    try {
      _prefs().gravar(QString::fromLatin1(chave), QString::fromStdString(doc.dump()));
    } catch (...) {
    }
    _memo = *remoto;
    co_return _copiaMemo();
  }

  // The last stored copy.
  if (auto texto = _prefs().texto(QString::fromLatin1(chave))) {
    try {
      const Json doc = decodificarNovidades(texto->toUtf8());
      if (!doc.is_discarded()) {
        std::vector<Json> r = _versoes(doc);
        // An empty stored list does not count as an answer, so the shipped copy is tried next.
        if (!r.empty()) {
          _memo = std::move(r);
          co_return _copiaMemo();
        }
      }
    } catch (...) {
    }
  }

  // The shipped copy; when it cannot be read nothing is kept, so the next call tries again.
  try {
    auto ler = lerAsset ? lerAsset : [](QString c) { return PacoteBundle::instancia().load(std::move(c)); };
    const QByteArray bytes = co_await ler(QString::fromLatin1(asset));
    const Json doc = decodificarNovidades(bytes);
    if (!doc.is_discarded()) {
      // Unlike the other two sources, an empty list is memoised here too, and later calls then
      // return it without asking the server.
      _memo = _versoes(doc);
      co_return _copiaMemo();
    }
  } catch (...) {
  }
  co_return std::vector<Json>{};
}

Json Novidades::textos(const Json& entrada, const QString& lingua) {
  if (!entrada.is_object()) return Json::object();
  auto t = entrada.find("textos");
  if (t == entrada.end() || !t->is_object()) return Json::object();
  // A language whose value is not an object is passed over like a missing one.
  if (auto it = t->find(lingua.toStdString()); it != t->end() && it->is_object()) return *it;
  if (auto it = t->find("pt"); it != t->end() && it->is_object()) return *it;
  return Json::object();
}

int Novidades::_cmp(const QString& a, const QString& b) {
  const QStringList pa = a.split(QLatin1Char('.'));
  const QStringList pb = b.split(QLatin1Char('.'));
  for (int i = 0; i < 3; ++i) {
    // Comparing numbers rather than text puts "1.10.0" after "1.9.5": the first parts tie, then 10
    // > 9 gives 1.
    const qint64 x = parte(pa, i), y = parte(pb, i);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::vector<Json> Novidades::_paraAviso(const std::vector<Json>& entradas, const QString& vista, const QString& instalada) {
  std::vector<Json> r;
  for (const Json& e : entradas) {
    if (static_cast<int>(r.size()) >= maximoAviso) break;
    const QString v = textoVersao(e);
    // With `vista` "1.2.0" and `instalada` "1.4.0", entries 1.4.0 and 1.3.0 pass while 1.2.0 and
    // 1.5.0 do not. An entry without a version compares as 0.0.0.
    if (_cmp(v, vista) > 0 && _cmp(v, instalada) <= 0) r.push_back(e);
  }
  return r;
}

QCoro::Task<> Novidades::avisoSeVersaoNova(QWidget* contexto) {
  // The widget may be destroyed during the load; the guarded pointer then turns null and the
  // notice is skipped.
  QPointer<QWidget> tela(contexto);
  const QString instalada = versaoInstalada ? versaoInstalada() : QCoreApplication::applicationVersion();
  // Must be read before the write below, which replaces the value under the same key.
  const std::optional<QString> vista = _prefs().texto(QString::fromLatin1(chaveVista));
  // Recorded before anything is shown: whatever happens next, this version is not offered again.
  _prefs().gravar(QString::fromLatin1(chaveVista), instalada);
  // With no recorded version there is nothing to compare against, so a first run only records its
  // own.
  if (!vista || *vista == instalada) co_return;
  const std::vector<Json> todas = co_await carregar();
  const std::vector<Json> entradas = _paraAviso(todas, *vista, instalada);
  if (entradas.empty() || !tela || !mostrarAviso) co_return;
  co_await mostrarAviso(tela, entradas);
}

// The replaceable functions and whatever is already in the store stay as they are.
void Novidades::_redefinir() {
  _memo.reset();
  _preferencias = nullptr;
  _relogio = nullptr;
}
