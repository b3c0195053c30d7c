// The staff console: the frame titled "administracao" with the web-panel link, and under it
// the staff member's identity (GET /admin/eu) laid out as a column of tabs, one per right the
// answer grants, beside the content of the selected tab.
//
//   Nav::admin(this, jogo);   // opens on "resumo"
//
// The rights are read only from the current identity answer, on entry, on a retry and after a
// change of language; nothing is kept across sessions (an answer of an earlier session never
// arrives: `Api` drops it). The server checks every request again. Choosing a tab builds its
// content anew (admin_abas.hpp) and drops the previous one; a reload that no longer offers the
// selected tab shows the summary.
//
// What every tab keeps to: lists read through `admin::objetos` (at most `kMaxLista` entries) and
// made in batches (`emLotes`); one busy flag per form; a write that grants or takes (sanctions,
// currency, gifts, events, roles) keeps its body and request id from the first confirmed press
// until the server accepts it, so a retry after a lost answer never applies twice, and an edit
// makes a new request; a number that cannot be read is refused before anything is sent; a refusal
// shows through `componentes::mostrarErro` and the form stays as typed; record ids enter paths as
// one encoded segment (`Api::rota`).
#pragma once

#include "src/telas/admin/admin_abas.hpp"
#include "ui/kit/controles.hpp"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <vector>

class CarregaApi;
class Jogo;
class LinkVorane;
class PainelVorane;
class TextoVorane;

namespace admin {

// One entry of the tab column: the glyph (18), a gap of 8 and the label (13, bold, one line),
// at least 42 high. Selected: a gold bar on the left edge over gold at 14 %, gold glyph, light
// label; otherwise the dark panel colour at 70 % with muted glyph and label.
class Aba final : public ControleVorane {
  Q_OBJECT
public:
  Aba(QString id, QString rotulo, Gx glifo, bool selecionada, std::function<void()> aoTocar, QWidget* pai = nullptr);

  const QString& id() const { return _id; }
  const QString& rotulo() const { return _rotulo; }
  Gx glifo() const { return _glifo; }
  bool selecionada() const { return _selecionada; }
  void definirSelecionada(bool s);

  bool ativo() const override { return static_cast<bool>(_aoTocar); }
  QString nomeAcessivel() const override { return _rotulo; }
  void estadoAcessivel(QAccessible::State& estado) const override;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void acao() override;
  void paintEvent(QPaintEvent*) override;

private:
  QString _id;
  QString _rotulo;
  Gx _glifo;
  bool _selecionada;
  std::function<void()> _aoTocar;
};

}  // namespace admin

class TelaAdmin final : public QWidget {
  Q_OBJECT
public:
  static constexpr int larguraColuna = 158;

  TelaAdmin(Jogo& jogo, QString aba);
  ~TelaAdmin() override;

  Jogo& jogo;
  const QString aba;  // the tab it opened on

  // The web admin page: https, the game server's host, "/vorane/admin/".
  static QUrl enderecoPainelWeb();

  // For tests and pictures.
  const QString& abaAtual() const { return _aba; }
  CarregaApi* carregador() const { return _carregador; }
  LinkVorane* painelWeb() const { return _painelWeb; }
  // The header of the column ("nome", a line break, the roles) and the tab entries, in order.
  TextoVorane* cabecalho() const { return _cabecalho; }
  std::vector<admin::Aba*> abas() const;
  // The selected tab's content (null before the identity arrived).
  QWidget* conteudo() const;
  // The identity the console was last laid out from.
  const Json& identidade() const { return _identidade; }

  // Selects the tab `id` and builds its content (the identity is not loaded again).
  void escolher(const QString& id);

private:
  void _montar();
  QWidget* _construir(const Json& eu);
  admin::ContextoAdmin _contexto() const;

  QString _aba;
  Json _identidade = Json::object();
  CarregaApi* _carregador = nullptr;
  QPointer<LinkVorane> _painelWeb;
  QPointer<TextoVorane> _cabecalho;
  QPointer<QWidget> _coluna;
  QPointer<PainelVorane> _painel;
  QString _lingua;
};
