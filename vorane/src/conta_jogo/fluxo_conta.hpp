// The account flow and its bridge to the app. The flow signs a player in to an existing account
// after a preview, links a sign-in method, signs a guest out without losing it (keeping a return
// record on the device) and returns to that guest. It knows nothing of the game: every request,
// session change and app dialog goes through `PonteContaJogo`; `PonteContaVorane` implements it
// over `Jogo`, `Api`, the social login client and the sign-in panels.
//
//   auto fluxo = conta_ponte::fluxoContaVorane(jogo);
//   co_await fluxo->entrarExistente(this);
//   co_await fluxo->sair(this, [&jogo] { return jogo.sair(); });
//
// The return record ("volta") is a secret: it lives only in the secure store and is never logged
// or shown.
//
// The package's sheets, card, elements, theme, texts and models use only the kit and Qt (never
// `Jogo`, `Api` or `Nav`), so they show the same wherever they are placed; the app is reached only
// through the bridge `PonteContaVorane` (fluxo_conta.cpp) and conta_ponte.*.
#pragma once

#include "base.hpp"
#include "src/conta_jogo/modelos_conta.hpp"
#include "src/servicos/cofre.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Jogo;
class Relogio;

// The package's error: the server's (or the bridge's) code, the HTTP status (0 without an
// answer) and the reply body ({} when none).
class ErroContaJogo : public std::exception {
public:
  ErroContaJogo(QString codigo, int status, Json corpo = Json::object());
  QString codigo;
  int status;
  Json corpo;
  // "ErroContaJogo(<codigo>, <status>)".
  QString texto() const;
  const char* what() const noexcept override { return _texto.c_str(); }

private:
  std::string _texto;
};

// Everything the account flow and sheets need of the app.
class PonteContaJogo {
public:
  virtual ~PonteContaJogo() = default;
  // POST for the flow; failures are `ErroContaJogo`.
  virtual QCoro::Task<Json> post(QString caminho, Json corpo) = 0;
  // A broker credential for `provedor` ("login" or "link"), or none when the player did not finish.
  virtual QCoro::Task<std::optional<Json>> credencial(QString provedor, QString purpose) = 0;
  // Switches the app to the session of `resposta` ({"token", "jogador"}).
  virtual QCoro::Task<> abrirSessao(Json resposta) = 0;
  virtual ResumoConta resumoLocal() const = 0;
  // Progress key -> label; shown in the order "partidas", "vitorias", "xp".
  virtual std::map<QString, QString> rotulosResumo() const = 0;
  virtual QWidget* avatarPrevia(const ResumoConta& resumo) const = 0;
  virtual bool convidado() const = 0;
  // The session generation: any change of session moves it on.
  virtual int identidadeAtual() const = 0;
  virtual QCoro::Task<> recarregarConta() = 0;
  virtual QString textoErro(const QString& codigo) const = 0;
  virtual QCoro::Task<> provaDeDono(QWidget* contexto, Json corpo) = 0;
  virtual QCoro::Task<> sessaoOcupada(QWidget* contexto, Json corpo) = 0;
  // The sign-in answer after the documents were accepted, or none when the panel was closed.
  virtual QCoro::Task<std::optional<Json>> concluirAceiteSocial(QWidget* contexto, ErroContaJogo erro) = 0;
  virtual QCoro::Task<> vincularEmail(QWidget* contexto) = 0;
};

// The bridge over the app state (shared, never freed here).
class PonteContaVorane final : public PonteContaJogo {
public:
  static constexpr std::chrono::milliseconds prazoTroca{std::chrono::seconds{20}};
  // The keys of the progress rows, in display order.
  static const std::vector<QString>& chavesResumo();

  explicit PonteContaVorane(Jogo& jogo) : _jogo(&jogo) {}

  // The last account document (`GET /conta`); only the profile's account area fills it.
  Json dadosConta = Json::object();
  // The clock of the social sign-in's waits (tests); null = the system clock.
  const Relogio* relogioSocial = nullptr;

  QCoro::Task<Json> post(QString caminho, Json corpo) override;
  QCoro::Task<std::optional<Json>> credencial(QString provedor, QString purpose) override;
  QCoro::Task<> abrirSessao(Json resposta) override;
  ResumoConta resumoLocal() const override;
  std::map<QString, QString> rotulosResumo() const override;
  QWidget* avatarPrevia(const ResumoConta& resumo) const override;
  bool convidado() const override;
  int identidadeAtual() const override;
  QCoro::Task<> recarregarConta() override;
  QString textoErro(const QString& codigo) const override;
  QCoro::Task<> provaDeDono(QWidget* contexto, Json corpo) override;
  QCoro::Task<> sessaoOcupada(QWidget* contexto, Json corpo) override;
  QCoro::Task<std::optional<Json>> concluirAceiteSocial(QWidget* contexto, ErroContaJogo erro) override;
  QCoro::Task<> vincularEmail(QWidget* contexto) override;

  // A guest above level 4: progress worth linking.
  static bool progressoRelevante(const Jogo& jogo);

private:
  QString _lingua() const;
  Jogo* _jogo;
};

class FluxoContaJogo {
public:
  using AcaoSair = std::function<QCoro::Task<>()>;

  FluxoContaJogo(std::unique_ptr<PonteContaJogo> ponte, QString prefixo, std::vector<QString> provedores,
                 std::shared_ptr<Cofre> armazenamento);

  std::unique_ptr<PonteContaJogo> ponte;
  QString prefixo;
  std::vector<QString> provedores;
  std::shared_ptr<Cofre> armazenamento;

  QCoro::Task<> entrarExistente(QWidget* contexto);
  QCoro::Task<> vincular(QWidget* contexto, QString metodo);
  // Signs out through `acaoSair`; a guest is warned first and its return record kept.
  QCoro::Task<> sair(QWidget* contexto, AcaoSair acaoSair);
  // The saved guest, or none (absent, unreadable or malformed record).
  QCoro::Task<std::optional<ResumoConta>> convidadoGuardado();
  QCoro::Task<> voltarConvidado(QWidget* contexto);
  // Writes the return record; "volta_indisponivel" when the store refuses it.
  QCoro::Task<> guardarVolta(QString volta, ResumoConta resumo);

  QString _chaveVolta() const { return prefixo + QStringLiteral("_conta_volta_v1"); }

private:
  QCoro::Task<> _social(QWidget* contexto, QString metodo, Json credencial, QString intencao);
  QCoro::Task<> _previaETroca(QWidget* contexto, Json previa, QString vale, QString metodo);
  QCoro::Task<> _guardarConvidado(ResumoConta resumo);
  QCoro::Task<std::optional<QString>> _escolherProvedor(QWidget* contexto);
  QCoro::Task<std::optional<Json>> _lerVolta();
  QCoro::Task<> _limparVolta();
  QString _erro(QWidget* contexto, const ErroContaJogo& erro) const;
  QString _t(QWidget* contexto, const QString& chave, const std::vector<std::pair<QString, QString>>& vars = {}) const;
};

// The body of the guest sign-out warning panel (shown inside a scope of the caller's theme and
// language); closes with "sair", "vincular" or "" (cancel).
QWidget* painelSairConvidado(QWidget* contexto, std::function<void(QString)> fechar);
