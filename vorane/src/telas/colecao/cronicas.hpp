// The chronicles screen: the five story chapters as a row of cards. An open card plays its
// scene; an available chapter played to its end (or skipped) is reported to the server, which
// answers with currencies and rewards that the screen celebrates.
#pragma once

#include "base.hpp"
#include "src/historia/capitulos.hpp"
#include "ui/kit/controles.hpp"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <vector>

class CarregaApi;
class Jogo;

// One chapter card: arena art, the first speaker's portrait, number, title and status.
class _CartaoCapitulo final : public ControleVorane {
  Q_OBJECT
public:
  enum class Situacao { bloqueado, disponivel, lido };
  static constexpr int largura = 230;

  _CartaoCapitulo(const Capitulo& capitulo, Json estado, std::function<void()> aoTocar, QWidget* pai = nullptr);

  const Capitulo& capitulo;
  const Json estado;
  Situacao situacao() const { return _situacao; }
  int numero() const { return _numero; }
  // The speaker shown: the first line that is not narration (the first line when all are).
  QString falante() const { return _falante; }
  // The status row's texts, in order (for tests).
  QStringList textosStatus() const;
  // What a tap on a locked card shows.
  QString textoBloqueado() const;

  bool ativo() const override { return true; }
  QAccessible::Role papelAcessivel() const override;
  QString nomeAcessivel() const override;

protected:
  void acao() override;
  void resizeEvent(QResizeEvent*) override;

private:
  Situacao _situacao;
  int _numero = 0;
  QString _falante;
  std::function<void()> _aoTocar;
  QWidget* _recorte = nullptr;
  QWidget* _arte = nullptr;
  QWidget* _tinta = nullptr;
  QWidget* _retrato = nullptr;
  QWidget* _sombra = nullptr;
  QWidget* _rodape = nullptr;
  QWidget* _borda = nullptr;
  QStringList _textosStatus;
};

class TelaCronicas final : public QWidget {
  Q_OBJECT
public:
  explicit TelaCronicas(Jogo& jogo);
  ~TelaCronicas() override;
  Jogo& jogo;

  CarregaApi* carregador() const { return _carregador; }
  // The cards of the last document, in chapter order.
  std::vector<_CartaoCapitulo*> cartoes() const;
  bool ocupado() const { return _ocupado; }

  // Plays a chapter and reports its first reading.
  QCoro::Task<> _ler(QWidget* contexto, const Capitulo& capitulo, Json estado);

  // The chapter states by id of a `GET /historia` reply (entries that are not maps skipped,
  // later entries of an id replacing earlier ones).
  static std::map<QString, Json> estadosPorId(const Json& resposta);

private:
  QWidget* _construir(const Json& dados);

  CarregaApi* _carregador = nullptr;
  QPointer<QWidget> _linha;
  bool _ocupado = false;
};
