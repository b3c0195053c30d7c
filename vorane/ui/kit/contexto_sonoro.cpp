#include "ui/kit/contexto_sonoro.hpp"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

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

bool ContextoSonoro::event(QEvent* evento) {
  // The page learns its route when it is put into one, or at the latest when it first shows.
  if (evento->type() == QEvent::ParentChange || evento->type() == QEvent::Show) registrar();
  return QWidget::event(evento);
}

void ContextoSonoro::registrar() {
  if (!_contexto) return;
  Rota* rota = Rota::de(this);
  // Once per route: showing again (a window restored, a page above closed) changes nothing, so a
  // context a screen set directly is not overridden by it.
  if (!rota || rota == _registrada) return;
  _registrada = rota;
  ObservadorSom::instancia().registrar(rota, *_contexto);
}

ObservadorSom& ObservadorSom::instancia() {
  static ObservadorSom observador;
  return observador;
}

std::vector<Rota*> ObservadorSom::pilha() const {
  std::vector<Rota*> r;
  for (const auto& p : _pilha)
    if (p) r.push_back(p.data());
  return r;
}

void ObservadorSom::registrar(Rota* rota, ContextoSom contexto) {
  if (!rota) return;
  const auto it = std::find_if(_marcas.begin(), _marcas.end(), [rota](const auto& m) { return m.first == rota; });
  if (it != _marcas.end()) {
    it->second = contexto;
  } else {
    _marcas.emplace_back(rota, contexto);
  }
  _atualizar();
}

void ObservadorSom::tirar(Rota* rota) {
  std::erase_if(_pilha, [rota](const QPointer<Rota>& p) { return p == rota; });
  std::erase_if(_marcas, [rota](const auto& m) { return m.first == rota; });
}

void ObservadorSom::aoEmpurrar(Rota* rota, Rota* anterior) {
  if (!anterior) {
    // A new root: nothing of the old stack counts any more.
    _pilha.clear();
    _marcas.clear();
  }
  if (rota) _pilha.emplace_back(rota);
  _atualizar();
}

void ObservadorSom::aoFechar(Rota* rota, Rota*) {
  tirar(rota);
  _atualizar();
}

void ObservadorSom::aoRemover(Rota* rota, Rota*) {
  tirar(rota);
  _atualizar();
}

void ObservadorSom::aoSubstituir(Rota* nova, Rota* antiga) {
  std::optional<std::size_t> posicao;
  if (antiga) {
    const auto it = std::find_if(_pilha.begin(), _pilha.end(), [antiga](const QPointer<Rota>& p) { return p == antiga; });
    if (it != _pilha.end()) posicao = std::size_t(it - _pilha.begin());
    tirar(antiga);
  }
  if (nova) {
    if (posicao && *posicao <= _pilha.size()) {
      _pilha.insert(_pilha.begin() + std::ptrdiff_t(*posicao), QPointer<Rota>(nova));
    } else {
      _pilha.emplace_back(nova);
    }
  }
  _atualizar();
}

void ObservadorSom::_esquecer() {
  _pilha.clear();
  _marcas.clear();
  _contexto = ContextoSom::lobby;
}

void ObservadorSom::_atualizar() {
  // Routes deleted without a notice (a navigator that went away) no longer count.
  std::erase_if(_pilha, [](const QPointer<Rota>& p) { return p.isNull(); });
  std::erase_if(_marcas, [](const auto& m) { return m.first.isNull(); });
  ContextoSom escolhido = ContextoSom::lobby;
  for (auto it = _pilha.rbegin(); it != _pilha.rend(); ++it) {
    const auto marca = std::find_if(_marcas.begin(), _marcas.end(), [&](const auto& m) { return m.first == *it; });
    if (marca != _marcas.end()) {
      escolhido = marca->second;
      break;
    }
  }
  _contexto = escolhido;
  [[maybe_unused]] auto troca = Som::trocarContexto(escolhido);
}
