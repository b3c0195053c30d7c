// The shapes the staff console's forms and lists are written in once: one write with its failure
// handed back, the write of a form that takes one request at a time, the list action that asks
// its reason first, the editor panel (texts, busy flag, reason field, send, the failure line)
// and the opening of one that reloads the tab once done, the tab whose content a loader builds,
// the list whose rows follow a batch per turn of the event loop, the read-only list tab, the
// number-box grid, the chip choice and the panel of a live-ops event.
//
//   QCoro::Task<admin::Envio> envio = enviar([this, corpo] { return _jogo.api.post(caminho, corpo); });
//   const admin::Envio r = co_await std::move(envio);   // tasks are named before the wait
//   if (!r.vivo) co_return;
//   if (r.falha)
//     falhou(r.falha);  // the form stays as it was, with the refusal
//   else
//     concluir();       // accepted: the panel closes
#pragma once

#include "src/telas/admin/admin_comum.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/glifos.hpp"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class CarregaApi;
class OpcaoVorane;
class PainelVorane;
class QBoxLayout;

namespace admin {

// What one write came back with.
struct Envio {
  bool vivo = false;         // the widget that sent it still exists
  Json resposta;             // the server's answer, when accepted
  std::exception_ptr falha;  // the failure, when there was one
  bool aceito() const { return vivo && !falha; }
};

// Which failures a write hands back in `falha`: the server's refusals (`ApiErro`) only, any
// other exception going on up; or every exception.
enum class Falhas { daApi, todas };

// One request of `dono`, awaited; its failures handed back as `falhas` says.
QCoro::Task<Envio> enviar(QWidget* dono, std::function<QCoro::Task<Json>()> pedido, Falhas falhas = Falhas::daApi);

// One write of a form that takes one request at a time: `ocupado` set and `atualizar` run, the
// request awaited, the flag cleared when `dono` still lives (redrawing is then the caller's).
// A failure that is not handed back clears the flag, redraws and goes on up.
QCoro::Task<Envio> enviarOcupado(QWidget* dono, bool& ocupado, std::function<void()> atualizar, std::function<QCoro::Task<Json>()> pedido);

// An action of a list entry that asks its reason first: the busy flag holds from the reason
// panel to the answer, so a second press starts nothing. None when the panel was dismissed
// (nothing sent, the flag cleared and `atualizar` run) or `dono` is gone; else the write's
// outcome, the flag cleared and `atualizar` run.
QCoro::Task<std::optional<Envio>> agirComMotivo(QWidget* dono, bool& ocupado, std::function<void()> atualizar,
                                                std::function<QCoro::Task<std::optional<QString>>()> motivo,
                                                std::function<QCoro::Task<Json>(const QString& motivo)> pedido);

// The shell of a console editor panel: its texts, the game, the close once the server accepted
// the work, and the one busy flag of the form, with the write, the failure line and the close.
class EditorAdmin : public QWidget {
  Q_OBJECT
public:
  bool ocupado() const { return _ocupado; }

protected:
  EditorAdmin(Textos tx, Jogo& jogo, std::function<void()> fechar, QWidget* pai = nullptr);

  // Redraws the form after a change of state (the busy flag among them).
  virtual void atualizar() = 0;

  // The form's reason field ("motivo_obrigatorio") named `nome`, added to `l`; with `redesenhar`
  // every edit redraws the form (a button that waits for an accepted reason).
  CampoVorane* adicionarMotivo(QVBoxLayout* l, const QString& nome, bool redesenhar = false);
  // A button of the form named `nome`, added on the right of `l`.
  BotaoVorane* adicionarBotao(QVBoxLayout* l, ParamsBotao params, const QString& nome);
  // Redefines the button `b`: loading while the form is busy, `aoTocar` its action (none:
  // disabled).
  void definirBotao(BotaoVorane* b, std::function<void()> aoTocar) const;

