/*
 * Wraps screens with an optional sound context and keeps the current choice in step with the
 * navigator. Each route event leads to `escolher`, which rescans the stack and asks for new music
 * only when the choice differs.
 */
#include "src/servicos/contexto_som.hpp"

#include "src/servicos/som.hpp"

#include <QVBoxLayout>

// A null screen is replaced by an empty widget, so `tela()` is never null after construction.
ContextoSonoro::ContextoSonoro(std::optional<ContextoSom> contexto, QWidget* tela, QWidget* pai)
    : QWidget(pai), _contexto(contexto), _tela(tela ? tela : new QWidget) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(_tela);
  setFocusProxy(_tela);
}

std::optional<ContextoSom> ContextoSonoro::de(const Rota& rota) {
  const auto* c = qobject_cast<const ContextoSonoro*>(rota.conteudo());
  return c ? c->contexto() : std::nullopt;
}

ObservadorSom& ObservadorSom::instancia() {
  static ObservadorSom observador;
  return observador;
}

void ObservadorSom::escolher(const Navegador* navegador) {
  std::optional<ContextoSom> escolhido;
  if (navegador) {
    const auto& rotas = navegador->rotas();
    // Searches from the top down. An untagged dialog over a `loja` page is passed over, and `loja`
    // stays chosen.
    for (auto it = rotas.rbegin(); it != rotas.rend(); ++it) {
      if (auto c = ContextoSonoro::de(**it)) {
        escolhido = c;
        break;
      }
    }
  }
  // Stops here when nothing changed, so moving between pages of one context does not reselect the
  // music.
  if (escolhido == _contexto) return;
  _contexto = escolhido;
  [[maybe_unused]] auto musica = Som::atualizarMusica();
}

// A null route, or one without a navigator, clears the context.
void ObservadorSom::aoEmpurrar(Rota* rota, Rota*) { escolher(rota ? rota->navegador() : nullptr); }
void ObservadorSom::aoFechar(Rota* rota, Rota*) { escolher(rota ? rota->navegador() : nullptr); }
void ObservadorSom::aoRemover(Rota* rota, Rota*) { escolher(rota ? rota->navegador() : nullptr); }
void ObservadorSom::aoSubstituir(Rota* nova, Rota*) { escolher(nova ? nova->navegador() : nullptr); }
