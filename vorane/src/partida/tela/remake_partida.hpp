// The remake vote over the match view. When a player leaves early the server may open a vote
// to remake the match (no win, no loss, no rewards); this overlay shows it from the server's
// "remake" messages and sends the player's vote:
//
//   auto* remake = new RemakePartida(fonte, [fonte](const Json& m) { fonte->enviar(m); }, estado.time, relogio, vista);
//
// While the vote is open: a panel with the votes cast and missing, the players who left, a bar
// towards the votes needed, a countdown and, while the player may still vote, two buttons.
// When it has ended: a banner with the outcome (approved stays; refused or cancelled goes after
// 4 s). It places itself over its parent (the match view) and takes no room while there is no
// vote. Every number of a message is range-checked first; a bad one takes its default.
//
// `partidaRefeita` and `textoFimRefeita` tell the end and results screens that a match was remade.
#pragma once

#include "base.hpp"
#include "src/servicos/relogio.hpp"
#include "ui/kit/controles.hpp"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class FontePartida;
class TextoVorane;

class RemakePartida : public QWidget, public AcessoVorane {
  Q_OBJECT
public:
  using Enviar = std::function<void(const Json&)>;

  // `mensagens`: the match source whose message stream is read (may be null); `enviar`: how the
  // vote is sent; `time`: the player's team. `relogio` times the countdown and the banners.
  RemakePartida(FontePartida* mensagens, Enviar enviar, int time, const Relogio& relogio = Relogio::sistema(),
                QWidget* pai = nullptr);
  ~RemakePartida() override;

  // The owner's update of the element: another source is listened to instead of the old one;
  // the team becomes `time` again.
  void definir(FontePartida* mensagens, Enviar enviar, int time);

  // The messages it reads, as they come from the stream.
  void receberMensagem(const Json& mensagem);

  enum class Vista { nada, aberta, banner };
  Vista vista() const;
  // The last "remake" message kept (none hides the overlay).
  const std::optional<Json>& voto() const { return _voto; }
  // The vote cast on this device or reported by the server.
  const std::optional<QString>& meuVoto() const { return _meuVoto; }
  int meuTime() const { return _meuTime; }
  // Seconds left in the vote: the message's "ate_ms" counted from its arrival, 0..999.
  int restanteS() const;
  // The panel or banner (null with nothing shown).
  QWidget* conteudo() const { return _conteudo; }

  QAccessible::Role papelAcessivel() const override { return QAccessible::AlertMessage; }
  QString nomeAcessivel() const override { return _anuncio; }
  void estadoAcessivel(QAccessible::State&) const override {}

protected:
  bool eventFilter(QObject* alvo, QEvent* e) override;

private:
  // The checked numbers of the kept message.
  struct Numeros {
    int sim = 0, nao = 0, precisa = 1, eleitores = 1, ausentes = 0;
    qint64 ateMs = 0;
  };
  Numeros _numeros() const;
  void _ouvir(FontePartida* fonte);
  void _receber(const Json& m);
  void _votar(bool sim);
  void _limpar();
  // Rebuilds what is shown from the kept message.
  void _mostrar();
  QWidget* _painelAberto();
  QWidget* _banner();
  void _atualizarContagem();
  void _posicionar();
  void _anunciar(const QString& texto);

  QPointer<FontePartida> _fonte;
  QMetaObject::Connection _ligacao;
  Enviar _enviar;
  int _meuTime;
  const Relogio& _relogio;
  std::optional<Json> _voto;
  qint64 _recebidoMs = 0;
  std::optional<QString> _meuVoto;
  QTimer _repintar;
  QTimer _esconder;
  QWidget* _conteudo = nullptr;
  TextoVorane* _segundos = nullptr;
  QString _anuncio;
  QPointer<QWidget> _paiObservado;
};

// Whether an end message says the match was remade ("fim": "refeita"); false without one.
bool partidaRefeita(const std::optional<Json>& fim);
// The text "fm_refeita" in the language of `contexto`, upper-cased.
QString textoFimRefeita(const QWidget* contexto);
