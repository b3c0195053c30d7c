// The club form of the clubs screen, in a kit panel: name (at most 16), tag (at most 4), the
// sixteen art emblems to pick from and, for staff editing a club, the reason (at most 500) and
// the dissolve button.
//
//   create:  POST /clubes/criar {nome, tag, emblema}
//   staff:   POST /admin/clubes/alterar {nome, tag, emblema, clube, motivo}
//   dissolve (asks first, danger style): POST /admin/clubes/alterar {clube, motivo, dissolver: true}
//
// The form sends through the screen's action: Confirm and Dissolve are disabled while any club
// action runs, so a second press sends nothing; the panel closes only once the server accepted
// the request, and after a refusal it stays open with every field as typed.
#pragma once

#include "base.hpp"
#include "ui/kit/controles.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class BotaoVorane;
class CampoVorane;
class EmblemaClube;
class TelaClubes;

namespace clubes {

// One emblem of the picker: a 48 by 48 box around the 40 px emblem, gold-bordered when chosen.
class CaixaEmblema final : public ToqueVorane {
  Q_OBJECT
public:
  CaixaEmblema(QString emblema, QString rotulo, std::function<void()> aoTocar, QWidget* pai = nullptr);
  const QString emblema;
  bool escolhida() const { return _escolhida; }
  void definirEscolhida(bool escolhida);
  QSize sizeHint() const override { return {48, 48}; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  bool _escolhida = false;
};

class FormClube final : public QWidget {
  Q_OBJECT
public:
  // `admin`: the staff club map being edited; none to create a club. `fechar` closes the panel.
  FormClube(TelaClubes& tela, std::optional<Json> admin, std::function<void()> fechar, QWidget* pai = nullptr);

  bool modoStaff() const { return _admin.has_value(); }
  CampoVorane* nome() const { return _nome; }
  CampoVorane* tag() const { return _tag; }
  CampoVorane* motivo() const { return _motivo; }  // null in create mode
  BotaoVorane* confirmar() const { return _confirmar; }
  BotaoVorane* dissolver() const { return _dissolver; }  // null in create mode
  const std::vector<CaixaEmblema*>& emblemas() const { return _caixas; }
  const QString& emblema() const { return _emblema; }
  bool enviando() const { return _enviando; }

  void escolher(const QString& emblema);
  // The bodies the buttons send.
  Json corpoConfirmar() const;
  Json corpoDissolver() const;

  QCoro::Task<> _enviarConfirmar();
  QCoro::Task<> _enviarDissolver();

private:
  void _atualizarBotoes();

  TelaClubes& _tela;
  std::optional<Json> _admin;
  std::function<void()> _fechar;
  CampoVorane* _nome = nullptr;
  CampoVorane* _tag = nullptr;
  CampoVorane* _motivo = nullptr;
  BotaoVorane* _confirmar = nullptr;
  BotaoVorane* _dissolver = nullptr;
  std::vector<CaixaEmblema*> _caixas;
  QString _emblema;
  bool _enviando = false;
};

}  // namespace clubes
