// A list of listeners of one kind of platform event. Plugins keep one per event stream and
// hand out an id per listener; the id removes it again. Listeners run on the UI thread, in the
// order they were added; a listener may add or remove listeners while it runs.
#pragma once

#include <functional>
#include <map>
#include <utility>

namespace plataforma {

template <class... Args>
class Ouvintes {
public:
  using Funcao = std::function<void(const Args&...)>;

  int adicionar(Funcao f) {
    const int id = ++_ultimo;
    _lista.emplace(id, std::move(f));
    return id;
  }
  void remover(int id) { _lista.erase(id); }
  bool vazio() const { return _lista.empty(); }

  void avisar(const Args&... args) const {
    const auto copia = _lista;  // a listener may change the list
    for (const auto& [id, f] : copia) {
      if (_lista.count(id) && f) f(args...);
    }
  }

private:
  std::map<int, Funcao> _lista;
  int _ultimo = 0;
};

}  // namespace plataforma
