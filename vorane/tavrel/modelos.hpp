// The reports assistant's records: its error types, the session guard of one opening, the
// signed-in account it files with, the environment sent with reports, attachments, the receipt of
// a filing and the entries of "my reports".
#pragma once

#include "base.hpp"
#include "src/estado/notificador.hpp"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

// An assistant failure with one text code ("conta_alterada", "entrar", "anexo_invalido",
// "video_invalido", "rede", "erro", ...); the panel shows it by its text key.
class TavrelFalha : public std::runtime_error {
public:
  explicit TavrelFalha(QString codigo) : std::runtime_error(codigo.toStdString()), codigo(std::move(codigo)) {}
  QString codigo;
};

// Data of the wrong form (attachments, clips, receipts, report entries, capabilities); shown as
// the generic message.
class ErroFormatoTavrel : public std::runtime_error {
public:
  explicit ErroFormatoTavrel(QString codigo) : std::runtime_error(codigo.toStdString()), codigo(std::move(codigo)) {}
  QString codigo;
};

// The session guard of one opening: valid until its check first answers anything but true,
// checked at construction and whenever a followed source changes. Once invalid it stays so and
// notifies its listeners (`mudou`) once.
class TavrelSessao final : public NotificadorBase {
  Q_OBJECT
public:
  explicit TavrelSessao(std::function<bool()> conferir);
  ~TavrelSessao() override;
  template <typename Fonte, typename Sinal>
  void seguir(const Fonte* fonte, Sinal sinal) {
    _conexoes.push_back(QObject::connect(fonte, sinal, this, [this] { _conferir(); }));
  }
  bool valida() const { return _valida; }
  // Stops following the sources.
  void dispose();

private:
  void _conferir();
  std::function<bool()> _check;
  bool _valida = true;
  std::vector<QMetaObject::Connection> _conexoes;
};

// The signed-in account reports are filed with: the game API base and token at opening, the
// check that the session is still that one, and the device headers.
struct TavrelConta {
  QString base;
  QString token;
  std::function<bool()> conferir;
  std::map<QString, QString> cabecalhos;
};

// The environment sent with a report.
struct TavrelAmbiente {
  QString versao;
  QString plataforma;
  QString aparelho;
  QString idioma;
  Json json() const;
  Json toJson() const { return json(); }
};

// One attachment: its own copy of the bytes, an accepted media type and 1 byte to 8 MiB.
class TavrelAnexo {
public:
  static constexpr qsizetype limite = 8 * 1024 * 1024;
  static constexpr qsizetype limiteTotal = 12 * 1024 * 1024;
  static constexpr int maximo = 4;

  // The format error "anexo_invalido" for another media type or a size out of bounds.
  TavrelAnexo(QByteArray bytes, QString mime, QString nome);
  const QByteArray& bytes() const { return _bytes; }
  const QString& mime() const { return _mime; }
  const QString& nome() const { return _nome; }
  // "data:<mime>;base64,<standard padded base64>".
  QString dados() const;
  Json toJson() const;

  // True when `candidato` may join `atuais`: fewer than 4 held and at most 12 MiB in all.
  static bool cabe(const std::vector<TavrelAnexo>& atuais, const TavrelAnexo& candidato);
  // True when a report may carry `anexos` (at most 4, at most 12 MiB in all).
  static bool dentroDosLimites(const std::vector<TavrelAnexo>& anexos);

private:
  QByteArray _bytes;
  QString _mime;
  QString _nome;
};

// The receipt of a filing.
struct TavrelRecibo {
  static const QString idValido;  // "^[A-Za-z0-9_-]{1,100}$", receipt and report ids
  QString id;
  QString resumo;
  // "recibo_invalido" (format error) unless "ok" is exactly true and the id ("id", else "task",
  // else "task_id") is a text of the valid form.
  static TavrelRecibo fromJson(const Json& j);
};

// One entry of "my reports".
struct TavrelRelato {
  static const QStringList estados;  // recebido, corrigindo, publicado, concluido, rejeitado
  QString id;
  QString titulo;
  QString estado;
  QString retorno;
  QString versao;  // only for published reports
  // "relato_invalido" (format error) for an id of the wrong form or an unknown status.
  static TavrelRelato fromJson(const Json& j);
};
