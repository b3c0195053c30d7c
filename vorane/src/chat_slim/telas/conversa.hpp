// One channel's messages in the chat panel: a scrolling list, oldest at the top, where a run of
// one author's messages forms a block (avatar, name, level and time once), every calendar day
// opens with a day separator, a separator marks the first unread message of others, system
// lines stand centred and translations switch to their original.
//
//   auto* c = new ConversaSlim({.falas = lista, .meuId = fonte.meuId(), .tema = tema, .textos = tx, ...});
//   c->atualizar(novaLista);   // after every fetch or send: follows the end or counts arrivals
//
// The rows are prepared as plain descriptions (`_montar`) and turned into widgets only when
// they come into view; row widgets are kept by their identity ("chat-slim-fala-<id>") so a
// translation toggle survives new lists. At the end of the list (within 48 px) new messages
// scroll into view; scrolled up, a pill counts them and brings the reader down on a tap.
#pragma once

#include "src/chat_slim/src/modelos.hpp"
#include "src/chat_slim/src/textos.hpp"
#include "src/chat_slim/telas/tema.hpp"
#include "ui/kit/controles.hpp"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace conversa {
// "HH:MM" of a local date-time on the 24-hour clock.
QString _hora(const QDateTime& data);
// Same local year, month and day.
bool _mesmoDia(const QDateTime& a, const QDateTime& b);
// The widest a bubble may be for a screen `largura` wide: 0.74 of the width clamped to
// [280, 560], itself clamped to [180, 340].
double larguraMaxBalao(double largura);
// How close to the end (in px) still counts as at the end.
inline constexpr int folgaFim = 48;
}  // namespace conversa

// One row of the conversation, before it becomes a widget.
struct LinhaConversa {
  enum class Tipo { dia, novas, sistema, fala };
  Tipo tipo = Tipo::fala;
  FalaRef fala;           // the message (for a day separator: the first message of that day)
  bool minha = false;     // the reader's own message (never a system line)
  bool primeira = false;  // first of its block
  bool ultima = false;    // last of its block
  QString chave;          // identity of the row's widget

  bool operator==(const LinhaConversa&) const = default;
};

// The unread badge of the chat: hidden at 0 or less, the count up to 99, "99+" from 100.
class SeloChatSlim final : public QWidget {
  Q_OBJECT
public:
  SeloChatSlim(int quantidade, QColor cor, QWidget* pai = nullptr);
  static QString texto(int quantidade);
  void definir(int quantidade);
  int quantidade() const { return _quantidade; }
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  int _quantidade;
  QColor _cor;
};

// The day separator's label for a message of `data` read at `agora`: today, yesterday, else the
// day and month in the reader's order. Calendar days of local dates count, never elapsed hours
// (the day after a clock change is still "yesterday").
class _SeparadorDeDia final : public QWidget {
  Q_OBJECT
public:
  _SeparadorDeDia(const QDateTime& data, const TemaChatSlim& tema, const TextosChatSlim& textos, QWidget* pai = nullptr);
  static QString _rotulo(const QDateTime& data, const TextosChatSlim& textos,
                         const QDateTime& agora = QDateTime::currentDateTime());
  const QString& rotulo() const { return _texto; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int) const override;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  const TemaChatSlim& _tema;
  QString _texto;
};

// The floating pill that counts the messages that arrived below.
class _PilulaDeNovas final : public ControleVorane {
  Q_OBJECT
public:
  _PilulaDeNovas(const TemaChatSlim& tema, QString rotulo, std::function<void()> aoTocar, QWidget* pai = nullptr);
  void definirRotulo(QString rotulo);
  const QString& rotulo() const { return _rotulo; }
  bool ativo() const override { return static_cast<bool>(_aoTocar); }
  QString nomeAcessivel() const override { return _rotulo; }
  QSize sizeHint() const override;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;

private:
  const TemaChatSlim& _tema;
  QString _rotulo;
  std::function<void()> _aoTocar;
};

using RetratoChat = std::function<QWidget*(QWidget* contexto, const AutorChat& autor, double tamanho)>;

struct ParamsConversa {
  ListaFalas falas;               // ascending by id
  std::optional<QString> meuId;   // decides which messages are the reader's
  const TemaChatSlim* tema = nullptr;
  const TextosChatSlim* textos = nullptr;
  std::optional<std::int64_t> marcaLida;  // read mark when the channel was first opened
  std::function<void(FalaRef)> aoTocarAutor;
  std::function<void(FalaRef)> aoSegurar;  // another player's message held
  std::function<void(FalaRef)> aoRetirar;  // an own message held
  RetratoChat retrato;
  bool traduzir = true;
  std::function<void()> aoAtualizar;       // pulled past the top for a refresh
  double larguraTela = 0;                  // the screen width for bubbles; the window's when 0
};

class ConversaSlim final : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit ConversaSlim(ParamsConversa params, QWidget* pai = nullptr);
  ~ConversaSlim() override;

  // The rows for a message list (pure: the tests' table of cases reads it).
  static std::vector<LinhaConversa> _montar(const ListaFalas& falas, const std::optional<QString>& meuId,
                                            std::optional<std::int64_t> marcaLida);

  // A new list from the panel: arrivals scroll into view at the end or from the reader, else
  // count on the pill.
  void atualizar(ListaFalas falas);
  // Scrolls to the end after the current frame (animated: 240 ms ease-out), then corrects up to
  // four times, one per frame, while rows below still lay out.
  void _irParaOFim(bool animado = true);
  void _encostarNoFim(int tentativas = 4);
  void _aoRolar();

  const std::vector<LinhaConversa>& linhas() const { return _linhas; }
  const ListaFalas& falas() const { return _params.falas; }
  bool noFim() const { return _noFim; }
  int abaixo() const { return _abaixo; }
  _PilulaDeNovas* pilula() const { return _pilula; }
  // The widget of the row `chave` when it was made (rows are made as they come into view).
  QWidget* linha(const QString& chave) const { return _widgets.value(chave); }
  // Rows made so far.
  int linhasFeitas() const { return static_cast<int>(_widgets.size()); }
  // The last scroll to the end was animated.
  bool ultimoAnimado() const { return _ultimoAnimado; }
  bool animando() const;
  // Lays the rows in view out now (also done on every scroll and resize).
  void dispor();

protected:
  void resizeEvent(QResizeEvent*) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* e) override;
  void paintEvent(QPaintEvent*) override {}
  bool viewportEvent(QEvent* e) override;

private:
  QWidget* _criar(const LinhaConversa& l);
  void _mostrarPilula();
  int _maximo() const;

  ParamsConversa _params;
  std::vector<LinhaConversa> _linhas;
  std::vector<int> _alturas;  // measured or estimated
  QHash<QString, QWidget*> _widgets;
  QHash<QString, LinhaConversa> _feitas;  // what each made widget shows
  bool _noFim = true;
  int _abaixo = 0;
  bool _ultimoAnimado = false;
  bool _dispondo = false;
  bool _atualizando = false;
  _PilulaDeNovas* _pilula = nullptr;
  QVariantAnimation* _animacao = nullptr;
  QPointer<ConversaSlim> _eu;
};