  // One write (`enviarOcupado` with this form's flag and `atualizar`).
  QCoro::Task<Envio> enviar(std::function<QCoro::Task<Json>()> pedido);
  // One write that closes the panel once accepted, or shows the failure line.
  QCoro::Task<> enviarEFechar(std::function<QCoro::Task<Json>()> pedido);
  // A refused write: the form redrawn as it was, and the refusal shown.
  void falhou(std::exception_ptr falha);
  // The work accepted: the panel closes.
  void concluir();

  Textos _tx;
  Jogo& _jogo;
  std::function<void()> _fechar;
  bool _ocupado = false;
};

// The panel of an editor: what `construir` makes, `largura` wide, over `contexto`; the panel
// closes with `fechar(true)` once its work is done. True when it closed done and `contexto`
// still lives, after the toast of the text key `feito` (when given) and `depois` (the tab's
// reload); false when dismissed.
using ConstrutorEditor = std::function<QWidget*(std::function<void(bool)> fechar)>;
QCoro::Task<bool> abrirEditor(QWidget* contexto, int largura, ConstrutorEditor construir, QString feito = {}, std::function<void()> depois = {});

// The content builder of a loader: the widget for the loaded document; `recarregar` fetches it
// again.
using ConstrutorAba = std::function<QWidget*(QWidget* contexto, const Json& documento, std::function<void()> recarregar)>;
// The loader of the document at `caminho` (one GET), its content made by `construir`.
CarregaApi* carregador(Jogo& jogo, const QString& caminho, ConstrutorAba construir);
// A tab named `nome` that is one loader filling it (`carregador`, in a column without margins).
CarregaApi* abaCarregada(QWidget* aba, const QString& nome, Jogo& jogo, const QString& caminho, ConstrutorAba construir);
// The same with the tab's own member function as the content builder.
template <typename Aba>
CarregaApi* abaCarregada(Aba* aba, const QString& nome, Jogo& jogo, const QString& caminho,
                         QWidget* (Aba::*construir)(QWidget*, const Json&, std::function<void()>)) {
  return abaCarregada(static_cast<QWidget*>(aba), nome, jogo, caminho, [aba, construir](QWidget* contexto, const Json& documento, std::function<void()> recarregar) {
    return (aba->*construir)(contexto, documento, std::move(recarregar));
  });
}

// The rows `linha` makes of `itens`, into `caixa` a batch per turn of the event loop (no
// console list has more than a thousand entries); a row of nullptr adds nothing.
void linhasEmLotes(QBoxLayout* caixa, std::vector<Json> itens, std::function<QWidget*(const Json& item)> linha);

// Title and subtitle of a list row.
struct TextosLinha {
  QString titulo;
  QString subtitulo;
  bool operator==(const TextosLinha&) const = default;
};

// A read-only list tab: the loader named "<nome>-carregador" of the document at `caminho`,
// whose list `lista` shows as compact rows with the glyph `glifo` in a column named `nome`
// (margins 4, rows 2 apart), under the note `nota` when the document's flag `completa` is not
// true; without entries, the empty state `vazio` with the same glyph.
struct ParamsListaSimples {
  QString nome;
  QString caminho;
  const char* lista;
  const char* completa;
  QString nota;    // text key
  QString vazio;   // text key
  Gx glifo;
  std::function<TextosLinha(const Textos& tx, const Json& item)> linha;
};
CarregaApi* listaSimples(Jogo& jogo, ParamsListaSimples params);

// The number boxes of `numeros` (label, value) in a wrap named `nome`, 12 apart across and 10
// down, `margem` around.
QWidget* gradeNumeros(const std::vector<std::pair<QString, QString>>& numeros, const QString& nome, int margem = 0);

// A choice among `opcoes` (key, label) as a wrap of chips `espaco` apart, each named `nome` and
// its key, with the key in its property "chave"; the chips are added to `chips`.
QWidget* linhaDeChips(const std::vector<std::pair<QString, QString>>& opcoes, const QString& nome, int espaco, std::vector<OpcaoVorane*>& chips);

// The panel of a live-ops event around `item`, named `nome`: bordered green while the event
// runs ("estado" is "ativo").
PainelVorane* painelEvento(QWidget* item, const Json& evento, const QString& nome);

}  // namespace admin
