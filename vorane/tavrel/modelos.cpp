/*
 * Turns loosely typed JSON and raw bytes into checked records, and keeps the session guard that
 * other code asks before it acts. A receipt or a report entry is read by its fromJson, which
 * throws ErroFormatoTavrel at the first rule that fails, so the caller gets a complete record or
 * an exception. Attachments are checked once, at construction; the limits on their number and
 * total size are separate static checks that the caller has to make. The guard goes from valid to
 * invalid once and announces it with mudou.
 */
#include "tavrel/modelos.hpp"

#include <QRegularExpression>

namespace {

// A text field as text: absent or not a text gives empty.
QString textoDe(const Json& j, const char* chave) {
  if (!j.is_object()) return {};
  const auto it = j.find(chave);
  if (it == j.end() || !it->is_string()) return {};
  return QString::fromStdString(it->get<std::string>());
}

bool idAceito(const Json& v) {
  static const QRegularExpression forma(TavrelRecibo::idValido);
  return v.is_string() && forma.match(QString::fromStdString(v.get<std::string>())).hasMatch();
}

}  // namespace

const QString TavrelRecibo::idValido = QStringLiteral("^[A-Za-z0-9_-]{1,100}$");
const QStringList TavrelRelato::estados = {QStringLiteral("recebido"), QStringLiteral("corrigindo"), QStringLiteral("publicado"),
                                           QStringLiteral("concluido"), QStringLiteral("rejeitado")};

// A guard whose check fails here emits mudou before anyone can have connected to it, so the
// creator has to read valida() after construction.
TavrelSessao::TavrelSessao(std::function<bool()> conferir) : _check(std::move(conferir)) { _conferir(); }

TavrelSessao::~TavrelSessao() { dispose(); }

void TavrelSessao::_conferir() {
  if (!_valida) return;
  if (_check && _check()) return;
  // Cleared before the signal, so a listener that asks valida() gets false and a nested call
  // returns at once instead of notifying twice.
  _valida = false;
  emit mudou();
}

void TavrelSessao::dispose() {
  for (const auto& c : _conexoes) QObject::disconnect(c);
  _conexoes.clear();
}

Json TavrelAmbiente::json() const {
  return {{"versao", versao.toStdString()}, {"plataforma", plataforma.toStdString()}, {"aparelho", aparelho.toStdString()},
          {"idioma", idioma.toStdString()}};
}

TavrelAnexo::TavrelAnexo(QByteArray bytes, QString mime, QString nome) : _bytes(std::move(bytes)), _mime(std::move(mime)), _nome(std::move(nome)) {
  static const QStringList tipos = {QStringLiteral("image/jpeg"), QStringLiteral("image/png"), QStringLiteral("image/webp"),
                                    QStringLiteral("video/mp4"),  QStringLiteral("video/webm"), QStringLiteral("video/quicktime")};
  if (!tipos.contains(_mime) || _bytes.isEmpty() || _bytes.size() > limite) throw ErroFormatoTavrel(QStringLiteral("anexo_invalido"));
  _bytes.detach();
}

QString TavrelAnexo::dados() const {
  return QStringLiteral("data:") + _mime + QStringLiteral(";base64,") + QString::fromLatin1(_bytes.toBase64());
}

Json TavrelAnexo::toJson() const { return {{"nome", _nome.toStdString()}, {"mime", _mime.toStdString()}, {"dados", dados().toStdString()}}; }

bool TavrelAnexo::cabe(const std::vector<TavrelAnexo>& atuais, const TavrelAnexo& candidato) {
  if (atuais.size() >= static_cast<size_t>(maximo)) return false;
  // Raw bytes are counted, not the longer base64 text. With 8 MiB held, a candidate of 4 MiB gives
  // exactly 12 MiB and fits; one byte more does not.
  qint64 total = candidato.bytes().size();
  for (const TavrelAnexo& a : atuais) total += a.bytes().size();
  return total <= limiteTotal;
}

bool TavrelAnexo::dentroDosLimites(const std::vector<TavrelAnexo>& anexos) {
  if (anexos.size() > static_cast<size_t>(maximo)) return false;
  qint64 total = 0;
  for (const TavrelAnexo& a : anexos) total += a.bytes().size();
  return total <= limiteTotal;
}

TavrelRecibo TavrelRecibo::fromJson(const Json& j) {
  if (!j.is_object()) throw ErroFormatoTavrel(QStringLiteral("recibo_invalido"));
  const auto ok = j.find("ok");
  if (ok == j.end() || !ok->is_boolean() || !ok->get<bool>()) throw ErroFormatoTavrel(QStringLiteral("recibo_invalido"));
  const Json* id = nullptr;
  for (const char* chave : {"id", "task", "task_id"}) {
    if (const auto it = j.find(chave); it != j.end()) {
      // The first key present decides, even with a bad value: {"id": 5, "task": "a1"} is refused
      // below and "task" is not tried.
      id = &*it;
      break;
    }
  }
  if (!id || !idAceito(*id)) throw ErroFormatoTavrel(QStringLiteral("recibo_invalido"));
  TavrelRecibo r;
  r.id = QString::fromStdString(id->get<std::string>());
  // A null or absent summary leaves the text empty; another type is kept as its JSON text, so the
  // number 7 becomes "7".
  if (const auto it = j.find("resumo"); it != j.end()) {
    if (it->is_string()) r.resumo = QString::fromStdString(it->get<std::string>());
    else if (!it->is_null()) r.resumo = QString::fromStdString(it->dump());
  }
  return r;
}

TavrelRelato TavrelRelato::fromJson(const Json& j) {
  if (!j.is_object()) throw ErroFormatoTavrel(QStringLiteral("relato_invalido"));
  const auto id = j.find("id");
  if (id == j.end() || !idAceito(*id)) throw ErroFormatoTavrel(QStringLiteral("relato_invalido"));
  TavrelRelato r;
  r.id = QString::fromStdString(id->get<std::string>());
  r.estado = textoDe(j, "estado");
  if (!estados.contains(r.estado)) throw ErroFormatoTavrel(QStringLiteral("relato_invalido"));
  r.titulo = textoDe(j, "titulo");
  r.retorno = textoDe(j, "retorno");
  if (r.estado == QLatin1String("publicado")) r.versao = textoDe(j, "versao");
  return r;
}
