// The social chat's value types: messages, authors, channels, the chat's own error and the
// player actions a message's author may offer, plus the message source the panel reads.
//
// The chat package knows nothing of the game: it decodes the API's message objects itself and
// talks to the server only through a `FonteChatSlim` that the game supplies.
//
//   auto fala = FalaChat::doJson(item, QStringLiteral("servidor"));   // throws ErroChatSlim
//   auto [texto, traduzido] = fala->textoPara(QStringLiteral("en"), traduzir);
//
// Messages, authors and channels are immutable and shared by reference (`FalaRef`); a
// channel's list (`ListaFalas`) is replaced as a whole on every change.
#pragma once

#include "base.hpp"
#include "src/estado/notificador.hpp"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The chat's own failure: a machine code and the text to show, already localized.
class ErroChatSlim : public std::exception {
public:
  ErroChatSlim(QString codigo, QString texto);

  QString codigo;  // the API's error code, or "sem_rede" when no answer arrived
  QString texto;

  // "ErroChatSlim(<codigo>): <texto>".
  QString textoCompleto() const;
  const char* what() const noexcept override { return _what.c_str(); }

private:
  std::string _what;
};

namespace modelos {
// The value as trimmed text; none when absent (null or missing) or blank after trimming.
std::optional<QString> _textoOuNulo(const Json* valor);
// The text form of a value: texts as they are, whole numbers in decimal ("12", never
// "12.0"), other numbers in their shortest form, flags "true"/"false", anything else empty.
QString _textoDe(const Json* valor);
}  // namespace modelos

struct AutorChat {
  QString id;                      // "" when the message carried no author object
  QString nome;                    // "" when absent
  std::optional<QString> fotoUrl;  // URL or server-relative path; none when empty
  int nivel = 0;                   // 0: unknown, no level badge

  // Decodes one author object; a present "nivel"/"level" that is not a finite number within
  // the int range throws `ErroChatSlim` ("fala_invalida").
  static AutorChat doJson(const Json& mapa);
  bool operator==(const AutorChat&) const = default;
};

struct FalaChat;
using FalaRef = std::shared_ptr<const FalaChat>;
using ListaFalas = std::vector<FalaRef>;

struct FalaChat {
  std::int64_t id = 0;              // server id; grows with time within a channel
  QString canal;                    // set by the caller that decoded it
  AutorChat autor;
  QString texto;                    // the original text
  QDateTime criadoEm;               // local time
  std::optional<QString> idioma;    // detected language; "und" also means unknown
  QMap<QString, QString> traducoes; // language code → translation of `texto`
  bool sistema = false;             // a system line of the server
  bool removida = false;            // withdrawn: stays listed, offers no actions

  // Decodes one message object of the API for channel `canal`. Absent fields take their
  // defaults; a present "id" that is not a finite number within the 64-bit range (or a bad
  // author level) throws `ErroChatSlim` with the code "fala_invalida".
  static FalaRef doJson(const Json& mapa, const QString& canal);

  // The text to show a reader of language `leitor`, and whether it is a translation: the
  // translation only when `traduzir` is on, the language is known, not "und" and not the
  // reader's, and a non-blank translation for the reader differs from `texto`.
  std::pair<QString, bool> textoPara(const QString& leitor, bool traduzir) const;
};

// Friendship states the quick actions may know; this system only uses `nenhuma`.
enum class AmizadeSlim { nenhuma, pendente, amigos };

// The actions the quick-action sheet may offer for a message's author; an empty operation
// hides its row.
struct AcoesDoJogadorSlim {
  AmizadeSlim amizade = AmizadeSlim::nenhuma;
  std::function<QCoro::Task<bool>()> adicionarAmigo;
  std::function<QCoro::Task<>()> denunciarJogador;
  std::function<QCoro::Task<>()> denunciarFala;
  std::function<QCoro::Task<bool>()> bloquear;  // true when the author was blocked
};

// One tab of the chat panel.
struct CanalChat {
  QString id;          // "servidor", "clube", "avisos"...
  QString nome;        // the tab's label
  bool podeEscrever = true;
  // The channel's unread count: the very holder the message source updates.
  std::shared_ptr<Notificador<int>> naoLidas;
};
using CanalRef = std::shared_ptr<const CanalChat>;

// What the chat panel needs of a message source.
class FonteChatSlim {
public:
  virtual ~FonteChatSlim() = default;
  // The messages of `canal` with an id above `depois`.
  virtual QCoro::Task<ListaFalas> buscar(QString canal, std::int64_t depois) = 0;
  // Posts a message; gives it back as the server stored it.
  virtual QCoro::Task<FalaRef> enviar(QString canal, QString texto) = 0;
  // The reader's own player id; none when signed out.
  virtual std::optional<QString> meuId() const = 0;
};
