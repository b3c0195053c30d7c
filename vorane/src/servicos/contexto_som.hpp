// The sound context of a page: which menu music plays while it is the topmost tagged page.
//
// Pages are tagged by wrapping them in a `ContextoSonoro` (navigation does it for every
// destination). `ObservadorSom`, a navigator observer, follows the stack and picks the context
// of the topmost page that has one; with none the lobby music plays.
//
// Stand-in until the sound service lands: the observer picks the context and asks the service
// to re-select its music, which plays nothing yet.
#pragma once

#include "ui/kit/navegador.hpp"

#include <QWidget>

#include <optional>

enum class ContextoSom { competitivo, historia, herois, loja };

// Holds one screen and the sound context it plays under (none: the context below stays).
class ContextoSonoro final : public QWidget {
  Q_OBJECT

public:
  // Takes ownership of `tela`.
  ContextoSonoro(std::optional<ContextoSom> contexto, QWidget* tela, QWidget* pai = nullptr);

  std::optional<ContextoSom> contexto() const { return _contexto; }
  QWidget* tela() const { return _tela; }

  // The context a route's page is tagged with, if any.
  static std::optional<ContextoSom> de(const Rota& rota);

private:
  std::optional<ContextoSom> _contexto;
  QWidget* _tela;
};

class ObservadorSom final : public ObservadorRotas {
public:
  static ObservadorSom& instancia();

  // The context of the topmost tagged page of the navigator last changed; none: lobby music.
  std::optional<ContextoSom> contexto() const { return _contexto; }

  void aoEmpurrar(Rota* rota, Rota* anterior) override;
  void aoFechar(Rota* rota, Rota* anterior) override;
  void aoRemover(Rota* rota, Rota* anterior) override;
  void aoSubstituir(Rota* nova, Rota* antiga) override;

private:
  ObservadorSom() = default;
  void escolher(const Navegador* navegador);

  std::optional<ContextoSom> _contexto;
};
