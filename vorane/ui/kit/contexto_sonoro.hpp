// The sound context of a page: which menu music plays while it is the topmost tagged page.
//
// Pages are tagged by wrapping them in a `ContextoSonoro` (navigation does it for every
// destination); the element registers its route and context with `ObservadorSom` as soon as it
// sits in a route. `ObservadorSom`, an observer of the root navigator, keeps the stack of routes
// and their tags and, whenever either changes, gives `Som::trocarContexto` the context of the
// topmost tagged route on the stack, or `lobby` when none is tagged. Screens that own the audio
// for a while (hero select, results) may call `Som::trocarContexto` themselves; the next change
// of the stack or of a tag replaces their choice.
#pragma once

#include "src/servicos/som.hpp"
#include "ui/kit/navegador.hpp"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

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

protected:
  bool event(QEvent* evento) override;

private:
  void registrar();

  std::optional<ContextoSom> _contexto;
  QWidget* _tela;
  QPointer<Rota> _registrada;  // the route this page has tagged
};

class ObservadorSom final : public ObservadorRotas {
public:
  static ObservadorSom& instancia();

  // Tags `rota` with `contexto` and re-evaluates.
  void registrar(Rota* rota, ContextoSom contexto);

  // The context last given to the sound service.
  ContextoSom contexto() const { return _contexto; }
  // The routes followed, bottom first (routes deleted meanwhile are skipped).
  std::vector<Rota*> pilha() const;

  void aoEmpurrar(Rota* rota, Rota* anterior) override;
  void aoFechar(Rota* rota, Rota* anterior) override;
  void aoRemover(Rota* rota, Rota* anterior) override;
  void aoSubstituir(Rota* nova, Rota* antiga) override;

  // For tests: forgets the stack and the tags.
  void _esquecer();

private:
  ObservadorSom() = default;
  void tirar(Rota* rota);
  void _atualizar();

  std::vector<QPointer<Rota>> _pilha;
  std::vector<std::pair<QPointer<Rota>, ContextoSom>> _marcas;
  ContextoSom _contexto = ContextoSom::lobby;
};
